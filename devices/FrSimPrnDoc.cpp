// The software register's documents: status, receipts and non-fiscal
// documents, cash in and out, shifts, resets, receipt registration and the
// X and Z reports.
#include "devices/FrSimPrn.h"
#include "devices/FrSimulTape.h"
#include "common/TextHelpers.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/Nalogi.h"
#include "directories/SpravKas.h"
#include "directories/SpravTov.h"
#include "fiscal/FmtChk.h"
#include "fiscal/FrHelpers.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>

int FrSimPrn::printDocCode(int rc)
{
    if (rc >= 500) {
        SysLog::logErrT(tr("Формат чека."));
        return 30;
    }
    return rc;
}

// ---- Status ----

FrTypeStat FrSimPrn::stat(QString caller)
{
    if (flDbg)
        qDebug() << "FrSimPrn::stat:" << caller;
    FrTypeStat st;
    st.rc = 0;
    st.fnPresent = flFN ? 1 : 0;
    r.lastDok = r.lastChek;
    st.lastChek = r.lastChek;
    st.shiftState = r.smenaStat;
    st.chekState = r.chekStat;
    st.chekType = r.chekType;
    st.lastShift = r.lastZ;
    const QDateTime t = now();
    st.date = t.date();
    st.time = t.time();
    if (smnHours > 0 && r.smenaStat == 1 && r.begsmeni.isValid()) {
        const qint64 hours = r.begsmeni.secsTo(t) / 3600;
        if (hours >= smnHours) {
            st.rcBak = 13;
            st.errFlags |= 32;
        }
    }
    if (!flFN) {
        r.lastFd = r.lastChek;
        lastFd = r.lastChek;
    } else if (nastrterm && nastrterm->getOption(QStringLiteral("номер чека")) == QStringLiteral("номер ФД")) {
        r.lastDok = r.lastFd;
        st.lastChek = r.lastFd;
    }
    const int n = r.lastDok + 1;
    r.chekNom = n;
    fd = n;
    fp = int(quint32(quint64(n) + 3000000000ull));
    st.lastFd = flFN ? r.lastFd : r.lastChek;
    st.fiscalSign = lastFd;
    st.dateTime = frStat.dateTime;
    st.start = frStat.start;
    frStat = st;
    return st;
}

// ---- Documents ----

int FrSimPrn::openChek(int type, int sno)
{
    if (!zagPrinted) {
        const int rc = printZag();
        if (rc != 0)
            return rc;
        zagPrinted = true;
    }
    r.chekType = type;
    chekSno = sno;
    r.chekStat = 1;
    const FrTypeStat st = stat(QStringLiteral("openChek"));
    if (st.rc)
        return st.rc;
    dateDok = st.date;
    timeDok = st.time;
    if (type < 2 || type > 5)
        return 0;
    int one = 0;
    int sys = 0;
    const bool single = nalogi ? nalogi->ifOdnaSystNalogObl(taxSystems, &one)
                               : (taxSystems && !(taxSystems & (taxSystems - 1)));
    if (single) {
        sys = taxSystems;
    } else if (curChek) {
        // The receipt names its system by its place in the list of systems;
        // one that names none (its lines under several, or no choice made)
        // is refused as a receipt of several systems.
        int n = -1;
        if (!curChek->getSystNalogObl(dopFlag, &n))
            return 63;
        const int s = nalogi && n >= 0 && n < nalogi->systBits.size() ? nalogi->systBits.at(n) : 0;
        if (s & (s - 1))
            return 63;
        if (!(s & taxSystems))
            return 64;
        sys = s;
    }
    if (curChek && sys)
        curChek->setSNO(sys);
    return 0;
}

int FrSimPrn::openNfcChek(int type)
{
    if (flDopPrn)
        return 0;
    if (!zagPrinted) {
        const int rc = printZag();
        if (rc != 0)
            return rc;
        zagPrinted = true;
    }
    if (flPovt)
        return 0;
    r.chekType = type;
    r.chekStat = 1;
    const FrTypeStat st = stat(QStringLiteral("openNfcChek"));
    if (st.rc)
        return st.rc;
    dateDok = st.date;
    timeDok = st.time;
    return 0;
}

