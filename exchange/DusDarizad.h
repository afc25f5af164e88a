#ifndef Z7_EXCHANGE_DUSDARIZAD_H
#define Z7_EXCHANGE_DUSDARIZAD_H

// The link to the Darizad cloud back office. It posts form-encoded requests
// to the cloud: one downloads the goods directory (an XML reply turned into
// "spravglm.txt" and then into the goods file and the units table), one per
// closed receipt uploads it. Receipts wait in the queue folder "glm" of the
// work folder until the cloud took them, so none is lost when the cloud
// cannot be reached. Two administrator reports start a download or an
// upload by hand.
//
// Members are spread over several files by concern: DusDarizad.cpp (start-up,
// reports, requests, alcohol helpers), DusDarizadTab.cpp (settings tables),
// DusDarizadLoad.cpp (goods download), DusDarizadUnld.cpp (receipt upload).

#include "common/DopReportSource.h"
#include "common/ForeignLimits.h"
#include "directories/ParaZI.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <functional>

class BinTabDsr;
class Http;
class JrnCurCh;
class OperationProgress;
class QTextStream;
class QWidget;

class DusDarizad : public QObject, public DopReportSource
{
    Q_OBJECT
public:
    explicit DusDarizad(QObject *parent = nullptr);
    ~DusDarizad() override;

    // Registers the tables, reads the settings, makes the queue folder and
    // the HTTP client; 0 done, 1 a table is not described or has no file.
    [[nodiscard]] int init(const QString &workDir = QString());
    // Re-reads or re-creates one of the link's tables: {0, ""} or the error.
    QPair<int, QString> resetTab(const QString &name);

    // ---- Reports ----
    void getReports(QStringList *list) override;
    [[nodiscard]] int execReport(const QString &rpt, QWidget *parent);
    [[nodiscard]] int execReport(const QString &rpt, JrnCurCh *chek, QWidget *parent) override;
    bool tstReports(const QString &rpt) const;
    void getPerReports(QStringList *list);
    [[nodiscard]] int execPerReport(const QString &rpt);
    [[nodiscard]] int tstRptFtp(const QString &rpt, bool *ftp);
    [[nodiscard]] int term(const QString &rpt, QWidget *parent);
    // The link's part of the shift close: it only logs; 0.
    [[nodiscard]] virtual int smenRpt(ParaZI shift);

    QString getLastMsg() override { return fLastMsg; }
    // The separator of the terminal's text files while this link is the
    // back office (the goods directory as text); the link has no setting of
    // its own for it.
    QString razdTxt() const { return QStringLiteral(","); }
    // Adds a message "Zovarad. <text>" (an error when flag is not 0).
    void lastMsg(int flag, const QString &text);

    // ---- Report window ----
    void setRptExecWin(QWidget *parent);
    void delRptExecWin();
    void progress(const QString &text, qint64 done, qint64 total);

    // ---- Requests ----
    // The HTTP client, through the proxy when one is set.
    void creHttp();
    // The account part of every request body.
    QByteArray setUsrParPlId() const;
    // Processes the pending events once.
    void wait(int unused = 0);

    // ---- Goods download ----
    [[nodiscard]] int rptLoad();
    [[nodiscard]] int rdcSprav();
    [[nodiscard]] bool spravTxtToBin();
    [[nodiscard]] bool changeSpravTov(QByteArray *recs);

    // ---- Receipt upload ----
    // Queues the closed receipt and sends the queue: {code, messages}.
    virtual QPair<int, QString> putchek(JrnCurCh *chek, QWidget *parent);
    QByteArray chekToHttp();
    QString tovToHttp(QByteArray rec, const QDateTime &open, const QString &kasNom);
    static QString dtToHttp(const QDateTime &dt, const QString &t);
    [[nodiscard]] int rptUnld();
    [[nodiscard]] int rptUnldFile(const QString &name);
    [[nodiscard]] int rdcChekOtvet(const QString &name, bool *found = nullptr);

    // ---- Alcohol, from the EGAIS desk part ----
    bool ifAlk(QByteArray *rec) const;
    bool ifPiv(QByteArray *rec) const;
    void ifAlkPiv(QByteArray *rec, bool *alk, bool *piv) const;
    bool isEgais() const;
    QString getAlkParm(const QString &code, QByteArray *rec) const;

