// Opening of tare: sending the acts, fetching and reading their tickets, and
// the check of every act of the tare folder with its summary.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/FileUtils.h"
#include "common/SysLog.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <optional>

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }


} // namespace

// Passes the current act to alkOtprSpisParam through the shared spisParmText fields: act file,
// document text, document file, receipt file. That call returns true on success, which is turned
// here into the usual 0.
int EgaisZalSkladOst::alkVskrTariOtprSpis(QWidget *parent, const QString &text)
{
    spisParmText1 = vtAktFfn;
    spisParmText2 = text;
    spisParmText3 = vtAcoFfn;
    spisParmText4 = vtKvFfn;
    return alkOtprSpisParam(parent) ? 1 : 0;
}

// Sends an act again by its prefix alone, taking the document from the saved aco.xml and not from
// memory. All four spisParmText fields are overwritten, so nothing remains of the act sent before.
int EgaisZalSkladOst::alkVskrTariOtprSpisPref(QWidget *parent, const QString &prefix)
{
    spisParmText1 = getPrefVtFfn(prefix, QStringLiteral("akt.bin"));
    spisParmText3 = getPrefVtFfn(prefix, QStringLiteral("aco.xml"));
    spisParmText4 = getPrefVtFfn(prefix, QStringLiteral("kv.xml"));
    // The document kept for the repeat goes again only whole: a read that
    // stops short would be posted cut and written over the copy kept.
    const std::optional<QByteArray> kept =
        QFileInfo::exists(spisParmText3) ? baFromFileOpt(spisParmText3) : std::optional<QByteArray>(QByteArray());
    // Only a failed read lands here; a missing file gives an empty array and is told by the next
    // check.
    if (!kept) {
        lastMsg(1, QStringLiteral("Не прочитан документ акта %1.").arg(prefix));
        return 1;
    }
    spisParmText2 = QString::fromUtf8(*kept);
    if (spisParmText2.trimmed().isEmpty()) {
        // An empty document is never posted: EGAIS would refuse it and the
        // act would look sent.
        lastMsg(1, QStringLiteral("Нет документа акта %1.").arg(prefix));
        return 1;
    }
    return alkOtprSpisParam(parent) ? 1 : 0;
}

// Returns bare file names sorted by name, and callers read the tickets in that order. The name is
// upper-cased first, so ticket and Ticket both match.
QStringList EgaisZalSkladOst::alkVtTicketPoz(const QString &prefix) const
{
    QStringList out;
    for (const QString &f : QDir(vtDir).entryList({prefix + QStringLiteral("_*.xml")}, QDir::Files, QDir::Name))
        if (f.toUpper().contains(QLatin1String("TICKET")))
            out << f;
    return out;
}

// Records the first stage of the reply, whether the act was accepted. vals holds the conclusion
// and then the comment; a missing entry reads as empty. An empty conclusion leaves the state as it
// was, and anything but Accepted counts as a refusal.
bool EgaisZalSkladOst::vtSetPrin(const QString &aktFile, const QStringList &vals, bool storeComment)
{
    const QString c = vals.value(0);
    bool ok = true;
    if (c == QLatin1String("Accepted")) {
        ok = setFld(aktFile, 0, u("состояние"), u("акт принят"));
    } else if (!c.isEmpty()) {
        ok = setFld(aktFile, 0, u("состояние"), u("акт не принят"));
        if (!vals.value(1).isEmpty())
            lastMsg(1, vals.value(1));
    }
    // The comment is written only after the state was stored, and for an accepted act as well. The
    // size check keeps at(1) within the list.
    if (ok && storeComment && vals.size() > 1)
        ok = setFld(aktFile, 0, u("комент.Ответа"), vals.at(1));
    return ok;
}

