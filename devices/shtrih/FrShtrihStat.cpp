// The Shtrih register's state: the status request and its record, the
// fiscal storage and data-operator status, the waits for printing and for a
// receipt state, the paper questions, the money and operation registers and
// the registration totals.

#include "devices/shtrih/FrShtrih.h"
#include "devices/shtrih/ShtrihPrn.h"

#include "common/OperatorMessage.h"
#include "common/SysLog.h"
#include "directories/Nalogi.h"
#include "fiscal/FrHelpers.h"
#include "fiscal/FrTexts.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"

#include <QCoreApplication>
#include <QDebug>

#include <limits>

namespace {

// The codes of a paper fault.
bool isPaperCode(int rc)
{
    return rc == 107 || rc == 108 || rc == 248 || rc == 249;
}

} // namespace

// Reads five bytes as year since 2000, month, day, hour and minute, with zero seconds: 24, 3, 15,
// 10, 30 gives 2024-03-15 10:30:00. The bytes pass through uchar because a plain char may be
// signed and a value above 127 would come out negative. An answer shorter than five bytes gives a
// null QDateTime.
QDateTime FrShtrih::ba5ToDT(const QByteArray &b)
{
    if (b.size() < 5)
        return QDateTime();
    return QDateTime(QDate(2000 + uchar(b.at(0)), uchar(b.at(1)), uchar(b.at(2))),
                     QTime(uchar(b.at(3)), uchar(b.at(4)), 0));
}

// Asks the register for its status and returns a copy of frStat. A failure is in rc, but a paper
// fault is in rcBak with bit 1 of errFlags set and rc at 0, so a caller that tests rc alone does
// not see it. The call also refreshes mode, submode and flagsWord, which the waits below rely on,
// and it replaces the answer buffer, so data of an earlier answer must be taken out first.
FrTypeStat FrShtrih::stat(QString caller)
{
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::stat:") << caller;
    cmdprlToBuf(0x11);
    int rc = execCmd(cmdTmt, false, false);
    frStat.errFlags = 0;
    frStat.rc = rc;
    // These two codes return before rcBak and fdCount are cleared, so both fields keep what the
    // previous call left in them.
    if (rc == 258 || rc == 259) {
        frStat.errFlags |= 1024;
        return frStat;
    }
    frStat.rcBak = 0;
    frStat.fdCount = 0;
    // Code 88 is met by continuing the print. prodPechati polls through this same method and so
    // replaces the answer buffer; the status request therefore has to be sent again before
    // decoding. A second 88 from the repeated request is returned in rc.
    if (rc == 88) {
        rc = prodPechati();
        frStat.rc = rc;
        if (rc != 0)
            return frStat;
        cmdprlToBuf(0x11);
        rc = execCmd(cmdTmt, false, false);
        frStat.rc = rc;
    }
    if (rc != 0)
        return frStat;
    // The version is two single characters, the build a two-byte number, and the date bytes lie in
    // the order day, month, year: characters 1 and 0, build 1234 and bytes 5, 3, 20 give
    // "1.0_1234_05-03-20".
    if (fwTexts) {
        auto part = [this](int pos) { return QString::fromLatin1(cmdByteArrayFromAns(pos, 1).replace('\0', "")); };
        fwVersion = part(3) + QLatin1Char('.') + part(4);
        fwBuild = QString::number(cmdIntFromAns(5, 2));
        firmware = fwVersion + QLatin1Char('_') + fwBuild + QLatin1Char('_')
                   + QDate(2000 + cmdIntFromAns(9, 1), cmdIntFromAns(8, 1), cmdIntFromAns(7, 1))
                         .toString(QStringLiteral("dd-MM-yy"));
        // The unsigned cast keeps a serial number above 2147483647 from being shown as negative.
        statZavNom = QString::number(quint32(cmdIntFromAns(32, 4)));
    }
    ShtrihPrn::State ds;
    // decodeStat works on the answer still in the buffer, so no other command may be sent between
    // the request and this call.
    const int waiting = ShtrihPrn::decodeStat(*this, &frStat, &ds);
    // Set before the test of waiting, so both are current even when the method returns early; the
    // document and shift numbers then stay as they were.
    mode = ds.mode;
    submode = ds.submode;
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::stat reg subreg:") << QString::number(mode, 16)
                           << QString::number(submode, 16);
    if (waiting) {
        frStat.rc = waiting;
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::stat OgdPech:") << waiting;
        return frStat;
    }
    // The record gives the last numbers, and the next ones are taken as one more: docNom 120 makes
    // chekNom 121.
    docNom = ds.docNom;
    chekNom = docNom + 1;
    lastSmena = ds.lastShift;
    curSmena = lastSmena + 1;
    flagsWord = ds.flags;
    setErrTape(short(flagsWord), &frStat);
    // The paper decoding leaves its code in rc; it belongs to the second code.
    if (frStat.errFlags & 1) {
        frStat.rcBak = frStat.rc;
        frStat.rc = 0;
    }
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::stat errtape:") << QString::number(flagsWord, 16)
                           << frStat.rcBak;
    // The document numbers of the storage need a second request, which replaces the answer buffer
    // once more. If it fails, its code becomes rc although the register's own state has already
    // been decoded.
    if (flFN && !fwTexts) {
        const int fn = getStatFN();
        if (fn != 0) {
            frStat.rc = fn;
            return frStat;
        }
        frStat.lastFd = lastFdInt;
        frStat.fiscalSign = lastFd;
        // With this option the receipt numbers follow the fiscal document numbers and override the
        // values taken from the status record above.
        if (nastrterm && nastrterm->getOption(QStringLiteral("номер чека")) == QStringLiteral("номер ФД")) {
            frStat.lastChek = lastFdInt;
            docNom = lastFdInt;
            chekNom = lastFdInt + 1;
        }
    }
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::/stat:") << frStat.rc << frStat.rcBak
                           << frStat.lastChek << frStat.fdCount << frStat.lastFd;
    return frStat;
}

