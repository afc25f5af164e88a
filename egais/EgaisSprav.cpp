/*
 * Lets the operator maintain an alcohol directory: beer, strong alcohol or register 3. The chosen
 * kind fixes the file, its record description and a few of its fields, and the other methods work
 * on these shared members, so the choice has to come before any action. From the menu, control
 * goes either to the barcode window, whose keys come back through a callback and write straight
 * into the directory, or to the text exchange. There one method writes the records as lines of
 * fields in description order, and another reads them back, merging them in or replacing the whole
 * directory. Messages gather in one text that the windows show, and each window comes from a
 * service that may be absent, which counts as a failure to open.
 */
#include "egais/EgaisSprav.h"
#include "common/ForeignLimits.h"
#include "common/ForeignRoot.h"
#include "common/BoundedFile.h"

#include "common/ForeignGround.h"
#include "common/Globals.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "egais/EgaisGlob.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <memory>

namespace {

const QString kPlain = QString::fromLatin1(fmtPlain);
// The menu texts are also the keys of the actions: slAlkSprav compares the chosen text, not the
// row number, so the shorter menu of register 3 needs no numbering of its own.
const QString kVvodBar = QStringLiteral("Ввод штрихкодов");
const QString kExport = QStringLiteral("Экспорт справочника");
const QString kImport = QStringLiteral("Импорт справочника");
const QString kSave = QStringLiteral("Сохранение справочника");
const QString kRestore = QStringLiteral("Восстановление справочника");
const QString kWin = QStringLiteral("АлкогольЗал/Справочник алкоголя");

} // namespace

EgaisSprav::EgaisSprav() = default;

// The progress window is held by a plain pointer and its cancel callback refers to this object, so
// it must not outlive it.
EgaisSprav::~EgaisSprav() { delRptExecWin(); }

// Messages add up, one per line, until an action clears lastMsgText. An import with three bad
// lines therefore shows all three and the closing message. A level other than 0 goes to the error
// log.
void EgaisSprav::lastMsg(int level, const QString &text)
{
    const QString t = QStringLiteral("ЕГАИС. %1").arg(text);
    if (level != 0)
        SysLog::logErrT(t);
    else
        SysLog::logText(t);
    if (!lastMsgText.isEmpty())
        lastMsgText += QStringLiteral("\r\n");
    lastMsgText += t;
}

// Beer and strong alcohol share one record description and differ only in the file. An unknown
// kind returns 1 without a message and leaves the former choice in place.
int EgaisSprav::alkSetSpravParm(const QString &kind)
{
    SysLog::logText(QStringLiteral("EgaisSprav::alkSetSpravParm: \"%1\"").arg(kind));
    if (kind == QStringLiteral("Только пиво")) {
        spravFfn = pivZalAlkBinFfn;
        spravDsr = pZalAlkBinDsr;
    } else if (kind == QStringLiteral("Крепкий алкоголь")) {
        spravFfn = kraZalAlkBinFfn;
        spravDsr = pZalAlkBinDsr;
    } else if (kind == QStringLiteral("Регистр 3")) {
        spravFfn = kraReg3AlkBinFfn;
        spravDsr = pReg3AlkBinDsr;
    } else {
        return 1;
    }
    // The description must be tied to the file before the rows are counted or a field is read by
    // name.
    if (fileKesh && spravDsr)
        EgaisGlob::regFile(spravFfn, spravDsr);
    return 0;
}

