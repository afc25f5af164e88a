// The inventory unloads of the Ostrivan Tellor link: the inventory counts
// of the desk (".inv" files of journal records) go to the back office as
// operation files, chosen in a selection window, and an empty ".ino"
// marker beside each remembers that it went.
#include "exchange/DusZelmar.h"
#include "common/ForeignLimits.h"
#include "common/ForeignRoot.h"
#include "common/BoundedFile.h"
#include "exchange/InvVigrList.h"

#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "exchange/DusAdmRpt.h"
#include "net/Obmen.h"
#include "journal/Jrn.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// N + ext for an inventory file N + ".inv".
QString invName(const QString &file, const QString &ext)
{
    QString n = file;
    return n.replace(QStringLiteral(".inv"), ext);
}

} // namespace

QString DusZelmar::invFolder() const
{
    const DusAdmRpt *adm = DusAdmRpt::current();
    QString d = adm ? adm->getInvDir() : QString();
    if (d.isEmpty())
        d = jrnFolder();
    while (d.size() > 1 && d.endsWith(QLatin1Char('/')))
        d.chop(1);
    return d;
}

int DusZelmar::invRecLen() const
{
    const DusAdmRpt *adm = DusAdmRpt::current();
    BinTabDsr *dsr = adm ? adm->getInvDsr() : nullptr;
    return dsr ? dsr->recLen : 0;
}

void DusZelmar::invDone(qint64 n)
{
    progress(rptName, invRecsDone + n, invRecsAll);
}

QString DusZelmar::rcInvToText(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("OK");
    case 1:
        return tr("Не открыт файл инвентаризации");
    case 2:
        return tr("Не создан текстовый файл");
    case 3:
        return tr("Нет файла инвентаризации");
    default:
        return QString();
    }
}

bool DusZelmar::rcInvToFile(const QString &name, int code)
{
    const QString ans = datDir + QLatin1Char('/') + name + QStringLiteral(".cmo");
    QFile::remove(ans);
    if (writeAnswer(ans, (rcInvToText(code) + QStringLiteral("\r\n")).toUtf8()))
        return true;
    SysLog::logErrT(QStringLiteral("DusZelmar: не записан ответ %1.").arg(ans));
    return false;
}

int DusZelmar::vigrInvent()
{
    const DusAdmRpt *adm = DusAdmRpt::current();
    if (!adm || !adm->getInvInitFlag()) {
        lastMsg(1, tr("Выгрузка инвентаризации: ошибки при инициализации. См. протокол."));
        return 1;
    }
    if (adm->getInvOption(QStringLiteral("формат файла"), QStringLiteral("товарный отчёт"))
        != QStringLiteral("журнал продаж")) {
        lastMsg(1, tr("Выгрузка инвентаризации: формат файла не <журнал продаж>."));
        return 1;
    }
    clearLastMsg();
    invSfFn = tmpDir + QStringLiteral("/vinvsf.bin");
    BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(QStringLiteral("выгрузка инвентаризации")) : nullptr;
    if (!dsr || !fileKesh) {
        lastMsg(1, tr("Выгрузка инвентаризации. Нет описателя файла - <%1>.").arg(invSfFn));
        return 1;
    }
    if (fileKesh->setFileAttr(invSfFn, dsr, false, false, true) < 0) {
        lastMsg(1, tr("Выгрузка инвентаризации. Не прочитан рабочий файл - <%1>.").arg(invSfFn));
        return 1;
    }
    QFile::remove(invSfFn);
    if (!creInvSf())
        return 1;
    if (fileKesh->getRowsOfFile(invSfFn, false) == 0) {
        lastMsg(1, tr("Нет файлов инвентаризации"));
        return 1;
    }
    if (!selFlow.open(QStringLiteral("Выгрузка инвентаризации"), dsr, invSfFn,
                      [this](const QString &key, int row) { slVigrInvent(key, row); }))
        return 1;
    return rcRptCont;
}

bool DusZelmar::creInvSf()
{
    return InvVigrList::write(invSfFn, invFolder(), invRecLen(), 1, "DusZelmar",
                              [this](int code, const QString &text) { lastMsg(code, text); });
}

