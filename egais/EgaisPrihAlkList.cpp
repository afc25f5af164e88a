// The waybill list windows: the current and the archived waybills over one
// view table, sorted by a pressed column head, the positions of one
// waybill, the details of an archived waybill, and a goods record made
// from a waybill position.
#include "egais/EgaisPrihAlk.h"

#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "egais/EgaisGlob.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

namespace {

// The format in which waybill fields are read as text in this file, converted once from fmtPlain
// instead of for each field of each row.
const QString plainFmt = QString::fromLatin1(fmtPlain);

} // namespace

// The ticket and archive passes run before the list is built, so the window shows the table as
// they leave it. Their outcome is folded into one message for browse. The window made by
// showPrhArhAkti belongs to this method, which deletes it when browse returns.
int EgaisPrihAlk::showAkti(QWidget *parent, const TypeErrText_ &err)
{
    // Emptied first, so that the text merged below comes from these passes and not from an earlier
    // call.
    lastMsgText.clear();
    avtDelExpFiles(parent);
    const int t = avtTicketToDirForTTN(parent);
    const int a1 = avtMoveToArhAkti(true, parent);
    const int a2 = avtMoveToArhAkti(false, parent);
    // The sorting of tickets leaves its progress window for the archiving.
    delRptExecWin();
    // A result of 1 from any of the three passes replaces the caller's code; other results leave
    // err.code as it is. With t = 0, a1 = 1 and err.code = 0 the window opens with code 1.
    TypeErrText_ first(t == 1 || a1 == 1 || a2 == 1 ? 1 : err.code, err.text);
    // The caller's text stays in front and the collected messages follow on a new line. An empty
    // err.text adds no leading line break.
    if (!lastMsgText.isEmpty())
        first.text = err.text.isEmpty() ? lastMsgText : err.text + QStringLiteral("\r\n") + lastMsgText;
    if (showPrhArhAkti(parent, true, true) != 0)
        return 1;
    EgaisWinServices::Table *dlg = aktiDlg;
    // The messages already travel in first, so the field is emptied before the window starts
    // handling keys.
    lastMsgText.clear();
    dlg->browse(0, 0, first);
    // While browse runs, sectionPressed reaches the window through aktiDlg. The pointer is
    // therefore kept until browse returns and set to null with the delete, because sectionPressed
    // tests it for null.
    delete dlg;
    aktiDlg = nullptr;
    return 0;
}

// The window has the same life as in showAkti, but no ticket or archive pass runs first:
// showPrhArhAkti itself asks for the archive table to be rebuilt.
int EgaisPrihAlk::showArhAkti(QWidget *parent)
{
    lastMsgText.clear();
    if (showPrhArhAkti(parent, false, true) != 0)
        return 1;
    EgaisWinServices::Table *dlg = aktiDlg;
    dlg->browse(0, 0, TypeErrText_(0, QString()));
    delete dlg;
    aktiDlg = nullptr;
    return 0;
}

// Opens a window over the view file, which the caller must have filled already. On 0 the caller
// owns the window in *out and deletes it; on 1 *out is null and a message has been set.
int EgaisPrihAlk::openList(QWidget *parent, const QString &screen, const QString &title,
                           const QString &emptyText, bool option, EgaisWinServices::KeyFn onKey,
                           EgaisWinServices::KeyFn onSection, EgaisWinServices::Table **out)
{
    *out = nullptr;
    EgaisWinServices *ws = EgaisWinServices::services;
    if (!ws) {
        lastMsg(1, QStringLiteral("Ошибки открытия окна"));
        return 1;
    }
    EgaisWinServices::TableSetup setup;
    setup.dsr = aktiViewDsr;
    setup.file = aktiViewFn;
    setup.screen = screen;
    setup.title = title;
    setup.flags[2] = option;
    int rc = 0;
    EgaisWinServices::Table *t = ws->table(parent, setup, std::move(onKey), std::move(onSection), &rc);
    if (t && rc == 0) {
        *out = t;
        return 0;
    }
    // The window object can come back together with a nonzero rc, so it is deleted here; for a
    // null pointer the delete does nothing. Code 2 gets the caller's text for an empty list, and
    // codes other than 1 and 2 are shown by number.
    delete t;
    lastMsg(1, rc == 1   ? QStringLiteral("Ошибки открытия окна")
               : rc == 2 ? emptyText
                         : QStringLiteral("Ошибка открытия окна %1").arg(rc));
    return 1;
}

