// Beer write-off per shift: the acts view of a shift and the positions view
// of one act as the model sees them, with their keys, the archive and the
// correction of the hall directory's rests by a conducted act.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/ForeignGround.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "egais/EgaisGlob.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QDir>

#include <algorithm>
#include <memory>

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

QString fmt() { return QString::fromLatin1(fmtPlain); }

const char kAktiScreen[] = "АлкогольЗал/Списание пива по журналу смены/Акты";
const char kTovScreen[] = "АлкогольЗал/Списание пива по журналу смены/Товары";

// Read-only lists open empty as well; the views never sort or search.
void tableFlags(EgaisWinServices::TableSetup *s)
{
    const bool flags[8] = {true, true, false, false, false, false, false, false};
    std::copy(flags, flags + 8, s->flags);
}

} // namespace

// Gives bare file names without the folder, sorted by name; callers put pivSmenDir in front
// themselves.
QStringList EgaisZalSkladOst::getPivAktiCurSmen() const
{
    return QDir(pivSmenDir).entryList(pivAktMask, QDir::Files, QDir::Name);
}

// Builds the table behind the acts view: one row per act file, in name order. It has to run again
// whenever act files have changed, because the view and pivAktFld() read this copy and not the
// acts themselves.
void EgaisZalSkladOst::alkPivCreAktiCurSmen()
{
    EgaisGlob::regFile(pivSmenAktiFfn, alkSpisAktiDsr);
    QByteArray all;
    for (const QString &name : getPivAktiCurSmen()) {
        const QString ffn = pivSmenDir + name;
        EgaisGlob::regFile(ffn, alkSpisAktDsr);
        // Record 0 of an act is its header. It is appended as raw bytes, so it must fit the row
        // layout registered for the summary file.
        all += fileKesh->getRec(ffn, 0);
    }
    const bool ok = fileKesh->setFile(pivSmenAktiFfn, all);
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::/alkPivCreAktiCurSmen: %1").arg(ok));
}

// Returns the number of rows in the shift's missing-barcode file, 0 when there is none. With
// several such files the first by name is counted and not their sum. The shift is pivZ, so that
// has to be set beforehand.
int EgaisZalSkladOst::alkPivNetBar()
{
    const QStringList l = QDir(pivSmenDir).entryList({QStringLiteral("%1%2_*.*").arg(pivPrefix2, vtFour(pivZ.z))},
                                                     QDir::Files, QDir::Name);
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkPivNetBar: sldir: %1").arg(l.join(QLatin1Char(','))));
    if (l.isEmpty())
        return 0;
    // Set only when a file was found; on a return of 0 for want of a file it keeps its earlier
    // value.
    pivNetBarText = pivSmenDir + l.first();
    EgaisGlob::regFile(pivNetBarText, vtTovDsr);
    return fileKesh->getRowsOfFile(pivNetBarText, false);
}

QString EgaisZalSkladOst::pivAktFld(int row, const char *field) const
{
    return fileKesh->getReprFromFile(pivSmenAktiFfn, row, u(field), fmt()).trimmed();
}

// Guards the row handlers: a shift without acts still opens its view, and a key pressed there can
// come with a row that is not in the file.
bool EgaisZalSkladOst::pivRowOk(int row)
{
    if (row >= 0 && row < fileKesh->getRowsOfFile(pivSmenAktiFfn, false))
        return true;
    lastMsg(1, QStringLiteral("Нет актов."));
    return false;
}

