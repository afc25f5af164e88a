// The shift mark report "Vrx: Отчёт по маркам": the marks that left
// circulation with the shift's receipts and the marks that did not pass a
// check, as two files for the back office. Each file is written whole under
// a temporary name and renamed into place, so the back-office link never
// sends a half-written one.
#include "marking/KtnPrd.h"

#include "common/EscapeLookup.h"
#include "common/FileUtils.h"
#include "common/LocalClock.h"
#include "common/TextPadding.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"

#include <QDebug>
#include <QFile>

namespace {

const QString kRptName = QStringLiteral("Vrx: Отчёт по маркам");
const QString kJson = QStringLiteral("в формате json");
const QString kTxt = QStringLiteral("в формате txt");

// Whether a receipt holds a record that can give a line a mark to report
// (a withdrawn mark, a rejected one, or a mark as a variable-length text):
// a receipt without one adds nothing to either file and is not replayed.
bool mayHoldMarks(const QByteArray &doc)
{
    if (!jrn || jrn->recLen <= 0)
        return true;
    const Jrn &j = *jrn;
    const int len = j.recLen;
    for (qint64 at = 0; at + len <= doc.size(); at += len) {
        QByteArray r = QByteArray::fromRawData(doc.constData() + at, len);
        const int op = j.getOper(&r);
        if (op == j.kopTOVKTN || op == j.kopTOVKTNINV || op == j.kopFRKTNERR || op == j.kopTOVTVL)
            return true;
    }
    return false;
}


} // namespace

QStringList KtnPrd::getSmenReports(QStringList *list) const
{
    if (list && !list->contains(kRptName))
        list->append(kRptName);
    return list ? *list : QStringList{kRptName};
}

int KtnPrd::execSmenReport(const QString &name, ParaZI shift, QWidget *parent)
{
    Q_UNUSED(parent)
    return name == kRptName ? smenRpt(shift) : 4;
}

int KtnPrd::smenRpt(ParaZI shift)
{
    if (mrkRpt == QStringLiteral("отсутствуют"))
        return 0;
    lastMsgText.clear();
    postOutBody = bodyTemplate();
    if (dbgProt)
        qDebug() << "KtnPrd::smenRpt:"
                 << QStringLiteral("Выгрузка журнала неправильных марок, журнал смены %1, индекс %2.")
                        .arg(shift.z)
                        .arg(shift.i);
    for (QList<QString> *l : {&smnOutBody, &smnOutMarka, &smnOutInn, &smnOutKod, &smnOutBarcode, &smnInvMarka,
                              &smnInvInn, &smnInvKod, &smnInvBarcode, &smnInvCode, &smnInvText, &smnInvDate})
        l->clear();
    QByteArray *buf = jrnsmen ? jrnsmen->readJrn(shift, QString()) : nullptr;
    if (!buf) {
        lastMsg(1, QStringLiteral("Выгрузка журнала неправильных марок, не открыт журнал смены %1, индекс %2.")
                       .arg(shift.z)
                       .arg(shift.i));
        return 1;
    }
    int rc = 0;
    int pos = 0;
    QList<int> kinds{2, 3};
    // The shift's receipts are counted at one moment: the clock is read once
    // for the walk, not for every receipt.
    struct ReplayNow {
        JrnCurCh *c;
        explicit ReplayNow(JrnCurCh *w) : c(w) { if (c) c->setReplayNow(LocalClock::now()); }
        ~ReplayNow() { if (c) c->setReplayNow(QDateTime()); }
    } replayNow(chek);
    for (;;) {
        int kind = 0, err = 0;
        QByteArray *doc = jrnsmen->nextChek(buf, &pos, &kind, &err, &kinds);
        if (err != 0) {
            if (dbgProt)
                qDebug() << "KtnPrd::smenRpt pba err chektype:" << pos << kind << err;
            lastMsg(1, QStringLiteral("Выгрузка журнала неправильных марок, строка <%1>, тип чека  <%2>, ошибка <%3>.")
                           .arg(pos)
                           .arg(kind)
                           .arg(err));
            delete doc;
            rc = err;
            break;
        }
        if (!doc || doc->isEmpty()) {
            delete doc;
            break;
        }
        if ((kind == 2 || kind == 3) && chek && mayHoldMarks(*doc)) {
            chek->clear();
            chek->putChek(*doc, true);
            outFromChek(true, chek);
            smnOutBody += outBody;
            smnOutMarka += outMarka;
            smnOutInn += outInn;
            smnOutKod += outKod;
            smnOutBarcode += outBarcode;
            smnInvMarka += invMarka;
            smnInvInn += invInn;
            smnInvKod += invKod;
            smnInvBarcode += invBarcode;
            smnInvCode += invCode;
            smnInvText += invText;
            smnInvDate += invDate;
        }
        delete doc;
    }
    delete buf;
    if (dbgSmen) {
        qDebug() << "KtnPrd::smenRpt rc:" << rc;
        // The bodies are shown without the service's token.
        QStringList shown;
        for (int i = 0; i < smnOutMarka.size() && i < smnOutInn.size(); ++i)
            shown << fillOutBody(smnOutMarka.at(i), smnOutInn.at(i), QStringLiteral("****"));
        qDebug() << "KtnPrd::smenRpt body:" << shown;
        qDebug() << "KtnPrd::smenRpt outmrk:" << smnOutMarka;
        qDebug() << "KtnPrd::smenRpt outinn:" << smnOutInn;
        qDebug() << "KtnPrd::smenRpt invmrk:" << smnInvMarka;
        qDebug() << "KtnPrd::smenRpt invinn:" << smnInvInn;
        qDebug() << "KtnPrd::smenRpt inverrc:" << smnInvCode;
        qDebug() << "KtnPrd::smenRpt inverrt:" << smnInvText;
        qDebug() << "KtnPrd::smenRpt invdate:" << smnInvDate;
    }
    if (rc != 0)
        return rc;
    // both files are made; a failed one is named in the message
    const int inv = creSmenMrkInv(shift);
    const QString invText = lastMsgText;
    const int out = creSmenMrkOut(shift);
    if (inv == 0)
        return out;
    lastMsgText = lastMsgText.isEmpty() ? invText : invText + QStringLiteral("\r\n") + lastMsgText;
    return out != 0 ? out : inv;
}