// Row r of the view has to be row r of the table, because the key handlers receive the window's
// row number without translation. That fixes the order: register the table, sort it, copy it to
// the view, then open the window.
int EgaisPrihAlk::showPrhArhAkti(QWidget *parent, bool current, bool option)
{
    parentWid = parent;
    ttnWork = current;
    // An archive table not rebuilt is shown as it was, with the message.
    if (!current) {
        pegaisglob->lastMsgText.clear();
        if (pegaisglob->creAktiForArhs() != 0)
            lastMsg(1, pegaisglob->getLastMsg());
    }
    const QString table = current ? aktiFn : arhAktiFn;
    EgaisGlob::regFile(table, ttnDsr);
    const int rows = fileKesh->getRowsOfFile(table, false);
    // The sort state is set up anew for each opening, so heads pressed in an earlier window have
    // no effect here. The view is filled only after the date sort, or its rows would stand in the
    // old order.
    EgaisGlob::sortInit(ttnDsr, &sortIl);
    sortDatePrhAkti(table);
    aktiToAktiView(table);
    curAktRow = 0;
    // The heads of the current list sort aktiFn and those of the archive sort arhAktiFn. The
    // handlers capture this, so the object must outlive the window.
    EgaisWinServices::KeyFn onKey;
    EgaisWinServices::KeyFn onSection;
    if (current) {
        onKey = [this](const QString &k, int r) { slPrihTTN(k, r); };
        onSection = [this](const QString &f, int c) { slSectionPressed(f, c); };
    } else {
        onKey = [this](const QString &k, int r) { slArhTTN(k, r); };
        onSection = [this](const QString &f, int c) { slArhSectionPressed(f, c); };
    }
    return openList(parent, current ? QStringLiteral("Приём алкоголя/ТТН") : QStringLiteral("Просмотр архива/ТТН"),
                    (current ? QStringLiteral("Список текущих накладных: %1")
                             : QStringLiteral("Список архивных накладных: %1"))
                        .arg(rows),
                    current ? QStringLiteral("Нет текущих ТТН") : QStringLiteral("Архив пуст"), option, onKey,
                    onSection, &aktiDlg);
}

// Rebuilds the whole view from listFile, one view row for each table row in the same order. It
// must run again after every change of order in the table. Failures are only logged, since the
// method returns nothing.
void EgaisPrihAlk::aktiToAktiView(const QString &listFile)
{
    if (!fileKesh || !aktiViewDsr)
        return;
    EgaisGlob::regFile(listFile, ttnDsr);
    const int rows = fileKesh->getRowsOfFile(listFile, false);
    // The view is emptied and then given the needed number of default records, so nothing of a
    // longer earlier list remains: 12 old rows followed by a list of 5 leave 5.
    if (!fileKesh->setFile(aktiViewFn, QByteArray()) || (rows > 0 && fileKesh->dobavRecDflt(aktiViewFn, rows) != 0)) {
        SysLog::logErrT(QStringLiteral("EgaisPrihAlk::aktiToAktiView: не построен список %1").arg(aktiViewFn));
        return;
    }
    if (rows == 0)
        return;
    BinFldDsr *vNd = TabDsr::getTabFld(aktiViewDsr, QStringLiteral("ном.док."));
    BinFldDsr *vKa = TabDsr::getTabFld(aktiViewDsr, QStringLiteral("контрагент"));
    for (int r = 0; r < rows; ++r) {
        QByteArray src = fileKesh->getRec(listFile, r);
        QByteArray rec = fileKesh->getRec(aktiViewFn, r);
        // A record of unexpected length is passed over, but its default row stays in the view.
        // Removing it would shift the rows below and break the match of row numbers.
        if (src.size() != ttnDsr->recLen || rec.size() != aktiViewDsr->recLen)
            continue;
        TabDsr::int64ToRec(TabDsr::int64FromRec(&src, fldNomDok), &rec, vNd);
        // These fields cross over as text, because the table and the view each describe them with
        // their own field descriptor. A value the view field refuses is logged, and the rest of
        // the row is still filled.
        for (const char *f : {"номер ТТН", "дата ТТН", "состояние"}) {
            const QString name = QString::fromUtf8(f);
            const QString text = TabDsr::reprFromRec(&src, TabDsr::getTabFld(ttnDsr, name), plainFmt).trimmed();
            if (!TabDsr::reprToRec(text, &rec, TabDsr::getTabFld(aktiViewDsr, name), false))
                SysLog::logErrT(QStringLiteral("EgaisPrihAlk::aktiToAktiView: поле <%1> ТТН %2 не показано: <%3>")
                                    .arg(name)
                                    .arg(r + 1)
                                    .arg(text));
        }
        QString opis = TabDsr::reprFromRec(&src, TabDsr::getTabFld(ttnDsr, QStringLiteral("контрагент:описание")),
                                           plainFmt)
                           .trimmed();
        opis.replace(QLatin1Char(','), QStringLiteral(", "));
        // Name and description share one view column: the name A with the description "b,c"
        // becomes "A ( b, c)".
        const QString ka =
            TabDsr::reprFromRec(&src, TabDsr::getTabFld(ttnDsr, QStringLiteral("контрагент:название")), plainFmt)
                .trimmed()
            + QStringLiteral(" ( ") + opis + QLatin1Char(')');
        // The text is cut to the field length, so the end of the description is lost before the
        // name is touched.
        if (vKa)
            TabDsr::stringToRec(ka.left(vKa->len), &rec, vKa);
        if (!fileKesh->setRec(aktiViewFn, r, rec))
            SysLog::logErrT(QStringLiteral("EgaisPrihAlk::aktiToAktiView: ТТН %1 не показана").arg(r + 1));
    }
}

