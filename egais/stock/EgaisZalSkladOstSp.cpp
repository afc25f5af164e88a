// Producer lists by INN: the products of an organisation or its details
// asked for, one folder an INN, the lists file rebuilt from the folders,
// the products table and its view.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "egais/TypeKfxDescr.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// An INN names a folder and goes into a document only as 10 or 12 digits.
bool isInn(const QString &inn)
{
    // Both lengths sit inside one anchored group, so 11 digits match neither branch. The
    // expression is static and is built once.
    static const QRegularExpression re(QStringLiteral("^(\\d{10}|\\d{12})$"));
    return re.match(inn).hasMatch();
}

} // namespace

// The path hangs on two members, flagSpPrd and innCur, so both have to be set before the call.
// With innCur 7701234567 and name pos.xml the result ends in inn7701234567/pos.xml. A path kept in
// a variable does not follow a later change of innCur.
QString EgaisZalSkladOst::getInnFfn(const QString &name) const
{
    return QStringLiteral("%1/inn%2/%3").arg(flagSpPrd ? prdListPath : orgListPath, innCur, name);
}

QString EgaisZalSkladOst::spInniFfn() const
{
    // The name is appended with no slash, so the list path has to end with one.
    return (flagSpPrd ? prdListPath : orgListPath) + QStringLiteral("inni.bin");
}

BinTabDsr *EgaisZalSkladOst::spSpiskiDsr() const { return flagSpPrd ? prdSpiskiDsr : orgSpiskiDsr; }

// Prepares both kinds of list whatever flagSpPrd says: first the two folders, then the two
// inni.bin files bound to their descriptors. Returns 0 on success and 1 at the first step that
// fails; the steps after it are not tried.
int EgaisZalSkladOst::spSetDir()
{
    if (zsCreDir(dirZalSklad, prdListDir) != 0 || zsCreDir(dirZalSklad, orgListDir) != 0)
        return 1;
    prdInniFfn = prdListPath + QStringLiteral("inni.bin");
    orgInniFfn = orgListPath + QStringLiteral("inni.bin");
    return bindNewFile(prdInniFfn, prdSpiskiDsr) && bindNewFile(orgInniFfn, orgSpiskiDsr) ? 0 : 1;
}

// Runs the whole window of lists: rebuilds the list from the folders, opens the table over it and
// browses until the operator leaves. Returns 1 if the folders or the window cannot be had. A list
// not rebuilt whole does not stop it, the message is passed to browse instead.
int EgaisZalSkladOst::zsSpSpiski(QWidget *parent, bool prd)
{
    // Set before anything else, because the paths, the descriptor and the request texts are chosen
    // by this flag.
    flagSpPrd = prd;
    lastMsgText.clear();
    zsWidget = parent;
    if (spSetDir() != 0)
        return 1;
    // A list not rebuilt whole opens with the message.
    const int listed = spCreInniForInns();
    // Copied before the window opens: slSpSpiski clears and refills lastMsgText.
    const QString listMsg = lastMsgText;
    EgaisWinServices::TableSetup setup;
    setup.dsr = spSpiskiDsr();
    setup.file = spInniFfn();
    setup.screen = prd ? QStringLiteral("Список продукции/Списки") : QStringLiteral("Реквизиты организации/Списки");
    setup.title = prd ? QStringLiteral("Получение справочника алкогольной продукции")
                      : QStringLiteral("Получение реквизитов организации");
    // Opens over an empty file too.
    const bool flags[8] = {false, true, false, false, true, false, false, false};
    std::copy(flags, flags + 8, setup.flags);
    int rc = 1;
    EgaisWinServices *ws = EgaisWinServices::services;
    // Without the window services the pointer is null and rc keeps its starting 1, which is the
    // number the error message then shows.
    zsTabDlg = ws ? ws->table(
                        parent, setup, [this](const QString &k, int r) { slSpSpiski(k, r); },
                        [](const QString &, int) {}, &rc)
                  : nullptr;
    // Both 0 and 2 count as an opened window. Deleting a null pointer does nothing, so one branch
    // serves a missing window and a refused one.
    if (!zsTabDlg || (rc != 0 && rc != 2)) {
        lastMsg(1, QStringLiteral("Ошибка открытия окна %1").arg(rc));
        delete zsTabDlg;
        zsTabDlg = nullptr;
        return 1;
    }
    // The INN line is where the operator types; spGetSpisok reads it and the digit keys write it,
    // so a window without it is closed.
    if (!zsTabDlg->hasLine(QStringLiteral("INN"))) {
        lastMsg(1, QStringLiteral("Ошибки открытия окна"));
        delete zsTabDlg;
        zsTabDlg = nullptr;
        return 1;
    }
    zsTabDlg->browse(0, 0, listed != 0 ? TypeErrText_(1, listMsg) : TypeErrText_());
    delete zsTabDlg;
    // Cleared straight after the delete, since slSpSpiski and spGetSpisok test this pointer to
    // learn whether there is a window to use.
    zsTabDlg = nullptr;
    return 0;
}

