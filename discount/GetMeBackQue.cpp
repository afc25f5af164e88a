// The queue of the bonus service's transactions not sent yet and the folder
// of those it refused: one small text file per transaction, numbered.
#include "discount/GetMeBack.h"

#include "common/EscapeLookup.h"
#include "common/FileUtils.h"
#include "common/SysLog.h"
#include "net/Obmen.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTextStream>

namespace {

// Pads to the fixed width that dezFnToNom cuts off again: 42 becomes "000042". This holds for 0 to
// 999999, as only the last six digits are kept.
QString sixDigits(int n)
{
    return (QStringLiteral("000000") + QString::number(n)).right(6);
}

// One line of a stored file: its reason may come as several lines.
QString oneLine(QString s)
{
    // The pair is replaced first, so that a Windows line end becomes one blank and not two. The
    // reason has to stay on one line because readers find it by its position, the third.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

// Skips a JSON string starting at i (the opening quote); the index after it.
int skipString(const QString &s, int i)
{
    for (++i; i < s.size(); ++i) {
        // The character after a backslash is passed over, so an escaped quote does not end the
        // string. A string that is never closed ends at the end of the text.
        if (s.at(i) == QLatin1Char('\\'))
            ++i;
        else if (s.at(i) == QLatin1Char('"'))
            return i + 1;
    }
    return s.size();
}

} // namespace

// The type in the name comes from lastBonTyp, so that must be set first; a sale with number 42
// gives "000042.prd.txt".
QString GetMeBack::dezFfn(int n) const
{
    return dezDir + QLatin1Char('/') + sixDigits(n) + QLatin1Char('.') + lastBonTyp + QStringLiteral(".txt");
}

QString GetMeBack::dezErrFfn(int n) const
{
    return dezErrDir + QLatin1Char('/') + sixDigits(n) + QLatin1Char('.') + lastBonTyp + QStringLiteral(".txt");
}

// The leading zeros do no harm, as the number is read as decimal. A name that does not start with
// six digits gives 0.
int GetMeBack::dezFnToNom(const QString &name)
{
    return name.left(6).toInt();
}

QString GetMeBack::dezFnToTyp(const QString &name) const
{
    QString bare = name;
    if (bare.endsWith(QLatin1String(".txt")))
        bare.chop(4);
    // "vprd" is what is looked for because it contains "prd" itself; a name without it counts as a
    // sale.
    const QString t = bare.contains(QLatin1String("vprd")) ? QStringLiteral("vprd") : QStringLiteral("prd");
    if (dbgProt)
        qDebug() << "GetMeBack::dezFnToTyp:" << name << t;
    return t;
}

// Each listing also refreshes the count of its folder, cntDez or cntDezErr. An unset folder gives
// an empty list, because QDir would take an empty path for the current directory.
QStringList GetMeBack::dirList(const QString &dir, bool queue)
{
    const QStringList l = dir.isEmpty() ? QStringList() : QDir(dir).entryList(fileMasks, QDir::Files, QDir::Name);
    (queue ? cntDez : cntDezErr) = l.size();
    return l;
}

QStringList GetMeBack::getDezFnList()
{
    return dirList(dezDir, true);
}

QStringList GetMeBack::getDezErrFnList()
{
    return dirList(dezErrDir, false);
}

int GetMeBack::getDezCount()
{
    return getDezFnList().size();
}

int GetMeBack::getDezErrCount()
{
    return getDezErrFnList().size();
}

// An empty folder gives 0.
int GetMeBack::maxNom(const QStringList &names)
{
    int m = 0;
    for (const QString &n : names)
        m = qMax(m, dezFnToNom(n));
    return m;
}

int GetMeBack::maxDezBonus()
{
    return maxNom(getDezFnList());
}

int GetMeBack::maxDezErrBonus()
{
    return maxNom(getDezErrFnList());
}

// Picks the lowest number. When a sale and a return share a number, the first in name order is
// kept, since only a smaller number replaces the choice.
QString GetMeBack::minDezBonusFn()
{
    QString best;
    int bestNom = 0;
    for (const QString &n : getDezFnList()) {
        const int k = dezFnToNom(n);
        if (best.isEmpty() || k < bestNom) {
            best = n;
            bestNom = k;
        }
    }
    return best;
}

QString GetMeBack::getFfnNextDezBonus()
{
    const QString n = minDezBonusFn();
    return n.isEmpty() ? QString() : dezDir + QLatin1Char('/') + n;
}

bool GetMeBack::linesToFile(const QString &path, const QStringList &lines)
{
    // With no lines nothing is written and an existing file stays as it is, yet the call counts as
    // a success.
    if (lines.isEmpty())
        return true;
    // Written aside and renamed in: a stop on the way leaves no half file,
    // and a disk that fills on the way leaves the old one.
    QByteArray all;
    for (const QString &l : lines)
        all += l.toUtf8() + "\r\n";
    return saveFileWhole(path, all);
}

// The position of a line is its meaning: 0 the body, 1 the key line, 2 the reason in the error
// folder. A file that cannot be opened gives the same empty list as an empty one.
QStringList GetMeBack::readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringList();
    QStringList out;
    for (const QByteArray &l : f.readAll().split('\n'))
        out << QString::fromUtf8(l).trimmed();
    // The line end after the last line makes split return one empty piece more, which is removed
    // here. An emptied file thus gives no lines at all.
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

// A file with too few lines gives an empty text here, as it does in readLineN3.
QString GetMeBack::readLineN2(const QString &path)
{
    return readLines(path).value(1);
}

QString GetMeBack::readLineN3(const QString &path)
{
    return readLines(path).value(2);
}

// Two members are compared and not the whole body, because setDezBonus puts a new client number or
// telephone into a body that may then be filed in the error folder.
bool GetMeBack::holdsBon(const QString &keyLine)
{
    const auto members = [](const QString &body) {
        return QJsonDocument::fromJson((QStringLiteral("{ ") + body + QStringLiteral(" }")).toUtf8()).object();
    };
    const QJsonObject mine = members(lastBon);
    const QString num = QStringLiteral("invoice_num"), branch = QStringLiteral("id_branch");
    for (const bool queue : {true, false}) {
        const QString dir = queue ? dezDir : dezErrDir;
        for (const QString &name : queue ? getDezFnList() : getDezErrFnList()) {
            // The type is known from the name, so files of the other kind are skipped without
            // being read.
            if (dezFnToTyp(name) != lastBonTyp)
                continue;
            const QStringList lines = readLines(dir + QLatin1Char('/') + name);
            if (lines.value(1) != keyLine)
                continue;
            const QJsonObject o = members(lines.value(0));
            if (o.value(num) == mine.value(num) && o.value(branch) == mine.value(branch))
                return true;
        }
    }
    return false;
}

// Writes lastBon as the first line and the key line as the second. The number moves on even when
// the write fails, and savedFn is set in both cases, so the result has to be checked. As the type
// is part of the name, a sale and a return may carry the same number.
int GetMeBack::saveDezBonus(const QString &keyLine)
{
    ++nomDez;
    // never over a file that is there already
    while (QFile::exists(dezFfn(nomDez)))
        ++nomDez;
    const QString path = dezFfn(nomDez);
    const bool ok = linesToFile(path, {lastBon, keyLine});
    SysLog::logText(QStringLiteral("GetMeBack::saveDezBonus: %1 %2 %3 %4").arg(nomDez).arg(path, keyLine).arg(ok));
    savedFn = QFileInfo(path).fileName();
    return ok ? 0 : 57;
}

// As saveDezBonus, with errText as the third line, so the reason must be in errText before the
// call.
int GetMeBack::saveDezErrBonus(const QString &keyLine)
{
    ++nomDezErr;
    while (QFile::exists(dezErrFfn(nomDezErr)))
        ++nomDezErr;
    const QString path = dezErrFfn(nomDezErr);
    const bool ok = linesToFile(path, {lastBon, keyLine, oneLine(errText)});
    SysLog::logText(QStringLiteral("GetMeBack::saveDezErrBonus: %1 %2 %3 %4").arg(nomDezErr).arg(path, keyLine).arg(ok));
    savedFn = QFileInfo(path).fileName();
    return ok ? 0 : 57;
}

// Unlike dropFile, this does not empty a file it cannot remove.
int GetMeBack::remDezBonus(const QString &name)
{
    if (QFile::remove(dezDir + QLatin1Char('/') + name))
        return 0;
    failedFn = name;
    failedInErr = false;
    return 58;
}

int GetMeBack::remDezErrBonus(const QString &name)
{
    if (QFile::remove(dezErrDir + QLatin1Char('/') + name))
        return 0;
    failedFn = name;
    failedInErr = true;
    return 58;
}

int GetMeBack::dropFile(const QString &dir, const QString &name)
{
    const QString path = dir + QLatin1Char('/') + name;
    if (QFile::remove(path))
        return 0;
    // Emptied, it goes at the next run without a request.
    QFile f(path);
    // Only an existing file is emptied; one that is already gone ends in 58.
    const bool emptied = QFileInfo(path).isFile() && f.resize(0);
    SysLog::logErrT(QStringLiteral("GetMeBack: файл не удалён - %1%2")
                        .arg(path, emptied ? QStringLiteral(", очищен") : QString()));
    // Emptying counts as success because setDezBonus and setDezErrBonus drop a file with an empty
    // first line without posting it.
    if (emptied)
        return 0;
    failedFn = name;
    failedInErr = dir == dezErrDir;
    return 58;
}

// Copies the stored lines and not lastBon, so the body arrives as it was queued. 71 means that no
// copy could be made, or that the copy stands but the queue file could be neither removed nor
// emptied.
int GetMeBack::movToErr(const QString &name, int code)
{
    ++nomDezErr;
    QString target;
    do {
        // The number goes up only while the name is taken: with 000007 present the loop ends at
        // 000008.
        target = dezErrDir + QLatin1Char('/') + sixDigits(nomDezErr) + QLatin1Char('.') + dezFnToTyp(name)
                 + QStringLiteral(".txt");
    } while (QFile::exists(target) && ++nomDezErr);
    const QString source = dezDir + QLatin1Char('/') + name;
    const QStringList lines = readLines(source);
    // The copy is complete before the queue file goes.
    bool ok = !lines.isEmpty() && linesToFile(target, {lines.value(0), lines.value(1), oneLine(getErrText(code))});
    // The copy in the error folder stands: the queue file must not be sent again.
    if (ok)
        ok = dropFile(dezDir, name) == 0;
    if (!ok)
        failedFn = name;
    const int rc = ok ? 0 : 71;
    SysLog::logText(QStringLiteral("GetMeBack::movToErr netkrt: %1 %2 %3 %4").arg(name, target).arg(rc).arg(getErrText(rc)));
    return rc;
}

// Edits the text in place and does not write it anew from a QJsonObject, which would sort the
// members; everything outside the replaced one stays as it was. In "a": 1, "id_client": 7, "b": 2
// only the middle member changes. Only the top level is searched, and the first match is taken.
bool GetMeBack::replaceMember(QString *body, const QString &name, const QString &member)
{
    const QString &s = *body;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        while (i < n && (s.at(i).isSpace() || s.at(i) == QLatin1Char(',')))
            ++i;
        if (i >= n || s.at(i) != QLatin1Char('"'))
            return false;
        const int beg = i;
        const int keyEnd = skipString(s, i);
        // keyEnd lies after the closing quote, so two is taken off for the quotes: a key "ab" at 0
        // ends at 4 and gives two characters from 1.
        const QString key = jsonStringToString(s.mid(beg + 1, keyEnd - beg - 2));
        i = keyEnd;
        while (i < n && s.at(i) != QLatin1Char(':'))
            ++i;
        ++i;
        // A comma ends the value only at depth 0, so those between the elements of "positions" are
        // passed over.
        int depth = 0;
        while (i < n) {
            const QChar c = s.at(i);
            if (c == QLatin1Char('"')) {
                // Strings are skipped whole, so a comma or bracket in a product name is not
                // counted.
                i = skipString(s, i);
                continue;
            }
            if (c == QLatin1Char('[') || c == QLatin1Char('{'))
                ++depth;
            else if (c == QLatin1Char(']') || c == QLatin1Char('}'))
                --depth;
            else if (c == QLatin1Char(',') && depth == 0)
                break;
            ++i;
        }
        if (key == name) {
            int end = i;
            while (end > beg && s.at(end - 1).isSpace())
                --end;
            // s refers to the same text, so i and n no longer fit it after this; the method
            // returns at once.
            body->replace(beg, end - beg, member);
            return true;
        }
    }
    return false;
}

