#ifndef SYSLOAD_H
#define SYSLOAD_H

#ifdef Z7_MODEL_FLOOR
#error "model code does not include app/: use common/Globals.h and common/SysLog.h (tables/TabLog.h)"
#endif

#include "common/Globals.h"
#include "tables/TabLog.h"
#include "ui/Keys.h"
#include "devices/DeviceParams.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;
class QDialog;
class QLabel;
class QFile;
class SysLoadWin;
class AvtMain;
class ErrLoadWin;
class TermState;
class FiscReg;
class BinTabDsr;
class Wgt;
class DqrPok;
class QTimer;
class ThreadTestKey;


// The start-up object. Its log helpers and the start-up values the model
// reads come from its ground-floor bases (SysLog, TabLog); the program's
// start-up code grows here.
class SysLoad : public QObject, public TabLog
{
    Q_OBJECT
public:
    explicit SysLoad(QObject *parent = nullptr);

    // Sets the program's constant globals (search and compare modes, the
    // digit string, the key and alignment tables).
    static void setRaznConst() { ::setRaznConst(); }

    // Codecs by name from Qt; UTF-8 becomes the locale codec.
    static void initCodecs() { ::initCodecs(); }

    // True when the keyboard kind is an external keyboard (PC or POS): the
    // windows then show no on-screen keyboard.
    [[nodiscard]] static bool isVneshKlav()
    {
        const SysLog *s = SysLog::startUp();
        return s && (s->kbdType == 2 || s->kbdType == 3);
    }

public slots:
    // A message from a second start of the program.
    void messageReceived(const QString &message);

    // ---- Start-up: loader object, log files, receipt types ----
public:
    // Derives the version texts kas_versionplus ... curver from a version
    // and a build suffix (the constructor passes the build constants).
    static void setVersionTexts(const QString &version, const QString &suffix);

    // The start-up sequence. Until the whole sequence is built it prepares
    // the log (the load-error file, the log file on the exchange folder, by
    // default "obmen" of the program folder) and logs that the system is up.
    void init();
    // The keyboard kind, klav_type and dk_type (see init).
    QString setKlavKind();
    // Reads the test-mode switch from "config.xml".
    void setTestMode();
    // A loader's answer; true when the reload prompt ends the start-up.
    [[nodiscard]] bool guarded(int rc);
    // The start-up, window-active and errors-found flags, and the message
    // the sales-mode start shows when errors were found.
    bool flStartUp = false;
    bool flWinActive = false;
    bool flErrFound = false;
    QString errFoundMsg;
    // The login window, made at the end of the start-up.
    AvtMain *avtMain = nullptr;

    // Default "config.xml" and "stateline.xml" of the program folder.
    static void setDfltConfig();
    void setNewVerConfig();
    static void setDfltStateWin();

    // The load window, the load-error window and the fatal stop.
    void setSysLoadWin();
    void setErrLoadWin();
    void setFatalError();
    void toppsrazdel(QString text);
    void toppsstroka(QString text = QString());
    void logPoint();

    // A key line, written only while key logging is on.
    static void logKlav(QString text);

    // The receipt-type lists peichektype and peishortchektype.
    void creChekTypeList();

    QString progressStars;

    SysLoadWin *loadWin = nullptr;
    QLabel *lblMain = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblSection = nullptr;
    QLabel *lblProgress = nullptr;
    // The load-error window: its pbCancel rejects, its pbOK accepts, its
    // teErrors lists the errors.
    ErrLoadWin *errLoadWin = nullptr;

    // ---- Start-up: work folders, parameter tables, screen and mode settings,
    // ---- reload prompt and status line ----
public:
    // A path of the working folder: exactly one separator between the parts.
    static QString workPath(const QString &name);
    // Root files of the program folder and the data tree of the working folder.
    [[nodiscard]] bool testRootFiles();
    [[nodiscard]] bool createRootFiles();
    [[nodiscard]] bool createDataDirs();
    [[nodiscard]] bool createDataDirs(const QStringList &names);
    [[nodiscard]] bool createMisDataDirs();
    [[nodiscard]] bool createRabDirs();
    QString getPapka(const QString &name);
    [[nodiscard]] bool testSvobPam();
    [[nodiscard]] bool tstcreRootAll();
    // Reads config.xml and stateline.xml; what is missing or wrong is logged
    // and the start-up folder's layout is used.
    void setStateRabConfig();
    [[nodiscard]] bool setObmenConfig();
    // The work folder and everything in it become the program's alone
    // (folders 0700, files 0600; links are not followed); an exchange folder
    // inside it stays reachable for the FTP account.
    [[nodiscard]] bool makeWorkPrivate();
    [[nodiscard]] bool testDataDirs();
    void getLoadList();

