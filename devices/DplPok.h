#ifndef DPLPOK_H
#define DPLPOK_H

#include <QObject>
#include <QString>
#include <QStringList>

struct TypeDopOborudDpParam;

// The customer display driver. Only what the start-up and the shutdown call
// is here so far.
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

    // The type name that selects the display's descriptions.
    QString dpTypeName;
};

// The customer display; the null driver DpNo when there is none.
extern DplPok *dplPok;

#endif
