#include "app/AvtMain.h"

#include "admin/win/Admin.h"
#include "app/SysLoad.h"
#include "directories/SpravKas.h"
#include "directories/SpravWgtBar.h"
#include "directories/TypeWDrez.h"

#include "common/Globals.h"
#include "exchange/ObmenFtp.h"
#include "fiscal/FiscReg.h"

#include <QFile>
#include <QFont>
#include <QSettings>
#include <QTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

QFont bigFont(int points, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

} // namespace

AvtMain::AvtMain(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(tr("Авторизация"));
    setStyleSheet(QStringLiteral("AvtMain{background:rgb(66,66,66);} QLabel{color:rgb(243,239,239);}"
                                 "QLineEdit{background:white;color:black;}"
                                 "QPushButton{background:rgb(110,110,110);color:rgb(243,239,239);"
                                 "border:2px solid rgb(200,200,200);border-radius:8px;}"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(40, 40, 40, 40);
    box->setSpacing(24);
    m_title = new QLabel(tr("Авторизация"), this);
    m_title->setFont(bigFont(28, true));
    m_title->setAlignment(Qt::AlignCenter);
    m_prompt = new QLabel(tr("Введите код"), this);
    m_prompt->setFont(bigFont(20));
    m_prompt->setAlignment(Qt::AlignCenter);
    m_code = new QLineEdit(this);
    m_code->setEchoMode(QLineEdit::Password);
    m_code->setFont(bigFont(28));
    m_code->setAlignment(Qt::AlignCenter);
    m_code->setMaxLength(9);
    m_code->setMinimumHeight(70);
    m_enter = new QPushButton(tr("ВХОД"), this);
    m_enter->setFont(bigFont(24, true));
    m_enter->setMinimumHeight(90);
    m_exit = new QPushButton(tr("ВЫХОД"), this);
    m_exit->setFont(bigFont(20));
    m_exit->setMinimumHeight(90);
    m_error = new QLabel(this);
    m_error->setFont(bigFont(18));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color:rgb(255,110,110);"));
    auto *keys = new QHBoxLayout();
    keys->addWidget(m_exit);
    keys->addWidget(m_enter);
    box->addStretch(1);
    box->addWidget(m_title);
    box->addWidget(m_prompt);
    box->addWidget(m_code);
    box->addLayout(keys);
    box->addWidget(m_error);
    box->addStretch(2);
    connect(m_code, &QLineEdit::returnPressed, this, &AvtMain::onEnter);
    connect(m_enter, &QPushButton::clicked, this, &AvtMain::onEnter);
    connect(m_exit, &QPushButton::clicked, this, [this] { ksk(m_exitWord); });
    // The debug parameters file is looked for every second.
    auto *step = new QTimer(this);
    connect(step, &QTimer::timeout, this, [] { setDbgParmFromFile(); });
    step->start(1000);
}

QString AvtMain::scmkParol(const QByteArray &data, int srcin)
{
    // The data is a password: it is never logged.
    if (!spravwgtbar)
        return tr("Ошибка авторизации.");
    const TypeWDrez rez = spravwgtbar->typeDiscWgt(data, srcin, false);
    if (rez.rc != 0)
        return tr("Ошибка авторизации.");
    if (rez.type == QStringLiteral("карта")) {
        const int end = rez.barcode.indexOf('\0');
        return avMain(QString::fromLatin1(end < 0 ? rez.barcode : rez.barcode.left(end)));
    }
    return avMain(QString::fromLocal8Bit(data));
}

bool AvtMain::avProgExit(const QString &password, int srcin, const QString &oper)
{
    Q_UNUSED(srcin)
    const int need = spravkas ? spravkas->pravaDostupaProgExit(oper, 0) : 0;
    if (need == 0)
        return true;
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(password.trimmed()).hasMatch()) {
        showError(tr("Ошибка авторизации"));
        SysLoad::logText(QStringLiteral("avProgExit avt1:"));
        return false;
    }
    const int number = spravkas->findTellor(password.trimmed().toInt());
    static const QStringList roles{QStringLiteral("-"), QStringLiteral("Кассир"), QStringLiteral("Админ"),
                                   QStringLiteral("СисАдмин")};
    const int role = number > 0 ? roles.indexOf(spravkas->stringGetPrava(number)) : -1;
    if (role < 1 || role < need) {
        showError(tr("Ошибка авторизации"));
        SysLoad::logText(QStringLiteral("avProgExit avt2:"));
        return false;
    }
    return true;
}

void AvtMain::ksk(const QString &cmd)
{
    if (cmd == QLatin1String("ESC") || cmd == QLatin1String("SBROS")) {
        m_code->clear();
        showError(QString());
        return;
    }
    if (cmd == QLatin1String("VVOD") || cmd == QLatin1String("ENTER")) {
        onEnter();
        return;
    }
    if (cmd == QLatin1String("SCANER") || cmd == QLatin1String("MAGNKARTA")) {
        const QByteArray data = m_code->text().toLocal8Bit();
        m_code->clear();
        showError(scmkParol(data, cmd == QLatin1String("SCANER") ? 2 : 1));
        return;
    }
    if (cmd.size() == 1) {
        m_code->insert(cmd);
        return;
    }
    // A loader mode word: the restart words need the right of "Перезапуск",
    // the other words of the loader that of "ВЫХОД"; a word the loader does
    // not know is refused.
    static const QStringList restart{QStringLiteral("REEXEC"), QStringLiteral("RELOAD"),
                                     QStringLiteral("PEREZAPUSKBEZSOHR"), QStringLiteral("REEXECBS")};
    QString oper;
    if (restart.contains(cmd))
        oper = QStringLiteral("Перезапуск");
    else if (sysload && sysload->termModes.contains(cmd))
        oper = QStringLiteral("ВЫХОД");
    if (oper.isEmpty()) {
        SysLoad::logErrT(QStringLiteral("AvtMain::ksk: неизвестная команда %1 отклонена.").arg(cmd));
        return;
    }
    const QString code = m_code->text();
    m_code->clear();
    if (avProgExit(code, 3, oper))
        emit snTerm(cmd);
}

QString AvtMain::errorText() const
{
    return m_error->text();
}

void AvtMain::showError(const QString &text)
{
    m_error->setText(text);
    if (!text.isEmpty())
        SysLoad::logText(QStringLiteral("AvtMain: ") + text);
}

void AvtMain::onEnter()
{
    const QString text = m_code->text();
    m_code->clear();
    showError(avMain(text));
    m_code->setFocus();
}

QString AvtMain::avMain(const QString &code)
{
    // The code is never logged: it is a password.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    const QString trimmed = code.trimmed();
    if (!digits.match(trimmed).hasMatch() || !spravkas)
        return tr("Ошибка авторизации");
    const int number = spravkas->findTellor(trimmed.toInt());
    if (number <= 0)
        return tr("Ошибка авторизации");
    const QString role = spravkas->stringGetPrava(number);
    const bool sysAdmin = role == QStringLiteral("СисАдмин");
    if (ldErrFlag && !sysAdmin)
        return tr("Только системный администратор.");
    SysLoad::logText(QStringLiteral("AvtMain::avMain: пользователь %1 (%2).").arg(number).arg(role));
    m_user = number;
    if (role == QStringLiteral("Кассир"))
        return tr("Режим продаж ещё не готов.");
    if (role == QStringLiteral("Админ") || sysAdmin) {
        openAdmin();
        return QString();
    }
    return tr("Ошибка авторизации");
}

void AvtMain::openAdmin()
{
    Admin admin;
    if (!admin.init(this)) {
        showError(tr("Ошибка инициализации режима администратора."));
        return;
    }
    admin.otkr();
}

int AvtMain::strToInt(const QString &text)
{
    bool ok = false;
    const int v = text.startsWith(QLatin1String("0x")) ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok, 10);
    const int r = ok ? v : -1;
    SysLoad::logText(QStringLiteral("AvtMain::strToInt: %1 %2").arg(text).arg(r));
    return r;
}