// Records the second stage, whether the act was conducted, with the same layout of vals as
// vtSetPrin. Its comment replaces the one stored for the first stage.
bool EgaisZalSkladOst::vtSetProv(const QString &aktFile, const QStringList &vals)
{
    const QString r = vals.value(0);
    bool ok = true;
    if (r == QLatin1String("Accepted")) {
        ok = setFld(aktFile, 0, u("состояние"), u("акт проведён"));
    } else if (!r.isEmpty()) {
        ok = setFld(aktFile, 0, u("состояние"), u("акт не проведён"));
        if (!vals.value(1).isEmpty())
            lastMsg(1, vals.value(1));
    }
    if (ok && vals.size() > 1)
        ok = setFld(aktFile, 0, u("комент.Ответа"), vals.at(1));
    return ok;
}

// Applies one saved ticket to the act. Returns -2 when the ticket could not be read, -1 when the
// act could not be written, 0 when it holds neither stage, 1 for the conclusion only and 2 once
// the operation result is stored.
int EgaisZalSkladOst::alkVskrTariPrinProvPoz(const QString &aktFile, const QString &replyName)
{
    EgaisGlob::regFile(aktFile, alkSpisAktDsr);
    QString stem = replyName;
    // readTransferTicket takes the path without its extension.
    if (stem.endsWith(QLatin1String(".xml")))
        stem.chop(4);
    const QString base = vtDir + stem;
    QStringList cl, ol;
    if (!readTransferTicket(base, &cl, &ol))
        return -2;
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVskrTariPrinProvPoz: %1 <%2> <%3>")
                        .arg(replyName, cl.join(QLatin1Char('|')), ol.join(QLatin1Char('|'))));
    int rc = 0;
    // The conclusion goes before the operation result, so the later stage has the last word: a
    // ticket with Accepted in both passes through акт принят, ends as акт проведён and returns 2.
    if (!cl.isEmpty()) {
        if (!vtSetPrin(aktFile, cl, true))
            return -1;
        rc = 1;
    }
    if (!ol.isEmpty()) {
        if (!vtSetProv(aktFile, ol))
            return -1;
        rc = 2;
    }
    return rc;
}

// Fallback for tickets that readTransferTicket gives no conclusion for: searches the raw text for
// the tags, so the XML need not be complete. Returns 0 if the file does not open or the needed
// tags are absent, 1 if read, -1 if the act could not be written. It looks only for the
// conclusion, never for the operation result.
int EgaisZalSkladOst::alkVskrTariPrinPoz(const QString &aktFile, const QString &replyName)
{
    EgaisGlob::regFile(aktFile, alkSpisAktDsr);
    QFile f(vtDir + replyName);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QString text = QString::fromUtf8(f.readAll());
    const QString open = QStringLiteral("<tc:Conclusion>"), close = QStringLiteral("</tc:Conclusion>");
    const int d = text.indexOf(QLatin1String("<ns:Document>"));
    const int a = text.indexOf(open);
    // The closing tag is searched from the opening one onwards, so the length taken below cannot
    // be negative.
    const int b = a < 0 ? -1 : text.indexOf(close, a);
    if (d < 0 || a < 0 || b < 0)
        return 0;
    // The opening tag is 15 characters long: with it at 100 and the closing tag at 123, 8
    // characters are taken from 115, which fits Accepted.
    const QString concl = text.mid(a + open.size(), b - a - open.size()).trimmed();
    QString comm;
    const int ca = text.indexOf(QLatin1String("<tc:Comments>"));
    const int cb = ca < 0 ? -1 : text.indexOf(QLatin1String("</tc:Comments>"), ca);
    // 13 is the length of the opening comment tag. A ticket without a comment is still accepted,
    // with comm left empty.
    if (ca >= 0 && cb >= 0)
        comm = text.mid(ca + 13, cb - ca - 13).trimmed();
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVskrTariPrinPoz: %1 <%2> <%3>").arg(replyName, concl, comm));
    bool ok = true;
    if (concl == QLatin1String("Accepted")) {
        ok = setFld(aktFile, 0, u("состояние"), u("акт принят"));
    } else if (!concl.isEmpty()) {
        if (!comm.isEmpty())
            lastMsg(1, comm);
        ok = setFld(aktFile, 0, u("состояние"), u("акт не принят")) && setFld(aktFile, 0, u("комент.Ответа"), comm);
    }
    return ok ? 1 : -1;
}

