// The marks of one form B of register 3 requested from EGAIS: the request
// files and state, the posting of QueryRestBCode, the check for the reply
// and the marks stored; the batch send and the choice list.
#include "egais/EgaisReg3Ost.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisDocums.h"
#include "egais/EgaisGlob.h"
#include "egais/EgaisPrihAlk.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <memory>

namespace {

// These words are the values kept in the state field of the request record, and the code branches
// by comparing them whole. Changing one leaves records already written unmatched: a request stored
// as kKvit would no longer be known as sent, and alkOtprFb2Mrk would post it again.
const char *const kInWork = "в работе";
const char *const kKvit = "квитанция получена";
const char *const kSent = "акт отправлен";
const char *const kGot = "марки получены";
const char *const kErr = "ошибка";

QString u(const char *s) { return QString::fromUtf8(s); }

// The reply readers of the EGAIS menu (a bare one when it is not made).
EgaisDocums *readers(std::unique_ptr<EgaisDocums> *own)
{
    // The shared reader is only borrowed and own stays empty; otherwise own holds the new one. The
    // caller therefore keeps own alive for as long as it uses the returned pointer.
    if (pegaisdocs)
        return pegaisdocs;
    own->reset(new EgaisDocums);
    return own->get();
}

} // namespace

// Connected to pegaisadm's snWait only while a request runs. Handling events here keeps the window
// painted during the wait, and it also means that other slots can run in the middle of a post or a
// check.
void EgaisReg3Ost::slWait(int sec)
{
    if (rptWin)
        rptWin->setState(QStringLiteral("Ожидание ответа - %1 сек.").arg(sec));
    QCoreApplication::processEvents();
}

// Turns a form B into the names of its request files, kept in members that each call overwrites:
// the methods below work on the form B set last. "TEST-FB-123" loses "TEST-", then "FB-", and
// gives the prefix "r123"; "FB-123" gives the same one, in upper or lower case.
bool EgaisReg3Ost::setFb2Ffn(const QString &formB)
{
    QString s = formB;
    s.remove(QStringLiteral("TEST-"), Qt::CaseInsensitive);
    s.remove(QStringLiteral("FB-"), Qt::CaseInsensitive);
    // The form B comes from EGAIS and names files: a plain name only.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    // Dots, slashes and wildcards do not match, so the name stays inside fb2MrkDir and can be put
    // into the file patterns of removeFb2File. A bare "FB-" leaves an empty string and is refused
    // as well. The names are cleared so that no later step touches the files of the form B set
    // before.
    if (!plain.match(s).hasMatch()) {
        fb2Pref.clear();
        fb2AcoFfn.clear();
        fb2KvFfn.clear();
        fb2AktFfn.clear();
        fb2MrkBinFfn.clear();
        fb2MrkTxtFfn.clear();
        fb2RplFfn.clear();
        return false;
    }
    fb2Pref = QStringLiteral("r") + s;
    fb2AcoFfn = fb2MrkDir + fb2Pref + QStringLiteral("_aco.xml");
    fb2KvFfn = fb2MrkDir + fb2Pref + QStringLiteral("_kv.xml");
    fb2AktFfn = fb2MrkDir + fb2Pref + QStringLiteral("_akt.bin");
    fb2MrkBinFfn = fb2MrkDir + fb2Pref + QStringLiteral("_mrk.bin");
    fb2MrkTxtFfn = fb2MrkDir + fb2Pref + QStringLiteral("_mrk.txt");
    // Kept without an extension: alkRplMrkForFb2 adds ".xml" when it downloads the reply, while
    // the reply readers are given the bare name.
    fb2RplFfn = fb2MrkDir + fb2Pref + QStringLiteral("_rpl");
    // Ties the state file to its record description before any field of it is read or written by
    // name.
    if (fileKesh && pReg3MrkAktDsr)
        EgaisGlob::regFile(fb2AktFfn, pReg3MrkAktDsr);
    return true;
}

