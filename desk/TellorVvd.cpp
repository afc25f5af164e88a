// Documents that move or count the drawer's cash: the cash in, the cash out
// (split over two registers by the cash the main one holds), the
// declaration of the banknotes, their detail receipts and their
// cancellation; the subtotal key; the correction receipts.

#include "desk/Tellor.h"

#include "admin/PayoutMark.h"
#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "common/MoneyArith.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrHelpers.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "common/FileUtils.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"
#include "ui/KasWin.h"
#include "ui/PopupWins.h"

#include <QFile>
#include <QLabel>

namespace {

QString amountText(int v)
{
    return TabDsr::int64ToStr(v, 4, QString());
}

bool option(const char *name)
{
    return nastrterm && nastrterm->getOption(QString::fromUtf8(name)) == QLatin1String("+");
}

} // namespace

QString Tellor::vvdTitle(int type)
{
    switch (type) {
    case 7:
        return QStringLiteral("Внесение");
    case 8:
        return QStringLiteral("Выплата");
    case 9:
        return QStringLiteral("Декларация");
    default:
        return QString();
    }
}

void Tellor::toTovchek()
{
    if (pjcc)
        pjcc->clear();
    // An entry left unregistered leaves nothing on the disk.
    if (vvdOnDisk && pjcc)
        clearChekFile(vvdTitle(chekType));
    if (lblTekTovar)
        lblTekTovar->clear();
    curOpers = prdOpers = kasprdopers;
    getJccStat();
    if (tabChek && pjcc && !bindChekTab(pjcc, chekViewNames.value(0), resizeKx, resizeKy, QStringLiteral("Чек")))
        return;
    if (pjcc)
        pjcc->outCurChek(-1);
}

bool Tellor::setVVD(int type)
{
    koPiChek();
    const QString title = vvdTitle(type);
    if (tabChek && !pjcc->setTabCurChek(tabChek, chekViewNames.value(2), resizeKx, resizeKy)) {
        outError(1, title, QStringLiteral("Ошибки инициализации\nокна внесения/выплаты"));
        return false;
    }
    chekType = type;
    pjcc->oplType = 0;
    const int nom = lastFrStat.lastChek + 1;
    pjccAppend(creKasIdfRec(QStringLiteral("CHEKNACH"), nom, type, true));
    // The receipt's registers (its type above all) come from its records:
    // the document shows as what it is, not as the receipt before it.
    pjcc->tovReport();
    // A register that does not answer takes no document (its error is shown).
    if (getStat(QStringLiteral("setVVD")) != 0) {
        toTovchek();
        return false;
    }
    outChekParm(nom, type, lastFrStat.date, lastFrStat.time, true);
    curOpers = prdOpers = kasvvdopers;
    return true;
}

// Opening an entry: the receipt closed, the right, the document started.
int Tellor::vvdOtkr(int type)
{
    static const char *const rights[] = {"внесение", "выплата", "декларация"};
    static const char *const captions[] = {"ВНЕСЕНИЕ", "ВЫПЛАТА", "ДЕКЛАРАЦИЯ"};
    const QString title = vvdTitle(type);
    if (testChekZakr(title) == 0)
        return 0;
    const QString caption = QString::fromUtf8(captions[type - 7]);
    if (!avtOper(QString::fromUtf8(rights[type - 7]), caption))
        return 0;
    if (!setVVD(type))
        return 0;
    clrKolvo();
    clrInput();
    outInput(caption);
    return 1;
}

int Tellor::koVnesRpt()
{
    return vvdOtkr(7) != 0 ? 0 : 1;
}

int Tellor::koViplRpt()
{
    return vvdOtkr(8) != 0 ? 0 : 1;
}

int Tellor::koDeklRpt()
{
    return vvdOtkr(9) != 0 ? 0 : 1;
}

int Tellor::zaprVnesVipl(bool vnes, int summa)
{
    if (!option("запрос подтверждения при внесении/выплате суммой"))
        return 1;
    const QString text = vnes ? QStringLiteral("Подтвердите внесение суммы %1.") : QStringLiteral("Подтвердите выплату суммы %1.");
    return errCase(vnes ? QStringLiteral("Внесение") : QStringLiteral("Выплата"), text.arg(amountText(summa)),
                   QStringLiteral("Да"), QStringLiteral("Нет"), false, kasWin);
}

int Tellor::vnesVipl(int type)
{
    const int summa = vvSumma;
    const QString title = vvdTitle(type);
    if (testChekZakr(title) == 0)
        return 0;
    if (zaprVnesVipl(type == 7, summa) != 1) {
        outError(0, title, QStringLiteral("Отмена операции"));
        return 0;
    }
    static const char *const rights[] = {"внесение", "выплата"};
    static const char *const captions[] = {"ВНЕСЕНИЕ", "ВЫПЛАТА"};
    const QString caption = QString::fromUtf8(captions[type - 7]);
    if (!avtOper(QString::fromUtf8(rights[type - 7]), caption) || !setVVD(type))
        return 0;
    clrKolvo();
    clrInput();
    outInput(caption);
    const int rc = koDeklItog(summa, true);
    // The caption named the document while it was made: done or refused,
    // the entry line is free again.
    clrInput();
    return rc;
}

