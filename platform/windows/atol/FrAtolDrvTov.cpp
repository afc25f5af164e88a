// FrAtolDrv: the register's check of the receipt's marking codes before the
// receipt is opened, and the goods lines of the receipt with their taxes,
// payment object and method, agent data and industry requisite.
#include "platform/windows/atol/FrAtolDrv.h"

#include "common/Globals.h"
#include "common/WaitNoLoop.h"
#include "directories/KtnMarks.h"
#include "directories/Nalogi.h"
#include "directories/SpravTov.h"
#include "fiscal/AgtPrd.h"
#include "fiscal/FrHelpers.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTextCodec>

namespace {

// The length is passed apart from the data, so TLV bytes with zeros among them are not cut short.
void setBytes(Fptr10Lib *lib, Fptr10Lib::Handle h, int param, const QByteArray &b)
{
    lib->libfptr_set_param_bytearray(h, param, reinterpret_cast<const unsigned char *>(b.constData()), b.size());
}

} // namespace

int FrAtolDrv::testMrks()
{
    mrkIdx.clear();
    mrkMarks.clear();
    mrkRez.clear();
    if (ffdVersion != 4 || !curChek)
        return 0;
    if (!nastrterm || !nastrterm->isKtn())
        return 0;
    // A check that may still be running is cancelled and earlier results are cleared before new
    // ones start. If either call fails, the lists stay empty and novRegTovar12 refuses a line
    // registered with ktn.
    int rc = setError(QStringLiteral("FrAtolDrv::testMrks cancel:"), lib()->libfptr_cancel_marking_code_validation(handle));
    if (rc != 0)
        return rc;
    rc = setError(QStringLiteral("FrAtolDrv::testMrks clear:"),
                  lib()->libfptr_clear_marking_code_validation_result(handle));
    if (rc != 0)
        return rc;
    const int n = curChek->getRecCount();
    for (int i = 0; i < n; ++i) {
        QByteArray rec = curChek->getRec(i);
        if (!jrn || jrn->getOper(&rec) != jrn->kopTOV)
            continue;
        // getFlagKTN and getKTN take no line number, so examineLine(i) has to come first to choose
        // the line they answer for.
        curChek->examineLine(i);
        if (curChek->getFlagKTN()) {
            mrkIdx << i;
            mrkMarks << curChek->getKTN();
        }
    }
    for (int k = 0; k < mrkIdx.size(); ++k) {
        // A failed check stops neither the other checks nor the receipt: r is only logged, and the
        // outcome is kept in mrkRez.
        const int r = testMrk(k);
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::testMrks:") << k << mrkIdx.at(k) << r;
    }
    return 0;
}

