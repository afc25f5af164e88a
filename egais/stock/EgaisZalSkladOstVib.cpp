// Filling a positions set: products chosen from the last rests of the place
// (write-off) or from the product lists by INN (putting on balance), and the
// excise marks of a write-off position, one marks file a position.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "egais/EgaisGlob.h"
#include "egais/TypeKfxDescr.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <memory>

namespace {

// A field of one layout copied by name into the record of another: false
// when the other layout's field refused the value.
bool copyFld(BinTabDsr *from, QByteArray rec, BinTabDsr *to, QByteArray *out, const QString &name)
{
    BinFldDsr *f = TabDsr::getTabFld(from, name);
    BinFldDsr *t = TabDsr::getTabFld(to, name);
    // A name missing from either layout, or a record too short to hold the field, counts as
    // success and leaves out untouched, so the default already there stays. False therefore means
    // just one thing: the target refused the text.
    if (!f || !t || rec.size() < f->offset + f->len)
        return true;
    // Two fields of one numeric type pass the raw integer over with no formatting. Text,
    // enumerations and fields of differing types go through their printed form below, which the
    // target field then parses by its own rules.
    if (f->type == t->type && f->type != BinFldDsr::TEXT && f->type != BinFldDsr::ENUM) {
        TabDsr::int64ToRec(TabDsr::int64FromRec(&rec, f), out, t);
        return true;
    }
    return TabDsr::reprToRec(TabDsr::reprFromRec(&rec, f, QString::fromLatin1(fmtPlain)).trimmed(), out, t, false);
}

} // namespace

// An empty optional means the file could not be opened or read whole; an empty list means there is
// no field description or no product line was found. Callers must keep the two apart. Only lines
// that begin with the separator character count as products.
std::optional<QList<QStringList>> EgaisZalSkladOst::spReadProducts(const QString &txtFfn) const
{
    QList<QStringList> products;
    if (!prdPozKfx || !prdPozKfx->xmlPolya)
        return products;
    // A list read short is none, as one that does not open: its product at
    // the cut would go into a document with its last value cut, and the
    // products after it would be taken for none.
    QFile f(txtFfn);
    QByteArray bytes;
    if (!f.open(QIODevice::ReadOnly) || !readWhole(&f, &bytes))
        return std::nullopt;
    // The region code's place in the field list sets the least length of a product line: at index
    // 12, a line needs 13 fields or more and a shorter one is passed over.
    const int regionAt = prdPozKfx->xmlPolya->indexOf(QStringLiteral("Producer/address/RegionCode"));
    QTextStream ts(bytes);
    ts.setCodec("UTF-8");
    for (QString line : ts.readAll().split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.at(0) != prdPozKfx->sep)
            continue;
        QString rest = line.mid(1).trimmed();
        // Just one closing semicolon is cut, so a last field left blank keeps its own separator:
        // "a;b;" becomes "a;b", while "a;b;;" becomes "a;b;".
        if (rest.endsWith(QLatin1Char(';')))
            rest.chop(1);
        const QStringList flds = EgaisGlob::splitEscSemiCol(rest);
        if (flds.size() <= regionAt)
            continue;
        products << flds;
    }
    return products;
}