// Fetches the replies to the act's receipt into the tare folder, then reads every ticket there
// with this prefix, including those saved by earlier checks. A result of 0 means only that nothing
// failed; whether the act was conducted must be read from its state afterwards.
int EgaisZalSkladOst::alkVskrTariProvSpis(QWidget *parent, const QString &aktFile, const QString &prefix,
                                          bool reloadDocs)
{
    zsWidget = parent;
    EgaisGlob::regFile(aktFile, alkSpisAktDsr);
    const auto head = [&](const char *f) {
        return fileKesh->getReprFromFile(aktFile, 0, u(f), QString::fromLatin1(fmtPlain)).trimmed();
    };
    const QString state = head("состояние");
    const QString kvit = head("квитанция");
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVskrTariProvSpis: %1 <%2> <%3>").arg(prefix, state, kvit));
    // With no receipt there is nothing to look replies up by, so this is no error.
    if (kvit.isEmpty())
        return 0;
    if (!pegaisadm) {
        lastMsg(1, QStringLiteral("Нет связи с УТМ."));
        return 1;
    }
    setRptExecWin(parent);
    setRptTitle(QStringLiteral("Проверка ответа на акт cписания %1").arg(prefix));
    // The signal is connected only while requests run; each way out below must disconnect it and
    // close the window, or repeated checks would pile up connections.
    const QMetaObject::Connection c = connect(pegaisadm, &EgaisAdmin::snWait, this, &EgaisZalSkladOst::slWait);
    const auto fail = [&] {
        disconnect(c);
        delRptExecWin();
        lastMsg(1, pegaisadm->getLastMsg());
        return 1;
    };
    // An act that has only its receipt moves on to акт отправлен once the request list holds an
    // entry for that receipt.
    if (state == u("квитанция получена")) {
        if (!pegaisadm->getZaprUrl())
            return fail();
        if (!pegaisadm->getUrlFromZapr(kvit).isEmpty() && !setFld(aktFile, 0, u("состояние"), u("акт отправлен"))) {
            disconnect(c);
            delRptExecWin();
            return 1;
        }
    }
    // A caller checking many acts loads the document list once itself and passes false, as
    // alkVtProvAllDat does.
    if (reloadDocs && !pegaisadm->getDocsUrl())
        return fail();
    for (const QString &url : pegaisadm->getAllUrlsFromDocs(kvit)) {
        const QString name = EgaisGlob::getTicketFn(url, QStringLiteral("zs%1").arg(perNomDok));
        if (name.isEmpty())
            continue;
        // The prefix in the file name ties the reply to its act for the reading loop below. The
        // address is dropped only after the reply was fetched; a failed fetch leaves before that.
        if (!pegaisadm->getUrl(vtDir + prefix + QLatin1Char('_') + name, url, QStringLiteral("Чтение ответа на акт"), true))
            return fail();
        pegaisadm->dropUrl(url);
    }
    disconnect(c);
    delRptExecWin();
    bool prinDone = false;
    int rc = 0;
    for (const QString &f : QDir(vtDir).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        // The comparison takes exactly ten characters, so a prefix of any other length would match
        // no ticket.
        if (!f.toUpper().contains(QLatin1String("TICKET")) || f.left(10) != prefix)
            continue;
        const QString base = vtDir + f.left(f.size() - 4);
        QStringList cl, ol;
        // A reply cut short is read by the text search; one that neither
        // reader takes is told.
        const QString keep = lastMsgText;
        // A failed read here is not yet an error, so its message is set aside and the earlier text
        // put back until the text search has had its turn.
        const bool reduced = readTransferTicket(base, &cl, &ol);
        const QString notReduced = lastMsgText;
        if (!reduced)
            lastMsgText = keep;
        SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVskrTariProvSpis: %1 <%2> <%3>")
                            .arg(f, cl.join(QLatin1Char('|')), ol.join(QLatin1Char('|'))));
        // An operation result settles the act, so the remaining tickets are not read; a later one
        // with only a conclusion would set the state back to акт принят.
        if (cl.isEmpty() && !ol.isEmpty()) {
            if (!vtSetProv(aktFile, ol))
                rc = 1;
            break;
        }
        if (cl.isEmpty()) {
            // The text search is skipped when the ticket was read and a conclusion is already
            // recorded. A ticket that was read but holds neither stage gives 0 and is passed over;
            // the same 0 for an unread ticket is an error.
            const int p = prinDone && reduced ? 0 : alkVskrTariPrinPoz(aktFile, f);
            if (p < 0 || (p == 0 && !reduced)) {
                lastMsgText = notReduced;
                lastMsg(1, QStringLiteral("Ответ %1 не прочитан.").arg(f));
                rc = 1;
            }
            prinDone = prinDone || p > 0;
            continue;
        }
        if (!vtSetPrin(aktFile, cl, true))
            rc = 1;
        if (!ol.isEmpty()) {
            if (!vtSetProv(aktFile, ol))
                rc = 1;
            break;
        }
        prinDone = true;
    }
    return rc;
}