int Tellor::koVnes()
{
    return vnesVipl(7);
}

int Tellor::koVipl()
{
    return vnesVipl(8);
}

// The document's lines add up to what the register is given: a line that
// takes their total beyond the largest amount a receipt holds is refused.
bool Tellor::deklLineFits(int summa)
{
    pjcc->tovReport();
    if (qint64(pjcc->itog) + summa <= JrnCurCh::maxChekSum)
        return true;
    outError(1, vvdTitle(chekType), QStringLiteral("Сумма превышает максимально допустимую."));
    return false;
}

int Tellor::koDeklSum()
{
    if (!pjcc || pjcc->getRecCount() == 0)
        return 0;
    const int summa = vvSumma;
    if (!deklLineFits(summa))
        return 0;
    pjccAppend(jrn->creKupRec(summa, kolvoScale(), summa));
    vvdSave();
    if (getStat(QStringLiteral("koDeklSum")) != 0)
        return 0;
    outTovSumma(summa);
    koPiChek();
    pjcc->outCurChek(-1);
    setCurChekRow(pjcc->getCntRow() - 1);
    return 0;
}

int Tellor::koDeklKup()
{
    if (!pjcc || pjcc->getRecCount() == 0)
        return 0;
    const int nominal = vvSumma;
    const int kolvo = vvKolvo > 0 ? vvKolvo : kolvoScale();
    bool ok = true;
    const int summa = cenaUMNkolvo(nominal, kolvo, &ok, roundHalfUp);
    if (!ok) {
        outError(1, vvdTitle(chekType), QStringLiteral("Сумма превышает максимально допустимую."));
        return 0;
    }
    if (!deklLineFits(summa))
        return 0;
    pjccAppend(jrn->creKupRec(summa, kolvo, nominal));
    vvdSave();
    outTovParm(kolvo, nominal, summa, QString());
    koPiChek();
    pjcc->outCurChek(-1);
    setCurChekRow(pjcc->getCntRow() - 1);
    return 0;
}

int Tellor::koDeklStrLastPos()
{
    if (!pjcc)
        return 0;
    // The line under the cursor: a table row stands for a record.
    const int n = pjcc->getCntRow() > 0 ? pjcc->getCurRecNum(curRow) : -1;
    QByteArray rec = n > 0 ? pjcc->getRec(n) : QByteArray();
    const int kop = rec.isEmpty() ? 0 : jrn->getOper(&rec);
    if (kop == 0 || (kop != jrn->getKop(QStringLiteral("KUPNOM")) && kop != jrn->getKop(QStringLiteral("KUPSUM")))) {
        outVonError(1, QStringLiteral("Сторно текущей позиции."));
        return 0;
    }
    pjcc->remRec(n);
    vvdSave();
    if (getStat(QStringLiteral("koDeklStrLastPos")) != 0)
        return 0;
    if (lblTekTovar)
        lblTekTovar->clear();
    koPiChek();
    pjcc->outCurChek(-1);
    setCurChekRow(qMin(curRow, pjcc->getCntRow() - 1));
    koDeklOtmNulChek();
    return 0;
}

void Tellor::koDeklOtmNulChek()
{
    pjcc->tovReport();
    if (pjcc->itog == 0 && nastrterm && nastrterm->avtOtmNulChek()) {
        toTovchek();
        koCancel(QString());
    }
}

// An entry of cash in, cash out or a declaration left without a line: Сброс
// leaves it as taking back its last line does, when an empty receipt is
// cancelled by itself.
void Tellor::vvdSbros()
{
    if (curOpers != kasvvdopers || !pjcc || chekType < 7 || chekType > 9)
        return;
    const int kupNom = jrn->getKop(QStringLiteral("KUPNOM")), kupSum = jrn->getKop(QStringLiteral("KUPSUM"));
    if (pjcc->findRecKop(kupNom) < 0 && pjcc->findRecKop(kupSum) < 0)
        koDeklOtmNulChek();
}

void Tellor::vvdOtmNulChek()
{
    toTovchek();
    endChek(QStringLiteral("vvdOtmNulChek"));
}

void Tellor::vvdRestart()
{
    if (flKasReboot && pjcc && pjcc->getRecCount() == 0)
        flKasReboot = false;
}

