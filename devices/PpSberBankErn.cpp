// Unfinished Sberbank transactions: the marker file of an operation that
// reached the terminal, its cancellation (VOI) before the next operation,
// and the archive of the files a former run left.
#include "devices/PpSberBank.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"

namespace {

const QString ErnPattern = QStringLiteral("*.ern.bin");

QString digits(qint64 v, int width)
{
    return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')).right(width);
}

} // namespace

QString PpSberBank::datDir() const
{
    return QDir(srabPath).filePath(QStringLiteral("dat"));
}

QString PpSberBank::ernDir() const
{
    return QDir(srabPath).filePath(QStringLiteral("ern"));
}

QStringList PpSberBank::ernFiles() const
{
    return QDir(datDir()).entryList({ErnPattern}, QDir::Files, QDir::Name);
}

QStringList PpSberBank::liveErnFiles() const
{
    QStringList files = ernFiles();
    for (const QString &f : ernKept)
        files.removeAll(f);
    return files;
}

QString PpSberBank::ernOfName(const QString &fileName)
{
    bool ok = false;
    const qint64 v = fileName.left(8).toLongLong(&ok);
    return ok ? QString::number(v) : QStringLiteral("?");
}

QString PpSberBank::sumOfName(const QString &fileName)
{
    bool ok = false;
    const qint64 v = fileName.mid(8, 12).toLongLong(&ok);
    return ok ? QStringLiteral("%1.%2").arg(v / 100).arg(v % 100, 2, 10, QLatin1Char('0')) : QStringLiteral("?");
}

bool PpSberBank::archiveErn(const QString &fileName)
{
    const QString from = QDir(datDir()).filePath(fileName);
    if (!QDir().mkpath(ernDir())) {
        const bool removed = QFile::remove(from);
        SysLog::logErrT(logPrefix + QStringLiteral(" Неоконченная операция ERN %1 на сумму %2: папка архива не "
                                                   "создаётся, файл %3 удалён%4.")
                                        .arg(ernOfName(fileName), sumOfName(fileName), fileName,
                                             removed ? QString() : QStringLiteral(" с ошибкой")));
        return false;
    }
    const QString to = QDir(ernDir()).filePath(fileName);
    // A copy of that name already in the archive stays as it is: the name is
    // all a marker holds, so that file is its copy.
    const bool copied = QFile::copy(from, to);
    if (dbgObm)
        qDebug() << logPrefix + QStringLiteral(" PpSberBank::moveErn copy:") << from << to << copied;
    if (!copied && !QFileInfo(to).isFile()) {
        // The marker may be the only trace of a charged card: it stays.
        if (!ernKept.contains(fileName))
            ernKept << fileName;
        SysLog::logErrT(logPrefix + QStringLiteral(" Неоконченная операция ERN %1 на сумму %2: файл %3 не скопирован в "
                                                   "архив ern и оставлен в папке dat.")
                                        .arg(ernOfName(fileName), sumOfName(fileName), fileName));
        return false;
    }
    const bool removed = QFile::remove(from);
    if (removed)
        ernKept.removeAll(fileName);
    else if (!ernKept.contains(fileName))
        ernKept << fileName;
    SysLog::logErrT(logPrefix + QStringLiteral(" Неоконченная операция ERN %1 на сумму %2: файл %3 в архиве ern%4.")
                                    .arg(ernOfName(fileName), sumOfName(fileName), fileName,
                                         removed ? QString() : QStringLiteral(", но не удалён из папки dat")));
    return true;
}

bool PpSberBank::putErn()
{
    // A marker left by an operation nobody confirmed keeps its trace.
    for (const QString &f : ernFiles())
        static_cast<void>(archiveErn(f)); // logs its own failure; the new operation goes on
    QDir().mkpath(datDir());
    const QString name = digits(ern, 8) + digits(sumOper, 12)
                         + (rqReqId.length > 0 ? QString::fromLatin1(rqReqId.value.toHex()) : QString())
                         + QStringLiteral(".ern.bin");
    const QString path = QDir(datDir()).filePath(name);
    // The operation's own marker, even of a name the archive once left here.
    ernKept.removeAll(name);
    QFile f(path);
    const bool opened = f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.close();
    // The name is all the marker holds: it is on the disk, not only in the
    // system's cache, before the request can charge the card.
    const bool ok = opened && syncFolderOf(path);
    if (opened && !ok)
        static_cast<void>(QFile::remove(path)); // no request goes: a marker left would stand for an operation never made
    if (!ok)
        SysLog::logErrT(logPrefix + QStringLiteral(" Не создан файл неоконченной операции %1.").arg(name));
    if (dbgObm)
        qDebug() << logPrefix + QStringLiteral("ppSberBank::putErn:") << name << ok;
    return ok;
}

