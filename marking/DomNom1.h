#ifndef Z7_MARKING_DOMNOM1_H
#define Z7_MARKING_DOMNOM1_H

// Client of the outside mark-check service "Доп.обработка марок №1": over
// HTTP it asks whether a mark may be sold ("check"), reports a written-off
// mark ("out"), a keg connected or disconnected ("kgopen") and asks for a
// promo code ("getpromo"). The service answers a plain text, "OK" or a
// message that the message table turns into an error code. While the
// service is out of reach during a receipt the marks are checked in the
// local marks directory, which the back office delivers as a text file.
//
// Members by file: DomNom1.cpp (start-up, the operations, the reply
// interpretation), DomNom1Promo.cpp (the request, the receipt hooks and
// the promo code), DomNom1Sprav.cpp (the local marks directory, the names
// and masks of the directory and the shift mark files).

#include "directories/ParaZI.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class BinTabDsr;
class Http;
class JCCRepr;
class JrnCurCh;
class QWidget;

class DomNom1 : public QObject
{
    Q_OBJECT
public:
    explicit DomNom1(QObject *parent = nullptr);
    ~DomNom1() override;

    // Reads the five tables (made with their defaults when missing), fills
    // the message table and makes the HTTP helper and the work receipt.
    [[nodiscard]] bool init();
    // Protocol of the client and of its HTTP helper: on for a level above 0.
    void setDbgParm(int level);

    // ---- The receipt hooks ----
    // A receipt was opened: its first mark check tests the network.
    virtual void begCheck();
    // A receipt was closed: a sale ends the receipt's local search.
    virtual void chekRpt(JrnCurCh *chek);

    // ---- The operations: 0 done, else 1 (texts by getErrText) ----
    [[nodiscard]] int dopCheckMarka(const QString &marka, const QString &inn, int otdel);
    [[nodiscard]] int dopOutMarka(const QString &marka, const QString &inn, int otdel);
    // The keg values of the receipt's keg report go to the service; under
    // local search the keg no-link position.
    [[nodiscard]] int dopKgopenMarka(JrnCurCh *chek);
    // Asks the service for a promo code for a receipt ("getpromo"): the sum
    // as money text, the receipt number and the two-digit desk number. 0 and
    // the code in *promo, else 1 with the reason in the last message.
    [[nodiscard]] virtual int getPromo(const QString &summa, const QString &chekNom, const QString &kkm, QString *promo);
    [[nodiscard]] int checkTestMarka();
    [[nodiscard]] int outTestMarka();

    QString getErrText(int rc) const;
    QString getLastMsg() const { return lastMsg; }
    int getLastErrCode() const { return lastErrCode; }
    QString getErrMsg(int pos) const;
    QStringList getErrMsgs() const { return errTexts; }
    // The goods' department is in the skip list: the service does not
    // check its marks.
    bool isSkipTest(QByteArray *tov) const;
    QString getRabToken() const { return token; }
    // The "out" body with the terminal's desk number.
    QString bodyForPostOut(const QString &marka, const QString &inn) const;
    bool getLocalPoisk() const { return localPoisk; }
    bool getNewChek() const { return newChek; }
    // The service has no shift reports of its own.
    QStringList getSmenReports(QStringList *list) const { return list ? *list : QStringList(); }
    [[nodiscard]] int execSmenReport(const QString &name, ParaZI shift, QWidget *parent);

    // ---- The local marks directory and the unload files (DomNom1Sprav.cpp) ----
    // Loads the directory file into the table, the report into errPath
    // (none when empty): 0 loaded, 1 not.
    [[nodiscard]] virtual int getMrkSpravLoc(const QString &path, const QString &errPath);
    // The last load saved its report whole: a report file found at its name
    // otherwise (one the folder did not let go) is an earlier load's.
    bool spravReportSaved() const { return reportSaved; }
    // Looks the mark up; the verdict, or the directory's read error, is left
    // as the reply text. Always 0.
    [[nodiscard]] int poiskMarkaInn(const QString &marka, const QString &inn);
    // "mrkchk" + desk number + ".txt" / ".err"
    virtual QString getMrkServName() const;
    virtual QString getMrkServErrName() const;
    // Masks of the shift mark files to send and of their sent companions,
    // and the (extension, sent extension) pair, by "сменные отчёты".
    virtual QStringList getVigrFiltrs() const;
    QStringList getUnvigrFiltrs() const;
    virtual QStringList getVigrExt() const;
    // All eight masks, whatever the setting.
    static QStringList fileListForUdal();

    // ---- Settings ----
    // "марка не подтверждена ДОМ1": 0 sell as unmarked, 1 give an error.
    int optNePodtv = 1;
    // "пропуск доп.обработки:номера отделов/знач. поля"
    QList<int> skipList;
    QString url;           // "URL" of "Сервер"
    QString token;         // "token" of "Сервер"
    int timeoutSec = 60;   // "таймаут обмена с сервером(сек.)"
    QString testInn, testKkm, testMarka;
    BinTabDsr *optDsr = nullptr, *srvDsr = nullptr, *testDsr = nullptr, *errDsr = nullptr, *spravDsr = nullptr;
    QString optFn, srvFn, testFn, errFn, spravFn;
    QString name = QStringLiteral("Доп.обработка марок №1");
    // Set by an init that failed: every operation then refuses.
    bool initFailed = false;

public slots:
    void term() {}

protected:
    // Set by getMrkSpravLoc when its report is saved.
    bool reportSaved = false;

private slots:
    void slOtvetHttp(int code);

private:
    // One POST of a JSON body; 0 and the reply in otvText, else 1.
    [[nodiscard]] int post(const QString &body);
    void addMsg(int level, const QString &text);
    [[nodiscard]] int setErrCode(int rc, const char *op);
    void testNet();
    // A failed init: the refusal and its message.
    [[nodiscard]] bool refused();
    QString markBody(const QString &marka, const QString &inn, const QString &kkm, const QString &action) const;
    BinTabDsr *bindTable(const QString &table, QString *fn);
    // "номер ккм" of the terminal settings, as it stands.
    static QString deskNo();

    Http *http = nullptr;
    bool answered = false;
    int otvCode = 0;
    // The HTTP status of the last answer; 0 when the server gave none.
    int otvStatus = 0;
    QString otvText;
    int reqCount = 0;
    QString reqTag;
    QString lastMsg;
    bool localPoisk = false;
    bool newChek = false;
    bool dbg = false;
    JCCRepr *chekRepr = nullptr;
    JrnCurCh *chek = nullptr;
    QStringList errTexts;
    QList<int> errCodes;
    int lastErrCode = 0;
    int unknownPos = 0, kegNoLinkPos = -1;
};

// Null when the outside mark-check service is not configured.
extern DomNom1 *pdomnom1;

#endif
