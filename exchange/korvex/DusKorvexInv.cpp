// Inventory unload and the back office's stock rests.

#include "exchange/korvex/DusKorvex.h"
#include "exchange/InvVigrList.h"

#include "common/FileUtils.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "exchange/DusAdmRpt.h"
#include "net/Obmen.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FmtChk.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "tables/TypeReg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#include <memory>

namespace {

DusKorvex::OstWinHook& ostWin()
{
    static DusKorvex::OstWinHook hook;
    return hook;
}

// The flag file of an inventory document: ".ino" in place of ".inv".
QString inoName(const QString& name)
{
    return name.left(name.size() - 1) + QLatin1Char('o');
}

} // namespace

DusKorvex::OstWinHook DusKorvex::setOstWinHook(OstWinHook hook)
{
    OstWinHook old = ostWin();
    ostWin() = std::move(hook);
    return old;
}

int DusKorvex::vigrInvent()
{
    const DusAdmRpt *adm = DusAdmRpt::current();
    if (!adm || !adm->getInvInitFlag()) {
        lastMsg(1, tr("Выгрузка инвентаризации. Ошибки при инициализации. См. протокол."));
        return 1;
    }
    lastMsgClear();
    invDir = adm->getInvDir();
    if (!invDir.endsWith(QLatin1Char('/')))
        invDir += QLatin1Char('/');
    invDsr = adm->getInvDsr();
    invSfFn = workDir + QStringLiteral("/vinvsf.bin");
    BinTabDsr* dsr = tabDsr ? tabDsr->getBinTabDsr(QStringLiteral("выгрузка инвентаризации")) : nullptr;
    if (!dsr || !fileKesh) {
        lastMsg(1, tr("Выгрузка инвентаризации. Нет описателя файла - <%1>.").arg(invSfFn));
        return 1;
    }
    if (fileKesh->setFileAttr(invSfFn, dsr, false, false, true) < 0) {
        lastMsg(1, tr("Выгрузка инвентаризации. Не открыт рабочий файл - <%1>.").arg(invSfFn));
        return 1;
    }
    QFile::remove(invSfFn);
    if (!creInvSf())
        return 1;
    if (fileKesh->getRowsOfFile(invSfFn, false) == 0) {
        lastMsg(102, tr("Нет файлов инвентаризации"));
        return 1;
    }
    if (!selFlow.open(QStringLiteral("Выгрузка инвентаризации"), dsr, invSfFn,
                      [this](const QString &key, int row) { slVigrInvent(key, row); }))
        return 1;
    return rcRptCont;
}

bool DusKorvex::creInvSf()
{
    return InvVigrList::write(invSfFn, invDir, invDsr ? invDsr->recLen : 0, 102, "DusKorvex",
                              [this](int code, const QString &text) { lastMsg(code, text); });
}

void DusKorvex::slVigrInvent(const QString& key, int row)
{
    if (selFlow.key(key, row, invSfFn, tr("Нет невыгруженных файлов инвентаризации.")))
        return;
    if (key != QLatin1String("LOC") && key != QLatin1String("USB") && key != QLatin1String("FTP"))
        return;
    invList.clear();
    for (int r : selFlow.markedRows(invSfFn))
        invList << fileKesh->getReprFromFile(invSfFn, r, QStringLiteral("файл"), QString()).trimmed();
    selFlow.close();
    if (invList.isEmpty()) {
        selFlow.end(0, tr("Нет файлов для выгрузки."));
        return;
    }
    runSelDelivery(key, QStringLiteral("DusKorvex::slVigrInvent"), QStringLiteral("Vrx:%1.ВИ"),
                   [this](const QString& src) { return src == QLatin1String("FTP") ? ftpPutInvent() : luPutInvent(src); });
}

int DusKorvex::luPutInvent(const QString& src)
{
    lastMsgClear();
    // the preparation unmounts the stick on its own failures
    if (!setRabFiles(src, 2))
        return 1;
    // a document that could not be written is not flagged: the run says so
    const bool written = creInvFiles(false);
    if (src == QLatin1String("USB"))
        umountUsb();
    return creInvFlag() && written ? 0 : 1;
}

int DusKorvex::ftpPutInvent()
{
    lastMsgClear();
    if (!setRabFiles(QStringLiteral("FTP"), 2))
        return 1;
    // A document that could not be read is not sent: the run says so.
    const bool written = creInvFiles(true);
    const bool sent = putInventFtp();
    return sent && written ? 0 : 1;
}

bool DusKorvex::creInvFiles(bool head)
{
    invOk.clear();
    for (const QString& name : qAsConst(invList)) {
        QCoreApplication::processEvents();
        invOk << putInventLoc(name, head);
    }
    return !invOk.contains(false);
}

