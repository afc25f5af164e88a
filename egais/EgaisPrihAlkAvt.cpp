// The automatic steps run before the current waybill list opens: expired
// files of the work folder removed, the tickets on sent acts sorted into
// their waybills' sub-folders (settling the acts' states), and old
// waybills moved to the archive.
#include "egais/EgaisPrihAlk.h"
#include "common/FileUtils.h"

#include "common/DateTimeText.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "egais/EgaisGlob.h"
#include "settings/NastrTerm.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// States after which the act takes no more tickets. "акт принят" is left out on purpose of the
// flow: testWayBillAct sets it, and testWayBill may still confirm or reject the act later.
bool isFinal(const QString &state)
{
    return state == QStringLiteral("акт не принят") || state == QStringLiteral("акт подтверждён")
           || state == QStringLiteral("акт не подтверждён");
}

} // namespace

// Gives an empty string when fileKesh is absent, so callers need no test of their own.
QString EgaisPrihAlk::reprIn(const QString &fn, int row, const QString &field) const
{
    return fileKesh ? fileKesh->getReprFromFile(fn, row, field, QString::fromLatin1(fmtPlain)).trimmed() : QString();
}

// Looks at files lying directly in prhDir and does not enter the waybills' sub-folders. A limit of
// 0 days switches the removal off.
void EgaisPrihAlk::avtDelExpFiles(QWidget *parent)
{
    if (dniUdalFiles == 0)
        return;
    const QStringList files = QDir(prhDir).entryList({QStringLiteral("*.*")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        return;
    setRptExecWin(parent);
    if (rptExecWin)
        rptExecWin->setTitle(QStringLiteral("Автоматическое удаление"));
    const QDate today = now().date();
    int deleted = 0;
    for (int i = 0; i < files.size(); ++i) {
        if (rptExecWin)
            rptExecWin->setState(QStringLiteral("Всего %1, обработано %2.\r\nУдалено %3")
                                     .arg(files.size())
                                     .arg(i + 1)
                                     .arg(deleted));
        QCoreApplication::processEvents();
        const QString name = files.at(i);
        // Lower case makes the test independent of how a name is written. Version notices and
        // tickets are spared whatever their age; tickets are left to avtTicketToDirForTTN.
        const QString low = name.toLower();
        if (low.startsWith(QLatin1String("to_v")) || low.startsWith(QLatin1String("ticket")))
            continue;
        const QFileInfo fi(prhDir + name);
        // The limit itself is still kept: with 30 days, a file 30 days old stays and one of 31
        // goes. A file that cannot be removed is not counted and is tried again on the next run.
        if (fi.lastModified().date().daysTo(today) > dniUdalFiles && QFile::remove(fi.filePath()))
            ++deleted;
    }
    delRptExecWin();
}

// A ticket is a pair of files with one base name. A half that is missing is no error, as remove
// then simply returns false.
void EgaisPrihAlk::delTicket(const QString &base)
{
    QFile::remove(prhDir + base + QStringLiteral(".xml"));
    QFile::remove(prhDir + base + QStringLiteral(".txt"));
}

// Takes each ticket through the same path: find its waybill, drop it if the act is settled or
// already answered, record the answer, then move the pair into the sub-folder. Returns 1 if some
// ticket could not be applied, yet goes on with the rest.
int EgaisPrihAlk::avtTicketToDirForTTN(QWidget *parent)
{
    const QStringList files = QDir(prhDir).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    if (files.isEmpty() || !nastrterm || !nastrterm->isEgaisDoc())
        return 0;
    int rc = 0;
    setRptExecWin(parent);
    if (rptExecWin)
        rptExecWin->setTitle(QStringLiteral("Автоматическое перемещение для Ticket"));
    int moved = 0;
    for (int i = 0; i < files.size(); ++i) {
        if (rptExecWin)
            rptExecWin->setState(QStringLiteral("Всего %1, обработано %2.\r\nПеремещено %3")
                                     .arg(files.size())
                                     .arg(i + 1)
                                     .arg(moved));
        QCoreApplication::processEvents();
        const QString name = files.at(i);
        if (!name.left(6).toLower().startsWith(QLatin1String("ticket")))
            continue;
        // Cuts the four characters of .xml: ticket5.xml gives ticket5, whose text half is
        // ticket5.txt.
        const QString base = name.left(name.size() - 4);
        const QString txt = base + QStringLiteral(".txt");
        // An XML without its text half cannot be matched yet and stays in the folder.
        if (!QFileInfo::exists(prhDir + txt))
            continue;
        // Answers to a version notice are the transport client's.
        if (!pegaisglob->testInfoVer(txt).isEmpty())
            continue;
        const QStringList f = pegaisglob->testRegId(txt);
        // Four fields are used below: the document kind, the identifier, the conclusion and the
        // comment. With fewer, the ticket is deleted.
        if (f.size() < 4) {
            delTicket(base);
            continue;
        }
        // One identifier is tried first as a registration number and then against the saved
        // receipts. Either search makes the found row current, and the lines below as well as
        // testTicket depend on that.
        if (!findRegId(f.at(1)) && !findTransportId(f.at(1))) {
            delTicket(base);
            continue;
        }
        const int row = pegaisglob->getCurTTN();
        const QString sub = pegaisglob->getSubDirForAkti(row);
        bool applied = true;
        ticketUnwritten = false;
        // testTicket writes through this member, so it must name the waybill's own one-act table
        // before a conclusion is handled.
        aktLocAktiFn = prhDir + sub + QStringLiteral("/akti.bin");
        EgaisGlob::regFile(aktLocAktiFn, ttnDsr);
        if (isFinal(reprIn(aktLocAktiFn, 0, QStringLiteral("состояние")))) {
            delTicket(base);
            continue;
        }
        if (pegaisglob->isWayBillAct(f.at(0))) {
            // A filled field means a ticket of this kind was recorded earlier, so a further one is
            // deleted instead of overwriting the answer.
            if (!rowText(row, TabDsr::getTabFld(ttnDsr, QStringLiteral("Ответ на Акт ЕГАИС"))).isEmpty()) {
                delTicket(base);
                continue;
            }
            applied = testWayBillAct(f.at(2).trimmed(), base);
        } else if (EgaisGlob::isWayBill(f.at(0))) {
            if (!rowText(row, TabDsr::getTabFld(ttnDsr, QStringLiteral("Ответ на Акт Пост"))).isEmpty()) {
                delTicket(base);
                continue;
            }
            applied = testWayBill(f.at(2).trimmed(), f.at(3).trimmed(), base);
        }
        if (!applied) {
            rc = 1;
            // A ticket whose state was not written stays here for the next
            // run; one not understood goes to its waybill as before.
            if (ticketUnwritten)
                continue;
        }
        // Tickets of other document kinds also arrive here, since applied stays true for them, and
        // are filed without touching the state.
        if (pegaisglob->moveToSubDirIfNotExists(sub, base))
            ++moved;
    }
    return rc;
}

// Turns a conclusion into a state and stores it with the given fields. The match is exact, so a
// word other than Accepted or Rejected returns false with ticketUnwritten still clear. The caller
// uses that flag to tell a ticket worth retrying from one it cannot interpret.
bool EgaisPrihAlk::testTicket(const QString &conclusion, const QString &ticketName, const char *accepted,
                              const char *rejected, const QList<QPair<QString, QString>> &fields)
{
    QString state;
    if (conclusion == QLatin1String("Accepted"))
        state = QString::fromUtf8(accepted);
    else if (conclusion == QLatin1String("Rejected"))
        state = QString::fromUtf8(rejected);
    if (state.isEmpty()) {
        lastMsg(1, QStringLiteral("Неверный ответ от ЕГАИС: %1").arg(ticketName));
        return false;
    }
    QList<QPair<QString, QString>> all{{QStringLiteral("состояние"), state}};
    all << fields;
    // The waybill's own table is written first because the common table is then updated from it;
    // if the first write fails, the copy is not attempted.
    if (!setFlds(aktLocAktiFn, 0, all) || !wrOk(pegaisglob->copyLocAktiToAkti(pegaisglob->getCurTTN()), aktiFn)) {
        lastMsg(1, QStringLiteral("Ответ %1 не учтён.").arg(ticketName));
        ticketUnwritten = true;
        return false;
    }
    return true;
}

bool EgaisPrihAlk::testWayBillAct(const QString &conclusion, const QString &ticketName)
{
    return testTicket(conclusion, ticketName, "акт принят", "акт не принят",
                      {{QStringLiteral("Ответ на Акт ЕГАИС"), ticketName}});
}

bool EgaisPrihAlk::testWayBill(const QString &result, const QString &comment, const QString &ticketName)
{
    return testTicket(result, ticketName, "акт подтверждён", "акт не подтверждён",
                      {{QStringLiteral("комент.поставщика на Акт"), comment},
                       {QStringLiteral("Ответ на Акт Пост"), ticketName}});
}

// Run in two modes: confirmedOnly takes confirmed acts after dniArhPodtv days, otherwise acts in
// whatever state go after dniArhVse days. Zero days switches the mode off.
int EgaisPrihAlk::avtMoveToArhAkti(bool confirmedOnly, QWidget *parent)
{
    const int days = confirmedOnly ? dniArhPodtv : dniArhVse;
    const int rows = fileKesh ? fileKesh->getRowsOfFile(aktiFn, false) : 0;
    if (rows == 0 || days == 0)
        return 0;
    setRptExecWin(parent);
    if (rptExecWin)
        rptExecWin->setTitle(QStringLiteral("Автоматическая архивация"));
    const QDate today = now().date();
    int rc = 0;
    // The row count is fixed before the loop and the table is rebuilt after it, so the loop counts
    // on row numbers staying put while waybills are moved.
    for (int i = 0; i < rows; ++i) {
        const QString sub = EgaisGlob::getSubDirForNd(rowNomDok(i));
        const QString nom = reprIn(aktiFn, i, QStringLiteral("номер ТТН"));
        const QString dat = reprIn(aktiFn, i, QStringLiteral("дата ТТН"));
        const QString state = reprIn(aktiFn, i, QStringLiteral("состояние"));
        const QString title = QStringLiteral("Накладная № %1 от %2.").arg(nom, dat);
        if (rptExecWin)
            rptExecWin->setState(QStringLiteral("Всего %1, обработано %2.\r\nТТН №%3").arg(rows).arg(i + 1).arg(nom));
        QCoreApplication::processEvents();
        if (confirmedOnly && state != QStringLiteral("акт подтверждён"))
            continue;
        const QDate d = toDateYYYY_MM_DD(dat);
        if (!d.isValid()) {
            // Not a date we can count from: never old enough.
            SysLog::logText(QStringLiteral("%1 Дата ТТН <%2> не в виде гггг-мм-дд, не архивируется.").arg(title, dat));
            continue;
        }
        // The waybill must be older than the limit: with 30 days, 30 stays and 31 goes. A future
        // date gives a negative age and stays too.
        if (d.daysTo(today) <= days)
            continue;
        // Nobody is asked here, unlike in moveToArh: an existing archive folder is left alone, the
        // waybill stays current, and the loop goes on with rc set to 1.
        if (entryExists(arhDir + sub)) {
            lastMsg(1, QStringLiteral("%1 Не перемещена, уже есть в архиве.").arg(title));
            rc = 1;
        } else if (!pegaisglob->moveToArhDate(i)) {
            lastMsg(1, QStringLiteral("%1 Ошибка перемещения. %2").arg(title, pegaisglob->getLastMsg()));
            rc = 1;
        }
    }
    delRptExecWin();
    // Clears what the moves left, so a message reported below belongs to the rebuild.
    pegaisglob->lastMsgText.clear();
    if (pegaisglob->creAktiForTtns() != 0) {
        lastMsg(1, pegaisglob->getLastMsg());
        rc = 1;
    }
    return rc;
}
