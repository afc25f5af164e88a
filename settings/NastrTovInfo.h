#ifndef Z7_SETTINGS_NASTRTOVINFO_H
#define Z7_SETTINGS_NASTRTOVINFO_H

// The goods directory as the terminal settings read it: its department and
// group fields and files, the marking attribute and the department of a
// goods record, its planned stock. The directory stands above the settings;
// it installs its answer when it is made. Without one there is no goods
// directory. The two texts a goods record's fields hold that the settings
// read too are decoded here, where both floors find them.

#include "common/HookSlot.h"

#include <QByteArray>
#include <QString>

class NastrTovInfo : public HookSlot<NastrTovInfo>
{
public:
    virtual ~NastrTovInfo() = default;
    // Whether the goods records have a department (group) field.
    virtual bool hasOtdel() const = 0;
    virtual bool hasGrp() const = 0;
    // The files of the departments and the groups.
    virtual QString otdFile() const = 0;
    virtual QString grpFile() const = 0;
    // Whether the goods records carry the marking attribute and it is used.
    virtual bool ifMPriznak() const = 0;
    // The marking attribute's text and the department of a goods record.
    virtual QString mpText(QByteArray *rec) const = 0;
    virtual int otdelFromRecord(QByteArray *rec) const = 0;
    // Whether the goods have a planned stock.
    virtual bool isPlanOst() const = 0;

    // Tag 2108 (the measure of the quantity) of a unit name: "кг" 11, "л"
    // 41, anything else ("шт.") 0.
    [[nodiscard]] static int tag2108FromName(const QString &name);
    // Whether the marking attribute text ("[МРК1,КЕГ]") holds key; its digit
    // (1, 2, 0 without one, 3 for a key of three letters) into *number.
    [[nodiscard]] static bool mpFromText(const QString &text, const QString &key, int *number);
};

#endif
