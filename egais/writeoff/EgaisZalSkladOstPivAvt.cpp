// Beer write-off per shift: the automatic run that gathers the shift's beer
// sales into one act, asks about barcodes the hall directory lacks, sends
// the act and waits for EGAIS's answers; its repeat from the menu; the
// rework of the last act from its edited positions with the barcode file
// arithmetic. The answer loop is shared with the opening of tare.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "egais/EgaisTellor.h"
#include "fiscal/FiscReg.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QTime>

#include <memory>

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

QString fmt() { return QString::fromLatin1(fmtPlain); }

// Pairs a whole record with its trimmed barcode. Rows are matched by bar, while rec carries the
// other fields along unread, so a row copied to another file loses nothing.
struct BarRow {
    QString bar;
    QByteArray rec;
};

} // namespace

// Waits first and asks second, round after round, until the act's file shows a final state,
// check() fails or the stop flag is raised. A return of 0 means a final state was reached, not
// that the act was conducted: a refused act gives 0 as well. The two differ in the code passed to
// setStateEnd(), 0 against 1, so a caller that needs a conducted act must look at the end code
// too.
int EgaisZalSkladOst::alkAvtCheckLoop(const QString &aktFfn, const std::function<int()> &check, const QString &tag,
                                      int stepAfterWait)
{
    // Declared outside the loop and handed over by address, so one clock serves all the waits
    // instead of starting at zero in every round.
    QTime elapsed(0, 0);
    for (;;) {
        alkAvtZadergka(QStringLiteral("Проверка ответа на акт списания"), &elapsed, spisParamWaitSec);
        // A caller with no step of its own to show passes a negative number; from 0 up, the step
        // is set again after each wait.
        if (stepAfterWait >= 0)
            setStateAvt(stepAfterWait, true);
        const int rc = check();
        if (rc != 0) {
            addMsgAvtRptExeWin(QStringLiteral("Проверка ответа на акт списания %1").arg(lastMsgText), true);
            setStateEnd(1, false);
            return rc;
        }
        // A 0 from check() says only that the check itself went through. Whether EGAIS has decided
        // is read from the state in the act's file, and a state that is not final leads to another
        // round.
        const QString st = fileKesh->getReprFromFile(aktFfn, 0, u("состояние"), fmt()).trimmed();
        SysLog::logText(QStringLiteral("EgaisZalSkladOst::%1: prov: %2").arg(tag, st));
        if (st == u("акт проведён")) {
            addMsgAvtRptExeWin(QStringLiteral("Акт списания проведён."), true);
            setStateEnd(0, false);
            return 0;
        }
        // The conducted state has been dealt with above, so whatever matches the list here is
        // reported as an error, with EGAIS's comment as the reason.
        if (aktStatKonec.contains(st)) {
            addMsgAvtRptExeWin(QStringLiteral("Ошибка акта списания %1")
                                   .arg(fileKesh->getReprFromFile(aktFfn, 0, u("комент.Ответа"), fmt()).trimmed()),
                               true);
            setStateEnd(1, false);
            return 0;
        }
        // The stop flag is looked at after the answer: if a final state arrives in the same round
        // as the stop, the run ends with that state and not as stopped.
        if (avt.flagAvtOstanov) {
            setStateEnd(2, false);
            lastMsg(1, QStringLiteral("Отчёт остановлен."));
            return 1;
        }
    }
}

// First write-off of a shift. It starts a run only when the shift has no trace of an earlier one;
// otherwise it opens the acts view, so calling it twice for a shift does not build a second act.
int EgaisZalSkladOst::alkPivSpisZall(ParaZI zi, QWidget *parent)
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkPivSpisZall: %1 %2").arg(zi.z).arg(zi.i));
    lastMsgText.clear();
    vtZ = zi;
    alkMesto = u("Зал");
    alkSpravVid = u("Только пиво");
    pivFlag = false;
    // The place and the kind of goods are set before this call, and the numbering below comes
    // after it; a failure ends the method with nothing started.
    if (alkSetParm() != 0)
        return 1;
    getNextPiv(zi);
    // A shift whose acts went to the archive has had its write-off: a new
    // run would send its beer a second time. That they went is the
    // program's own record, not a name in the archive.
    if (alkPivNetBar() != 0 || !getPivAktiCurSmen().isEmpty() || pivArhOf(vtFour(zi.z)).done)
        return alkPivProsmAktiCurSmen(parent);
    // The number is taken only once the checks above have passed; a shift that merely gets its
    // acts shown does not reach this call.
    setNextPiv(zi);
    return alkAvtPivSpisZall(parent);
}

