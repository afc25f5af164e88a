// Date and time of the registers and of the terminal: read and programmed
// through the register's own settings tables, the terminal clock set after
// each register through the clock the start-up installs.

#include "admin/KasAdmRpt.h"

#include "common/OperatorMessage.h"
#include "common/SysLog.h"
#include "fiscal/FiscReg.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDateTime>

// A date and time are carried as text between the operator, the files that mirror register tables
// and the registers themselves. Reading asks a register to fill its file and takes the fields from
// it; programming writes the fields, checks them and has the register load the file. A register
// may describe one joint table or two separate ones, and both directions try the joint one first.
// The two entry points check the registers, let the operator edit one row of a work file, ask for
// confirmation and only then program anything.
std::function<bool(const QDate &, const QTime &)> KasAdmRpt::setTermClock;
// Edits the row of the work file in place; a negative result means the window could not be opened,
// and an unset function is treated the same way.
std::function<int(BinTabDsr *, const QString &, const QString &, QWidget *)> KasAdmRpt::editRow;

namespace {

const QString fmtBare = QStringLiteral("0,r, ");
// The last two names serve both as tables and as the fields inside them, in the joint table as
// well; the first is only a table name.
const QString tabDatTim = QStringLiteral("Дата,время");
const QString tabDat = QStringLiteral("Дата");
const QString tabTim = QStringLiteral("Время");

// The file of the register's table when the table is described; empty
// otherwise.
QString frTabFile(FiscReg *reg, const QString &kind, const QString &tab)
{
    // An empty result is an answer and not yet an error: callers use it to turn from the joint
    // table to the separate ones, and complain only when those are missing too.
    if (!sysAdm || !fileKesh)
        return QString();
    // Tables lie by register role and driver name, so two registers with the same driver still
    // have separate files.
    const QString folder = kind + QLatin1Char('/') + reg->drvName() + QLatin1Char('/');
    const QString fn = sysAdm->getBinFileName(folder, tab);
    if (fn.isEmpty())
        return QString();
    BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(folder + tab) : nullptr;
    if (!dsr)
        dsr = sysAdm->getBinFileDsr(fn);
    if (!dsr)
        return QString();
    // The file cache must know the layout before fields can be read by name. Either call may
    // provide it; only when both refuse is the table given up.
    if (fileKesh->setFileDsr(fn, dsr) < 0 && fileKesh->setFileAttr(fn, dsr) < 0)
        return QString();
    return fn;
}

} // namespace

// Accepts dd-MM-yy with any separator, as long as both are the same, and HH:mm. 05.03.24 and 09:35
// give 5 March 2024, 09:35:00. The outputs are written only on success, and either pointer may be
// null when just the check is wanted.
bool KasAdmRpt::parseDateTime(const QString &date, const QString &time, QDate *d, QTime *t)
{
    // The length is tested first, so the fixed positions used from here on exist.
    if (date.size() != 8 || date.at(5) != date.at(2))
        return false;
    bool okD = false, okM = false, okY = false;
    const int day = date.midRef(0, 2).toInt(&okD);
    const int month = date.midRef(3, 2).toInt(&okM);
    const int year = date.midRef(6, 2).toInt(&okY);
    // toInt also takes a sign or a leading blank, so "+5" would pass as a day; the first character
    // of each pair must therefore be a digit.
    if (!okD || !okM || !okY || !date.at(0).isDigit() || !date.at(3).isDigit() || !date.at(6).isDigit())
        return false;
    // Two digits of the year always mean 2000 to 2099. An impossible day such as 31-02-24 gives an
    // invalid date, which is refused below.
    const QDate dd(2000 + year, month, day);
    const QTime tt = QTime::fromString(time + QStringLiteral(":00"), QStringLiteral("HH:mm:ss"));
    if (!dd.isValid() || !tt.isValid())
        return false;
    if (d)
        *d = dd;
    if (t)
        *t = tt;
    return true;
}