// The text file is the last thing alkSetMrkForFb2 writes, so its presence means that the marks are
// already in the directory. As a side effect the file names now belong to this form B.
bool EgaisReg3Ost::isRplMrk(const QString &formB)
{
    return setFb2Ffn(formB) && QFileInfo::exists(fb2MrkTxtFfn);
}

// The state is appended to *state, not assigned, so the caller passes an empty string. Without a
// request file the answer is false and the text is kInWork.
bool EgaisReg3Ost::isAktMrk(const QString &formB, QString *state)
{
    const bool have = setFb2Ffn(formB) && QFileInfo::exists(fb2AktFfn);
    *state += have ? reqState() : u(kInWork);
    return have;
}

// Reads the record of the form B given last to setFb2Ffn; fileKesh must exist. The text is trimmed
// because callers compare it with the state words by plain equality.
QString EgaisReg3Ost::reqState()
{
    return fileKesh->getReprFromFile(fb2AktFfn, 0, QStringLiteral("состояние"), QString::fromLatin1(fmtPlain)).trimmed();
}

bool EgaisReg3Ost::setReqErr(const QString &comment)
{
    // The state's result is kept aside and the comment is written before the two are joined. With
    // the operands of && swapped, a refused state would skip the comment, and the reason for the
    // error would be lost.
    const bool state = setReq(QStringLiteral("состояние"), u(kErr));
    return setReq(QStringLiteral("комент.Ответа"), comment) && state;
}

bool EgaisReg3Ost::setReq(const QString &field, const QString &value)
{
    if (fileKesh->setReprToFile(fb2AktFfn, 0, field, value))
        return true;
    lastMsg(1, EgaisGlob::wrErrText(fb2AktFfn, field));
    return false;
}

// Forgets the request of a form B altogether. With its state file gone, alkOtprFb2Mrk starts from
// a default record and may post again, even after a request that ended in kErr.
void EgaisReg3Ost::removeFb2File(const QString &formB)
{
    if (!setFb2Ffn(formB))
        return;
    // The underscore after the prefix keeps the files of longer numbers out: "r123_*.*" takes
    // r123_akt.bin but not r1234_akt.bin.
    const QStringList files = QDir(fb2MrkDir).entryList({fb2Pref + QStringLiteral("_*.*")}, QDir::Files);
    SysLog::logText(QStringLiteral("EgaisReg3Ost::removeFb2File sl: %1").arg(files.join(QLatin1Char(','))));
    for (const QString &f : files) {
        if (fileKesh)
            static_cast<void>(fileKesh->removeFile(fb2MrkDir + f)); // the file itself is removed just below
        // The cache may have deleted the file already, and then remove fails. Only a file that is
        // still there afterwards is reported.
        if (!QFile::remove(fb2MrkDir + f) && QFileInfo::exists(fb2MrkDir + f))
            lastMsg(1, QStringLiteral("Не удалён файл %1").arg(fb2MrkDir + f));
    }
}

