// FrAtolDrv: the sale path. A whole receipt of the desk registered, paid,
// closed and checked in one call; the cashier, the taxation system and the
// buyer sent with the opened receipt; the payments with the cash rounded to
// roubles; the check that the closed document closed and printed; the VAT
// table and the payment names of the register.
#include "platform/windows/atol/FrAtolDrv.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/Nalogi.h"
#include "directories/SpravKas.h"
#include "fiscal/FmtChk.h"
#include "fiscal/FrHelpers.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"

#include <QDebug>

namespace {

QString recText(QByteArray &rec, int kop)
{
    return TabDsr::stringFromRec(&rec, jrn->jrnOprFld(kop, QStringLiteral("текст")), QString());
}

// The library's receipt type of a receipt type of the desk.
int libChekTypeOf(int type)
{
    switch (type) {
    case 3: return 2;
    case 4: return 4;
    case 5: return 5;
    default: return 1;
    }
}

const char *const notClosedText = "Документ не закрылся, повторите операцию.";

} // namespace

FrTypeItogRez FrAtolDrv::itog(JrnCurCh *r)
{
    FrTypeItogRez rez;
    const QString where = QStringLiteral("FrAtolDrv::itog:");
    auto fail = [&rez](int rc) {
        rez = FrTypeItogRez();
        rez.rc = rc;
        return rez;
    };
    curChek = r;
    if (fmtChk)
        fmtChk->setCurChek(r);
    if (optSepPrint)
        printRedirect = false;
    dumpLastDoc = false;
    if (!r || !jrn)
        return fail(setError2(where, RcNotClosed, tr(notClosedText)));

    int rc = testMrks();
    if (rc != 0)
        return fail(rc);
    rc = openChek(r->chekType, r->oplType);
    if (rc != 0)
        return fail(rc);
    if (r->dokNom > 0) {
        const QString title = nastrterm ? nastrterm->getOption(QStringLiteral("наименование реквизита 'Документ' в чеке"))
                                        : QString();
        rc = printBold(QStringLiteral("%1 №%2").arg(title).arg(r->dokNom), 1);
        if (rc != 0)
            return fail(rc);
    }

    // First pass: the goods lines and what prints beside them.
    const int n = r->getRecCount();
    bool secondPass = false;
    for (int i = 0; i < n; ++i) {
        QByteArray rec = r->getRec(i);
        const int kop = jrn->getOper(&rec);
        if (kop == jrn->kopTOV) {
            r->examineLine(i);
            const bool kra = r->getFlagKRA();
            const bool ktn = r->getFlagKTN() != 0;
            const QString marka = ktn ? r->getKTN() : QString();
            rc = ktn && ffdVersion == 4 ? novRegTovar12(i, kra, ktn, marka) : novRegTovar(i, kra, ktn, marka);
            if (rc == 0 && fmtChk)
                rc = fmtChk->printDopTov(rec, i);
        } else if (kop == jrn->kopTOVTEXT || kop == jrn->kopSKDTOVTEXT) {
            rc = printLine(recText(rec, kop), 1);
        } else if (kop == jrn->kopPDCPOS) {
            rc = fmtChk ? fmtChk->printDusText(rec) : 0;
        } else if (jrn->dkKops.contains(kop)) {
            const QString t = jrn->textForKartaDk(rec);
            if (!t.isEmpty())
                rc = printLine(t, 1);
        } else if (kop == jrn->kopSUBCHEK) {
            rc = fmtChk ? fmtChk->printSubChek(rec) : 0;
        }
        if (rc != 0)
            return fail(rc);
        if (jrnKinds.contains(kop))
            secondPass = true;
    }

    // Second pass: the card texts, then the closing texts in receipt order.
    if (secondPass) {
        for (int i = 0; i < n; ++i) {
            QByteArray rec = r->getRec(i);
            const QString t = jrn->textForKartaRest(rec);
            if (!t.isEmpty() && (rc = printLine(t, 1)) != 0)
                return fail(rc);
        }
        for (int i = 0; i < n; ++i) {
            QByteArray rec = r->getRec(i);
            const int kop = jrn->getOper(&rec);
            rc = 0;
            if (kop == jrn->kopCHEKTEXT) {
                rc = printLine(recText(rec, kop), 1);
            } else if (kop == jrn->kopTEXTM) {
                rc = printLine(TabDsr::stringFromRec(&rec, jrn->txtmText, QString()), 1);
            } else if (kop == jrn->kopSKDPI) {
                rc = fmtChk ? fmtChk->printDopSkdPI(rec) : 0;
            } else if (kop == jrn->kopPDCCHK) {
                rc = fmtChk ? fmtChk->printDusText(rec) : 0;
            } else if (kop == jrn->kopPROMOKOD && kop != 0) {
                // A promo code that does not print does not stop the receipt;
                // the log says it is missing.
                const QString code = recText(rec, kop);
                if (printLine(tr("ПРОМОКОД %1").arg(code), 1) != 0 || printQRcode(code) != 0)
                    SysLog::logErrT(tr("Промокод %1 не напечатан").arg(code));
            }
            if (rc != 0)
                return fail(rc);
        }
    }

    // The bank-terminal slips inside the receipt.
    bool vChekFr = true;
    if (nastrterm) {
        int cnt = 0;
        bool podtv = false, nefisk = false;
        nastrterm->getKreKrtOpt(2, r->chekType, &cnt, &podtv, &nefisk, &vChekFr);
    }
    bankChek = vChekFr ? 1 : 0;
    if (vChekFr) {
        for (int i = 0; i < n; ++i) {
            QByteArray rec = r->getRec(i);
            if (jrn->getOper(&rec) == jrn->kopBANKCHEK && (rc = printLine(recText(rec, jrn->kopBANKCHEK), 1)) != 0)
                return fail(rc);
        }
    }
    if (r->opl4 > 0 && (rc = printLine(oplNames[3], 1)) != 0)
        return fail(rc);

    lib()->libfptr_set_param_int(handle, 1011, 2);
    lib()->libfptr_write_sales_notice(handle);

    rc = closeChek();
    if (rc != 0)
        return fail(rc);
    // The register has closed the receipt: a state that cannot be read now
    // must not make the desk sell it again.
    rc = getChekStat(true);
    const bool stateRead = rc == 0;
    if (!stateRead)
        SysLog::logErrT(tr("Чек зарегистрирован, состояние ФР не прочитано (код %1)").arg(rc));
    else if (chekState != 0)
        return fail(setError2(where, RcNotClosed, tr(notClosedText)));
    ofdCurrent = false;

    const int nom = closedChekNom();
    lastDokType = r->chekType;
    rez.rc = 0;
    rez.dokNom = nom;
    rez.sdacha = sdacha;
    rez.rezerv = 0;

    if (optSepPrint && !stateRead) {
        // The last document number is the one read before this receipt: a
        // copy made from it would carry another receipt's fiscal data.
        SysLog::logErrT(tr("Чек зарегистрирован, копия чека для печати не составлена: номер документа ФР не прочитан"));
    } else if (optSepPrint) {
        getDocNumber(fd);
        if (fmtChk)
            fmtChk->setCurDok(curDok);
        printRedirect = true;
        qr = getQrForChek();
        // The receipt is registered; its copy for the separate printer is
        // not, and the log says so.
        const int rcSep = sepPrintChek();
        if (rcSep != 0)
            SysLog::logErrT(tr("Чек зарегистрирован, копия чека для печати не записана (код %1)").arg(rcSep));
        printRedirect = false;
    }
    if (dumpLastDoc) {
        getLastDocDbg();
        dumpLastDoc = false;
    }
    return rez;
}