bool DusKorvex::putInventLoc(const QString& name, bool head)
{
    const QString src = invDir + name;
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly)) {
        lastMsg(102, tr("Выгрузка файлов инвентаризации: не открыт файл <%1>.").arg(src));
        return false;
    }
    const QString target = rabDir + name;
    QString text;
    if (head) {
        bool num = false;
        const int desk = (nastrterm ? nastrterm->nomKkm : QString()).trimmed().toInt(&num, 10);
        text += QStringLiteral("#\r\n%1\r\n\r\n").arg(num ? desk : 1);
    }
    const int len = invDsr ? invDsr->recLen : 0;
    BinFldDsr* fKod = invDsr ? TabDsr::getTabFld(invDsr, QStringLiteral("код")) : nullptr;
    BinFldDsr* fBar = invDsr ? TabDsr::getTabFld(invDsr, QStringLiteral("штрихкод")) : nullptr;
    BinFldDsr* fKol = invDsr ? TabDsr::getTabFld(invDsr, QStringLiteral("количество")) : nullptr;
    auto repr = [](QByteArray* rec, BinFldDsr* f) {
        return f && rec->size() >= f->offset + f->len ? TabDsr::reprFromRec(rec, f, QString()) : QString();
    };
    while (len > 0) {
        QByteArray rec = in.read(len);
        if (rec.size() < len)
            break;
        text += repr(&rec, fKod) + QLatin1Char(';') + repr(&rec, fBar) + QLatin1Char(';') + repr(&rec, fKol)
                + QStringLiteral(";\r\n");
    }
    in.close();
    // The back office reads only a whole file.
    if (!putWhole(target, text.toUtf8())) {
        lastMsg(102, tr("Выгрузка файлов инвентаризации: не открыт файл выгрузки <%1>.").arg(target));
        return false;
    }
    // the file is whole; its rights only let the back office's user clear it
    setAllPravDostToFile(target); // logs a refusal itself
    return true;
}

bool DusKorvex::putInventFtp()
{
    if (!obmen || !obmen->modemUp())
        return false;
    bool ok = true;
    if (!obmen->ftpConnect(dirUnld)) {
        lastMsg(101, tr("Выгрузка: ошибка при соединении. %1").arg(obmen->getLastMsg()));
        ok = false;
    } else if (!obmen->ftpList(QString(), QString())) {
        lastMsg(102, tr("Выгрузка инвентаризации: %1").arg(obmen->getLastMsg()));
        ok = false;
    }
    QList<int> sent;
    if (ok) {
        for (int i = 0; i < invList.size() && i < invOk.size(); ++i) {
            if (!invOk.at(i))
                continue;
            // stored under a temporary name and renamed when whole; the
            // flag follows once the connection ended well
            if (obmen->ftpPutRename(invList.at(i), rabDir + invList.at(i))) {
                sent << i;
                continue;
            }
            invOk[i] = false;
            lastMsg(3, tr("Выгрузка инвентаризации: ошибка записи файла <%1>. %2").arg(invList.at(i), obmen->getLastMsg()));
            ok = false;
            break;
        }
    }
    if (!obmen->ftpClose() && !sent.isEmpty()) {
        // not flagged: the next unload sends them again
        lastMsg(3, tr("Выгрузка инвентаризации: ошибка завершения соединения. %1").arg(obmen->getLastMsg()));
        for (int i : qAsConst(sent))
            invOk[i] = false;
        sent.clear();
        ok = false;
    }
    for (int i : qAsConst(sent))
        setInvUnld(invList.at(i));
    obmen->modemDown();
    return ok;
}

bool DusKorvex::creInvFlag()
{
    bool all = true;
    for (int i = 0; i < invList.size() && i < invOk.size(); ++i) {
        if (invOk.at(i))
            setInvUnld(invList.at(i));
        else
            all = false;
    }
    lastMsg(0, all ? tr("Выгрузка файлов инвентаризации: выгружены.")
                   : tr("Выгрузка файлов инвентаризации: выгружены с ошибками."));
    return all;
}

void DusKorvex::setInvUnld(const QString& name)
{
    QFile f(invDir + inoName(name));
    if (f.open(QIODevice::WriteOnly))
        f.close();
}

int DusKorvex::getFtpOstatki(QWidget* parent, const std::function<void()>& fetched)
{
    lastMsgClear();
    setRptExecWin(parent);
    if (isRptExecWin())
        termperrpt(tr("Загрузка остатков"), parent);
    const int rc = ftpGetOstatki() != 0 || ostToBin() != 0 ? 1 : 0;
    delRptExecWin();
    if (fetched)
        fetched();
    if (rc != 0)
        return 1;
    const int code = ostWin() ? ostWin()(ostDsr, ostBinFn, tr("Просмотр и печать остатков"), parent) : -1;
    if (code < 0) {
        lastMsg(1, tr("Ошибки инициализации окна поиска"));
        return 1;
    }
    return code == 1 ? printRptOst() : code;
}