int EgaisSprav::alkSprav(const QString &kind, QWidget *parent)
{
    lastMsgText.clear();
    SysLog::logText(QStringLiteral("EgaisSprav::alkSprav: \"%1\"").arg(kind));
    if (alkSetSpravParm(kind) != 0)
        return 1;
    if (!spravDsr || !fileKesh) {
        lastMsg(1, QStringLiteral("Нет описателя справочника"));
        return 1;
    }
    // Looked up once for the chosen description. The pointers are later compared with the items of
    // its field list, so they must come from this same description.
    spravKolFld = TabDsr::getTabFld(spravDsr, QStringLiteral("кол-во"));
    spravBarFld = TabDsr::getTabFld(spravDsr, QStringLiteral("штрихкод"));
    BinFldDsr *kod = TabDsr::getTabFld(spravDsr, QStringLiteral("алк.код"));
    BinFldDsr *full = TabDsr::getTabFld(spravDsr, QStringLiteral("производитель:полн.название"));
    spravAlkKodOfs = kod ? kod->offset : 0;
    // The compared stretch runs from the start of the alcohol code up to the producer's full name,
    // including any fields between them: offsets 100 and 164 would give 64 bytes. It depends on
    // the order of the fields in the record. If either field is missing the length is 0, and
    // alkImpEqSprav then matches by name alone.
    spravAlkKodLen = kod && full ? full->offset - kod->offset : 0;
    if (kind == QStringLiteral("Регистр 3")) {
        // Register 3 offers barcode entry only, which needs rows. The other two open even when
        // empty, since an import or a restore can fill them.
        if (fileKesh->getRowsOfFile(spravFfn, false) <= 0) {
            lastMsg(1, QStringLiteral("Пустой справочник"));
            return 1;
        }
        menuList = QStringList{kVvodBar};
        spravVidRod = QStringLiteral("регистра 3");
    } else {
        menuList = QStringList{kVvodBar, kExport, kImport, kSave, kRestore};
        // This word is more than part of the titles: spravTxtFfn and alkSpravImport compare it to
        // tell beer from strong alcohol, and dopInfText to recognise register 3. Changing it here
        // means changing it there.
        spravVidRod = kind == QStringLiteral("Только пиво") ? QStringLiteral("пива") : QStringLiteral("крепкого алкоголя");
    }
    const QString title = QStringLiteral("Справочник %1").arg(spravVidRod);
    EgaisWinServices *ws = EgaisWinServices::services;
    // The callback runs for each choice while the menu is open, and keeps the menu's widget as the
    // parent for the windows of the action. Without window services rc is 1 and is reported like a
    // window that failed to open.
    const int rc = ws ? ws->menu(parent, title, menuList,
                                 [this](int row, QWidget *w) {
                                     menuWin = w;
                                     const int done = slAlkSprav(row);
                                     // A failed action is told in the list's error
                                     // line; the list stays as it is.
                                     if (row < 0 || row >= menuList.size())
                                         return TypeErrText_(4, lastMsgText);
                                     return done != 0 ? TypeErrText_(1, lastMsgText) : TypeErrText_();
                                 })
                      : 1;
    // The widget belonged to the menu, which is closed now.
    menuWin = nullptr;
    if (rc != 0) {
        lastMsg(1, QStringLiteral("Ошибка открытия окна '%1'").arg(title));
        return 1;
    }
    SysLog::logText(QStringLiteral("EgaisSprav::/alkSprav:"));
    return 0;
}

// Each action starts with an empty message text, so the list shows the outcome of this action
// only. A row outside the menu yields an empty item, matches nothing and returns 0.
int EgaisSprav::slAlkSprav(int rec)
{
    lastMsgText.clear();
    const QString item = menuList.value(rec);
    if (item == kVvodBar)
        return alkSpravVvodBar(menuWin);
    if (item == kExport)
        return alkSpravExport(true);
    if (item == kImport)
        return alkSpravImport(true, menuWin);
    if (item == kSave)
        return alkSpravExport(false);
    if (item == kRestore)
        return alkSpravImport(false, menuWin);
    return 0;
}

// An empty result stands both for a row without a barcode and for a description without that
// field. fileKesh is not tested here; alkSprav has done so before any action can start.
QString EgaisSprav::barText(int row) const
{
    return spravBarFld ? fileKesh->getReprFromFile(spravFfn, row, spravBarFld, kPlain).trimmed() : QString();
}

int EgaisSprav::alkSpravCntNoBarcode()
{
    const int n = fileKesh->getRowsOfFile(spravFfn, false);
    int c = 0;
    for (int i = 0; i < n; ++i)
        if (barText(i).isEmpty())
            ++c;
    return qMax(0, c);
}

// Searches strictly below rec and does not wrap round: rec -1 starts at row 0, and -1 comes back
// when no such row is left.
int EgaisSprav::alkSpravNextNoBarcode(int rec)
{
    const int n = fileKesh->getRowsOfFile(spravFfn, false);
    for (int i = rec + 1; i < n; ++i)
        if (barText(i).isEmpty())
            return i;
    return -1;
}

