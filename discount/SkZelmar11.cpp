// SkZelmar: the eleventh free lunch, its options and its card: every n-th
// lunch of a lunch card is free. A lunch is a set of dishes of the lunch
// department, the dish type given by the goods field "скидка2".
#include "discount/SkZelmar.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "journal/Jrn.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDir>

int SkZelmar::initFor11obed()
{
    k11bFn = prefFn(QStringLiteral("Справочник карт '11-й обед бесплатно'"));
    if (k11bFn.isEmpty())
        return 55;
    SysLog::logText(QStringLiteral("SkZelmar::initFor11obed: ") + skdPrefix
                    + QStringLiteral("Опции скидки 11-й обед бесплатно"));
    opt11obedDsr = prefDsr(QStringLiteral("Опции скидки 11-й обед бесплатно"));
    if (!opt11obedDsr)
        return 34;
    opt11obedFn = prefFn(QStringLiteral("Опции скидки 11-й обед бесплатно"));
    if (opt11obedFn.isEmpty())
        return 35;
    regFile(opt11obedFn, opt11obedDsr, true);
    is11obed = fileKesh
               && fileKesh->getReprFromFile(opt11obedFn, 0, QStringLiteral("состояние скидки"), QStringLiteral("0,r, "))
                      == QStringLiteral("используется");
    k11bObmPath = sobmPath + QStringLiteral("/11obed/");
    if (!sobmPath.isEmpty() && !QDir().mkpath(k11bObmPath))
        return 61;
    return is11obed ? resetTabDk11obed() : 0;
}

int SkZelmar::resetTabDk11obed()
{
    if (!fileKesh || opt11obedFn.isEmpty())
        return 35;
    const auto i = [this](const char *f) { return fileKesh->getIntFromFile(opt11obedFn, 0, QString::fromUtf8(f)); };
    k11bNomLen = i("номер карты");
    besplObedNom = i("номер бесплатного обеда");
    obedOtdel = i("отдел для обедов");
    k11bRptPrint = i("печать отчёта по дк") != 0;
    k11bRptLokal = i("выполнение отчёта по дк") == 0;
    skd11obedNach =
        fileKesh->getReprFromFile(opt11obedFn, 0, QStringLiteral("начисление скидки"), QStringLiteral("0,r, "));
    skd11obedFixSum = static_cast<int>(fileKesh->getIntFromFile(opt11obedFn, 0, QStringLiteral("сумма фиксированной скидки")));
    SysLog::logText(QStringLiteral("SkZelmar::resetTabDk11obed: %1 %2 %3 %4 %5 %6 %7")
                        .arg(k11bNomLen)
                        .arg(besplObedNom)
                        .arg(obedOtdel)
                        .arg(k11bRptPrint)
                        .arg(k11bRptLokal)
                        .arg(skd11obedNach)
                        .arg(skd11obedFixSum));
    return setTabDk11obed();
}

int SkZelmar::setTabDk11obed()
{
    k11bDsr = prefDsr(QStringLiteral("Справочник карт '11-й обед бесплатно'"));
    k11bDsrZelmar = prefDsr(QStringLiteral("ЗЕЛМАР. Справочник карт '11-й обед бесплатно'"));
    if (!k11bDsr)
        return 54;
    if (fileKesh)
        fileKesh->setFileAttr(k11bFn, k11bDsr, false, true, false);
    k11bRecLen = k11bDsr->recLen;
    if (k11bDsr->flds && k11bDsr->flds->size() >= 2) {
        fldK11bNom = k11bDsr->flds->at(0);
        fldK11bCel = k11bDsr->flds->at(1);
    }
    return 0;
}

TypeTestDkRez SkZelmar::poiskDK11obed(TypeWDrez code)
{
    TypeTestDkRez rez;
    rez.code = 17;
    rez.card = code.barcode;
    rez.source = code.srcin;
    rez.kind = 3;
    if (!is11obed || !fldK11bNom || !fldK11bCel || k11bRecLen <= 0 || !fileKesh || k11bNomLen <= 0)
        return rez;
    const int z = code.barcode.indexOf('\0');
    const QString text = QString::fromLatin1(z < 0 ? code.barcode : code.barcode.left(z));
    const QString digits = text.right(k11bNomLen);
    bool ok = !digits.isEmpty();
    for (const QChar c : digits)
        ok = ok && c.isDigit();
    const qint64 number = ok ? digits.toLongLong(&ok) : 0;
    if (!ok || number > 0x7fffffff)
        return rez;
    QByteArray rec(k11bRecLen, '\0');
    TabDsr::int64ToRec(number, &rec, fldK11bNom);
    int count = 0;
    QByteArray found = fileKesh->findBin(k11bFn, k11bRecLen, rec.mid(fldK11bNom->offset, fldK11bNom->len), fldK11bNom,
                                         &count, nullptr, 0, rez_firstrec, cmp_beg);
    if (count <= 0 || found.size() != k11bRecLen)
        return rez;
    rez.code = 0;
    rez.percent = 0;
    rez.value1 = TabDsr::intFromRec(&found, fldK11bCel);
    rez.value2 = 0;
    return rez;
}

QString SkZelmar::dkText11obed(const QString &tag, QByteArray &rec)
{
    if (tag == QLatin1String("$$$SKD1"))
        return tr("Ч:%1").arg(TabDsr::intFromRec(&rec, jrn->dkDop2));
    if (tag == QLatin1String("$$$SKD2"))
        return tr("К:%1").arg(TabDsr::intFromRec(&rec, jrn->dkDop1));
    return QString();
}

bool SkZelmar::isTov11obed(QByteArray &rec)
{
    return jrn && jrn->jtOtdel && jrn->getOper(&rec) == jrn->kopTOV && TabDsr::intFromRec(&rec, jrn->jtOtdel) == obedOtdel;
}

int SkZelmar::getTovPokol(QByteArray &tovRec)
{
    if (!is11obed)
        return nastrterm && nastrterm->regTovPoKol() ? 1 : 0;
    return isTov11obed(tovRec) ? 0 : 1;
}
