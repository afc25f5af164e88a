// Beer write-off per shift: the numbering of a shift's acts and their file
// names, the beer sold in a shift gathered from its journal, the act built
// from it, the barcodes the hall directory does not know split off and
// printed, the act's sending and the reading of its answers.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "egais/EgaisTellor.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>


namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

QString fmt() { return QString::fromLatin1(fmtPlain); }

void touch(const QString &ffn)
{
    QFile f(ffn);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.close();
}

} // namespace

QString EgaisZalSkladOst::pivBase(const QString &letter, int nom) const
{
    return QStringLiteral("%1%2_%3").arg(letter, vtFour(pivZ.z), vtFour(nom));
}

void EgaisZalSkladOst::pivSetNames(const QString &pref, QString *lsn, QString *akt, QString *bar, QString *erBar,
                                   QString *kv, QString *aco) const
{
    const QString er = pivPrefix2 + pref.mid(1);
    *lsn = pivSmenDir + pref + QStringLiteral(".lsn");
    *akt = pivSmenDir + pref + QStringLiteral("_akt.bin");
    *bar = pivSmenDir + pref + QStringLiteral("_bar.bin");
    *erBar = pivSmenDir + er + QStringLiteral("_bar.bin");
    *kv = pivSmenDir + pref + QStringLiteral("_kv.xml");
    *aco = pivSmenDir + pref + QStringLiteral("_aco.xml");
}

void EgaisZalSkladOst::getNextPiv(ParaZI zi)
{
    pivZ = zi;
    const QString zz = vtFour(zi.z);
    pivAktMask = QStringList{QStringLiteral("%1%2_*_akt.bin").arg(pivPrefix, zz)};
    pivSmenAktiFfn = pivSmenDir + QStringLiteral("%1%2_akti.bin").arg(pivPrefix, zz);
    EgaisGlob::regFile(pivSmenAktiFfn, alkSpisAktiDsr);
    const QStringList masks{QStringLiteral("%1%2_????_*.*").arg(pivPrefix, zz),
                            QStringLiteral("%1%2_????_*.*").arg(pivPrefix2, zz)};
    const QStringList all = QDir(pivSmenDir).entryList(masks, QDir::Files, QDir::Name);
    // Acts moved to the archive keep their numbers: a new act never takes an
    // archived act's name, and an act the archived ones followed is no longer
    // the shift's last. What went there is the program's own record, never
    // the names others may lay in the archive.
    const QString arh = pivArhOf(zz).top;
    QString top = arh;
    for (const QString &f : all)
        if (f > top)
            top = f;
    pivNomPrev = top.isEmpty() ? 0 : getVtPorNom(top);
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::getNextPiv: %1 %2").arg(zi.z).arg(zi.i));
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::getNextPiv: all: %1 arh: %2")
                        .arg(all.join(QLatin1Char(',')), arh));
    for (const QString &f : QDir(pivSmenDir).entryList({QStringLiteral("*.lsn")}, QDir::Files))
        QFile::remove(pivSmenDir + f);
    pivLastPref = pivBase(pivPrefix, pivNomPrev);
    pivLastErPref = pivBase(pivPrefix2, pivNomPrev);
    pivSetNames(pivLastPref, &pivLastLsnFfn, &pivLastAktFfn, &pivLastBarFfn, &pivLastErBarFfn, &pivLastKvFfn,
                &pivLastAcoFfn);
    touch(pivLastLsnFfn);
    EgaisGlob::regFile(pivLastAktFfn, alkSpisAktDsr);
    EgaisGlob::regFile(pivLastBarFfn, vtTovDsr);
    EgaisGlob::regFile(pivLastErBarFfn, vtTovDsr);
    pivNom = pivNomPrev + 1;
    pivCurPref = pivBase(pivPrefix, pivNom);
    pivCurErPref = pivBase(pivPrefix2, pivNom);
    pivSetNames(pivCurPref, &pivCurLsnFfn, &pivCurAktFfn, &pivCurBarFfn, &pivCurErBarFfn, &pivCurKvFfn,
                &pivCurAcoFfn);
    EgaisGlob::regFile(pivCurAktFfn, alkSpisAktDsr);
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::getNextPiv: vt last: %1 %2").arg(pivNomPrev).arg(pivLastPref));
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::getNextPiv: vt cur: %1 %2").arg(pivNom).arg(pivCurPref));
}

void EgaisZalSkladOst::setNextPiv(ParaZI zi)
{
    getNextPiv(zi);
    creNextPiv();
}

