// Positions sets: the acts of putting on balance and of write-off as act
// folders, the window that lists them, and the positions editor in which an
// act's header is filled and its positions are listed, counted and removed.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "egais/EgaisGlob.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Whether a file of this name exists decides, at sending, if the document is formed anew.
const QString kAco = QStringLiteral("aco.xml");

} // namespace

// Marks the act as changed by removing its document; the next send then finds none and builds it
// from the current positions. Code that changes what the document is made of must call this, or
// the old content would be sent. A failed removal is logged and not returned, so a caller that
// cares has to test for the file itself.
void EgaisZalSkladOst::zsDropAco()
{
    const QString aco = zsGetFfn(kAco);
    if (QFileInfo::exists(aco) && !QFile::remove(aco))
        SysLog::logErrT(QStringLiteral("EgaisZalSkladOst::zsDropAco: не удалён %1").arg(aco));
}

// Opens the list of acts for one place and one kind of operation and stays in it until the window
// closes. The flags and descriptions set here are members read later by the window's handlers, so
// they must be in place before the table is opened.
int EgaisZalSkladOst::zsPostNaBalSpisanie(QWidget *parent, bool zal, bool pnb, bool bezMarok)
{
    flagZal = zal;
    flagPnb = pnb;
    flagBezMarok = bezMarok;
    ostPozDsr = ostPozOf(zal);
    lastMsgText.clear();
    if (zsSetEnv(pnb ? QStringLiteral("pnb") : QStringLiteral("sps")) != 0)
        return 1;
    // No row is chosen yet.
    zsCurRow = -1;
    zsLastRow = -1;
    // A list not rebuilt whole opens with the message.
    const int listed = zsCreAktiParm(zsDirPath, zsKind, zsAktiFfn, zsAktiDsr);
    // The message is copied now because later steps may overwrite lastMsgText, while it is shown
    // only when the window opens.
    const QString listMsg = lastMsgText;
    // The warehouse has neither putting on balance nor a positions
    // write-off: its positions carry no rests reference for the document.
    if (!zal) {
        lastMsg(1, QStringLiteral("Пункт не реализован"));
        return 1;
    }
    // The two kinds differ in their source of products and in the layout of a position. zsPozDsr
    // chosen here is the layout with which twfPozicii later opens pos.bin.
    if (pnb) {
        if (spSetDir() != 0)
            return 1;
        flagSpPrd = true;
        zsPozDsr = pnbPozDsr;
    } else {
        if (ostSetDir() != 0)
            return 1;
        zsPozDsr = spsZalPozDsr;
    }
    const int n = fileKesh->getRowsOfFile(zsAktiFfn, false);
    EgaisWinServices::TableSetup setup;
    setup.dsr = zsAktiDsr;
    setup.file = zsAktiFfn;
    setup.screen = QStringLiteral("Постановка на баланс/Акты");
    setup.title = pnb ? QStringLiteral("%1. Постановка на баланс. Актов: %2").arg(mestoName).arg(n)
                      : QStringLiteral("%1. Списание %2. Актов: %3")
                            .arg(mestoName, bezMarok ? QStringLiteral("без марок") : QStringLiteral("с марками"))
                            .arg(n);
    const bool flags[8] = {false, true, false, false, true, false, false, false};
    std::copy(flags, flags + 8, setup.flags);
    int rc = 1;
    EgaisWinServices *ws = EgaisWinServices::services;
    // Without window services the pointer stays null and rc keeps its initial 1, so both failures
    // end in the same message below. Keys pressed in the table arrive in slZsPostanovki.
    zsTabDlg = ws ? ws->table(
                        parent, setup, [this](const QString &k, int r) { slZsPostanovki(k, r); },
                        [](const QString &, int) {}, &rc)
                  : nullptr;
    if (!zsTabDlg) {
        lastMsg(1, QStringLiteral("Ошибка открытия окна %1").arg(rc));
        return 1;
    }
    zsWidget = zsTabDlg->widget() ? zsTabDlg->widget() : parent;
    // The last row is n - 1, held at 0 for an empty list: five acts give 4, none gives 0. The
    // saved message is passed in if the list was not rebuilt.
    zsTabDlg->browse(0, n > 0 ? n - 1 : 0, listed != 0 ? TypeErrText_(1, listMsg) : TypeErrText_());
    delete zsTabDlg;
    // The handlers test this pointer to learn whether the window is open, so it must not outlive
    // the object.
    zsTabDlg = nullptr;
    return 0;
}

