// The transfer of a whole waybill to the sales hall ("VTORGZAL") and its
// check ("PROVZAL") from the one-waybill window: one transfer act of all
// the waybill's positions, posted, then settled by its tickets.
#include "egais/EgaisPrihAlk.h"

#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/SysLog.h"
#include "egais/EgaisAdmin.h"
#include "common/OperationProgress.h"
#include "egais/EgaisGlob.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// States after which no further answer is awaited. The state "акт принят" is not among them: the
// act was accepted, but the result of the operation is still to come.
bool isFinal(const QString &state)
{
    return state == QStringLiteral("акт проведён") || state == QStringLiteral("акт не проведён")
           || state == QStringLiteral("акт не принят");
}

const char *const kDone = "Перемещение товара в торговый зал завершено.";

} // namespace

// Entry for both keys: send is true for VTORGZAL and false for PROVZAL. The vz fields are used
// only after getDTStatTTN has succeeded.
int EgaisPrihAlk::vZalTTN(EgaisWinServices::Table *win, bool send)
{
    // Kept in a member because otpravZal and provZal open the progress window over it later.
    vzParent = win ? win->widget() : ttnParent;
    lastMsgText.clear();
    if (!getDTStatTTN(pegaisglob->getCurTTN(), ttnWork))
        return 1;
    // A waybill not yet confirmed does not block the transfer, but the operator has to agree. The
    // test is contains, so a longer status holding this phrase passes as well.
    if (!vzSta.contains(QStringLiteral("акт подтверждён"))) {
        EgaisWinServices *ws = EgaisWinServices::services;
        const QString ask = send ? QStringLiteral("Переместить?") : QStringLiteral("Проверить перемещение?");
        if (!ws || ws->errCase(QStringLiteral("Перемещение в торговый зал"),
                               QStringLiteral("ТТН не подтверждена.\r\n%1").arg(ask), QStringLiteral("Да"),
                               QStringLiteral("Нет"), vzParent)
                       != 1) {
            lastMsg(1, QStringLiteral("Акт не подтверждён."));
            return 1;
        }
    }
    return vZalTTNproc(send) != 0 ? 1 : 0;
}

// Decides the next step from the number of acts and the state of the only one. With no act,
// sending makes and posts one, while checking is refused. With one act the work goes on from its
// state. With more it stops, since the whole-waybill transfer works on row 0 alone.
int EgaisPrihAlk::vZalTTNproc(bool send)
{
    ttnNom = vzNom;
    ttnDat = vzDat;
    ttnTitle = QStringLiteral("Накладная № %1 от %2.").arg(ttnNom, ttnDat);
    zsAktRow = 0;
    // The later steps build their file names on ttnDir, so the paths are set before any of them
    // runs.
    ttnDir = (ttnWork ? prhDir : arhDir) + vzSub;
    ttnAktiFn = ttnDir + QStringLiteral("/akti.bin");
    ttnPrhFn = ttnDir + QStringLiteral("/prh.bin");
    zsAktiFn = ttnDir + QStringLiteral("/zsakti.bin");
    EgaisGlob::regFile(ttnAktiFn, ttnDsr);
    EgaisGlob::regFile(ttnPrhFn, aktDsr);
    const QString name = QStringLiteral("ЕГАИС/Акты торг.зал-склад");
    if (!(zsDsr = tabDsr->getBinTabDsr(name))) {
        SysLog::logNoKfg(name);
        lastMsg(1, QStringLiteral("Нет описателя таблицы %1").arg(name));
        return 1;
    }
    EgaisGlob::regFile(zsAktiFn, zsDsr);
    // The first use for a waybill makes the table, and the count below is then taken from the new
    // file.
    if (!entryExists(zsAktiFn) && fileKesh->creFileDflt(zsAktiFn) != 0) {
        lastMsg(1, EgaisGlob::wrErrText(zsAktiFn));
        return 1;
    }
    const int acts = fileKesh->getRowsOfFile(zsAktiFn, false);
    if (acts > 1) {
        lastMsg(1, QStringLiteral("Есть акты перемещения торг.зал в склад или склад в торг.зал"));
        return 1;
    }
    if (acts == 1) {
        if (zsText(0, QStringLiteral("тип док.")) != QStringLiteral("в торг.зал")) {
            lastMsg(1, QStringLiteral("Есть акт перемещения торг.зал в склад"));
            return 1;
        }
        // The number must be known before the tickets are looked for, as their file names contain
        // it.
        zsAktNd = fileKesh->getIntFromFile(zsAktiFn, 0, QStringLiteral("ном.док."));
        // Tickets already in the folder are applied first, without asking the module, so the state
        // read below takes them into account. The result is only logged: having no ticket yet is
        // normal for an act still in work.
        const int t = testProvVzal();
        SysLog::logText(QStringLiteral("EgaisPrihAlk::vZalTTNproc: testProvVzal %1").arg(t));
        setZsPrhFn();
        // An act made by hand from the acts list may carry only part of the goods. Such an act is
        // not taken for a transfer of the whole waybill.
        if (!fileKesh->fileComp(ttnPrhFn, zsPrhFn)) {
            lastMsg(1, QStringLiteral("Есть акт перемещения склад в торг.зал, но не всего товара"));
            return 1;
        }
        const QString state = zsText(0, QStringLiteral("состояние"));
        if (isFinal(state)) {
            lastMsg(0, QString::fromUtf8(kDone));
            return 0;
        }
        if (!send)
            return provZal();
        // Only an act still in work is posted. In a later state it has already gone out, and a
        // second press must not send it again.
        if (state == QStringLiteral("в работе"))
            return otpravZal();
        lastMsg(1, QStringLiteral("Акт перемещения отправлен, проверьте ответ"));
        return 1;
    }
    if (!send) {
        lastMsg(1, QStringLiteral("Отправте акт, затем проверьте ответ"));
        return 1;
    }
    // setVzal leaves the act in the state "в работе", which otpravZal demands.
    if (!setVzal())
        return 1;
    return otpravZal();
}

