// The transfer of the warehouse rests into the sales hall: one
// "TransferToShop" act built from the warehouse rests table, posted, and its
// tickets read into the one-record acts file; the transfer window.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kSklad = QStringLiteral("Склад");
const QString kPlain = QString::fromLatin1(fmtPlain);

// Beer is told by the name alone: any name with these three letters in any case counts, in the
// middle of a word too.
bool isBeer(const QString &name) { return name.contains(QStringLiteral("пив"), Qt::CaseInsensitive); }

} // namespace

bool EgaisZalSkladOst::alkVzalReset() { return resetActsFile(alkVzAktiFfn, alkVzalDsr, true); }

// The acts file holds a single act, so row 0 is always the one read. The file must be bound to its
// layout before the call.
QString EgaisZalSkladOst::alkVzalFld(const QString &field) const
{
    return fileKesh->getReprFromFile(alkVzAktiFfn, 0, field, QString()).trimmed();
}

// Counts the warehouse rows whose form B id is not excluded: five rows with two of them listed in
// excl give 3. Returns -1 when the parameters cannot be set, and 0 when there is no rests file.
// The beer or strong alcohol option of alkCreVzal is not applied here. alkMesto is left on the
// warehouse.
int EgaisZalSkladOst::alkVzalRows(const QStringList &excl)
{
    alkMesto = kSklad;
    if (alkSetParm() != 0)
        return -1;
    const QString ost = alkOstDir + QStringLiteral("ost.bin");
    bindFile(ost, ostPozDsr);
    const int n = QFileInfo::exists(ost) ? fileKesh->getRowsOfFile(ost, false) : 0;
    int rows = 0;
    for (int i = 0; i < n; ++i)
        if (!excl.contains(fileKesh->getReprFromFile(ost, i, QStringLiteral("справка Б"), kPlain).trimmed()))
            ++rows;
    return rows;
}

// Blanks the act record and deletes the files of the earlier transfer. It does not look at the
// act's state itself, so the caller must ask alkVzalBusy first.
int EgaisZalSkladOst::alkVzalClear()
{
    lastMsgText.clear();
    alkMesto = kSklad;
    if (alkSetParm() != 0 || !alkVzalReset())
        return 1;
    const auto remove = [&](const QString &name) {
        const QString ffn = alkOstDir + name;
        // A file that is not there counts as removed; only a failed deletion stops the clearing.
        if (QFileInfo::exists(ffn) && !QFile::remove(ffn)) {
            lastMsg(1, QStringLiteral("Склад. Перемещение в торг. зал. Ошибка удаления файла %1").arg(name));
            return false;
        }
        return true;
    };
    if (!remove(QStringLiteral("vtorgzal.xml")))
        return 1;
    const QStringList tickets = QDir(alkOstDir).entryList({QStringLiteral("vzTicket*.xml")}, QDir::Files);
    for (const QString &t : tickets)
        if (!remove(t))
            return 1;
    if (!tickets.isEmpty() && !remove(QStringLiteral("vzkvit.xml")))
        return 1;
    return 0;
}

// Makes sure that an act record exists, then shows the window. In automatic mode it ends after
// this preparation, with no window.
int EgaisZalSkladOst::alkSkladVzal(QWidget *parent)
{
    lastMsgText.clear();
    alkMesto = kSklad;
    if (alkSetParm() != 0)
        return 1;
    bindFile(alkVzAktiFfn, alkVzalDsr);
    if ((!QFileInfo::exists(alkVzAktiFfn) || fileKesh->getRowsOfFile(alkVzAktiFfn, false) <= 0) && !alkVzalReset())
        return 1;
    if (flagAlkAvt)
        return 0;
    EgaisWinServices::TableSetup setup;
    setup.dsr = alkVzalDsr;
    setup.file = alkVzAktiFfn;
    setup.screen = QStringLiteral("АлкогольСклад/Перем. в торг. зал");
    setup.title = QStringLiteral("Алкоголь. Склад. Перемещение в торг. зал.");
    const bool flags[8] = {false, true, false, true, true, false, false, false};
    std::copy(flags, flags + 8, setup.flags);
    int rc = 1;
    EgaisWinServices *ws = EgaisWinServices::services;
    vzDlg = ws ? ws->table(
                     parent, setup, [this](const QString &k, int r) { slAlkSkladVz(k, r); },
                     [](const QString &, int) {}, &rc)
               : nullptr;
    if (!vzDlg) {
        lastMsg(1, rc == 2 ? QStringLiteral("Нет файла остатков") : QStringLiteral("Ошибка открытия окна %1").arg(rc));
        return 1;
    }
    vzDlg->browse(0, 0, TypeErrText_());
    delete vzDlg;
    // slAlkSkladVz tests this pointer, so it must not outlive the window.
    vzDlg = nullptr;
    return 0;
}