int Tellor::koDeklItog(int summa, bool detail)
{
    const int type = chekType;
    SysLoad::logText(QStringLiteral("Tellor::koDeklItog: %1 %2 %3").arg(type).arg(summa).arg(detail));
    const int vibor = nastrterm ? nastrterm->viborFr() : 0;
    if (type == 8) {
        if (vibor == 0 || !dopfiscReg)
            return koDeklItogVipl(summa, detail, true);
        long long nal = 0;
        int rc = fiscReg ? fiscReg->getNal(&nal) : 1;
        if (rc != 0) {
            outFrError(rc, true);
            vvdOtmNulChek();
            return rc;
        }
        SysLoad::logText(QStringLiteral("Tellor::koDeklItog: в осн. ФР %1").arg(nal));
        if (nal <= 0)
            return koDeklItogVipl(summa, false, false);
        const int osn = static_cast<int>(qMin<long long>(nal, summa));
        // The additional register's part is a document of its own.
        const QByteArray doc = pjcc->getChek();
        rc = koDeklItogVipl(osn, false, true);
        if (rc != 0 || summa - osn <= 0)
            return rc;
        chekReplace(pjcc, doc, false);
        chekType = 8;
        return koDeklItogVipl(summa - osn, false, false);
    }
    if (type == 7) {
        bool main = true;
        if (dopfiscReg && vibor != 0) {
            if (!getNomerFr(QStringLiteral("Внесение"))) {
                outError(1, QStringLiteral("Внесение"), QStringLiteral("Два ФР - ввод отменён."));
                return 1;
            }
            if (vvNomer != 1 && vvNomer != 2) {
                outError(1, QStringLiteral("Внесение"), QStringLiteral("Два ФР - неверный номер ФР."));
                toTovchek();
                return 1;
            }
            main = vvNomer == 1;
        }
        return koDeklItogVnes(summa, detail, main);
    }
    if (type == 9) {
        const int rc = koDeklChek(summa, !(dopfiscReg && vibor == 1));
        toTovchek();
        endChek(QStringLiteral("koDeklItog %1 %2").arg(amountText(summa), vvdTitle(9)));
        vvdRestart();
        return rc;
    }
    return 0;
}

int Tellor::koDeklItogVnes(int summa, bool detail, bool main)
{
    return vvdReg(summa, detail, main, true);
}

int Tellor::koDeklItogVipl(int summa, bool detail, bool main)
{
    return vvdReg(summa, detail, main, false);
}

int Tellor::vvdReg(int summa, bool detail, bool main, bool vnes)
{
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    flItogBusy = true;
    // The document goes on: the cashier opens the drawer by its key.
    const int dja = djaOtkr(nullptr);
    if (dja != 0)
        SysLoad::logErrT(QStringLiteral("Tellor::vvdReg: ден. ящик не открыт, код %1").arg(dja));
    pbarOtkr(vnes ? QStringLiteral("Печать чека внесения") : QStringLiteral("Печать чека выплаты"));
    int rc = reg ? 0 : 1;
    if (rc == 0 && !vnes)
        rc = reg->testVipl(summa);
    const QString title = vvdTitle(vnes ? 7 : 8);
    // The register is asked only with the document marked on the disk: a
    // power cut before the journal has its money leaves the start what it
    // needs to tell whether the register took it (vvdRegBack).
    QByteArray marked;
    if (rc == 0) {
        const FrTypeStat st = reg->stat(QStringLiteral("vvdReg"));
        rc = st.rc;
        if (rc == 0)
            marked = vvdMarked(st, summa, detail, main);
    }
    if (rc == 0 && !vvdFile(marked)) {
        pbarZakr();
        outError(1, title, QStringLiteral("Документ не сохранён на диске. Регистрация невозможна"));
        vvdOtmNulChek();
        flItogBusy = false;
        return 1;
    }
    if (rc == 0) {
        const FrTypeDokRez r = vnes ? reg->vnes(summa, pjcc) : reg->vipl(summa, pjcc);
        rc = r.rc;
    }
    SysLoad::logText(QStringLiteral("Tellor::vvdReg: %1 %2 %3 %4").arg(vnes).arg(main).arg(summa).arg(rc));
    if (rc != 0) {
        pbarZakr();
        if (reg)
            outFrError(rc, main);
        vvdOtmNulChek();
        // the register took nothing: the mark goes (left, the start finds the register did not take it)
        if (!marked.isEmpty())
            clearChekFile(title);
        flItogBusy = false;
        return rc;
    }
    // The register took the money: the mark says so before the journal is
    // written (the start journals it where the journal lacks it at its
    // place). A money record the journal refused goes ahead of the detail
    // document in one write, or alone once more where that is not written,
    // the mark kept till then; refused again, it is told to the cashier,
    // never passed over. The mark not updated, the start asks the register.
    const QByteArray money =
        jrn->creSum1Rec(vnes ? QStringLiteral("RAZMEN") : QStringLiteral("INKASS"), summa, main ? 0 : 1);
    if (!vvdFile(marked + money))
        SysLoad::logErrT(QStringLiteral("Tellor::vvdReg: отметка документа в /dat/curchek.jrn не обновлена"));
    bool journalled = pjcc->unloadRec(money);
    pbarZakr();
    const auto notJournalled = [&]() { vvdNotJournalled(vnes, summa); };
    if (detail) {
        rc = koDeklChek(summa, main, journalled ? QByteArray() : money);
        journalled = journalled || rc == 0;
    }
    if (!journalled)
        journalled = pjcc->unloadRec(money);
    if (rc != 0) {
        toTovchek();
        clearChekFile(title);
        flItogBusy = false;
        if (!journalled)
            notJournalled();
        return rc;
    }
    toTovchek();
    clearChekFile(title);
    endChek(QStringLiteral("koDeklItog %1 %2").arg(amountText(summa), title));
    flItogBusy = false;
    vvdRestart();
    if (!journalled) {
        notJournalled();
        return 1;
    }
    // The cashier sees that the register took it, as after a receipt.
    if (lblTekTovar)
        lblTekTovar->setText((vnes ? QStringLiteral("%1 %2 выполнено.") : QStringLiteral("%1 %2 выполнена."))
                                 .arg(title, amountText(summa)));
    return 0;
}

