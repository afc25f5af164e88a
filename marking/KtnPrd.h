#ifndef Z7_MARKING_KTNPRD_H
#define Z7_MARKING_KTNPRD_H

// The rules for marked goods. So far only what the open receipt asks: the
// journal variable-text types of marked goods and of internally marked kegs,
// and the test for tobacco sold at the maximum retail price.

#include <QByteArray>
#include <QObject>
#include <QString>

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

    int tipKTNALL = 0;
    int tipVNUKEG = 0;
};

extern KtnPrd *pktnprd;

#endif
