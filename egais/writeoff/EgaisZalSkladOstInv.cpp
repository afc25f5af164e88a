// The beer inventory of the sales hall and the write-off of its shortages:
// the inventory act and its counted quantities, the write-off positions, and
// the common hall act (document, post, answers, comment, archive) of the
// write-off kind in use.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/ForeignGround.h"
#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The number by which a record without an act is known; the checks below compare the trimmed field
// with exactly this text.
const QString kNoAct = QStringLiteral("нет акта");
const QString kPlain = QString::fromLatin1(fmtPlain);

} // namespace

bool EgaisZalSkladOst::alkWholeActs(const QString &ffn, BinTabDsr *dsr)
{
    // The file is judged before it is bound: it must exist, hold something and divide evenly into
    // records. With a recLen of 200, a file of 400 bytes is whole and one of 450 is torn. A torn,
    // empty or missing file goes to resetActsFile, whose answer is returned, because the callers
    // work on row 0 right afterwards.
    const QFileInfo fi(ffn);
    const bool whole = fi.exists() && dsr && dsr->recLen > 0 && fi.size() > 0 && fi.size() % dsr->recLen == 0;
    bindFile(ffn, dsr);
    if (whole)
        return true;
    return resetActsFile(ffn, dsr, true);
}

// Runs one table window to its end, for the inventory and the write-off alike. It blocks in browse
// while the operator's keys come to onKey. 0 says that the window was opened and closed, not that
// an action succeeded, for the key handlers show their own results.
int EgaisZalSkladOst::alkRunHallWin(QWidget *parent, const QString &file, BinTabDsr *dsr, const QString &screen,
                                    const QString &title, EgaisWinServices::KeyFn onKey)
{
    EgaisWinServices::TableSetup setup;
    setup.dsr = dsr;
    setup.file = file;
    setup.screen = screen;
    setup.title = title;
    const bool flags[8] = {false, true, false, false, true, false, false, false};
    std::copy(flags, flags + 8, setup.flags);
    // Starts as a failure, so that the message has a code even when no window services are
    // installed.
    int rc = 1;
    EgaisWinServices *ws = EgaisWinServices::services;
    EgaisWinServices::Table *t = ws ? ws->table(parent, setup, onKey, [](const QString &, int) {}, &rc) : nullptr;
    if (!t) {
        lastMsg(1, QStringLiteral("Ошибка открытия окна %1").arg(rc));
        return 1;
    }
    // The key handlers and the windows they open find this window through invDlg, so it is set
    // before browse and put back before t is deleted. Keeping the old value lets one such window
    // run inside another.
    EgaisWinServices::Table *keep = invDlg;
    invDlg = t;
    t->browse(0, 0, TypeErrText_());
    invDlg = keep;
    delete t;
    return 0;
}

// Shows what a key did in the window it was pressed in. Row 0 is redrawn because the act's record
// may have changed. A message appears on an error and also on success with a text, as when
// alkZalToArh answers 0 and says that nothing was moved. The handlers clear lastMsgText first, or
// the text of an earlier key would show up here. Code 4 leaves the window as it is.
void EgaisZalSkladOst::alkShowKeyResult(EgaisWinServices::Table *t, int rc)
{
    if (!t || rc == 4)
        return;
    t->reOutTabWid(0);
    if (rc != 0 || !lastMsgText.isEmpty())
        t->errorErrText(TypeErrText_(rc, lastMsgText));
}

int EgaisZalSkladOst::alkInvent(QWidget *parent)
{
    lastMsgText.clear();
    alkMesto = QStringLiteral("Зал");
    if (alkSetParm() != 0)
        return 1;
    bindFile(pivOstFfn, pZoOstPoziciiDsr);
    // No beer in stock is an answer, not a failure: the message is set and 0 returned, while 1
    // tells of a step that could not be done.
    if (!QFileInfo::exists(pivOstFfn) || fileKesh->getRowsOfFile(pivOstFfn, false) <= 0) {
        lastMsg(1, QStringLiteral("Нет остатков по пиву"));
        return 0;
    }
    if (!alkWholeActs(pivoInvAktiFfn, pZsZaprosiDsr))
        return 1;
    zsWidget = parent;
    return alkRunHallWin(parent, pivoInvAktiFfn, pZsZaprosiDsr, QStringLiteral("АлкогольЗал/Инвентаризация"),
                         QStringLiteral("Пиво. %1. Инвентаризация.").arg(alkMesto),
                         [this](const QString &k, int r) { slAlkInv(k, r); });
}

void EgaisZalSkladOst::slAlkInv(const QString &key, int row)
{
    Q_UNUSED(row);
    EgaisWinServices::Table *t = invDlg;
    // Other keys are turned away before the message is cleared, so they neither wipe a text nor
    // redraw the table.
    if (key != QLatin1String("INVENTBEG") && key != QLatin1String("INVENTPROSM"))
        return;
    lastMsgText.clear();
    const int rc = key == QLatin1String("INVENTBEG") ? alkBegInvent() : alkProsmInvent();
    alkShowKeyResult(t, rc);
}

