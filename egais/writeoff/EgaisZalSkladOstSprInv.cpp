// The partial inventory of the hall: acts named by day and number, their
// counted positions checked against the goods and the hall beer directory,
// the shortages written off by parameters, deletion and archive.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/ForeignGround.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "egais/EgaisGlob.h"
#include "settings/NastrTerm.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// Gives the layout of the counted positions, and null while tabDsr is not there, so callers pass
// on whatever it returns.
BinTabDsr *invPozDsr() { return tabDsr ? tabDsr->getBinTabDsr(QStringLiteral("ЕГАИС/Частичная инвентаризация/Товары")) : nullptr; }

// The shortages file borrows the layout of another goods table. The code here fills two fields of
// it: the barcode and the quantity to write off.
BinTabDsr *invBarDsr() { return tabDsr ? tabDsr->getBinTabDsr(QStringLiteral("ЕГАИС/Вскрытие тары/Товары")) : nullptr; }

} // namespace

// Has to run before the other inventory methods, because it sets the path of the acts list they
// read. Place and kind are assigned before alkSetParm, in the same order as in alkOstToSpravKP,
// and its code is handed back: alkSpravInvent opens no window unless it is 0.
int EgaisZalSkladOst::alkSpravInvInit()
{
    invAktiFfn = invDir + QStringLiteral("iakti.bin");
    if (fileKesh && alkSpisAktiDsr)
        EgaisGlob::regFile(invAktiFfn, alkSpisAktiDsr);
    // One directory for the counting and the write-off: the hall's beer.
    alkMesto = QStringLiteral("Зал");
    alkSpravVid = QStringLiteral("Только пиво");
    return alkSetParm();
}

// Takes the four digits after the day and the underscore: "i250131_0007_akt.bin" gives "0007", so
// 7. Text that is not a number gives 0.
int EgaisZalSkladOst::getSpravInvPorNom(const QString &name)
{
    bool ok = false;
    const int n = name.mid(8, 4).toInt(&ok);
    return ok ? n : 0;
}

// Expects six digits, year first: "250131" becomes "20250131", which is 31 January 2025. Text of
// another form gives an invalid QDate.
QDate EgaisZalSkladOst::getSpravInvDate(const QString &text)
{
    return QDate::fromString(QStringLiteral("20") + text, QStringLiteral("yyyyMMdd"));
}

// Sorting by name is also sorting by age, since the day is written year first and the number is
// padded with zeros. setNextSpravInv relies on this when it takes the last entry as the newest
// act. The names come back without the folder.
QStringList EgaisZalSkladOst::getSpravInvAkti() const
{
    return QDir(invDir).entryList({QStringLiteral("i*_*_akt.bin")}, QDir::Files, QDir::Name);
}

// Prepares the name and path of the act to be created next, without creating it. Numbers start
// from 1 each day: after i250131_0007 the next act of that day is i250131_0008, while the first
// one of the following day is i250201_0001. Call it again before each creation, or
// alkSpravInvCreAkt would empty and reuse the act made last.
void EgaisZalSkladOst::setNextSpravInv()
{
    const QString today = now().date().toString(QStringLiteral("yyMMdd"));
    const QStringList akti = getSpravInvAkti();
    int next = 1;
    // With no acts left the list file is emptied too, so that no rows of removed acts stay in it.
    if (akti.isEmpty()) {
        if (fileKesh && !fileKesh->setFile(invAktiFfn, QByteArray()))
            lastMsg(1, EgaisGlob::wrErrText(invAktiFfn));
    } else if (getSpravInvDat(akti.last()) == today) {
        next = getSpravInvPorNom(akti.last()) + 1;
    }
    // Four zeros are put in front and the last four characters kept: 12 becomes "000012" and then
    // "0012". The fixed width keeps the name order right and lets getSpravInvPorNom find the
    // digits.
    invNextName = QStringLiteral("i%1_%2").arg(today, QStringLiteral("0000%1").arg(next).right(4));
    invNextAktFfn = invDir + invNextName + QStringLiteral("_akt.bin");
    if (fileKesh && alkSpisAktDsr)
        EgaisGlob::regFile(invNextAktFfn, alkSpisAktDsr);
}

