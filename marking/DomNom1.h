#ifndef Z7_MARKING_DOMNOM1_H
#define Z7_MARKING_DOMNOM1_H

#include <QObject>
#include <QString>
#include <QStringList>

class Http;
class JrnCurCh;

// Client of the outside mark-check service: what the back-office FTP worker
// uses of it (its mark directory and shift report files).
class DomNom1 : public QObject
{
    Q_OBJECT
public:
    explicit DomNom1(QObject *parent = nullptr);

    // "mrkchk" + desk number + ".txt" / ".err"
    virtual QString getMrkServName() const;
    virtual QString getMrkServErrName() const;
    // Reads the mark directory file; its errors go to localErr.
    virtual bool getMrkSpravLoc(const QString &local, const QString &localErr);
    // Name patterns and (extension, sent-mark extension) of the shift reports.
    virtual QStringList getVigrFiltrs() const;
    virtual QStringList getVigrExt() const;

    // ---- The receipt hooks and the promo code of the desk's total ----
    // A receipt was opened: its first mark check tests the network.
    virtual void begCheck();
    // A receipt was closed: a sale ends the receipt's local search.
    virtual void chekRpt(JrnCurCh *chek);
    // Asks the service for a promo code for a receipt ("getpromo"): the sum
    // as money text, the receipt number and the two-digit desk number. 0 and
    // the code in *promo, else 1 with the reason in the last message.
    virtual int getPromo(const QString &summa, const QString &chekNom, const QString &kkm, QString *promo);
    QString getLastMsg() const { return lastMsg; }
    bool getLocalPoisk() const { return localPoisk; }
    bool getNewChek() const { return newChek; }

    QString url;           // "URL" of "Сервер"
    QString token;         // "token" of "Сервер"
    int timeoutSec = 60;   // "таймаут обмена с сервером(сек.)"

private slots:
    void slOtvetHttp(int code);

private:
    // One POST of a JSON body; 0 and the reply in otvText, else 1.
    int post(const QString &body);
    void addMsg(int level, const QString &text);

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
    // ---- end of the receipt hooks and the promo code ----
};

// Null when the outside mark-check service is not configured.
extern DomNom1 *pdomnom1;

#endif
