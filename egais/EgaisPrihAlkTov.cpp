// The goods of one waybill: the read-only positions view, the local goods
// file, the keys of the one-waybill and the archive list windows, and the
// deletion of a waybill from the common table.
#include "egais/EgaisPrihAlk.h"

#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "egais/EgaisGlob.h"
#include "egais/EgaisTellor.h"
#include "exchange/korvex/DusKorvex.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

// Shows the positions of one waybill. The flag current picks the table and the folder root
// together, aktiFn with prhDir or arhAktiFn with arhDir, because a row number has meaning only in
// its own table. Returns 0 once the window has been shown, or 1 with the reason left in
// lastMsgText.
int EgaisPrihAlk::prosmTov(int row, bool current, QWidget *parent)
{
    // The callers show whatever stands in lastMsgText at the end, so the text of an earlier
    // command must not stay in it.
    lastMsgText.clear();
    const QString table = current ? aktiFn : arhAktiFn;
    EgaisGlob::regFile(table, ttnDsr);
    // The row may come from a list that has changed since. In an empty table row 0 is refused too,
    // as 0 >= 0.
    if (row < 0 || row >= fileKesh->getRowsOfFile(table, false)) {
        lastMsg(1, QStringLiteral("Нет ТТН."));
        return 1;
    }
    const qint64 nd = fileKesh->getInt64FromFile(table, row, QStringLiteral("ном.док."));
    const QString nom = reprIn(table, row, QStringLiteral("номер ТТН"));
    const QString dat = reprIn(table, row, QStringLiteral("дата ТТН"));
    const QString prh = (current ? prhDir : arhDir) + EgaisGlob::getSubDirForNd(nd) + QStringLiteral("/prh.bin");
    EgaisGlob::regFile(prh, aktDsr);
    if (fileKesh->getRowsOfFile(prh, false) == 0) {
        lastMsg(1, QStringLiteral("Пустая ТТН. Нет товаров"));
        return 1;
    }
    EgaisWinServices *ws = EgaisWinServices::services;
    if (!ws) {
        lastMsg(1, QStringLiteral("Ошибки открытия окна"));
        return 1;
    }
    EgaisWinServices::TableSetup setup;
    setup.dsr = aktDsr;
    setup.file = prh;
    setup.screen = QStringLiteral("Просмотр архива/Акт приёма");
    setup.title = QStringLiteral("Накладная № %1 от %2").arg(nom, dat);
    int rc = 0;
    EgaisWinServices::Table *t = ws->table(parent, setup, nullptr, nullptr, &rc);
    // A window object can come back together with a non-zero rc, so it is deleted here; delete on
    // a null pointer does nothing.
    if (!t || rc != 0) {
        delete t;
        lastMsg(1, rc == 1   ? QStringLiteral("Ошибки открытия окна")
                   : rc == 2 ? QStringLiteral("Нет товаров")
                             : QStringLiteral("Ошибка открытия окна %1").arg(rc));
        return 1;
    }
    // The window belongs to this method and is deleted as soon as browse returns.
    t->browse(0, 0, TypeErrText_(0, QString()));
    delete t;
    return 0;
}

// Archive variant of prosmTov. Only after a view that succeeded, and only with kolIzm set, is
// setRashTTN run; its failure turns the result into 1.
int EgaisPrihAlk::prosmArhTov(int row, QWidget *parent)
{
    int rc = prosmTov(row, false, parent);
    if (rc == 0 && kolIzm && !setRashTTN())
        rc = 1;
    if (aktiDlg)
        aktiDlg->focusTable();
    return rc;
}

