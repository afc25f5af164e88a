// Marking codes on the Shtrih register (fiscal data format 1.2): every mark
// of the receipt checked in the fiscal storage before the receipt opens,
// each bound to its goods operation after it, and the per-line failures
// written into the receipt.

#include "devices/shtrih/FrShtrih.h"

#include "common/CodePages.h"
#include "fiscal/FdFormat.h"
#include "fiscal/FrHelpers.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDebug>

// Carries marks through two passes. The first collects the marked goods lines, sends each mark to
// be checked and then accepted, and stores a result by position, stopping at the first error. The
// second binds one mark to a line and, depending on an option in the .ktn file, examines the
// answer and reports a poor one without refusing the line. Both decode answers into the shared
// fields isErr, tag2106 and tag2005, which hold the latest decoded answer and must be used before
// the next one arrives.
QString FrShtrih::testOptKtn(QString name)
{
    const QString fn = optFile(QStringLiteral(".ktn"));
    // A missing file gives an empty string, which mrkToTov treats as the option being off, since
    // it compares with a plus sign.
    if (!fileKesh || !fileKesh->isFileExists(fn))
        return QString();
    return fileKesh->getReprFromFile(fn, 0, name, QString()).trimmed();
}

int FrShtrih::testKtn(JrnCurCh *, QString, int &status, QString &msg)
{
    status = 1;
    msg = QStringLiteral("Проверка марки при вводе товара не реализована");
    return 1;
}

// The lists are cleared before the version test, so results of a former receipt do not linger when
// there is nothing to check. After an error ktnRez is shorter than ktnMarks.
int FrShtrih::testMrks()
{
    ktnLines.clear();
    ktnMarks.clear();
    ktnRez.clear();
    if (ffdVersion != 4 || !curChek || !jrn)
        return 0;
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray rec = curChek->getRec(i);
        if (jrn->getOper(&rec) != jrn->kopTOV)
            continue;
        curChek->examineLine(i);
        if (curChek->getFlagKTN()) {
            ktnLines << i;
            ktnMarks << curChek->getKTN();
        }
    }
    for (int i = 0; i < ktnMarks.size(); ++i) {
        const int rc = testMrk(i);
        if (rc != 0)
            return rc;
    }
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::testMrks ktn:") << ktnLines << ktnRez;
    return 0;
}

int FrShtrih::testMrk(int i)
{
    const QByteArray mark = fromUnicode(1, ktnMarks.value(i));
    cmd2prlToBuf(0x61);
    cmdIntToBuf(curChek && curChek->chekType == 3 ? 3 : 1, 1);
    cmdIntToBuf(0, 1);
    // The length counts encoded bytes, not characters, and must match the bytes appended below. It
    // travels in one byte, so 255 is the largest.
    cmdIntToBuf(mark.size(), 1);
    cmdIntToBuf(0, 1);
    cmdBuf.append(mark);
    int rc = execCmd(cmdTmt, false, false);
    if (rc != 0) {
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::testMrk 0x61 rc:") << rc;
        return rc;
    }
    testMrkRez(3);
    const int checked = tag2106;
    int accepted = 0;
    if ((rc = acceptMrk(true, &accepted)) != 0)
        return rc;
    // With isErr at 32 or 255 the result comes from the acceptance answer; with another value,
    // such as 0, it is the tag2106 byte of the check itself.
    ktnRez << (isErr == 32 || isErr == 255 ? accepted : checked);
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::testMrk:") << i << ktnRez.last();
    return 0;
}

// The output is written only on success, so the caller's preset value stands after an error.
int FrShtrih::acceptMrk(bool accept, int *value)
{
    cmd2prlToBuf(0x69);
    cmdIntToBuf(accept ? 1 : 0, 1);
    const int rc = execCmd(cmdTmt, false, false);
    const int v = rc == 0 ? cmdIntFromAns(3, 1) : 0;
    if (value && rc == 0)
        *value = v;
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::acceptMrk acc rc 2106:") << (accept ? "true" : "false")
                       << rc << v;
    return rc;
}

// The parameter p is where the result block starts. With p at 3, isErr is byte 7, tag2106 is byte
// 8 and the tag list begins at byte 9; with p at 6 these are 10, 11 and 12.
void FrShtrih::testMrkRez(int p)
{
    const int t2004 = cmdIntFromAns(p, 1);
    const int fnErr = cmdIntFromAns(p + 1, 1);
    const int t2100 = cmdIntFromAns(p + 2, 1);
    isErr = cmdIntFromAns(p + 4, 1);
    tag2106 = cmdIntFromAns(p + 5, 1);
    // Reset first, so an answer without this tag gives 0 and not the value of the mark before it.
    tag2005 = 0;
    if (pfdformat && ansBuf.size() > p + 6) {
        bool found = false;
        const int v = pfdformat->getIntTag(pfdformat->baToTvlList(ansBuf.mid(p + 6)), 2005, &found);
        if (found)
            tag2005 = v;
    }
    if (dbgKtn)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::testMrkRez 2004 fn 2100 is 2106 2005:")
                           << QString::number(t2004, 2) << fnErr << t2100 << isErr << QString::number(tag2106, 2)
                           << tag2005;
}

int FrShtrih::mrkToTov(int line, const QString &marka)
{
    const QByteArray mark = fromUnicode(1, marka);
    cmd2prlToBuf(0x67);
    cmdIntToBuf(mark.size(), 1);
    cmdBuf.append(mark);
    if (dbgKtn)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::mrkToTov cmd:") << maskedHex(cmdBuf);
    const int rc = execCmd(cmdTmt, false, false);
    if (rc != 0)
        return rc;
    if (dbgKtn)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::mrkToTov mark 1163 DM:") << cmdIntFromAns(3, 2)
                           << cmdIntFromAns(5, 1);
    // Unless the option asks for checking before the receipt opens, the result is judged here. Its
    // block starts at byte 6, after the two-byte and one-byte values logged above.
    if (testOptKtn(QStringLiteral("проверка марок перед открытием чека")) != QLatin1String("+")) {
        testMrkRez(6);
        if (tag2005 != 15)
            static_cast<void>(frTovKtnErr(curChek, line, 297, // the check's answer does not stop the line; a record not taken is in the error log
                                          pfdformat ? pfdformat->dbgTag2005(tag2005) : QString::number(tag2005),
                                          logPrefix + QStringLiteral("FrShtrih::mrkToTov 1.2 2005")));
    }
    return 0;
}

// Code 0 means nothing to record. An empty text is replaced by the standard text of the code.
void FrShtrih::insDoprc(int line, int code, const QString &where, const QString &text)
{
    if (code == 0 || !curChek || !jrn)
        return;
    const QString t = text.isEmpty() ? getErrText(code) : text;
    const QByteArray rec = jrn->creEGAIST(QStringLiteral("FRTOVERR"), code, where + QLatin1Char(':') + t);
    // One record a line and step: a receipt run again after a failure
    // replaces the step's record with the register's latest answer.
    const QString step = where + QLatin1Char(':');
    for (int i = line + 1; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        const int op = jrn->getOper(&r);
        if (!jrn->isTovSubKop(op))
            break;
        // The step ends with a colon, so a step named A does not match the record of a step named
        // AB.
        if (op == jrn->kopFRTOVERR && TabDsr::stringFromRec(&r, jrn->egmText, QString()).startsWith(step)) {
            curChek->replRec(i, rec);
            qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::insDoprc again:") << line << code << where << t;
            return;
        }
    }
    static_cast<void>(curChek->insRecAfterSubkop(line, rec, 0)); // its place is not needed; the error is logged below
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::insDoprc:") << line << code << where << t;
}
