// The alternative-discount directory: set-up, the load commands and the
// error texts.

#include "discount/SkdAlt.h"

#include "common/SysLog.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QFile>

#include <memory>

// kindsReal is the gate: convSprav refuses a line whose kind is not in it, and vichSkd skips a
// stored rule of such a kind. A kind listed only in kindsTov or kindsGrp, such as 3 or 5,
// therefore has no effect until it is added there and handled in convSkd and testSkdForTovs.
SkdAlt::SkdAlt(QObject *parent) : QObject(parent)
{
    kindsTov = {1, 2, 3, 4, 6};
    kindsGrp = {5, 7, 8, 9};
    kindsReal = {1, 2};
    qDebug() << "SkdAlt::SkdAlt:" << kindsTov << kindsGrp << kindsReal;
}

// Looks the layout up only when *dsr is still null, then finds the file name, registers the file
// and creates it if absent. On failure errParm holds the table name for codes 1 and 2 set here,
// and the file name for 12.
int SkdAlt::bindTable(const QString &branch, const QString &name, BinTabDsr **dsr, QString *fn, bool withDefault)
{
    const QString full = branch + name;
    if (!*dsr) {
        SysLog::logText(full);
        *dsr = tabDsr ? tabDsr->getBinTabDsr(full) : nullptr;
        if (!*dsr) {
            errParm = full;
            SysLog::logNoKfg(errParm);
            return 1;
        }
    }
    *fn = sysAdm ? sysAdm->getBinFileName(branch, name) : QString();
    if (fn->isEmpty()) {
        errParm = full;
        SysLog::logTabNoFile(errParm);
        return 2;
    }
    if (!fileKesh)
        return 2;
    if (fileKesh->setFileAttrIfNew(*fn, *dsr) < 0) {
        errParm = *fn;
        return 12;
    }
    static_cast<void>(fileKesh->setFileDsr(*fn, *dsr)); // registered just above
    // An existing file keeps its contents, because setFile runs only when the file is absent. With
    // withDefault a new table starts with dsr->rows copies of the default record, so that row 0
    // can be read at once; otherwise it starts empty.
    if (!fileKesh->isFileExists(*fn)
        && !fileKesh->setFile(*fn, withDefault && (*dsr)->rows > 0 ? (*dsr)->dfltRec.repeated((*dsr)->rows) : QByteArray())) {
        errParm = *fn;
        return 12;
    }
    return 0;
}

// The options table must be bound before any prefix or switch is read from it. With code 5 the
// three tables and prefSkd are already set, but prefGrp, flProtocol and the temporary files are
// not.
int SkdAlt::init(const QString &systemName, const QString &tmpFolder, bool debug)
{
    qDebug() << "SkdAlt::init:" << systemName << tmpFolder << debug;
    errParm.clear();
    sysName = systemName;
    tmpDir = tmpFolder;
    const QString branch = tr("Настройки скидок/%1/").arg(sysName);
    SysLog::logText(branch + QStringLiteral(": таблицы."));
    // Reset so that a second init for another system name does not keep the layouts of the first
    // one.
    optDsr = skdDsr = grpDsr = nullptr;
    // The three layouts first, then the files.
    const struct {
        const char *name;
        BinTabDsr **dsr;
    } tabs[] = {{"Альт.скидки:опции", &optDsr}, {"Альт.скидки:скидки", &skdDsr}, {"Альт.скидки:группы", &grpDsr}};
    for (const auto &t : tabs) {
        const QString full = branch + QString::fromUtf8(t.name);
        SysLog::logText(full);
        *t.dsr = tabDsr ? tabDsr->getBinTabDsr(full) : nullptr;
        if (!*t.dsr) {
            errParm = full;
            SysLog::logNoKfg(errParm);
            return 1;
        }
    }
    int rc = bindTable(branch, QStringLiteral("Альт.скидки:опции"), &optDsr, &optFn, true);
    if (rc == 0)
        rc = bindTable(branch, QStringLiteral("Альт.скидки:скидки"), &skdDsr, &skdFn, false);
    if (rc != 0)
        return rc;
    // bindTable gives 0 only when fileKesh exists, so from here on it is used without a check.
    prefSkd = fileKesh->getReprFromFile(optFn, 0, QStringLiteral("Префикс скидок"), QStringLiteral("0,r, "));
    rc = bindTable(branch, QStringLiteral("Альт.скидки:группы"), &grpDsr, &grpFn, false);
    if (rc != 0)
        return rc;
    // Only an exact "+" switches the system on; any other value gives 5.
    if (fileKesh->getReprFromFile(optFn, 0, QStringLiteral("Альтернативные скидки"), QStringLiteral("0,r, "))
        != QStringLiteral("+"))
        return 5;
    prefGrp = fileKesh->getReprFromFile(optFn, 0, QStringLiteral("Префикс групп"), QStringLiteral("0,r, "));
    flProtocol = fileKesh->getIntFromFile(optFn, 0, QStringLiteral("уровень сообщений")) > 0;
    tmpSkdFn = tmpDir + QStringLiteral("/tmp_skdvrx_altskd.bin");
    tmpGrpFn = tmpDir + QStringLiteral("/tmp_skdvrx_altgrp.bin");
    // Emptied at set-up, so that lines left from an earlier run are not taken by "isexist" or
    // "replace" for a new load.
    for (const auto &t : {qMakePair(tmpSkdFn, skdDsr), qMakePair(tmpGrpFn, grpDsr)}) {
        static_cast<void>(fileKesh->setFileAttr(t.first, t.second, false, false, true)); // emptied just below
        QFile f(t.first);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.close();
    }
    if (flProtocol)
        qDebug() << "SkdAlt::init prefixes:" << prefSkd << prefGrp;
    return 0;
}

