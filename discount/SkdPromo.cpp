/*
 * Keeps the promo-code options in memory and replaces them through a staged load. init finds the
 * options file, creates it when absent, reads record 0 and prepares an empty staging file. A
 * directory load then goes through convSprav: an added line becomes a binary record in the staging
 * file, and "replace" copies that file over the options and lets changeFiles read them again.
 * ifPromo answers from the values read last. errParm carries the detail of a failure to
 * getErrText.
 */
#include "discount/SkdPromo.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "discount/SkdAlt.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QFile>

#include <memory>

namespace {

const char kOptTable[] = "Промокод:опции";
const QString kFmt = QStringLiteral("0,r, ");

} // namespace

SkdPromo::SkdPromo(QObject *parent) : QObject(parent)
{
    SysLog::logText(QStringLiteral("SkdPromo::SkdPromo:"));
}

// Returns at the first step that fails, with errParm naming the table or file; 12 means the
// options file was absent and could not be created.
int SkdPromo::init(const QString &name, const QString &folder, bool detailed)
{
    errParm.clear();
    sysName = name;
    tmpDir = folder;
    flProtocol = detailed;
    // Switched off before the steps that can return early, so ifPromo answers false after a failed
    // init.
    promoOn = false;
    const QString base = tr("Настройки скидок/%1/").arg(sysName);
    const QString table = QString::fromUtf8(kOptTable);
    SysLog::logText(base + QStringLiteral(": таблицы."));
    optDsr = tabDsr ? tabDsr->getBinTabDsr(base + table) : nullptr;
    if (!optDsr) {
        errParm = base + table;
        SysLog::logNoKfg(errParm);
        return 1;
    }
    optFn = sysAdm ? sysAdm->getBinFileName(base, table) : QString();
    if (optFn.isEmpty() || !fileKesh) {
        errParm = base + table;
        SysLog::logTabNoFile(errParm);
        return 2;
    }
    static_cast<void>(fileKesh->setFileAttrIfNew(optFn, optDsr)); // registers; cannot fail
    static_cast<void>(fileKesh->setFileDsr(optFn, optDsr)); // registered just above
    if (!fileKesh->isFileExists(optFn) && fileKesh->creFileDflt(optFn) != 0) {
        errParm = optFn;
        return 12;
    }
    readOptions();
    tmpFn = tmpDir + QStringLiteral("/tmp_skdvrx_promoskd.bin");
    static_cast<void>(fileKesh->setFileAttr(tmpFn, optDsr, false, false, true)); // registers; cannot fail
    // Truncating drops a record left by an earlier run, which "replace" would otherwise copy over
    // the options.
    QFile f(tmpFn);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.close();
    return 0;
}

// Only "+" switches promo codes on; an empty or other value leaves them off. msgLevelText is kept
// for convSkd, which uses it when a line brings no level.
void SkdPromo::readOptions()
{
    promoOn = fileKesh->getReprFromFile(optFn, 0, QStringLiteral("промокод"), kFmt) == QStringLiteral("+");
    promoSum = fileKesh->getIntFromFile(optFn, 0, QStringLiteral("сумма промокода"));
    prefPromo = QStringLiteral("}$");
    msgLevel = fileKesh->getIntFromFile(optFn, 0, QStringLiteral("уровень сообщений"));
    msgLevelText = QString::number(msgLevel);
}

// errParm holds the detail of the latest failure, so ask for the text before another call changes
// it.
QString SkdPromo::getErrText(int code)
{
    QString t;
    switch (code) {
    case 0: t = tr("Без ошибок."); break;
    case 1: t = tr("Нет описателя одной из таблиц: %1.").arg(errParm); break;
    case 2: t = tr("Нет имени файла одной из таблиц: %1.").arg(errParm); break;
    case 3: t = tr("Система скидок \"Промокод\" не реализована."); break;
    case 7: t = tr("Мало полей."); break;
    case 8: t = tr("Ошибка поля №%1.").arg(errParm); break;
    case 11: t = tr("Функция не реализована."); break;
    case 12: t = tr("Ошибка записи файла %1.").arg(errParm); break;
    default: t = tr("Неизвестная ошибка %1").arg(code); break;
    }
    SysLog::logText(QStringLiteral("SkdPromo::getErrText: %1 %2").arg(code).arg(t));
    return t;
}

// The threshold itself counts: with promoSum 50000 a total of 50000 gives true and 49999 false.
bool SkdPromo::ifPromo(int sum) const
{
    return promoOn && sum >= promoSum;
}

QStringList SkdPromo::lineToSl(const QString &line)
{
    return SkdAlt::lineToSl(line);
}

