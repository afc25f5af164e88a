// Opening a receipt at the desk and the records that tie it to the register
// that registers it: the start record, the registration-start record, the
// register's total, the fiscal document requisites and the end record.

#include "desk/Tellor.h"

#include "app/AvtMain.h"
#include "app/SysLoad.h"
#include "directories/SpravKas.h"
#include "exchange/korvex/DusKorvex.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrHelpers.h"
#include "directories/Nalogi.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/KoefOpl.h"
#include "tables/FieldHelpers.h"
#include "tables/TabDsr.h"

int Tellor::getChekType(int kind, QString *name, QString *nameUp, bool *dflt)
{
    const bool dfltPrd = !nastrterm || nastrterm->prdVSpkp();
    int type;
    QString up;
    if (kind == 3) {
        type = 23;
        up = QStringLiteral("ВОЗВРАТ НА КАРТУ");
    } else if (kind == 1) {
        type = dfltPrd ? (pkpChosen ? 5 : 3) : (prdChosen ? 3 : 5);
        up = QStringLiteral("ВОЗВРАТ");
    } else {
        type = dfltPrd ? (pkpChosen ? 4 : 2) : (prdChosen ? 2 : 4);
        up = type == 2 ? QStringLiteral("ПРОДАЖА") : QStringLiteral("ПОКУПКА");
    }
    if (name) {
        switch (type) {
        case 23: *name = QStringLiteral("возврат на карту"); break;
        case 3: *name = QStringLiteral("возврат продажи"); break;
        case 5: *name = QStringLiteral("возврат покупки"); break;
        case 2: *name = QStringLiteral("продажа"); break;
        default: *name = QStringLiteral("покупка"); break;
        }
    }
    if (nameUp)
        *nameUp = up;
    if (dflt)
        *dflt = (type == 2 && dfltPrd) || (type == 4 && !dfltPrd);
    return type;
}

QByteArray Tellor::creKasIdfRec(const QString &oper, int nom, int type, bool main)
{
    const FrTypeStat &st = main ? lastFrStat : doplastFrStat;
    const QString kkm = nastrterm ? nastrterm->nomKkm : QStringLiteral("00");
    const int opl = pjcc ? pjcc->oplType : 0;
    return jrn->creKasIdfRec(oper, kkm, lastKasNom, nom, type, opl, st.date, st.time, KoefOpl(1, 0, 0, 0),
                             st.lastShift + 1, kasFio, kasPrava, main ? 0 : 1);
}

void Tellor::setFrParmForChek(bool main)
{
    fdRekvChekOk = false;
    fdRekvChek = FrTypeFdRekv();
    const FrTypeStat &st = main ? lastFrStat : doplastFrStat;
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    frOfChek = main ? 0 : 1;
    chekNomFr = st.lastChek;
    zNomFr = st.lastShift + 1;
    if (reg)
        fdRekvChekOk = takeFdRekv(reg, &fdRekvChek);
    frDate = st.date;
    frTime = st.time;
    if (fdRekvChekOk && fdRekvChek.fdNumber != -1 && nastrterm
        && nastrterm->getOption(QStringLiteral("номер чека")) == QStringLiteral("номер ФД"))
        chekNomFr = fdRekvChek.fdNumber;
    if (regTookNom >= 0)
        chekNomFr = regTookNom;
}

QByteArray Tellor::creChekNach(int *mode)
{
    const int vibor = dopfiscReg && nastrterm ? nastrterm->viborFr() : 0;
    setFrParmForChek(vibor != 1);
    if (mode)
        *mode = vibor;
    return creKasIdfRec(QStringLiteral("CHEKNACH"), lastFrStat.lastChek + 1, chekType, frOfChek == 0);
}