// Empties the counted file. alkBegInvent does so before copying, so that a copy that fails leaves
// no old count behind: the row counts then differ and alkSpisInvent refuses to write off by it.
int EgaisZalSkladOst::alkInvClear()
{
    bindFile(pivoInvFfn, pZoOstPoziciiDsr);
    return wrOk(fileKesh->setFile(pivoInvFfn, QByteArray()), pivoInvFfn) ? 0 : 1;
}

int EgaisZalSkladOst::alkBegInvent()
{
    if (alkInvClear() != 0)
        return 1;
    bindFile(pivOstFfn, pZoOstPoziciiDsr);
    const std::optional<QByteArray> beer = fileKesh->getFile(pivOstFfn);
    // The count starts as a copy of the stock, row for row, so a position nobody touches has no
    // shortage: stock 12 and counted 12 give 0, and once the count is changed to 9, 3 are due for
    // write-off.
    if (!beer || !fileKesh->setFile(pivoInvFfn, *beer)) {
        lastMsg(1, QStringLiteral("Ошибка копирования файла %1.").arg(pivOstFfn));
        return 1;
    }
    const QDateTime t = now();
    // The number carries only the two-digit year, month and day, so a second start on one day
    // takes the same number and overwrites the same record. That record is written last, after the
    // copied positions are in place.
    nomAkt = QStringLiteral("INV") + t.toString(QStringLiteral("yyMMdd"));
    if (!alkWholeActs(pivoInvAktiFfn, pZsZaprosiDsr)
        || !setFlds(pivoInvAktiFfn, 0,
                    {{QStringLiteral("ном.док."), nomAkt},
                     {QStringLiteral("состояние"), QStringLiteral("в работе")},
                     {QStringLiteral("дата"), t.toString(QStringLiteral("yyyy-MM-dd"))},
                     {QStringLiteral("время"), t.toString(QStringLiteral("hh:mm"))},
                     {QStringLiteral("позиций"), QString::number(fileKesh->getRowsOfFile(pivOstFfn, false))}}))
        return 1;
    return 0;
}

int EgaisZalSkladOst::alkProsmInvent()
{
    const QString nom = fileKesh->getReprFromFile(pivoInvAktiFfn, 0, QStringLiteral("ном.док."), kPlain).trimmed();
    const QString dat = fileKesh->getReprFromFile(pivoInvAktiFfn, 0, QStringLiteral("дата"), kPlain).trimmed();
    bindFile(pivoInvFfn, pZoOstPoziciiDsr);
    EgaisWinServices::TableSetup setup;
    setup.dsr = pZoOstPoziciiDsr;
    setup.file = pivoInvFfn;
    setup.screen = QStringLiteral("АлкогольЗал/Инвентаризация/Позиции");
    setup.title = QStringLiteral("%1. Инвентаризация по остаткам № %2. От %3").arg(alkMesto, nom, dat);
    const bool flags[8] = {false, true, false, false, true, false, false, false};
    std::copy(flags, flags + 8, setup.flags);
    int rc = 1;
    EgaisWinServices *ws = EgaisWinServices::services;
    // Held in a member, not a local, since slProsmInv reaches the window through it while browse
    // runs.
    invPozDlg = ws ? ws->table(
                         invDlg ? invDlg->widget() : zsWidget, setup,
                         [this](const QString &k, int r) { slProsmInv(k, r); }, [](const QString &, int) {}, &rc)
                   : nullptr;
    if (!invPozDlg || (rc != 0 && rc != 2)) {
        delete invPozDlg;
        invPozDlg = nullptr;
        lastMsg(1, QStringLiteral("Ошибка открытия окна %1").arg(rc));
        return 1;
    }
    // The counted quantity is typed into the Vvod line; a window without it could take no count
    // and is closed at once.
    if (!invPozDlg->hasLine(QStringLiteral("Vvod"))) {
        delete invPozDlg;
        invPozDlg = nullptr;
        lastMsg(1, QStringLiteral("Ошибки открытия окна"));
        return 1;
    }
    invPozDlg->setVvod(5, QStringLiteral(" Факт. кол-во"));
    invPozDlg->browse(0, 0, TypeErrText_());
    // Cleared together with the delete, because slProsmInv tests invPozDlg before using it.
    delete invPozDlg;
    invPozDlg = nullptr;
    return 0;
}

// Digits only gather in the window's input line. The counted file comes into play with IZMKOL,
// which hands pivoInvFfn and the row to vvodIzmKol; SBROS goes to vvodClear with the window alone.
void EgaisZalSkladOst::slProsmInv(const QString &key, int row)
{
    EgaisWinServices::Table *t = invPozDlg;
    if (!t || !pegaisglob)
        return;
    // "00" is one key of two characters, so it is named apart from the single digits. The size
    // test also keeps at(0) off an empty key.
    if (key == QLatin1String("00") || key == QLatin1String("PERIOD") || (key.size() == 1 && key.at(0).isDigit())) {
        static_cast<void>(pegaisglob->addCharDecP(-1, key, t)); // the line shows what it took
    } else if (key == QLatin1String("SBROS")) {
        pegaisglob->vvodClear(t, false);
    } else if (key == QLatin1String("IZMKOL")) {
        bool changed = false;
        pegaisglob->vvodIzmKol(pivoInvFfn, row, t, &changed);
    } else if (key == QLatin1String("DOPINF")) {
        alkProsmSpravPoz(pivoInvFfn, row, QString(), t->widget() ? t->widget() : zsWidget);
    }
}

