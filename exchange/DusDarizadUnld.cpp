// The receipt upload: every closed receipt is queued as a file of the queue
// folder ("<date><shift><receipt>.txt") before anything is sent, and the
// queue goes to the cloud one receipt per request. The cloud's answer is kept
// beside its receipt (".xml"); a receipt leaves the queue only when the cloud
// answered that it took it.

#include "exchange/DusDarizad.h"

#include "common/Globals.h"
#include "common/OperationProgress.h"
#include "common/SaveFileCommit.h"
#include "common/SysLog.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnNames.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <QUuid>

namespace {

QString amount(int kop)
{
    return TabDsr::int64ToStr(kop, BinFldDsr::SUMMA, QString());
}

// Encoding keeps a "&" or "=" inside a value from being read as the start of another parameter.
// The result is plain ASCII, so the Latin-1 conversion loses nothing.
QString enc(const QString &v)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(v));
}

} // namespace

// Builds the timestamp already encoded: t, itself an encoded separator, takes the place of the "T"
// at index 10, and each colon becomes %3A. With t as "+", the time 07:08:09 ends up as
// "+07%3A08%3A09". Callers must not encode the result again.
QString DusDarizad::dtToHttp(const QDateTime &dt, const QString &t)
{
    QString s = dt.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"));
    s.replace(10, 1, t);
    s.replace(QLatin1Char(':'), QStringLiteral("%3A"));
    return s;
}

// Gives the parameter group of one goods line, which chekToHttp appends to the receipt's own
// parameters. The record is taken by value because the journal helpers want a pointer to a
// changeable one.
QString DusDarizad::tovToHttp(QByteArray rec, const QDateTime &open, const QString &)
{
    Jrn &j = *jrn;
    const QString kod = j.getReprFromJrnTov(rec, QStringLiteral("код")).trimmed();
    const QString kol = TabDsr::reprFromRec(&rec, j.tovKolvo, QString()).trimmed();
    const int sum = chek->trSumTov(&rec, nullptr, 0);
    const int skd = chek->trSkdTov(&rec, 0);
    // All three values go into a single arg call on purpose. They contain sequences such as %3A,
    // and a chain of separate calls would take the "%3" in an inserted value for a place marker.
    QString r = QStringLiteral("&productid=%1&parentid=%2&timestamp=%3").arg(enc(kod), QStringLiteral("0"),
                                                                             dtToHttp(open, QStringLiteral("%A0")));
    const int type = chek->chekType;
    if (type == 3 && skd != 0)
        r += QStringLiteral("&quantity=-%1&sum=-%2&discountsum=%3").arg(kol, amount(sum), amount(-skd));
    else if (skd != 0)
        r += QStringLiteral("&quantity=%1&sum=%2&discountsum=%3").arg(kol, amount(sum), amount(skd));
    else
        r += QStringLiteral("&quantity=%1&sum=%2&discountsum=0.00").arg(kol, amount(sum));
    // The operation's id depends on the receipt type and on whether any cash was paid. Type 2
    // takes entry 0 for cash and 2 otherwise, type 3 takes 1 or 3, and other types take 4. oprIds
    // must therefore hold at least five entries, as at() does not tolerate a missing one.
    const bool cash = chek->nal >= 1;
    QString opr;
    if (type == 2)
        opr = cash ? oprIds.at(0) : oprIds.at(2);
    else if (type == 3)
        opr = cash ? oprIds.at(1) : oprIds.at(3);
    else
        opr = oprIds.at(4);
    r += QStringLiteral("&operationid=%1&quantityunitid=%2").arg(opr, QStringLiteral("0"));
    if (type != 2 && type != 3)
        r += QStringLiteral("&iteration=%1").arg(0);
    return r;
}