// Sends the acts still in work, loads the document list, checks the sent acts, then rebuilds the
// lists. With report it also makes the summary and archives; without it only the failed steps
// decide the result.
int EgaisZalSkladOst::alkVtProvAllDat(bool report)
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVtProvAllDat: %1").arg(report));
    lastMsgText.clear();
    alkMesto = u("Зал");
    alkSpravVid = u("Весь алкоголь");
    if (alkSetParm() != 0)
        return 1;
    const QStringList acts = alkVtAktiAllSmen();
    if (acts.isEmpty())
        return 0;
    if (!pegaisadm || !pegaisadm->testUtmObm()) {
        lastMsg(1, pegaisadm ? pegaisadm->getLastMsg() : QStringLiteral("Нет связи с УТМ."));
        return 1;
    }
    const auto stateOf = [&](const QString &ffn) {
        EgaisGlob::regFile(ffn, alkSpisAktDsr);
        return fileKesh->getReprFromFile(ffn, 0, u("состояние"), QString::fromLatin1(fmtPlain)).trimmed();
    };
    // Every act is a step of its own: one that failed is named, the others
    // go on.
    QStringList failed;
    // Runs one step with an empty lastMsgText, so the text found afterwards belongs to that step
    // alone, then restores the earlier text. Line breaks are replaced by spaces to keep each
    // failure on one line.
    const auto step = [&](const QString &what, const std::function<int()> &run) {
        const QString keep = lastMsgText;
        lastMsgText.clear();
        const int rc = run();
        const QString why = lastMsgText;
        lastMsgText = keep;
        if (rc != 0)
            failed << QStringLiteral("%1: %2").arg(what, QString(why).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
    };
    for (int i = 0; i < acts.size(); ++i) {
        const QString st = stateOf(vtDir + acts.at(i));
        SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVtProvAllDat: %1 %2 <%3>").arg(i).arg(acts.at(i), st));
        if (aktStatVrabote.contains(st)) {
            const QString pref = getVtPref(acts.at(i));
            step(QStringLiteral("Акт %1 не отправлен").arg(pref), [&] { return alkVskrTariOtprSpisPref(nullptr, pref); });
        }
    }
    // Loaded once, after the sending, for all the checks below. Without the list no act can be
    // checked, so a failure here ends the run.
    if (!pegaisadm->getDocsUrl()) {
        lastMsg(1, pegaisadm->getLastMsg());
        return 1;
    }
    for (const QString &a : acts) {
        const QString ffn = vtDir + a;
        // The state is read again from the file, so an act whose state changed during the sending
        // above is judged by its new one.
        if (aktStatOtpravlen.contains(stateOf(ffn))) {
            const QString pref = getVtPref(a);
            step(QStringLiteral("Акт %1 не проверен").arg(pref),
                 [&] { return alkVskrTariProvSpis(nullptr, ffn, pref, false); });
        }
    }
    // A non-zero result with an empty list means there are no acts to show and is not counted as a
    // failure.
    step(QStringLiteral("Список актов не построен"), [&] { return alkCreVtAkti() == 0 || vtAktiList.isEmpty() ? 0 : 1; });
    if (!report) {
        // After the desk's own act: the other acts that failed are named,
        // and the result says so.
        for (const QString &f : failed)
            lastMsg(1, f);
        return failed.isEmpty() ? 0 : 1;
    }
    lastMsgText.clear();
    // Unfinished acts also give 1, not just erroneous ones: five acts with no errors and two
    // unfinished return 1.
    int rc = (!vtOshAkti.isEmpty() || !vtNezavAkti.isEmpty() || !failed.isEmpty()) ? 1 : 0;
    lastMsg(rc, QStringLiteral("Всего актов %1. Из них: ошибочных %2, незавершённых %3.")
                    .arg(vtVseAkti.size())
                    .arg(vtOshAkti.size())
                    .arg(vtNezavAkti.size()));
    for (const QString &f : failed)
        lastMsg(1, f);
    if (!vtPodtvAkti.isEmpty()) {
        // The archiving starts its own messages: the summary is kept, with
        // what went wrong while archiving.
        const QString summary = lastMsgText;
        const int arh = alkVtAvtArh(nullptr);
        const QString arhMsg = lastMsgText;
        lastMsgText = summary;
        if (arh != 0) {
            rc = 1;
            if (!arhMsg.isEmpty())
                lastMsgText += QStringLiteral("\r\n") + arhMsg;
        }
    }
    return rc;
}