// The register took the money, the journal did not take it.
void Tellor::vvdNotJournalled(bool vnes, int summa)
{
    const QString title = vvdTitle(vnes ? 7 : 8);
    SysLoad::logErrT(QStringLiteral("Tellor::vvdReg: %1 %2 не записано в журнал смены").arg(title).arg(summa));
    outError(1, title,
             (vnes ? QStringLiteral("%1 %2 выполнено на ФР, но не записано в журнал смены. Сверьте итоги журнала и ФР.")
                   : QStringLiteral("%1 %2 выполнена на ФР, но не записана в журнал смены. Сверьте итоги журнала и ФР."))
                 .arg(title, amountText(summa)));
}

QByteArray Tellor::vvdMarked(const FrTypeStat &st, int summa, bool detail, bool main)
{
    (main ? lastFrStat : doplastFrStat) = st;
    // a mark of an earlier attempt (a document left open by a register that
    // could not tell at the start) gives way to this one
    udalChekRegNach(pjcc);
    const QByteArray doc = pjcc->getChek();
    // The total the document is journalled with; a part of a payout split
    // over two registers has no document (its total alone, no register total).
    if (detail) {
        static_cast<void>(putItogVnesVipl(summa)); // whether it has lines to detail is koDeklChek's to decide, on the document as it was
    } else {
        while (pjccRemove(QStringLiteral("ITOG"))) {
        }
        while (pjccRemove(QStringLiteral("ITOGFR"))) {
        }
        pjccAppend(jrn->creSum1Rec(QStringLiteral("ITOG"), summa, 0));
    }
    // The mark holds the place in the shift journal the document's money
    // record goes to: the start finds it there, whatever the journal takes
    // behind it before the desk opens.
    pjccAppend(vvdPlaced(creKasIdfRec(QStringLiteral("CHEKREGNACH"), st.lastChek + 1, chekType, main), jrn->kiJrnAt,
                         jrnsmen ? jrnsmen->records() + 1 : 0));
    const QByteArray image = pjcc->getChek();
    chekReplace(pjcc, doc, true);
    return image;
}

// The lines of the entry go to the open receipt's file as a sale's do: a
// crash before the register is asked leaves the start what to tell.
void Tellor::vvdSave()
{
    vvdOnDisk = true;
    saveChekOrTell(vvdTitle(chekType));
}

bool Tellor::vvdFile(const QByteArray &image)
{
    // From here the registration keeps the file.
    vvdOnDisk = false;
    const QByteArray doc = pjcc->getChek();
    pjcc->clear();
    chekAppend(pjcc, image, false);
    const bool saved = pjcc->toFile();
    chekReplace(pjcc, doc, true);
    if (saved)
        vvdMarkOwn = !image.isEmpty();
    else
        SysLoad::logErrT(QStringLiteral("Tellor::vvdFile: документ не сохранён в /dat/curchek.jrn"));
    return saved;
}