int FrSimPrn::closeChek()
{
    // The advert thanks a buyer: it ends receipts (sales, purchases and their
    // returns), not the shift's own documents, cash in and out or reports.
    const bool receipt = r.chekType >= 2 && r.chekType <= 5;
    r.chekStat = 0;
    r.chekType = 2;
    int rc = 0;
    auto blank = [this, &rc](int n) {
        for (int i = 0; rc == 0 && i < n; ++i)
            rc = printLine(QStringLiteral("  "), 1);
    };
    if (otrezkaType != 0) {
        int n = progonDo;
        if (!flDopPrn && receipt) {
            rc = printRekl();
            n -= linesRekl();
        }
        blank(n);
        if (rc == 0)
            rc = otrezka(otrezkaType == 1);
        blank(progonPosle);
    } else {
        if (!flDopPrn && receipt)
            rc = printRekl();
        blank(progonPosle);
    }
    zagPrinted = false;
    if (rc == 0 && !zagPriOtkr && !flDopPrn) {
        rc = printZag();
        zagPrinted = true;
    }
    if (rc)
        return rc;
    return waitEndPech();
}

int FrSimPrn::closeAnyDoc()
{
    // Closed as closeChek closes a document, without its advertising and
    // the next header.
    r.chekStat = 0;
    r.chekType = 2;
    int rc = 0;
    if (otrezkaType != 0) {
        for (int i = 0; rc == 0 && i < progonDo; ++i)
            rc = printLine(QStringLiteral("  "), 1);
        if (rc == 0)
            rc = otrezka(otrezkaType == 1);
    }
    for (int i = 0; rc == 0 && i < progonPosle; ++i)
        rc = printLine(QStringLiteral("  "), 1);
    zagPrinted = false;
    if (rc)
        return rc;
    return waitEndPech();
}

int FrSimPrn::closeNfcChek()
{
    if (flDopPrn)
        return closeChek();
    if (!flPovt) {
        const int rc = fmtChk->printOkonchanie();
        if (rc >= 500)
            return 30;
        if (rc)
            return rc;
    }
    return closeChek();
}

QPair<int, int> FrSimPrn::poditog(JrnCurCh *chek) { return qMakePair(0, chek ? chek->itog : 0); }
int FrSimPrn::getItogFr(JrnCurCh *chek) { return chek ? chek->itog : 0; }

int FrSimPrn::getItogFrMerk119F(JrnCurCh *chek)
{
    if (!chek || !jrn)
        return 0;
    int sum = 0;
    const int n = chek->getRecCount();
    for (int i = 0; i < n; ++i) {
        QByteArray rec = chek->getRec(i);
        if (jrn->isTovKop(jrn->getOper(&rec)))
            sum += jrn->novSummaPoCene(&rec, chek->sumSkdBon, 3);
    }
    return sum;
}

int FrSimPrn::otmena(JrnCurCh *chek)
{
    if (r.chekStat == 0)
        return 0;
    // Saved like every other operation: a cancellation not on disk did not
    // happen, and the receipt stays open.
    const FrSimRegs before = r;
    // The cancellation is the register's memory; a printer that cannot
    // print its slip does not keep the receipt open (the log says so).
    int rcPrint = printLine(tr("Чек отменён"), 1);
    r.chekStat = 0;
    if (chek) {
        r.sumotm += chek->itog;
        r.kolotm += 1;
    }
    const int rcClose = closeChek();
    if (rcPrint == 0)
        rcPrint = rcClose;
    const int rc = saveNVram();
    if (rc)
        r = before;
    else if (rcPrint != 0)
        SysLog::logErrT(tr("Отмена чека не напечатана: %1").arg(getErrText(rcPrint)));
    return rc;
}

FrTypeDokRez FrSimPrn::vnes(int summa, JrnCurCh *chek)
{
    FrTypeDokRez rez;
    curChek = chek;
    fmtChk->setCurChek(chek);
    const FrSimRegs before = r;
    if ((rez.rc = shiftForDok()) != 0)
        return rez;
    const FrSimRegs opened = r;
    r.sumkasnal += summa;
    r.sumvnes += summa;
    r.kolvnes += 1;
    return keepDok(printDocCode(fmtChk->printVnVi(7, summa)), before, opened);
}

int FrSimPrn::shiftForDok()
{
    return r.smenaStat == 0 ? otkrsmen(r.kasnom, r.kasfio) : 0;
}

FrTypeDokRez FrSimPrn::keepDok(int rc, const FrSimRegs &before, const FrSimRegs &opened)
{
    FrTypeDokRez rez;
    if (rc == 0) {
        countDok();
        rc = saveNVram();
    }
    if (rc) {
        // Nothing of the document stays; a shift it opened stays open.
        r = r.smenaStat == before.smenaStat ? before : opened;
        lastFd = r.lastFd;
        rez.rc = rc;
        return rez;
    }
    rez.dokNom = r.lastChek;
    return rez;
}

