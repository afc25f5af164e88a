#include "devices/service/win/Terminal.h"
#include "common/ForeignLimits.h"

#include "devices/service/OleTest.h"

#include "app/SysLoad.h"
#include "app/TermProc.h"
#include "common/FileUtils.h"
#include "common/ForeignRoot.h"
#include "common/TextStream.h"
#include "common/Globals.h"
#include "common/TextFiles.h"
#include "fiscal/FiscReg.h"
#include "ui/KbdWid.h"
#include "ui/LineEdit.h"
#include "ui/MLabel.h"
#include "ui/PoiskWin.h"
#include "ui/WidGeometry.h"

#include <QApplication>
#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include <memory>

namespace {
const QString kDsr = QStringLiteral("Терминал");
const QString kCrlf = QStringLiteral("\r\n");
const QString kBadLine = QStringLiteral("Ошибка структуры строки");

QString frOutput(const QString &line, int rc, const QString &err)
{
    return QStringLiteral("%1\r\nrc=%2\r\n%3\r\n").arg(line).arg(rc).arg(err);
}
} // namespace

Terminal::Terminal() = default;

Terminal::~Terminal()
{
    // The window's widgets lose their focus as they go: the focus guard must
    // not put it back on a dying input line.
    focusGuard = false;
    focusWatch.stop();
    delete oleTest;
    delete dialog;
}

