// Postponed receipts: an open sale receipt put aside unpaid under a number,
// as a file of its journal records in the folder of the table map's entry
// "Отложенный чек" (built in: "ogc"), and taken back by number, from the
// list window or from the table window with its search. The name carries
// the cashier, the receipt number and, with orders, the order.

#include "desk/Tellor.h"

#include <QDir>
#include <QFile>
#include <QLabel>

#include "app/SysLoad.h"
#include "common/FileUtils.h"
#include "directories/SpravKas.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "tables/TabFileUtils.h"
#include "ui/KasWin.h"
#include "ui/LineEdit.h"
#include "ui/TabWidFileDlg.h"

namespace {

QString lastDigits(int n, int width)
{
    return (QString(width, QLatin1Char('0')) + QString::number(qAbs(n))).right(width);
}

} // namespace

QString Tellor::otlFfn(int kas, int nom, int zakaz) const
{
    QString name = zakaz == -1 ? otlFnMask : otlZakFnMask;
    name.replace(QStringLiteral("<pp>"), otlOneKas ? QStringLiteral("00") : lastDigits(kas, 2));
    name.replace(QStringLiteral("<zz>"), lastDigits(zakaz, 2));
    name.replace(QStringLiteral("<cccccc>"), lastDigits(nom, 6));
    name.replace(QStringLiteral("<cccc>"), lastDigits(nom, 4));
    return srabPath + name;
}

QString Tellor::otlFiltr(int kas, int zakaz) const
{
    QString f = zakaz == -1 ? otlFnMask : otlZakFnMask;
    f.remove(QLatin1Char('/') + otlSubdir + QLatin1Char('/'));
    f.replace(QStringLiteral("<pp>"), otlOneKas ? QStringLiteral("00") : lastDigits(kas, 2));
    f.replace(QStringLiteral("<zz>"), lastDigits(zakaz, 2));
    f.replace(QStringLiteral("<cccccc>"), QStringLiteral("*"));
    f.replace(QStringLiteral("<cccc>"), QStringLiteral("*"));
    return f;
}

int Tellor::otlFnToNom(const QString &name) const
{
    QString tpl = otlZakazy ? otlZakFnMask : otlFnMask;
    tpl = tpl.mid(tpl.lastIndexOf(QLatin1Char('/')) + 1);
    tpl.replace(QStringLiteral("<pp>"), QStringLiteral("pp"));
    tpl.replace(QStringLiteral("<zz>"), QStringLiteral("zz"));
    int at = tpl.indexOf(QStringLiteral("<cccccc>"));
    int len = 6;
    if (at < 0) {
        at = tpl.indexOf(QStringLiteral("<cccc>"));
        len = 4;
    }
    if (at < 0)
        return 0;
    return name.mid(at, len).toInt();
}

int Tellor::otlFnToZak(const QString &name)
{
    return name.mid(2, 2).toInt();
}

QStringList Tellor::otlList(int zakaz) const
{
    return QDir(srabPath + QLatin1Char('/') + otlSubdir)
        .entryList(QStringList{otlFiltr(kasNom, zakaz)}, QDir::Files, QDir::Name);
}

int Tellor::cntOtlChek()
{
    otlCount = otlList(otlZakazy ? otlZakazNom : -1).size();
    return otlCount;
}

int Tellor::maxOtlChek()
{
    const QStringList names = otlList(otlZakazy ? otlZakazNom : -1);
    otlCount = names.size();
    int mx = 0;
    for (const QString &n : names)
        mx = qMax(mx, otlFnToNom(n));
    return mx;
}