// A cash document printed is counted as a receipt is: the next document
// the register prints gets the number after it.
void FrSimPrn::countDok()
{
    r.lastChek += 1;
    if (flFN) {
        r.lastFd += 1;
        lastFd = r.lastFd;
    }
    static_cast<void>(stat(QStringLiteral("countDok")));  // only moves the next number on
}

int FrSimPrn::testVipl(int summa)
{
    return r.sumkasnal < qint64(summa) ? 12 : 0;
}

FrTypeDokRez FrSimPrn::vipl(int summa, JrnCurCh *chek)
{
    FrTypeDokRez rez;
    curChek = chek;
    fmtChk->setCurChek(chek);
    if (r.sumkasnal < qint64(summa)) {
        SysLog::logErrT(tr("В ФР нет денег для выплаты"));
        rez.rc = 12;
        return rez;
    }
    // A payout after the close opens the next shift, as a cash-in does:
    // counted in a closed shift it would be cleared when the next one opens.
    const FrSimRegs before = r;
    if ((rez.rc = shiftForDok()) != 0)
        return rez;
    const FrSimRegs opened = r;
    r.sumkasnal -= summa;
    r.sumvipl += summa;
    r.kolvipl += 1;
    return keepDok(printDocCode(fmtChk->printVnVi(8, summa)), before, opened);
}

int FrSimPrn::getNal(long long *nal)
{
    if (nal)
        *nal = r.sumkasnal;
    return 0;
}

int FrSimPrn::smenaOtkr(int nom, QString name, bool flag)
{
    if (smnPoPervDok && !flag)
        return setTellor(nom, name, false);
    if (r.smenaStat == 1)
        return 0;
    return otkrsmen(nom, name);
}

int FrSimPrn::otkrsmen(int nom, const QString &name)
{
    const FrSimRegs before = r;
    r.kasnom = nom;
    r.kasfio = name;
    tellorNom = nom;
    tellorName = name;
    r.smenaStat = 1;
    r.begsmeni = now();
    shiftStart = r.begsmeni;
    r.tekSmena = r.lastZ + 1;
    initSmnRegs();
    int rc = saveNVram();
    if (rc) {
        r = before;
        return rc;
    }
    rc = openNfcChek(6);
    if (rc)
        return rc;
    const QString title = tr("Смена открыта");
    const int pad = qMax(0, (charBold - title.size()) / 2);
    rc = printBold(QString(pad, QLatin1Char(' ')) + title, 1);
    if (!rc)
        rc = printKasDate(nom, name, true);
    if (rc)
        return rc;
    return closeChek();
}

int FrSimPrn::tehnObnul(int, QString)
{
    SysLog::logText(tr("ФР:Техн. обнуление.\r\n"));
    initNVram();
    r.lastDok = 0;
    SysLog::logText(tr("Последняя закрытая смена %1. Последний документ %2.").arg(r.lastZ).arg(r.lastDok));
    // The requisites table is what an emergency reset restores from.
    const int rcTab = tabToFile(QStringLiteral("Реквизиты"));
    const int rcMem = saveNVram();
    return rcMem != 0 ? rcMem : rcTab;
}

int FrSimPrn::avarTO()
{
    flAvar = true;
    QString text = tr("Ошибка восстановления реквизитов.");
    initNVram();
    // The shift journal's fiscal totals are not kept yet; the requisites
    // table is the record of the last shift and document.
    if (!rekvFn.isEmpty() && fileKesh->isFileExists(rekvFn) && tabFromFile(QStringLiteral("Реквизиты")) == 0) {
        r.tekSmena = r.lastZ + 1;
        r.lastChek = r.lastDok;
        text = tr("Восстановлено по таблице <Реквизиты>.");
    }
    const QString tail = tr("Последняя закрытая смена %1. Последний документ %2.").arg(r.lastZ).arg(r.lastDok);
    SysLog::logText(tr("ФР:") + text);
    SysLog::logText(tr("ФР:Аварийное техн. обнуление."));
    SysLog::logText(tail);
    avarText = tr("ФР:") + text + QStringLiteral("\r\n") + tr("ФР:Аварийное техн. обнуление.\r\n")
               + tr("Последняя закрытая смена %1.").arg(r.lastZ) + QStringLiteral("\r\n")
               + tr("Последний документ %1.").arg(r.lastDok);
    const int rcTab = tabToFile(QStringLiteral("Реквизиты"));
    const int rcMem = saveNVram();
    return rcMem != 0 ? rcMem : rcTab;
}

