// Goods receipt by invoice: the goods window of one invoice, its keys, the
// goods look-ups and the files of an invoice.

#include "exchange/korvex/DusKorvex.h"
#include "exchange/korvex/DusKorvexTabWin.h"

#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "journal/JrnNames.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QFileInfo>
#include <QTextCodec>

#include <optional>

namespace {

const QString LinkFolder = QStringLiteral("Доп. учётная система/Tellor Korvex/");
const QString Repr = QStringLiteral("0,r, ");

} // namespace

int DusKorvex::priemTovPriemTov(int row)
{
    if (priemTovCreTov(row) != 0)
        return 1;
    lastMsgClear();
    DusKorvexTabWin::Setup s;
    s.dsr = prhTovDsr;
    s.file = prhTovFn;
    s.screen = LinkFolder + QStringLiteral("ПриёмТовара/Товары");
    s.title = tr("Накл. %1").arg(prhCaption);
    s.klav = s.view = QStringLiteral("Доп. учётная системаTellor KorvexПриёмТовараТовары");
    int rc = 0;
    DusKorvexTabWin* w = DusKorvexTabWin::make(
        rptParent, s, [this](const QString& pk, int r) { slPriemTovTov(pk, r); }, &rc);
    if (!w) {
        lastMsg(1, DusKorvexTabWin::openError(rc));
        return 1;
    }
    lastMsgClear();
    DusKorvexTabWin* back = prhInput;
    prhTovWin = w;
    prhTovRow = 0;
    prhVigruzReq = false;
    prhTovBusy = false;
    prhInput = w;
    w->setSelRowBlk(true);
    static_cast<void>(w->exec(0, 0, TypeErrText_())); // its keys did the work; the closing key tells nothing more
    prhTovWin = nullptr;
    delete w;
    prhTovBusy = false;
    // the count is the list's display only: the goods file holds the lines
    const bool counted =
        prhSetRow(prhNaklFn, row, {{QStringLiteral("позиций"), QString::number(fileKesh->getRowsOfFile(prhTovFn, false))}});
    prhInput = back;
    if (prhInput)
        prhInput->focusVvod();
    return counted ? 0 : 1;
}

void DusKorvex::slPriemTovTov(QString pk, int row)
{
    prhGuarded(&prhTovBusy, &DusKorvex::priemTovTovProc, pk, row);
}

void DusKorvex::priemTovTovProc(const QString& pk, int row)
{
    lastMsgClear();
    DusKorvexTabWin* w = prhTovWin;
    if (!w || !fileKesh)
        return;
    if (prhLineKey(w, pk, row, &prhTovRow))
        return;
    auto input = [w]() { return prhTakeInput(w); };
    // after an added line: the window on it, the file read again
    auto showLast = [this, w]() {
        const int last = fileKesh->getRowsOfFile(prhTovFn, false) - 1;
        prhTovRow = last;
        w->setRecNum(last);
        w->setVvodText(QString());
        w->reOutTabWid(last);
        if (!prhReread(prhTovFn))
            w->errorErrText(TypeErrText_(1, getLastMsg()));
        w->focusVvod();
    };
    if (pk == QLatin1String("ITOG") || pk == QLatin1String("ENTER")) {
        prhTovRow = row;
        const QString key = input();
        if (key.isEmpty())
            return;
        const int have = priemTovTovFindTovTov(key);
        if (have >= 0) {
            const int yes = priemAddTovTov(tr("Товар %1 уже есть.\r\n").arg(key));
            w->focusVvod();
            if (yes != 0) {
                prhTovRow = have;
                w->setRecNum(have);
                w->setVvodText(QString());
                w->reOutTabWid(have);
                if (!prhReread(prhTovFn))
                    w->errorErrText(TypeErrText_(1, getLastMsg()));
                return;
            }
        }
        QByteArray rec;
        if (!priemTovTovFindSprTov(key, &rec)) {
            if (priemTovTovDobav(rec) != 0)
                w->errorErrText(TypeErrText_(1, getLastMsg()));
            showLast();
            return;
        }
        w->setVvodText(QString());
        const int yes = priemAddTovTov(tr("Товар %1 не найден.\r\n").arg(key));
        w->focusVvod();
        if (yes != 0) {
            w->errorErrText(TypeErrText_(1, tr("Товар <%1> не найден").arg(key)));
            return;
        }
        if (priemTovTovDobavUndef(key) != 0)
            w->errorErrText(TypeErrText_(1, getLastMsg()));
        showLast();
    } else if (pk == QLatin1String("SETNAME")) {
        w->setVvodText(QString());
        w->errorErrText(TypeErrText_(1, tr("Изменение имени товара не реализовано.")));
    } else if (pk == QLatin1String("KOLVO")) {
        prhTovRow = row;
        const QString text = input();
        bool ok = false;
        const int v = TabDsr::strToInt(text, BinFldDsr::KOLICH, &ok);
        if (!ok || row < 0 || row >= fileKesh->getRowsOfFile(prhTovFn, false)) {
            w->errorErrText(TypeErrText_(1, tr("Ошибка ввода количества <%1>.").arg(text)));
            return;
        }
        const bool written =
            prhSetRow(prhTovFn, row, {{QStringLiteral("количество"), TabDsr::int64ToStr(v, BinFldDsr::KOLICH, QString())}});
        w->reOutTabWid(row);
        if (!written)
            w->errorErrText(TypeErrText_(1, getLastMsg()));
        w->focusVvod();
    } else if (pk == QLatin1String("UDAL")) {
        prhTovRow = row;
        const bool removed = row < 0 || row >= fileKesh->getRowsOfFile(prhTovFn, false)
                             || fileKesh->udalRec(prhTovFn, row);
        if (!removed)
            lastMsg(1, tr("Ошибка удаления товара из файла <%1>.").arg(prhTovFn));
        if (!removed || !prhReread(prhTovFn))
            w->errorErrText(TypeErrText_(1, getLastMsg()));
        w->reOutTabWid(row);
        w->setVvodText(QString());
        w->focusVvod();
    } else if (pk == QLatin1String("VIGRUZ")) {
        prhVigruzReq = true;
        w->sendPk(QStringLiteral("VIHOD"));
    }
}

