// The receipt transactions of the bonus service: the sale and return bodies
// built from a receipt, their sending and the closed receipt's send.
#include "discount/GetMeBack.h"

#include "common/EscapeLookup.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "fiscal/FrHelpers.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Gives an amount in kopecks as the text the bodies carry, in the table format for sums; the trim
// keeps surrounding blanks out of the quoted value.
QString money(qint64 v)
{
    return TabDsr::int64ToStr(v, BinFldDsr::SUMMA, QString()).trimmed();
}

// The register number from the settings wins over the one in the receipt, and with neither the
// result is empty. Both bodies send it as "id_branch", which holdsBon compares, so the sale and
// the return must take it from here.
QString registerNo(JrnCurCh *chek)
{
    if (nastrterm && !nastrterm->nomKkm.trimmed().isEmpty())
        return nastrterm->nomKkm.trimmed();
    return chek ? chek->kkm.trimmed() : QString();
}

// Amount of the record with the given operation code. A receipt without such a record gives 0, the
// same as a zero amount, which is why chekTotal looks for the total record itself before it falls
// back to the register.
qint64 sum1Of(JrnCurCh *chek, int op)
{
    const int at = chek->findRecKop(op);
    if (at < 0)
        return 0;
    QByteArray r = chek->getRec(at);
    return TabDsr::int64FromRec(&r, jrn->s1Summa);
}

// The receipt total: the total record's amount, else the register.
qint64 chekTotal(JrnCurCh *chek)
{
    return chek->findRecKop(jrn->kopITOG) >= 0 ? sum1Of(chek, jrn->kopITOG) : chek->itog;
}

QString chekCard(JrnCurCh *chek)
{
    // The card field may hold bytes after a terminating zero. Cutting there keeps them out of the
    // key line, since trimming alone does not remove zero bytes: "1234\0\0" becomes "1234".
    QByteArray c = chek->dkRec;
    const int z = c.indexOf('\0');
    if (z >= 0)
        c.truncate(z);
    return QString::fromLatin1(c).trimmed();
}

} // namespace

// Adds one text member to a body that has no outer braces; readers such as setDezBonus and
// holdsBon put them around it before parsing. A comma precedes each member but the first. The
// value is escaped, the name is not, so names must be plain literals.
void GetMeBack::appJsonPos(QString *body, const QString &name, const QString &value)
{
    if (!body->isEmpty())
        *body += QStringLiteral(", ");
    *body += QStringLiteral("\"%1\": \"%2\"").arg(name, utfStringToJsonString(value));
}

void GetMeBack::appJsonIntPos(QString *body, const QString &name, int value)
{
    if (!body->isEmpty())
        *body += QStringLiteral(", ");
    *body += QStringLiteral("\"%1\": %2").arg(name).arg(value);
}

// Takes the value as finished JSON, neither quoted nor escaped, as the positions array needs. It
// is appended with + and not through arg, so a percent sign in a product name cannot be read as a
// place marker.
void GetMeBack::appJsonItem(QString *body, const QString &name, const QString &value)
{
    if (!body->isEmpty())
        *body += QStringLiteral(", ");
    *body += QStringLiteral("\"%1\": ").arg(name) + value;
}

// An example is "1234 05.03.24 14:07". The card must come first, because setDezBonus splits the
// line at blanks and looks the client up by the first part. Receipts of one card within the same
// minute share this line, so holdsBon also compares register and receipt number.
QString GetMeBack::keyLine(JrnCurCh *chek)
{
    return QStringLiteral("%1 %2 %3")
        .arg(chekCard(chek), chek->chekDate.toString(QStringLiteral("dd.MM.yy")), chek->chekTime.toString(QStringLiteral("hh:mm")));
}

// Builds the sale body but sends nothing: the result stays in lastBon and lastBonTyp, which the
// saving and posting methods read. The client number comes from userKrt, so the client search has
// to come before this call.
void GetMeBack::setPrdBon(JrnCurCh *chek)
{
    // getPositions and getChekPos read the receipt through curChek, so it is set before they run.
    curChek = chek;
    const QString kkm = registerNo(chek);
    const int accr = chek->dkDop2;
    const qint64 paid = sum1Of(chek, jrn->kopOPLBON);
    if (dbgProt)
        qDebug() << "GetMeBack::setPrdBon:" << userKrt.id_client << accr << kkm;
    QString b;
    appJsonPos(&b, QStringLiteral("id_branch"), kkm);
    appJsonIntPos(&b, QStringLiteral("id_manager"), chek->cashierNo);
    appJsonPos(&b, QStringLiteral("manager_name"), chek->fio.trimmed());
    appJsonPos(&b, QStringLiteral("branch_name"), QString());
    appJsonIntPos(&b, QStringLiteral("id_client"), userKrt.id_client);
    appJsonIntPos(&b, QStringLiteral("id_device"), 0);
    // The part paid with bonuses is added back to give the full price: a total of 90000 kopecks
    // with 10000 paid by bonus is sent as the text of 100000.
    appJsonPos(&b, QStringLiteral("order_price"), money(chekTotal(chek) + paid));
    appJsonIntPos(&b, QStringLiteral("invoice_num"), chek->chekNom);
    // Bonuses go out in whole units and the division drops the rest: 1250 becomes 12.
    appJsonIntPos(&b, QStringLiteral("bonus_value"), accr / 100);
    // Without a bonus payment the member stays in the body as an empty text instead of the number
    // 0.
    if (paid != 0)
        appJsonIntPos(&b, QStringLiteral("paid_bonus"), static_cast<int>(paid / 100));
    else
        appJsonPos(&b, QStringLiteral("paid_bonus"), QString());
    // With spisTov off, or a receipt without goods records, "positions" is an empty text and not
    // an empty array.
    const QString pos = spisTov ? getPositions() : QString();
    if (!pos.isEmpty())
        appJsonItem(&b, QStringLiteral("positions"), QStringLiteral("[%1]").arg(pos));
    else
        appJsonPos(&b, QStringLiteral("positions"), QString());
    lastBon = b;
    lastBonTyp = QStringLiteral("prd");
    if (dbgProt)
        qDebug() << "GetMeBack::setPrdBon bon:" << bonToStrForRpt(lastBon, lastBonTyp, keyLine(chek));
}

