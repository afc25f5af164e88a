// The mark records of a receipt: writing a mark or a rejected mark after
// its goods line, finding it again, and collecting the marks of a receipt
// for the shift mark reports; the module's message store.
#include "marking/KtnPrd.h"

#include "common/EscapeLookup.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "fiscal/FrHelpers.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "marking/DomNom1.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

#include <QDebug>

namespace {

// The mark up to its first zero byte.
QString markText(const QByteArray &marka)
{
    const int z = marka.indexOf('\0');
    return QString::fromLatin1(z < 0 ? marka : marka.left(z));
}

} // namespace

int KtnPrd::putKtnMarka(JrnCurCh *chek, const QByteArray &marka, int kind)
{
    if (!chek || !jrn)
        return -1;
    const QString text = QString::fromLatin1(marka);
    if (dbgProt)
        qDebug() << "KtnPrd::putKtnMarka:" << text;
    const int tvlLen = jrn->tvlText ? jrn->tvlText->len : 0;
    int n;
    if (text.size() > tvlLen) {
        bool ok = true;
        n = jrn->putTvl(chek, QStringLiteral("TOVTVL"), kind, text, &ok);
        if (dbgProt)
            qDebug() << "KtnPrd::/putKtnMarka tovtvl:" << kind << n << ok;
        // At the receipt's record limit the chain stops at the piece that
        // reached it: a last piece saying more follows would have the mark
        // read on into the next line's. The mark is not placed then.
        if (n >= 0 && !ok && jrn->tvlCutShort(chek))
            n = -1;
    } else {
        bool ok = true;
        n = chek->putNewRec(jrn->creEGAIST(QStringLiteral("TOVKTN"), kind, text), &ok, true, false);
        if (dbgProt)
            qDebug() << "KtnPrd::/putKtnMarka tovktn:" << kind << n << ok;
    }
    return n;
}

int KtnPrd::invKtnCode(QString *err)
{
    static const struct {
        const char *prefix;
        int code;   // 0: the last code of the message store
    } prefixes[] = {
        {"ФР не подтвердил марку.", 105},
        {"ГИС МТ не подтвердил марку.", 0},
        {"Истёк срок реализации.", 108},
        {"Расширенный контроль марочной продукции.", 106},
        {"Возврат как немаркированного", 107},
        {"Отказ от ввода марки", 101},
        {"Проверка по ТСПИоТ", 109},
    };
    for (const auto &p : prefixes) {
        if (!err->startsWith(QString::fromUtf8(p.prefix)))
            continue;
        if (p.code != 0)
            return p.code;
        // 0 would read as a confirmed mark: without the check's own code
        // the refusal counts as an unknown error.
        return getLastCode() != 0 ? getLastCode() : 110;
    }
    const int i = errTexts.indexOf(*err);
    if (i >= 0)
        return errCodes.at(i);
    err->prepend(QStringLiteral("Неизвестная ошибка. "));
    return 110;
}

int KtnPrd::putInvKtnMarka(JrnCurCh *chek, const QByteArray &tovRec, const QByteArray &marka, const QString &err)
{
    if (!chek || !jrn)
        return -1;
    if (chek->putNewRec(tovRec, nullptr, false, false) < 0)
        return -1;
    QString text = err;
    const int code = invKtnCode(&text);
    if (chek->putNewRec(jrn->creEGAIST(QStringLiteral("TOVKTNINV"), code, QString::fromLatin1(marka)), nullptr, true,
                        false)
        < 0)
        return -1;
    return chek->putNewRec(jrn->creEGAIST(QStringLiteral("DOPKTNERR"), code, text), nullptr, true, false);
}

int KtnPrd::putDomInvKtnMarka(JrnCurCh *chek, const QByteArray &tovRec, const QByteArray &marka, int code,
                              const QString &err)
{
    if (!chek || !jrn)
        return -1;
    if (chek->putNewRec(tovRec, nullptr, true, false) < 0
        || chek->putNewRec(jrn->creEGAIST(QStringLiteral("TOVKTNINV"), code, QString::fromLatin1(marka)), nullptr,
                           true, false)
               < 0)
        return -1;
    return chek->putNewRec(jrn->creEGAIST(QStringLiteral("DOPKTNERR"), code, err), nullptr, true, false);
}