// Sends one queue file: the client is looked up anew by the card of the key line, the answer is
// put into the body, and the outcome of the post decides where the file goes. 0 means the file is
// done with, which includes files dropped without being sent.
int GetMeBack::setDezBonus(const QString &name)
{
    curFn = name;
    // Set only where the lookup fails, so that queueRun can tell its code from that of the post.
    lookupFail = false;
    const QString path = dezDir + QLatin1Char('/') + name;
    const QStringList lines = readLines(path);
    lastBon = lines.value(0);
    if (lastBon.isEmpty())
        return dropFile(dezDir, name);
    const QString key = lines.value(1);
    const QStringList parts = key.split(QLatin1Char(' '));
    lastBonTyp = dezFnToTyp(name);
    if (dbgProt)
        qDebug() << "GetMeBack::setDezBonus fn skrtdt:" << name << parts;
    const QJsonDocument doc = QJsonDocument::fromJson((QStringLiteral("{ ") + lastBon + QStringLiteral(" }")).toUtf8());
    // Tested before the lookup and before a file is moved, so without a link the file stays where
    // it is.
    if (obmen && !obmen->testNet(QString()))
        return 70;
    // Not a body the service can take: kept with the reason in the error
    // folder, and out of the queue.
    const auto toErrFolder = [&](const QString &reason) {
        errText = reason;
        // saveDezErrBonus writes errText as the reason, hence the assignment before it. If the
        // copy fails, the queue file is kept.
        const int rc = saveDezErrBonus(key);
        if (rc != 0)
            return rc;
        const int d = dropFile(dezDir, name);
        return d != 0 ? d : 67;
    };
    if (!doc.isObject())
        return toErrFolder(getErrText(54));
    const QJsonObject obj = doc.object();
    // The bodies built for receipts have eleven members for a sale and eight for a return, so a
    // shorter one is none of theirs; it is dropped unsent with the result of dropFile.
    if (obj.size() < 5)
        return dropFile(dezDir, name);
    if (lastBonTyp == QLatin1String("prd")) {
        if (!obj.contains(QStringLiteral("id_client")))
            return dropFile(dezDir, name);
        // The stored number may be the -1 that userKrt starts with, so the client is looked up
        // again and the number is taken from userQue.
        const int rc = getID(parts.value(0));
        if (rc != 0) {
            lookupFail = true;
            return rc;
        }
        // Only lastBon changes. The queue file keeps its old body, and after a failed exchange the
        // next run repeats the lookup.
        if (!replaceMember(&lastBon, QStringLiteral("id_client"),
                           QStringLiteral("\"id_client\":%1").arg(userQue.id_client)))
            return toErrFolder(tr("GetMeBack: в транзакции не найдено поле id_client"));
    } else {
        QString phone;
        const int rc = getPhone(parts.value(0), &phone);
        if (rc != 0) {
            lookupFail = true;
            return rc;
        }
        if (!replaceMember(&lastBon, QStringLiteral("phone"),
                           QStringLiteral("\"phone\":\"%1\"").arg(utfStringToJsonString(phone))))
            return toErrFolder(tr("GetMeBack: в транзакции не найдено поле phone"));
    }
    if (dbgProt)
        qDebug() << "GetMeBack::setDezBonus new lastbon:" << lastBon;
    const int rc = postBonus(tr("Запись неотправленных транзакций"), name);
    SysLog::logText(QStringLiteral("GetMeBack::setDezBonus fn rc: %1 %2").arg(name).arg(rc));
    if (rc == 0) {
        if (afterOkHook)
            afterOkHook();
        // Taken by the service: it is never sent again.
        return dropFile(dezDir, name);
    }
    if (testRcObmenErr(rc))
        return rc;
    SysLog::logErrT(QStringLiteral("GetMeBack!!! %1 %2 %3 %4").arg(tr("Ошибка при записи бонуса"), name).arg(rc).arg(errText));
    // The error folder receives the body as sent, with the new client data, and the service's
    // answer from errText.
    const int s = saveDezErrBonus(key);
    if (s != 0)
        return s;
    const int d = dropFile(dezDir, name);
    return d != 0 ? d : rc;
}

