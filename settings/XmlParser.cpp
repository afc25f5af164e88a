/*
 * Builds the vocabulary of the XML descriptions: which tags exist, which attribute is each tag's
 * key and which other attributes it takes. The constructor does all of it, creating attribute
 * definitions through Words and appending one DefTag per tag to tabDsr->defTags. tabDsr and its
 * defTags list must therefore exist before an XmlParser is constructed. Tags hold pointers to the
 * definitions, so tags that use the same attribute name share one object, and a change to it
 * reaches them all.
 */
#include "settings/XmlParser.h"

#include <QMap>
#include <QStringList>

#include "tables/DefName.h"
#include "tables/DefTag.h"
#include "tables/TabDsr.h"

XmlParser *xmlParser = nullptr;

namespace {

// Value kinds of an attribute. In the table below each kList attribute comes with its list of
// allowed values, and no other kind does.
enum { kInt = 1, kList = 2, kText = 3 };
// Flags of an attribute, given to defName along with the kind; once is the default in Words::get.
enum { once = 0, many = 2 };

// The keyword definitions, one per name: a name shared by several tags is one
// definition.
class Words
{
public:
    // The first call for a name fixes its kind, flags and values; later calls return that
    // definition and ignore their other arguments. After get("y", kInt), a plain get("y") still
    // gives the integer definition. A name that needs a kind other than the default must therefore
    // have it at its first use.
    DefName *get(const QString &name, int kind = kText, int flags = once, const QStringList &values = {})
    {
        auto it = m_defs.constFind(name);
        if (it != m_defs.constEnd())
            return it.value();
        DefName *d = tabDsr->defName(name, kind, flags);
        // Not every definition is taken to have a value list, so the values are stored only where
        // there is one.
        if (d->values)
            *d->values = values;
        m_defs.insert(name, d);
        return d;
    }

private:
    // Holds plain pointers and deletes nothing: the map goes away with the constructor's local
    // Words, while the definitions live on in the tags.
    QMap<QString, DefName *> m_defs;
};

// Here subTag names the tag that the new one contains, as "mopl" does with "mop"; it stays empty
// for a tag without such a child. Each call appends, without checking whether the name is already
// there.
void addTag(const QString &name, int kind, DefName *key, const QList<DefName *> &attrs, const QString &subTag = QString())
{
    DefTag *t = new DefTag;
    t->name = name;
    t->kind = kind;
    t->key = key;
    t->attrs = attrs;
    t->subTag = subTag;
    tabDsr->defTags->append(t);
}

} // namespace

