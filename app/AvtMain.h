#ifndef AVTMAIN_H
#define AVTMAIN_H

#include "ui/FocusWatch.h"
#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/PopupWins.h"
#include "ui/Widget.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>

class Admin;
class AvtWin;
class FiscReg;
class HelpKlav;
class LetDigKbd;
class LineEdit;
class QLabel;
class QPushButton;
class QTimer;
class SysAdmin;
class Tellor;
class TermState;
struct TypeKey;

// The object behind the login window. The loader makes it once at the end
// of the start-up; the start of sales (avInit) creates the cash desk and the
// administrator mode. A user logs in by a typed code, a card or a scanned
// code; his role opens his mode, and the mode's end brings the window back.
// While the start-up found errors only the system administrator may log in.
class AvtMain : public QObject
{
    Q_OBJECT
public:
    // Builds the window from the description "Авторизация"; *ok is false
    // when the description, its keyboards or its key table are incomplete.
    explicit AvtMain(QWidget *parent = nullptr, bool *ok = nullptr);
    ~AvtMain() override;

    // ---- Window (AvtMain.cpp) ----
    AvtWin *window() const { return avtWin; }
    LineEdit *codeEdit() const { return parol; }
    QLabel *stateLabel() const { return avtStateLbl; }
    QLabel *verLabel() const { return ver; }
    // The key of the simulators' panel (none without one in the window's description).
    QPushButton *simulKey() const { return pbSimul; }
    QLabel *varInfLabel() const { return varInf; }
    bool isDopKlav() const;
    // The current message of the window (all lines of the error panel).
    QString errorText() const { return errText; }
    int errorCode() const { return errCode; }
    bool isErrorShown() const;
    QWidget *errorPanel() const { return errWin.win.widget; }
    void avProgSprav();
    bool isProgSpravOpen() const { return progSpravLbl != nullptr; }

    // ---- Modes (AvtMainModes.cpp) ----
    // Start of sales: creates the modes once, reads the registers' status,
    // checks the clock and shows the collected message.
    void avInit(bool frStarted, bool dfrStarted, const QString &msg);
    // Logs in by a code typed, scanned or read from a card; answers the
    // message the window shows afterwards (empty when none).
    QString avMain(const QString &code, int srcin = InPsKey::Keyboard);
    // Logs in by card (1) or scanner (2) data: a card of the card table logs
    // in with its decoded code, other data as it is. The data is a password
    // and never logged.
    QString scmkParol(const QByteArray &data, int srcin);
    // Rights check of the restart and exit words.
    [[nodiscard]] bool avProgExit(const QString &password, int srcin, const QString &oper);
    void setAvtState(int state);
    int getKasNom() const { return kasNom; }
    // Connects the cash desk's signals; the desk counts as initialised.
    void setTellor(Tellor *desk);
    Tellor *tellor() const { return pTellor; }
    // Connects the system administrator's menu; an initialised one (ok)
    // opens for his logins.
    void setSysAdmin(SysAdmin *menu, bool ok);

    // ---- Start (AvtMainStart.cpp) ----
    // The first start of sales shows the window at once and builds the modes
    // (desk, administrator, system administrator) and the checks after them
    // right after the window is first painted, from the event loop. Until
    // then input to the window waits for that build: a key or a login
    // received meanwhile runs it first, and one received while it runs is
    // taken after it, in order.
    // Finishes a pending start now (nothing when none is pending or it is
    // already being built).
    void completeStart();
    bool isStartPending() const { return startPending; }

    // ---- Services (AvtMainServices.cpp) ----
    void avError(int code, const QString &text, const QString &tag, const QString &hint = QString());
    void avErrorAddText(int code, const QString &text, const QString &hint = QString());
    void avSetError(int code, const QString &text);
    [[nodiscard]] bool testFr();
    [[nodiscard]] bool testDopFr();
    // Sets the terminal clock to the register's when they differ by more
    // than 60 seconds; always true.
    [[nodiscard]] bool testSynhFrToTerm(const QDateTime &frTime, bool main);
    // The terminal's clock the register's time is compared with (a test may
    // put its own here).
    static QDateTime (*termClock)();
    void avInitKtn();
    void avTehpod();
    void setVerNet();
    void setVarInf();
    void setFtpInf(const QString &text);
    void setBegChekDate(const QDate &d) { begChekDate = d; }
    void setBegChekTime(const QTime &t) { begChekTime = t; }
    QDate getBegChekDate() const { return begChekDate; }
    QTime getBegChekTime() const { return begChekTime; }
    // A value of the debug parameters file: "0x" + hexadecimal or a
    // decimal number; -1 for anything else or a missing key.
    [[nodiscard]] static int strToInt(const QString &text);
    // Applies "dat/dbgparm.txt" of the work folder once and renames it
    // "dbgparm.txo"; nothing happens while "dbgparm.txo" exists. Answers the
    // values read (Fr0, Fr1, DomNom1, DusKorvex, DusZelmar, Marki, ObmenFtp),
    // empty when nothing was applied.
    static QList<int> setDbgParmFromFile();
    // Unmounts the mount point that a pulled-out medium left behind.
    void deviceDel(const QString &name);

