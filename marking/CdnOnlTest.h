#ifndef Z7_MARKING_CDNONLTEST_H
#define Z7_MARKING_CDNONLTEST_H

// The extended mark check of one fiscal register's channel. So far only what
// the marking module asks of it: the keg connection settings and the
// protocol switch.

#include <QObject>
#include <QString>

class CdnOnlTest : public QObject
{
    Q_OBJECT
public:
    explicit CdnOnlTest(QObject *parent = nullptr) : QObject(parent) {}

    // The field of row 0 of the keg connection table reads the value.
    bool ifKegPodklOpt(const QString &option, const QString &value) const;
    void setDbgProt(bool on);

    QString kegPodklFn;                                   // keg connection table file
    QString kegDocStrReg = QStringLiteral("отсутствует");  // keg notification mode
    int kegDocIntReg = 0;
    bool dbgProt = true;
};

#endif
