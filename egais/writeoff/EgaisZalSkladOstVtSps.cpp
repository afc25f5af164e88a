// Opening of tare: sending the acts, fetching and reading their tickets, and
// the check of every act of the tare folder with its summary.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/SysLog.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"

#include <QDir>
#include <QFile>

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

const char prinRel[] = "Document:@:Conclusion,Comments";
const char provRel[] = "Document:@:OperationResult/OperationResult,OperationComment";

} // namespace

int EgaisZalSkladOst::alkVskrTariOtprSpis(QWidget *parent, const QString &text)
{
    spisParmText1 = vtAktFfn;
    spisParmText2 = text;
    spisParmText3 = vtAcoFfn;
    spisParmText4 = vtKvFfn;
    return alkOtprSpisParam(parent) ? 1 : 0;
}

void EgaisZalSkladOst::alkVskrTariOtprSpisPref(QWidget *parent, const QString &prefix)
{
    spisParmText1 = getPrefVtFfn(prefix, QStringLiteral("akt.bin"));
    spisParmText3 = getPrefVtFfn(prefix, QStringLiteral("aco.xml"));
    spisParmText4 = getPrefVtFfn(prefix, QStringLiteral("kv.xml"));
    bool ok = false;
    spisParmText2 = pegaisglob ? pegaisglob->fileToString(spisParmText3, &ok, true) : QString();
    if (spisParmText2.trimmed().isEmpty()) {
        // An empty document is never posted: EGAIS would refuse it and the
        // act would look sent.
        lastMsg(1, QStringLiteral("Нет документа акта %1.").arg(prefix));
        return;
    }
    alkOtprSpisParam(parent);
}

QStringList EgaisZalSkladOst::alkVtTicketPoz(const QString &prefix) const
{
    QStringList out;
    for (const QString &f : QDir(vtDir).entryList({prefix + QStringLiteral("_*.xml")}, QDir::Files, QDir::Name))
        if (f.toUpper().contains(QLatin1String("TICKET")))
            out << f;
    return out;
}

void EgaisZalSkladOst::vtSetPrin(const QString &aktFile, const QStringList &vals, bool storeComment)
{
    const QString c = vals.value(0);
    if (c == QLatin1String("Accepted")) {
        fileKesh->setReprToFile(aktFile, 0, u("состояние"), u("акт принят"));
    } else if (!c.isEmpty()) {
        fileKesh->setReprToFile(aktFile, 0, u("состояние"), u("акт не принят"));
        if (!vals.value(1).isEmpty())
            lastMsg(1, vals.value(1));
    }
    if (storeComment && vals.size() > 1)
        fileKesh->setReprToFile(aktFile, 0, u("комент.Ответа"), vals.at(1));
}

void EgaisZalSkladOst::vtSetProv(const QString &aktFile, const QStringList &vals)
{
    const QString r = vals.value(0);
    if (r == QLatin1String("Accepted")) {
        fileKesh->setReprToFile(aktFile, 0, u("состояние"), u("акт проведён"));
    } else if (!r.isEmpty()) {
        fileKesh->setReprToFile(aktFile, 0, u("состояние"), u("акт не проведён"));
        if (!vals.value(1).isEmpty())
            lastMsg(1, vals.value(1));
    }
    if (vals.size() > 1)
        fileKesh->setReprToFile(aktFile, 0, u("комент.Ответа"), vals.at(1));
}