int Tellor::koNomOtlogChek()
{
    const int n = vvNomer;
    if (!testProdChekOtkr())
        return 1;
    // A receipt whose registration began may stand on the register: coming
    // back after other receipts it would pass for registered.
    if (pjcc->findRecKop(jrn->kopCHEKREGNACH) >= 0) {
        outVonError(1, QStringLiteral("Чек в процессе регистрации. Отложить чек нельзя."));
        return 1;
    }
    // A card the terminal has charged for this receipt stays charged while
    // the receipt waits, and cancelling the postponed receipts later would
    // not give the money back.
    if (flOplKrt || isOprKreKrt()) {
        outVonError(1, QStringLiteral("Чек оплачен картой. Отложить чек нельзя."));
        return 1;
    }
    const int d = pjcc->dokNom;
    if (d == -1 && otlNomDokVChek) {
        chekPut(pjcc, jrn->creDokNom(QStringLiteral("DOKNOM"), n));
        if (!saveChek(QStringLiteral("Отложенный чек")))
            return 1;
    } else if (d != -1 && d != n && otlNomDokVChek) {
        outVonError(1, QStringLiteral("Номер документа не совпадает с введённым номером: №%1 $%2.").arg(d).arg(n));
        return 1;
    }
    if (otlZakazy && otlZakazNom < 0) {
        outVonError(1, QStringLiteral("Не установлен номер заказа."));
        return 1;
    }
    const QString fn = otlFfn(kasNom, n, otlZakazy ? otlZakazNom : -1);
    if (QFile::exists(fn)) {
        outVonError(1, QStringLiteral("Отложенный чек %1 уже есть.").arg(n));
        return 1;
    }
    if (!otlDirOk) {
        outVonError(1, QStringLiteral("Нет папки <%1> для отложенных чеков.").arg(otlSubdir));
        return 1;
    }
    SysLoad::logText(QStringLiteral("Tellor::koNomOtlogChek: %1").arg(fn));
    const QByteArray image = pjcc->getChek();
    if (!putBegin(fn) || !pjcc->unload(fn)) {
        // A store file the disk may not keep (its folder not synced) goes
        // again; one that will not go stays with the note, and the next
        // start finishes the move.
        const bool none = !QFile::exists(fn) || dropStoreFile(fn);
        if (none)
            takeEnd();
        outError(1, QStringLiteral("Отложенный чек"),
                 none ? QStringLiteral("Ошибка сохранения")
                      : QStringLiteral("Ошибка сохранения. Файл отложенного чека не удалён: перезапустите кассу."));
        return 1;
    }
    if (!pjcc->toFile()) {
        // The open receipt's file still holds the receipt the store now has:
        // the move is undone and the receipt stays open at the desk. A file
        // the save put in place, its folder's sync failed, holds what the
        // desk now holds: the receipt is written back to it first. Where it
        // cannot be, the store keeps the receipt and the note stays: the
        // next start finishes the move.
        const std::optional<QByteArray> onDisk = baFromFileOpt(srabPath + QStringLiteral("/dat/curchek.jrn"));
        const bool putInPlace = onDisk && *onDisk == pjcc->getChek();
        chekAppend(pjcc, image, true);
        if (putInPlace && !pjcc->toFile()) {
            pjcc->clear();
            pjcc->outCurChek(-1);
            SysLoad::logErrT(QStringLiteral("Tellor::koNomOtlogChek: файл открытого чека не сохранён, %1 оставлен").arg(fn));
            outError(1, QStringLiteral("Отложенный чек"),
                     QStringLiteral("Чек отложен под номером %1. Файл открытого чека не очищен на диске: "
                                    "перезапустите кассу.")
                         .arg(n));
            return 0;
        }
        pjcc->outCurChek(-1);
        QString text = QStringLiteral("Чек не сохранён на диске. Чек не отложен.");
        if (dropStoreFile(fn)) {
            takeEnd();
        } else {
            // The note stays: the next start takes the receipt off the desk.
            SysLoad::logErrT(QStringLiteral("Tellor::koNomOtlogChek: не удалён %1").arg(fn));
            text += QStringLiteral(" Файл отложенного чека не удалён: перезапустите кассу.");
        }
        outError(1, QStringLiteral("Отложенный чек"), text);
        return 1;
    }
    takeEnd();
    endChek(QStringLiteral("koNomOtlogChek"));
    if (otlZakazy && otlZakrZakaz)
        otlZakazNom = -1;
    outChekStat();
    // The number it is taken back by.
    if (lblTekTovar)
        lblTekTovar->setText(QStringLiteral("Чек отложен под номером %1.").arg(n));
    return 0;
}

