// Goods receipt by invoice: the unload of a received invoice as its ".prh"
// text file, left in the exchange folder or sent over FTP. An invoice leaves
// the list only once its file is whole where the back office takes it.

#include "exchange/korvex/DusKorvex.h"
#include "exchange/korvex/DusKorvexTabWin.h"

#include "common/FileUtils.h"
#include "common/NetObmen.h"
#include "common/SysLog.h"
#include "net/Obmen.h"
#include "tables/FileKesh.h"

#include <QFile>
#include <QFileInfo>
#include <QTextCodec>


namespace {

const QString Repr = QStringLiteral("0,r, ");
const QString FtpOwner = QStringLiteral("DusKorvex::ftpPriemTovUnld");

// The unload, once sent, takes its ".pro" name; the folder lies in the
// exchange folder, so the rename is made below its root, never through a
// link, and over nothing (what stood there was removed just before).
bool renameToSent(const QString& from, const QString& to)
{
    static_cast<void>(remFile(to)); // a file left there makes the rename fail, which the callers tell
    return renameDurably(from, to);
}

} // namespace

void DusKorvex::priemTovNaklVigruz()
{
    lastMsgClear();
    DusKorvexTabWin* w = prhNaklWin;
    const int row = prhNaklRow;
    if (priemTovCreTov(row) != 0)
        return;
    if (fileKesh->getRowsOfFile(prhTovFn, false) <= 0) {
        lastMsg(1, tr("Товарная часть накладной не заполнена"));
        if (w)
            w->errorErrText(TypeErrText_(1, getLastMsg()));
        return;
    }
    if (priemTovNaklUnld() != 0) {
        if (w)
            w->errorErrText(TypeErrText_(1, getLastMsg()));
        return;
    }
    // the invoice went: its goods file and its row go with it
    int code = 0;
    if (priemTovDelTov(row) != 0) {
        code = 1;
    } else if (!fileKesh->udalRec(prhNaklFn, row) || !prhReread(prhNaklFn)) {
        lastMsg(1, tr("Накладная выгружена, но не удалена из списка <%1>.").arg(prhNaklFn));
        code = 1;
    }
    if (w) {
        if (!getLastMsg().isEmpty())
            w->errorErrText(TypeErrText_(code, getLastMsg()));
        w->reOutTabWid(row);
    }
}

int DusKorvex::priemTovNaklUnld()
{
    lastMsgClear();
    const int rc = priemTovFormUnldFile();
    if (rc != 0)
        return rc;
    if (prhUnldType.trimmed() == QLatin1String("FTP")) {
        setRptExecWin(rptParent);
        if (isRptExecWin())
            termperrpt(tr("Выгрузка товара по накладной %1").arg(prhCaption), rptParent);
        flRabota = true;
        if (obmen)
            obmen->setFlOtmena(false);
        const int frc = ftpPriemTovUnld();
        flRabota = false;
        if (obmen)
            obmen->setFlOtmena(true);
        delRptExecWin();
        if (frc != 0)
            return frc;
        // on the server: the local copy is not needed any more
        static_cast<void>(remFile(prhUnldFn)); // a copy left is the same invoice's, found the same at the next unload
    }
    // Any other unload type leaves the ".prh" in the exchange folder for the
    // back office; the caller deletes the goods file once the file is whole
    // there.
    return 0;
}

int DusKorvex::priemTovFormUnldFile()
{
    const int n = fileKesh->getRowsOfFile(prhTovFn, false);
    if (n <= 0) {
        lastMsg(1, tr("Товарная часть накладной не заполнена"));
        return 1;
    }
    const QByteArray bytes = priemTovUnldBytes(prhNaklRow);
    // Left in the folder, the file is the back office's until it takes it:
    // another invoice of the same name waiting there is not overwritten.
    if (prhUnldType.trimmed() != QLatin1String("FTP") && entryExists(prhUnldFn)) {
        const std::optional<QByteArray> old = baFromFileOpt(prhUnldFn);
        if (!old || *old != bytes) {
            lastMsg(1, tr("Выгрузка товаров: в папке обмена другой файл <%1>.").arg(prhUnldName));
            return 1;
        }
    }
    // written whole beside it and renamed: the back office never sees half a
    // file, and a link planted at the name is replaced, never written through
    if (!saveFileWhole(prhUnldFn, bytes)) {
        lastMsg(1, tr("Не создан файл выгрузки %1.").arg(prhUnldFn));
        return 1;
    }
    return 0;
}