int FrSimPrn::setTellor(int nom, QString name, bool)
{
    tellorNom = nom;
    r.kasnom = nom;
    QString fio;
    if (spravkas) {
        tellorInn = spravkas->getRekvINN(nom);
        fio = spravkas->getRekvFIO(nom);
    }
    tellorName = fio.isEmpty() ? name : fio;
    r.kasfio = tellorName;
    return 0;
}

int FrSimPrn::djaOtkr(FrTypeDja *)
{
    qDebug() << "FrSimPrn::djaOtkr:";
    return 0;
}

void FrSimPrn::getDjaParm()
{
    if (djaFn.isEmpty())
        return;
    const QString ch = fileKesh->getReprFromFile(djaFn, 0, QStringLiteral("Канал"), QStringLiteral("0,r, "));
    djaKanal = ch == QStringLiteral("Канал 2") ? 1 : 0;
    djaT1 = fileKesh->getIntFromFile(djaFn, 0, QStringLiteral("Длительность импульса t1 ON"));
    djaT2 = fileKesh->getIntFromFile(djaFn, 0, QStringLiteral("Длительность импульса t2 OFF"));
    djaKol = fileKesh->getIntFromFile(djaFn, 0, QStringLiteral("Количество импульсов"));
}

FrTypeDokRez FrSimPrn::dekl(JrnCurCh *chek)
{
    curChek = chek;
    fmtChk->setCurChek(chek);
    FrTypeDokRez rez;
    // The denominations of the cash-in or cash-out document by its template.
    rez.rc = fmtChk->printVnViDk();
    rez.dokNom = r.lastDok;
    return rez;
}

FrTypeDokRez FrSimPrn::korr10(int kop, int summa, QString text, int n)
{
    // A correction receipt of income (30) or of expense (31) for an amount
    // in cash: money taken or paid out that was not registered in time. It
    // is a document of the shift as a cash-in is: numbered, printed and
    // counted in its own registers, its cash in the drawer and in the cash
    // the shift took; all or nothing, as every document here.
    FrTypeDokRez rez;
    if (kop != 30 && kop != 31) {
        rez.rc = 57;
        return rez;
    }
    if (summa < 0) {
        rez.rc = 30;
        return rez;
    }
    const bool income = kop == 30;
    if (!income && r.sumkasnal < qint64(summa)) {
        SysLog::logErrT(tr("В ФР нет денег для выплаты"));
        rez.rc = 12;
        return rez;
    }
    const FrSimulTape::Batch document(tape());
    const FrSimRegs before = r;
    if ((rez.rc = shiftForDok()) != 0)
        return rez;
    const FrSimRegs opened = r;
    const int sign = income ? 1 : -1;
    r.sumkasnal += sign * qint64(summa);
    r.sumnal += sign * qint64(summa);
    if (income) {
        r.sumkorrprih += summa;
        r.kolkorrprih += 1;
    } else {
        r.sumkorrrash += summa;
        r.kolkorrrash += 1;
    }
    rez = keepDok(printDocCode(printKorr(income, summa, n, text)), before, opened);
    if (rez.rc == 0) {
        lastDokNom = r.lastDok;
        lastDokType = kop;
    }
    return rez;
}

int FrSimPrn::printKorr(bool income, int summa, int nom, const QString &name)
{
    int rc = openNfcChek(income ? 30 : 31);
    if (rc)
        return rc;
    const QString sum = TabDsr::int64ToStr(summa, BinFldDsr::SUMMA, QString());
    const QString lines[] = {
        QStringLiteral("%ж%ц") + tr("ЧЕК КОРРЕКЦИИ"),
        QStringLiteral("%ц") + (income ? tr("КОРРЕКЦИЯ ПРИХОДА") : tr("КОРРЕКЦИЯ РАСХОДА")),
        tr("Документ №") + QStringLiteral("%п") + QString::number(r.chekNom),
        tr("НАЛИЧНЫМИ") + QStringLiteral("%п") + sum,
        QStringLiteral("%ж") + tr("ИТОГ") + QStringLiteral("%п") + sum,
    };
    for (const QString &l : lines)
        if ((rc = printMarked(l)) != 0)
            return rc;
    if ((rc = printKasDate(nom, name, true)) != 0)
        return rc;
    return closeChek();
}

FrTypeDokRez FrSimPrn::korr105(QString dsr, int flag)
{
    qDebug() << "FrSimPrn::korr105:" << dsr << flag;
    FrTypeDokRez rez;
    rez.rc = 57;
    return rez;
}