// Gives the first row whose trimmed barcode equals the text exactly. An empty text finds the first
// row without a barcode.
int EgaisSprav::alkSpravFindBarcode(const QString &barcode)
{
    const int n = fileKesh->getRowsOfFile(spravFfn, false);
    for (int i = 0; i < n; ++i)
        if (barText(i) == barcode)
            return i;
    return -1;
}

// Counts the whole directory again, so the heading is right after a barcode was stored. Does
// nothing while no barcode window is open.
void EgaisSprav::setHeading()
{
    if (tabDlg)
        tabDlg->setLabel(QStringLiteral("Zagolovok"), QStringLiteral("Справочник %1. Всего: %2, без ШК: %3")
                                                          .arg(spravVidRod)
                                                          .arg(fileKesh->getRowsOfFile(spravFfn, false))
                                                          .arg(alkSpravCntNoBarcode()));
}

int EgaisSprav::alkSpravVvodBar(QWidget *parent)
{
    lastMsgText.clear();
    const int n = fileKesh->getRowsOfFile(spravFfn, false);
    SysLog::logText(QStringLiteral("EgaisSprav::alkSpravVvodBar: \"%1\" %2").arg(spravFfn).arg(n));
    if (n <= 0) {
        lastMsg(1, QStringLiteral("Пустой справочник"));
        return 1;
    }
    EgaisWinServices::TableSetup setup;
    setup.dsr = spravDsr;
    setup.file = spravFfn;
    setup.screen = kWin;
    setup.title =
        QStringLiteral("Справочник %1. Всего: %2, без ШК: %3").arg(spravVidRod).arg(n).arg(alkSpravCntNoBarcode());
    const bool flags[8] = {false, true, false, true, true, false, true, false};
    std::copy(flags, flags + 8, setup.flags);
    // Starts as a failure, so missing window services end in the same message as a window that did
    // not open.
    int rc = 1;
    EgaisWinServices *ws = EgaisWinServices::services;
    tabDlg = ws ? ws->table(
                      parent, setup, [this](const QString &k, int r) { slAlkSpravVvodBar(k, r); },
                      [](const QString &, int) {}, &rc)
                : nullptr;
    if (!tabDlg || (rc != 0 && rc != 2)) {
        delete tabDlg;
        tabDlg = nullptr;
        lastMsg(1, QStringLiteral("Ошибка открытия окна %1").arg(rc));
        return 1;
    }
    // The key handler reads and clears the line "Vvod" by name, so a window without it is closed
    // at once.
    if (!tabDlg->hasLine(QStringLiteral("Vvod"))) {
        delete tabDlg;
        tabDlg = nullptr;
        lastMsg(1, QStringLiteral("Ошибки открытия окна"));
        return 1;
    }
    // The information window opens over the barcode window.
    errParent = tabDlg->widget() ? tabDlg->widget() : parent;
    tabDlg->setVvod(4, QStringLiteral("Штрихкод"));
    // The keys pressed while the table is browsed arrive in slAlkSpravVvodBar, which finds the
    // window through tabDlg. The pointer is therefore cleared only after the window is deleted,
    // and from then on the handler and setHeading do nothing.
    tabDlg->browse(0, 0, TypeErrText_());
    delete tabDlg;
    tabDlg = nullptr;
    errParent = nullptr;
    return 0;
}