// Turns the code of a command into a status record. A code other than 88 is kept as the result; 88
// is worked off by continuing the print, so the record returned may then report success.
FrTypeStat FrShtrih::errToStat(int rc)
{
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::errToStat:") << rc;
    if (rc != 88) {
        // stat puts its own result into rc, so the command's code is written back both to the
        // returned copy and to frStat.
        FrTypeStat st = stat(QStringLiteral("FrShtrih::errToStat"));
        st.rc = rc;
        frStat.rc = rc;
        return st;
    }
    int r = prodPechati();
    if (r != 0) {
        // The code gives way to the rc of a fresh status. Since stat moves a paper code to rcBak,
        // r can become 0 here while frStat still carries the fault in bit 1 of errFlags.
        if (isPaperCode(r))
            r = stat(QStringLiteral("FrShtrih::errToStat")).rc;
        if (r == 73 || r == 74)
            r = stat(QStringLiteral("FrShtrih::errToStat")).rc;
        frStat.rc = r;
        return frStat;
    }
    r = waitEndPech();
    // Printing that has not ended is no failure in rc: the caller finds it as 254 in rcBak and as
    // flag 512, which replaces the flags set by stat.
    if (r == 254) {
        frStat.rc = 0;
        frStat.rcBak = 254;
        frStat.errFlags = 512;
        return frStat;
    }
    if (r != 0) {
        frStat.rc = r;
        return frStat;
    }
    return stat(QStringLiteral("FrShtrih::errToStat"));
}

