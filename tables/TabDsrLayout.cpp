/*
 * Compiles XML table descriptions into binary layouts, and finds, edits and replaces the compiled
 * ones. toBinTabDsr reads the table attributes, builds the fields, lets setRelLenTab assign
 * lengths and offsets, and then has setDfltTab write the default record, which needs those
 * offsets. Finished layouts are kept as pointers in the shared list binTabDsrs and are looked up
 * by full name, suffix included. The methods that change a length or expand a goods field run the
 * length step again, because each offset depends on the fields before it.
 */
#include "tables/TabDsr.h"

#include "common/CodePages.h"
#include "common/Globals.h"
#include "common/TextFiles.h"
#include "common/TextHelpers.h"
#include "common/TextStream.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/DefName.h"
#include "tables/DefTag.h"
#include "tables/FieldHelpers.h"
#include "tables/Fld.h"
#include "tables/ItemFmt.h"
#include "tables/NArray.h"
#include "tables/TabLog.h"
#include "tables/TovLayout.h"
#include "tables/XmlNamRel.h"
#include "tables/XmlNListNArray.h"
#include "tables/XmlObj.h"
#include "tables/XmlTabDsr.h"

#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QRegularExpression>

// TabDsr: compiled layouts of table files.

// ===========================================================================
// Compiled layouts
// ===========================================================================

QString TabDsr::kfgSuffix()
{
    // getBinTabDsr and removeBinTabDsr append this text to the name they are given, so a layout is
    // found only if its stored name ends with exactly what tr() returns here.
    return tr("/Конфигурация полей");
}

bool TabDsr::setBinTabDsr(XmlTabDsr *tab)
{
    BinTabDsr *bin = toBinTabDsr(tab, 0);
    if (!bin)
        return false;
    // Appends without looking for a layout of the same name. getBinTabDsr returns the first match,
    // so an earlier entry would win; putBinTabDsr is the call that replaces.
    binTabDsrs->append(bin);
    return true;
}

BinTabDsr *TabDsr::toBinTabDsr(XmlTabDsr *tab, int)
{
    if (!tab)
        return nullptr;
    BinTabDsr *bin = new BinTabDsr(tab->n);

    bool ok = false;
    // The row count is the one required table attribute: text that does not convert to an integer
    // rejects the whole table, while 0 is accepted.
    const int rows = getRelItemValue(QStringLiteral("rows"), tab->rel).toInt(&ok);
    if (!ok) {
        TabLog::logTabNoRow(tab, QStringLiteral("rows"));
        delete bin;
        return nullptr;
    }
    bin->rows = rows;

    const QString sep = getRelItemValue(QStringLiteral("sep"), tab->rel);
    // The separator is a single byte, so only the first byte of the value counts: ";;" gives ';',
    // and an empty value gives a comma.
    bin->sep = sep.isEmpty() ? ',' : sep.toUtf8().at(0);
    const int rorows = getRelItemValue(QStringLiteral("rorows"), tab->rel).toInt(&ok);
    // Only the number 1 switches this on; 0, 2 or a word all leave it false.
    bin->rorows = ok && rorows == 1;
    bin->dop = getRelItemValue(QStringLiteral("dop"), tab->rel);

    const QString reftd = getRelItemValue(QStringLiteral("reftd"), tab->rel);
    // A table can borrow the fields of another description. The list pointer is shared, not
    // copied, and it is set on the XML table itself because toBinFldDsr and the reffd and refei
    // lookups read the fields from there. If the name is not found or is not a KindTabDsr object,
    // the table keeps its own list.
    if (!reftd.isEmpty()) {
        XmlObj *ref = findXmlObj(reftd);
        if (ref && ref->kind == XmlObj::KindTabDsr)
            tab->flds = static_cast<XmlTabDsr *>(ref)->flds;
    }

    bin->flds = new QList<BinFldDsr *>;
    // Null source fields are dropped, so a position in the layout can be lower than the position
    // in the description.
    if (tab->flds)
        for (int i = 0; i < tab->flds->size(); ++i)
            if (BinFldDsr *f = toBinFldDsr(tab, i))
                bin->flds->append(f);

    if (bin->flds->isEmpty()) {
        TabLog::logErrInTab(tab, tr("нет полей."));
        return nullptr;
    }
    // Has to come before the default record is created, because recLen is known only after the
    // last field has been placed.
    if (!setRelLenTab(bin, 0)) {
        TabLog::logErrInTab(tab, tr("неправильная длина полей."));
        return nullptr;
    }
    bin->dfltRec = QByteArray(bin->recLen, '\0');
    if (!setDfltTab(bin))
        return nullptr;
    return bin;
}

