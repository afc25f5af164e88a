#ifndef Z7_JOURNAL_JRNCURCH_H
#define Z7_JOURNAL_JRNCURCH_H

// The open receipt: the journal records of one receipt, in order, kept in a
// record store that its owner creates.

#include <QByteArray>
#include <QObject>
#include <QString>

class JCCRepr;

class JrnCurCh : public QObject
{
    Q_OBJECT
public:
    explicit JrnCurCh(QObject *parent = nullptr);
    ~JrnCurCh() override;

    bool init(int recLen, int maxRecs, JCCRepr *store, const QString &name, int protocol);
    bool clear();
    void clearServ();

    int getRecLen() const { return recLen; }
    int getRecCount();
    QByteArray getRec(int n, bool *ok = nullptr);
    QByteArray getChek(bool *ok = nullptr);
    // Appends the records of an image; returns the new record count.
    int putChek(QByteArray image, bool recompute);
    // Appends one record with no check; returns its index.
    int putRec(QByteArray rec);

    QString name;
    int recLen = 0;
    int minRows = 25;
    JCCRepr *store = nullptr;
    int protocol = 0;
    QByteArray curRec;
    int lastPut = -1;
    bool tabBound = false;
};

#endif