// Appends exactly one result to mrkRez on each way out, so the calls must come in the order of k,
// starting from emptied lists.
int FrAtolDrv::testMrk(int k)
{
    const QString where = QStringLiteral("FrAtolDrv::testMrk:");
    lib()->libfptr_set_param_int(handle, 65826, 256);
    writeStringAttr(65760, mrkMarks.value(k));
    lib()->libfptr_set_param_int(handle, 65846, 1);
    lib()->libfptr_set_param_bool(handle, 65845, 0);
    lib()->libfptr_set_param_int(handle, 65852, 0);
    int rc = setError(where, lib()->libfptr_begin_marking_code_validation(handle));
    if (rc != 0) {
        // The line keeps a result all the same, so that the results stay with
        // their lines.
        mrkRez << 999;
        return rc;
    }
    bool done = false;
    // The wait is limited to mrkPolls rounds of mrkPollMs. An error from the status call ends it
    // early and is then handled like a timeout.
    for (int poll = 0; poll < mrkPolls; ++poll) {
        WaitNoLoop(mrkPollMs).step(false);
        if (setError(where, lib()->libfptr_get_marking_code_validation_status(handle)) != 0)
            break;
        if (lib()->libfptr_get_param_bool(handle, 65850)) {
            done = true;
            break;
        }
        // Queued Qt events are handled here, so other code can run in the middle of a check; it
        // must not change curChek or the three lists.
        QCoreApplication::processEvents();
    }
    if (!done) {
        // With no verdict the check is cancelled and 999 is recorded before the first return,
        // which keeps the lists in step even when the cancel itself fails.
        rc = setError(where, lib()->libfptr_cancel_marking_code_validation(handle));
        mrkRez << 999;
        if (rc != 0)
            return rc;
        return setError(where, lib()->libfptr_accept_marking_code(handle));
    }
    mrkRez << int(lib()->libfptr_get_param_int(handle, 2106));
    const int info = int(lib()->libfptr_get_param_int(handle, 65849));
    const QStringList tags = readStringAttr(65858).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // -1 marks a tag the register did not list. From "2105; 2109;7000" the loop fills vals[1] and
    // vals[3] and puts 7000 among the others. These values go only to the log; the receipt uses
    // mrkRez.
    int vals[5] = {-1, -1, -1, -1, -1};
    static const int intTags[5] = {2114, 2105, 2005, 2109, 2100};
    QString t2101;
    QStringList others;
    for (const QString &t : tags) {
        const int tag = t.trimmed().toInt();
        bool known = false;
        for (int x = 0; x < 5; ++x)
            if (tag == intTags[x]) {
                vals[x] = int(lib()->libfptr_get_param_int(handle, tag));
                known = true;
            }
        if (tag == 2101) {
            t2101 = readStringAttr(2101);
            known = true;
        }
        if (!known)
            others << t.trimmed();
    }
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::testMrk rez:") << mrkRez.last() << info << vals[0]
                       << vals[1] << vals[2] << vals[3] << vals[4] << t2101 << others;
    rc = setError(where, lib()->libfptr_accept_marking_code(handle));
    if (rc == 0)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::testMrk 2106:")
                           << lib()->libfptr_get_param_int(handle, 2106);
    return rc;
}

// getSumSKDBONTOV takes no line number, so both callers run examineLine(i) first. A missing
// journal or directory gives zeros here rather than an error; a zero ppr is then refused by
// tovHead.
FrAtolDrv::TovLine FrAtolDrv::tovLine(int i, bool kra)
{
    TovLine t;
    t.rec = curChek->getRec(i);
    t.tov = jrn ? jrn->getTovFromRec(t.rec) : QByteArray();
    t.name = getTovNazv(t.rec);
    const int bon = curChek->getSumSKDBONTOV();
    t.cena = jrn ? jrn->novCena(&t.rec, bon, 0) : 0;
    t.summa = jrn ? jrn->novSumma(&t.rec, bon) : 0;
    t.kolvo = jrn && jrn->tovKolvo ? TabDsr::intFromRec(&t.rec, jrn->tovKolvo) : 0;
    t.skdTip = jrn && jrn->tovSkdTip ? TabDsr::intFromRec(&t.rec, jrn->tovSkdTip) : 0;
    t.skdSumma = jrn && jrn->tovSkdSumma ? TabDsr::intFromRec(&t.rec, jrn->tovSkdSumma) : 0;
    t.nalog = nalogi ? nalogi->getTovNalog(frIndex, &t.rec, false) : 0;
    t.ppr = spravtov ? spravtov->getPPR(&t.tov) : 0;
    KtnMarks *marks = KtnMarks::current();
    if (t.ppr == 1 && marks)
        t.ppr = marks->getPPR(&t.tov, kra);
    const bool psr11 = curChek->psrKind == 11;
    // A zero is left as zero, so that tovHead still refuses the line. With psrKind 11 a ppr of 2
    // becomes 10 and sposob is 1; with any other kind it stays 2 and sposob is 4.
    if (psr11 && t.ppr != 0)
        t.ppr = 10;
    t.sposob = psr11 ? 1 : 4;
    t.mera = spravtov ? spravtov->tag2108FromRecord(t.tov) : 0;
    return t;
}