int EgaisZalSkladOst::alkPivProsmAktiCurSmen(QWidget *parent)
{
    lastMsgText.clear();
    // Must precede the row count and the window, both of which work on the file this call
    // rebuilds.
    alkPivCreAktiCurSmen();
    const int n = fileKesh->getRowsOfFile(pivSmenAktiFfn, false);
    const int m = alkPivNetBar();
    // The addition below has %3 as its only marker; arg() fills the lowest number present, so the
    // count lands there although %1 and %2 are already used up.
    QString title = QStringLiteral("Списание. Смена %1. Актов %2.").arg(pivZ.z).arg(n);
    if (m != 0)
        title += QStringLiteral(" Без шк %3.").arg(m);
    EgaisWinServices *ws = EgaisWinServices::services;
    EgaisWinServices::TableSetup setup;
    tableFlags(&setup);
    setup.dsr = alkSpisAktiDsr;
    setup.file = pivSmenAktiFfn;
    setup.screen = u(kAktiScreen);
    setup.title = title;
    // Starts as an error, so that without window services the failure branch below is taken.
    int rc = 1;
    zsTabDlg = ws ? ws->table(parent, setup, [this](const QString &k, int r) { slAlkPivProsmAktiCurSmen(k, r); },
                              nullptr, &rc)
                  : nullptr;
    // 0 and 2 both count as an opened window. On any other code the window is deleted at once, and
    // the pointer is cleared because the key handler tests it.
    if (!zsTabDlg || (rc != 0 && rc != 2)) {
        SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkPivProsmAktiCurSmen: rc: %1").arg(rc));
        delete zsTabDlg;
        zsTabDlg = nullptr;
        lastMsg(1, QStringLiteral("Ошибка открытия окна %1").arg(rc));
        return 1;
    }
    // Opens on the last row, the act with the highest name: of 3 acts that is row 2. An empty list
    // opens on row 0.
    zsTabDlg->browse(0, n > 0 ? n - 1 : 0, TypeErrText_(0, QString()));
    delete zsTabDlg;
    zsTabDlg = nullptr;
    return 0;
}

// Key handler of the acts view. Each action gives its result in rc and its text in lastMsgText;
// redraw and message are then done in one place at the end.
void EgaisZalSkladOst::slAlkPivProsmAktiCurSmen(const QString &key, int row)
{
    // Tested ahead of the rest, so that moving through the rows neither fills the log nor clears
    // the last message.
    if (key == QLatin1String("ROW"))
        return;
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::slAlkPivProsmAktiCurSmen: %1 %2").arg(key).arg(row));
    lastMsgText.clear();
    QWidget *w = zsTabDlg ? zsTabDlg->widget() : nullptr;
    int rc = 0;
    bool rebuild = false;
    if (key == QLatin1String("DOPINF")) {
        rc = alkPivKomSpis(row, w);
    } else if (key == QLatin1String("AKTVARHIV")) {
        rc = alkPivAktVarhiv(row);
    } else if (key == QLatin1String("SMENVARHIV")) {
        rc = alkPivSmenVarhiv();
    } else if (key == QLatin1String("AKTPOZ") || key == QLatin1String("ERRPOZ")) {
        rc = alkPivPoz(row, key == QLatin1String("AKTPOZ"), w);
        // The positions view can end in a rework that adds an act, so the summary is built anew
        // whatever rc says.
        rebuild = true;
    } else if (key == QLatin1String("KORROST")) {
        rc = alkPivKorrOst(row);
        rebuild = true;
    } else {
        return;
    }
    if (rebuild)
        alkPivCreAktiCurSmen();
    // With 4 the handler leaves without a redraw or a message of its own.
    if (rc == 4 || !zsTabDlg)
        return;
    zsTabDlg->reOutTabWid(-1);
    // A text is shown with rc 0 too; that is how the archive actions report success.
    if (rc != 0 || !lastMsgText.isEmpty())
        zsTabDlg->errorErrText(TypeErrText_(rc, lastMsgText));
}

int EgaisZalSkladOst::alkPivKomSpis(int row, QWidget *parent)
{
    if (!pivRowOk(row))
        return 1;
    // All five values go into one arg() call, which replaces in a single pass. The answer's
    // comment is free text, and a "%1" inside it stays as it is.
    const QString text = QStringLiteral("Смена: %1\r\nакт: %2\r\nдата: %3\r\nсостояние: \"%4\"\r\nкоментарий ответа:\r\n%5")
                             .arg(QString::number(pivZ.z), pivAktFld(row, "ном.док."), pivAktFld(row, "дата Акта"),
                                  pivAktFld(row, "состояние"), pivAktFld(row, "комент.Ответа"));
    if (EgaisWinServices::services)
        EgaisWinServices::services->inform(QStringLiteral("Коментарий ответа"), text, QStringLiteral("ВЫХОД"), QString(),
                                           parent);
    return 0;
}