BinFldDsr *TabDsr::toBinFldDsr(XmlTabDsr *tab, int index)
{
    if (!tab || !tab->flds || index < 0 || index >= tab->flds->size())
        return nullptr;
    Fld *src = tab->flds->at(index);
    if (!src)
        return nullptr;

    BinFldDsr *fld = new BinFldDsr;
    fld->name = src->n;
    fld->type = 0;
    fld->codec = 0;
    fld->ord = 0;
    fld->lmin = 0;
    fld->button = 0;
    fld->src = 0;
    fld->ro = false;
    fld->vis = true;
    // For both lengths -1 means "not given". The steps after the attributes test for it, so 0
    // cannot be used as the starting value: a length of 0 has a meaning of its own in
    // setRelLenFld.
    fld->len = -1;
    fld->lmax = -1;
    fld->offset = 0;
    fld->enumTexts = nullptr;
    fld->enumNums = nullptr;

    QString reffd;
    if (src->rel)
        for (const RelItem &r : *src->rel)
            if (r.n == QLatin1String("reffd") && !r.v.isEmpty())
                reffd = r.v;
    // The referenced field is applied first and the field's own attributes after it, so own values
    // override borrowed ones: with l=10 in the reference and l=20 here, the length is 20. A reffd
    // inside the referenced field is not followed.
    if (!reffd.isEmpty())
        if (Fld *ref = getTabFld(tab, reffd))
            setRelToBinFld(tab, ref->rel, fld);
    setRelToBinFld(tab, src->rel, fld);

    // Runs after the attributes because the default depends on the type and, for an enumeration,
    // on its first text. A dflt attribute that is present but empty also ends up with the type's
    // default.
    if (fld->dflt.isEmpty())
        fld->dflt = getDflt(fld);
    // For text types getLmax returns the length, which may itself still be -1; the next check then
    // turns that into 0. A text field with l=20 and no lmax gets 20.
    if (fld->lmax == -1)
        fld->lmax = getLmax(fld);
    if (fld->lmax == -1)
        fld->lmax = 0;
    return fld;
}

// Collects enumeration items in attribute order. "ei" items take the next counter value, "ein"
// items carry their own number before the first comma and do not advance the counter. The items
// ei=A, ein=5,B, ei=C give the texts A, B, C with the numbers 0, 5, 1. The counter has to start at
// -1 for the first item to get 0.
void TabDsr::fillEnumItems(QList<RelItem> *rel, BinFldDsr *fld, int *counter, bool *withNums)
{
    if (!rel)
        return;
    for (const RelItem &r : *rel) {
        const bool ei = r.n == QLatin1String("ei");
        const bool ein = r.n == QLatin1String("ein");
        if (!ei && !ein)
            continue;
        if (ein) {
            const int comma = r.v.indexOf(QLatin1Char(','));
            bool ok = false;
            const int num = comma >= 0 ? r.v.left(comma).toInt(&ok) : 0;
            if (ok) {
                fld->enumTexts->append(r.v.mid(comma + 1));
                fld->enumNums->append(num);
                *withNums = true;
                continue;
            }
        }
        // An "ein" item without a comma, or with no valid number before it, also arrives here and
        // is kept with its whole value as the text.
        ++*counter;
        fld->enumTexts->append(r.v);
        fld->enumNums->append(*counter);
    }
}

