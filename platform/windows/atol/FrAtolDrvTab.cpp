// FrAtolDrv: the texts of the driver's codes, the debug level, the device
// clock and the header through the settings tables, the service programs of
// the table editor, the register's numbered settings and JSON tasks.
#include "platform/windows/atol/FrAtolDrv.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "fiscal/FrHelpers.h"
#include "fiscal/FrTexts.h"
#include "tables/FieldHelpers.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDebug>

#include <memory>

namespace {

const char *boolText(bool b) { return b ? "true" : "false"; }

// The texts as one record of the layout, stored as the whole file; false
// when a field is refused or the file is not stored.
bool storeRecs(BinTabDsr *dsr, const QString &file, const QStringList &texts, bool onePerLine)
{
    if (!dsr || !fileKesh)
        return false;
    int err = 0;
    // The raw QByteArray from the layout helper is owned and freed by the unique_ptr. With
    // onePerLine the texts go through strListToRecs, as the payment names and header lines do;
    // otherwise they are the fields of one record, as date, time and zone are.
    std::unique_ptr<QByteArray> rec(onePerLine ? TabDsr::strListToRecs(dsr, texts, &err)
                                               : TabDsr::strListToRec(dsr, texts, &err, true, nullptr, false));
    // Only a negative err counts as success, and err starts at 0, so a helper that leaves it alone
    // is taken as a refusal. setFile is reached only with an accepted record, so refused texts do
    // not replace what the file holds.
    return rec && err < 0 && fileKesh->setFile(file, *rec);
}

} // namespace

QString FrAtolDrv::getErrText(int rc)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getErrText:") << rc << lastErrCode << lastErrText;
    // Codes from 1500 up are table errors: 1500 looks up text 500. This test comes first, so such
    // a code does not get lastErrText even when it is also the last error.
    if (rc > 1499) {
        bool found = false;
        return tr("Ошибка ") + getErrTabText(rc - 1000, &found, lastTabErr);
    }
    if (rc == lastErrCode)
        return lastErrText;
    // The collected message is handed out once: lastMsg is emptied here, so a second call gets an
    // empty text unless a new message has been put there. A caller that needs the text twice must
    // keep it.
    if (rc == RcCollected) {
        const QString msg = lastMsg;
        lastMsg.clear();
        return msg;
    }
    if (rc == Rc24Hours)
        return tr("Смена превысила 24 часа");
    if (rc == 115 || rc == 159 || rc == 166)
        return noFnText;
    if (rc == RcNoLibrary)
        return tr("Не загружена библиотека драйвера ФР fptr10");
    if (rc == RcNotSupported)
        return tr("Операция не поддерживается ФР");
    return tr("%1 - Неизвестная ошибка.").arg(rc);
}

void FrAtolDrv::setDbgParm(int bits)
{
    // 1 turns on dbgDrv alone, 2 dbgDrv2 alone, 3 both; any other value, such as 0 or 4, switches
    // both off.
    dbgDrv = bits == 1 || bits == 3;
    dbgDrv2 = bits == 2 || bits == 3;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::setDbgParm:") << bits << boolText(dbgDrv)
                       << boolText(dbgDrv2);
}

int FrAtolDrv::setDateTime()
{
    // Sends whatever devDate and devTime hold, so both must be filled first, as tabFromFile does.
    // The parameter is set before the write because libfptr_write_date_time is given only the
    // handle.
    lib()->libfptr_set_param_datetime(handle, 65590, devDate.year(), devDate.month(), devDate.day(),
                                      devTime.hour(), devTime.minute(), devTime.second());
    return setError(QStringLiteral("FrAtolDrv::setDateTime:"), lib()->libfptr_write_date_time(handle));
}