// Makes a local goods file from the waybill's positions, gives it to the operator to edit and, if
// the editor is left by the add key, puts the goods into the directory. Leaving by another key
// returns 0 and keeps the edited file for the next call. The flag strong chooses between the two
// sets of department and sale hours, and matters only while the file is being made.
int EgaisPrihAlk::toSpravTov(bool strong, QWidget *parent)
{
    lastMsgText.clear();
    if (pduskorvex) {
        lastMsg(1, QStringLiteral("Учётная система <Tellor Korvex>. Операция недопустима."));
        return 1;
    }
    EgaisGlob::regFile(ttnPrhFn, aktDsr);
    // This count becomes the number of goods records: record r of the goods file is filled from
    // position r of the waybill.
    const int n = fileKesh->getRowsOfFile(ttnPrhFn, false);
    if (n == 0) {
        lastMsg(1, QStringLiteral("Пустая ТТН. Нет товаров"));
        return 1;
    }
    if (!spravtov || !spravtov->tovDsr) {
        lastMsg(1, QStringLiteral("Нет справочника товаров."));
        return 1;
    }
    BinTabDsr *tov = spravtov->tovDsr;
    EgaisGlob::regFile(ttnSptFn, tov);
    // A file already there is opened as it is, so earlier edits survive. To build it anew from the
    // waybill it has to be removed first, which the UDALSPT key does.
    if (!QFileInfo::exists(ttnSptFn)) {
        EgaisTellor *et = pegaiskas;
        const int prizn = et ? et->priznAlk : EgaisTellor::PRIZN_NET;
        BinFldDsr *otdel = TabDsr::getTabFld(tov, QStringLiteral("отдел"));
        BinFldDsr *dop1 = TabDsr::getTabFld(tov, QStringLiteral("доп_1"));
        BinFldDsr *attr = nullptr;
        if (prizn == EgaisTellor::PRIZN_OTDEL) {
            // The refusal comes only when the other field exists. With both fields absent attr
            // stays null and put leaves it out.
            if (!otdel && dop1) {
                lastMsg(1, QStringLiteral("Нет поля отдел в справочнике товаров."));
                return 1;
            }
            attr = otdel;
        } else if (prizn == EgaisTellor::PRIZN_DOP1) {
            if (!dop1 && otdel) {
                lastMsg(1, QStringLiteral("Нет поля доп_1 в справочнике товаров."));
                return 1;
            }
            attr = dop1;
        } else {
            SysLog::logText(QStringLiteral("Нет признака алкоголя в справочнике товаров"));
        }
        // Without pegaiskas the value is 0 and both times are invalid; an invalid QTime turns into
        // an empty text further down.
        const int value = et ? (strong ? et->otdelKra : et->otdelPiv) : 0;
        const QTime from = et ? (strong ? et->kraOt : et->pivOt) : QTime();
        const QTime to = et ? (strong ? et->kraDo : et->pivDo) : QTime();
        // A goods file not made whole is not left behind: the next time
        // would take it as made, with no goods or a part of them.
        const auto dropSpt = [this] {
            static_cast<void>(fileKesh->removeFile(ttnSptFn)); // checked just below
            if (QFileInfo::exists(ttnSptFn))
                QFile::remove(ttnSptFn);
        };
        // The file did not exist, so the n default records added here are rows 0 to n - 1, which
        // the loop below relies on.
        if (fileKesh->dobavRecDflt(ttnSptFn, n) != 0) {
            lastMsg(1, QStringLiteral("Ошибка создания файла %1").arg(ttnSptFn));
            dropSpt();
            return 1;
        }
        // A value that does not fit is told and left to the editor.
        for (int r = 0; r < n; ++r) {
            // The record is changed in memory and written back once by setRec, so its attribute,
            // hours and position values reach the file together.
            QByteArray rec = fileKesh->getRec(ttnSptFn, r);
            // Skips a field the directory does not have. A value that is refused is reported with
            // a number counted from 1, so r = 0 is told as goods 1, and the loop goes on.
            const auto put = [&](BinFldDsr *f, const QString &text) {
                if (f && !TabDsr::reprToRec(text, &rec, f, false))
                    lastMsg(1, QStringLiteral("Товар %1: значение <%2> не записано в поле <%3>.")
                                   .arg(r + 1)
                                   .arg(text, f->name));
            };
            put(attr, QString::number(value));
            put(TabDsr::getTabFld(tov, QStringLiteral("нач.прод.")), from.toString(QStringLiteral("hh:mm")));
            put(TabDsr::getTabFld(tov, QStringLiteral("кон.прод.")), to.toString(QStringLiteral("hh:mm")));
            // Works on the same record after the defaults, so a field it also fills ends with the
            // value from the waybill.
            static_cast<void>(copyPrhParmToSpt(r, &rec)); // a value that does not fit is told by it
            if (!fileKesh->setRec(ttnSptFn, r, rec)) {
                lastMsg(1, EgaisGlob::wrErrText(ttnSptFn));
                dropSpt();
                return 1;
            }
        }
    }
    bool ok = false;
    EgaisWinServices::Editor *ed =
        EgaisWinServices::services ? EgaisWinServices::services->editor(parent, ttnSptFn, tov, ttnTitle, &ok) : nullptr;
    // Both signs are needed: an editor may exist while ok is false, and then it still has to be
    // deleted.
    if (!ed || !ok) {
        delete ed;
        lastMsg(1, QStringLiteral("Редактирование файла товаров - ошибка программы."));
        return 1;
    }
    // One string is both the caption of the key and the value compared after exec, so the two
    // cannot drift apart.
    const QString add = QStringLiteral("В справ.\\товаров");
    ed->setFk(QStringLiteral("Образец"), add);
    ed->setFk(QStringLiteral("Искать"), QString());
    ed->setFk(QStringLiteral("Выбрать"), QString());
    static_cast<void>(ed->exec()); // the key that ended it tells what follows
    const QString last = ed->getLastFkName();
    delete ed;
    if (last != add)
        return 0;
    // Checked after the editing, at the last point before the directory is changed. The message is
    // already set by testSpravTov.
    if (testSpravTov())
        return 1;
    if (!spravtov->addKolTov(ttnSptFn, true)) {
        // The directory's reason follows, for the operator to act on.
        lastMsg(1, QStringLiteral("Добавление файла товаров к справочнику товаров - ошибка добавления. %1")
                       .arg(spravtov->errorString())
                       .trimmed());
        return 1;
    }
    lastMsg(0, QStringLiteral("Товары добавлены к справочнику товаров."));
    return 0;
}

