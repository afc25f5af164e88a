#ifndef HTTP_H
#define HTTP_H

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QObject>
#include <QSslError>
#include <QString>

class QNetworkReply;

// The HTTP and HTTPS client of the services: one request at a time over its
// own network manager. The caller builds the whole request, starts it with
// processRequest and learns its end from readyRequest(status): 0 an answer,
// 111 no connection, else the network library's error code. The answer is
// then read with ansRequest and the reply let go with delReply. HTTPS
// servers are verified: a certificate error ends the request.
class Http : public QObject
{
    Q_OBJECT
public:
    // Method codes of processRequest.
    enum { Post = 0, Get = 1, Delete = 2, Put = 3 };

    Http(const QString &name, QObject *parent = nullptr);

    void processRequest(int method, const QNetworkRequest &request, const QByteArray &body,
                        const QString &tag);
    QByteArray ansRequest() const { return fAnswer; }
    void delReply();
    // After the caller's own wait: true when the request had to be given up
    // and no answer will come; false when the caller's flag got set.
    [[nodiscard]] bool abortIfTmt(bool *answered);
    void abort();
    void setProxy(const QString &host, short port, const QString &user, const QString &password);
    void setDbgProt(bool dbg);
    QString genRandStr(int n);
    int status() const { return fStatus; }
    // The tag of the request started last.
    QString tag() const { return fTag; }
    // Caps the answer of the following requests (0: no cap). A longer answer
    // ends its request with the status TooLong and an empty answer.
    enum { TooLong = 112 };
    void setMaxAnswer(qint64 bytes) { fMaxAnswer = bytes; }
    qint64 maxAnswer() const { return fMaxAnswer; }
    // The HTTP status of the last answer (404, 500 ...); 0 when the server
    // gave none.
    int httpStatus() const { return fHttpStatus; }

    void sendPostRequest(const QNetworkRequest &request, const QByteArray &body);
    void sendGetRequest(const QNetworkRequest &request);
    void sendDeleteRequest(const QNetworkRequest &request);
    void sendPutRequest(const QNetworkRequest &request, const QByteArray &body);

signals:
    void readyRequest(int status);

private slots:
    void slotReadyRead();
    void slotReplyFinished();
    void sslErrors(QNetworkReply *reply, const QList<QSslError> &errors);

private:
    QString id() const { return fName + fTag; }
    bool isHttpAnswer() const;

    QByteArray fAnswer;
    QString fName;
    QString fTag;
    bool fDbg = true;
    QNetworkAccessManager fManager;
    QNetworkReply *fReply = nullptr;
    QNetworkProxy fProxy;
    bool fProxySet = false;
    int fStatus = 0;
    int fHttpStatus = 0;
    bool fData = false;
    qint64 fMaxAnswer = 0;
    bool fTooLong = false;
};

#endif
