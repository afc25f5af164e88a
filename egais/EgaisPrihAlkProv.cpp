// The mark and box check of one waybill position (the window "Проверка
// марок" over the position's marks file) and the marks entered for an act
// position (the window "Марки").
#include "egais/EgaisPrihAlk.h"

#include "egais/EgaisGlob.h"
#include "egais/EgaisWinServices.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

namespace {

// Runs the mark and box check of a waybill position, the entry of marks for an act position, and
// the keys of the act positions window. provMarkiPos and vvodMarok prepare a marks file, open a
// window over it through openTable and stay in browse until it closes. Meanwhile slMarki and
// slAktMarki reach the table through provTable and markiTable, which go back to null afterwards. A
// tick is the text "+" or "-" in the field "наличие" of a mark's row, and closing the check turns
// the ticks into the position's quantity. slPrihAktPri can start that check from its own window.
const QString vvodName = QStringLiteral("Vvod");

// The result is trimmed so that it can be compared with "+" and put into titles as it is. fileKesh
// is not tested here: a caller must have done that already, as the entry methods do.
QString reprOf(const QString &fn, int row, const char *field)
{
    return fileKesh->getReprFromFile(fn, row, QString::fromUtf8(field), QString::fromLatin1(fmtPlain)).trimmed();
}

} // namespace

// Returns a table that the caller owns and must delete, or null with the reason already put
// through lastMsg. The slot is a member of this class, so the object has to outlive the window.
// With codeTexts, rc 1 and 2 get texts of their own; without it the user sees the bare number.
EgaisWinServices::Table *EgaisPrihAlk::openTable(QWidget *parent, const EgaisWinServices::TableSetup &setup,
                                                 void (EgaisPrihAlk::*slot)(const QString &, int),
                                                 const QString &line, bool codeTexts)
{
    EgaisWinServices *ws = EgaisWinServices::services;
    const QString notOpened = QStringLiteral("Ошибки открытия окна");
    if (!ws) {
        lastMsg(1, notOpened);
        return nullptr;
    }
    int rc = 0;
    EgaisWinServices::Table *t =
        ws->table(parent, setup, [this, slot](const QString &k, int r) { (this->*slot)(k, r); }, nullptr, &rc);
    // A table can come back together with a non-zero rc, so it is deleted here; deleting null does
    // nothing.
    if (!t || rc != 0) {
        delete t;
        lastMsg(1, codeTexts && rc == 1   ? notOpened
                   : codeTexts && rc == 2 ? QStringLiteral("Нет марок")
                                          : QStringLiteral("Ошибка открытия окна %1").arg(rc));
        return nullptr;
    }
    // The key handlers read and write this input line, so a screen that lacks it is refused before
    // any key can arrive.
    if (!t->hasLine(line)) {
        delete t;
        lastMsg(1, notOpened);
        return nullptr;
    }
    return t;
}

// Returns 0 after the window was shown and the quantity written, otherwise 1 with a message.
// byMark chooses what ENTER takes: a mark, or a box when false. It repoints curPrhFn and
// posMarkiFn, which other windows share, so a caller that still needs its own curPrhFn has to save
// it.
int EgaisPrihAlk::provMarkiPos(int pos, QWidget *parent, bool byMark)
{
    provByMark = byMark;
    lastMsgText.clear();
    posMarkiMode = true;
    const int row = pegaisglob->getCurTTN();
    if (!fileKesh || row < 0 || row >= fileKesh->getRowsOfFile(aktiFn, false)) {
        lastMsg(1, QStringLiteral("Нет ТТН."));
        return 1;
    }
    // The positions are those of the current waybill, never another's.
    curPrhFn = prhDir + EgaisGlob::getSubDirForNd(rowNomDok(row)) + QStringLiteral("/prh.bin");
    EgaisGlob::regFile(curPrhFn, aktDsr);
    const QString nom = rowText(row, TabDsr::getTabFld(ttnDsr, QStringLiteral("номер ТТН")));
    const QString dat = rowText(row, TabDsr::getTabFld(ttnDsr, QStringLiteral("дата ТТН")));
    // This call comes before the setup because the window is opened over posMarkiFn, the marks
    // file of this position. A result of 0 means there is nothing to check.
    if (setKorMarkiPos(row, pos) == 0) {
        lastMsg(1, QStringLiteral("Для позиции %1 нет марок").arg(pos + 1));
        return 1;
    }
    EgaisWinServices::TableSetup setup;
    setup.dsr = markiTtnDsr;
    setup.file = posMarkiFn;
    setup.screen = QStringLiteral("Проверка марок");
    setup.enterPk = true;
    setup.title = QStringLiteral("Накладная № %1 от %2. Позиция %3.").arg(nom, dat).arg(pos + 1);
    provTable = openTable(parent, setup, &EgaisPrihAlk::slMarki, vvodName, true);
    if (!provTable)
        return 1;
    if (!byMark && provTable->hasLabel(QStringLiteral("LbVvod")))
        provTable->setLabel(QStringLiteral("LbVvod"), QStringLiteral("Коробка"));
    provTable->browse(0, 0, TypeErrText_());
    delete provTable;
    provTable = nullptr;
    // The position's quantity follows the ticks; one not written is told.
    if (!setKolPoMarki(pos)) {
        lastMsg(1, QStringLiteral("Не записано количество позиции %1 по маркам").arg(pos + 1));
        return 1;
    }
    return 0;
}

