// Keys, touches, scans and card reads of the desk: the number buffer and the
// program-key sequence matched against the keyboard program.

#include "desk/Tellor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextCodec>

#include <algorithm>

#include "app/ProgramGlobals.h"
#include "app/RazbInp.h"
#include "app/SysLoad.h"
#include "app/TermProc.h"
#include "common/TextHelpers.h"
#include "common/Waiting.h"
#include "directories/SpravTov.h"
#include "fiscal/FiscReg.h"
#include "marking/KtnPrd.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"
#include "ui/HelpKlav.h"
#include "ui/KasWin.h"
#include "ui/StdKlav.h"

namespace {

// What the cashier is to press next, shown on the current-goods line while
// a key sequence waits for its end: the storno of the current line takes the
// key twice. The hint goes when the sequence ends.
const QString &stornoHint()
{
    // One shared string, because showSeqHint recognises its own hint on the label by comparing
    // texts.
    static const QString hint = QStringLiteral("Ещё раз «Сторно»: снять эту строку");
    return hint;
}

void showSeqHint(Tellor &d)
{
    if (!d.lblTekTovar)
        return;
    // The hint is shown while the sequence is exactly one STORNO. In other cases the label is
    // cleared only if it still holds the hint, so that a goods name is not wiped.
    const bool storno = d.obrPsKeys.size() == 1 && d.obrPsKeys.first().psKey == QLatin1String("STORNO");
    if (storno)
        d.lblTekTovar->setText(stornoHint());
    else if (d.lblTekTovar->text() == stornoHint())
        d.lblTekTovar->clear();
}
QByteArray to8bit(const QString &text)
{
    return text.toLocal8Bit();
}
bool isDigitName(const QString &name)
{
    // The length test is needed because contains() looks for substrings: "12" and an empty name
    // would pass without it.
    return name.size() == 1 && QStringLiteral("0123456789").contains(name);
}
// A key of digits alone ("00"): its digits, as typed one after the other.
bool isDigitsName(const QString &name)
{
    return !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), [](QChar c) { return isDigitName(QString(c)); });
}
// A scanner or card read dropped while the desk could not take it: the
// characters that follow it within a reader's burst are part of it.
bool dropping = false;
// Restarted by each dropped character, so the limit applies to the gap between characters and not
// to the whole read.
QElapsedTimer dropClock;
const int kBurstMs = 150;
}

void Tellor::pkHandleFK(InPsKey pk, QString id)
{
    // A four-character name beginning with FK stands for a list of program keys, pressed here one
    // after another. The list belongs to this method once returned and is deleted after copying.
    // With no list, nothing is pressed.
    if (pk.pk.size() == 4 && pk.pk.startsWith(QLatin1String("FK"))) {
        QStringList *list = nastrterm ? nastrterm->getFkListPk(pk.pk) : nullptr;
        const QStringList keys = list ? *list : QStringList();
        delete list;
        for (const QString &k : keys)
            pkHandle(InPsKey(k, -1, InPsKey::Keyboard, QString()), id);
        return;
    }
    pkHandle(pk, id);
}

void Tellor::kxy(TypeKXY kxyp)
{
    klavSound(QString());
    // In mode 6 a touch goes to the text keyboard and makes no program keys here.
    if (kasRegim == 6) {
        kxyText(kxyp);
        return;
    }
    QStringList *list = getPkList(kxyp, &kasPbKeys);
    if (!list)
        return;
    // This list is only copied, not deleted, unlike the one from getFkListPk below.
    QStringList keys = *list;
    // An FK name is expanded only when it is the sole entry of the touched key. If it has no list,
    // keys becomes empty and the touch does nothing.
    if (keys.size() == 1 && keys.first().startsWith(QLatin1String("FK"))) {
        QStringList *fk = nastrterm ? nastrterm->getFkListPk(keys.first()) : nullptr;
        keys = fk ? *fk : QStringList();
        delete fk;
    }
    for (const QString &k : keys)
        pkHandle(InPsKey(k, -1, InPsKey::Keyboard, QString()));
}

bool Tellor::secretInput() const
{
    if (curOpers == kasavtopers || (curInpLine && curInpLine->echoMode() != QLineEdit::Normal))
        return true;
    // Card data already moved from the number buffer into the sequence still makes the input
    // secret, until the sequence is cleared.
    for (const ObrPsKey &k : obrPsKeys)
        if (k.numKind == InPsKey::Card)
            return true;
    return false;
}