// Applies a list of attributes to a field and can run twice on the same one, first for the
// reference and then for the field itself. Attributes absent from the list leave the field as it
// was, and unknown names are ignored.
void TabDsr::setRelToBinFld(XmlTabDsr *tab, QList<RelItem> *rel, BinFldDsr *fld)
{
    if (!rel || !fld)
        return;
    QString refei;
    bool hasDflt = false;
    QString dflt;
    auto toInt = [](const QString &v) {
        bool ok = false;
        const int n = v.toInt(&ok);
        // A number that does not convert becomes -1, so a malformed l or lmax is treated as not
        // given.
        return ok ? n : -1;
    };
    for (const RelItem &r : *rel) {
        const QString &n = r.n;
        if (n == QLatin1String("t")) {
            fld->type = toBinType(r.v);
        } else if (n == QLatin1String("l")) {
            fld->len = toInt(r.v);
        } else if (n == QLatin1String("c")) {
            fld->codec = toBinCodec(r.v);
        } else if (n == QLatin1String("ord")) {
            fld->ord = toBinOrd(r.v);
        } else if (n == QLatin1String("lmin")) {
            fld->lmin = toInt(r.v);
        } else if (n == QLatin1String("lmax")) {
            fld->lmax = toInt(r.v);
        } else if (n == QLatin1String("button")) {
            fld->button = toBinButton(r.v);
        } else if (n == QLatin1String("ro")) {
            bool ok = false;
            fld->ro = r.v.toInt(&ok) == 1 && ok;
        } else if (n == QLatin1String("vis")) {
            fld->vis = r.v == QLatin1String("1");
        } else if (n == QLatin1String("secret")) {
            fld->secret = r.v == QLatin1String("1");
        } else if (n == QLatin1String("dn")) {
            fld->dn = r.v;
        } else if (n == QLatin1String("inpmask")) {
            fld->inpmask = r.v;
        } else if (n == QLatin1String("dop")) {
            fld->dop = r.v;
        } else if (n == QLatin1String("refei")) {
            refei = r.v;
        } else if (n == QLatin1String("dflt")) {
            hasDflt = true;
            dflt = r.v;
        }
    }

    // Items are gathered after the loop because the type and refei may stand anywhere among the
    // attributes. Texts already filled by an earlier call are kept, so items taken through reffd
    // are not replaced by the second call.
    if (fld->type == BinFldDsr::ENUM && (!fld->enumTexts || fld->enumTexts->isEmpty())) {
        fld->enumTexts = new QStringList;
        fld->enumNums = new QList<int>;
        int counter = -1;
        bool withNums = false;
        fillEnumItems(rel, fld, &counter, &withNums);
        // The items of the refei field are used only when this list supplied none.
        if (fld->enumTexts->isEmpty() && !refei.isEmpty())
            if (Fld *ref = getTabFld(tab, refei))
                fillEnumItems(ref->rel, fld, &counter, &withNums);
        // The automatic numbers merely repeat the positions, so they are dropped; an empty
        // enumNums therefore marks an enumeration without explicit numbers.
        if (!withNums)
            fld->enumNums->clear();
    }

    if (hasDflt)
        fld->dflt = dflt;
}

namespace {

// The longest field and the longest record a layout may have.
const qint64 kMaxRecLen = 65535;

// Packs two digits per byte and rounds the result up to an even number of bytes: lmax 5 needs 3
// bytes and gets 4, lmax 7 gets 4, lmax 9 needs 5 and gets 6. The upper cap is one more than the
// limit, so the value fits an int and setRelLenFld still refuses it.
int bcdLen(int lmax)
{
    // In 64 bits: a huge lmax must give a length that is refused, not wrap.
    return int(qMin<qint64>(((qint64(lmax) + 1) / 2 + 1) / 2 * 2, kMaxRecLen + 1));
}

int goodsRecLen()
{
    // With no current goods layout the length is 0, which setRelLenFld accepts for a TOVAR field
    // only.
    const TovLayout *tov = TovLayout::current();
    if (!tov)
        return 0;
    return tov->tovDsr() ? tov->tovDsr()->recLen : tov->recLen();
}

// Whether a field of this type at an odd offset moves to the next even one.
bool movesToEven(int type, int len)
{
    switch (type) {
    case BinFldDsr::UNDEF:
    case BinFldDsr::DATE:
    case BinFldDsr::TIME:
    case BinFldDsr::SKIP:
    case BinFldDsr::BIGSUMMA:
    case BinFldDsr::DNINEDELI:
    case BinFldDsr::CHISLAMESJACA:
    case BinFldDsr::PROG:
    case BinFldDsr::DATEYYYY:
    case BinFldDsr::DATEDOT:
        return false;
    case BinFldDsr::INTEGER:
    case BinFldDsr::SUMMA:
    case BinFldDsr::KOLICH:
    case BinFldDsr::CELKOLICH:
    case BinFldDsr::ENUM:
    case BinFldDsr::KOEFOPL:
        // These types move only when their length is even: a 4-byte INTEGER at offset 3 goes to 4,
        // a 3-byte one stays at 3. The length must therefore be settled before this is asked.
        return len % 2 == 0;
    default:
        return true;
    }
}

} // namespace