// Works on the rows of posMarkiFn while provMarkiPos is in browse. A successful scan clears the
// input line for the next one and redraws the table at the row it hit.
void EgaisPrihAlk::slMarki(const QString &key, int row)
{
    EgaisWinServices::Table *t = provTable;
    // The handler is handed over before openTable returns, so a key that comes while the window is
    // being built finds null here.
    if (!t)
        return;
    const auto clearLine = [t] {
        t->setLineText(vvodName, QString());
        t->focusLine(vvodName);
    };
    if (key == QLatin1String("SBROS")) {
        clearLine();
    } else if (key == QLatin1String("ENTER")) {
        const QString text = t->lineText(vvodName).trimmed();
        if (provByMark) {
            // The length is tested before the mark is looked up: a text of 67 characters is
            // refused and wiped, so that the next scan starts on an empty line. A mark of the
            // right length that setProvMarka rejects stays in the line instead.
            if (text.size() != 68 && text.size() != 150) {
                clearLine();
                t->reOutTabWid(-1);
                t->errorErrText(TypeErrText_(
                    1, QStringLiteral("Неправильная длина марка - %1, должна быть 68 или 150.").arg(text.size())));
                return;
            }
            const int r = setProvMarka(text);
            if (r < 0) {
                t->errorErrText(TypeErrText_(1, getLastMsg()));
            } else {
                t->reOutTabWid(r);
                t->setLineText(vvodName, QString());
            }
        } else {
            const int r = setProvKorobka(text);
            if (r < 0) {
                t->errorErrText(TypeErrText_(1, getLastMsg()));
            } else {
                t->reOutTabWid(r);
                t->setLineText(vvodName, QString());
            }
        }
        t->focusLine(vvodName);
    } else if (key == QLatin1String("DOPINF")) {
        const QString fn = posMarkiFn;
        // Rows count from 0 and the text counts from 1, so row 0 is shown as mark 1.
        const QString text = QStringLiteral("Марка №: %1\r\n").arg(row + 1)
                             + QStringLiteral("Наличие: %1\r\n").arg(reprOf(fn, row, "наличие"))
                             + QStringLiteral("Номер коробки: %1\r\n").arg(reprOf(fn, row, "номер коробки"))
                             + QStringLiteral("Марка: %1\r\n").arg(reprOf(fn, row, "марка"));
        if (EgaisWinServices::services)
            EgaisWinServices::services->inform(
                QStringLiteral("Позиция по ТТН %1").arg(reprOf(fn, row, "поз.по ТТН")), text, QStringLiteral("ВЫХОД"),
                QString(), nullptr);
        clearLine();
    } else if (key == QLatin1String("INVERT")) {
        // Turning a tick by hand is allowed only with ruchProvMarki; without it the key does
        // nothing and gives no message.
        if (!ruchProvMarki)
            return;
        const QString fn = posMarkiFn;
        const int n = fileKesh->getRowsOfFile(fn, false);
        if (row < 0 || row >= n)
            return;
        // Cleared first so that the text shown on failure belongs to this write. A value other
        // than "+", an empty one included, becomes "+".
        lastMsgText.clear();
        if (!setFlds(fn, row, {{QStringLiteral("наличие"), reprOf(fn, row, "наличие") == QLatin1String("+")
                                                                ? QStringLiteral("-")
                                                                : QStringLiteral("+")}})) {
            t->errorErrText(TypeErrText_(1, lastMsgText));
            return;
        }
        // The cursor goes one row down and wraps at the end: with 3 rows, row 2 is followed by row
        // 0.
        const int next = row + 1 < n ? row + 1 : 0;
        t->reOutTabWid(next);
        t->setRecNum(next);
        clearLine();
    } else if (key == QLatin1String("NACHSNACH")) {
        // Without ruchProvMarki the marks can only be cleared all at once, not ticked. With it the
        // first row decides for the whole file: if row 0 holds "+", all are to get "-", otherwise
        // "+".
        QString value = QStringLiteral("-");
        if (ruchProvMarki)
            value = reprOf(posMarkiFn, 0, "наличие") == QLatin1String("+") ? QStringLiteral("-") : QStringLiteral("+");
        const int a = EgaisWinServices::services
                          ? EgaisWinServices::services->errCase(
                              QStringLiteral("Проверка марок"),
                              QStringLiteral("Все марки будут отмечены '%1.\r\n").arg(value) + QStringLiteral("Отметить?"),
                              QStringLiteral("Да"), QStringLiteral("Нет"), nullptr)
                          : 0;
        // Without the window services the answer counts as 0, so nothing is changed unasked.
        if (a == 1) {
            lastMsgText.clear();
            const bool all = setProvMarki(value);
            t->reOutTabWid(0);
            t->setRecNum(0);
            if (!all)
                t->errorErrText(TypeErrText_(1, lastMsgText));
        }
        clearLine();
    }
}