    // Loading of description files into tabDsr; 0 or -1.
    [[nodiscard]] int setParm(QString folder, QString caption, QString skipPrefix);
    [[nodiscard]] int setDopParm(QString folder, QString caption, QString kind, QString skipPrefix);
    // Starts reading ahead the screen, system and user descriptions that
    // the loops after the settings objects will read.
    void preloadScreens();
    [[nodiscard]] int setSfpDopParm(QString folder, QString caption, QString kind, QString variant, QString skipPrefix);
    [[nodiscard]] int setBarDopParm(QString folder, QString caption, QString kind, QString skipPrefix);
    [[nodiscard]] int setSlfDopParm(QString folder, QString caption, QString kind, QString skipPrefix);
    [[nodiscard]] int setFilParm(QString folder, QString caption, QStringList &names, QString skipPrefix, bool report);
    void setDfltParm();
    [[nodiscard]] int setVarkokas();

    // Settings of "config.xml": screen, log levels, operating mode.
    [[nodiscard]] bool setScreenParam();
    void setProtocolParam();
    void setRegimRabParam();
    int coreGetRegRab() const { return regRab; }

    // The reload prompt of the start-up and the error-file lines in it.
    [[nodiscard]] int setReloadPb(bool offerDefaults);
    void errLoadToWin();
    // The status line of the load window.
    void setTermStateWin();

    // Root files must be created again; forced by flRootForce.
    bool flRootRenew = false;
    bool flRootForce = false;
    bool flDataMissing = false;
    QStringList missingDataDirs;
    QStringList loadList;
    // Keys of the description files already loaded.
    QStringList skpList;
    int protLoadLevel = 0;
    int protKasLevel = 0;
    bool flAllScrDk = false;
    QString regRabName;
    QString regRabIfc;
    QString regRabIpAdr;
    QString regRabIpPort;
    int regRabPort = 0;
    int regRab = 0;
    // The stop word being carried out.
    QString termMode;
    QWidget *stateWin = nullptr;
    TermState *loadTermState = nullptr;
    QTimer *stateTimer = nullptr;

    // ---- Start-up: pseudo-keys and operation lists ----
public:
    // The physical-key table kbkeylist from the relation "pkkbd".
    [[nodiscard]] bool crePkCodeList();
    // Creates and loads the directories and models, the key table and the
    // operation lists, the shift journal and the components; true when all
    // counted steps succeeded.
    [[nodiscard]] bool loadAndTestKomp();
    // Result of the terminal settings tables; message of the shift journal.
    bool flTermProcOk = true;
    QString jrnSmenMsg;
    // Expands the desk's operation tables into their global lists with the
    // macro table "kasmacro"; false when a counted table failed.
    [[nodiscard]] bool creOperLists();

    // ---- Start-up: additional components ----
public:
    [[nodiscard]] bool testDopKompDus();
    [[nodiscard]] bool testDopKompSkd();
    [[nodiscard]] bool testDopKompSbp();
    [[nodiscard]] bool testDopKompDom();
    [[nodiscard]] int dkDopUchSys();
    [[nodiscard]] bool dkEgais();
    [[nodiscard]] bool dkKtn();
    [[nodiscard]] bool dkAgt();
    [[nodiscard]] bool dkVneshChek();
    [[nodiscard]] bool dkSbp();
    [[nodiscard]] bool dkDom();
    // The discount system of "Настройки скидок"; never leaves skidka empty.
    [[nodiscard]] bool dkSkidka();

    BinTabDsr *dsrDus = nullptr;
    QString fnDus;
    BinTabDsr *dsrSkd = nullptr;
    QString fnSkd;
    BinTabDsr *dsrSbp = nullptr;
    QString fnSbp;
    BinTabDsr *dsrDom = nullptr;
    QString fnDom;
    bool egaisKas = false;
    bool egaisOk = false;
    bool ktnOk = false;
    bool agtOk = false;
    QTimer *vchTimer = nullptr;