// Places the fields one after another and sets the record length. An ENUM of 1 byte followed by a
// 4-byte INTEGER gives offsets 0 and 2, because the INTEGER moves to an even offset, and a record
// of 6 bytes. All offsets are recomputed from 0, so it can be called again after a field changes.
bool TabDsr::setRelLenTab(BinTabDsr *tab, int)
{
    if (!tab || !tab->flds)
        return false;
    qint64 off = 0;
    const int count = tab->flds->size();
    for (int i = 0; i < count; ++i) {
        BinFldDsr *f = tab->flds->at(i);
        if (!f)
            continue;
        f->offset = int(off);
        if (!setRelLenFld(f, i == count - 1, 0)) {
            qDebug() << "TabDsr::setRelLenTab error fld:" << i << f->name;
            return false;
        }
        // Reads the offset back from the field, since setRelLenFld may have moved it by one. The
        // sum is made in 64 bits so that it cannot wrap before the limit is tested.
        off = qint64(f->offset) + f->len;
        if (off > kMaxRecLen) {
            qDebug() << "TabDsr::setRelLenTab record too long at fld:" << i << f->name << off;
            return false;
        }
    }
    // Rounds the record up to an even length: 7 bytes become 8.
    tab->recLen = int((off + 1) / 2 * 2);
    return true;
}

bool TabDsr::setRelLenFld(BinFldDsr *fld, bool last, int)
{
    if (!fld)
        return false;
    if (fld->len < -1)  // a length below -1 is no length at all
        return false;
    // An explicit length of 0 is allowed for a text only in the last place, where it adds nothing
    // to the record length. It returns before the alignment step, so its offset may stay odd.
    if (fld->len == 0 && last && isText(fld->type))
        return true;
    // From here 0 and -1 both ask for the usual length of the type; a positive length from the
    // description is kept.
    if (fld->len == 0 || fld->len == -1) {
        switch (fld->type) {
        case BinFldDsr::INTEGER:
        case BinFldDsr::SUMMA:
        case BinFldDsr::KOLICH:
        case BinFldDsr::CELKOLICH:
        case BinFldDsr::DATEYYYY:
            fld->len = 4;
            break;
        case BinFldDsr::DATE:
        case BinFldDsr::TIME:
        case BinFldDsr::DATEDOT:
            fld->len = 3;
            break;
        case BinFldDsr::PROCENT:
        case BinFldDsr::TIMEHM:
            fld->len = 2;
            break;
        case BinFldDsr::DATETIME:
        case BinFldDsr::DATETIMEHM:
            fld->len = 6;
            break;
        case BinFldDsr::ENUM:
            fld->len = 1;
            break;
        case BinFldDsr::KOEFOPL:
            fld->len = 8;
            break;
        case BinFldDsr::TEXT:
        case BinFldDsr::DIGIT:
        case BinFldDsr::TEXTLFF:
        case BinFldDsr::DIGITLFF:
        case BinFldDsr::TEXTLZ:
        case BinFldDsr::DIGITLZ:
        case BinFldDsr::TEXTNL:
            // A text without a length takes lmax. If that is 0 as well, the check after the switch
            // refuses the field, even in the last place, because the exception above looks at the
            // length as it was given.
            fld->len = fld->lmax;
            break;
        case BinFldDsr::BCD:
        case BinFldDsr::BCDR0:
        case BinFldDsr::BCDLF:
            fld->len = bcdLen(fld->lmax);
            break;
        case BinFldDsr::TOVAR:
            fld->len = goodsRecLen();
            break;
        case BinFldDsr::SKIP:
        case BinFldDsr::PROG:
            fld->len = 0;
            return true;
        default:  // UNDEF, BIGSUMMA, DNINEDELI, CHISLAMESJACA keep their length
            break;
        }
    } else if (fld->type == BinFldDsr::SKIP || fld->type == BinFldDsr::PROG) {
        return true;
    }
    // Catches fields that still have no length, such as a BCD with lmax 0 or an UNDEF without an l
    // attribute. TOVAR is exempt because its length comes from the goods layout, which may be
    // absent.
    if ((fld->len == 0 || fld->len == -1) && fld->type != BinFldDsr::TOVAR)
        return false;
    if (fld->len < 0)
        fld->len = 0;
    // A field longer than a record may be, and a payment coefficient of
    // another width than its 8 bytes, would be read and written past the
    // field.
    if (fld->len > kMaxRecLen || (fld->type == BinFldDsr::KOEFOPL && fld->len != 8))
        return false;
    // Done last because movesToEven needs the final length. The skipped byte belongs to no field
    // and keeps whatever the default record holds there.
    if ((fld->offset & 1) && movesToEven(fld->type, fld->len))
        ++fld->offset;
    return true;
}