// The text takes its parameter from errParm as the last failure left it, so ask for it before
// another call changes that field.
QString SkdAlt::getErrText(int code)
{
    if (flProtocol)
        qDebug() << "SkdAlt::getErrText:" << code;
    QString t;
    switch (code) {
    case 0: t = tr("Без ошибок."); break;
    case 1: t = tr("Нет описателя одной из таблиц: %1."); break;
    case 2: t = tr("Нет имени файла одной из таблиц: %1."); break;
    case 3: t = tr("Альтернативная система скидок не реализована."); break;
    case 5: t = tr("Альтернативная система скидок отключена."); break;
    case 6: t = tr("Справочник групп не реализован."); break;
    case 7: t = tr("Мало полей."); break;
    case 8: return tr("Ошибка поля №%1.").arg(errParm);
    case 9: t = tr("Запрещена оплата бонусами."); break;
    case 10: t = tr("Скидки для групп не реализованы."); break;
    case 12: return tr("Ошибка записи файла %1.").arg(errParm);
    default: return tr("Неизвестная ошибка %1").arg(code);
    }
    // arg() is called only on a text with a place for the parameter, since QString warns when
    // there is none.
    return errParm.isEmpty() || !t.contains(QLatin1String("%1")) ? t : t.arg(errParm);
}

// Takes off one semicolon at each end: ";1;0;123;" gives the three fields 1, 0 and 123, while
// "1;0;;" keeps an empty third field. The result has at least one field, even for an empty line.
QStringList SkdAlt::lineToSl(const QString &text)
{
    QString s = text;
    if (s.startsWith(QLatin1Char(';')))
        s.remove(0, 1);
    s = s.trimmed();
    if (s.endsWith(QLatin1Char(';')))
        s.chop(1);
    return s.split(QLatin1Char(';'));
}

// A load runs as "open", "addline" for each line, then "replace". Lines gather in the temporary
// file, so the working table keeps its old rules until "replace" copies over it. An unknown
// command gives 0 and does nothing.
int SkdAlt::convSprav(const QString &command, const QString &line, int lineNo)
{
    Q_UNUSED(lineNo)
    if (flProtocol)
        qDebug() << "SkdAlt::convSprav:" << command << line;
    if (!fileKesh)
        return 0;
    if (command == QLatin1String("isexist"))
        return fileKesh->fileSize(tmpSkdFn, false) < 1 && fileKesh->fileSize(tmpGrpFn, false) < 1 ? -1 : 0;
    // A table not written is named in the error.
    const auto fresh = [this](const QString &fn) {
        if (fileKesh->creFileDflt(fn) == 0)
            return true;
        errParm = fn;
        return false;
    };
    // The second file is not tried after the first fails, so errParm names the file that failed.
    if (command == QLatin1String("open"))
        return fresh(tmpSkdFn) && fresh(tmpGrpFn) ? 0 : 12;
    // Works on the two tables directly, leaving the temporary files alone.
    if (command == QLatin1String("clear")) {
        if (!fresh(skdFn) || !fresh(grpFn))
            return 12;
        return changeFiles() ? 0 : 12;
    }
    if (command == QLatin1String("replace")) {
        // Group lines are never stored: only the rules change.
        if (fileKesh->fileSize(tmpSkdFn, false) > 0 && !fileKesh->fileCopy(tmpSkdFn, skdFn)) {
            errParm = skdFn;
            return 12;
        }
        return changeFiles() ? 0 : 12;
    }
    if (command != QLatin1String("addline"))
        return 0;
    // Any line starts with an empty string, so without the isEmpty test an unset prefix would
    // claim every line.
    if (!prefSkd.isEmpty() && line.startsWith(prefSkd)) {
        const QStringList f = lineToSl(line.mid(prefSkd.size()));
        // Text that is not a number reads as 0, which is not in kindsReal, so the line is refused
        // with -1.
        const int kind = f.value(0).trimmed().toInt();
        if (!kindsReal.contains(kind)) {
            if (flProtocol)
                qDebug() << "SkdAlt::convSkd line err:" << line;
            return -1;
        }
        const int rc = convSkd(f);
        if (rc != 0 && flProtocol)
            qDebug() << "SkdAlt::convSkd err:" << rc << getErrText(rc) << line;
        return rc;
    }
    if (!prefGrp.isEmpty() && line.startsWith(prefGrp)) {
        lineToSl(line.mid(prefGrp.size()));
        return 6;
    }
    return -1;
}

