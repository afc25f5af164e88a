#include "discount/SkdAct.h"

#include "common/SysLog.h"
#include "discount/SkdAlt.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QFile>

#include <memory>

namespace {
const QString Fmt = QStringLiteral("0,r, ");
}

SkdAct::SkdAct(QObject *parent) : QObject(parent)
{
    qDebug() << "SkdAct::SkdAct:";
}

int SkdAct::init(const QString &systemName, const QString &tmpFolder, bool debug)
{
    errParm.clear();
    sysName = systemName;
    tmpDir = tmpFolder;
    flProtocol = debug;
    const QString branch = tr("Настройки скидок/%1/").arg(sysName);
    SysLog::logText(branch + QStringLiteral(": таблицы."));
    const QString optName = QStringLiteral("Акции:опции");
    const QString actName = QStringLiteral("Акции:скидки");
    for (const QString &n : {optName, actName})
        SysLog::logText(branch + n);
    optDsr = tabDsr ? tabDsr->getBinTabDsr(branch + optName) : nullptr;
    actDsr = tabDsr ? tabDsr->getBinTabDsr(branch + actName) : nullptr;
    if (!optDsr || !actDsr) {
        errParm = branch + (optDsr ? actName : optName);
        SysLog::logNoKfg(errParm);
        return 1;
    }
    if (!fileKesh)
        return 2;
    optFn = sysAdm ? sysAdm->getBinFileName(branch, optName) : QString();
    if (optFn.isEmpty()) {
        errParm = branch + optName;
        SysLog::logTabNoFile(errParm);
        return 2;
    }
    if (fileKesh->setFileAttrIfNew(optFn, optDsr) < 0) {
        errParm = optFn;
        return 12;
    }
    static_cast<void>(fileKesh->setFileDsr(optFn, optDsr)); // registered just above
    if (!fileKesh->isFileExists(optFn) && !fileKesh->setFile(optFn, optDsr->dfltRec.repeated(qMax(1, optDsr->rows)))) {
        errParm = optFn;
        return 12;
    }
    actFn = sysAdm ? sysAdm->getBinFileName(branch, actName) : QString();
    if (actFn.isEmpty()) {
        errParm = branch + actName;
        SysLog::logTabNoFile(errParm);
        return 2;
    }
    if (fileKesh->setFileAttrIfNew(actFn, actDsr) < 0) {
        errParm = actFn;
        return 12;
    }
    static_cast<void>(fileKesh->setFileDsr(actFn, actDsr)); // registered just above
    if (!fileKesh->isFileExists(actFn) && (!fileKesh->setFile(actFn, QByteArray()) || fileKesh->resetFile(actFn) < 0)) {
        errParm = actFn;
        return 12;
    }
    actOnOpt = fileKesh->getReprFromFile(optFn, 0, QStringLiteral("акции"), Fmt) == QStringLiteral("+");
    fileKesh->getReprFromFile(optFn, 0, QStringLiteral("префикс акций"), Fmt);
    prefAct = QStringLiteral("}@");
    BinFldDsr *bt = TabDsr::getBinFldDsr(QStringLiteral("бонус товара"), actDsr->flds);
    BinFldDsr *bp = TabDsr::getBinFldDsr(QStringLiteral("бонус подарка"), actDsr->flds);
    bool ok = false;
    bonTovDflt = bt ? bt->dflt : QString();
    bonPdrkDflt = bp ? bp->dflt : QString();
    bonTovDfltProc = TabDsr::strToInt(bonTovDflt, BinFldDsr::PROCENT, &ok);
    bonPdrkDfltProc = TabDsr::strToInt(bonPdrkDflt, BinFldDsr::PROCENT, &ok);
    qDebug() << "SkdAct::init bon:" << bonTovDflt << bonPdrkDflt << bonTovDfltProc << bonPdrkDfltProc;
    msgLevel = fileKesh->getIntFromFile(optFn, 0, QStringLiteral("уровень сообщений"));
    flProtocol = msgLevel > 0;
    tmpActFn = tmpDir + QStringLiteral("/tmp_skdvrx_actskd.bin");
    static_cast<void>(fileKesh->setFileAttr(tmpActFn, actDsr, false, false, true)); // emptied just below
    QFile f(tmpActFn);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.close();
    return actOnOpt ? 0 : 3;
}

QString SkdAct::getErrText(int code)
{
    QString t;
    switch (code) {
    case 0: t = tr("Без ошибок."); break;
    case 1: t = tr("Нет описателя одной из таблиц: %1.").arg(errParm); break;
    case 2: t = tr("Нет имени файла одной из таблиц: %1.").arg(errParm); break;
    case 3: t = tr("Система скидок \"Акции\" не реализована."); break;
    case 7: t = tr("Мало полей."); break;
    case 8: t = tr("Ошибка поля №%1.").arg(errParm); break;
    case 11: t = tr("Функция не реализована."); break;
    case 12: t = tr("Ошибка записи файла %1.").arg(errParm); break;
    default: t = tr("Неизвестная ошибка %1").arg(code); break;
    }
    if (flProtocol)
        qDebug() << "SkdAct::getErrText serr:" << code << t;
    return t;
}