// Works from the acts and tickets already in the tare folder and requests no new replies. Only
// acts in the state акт проведён are moved; one that fails is noted and the rest go on. Returns 0
// at once when vtAvtArh is off.
int EgaisZalSkladOst::alkVtAvtArh(QWidget *parent)
{
    lastMsgText.clear();
    if (!vtAvtArh)
        return 0;
    alkMesto = u("Зал");
    alkSpravVid = u("Весь алкоголь");
    if (alkSetParm() != 0)
        return 1;
    const QStringList acts = alkVtAktiAllSmen();
    if (acts.isEmpty())
        return 0;
    setRptExecWin(parent);
    setRptTitle(QStringLiteral("Архивация актов вскрытия тары"));
    const auto stateOf = [&](const QString &ffn) {
        EgaisGlob::regFile(ffn, alkSpisAktDsr);
        return fileKesh->getReprFromFile(ffn, 0, u("состояние"), QString::fromLatin1(fmtPlain)).trimmed();
    };
    int moved = 0;
    bool failed = false;
    for (const QString &a : acts) {
        const QString ffn = vtDir + a;
        const QString pref = getVtPref(a);
        QString st = stateOf(ffn);
        if (st != u("акт проведён")) {
            // The act may lag behind its saved tickets, so they are applied before it is decided
            // whether it can be archived.
            for (const QString &t : alkVtTicketPoz(pref)) {
                const int rc = alkVskrTariPrinProvPoz(ffn, t);
                // Stops at the operation result, so that a later ticket holding only a conclusion
                // cannot replace it.
                if (rc == 2)
                    break;
                if (rc == -1) {
                    failed = true;
                } else if (rc == 0 || rc == -2) {
                    // A reply cut short is read by the text search.
                    const int p = alkVskrTariPrinPoz(ffn, t);
                    // 0 from both readers means a readable ticket with nothing to apply; 0 after
                    // -2 means that neither could read it.
                    if (p < 0 || (p == 0 && rc == -2))
                        failed = true;
                }
            }
            // Read anew, since the tickets above may have just made the act conducted.
            st = stateOf(ffn);
        }
        if (st == u("акт проведён")) {
            if (alkVtMoveToArh(pref) == 0)
                ++moved;
            else
                failed = true;
        }
    }
    delRptExecWin();
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVtAvtArh: %1 из %2").arg(moved).arg(acts.size()));
    // No act left (all moved) is no failure of the list.
    const bool listed = alkCreVtAkti() == 0 || vtAktiList.isEmpty();
    // The lists are rebuilt after the moves, and a single failed act is enough to return 1 even if
    // others were archived.
    return failed || !listed ? 1 : 0;
}
