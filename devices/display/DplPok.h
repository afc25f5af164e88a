#ifndef DPLPOK_H
#define DPLPOK_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include "devices/DeviceParams.h"
#include "fiscal/TypeFrDpStr.h"

class JrnCurCh;

// The customer display. The rest of the program reaches the display only
// through this class and the pointer dplPok; the start-up creates the
// driver from the model name. The base does nothing, so a display that has
// no such operation simply ignores it.
class DplPok : public QObject
{
    Q_OBJECT
public:
    explicit DplPok(QObject *parent = nullptr);

    // Takes the settings and opens the device; false when the display
    // cannot work.
    [[nodiscard]] virtual bool init(const TypeDopOborudDpParam &parm);
    // Closes the device at program exit.
    virtual void term();
    // Shows that the cash desk is closed: "Касса временно" and
    // "не работает" on a cleared display.
    virtual void notWork();
    // Shows what a record of the open receipt means for the buyer; the
    // number is the record's position in the receipt (-1 after the last
    // operation).
    virtual void chekPosReg(const QByteArray &rec, JrnCurCh *chek, int recNum);
    // Starts the advert after its pause once a receipt is over.
    virtual void reklama(int index);
    // Opens the device at the port with the speed.
    [[nodiscard]] virtual bool initDp(const QString &port, int speed);
    // Loads the display templates.
    [[nodiscard]] virtual bool initDpFmt();
    // Puts the lines on the display; clear asks for a cleared display first.
    virtual void setLines(QList<TypeFrDpStr> *lines, bool clear);
    // Chooses the code page by its name.
    virtual void setCodec(const QString &name);
    // Fixes the characters per line, the lines and the display kind and
    // publishes them in dp_cl, dp_lp and dp_type.
    virtual void setDpType();
    // Shows the desk's payment window: kind 2 or 21 two rows, 3 three, 4
    // four; captions with amounts in kopecks, the rows beyond the kind empty
    // with 0.
    virtual void widOtkr(int kind, const QString &c1, int a1, const QString &c2, int a2, const QString &c3, int a3,
                         const QString &c4, int a4);
    // Closes what widOtkr opened.
    virtual void widZakr();

    // Lines of attribute 0 from plain texts, for the callers' fixed texts.
    static QList<TypeFrDpStr> plainLines(const QStringList &texts);
    // Sets the characters per line, the lines and the display kind and
    // publishes them in dp_cl, dp_lp and dp_type.
    void publishDpType(int cl, int lp, const QString &kind);

public slots:
    // The next advert step.
    virtual void slTimeout();

public:
    // Characters per line and lines; a driver that never runs setDpType
    // still has a sound two-line display of 20 characters.
    int dpCl = 20;
    int dpLp = 2;
    // The display kind, the suffix of its description files ("dp2", "dp4",
    // "scr2_1", "scr2_2"), or empty.
    QString dpTypeName;
    // The settings passed to init.
    TypeDopOborudDpParam dpParm;
};

// The customer display; the null driver DpNo when there is none.
extern DplPok *dplPok;

#endif