// Returns 0 when the window is closed without a choice, 1 when the choice could not be offered, 2
// when the chosen records were added and 3 when adding failed.
int EgaisZalSkladOst::zsViborProdOst(QWidget *parent)
{
    lastMsgText.clear();
    if (ostSetDir() != 0)
        return 1;
    const int n = fileKesh->getRowsOfFile(ostAktiFfn, false);
    if (n <= 0) {
        lastMsg(1, QStringLiteral("Нет остатков."));
        return 1;
    }
    // The last rests are those with the largest document number, wherever they stand in the file:
    // rows 7, 12 and 9 give 12. Text that is no number reads as 0, so it cannot win over a
    // positive one.
    int top = -1;
    for (int i = 0; i < n; ++i)
        top = qMax(top, fileKesh->getReprFromFile(ostAktiFfn, i, QStringLiteral("ном.док."), QString()).trimmed().toInt());
    // Kept as a member because zsAddPoz writes it into every position taken from these rests.
    ostNomDok = QString::number(top);
    const QString ost = getOstFfn(QStringLiteral("ost.bin"));
    bindFile(ost, ostPozDsr);
    bool ok = false;
    EgaisWinServices *ws = EgaisWinServices::services;
    std::unique_ptr<EgaisWinServices::Search> dlg(
        ws ? ws->search(parent, ostPozDsr, QStringLiteral("Запрос остатков/Позиции/дк"),
                        [this](bool file) { slZsViborRecFile(file); }, &ok)
           : nullptr);
    // With no window services dlg is null, so that case and a failed setup end here with the same
    // message.
    if (!dlg || !ok) {
        lastMsg(1, QStringLiteral("Ошибки инициализации окна поиска."));
        return 1;
    }
    // Cleared before the window runs, so that an earlier choice of a whole file does not decide
    // how this one is handled. After exec the flag selects between adding a file of records and
    // adding one record.
    zsViborFlag = false;
    if (dlg->exec(ost, QStringLiteral("Выбор продукции из последних остатков. Документ № %1").arg(ostNomDok), QString())
        != 1)
        return 0;
    int rc;
    if (zsViborFlag) {
        rc = zsAddFile(dlg->getCurFile(), dlg->getMainCurFileRecs());
    } else {
        // Must be set before zsAddPoz, which works out the position number from it.
        zsCurRec = dlg->getMainCurRec();
        rc = zsAddPoz(dlg->getRec(-1));
    }
    return rc == 0 ? 2 : 3;
}

// Builds the whole position in memory and appends it last, so a refused field leaves the positions
// file as it was. flagPnb picks the source layout: product lists when putting on balance, rests
// otherwise. Returns 0 on success, or 1 with a message.
int EgaisZalSkladOst::zsAddPoz(const QByteArray &rec)
{
    BinTabDsr *from = flagPnb ? prdPozDsr : ostPozDsr;
    // The length must match the source layout exactly. This turns away an empty record, such as
    // one from a failed read, before any field offset is used on it.
    if (!zsPozDsr || !from || rec.size() != from->recLen) {
        lastMsg(1, QStringLiteral("Ошибка добавления позиции."));
        return 1;
    }
    QByteArray out = zsPozDsr->dfltRec;
    QStringList names;
    if (flagPnb) {
        names = QStringList{QStringLiteral("производитель:принадлежность"), QStringLiteral("позиция"), QStringLiteral("название"),
                 QStringLiteral("ёмкость"), QStringLiteral("сод.алкоголя"), QStringLiteral("алк.код"),
                 QStringLiteral("код вида прод."), QStringLiteral("производитель:название"),
                 QStringLiteral("производитель:описание")};
    } else {
        names = QStringList{QStringLiteral("название"), QStringLiteral("кол-во"), QStringLiteral("ёмкость"),
                 QStringLiteral("сод.алкоголя"), QStringLiteral("алк.код"), QStringLiteral("код вида прод."),
                 QStringLiteral("производитель:название"), QStringLiteral("производитель:описание"),
                 QStringLiteral("ИНН")};
    }
    for (const QString &name : names) {
        if (!copyFld(from, rec, zsPozDsr, &out, name)) {
            lastMsg(1, QStringLiteral("Ошибка добавления позиции: поле <%1>.").arg(name));
            return 1;
        }
    }
    // Neither the INN nor the quantity is among the names copied from a product list. The INN is
    // the one chosen in zsViborINN, and the quantity starts at 0.
    if (flagPnb) {
        if (!TabDsr::reprToRec(innCur, &out, TabDsr::getTabFld(zsPozDsr, QStringLiteral("ИНН")), false)) {
            lastMsg(1, QStringLiteral("Ошибка добавления позиции: поле <ИНН>."));
            return 1;
        }
        TabDsr::int64ToRec(0, &out, TabDsr::getTabFld(zsPozDsr, QStringLiteral("кол-во")));
    } else {
        if (!TabDsr::reprToRec(ostNomDok, &out, TabDsr::getTabFld(zsPozDsr, QStringLiteral("остатки")), false)) {
            lastMsg(1, QStringLiteral("Ошибка добавления позиции: поле <остатки>."));
            return 1;
        }
        // For rests the position is the one-based row in the main rests file: row 4 is stored as
        // 5. vvodMarok later builds the name of the marks file from this number, giving
        // marki5.bin.
        if (BinFldDsr *nf = TabDsr::getTabFld(zsPozDsr, QStringLiteral("позиция")))
            TabDsr::intToRec(zsCurRec + 1, &out, nf);
    }
    if (!fileKesh->dobRec(zsPozFfn, out)) {
        lastMsg(1, QStringLiteral("Ошибка добавления позиции."));
        return 1;
    }
    zsDropAco();
    return 0;
}

