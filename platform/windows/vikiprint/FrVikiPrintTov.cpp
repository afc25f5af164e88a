// FrVikiPrint: the goods positions of a receipt and the industry requisite
// of a marked position.
#include "platform/windows/vikiprint/FrVikiPrint.h"

#include "common/CodePages.h"
#include "directories/KtnMarks.h"
#include "directories/Nalogi.h"
#include "directories/SpravTov.h"
#include "fiscal/FrHelpers.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"

#include <QDebug>

// Sends one goods line of the receipt to the register, with its mark when it has one. regTovar
// leads: for a marked line it has testMrkForTov check the code through testMrk and accept or drop
// it through confMrk, then sets the industry requisite, and adds the position last. The check
// results live in members such as mrk2106, which confMrk may renew before addMrk uses them. Each
// mark goes through mrkForLib, which writes the separator character 0x1d as the text $1d.
QByteArray FrVikiPrint::mrkForLib(const QString &ktn)
{
    QString t = ktn;
    t.replace(QChar(0x1d), QStringLiteral("$1d"));
    return fromUnicode(2, t);
}

// 0 lets regTovar go on with the line, with its mark or as unmarked goods; RcMark stops it, with
// the reason in errText. curChek and jrn are used unchecked, since regTovar has tested them
// before.
int FrVikiPrint::testMrkForTov(int line, int pos, const QString &ktn)
{
    QByteArray rec = curChek->getRec(line);
    const QString name = getTovNazv(rec);
    const QString qty = jrn->tovKolvo ? TabDsr::reprFromRec(&rec, jrn->tovKolvo, QString()).trimmed() : QString();
    const QString barcode = jrn->jtBarcode ? TabDsr::reprFromRec(&rec, jrn->jtBarcode, QString()).trimmed() : QString();
    const int unit = spravtov ? spravtov->tag2108FromRecord(jrn->getTovFromRec(rec)) : 0;
    const QString notConf = tr("ФР не подтвердил марку.");
    KtnMarks *marks = KtnMarks::current();
    const int errCode = marks ? marks->getErrCode105() : 105;
    const auto unmarked = [&] {
        if (marks)
            static_cast<void>(marks->replKtnToInvKtn(curChek, line, errCode, notConf)); // answers the next line only
    };
    // A check that fails outright does not stop the sale: the mark is replaced in the receipt line
    // and the goods go on as unmarked.
    if (testMrk(ktn, qty, 1, unit, 0) != 0) {
        unmarked();
        return 0;
    }
    // Only the results 5 and 15, together with mrkOicm of at most 1, count as confirmed. Anything
    // else goes to the setting below.
    if (mrkOicm <= 1 && (mrk2106 == 5 || mrk2106 == 15)) {
        if (confMrk(1) != 0) {
            unmarked();
            return 0;
        }
        // mrk2106 is read here and not before confMrk, because accepting the mark may have brought
        // a new result.
        const int r = addMrk(ktn, 1, unit, mrk2106);
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::testMrkForTov addMrk:") << r;
        return 0;
    }
    const QString opt = marks ? marks->getOpt(QStringLiteral("марка не подтверждена ФР")) : QString();
    bool sell = opt == QStringLiteral("продать как немаркированный");
    // With this setting the cashier decides, and only the answer 1 sells the goods. Without a hook
    // to ask through, sell stays false and the line is refused.
    if (opt == QStringLiteral("запросить разрешения у кассира") && frErrCaseHook)
        sell = frErrCaseHook(tr("Маркированный товар"),
                             tr("%1: товар №%2 %3 %4\r\nПродать как немаркированный?").arg(notConf).arg(pos).arg(name, barcode),
                             tr("Да"), tr("Нет"), nullptr)
               == 1;
    if (sell) {
        // The register drops the mark first: one it still holds stops the
        // receipt, and the line keeps its mark.
        const int rcRej = confMrk(0);
        if (rcRej != 0) {
            errText = tr("ФР не отменил марку. Товар №%1, %2: %3").arg(pos).arg(name, getErrText(rcRej));
            return RcMark;
        }
        unmarked();
        return 0;
    }
    errText = tr("ФР не подтвердил марку. Товар №%1, %2").arg(pos).arg(name);
    return RcMark;
}

