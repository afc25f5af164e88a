// The local marks directory of the outside mark-check service (loaded from
// the back office's text file, looked up while the service is out of
// reach) and the names and masks of the directory and shift mark files.
#include "marking/DomNom1.h"

#include "common/CodePages.h"
#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "settings/NastrTerm.h"
#include "marking/KtnPrd.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QFile>

namespace {

const QString kJson = QStringLiteral("в формате json");
const QString kTxt = QStringLiteral("в формате txt");

QString mrkRptMode()
{
    return pktnprd ? pktnprd->mrkRpt : QString();
}

} // namespace

QString DomNom1::getMrkServName() const
{
    return QStringLiteral("mrkchk%1.txt").arg(deskNo());
}

QString DomNom1::getMrkServErrName() const
{
    return QStringLiteral("mrkchk%1.err").arg(deskNo());
}

QStringList DomNom1::getVigrFiltrs() const
{
    const QString m = mrkRptMode();
    if (m == kJson)
        return {QStringLiteral("*.mrk.out.json"), QStringLiteral("*.mrk.inv.json")};
    if (m == kTxt)
        return {QStringLiteral("*.mrk.out.txt"), QStringLiteral("*.mrk.inv.txt")};
    return {};
}

QStringList DomNom1::getUnvigrFiltrs() const
{
    const QString m = mrkRptMode();
    if (m == kJson)
        return {QStringLiteral("*.mrk.out.jsoo"), QStringLiteral("*.mrk.inv.jsoo")};
    if (m == kTxt)
        return {QStringLiteral("*.mrk.out.txo"), QStringLiteral("*.mrk.inv.txo")};
    return {};
}

QStringList DomNom1::getVigrExt() const
{
    const QString m = mrkRptMode();
    if (m == kJson)
        return {QStringLiteral(".json"), QStringLiteral(".jsoo")};
    if (m == kTxt)
        return {QStringLiteral(".txt"), QStringLiteral(".txo")};
    return {};
}

QStringList DomNom1::fileListForUdal()
{
    return {QStringLiteral("*.mrk.out.json"), QStringLiteral("*.mrk.inv.json"), QStringLiteral("*.mrk.out.jsoo"),
            QStringLiteral("*.mrk.inv.jsoo"), QStringLiteral("*.mrk.out.txt"),  QStringLiteral("*.mrk.inv.txt"),
            QStringLiteral("*.mrk.out.txo"),  QStringLiteral("*.mrk.inv.txo")};
}

