#ifndef Z7_EXCHANGE_DUSKORVEXFTP_H
#define Z7_EXCHANGE_DUSKORVEXFTP_H

#include <QList>
#include <QString>
#include <QThread>

#include "directories/ParaZI.h"

class DusKorvexRep;

// The Korvex link's periodic exchange over FTP: on each tick of
// ThrDusKorvexFtp it counts down the periods of the GetMeBack send, the load
// of reference data, the journal unload, the X-report and the sales report,
// and runs those that are due over one load and one unload connection of
// the FTP transport pobmftp. Lives on the main thread; the QThread base is
// never started.
class DusKorvexFtp : public QThread
{
    Q_OBJECT
public:
    DusKorvexFtp();
    ~DusKorvexFtp() override;

    // Creates and starts the transport, the tick thread and the worker for
    // the link, when its options ask for the FTP process; returns whether it
    // did.
    [[nodiscard]] static bool creForLink();

    // The transport's settings from the tables "Обмен/Параметры FTP" and
    // "Обмен/Опции"; a missing table or field gives the defaults.
    struct FtpSettings {
        QString netType, user, password, connType, server;
        int connTimeout = 60;  // seconds
        int attempts = 1;
        int lossTimeout = 30;  // seconds
        bool abortMode = true;
        bool checkNet = false;
        QString checkStr;
    };
    static FtpSettings readFtpSettings();

    [[nodiscard]] bool initObmFtp(const QString &netType, const QString &user, const QString &password,
                    const QString &connType, const QString &server, int connTimeout, int attempts,
                    int lossTimeout, bool abortMode, bool checkNet, const QString &checkStr);
    void setLoadParm(const QString &dir, const QString &fn, const QString &flag, const QString &err,
                     int action, bool alwaysErrFile);
    void setUnloadParm(const QString &dir, const QString &fn, int ifExists);
    void setTmpParm(const QString &locFtp, const QString &tmpTxt, const QString &obmDir, const QString &tmpDir);
    void init();
    // Replaces the unload-line builder (takes it over).
    void setRep(DusKorvexRep *rep);

    // Periods and countdowns in ticks, by operation.
    enum Op { Dez, Lds, Jrn, Xrpt, Srpt };
    int period(Op op) const;
    int countdown(Op op) const;
    int tickSeconds() const { return tickSec; }
    bool putToJrnFlag() const { return flPutToJrn; }
    bool endSmenFlag() const { return flEndSmen; }
    int chekCount() const { return cntChekSrpt; }
    bool tovPending() const { return flTovSrpt; }
    bool srptDueFlag() const { return srptDue; }
    [[nodiscard]] static int periodFrom(int intervalSec, int tickSec);

    virtual void loadSpravOne(const QString &folder);
    virtual void loadSpravStar(const QString &folder);
    virtual void loadDomMrkSprav(const QString &folder);
    virtual void unloadJrns(const QString &folder);
    // Marks the shift's journal unloaded (its ".jro" file); false when the
    // mark could not be made.
    [[nodiscard]] bool setJrnUnld(const ParaZI &jrn);
    [[nodiscard]] int unldTestFile(const QString &folder, const QString &name, int mode);
    virtual void unloadXrpt(const QString &folder);
    virtual void removeXrpt(const QString &folder);
    virtual void unloadDom(const QString &folder);
    virtual void unloadAnketa(const QString &folder);
    void unloadBonus(const QString &folder);
    virtual void unloadSrpt(const QString &folder);
    void timeOutSrpt();
    void endChekSrpt();
    void begTovSrpt();

public slots:
    void slTestChangeDirNew();
    void slPutToJrn();
    void slEndSmen();
    void slBegTovSrpt();
    void slEndChekSrpt();

private:
    [[nodiscard]] bool prepUnload();
    void countDown(int per, int *cnt);

    bool flPutToJrn = false;
    bool flEndSmen = false;
    int tickSec = 60;
    int perDez = 0, perLds = 0, perJrn = 0, perXrpt = 0, perSrpt = 0;
    int cntDez = 0, cntLds = 0, cntJrn = 0, cntXrpt = 0, cntSrpt = -1;
    bool flDbgFtp = false;
    DusKorvexRep *dkvRep;
    QString fnLocFtp;
    QString dirTmp;
    QString dirLoad, fnLoad, fnLoadFlag, fnLoadErr;
    int loadAction = 0;
    QString dirUnld, fnUnld;
    int unldIfExists = 0;
    int nChekSrpt = 0;
    int cntChekSrpt = 1;
    bool flTovSrpt = false;
    // a sales report asked for by the receipt count, sent by the next tick
    bool srptDue = false;
};

extern DusKorvexFtp *pdkvftp;

#endif