// Sets the counted quantities to 0, so that the whole stock counts as missing until something is
// entered. It needs a count file with as many rows as the stock. A write that fails ends the loop
// with the rows before it already at 0.
int EgaisZalSkladOst::alkInvKolClear()
{
    const int n = fileKesh->getRowsOfFile(pivoInvFfn, false);
    if (n <= 0 || n != fileKesh->getRowsOfFile(pivOstFfn, false)) {
        lastMsg(1, QStringLiteral("Нет остатков по пиву."));
        return 1;
    }
    for (int i = 0; i < n; ++i) {
        if (!fileKesh->setIntToFile(pivoInvFfn, i, QStringLiteral("кол-во"), 0)) {
            lastMsg(1, EgaisGlob::wrErrText(pivoInvFfn, QStringLiteral("кол-во")));
            return 1;
        }
    }
    return 0;
}

int EgaisZalSkladOst::alkSpisInvent(QWidget *parent)
{
    lastMsgText.clear();
    alkMesto = QStringLiteral("Зал");
    alkSpisVid = QStringLiteral("по инвентаризации");
    if (alkSetParm() != 0)
        return 1;
    bindFile(pivOstFfn, pZoOstPoziciiDsr);
    bindFile(pivoInvFfn, pZoOstPoziciiDsr);
    const int n = QFileInfo::exists(pivOstFfn) ? fileKesh->getRowsOfFile(pivOstFfn, false) : 0;
    if (n <= 0) {
        lastMsg(1, QStringLiteral("Нет остатков по пиву"));
        return 0;
    }
    // Shortages are found by pairing row i of the stock with row i of the count, so a count of
    // another length, an emptied one included, cannot be matched and no window is opened for it.
    if (fileKesh->getRowsOfFile(pivoInvFfn, false) != n) {
        lastMsg(1, QStringLiteral("Нет инвентаризации по пиву"));
        return 0;
    }
    if (!alkWholeActs(alkSpisAktiFfn, alkSpisAktiDsr))
        return 1;
    zsWidget = parent;
    return alkRunHallWin(parent, alkSpisAktiFfn, alkSpisAktiDsr, QStringLiteral("АлкогольЗал/СписаниеИнвентаризация"),
                         QStringLiteral("Пиво. %1. Списание по результатам инвентаризации.").arg(alkMesto),
                         [this](const QString &k, int r) { slAlkSpisInv(k, r); });
}

void EgaisZalSkladOst::slAlkSpisInv(const QString &key, int row)
{
    Q_UNUSED(row);
    EgaisWinServices::Table *t = invDlg;
    int rc;
    lastMsgText.clear();
    // The path of an act is CREPOZ, SPISPOZ, PROVSPIS. The order is not enforced here:
    // alkCreSpisInvPoz, alkSpisPoz and alkProvSpis look at the act's recorded state before they go
    // on.
    if (key == QLatin1String("CREPOZ"))
        rc = alkCreSpisInvPoz();
    else if (key == QLatin1String("PROSMPOZ"))
        rc = alkProsmSpisInvPoz();
    else if (key == QLatin1String("SPISPOZ"))
        rc = alkSpisPoz();
    else if (key == QLatin1String("PROVSPIS"))
        rc = alkProvSpis();
    else if (key == QLatin1String("KOMSPIS"))
        rc = alkKomSpis();
    else if (key == QLatin1String("VARHIV"))
        rc = alkZalToArh();
    else
        return;
    alkShowKeyResult(t, rc);
}

// The act in hand is record 0 of the acts file. The trimming makes its fields comparable with the
// state texts and kNoAct.
QString EgaisZalSkladOst::alkSpisFld(const QString &field) const
{
    return fileKesh->getReprFromFile(alkSpisAktiFfn, 0, field, kPlain).trimmed();
}