void DusZelmar::slVigrInvent(QString key, int row)
{
    if (selFlow.key(key, row, invSfFn, tr("Нет невыгруженных файлов инвентаризации.")))
        return;
    const int src = srcKeys.indexOf(key);
    if (src < 0)
        return;
    invList.clear();
    for (int r : selFlow.markedRows(invSfFn))
        invList << fileKesh->getReprFromFile(invSfFn, r, QStringLiteral("файл"), QString()).trimmed();
    selFlow.close();
    if (invList.isEmpty()) {
        selFlow.end(0, tr("Нет файлов для выгрузки."));
        return;
    }
    clearLastMsg();
    runSelDelivery(src, QStringLiteral("ЖН:%1.ВИ"), [this, src](const QString &source) {
        return src == 2 ? ftpUnloadInv(false) : setLuUnloadInv(source);
    });
}

void DusZelmar::creNotUnldInv()
{
    invList.clear();
    const QDir dir(invFolder());
    for (const QString &f : ForeignGround::plainFiles(invFolder(), {QStringLiteral("*.inv")}))
        if (!entryExists(dir.filePath(invName(f, QStringLiteral(".ino")))))
            invList << f;
}

int DusZelmar::putInventLoc(const QString &src, const QString &opr, bool *run)
{
    invTail = false;
    BoundedFile in(ForeignLimit::kLoad);
    if (!openForRead(&in, src)) {
        lastMsg(1, tr("Выгрузка файлов инвентаризации: не открыт файл <%1>. %2").arg(src, ForeignRoot::refusal()));
        return 1;
    }
    const int len = invRecLen();
    // built whole and written beside the name under a fresh name made for it
    // alone, then renamed: the folder is others' to write
    QBuffer out;
    if (!jrn || len <= 0 || !remFile(opr) || !out.open(QIODevice::WriteOnly)) {
        lastMsg(6, tr("Выгрузка файлов инвентаризации: не открыт файл выгрузки <%1>.").arg(opr));
        return 6;
    }
    int rez = 0;
    bool &tail = invTail;
    tail = false;
    {
        TextStream ts(&out, 1);
        invDone(0);
        bool first = true;
        while (!in.atEnd()) {
            QByteArray rec = in.read(len);
            if (!first) {
                invDone(0);
                QCoreApplication::processEvents();
                if (run && !*run) {
                    rez = 5;
                    break;
                }
            }
            first = false;
            // A part shorter than a record is no record: the converter
            // would read past it. Short before the file's end, it is a read
            // that failed: nothing of the file goes.
            if (rec.size() < len) {
                if (in.error() != QFileDevice::NoError || !in.atEnd()) {
                    lastMsg(1, tr("Выгрузка файлов инвентаризации: ошибка чтения файла <%1>.").arg(src));
                    return 1;
                }
                tail = true;
                break;
            }
            ts.writeText(jrn->recToOpr(rec));
        }
        ts.flush();
    }
    if (rez == 0 && !saveFileWhole(opr, out.data())) {
        lastMsg(6, tr("Выгрузка файлов инвентаризации: не открыт файл выгрузки <%1>.").arg(opr));
        rez = 6;
    }
    if (rez == 0 && tail) {
        lastMsg(1, tr("Выгрузка файлов инвентаризации: неполная запись в файле <%1>.").arg(src));
        rez = 1;
    }
    return rez;
}

bool DusZelmar::creInvOprFiles(const QString &folder)
{
    invRez.clear();
    invRecsAll = 0;
    invRecsDone = 0;
    const QString dir = invFolder() + QLatin1Char('/');
    const int len = invRecLen();
    auto recs = [&](const QString &f) { return len > 0 ? QFileInfo(dir + f).size() / len : 0; };
    for (const QString &f : qAsConst(invList))
        invRecsAll += recs(f);
    if (invList.isEmpty())
        return true;
    bool ok = true;
    QStringList kept;
    for (const QString &f : qAsConst(invList)) {
        QCoreApplication::processEvents();
        if (!flRabota)
            return false;
        const QString opr = folder + QLatin1Char('/') + invName(f, QStringLiteral(".opr"));
        const int r = putInventLoc(dir + f, opr, &flRabota);
        if (!flRabota)
            return false;
        invRecsDone += recs(f);
        invRez.append(r);
        ok = ok && r == 0;
        // Only what reached the target goes on to be marked: an inventory
        // that could not be read stays among those to unload.
        if (r == 0 || (r == 1 && invTail))
            kept << f;
    }
    invList = kept;
    return ok;
}

