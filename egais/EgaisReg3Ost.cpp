/*
 * Works out which form B numbers of register 3 still have no marks and lets the user pick one to
 * fetch marks for. The register list comes from a comma-separated text file, and the product and
 * mark directories are cut down to that list and topped up from stock. Comparing the two
 * directories then gives the numbers without marks, which feed the choice window. These lists are
 * members that one step fills and the next reads, so the order in alkGetMrkForFb2 matters.
 * Messages for the caller pile up in lastMsgText, and the directories are reached through the
 * shared fileKesh.
 */
#include "egais/EgaisReg3Ost.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "egais/EgaisGlob.h"
#include "egais/EgaisWinServices.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <optional>

// Reports success through ok, which may be null. The request settings are not read here but in
// init().
EgaisReg3Ost::EgaisReg3Ost(bool *ok)
{
    SysLog::logText(QStringLiteral("EgaisReg3Ost::EgaisReg3Ost:"));
    if (ok)
        *ok = true;
}

void EgaisReg3Ost::init()
{
    SysLog::logText(QStringLiteral("EgaisReg3Ost::init:"));
    // Falls back to 1 both when pegaisglob is absent and when the stored text is not a whole
    // number: " 5 " gives 5, "abc" gives 1. A zero or negative number passes through unchanged.
    const auto option = [](const char *name) {
        const QString v = pegaisglob ? pegaisglob->getVtOption(QString::fromUtf8(name), QStringLiteral("1"))
                                     : QStringLiteral("1");
        bool ok = false;
        const int n = v.trimmed().toInt(&ok);
        return ok ? n : 1;
    };
    maxZapr = option("запрос марок по справке Б: количество запросов");
    periodProv = option("запрос марок по справке Б: периодичность проверки(сек.)");
}

// Any non-zero level goes to the error log, zero to the ordinary one. Either way the text is
// appended as a new line, so earlier messages survive until an operation clears lastMsgText.
void EgaisReg3Ost::lastMsg(int level, const QString &text)
{
    if (level != 0)
        SysLog::logErrT(text);
    else
        SysLog::logText(text);
    if (!lastMsgText.isEmpty())
        lastMsgText += QStringLiteral("\r\n");
    lastMsgText += text;
}

QString EgaisReg3Ost::fb2Of(const QString &file, int row) const
{
    return fileKesh->getReprFromFile(file, row, QStringLiteral("справка Б"), QString::fromLatin1(fmtPlain)).trimmed();
}

// Replaces slFb2Reg3 with the numbers in the text file, or leaves it empty when the file can't be
// read. Callers take an empty list as "nothing known", not as "register 3 is empty".
void EgaisReg3Ost::readFb2Reg3()
{
    slFb2Reg3.clear();
    // A missing list is none; one that reads short is none either, and is
    // told: the numbers past the cut would have their marks dropped from the
    // directories as gone from register 3.
    QFile f(fb2Reg3TxtFfn);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes;
    if (!readWhole(&f, &bytes)) {
        lastMsg(1, QStringLiteral("Не прочитан файл %1").arg(fb2Reg3TxtFfn));
        return;
    }
    slFb2Reg3 = QString::fromUtf8(bytes).split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &s : slFb2Reg3)
        s = s.trimmed();
    // SkipEmptyParts runs before the trimming, so a part of blanks alone gets past it. "A, ,B"
    // splits into three parts, the middle one trims to nothing, and this leaves A and B.
    slFb2Reg3.removeAll(QString());
}

// Reads the file again on each call, so the answer follows the file on disk, and slFb2Reg3 is
// replaced as a side effect. The match is exact, so formB must come already trimmed.
bool EgaisReg3Ost::isFb2InFb2Reg3(const QString &formB)
{
    readFb2Reg3();
    return slFb2Reg3.contains(formB);
}

bool EgaisReg3Ost::isFb2InMrk(const QString &formB)
{
    if (!fileKesh)
        return false;
    const int n = fileKesh->getRowsOfFile(kraReg3MrkBinFfn, false);
    for (int r = 0; r < n; ++r)
        if (fb2Of(kraReg3MrkBinFfn, r) == formB)
            return true;
    return false;
}

