// The hall rests carried into the hall directories, the directory corrected
// by a conducted write-off, and the last operations of warehouse and hall.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/Globals.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "egais/EgaisGlob.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/SortMerge.h"
#include "tables/TabDsr.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

const QString kPlain = QString::fromLatin1(fmtPlain);

} // namespace

// Sorts a table by name and writes it to the file. The data come from content if it is given,
// otherwise from the file itself. Nothing to sort counts as success; a layout without the name
// field is a failure.
bool EgaisZalSkladOst::alkSort(const QString &file, BinTabDsr *dsr, QByteArray *content, bool test)
{
    const int size = fileKesh->fileSize(file, false);
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkSort: \"%1\" %2 \"%3\"").arg(file).arg(size).arg(dsr ? dsr->name : QString()));
    if (size <= 0 && !content)
        return true;
    BinFldDsr *key = TabDsr::getTabFld(dsr, QStringLiteral("название"));
    if (!key)
        return false;
    QByteArray data = content ? *content : fileKesh->getFile(file).value_or(QByteArray());
    if (data.isEmpty())
        return true;
    // The size passed is two and a half times the data: 1000 bytes give 2500.
    SortMerge sm(data.size() / 2 + 2 * data.size());
    if (test) {
        const bool sorted = sm.stTestSort(&data, dsr, key);
        SysLog::logText(QStringLiteral("EgaisZalSkladOst::/alkSort: test: %1").arg(sorted ? "true" : "false"));
        // Data already in order are not written, so with both content and test given, sorted
        // content does not reach the file.
        if (sorted)
            return true;
    }
    bool ok = false;
    QByteArray *out = sm.stSort(&data, &ok, dsr, key);
    // The file is replaced only after a successful sort, so a failed one leaves the old directory
    // in place.
    ok = ok && out && fileKesh->setFile(file, *out);
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::/alkSort: %1").arg(ok ? "true" : "false"));
    return ok;
}

// Adds the quantity of one rest record to the matching directory entry. The result says whether an
// entry was found, and written says whether its new quantity was stored. The two are kept apart
// because a caller appends a new row when nothing is found; a failed write reported as not found
// would double the goods.
bool EgaisZalSkladOst::alkOstEqSprav(const QByteArray &rec, bool *written)
{
    // Starts as true, so that a record without a match is not counted as a failed write.
    if (written)
        *written = true;
    const int n = fileKesh->getRowsOfFile(spravFfn, false);
    if (n <= 0)
        return false;
    QByteArray r = rec;
    BinFldDsr *ostNazv = TabDsr::getTabFld(ostPozDsr, QStringLiteral("название"));
    BinFldDsr *spNazv = TabDsr::getTabFld(zalSpravDsr, QStringLiteral("название"));
    BinFldDsr *spKol = TabDsr::getTabFld(zalSpravDsr, QStringLiteral("кол-во"));
    BinFldDsr *ostKol = TabDsr::getTabFld(ostPozDsr, QStringLiteral("кол-во"));
    BinFldDsr *kod = TabDsr::getTabFld(ostPozDsr, QStringLiteral("алк.код"));
    BinFldDsr *full = TabDsr::getTabFld(ostPozDsr, QStringLiteral("производитель:полн.название"));
    if (!ostNazv || !spNazv || !spKol || !ostKol || !kod || !full)
        return false;
    const QString name = TabDsr::reprFromRec(&r, ostNazv, QString()).trimmed();
    // Besides the name, the raw bytes from the alcohol code up to, but not including, the
    // producer's full name must agree. The offsets come from the rests layout and are used on
    // directory records too, so both layouts must be the same over this stretch.
    const QByteArray span = r.mid(kod->offset, full->offset - kod->offset);
    for (int k = 0; k < n; ++k) {
        if (fileKesh->getReprFromFile(spravFfn, k, spNazv, QString()).trimmed() != name)
            continue;
        if (fileKesh->getRec(spravFfn, k).mid(kod->offset, full->offset - kod->offset) != span)
            continue;
        // The quantity is added, not replaced, because several rest records can belong to one
        // entry: from 0, records of 5 and 3 make 8.
        const qint64 old = fileKesh->getInt64FromFile(spravFfn, k, QStringLiteral("кол-во"));
        const qint64 add = TabDsr::int64FromRec(&r, ostKol);
        if (!fileKesh->setInt64ToFile(spravFfn, k, QStringLiteral("кол-во"), old + add)) {
            lastMsg(1, QStringLiteral("Остаток товара <%1> не записан в справочник.").arg(name));
            if (written)
                *written = false;
        }
        SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkOstEqSprav k: %1 %2 %3 %4 %5")
                            .arg(k)
                            .arg(fileKesh->getReprFromFile(spravFfn, k, spNazv, kPlain).trimmed())
                            .arg(add)
                            .arg(old)
                            .arg(old + add));
        return true;
    }
    return false;
}

