// Fiscal storage reports and registration on the Mercury-119F: documents of
// the storage printed by number, the registration reports of its archive,
// the registration data and the registration and re-registration reports.
#include "devices/mercury/FrMerkurFn.h"

#include "fiscal/FiscalTlv.h"
#include "fiscal/FrRegRecord.h"

#include <QDebug>

// Prints one document when n equals nom or is -1, otherwise the numbers nom to n inclusive: 5 and
// 7 send 5, 6 and 7. The first error stops the run, while documents already sent stay printed.
// With n below nom, other than -1, nothing is sent and the result is 0.
int FrMerkurFn::rptNomDok(int nom, int n)
{
    msgAcc.clear();
    const auto one = [this](int k) { return cmd.dokument(formTLV(82, formTLV_Int32LE(1040, k)), kDokTmt); };
    if (n == nom || n == -1)
        return one(nom);
    for (int k = nom; k <= n; ++k) {
        const int rc = one(k);
        if (rc != 0)
            return rc;
    }
    return 0;
}

int FrMerkurFn::rptArhFN(int n)
{
    msgAcc.clear();
    return cmd.dokument(formTLV(83, formTLV_byte(907, n)), kDokTmt);
}

// The totals are read into the driver's own members first and copied to the record after success,
// so a null rpt still refreshes the driver.
int FrMerkurFn::getItogiReg(FrRegRecord *rpt)
{
    rptNi = rpt;
    const int rc = getItogiRegLoc();
    if (rc != 0 || !rpt)
        return rc;
    rpt->itogiDatTim = regDt;
    rpt->itogiInn = inn;
    rpt->itogiRnm = regNumber;
    rpt->itogiSno = taxSystems;
    rpt->itogiRrkt = quint16(regModes);
    return 0;
}

// rptNi is set before creParmReg, which builds the body from it. The header and place of
// settlement change only once the register has accepted the report.
int FrMerkurFn::execRptReg(FrRegRecord *rpt)
{
    rptNi = rpt;
    bool flag = false;
    const int rc = cmd.dokument(formTLV(1, creParmReg(&flag)), kDokTmt);
    if (rc == 0)
        newKlishe(rpt);
    return rc;
}

// Sends the same data as execRptReg, preceded by the reason in tag 1101; a null rpt gives reason 0
// and nothing after it.
int FrMerkurFn::execRptPere(FrRegRecord *rpt)
{
    rptNi = rpt;
    bool flag = false;
    const QByteArray body = formTLV_byte(1101, rpt ? rpt->prichPere : 0) + creParmReg(&flag);
    const int rc = cmd.dokument(formTLV(18, body), kDokTmt);
    if (rc == 0)
        newKlishe(rpt);
    return rc;
}

void FrMerkurFn::newKlishe(FrRegRecord *rpt)
{
    if (!rpt)
        return;
    naimPolzToKlishe(rpt);
    adresRasToMestRas(rpt);
}

// The record works out its klishe first; the driver then copies the result and stores it in the
// table.
void FrMerkurFn::naimPolzToKlishe(FrRegRecord *rpt)
{
    rpt->naimPolzToKlishe();
    klishe = rpt->klishe;
    linesToTable(QStringLiteral("Заголовок"), klishe);
}

void FrMerkurFn::adresRasToMestRas(FrRegRecord *rpt)
{
    mestRas = rpt->mestRas;
    linesToTable(QStringLiteral("Место расчётов"), mestRas);
}

FrTypeParmRez FrMerkurFn::fiscGetParm(QString name)
{
    qDebug().noquote() << QStringLiteral("FrMerkurFn::fiscGetParm:") << name;
    return FrTypeParmRez();
}

int FrMerkurFn::fiscRpt(QString, QWidget *) { return 0; }

int FrMerkurFn::fiscaliz(QString p1, QString p2, QString p3, QString p4)
{
    qDebug().noquote() << QStringLiteral("FrMerkurFn::fiscaliz:") << p1 << p2 << p3 << p4;
    return 0;
}

int FrMerkurFn::fiscRptDat(QString name, QDate from, QDate to, bool full)
{
    qDebug().noquote() << QStringLiteral("FrMerkurFn::fiscRptDat:") << name << from << to << full;
    return 0;
}

int FrMerkurFn::fiscRptSmen(QString name, int from, int to, bool full)
{
    qDebug().noquote() << QStringLiteral("FrMerkurFn::fiscRptSmen:") << name << from << to << full;
    return 0;
}