// Reads the state of the fiscal storage into the fn fields and the last document number. stat,
// getLastFdRekv and the state report take their values from these fields, so they are as fresh as
// the last successful call.
int FrShtrih::getStatFN()
{
    cmd2prlToBuf(0x01);
    const int rc = execCmd(cmdTmt, false, false);
    if (rc != 0)
        return rc;
    // The last field starts at 29 and takes 4 bytes, hence 33. The test comes before the first
    // assignment, so a short answer leaves the previous values whole.
    if (ansBuf.size() < 33)
        return 284;
    fnPhase = cmdIntFromAns(3, 1);
    fnCurDoc = cmdIntFromAns(4, 1);
    fnDocData = cmdIntFromAns(5, 1);
    fnShift = cmdIntFromAns(6, 1);
    fnFlags = cmdIntFromAns(7, 1);
    fnLastDT = ba5ToDT(cmdByteArrayFromAns(8, 5));
    QByteArray num = cmdByteArrayFromAns(13, 16);
    // The number occupies a fixed 16 bytes; a shorter one is filled up with zero bytes, which
    // would otherwise stay in the string.
    while (num.endsWith('\0'))
        num.chop(1);
    fnNumber = QString::fromLatin1(num).trimmed();
    // The same four bytes are kept twice: as an int for the receipt numbers and as a 64-bit value
    // for display.
    lastFdInt = int(quint32(cmdInt64FromAns(29, 4)));
    lastFd = cmdInt64FromAns(29, 4);
    if (dbgOper)
        qDebug().noquote() << logPrefix
                                  + QStringLiteral("FrShtrih::/getStatFN Фаза ТекДок ДанДок СостСмен Флаги ДатВрем "
                                                   "НомФН НомФД:")
                           << fnPhase << fnCurDoc << fnDocData << fnShift << fnFlags << fnLastDT << fnNumber << lastFd;
    return 0;
}

// Polls the status until submode is neither 4 nor 5. The result is 0, the code of a failed status,
// the paper code from rcBak, or 254 when 80 polls have passed or the operator cancelled. The pause
// comes before the first poll, which gives the register time to begin printing.
int FrShtrih::waitEndPech()
{
    for (int i = 0; i < 80; ++i) {
        wait(500);
        const FrTypeStat st = stat(QStringLiteral("FrShtrih::waitEndPech"));
        if (st.rc != 0) {
            qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::waitEndPech errstat:") << st.rc;
            return st.rc;
        }
        if (st.errFlags & 1) {
            if (dbgOper)
                qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::waitEndPech errtape:")
                                   << QString::number(flagsWord, 16);
            return st.rcBak;
        }
        if (submode != 4 && submode != 5)
            return 0;
        // Lets pending events run during the wait; an event handler on this thread could not set
        // otmenaFlag otherwise.
        QCoreApplication::processEvents();
        if (otmenaFlag)
            break;
    }
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::waitEndPech ogdpech:");
    return 254;
}

// Waits for a receipt to be open (true) or closed (false), with at most 40 polls. Unlike
// waitEndPech it polls first and pauses afterwards, so a state already reached costs no delay.
int FrShtrih::ogdChekSost(bool open)
{
    for (int i = 0; i < 40; ++i) {
        const FrTypeStat st = stat(QStringLiteral("FrShtrih::ogdChekSost"));
        if (st.rc != 0)
            return st.rc;
        // Compared before the paper flag: once the wanted state is reached, a paper fault no
        // longer matters to this wait. Any nonzero chekState counts as open.
        if ((st.chekState != 0) == open)
            return 0;
        if (st.errFlags & 1) {
            if (dbgOper)
                qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::ogdChekSost errtape:") << st.rcBak;
            return st.rcBak;
        }
        wait(500);
        QCoreApplication::processEvents();
        if (otmenaFlag)
            break;
    }
    return 254;
}

// Sends the continue command and returns only when printing has ended or failed, so 0 means more
// than that the command was accepted.
int FrShtrih::prodPechati()
{
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::prodPechati:");
    cmdprlToBuf(char(0xB0));
    const int rc = execCmd(cmdTmt, false, false);
    if (rc != 0)
        return rc;
    return waitEndPech();
}

int FrShtrih::servOper()
{
    return prodPechati();
}

