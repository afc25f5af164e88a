// Register checks around a receipt: the status after a receipt, the link,
// receipts left open on a register, and the recognition of a receipt a
// register took while the desk failed, at the next total or at the opening.

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "common/FileUtils.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrHelpers.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"

#include <QFile>

namespace {

QString money(int kop)
{
    return QString::number(kop / 100.0, 'f', 2);
}

bool byFdNumber()
{
    return nastrterm && nastrterm->getOption(QStringLiteral("номер чека")) == QStringLiteral("номер ФД");
}

} // namespace

int Tellor::testKasFrTape(const QString &title, bool main)
{
    Q_UNUSED(title)
    if (!main && (!dopfiscReg || !nastrterm || nastrterm->viborFr() == 0))
        return 0;
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    if (!reg)
        return 1;
    const bool saved = flItogBusy;
    flItogBusy = true;
    setFrParmForChek(main);
    FrTypeStat st = reg->stat(QStringLiteral("testKasFrTape"));
    FrTypeStat &last = main ? lastFrStat : doplastFrStat;
    int rc = 0;
    if (st.errFlags & 0x400) {
        last = st;
        rc = st.rc;
    } else {
        if (st.rc != 0)
            st = reg->errToStat(st.rc);
        if (st.rc != 0) {
            rc = st.rc;
        } else if (st.errFlags & (0x1 | 0x200)) {
            rc = st.rcBak;
        }
        last = st;
    }
    flItogBusy = saved;
    return rc;
}

int Tellor::errToStat(int code, bool main)
{
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    if (!reg)
        return code;
    const int link = reg->testLink();
    if (link != 0)
        return link;
    const FrTypeStat st = reg->errToStat(code);
    (main ? lastFrStat : doplastFrStat) = st;
    return st.rc;
}

int Tellor::testFrLink()
{
    if (fiscReg) {
        const int rc = fiscReg->testLink();
        if (rc != 0) {
            outFrError(rc, true);
            return rc;
        }
    }
    if (dopfiscReg && nastrterm && nastrterm->viborFr() != 0) {
        const int rc = dopfiscReg->testLink();
        if (rc != 0) {
            outFrError(rc, false);
            return rc;
        }
    }
    return 0;
}

QString Tellor::getFrError(int code, bool main)
{
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    const QString name = reg ? reg->frName() : QString();
    const QString text = reg ? reg->getErrText(code) : QString();
    return main ? QStringLiteral("ФР %1: %2").arg(name, text) : QStringLiteral("Доп. ФР %1: %2").arg(name, text);
}

int Tellor::closeChekIfOtkr(const QString &title)
{
    if (getStat(title, QString()) != 0)
        return 1;
    for (int fr = 0; fr < 2; ++fr) {
        const bool main = fr == 0;
        if (!main && (!dopfiscReg || !nastrterm || nastrterm->viborFr() == 0))
            break;
        if ((main ? lastFrStat : doplastFrStat).chekState != 1)
            continue;
        const int rc = otmenaHeld(main);
        if (rc != 0) {
            outFrError(rc, main);
            return rc;
        }
        if (getStat(title, QString()) != 0)
            return 1;
    }
    return 0;
}

int Tellor::jrnChekZakr(const QString &title)
{
    if (getStat(QStringLiteral("jrnChekZakr"), QString()) != 0) {
        outError(1, title, QStringLiteral("Ошибка текущего чека.\nВыполнение операции невозможно"));
        return 0;
    }
    if (!frErrorsToJournal(title))
        return 0;
    if (pjcc && pjcc->getRecCount() > 0) {
        outError(1, title, QStringLiteral("Чек открыт.\nВыполнение операции невозможно"));
        return 0;
    }
    return 1;
}

int Tellor::testChekZakr(const QString &title)
{
    const int vibor = dopfiscReg && nastrterm ? nastrterm->viborFr() : 0;
    for (int fr = 0; fr < 2; ++fr) {
        const bool main = fr == 0;
        const bool takes = main ? vibor != 1 : (dopfiscReg && vibor != 0);
        if (!takes)
            continue;
        int rc = testKasFrTape(title, main);
        if (rc != 0) {
            outFrError(rc, main);
            return 0;
        }
        if ((main ? lastFrStat : doplastFrStat).chekState == 1) {
            rc = otmenaHeld(main);
            if (rc != 0) {
                outFrError(rc, main);
                return 0;
            }
        }
    }
    return jrnChekZakr(title);
}