// Collects the goods records as JSON objects separated by commas; the caller adds the square
// brackets. Without a receipt or a journal the result is empty.
QString GetMeBack::getPositions()
{
    QStringList list;
    if (!curChek || !jrn)
        return QString();
    for (int n = 0; n < curChek->getRecCount(); ++n) {
        QByteArray rec = curChek->getRec(n);
        if (jrn->getOper(&rec) != jrn->kopTOV)
            continue;
        // The bonus discount that getChekPos uses comes from the receipt and not from the record
        // passed to it, so the line has to be examined first.
        curChek->examineLine(n);
        const QString p = getChekPos(rec);
        if (!p.isEmpty())
            list << QLatin1Char('{') + p + QLatin1Char('}');
    }
    return list.join(QLatin1Char(','));
}

// Returns the members of one position without braces. Without the goods directory the product code
// is empty, but the position is still sent.
QString GetMeBack::getChekPos(QByteArray line)
{
    const QByteArray tov = jrn->getTovFromRec(line);
    const QString kod = spravtov ? spravtov->kodFromRecord(tov).trimmed() : QString();
    const QString qty = TabDsr::int64ToStr(TabDsr::int64FromRec(&line, jrn->tovKolvo), BinFldDsr::KOLICH, QString()).trimmed();
    const QString price = money(jrn->novCena(&line, curChek->getSumSKDBONTOV(), 0));
    const QString p = QStringLiteral("\"id_product\":\"%1\",\"name\":\"%2\",\"qty\": \"%3\",\"price\":\"%4\"")
                          .arg(utfStringToJsonString(kod), utfStringToJsonString(getTovNazv(line).trimmed()), qty, price);
    if (dbgProt)
        qDebug() << "GetMeBack::getChekPos:" << p;
    return p;
}

// The counterpart of setPrdBon for a return. This body names the client by telephone and not by
// number, so userKrt.phone has to be filled beforehand.
void GetMeBack::setVzvBon(JrnCurCh *chek)
{
    curChek = chek;
    const QString kkm = registerNo(chek);
    const int accr = chek->dkDop2;
    int skdBon = 0;
    for (int n = 0; n < chek->getRecCount(); ++n) {
        QByteArray rec = chek->getRec(n);
        if (jrn->getOper(&rec) != jrn->kopTOV)
            continue;
        chek->examineLine(n);
        skdBon += chek->getSumSKDBONTOV();
    }
    // Bonuses spent on the goods less bonuses accrued for them. With 5000 spent and 1200 accrued
    // it is 3800, sent as "38"; with 1000 spent and 2500 accrued it is -1500, sent as "-15".
    const int d = skdBon - accr;
    if (dbgProt)
        qDebug() << "GetMeBack::setVzvBon:" << userKrt.phone << accr << sum1Of(chek, jrn->kopOPLBON) << kkm;
    QString b;
    appJsonPos(&b, QStringLiteral("id_branch"), kkm);
    appJsonIntPos(&b, QStringLiteral("id_manager"), chek->cashierNo);
    appJsonPos(&b, QStringLiteral("manager_name"), chek->fio.trimmed());
    appJsonPos(&b, QStringLiteral("phone"), userKrt.phone);
    // The total is put in as text with a minus in front, which marks the amount as a return.
    appJsonPos(&b, QStringLiteral("invoice"), QLatin1Char('-') + money(chekTotal(chek)));
    appJsonIntPos(&b, QStringLiteral("invoice_num"), chek->chekNom);
    appJsonPos(&b, QStringLiteral("invoice_date"),
               chek->chekDate.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
                   + chek->chekTime.toString(QStringLiteral("hh-mm-ss")));
    appJsonPos(&b, QStringLiteral("bonus_value"),
               d < 0 ? QStringLiteral("-%1").arg(-d / 100) : QStringLiteral("%1").arg(d / 100));
    lastBon = b;
    lastBonTyp = QStringLiteral("vprd");
    if (dbgProt)
        qDebug() << "GetMeBack::setVzvBon bon:" << d << bonToStrForRpt(lastBon, lastBonTyp, keyLine(chek));
}

