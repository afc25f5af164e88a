// The login window: its construction from the description "Авторизация",
// the keyboards, the key commands, cancel and the program-information window.

#include "app/AvtMain.h"

#include "app/AvtWin.h"
#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "app/TermProc.h"
#include "app/TermState.h"
#include "settings/SettingsLookup.h"
#include "ui/DeviceWindows.h"
#include "ui/HelpKlav.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/LineEdit.h"
#include "ui/MLabel.h"
#include "ui/WidGeometry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

namespace {

// One name serves the window description, the key table and the help, so all of them must be
// stored under it.
const QString kAvt = QStringLiteral("Авторизация");

// The picture of the program-information window closes on a click.
class ClickLabel : public QLabel
{
public:
    explicit ClickLabel(QWidget *parent, std::function<void()> onClick) : QLabel(parent), click(std::move(onClick))
    {
    }

protected:
    void mousePressEvent(QMouseEvent *ev) override
    {
        // The zero timer lets the mouse event finish before the callback closes this label. With
        // the label as context, the call is dropped if the label is destroyed first.
        if (ev->button() == Qt::LeftButton)
            QTimer::singleShot(0, this, [this] { click(); });
    }

private:
    std::function<void()> click;
};

} // namespace

AvtMain::AvtMain(QWidget *parent, bool *ok) : QObject(nullptr)
{
    const bool built = buildWindow(parent);
    if (ok)
        *ok = built;
}

AvtMain::~AvtMain()
{
    // Stopped first, so that focus moving while the windows are destroyed does not reach
    // slFocusChanged().
    focusWatch.stop();
    delete helpKlav;
    delete pavtimer;
    // avtWin is the central widget of mainWin when there is one and is deleted with it; deleting
    // both would free it twice.
    if (mainWin)
        delete mainWin;
    else
        delete avtWin;
}

