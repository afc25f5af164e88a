#ifndef Z7_EXCHANGE_DUSZELMAR_H
#define Z7_EXCHANGE_DUSZELMAR_H

// The link to the "Ostrivan Tellor" back office. So far it holds the agents
// table (goods sold on behalf of a principal, keyed by goods code) and the
// operation lines of a closed shift's journal.

#include "common/TypeErrText.h"
#include "journal/ParaZI.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class BinTabDsr;
class QWidget;

class DusZelmar : public QObject
{
    Q_OBJECT
public:
    explicit DusZelmar(QObject *parent = nullptr);

    // The link's part of the shift close: it only logs; 0.
    virtual int smenRpt(ParaZI shift);
    QString getLastMsg() const { return lastMsg; }
    // The link's report names and the report of one of them: 4 for a name
    // not its own, -1 when it goes on and ends with snEndRpt.
    virtual void getReports(QStringList *list);
    virtual int execReport(const QString &name, QWidget *parent);

    // Finds the agents table and its file; without it the agent look-ups
    // find nothing and both agent signs are -1. True when the table is there.
    bool initAgt();

    // The first agents record of the goods code; empty with found false when
    // the table, its "код" field or the record is missing.
    QByteArray findAgt(const QString &code, bool *found);
    // A field of an agents record: its integer (-1 when the table lacks the
    // field) or its text (empty then).
    int getAgtInt(QByteArray *rec, const QString &field) const;
    QString getAgtStr(QByteArray *rec, const QString &field) const;
    // Whether a "признак агента" value means a commission agent, an agent.
    bool ifPriznKomiss(int value) const { return agtDsr && value == priznKomiss; }
    bool ifPriznAgent(int value) const { return agtDsr && value == priznAgent; }

    // Writes the operation lines of the shift's journal into the file
    // (Windows-1251, replacing it).
    void putSmenJrnLoc(const ParaZI &zi, const QString &file, bool *ok);

    // False when the quantity is not a whole number of units and the goods
    // is sold by the piece (its "дробн.кол-во" does not allow fractions).
    bool testDrobnKol(int kolvo, const QByteArray &tovRec) const;

    // One step of the folder watch; the exchange by files comes with the
    // exchange subsystem.
    void testChangeDir() {}
    void setDbgParm(int level) { dbgLevel = level; }
    int dbgParm() const { return dbgLevel; }
    // The debug protocol: the link's message level is above 0.
    bool isProtokol() const { return dbgLevel > 0; }
    // The separator of the link's text files ("разделитель в текстовых
    // файлах" of its options); empty when the options give none.
    QString razdTxt() const;

    BinTabDsr *agtDsr = nullptr;   // layout of "Агенты"
    QString agtFn;                 // its file
    int priznKomiss = -1;
    int priznAgent = -1;

signals:
    // The end of a report that went on.
    void snEndRpt(TypeErrRpt rez);
    // A restart of the program, or a program to run, asked by the back
    // office; a process on a device begins or ends.
    void snReExec(bool flReExec, QString progname);
    void snExec(bool flReExec, QString progname);
    void snBegProcDev(QString name);
    void snEndProcDev(QString name);

private:
    int dbgLevel = 0;

private:
    QString lastMsg;
};

// The Ostrivan Tellor link; null when the installation has none.
extern DusZelmar *pduszelmar;

#endif