// Makes a new write-off act from the shortages. The order matters: refuse while the last act is
// out, move its answers away, write the positions, and only then change the act's record, so a
// failure on the way leaves the old number and state standing. A retry after the answers were
// moved finds none and goes straight to the positions.
int EgaisZalSkladOst::alkCreSpisInvPoz()
{
    lastMsgText.clear();
    if (!TabDsr::getTabFld(pZoOstPoziciiDsr, QStringLiteral("кол-во"))) {
        lastMsg(1, QStringLiteral("Ошибка описателя позиций файла списания."));
        return 1;
    }
    if (!alkWholeActs(alkSpisAktiFfn, alkSpisAktiDsr))
        return 1;
    // The act in hand is not replaced while EGAIS may still take it.
    const QString state = alkSpisFld(QStringLiteral("состояние"));
    if (alkSpisFld(QStringLiteral("ном.док.")) != kNoAct && aktStatOtpravlen.contains(state)) {
        lastMsg(1, QStringLiteral("Акт %1 ожидает ответа ЕГАИС. Состояние <%2>.")
                       .arg(alkSpisFld(QStringLiteral("ном.док.")), state));
        return 1;
    }
    // The answers of the last act go to the archive under its number, so
    // that a check of the new act never reads them.
    const QString oldNom = alkSpisFld(QStringLiteral("ном.док."));
    const QStringList tickets =
        ForeignGround::plainFiles(alkOstDir, {QStringLiteral("%1Ticket*.xml").arg(spisTzName)});
    if (!tickets.isEmpty()) {
        // File and folder names are joined on without a slash, so obmZalOstDir has to end in one,
        // as the fallback path does; the same holds for alkOstDir below.
        const QString root = pegaisglob ? pegaisglob->obmZalOstDir : sobmPath + QStringLiteral("/ostalk/alkzalost/");
        // The number has to become a single folder name: slashes are taken out, and an empty
        // number gives "akt".
        QString base = root + QString(oldNom.isEmpty() ? QStringLiteral("akt") : oldNom).remove(QLatin1Char('/'));
        QString dir = base;
        // Takes the first free name. Act numbers repeat within a day, so when the folder of that
        // number exists the next gets _2 at its end, then _3.
        for (int i = 2; entryExists(dir); ++i)
            dir = base + QStringLiteral("_%1").arg(i);
        if (!mkpath(dir)) {
            lastMsg(1, QStringLiteral("Не создана папка <%1>.").arg(dir));
            return 1;
        }
        // the archive lies in the exchange folder: each answer made anew
        // there, never through a link
        for (const QString &t : tickets) {
            const QString from = alkOstDir + t;
            const std::optional<QByteArray> bytes = baFromFileOpt(from);
            // Read, create, then remove: the source goes last, so a failure leaves the answer
            // where it was. The next attempt finds this folder taken and moves the rest into
            // another one.
            if (!bytes || !ForeignGround::createNew(dir + QLatin1Char('/') + t, *bytes) || !remFile(from)) {
                lastMsg(1, QStringLiteral("Ошибка перемещения файла %1 в архив.").arg(t));
                return 1;
            }
        }
    }
    bindFile(pivOstFfn, pZoOstPoziciiDsr);
    bindFile(pivoInvFfn, pZoOstPoziciiDsr);
    bindFile(alkSpisPozFfn, pZoOstPoziciiDsr);
    // The positions replace the act's old ones in one step: a write that
    // fails leaves the old positions whole, as the act's count tells them.
    BinFldDsr *kol = TabDsr::getTabFld(pZoOstPoziciiDsr, QStringLiteral("кол-во"));
    const int n = fileKesh->getRowsOfFile(pivOstFfn, false);
    QByteArray recs;
    int added = 0;
    for (int i = 0; i < n; ++i) {
        // Rows are paired by index, so both files must list the same positions in the same order.
        // Stock 10 and counted 7 put 3 into the act; counted 10 or 12 puts in nothing, as a
        // surplus is not written off.
        const qint64 rest = fileKesh->getInt64FromFile(pivOstFfn, i, QStringLiteral("кол-во"));
        const qint64 counted = fileKesh->getInt64FromFile(pivoInvFfn, i, QStringLiteral("кол-во"));
        if (rest - counted <= 0)
            continue;
        QByteArray rec = fileKesh->getRec(pivOstFfn, i);
        // The records are joined end to end, so one of a wrong length would shift all that follow
        // it.
        if (rec.size() != pZoOstPoziciiDsr->recLen) {
            lastMsg(1, QStringLiteral("Ошибка создания файла списания. Позиция %1").arg(i + 1));
            return 1;
        }
        // The position is the stock row with only its quantity replaced by the shortage, so the
        // product and producer fields come through unchanged.
        TabDsr::int64ToRec(rest - counted, &rec, kol);
        recs += rec;
        ++added;
    }
    // With no shortage recs is empty: the act is still made, with 0 positions, and alkSpisPoz then
    // refuses to send it.
    if (!wrOk(fileKesh->setFile(alkSpisPozFfn, recs), alkSpisPozFfn))
        return 1;
    const QDateTime t = now();
    nomAkt = QStringLiteral("SPISINV") + t.toString(QStringLiteral("yyMMdd"));
    // The ticket and the reply comment are blanked along with the new number, or those of the last
    // act would be taken for this one's.
    return setFlds(alkSpisAktiFfn, 0,
                   {{QStringLiteral("ном.док."), nomAkt},
                    {QStringLiteral("состояние"), QStringLiteral("в работе")},
                    {QStringLiteral("дата Акта"), t.toString(QStringLiteral("yyyy-MM-dd"))},
                    {QStringLiteral("позиций"), QString::number(added)},
                    {QStringLiteral("комент.Акта"), QStringLiteral("Списание по результатам инвентаризации.")},
                    {QStringLiteral("квитанция"), QString()},
                    {QStringLiteral("комент.Ответа"), QString()}})
               ? 0
               : 1;
}

int EgaisZalSkladOst::alkProsmSpisInvPoz()
{
    bindFile(alkSpisPozFfn, pZoOstPoziciiDsr);
    EgaisWinServices::TableSetup setup;
    setup.dsr = pZoOstPoziciiDsr;
    setup.file = alkSpisPozFfn;
    setup.screen = QStringLiteral("Запрос остатков/Позиции");
    setup.title = QStringLiteral("%1. Списание по остаткам № %2. От %3")
                      .arg(alkMesto, alkSpisFld(QStringLiteral("ном.док.")), alkSpisFld(QStringLiteral("дата Акта")));
    const bool flags[8] = {false, true, false, false, true, false, false, false};
    std::copy(flags, flags + 8, setup.flags);
    int rc = 1;
    EgaisWinServices *ws = EgaisWinServices::services;
    EgaisWinServices::Table *t =
        ws ? ws->table(invDlg ? invDlg->widget() : zsWidget, setup, {}, [](const QString &, int) {}, &rc) : nullptr;
    if (!t) {
        lastMsg(1, QStringLiteral("Ошибка открытия окна %1").arg(rc));
        return 1;
    }
    t->browse(0, 0, TypeErrText_());
    delete t;
    return 0;
}

