#ifndef Z7_DISCOUNT_GETMEBACK_H
#define Z7_DISCOUNT_GETMEBACK_H

// The client of the GetMeBack bonus service: clients looked up by card or
// telephone, gift codes, one transaction for every sale ("bonus") and
// return ("client-migration") made with its card, the queue of the
// transactions not sent yet and the folder of those the service refused,
// and the administrator's reports over them.
//
// Every exchange is one JSON body posted through its channel's `Http`: the
// card channel serves the desk (client search, gift codes, the clients
// list), the queue channel the transactions and the searches they need.
// The caller waits while the event loop runs.
//
// A transaction is written to the queue before it is sent and its file is
// removed only after the service said "ok"; a refusal files it in the error
// folder with the answer as its reason.
//
// Files: GetMeBack.cpp (set-up, requests, client search, gift codes, codes
// and texts), GetMeBackBon.cpp (the receipt transactions), GetMeBackQue.cpp
// (the queue and the error folder), GetMeBackRpt.cpp (the clients list and
// the transaction reports).

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class BinTabDsr;
class Http;
class JrnCurCh;
class OperationProgress;
class QWidget;

// One client as the service describes it.
struct dezUser {
    int id_client = -1;
    QString id_ext;
    QString card_num;
    QString phone;
    QString name;
    QString gender;
    QString group;
    int bonus_k = 0;
    int maxPayBonusK = 0;
    bool is_blocked = false;
    int balance = 0;          // kopecks
    int balance_delayed = 0;  // as the service gives it
};

class GetMeBack : public QObject
{
    Q_OBJECT
public:
    GetMeBack();
    ~GetMeBack() override;

    // ---- Set-up and requests (GetMeBack.cpp) ----
    // The options come from the link's bonus options; the address needs the
    // domain ("GetMeBack:домен"): without it the client is not ready (46).
    [[nodiscard]] int init(const QString &shema, const QString &account, const QString &key);
    void setDbgProt(bool on);
    [[nodiscard]] int postKrt(const QString &body, const QString &method, int tmtSec);
    [[nodiscard]] int postQue(const QString &body, const QString &method, int tmtSec, const QString &label);
    [[nodiscard]] int getUserForKrt(const QString &key, bool byCard);
    [[nodiscard]] int getUserForQue(const QString &key, bool byCard);
    [[nodiscard]] int getID(const QString &key);
    [[nodiscard]] int getPhone(const QString &key, QString *phone);
    [[nodiscard]] static bool testDkPh(const QString &key);
    [[nodiscard]] int getGift(const QString &code, JrnCurCh *chek, bool fromFile);
    // Fills the client from one element of the service's "users"; false,
    // the client left empty, when its balance is no amount of kopecks or
    // one of its numbers no int (the client's number a whole one).
    [[nodiscard]] static bool userFromVar(const QVariant &v, dezUser *u);
    QString getErrText(int code);
    [[nodiscard]] static bool testRcObmenErr(int code);
    [[nodiscard]] static bool testRcSaveErrBonus(int code);
    void setRptExecWin(const QString &text, QWidget *parent = nullptr);
    void delRptExecWin();
    // The state line of the progress window, when it is open.
    void setRptExecState(const QString &text);
    void dbgPrintUser(const dezUser &u, const QString &title, bool header);

    // ---- Receipt transactions (GetMeBackBon.cpp) ----
    void setPrdBon(JrnCurCh *chek);
    void setVzvBon(JrnCurCh *chek);
    QString getPositions();
    QString getChekPos(QByteArray line);
    static void appJsonPos(QString *body, const QString &name, const QString &value);
    static void appJsonIntPos(QString *body, const QString &name, int value);
    static void appJsonItem(QString *body, const QString &name, const QString &value);
    [[nodiscard]] int postPrdBonus(const QString &winText, const QString &label);
    [[nodiscard]] int postVzvBonus(const QString &winText, const QString &label);
    [[nodiscard]] int postBonus(const QString &winText, const QString &label);
    // Sends the transaction just built for the closed receipt: it is queued
    // first and leaves the queue only on "ok" or for the error folder.
    // queued is called once the transaction stands in the queue.
    [[nodiscard]] int bonChekRpt(JrnCurCh *chek, const std::function<void()> &queued = {});
    // The key line of a receipt: its card, date "dd.MM.yy" and time "hh:mm".
    static QString keyLine(JrnCurCh *chek);

