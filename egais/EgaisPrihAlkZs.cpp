// The hall-warehouse transfer acts of the waybill shown in the one-waybill
// window: their list and form, the act's document, its posting to the
// transport module and the check of the tickets EGAIS returns.
#include "egais/EgaisPrihAlk.h"

#include "common/ForeignGround.h"
#include "common/FileUtils.h"
#include "common/SysLog.h"
#include "egais/EgaisAdmin.h"
#include "common/OperationProgress.h"
#include "egais/EgaisGlob.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The only state in which the form can be edited and the act posted. A new act gets it on saving.
const char *const kInWork = "в работе";
// The stored document type for a transfer to the hall. When an act is read back, any other text is
// taken as a return to the warehouse.
const char *const kToHall = "в торг.зал";

// The reductions of an act ticket: the acceptance and the operation result.
const char *const kRdcConclusion = "Document:@:Conclusion,Comments";
// The readers take item 0 as the verdict and item 1 as its comment, so the order of the two names
// matters.
const char *const kRdcResult = "Document:@:OperationResult/OperationResult,OperationComment";

} // namespace

// Gives an act's field as trimmed text, so it can be compared directly with the state and type
// names. Without fileKesh the result is empty.
QString EgaisPrihAlk::zsText(int row, const QString &field) const
{
    return fileKesh ? fileKesh->getReprFromFile(zsAktiFn, row, field, QString::fromLatin1(fmtPlain)).trimmed()
                    : QString();
}

// Derives the positions file from ttnDir and zsAktNd, so both must be set before the call: number
// 3 gives zsprh3.bin. It has to be called again whenever another act is chosen, or the positions
// of the previous one would be used.
void EgaisPrihAlk::setZsPrhFn()
{
    zsPrhFn = ttnDir + QStringLiteral("/zsprh%1.bin").arg(zsAktNd);
    EgaisGlob::regFile(zsPrhFn, aktDsr);
}

// A new act's row taken back after its header was refused.
void EgaisPrihAlk::dropZsRow()
{
    // Relies on zsAktRow still pointing at the row just added.
    if (!fileKesh->udalRec(zsAktiFn, zsAktRow))
        lastMsg(1, QStringLiteral("Не удалена запись акта из %1").arg(zsAktiFn));
}

// Without an open list the message is dropped; the text stays in lastMsgText if it was put there.
void EgaisPrihAlk::zsListMessage(int code, const QString &text)
{
    if (zsAktiDlg)
        zsAktiDlg->errorErrText(TypeErrText_(code, text));
}

