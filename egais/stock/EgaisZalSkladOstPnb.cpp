// The answers of EGAIS to a putting-on-balance or write-off act of a
// positions set: the request seen by the module, the tickets fetched into
// the act folder and read again at every check.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "egais/TypeKfxDescr.h"
#include "tables/FileKesh.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

// Checks one act in two stages. The network stage asks the module about the request and fetches
// tickets into the act folder. The file stage then reads the tickets there, including those left
// by earlier checks, and moves the act's state on. Returns 1 when a step failed and 0 otherwise,
// so a refusal by EGAIS that was read and recorded still gives 0.
int EgaisZalSkladOst::zsProvPostNaBal(QWidget *parent, int row)
{
    if (row < 0 || row >= fileKesh->getRowsOfFile(zsAktiFfn, false)) {
        lastMsg(1, QStringLiteral("Ошибка выбора"));
        return 1;
    }
    // The state is taken before anything is written, because it decides below whether the request
    // itself still has to be looked up.
    const QString state = fileKesh->getReprFromFile(zsAktiFfn, row, QStringLiteral("состояние"), QString()).trimmed();
    nomAkt = fileKesh->getReprFromFile(zsAktiFfn, row, QStringLiteral("ном.док."), QString()).trimmed();
    const QString kvit = fileKesh->getReprFromFile(zsAktiFfn, row, QStringLiteral("квитанция"), QString()).trimmed();
    zsCurRow = row;
    zsWidget = parent;
    if (zsSetOprSubDir())
        return 1;
    const QString akti = zsGetFfn(QStringLiteral("akti.bin"));
    bindFile(akti, zsAktiDsr);
    // The act folder keeps its own copy of the act's record. If it is absent it is made from the
    // list row, since setState writes to record 0 of it.
    if (!QFileInfo::exists(akti)
        && !wrOk(fileKesh->resetFile(akti) >= 0 && fileKesh->dobRec(akti, fileKesh->getRec(zsAktiFfn, row)), akti))
        return 1;
    // Writes the state to both places, the list row first. If that write fails the folder copy is
    // not tried, and the caller gets false.
    const auto setState = [&](const QString &s) {
        return setFld(zsAktiFfn, row, QStringLiteral("состояние"), s) && setFld(akti, 0, QStringLiteral("состояние"), s);
    };
    if (kvit.isEmpty()) {
        static_cast<void>(setState(QStringLiteral("в работе"))); // a state not written is told by setFld
        lastMsg(1, QStringLiteral("Не получена квитанция."));
        return 1;
    }
    if (!pegaisadm) {
        lastMsg(1, QStringLiteral("Нет связи с УТМ."));
        return 1;
    }
    setRptExecWin(parent);
    setRptTitle(QStringLiteral("Проверка ответа на акт %1")
                    .arg(flagPnb ? QStringLiteral("постановки на баланс") : QStringLiteral("списания")));
    // The connection lives for this exchange alone. Each way out below must disconnect it: Qt
    // allows duplicate connections, so one left behind would make slWait run twice per signal at
    // the next check.
    const QMetaObject::Connection c = connect(pegaisadm, &EgaisAdmin::snWait, this, &EgaisZalSkladOst::slWait);
    // Common exit for a failed exchange: it undoes the connection and the progress window, passes
    // on the module's message and yields 1, so that a caller can write "return fail()".
    const auto fail = [&]() {
        disconnect(c);
        delRptExecWin();
        lastMsg(1, pegaisadm->getLastMsg());
        return 1;
    };
    QDir().mkpath(pegaisadm->prhDir);
    // The request is looked up just in the state set right after sending. A non-empty answer for
    // this receipt moves the act to "акт отправлен", and later checks then skip this step. An
    // empty answer is no error: the state stays and the tickets are asked for anyway.
    if (state == QStringLiteral("квитанция получена")) {
        if (!pegaisadm->getZaprUrl())
            return fail();
        if (!pegaisadm->getUrlFromZapr(kvit).isEmpty() && !setState(QStringLiteral("акт отправлен"))) {
            disconnect(c);
            delRptExecWin();
            return 1;
        }
    }
    if (!pegaisadm->getDocsUrl())
        return fail();
    if (!fetchActTickets(kvit, QString(), zsGetFdn() + QLatin1Char('/')))
        return fail();
    disconnect(c);
    delRptExecWin();
    // From here the work is on files, so the connection and the window are already gone and a
    // plain return is enough. Tickets are taken in name order, and a later one overwrites the
    // state set by an earlier one.
    QDir d(zsGetFdn());
    int rc = 0;
    for (const QString &f : d.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        // The folder also holds other xml files, such as aco.xml and kv.xml. The name is compared
        // in upper case, so "Ticket_1.xml" passes and "kv.xml" does not.
        if (!f.toUpper().contains(QLatin1String("TICKET")))
            continue;
        // The reader wants the path without its extension: the four characters cut are ".xml", so
        // "Ticket_1.xml" gives "Ticket_1". The name filter guarantees they are there.
        const QString base = d.filePath(f.left(f.size() - 4));
        QStringList prin, prov;
        // One unreadable ticket makes the result 1 but does not stop the others from being read.
        if (!readTransferTicket(base, &prin, &prov)) {
            rc = 1;
            continue;
        }
        // Element 0 holds the verdict and element 1 its text. value() gives an empty string for a
        // short list, so a ticket without this part leaves the state alone. A verdict other than
        // exactly "Accepted" counts as a refusal.
        if (!prin.value(0).isEmpty()) {
            const bool yes = prin.value(0) == QLatin1String("Accepted");
            if (!setState(yes ? QStringLiteral("акт принят") : QStringLiteral("акт не принят")))
                rc = 1;
            if (!yes && !prin.value(1).isEmpty())
                lastMsg(0, prin.value(1));
        }
        // This verdict is written after the one above and so wins when a ticket has both: two
        // "Accepted" take the act to "акт принят" and then to "акт проведён". It is final, so the
        // loop ends and tickets further down the name order are not read.
        if (!prov.value(0).isEmpty()) {
            const bool yes = prov.value(0) == QLatin1String("Accepted");
            if (!setState(yes ? QStringLiteral("акт проведён") : QStringLiteral("акт не проведён")))
                rc = 1;
            if (!yes && !prov.value(1).isEmpty())
                lastMsg(0, prov.value(1));
            break;
        }
    }
    return rc;
}