// Rebuilds the acts list from the act files by joining the first record of each, in name order.
// The bytes are copied unconverted, so the list layout must read an act's record as it stands. An
// act file without records gets no row. The list is written once, after all acts are read.
int EgaisZalSkladOst::alkSpravInvCreAkti()
{
    QByteArray all;
    for (const QString &f : getSpravInvAkti()) {
        const QString ffn = invDir + f;
        EgaisGlob::regFile(ffn, alkSpisAktDsr);
        if (fileKesh->getRowsOfFile(ffn, false) > 0)
            all += fileKesh->getRec(ffn, 0);
    }
    return wrOk(fileKesh->setFile(invAktiFfn, all), invAktiFfn) ? 0 : 1;
}

// Turns a row of the acts list into the base name shared by the files of that act. It works
// because alkSpravInvCreAkt stores the base name as the document number. A row outside the list
// gives an empty string, which callers must check before they build a path from it.
QString EgaisZalSkladOst::invName(int row) const
{
    if (!fileKesh || row < 0 || row >= fileKesh->getRowsOfFile(invAktiFfn, false))
        return QString();
    return fileKesh->getReprFromFile(invAktiFfn, row, QStringLiteral("ном.док."), QString::fromLatin1(fmtPlain)).trimmed();
}

// Creates the act prepared by setNextSpravInv, which must have run just before. A negative row
// makes an empty act, another row copies the positions of that act. Returns 0, or 1 when a file
// could not be written.
int EgaisZalSkladOst::alkSpravInvCreAkt(int row)
{
    // A copy starts again: it is an act of its own, whatever the original's state.
    if (!wrOk(fileKesh->setFile(invNextAktFfn, QByteArray()) && fileKesh->dobavRecDflt(invNextAktFfn, 1) == 0,
              invNextAktFfn)
        || !setFlds(invNextAktFfn, 0,
                    {{u("ном.док."), invNextName},
                     {u("дата Акта"), now().date().toString(QStringLiteral("yyyy-MM-dd"))},
                     {u("причина"), u("Реализация")},
                     {u("состояние"), u("в работе")}}))
        return 1;
    invAktFfn = invNextAktFfn;
    invPozFfn = invDir + invNextName + QStringLiteral("_bko.bin");
    EgaisGlob::regFile(invPozFfn, invPozDsr());
    if (row < 0) {
        if (!setFld(invNextAktFfn, 0, u("позиций"), QStringLiteral("0")))
            return 1;
        if (!QFileInfo::exists(invPozFfn) && !wrOk(fileKesh->setFile(invPozFfn, QByteArray()), invPozFfn))
            return 1;
        return 0;
    }
    // The acts list has not been rebuilt at this point, so the row still means the act the
    // operator sees in the window.
    const QString from = invDir + invName(row) + QStringLiteral("_bko.bin");
    EgaisGlob::regFile(from, invPozDsr());
    if (!wrOk(fileKesh->setFile(invPozFfn, QByteArray()), invPozFfn))
        return 1;
    // A source act with no positions file is no error: the copy then starts with the empty file
    // made above. The number of positions is stored later, when alkSpravInvProsmPoz closes its
    // window.
    if (QFileInfo::exists(from) && !fileKesh->fileCopy(from, invPozFfn)) {
        lastMsg(1, QStringLiteral("Ошибка копирования файла %1.").arg(from));
        return 1;
    }
    return 0;
}

// Checks the barcode of one position and fills in what the directories know about it. Returns 0
// when it is found in both or is empty, 1 when the goods directory lacks it, 2 when only the beer
// directory lacks it, and 3 when the position could not be written. Callers tell 1 from 2: the
// first drops a newly added position, the second keeps it.
int EgaisZalSkladOst::alkSpravInvTestBar(int row)
{
    lastMsgText.clear();
    const auto pos = [&](const char *f) {
        return fileKesh->getReprFromFile(invPozFfn, row, u(f), QString::fromLatin1(fmtPlain)).trimmed();
    };
    const QString bar = pos("штрихкод");
    if (bar.isEmpty())
        return 0;
    const QByteArray goods = spravtov ? spravtov->findBarCode(bar.toLocal8Bit(), nullptr, nullptr, 0) : QByteArray();
    if (goods.isEmpty()) {
        lastMsg(1, QStringLiteral("Товара с таким штрихкодом нет в справочнике товаров"));
        return 1;
    }
    // The name is written before the beer directory is searched, so a position that ends with code
    // 2 still shows what the goods are.
    if (!setFld(invPozFfn, row, QStringLiteral("название"), spravtov->nameFromRecord(goods)))
        return 3;
    const int r = alkSpravFindBarcode(bar);
    if (r < 0) {
        lastMsg(1, QStringLiteral("Товара с таким штрихкодом нет в справочнике алкоголя"));
        return 2;
    }
    if (!setFlds(invPozFfn, row,
                 {{QStringLiteral("остаток"), fileKesh->getReprFromFile(spravFfn, r, QStringLiteral("кол-во"),
                                                                        QString::fromLatin1(fmtPlain)).trimmed()},
                  {QStringLiteral("алк"), QStringLiteral("+")}}))
        return 3;
    return 0;
}

