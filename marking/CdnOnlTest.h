#ifndef Z7_MARKING_CDNONLTEST_H
#define Z7_MARKING_CDNONLTEST_H

// The extended mark check of one check channel (0: the main fiscal
// register's, 1: the additional one's). One object per channel asks the
// marking authority's CDN hosts (the host list with the hosts' measured
// speeds, the online check with retries over the hosts), the shop's offline
// local module, and carries the keg connection settings; in emulation mode
// the replies of the checks come from text files of the data folder.
//
// Every request is one synchronous HTTP exchange: sent through the side's
// `Http` helper, then waited for in 100 ms steps while events run.
//
// Members by file: CdnOnlTest.cpp (construction, start-up, messages, result
// texts, the exchange family), CdnOnlTestHosts.cpp (the host list and the
// host choice), CdnOnlTestCheck.cpp (the online check), CdnOnlTestOfl.cpp
// (the offline module), CdnOnlTestKeg.cpp (the keg connection document),
// CdnOnlTestEml.cpp (emulation from files).

#include "common/TypeErrText.h"

#include <QDateTime>
#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class Http;

class CdnOnlTest : public QObject
{
    Q_OBJECT
public:
    explicit CdnOnlTest(int channel, QObject *parent = nullptr);

    // Fixed result codes: mark blocked (offline, online), offline server's
    // error, and the boundary between verdicts on a mark and failures.
    enum { OflBlocked = 12, OflError = 13, OnlBlocked = 14, ErrBound = 20 };

    // ---- Start-up, messages, result texts ----
    // Starts the online, offline and keg sides and the emulation files; the
    // records get the online and the offline start-up result.
    void init(TypeErrText_ *onl, TypeErrText_ *ofl);
    void setDbgProt(bool on);
    // A verdict on the mark (1 ... 19) rather than a failure of a service.
    [[nodiscard]] static bool ifCdnCheckErr(int code) { return code != 0 && code < ErrBound; }
    QString cdnCheckErrToStr(int code) const;
    void lastMsg(int code, const QString &text);
    QString getLastMsg() const { return msgAll; }
    QString getLastText() const { return msgLast; }
    int getLastCode() const { return codeLast; }
    int channel() const { return chan; }
    QString title() const { return sTitle; }

    // The clock of the host table and of the expiry default; the system
    // clock unless a test sets another.
    std::function<QDateTime()> clock;

    // ---- The exchange family: 0 arrived, 1 nothing arrived, 207 no URL ----
    [[nodiscard]] int cdnPost(const QString &url, const QString &body, int method, int tmtMs);
    [[nodiscard]] int kegPost(const QString &url, const QString &body, int method, int tmtMs);
    // The offline module's request, judged: 0 a good answer, 1 a failure.
    [[nodiscard]] int oflPost(const QString &path, int method, const QString &body);
    // Judging of an online (keg) exchange: 0 good, 1 failed (message kept).
    [[nodiscard]] int cdnTestRpl(int rc);
    [[nodiscard]] int kegTestRpl(int rc);
    // The judging of an exchange both the check objects and the outside
    // mark-check service use: rc 1 nothing arrived; code the answer's code
    // (an HTTP status when isHttp); text its body. 0 a good answer, else 1
    // with the message given to msg (level, text): headTmt leads the
    // no-answer message, head the others, tag the status message. A
    // status of an HTTP answer counts like "HTTP ERROR" in the body when
    // statusLine is set; *status gets the status found there.
    struct Heads {
        QString tmt, head, tag;
    };
    [[nodiscard]] static int judgeAnswer(int rc, int code, bool isHttp, const QString &text, const Heads &heads, bool statusLine,
                           const std::function<void(int, const QString &)> &msg, int *status);

    // ---- Host list and choice ----
    [[nodiscard]] int initCdn();
    [[nodiscard]] int getCdnSqr();
    [[nodiscard]] int setCdnHealth();
    [[nodiscard]] int testGetNovCdnHealthList();
    [[nodiscard]] int getNovCdnHealthList();
    [[nodiscard]] int getCdnHealth();
    // The hosts of the list received last (hosts) stored and measured:
    // 0 or 304.
    [[nodiscard]] int storeCdnHealth();
    [[nodiscard]] int getCdnHealthMinFromFile();
    void blkCdnHealthMin();
    // A host named by a list reply gets the API key: https, or the scheme of
    // the configured base URL.
    [[nodiscard]] static bool hostAccepted(const QString &host, const QString &base);
    bool getFlOnlTest() const { return flOnlTest; }
    bool getFlOnlTestPrm() const { return flOnlTestPrm; }
    QStringList hostList() const { return hosts; }
    int chosenHost() const { return hostRow; }
    QString checkUrl() const { return chkUrl; }
    QString onlFn, hostsFn;   // the online settings and hosts table files

    // ---- Online check ----
    [[nodiscard]] int checkCdnMarka(const QString &marka, const QString &fnNumber);
    QString getTag1265() const;
    QDateTime getExpireDate(bool *valid) const;
    QByteArray tlv1260(const QString &tag1265) const;
    void getCdnRplRekv(const QString &reply);
    // A new mark starts without a date: the expiry of an earlier mark (or of
    // the sample reply) is never this one's.
    void clearExpire();
    QString storedMarka() const { return markaNoGs; }
    QString storedFn() const { return fnPadded; }

