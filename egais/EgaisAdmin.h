#ifndef Z7_EGAIS_EGAISADMIN_H
#define Z7_EGAIS_EGAISADMIN_H

// The client of the EGAIS transport module: lists of incoming documents and
// of the till's own requests, downloads, deletions, posts of documents and
// acceptance acts, the reduction of the module's replies and of its XML
// documents into ";"-separated text files.
//
// One request at a time, on the main thread: the caller waits in steps while
// pending events run; a reply counts only for the request in flight.

#include "egais/TypeKfxDescr.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <functional>

class BinTabDsr;
class Http;
class QFile;
class QTextStream;

class EgaisAdmin : public QObject
{
    Q_OBJECT
public:
    explicit EgaisAdmin(QObject *parent = nullptr);

    // Settings of the exchange and of the waybill reception, the HTTP object.
    [[nodiscard]] bool init();
    // The waybill folder of the global object.
    [[nodiscard]] bool getDir();

    // ---- Requests ----
    // Documents are read and deleted only at the module itself: an address
    // from a list or a reply that names another host or port, a user, a query
    // or a path outside the module's lists is refused, nothing is fetched,
    // stored or deleted (the last message says so).
    [[nodiscard]] bool getUrl(const QString &fn, const QString &url, const QString &title, bool fullPath = false);
    [[nodiscard]] bool delUrl(const QString &url);
    // Deletes a document the till no longer needs (stored here already, or
    // not wanted) from the module. A failure is only logged: the document
    // stays there and is met again the next time.
    void dropUrl(const QString &url);
    [[nodiscard]] bool postDok(const QString &fn, const QString &type, const QString &title, const QByteArray &xml,
                 const QString &replyFn, bool fullPath = false);
    [[nodiscard]] bool postAkt(const QByteArray &xml, const QString &replyFn, bool fullPath = false);
    [[nodiscard]] bool testUtmObm();
    [[nodiscard]] bool getDocsUrl();
    [[nodiscard]] bool getZaprUrl();
    [[nodiscard]] bool getDocsForTTN(QStringList *urls);
    QString getDocInfoVer(const QString &url, bool *found);
    QString getDocsInfoVer(QStringList *urls, bool *found);

    // ---- Lists ----
    [[nodiscard]] bool filtrDocsUrl(QStringList *words, QStringList *out);
    QString getUrlFromDocs(const QString &id);
    QStringList getAllUrlsFromDocs(const QString &id);
    QString getUrlFromZapr(const QString &id);
    [[nodiscard]] bool delTtnHist();

    // ---- Replies and messages ----
    [[nodiscard]] bool rdcKvit(const QByteArray &reply);
    [[nodiscard]] bool rdcKvit() { return rdcKvit(otvetBytes); }
    void lastMsg(int level, const QString &text);
    // Logs "ЕГАИС. " + text (an error unless level 0) and appends it to acc.
    static void addMsg(QString *acc, int level, const QString &text);
    QString getLastMsg() const { return lastMsgText; }
    void clearLastMsg() { lastMsgText.clear(); }

    // ---- Descriptors (no state of the client) ----
    [[nodiscard]] static bool creKfxDescr(const QString &name, TypeKfxDescr *kfx, BinTabDsr *tab, const QString &suffix)
    {
        return TypeKfxDescr::creKfxDescr(name, kfx, tab, suffix);
    }
    [[nodiscard]] static bool creStrList(const QString &name, QStringList *list) { return TypeKfxDescr::creStrList(name, list); }
    static QString creXmlFld(const QString &name, const QString &suffix, bool *found)
    {
        return TypeKfxDescr::creXmlFld(name, suffix, found);
    }
    static void dbgKfxDescr(const QString &name, TypeKfxDescr *kfx) { TypeKfxDescr::dbgKfxDescr(name, kfx); }

    // ---- Reduction of XML documents ----
    [[nodiscard]] bool rdcXML(const QString &sectionList, const QString &xmlBase, const QString &txtBase, bool fullPath = false);
    [[nodiscard]] bool rdcByAttr(const QString &elem, const QString &attr, const QString &value);
    [[nodiscard]] bool rdcByAttrAll(const QString &elem, const QString &attr, const QString &value);
    [[nodiscard]] bool existValueElem(const QString &nameDepth, QString *out);
    int isTagsName(const QStringList &tags) const;
    [[nodiscard]] bool valueAttrByNameAttr(const QString &attr);
    QString getTagByAttr(const QString &base, const QString &elem, const QString &attr, const QString &value,
                         bool *found, bool fullPath = false);
    [[nodiscard]] bool getAllFromDocs(const QStringList &tags, const QString &recElem, const QString &base, bool fullPath = false);