// Adds a position for an entered barcode, or finds the one already there, so that adding never
// makes a second row for the same barcode. outRow gets the row to show and stays -1 when the row
// could not be added or filled. Other codes are those of alkSpravInvTestBar.
int EgaisZalSkladOst::alkSpravInvDobBar(const QString &barcode, int row, int *outRow)
{
    *outRow = -1;
    const int n = fileKesh->getRowsOfFile(invPozFfn, false);
    for (int r = 0; r < n; ++r)
        if (fileKesh->getReprFromFile(invPozFfn, r, QStringLiteral("штрихкод"), QString::fromLatin1(fmtPlain)).trimmed()
            == barcode) {
            *outRow = r;
            return 0;
        }
    if (!wrOk(fileKesh->dobavRecDflt(invPozFfn, 1) == 0, invPozFfn))
        return 3;
    // The count taken before the addition is the index of the new row. If the barcode cannot be
    // stored there, the row is taken out again, so that no blank position is left.
    if (!setFld(invPozFfn, n, QStringLiteral("штрихкод"), barcode)) {
        if (!fileKesh->udalRec(invPozFfn, n))
            lastMsg(1, EgaisGlob::wrErrText(invPozFfn));
        return 3;
    }
    *outRow = n;
    const int rc = alkSpravInvTestBar(n);
    if (rc == 1) {
        // Not a goods barcode: the position goes again; one that stays is told.
        if (!fileKesh->udalRec(invPozFfn, n))
            lastMsg(1, QStringLiteral("Позиция %1 не удалена из %2.").arg(n + 1).arg(invPozFfn));
        *outRow = row;
    }
    return rc;
}

// Deletes the files whose names begin with the act's name and an underscore: the act, its
// positions, the shortages and the exchange documents. An unknown row returns 0 at once, since an
// empty name would turn the pattern into one that is not tied to a single act.
int EgaisZalSkladOst::alkSpravInvUdalAkt(int row)
{
    lastMsgText.clear();
    const QString name = invName(row);
    if (name.isEmpty())
        return 0;
    bool all = true;
    for (const QString &f : QDir(invDir).entryList({name + QStringLiteral("_*.*")}, QDir::Files)) {
        static_cast<void>(fileKesh->removeFile(invDir + f)); // the file itself is removed and checked just below
        QFile::remove(invDir + f);
        // Success is judged by whether the file is still on disk, not by the results of the two
        // removals above.
        if (QFileInfo::exists(invDir + f))
            all = false;
    }
    if (!all) {
        lastMsg(1, QStringLiteral("Не удалены файлы акта %1.").arg(name));
        return 1;
    }
    return 0;
}