// ---- Receipts ----

namespace {

bool contactOk(const QString &c)
{
    if (c.size() < 3)
        return false;
    if (c.startsWith(QLatin1Char('+')))
        return QRegularExpression(QStringLiteral("^[0-9]+$")).match(c.mid(1)).hasMatch();
    const int at = c.indexOf(QLatin1Char('@'));
    return at > 0 && at < c.size() - 1;
}

} // namespace

int FrSimPrn::printChek(JrnCurCh *chek)
{
    const FrSimulTape::Batch document(tape());
    // The receipt through its template: the header, the goods lines and the
    // end block with the payments; the register opens the receipt itself
    // (its own taxation system), the interpreter prints it and closes it.
    int rc = openChek(chek->chekType, chekSno);
    if (rc)
        return rc;
    fmtChk->regItog = chek->itog;
    fmtChk->regTip = chek->chekType;
    flChekOpen = true;
    rc = fmtChk->printTovItogom();
    flChekOpen = false;
    if (rc == 601 || rc == 602) {
        // No template for the receipt: its total alone.
        rc = printLine(tr("ИТОГ") + QStringLiteral(" ") + TabDsr::int64ToStr(chek->itog, BinFldDsr::SUMMA, QString()), 1);
        if (!rc)
            rc = closeChek();
    }
    return rc;
}

FrTypeItogRez FrSimPrn::itog(JrnCurCh *chek)
{
    FrTypeItogRez rez;
    if (!chek) {
        rez.rc = 47;
        return rez;
    }
    curChek = chek;
    const FrSimRegs before = r;
    const int kind = chek->chekType;
    auto fail = [&](int rc) {
        r = before;
        rez.rc = rc;
        return rez;
    };
    if (const int rc = shiftForDok())
        return fail(rc);
    const FrSimRegs opened = r;
    auto failOpen = [&](int rc) {
        r = opened;
        rez.rc = rc;
        return rez;
    };
    if ((kind == 3 || kind == 4) && r.sumkasnal < qint64(chek->nal)) {
        SysLog::logErrT(tr("В ФР нет денег для возврата"));
        return failOpen(12);
    }
    if (getOpt(QStringLiteral("Проверка телефона и эл.адреса покупателя")) == QStringLiteral("+")
        && !chek->adrPok.trimmed().isEmpty() && !contactOk(chek->adrPok.trimmed()))
        return failOpen(67);
    // A drawer that did not open does not undo the receipt; the cashier
    // opens it by the key, the log names the failure.
    if (chek->nal != 0) {
        const int rcDja = djaOtkr(nullptr);
        if (rcDja != 0)
            SysLog::logErrT(tr("Денежный ящик не открыт: %1").arg(getErrText(rcDja)));
    }
    if (ffdVersion == 2 || ffdVersion == 4) {
        const int n = chek->getRecCount();
        for (int i = 0; i < n; ++i) {
            QByteArray rec = chek->getRec(i);
            if (jrn && jrn->isTovKop(jrn->getOper(&rec)) && spravtov) {
                QByteArray tov = jrn->getTovFromRec(rec);
                if (flDbg)
                    novRegTovar(i, chek->getFlagKRA(), chek->getFlagKTN(), chek->getKTNmarka());
                if (spravtov->getPPR(&tov) == 0)
                    return failOpen(56);
            }
        }
    }
    fmtChk->setCurChek(chek);
    const bool print = !(((kind == 2 || kind == 4) && chek->printChek != 1) || !pechatChek);
    if (print) {
        // A return by receipt carries the sale's own rounding in its lines:
        // it is not rounded again, so the returns add up to what was paid.
        // A prepayment pays to the kopeck: nothing of it is cash to round.
        if (chek->opl2 + chek->opl3 + chek->opl4 == 0 && chek->predopl == 0 && chek->psrKind != 6 && chek->vcp == 0
            && nastrterm) {
            const int okr = nastrterm->itogOkrNal(chek->itog);
            if (okr < chek->itog)
                chek->setNalOkrRM(chek->itog - okr, 0);
        }
        bool vChekFr = false;
        if (nastrterm) {
            int n = 0;
            bool a = false, b = false;
            nastrterm->getKreKrtOpt(2, kind, &n, &a, &b, &vChekFr);
        }
        r.bankChek = vChekFr ? 1 : 0;
        for (;;) {
            int rc = printChek(chek);
            int hook = 0;
            if (hookCode(QStringLiteral("frsimprn1.dbg"), &hook))
                rc = hook;
            if (rc == 14 || rc == 15) {
                const QString title = tr("Печать чека");
                const QString text = tr("Нет бумаги или ошибка принтера.\r\n") + tr("Чек в процессе регистрации.\r\n")
                                     + tr("Ликвидируйте неисправность и продолжите или прервите регистрацию.\r\n")
                                     + tr("Продолжить?");
                bool again = false;
                if (askRetry)
                    again = askRetry(title, text);
                else if (frErrCaseHook)
                    again = frErrCaseHook(title, text, tr("Да"), tr("Нет"), nullptr) == 1;
                if (again)
                    continue;
                // The receipt stays open, nothing registered.
                leftOpen(opened, kind);
                rez.rc = rc;
                return rez;
            }
            if (rc == 0)
                break;
            if (rc >= 500 && rc <= 599) {
                SysLog::logErrT(tr("Формат чека."));
                rc = 30;
            }
            leftOpen(opened, kind);
            rez.rc = rc;
            return rez;
        }
    }

    // Registration.
    r.chekStat = 0;
    r.lastChek += 1;
    if (flFN) {
        r.lastFd += 1;
        lastFd = r.lastFd;
    }
    const FrTypeStat regSt = stat(QStringLiteral("itog"));
    if (!print) {
        // A receipt registered without paper is a document of this moment
        // all the same: its requisites do not keep the last printed one's.
        dateDok = regSt.date;
        timeDok = regSt.time;
    }
    rez.dokNom = r.lastDok;
    lastDokNom = r.lastDok;
    lastDokType = kind;
    moneyToRegs(chek, kind);
    if (kind == 2 || kind == 5)
        rez.sdacha = chek->poluch > chek->nal ? chek->poluch - chek->nal : 0;
    const int rc = saveNVram();
    if (rc) {
        // Not on disk, so not registered: the next try counts it once.
        r = opened;
        r.chekStat = 1;
        rez = FrTypeItogRez();
        rez.rc = rc;
    }
    return rez;
}

