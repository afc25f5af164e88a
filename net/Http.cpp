/*
 * Runs one HTTP request at a time and turns its outcome into a status number and an answer.
 * processRequest starts the reply, slotReadyRead gathers the body as it arrives, and
 * slotReplyFinished settles status and text before it emits readyRequest. The three share fReply,
 * fAnswer, fData and fTooLong, so a request has to be finished and let go before the next one
 * starts. A caller that stops waiting uses abortIfTmt, which cuts the reply off from this object
 * if it stays silent.
 */
#include "net/Http.h"

#include "common/WaitNoLoop.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkReply>
#include <QRandomGenerator>

static const int HttpStatusNo = 111;

Http::Http(const QString &name, QObject *parent)
    : QObject(parent), fName(name), fManager(this)
{
    connect(&fManager, &QNetworkAccessManager::sslErrors, this, &Http::sslErrors);
}

// The send functions only set fReply. The state of the previous request is cleared after that but
// before the two connects, so neither slot can run on leftovers.
void Http::processRequest(int method, const QNetworkRequest &request, const QByteArray &body,
                          const QString &tag)
{
    fTag = tag;
    if (fDbg)
        qDebug() << "Http::processRequest:" << id() << method << body.size();
    switch (method) {
    case Post:
        sendPostRequest(request, body);
        break;
    case Get:
        sendGetRequest(request);
        break;
    case Delete:
        sendDeleteRequest(request);
        break;
    case Put:
        sendPutRequest(request, body);
        break;
    default:
        // no such method: nothing is started and nothing will be reported
        qDebug() << "Http::processRequest method err:" << id() << method;
        return;
    }
    fData = false;
    fTooLong = false;
    fAnswer.clear();
    fHttpStatus = 0;
    // Bounded, the reply is taken off the network no faster than it is
    // read: what waits between two reads stays within the bound too.
    if (fMaxAnswer > 0)
        fReply->setReadBufferSize(qMin<qint64>(fMaxAnswer + 1, 4 * 1024 * 1024));
    connect(fReply, &QNetworkReply::finished, this, &Http::slotReplyFinished);
    connect(fReply, &QNetworkReply::readyRead, this, &Http::slotReadyRead);
    if (fDbg)
        qDebug() << "Http::/processRequest:" << id();
}

void Http::sendPostRequest(const QNetworkRequest &request, const QByteArray &body)
{
    if (fDbg)
        qDebug() << "Http::sendPostRequest:" << fName;
    fReply = fManager.post(request, body);
    if (fDbg)
        qDebug() << "Http::sendPostRequest:/" << fName;
}

void Http::sendGetRequest(const QNetworkRequest &request)
{
    fReply = fManager.get(request);
}

void Http::sendDeleteRequest(const QNetworkRequest &request)
{
    fReply = fManager.deleteResource(request);
}

void Http::sendPutRequest(const QNetworkRequest &request, const QByteArray &body)
{
    fReply = fManager.put(request, body);
}