    // ---- Start-up: peripheral factories ----
public:
    // True when either text is empty or both are equal.
    [[nodiscard]] static bool testPort(const QString &port, const QString &portName);
    // The port rule of the device factories: a port name with "?" takes the
    // port, otherwise the port takes the port name. Answers the message
    // "%1 %2. Нет порта %3.", empty when nothing was wrong.
    static QString portRule(const QString &role, const QString &model, QString *port, QString *portName);
    // The file of a table of "Доп. оборудование/".
    static QString devFile(const QString &table);
    // The result line of a driver that is not part of this build yet.
    static QString notBuiltText();
    [[nodiscard]] bool doDqrPok();
    // Tells the serial port layer which ports the settings give to which
    // device, so that no port search takes another device's line. Run before
    // the device factories.
    void givePorts();
    [[nodiscard]] bool doWgt();
    [[nodiscard]] bool doScaner();
    [[nodiscard]] bool doMagCard();
    [[nodiscard]] bool doPinpad();
    [[nodiscard]] bool doDopPinpad();
    // A new, uninitialised driver of the named model; null for a model of a
    // later build step. *ok is false for a name not in the table (the null
    // driver is returned then).
    Wgt *getWgt(const TypeDopOborudParam &parm, bool *ok);
    DqrPok *getDqr(const TypeDopOborudDqrParam &parm, bool *ok);
    // Checks the tables of "Доп. оборудование/", sets their model and port
    // lists and makes missing files; true when all are usable.
    [[nodiscard]] bool testDopObor();
    [[nodiscard]] bool testDopOborFr();
    // Port names of "Доп.COM-порты".
    QStringList slDopCom;
    // Files of the main and the additional register's tables.
    QString fnFr;
    QString fnDopFr;
    bool f8toGS1 = false;
    int scCharCount = 32;
    // Register models offered in the register tables, in their stored order
    // (the caller owns the list); withDopCp adds "ЧП на базе Доп.ФР".
    QStringList *getFiskRegs(bool withDopCp);
    // A new, uninitialised driver for the model of a register table's file;
    // null for "Отсутствует", a name not in the table or a driver of a later
    // build step.
    FiscReg *doNextFiskReg(const QString &fileName);
    // The link test of a register's parameter set with a throw-away driver;
    // role prefixes the log lines, *text gets the result line.
    [[nodiscard]] bool initFiskReg(TypeDopOborudFrParam *parm, FiscReg *running, const QString &role, bool *ok, QString *text);
    // The main register's factory; fiscReg is never left empty.
    [[nodiscard]] bool doFiskReg();
    // Deletes the parameter files of drivers and components not in use.
    void delFilesAnother();
    // Deletes the files of the pattern in the parameter folder but those
    // beginning with common or with the key of the component in use.
    void cleanPrm(const QString &pattern, const QString &common, const QString &inUse);
    // The additional register's factory and its initialisation (also run
    // again later by the login window and the desk).
    [[nodiscard]] bool doDopFiskReg();
    [[nodiscard]] int dopFrInit();
    bool flDopFrInit = false;
    QString msgDopFr;
    // Factories of the additional printers and the customer display.
    [[nodiscard]] bool doDopPrn();
    [[nodiscard]] bool doDpPok();
    int dopPrnCount = 0;
    int dopPrnLastOk = -1;
    QString msgDopPrn;
    // Records of the additional printers' slots.
    QList<TypeDopOborudDopPrnParam> dopPrnParm;
    // Files of the additional printers' and the display's tables.
    QString fnDopPrn;
    QString fnDp;
    // Refreshes the port lists of the device tables after a hot-plug.
    void setDopOborComPort();
    // The main register's status text and ready flag.
    QString msgFr;
    bool flFrOk = false;
    // Results of the quick-goods and self-service panels' loading.
    bool sfpBarRez = false, sfpSlfRez = false;
    // File keys of the additional printers' drivers.
    QStringList dopPrnFileKeys{QStringLiteral("dopprnfrsimul2")};
    // A note about the bank terminal for the sales-mode start.
    QString msgPinpad;

    // ---- Shutdown ----
public:
    // The stop words slTerm accepts and their log captions, same order.
    QStringList termModes;
    QStringList termNames;
    QString termName;
    // Drivers of the additional printers (null for a slot not in use).
    FiscReg *dopPrnFr[3] = {nullptr, nullptr, nullptr};
    void setTermModes();
    // Whether the program that the mode word's closing starts is in the
    // launch folder (true when it starts none); when it is not, the operator
    // is told and the program goes on working.
    [[nodiscard]] bool launchable(const QString &mode, const QString &arg);

public slots:
    void obrDirCmd(QString request, QChar separator, QString answer);
    [[nodiscard]] int slDflt();
    void slTerm(QString mode);
    void slTermCont(QString name, QString text = QString());
    void slKill();
    void slRunExt(QString program);
    void slRun(QString command);
    void slTest();
    void slUpdateDateTime1();
    void slTtyUsb(QString name);
    void slTtyAcm(QString name);
    // One poll of the external receipts' folder.
    void slTestDirChangeForVch();

