// The one current rests request of the hall and of the warehouse: clearing,
// posting, the reply or a ticket taken from the module, the rests table with
// the hall's beer and strong-alcohol tables, the view and the archive.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// alkOstToArh treats a document number equal to this text like an empty one: there is no request
// to move into the archive.
const QString kNoAct = QStringLiteral("нет акта");

// Any other text, an empty one included, takes the hall's branch wherever this test is used.
bool isSklad(const QString &mesto) { return mesto == QStringLiteral("Склад"); }

} // namespace

// Guarantees a record 0 in the requests file, which the other methods read without checking. A
// file that already has rows is left as it is, so a request in progress keeps its ticket and
// state; a missing or empty one is created anew through alkZoAktiReset.
bool EgaisZalSkladOst::alkZoAktiReady()
{
    bindFile(alkZoAktiFfn, pZsZaprosiDsr);
    if (QFileInfo::exists(alkZoAktiFfn) && fileKesh->getRowsOfFile(alkZoAktiFfn, false) > 0)
        return true;
    return alkZoAktiReset(true);
}

// With noAct true the file is put into the state without a request. With false it is prepared for
// a new request, whose number, state, date and time alkNewZaprOst writes right after.
bool EgaisZalSkladOst::alkZoAktiReset(bool noAct)
{
    QDir().mkpath(alkOstDir);
    return resetActsFile(alkZoAktiFfn, pZsZaprosiDsr, noAct);
}

// Returns 0 once the traces of the last request are gone, 1 with a message otherwise. alkMesto
// must be set beforehand, because it decides between the two ways of clearing: the hall loses a
// fixed list of files, the warehouse every file in its folder.
int EgaisZalSkladOst::alkOstClear()
{
    if (alkSetParm() != 0)
        return 1;
    if (!isSklad(alkMesto)) {
        if (!alkZoAktiReady())
            return 1;
        // ost.xml and ost.bin must not outlive their request: alkGetOstXml takes an existing
        // ost.xml for the reply without asking the module, and alkProvZaprOst merely counts an
        // existing ost.bin. Files outside this list, such as zaprost.xml, stay in the hall's
        // folder.
        QStringList names{QStringLiteral("kraost.bin"), QStringLiteral("pivost.bin"), QStringLiteral("ost.xml"),
                          QStringLiteral("ost.txt"), QStringLiteral("ost.bin"), QStringLiteral("zoakt.txt")};
        names += QDir(alkOstDir).entryList({QStringLiteral("zoTicket*.xml")}, QDir::Files, QDir::Name);
        for (const QString &n : names) {
            const QString ffn = alkOstDir + n;
            if (fileKesh)
                static_cast<void>(fileKesh->removeFile(ffn)); // checked just below
            // Success is judged by the disk: a file already gone passes, and one still there after
            // the attempt stops the hall's clearing at once.
            if (QFileInfo::exists(ffn) && !QFile::remove(ffn)) {
                lastMsg(1, QStringLiteral("Зал. Запрос остатков. Ошибка удаления файла %1").arg(n));
                return 1;
            }
        }
        return 0;
    }
    QDir d(alkOstDir);
    bool ok = QDir().mkpath(alkOstDir);
    // Hidden files are taken too, subfolders are not.
    for (const QString &n : d.entryList(QDir::Files | QDir::Hidden)) {
        if (fileKesh)
            static_cast<void>(fileKesh->removeFile(d.filePath(n))); // checked just below
        // One stubborn file does not stop the loop; the others are still removed and the failure
        // is reported once afterwards.
        if (QFileInfo::exists(d.filePath(n)) && !QFile::remove(d.filePath(n)))
            ok = false;
    }
    if (!ok) {
        lastMsg(1, QStringLiteral("Склад. Не очищена папка последнего запроса остатков."));
        return 1;
    }
    // This has to follow the deletion, which may have taken the requests file with it; the callers
    // expect its record 0 to be there.
    if (!alkZoAktiReady())
        return 1;
    // The transfer act's file is created just when it is missing, so an existing act keeps its
    // state when new rests are requested.
    bindFile(alkVzAktiFfn, alkVzalDsr);
    if (!QFileInfo::exists(alkVzAktiFfn) && !resetActsFile(alkVzAktiFfn, alkVzalDsr, true))
        return 1;
    return 0;
}