// slFb2Reg3 must hold the current register 3 before this runs: a request whose form B is not in
// the list loses its files, so an empty list would clear them all.
void EgaisReg3Ost::delOldRplMrk()
{
    // Every request has its state file: it names the form B asked for.
    const QStringList files = QDir(fb2MrkDir).entryList({QStringLiteral("r*_akt.bin")}, QDir::Files, QDir::Name);
    SysLog::logText(QStringLiteral("EgaisReg3Ost::formSlFb2FromMrk16 rrbc: %1").arg(files.join(QLatin1Char(','))));
    for (int i = 0; i < files.size(); ++i) {
        QString s = files.at(i);
        // "r123_akt.bin" loses its last 8 characters and becomes "r123"; without the leading "r"
        // it is "123".
        s.chop(int(qstrlen("_akt.bin")));
        s = s.mid(1);
        // setFb2Ffn dropped the prefixes from the name, so the number alone cannot tell which one
        // it had. Both spellings are looked up, and either keeps the files.
        if (slFb2Reg3.contains(QStringLiteral("FB-") + s) || slFb2Reg3.contains(QStringLiteral("TEST-FB-") + s))
            continue;
        SysLog::logText(QStringLiteral("EgaisReg3Ost::formSlFb2FromMrk16 del i: %1 %2 %3").arg(i).arg(files.at(i), s));
        const QStringList mine = QDir(fb2MrkDir).entryList({QStringLiteral("r%1_*.*").arg(s)}, QDir::Files);
        for (const QString &f : mine) {
            if (fileKesh)
                static_cast<void>(fileKesh->removeFile(fb2MrkDir + f)); // the file itself is removed just below
            if (!QFile::remove(fb2MrkDir + f) && QFileInfo::exists(fb2MrkDir + f))
                lastMsg(1, QStringLiteral("Не удалён файл %1").arg(fb2MrkDir + f));
        }
    }
}

// Posts the request once and keeps its progress in the state record, so that a later run or a
// restart knows where it stands. The order is fixed: state file, filled template, kInWork, copy of
// the document, post, receipt, kKvit.
int EgaisReg3Ost::alkOtprFb2Mrk(const QString &formB, QWidget *parent)
{
    SysLog::logText(QStringLiteral("EgaisReg3Ost::alkOtprFb2Mrk: %1").arg(formB));
    lastMsgText.clear();
    if (!fileKesh || !pReg3MrkAktDsr || !pegaisglob || !setFb2Ffn(formB)) {
        lastMsg(1, QStringLiteral("Недопустимая справка Б <%1>.").arg(formB));
        return 1;
    }
    // A new request gets a default record here, whose state matches none of the words tested below
    // unless the default says so; an existing record is left as it is.
    if (!QFileInfo::exists(fb2AktFfn) && fileKesh->creFileDflt(fb2AktFfn) != 0) {
        lastMsg(1, EgaisGlob::wrErrText(fb2AktFfn));
        return 1;
    }
    const QString state = reqState();
    SysLog::logText(QStringLiteral("EgaisReg3Ost::alkOtprFb2Mrk stat: %1 %2").arg(fb2AktFfn, state));
    // kInWork is not in the list: such a request was prepared but its posting was never recorded,
    // so it goes again. kErr is in it, so a failed request is not repeated while its state file
    // exists.
    if (state == u(kKvit) || state == u(kSent) || state == u(kGot) || state == u(kErr))
        return 2;
    bool complete = false;
    // The sender's id and the form B replace their placeholders in the template. An empty template
    // or an incomplete filling stops the request before its state is touched.
    const QString doc = EgaisPrihAlk::fillTemplate(
        fb2mrkzapr, {{QStringLiteral("%fsrar_id"), pegaisglob->fsrarId, true}, {QStringLiteral("%fb2"), formB, true}},
        &complete);
    if (fb2mrkzapr.isEmpty() || !complete) {
        SysLog::logText(QStringLiteral("EgaisReg3Ost::alkOtprFb2Mrk akttxt: %1 %2").arg(doc, formB));
        lastMsg(1, QStringLiteral("Ошибка формирования файла акта запроса марок, образец <%1>.").arg(QStringLiteral("fb2mark.txt")));
        return 1;
    }
    // Nothing goes to the module unless its state and its copy are kept.
    if (!setReq(QStringLiteral("состояние"), u(kInWork)) || !setReq(QStringLiteral("комент.Ответа"), QString()))
        return 1;
    SysLog::logText(QStringLiteral("EgaisReg3Ost::alkOtprFb2Mrk pref: %1 %2 %3").arg(fb2Pref, fb2AktFfn, fb2KvFfn));
    if (!pegaisglob->stringToFile(fb2AcoFfn, doc, true)) {
        lastMsg(1, EgaisGlob::wrErrText(fb2AcoFfn));
        return 1;
    }
    if (!pegaisadm) {
        lastMsg(1, QStringLiteral("Нет клиента ЕГАИС."));
        static_cast<void>(setReqErr(QString())); // a state not written is told by setReq
        return 1;
    }
    const QString title = QStringLiteral("Запрос марок для справки Б %1.").arg(formB);
    rptWin = openOperationProgress(parent, title, nullptr);
    // The wait signal is connected for this one post only and cut before the window is deleted, so
    // slWait cannot reach a window that is gone.
    const QMetaObject::Connection wait = connect(pegaisadm, &EgaisAdmin::snWait, this, &EgaisReg3Ost::slWait);
    const bool posted = pegaisadm->postDok(QStringLiteral("QueryRestBCode.xml"), QStringLiteral("QueryRestBCode"), title,
                                           doc.toUtf8(), fb2KvFfn, true);
    disconnect(wait);
    delete rptWin;
    rptWin = nullptr;
    SysLog::logText(QStringLiteral("EgaisReg3Ost::alkOtprFb2Mrk post rez: %1").arg(posted ? "true" : "false"));
    if (posted) {
        // The receipt is written before the state. Since || stops at the first failure, a record
        // in state kKvit has its receipt stored, and alkRplMrkForFb2 needs that receipt to find
        // the reply.
        if (!setReq(QStringLiteral("квитанция"), pegaisadm->kvitUrl) || !setReq(QStringLiteral("состояние"), u(kKvit))) {
            lastMsg(1, QStringLiteral("Запрос марок отправлен, но квитанция %1 не записана.").arg(pegaisadm->kvitUrl));
            return 1;
        }
        SysLog::logText(QStringLiteral("EgaisReg3Ost::alkOtprFb2Mrk post ok: %1").arg(pegaisadm->kvitUrl));
        return 0;
    }
    const QString why = pegaisadm->getLastMsg();
    lastMsg(1, why);
    // The reason goes into the record too, so that later checks and the automatic run can tell it
    // without asking the module again.
    static_cast<void>(setReqErr(why)); // a state not written is told by setReq
    SysLog::logText(QStringLiteral("EgaisReg3Ost::alkOtprFb2Mrk post err:"));
    return 1;
}

