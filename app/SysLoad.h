#ifndef SYSLOAD_H
#define SYSLOAD_H

#ifdef Z7_MODEL_FLOOR
#error "model code does not include app/: use common/Globals.h and common/SysLog.h (tables/TabLog.h)"
#endif

#include "common/Globals.h"
#include "tables/TabLog.h"

#include <QObject>
#include <QString>

class QWidget;

// The start-up object. Its log helpers and the start-up values the model
// reads come from its ground-floor bases (SysLog, TabLog); the program's
// start-up code grows here.
class SysLoad : public QObject, public TabLog
{
    Q_OBJECT
public:
    explicit SysLoad(QObject *parent = nullptr);

    // Sets the program's constant globals (search and compare modes, the
    // digit string, the key and alignment tables).
    static void setRaznConst() { ::setRaznConst(); }

    // Codecs by name from Qt; UTF-8 becomes the locale codec.
    static void initCodecs() { ::initCodecs(); }

public slots:
    // A message from a second start of the program.
    void messageReceived(const QString &message);
};

extern SysLoad *sysload;
// The main window that screens open over; null before it exists.
extern QWidget *pwidScMc;

#endif