int KtnPrd::replKtnToInvKtn(JrnCurCh *chek, int line, int code, const QString &err)
{
    if (!chek || !jrn)
        return line;
    for (int i = line + 1; i < chek->getRecCount(); ++i) {
        QByteArray r = chek->getRec(i);
        const int op = jrn->getOper(&r);
        if (!jrn->isTovSubKop(op))
            break;
        if (op != jrn->kopTOVKTN)
            continue;
        const QString m = TabDsr::stringFromRec(&r, jrn->egmText, QString());
        chek->replRecM(i, jrn->creEGAIST(QStringLiteral("TOVKTNINV"), code, m));
        chek->insRecIfTovSubkopMis(i, jrn->creEGAIST(QStringLiteral("DOPKTNERR"), code, err));
        return line + 1;
    }
    return line;
}

QString KtnPrd::getKtnMarka(JrnCurCh *chek, int line, QByteArray *buf)
{
    if (!jrn || (!chek && !buf))
        return QString();
    const int len = jrn->recLen;
    const int count = buf ? (len > 0 ? buf->size() / len : 0) : chek->getRecCount();
    for (int i = line + 1; i < count; ++i) {
        QByteArray r = buf ? buf->mid(i * len, len) : chek->getRec(i);
        const int op = jrn->getOper(&r);
        if (!jrn->isTovSubKop(op))
            break;
        if (op == jrn->kopTOVKTN)
            return TabDsr::stringFromRec(&r, jrn->egmText, QString());
    }
    return jrn->getTvl(buf ? nullptr : chek, line, jrn->kopTOVTVL, flAll, true, buf);
}

int KtnPrd::findKtnMarka(JrnCurCh *chek, const QByteArray &marka)
{
    if (!chek || !jrn || marka.isEmpty())
        return -1;
    const QString text = QString::fromLatin1(marka);
    for (int i = 0; i < chek->getRecCount(); ++i) {
        QByteArray r = chek->getRec(i);
        const int op = jrn->getOper(&r);
        if (op == jrn->kopTOVKTN || op == jrn->kopTOVKTNINV) {
            if (TabDsr::textFromRec(&r, jrn->egmText) == marka)
                return i;
        } else if (op == jrn->kopTOVTVL && flAll != 0 && TabDsr::intFromRec(&r, jrn->tvlTip) == flAll) {
            if (jrn->getTvl(chek, i - 1, jrn->kopTOVTVL, flAll, false, nullptr) == text)
                return i;
        }
    }
    return -1;
}

int KtnPrd::findTovMarka(int start, JrnCurCh *chek, const QByteArray &marka, bool withInv)
{
    if (!chek || !jrn)
        return -1;
    const QString m = markText(marka);
    if (m.isEmpty())
        return -1;
    for (int i = start; i < chek->getRecCount(); ++i) {
        QByteArray r = chek->getRec(i);
        if (jrn->getOper(&r) != jrn->kopTOV || chek->getSubkopCnt(i) <= 0)
            continue;
        if (chek->getFlagKTN() != 0 && chek->getKTN() == m)
            return i;
        if (withInv && chek->getFlagKTNINV() != 0 && chek->getKTNINV() == m)
            return i;
    }
    return -1;
}

int KtnPrd::findTovKtnMarka(JrnCurCh *chek, const QByteArray &marka)
{
    return findTovMarka(0, chek, marka, true);
}

int KtnPrd::findTovValidKtnMarka(JrnCurCh *chek, const QByteArray &marka)
{
    return findTovMarka(0, chek, marka, false);
}

int KtnPrd::findNextTovValidKtnMarka(int line, JrnCurCh *chek, const QByteArray &marka)
{
    return findTovMarka(line + 1, chek, marka, false);
}

void KtnPrd::clearLists()
{
    for (QList<QString> *l : {&outBody, &outMarka, &outInn, &outKod, &outBarcode, &outDate, &invMarka, &invInn,
                              &invKod, &invBarcode, &invCode, &invText, &invDate})
        l->clear();
}

