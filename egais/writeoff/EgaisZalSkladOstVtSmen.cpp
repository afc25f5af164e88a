// Opening of tare by shift: the openings of the shift journal gathered into
// one act (a goods row per barcode, a marks file per barcode) and its
// document.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/SysLog.h"
#include "egais/EgaisGlob.h"
#include "egais/EgaisTellor.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"

#include <QFile>
#include <QRegularExpression>


namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// Amount that one opening adds to кол-во: the configured kolvoMnog when it is positive, otherwise
// 1000. With the fallback, three openings of one barcode leave 3000 in its row.
qint64 kolUnit() { return nastrterm && nastrterm->kolvoMnog > 0 ? nastrterm->kolvoMnog : 1000; }

} // namespace

// Hands alkSmenJrnWalk two steps. The first sets the act's file names and empties the goods file;
// the second adds one receipt and relies on those names.
int EgaisZalSkladOst::alkVtSmenBarMrk()
{
    // Opening receipts (kind 22) into the act's goods and marks files.
    return alkSmenJrnWalk(
        22,
        [this] {
            vtSmenBarFfn = vtDir + vtPref + QStringLiteral("_bar.bin");
            vtSmenMrkPref = vtDir + vtPref + QStringLiteral("_mrk");
            EgaisGlob::regFile(vtSmenBarFfn, vtTovDsr);
            return wrOk(fileKesh->setFile(vtSmenBarFfn, QByteArray()), vtSmenBarFfn);
        },
        [this] {
            if (pegaiskas)
                pegaiskas->vtReport(vtChek);
            // Without pegaiskas the barcode stays empty, and alkVtAddBar refuses it, so the
            // receipt ends as an error and not as a blank row.
            vtAddShk = pegaiskas ? pegaiskas->vtShk : QString();
            vtAddMarka = pegaiskas ? pegaiskas->vtMarka : QString();
            vtAddPref = pegaiskas ? pegaiskas->vtPref : QString();
            if (alkVtAddBarMrk() != 0) {
                lastMsg(1, QStringLiteral("Ошибка добавления товара: префикс %1, штрихкод %2, марка %3.")
                               .arg(vtAddPref, vtAddShk, vtAddMarka));
                return 1;
            }
            return 0;
        });
}

// The goods row goes first because alkVtAddBar creates the marks file of a new barcode, to which
// alkVtAddMrk then appends.
int EgaisZalSkladOst::alkVtAddBarMrk()
{
    const int rc = alkVtAddBar();
    return rc == 0 ? alkVtAddMrk() : rc;
}

int EgaisZalSkladOst::alkVtAddBar()
{
    // The barcode names the marks file: letters and digits only.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]+$"));
    // An empty barcode fails here too, before anything is written.
    if (!plain.match(vtAddShk).hasMatch()) {
        lastMsg(1, QStringLiteral("Недопустимый штрихкод <%1>.").arg(vtAddShk));
        return 1;
    }
    EgaisGlob::regFile(vtSmenBarFfn, vtTovDsr);
    // n is the row count and, once a record is appended, also the index of that new record.
    const int n = fileKesh->getRowsOfFile(vtSmenBarFfn, false);
    for (int r = 0; r < n; ++r) {
        // A known barcode only gains quantity; its marks file is left alone, so the marks gathered
        // so far survive.
        if (fileKesh->getReprFromFile(vtSmenBarFfn, r, u("штрихкод"), QString::fromLatin1(fmtPlain)).trimmed() == vtAddShk)
            return wrOk(fileKesh->setInt64ToFile(vtSmenBarFfn, r, u("кол-во"),
                                                 fileKesh->getInt64FromFile(vtSmenBarFfn, r, u("кол-во")) + kolUnit()),
                        vtSmenBarFfn)
                       ? 0
                       : 1;
    }
    // A new barcode: its marks file starts empty; the record is added whole
    // or not at all.
    const QString mrk = vtSmenMrkPref + QLatin1Char('_') + vtAddShk + QStringLiteral(".bin");
    EgaisGlob::regFile(mrk, vtMrkDsr);
    if (!wrOk(fileKesh->setFile(mrk, QByteArray()), mrk) || !wrOk(fileKesh->dobavRecDflt(vtSmenBarFfn, 1) == 0, vtSmenBarFfn))
        return 1;
    // A failure in either field takes the appended row back, otherwise a row without its barcode
    // or quantity would stay in the act.
    if (!setFld(vtSmenBarFfn, n, u("штрихкод"), vtAddShk)
        || !wrOk(fileKesh->setInt64ToFile(vtSmenBarFfn, n, u("кол-во"), kolUnit()), vtSmenBarFfn)) {
        if (!fileKesh->udalRec(vtSmenBarFfn, n))
            lastMsg(1, EgaisGlob::wrErrText(vtSmenBarFfn));
        return 1;
    }
    return 0;
}

int EgaisZalSkladOst::alkVtAddMrk()
{
    // Must be spelled exactly as in alkVtAddBar, which created the file.
    const QString mrk = vtSmenMrkPref + QLatin1Char('_') + vtAddShk + QStringLiteral(".bin");
    EgaisGlob::regFile(mrk, vtMrkDsr);
    const int n = fileKesh->getRowsOfFile(mrk, false);
    if (!wrOk(fileKesh->dobavRecDflt(mrk, 1) == 0, mrk))
        return 1;
    // One row per opening, with no check for repeats: two openings of a barcode give two mark rows
    // beside a quantity of two units.
    if (!setFlds(mrk, n, {{u("номер операции"), vtAddPref}, {u("марка"), vtAddMarka}})) {
        if (!fileKesh->udalRec(mrk, n))
            lastMsg(1, EgaisGlob::wrErrText(mrk));
        return 1;
    }
    return 0;
}

// Sets the file names, place and kind again, so it does not depend on alkVtSmenBarMrk having run
// just before. The document is handed back only if pivRows is empty after building; otherwise the
// caller gets an empty string.
QString EgaisZalSkladOst::creVtSmenSpisAkt()
{
    vtSmenBarFfn = vtDir + vtPref + QStringLiteral("_bar.bin");
    vtSmenMrkPref = vtDir + vtPref + QStringLiteral("_mrk");
    EgaisGlob::regFile(vtSmenBarFfn, vtTovDsr);
    alkMesto = u("Зал");
    alkSpravVid = u("Весь алкоголь");
    flagBezMarok = false;
    const QString kom = QStringLiteral("Смена %1. Вскрытие тары № %2").arg(vtZ.z).arg(vtNomNext);
    const QString prichina = pegaisglob ? pegaisglob->getVtOption(u("причина"), u("Иные цели")) : u("Иные цели");
    const QString doc = creSpisAktPoParam(vtSmenBarFfn, vtAktFfn, vtPref, kom, prichina, vtSmenMrkPref);
    return pivRows.isEmpty() ? doc : QString();
}