int DusKorvex::printRptOst()
{
    lastMsgClear();
    if (!fiscReg) {
        lastMsg(1, tr("Нет фискального регистратора."));
        return 1;
    }
    // Sections are formed where the template was prepared: the main
    // register's template printer.
    fmtChk = fiscReg->fmtChk;
    QString title = tr("Остатки");
    ostNom = 0;
    QList<TypeReg> regs;
    regs << creRegString(QStringLiteral("название_отчёта"), &title) << creRegInteger(QStringLiteral("товном"), &ostNom);
    // The report is its format's lines: without a format nothing but a
    // blank document would print.
    if (!fmtChk || fmtChk->initFilePrint(QStringLiteral("Tellor Korvex/отчёт по остаткам"), ostDsr, &regs) == 0) {
        if (fmtChk)
            fmtChk->termFilePrint();
        lastMsg(1, tr("Нет формата отчёта по остаткам."));
        return 1;
    }
    int rc = fiscReg->openNfcChek(6);
    const bool opened = rc == 0;
    if (rc == 0)
        rc = printLines(QByteArray(), 1);
    const int n = rc == 0 && fileKesh ? fileKesh->getRowsOfFile(ostBinFn, false) : 0;
    for (int r = 0; r < n && rc == 0; ++r) {
        ++ostNom;
        rc = printLines(fileKesh->getRec(ostBinFn, r), 0);
    }
    if (rc == 0)
        rc = printLines(QByteArray(), 2);
    if (fmtChk)
        fmtChk->termFilePrint();
    // an opened document is closed whatever happened; a failed close of a
    // failed print is cancelled
    if (opened) {
        const int close = fiscReg->closeNfcChek();
        // the print failed already (rc): a refused cancel is the register's to report
        if (close != 0 && rc != 0 && fiscReg->otmena(nullptr) != 0)
            SysLog::logErrT(tr("Отчёт по остаткам: документ не отменён. %1").arg(fiscReg->getErrText(close)));
        if (rc == 0)
            rc = close;
    }
    if (rc != 0) {
        lastMsg(1, fiscReg->getErrText(rc));
        return 1;
    }
    return 0;
}

int DusKorvex::ftpGetOstatki()
{
    const QString title = QStringLiteral("Vrx:%1.ЗС").arg(QStringLiteral("FTP"));
    emit snBegProcDev(title);
    lastMsgClear();
    int rc = 1;
    if (obmen && setRabFiles(QStringLiteral("FTP"), 0)) {
        QFile::remove(ostCsvFn);
        if (obmen->modemUp()) {
            obmen->setFlOtmena(false);
            if (!obmen->ftpConnect(dirLoad))
                lastMsg(101, tr("Загрузка остатков: нет связи. %1").arg(obmen->getLastMsg()));
            else if (!obmen->ftpGet(QStringLiteral("ostatki.csv"), ostCsvFn))
                lastMsg(102, tr("Загрузка остатков: ошибка чтения. %1").arg(obmen->getLastMsg()));
            else
                rc = 0;
            static_cast<void>(obmen->ftpClose()); // the rests are here whole; a refused QUIT is logged
            obmen->modemDown();
            obmen->setFlOtmena(true);
        }
    }
    emit snEndProcDev(title);
    return rc;
}

int DusKorvex::ostToBin()
{
    QFile in(ostCsvFn);
    if (!ostDsr || !fileKesh || !in.open(QIODevice::ReadOnly)) {
        lastMsg(102, tr("Не открыт файл остатков <%1>.").arg(ostCsvFn));
        return 1;
    }
    QTextCodec* cp = QTextCodec::codecForName("Windows-1251");
    const qint64 size = in.size();
    QByteArray recs;
    int n = 0;
    while (!textAtEnd(in)) {
        const QString line = cp->toUnicode(in.readLine()).trimmed();
        if (++n % 101 == 0 && isRptExecWin() && size > 0) {
            progressText = tr("Справочники: формирование ") + QString::number((in.pos() * 100 + size / 2) / size)
                           + QLatin1Char('%');
            progress(progressText, 0, 0);
            QCoreApplication::processEvents();
        }
        if (line.isEmpty())
            continue;
        QStringList f = line.split(QLatin1Char(';'));
        if (f.size() < 3)
            continue;
        f[2].replace(QLatin1Char(','), QLatin1Char('.'));
        int bad = -1, type = 0;
        std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(ostDsr, f.mid(0, 3), &bad, true, &type, false));
        if (bad >= 0 || !rec || rec->size() != ostDsr->recLen)
            continue;
        recs += *rec;
    }
    // Rests read short are no rests: the table stays as it was.
    if (textReadFailed(in)) {
        lastMsg(102, tr("Ошибка чтения файла остатков <%1>: %2.").arg(ostCsvFn, in.errorString()));
        return 1;
    }
    in.close();
    // the new table whole on the disk beside the old one, then put in its
    // place: a power cut leaves the old rests or the new
    if (!saveFileWhole(ostBinFn, recs)) {
        lastMsg(102, tr("Не открыт файл остатков <%1>.").arg(ostBinFn));
        return 1;
    }
    if (!fileKesh->changeFile(ostBinFn)) {
        lastMsg(102, tr("Не прочитан файл остатков <%1>.").arg(ostBinFn));
        return 1;
    }
    return 0;
}