QWidget *Terminal::init(QWidget *parent)
{
    SysLoad::logText(QStringLiteral("Terminal::init:"));
#ifdef Q_OS_WIN
    if (!oleTest)
        oleTest = new OleTest(sobmPath + QStringLiteral("/oletest.log"));
#endif
    parentW = parent;
    dialog = new PoiskWin(QStringLiteral("PskTestComWin"), nullptr, parent);
    dialog->setWindowFlags(Qt::FramelessWindowHint);
    resizeWidgetOnParentVI(dialog, parent);
    const QRect geometry = dialog->geometry();
    KbdWid kw;
    const Widget content = kw.widkbdWidget(kDsr, QStringLiteral("Terminal"), dialog, nullptr, 0, nullptr);
    dialog->setGeometry(geometry);
    window = content.widget;
    if (window) {
        title = window->findChild<QLabel *>(QStringLiteral("Title"));
        vvod = window->findChild<LineEdit *>(QStringLiteral("Vvod"));
        vivod = window->findChild<QTextEdit *>(QStringLiteral("Vivod"));
        pbExec = window->findChild<QPushButton *>(QStringLiteral("Exec"));
        pbClear = window->findChild<QPushButton *>(QStringLiteral("Clear"));
        pbExit = window->findChild<QPushButton *>(QStringLiteral("Exit"));
    }
    qDebug() << "Terminal::init widgets:" << title << vvod << vivod << pbExec << pbClear << pbExit;
    if (!title || !vvod || !vivod || !pbExec || !pbClear || !pbExit)
        return nullptr;
    setWidVisible(content);
    vivod->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    connect(pbExit, &QPushButton::clicked, this, &Terminal::slExit);
    connect(pbClear, &QPushButton::clicked, this, &Terminal::slClear);
    connect(pbExec, &QPushButton::clicked, this, &Terminal::slExec);
    errWin = setErrWin(kDsr + QStringLiteral("/Окно ошибки"), QStringLiteral("ErrWin"), dialog, false, -1);
    if (!errWin.win.widget)
        return nullptr;
    if (errWin.message) {
        connect(errWin.message, &MLabel::mousePressLeftButton, this, &Terminal::errClick);
        connect(errWin.message, &MLabel::mouseReleaseLeftButton, this, &Terminal::errClick);
    }
    QWidget *panel = errWin.win.frame ? errWin.win.frame : errWin.win.widget;
    moveBottom(pbExec->mapTo(dialog, QPoint(0, 0)).y(), panel);
    if (!klav.init(dialog) || !klav.block.widget)
        return nullptr;
    klav.fkClear(klav.fkWidth());
    setNewFk();
    moveBottom(dialog->height(), klav.block.widget);
    klav.block.widget->show();
    connect(vvod, &LineEdit::sgRusLat, &klav, &StdKlav::chgRusLat);
    connect(vvod, SIGNAL(sgHelp(QKeyEvent *)), dialog, SLOT(keyPressEvent(QKeyEvent *)));
    dialog->show();
    dialog->setFocus();
    focusWatch.start(this, &Terminal::slFocusChanged);
    connect(dialog, &PoiskWin::kbkxy, this, &Terminal::kxy);
    connect(dialog, &PoiskWin::snInPsKey, this, &Terminal::slInPsKey);
    vvod->setFocus();
    // The folder of the command files is the administrator's alone. It lies
    // in the work folder, never in the exchange folder: start-up hands that
    // one to the FTP account, who could then write the lines run here.
    cmdDir = srabPath + QStringLiteral("/terminal");
    // Without it a command file is "Нет файла"; the log says why.
    if (!QFileInfo(cmdDir).isDir() && !mkpath(cmdDir))
        SysLog::logErrT(tr("Терминал: не создана папка командных файлов %1.").arg(cmdDir));
    if (!QFileInfo(cmdDir).isSymLink())
        QFile::setPermissions(cmdDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return klav.block.widget;
}

void Terminal::setNewFk()
{
    klav.fkClear(0);
    klav.setFK(0, 2, tr("Выход"), -1, QString(), QString());
    klav.setFK(6, 2, tr("Выполнить"), -1, QString(), QString());
    klav.setFK(12, 2, tr("Очистить"), 18, QString(), QStringLiteral("StdKlSbros"));
    klav.setKeyNameForEnter(QStringLiteral("\\Выполнить"), nullptr, false);
    exitKey = int(Qt::Key_Escape) + int(Qt::ControlModifier);
}

void Terminal::exec()
{
    if (!dialog)
        return;
    pwidScMc = dialog;
    dialog->exec();
    pwidScMc = nullptr;
    focusWatch.stop();
    dialog->deleteLater();
    dialog = nullptr;
}

void Terminal::slExit()
{
    if (dialog)
        dialog->reject();
}

void Terminal::slClear()
{
    if (klav.block.widget)
        klav.block.widget->show();
    vivod->clear();
    vvod->clear();
    vvod->setFocus();
}

void Terminal::error(const QString &text)
{
    errOpening = true;
    errWinOtkr(1, text, tr("Нажмите клавишу 'Выход'"), errWin, true);
    errOpening = false;
}

void Terminal::errClick()
{
    if (!errOpening)
        errWinZakr(errWin, QString());
}

void Terminal::toVivod(const QString &text)
{
    vivod->setPlainText(vivod->toPlainText() + text);
}

void Terminal::kxy(TypeKXY k)
{
    if (k.k > 99 || k.k < 0)
        return;
    std::unique_ptr<QKeyEvent> ev(klav.toKeyEvent(k));
    const QString pk = klav.getPk(k);
    SysLoad::logText(QStringLiteral("Terminal::kxy: %1 %2").arg(k.toString(), pk));
    if (pk == QLatin1String("ENTER") || pk == QLatin1String("F6"))
        slExec();
    else if (pk == QLatin1String("F12"))
        slClear();
    else if (ev)
        slVvod(ev.get());
}

void Terminal::slVvod(QKeyEvent *ev)
{
    if (!ev)
        return;
    if (ev->key() + int(ev->modifiers()) == exitKey) {
        slExit();
        return;
    }
    QKeyEvent copy(ev->type(), ev->key(), ev->modifiers(), ev->text(), ev->isAutoRepeat(), ev->count());
    QApplication::sendEvent(vvod, &copy);
    vvod->setFocus();
}

void Terminal::slInPsKey(InPsKey key)
{
    if (key.txt.size() != 1)
        return;
    QKeyEvent ev(QEvent::KeyPress, key.kod, Qt::NoModifier, key.txt, false, 1);
    QApplication::sendEvent(vvod, &ev);
    vvod->setFocus();
}

void Terminal::slFocusChanged(QWidget *old, QWidget *now)
{
    Q_UNUSED(old)
    Q_UNUSED(now)
    if (!focusGuard || !vvod)
        return;
    focusGuard = false;
    vvod->setFocus();
    focusGuard = true;
}

QString Terminal::cmdFile() const
{
    return cmdDir + QLatin1Char('/') + cmdFileName + QStringLiteral(".txt");
}

// The console's own words "fr", "ln" and "fl" stand alone or before a
// blank; "free -m" or "flock" are shell commands.
static bool isConsoleWord(const QString &line, QLatin1String word)
{
    return line.startsWith(word) && (line.size() == word.size() || line.at(word.size()) == QLatin1Char(' '));
}

// Lines are taken only from a file that the program's user owns and nobody
// else can write, in a folder of the same kind: the folder is opened once,
// the file opened from it by a bare name (no link, no "..", no other folder)
// and checked and read through the same descriptor, so nothing can be put
// in its place between the check and the read.
std::optional<QStringList> Terminal::trustedCmdLines(QString *why) const
{
    const QString name = cmdFileName + QStringLiteral(".txt");
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) {
        if (why)
            *why = tr("Недопустимое имя файла команд <%1>.").arg(name);
        return std::nullopt;
    }
    const ForeignRoot dir(cmdDir);
    const std::optional<QByteArray> bytes = dir.readOwnPrivate(name, ForeignLimit::kCommandFile);
    if (!bytes) {
        if (ForeignRoot::refusal() != QStringLiteral("нет файла")) {
            const QString refused = ForeignRoot::refusedText(cmdFile()) + tr(" Команды не выполняются.");
            SysLog::logErrT(tr("Терминал: ") + refused);
            if (why)
                *why = refused;
        }
        return std::nullopt;
    }
    QStringList lines;
    QBuffer buf;
    buf.setData(*bytes);
    buf.open(QIODevice::ReadOnly);
    TextStream ts(&buf, 3);
    while (!ts.atEnd())
        lines.append(ts.readLine());
    return lines;
}

