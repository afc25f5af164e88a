// FrVikiPrint: the shift (opening, X and Z reports), the shift totals, the
// shift and receipt numbers, the cash in the drawer and the named registers.
#include "platform/windows/vikiprint/FrVikiPrint.h"

#include "common/CodePages.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"

#include <QDebug>

namespace {

QString cashierOf(JrnCurCh *chek, const QString &dflt)
{
    return chek && !chek->fio.isEmpty() ? chek->fio : dflt;
}

QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

int FrVikiPrint::smenaOtkr(int nom, QString name, bool flag)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::smenaOtkr:") << nom
                       << QLatin1Char('"') + name + QLatin1Char('"') << boolText(flag);
    const int rc = lib()->libOpenShift(fromUnicode(2, name).constData());
    if (rc != 0)
        return rc;
    // the opening's document number as the register gives it, or none; a
    // failed read does not fail the opened shift
    if (!flFN || getLastFdNom(nullptr) != 0)
        lastFdNom = 0;
    fiscalSign = 0;
    return rc;
}

void FrVikiPrint::reportNumbers(FrTypeDokRez *rez)
{
    if (flFN) {
        if (getLastFdNom(nullptr) == 0)
            rez->dokNom = rez->fdNom = lastFdNom;
    } else {
        rez->dokNom = rez->fdNom = nextChekNom;
    }
    // the library gives no fiscal sign for a report
    rez->fiscalSign = 0;
    fiscalSign = 0;
}

FrTypeDokRez FrVikiPrint::xRpt(JrnCurCh *chek)
{
    FrTypeDokRez r;
    r.rc = lib()->libPrintXReport(fromUnicode(2, cashierOf(chek, tellorName)).constData());
    if (r.rc != 0)
        return r;
    reportNumbers(&r);
    return r;
}

FrTypeDokRez FrVikiPrint::zRpt(JrnCurCh *chek)
{
    FrTypeDokRez r;
    const FrTypeStat st = stat(QString());
    if (st.rc != 0) {
        r.rc = setError(st.rc, QStringLiteral("FrVikiPrint::zRpt stat:"));
        return r;
    }
    if (st.shiftState == 0) {
        r.rc = RcSmenaClosed;
        return r;
    }
    r.rc = lib()->libPrintZReport(fromUnicode(2, cashierOf(chek, tellorName)).constData(), 11);
    if (r.rc != 0)
        return r;
    reportNumbers(&r);
    return r;
}

FrTypeSmenaItogi FrVikiPrint::getSmenaItogi(int type, bool *)
{
    FrTypeSmenaItogi r;
    r.type = type;
    struct Kind {
        int type;
        int sumReq;
        int sumField;   // 0: the payment kinds in fields 1 to 4
        int cntReq;
        int cntField;
    };
    static const Kind kinds[] = {{2, 3, 0, 7, 0},  {3, 5, 0, 7, 1},  {4, 16, 0, 15, 0},
                                 {5, 17, 0, 15, 1}, {7, 8, 2, 7, 4}, {8, 8, 3, 7, 5}};
    const Kind *k = nullptr;
    for (const Kind &c : kinds)
        if (c.type == type)
            k = &c;
    if (!k)
        return r;
    int rc = getKKTreg(k->sumReq);
    if (rc != 0) {
        r.rc = rc;
        return r;
    }
    // A shift's amounts may pass what an int holds.
    bool ok = false;
    if (k->sumField == 0) {
        if (fields.size() <= 16) {
            r.rc = 1;
            return r;
        }
        for (int i = 0; i < 4; ++i) {
            r.sums[i] = TabDsr::strToInt64(QString::fromLatin1(field(i + 1)), 4, &ok);
            r.total += r.sums[i];
        }
    } else {
        r.total = r.sums[0] = TabDsr::strToInt64(QString::fromLatin1(field(k->sumField)), 4, &ok);
    }
    rc = getKKTreg(k->cntReq);
    if (rc != 0) {
        r.rc = rc;
        return r;
    }
    r.count = TabDsr::strToInt(QString::fromLatin1(field(k->cntField)), 3, &ok);
    return r;
}

int FrVikiPrint::getCurZNom()
{
    const int rc = getKKTreg(1);
    if (rc != 0)
        return rc;
    if (fields.size() < 2)
        return 1;
    // A counter that is no number is none: read as 0 it would be shift 1;
    // the numbers of before stay.
    int n = 0;
    if (field(1).trimmed().isEmpty() || !fieldNumber(1, &n))
        return unreadField(tr("Номер смены не прочитан из ФР"), 1);
    curSmena = n;
    lastSmena = curSmena + 1;
    frStat.lastShift = curSmena + 1;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getCurZNom:") << curSmena;
    return 0;
}

int FrVikiPrint::NextChekNom()
{
    const int rc = getKKTreg(2);
    if (rc != 0)
        return rc;
    if (fields.size() < 2)
        return 1;
    int n = 0;
    if (field(1).trimmed().isEmpty() || !fieldNumber(1, &n))
        return unreadField(tr("Номер чека не прочитан из ФР"), 1);
    nextChekNom = n;
    lastChekNom = nextChekNom - 1;
    frStat.lastChek = nextChekNom - 1;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::NextChekNom:") << nextChekNom;
    return 0;
}

int FrVikiPrint::getNal(long long *nal)
{
    const int rc = getKKTinf(7);
    if (rc != 0)
        return rc;
    const QString text = QString::fromLatin1(field(1));
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getNal:") << text;
    // A sum that is no number is none: read as 0 it would refuse every
    // payout as more than the drawer holds.
    bool ok = false;
    const qint64 v = TabDsr::strToInt64(text, 4, &ok);
    if (!ok || text.trimmed().isEmpty())
        return unreadField(tr("Сумма наличных в кассе не прочитана из ФР"), 1);
    if (nal)
        *nal = v;
    return 0;
}

TypeReg FrVikiPrint::getReg(QString name, bool *flag)
{
    if (name == QStringLiteral("наличных в кассе")) {
        long long nal = 0;
        const int rc = setError(getNal(&nal), QStringLiteral("FrVikiPrint::getReg:"));
        cashAmount = rc == 0 ? nal : 0;
        // An unread amount is no amount (the error kept in the driver's
        // text), never a drawer of 0.
        if (rc != 0)
            return unreadReg(name, flag);
        return creRegBigSumma(name, &cashAmount);
    }
    return getRegFrom(&regs, name);
}

int FrVikiPrint::getItogFr(JrnCurCh *)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getItogFr:") << curChekSum;
    return curChekSum;
}

int FrVikiPrint::fiscaliz(QString p1, QString p2, QString p3, QString p4)
{
    if (dbgProt)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::fiscaliz:") << p1 << p2 << p3 << p4;
    return 0;
}

int FrVikiPrint::fiscRptDat(QString name, QDate from, QDate to, bool full)
{
    if (dbgProt)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::fiscRptDat:") << name << from << to
                           << boolText(full);
    return 0;
}

int FrVikiPrint::fiscRptSmen(QString name, int from, int to, bool full)
{
    if (dbgProt)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::fiscRptSmen:") << name << from << to
                           << boolText(full);
    return 0;
}

FrTypeParmRez FrVikiPrint::fiscGetParm(QString name)
{
    if (dbgProt)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::fiscGetParm:") << name;
    return FrTypeParmRez();
}