// Carries the hall rests into the directory of one kind. The directory is sorted, its quantities
// are set to zero if asked, and then each rest record is added to its entry or appended as a new
// one. Returns 0 when done, 1 on an error or a cancel, and 2 when entries without a barcode were
// appended. Without zeroing, the rests are added on top of the present quantities, so a repeated
// run counts them twice.
int EgaisZalSkladOst::alkOstToSpravKP(const QString &kind, bool zero, QWidget *parent)
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkOstToSprav: %1 %2").arg(kind, zero ? "true" : "false"));
    alkMesto = QStringLiteral("Зал");
    alkSpravVid = kind;
    lastMsgText.clear();
    if (alkSetParm() != 0 || !bindNewFile(spravFfn, zalSpravDsr))
        return 1;
    const QString word = kind == QStringLiteral("Только пиво") ? QStringLiteral("пива") : QStringLiteral("алкоголя");
    setRptExecWin(parent);
    setRptTitle(QStringLiteral("Сортировка справочника %1.").arg(word));
    // Entries appended by an earlier run stand at the end, so the order is restored first. The
    // test flag avoids rewriting a directory that is in order already.
    if (!alkSort(spravFfn, zalSpravDsr, nullptr, true)) {
        delRptExecWin();
        lastMsg(1, QStringLiteral("Ошибка при сортировке справочника %1.").arg(word));
        return 1;
    }
    const int nSprav = fileKesh->getRowsOfFile(spravFfn, false);
    // The quantities go to zero all at once, or not at all.
    if (zero && nSprav > 0) {
        setRptTitle(QStringLiteral("Обнуление количеств справочника %1.").arg(word));
        BinFldDsr *kol = TabDsr::getTabFld(zalSpravDsr, QStringLiteral("кол-во"));
        QByteArray all = fileKesh->getFile(spravFfn).value_or(QByteArray());
        const int len = zalSpravDsr->recLen;
        // The zeros are put into a copy in memory, one whole record at a time; an incomplete
        // record at the end is left alone. The file changes only with the single write below.
        for (int i = 0; kol && len > 0 && (i + 1) * len <= all.size(); ++i) {
            QByteArray rec = all.mid(i * len, len);
            TabDsr::int64ToRec(0, &rec, kol);
            all.replace(i * len, len, rec);
        }
        if (!kol || !fileKesh->setFile(spravFfn, all)) {
            delRptExecWin();
            lastMsg(1, QStringLiteral("Не обнулены количества справочника %1.").arg(word));
            return 1;
        }
    }
    // A missing rests file is no error. The zeroing above has already been done by then, so the
    // directory keeps its zero quantities.
    if (!QFileInfo::exists(alkOstFfn)) {
        lastMsg(0, QStringLiteral("Нет остатков"));
        delRptExecWin();
        return 0;
    }
    bindFile(alkOstFfn, ostPozDsr);
    m_alkcount = fileKesh->getRowsOfFile(alkOstFfn, false);
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkOstToSprav count: %1 %2").arg(alkOstFfn).arg(m_alkcount));
    if (m_alkcount <= 0) {
        delRptExecWin();
        return 0;
    }
    BinFldDsr *bar = TabDsr::getTabFld(zalSpravDsr, QStringLiteral("штрихкод"));
    // A new entry is the rest record up to the barcode field, followed by the directory's default
    // values. If the barcode began at byte 200 of a 260 byte record, 200 bytes would come from the
    // rest and 60 from the defaults.
    const QByteArray tail = bar ? zalSpravDsr->dfltRec.mid(bar->offset) : QByteArray();
    setRptTitle(QStringLiteral("Исправление остатков в справочнике %1.").arg(word));
    bool added = false;
    int failed = 0;
    for (int i = 0; i < m_alkcount; ++i) {
        if (rptExecWin)
            rptExecWin->setState(QStringLiteral("Всего %1, обработано %2.").arg(m_alkcount).arg(i));
        // Lets the progress window redraw and take input during the loop, which otherwise would
        // not return to the event loop.
        QCoreApplication::processEvents();
        const QByteArray rec = fileKesh->getRec(alkOstFfn, i);
        bool written = true;
        if (alkOstEqSprav(rec, &written)) {
            if (!written)
                ++failed;
        } else {
            QByteArray full = rec.left(bar ? bar->offset : rec.size()) + tail;
            if (full.size() == zalSpravDsr->recLen && !fileKesh->dobRec(spravFfn, full)) {
                lastMsg(1, QStringLiteral("Позиция %1 остатков не добавлена в справочник %2.").arg(i + 1).arg(word));
                ++failed;
            } else {
                added = true;
            }
        }
        // Checked after the record is dealt with, so a cancel stops between records. What was
        // added up to then stays in the directory.
        if (flagOtmena) {
            delRptExecWin();
            lastMsg(1, QStringLiteral("Исправление остатков в справочнике %1 отменено оператором.").arg(word));
            return 1;
        }
    }
    delRptExecWin();
    if (failed > 0) {
        lastMsg(1, QStringLiteral("Остатки в справочнике %1 заменены не все: позиций с ошибками %2.").arg(word).arg(failed));
        return 1;
    }
    if (added) {
        lastMsg(1, QStringLiteral("Добавлены товары без штрихкода"));
        return 2;
    }
    lastMsg(0, QStringLiteral("Остатки заменены"));
    return 0;
}