int SkdAlt::convSkd(const QStringList &fields)
{
    switch (fields.value(0).trimmed().toInt()) {
    case 1: return convSkd1(fields);
    case 2: return convSkd2(fields);
    default: return 0;
    }
}

namespace {

// The record of a rule line, or the index of its first refused field.
int ruleRec(BinTabDsr *dsr, const QStringList &fields, QByteArray *rec)
{
    // -1 means that no field was refused; otherwise this is the field's index counted from 0,
    // which the callers turn into errParm.
    int err = -1, errType = 0;
    std::unique_ptr<QByteArray> r(TabDsr::strListToRec(dsr, fields, &err, true, &errType, false));
    if (r)
        *rec = *r;
    return err;
}

// The number a field of a stored rule holds; 0 without the field.
qint64 recValue(BinTabDsr *dsr, QByteArray *rec, const char *name)
{
    BinFldDsr *f = TabDsr::getTabFld(dsr, QString::fromUtf8(name));
    return f ? TabDsr::int64FromRec(rec, f) : 0;
}

} // namespace

// The price is the fifth field, index 4, and errParm counts from 1 here, so a negative price is
// reported as field 5.
int SkdAlt::convSkd1(const QStringList &fields)
{
    if (fields.size() < 5)
        return 7;
    QByteArray rec;
    int err = ruleRec(skdDsr, fields, &rec);
    // A price below zero would turn the line's amount negative.
    if (err == -1 && recValue(skdDsr, &rec, "X:цена") < 0)
        err = 4;
    if (err == -1)
        return fileKesh->dobRec(tmpSkdFn, rec) ? 0 : 8;
    errParm = QString::number(err + 1);
    return 8;
}

int SkdAlt::convSkd2(const QStringList &fields)
{
    if (fields.size() < 10)
        return 7;
    QByteArray rec;
    int err = ruleRec(skdDsr, fields, &rec);
    // A percent off beyond 0 to 100 would discount goods Y beyond their
    // amount or raise it.
    if (err == -1) {
        const qint64 percent = recValue(skdDsr, &rec, "Y:процент");
        // The percent is stored in hundredths: 12.50 is 1250 and the upper limit of 100 is 10000.
        // Both ends of the range are allowed.
        if (percent < 0 || percent > 10000)
            err = 9;
    }
    if (err == -1)
        return fileKesh->dobRec(tmpSkdFn, rec) ? 0 : 8;
    // A kind-2 line names its field counting from 0.
    errParm = QString::number(err);
    return 8;
}

// Both tables are tried even when the first is not taken; errParm then names the last one that
// failed. The result depends on changeFile alone, not on the XML copy.
bool SkdAlt::changeFiles()
{
    bool ok = true;
    for (const QString &fn : {skdFn, grpFn}) {
        if (!fileKesh->changeFile(fn)) {
            errParm = fn;
            ok = false;
            continue;
        }
        // fileToXmlFile gets the folder and the bare name apart: "prm/abc.bin" becomes "abc.bin".
        // Each "prm" and each slash in the name is dropped, not just the leading ones.
        QString bare = fn;
        bare.remove(QStringLiteral("prm")).remove(QLatin1Char('/'));
        const bool r = tabDsr && tabDsr->fileToXmlFile(bare, QStringLiteral("prm"), true);
        if (flProtocol)
            qDebug() << "SkdAlt::changeFiles:" << fn << r << (tabDsr ? tabDsr->getErrText() : QString());
        // The table itself is in place: only its copy for editing is missing.
        if (!r)
            SysLog::logErrT(tr("Альтернативные скидки: не записана xml-копия таблицы %1").arg(fn));
    }
    return ok;
}