// Gives the form B of the first row holding the mark. An empty result means the mark was not
// found, but also a row whose form B is blank.
QString EgaisReg3Ost::getFb2PoMrk(const QString &mark)
{
    if (!fileKesh)
        return QString();
    const int n = fileKesh->getRowsOfFile(kraReg3MrkBinFfn, false);
    for (int r = 0; r < n; ++r)
        if (fileKesh->getReprFromFile(kraReg3MrkBinFfn, r, QStringLiteral("марка"), QString::fromLatin1(fmtPlain))
                .trimmed()
            == mark)
            return fb2Of(kraReg3MrkBinFfn, r);
    return QString();
}

// Builds a mark record on top of the table's default record, so fields other than the form B and
// the mark keep their defaults. An empty array means failure, and callers must test for it before
// writing.
QByteArray EgaisReg3Ost::mrkRec(const QString &formB, const QString &mark) const
{
    if (!pReg3MrkBinDsr)
        return QByteArray();
    QByteArray rec = pReg3MrkBinDsr->dfltRec;
    if (!TabDsr::reprToRec(formB, &rec, TabDsr::getTabFld(pReg3MrkBinDsr, QStringLiteral("справка Б")), false)
        || !TabDsr::reprToRec(mark, &rec, TabDsr::getTabFld(pReg3MrkBinDsr, QStringLiteral("марка")), false))
        return QByteArray();
    return rec;
}

// Returns true on failure and false once the record is added, the reverse of addMrkRecsWhole. It
// does not look for an existing row with the same mark.
bool EgaisReg3Ost::alkAddFb2Mrk(const QString &formB, const QString &mark)
{
    const QByteArray rec = mrkRec(formB, mark);
    return !fileKesh || rec.isEmpty() || !fileKesh->dobRec(kraReg3MrkBinFfn, rec);
}

// Appends a block of ready records in a single write and returns true on success. recs must hold
// whole records of the mark table, laid end to end as mrkRec builds them, because they are joined
// on as raw bytes.
bool EgaisReg3Ost::addMrkRecsWhole(const QByteArray &recs)
{
    if (!fileKesh)
        return false;
    // A directory that is there but does not read is never written over
    // with the new records alone.
    std::optional<QByteArray> now = fileKesh->getFile(kraReg3MrkBinFfn);
    if (!now && QFileInfo::exists(kraReg3MrkBinFfn))
        return false;
    return fileKesh->setFile(kraReg3MrkBinFfn, now.value_or(QByteArray()) + recs);
}

// Returns true on failure, like alkAddFb2Mrk. Only the name and the form B are set; the rest of
// the record stays at its defaults.
bool EgaisReg3Ost::alkAddNamFb2Stat(const QString &name, const QString &formB)
{
    if (!fileKesh || !pReg3AlkBinDsr)
        return true;
    QByteArray rec = pReg3AlkBinDsr->dfltRec;
    if (!TabDsr::reprToRec(name, &rec, TabDsr::getTabFld(pReg3AlkBinDsr, QStringLiteral("название")), false)
        || !TabDsr::reprToRec(formB, &rec, TabDsr::getTabFld(pReg3AlkBinDsr, QStringLiteral("справка Б")), false))
        return true;
    return !fileKesh->dobRec(kraReg3AlkBinFfn, rec);
}

// Deletes the rows whose form B is not in slFb2Reg3. The caller must make sure that fileKesh is
// set and the list is not empty, since an empty list would match no row and clear the whole
// directory.
void EgaisReg3Ost::pruneByReg3(const QString &file)
{
    int r = 0;
    while (r < fileKesh->getRowsOfFile(file, false)) {
        if (!slFb2Reg3.contains(fb2Of(file, r))) {
            // After a deletion the next row moves into position r, so r stays: with rows A, B, C
            // and B gone from the register, C is tested at row 1 on the next pass. A failed
            // deletion steps over the row, otherwise the loop would never end.
            if (!fileKesh->udalRec(file, r))
                ++r;
        } else {
            ++r;
        }
    }
}

