// Copies of receipts on the additional printers (up to three used kept by
// the start-up): the whole receipt or its lines of chosen departments or
// goods groups, on demand ("NOMDOPPRN", "ODINDOPPRN"), after every registered
// receipt and from the receipt view. A "DOPPRNPRINT" record keeps the open
// receipt from going twice to the same printer.

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "devices/DeviceParams.h"
#include "directories/SpravTov.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrTypeDja.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "ui/PopupWins.h"

namespace {

// Caps the configured list at three: five entries give 3, two give 2. Without sysload it gives 0,
// so loops over the slots do not run.
int slotCount()
{
    return sysload ? qMin(sysload->dopPrnParm.size(), 3) : 0;
}

// The slot must be an index below slotCount(), since neither sysload nor the index is checked
// here. The reference points into sysload's own list.
const TypeDopOborudDopPrnParam &slotParm(int slot)
{
    return sysload->dopPrnParm.at(slot);
}

QString slotTitle(int slot)
{
    const TypeDopOborudDopPrnParam &p = slotParm(slot);
    return QStringLiteral("Печать чека на принтере №%1:%2 %3").arg(p.number).arg(p.printer, p.name);
}

// Only option 1 silences an error; with any other value the message is shown.
bool ignored(int option)
{
    return option == 1;  // "игнорировать"
}

} // namespace

// Returns positions in the parameter list, not printer numbers; number 0 marks an unused entry.
// Numbers 5, 0, 7 give the slots 0 and 2.
QList<int> Tellor::srchDopPrn()
{
    QList<int> used;
    for (int i = 0; i < slotCount(); ++i)
        if (slotParm(i).number != 0)
            used << i;
    return used;
}

// Finds the slot for the number in vvNomer and prints there. A refusal returns 1. A printer that
// failed its start-up with the error set to be ignored gives 0, though nothing was printed.
int Tellor::koDopPrnChek()
{
    const int n = vvNomer;
    const QString title0 = QStringLiteral("Печать чека на принтере №%1").arg(n);
    if (n <= 0) {
        outError(1, title0, QStringLiteral("Номер должен быть больше нуля."));
        return 1;
    }
    int slot = -1;
    for (int i : srchDopPrn())
        if (slotParm(i).number == n) {
            slot = i;
            break;
        }
    if (slot < 0) {
        outError(1, title0, QStringLiteral("Нет принтера с таким номером."));
        return 1;
    }
    const TypeDopOborudDopPrnParam &p = slotParm(slot);
    const QString title = slotTitle(slot);
    if (p.initOk && sysload->dopPrnFr[slot]) {
        const bool view = kasRegim == 4;
        if (pjcc && pjcc->isDopPrn(n)) {
            outError(1, title, QStringLiteral("Печать на принтере уже выполнялась."));
            return 1;
        }
        // In mode 2 the receipt comes from shownChek(), in mode 0 it is the open one. dopPrnChek
        // returns nothing, so the result is read from lastErrCode.
        dopPrnChek(slot, view ? 2 : 0);
        return lastErrCode;
    }
    if (!ignored(p.onInitError)) {
        outError(1, title, QStringLiteral("Ошибка при инициализации принтера."));
        return 1;
    }
    return 0;
}

int Tellor::koOdinDopPrnChek()
{
    const QList<int> used = srchDopPrn();
    if (used.size() != 1) {
        outError(1, QStringLiteral("Печать чека на принтере"), QStringLiteral("Принтер не единственный или их нет."));
        return 1;
    }
    // The sole printer's number is put where a typed one would be, so the command passes the same
    // checks as koDopPrnChek.
    vvNomer = slotParm(used.first()).number;
    return koDopPrnChek();
}

// Mode 1 prints the last registered receipt. Only slots with autoPrint take part, and the round
// ends at the first start-up failure that is reported; a failure while printing does not end it.
void Tellor::avtDopPrnChek()
{
    for (int slot : srchDopPrn()) {
        if (!slotParm(slot).autoPrint)
            continue;
        if (zaprDopPrnChek(slot, 1))
            break;
    }
}

// Unlike avtDopPrnChek it does not look at autoPrint, and it prints the receipt given by
// shownChek(). The result is 0 even when a printer failed.
int Tellor::rptDopPrnChek()
{
    for (int slot : srchDopPrn())
        if (zaprDopPrnChek(slot, 2))
            break;
    return 0;
}

// True means only that the caller must stop going through the printers. A refusal by the cashier,
// an attempted print and an ignored start-up failure all give false, so the next printer gets its
// turn.
bool Tellor::zaprDopPrnChek(int slot, int mode)
{
    const TypeDopOborudDopPrnParam &p = slotParm(slot);
    vvNomer = p.number;
    if (p.autoPrintConfirm) {
        // The flag is up exactly while the question is on the screen; only answer 1 goes on to
        // print.
        questionOpen = true;
        const int rc = errCase(QStringLiteral("Печать чека на доп.принтере №%1").arg(p.number),
                               QStringLiteral("Печатать?"), QStringLiteral("Да"), QStringLiteral("Нет"), false,
                               parentWid);
        questionOpen = false;
        if (rc != 1)
            return false;
    }
    if (p.initOk && sysload->dopPrnFr[slot]) {
        dopPrnChek(slot, mode);
        return false;
    }
    if (ignored(p.onInitError))
        return false;
    outError(1, slotTitle(slot), QStringLiteral("Ошибка при инициализации принтера."));
    return true;
}

