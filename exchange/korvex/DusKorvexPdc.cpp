// The seller of a position or of a whole receipt chosen from the back
// office's "Продавцы", the delivery storno, the section printing of a
// template and the entry-line key of the document windows.
#include "exchange/korvex/DusKorvex.h"

#include "common/PkDig.h"
#include "common/SysLog.h"
#include "fiscal/Skidka.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FmtChk.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/FileKesh.h"

#include <QDebug>

#include <memory>

namespace {

// The hook is a function-local static, built on the first call, so it can be set from anywhere
// without depending on the start-up order of other statics. Until one is set it tests false, and
// pdcVibor then takes the choice as not made.
DusKorvex::ListChoiceHook &listChoice()
{
    static DusKorvex::ListChoiceHook hook;
    return hook;
}

DusKorvex::CodePromptHook &codePrompt()
{
    static DusKorvex::CodePromptHook hook;
    return hook;
}

const QString kRepr = QStringLiteral("0,r, ");

} // namespace

// Hands back the hook it replaces, so a caller that sets one for a while can put the old one back.
DusKorvex::ListChoiceHook DusKorvex::setListChoiceHook(ListChoiceHook hook)
{
    ListChoiceHook old = listChoice();
    listChoice() = std::move(hook);
    return old;
}

DusKorvex::CodePromptHook DusKorvex::setCodePromptHook(CodePromptHook hook)
{
    CodePromptHook old = codePrompt();
    codePrompt() = std::move(hook);
    return old;
}

// A missing cache, an empty file name and a negative row count all come out as 0, which pdcAsk
// reports as an absent seller list.
int DusKorvex::pdcCount() const
{
    return fileKesh && !pdcFn.isEmpty() ? qMax(0, fileKesh->getRowsOfFile(pdcFn, false)) : 0;
}

// True lets the position go on. With "ОбязательныйВыборПродавца" on, "ВыбиратьПродавца" decides
// who asks: 0 nobody, 1 only dopChek, 2 only dopPos, and another value, such as 3, both.
bool DusKorvex::dopPos(JrnCurCh* chek, QWidget* parent)
{
    qDebug() << "DusKorvex::dopPos:" << chek << parent;
    pdcParent = parent;
    lastMsgClear();
    if (getIntOpt(QStringLiteral("ОбязательныйВыборПродавца")) == 0)
        return true;
    const int when = getIntOpt(QStringLiteral("ВыбиратьПродавца"));
    if (when == 0 || when == 1)
        return true;
    return pdcAsk(chek, QStringLiteral("PDCPOS"));
}

// The whole-receipt counterpart of dopPos. It asks only if testPdc finds no seller record in the
// receipt yet, so a repeated call after a successful choice doesn't ask again.
bool DusKorvex::dopChek(JrnCurCh* chek, QWidget* parent)
{
    qDebug() << "DusKorvex::dopChek:" << chek << parent;
    pdcParent = parent;
    lastMsgClear();
    if (getIntOpt(QStringLiteral("ОбязательныйВыборПродавца")) == 0)
        return true;
    const int when = getIntOpt(QStringLiteral("ВыбиратьПродавца"));
    if (when == 0 || when == 2)
        return true;
    if (testPdc(chek))
        return true;
    return pdcAsk(chek, QStringLiteral("PDCCHK"));
}

// Turns the row from pdcVibor into a yes or no. A -1 stands for a declined choice, an unknown
// code, an unset hook and a refused journal record alike.
bool DusKorvex::pdcAsk(JrnCurCh* chek, const QString& oper)
{
    if (pdcCount() == 0) {
        lastMsg(1, QStringLiteral("Нет списка продавцов."));
        return false;
    }
    if (pdcVibor(chek, oper) == -1) {
        lastMsg(1, QStringLiteral("Отказ от выбора продавца."));
        return false;
    }
    return true;
}

// Returns the chosen row of the seller file, or -1. Way 0 shows a list, way 1 asks for a code, and
// another value leaves the row at -1.
int DusKorvex::pdcVibor(JrnCurCh* chek, const QString& oper)
{
    const int sposob = getIntOpt(QStringLiteral("СпособВыбораПродавца"));
    const int rows = pdcCount();
    int row = -1;
    if (sposob == 0) {
        // One name goes in for each file row, in file order, so the index the hook returns is the
        // file row itself. An answer outside -1..rows-1 counts as no choice.
        QStringList names;
        for (int r = 0; r < rows; ++r)
            names << fileKesh->getReprFromFile(pdcFn, r, QStringLiteral("название продавца"), kRepr);
        row = listChoice() ? listChoice()(QStringLiteral("Продавцы"), names, 0, pdcParent) : -1;
        if (row < -1 || row >= rows)
            row = -1;
    } else if (sposob == 1) {
        QByteArray typed;
        const bool ok = codePrompt() ? codePrompt()(QStringLiteral("ВВЕДИТЕ КОД ПРОДАВЦА"), &typed) : false;
        qDebug() << "DusKorvex::pdcVibor kod:" << ok << typed;
        // A text that is not a number is code 0.
        const int kod = QString::fromLocal8Bit(typed).trimmed().toInt();
        // The first row with the code wins. A confirmed empty entry looks for code 0, while a
        // cancelled prompt looks for nothing.
        if (ok) {
            for (int r = 0; r < rows && row < 0; ++r) {
                if (fileKesh->getIntFromFile(pdcFn, r, QStringLiteral("код продавца")) == kod)
                    row = r;
            }
        }
    }
    // a seller not written in the receipt is not chosen
    if (!pdcToJrn(chek, row, oper)) {
        lastMsg(1, QStringLiteral("Продавец не записан в чек. ") + (chek ? chek->refusal : QString()));
        return -1;
    }
    return row;
}