int EgaisZalSkladOst::alkPivSpisLastZall(QWidget *parent)
{
    return alkPivSpisZall(ParaZI(lastFrStat.lastShift, 0), parent);
}

// Repeat of a refused act. It differs from the first run in where the goods come from: the barcode
// file of the last act is copied under the new act's name, and pivFlag tells the run not to gather
// the sales again.
int EgaisZalSkladOst::alkPivPovtSpisZall(ParaZI zi, QWidget *parent)
{
    lastMsgText.clear();
    vtZ = zi;
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkPivPovtSpisZall: %1 %2").arg(zi.z).arg(zi.i));
    alkMesto = u("Зал");
    alkSpravVid = u("Только пиво");
    pivFlag = true;
    if (alkSetParm() != 0)
        return 1;
    getNextPiv(zi);
    // Only a refused act is written off again: one still waiting may yet be
    // conducted, and the beer would go twice. The new act takes its goods.
    const QString st = pivNomPrev > 0 && QFile::exists(pivLastAktFfn)
                           ? fileKesh->getReprFromFile(pivLastAktFfn, 0, u("состояние"), fmt()).trimmed()
                           : QString();
    // With no previous act st is empty, matches neither text and ends here too, so the copy below
    // can count on a last act being there.
    if (st != u("акт не принят") && st != u("акт не проведён")) {
        lastMsg(1, QStringLiteral("Нет отклонённого акта для повторного списания."));
        return 1;
    }
    // The name is built from pivCurPref, which must already stand for the new act; that is why
    // getNextPiv() has to come before this line.
    pivCurBarFfn = pivSmenDir + pivCurPref + QStringLiteral("_bar.bin");
    EgaisGlob::regFile(pivCurBarFfn, vtTovDsr);
    if (!fileKesh->fileCopy(pivLastBarFfn, pivCurBarFfn)) {
        lastMsg(1, QStringLiteral("Ошибка копирования файла %1 в файл %2.").arg(pivLastBarFfn, pivCurBarFfn));
        return 1;
    }
    return alkAvtPivSpisZall(parent);
}

int EgaisZalSkladOst::alkPivPovtSpisLastZall(QWidget *parent)
{
    return alkPivPovtSpisZall(ParaZI(lastFrStat.lastShift, 0), parent);
}

// Common path of the first run, the repeat and the rework. The caller must have set vtZ and
// pivFlag: false makes the run gather the sales itself, true means pivCurBarFfn is already filled.
// The outcome is kept in avtResult and returned as well.
int EgaisZalSkladOst::alkAvtPivSpisZall(QWidget *parent)
{
    lastMsgText.clear();
    // alkPivSpisZall() and alkPivPovtSpisZall() have set these already, but the rework comes
    // straight here without them, so they are set once more before alkSetParm().
    alkMesto = u("Зал");
    alkSpravVid = u("Только пиво");
    flagBezMarok = true;
    if (alkSetParm() != 0)
        return 1;
    avtResult = 0;
    // Both early returns lie before flagAlkAvt and the protocol names are touched, so they have
    // nothing to put back.
    if (!setAvtRptExecWin(parent)) {
        lastMsg(1, QStringLiteral("Ошибка открытия окна отчёта."));
        return 1;
    }
    flagAlkAvt = true;
    // The run window's protocol is the shift's for the time of the run.
    const QString savedProt = avtProtFfn, savedWinProt = avt.avtProtFfn;
    // One protocol per shift: shift 57 writes to alkprotpivspis57.txt, and a repeat for the same
    // shift uses the same name.
    avtProtFfn = srabPath + QStringLiteral("/ostalk/alkprotpivspis%1.txt").arg(vtZ.z);
    avt.avtProtFfn = avtProtFfn;
    avtResult = alkAvtPivSpisExec();
    // The run is a single call with its result stored first, so every way out of it, errors
    // included, passes through these restoring lines.
    avtProtFfn = savedProt;
    avt.avtProtFfn = savedWinProt;
    flagAlkAvt = false;
    return avtResult;
}