QByteArray Tellor::creChekSno(int fr, const QString &typeName, bool *ok)
{
    if (ok)
        *ok = true;
    if (fr == 2 || !nalogi)
        return QByteArray();
    const int mask = getSystNalogObl(fr);
    int nom = 0;
    if (mask == -1 || nalogi->ifOdnaSystNalogObl(mask, &nom))
        return QByteArray();
    if (nalogi->getOption(fr, QStringLiteral("выбор cистемы налогообложения")) != QStringLiteral("запрос в начале чека"))
        return QByteArray();
    // The cashier chooses among the register's systems; the record keeps
    // the chosen system's bit.
    const int sno = altSno(mask, fr) ? nalogi->bitSystNalogObl(altList.value(altNdx)) : 0;
    if (sno > 0)
        return jrn->creSnoRec(QStringLiteral("SNO"), sno, fr);
    outError(1, typeName, QStringLiteral("Не выбрана система налогообложения"));
    if (ok)
        *ok = false;
    return QByteArray();
}

int Tellor::begPrdChek(int kind)
{
    kasRegim = 1;
    if (nastrterm)
        nastrterm->resetTempFr();
    curPp = nullptr;
    // A card operation the terminal would not cancel stays with the receipt
    // it was made for: a new receipt begun under the same first record (the
    // same number within the same second) is not taken for it.
    flOprKreKrt = false;
    oprKreKrtNach.clear();
    splitRest.clear();
    QString name, nameUp;
    bool dflt = false;
    chekType = getChekType(kind, &name, &nameUp, &dflt);
    SysLoad::logText(QStringLiteral("Tellor::begPrdChek: %1 %2").arg(kind).arg(chekType));
    if (chekType == 2 && otlZakazy && otlZakazNom < 0) {
        outError(1, QStringLiteral("Выполнение операции невозможно"), QStringLiteral("Не установлен номер заказа."));
        return 0;
    }
    // The register's clock and status as they are now.
    if (!bcSynch(QStringLiteral("begPrdChek"), QStringLiteral("Открытие чека")))
        return 0;
    // An open drawer stops the sale unless the cashier may work with it open.
    if (!testDJa(QStringLiteral("Открытие чека")))
        return 0;
    // A register error met here leaves the receipt unopened; outFrError
    // journals it (or keeps it, refused, for the next receipt or leaving).
    const auto frRefusal = [this](int rc, bool main) {
        outFrError(rc, main);
        return 0;
    };
    const bool dopInUse = dopfiscReg && nastrterm && nastrterm->viborFr() != 0;
    const QString zakr = QStringLiteral("Сделайте Закрытие смены");
    if ((lastFrStat.errFlags & 0x20) || (dopInUse && (doplastFrStat.errFlags & 0x20))) {
        outError(1, name, QStringLiteral("Смена превысила 24 часа.\n") + zakr);
        return 0;
    }
    if (totalsMismatch) {
        outError(1, name, QStringLiteral("Несовпадение итогов или ошибка журнала.\n") + zakr);
        return 0;
    }
    for (int fr = 0; fr < 2; ++fr) {
        const bool main = fr == 0;
        if (!main && !dopInUse)
            break;
        FiscReg *reg = main ? fiscReg : dopfiscReg;
        FrTypeStat &st = main ? lastFrStat : doplastFrStat;
        if (reg && st.chekState == 1) {
            const int rc = otmenaHeld(main);
            if (rc != 0)
                return frRefusal(rc, main);
            st.chekState = 0;
        }
        if (st.shiftState == 2)
            return frRefusal(reg ? reg->getErr24chasa() : st.rcBak, main);
    }
    // Register errors waiting alone go to the journal before the start
    // record, which heads the receipt.
    if (!frErrorsToJournal(QStringLiteral("Открытие чека")))
        return 0;
    // The terminal's own receipt type needs the cashier's right here; the
    // other type was chosen by its key, which asked for it already.
    if (dflt && !avtOper(name, nameUp))
        return 0;
    int mode = 0;
    const QByteArray nach = creChekNach(&mode);
    QByteArray frFio;
    const QString rekvFio = spravkas ? spravkas->getRekvFIO(kasNom) : QString();
    if (!rekvFio.isEmpty())
        frFio = jrn->creTXTM(QStringLiteral("FRFIO"), kasNom, rekvFio);
    QByteArray sno0, sno1;
    if (kind != 3) {
        bool ok0 = true, ok1 = true;
        if (mode == 2) {
            sno0 = creChekSno(0, name, &ok0);
            if (ok0)
                sno1 = creChekSno(1, name, &ok1);
        } else {
            sno0 = creChekSno(mode, name, &ok0);
        }
        if (!ok0 || !ok1)
            return 0;
    }
    if (pjcc->getRecCount() > 0) {
        outError(1, QStringLiteral("Открытие чека"), QStringLiteral("Чек уже открыт.Ошибка программы."));
        return 0;
    }
    chekPut(pjcc, nach);
    // The receipt's registers take its start record at once: the status line
    // shows this receipt's kind, not that of the document before it.
    QByteArray start = nach;
    pjcc->trChekNach(&start);
    for (const QByteArray &r : {sno0, sno1})
        if (!r.isEmpty())
            chekPut(pjcc, r);
    if (!frFio.isEmpty())
        chekPut(pjcc, frFio);
    lastOprRec = nach;
    outChekParm(lastFrStat.lastChek + 1, chekType, lastFrStat.date, lastFrStat.time, true);
    getJccStat();
    if (pduskorvex)
        pduskorvex->begChek();
    return 1;
}