int FrAtolDrv::closedChekNom()
{
    int nom = devChekNom;
    if (flFN && nastrterm && nastrterm->getOption(tr("номер чека")) == tr("номер ФД")) {
        nom = fd;
        nextChekNom = nom + 1;
        devChekNom = nom;
    }
    chekNom = nom;
    lastChekNom = nom;
    lastDokNom = nom;
    return nom;
}

int FrAtolDrv::openChek(int type, int)
{
    const QString where = QStringLiteral("FrAtolDrv::openChek:");
    if (printRedirect)
        return 0;
    int rc = tellorRegister();
    if (rc != 0)
        return rc;
    int one = 0;
    if (nalogi && nalogi->ifOdnaSystNalogObl(taxSystems, &one)) {
        chekSno = taxSystems;
    } else {
        int n = -1;
        if (!curChek || !nalogi || !curChek->getSystNalogObl(frIndex, &n))
            return setError2(where, RcManySno, tr("В чеке несколько систем налогообложения"));
        chekSno = nalogi->systBits.value(n);
        if (!(chekSno & taxSystems))
            return setError2(where, RcSnoNotReg,
                             tr("Система налогообложения чека не входит в набор, установленный при регистрации"));
    }

    const QString innPok = curChek ? curChek->innPok : QString();
    const QString nazvPok = curChek ? curChek->nazvPok : QString();
    const bool buyer = !innPok.isEmpty() || !nazvPok.isEmpty();
    QByteArray tlv;
    if (buyer) {
        if (!innPok.isEmpty())
            writeStringAttr(1228, innPok);
        if (!nazvPok.isEmpty())
            writeStringAttr(1227, nazvPok.left(256));
        tlv = formTlv();
    }
    lib()->libfptr_set_param_int(handle, 65545, unsigned(libChekTypeOf(type)));
    if (curChek && curChek->printChek == 0 && (curChek->chekType == 2 || curChek->chekType == 4))
        lib()->libfptr_set_param_bool(handle, 65572, 1);
    lib()->libfptr_set_param_int(handle, 1055, unsigned(chekSno));
    if (curChek && !curChek->adrPok.isEmpty())
        writeStringAttr(1008, curChek->adrPok.left(64));
    if (buyer)
        lib()->libfptr_set_param_bytearray(handle, 1256, reinterpret_cast<const unsigned char *>(tlv.constData()),
                                           tlv.size());
    return setError(where, lib()->libfptr_open_receipt(handle));
}