// Picks the files of the act in this row for the actions that follow. pivVibLast also decides
// later whether the positions may be edited, so this must run before the positions window opens.
void EgaisZalSkladOst::pivVibNames(int row)
{
    const QString b = pivAktFld(row, "ном.док.");
    pivVibLast = b == pivLastPref;
    if (pivVibLast) {
        pivVibBarFfn = pivLastBarFfn;
        pivVibErBarFfn = pivLastErBarFfn;
        pivVibAktFfn = pivLastAktFfn;
    } else {
        pivVibBarFfn = pivSmenDir + b + QStringLiteral("_bar.bin");
        // The missing-barcode file carries the act's number with pivPrefix2 in place of the first
        // character: an act "a57_2" would give pivPrefix2 followed by "57_2_bar.bin".
        pivVibErBarFfn = pivSmenDir + pivPrefix2 + b.mid(1) + QStringLiteral("_bar.bin");
        pivVibAktFfn = pivSmenDir + b + QStringLiteral("_akt.bin");
    }
    EgaisGlob::regFile(pivVibBarFfn, vtTovDsr);
    EgaisGlob::regFile(pivVibErBarFfn, vtTovDsr);
    EgaisGlob::regFile(pivVibAktFfn, alkSpisAktDsr);
}

// Shows one of the act's two barcode files: the positions written off when pos is true, the
// barcodes without a product when it is false. What is shown and edited is the working copy from
// alkPivCrePoz(), not the act's own file.
int EgaisZalSkladOst::alkPivPoz(int row, bool pos, QWidget *parent)
{
    lastMsgText.clear();
    if (!pivRowOk(row))
        return 1;
    const QString b = pivAktFld(row, "ном.док.");
    pivVibNames(row);
    const QString shown = pos ? pivVibBarFfn : pivVibErBarFfn;
    // An act need not have a missing-barcode file; an absent file and an empty one both end with
    // the same message.
    const int g = QFile::exists(shown) ? fileKesh->getRowsOfFile(shown, false) : 0;
    if (g == 0) {
        lastMsg(1, QStringLiteral("Нет позиций."));
        return 1;
    }
    if (!alkPivCrePoz(shown))
        return 1;
    EgaisWinServices::TableSetup setup;
    tableFlags(&setup);
    setup.dsr = pivTovDsr;
    setup.file = pivPozFfn;
    if (!pos) {
        setup.screen = u(kTovScreen) + QStringLiteral("/Без шк");
        setup.title = QStringLiteral("Смена %1. Без шк %2.").arg(pivZ.z).arg(g);
    } else {
        // The last act has a screen of its own, because its positions can be edited and written
        // off again; earlier acts are for viewing.
        setup.screen = pivVibLast ? u(kTovScreen) : u(kTovScreen) + QStringLiteral("/ДопИнф");
        setup.title = QStringLiteral("Смена %1. Акт %2. Позиций %3.").arg(QString::number(pivZ.z), b).arg(g);
    }
    EgaisWinServices *ws = EgaisWinServices::services;
    int rc = 1;
    spTabDlg = ws ? ws->table(parent, setup, [this](const QString &k, int r) { slAlkPivPoz(k, r); }, nullptr, &rc)
                  : nullptr;
    if (!spTabDlg || (rc != 0 && rc != 2)) {
        SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkPivPoz: rc: %1").arg(rc));
        delete spTabDlg;
        spTabDlg = nullptr;
        lastMsg(1, QStringLiteral("Ошибка открытия окна %1").arg(rc));
        return 1;
    }
    // Only the last act's positions are edited, whichever of its files.
    if (pivVibLast)
        spTabDlg->setVvod(2, QStringLiteral("Кол-во"));
    // The window's result goes back to the acts view, which treats it like the rc of its other
    // actions.
    const int res = spTabDlg->exec(0, 0, TypeErrText_(0, QString()));
    delete spTabDlg;
    spTabDlg = nullptr;
    return res;
}