void Tellor::setChekRegNach(JrnCurCh *chek, bool main)
{
    if (!chek || chek->findRecKop(jrn->kopCHEKREGNACH) >= 0)
        return;
    const FrTypeStat &st = main ? lastFrStat : doplastFrStat;
    chekPut(chek, creKasIdfRec(QStringLiteral("CHEKREGNACH"), st.lastChek + 1, chekType, main));
}

void Tellor::udalChekRegNach(JrnCurCh *chek)
{
    const int n = chek ? chek->findRecKop(jrn->kopCHEKREGNACH) : -1;
    if (n >= 0)
        chek->remRec(n);
}

void Tellor::udalItog(JrnCurCh *chek)
{
    const int n = chek ? chek->findRecKop(jrn->kopITOG) : -1;
    if (n >= 0)
        chek->remRec(n);
}

void Tellor::udalWrongChekNachEnd(JrnCurCh *chek)
{
    if (!chek)
        return;
    for (;;) {
        const int n = chek->findLastRecKop(jrn->kopCHEKNACH);
        if (n <= 0)
            break;
        chek->remRec(n);
    }
    for (int i = chek->getRecCount() - 2; i >= 0; --i) {
        QByteArray r = chek->getRec(i);
        if (jrn->getOper(&r) == jrn->kopCHEKKON)
            chek->remRec(i);
    }
}

void Tellor::zamChekNach(JrnCurCh *chek, bool registered)
{
    if (!chek || chek->getRecCount() == 0)
        return;
    Jrn &j = *jrn;
    QByteArray old = chek->getRec(0);
    bool ok = false;
    const QDate d = getDate_ddMMyy(TabDsr::reprFromRec(&old, j.kiDate, QString()), &ok);
    const QTime t = QTime::fromString(TabDsr::reprFromRec(&old, j.kiTime, QString()), QStringLiteral("HH:mm:ss"));
    const QString kkm = nastrterm ? nastrterm->nomKkm : QStringLiteral("00");
    // A registered receipt stays the cashier's it was registered under: the
    // one the start finishes after a power cut belongs to whoever sold it,
    // not to whoever signed in since (its records already in the journal
    // say so, and the tape does).
    const int kas = registered ? TabDsr::intFromRec(&old, j.kiKasNom) : kasNom;
    const QString fio = registered ? TabDsr::stringFromRec(&old, j.kiFio, QString()) : kasFio;
    const int prava = registered ? TabDsr::intFromRec(&old, j.kiPrava) : kasPrava;
    const QByteArray rec = j.creKasIdfRec(QStringLiteral("CHEKNACH"), kkm, kas, chekNomFr,
                                          TabDsr::intFromRec(&old, j.kiChekType),
                                          TabDsr::intFromRec(&old, j.kiOplType), ok ? d : QDate::currentDate(), t,
                                          TabDsr::koefoplFromRec(&old, j.kiKoefOpl), zNomFr, fio, prava,
                                          frOfChek);
    chek->replRec(0, rec);
    chek->frNom = frOfChek;
}