int FrAtolDrv::tovHead(const TovLine &t, bool sum)
{
    // The check stands ahead of the first attribute, so a refused line has set nothing on the
    // handle.
    if (t.ppr == 0)
        return setError2(QStringLiteral("FrAtolDrv::novRegTovar:"), RcNoPpr,
                         tr("Не установлен признак предмета расчёта"));
    writeStringAttr(65631, t.name);
    writeSumAttr(65632, t.cena);
    writeKolvoAttr(65633, t.kolvo);
    if (sum)
        writeSumAttr(65634, t.summa);
    const bool skdOpt = fileKesh && fileKesh->getReprFromFile(optFile, 0,
                                                               QStringLiteral("Печать суммы скидки с товара средствами ФР"),
                                                               QStringLiteral("0,r, ")).trimmed()
                                        == QStringLiteral("+");
    // The discount sum is sent only when the option reads "+" and the line's discount type is one
    // of these two; otherwise 65562 is not set here.
    if (skdOpt && jrn && (t.skdTip == jrn->kopSKDTOV || t.skdTip == jrn->kopSKDPITOV))
        writeSumAttr(65562, t.skdSumma);
    return 0;
}

void FrAtolDrv::tovAgent()
{
    if (!curChek->getFlagAGT() || !pagtprd)
        return;
    QByteArray rekv = curChek->getAGTREKV();
    const QString name = curChek->getAGTNAIM();
    // These calls only set attributes, so both callers run tovAgent before libfptr_registration.
    setBytes(lib(), handle, 1222, pagtprd->tlv1222(name, &rekv));
    setBytes(lib(), handle, 1224, pagtprd->tlv1224(name, &rekv));
    setBytes(lib(), handle, 1226, pagtprd->tlv1226(name, &rekv, true));
}

// The attributes gather on the handle and libfptr_registration makes a receipt line of them, so it
// has to come last. Each refusal returns before it, and no line is registered.
int FrAtolDrv::novRegTovar(int i, bool kra, bool ktn, const QString &marka)
{
    if (!curChek)
        return setError2(QStringLiteral("FrAtolDrv::novRegTovar:"), RcNoPpr, tr("Не установлен признак предмета расчёта"));
    curChek->examineLine(i);
    const TovLine t = tovLine(i, kra);
    // The line's exact sum goes with its rounded unit price: the register
    // does not recompute it from the price and the quantity.
    const int rc = tovHead(t, true);
    if (rc != 0)
        return rc;
    lib()->libfptr_set_param_int(handle, 65569, unsigned(t.nalog));
    if (ffdVersion == 4 && t.ppr == 2)
        writeSumAttr(1229, 0);
    lib()->libfptr_set_param_int(handle, 1212, unsigned(t.ppr));
    lib()->libfptr_set_param_int(handle, 1214, unsigned(t.sposob));
    if (ffdVersion == 3 || ffdVersion == 4)
        lib()->libfptr_set_param_int(handle, 2108, unsigned(t.mera));
    if (ktn) {
        QByteArray code;
        // A mark that does not convert is never sent as an empty one.
        KtnMarks *marks = KtnMarks::current();
        if (marks && !marks->markaTo1162((codecW1251 ? codecW1251->fromUnicode(marka) : marka.toLatin1()), &code))
            return setError2(QStringLiteral("FrAtolDrv::novRegTovar:"), RcMarks, tr("Ошибка в массиве марок"));
        setBytes(lib(), handle, 1162, code);
        const int rc1260 = opt1260 ? dop1260() : 0;
        if (rc1260 != 0)
            return rc1260;
    }
    tovAgent();
    return setError(QStringLiteral("FrAtolDrv::novRegTovar rez:"), lib()->libfptr_registration(handle));
}