void EgaisZalSkladOst::slAlkSkladVz(const QString &key, int row)
{
    Q_UNUSED(row);
    int rc = 0;
    QWidget *w = vzDlg ? vzDlg->widget() : nullptr;
    if (key == QLatin1String("VZAL")) {
        lastMsgText.clear();
        // The files of an earlier act go first: its tickets are no answers
        // to the new one.
        rc = alkVzalBusy();
        // Each step runs only if the one before it succeeded, so nothing is deleted while an act
        // is unfinished, and no new act is built over files that could not be removed.
        if (rc == 0)
            rc = alkVzalClear();
        if (rc == 0)
            rc = alkVzal(w, QStringList());
    } else if (key == QLatin1String("PROVZAL")) {
        rc = alkProvVzal(alkMesto, w);
    } else if (key == QLatin1String("KOMVZAL")) {
        rc = alkKomVzal(w);
    } else {
        return;
    }
    if (!vzDlg)
        return;
    vzDlg->reOutTabWid(0);
    // The text is shown on success too, because a transfer posted by hand returns 0 with a message
    // asking to check the answer later.
    if (rc != 0 || !lastMsgText.isEmpty())
        vzDlg->errorErrText(TypeErrText_(rc, lastMsgText));
}

// An act blocks a new one from the moment its receipt is stored until it is carried out or
// refused. A blank record, an act still in work and the refused states do not block. alkSetParm
// must have run before, as the file name is a member.
int EgaisZalSkladOst::alkVzalBusy()
{
    bindFile(alkVzAktiFfn, alkVzalDsr);
    const QString state = alkVzalFld(QStringLiteral("состояние"));
    if (alkVzalFld(QStringLiteral("ном.док.")) != QLatin1String("нет акта")
        && (state == QStringLiteral("квитанция получена") || state == QStringLiteral("акт отправлен")
            || state == QStringLiteral("акт принят"))) {
        lastMsg(1, QStringLiteral("Перемещение в торговый зал не завершено. Состояние <%1>.").arg(state));
        return 1;
    }
    return 0;
}

// Writes the act header into row 0 and returns the document built from the warehouse rests, or an
// empty array if the header could not be written. The header goes first, so the number in the
// document is also the one on record.
QByteArray EgaisZalSkladOst::alkCreVzal(const QStringList &excl)
{
    const QDateTime t = now();
    // The number is VZ and twelve digits of date and time down to the second, so two acts made
    // within one second would get the same number.
    nomAkt = QStringLiteral("VZ") + t.toString(QStringLiteral("yyMMddhhmmss"));
    const QString date = t.toString(QStringLiteral("yyyy-MM-dd"));
    bindFile(alkZoAktiFfn, pZsZaprosiDsr);
    // The date and time of the rests request go into the act's comment, to show which rests were
    // moved.
    const QString zoDate = fileKesh->getReprFromFile(alkZoAktiFfn, 0, QStringLiteral("дата"), QString()).trimmed();
    const QString zoTime = fileKesh->getReprFromFile(alkZoAktiFfn, 0, QStringLiteral("время"), QString()).trimmed();
    bindFile(alkVzAktiFfn, alkVzalDsr);
    // No act goes out without its header written.
    if ((fileKesh->getRowsOfFile(alkVzAktiFfn, false) <= 0 && !alkVzalReset())
        || !setFlds(alkVzAktiFfn, 0,
                    {{QStringLiteral("ном.док."), nomAkt},
                     {QStringLiteral("дата Акта"), date},
                     {QStringLiteral("время Акта"), t.toString(QStringLiteral("hh:mm"))},
                     {QStringLiteral("состояние"), QStringLiteral("в работе")},
                     {QStringLiteral("комент.Акта"),
                      QStringLiteral("Акт перемещения остатков в торговый зал от %1 %2.").arg(zoDate, zoTime)}}))
        return QByteArray();
    const QString ost = alkOstDir + QStringLiteral("ost.bin");
    bindFile(ost, ostPozDsr);
    return creTransferToShop(ost, nomAkt, date, alkOstDir + QStringLiteral("vtorgzal.xml"), [&](int i) {
        const auto fld = [&](const char *f) {
            return fileKesh->getReprFromFile(ost, i, QString::fromUtf8(f), kPlain).trimmed();
        };
        // True leaves the row out of the act. Excluded form B ids are dropped in both modes, while
        // the choice by kind of drink is applied in automatic mode only.
        if (excl.contains(fld("справка Б")))
            return true;
        if (!flagAlkAvt)
            return false;
        // With the option for beer only, a vodka gives beer = false and is left out; with the one
        // for strong alcohol only, it stays. Any other option value lets both kinds through.
        const bool beer = isBeer(fld("название"));
        return (alkVzalOpt == QStringLiteral("только пива") && !beer)
               || (alkVzalOpt == QStringLiteral("только крепкого алкоголя") && beer);
    });
}