    // ---- Settings ("Обмен", read by resetTab) ----
    QString name = QStringLiteral("Zovarad");
    QString urlLoad, urlUnld, usr, pwd, placeId;
    int tmtLoad = 30, tmtUnld = 30;
    QString proxyHost, proxyUsr, proxyPwd;
    int proxyPort = 0;
    QList<int> fltTov;          // field list of the goods conversion
    int replaceMode = 0;        // 0 only non-alcoholic goods, 1 all goods
    static constexpr int NP = 253;  // the sale start in the field list
    static constexpr int KP = 254;  // the sale end

    // ---- Tables ----
    BinTabDsr *obmDsr = nullptr, *razmDsr = nullptr, *stdKonfDsr = nullptr;
    QString obmFn, razmFn, stdKonfFn;

    // ---- Files ----
    QString tmpDir;                                  // spravglm.xml and spravglm.txt
    QString xmlFn = QStringLiteral("spravglm.xml");
    QString txtFn = QStringLiteral("spravglm.txt");
    QString glmDir;                                  // the receipt queue

    // The operation identifiers of the upload and the report names.
    QStringList oprIds = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"),
                          QStringLiteral("8"), QStringLiteral("3")};
    QStringList rptNames = {QStringLiteral("Глм: Ручная загрузка"), QStringLiteral("Глм: Ручная выгрузка")};

    // The upload-pending flag: the queue may hold receipts.
    bool flUnld = true;
    // The operator did not cancel.
    bool flCont = false;
    // The receipt's GUID; tests give their own.
    std::function<QString()> newGuid;

    Http *http = nullptr;
    // The most the link takes of a reply of the cloud: the goods directory
    // of the till in one reply at most; a longer reply is refused unread.
    qint64 maxAnswer = ForeignLimit::kLoad;

public slots:
    void slOtvet(int rc);
    void slOtmena();

protected:
    // Posts the body and waits for the answer up to tmt seconds: 0 with the
    // answer in otvBytes as it came and in otvText as text (by the code page
    // its XML declaration names, UTF-8 without one), else 1 with the message
    // added.
    [[nodiscard]] int request(const QString &url, int tmt, const QByteArray &body);

    // The receipt being queued.
    JrnCurCh *chek = nullptr;

    // The request in flight and its answer.
    QString curTag;
    int reqNo = 0;
    bool otvDone = false;
    int otvRc = 0;
    QByteArray otvBytes;
    QString otvText;

private:
    QPair<int, QString> resetObm();
    QPair<int, QString> storeObmDflt();
    QPair<int, QString> resetRazm();
    QPair<int, QString> resetStdKonf();
    QString readFltTov(const QString &text);
    void ownerOnly(const QString &fn) const;

    // The download's readers.
    [[nodiscard]] bool parseResponse();
    void parseQuantityunits();
    QString parseQuantityunit();
    void parseProducts();
    QString parseProduct();
    QString parseProductAttr();
    QString parsePrices();
    QString parsePrice();
    QString parseCondiments(const QString &barcode);
    QString parseCondiment(const QString &barcode);
    void parseTabs();
    QString parseTab();
    QString parseTabAttr();
    QString parseButton();
    void parseDiscounts();
    QString parseDiscount();
    [[nodiscard]] bool readOn();
    void readRun(const char *run, const char *item, const std::function<void()> &onItem);
    bool endOf(const char *element) const;
    QString attr(const char *name) const;
    void putLine(const QString &line);
    QByteArray productToRec(const QStringList &vals, int *err);

    QString sprPath(const QString &fn) const { return tmpDir + QLatin1Char('/') + fn; }

    QWidget *parentWin = nullptr;
    OperationProgress *rptWin = nullptr;
    QString rptName;
    QString fLastMsg;


    // The reply reader.
    QXmlStreamReader xml;
    QTextStream *txt = nullptr;
    int statusCode = 0;
    QString statusMsg;
    bool hasResponse = false;
};

// The Darizad link; null when it is not the configured back office.
extern DusDarizad *pdusdarizad;

#endif