bool TabDsr::setDfltTab(BinTabDsr *tab)
{
    if (!tab || !tab->flds || tab->flds->isEmpty())
        return false;
    BinFldDsr *first = tab->flds->first();
    // A table that starts with a TEXTNL field gets no field defaults; its default record is left
    // as it is.
    if (first && first->type == BinFldDsr::TEXTNL)
        return true;
    // Only ever lengthens the record. Cutting a record that is too long is left to the caller, as
    // setFldNewLen does.
    if (tab->dfltRec.size() < tab->recLen)
        tab->dfltRec.append(QByteArray(tab->recLen - tab->dfltRec.size(), '\0'));
    for (BinFldDsr *f : *tab->flds) {
        if (!f)
            continue;
        // Converts the default text into bytes at the field's offset, so setRelLenTab must have
        // run before. One default that does not convert makes the whole table fail; the fields
        // before it have already been written by then.
        if (!reprToRec(f->dflt, &tab->dfltRec, f, false)) {
            SysLog::logErrT(tr("таблица <%1>: умолчание поля <%2>  <%3>")
                                 .arg(tab->name, f->name, f->dflt));
            return false;
        }
    }
    return true;
}

// Supplies the default as text in the form the field type is written in, since setDfltTab passes
// it through reprToRec like any other value.
QString TabDsr::getDflt(BinFldDsr *fld)
{
    if (!fld)
        return QString();
    switch (fld->type) {
    case BinFldDsr::UNDEF:
    case BinFldDsr::TOVAR:
    case BinFldDsr::KOEFOPL:
        return QStringLiteral(" ");
    case BinFldDsr::DIGIT:
    case BinFldDsr::INTEGER:
    case BinFldDsr::SUMMA:
    case BinFldDsr::KOLICH:
    case BinFldDsr::BCD:
    case BinFldDsr::PROCENT:
    case BinFldDsr::BCDR0:
    case BinFldDsr::CELKOLICH:
    case BinFldDsr::DIGITLFF:
    case BinFldDsr::DIGITLZ:
    // Wide amounts and day numbers are numbers too: "0" converts.
    case BinFldDsr::BIGSUMMA:
    case BinFldDsr::DNINEDELI:
    case BinFldDsr::CHISLAMESJACA:
        return QStringLiteral("0");
    case BinFldDsr::DATE:
        return QStringLiteral("01-01-00");
    case BinFldDsr::TIME:
        return QStringLiteral("00:00:00");
    case BinFldDsr::DATETIME:
        return QStringLiteral("01-01-00 00:00:00");
    case BinFldDsr::TIMEHM:
        return QStringLiteral("00:00");
    case BinFldDsr::ENUM:
        // The first text is the default, so the order of items in the description matters; an
        // enumeration without items gets an empty string.
        return fld->enumTexts && !fld->enumTexts->isEmpty() ? fld->enumTexts->first() : QString();
    case BinFldDsr::TEXTLFF:
        return QString(QChar(0x00FF));
    case BinFldDsr::DATETIMEHM:
        return QStringLiteral("01-01-00 00:00");
    case BinFldDsr::DATEYYYY:
        return QStringLiteral("01-01-2000");
    case BinFldDsr::DATEDOT:
        return QStringLiteral("01.01.00");
    default:  // TEXT, SKIP, BCDLF, TEXTLZ, TEXTNL, PROG
        return QString();
    }
}