// Only a failed clock query gives a nonzero code. A record that could not be stored is logged and
// the call still returns 0, as it does for a tab name it does not know.
int FrAtolDrv::tabToFile(QString tab)
{
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::tabToFile:") << tab << tabPrefix;
    if (tab == QStringLiteral("Дата,время")) {
        lib()->libfptr_set_param_int(handle, 65587, 13);
        // A clock the register did not answer leaves the table as it is: a
        // date the library still holds would go back to the register when
        // the table is saved.
        const int rc = setError(QStringLiteral("FrAtolDrv::tabToFile:"), lib()->libfptr_query_data(handle));
        if (rc != 0)
            return rc;
        const QDateTime dt = readDateTimeAttr();
        devDate = dt.date();
        devTime = dt.time();
        if (dbgDrv)
            qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::tabToFile: dttm:") << dt;
        // The list carries no field names, so its order has to match the layout. Seconds are
        // dropped: 14:05:37 is stored as 14:05 and, saved again unchanged, goes to the register as
        // 14:05:00.
        const QStringList texts{devDate.toString(QStringLiteral("dd-MM-yy")),
                                devTime.toString(QStringLiteral("HH:mm")), QString::number(timeZone)};
        if (!storeRecs(dtpDsr, dtpFile, texts, false))
            qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::tabToFile: setFile error:") << dtpFile;
    } else if (tab == QStringLiteral("Названия оплат")) {
        const QStringList texts{oplNames[0], oplNames[1], oplNames[2], oplNames[3]};
        if (!storeRecs(oplDsr, oplFile, texts, true))
            qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::tabToFile setFile error:") << oplFile;
    }
    return 0;
}

int FrAtolDrv::tabFromFile(QString tab)
{
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::tabFromFile:") << tab << tabPrefix;
    if (tab == QStringLiteral("Дата,время")) {
        const QString fmt = QStringLiteral("0,r, ");
        const QString dateText = fileKesh ? fileKesh->getReprFromFile(dtpFile, 0, QStringLiteral("Дата"), fmt) : QString();
        bool ok = false;
        const QDate d = getDate_ddMMyy(dateText.trimmed(), &ok);
        if (!ok)
            return setError2(QStringLiteral("FrAtolDrv::tabFromFile:"), RcBadDate, tr("Неверный формат даты"));
        const QString timeText = fileKesh ? fileKesh->getReprFromFile(dtpFile, 0, QStringLiteral("Время"), fmt) : QString();
        const QTime t = getTime_HHmmss(timeText.trimmed() + QStringLiteral(":00"), &ok);
        if (!ok)
            return setError2(QStringLiteral("FrAtolDrv::tabFromFile:"), RcBadTime, tr("Неверный формат времени"));
        // The members change only after both texts have parsed, so a good date with a bad time
        // leaves devDate and devTime as they were and sends nothing to the register.
        devDate = d;
        devTime = t;
        const int rc = setDateTime();
        if (dbgDrv)
            qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::tabFromFile setDateTime rc:") << rc;
        return rc;
    }
    if (tab == QStringLiteral("Заголовок")) {
        if (fileKesh && fileKesh->isFileExists(zagFile))
            return 0;
        if (!initZag())
            return setError2(QStringLiteral("FrAtolDrv::tabFromFile:"), RcZagFile, tr("Ошибка файла заголовка"));
    }
    return 0;
}

// Returns false only when the file could not be stored. A header read in part returns true without
// making a file, so tabFromFile reports success and, finding no file the next time, comes here
// again.
bool FrAtolDrv::initZag()
{
    QStringList lines;
    bool whole = true;
    if (modelNumber == 76) {
        for (int n = 184; n <= 193; ++n) {
            QString text;
            const int rc = readStrDevSett(n, text);
            qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::init zag:") << rc << n << text;
            if (rc != 0) {
                SysLog::logErrT(tr("%1: строка %2 заголовка не прочитана, код %3").arg(drvName()).arg(n - 183).arg(rc));
                text.clear();
                whole = false;
            }
            lines << text;
        }
    } else {
        for (int i = 0; i < 10; ++i)
            lines << QString();
    }
    // a header with a line missing is not kept: made once, it would stay
    // wrong; the next start reads the register again
    if (!whole) {
        SysLog::logErrT(tr("%1: заголовок прочитан не весь, файл заголовка не создан").arg(drvName()));
        return true;
    }
    if (storeRecs(zagDsr, zagFile, lines, true))
        return true;
    SysLog::logErrT(tr("Ошибка создания файла <ФР/%1/Заголовок>").arg(drvName()));
    return false;
}