// Runs the action behind a key of the act list and shows its outcome. A plain move to another row
// returns before lastMsgText is cleared and redraws nothing.
void EgaisZalSkladOst::slZsPostanovki(const QString &key, int row)
{
    if (key == QLatin1String("ROW"))
        return;
    lastMsgText.clear();
    // The open table is the parent for further windows; zsWidget is the fallback when it has no
    // widget.
    QWidget *w = zsTabDlg && zsTabDlg->widget() ? zsTabDlg->widget() : zsWidget;
    int rc = 0;
    if (key == QLatin1String("PROSMOTR"))
        rc = zsProsmPostNaBal(w, row);
    else if (key == QLatin1String("UDALAKT"))
        rc = zsUdalPostNaBal(row);
    else if (key == QLatin1String("OCHISTIT"))
        rc = zsOchistPostNaBal(row);
    else if (key == QLatin1String("SOZDAKT"))
        rc = zsNewPostNaBal(w);
    else if (key == QLatin1String("PROVAKT"))
        rc = zsProvPostNaBal(w, row);
    else if (key == QLatin1String("OTPRAV"))
        rc = flagPnb ? otpravPostNaBal(w, row) : otpravSpisanie(w, row);
    // A result of 4 leaves the table and its message as they are. The pointer is tested again
    // because the action has run in between.
    if (rc == 4 || !zsTabDlg)
        return;
    zsTabDlg->reOutTabWid(-1);
    // Text is shown even with a result of 0. That is how the reason for a refusal reaches the user
    // after a check that itself succeeded.
    if (rc != 0 || !lastMsgText.isEmpty())
        zsTabDlg->errorErrText(TypeErrText_(rc, lastMsgText));
}

// Starts a new act: takes the next number, prepares its folder, writes a first record and opens
// the positions editor. The act is provisional until the editor saves it; a failure here removes
// its files again.
int EgaisZalSkladOst::zsNewPostNaBal(QWidget *parent)
{
    lastMsgText.clear();
    pnbEditFlag = true;
    setNextNomAkt();
    if (zsSetOprSubDir())
        return 1;
    const QString akti = zsGetFfn(QStringLiteral("akti.bin"));
    // An akti.bin under the new number means that the number is already in use. It must stop here,
    // since the reset below would wipe that act's record.
    if (QFileInfo::exists(akti)) {
        lastMsg(1, QStringLiteral("Акт уже посылался, проверьте ответ. Номер документа %1").arg(nomAkt));
        return 1;
    }
    bindFile(akti, zsAktiDsr);
    // The conditions run from left to right and stop at the first failure, so the fields are set
    // only once record 0 exists.
    if (!wrOk(fileKesh->resetFile(akti) >= 0 && fileKesh->dobavRecDflt(akti, 1) == 0, akti)
        || !setFlds(akti, 0, {{QStringLiteral("ном.док."), nomAkt},
                              {QStringLiteral("состояние"), QStringLiteral("в работе")},
                              {QStringLiteral("позиций"), QStringLiteral("0")}})) {
        static_cast<void>(zsUdalPostNaBalCur()); // what is left is told by it
        return 1;
    }
    return twfPozicii(parent, true);
}

// Opens an existing act in the same editor. Passing false keeps its positions from being emptied
// and the act from being removed when the editor closes unsaved.
int EgaisZalSkladOst::zsProsmPostNaBal(QWidget *parent, int row)
{
    if (row < 0 || row >= fileKesh->getRowsOfFile(zsAktiFfn, false)) {
        lastMsg(1, QStringLiteral("Ошибка выбора"));
        return 1;
    }
    zsCurRow = row;
    nomAkt = fileKesh->getReprFromFile(zsAktiFfn, row, QStringLiteral("ном.док."), QString()).trimmed();
    return twfPozicii(parent, false);
}