// The sense is reversed: true means that goods without a barcode were found, and the caller must
// stop. The search ends at the first such row. Without a directory, or with an empty file, the
// answer is false.
bool EgaisPrihAlk::testSpravTov()
{
    if (!spravtov || !spravtov->tovDsr)
        return false;
    EgaisGlob::regFile(ttnSptFn, spravtov->tovDsr);
    const int n = fileKesh->getRowsOfFile(ttnSptFn, false);
    for (int r = 0; r < n; ++r) {
        const QString bar = reprIn(ttnSptFn, r, QStringLiteral("штрихкод"));
        if (bar.isEmpty() || bar == QLatin1String("0")) {
            lastMsg(1, QStringLiteral("Нет штрихкода у товара № %1").arg(r + 1));
            return true;
        }
    }
    return false;
}

// Runs the commands of the one-waybill window. The row handed over by the window is ignored; the
// waybill is the one held by pegaisglob, which slArhTTN sets for the archive list. An unknown key
// returns before any message is shown.
void EgaisPrihAlk::slOneAktTTN(const QString &key, int)
{
    EgaisWinServices::Table *t = ttnDlg;
    const int row = pegaisglob->getCurTTN();
    int rc = 0;
    if (key == QLatin1String("PROSMTOV")) {
        rc = prosmTov(row, ttnWork, t ? t->widget() : ttnParent);
        if (t) {
            t->focusTable();
            t->reOutTabWid(0);
        }
    } else if (key == QLatin1String("PROSMTTN")) {
        rc = ttnWork ? prihDopInf(row, t ? t->widget() : ttnParent) : prosmArhTTN(row, t ? t->widget() : ttnParent);
        if (t)
            t->reOutTabWid(0);
    } else if (key == QLatin1String("UDALSPT")) {
        // No called method clears the old text on this branch, so it is done here.
        lastMsgText.clear();
        if (fileKesh->removeFile(ttnSptFn)) {
            lastMsg(0, QStringLiteral("Локальный справочник товаров удалён"));
        } else {
            lastMsg(1, QStringLiteral("Локальный справочник товаров не удалён"));
            rc = 1;
        }
    } else if (key == QLatin1String("KRAVSPT") || key == QLatin1String("PIVVSPT")) {
        rc = toSpravTov(key == QLatin1String("KRAVSPT"), t ? t->widget() : ttnParent);
    } else if (key == QLatin1String("ZALSKLAD")) {
        rc = torgZalSklad(t ? t->widget() : ttnParent);
    } else if (key == QLatin1String("VTORGZAL") || key == QLatin1String("PROVZAL")) {
        rc = vZalTTN(t, key == QLatin1String("VTORGZAL"));
        if (t)
            t->reOutTabWid(0);
    } else {
        return;
    }
    // A text is shown even with rc 0, as after a successful UDALSPT; with rc 0 and no text the
    // message line is left alone.
    if (t && (rc != 0 || !lastMsgText.isEmpty()))
        t->errorErrText(TypeErrText_(rc, lastMsgText));
}