Tellor::FrTook Tellor::frTookChek(bool main, const FrTypeStat &st, int type, int nom, bool fdNumbers)
{
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    if (!reg || st.rc != 0)
        return FrTook::CannotTell;
    const int regNom = fdNumbers ? st.lastFd : st.lastChek;
    // A receipt of its kind open where this one was to be is this one, not
    // registered: the register has not finished it.
    if (st.chekState == 1 && st.chekType == type && regNom + 1 == nom)
        return FrTook::CannotTell;
    if (regNom < nom)
        return FrTook::No;
    // The register reached the number; a cash-in, a payout or an X made
    // since takes numbers too, so what the register counted of the kind
    // tells: the journal lacks this receipt alone when the register took it.
    if (type >= 2 && type <= 5 && jrnsmen) {
        bool flag = true;
        const FrTypeSmenaItogi fi = reg->getSmenaItogi(type, &flag);
        const FrTypeSmenaItogi ji = jrnsmen->getSmenaItogi(type, main);
        SysLoad::logText(QStringLiteral("Tellor::frTookChek: %1 %2 %3 %4 %5 %6 %7 %8")
                             .arg(main).arg(type).arg(nom).arg(regNom)
                             .arg(fi.rc).arg(fi.count).arg(ji.rc).arg(ji.count));
        if (fi.rc == 0 && ji.rc == 0) {
            if (fi.count == ji.count)
                return FrTook::No;
            if (fi.count == ji.count + 1)
                return FrTook::Yes;
        }
    }
    // A register that keeps no shift totals, or whose totals already differ
    // from the journal's: its last number is the receipt's.
    return regNom == nom ? FrTook::Yes : FrTook::No;
}

int Tellor::test1fr(bool main)
{
    const RegStart &rs = main ? regStartOsn : regStartDop;
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    if (!reg)
        return 0;
    // A receipt the start brought back has no counters of this run: its
    // registration mark names the register, the kind and the number that
    // register was to give it, and what the register counted of the kind
    // beside the journal tells whether it took it (frTookChek).
    int markNom = -1, markType = 0;
    if (!rs.valid) {
        const int n = pjcc ? pjcc->findRecKop(jrn->kopCHEKREGNACH) : -1;
        if (n < 0)
            return 0;
        QByteArray mark = pjcc->getRec(n);
        if (TabDsr::intFromRec(&mark, jrn->kiFr) != (main ? 0 : 1))
            return 0;
        markNom = TabDsr::intFromRec(&mark, jrn->kiChekNom);
        markType = TabDsr::intFromRec(&mark, jrn->kiChekType);
    }
    const FrTypeStat st = reg->stat(QStringLiteral("test1fr"));
    if (st.rc != 0)
        return 0;
    (main ? lastFrStat : doplastFrStat) = st;
    // (the mark counts receipts, whatever the journal numbers them by)
    const bool moved = !rs.valid ? st.chekState == 0 && frTookChek(main, st, markType, markNom, false) == FrTook::Yes
                       : rs.fdOk ? st.lastFd != rs.fd.fdNumber
                                 : st.lastChek != rs.lastChek;
    SysLoad::logText(QStringLiteral("Tellor::test1fr: %1 %2 %3 %4 %5")
                         .arg(main).arg(rs.fdOk).arg(rs.fdOk ? rs.fd.fdNumber : rs.lastChek)
                         .arg(rs.fdOk ? st.lastFd : st.lastChek).arg(moved));
    if (!moved)
        return 0;
    // The journal numbers it as the mark does, unless by the document
    // numbers of a fiscal storage, which its last document gives.
    FrTypeFdRekv fd;
    const bool fdNumbers = byFdNumber() && takeFdRekv(reg, &fd) && fd.fdNumber != -1;
    regTookNom = !rs.valid && !fdNumbers ? markNom : -1;
    afterItog1(main ? frSufOsn : frSufDop, main);
    regTookNom = -1;
    endChek(main ? QStringLiteral("test1fr osn") : QStringLiteral("test1fr dop"));
    return 1;
}

int Tellor::test2fr()
{
    chekNaDva(true);
    // After a start the register is asked for the main part as it was sent
    // (its copy, with the payment it took) by the whole receipt's mark of
    // registration on it.
    const QByteArray sent = !regStartOsn.valid && jrnsmen
                                ? jrnsmen->chekFileToBa(lastChekFn(0) + QStringLiteral(".log"))
                                : QByteArray();
    chekReplace(pjcc, sent.isEmpty() ? pojcc->getChek() : sent, true);
    const int at = psjcc->findRecKop(jrn->kopCHEKREGNACH);
    QByteArray mark = at >= 0 ? psjcc->getRec(at) : QByteArray();
    if (at >= 0 && TabDsr::intFromRec(&mark, jrn->kiFr) == 0)
        chekPut(pjcc, mark);
    splitMain = true;
    const int rc = test1fr(true);
    splitMain = false;
    if (rc != 0)
        return 1;
    chekReplace(pjcc, psjcc->getChek(), true);
    return 0;
}