// Takes the key codes of the window and hands the named ones to the step methods. Their result and
// lastMsgText meet at the end, where the table is redrawn and the message shown. Moving over rows
// leaves at once, and so keeps the message that stands.
void EgaisZalSkladOst::slSpSpiski(const QString &key, int row)
{
    if (key == QLatin1String("ROW"))
        return;
    int rc = 0;
    if (key == QLatin1String("SBROS") || key == QLatin1String("ESC") || key == QLatin1String("CTRL+ESC")) {
        lastMsgText.clear();
        if (zsTabDlg)
            zsTabDlg->setLineText(QStringLiteral("INN"), QString());
    } else if (key == QLatin1String("GETPROD")) {
        rc = spGetSpisok();
    } else if (key == QLatin1String("TESTPROD")) {
        rc = spTestSpiski();
    } else if (key == QLatin1String("UDALPROD")) {
        rc = spUdalSpisok(row);
    } else if (key == QLatin1String("PROSMPROD")) {
        rc = spProsmSpisok(row);
    } else if (zsTabDlg && (key == QLatin1String("00") || key == QLatin1String("PERIOD")
                            || (key.size() == 1 && key.at(0).isDigit()))) {
        // The on-screen digits type the INN.
        lastMsgText.clear();
        // The key is added at the end of the line: 77 and the key 00 give 7700, PERIOD adds a dot.
        // What was typed is judged later by isInn, in spGetSpisok. The early return skips the
        // redraw and leaves the focus in the line.
        const QString line = zsTabDlg->lineText(QStringLiteral("INN"));
        zsTabDlg->setLineText(QStringLiteral("INN"), line + (key == QLatin1String("PERIOD") ? QStringLiteral(".") : key));
        zsTabDlg->focusLine(QStringLiteral("INN"));
        return;
    } else {
        lastMsgText.clear();
    }
    if (zsTabDlg) {
        zsTabDlg->reOutTabWid(zsTabDlg->curRow());
        // A text is shown even with rc 0.
        if (rc != 0 || !lastMsgText.isEmpty())
            zsTabDlg->errorErrText(TypeErrText_(rc, lastMsgText));
    }
}