// Lays out a barcode file as rows of barcode, quantity and product name. Its result, pivPozFfn, is
// what the edits change and the rework reads, so its rows must match the source one for one.
bool EgaisZalSkladOst::alkPivCrePoz(const QString &barFfn)
{
    pivPozFfn = pivSmenDir + QStringLiteral("tmp_barnazv.bin");
    EgaisGlob::regFile(pivPozFfn, pivTovDsr);
    // Emptied before the rows are read and filled after the last one: if a row fails, no positions
    // of an earlier view are left behind to be taken for this act's.
    if (!wrOk(fileKesh->setFile(pivPozFfn, QByteArray()), pivPozFfn))
        return false;
    EgaisGlob::regFile(barFfn, vtTovDsr);
    QByteArray all;
    const int n = fileKesh->getRowsOfFile(barFfn, false);
    for (int r = 0; r < n; ++r) {
        const QString bar = fileKesh->getReprFromFile(barFfn, r, u("штрихкод"), fmt()).trimmed();
        const QString kol = fileKesh->getReprFromFile(barFfn, r, u("кол-во"), QStringLiteral("0,r,m")).trimmed();
        // Stays as the name when the barcode is empty, the goods directory is absent or it does
        // not know the barcode; the position is kept all the same.
        QString name = u("Нет товара");
        if (spravtov && !bar.isEmpty()) {
            const QByteArray goods = spravtov->findBarCode(bar.toLocal8Bit(), nullptr, nullptr, 0);
            if (!goods.isEmpty())
                name = spravtov->nameFromRecord(goods);
        }
        int err = 0;
        int errType = 0;
        // The returned record is owned here and freed on each pass; a null means the row could not
        // be built.
        std::unique_ptr<QByteArray> rec(
            TabDsr::strListToRec(pivTovDsr, QStringList{bar, kol, name}, &err, true, &errType, false));
        // A position left out would be lost to the rework of the act.
        if (!rec) {
            lastMsg(1, QStringLiteral("Позиция %1 (штрихкод %2) не прочитана.").arg(r + 1).arg(bar));
            return false;
        }
        all += *rec;
    }
    return wrOk(fileKesh->setFile(pivPozFfn, all), pivPozFfn);
}

// Key handler of the positions view. Edits change only pivPozFfn; the act's own barcode file stays
// as it was until the write-off key starts the rework, so leaving the window drops them.
void EgaisZalSkladOst::slAlkPivPoz(const QString &key, int row)
{
    EgaisWinServices::Table *t = spTabDlg;
    if (key == QLatin1String("ROW") || !t)
        return;
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::slAlkPivPoz: %1 %2").arg(key).arg(row));
    lastMsgText.clear();
    // Typed characters for the quantity line are consumed here, before the named keys are looked
    // at. Earlier acts have no such line and skip this.
    if (pivVibLast && pegaisglob && pegaisglob->addCharDecP(-1, key, t))
        return;
    int rc = 0;
    // Changing or deleting needs both the last act and an open input line; otherwise the key falls
    // through to the last branch and does nothing.
    const bool edit = pivVibLast && t->hasLine(QStringLiteral("Vvod"));
    // An empty list or a row of -1 would otherwise reach the file calls; after deletions the count
    // is taken afresh on each key.
    const bool inFile = row >= 0 && row < fileKesh->getRowsOfFile(pivPozFfn, false);
    if (key == QLatin1String("SBROS")) {
        if (pegaisglob)
            pegaisglob->vvodClear(t, false);
        return;
    } else if (key == QLatin1String("IZMKOL") && edit && inFile) {
        bool changed = false;
        pegaisglob->vvodIzmKol(pivPozFfn, row, t, &changed);
    } else if (key == QLatin1String("DOPINF") && inFile) {
        const QString bar = fileKesh->getReprFromFile(pivPozFfn, row, u("штрихкод"), fmt()).trimmed();
        // The hall and beer settings have to be in place before spravFfn is read and searched
        // below.
        alkMesto = u("Зал");
        alkSpravVid = u("Только пиво");
        if (alkSetParm() != 0) {
            t->errorErrText(TypeErrText_(1, lastMsgText));
            return;
        }
        const QByteArray goods =
            spravtov && !bar.isEmpty() ? spravtov->findBarCode(bar.toLocal8Bit(), nullptr, nullptr, 0) : QByteArray();
        // An empty barcode is not searched for and goes in as index -1, with empty goods data.
        alkProsmSpravTov(spravFfn, bar.isEmpty() ? -1 : alkSpravFindBarcode(bar), goods, bar, t->widget());
    } else if (key == QLatin1String("UDALPOZ") && edit && inFile) {
        if (!fileKesh->udalRec(pivPozFfn, row)) {
            lastMsg(1, QStringLiteral("Позиция не удалена из %1.").arg(pivPozFfn));
            rc = 1;
        }
    } else if (key == QLatin1String("AVTSPIS") && pivVibLast) {
        rc = alkPivAvtSpisCurSmen(t->widget());
        // 0 and 2 mean the run took place, well or badly. The last act may be a new one by now,
        // while this window still shows the old positions, so it is told to close. On 1 it stays
        // open with the message.
        if (rc == 0 || rc == 2) {
            t->sendPk(QStringLiteral("VIHOD"));
            return;
        }
        if (rc == 4)
            return;
    } else {
        return;
    }
    t->reOutTabWid(-1);
    if (rc != 0 || !lastMsgText.isEmpty())
        t->errorErrText(TypeErrText_(rc, lastMsgText));
}