// Removes an act after a confirmation, its files first and its list row last, so that a failed
// removal can be tried again from the list.
int EgaisZalSkladOst::zsUdalPostNaBal(int row)
{
    if (row < 0 || row >= fileKesh->getRowsOfFile(zsAktiFfn, false)) {
        lastMsg(1, QStringLiteral("Ошибка выбора"));
        return 1;
    }
    const QString title =
        QStringLiteral("%1/Акты").arg(flagPnb ? QStringLiteral("Постановка на баланс") : QStringLiteral("Списание"));
    EgaisWinServices *ws = EgaisWinServices::services;
    // The answer 1 is taken as consent and other answers cancel. Without window services nobody
    // can be asked, and that cancels too.
    if (!ws || ws->errCase(title, QStringLiteral("Удалить акт?"), QStringLiteral("Да"), QStringLiteral("Нет"), zsWidget)
                   != 1) {
        lastMsg(1, QStringLiteral("Отмена удаления"));
        return 1;
    }
    nomAkt = fileKesh->getReprFromFile(zsAktiFfn, row, QStringLiteral("ном.док."), QString()).trimmed();
    // The act stays listed while a file of it is left.
    if (zsUdalPostNaBalCur() != 0)
        return 1;
    if (!fileKesh->udalRec(zsAktiFfn, row)) {
        lastMsg(1, QStringLiteral("Ошибка удаления"));
        return 1;
    }
    return 0;
}

// Removes the files of the act named by nomAkt, which the caller must have set. It leaves the act
// list alone and so also serves to undo a new act that was not completed.
int EgaisZalSkladOst::zsUdalPostNaBalCur()
{
    // Drops the file from the cache and then from the disk. The result is whether the file is
    // gone, not whether a removal worked, so one that was missing from the start counts as
    // success.
    const auto gone = [](const QString &ffn) {
        static_cast<void>(fileKesh->removeFile(ffn)); // the file itself is removed and checked just below
        QFile::remove(ffn);
        return !QFileInfo::exists(ffn);
    };
    const QString akti = zsGetFfn(QStringLiteral("akti.bin"));
    bool all = gone(akti);
    QDir d(zsGetFdn());
    // Only the act's own folder, never the set folder.
    if (!nomAkt.isEmpty() && d.exists()) {
        // Hidden files are included because rmdir takes away only an empty folder. A file that
        // resists does not stop the others from being removed.
        for (const QString &f : d.entryList(QDir::Files | QDir::Hidden))
            if (!gone(d.filePath(f)))
                all = false;
        QDir().rmdir(zsGetFdn());
    }
    if (!all) {
        lastMsg(1, QStringLiteral("Не удалены файлы акта %1.").arg(nomAkt));
        return 1;
    }
    return 0;
}

// Puts an act back to "в работе": the tickets, the receipt file and the formed document are
// removed, and the receipt is cleared from both records. The positions and the header stay.
int EgaisZalSkladOst::zsOchistPostNaBal(int row)
{
    if (row < 0 || row >= fileKesh->getRowsOfFile(zsAktiFfn, false)) {
        lastMsg(1, QStringLiteral("Ошибка выбора"));
        return 1;
    }
    const QString title =
        QStringLiteral("%1/Акты").arg(flagPnb ? QStringLiteral("Постановка на баланс") : QStringLiteral("Списание"));
    EgaisWinServices *ws = EgaisWinServices::services;
    if (!ws
        || ws->errCase(title, QStringLiteral("Очистить сосояние акта?"), QStringLiteral("Да"), QStringLiteral("Нет"),
                       zsWidget)
               != 1) {
        lastMsg(1, QStringLiteral("Отмена очистки"));
        return 1;
    }
    zsCurRow = row;
    nomAkt = fileKesh->getReprFromFile(zsAktiFfn, row, QStringLiteral("ном.док."), QString()).trimmed();
    if (zsSetOprSubDir())
        return 1;
    // Collects failed removals. They do not stop the reset; they end in a message with code 0
    // while the method still returns 0.
    bool left = false;
    QDir d(zsGetFdn());
    for (const QString &f : d.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        // Compared in upper case, so "kv.xml" and "Ticket_1.xml" are both taken. aco.xml matches
        // neither part and is removed separately below.
        const QString up = f.toUpper();
        if (!up.contains(QLatin1String("TICKET")) && !up.contains(QLatin1String("KV")))
            continue;
        if (!QFile::remove(d.filePath(f)))
            left = true;
    }
    // The next send builds the document from what the act holds now.
    zsDropAco();
    // zsDropAco returns nothing, so its success is seen from the file.
    if (QFileInfo::exists(zsGetFfn(kAco)))
        left = true;
    const QString akti = zsGetFfn(QStringLiteral("akti.bin"));
    bindFile(akti, zsAktiDsr);
    // Record 0 must exist before the loop below writes to it, so a missing folder copy is made
    // from the list row.
    if (!QFileInfo::exists(akti)
        && !wrOk(fileKesh->resetFile(akti) >= 0 && fileKesh->dobRec(akti, fileKesh->getRec(zsAktiFfn, row)), akti))
        return 1;
    // The list row and the folder copy must agree. With the receipt emptied, a later check stops
    // at "Не получена квитанция" until the act is sent again.
    for (const auto &t : {qMakePair(zsAktiFfn, row), qMakePair(akti, 0)})
        if (!setFlds(t.first, t.second,
                     {{QStringLiteral("состояние"), QStringLiteral("в работе")}, {QStringLiteral("квитанция"), QString()}}))
            return 1;
    if (left)
        lastMsg(0, QStringLiteral("Не удалён"));
    return 0;
}