// Adds each record of a chosen file. rows gives, for record i, its row in the main rests file, so
// with rows {4, 9} the two positions are numbered 5 and 10. It stops at the first failure, and
// positions appended before that stay.
int EgaisZalSkladOst::zsAddFile(const QString &file, const QList<int> &rows)
{
    if (flagPnb)
        return 3;
    bindFile(file, ostPozDsr);
    const int n = fileKesh->getRowsOfFile(file, false);
    for (int i = 0; i < n; ++i) {
        // A list shorter than the file yields -1 here and ends the run, since the record's
        // position number would be unknown.
        zsCurRec = rows.value(i, -1);
        if (zsCurRec < 0 || zsAddPoz(fileKesh->getRec(file, i)) != 0)
            return 1;
    }
    return 0;
}

// Alternates between the INN choice and the product choice until the INN window is closed, so
// several products can be added in one visit. The result is that of the last attempt: 0 for none,
// 2 for added, 3 for failed. A window that cannot be opened returns 1, whatever was added before.
// flagPnb must be on by the time zsAddPoz is called, or the record is measured against the rests
// layout.
int EgaisZalSkladOst::zsViborProdInn(QWidget *parent)
{
    lastMsgText.clear();
    flagSpPrd = true;
    if (spSetDir() != 0)
        return 1;
    int result = 0;
    // A list not rebuilt whole is shown in the choice.
    QString errText = spCreInniForInns() != 0 ? lastMsgText : QString();
    EgaisWinServices *ws = EgaisWinServices::services;
    for (;;) {
        lastMsgText.clear();
        const int rc = zsViborINN(parent, errText);
        if (rc == 1)
            return 1;
        if (rc == 2)
            return result;
        // A bad choice is not final: its message is carried into the next opening of the INN
        // window.
        if (rc == 3) {
            errText = lastMsgText;
            continue;
        }
        bool ok = false;
        std::unique_ptr<EgaisWinServices::Search> dlg(
            ws ? ws->search(parent, prdPozDsr, QStringLiteral("Список продукции/Позиции/дк"), {}, &ok) : nullptr);
        if (!dlg || !ok) {
            lastMsg(1, QStringLiteral("Ошибки инициализации окна поиска."));
            return 1;
        }
        const QString pos = getInnFfn(QStringLiteral("pos.bin"));
        bindFile(pos, prdPozDsr);
        if (dlg->exec(pos, QStringLiteral("Выбор продукции для ИНН %1.").arg(innCur), QStringLiteral("название")) == 1) {
            if (zsAddPoz(dlg->getRec(-1)) == 0) {
                result = 2;
                errText.clear();
            } else {
                result = 3;
                errText = QStringLiteral("Ошибка добавления позиции.");
            }
        }
    }
}