// Until init has set tmpFn a command does nothing and gives 0; afterwards an unknown command does
// the same.
int SkdPromo::convSprav(const QString &command, const QString &line, int lineNo)
{
    Q_UNUSED(lineNo)
    if (!fileKesh || tmpFn.isEmpty())
        return 0;
    if (command == QLatin1String("isexist"))
        return fileKesh->fileSize(tmpFn, false) < 1 ? -1 : 0;
    if (command == QLatin1String("open") || command == QLatin1String("clear")) {
        if (fileKesh->resetFile(tmpFn) >= 0)
            return 0;
        errParm = tmpFn;
        return 12;
    }
    if (command == QLatin1String("replace")) {
        // An empty staging file leaves the options file as it is; changeFiles then just takes the
        // present table again.
        if (fileKesh->fileSize(tmpFn, false) > 0 && !fileKesh->fileCopy(tmpFn, optFn)) {
            errParm = optFn;
            return 12;
        }
        return changeFiles() ? 0 : 12;
    }
    if (command != QLatin1String("addline"))
        return 0;
    if (!line.startsWith(prefPromo)) {
        if (flProtocol)
            SysLog::logText(QStringLiteral("SkdPromo::convSprav: строка без префикса: ") + line);
        return -1;
    }
    QStringList fields = lineToSl(line.mid(prefPromo.size()));
    const int rc = convSkd(&fields);
    SysLog::logText(QStringLiteral("SkdPromo::convSkd: %1").arg(rc));
    if (rc != 0)
        SysLog::logErrT(getErrText(rc) + QLatin1Char(' ') + line);
    return rc;
}

// Brings a line to the record's four fields: switch, sum, prefix, message level. "0" and "100,50"
// alone become "-", "100.50", "}$" and the current level. With three fields the third is the
// level, so the prefix is inserted before it; fields beyond four are dropped from the end.
int SkdPromo::convSkd(QStringList *fields)
{
    if (!fields || fields->size() < 2)
        return 7;
    QStringList f = *fields;
    if (f.size() == 2)
        f << prefPromo << msgLevelText;
    else if (f.size() == 3)
        f.insert(2, prefPromo);
    while (f.size() > 4)
        f.removeLast();
    f[0] = f.at(0) == QLatin1String("0") ? QStringLiteral("-") : QStringLiteral("+");
    f[1].replace(QLatin1Char(','), QLatin1Char('.'));
    return toRecord(f);
}

// Takes the first four fields as they stand, already in record order and form, without the
// conversions of convSkd.
int SkdPromo::convSkdNew(QStringList *fields)
{
    if (!fields || fields->size() < 4)
        return 7;
    return toRecord(fields->mid(0, 4));
}

int SkdPromo::toRecord(const QStringList &fields)
{
    int err = -1;
    int errType = 0;
    // The record comes back as an owned pointer, freed here on each return. err stays -1 unless a
    // field fails; errParm then gets err + 1, so index 1 is reported as field 2.
    std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(optDsr, fields, &err, true, &errType, false));
    if (err != -1 || !rec) {
        errParm = QString::number(err + 1);
        return 8;
    }
    // The staging file holds the record of the last line accepted.
    if (fileKesh->resetFile(tmpFn) < 0 || !fileKesh->dobRec(tmpFn, *rec)) {
        errParm = tmpFn;
        return 12;
    }
    return 0;
}

bool SkdPromo::changeFiles()
{
    // When the table is not taken, the options read earlier stay in force, because readOptions is
    // not reached.
    if (!fileKesh->changeFile(optFn)) {
        errParm = optFn;
        return false;
    }
    // The folder goes as a separate argument, so it is cut from the name: "prm/opt.bin" becomes
    // "opt.bin".
    QString bare = optFn;
    bare.remove(QStringLiteral("prm")).remove(QLatin1Char('/'));
    const bool ok = tabDsr && tabDsr->fileToXmlFile(bare, QStringLiteral("prm"), true);
    readOptions();
    // From here the level in the table decides about detailed logging, in place of the flag given
    // to init.
    flProtocol = msgLevel > 0;
    SysLog::logText(QStringLiteral("SkdPromo::changeFiles: промокод %1, сумма %2, уровень сообщений %3, xml %4")
                        .arg(promoOn ? QStringLiteral("+") : QStringLiteral("-"))
                        .arg(promoSum)
                        .arg(msgLevel)
                        .arg(ok));
    // The table itself is in place: only its copy for editing is missing.
    if (!ok)
        SysLog::logErrT(tr("Промокод: не записана xml-копия таблицы %1").arg(optFn));
    return true;
}