QString EgaisSprav::dopInfText(int rec) const
{
    const auto f = [&](const char *name, const QString &fmt) {
        const QString n = QString::fromUtf8(name);
        // The descriptions do not all have the same fields; one that is absent is shown as empty.
        return fileKesh->isFldExist(spravFfn, n) ? fileKesh->getReprFromFile(spravFfn, rec, n, fmt).trimmed() : QString();
    };
    const QString m = QStringLiteral("0,l,m");
    QString text = QStringLiteral("Штрихкод: %1\r\n").arg(f("штрихкод", kPlain));
    text += QStringLiteral("%1\r\n").arg(f("название", kPlain));
    // The values go in with a single arg call, so a percent sign inside one of them is not taken
    // for a place to fill.
    text += QStringLiteral("Остаток: %1  Ёмкость: %2  Крепость: %3\r\nКод вида продукции: %4\r\n")
                .arg(f("кол-во", m), f("ёмкость", m), f("сод.алкоголя", m), f("код вида прод.", kPlain));
    text += QStringLiteral("Алк. код: %1\r\n").arg(f("алк.код", kPlain));
    text += QStringLiteral("Производитель:\r\nИНН: %1  КПП: %2\r\n%3")
                .arg(f("ИНН", kPlain), f("КПП", kPlain), f("производитель:полн.название", kPlain));
    if (spravVidRod == QStringLiteral("регистра 3"))
        text += QStringLiteral("\r\nСправка Б: %1").arg(f("справка Б", kPlain));
    return text;
}

// Handles one key of the barcode window for the current row rec. Except for the digit keys, each
// key handled here ends by clearing the input line.
void EgaisSprav::slAlkSpravVvodBar(const QString &pk, int rec)
{
    EgaisWinServices::Table *t = tabDlg;
    if (!t)
        return;
    // With toTable false the focus goes back to the input line, ready for the next barcode; with
    // true it is left alone, so the operator can go on moving in the table.
    const auto clearInput = [&](bool toTable) {
        if (pegaisglob)
            pegaisglob->vvodClear(t, toTable);
        else
            t->setLineText(QStringLiteral("Vvod"), QString());
        if (!toTable)
            t->focusLine(QStringLiteral("Vvod"));
    };
    // Text typed before a row was chosen is dropped, so it cannot be stored into the row chosen
    // after it.
    if (pk == QLatin1String("ROW")) {
        clearInput(true);
        return;
    }
    // Digits, "00" and the period are handed to addCharDecP for the input line. If it does not
    // take them they fall through, and no branch below acts on them.
    if ((pk == QLatin1String("00") || pk == QLatin1String("PERIOD") || (pk.size() == 1 && pk.at(0).isDigit()))
        && pegaisglob && pegaisglob->addCharDecP(-1, pk, t))
        return;
    const int n = fileKesh->getRowsOfFile(spravFfn, false);
    if (pk == QLatin1String("SBROS")) {
        clearInput(false);
    } else if (pk == QLatin1String("BARCODE") || pk == QLatin1String("ENTER")) {
        const QString text = t->lineText(QStringLiteral("Vvod")).trimmed();
        // An empty input stores nothing, so ENTER on an empty line cannot wipe a barcode. rec is
        // checked because the table may have no current row.
        if (!text.isEmpty() && rec >= 0 && rec < n && spravBarFld) {
            if (!fileKesh->setReprToFile(spravFfn, rec, spravBarFld, text)) {
                lastMsg(1, EgaisGlob::wrErrText(spravFfn, QStringLiteral("штрихкод")));
                t->errorErrText(TypeErrText_(1, lastMsgText));
            }
            // The row is drawn again after a refused write too, so the table shows what the
            // directory really holds.
            t->reOutTabWid(rec);
        }
        clearInput(false);
        setHeading();
    } else if (pk == QLatin1String("NOBARCODE")) {
        const int next = alkSpravNextNoBarcode(rec);
        // With rows 2 and 5 lacking a barcode, the key moves from 2 to 5; from 5 it goes to the
        // last row, since nothing is left below.
        t->setRecNum(next >= 0 ? next : n - 1);
        t->reOutTabWid(-1);
        clearInput(false);
    } else if (pk == QLatin1String("DOPINF")) {
        if (rec >= 0 && rec < n)
            if (EgaisWinServices *ws = EgaisWinServices::services)
                ws->inform(QStringLiteral("Дополнительная информация"), dopInfText(rec), QString(),
                           QStringLiteral("ВЫХОД"), errParent);
        clearInput(false);
    } else if (pk == QLatin1String("PROSMOTR")) {
        bool ok = false;
        EgaisWinServices *ws = EgaisWinServices::services;
        std::unique_ptr<EgaisWinServices::Search> s(
            ws ? ws->search(t->widget(), spravDsr, kWin + QStringLiteral("/дк"), {}, &ok) : nullptr);
        // Stays -1 when the search could not open or was left without a choice, and the table then
        // keeps its row.
        int row = -1;
        if (s && ok && s->exec(spravFfn, QStringLiteral("Справочник %1").arg(spravVidRod), QString()) == 1) {
            row = s->getMainCurRec();
            SysLog::logText(QStringLiteral("EgaisSprav::slAlkSpravVvodBar: prosmotr: %1").arg(row));
        }
        // The search window is destroyed before the table moves and takes the focus back.
        s.reset();
        if (row >= 0)
            t->setRecNum(row);
        clearInput(false);
    }
}