// The name of a key as the logs may show it: a typed character of a
// password is a star.
static QString loggedKey(const Tellor *t, const InPsKey &pk)
{
    if (t->secretInput() && (pk.pk.size() == 1 || pk.pk == QLatin1String("PERIOD")))
        return QStringLiteral("*");
    return pk.pk;
}

// The byte a character key puts into the number buffer; false for keys that
// are no characters.
static bool keyChar(const InPsKey &pk, QByteArray *bytes)
{
    // A code of -1 marks a program key known by its name alone. PERIOD gives a dot, and "00" gives
    // two bytes at once.
    if (pk.kod == -1) {
        if (pk.pk == QLatin1String("PERIOD"))
            *bytes = ".";
        else if (isDigitsName(pk.pk))
            *bytes = pk.pk.toLatin1();
        else
            return false;
        return true;
    }
    // Here the code itself is the byte. Control codes such as 13 fall below the range and are no
    // characters, which is what lets the end key of a read close the number.
    if (pk.kod >= 32 && pk.kod <= 255) {
        *bytes = QByteArray(1, static_cast<char>(pk.kod & 0xFF));
        return true;
    }
    if (pk.kod > 255 && pk.pk.size() == 1 && pk.pk.at(0).isPrint()) {
        // A letter of the Russian layout: its character in the local 8-bit
        // encoding.
        *bytes = to8bit(pk.pk);
        return !bytes->isEmpty();
    }
    return false;
}

void Tellor::pkKeyLog(const InPsKey &pk) const
{
    if (!termProc || !termProc->flKeyProt)
        return;
    // Typed characters are written with the program key that ends them: a
    // card read is known as one only by its end key.
    QByteArray ch;
    // BACKSPACE is skipped while it edits a number; with an empty buffer it is logged as a key.
    if (pk.pk == QLatin1String("GS1") || (pk.pk == QLatin1String("BACKSPACE") && !numBuf.isEmpty())
        || keyChar(pk, &ch))
        return;
    // For secret input the buffer is left out of the line and only the key name is written.
    if (numBuf.isEmpty() || secretInput()) {
        SysLoad::logKlav(QStringLiteral("КЛАВ: %1").arg(loggedKey(this, pk)));
        return;
    }
    // Card-reader data is written masked.
    QString shown = QString::fromLocal8Bit(numBuf);
    // Either the end key or the gathered characters may carry the card source, so both are
    // checked. The mask keeps the length: 16 characters give 16 stars.
    if (pk.ist == InPsKey::Card || numKind == InPsKey::Card)
        shown.fill(QLatin1Char('*'));
    SysLoad::logKlav(QStringLiteral("КЛАВ: %1 %2").arg(shown, pk.pk));
}