QPair<int, QString> FrAtolDrv::tabProg(QString id, QWidget *parent)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::tabProg:") << id << parent;
    int rc = 0;
    QString msg;
    if (id == QStringLiteral("sostFR")) {
        // Each query runs only while rc is still 0, so the first failure ends the chain and its
        // code is the one getErrText explains. toSostStat is called only when all five have
        // succeeded.
        rc = getStatus(false);
        if (rc == 0)
            rc = getSmenaStat(true);
        if (rc == 0)
            rc = getFnInfo();
        if (rc == 0)
            rc = getLastFnDoc();
        if (rc == 0)
            rc = getStatInfObm();
        if (rc != 0)
            return qMakePair(rc, getErrText(rc));
        toSostStat();
        QString text;
        for (const QString &line : qAsConst(sostStat))
            text += line + QStringLiteral("\r\n");
        // The driver has no window of its own: the window floor shows it.
        if (frErrCaseHook)
            frErrCaseHook(tr("Состояние ККТ"), text, tr("Выйти"), QString(), nullptr);
        else
            SysLog::logText(tr("Состояние ККТ") + QStringLiteral("\r\n") + text);
        return qMakePair(0, QString());
    }
    if (id == QStringLiteral("sostRasch")) {
        rc = sostRasch();
    } else if (id == QStringLiteral("djaOtkr")) {
        rc = djaOtkr(nullptr);
    } else if (id == QStringLiteral("smnOtkr")) {
        rc = smenaOtkr(99, tr("Сисадмин"), true);
        if (rc == 0)
            msg = tr("Открытие смены выполнено");
    } else if (id == QStringLiteral("smnZakr")) {
        rc = zRpt(nullptr).rc;
        if (rc == 0)
            msg = tr("Закрытие смены выполнено");
    } else {
        // Returns at once with its own text: code 1 is this method's answer to an unknown id, and
        // getErrText below would replace the message.
        return qMakePair(1, tr("ФР %1. Функция отсутствует").arg(drvName()));
    }
    if (rc != 0)
        msg = getErrText(rc);
    return qMakePair(rc, msg);
}

int FrAtolDrv::readStrDevSett(int n, QString &text)
{
    // 65650 carries the setting's number and 65651 its value, in all four setting methods. text is
    // written only after a successful read; on failure the caller's value stays as it was.
    lib()->libfptr_set_param_int(handle, 65650, unsigned(n));
    const int rc = setError(QStringLiteral("FrAtolDrv::readStrDevSett:"), lib()->libfptr_read_device_setting(handle));
    if (rc != 0) {
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::readStrDevSett:") << n << text << rc;
        return rc;
    }
    text = readStringAttr(65651);
    return 0;
}

int FrAtolDrv::readIntDevSett(int n, int &value)
{
    lib()->libfptr_set_param_int(handle, 65650, unsigned(n));
    const int rc = setError(QStringLiteral("FrAtolDrv::readIntDevSett:"), lib()->libfptr_read_device_setting(handle));
    if (rc != 0) {
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::readIntDevSett:") << n << value << rc;
        return rc;
    }
    // The library call deals in unsigned numbers. writeIntDevSett sends -1 as 4294967295, and this
    // cast turns that value back into -1.
    value = int(lib()->libfptr_get_param_int(handle, 65651));
    return 0;
}

int FrAtolDrv::writeStrDevSett(int n, const QString &text)
{
    lib()->libfptr_set_param_int(handle, 65650, unsigned(n));
    writeStringAttr(65651, text);
    return setError(QStringLiteral("FrAtolDrv::writeStrDevSett:"), lib()->libfptr_write_device_setting(handle));
}

int FrAtolDrv::writeIntDevSett(int n, int value)
{
    lib()->libfptr_set_param_int(handle, 65650, unsigned(n));
    lib()->libfptr_set_param_int(handle, 65651, unsigned(value));
    return setError(QStringLiteral("FrAtolDrv::writeIntDevSett:"), lib()->libfptr_write_device_setting(handle));
}

int FrAtolDrv::execJson(const QString &task)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::execJson:") << task;
    // Attribute 65645 carries the task in and the answer out, so the answer is read only after
    // processing. lastJson is replaced even when the call fails, so callers must look at the
    // return code before using it.
    writeStringAttr(65645, task);
    const int rc = setError(QStringLiteral("FrAtolDrv::execJson:"), lib()->libfptr_process_json(handle));
    lastJson = readStringAttr(65645);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::execJson rez:") << rc << lastJson;
    return rc;
}