// Brings the marks file of the position to one row per unit of the actual quantity, then opens it
// for entry. pos is the row in prh.bin, counted from 0. Returns 0 once the window has been shown,
// whatever was entered in it.
int EgaisPrihAlk::vvodMarok(QWidget *parent, int pos)
{
    lastMsgText.clear();
    const int row = pegaisglob->getCurTTN();
    const QString sub = pegaisglob->getSubDirForAkti(row);
    curPrhFn = prhDir + sub + QStringLiteral("/prh.bin");
    if (!fileKesh || !markiDsr)
        return 1;
    EgaisGlob::regFile(curPrhFn, aktDsr);
    // An empty subfolder would make the path point straight into prhDir, so it is refused together
    // with a row outside the file.
    if (sub.isEmpty() || pos < 0 || pos >= fileKesh->getRowsOfFile(curPrhFn, false)) {
        lastMsg(1, QStringLiteral("Нет позиции."));
        return 1;
    }
    QByteArray rec = fileKesh->getRec(curPrhFn, pos);
    // The stored quantity is a scaled integer, and the division drops a fraction: with the scale
    // 1000, 5000 gives 5 marks and 5500 gives 5 as well.
    const int scale = nastrterm && nastrterm->kolvoMnog > 0 ? nastrterm->kolvoMnog : 1000;
    markiKol = int(TabDsr::int64FromRec(&rec, fldFaktKol) / scale);
    markiPoz = reprOf(curPrhFn, pos, "поз.по ТТН");
    // The file is named by the position number from the waybill, not by the row.
    markiPozFn = prhDir + sub + QStringLiteral("/aktmarki%1.bin").arg(markiPoz);
    EgaisGlob::regFile(markiPozFn, markiDsr);
    const int have = fileKesh->getRowsOfFile(markiPozFn, false);
    // With 3 rows and a quantity of 5, 2 default rows are added and the 3 marks already entered
    // stay. With 7 rows the file is cut to 5, and the marks in the cut rows are lost.
    if (have < markiKol) {
        if (fileKesh->dobavRecDflt(markiPozFn, markiKol - have) != 0) {
            lastMsg(1, QStringLiteral("Ошибка добавления записей в файл марок."));
            return 1;
        }
        lastMsg(0, QStringLiteral("В файл марок добавлено %1 записей.").arg(markiKol - have));
    } else if (have > markiKol) {
        if (!fileKesh->truncFile(markiPozFn, markiKol)) {
            lastMsg(1, QStringLiteral("Ошибка удаления записей из файла марок."));
            return 1;
        }
        lastMsg(0, QStringLiteral("Из файла марок удалено %1 записей.").arg(have - markiKol));
    }
    EgaisWinServices::TableSetup setup;
    setup.dsr = markiDsr;
    setup.file = markiPozFn;
    setup.screen = QStringLiteral("Марки");
    // The order of the arg calls matters, since each fills the lowest placeholders left: %1 and
    // %2, then %3, then %4 to %6. The name goes in with the last call, so a percent sign and digit
    // inside it are not taken for a placeholder.
    setup.title = QStringLiteral("Остатки №%1. Позиция %2. Кол-во %3. %4, ёмк. %5, алк. %6")
                      .arg(reprOf(curPrhFn, pos, "факт.кол-во"), markiPoz)
                      .arg(markiKol)
                      .arg(reprOf(curPrhFn, pos, "название"), reprOf(curPrhFn, pos, "ёмкость"),
                           reprOf(curPrhFn, pos, "сод.алкоголя"));
    const bool flags[8] = {true, true, false, false, true, false, false, false};
    std::copy(flags, flags + 8, setup.flags);
    setup.enterPk = true;
    markiTable = openTable(parent, setup, &EgaisPrihAlk::slAktMarki, QStringLiteral("Kolvo"), false);
    if (!markiTable)
        return 1;
    markiTable->browse(0, 0, TypeErrText_());
    delete markiTable;
    markiTable = nullptr;
    return 0;
}