// One check for the reply, without waiting. 0 only says that nothing failed: no request, no
// receipt yet, no reply yet and marks stored all give 0, so the caller reads reqState() to learn
// which it was.
int EgaisReg3Ost::alkRplMrkForFb2(const QString &formB, bool readDocs, QWidget *parent)
{
    SysLog::logText(QStringLiteral("EgaisReg3Ost::alkRplMrkForFb2: %1 %2").arg(formB).arg(readDocs));
    lastMsgText.clear();
    if (!fileKesh || !setFb2Ffn(formB) || !QFileInfo::exists(fb2AktFfn))
        return 0;
    QString state = reqState();
    if (state == u(kGot))
        return 0;
    // An ended request repeats its stored comment at each check and does not go to the module.
    if (state == u(kErr)) {
        lastMsg(1, fileKesh->getReprFromFile(fb2AktFfn, 0, QStringLiteral("комент.Ответа"), QString::fromLatin1(fmtPlain))
                       .trimmed());
        return 1;
    }
    const QString kvit =
        fileKesh->getReprFromFile(fb2AktFfn, 0, QStringLiteral("квитанция"), QString::fromLatin1(fmtPlain)).trimmed();
    SysLog::logText(QStringLiteral("EgaisReg3Ost::alkRplMrkForFb2 kvit: %1").arg(kvit));
    if (kvit.isEmpty() || !pegaisadm)
        return 0;
    rptWin = openOperationProgress(parent, QStringLiteral("Проверка ответа на запрос марок"), nullptr);
    const QMetaObject::Connection wait = connect(pegaisadm, &EgaisAdmin::snWait, this, &EgaisReg3Ost::slWait);
    // From here on the window is open and the signal connected, so each return has to pass through
    // end; a plain return would leave both behind.
    const auto end = [&](int rc) {
        disconnect(wait);
        delete rptWin;
        rptWin = nullptr;
        return rc;
    };
    // The module's list of requests is read only until the receipt is found in it. The state then
    // becomes kSent, and the next checks go straight to the replies.
    if (state == u(kKvit)) {
        if (!pegaisadm->getZaprUrl()) {
            lastMsg(1, pegaisadm->getLastMsg());
            return end(1);
        }
        if (!pegaisadm->getUrlFromZapr(kvit).isEmpty() && !setReq(QStringLiteral("состояние"), u(kSent)))
            return end(1);
    }
    // With readDocs false the list of incoming documents is not requested again, and the search
    // below uses what pegaisadm already holds. That lets a caller check several form B numbers
    // after one reading.
    if (readDocs && !pegaisadm->getDocsUrl()) {
        lastMsg(1, pegaisadm->getLastMsg());
        return end(1);
    }
    const QString url = pegaisadm->getUrlFromDocs(kvit);
    SysLog::logText(QStringLiteral("EgaisReg3Ost::alkRplMrkForFb2 url: %1").arg(url));
    // No reply yet is not an error: the state stays as it was and the next check looks again.
    if (url.isEmpty())
        return end(0);
    // The kind of reply is read from its address. ReplyRestBCode carries the marks; a Ticket in
    // answer to this request carries a comment instead and ends it in error. When both words
    // occur, the marks branch is taken.
    const bool marks = url.contains(QStringLiteral("ReplyRestBCode"), Qt::CaseInsensitive);
    const bool ticket = url.contains(QStringLiteral("Ticket"), Qt::CaseInsensitive);
    if (!marks && !ticket) {
        // Not an answer to this request: it stays at the module for its
        // owner, and the request ends instead of waiting for ever.
        const QString text = QStringLiteral("Неизвестный ответ на запрос марок: %1").arg(url);
        lastMsg(1, text);
        static_cast<void>(setReqErr(text)); // a state not written is told by setReq
        return end(1);
    }
    // A failed download changes neither the state nor the reply at the module, so the next check
    // can fetch it again.
    if (!pegaisadm->getUrl(fb2RplFfn + QStringLiteral(".xml"), url, QStringLiteral("Чтение марок"), true)) {
        lastMsg(1, pegaisadm->getLastMsg());
        return end(1);
    }
    int rc = 0;
    // Tells whether the outcome was written to the state record, not whether the marks were good.
    // A reply that could not be used but was recorded as kErr has stored true and rc 1, and is
    // dropped from the module like a good one.
    bool stored = true;
    if (marks) {
        if (alkSetMrkForFb2(formB) == 0) {
            stored = setReq(QStringLiteral("состояние"), u(kGot));
            if (!stored)
                rc = 1;
        } else {
            stored = setReqErr(lastMsgText);
            rc = 1;
        }
    } else {
        static_cast<void>(alkSetTicForFb2(formB)); // the request ends in error either way, with its comment
        // alkSetTicForFb2 clears lastMsgText and fills it with the ticket's comment or with its
        // own failure, so this text is the reason that the record keeps.
        stored = setReqErr(lastMsgText);
        rc = 1;
    }
    SysLog::logText(QStringLiteral("EgaisReg3Ost::alkRplMrkForFb2 state: %1 %2 %3").arg(rc).arg(reqState(), lastMsgText));
    // The reply leaves the module only once its outcome is kept here.
    if (stored)
        pegaisadm->dropUrl(url);
    return end(rc);
}