int EgaisZalSkladOst::alkAvtPivSpisExec()
{
    // The start time shown, the messages of an earlier run gone.
    avt.begExec();
    avtStepRes = 0;
    // Common ending for errors inside the run: the text goes to the window's messages, the end
    // state becomes 1 and rc is handed back, so a caller can write it as one return.
    const auto fail = [&](const QString &text, int rc) {
        addMsgAvtRptExeWin(text, true);
        setStateEnd(1, false);
        return rc;
    };
    // The act gets its number before anything else, since the first message shows pivCurPref and
    // the files written later are named after it.
    if (pivFlag)
        creNextPiv();
    else
        setNextPiv(vtZ);
    avt.setTitle(QStringLiteral("Пиво. Автоматическое списание по журналу."));
    addMsgAvtRptExeWin(QStringLiteral("Смена %1. Акт %2").arg(vtZ.z).arg(pivCurPref), true);
    // In a repeat or a rework the barcode file was prepared by the caller; gathering the shift's
    // sales here would replace the chosen goods with the full list.
    if (!pivFlag) {
        addMsgAvtRptExeWin(QStringLiteral("Отчёт по операциям продажи пива."), true);
        const int rc = alkPivSmenBar();
        if (rc != 0)
            return fail(QStringLiteral("Ошибка: %1").arg(lastMsgText), rc);
    }
    addMsgAvtRptExeWin(QStringLiteral("Формирование акта списания."), true);
    const QString doc = crePivSmenSpisAkt();
    if (doc.isEmpty())
        return fail(QStringLiteral("Ошибка: %1").arg(lastMsgText), 1);
    // pivRows holds the barcodes for which the beer directory has no entry. With none, the run
    // goes on to sending without a question.
    if (!pivRows.isEmpty()) {
        if (pegaiskas && pegaiskas->printNetShk && prnPivErBar() != 0)
            return fail(QStringLiteral("Ошибка: %1").arg(lastMsgText), 1);
        const QString text = QStringLiteral("Нет записей в справочнике пива для некоторых штрихкодов.")
                             + QStringLiteral("\r\nВсего позиций: %1, без штрихкодов: %2.")
                                   .arg(fileKesh->getRowsOfFile(pivCurBarFfn, false))
                                   .arg(pivRows.size())
                             + QStringLiteral("\r\n.%1").arg(lastMsgText);
        AvtRptServices *s = AvtRptServices::services;
        // Starts as an error, so a missing dialog service ends in the same branch as a window that
        // failed to open.
        int rc = 1;
        std::unique_ptr<AvtRptZaprDialog> dlg(
            s ? s->zaprWin(QStringLiteral("Списание пива по журналу смены. Запрос при ошибке"),
                           QStringLiteral("АлкогольЗал/Списание пива по журналу смены/Запрос при ошибке"), text,
                           avtWidget, &rc, [](const QString &) {})
              : nullptr);
        if (!dlg || rc != 0) {
            SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkAvtPivSpisExec: err: %1").arg(rc));
            return fail(QStringLiteral("Ошибка открытия окна запроса при ошибке"), 1);
        }
        const int answer = dlg->exec();
        // The question window is destroyed before the run goes on or reports the cancel.
        dlg.reset();
        // Consent is the answer 1 alone; closing the window with any other result cancels the
        // write-off before anything is sent.
        if (answer != 1)
            return fail(QStringLiteral("Списание отменено.\r\nОшибки\r\n: %1").arg(lastMsgText), 1);
        if (crePivErBar() != 0)
            return fail(QStringLiteral("Ошибка: %1").arg(lastMsgText), 1);
        // An act of no position is never posted: every barcode stays in the
        // missing-barcode file.
        if (fileKesh->getRowsOfFile(pivCurBarFfn, false) == 0)
            return fail(QStringLiteral("Ошибка: %1").arg(u("Нет товаров для списания")), 1);
    }
    const int rc = alkPivOtprSpis(avtWidget, doc);
    if (rc != 0)
        return fail(QStringLiteral("Ошибка при отправке акта списания. %1")
                        .arg(pegaisadm ? pegaisadm->getLastMsg() : lastMsgText),
                    rc);
    // The state is read back from the act's file, since a 0 from sending does not say which state
    // the act has reached.
    const QString s = fileKesh->getReprFromFile(pivCurAktFfn, 0, u("состояние"), fmt()).trimmed();
    setStateMsg(s, QStringLiteral("Отправка акта списания: %1").arg(s), 0, true);
    // Copied and captured by value: the wait may be long, and each check must keep to the act just
    // sent even if the members come to name another one.
    const QString aktFfn = pivCurAktFfn, pref = pivCurPref;
    const int r = alkAvtCheckLoop(
        aktFfn, [this, aktFfn, pref] { return alkPivProvSpis(avtWidget, aktFfn, pref, true); },
        QStringLiteral("alkAvtPivSpisExec"), -1);
    // The archive step that follows a conducted act is a step of the run:
    // its failure is the run's result.
    if (r == 0 && avt.avtEndCode == 0 && pegaiskas && pegaiskas->peremVArh == u("завершённых актов")
        && alkPivSpisVarhiv() != 0) {
        addMsgAvtRptExeWin(lastMsgText, true);
        setStateEnd(1, false);
        return 1;
    }
    // 0 also covers an act that EGAIS finally refused; the message and the end state set in the
    // loop tell it apart from a conducted one.
    return r;
}

