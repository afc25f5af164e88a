#ifndef MDOWNLOADFUNCTION_H
#define MDOWNLOADFUNCTION_H

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslError>
#include <QString>
#include <QUrl>

class QAuthenticator;
class QNetworkReply;
class QSaveFile;

// Downloads one file over HTTP or HTTPS into saveFileName, following
// redirections, answering an authentication request and reporting progress,
// a result code and its text. The data goes to a temporary file beside the
// target that replaces it only when the download ended well, so a failed
// download never destroys a good file.
class MDownloadFunction : public QObject
{
    Q_OBJECT
public:
    explicit MDownloadFunction(QObject *parent = nullptr);
    ~MDownloadFunction() override;

    // The blocking form: true only when the download ended with 0 within
    // the limit.
    [[nodiscard]] static bool downloadFile(const QUrl &url, const QString &fileName);

    // The limit of the blocking form (tests shorten it) and the most
    // redirections followed.
    static int limitMs;
    static const int maxRedirects = 10;

    bool fCanceled = false;
    bool fUseDefaultProxy = false;
    bool fFollowRedirects = true;
    bool fFinished = false;
    QUrl url;
    QNetworkAccessManager manager;
    QNetworkReply *reply = nullptr;
    QSaveFile *file = nullptr;
    QString saveFileName;
    QString userName;
    QString password;
    int resultCode = 0;
    QString resultText = QStringLiteral("No errors");

signals:
    void downloadFinished();
    void dataReadProgress(qint64 bytesRead, qint64 totalBytes);

public slots:
    void startDownloadFile(const QUrl &aURL);
    void cancelDownload();
    void reqFinished();
    void reqReadyRead();
    void updateDataReadProgress(qint64 bytesRead, qint64 totalBytes);
    void slotAuthenticationRequired(QNetworkReply *aReply, QAuthenticator *authenticator);
    void sslErrors(QNetworkReply *aReply, const QList<QSslError> &errors);

private:
    void startRequest();
    [[nodiscard]] bool openFile();
    void dropFile();
    void finish(int code, const QString &text);
    bool sameOrigin(const QUrl &other) const;

    QUrl origin; // the address first asked: the only one given credentials
    int redirects = 0;
};

#endif