// Runs both kinds, the second even if the first failed. Returns 0 only if both gave 0, so code 2
// for appended goods becomes 1 here, and the text tells the cases apart.
int EgaisZalSkladOst::alkOstToSprav(bool zero, QWidget *parent)
{
    const int piv = alkOstToSpravKP(QStringLiteral("Только пиво"), zero, parent);
    // The second run clears lastMsgText, so the first message is kept aside and the two are joined
    // afterwards.
    const QString pivMsg = lastMsgText;
    const int kra = alkOstToSpravKP(QStringLiteral("Крепкий алкоголь"), zero, parent);
    if (!pivMsg.isEmpty())
        lastMsgText = pivMsg + (lastMsgText.isEmpty() ? QString() : QStringLiteral("\r\n") + lastMsgText);
    return piv == 0 && kra == 0 ? 0 : 1;
}

// Subtracts the quantities of a conducted write-off from the directory, once for each act. The
// state of the act guards against a repeat: it must say that the act was conducted, and it is
// changed after the directory has been written.
int EgaisZalSkladOst::alkKorrOst(const QString &pozFfn, const QString &aktFfn)
{
    lastMsgText.clear();
    const QString state = fileKesh->getReprFromFile(aktFfn, 0, QStringLiteral("состояние"), kPlain).trimmed();
    if (!state.contains(QStringLiteral("акт проведён"))) {
        lastMsg(1, QStringLiteral("Акт не проведён"));
        return 1;
    }
    // The corrected state also contains the words tested above, so it needs this exact comparison
    // to be turned away.
    if (state == QStringLiteral("акт проведён, остатки скорректированы")) {
        lastMsg(1, QStringLiteral("Остатки уже скорректированы"));
        return 1;
    }
    const int n = fileKesh->getRowsOfFile(pozFfn, false);
    if (n <= 0) {
        lastMsg(1, QStringLiteral("Нет позиций."));
        return 1;
    }
    // All or nothing: every barcode is found first, so that a failed run
    // subtracts nothing and a repeated one nothing twice.
    const int rows = fileKesh->getRowsOfFile(spravFfn, false);
    // Returns the first directory row with the barcode. An empty barcode finds nothing, otherwise
    // it would match the entries that have none.
    const auto findBar = [&](const QString &bar) {
        for (int r = 0; r < rows; ++r)
            if (!bar.isEmpty()
                && fileKesh->getReprFromFile(spravFfn, r, QStringLiteral("штрихкод"), kPlain).trimmed() == bar)
                return r;
        return -1;
    };
    QList<int> at;
    bool failed = false;
    for (int i = 0; i < n; ++i) {
        const QString bar = fileKesh->getReprFromFile(pozFfn, i, QStringLiteral("штрихкод"), kPlain).trimmed();
        const int k = findBar(bar);
        if (k < 0) {
            lastMsg(1, QStringLiteral("Ошибка поиска для позиции %1, штрихкод %2.").arg(i + 1).arg(bar));
            failed = true;
        }
        // The row is stored even when it is -1, to keep the list in step with the positions. Such
        // a value is never used, because a failed search returns before the subtraction.
        at << k;
    }
    if (failed)
        return 1;
    // The directory is written whole once: a failed write subtracts
    // nothing.
    BinTabDsr *dsr = fileKesh->getFileDsr(spravFfn);
    BinFldDsr *kol = dsr ? TabDsr::getTabFld(dsr, QStringLiteral("кол-во")) : nullptr;
    QByteArray all = fileKesh->getFile(spravFfn).value_or(QByteArray());
    const int len = dsr ? dsr->recLen : 0;
    for (int i = 0; kol && len > 0 && i < n; ++i) {
        const int k = at.at(i);
        if ((k + 1) * len > all.size())
            continue;
        QByteArray rec = all.mid(k * len, len);
        // The present quantity is read from the copy in memory, so two positions of the same goods
        // add up: 10 less 3 and then less 4 leaves 3. A result below zero is stored as 0, as with
        // 2 less 5.
        const qint64 left = TabDsr::int64FromRec(&rec, kol) - fileKesh->getInt64FromFile(pozFfn, i, QStringLiteral("кол-во"));
        TabDsr::int64ToRec(qMax<qint64>(0, left), &rec, kol);
        all.replace(k * len, len, rec);
    }
    if (!kol || !fileKesh->setFile(spravFfn, all)) {
        lastMsg(1, QStringLiteral("Остатки не скорректированы: %1").arg(EgaisGlob::wrErrText(spravFfn)));
        return 1;
    }
    // The state is written last. Written earlier, it would block a new attempt after a failed
    // directory write. If this write alone fails, the rests are already reduced, which is why the
    // message forbids a repeat.
    if (!setFld(aktFfn, 0, QStringLiteral("состояние"), QStringLiteral("акт проведён, остатки скорректированы"))) {
        lastMsg(1, QStringLiteral("Остатки скорректированы, но состояние акта не записано: не повторяйте корректировку."));
        return 1;
    }
    lastMsg(0, QStringLiteral("Остатки скорректированы."));
    return 0;
}