// Gives the greatest text width for a type. For dates and times it equals the length of the
// default text from getDflt: "01-01-00" is 8 characters, "01-01-00 00:00:00" is 17.
int TabDsr::getLmax(BinFldDsr *fld)
{
    if (!fld)
        return 0;
    switch (fld->type) {
    case BinFldDsr::TEXT:
    case BinFldDsr::DIGIT:
    case BinFldDsr::TEXTLFF:
    case BinFldDsr::DIGITLFF:
    case BinFldDsr::TEXTLZ:
    case BinFldDsr::DIGITLZ:
    case BinFldDsr::TEXTNL:
    case BinFldDsr::PROG:
        return fld->len;
    case BinFldDsr::INTEGER:
    case BinFldDsr::SUMMA:
    case BinFldDsr::KOLICH:
    case BinFldDsr::CELKOLICH:
    case BinFldDsr::DATEYYYY:
        return 10;
    case BinFldDsr::DATE:
    case BinFldDsr::TIME:
    case BinFldDsr::DATEDOT:
        return 8;
    case BinFldDsr::PROCENT:
    case BinFldDsr::TIMEHM:
        return 5;
    case BinFldDsr::DATETIME:
        return 17;
    case BinFldDsr::DATETIMEHM:
        return 14;
    case BinFldDsr::KOEFOPL:
        return 15;
    case BinFldDsr::ENUM: {
        int m = 0;
        if (fld->enumTexts)
            for (const QString &s : *fld->enumTexts)
                m = qMax(m, s.size());
        // The longest item decides: texts of 2 and 5 characters give 5, and an enumeration without
        // texts gives 0.
        return m;
    }
    default:  // as given: no lmax attribute means 0
        return 0;
    }
}

BinTabDsr *TabDsr::getBinTabDsr(const QString &tabName, bool debug)
{
    return getBinTabDsr(QString(), tabName, debug);
}

BinTabDsr *TabDsr::getBinTabDsr(const QString &prefix, const QString &tabName, bool debug)
{
    // The full name is prefix, table name and suffix joined without separators, and it must match
    // exactly, letter case included. The overload without a prefix comes here with an empty one.
    const QString full = prefix + tabName + kfgSuffix();
    if (debug)
        qDebug() << "TabDsr::getBinTabDsr:" << tabName << full << binTabDsrs->size();
    for (int i = 0; i < binTabDsrs->size(); ++i) {
        BinTabDsr *t = binTabDsrs->at(i);
        if (!t)
            continue;
        if (debug)
            qDebug() << "TabDsr::getBinTabDsr i:" << i << t->name;
        if (t->name == full)
            return t;
    }
    return nullptr;
}

// Replaces the layout of the same name or adds a new one. The stored names are compared in full,
// so no suffix is appended here. The first match is taken out of the list without being deleted,
// and the new layout goes to the end, which changes the order.
void TabDsr::putBinTabDsr(BinTabDsr *tab)
{
    if (!tab)
        return;
    for (int i = 0; i < binTabDsrs->size(); ++i) {
        BinTabDsr *t = binTabDsrs->at(i);
        if (t && t->name == tab->name) {
            binTabDsrs->removeAt(i);
            break;
        }
    }
    binTabDsrs->append(tab);
}

bool TabDsr::removeBinTabDsr(const QString &tabName)
{
    qDebug() << "removeBinTabDsr:" << tabName;
    const QString full = tabName + kfgSuffix();
    bool removed = false;
    // Walks backwards because removeAt shifts the later entries down; going forwards would skip
    // the one after each removal. Every layout with the name is removed, not just the first.
    for (int i = binTabDsrs->size() - 1; i >= 0; --i) {
        BinTabDsr *t = binTabDsrs->at(i);
        if (t && t->name == full) {
            binTabDsrs->removeAt(i);
            removed = true;
        }
    }
    return removed;
}

BinTabDsr *TabDsr::copyBinTabDsr(BinTabDsr *tab)
{
    if (!tab)
        return nullptr;
    BinTabDsr *c = new BinTabDsr(tab->name);
    c->recLen = tab->recLen;
    c->rows = tab->rows;
    c->sep = tab->sep;
    c->dfltRec = tab->dfltRec;
    c->rorows = tab->rorows;
    // The field list is shared with the source, not copied. Renaming a field or changing its
    // length through the copy therefore changes the original too, while the record length and
    // default record are separate.
    c->flds = tab->flds;
    return c;
}

BinFldDsr *TabDsr::getBinFldDsr(const QString &name, QList<BinFldDsr *> *flds)
{
    if (!flds)
        return nullptr;
    for (BinFldDsr *f : *flds)
        if (f && f->name == name)
            return f;
    return nullptr;
}