void EgaisPrihAlk::slAktMarki(const QString &key, int row)
{
    EgaisWinServices::Table *t = markiTable;
    const QString kolvo = QStringLiteral("Kolvo");
    if (!t)
        return;
    // Shows the mark of the row just reached, so that ENTER rewrites that same row. It returns
    // before lastMsgText is cleared, so a move of the cursor does not wipe a message.
    if (key == QLatin1String("ROW")) {
        t->setLineText(kolvo, reprOf(markiPozFn, row, "марка"));
        t->focusLine(kolvo);
        return;
    }
    lastMsgText.clear();
    // Empties the input line alone; the mark stored in the row remains.
    if (key == QLatin1String("SBROS")) {
        t->setLineText(kolvo, QString());
        t->focusLine(kolvo);
    } else if (key == QLatin1String("ENTER")) {
        const QString text = t->lineText(kolvo).trimmed();
        // A mark of wrong length is refused; the row keeps the mark it had.
        if (text.size() != 68 && text.size() != 150) {
            t->errorErrText(TypeErrText_(
                1, QStringLiteral("Неправильная длина марка - %1, должна быть 68 или 150.").arg(text.size())));
            return;
        }
        lastMsgText.clear();
        if (!setFlds(markiPozFn, row, {{QStringLiteral("марка"), text}})) {
            t->errorErrText(TypeErrText_(1, lastMsgText));
            return;
        }
        // Redrawn and moved on only after a successful write, so marks can be scanned one after
        // another. On failure the row and the typed text stay for another try.
        t->reOutTabWid(-1);
        t->slDn();
    }
}

bool EgaisPrihAlk::addCharDecP(int code, const QString &name)
{
    return EgaisGlob::addCharDecP(code, name, aktPozTable, &vvodBuf);
}

// The buffer and the visible line are emptied together; otherwise the next character would join
// input that is no longer on the screen.
void EgaisPrihAlk::vvodClear()
{
    vvodBuf.clear();
    if (aktPozTable) {
        aktPozTable->setLineText(QStringLiteral("Vvod"), QString());
        aktPozTable->focusLine(QStringLiteral("Vvod"));
    }
}