QByteArray DusDarizad::chekToHttp()
{
    Jrn &j = *jrn;
    // newGuid, when set, supplies the id in place of a random one. The random one is stripped of
    // braces and dashes, which leaves 32 hexadecimal digits.
    const QString guid = newGuid ? newGuid()
                                 : QUuid::createUuid().toString().remove(QLatin1Char('-')).remove(QLatin1Char('{')).remove(
                                       QLatin1Char('}'));
    const int count = chek->getRecCount();
    QByteArray first = chek->getRec(0);
    chek->trChekNach(&first);
    // chekDate and chekTime are read straight after each trChekNach call, so the opening time has
    // to be copied here, before the closing header is handed to the same method.
    const QDateTime open(chek->chekDate, chek->chekTime);
    // The closing header is the receipt's last header record.
    int last = count - 1;
    // The search runs backwards and stops at record 0. If no later header is found, the opening
    // record serves as the closing one too, and both times come out equal.
    for (; last > 0; --last) {
        QByteArray r = chek->getRec(last);
        if (j.isKasIdfKop(j.getOper(&r)))
            break;
    }
    QByteArray end = chek->getRec(last);
    chek->trChekNach(&end);
    const QDateTime close(chek->chekDate, chek->chekTime);
    QString body = QStringLiteral("&saleid=%1&shiftid=%2").arg(chek->chekNom).arg(0);
    body += QStringLiteral("&opentimestamp=%1&closetimestamp=%2&lastupdate=%3")
                .arg(dtToHttp(open, QStringLiteral("%A0")), dtToHttp(close, QStringLiteral("%A0")),
                     dtToHttp(close, QStringLiteral("+")));
    // The card number ends at its first zero byte. Blank padding alone counts as no card, and then
    // the parameter is left out altogether.
    QByteArray card = chek->dkRec;
    const int nul = card.indexOf('\0');
    if (nul >= 0)
        card.truncate(nul);
    if (!card.trimmed().isEmpty())
        body += QStringLiteral("&discountcardid=%1").arg(enc(QString::fromLatin1(card)));
    body += QStringLiteral("&guid=%1&seatid=%2").arg(guid, QStringLiteral("0"));
    QByteArray out = body.toUtf8();
    for (int i = 0; i < count; ++i) {
        QByteArray r = chek->getRec(i);
        if (j.getOper(&r) == j.kopTOV)
            out += tovToHttp(r, open, QString::number(chek->cashierNo)).toUtf8();
    }
    return out;
}

// Stores the receipt in the queue and then sends the whole queue, so an error may come from an
// older receipt while this one went through. No receipt, no journal or a receipt without records
// gives code 0 and an empty text.
QPair<int, QString> DusDarizad::putchek(JrnCurCh *receipt, QWidget *parent)
{
    fLastMsg.clear();
    chek = receipt;
    if (!chek || !jrn || chek->getRecCount() <= 0)
        return qMakePair(0, QString());
    const QByteArray part = chekToHttp();
    // The name is built from the receipt's date, shift and number, so storing the same receipt
    // twice rewrites one file instead of queueing it double.
    const QString base = chek->chekDate.toString(QStringLiteral("yyyyMMdd")) + zzzzcccccccc(chek->zNom, chek->chekNom);
    const QString path = glmDir + QLatin1Char('/') + base + QStringLiteral(".txt");
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        lastMsg(1, QStringLiteral("Не открыт файл для чека - %1.").arg(path));
        return qMakePair(1, fLastMsg);
    }
    // QSaveFile writes beside the target and replaces it only on commit, so an interrupted write
    // does not leave half a receipt in the queue.
    if (f.write(part) != part.size() || !commitWhole(f)) {
        lastMsg(1, QStringLiteral("Ошибка записи чека - %1.").arg(path));
        return qMakePair(1, fLastMsg);
    }
    // An answer of that name belongs to an earlier sending of this receipt.
    QFile::remove(glmDir + QLatin1Char('/') + base + QStringLiteral(".xml"));
    parentWin = parent;
    setRptExecWin(parent);
    if (rptWin)
        rptWin->setTitle(QStringLiteral("Выгрузка чеков"));
    // Both flags must be set before the call: rptUnld returns at once without flUnld, and its loop
    // stops as soon as flCont is cleared.
    flCont = true;
    flUnld = true;
    const int rc = rptUnld();
    delRptExecWin();
    flCont = false;
    if (rc != 0) {
        lastMsg(1, QStringLiteral("Ошибка выгрузки чеков."));
        return qMakePair(rc, fLastMsg);
    }
    lastMsg(0, QStringLiteral("Чеки выгружены."));
    return qMakePair(0, fLastMsg);
}

int DusDarizad::rptUnld()
{
    fLastMsg.clear();
    if (!flUnld)
        return 0;
    // Sorting by time puts the newest file first, so the receipt just closed goes before older
    // leftovers. flUnld is dropped only when the queue is found empty, which lets a later call
    // continue with what is left.
    flCont = true;
    const QStringList txts =
        QDir(glmDir).entryList(QStringList{QStringLiteral("*.txt")}, QDir::Files, QDir::Time);
    qDebug() << "DusDarizad::rptUnld txts:" << txts;
    if (txts.isEmpty()) {
        flUnld = false;
        return 0;
    }
    int rc = 0;
    // One failed receipt does not hold up the others: the loop goes on and the failure shows only
    // in the final code.
    for (const QString &n : txts) {
        // after the operator's cancel the rest stays queued for the next run
        if (!flCont)
            return 1;
        if (rptUnldFile(n) != 0)
            rc = 1;
    }
    return rc;
}

