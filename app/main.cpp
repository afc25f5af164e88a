#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QLocale>
#include <QString>
#include <QTextCodec>
#include <QTranslator>

#include "app/BootLog.h"
#include "app/ProgramGlobals.h"
#include "fiscal/FiscReg.h"
#include "app/SingleInstance.h"
#include "app/SysLoad.h"
#include "common/MLogSystem.h"
#include "common/TextStream.h"
#include "settings/XmlParser.h"
#include "tables/TabDsr.h"
#include "fiscal/win/FrErrCaseWin.h"
#include "ui/OperatorMessageWin.h"
#include "ui/WindowsOnTop.h"
#include "ui/PopupWins.h"
#include "devices/FrSimPrn.h"
#include "devices/ScanRS232.h"
#include "devices/win/ChekTapeWin.h"
#include "devices/win/CustomTextBmp.h"
#include "devices/win/DqrSimulWin.h"
#include "devices/win/PpSimulWin.h"
#include "fiscal/FrHelpers.h"
#include "app/TermProc.h"
#include "journal/win/JrnCurChTab.h"
#include "admin/win/RptListDlg.h"
#include "admin/win/RptTableWin.h"
#include "egais/win/EgaisWinServicesWin.h"
#include "egais/writeoff/win/AvtRptExecWin.h"
#include "admin/win/RptViewerWin.h"
#include "discount/win/SkZelmarWin.h"
#include "discount/win/GetMeBackWin.h"
#include "discount/win/SkKorvexWin.h"
#include "exchange/win/SelTabWin.h"
#include "exchange/korvex/win/KorvexSelWin.h"
#include "exchange/korvex/win/KorvexZaprosWin.h"
#include "admin/win/RptNiListWin.h"
#include "marking/win/DopTestMarkiRpt.h"
#include "admin/win/RptExecWin.h"
#include "admin/KasAdmRpt.h"
#include "admin/win/DocFromFN.h"
#include "admin/win/NalRpt.h"
#include "admin/win/RegSotr.h"
#include "admin/win/VvodKas.h"
#include "admin/win/KorrEditWin.h"
#include "admin/win/DocListWin.h"
#include "admin/win/InventWin.h"
#include "admin/win/RowEditWin.h"
#include "admin/win/Viplata.h"
#include "admin/win/SysAdmin.h"

#include <openssl/evp.h>

#include <syslog.h>

static void toSystemLog(const QString &text)
{
    syslog(LOG_NOTICE, "%s", text.toLocal8Bit().constData());
}

// Switches the log's time column, first letting queued writes finish.
static void logWallClock()
{
    MLogSystem::instance().sync();
    MLogSystem::instance().setUseWallClock(true);
}

