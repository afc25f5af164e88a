// The link's part in the GetMeBack bonus service: its timer asks the
// discount system for the queue's length and has it sent.
#include "exchange/korvex/DusKorvex.h"

#include "common/SaveFileCommit.h"
#include "common/SysLog.h"
#include "fiscal/Skidka.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"

#include <QFile>
#include <QSaveFile>

int DusKorvex::getDezCount()
{
    return skidka ? skidka->dopFunc(nullptr, nullptr, QStringLiteral("GetMeBack:размер очереди транзакций"), QString()) : 0;
}

int DusKorvex::testChangeDirDez()
{
    if (!skidka)
        return 0;
    const int rc = skidka->dopFunc(nullptr, nullptr, QStringLiteral("GetMeBack:отправка очереди транзакций"), QString());
    if (rc == 0)
        dezLastSend = QDateTime::currentDateTime();
    return rc;
}

void DusKorvex::upgradeBonOptFile()
{
    if (!fileKesh || !skdBonOptDsr || skdBonOptFn.isEmpty() || skdBonOptDsr->recLen <= 0)
        return;
    const QString path = fileKesh->getFullName(skdBonOptFn);
    QFile f(path);
    const qint64 size = f.size();
    const int len = skdBonOptDsr->recLen;
    if (size <= 0 || size >= len || skdBonOptDsr->dfltRec.size() < len)
        return;
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray old = f.readAll();
    f.close();
    SysLog::logText(QStringLiteral("DusKorvex: опции бонусных скидок дополнены новыми полями <%1> %2 -> %3.")
                        .arg(skdBonOptFn)
                        .arg(size)
                        .arg(len));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return;
    const QByteArray rec = old + skdBonOptDsr->dfltRec.mid(old.size(), len - old.size());
    if (out.write(rec) != rec.size() || !commitWhole(out))
        return;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!fileKesh->changeFile(skdBonOptFn))
        SysLog::logErrT(QStringLiteral("DusKorvex: опции бонусных скидок <%1> не перечитаны.").arg(skdBonOptFn));
}