bool AvtMain::buildWindow(QWidget *parent)
{
    kasInitErr = true;
    float kx = 1, ky = 1;
    // Used when the configured size is zero or negative.
    int w = dk_width > 0 ? dk_width : 1280;
    int h = dk_height > 0 ? dk_height : 800;
    if (termProc && termProc->getMainWin()) {
        auto *mw = new QMainWindow(parent);
        mw->setGeometry(0, 0, w, h);
        mw->show();
        mainWin = mw;
        // The window receives the address of keyTab, which is still empty here and is filled near
        // the end of this method. The list must therefore be changed in place and live as long as
        // the window.
        avtWin = new AvtWin(kAvt, &keyTab, mw);
        mw->setCentralWidget(avtWin);
    } else {
        avtWin = new AvtWin(kAvt, &keyTab, parent);
    }
    Q_UNUSED(kx)
    Q_UNUSED(ky)
    avtWin->hide();
    avtWin->setWindowFlags(Qt::FramelessWindowHint);
    avtWin->setGeometry(0, 0, w, h);
    {
        KbdWid kw;
        content = kw.widkbdWidget(kAvt, QStringLiteral("AvtWin"), nullptr, avtWin, 0, nullptr, true, true);
    }
    if (!content.widget) {
        SysLoad::logErrTP(QStringLiteral("Окно <Авторизация>"), QStringLiteral("Нет описания окна."));
        return false;
    }
    avtWin->setGeometry(0, 0, w, h);

    // kxy() tells the keyboards apart by the same numbers 0, 10 and 20. The first one that fails
    // ends the build, and the destructor frees what was made so far.
    if (!buildKbd(QStringLiteral("Авторизация/Цифры"), QStringLiteral("Digit"), 0, &digitW, &digitKbd)
        || !buildKbd(QStringLiteral("Авторизация/Ввод"), QStringLiteral("Vvod"), 10, &vvodW, &vvodKbd)
        || !buildKbd(QStringLiteral("Авторизация/Выход"), QStringLiteral("Vihod"), 20, &vihodW, &vihodKbd))
        return false;

    // Children are found by object name and are null when the description lacks them. Only Parol
    // and AvtState are required; the others are tested before use.
    parol = avtWin->findChild<LineEdit *>(QStringLiteral("Parol"));
    ver = avtWin->findChild<QLabel *>(QStringLiteral("Ver"));
    avtStateLbl = avtWin->findChild<QLabel *>(QStringLiteral("AvtState"));
    pbSimul = avtWin->findChild<QPushButton *>(QStringLiteral("Simul"));
    DeviceWindows::addKey(pbSimul);
    termState = new TermState();
    termState->setParent(this);
    termState->init(avtWin, QString(), QString(), nullptr);
    varInf = avtWin->findChild<QLabel *>(QStringLiteral("VarInf"));
    if (varInf) {
        varInf->setAlignment(Qt::Alignment(0x81));
        varInf->clear();
    }
    if (!parol || !avtStateLbl) {
        SysLoad::logErrTP(QStringLiteral("Окно <Авторизация>"), QStringLiteral("Нет окна из группы: Parol, AvtState"));
        return false;
    }
    ftpInf = avtWin->findChild<QLabel *>(QStringLiteral("FtpInf"));
    if (ftpInf) {
        ftpInf->setAlignment(Qt::Alignment(0x81));
        ftpInf->clear();
    }
    if (ver)
        ver->hide();
    const QStringList verParts = kas_versionplus.split(QLatin1Char('.'));
    if (verParts.size() > 3)
        termState->setVer(verParts.at(3));
    if (termProc)
        termState->setNet(termProc->ipaType);
    parol->setEchoMode(QLineEdit::Password);
    parol->setAlignment(Qt::AlignCenter);
    // Read-only stops direct typing but not insert(), through which tkHandle() and ksk() enter
    // characters. Input thus passes the error and start-up checks first.
    parol->setReadOnly(true);

    connect(avtWin, &AvtWin::kbkxy, this, &AvtMain::kxy);
    connect(avtWin, &AvtWin::snInPsKey, this, &AvtMain::slInPsKey);
    connect(parol, &LineEdit::sgHelp, avtWin, [this](QKeyEvent *ev) { QCoreApplication::sendEvent(avtWin, ev); });
    if (sysload) {
        connect(sysload, &SysLoad::sgProcAdd, this, &AvtMain::procAdd);
        connect(sysload, &SysLoad::sgProcDel, this, &AvtMain::procDel);
    }
    focusWatch.start(this, &AvtMain::slFocusChanged);
    // It has no parent, so the destructor deletes it. It is only connected here, not started.
    pavtimer = new QTimer();
    connect(pavtimer, &QTimer::timeout, this, &AvtMain::avUpdateDateTime);
    showKbd(false);

    {
        KbdWid kw;
        // The logo is optional: without it the build goes on. Its number 40 is the one kxy()
        // ignores.
        logoW = kw.widkbdWidget(QStringLiteral("Авторизация/Логотип"), QStringLiteral("Logo"), avtWin, nullptr, 40,
                                &logoKeys, false, true);
        if (logoW.widget) {
            if (auto *pict = logoW.widget->findChild<QLabel *>(QStringLiteral("Pict")))
                pict->setScaledContents(true);
            logoW.widget->show();
        }
    }
    errWin = setErrWin(QStringLiteral("Авторизация/Окно ошибки"), QStringLiteral("ErrWin"), avtWin, true, -1);
    if (errWin.message)
        connect(errWin.message, &MLabel::mouseReleaseLeftButton, this, &AvtMain::errClick);
    progWin = setProgBarWin(QStringLiteral("Авторизация/Окно прогресса"), QStringLiteral("ProgBarWin"), avtWin, true);
    if (termProc)
        connect(termProc, &TermProc::sgRunTehpod, this, &AvtMain::slTehpod);
    tehpodBusy = tehpodOn = false;

    keyTab.clear();
    helpTexts.clear();
    if (!creKeyToPk(kAvt, &keyTab, &helpTexts, false)) {
        SysLoad::logErrTP(QStringLiteral("Окно <Авторизация>"), QStringLiteral("Нет таблицы клавиш."));
        return false;
    }
    bool helpOk = false;
    helpKlav = new HelpKlav(&helpTexts, kAvt, avtWin, &helpOk, 0, QStringLiteral("CENTER"));
    // Missing help does not fail the build. The null pointer makes slInPsKey() show an error when
    // help is asked for.
    if (!helpOk) {
        delete helpKlav;
        helpKlav = nullptr;
    }
    curRegim = 0;
    flReExec = false;
    setAvtState(0);
    return true;
}

