#include "directories/SpravTov.h"

#include "app/SysLoad.h"
#include "common/FileUtils.h"
#include "common/TextHelpers.h"
#include "fiscal/FiscReg.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QByteArray>

#include <cstring>

SpravTov *spravtov = nullptr;

SpravTov::SpravTov(QObject *parent) : QObject(parent)
{
}

QByteArray SpravTov::findAllBy(const QString &fldName, const QByteArray &code, int *count)
{
    if (count)
        *count = 0;
    BinFldDsr *fld = tovDsr ? TabDsr::getBinFldDsr(fldName, tovDsr->flds) : nullptr;
    if (!fld)
        return QByteArray();
    const int nul = code.indexOf('\0');
    const QString text = QString::fromLatin1(nul < 0 ? code : code.left(nul));
    if (text.isEmpty())
        return QByteArray();
    const QByteArray key = TabDsr::reprToByteArray(text, fld);
    if (key.isEmpty() || recLen <= 0)
        return QByteArray();
    QFile f(srabPath + tovFn);
    int n = 0;
    const QByteArray res = findRelAll(&f, recLen, key, fld->offset, &n);
    if (count)
        *count = n;
    return res;
}

QByteArray SpravTov::findAllBarCode(const QByteArray &code, int *place, int *count)
{
    Q_UNUSED(place);
    return findAllBy(QStringLiteral("штрихкод"), code, count);
}

QByteArray SpravTov::findAllTovCode(const QByteArray &code, int *place, int *count)
{
    Q_UNUSED(place);
    return findAllBy(QStringLiteral("код"), code, count);
}

int SpravTov::ostatokFromRecord(const QByteArray &rec)
{
    BinFldDsr *fld = tovDsr ? TabDsr::getBinFldDsr(QStringLiteral("план.остаток"), tovDsr->flds) : nullptr;
    if (!fld || rec.size() < fld->offset + fld->len)
        return 0;
    QByteArray r = rec;
    return TabDsr::intFromRec(&r, fld);
}

bool SpravTov::isPlanOst() const
{
    return tovDsr && TabDsr::getBinFldDsr(QStringLiteral("план.остаток"), tovDsr->flds);
}

int SpravTov::otdelFromRecord(QByteArray *rec) const
{
    BinFldDsr *fld = tovDsr ? TabDsr::getBinFldDsr(QStringLiteral("отдел"), tovDsr->flds) : nullptr;
    if (!fld || !rec || rec->size() < fld->offset + fld->len)
        return 0;
    return TabDsr::intFromRec(rec, fld);
}

bool SpravTov::ifMPriznak() const
{
    if (!tovDsr || !TabDsr::getBinFldDsr(QStringLiteral("мпризнак"), tovDsr->flds))
        return false;
    if (!fileKesh || !sysAdm)
        return false;
    const QString fn = sysAdm->getBinFileName(tr("Товары/"), tr("Опции"));
    return fileKesh->getReprFromFile(fn, 0, QStringLiteral("использовать поле 'мпризнак'"),
                                     QStringLiteral("0,r, "))
        == QLatin1String("+");
}

int SpravTov::tag2108FromName(const QString &name)
{
    if (name == tr("кг"))
        return 11;
    if (name == tr("л"))
        return 41;
    return 0;
}