void FrSimPrn::leftOpen(const FrSimRegs &opened, int kind)
{
    r = opened;
    r.chekStat = 1;
    r.chekType = kind;
    // Its memory holds the receipt open, as a register holds it over a
    // restart; not written, a restart finds it closed (logged).
    if (saveNVram() != 0)
        SysLog::logErrT(tr("ФР: открытый чек не записан в память"));
}

void FrSimPrn::moneyToRegs(JrnCurCh *chek, int kind)
{
    // Every payment kind of the receipt lands in its own registers: the
    // third payment in "оплата3", the fourth in "оплата4"; with a single
    // non-cash payment both join "оплата2".
    const int cash = chek->nal, pay2 = chek->opl2, pay3 = chek->opl3, pay4 = chek->opl4;
    const int sign = (kind == 2 || kind == 5) ? 1 : (kind == 3 || kind == 4) ? -1 : 0;
    if (!sign)
        return;
    r.sumkasnal += sign * cash;
    r.sumnal += sign * cash;
    r.sumopl2 += sign * pay2;
    if (oneBeznalOpl) {
        r.sumopl2 += sign * (pay3 + pay4);
    } else {
        r.sumopl3 += sign * pay3;
        r.sumopl4 += sign * pay4;
    }
    struct Kind {
        qint64 &nal, &o2, &o3, &o4;
        int &kol, &tek;
        int *knal, *ko2, *ko3, *ko4;
    };
    auto perKind = [&](Kind k, bool toPay2) {
        const int old = k.kol;
        k.kol += 1;
        k.tek = old + 2;
        const auto add = [](qint64 &sum, int *count, int v) {
            sum += v;
            if (count && v)
                ++*count;
        };
        add(k.nal, k.knal, cash);
        add(k.o2, k.ko2, pay2);
        add(toPay2 ? k.o2 : k.o3, toPay2 ? k.ko2 : k.ko3, pay3);
        add(toPay2 ? k.o2 : k.o4, toPay2 ? k.ko2 : k.ko4, pay4);
    };
    switch (kind) {
    case 2:
        perKind({r.sumprdnal, r.sumprdopl2, r.sumprdopl3, r.sumprdopl4, r.kolprd, r.tekPrd, &r.kolprdnal,
                 &r.kolprdopl2, &r.kolprdopl3, &r.kolprdopl4},
                oneBeznalOpl);
        r.sumprd = r.sumprdnal + r.sumprdopl2 + r.sumprdopl3 + r.sumprdopl4;
        break;
    case 3:
        perKind({r.sumvprdnal, r.sumvprdopl2, r.sumvprdopl3, r.sumvprdopl4, r.kolvprd, r.tekVprd, &r.kolvprdnal,
                 &r.kolvprdopl2, &r.kolvprdopl3, &r.kolvprdopl4},
                oneBeznalOpl);
        r.sumvprd = r.sumvprdnal + r.sumvprdopl2 + r.sumvprdopl3 + r.sumvprdopl4;
        break;
    case 4:
        perKind({r.sumpoknal, r.sumpokopl2, r.sumpokopl3, r.sumpokopl4, r.kolpok, r.tekPok, nullptr, nullptr,
                 nullptr, nullptr},
                false);
        r.sumpok = r.sumpoknal + r.sumpokopl2 + r.sumpokopl3 + r.sumpokopl4;
        break;
    case 5:
        perKind({r.sumvpoknal, r.sumvpokopl2, r.sumvpokopl3, r.sumvpokopl4, r.kolvpok, r.tekVpok, nullptr,
                 nullptr, nullptr, nullptr},
                false);
        r.sumvpok = r.sumvpoknal + r.sumvpokopl2 + r.sumvpokopl3 + r.sumvpokopl4;
        break;
    default:
        break;
    }
    qDebug() << "FrSimPrn::itog regs:" << r.sumkasnal << r.sumnal << r.sumopl2 << r.sumopl3 << r.sumopl4 << r.sumprd
             << r.kolprd;
}