int Tellor::koDokOtlogChek()
{
    if (!otlNomDokVChek) {
        outVonError(1, QStringLiteral("Номер документа для чека не предусмотрен."));
        return 1;
    }
    chekHeader(pjcc);
    int n = pjcc->dokNom;
    if (n == -1) {
        if (!otlAvtNom) {
            outVonError(1, QStringLiteral("Нет номера документа для чека."));
            return 1;
        }
        if (otlZakazy && otlZakazNom < 0) {
            outVonError(1, QStringLiteral("Не установлен номер заказа."));
            return 1;
        }
        n = maxOtlChek() + 1;
    }
    vvNomer = n;
    return koNomOtlogChek();
}

int Tellor::koNomProdChek()
{
    const int n = vvNomer;
    if (holdsReceipt(pjcc)) {
        outVonError(1, QStringLiteral("Чек открыт."));
        return 1;
    }
    if (otlZakazy && otlZakazNom < 0) {
        outVonError(1, QStringLiteral("Не установлен номер заказа."));
        return 1;
    }
    const QString fn = otlFfn(kasNom, n, otlZakazy ? otlZakazNom : -1);
    if (!QFile::exists(fn)) {
        outVonError(1, QStringLiteral("Нет отложенного чека %1.").arg(n));
        return 1;
    }
    const QString title = QStringLiteral("Продолжение отложенного чека %1.").arg(n);
    // Register errors waiting alone in the open receipt go to the journal
    // first: the receipt taken back takes their place.
    if (!frErrorsToJournal(title))
        return 1;
    QByteArray image;
    if (!readWhole(fn, &image)) {
        outError(1, title, QStringLiteral("Чек не прочитан."));
        return 1;
    }
    // The desk holds it on the disk before the store lets it go; a step that
    // fails leaves it in the store only.
    QString err;
    if (!takeBegin(QStringList{fn})) {
        err = QStringLiteral("Ошибка записи");
    } else {
        chekAppend(pjcc, image, false);
        QByteArray r0 = pjcc->getRec(0);
        chekType = TabDsr::intFromRec(&r0, jrn->kiChekType);
        pjcc->replRec(0, creChekNach(nullptr));
        if (!pjcc->toFile())
            err = QStringLiteral("Ошибка записи");
        else if (!dropStoreFile(fn))
            err = QStringLiteral("Ошибка удаления чека");
        if (!err.isEmpty()) {
            pjcc->clear();
            if (!pjcc->toFile()) {
                SysLoad::logErrT(QStringLiteral("Tellor::koNomProdChek: файл открытого чека не очищен"));
                err += QStringLiteral(". Файл открытого чека не очищен");
            }
        }
        takeEnd();
    }
    if (!err.isEmpty()) {
        outError(1, title, err);
        return 1;
    }
    koCancel(QString());
    chekHeader(pjcc);
    pjcc->outCurChek(-1);
    getJccStat();
    outChekStat();
    return 0;
}