// The additional register takes part only when it exists, came up properly and the terminal
// settings select it; reading, programming and status checks all ask here, so they agree on it.
bool KasAdmRpt::dopFrInUse() const
{
    return dopfiscReg && flDopFrOk && nastrterm && nastrterm->viborFr() != 0;
}

// Hands the register's code back, so a caller can record the message and return in one step.
int KasAdmRpt::frTabError(FiscReg *reg, const QString &kind, int rc)
{
    lastMsg(1, kind + QStringLiteral(". ") + reg->getErrText(rc));
    return rc;
}

int KasAdmRpt::getDateTimeFr(FiscReg *reg, const QString &kind, QString *date, QString *time)
{
    const QString fn = frTabFile(reg, kind, tabDatTim);
    if (!fn.isEmpty()) {
        // The file is only a mirror: without this call the fields would show what was left there
        // earlier and not the register's present values.
        const int rc = reg->tabToFile(tabDatTim);
        if (rc != 0)
            return frTabError(reg, kind, rc);
        *date = fileKesh->getReprFromFile(fn, 0, tabDat, fmtBare).trimmed();
        *time = fileKesh->getReprFromFile(fn, 0, tabTim, fmtBare).trimmed();
        return 0;
    }
    const QString fnD = frTabFile(reg, kind, tabDat);
    const QString fnT = frTabFile(reg, kind, tabTim);
    if (fnD.isEmpty() || fnT.isEmpty()) {
        lastMsg(1, tr("Нет описателей для таблиц %1 <Дата>/<Время>").arg(kind));
        return 1;
    }
    // Both tables are fetched before either field is read, so a refusal of the second leaves the
    // caller's strings untouched.
    for (const QString &tab : {tabDat, tabTim}) {
        const int rc = reg->tabToFile(tab);
        if (rc != 0)
            return frTabError(reg, kind, rc);
    }
    *date = fileKesh->getReprFromFile(fnD, 0, tabDat, fmtBare).trimmed();
    *time = fileKesh->getReprFromFile(fnT, 0, tabTim, fmtBare).trimmed();
    return 0;
}

// Both registers fill the same two strings, so with an additional register in use its values are
// the ones returned.
int KasAdmRpt::getDateTime(QString *date, QString *time)
{
    if (fiscReg) {
        const int rc = getDateTimeFr(fiscReg, QStringLiteral("ФР"), date, time);
        if (rc != 0)
            return rc;
    }
    if (dopFrInUse())
        return getDateTimeFr(dopfiscReg, QStringLiteral("Доп. ФР"), date, time);
    return 0;
}

int KasAdmRpt::setDateTimeFr(FiscReg *reg, const QString &kind, const QString &date, const QString &time)
{
    const QString writeErr = tr("Ошибка записи в файл для таблиц %1 <Дата>/<Время>").arg(kind);
    // Creates the file when it is missing, writes the field and reads it back. The comparison
    // catches a value the field cannot hold as given, so nothing is sent to the register that
    // differs from the request. It needs the value in the very form the file returns, which
    // setDateTime prepares.
    const auto put = [](const QString &fn, const QString &field, const QString &value) {
        if (!fileKesh->isFileExists(fn) && fileKesh->creFileDflt(fn) != 0)
            return false;
        return fileKesh->setReprToFile(fn, 0, field, value)
               && fileKesh->getReprFromFile(fn, 0, field, fmtBare).trimmed() == value;
    };
    const QString fn = frTabFile(reg, kind, tabDatTim);
    if (!fn.isEmpty()) {
        if (!put(fn, tabDat, date) || !put(fn, tabTim, time)) {
            lastMsg(1, writeErr);
            return 1;
        }
        const int rc = reg->tabFromFile(tabDatTim);
        if (rc != 0)
            return frTabError(reg, kind, rc);
    } else {
        const QString fnD = frTabFile(reg, kind, tabDat);
        const QString fnT = frTabFile(reg, kind, tabTim);
        if (fnD.isEmpty() || fnT.isEmpty()) {
            lastMsg(1, tr("Нет описателей для таблиц %1 <Дата>/<Время>").arg(kind));
            return 1;
        }
        if (!put(fnD, tabDat, date) || !put(fnT, tabTim, time)) {
            lastMsg(1, writeErr);
            return 1;
        }
        // Date goes before time, and a refusal stops the sequence where it stands.
        for (const QString &tab : {tabDat, tabTim}) {
            const int rc = reg->tabFromFile(tab);
            if (rc != 0)
                return frTabError(reg, kind, rc);
        }
    }
    // The built-in register keeps the terminal's own clock.
    if (reg->drvName() == QStringLiteral("Встроенный ЧП"))
        return 0;
    QDate d;
    QTime t;
    // A terminal clock that is not installed counts as a failure, although the register has
    // already been programmed by now.
    if (!parseDateTime(date, time, &d, &t) || !setTermClock || !setTermClock(d, t)) {
        lastMsg(1, tr("Ошибка установки для таблиц терминала <Дата>/<Время>"));
        return 1;
    }
    return 0;
}