// Sends an act in three steps: check that its state allows sending, form aco.xml if there is none,
// post it. A failure in one step stops the next, and 0 means that the act was sent and its receipt
// recorded.
int EgaisZalSkladOst::otpravPostNaBal(QWidget *parent, int row)
{
    lastMsgText.clear();
    if (row < 0 || row >= fileKesh->getRowsOfFile(zsAktiFfn, false)) {
        lastMsg(1, QStringLiteral("Ошибка выбора"));
        return 1;
    }
    // nomAkt is set before the first zsGetFfn call, because the paths in the act folder depend on
    // the current act.
    nomAkt = fileKesh->getReprFromFile(zsAktiFfn, row, QStringLiteral("ном.док."), QString()).trimmed();
    // An act EGAIS has taken is never sent again: it would charge the same
    // stock twice.
    const QString state = fileKesh->getReprFromFile(zsAktiFfn, row, QStringLiteral("состояние"), QString()).trimmed();
    if (!aktStatPovtor.contains(state)) {
        lastMsg(1, QStringLiteral("Акт № %1 в состоянии <%2>. Повторная отправка недопустима.").arg(nomAkt, state));
        return 1;
    }
    // The document is formed anew whenever the act changed since (every
    // change drops it).
    QFile aco(zsGetFfn(QStringLiteral("aco.xml")));
    // An empty aco.xml counts as not formed, so a file of zero length is built again rather than
    // posted.
    const bool formed = aco.exists() && aco.size() > 0;
    if (!formed && formPostNaBal(row) != 0)
        return 1;
    return postDokPostNaBal(parent, row);
}