// Parses the downloaded reply and stores its marks. 0 means that both the directory and the text
// file were written; otherwise lastMsgText has the reason, which the caller puts into the state
// record.
int EgaisReg3Ost::alkSetMrkForFb2(const QString &formB)
{
    std::unique_ptr<EgaisDocums> own;
    QString got;
    QStringList marks;
    // The reader answers true when it fails.
    if (readers(&own)->razbReplyRestBCode(fb2RplFfn, &got, &marks)) {
        lastMsg(1, QStringLiteral("Ошибка преобразования марок."));
        return 1;
    }
    SysLog::logText(QStringLiteral("EgaisReg3Ost::alkGetMrkForFb2 rez: %1 %2 %3").arg(formB, got).arg(marks.size()));
    // The comparison is exact, prefix included: marks of another form B must not be stored under
    // this one.
    if (got != formB) {
        lastMsg(1, QStringLiteral("Ответ на незапрошенную справку Б. Запрос %1, ответ %2.").arg(formB, got));
        return 1;
    }
    // The marks go into the directory all at once, and only then is their
    // text (the sign that they came) written, whole: a reply stored halfway
    // would leave its form B with some of its marks, never asked again, or
    // taken for received with none.
    QByteArray text, recs;
    for (const QString &m : marks) {
        // One line per mark: form B "FB-1" with mark "ABC" gives "@FB-1;ABC;" and a line end.
        text += QStringLiteral("@%1;%2;\r\n").arg(formB, m).toUtf8();
        const QByteArray rec = mrkRec(formB, m);
        // An empty record means that the form B or the mark does not fit its field. Nothing has
        // been written at this point, so one bad mark refuses the whole reply and leaves the
        // directory as it was.
        if (rec.isEmpty()) {
            lastMsg(1, QStringLiteral("Марка %1 не записана в справочник марок.").arg(m));
            return 1;
        }
        recs += rec;
    }
    // A reply without marks skips the directory but still gets its text file, empty, and counts as
    // received.
    if (!recs.isEmpty() && !addMrkRecsWhole(recs)) {
        lastMsg(1, QStringLiteral("Марки справки Б %1 не записаны в справочник марок.").arg(formB));
        return 1;
    }
    if (!saveFileWhole(fb2MrkTxtFfn, text)) {
        lastMsg(1, QStringLiteral("Не открыт файл %1").arg(fb2MrkTxtFfn));
        return 1;
    }
    return 0;
}

