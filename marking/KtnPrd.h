#ifndef Z7_MARKING_KTNPRD_H
#define Z7_MARKING_KTNPRD_H

// The rules for marked goods. So far only what the open receipt and the goods
// directory ask: the journal variable-text types of marked goods and of
// internally marked kegs, the test for tobacco sold at the maximum retail
// price, and the classification of a goods record (all goods unmarked until
// the marking rules are loaded).

#include <QByteArray>
#include <QMap>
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
    virtual bool ifTovKTN(QByteArray *tovRec, int *a, int *kind);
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

    int tipKTNALL = 0;
    int tipVNUKEG = 0;

    // ---- Beer kegs: the options of "Марочные изделия/Кеги пива:опции" ----
    // The option has that value (an option never set has its default).
    bool ifKegPrdOpt(const QString &option, const QString &value) const;
    QString kegPrdOpt(const QString &option) const;
    void setKegPrdOpt(const QString &option, const QString &value) { kegOpts.insert(option, value); }
    // "продажа по объёму" is "+", or a promotion sells by volume for now.
    bool ifKegPrdVol() const;
    // "продажа больше остатка": "выдать ошибку", "продать как немаркированный"
    // (also while a promotion runs), the question.
    bool ifKegOstError() const;
    bool ifKegOstNemark() const;
    bool ifKegOstZapros() const;
    // "кега не подключена": the question, "выдать ошибку", "продать как
    // немаркированный"; a promotion makes it the last.
    bool ifNoKegPrdZapros() const;
    bool ifNoKegPrdError() const;
    bool ifNoKegPrdNemark() const;
    void setKegPrdNmk(bool on) { kegPrdNmk = on; }
    void setTempKegPrdVol(bool on) { tempKegPrdVol = on; }
    // Writes the "TOVKTN" record of a mark (flag tip) at the end of the
    // receipt; its record number, -1 when it was not written.
    int putKtnMarka(JrnCurCh *chek, const QByteArray &marka, int tip);
    QMap<QString, QString> kegOpts;
    bool kegPrdNmk = false, tempKegPrdVol = false;
};

// The marking rules; null until they are loaded.
extern KtnPrd *pktnprd;

#endif
