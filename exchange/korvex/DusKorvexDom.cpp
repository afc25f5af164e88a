// The hooks of the outside mark-check service the link offers the program:
// its options and texts, its mark unload files sent to the back office and
// its local marks directory fetched from there.
#include "exchange/korvex/DusKorvex.h"

#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "fiscal/FrHelpers.h"
#include "marking/DomNom1.h"
#include "marking/KtnPrd.h"

#include <QDebug>
#include <QDir>

int DusKorvex::getDomOptKtnErr() const
{
    return pdomnom1 ? pdomnom1->optNePodtv : 0;
}

QString DusKorvex::getDomTextKtnErr(int rc) const
{
    return pdomnom1 && rc != 0 ? pdomnom1->getErrText(rc) : QString();
}

QString DusKorvex::getDomLastErrMsg() const
{
    return pdomnom1 ? pdomnom1->getErrText(pdomnom1->getLastErrCode()) : QString();
}

QStringList DusKorvex::getDomInvErr() const
{
    return pdomnom1 ? pdomnom1->getErrMsgs() : QStringList();
}

int DusKorvex::vigrDom()
{
    if (!pdomnom1)
        return 0;
    // The service's folder goes to the upload as an argument: the link's
    // unload folder stays what it is for anything run in between.
    const QString dir = srabPath + QStringLiteral("/dat");
    const QStringList masks = pdomnom1->getVigrFiltrs();
    // every mask is sent; the first failure is the result, its reason the
    // last message (each upload starts the message anew)
    int rez = 0;
    QString failText;
    bool failNoLink = false, failFileErr = false;
    for (const QString& mask : masks) {
        const QStringList names = QDir(dir).entryList({mask}, QDir::Files, QDir::Name);
        if (names.isEmpty())
            continue;
        const QString ext = mask.mid(mask.lastIndexOf(QLatin1Char('.')));
        const QString markExt = ext.left(ext.size() - 1) + QLatin1Char('o');
        const int rc = vigrListFn(names, ext, markExt, dir);
        qDebug() << "DusKorvex::vigrDom:" << mask << names.size() << rc;
        if (rc != 0 && rez == 0) {
            rez = rc;
            failText = msgText;
            failNoLink = msgNoLink;
            failFileErr = msgFileErr;
        }
    }
    if (rez != 0) {
        msgText = failText;
        msgNoLink = failNoLink;
        msgFileErr = failFileErr;
    }
    return rez;
}

int DusKorvex::ftpGetDomMrkSprav()
{
    if (!pdomnom1)
        return 0;
    const QString name = pdomnom1->getMrkServName();
    const QString local = workDir + QLatin1Char('/') + name;
    const QString errName = pdomnom1->getMrkServErrName();
    const QString errFile = localUnldDir + QLatin1Char('/') + errName;
    lastMsgClear();
    int err = 0;
    if (zagrFn(name, local, true, false, &err))
        return err == 7 ? 0 : (err != 0 ? err : 1);
    // The unload folder lies in the exchange folder: made below its root,
    // never through a link. Without it the directory still loads (its file
    // has left the server), but the back office gets no report: said.
    const bool folder = ForeignGround::makePath(localUnldDir);
    const int rc = pdomnom1->getMrkSpravLoc(local, folder ? errFile : QString());
    // What the service's load says (why it refused, a report it did not
    // write) is for whoever ran the load, not for its log alone; the load's
    // result stays its own.
    const QString said = pdomnom1->getLastMsg();
    if (!said.isEmpty())
        lastMsg(1, said);
    if (!folder) {
        lastMsg(1, tr("Нет папки <%1> для выгрузки: файл ошибок справочника марок не записан.").arg(localUnldDir));
        return rc != 0 ? rc : 1;
    }
    // The service's error file tells the back office what this load refused:
    // one the load did not save (an earlier load's, the folder not letting
    // it go) is not sent in its place.
    if (pdomnom1->spravReportSaved() && entryExists(errFile) && vigrListFn({errName}, QString(), QString()) != 0
        && rc == 0)
        return 1;
    return rc;
}

int DusKorvex::domOutMarka(const QString& marka, const QByteArray& tov)
{
    lastMsgClear();
    if (!pdomnom1)
        return 0;
    QByteArray t = tov;
    int v = 0;
    // Only goods the service checks by their marking sign are written off.
    if (!pktnprd || !pktnprd->isMPriznak(&t, QStringLiteral("ПЧЗ"), &v))
        return 0;
    return domOutMarkaIO(marka, getInnForTov(&t), spravtov ? spravtov->otdelFromRecord(tov) : 0);
}