// A cash in or out the register was asked for when the power went: the
// open receipt's file holds its document marked with its register and the
// number the register's next document was to get, and, once the journal
// had the money, the money's record after the mark (vvdReg).
void Tellor::vvdRegBack()
{
    // The administrator's payout the power cut short before the journal had
    // its record is journalled first, once, and told; one the journal
    // refuses is tried again as the desk's own money is.
    // (Told as a fault either way: the cashier passes it on.)
    QString settled;
    bool refused = false;
    static_cast<void>(PayoutMark::settle(&settled, &refused)); // a mark that stays is told, and tried again below or at the next start
    if (!settled.isEmpty())
        outError(1, QStringLiteral("Инкассация"), settled);
    markLeftOnDisk = false;
    vvdToJournal = refused;
    if (!pjcc || !jrn || !jrnsmen)
        return;
    QFile f(srabPath + QStringLiteral("/dat/curchek.jrn"));
    QByteArray image;
    // A file that does not read is the opening's to tell (it loads it last).
    if (!f.exists() || !f.open(QIODevice::ReadOnly) || !::readWhole(&f, &image))
        return;
    f.close();
    const int len = pjcc->getRecLen();
    if (len <= 0)
        return;
    image.chop(image.size() % len);
    pjcc->clear();
    chekAppend(pjcc, image, true);
    const int at = pjcc->findRecKop(jrn->kopCHEKREGNACH);
    const int type = pjcc->chekType;
    const int itogAt = pjcc->findRecKop(jrn->kopITOG);
    if (at < 0 || itogAt < 0 || (type != 7 && type != 8)) {
        pjcc->clear();
        return;
    }
    QByteArray mark = pjcc->getRec(at);
    QByteArray itog = pjcc->getRec(itogAt);
    const bool main = TabDsr::intFromRec(&mark, jrn->kiFr) == 0;
    const int nom = TabDsr::intFromRec(&mark, jrn->kiChekNom);
    const int summa = int(TabDsr::int64FromRec(&itog, jrn->s1Summa));
    const bool withDoc = pjcc->findRecKop(jrn->kopITOGFR) >= 0;
    const bool vnes = type == 7;
    const QString title = vvdTitle(type);
    const QByteArray money =
        jrn->creSum1Rec(vnes ? QStringLiteral("RAZMEN") : QStringLiteral("INKASS"), summa, main ? 0 : 1);
    const int moneyKop = vnes ? jrn->kopRAZMEN : jrn->kopINKASS;
    const int moneyAt = pjcc->findRecKop(moneyKop);
    // The money record's place in the journal (-1: a mark of an older
    // version, which knows only the journal's end).
    const qint64 place = qint64(TabDsr::intFromRec(&mark, jrn->kiJrnAt)) - 1;
    // A record at the mark's place is this document's where this run wrote
    // the mark, or where it was journalled before this start: one of a mark
    // of the run before, journalled since the start (the administrator's
    // cash-in or payout of the same amount between the cut and the opening),
    // is another document's, however alike. The money record is known by
    // its kind, register and amount.
    const bool ownPlace = vvdMarkOwn || (place >= 0 && place < jrnsmen->startRecords());
    const auto isMoney = [&](QByteArray r) {
        return !r.isEmpty() && jrn->getOper(&r) == moneyKop && TabDsr::intFromRec(&r, jrn->s1Fr) == (main ? 0 : 1)
               && TabDsr::int64FromRec(&r, jrn->s1Summa) == summa;
    };
    const auto moneyInJournal = [&]() {
        return place >= 0 ? ownPlace && isMoney(jrnsmen->recordAt(place)) : isMoney(jrnsmen->lastRecord());
    };
    // The document journalled after the money at its place: the start
    // journals it no second time.
    const auto docAfterMoney = [&]() {
        QByteArray nach = jrnsmen->recordAt(place + 1);
        return (vvdMarkOwn || place + 1 < jrnsmen->startRecords()) && !nach.isEmpty()
               && jrn->getOper(&nach) == jrn->kopCHEKNACH && TabDsr::intFromRec(&nach, jrn->kiChekType) == type
               && TabDsr::intFromRec(&nach, jrn->kiFr) == (main ? 0 : 1);
    };
    bool docThere = false;
    qint64 moneyIdx = -1;  // where the journal holds the money, when known
    if (moneyAt > at) {
        // The register took it. The journal has the money at its place (a
        // mark of an older version: it has it), its document following it,
        // or the money is journalled now.
        const bool inJournal = place < 0 || moneyInJournal();
        if (inJournal && place >= 0) {
            moneyIdx = place;
            docThere = docAfterMoney();
        } else if (inJournal) {
            QByteArray last = jrnsmen->lastRecord();
            docThere = !last.isEmpty() && jrn->getOper(&last) == jrn->kopCHEKKON
                       && TabDsr::intFromRec(&last, jrn->kiChekType) == type
                       && TabDsr::intFromRec(&last, jrn->kiFr) == (main ? 0 : 1);
        }
        pjcc->remRec(moneyAt);
        SysLoad::logText(QStringLiteral("Tellor::vvdRegBack: %1 %2 %3 в журнале %4, документ %5")
                             .arg(type).arg(main).arg(summa).arg(inJournal).arg(docThere));
        if (!inJournal) {
            if (!vvdJournalMoney(money, vnes, summa))
                return;
            moneyIdx = jrnsmen->records() - 1;
        }
    } else {
        FiscReg *reg = main ? fiscReg : dopfiscReg;
        const FrTypeStat st = reg ? reg->stat(QStringLiteral("vvdRegBack")) : FrTypeStat();
        SysLoad::logText(QStringLiteral("Tellor::vvdRegBack: %1 %2 %3 %4 %5 %6")
                             .arg(type).arg(main).arg(summa).arg(nom).arg(st.rc).arg(st.lastChek));
        // What the register counted says whether it took it: its shift's
        // cash-ins (payouts) beyond the journal's by the amount took it,
        // level with them did not, unless the journal holds its money at
        // its place (taken, the power went before the mark said so). The
        // document number alone cannot say: another document (the
        // administrator's between the start and the opening) takes the
        // number this one was to get. A register that tells no totals and
        // whose last document has the mark's number printed it. Any other,
        // or no answer, cannot tell: the document stays open in
        // registration, and the opening says to check the register.
        int taken = -1;
        if (reg && st.rc == 0 && st.lastChek >= nom - 1) {
            bool flag = false;
            const FrTypeSmenaItogi ri = reg->getSmenaItogi(type, &flag);
            qint64 inJournal = 0;
            if (ri.rc == 0 && jrnsmen->moneyTotal(vnes ? jrn->kopRAZMEN : jrn->kopINKASS, main ? 0 : 1, &inJournal)) {
                const qint64 beyond = ri.total - inJournal;
                taken = beyond == summa || (beyond == 0 && moneyInJournal()) ? 1 : beyond == 0 ? 0 : -1;
            } else if (st.lastChek == nom) {
                taken = 1;
            }
        }
        if (taken < 0) {
            SysLoad::logErrT(QStringLiteral("Tellor::vvdRegBack: ФР не подтвердил, выполнено ли: %1 %2")
                                 .arg(title, amountText(summa)));
            pjcc->clear();
            return;
        }
        (main ? lastFrStat : doplastFrStat) = st;
        if (taken == 0) {
            vvdSettled(title);
            outError(0, title,
                     (vnes ? QStringLiteral("%1 %2 не выполнено на ФР. Выполните его снова.")
                           : QStringLiteral("%1 %2 не выполнена на ФР. Выполните её снова."))
                         .arg(title, amountText(summa)));
            return;
        }
        // The register took it. A journal that holds its money at its place
        // has it (the power went before the mark said so, or the disk
        // refused the mark's update), and its document too when that
        // follows the money.
        if (moneyInJournal()) {
            moneyIdx = place;
            docThere = place >= 0 && docAfterMoney();
        } else {
            if (!vvdJournalMoney(money, vnes, summa))
                return;
            moneyIdx = jrnsmen->records() - 1;
        }
    }
    // The document, as one printed without its detail.
    pjcc->remRec(at);
    bool journalled = true;
    if (withDoc && !docThere) {
        QByteArray nach = pjcc->getRec(0);
        TabDsr::intToRec(0, &nach, jrn->kiChekNom);
        TabDsr::intToRec(main ? 0 : 1, &nach, jrn->kiFr);
        pjcc->replRec(0, nach);
        QByteArray kon = nach;
        jrn->putOper(jrn->kopCHEKKON, &kon);
        pjccAppend(kon);
        journalled = pjcc->unload();
    }
    pjcc->clear();
    if (!journalled && moneyIdx >= 0) {
        // The money is in the journal, its document refused: the mark stays
        // with the money's place, and the next document (or the next start)
        // journals the document.
        chekAppend(pjcc, image, true);
        while (pjcc->getRecCount() > at)
            pjcc->remRec(at);
        pjccAppend(vvdPlaced(mark, jrn->kiJrnAt, moneyIdx + 1));
        pjccAppend(money);
        if (pjcc->toFile())
            vvdMarkOwn = true;
        else
            SysLoad::logErrT(QStringLiteral("Tellor::vvdRegBack: отметка документа в /dat/curchek.jrn не обновлена"));
        pjcc->clear();
        markLeftOnDisk = true;
        vvdToJournal = true;
    } else {
        // The money is in the journal: a document it refused (its place not
        // known) goes, as one whose detail did not print (told).
        vvdSettled(title);
    }
    if (!journalled) {
        SysLoad::logErrT(QStringLiteral("Tellor::vvdRegBack: документ %1 %2 не записан в журнал смены").arg(title, amountText(summa)));
        outError(1, title, QStringLiteral("Чек не записан в журнал"));
        return;
    }
    outError(0, title,
             (vnes ? QStringLiteral("%1 %2 выполнено на ФР до перезапуска кассы и записано в журнал смены.")
                   : QStringLiteral("%1 %2 выполнена на ФР до перезапуска кассы и записана в журнал смены."))
                 .arg(title, amountText(summa)));
}