// row is a position in curPrhFn, the prh.bin of the current waybill. Quantity changes are written
// to the file at once, while the totals of the waybill wait until the window closes.
void EgaisPrihAlk::slPrihAktPri(const QString &key, int row)
{
    EgaisWinServices::Table *t = aktPozTable;
    if (!t || !fileKesh)
        return;
    const QString lb = QStringLiteral("LbVvod");
    const int wb = pegaisglob->getCurTTN();
    // The quantity is read back from the file, so the label has to be set after setRec to show the
    // new value.
    const auto label = [&](int marks) {
        t->setLabel(lb, QStringLiteral("Поз:%1, марок:%2, факт.кол-во:%3")
                            .arg(row + 1)
                            .arg(marks)
                            .arg(reprOf(curPrhFn, row, "факт.кол-во")));
    };
    if (key == QLatin1String("ROW")) {
        label(setKorMarkiPos(wb, row));
        return;
    }
    // Input characters are used up here, before the record is read; what is left are the command
    // keys.
    if (addCharDecP(-1, key))
        return;
    QByteArray rec = fileKesh->getRec(curPrhFn, row);
    // A record of another length is not touched, because the field offsets would not fit it.
    const bool haveRec = rec.size() == aktDsr->recLen;
    if (key == QLatin1String("SBROS")) {
        vvodClear();
    } else if (key == QLatin1String("IZMKOL")) {
        const QString text = t->lineText(QStringLiteral("Vvod")).trimmed();
        if (!text.isEmpty() && haveRec) {
            bool ok = false;
            const int q = TabDsr::strToInt(text, BinFldDsr::KOLICH, &ok);
            if (ok && q < 0) {
                t->errorErrText(TypeErrText_(1, EgaisGlob::negativeKolText(text)));
            } else if (ok) {
                TabDsr::int64ToRec(q, &rec, fldFaktKol);
                // The difference is the waybill quantity minus the actual one: 10000 and 8000 give
                // 2000, while 12000 received gives -2000. Both fields go out in one setRec, so
                // they stay in step.
                TabDsr::int64ToRec(TabDsr::int64FromRec(&rec, fldTtnKol) - q, &rec, fldRashKol);
                if (fileKesh->setRec(curPrhFn, row, rec)) {
                    t->reOutTabWid(-1);
                    // Set only once the record is written; it makes prihAktPri recompute the
                    // waybill's differences after the window closes.
                    kolIzm = true;
                    label(0);
                } else {
                    t->errorErrText(TypeErrText_(1, EgaisGlob::wrErrText(curPrhFn)));
                }
            } else {
                t->errorErrText(TypeErrText_(1, QStringLiteral("<%1> не количество").arg(text)));
            }
        }
        vvodClear();
    } else if (key == QLatin1String("OTMKOL")) {
        vvodBuf.clear();
        if (haveRec) {
            // Accepts the position as the waybill states it: actual equals declared, so the
            // difference is 0.
            TabDsr::int64ToRec(TabDsr::int64FromRec(&rec, fldTtnKol), &rec, fldFaktKol);
            TabDsr::int64ToRec(0, &rec, fldRashKol);
            if (fileKesh->setRec(curPrhFn, row, rec)) {
                label(0);
                t->reOutTabWid(-1);
                kolIzm = true;
            } else {
                t->errorErrText(TypeErrText_(1, EgaisGlob::wrErrText(curPrhFn)));
            }
        }
    } else if (key == QLatin1String("PROVMARKI") || key == QLatin1String("PROVKOROBKI")) {
        // provMarkiPos builds curPrhFn anew, and this window goes on working with its own file, so
        // the path is kept and put back.
        const QString prh = curPrhFn;
        const int rc = provMarkiPos(row, nullptr, key == QLatin1String("PROVMARKI"));
        curPrhFn = prh;
        t->reOutTabWid(-1);
        if (rc != 0)
            t->errorErrText(TypeErrText_(rc, getLastMsg()));
    } else if (key == QLatin1String("SETKOLMARKI")) {
        // Must come before setKolPoMarki and the label, which take their marks from posMarkiFn.
        usePosMarki(wb, row);
        if (setKolPoMarki(row)) {
            t->reOutTabWid(-1);
            label(fileKesh->getRowsOfFile(posMarkiFn, false));
            vvodClear();
        } else {
            t->errorErrText(TypeErrText_(1, getLastMsg()));
        }
    }
}