// Runs the commands of the archive list. The row is handed to pegaisglob before the key is looked
// at, so code that asks for the current waybill gets the one under the cursor.
void EgaisPrihAlk::slArhTTN(const QString &key, int row)
{
    pegaisglob->setCurTTN(row);
    // Moving the cursor only remembers the row and returns, which avoids rebuilding the list at
    // each step.
    if (key == QLatin1String("ROW")) {
        curAktRow = row;
        return;
    }
    QWidget *parent = aktiDlg && aktiDlg->widget() ? aktiDlg->widget() : parentWid;
    int rc = 0;
    lastMsgText.clear();
    if (key == QLatin1String("PROSMTOV")) {
        rc = prosmTov(row, false, parent);
        if (aktiDlg)
            aktiDlg->focusTable();
    } else if (key == QLatin1String("PROSMTTN")) {
        rc = prosmArhTTN(row, parent);
    } else if (key == QLatin1String("PEREMTOV")) {
        rc = showOneAkt(row, false, parent);
    } else if (key == QLatin1String("MOVETOPRH")) {
        rc = moveToPrh(row);
    }
    // A command may have changed the archive table, so the view is rebuilt before the cursor row
    // is corrected and drawn.
    aktiToAktiView(arhAktiFn);
    const int rows = fileKesh->getRowsOfFile(arhAktiFn, false);
    // Keeps the cursor inside the list. If the last of 5 rows (row 4) has gone, rows is 4 and the
    // cursor moves to 3; in an empty list it becomes 0.
    if (curAktRow >= rows)
        curAktRow = rows > 0 ? rows - 1 : 0;
    if (!aktiDlg)
        return;
    aktiDlg->reOutTabWid(curAktRow);
    // The restore shows its own message.
    if (rc == rcRptCont)
        return;
    if (rc != 0 || !lastMsgText.isEmpty())
        aktiDlg->errorErrText(TypeErrText_(rc, lastMsgText));
}

// Deletes a waybill's folder and then its row, after a question to the operator. Both exits return
// rcRptCont, also after a refusal, because the outcome has already been told through listMessage.
int EgaisPrihAlk::udalTab(int row)
{
    // The number and the title are read first, as the row they come from is gone by the end.
    const qint64 nd = fileKesh->getInt64FromFile(aktiFn, row, QStringLiteral("ном.док."));
    const QString title = QStringLiteral("Накладная № %1 от %2.")
                              .arg(reprIn(aktiFn, row, QStringLiteral("номер ТТН")),
                                   reprIn(aktiFn, row, QStringLiteral("дата ТТН")));
    const QString dir = prhDir + EgaisGlob::getSubDirForNd(nd);
    EgaisWinServices *ws = EgaisWinServices::services;
    // Only the answer 1 goes on. Without window services nobody can be asked, and that counts as a
    // refusal.
    if (!ws || ws->errCase(QStringLiteral("Удаление из таблицы."), title, QStringLiteral("Удалить"),
                           QStringLiteral("Отменить"), aktiDlg ? aktiDlg->widget() : parentWid)
                   != 1) {
        listMessage(1, QStringLiteral("%1 %2 ТТН не удалена из таблицы").arg(title, title));
        return rcRptCont;
    }
    bool ok = QFileInfo::exists(dir);
    for (const QString &f : QDir(dir).entryList({QStringLiteral("*.*")}, QDir::Files)) {
        // The table-file layer forgets what it keeps of the folder's tables;
        // a file still there is removed and checked just below.
        static_cast<void>(fileKesh->removeFile(dir + QLatin1Char('/') + f)); // checked below
        if (QFileInfo::exists(dir + QLatin1Char('/') + f) && !QFile::remove(dir + QLatin1Char('/') + f))
            ok = false;
    }
    // rmdir takes only an empty folder, so anything the listing above passed over, such as a
    // subfolder, makes it fail and is told instead of being lost.
    if (ok && !QDir().rmdir(dir))
        ok = false;
    if (!ok)
        listMessage(1, QStringLiteral("%1 %2 Ошибки при удалении из таблицы").arg(title, QString()));
    // A failure with the folder has been told by now and does not hold back the removal of the
    // row.
    if (!fileKesh->udalRec(aktiFn, row))
        listMessage(1, QStringLiteral("%1 ТТН не удалена из таблицы. %2").arg(title, EgaisGlob::wrErrText(aktiFn)));
    return rcRptCont;
}