int Tellor::koMenuProdChek()
{
    const QString title = QStringLiteral("Выбор отложенного чека.");
    if (!openReceiptFree(title))
        return 1;
    if (otlZakazy && otlZakazNom < 0) {
        outVonError(1, QStringLiteral("Не установлен номер заказа."));
        return 1;
    }
    const QStringList names = otlList(otlZakazy ? otlZakazNom : -1);
    if (names.isEmpty()) {
        outError(1, title, QStringLiteral("Нет отложенных чеков"));
        return 1;
    }
    bool table = nastrterm && nastrterm->getOgc(QStringLiteral("список отложенных чеков")) == QStringLiteral("таблица")
                 && otlogChekDsr;
    QFile tab(otlogChekFn);
    if (table && !tab.open(QIODevice::WriteOnly | QIODevice::Truncate))
        table = false;
    // The scratch receipt lives for this call only.
    JCCRepr pgccStore;
    JrnCurCh pgccChek;
    JrnCurCh *pgcc = &pgccChek;
    if (!jrn || !pgcc->init(jrn->recLen, 5000, &pgccStore, QStringLiteral("Tellor pgcc"), 0)) {
        outError(1, title, QStringLiteral("Ошибка программы"));
        return 1;
    }
    otlNoms.clear();
    QStringList lines;
    for (const QString &name : names) {
        QByteArray image;
        if (!readWhole(srabPath + QLatin1Char('/') + otlSubdir + QLatin1Char('/') + name, &image))
            continue;
        chekReplace(pgcc, image, false);
        chekHeader(pgcc);
        pgcc->tovReport();
        const int n = otlFnToNom(name);
        const QString sum = TabDsr::int64ToStr(pgcc->itog, BinFldDsr::SUMMA, QString());
        lines << QStringLiteral("Чек %1 Сумма %2").arg(n).arg(sum);
        otlNoms << n;
        if (table) {
            int err = -1, errType = 0;
            const QStringList row{QString::number(n), pgcc->chekTime.toString(QStringLiteral("HH:mm")),
                                  QString::number(pgcc->cntTov), sum};
            QByteArray *rec = TabDsr::strListToRec(otlogChekDsr, row, &err, false, &errType, false);
            if (!rec || err != -1 || tab.write(*rec) != rec->size()) {
                SysLoad::logErrT(QStringLiteral("Tellor::koMenuProdChek: строка таблицы не записана %1").arg(n));
                tab.close();
                table = false;
            }
            delete rec;
        }
    }
    if (table) {
        // The rows go to the disk from the file's buffer when it closes: a
        // table cut there would hide receipts, the list shows them all.
        tab.close();
        if (tab.error() == QFileDevice::NoError)
            return rptOtlChekRpt(kasWin);
        SysLoad::logErrT(QStringLiteral("Tellor::koMenuProdChek: таблица не записана %1").arg(otlogChekFn));
    }
    lstOpen(6, QStringLiteral("Отложенные чеки"), lines);
    return 0;
}

void Tellor::koNdxProdChek(int pos)
{
    if (lstChoice(pos, otlNoms.size())) {
        vvNomer = otlNoms.at(pos);
        cmdDone(QStringLiteral("NOMPRODCHEK"), koNomProdChek());
    }
}

int Tellor::rptOtlChekRpt(QWidget *parent)
{
    const QString title = QStringLiteral("Список отложенных чеков.");
    if (!otlogChekDsr) {
        outError(1, title, QStringLiteral("Нет описателя файла - <%1>.").arg(otlogChekFn));
        return 1;
    }
    int code = -1;
    const QString name = QStringLiteral("Отложенные чеки");
    otlDlg = new TabWidFileDlg(otlogChekDsr, parent, &code, name, otlogChekFn, name, true, true, true, true, false,
                               true, true, false, QStringLiteral("Список отложенных чеков"), QString(), QString(),
                               false);
    if (code != 0) {
        delete otlDlg;
        otlDlg = nullptr;
        const QString why = code == 1   ? QStringLiteral("Ошибки открытия окна")
                            : code == 2 ? QStringLiteral("Нет чеков")
                                        : QStringLiteral("Ошибка открытия окна %1").arg(code);
        outError(1, title, why);
        return 1;
    }
    connect(otlDlg, &TabWidFileDlg::snKey, this, &Tellor::slOtlChekOtch);
    connect(otlDlg, &TabWidFileDlg::snSectionPressed, this, &Tellor::slOtlChekSectionPressed);
    otlCol = 0;
    otlColName = QStringLiteral("номер");
    otlColTitle = otlDlg->getSectionName(0);
    if (otlDlg->lbVvod)
        otlDlg->lbVvod->setText(otlColTitle);
    otlDlg->setSbrosErrName(QStringLiteral("C"));
    otlAction.clear();
    otlRow = -1;
    const int rez = otlDlg->exec(0, 0, TypeErrText_());
    delete otlDlg;
    otlDlg = nullptr;
    if (otlAction == QLatin1String("prodg")) {
        // The receipt is the one whose number the chosen row shows: the
        // window sorts its file, so a row is no place in the list of files.
        const int nom = otlRow >= 0 && fileKesh ? fileKesh->getIntFromFile(otlogChekFn, otlRow, QStringLiteral("номер"))
                                                : -1;
        if (holdsReceipt(pjcc)) {
            outVonError(1, QStringLiteral("Чек открыт."));
        } else if (nom >= 0 && otlNoms.contains(nom)) {
            vvNomer = nom;
            cmdDone(QStringLiteral("NOMPRODCHEK"), koNomProdChek());
        } else {
            koCancel(QString());
        }
        return 1;
    }
    if (kasRegim == 1 || kasRegim == 5)
        slSetFocus();
    return rez;
}