void Tellor::testChekPriOtkr(int fr)
{
    if (!jrnsmen || !pjcc)
        return;
    const QString copy = lastChekFn(fr) + QStringLiteral(".log");
    const bool main = fr == 0;
    const QString cur = srabPath + QStringLiteral("/dat/curchek.jrn");
    // An open receipt's file that cannot be read whole is left as it is: it
    // is never written again from a part of it (or from nothing).
    QByteArray curImage;
    bool curRead = true;
    {
        QFile f(cur);
        if (f.exists() && (!f.open(QIODevice::ReadOnly) || !::readWhole(&f, &curImage))) {
            SysLoad::logErrT(QStringLiteral("Tellor::testChekPriOtkr: файл открытого чека %1 не прочитан "
                                            "(прочитано %2 из %3 байт): %4")
                                 .arg(cur)
                                 .arg(curImage.size())
                                 .arg(f.size())
                                 .arg(f.errorString()));
            curImage.clear();
            curRead = false;
        }
    }
    // The open receipt's mark of registration on this register: a receipt
    // finished from the copy keeps it while the journal refuses it.
    QByteArray curMark;
    if (!curImage.isEmpty()) {
        pjcc->clear();
        chekAppend(pjcc, curImage, true);
        const int at = pjcc->findRecKop(jrn->kopCHEKREGNACH);
        QByteArray mark = at >= 0 ? pjcc->getRec(at) : QByteArray();
        if (at >= 0 && TabDsr::intFromRec(&mark, jrn->kiFr) == fr)
            curMark = mark;
        pjcc->clear();
    }
    QByteArray image = jrnsmen->chekFileToBa(copy);
    if (image.isEmpty()) {
        // No copy (or a torn one): the open receipt marked in registration
        // on this register is the receipt the register may have taken.
        pjcc->clear();
        if (!curImage.isEmpty())
            chekAppend(pjcc, curImage, true);
        // (a cash in or out marked so is vvdRegBack's: it is no receipt)
        const int reg = pjcc->findRecKop(jrn->kopCHEKREGNACH);
        QByteArray mark = reg >= 0 ? pjcc->getRec(reg) : QByteArray();
        const int kind = reg >= 0 ? TabDsr::intFromRec(&mark, jrn->kiChekType) : 0;
        if (reg >= 0 && TabDsr::intFromRec(&mark, jrn->kiFr) == fr && kind != 7 && kind != 8) {
            pjcc->remRec(reg);
            image = pjcc->getChek();
        }
        pjcc->clear();
        if (image.isEmpty() && !QFile::exists(copy))
            return;
    }
    pjcc->clear();
    if (!image.isEmpty())
        chekAppend(pjcc, image, true);
    chekHeader(pjcc);
    const int nom = pjcc->chekNom;
    const int type = pjcc->chekType;
    const int total = pjcc->itog;
    SysLoad::logText(QStringLiteral("Tellor::testChekPriOtkr: %1 %2 %3 %4 %5")
                         .arg(fr).arg(pjcc->getRecCount()).arg(nom).arg(type).arg(total));
    bool settled = false;   // the journal has it or it was finished now
    bool held = false;      // the register holds it open, unregistered, or cannot tell
    // A receipt the journal holds with its copy still on the disk was cut
    // after its journal write and before the work after it (that work
    // follows the copy's removal): done once the copy goes.
    QByteArray journalled;
    const auto dropCopy = [&]() {
        if (!QFile::remove(copy) && QFile::exists(copy))
            return;
        if (journalled.isEmpty())
            return;
        pjcc->clear();
        lastChekImage = journalled;
        saveLastChek(main);
        afterJournalled(main);
        lastChekImage.clear();
    };
    // The open receipt's file holding the whole of a receipt over two
    // registers whose main part this copy is: its parts made from it, the
    // additional one in pdjcc (pjcc is left as it was).
    const auto splitWhole = [&]() {
        if (!main || curImage.isEmpty() || !pojcc || !pdjcc || !nastrterm || !dopfiscReg || nastrterm->viborFr() != 2)
            return false;
        const QByteArray kept = pjcc->getChek();
        chekReplace(pjcc, curImage, true);
        QList<int> dopOtd = nastrterm->otdelDopFr ? *nastrterm->otdelDopFr : QList<int>();
        int nOut = 0, nIn = 0;
        pjcc->testOtd(&dopOtd, &nOut, &nIn);
        const bool both = nIn > 0 && nOut > 0;
        if (both)
            chekNaDva(true);
        chekReplace(pjcc, kept, true);
        return both;
    };
    if (pjcc->getRecCount() > 0) {
        const int vibor = dopfiscReg && nastrterm ? nastrterm->viborFr() : 0;
        const bool inUse = main ? vibor != 1 : (dopfiscReg && vibor != 0);
        if (jrnsmen->getChek(nom, type, main) == 0 && jrnsmen->workChek) {
            chekHeader(jrnsmen->workChek);
            const int jrnTotal = jrnsmen->workChek->itog;
            if (jrnTotal == total) {
                protEnd(0, QString());
                journalled = jrnsmen->workChek->getChek();
            } else {
                protEnd(1, QStringLiteral("Расхождение итогов: fr=%2; chek=%1; sumlog=%3; sumjrn=%4.")
                                           .arg(nom).arg(fr).arg(money(total), money(jrnTotal)));
            }
            settled = true;
        } else if (inUse) {
            FiscReg *reg = main ? fiscReg : dopfiscReg;
            const FrTypeStat st = reg ? reg->stat(QStringLiteral("testChekPriOtkr")) : FrTypeStat();
            // The copy carries the number the receipt was to get: a document
            // number when receipts are numbered so.
            const int regNom = byFdNumber() ? st.lastFd : st.lastChek;
            const FrTook took = frTookChek(main, st, type, nom, byFdNumber());
            if (took == FrTook::Yes) {
                (main ? lastFrStat : doplastFrStat) = st;
                frSufOsn = QStringLiteral(" на осн. ФР");
                frSufDop = QStringLiteral(" на доп. ФР");
                chekType = type;
                if (!curMark.isEmpty())
                    chekPut(pjcc, curMark);
                regTookNom = nom;
                // The file keeps the whole of a split receipt until its
                // additional part takes its place (or, the journal refusing
                // the main part, until the next opening or total finds it).
                splitMain = splitWhole();
                afterItog1(main ? frSufOsn : frSufDop, main);
                splitMain = false;
                regTookNom = -1;
                endChek(main ? QStringLiteral("testChekPriOtkr osn") : QStringLiteral("testChekPriOtkr dop"));
                // A journal that refused it left it on the disk in
                // registration, with the copy: the next total or opening
                // finds it at the register, never registers it again.
                settled = pjcc->getRecCount() == 0;
                held = !settled;
            } else if (reg && took == FrTook::CannotTell) {
                // The register cannot tell, or holds a receipt of its kind
                // open where this one was to be (this one, not registered):
                // it stays marked in registration with its copy, so that the
                // next opening, its next total or its cancellation asks the
                // register again.
                held = true;
            } else {
                protEnd(1, QStringLiteral("ФР %1.Номер чека %2.").arg(fr).arg(regNom));
            }
        } else {
            protEnd(1, QStringLiteral("Нет ФР для чека: fr=%1; nlog=%3").arg(fr).arg(nom));
        }
    }
    pjcc->clear();
    if (held)
        return;
    if (!curRead) {
        // The copy is settled; what the file holds (marked in registration
        // or not) is settled from it when it reads again.
        dropCopy();
        return;
    }
    // The open receipt on the disk keeps exactly what no register took; the
    // copy goes only after that is on the disk, so a cut at any point
    // leaves the receipt to be recovered again.
    if (curImage.isEmpty()) {
        if (pjcc->toFile())
            dropCopy();
        return;
    }
    chekAppend(pjcc, curImage, true);
    const int reg = pjcc->findRecKop(jrn->kopCHEKREGNACH);
    if (reg >= 0 && curMark.isEmpty()) {
        // The open receipt is in registration at the other register: that
        // register's check settles it, the file stays as it is (its mark
        // stripped, a receipt the other register took would be paid again;
        // cleared, one it holds would be lost). This copy names no receipt
        // of the file.
        pjcc->clear();
        dropCopy();
        return;
    }
    if (reg >= 0) {
        if (!settled) {
            pjcc->remRec(reg);
        } else {
            pjcc->clear();
            if (splitWhole())
                chekReplace(pjcc, pdjcc->getChek(), true);
        }
    }
    const bool onDisk = pjcc->toFile();
    pjcc->clear();
    if (onDisk)
        dropCopy();
}

int Tellor::rashItogov(const QString &title, const QString &detail)
{
    const QString opt = jrnsmen ? jrnsmen->getOption(QStringLiteral("несовпадение итогов по журналу и ФР"),
                                                     QStringLiteral("требовать Закрытие смены"))
                                : QStringLiteral("требовать Закрытие смены");
    // A title that ends its sentence ("Регистрация кассира.") gets no second dot.
    QString name = title;
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    if (opt == QStringLiteral("требовать Закрытие смены")) {
        outError(1, title, QStringLiteral("%1. Несовпадение итогов.\nСделайте Закрытие смены.").arg(name), detail);
        demandZ();
        return 0;
    }
    if (opt == QStringLiteral("выводить предупредительное сообщение")) {
        outError(0, title, QStringLiteral("%1. Несовпадение итогов.").arg(name), detail);
        return 0;
    }
    return 1;
}