// Export and save have names of their own, so neither overwrites the other: spravexppiv.txt,
// spravexpkra.txt, spravsavpiv.txt and spravsavkra.txt. The import uses the same method, so its
// flag must mean the same as that of the export.
QString EgaisSprav::spravTxtFfn(bool exp) const
{
    const QString dir = pegaisglob ? pegaisglob->obmEgaisDir : sobmPath + QStringLiteral("/egais/");
    return dir + QStringLiteral("sprav%1%2.txt")
                     .arg(exp ? QStringLiteral("exp") : QStringLiteral("sav"),
                          spravVidRod == QStringLiteral("пива") ? QStringLiteral("piv") : QStringLiteral("kra"));
}

// With exp true it writes a list for exchange: only rows with a barcode, quantities as 0. With
// false it writes a full copy, each row with its own values, for alkSpravImport(false) to restore.
int EgaisSprav::alkSpravExport(bool exp)
{
    SysLog::logText(QStringLiteral("EgaisSprav::alkSpravExport: %1").arg(exp ? "true" : "false"));
    const int n = fileKesh->getRowsOfFile(spravFfn, false);
    if (n <= 0) {
        lastMsg(1, QStringLiteral("Справочник пустой"));
        return 1;
    }
    const QString ffn = spravTxtFfn(exp);
    const QString word = exp ? QStringLiteral("экспорта") : QStringLiteral("сохранения");
    // Built whole and written aside, then renamed into the exchange folder:
    // a link planted at the name is replaced, never written through.
    QByteArray text;
    QTextStream ts(&text, QIODevice::WriteOnly);
    ts.setCodec("UTF-8");
    // A semicolon inside a value would split it in two on reading. "Rum; dark" is written with ESC
    // and an underscore in place of the semicolon, and the import splits the line with
    // splitEscSemiCol.
    const QString esc = QString(QChar(0x1B)) + QLatin1Char('_');
    for (int i = 0; i < n; ++i) {
        if (exp && barText(i).isEmpty())
            continue;
        QStringList vals;
        // The fields go out in the order of the description and without a header line. The import
        // relies on that order, so a file fits only a description with the same fields in the same
        // places.
        for (BinFldDsr *fld : *spravDsr->flds) {
            QString v = exp && fld == spravKolFld ? QStringLiteral("0")
                                                  : fileKesh->getReprFromFile(spravFfn, i, fld, QString());
            vals << v.replace(QLatin1Char(';'), esc);
        }
        ts << vals.join(QLatin1Char(';')) << "\r\n";
    }
    // The stream buffers its output; without the flush the end of the text could be missing from
    // the array when it is saved.
    ts.flush();
    if (ts.status() != QTextStream::Ok || !ForeignGround::saveWhole(ffn, text)) {
        lastMsg(1, QStringLiteral("Не записан файл %1 %2").arg(ffn, word));
        return 1;
    }
    lastMsg(0, QStringLiteral("Файл %1 %2 создан.").arg(ffn, word));
    return 0;
}