QPair<int, int> FrSimPrn::tovChek(JrnCurCh *chek)
{
    flTovChek = true;
    flPovt = false;
    curChek = chek;
    fmtChk->setCurChek(chek);
    const int rc = fmtChk->tabs[FmtChk::TovChek] ? fmtChk->printTovChek() : 1;
    flTovChek = false;
    return qMakePair(printDocCode(rc), rc ? 0 : r.lastDok);
}

QPair<int, int> FrSimPrn::povtChek(JrnCurCh *chek)
{
    flPovt = true;
    QPair<int, int> rez;
    if (fmtChk->tabs[FmtChk::PovtChekNach] && fmtChk->tabs[FmtChk::PovtChekOkon]) {
        // The copy's own beginning and end around the receipt's template.
        curChek = chek;
        fmtChk->setCurChek(chek);
        const int rc = fmtChk->printPovtChek();
        rez = qMakePair(printDocCode(rc), rc ? 0 : r.lastDok);
    } else {
        rez = tovChek(chek);
    }
    flPovt = false;
    return rez;
}

int FrSimPrn::printTovNfc(JrnCurCh *chek, int nom, QString title)
{
    curChek = chek;
    fmtChk->setCurChek(chek);
    return fmtChk->printTovNfc(nom, title);
}

void FrSimPrn::novRegTovar(int line, bool alcMark, int ktnFlag, const QString &ktn)
{
    if (!curChek || !jrn)
        return;
    QByteArray rec = curChek->getRec(line);
    if (ktnFlag)
        qDebug() << "FrSimPrn::novRegTovar ktn:" << alcMark << ktnFlag << maskMiddle(ktn);
    if (nalogi && jrn->isTovKop(jrn->getOper(&rec))) {
        const int nlg = nalogi->getTovNalog(dopFlag, &rec, false);
        qDebug() << "FrSimPrn::novRegTovar nlg:" << line << nlg << nalogi->getNazvNlgForFr(dopFlag, nlg);
    }
}

void FrSimPrn::dbgTestKtn()
{
    if (!curChek || !jrn)
        return;
    const int n = curChek->getRecCount();
    for (int i = 0; i < n; ++i) {
        QByteArray rec = curChek->getRec(i);
        if (jrn->isTovKop(jrn->getOper(&rec)))
            novRegTovar(i, curChek->getFlagKRA(), curChek->getFlagKTN(), curChek->getKTNmarka());
    }
}

QString FrSimPrn::getQrForChek()
{
    const int total = curChek ? curChek->itog : 0;
    return QStringLiteral("t=%1T%2&s=%3&fn=%4&i=%5&fp=%6&n=1")
        .arg(dateDok.toString(QStringLiteral("yyyyMMdd")), timeDok.toString(QStringLiteral("HHmm")),
             TabDsr::int64ToStr(total, BinFldDsr::SUMMA, QString()), fnNumber, QString::number(fd),
             QString::number(quint32(fp)));
}

// ---- X and Z reports ----