// Builds the act's document from templates, the positions first and then the act around them. An
// empty string is the sign of failure, with the cause in the message. One bad position stops the
// whole act, so that a part of the positions does not go out as if it were all of them.
QString EgaisZalSkladOst::creAlkSpAkt()
{
    initObrProdPoz(true);
    const QString nom = alkSpisFld(QStringLiteral("ном.док.")), dat = alkSpisFld(QStringLiteral("дата Акта"));
    // The divisor that turns stored quantities into units; 1000 is used when the settings are
    // absent or give nothing positive.
    const double scale = nastrterm && nastrterm->kolvoMnog > 0 ? nastrterm->kolvoMnog : 1000.0;
    bindFile(alkSpisPozFfn, pZoOstPoziciiDsr);
    const int n = fileKesh->getRowsOfFile(alkSpisPozFfn, false);
    const QList<BinFldDsr *> flds = pZoOstPoziciiDsr && pZoOstPoziciiDsr->flds ? *pZoOstPoziciiDsr->flds
                                                                                 : QList<BinFldDsr *>();
    QString positions;
    for (int i = 0; i < n; ++i) {
        const QString kol = fileKesh->getReprFromFile(alkSpisPozFfn, i, QStringLiteral("кол-во"), QStringLiteral("0,r,m")).trimmed();
        // The division is cut to a whole number, so less than one unit counts as zero. With a
        // divisor of 1000, 2500 gives 2 and passes, while 900 gives 0 and stops the act.
        if (qint64(fileKesh->getInt64FromFile(alkSpisPozFfn, i, QStringLiteral("кол-во")) / scale) <= 0) {
            lastMsg(1, QStringLiteral("Нулевое количество продукции. Акт № %1 от %2, позиция %3").arg(nom, dat).arg(i + 1));
            return QString();
        }
        QStringList vals;
        // vals follows the order of the layout's fields, with the position's number added last.
        // The key list chosen below must run in the same order, as fillObr gets the two side by
        // side.
        for (BinFldDsr *f : flds)
            vals << fileKesh->getReprFromFile(alkSpisPozFfn, i, f, kPlain).trimmed();
        vals << QString::number(i + 1);
        // The first field of the layout tells the producer's kind. Its place in this list, UL 0,
        // TS 1, FO 2, picks the key list, the quantity's index and the template alike, so all of
        // them must keep one order.
        const int kind = QStringList{QStringLiteral("UL"), QStringLiteral("TS"), QStringLiteral("FO")}.indexOf(vals.value(0));
        // A position without a template of its kind stops the act: no other
        // position's text goes out in its place.
        if (kind < 0) {
            lastMsg(1, QStringLiteral("Неизвестная принадлежность производителя <%1>. Акт № %2, позиция %3")
                           .arg(vals.value(0), nom)
                           .arg(i + 1));
            return QString();
        }
        const QStringList &keys = spsObrLists.at(kind);
        const int kolIdx = spsObrIdx.at(kind);
        // The plain quantity gives way to the text formatted above; an index outside vals leaves
        // the plain one.
        if (kolIdx >= 0 && kolIdx < vals.size())
            vals[kolIdx] = kol;
        const QString &obr = kind == 0 ? spsObrPoz.obrPozUL : kind == 1 ? spsObrPoz.obrPozTS : spsObrPoz.obrPozFO;
        bool ok = false;
        const QString p = fillObr(obr, keys, vals, &ok);
        if (!ok) {
            lastMsg(1, QStringLiteral("Ошибка формирования позиции %1 акта списания.").arg(i + 1));
            return QString();
        }
        positions += p;
    }
    bool ok = false;
    // nom fills both %Identity and %ActNumber. %Positions is named a second time in the last
    // argument: its value is not a field but the finished text of the positions.
    const QString doc = fillObr(spsObrPoz.obrAkt,
                                {QStringLiteral("%fsrar_id"), QStringLiteral("%Identity"), QStringLiteral("%ActDate"),
                                 QStringLiteral("%ActNumber"), QStringLiteral("%Note"),
                                 QStringLiteral("%TypeWriteOff"), QStringLiteral("%protver"),
                                 QStringLiteral("%comver"), QStringLiteral("%Positions")},
                                {pegaisglob ? pegaisglob->fsrarId : QString(), nom, dat, nom,
                                 alkSpisFld(QStringLiteral("комент.Акта")), alkSpisFld(QStringLiteral("причина")),
                                 QStringLiteral("_v2"), QStringLiteral("ENUM"), positions},
                                &ok, {QStringLiteral("%Positions")});
    if (!ok) {
        lastMsg(1, QStringLiteral("Ошибка формирования файла акта списания, образец файл <%1>.").arg(spsObrPoz.obrAktFn));
        return QString();
    }
    return doc;
}

