// FrMsPosCP6: the exchange with the terminal's print service through the
// shared folder — the document file, its hand-over, the result, the link
// tests and the recovery after a silent service.
#include "platform/windows/mspos/FrMsPosCP6.h"
#include "common/ForeignLimits.h"
#include "common/BoundedFile.h"

#include "common/ForeignGround.h"
#include "common/ForeignRoot.h"
#include "common/WaitNoLoop.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QTextCodec>
#include <QTextStream>

#include <optional>

// The exchange folder is the print service's as much as the till's: every
// file of it is reached from the folder's opened root, so a link or a second
// name of another file planted under one of its names is never followed,
// read or written through; a link is removed itself, never its target.

namespace {

// An answer of the service (its result or its link confirmation): a plain
// file of one name. A link or a second name of some other file under the
// name answers nothing.
bool isAnswer(const QString &f, qint64 *size = nullptr)
{
    QString rel;
    const std::optional<ForeignRoot::Entry> e = ForeignRoot::holding(f, &rel).stat(rel);
    if (!e || e->kind != ForeignRoot::Kind::File || e->links != 1)
        return false;
    if (size)
        *size = e->size;
    return true;
}

// The command file of before goes; one that stays makes the rename of the
// next command onto it fail, which the hand-over tells.
void dropCommand(const QString &cur)
{
    static_cast<void>(ForeignGround::remove(cur)); // one that stays is refused as the next command's name
}

// Renames within the folder, never over a name taken.
bool renameInFolder(const QString &from, const QString &to)
{
    QString fromRel;
    QString toRel;
    ForeignRoot root = ForeignRoot::holding(from, &fromRel);
    const ForeignRoot other = ForeignRoot::holding(to, &toRel);
    return root.isOpen() && root.path() == other.path() && root.rename(fromRel, toRel, true);
}

// The result line is the service's: its first field decides and the rest is
// a message for the cashier, so a line longer than this is cut here.
constexpr qint64 ResultLineMax = 1024;

} // namespace

int FrMsPosCP6::removeOld(const QString &file)
{
    if (ForeignGround::remove(file))
        return 0;
    m_lasterr = tr("Не удаётся удалить файл %1").arg(file);
    qDebug().noquote() << QStringLiteral("FrMsPosCP6::removeOld:") << m_lasterr;
    return 65;
}

int FrMsPosCP6::handOver(bool again)
{
    // A copy or a rename the folder refuses leaves the service nothing to
    // print: that is the document's failure now, not after the recovery's
    // passes waiting for the answer to a command never given.
    const QString copyTo = again ? tmpFile : savFile;
    const std::optional<QByteArray> bytes = ForeignGround::readFile(again ? savFile : tmpFile, ForeignLimit::kWhole);
    QString failed;
    if (!bytes || !ForeignGround::createNew(copyTo, *bytes))
        failed = copyTo;
    else if (!renameInFolder(tmpFile, curFile))
        failed = curFile;
    if (failed.isEmpty())
        return 0;
    m_lasterr = tr("Ошибка записи файла %1").arg(failed);
    qDebug().noquote() << QStringLiteral("FrMsPosCP6::handOver:") << m_lasterr;
    return 65;
}

void FrMsPosCP6::pause(int checks) const
{
    for (int i = 0; i < checks; ++i) {
        WaitNoLoop w(stepMs);
        w.step(false);
        QCoreApplication::processEvents();
    }
}

int FrMsPosCP6::appendLine(const QString &file, const QString &line)
{
    QString rel;
    ForeignRoot root = ForeignRoot::holding(file, &rel);
    // A folder or a link under the name is no file to open.
    const ForeignRoot::Kind kind = root.kind(rel);
    if (!root.isOpen() || kind == ForeignRoot::Kind::Folder || kind == ForeignRoot::Kind::Link)
        return 33;
    // One call is one line of the file: a line break inside its text (a goods
    // name, a slip line) would start a line the print service reads as a
    // command of its own, a document opening the drawer or a bold line.
    QString one = line;
    one.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray bytes =
        QTextCodec::codecForName("Windows-1251")->fromUnicode(one + QStringLiteral("\r\n"));
    return root.append(rel, bytes) ? 0 : 15;
}

int FrMsPosCP6::contDoc(const QString &line) { return appendLine(tmpFile, line); }

int FrMsPosCP6::contLnkTest(const QString &line) { return appendLine(lnkFile, line); }

int FrMsPosCP6::ocPrintStr(int dja, int kind)
{
    qDebug().noquote() << QStringLiteral("FrMsPosCP6::ocPrintStr:") << dja << kind;
    dropCommand(curFile);
    // A result or lines left from the document before would stand for this
    // one's: its "done", its lines printed ahead of these.
    for (const QString &f : {rezFile, tmpFile})
        if (const int rc = removeOld(f))
            return rc;
    return contDoc(QStringLiteral("$$$PRN;1;%1LNK;").arg(dja == 1 ? QStringLiteral("DJA;") : QStringLiteral(";")));
}

int FrMsPosCP6::waitEndPech()
{
    if (!ForeignGround::hasEntry(tmpFile))
        return 0;
    if (!liveMode)
        return 0;
    // A confirmation or a copy left from an earlier document must not stand
    // for this one.
    dropCommand(curFile);
    // The saved copy is what a recovery sends again: an earlier document's
    // would be printed in this one's place. Its link confirmation would
    // stand for this one's and skip the recovery of a service that never
    // read it.
    for (const QString &f : {savFile, combFile})
        if (const int rc = removeOld(f))
            return rc;
    int rc = handOver(false);
    if (rc == 0)
        rc = testCombPrintChek();
    if (rc == 0)
        rc = testAndrPrintError(commandTmt(), QStringLiteral("WEP"));
    qDebug().noquote() << QStringLiteral("FrMsPosCP6::waitEndPech rc:") << rc << m_lasterr;
    return rc;
}