bool AvtMain::buildKbd(const QString &dsr, const QString &obj, int num, Widget *w, LetDigKbd **kbd)
{
    // The key list must be the member that belongs to this keyboard, because LetDigKbd gets its
    // address and uses it after this call.
    QList<PbKeyDescr> *keys = num == 0 ? &digitKeys : num == 10 ? &vvodKeys : &vihodKeys;
    KbdWid kw;
    *w = kw.kbdWidget(dsr, obj, avtWin, num, keys, !SysLoad::isVneshKlav());
    *kbd = w->widget ? new LetDigKbd(*w, keys, dsr, QString(), this) : nullptr;
    if (*kbd)
        return true;
    // With isVneshKlav() true a missing screen keyboard is accepted and *kbd stays null, so users
    // of the pointer must test it.
    if (SysLoad::isVneshKlav())
        return true;
    SysLoad::logErrTP(QStringLiteral("Окно <Авторизация>"), QStringLiteral("Создание клавиатуры <%1>.").arg(dsr));
    return false;
}

// Swaps the digit and entry keyboards for the exit one, or back. The version label goes with the
// exit keyboard: it is hidden whenever the main ones return.
void AvtMain::showKbd(bool dop)
{
    for (Widget *w : {&digitW, &vvodW})
        if (w->widget)
            w->widget->setVisible(!dop);
    if (vihodW.widget)
        vihodW.widget->setVisible(dop);
    if (dop)
        setVerNet();
    else if (ver)
        ver->hide();
}

bool AvtMain::isDopKlav() const
{
    // isHidden() tells whether this widget itself was hidden, so the answer holds even while the
    // whole login window is not on the screen. isErrorShown() relies on the same.
    return vihodW.widget && !vihodW.widget->isHidden();
}

bool AvtMain::isErrorShown() const
{
    return errWin.win.widget && !errWin.win.widget->isHidden();
}

void AvtMain::setAvtState(int state)
{
    avtState = state;
    // The login window waits for a password: its keys come first, the
    // simulators' panel is closed (the window's key opens it).
    DeviceWindows::setOpen(false);
    static const QStringList prompts{QStringLiteral("ВВЕДИТЕ ПАРОЛЬ:"), QStringLiteral("КАССИР:ПЕРЕРЫВ"),
                                     QStringLiteral("ПАРОЛЬ НАЛОГОВОГО ИНСПЕКТОРА:")};
    // The state is an index into prompts; a value outside 0 to 2 falls back to the password
    // prompt.
    if (avtStateLbl)
        avtStateLbl->setText(prompts.value(state, prompts.first()));
}

void AvtMain::slInPsKey(InPsKey key)
{
    // Help is answered before the admBusy test and so works in that state too, while other keys
    // are dropped.
    if (key.pk == QLatin1String("HELPKLAV")) {
        if (helpKlav)
            helpKlav->exec();
        else
            avError(1, tr("Нет файла."), QStringLiteral("Помощь."));
        return;
    }
    if (!admBusy)
        ksk(key.pk);
}

void AvtMain::kxy(TypeKXY k)
{
    klavSound(QStringLiteral("AvtMain::kxy"));
    if (k.k == 40)
        return;
    LetDigKbd *kbd = k.k == 20 ? vihodKbd : k.k == 10 ? vvodKbd : digitKbd;
    if (!kbd)
        return;
    // The key object belongs to this method and is deleted right after tkHandle(), which therefore
    // must not keep the pointer.
    if (TypeKey *tk = kbd->toTypekey(k)) {
        tkHandle(tk);
        delete tk;
    }
}

