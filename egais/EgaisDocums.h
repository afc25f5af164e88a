#ifndef Z7_EGAIS_EGAISDOCUMS_H
#define Z7_EGAIS_EGAISDOCUMS_H

// The EGAIS documents menu. So far only what the cash desk asks of it: the
// write-off module and its option "списание".

#include <QObject>
#include <QString>

class EgaisZalSkladOst;

class EgaisDocums : public QObject
{
    Q_OBJECT
public:
    explicit EgaisDocums(QObject *parent = nullptr) : QObject(parent) {}

    EgaisZalSkladOst *getZalSkladOst() const { return zalSkladOst; }
    // "по вскрытию тары" (the default): opened containers are written off at the desk.
    QString getSpisanie() const { return spisanie.isEmpty() ? QStringLiteral("по вскрытию тары") : spisanie; }

    EgaisZalSkladOst *zalSkladOst = nullptr;
    QString spisanie;
};

// The EGAIS documents menu; null when EGAIS documents are not set up.
extern EgaisDocums *pegaisdocs;

#endif
