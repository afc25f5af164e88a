#ifndef DPLPOK_H
#define DPLPOK_H

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class JrnCurCh;
struct TypeDopOborudDpParam;

// The customer display driver. Only what the start-up, the shutdown and the
// cash desk call is here so far.
class DplPok : public QObject
{
    Q_OBJECT
public:
    explicit DplPok(QObject *parent = nullptr);
    // Fixes the driver's type name (such as "dp2") and its columns and lines.
    virtual void setDpType();
    // Opens the display with its settings; true on success.
    virtual bool init(const TypeDopOborudDpParam &parm);
    // Prepares the output format; true on success.
    virtual bool initDpFmt();
    // Ends the work with the device at program stop.
    virtual void term();
    // Shows that the cash desk is closed: the two lines "Касса временно" and
    // "не работает" on a cleared display.
    virtual void notWork();
    // Shows the lines on the display (a driver without lines shows nothing).
    virtual void setLines(const QStringList &lines, bool flag)
    {
        Q_UNUSED(lines)
        Q_UNUSED(flag)
    }

    // Shows what a journal record of the open receipt means for the buyer;
    // the number is the record's position in the receipt (-1 after the last
    // operation).
    virtual void chekPosReg(const QByteArray &rec, JrnCurCh *chek, int recNum)
    {
        Q_UNUSED(rec)
        Q_UNUSED(chek)
        Q_UNUSED(recNum)
    }
    // Shows the desk's payment window: kind 2 or 21 two rows, 3 three, 4 four;
    // captions with amounts in kopecks, the rows beyond the kind empty with 0.
    // A display without such a window shows nothing.
    virtual void widOtkr(int kind, const QString &c1, int a1, const QString &c2, int a2, const QString &c3, int a3,
                         const QString &c4, int a4)
    {
        Q_UNUSED(kind)
        Q_UNUSED(c1)
        Q_UNUSED(a1)
        Q_UNUSED(c2)
        Q_UNUSED(a2)
        Q_UNUSED(c3)
        Q_UNUSED(a3)
        Q_UNUSED(c4)
        Q_UNUSED(a4)
    }
    // Closes what widOtkr opened.
    virtual void widZakr() {}
    // Starts the advertisement (0 the default one) once a receipt is over;
    // a display without adverts shows nothing.
    virtual void reklama(int index) { Q_UNUSED(index) }

    // The type name that selects the display's descriptions.
    QString dpTypeName;
};

// The customer display; the null driver DpNo when there is none.
extern DplPok *dplPok;

#endif
