#ifndef Z7_DIRECTORIES_KTNMARKS_H
#define Z7_DIRECTORIES_KTNMARKS_H

// What the goods directory, the journal, the fiscal helpers and the drivers
// ask the marking module about goods and their marks: whether goods are
// marked and of which kind, the subject of payment, the fiscal tags of a
// mark, and the one mark record a register's refusal rewrites. They stand
// below the marking module (marking/KtnPrd), which implements this and
// installs where they find it when it is made. Without a module no goods
// are marked.

#include "common/HookSlot.h"

#include <QByteArray>
#include <QString>

class JrnCurCh;

class KtnMarks : public HookSlot<KtnMarks>
{
public:
    virtual ~KtnMarks() = default;

    // ---- Goods ----
    // Whether the goods record is of marked goods; its kind and sub-kind
    // (-1 for none).
    [[nodiscard]] virtual bool ifTovKTN(QByteArray *tov, int *kind, int *subKind) = 0;
    // Tobacco sold at its maximum retail price.
    [[nodiscard]] virtual bool testTbkTov(QByteArray *tov) = 0;
    // The text record type is that of a mark (the kind of marked goods).
    virtual bool ifTipKTN(int kind) const = 0;
    // The kind codes: tobacco, marked goods as a whole, keg, keg of the
    // desk's own (0 when the marking tables have none).
    virtual int getFlTbk() const = 0;
    virtual int getFlAll() const = 0;
    virtual int getFlKeg() const = 0;
    virtual int getFlVnuKeg() const = 0;
    // The subject of payment (tag 1212) of goods that are "товар" in the
    // directory; alk for goods with an excise mark.
    [[nodiscard]] virtual int getPPR(QByteArray *tov, bool alk) = 0;

    // ---- Options ----
    // The text of a sale option of the marking tables; empty without one.
    virtual QString getOpt(const QString &name) const = 0;
    // A number that stays while getOpt answers as it did when the number
    // was given; 0 when that cannot be told (getOpt is then read anew).
    virtual quint64 optVersion() const { return 0; }
    // The industry requisite (tag 1260) goes into the receipt.
    virtual bool getTag1260() const = 0;
    // The result code of a mark the register did not confirm.
    virtual int getErrCode105() const = 0;
    // Selects the check channel of the following checks: 0 the main
    // register's, 1 the additional register's.
    virtual void setCdn(int channel) = 0;

    // ---- Fiscal tags of a mark ----
    // The product code (tag 1162) of a mark; false (out the fallback or
    // empty) when the mark does not convert.
    [[nodiscard]] virtual bool markaTo1162(const QByteArray &marka, QByteArray *out) = 0;
    // The same as a whole TLV 1162.
    [[nodiscard]] virtual bool markaToTLV1162(const QString &marka, QByteArray *out) = 0;
    // The goods code a register takes for a mark.
    virtual QString markaToKodTovara(const QString &marka, bool insGs, bool delTail) = 0;
    // The TLV 1260 with tag 1265 = the text; empty when the text is too
    // long for it (the line is then refused, never sent without it).
    virtual QByteArray tlv1260(const QString &tag1265) = 0;

    // ---- Mark records of a receipt ----
    // Turns the first mark after the goods line at line into an invalid one
    // with the code and the failure text: line + 1 when one was turned, else
    // line.
    [[nodiscard]] virtual int replKtnToInvKtn(JrnCurCh *chek, int line, int code, const QString &err) = 0;

    // The authority, document date and document number of the industry
    // requisite of marked goods (tags 1262, 1263, 1264).
    static constexpr const char *ind1262 = "030";
    static constexpr const char *ind1263 = "21.11.2023";
    static constexpr const char *ind1264 = "1944";
    // The name of a keg notification mode (0 none ... 4 debugging).
    static QString kegDocRegToStr(int mode);
};

#endif