int EgaisZalSkladOst::alkSpravInvVarhiv(int row)
{
    lastMsgText.clear();
    const QString name = invName(row);
    if (name.isEmpty())
        return 0;
    const QStringList files = QDir(invDir).entryList({name + QStringLiteral("_*.*")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        return 0;
    static_cast<void>(ForeignGround::makePath(invArhDir)); // a folder not made fails each copy below, with its message
    return alkVarhiv(invArhDir, invDir, files, QStringList());
}

// Builds the write-off document from the shortages, rest minus counted. With a rest of 10 and 7
// counted, 3 go to the shortages file; equal figures add nothing. Returns the text from
// creSpisAktPoParam, and an empty string means that there is nothing to post, with the reason in
// lastMsgText.
QString EgaisZalSkladOst::creSpravInvSpisAkt(int row)
{
    lastMsgText.clear();
    const QString name = invName(row);
    const QString poz = invDir + name + QStringLiteral("_bko.bin");
    EgaisGlob::regFile(poz, invPozDsr());
    const int n = name.isEmpty() ? 0 : fileKesh->getRowsOfFile(poz, false);
    if (n == 0) {
        lastMsg(1, QStringLiteral("Акт №%1. Нет позиций.").arg(name));
        return QString();
    }
    const QString bar = invDir + name + QStringLiteral("_bar.bin");
    EgaisGlob::regFile(bar, invBarDsr());
    // The shortages are rebuilt from nothing on each run, otherwise a second attempt would write
    // off the same goods twice.
    if (!wrOk(fileKesh->setFile(bar, QByteArray()), bar))
        return QString();
    bool refused = false;
    // The loop goes on after a refused position, so the operator hears about all of them in one
    // run. The refusal takes effect only after the loop.
    for (int i = 0; i < n; ++i) {
        const qint64 rest = fileKesh->getInt64FromFile(poz, i, QStringLiteral("остаток"));
        const qint64 counted = fileKesh->getInt64FromFile(poz, i, QStringLiteral("кол-во"));
        if (rest < counted) {
            lastMsg(1, QStringLiteral("Позиция %1.Количество больше остатка").arg(i + 1));
            refused = true;
        } else if (rest == 0 && counted == 0) {
            lastMsg(1, QStringLiteral("Позиция %1.Количество и остаток равны нулю").arg(i + 1));
            refused = true;
        } else if (rest != counted) {
            const int r = fileKesh->getRowsOfFile(bar, false);
            if (!wrOk(fileKesh->dobavRecDflt(bar, 1) == 0, bar)
                || !setFld(bar, r, QStringLiteral("штрихкод"),
                           fileKesh->getReprFromFile(poz, i, QStringLiteral("штрихкод"), QString::fromLatin1(fmtPlain)).trimmed())
                || !wrOk(fileKesh->setInt64ToFile(bar, r, QStringLiteral("кол-во"), rest - counted), bar))
                return QString();
        }
    }
    if (refused)
        return QString();
    if (fileKesh->getRowsOfFile(bar, false) == 0) {
        lastMsg(1, QStringLiteral("Акт №%1. Нет позиций для списания.").arg(name));
        return QString();
    }
    // Place and kind are set again because other methods of this class change them; alkPosledOper,
    // for one, leaves the place on the warehouse.
    alkMesto = QStringLiteral("Зал");
    alkSpravVid = QStringLiteral("Только пиво");
    flagBezMarok = true;
    return creSpisAktPoParam(bar, invDir + name + QStringLiteral("_akt.bin"), name,
                             QStringLiteral("Списание пива № %1").arg(name), u("Реализация"), QString());
}

// Passes the shortages to alkKorrOst, not the counted quantities, because that method subtracts: a
// rest of 10 with a shortage of 3 becomes 7. The act file exists from creation on, so the real
// test that the act was conducted is the state check inside alkKorrOst.
int EgaisZalSkladOst::alkSpravInvKorrOst(int row)
{
    lastMsgText.clear();
    const QString name = invName(row);
    const QString akt = invDir + name + QStringLiteral("_akt.bin");
    const QString bar = invDir + name + QStringLiteral("_bar.bin");
    if (name.isEmpty() || !QFileInfo::exists(akt)) {
        lastMsg(1, QStringLiteral("Акт не проведён"));
        return 1;
    }
    EgaisGlob::regFile(akt, alkSpisAktDsr);
    EgaisGlob::regFile(bar, invBarDsr());
    return alkKorrOst(bar, akt);
}

// Posts the write-off of one act. A finished act is refused. For an act still in work, or one with
// no act file, the document is built first. In any other state the document stays empty and
// alkAvtSpisParam gets the act as it is.
int EgaisZalSkladOst::alkSpravInvAvtSpis(int row, QWidget *parent)
{
    lastMsgText.clear();
    const QString name = invName(row);
    const QString akt = invDir + name + QStringLiteral("_akt.bin");
    QString doc;
    if (QFileInfo::exists(akt)) {
        EgaisGlob::regFile(akt, alkSpisAktDsr);
        const QString st =
            fileKesh->getReprFromFile(akt, 0, QStringLiteral("состояние"), QString::fromLatin1(fmtPlain)).trimmed();
        if (aktStatKonec.contains(st)) {
            lastMsg(1, QStringLiteral("Акт списания уже обработан."));
            return 1;
        }
        // An act not taken by the module goes again: its document is built
        // anew rather than posted empty.
        if (aktStatVrabote.contains(st) && (doc = creSpravInvSpisAkt(row)).isEmpty())
            return 1;
    } else if ((doc = creSpravInvSpisAkt(row)).isEmpty()) {
        return 1;
    }
    return alkAvtSpisParam(parent, srabPath + QStringLiteral("/ostalk/alkprotinvspis.txt"), akt, doc,
                           invDir + name + QStringLiteral("_aco.xml"), invDir + name + QStringLiteral("_kv.xml"),
                           QStringLiteral("Частичная инвентаризация. Автоматическое списание."),
                           QStringLiteral("Акт №%1").arg(name), invDir, 12);
}