// Offers to continue an interrupted print. Codes other than 88 pass through unchanged; on 88 the
// result is that of prodPechati, or 88 again if the operator declines.
int FrShtrih::testProdPech(int rc, QWidget *parent)
{
    if (rc != 88)
        return rc;
    const QString text = QStringLiteral("ФР ожидает продолжения печати.\n") + QStringLiteral("Проверьте наличие бумаги в ФР\n")
                         + QStringLiteral("и продолжите или отмените печать.");
    // Without a hook to ask through, the choice is 0, which counts as a refusal, so printing is
    // not continued unasked.
    const int choice = frErrCaseHook ? frErrCaseHook(QStringLiteral("Ожидание продолжения печати"), text,
                                                     QStringLiteral("Продолжить"), QStringLiteral("Отменить"), parent)
                                     : 0;
    return choice == 1 ? prodPechati() : 88;
}

// Checks the paper and asks the operator when there is none. A return of 0 does not prove that
// paper is present: after "Продолжить" it is also 0, with *paper left false. The pointer may be
// null, and on a failed status its target is not touched.
int FrShtrih::testBumaga(bool *paper)
{
    const FrTypeStat st = stat(QStringLiteral("FrShtrih::testBumaga"));
    if (st.rc != 0)
        return st.rc;
    if (submode == 1 || submode == 2) {
        if (paper)
            *paper = false;
        const QString text = QStringLiteral("ФР: нет бумаги.\n") + QStringLiteral("Вставьте бумагу в ФР\n")
                             + QStringLiteral("и продолжите или отмените операцию.");
        const int choice = frErrCaseHook ? frErrCaseHook(QString(), text, QStringLiteral("Продолжить"),
                                                         QStringLiteral("Отменить"), nullptr)
                                         : 0;
        if (choice != 1) {
            // The operation stops: an open receipt is cancelled first, and
            // a cancellation that failed is what the caller is told.
            if ((mode & 0x0F) == 8) {
                // Only the low four bits of mode are compared, so 0x18 counts as 8 just as 0x08
                // does.
                const int rc = otmenChekWithMsg();
                if (rc != 0)
                    return rc;
            }
            return kNoPaper;
        }
    } else if (paper) {
        *paper = true;
    }
    return 0;
}

// Reads one money register as a pair of code and amount. The amount is 0 on failure too, so the
// code has to be tested first.
QPair<int, qint64> FrShtrih::getDenReg(int n)
{
    cmdprlToBuf(0x1A);
    cmdIntToBuf(n, 1);
    const int rc = execCmd(cmdTmt, false, false);
    if (rc != 0)
        return qMakePair(rc, qint64(0));
    // The register's 6 bytes whole: a shift's money passes what 32 bits hold;
    // an answer cut short is no amount.
    if (ansBuf.size() < 9)
        return qMakePair(284, qint64(0));
    // Three bytes come before the value, which makes the 9 bytes required above.
    return qMakePair(0, qint64(cmdInt64FromAns(3, 6)));
}

// Reads one operation register, a two-byte counter, so its values run from 0 to 65535. The pair
// follows the same rule as in getDenReg.
QPair<int, int> FrShtrih::getOprReg(int n)
{
    cmdprlToBuf(0x1B);
    cmdIntToBuf(n, 1);
    const int rc = execCmd(cmdTmt, false, false);
    if (rc != 0)
        return qMakePair(rc, 0);
    if (ansBuf.size() < 5)
        return qMakePair(284, 0);
    return qMakePair(0, cmdIntFromAns(3, 2));
}

// Writes the amount only on success; with a null pointer the register is still asked and the code
// returned.
int FrShtrih::getNal(long long *nal)
{
    const QPair<int, qint64> r = getDenReg(241);
    if (r.first == 0 && nal)
        *nal = r.second;
    return r.first;
}

// Tells whether the drawer holds enough for a payout: with 500 in register 241 a summa of 500
// gives 0 and 501 gives 46. Both must be in the same money unit.
int FrShtrih::testVipl(int summa)
{
    const QPair<int, qint64> r = getDenReg(241);
    if (r.first != 0)
        return r.first;
    return r.second < summa ? 46 : 0;
}

