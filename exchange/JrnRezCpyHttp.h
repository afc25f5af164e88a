#ifndef Z7_EXCHANGE_JRNREZCPYHTTP_H
#define Z7_EXCHANGE_JRNREZCPYHTTP_H

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "common/ForeignLimits.h"
#include "common/ForeignRoot.h"

class Http;
class BinTabDsr;
class ForeignListing;
class QCryptographicHash;

// Reserve copy of the shift journals on the back office's HTTP server. Each
// block the shift journal writes is turned into transaction lines of the
// Korvex text report (by the back-office link) and queued in files of the
// folder "jrnhttp" of the exchange folder; a one-second tick sends the
// queued files one at a time as the body of a POST and deletes a file only
// when the server took it; a file never grows past the bound of what is
// sent, the next lines begin the next file. The queue and the transaction
// number survive restarts; the number is kept in the work folder, only a
// copy of it in the queue folder. The copier knows its queue files by its
// own record in the work folder, not by who owns them (the start-up hands
// the exchange folder to the FTP account): each by its device and inode,
// its length and the digest of its bytes as the copier wrote them. A file
// whose bytes are no longer those is told and never sent. Main thread only.
class JrnRezCpyHttp : public QObject
{
    Q_OBJECT
public:
    explicit JrnRezCpyHttp(const QString &name, QObject *parent = nullptr);

    // False, with the last message, when the settings name no HTTP server,
    // the queue folder cannot be made or the transaction number not kept.
    [[nodiscard]] bool init();
    // One tick of the send schedule: the send step's result when a step ran
    // (a refusal is tried again after a pause), else 0.
    [[nodiscard]] int testChangeDir();
    // The send step: 0 posted or nothing to send, 1 refused (no claim, or
    // the queue's first file can be neither read nor taken out of the way).
    [[nodiscard]] int putAllHttpKasKorvexSgn();
    void postSgn(const QString &content);
    // The answer to the POST: 0 taken (the file left the queue), 1 not
    // taken or the file could not leave the queue (it goes again: the last
    // message says which).
    [[nodiscard]] int otvetHttpSgn(int status);
    // Queues the block put last as transaction lines: 0 queued or nothing to
    // queue, 1 not queued (the transaction numbers are then given again to
    // the next block; the last message says so), 2 queued but the next
    // number not written to the number file (the last message says so).
    [[nodiscard]] int putHttpKasKorvexChekToFile();
    QString getHttpUrl() const;
    QString getFileName(int number) const;
    // The queue files to send, in name order: those the copier made itself
    // (named in its record of what it queued, in the work folder) that are
    // still there; any other file of the queue folder is told once and left
    // (the folder listed off the window's thread, common/ForeignListing.h).
    QStringList dirHttpKasKorvex();
    // The record of the queue files the copier made.
    QString recordFile() const;
    QStringList queuedRecord() const { return fQueued.keys(); }
    QString getRezCpy(const QString &field, const QString &dflt) const;
    void lastMsg(int code, const QString &text);
    QString getLastMsg() const { return fLastMsg; }
    void putHttpZ7Tellor() {}

    bool sendInProgress() const { return fSending; }
    int countdown() const { return fCountdown; }
    QString queueFolder() const { return fQueueDir; }
    int nextTransaction() const { return fNextTr; }
    // The file of the number the copier goes by, in the work folder.
    QString numberFile() const { return fNumberFile; }
    // The bound of a queue file, of what is read and sent as one
    // (ForeignLimit::kQueueEntry; smaller in tests): a file never grows
    // past it.
    void setQueueBound(qint64 bound) { fBound = bound; }
    int lastStatus() const { return fLastStatus; }

    // Settings table of the copy and its fields.
    static const char *const TableDir;
    static const char *const TableName;

public slots:
    void putHttp(QByteArray rec, QString scurjrn);
    void slOtvetHttpSgn(int status);
    void term();

private:
    // What the record keeps of a queue file: what the copier wrote last, and
    // an addition on its way (written to the record before the file, so that
    // a power cut between the two leaves a file the record still vouches for).
    struct Queued {
        ForeignRoot::Identity id;   // size -1: not made yet
        QByteArray digest;          // SHA-256 of the bytes
        bool pending = false;
        ForeignRoot::Identity pendingId;  // device -1: a new file, not made yet
        QByteArray pendingDigest;
        // the running digest of the bytes, once known in this run
        std::shared_ptr<QCryptographicHash> hash;
    };

    void endSend();
    [[nodiscard]] bool writeNumber();
    [[nodiscard]] bool saveRecord();
    void loadRecord();
    // a file the copier finds in the folder (a record of names only, or
    // none): taken with its identity and bytes as they are
    void adopt(const QString &name);
    // a file sent or found empty leaves the record
    void forget(const QString &sent);
    // the queue files of the record whose names start with prefix and that
    // are there; a recorded file gone is told and forgotten
    QStringList ownQueued(const QString &prefix);
    // tells once the files of the queue folder the copier did not queue
    void tellForeign();
    // the bytes of a queue file when they are what the copier wrote; none
    // when not, changed set when the file is there but is no longer the
    // copier's (else ForeignRoot::refusal() says why it was not read)
    std::optional<QByteArray> vouched(const QString &name, bool *changed);
    // adds the lines to a queue file of the record: false when not added,
    // lost set (and the file forgotten) when it is no longer the copier's
    [[nodiscard]] bool appendQueued(const QString &name, const QByteArray &bytes, bool *lost);
    // makes a queue file of the lines under the first free name from number
    // on; target gets its path
    [[nodiscard]] bool createQueued(QString *target, int number, const QByteArray &bytes);
    // createQueued under a name after last, the journal's last file: false
    // (told, the numbers from first given back) when no name is left there,
    // else ok says whether the file was made
    [[nodiscard]] bool createAfter(const QString &last, int first, const QByteArray &bytes, QString *target, bool *ok);
    // the length of a queue file as the record has it
    qint64 queuedSize(const QString &name) const;
    // a name of the queue folder the copier's own or nothing takes
    [[nodiscard]] int freeNumber(int number) const;
    [[nodiscard]] int queued(bool ok, int first, const QString &target);
    ForeignRoot queueRoot() const;

    QString fLastMsg;
    QString fTabFile;
    BinTabDsr *fTabDsr = nullptr;
    Http *fHttp = nullptr;
    QString fUrl;
    int fReportFormat = 0;
    bool fDbg = false;
    bool fAtChekEnd = false;
    bool fSending = false;
    int fLastStatus = 0;
    QString fAnswer;
    QString fFolderWord;
    QString fQueueDir;
    int fRequests = 0;
    QString fTag;
    QByteArray fRec;
    int fNextTr = 1;
    QString fNumberFile;
    QString fNumberCopy;
    qint64 fBound = ForeignLimit::kQueueEntry;
    QString fK;
    QString fZ;
    QString fDat;
    QString fJrnName;
    int fPeriod = 0;
    int fPauseRefused = 60;
    int fAfterChek = 3;
    int fCountdown = 0;
    QString fName;
    QString fSentFile;
    QMap<QString, Queued> fQueued;
    // the foreign names told, a few thousand at most
    QSet<QString> fToldForeign;
    bool fToldMany = false;
    std::shared_ptr<ForeignListing> fListing;
    bool fQueryForm = false;
    // the POST's bound in ticks and the ticks it has run
    int fTimeout = 60;
    int fPostTicks = 0;
    bool fAnswered = false;
    // the HTTP exchange claim this copier holds
    bool fClaimHeld = false;
    bool fStopped = false;
};

#endif