// The mark passed in is ignored: the one stored by testMrks is used, so that the code registered
// is the code that was checked.
int FrAtolDrv::novRegTovar12(int i, bool kra, bool ktn, const QString &)
{
    if (!curChek)
        return setError2(QStringLiteral("FrAtolDrv::novRegTovar12:"), RcNoPpr, tr("Не установлен признак предмета расчёта"));
    curChek->examineLine(i);
    const TovLine t = tovLine(i, kra);
    int rc = tovHead(t, true);
    if (rc != 0)
        return rc;
    lib()->libfptr_set_param_int(handle, 65569, unsigned(t.nalog));
    writeSumAttr(65570, 0);
    lib()->libfptr_set_param_bool(handle, 65654, 0);
    lib()->libfptr_set_param_bool(handle, 65563, 0);
    lib()->libfptr_set_param_int(handle, 65571, 0);
    lib()->libfptr_set_param_int(handle, 1212, unsigned(t.ppr));
    if (t.ppr == 2)
        writeSumAttr(1229, 0);
    lib()->libfptr_set_param_int(handle, 1214, unsigned(t.sposob));
    lib()->libfptr_set_param_int(handle, 2108, unsigned(t.mera));
    if (ktn) {
        const int k = mrkIdx.indexOf(i);
        if (k < 0 || k >= mrkRez.size() || k >= mrkMarks.size())
            return setError2(QStringLiteral("FrAtolDrv::novRegTovar12:"), RcMarks, tr("Ошибка в массиве марок"));
        writeStringAttr(65760, mrkMarks.at(k));
        lib()->libfptr_set_param_int(handle, 65826, 0);
        lib()->libfptr_set_param_int(handle, 65846, 1);
        lib()->libfptr_set_param_int(handle, 65852, 0);
        // The stored result goes out as it is, including the 999 of a check that gave no verdict.
        lib()->libfptr_set_param_int(handle, 2106, unsigned(mrkRez.at(k)));
        const int rc1260 = opt1260 ? dop1260() : 0;
        if (rc1260 != 0)
            return rc1260;
    }
    tovAgent();
    return setError(QStringLiteral("FrAtolDrv::novRegTovar12:"), lib()->libfptr_registration(handle));
}

// Returns 0 both when there is nothing to add and when the attribute has been set; a nonzero code
// makes the caller return before registration.
int FrAtolDrv::dop1260()
{
    const QString text = curChek ? curChek->getKTN1265() : QString();
    KtnMarks *marks = KtnMarks::current();
    if (text.isEmpty() || !marks)
        return 0;
    // A text too long for its TLV: the line never goes without its
    // requisite, nor with one the register would read otherwise.
    const QByteArray tlv = marks->tlv1260(text);
    if (tlv.isEmpty())
        return setError2(QStringLiteral("FrAtolDrv::dop1260:"), RcMarks,
                         tr("Отраслевой реквизит 1260 марки не помещается в чек"));
    setBytes(lib(), handle, 1260, tlv);
    if (optDbg1260)
        dumpLastDoc = true;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::dop1260_1:") << text;
    return 0;
}

// Works without a receipt or the goods directory: the name is fixed and the price comes from the
// caller. Without nalogi the tax is 0. It does not go through tovHead, so the discount option has
// no effect here.
int FrAtolDrv::testRegTovar(int cena)
{
    writeStringAttr(65631, tr("Тестовый товар"));
    writeSumAttr(65632, cena);
    writeKolvoAttr(65633, 1000);
    lib()->libfptr_set_param_int(handle, 65569, unsigned(nalogi ? nalogi->getSprTovValDflt(frIndex) : 0));
    lib()->libfptr_set_param_int(handle, 1212, 1);
    lib()->libfptr_set_param_int(handle, 1214, unsigned(curChek ? curChek->psrKind : 4));
    return setError(QStringLiteral("FrAtolDrv::testRegTovar:"), lib()->libfptr_registration(handle));
}
