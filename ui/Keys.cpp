#include "ui/Keys.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextHelpers.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLineEdit>

bool rusReg = false;
bool capsLock = false;

namespace {

// Layout table: the same position in the four rows is the same key.
const QString &latRow()
{
    static const QString s = QStringLiteral("`1234567890-=QWERTYUIOP[]ASDFGHJKL;'\\ZXCVBNM,./");
    return s;
}
const QString &rusRow()
{
    static const QString s = QStringLiteral("Ё1234567890-=ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭ\\ЯЧСМИТЬБЮ.");
    return s;
}
const QString &latShiftRow()
{
    static const QString s = QStringLiteral("~!@#$%^&*()_+QWERTYUIOP{}ASDFGHJKL:\"|ZXCVBNM<>?");
    return s;
}
const QString &rusShiftRow()
{
    static const QString s = QStringLiteral("ё!\"№;%:?*()_+ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭ/ЯЧСМИТЬБЮ,");
    return s;
}

// A decimal number made of digits only (no sign, no blanks).
bool parseDecimal(const QString &s, int *value)
{
    if (s.size() > 9 || !isAllDigits(s))
        return false;
    *value = s.toInt();
    return true;
}

} // namespace

QString TypeKXY::toString() const
{
    return QStringLiteral("K%1X%2Y%3").arg(k).arg(x).arg(y);
}

TypeKXY toKXY(const QString &text)
{
    TypeKXY r;
    r.k = -1;
    const int pk = text.indexOf(QLatin1Char('K'));
    const int px = text.indexOf(QLatin1Char('X'));
    const int py = text.indexOf(QLatin1Char('Y'));
    bool okK = false, okX = false, okY = false;
    int k = 0;
    if (pk >= 0 && px > pk)
        k = text.mid(pk + 1, px - pk - 1).toInt(&okK, 10);
    if (px >= 0 && py > px)
        r.x = text.mid(px + 1, py - px - 1).toInt(&okX, 10);
    if (py >= 0)
        r.y = text.mid(py + 1).toInt(&okY, 10);
    if (!okX)
        r.x = 0;
    if (!okY)
        r.y = 0;
    r.k = (okK && okX && okY) ? k : -1;
    return r;
}

static int findKxy(const TypeKXY &kxy, QList<PbKeyDescr> *list)
{
    if (!list)
        return -1;
    for (int i = 0; i < list->size(); ++i)
        if (list->at(i).kxy == kxy)
            return i;
    return -1;
}

QStringList *getPkList(const TypeKXY &kxy, QList<PbKeyDescr> *list)
{
    const int i = findKxy(kxy, list);
    return i < 0 ? nullptr : list->at(i).pkList;
}

QString getPk(const TypeKXY &kxy, QList<PbKeyDescr> *list)
{
    const QStringList *pl = getPkList(kxy, list);
    if (!pl || pl->isEmpty())
        return QString();
    return pl->first();
}

bool setPkRepr(const TypeKXY &kxy, QList<PbKeyDescr> *list, const QString &pk)
{
    const int i = findKxy(kxy, list);
    if (i < 0)
        return false;
    // The new list lives as long as the key descriptors; the old one may
    // still be shared with the screen framework and is not freed.
    (*list)[i].pkList = new QStringList(pk);
    return true;
}

QStringList *kbkToPkList(const KbKey &kbk)
{
    if (!kbkeylist)
        return nullptr;
    for (const KbKeyDescr &d : *kbkeylist)
        if (d.kbk == kbk)
            return d.pkList;
    return nullptr;
}

KbKey keyTextToKbKey(const QString &text, bool *ok, bool dbg)
{
    KbKey kbk;
    bool good = true;
    if (dbg)
        qDebug() << "keyTextToKbKey:" << text;
    auto charKey = [](QChar c) { return c.unicode() <= 255 ? int(c.unicode()) : 0; };

    if (text.size() == 1) {
        kbk.key = charKey(text.at(0));
        if (ok)
            *ok = true;
        return kbk;
    }
    const QStringList parts = text.split(QLatin1Char('+'));
    if (dbg)
        qDebug() << "keyTextToKbKey slv:" << parts;
    QString name = parts.first();
    if (parts.size() == 2) {
        const QString m = parts.at(0);
        if (m == QLatin1String("Ctrl"))
            kbk.modifiers = Qt::ControlModifier;
        else if (m == QLatin1String("Alt"))
            kbk.modifiers = Qt::AltModifier;
        else if (m == QLatin1String("Shift"))
            kbk.modifiers = Qt::ShiftModifier;
        else {
            kbk.modifiers = -1;
            kbk.key = -1;
            if (ok)
                *ok = false;
            return kbk;
        }
        name = parts.at(1);
    }
    if (name.size() == 1) {
        kbk.key = charKey(name.at(0));
    } else {
        const int ndx = pkeyname ? pkeyname->indexOf(name) : -1;
        if (dbg)
            qDebug() << "keyTextToKbKey ndx:" << name << ndx
                     << (pkeyname ? *pkeyname : QStringList())
                     << (pkeyval ? *pkeyval : QList<int>());
        if (ndx >= 0 && pkeyval && ndx < pkeyval->size()) {
            kbk.key = pkeyval->at(ndx);
        } else {
            int n = 0;
            if (name.startsWith(QLatin1Char('F')) && parseDecimal(name.mid(1), &n) && n >= 1
                && n <= 35) {
                kbk.key = Qt::Key_F1 + n - 1;
                if (dbg)
                    qDebug() << "keyTextToKbKey kbk:" << QString::number(kbk.key, 16)
                             << QString::number(kbk.modifiers, 16);
            } else {
                good = false;
            }
        }
    }
    if (ok)
        *ok = good;
    return kbk;
}