// Takes the comment of a ticket into lastMsgText, which is how it reaches the caller. The
// conclusion is only logged, as the caller ends the request in error whatever it says.
int EgaisReg3Ost::alkSetTicForFb2(const QString &formB)
{
    SysLog::logText(QStringLiteral("EgaisReg3Ost::alkSetTicForFb2: \"%1\"").arg(formB));
    lastMsgText.clear();
    std::unique_ptr<EgaisDocums> own;
    QString conclusion, comment;
    if (readers(&own)->getTicQueryRestBCode(fb2RplFfn, &conclusion, &comment)) {
        lastMsg(1, QStringLiteral("Ошибка преобразования марок."));
        return 1;
    }
    SysLog::logText(QStringLiteral("EgaisReg3Ost::alkSetTicForFb2 conclusion, comments: %1 %2").arg(conclusion, comment));
    lastMsg(0, comment);
    return 0;
}

// Sends at most maxZapr new requests in one run, over the rows of register 3 that have no marks
// yet. With maxZapr 1 and rows A (marks present), B (asked before) and C, D (new), A is passed
// over, B returns 2 without being counted, C is sent, and the loop stops before D.
int EgaisReg3Ost::alkAvtGetMrk(QWidget *parent)
{
    lastMsgText.clear();
    // Must come first: it prunes the directories and forms slFb2Mrk, which the loop uses to pass
    // over form B numbers whose marks are there.
    formSlFb2FromMrk();
    const int n = fileKesh ? fileKesh->getRowsOfFile(kraReg3AlkBinFfn, false) : 0;
    int sent = 0, rc = 0;
    for (int r = 0; r < n; ++r) {
        if (sent >= maxZapr) {
            SysLog::logText(QStringLiteral("EgaisReg3Ost::alkAvtGetMrk 1.7. zaprbnd: %1 %2").arg(sent).arg(maxZapr));
            break;
        }
        const QString fb = fb2Of(kraReg3AlkBinFfn, r);
        if (slFb2Mrk.contains(fb))
            continue;
        rc = alkOtprFb2Mrk(fb, parent);
        SysLog::logText(QStringLiteral("EgaisReg3Ost::alkAvtGetMrk 1.7. otprav: %1 %2").arg(rc).arg(lastMsgText));
        // One failed request ends the batch, so its message stays in lastMsgText: the next call
        // would clear it.
        if (rc == 1)
            break;
        if (rc == 0)
            ++sent;
    }
    // rc is that of the last request made. 2 means that it had gone before, which is no failure
    // for the batch.
    return rc == 2 ? 0 : rc;
}