int DusKorvex::priemTovTovFindTovTov(const QString& key)
{
    const int n = fileKesh->getRowsOfFile(prhTovFn, false);
    for (int r = 0; r < n; ++r)
        if (fileKesh->getReprFromFile(prhTovFn, r, QStringLiteral("код"), Repr).trimmed() == key
            || fileKesh->getReprFromFile(prhTovFn, r, QStringLiteral("штрихкод"), Repr).trimmed() == key)
            return r;
    return -1;
}

bool DusKorvex::priemTovTovFindSprTov(const QString& key, QByteArray* rec)
{
    const QByteArray k = QTextCodec::codecForName("Windows-1251")->fromUnicode(key);
    QByteArray found;
    int place = 0, count = 0;
    if (spravtov) {
        found = spravtov->findBarCode(k, &place, &count, rez_lastrec);
        if (found.isEmpty())
            found = spravtov->findTovCode(k, &place, &count, rez_lastrec);
    }
    if (found.isEmpty()) {
        int rest = 0;
        found = findBarCode(k, &rest, &count, rez_lastrec, nullptr);
    }
    if (found.isEmpty())
        return true;
    if (rec)
        rec->append(found);
    return false;
}

// A line added with its fields, or none: a half-written line goes again.
int DusKorvex::priemTovTovAdd(const QList<QPair<QString, QString>>& fields)
{
    const int n = fileKesh->getRowsOfFile(prhTovFn, false);
    if (fileKesh->dobRec(prhTovFn, prhTovDsr->dfltRec) && prhSetRow(prhTovFn, n, fields)) {
        prhTovRow = n;
        return 0;
    }
    if (fileKesh->getRowsOfFile(prhTovFn, false) > n && !fileKesh->udalRec(prhTovFn, n))
        lastMsg(1, tr("В файле <%1> осталась неполная строка товара.").arg(prhTovFn));
    lastMsg(1, tr("Ошибка добавления товара в файл <%1>.").arg(prhTovFn));
    return 1;
}

int DusKorvex::priemTovTovDobav(const QByteArray& tovRec)
{
    return priemTovTovAdd(
        {{QStringLiteral("код"), spravtov ? spravtov->kodFromRecord(tovRec).trimmed() : QString()},
         {QStringLiteral("штрихкод"), spravtov ? spravtov->barcodeFromRecord(tovRec).trimmed() : QString()},
         {QStringLiteral("наименование"), spravtov ? spravtov->nameFromRecord(tovRec).trimmed() : QString()},
         {QStringLiteral("количество"), QStringLiteral("0")}});
}