int EgaisZalSkladOst::alkSpisPoz()
{
    lastMsgText.clear();
    if (!alkWholeActs(alkSpisAktiFfn, alkSpisAktiDsr))
        return 1;
    nomAkt = alkSpisFld(QStringLiteral("ном.док."));
    // Only an act EGAIS has not taken goes out: a second post writes the
    // same beer off twice.
    const QString state = alkSpisFld(QStringLiteral("состояние"));
    // A record without an act passes this test and is stopped below instead, with the message that
    // there are no positions.
    if (nomAkt != kNoAct && !aktStatPovtor.contains(state)) {
        lastMsg(1, QStringLiteral("Акт № %1 в состоянии <%2>. Повторная отправка недопустима.").arg(nomAkt, state));
        return 1;
    }
    bindFile(alkSpisPozFfn, pZoOstPoziciiDsr);
    if (nomAkt == kNoAct || fileKesh->getRowsOfFile(alkSpisPozFfn, false) <= 0) {
        lastMsg(1, QStringLiteral("Нет позиций для списания"));
        return 1;
    }
    const QString doc = creAlkSpAkt();
    if (doc.isEmpty()) {
        lastMsg(1, QStringLiteral("Ошибки при формировании акта списания"));
        return 1;
    }
    const QByteArray bytes = doc.toUtf8();
    // The act goes only with its copy kept.
    if (!baToFile(alkOstDir + spisAcoName, bytes)) {
        lastMsg(1, EgaisGlob::wrErrText(alkOstDir + spisAcoName));
        return 1;
    }
    const QString title =
        QStringLiteral("Акт списания № %1 от %2.").arg(nomAkt, alkSpisFld(QStringLiteral("дата Акта")));
    // The copy is already on disk here, but the act's state is untouched, so the act can still be
    // sent once there is a connection.
    if (!pegaisadm) {
        lastMsg(1, QStringLiteral("Нет связи с УТМ."));
        return 1;
    }
    setRptExecWin(invDlg ? invDlg->widget() : zsWidget);
    setRptTitle(title);
    // Connected for the time of the post only, so that waits of other exchanges do not reach
    // slWait through this connection.
    const QMetaObject::Connection c = connect(pegaisadm, &EgaisAdmin::snWait, this, &EgaisZalSkladOst::slWait);
    const bool posted = postDokSpisShop(title, bytes, alkOstDir + spisKvitName);
    disconnect(c);
    delRptExecWin();
    if (!posted) {
        // The reason is taken before setPostRefused and reported after it, so that nothing said in
        // between replaces it.
        const QString why = pegaisadm->getLastMsg();
        setPostRefused(alkSpisAktiFfn);
        lastMsg(1, why);
        return 1;
    }
    // The act is at the module: without its ticket kept it cannot be
    // checked, and it must not go twice.
    if (!setFlds(alkSpisAktiFfn, 0, {{QStringLiteral("квитанция"), pegaisadm->kvitUrl},
                                     {QStringLiteral("состояние"), QStringLiteral("квитанция получена")}})) {
        lastMsg(1, QStringLiteral("Акт списания отправлен, но его квитанция %1 не записана.").arg(pegaisadm->kvitUrl));
        return 1;
    }
    return 0;
}

