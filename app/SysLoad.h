#ifndef SYSLOAD_H
#define SYSLOAD_H

#ifdef Z7_MODEL_FLOOR
#error "model code does not include app/: use common/Globals.h and common/SysLog.h (tables/TabLog.h)"
#endif

#include "common/Globals.h"
#include "tables/TabLog.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class QDialog;
class QLabel;
class QFile;
class SysLoadWin;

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
    // The load-error window: a dialog with the buttons "pbLeft" (rejects)
    // and "pbRight" (accepts) and the text area "teMsg".
    QDialog *errLoadWin = nullptr;

signals:
    // The program is to end.
    void snVihod();

public slots:
    void slDataRcv(const QByteArray &data);
    void slDataSnd(const QByteArray &data);

private:
    // A progress step of the load window while it is shown (installed as
    // the log's line hook).
    static void loadWinStep();
};

extern SysLoad *sysload;
// The window that receives scanner and card data as key presses; cleared
// by itself when that window is deleted.
extern QPointer<QWidget> pwidScMc;
// The name of the operating mode now running ("Кассир", "Админ" ...), empty
// between modes; windows of their own ignore keys while a mode runs.
extern QString prgRegim;

#endif