// Sends one request for the INN typed. The folder and its record come first, then the document is
// filled, stored and posted, then the ticket is put in the record and the answers are checked. A
// failure after the record is begun and before the posting succeeds removes the INN's files again,
// so that the same INN can be asked anew.
int EgaisZalSkladOst::spGetSpisok()
{
    lastMsgText.clear();
    // With no window open, the INN already in innCur is taken.
    innCur = zsTabDlg ? zsTabDlg->lineText(QStringLiteral("INN")).trimmed() : innCur.trimmed();
    if (innCur.isEmpty()) {
        lastMsg(1, QStringLiteral("Введите ИНН."));
        return 1;
    }
    if (!isInn(innCur)) {
        lastMsg(1, QStringLiteral("Неверный ИНН <%1>.").arg(innCur));
        return 1;
    }
    const QString ver = pegaisglob ? pegaisglob->getProtVerTtn() : QString();
    const QString obrName = flagSpPrd ? QStringLiteral("products.txt") : QStringLiteral("get_org.txt");
    bool ok = false;
    // The sample is read before the folder is made, so a missing sample leaves nothing on the
    // disk.
    const QString obr = EgaisGlob::readXmlObr(obrName, &ok);
    if (!ok) {
        lastMsg(1, QStringLiteral("Ошибка чтения файла <%1>").arg(obrName));
        return 1;
    }
    if (spSetSubDir())
        return 1;
    const QString inni = getInnFfn(QStringLiteral("inni.bin"));
    // An inni.bin in the folder means the INN was asked already. The cache is tested too, for a
    // record it holds that the first test did not find on the disk.
    if (QFileInfo::exists(inni) || (fileKesh->getFnNdx(inni) >= 0 && fileKesh->isFileExists(inni))) {
        lastMsg(1, (flagSpPrd ? QStringLiteral("Справочник продукции уже запрашивался, проверьте ответ: %1")
                              : QStringLiteral("Реквизиты организации уже запрашивались, проверьте ответ: %1"))
                       .arg(innCur));
        return 1;
    }
    // The record is filled by field names, so the file gets its descriptor before the first write.
    bindFile(inni, spSpiskiDsr());
    // Nothing goes to the module before the request's record is written.
    if (!wrOk(fileKesh->resetFile(inni) >= 0 && fileKesh->dobavRecDflt(inni, 1) == 0, inni)
        || !setFlds(inni, 0, {{QStringLiteral("ИНН"), innCur}, {QStringLiteral("состояние"), QStringLiteral("в работе")}})) {
        static_cast<void>(spUdalCurInn()); // what is left is told by it
        return 1;
    }
    // The field name follows the protocol version: with none it is INN for both kinds, with one it
    // is КОД for products and СИО for organisations.
    const QString name = ver.isEmpty() ? QStringLiteral("INN")
                                       : (flagSpPrd ? QStringLiteral("КОД") : QStringLiteral("СИО"));
    // Names and values are matched by place: %protver takes the third value, ver. A change to one
    // list needs the same change in the other.
    const QString txt = fillObr(obr,
                                {QStringLiteral("%fsrar_id"), QStringLiteral("%INN"), QStringLiteral("%protver"),
                                 QStringLiteral("%name")},
                                {pegaisglob ? pegaisglob->fsrarId : QString(), innCur, ver, name}, &ok);
    if (!ok || txt.isEmpty()) {
        static_cast<void>(spUdalCurInn()); // what is left is told by it
        lastMsg(1, (flagSpPrd ? QStringLiteral("Ошибка формирования файла запроса продукции, образец файл <%1>.")
                              : QStringLiteral("Ошибка формирования файла запроса реквизитов организации, "
                                               "образец файл <%1>."))
                       .arg(obrName));
        return 1;
    }
    // The same bytes go into qap.xml and to the module, so the folder holds exactly what was sent.
    const QByteArray doc = txt.toUtf8();
    if (!baToFile(getInnFfn(QStringLiteral("qap.xml")), doc)) {
        lastMsg(1, EgaisGlob::wrErrText(getInnFfn(QStringLiteral("qap.xml"))));
        static_cast<void>(spUdalCurInn()); // what is left is told by it
        return 1;
    }
    const QString title = (flagSpPrd ? QStringLiteral("Запрос продукции по ИНН %1")
                                     : QStringLiteral("Запрос реквизитов организации по ИНН %1"))
                              .arg(innCur);
    setRptExecWin(zsWidget);
    setRptTitle(title);
    bool posted = false;
    if (pegaisadm) {
        // The connection lasts for this one posting. Left in place, it would be joined by another
        // at the next request and slWait would be called twice for a signal.
        const QMetaObject::Connection c = connect(pegaisadm, &EgaisAdmin::snWait, this, &EgaisZalSkladOst::slWait);
        // Three documents are possible: for products QueryAPSingle.xml without a version and
        // QueryAP_v2.xml with one, for an organisation client.xml.
        posted = pegaisadm->postDok(flagSpPrd ? (ver.isEmpty() ? QStringLiteral("QueryAPSingle.xml")
                                                               : QStringLiteral("QueryAP_v2.xml"))
                                              : QStringLiteral("client.xml"),
                                    flagSpPrd ? QStringLiteral("QueryAP_v2") : QStringLiteral("QueryPartner"), title,
                                    doc, getInnFfn(QStringLiteral("kv.xml")), true);
        disconnect(c);
    }
    if (!posted) {
        delRptExecWin();
        lastMsg(1, pegaisadm ? pegaisadm->getLastMsg() : QStringLiteral("Выгрузка %1: нет УТМ.").arg(title));
        // The record has to go here, or its inni.bin would refuse the next try for this INN as
        // already asked.
        static_cast<void>(spUdalCurInn()); // what is left is told by it
        return 1;
    }
    delRptExecWin();
    // The request is at the module: without its ticket kept it cannot be
    // checked, and the operator is told so.
    if (!setFlds(inni, 0, {{QStringLiteral("квитанция"), pegaisadm->kvitUrl},
                           {QStringLiteral("состояние"), QStringLiteral("квитанция получена")}})) {
        // The folder stays in this case, unlike in the failures above, because the request has
        // gone out.
        lastMsg(1, QStringLiteral("Запрос по ИНН %1 отправлен, но его квитанция %2 не записана.").arg(innCur, pegaisadm->kvitUrl));
        return 1;
    }
    // The answer is looked for at once, and the result of that check is returned. An answer that
    // is not there yet gives 2, though the request itself was sent.
    return spTestSpiski();
}