bool SpravTov::mpFromText(const QString &text, const QString &prefix, QString *found)
{
    const QString t = text.trimmed();
    if (t.length() < 5 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    const QStringList entries = t.mid(1, t.length() - 2).split(QLatin1Char(','));
    for (const QString &e : entries) {
        const QString entry = e.trimmed();
        if (entry.startsWith(prefix)) {
            if (found)
                *found = entry;
            return true;
        }
    }
    return false;
}

namespace {

// Byte-wise comparison of one field of two goods records; a missing field
// compares equal.
int cmpFld(BinTabDsr *dsr, const char *name, const char *a, const char *b)
{
    BinFldDsr *f = dsr ? TabDsr::getTabFld(dsr, QString::fromUtf8(name)) : nullptr;
    if (!f || f->len <= 0)
        return 0;
    return std::memcmp(a + f->offset, b + f->offset, size_t(f->len));
}

} // namespace

int SpravTov::cmpUchetAttr(const char *a, const char *b) const
{
    if (!a || !b)
        return 0;
    const char *first = nullptr;
    const char *second = nullptr;
    switch (uchetAttrMode) {
    case 0: first = "штрихкод"; break;
    case 1: first = "код"; break;
    case 2: first = "штрихкод"; second = "код"; break;
    case 3: first = "код"; second = "штрихкод"; break;
    default: return 0;
    }
    int c = cmpFld(tovDsr, first, a, b);
    if (c == 0 && second)
        c = cmpFld(tovDsr, second, a, b);
    if (c == 0 && raznCeny)
        c = cmpFld(tovDsr, "цена", a, b);
    return c;
}

bool SpravTov::ltUchetAttr(const char *a, const char *b) const
{
    return cmpUchetAttr(a, b) < 0;
}

bool SpravTov::eqUchetAttr(QByteArray *a, QByteArray *b) const
{
    if (!a || !b || uchetAttrMode < 0 || uchetAttrMode > 3)
        return false;
    return cmpUchetAttr(a->constData(), b->constData()) == 0;
}

// ---- Layout facts the journal reads ----

void SpravTov::kfgToKstJrnInit()
{
    kstNames = QStringList{QStringLiteral("???"), QStringLiteral("ШТРИХКОД"), QStringLiteral("КОД"),
                           QStringLiteral("НАЗВАНИЕ"), QStringLiteral("ЦЕНА"), QStringLiteral("АРТИКУЛ"),
                           QStringLiteral("ГРУППА"), QStringLiteral("ЛИНИЯ"), QStringLiteral("ПЛАН.ОСТАТОК"),
                           QStringLiteral("МИН.ОСТАТОК"), QStringLiteral("СКИДКА1"), QStringLiteral("СКИДКА2"),
                           QStringLiteral("ШТУЧ./ВЕСОВОЙ"), QStringLiteral("ОТДЕЛ"), QStringLiteral("НАЛОГ"),
                           QStringLiteral("ПРИЗН.ЕД.ПРОД."), QStringLiteral("БЛОКИРОВКА"), QStringLiteral("ДОП.ЦЕНА"),
                           QStringLiteral("НАЧ.ПРОД."), QStringLiteral("КОН.ПРОД."), QStringLiteral("ДРОБН.КОЛ-ВО")};
    for (int i = 1; i <= 9; ++i)
        kstNames.append(QStringLiteral("ДОП_%1").arg(i));
}

QString SpravTov::kstToReadable(QByteArray &bytes)
{
    const int n = bytes.size();
    if (n < 9)
        return QString();
    if (kstNames.isEmpty())
        kfgToKstJrnInit();
    const auto at = [&bytes](int i) { return static_cast<unsigned char>(bytes.at(i)); };
    QString res;
    int i = 0;
    bool closed = false;
    const int pairs = (n - 6) / 2;
    for (; i < pairs; ++i) {
        const int code = at(2 * i);
        const int width = at(2 * i + 1);
        if (code == 0 && width == 0) {
            closed = true;
            break;
        }
        if (code < kstNames.size())
            res += kstNames.at(code) + QLatin1Char(':') + QString::number(width) + QLatin1Char(' ');
    }
    const int p = closed ? 2 * i + 2 : 2 * i;  // after the last pair read
    if (p + 7 < n && at(p) == 255 && at(p + 1) == 255) {
        res += QStringLiteral("шк_макс=%1 шк_мин=%2 ").arg(at(p + 2)).arg(at(p + 3));
        res += QStringLiteral("шк_тип=%1 код_макс=%2 ")
                   .arg(at(p + 4) ? QStringLiteral("СИМВ.") : QStringLiteral("ЦИФР."))
                   .arg(at(p + 5));
        res += QStringLiteral("длина_справ.тов.=%1").arg(at(p + 6) * 256 + at(p + 7));
    }
    return res;
}

QByteArray SpravTov::kstFromReadable(QString &text, const QString &sep)
{
    if (kstNames.isEmpty())
        kfgToKstJrnInit();
    const QStringList items = text.split(sep);
    QByteArray res;
    for (const QString &item : items) {
        const QStringList kv = item.split(QLatin1Char(':'));
        if (kv.size() != 2)
            continue;
        const int code = kstNames.indexOf(kv.at(0));
        if (code < 0)
            continue;
        res.append(static_cast<char>(code));
        res.append(static_cast<char>(kv.at(1).toInt() & 0xFF));
    }
    const auto val = [&items](const char *key) {
        return getKeyValFromSl(items, QString::fromUtf8(key), QStringLiteral("="));
    };
    res.append('\0').append('\0').append('\xFF').append('\xFF');
    res.append(static_cast<char>(val("шк_макс").toInt()));
    res.append(static_cast<char>(val("шк_мин").toInt()));
    res.append(static_cast<char>(val("шк_тип") == QStringLiteral("ЦИФР.") ? 0 : 1));
    res.append(static_cast<char>(val("код_макс").toInt()));
    const int len = val("длина_справ.тов.").toInt();
    res.append(static_cast<char>((len >> 8) & 0xFF));
    res.append(static_cast<char>(len & 0xFF));
    return res;
}

int SpravTov::getIntFromRecord(QByteArray rec, const QString &fldName)
{
    BinFldDsr *fld = tovDsr ? TabDsr::getBinFldDsr(fldName, tovDsr->flds) : nullptr;
    if (!fld || rec.size() < fld->offset + fld->len)
        return 0;
    return TabDsr::intFromRec(&rec, fld);
}

QString SpravTov::getReprFromRecord(QByteArray rec, const QString &fldName, const QString &fmt)
{
    BinFldDsr *fld = tovDsr ? TabDsr::getBinFldDsr(fldName, tovDsr->flds) : nullptr;
    if (!fld || rec.size() < fld->offset + fld->len)
        return QString();
    return TabDsr::reprFromRec(&rec, fld, fmt);
}

bool SpravTov::isCena(QByteArray rec)
{
    bool ok = false;
    int code = getReprFromRecord(rec, QStringLiteral("код"), QString()).trimmed().toInt(&ok, 10);
    if (!ok)
        code = 0;
    if (code != cenaKod)
        return false;
    if (tovDsr && TabDsr::getBinFldDsr(QStringLiteral("штрихкод"), tovDsr->flds))
        return getReprFromRecord(rec, QStringLiteral("штрихкод"), QString()).trimmed() == cenaBarcode;
    return true;
}

int SpravTov::cenaFromRecord(QByteArray rec)
{
    return getIntFromRecord(rec, QStringLiteral("цена"));
}

// "cистема налогообложения" of the first row of the table with that "номер".
static int nomSystNalogOf(BinTabDsr *dsr, const QString &fn, int number)
{
    if (!dsr || fn.isEmpty() || !fileKesh)
        return -1;
    BinFldDsr *nom = TabDsr::getBinFldDsr(QStringLiteral("номер"), dsr->flds);
    BinFldDsr *sno = TabDsr::getBinFldDsr(QStringLiteral("cистема налогообложения"), dsr->flds);
    if (!nom || !sno)
        return -1;
    const int rows = fileKesh->getRowsOfFile(fn, false);
    for (int i = 0; i < rows; ++i) {
        QByteArray r = fileKesh->getRec(fn, i);
        if (TabDsr::intFromRec(&r, nom) == number)
            return TabDsr::intFromRec(&r, sno);
    }
    return -1;
}

int SpravTov::getOtdNomSystNalog(int number)
{
    if (dopfiscReg)
        return -1;
    return nomSystNalogOf(otdDsr, otdFn, number);
}

int SpravTov::getGrpNomSystNalog(int number)
{
    return nomSystNalogOf(grpDsr, grpFn, number);
}