// Looks for the imported product among the rows and returns true when it is there, so that the
// caller does not add it twice. A product is the same when its trimmed name and the bytes from the
// alcohol code on are equal. written tells separately whether a needed barcode write succeeded.
bool EgaisSprav::alkImpEqSprav(const QByteArray &rec, bool *written)
{
    if (written)
        *written = true;
    const int n = fileKesh->getRowsOfFile(spravFfn, false);
    if (n <= 0)
        return false;
    QByteArray imp = rec;
    BinFldDsr *nazv = TabDsr::getTabFld(spravDsr, QStringLiteral("название"));
    const QString name = nazv ? TabDsr::reprFromRec(&imp, nazv, kPlain).trimmed() : QString();
    SysLog::logText(QStringLiteral("EgaisSprav::alkImpEqSprav nazvimp: \"%1\"").arg(name));
    for (int i = 0; i < n; ++i) {
        if (fileKesh->getReprFromFile(spravFfn, i, nazv, kPlain).trimmed() != name)
            continue;
        const QByteArray have = fileKesh->getRec(spravFfn, i);
        // Both records follow the same description, so equal offsets hold the same fields and the
        // bytes can be compared without converting them.
        if (have.mid(spravAlkKodOfs, spravAlkKodLen) != imp.mid(spravAlkKodOfs, spravAlkKodLen))
            continue;
        // Only an empty barcode is filled in; one entered here is never replaced by that of the
        // file.
        if (barText(i).isEmpty() && spravBarFld
            && !fileKesh->setReprToFile(spravFfn, i, spravBarFld, TabDsr::reprFromRec(&imp, spravBarFld, kPlain).trimmed())) {
            lastMsg(1, EgaisGlob::wrErrText(spravFfn, QStringLiteral("штрихкод")));
            if (written)
                *written = false;
        }
        return true;
    }
    return false;
}

// With imp true the lines are merged into the directory one by one as they are read; with false
// they are gathered and replace it at the end.
int EgaisSprav::alkSpravImport(bool imp, QWidget *parent)
{
    SysLog::logText(QStringLiteral("EgaisSprav::alkSpravImport: %1").arg(imp ? "true" : "false"));
    const QString ffn = spravTxtFfn(imp);
    const QString word = imp ? QStringLiteral("импорта") : QStringLiteral("восстановления");
    // The file lies in the exchange folder, which others write: only a plain
    // file there is read, never what a link planted at its name leads to.
    BoundedFile f(ForeignLimit::kLoad);
    if (!ForeignGround::openRead(&f, ffn)) {
        lastMsg(1, QStringLiteral("Не открыт файл %1 %2. %3").arg(ffn, word, ForeignRoot::refusedText(ffn)));
        return 1;
    }
    // The column of the barcode equals its index in the field list, because the export writes
    // every field in that order.
    const int barAt = spravDsr && spravBarFld ? spravDsr->flds->indexOf(spravBarFld) : -1;
    if (barAt < 0) {
        lastMsg(1, QStringLiteral("Ошибка поля 'штрихкод'"));
        return 1;
    }
    // Also resets flagOtmena, so it has to come before the loop: a cancel left from an earlier run
    // would end this one at once.
    setRptExecWin(parent);
    if (rptExecWin)
        rptExecWin->setTitle(QStringLiteral("Импорт справочника %1.")
                                 .arg(spravVidRod == QStringLiteral("пива") ? QStringLiteral("пива")
                                                                          : QStringLiteral("крепкого алкоголя")));
    QTextStream ts(&f);
    ts.setCodec("UTF-8");
    // A restore builds the new directory apart and puts it in place whole
    // at the end: cut midway, the old directory stays.
    QByteArray restored;
    int lineNo = 0, failed = 0;
    // A read that fails ends the walk: the stream would go on giving empty
    // lines at the place it stopped.
    while (!textAtEnd(ts) && !flagOtmena) {
        const QString line = ts.readLine().trimmed();
        // Empty lines are counted too, so the number in a message is the line's number in the
        // file.
        ++lineNo;
        if (line.isEmpty())
            continue;
        // The whole line: a saved directory comes back as it was written.
        const QStringList vals = EgaisGlob::splitEscSemiCol(line);
        // A line too short to reach the barcode is counted as failed and the reading goes on. A
        // longer one may still lack later columns; those are converted from empty text below.
        if (vals.size() <= barAt) {
            lastMsg(1, QStringLiteral("Ошибка поля 'штрихкод' в записи %1").arg(lineNo));
            ++failed;
            continue;
        }
        // An import has nothing to offer for a product without a barcode and passes over it
        // silently. A restore keeps such rows, as they were part of the saved directory.
        if (imp && vals.at(barAt).trimmed().isEmpty())
            continue;
        if (rptExecWin)
            rptExecWin->setState(QStringLiteral("Обработано %2.").arg(lineNo));
        // Gives the cancel button its chance: slOtmena can run here and set the flag that the loop
        // tests before the next line.
        QCoreApplication::processEvents();
        QByteArray rec = spravDsr->dfltRec;
        // The conversion stands to the left of &&, so the remaining fields are still converted
        // after one has failed, and a single failure is enough to make ok false.
        bool ok = true;
        for (int i = 0; i < spravDsr->flds->size(); ++i)
            ok = TabDsr::reprToRec(vals.value(i), &rec, spravDsr->flds->at(i), true) && ok;
        // A record that does not convert is told and never stored.
        if (!ok) {
            lastMsg(1, QStringLiteral("Ошибка преобразования записи %1").arg(lineNo));
            ++failed;
            continue;
        }
        if (!imp) {
            restored += rec;
            continue;
        }
        bool written = true;
        if (alkImpEqSprav(rec, &written)) {
            if (!written)
                ++failed;
            continue;
        }
        // A new product starts with quantity 0 whatever the file says; a product that was already
        // there keeps its own quantity.
        TabDsr::int64ToRec(0, &rec, spravKolFld);
        if (!fileKesh->dobRec(spravFfn, rec)) {
            lastMsg(1, QStringLiteral("Запись %1 не добавлена в справочник %2").arg(lineNo).arg(spravFfn));
            ++failed;
        }
    }
    // Asked before the file is closed, while the stream still stands on it.
    const bool readWhole = !textReadFailed(ts);
    f.close();
    delRptExecWin();
    if (!readWhole) {
        // What follows the place it stopped is unknown: a restore keeps the
        // directory it had, an import says it took only a part.
        lastMsg(1, QStringLiteral("Не прочитан файл %1 %2").arg(ffn, word));
        return 1;
    }
    if (!imp && flagOtmena) {
        // A restore stopped midway keeps the directory it had.
        lastMsg(1, QStringLiteral("Восстановление справочника отменено."));
        return 1;
    }
    // The whole directory is replaced in one write. Lines that failed are not in it, and the count
    // below then reports the restore as incomplete.
    if (!imp && !fileKesh->setFile(spravFfn, restored)) {
        lastMsg(1, QStringLiteral("Ошибка записи справочника %1").arg(spravFfn));
        return 1;
    }
    if (failed > 0) {
        lastMsg(1, QStringLiteral("Файл %1 %2 добавлен не весь: записей с ошибками %3.").arg(ffn, word).arg(failed));
        return 1;
    }
    lastMsg(0, QStringLiteral("Файл %1 %2 добавлен.").arg(ffn, word));
    return 0;
}