// ---- The rework of the last act ----

int EgaisZalSkladOst::alkPivAvtSpisCurSmen(QWidget *parent)
{
    // Expects pivPozFfn to hold the edited positions that alkPivCrePoz() laid out. Returns 1 when
    // refused or failed before the run, 2 when the run itself failed and 0 when it ended well; the
    // positions view stays open on 1 and closes on the other two.
    lastMsgText.clear();
    EgaisGlob::regFile(pivLastBarFfn, vtTovDsr);
    EgaisGlob::regFile(pivLastErBarFfn, vtTovDsr);
    if (!QFile::exists(pivLastBarFfn) || fileKesh->getRowsOfFile(pivLastBarFfn, false) == 0) {
        lastMsg(1, QStringLiteral("Нет позиций."));
        return 1;
    }
    // A new act of the positions only when EGAIS has not taken the last
    // one: otherwise the same beer would be written off twice.
    EgaisGlob::regFile(pivLastAktFfn, alkSpisAktDsr);
    const QString st = fileKesh->getReprFromFile(pivLastAktFfn, 0, u("состояние"), fmt()).trimmed();
    if (st == u("акт проведён") || st == u("акт проведён, остатки скорректированы")) {
        lastMsg(1, QStringLiteral("Акт %1 успешно завершён. Повторное списание недопустимо.").arg(pivLastPref));
        return 1;
    }
    if (st == u("квитанция получена") || st == u("акт отправлен") || st == u("акт принят")) {
        lastMsg(1, QStringLiteral("Акт %1 ожидает ответа ЕГАИС. Повторное списание недопустимо.").arg(pivLastPref));
        return 1;
    }
    EgaisGlob::regFile(pivPozFfn, pivTovDsr);
    if (fileKesh->getRowsOfFile(pivPozFfn, false) == 0) {
        // With every position deleted there is no act to build, so all goods of the last act are
        // added to its missing-barcode file. The 1 that follows carries the message to the view
        // and does not mean the adding failed.
        if (dobAlkPivBar(pivLastBarFfn, pivLastErBarFfn, pivLastErBarFfn) != 0)
            return 1;
        lastMsgText.clear();
        lastMsg(1, QStringLiteral("Удалены все позиции."));
        return 1;
    }
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkPivOkPoz: poz: %1").arg(fileKesh->getRowsOfFile(pivPozFfn, false)));
    const QString tmp = pivSmenDir + QStringLiteral("tmp_bar.bin");
    const QString tmp1 = pivSmenDir + QStringLiteral("tmp_bar1.bin");
    // Goods are neither lost nor doubled. Say the last act had A 10 and B 4, its missing file B 1,
    // and the user left A 7 and deleted B. tmp is then A 7, tmp1 is A 3 and B 4, and the new
    // missing file gets B 5 and A 3: 15 before, 7 + 8 after.
    if (konvAlkPivBar(pivPozFfn, tmp) != 0 || vichAlkPivBar(pivLastBarFfn, tmp, tmp1) != 0
        || dobAlkPivBar(tmp1, pivLastErBarFfn, pivCurErBarFfn) != 0)
        return 1;
    pivCurBarFfn = pivSmenDir + pivCurPref + QStringLiteral("_bar.bin");
    EgaisGlob::regFile(pivCurBarFfn, vtTovDsr);
    if (!fileKesh->fileCopy(tmp, pivCurBarFfn)) {
        lastMsg(1, QStringLiteral("Ошибка копирования файла %1 в файл %2.").arg(tmp, pivCurBarFfn));
        return 1;
    }
    // Makes the run take the barcode file just copied, as in a repeat.
    pivFlag = true;
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkPivAvtSpisCurSmen: cur: %1").arg(pivNom));
    const int rc = alkAvtPivSpisZall(parent) != 0 ? 2 : 0;
    // Once the new act has its header it is the shift's last one: the views
    // still open work on it, and a second rework numbers past it instead of
    // building over an act that may already be posted.
    if (QFile::exists(pivCurAktFfn))
        getNextPiv(pivZ);
    return rc;
}