// Returns 0 with innCur set and the product file bound, 1 when the window fails to open, 2 when it
// is closed without a choice, and 3 when the chosen row cannot be used.
int EgaisZalSkladOst::zsViborINN(QWidget *parent, const QString &errText)
{
    EgaisWinServices::TableSetup setup;
    setup.dsr = prdSpiskiDsr;
    setup.file = prdInniFfn;
    setup.screen = QStringLiteral("Постановка на баланс/ИНН");
    setup.title = QStringLiteral("Выбор списка продукции по ИНН.");
    const bool flags[8] = {false, true, false, false, true, false, false, false};
    std::copy(flags, flags + 8, setup.flags);
    int rc = 1;
    EgaisWinServices *ws = EgaisWinServices::services;
    innRow = -1;
    innDlg = ws ? ws->table(
                      parent, setup, [this](const QString &k, int r) { slZsVibINN(k, r); },
                      [](const QString &, int) {}, &rc)
                : nullptr;
    if (!innDlg) {
        lastMsg(1, QStringLiteral("Ошибка открытия окна %1").arg(rc));
        return 1;
    }
    const int ended = innDlg->exec(0, 0, TypeErrText_(errText.isEmpty() ? 0 : 1, errText));
    // The row reported by the window's signal comes first, and its current row serves when none
    // was reported. Both must be read before the window is deleted.
    const int row = innRow >= 0 ? innRow : innDlg->curRow();
    delete innDlg;
    innDlg = nullptr;
    if (ended != 1)
        return 2;
    // The row is checked against the file as it is now, and an empty or unreadable file lets no
    // row through.
    if (row < 0 || row >= fileKesh->getRowsOfFile(prdInniFfn, false)) {
        lastMsg(1, QStringLiteral("Ошибка выбора"));
        return 3;
    }
    innCur = fileKesh->getReprFromFile(prdInniFfn, row, QStringLiteral("ИНН"), QString()).trimmed();
    if (innCur.isEmpty()) {
        lastMsg(1, QStringLiteral("В выбранной записи нет ИНН."));
        return 3;
    }
    const QString pos = getInnFfn(QStringLiteral("pos.bin"));
    bindFile(pos, prdPozDsr);
    if (!QFileInfo::exists(pos) || fileKesh->getRowsOfFile(pos, false) <= 0) {
        lastMsg(1, QStringLiteral("Справочник продукции для выбранного ИНН пустой."));
        return 3;
    }
    return 0;
}

void EgaisZalSkladOst::slZsVibINN(const QString &key, int row)
{
    if (key == QLatin1String("ROW"))
        innRow = row;
    else
        lastMsgText.clear();
}

// Opens the marks window only when the marks file has exactly one row per unit of the position. If
// rows had to be added or cut, it returns 1 with a message saying how many, and the window opens
// on the next call.
int EgaisZalSkladOst::vvodMarok(QWidget *parent, int row)
{
    lastMsgText.clear();
    if (row < 0 || row >= fileKesh->getRowsOfFile(zsPozFfn, false)) {
        lastMsg(1, QStringLiteral("Ошибка выбора. Нет такой записи."));
        return 1;
    }
    // The quantity is stored as an integer multiplied by the scale, 1000 unless the settings give
    // a positive one. So 12000 means 12 marks, and 2500 gives 2, as the fraction is dropped.
    const double scale = nastrterm && nastrterm->kolvoMnog > 0 ? nastrterm->kolvoMnog : 1000.0;
    mrkKol = int(fileKesh->getInt64FromFile(zsPozFfn, row, QStringLiteral("кол-во")) / scale);
    const auto poz = [&](const char *f) {
        return fileKesh->getReprFromFile(zsPozFfn, row, QString::fromUtf8(f), QString()).trimmed();
    };
    // The file is tied to the position number and not to the row, so it still belongs to the same
    // position when the rows shift.
    mrkFfn = zsGetFfn(QStringLiteral("marki%1.bin").arg(poz("позиция")));
    bindFile(mrkFfn, mrkDsr);
    if (!QFileInfo::exists(mrkFfn)) {
        // An error from the reset matters only if the file is still absent afterwards.
        if (fileKesh->resetFile(mrkFfn) != 0 && !QFileInfo::exists(mrkFfn)) {
            lastMsg(1, QStringLiteral("Ошибка создания файла марок."));
            return 1;
        }
        if (mrkKol > 0 && fileKesh->dobavRecDflt(mrkFfn, mrkKol) != 0) {
            lastMsg(1, QStringLiteral("Ошибка создания файла марок."));
            return 1;
        }
    }
    const int have = qMax(0, fileKesh->getRowsOfFile(mrkFfn, false));
    // With 12 units and 10 rows, two default rows are added and the marks already entered are
    // kept.
    if (have < mrkKol) {
        if (fileKesh->dobavRecDflt(mrkFfn, mrkKol - have) != 0)
            lastMsg(1, QStringLiteral("Ошибка добавления записей в файл марок."));
        else
            lastMsg(1, QStringLiteral("В файл марок добавлено %1 записей.").arg(mrkKol - have));
        zsDropAco();
        return 1;
    }
    // Cutting to mrkKol rows also discards the marks held in the rows beyond it.
    if (have > mrkKol) {
        if (!fileKesh->truncFile(mrkFfn, mrkKol))
            lastMsg(1, QStringLiteral("Ошибка удаления записей из файла марок."));
        else
            lastMsg(1, QStringLiteral("Из файла марок удалено %1 записей.").arg(have - mrkKol));
        zsDropAco();
        return 1;
    }
    EgaisWinServices::TableSetup setup;
    setup.dsr = mrkDsr;
    setup.file = mrkFfn;
    setup.screen = QStringLiteral("Марки");
    // Each arg call fills the lowest markers still free, so the calls must stay in this order: two
    // texts for %1 and %2, the number for %3, then the last three texts.
    setup.title = QStringLiteral("Остатки №%1. Позиция %2. Кол-во %3. %4, ёмк. %5, алк. %6")
                      .arg(poz("остатки"), poz("позиция"))
                      .arg(mrkKol)
                      .arg(poz("название"), poz("ёмкость"), poz("сод.алкоголя"));
    const bool flags[8] = {false, true, false, false, true, false, false, false};
    std::copy(flags, flags + 8, setup.flags);
    setup.enterPk = true;
    int rc = 1;
    EgaisWinServices *ws = EgaisWinServices::services;
    mrkDlg = ws ? ws->table(
                      parent, setup, [this](const QString &k, int r) { slMarki(k, r); },
                      [](const QString &, int) {}, &rc)
                : nullptr;
    if (!mrkDlg) {
        lastMsg(1, QStringLiteral("Ошибка открытия окна %1").arg(rc));
        return 1;
    }
    // slMarki reads and shows marks through this edit line, so a window without it is of no use.
    if (!mrkDlg->hasLine(QStringLiteral("Kolvo"))) {
        delete mrkDlg;
        mrkDlg = nullptr;
        lastMsg(1, QStringLiteral("Ошибки открытия окна"));
        return 1;
    }
    mrkDlg->browse(0, 0, TypeErrText_());
    delete mrkDlg;
    mrkDlg = nullptr;
    return 0;
}