QByteArray FrAtolDrv::formTlv()
{
    lib()->libfptr_util_form_tlv(handle);
    return readByteArrayAttr(65624, 128);
}

int FrAtolDrv::tellorRegister()
{
    writeStringAttr(1021, tellorName);
    tellorInn = spravkas ? spravkas->getRekvINN(tellorNom) : QString();
    if (!tellorInn.isEmpty())
        writeStringAttr(1203, tellorInn);
    return setError(QStringLiteral("FrAtolDrv::tellorRegister:"), lib()->libfptr_operator_login(handle));
}

int FrAtolDrv::closeChek()
{
    if (printRedirect)
        return 0;
    const QString where = QStringLiteral("FrAtolDrv::closeChek:");
    JrnCurCh *r = curChek;
    const int total = r ? r->itog : 0;
    const int cash = r ? r->poluch : 0;
    const int cashPart = r ? r->nal : 0;
    sdacha = cash - cashPart;
    int toPay = cash;
    int okr = 0;
    int rc = 0;
    const int sposob = r ? r->psrKind : 4;
    if (sposob == 3 || sposob == 6) {
        // An advance or a credit transfer is one payment of the whole total.
        rc = paymentByCheck(sposob == 3 ? 3 : 4, total);
        if (rc != 0)
            return rc;
    } else {
        if (sposob == 7)
            writeSumAttr(1216, total);
        // Kinds 2, 3 and 4 are all non-cash: the register takes them as its
        // electronic payment, so a kind 3 is paid and never left unpaid.
        const int beznal = r ? r->opl2 + r->opl3 + r->opl4 : 0;
        // The cash rounding the receipt holds already (the rounded total
        // taken, its NALOKRRM record) lowered its total: the register's
        // total is set to it, below the lines' sum, and paid as it is.
        const int given = r ? r->okrDoRubM : 0;
        if (given > 0) {
            rc = itogCheck(total);
            if (rc != 0)
                return rc;
        } else if (beznal == 0) {
            int okrTotal = nastrterm ? nastrterm->itogOkrNal(total) : total;
            if (okrTotal != total) {
                rc = itogCheck(okrTotal);
                if (rc == 57) {
                    okrTotal += 100;
                    rc = itogCheck(okrTotal);
                }
                okr = total - okrTotal;
                if (cash == cashPart) {
                    sdacha = 0;
                    toPay = okrTotal;
                }
                if (rc != 0)
                    return rc;
            }
        }
        if (toPay != 0 && (rc = paymentByCheck(1, toPay)) != 0)
            return rc;
        if (beznal != 0 && (rc = paymentByCheck(2, beznal)) != 0)
            return rc;
    }
    rc = setError(where, lib()->libfptr_close_receipt(handle));
    if (rc != 0)
        return rc;
    if (okr != 0 && r) {
        r->setNalOkrRM(okr, toPay);
        sdacha = r->sdacha;
    }
    rc = checkDocumentClosed();
    if (!flFN)
        rc = skipNoFnErr(rc);
    return rc;
}

int FrAtolDrv::checkDocumentClosed()
{
    const QString where = QStringLiteral("FrAtolDrv::checkDocumentClosed:");
    int rc = setError(where, lib()->libfptr_check_document_closed(handle));
    if (rc != 0)
        return rc;
    if (!lib()->libfptr_get_param_bool(handle, 65644)) {
        lib()->libfptr_cancel_receipt(handle);
        return setError2(where, RcNotClosed, tr(notClosedText));
    }
    if (lib()->libfptr_get_param_bool(handle, 65709))
        return 0;
    // The document is in the storage; its paper is printed again until it
    // comes out or the operator gives up.
    for (;;) {
        if (setError(where, lib()->libfptr_continue_print(handle)) == 0)
            return 0;
        const QString msg = tr("%1.\r\nНе удалось напечатать документ.\r\nУстраните неполадку и повторите.")
                                .arg(lastErrText);
        const int answer = frErrCaseHook ? frErrCaseHook(tr("Печать документа"), msg + tr("\r\nПовторить?"),
                                                         tr("Да"), tr("Нет"), nullptr)
                                         : 0;
        if (answer != 1)
            return setError2(where, RcNotPrinted, msg);
    }
}

