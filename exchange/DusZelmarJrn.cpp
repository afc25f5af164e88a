// The shift journal unloads of the Ostrivan Tellor link: every closed shift
// goes to the back office as an operation file, into the exchange folder,
// onto a USB stick or to the FTP server, and an empty ".jro" marker beside
// the journal remembers that it went.
#include "exchange/DusZelmar.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "net/Obmen.h"
#include "journal/Jrn.h"
#include "journal/JrnNames.h"
#include "journal/JrnSmen.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

QString DusZelmar::jrnFolder() const
{
    QString d = jrnDir();
    d.chop(1);
    return d;
}

QString DusZelmar::jrnFile(const ParaZI &zi, const QString &ext) const
{
    QString n = jrnsmen ? jrnsmen->getJrnSmenFn(zi) : kkiizzzz(QString(), zi.z, zi.i) + QStringLiteral(".jrn");
    return n.replace(QStringLiteral(".jrn"), ext);
}

void DusZelmar::jrnDone(qint64 n)
{
    progress(rptName, recsDone + n, recsAll);
}

bool DusZelmar::creEmptyFile(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.close();
    return true;
}

int DusZelmar::putSmenJrnLoc(const ParaZI &zi, const QString &file, bool *run)
{
    if (!jrn || !jrnsmen || !jrnsmen->begRdJrn(zi)) {
        lastMsg(6, tr("Выгрузка журнала смены, не открыт журнал смены %1, индекс %2.").arg(zi.z).arg(zi.i));
        return 6;
    }
    // The back office takes any file under the name: it is built whole,
    // written beside it under a fresh name made for it alone and renamed
    // (the folder is others' to write: no name there is opened by name).
    if (!remFile(file)) {
        jrnsmen->endRdJrn();
        lastMsg(6, tr("Выгрузка журнала смены, не удалён старый файл выгрузки - <%1>.").arg(file));
        return 6;
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    int rez = 0;
    {
        TextStream ts(&out, 1);
        jrnDone(0);
        int count = 0;
        int hundred = 0;
        while (true) {
            if (count / 100 != hundred) {
                hundred = count / 100;
                jrnDone(count);
                QCoreApplication::processEvents();
                if (run && !*run) {
                    rez = 5;
                    break;
                }
            }
            int err = 0;
            QByteArray rec = jrnsmen->nextRec(&count, &err);
            if (err != 0) {
                lastMsg(1, tr("Выгрузка журнала смены, строка <%1>, ошибка <%2>.").arg(count).arg(err));
                rez = 1;
                break;
            }
            if (rec.isEmpty())
                break;
            ts.writeText(jrn->recToOpr(rec));
        }
        ts.flush();
    }
    jrnsmen->endRdJrn();
    if (rez == 0 && !saveFileWhole(file, out.data())) {
        lastMsg(6, tr("Выгрузка журнала смены, не открыт файл выгрузки - <%1>.").arg(file));
        rez = 6;
    }
    return rez;
}

int DusZelmar::putSmenJrnTxtLoc(const ParaZI &zi, const QString &src, const QString &dst, bool *run)
{
    Q_UNUSED(zi);
    Q_UNUSED(run);
    // copied whole under a fresh name and renamed, as the unload above
    const std::optional<QByteArray> bytes = baFromFileOpt(src);
    if (!remFile(dst) || !bytes || !saveFileWhole(dst, *bytes)) {
        lastMsg(1, tr("Выгрузка журнала смены, ошибка копирования файла - <%1>.").arg(src));
        return 1;
    }
    return 0;
}

bool DusZelmar::creOprFiles(const QString &folder)
{
    zilRez.clear();
    recsAll = 0;
    recsDone = 0;
    for (const ParaZI &zi : qAsConst(zil))
        recsAll += jrnsmen ? jrnsmen->recsJrn(zi) : 0;
    if (zil.isEmpty())
        return true;
    bool ok = true;
    QList<ParaZI> written;
    for (const ParaZI &zi : qAsConst(zil)) {
        QCoreApplication::processEvents();
        if (!flRabota)
            return false;
        const int opr = putSmenJrnLoc(zi, folder + QLatin1Char('/') + jrnFile(zi, QStringLiteral(".opr")), &flRabota);
        if (!flRabota)
            return false;
        const int txt = putSmenJrnTxtLoc(zi, jrnFolder() + QLatin1Char('/') + jrnFile(zi, QStringLiteral(".jrn.txt")),
                                         folder + QLatin1Char('/') + jrnFile(zi, QStringLiteral(".jrn.txt")), nullptr);
        recsDone += jrnsmen ? jrnsmen->recsJrn(zi) : 0;
        zilRez.append(opr + txt);
        ok = ok && opr == 0 && txt == 0;
        // only a shift whose operation file is there goes on to be marked
        if (opr == 0)
            written.append(zi);
    }
    zil = written;
    return ok;
}

int DusZelmar::rptObrJrn(const QString &folder)
{
    if (zil.isEmpty()) {
        lastMsg(0, tr("Нет журналов для выгрузки"));
        return 0;
    }
    const bool ok = creOprFiles(folder);
    if (!flRabota) {
        lastMsg(5, tr("Прервано оператором"));
        return 5;
    }
    if (!ok) {
        lastMsg(1, tr("Справочник журналов. Ошибки преобразования"));
        return 1;
    }
    lastMsg(0, tr("Выполнен успешно."));
    return 0;
}

int DusZelmar::creJroFiles(const QString &folder)
{
    int rez = 0;
    for (const ParaZI &zi : qAsConst(zil)) {
        if (!creEmptyFile(folder + QLatin1Char('/') + jrnFile(zi, QStringLiteral(".jro")))) {
            lastMsg(1, tr("Не создан файл .JRO для журнала %1, индекс %2.").arg(zi.z).arg(zi.i));
            rez = 1;
        }
    }
    return rez;
}

int DusZelmar::cmdJrnToOpr(const ParaZI &zi, const QString &opr, const QString &ans)
{
    clearLastMsg();
    const int r = putSmenJrnLoc(zi, opr, nullptr);
    QFile::remove(ans);
    if (!writeAnswer(ans, ((r == 0 ? QStringLiteral("OK") : getLastMsg()) + QStringLiteral("\r\n")).toUtf8())) {
        lastMsg(1, tr("Не записан ответ <%1>.").arg(ans));
        return r != 0 ? r : 1;
    }
    return r;
}

void DusZelmar::dropJroFiles()
{
    // the listed journals go in this run whatever their markers, and each
    // is marked again once it went: a marker not removed changes nothing
    for (const ParaZI &zi : qAsConst(zil))
        static_cast<void>(QFile::remove(jrnFolder() + QLatin1Char('/') + jrnFile(zi, QStringLiteral(".jro")))); // listed journals go anyway
}

int DusZelmar::setLuUnloadJrn(const QString &source, bool anew)
{
    clearLastMsg();
    if (source == tr("USB")) {
#ifndef Q_OS_WIN
        if (!mountUsb())
            return 1;
#endif
        rabDir = usbDir + vigrDir;
        if (viborPapki() != 0) {
            // no folder chosen: nothing went to the stick, nothing is marked
            // and what went before stays marked
            static_cast<void>(umountUsb()); // a stick left mounted says so in the message; the result is 1 anyway
            return 1;
        }
        if (anew)
            dropJroFiles();
        int r = rptObrJrn(rabDir);
        // marked unloaded only once the stick holds them
        if (!umountUsb())
            return qMax(r, 1);
        // a failed conversion stays the result whatever the markers say
        if (r < 2)
            r = qMax(r, creJroFiles(jrnFolder()));
        return r;
    }
    if (anew)
        dropJroFiles();
    const int r = rptObrJrn(obmDir + vigrDir);
    if (r > 1)
        return r;
    return qMax(r, creJroFiles(jrnFolder()));
}

int DusZelmar::rptLuUnloadJrn(const QString &source)
{
    const QString label = QStringLiteral("ЖН:%1.ВЖ").arg(source);
    emit snBegProcDev(label);
    zil.clear();
    creJrnUnld(QStringLiteral(".jro"), &zil, nullptr);
    const int r = setLuUnloadJrn(source);
    emit snEndProcDev(label);
    return r;
}

int DusZelmar::rptLuUnloadAllJrn(const QString &source)
{
    const QString label = QStringLiteral("ЖН:%1.ВВЖ").arg(source);
    emit snBegProcDev(label);
    zil.clear();
    // the markers go only once the unload has somewhere to go
    listJrnOtDo(0, 9999, &zil);
    const int r = setLuUnloadJrn(source, true);
    emit snEndProcDev(label);
    return r;
}

int DusZelmar::rptFtpObrJrn(const QString &staging, const QString &markers, bool anew)
{
    if (zil.isEmpty()) {
        lastMsg(0, tr("Нет журналов для выгрузки"));
        return 0;
    }
    const int e = rptObrJrn(staging);
    if (zil.isEmpty()) {
        lastMsg(e, tr("Нет журналов для выгрузки"));
        return e;
    }
    if (e > 1)
        return e;
    QList<FtpItem> items;
    for (const ParaZI &zi : qAsConst(zil))
        items.append({jrnFile(zi, QString()), tr("журнала %1, индекс %2.").arg(zi.z).arg(zi.i),
                      markers + QLatin1Char('/') + jrnFile(zi, QStringLiteral(".jro")), QStringLiteral(".JRO")});
    return ftpDeliver(e, items, staging, anew);
}

int DusZelmar::ftpDeliver(int rez, const QList<FtpItem> &items, const QString &staging, bool anew)
{
    if (!obmen || !obmen->ftpConnect(vigrDir)) {
        lastMsg(1, obmen ? obmen->getLastMsg() : tr("Обмен не инициализирован."));
        if (obmen)
            static_cast<void>(obmen->ftpClose()); // no connection came up
        return 1;
    }
    // as for the stick: the items go whatever their markers
    if (anew)
        for (const FtpItem &it : items)
            static_cast<void>(QFile::remove(it.marker)); // the items go whatever their markers
    QList<const FtpItem *> sent;
    for (const FtpItem &it : items) {
        // Each step only after the one before it reached the server: the
        // back office takes an operation file as whole once its ".opo" is
        // there, and the marker says the item went.
        const QString opr = it.base + QStringLiteral(".opr");
        const QString opo = it.base + QStringLiteral(".opo");
        const QString locOpr = staging + QLatin1Char('/') + opr;
        const QString locOpo = staging + QLatin1Char('/') + opo;
        const QString of = QStringLiteral(" для ") + it.what;
        curFile.clear();
        curFile = opr + QStringLiteral(". ");
        const bool oprThere = QFileInfo::exists(locOpr);
        const bool oprSent = oprThere && obmen->ftpPut(opr, locOpr);
        QFile::remove(locOpr);
        if (!oprSent) {
            lastMsg(1, tr("Ошибка записи файла .OPR") + of + QStringLiteral(". ")
                           + (oprThere ? obmen->getLastMsg() : locOpr));
            rez = 1;
            continue;
        }
        if (!creEmptyFile(locOpo)) {
            lastMsg(1, tr("Не создан файл .OPO") + of);
            rez = 1;
            continue;
        }
        curFile = opr + QStringLiteral(". ");
        const bool opoSent = obmen->ftpPut(opo, locOpo);
        QFile::remove(locOpo);
        if (!opoSent) {
            lastMsg(1, tr("Ошибка записи файла .OPO") + of + QStringLiteral(". ") + obmen->getLastMsg());
            rez = 1;
            continue;
        }
        sent << &it;
    }
    curFile.clear();
    // marked only once the connection they went over ended well
    if (!obmen->ftpClose()) {
        const QString why = obmen->getLastMsg();
        for (const FtpItem *it : qAsConst(sent))
            lastMsg(1, tr("Ошибка завершения соединения, не отмечена выгрузка") + QStringLiteral(" ") + it->what
                           + QStringLiteral(" ") + why);
        return sent.isEmpty() ? rez : 1;
    }
    for (const FtpItem *it : qAsConst(sent)) {
        if (!creEmptyFile(it->marker)) {
            lastMsg(1, tr("Не создан файл %1").arg(it->markerKind) + QStringLiteral(" для ") + it->what);
            rez = 1;
        }
    }
    return rez;
}

int DusZelmar::ftpUnloadJrn(bool build)
{
    if (!obmen || !obmen->modemUp()) {
        lastMsg(1, obmen ? obmen->getLastMsg() : tr("Обмен не инициализирован."));
        return 1;
    }
    // an operator's cancel of an earlier run is no cancel of this one
    obmen->setFlOtmena(false);
    curFile.clear();
    if (build) {
        zil.clear();
        creJrnUnld(QStringLiteral(".jro"), &zil, nullptr);
    }
    return rptFtpObrJrn(tmpDir, jrnFolder());
}

int DusZelmar::rptFtpUnloadJrn()
{
    const QString label = QStringLiteral("ЖН:FTP.ВЖ");
    flFtp = true;
    emit snBegProcDev(label);
    const int r = ftpUnloadJrn(true);
    emit snEndProcDev(label);
    flFtp = false;
    return r;
}

int DusZelmar::rptFtpUnloadAllJrn()
{
    const QString label = QStringLiteral("ЖН:FTP.ВВЖ");
    flFtp = true;
    emit snBegProcDev(label);
    int r = 1;
    if (!obmen || !obmen->modemUp()) {
        lastMsg(1, obmen ? obmen->getLastMsg() : tr("Обмен не инициализирован."));
    } else {
        obmen->setFlOtmena(false);
        curFile.clear();
        zil.clear();
        // the markers go only once the server is reached
        listJrnOtDo(0, 9999, &zil);
        r = rptFtpObrJrn(tmpDir, jrnFolder(), true);
    }
    emit snEndProcDev(label);
    flFtp = false;
    return r;
}