int main(int argc, char **argv)
{
    printApplicationVersionToConsole();
    bool rotateRequest = false;
    for (int i = 0; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("-v") || a == QLatin1String("-version") || a == QLatin1String("--v")
            || a == QLatin1String("--version"))
            return 0;
        if (a == QLatin1String("-rotatelog") || a == QLatin1String("--rotatelog"))
            rotateRequest = true;
    }
    *term_type = QStringLiteral("front");
    // The local time of every log line and file stamp: with TZ unset the C
    // library checks the zone file again at each conversion; naming the
    // system's zone file reads it once.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    // No window of the program draws through OpenGL: plain raster windows
    // spare loading the OpenGL libraries when the first window is created.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);

    QApplication app(argc, argv);
    *sappPath = QCoreApplication::applicationDirPath() + QDir::separator();
    SingleInstance instance(QCoreApplication::applicationFilePath());
    if (instance.isRunning()) {
        const QString title = mlogProductName();
        openlog("z7tellor", LOG_PID, LOG_USER);
        qDebug() << "Prevision instance found.";
        toSystemLog(QStringLiteral("%1 prevision instance found..").arg(title));
        if (rotateRequest) {
            if (instance.sendMessage(QStringLiteral("RotateLog"), 5000)) {
                qDebug() << "Send command for rotate log to prevision instance...";
                toSystemLog(QStringLiteral("%1 send command for rotate log to prevision instance...").arg(title));
            }
        } else if (instance.sendMessage(QStringLiteral("WakeUp"), 5000)) {
            qDebug() << "Activating prevision instance...";
            toSystemLog(QStringLiteral("%1 activating prevision instance...").arg(title));
        }
        toSystemLog(QStringLiteral("%1 end work.").arg(title));
        closelog();
        return -1;
    }

    QApplication::setOrganizationName(QStringLiteral("Ostrivan"));
    QApplication::setOrganizationDomain(QStringLiteral("Russia"));
    QApplication::setApplicationName(mlogProductName());
    QApplication::setApplicationVersion(PROJECT_COMPILE_VERSION);

    SysLoad::initCodecs();
    OperatorMessageWin::install();
    WindowsOnTop::install();
    // The window floor behind the model's questions: register faults, the
    // simulator's tape, the clock the software register sets.
    ChekTapeWin::install();
    CustomTextBmp::install();
    DqrSimulWin::install();
    PpSimulWin::install();
    FrSimPrn::setClockHook = [](const QDate &date, const QTime &time) {
        return termProc && termProc->setDateTime(date, time);
    };
    KasAdmRpt::setTermClock = [](const QDate &date, const QTime &time) {
        return termProc && termProc->setDateTime(date, time);
    };
    RowEditWin::install();
    DocListWin::install();
    InventWin::install();
    Viplata::install();
    NalRpt::install();
    DocFromFN::install();
    SysAdmin::install();
    RegSotr::install();
    VvodKas::install();
    KorrEditWin::install();
    JrnCurChTab::install();
    FrErrCaseWin::install();
    RptListDlg::install();
    RptViewerWin::install();
    RptTableWin::install();
    EgaisWinServicesWin::install();
    AvtRptExecWin::installServices();
    SkZelmarWin::install();
    SkKorvexWin::install();
    GetMeBackWin::install();
    SelTabWin::install();
    KorvexZaprosWin::install();
    KorvexSelWin::install();
    RptNiListWin::install();
    RptExecWin::installProgress();
    DopTestMarkiRpt::install();

    MLogSystem &log = MLogSystem::instance();
    // "Boot start.", the run-time counter in the time column, "Starting
    // programm..."
    MLogSystem::instance().sync();
    logAppStartWork();
    log.logWrite(QApplication::translate("main", "main: Work begin..."), MLogSystem::llCreate);
    BootLog::write(BootLog::systemInfo());

    qDebug() << "/main:";
    qDebug() << "Language resources:";
    for (const QString &folder : {QStringLiteral(":/"), QStringLiteral(":/lang"), QStringLiteral(":/trans")})
        qDebug() << "\t" << QDir(folder).entryList();

    // The translator installed last is searched first: a file of the current
    // folder overrides the built-in translation.
    const QString locale = QLocale::system().name();
    QTranslator langFile;
    QTranslator fraFile;
    QTranslator langRes;
    QTranslator fraRes;
    const bool okLangFile = langFile.load(QStringLiteral("lang_") + locale);
    const bool okFraFile = fraFile.load(QStringLiteral("fra_") + locale);
    const bool okLangRes = langRes.load(QStringLiteral(":/lang/lang_") + locale);
    const bool okFraRes = fraRes.load(QStringLiteral(":/trans/fra_") + locale);
    log.logWrite(QApplication::translate("main", "main: Load translators (lang file=%1, lang fra file=%2, lang "
                                                 "res=%3, lang fra res=%4):")
                     .arg(int(okLangFile))
                     .arg(int(okFraFile))
                     .arg(int(okLangRes))
                     .arg(int(okFraRes)),
                 MLogSystem::llNone);
    QApplication::installTranslator(&fraRes);
    QApplication::installTranslator(&fraFile);
    QApplication::installTranslator(&langRes);
    QApplication::installTranslator(&langFile);

    tipFr = 0;
    if (!EVP_get_cipherbyname("aes-256-cbc"))
        OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);

    tabDsr = new TabDsr();
    xmlParser = new XmlParser();
    sysload = new SysLoad();
    QObject::connect(sysload, &SysLoad::snVihod, &app, &QApplication::closeAllWindows);
    app.setQuitOnLastWindowClosed(true);
    enScDbg = true;

    sysload->init();
    QObject::connect(&instance, &SingleInstance::messageReceived, sysload, &SysLoad::messageReceived);

    qDebug() << "main: Boot complete.";
    log.logWrite(QApplication::translate("main", "main: Boot complete."), MLogSystem::llCreate);
    logWallClock();

    qDebug() << "main: dbgTs.";
    TextStream().testAllCodes();

    qDebug() << "main: app exec.";
    const int rc = app.exec();
    log.logWrite(QApplication::translate("main", "main: Work end..."), MLogSystem::llDestroy);
    log.logWrite(QApplication::translate("main", "main: Return code: %1").arg(rc), MLogSystem::llDestroy);
    return rc;
}