void PpSberBank::delErn()
{
    for (const QString &f : liveErnFiles()) {
        const bool ok = QFile::remove(QDir(datDir()).filePath(f));
        if (dbgObm)
            qDebug() << logPrefix + QStringLiteral(" PpSberBank::delErn:") << f << ok;
    }
}

bool PpSberBank::getErn()
{
    const QStringList files = liveErnFiles();
    if (files.isEmpty())
        return false;
    if (files.size() > 1)
        SysLog::logErrT(logPrefix + QStringLiteral(" Больше одного ERN - %1").arg(files.size()));
    const QString &f = files.first();
    bool okErn = false, okSum = false;
    const qint64 e = f.left(8).toLongLong(&okErn);
    const qint64 s = f.mid(8, 12).toLongLong(&okSum);
    // A signed number is none the marker names: a cancellation would ask
    // the terminal a negative amount.
    if (!okErn || !okSum || e < 0 || s < 0 || s > 0x7FFFFFFF) {
        SysLog::logErrT(logPrefix + QStringLiteral(" ERN или сумма не число - %1 %2 %3").arg(f.left(8), f.mid(8, 12), f));
        return false;
    }
    ern = e;
    haveErn = true;
    sumOper = int(s);
    if (dbgObm)
        qDebug() << logPrefix + QStringLiteral(" PpSberBank::getErn:") << f << ern << sumOper;
    return true;
}

void PpSberBank::oplTerm()
{
    qDebug() << logPrefix + QStringLiteral(" PpSberBank::oplTerm:");
    delErn();
}

void PpSberBank::moveErn()
{
    const QStringList files = ernFiles();
    if (dbgObm)
        qDebug() << logPrefix + QStringLiteral(" PpSberBank::moveErn dir:") << datDir() << files;
    bool archived = true;
    for (const QString &f : files)
        archived = archiveErn(f) && archived;
    if (archived)
        avtUdalFile(30, ernDir(), {ErnPattern});
}

int PpSberBank::otmOper(const QString &t)
{
    return otmOperStd(t);
}

int PpSberBank::otmOperStd(const QString &t)
{
    startOutRpl();
    setNextReqId();
    if (const int rc = openOperLink(QStringLiteral("otmOperStd"), t))
        return rc;
    rqErn.set(QByteArray::number(ern));
    rqAmount.set(QByteArray::number(sumOper));
    rqMsgId.set(QByteArray("VOI"));
    reqList.clear();
    reqList << rqMsgId << rqEcr << rqErn << rqAmount;
    if (!rrn.isEmpty()) {
        rqRrn.set(rrn.toLatin1());
        reqList << rqRrn;
    } else if (isDvaUrLica()) {
        rqOtdel.set(QByteArray(1, char(otdel)));
        reqList << rqOtdel;
    }
    if (rqReqId.length > 0)
        reqList << rqReqId;
    if (protocol == 2 && dbgObm)
        dbgListTLV(QStringLiteral("PpSberBank::otmOperStd input:"), reqList, false);
    // An approval for another amount than asked is no cancellation of the
    // operation as it was paid: the caller is told (3).
    return exchange(t, true, false, false);
}

int PpSberBank::otmZombi()
{
    if (flNoInit)
        return initError();
    const QString savedRrn = rrn;
    const qint64 savedErn = ern;
    const bool savedHave = haveErn;
    const int savedSum = sumOper;
    lastMsgText.clear();
    rrn.clear();
    zombiRc = 0;
    if (!getErn()) {
        rrn = savedRrn;
        return 0;
    }
    const QString t = QStringLiteral("Отмена неоконченной транзакции");
    setWinTitle(t);
    const QString file = liveErnFiles().value(0);
    const int rc = otmOper(t);
    zombiRc = rc;
    if (rc == 0) {
        delErn();
        lastMsgText.clear();
    } else {
        // The buyer may have been charged: the marker goes to the archive
        // with an error line instead of vanishing. A cancellation carried out
        // for another amount (3; both amounts are in the line before) says so.
        const QString what = rc == 3 ? QStringLiteral(" Неоконченная операция ERN %1 на сумму %2 отменена терминалом на "
                                                      "другую сумму.")
                                     : QStringLiteral(" Не отменена неоконченная операция ERN %1 на сумму %2.");
        SysLog::logErrT(logPrefix + what.arg(ern).arg(sumOfName(file)));
        for (const QString &f : ernFiles())
            static_cast<void>(archiveErn(f)); // logs its own failure beside the line above
    }
    rrn = savedRrn;
    ern = savedErn;
    haveErn = savedHave;
    sumOper = savedSum;
    return 0;
}