// A row below 0 means there is nothing to write and counts as success, so a declined choice
// doesn't also report a failed write. Otherwise the result is putNewRec's, where a negative value
// is a refusal.
bool DusKorvex::pdcToJrn(JrnCurCh* chek, int row, const QString& oper)
{
    if (row < 0 || !chek || !jrn || !fileKesh || pdcFn.isEmpty())
        return true;
    const int kod = fileKesh->getIntFromFile(pdcFn, row, QStringLiteral("код продавца"));
    const QString text = fileKesh->getReprFromFile(pdcFn, row, QStringLiteral("текст для чека"), kRepr);
    return chek->putNewRec(jrn->crePDCREKV(oper, kod, text, 0, 0, 0), nullptr, true, false) >= 0;
}

// A record kind of 0 counts as no kind at all, so it is never searched for.
bool DusKorvex::testPdc(JrnCurCh* chek) const
{
    return chek && jrn && jrn->kopPDCCHK != 0 && chek->findRecKop(jrn->kopPDCCHK) >= 0;
}

void DusKorvex::stornoDost(JrnCurCh* chek)
{
    if (skidka)
        static_cast<void>(skidka->dopFunc(chek, nullptr, QStringLiteral("Сторно доставки"), QString())); // always 0: the delivery's lines are the engine's
}

// Empties the file on disk and then has the cache take the change. False means no name, a file
// that can't be opened or a failed changeFile; without a cache, emptying the file is enough.
bool DusKorvex::clrSpravDostTov()
{
    if (dostTovFn.isEmpty())
        return false;
    QFile f(tabPath(dostTovFn));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Closed before changeFile, so the cache meets the file already cut to nothing.
    f.close();
    return !fileKesh || fileKesh->changeFile(dostTovFn);
}

// Prints one section line by line and stops at the first line the device refuses, returning its
// code; lines before it are already on paper. A 0 also comes back when there was nothing to print
// or nothing to print with.
int DusKorvex::printLines(const QByteArray& rec, int n)
{
    if (!fmtChk || !fiscReg)
        return 0;
    // The list belongs to this method, and the unique_ptr frees it on the early return from the
    // loop too.
    std::unique_ptr<QList<TypeFrDpStr>> lines(fmtChk->formFileRazdel(rec, n, -1));
    if (!lines)
        return 0;
    for (const TypeFrDpStr& l : qAsConst(*lines)) {
        const int rc = l.attr ? fiscReg->printBold(l.text, 1) : fiscReg->printLine(l.text, 1);
        if (rc != 0)
            return rc;
    }
    return 0;
}

// A kod of -1 means the key is given by name; another kod is the character itself. On false buf is
// unchanged, which lets prhTypeKey's callers try the key as a command.
bool DusKorvex::addChar(const QString& name, int kod, QByteArray* buf) const
{
    if (dbgWord & 0x0004)
        SysLog::logText(QStringLiteral("DusKorvex::addChar: \"%1\" %2").arg(name).arg(kod));
    if (!buf)
        return false;
    int ch = kod;
    if (kod == -1) {
        if (name == QStringLiteral("PERIOD")) {
            ch = '.';
        } else if (name == QStringLiteral("00")) {
            // Two characters can't pass through the single ch below, so they are appended here.
            buf->append("00");
            return true;
        } else {
            // The place in pkDig() is the digit's value: place 7 gives '0' + 7, the character '7'.
            const int d = pkDig().indexOf(name);
            if (d < 0)
                return false;
            ch = '0' + d;
        }
    }
    if (dbgWord & 0x0004)
        SysLog::logText(QStringLiteral("DusKorvex::addChar ch kod: %1 %2").arg(QChar(ch)).arg(ch));
    // The result must be one printable byte. Codes below 32, including the 0 that prhTypeKey
    // passes for an unusable character, are refused.
    if (ch < 32 || ch > 255)
        return false;
    buf->append(char(ch));
    return true;
}