    // ---- Waybills, form B references and tickets in the waybill folder ----
    [[nodiscard]] bool rdcWB(const QString &base, bool fullPath = false);
    [[nodiscard]] bool rdcFB(const QString &base, bool fullPath = false);
    [[nodiscard]] bool rdcWBAT(const QString &base);
    [[nodiscard]] bool rdcWBT(const QString &base);
    [[nodiscard]] bool rdcWBAT_TI(const QString &base);
    [[nodiscard]] bool rdcWBT_TI(const QString &base);
    [[nodiscard]] bool rdcQRT(const QString &fullBase);
    [[nodiscard]] bool rdcInfoVer(const QString &base, bool fullPath = false);
    // Reduces a ticket; true when it refers to a known waybill, else it is
    // removed with its reduction.
    [[nodiscard]] bool rdcTicketTTN(const QString &base);
    [[nodiscard]] bool getXmlsTTN();
    [[nodiscard]] bool getXmlsWBT();
    [[nodiscard]] bool getXmlsForTTN();

    // ---- Shared with the global object and the cheque ----
    // Waits in steps of stepMs until *ready or timeoutSec seconds; tick gets
    // the seconds counter after every step. true when *ready.
    // The wait also ends once *running (when given) is cleared.
    [[nodiscard]] static bool waitReply(const bool *ready, int timeoutSec, int stepMs, const std::function<void(int)> &tick,
                          const bool *running = nullptr);
    // The multipart body of a post and its boundary's headers.
    static QByteArray multipart(const QString &fileName, const QByteArray &xml, const QString &boundary);
    // The host and port of a URL: the text between its second and third "/".
    static QString hostOfUrl(const QString &url);
    // The file name of the last two segments of a url ("WayBill_v4/25" ->
    // "WayBill_v425"); empty when a segment holds anything but letters,
    // digits, "_", "-" and "." or is "..".
    static QString nameOfUrl(const QString &url);
    [[nodiscard]] static bool isSafeSegment(const QString &seg);
    // True when url is plain http to the module's host and port, without a
    // user, query or fragment, and names "/diagnosis", the lists "/opt/out"
    // and "/opt/in", or a document below them of safe segments.
    [[nodiscard]] bool isModuleUrl(const QString &url) const;

    QString utmHost, utmPort;
    int utmTimeout = 10;
    bool delHistF2 = false;
    QString prhDir, prhDirName;
    QString docsUrlFn = QStringLiteral("docsurl.xml");
    QString docsTotalFn = QStringLiteral("docstotal.xml");
    QString zaprTotalFn = QStringLiteral("zaprstotal.xml");
    Http *pHttp = nullptr;
    bool otvetReady = false;
    int otvetId = 0;
    QString otvetText;
    QByteArray otvetBytes;
    QString kvitUrl, kvitSign, kvitVer, kvitErr;
    // The last post's reply is in its reply file, whole. A post the module
    // took is a success even when it is not; the caller tells the operator.
    bool replyKept = false;
    QString lastMsgText;
    QList<QStringList> tagRows;
    int waitStepMs = 100;          // tests shorten it
    static constexpr qint64 maxAnswer = 64 * 1024 * 1024;

signals:
    void snWait(int sec);
    void snNextItem(QString text, int n);

public slots:
    void slOtvet(int code);

private:
    // Starts the request and waits; 0 a reply with code 0, -1 no reply,
    // else the reply's code. A request while one waits is refused (-2).
    [[nodiscard]] bool post(const QString &url, const QString &formFn, const QByteArray &xml, const QString &replyFn,
              bool fullPath, const QString &noLinkText, const QString &errorText, const QString &failedText);
    QStringList urlsByReply(const QString &fn, const QString &id, bool all);
    [[nodiscard]] int request(int method, const QString &url, const QByteArray &body, const QString &boundary);
    QString inPrh(const QString &fn, bool fullPath) const { return fullPath ? fn : prhDir + fn; }
    [[nodiscard]] bool openReader(const QString &path, QFile *file);
    void rdcDoc(const QString &xmlBase);
    [[nodiscard]] bool rdcByNameTagsAll(const QStringList &tags);
    void writeRecord();
    [[nodiscard]] bool rdcAttr(const QString &elem, const QString &attr, const QString &value, bool all);

    bool waiting = false;
    QXmlStreamReader xml;
    QTextStream *out = nullptr;
    QStringList recNames, recPrefixes, recPaths;
    int curSec = -1;
    QString curPrefix;
    QStringList curPaths, curValues;
    QStringList path;
    int depth = -1;
    QString lastName;
    bool lastStart = false;
    QString found;
    QStringList foundList;
    QString recElem;
    QString recSpec;
};

extern EgaisAdmin *pegaisadm;

#endif