// Walks the list and takes each INN as far as its files allow: ticket, pos.xml, pos.txt, pos.bin.
// A row in trouble does not stop the others, but no link to the module or no document list from it
// ends the walk. Codes are 1 for a record or list not written, 2 for an answer missing or not
// fetched, 3 for one not converted. A later 2 or 3 replaces an earlier code: 3 on one row and 2 on
// the next return 2.
int EgaisZalSkladOst::spTestSpiski()
{
    // Rebuilding first brings the rows in line with the folders. The loop changes fields but
    // neither adds nor removes rows, so the count taken below holds to its end.
    const int built = spCreInniForInns();
    const QString why = lastMsgText;
    lastMsgText.clear();
    int rc = 0;
    if (built != 0) {
        lastMsg(1, why);
        rc = 1;
    }
    const QString list = spInniFfn();
    const int n = fileKesh->getRowsOfFile(list, false);
    if (n <= 0)
        return rc;
    setRptExecWin(zsWidget);
    const QString startInn = innCur;
    bool listed = false;
    for (int i = 0; i < n; ++i) {
        zsCurRow = i;
        // innCur follows the row, because getInnFfn builds the paths from it.
        innCur = fileKesh->getReprFromFile(list, i, QStringLiteral("ИНН"), QString()).trimmed();
        const QString kvit = fileKesh->getReprFromFile(list, i, QStringLiteral("квитанция"), QString()).trimmed();
        const QString inni = getInnFfn(QStringLiteral("inni.bin"));
        bindFile(inni, spSpiskiDsr());
        // The state is kept twice, in the row of the list and in the folder's own record. The list
        // is written first; if that fails the record is not touched.
        const auto setState = [&](const QString &s) {
            return setFld(list, i, QStringLiteral("состояние"), s) && setFld(inni, 0, QStringLiteral("состояние"), s);
        };
        // Without a ticket there is nothing to look up at the module, so the row is marked as in
        // work and passed over.
        if (kvit.isEmpty()) {
            if (!setState(QStringLiteral("в работе")))
                rc = rc ? rc : 1;
            continue;
        }
        const QString xml = getInnFfn(QStringLiteral("pos.xml"));
        // A pos.xml in place means the answer was fetched before; the module is then not asked,
        // and such a row needs no link to it.
        if (!QFileInfo::exists(xml)) {
            if (!pegaisadm) {
                delRptExecWin();
                lastMsg(1, QStringLiteral("Нет связи с УТМ."));
                return 1;
            }
            // The document list is fetched once for the whole walk, at the first row that needs
            // it.
            if (!listed) {
                QDir().mkpath(pegaisadm->prhDir);
                if (!pegaisadm->getDocsUrl()) {
                    delRptExecWin();
                    lastMsg(1, pegaisadm->getLastMsg());
                    return 1;
                }
                listed = true;
            }
            const QString url = pegaisadm->getUrlFromDocs(kvit).trimmed();
            if (url.isEmpty() || !isModuleUrl(url)) {
                lastMsg(1, QStringLiteral("Нет ответа для ИНН %1.").arg(innCur));
                rc = 2;
                continue;
            }
            // The answer is loaded under another name and renamed when whole. A half-written
            // pos.xml would pass for a fetched answer at the next check.
            const QString part = xml + QStringLiteral(".part");
            const bool got = pegaisadm->getUrl(part, url,
                                               (flagSpPrd ? QStringLiteral("Чтение списка продукции для ИНН %1")
                                                          : QStringLiteral("Чтение реквизитов организации для ИНН %1"))
                                                   .arg(startInn),
                                               true)
                             && renameDurably(part, xml);
            if (!got) {
                QFile::remove(part);
                lastMsg(1, (flagSpPrd ? QStringLiteral("Ошибка чтения списка продукции для ИНН %1. %2")
                                      : QStringLiteral("Ошибка чтения реквизитов организации для ИНН %1. %2"))
                               .arg(innCur, pegaisadm->getLastMsg()));
                rc = 2;
                continue;
            }
            // The module's copy is dropped only after the rename, when the answer is already kept
            // here.
            pegaisadm->dropUrl(url);
        }
        if (!setState(QStringLiteral("справочник получен")))
            rc = rc ? rc : 1;
        // An organisation's answer needs no table, so its row is finished here.
        if (!flagSpPrd)
            continue;
        // The path is given without an extension. This runs for answers fetched earlier too, so a
        // check rebuilds their tables as well.
        if (!prdPozKfx || !rdcXML(prdPozKfx->xmlPolyaStr, getInnFfn(QStringLiteral("pos")))) {
            lastMsg(1, QStringLiteral("Ошибка преобразования списка позиций для ИНН %1.").arg(innCur));
            rc = 3;
            continue;
        }
        if (spCreNewSpisok() != 0) {
            lastMsg(1, QStringLiteral("Ошибка формирования файла продукции для ИНН %1.").arg(innCur));
            rc = 3;
        }
    }
    delRptExecWin();
    // The product counts were written to the folders' records, and this brings them into the list.
    if (spCreInniForInns() != 0 && rc == 0)
        rc = 1;
    return rc;
}