// Rebuilds the choice list from slFb2BezMrk, which has to be formed beforehand. Row i of the file
// and item i of slFb2Kra are the same form B, so a chosen row can be turned back into its number.
bool EgaisReg3Ost::formFb2Kra()
{
    kraFb2Ffn = srabPath + QStringLiteral("/ostalk/reg3sprav/krafb2.bin");
    slFb2Kra.clear();
    if (!fileKesh || !pReg3KraFb2BinDsr)
        return true;
    EgaisGlob::regFile(kraFb2Ffn, pReg3KraFb2BinDsr);
    if (!fileKesh->setFile(kraFb2Ffn, QByteArray())) {
        lastMsg(1, EgaisGlob::wrErrText(kraFb2Ffn));
        return false;
    }
    for (const QString &fb : slFb2BezMrk) {
        // A form B no longer found in the register 3 directory is left out of both the file and
        // the list, which keeps the two in step.
        const int r = pegaisglob ? pegaisglob->poiskFb2(kraReg3AlkBinFfn, fb) : -1;
        if (r < 0)
            continue;
        const QString name =
            fileKesh->getReprFromFile(kraReg3AlkBinFfn, r, QStringLiteral("название"), QString::fromLatin1(fmtPlain)).trimmed();
        QString state;
        // This also moves the request file names to fb, so after the loop they belong to the last
        // form B listed.
        static_cast<void>(isAktMrk(fb, &state)); // the state is told either way
        // The row count before the append is the index of the record about to be added: with 3
        // rows the new one is row 3.
        const int row = fileKesh->getRowsOfFile(kraFb2Ffn, false);
        if (fileKesh->dobavRecDflt(kraFb2Ffn, 1) != 0
            || !fileKesh->setReprToFile(kraFb2Ffn, row, QStringLiteral("название"), name)
            || !fileKesh->setReprToFile(kraFb2Ffn, row, QStringLiteral("справка Б"), fb)
            || !fileKesh->setReprToFile(kraFb2Ffn, row, QStringLiteral("состояние"), state)) {
            lastMsg(1, EgaisGlob::wrErrText(kraFb2Ffn));
            // A half-written file must not be chosen from, so the list is emptied along with the
            // failure.
            slFb2Kra.clear();
            return false;
        }
        slFb2Kra << fb;
    }
    return true;
}