int FrSimPrn::printRpt(JrnCurCh *chek, bool z, qint64 *kept)
{
    curChek = chek;
    fmtChk->setCurChek(chek);
    flXRpt = z ? 0 : 1;
    flZRpt = z ? 1 : 0;
    // The report's title and its date and time head the paper, so that an
    // X and a Z report never look alike.
    rptName = z ? tr("ОТЧЁТ О ЗАКРЫТИИ СМЕНЫ") : tr("ОТЧЁТ БЕЗ ГАШЕНИЯ");
    const QDateTime t = now();
    dateDok = t.date();
    timeDok = t.time();
    // A correction of income is takings the shift did not register in
    // time, one of expense money paid out so.
    r.viruchka = r.sumprd - r.sumvprd - r.sumpok + r.sumvpok + r.sumkorrprih - r.sumkorrrash;
    // The report shows the grand total with this shift in it.
    *kept = r.itgsum;
    r.itgsum += r.sumnal + r.sumopl2 + r.sumopl3 + r.sumopl4;
    const QString name4 = oplName4;
    if (oneBeznalOpl)
        oplName4 = oplNameBeznal;
    const int rc = fmtChk->printXrpt(z ? zRptFull : xRptFull, z);
    oplName4 = name4;
    return rc;
}

FrTypeDokRez FrSimPrn::xRpt(JrnCurCh *chek)
{
    const FrSimulTape::Batch document(tape());
    FrTypeDokRez rez;
    qint64 kept = 0;
    int rc = printRpt(chek, false, &kept);
    // The report is printed when the printer has finished it.
    const int rcWait = waitEndPech();
    if (rc == 0)
        rc = rcWait;
    r.itgsum = kept;
    if (rc) {
        rez.rc = printDocCode(rc);
        return rez;
    }
    rez.dokNom = r.lastDok;
    rez.rc = saveNVram();
    return rez;
}

FrTypeDokRez FrSimPrn::zRpt(JrnCurCh *chek)
{
    const FrSimulTape::Batch document(tape());
    FrTypeDokRez rez;
    if (!chek) {
        rez.rc = 47;
        return rez;
    }
    if (r.smenaStat == 0) {
        rez.rc = 11;
        return rez;
    }
    const int closing = r.lastZ + 1;
    const QString notClosed = tr("ФР:Смена %1. Смена не закрыта.").arg(closing);
    SysLog::logText(tr("ФР:Смена %1. Закрытие смены.").arg(closing));
    qint64 kept = 0;
    int rc = printRpt(chek, true, &kept);
    if (rc) {
        if (rc >= 500 && rc <= 699) {
            SysLog::logErrT(tr("Формат чека."));
            rc = 30;
        }
        SysLog::logText(notClosed);
        r.itgsum = kept;
        rez.rc = rc;
        return rez;
    }
    rc = waitEndPech();
    if (rc) {
        SysLog::logErrT(getErrText(rc));
        SysLog::logText(notClosed);
        r.itgsum = kept;
        rez.rc = rc;
        return rez;
    }
    r.lastZ += 1;
    r.tekSmena = r.lastZ + 1;
    rc = saveFpZ();
    if (rc) {
        r.tekSmena = r.lastZ;
        r.itgsum = kept;
        r.lastZ -= 1;
        SysLog::logText(notClosed);
        rez.rc = rc;
        return rez;
    }
    saveSmnRegs();
    initSmnRegs();
    r.smenaStat = 0;
    rc = saveNVram();
    if (rc) {
        r.tekSmena = r.lastZ;
        r.itgsum = kept;
        r.lastZ -= 1;
        restSmnRegs();
        r.lastChek = savedRegs.lastChek;
        r.sumkasnal = savedRegs.sumkasnal;
        r.smenaStat = 1;
        // The shift stays open: its record leaves the fiscal memory, on the
        // disk. Should that fail, the next start drops the record (or does
        // not start) and the next Z report replaces it.
        if (!cutFp(fpSize)) {
            SysLog::logErrT(getErrText(7));
            SysLog::logErrT(tr("ФР:Смена %1. Запись ФП не удалена.").arg(closing));
        }
        SysLog::logText(notClosed);
        rez.rc = rc;
        return rez;
    }
    const int t = tabToFile(QStringLiteral("Реквизиты"));
    qDebug() << "FrSimPrn::zRpt rekv:" << t;
    SysLog::logText(tr("ФР:Смена %1. Смена закрыта.").arg(r.lastZ));
    rez.dokNom = r.lastChek;
    return rez;
}