int DusZelmar::rptObrInv(const QString &folder)
{
    if (invList.isEmpty()) {
        lastMsg(0, tr("Нет файлов инвентаризации для выгрузки"));
        return 0;
    }
    const bool ok = creInvOprFiles(folder);
    if (!flRabota) {
        lastMsg(5, tr("Прервано оператором"));
        return 5;
    }
    if (!ok) {
        lastMsg(1, tr("Инвентаризация. Ошибки преобразования"));
        return 1;
    }
    lastMsg(0, tr("Выполнен успешно."));
    return 0;
}

int DusZelmar::creInoFiles(const QString &folder)
{
    int rez = 0;
    for (const QString &f : qAsConst(invList)) {
        if (!creEmptyFile(folder + QLatin1Char('/') + invName(f, QStringLiteral(".ino")))) {
            lastMsg(1, tr("Не создан файл .INO для файла <%1>.").arg(f));
            rez = 1;
        }
    }
    return rez;
}

int DusZelmar::setLuUnloadInv(const QString &source)
{
    clearLastMsg();
    if (source == tr("USB")) {
        if (!mountUsb())
            return 1;
        const int h = rptObrInv(usbDir + vigrDir);
        // marked unloaded only once the stick holds them
        if (!umountUsb())
            return qMax(h, 1);
        int r = h;
        if (h < 2)
            r = qMax(h, creInoFiles(jrnFolder()));
        return r;
    }
    const int h = rptObrInv(obmDir + vigrDir);
    if (h > 1)
        return h;
    return qMax(h, creInoFiles(jrnFolder()));
}

int DusZelmar::rptLuUnloadInv(const QString &source)
{
    const QString label = QStringLiteral("ЖН:%1.ВИ").arg(source);
    emit snBegProcDev(label);
    creNotUnldInv();
    const int r = setLuUnloadInv(source);
    emit snEndProcDev(label);
    return r;
}

int DusZelmar::rptLuUnloadAllInv(const QString &source)
{
    const QString label = QStringLiteral("ЖН:%1.ВВИ").arg(source);
    emit snBegProcDev(label);
    invList = QDir(invFolder()).entryList({QStringLiteral("*.inv")}, QDir::Files, QDir::Name);
    const int r = setLuUnloadInv(source);
    emit snEndProcDev(label);
    return r;
}

int DusZelmar::rptFtpObrInv(const QString &staging, const QString &markers)
{
    if (invList.isEmpty()) {
        lastMsg(0, tr("Выгрузка файлов инвентаризации: нет файлов для выгрузки"));
        return 0;
    }
    const int h = rptObrInv(staging);
    if (invList.isEmpty()) {
        lastMsg(h, tr("Выгрузка файлов инвентаризации: нет файлов для выгрузки"));
        return h;
    }
    if (h > 1)
        return h;
    QList<FtpItem> items;
    for (const QString &f : qAsConst(invList))
        items.append({invName(f, QString()), tr("файла инвентаризации <%1>.").arg(f),
                      markers + QLatin1Char('/') + invName(f, QStringLiteral(".ino")), QStringLiteral(".INO")});
    return ftpDeliver(h, items, staging);
}

int DusZelmar::ftpUnloadInv(bool build)
{
    if (!obmen || !obmen->modemUp()) {
        lastMsg(1, obmen ? obmen->getLastMsg() : tr("Обмен не инициализирован."));
        return 1;
    }
    // an operator's cancel of an earlier run is no cancel of this one
    obmen->setFlOtmena(false);
    curFile.clear();
    if (build)
        creNotUnldInv();
    return rptFtpObrInv(tmpDir, jrnFolder());
}