bool Tellor::putItogVnesVipl(int summa)
{
    while (pjccRemove(QStringLiteral("ITOG"))) {
    }
    while (pjccRemove(QStringLiteral("ITOGFR"))) {
    }
    // The lines listed, other than the one line of the whole amount that
    // typing the amount and Итог makes: that line is the amount itself, and
    // the document holds nothing more to detail than the cash in or out
    // printed already (a second paper of the same number).
    const int kupNom = jrn->getKop(QStringLiteral("KUPNOM"));
    const int kupSum = jrn->getKop(QStringLiteral("KUPSUM"));
    int listed = 0;
    bool amountOnly = true;
    for (int i = 0; i < pjcc->getRecCount(); ++i) {
        QByteArray rec = pjcc->getRec(i);
        const int kop = jrn->getOper(&rec);
        if (kop != kupNom && kop != kupSum)
            continue;
        ++listed;
        amountOnly = amountOnly && kop == kupNom && TabDsr::int64FromRec(&rec, jrn->kupSumma) == summa
                     && TabDsr::int64FromRec(&rec, jrn->kupKolvo) == kolvoScale()
                     && TabDsr::int64FromRec(&rec, jrn->kupNominal) == summa;
    }
    const bool lines = listed > 0 && !(listed == 1 && amountOnly && chekType != 9);
    if (listed == 0)
        pjccAppend(jrn->creKupRec(summa, kolvoScale(), summa));
    pjccAppend(jrn->creSum1Rec(QStringLiteral("ITOG"), summa, 0));
    pjccAppend(jrn->creSum1Rec(QStringLiteral("ITOGFR"), summa, 0));
    return lines;
}