void EgaisZalSkladOst::creNextPiv()
{
    touch(pivCurLsnFfn);
    if (pivLastLsnFfn != pivCurLsnFfn)
        QFile::remove(pivLastLsnFfn);
}

QString EgaisZalSkladOst::pivArhFfn() const
{
    return pivSmenDir.isEmpty() ? QString() : pivSmenDir + QStringLiteral("pivarh.txt");
}

// The record's first making: the acts an earlier version moved to the
// archive, each only when its header names it (an empty or alien file
// planted there is no act).
void EgaisZalSkladOst::pivArhFirst()
{
    const ArchivedActs record(pivArhFfn());
    // without the act's layout no header is read: the record waits
    if (record.exists() || !fileKesh || !alkSpisAktDsr)
        return;
    QMap<QString, ArchivedActs::Shift> arh;
    for (const QString &f : arhActsNamed(pivSmenArhDir, {pivPrefix + QStringLiteral("????_????_akt.bin")})) {
        ArchivedActs::Shift &a = arh[f.mid(pivPrefix.size(), 4)];
        if (f > a.top)
            a.top = f;
        a.done = true;
    }
    if (!record.write(arh))
        SysLog::logErrT(QStringLiteral("ЕГАИС. Не записан файл %1.").arg(pivArhFfn()));
}

ArchivedActs::Shift EgaisZalSkladOst::pivArhOf(const QString &zz)
{
    pivArhFirst();
    return ArchivedActs(pivArhFfn()).read().value(zz);
}

bool EgaisZalSkladOst::pivArhNote(const QStringList &files)
{
    pivArhFirst();
    const ArchivedActs record(pivArhFfn());
    QMap<QString, ArchivedActs::Shift> arh = record.read();
    bool changed = false;
    for (const QString &f : files) {
        // an act's files, as the numbering takes them ("s" or "e", ZZZZ_NNNN_...)
        if (f.size() < 11 || f.at(5) != QLatin1Char('_') || f.at(10) != QLatin1Char('_')
            || !(f.startsWith(pivPrefix) || f.startsWith(pivPrefix2)))
            continue;
        ArchivedActs::Shift &a = arh[f.mid(1, 4)];
        const bool act = f.startsWith(pivPrefix) && f.endsWith(QLatin1String("_akt.bin"));
        if (f > a.top || (act && !a.done)) {
            a.top = qMax(a.top, f);
            a.done = a.done || act;
            changed = true;
        }
    }
    if (!changed || record.write(arh))
        return true;
    lastMsg(1, QStringLiteral("Ошибка записи файла %1.").arg(pivArhFfn()));
    return false;
}

QString EgaisZalSkladOst::getPrefPivFfn(const QString &a, const QString &b) const
{
    return pivSmenDir + a + QLatin1Char('_') + b;
}

int EgaisZalSkladOst::alkPivSmenBar()
{
    // Sale receipts (kind 2) into the act's barcodes file.
    return alkSmenJrnWalk(
        2,
        [this] {
            pivCurBarFfn = pivSmenDir + pivCurPref + QStringLiteral("_bar.bin");
            EgaisGlob::regFile(pivCurBarFfn, vtTovDsr);
            return wrOk(fileKesh->setFile(pivCurBarFfn, QByteArray()), pivCurBarFfn);
        },
        [this] { return pivReport(vtChek); });
}

int EgaisZalSkladOst::pivReport(JrnCurCh *chek)
{
    if (!chek || !jrn)
        return 0;
    const int tovKop = jrn->getKop(QStringLiteral("TOV"));
    BinFldDsr *barFld = spravtov ? (spravtov->barcodeFld ? spravtov->barcodeFld : spravtov->kodFld) : nullptr;
    const int n = chek->getRecCount();
    for (int i = 0; i < n; ++i) {
        QByteArray rec = chek->getRec(i);
        if (jrn->getOper(&rec) != tovKop)
            continue;
        QByteArray tov = jrn->getTovFromRec(rec);
        if (!pegaiskas || !pegaiskas->ifPivEgais(&tov))
            continue;
        const QString bar = barFld ? TabDsr::reprFromRec(&tov, barFld, fmt()).trimmed() : QString();
        const qint64 kol = jrn->tovKolvo ? TabDsr::int64FromRec(&rec, jrn->tovKolvo) : 0;
        if (alkPivAddBarKol(bar, kol) != 0) {
            lastMsg(1, QStringLiteral("Ошибка добавления товара: штрихкод %1, количество %2.")
                           .arg(bar, TabDsr::int64ToStr(kol, jrn->tovKolvo->type, QStringLiteral("0,r,m")).trimmed()));
            return 1;
        }
    }
    return 0;
}