QByteArray DusKorvex::priemTovUnldBytes(int row)
{
    auto f = [](const QString& fn, int r, const char* name) {
        return fileKesh->getReprFromFile(fn, r, QString::fromUtf8(name), Repr).trimmed();
    };
    QString text = QStringLiteral("%1;%2;%3;%4;%5;\r\n")
                       .arg(f(prhNaklFn, row, "код"), f(prhNaklFn, row, "штрихкод"), f(prhNaklFn, row, "наименование"),
                            f(prhNaklFn, row, "номер"), f(prhNaklFn, row, "дата"));
    const int n = fileKesh->getRowsOfFile(prhTovFn, false);
    for (int r = 0; r < n; ++r)
        text += QStringLiteral("%1;%2;%3;%4;\r\n")
                    .arg(f(prhTovFn, r, "код"), f(prhTovFn, r, "штрихкод"), f(prhTovFn, r, "наименование"),
                         f(prhTovFn, r, "количество"));
    return QTextCodec::codecForName("Windows-1251")->fromUnicode(text);
}

int DusKorvex::ftpPriemTovUnld()
{
    priemTovTovFileName(prhNaklRow);
    if (begDkvFtp(FtpOwner, tr("Выгрузка товаров")) != 0)
        return 1;
    const QString dev = QStringLiteral("Vrx:FTP.ВТ");
    emit snBegProcDev(dev);
    const int rc = ftpPriemTovUnldProc();
    emit snEndProcDev(dev);
    ftpSlotEnd(FtpOwner);
    return rc;
}

int DusKorvex::ftpPriemTovUnldProc()
{
    if (!obmen || !obmen->modemUp())
        return 1;
    // A close the server refused after the file went leaves it unsure: the
    // invoice stays, and the next unload finds the same bytes there.
    auto done = [this](int rc) {
        if (!obmen->ftpClose() && rc == 0) {
            lastMsg(1, tr("Выгрузка товаров: ошибка завершения соединения. %1").arg(obmen->getLastMsg()));
            rc = 1;
        }
        obmen->modemDown();
        return rc;
    };
    if (!obmen->ftpConnect(prhXchName)) {
        lastMsg(1, tr("Выгрузка товаров: ошибк. %1").arg(obmen->getLastMsg()));
        return done(1);
    }
    if (!flRabota) {
        lastMsg(1, tr("Выгрузка товаров: отмена оператором."));
        return done(1);
    }
    // an empty listing (error 7) is no file of that name
    const bool listed = obmen->ftpList(QString(), prhUnldName);
    if ((!listed && obmen->errorCode() != 7) || !flRabota) {
        lastMsg(1, tr("Выгрузка товаров: ошибка. %1").arg(obmen->getLastMsg()));
        return done(1);
    }
    if (listed && obmen->slName.contains(prhUnldName)) {
        // The same name on the server: only the same bytes mean this invoice
        // went already; another invoice's file there is left alone.
        const QString copy = workDir + QStringLiteral("/prh_server.tmp");
        static_cast<void>(remFile(copy)); // the fetch below makes it anew and fails on its own
        if (!obmen->ftpGet(prhUnldName, copy)) {
            lastMsg(1, tr("Выгрузка товаров: ошибка. %1").arg(obmen->getLastMsg()));
            return done(1);
        }
        const std::optional<QByteArray> there = baFromFileOpt(copy), here = baFromFileOpt(prhUnldFn);
        const bool same = there && here && *there == *here;
        static_cast<void>(remFile(copy)); // the program's private temporary folder
        if (!same) {
            lastMsg(1, tr("Выгрузка товаров: на сервере другой файл <%1>.").arg(prhUnldName));
            return done(1);
        }
        if (done(0) != 0)
            return 1;
        if (!renameToSent(prhUnldFn, prhProFn))
            static_cast<void>(remFile(prhUnldFn)); // the server has it; a copy left is found the same next time
        lastMsg(0, tr("Выгрузка товаров: файл уже был выгружен <%1>.").arg(prhUnldName));
        return 0;
    }
    if (!obmen->ftpPutRename(prhUnldName, prhUnldFn)) {
        lastMsg(1, tr("Выгрузка товаров: ошибка записи файла <%1>. %2").arg(prhTovFn, obmen->getLastMsg()));
        return done(1);
    }
    if (done(0) != 0)
        return 1;
    // the file is on the server; a copy left under the unload name is
    // cleared by the next unload, which finds the same bytes there
    if (!renameToSent(prhUnldFn, prhProFn))
        SysLog::logErrT(tr("Выгрузка товаров: не переименован файл <%1>.").arg(prhUnldFn));
    return 0;
}
