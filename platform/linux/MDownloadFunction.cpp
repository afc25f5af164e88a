#include "MDownloadFunction.h"

#include "common/SaveFileCommit.h"

#include <QAuthenticator>
#include <QDebug>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

int MDownloadFunction::limitMs = 60000;

MDownloadFunction::MDownloadFunction(QObject *parent)
    : QObject(parent)
{
    connect(&manager, &QNetworkAccessManager::authenticationRequired, this,
            &MDownloadFunction::slotAuthenticationRequired);
    connect(&manager, &QNetworkAccessManager::sslErrors, this, &MDownloadFunction::sslErrors);
}

MDownloadFunction::~MDownloadFunction()
{
    if (reply) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        reply = nullptr;
    }
    // an unfinished download leaves no file: the temporary one goes
    dropFile();
}

bool MDownloadFunction::openFile()
{
    dropFile();
    file = new QSaveFile(saveFileName);
    if (!file->open(QIODevice::WriteOnly)) {
        const QString error = file->errorString();
        delete file;
        file = nullptr;
        finish(-4, QStringLiteral("Unable to save the file %1: %2").arg(saveFileName, error));
        return false;
    }
    return true;
}

void MDownloadFunction::dropFile()
{
    if (!file)
        return;
    file->cancelWriting();
    delete file; // removes the temporary file
    file = nullptr;
}

void MDownloadFunction::finish(int code, const QString &text)
{
    resultCode = code;
    resultText = text;
    fFinished = true;
    emit downloadFinished();
}

bool MDownloadFunction::sameOrigin(const QUrl &other) const
{
    return other.scheme().compare(origin.scheme(), Qt::CaseInsensitive) == 0
           && other.host().compare(origin.host(), Qt::CaseInsensitive) == 0
           && other.port(other.scheme() == QLatin1String("https") ? 443 : 80)
                  == origin.port(origin.scheme() == QLatin1String("https") ? 443 : 80);
}

void MDownloadFunction::startDownloadFile(const QUrl &aURL)
{
    url = aURL;
    origin = aURL;
    redirects = 0;
    fFinished = false;
    if (!url.isValid()) {
        finish(-3, QStringLiteral("Bad URL"));
        return;
    }
    if (url.fileName().isEmpty()) {
        finish(-6, QStringLiteral("Bad file name in URL"));
        return;
    }
    if (!openFile())
        return;
    fCanceled = false;
    resultCode = 0;
    resultText = QStringLiteral("No errors");
    startRequest();
}

void MDownloadFunction::startRequest()
{
    manager.setProxy(fUseDefaultProxy ? QNetworkProxy::applicationProxy() : QNetworkProxy(QNetworkProxy::NoProxy));
    QNetworkRequest request(url);
    // redirections are followed here, one by one, under their own checks
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    reply = manager.get(request);
    connect(reply, &QNetworkReply::finished, this, &MDownloadFunction::reqFinished);
    connect(reply, &QNetworkReply::readyRead, this, &MDownloadFunction::reqReadyRead);
    connect(reply, &QNetworkReply::downloadProgress, this, &MDownloadFunction::updateDataReadProgress);
}

void MDownloadFunction::cancelDownload()
{
    resultCode = -1;
    resultText = QStringLiteral("Download canceled.");
    fCanceled = true;
    if (reply)
        reply->abort();
}

void MDownloadFunction::reqReadyRead()
{
    if (file && file->isOpen() && reply)
        file->write(reply->readAll());
}

void MDownloadFunction::updateDataReadProgress(qint64 bytesRead, qint64 totalBytes)
{
    emit dataReadProgress(bytesRead, totalBytes);
}

void MDownloadFunction::slotAuthenticationRequired(QNetworkReply *aReply, QAuthenticator *authenticator)
{
    // credentials go only to the address they were given for
    if (!aReply || !sameOrigin(aReply->url())) {
        qWarning().noquote() << "MDownloadFunction: credentials withheld from" << aReply->url().host();
        return;
    }
    authenticator->setUser(userName);
    authenticator->setPassword(password);
}

void MDownloadFunction::sslErrors(QNetworkReply *aReply, const QList<QSslError> &errors)
{
    Q_UNUSED(aReply)
    QStringList texts;
    for (const QSslError &e : errors)
        texts << e.errorString();
    resultCode = -2;
    resultText = QStringLiteral("One or more SSL errors has occurred: %1").arg(texts.join(QStringLiteral(", ")));
    qWarning().noquote() << "MDownloadFunction:" << resultText;
    // the connection is not continued: the reply ends with an error
}

void MDownloadFunction::reqFinished()
{
    QNetworkReply *done = reply;
    reply = nullptr;
    if (!done)
        return;
    done->deleteLater();
    if (fCanceled) {
        dropFile();
        finish(-1, QStringLiteral("Download canceled."));
        return;
    }
    if (file && file->isOpen())
        file->write(done->readAll());
    const int status = done->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl target = done->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    const auto failed = [&](int code, const QString &pattern) {
        dropFile();
        finish(code, pattern.arg(done->errorString()).arg(status));
    };
    if (resultCode == -2) {
        dropFile();
        finish(-2, resultText);
        return;
    }
    if (done->error() != QNetworkReply::NoError) {
        failed(-5, QStringLiteral("Download failed: %1 (code: %2)."));
        return;
    }
    if (target.isEmpty()) {
        if (!file || !commitWhole(*file)) {
            const QString error = file ? file->errorString() : QString();
            delete file;
            file = nullptr;
            finish(-4, QStringLiteral("Unable to save the file %1: %2").arg(saveFileName, error));
            return;
        }
        delete file;
        file = nullptr;
        finish(0, QStringLiteral("Download success"));
        return;
    }
    const QUrl next = url.resolved(target);
    // the eleventh redirection, one from HTTPS to plain HTTP, and one off the
    // web (a local file, FTP ...) are refused: the server does not choose
    // what is read on this side
    const QString scheme = next.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    const bool downgrade = url.scheme() == QLatin1String("https") && scheme != QLatin1String("https");
    if (!fFollowRedirects || !web || downgrade || redirects >= maxRedirects) {
        failed(-6, QStringLiteral("Redirect disabled: %1 (code: %2)."));
        return;
    }
    ++redirects;
    url = next;
    if (!openFile())
        return;
    startRequest();
}

bool MDownloadFunction::downloadFile(const QUrl &url, const QString &fileName)
{
    QEventLoop loop;
    MDownloadFunction download;
    download.fUseDefaultProxy = false;
    connect(&download, &MDownloadFunction::downloadFinished, &loop, &QEventLoop::quit);
    download.saveFileName = fileName;
    download.startDownloadFile(url);
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(limitMs);
    if (!download.fFinished)
        loop.exec();
    if (!download.fFinished)
        qWarning().noquote() << "MDownloadFunction: no answer from" << url.host() << "in" << limitMs << "ms";
    return download.fFinished && download.resultCode == 0;
}