    // ---- Queue and error folder (GetMeBackQue.cpp) ----
    QString dezFfn(int n) const;
    QString dezErrFfn(int n) const;
    [[nodiscard]] static int dezFnToNom(const QString &name);
    QString dezFnToTyp(const QString &name) const;
    QStringList getDezFnList();
    QStringList getDezErrFnList();
    [[nodiscard]] int getDezCount();
    [[nodiscard]] int getDezErrCount();
    [[nodiscard]] int maxDezBonus();
    [[nodiscard]] int maxDezErrBonus();
    QString minDezBonusFn();
    QString getFfnNextDezBonus();
    [[nodiscard]] static bool linesToFile(const QString &path, const QStringList &lines);
    static QString readLineN2(const QString &path);
    static QString readLineN3(const QString &path);
    // The transaction just built (lastBon) stands in the queue or the error
    // folder already: a file of its kind with the key line and the same
    // register and receipt number ("id_branch", "invoice_num").
    [[nodiscard]] bool holdsBon(const QString &keyLine);
    [[nodiscard]] int saveDezBonus(const QString &keyLine);
    [[nodiscard]] int saveDezErrBonus(const QString &keyLine);
    // 58 (failedFn names the file, failedInErr its folder) when it cannot
    // be removed.
    [[nodiscard]] int remDezBonus(const QString &name);
    [[nodiscard]] int remDezErrBonus(const QString &name);
    // Takes a file of a folder out of the runs once its transaction was
    // taken or filed elsewhere: removed, else emptied (an empty file goes
    // at the next run without a request); 58 when it stays whole.
    [[nodiscard]] int dropFile(const QString &dir, const QString &name);
    // Moves a queue file to the error folder with the code's text as reason.
    [[nodiscard]] int movToErr(const QString &name, int code = 48);
    [[nodiscard]] int setDezBonus(const QString &name);
    [[nodiscard]] int setNextDezBonus();
    // The two runs over the queue: every file once, lowest number first;
    // an exchange failure or a file that cannot leave the queue stops the
    // run. 0 when every file went, else the code of the last one that
    // failed; runFailures names each file that failed and why.
    [[nodiscard]] int setAllDezBonusPeriod();
    [[nodiscard]] int setAllDezBonus();
    QStringList runFailures;
    [[nodiscard]] int setDezErrBonus(const QString &name);

    // ---- Clients list and reports (GetMeBackRpt.cpp) ----
    [[nodiscard]] int getUsers(QWidget *parent);
    static QString getPrintUserUser(const dezUser &u);
    static QString getPrintUserZag();
    [[nodiscard]] int allDezBonus(bool queue, QWidget *parent);
    [[nodiscard]] int creAllDezBonus();
    [[nodiscard]] int prosmotr(QWidget *parent);
    [[nodiscard]] bool linesFromFile(const QString &path, const QString &tabFile, int unused = 0);
    QString ffnToStrForRpt(const QString &path);
    QString bonToStrForRpt(const QString &body, const QString &type, const QString &keyLine);