TypeReg FrShtrih::getReg(QString name, bool *flag)
{
    if (name == QStringLiteral("наличных в кассе")) {
        // This one name is read from the register at the time of the call; the others are answered
        // from regs without an exchange.
        const QPair<int, qint64> r = getDenReg(241);
        if (r.first != 0)
            return unreadReg(name, flag); // not an empty drawer
        nalVal = r.second;
    }
    return getRegFrom(&regs, name);
}

// Collects the count and sums of one kind of shift operation. A failed read stops the work at
// once, so with a nonzero rc the sums and the total may be partly filled and must not be used.
FrTypeSmenaItogi FrShtrih::getSmenaItogi(int type, bool *)
{
    FrTypeSmenaItogi r;
    if (type == -1)
        return r;
    r.type = type;
    // These two types have a single total, so it goes into sums[0] as well, and the count comes
    // from a money register instead of an operation one.
    if (type == 7 || type == 8) {
        const QPair<int, qint64> c = getDenReg(type == 7 ? 153 : 154);
        if ((r.rc = c.first) != 0)
            return r;
        // A count no int holds is no count the register keeps.
        if (c.second > std::numeric_limits<int>::max()) {
            r.rc = 284;
            return r;
        }
        r.count = int(c.second);
        const QPair<int, qint64> t = getDenReg(type == 7 ? 242 : 243);
        if ((r.rc = t.first) != 0)
            return r;
        r.total = t.second;
        r.sums[0] = t.second;
        return r;
    }
    int opr = 0, den = 193;
    switch (type) {
    case 2: opr = 144; den = 193; break;
    case 3: opr = 146; den = 195; break;
    case 4: opr = 145; den = 194; break;
    case 5: opr = 147; den = 196; break;
    default: break;
    }
    const QPair<int, int> c = getOprReg(opr);
    if ((r.rc = c.first) != 0)
        return r;
    r.count = c.second;
    // The four sums of a type lie 4 registers apart, since the registers of types 2 to 5
    // alternate: type 2 reads 193, 197, 201, 205 and type 4 reads 194, 198, 202, 206.
    for (int i = 0; i < 4; ++i) {
        const QPair<int, qint64> s = getDenReg(den + 4 * i);
        if ((r.rc = s.first) != 0)
            return r;
        r.sums[i] = s.second;
        r.total += s.second;
    }
    return r;
}

// Adds up the receipt lines accepted by isTovKop, choosing the calculation by the format in use. A
// missing receipt or journal gives 0, the same as a receipt without such lines.
int FrShtrih::getItogFr(JrnCurCh *chek)
{
    if (!chek || !jrn)
        return 0;
    int sum = 0;
    const int n = chek->getRecCount();
    for (int i = 0; i < n; ++i) {
        QByteArray rec = chek->getRec(i);
        if (!jrn->isTovKop(jrn->getOper(&rec)))
            continue;
        // The line's discounts and bonuses first, then its amount after them.
        chek->examineLine(i);
        // The operation command of the later formats carries the line's exact
        // amount; the older ones leave the register to multiply the price.
        sum += flFN && ffdVersion >= 2 ? jrn->novSumma(&rec, chek->getSumSKDBONTOV())
                                       : jrn->novSummaPoCene(&rec, chek->getSumSKDBONTOV(), 3);
    }
    return sum;
}

// The return value tells whether the register has a fiscal storage, not whether the request
// succeeded; that is in rekv->rc, and the other fields are filled only when it is 0.
int FrShtrih::getLastFdRekv(FrTypeFdRekv *rekv)
{
    if (!flFN)
        return false;
    const int rc = getStatFN();
    if (rekv) {
        rekv->rc = rc;
        if (rc == 0) {
            rekv->fdNumber = lastFdInt;
            rekv->date = fnLastDT.date();
            rekv->time = fnLastDT.time();
            rekv->fnNumber = fnNumber;
        }
    }
    return true;
}

