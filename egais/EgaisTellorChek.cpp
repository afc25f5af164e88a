// The EGAIS cheque of a receipt: built from the receipt's marks, posted to
// the transport module, the reply judged and written back into the receipt.
#include "egais/EgaisTellor.h"

#include "common/EscapeLookup.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "common/TextHelpers.h"
#include "directories/SpravTov.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "exchange/korvex/DusKorvex.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "net/Http.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"
#include "tables/TypeReg.h"

#include <QCoreApplication>
#include <QNetworkRequest>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

// The header and fiscal-document values of a receipt.
struct ChekHead
{
    QDate date;
    QTime time;
    // fdNom keeps -1 when the receipt has no fiscal-document record; chekKassa tests for exactly
    // that value before it falls back to another number.
    int nom = 0, type = 0, fdNom = -1;
    QString fnNom;
};

// Walks the whole receipt, so when a kind of record occurs twice the later one wins. Values whose
// record is absent keep their defaults.
ChekHead chekHead(JrnCurCh *chek)
{
    const Jrn &j = *jrn;
    ChekHead h;
    for (int i = 0; i < chek->getRecCount(); ++i) {
        QByteArray r = chek->getRec(i);
        const int op = jrn->getOper(&r);
        if (op == j.kopCHEKNACH) {
            // trChekNach decodes the record into the receipt object's own chekDate, chekTime,
            // chekNom and chekType, so reading the head also changes chek. The values are copied
            // out at once.
            chek->trChekNach(&r);
            h.date = chek->chekDate;
            h.time = chek->chekTime;
            h.nom = chek->chekNom;
            h.type = chek->chekType;
        } else if (op == j.kopFDREKV) {
            h.fnNom = TabDsr::stringFromRec(&r, j.fdNomFn, QString()).trimmed();
            h.fdNom = TabDsr::intFromRec(&r, j.fdNomFd);
        }
    }
    return h;
}