// Brings both directories in line with register 3, then collects the form B numbers that have
// marks. The message text is cleared before the list is read, so that a read error stays visible
// to the caller.
void EgaisReg3Ost::formSlFb2FromMrk()
{
    SysLog::logText(QStringLiteral("EgaisReg3Ost::formSlFb2FromMrk alk mrk: %1 %2").arg(kraReg3AlkBinFfn, kraReg3MrkBinFfn));
    lastMsgText.clear();
    readFb2Reg3();
    SysLog::logText(QStringLiteral("EgaisReg3Ost::formSlFb2FromMrk fb2txt: %1 %2")
                        .arg(slFb2Reg3.size())
                        .arg(slFb2Reg3.join(QLatin1Char(','))));
    // An empty list also stands for a file that is missing or did not read, so nothing is pruned
    // then and the directories stay as they were.
    if (!slFb2Reg3.isEmpty() && fileKesh) {
        pruneByReg3(kraReg3AlkBinFfn);
        pruneByReg3(kraReg3MrkBinFfn);
        for (const QString &f : slFb2Reg3)
            dobToReg3AlkFb2(f);
        // Runs after the new rows are added so that they get a barcode too. Only blank barcodes
        // are filled, from the hall directory row with the same alcohol code; a row without a code
        // or a match is left alone.
        const int n = fileKesh->getRowsOfFile(kraReg3AlkBinFfn, false);
        for (int r = 0; r < n; ++r) {
            const QString bar = fileKesh->getReprFromFile(kraReg3AlkBinFfn, r, QStringLiteral("штрихкод"),
                                                          QString::fromLatin1(fmtPlain)).trimmed();
            if (!bar.isEmpty())
                continue;
            const QString code = fileKesh->getReprFromFile(kraReg3AlkBinFfn, r, QStringLiteral("алк.код"),
                                                           QString::fromLatin1(fmtPlain)).trimmed();
            const int h = code.isEmpty() ? -1 : pegaisglob->poiskAlcCode(kraZalAlkBinFfn, code);
            if (h < 0)
                continue;
            const QString hallBar = fileKesh->getReprFromFile(kraZalAlkBinFfn, h, QStringLiteral("штрихкод"),
                                                              QString::fromLatin1(fmtPlain)).trimmed();
            if (!hallBar.isEmpty() && !fileKesh->setReprToFile(kraReg3AlkBinFfn, r, QStringLiteral("штрихкод"), hallBar))
                lastMsg(1, EgaisGlob::wrErrText(kraReg3AlkBinFfn, QStringLiteral("штрихкод")));
        }
    }
    formSlFb2FromMrk16();
}

// Collects each form B of the mark directory once, however many marks it has. It runs even when
// the register list is empty.
void EgaisReg3Ost::formSlFb2FromMrk16()
{
    SysLog::logText(QStringLiteral("EgaisReg3Ost::formSlFb2FromMrk16:"));
    slFb2Mrk.clear();
    const int n = fileKesh ? fileKesh->getRowsOfFile(kraReg3MrkBinFfn, false) : 0;
    for (int r = 0; r < n; ++r) {
        const QString f = fb2Of(kraReg3MrkBinFfn, r);
        if (!slFb2Mrk.contains(f))
            slFb2Mrk << f;
    }
    SysLog::logText(QStringLiteral("EgaisReg3Ost::formSlFb2FromMrk16 fb2frommrk: %1").arg(slFb2Mrk.join(QLatin1Char(','))));
    delOldRplMrk();
    SysLog::logText(QStringLiteral("EgaisReg3Ost::formSlFb2FromMrk16 fb2frommrk: %1").arg(slFb2Mrk.join(QLatin1Char(','))));
}