int EgaisZalSkladOst::alkPivAddBarKol(const QString &barcode, qint64 kol)
{
    EgaisGlob::regFile(pivCurBarFfn, vtTovDsr);
    const int n = fileKesh->getRowsOfFile(pivCurBarFfn, false);
    for (int r = 0; r < n; ++r) {
        if (fileKesh->getReprFromFile(pivCurBarFfn, r, u("штрихкод"), fmt()).trimmed() == barcode)
            return wrOk(fileKesh->setInt64ToFile(pivCurBarFfn, r, u("кол-во"),
                                                 fileKesh->getInt64FromFile(pivCurBarFfn, r, u("кол-во")) + kol),
                        pivCurBarFfn)
                       ? 0
                       : 1;
    }
    // A record is added whole or not at all.
    if (!wrOk(fileKesh->dobavRecDflt(pivCurBarFfn, 1) == 0, pivCurBarFfn))
        return 1;
    if (!setFld(pivCurBarFfn, n, u("штрихкод"), barcode)
        || !wrOk(fileKesh->setInt64ToFile(pivCurBarFfn, n, u("кол-во"), kol), pivCurBarFfn)) {
        if (!fileKesh->udalRec(pivCurBarFfn, n))
            lastMsg(1, EgaisGlob::wrErrText(pivCurBarFfn));
        return 1;
    }
    return 0;
}

QString EgaisZalSkladOst::getPivSpisOption(const QString &field, const QString &dflt) const
{
    const QString fn = pegaiskas ? pegaiskas->optSpisPivFn : QString();
    if (fn.isEmpty() || !fileKesh)
        return dflt;
    const QString v = fileKesh->getReprFromFile(fn, 0, field, fmt()).trimmed();
    return v.isEmpty() ? dflt : v;
}

QString EgaisZalSkladOst::crePivSmenSpisAkt()
{
    pivCurBarFfn = pivSmenDir + pivCurPref + QStringLiteral("_bar.bin");
    EgaisGlob::regFile(pivCurBarFfn, vtTovDsr);
    alkMesto = u("Зал");
    alkSpravVid = u("Только пиво");
    flagBezMarok = true;
    const QString kom = QStringLiteral("Смена %1. Списание пива № %2").arg(pivZ.z).arg(pivNom);
    return creSpisAktPoParam(pivCurBarFfn, pivCurAktFfn, pivCurPref, kom,
                             getPivSpisOption(u("причина списания"), u("Реализация")), QString());
}

int EgaisZalSkladOst::crePivErBar()
{
    QStringList rows;
    for (int r : pivRows)
        rows << QString::number(r);
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::crePivErBar: %1").arg(rows.join(QLatin1Char(','))));
    if (pivRows.isEmpty())
        return 0;
    EgaisGlob::regFile(pivCurBarFfn, vtTovDsr);
    EgaisGlob::regFile(pivCurErBarFfn, vtTovDsr);
    // A prepared act (rework, repeat) may come with its missing barcodes
    // already in their file: the rows split off now are added to them.
    QList<QByteArray> errRecs;
    if (pivFlag && QFile::exists(pivCurErBarFfn))
        for (int r = 0, m = fileKesh->getRowsOfFile(pivCurErBarFfn, false); r < m; ++r)
            errRecs << fileKesh->getRec(pivCurErBarFfn, r);
    BinFldDsr *barFld = TabDsr::getTabFld(vtTovDsr, u("штрихкод"));
    BinFldDsr *kolFld = TabDsr::getTabFld(vtTovDsr, u("кол-во"));
    const auto barOf = [&](QByteArray rec) { return TabDsr::reprFromRec(&rec, barFld, fmt()).trimmed(); };
    const int known = errRecs.size();
    QByteArray err, kept;
    const int n = fileKesh->getRowsOfFile(pivCurBarFfn, false);
    for (int r = 0; r < n; ++r) {
        QByteArray rec = fileKesh->getRec(pivCurBarFfn, r);
        if (!pivRows.contains(r)) {
            kept += rec;
            continue;
        }
        int i = 0;
        while (i < known && barOf(errRecs.at(i)) != barOf(rec))
            ++i;
        if (i == known) {
            errRecs << rec;
            continue;
        }
        QByteArray &to = errRecs[i];
        TabDsr::int64ToRec(TabDsr::int64FromRec(&to, kolFld) + TabDsr::int64FromRec(&rec, kolFld), &to, kolFld);
    }
    for (const QByteArray &rec : errRecs)
        err += rec;
    // The missing barcodes first: a failure then loses no row of the act.
    if (!fileKesh->setFile(pivCurErBarFfn, err)) {
        lastMsg(1, QStringLiteral("Ошибка формирования файла отсутствующих штрихкодов %1.").arg(pivCurErBarFfn));
        return 1;
    }
    if (!fileKesh->setFile(pivCurBarFfn, kept)) {
        lastMsg(1, QStringLiteral("Ошибка формирования файла штрихкодов %1.").arg(pivCurBarFfn));
        return 1;
    }
    // The header counts what the act holds now.
    return setFld(pivCurAktFfn, 0, u("позиций"), QString::number(fileKesh->getRowsOfFile(pivCurBarFfn, false))) ? 0 : 1;
}