// Turns pos.txt of the INN in innCur into pos.bin, one record a product. The records are gathered
// in memory and written in one go after the last has converted, so an error midway leaves the
// former table alone.
int EgaisZalSkladOst::spCreNewSpisok()
{
    const QString txt = getInnFfn(QStringLiteral("pos.txt"));
    if (!QFileInfo::exists(txt) || EgaisGlob::testKeyFile(txt)) {
        lastMsg(1, QStringLiteral("Не открыт файл %1").arg(txt));
        return 1;
    }
    const QString bin = getInnFfn(QStringLiteral("pos.bin"));
    const QString inni = getInnFfn(QStringLiteral("inni.bin"));
    bindFile(bin, prdPozDsr);
    bindFile(inni, prdSpiskiDsr);
    BinFldDsr *kindFld = TabDsr::getTabFld(prdPozDsr, QStringLiteral("производитель:принадлежность"));
    BinFldDsr *nomFld = TabDsr::getTabFld(prdPozDsr, QStringLiteral("позиция"));
    // The kind field must exist, while the number field is optional and is tested where it is
    // filled.
    if (!kindFld) {
        lastMsg(1, QStringLiteral("Нет поля <производитель:принадлежность>."));
        return 1;
    }
    // The place of RegionCode in the list of fields is also its column in a product's line.
    const int regionAt = prdPozKfx && prdPozKfx->xmlPolya
                             ? prdPozKfx->xmlPolya->indexOf(QStringLiteral("Producer/address/RegionCode"))
                             : -1;
    if (regionAt < 0) {
        lastMsg(1, QStringLiteral("Нет поля RegionCode в списке полей"));
        return 1;
    }
    // Product n of the list is the n-th product line of the text: putting
    // on balance reads it back by that number.
    // A list that does not read is no list without products: the table and
    // its count stay as they were.
    const std::optional<QList<QStringList>> read = spReadProducts(txt);
    if (!read) {
        lastMsg(1, QStringLiteral("Не прочитан файл %1").arg(txt));
        return 1;
    }
    const QList<QStringList> &products = *read;
    // The count follows the rows only once they are on the disk: a table
    // left as it was keeps the count that tells its rows.
    const auto countWritten = [&] {
        return setFld(inni, 0, QStringLiteral("позиций"), QString::number(products.size()));
    };
    if (products.isEmpty()) {
        // No products means an empty table and a count of 0, yet the step still returns 1.
        if (!fileKesh->setFile(bin, QByteArray()))
            lastMsg(1, EgaisGlob::wrErrText(bin));
        else
            static_cast<void>(countWritten()); // a count not written is told by setFld; the list fails either way
        lastMsg(1, QStringLiteral("Нет продукции."));
        return 1;
    }
    // A value of the reply that does not convert leaves the table unbuilt:
    // the products go into documents as they stand here.
    QByteArray recs;
    // Counts the failed values, while only the first five are told one by one. With 7 failures
    // there are five messages, and the closing one says 7.
    int bad = 0;
    for (int i = 0; i < products.size(); ++i) {
        const QStringList &p = products.at(i);
        // Starting from the default record leaves defaults in the fields the reply does not fill.
        QByteArray rec = prdPozDsr->dfltRec;
        // The kind is derived from the region code: blank or just spaces gives FO, anything else
        // UL.
        const QString kind = p.at(regionAt).trimmed().isEmpty() ? QStringLiteral("FO") : QStringLiteral("UL");
        if (!TabDsr::reprToRec(kind, &rec, kindFld, true) && ++bad <= 5)
            lastMsg(1, QStringLiteral("Продукт %1: поле <%2> не прочитано <%3>.").arg(i + 1).arg(kindFld->name, kind));
        // Column j belongs to field j. A null field skips its column without shifting the rest,
        // and a line that is too short yields empty strings through value().
        for (int j = 0; prdPozKfx->bfd && j < prdPozKfx->bfd->size(); ++j) {
            BinFldDsr *fld = prdPozKfx->bfd->at(j);
            if (!fld)
                continue;
            // The conversion is tried on a copy, so a failed one cannot leave the record half
            // changed.
            QByteArray probe = rec;
            if (TabDsr::reprToRec(p.value(j), &probe, fld, true))
                rec = probe;
            else if (++bad <= 5)
                lastMsg(1, QStringLiteral("Продукт %1: поле <%2> не прочитано <%3>.").arg(i + 1).arg(fld->name, p.value(j)));
        }
        // Numbers start at 1: the record at row 0 carries 1.
        if (nomFld)
            TabDsr::intToRec(i + 1, &rec, nomFld);
        recs += rec;
    }
    if (bad > 0) {
        lastMsg(1, QStringLiteral("Список продукции %1 не преобразован: значений с ошибками %2.").arg(txt).arg(bad));
        return 1;
    }
    // The order matters: the second half runs only if the rows were written.
    if (!fileKesh->setFile(bin, recs) || !countWritten()) {
        lastMsg(1, QStringLiteral("Ошибки преобразования файла %1.").arg(txt));
        return 1;
    }
    return 0;
}