int EgaisZalSkladOst::alkVskrTariPrinProvPoz(const QString &aktFile, const QString &replyName)
{
    EgaisGlob::regFile(aktFile, alkSpisAktDsr);
    QString stem = replyName;
    if (stem.endsWith(QLatin1String(".xml")))
        stem.chop(4);
    const QString base = vtDir + stem;
    rdcXML(QString::fromLatin1(prinRel), base, base + QStringLiteral("prin"));
    rdcXML(QString::fromLatin1(provRel), base, base + QStringLiteral("prov"));
    const QStringList cl = pegaisglob ? pegaisglob->pervStrToSl(base + QStringLiteral("prin.txt"), true) : QStringList();
    const QStringList ol = pegaisglob ? pegaisglob->pervStrToSl(base + QStringLiteral("prov.txt"), true) : QStringList();
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVskrTariPrinProvPoz: %1 <%2> <%3>")
                        .arg(replyName, cl.join(QLatin1Char('|')), ol.join(QLatin1Char('|'))));
    int rc = 0;
    if (!cl.isEmpty()) {
        vtSetPrin(aktFile, cl, true);
        rc = 1;
    }
    if (!ol.isEmpty()) {
        vtSetProv(aktFile, ol);
        rc = 2;
    }
    QFile::remove(base + QStringLiteral("prin.txt"));
    QFile::remove(base + QStringLiteral("prov.txt"));
    return rc;
}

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
    const int b = a < 0 ? -1 : text.indexOf(close, a);
    if (d < 0 || a < 0 || b < 0)
        return 0;
    const QString concl = text.mid(a + open.size(), b - a - open.size()).trimmed();
    QString comm;
    const int ca = text.indexOf(QLatin1String("<tc:Comments>"));
    const int cb = ca < 0 ? -1 : text.indexOf(QLatin1String("</tc:Comments>"), ca);
    if (ca >= 0 && cb >= 0)
        comm = text.mid(ca + 13, cb - ca - 13).trimmed();
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVskrTariPrinPoz: %1 <%2> <%3>").arg(replyName, concl, comm));
    if (concl == QLatin1String("Accepted")) {
        fileKesh->setReprToFile(aktFile, 0, u("состояние"), u("акт принят"));
    } else if (!concl.isEmpty()) {
        fileKesh->setReprToFile(aktFile, 0, u("состояние"), u("акт не принят"));
        if (!comm.isEmpty())
            lastMsg(1, comm);
        fileKesh->setReprToFile(aktFile, 0, u("комент.Ответа"), comm);
    }
    return 1;
}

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
    if (kvit.isEmpty())
        return 0;
    if (!pegaisadm) {
        lastMsg(1, QStringLiteral("Нет связи с УТМ."));
        return 1;
    }
    setRptExecWin(parent);
    setRptTitle(QStringLiteral("Проверка ответа на акт cписания %1").arg(prefix));
    const QMetaObject::Connection c = connect(pegaisadm, &EgaisAdmin::snWait, this, &EgaisZalSkladOst::slWait);
    const auto fail = [&] {
        disconnect(c);
        delRptExecWin();
        lastMsg(1, pegaisadm->getLastMsg());
        return 1;
    };
    if (state == u("квитанция получена")) {
        if (!pegaisadm->getZaprUrl())
            return fail();
        if (!pegaisadm->getUrlFromZapr(kvit).isEmpty())
            fileKesh->setReprToFile(aktFile, 0, u("состояние"), u("акт отправлен"));
    }
    if (reloadDocs && !pegaisadm->getDocsUrl())
        return fail();
    for (const QString &url : pegaisadm->getAllUrlsFromDocs(kvit)) {
        const QString name = EgaisGlob::getTicketFn(url, QStringLiteral("zs%1").arg(perNomDok));
        if (name.isEmpty())
            continue;
        if (!pegaisadm->getUrl(vtDir + prefix + QLatin1Char('_') + name, url, QStringLiteral("Чтение ответа на акт"), true))
            return fail();
        pegaisadm->delUrl(url);
    }
    disconnect(c);
    delRptExecWin();
    bool prinDone = false;
    for (const QString &f : QDir(vtDir).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        if (!f.toUpper().contains(QLatin1String("TICKET")) || f.left(10) != prefix)
            continue;
        const QString base = vtDir + f.left(f.size() - 4);
        rdcXML(QString::fromLatin1(prinRel), base, base + QStringLiteral("prin"));
        rdcXML(QString::fromLatin1(provRel), base, base + QStringLiteral("prov"));
        const QStringList cl = pegaisglob ? pegaisglob->pervStrToSl(base + QStringLiteral("prin.txt"), true) : QStringList();
        const QStringList ol = pegaisglob ? pegaisglob->pervStrToSl(base + QStringLiteral("prov.txt"), true) : QStringList();
        SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVskrTariProvSpis: %1 <%2> <%3>")
                            .arg(f, cl.join(QLatin1Char('|')), ol.join(QLatin1Char('|'))));
        const auto cleanup = [&] {
            QFile::remove(base + QStringLiteral("prin.txt"));
            QFile::remove(base + QStringLiteral("prov.txt"));
        };
        if (cl.isEmpty() && !ol.isEmpty()) {
            vtSetProv(aktFile, ol);
            cleanup();
            break;
        }
        if (cl.isEmpty()) {
            if (!prinDone)
                prinDone = alkVskrTariPrinPoz(aktFile, f) != 0;
            cleanup();
            continue;
        }
        vtSetPrin(aktFile, cl, true);
        if (!ol.isEmpty()) {
            vtSetProv(aktFile, ol);
            cleanup();
            break;
        }
        prinDone = true;
        cleanup();
    }
    return 0;
}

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
    for (int i = 0; i < acts.size(); ++i) {
        const QString st = stateOf(vtDir + acts.at(i));
        SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVtProvAllDat: %1 %2 <%3>").arg(i).arg(acts.at(i), st));
        if (aktStatVrabote.contains(st))
            alkVskrTariOtprSpisPref(nullptr, getVtPref(acts.at(i)));
    }
    if (!pegaisadm->getDocsUrl()) {
        lastMsg(1, pegaisadm->getLastMsg());
        return 1;
    }
    for (const QString &a : acts) {
        const QString ffn = vtDir + a;
        if (aktStatOtpravlen.contains(stateOf(ffn))) {
            const int rc = alkVskrTariProvSpis(nullptr, ffn, getVtPref(a), false);
            SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVtProvAllDat: проверка %1: %2").arg(a).arg(rc));
        }
    }
    alkCreVtAkti();
    if (!report)
        return 0;
    lastMsgText.clear();
    const int rc = (!vtOshAkti.isEmpty() || !vtNezavAkti.isEmpty()) ? 1 : 0;
    lastMsg(rc, QStringLiteral("Всего актов %1. Из них: ошибочных %2, незавершённых %3.")
                    .arg(vtVseAkti.size())
                    .arg(vtOshAkti.size())
                    .arg(vtNezavAkti.size()));
    if (!vtPodtvAkti.isEmpty()) {
        // The archiving starts its own messages: the summary is kept, with
        // what went wrong while archiving.
        const QString summary = lastMsgText;
        const int arh = alkVtAvtArh(nullptr);
        const QString arhMsg = lastMsgText;
        lastMsgText = summary;
        if (arh != 0 && !arhMsg.isEmpty() && arhMsg != QStringLiteral("Нет актов"))
            lastMsgText += QStringLiteral("\r\n") + arhMsg;
    }
    return rc;
}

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
    for (const QString &a : acts) {
        const QString ffn = vtDir + a;
        const QString pref = getVtPref(a);
        QString st = stateOf(ffn);
        if (st != u("акт проведён")) {
            for (const QString &t : alkVtTicketPoz(pref)) {
                const int rc = alkVskrTariPrinProvPoz(ffn, t);
                if (rc == 2)
                    break;
                if (rc == 0)
                    alkVskrTariPrinPoz(ffn, t);
            }
            st = stateOf(ffn);
        }
        if (st == u("акт проведён") && alkVtMoveToArh(pref) == 0)
            ++moved;
    }
    delRptExecWin();
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVtAvtArh: %1 из %2").arg(moved).arg(acts.size()));
    return alkCreVtAkti();
}