int EgaisReg3Ost::alkGetMrkForFb2Exec(const QString &formB, bool wait)
{
    SysLog::logText(QStringLiteral("EgaisReg3Ost::alkGetMrkForFb2Exec: %1 %2").arg(formB).arg(wait));
    SetAvtRptExecWin &w = avtWinSet;
    if (!fileKesh || !pReg3MrkAktDsr || !setFb2Ffn(formB)) {
        lastMsg(1, QStringLiteral("Недопустимая справка Б <%1>.").arg(formB));
        return 1;
    }
    // Created here, ahead of alkOtprFb2Mrk, because the window shows the request's state before
    // anything is sent.
    if (!QFileInfo::exists(fb2AktFfn) && fileKesh->creFileDflt(fb2AktFfn) != 0) {
        lastMsg(1, EgaisGlob::wrErrText(fb2AktFfn));
        w.addMsgAvtRptExeWin(lastMsgText, true);
        w.setEndCode(1);
        return 1;
    }
    const QString first = reqState();
    w.setStateMsg(first, QStringLiteral("Запрос марок для справки Б %1.").arg(formB), 0, true);
    w.setStateAvt(1, true);
    const int sent = alkOtprFb2Mrk(formB, avtParent);
    SysLog::logText(QStringLiteral("EgaisReg3Ost::alkGetMrkForFb2Exec otpr: %1").arg(sent));
    if (sent == 1) {
        w.addMsgAvtRptExeWin(QStringLiteral("Ошибка при отправке запроса марок. %1")
                                 .arg(pegaisadm ? pegaisadm->getLastMsg() : lastMsgText),
                             true);
        w.setEndCode(1);
        return 1;
    }
    if (sent == 0 && !wait) {
        w.setEndCode(0);
        w.addMsgAvtRptExeWin(QStringLiteral("Запрос отправлен: %1").arg(first), true);
        return 0;
    }
    // Read from the record rather than from lastMsgText, so the reason is there even when the
    // error comes from an earlier run.
    const auto comment = [this] {
        return fileKesh->getReprFromFile(fb2AktFfn, 0, QStringLiteral("комент.Ответа"), QString::fromLatin1(fmtPlain)).trimmed();
    };
    // Read again, since a successful send has moved the state on from the one held in first.
    QString state = reqState();
    int sec = periodProv;
    if (sent == 2) {
        if (state == u(kGot)) {
            w.setEndCode(0);
            return 0;
        }
        if (state == u(kErr)) {
            w.addMsgAvtRptExeWin(QStringLiteral("Ошибка. %1").arg(comment()), true);
            w.setEndCode(1);
            return 1;
        }
        // Asked before this run: its reply may be on the way already.
        sec = 30;
    }
    w.addMsgAvtRptExeWin(QStringLiteral("Запрос отправлен, состояние: %1").arg(state), true);
    QTime elapsed(0, 0);
    // Each round waits first and checks afterwards. The first wait may differ from the others: 30
    // for a request sent before this run, then periodProv.
    for (;;) {
        w.zadergka(QStringLiteral("Проверка ответа на запрос марок"), &elapsed, sec);
        sec = periodProv;
        w.setStateAvt(2, true);
        // The document list is read anew at each check, otherwise a reply that came during the
        // wait would not be seen.
        const int rc = alkRplMrkForFb2(formB, true, avtParent);
        if (rc != 0) {
            w.addMsgAvtRptExeWin(QStringLiteral("Проверка ответа на запрос марок %1").arg(lastMsgText), true);
            w.setEndCode(1);
            return rc;
        }
        // A result of 0 covers both marks stored and no reply yet; only the state tells whether to
        // go on waiting.
        state = reqState();
        if (state == u(kGot)) {
            w.addMsgAvtRptExeWin(QStringLiteral("На запрос марок получен ответ."), true);
            w.setEndCode(0);
            return 0;
        }
        if (state == u(kErr)) {
            w.addMsgAvtRptExeWin(QStringLiteral("Ошибка запроса марок %1").arg(comment()), true);
            w.setEndCode(1);
            return 1;
        }
        // The stop is looked at after the check, so marks that arrived in this round are still
        // taken as success. The window gets end code 2, which sets a stop apart from 0 for done
        // and 1 for an error, while the caller sees 1.
        if (flagOstanov || w.flagAvtOstanov) {
            w.setEndCode(2);
            lastMsg(1, QStringLiteral("Отчёт остановлен."));
            return 1;
        }
    }
}