void Tellor::slOtlChekOtch(QString pk, int rec)
{
    SysLoad::logText(QStringLiteral("Tellor::slOtlChekOtch: %1 %2").arg(pk).arg(rec));
    if (!otlDlg)
        return;
    LineEdit *in = otlDlg->vvod;
    if (pk == QLatin1String("PSK")) {
        if (otlCol < 0) {
            otlDlg->errorErrText(TypeErrText_(1, QStringLiteral("Не установлена текущая колонка")));
            return;
        }
        QString text = in ? in->text() : QString();
        if (otlColName == QStringLiteral("время")) {
            if (text.size() != 4) {
                otlDlg->errorErrText(TypeErrText_(1, QStringLiteral("Время для поиска должно быть в виде ччмм")));
                return;
            }
            text = text.left(2) + QLatin1Char(':') + text.right(2);
        }
        BinFldDsr *fld = TabDsr::getTabFld(otlogChekDsr, otlColName);
        if (!fld)
            return;
        const QByteArray key = TabDsr::reprToByteArray(text, fld);
        // The first record after the current one whose field begins with it.
        QByteArray recs;
        FileKesh::readAll(otlogChekFn, true).value_or(QByteArray()).swap(recs);
        const int len = otlogChekDsr->recLen;
        int found = -1;
        for (int i = rec + 1; len > 0 && (i + 1) * len <= recs.size(); ++i) {
            if (recs.mid(i * len + fld->offset, fld->len).startsWith(key)) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            otlDlg->errorErrText(TypeErrText_(1, QStringLiteral("%1: %2. Чек не найден").arg(otlColTitle, text)));
            return;
        }
        otlDlg->setRecNum(found);
        otlDlg->reOutTabWid(found);
        return;
    }
    if (pk == QLatin1String("PRODG")) {
        emit sgOtlChekOpr(rec, QStringLiteral("prodg"));
        otlDlg->sendPk(QStringLiteral("SOHRAN"));
        return;
    }
    if (!in)
        return;
    if (pk == QLatin1String("SBROS"))
        in->clear();
    else if (pk == QLatin1String("PERIOD"))
        in->setText(in->text() + QLatin1Char('.'));
    else if (pk.size() == 1)
        in->setText(in->text() + pk);
}

void Tellor::slOtlChekSectionPressed(QString name, int li)
{
    otlColName = name;
    otlCol = li;
    if (!otlDlg)
        return;
    const QString caption = otlDlg->getSectionName(li);
    if (caption != otlColTitle && otlDlg->vvod)
        otlDlg->vvod->clear();
    otlColTitle = caption;
    if (otlDlg->lbVvod)
        otlDlg->lbVvod->setText(name == QStringLiteral("время") ? QStringLiteral("Время: ччмм") : caption);
}

void Tellor::slOtlChekOpr(int rec, QString opr)
{
    otlRow = rec;
    otlAction = opr;
}