// Reads the state of the exchange with the data operator into the ofd fields. The last field is 5
// bytes at 11, hence the minimum of 16; a shorter answer changes none of them.
int FrShtrih::getStatInfObm()
{
    cmd2prlToBuf(0x39);
    const int rc = execCmd(cmdTmt, false, false);
    if (rc != 0)
        return rc;
    if (ansBuf.size() < 16)
        return 284;
    ofdBits = cmdIntFromAns(3, 1);
    ofdReading = cmdIntFromAns(4, 1);
    ofdCount = cmdIntFromAns(5, 2);
    ofdFirst = int(quint32(cmdInt64FromAns(7, 4)));
    ofdDateTime = ba5ToDT(cmdByteArrayFromAns(11, 5));
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih/getStatInfObm cnt ofd:") << ofdCount
                           << ofdDateTime;
    return 0;
}

// Takes the data operator's server settings from the .ofd table file. Without a fiscal storage
// there is nothing to read, and the cleared host is a success.
int FrShtrih::getPrmOFD()
{
    if (!flFN) {
        ofdHost.clear();
        return 0;
    }
    const QString fn = optFile(QStringLiteral(".ofd"));
    auto text = [&](const char *f) {
        return fileKesh ? fileKesh->getReprFromFile(fn, 0, QString::fromUtf8(f), QString()).trimmed() : QString();
    };
    ofdHost = text("IP адрес");
    // toInt also fails on an empty text, so a missing field or an absent file cache ends in 283,
    // with the field named in errs.detail. ofdHost has been replaced by then.
    bool ok = false;
    ofdPort = text("IP порт").toInt(&ok);
    if (!ok) {
        errs.detail = QStringLiteral(". Параметры сервера ОФД:IP порт.");
        return 283;
    }
    const int t = text("таймер сервера ОФД(сек.)").toInt(&ok);
    if (!ok) {
        errs.detail = QStringLiteral(". Параметры сервера ОФД:таймер сервера ОФД(сек.)");
        return 283;
    }
    // A number outside 5 to 3600 is replaced, not refused: 3 and 4000 both give 60, while 3600
    // stays.
    ofdTimer = t >= 5 && t <= 3600 ? t : 60;
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::getPrmOFD ipa:") << ofdHost << ofdPort
                           << ofdTimer << text("IP адрес ОФД для получения кассового чека");
    return 0;
}

int FrShtrih::sbrosFN()
{
    cmd2prlToBuf(0x07);
    cmdIntToBuf(0x22, 1);
    return execCmd(cmdTmt, false, false);
}

// Forms the settlement state report with two commands, then waits for the receipt state to close
// and for printing to end.
int FrShtrih::sostRasch()
{
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::sostRasch:");
    cmd2prlToBuf(0x37);
    int rc = execCmd(cmdTmt, false, false);
    if (rc != 0)
        return rc;
    cmd2prlToBuf(0x38);
    if ((rc = execCmd(cmdTmt, false, false)) != 0)
        return rc;
    if ((rc = ogdChekSost(false)) != 0)
        return rc;
    // The outcome of this wait goes to the log and does not change the result, which covers the
    // two commands and the receipt state.
    rc = waitEndPech();
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::/sostRasch:") << rc;
    return 0;
}

int FrShtrih::getItogiRegLoc()
{
    if (isMstar)
        return getTab18();
    return mrptArhFN(0, false, false);
}