    // ---- Offline module ----
    [[nodiscard]] int initOffline();
    [[nodiscard]] int checkOflMarka(const QString &marka);
    [[nodiscard]] int postOflInit();
    [[nodiscard]] int getOflStatus();
    bool getOflIsMrkTest() const { return flOflMrkTest; }
    bool getOflPrmErr() const { return oflPrmErr; }
    QString oflServVersion() const { return oflRpVersion; }
    QString oflServStatus() const { return oflRpStatus; }
    QString oflFn;   // the offline settings table file

    // ---- Emulation from files ----
    void koEmlInit();
    [[nodiscard]] bool koEmlGetRpl(bool online);
    void koEmlSetRpl(bool online, int code, const QString &text, bool arrived);
    [[nodiscard]] int koEmlGetCdnRpl();
    [[nodiscard]] int koEmlGetOflRpl();
    void dbgTestIdTsEd();
    bool isCdnEml() const { return flCdnEml; }
    bool isOflEml() const { return flOflEml; }

    // ---- Keg connection (read by the marking module) ----
    // Reads the keg connection table: 0, or 301 when the table is missing or
    // the URL of the mode or the token is empty (the connection is off).
    [[nodiscard]] int initKeg();
    // Sends the product document (JSON text) of a keg connected to a tap:
    // 0 accepted (or mode "отладочный", which sends nothing), 1 failed with
    // the reason as the last message.
    [[nodiscard]] int podklKegMarka(const QString &document);
    [[nodiscard]] int checkKegProc(const QString &body);
    bool ifKegPodklOpt(const QString &option, const QString &value) const;
    bool isKegPodkl() const { return flKegPodkl; }
    QString kegPodklFn;                                   // keg connection table file
    QString kegDocStrReg = QStringLiteral("отсутствует");  // keg notification mode
    int kegDocIntReg = 0;
    QString kegUrl, kegToken;                             // document URL, bearer token
    QString kegTestUrl, kegProdUrl;
    int kegTmt = 5000;
    // One flag per notification mode.
    bool kegOts = true, kegDbg = false, kegTest = false, kegProd = false, kegDopChk = false;

    bool dbgProt = true;

public slots:
    void slOtvetOnlHttp(int code);
    void slOtvetOflHttp(int code);
    void slOtvetKegHttp(int code);

private:
    // The exchange state of one service.
    struct Side {
        Http *http = nullptr;
        QString prefix;      // "CDN. ", "Offline. ", "KEG. "
        int cnt = 0;
        QString cntStr = QStringLiteral("0");
        int code = 0;        // the answer's code (an HTTP status when it has one)
        bool isHttp = false; // code is the HTTP status of the answer
        bool arrived = false;
        QString text;
        QFile eml;           // its emulation file
    };
    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
    [[nodiscard]] int post(Side &s, const QString &url, const QString &body, int method, int tmtMs,
             const QByteArray &authName, const QByteArray &authValue, bool clientId);
    [[nodiscard]] int testRpl(Side &s, int rc);
    void onAnswer(Side &s, int code);
    void bindFile(const QString &table, QString *fn, bool *ok, bool secret);
    void warnPlain(const QString &url, const QString &what) const;
    QString baseUrl() const { return testMode ? testUrl : prodUrl; }
    [[nodiscard]] int checkCdnMarkaLoop(const QString &body);
    [[nodiscard]] int checkCdnMarkaProc(const QString &body);
    [[nodiscard]] bool getOflRplRekv(const QString &reply);
    void setOflInfo(const QString &marka);
    void blockRow(int row);

    bool flKegPodkl = false;
    int chan = 0;
    QString sTitle, sTitleLow, tabOnl, tabHosts, tabOfl, sOflTitle, tabKeg;
    Side onl, ofl, keg;
    QString msgAll, msgLast;
    int codeLast = 0;
    QString det13, det211, det213, det303, det309, oflStatusText;

    // online settings and state
    bool flOnlTest = false, flOnlTestPrm = false, testMode = false, flCdnEml = false;
    QString testUrl, prodUrl, token, listToken, listUrl, chkUrl;
    int listTmt = 5000, checkTmt = 1500, listPeriod = 10;
    QStringList hosts;
    int hostRow = -1, hostAvg = 0;

    // the last online check
    QString markaNoGs, fnPadded;
    QString rCode, rDescr, reqId, reqTs, rCis, rErrorCode, rExpire, rMrp, rSmp;
    int rCodeInt = 0, rErrInt = 0;
    bool rNoVerdict = false;   // the reply's first element has no numeric "errorCode"
    bool rCodeBad = false;     // the reply's "code" is there but no int (its text in rCode)
    bool rBlocked = true;
    QDateTime expire;
    QString oflVersion, oflInst;

    // offline settings and state
    bool flOflMrkTest = false, oflPrmErr = true, flOflEml = false;
    QString oflUrl, oflUser, oflPass, oflInitBody, oflBody, oflKodIdent;
    int oflTmt = 1500;
    QString oflRpVersion, oflRpStatus, oflDescr, oflCis;
    int oflCode = 0;
    bool oflBlocked = false;
};

#endif