// Makes the act without the form. The positions are copied before the row is added, so a failed
// copy leaves no act in the table.
bool EgaisPrihAlk::setVzal()
{
    // Numbered past any act of the folder: a deleted act's receipt and
    // tickets stay behind and must not settle this one.
    zsAktNd = nextZalSkladNd();
    setZsPrhFn();
    if (!fileKesh->setFile(zsPrhFn, QByteArray()) || !fileKesh->fileCopy(ttnPrhFn, zsPrhFn)) {
        static_cast<void>(fileKesh->removeFile(zsPrhFn)); // the file itself is removed just below
        static_cast<void>(remFile(zsPrhFn)); // a half copy left is written afresh by the next act
        lastMsg(1, QStringLiteral("Ошибка копирования файла"));
        return false;
    }
    // The count before the append is the index of the new row: 0 in an empty table.
    zsAktRow = fileKesh->getRowsOfFile(zsAktiFn, false);
    if (fileKesh->dobavRecDflt(zsAktiFn, 1) != 0) {
        lastMsg(1, QStringLiteral("Ошибка записи файла %1").arg(zsAktiFn));
        return false;
    }
    // The act's header whole, or the act taken back.
    if (!statZalVttn(QStringLiteral("в работе"))
        || !setFlds(zsAktiFn, zsAktRow,
                    {{QStringLiteral("ном.док."), QString::number(zsAktNd)},
                     {QStringLiteral("тип док."), QStringLiteral("в торг.зал")},
                     {QStringLiteral("номер Акта"), vzNom},
                     {QStringLiteral("дата Акта"), now().date().toString(QStringLiteral("yyyy-MM-dd"))},
                     {QStringLiteral("комент.Акта"), QStringLiteral("Автоматическое перемещение в торговый зал")}})) {
        // The positions copy stays in the folder, but nextZalSkladNd counts it: with zsprh1.bin
        // left behind, the next act gets number 2.
        dropZsRow();
        return false;
    }
    return true;
}

// Posts the act in row 0 and goes straight on to the check, so its result is that of provZal. Each
// refusal before the posting leaves the act in work, and the command can be repeated.
int EgaisPrihAlk::otpravZal()
{
    zsAktRow = 0;
    if (zsText(0, QStringLiteral("состояние")) != QStringLiteral("в работе")) {
        lastMsg(1, QStringLiteral("Состояние акта не <в работе>"));
        return 1;
    }
    zsAktNd = fileKesh->getIntFromFile(zsAktiFn, 0, QStringLiteral("ном.док."));
    setZsPrhFn();
    // Makes creZalSklad write a transfer to the hall and not a return to the warehouse.
    zsVZal = true;
    // The message is already set when the document comes back empty.
    const QByteArray doc = creZalSklad();
    if (doc.isEmpty())
        return 1;
    if (!pegaisadm) {
        lastMsg(1, QStringLiteral("Нет клиента ЕГАИС."));
        return 1;
    }
    setRptExecWin(vzParent);
    // The wait signal is needed only during the exchange. It is disconnected and the progress
    // window closed before the outcome is looked at, so both outcomes leave nothing behind.
    const QMetaObject::Connection wait = connect(pegaisadm, &EgaisAdmin::snWait, this, &EgaisPrihAlk::slWait);
    const bool posted = pegaisadm->postDok(QStringLiteral("TransferToShop.xml"), QStringLiteral("TransferToShop"),
                                           QStringLiteral("Акт передачи продукции в торговый зал"), doc,
                                           ttnDir + QStringLiteral("/zsakv%1.xml").arg(zsAktNd), true);
    disconnect(wait);
    delRptExecWin();
    if (!posted) {
        lastMsg(1, pegaisadm->getLastMsg());
        return 1;
    }
    // The act is at the module: without its ticket kept it cannot be
    // checked, and it must not go twice.
    if (!statZalVttn(QStringLiteral("квитанция получена"))
        || !setFlds(zsAktiFn, 0, {{QStringLiteral("квитанция"), pegaisadm->kvitUrl}})) {
        lastMsg(1, QStringLiteral("Акт отправлен, но его квитанция %1 не записана.").arg(pegaisadm->kvitUrl));
        return 1;
    }
    return provZal();
}