// A key passes through stages, each of which may take it and return: dropped reads, the rules of
// the current mode, the log, navigation words, catering keys, the reset and the number buffer.
// What remains joins obrPsKeys and is compared with the operations in curOpers. The order matters,
// since the later stages rely on what the earlier ones have filtered out or renamed.
void Tellor::pkHandle(InPsKey pk, QString id)
{
    if (flKeyDbg)
        SysLoad::logText(QStringLiteral("Tellor::pkHandle: %1 %2 %3")
                             .arg(loggedKey(this, pk)).arg(pk.ist).arg(id));
    // A read of the scanner or the card reader that comes while the desk
    // waits for a device or a question is dropped whole: its characters, its
    // end key and what of it arrives right after the wait ends.
    const bool endKey = pk.ist == InPsKey::Card || pk.ist == InPsKey::Scanner;
    const bool blocked = keyLock || QApplication::activeModalWidget() != nullptr;
    // For example, characters at 0, 100 and 200 ms all belong to one burst, because each gap is
    // 100 ms and the clock restarts every time.
    const bool inBurst = dropping && dropClock.isValid() && dropClock.elapsed() < kBurstMs;
    if (endKey && (blocked || inBurst)) {
        if (termProc)
            termProc->beepError();
        // The end of the read closes the drop with one beep. The buffer is emptied too, since it
        // may hold characters taken before the wait began, and these would otherwise join the next
        // number.
        dropping = false;
        numBuf.clear();
        numText.clear();
        return;
    }
    // Modes 5 and 12 get their keys even while the desk is blocked; their own cases below choose
    // which ones count.
    if (blocked && kasRegim != 5 && kasRegim != 12) {
        dropping = true;
        dropClock.restart();
        return;
    }
    // Only characters and GS1 prolong the drop. A program key with code -1, such as SBROS pressed
    // within the burst, goes on and ends it.
    if (inBurst && !endKey && (pk.kod >= 32 || pk.pk == QLatin1String("GS1"))) {
        dropClock.restart();
        return;
    }
    dropping = false;

    switch (kasRegim) {
    case 10:
        if (curPp)
            return;  // the bank terminal's driver takes the keys
        break;
    case 14:
    case 2:
    case 3:
    case 7:
        // These modes take no keys here at all.
        return;
    case 6:
        // In mode 6 a scan ends the text as ITOG does. Apart from these two keys only SBROS gets
        // through.
        if (pk.pk == QLatin1String("SCANER")) {
            textInp = textEdit ? textEdit->text() : QString();
            pk.pk = QStringLiteral("ITOG");
        }
        if (pk.pk == QLatin1String("ITOG")) {
            // Enter typed on a keyboard takes the text line as the touch key does.
            if (textEdit) {
                textInp = textEdit->text();
                // The text line is copied into the number buffer, so the sequence below becomes
                // NUMBER followed by ITOG.
                numBuf = to8bit(textEdit->text());
            }
            numKind = pk.ist;
        } else if (pk.pk != QLatin1String("SBROS")) {
            return;
        }
        break;
    case 9:
        // The separator goes straight into the text line, because the mark is taken from that line
        // at its end key and not from the number buffer.
        if ((pk.pk == QLatin1String("F8") || pk.pk == QLatin1String("GS1")) && textEdit) {
            textInp = textEdit->text() + QChar(0x1D);
            textEdit->setText(textInp);
            return;
        }
        // TOVAR ends a typed mark just as the scanner's end key ends a scanned one.
        if (pk.pk == QLatin1String("TOVAR"))
            pk.pk = QStringLiteral("SCANER");
        if (pk.pk == QLatin1String("SCANER") && textEdit) {
            // The mark as the text line holds it; without a text line the
            // characters typed are already in the number buffer.
            numBuf = to8bit(textEdit->text());
            numKind = pk.ist;
            numText = textEdit->text();
        }
        break;
    case 5:
        // Only confirm, reset and the scanner's end key go further in mode 5.
        if (pk.pk != QLatin1String("ITOG") && pk.pk != QLatin1String("SBROS") && pk.pk != QLatin1String("SCANER"))
            return;
        break;
    case 12:
        // The key only raises the flag that a waiting entry watches; it never reaches the
        // sequence. Under keyLock it is ignored.
        if (!keyLock && (pk.pk == QLatin1String("VVOD") || pk.pk == QLatin1String("SCANER")))
            txtInpDone = true;
        return;
    default:
        break;
    }

    if (keyLock && kasRegim != 5)
        return;
    // Logged after the filters, so a dropped key leaves no line here, and before addChar and the
    // move into obrPsKeys, so the number typed is still in numBuf.
    pkKeyLog(pk);

    // In mode 4 single digits and DOPPRN go on to the common handling below. The other keys end in
    // this branch, and one it has no command for just calls sprZakr.
    if (kasRegim == 4 && pk.pk != QLatin1String("DOPPRN") && !testDig4(pk)) {
        const QString &k = pk.pk;
        if (k == QLatin1String("REGIM")) {
            sprZakr();
            cmdDone(QStringLiteral("REGIM"), koPrChReg());
        } else if (k == QLatin1String("SBROS")) {
            // The mode is set back to 1 before the cancel runs, so koCancel already sees mode 1.
            kasRegim = 1;
            koCancel(QString());
        } else if (k == QLatin1String("OSNKLAV")) {
            sprZakr();
            osnKlavOtkr();
        } else if (k == QLatin1String("DOPKLAV")) {
            sprZakr();
            dopKlavOtkr();
        } else if (k == QLatin1String("VVERH")) {
            sprZakr();
            slCurChekUp();
        } else if (k == QLatin1String("VNIZ")) {
            sprZakr();
            slCurChekDown();
        } else if (k == QLatin1String("VNACHALO")) {
            sprZakr();
            slCurChekHome();
        } else if (k == QLatin1String("VKONEC")) {
            sprZakr();
            slCurChekEnd();
        } else if (k == QLatin1String("TOVCHEK")) {
            cmdDone(QStringLiteral("TOVCHEK"), koLastTovPovtChek(true, true));
        } else if (k == QLatin1String("POVTCHEK")) {
            cmdDone(QStringLiteral("POVTCHEK"), koLastTovPovtChek(false, true));
        } else if (k == QLatin1String("BANKCHEK")) {
            cmdDone(QStringLiteral("BANKCHEK"), koBankChek());
        } else {
            sprZakr();
        }
        return;
    }

    // Navigation words act at once: this branch returns before the key is added to the sequence,
    // and it stands above the lastErrCode check, so they work while an error is shown. In mode 9
    // they are not recognised here and are handled as keys of the mark entry.
    if (kasRegim != 9 && navWords.contains(pk.pk)) {
        const QString &k = pk.pk;
        if (k != QLatin1String("TEST1") && k != QLatin1String("TEST2") && k != QLatin1String("HELPKLAV"))
            sprZakr();
        const bool bar = nastrterm && nastrterm->getSfpBar() && sfpBarOk;
        if (k == QLatin1String("TEST1") || k == QLatin1String("TEST2")) {
            // Test card reads only in the test mode; otherwise unknown keys.
            if (!SysLog::flTestMode)
                errInput(k);
            else if (k == QLatin1String("TEST1"))
                koTest1();
            else
                koTest2();
        } else if (k == QLatin1String("HELPKLAV")) {
            bool ok = false;
            HelpKlav help(&kasHelp, QStringLiteral("Справка по клавишам"), parentWid, &ok, 0, QString());
            if (ok)
                help.exec();
        } else if (k == QLatin1String("OSNKLAV")) {
            osnKlavOtkr();
        } else if (k == QLatin1String("DOPKLAV")) {
            if (chekStat == 0)
                wid234Zakr();
            if (lastErrCode == 0)
                errWinZakr(errWin, QString());
            dopKlavOtkr();
        } else if (k == QLatin1String("BKLKLAV")) {
            bklKlavOtkr();
        } else if (k == QLatin1String("GORKLAV")) {
            gorKlav();
        } else if (k == QLatin1String("SKRIT_GK")) {
            gorKlavZakr();
        } else if (k == QLatin1String("REGIM")) {
            cmdDone(QStringLiteral("REGIM"), koReg());
        } else if (k == QLatin1String("PROGON")) {
            cmdDone(QStringLiteral("PROGON"), koProgon());
        } else if (k == QLatin1String("POISKTOV")) {
            cmdDone(QStringLiteral("POISKTOV"), koPoiskTov());
            toLat();
        } else if (k == QLatin1String("KASZAKR")) {
            cmdDone(QStringLiteral("KASZAKR"), koKasZakr());
        } else if (k == QLatin1String("KASPERER")) {
            cmdDone(QStringLiteral("KASPERER"), koKasPereriv());
        } else if (k == QLatin1String("PROSMKLAV")) {
            proKlavOtkr();
        } else if (k == QLatin1String("VVERH")) {
            vcMode ? slVcCurChekUp() : slCurChekUp();
        } else if (k == QLatin1String("VNIZ")) {
            vcMode ? slVcCurChekDown() : slCurChekDown();
        } else if (k == QLatin1String("VNACHALO")) {
            vcMode ? slVcCurChekHome() : slCurChekHome();
        } else if (k == QLatin1String("VKONEC")) {
            vcMode ? slVcCurChekEnd() : slCurChekEnd();
        } else if (bar && k == QLatin1String("STCVVERH")) {
            obptPredStc();
        } else if (bar && k == QLatin1String("STCVNIZ")) {
            obptSledStc();
        } else if (bar && k == QLatin1String("SGCVVERH")) {
            obptPredSgc();
        } else if (bar && k == QLatin1String("SGCVNIZ")) {
            // Turns the page only if another one exists. With 25 groups, 10 to a page, grFirst
            // goes 0, 10, 20 and stops, since 20 + 10 is not below 25.
            if (grCount >= grPerPage && grFirst + grPerPage < grCount) {
                grFirst += grPerPage;
                setGrNamesNachKonN();
            }
        } else if (bar && k == QLatin1String("USTOTD")) {
            koOtdForBar();
        }
        return;
    }

    // The catering keys alone ask for the field of application: a digit of
    // a barcode reads no setting.
    const auto bar = [this] { return nastrterm && nastrterm->getSfpBar() && sfpBarOk; };
    // A name with this prefix is consumed even when the catering keys are off, so it cannot reach
    // the sequence matching as an unknown key.
    if (pk.pk.startsWith(QLatin1String("BT"))) {
        if (bar()) {
            sprZakr();
            obptPrd(pk.pk);
        }
        return;
    }
    if (pk.pk.startsWith(QLatin1String("GR"))) {
        if (bar()) {
            sprZakr();
            obptGrp(pk.pk);
        }
        return;
    }
    // The reset must stand above the lastErrCode check: while an error is set, the keys that get
    // that far are ignored, and the reset would be ignored with them.
    if (pk.pk == QLatin1String("SBROS")) {
        // Nothing typed and nothing shown to clear: the key goes back from
        // an entry that holds nothing.
        const bool idle = numBuf.isEmpty() && obrPsKeys.isEmpty() && lastErrCode == 0;
        // idle is worked out above because the clearing here, and the command that follows, would
        // change what it is judged by.
        numBuf.clear();
        obrPsKeys.clear();
        showSeqHint(*this);
        cmdDone(QStringLiteral("SBROS"), koHandleSkd(QStringLiteral("SBROS")));
        if (idle)
            vvdSbros();
        paidRestBack();
        return;
    }
    if (lastErrCode != 0)
        return;
    if (!isInfOtkr() && chekStat == 0) {
        wid234Zakr();
        vvZakr();
        if (lastErrCode == 0)
            errWinZakr(errWin, QString());
    }
    // A character only lengthens the number, and matching waits for a key that is no character.
    if (addChar(pk))
        return;
    // Checked at the end key, before the buffer becomes a NUMBER entry: Russian letters in a mark
    // get a command of their own when rusErr is set.
    if (kasRegim == 9 && isRus(numText) && pktnprd && pktnprd->rusErr) {
        cmdDone(QStringLiteral("KTNMRKRUS"), koHandleSkd(QStringLiteral("KTNMRKRUS")));
        return;
    }
    // The characters typed become a single entry ahead of the key that ended them: 1, 2, TOVAR
    // gives NUMBER with "12", then TOVAR. numKind goes along, so the source of the number stays
    // known.
    if (!numBuf.isEmpty()) {
        ObrPsKey num;
        num.psKey = QStringLiteral("NUMBER");
        num.data = numBuf;
        num.numKind = numKind;
        num.text = numText;
        obrPsKeys.append(num);
        numBuf.clear();
        numText.clear();
    }
    ObrPsKey key;
    key.psKey = pk.pk;
    // One byte of the key code: 13 stays 13, and -1 becomes 0xFF.
    key.data = QByteArray(1, static_cast<char>(pk.kod & 0xFF));
    key.numKind = pk.ist;
    obrPsKeys.append(key);

    if (curOpers) {
        for (NArray *op : *curOpers) {
            // An operation with fewer keys than the sequence cannot match it.
            if (op->list->size() < obrPsKeys.size())
                continue;
            // Operations are tried in list order and the first decisive answer wins: 0 runs the
            // operation, 1 and 4 keep the sequence and wait for more keys, 5 runs the command left
            // in barCmd. Any other value moves on to the next operation. An earlier operation that
            // is still waiting therefore hides a later one that would match, so the order of
            // curOpers matters.
            const int rc = compOper(op->list);
            if (flKeyOperDbg)
                SysLoad::logText(QStringLiteral("Tellor::pkHandle compOper: %1 %2").arg(op->n).arg(rc));
            if (rc == 0) {
                showSeqHint(*this);
                cmdDone(op->n, koHandleSkd(op->n));
                return;
            }
            if (rc == 1 || rc == 4) {
                showSeqHint(*this);
                return;
            }
            if (rc == 5) {
                // The command is copied and cleared before it runs, so that a key handled inside
                // it does not find the old value.
                const QString cmd = barCmd;
                barCmd.clear();
                cmdDone(cmd, koHandleSkd(cmd));
                return;
            }
        }
    }
    // No operation fits. In mode 9 this is reported through a command of the mark entry, elsewhere
    // as an input error.
    showSeqHint(*this);
    if (kasRegim == 9)
        cmdDone(QStringLiteral("KTNMRKERR"), koHandleSkd(QStringLiteral("KTNMRKERR")));
    else
        errInput(QStringLiteral("pkHandle"));
}