namespace {

// The rows of a barcode file with their barcodes.
QList<BarRow> barRows(const QString &ffn)
{
    // A file that does not exist counts as an empty one. This matters for the missing-barcode
    // file, which an act without such barcodes need not have.
    QList<BarRow> out;
    if (!QFile::exists(ffn))
        return out;
    const int n = fileKesh->getRowsOfFile(ffn, false);
    for (int r = 0; r < n; ++r)
        out << BarRow{fileKesh->getReprFromFile(ffn, r, u("штрихкод"), fmt()).trimmed(), fileKesh->getRec(ffn, r)};
    return out;
}

// Gives the first match or -1. The arithmetic below therefore relies on a barcode standing in a
// file once.
int findBar(const QList<BarRow> &rows, const QString &bar)
{
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).bar == bar)
            return i;
    return -1;
}

} // namespace

// Replaces the file's content: it is emptied first and then written in one go, so an empty list
// leaves an empty file. Callers hold their rows in memory by then, which lets the target be one of
// the sources.
int EgaisZalSkladOst::pivWriteBar(const QString &ffn, const QList<QByteArray> &recs)
{
    EgaisGlob::regFile(ffn, vtTovDsr);
    if (!fileKesh->setFile(ffn, QByteArray())) {
        lastMsg(1, QStringLiteral("Ошибка очистки файла %1").arg(ffn));
        return 1;
    }
    QByteArray all;
    for (const QByteArray &r : recs)
        all += r;
    if (!all.isEmpty() && !fileKesh->setFile(ffn, all)) {
        lastMsg(1, QStringLiteral("Ошибка записи файла %1").arg(ffn));
        return 1;
    }
    return 0;
}

