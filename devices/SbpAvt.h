#ifndef SBPAVT_H
#define SBPAVT_H

#include <QObject>
#include <QString>

class JrnCurCh;
class QWidget;

// The stand-alone SBP payment: the amount and the instructions go to the buyer
// and the cashier confirms the payment seen on the buyer's phone.
// The desk calls only these two operations; this base class stands for a
// component whose exchange is not part of the build and refuses.
class SbpAvt : public QObject
{
    Q_OBJECT
public:
    explicit SbpAvt(QObject *parent = nullptr);
    // Pays the amount in kopecks for the receipt; the component writes its
    // bank receipt ("SBPCHEK") into the receipt. 0 paid, an error code
    // otherwise.
    virtual int sbpOpl(int summa, JrnCurCh *chek, QWidget *parent);
    // The text of an error code of sbpOpl.
    virtual QString getErrText(int code);
};

// The component; empty unless the SBP settings configure it.
extern SbpAvt *psbpavt;

#endif