    // ---- Scanner and card data, hot-plug events ----
public:
    // True for a removable medium: "sd" + one character + a digit 1-9, or
    // "mmcblk0p"/"mmcblk1p" + a digit 1-9.
    [[nodiscard]] static bool isUsbFlash(const QString &name);
    // The pieces of scanner bytes cut at the suffix byte (0: none): each
    // piece with whether it ends a barcode (a trailing piece without the
    // suffix does not).
    static QList<QPair<QByteArray, bool>> scSplit(const QByteArray &bytes, int suffix);
    // The card bytes to hand on: with a suffix the bytes before its first
    // occurrence, nothing when it does not occur; without one all bytes.
    static QByteArray mcCut(const QByteArray &bytes, int suffix);
    // What the log may show of card data: its length and asterisks.
    static QString maskedCard(const QByteArray &bytes);
    // Sends the bytes to the input window as key presses, then the end key
    // (0 for none); empty data sends nothing.
    static void putScMcData(const QByteArray &data, int endKey);

public slots:
    void deviceAdd(QString name);
    void deviceChange(QString name);
    void deviceRemove(QString name);

signals:
    void sgUsbSdAdd(QString name);
    void sgUsbSdChg(QString name);
    void sgUsbSdRem(QString name);
    void sgTtyUsbAdd(QString name);
    void sgTtyUsbChg(QString name);
    void sgTtyUsbRem(QString name);
    void sgTtyAcmAdd(QString name);
    void sgTtyAcmChg(QString name);
    void sgTtyAcmRem(QString name);
    void sgOtherUsbChg(QString name);

signals:
    // The program is to end.
    void snVihod();
    // Hot-plugged devices that are neither storage, serial adapters nor a mouse.
    void sgOtherUsbAdd(QString name);
    void sgOtherUsbRem(QString name);

    // ---- Scanner and card threads, media already present ----
public:
    // Starts the serial scanner (its data to scDataReady) and the
    // scanner-scale threads when they exist.
    void startScanRS232();
    // Starts the card-reader thread (its data to mcDataReady) when it exists.
    void startMc();
    void setMcDest(int dest) { mcDest = dest; }
    int getMcDest() const { return mcDest; }
    // Destination of card data: 0 the input window, otherwise another receiver.
    int mcDest = 0;
    // The folder whose device entries devSdAdd announces ("/dev").
    QString devFolder = QStringLiteral("/dev");

public slots:
    void scDataReady();
    void mcDataReady();
    void devSdAdd();
    void usbUMount();
    void slProcAdd(QString name);
    void slProcDel(QString name);

signals:
    void sgProcAdd(QString name);
    void sgProcDel(QString name);

    // ---- Periodic reports ----
public:
    // This build runs no periodic reports: starting does nothing, and
    // stopping them before a window or document work always agrees.
    static void startThreadPerRpt(const QString &name) { Q_UNUSED(name) }
    static void startPerRpt() {}
    [[nodiscard]] static bool stopPerRpt(QWidget *parent) { Q_UNUSED(parent) return true; }
    [[nodiscard]] static bool stopPerRptTmr() { return true; }

    // ---- Sales-mode start and key scripts ----
public:
    // The key-script thread, or none.
    ThreadTestKey *ptkey = nullptr;
    // The message the start of sales handed to the login window.
    QString prodMsg;
    // Creates and starts the key-script thread; only in test mode, and not
    // while a script thread runs. Answers whether a thread was started.
    [[nodiscard]] bool startTestKey();

public slots:
    // Leaves the load window, starts the input threads and hands the
    // collected start-up messages to the login window.
    void slProd();
    // The restart variant of slProd: also the key-script thread.
    void slProdPerezapusk();
    void testKey(KbKey key);
    void testCmd(QString cmd);

public:
    // The message of the start of sales (slProd with full set true, the
    // restart variant otherwise).
    QString prodMessage(bool full);

public slots:
    void slDataRcv(const QByteArray &data);
    void slDataSnd(const QByteArray &data);

private:
    // A progress step of the load window while it is shown (installed as
    // the log's line hook).
    static void loadWinStep();
};

extern SysLoad *sysload;
// "std", or "alt" for the alternative keyboard.
extern QString klav_type;
// Raised while the start-up runs; a start with errors leaves it raised.
extern bool ldErrFlag;
// The window that receives scanner and card data as key presses; cleared
// by itself when that window is deleted.
extern QPointer<QWidget> pwidScMc;
// The name of the operating mode now running ("Кассир", "Админ" ...), empty
// between modes; windows of their own ignore keys while a mode runs.
extern QString prgRegim;

#endif