void Tellor::zamChekKon(JrnCurCh *chek, bool main)
{
    if (!chek || chek->getRecCount() == 0)
        return;
    Jrn &j = *jrn;
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    chek->tovReport();
    const int itogFr = reg ? reg->getItogFr(chek) : chek->itog;
    for (int op : {j.kopITOGFR, j.kopCHEKKON, j.kopFDREKV}) {
        const int n = chek->findRecKop(op);
        if (n >= 0)
            chek->remRec(n);
        if (op == j.kopITOGFR)
            chekPut(chek, j.creSum1Rec(QStringLiteral("ITOGFR"), itogFr, 0));
    }
    if (fdRekvChekOk)
        chekPut(chek, j.creFDREKV(QStringLiteral("FDREKV"), fdRekvChek.fdNumber, fdRekvChek.date, fdRekvChek.time,
                                 fdRekvChek.fnNumber, fdRekvChek.fiscalSign));
    // The end record: the start record's fields at the register's last status.
    QByteArray nach = chek->getRec(0);
    const FrTypeStat &st = main ? lastFrStat : doplastFrStat;
    chekPut(chek, j.creKasIdfRec(QStringLiteral("CHEKKON"), QString::fromLocal8Bit(TabDsr::textFromRec(&nach, j.kiKkm)),
                                TabDsr::intFromRec(&nach, j.kiKasNom), TabDsr::intFromRec(&nach, j.kiChekNom),
                                TabDsr::intFromRec(&nach, j.kiChekType), TabDsr::intFromRec(&nach, j.kiOplType),
                                st.date, st.time, TabDsr::koefoplFromRec(&nach, j.kiKoefOpl),
                                TabDsr::intFromRec(&nach, j.kiZNom), TabDsr::stringFromRec(&nach, j.kiFio, QString()),
                                TabDsr::intFromRec(&nach, j.kiPrava), TabDsr::intFromRec(&nach, j.kiFr)));
    chek->frNom = frOfChek;
}

void Tellor::zavChek(JrnCurCh *chek, bool main, bool beforeReg)
{
    setFrParmForChek(main);
    if (beforeReg) {
        ++chekNomFr;
        if (fdRekvChekOk)
            ++fdRekvChek.fdNumber;
    }
    // A card operation the terminal made for the receipt stays its own under
    // its first record rewritten (its total typed again after a refusal
    // refunds or charges the card no second time).
    const bool ownsCardOpr = flOprKreKrt && chek == pjcc && chek->getRecCount() > 0 && chek->getRec(0) == oprKreKrtNach;
    zamChekNach(chek, !beforeReg);
    if (ownsCardOpr)
        oprKreKrtNach = chek->getRec(0);
    udalChekRegNach(chek);
    udalWrongChekNachEnd(chek);
    chek->nlgAddReport(main);  // the taxes of the register the receipt goes to
    chek->addVzvOplBon();
    chek->addVzvDost(dostNomPending);
    zamChekKon(chek, main);
    dostNomPending = -1;
}

void Tellor::setBegChekDT()
{
    flSupEgaisErr = false;
    const bool dop = dopfiscReg && flDopFrOk && nastrterm && nastrterm->viborFr() != 0;
    FiscReg *reg = dop ? dopfiscReg : fiscReg;
    FrTypeStat st;
    if (reg)
        st = reg->stat(QStringLiteral("setBegChekDT"));
    if (reg && st.rc == 0 && st.date.isValid()) {
        begChekDate = st.date;
        begChekTime = st.time;
    } else {
        begChekDate = QDate::currentDate();
        begChekTime = QTime::currentTime();
    }
    shareBegChek(QDateTime(begChekDate, begChekTime));
}

void Tellor::shareBegChek(const QDateTime &start)
{
    if (!start.isValid() || !sysload || !sysload->avtMain)
        return;
    sysload->avtMain->setBegChekDate(start.date());
    sysload->avtMain->setBegChekTime(start.time());
}

bool Tellor::unloadFisChek()
{
    for (;;) {
        const int n = pjcc->findLastRecKop(jrn->kopCHEKNACH);
        if (n <= 0)
            break;
        SysLoad::logText(QStringLiteral("Tellor::unloadFisChek: лишнее начало чека %1").arg(n));
        pjcc->remRec(n);
    }
    return pjcc->unload();
}