// ROW shows the mark of the selected row, SBROS empties the edit line without touching the file,
// and ENTER stores the line into the row. Every path but an absent window ends with the focus on
// the edit line, ready for the next mark.
void EgaisZalSkladOst::slMarki(const QString &key, int row)
{
    if (!mrkDlg)
        return;
    const QString ed = QStringLiteral("Kolvo");
    const QString fld = QStringLiteral("марка");
    const bool inFile = row >= 0 && row < fileKesh->getRowsOfFile(mrkFfn, false);
    if (key == QLatin1String("ROW")) {
        mrkDlg->setLineText(ed, inFile ? fileKesh->getReprFromFile(mrkFfn, row, fld, QString()).trimmed() : QString());
        mrkDlg->focusLine(ed);
        return;
    }
    lastMsgText.clear();
    if (key == QLatin1String("SBROS")) {
        mrkDlg->setLineText(ed, QString());
    } else if (key == QLatin1String("ENTER") && inFile) {
        const QString m = mrkDlg->lineText(ed).trimmed();
        // A mark of any other length is never kept: the row stays empty so
        // that the act cannot go with it.
        if (m.size() == 68 || m.size() == 150) {
            // The redraw comes before the result is tested, so the table shows what the file
            // really holds even when the write failed. Only a stored mark moves the cursor down to
            // the next row.
            const bool kept = setFld(mrkFfn, row, fld, m);
            zsDropAco();
            mrkDlg->reOutTabWid(-1);
            if (!kept) {
                mrkDlg->errorErrText(TypeErrText_(1, lastMsgText));
                mrkDlg->focusLine(ed);
                return;
            }
            mrkDlg->slDn();
        } else {
            // This overwrites a good mark entered earlier in the row as well. ENTER on an empty
            // line has length 0 and so clears the row, with the error shown.
            if (!setFld(mrkFfn, row, fld, QString()))
                SysLog::logErrT(lastMsgText);
            zsDropAco();
            mrkDlg->setLineText(ed, QString());
            mrkDlg->reOutTabWid(-1);
            mrkDlg->errorErrText(
                TypeErrText_(1, QStringLiteral("Неправильная длина марка - %1, должна быть 68 или 150.").arg(m.size())));
        }
    }
    mrkDlg->focusLine(ed);
}