// Reads the registration data cell by cell from row 1 of table 18. A failed cell stops the loop,
// and the fields read before it keep their new values.
int FrShtrih::getTab18()
{
    struct F { int fld; int len; const char *tag; };
    const F fields[] = {{2, 17, "INN:"}, {3, 21, "RegNomKKT:"}, {5, 1, "SNOKKT:"}, {6, 1, "RegRabKKT:"},
                        {16, 1, "PriznakAgenta:"}, {21, 1, "ExtRabKKT:"}};
    // Field 21 is skipped when isMstar is set; without this reset regExt would keep the value of
    // an earlier registration.
    regExt = 0;
    for (const F &f : fields) {
        if (f.fld == 21 && isMstar)
            continue;
        const int rc = getTable(18, 1, f.fld);
        if (rc != 0)
            return rc;
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::getTab18 ") + QLatin1String(f.tag)
                           << cmdByteArrayFromAns(2, 0).toHex();
        switch (f.fld) {
        case 2: inn = cmdStringFromAns(2, 17).trimmed(); break;
        case 3: regNumber = cmdStringFromAns(2, 21).trimmed(); break;
        case 5: taxSystems = quint16(cmdIntFromAns(2, 1)); break;
        case 6: regModes = cmdIntFromAns(2, 1); break;
        case 16: regAgent = cmdIntFromAns(2, 1); break;
        default: regExt = cmdIntFromAns(2, 1); break;
        }
    }
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::geTab18: -----------------------------------");
    itogiReg();
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::/geTab18: -----------------------------------");
    return 0;
}

namespace {

// The names of the set bits of the taxation systems.
QStringList snoNames(int bits)
{
    // Without the tax directory the list is empty, and the callers then print no names.
    return nalogi ? nalogi->getNamsSystNalogObl(bits) : QStringList();
}

// A heading with its names: one name on the heading's line, more each
// indented on a line of its own.
void headed(QStringList *out, const QString &head, const QStringList &names, bool oneLine)
{
    // With one name and oneLine set the result is a single line, "head name"; an empty list leaves
    // the heading alone.
    if (oneLine && names.size() == 1) {
        *out << head + names.first();
        return;
    }
    *out << head;
    for (const QString &n : names)
        *out << QStringLiteral("    ") + n;
}

void modeLines(QStringList *out, int modes, int agent, int ext)
{
    const QStringList rr = getNamsRegRabKKT(modes);
    const QStringList pa = getNamsPriznakAgentaKKT(agent);
    const QStringList er = getNamsExtRabKKT(ext);
    // Modes by themselves may share the heading's line. As soon as there is an agent or extended
    // mode, the three lists are joined and each name gets its own line.
    if (pa.isEmpty() && er.isEmpty()) {
        headed(out, QStringLiteral("Режим работы ККТ: "), rr, true);
        return;
    }
    headed(out, QStringLiteral("Режим работы ККТ: "), rr + pa + er, false);
}

} // namespace

// Logs the registration totals and appends them to sostText. The list is not cleared here, so the
// lines follow whatever it already holds.
void FrShtrih::itogiReg()
{
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::itogiReg:") << QStringLiteral("ИНН: ") + inn
                       << QStringLiteral("Регистрационный номер ККТ: ") + regNumber << "kno:" << snoNames(taxSystems)
                       << "rr:" << getNamsRegRabKKT(regModes) << "er:" << getNamsExtRabKKT(regExt)
                       << "pa:" << getNamsPriznakAgentaKKT(regAgent);
    const QStringList sno = snoNames(taxSystems);
    // Taxation names are added only when there are at least two; a single one appears in the log
    // line alone.
    if (sno.size() >= 2)
        for (const QString &n : sno)
            sostText << QStringLiteral("    ") + n;
    modeLines(&sostText, regModes, regAgent, regExt);
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::itogiReg soststat:") << sostText;
}