// Puts together the report on the last rests query of the warehouse, the last transfer to the hall
// and the last rests query of the hall. Each file is bound to its layout before its fields are
// read, and only its first record is used.
QString EgaisZalSkladOst::alkPosledOperText()
{
    const auto fld = [&](const QString &ffn, const char *f) {
        return fileKesh->getReprFromFile(ffn, 0, QString::fromUtf8(f), kPlain).trimmed();
    };
    bindFile(alkSkladZoAktiFfn, pZsZaprosiDsr);
    bindFile(alkZalZoAktiFfn, pZsZaprosiDsr);
    bindFile(alkVzAktiFfn, alkVzalDsr);
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkPosledOper: %1 %2 %3 %4")
                        .arg(alkSkladZoAktiFfn, alkZalZoAktiFfn, fld(alkSkladZoAktiFfn, "ном.док."),
                             fld(alkZalZoAktiFfn, "ном.док.")));
    // Builds one paragraph. An empty document number, or the text that stands for no act, selects
    // the wording for an absent act; otherwise date, time and state are filled in. The names of
    // the date and time fields are passed in because the transfer file calls them differently.
    const auto block = [&](const QString &ffn, const char *date, const char *time, const QString &present,
                           const QString &absent) {
        const QString nom = fld(ffn, "ном.док.");
        if (nom.isEmpty() || nom == QStringLiteral("нет акта"))
            return absent;
        return present.arg(fld(ffn, date), fld(ffn, time)) + QStringLiteral("  Состояние <%1>.\r\n").arg(fld(ffn, "состояние"));
    };
    return block(alkSkladZoAktiFfn, "дата", "время", QStringLiteral("Акт запроса остатков со склада от %1 %2.\r\n"),
                 QStringLiteral("Акт запроса остатков со склада отсутствует.\r\n"))
           + block(alkVzAktiFfn, "дата Акта", "время Акта",
                   QStringLiteral("Акт перемещения остатков в торговый зал от %1 %2.\r\n"),
                   QStringLiteral("Акт перемещения остатков в торговый зал отсутствует.\r\n"))
           + block(alkZalZoAktiFfn, "дата", "время", QStringLiteral("Акт запроса остатков из торгового зала от %1 %2.\r\n"),
                   QStringLiteral("Акт запроса остатков из торгового зала отсутствует.\r\n"));
}

// Sets the place to the warehouse and leaves it so, which is why methods that work on the hall set
// their own place first. The text is built only after alkSetParm succeeds. Without window services
// nothing is shown and the result is 0.
int EgaisZalSkladOst::alkPosledOper(QWidget *parent)
{
    lastMsgText.clear();
    alkMesto = QStringLiteral("Склад");
    if (alkSetParm() != 0)
        return 1;
    const QString text = alkPosledOperText();
    if (EgaisWinServices *ws = EgaisWinServices::services)
        ws->inform(QStringLiteral("Последние операции"), text, QString(), QStringLiteral("Выйти"), parent);
    return 0;
}