int KtnPrd::creSmenMrkOut(ParaZI shift)
{
    lastMsgText.clear();
    if (mrkRpt == kJson)
        return creSmenMrkOutJson(shift);
    if (mrkRpt == kTxt)
        return creSmenMrkOutTxt(shift);
    return 0;
}

int KtnPrd::creSmenMrkInv(ParaZI shift)
{
    lastMsgText.clear();
    if (mrkRpt == kJson)
        return creSmenMrkInvJson(shift);
    if (mrkRpt == kTxt)
        return creSmenMrkInvTxt(shift);
    return 0;
}

QString KtnPrd::smenMrkFn(ParaZI shift, const QString &ending) const
{
    QString fn = jrnsmen ? jrnsmen->getJrnSmenTxt(shift, QStringLiteral("mrk")) : QString();
    if (fn.endsWith(QStringLiteral(".txt")))
        fn.chop(4);
    return fn + ending;
}

int KtnPrd::writeSmenMrk(ParaZI shift, const QString &ending, bool json, bool inv)
{
    const QString fn = smenMrkFn(shift, ending);
    const QString what = json ? QStringLiteral("json") : QStringLiteral("txt");
    QFile::remove(fn);
    const int n = inv ? smnInvMarka.size() : smnOutMarka.size();
    const bool sizesOk = inv ? (smnInvInn.size() == n && smnInvCode.size() == n && smnInvText.size() == n
                                && smnInvKod.size() == n && smnInvBarcode.size() == n && smnInvDate.size() == n)
                             : (smnOutInn.size() == n && smnOutKod.size() == n && smnOutBarcode.size() == n);
    QByteArray bytes;
    if (sizesOk) {
        QString text;
        for (int i = 0; i < n; ++i) {
            const QString cis = stringToJsonString(inv ? smnInvMarka.at(i) : smnOutMarka.at(i));
            if (!inv && !json)
                text += QStringLiteral("%1;\"%2\";%3;%4;").arg(smnOutInn.at(i), cis, smnOutKod.at(i), smnOutBarcode.at(i));
            else if (!inv)
                text += QStringLiteral("{\"cis\":\"%1\", \"inn\":\"%2\", \"code\":\"%3\",\"barcode\":\"%4\" }")
                            .arg(cis, smnOutInn.at(i), smnOutKod.at(i), smnOutBarcode.at(i));
            else if (!json)
                text += QStringLiteral("%1;%2;\"%3\";%4;%5;%6;%7;")
                            .arg(smnInvCode.at(i), smnInvInn.at(i), cis, smnInvKod.at(i), smnInvBarcode.at(i),
                                 // a refusal text of several lines stays on its record's line
                                 controlsAsBlanks(smnInvText.at(i)), smnInvDate.at(i));
            else
                // The error text comes from outside (a register or a
                // service): escaped so that the line stays JSON.
                text += QStringLiteral("{\"cis\":\"%1\", \"inn\":\"%2\", \"code\":\"%3\",\"barcode\":\"%4\", "
                                       "\"errcode\":%5, \"errtext\":\"%6\", \"date\":\"%7\" }")
                            .arg(cis, smnInvInn.at(i), smnInvKod.at(i), smnInvBarcode.at(i), smnInvCode.at(i),
                                 stringToJsonString(smnInvText.at(i)), smnInvDate.at(i));
            text += QStringLiteral("\r\n");
        }
        bytes = text.toUtf8();
    }
    if (!saveFileWhole(fn, bytes)) {
        lastMsg(1, QStringLiteral("Ошибка открытия %1-файла отчёта по маркам").arg(what));
        return 1;
    }
    if (!sizesOk) {
        lastMsg(2, QStringLiteral("Ошибка размеров списков реквизитов марок"));
        return 2;
    }
    return 0;
}

int KtnPrd::creSmenMrkOutTxt(ParaZI shift)
{
    return writeSmenMrk(shift, QStringLiteral(".out.txt"), false, false);
}

int KtnPrd::creSmenMrkOutJson(ParaZI shift)
{
    return writeSmenMrk(shift, QStringLiteral(".out.json"), true, false);
}

int KtnPrd::creSmenMrkInvTxt(ParaZI shift)
{
    return writeSmenMrk(shift, QStringLiteral(".inv.txt"), false, true);
}

int KtnPrd::creSmenMrkInvJson(ParaZI shift)
{
    return writeSmenMrk(shift, QStringLiteral(".inv.json"), true, true);
}