// Rebuilds sostText from the driver's fields without asking the register. The caller has to
// refresh them first, as tabProg does with getDevType, getVerFN, getStatFN and getStatInfObm.
void FrShtrih::toSostStat()
{
    QStringList &t = sostText;
    t.clear();
    t << QStringLiteral("1. ВЕРСИЯ  ПО ККМ") << QStringLiteral("Серийный номер: ") + serialNumber
      << QStringLiteral("Наименование: ") + frNameText << QStringLiteral("Версия ПО:       ") + fwVersion
      << QStringLiteral("Сборка ПО: ") + fwBuild << QStringLiteral(" ");
    t << QStringLiteral("2. ТИП УСТРОЙСТВА") << QStringLiteral("Имя устройства: ") + frNameText
      << QStringLiteral("Номер модели: ") + QString::number(modelCode) << QStringLiteral(" ");
    static const char *phases[] = {"проведена настройка ФН ", "открыт фискальный режим ", "закрыт фискальный режим ",
                                   "закончена передача фискальных данных в ОФД"};
    // The phase is a set of bits and the texts are joined: 3 gives the first two, 7 the first
    // three.
    QString ph;
    for (int i = 0; i < 4; ++i)
        if (fnPhase & (1 << i))
            ph += QString::fromUtf8(phases[i]);
    QString doc = fnDocName(fnCurDoc);
    if (doc.isEmpty())
        doc = QStringLiteral("неизвестный документ %1").arg(fnCurDoc);
    const QString pred = flagPredForFN(uint(fnFlags));
    t << QStringLiteral("3. Состояние ФН") << QStringLiteral("Состояние фазы жизни: ") + ph
      << QStringLiteral("Текущий документ: ") + doc
      << QStringLiteral("Данные документа: ") + (fnDocData ? QStringLiteral("данные получены") : QStringLiteral("нет данных"))
      << QStringLiteral("Состояние смены: ") + (fnShift ? QStringLiteral("открыта") : QStringLiteral("закрыта"))
      << QStringLiteral("Флаги предупреждения: ") + (pred.isEmpty() ? QStringLiteral("нет") : pred);
    if (fnDocData)
        t << QStringLiteral("Дата и время последнего документа: ") + fnLastDT.toString(QStringLiteral("dd-MM-yy hh:mm"));
    t << QStringLiteral("Номер ФН: ") + fnNumber << QStringLiteral("Номер последнего ФД: ") + QString::number(lastFd)
      << QStringLiteral(" ");
    t << QStringLiteral("4. Версия ФН") << QStringLiteral("Версия программного обеспечения ФН: ") + fnVerText
      << QStringLiteral("Тип программного обеспечения ФН: ") + fnTypeText << QStringLiteral(" ");
    t << QStringLiteral("5. Версия ФФД") << QStringLiteral("Версия ФФД ФН: ") + verFfdToStr(ffdVersion)
      << QStringLiteral(" ");
    t << QStringLiteral("6. Статус информационного обмена") << QStringLiteral("Статус инф.обмена:");
    static const char *bits[] = {"   транспортное соединение установлено", "   есть сообщение для передачи в ОФД",
                                 "   ожидание ответного сообщения (квитанции) от ОФД", "   есть команда от ОФД",
                                 "   изменились настройки соединения с ОФД", "   ожидание ответа на команду от ОФД"};
    // Bits again, one line for each that is set: 5 shows the established connection and the wait
    // for a receipt from the operator.
    for (int i = 0; i < 6; ++i)
        if (ofdBits & (1 << i))
            t << QString::fromUtf8(bits[i]);
    t << QStringLiteral("Состояние чтения сообщения для ОФД: ..............")
             + (ofdReading ? QStringLiteral("да") : QStringLiteral("нет"))
      << QStringLiteral("Количество сообщений для передачи в ОФД: .........") + QString::number(ofdCount);
    // With an empty queue there is no first document, so its number and date are left out.
    if (ofdCount != 0)
        t << QStringLiteral("Номер документа для ОФД первого в очереди: .......") + QString::number(ofdFirst)
          << QStringLiteral("Дата, время документа для ОФД первого  в очереди: ")
                 + ofdDateTime.toString(QStringLiteral("dd-MM-yy hh:mm"));
    // Exactly 3 means set up and opened but not yet closed; in the other phases the registration
    // section is omitted.
    if (fnPhase == 3) {
        t << QStringLiteral(" ") << QStringLiteral("7. Итоги регистрации")
          << QStringLiteral("Дата и время: ") + regDT.toString(QStringLiteral("yyyy-MM-dd hh:mm"))
          << QStringLiteral("ИНН: ") + inn << QStringLiteral("Регистрационный номер ККТ: ") + regNumber;
        headed(&t, QStringLiteral("Код налогообложения: "), snoNames(taxSystems), true);
        modeLines(&t, regModes, regAgent, regExt);
    }
}