    // ---- State (read by the tests and the other parts) ----
    int avtState = 0;
    int curRegim = 0;
    bool frOk = false;
    bool dfrOk = false;
    int kasNom = 0;
    int pererKasNom = 0;
    bool kasInitErr = true;
    bool admInitErr = true;
    bool admBusy = false;
    bool flReExec = false;
    QString reExecProg;
    // One of the ten waits before a restart runs (500 ms).
    int rebootWaitMs = 500;
    QStringList varInfList;
    QStringList procList;
    Admin *pAdmin = nullptr;
    SysAdmin *pSysAdmin = nullptr;
    bool sysAdmInitErr = true;
    QString niPassword;
    // The tax inspector's reports on the main (mainFR) or the additional
    // register; a register without a fiscal storage asks his password first.
    void avAdmNi(bool mainFR);
    // False, with the message shown, while a register is locked after a
    // wrong tax-inspector password.
    [[nodiscard]] bool testPAROLNI();
    // Puts the registers back in their working mode after an administrator's run.
    void restartAvtoriz();

public slots:
    void ksk(const QString &cmd);
    void kxy(TypeKXY kxy);
    void slInPsKey(InPsKey key);
    void tkHandle(TypeKey *key);
    void slFocusChanged(QWidget *old, QWidget *now);
    void avCancel();
    void errClick();
    void slProgSprav();
    void avUpdateDateTime();
    void avTestDirChange();
    void slTehpod(const QString &text);
    void procAdd(const QString &name);
    void procDel(const QString &name);
    void deviceAdd(const QString &name);
    void deviceRemove(const QString &name);
    void slKasError();
    void slKasItogo();
    void slKasTovEnd();

    // ---- Mode ends (AvtMainEnds.cpp) ----
    void avKasZakr(int errcode, QString msg, bool zRptEnd);
    void avKasPerer(int errcode, QString msg, int nom);
    void avKasInitError(QString msg);
    void slKasReboot(bool reExec, QString prog);
    void avAdmZakr(int errcode, QString errtext, int regim, bool mainFR, bool zRptEnd);
    void avAdmInitError(QString msg);
    void slAdmReboot(bool reExec, QString prog);
    // Opens the desk for the cashier; a failed opening is told through
    // the desk's snKasInitError.
    void avAdmPrd(int admn);
    void slReExec(bool reExec, QString prog);
    void slExec(bool reExec, QString prog);
    void avReboot();
    void slSysAdmZakr(int rc);
    // The restart and power-off questions after the system administrator:
    // 0 when one of them took over, 1 otherwise.
    [[nodiscard]] int sysAdmZagrRld(int tip);
    void avSysAdmReload();
    void slSysAdmTehObslug(QString mode);

signals:
    // A mode word for the loader.
    void snTerm(QString mode);
    // Stop and run an outside program.
    void snRunExt(QString program);
    // Run a service command without stopping.
    void snRun(QString command);
    // Relays of the desk's events for the key-script player.
    void snKasError();
    void snKasItogo();
    void snKasTovEnd();

protected:
    [[nodiscard]] bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showLogin();
    void armStart();
    void buildModes();
    // True when the input was held for the pending start (the caller
    // returns; again runs after the build); false when it goes on now.
    [[nodiscard]] bool holdForStart(std::function<void()> again);
    [[nodiscard]] bool buildWindow(QWidget *parent);
    [[nodiscard]] bool buildKbd(const QString &dsr, const QString &obj, int num, Widget *w, LetDigKbd **kbd);
    void showKbd(bool dop);
    void toLogin(bool desk, bool display);
    void zSmenTests(QString *text, int *code, const QString &who);
    // Runs the tax inspector's reports on niFr with the password.
    void runNi(const QString &password, const QString &tag);
    [[nodiscard]] bool registersForLogin(const QString &role, QString *regErr);
    [[nodiscard]] bool testRegStatus();
    void openSysAdmin();
    void openAdmin(const QString &regErr);
    void openKas();
    // A back-office run request names a bare program of the launch folder.
    bool bareProgram(const QString &prog, const QString &link) const;

    AvtWin *avtWin = nullptr;
    QWidget *mainWin = nullptr;
    Widget content;
    Widget digitW, vvodW, vihodW, logoW;
    LetDigKbd *digitKbd = nullptr;
    LetDigKbd *vvodKbd = nullptr;
    LetDigKbd *vihodKbd = nullptr;
    QList<PbKeyDescr> digitKeys, vvodKeys, vihodKeys, logoKeys;
    LineEdit *parol = nullptr;
    QLabel *avtStateLbl = nullptr;
    QLabel *ver = nullptr;
    QPushButton *pbSimul = nullptr;
    QLabel *varInf = nullptr;
    QLabel *ftpInf = nullptr;
    ErrWin errWin;
    ProgBarWin progWin;
    QList<KeyToPkDescr> keyTab;
    QStringList helpTexts;
    HelpKlav *helpKlav = nullptr;
    TermState *termState = nullptr;
    QTimer *pavtimer = nullptr;
    QLabel *progSpravLbl = nullptr;
    QLabel *progSpravText = nullptr;
    QTimer *progSpravTimer = nullptr;
    bool updGuard = false;
    bool tehpodBusy = false;
    bool tehpodOn = false;
    int errCode = 0;
    // The ticks left before the next poll of the back office's folder.
    int zlmPollLeft = 0;
    QString errText;
    QDate begChekDate;
    QTime begChekTime;
    FiscReg *niFr = nullptr;
    Tellor *pTellor = nullptr;
    bool startPending = false;
    bool startBuilding = false;
    bool startDeferred = false;
    bool shownLogged = false;
    QList<std::function<void()>> heldInput;
    FocusWatch focusWatch;  // last, so that it goes first
};

#endif