// Sends a single file, the one with the lowest number; an empty queue gives 0.
int GetMeBack::setNextDezBonus()
{
    const QString n = minDezBonusFn();
    return n.isEmpty() ? 0 : setDezBonus(n);
}

namespace {

// A client lookup that will not get better by trying the same file again.
// A link failure (53) or a server fault (77, a 5xx) is no word on the card:
// the file waits in the queue.
bool lookupToErr(int rc)
{
    return rc == 48 || rc == 400 || rc == 409;
}

} // namespace

// The folder is listed again at each step, so a transaction queued during the run is taken as
// well.
QString GetMeBack::nextUntried(const QSet<QString> &tried)
{
    QString best;
    int bestNom = 0;
    for (const QString &n : getDezFnList()) {
        if (tried.contains(n))
            continue;
        const int k = dezFnToNom(n);
        if (best.isEmpty() || k < bestNom) {
            best = n;
            bestNom = k;
        }
    }
    return best;
}

// A file moved to the error folder still counts as failed: its code stays the result even when all
// later files go through, and runFailures names it.
int GetMeBack::queueRun(bool window)
{
    runFailures.clear();
    int result = 0;
    int n = 1;
    QSet<QString> tried;
    // Each file once, lowest number first: a file that stays does not hold
    // the ones after it.
    for (;;) {
        const QString fn = nextUntried(tried);
        if (fn.isEmpty())
            break;
        // Marked before the send, so a file that stays in the queue is not picked twice and the
        // loop comes to an end.
        tried.insert(fn);
        if (window)
            setRptExecState(QStringLiteral("№%1, %2").arg(n).arg(ffnToStrForRpt(dezDir + QLatin1Char('/') + fn)));
        int rc = setDezBonus(fn);
        // Both are needed: the same code from the post has already been dealt with in setDezBonus,
        // which leaves nothing to move.
        const bool toErr = rc != 0 && lookupFail && lookupToErr(rc);
        if (rc != 0)
            runFailures << QStringLiteral("%1: %2").arg(fn, getErrText(rc));
        if (toErr) {
            const int m = movToErr(curFn, rc);
            if (m != 0) {
                runFailures << QStringLiteral("%1: %2").arg(fn, getErrText(m));
                // The failed move replaces the lookup's code, while runFailures keeps both entries
                // for the file.
                rc = m;
            }
        }
        if (rc != 0)
            result = rc;
        // An exchange failure, or a file the folder does not take or let go:
        // the run stops, the rest waits for the next one.
        if (testRcObmenErr(rc) || rc == 57 || rc == 58)
            break;
        // A lookup that fails otherwise leaves its file at the head.
        if (lookupFail && !toErr)
            break;
        ++n;
    }
    if (!runFailures.isEmpty())
        SysLog::logErrT(QStringLiteral("GetMeBack: не отправлены: %1").arg(runFailures.join(QStringLiteral("; "))));
    return result;
}