// Turns the positions view's rows back into barcode rows: barcode and quantity are carried over,
// the product name is dropped and the rest comes from the default record. One barcode that does
// not fit stops it before dst is touched.
int EgaisZalSkladOst::konvAlkPivBar(const QString &src, const QString &dst)
{
    EgaisGlob::regFile(src, pivTovDsr);
    EgaisGlob::regFile(dst, vtTovDsr);
    QList<QByteArray> recs;
    const int n = fileKesh->getRowsOfFile(src, false);
    for (int r = 0; r < n; ++r) {
        QByteArray rec = vtTovDsr->dfltRec;
        const QString bar = fileKesh->getReprFromFile(src, r, u("штрихкод"), fmt()).trimmed();
        if (!TabDsr::reprToRec(bar, &rec, vtTovDsr, u("штрихкод"))) {
            lastMsg(1, QStringLiteral("Штрихкод <%1> позиции %2 не записан.").arg(bar).arg(r + 1));
            return 1;
        }
        TabDsr::int64ToRec(fileKesh->getInt64FromFile(src, r, u("кол-во")), &rec, TabDsr::getTabFld(vtTovDsr, u("кол-во")));
        recs << rec;
    }
    return pivWriteBar(dst, recs);
}

// Writes a minus b to c, by barcode. A 10 and B 4 less A 7 gives A 3 and B 4; equal quantities
// leave no row. A quantity raised from 10 to 12 gives -2, so that b and c together still add up to
// a.
int EgaisZalSkladOst::vichAlkPivBar(const QString &a, const QString &b, const QString &c)
{
    EgaisGlob::regFile(a, vtTovDsr);
    EgaisGlob::regFile(b, vtTovDsr);
    const QList<BarRow> ra = barRows(a), rb = barRows(b);
    QList<QByteArray> out;
    if (rb.isEmpty()) {
        for (const BarRow &r : ra)
            out << r.rec;
        return pivWriteBar(c, out);
    }
    BinFldDsr *kol = TabDsr::getTabFld(vtTovDsr, u("кол-во"));
    for (const BarRow &r : rb) {
        const int i = findBar(ra, r.bar);
        // b is meant to be made from a, so a barcode that a does not know means the files do not
        // belong together, and c is left unwritten.
        if (i < 0) {
            lastMsg(1, QStringLiteral("Ошибка структуры файлов %1, %2. Штрихкод %3.").arg(a, b, r.bar));
            return 1;
        }
        QByteArray ar = ra.at(i).rec, br = r.rec;
        const qint64 d = TabDsr::int64FromRec(&ar, kol) - TabDsr::int64FromRec(&br, kol);
        if (d != 0) {
            TabDsr::int64ToRec(d, &ar, kol);
            out << ar;
        }
    }
    for (const BarRow &r : ra)
        if (findBar(rb, r.bar) < 0)
            out << r.rec;
    return pivWriteBar(c, out);
}

// Writes a plus b to c, by barcode: b's rows come first with a's quantities added, then the rows
// found in a alone. On a shared barcode the other fields are b's. c may be the same file as b, as
// when all positions were deleted.
int EgaisZalSkladOst::dobAlkPivBar(const QString &a, const QString &b, const QString &c)
{
    EgaisGlob::regFile(a, vtTovDsr);
    EgaisGlob::regFile(b, vtTovDsr);
    const QList<BarRow> ra = barRows(a), rb = barRows(b);
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::dobAlkPivBar: %1 %2 %3 %4 %5")
                        .arg(a)
                        .arg(ra.size())
                        .arg(b)
                        .arg(rb.size())
                        .arg(c));
    QList<QByteArray> out;
    if (ra.isEmpty()) {
        // Nothing to add and the target already is b, so the file need not be rewritten.
        if (c == b)
            return 0;
        for (const BarRow &r : rb)
            out << r.rec;
        return pivWriteBar(c, out);
    }
    BinFldDsr *kol = TabDsr::getTabFld(vtTovDsr, u("кол-во"));
    for (const BarRow &r : rb) {
        QByteArray br = r.rec;
        const int i = findBar(ra, r.bar);
        if (i >= 0) {
            QByteArray ar = ra.at(i).rec;
            TabDsr::int64ToRec(TabDsr::int64FromRec(&br, kol) + TabDsr::int64FromRec(&ar, kol), &br, kol);
        }
        out << br;
    }
    for (const BarRow &r : ra)
        if (findBar(rb, r.bar) < 0)
            out << r.rec;
    return pivWriteBar(c, out);
}