// The template with %1.. replaced in one pass; a replaced value is never
// scanned again.
QString fill(const QString &tpl, const QStringList &args)
{
    // Placeholders have one digit, %1 to %9, so "%10" is argument 1 followed by "0". With the
    // arguments "a%2" and "b", the template "%1-%2" gives "a%2-b": text from the receipt that
    // looks like a placeholder stays as it is.
    QString out;
    out.reserve(tpl.size() + 256);
    for (int i = 0; i < tpl.size(); ++i) {
        const QChar c = tpl.at(i);
        if (c == QLatin1Char('%') && i + 1 < tpl.size() && tpl.at(i + 1).isDigit() && tpl.at(i + 1) != QLatin1Char('0')) {
            const int n = tpl.at(i + 1).digitValue();
            // A placeholder with no matching argument falls through and is copied literally, as is
            // "%0".
            if (n <= args.size()) {
                out += args.at(n - 1);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString xml(const QString &s)
{
    return strToXml(s);
}

// Takes the shift from the register itself, not from the receipt; without a register it is an
// empty string.
QString shiftOf(FiscReg *fr)
{
    if (!fr)
        return QString();
    bool flag = false;
    return reprFromReg(fr->getReg(QStringLiteral("тек.смена"), &flag), QString::fromLatin1(fmtPlain)).trimmed();
}

} // namespace

// ---------------------------------------------------------------------------
// The report
// ---------------------------------------------------------------------------

bool EgaisTellor::beginReport(JrnCurCh *chek, bool otmena, QWidget *parent, const QString &title,
                              TypeAlkChekRez *early, QByteArray *doc)
{
    // The document builders take no receipt argument and read curChek, so it must be set before
    // they run. The message text is emptied here so that the joined messages belong to this report
    // only.
    curChek = chek;
    lastMsgText.clear();
    if (!nastrterm || !nastrterm->isEgaisPrd()) {
        lastMsg(1, QStringLiteral("ЕГАИС отключён. Выгрузка ЕГАИС-чека запрещена."));
        *early = {-1, lastMsgText};
        return false;
    }
    // With neither strong-alcohol control on there is nothing to send: the answer is a success
    // without a message, given before the window is opened.
    if (!kontrKra && !kontrKraVskr) {
        *early = {0, QString()};
        return false;
    }
    parentWin = parent;
    setRptExecWin(parent);
    if (execWin)
        execWin->setTitle(title);
    // Must be reset before the post: a true value left from the previous cheque would end the wait
    // at once and have the old reply judged for this receipt.
    otvetReady = false;
    // Anything but V3 or V4, including the empty version used when pegaisglob is null, selects the
    // older document form.
    const QString ver = pegaisglob ? pegaisglob->getComVerChek() : QString();
    *doc = (ver == QStringLiteral("V3") || ver == QStringLiteral("V4")) ? chekAlkV34ToHttp(otmena) : chekAlkToHttp(otmena);
    return true;
}

// Runs the report from start to end and returns only with a verdict: build, post, wait, clean up,
// judge. In debug mode the whole job goes to putAlkChekDbg instead.
TypeAlkChekRez EgaisTellor::putAlkChek(JrnCurCh *chek, bool otmena, QWidget *parent)
{
    if (dbgMode)
        return putAlkChekDbg(chek, otmena, parent);
    TypeAlkChekRez early;
    QByteArray doc;
    if (!beginReport(chek, otmena, parent,
                     otmena ? QStringLiteral("Отмена ЕГАИС-чека для алкоголя.") : QStringLiteral("Выгрузка ЕГАИС-чека для алкоголя."),
                     &early, &doc))
        return early;
    // Set before the post because the cancel slot clears it. After the wait judgeReply reads it to
    // tell a timeout (still true) from the operator's cancel (false).
    waitOtvet = true;
    postChek(doc);
    // The wait: the reply and the cancel key arrive through the event loop.
    if (utmTimeout > 0 && waitOtvet && pHttp)
        static_cast<void>(EgaisAdmin::waitReply(&otvetReady, utmTimeout, waitStepMs, nullptr, &waitOtvet)); // otvetReady tells below
    if (!otvetReady && pHttp) {
        // Given up: the request is stopped, so a late reply is never taken
        // for the next receipt's.
        started = false;
        // started is cleared before this call, so if the abort itself leads to slOtvet, the slot
        // drops that reply instead of storing it.
        pHttp->abort();
        pHttp->delReply();
    }
    started = false;
    delRptExecWin();
    return judgeReply(otmena);
}

// Judges in a fixed order: no reply at all, then a transport or HTTP failure, then the content of
// the reply, and only then the change of the receipt. The marks are therefore untouched unless the
// module gave a ticket.
TypeAlkChekRez EgaisTellor::judgeReply(bool otmena)
{
    if (!otvetReady) {
        // The operator's own cancel is no lost link.
        lastMsg(1, waitOtvet ? QStringLiteral("Нет связи с УТМ.") : QStringLiteral("Выгрузка ЕГАИС-чека отменена операторм."));
        return {1, lastMsgText};
    }
    // A reply that came before the operator's cancel is judged as such: a
    // cheque the module registered must not stay "unreported".
    waitOtvet = false;
    if (otvetRc != 0) {
        lastMsg(otvetRc, otvetText);
        return {otvetRc, lastMsgText};
    }
    // rdcChekOtvet has already added the exact reason through lastMsg, so the returned text holds
    // that reason together with the general line added here.
    if (rdcChekOtvet() != 0) {
        lastMsg(1, QStringLiteral("Ошибка выгрузки ЕГАИС-чека."));
        return {1, lastMsgText};
    }
    // The module has the cheque: it is never sent again for this receipt,
    // so a receipt that could not take the ticket goes on with a message.
    if (!updateChek(otmena)) {
        lastMsg(1, QStringLiteral("ЕГАИС-чек принят УТМ, но его квитанция не записана в чек %1.").arg(kvitUrl));
        return {0, lastMsgText};
    }
    return {0, QString()};
}

bool EgaisTellor::updateChek(bool otmena)
{
    // The ticket is put even when some mark could not be changed, since the call stands before "&&
    // all"; the result is true only when both succeeded.
    const bool all = setReported(curChek, otmena);
    // A cancellation gets its own record names, such as EGAISURLAVR, unless kontrKraVskr is on;
    // then it uses the same names as a sale.
    return putEgaisKvit(curChek, (otmena && !kontrKraVskr) ? QStringLiteral("AVR") : QString()) >= 0 && all;
}

bool EgaisTellor::markTaken(JrnCurCh *chek)
{
    return chek && jrn && setReported(chek, false);
}

bool EgaisTellor::setReported(JrnCurCh *chek, bool otmena)
{
    // One record that cannot be replaced does not stop the walk: the remaining marks are still
    // set, and the failure is remembered for the result.
    bool all = true;
    const Jrn &j = *jrn;
    // True while the walk is inside a goods line, from its kopTOV record up to the first record
    // that isTovSubKop refuses. Only marks within such a line are changed.
    bool inLine = false;
    for (int i = 0; i < chek->getRecCount(); ++i) {
        QByteArray r = chek->getRec(i);
        const int op = jrn->getOper(&r);
        if (op == j.kopTOV) {
            inLine = true;
            continue;
        }
        if (inLine && j.isTovSubKop(op)) {
            if (op == j.kopEGAISM1 || op == j.kopEGAISM2 || op == j.kopEGAISM3) {
                // The flag goes into all three pieces of a mark: 1 for reported, 0 after a
                // cancellation.
                TabDsr::intToRec(otmena ? 0 : 1, &r, j.egmFlag);
                bool replaced = false;
                chek->replRec(i, r, &replaced);
                if (!replaced)
                    all = false;
            }
            continue;
        }
        inLine = false;
        // On a cancellation, a record outside the goods lines whose operation kopForKra accepts is
        // switched to the operation of the same name with "OTM" appended.
        if (otmena && kopForKra(op))
            chek->setKopRec(jrn->getKop(jrn->getStrKop(op) + QStringLiteral("OTM")), i);
    }
    return all;
}

// ---------------------------------------------------------------------------
// The documents
// ---------------------------------------------------------------------------

QList<EgaisTellor::Bottle> EgaisTellor::bottles(bool withVolume)
{
    // Gives one entry for each complete mark, not for each goods line: a line with two marks
    // yields two bottles with the same price and barcode, a line without marks yields none.
    QList<Bottle> out;
    const Jrn &j = *jrn;
    JrnCurCh *chek = curChek;
    for (int i = 0; i < chek->getRecCount(); ++i) {
        QByteArray r = chek->getRec(i);
        if (jrn->getOper(&r) != j.kopTOV)
            continue;
        QByteArray tov = jrn->getTovFromRec(r);
        Bottle b;
        b.price = TabDsr::int64ToStr(spravtov->cenaFromRecord(tov), BinFldDsr::SUMMA, QString());
        QString ean = spravtov->barcodeFromRecord(tov);
        // The field may carry zero characters after the code; the text is cut at the first, as
        // trimmed() would leave them and the length test below would fail.
        const int zero = ean.indexOf(QChar(0));
        if (zero >= 0)
            ean.truncate(zero);
        ean = ean.trimmed();
        // A twelve-digit code goes as a thirteen-digit EAN: "0", its first
        // eleven digits and the check digit over those twelve.
        if (ean.size() == 12) {
            bool ok = false;
            // For 012345678905 the last digit is dropped and "0" put in front, giving
            // 001234567890; its check digit is 5, so the result is 0012345678905. If the
            // conversion fails, the twelve digits are kept.
            const QString e13 = SpravTov::krToEan13(QStringLiteral("0") + ean.left(11), &ok);
            if (ok)
                ean = e13;
        }
        b.ean = ean;
        // In debug mode two reserved barcodes switch dbgErr off and on. The builders clear it
        // before the walk, and with several such goods the last one decides.
        if (dbgMode) {
            if (ean == QStringLiteral("9999999999998"))
                dbgErr = false;
            else if (ean == QStringLiteral("9999999999999"))
                dbgErr = true;
        }
        if (withVolume) {
            const QString vol = getAlkVolume(spravtov->kodFromRecord(tov).trimmed(), &tov);
            bool ok = false;
            b.volume = QString::number(TabDsr::strToInt(vol, BinFldDsr::KOLICH, &ok));
        }
        QString text;
        // The line's sub-records follow it directly. The first piece starts the text afresh, the
        // second extends it and the third completes it, so "AB", "CD", "EF" give "ABCDEF". A mark
        // without its third piece yields no bottle.
        int k = i + 1;
        for (; k < chek->getRecCount(); ++k) {
            QByteArray s = chek->getRec(k);
            const int op = jrn->getOper(&s);
            if (!j.isTovSubKop(op))
                break;
            const QString piece = TabDsr::stringFromRec(&s, j.egmText, QString());
            if (op == j.kopEGAISM1) {
                text = piece;
            } else if (op == j.kopEGAISM2) {
                text += piece;
            } else if (op == j.kopEGAISM3) {
                text += piece;
                b.marka = text;
                out << b;
            }
        }
        // k stands on the first record after the line, and the loop's own increment leads there.
        // With goods at 4 and marks at 5 to 7, k is 8 and i becomes 7, so goods at 8 are not
        // skipped.
        i = k - 1;
    }
    return out;
}

void EgaisTellor::chekKassa(int fr, QString *kassa, QString *shift, int *number)
{
    const ChekHead h = chekHead(curChek);
    // The main register also serves when the additional one is asked for but absent.
    FiscReg *reg = fr == 1 && dopfiscReg ? dopfiscReg : fiscReg;
    *shift = shiftOf(reg);
    // The number recorded in the receipt's fiscal document comes first. Without it the additional
    // register's last cheque number plus one is used, or for the main register the number from the
    // receipt's head. The cash desk follows the same idea: the recorded fnNom, else the register's
    // serial number.
    if (h.fdNom != -1)
        *number = h.fdNom;
    else if (fr == 1)
        *number = doplastFrStat.lastChek + 1;
    else
        *number = h.nom;
    *kassa = !h.fnNom.isEmpty() ? h.fnNom : (reg ? reg->serialNumber.trimmed() : QString());
}

QByteArray EgaisTellor::chekAlkToHttp(bool otmena)
{
    dbgErr = false;
    if (!curChek || !jrn || !spravtov)
        return QByteArray();
    const int fr = getFrForKraPiv();
    const ChekHead h = chekHead(curChek);
    // This form has no field for the kind of operation, so the direction is in the sign of the
    // price: a cancelled type 2 or an uncancelled type 3 goes with "-", a cancelled type 3 without
    // it.
    const bool minus = (h.type == 2 && otmena) || (h.type == 3 && !otmena);
    QString content;
    for (const Bottle &b : bottles(false))
        content += fill(obrChequeBottle, {xml((minus ? QStringLiteral("-") : QString()) + b.price), xml(b.marka), xml(b.ean)});
    if (content.isEmpty())
        return QByteArray();
    const QString datetime = h.date.toString(QStringLiteral("ddMMyy")) + h.time.toString(QStringLiteral("hhmm"));
    QString kassa, shift;
    int number = 0;
    chekKassa(fr, &kassa, &shift, &number);
    // Keeps the cancellation's number apart from that of the cheque it cancels: 57 becomes
    // 1000057, and 1000057 becomes 57.
    if (h.type == 2 && otmena)
        number = number > 1000000 ? number - 1000000 : number + 1000000;
    // content goes in without xml() because it is markup already, its values escaped bottle by
    // bottle; escaping it again would turn the tags into text.
    return fill(obrCheque, {xml(inn), xml(kpp), xml(licAddress), xml(shopName), xml(kassa), xml(shift),
                            QString::number(number), xml(datetime), content})
        .toUtf8();
}

QByteArray EgaisTellor::chekAlkV34ToHttp(bool otmena)
{
    dbgErr = false;
    if (!curChek || !jrn || !spravtov)
        return QByteArray();
    const int fr = getFrForKraPiv();
    // Created anew at each build, so building the document twice for one receipt gives two
    // different identities.
    const QString identity = creUUID();
    const ChekHead h = chekHead(curChek);
    // Here the direction is carried by this word, and prices stay without a sign.
    const QString type = (otmena || h.type == 3) ? QStringLiteral("Возврат") : QStringLiteral("Продажа");
    const QString date = h.date.toString(QStringLiteral("yyyy-MM-dd")) + h.time.toString(QStringLiteral("'T'hh:mm:ss"));
    QString kassa, shift;
    int number = 0;
    chekKassa(fr, &kassa, &shift, &number);
    const bool v4 = pegaisglob && pegaisglob->getComVerChek() == QStringLiteral("V4");
    QString content;
    // Only V4 has a volume, so it is looked up for V4 alone. The argument order must match the
    // templates: mark, barcode, price here, while the older form takes price, mark, barcode.
    for (const Bottle &b : bottles(v4)) {
        if (v4)
            content += fill(obrChequeV4Bottle, {xml(b.marka), xml(b.ean), xml(b.price), xml(b.volume)});
        else
            content += fill(obrChequeV3Bottle, {xml(b.marka), xml(b.ean), xml(b.price)});
    }
    if (content.isEmpty())
        return QByteArray();
    return fill(v4 ? obrChequeV4 : obrChequeV3, {xml(fsrarId), identity, xml(date), xml(kassa), xml(shift),
                                                 QString::number(number), type, content})
        .toUtf8();
}

int EgaisTellor::getFrForKraPiv()
{
    // Without an additional register the answer is 0 whatever the setting says. The builders pass
    // the result to chekKassa, which chooses the cash desk, shift and number by it.
    if (!dopfiscReg || !nastrterm)
        return 0;
    const int vibor = nastrterm->viborFr();
    if (vibor == 0)
        return 0;
    if (vibor == 1)
        return 1;
    // Both registers: the alcohol goes with the additional one, and so does
    // its cancellation once the marks are reported.
    return curChek && testEgais(curChek, nullptr) ? 1 : 0;
}

QString EgaisTellor::getAlkVolume(const QString &code, QByteArray *tov)
{
    // When this link exists it is the only source: its empty answer becomes "0" and the goods
    // directory is not tried. Otherwise the directory's field "доп_3" is read, but only if alcohol
    // parameters are set to come from there.
    if (pduskorvex) {
        const QString v = pduskorvex->getAlkVol(code, tov);
        return v.isEmpty() ? QStringLiteral("0") : v;
    }
    if (parmAlk == PARM_SPRAVTOV && spravtov && spravtov->tovDsr && tov) {
        BinFldDsr *f = spravtov->getBinFldDsr(spravtov->tovDsr, QStringLiteral("доп_3"));
        if (f)
            return TabDsr::reprFromRec(tov, f, QString::fromLatin1(fmtPlain)).trimmed();
    }
    return QStringLiteral("0");
}

// ---------------------------------------------------------------------------
// The post and its reply
// ---------------------------------------------------------------------------

QByteArray EgaisTellor::multipartBody(const QByteArray &doc, QString *boundary)
{
    *boundary = pHttp ? pHttp->genRandStr(30) : Http(QString()).genRandStr(30);
    const QString ver = pegaisglob ? pegaisglob->getComVerChek() : QString();
    // For V4 the part is named ChequeV4.xml, for an empty version Cheque.xml. The boundary goes
    // back to the caller, whose header must name the same one.
    return EgaisAdmin::multipart(QStringLiteral("Cheque%1.xml").arg(ver), doc, *boundary);
}

QString EgaisTellor::utmUrl() const
{
    const QString ver = pegaisglob ? pegaisglob->getComVerChek() : QString();
    // With V4 the address ends in "/xml?type=ChequeV4"; with no version the query is left out
    // altogether.
    const QString query = ver.isEmpty() ? QString() : QStringLiteral("?type=Cheque%1").arg(ver);
    return QStringLiteral("http://%1:%2/xml%3").arg(utmHost, utmPort, query);
}

void EgaisTellor::postChek(const QByteArray &doc)
{
    // Nothing is posted without the HTTP object; otvetReady then stays false and judgeReply
    // reports a lost link.
    if (!pHttp)
        return;
    QString boundary;
    const QByteArray body = multipartBody(doc, &boundary);
    const QString url = utmUrl();
    QNetworkRequest req{QUrl(url)};
    req.setRawHeader("Host", EgaisAdmin::hostOfUrl(url).toLocal8Bit());
    req.setRawHeader("Content-type", "multipart/form-data, boundary=" + boundary.toLatin1());
    req.setRawHeader("Content-Length", QByteArray::number(body.size()));
    if (msgLevel > 2)
        SysLog::logText(QStringLiteral("EgaisTellor::postChek: %1 %2").arg(EgaisAdmin::hostOfUrl(url), url));
    // Set before the request is handed over: slOtvet drops whatever arrives while this is false,
    // even a reply that came at once.
    started = true;
    pHttp->processRequest(Http::Post, req, body, QString());
}

void EgaisTellor::slOtvet(int rc)
{
    if (!started) {
        // The reply of a cheque given up already: never this receipt's.
        SysLog::logText(QStringLiteral("EgaisTellor: поздний ответ УТМ отброшен (%1).").arg(rc));
        pHttp->delReply();
        return;
    }
    // The text is copied before delReply at the end. An HTTP status of 400 or more replaces rc, so
    // a 503 reaches the caller of putAlkChek as rc 503 with the reply's body as its message.
    otvetText = QString::fromUtf8(pHttp->ansRequest());
    if (rc == Http::TooLong) {
        // No cheque reply is that long: a failure of the report.
        otvetText = QStringLiteral("Ответ УТМ длиннее %1 байт.").arg(pHttp->maxAnswer());
        rc = 1;
    } else if (pHttp->httpStatus() >= 400)
        rc = pHttp->httpStatus();  // the module's own refusal: its HTTP code
    if (msgLevel > 1)
        SysLog::logText(QStringLiteral("EgaisTellor::slOtvet: %1 %2").arg(rc).arg(otvetText));
    otvetRc = rc;
    otvetReady = true;
    started = false;
    pHttp->delReply();
}

void EgaisTellor::slOtmena()
{
    SysLog::logText(QStringLiteral("EgaisTellor::slOtmena"));
    // Only ends the wait; putAlkChek itself then stops the request. If the reply is already in,
    // the cancel has no effect on the verdict.
    waitOtvet = false;
}

int EgaisTellor::rdcChekOtvet()
{
    // These fields outlive a report, so they are emptied first; otherwise the previous cheque's
    // url could pass for this one's ticket.
    kvitUrl.clear();
    kvitSign.clear();
    kvitVer.clear();
    kvitErr.clear();
    bool seenA = false;
    QXmlStreamReader x(otvetText);
    while (!x.atEnd() && !x.hasError()) {
        // Only opening tags matter and their depth is not checked; if a tag is repeated, the last
        // one counts.
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef n = x.name();
        if (n == QLatin1String("A")) {
            seenA = true;
        } else if (n == QLatin1String("error")) {
            // An empty error element leaves kvitErr empty and so does not count as a refusal; any
            // text in it does.
            kvitErr = x.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (n == QLatin1String("url")) {
            kvitUrl = x.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (n == QLatin1String("sign")) {
            kvitSign = x.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (n == QLatin1String("ver")) {
            kvitVer = x.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    // The module took the cheque only when it answered whole and gave its
    // ticket: a reply cut short or without a url is no acceptance, and the
    // marks stay unreported.
    if (!seenA)
        kvitErr = QStringLiteral("Нет тега <A> в ответе на посылку чека.");
    else if (kvitErr.isEmpty() && x.hasError())
        kvitErr = QStringLiteral("Ответ УТМ на посылку чека не разобран: %1.").arg(x.errorString());
    else if (kvitErr.isEmpty() && kvitUrl.trimmed().isEmpty())
        kvitErr = QStringLiteral("Нет квитанции <url> в ответе на посылку чека.");
    if (msgLevel > 1)
        SysLog::logText(QStringLiteral("EgaisTellor::rdcChekOtvet: url=%1 sign=%2 ver=%3 error=%4")
                            .arg(kvitUrl, kvitSign, kvitVer, kvitErr));
    if (!kvitErr.isEmpty()) {
        lastMsg(1, kvitErr);
        return 1;
    }
    return 0;
}

int EgaisTellor::putEgaisKvit(JrnCurCh *chek, const QString &suffix)
{
    // The url goes first and its index is the result; the signature and version follow, and a
    // failure of any of the three gives -1.
    const int rc = putEgaisText(chek, QStringLiteral("EGAISURL") + suffix, kvitUrl);
    const bool rest = putEgaisText(chek, QStringLiteral("EGAISSIGN") + suffix, kvitSign) >= 0
                      && putEgaisText(chek, QStringLiteral("EGAISVER") + suffix, kvitVer) >= 0;
    return rest ? rc : -1;
}

int EgaisTellor::putEgaisText(JrnCurCh *chek, const QString &oper, const QString &text)
{
    const int len = markFieldLen();
    // A length of zero must be refused here: the loop below would cut nothing off the rest and
    // never end.
    if (!chek || !jrn || len <= 0)
        return -1;
    QList<QByteArray> pieces;
    // With a field of 100 characters, a text of 100 is one whole record, 200 gives first and last
    // with no middle, and 250 gives 100, 100 and 50. An empty text still gets its one whole
    // record.
    if (text.size() <= len) {
        pieces << jrn->creEGAIST(oper, TXT_WHOLE, text);
    } else {
        pieces << jrn->creEGAIST(oper, TXT_FIRST, text.left(len));
        QString rest = text.mid(len);
        while (rest.size() > len) {
            pieces << jrn->creEGAIST(oper, TXT_MID, rest.left(len));
            rest = rest.mid(len);
        }
        pieces << jrn->creEGAIST(oper, TXT_LAST, rest);
    }
    // A piece the receipt has no room for is not placed: no text stands cut
    // (a url cut short prints as another one on the slip) and the receipt
    // keeps within its records.
    return putWhole(chek, pieces, oper);
}

// ---------------------------------------------------------------------------
// The progress window and the messages
// ---------------------------------------------------------------------------

void EgaisTellor::setRptExecWin(QWidget *parent)
{
    // Any earlier window is removed first, so at most one is held. The new one may be null, hence
    // the tests of execWin before use.
    delRptExecWin();
    execWin = openOperationProgress(parent, QString(), [this] { slOtmena(); });
    execWinOk = execWin != nullptr;
}

void EgaisTellor::delRptExecWin()
{
    delete execWin;
    // Cleared so that a second call deletes nothing and a late progress call finds no window.
    execWin = nullptr;
    execWinOk = false;
}

void EgaisTellor::progress(const QString &text, qint64 done, qint64 total)
{
    if (!execWin)
        return;
    // 50 of 200 shows as "25%". With a total of zero the plain count is shown, which also avoids
    // dividing by zero.
    execWin->setState(text + QLatin1Char(' ')
                      + (total != 0 ? QString::number(done * 100 / total) + QLatin1Char('%') : QString::number(done)));
}

void EgaisTellor::lastMsg(int level, const QString &text)
{
    // Adds to the text already gathered; only beginReport empties it.
    EgaisAdmin::addMsg(&lastMsgText, level, text);
}