// Builds aco.xml from pos.bin: each position is matched with its product line, filled into a
// template, and the joined pieces go into the act template. The file is written at the very end,
// so a failure on the way leaves the earlier aco.xml untouched.
int EgaisZalSkladOst::formPostNaBal(int row)
{
    zsPozFfn = zsGetFfn(QStringLiteral("pos.bin"));
    bindFile(zsPozFfn, pnbPozDsr);
    // A missing positions file counts as zero positions and ends in the same message as an empty
    // one.
    const int n = QFileInfo::exists(zsPozFfn) ? fileKesh->getRowsOfFile(zsPozFfn, false) : 0;
    if (n <= 0) {
        lastMsg(1, QStringLiteral("Нет позиций для постановки на баланс"));
        return 1;
    }
    // The order of these fields is the order of the values in a product line, so keys and values
    // are paired by index. Without a description the list is empty and the search for %INN below
    // stops the work.
    const QStringList fields = prdPozKfx && prdPozKfx->xmlPolya ? *prdPozKfx->xmlPolya : QStringList();
    QStringList keysUL;
    for (const QString &f : fields)
        keysUL << QLatin1Char('%') + f;
    const struct {
        const char *key, *msg;
    } needed[] = {{"%INN", "Нет параметра <%INN>"},
                  {"%KPP", "Нет параметра <%KPP>"},
                  {"%Producer/address/RegionCode", "Нет параметра <%Producer/RegionCode>"}};
    // keysFO is the same list with the three keys below replaced by "%*" in place. Its length and
    // order do not change, so one list of values serves both templates.
    QStringList keysFO = keysUL;
    for (const auto &k : needed) {
        const int i = keysUL.indexOf(QString::fromUtf8(k.key));
        if (i < 0) {
            lastMsg(1, QString::fromUtf8(k.msg));
            return 1;
        }
        keysFO[i] = QStringLiteral("%*");
    }
    // Cannot be -1, as the loop above has already refused a list without this key.
    const int regionAt = keysUL.indexOf(QStringLiteral("%Producer/address/RegionCode"));
    // These two keys come last and in this order; the values added for each position below must
    // follow it.
    keysUL << QStringLiteral("%Identity") << QStringLiteral("%Quantity");
    keysFO << QStringLiteral("%Identity") << QStringLiteral("%Quantity");
    QString obrUL, obrFO, obrAkt;
    for (const auto &t : {qMakePair(&obrUL, QStringLiteral("zal_balans_posUL.txt")),
                          qMakePair(&obrFO, QStringLiteral("zal_balans_posFO.txt")),
                          qMakePair(&obrAkt, QStringLiteral("zal_balans_akt.txt"))}) {
        bool ok = false;
        *t.first = EgaisGlob::readXmlObr(t.second, &ok);
        if (!ok) {
            lastMsg(1, QStringLiteral("Ошибка чтения файла <%1>").arg(t.second));
            return 1;
        }
    }
    // flagSpPrd is switched on for the loop and put back afterwards. A new early return inside the
    // loop must restore it too, as the present ones do.
    const bool keepSp = flagSpPrd;
    flagSpPrd = true;
    QString positions;
    QMap<QString, QList<QStringList>> lists;
    for (int j = 0; j < n; ++j) {
        innCur = fileKesh->getReprFromFile(zsPozFfn, j, QStringLiteral("ИНН"), QString()).trimmed();
        // The line number counts from 1. Text that is not a number becomes 0, which falls outside
        // the range and is handled as a missing line.
        const int line = fileKesh->getReprFromFile(zsPozFfn, j, QStringLiteral("позиция"), QString()).trimmed().toInt();
        // The product list of an INN is read once and kept: ten positions of two producers cost
        // two reads. innCur must be set before getInnFfn, which is given no INN of its own.
        if (!lists.contains(innCur)) {
            const QString txt = getInnFfn(QStringLiteral("pos.txt"));
            const std::optional<QList<QStringList>> read = spReadProducts(txt);
            if (!read) {
                flagSpPrd = keepSp;
                lastMsg(1, QStringLiteral("Не прочитан файл %1").arg(txt));
                return 1;
            }
            lists.insert(innCur, *read);
        }
        const QList<QStringList> &products = lists[innCur];
        if (line < 1 || line > products.size())
            SysLog::logErrT(QStringLiteral("EgaisZalSkladOst::formPostNaBal: нет строки %1 списка ИНН %2")
                                .arg(line)
                                .arg(innCur));
        QStringList vals = line >= 1 && line <= products.size() ? products.at(line - 1) : QStringList{QString()};
        // A product line missing any of its values would go out with the
        // next value in its place.
        if (vals.size() <= regionAt || vals.size() < fields.size()) {
            flagSpPrd = keepSp;
            lastMsg(1, QStringLiteral("Мало параметров <%1>").arg(vals.size()));
            return 1;
        }
        // Surplus values are cut so that the two added next land on %Identity and %Quantity. With
        // 12 fields and a line of 14 values, 12 are kept and the new ones become the 13th and
        // 14th.
        vals = vals.mid(0, fields.size());
        vals << QString::number(j + 1)
             << fileKesh->getReprFromFile(zsPozFfn, j, QStringLiteral("кол-во"), QStringLiteral("0,r,m")).trimmed();
        // A filled region code selects the UL template, a blank one the FO template, whose key
        // list leaves out INN, KPP and the region.
        const bool ul = !vals.at(regionAt).trimmed().isEmpty();
        bool ok = false;
        const QString p = fillObr(ul ? obrUL : obrFO, ul ? keysUL : keysFO, vals, &ok);
        if (!ok) {
            flagSpPrd = keepSp;
            lastMsg(1, QStringLiteral("Ошибка формирования файла акта постановки на баланс, образец файл <%1>.")
                           .arg(ul ? QStringLiteral("zal_balans_posUL.txt") : QStringLiteral("zal_balans_posFO.txt")));
            return 1;
        }
        positions += p;
    }
    flagSpPrd = keepSp;
    const auto akt = [&](const char *f) {
        return fileKesh->getReprFromFile(zsAktiFfn, row, QString::fromUtf8(f), QString()).trimmed();
    };
    bool ok = false;
    // The header values come from the row of the act list, not from akti.bin. The act's number
    // fills both %Identity and %Number.
    const QString doc = fillObr(obrAkt,
                                {QStringLiteral("%fsrar_id"), QStringLiteral("%Identity"), QStringLiteral("%Number"),
                                 QStringLiteral("%ActDate"), QStringLiteral("%Note"), QStringLiteral("%Positions")},
                                {pegaisglob ? pegaisglob->fsrarId : QString(), akt("номер Акта"), akt("номер Акта"),
                                 akt("дата Акта"), akt("комент.Акта"), positions},
                                &ok, {QStringLiteral("%Positions")});
    if (!ok) {
        lastMsg(1, QStringLiteral("Ошибка формирования файла акта постановки на баланс, образец файл <%1>.")
                       .arg(QStringLiteral("zal_balans_akt.txt")));
        return 1;
    }
    // Every later send takes this copy as it stands: it goes in whole and
    // synced, or the old one stays.
    const QString aco = zsGetFfn(QStringLiteral("aco.xml"));
    if (!baToFile(aco, doc.toUtf8())) {
        lastMsg(1, QStringLiteral("Ошибка записи файла <%1>").arg(aco));
        return 1;
    }
    return 0;
}