// The folders' records are the source and the list is made from them, so a folder that is gone
// drops out of the list here. The list is written even when a product table could not be rebuilt;
// the result is then 1. innCur is borrowed for the paths and put back at the end. spCreNewSpisok
// is called from here and must not call back.
int EgaisZalSkladOst::spCreInniForInns()
{
    if (spSetDir() != 0)
        return 1;
    const QString list = spInniFfn();
    const QString dir = flagSpPrd ? prdListPath : orgListPath;
    const QString keep = innCur;
    QByteArray recs;
    int rc = 0;
    for (const QString &sub : getAllSubDirs(dir, QStringLiteral("inn*"))) {
        // Cuts the three letters of the prefix: inn7701234567 leaves 7701234567.
        const QString inn = QString(sub).remove(0, 3);
        if (!isInn(inn))
            continue;
        innCur = inn;
        const QString inni = getInnFfn(QStringLiteral("inni.bin"));
        bindFile(inni, spSpiskiDsr());
        // The INN in the record must be the one in the folder's name, otherwise the folder is not
        // listed.
        if (!QFileInfo::exists(inni)
            || fileKesh->getReprFromFile(inni, 0, QStringLiteral("ИНН"), QString()).trimmed() != inn)
            continue;
        // A record of another length would shift the rows after it, since the list is the records
        // laid end to end.
        const QByteArray rec = fileKesh->getRec(inni, 0);
        if (rec.size() != spSpiskiDsr()->recLen)
            continue;
        recs += rec;
        if (flagSpPrd) {
            const QString bin = getInnFfn(QStringLiteral("pos.bin"));
            const QFileInfo bi(bin);
            // A table is sound if it is not empty and holds whole records. With records of 100
            // bytes a file of 250 leaves 50 over and is built again, provided pos.txt is there.
            const bool sound = bi.exists() && bi.size() > 0 && bi.size() % prdPozDsr->recLen == 0;
            if (!sound && QFileInfo::exists(getInnFfn(QStringLiteral("pos.txt")))) {
                if (spCreNewSpisok() != 0)
                    rc = 1;
                // The record taken above is replaced by a fresh reading, as the rebuild may have
                // changed the count in it.
                recs.chop(rec.size());
                recs += fileKesh->getRec(inni, 0);
            }
        }
    }
    innCur = keep;
    if (!wrOk(fileKesh->setFile(list, recs), list))
        rc = 1;
    return rc;
}