QList<int> AvtMain::setDbgParmFromFile()
{
    const QString txt = SysLoad::workPath(QStringLiteral("dat/dbgparm.txt"));
    const QString txo = SysLoad::workPath(QStringLiteral("dat/dbgparm.txo"));
    if (QFile::exists(txo) || !QFile::exists(txt))
        return {};
    QList<int> values;
    {
        QSettings ini(txt, QSettings::IniFormat);
        for (const char *key : {"FiscReg/Fr0", "FiscReg/Fr1", "DomNom1/Protocol", "DusKorvex/Protocol",
                                "DusZelmar/Protocol", "Marki/Protocol", "ObmenFtp/Protocol"})
            values << strToInt(ini.value(QLatin1String(key), QStringLiteral("undef")).toString());
    }
    const bool moved = QFile::rename(txt, txo);
    QString list;
    for (int v : values)
        list += QStringLiteral(" %1").arg(v);
    SysLoad::logText(QStringLiteral("AvtMain::setDbgParmFromFile dbgparm: %1%2").arg(int(moved)).arg(list));
    if (values.at(0) != -1 && fiscReg)
        fiscReg->setDbgParm(values.at(0));
    if (values.at(1) != -1 && dopfiscReg)
        dopfiscReg->setDbgParm(values.at(1));
    if (values.at(6) != -1 && pobmftp)
        pobmftp->setFtpDbgParm(values.at(6));
    // The links of the mark-check service, the back offices and the marking
    // module take their switches when they are part of the build.
    return values;
}