int FrVikiPrint::testMrk(const QString &ktn, const QString &qty, int status, int unit, int further)
{
    // The byte arrays must outlive the library call, which gets pointers into them.
    const QByteArray code = mrkForLib(ktn), q = fromUnicode(2, qty);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::testMrk:") << code << qty << status << unit << further;
    const bool keptBal = dbgBal;
    // Full logging is switched on for this one exchange. dbgBal goes back to its former value and
    // dbgHex to false before any return; confMrk and addMrk do the same.
    dbgHex = dbgBal = true;
    const int rc = getMData(lib()->libMarkCodeValidation(code.constData(), q.constData(), status, unit, further),
                            QStringLiteral("libMarkCodeValidation"));
    dbgHex = false;
    dbgBal = keptBal;
    if (rc != 0) {
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::testMrk rc:") << rc << getErrText(rc);
        return setError(rc, QStringLiteral("FrVikiPrint::testMrk:"));
    }
    if (fields.size() >= 6) {
        mrk2106 = fieldInt(1);
        mrkOicm = fieldInt(2);
        mrk2005 = fieldInt(3);
        mrk2105 = fieldInt(4);
        mrk2109 = fieldInt(5);
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::testMrk tag2106:") << mrk2106 << mrkOicm << mrk2005
                           << mrk2105 << mrk2109;
    }
    return 0;
}

// 1 accepts the mark checked last and 0 drops it. A longer answer also brings a new mrk2106; a
// failed call leaves the old one.
int FrVikiPrint::confMrk(int accept)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::confMrk:") << accept;
    const bool keptBal = dbgBal;
    dbgHex = dbgBal = true;
    const int rc = getMData(lib()->libConfirmMarkCode(accept), QStringLiteral("libConfirmMarkCode"));
    dbgHex = false;
    if (rc == 0) {
        if (fields.size() >= 2)
            mrk2106 = fieldInt(1);
        dbgBal = keptBal;
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::confMrk rc rgm 2106:") << rc << mrk2106;
        return 0;
    }
    dbgBal = keptBal;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::confMrk rc:") << rc << getErrText(rc);
    return setError(rc, QStringLiteral("FrVikiPrint::confMrk:"));
}

int FrVikiPrint::addMrk(const QString &ktn, int status, int unit, int result)
{
    const QByteArray code = mrkForLib(ktn);
    const bool keptBal = dbgBal;
    dbgHex = dbgBal = true;
    const int rc = lib()->libAddMarkCode(code.constData(), status, unit, result);
    dbgHex = false;
    dbgBal = keptBal;
    if (rc == 0)
        return 0;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::addMrk rc:") << rc << getErrText(rc);
    return setError(rc, QStringLiteral("FrVikiPrint::addMrk:"));
}