// Posts the kept aco.xml and records the receipt. Needs nomAkt to be the act of this row. A result
// of 1 does not prove that nothing was sent: it is also returned when the act went out but its
// receipt could not be written.
int EgaisZalSkladOst::postDokPostNaBal(QWidget *parent, int row)
{
    // The document goes only as it was kept: one read short would go cut.
    QFile f(zsGetFfn(QStringLiteral("aco.xml")));
    QByteArray bytes;
    if (!f.open(QIODevice::ReadOnly) || !readWhole(&f, &bytes)) {
        lastMsg(1, QStringLiteral("Ошибка чтения файла <%1>").arg(f.fileName()));
        return 1;
    }
    f.close();
    const QString title = QStringLiteral("Акт постановки на баланс № %1 от %2.")
                              .arg(fileKesh->getReprFromFile(zsAktiFfn, row, QStringLiteral("номер Акта"), QString()).trimmed(),
                                   fileKesh->getReprFromFile(zsAktiFfn, row, QStringLiteral("дата Акта"), QString()).trimmed());
    // Tested before the window and the connection exist, so this return has nothing to undo.
    if (!pegaisadm) {
        lastMsg(1, QStringLiteral("Нет связи с УТМ."));
        return 1;
    }
    setRptExecWin(parent);
    setRptTitle(title);
    const QMetaObject::Connection c = connect(pegaisadm, &EgaisAdmin::snWait, this, &EgaisZalSkladOst::slWait);
    const bool posted = pegaisadm->postDok(QStringLiteral("ActChargeOnShop.xml"), QStringLiteral("ActChargeOnShop_v2"),
                                           title, bytes, zsGetFfn(QStringLiteral("kv.xml")), true);
    // Undone before the result is looked at, so that success and failure share one clean-up.
    disconnect(c);
    delRptExecWin();
    if (!posted) {
        lastMsg(1, pegaisadm->getLastMsg());
        return 1;
    }
    // The act is at the module: without its ticket kept it cannot be
    // checked, and it must not go twice.
    const QString akti = zsGetFfn(QStringLiteral("akti.bin"));
    bindFile(akti, zsAktiDsr);
    bool kept = true;
    // An akti.bin without records is rebuilt as well as a missing one, because the receipt is
    // written to its record 0.
    if (!QFileInfo::exists(akti) || fileKesh->getRowsOfFile(akti, false) <= 0)
        kept = wrOk(fileKesh->resetFile(akti) >= 0 && fileKesh->dobRec(akti, fileKesh->getRec(zsAktiFfn, row)), akti);
    // The receipt and the state go to the list row and then to the folder copy. After a first
    // failure the rest is skipped and kept stays false. The state written here is the one that
    // makes the next check look up the request.
    for (const auto &t : {qMakePair(zsAktiFfn, row), qMakePair(akti, 0)})
        kept = kept
               && setFlds(t.first, t.second,
                          {{QStringLiteral("квитанция"), pegaisadm->kvitUrl},
                           {QStringLiteral("состояние"), QStringLiteral("квитанция получена")}});
    if (!kept) {
        // The receipt is put into the message because at this point it may be stored nowhere else.
        lastMsg(1, QStringLiteral("Акт отправлен, но его квитанция %1 не записана.").arg(pegaisadm->kvitUrl));
        return 1;
    }
    return 0;
}