// Returns true when the key went into the number or edited it, and false when pkHandle must treat
// it as a key of the sequence.
bool Tellor::addChar(const InPsKey &pk)
{
    // An empty buffer means that a new entry begins, so the old input line is cleared. This comes
    // before the character test and so happens for other keys too.
    if (numBuf.isEmpty()) {
        numText.clear();
        clrInput();
        outPoditog();
    }
    if (pk.pk == QLatin1String("BACKSPACE") && !numBuf.isEmpty()) {
        // numBuf holds the bytes and numText the characters of the same entry, so both are
        // shortened together.
        numBuf.chop(1);
        numText.chop(1);
        numKind = pk.ist;
        outInput(QString::fromLocal8Bit(numBuf.constData()));
        return true;
    }
    if (pk.pk == QLatin1String("GS1")) {
        numBuf.append(char(0x1D));
        numText.append(QChar(0x1D));
        numKind = pk.ist;
        outInput(QString::fromLocal8Bit(numBuf.constData()));
        return true;
    }
    QByteArray bytes;
    if (!keyChar(pk, &bytes))
        return false;
    QString text = pk.txt;
    // The key's own text is preferred. Without it a program key takes its text from the bytes,
    // because its name may not be what it types: PERIOD must give a dot.
    if (text.isEmpty())
        text = pk.kod == -1 ? QString::fromLatin1(bytes) : pk.pk;
    numBuf.append(bytes);
    numText.append(text);
    numKind = pk.ist;
    outInput(QString::fromLocal8Bit(numBuf.constData()));
    return true;
}