int FrVikiPrint::regTovar(int line, int pos, bool alk, int ktnKind, const QString &ktn)
{
    if (!curChek || !jrn)
        return RcNotSupported;
    QByteArray rec = curChek->getRec(line);
    const QString name = getTovNazv(rec);
    // Marks are checked only under format version 4, which getVerFfdKktFN stores, so that must
    // have run before the first marked line.
    if (ffdVersion == 4 && ktnKind != 0) {
        const int rc = testMrkForTov(line, pos, ktn);
        if (rc != 0)
            return rc;
        // The requisite is set before the position is added. Its result is only logged, and the
        // line is sold without it on an error.
        const int r = setDopRekvForTov(line, ktn);
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::regTovar setDopRekvForTov:") << r;
    }
    QByteArray tov = jrn->getTovFromRec(rec);
    int ppr = spravtov ? spravtov->getPPR(&tov) : 0;
    // Without a goods directory, or with no kind found for the goods, the line is refused before
    // anything is added to the receipt.
    if (ppr == 0)
        return 212;
    const KtnMarks *marks = KtnMarks::current();
    // Only kind 1 is changed to 31, for alcohol or for the mark kind given by getFlAll; goods with
    // another kind keep it.
    if (ppr == 1 && (alk || (marks && ktnKind != 0 && ktnKind == marks->getFlAll())))
        ppr = 31;
    const QString barcode = spravtov ? spravtov->barcodeFromRecord(tov) : QString();
    // Amounts are kept in kopecks and quantities in thousandths: each goes
    // through its text form once, as the register takes roubles and units.
    const double qty = jrn->tovKolvo ? TabDsr::reprFromRec(&rec, jrn->tovKolvo, QString()).trimmed().toDouble() : 0.0;
    // A price of 12345 kopecks thus goes to the register as 123.45.
    const double price =
        TabDsr::int64ToStr(jrn->novCena(&rec, curChek->getSumSKDBONTOV(), 0), 4, QString()).trimmed().toDouble();
    int tax = nalogi ? nalogi->getTovNalog(dopFlag, &rec, true) : nlgNo;
    const bool nds57 = nastrterm && nastrterm->isNds57();
    const bool nds22 = nastrterm && nastrterm->isNds22();
    // Rates that are switched off fall back to nlgNo: 6 to 9 become 3 without the 5% and 7%
    // setting, and 10 and 11 become 3 without the 22% one. With the 22% setting on, 10 is sent as
    // 0 and 11 as 4.
    if (!nds57 && nlg57.contains(tax))
        tax = nlgNo;
    if (nlg22s.contains(tax))
        tax = !nds22 ? nlgNo : tax == nlg22 ? nlg20 : nlg20120;
    int otd = jrn->jtOtdel ? TabDsr::intFromRec(&rec, jrn->jtOtdel) : 1;
    // The register gets a department from 1 to 15; any other number, 0 included, becomes 1.
    if (otd < 1 || otd > 15)
        otd = 1;
    const QString unit = spravtov ? spravtov->nameTag2108FromRecord(tov) : QString();
    const QByteArray n = fromUnicode(2, name), b = fromUnicode(2, barcode), u = fromUnicode(2, unit);
    const int rc = lib()->libAddPositionLarge(n.constData(), b.constData(), qty, price,
                                              static_cast<unsigned char>(tax), pos,
                                              static_cast<unsigned char>(otd), 0, 0.0, curChek->psrKind, ppr,
                                              u.constData());
    return setError(rc, QStringLiteral("FrVikiPrint::regTovar:"));
}

// Returns 0 without calling the register when there is nothing to set: no marks object, no tag
// 1260, no open receipt or an empty value for 1265.
int FrVikiPrint::setDopRekvForTov(int, const QString &)
{
    const KtnMarks *marks = KtnMarks::current();
    if (!marks || !marks->getTag1260() || !curChek)
        return 0;
    const QString t1265 = curChek->getKTN1265();
    if (t1265.isEmpty())
        return 0;
    const QByteArray v = fromUnicode(2, t1265);
    // The date is sent without its dots, so 01.02.2023 would become 01022023. replace works on a
    // copy, and ind1263 itself stays.
    const QByteArray date = QByteArray(KtnMarks::ind1263).replace('.', QByteArray());
    const char *e = "";
    const int rc = setError(lib()->libSetExtraRequisiteEx(e, "mdlp", e, e, e, e, e, e, e, e, e, e, e, e,
                                                          KtnMarks::ind1262, date.constData(), KtnMarks::ind1264,
                                                          v.constData()),
                            QStringLiteral("libSetExtraRequisiteEx"));
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::setDopRekvForTov:") << rc << getErrText(rc);
    return rc;
}