void Terminal::slExec()
{
    SysLoad::logText(QStringLiteral("Terminal::slExec:"));
    if (klav.block.widget)
        klav.block.widget->hide();
    vivod->clear();
    const QString line = vvod->text();
    const QString head = line.left(2);
    SysLoad::logText(QStringLiteral("Terminal::slExec line: %1 %2").arg(line, head));
    if (head == QLatin1String("//")) {
        toVivod(line);
        return;
    }
#ifdef Q_OS_WIN
    if (line.startsWith(QLatin1String("ole"))) {
        pOleTest(line);
        return;
    }
#endif
    if (isConsoleWord(line, QLatin1String("ln"))) {
        if (pLnTest(line) != 0)
            return;
        runList = QStringList{fileLine};
    } else if (isConsoleWord(line, QLatin1String("fl"))) {
        if (pFlTest(line) != 0)
            return;
    } else {
        runList = QStringList{line};
    }
    for (const QString &cmd : qAsConst(runList)) {
        if (cmd.startsWith(QLatin1String("//"))) {
            toVivod(cmd);
        } else if (isConsoleWord(cmd, QLatin1String("fr"))) {
            if (pFrTest(cmd) != 0)
                return;
        } else if (!runShell(cmd)) {
            return;
        }
    }
}

int Terminal::pOleTest(const QString &line)
{
    qDebug().noquote() << QStringLiteral("Terminal::pOleTest:") << line;
    if (!oleTest)
        return 1;
    const int rc = oleTest->cmd(line);
    qDebug().noquote() << QStringLiteral("Terminal::pOleTest rc:") << rc << oleTest->getLastMsg();
    toVivod(QStringLiteral("%1\r\nrc=%2\r\n%3\r\n").arg(line).arg(rc).arg(oleTest->getLastMsg()));
    return rc;
}