// An error that comes with an HTTP status line is the server's own answer
// (400, 404, 409 ...): its body is kept behind the error text.
bool Http::isHttpAnswer() const
{
    return fReply && fReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

void Http::slotReadyRead()
{
    QNetworkReply *reply = qobject_cast<QNetworkReply *>(sender());
    // A signal from a reply that is no longer current, such as one released by delReply, must not
    // touch the answer of the request now running.
    if (!reply || reply != fReply)
        return;
    if (fDbg)
        qDebug() << "Http::slotReadyRead:" << id() << int(reply->error()) << 0;
    // Without an HTTP status line there is no server body, so the error text replaces whatever was
    // gathered. With one, the bytes are appended even on an error such as 404.
    if (reply->error() != QNetworkReply::NoError && !isHttpAnswer()) {
        fAnswer = reply->errorString().toUtf8();
        fStatus = HttpStatusNo;
    } else {
        fAnswer.append(reply->readAll());
        fStatus = reply->error() == QNetworkReply::NoError ? 0 : int(reply->error());
        // With a cap of 1000, an answer of 1000 bytes passes and 1001 is refused. The read buffer
        // of cap + 1 lets that one excess byte arrive, so the overrun can be noticed.
        if (fMaxAnswer > 0 && fAnswer.size() > fMaxAnswer) {
            // nothing more is read: the request ends as too long
            fTooLong = true;
            fAnswer.clear();
            fData = true;
            // abort emits finished, which runs slotReplyFinished inside this call. That is why
            // fTooLong is set beforehand and nothing is touched afterwards.
            reply->abort();
            return;
        }
    }
    fData = true;
}

void Http::slotReplyFinished()
{
    QNetworkReply *reply = qobject_cast<QNetworkReply *>(sender());
    if (!reply || reply != fReply)
        return;
    const int err = int(reply->error());
    fHttpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Tested before the error code, because the abort leaves the reply with a cancel error that
    // would otherwise be reported instead of TooLong.
    if (fTooLong) {
        fAnswer.clear();
        fStatus = TooLong;
        emit readyRequest(fStatus);
        return;
    }
    if (fDbg)
        qDebug() << "Http::slotReplyFinished:" << id() << (fData ? 1 : 0) << err << 0 << 299;
    QString shown;
    if (!fData) {
        if (err != QNetworkReply::NoError) {
            fAnswer = reply->errorString().toUtf8();
            // an HTTP error answer without a body keeps its own code
            fStatus = isHttpAnswer() ? err : HttpStatusNo;
        } else {
            // An empty successful answer is handed out as "***" with status 0, so a caller cannot
            // recognise it by an empty ansRequest.
            fAnswer = "***";
            fStatus = 0;
        }
        shown = QString::fromUtf8(fAnswer);
        if (fDbg)
            qDebug() << "Http::slotReplyFinished ss:" << id() << fStatus << shown;
    } else if (err != QNetworkReply::NoError) {
        // A 404 with a body ends as the error text, the bytes gathered so far and any still
        // unread, with status 203 (ContentNotFoundError). After a success with data neither branch
        // runs, and the answer and the 0 from slotReadyRead stand.
        if (isHttpAnswer())
            fAnswer = reply->errorString().toUtf8() + fAnswer + reply->readAll();
        else
            fAnswer = reply->errorString().toUtf8();
        fStatus = err;
        shown = QString::fromUtf8(fAnswer);
    }
    if (fDbg)
        qDebug() << "Http::/slotReplyFinished:" << id() << fStatus << shown;
    emit readyRequest(fStatus);
}

// Deletion is deferred because a readyRequest handler may call this while the reply is still
// emitting finished. A second call finds null and does nothing.
void Http::delReply()
{
    if (!fReply)
        return;
    fReply->deleteLater();
    fReply = nullptr;
}

void Http::abort()
{
    qDebug() << "Http::abort:" << id();
    if (fReply)
        fReply->abort();
}

// The flag is expected to be set by the caller's own readyRequest handler. The abort itself can
// set it, since it ends in slotReplyFinished, so false may also mean that the aborted request has
// reported. With a null pointer all ten steps run and the result is true.
bool Http::abortIfTmt(bool *answered)
{
    if (!answered || !*answered)
        abort();
    if (answered && *answered)
        return false;
    WaitNoLoop wait(100);
    for (int i = 0; i < 10; ++i) {
        wait.step(true);
        if (answered && *answered)
            return false;
    }
    // Still no report: the reply is disconnected first, so a late finished cannot reach this
    // object before the deferred deletion.
    if (fReply) {
        fReply->disconnect(this);
        fReply->deleteLater();
        fReply = nullptr;
    }
    return true;
}

void Http::setProxy(const QString &host, short port, const QString &user, const QString &password)
{
    // The cast restores ports above 32767, which a short holds as negatives: 40000 arrives as
    // -25536 and becomes 40000 again.
    fProxy = QNetworkProxy(QNetworkProxy::HttpCachingProxy, host, quint16(port), user, password);
    fProxySet = true;
    fManager.setProxy(fProxy);
}

void Http::setDbgProt(bool dbg)
{
    fDbg = dbg;
    qDebug() << "Http::setDbg:" << fName << (dbg ? "true" : "false");
}

// Gives n upper-case hex digits, none of them 0: bounded(15) yields 0 to 14, so a draw of 9
// becomes 10 and is written "A".
QString Http::genRandStr(int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += QString::number(QRandomGenerator::global()->bounded(15) + 1, 16).toUpper();
    return out;
}

// Only logs. ignoreSslErrors is not called, so the reply fails by itself and is reported through
// slotReplyFinished.
void Http::sslErrors(QNetworkReply *reply, const QList<QSslError> &errors)
{
    QStringList texts;
    for (const QSslError &e : errors)
        texts << e.errorString();
    qDebug() << "Http::sslErrors:" << id() << static_cast<void *>(reply)
             << QString("One or more SSL errors has occurred: %1").arg(texts.join(", "));
}