// The mode picks the source: 0 the open receipt, 1 the last registered one, 2 the one shown. It
// also decides where the record of the print goes at the end. Errors are reported on the screen or
// in the log, not by a result.
void Tellor::dopPrnChek(int slot, int mode)
{
    const TypeDopOborudDopPrnParam &p = slotParm(slot);
    FiscReg *reg = sysload->dopPrnFr[slot];
    vvNomer = p.number;
    const QString title = slotTitle(slot);
    if (!reg)
        return;
    // A printer that does not take its desk's number or cashier prints nothing.
    int set = reg->setKKM(nastrterm ? nastrterm->nomKkm : QStringLiteral("00"));
    // The cashier is set only after the desk number was accepted, so the code reported below
    // belongs to the first step that failed.
    if (set == 0)
        set = reg->setTellor(kasNom, kasFio, false);
    if (set != 0) {
        if (!ignored(p.onPrintError))
            outError(1, title, QStringLiteral("Ошибка %2 %3").arg(set).arg(reg->getErrText(set)));
        return;
    }
    reg->setProvBumagi(p.paperCheck);
    JrnCurCh *src = nullptr;
    if (mode == 0) {
        src = pjcc;
    } else if (mode == 1) {
        // The last receipt is rebuilt from its saved image in pjcctmp, whose former contents are
        // lost.
        chekReplace(pjcctmp, lastChekImage, true);
        src = pjcctmp;
    } else {
        src = shownChek();
    }
    if (!src)
        return;
    src->tovReport();
    // Any print mode other than the two texts, an empty one included, prints the whole receipt.
    bool whole = p.printMode != QStringLiteral("По отделу") && p.printMode != QStringLiteral("По группе");
    const bool byOtd = p.printMode == QStringLiteral("По отделу");
    // Filtering needs the department field in the goods directory, or the group field in the
    // branch below. Without it the printer gets the whole receipt after a notice, rather than
    // nothing.
    if (!whole && byOtd && !(spravtov && spravtov->otdelFld)) {
        outError(0, title, QStringLiteral("Нет отделов в справочнике товаров, будет напечатан весь чек."));
        whole = true;
    } else if (!whole && !byOtd && !(spravtov && spravtov->grpFld)) {
        outError(0, title, QStringLiteral("Нет групп в справочнике товаров, будет напечатан весь чек."));
        whole = true;
    }
    int rc = 0;
    if (whole) {
        if (src->cntTov == 0) {
            outError(0, title, QStringLiteral("В чеке нет товаров."));
            return;
        }
        rc = reg->printTovNfc(src, 0, title);
    } else {
        QList<int> noms;
        // Parts that are not numbers are dropped: "1, 3,x" gives 1 and 3.
        for (const QString &part : p.deptOrGroup.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int n = part.trimmed().toInt(&ok);
            if (ok)
                noms << n;
        }
        if (noms.isEmpty()) {
            outError(1, title, QStringLiteral("Нет отделов/групп для принтера №%1").arg(p.number));
            return;
        }
        JrnCurCh *copy = pjcctmp2;
        // The receipt's first record is put ahead of the filtered lines, so the copy keeps its
        // head.
        const QByteArray first = src->getRec(0);
        QByteArray lines;
        // Lines are gathered in the order of the printer's list, not of the receipt: with "3,1"
        // the lines of 3 come before those of 1.
        for (int n : noms)
            lines += byOtd ? src->filtrOtd(n) : src->filtrGrp(n);
        copy->clear();
        chekPut(copy, first);
        const int len = copy->getRecLen();
        // Cuts the joined bytes back into records. With a length of 100 and 250 bytes it takes
        // offsets 0 and 100 and leaves the last 50; a zero length skips the loop, which would
        // otherwise never advance.
        for (int i = 0; len > 0 && i + len <= lines.size(); i += len)
            chekPut(copy, lines.mid(i, len));
        copy->tovReport();
        // No goods for this printer is an ordinary case: it ends without a message, a drawer pulse
        // or a print record.
        if (copy->cntTov == 0)
            return;
        rc = reg->printTovNfc(copy, 0, title);
    }
    // A failed print leaves before the DOPPRNPRINT record is made, so the receipt is not marked as
    // printed there.
    if (rc != 0) {
        if (!ignored(p.onPrintError))
            outError(1, title, QStringLiteral("Ошибка %2 %3").arg(rc).arg(reg->getErrText(rc)));
        return;
    }
    FrTypeDja dja;
    dja.flag1 = static_cast<unsigned char>(p.drawerChannel);
    // The pulse times must fit one byte: 300 becomes 255 and -1 becomes 0.
    dja.flag2 = static_cast<unsigned char>(qBound(0, p.pulseOn, 255));
    dja.flag3 = static_cast<unsigned char>(qBound(0, p.pulseOff, 255));
    dja.value = p.pulseCount;
    // The copy is already on paper, so a drawer that fails to open is only logged and the print is
    // still recorded.
    const int djaRc = reg->djaOtkr(&dja);
    if (djaRc != 0)
        SysLoad::logErrT(QStringLiteral("Tellor::dopPrnChek: ден. ящик принтера №%1 не открыт, код %2").arg(p.number).arg(djaRc));
    const QByteArray rec = jrn->creDokNom(QStringLiteral("DOPPRNPRINT"), p.number);
    // The open receipt carries the record itself and is saved at once. In the other modes the
    // record goes out by unloadRec, and a failure there is only logged.
    if (mode == 0) {
        chekPut(pjcc, rec);
        saveChekOrTell(title);
    } else if (!src->unloadRec(rec)) {
        SysLoad::logErrT(QStringLiteral("Tellor::dopPrnChek: запись о печати на принтере №%1 не записана в журнал").arg(p.number));
    }
}