// Needs slFb2Mrk filled beforehand by formSlFb2FromMrk. With products A, B, C and marks for A
// only, the result is B, C.
void EgaisReg3Ost::formSlFb2FromReg3()
{
    slFb2BezMrk.clear();
    const int n = fileKesh ? fileKesh->getRowsOfFile(kraReg3AlkBinFfn, false) : 0;
    for (int r = 0; r < n; ++r) {
        const QString f = fb2Of(kraReg3AlkBinFfn, r);
        if (!slFb2Mrk.contains(f))
            slFb2BezMrk << f;
    }
    SysLog::logText(QStringLiteral("EgaisReg3Ost::formSlFb2FromReg3: %1").arg(slFb2BezMrk.join(QLatin1Char(','))));
}

// Adds the product row for a form B by copying it from the stock directory. Nothing happens if the
// row is already there or the stock doesn't know the number.
void EgaisReg3Ost::dobToReg3AlkFb2(const QString &formB)
{
    if (!fileKesh || !pReg3AlkBinDsr || !pegaisglob)
        return;
    if (pegaisglob->poiskFb2(kraReg3AlkBinFfn, formB) >= 0)
        return;
    const int r = pegaisglob->poiskFb2(alkSkladZoBinFfn, formB);
    if (r < 0)
        return;
    const QByteArray ost = fileKesh->getRec(alkSkladZoBinFfn, r);
    QByteArray rec = pReg3AlkBinDsr->dfltRec;
    // Lays the stock record over the start of the default one, which relies on both tables
    // beginning with the same fields. The record length never changes: 300 stock bytes over a
    // 320-byte record leave the last 20 at their defaults, while 340 are cut to 320.
    const int len = qMin(ost.size(), rec.size());
    rec.replace(0, len, ost.left(len));
    const bool added = fileKesh->dobRec(kraReg3AlkBinFfn, rec);
    SysLog::logText(QStringLiteral("EgaisReg3Ost::/dobToReg3AlkFb2: %1 %2 %3 %4")
                        .arg(ost.size())
                        .arg(rec.size())
                        .arg(formB, added ? QStringLiteral("true") : QStringLiteral("false")));
}

// Returns 1 with a message when the directory is empty or the window can't be opened, and 0 once
// the window has been closed.
int EgaisReg3Ost::alkSpravMrk(QWidget *parent)
{
    lastMsgText.clear();
    const int n = fileKesh ? fileKesh->getRowsOfFile(kraReg3MrkBinFfn, false) : 0;
    SysLog::logText(QStringLiteral("EgaisReg3Ost::alkSpravMrk: %1 %2").arg(kraReg3MrkBinFfn).arg(n));
    if (n == 0) {
        lastMsg(1, QStringLiteral("Пустой справочник"));
        return 1;
    }
    bool ok = false;
    EgaisWinServices *ws = EgaisWinServices::services;
    std::unique_ptr<EgaisWinServices::Search> dlg(ws ? ws->search(parent, pReg3MrkBinDsr, QString(), {}, &ok) : nullptr);
    if (!dlg || !ok) {
        lastMsg(1, QStringLiteral("Ошибка открытия окна"));
        return 1;
    }
    // A view: no mark is taken from it.
    static_cast<void>(dlg->exec(kraReg3MrkBinFfn, QStringLiteral("Справочник марок. Всего: %1").arg(n), // how it closed changes nothing
                                QStringLiteral("марка")));
    return 0;
}