bool Terminal::runShell(const QString &line)
{
    TermProc local;
    TermProc *tp = termProc ? termProc : &local;
    QString text;
    // The output file of the work folder in force when the line runs.
    const QString outFile = srabPath + QStringLiteral("/dat/terminal.txt");
    if (tp->execProcParm(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), line}, outFile, &text)) {
        toVivod(QStringLiteral("%1\r\n%2").arg(line, text));
        return true;
    }
    error(tr("Ошибка при вызове программы"));
    toVivod(line + kCrlf);
    return false;
}

int Terminal::pFrTest(const QString &line)
{
    int rc = 1;
    QString err = kBadLine;
    const int blank = line.indexOf(QLatin1Char(' '));
    const QString rest = blank < 0 ? QString() : line.mid(blank + 1).trimmed();
    if (!rest.isEmpty()) {
        const QStringList f = rest.split(QLatin1Char(';'));
        const QString word = f.first().toUpper();
        QString cmd = rest;
        bool good = true;
        if (word == QLatin1String("HEX") || word == QLatin1String("FMT") || word == QLatin1String("BMP")) {
            if (f.size() < 2) {
                good = false;
            } else {
                cmd = f.at(0) + QLatin1Char(';') + cmdDir + QLatin1Char('/') + f.at(1);
                if (f.size() > 2)
                    cmd += QLatin1Char(';') + f.at(2);
            }
        }
        if (good) {
            rc = fiscReg ? fiscReg->test(curFr, &cmd) : 1;
            err = rc != 0 && fiscReg ? fiscReg->getErrText(rc) : QString();
        }
    }
    toVivod(frOutput(line, rc, err));
    return rc;
}

int Terminal::pLnParm(const QString &line)
{
    lineNum = 0;
    cmdFileName.clear();
    const int blank = line.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return 0;
    const QString rest = line.mid(blank + 1).trimmed();
    if (rest.isEmpty())
        return 0;
    const QStringList f = rest.split(QLatin1Char(';'));
    bool ok = false;
    const int n = f.first().toInt(&ok, 10);
    if (!ok)
        return 1;
    lineNum = n;
    if (f.size() > 1)
        cmdFileName = f.at(1);
    return 0;
}

int Terminal::pCmdFomFile(QString *why)
{
    const std::optional<QStringList> lines = trustedCmdLines(why);
    if (!lines || lineNum < 0 || lineNum >= lines->size())
        return 1;
    fileLine = lines->at(lineNum).trimmed();
    return 0;
}

int Terminal::pLnTest(const QString &line)
{
    if (pLnParm(line) != 0) {
        toVivod(frOutput(line, 1, kBadLine));
        return 1;
    }
    fileLine.clear();
    QString why;
    if (pCmdFomFile(&why) != 0) {
        toVivod(frOutput(line, 2, why.isEmpty() ? tr("Нет файла или строки в файле") : why));
        return 2;
    }
    return 0;
}

void Terminal::pFlParm(const QString &line)
{
    lineNum = 0;
    cmdFileName.clear();
    const int blank = line.indexOf(QLatin1Char(' '));
    const QString rest = blank < 0 ? QString() : line.mid(blank + 1).trimmed();
    if (!rest.isEmpty())
        cmdFileName = rest.split(QLatin1Char(';')).first();
}

int Terminal::pFlTest(const QString &line)
{
    runList.clear();
    pFlParm(line);
    QString why;
    const std::optional<QStringList> lines = trustedCmdLines(&why);
    runList = lines.value_or(QStringList());
    if (!lines) {
        toVivod(frOutput(line, 1, why.isEmpty() ? tr("Нет файла") : why));
        return 1;
    }
    return 0;
}