// Null entries are skipped but still counted, so the result is a valid position in the list. When
// names repeat, the first one wins.
int TabDsr::getBinFldDsrNdx(const QString &name, QList<BinFldDsr *> *flds)
{
    if (!flds)
        return -1;
    for (int i = 0; i < flds->size(); ++i)
        if (flds->at(i) && flds->at(i)->name == name)
            return i;
    return -1;
}

int TabDsr::getBinFldIndex(BinTabDsr *tab, const QString &name)
{
    return tab ? getBinFldDsrNdx(name, tab->flds) : -1;
}

// Returns the byte offset of the field in the record, and -1 for an unknown name, because 0 is the
// valid offset of the first field.
int TabDsr::getBinFldRel(BinTabDsr *tab, const QString &name)
{
    BinFldDsr *f = getTabFld(tab, name);
    return f ? f->offset : -1;
}

BinFldDsr *TabDsr::getTabFld(BinTabDsr *tab, const QString &name)
{
    return tab ? getBinFldDsr(name, tab->flds) : nullptr;
}

QStringList *TabDsr::getTabFldEnum(BinTabDsr *tab, const QString &name)
{
    BinFldDsr *f = getTabFld(tab, name);
    if (!f || !f->enumTexts || f->enumTexts->isEmpty())
        return nullptr;
    // Hands out the list held by the field itself, so a change made by the caller changes the
    // layout. An empty list is reported as null, which leaves the caller one case to test.
    return f->enumTexts;
}

QString TabDsr::getFldDflt(const QString &name, BinTabDsr *tab)
{
    BinFldDsr *f = getTabFld(tab, name);
    return f ? f->dflt : QString();
}

// Lists the positions of null entries. An empty result means either that there are none or that
// the list itself is null.
QList<int> TabDsr::testBFD(QList<BinFldDsr *> *flds)
{
    QList<int> nulls;
    if (!flds)
        return nulls;
    for (int i = 0; i < flds->size(); ++i)
        if (!flds->at(i))
            nulls.append(i);
    return nulls;
}

int TabDsr::typeToInt(const QString &name) const
{
    // indexOf gives -1 for an unknown name, and qMax turns that into 0. A misspelt type is thus
    // not reported but gets code 0, the same as the first name in the list; the codec, order,
    // source and button lookups work the same way.
    return qMax(0, typeNames.indexOf(name));
}

int TabDsr::toBinType(const QString &name) const
{
    return typeToInt(name);
}

int TabDsr::toBinCodec(const QString &name) const
{
    return qMax(0, codecNames.indexOf(name));
}

int TabDsr::toBinOrd(const QString &name) const
{
    return qMax(0, ordNames.indexOf(name));
}

int TabDsr::toBinSrc(const QString &name) const
{
    return qMax(0, srcNames.indexOf(name));
}

int TabDsr::toBinButton(const QString &name) const
{
    return qMax(0, buttonNames.indexOf(name));
}

// Returns -1 for text that is not a number, so the text "-1" and a failed conversion give the same
// result.
int TabDsr::toBinInteger(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : -1;
}

qint64 TabDsr::toBinInt64(const QString &text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok ? v : -1;
}

// Swaps the pointer in the list and leaves the old field undeleted. Offsets are not recomputed, so
// a replacement of another length needs setRelLenTab afterwards.
bool TabDsr::setBinFldDsr(const QString &name, QList<BinFldDsr *> *flds, BinFldDsr *fld)
{
    if (!flds)
        return false;
    for (int i = 0; i < flds->size(); ++i) {
        if (flds->at(i) && flds->at(i)->name == name) {
            (*flds)[i] = fld;
            return true;
        }
    }
    return false;
}

bool TabDsr::setFldNewName(const QString &oldName, const QString &newName, BinTabDsr *tab,
                           QStringList *texts)
{
    BinFldDsr *f = getTabFld(tab, oldName);
    if (!f)
        return false;
    f->name = newName;
    // Stores a copy of the texts, so the caller keeps its own list. The enumNums of the field are
    // not touched.
    if (f->type == BinFldDsr::ENUM && texts)
        f->enumTexts = new QStringList(*texts);
    return true;
}