// Returns 0 when the user leaves without choosing, 1 when something stops it before the request,
// and otherwise the result of alkGetMrkForFb2Exec.
int EgaisReg3Ost::alkGetMrkForFb2(QWidget *parent)
{
    flagRdcOnly = false;
    if (pegaisglob)
        pegaisglob->setDbgEgais(false);
    lastMsgText.clear();
    formSlFb2FromMrk();
    formSlFb2FromReg3();
    SysLog::logText(QStringLiteral("EgaisReg3Ost::alkGetMrkForFb2 frommrk fromreg3: %1 %2")
                        .arg(slFb2Mrk.join(QLatin1Char(',')), slFb2BezMrk.join(QLatin1Char(','))));
    if (slFb2BezMrk.isEmpty()) {
        lastMsg(1, QStringLiteral("Для всех справок Б из региста 3 марки получены"));
        return 1;
    }
    if (!formFb2Kra())
        return 1;
    SysLog::logText(QStringLiteral("EgaisReg3Ost::alkGetMrkForFb2 fb2kra: %1").arg(slFb2Kra.join(QLatin1Char(','))));
    if (slFb2Kra.isEmpty()) {
        lastMsg(1, QStringLiteral("Не найдено ни одного товара по списку справок Б"));
        return 1;
    }
    const QString window = QStringLiteral("Регистр3/Выбор алкоголя для получения марок");
    bool ok = false;
    EgaisWinServices *ws = EgaisWinServices::services;
    std::unique_ptr<EgaisWinServices::Search> dlg(
        ws ? ws->choice(parent, pReg3KraFb2BinDsr, window + QStringLiteral("/дк"), window,
                        {QStringLiteral("Очистка"), QString()}, [this](int n) { slDop(n); }, &ok)
           : nullptr);
    if (!dlg || !ok) {
        dlg.reset();
        lastMsg(1, QStringLiteral("Ошибка открытия окна"));
        return 1;
    }
    int row = 0;
    bool chosen = false, listOk = true;
    for (;;) {
        // Reset before each showing, so that a button pressed last time isn't taken for one
        // pressed now.
        dopCode = -1;
        if (dlg->execAt(kraFb2Ffn, QStringLiteral("Выбор алкоголя для получения марок"), row) != 1)
            break;
        // The row of the searched list, not of a narrowed search result:
        // the list row names the form B.
        const int cur = dlg->getMainCurRec();
        // Remembers the position so that the window reopens on the same row.
        if (cur >= 0)
            row = cur;
        // Still -1 means no extra button was used, so the row itself was confirmed. A position
        // outside slFb2Kra shows the window again, which keeps the later slFb2Kra.at(row) within
        // range.
        if (dopCode == -1) {
            chosen = cur >= 0 && cur < slFb2Kra.size();
            if (chosen)
                break;
            continue;
        }
        if (dopCode == 1 && cur >= 0 && cur < slFb2Kra.size()) {
            SysLog::logText(QStringLiteral("EgaisReg3Ost::alkGetMrkForFb2 dop: %1 %2 %3")
                                .arg(dopCode)
                                .arg(cur)
                                .arg(slFb2Kra.at(cur)));
            removeFb2File(slFb2Kra.at(cur));
            // slFb2Kra and the choice file are read by the same row number, so both must be formed
            // again before the next showing.
            if (!formFb2Kra()) {
                listOk = false;
                break;
            }
        }
    }
    // The window gives the screen and the focus back as it goes.
    dlg.reset();
    if (!listOk)
        return 1;
    if (!chosen) {
        static_cast<void>(fileKesh->removeFile(kraFb2Ffn)); // the choice list is written anew every time
        return 0;
    }
    const QString formB = slFb2Kra.at(row);
    // The title has to be read before the choice file is removed.
    const QString title = fileKesh->getReprFromFile(kraFb2Ffn, row, QStringLiteral("название"), QStringLiteral("0,r, ")).trimmed();
    static_cast<void>(fileKesh->removeFile(kraFb2Ffn)); // the choice list is written anew every time
    avtParent = parent;
    const bool got = isRplMrk(formB);
    SysLog::logText(QStringLiteral("EgaisReg3Ost::alkGetMrkForFb2 exec: %1 %2 %3").arg(row).arg(formB).arg(got));
    if (got) {
        lastMsg(1, QStringLiteral("Марки для справки Б %1 уже получены.").arg(formB));
        return 1;
    }
    if (!avtWinSet.setWin(avtParent, srabPath + QStringLiteral("/ostalk/alkprotmrkfofb2.txt"), QString(), title,
                          &flagOstanov, true)) {
        lastMsg(1, QStringLiteral("Ошибка открытия окна отчёта."));
        return 1;
    }
    // The code is kept so that the report window is closed whatever the outcome.
    const int rc = alkGetMrkForFb2Exec(formB, true);
    avtWinSet.delWin();
    return rc;
}

int EgaisReg3Ost::dbgOstBin()
{
    SysLog::logText(QStringLiteral("EgaisReg3Ost::dbgOstBin:"));
    lastMsgText.clear();
    return 0;
}