bool creKeyToPk(const QString &winName, QList<KeyToPkDescr> *table, QStringList *help, bool dbg)
{
    const QString kbdName = winName + QStringLiteral("/Внешн.клавиатура");
    XmlNamRel *kbd = tabDsr ? tabDsr->findNRelation(kbdName) : nullptr;
    if (!kbd || !kbd->rel) {
        SysLog::logNoTab(kbdName);
        return false;
    }
    bool allKeys = true;
    for (const RelItem &ri : *kbd->rel) {
        bool ok = false;
        const KbKey kbk = keyTextToKbKey(ri.n, &ok, false);
        if (!ok) {
            SysLog::logErrT(QObject::tr("Таблица '%1', клавиша '%2': ошибка клавиши")
                                 .arg(winName, ri.n));
            allKeys = false;
            continue;
        }
        if (table)
            table->append(KeyToPkDescr{kbk, ri.v});
    }
    const QString helpName = winName + QStringLiteral("/Помощь");
    XmlNamRel *hlp = tabDsr->findNRelation(helpName);
    if (!hlp || !hlp->rel || hlp->rel->isEmpty()) {
        SysLog::logNoTab(helpName);
        return false;
    }
    if (help)
        *help = hlp->rel->first().v.split(QLatin1Char(','));
    if (dbg)
        dbgKeyToPkList(QStringLiteral("creKeyToPk:") + winName, table);
    if (SysLog::startUp() && SysLog::startUp()->isSensorKlav())
        return true;
    return allKeys;
}

bool pereklRusLat(QKeyEvent *ev)
{
    if (!ev)
        return false;
    const int key = ev->key();
    if (key == Qt::Key_CapsLock) {
        capsLock = !capsLock;
        return true;
    }
    if (!pUprKey || !pUprKey->contains(key) || key == Qt::Key_Control)
        return false;
    if (ev->modifiers() == (Qt::AltModifier | Qt::ShiftModifier)) {
        rusReg = !rusReg;
        return true;
    }
    return false;
}

QString latToRus(QKeyEvent *ev)
{
    if (!ev)
        return QString();
    const int key = ev->key();
    if (key < 33 || key > 255)
        return QString();
    const bool shifted = ev->modifiers() == Qt::ShiftModifier;
    const bool upper = capsLock != shifted;
    if (rusReg) {
        const QChar c = QChar(key).toUpper();
        const int pos = (shifted ? latShiftRow() : latRow()).indexOf(c);
        if (pos < 0)
            return QString();
        const QChar r = (shifted ? rusShiftRow() : rusRow()).at(pos);
        const QString res = upper ? QString(r.toUpper()) : QString(r.toLower());
        qDebug() << "latToRus rus:" << res << pos << c;
        return res;
    }
    if (key < Qt::Key_A || key > Qt::Key_Z)
        return QString();
    const QString t = ev->text().isEmpty() ? QString(QChar(key)) : ev->text();
    return upper ? t.toUpper() : t.toLower();
}

void toLat()
{
    rusReg = false;
}

void klavSound(const QString &text)
{
    Q_UNUSED(text); // a key click is silent on the terminal
}

void leEmit(QLineEdit *le, char ch, int flag)
{
    if (!le || flag != 0)
        return;
    le->setText(le->text() + QChar::fromLatin1(ch));
}

void dbgPrintPbKeyDescr(const PbKeyDescr &d, int index)
{
    const QString pl = d.pkList ? d.pkList->join(QLatin1Char(',')) : QStringLiteral("missing");
    if (index != -1)
        qDebug() << "dbgPrintPbKeyDescr i k x y pllist:" << index << d.kxy.k << d.kxy.x << d.kxy.y
                 << pl;
    else
        qDebug() << "dbgPrintPbKeyDescr k x y pllist:" << d.kxy.k << d.kxy.x << d.kxy.y << pl;
}

void dbgPrintListPbKeyDescr(QList<PbKeyDescr> *list)
{
    if (!list || list->isEmpty()) {
        qDebug() << "dbgPrintListPbKeyDescr:" << static_cast<void *>(list) << "Empty";
        return;
    }
    qDebug() << "dbgPrintListPbKeyDescr ----------------:";
    for (int i = 0; i < list->size(); ++i)
        dbgPrintPbKeyDescr(list->at(i), i);
    qDebug() << "dbgPrintListPbKeyDescr/ ----------------:";
}

void dbgKeyToPkList(const QString &title, QList<KeyToPkDescr> *list)
{
    qDebug() << "dbgKeyToPkList:" << title;
    if (!list)
        return;
    for (const KeyToPkDescr &d : *list)
        qDebug() << QString::number(d.kbk.key, 16) << QString::number(d.kbk.modifiers, 16)
                 << QStringLiteral("\"%1\"").arg(d.pk);
}