// Runs the positions editor for the act named by nomAkt. newAkt decides whether pos.bin starts
// empty and whether the act is deleted if the editor ends without a save. Returns 0 when the save,
// the clean-up and the rebuilding of the list all went well, and 1 otherwise.
int EgaisZalSkladOst::twfPozicii(QWidget *parent, bool newAkt)
{
    static_cast<void>(zsCreAktiParmNew(zsDirPath, zsKind, zsAktiFfn, zsAktiDsr)); // rebuilt, and told, as the window closes
    zsPozFfn = zsGetFfn(QStringLiteral("pos.bin"));
    // For a new act the positions file is emptied; for an existing one its rows are kept. On
    // failure a new act is removed, as nothing of it was saved.
    if (!bindNewFile(zsPozFfn, zsPozDsr) || (newAkt && !wrOk(fileKesh->resetFile(zsPozFfn) >= 0, zsPozFfn))) {
        if (newAkt)
            static_cast<void>(zsUdalPostNaBalCur()); // what is left is told by it
        return 1;
    }
    // While this is true the act has not been saved. zsSohranPozicii clears it, and what it still
    // holds after the window closes decides whether the act is deleted.
    pnbEditFlag = newAkt;
    EgaisWinServices::TableSetup setup;
    setup.dsr = zsPozDsr;
    setup.file = zsPozFfn;
    if (flagPnb) {
        setup.screen = QStringLiteral("Постановка на баланс/Позиции");
        setup.title = QStringLiteral("%1. Постановка на баланс/Позиции.").arg(mestoName);
    } else {
        setup.screen = flagZal ? QStringLiteral("Списание/Зал/Позиции") : QStringLiteral("Склад/Списание/Позиции");
        setup.title = QStringLiteral("%1. Списание/Позиции.").arg(mestoName);
    }
    const bool flags[8] = {false, true, false, false, true, false, false, false};
    std::copy(flags, flags + 8, setup.flags);
    setup.enterPk = true;
    int rc = 1;
    EgaisWinServices *ws = EgaisWinServices::services;
    spTabDlg = ws ? ws->table(
                        parent, setup, [this](const QString &k, int r) { slZsPozicii(k, r); },
                        [](const QString &, int) {}, &rc)
                  : nullptr;
    // Common exit for a window that cannot be used. Deleting a null pointer does nothing, so it
    // also serves when no window was made.
    const auto failed = [&](const QString &text) {
        delete spTabDlg;
        spTabDlg = nullptr;
        lastMsg(1, text);
        if (newAkt)
            static_cast<void>(zsUdalPostNaBalCur()); // what is left is told by it
        static_cast<void>(zsCreAktiParmNew(zsDirPath, zsKind, zsAktiFfn, zsAktiDsr)); // a list not rebuilt is told by it
        return 1;
    };
    if (!spTabDlg)
        return failed(QStringLiteral("Ошибка открытия окна %1").arg(rc));
    // These input lines are later read and filled by name, so a screen without one of them is
    // refused at once. The reason combo AktPr is optional and is tested where it is used.
    for (const char *n : {"Kolvo", "AktNom", "AktDat", "AktKom"})
        if (!spTabDlg->hasLine(QString::fromUtf8(n)))
            return failed(QStringLiteral("Ошибки открытия окна"));
    spTabDlg->setLineMask(QStringLiteral("AktDat"), QStringLiteral("9999-99-99;x"));
    const QString pr = QStringLiteral("причина");
    // The combo is filled from the field's own list of texts, in its order, because saving turns
    // the chosen index back into a text of that list.
    BinFldDsr *prFld = TabDsr::getTabFld(zsAktiDsr, pr);
    if (spTabDlg->hasCombo(QStringLiteral("AktPr")) && prFld && prFld->enumTexts)
        spTabDlg->setComboItems(QStringLiteral("AktPr"), *prFld->enumTexts);
    if (!newAkt) {
        const QString akti = zsGetFfn(QStringLiteral("akti.bin"));
        bindFile(akti, zsAktiDsr);
        // The header is filled from the act's own record in its folder, not from the list row.
        const auto fld = [&](const QString &f) { return fileKesh->getReprFromFile(akti, 0, f, QString()).trimmed(); };
        spTabDlg->setLineText(QStringLiteral("AktNom"), fld(QStringLiteral("номер Акта")));
        spTabDlg->setLineText(QStringLiteral("AktDat"), fld(QStringLiteral("дата Акта")));
        spTabDlg->setLineText(QStringLiteral("AktKom"), fld(QStringLiteral("комент.Акта")));
        // A stored reason that is not in the list gives index -1.
        if (prFld && prFld->enumTexts)
            spTabDlg->setComboIndex(QStringLiteral("AktPr"), prFld->enumTexts->indexOf(fld(pr)));
    }
    spTabDlg->setLabel(QStringLiteral("AktId"), nomAkt);
    const int ended = spTabDlg->exec(0, 0, TypeErrText_());
    // zsSohranPozicii returns 1 for saved and 0 for not saved, the reverse of most methods here.
    // It runs only if the window ended with 1.
    const bool saveFailed = ended == 1 && zsSohranPozicii() == 0;
    // The message of the save is set aside, because the clean-up and the list rebuilding below
    // produce their own.
    const QString msg = lastMsgText;
    lastMsgText.clear();
    bool tidy = true;
    // True here for a new act that was closed without saving and for one whose save at closing was
    // refused, for example for lack of a number. A save made earlier, after choosing products, has
    // already cleared it, and then the act stays.
    if (pnbEditFlag) {
        // A new act never saved goes with its editor.
        static_cast<void>(fileKesh->removeFile(zsPozFfn)); // the file itself is removed just below
        QFile::remove(zsPozFfn);
        tidy = zsUdalPostNaBalCur() == 0;
        pnbEditFlag = false;
    }
    delete spTabDlg;
    spTabDlg = nullptr;
    // Rebuilt after the possible deletion, so that a removed act does not remain in the list.
    const bool listed = zsCreAktiParmNew(zsDirPath, zsKind, zsAktiFfn, zsAktiDsr) == 0;
    const QString after = lastMsgText;
    lastMsgText.clear();
    // The save message comes first and the later one follows on a new line; if one is empty the
    // other stands alone. When nothing failed, lastMsgText stays empty.
    if (saveFailed || !tidy || !listed) {
        lastMsgText = msg;
        if (!after.isEmpty())
            lastMsgText += (lastMsgText.isEmpty() ? QString() : QStringLiteral("\r\n")) + after;
        return 1;
    }
    return 0;
}

