// The keg dialog: building both screens, the keys, the error window, the
// keg search by goods code, clearing and the results.
#include "marking/win/AddKegPiv.h"

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextFiles.h"
#include "directories/SpravTov.h"
#include "exchange/korvex/DusKorvex.h"
#include "journal/Jrn.h"
#include "tables/BinFldDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "ui/HelpKlav.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/LineEdit.h"
#include "ui/MLabel.h"
#include "ui/PoiskWin.h"
#include "ui/WidGeometry.h"

#include <QApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

namespace {

const QString kAddTitle = QStringLiteral("Vrx: Подключение кеги");
const QString kDelTitle = QStringLiteral("Vrx: Отключение кеги");
const QString kNone = QStringLiteral("---");

const QStringList kAddLabels{QStringLiteral("TovCode"), QStringLiteral("Obm"),     QStringLiteral("Ost"),
                             QStringLiteral("Srok"),    QStringLiteral("Marka"),   QStringLiteral("Errcode"),
                             QStringLiteral("Errtext"), QStringLiteral("Tag1265")};
const QStringList kDelLabels{QStringLiteral("Keg"),       QStringLiteral("TovCode"),    QStringLiteral("Obm"),
                             QStringLiteral("Ost"),       QStringLiteral("Srok"),       QStringLiteral("Marka"),
                             QStringLiteral("LbKeg2"),    QStringLiteral("LbTovCode2"), QStringLiteral("LbObm2"),
                             QStringLiteral("LbOst2"),    QStringLiteral("LbSrok2"),    QStringLiteral("LbMarka2"),
                             QStringLiteral("Keg2"),      QStringLiteral("TovCode2"),   QStringLiteral("Obm2"),
                             QStringLiteral("Ost2"),      QStringLiteral("Srok2"),      QStringLiteral("Marka2"),
                             QStringLiteral("LbKeg2End")};

QString tf(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

AddKegPiv::AddKegPiv(bool *ok, bool dbg, bool add, QWidget *parent) : flAdd(add), flDbg(dbg)
{
    rez = qMakePair(1, add ? QStringLiteral("Кега не подключена.") : QStringLiteral("Кега не отключена."));
    const bool built = add ? setParentAdd(parent) : setParentDel(parent);
    kegKol = 0;
    if (ok)
        *ok = built;
    SysLog::logText(QStringLiteral("AddKegPiv::AddKegPiv/: %1 %2").arg(tf(built), tf(add)));
}

AddKegPiv::~AddKegPiv()
{
    focusWatch.stop();
    delete helpKlav;
    delete win;
}

bool AddKegPiv::setParentAdd(QWidget *parent)
{
    return build(kAddTitle, QStringLiteral("AddKegPivWin"), kAddLabels, parent);
}

bool AddKegPiv::setParentDel(QWidget *parent)
{
    return build(kDelTitle, QStringLiteral("DelKegPivWin"), kDelLabels, parent);
}

bool AddKegPiv::build(const QString &t, const QString &winName, const QStringList &names, QWidget *parent)
{
    title = t;
    if (!creKeyToPk(t, &keyTab, &helpLines))
        return false;
    if (!flAdd)
        SysLog::logText(QStringLiteral("AddKegPiv::setParentDel: %1").arg(helpLines.join(QLatin1Char(','))));
    // Enter reaches the dialog as "ENTER": the mark lookup.
    win = new PoiskWin(winName, &keyTab, parent, true);
    win->setWindowFlags(win->windowFlags() | Qt::FramelessWindowHint);
    connect(win, &PoiskWin::kbkxy, this, &AddKegPiv::kxy);
    connect(win, &PoiskWin::snInPsKey, this, &AddKegPiv::slInPsKey);
    connect(this, &AddKegPiv::enter, win, &PoiskWin::pbOK_clicked);
    connect(this, &AddKegPiv::esc, win, &PoiskWin::pbCancel_clicked);
    focusWatch.start(this, &AddKegPiv::slFocusChanged);
    KbdWid kw;
    mainWid = kw.widkbdWidget(t, QStringLiteral("DokNomFNWin"), nullptr, win, 0, nullptr, true, true);
    if (mainWid.widget)
        win->resize(mainWid.widget->size());
    bool helpOk = false;
    helpKlav = new HelpKlav(&helpLines, t, win, &helpOk, getStdWidthForASA(), QStringLiteral("CENTER"));
    if (!helpOk) {
        delete helpKlav;
        helpKlav = nullptr;
    }
    QWidget *host = mainWid.widget ? mainWid.widget : win;
    kbdWid = kw.kbdWidget(t + QStringLiteral("/Клавиатура"), QStringLiteral("OsnKlav"), host, 100, &pbKeys, true);
    if (!kbdWid.widget)
        return false;
    kbd = new LetDigKbd(kbdWid, &pbKeys, t + QStringLiteral("/Клавиатура"), QString(), win);
    QList<QWidget *> need;
    QStringList needNames;
    auto find = [&](const QString &n) {
        QLabel *l = win->findChild<QLabel *>(n);
        labels << l;
        need << l;
        needNames << n;
    };
    find(QStringLiteral("Zagolovok"));
    for (const QString &n : names)
        find(n);
    vvod = win->findChild<LineEdit *>(QStringLiteral("Vvod"));
    need << vvod;
    needNames << QStringLiteral("Vvod");
    QWidget *kb = kbdWid.frame ? kbdWid.frame : kbdWid.widget;
    moveBottom(win->height(), kb);
    errWin = setErrWin(t + QStringLiteral("/Окно ошибки"), QStringLiteral("ErrWin"), host, true, 0);
    if (!errWin.win.widget)
        return false;
    if (errWin.message) {
        connect(errWin.message, &MLabel::mousePressLeftButton, this, &AddKegPiv::errClick);
        connect(errWin.message, &MLabel::mouseReleaseLeftButton, this, &AddKegPiv::errClick);
    }
    moveBottom(kb->y(), errWin.win.frame ? errWin.win.frame : errWin.win.widget);
    const QList<int> missing = testWidgets(&need);
    for (int i : missing)
        SysLog::logErrT(QStringLiteral("Нет виджета %1.").arg(needNames.value(i)));
    if (!missing.isEmpty())
        return false;
    if (!flAdd)
        for (const QString &n : names)
            if (n.endsWith(QLatin1Char('2')) || n == QLatin1String("LbKeg2End"))
                keg2Pane << label(n);
    connect(vvod, &LineEdit::sgHelp, this, &AddKegPiv::slHelp);
    labels.first()->setText(t);
    win->setFocus();
    emlPath = srabPath + QStringLiteral("/dat/emlscan.txt");
    clearAll();
    if (!flAdd)
        hideKeg2();
    toLat();
    return true;
}

int AddKegPiv::exec()
{
    // The scanner types into the dialog while it runs.
    return execScMcDlg(win, vvod);
}

QPair<int, QString> AddKegPiv::getErr() const
{
    return qMakePair(errCode.trimmed().toInt(), errTxt);
}

QByteArray AddKegPiv::getCurKegpiv(bool *ok)
{
    if (kegKod.trimmed().isEmpty() || !jrn) {
        if (ok)
            *ok = false;
        return QByteArray();
    }
    if (ok)
        *ok = true;
    return jrn->creKEGOPR(QStringLiteral("KEGOPRADD"), kegKod, kegObm, kegOst, kegSrok);
}

QByteArray AddKegPiv::getTovKegpiv()
{
    if (jrn && !tovRec.isEmpty())
        jrn->putOper(jrn->getKop(QStringLiteral("TOV")), &tovRec);
    return tovRec;
}

QString AddKegPiv::getMarka() const
{
    const int nul = markaGs.indexOf('\0');
    return QString::fromLocal8Bit(nul < 0 ? markaGs : markaGs.left(nul));
}

void AddKegPiv::koEmlScanStr(const QString &s)
{
    for (const QChar c : s) {
        const QByteArray b = QString(c).toLocal8Bit();
        pkHandle(InPsKey(QString(c), b.isEmpty() ? -1 : int(uchar(b.at(0))), InPsKey::Scanner, QString(c)));
    }
    pkHandle(InPsKey(QStringLiteral("SCANER"), 13, InPsKey::Scanner, QString()));
}

QLabel *AddKegPiv::label(const QString &name) const
{
    return win ? win->findChild<QLabel *>(name) : nullptr;
}

QString AddKegPiv::errText() const
{
    return errWin.message && isErrWinVisible(errWin) ? errWin.message->text() : QString();
}

// ---- Input ----

void AddKegPiv::kxy(TypeKXY k)
{
    QStringList *pks = getPkList(k, &pbKeys);
    if (pks && !pks->isEmpty())
        pkHandle(InPsKey(pks->first(), -1, InPsKey::Keyboard, QString()));
}

void AddKegPiv::slInPsKey(InPsKey key)
{
    if (isErrWinVisible(errWin)) {
        closeErr();
        if (key.pk == QLatin1String("SBROS")) {
            vvod->clear();
            return;
        }
    }
    if (key.pk == QLatin1String("SBROS") || key.pk == QLatin1String("EXIT")) {
        pkHandle(InPsKey(key.pk, -1, InPsKey::Keyboard, QString()));
    } else if (key.pk == QLatin1String("HELPKLAV")) {
        if (helpKlav)
            helpKlav->exec();
    } else {
        pkHandle(key);
    }
}

void AddKegPiv::pkHandle(InPsKey key)
{
    // The question windows run their own event loop: keys meanwhile are dropped.
    if (flKey)
        return;
    flKey = true;
    pkHandleProc(key);
    flKey = false;
}

void AddKegPiv::slFocusChanged(QWidget *old, QWidget *now)
{
    Q_UNUSED(old)
    keepScMcFocus(win, vvod, now);
}

void AddKegPiv::slHelp(QKeyEvent *ev)
{
    Q_UNUSED(ev)
    if (helpKlav)
        helpKlav->exec();
}

void AddKegPiv::errClick()
{
    if (!flErrOpen)
        closeErr();
}

void AddKegPiv::closeErr()
{
    errWinZakr(errWin);
}

void AddKegPiv::typeChar(const QString &c, int code)
{
    // Put in as it came: the line's keyboard layout would change the case
    // of a scanned letter.
    Q_UNUSED(code)
    vvod->insert(c);
}

bool AddKegPiv::addChar(const InPsKey &key)
{
    const QString &pk = key.pk;
    if (key.kod == -1) {
        if (pk.size() == 1 && pk.at(0).isDigit()) {
            typeChar(pk, pk.at(0).unicode());
            return true;
        }
        if (pk == QLatin1String("PERIOD")) {
            typeChar(QStringLiteral("."), Qt::Key_Period);
            return true;
        }
        if (pk == QLatin1String("00")) {
            typeChar(QStringLiteral("0"), Qt::Key_0);
            typeChar(QStringLiteral("0"), Qt::Key_0);
            return true;
        }
        return false;
    }
    // A character of a scan or of the keyboard goes into the line as it
    // came: a mark holds letters and signs as well as digits.
    if (pk.size() == 1 && key.kod >= 32 && pk.at(0).isPrint()) {
        typeChar(pk, key.kod);
        return true;
    }
    return false;
}

void AddKegPiv::pkHandleProc(InPsKey key)
{
    const QString pk = key.pk;
    if (flDbg)
        SysLog::logText(QStringLiteral("AddKegPiv::pkHandle: %1").arg(pk));
    if (isErrWinVisible(errWin)) {
        closeErr();
        if (pk == QLatin1String("SBROS")) {
            vvod->clear();
            return;
        }
    }
    if (pk == QLatin1String("SBROS")) {
        vvod->clear();
        return;
    }
    if (addChar(key))
        return;
    if (pk == QLatin1String("EXIT")) {
        rez = qMakePair(1, flAdd ? QStringLiteral("Кега не подключена.") : QStringLiteral("Кега не отключена."));
        emit enter();
    } else if (pk == QLatin1String("MARKA") || pk == QLatin1String("ENTER")) {
        if (flAdd) {
            if (!marka.isEmpty()) {
                error(QStringLiteral("AddKegPiv::pkHandle marka:"), QStringLiteral("Марка уже введена"));
                return;
            }
            flOk = markaToBarCode();
            SysLog::logText(QStringLiteral("AddKegPiv::pkHandle marka ok: %1 %2").arg(pk, tf(flOk)));
        } else {
            if (!marka.isEmpty()) {
                error(QStringLiteral("AddKegPiv::pkHandle marka:"), QStringLiteral("Марка уже введена"));
                return;
            }
            if (markaToBarCode())
                setKegpivDel(kegRow);
        }
    } else if (pk == QLatin1String("SROK")) {
        if (flAdd)
            srok();
    } else if (pk == QLatin1String("TOVAR")) {
        if (!flAdd)
            tovar();
    } else if (pk == QLatin1String("DEL")) {
        if (!flAdd)
            del();
    } else if (pk == QLatin1String("ADD")) {
        // Only the connect screen connects.
        if (flAdd)
            add();
    } else if (pk == QLatin1String("OTMENA")) {
        clearAll();
        kegKol = 0;
        if (!flAdd)
            hideKeg2();
    }
}

QString AddKegPiv::takeInput()
{
    QString text = vvod->text();
    if (text.startsWith(QLatin1String("$$ESN"))) {
        bool num = false;
        const int n = text.mid(5).trimmed().toInt(&num);
        bool ok = false;
        const QString line = num && n >= 1 ? readLineNum(emlPath, n - 1, &ok, 3) : QString();
        if (!ok) {
            error(QStringLiteral("AddKegPiv::emlscan:"), QStringLiteral("Эмулятор сканера. Ошибка чтения строки"));
            text.clear();
        } else if (line.trimmed().isEmpty()) {
            error(QStringLiteral("AddKegPiv::emlscan:"), QStringLiteral("Эмулятор сканера. Пустая строка"));
            text.clear();
        } else {
            text = line.trimmed();
        }
    }
    return text;
}

void AddKegPiv::error(const QString &place, const QString &msg)
{
    SysLog::logText(QStringLiteral("AddKegPiv::error: \"%1\" \"%2\"").arg(place, msg));
    flErrOpen = true;
    errWinOtkr(1, msg, QStringLiteral("Нажмите клавишу 'С'"), errWin, true);
    flErrOpen = false;
}

void AddKegPiv::show(const QString &name, const QString &text)
{
    if (QLabel *l = label(name))
        l->setText(text);
}

// ---- Clearing ----

void AddKegPiv::clearAll()
{
    if (flAdd)
        clearAllAdd();
    else
        clearAllDel();
}

void AddKegPiv::clearAllAdd()
{
    for (const QString &n : kAddLabels)
        show(n, kNone);
    vvod->clear();
    marka.clear();
    kegSrok = kNone;
    flOk = false;
    replaceRow = -1;
    replaceMarka.clear();
}

void AddKegPiv::clearAllDel()
{
    for (const QString &n : {QStringLiteral("Keg"), QStringLiteral("TovCode"), QStringLiteral("Obm"),
                             QStringLiteral("Ost"), QStringLiteral("Srok"), QStringLiteral("Marka")})
        show(n, kNone);
    vvod->clear();
    marka.clear();
    kegSrok = kNone;
    flOk = false;
    if (kegKol == 2)
        clearAllDel2();
}

void AddKegPiv::clearAllDel2()
{
    showKeg2();
    for (const QString &n : {QStringLiteral("Keg2"), QStringLiteral("TovCode2"), QStringLiteral("Obm2"),
                             QStringLiteral("Ost2"), QStringLiteral("Srok2"), QStringLiteral("Marka2")})
        show(n, kNone);
    keg2Marka.clear();
    keg2MarkaGs.clear();
}

void AddKegPiv::hideKeg2()
{
    for (QWidget *w : qAsConst(keg2Pane))
        if (w)
            w->hide();
}

void AddKegPiv::showKeg2()
{
    for (QWidget *w : qAsConst(keg2Pane))
        if (w)
            w->show();
}

// ---- The keg directory ----

int AddKegPiv::barLen() const
{
    return spravtov && spravtov->barMaxLen > 0 ? spravtov->barMaxLen : 13;
}

bool AddKegPiv::findKegRow(const QString &field, const QString &value, int *row)
{
    *row = -1;
    if (!pduskorvex || pduskorvex->kegFn.isEmpty() || !fileKesh || value.isEmpty())
        return false;
    bool found = false;
    const int r = fileKesh->findTextFromFile(pduskorvex->kegFn, value, field, &found);
    if (found)
        *row = r;
    return found;
}

QString AddKegPiv::kegText(int row, const QString &field) const
{
    if (!pduskorvex || !fileKesh || row < 0)
        return QString();
    return fileKesh->getReprFromFile(pduskorvex->kegFn, row, field, QString::fromLatin1(fmtPlain)).trimmed();
}

int AddKegPiv::kegInt(int row, const QString &field) const
{
    if (!pduskorvex || !fileKesh || row < 0)
        return 0;
    return fileKesh->getIntFromFile(pduskorvex->kegFn, row, field);
}

void AddKegPiv::findKeg()
{
    kegRow1 = -1;
    kegKol = 0;
    kegRow2 = -1;
    if (!pduskorvex)
        return;
    const QByteArray code = tovKod.toLocal8Bit();
    int row = -1, count = 0;
    pduskorvex->findKegpiv(code, &row, &count, nullptr);
    kegRow1 = row;
    kegKol = count;
    if (row < 0 || count == 0)
        return;
    SysLog::logText(QStringLiteral("AddKegPiv::findKeg: %1 %2 %3 %4")
                        .arg(row)
                        .arg(pduskorvex->getOstKegpiv(row))
                        .arg(pduskorvex->getVolKegpiv(row))
                        .arg(count));
    if (count == 1)
        return;
    // The second keg is the last further row of the code.
    for (int next = row;;) {
        int r = next, c = 0;
        QString m;
        pduskorvex->findNextKegpiv(code, &r, &c, &m);
        if (r == next)
            break;
        next = r;
        kegRow2 = r;
        keg2MarkaGs = m.toLocal8Bit();
        keg2Marka = QString(m).remove(QChar(0x1D));
        SysLog::logText(QStringLiteral("AddKegPiv::findKeg loop: %1 %2 %3")
                            .arg(r)
                            .arg(pduskorvex->getOstKegpiv(r))
                            .arg(pduskorvex->getNameKegpiv(r)));
    }
}
