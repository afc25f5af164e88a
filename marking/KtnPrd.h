#ifndef Z7_MARKING_KTNPRD_H
#define Z7_MARKING_KTNPRD_H

// The rules for marked goods. So far only what the open receipt and the goods
// directory ask: the journal variable-text types of marked goods and of
// internally marked kegs, the test for tobacco sold at the maximum retail
// price, and the classification of a goods record (all goods unmarked until
// the marking rules are loaded).

#include "common/TypeErrText.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

class BinTabDsr;
class JrnCurCh;

class KtnPrd : public QObject
{
    Q_OBJECT
public:
    explicit KtnPrd(QObject *parent = nullptr);
    ~KtnPrd() override;

    // The journal's TVL type numbers of KTNALL and VNUKEG, resolved from the
    // journal model.
    void initTvlTypes();

    // The type is that of any marked goods (KTNALL).
    bool ifTipKTN(int type) const { return tipKTNALL != 0 && type == tipKTNALL; }
    // Tobacco sold at the maximum retail price; no marking rules are loaded yet.
    virtual bool testTbkTov(QByteArray *tov) const;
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

    // ---- What the desk asks when it sells, returns and cancels marked goods ----
    // Until the marking rules are loaded nothing is marked: the checks below
    // answer as for goods outside every rule, the settings their defaults.

    // A setting of "Марочные изделия/Опции продажи" as its text: "+"/"-"
    // switches, the error modes ("продать как немаркированный", "выдать
    // ошибку", "запросить разрешения у кассира"), the tobacco price source
    // and the return of marked goods.
    virtual QString getOpt(const QString &name) const;
    // The goods' own error mode from the token "МРК" of its sign, else dflt.
    virtual int getMpErr(QByteArray *tov, int dflt);
    // Kind of an entered code: 4 no mark, 0 a code that fits the goods
    // barcode field, 1 to 3 mark forms; remembers the maximum retail price
    // of a tobacco mark.
    virtual int markaToRekv(const QByteArray &marka);
    // Forget / read the maximum retail price of the last mark (kopecks, -1 none).
    virtual void clrMrc() { mrc = -1; }
    virtual int getMrc() const { return mrc; }
    // The tag-1162 requisites / the goods barcode taken out of a mark.
    virtual bool markaTo1162(const QByteArray &marka, QByteArray *out);
    virtual bool markaToBarCode(const QByteArray &marka, QByteArray *barcode);
    // Whether the outside mark service, the online check or the local-module
    // check applies to the goods, with its error mode.
    virtual bool ifKtnDom(QByteArray *tov, int *mode);
    virtual bool ifKtnCdn(QByteArray *tov, int *mode);
    virtual bool ifKtnOfl(QByteArray *tov, int *mode);
    // The current channel has a check object.
    virtual bool isCdn() const { return false; }
    // Checks a mark for the goods: {0 accepted or an error code, message}.
    virtual QPair<int, QString> testKtnMarka(const QByteArray &marka, const QByteArray &tov);
    // Tag 1265 of the last check; expiry of the last tested mark.
    virtual QString getTag1265() const { return QString(); }
    virtual QDateTime getExpireDate(bool *has) const;
    // Returns by list: the goods is in the return list (sets tip and kind);
    // *asUnmarked: "возврат маркированного товара" is "возвратить как
    // немаркированный".
    virtual bool ifVzvTovKTNstd(QByteArray *tov, int *tip, int *kind, bool *asUnmarked);
    // Returns by sign: marked by its sign; the return variant of the token
    // "ВЗВ" (3 without a value, 1 or 2 the value, 0 another value, 1 no token).
    virtual bool ifVzvTovKTNmp(QByteArray *tov, int *tip, int *kind, int *variant);
    // A keg option of "Марочные изделия/Кеги пива:опции" has the value.
    virtual bool ifKegPrdOpt(const QString &option, const QString &value) const;

    // Writers of the mark records into a receipt. putKtnMarka writes the
    // "TOVKTN" record (flag tip, text the mark); the invalid-mark writers put
    // the goods line first, then "TOVKTNINV" (flag the code, text the mark)
    // and "DOPKTNERR" (flag the code, text the error). Each returns the
    // number of the last record written, -1 on failure.
    virtual int putKtnMarka(JrnCurCh *chek, const QByteArray &marka, int tip);
    virtual int putInvKtnMarka(JrnCurCh *chek, const QByteArray &line, const QByteArray &marka, const QString &err);
    virtual int putDomInvKtnMarka(JrnCurCh *chek, const QByteArray &line, const QByteArray &marka, int code,
                                  const QString &err);
    // The code of an invalid-mark text.
    static int invKtnCode(const QString &err);
    // Record number of the goods line whose "TOVKTN" or "TOVKTNINV" mark is
    // the mark, -1 none; findKtnMarka the number of the mark record itself.
    virtual int findTovKtnMarka(JrnCurCh *chek, const QByteArray &marka);
    virtual int findKtnMarka(JrnCurCh *chek, const QByteArray &marka);
    // Record number of the first goods line after record c whose valid mark
    // ("TOVKTN") is the mark, -1 none.
    virtual int findNextTovValidKtnMarka(int c, JrnCurCh *chek, const QByteArray &marka);
    // "сжатый чек: печать подсуммированных позиций" is "+" (the default):
    // the sales merged into one line are printed as goods text, else kept as
    // comments.
    bool ifKegPrdCmprPrintPos() const;
    // "сжатый чек: сжатый чек в журнал" is "+" (the default): the journal
    // keeps the receipt the register got; "сжатый чек: только один чек в
    // журнал" is "+" (the default): the other form is not journalled at all.
    bool ifKegPrdCmprChekToJrn() const;
    bool ifKegPrdCmprOneToJrn() const;

protected:
    int mrc = -1;
public:
    // ---- Beer kegs: the options of "Марочные изделия/Кеги пива:опции" ----
    // Binds the keg options table and its file (made with the default
    // options when missing) and clears the per-sale flags; false when the
    // description or the file name is missing.
    bool kegInit();
    // An option set by setKegPrdOpt, else the text in the table file, else
    // (empty, or no file) the built-in default.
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
    QMap<QString, QString> kegOpts;
    BinTabDsr *dsrKeg = nullptr;
    QString fnKeg;
    bool dbgProt = false;
    bool kegPrdNmk = false, tempKegPrdVol = false;

    // ---- Start of the mark checks (the login window at the start of sales) ----
    // "признак марочной продукции" is "отсутствует": no goods attribute marks
    // goods, so no check starts. It stays so until the marking rules are
    // loaded.
    bool prizNo = true;
    // Starts the local mark-check module; its result (code, text).
    virtual TypeErrText_ initTcpiot() { return TypeErrText_(); }
    // The local mark-check module is in use.
    virtual bool isTcpiot() const { return false; }
    // Starts the online mark checks: the results of the main register's
    // online and offline checks and of the additional register's.
    virtual void initCdn(TypeErrText_ *mainOnline, TypeErrText_ *mainOffline, TypeErrText_ *dopOnline,
                         TypeErrText_ *dopOffline)
    {
        *mainOnline = *mainOffline = *dopOnline = *dopOffline = TypeErrText_();
    }
};

// The marking rules; null until they are loaded.
extern KtnPrd *pktnprd;

#endif