int EgaisZalSkladOst::prnPivErBarRows(const QString &barFfn, const QList<int> &rows)
{
    FiscReg *fr = dopfiscReg && nastrterm && nastrterm->viborFr() == 1 ? dopfiscReg : fiscReg;
    if (!fr) {
        lastMsg(1, QStringLiteral("Ошибка печати %1").arg(QStringLiteral("нет фискального регистратора")));
        return 1;
    }
    const auto check = [&](int rc) {
        if (rc != 0)
            lastMsg(rc, QStringLiteral("Ошибка печати %1").arg(fr->getErrText(rc)));
        return rc;
    };
    int rc = 0;
    for (const QString &t : {u("Отсутствующие"), u("штрихкоды"), QStringLiteral("Смена %1").arg(pivZ.z)})
        if ((rc = check(fr->printBold(t, 1))) != 0)
            return rc;
    for (int r : rows) {
        const QString bar = fileKesh->getReprFromFile(barFfn, r, u("штрихкод"), fmt()).trimmed();
        const QString kol = fileKesh->getReprFromFile(barFfn, r, u("кол-во"), fmt()).trimmed();
        if ((rc = check(fr->printLine(QStringLiteral("Шк %1 Кол-во %2").arg(bar, kol), 1))) != 0)
            return rc;
        QString name;
        if (spravtov && !bar.isEmpty()) {
            const QByteArray goods = spravtov->findBarCode(bar.toLocal8Bit(), nullptr, nullptr, 0);
            if (!goods.isEmpty())
                name = spravtov->nameFromRecord(goods);
        }
        if ((rc = check(fr->printLine(name, 1))) != 0)
            return rc;
    }
    return check(fr->printBold(QStringLiteral("Конец печати ------------------"), 1));
}

int EgaisZalSkladOst::prnPivErBar()
{
    if (pivRows.isEmpty())
        return 0;
    EgaisGlob::regFile(pivCurBarFfn, vtTovDsr);
    return prnPivErBarRows(pivCurBarFfn, pivRows);
}

int EgaisZalSkladOst::prnPivErBar(const QString &barFfn)
{
    EgaisGlob::regFile(barFfn, vtTovDsr);
    const int n = fileKesh->getRowsOfFile(barFfn, false);
    if (n == 0)
        return 0;
    QList<int> rows;
    for (int r = 0; r < n; ++r)
        rows << r;
    return prnPivErBarRows(barFfn, rows);
}

int EgaisZalSkladOst::alkPivOtprSpis(QWidget *parent, const QString &doc)
{
    // The common sending of a hall act: the document kept, the posting, the
    // header's ticket or the error, and never a second post of a taken act.
    flagSpisParm = false;
    spisParmText1 = pivCurAktFfn;
    spisParmText2 = doc;
    spisParmText3 = pivCurAcoFfn;
    spisParmText4 = pivCurKvFfn;
    return alkOtprSpisParam(parent) ? 1 : 0;
}

int EgaisZalSkladOst::alkPivProvSpis(QWidget *parent, const QString &aktFfn, const QString &pref, bool reload)
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkPivProvSpis: %1 %2 %3").arg(aktFfn, pref).arg(reload));
    zsWidget = parent;
    EgaisGlob::regFile(aktFfn, alkSpisAktDsr);
    if (fileKesh->getReprFromFile(aktFfn, 0, u("квитанция"), fmt()).trimmed().isEmpty())
        return 0;
    // The answers are read as every hall act's: downloaded next to the
    // act under its base name, the last conduct result deciding.
    spisParmText1 = aktFfn;
    spisParmText5 = pivSmenDir;
    spisParmLen = pref.size();
    return alkProvSpisParam(parent, reload);
}

int EgaisZalSkladOst::alkPivSpisVarhiv()
{
    lastMsg(1, QStringLiteral("Перемещение в архив не реализовано."));
    return 1;
}