// Deletes one INN of the list: its files, its row, and then the list is rebuilt from the folders
// that remain.
int EgaisZalSkladOst::spUdalSpisok(int row)
{
    lastMsgText.clear();
    const QString list = spInniFfn();
    if (row < 0 || row >= fileKesh->getRowsOfFile(list, false)) {
        lastMsg(1, QStringLiteral("Ошибка выбора"));
        return 1;
    }
    // A row whose INN is not valid has no folder that could be named by it, so just the row is
    // removed.
    innCur = fileKesh->getReprFromFile(list, row, QStringLiteral("ИНН"), QString()).trimmed();
    // The list keeps the INN while a file of it is left.
    if (isInn(innCur) && spUdalCurInn() != 0)
        return 1;
    if (!fileKesh->udalRec(list, row)) {
        lastMsg(1, QStringLiteral("Ошибка удаления"));
        return 1;
    }
    return spCreInniForInns();
}

// Removes the files of innCur and then its folder. Success is judged by what is left on the disk,
// so a file that was never there counts as removed and a second call does no harm.
int EgaisZalSkladOst::spUdalCurInn()
{
    const auto gone = [](const QString &ffn) {
        static_cast<void>(fileKesh->removeFile(ffn)); // the file itself is removed and checked just below
        QFile::remove(ffn);
        return !QFileInfo::exists(ffn);
    };
    // Named apart from the folder's listing, because a record held just in the cache would not
    // appear there.
    bool all = gone(getInnFfn(QStringLiteral("inni.bin")));
    const QString dir = QStringLiteral("%1/inn%2").arg(flagSpPrd ? prdListPath : orgListPath, innCur);
    QDir d(dir);
    for (const QString &n : d.entryList({QStringLiteral("*.*")}, QDir::Files))
        if (!gone(d.filePath(n)))
            all = false;
    // A folder that is not empty stays. The result is not used: the return value tells of files.
    QDir().rmdir(dir);
    if (!all) {
        lastMsg(1, QStringLiteral("Не удалены файлы запроса по ИНН %1.").arg(innCur));
        return 1;
    }
    return 0;
}