// Opens the window of requests for the given place and returns after it is closed; its commands
// arrive in slAlkZo while browse runs. The place stays in alkMesto for the methods called later.
int EgaisZalSkladOst::alkZaprOst(const QString &mesto, QWidget *parent)
{
    lastMsgText.clear();
    alkMesto = mesto;
    // Makes alkProsmZaprOst show the whole ost.bin unless another kind is chosen later.
    alkSpravVid = QStringLiteral("Весь алкоголь");
    if (alkSetParm() != 0 || !alkZoAktiReady())
        return 1;
    // In the automatic run the call just sets the place and prepares the requests file;
    // alkAvtZaprOstExec then calls alkNewZaprOst itself, without a window.
    if (flagAlkAvt)
        return 0;
    EgaisWinServices::TableSetup setup;
    setup.dsr = pZsZaprosiDsr;
    setup.file = alkZoAktiFfn;
    setup.screen = QStringLiteral("Алкоголь/Запросы");
    setup.title = QStringLiteral("%1. Запрос остатков.").arg(alkMesto);
    // Opens over an empty file too.
    const bool flags[8] = {false, true, false, false, true, false, false, false};
    std::copy(flags, flags + 8, setup.flags);
    // The code starts as a failure, so a missing window service ends in the error message below.
    // Both 0 and 2 count as an opened window.
    int rc = 1;
    EgaisWinServices *ws = EgaisWinServices::services;
    alkDlg = ws ? ws->table(
                      parent, setup, [this](const QString &k, int r) { slAlkZo(k, r); }, [](const QString &, int) {},
                      &rc)
                : nullptr;
    // Must be set before browse: slAlkZo hands it on as the parent of the windows its commands
    // open.
    zsWidget = parent;
    if (!alkDlg || (rc != 0 && rc != 2)) {
        lastMsg(1, QStringLiteral("Ошибка открытия окна %1").arg(rc));
        delete alkDlg;
        alkDlg = nullptr;
        return 1;
    }
    alkDlg->browse(0, 0, TypeErrText_());
    delete alkDlg;
    // slAlkZo tests this pointer before redrawing, so it must not keep the address of a deleted
    // table.
    alkDlg = nullptr;
    return 0;
}

// Runs the window's command and then redraws the table, since the command may have changed the
// request's record. An unknown key returns early and leaves the window alone.
void EgaisZalSkladOst::slAlkZo(const QString &key, int row)
{
    Q_UNUSED(row);
    int rc = 0;
    lastMsgText.clear();
    if (key == QLatin1String("ZAPROST"))
        rc = alkNewZaprOst(zsWidget);
    else if (key == QLatin1String("PROVZAPR"))
        rc = alkProvZaprOst(alkMesto, zsWidget);
    else if (key == QLatin1String("PROSMOST"))
        rc = alkProsmZaprOst(zsWidget);
    else if (key == QLatin1String("VARHIV"))
        rc = alkOstToArh();
    else
        return;
    if (alkDlg) {
        alkDlg->reOutTabWid(0);
        // A text is shown even when rc is 0, because some commands end well and still have
        // something to say: a move to the archive that the operator declined returns 0 with a
        // message.
        if (rc != 0 || !lastMsgText.isEmpty())
            alkDlg->errorErrText(TypeErrText_(rc, lastMsgText));
    }
}