int KasAdmRpt::setDateTime(const QString &date, const QString &time)
{
    QDate d;
    QTime t;
    // The input is checked before any register is touched, and the texts are then rebuilt from the
    // parsed values, so 05.03.24 goes on as 05-03-24.
    if (!parseDateTime(date, time, &d, &t)) {
        lastMsg(1, tr("Ошибка представления даты/времени"));
        return 1;
    }
    // The tables take the date with its own separator.
    const QString dd = d.toString(QStringLiteral("dd-MM-yy"));
    const QString tt = t.toString(QStringLiteral("hh:mm"));
    if (fiscReg) {
        const int rc = setDateTimeFr(fiscReg, QStringLiteral("ФР"), dd, tt);
        if (rc != 0)
            return rc;
    }
    // Nothing is rolled back when the additional register refuses.
    if (dopFrInUse())
        return setDateTimeFr(dopfiscReg, QStringLiteral("Доп. ФР"), dd, tt);
    return 0;
}

// A fault of the main register is noted but does not end the check, so the additional one is still
// asked and its trouble reported as well. Shift state 0 is the closed one; it matters only when
// shiftToo is set.
int KasAdmRpt::statDateTime(bool shiftToo)
{
    int rc = 0;
    if (fiscReg) {
        const FrTypeStat st = fiscReg->stat(QStringLiteral("KasAdmRpt::rptSetDateTime"));
        if (st.rc != 0) {
            lastMsg(1, QStringLiteral("ФР. ") + fiscReg->getErrText(st.rc));
            rc = 1;
        } else if (shiftToo && st.shiftState != 0) {
            lastMsg(1, tr("Смена на основном ФР не закрыта. Сделайте Закрытие смены."));
            rc = 1;
        }
    }
    if (dopFrInUse()) {
        const FrTypeStat st = dopfiscReg->stat(QStringLiteral("KasAdmRpt::rptSetDateTime"));
        if (st.rc != 0) {
            lastMsg(1, QStringLiteral("Доп. ФР. ") + dopfiscReg->getErrText(st.rc));
            return 1;
        }
        if (shiftToo && st.shiftState != 0) {
            lastMsg(1, tr("Смена на дополнительном ФР не закрыта. Сделайте Закрытие смены."));
            return 1;
        }
    }
    return rc;
}