// The whole directory is built in memory and saved in one write (beside the
// table and renamed over it): a power cut mid-load leaves the old directory
// or the new one.
int DomNom1::getMrkSpravLoc(const QString &path, const QString &errPath)
{
    qDebug() << "DomNom1::getMrkSpravLoc:" << path << errPath;
    reportSaved = false;
    if (refused())
        return 1;
    // The report tells the back office of this load alone.
    lastMsg.clear();
    // The report goes to the back office's unload folder, which others
    // write and read: it is made in memory and saved whole at the end
    // (beside its name and renamed, below that folder's root, so a link
    // planted there is never written through). A report the disk does not
    // take is not left there in part, nor an earlier load's in its place.
    QByteArray repBytes;
    QBuffer rep(&repBytes);
    TextStream repOut;
    const bool repOpen = !errPath.isEmpty() && rep.open(QIODevice::WriteOnly);
    if (repOpen) {
        repOut.setDevice(&rep, 1);
        repOut.writeText(QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yy hh:mm:ss"))
                         + QStringLiteral("\r\n"));
    }
    const auto saveReport = [&]() {
        if (!repOpen)
            return;
        const bool whole = repOut.status() == QTextStream::Ok;
        rep.close();
        if (whole && saveFileWhole(errPath, repBytes)) {
            reportSaved = true;
            return;
        }
        const bool gone = ForeignGround::isForeign(errPath) ? ForeignGround::remove(errPath)
                                                            : QFile::remove(errPath) || !QFile::exists(errPath);
        addMsg(1, gone ? QStringLiteral("Файл ошибок справочника марок <%1> не записан.").arg(errPath)
                       : QStringLiteral("Файл ошибок справочника марок <%1> не записан, и прежний не удалён.")
                             .arg(errPath));
    };
    const auto fail = [&](const QString &msg) {
        addMsg(1, msg);
        if (repOpen)
            repOut.writeText(lastMsg + QStringLiteral("\r\n"));
        saveReport();
        return 1;
    };
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Не открыт файл справочников <%1>.").arg(path));
    // Read whole before anything is taken from it: a read that fails midway
    // is no shorter directory.
    QByteArray bytes;
    QBuffer read(&bytes);
    if (!readWhole(&in, &bytes) || !read.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Ошибка чтения файла справочников <%1>: %2.").arg(path, in.errorString()));
    in.close();
    TextStream ts(&read, CpWin1251);
    if (ts.atEnd())
        return fail(QStringLiteral("Нет строки ИНН, файл <%1>.").arg(path));
    const QString inn = ts.readLine();
    if (inn.size() < 10)
        return fail(QStringLiteral("Короткая строка ИНН, файл <%1> строка <%2>.").arg(path, inn));
    for (const QChar ch : inn)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return fail(QStringLiteral("Не цифры в строке ИНН, файл <%1> строка <%2>.").arg(path, inn));
    if (!spravDsr || !fileKesh)
        return fail(QStringLiteral("Нет таблицы локального справочника марок."));
    BinFldDsr *fText = TabDsr::getTabFld(spravDsr, QStringLiteral("текст"));
    QByteArray all;
    int n = 0;
    while (!ts.atEnd()) {
        ++n;
        const QString marka = ts.readLine().trimmed();
        int err = 0, errType = 0;
        QByteArray *rec = TabDsr::strListToRec(spravDsr, {inn, marka}, &err, true, &errType, true);
        // A mark that the field cannot hold whole does not form a record.
        const bool whole = rec && fText && TabDsr::stringFromRec(rec, fText, QString()).trimmed() == marka;
        if (!rec || err != -1 || rec->size() != spravDsr->recLen || !whole) {
            if (repOpen)
                repOut.writeText(QStringLiteral("Ошибка. Строка %1\r\n").arg(n));
        } else {
            all += *rec;
        }
        delete rec;
    }
    if (!fileKesh->setFile(spravFn, all))
        return fail(QStringLiteral("Ошибка записи локального справочника марок."));
    if (repOpen)
        repOut.writeText(QStringLiteral("OK\r\n"));
    saveReport();
    return 0;
}

int DomNom1::poiskMarkaInn(const QString &marka, const QString &inn)
{
    otvText = QStringLiteral("ПЧЗ. Марка не найдена");
    if (!fileKesh || !spravDsr)
        return 0;
    BinFldDsr *fText = TabDsr::getTabFld(spravDsr, QStringLiteral("текст"));
    BinFldDsr *fInn = TabDsr::getTabFld(spravDsr, QStringLiteral("ИНН"));
    const std::optional<QByteArray> all = fileKesh->getFile(spravFn);
    // A directory that cannot be read says nothing of the mark: its verdict
    // is the read error, not "not found".
    if (!all) {
        otvText = QStringLiteral("ПЧЗ. Ошибка чтения локального справочника марок <%1>").arg(spravFn);
        return 0;
    }
    if (!fText || !fInn)
        return 0;
    const int len = spravDsr->recLen;
    int count = 0;
    QString foundInn;
    bool found = false;
    for (int at = 0; at + len <= all->size(); at += len) {
        QByteArray rec = all->mid(at, len);
        if (TabDsr::stringFromRec(&rec, fText, QString()).trimmed() != marka)
            continue;
        if (!found)
            foundInn = TabDsr::stringFromRec(&rec, fInn, QString()).trimmed();
        found = true;
        ++count;
    }
    if (dbg)
        qDebug() << "DomNom1::poiskMarkaInn count:" << count;
    if (found)
        otvText = foundInn == inn ? QStringLiteral("OK") : QStringLiteral("ПЧЗ. ИНН не совпадает");
    return 0;
}