// Every postponed receipt of every cashier and order is cancelled into the
// shift journal. A file that cannot be read, or whose cancellation the
// journal did not take, stays where it is and is logged; the result names
// them (and a cancelled receipt whose file could not go).
TypeErrRpt Tellor::otmAllOtlChek(int kas, int prava, const QString &fio)
{
    const QStringList names =
        QDir(srabPath + QLatin1Char('/') + otlSubdir).entryList(QStringList{otlMask}, QDir::Files, QDir::Name);
    SysLoad::logText(QStringLiteral("Tellor::otmAllOtlChek: %1 %2").arg(kas).arg(names.size()));
    QStringList left;   // the receipts not cancelled, by file name
    QStringList stale;  // cancelled, their files still there
    bool curLeft = false;
    // Each receipt is cancelled through the open receipt: register errors
    // waiting alone there go to the journal first. While the journal
    // refuses them every receipt stays.
    const bool errLeft = !names.isEmpty() && !waitingToJournal();
    if (errLeft)
        SysLoad::logErrT(QStringLiteral("Tellor::otmAllOtlChek: ошибки ФР не записаны в журнал смены"));
    for (const QString &name : names) {
        const QString fn = srabPath + QLatin1Char('/') + otlSubdir + QLatin1Char('/') + name;
        QByteArray image;
        if (!readWhole(fn, &image)) {
            SysLoad::logErrT(QStringLiteral("Tellor::otmAllOtlChek: не прочитан отложенный чек %1, оставлен").arg(fn));
            left << name;
            continue;
        }
        if (pjcc->getRecCount() > 0 || !takeBegin(QStringList{fn})) {
            SysLoad::logErrT(QStringLiteral("Tellor::otmAllOtlChek: чек у кассы, %1 оставлен").arg(fn));
            left << name;
            continue;
        }
        chekAppend(pjcc, image, false);
        kasNom = lastKasNom = kas;
        kasFio = lastKasFio = fio;
        kasPrava = lastKasPrava = prava;
        kasPravaStr = lastKasPravaStr = spravkas ? spravkas->stringGetPrava(prava) : QString();
        QByteArray r0 = pjcc->getRec(0);
        chekType = TabDsr::intFromRec(&r0, jrn->kiChekType);
        // The receipt is cancelled only once the desk holds it on the disk.
        if (!pjcc->toFile()) {
            SysLoad::logErrT(QStringLiteral("Tellor::otmAllOtlChek: чек не сохранён у кассы, %1 оставлен").arg(fn));
            pjcc->clear();
            takeEnd();
            left << name;
            continue;
        }
        if (otmChekNoReg(3) && pjcc->getRecCount() == 0) {
            if (!dropStoreFile(fn)) {
                SysLoad::logErrT(QStringLiteral("Tellor::otmAllOtlChek: отменённый чек %1 не удалён").arg(fn));
                stale << name;
            }
        } else {
            SysLoad::logErrT(QStringLiteral("Tellor::otmAllOtlChek: чек не отменён, %1 оставлен").arg(fn));
            pjcc->clear();
            left << name;
        }
        if (!pjcc->toFile()) {
            SysLoad::logErrT(QStringLiteral("Tellor::otmAllOtlChek: файл открытого чека не очищен после %1").arg(fn));
            curLeft = true;
        }
        takeEnd();
    }
    outChekStat();
    TypeErrRpt rez;
    if (!left.isEmpty() || !stale.isEmpty() || curLeft) {
        rez.code = 1;
        QStringList parts;
        if (errLeft)
            parts << QStringLiteral("Ошибки ФР не записаны в журнал смены.");
        if (!left.isEmpty())
            parts << QStringLiteral("Не отменены отложенные чеки: %1.").arg(left.join(QStringLiteral(", ")));
        if (!stale.isEmpty())
            parts << QStringLiteral("Не удалены файлы отменённых чеков: %1.").arg(stale.join(QStringLiteral(", ")));
        if (curLeft)
            parts << QStringLiteral("Файл открытого чека не очищен.");
        rez.text = parts.join(QLatin1Char(' '));
    }
    return rez;
}

void Tellor::removeLogFfn(int fr)
{
    const QString fn = lastChekFn(fr);
    if (!fn.isEmpty())
        QFile::remove(fn + QStringLiteral(".log"));
}