void AvtMain::tkHandle(TypeKey *key)
{
    if (!key)
        return;
    // The key is held as a copy, because the caller may delete the original before the held call
    // runs.
    if (holdForStart([this, held = *key]() mutable { tkHandle(&held); }))
        return;
    // While an error is shown only ESC and SBROS act, and they close it; other keys are swallowed.
    // ksk() repeats the rule for commands that come to it directly.
    if (isErrorShown()) {
        if (key->tip == 2 && (key->pk == QLatin1String("ESC") || key->pk == QLatin1String("SBROS")))
            avCancel();
        return;
    }
    if (key->tip == 2) {
        if (key->pk.size() == 1 && key->pk.at(0).isDigit())
            parol->insert(key->pk);
        else
            ksk(key->pk);
        return;
    }
    if (key->tip == 1) {
        // A key of kind 1 is sent to the window as an ordinary key press, with kod as both key
        // code and character.
        QKeyEvent ev(QEvent::KeyPress, key->kod, Qt::NoModifier, QString(QChar(key->kod)), false, 1);
        QCoreApplication::sendEvent(avtWin, &ev);
    }
}

void AvtMain::slFocusChanged(QWidget *, QWidget *now)
{
    // Focus is pulled back only while pwidScMc names this window. avProgSprav() clears it, which
    // leaves the information picture undisturbed.
    if (avtWin && pwidScMc.data() == avtWin && now != avtWin && avtWin->isVisible())
        avtWin->setFocus();
}

void AvtMain::avCancel()
{
    // While the guard is set errClick() does nothing, so a click arriving as the panel closes
    // cannot start a second cancel.
    updGuard = true;
    errWinZakr(errWin, QStringLiteral("avCancel:"));
    errCode = 0;
    errText.clear();
    parol->clear();
    updGuard = false;
    showKbd(false);
    // Cancelling leaves the inspector's password prompt, but a cashier's break (state 1) stays in
    // force.
    if (avtState == 2)
        setAvtState(0);
}

void AvtMain::errClick()
{
    if (!updGuard)
        avCancel();
}

void AvtMain::ksk(const QString &cmd)
{
    if (holdForStart([this, cmd] { ksk(cmd); }))
        return;
    if (isErrorShown()) {
        if (cmd == QLatin1String("ESC") || cmd == QLatin1String("SBROS"))
            avCancel();
        return;
    }
    if (cmd == QLatin1String("ESC") || cmd == QLatin1String("SBROS")) {
        // An open information picture takes the first ESC; the typed password is cleared only by
        // the next one.
        if (progSpravLbl)
            slProgSprav();
        else
            avCancel();
        return;
    }
    if (cmd == QLatin1String("VVOD") || cmd == QLatin1String("ENTER")) {
        avMain(parol->text(), InPsKey::Keyboard);
        return;
    }
    if (cmd == QLatin1String("SCANER") || cmd == QLatin1String("MAGNKARTA")) {
        // The scanned or card data has been gathered in the password field. It is copied out
        // before clearing, and the command word decides which source is reported.
        const QByteArray data = parol->text().toLocal8Bit();
        parol->clear();
        scmkParol(data, cmd == QLatin1String("SCANER") ? InPsKey::Scanner : InPsKey::Card);
        return;
    }
    if (cmd == QLatin1String("CHANGEKLAV")) {
        showKbd(!isDopKlav());
        return;
    }
    if (cmd == QLatin1String("DOPKLAV") || cmd == QLatin1String("OSNKLAV")) {
        showKbd(cmd == QLatin1String("DOPKLAV"));
        return;
    }
    if (cmd == QLatin1String("PROGSPRAV")) {
        avProgSprav();
        return;
    }
    if (cmd.startsWith(QLatin1String("TEHPOD"))) {
        avTehpod();
        setVerNet();
        return;
    }
    // Any single character is accepted here, not just a digit. Longer words that matched nothing
    // above go on to the loader check.
    if (cmd.size() == 1) {
        parol->insert(cmd);
        return;
    }
    // A loader mode word: the restart words need the right of "Перезапуск",
    // the other words of the loader that of "ВЫХОД"; a word the loader does
    // not know is refused.
    static const QStringList restart{QStringLiteral("REEXEC"), QStringLiteral("RELOAD"),
                                     QStringLiteral("PEREZAPUSKBEZSOHR"), QStringLiteral("REEXECBS")};
    QString oper;
    // The restart list is asked first, so a word also present in termModes still needs the restart
    // right. For example, RELOAD asks for "Перезапуск".
    if (restart.contains(cmd))
        oper = QStringLiteral("Перезапуск");
    else if (sysload && sysload->termModes.contains(cmd))
        oper = QStringLiteral("ВЫХОД");
    if (oper.isEmpty()) {
        SysLoad::logErrT(QStringLiteral("AvtMain::ksk: неизвестная команда %1 отклонена.").arg(cmd));
        return;
    }
    // The password is taken and the field emptied before the check, so a refused attempt leaves
    // nothing behind. The mode word is emitted only when the right is confirmed.
    const QString code = parol->text();
    parol->clear();
    if (avProgExit(code, InPsKey::Keyboard, oper))
        emit snTerm(cmd);
}