// Fetches the answers and turns them into a state and a code: 0 for an act carried out, 2 for one
// not carried out, 3 for one not accepted, 5 when the answers settle none of these, 1 for a check
// that failed or found no answer. Once a final state is recorded, later calls return its code
// without asking again.
int EgaisZalSkladOst::alkProvSpis()
{
    lastMsgText.clear();
    bindFile(alkSpisAktiFfn, alkSpisAktiDsr);
    const QString state = alkSpisFld(QStringLiteral("состояние"));
    // The states and the codes below run in parallel: the third state, "акт не принят", gives the
    // third code, 3. A state added here needs its code at the same place there.
    const QStringList finals{QStringLiteral("акт проведён"), QStringLiteral("акт не проведён"),
                             QStringLiteral("акт не принят"), QStringLiteral("акт проведён, остатки скорректированы")};
    // The codes of the check that found the state: a refused act never
    // reads as one still waiting.
    const int finalRc[] = {0, 2, 3, 5};
    if (finals.contains(state)) {
        const int r = finalRc[finals.indexOf(state)];
        lastMsg(r, QStringLiteral("Списание товара из торгового зал завершено."));
        return r;
    }
    if (!fetchActAnswers([this](const QString &f) { return alkSpisFld(f); }, invDlg ? invDlg->widget() : zsWidget,
                         QStringLiteral("Проверка ответа на акт списания"), spisTzName, alkOstDir))
        return 1;
    QDir d(alkOstDir);
    // The folder is listed, not just what was fetched now, so answers of earlier checks are read
    // again. They go in name order, and the state set by a later one overwrites that of an earlier
    // one.
    const QStringList tickets =
        d.entryList({QStringLiteral("%1Ticket*.xml").arg(spisTzName)}, QDir::Files, QDir::Name);
    if (tickets.isEmpty()) {
        lastMsg(1, QStringLiteral("Нет ответа от ЕГАИС, проверьте ответ позже."));
        return 1;
    }
    int r = 5;
    bool failed = false;
    // A failed write is noted and the work goes on, so the other answers still reach the record;
    // failed then decides the result below.
    const auto set = [&](const QString &f, const QString &v) {
        if (!setFld(alkSpisAktiFfn, 0, f, v))
            failed = true;
    };
    for (const QString &t : tickets) {
        // Cuts off ".xml", as readTransferTicket is given the path without its extension.
        const QString base = d.filePath(t.left(t.size() - 4));
        QStringList prin, prov;
        if (!readTransferTicket(base, &prin, &prov)) {
            failed = true;
            continue;
        }
        // Acceptance alone leaves r as it was: the act is taken but not yet carried out. A refusal
        // sets 3 and keeps its reason in the record, where alkKomSpis finds it.
        if (!prin.value(0).isEmpty()) {
            if (prin.value(0) == QLatin1String("Accepted")) {
                set(QStringLiteral("состояние"), QStringLiteral("акт принят"));
            } else {
                set(QStringLiteral("состояние"), QStringLiteral("акт не принят"));
                r = 3;
                if (!prin.value(1).isEmpty()) {
                    lastMsg(3, prin.value(1));
                    set(QStringLiteral("комент.Ответа"), prin.value(1));
                }
            }
        }
        // The verdict on carrying out comes second, so in a ticket that holds both it sets the
        // state that stays. Acceptance in one ticket and "Accepted" here in the next give "акт
        // проведён" and 0; a refusal here gives 2.
        if (!prov.value(0).isEmpty()) {
            if (prov.value(0) == QLatin1String("Accepted")) {
                set(QStringLiteral("состояние"), QStringLiteral("акт проведён"));
                r = 0;
            } else {
                set(QStringLiteral("состояние"), QStringLiteral("акт не проведён"));
                r = 2;
                if (!prov.value(1).isEmpty()) {
                    lastMsg(1, prov.value(1));
                    set(QStringLiteral("комент.Ответа"), prov.value(1));
                }
            }
        }
    }
    // An answer not read or a state not written is a failed check, whatever
    // the other answers said.
    if (failed) {
        lastMsg(1, QStringLiteral("Ответы на акт списания учтены не все, см. состояние акта."));
        return 1;
    }
    if (r == 0) {
        lastMsg(0, QStringLiteral("Товар из торгового зала списан."));
        return 0;
    }
    lastMsg(r, QStringLiteral("Списание товара из торгового зала, см. состояние акта."));
    return r;
}

// The comment comes from the record, so the reason of a refusal can be looked up after the check
// is over. Without window services nothing is shown and the answer is still 0.
int EgaisZalSkladOst::alkKomSpis()
{
    if (EgaisWinServices *ws = EgaisWinServices::services)
        ws->inform(QStringLiteral("Коментарий ответа"), alkSpisFld(QStringLiteral("комент.Ответа")),
                   QStringLiteral("ВЫХОД"), QString(), invDlg ? invDlg->widget() : zsWidget);
    return 0;
}

int EgaisZalSkladOst::alkZalToArh()
{
    alkMesto = QStringLiteral("Зал");
    if (alkSetParm() != 0)
        return 1;
    bindFile(alkZalZoAktiFfn, pZsZaprosiDsr);
    // The archive is named after the last stock request, not after the write-off act. Without a
    // request nothing is moved and the answer is 0.
    const QString nom = fileKesh->getReprFromFile(alkZalZoAktiFfn, 0, QStringLiteral("ном.док."), QString()).trimmed();
    if (nom.isEmpty() || nom == kNoAct) {
        lastMsg(0, QStringLiteral("Последний запрос остатков отсутствует."));
        return 0;
    }
    EgaisWinServices *ws = EgaisWinServices::services;
    const QString notMoved = QStringLiteral("Папка <Торговый зал> не перемещена в архив.");
    // Anything but the first button counts as a no, and so do missing window services: nothing is
    // moved without the operator's consent.
    if (!ws
        || ws->errCase(QStringLiteral("Перемещение в архив"), QStringLiteral("Папка <Торговый зал>"),
                       QStringLiteral("Переместить"), QStringLiteral("Отменить"), invDlg ? invDlg->widget() : zsWidget)
               != 1) {
        lastMsg(0, notMoved);
        return 0;
    }
    // A folder of its own for every archive, copied whole before the hall
    // folder is emptied. The archive lies in the exchange folder: it is built
    // under a fresh name of its own and renamed into place, so nothing that
    // others planted there is cleared or followed.
    const QString root = pegaisglob ? pegaisglob->obmZalOstDir : sobmPath + QStringLiteral("/ostalk/alkzalost/");
    // An empty name back means that the copy was not made, and returning here keeps the clearing
    // below from running.
    if (ForeignGround::copyToNewFolder(alkOstDir, root, QString(nom).remove(QLatin1Char('/'))).isEmpty()) {
        lastMsg(1, notMoved);
        return 1;
    }
    // Set ahead of the clearing, so that an error from alkZalClear comes after it and is the text
    // left to see. The archive copy stays in that case.
    lastMsg(0, QStringLiteral("Папка <Торговый зал> перемещена в архив."));
    return alkZalClear();
}