// Takes the highest number found in the table and in the folder's file names, plus one. With acts
// 1 and 2 in the table and a file zs4Ticket1.xml in the folder the answer is 5; with nothing found
// it is 1.
int EgaisPrihAlk::nextZalSkladNd() const
{
    int top = 0;
    const int n = fileKesh ? fileKesh->getRowsOfFile(zsAktiFn, false) : 0;
    for (int r = 0; r < n; ++r)
        top = qMax(top, fileKesh->getIntFromFile(zsAktiFn, r, QStringLiteral("ном.док.")));
    // A deleted act leaves its receipt and tickets; a new act must not read them.
    static const QRegularExpression used(QStringLiteral("^(?:zsprh(\\d+)\\.bin|zsakv(\\d+)\\.xml|zs(\\d+)Ticket.*\\.xml)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (const QString &f : ForeignGround::plainFiles(ttnDir, QStringList())) {
        const QRegularExpressionMatch m = used.match(f);
        if (!m.hasMatch())
            continue;
        // The pattern has one group for each kind of name, so only one of the three is filled.
        // Digits too long for an int give 0 from toInt and do not raise the number.
        for (int i = 1; i <= 3; ++i)
            if (!m.captured(i).isEmpty())
                top = qMax(top, m.captured(i).toInt());
    }
    return top + 1;
}

// ---- The list ----

int EgaisPrihAlk::torgZalSklad(QWidget *parent)
{
    // Needs ttnDir and ttnTitle of the waybill on show; the table of acts is made at the first
    // opening.
    lastMsgText.clear();
    zsAktiFn = ttnDir + QStringLiteral("/zsakti.bin");
    const QString name = QStringLiteral("ЕГАИС/Акты торг.зал-склад");
    if (!(zsDsr = tabDsr->getBinTabDsr(name))) {
        SysLog::logNoKfg(name);
        lastMsg(1, QStringLiteral("Нет описателя таблицы %1").arg(name));
        return 1;
    }
    EgaisGlob::regFile(zsAktiFn, zsDsr);
    if (!entryExists(zsAktiFn) && fileKesh->creFileDflt(zsAktiFn) != 0) {
        lastMsg(1, EgaisGlob::wrErrText(zsAktiFn));
        return 1;
    }
    EgaisWinServices *ws = EgaisWinServices::services;
    if (!ws) {
        lastMsg(1, QStringLiteral("Ошибки открытия окна"));
        return 1;
    }
    EgaisWinServices::TableSetup setup;
    setup.dsr = zsDsr;
    setup.file = zsAktiFn;
    setup.screen = QStringLiteral("Акты торг.зал-склад/ТТН");
    setup.title = ttnTitle + QStringLiteral(" Акты торг.зал-склад.");
    const bool flags[8] = {false, true, false, false, true, false, false, false};
    std::copy(flags, flags + 8, setup.flags);
    int rc = 0;
    // The list is kept in a member because the key handlers run while it is open and use it as
    // parent window, for redrawing and for messages.
    zsAktiDlg = ws->table(parent, setup, [this](const QString &k, int r) { slAktiZalSklad(k, r); }, nullptr, &rc);
    // Here rc 2, the code for a table with no rows, is let through: a waybill without acts must
    // still open its list, or the first act could not be made.
    if (!zsAktiDlg || (rc != 0 && rc != 2)) {
        delete zsAktiDlg;
        zsAktiDlg = nullptr;
        lastMsg(1, QStringLiteral("Ошибка открытия окна %1").arg(rc));
        return 1;
    }
    zsAktiDlg->browse(0, 0, TypeErrText_(0, QString()));
    delete zsAktiDlg;
    // Set back to null, since the other methods test this pointer before they use the list.
    zsAktiDlg = nullptr;
    return 0;
}

// Runs the commands of the acts list. An unknown key returns before the redraw and before any
// message.
void EgaisPrihAlk::slAktiZalSklad(const QString &key, int row)
{
    QWidget *parent = zsAktiDlg ? zsAktiDlg->widget() : ttnParent;
    int rc = 0;
    if (key == QLatin1String("VTORGZAL"))
        rc = newZalSklad(parent, true);
    else if (key == QLatin1String("NASKLAD"))
        rc = newZalSklad(parent, false);
    else if (key == QLatin1String("PROSMOTR"))
        rc = oldZalSklad(parent, row);
    else if (key == QLatin1String("PROVOTV"))
        rc = provZalSklad(parent, row);
    else if (key == QLatin1String("OTPRAV"))
        rc = otpravZalSklad(parent, row);
    else if (key == QLatin1String("UDALAKT"))
        rc = udalZalSklad(row);
    else
        return;
    if (rc == 4)
        return;
    if (zsAktiDlg)
        zsAktiDlg->reOutTabWid(-1);
    // The text counts even with rc 0: provZalSklad returns 0 for an act refused by EGAIS and
    // leaves the comment from the ticket to be shown.
    if (rc == 0 && lastMsgText.isEmpty())
        return;
    zsListMessage(rc, lastMsgText);
}

// Starts an act as a full copy of the waybill's positions, whose quantities the operator then
// changes. No row is added to the table yet; that is done by sohranZalSklad, so a cancelled form
// leaves the list as it was.
int EgaisPrihAlk::newZalSklad(QWidget *parent, bool toHall)
{
    zsVZal = toHall;
    zsRo = false;
    lastMsgText.clear();
    zsAktRow = fileKesh->getRowsOfFile(zsAktiFn, false);
    // Marks the positions file as belonging to an unsaved act, by which twfZalSklad knows to
    // remove it when the form is left without saving.
    zsNew = true;
    zsAktNd = nextZalSkladNd();
    setZsPrhFn();
    if (!fileKesh->setFile(zsPrhFn, QByteArray()) || !fileKesh->fileCopy(ttnPrhFn, zsPrhFn)) {
        static_cast<void>(fileKesh->removeFile(zsPrhFn)); // the file itself is removed just below
        static_cast<void>(remFile(zsPrhFn)); // a half copy left is written afresh by the next act
        // The copy has already been dropped, so there is no new act any more.
        zsNew = false;
        lastMsg(1, QStringLiteral("Ошибка копирования файла"));
        return 1;
    }
    return twfZalSklad(parent, 0, true);
}

// Opens a stored act. Its number, type and state are read from the row before the form is built,
// because the title, the positions file and the right to edit depend on them.
int EgaisPrihAlk::oldZalSklad(QWidget *parent, int row)
{
    lastMsgText.clear();
    zsAktRow = row;
    zsNew = false;
    if (row < 0 || row >= fileKesh->getRowsOfFile(zsAktiFn, false)) {
        lastMsg(1, QStringLiteral("Ошибки выбора"));
        return 1;
    }
    zsAktNd = fileKesh->getIntFromFile(zsAktiFn, row, QStringLiteral("ном.док."));
    // An act that has left the state "в работе" was posted, and its quantities must stay as they
    // were sent.
    zsRo = zsText(row, QStringLiteral("состояние")) != QString::fromUtf8(kInWork);
    setZsPrhFn();
    zsVZal = zsText(row, QStringLiteral("тип док.")) == QString::fromUtf8(kToHall);
    return twfZalSklad(parent, row, false);
}

// The form shared by new and stored acts. It returns 1 only if the window could not be opened.
// After that the result is 0 even when saving was refused, since the refusal is shown from here.
int EgaisPrihAlk::twfZalSklad(QWidget *parent, int row, bool isNew)
{
    const QString title = ttnTitle + (zsVZal ? QStringLiteral(" Акт передачи в торг.зал.")
                                             : QStringLiteral(" Акт возврата на склад."));
    // Works only while zsNew is set. A successful save clears the flag, so the same call after the
    // form keeps the file of a saved act and removes that of a cancelled or refused one.
    const auto dropNew = [this] {
        if (zsNew) {
            static_cast<void>(fileKesh->removeFile(zsPrhFn)); // the file itself is removed just below
            static_cast<void>(remFile(zsPrhFn)); // a new act dropped; a file left is written afresh by the next act
            zsNew = false;
        }
    };
    EgaisWinServices *ws = EgaisWinServices::services;
    if (!ws) {
        dropNew();
        lastMsg(1, QStringLiteral("Ошибки открытия окна"));
        return 1;
    }
    EgaisWinServices::TableSetup setup;
    setup.dsr = aktDsr;
    setup.file = zsPrhFn;
    setup.screen = QStringLiteral("Формир. акта зал-склад/ТТН");
    setup.title = title;
    const bool flags[8] = {true, true, false, true, false, false, false, false};
    std::copy(flags, flags + 8, setup.flags);
    setup.enterPk = true;
    int rc = 0;
    zsDlg = ws->table(parent, setup, [this](const QString &k, int r) { slZalSklad(k, r); }, nullptr, &rc);
    if (zsDlg && rc == 0) {
        // The key handler and the saving address these four input lines by name, so a screen
        // lacking one of them is refused at once. The AktId label is only for display and may be
        // absent.
        for (const char *l : {"Kolvo", "AktNom", "AktDat", "AktKom"})
            if (!zsDlg->hasLine(QLatin1String(l))) {
                delete zsDlg;
                zsDlg = nullptr;
                dropNew();
                lastMsg(1, QStringLiteral("Ошибки открытия окна"));
                return 1;
            }
    }
    if (!zsDlg || rc != 0) {
        delete zsDlg;
        zsDlg = nullptr;
        dropNew();
        lastMsg(1, rc == 2 ? QStringLiteral("Нет акта") : QStringLiteral("Ошибка открытия окна %1").arg(rc));
        return 1;
    }
    zsDlg->setLineMask(QStringLiteral("AktDat"), QStringLiteral("9999-99-99;x"));
    // The header lines of a new act are left for the operator to fill in.
    if (!isNew) {
        zsDlg->setLineText(QStringLiteral("AktNom"), zsText(zsAktRow, QStringLiteral("номер Акта")));
        zsDlg->setLineText(QStringLiteral("AktDat"), zsText(zsAktRow, QStringLiteral("дата Акта")));
        zsDlg->setLineText(QStringLiteral("AktKom"), zsText(zsAktRow, QStringLiteral("комент.Акта")));
    }
    if (zsDlg->hasLabel(QStringLiteral("AktId")))
        zsDlg->setLabel(QStringLiteral("AktId"), QString::number(zsAktNd));
    const int res = zsDlg->exec(0, row, TypeErrText_(0, QString()));
    bool refused = false;
    if (res == 1) {
        // Remembered beforehand, because a successful sohranZalSklad clears zsNew and the list
        // must still move to the row just added.
        const bool wasNew = zsNew;
        if (!sohranZalSklad())
            refused = true;
        else if (wasNew && zsAktiDlg)
            zsAktiDlg->setRecNum(zsAktRow);
    }
    // Comes after the saving, whose outcome decides through zsNew whether the positions file
    // stays.
    dropNew();
    delete zsDlg;
    zsDlg = nullptr;
    // The form is already gone, so the reason is shown in the list of acts.
    if (refused)
        zsListMessage(1, lastMsgText);
    // The message has been shown; left in place, slAktiZalSklad would show it a second time.
    lastMsgText.clear();
    return 0;
}

// Runs the keys of the act form. ENTER leads from the number to the date, the comment and the
// quantity, and from there writes the quantity and goes down row by row. For a read-only act the
// ENTER branch is closed, so nothing is written.
void EgaisPrihAlk::slZalSklad(const QString &key, int row)
{
    if (!zsDlg)
        return;
    const QString kolvo = QStringLiteral("Kolvo");
    if (key == QLatin1String("SBROS") || key == QLatin1String("F11") || key == QLatin1String("ESC")
        || key == QLatin1String("CTRL+ESC")) {
        // Only the input line is emptied; the quantity stored in the file stays.
        zsDlg->setLineText(kolvo, QString());
    } else if (key == QLatin1String("ROW")) {
        zsDlg->setLineText(kolvo, fileKesh->getReprFromFile(zsPrhFn, row, QStringLiteral("факт.кол-во"),
                                                            QStringLiteral("0,r.m")).trimmed());
    } else if (key == QLatin1String("ENTER") && !zsRo) {
        const QString at = zsDlg->focusName();
        if (at == QLatin1String("AktNom")) {
            zsDlg->focusLine(QStringLiteral("AktDat"));
        } else if (at == QLatin1String("AktDat")) {
            zsDlg->focusLine(QStringLiteral("AktKom"));
        } else if (at == QLatin1String("AktKom")) {
            zsDlg->focusLine(kolvo);
        } else if (at == kolvo) {
            // The row to write is asked from the table itself, not taken from the argument. With
            // an empty table or no current row nothing is written.
            const int cur = zsDlg->curRow();
            if (cur < 0 || cur >= fileKesh->getRowsOfFile(zsPrhFn, false))
                return;
            const QString typed = zsDlg->lineText(kolvo).trimmed();
            const QString negative = EgaisGlob::negativeKolText(typed);
            // A negative quantity is refused before the file is touched; text the field cannot
            // take is refused by the write itself.
            if (!negative.isEmpty())
                zsDlg->errorErrText(TypeErrText_(1, negative));
            else if (!fileKesh->setReprToFile(zsPrhFn, cur, QStringLiteral("факт.кол-во"), typed))
                zsDlg->errorErrText(TypeErrText_(1, QStringLiteral("Количество <%1> не записано.").arg(typed)));
            // The line is filled again from the file, so the operator sees what is really stored.
            // After a refused entry the former quantity comes back.
            zsDlg->setLineText(kolvo, fileKesh->getReprFromFile(zsPrhFn, cur, QStringLiteral("факт.кол-во"),
                                                                QStringLiteral("0,r.m")).trimmed());
            zsDlg->reOutTabWid(cur);
            zsDlg->slDn();
            zsDlg->focusLine(kolvo);
        }
    }
}

// Writes the form into the table of acts. For a new act the row is added only here, and it is
// taken away again if its state or header cannot be written. A stored act keeps its row after a
// failure.
bool EgaisPrihAlk::sohranZalSklad()
{
    const QString nom = zsDlg ? zsDlg->lineText(QStringLiteral("AktNom")).trimmed() : QString();
    QString dat = zsDlg ? zsDlg->lineText(QStringLiteral("AktDat")).trimmed() : QString();
    // An empty masked line still shows the mask's dashes.
    if (QString(dat).remove(QLatin1Char('-')).trimmed().isEmpty())
        dat.clear();
    // creZalSklad refuses an act without a number or a date, so such an act is not stored at all.
    // An untouched date line that reads "--" has been turned into an empty text above and is
    // refused too.
    if (nom.isEmpty() || dat.isEmpty()) {
        lastMsg(1, QStringLiteral("Не заполнены поля номера и/или даты акта. Акт не сохранён."));
        return false;
    }
    if (zsNew) {
        // The count is taken again at saving and before the append: with two acts in the table the
        // new row is 2.
        zsAktRow = fileKesh->getRowsOfFile(zsAktiFn, false);
        if (fileKesh->dobavRecDflt(zsAktiFn, 1) != 0) {
            lastMsg(1, QStringLiteral("Ошибка записи файла %1").arg(zsAktiFn));
            return false;
        }
        if (!setFlds(zsAktiFn, zsAktRow, {{QStringLiteral("состояние"), QString::fromUtf8(kInWork)}})) {
            dropZsRow();
            return false;
        }
    }
    if (!setFlds(zsAktiFn, zsAktRow,
                 {{QStringLiteral("ном.док."), QString::number(zsAktNd)},
                  {QStringLiteral("тип док."), zsVZal ? QString::fromUtf8(kToHall) : QStringLiteral("на склад")},
                  {QStringLiteral("номер Акта"), nom},
                  {QStringLiteral("дата Акта"), dat},
                  {QStringLiteral("комент.Акта"), zsDlg->lineText(QStringLiteral("AktKom")).trimmed()}})) {
        // Only a row added by this call is removed; an act stored earlier must not be lost over a
        // failed change.
        if (zsNew)
            dropZsRow();
        lastMsg(1, QStringLiteral("Акт не сохранён."));
        return false;
    }
    // From here on the positions file belongs to a stored act, and twfZalSklad will not remove it.
    zsNew = false;
    return true;
}

// ---- The document, its posting and the replies ----

QString EgaisPrihAlk::zsPosFieldText(int row, const QString &field, const char *fmt) const
{
    return fileKesh->getReprFromFile(zsPrhFn, row, field, QString::fromLatin1(fmt)).trimmed();
}

// Builds the act's XML from two templates, one filled for each position and one for the whole. It
// works on the members zsAktRow, zsAktNd, zsPrhFn, zsVZal and ttnDir, which the caller must set
// first. An empty array means failure, with the reason in lastMsgText.
QByteArray EgaisPrihAlk::creZalSklad()
{
    const QString nom = zsText(zsAktRow, QStringLiteral("номер Акта"));
    const QString dat = zsText(zsAktRow, QStringLiteral("дата Акта"));
    if (nom.isEmpty() || dat.isEmpty()) {
        lastMsg(1, QStringLiteral("В акте незаполнены поля <номер Акта> и/или <дата Акта>"));
        return QByteArray();
    }
    const int n = fileKesh->getRowsOfFile(zsPrhFn, false);
    if (n == 0) {
        lastMsg(1, QStringLiteral("В акте нет позиций"));
        return QByteArray();
    }
    BinFldDsr *kol = TabDsr::getTabFld(aktDsr, QStringLiteral("факт.кол-во"));
    QString positions;
    for (int r = 0; r < n; ++r) {
        // A position whose quantity is zero is left out of the document. This is how the operator
        // sends only part of the waybill.
        if (!kol || fileKesh->getIntFromFile(zsPrhFn, r, kol) == 0)
            continue;
        bool ok = false;
        const QString obr = EgaisGlob::readXmlObr(QStringLiteral("zalsklad_pos.txt"), &ok);
        if (!ok || obr.isEmpty()) {
            lastMsg(1, QStringLiteral("Ошибка чтения файла zalsklad_pos.txt"));
            return QByteArray();
        }
        const QList<Subst> pos{
            {QStringLiteral("%identity"), zsPosFieldText(r, QStringLiteral("поз.по ТТН"), "0,r, "), true},
            {QStringLiteral("%productcode"), zsPosFieldText(r, QStringLiteral("алк.код"), "0,r, "), true},
            {QStringLiteral("%quantity"), zsPosFieldText(r, QStringLiteral("факт.кол-во"), "0,r,m"), true},
            {QStringLiteral("%f2regid"), zsPosFieldText(r, QStringLiteral("справка Б"), "0,r, "), true},
        };
        const QString text = fillTemplate(obr, pos, nullptr);
        // A placeholder still present after the filling means that the position is not complete.
        // The whole document is given up, so no act goes out with a half-filled position.
        for (const Subst &s : pos)
            if (text.contains(s.plh)) {
                lastMsg(1, QStringLiteral("Ошибка формирования позиции %1 <%2>").arg(r).arg(text));
                return QByteArray();
            }
        positions += text;
    }
    bool ok = false;
    const QString obr = EgaisGlob::readXmlObr(QStringLiteral("zalsklad.txt"), &ok);
    if (!ok || obr.isEmpty()) {
        lastMsg(1, QStringLiteral("Ошибка чтения файла zalsklad.txt"));
        return QByteArray();
    }
    // The positions are the only value given with false: they are ready markup, while the others
    // are plain text. %transfer is also the beginning of %transfernumber and %transferdate and is
    // listed after them; with a filling in list order, an earlier place would spoil the longer
    // names.
    const QString doc = fillTemplate(obr,
                                     {{QStringLiteral("%fsrar_id"), pegaisglob->fsrarId, true},
                                      {QStringLiteral("%identity"), nom, true},
                                      {QStringLiteral("%transfernumber"), nom, true},
                                      {QStringLiteral("%transferdate"), dat, true},
                                      {QStringLiteral("%positions"), positions, false},
                                      {QStringLiteral("%transfer"),
                                       zsVZal ? QStringLiteral("TransferToShop") : QStringLiteral("TransferFromShop"),
                                       true}},
                                     nullptr);
    // For act 3 the copy is vtorgzal3.xml or nasklad3.xml, depending on the direction.
    const QString fn = ttnDir + (zsVZal ? QStringLiteral("/vtorgzal%1.xml") : QStringLiteral("/nasklad%1.xml")).arg(zsAktNd);
    // The act goes only with its copy in the waybill's folder.
    if (!pegaisglob->stringToFile(fn, doc, true)) {
        lastMsg(1, EgaisGlob::wrErrText(fn));
        return QByteArray();
    }
    return doc.toUtf8();
}

// Takes both names without extension and adds .xml and .txt itself. A failure is logged here and
// its code returned; the text for the operator is made by readZsTicket.
int EgaisPrihAlk::rdcXML(const QString &def, const QString &xmlBase, const QString &txtBase)
{
    const int rc = reduc.rdcXML(def, xmlBase + QStringLiteral(".xml"), txtBase + QStringLiteral(".txt"));
    if (rc != XmlReduc::rcOk)
        SysLog::logErrT(reduc.msgReduc());
    return rc;
}

// Posts the act in the given row, in either direction, and then checks it at once. Up to the
// posting a failure leaves the act in work, so it can be corrected and sent again.
int EgaisPrihAlk::otpravZalSklad(QWidget *parent, int row)
{
    lastMsgText.clear();
    zsAktRow = row;
    if (row < 0 || row >= fileKesh->getRowsOfFile(zsAktiFn, false)) {
        lastMsg(1, QStringLiteral("Ошибка выбора"));
        return 1;
    }
    // Keeps an act that has already been posted from going out a second time.
    if (zsText(row, QStringLiteral("состояние")) != QString::fromUtf8(kInWork)) {
        lastMsg(1, QStringLiteral("Состояние акта не <в работе>"));
        return 1;
    }
    // The number, the positions file and the direction belong together and must all be set from
    // this row before creZalSklad reads them.
    zsAktNd = fileKesh->getIntFromFile(zsAktiFn, row, QStringLiteral("ном.док."));
    setZsPrhFn();
    zsVZal = zsText(row, QStringLiteral("тип док.")) == QString::fromUtf8(kToHall);
    const QByteArray doc = creZalSklad();
    if (doc.isEmpty())
        return 1;
    if (!pegaisadm) {
        lastMsg(1, QStringLiteral("Нет клиента ЕГАИС."));
        return 1;
    }
    setRptExecWin(parent);
    const QMetaObject::Connection wait = connect(pegaisadm, &EgaisAdmin::snWait, this, &EgaisPrihAlk::slWait);
    // creZalSklad puts the same word into the document from the same flag, so the type given to
    // the module and the content agree.
    const QString type = zsVZal ? QStringLiteral("TransferToShop") : QStringLiteral("TransferFromShop");
    const bool posted = pegaisadm->postDok(type + QStringLiteral(".xml"), type,
                                           zsVZal ? QStringLiteral("Акт передачи продукции в торговый зал")
                                                  : QStringLiteral("Акт возврата продукции на склад"),
                                           doc, ttnDir + QStringLiteral("/zsakv%1.xml").arg(zsAktNd), true);
    disconnect(wait);
    delRptExecWin();
    if (!posted) {
        lastMsg(1, pegaisadm->getLastMsg());
        return 1;
    }
    // The act is at the module: without its ticket kept it cannot be
    // checked, and it must not go twice.
    if (!setFlds(zsAktiFn, row, {{QStringLiteral("состояние"), QStringLiteral("квитанция получена")},
                                 {QStringLiteral("квитанция"), pegaisadm->kvitUrl}})) {
        // The receipt goes into the message because the table may not hold it.
        lastMsg(1, QStringLiteral("Акт отправлен, но его квитанция %1 не записана.").arg(pegaisadm->kvitUrl));
        return 1;
    }
    return provZalSklad(parent, row);
}

// Brings the act's tickets into the waybill's folder in two stages. While the state is "квитанция
// получена" it first makes sure that the act has gone on to EGAIS and writes "акт отправлен";
// later checks skip that stage. Then it downloads the documents listed for the receipt. The caller
// has opened the progress window, and each exit closes it.
int EgaisPrihAlk::fetchZsTickets(const QString &kvit, const QString &state, bool viaStat)
{
    // The signal is not connected yet, so this exit closes only the window and does not use fail.
    if (!pegaisadm) {
        delRptExecWin();
        lastMsg(1, QStringLiteral("Нет клиента ЕГАИС."));
        return 1;
    }
    const QMetaObject::Connection wait = connect(pegaisadm, &EgaisAdmin::snWait, this, &EgaisPrihAlk::slWait);
    // Ends the exchange in one place and returns 1, so a failing step can leave with a single
    // return.
    const auto fail = [&](const QString &text) {
        disconnect(wait);
        delRptExecWin();
        lastMsg(1, text);
        return 1;
    };
    if (state == QStringLiteral("квитанция получена")) {
        if (!pegaisadm->getZaprUrl())
            return fail(pegaisadm->getLastMsg());
        // No address for the receipt means that the module has not passed the act on yet. The
        // state is left alone, and the next check asks again.
        if (pegaisadm->getUrlFromZapr(kvit).isEmpty())
            return fail(QStringLiteral("Акт не отправлен в ЕГАИС, проверьте отправку позже."));
        // Written before the tickets are fetched, so a failure further on does not make the next
        // check repeat this stage.
        const bool set = viaStat ? statZalVttn(QStringLiteral("акт отправлен"))
                                 : setFlds(zsAktiFn, zsAktRow, {{QStringLiteral("состояние"), QStringLiteral("акт отправлен")}});
        if (!set)
            return fail(QStringLiteral("Состояние акта не записано."));
    }
    if (!pegaisadm->getDocsUrl())
        return fail(pegaisadm->getLastMsg());
    for (const QString &url : pegaisadm->getAllUrlsFromDocs(kvit)) {
        // The act's number goes into the file name, by which the tickets are found later. The name
        // starts with a slash and is joined directly to ttnDir. An address that gives no name is
        // passed over and not dropped.
        const QString name = EgaisGlob::getTicketFn(url, QStringLiteral("/zs%1").arg(zsAktNd));
        if (name.isEmpty())
            continue;
        if (!pegaisadm->getUrl(ttnDir + name, url, QStringLiteral("Чтение ответа на акт"), true))
            return fail(pegaisadm->getLastMsg());
        // Dropped only after the file has been received: if the download fails, the address
        // remains for the next check.
        pegaisadm->dropUrl(url);
    }
    disconnect(wait);
    delRptExecWin();
    return 0;
}

// Checks the act in the given row and writes its new state. A result of 0 means that the tickets
// were read and the states written, not that EGAIS accepted the act; a refusal shows in the state
// and in the ticket's comment.
int EgaisPrihAlk::provZalSklad(QWidget *parent, int row)
{
    lastMsgText.clear();
    if (row < 0 || row >= fileKesh->getRowsOfFile(zsAktiFn, false)) {
        lastMsg(1, QStringLiteral("Ошибка выбора"));
        return 1;
    }
    zsAktRow = row;
    zsAktNd = fileKesh->getIntFromFile(zsAktiFn, row, QStringLiteral("ном.док."));
    setZsPrhFn();
    zsVZal = zsText(row, QStringLiteral("тип док.")) == QString::fromUtf8(kToHall);
    const QString state = zsText(row, QStringLiteral("состояние"));
    const QString kvit = zsText(row, QStringLiteral("квитанция"));
    // The receipt is the search key at the module, so an act never posted ends here, before any
    // exchange.
    if (kvit.isEmpty()) {
        lastMsg(1, QStringLiteral("Не получена квитанция."));
        return 1;
    }
    setRptExecWin(parent);
    if (rptExecWin)
        rptExecWin->setTitle(QStringLiteral("Проверка ответа на акт перемещения зал-склад"));
    if (fetchZsTickets(kvit, state, false) != 0)
        return 1;
    // The whole folder is read, so tickets brought by earlier checks are applied again along with
    // the new ones.
    const QStringList tickets = ForeignGround::plainFiles(ttnDir, {QStringLiteral("zs%1Ticket*.xml").arg(zsAktNd)});
    if (tickets.isEmpty()) {
        lastMsg(1, QStringLiteral("Нет ответа от ЕГАИС, проверьте ответ позже."));
        return 1;
    }
    int rc = 0;
    for (const QString &t : tickets) {
        // The pattern ends in .xml, so cutting four characters leaves the stem that readZsTicket
        // expects.
        const QString base = ttnDir + QLatin1Char('/') + t.left(t.size() - 4);
        QStringList c, r;
        if (!readZsTicket(base, &c, &r)) {
            rc = 1;
            continue;
        }
        const QString c0 = c.value(0).trimmed(), r0 = r.value(0).trimmed();
        // The acceptance is written before the operation result, so for a ticket holding both the
        // result is the state that stays.
        if (!c0.isEmpty()) {
            const bool acc = c0 == QLatin1String("Accepted");
            if (!setFlds(zsAktiFn, row, {{QStringLiteral("состояние"),
                                          acc ? QStringLiteral("акт принят") : QStringLiteral("акт не принят")}}))
                rc = 1;
            // The ticket's comment is passed on only for a refusal, where the operator needs the
            // reason.
            if (!acc && !c.value(1).trimmed().isEmpty())
                lastMsg(1, c.value(1).trimmed());
        }
        if (!r0.isEmpty()) {
            const bool acc = r0 == QLatin1String("Accepted");
            if (!setFlds(zsAktiFn, row, {{QStringLiteral("состояние"),
                                          acc ? QStringLiteral("акт проведён") : QStringLiteral("акт не проведён")}}))
                rc = 1;
            if (!acc && !r.value(1).trimmed().isEmpty())
                lastMsg(1, r.value(1).trimmed());
        }
    }
    return rc;
}

bool EgaisPrihAlk::readZsTicket(const QString &base, QStringList *prin, QStringList *prov)
{
    const bool read = rdcXML(QString::fromUtf8(kRdcConclusion), base, base + QStringLiteral("prin")) == XmlReduc::rcOk
                      && rdcXML(QString::fromUtf8(kRdcResult), base, base + QStringLiteral("prov")) == XmlReduc::rcOk;
    if (read) {
        *prin = pegaisglob->pervStrToSl(base + QStringLiteral("prin.txt"), true);
        *prov = pegaisglob->pervStrToSl(base + QStringLiteral("prov.txt"), true);
    } else {
        // The second reduction is not started after a failed first one, so msgReduc tells of the
        // one that failed.
        lastMsg(1, QStringLiteral("Не прочитан ответ %1.xml: %2").arg(QFileInfo(base).fileName(), reduc.msgReduc()));
    }
    // The work files are removed after success and after failure alike, and only once their
    // content has been taken into the lists.
    QFile::remove(base + QStringLiteral("prin.txt"));
    QFile::remove(base + QStringLiteral("prov.txt"));
    return read;
}