// Prepares a run: cancel flag cleared, former window deleted, new one opened. The window may fail
// to open; the run then goes on without progress or a cancel button, which is why each use tests
// rptExecWin.
void EgaisSprav::setRptExecWin(QWidget *parent)
{
    flagOtmena = false;
    delRptExecWin();
    rptExecWin = openOperationProgress(parent, QString(), [this] { slOtmena(); });
    rptExecWinOk = rptExecWin != nullptr;
    if (rptExecWin) {
        QCoreApplication::processEvents();
        SysLog::logText(QStringLiteral("EgaisDocums::/setRptExecWin: true"));
    }
}

// May be called at any time and more than once, since deleting a null pointer does nothing. The
// cancel flag is left alone, because alkSpravImport still reads it after closing the window.
void EgaisSprav::delRptExecWin()
{
    delete rptExecWin;
    rptExecWin = nullptr;
    rptExecWinOk = false;
}

void EgaisSprav::slWait(int sec)
{
    if (rptExecWin)
        rptExecWin->setState(QStringLiteral("Ожидание ответа - %1 сек.").arg(sec));
    QCoreApplication::processEvents();
}

// Only sets the flag. The import loop sees it before its next line and closes the window itself,
// so the window is not deleted from inside its own callback.
void EgaisSprav::slOtmena()
{
    SysLog::logText(QStringLiteral("EgaisSprav::slOtmena:"));
    flagOtmena = true;
}