// Sorts the table itself, not just the view, and then copies it over again. The current row is
// read back from curAktRow after the sort, so that the shared waybill index, the view and the
// window agree on the selection.
void EgaisPrihAlk::sectionPressed(const QString &table, const QString &field)
{
    // The combined view column has no field of the same name in the waybill table, so it sorts by
    // the counterparty's name. The column index must come from ttnDsr, as sortFile works on that
    // table and not on the view.
    const QString name = field == QStringLiteral("контрагент") ? QStringLiteral("контрагент:название") : field;
    const int col = TabDsr::getBinFldIndex(ttnDsr, name);
    if (col < 0)
        return;
    // The sort state needs one entry for each field of ttnDsr. If the sizes differ, it is set up
    // again before col is used with it.
    if (sortIl.size() != ttnDsr->flds->size())
        EgaisGlob::sortInit(ttnDsr, &sortIl);
    pegaisglob->sortFile(table, ttnDsr, &sortIl, col, &curAktRow);
    pegaisglob->setCurTTN(curAktRow);
    aktiToAktiView(table);
    if (aktiDlg)
        aktiDlg->reOutTabWid(curAktRow);
}

// The window's column number is ignored: view columns and table fields are numbered separately,
// and the field name finds the right one.
void EgaisPrihAlk::slSectionPressed(const QString &field, int) { sectionPressed(aktiFn, field); }

void EgaisPrihAlk::slArhSectionPressed(const QString &field, int) { sectionPressed(arhAktiFn, field); }

// Points the ttn... paths at the folder of one waybill and shows it in a window of its own.
// copyPrhParmToSpt reads ttnPrhFn, so it depends on this call having chosen the waybill. Returns 0
// after the window closes and 1 if it could not open.
int EgaisPrihAlk::showOneAkt(int row, bool current, QWidget *parent)
{
    lastMsgText.clear();
    ttnParent = parent;
    ttnWork = current;
    pegaisglob->setCurTTN(row);
    const QString table = current ? aktiFn : arhAktiFn;
    EgaisGlob::regFile(table, ttnDsr);
    if (row < 0 || row >= fileKesh->getRowsOfFile(table, false)) {
        lastMsg(1, QStringLiteral("Нет ТТН"));
        return 1;
    }
    // The folder follows from the document number and not from the row, because a row number
    // changes with each sort.
    const qint64 nd = fileKesh->getInt64FromFile(table, row, QStringLiteral("ном.док."));
    ttnNom = reprIn(table, row, QStringLiteral("номер ТТН"));
    ttnDat = reprIn(table, row, QStringLiteral("дата ТТН"));
    ttnTitle = QStringLiteral("Накладная № %1 от %2.").arg(ttnNom, ttnDat);
    ttnDir = (current ? prhDir : arhDir) + EgaisGlob::getSubDirForNd(nd);
    ttnAktiFn = ttnDir + QStringLiteral("/akti.bin");
    ttnPrhFn = ttnDir + QStringLiteral("/prh.bin");
    ttnSptFn = ttnDir + QStringLiteral("/spt.bin");
    EgaisGlob::regFile(ttnAktiFn, ttnDsr);
    EgaisGlob::regFile(ttnPrhFn, aktDsr);
    if (spravtov && spravtov->tovDsr)
        EgaisGlob::regFile(ttnSptFn, spravtov->tovDsr);
    // This is the same view file the lists use, so the call replaces whatever list rows it held
    // with those of this waybill's own table.
    aktiToAktiView(ttnAktiFn);
    EgaisWinServices *ws = EgaisWinServices::services;
    if (!ws) {
        lastMsg(1, QStringLiteral("Ошибки открытия окна"));
        return 1;
    }
    EgaisWinServices::TableSetup setup;
    setup.dsr = aktiViewDsr;
    setup.file = aktiViewFn;
    setup.screen = QStringLiteral("Перемещение алкоголя/ТТН");
    setup.title = ttnTitle + QStringLiteral(" Перемещение товара.");
    int rc = 0;
    ttnDlg = ws->table(parent, setup, [this](const QString &k, int r) { slOneAktTTN(k, r); }, nullptr, &rc);
    // A window returned with a nonzero rc is deleted as well, and ttnDlg goes back to null so that
    // it never points at a deleted window.
    if (!ttnDlg || rc != 0) {
        delete ttnDlg;
        ttnDlg = nullptr;
        lastMsg(1, rc == 1   ? QStringLiteral("Ошибки открытия окна")
                   : rc == 2 ? QStringLiteral("Нет ТТН")
                             : QStringLiteral("Ошибка открытия окна %1").arg(rc));
        return 1;
    }
    ttnDlg->browse(0, 0, TypeErrText_(0, QString()));
    delete ttnDlg;
    ttnDlg = nullptr;
    return 0;
}