int Tellor::koDeklChek(int summa, bool main, const QByteArray &money)
{
    const int type = chekType;
    const QString title = vvdTitle(type);
    const bool lines = putItogVnesVipl(summa);
    int nom = 0;
    if (type == 9 || lines || option("чек расшифровки при внесении/выплате суммой")) {
        FiscReg *reg = main ? fiscReg : dopfiscReg;
        pbarOtkr(QStringLiteral("%1. Печать чека расшифровки.").arg(title));
        const FrTypeDokRez r = reg ? reg->dekl(pjcc) : FrTypeDokRez{1};
        pbarZakr();
        if (r.rc != 0) {
            if (reg)
                outFrError(r.rc, main);
            chekType = 9;
            return r.rc;
        }
        nom = r.dokNom;
    }
    // A cash in or out printed without its detail is journalled all the
    // same, under number 0: the shift's reports and the back office count
    // the documents.
    vvOtkr(summa, title);
    pjcc->replRec(0, creKasIdfRec(QStringLiteral("CHEKNACH"), nom, type, main));
    pjccAppend(creKasIdfRec(QStringLiteral("CHEKKON"), nom, type, main));
    if (!money.isEmpty())
        chekReplace(pjcc, money + pjcc->getChek(), false);
    if (!pjcc->unload()) {
        outError(1, title, QStringLiteral("Чек не записан в журнал"));
        return 1;
    }
    return 0;
}

int Tellor::koDeklOtmChek()
{
    if (getStat(QStringLiteral("koDeklOtmChek 1")) != 0)
        getJccStat();
    if (!pjcc || pjcc->getRecCount() == 0) {
        outVonError(1, QStringLiteral("Чек закрыт."));
        return 0;
    }
    // A refund to a card that holds its end record has the terminal's
    // answer: an approved one moved the money and only waits for the journal.
    pjcc->tovReport();
    if (pjcc->chekType == 23 && pjcc->findRecKop(jrn->kopCHEKKON) >= 0
        && pjcc->findRecKop(jrn->getKop(QStringLiteral("PPERR"))) < 0) {
        outError(1, QStringLiteral("Отмена чека."),
                 QStringLiteral("Возврат на карту выполнен терминалом. Отмена невозможна: запишите чек клавишей оплаты."));
        return 0;
    }
    const QByteArray before = pjcc->getChek();
    const QByteArray kon = creKasIdfRec(QStringLiteral("OTMKON"), lastFrStat.lastChek, chekType, true);
    pjccAppend(kon);
    QByteArray nach = kon;
    jrn->putOper(jrn->kopOTMNACH, &nach);
    pjcc->replRec(0, nach);
    if (!pjcc->unload()) {
        // The document stays open as it was: the next cancel journals it.
        SysLoad::logErrT(QStringLiteral("Tellor::koDeklOtmChek: отменённый документ не записан в журнал"));
        chekReplace(pjcc, before, true);
        pjcc->outCurChek(-1);
        outError(1, QStringLiteral("Отмена чека."), QStringLiteral("Отмена не записана в журнал. Чек не отменён."));
        return 0;
    }
    outError(0, QStringLiteral("Отмена чека."), QStringLiteral("Чек отменён"));
    // A refund to a card is kept on the disk while it is open: cancelled, it
    // must not open again at the next start.
    clearChekFile(QStringLiteral("Отмена чека."));
    toTovchek();
    endChek(QStringLiteral("koDeklOtmChek"));
    return 0;
}

void Tellor::prdvzvSumErr()
{
    outVonError(1, QStringLiteral("Коррекция суммы продажи/возврата."));
}

int Tellor::koPi()
{
    SysLoad::logText(QStringLiteral("Tellor::koPi"));
    getJccStat();
    if (!pjcc || pjcc->getRecCount() == 0) {
        outVonError(1, QStringLiteral("Чек закрыт."));
        return 0;
    }
    const bool sale = pjcc->chekType == 2;
    if (sale) {
        flPi = true;
        // The total shown is the one after the automatic discounts of the
        // subtotal: the stage runs here, before the total window opens (the
        // dispatcher's run after the command leaves the same one set). No
        // total window opens over discounts that failed.
        const int s = vichSkdAvt();
        if (s != 0)
            return s;
    }
    pjcc->tovReport();
    clrKolvo();
    clrInput();
    if (lblTekTovar)
        lblTekTovar->clear();
    lastOprRec = jrn->creSum1Rec(QStringLiteral("PI"), pjcc->itog, 0);
    // The buyer sees the subtotal asked for.
    dpRec = lastOprRec;
    if (sale)
        wid2EditOtkr(QStringLiteral("ИТОГО"), pjcc->itog, QStringLiteral("ПОЛУЧЕНО"));
    return 0;
}