void Tellor::addDig(const InPsKey &pk)
{
    // Follows the byte rule of keyChar for keys without a code, but leaves numText alone and does
    // not check that the key is a character.
    if (pk.kod != -1)
        numBuf.append(static_cast<char>(pk.kod & 0xFF));
    else if (pk.pk == QLatin1String("PERIOD"))
        numBuf.append('.');
    else
        numBuf.append(pk.pk.toLatin1());
    numKind = pk.ist;
    outInput(QString::fromLocal8Bit(numBuf.constData()));
}

bool Tellor::testDig4(const InPsKey &pk)
{
    // Only a digit key without a code counts: "7" with -1 passes, while "7" with code 55 or "00"
    // does not.
    return pk.kod == -1 && isDigitName(pk.pk);
}

// Asks for digits and waits in place until the entry ends. True needs both a zero txtInpRez and a
// text of digits alone, so an empty answer is a failure.
bool Tellor::getDigits(const QString &prompt)
{
    // Cleared first, so that the answer to an earlier prompt cannot pass for this one.
    anyText.clear();
    if (flKeyDbg)
        SysLoad::logText(QStringLiteral("Tellor::getDigits: %1").arg(prompt));
    avtAdmPrompt(prompt, 0);
    txtInpRez = 0;
    txtInpDone = false;
    // The result, the flag and the list of operations must be set before the wait, since keys
    // handled during it use them. Afterwards curOpers goes back to prdOpers.
    curOpers = kasdigitsoper;
    waitEvent(&txtInpDone);
    avtAdmZakr();
    curOpers = prdOpers;
    return txtInpRez == 0 && isDigitsText(anyText);
}

bool Tellor::isDigitsText(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

int Tellor::koDigitsOper(const QString &cmd, const QString &text)
{
    if (flKeyDbg)
        SysLoad::logText(QStringLiteral("Tellor::koDigitsOper: %1 \"%2\"").arg(cmd, text));
    // Raised whatever the text holds, so that a wrong entry also ends the wait in getDigits, which
    // then checks the text itself.
    txtInpDone = true;
    // The buyer's INN is written only as digits; the prompt reports the rest.
    if (lastErrCode == 0 && digitsPurpose == QLatin1String("INNPOK") && isDigitsText(text))
        return koInnPokOper(text);
    return 0;
}

int Tellor::koProgon()
{
    // Without a fiscal registrar the command does nothing and returns 0.
    FiscReg *fr = fiscReg;
    if (!fr)
        return 0;
    return fr->progon();
}

int Tellor::koMiss()
{
    // The same code 3 is shown to the cashier and returned to the caller.
    outError(3, QStringLiteral("Выполнение операции"), QStringLiteral("Операция не реализована"));
    return 3;
}