int FrAtolDrv::itogCheck(int summa)
{
    writeSumAttr(65613, summa);
    return setError(QStringLiteral("FrAtolDrv::itogCheck:"), lib()->libfptr_receipt_total(handle));
}

int FrAtolDrv::paymentByCheck(int kind, int summa)
{
    if (kind < 1 || kind > 5)
        return setError2(QStringLiteral("FrAtolDrv::paymentByCheck:"), RcOplType, tr("Недопустимый тип оплаты"));
    return opl1Check(kind - 1, summa);
}

int FrAtolDrv::opl1Check(int type, int summa)
{
    lib()->libfptr_set_param_int(handle, 65564, unsigned(type));
    writeSumAttr(65565, summa);
    return setError(QStringLiteral("FrAtolDrv::opl1Check:"), lib()->libfptr_payment(handle));
}

int FrAtolDrv::getRem(int summa, int *rem, int *change)
{
    lib()->libfptr_set_param_int(handle, 65564, 0);
    writeSumAttr(65565, summa);
    const int rc = setError(QStringLiteral("FrAtolDrv::getRem:"), lib()->libfptr_payment(handle));
    if (rem)
        *rem = rc == 0 ? int(readSumAttr(65566)) : 0; // within the receipt's amounts
    if (change)
        *change = rc == 0 ? int(readSumAttr(65567)) : 0;
    return rc;
}

int FrAtolDrv::otmena(JrnCurCh *)
{
    return setError(QStringLiteral("FrAtolDrv::otmena:"), lib()->libfptr_cancel_receipt(handle));
}

void FrAtolDrv::getOpl()
{
    oplNames[0] = QStringLiteral("НАЛИЧНЫЕ");
    for (int i = 1; i < 4; ++i)
        oplNames[i].clear();
    QString text;
    const int rc = readStrDevSett(240, text);
    if (rc == 0)
        oplNames[1] = text;
    else if (rc == 11)
        oplNames[1] = tr("БЕЗНАЛИЧНЫМИ");
    if (nastrterm && !nastrterm->getChekForOPL2().isEmpty())
        oplNames[1] = nastrterm->getChekForOPL2();
    QString dbg[3];
    for (int i = 0; i < 3; ++i)
        static_cast<void>(readStrDevSett(241 + i, dbg[i])); // the trace line below only
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getOpl:") << oplNames[0] << oplNames[1] << dbg[0]
                       << dbg[1] << dbg[2];
}

int FrAtolDrv::setNalogi()
{
    struct Row {
        const char *name;
        int type;
        int rate;
    };
    static const Row rows[] = {{"НДС 20%", 7, 2000},     {"НДС 10%", 2, 1000},     {"НДС 20/120%", 8, 2000},
                               {"НДС 10/110%", 4, 1000}, {"НДС 0%", 5, 0},         {"НДС не облагается", 6, 0},
                               {"НДС 5%", 9, 500},       {"НДС 5/105%", 11, 500},  {"НДС 7%", 10, 700},
                               {"НДС 7/107%", 12, 700},  {"НДС 22%", 13, 2200},    {"НДС 22/122%", 14, 2200}};
    // A rate the tax table did not take would put a wrong VAT on receipts
    // (a model without its table file writes nothing and takes nothing).
    bool taxesOk = true;
    if (nalogi)
        for (const Row &r : rows)
            taxesOk = nalogi->setNalog(frIndex, r.type, r.rate, tr(r.name)) != 0 && taxesOk;
    if (drvSubVersion == QStringLiteral("9"))
        static_cast<void>(errVerDrv()); // version 9 works: the text is only recorded
    else if (drvSubVersion != QStringLiteral("8"))
        return errVerDrv();
    if (nalogi) {
        taxesOk = nalogi->setNalog(frIndex, 0, 0, QStringLiteral("НДС по умолчанию")) != 0 && taxesOk;
        taxesOk = nalogi->setXml(frIndex) && taxesOk;
    }
    if (!taxesOk && nalogi && !nalogi->getNlgFrFn(frIndex).isEmpty())
        return setError2(QStringLiteral("FrAtolDrv::setNalogi:"), RcNoFile, tr("Ошибка установки налогов"));
    return 0;
}

int FrAtolDrv::errVerDrv()
{
    return setError2(QStringLiteral("FrAtolDrv::setNalogi:"), RcDrvVersion,
                     tr("Версия драйвера ФР %1, должна быть 10.10.8.0").arg(drvVersion));
}