bool TabDsr::setFldNewLen(int len, const QString &name, BinTabDsr *tab)
{
    BinFldDsr *f = getTabFld(tab, name);
    if (!f)
        return false;
    if (f->type != BinFldDsr::TEXT && f->type != BinFldDsr::TEXTLFF
        && f->type != BinFldDsr::TEXTLZ)
        return false;
    // The default is cut before the relayout so that setDfltTab writes a text of the new length:
    // "ABCDEF" with len 4 becomes "ABCD". A longer field keeps its default unchanged.
    if (len < f->len)
        f->dflt = f->dflt.left(len);
    f->len = len;
    // Every field after this one may shift, so the whole table is laid out again and all defaults
    // are rewritten at their new offsets.
    if (!setRelLenTab(tab, 0))
        return false;
    // A longer record is cut; a shorter one is completed with zero bytes by
    // setDfltTab (resize would leave the new bytes undefined).
    if (tab->dfltRec.size() > tab->recLen)
        tab->dfltRec.truncate(tab->recLen);
    return setDfltTab(tab);
}

// Replaces each TOVAR field by the fields of the current goods layout. A table without such a
// field succeeds unchanged with *offset at -1, so the return value, not the offset, tells success
// from failure. With several TOVAR fields *offset ends up as that of the last one.
bool TabDsr::setTovar(BinTabDsr *tab, int *offset)
{
    if (offset)
        *offset = -1;
    if (!tab || !tab->flds)
        return false;
    bool hasTovar = false;
    for (BinFldDsr *f : *tab->flds)
        if (f && f->type == BinFldDsr::TOVAR)
            hasTovar = true;
    if (!hasTovar)
        return true;
    const TovLayout *tov = TovLayout::current();
    if (!tov || !tov->tovDsr())
        return false;
    BinTabDsr *goods = tov->tovDsr();
    const int goodsFlds = goods->flds ? goods->flds->size() : 0;
    for (int i = 0; i < tab->flds->size(); ++i) {
        BinFldDsr *f = tab->flds->at(i);
        if (!f || f->type != BinFldDsr::TOVAR)
            continue;
        // Read before the replacement, which removes this field from the list.
        const int off = f->offset;
        if (!replFldToFlds(tab, i, goods))
            return false;
        if (offset)
            *offset = off;
        // Steps over the inserted fields: with i at 2 and five goods fields they occupy 2 to 6, i
        // becomes 6, and the loop goes on at 7.
        i += goodsFlds - 1;
    }
    // The inserted fields still carry offsets counted from the start of the goods record, so the
    // whole table has to be laid out again.
    return setRelLenTab(tab, 0);
}

bool TabDsr::replFldToFlds(BinTabDsr *target, int index, BinTabDsr *source)
{
    if (!target || !target->flds || !source || index < 0 || index >= target->flds->size())
        return false;
    BinFldDsr *f = target->flds->at(index);
    // The goods default record must fill the field exactly and the field must lie inside the
    // target record. All checks come before the first change, so a refusal leaves the target
    // untouched.
    if (!f || source->dfltRec.size() != f->len || target->dfltRec.size() < f->offset + f->len)
        return false;
    target->dfltRec.replace(f->offset, f->len, source->dfltRec);
    // The new fields go in behind the old one, which is removed last, so they take its place in
    // their own order. They are copies because setRelLenTab rewrites offsets and must not alter
    // the source layout.
    int at = index + 1;
    if (source->flds)
        for (BinFldDsr *sf : *source->flds)
            if (sf)
                target->flds->insert(at++, new BinFldDsr(*sf));
    target->flds->removeAt(index);
    return true;
}

bool TabDsr::setFldsInvisFrom1(QList<int> *numbers, BinTabDsr *tab)
{
    if (!numbers || numbers->isEmpty())
        return true;
    if (!tab || !tab->flds)
        return false;
    const int count = tab->flds->size();
    // The numbers count from 1, so column 1 is list position 0, and numbers outside the table are
    // ignored. Only the type becomes UNDEF; offset and length stay, so the other columns keep
    // their places in the record.
    for (int n : *numbers)
        if (n >= 1 && n <= count && tab->flds->at(n - 1))
            tab->flds->at(n - 1)->type = BinFldDsr::UNDEF;
    for (int i = 1; i <= count; ++i)
        if (!numbers->contains(i))
            return false;
    return true;
}