// Handles the keys of the positions editor: the Kolvo line mirrors the count of the current row,
// and changes of the set of positions go through a save at once.
void EgaisZalSkladOst::slZsPozicii(const QString &key, int row)
{
    if (!spTabDlg)
        return;
    QWidget *w = spTabDlg->widget() ? spTabDlg->widget() : zsWidget;
    const QString kolvo = QStringLiteral("Kolvo");
    // Shows the stored count of a row. A row outside the file, as after deleting the last
    // position, clears the line.
    const auto showKol = [&](int r) {
        spTabDlg->setLineText(kolvo, r >= 0 && r < fileKesh->getRowsOfFile(zsPozFfn, false)
                                         ? fileKesh->getReprFromFile(zsPozFfn, r, QStringLiteral("кол-во"),
                                                                     QStringLiteral("0,r,m"))
                                               .trimmed()
                                         : QString());
        spTabDlg->focusLine(kolvo);
    };
    // After the positions changed: save, and show a failed save.
    const auto saved = [&](int rc) {
        spTabDlg->reOutTabWid(-1);
        // Codes 2 and -1 say that positions were changed, so the act is saved here; 0 merely
        // redraws, and other codes show their message. Saving also brings the act's position count
        // up to date.
        if (rc == 2 || rc == -1) {
            if (zsSohranPozicii() == 0)
                spTabDlg->errorErrText(TypeErrText_(1, lastMsgText));
        } else if (rc != 0) {
            spTabDlg->errorErrText(TypeErrText_(rc, lastMsgText));
        }
        // The text has been shown by now. Left in place it could surface again when the editor
        // closes.
        lastMsgText.clear();
    };
    if (key == QLatin1String("ROW")) {
        showKol(row);
    } else if (key == QLatin1String("SBROS") || key == QLatin1String("ESC") || key == QLatin1String("CTRL+ESC")) {
        // Clears the typed text; the stored count is not touched.
        spTabDlg->setLineText(kolvo, QString());
    } else if (key == QLatin1String("VIBORPROD")) {
        lastMsgText.clear();
        const int rc = flagPnb ? zsViborProdInn(w) : zsViborProdOst(w);
        saved(rc);
    } else if (key == QLatin1String("VVODMAROK")) {
        lastMsgText.clear();
        const int rc = vvodMarok(w, row);
        if (rc != 0)
            spTabDlg->errorErrText(TypeErrText_(rc, lastMsgText));
        showKol(row);
    } else if (key == QLatin1String("UDALPOS")) {
        lastMsgText.clear();
        const int rc = zsUdalPoz(row);
        // zsUdalPoz returns 0 for success, which saved() would take as nothing changed, so it is
        // passed on as -1 to trigger the save.
        saved(rc == 0 ? -1 : rc);
    } else if (key == QLatin1String("ENTER")) {
        const QString at = spTabDlg->focusName();
        // The order in which Enter walks through the lines; the reason is left out when the screen
        // has no such combo.
        QStringList order{QStringLiteral("AktNom"), QStringLiteral("AktDat")};
        if (spTabDlg->hasCombo(QStringLiteral("AktPr")))
            order << QStringLiteral("AktPr");
        order << QStringLiteral("AktKom") << kolvo;
        if (at != kolvo) {
            const int i = order.indexOf(at);
            // Without the combo, Enter in AktDat (index 1) goes to index 2, AktKom. From a place
            // not in the list indexOf gives -1, so the walk starts at AktNom.
            spTabDlg->focusLine(order.value(i + 1, kolvo));
            return;
        }
        const int r = spTabDlg->curRow();
        if (r >= 0 && r < fileKesh->getRowsOfFile(zsPozFfn, false)) {
            const QString typed = spTabDlg->lineText(kolvo).trimmed();
            // A non-empty text means that the count is refused, and it is then not written.
            const QString negative = EgaisGlob::negativeKolText(typed);
            if (!negative.isEmpty())
                spTabDlg->errorErrText(TypeErrText_(1, negative));
            else if (!fileKesh->setReprToFile(zsPozFfn, r, QStringLiteral("кол-во"), typed))
                spTabDlg->errorErrText(TypeErrText_(1, QStringLiteral("Количество <%1> не записано.").arg(typed)));
            // The line is filled again from the file, so after a refusal the user sees the count
            // that is really stored and not the one typed.
            spTabDlg->setLineText(kolvo, fileKesh->getReprFromFile(zsPozFfn, r, QStringLiteral("кол-во"),
                                                                   QStringLiteral("0,r,m"))
                                             .trimmed());
            zsDropAco();
            spTabDlg->reOutTabWid(-1);
            // Moves down a row and returns to the count, so counts can be typed one after another
            // with Enter.
            spTabDlg->slDn();
        }
        spTabDlg->focusLine(kolvo);
    }
}

