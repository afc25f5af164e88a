// FrVikiPrint: the goods positions of a receipt and the industry requisite
// of a marked position.
#include "platform/windows/vikiprint/FrVikiPrint.h"

#include "common/CodePages.h"
#include "directories/SpravTov.h"
#include "fiscal/FrHelpers.h"
#include "fiscal/Nalogi.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "marking/KtnPrd.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"

#include <QDebug>

int FrVikiPrint::testMrkForTov(int, int, const QString &) { return RcNotSupported; }

int FrVikiPrint::regTovar(int line, int pos, bool alk, int ktnKind, const QString &ktn)
{
    if (!curChek || !jrn)
        return RcNotSupported;
    QByteArray rec = curChek->getRec(line);
    const QString name = getTovNazv(rec);
    if (ffdVersion == 4 && ktnKind != 0) {
        const int rc = testMrkForTov(line, pos, ktn);
        if (rc != 0)
            return rc;
        const int r = setDopRekvForTov(line, ktn);
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::regTovar setDopRekvForTov:") << r;
    }
    QByteArray tov = jrn->getTovFromRec(rec);
    int ppr = spravtov ? spravtov->getPPR(&tov) : 0;
    if (ppr == 0)
        return 212;
    if (ppr == 1 && (alk || (pktnprd && ktnKind != 0 && ktnKind == pktnprd->flAll)))
        ppr = 31;
    const QString barcode = spravtov ? spravtov->barcodeFromRecord(tov) : QString();
    // Amounts are kept in kopecks and quantities in thousandths: each goes
    // through its text form once, as the register takes roubles and units.
    const double qty = jrn->tovKolvo ? TabDsr::reprFromRec(&rec, jrn->tovKolvo, QString()).trimmed().toDouble() : 0.0;
    const double price =
        TabDsr::int64ToStr(jrn->novCena(&rec, curChek->getSumSKDBONTOV(), 0), 4, QString()).trimmed().toDouble();
    int tax = nalogi ? nalogi->getTovNalog(dopFlag, &rec, true) : nlgNo;
    const bool nds57 = nastrterm && nastrterm->isNds57();
    const bool nds22 = nastrterm && nastrterm->isNds22();
    if (!nds57 && nlg57.contains(tax))
        tax = nlgNo;
    if (nlg22s.contains(tax))
        tax = !nds22 ? nlgNo : tax == nlg22 ? nlg20 : nlg20120;
    int otd = jrn->jtOtdel ? TabDsr::intFromRec(&rec, jrn->jtOtdel) : 1;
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

int FrVikiPrint::setDopRekvForTov(int, const QString &)
{
    if (!pktnprd || !pktnprd->tag1260 || !curChek)
        return 0;
    const QString t1265 = curChek->getKTN1265();
    if (t1265.isEmpty())
        return 0;
    const QByteArray v = fromUnicode(2, t1265);
    const QByteArray date = QByteArray(KtnPrd::ind1263).replace('.', QByteArray());
    const char *e = "";
    const int rc = setError(lib()->libSetExtraRequisiteEx(e, "mdlp", e, e, e, e, e, e, e, e, e, e, e, e,
                                                          KtnPrd::ind1262, date.constData(), KtnPrd::ind1264,
                                                          v.constData()),
                            QStringLiteral("libSetExtraRequisiteEx"));
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::setDopRekvForTov:") << rc << getErrText(rc);
    return rc;
}
