#ifndef Z7_EGAIS_EGAISDOCUMS_H
#define Z7_EGAIS_EGAISDOCUMS_H

// The EGAIS documents menu. So far only what the cash desk asks of it: the
// write-off module and its option "списание".

#include "common/TypeErrText.h"

#include <QObject>
#include <QString>
#include <QStringList>

class EgaisZalSkladOst;
class QWidget;

class EgaisDocums : public QObject
{
    Q_OBJECT
public:
    explicit EgaisDocums(QObject *parent = nullptr) : QObject(parent) {}

    EgaisZalSkladOst *getZalSkladOst() const { return zalSkladOst; }
    // "по вскрытию тары" (the default): opened containers are written off at the desk.
    QString getSpisanie() const { return spisanie.isEmpty() ? QStringLiteral("по вскрытию тары") : spisanie; }

    // The menu's entries as reports: 4 for a name not its own, -1 when it
    // goes on and ends with snEndRpt. The entries come with the EGAIS
    // documents; none is offered yet.
    virtual void getReports(QStringList *list) { Q_UNUSED(list); }
    virtual int execReport(const QString &name, QWidget *parent)
    {
        Q_UNUSED(name);
        Q_UNUSED(parent);
        return 4;
    }
    QString getLastMsg() const { return lastMsg; }

    EgaisZalSkladOst *zalSkladOst = nullptr;
    QString spisanie;
    QString lastMsg;

signals:
    void snEndRpt(TypeErrRpt rez);
};

// The EGAIS documents menu; null when EGAIS documents are not set up.
extern EgaisDocums *pegaisdocs;

#endif