int DusKorvex::priemTovTovDobavUndef(const QString& key)
{
    int width = 0;
    if (spravtov && spravtov->kodFld)
        width = spravtov->kodFld->lmax > 0 ? spravtov->kodFld->lmax : spravtov->kodFld->len;
    return priemTovTovAdd({{key.size() > width ? QStringLiteral("штрихкод") : QStringLiteral("код"), key},
                           {QStringLiteral("количество"), QStringLiteral("0")}});
}

int DusKorvex::priemAddTovTov(const QString& text)
{
    if (prhInput)
        prhInput->setVvodText(QString());
    return priemZaprosExec(tr("Приём товара по накладной."), text + tr("Добавить в список товаров?"));
}

QString DusKorvex::priemTovTovFileName(int row)
{
    auto f = [this, row](const char* name) {
        return fileKesh->getReprFromFile(prhNaklFn, row, QString::fromUtf8(name), Repr).trimmed();
    };
    const QString kod = f("код"), nom = f("номер"), kk = kkKKMnom();
    prhTovName = QStringLiteral("%1_%2.prh.bin").arg(kod, nom);
    prhTovFn = prhDir + QLatin1Char('/') + prhTovName;
    prhUnldName = QStringLiteral("%1-%2-%3.prh").arg(kk, kod, nom);
    prhUnldFn = prhDir + QLatin1Char('/') + prhUnldName;
    prhProFn = prhDir + QLatin1Char('/') + QStringLiteral("%1-%2-%3.pro").arg(kk, kod, nom);
    prhCaption = QStringLiteral("№ %1 от %2, %3").arg(nom, f("дата"), f("наименование"));
    return prhTovName;
}

int DusKorvex::priemTovCreTov(int row)
{
    if (!fileKesh || row < 0 || row >= fileKesh->getRowsOfFile(prhNaklFn, false)) {
        lastMsg(1, tr("Ошибка при создании файла товаров %1").arg(prhDir));
        return 1;
    }
    priemTovTovFileName(row);
    const QString kod = fileKesh->getReprFromFile(prhNaklFn, row, QStringLiteral("код"), Repr).trimmed();
    const QString nom = fileKesh->getReprFromFile(prhNaklFn, row, QStringLiteral("номер"), Repr).trimmed();
    if (!prhNameOk(kod, true) || !prhNameOk(nom, false)) {
        lastMsg(1, tr("Недопустимый номер накладной <%1>.").arg(prhNameOk(kod, true) ? nom : kod));
        return 1;
    }
    if (fileKesh->setFileAttrIfNew(prhTovFn, prhTovDsr, false, true, true) < 0
        || fileKesh->setFileDsr(prhTovFn, prhTovDsr) < 0
        || (!fileKesh->isFileExists(prhTovFn) && fileKesh->creFileDflt(prhTovFn) != 0)) {
        lastMsg(1, tr("Ошибка при создании файла товаров %1").arg(prhTovFn));
        return 1;
    }
    return 0;
}

int DusKorvex::priemTovDelTov(int row)
{
    if (!fileKesh || row < 0 || row >= fileKesh->getRowsOfFile(prhNaklFn, false))
        return 0;
    priemTovTovFileName(row);
    // a name that would lead out of the folder names no goods file
    const QString kod = fileKesh->getReprFromFile(prhNaklFn, row, QStringLiteral("код"), Repr).trimmed();
    const QString nom = fileKesh->getReprFromFile(prhNaklFn, row, QStringLiteral("номер"), Repr).trimmed();
    if (!prhNameOk(kod, true) || !prhNameOk(nom, false) || !entryExists(prhTovFn))
        return 0;
    if (fileKesh->setFileAttrIfNew(prhTovFn, prhTovDsr, false, true, true) < 0
        || fileKesh->setFileDsr(prhTovFn, prhTovDsr) < 0
        || (!fileKesh->removeFile(prhTovFn) && entryExists(prhTovFn))) {
        lastMsg(1, tr("Ошибка при удалении файла товаров %1").arg(prhTovFn));
        return 1;
    }
    return 0;
}