XmlParser::XmlParser()
{
    // One Words object serves the whole table; a second one would not know the names already
    // defined and would create them again.
    Words w;
    const QStringList pkList = {"UNDEF",  "NUMBER", "TOVAR",    "UMNOG",   "CENA",    "OTDEL",   "OPLATA",
                                "SBROS",  "ITOG",   "SPRAVKA",  "NOMDOK",  "VOZVRAT", "POKUPKA", "PRODAGA",
                                "STORNO", "PODITOG", "DENJASCH", "VNES",   "VIPL",    "OTM",     "VIHOD",
                                "0",      "1",      "2",        "3",       "4",       "5",       "6",
                                "7",      "8",      "9",        "PERIOD",  "SUMMA",   "KOLVO",   "CELKOLVO",
                                "NOMER",  "BARCODE", "TOVCODE", "EMLSCAN", "SBP"};
    const QStringList align = {"LEFT", "RIGHT", "CENTER"};
    const QStringList vAlign = {"TOP", "BOTTOM", "VCENTER", "LEFT", "RIGHT"};
    const QStringList zeroOne = {"0", "1"};

    // Attributes used by several tags are defined here once, with their kind and values; the
    // others are defined inside the addTag calls.
    DefName *n = w.get("n");
    DefName *hd = w.get("hd");
    DefName *y = w.get("y", kInt);
    DefName *pk = w.get("pk", kList, many, pkList);
    DefName *mo = w.get("mo", kText, many);
    DefName *fn = w.get("fn");
    DefName *fs = w.get("fs", kInt);
    DefName *fb = w.get("fb", kInt);
    DefName *fk = w.get("fk", kInt);
    DefName *rows = w.get("rows", kInt);
    DefName *a = w.get("a", kList, once, align);
    DefName *wa = w.get("wa", kList, once, align);
    DefName *wva = w.get("wva", kList, once, vAlign);
    DefName *jf = w.get("jf");
    DefName *style = w.get("style");
    DefName *altstyle = w.get("altstyle");
    DefName *frame = w.get("frame");
    DefName *icon = w.get("icon");
    DefName *vis = w.get("vis", kInt);
    DefName *ct = w.get("ct");
    DefName *bg = w.get("bg");
    DefName *lvu = w.get("lvu");
    DefName *wvwid = w.get("wvwid");
    DefName *ro = w.get("ro", kList, once, zeroOne);
    DefName *kop = w.get("kop");
    DefName *ei = w.get("ei", kText, many);

    addTag("mop", 10, n, {pk});
    addTag("mopl", 4, n, {}, "mop");
    // "kop" is both a tag and an attribute of "str", as "style" is of "key". The two do not clash,
    // since tags go to defTags and attributes to the map in Words.
    addTag("kop", 10, n, {mo, pk});
    addTag("kopl", 4, n, {}, "kop");
    addTag("font", 1, n, {fn, fs, fb, fk});
    addTag("tabrows", 1, n, {rows, fs});
    // Columns are keyed by hd rather than n, as are the "vjf" entries below.
    addTag("vjc", 10, hd, {a, w.get("w", kInt), jf});
    addTag("vjt", 4, n, {fn, fs, fb, w.get("rh", kInt)}, "vjc");
    addTag("vjf", 10, hd, {jf, w.get("jt"), w.get("jfeq"), w.get("jtne")});
    addTag("vjr", 4, n, {}, "vjf");
    addTag("str", 10, n,
           {w.get("pnz"), kop, w.get("ifp"), w.get("if", kText, many), w.get("endif", kText, many),
            w.get("nl", kText, many), w.get("exit", kText, many), w.get("cz", kText, many), w.get("ml"),
            w.get("blank", kText, many), w.get("tab", kInt, many), w.get("ti", kText, many),
            w.get("pi", kText, many), ei, w.get("centr", kText, many), w.get("right", kText, many),
            w.get("bold", kText, many), w.get("copy"), w.get("beg"), w.get("loop")});
    // Each tag of kind 4 names a subTag, and that subTag is registered with kind 10, as "str" is
    // for "chd". A new pair should keep both sides in step.
    addTag("chd", 4, n, {rows}, "str");
    // "flat" appears here and again in "kb"; the second get returns the definition made here, so
    // its kind has to be right at this point.
    addTag("key", 10, n,
           {w.get("xy"), w.get("wh"), style, frame, icon, w.get("scale", kInt), fn, fs, fb, fk,
            w.get("kbdn", kInt), w.get("sht"), w.get("kt", kList, once, {"key", "row", "col"}),
            w.get("keys", kInt), vis, pk, ct, bg, w.get("flat", kInt)});
    addTag("kb", 4, n,
           {w.get("ksp"), w.get("kwh"), lvu, w.get("kbf"), style, altstyle, frame, w.get("flat", kInt), fn, fs,
            fb, fk, wa, wva, wvwid, w.get("chgps")},
           "key");
    // Keyed by the integer y, unlike the other rows of this table. The two layout names are
    // translated as the constructor runs, so the allowed values follow the translation in force at
    // that moment.
    addTag("kbrow", 10, y,
           {w.get("reg", kList, once, {tr("рус"), tr("лат")}), w.get("chars0"), w.get("chars1")});
    addTag("kbc", 4, n, {}, "kbrow");
    addTag("wid", 1, n,
           {lvu, w.get("size"), rows, fn, fs, fb, fk, hd, w.get("wt", kList, once, {"lb", "le", "te"}), vis, a,
            w.get("echo", kList, once, {"normal", "noecho", "parol"}), wa, wva, wvwid, style, frame, ro,
            w.get("ref"), icon, w.get("wadd"), w.get("pstyle"), w.get("rstyle")});
    addTag("style", 1, n, {ct, bg, w.get("altname")});
    addTag("kbstyle", 1, n, {style, altstyle});
    // Each yes-or-no attribute here takes the shared list "0", "1", but under its own name, so
    // each has a definition of its own; ro is the one shared with "wid".
    addTag("safd", 10, n,
           {w.get("id"), w.get("ty", kList, once, {"BINFILE", "TXTFILE", "PROG", "FID", "SERV", "DIR"}), ro,
            w.get("req", kList, once, zeroOne), w.get("c", kList, once, {"UNDEF", "WIN1251", "IBM866", "UTF8"}),
            w.get("kesh", kList, once, zeroOne), w.get("del", kList, once, zeroOne),
            w.get("spec", kList, once, zeroOne), w.get("rld", kList, once, zeroOne),
            w.get("temp", kList, once, zeroOne), w.get("subdir"), w.get("ignore"),
            w.get("lo", kList, once, zeroOne)});
    addTag("sysadm", 4, n, {}, "safd");
    addTag("rabpap", 1, n, {w.get("papka")});
    // The same y that keys "kbrow" serves here as an ordinary attribute: the role comes from the
    // tag, not from the definition.
    addTag("y0", 1, n, {y});
}