// Asks for the answer to the act in row 0. It is entered from otpravZal and also directly from
// vZalTTNproc, so it sets the act's members again itself.
int EgaisPrihAlk::provZal()
{
    zsAktRow = 0;
    zsAktNd = fileKesh->getIntFromFile(zsAktiFn, 0, QStringLiteral("ном.док."));
    setZsPrhFn();
    zsVZal = true;
    const QString state = zsText(0, QStringLiteral("состояние"));
    if (isFinal(state)) {
        lastMsg(0, QString::fromUtf8(kDone));
        return 0;
    }
    const QString kvit = zsText(0, QStringLiteral("квитанция"));
    // The receipt is the key by which the module's lists are searched; without it there is nothing
    // to ask for.
    if (kvit.isEmpty()) {
        lastMsg(1, QStringLiteral("Не получена квитанция."));
        return 1;
    }
    setRptExecWin(vzParent);
    if (rptExecWin)
        rptExecWin->setTitle(QStringLiteral("Проверка ответа на акт перемещения зал-склад"));
    // The progress window opened above is closed by fetchZsTickets on each of its exits. The flag
    // true has the state written through statZalVttn.
    if (fetchZsTickets(kvit, state, true) != 0)
        return 1;
    return testProvVzal();
}

// Settles the act from the tickets lying in the folder, with no exchange with the module. Returns
// 1 if there is no ticket, if one cannot be read or if a state cannot be written. A refusal by
// EGAIS is an answer like any other and leaves rc at 0.
int EgaisPrihAlk::testProvVzal()
{
    zsSta = zsText(0, QStringLiteral("состояние"));
    // For act 3 the pattern is zs3Ticket*.xml. The tickets of act 33 do not match, because the
    // word must follow the number directly.
    const QStringList tickets =
        ForeignGround::plainFiles(ttnDir, {QStringLiteral("zs%1Ticket*.xml").arg(zsAktNd)});
    if (tickets.isEmpty()) {
        lastMsg(1, QStringLiteral("Нет ответа от ЕГАИС, проверьте ответ позже."));
        return 1;
    }
    // Once a ticket with an operation result has been met, later acceptance tickets are passed
    // over. Otherwise a result followed by an acceptance would take the act back from "акт
    // проведён" to "акт принят".
    bool resultSeen = false;
    int rc = 0;
    for (const QString &t : tickets) {
        // readZsTicket adds the extension itself and also builds the names of its work files from
        // this stem.
        QString stem = t;
        if (stem.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
            stem.chop(4);
        const QString base = ttnDir + QLatin1Char('/') + stem;
        QStringList c, r;
        if (!readZsTicket(base, &c, &r)) {
            // One unreadable ticket makes the whole check fail, but the others are still applied.
            rc = 1;
            continue;
        }
        if (!r.isEmpty()) {
            // value gives an empty string where the list is too short, so a ticket with fewer
            // fields needs no length test.
            const QString r0 = r.value(0).trimmed();
            if (r0 == QLatin1String("Accepted")) {
                if (!statZalVttn(QStringLiteral("акт проведён")))
                    rc = 1;
            } else if (!r0.isEmpty()) {
                if (!statZalVttn(QStringLiteral("акт не проведён")))
                    rc = 1;
                if (!r.value(1).trimmed().isEmpty())
                    lastMsg(1, r.value(1).trimmed());
            }
            resultSeen = true;
        } else if (!resultSeen && !c.isEmpty()) {
            const QString c0 = c.value(0).trimmed();
            if (c0 == QLatin1String("Accepted")) {
                if (!statZalVttn(QStringLiteral("акт принят")))
                    rc = 1;
            } else if (!c0.isEmpty()) {
                if (!statZalVttn(QStringLiteral("акт не принят")))
                    rc = 1;
                if (!c.value(1).trimmed().isEmpty())
                    lastMsg(1, c.value(1).trimmed());
            }
        }
    }
    lastMsg(rc, QStringLiteral("Перемещение товара в торговый зал: %1.").arg(zsSta));
    return rc;
}
