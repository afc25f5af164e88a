/*
 * Takes an SBP payment for a receipt and keeps its code on disk, so that it can be asked about
 * after a restart. init reads the settings, makes the bank client and loads the last code; while
 * initRez is not 0, payments are refused. sbpOpl registers a code, stores it in a file and as a
 * mark in the receipt, and then waitPay shows it and polls the bank. endPay replaces the mark with
 * the bank's answer. sbpSettle picks up a mark left by a restart and joins the same path. Results
 * of the client are raised by offset to keep them apart from the class's own codes.
 */
#include "devices/RfbSbpParm.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/OperationProgress.h"
#include "common/QtJson.h"
#include "common/SysLog.h"
#include "common/WaitNoLoop.h"
#include "devices/DqrPok.h"
#include "devices/RfbSbp.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/BinFldDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/TabFileUtils.h"

RfbSbpParm *prfbsbpparm = nullptr;

// The name is a key: the table description and its file are looked up by it, so it must match the
// configuration.
const QString RfbSbpParm::TabName = QStringLiteral("Параметры RaifPay");
const QString RfbSbpParm::RptName = QStringLiteral("СБП: Проверка последней оплаты");

RfbSbpParm::RfbSbpParm(QObject *parent)
    : QObject(parent)
{
    rptList << RptName;
}

RfbSbpParm::~RfbSbpParm()
{
    delete win;
}