int Tellor::koKorrPrih()
{
    return korrOtkr(30);
}

int Tellor::koKorrRash()
{
    return korrOtkr(31);
}

int Tellor::korrOtkr(int type)
{
    const bool prih = type == 30;
    if (testChekZakr(prih ? QStringLiteral("Коррекция прихода") : QStringLiteral("Коррекция расхода")) == 0)
        return 0;
    if (!avtOper(prih ? QStringLiteral("коррекция прихода") : QStringLiteral("коррекция расхода"),
                 prih ? QStringLiteral("КОРРЕКЦИЯ ПРИХОДА") : QStringLiteral("КОРРЕКЦИЯ РАСХОДА")))
        return 0;
    clrKolvo();
    clrInput();
    return koKorrSumItog(type);
}

int Tellor::koKorrSumItog(int type)
{
    const int summa = vvSumma;
    const QString title = QStringLiteral("Чек коррекции");
    chekType = type;
    if (pjcc)
        pjcc->oplType = 0;
    int vibor = 0;
    const QByteArray nach = creChekNach(&vibor);
    if (dopfiscReg && vibor == 2) {
        outError(1, title, QStringLiteral("Установите только основной ФР или только дополнительный ФР"));
        return 1;
    }
    const bool main = !(dopfiscReg && vibor == 1);
    const QString oper = type == 30 ? QStringLiteral("KORRPRIH") : QStringLiteral("KORRRASH");
    const QString frText = main ? QStringLiteral("по осн. ФР") : QStringLiteral("по доп. ФР");
    const QString dokText = (type == 30 ? QStringLiteral("коррекции прихода %1") : QStringLiteral("коррекции расхода %1")).arg(frText);
    pbarOtkr(QStringLiteral("Печать чека %1").arg(dokText));
    FiscReg *reg = nullptr;
    if (main && fiscReg && fiscReg->getFlFN())
        reg = fiscReg;
    else if (!main && dopfiscReg)
        reg = dopfiscReg;
    if (!reg) {
        pbarZakr();
        outError(1, title, QStringLiteral("Не поддерживается текущим ФР"));
        return 1;
    }
    const FrTypeDokRez r = reg->korr10(type, summa, kasFio, kasNom);
    pbarZakr();
    SysLoad::logText(QStringLiteral("Tellor::koKorrSumItog: %1 %2 %3 %4").arg(type).arg(summa).arg(r.rc).arg(r.dokNom));
    if (r.rc != 0) {
        // Nothing of the correction is written; its error goes as any
        // register error outside a receipt (outFrError).
        outFrError(r.rc, main);
        return r.rc;
    }
    pjccAppend(nach);
    pjccAppend(jrn->creSum1Rec(oper, summa, 0));
    pjccAppend(creKasIdfRec(QStringLiteral("CHEKKON"), r.dokNom, type, main));
    const bool journalled = pjcc->unload();
    if (lblTekTovar)
        lblTekTovar->clear();
    outChekStat();
    toTovchek();
    endChek(QStringLiteral("koKorrSumItog"));
    // The register has the correction: the journal's refusal is the cashier's to see.
    if (!journalled) {
        outError(1, title, QStringLiteral("Чек не записан в журнал"));
        return 1;
    }
    return 0;
}

QByteArray Tellor::vvdPlaced(QByteArray rec, BinFldDsr *field, qint64 at)
{
    if (field)
        TabDsr::intToRec(int(at), &rec, field);
    return rec;
}

// The money of a document the register took, journalled at the start; the
// journal refusing it, the mark stays on the disk, and the next document
// (or the next start) journals it first.
bool Tellor::vvdJournalMoney(const QByteArray &money, bool vnes, int summa)
{
    if (pjcc->unloadRec(money))
        return true;
    pjcc->clear();
    markLeftOnDisk = true;
    vvdToJournal = true;
    vvdNotJournalled(vnes, summa);
    return false;
}

// The mark of a document the start settled goes from the disk; a disk that
// keeps it leaves it to the next start, which finds it settled (its money
// at its place, or not taken), and the opening takes it for no receipt.
void Tellor::vvdSettled(const QString &title)
{
    pjcc->clear();
    if (pjcc->toFile()) {
        vvdMarkOwn = false;
        return;
    }
    markLeftOnDisk = true;
    SysLoad::logErrT(QStringLiteral("Tellor::vvdRegBack: отметка документа %1 не удалена из /dat/curchek.jrn").arg(title));
}