// Opens the products of one row, first making up the steps not yet done: pos.txt from pos.xml,
// then pos.bin from pos.txt. Organisation lists have no such table and are refused.
int EgaisZalSkladOst::spProsmSpisok(int row)
{
    lastMsgText.clear();
    const QString list = spInniFfn();
    if (!flagSpPrd || row < 0 || row >= fileKesh->getRowsOfFile(list, false)) {
        lastMsg(1, QStringLiteral("Ошибка выбора"));
        return 1;
    }
    zsCurRow = row;
    innCur = fileKesh->getReprFromFile(list, row, QStringLiteral("ИНН"), QString()).trimmed();
    const QString xml = getInnFfn(QStringLiteral("pos.xml"));
    const QString txt = getInnFfn(QStringLiteral("pos.txt"));
    const QString bin = getInnFfn(QStringLiteral("pos.bin"));
    if (QFileInfo::exists(xml) && !QFileInfo::exists(txt)) {
        if (!prdPozKfx || !rdcXML(prdPozKfx->xmlPolyaStr, getInnFfn(QStringLiteral("pos")))) {
            lastMsg(1, QStringLiteral("Ошибка преобразования списка позиций для ИНН %1.").arg(innCur));
            return 1;
        }
        if (spCreNewSpisok() != 0) {
            static_cast<void>(spCreInniForInns()); // the step fails either way; a list not rebuilt is told by it
            return 1;
        }
    } else if (QFileInfo::exists(txt) && !QFileInfo::exists(bin) && spCreNewSpisok() != 0) {
        static_cast<void>(spCreInniForInns()); // the step fails either way; a list not rebuilt is told by it
        return 1;
    }
    // The state is set when both the text and the table are there.
    if (QFileInfo::exists(txt) && QFileInfo::exists(bin)) {
        const QString inni = getInnFfn(QStringLiteral("inni.bin"));
        bindFile(inni, prdSpiskiDsr);
        if (!setFld(inni, 0, QStringLiteral("состояние"), QStringLiteral("справочник получен")))
            return 1;
    }
    EgaisWinServices::TableSetup setup;
    setup.dsr = prdPozDsr;
    setup.file = bin;
    setup.screen = QStringLiteral("Список продукции/Позиции");
    setup.title = QStringLiteral("Справочник продукции для ИНН %1.").arg(innCur);
    int rc = 1;
    EgaisWinServices *ws = EgaisWinServices::services;
    // Both handlers are empty, so keys in this window start nothing here.
    EgaisWinServices::Table *t =
        ws ? ws->table(zsWidget, setup, [](const QString &, int) {}, [](const QString &, int) {}, &rc) : nullptr;
    if (!t || (rc != 0 && rc != 2)) {
        lastMsg(1, QStringLiteral("Ошибка открытия окна %1").arg(rc));
        delete t;
        return 1;
    }
    t->browse(0, 0, TypeErrText_());
    delete t;
    // Carries the state and the count set above into the list, whose own window is still open
    // behind this one.
    return spCreInniForInns();
}