int FrMsPosCP6::testAndrPrintError(int timeoutMs, const QString &tag)
{
    const int n = timeoutMs / 500;
    // The service makes the file and then writes its line: a file still
    // empty is waited on, and read as an empty line only at the time-out.
    bool found = false;
    bool seenEmpty = false;
    for (int i = 0; i < n; ++i) {
        qint64 size = 0;
        if (isAnswer(rezFile, &size)) {
            if ((found = size > 0))
                break;
            seenEmpty = true;
        }
        pause(1);
    }
    found = found || (seenEmpty && isAnswer(rezFile));
    m_lasterr.clear();
    if (!found) {
        m_lasterr = tr("Таймаут");
        qDebug().noquote() << QStringLiteral("FrMsPosCP6::testAndrPrintError err rc:") << tag << 66 << m_lasterr;
        return 66;
    }
    BoundedFile f(ForeignLimit::kWhole);
    QString line;
    if (ForeignGround::openRead(&f, rezFile)) {
        QTextStream in(&f);
        in.setCodec("UTF-8");
        line = in.readLine(ResultLineMax).trimmed();
    }
    // The first field decides, exactly.
    const QString code = line.section(QLatin1Char(';'), 0, 0);
    int rc = 0;
    if (code == QStringLiteral("0")) {
        rc = 0;
    } else if (code == QStringLiteral("77")) {
        rc = 77;
        m_lasterr = line.mid(3);
    } else {
        rc = 65;
        m_lasterr = line;
    }
    qDebug().noquote() << QStringLiteral("FrMsPosCP6::testAndrPrintError err rc:") << tag << rc << m_lasterr;
    return rc;
}

int FrMsPosCP6::testCombAndrPrintError(int timeoutMs, const QString &tag)
{
    const int n = timeoutMs / 500;
    bool found = false;
    for (int i = 0; i < n; ++i) {
        if ((found = isAnswer(combFile) || isAnswer(rezFile)))
            break;
        pause(1);
    }
    m_lasterr.clear();
    if (!found)
        m_lasterr = tr("Таймаут");
    qDebug().noquote() << QStringLiteral("FrMsPosCP6::testCombAndrPrintError rc:") << tag << found;
    return found ? 0 : 66;
}

int FrMsPosCP6::testSepLink()
{
    bool handedOver = true;
    return sepLink(&handedOver);
}

int FrMsPosCP6::sepLink(bool *handedOver)
{
    *handedOver = true;
    dropCommand(curFile);
    // Lines left from an earlier link test would go ahead of this one's
    // command, a result left from before would answer it for a service that
    // never read it, and a test the folder does not let be written is no
    // command given: each is the folder's failure now, not a lost link after
    // the restart passes.
    int rc = removeOld(lnkFile);
    if (rc == 0)
        rc = removeOld(rezFile);
    if (rc != 0) {
        *handedOver = false;
        return rc;
    }
    if (contLnkTest(QStringLiteral("$$$LNK;")) != 0) {
        *handedOver = false;
        m_lasterr = tr("Ошибка записи файла %1").arg(lnkFile);
        qDebug().noquote() << QStringLiteral("FrMsPosCP6::testSepLink:") << m_lasterr;
        return 65;
    }
    if (liveMode) {
        if (!renameInFolder(lnkFile, curFile)) {
            // The folder, not the service, failed: no command was given,
            // and waiting for its answer would end as a lost link.
            *handedOver = false;
            m_lasterr = tr("Ошибка записи файла %1").arg(curFile);
            qDebug().noquote() << QStringLiteral("FrMsPosCP6::testSepLink:") << m_lasterr;
            return 65;
        }
        rc = testAndrPrintError(searchTmt(), QStringLiteral("TSL"));
    }
    static_cast<void>(ForeignGround::remove(rezFile)); // one that stays is removed, or told, before the next wait
    // only a "done" answer is a working link; a failure line keeps its code
    // and its text in m_lasterr
    if (rc == 66) {
        m_lasterr = tr("Нет связи с принтером");
        rc = 65;
    } else if (rc == 77) {
        m_lasterr = tr("Сервис не подключен");
    }
    qDebug().noquote() << QStringLiteral("FrMsPosCP6::testSepLink rc:") << rc;
    return rc;
}

int FrMsPosCP6::testRestart(int passes)
{
    for (int i = 0; i < passes; ++i) {
        pause(restartMs / 500);
        bool handedOver = true;
        const int rc = sepLink(&handedOver);
        if (rc == 0)
            return 0;
        // Another pass would meet the same folder.
        if (!handedOver)
            return rc;
    }
    return passes < 1 ? 0 : 73;
}

int FrMsPosCP6::testCombPrintChek()
{
    if (testCombAndrPrintError(searchTmt(), QStringLiteral("COMB")) == 0)
        return 0;
    int rc = restartPrintChek();
    if (rc != 0)
        return rc;
    rc = testRestart(3);
    if (rc != 0)
        return rc;
    // The saved copy goes again, not whatever the link tests left, and the
    // link test's answer does not stand for the document's.
    dropCommand(curFile);
    if ((rc = removeOld(rezFile)) != 0)
        return rc;
    return handOver(true);
}

int FrMsPosCP6::restartPrintChek()
{
    qDebug().noquote() << QStringLiteral("FrMsPosCP6::restartPrintChek:");
    return 0;
}