void KtnPrd::outFromChek(bool withBodies, JrnCurCh *chek)
{
    clearLists();
    if (!chek || !jrn)
        return;
    if (withBodies)
        postOutBody = bodyTemplate();
    QString date;
    const QString inn = getInnForFr(chek->frNom);
    for (int i = 0; i < chek->getRecCount(); ++i) {
        QByteArray r = chek->getRec(i);
        const int op = jrn->getOper(&r);
        if (op == jrn->kopCHEKNACH) {
            date = QStringLiteral("%1;%2").arg(chek->chekDate.toString(QStringLiteral("dd.MM.yyyy")),
                                               chek->chekTime.toString(QStringLiteral("HH:mm:ss")));
            continue;
        }
        if (op != jrn->kopTOV)
            continue;
        const QByteArray tov = jrn->getTovFromRec(r);
        const QString kod = spravtov ? spravtov->kodFromRecord(tov) : QString();
        const QString bar = spravtov ? spravtov->barcodeFromRecord(tov) : QString();
        chek->examineLine(i);
        if (chek->getFlagKTN() != 0) {
            if (!withBodies)
                continue;
            outBody << bodyForPostOut(chek->getKTN(), inn);
            outMarka << chek->getKTN();
            outInn << inn;
            outKod << kod;
            outBarcode << bar;
            outDate << date;
        } else if (chek->getFlagKTNINV() != 0 || chek->getFlagKTNFR() != 0) {
            const bool inv = chek->getFlagKTNINV() != 0;
            invMarka << (inv ? chek->getKTNINV() : chek->getKTN());
            invInn << inn;
            invKod << kod;
            invBarcode << bar;
            // A mark the register refused carries the code of that refusal,
            // never 0, which reads as no error.
            invCode << QString::number(inv ? chek->getFlagKTNINV() : 105);
            invText << chek->getKTNERR();
            invDate << date;
        }
    }
    if (dbgOut) {
        // The dump shows the bodies without the service's token.
        QStringList shown;
        for (int i = 0; i < outMarka.size(); ++i)
            shown << fillOutBody(outMarka.at(i), outInn.at(i), QStringLiteral("****"));
        qDebug() << "KtnPrd::outFromChek body:" << shown;
        qDebug() << "KtnPrd::outFromChek inn:" << outInn << invInn;
        qDebug() << "KtnPrd::outFromChek inv:" << invMarka;
        qDebug() << "KtnPrd::outFromChek date:" << outDate << invDate;
        qDebug() << "KtnPrd::outFromChek errcod:" << invCode;
        qDebug() << "KtnPrd::outFromChek errcodtxt:" << invText;
    }
}

QString KtnPrd::bodyTemplate()
{
    return pdomnom1 ? QStringLiteral("{\"token\":\"%1\", \"kkm\":%2, \"cis\":\"%3\", \"inn\":\"%4\", \"action\":\"%5\" }")
                    : QStringLiteral("{\"kkm\":%1, \"cis\":\"%2\", \"inn\":\"%3\", \"action\":\"%4\" }");
}

QString KtnPrd::fillOutBody(const QString &marka, const QString &inn, const QString &token) const
{
    const QString kkm = nastrterm ? nastrterm->nomKkm : QString();
    const QString cis = stringToJsonString(marka);
    const QString action = QStringLiteral("out");
    const QString body = postOutBody.isEmpty() ? bodyTemplate() : postOutBody;
    if (body.contains(QLatin1String("\"token\"")))
        return body.arg(token, kkm, cis, inn, action);
    return body.arg(kkm, cis, inn, action);
}

QString KtnPrd::bodyForPostOut(const QString &marka, const QString &inn) const
{
    return fillOutBody(marka, inn, pdomnom1 ? pdomnom1->token : QString());
}

void KtnPrd::lastMsg(int code, const QString &text)
{
    if (code != 0)
        SysLog::logErrT(QStringLiteral("Марочные товары. ") + text);
    else
        SysLog::logText(QStringLiteral("Марочные товары. ") + text);
    if (!lastMsgText.isEmpty())
        lastMsgText += QStringLiteral("\r\n");
    lastMsgText += text;
    lastCode = code;
    lastText = text;
}