int EgaisPrihAlk::prosmArhTTN(int row, QWidget *parent)
{
    lastMsgText.clear();
    const int n = fileKesh ? fileKesh->getRowsOfFile(arhAktiFn, false) : 0;
    if (row < 0 || row >= n) {
        lastMsg(1, QStringLiteral("Нет акта."));
        return 1;
    }
    curAktRow = row;
    // Starting from 1 makes missing window services count as a failure, since aktWindow then never
    // runs to set rc.
    int rc = 1;
    aktWid = EgaisWinServices::services
                 ? EgaisWinServices::services->aktWindow(parent, &rc, QStringLiteral("Приём алкоголя/ТТН/Доп.инф."),
                                                         false, arhAktiFn,
                                                         [this](const QString &pk) { slArhDopInf(pk); })
                 : nullptr;
    if (rc != 0 || !aktWid) {
        // The window's own message has to be read before the window is deleted on the next line.
        lastMsg(1, QStringLiteral("Ошибка окна формирования акта. %1").arg(aktWid ? aktWid->getLastMsg() : QString()));
        delete aktWid;
        aktWid = nullptr;
        return 1;
    }
    static_cast<void>(aktWid->exec()); // its keys act through the handler
    delete aktWid;
    aktWid = nullptr;
    return 0;
}

// Fills a goods record from position pos of the waybill chosen in showOneAkt. Without a goods
// directory or a record there is nothing to fill and the result is true. False means that at least
// one value was refused, while the others are already in rec.
bool EgaisPrihAlk::copyPrhParmToSpt(int pos, QByteArray *rec)
{
    if (!spravtov || !spravtov->tovDsr || !rec)
        return true;
    BinTabDsr *tov = spravtov->tovDsr;
    bool all = true;
    // A field the goods table does not have is skipped silently. A refused value is reported with
    // the position counted from 1, and copying goes on with the next field.
    const auto put = [&](const char *field, const QString &text) {
        BinFldDsr *f = TabDsr::getTabFld(tov, QString::fromUtf8(field));
        if (f && !TabDsr::reprToRec(text, rec, f, false)) {
            lastMsg(1, QStringLiteral("Товар %1: значение <%2> не записано в поле <%3>.")
                           .arg(pos + 1)
                           .arg(text, QString::fromUtf8(field)));
            all = false;
        }
    };
    put("название", reprIn(ttnPrhFn, pos, QStringLiteral("название")));
    put("цена", QStringLiteral("0"));
    // The planned stock takes the actual quantity, not the one stated in the waybill. The stored
    // integer is copied without passing through text, so 12000 stays 12000.
    if (BinFldDsr *f = TabDsr::getTabFld(tov, QStringLiteral("план.остаток"))) {
        QByteArray src = fileKesh->getRec(ttnPrhFn, pos);
        if (src.size() == aktDsr->recLen)
            TabDsr::int64ToRec(TabDsr::int64FromRec(&src, fldFaktKol), rec, f);
    }
    put("доп_2", reprIn(ttnPrhFn, pos, QStringLiteral("код вида прод.")));
    put("доп_3", reprIn(ttnPrhFn, pos, QStringLiteral("ёмкость")));
    put("доп_4", reprIn(ttnPrhFn, pos, QStringLiteral("сод.алкоголя")));
    return all;
}