// Archives one act of the shift. The file list is gathered from the shift folder by the act's
// number, and the files are then moved by alkPivVarh().
int EgaisZalSkladOst::alkPivAktVarhiv(int row)
{
    if (!pivRowOk(row))
        return 1;
    const QString b = pivAktFld(row, "ном.док.");
    // The act's files, and the barcodes it found no product for ("e" in
    // place of its letter): they go with the act.
    QStringList masks{b + QStringLiteral("*.*")};
    // The length test matters: a number made of the prefix alone would give the mask pivPrefix2
    // plus "*.*", which takes in the missing-barcode files of other acts.
    if (b.startsWith(pivPrefix) && b.size() > pivPrefix.size())
        masks << pivPrefix2 + b.mid(pivPrefix.size()) + QStringLiteral("*.*");
    QStringList l = QDir(pivSmenDir).entryList(masks, QDir::Files, QDir::Name);
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkPivAktVarhiv: sldir: %1").arg(l.join(QLatin1Char(','))));
    // The first name with .lsn is dropped from the list and so stays in the shift folder. Removing
    // an item shifts the ones behind it, which the break makes harmless.
    for (int i = 0; i < l.size(); ++i)
        if (l.at(i).contains(QLatin1String(".lsn"))) {
            l.removeAt(i);
            break;
        }
    const int rc = alkPivVarh(l);
    if (rc == 0)
        lastMsg(0, QStringLiteral("Файлы смены %1 акта %2 перемещены в архив").arg(QString::number(pivZ.z), b));
    return rc;
}

// Archives the whole shift by two masks, one per prefix, each with the shift's number and an
// underscore. Nothing is taken out of the list here, so a .lsn file that fits a mask goes along.
int EgaisZalSkladOst::alkPivSmenVarhiv()
{
    const QString zz = vtFour(pivZ.z);
    const QStringList l = QDir(pivSmenDir).entryList(
        {QStringLiteral("%1%2_*.*").arg(pivPrefix, zz), QStringLiteral("%1%2_*.*").arg(pivPrefix2, zz)}, QDir::Files,
        QDir::Name);
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkPivSmenVarhiv: sldir: %1").arg(l.join(QLatin1Char(','))));
    const int rc = alkPivVarh(l);
    if (rc == 0)
        lastMsg(0, QStringLiteral("Файлы смены %1 перемещены в архив").arg(pivZ.z));
    return rc;
}

int EgaisZalSkladOst::alkPivVarh(const QStringList &files)
{
    // An empty list ends before the record is written, so a shift with no files to move is not
    // noted as archived.
    if (files.isEmpty())
        return 0;
    // the record first: files in the archive it does not name would leave
    // the shift to be written off again
    if (!pivArhNote(files))
        return 1;
    static_cast<void>(ForeignGround::makePath(pivSmenArhDir)); // a folder not made fails each copy below, with its message
    // Target folder first, source second; files holds bare names, which belong to the source
    // folder.
    return alkVarhiv(pivSmenArhDir, pivSmenDir, files, QStringList());
}

// Passes the chosen act's barcode file and act file on to the rests correction. The act's state is
// not tested in this method.
int EgaisZalSkladOst::alkPivKorrOst(int row)
{
    lastMsgText.clear();
    if (!pivRowOk(row))
        return 1;
    // Sets and registers both files used in the last line, so it must come after the row check and
    // before that call.
    pivVibNames(row);
    alkMesto = u("Зал");
    alkSpravVid = u("Только пиво");
    if (alkSetParm() != 0)
        return 1;
    return alkKorrOst(pivVibBarFfn, pivVibAktFfn);
}