QStringList SkdAct::lineToSl(const QString &text)
{
    return SkdAlt::lineToSl(text);
}

int SkdAct::convSprav(const QString &command, const QString &line, int lineNo)
{
    Q_UNUSED(lineNo)
    if (!fileKesh)
        return 0;
    if (command == QLatin1String("isexist"))
        return fileKesh->fileSize(tmpActFn, false) < 1 ? -1 : 0;
    if (command == QLatin1String("open")) {
        if (fileKesh->creFileDflt(tmpActFn) == 0)
            return 0;
        errParm = tmpActFn;
        return 12;
    }
    if (command == QLatin1String("clear")) {
        if (fileKesh->creFileDflt(actFn) != 0) {
            errParm = actFn;
            return 12;
        }
        return changeFiles() ? 0 : 12;
    }
    if (command == QLatin1String("replace")) {
        if (fileKesh->fileSize(tmpActFn, false) > 0 && !fileKesh->fileCopy(tmpActFn, actFn)) {
            errParm = actFn;
            return 12;
        }
        return changeFiles() ? 0 : 12;
    }
    if (command != QLatin1String("addline"))
        return 0;
    if (!line.startsWith(prefAct)) {
        if (flProtocol)
            qDebug() << "SkdAct::convSkd line err:" << line;
        return -1;
    }
    const QStringList f = lineToSl(line.mid(prefAct.size()));
    if (flProtocol)
        qDebug() << "SkdAct::lineToSl:" << f;
    const int rc = convSkd(f);
    if (rc != 0 && flProtocol)
        qDebug() << "SkdAct::convSkd err:" << rc << getErrText(rc) << line;
    return rc;
}

int SkdAct::convSkd(QStringList fields)
{
    if (fields.size() < 6)
        return 7;
    fields[3].replace(QLatin1Char(','), QLatin1Char('.'));
    fields[5].replace(QLatin1Char(','), QLatin1Char('.'));
    if (fields.size() == 6)
        fields << bonTovDflt << bonPdrkDflt;
    while (fields.size() > 8)
        fields.removeLast();
    int err = -1, errType = 0;
    std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(actDsr, fields, &err, true, &errType, false));
    // A quantity below zero would sell the goods or the gift as a line
    // below zero inside a sale; a bonus percent below zero would take
    // bonuses off the card for buying them.
    if (err == -1) {
        const struct {
            const char *name;
            int index;
        } notBelowZero[] = {{"кол-во товара", 3}, {"кол-во подарка", 5}, {"бонус товара", 6}, {"бонус подарка", 7}};
        for (const auto &q : notBelowZero) {
            BinFldDsr *f = TabDsr::getBinFldDsr(QString::fromUtf8(q.name), actDsr->flds);
            if (f && TabDsr::int64FromRec(rec.get(), f) < 0) {
                err = q.index;
                break;
            }
        }
    }
    if (err == -1)
        return fileKesh->dobRec(tmpActFn, *rec) ? 0 : 8;
    errParm = QString::number(err + 1);
    return 8;
}

bool SkdAct::changeFiles()
{
    if (!fileKesh->changeFile(actFn)) {
        errParm = actFn;
        return false;
    }
    QString bare = actFn;
    bare.remove(QStringLiteral("prm")).remove(QLatin1Char('/'));
    const bool ok = tabDsr && tabDsr->fileToXmlFile(bare, QStringLiteral("prm"), true);
    if (flProtocol)
        qDebug() << "SkdAct::changeFiles:" << ok << (tabDsr ? tabDsr->getErrText() : QString());
    // The table itself is in place: only its copy for editing is missing.
    if (!ok)
        SysLog::logErrT(tr("Акции: не записана xml-копия таблицы %1").arg(actFn));
    return true;
}

bool SkdAct::ifSkd(ActionRekv *rekv)
{
    if (!rekv || rekv->shkAct.isEmpty() || !fileKesh || actFn.isEmpty())
        return false;
    bool found = false;
    const int row = fileKesh->findTextFromFile(actFn, rekv->shkAct, QStringLiteral("штрихкод акции"), &found);
    if (!found || row < 0)
        return false;
    auto text = [&](const char *f) { return fileKesh->getReprFromFile(actFn, row, QString::fromUtf8(f), Fmt).trimmed(); };
    auto num = [&](const char *f) { return fileKesh->getIntFromFile(actFn, row, QString::fromUtf8(f)); };
    rekv->naimAct = text("наименование акции");
    rekv->kodTov = text("код товара");
    rekv->kodPdrk = text("код подарка");
    rekv->kolTov = num("кол-во товара");
    rekv->kolPdrk = num("кол-во подарка");
    rekv->bonTov = num("бонус товара");
    rekv->bonPdrk = num("бонус подарка");
    if (flProtocol)
        qDebug() << "SkdAct::ifSkd:" << row << rekv->shkAct << rekv->naimAct << rekv->kodTov << rekv->kolTov
                 << rekv->kodPdrk << rekv->kolPdrk << rekv->bonTov << rekv->bonPdrk;
    return true;
}