// Builds, posts and records one transfer. Returns 0 once the act is posted and its receipt stored;
// the answer itself is fetched later by alkProvVzal. On any failure it returns 1.
int EgaisZalSkladOst::alkVzal(QWidget *parent, const QStringList &excl)
{
    lastMsgText.clear();
    alkMesto = kSklad;
    if (alkSetParm() != 0)
        return 1;
    // One transfer at a time: an act EGAIS may still take is not replaced.
    if (alkVzalBusy() != 0 || !alkVzalReset())
        return 1;
    const QByteArray doc = alkCreVzal(excl);
    if (doc.isEmpty())
        return 1;
    // Read back from the record, so the member matches what was stored there.
    nomAkt = alkVzalFld(QStringLiteral("ном.док."));
    if (!pegaisadm) {
        lastMsg(1, QStringLiteral("Нет связи с УТМ."));
        return 1;
    }
    const bool posted = postTransferToShop(parent, doc, alkOstDir + QStringLiteral("vzkvit.xml"));
    if (!posted) {
        // The reason is copied before the refusal is recorded and reported after it, so that the
        // message left for the user is the one from posting.
        const QString why = pegaisadm->getLastMsg();
        setPostRefused(alkVzAktiFfn);
        lastMsg(1, why);
        return 1;
    }
    // The act is at the module: without its ticket kept it cannot be
    // checked, and it must not go twice.
    if (!setFlds(alkVzAktiFfn, 0, {{QStringLiteral("квитанция"), pegaisadm->kvitUrl},
                                   {QStringLiteral("состояние"), QStringLiteral("квитанция получена")}})) {
        // The record has no receipt address at this point, so the message carries it to the user.
        lastMsg(1, QStringLiteral("Акт перемещения отправлен, но его квитанция %1 не записана.").arg(pegaisadm->kvitUrl));
        return 1;
    }
    if (!flagAlkAvt)
        lastMsg(0, QStringLiteral("Квитанция получена, проверьте ответ позже."));
    return 0;
}

// Fetches the answers to the act and applies every ticket found to the act record. An act that is
// already finished returns 0 at once, with no request made.
int EgaisZalSkladOst::alkProvVzal(const QString &mesto, QWidget *parent)
{
    lastMsgText.clear();
    alkMesto = mesto;
    if (alkSetParm() != 0)
        return 1;
    bindFile(alkVzAktiFfn, alkVzalDsr);
    if (zalTransferDone(alkVzalFld(QStringLiteral("состояние"))))
        return 0;
    if (!fetchActAnswers([this](const QString &f) { return alkVzalFld(f); }, parent,
                         QStringLiteral("Проверка ответа на акт перемещения в торговый зал"), QStringLiteral("vz"),
                         alkOstDir))
        return 1;
    QDir d(alkOstDir);
    // Sorting by name gives a fixed order. It matters because each ticket overwrites the state and
    // the comment set by the one before.
    const QStringList tickets = d.entryList({QStringLiteral("vzTicket*.xml")}, QDir::Files, QDir::Name);
    if (tickets.isEmpty()) {
        // In automatic mode a missing answer is no error; by hand the user is told to check later.
        if (flagAlkAvt)
            return 0;
        lastMsg(1, QStringLiteral("Нет ответа от ЕГАИС, проверьте ответ позже."));
        return 1;
    }
    int rc = 0;
    // A failed write raises rc and nothing lowers it again, so a later good ticket cannot hide the
    // failure.
    const auto set = [&](const QString &f, const QString &v) {
        if (!setFld(alkVzAktiFfn, 0, f, v))
            rc = 1;
    };
    for (const QString &t : tickets) {
        // Once a ticket has brought the act to its final state, the remaining ones are not applied
        // to it. With a failed write the loop goes on, and the failure reaches the caller.
        if (rc == 0 && zalTransferDone(alkVzalFld(QStringLiteral("состояние"))))
            return 0;
        // Cuts the four characters of ".xml", so vzTicket1.xml is passed on as vzTicket1.
        const QString base = d.filePath(t.left(t.size() - 4));
        QStringList prin, prov;
        if (!readTransferTicket(base, &prin, &prov)) {
            rc = 1;
            continue;
        }
        // The first value is the verdict and the second its comment; value() gives an empty string
        // where the list is short. Any verdict other than Accepted is taken as a refusal.
        if (!prin.value(0).isEmpty()) {
            const bool yes = prin.value(0) == QLatin1String("Accepted");
            set(QStringLiteral("состояние"), yes ? QStringLiteral("акт принят") : QStringLiteral("акт не принят"));
            if (!prin.value(1).isEmpty()) {
                lastMsg(yes ? 0 : 1, prin.value(1));
                set(QStringLiteral("комент.Ответа"), prin.value(1));
            }
        }
        // Handled after the acceptance above, so when one ticket carries both verdicts, the state
        // of carrying out is the one that remains.
        if (!prov.value(0).isEmpty()) {
            const bool yes = prov.value(0) == QLatin1String("Accepted");
            set(QStringLiteral("состояние"), yes ? QStringLiteral("акт проведён") : QStringLiteral("акт не проведён"));
            alkVzalText = prov.value(1);
            if (!prov.value(1).isEmpty()) {
                lastMsg(yes ? 0 : 1, prov.value(1));
                set(QStringLiteral("комент.Ответа"), prov.value(1));
            }
        }
    }
    if (!flagAlkAvt || rc != 0)
        lastMsg(rc, QStringLiteral("Перемещение товара в торговый зал, см. состояние акта."));
    return rc;
}