int RfbSbpParm::init()
{
    SysLog::logText(TabName);
    dsr = tabDsr ? tabDsr->getBinTabDsr(TabName) : nullptr;
    if (!dsr) {
        SysLog::logNoKfg(TabName);
        return initRez = 10;
    }
    fileName = sysAdm ? sysAdm->getBinFileName(QString(), TabName) : QString();
    if (fileName.isEmpty() || !fileKesh) {
        SysLog::logTabNoFile(TabName);
        return initRez = 11;
    }
    if (fileKesh->setFileAttrIfNew(fileName, dsr) < 0 || fileKesh->setFileDsr(fileName, dsr) < 0
        || (!fileKesh->isFileExists(fileName) && fileKesh->creFileDflt(fileName) != 0)) {
        SysLog::logTabNoFile(TabName);
        return initRez = 11;
    }
    // The file holds the bank's secret key: the owner alone reads it.
    const QString full = fileKesh->getFullName(fileName);
    if (QFile::exists(full))
        QFile::setPermissions(full, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QString fmt = QString::fromLatin1(fmtPlain);
    merchant = fileKesh->getReprFromFile(fileName, 0, QStringLiteral("Мерчант"), fmt).trimmed();
    key = fileKesh->getReprFromFile(fileName, 0, QStringLiteral("Секретный ключ"), fmt).trimmed();
    // Only "+" means test mode. Anything else, an empty field included, sends requests to the
    // bank's working server.
    test = fileKesh->getReprFromFile(fileName, 0, QStringLiteral("Тестовый режим"), fmt).trimmed()
           == QLatin1String("+");
    bool ok = false;
    paySec = getSecsFromFile(fileName, 0, QStringLiteral("Таймаут ожидания оплаты"), &ok);
    // A timeout that cannot be read gives ten minutes. A readable 0 stays 0, and waitPay then asks
    // nothing.
    if (!ok)
        paySec = 600;
    msgLevel = fileKesh->getIntFromFile(fileName, 0, QStringLiteral("Уровень сообщений"));
    dbg = msgLevel > 0;
    sbprpl = jrn ? jrn->getTvlTip(QStringLiteral("SBPRPL")) : 0;
    if (dbg)
        qDebug() << "RfbSbpParm::init merch key test paysec dbg sbprpl:" << merchant << (test ? "true" : "false")
                 << paySec << msgLevel << sbprpl;
    // Without this journal type the bank's answer could not be stored in the receipt, so init
    // stops here and payments stay refused.
    if (sbprpl < 1)
        return initRez = 13;
    delete rfbSbp;
    rfbSbp = new RfbSbp(this);
    const int rc = rfbSbp->init(merchant, key, test, msgLevel);
    initRez = rc != 0 ? rc + offset : 0;
    if (initRez == 0)
        loadLast();
    return initRez;
}

QString RfbSbpParm::lastFile() const
{
    return srabPath + QStringLiteral("/dat/rfbsbp.last");
}

namespace {

// These words are written by markText and searched for by markAt. Changing them would hide marks
// already in receipts on the disk, and a payment begun before the change could no longer be
// settled.
const char kMarkHead[] = "СБП: ожидается оплата QR-кода ";
const char kMarkSum[] = " на сумму ";

QString markText(const QString &qrId, qint64 summa)
{
    return QString::fromUtf8(kMarkHead) + qrId + QString::fromUtf8(kMarkSum)
           + TabDsr::int64ToStr(summa, BinFldDsr::SUMMA, QString()).trimmed();
}

} // namespace

// The registered code goes to the disk before the buyer can see it: a till
// restarted during the wait still knows which payment to ask about.
bool RfbSbpParm::saveLast()
{
    if (srabPath.isEmpty())
        return true;
    QDir().mkpath(srabPath + QStringLiteral("/dat"));
    // Four lines: identity, order, kopecks, payload. loadLast and lastPayload read them by
    // position, so a new member can go only to the end.
    const QByteArray text = (rfbSbp->qrId + QLatin1Char('\n') + rfbSbp->order + QLatin1Char('\n')
                             + QString::number(rfbSbp->sumKop) + QLatin1Char('\n') + rfbSbp->getPayLoad()
                             + QLatin1Char('\n'))
                                .toUtf8();
    if (saveFileWhole(lastFile(), text))
        return true;
    SysLog::logErrT(QStringLiteral("RfbSbpParm. Не записан файл %1.").arg(lastFile()));
    return false;
}

// A missing, short or unreadable file leaves the client as init made it. The members are set after
// the sum has been parsed, so a damaged sum loads nothing in part. The payload is left out;
// sbpSettle gets it through lastPayload.
void RfbSbpParm::loadLast()
{
    if (srabPath.isEmpty())
        return;
    QFile f(lastFile());
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QStringList parts = QString::fromUtf8(f.read(4096)).split(QLatin1Char('\n'));
    if (parts.size() < 3)
        return;
    bool ok = false;
    const qint64 sum = parts.at(2).toLongLong(&ok);
    if (!ok)
        return;
    rfbSbp->qrId = parts.at(0);
    rfbSbp->order = parts.at(1);
    rfbSbp->sumKop = sum;
}

// The file knows only the last code. If the receipt's mark names another one, the payload here
// must not be shown for it, so the result is empty.
QString RfbSbpParm::lastPayload(const QString &qrId) const
{
    QFile f(lastFile());
    if (srabPath.isEmpty() || !f.open(QIODevice::ReadOnly))
        return QString();
    const QStringList parts = QString::fromUtf8(f.read(4096)).split(QLatin1Char('\n'));
    return parts.size() >= 4 && parts.at(0) == qrId ? parts.at(3) : QString();
}

// Searched from the end, so the newest mark wins; the result is its record number, or -1. qrId and
// summa may be null. A sum that cannot be read comes back as -1, which sbpSettle refuses.
int RfbSbpParm::markAt(JrnCurCh *c, QString *qrId, qint64 *summa)
{
    if (!c || !jrn)
        return -1;
    const int kErr = jrn->getKop(QStringLiteral("PPERR"));
    const QString head = QString::fromUtf8(kMarkHead);
    for (int i = c->getRecCount() - 1; i >= 0; --i) {
        QByteArray r = c->getRec(i);
        if (jrn->getOper(&r) != kErr)
            continue;
        const QString t = TabDsr::stringFromRec(&r, jrn->txtText, QString()).trimmed();
        const int at = t.lastIndexOf(QString::fromUtf8(kMarkSum));
        if (!t.startsWith(head) || at < head.size())
            continue;
        bool ok = false;
        const qint64 sum = TabDsr::strToInt64(t.mid(at + QString::fromUtf8(kMarkSum).size()), BinFldDsr::SUMMA, &ok);
        if (qrId)
            *qrId = t.mid(head.size(), at - head.size());
        if (summa)
            *summa = ok ? sum : -1;
        return i;
    }
    return -1;
}

// No connection, an exchange ended by another and a query answered with an error: none of them
// tells whether the code was paid.
bool RfbSbpParm::markKept(int code)
{
    return code == 4 + 100 || code == 5 + 100 || code == 6 + 100;
}

bool RfbSbpParm::putMark()
{
    if (!chek || !jrn)
        return true;
    const QString text = markText(rfbSbp->qrId, rfbSbp->sumKop);
    const int n = chek->putRec(jrn->creTXT(QStringLiteral("PPERR"), text));
    // The mark must read back whole: one cut short would name another code.
    QString id;
    qint64 sum = 0;
    // markAt returns the last mark, so the equal record number proves that the new record itself
    // was recognised. toFile runs only for a whole mark.
    const bool whole = n >= 0 && markAt(chek, &id, &sum) == n && id == rfbSbp->qrId && sum == rfbSbp->sumKop;
    if (whole && chek->toFile())
        return true;
    if (n >= 0)
        static_cast<void>(chek->remRec(n)); // the mark just placed, the last record
    SysLog::logErrT(QStringLiteral("RfbSbpParm. Отметка QR-кода %1 не записана в чек.").arg(rfbSbp->qrId));
    return false;
}

// The order is fixed: register, file, mark, show. A failure in the first three ends before the
// buyer sees a code. paid is the record endPay adds to the receipt once the bank has taken the
// payment.
int RfbSbpParm::sbpOpl(qint64 summa, JrnCurCh *ch, QWidget *parent, const QByteArray &paid)
{
    if (initRez != 0)
        return initRez;
    chek = ch;
    chekLines.clear();
    const QString sumText = TabDsr::int64ToStr(summa, BinFldDsr::SUMMA, QString());
    const int reg = rfbSbp->sbpOpl(sumText, summa);
    if (reg != 0)
        return reg + offset;
    // A code the disk does not know is never shown: after a restart the
    // report would ask about the one before it, paid for another receipt,
    // and the receipt would be paid again by a new code.
    if (!saveLast())
        return 14;
    if (!putMark())
        return 15;
    if (dbg)
        qDebug() << "RfbSbpParm::sbpOpl qrUrl:" << rfbSbp->getQrUrl();
    return waitPay(parent, paid);
}

int RfbSbpParm::sbpSettle(JrnCurCh *ch, QWidget *parent, const QByteArray &paid)
{
    if (initRez != 0)
        return initRez;
    QString id;
    qint64 sum = 0;
    if (markAt(ch, &id, &sum) < 0 || sum < 0)
        return 16;
    chek = ch;
    chekLines.clear();
    rfbSbp->restore(id, sum, lastPayload(id));
    SysLog::logErrT(QStringLiteral("RfbSbpParm::sbpSettle: QR-код %1 на сумму %2, оплата не завершена до перезапуска")
                        .arg(id, TabDsr::int64ToStr(sum, BinFldDsr::SUMMA, QString()).trimmed()));
    // Ask before showing anything: the code may have been paid during the restart. Paid (0) and
    // declined (8 + offset) are final, so endPay closes the mark at once.
    const int rez = getStatLastPay();
    if (rez == 0 || rez == 8 + offset) {
        parentWidget = parent;
        return endPay(rez, paid);
    }
    // The bank's word not known: the code may be paid; the mark stays.
    if (rez != 9 + offset)
        return rez;
    // Not paid yet: the buyer may still pay the code, shown again.
    return waitPay(parent, paid);
}

int RfbSbpParm::waitPay(QWidget *parent, const QByteArray &paid)
{
    if (dqrPok && !rfbSbp->getPayLoad().isEmpty())
        dqrPok->setQR(rfbSbp->getPayLoad());
    parentWidget = parent;
    setRptExecWin(parent);
    if (win)
        win->setTitle(QStringLiteral("СБП: Проверка оплаты"));

    // No wait at all asks nothing and is never a payment.
    int rez = 9 + offset;
    for (int i = 0; i < paySec; ++i) {
        WaitNoLoop w(stepMs);
        w.step(true);
        // The query comes before the check of the cancel flag, so a payment made just before the
        // operator cancelled still counts as paid. Other errors, a lost connection among them, do
        // not end the loop; the next round asks again.
        rez = getStatLastPay();
        if (rez == 0)
            break;
        if (flOtmena) {
            rez = 12;
            break;
        }
        if (rfbSbp->getPaymentStatus() == QLatin1String("DECLINED"))
            break;
        slWait(paySec - i - 1);
    }
    delRptExecWin();
    return endPay(rez, paid);
}

// The unpaid and cancelled cases drop the mark too, but the file of saveLast stays, so the report
// can still ask about the code. rez is returned unchanged: a payment is still 0 when its record
// could not be written, since the buyer has paid.
int RfbSbpParm::endPay(int rez, const QByteArray &paid)
{
    // The mark goes in the write of the bank's answer.
    const int mark = markAt(chek);
    if (mark >= 0)
        static_cast<void>(chek->remRec(mark)); // found just above: it goes
    if (rez == 0) {
        if (dqrPok)
            dqrPok->putOK();
        // A payment the bank has taken stands; one that did not reach the
        // receipt or its file is in the error log with the bank's answer.
        bool kept = chkToJrn(QStringLiteral("BANKCHEK")) >= 0;
        // putRec stands before kept, and toFile below before !kept, so that both run even when
        // something has already failed; swapped, the short circuit would skip the write.
        if (chek && !paid.isEmpty())
            kept = chek->putRec(paid) >= 0 && kept;
        // A payment the bank has taken must survive a restart of the till.
        if (chek && (!chek->toFile() || !kept)) {
            SysLog::logErrT(QStringLiteral("Райфайзен банк СБП: оплата принята, чек банка не записан в чек."));
            chkToLog();
        }
    } else {
        if (dqrPok)
            dqrPok->putERROR();
        if (chek && rplToJrn() < 0)
            SysLog::logErrT(QStringLiteral("Райфайзен банк СБП: ответ банка не записан в чек."));
        // The receipt's file holds the answer: the code is settled unpaid.
        if (chek && !chek->toFile())
            SysLog::logErrT(QStringLiteral("Райфайзен банк СБП: ответ банка не записан на диск."));
    }
    return rez;
}

int RfbSbpParm::getStatLastPay()
{
    if (initRez != 0)
        return initRez;
    if (dbg)
        qDebug() << "RfbSbpParm::getStatLastPay:";
    const int c = rfbSbp->getPay();
    return c == 0 ? 0 : c + offset;
}

void RfbSbpParm::getReports(QStringList *list)
{
    if (list)
        *list << rptList;
}

int RfbSbpParm::execReport(const QString &rpt, JrnCurCh *ch, QWidget *parent)
{
    Q_UNUSED(ch)
    Q_UNUSED(parent)
    if (dbg)
        qDebug() << "RfbSbpParm::execReport:" << ('"' + rpt + '"');
    if (rpt != RptName)
        return 4;
    lastRptRez = getStatLastPay();
    return lastRptRez;
}

QString RfbSbpParm::getLastMsg()
{
    return getErrText(lastRptRez);
}

QString RfbSbpParm::getErrText(int code)
{
    // The client's texts also go to the log and its message list, while the class's own codes
    // below give only the text. New codes of this class must not exceed offset, or they would be
    // passed on here.
    if (code > offset && rfbSbp)
        return rfbSbp->getErrText(code - offset);
    switch (code) {
    case 0:
        return QString();
    case 10:
        return QStringLiteral("Нет описателя для таблицы '%1'").arg(TabName);
    case 11:
        return QStringLiteral("Нет имени файла для таблицы '%1'").arg(TabName);
    case 12:
        return QStringLiteral("Операция отменена оператором");
    case 13:
        return QStringLiteral("В журнале нет операции JSON_SBPRPL");
    case 14:
        return QStringLiteral("Не записан файл последней оплаты по СБП. Оплата не начата.");
    case 15:
        return QStringLiteral("QR-код не записан в чек на диске. Оплата не начата.");
    case 16:
        return QStringLiteral("В чеке нет QR-кода, ожидающего оплаты.");
    default:
        return QStringLiteral("Неизвестная ошибка %1").arg(code);
    }
}

void RfbSbpParm::chkToSl()
{
    const QString json = rfbSbp ? rfbSbp->getJsonPay() : QString();
    bool ok = false;
    const QVariantMap m = QtJson::parse(json, ok);
    if (dbg)
        qDebug() << "RfbSbpParm::getChek:" << json;
    auto val = [&m](const char *name) { return m.value(QString::fromLatin1(name)).toString(); };
    const QString when = val("transactionDate");
    // The first ten characters are the date; the T at index 10 is skipped, and the eight after it
    // are the time, without the offset.
    const QString date = when.left(10);
    const QString time = when.mid(11, 8);
    const QString status = val("paymentStatus") == QLatin1String("SUCCESS") ? QStringLiteral("ОДОБРЕНО(SUCCESS)")
                                                                          : val("paymentStatus");
    bool sumOk = false;
    const qint64 kop = TabDsr::strToInt64(val("amount"), BinFldDsr::SUMMA, &sumOk);
    const QString sum = TabDsr::int64ToStr(kop, BinFldDsr::SUMMA, QString());
    QString order = val("order");
    // Without its four hyphens a UUID is 32 characters, as wide as the closing line.
    order.remove(QLatin1Char('-'));
    const QString purpose = val("paymentPurpose");
    const QString info = val("additionalInfo");

    chekLines << QStringLiteral("Райфайзен банк СБП        Оплата");
    chekLines << QStringLiteral("%1                 %2").arg(date, time);
    chekLines << QStringLiteral("Мерчант:            %1").arg(val("sbpMerchantId"));
    if (!purpose.isEmpty())
        chekLines << QStringLiteral("Назначение платежа:         ") << purpose;
    if (!info.isEmpty())
        chekLines << QStringLiteral("Доп. информация:                         ") << info;
    chekLines << QStringLiteral("Сумма (Руб):          %1").arg(sum);
    chekLines << QStringLiteral("               %1").arg(status);
    chekLines << QStringLiteral("Идентификатор платежа:  %1").arg(val("transactionId"));
    chekLines << order;
    chekLines << QString(32, QLatin1Char('='));
}

int RfbSbpParm::chkToJrn(const QString &kind)
{
    if (dbg)
        qDebug() << "RfbSbpParm::chkToJrn:" << ('"' + kind + '"');
    chkToSl();
    // putNewRec stands before placed in the loop, so a failed line does not stop the following
    // ones. The bank's answer is stored in either case.
    bool placed = true;
    if (chek && jrn)
        for (const QString &line : qAsConst(chekLines))
            placed = chek->putNewRec(jrn->creTXT(kind, line), nullptr, true, false) >= 0 && placed;
    const int rc = rplToJrn();
    return placed ? rc : -1;
}

int RfbSbpParm::rplToJrn()
{
    if (!chek || !jrn)
        return -1;
    bool ok = false;
    const int first = jrn->putTvl(chek, QStringLiteral("TVL"), sbprpl, rfbSbp ? rfbSbp->getJsonPay() : QString(), &ok);
    return ok ? first : -1;
}

void RfbSbpParm::chkToLog()
{
    if (chekLines.isEmpty())
        return;
    SysLog::logText(QStringLiteral("Райфайзен банк СБП: чек."));
    for (const QString &line : qAsConst(chekLines))
        SysLog::logText(line);
}

void RfbSbpParm::setRptExecWin(QWidget *parent)
{
    // The flags are reset before the window opens, since a cancel left from an earlier wait would
    // end this one in its first round. If no window opens, the wait runs without one.
    flOtmena = false;
    flOtmenaEn = true;
    delete win;
    win = openOperationProgress(parent, QString(), [this] { slOtmena(); });
    flOk = win != nullptr;
}

void RfbSbpParm::progress(const QString &text)
{
    if (win)
        win->setState(text);
}

void RfbSbpParm::delRptExecWin()
{
    delete win;
    win = nullptr;
    flOk = false;
    flOtmena = false;
}

void RfbSbpParm::slOtmena()
{
    // Only a flag is set here; waitPay acts on it after its next query, so the payment is closed
    // in one place.
    if (flOtmenaEn)
        flOtmena = true;
}

void RfbSbpParm::slWait(int sec)
{
    progress(QStringLiteral("Ожидание оплаты. Осталось %1 сек.").arg(sec));
}
