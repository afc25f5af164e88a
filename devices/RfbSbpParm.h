#ifndef RFBSBPPARM_H
#define RFBSBPPARM_H

#include <QObject>
#include <QString>

class JrnCurCh;
class QWidget;

// The bank's SBP payment: a QR code registered with the bank, shown on the QR
// display and polled until the bank answers.
// The desk calls only these two operations; this base class stands for a
// component whose exchange is not part of the build and refuses.
class RfbSbpParm : public QObject
{
    Q_OBJECT
public:
    explicit RfbSbpParm(QObject *parent = nullptr);
    // Pays the amount in kopecks for the receipt; the component writes its
    // bank receipt ("SBPCHEK") into the receipt. 0 paid, an error code
    // otherwise.
    virtual int sbpOpl(int summa, JrnCurCh *chek, QWidget *parent);
    // The text of an error code of sbpOpl.
    virtual QString getErrText(int code);
};

// The component; empty unless the SBP settings configure it.
extern RfbSbpParm *prfbsbpparm;

#endif