// Deletes the files, hidden ones too, and leaves subfolders alone. It does not stop at a file that
// cannot be deleted: the others still go, and the answer is 1.
int EgaisZalSkladOst::alkZalClear()
{
    QDir d(alkZalOstDir);
    bool ok = true;
    for (const QString &n : d.entryList(QDir::Files | QDir::Hidden)) {
        // The file goes through fileKesh first, since that is where the module reads it from; what
        // is still on disk after that is deleted directly.
        static_cast<void>(fileKesh->removeFile(d.filePath(n))); // checked just below
        if (QFileInfo::exists(d.filePath(n)) && !QFile::remove(d.filePath(n)))
            ok = false;
    }
    if (!ok) {
        lastMsg(1, QStringLiteral("Ошибка очистки папки Торговый зал: %1.").arg(alkZalOstDir));
        return 1;
    }
    return 0;
}

// The text is made apart from the window that shows it, so that alkProsmSpravTov can join it with
// the goods text. A negative row is the sign that the barcode was not found.
QString EgaisZalSkladOst::alkProsmSpravPoz(const QString &file, int row, const QString &barcode)
{
    if (row < 0)
        return QStringLiteral("Позиция со штрихкодом %1 отсутствует").arg(barcode);
    // A field the file's layout lacks gives an empty string, so one text serves files of different
    // layouts.
    const auto f = [&](const char *name, const QString &fmt) {
        const QString n = QString::fromUtf8(name);
        return fileKesh->isFldExist(file, n) ? fileKesh->getReprFromFile(file, row, n, fmt).trimmed() : QString();
    };
    const QString bar = f("штрихкод", kPlain);
    QString text;
    if (!bar.isEmpty())
        text += QStringLiteral("Штрихкод: %1\r\n").arg(bar);
    text += QStringLiteral("%1\r\n").arg(f("название", kPlain));
    text += QStringLiteral("Ёмкость: %1  Крепость: %2 Код вида продукции: %3\r\n")
                .arg(f("ёмкость", QStringLiteral("0,l,m")), f("сод.алкоголя", QStringLiteral("0,l,m")),
                     f("код вида прод.", kPlain));
    text += QStringLiteral("Производитель:\r\nИНН: %1  КПП: %2\r\n%3")
                .arg(f("ИНН", kPlain), f("КПП", kPlain), f("производитель:полн.название", kPlain));
    return text;
}

void EgaisZalSkladOst::alkProsmSpravPoz(const QString &file, int row, const QString &barcode, QWidget *parent)
{
    if (EgaisWinServices *ws = EgaisWinServices::services)
        ws->inform(QStringLiteral("Справочник алкоголя"), alkProsmSpravPoz(file, row, barcode), QStringLiteral("ВЫХОД"),
                   QString(), parent);
}

QString EgaisZalSkladOst::alkProsmTovar(const QByteArray &tovRec, const QString &barcode)
{
    BinTabDsr *dsr = spravtov ? spravtov->tovDsr : nullptr;
    // The record must be exactly as long as the layout says, or fields would be cut from wrong
    // places; an empty, short or long one reads as not found.
    if (tovRec.isEmpty() || !dsr || tovRec.size() != dsr->recLen)
        return QStringLiteral("Позиция со штрихкодом %1 отсутствует").arg(barcode);
    QByteArray rec = tovRec;
    const auto f = [&](const char *name, const QString &fmt) {
        BinFldDsr *fld = TabDsr::getTabFld(dsr, QString::fromUtf8(name));
        return fld ? TabDsr::reprFromRec(&rec, fld, fmt).trimmed() : QString();
    };
    const QString m = QStringLiteral("0,l,m");
    // In a goods record the capacity, strength and product kind come from "доп_3", "доп_4" and
    // "доп_2", not from fields named after them.
    return QStringLiteral("Штрихкод: %1, код: %2, цена %3 \r\n").arg(f("штрихкод", QString()), f("код", QString()), f("цена", QString()))
           + QStringLiteral("%1\r\n").arg(f("название", QString()))
           + QStringLiteral("Ёмкость: %1 Крепость: %2 Код вида продукции: %3").arg(f("доп_3", m), f("доп_4", m), f("доп_2", QString()));
}

void EgaisZalSkladOst::alkProsmTovar(const QByteArray &tovRec, const QString &barcode, QWidget *parent)
{
    if (EgaisWinServices *ws = EgaisWinServices::services)
        ws->inform(QStringLiteral("Справочник товаров"), alkProsmTovar(tovRec, barcode), QStringLiteral("ВЫХОД"), QString(),
                   parent);
}

void EgaisZalSkladOst::alkProsmSpravTov(const QString &file, int row, const QByteArray &tovRec, const QString &barcode,
                                        QWidget *parent)
{
    // Each half brings its own not-found text, so a position known to one directory still shows
    // what that one has.
    const QString text = QStringLiteral("Справочник товаров: %1\r\n-----------------------\r\nСправочник алкоголя: %2")
                             .arg(alkProsmTovar(tovRec, barcode), alkProsmSpravPoz(file, row, barcode));
    if (EgaisWinServices *ws = EgaisWinServices::services)
        ws->inform(QStringLiteral("Просмотр позиции"), text, QStringLiteral("ВЫХОД"), QString(), parent);
}