// Saves the header and the position count to the act's own record and rebuilds the act list.
// Returns 1 when saved and 0 when not, with the reason in lastMsgText. The counts of the positions
// are not written here: they went into pos.bin as they were typed.
int EgaisZalSkladOst::zsSohranPozicii()
{
    lastMsgText.clear();
    if (!spTabDlg)
        return 0;
    const QString nom = spTabDlg->lineText(QStringLiteral("AktNom")).trimmed();
    // The date line's mask leaves its dashes in an empty text.
    const QString dat = spTabDlg->lineText(QStringLiteral("AktDat")).trimmed();
    if (nom.isEmpty() || QString(dat).remove(QLatin1Char('-')).trimmed().isEmpty()) {
        lastMsg(1, QStringLiteral("Не заполнены поля номера и/или даты акта. Акт не сохранён."));
        return 0;
    }
    const QString akti = zsGetFfn(QStringLiteral("akti.bin"));
    bindFile(akti, zsAktiDsr);
    // A record with default values is added when there is none, since the fields are written to
    // record 0.
    if (fileKesh->getRowsOfFile(akti, false) <= 0 && !wrOk(fileKesh->dobavRecDflt(akti, 1) == 0, akti))
        return 0;
    QList<QPair<QString, QString>> fields;
    // The state is set only at the first save of a new act. Saving an act opened from the list
    // leaves its state as it was.
    if (pnbEditFlag)
        fields << qMakePair(QStringLiteral("состояние"), QStringLiteral("в работе"));
    fields << qMakePair(QStringLiteral("ном.док."), nomAkt) << qMakePair(QStringLiteral("номер Акта"), nom)
           << qMakePair(QStringLiteral("дата Акта"), dat)
           << qMakePair(QStringLiteral("комент.Акта"), spTabDlg->lineText(QStringLiteral("AktKom")).trimmed());
    BinFldDsr *prFld = TabDsr::getTabFld(zsAktiDsr, QStringLiteral("причина"));
    // A combo with nothing chosen gives -1, which is raised to 0, the first reason. What is stored
    // is the text, not the index.
    const int pr = qMax(0, spTabDlg->comboIndex(QStringLiteral("AktPr")));
    if (prFld && prFld->enumTexts)
        fields << qMakePair(QStringLiteral("причина"), prFld->enumTexts->value(pr));
    // A negative row count is stored as 0.
    pnbRows = qMax(0, fileKesh->getRowsOfFile(zsPozFfn, false));
    fields << qMakePair(QStringLiteral("позиций"), QString::number(pnbRows));
    if (!setFlds(akti, 0, fields)) {
        lastMsg(1, QStringLiteral("Акт не сохранён."));
        return 0;
    }
    // The header has changed, so a document formed earlier no longer matches it. This comes after
    // the write: if that fails, the old document stays with the old record.
    zsDropAco();
    // From here on closing the editor no longer deletes the act.
    pnbEditFlag = false;
    // The act is saved; a list not rebuilt is told.
    if (zsCreAktiParmNew(zsDirPath, zsKind, zsAktiFfn, zsAktiDsr) != 0)
        SysLog::logErrT(QStringLiteral("EgaisZalSkladOst::zsSohranPozicii: список актов не построен: %1").arg(lastMsgText));
    // Reached also when the list could not be rebuilt: the act itself is stored, so the result is
    // still 1.
    return 1;
}

// Removes one position and corrects the act's position count. Its caller then saves the whole act,
// because the later rows have moved up and the document is out of date.
int EgaisZalSkladOst::zsUdalPoz(int row)
{
    if (row < 0 || row >= fileKesh->getRowsOfFile(zsPozFfn, false)) {
        lastMsg(1, QStringLiteral("Ошибка выбора"));
        return 1;
    }
    if (!fileKesh->udalRec(zsPozFfn, row)) {
        lastMsg(1, QStringLiteral("Ошибка удаления"));
        return 1;
    }
    // Done right after the row is gone and before the count is written, so a failure there cannot
    // leave a document that still names the removed position.
    zsDropAco();
    const QString akti = zsGetFfn(QStringLiteral("akti.bin"));
    bindFile(akti, zsAktiDsr);
    // A result of 1 from here means that the count was not written; the position itself is already
    // removed.
    return setFld(akti, 0, QStringLiteral("позиций"), QString::number(qMax(0, fileKesh->getRowsOfFile(zsPozFfn, false))))
               ? 0
               : 1;
}