// Shows the comment from the last applied answer. It returns 0 even when there are no window
// services to show it.
int EgaisZalSkladOst::alkKomVzal(QWidget *parent)
{
    bindFile(alkVzAktiFfn, alkVzalDsr);
    if (EgaisWinServices *ws = EgaisWinServices::services)
        ws->inform(QStringLiteral("Коментарий ответа"), alkVzalFld(QStringLiteral("комент.Ответа")),
                   QStringLiteral("ВЫХОД"), QString(), parent);
    return 0;
}

// Adds to the hall rests, with quantity 0, the warehouse products whose form B ids are listed,
// leaving out beer. alkMesto and alkSpravVid must be set before alkSetParm, and they stay changed
// even when the list is empty.
int EgaisZalSkladOst::alkFb2Vzal(const QStringList &fb2)
{
    alkMesto = QStringLiteral("Зал");
    alkSpravVid = QStringLiteral("Крепкий алкоголь");
    lastMsgText.clear();
    if (alkSetParm() != 0)
        return 1;
    if (fb2.isEmpty())
        return 0;
    const QString ost = alkSkladOstDir + QStringLiteral("ost.bin");
    bindFile(ost, pSoOstPoziciiDsr);
    if (!bindNewFile(kraOstFfn, pZoOstPoziciiDsr))
        return 1;
    const int n = QFileInfo::exists(ost) ? fileKesh->getRowsOfFile(ost, false) : 0;
    const int hallLen = pZoOstPoziciiDsr ? pZoOstPoziciiDsr->recLen : 0;
    for (int i = 0; i < n; ++i) {
        const auto fld = [&](const char *f) {
            return fileKesh->getReprFromFile(ost, i, QString::fromUtf8(f), kPlain).trimmed();
        };
        if (!fb2.contains(fld("справка Б")) || isBeer(fld("название")))
            continue;
        QByteArray rec = fileKesh->getRec(ost, i);
        // The warehouse record is the hall's with the form B id behind it.
        rec = rec.left(hallLen);
        // With a hall record of 200 bytes, a warehouse record of 240 is cut to its first 200,
        // while one of 150 cannot fill the layout and is skipped without a message.
        if (rec.size() != hallLen)
            continue;
        // The warehouse quantity must not be carried into the hall, so it is zeroed before the
        // record is appended. A failure here ends the run, and the records added earlier stay in
        // the file.
        if (!TabDsr::reprToRec(QStringLiteral("0"), &rec, TabDsr::getTabFld(pZoOstPoziciiDsr, QStringLiteral("кол-во")), false)
            || !fileKesh->dobRec(kraOstFfn, rec)) {
            lastMsg(1, QStringLiteral("Справка Б %1 не добавлена в остатки зала %2.").arg(fld("справка Б"), kraOstFfn));
            return 1;
        }
    }
    return 0;
}