void AvtMain::avProgSprav()
{
    if (progSpravLbl || !avtWin)
        return;
    // Set to null for as long as the picture is open; slProgSprav() puts the window back.
    pwidScMc = nullptr;
    const int screenH = dk_height > 0 ? dk_height : avtWin->height();
    int width = vvodW.widget ? qMax(600, vvodW.widget->width()) : 600;
    // The width grows on screens higher than 800 but never shrinks: height 1000 gives 1.25 and
    // turns 600 into 750, while height 600 leaves it at 600.
    const double f = screenH > 800 ? double(screenH) / 800.0 : 1.0;
    width = int(width * f);
    progSpravLbl = new ClickLabel(avtWin, [this] { slProgSprav(); });
    progSpravLbl->setGeometry((avtWin->width() - width) / 2, 0, width, screenH);
    progSpravLbl->setPixmap(QPixmap(srabPath + QStringLiteral("/icon/about.png")));
    progSpravLbl->setScaledContents(true);
    // The text follows the picture's height both ways. At height 1000 its top is 362 and its
    // height 300; at 600 they are 217 and 180.
    const double k = double(screenH) / 800.0;
    progSpravText = new QLabel(progSpravLbl);
    progSpravText->setGeometry(50, int(290 * k), width - 100, int(240 * k));
    progSpravText->setFont(QFont(QStringLiteral("MyriadPro-Regular"), 18));
    progSpravText->setAlignment(Qt::Alignment(0x84));
    progSpravText->setStyleSheet(QStringLiteral("color: black; background: white"));
    QString os;
    if (termProc) {
        const QString name = termProc->nameOS();
        const QString date = termProc->dateOS();
        os = date.isEmpty() ? QStringLiteral("\n ОС %1").arg(name) : QStringLiteral("\n ОС %1\nот %2").arg(name, date);
    }
    progSpravText->setText(QStringLiteral("Ostrivan Tellor\nверсия ") + kas_versionplus + QStringLiteral("\nот ")
                           + kas_date + os);
    progSpravTimer = new QTimer(this);
    progSpravTimer->setSingleShot(true);
    connect(progSpravTimer, &QTimer::timeout, this, &AvtMain::slProgSprav);
    // Closes the picture after 15 seconds if neither a click nor ESC has done so.
    progSpravTimer->start(15000);
    progSpravLbl->raise();
    progSpravLbl->show();
}

void AvtMain::slProgSprav()
{
    // A click, the timer and ESC all end here, possibly from inside a signal of the object being
    // removed, hence deleteLater(). The pointers are cleared at once, so a second call finds
    // nothing to delete and the picture can be opened again. The text label is a child of the
    // picture and goes with it.
    if (progSpravLbl)
        progSpravLbl->deleteLater();
    progSpravLbl = nullptr;
    progSpravText = nullptr;
    if (progSpravTimer)
        progSpravTimer->deleteLater();
    progSpravTimer = nullptr;
    pwidScMc = avtWin;
    showKbd(false);
}