    // The report window the window floor installs (discount/win/GetMeBackWin).
    class OtchWin
    {
    public:
        virtual ~OtchWin() = default;
        // Runs the window modally until the operator leaves it.
        [[nodiscard]] virtual int exec() = 0;
        // A code and its text in the window's error line.
        virtual void error(int code, const QString &text) = 0;
        // Shows the table file anew.
        virtual void setNewFile(const QString &file) = 0;
    };
    // Builds the window over the table file; every key it does not handle
    // itself goes to onKey with the current row. Null with *rc: 1 the window
    // could not be built, 2 the file is empty, another code of the window.
    using OtchMaker = std::function<OtchWin *(BinTabDsr *dsr, const QString &file, const QString &screen,
                                              const QString &title, QWidget *parent,
                                              std::function<void(QString, int)> onKey, int *rc)>;
    static OtchMaker otchMaker;
    // The text viewer over a file with its heading, modal; its result.
    using ProsmMaker = std::function<int(const QString &file, const QString &heading, QWidget *parent)>;
    static ProsmMaker prosmMaker;
    // Called after the service accepted a queued transaction and before its
    // file is removed (tests stop the program there).
    std::function<void()> afterOkHook;

public slots:
    void slOtvetKrt(int rc);
    void slOtvetQue(int rc);
    void slOtmenaKrt();
    void slOtmenaQue();
    void slDezOtch(QString key, int row);

public:
    // ---- Address ----
    QString shema, host, resurs, adrUrl, apiKey;
    // "host[:port]" the requests go to; empty: the host itself.
    QString srvAdr;
    bool ready = false;
    // ---- Time-outs (seconds) ----
    int tmtKrt = 60, tmtQue = 60, tmtUsers = 60;
    QStringList reportNames;
    // ---- Clients ----
    dezUser userKrt, userQue;
    // ---- Transactions ----
    JrnCurCh *curChek = nullptr;
    QString lastBon, lastBonTyp, errText;
    bool spisTov = true;
    // ---- Queue ----
    QString dezDir, dezErrDir, dezUsrDir;
    int nomDez = 0, nomDezErr = 0, cntDez = 0, cntDezErr = 0;
    QStringList fileMasks;
    QString curFn;
    // Name of the file written last by saveDezBonus or saveDezErrBonus.
    QString savedFn;
    // The file that could not be removed or moved last (codes 58 and 71).
    QString failedFn;
    bool failedInErr = false; // failedFn is a file of the error folder
    // The last send of a queue file failed in its client lookup.
    bool lookupFail = false;
    // ---- Reports ----
    QString otchFn, prosmFn;
    BinTabDsr *otchDsr = nullptr, *prosmDsr = nullptr;
    bool otchOn = false, prosmOn = false;
    QFile otchFile;
    bool otchQue = true;
    QString otchTitle;
    QStringList otchList;
    QString otchDir;
    int otchRow = -1;
    OtchWin *otchDlg = nullptr;
    int otchWinRc = 0;
    // ---- Progress window ----
    OperationProgress *rptWin = nullptr;
    bool winOpen = false, infoMsg = false, winOn = true;
    // ---- Gift ----
    bool giftFromFile = false;
    QString giftPhone, giftIdExt, giftName;
    int giftPrice = 0;
    bool giftActive = false, giftCanUse = false;
    // ---- Card channel ----
    Http *httpKrt = nullptr;
    bool fOtvetKrt = false;
    int rcKrt = 0;
    QString otvetKrt;
    bool neOtmKrt = false;
    int httpStKrt = 0;
    // ---- Queue channel ----
    Http *httpQue = nullptr;
    bool fOtvetQue = false;
    int rcQue = 0;
    QString otvetQue;
    bool neOtmQue = true;
    int httpStQue = 0;
    bool dbgProt = false;

private:
    [[nodiscard]] int post(bool que, const QString &body, const QString &method, int tmtSec, const QString &label);
    [[nodiscard]] int userSearch(bool que, const QString &key, bool byCard);
    // Replaces the member of a stored body by its name; false when the body
    // has no such member.
    [[nodiscard]] static bool replaceMember(QString *body, const QString &name, const QString &member);
    // Files the pending transaction in the error folder with the reason.
    [[nodiscard]] int toErr(const QString &keyLine, const QString &reason);
    QStringList dirList(const QString &dir, bool queue);
    [[nodiscard]] static int maxNom(const QStringList &names);
    QString nextUntried(const QSet<QString> &tried);
    [[nodiscard]] int queueRun(bool window);
    static QStringList readLines(const QString &path);
    [[nodiscard]] int optInt(const QString &field, int dflt);
};

#endif