int DusKorvex::priemTovRenum(int row, const QString& nom)
{
    if (!fileKesh || row < 0 || row >= fileKesh->getRowsOfFile(prhNaklFn, false)) {
        lastMsg(1, tr("Ошибка записи списка накладных <%1>.").arg(prhNaklFn));
        return 1;
    }
    const QString kod = fileKesh->getReprFromFile(prhNaklFn, row, QStringLiteral("код"), Repr).trimmed();
    const QString old = fileKesh->getReprFromFile(prhNaklFn, row, QStringLiteral("номер"), Repr).trimmed();
    if (!prhNameOk(kod, true) || !prhNameOk(nom, false)) {
        lastMsg(1, tr("Недопустимый номер накладной <%1>.").arg(prhNameOk(kod, true) ? nom : kod));
        return 1;
    }
    if (nom == old)
        return prhSetRow(prhNaklFn, row, {{QStringLiteral("номер"), nom}}) ? 0 : 1;
    priemTovTovFileName(row);
    const QString oldFn = prhTovFn;
    const QString newFn = prhDir + QLatin1Char('/') + QStringLiteral("%1_%2.prh.bin").arg(kod, nom);
    // The folder lies in the exchange folder: every name of it is reached
    // below its root, so nothing planted there is read or written through.
    if (entryExists(newFn)) {
        lastMsg(1, tr("Накладная %1 уже есть: номер не изменён.").arg(nom));
        return 1;
    }
    const bool hasGoods = ForeignGround::isPlainFile(oldFn);
    if (hasGoods) {
        // the goods go under the new name first, written anew: a failure
        // leaves the old file as it was
        if (fileKesh->setFileAttrIfNew(oldFn, prhTovDsr, false, true, true) < 0
            || fileKesh->setFileDsr(oldFn, prhTovDsr) < 0) {
            lastMsg(1, tr("Ошибка чтения файла товаров <%1>.").arg(oldFn));
            return 1;
        }
        // An unload file of the old number with this invoice's very bytes:
        // the invoice went (or may have gone) to the back office under that
        // number, and under a new one it would go there twice. Another
        // invoice's file of that name does not hold it.
        if (fileKesh->getRowsOfFile(oldFn, false) > 0) {
            const QByteArray unld = priemTovUnldBytes(row);
            for (const QString& fn : {prhUnldFn, prhProFn}) {
                if (baFromFileOpt(fn) == unld) {
                    lastMsg(1, tr("Накладная %1 уже выгружена (файл <%2>): номер не изменён.")
                                   .arg(old, fn.mid(fn.lastIndexOf(QLatin1Char('/')) + 1)));
                    return 1;
                }
            }
        }
        const std::optional<QByteArray> bytes = fileKesh->getFile(oldFn);
        // made anew: anything of that name, a link too, is refused
        if (!bytes || !ForeignGround::createNew(newFn, *bytes)) {
            lastMsg(1, tr("Не записан файл товаров <%1>: номер не изменён.").arg(newFn));
            return 1;
        }
        // a cached entry left from an earlier file of that name is not the new one
        if (fileKesh->getFnNdx(newFn) >= 0 && !fileKesh->reload(newFn)) {
            static_cast<void>(remFile(newFn)); // only the file made here; the number stays the old one
            lastMsg(1, tr("Не записан файл товаров <%1>: номер не изменён.").arg(newFn));
            return 1;
        }
    }
    if (!prhSetRow(prhNaklFn, row, {{QStringLiteral("номер"), nom}})) {
        if (hasGoods)
            static_cast<void>(remFile(newFn)); // only the file made here; the row keeps the old number
        return 1;
    }
    // another row of the old number still names the old file: it stays
    if (!hasGoods || priemTovFindNakl(kod, old) >= 0)
        return 0;
    if (!fileKesh->removeFile(oldFn) && entryExists(oldFn)) {
        const QString text = tr("Не удалён файл товаров <%1>: номер не изменён.").arg(oldFn);
        if (!prhSetRow(prhNaklFn, row, {{QStringLiteral("номер"), old}}))
            lastMsg(1, tr("Накладная %1 не восстановлена в списке.").arg(old));
        else
            static_cast<void>(remFile(newFn)); // only the file made here; the row has the old number again
        lastMsg(1, text);
        return 1;
    }
    return 0;
}

bool DusKorvex::clrSpravPrhKgt()
{
    QFile f(tabPath(prhKgtFn));
    if (prhKgtFn.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.close();
    return !fileKesh || fileKesh->changeFile(prhKgtFn);
}