// Sends lastBon and judges the answer. A failed post returns its own code with errText empty; 54
// means the answer is no JSON object, 55 that it is not "ok". For both of these errText holds the
// raw answer, which is later filed as the reason.
int GetMeBack::postPrdBonus(const QString &winText, const QString &label)
{
    // A copy, because the event loop runs during the exchange and the body must not change under
    // it.
    const QString bon = lastBon;
    errText.clear();
    if (dbgProt)
        qDebug() << "GetMeBack::postPrdBonus sin:" << winOn;
    if (winOn)
        setRptExecWin(winText);
    const int rc = postQue(bon, QStringLiteral("bonus"), tmtQue, label);
    SysLog::logText(QStringLiteral("GetMeBack::postPrdBonus post rc: %1 %2").arg(rc).arg(otvetQue));
    // The window is closed before the first return, so no failure leaves it open.
    if (winOn)
        delRptExecWin();
    if (rc != 0)
        return rc;
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(otvetQue.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        errText = otvetQue;
        return 54;
    }
    const QJsonObject o = doc.object();
    // The outcome is taken from "result", and from "status" only when the former is missing, empty
    // or no text.
    QString status = o.value(QStringLiteral("result")).toString();
    if (status.isEmpty())
        status = o.value(QStringLiteral("status")).toString();
    SysLog::logText(QStringLiteral("GetMeBack::postPrdBonus sout: %1 %2 %3")
                        .arg(status)
                        .arg(o.value(QStringLiteral("bonus_value")).toVariant().toInt())
                        .arg(o.value(QStringLiteral("bonus_id")).toVariant().toInt()));
    if (status == QLatin1String("ok"))
        return 0;
    errText = otvetQue;
    return 55;
}

// Works as postPrdBonus does, but reads the outcome from "status" alone and reports a refusal as
// 68.
int GetMeBack::postVzvBonus(const QString &winText, const QString &label)
{
    const QString bon = lastBon;
    errText.clear();
    if (dbgProt)
        qDebug() << "GetMeBack::postVzvBonus sin:" << winOn;
    if (winOn)
        setRptExecWin(winText);
    const int rc = postQue(bon, QStringLiteral("client-migration"), tmtQue, label);
    if (winOn)
        delRptExecWin();
    if (rc != 0) {
        SysLog::logText(QStringLiteral("GetMeBack::postVzvBonus post err rc: %1 %2").arg(rc).arg(otvetQue));
        return rc;
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(otvetQue.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        errText = otvetQue;
        return 54;
    }
    const QJsonObject o = doc.object();
    const QString status = o.value(QStringLiteral("status")).toString();
    SysLog::logText(QStringLiteral("GetMeBack::postVzvBonus sout: %1 %2")
                        .arg(status, o.value(QStringLiteral("code")).toVariant().toString()));
    if (status == QLatin1String("ok"))
        return 0;
    errText = otvetQue;
    return 68;
}

// Whatever is not "prd" goes out as a return, so lastBonTyp must be set together with lastBon.
int GetMeBack::postBonus(const QString &winText, const QString &label)
{
    return lastBonTyp == QLatin1String("prd") ? postPrdBonus(winText, label) : postVzvBonus(winText, label);
}

// Needs setPrdBon or setVzvBon to have run for this receipt. A failed save does not stop the send;
// it only changes what is reported when the send fails too.
int GetMeBack::bonChekRpt(JrnCurCh *chek, const std::function<void()> &onQueued)
{
    const QString key = keyLine(chek);
    // Queued before it leaves: a failure or a stop on the way keeps it.
    const bool queued = saveDezBonus(key) == 0;
    // Copied because saveDezErrBonus below overwrites savedFn with the name of its own file.
    const QString fn = savedFn;
    if (queued && onQueued)
        onQueued();
    const int rc = postBonus(tr("Запись информации по текущему чеку"), key);
    if (dbgProt)
        qDebug() << "GetMeBack::bonChekRpt:" << rc << lastBon << lastBonTyp << key;
    if (rc == 0) {
        if (queued) {
            if (afterOkHook)
                afterOkHook();
            // Taken by the service: its queue file must not send it again.
            return dropFile(dezDir, fn);
        }
        return 0;
    }
    // Neither sent nor stored, so the caller gets 57 in place of the exchange code.
    if (!queued)
        return 57;
    // The queue file stays, and a later run sends it.
    if (testRcObmenErr(rc))
        return rc;
    // Refused by the service: the error folder keeps it with the answer.
    const QString why = errText;
    // The error copy is written before the queue file goes: a stop in between leaves two files and
    // not none. When the copy cannot be written, the queue file stays.
    if (saveDezErrBonus(key) != 0) {
        errText = why;
        return 57;
    }
    errText = why;
    const int d = dropFile(dezDir, fn);
    // A file that could not be dropped outweighs the refusal, as it would be sent again.
    return d != 0 ? d : rc;
}