// The run without windows: with winOn off, the posting methods neither open nor close one. winOn
// is true afterwards whatever it was before.
int GetMeBack::setAllDezBonusPeriod()
{
    runFailures.clear();
    if (getDezCount() == 0)
        return 0;
    winOn = false;
    const int rc = queueRun(false);
    winOn = true;
    return rc;
}

int GetMeBack::setAllDezBonus()
{
    runFailures.clear();
    if (getDezCount() == 0)
        return 0;
    const bool saved = infoMsg;
    // infoMsg is true while this window is opened and closed and false during the run, when each
    // post calls setRptExecWin and delRptExecWin itself. The caller's value is put back at the
    // end.
    infoMsg = true;
    setRptExecWin(tr("GetMeBack: Отправка неотправленных транзакций"));
    infoMsg = false;
    const int rc = queueRun(true);
    infoMsg = true;
    delRptExecWin();
    infoMsg = saved;
    return rc;
}

// Sends a refused transaction again exactly as stored, without a new client lookup. When it is
// refused again, a new file with the next free number and the new answer takes the place of the
// old one.
int GetMeBack::setDezErrBonus(const QString &name)
{
    const QString path = dezErrDir + QLatin1Char('/') + name;
    const QStringList lines = readLines(path);
    lastBon = lines.value(0);
    if (lastBon.isEmpty())
        return dropFile(dezErrDir, name);
    lastBonTyp = dezFnToTyp(name);
    const QString key = lines.value(1);
    const int rc = postBonus(tr("Запись неотправленных транзакций"), name);
    SysLog::logText(QStringLiteral("GetMeBack::setDezErrBonus fn sin rc: %1 %2").arg(name).arg(rc));
    if (rc == 0) {
        if (afterOkHook)
            afterOkHook();
        // Taken by the service: it is never sent again.
        return dropFile(dezErrDir, name);
    }
    // After an exchange failure the file stays in the error folder with its old reason.
    if (testRcObmenErr(rc))
        return rc;
    SysLog::logErrT(QStringLiteral("GetMeBack!!! %1 %2 %3").arg(tr("Ошибка при записи бонуса"), name).arg(rc));
    const int s = saveDezErrBonus(key);
    if (s != 0)
        return s;
    // The old file goes only after the new one is written, so a failed write leaves the
    // transaction in its old file.
    const int d = dropFile(dezErrDir, name);
    return d != 0 ? d : rc;
}
