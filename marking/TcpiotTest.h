#ifndef Z7_MARKING_TCPIOTTEST_H
#define Z7_MARKING_TCPIOTTEST_H

// The mark check in the TSPIoT mode ("ТС ПИоТ"): its settings, the judging
// of a reply's requisites and its tag 1265. The mode has no exchange with
// the service: the check always answers 330, and nothing makes the object.

#include <QDateTime>
#include <QObject>
#include <QString>

class TcpiotTest : public QObject
{
    Q_OBJECT
public:
    explicit TcpiotTest(QObject *parent = nullptr);

    // Reads the settings table: 0 when the mode is on, else 330.
    [[nodiscard]] int init();
    bool isTcpiot() const { return flTcpiot; }
    [[nodiscard]] int checkTcpiotMarka(const QString &marka, const QByteArray &tov);
    static QString checkTcpiotErrToStr(int code);
    // Judges the last reply's requisites: false when blocked or not applied.
    [[nodiscard]] bool getTcpRplRekv();
    QString getTag1265() const;
    QDateTime getExpireDate(bool *valid) const;
    QString getServRplRekv() const { return QString(); }
    void setDbgProt(bool on);

    QString prmFn;
    bool prmFound = false, flTcpiot = false, flTest = false, flDbg = false;
    QString testToken, prodToken, testUrl, prodUrl;
    bool dbgProt = false;
    QString title;
    // requisites of the last reply
    QString reqId, reqTs, version, inst, ogvs;
    QDateTime expire;
    QString expireText;
    bool blocked = false, applied = false;
    QString rplErr;
};

#endif