// Sends one queued receipt and settles its files by the answer. Taken: both files go. Refused:
// both stay, and the answer blocks another sending. No proper answer: only the receipt stays, to
// be sent again. A refused receipt gets another chance when putchek stores it anew and removes the
// old answer.
int DusDarizad::rptUnldFile(const QString &n)
{
    const QString txtPath = glmDir + QLatin1Char('/') + n;
    QString ansName = n;
    // Cutting exactly four characters relies on the "*.txt" filter in rptUnld; another caller has
    // to pass such a name too.
    ansName.replace(ansName.size() - 4, 4, QStringLiteral(".xml"));
    const QString ansPath = glmDir + QLatin1Char('/') + ansName;
    // A kept answer: the cloud refused the receipt, and it is not sent again.
    if (QFileInfo::exists(ansPath))
        return 0;
    qDebug() << "DusDarizad::rptUnldFile:" << n << ansName << txtPath << ansPath;
    QFile f(txtPath);
    if (!f.open(QIODevice::ReadOnly)) {
        lastMsg(1, QStringLiteral("Не открыт файл чека <%1>.").arg(n));
        return 1;
    }
    const QByteArray part = f.readAll();
    f.close();
    otvDone = false;
    qDebug() << "DusDarizad::rptUnldFile http:" << urlUnld << tmtUnld << part;
    // A failed request leaves no answer file, so the receipt stays in the queue and is tried
    // again.
    if (request(urlUnld, tmtUnld, setUsrParPlId() + part) != 0)
        return 1;
    qDebug() << "DusDarizad::rptUnldFile otvet:" << ansName << ansPath << otvText;
    QSaveFile a(ansPath);
    // the answer as it came, read by the code page it names
    const QByteArray &ans = otvBytes;
    if (!a.open(QIODevice::WriteOnly) || a.write(ans) != ans.size() || !commitWhole(a)) {
        lastMsg(1, QStringLiteral("Не открыт файл для записи ответа на посылку чека - %1.").arg(ansPath));
        return 1;
    }
    bool found = false;
    // found and rc answer different questions: found says whether the cloud spoke at all, rc is
    // its status, 0 for a taken receipt. Without found, a page from elsewhere would look like a
    // refusal.
    const int rc = rdcChekOtvet(ansName, &found);
    if (!found) {
        // Not the cloud's answer (a proxy's page, say): the receipt goes
        // again with the next run.
        QFile::remove(ansPath);
    } else if (rc == 0) {
        // The answer keeps a taken receipt from going again: it goes only
        // once the receipt's file is gone.
        if (!QFile::remove(txtPath) && QFileInfo::exists(txtPath)) {
            lastMsg(1, QStringLiteral("Чек %1 принят, но его файл не удалён; ответ сохранён, чек повторно не отправляется.")
                           .arg(n));
            return 1;
        }
        QFile::remove(ansPath);
    } else {
        lastMsg(1, QStringLiteral("Ошибка выгрузки чека %1. Код %2, текст %3").arg(n).arg(rc).arg(statusMsg));
    }
    qDebug() << "DusDarizad::/rptUnldFile rc:" << rc;
    return rc;
}

// Reads the stored answer and returns its status code. The result is also 1 when the file cannot
// be opened or has no response element, so only found tells these cases from a status of 1 sent by
// the cloud.
int DusDarizad::rdcChekOtvet(const QString &n, bool *found)
{
    qDebug() << "DusDarizad::rdcChekOtvet:" << n;
    if (found)
        *found = false;
    const QString path = glmDir + QLatin1Char('/') + n;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        lastMsg(1, QStringLiteral("Не открыт файл для чтения ответа на посылку чека %1.").arg(path));
        return 1;
    }
    // The reader and the status fields belong to the object and still hold the previous answer, so
    // they are reset before parsing.
    xml.clear();
    xml.setDevice(&f);
    statusCode = 0;
    statusMsg.clear();
    hasResponse = false;
    while (readOn())
        if (xml.isStartElement() && xml.name() == QLatin1String("response") && parseResponse())
            break;
    // The reader lets go of the device here because f is local and would otherwise leave it with a
    // dangling pointer.
    xml.clear();
    f.close();
    if (hasResponse) {
        if (found)
            *found = true;
        qDebug() << "DusDarizad::/rdcChekOtvet:" << statusCode << statusMsg;
        return statusCode;
    }
    lastMsg(1, QStringLiteral("Нет тега <response> в ответе на посылку чека %1.").arg(path));
    return 1;
}
