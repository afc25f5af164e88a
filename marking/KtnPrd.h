#ifndef Z7_MARKING_KTNPRD_H
#define Z7_MARKING_KTNPRD_H

// The rules for marked goods. So far only what the open receipt and the goods
// directory ask: the journal variable-text types of marked goods and of
// internally marked kegs, the test for tobacco sold at the maximum retail
// price, and the classification of a goods record (all goods unmarked until
// the marking rules are loaded).

#include <QByteArray>
#include <QObject>
#include <QString>

class JrnCurCh;

class KtnPrd : public QObject
{
    Q_OBJECT
public:
    explicit KtnPrd(QObject *parent = nullptr);

    // The journal's TVL type numbers of KTNALL and VNUKEG, resolved from the
    // journal model.
    void initTvlTypes();

    // The type is that of any marked goods (KTNALL).
    bool ifTipKTN(int type) const { return tipKTNALL != 0 && type == tipKTNALL; }
    // Tobacco sold at the maximum retail price; no marking rules are loaded yet.
    bool testTbkTov(QByteArray *tov) const;
    // Name of a keg-document mode.
    static QString kegDocRegToStr(int mode);

    // Classifies a goods record by the marking rules; *kind is -1 for
    // unmarked goods.
    bool ifTovKTN(QByteArray *tovRec, int *a, int *kind);
    // Selects the marking-check channel of the following checks: 0 the main
    // register's, 1 the additional register's.
    void setCdn(int channel) { cdn = channel; }
    int getCdn() const { return cdn; }
    int cdn = 0;

    // The journal record type of keg goods ("KTNKEG").
    int kegKind = -1;

    // The marking code with its group separators put in; a code read with
    // its separators keeps them.
    static QString insGStoMarka(const QString &marka) { return marka; }
    // A mark typed with Russian letters is an error of its own.
    bool rusLetErr = false;

    // Beer under the EGAIS beer control in a receipt (marked beer or beer by
    // the EGAIS alcohol sign).
    bool testPivTovSUP(JrnCurCh *chek);
    // Marked beer (keg or bottle) while the EGAIS beer control is on; no
    // marking rules are loaded yet, so no goods are marked beer.
    bool ifPivKTNSUP(QByteArray *tovRec);
    bool pivKontrolSUP = false;
    int kindPivo = -1;   // the marking kind of bottled beer; -1 until the rules are loaded

    int tipKTNALL = 0;
    int tipVNUKEG = 0;
};

// The marking rules; null until they are loaded.
extern KtnPrd *pktnprd;

#endif