// Clears the old request, writes the new record, fills the template, posts it and stores the
// ticket, in this order. Returns 0 only when the ticket is stored. A failure up to the posting
// sets the record back to the state without a request; after the posting the record stays.
// alkMesto and the paths belonging to it come from the caller.
int EgaisZalSkladOst::alkNewZaprOst(QWidget *parent)
{
    lastMsgText.clear();
    const int rc = alkOstClear();
    if (rc != 0)
        return rc;
    const QDateTime t = now();
    // ZO and six digits, two each for year, month and day, so two requests of one day carry the
    // same number.
    nomAkt = QStringLiteral("ZO") + t.toString(QStringLiteral("yyMMdd"));
    // Nothing goes to the module before the request's record is written.
    if (!alkZoAktiReset(false)
        || !setFlds(alkZoAktiFfn, 0,
                    {{QStringLiteral("ном.док."), nomAkt},
                     {QStringLiteral("состояние"), QStringLiteral("в работе")},
                     {QStringLiteral("дата"), t.toString(QStringLiteral("yyyy-MM-dd"))},
                     {QStringLiteral("время"), t.toString(QStringLiteral("hh:mm"))}})) {
        static_cast<void>(alkZoAktiReset(true)); // a record not written is told by it
        return 1;
    }
    const QString obrName = QStringLiteral("zs_zapros_ostatkov.txt");
    bool ok = false;
    const QString obr = EgaisGlob::readXmlObr(obrName, &ok);
    if (!ok) {
        static_cast<void>(alkZoAktiReset(true)); // a record not written is told by it
        lastMsg(1, QStringLiteral("Ошибка чтения файла <%1>").arg(obrName));
        return 1;
    }
    // Placeholders and values are matched by position: %fsrar_id gets the identifier, %Shop_v2
    // gets docShopV2. A new placeholder needs its value at the same place in the second list.
    const QString txt = fillObr(obr, {QStringLiteral("%fsrar_id"), QStringLiteral("%Shop_v2")},
                                {pegaisglob ? pegaisglob->fsrarId : QString(), docShopV2}, &ok);
    if (!ok || txt.isEmpty()) {
        static_cast<void>(alkZoAktiReset(true)); // a record not written is told by it
        lastMsg(1,
                QStringLiteral("Ошибка формирования файла запроса остатков, образец файл <%1>.").arg(obrName));
        return 1;
    }
    const QByteArray doc = txt.toUtf8();
    // This copy on the disk is not what gets sent: postDok receives the bytes in doc. A copy that
    // cannot be written is therefore logged and the request goes on. The length is compared in
    // bytes of UTF-8, where a Cyrillic letter takes two.
    QFile f(alkOstDir + QStringLiteral("zaprost.xml"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(doc) != doc.size())
        SysLog::logErrT(QStringLiteral("EgaisZalSkladOst::alkNewZaprOst: не записан %1").arg(f.fileName()));
    f.close();
    setRptExecWin(parent);
    setRptTitle(QStringLiteral("Запрос остатков."));
    const bool zal = !isSklad(alkMesto);
    const QString title =
        zal ? QStringLiteral("Запрос остатков в торговом зале") : QStringLiteral("Запрос остатков на складе");
    bool posted = false;
    if (pegaisadm) {
        // The connection lasts for this posting only; without the disconnect each further request
        // would call slWait once more per signal.
        const QMetaObject::Connection c = connect(pegaisadm, &EgaisAdmin::snWait, this, &EgaisZalSkladOst::slWait);
        posted = pegaisadm->postDok(QStringLiteral("QueryRests%1.xml").arg(docShop),
                                    QStringLiteral("QueryRests%1").arg(docShopV2), title, doc,
                                    alkOstDir + QStringLiteral("zokvit.xml"), true);
        disconnect(c);
    }
    delRptExecWin();
    // posted can be true only if pegaisadm exists, which is why kvitUrl is read below without
    // another check.
    if (!posted) {
        const QString why = pegaisadm ? pegaisadm->getLastMsg() : QStringLiteral("Выгрузка %1: нет УТМ.").arg(title);
        static_cast<void>(alkZoAktiReset(true)); // a record not written is told by it
        lastMsg(1, why);
        return 1;
    }
    // The request is at the module: without its ticket kept it cannot be
    // checked, and the operator is told so.
    if (!setFlds(alkZoAktiFfn, 0, {{QStringLiteral("квитанция"), pegaisadm->kvitUrl},
                                   {QStringLiteral("состояние"), QStringLiteral("квитанция получена")}})) {
        lastMsg(1, QStringLiteral("Запрос остатков отправлен, но его квитанция %1 не записана.").arg(pegaisadm->kvitUrl));
        return 1;
    }
    return 0;
}

// Sets alkRows to the number of beer positions and alkRows2 to that of the strong alcohol. A table
// already on the disk is counted as it stands; a missing one is filtered out of the hall's
// ost.bin, which therefore has to be ready. A negative count from either gives false.
bool EgaisZalSkladOst::alkCounts()
{
    const auto rows = [this](const QString &ffn) {
        bindFile(ffn, pZoOstPoziciiDsr);
        return fileKesh->getRowsOfFile(ffn, false);
    };
    alkRows = QFileInfo::exists(pivOstFfn) ? rows(pivOstFfn) : pivFiltr();
    alkRows2 = QFileInfo::exists(kraOstFfn) ? rows(kraOstFfn) : kraFiltr();
    return alkRows >= 0 && alkRows2 >= 0;
}

// Takes the request one step further and may be repeated at will: what an earlier check has
// finished is not done again. Returns 1 on an error and 2 while there is no reply. In the
// automatic run a missing reply gives 0 as well, so the caller has to read the state to tell it
// from a finished check.
int EgaisZalSkladOst::alkProvZaprOst(const QString &mesto, QWidget *parent)
{
    lastMsgText.clear();
    alkMesto = mesto;
    if (alkSetParm() != 0 || !alkZoAktiReady())
        return 1;
    const QString state = fileKesh->getReprFromFile(alkZoAktiFfn, 0, QStringLiteral("состояние"), QString()).trimmed();
    if (state != QStringLiteral("получен ответ")) {
        const QString kvit =
            fileKesh->getReprFromFile(alkZoAktiFfn, 0, QStringLiteral("квитанция"), QString()).trimmed();
        // The ticket is the key by which the reply is found in the module's list; without it there
        // is nothing to look for.
        if (kvit.isEmpty()) {
            lastMsg(1, QStringLiteral("Нет квитанции"));
            return 1;
        }
        const int rc = alkGetOstXml(kvit, parent);
        // The automatic run ends on any other code than 0, so 0 is what keeps its waiting loop
        // going.
        if (rc == 2)
            return flagAlkAvt ? 0 : 2;
        if (rc != 0)
            return 1;
        // Written as soon as the reply is on the disk and before it is parsed. If the parsing
        // fails, the next check starts from the saved document and does not turn to the module.
        if (!setFld(alkZoAktiFfn, 0, QStringLiteral("состояние"), QStringLiteral("получен ответ")))
            return 1;
    }
    // Has to succeed before the table is made, because alkCreNewZaprOstBin builds ost.bin from
    // ost.txt.
    if (alkXmlToTxt() != 0)
        return 1;
    const QString bin = alkOstDir + QStringLiteral("ost.bin");
    bindFile(bin, ostPozDsr);
    if (QFileInfo::exists(bin))
        m_alkcount = fileKesh->getRowsOfFile(bin, false);
    else if (!alkCreNewZaprOstBin(parent))
        return 1;
    // The split into beer and strong alcohol is made for the hall alone, so the warehouse is
    // finished once its table exists.
    if (isSklad(alkMesto))
        return QFileInfo::exists(bin) ? 0 : 1;
    return alkCounts() ? 0 : 1;
}

// Returns 0 when ost.xml is in the folder, 2 when the module has no usable reply yet, and 1 on an
// error or when a ticket came in place of the rests. An ost.xml left by an earlier check is taken
// without contacting the module.
int EgaisZalSkladOst::alkGetOstXml(const QString &kvit, QWidget *parent)
{
    const QString xmlFfn = alkOstDir + QStringLiteral("ost.xml");
    if (QFileInfo::exists(xmlFfn))
        return 0;
    if (!pegaisadm) {
        lastMsg(1, QStringLiteral("Нет связи с УТМ."));
        return 1;
    }
    setRptExecWin(parent);
    setRptTitle(QStringLiteral("Проверка ответа на запрос остатков."));
    const QMetaObject::Connection c = connect(pegaisadm, &EgaisAdmin::snWait, this, &EgaisZalSkladOst::slWait);
    // Every return after the connect goes through here, so that the signal is disconnected and the
    // progress window closed. A new exit below must do the same.
    const auto done = [&](int rc) {
        disconnect(c);
        delRptExecWin();
        return rc;
    };
    QDir().mkpath(pegaisadm->prhDir);
    // Fetches the module's list of documents, which getUrlFromDocs then searches for the ticket,
    // so the order matters.
    if (!pegaisadm->getDocsUrl()) {
        lastMsg(1, pegaisadm->getLastMsg());
        return done(1);
    }
    const QString url = pegaisadm->getUrlFromDocs(kvit).trimmed();
    if (url.isEmpty()) {
        // The automatic run asks again and again, so a missing reply leaves no message there.
        if (!flagAlkAvt)
            lastMsg(1, QStringLiteral("Нет ответа, проверьте ответ позже."));
        return done(2);
    }
    const bool ticket = url.contains(QLatin1String("ticket"), Qt::CaseInsensitive);
    const QString name = ticket ? EgaisAdmin::nameOfUrl(url) : QString();
    // The name becomes part of a file name. An empty one would give zo.xml, which the pattern
    // zoTicket*.xml in alkOstClear does not match. An address refused here counts as no reply, not
    // as an error, so the waiting goes on.
    if (!isModuleUrl(url) || (ticket && name.isEmpty())) {
        SysLog::logErrT(QStringLiteral("ЕГАИС. Ответ %1 по адресу <%2> не из УТМ, пропущен.").arg(kvit, url));
        if (!flagAlkAvt)
            lastMsg(1, QStringLiteral("Нет ответа, проверьте ответ позже."));
        return done(2);
    }
    // The document lands under its name only once it is whole, and only
    // once the name is on the disk is it deleted in the module.
    const QString target = ticket ? alkOstDir + QStringLiteral("zo") + name + QStringLiteral(".xml") : xmlFfn;
    const QString part = target + QStringLiteral(".part");
    // A piece left by a broken download must not be mixed with the new one.
    QFile::remove(part);
    if (!pegaisadm->getUrl(part, url, QStringLiteral("Чтение остатков"), true)) {
        QFile::remove(part);
        lastMsg(1, pegaisadm->getLastMsg());
        return done(1);
    }
    QFile::remove(target);
    if (!renameDurably(part, target)) {
        QFile::remove(part);
        lastMsg(1, QStringLiteral("Не записан файл %1.").arg(target));
        return done(1);
    }
    // A failed deletion is merely logged, as the document is already saved and the next check
    // finds ost.xml without asking the module.
    if (!pegaisadm->delUrl(url))
        SysLog::logErrT(pegaisadm->getLastMsg());
    if (!ticket)
        return done(0);
    // The rests are missing either way; the ticket's text tells why.
    static_cast<void>(alkRdcTicket(alkOstDir + QStringLiteral("zo") + name)); // its message says what it held
    // Even a ticket read without trouble ends in 1, so alkProvZaprOst does not set the state to an
    // answered request.
    return done(1);
}

// Looks at the first line of the text alone and returns its fields, or an empty list if anything
// does not fit. The line must begin with the mark, have at least four fields and name
// QueryRests_v2 in the first one. Field 2 then holds the verdict and field 3 the explanation.
QStringList EgaisZalSkladOst::alkGetOstTicket(const QString &txtFfn)
{
    // Without a loaded description of replies the mark is the number sign.
    const QChar mark = pegaisglob && pegaisglob->kfxOtvetEgais ? pegaisglob->kfxOtvetEgais->sep : QLatin1Char('#');
    QFile f(txtFfn);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString line = QString::fromUtf8(f.readLine()).trimmed();
    if (!line.startsWith(mark))
        return {};
    const QStringList flds = EgaisGlob::splitEscSemiCol(line.mid(1).trimmed());
    if (flds.size() < 4 || flds.first().compare(QLatin1String("QueryRests_v2"), Qt::CaseInsensitive) != 0)
        return {};
    return flds;
}

// base is the path without extension: rdcQRT works on it and the text is then read from base plus
// .txt. Each path returns 1, because a ticket means there are no rests; the useful result is the
// message.
int EgaisZalSkladOst::alkRdcTicket(const QString &base)
{
    if (!pegaisadm || !pegaisadm->rdcQRT(base)) {
        lastMsg(1, pegaisadm ? pegaisadm->getLastMsg() : QStringLiteral("Нет связи с УТМ."));
        return 1;
    }
    const QStringList f = alkGetOstTicket(base + QStringLiteral(".txt"));
    if (f.size() < 4) {
        lastMsg(1, QStringLiteral("Неправильная структура ответа."));
        return 1;
    }
    // Just this exact word is reported as a refusal. Any other verdict becomes a request error
    // with the same explanation field.
    if (f.at(2).trimmed() == QLatin1String("Rejected")) {
        lastMsg(1, QStringLiteral("Запрос отклонён. %1").arg(f.at(3).trimmed()));
        return 1;
    }
    lastMsg(1, QStringLiteral("Ошибка запроса. %1").arg(f.at(3).trimmed()));
    return 1;
}

// Makes sure ost.bin matches its record layout, rebuilding it from ost.txt when needed, and sets
// the counts. It works on saved files alone and does not ask the module, so it can run before
// every view and in every automatic run.
bool EgaisZalSkladOst::alkCreOstBin(const QString &mesto)
{
    alkMesto = mesto;
    if (alkSetParm() != 0)
        return false;
    const QString bin = alkOstDir + QStringLiteral("ost.bin");
    // Looked at before the cache opens it (the cache would cut a broken
    // tail); an empty table beside rests in the text is built from the text.
    const QFileInfo bi(bin);
    // With records of 200 bytes, a file of 1000 bytes holds five and is kept, while 1100 bytes
    // means a torn record and a rebuild. Zero also divides evenly, so an empty table passes only
    // if ost.txt is empty or absent, both of which give size 0.
    const bool sound = bi.exists() && ostPozDsr && ostPozDsr->recLen > 0 && bi.size() % ostPozDsr->recLen == 0
                       && (bi.size() > 0 || QFileInfo(alkOstDir + QStringLiteral("ost.txt")).size() == 0);
    bindFile(bin, ostPozDsr);
    if (bi.exists() && !sound) {
        static_cast<void>(fileKesh->removeFile(bin)); // the file itself is removed just below
        // A removal that fails because the file is already gone is no error.
        if (!QFile::remove(bin) && QFileInfo::exists(bin)) {
            lastMsg(1, QStringLiteral("Не удалён испорченный файл %1").arg(bin));
            return false;
        }
        bindFile(bin, ostPozDsr);
    }
    if (!sound) {
        if (!QFileInfo::exists(alkOstDir + QStringLiteral("ost.txt"))) {
            lastMsg(1, QStringLiteral("Нет остатков"));
            return false;
        }
        if (!alkCreNewZaprOstBin(nullptr))
            return false;
    }
    m_alkcount = fileKesh->getRowsOfFile(bin, false);
    if (alkMesto == QStringLiteral("Зал") && !alkCounts())
        return false;
    return true;
}

// Fills ost.bin from ost.txt and the requests file, and leaves the number of positions in
// m_alkcount. The table is bound to its layout before it is filled and counted.
bool EgaisZalSkladOst::alkCreNewZaprOstBin(QWidget *parent)
{
    Q_UNUSED(parent);
    const QString bin = alkOstDir + QStringLiteral("ost.bin");
    bindFile(bin, ostPozDsr);
    // The reply's text is described differently for warehouse and hall, while the table has the
    // layout in ostPozDsr either way.
    TypeKfxDescr *kfx = isSklad(alkMesto) ? pSoOstatkiKfx : pZoOstatkiKfx;
    if (!creNewZaprOstOstParm(alkOstDir + QStringLiteral("ost.txt"), kfx, alkZoAktiFfn)) {
        lastMsg(1, QStringLiteral("Ошибка записи ответа: остатки."));
        return false;
    }
    m_alkcount = fileKesh->getRowsOfFile(bin, false);
    return true;
}

// Copies the records of one kind from ost.bin into outFfn and returns their number, or -1 if the
// file is not written. Calls with true and false split the table completely, as each record falls
// into exactly one kind.
int EgaisZalSkladOst::alkFiltr(bool beer, const QString &outFfn)
{
    // The source is the hall's folder whatever place alkMesto names.
    const QString in = alkZalOstDir + QStringLiteral("ost.bin");
    BinTabDsr *dsr = pZoOstPoziciiDsr;
    bindFile(in, dsr);
    bindFile(outFfn, dsr);
    // Without the name field no record can be sorted, and the loop below is skipped.
    BinFldDsr *nazv = dsr ? TabDsr::getTabFld(dsr, QStringLiteral("название")) : nullptr;
    QByteArray out;
    int n = 0;
    const int rows = QFileInfo::exists(in) ? fileKesh->getRowsOfFile(in, false) : 0;
    for (int i = 0; i < rows && nazv; ++i) {
        QByteArray rec = fileKesh->getRec(in, i);
        // The kind comes from the product's name: any name containing these three letters, in any
        // case, is beer. "Напиток пивной" goes to the beer table, "Водка" to the other.
        const bool isBeer =
            TabDsr::reprFromRec(&rec, nazv, QString()).contains(QStringLiteral("пив"), Qt::CaseInsensitive);
        if (isBeer == beer) {
            // Records are copied byte for byte, so source and result must share one layout.
            out += rec;
            ++n;
        }
    }
    if (!fileKesh->setFile(outFfn, out)) {
        lastMsg(1, EgaisGlob::wrErrText(outFfn));
        return -1;
    }
    return n;
}

int EgaisZalSkladOst::pivFiltr() { return alkRows = alkFiltr(true, pivOstFfn); }

// Holds whatever is not beer by its name, so a wine lands here too.
int EgaisZalSkladOst::kraFiltr() { return alkRows2 = alkFiltr(false, kraOstFfn); }

// Shows the saved rests of the last request and returns when the window is closed. The number,
// date and time in the title are read from the requests file, so it also works for a request made
// before the program was started.
int EgaisZalSkladOst::alkProsmZaprOst(QWidget *parent)
{
    lastMsgText.clear();
    nomAkt = fileKesh->getReprFromFile(alkZoAktiFfn, 0, QStringLiteral("ном.док."), QString()).trimmed();
    // Comes before the choice of the table, because it brings ost.bin and, for the hall, the two
    // partial tables into being.
    if (!alkCreOstBin(alkMesto))
        return 1;
    const QString date = fileKesh->getReprFromFile(alkZoAktiFfn, 0, QStringLiteral("дата"), QString()).trimmed();
    const QString time = fileKesh->getReprFromFile(alkZoAktiFfn, 0, QStringLiteral("время"), QString()).trimmed();
    EgaisWinServices::TableSetup setup;
    setup.dsr = ostPozDsr;
    setup.file = alkSpravVid == QStringLiteral("Крепкий алкоголь") ? kraOstFfn
                 : alkSpravVid == QStringLiteral("Только пиво")   ? pivOstFfn
                                                                   : alkOstDir + QStringLiteral("ost.bin");
    // The partial tables have the layout alkFiltr wrote them with, not the one of ost.bin.
    if (setup.file != alkOstDir + QStringLiteral("ost.bin"))
        setup.dsr = pZoOstPoziciiDsr;
    setup.screen = QStringLiteral("Запрос остатков/Позиции");
    setup.title = QStringLiteral("%1. Запрос по остаткам № %2. От %3 %4").arg(alkMesto, nomAkt, date, time);
    const bool flags[8] = {false, true, false, false, true, true, true, false};
    std::copy(flags, flags + 8, setup.flags);
    int rc = 1;
    EgaisWinServices *ws = EgaisWinServices::services;
    EgaisWinServices::Table *t =
        ws ? ws->table(parent, setup, [](const QString &, int) {}, [](const QString &, int) {}, &rc) : nullptr;
    if (!t || (rc != 0 && rc != 2)) {
        lastMsg(1, QStringLiteral("Ошибка открытия окна %1").arg(rc));
        delete t;
        return 1;
    }
    t->browse(0, 0, TypeErrText_());
    delete t;
    return 0;
}

// Copies the last request into the archive after the operator agrees, then clears it. Having
// nothing to move and declining both return 0 with a message, and the files stay.
int EgaisZalSkladOst::alkOstToArh()
{
    const QString nom = fileKesh->getReprFromFile(alkZoAktiFfn, 0, QStringLiteral("ном.док."), QString()).trimmed();
    if (nom.isEmpty() || nom == kNoAct) {
        lastMsg(0, QStringLiteral("Последний запрос остатков отсутствует."));
        return 0;
    }
    EgaisWinServices *ws = EgaisWinServices::services;
    // Without a window service the answer counts as declined, so nothing is moved unless it was
    // confirmed.
    const int answer = ws ? ws->errCase(QStringLiteral("Перемещение в архив"), QStringLiteral("Последний запрос остатков"),
                                        QStringLiteral("Переместить"), QStringLiteral("Отменить"), zsWidget)
                          : 2;
    const QString notMoved =
        QStringLiteral("Последний запрос остатков не перемещен в архив. Будет удалён при новом запросе.");
    if (answer != 1) {
        lastMsg(0, notMoved);
        return 0;
    }
    // Each request its own folder, even two of one day; the copy is made in
    // a temporary folder renamed in once whole, and only then is the
    // request cleared.
    // The archive lies in the exchange folder: nothing planted there is
    // cleared or followed.
    const QString root = pegaisglob ? pegaisglob->arhDir : sobmPath + QLatin1Char('/');
    // A slash in the number would be read as a subfolder, so it is dropped, from a copy because
    // remove changes its string. An empty result means no archive folder was made, and the request
    // must stay.
    if (ForeignGround::copyToNewFolder(alkOstDir, root, QString(nom).remove(QLatin1Char('/'))).isEmpty()) {
        lastMsg(1, notMoved);
        return 1;
    }
    lastMsg(0, QStringLiteral("Последний запрос остатков перемещен в архив."));
    return alkOstClear();
}

// Switches alkMesto to the warehouse and leaves it so; a caller working with the hall has to set
// its place again. A protocol that cannot be opened is shown as an empty text.
int EgaisZalSkladOst::alkProtAvtZapr(QWidget *parent)
{
    lastMsgText.clear();
    alkMesto = QStringLiteral("Склад");
    if (alkSetParm() != 0)
        return 1;
    if (!QFileInfo::exists(avtProtFfn)) {
        lastMsg(1, QStringLiteral("Нет протокола"));
        return 1;
    }
    QFile f(avtProtFfn);
    const QString text = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    if (EgaisWinServices *ws = EgaisWinServices::services)
        ws->inform(QStringLiteral("Протокол автоматического запроса"), text, QStringLiteral("Выйти"), QString(),
                   parent);
    return 0;
}

// Reads a saved warehouse ticket again without the module, the first one by name if there are
// several. Returns 1 even when the ticket is read, as alkRdcTicket does; the message tells its
// content.
int EgaisZalSkladOst::alkDbgRdcTicket()
{
    alkMesto = QStringLiteral("Склад");
    if (alkSetParm() != 0)
        return 1;
    const QStringList l = QDir(alkOstDir).entryList({QStringLiteral("zoTicket*.xml")}, QDir::Files, QDir::Name);
    if (l.isEmpty())
        return 1;
    QString n = l.first();
    // Cuts off .xml, since alkRdcTicket adds its own extension: zoTicket5.xml becomes zoTicket5.
    n.chop(4);
    return alkRdcTicket(alkOstDir + n);
}