int KasAdmRpt::editDateTime(const QString &date, const QString &time, QWidget *parent, QString *newDate,
                            QString *newTime)
{
    // Row 0 of this file is the exchange with the editing window: the starting values go in, the
    // operator changes them there, and the result is read back from the same fields. begDateTime
    // must have succeeded first, since it makes sure of the cache and the descriptor.
    const QString fn = workFile(QStringLiteral("установка даты и времени"));
    BinTabDsr *dsr = fileKesh ? fileKesh->getFileDsr(fn) : nullptr;
    if (!fileKesh->isFileExists(fn) && fileKesh->creFileDflt(fn) != 0) {
        lastMsg(1, tr("Ошибка чтения времени и даты."));
        return 1;
    }
    if (!fileKesh->setReprToFile(fn, 0, tabDat, date) || !fileKesh->setReprToFile(fn, 0, tabTim, time)) {
        lastMsg(1, tr("Ошибка чтения времени и даты."));
        return 1;
    }
    if (!editRow || editRow(dsr, fn, tr("Установка даты и времени"), parent) < 0) {
        lastMsg(1, tr("Ошибки открытия окна"));
        return 1;
    }
    *newDate = fileKesh->getReprFromFile(fn, 0, tabDat, fmtBare).trimmed();
    *newTime = fileKesh->getReprFromFile(fn, 0, tabTim, fmtBare).trimmed();
    return 0;
}

int KasAdmRpt::begDateTime(const QString &name, QWidget *parent, bool shiftToo)
{
    begEntry(name, parent);
    const QString fn = workFile(QStringLiteral("установка даты и времени"));
    if (!fileKesh || !fileKesh->getFileDsr(fn)) {
        lastMsg(1, tr("Нет описателя файла - <%1>.").arg(fn));
        return 1;
    }
    return statDateTime(shiftToo);
}

int KasAdmRpt::rptSetDateTime(const QString &name, QWidget *parent)
{
    if (begDateTime(name, parent, true) != 0)
        return 1;
    // One reading of the clock supplies both texts, so they cannot fall on different sides of
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    QString date, time;
    if (editDateTime(now.toString(QStringLiteral("dd-MM-yy")), now.toString(QStringLiteral("hh:mm")), parent, &date,
                     &time)
        != 0)
        return 1;
    const QString title = tr("Установка даты и времени");
    // Nothing has been programmed up to this point, so a refusal leaves the clocks as they were.
    if (!operatorQuestion(title,
                          tr("Дата %1, время %2.\r\n").arg(date, time) + tr("Установить дату и время?"), false)) {
        lastMsg(1, tr("Отмена установки даты и времени"));
        return 1;
    }
    if (setDateTime(date, time) != 0) {
        lastMsg(1, tr("Ошибка установки даты и времени"));
        return 1;
    }
    lastMsg(0, tr("Дата и время установлены"));
    return 0;
}

// Unlike rptSetDateTime, this starts from the registers' time, does not require closed shifts, and
// counts leaving the time as it is as success.
int KasAdmRpt::rptKasSetDateTime(QWidget *parent)
{
    if (begDateTime(tr("Установка даты и времени"), parent, false) != 0)
        return 1;
    QString frDate, frTime;
    if (getDateTime(&frDate, &frTime) != 0) {
        lastMsg(1, tr("Ошибка чтения времени и даты."));
        return 1;
    }
    QString date, time;
    if (editDateTime(frDate, frTime, parent, &date, &time) != 0)
        return 1;
    // Equal texts mean the operator accepted the time shown, so neither the question nor the
    // programming is needed.
    if (date == frDate && time == frTime) {
        lastMsg(0, tr("Дата и время не изменены"));
        return 0;
    }
    if (!operatorQuestion(m_rptName,
                          tr("Дата и/или время были изменены.\r\n") + tr("Дата %1, время %2.\r\n").arg(date, time)
                              + tr("Установить новые дату и время?"),
                          false)) {
        // The desk opens with the old time.
        lastMsg(0, tr("Отмена установки даты и времени"));
        return 0;
    }
    if (setDateTime(date, time) != 0) {
        lastMsg(1, tr("Ошибка установки даты и времени"));
        return 1;
    }
    lastMsg(0, tr("Дата и время установлены"));
    return 0;
}
