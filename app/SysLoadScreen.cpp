// SysLoad: the screen, log-level and operating-mode entries of "config.xml".
#include "app/SysLoad.h"

#include "app/ProgramGlobals.h"
#include "app/TermProc.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"

#include <QDebug>

// The value of a configuration entry; logs whether it is there.
static QString screenEntry(const QString &name, bool *present)
{
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(name) : nullptr;
    *present = rel != nullptr;
    SysLoad::logText(QStringLiteral("SysLoad::setScreenParam %1 %2:")
                         .arg(name, rel ? SysLoad::tr("есть") : SysLoad::tr("отсутствует")));
    if (!rel)
        return QString();
    const QString value = TabDsr::getRelItemValue(QStringLiteral("papka"), rel->rel);
    SysLoad::logText(QStringLiteral("SysLoad::setScreenParam %1 == %2:").arg(name, value));
    return value;
}

// Two decimal integers separated by a comma.
static bool twoNumbers(const QString &text, int *a, int *b)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2)
        return false;
    bool okA = false;
    bool okB = false;
    const int x = parts.at(0).trimmed().toInt(&okA, 10);
    const int y = parts.at(1).trimmed().toInt(&okB, 10);
    if (!okA || !okB)
        return false;
    *a = x;
    *b = y;
    return true;
}

bool SysLoad::setScreenParam()
{
    bool flResetDk = false;
    flAllScrDk = false;
    bool present = false;
    const QString size = screenEntry(tr("размер экрана"), &present);
    if (present) {
        if (size.trimmed() == QLatin1String("*,*")) {
            flResetDk = true;
            flAllScrDk = true;
        } else if (twoNumbers(size, &dko_width, &dko_height)) {
            flResetDk = true;
        }
        logText(tr("размер экрана %1 x %2").arg(dko_width).arg(dko_height));
    }
    const QString orient = screenEntry(tr("ориентация экрана"), &present);
    if (present) {
        const bool portrait = orient.trimmed() == tr("книжная");
        const bool landscape = orient.trimmed() == tr("альбомная");
        if ((portrait && dko_height < dko_width) || (landscape && dko_width < dko_height)) {
            qSwap(dko_width, dko_height);
            flResetDk = true;
        }
        logText(tr("размер экрана ориентация %1 x %2").arg(dko_width).arg(dko_height));
    }
    dkd_width = 0;
    dkd_height = 0;
    const QString defect = screenEntry(tr("дефект экрана"), &present);
    if (present && twoNumbers(defect, &dkd_width, &dkd_height))
        flResetDk = true;
    logText(QStringLiteral("SysLoad::/setScreenParam flResetDk:%1; flAllScrDk:%2; dko_w:%3; dko_h:%4; dkd_w:%5; "
                           "dkd_h:%6")
                .arg(flResetDk ? QStringLiteral("true") : QStringLiteral("false"),
                     flAllScrDk ? QStringLiteral("true") : QStringLiteral("false"))
                .arg(dko_width)
                .arg(dko_height)
                .arg(dkd_width)
                .arg(dkd_height));
    logText(tr("размер экрана дефект %1 x %2 %3 x %4").arg(dko_width).arg(dko_height).arg(dkd_width).arg(dkd_height));
    const QString kind = screenEntry(tr("вид экрана"), &present).trimmed();
    if (!flResetDk && kind.isEmpty())
        return false;
    TermProc *tp = termProc;
    TermProc local;
    if (!tp)
        tp = &local;
    tp->resetKasDk(kind);
    tp->resetDk(kind);
    return flResetDk;
}

// The value of a configuration entry, empty when absent.
static QString entry(const QString &name)
{
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(name) : nullptr;
    return rel ? TabDsr::getRelItemValue(QStringLiteral("papka"), rel->rel).trimmed() : QString();
}

void SysLoad::setProtocolParam()
{
    bool ok = false;
    protLoadLevel = entry(tr("протокол загрузки")).toInt(&ok, 10);
    if (!ok)
        protLoadLevel = 0;
    protKasLevel = entry(tr("протокол кассира")).toInt(&ok, 10);
    if (!ok)
        protKasLevel = 0;
    qDebug() << "SysLoad::setProtocolParam:" << protLoadLevel << protKasLevel;
}

void SysLoad::setRegimRabParam()
{
    // Whatever the outcome, the model sees the mode and its address.
    struct Publish {
        SysLoad *s;
        ~Publish()
        {
            workModeName = s->regRabName;
            workModeAddress = s->regRabIpAdr;
        }
    } publish{this};
    regRabName.clear();
    regRabIfc.clear();
    regRabIpAdr.clear();
    regRabIpPort.clear();
    regRabPort = 0;
    regRab = 0;
    regRabName = entry(tr("режим работы"));
    const QString kkm = tr("ККМ");
    if (regRabName.isEmpty()) {
        regRabName = kkm;
        return;
    }
    if (regRabName == kkm)
        return;
    regRabIfc = entry(tr("интерфейс"));
    regRabIpAdr = entry(tr("IP адрес"));
    regRabIpPort = entry(tr("IP порт"));
    if (regRabName == tr("ПРИНТЧЕК") || regRabName == tr("ЭМУЛЧЕК"))
        return;
    if (regRabIfc == QLatin1String("ETHERNET")) {
        bool ok = false;
        regRabPort = regRabIpPort.toInt(&ok, 10);
        if (!ok || regRabPort < 1) {
            qDebug() << "SysLoad::setRegimRabParam ipp error:" << regRabIpPort;
            regRabName = kkm;
            return;
        }
    } else if (regRabIfc != QLatin1String("FILE")) {
        qDebug() << "SysLoad::setRegimRabParam ifc error:" << regRabIfc;
        regRabName = kkm;
        return;
    }
    if (regRabName == QLatin1String("VADUZU")) {
        uprgRegim = -1;
        regRab = 1;
    } else if (regRabName == tr("КАССИР")) {
        regRab = 2;
    } else {
        qDebug() << "SysLoad::setRegimRabParam regrab error:" << regRabName;
        regRabName = kkm;
        return;
    }
    qDebug() << "SysLoad::setRegimRabParam:" << regRabName << regRabIfc << regRabIpAdr << regRabIpPort << regRab
             << regRabPort;
}
