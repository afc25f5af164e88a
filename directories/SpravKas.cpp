#include "directories/SpravKas.h"

#include "common/Globals.h"
#include "tables/TabLog.h"
#include "common/FileUtils.h"
#include "common/TextStream.h"
#include "tables/TabFileUtils.h"
#include "directories/SpravRedukc.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

SpravKas *spravkas = nullptr;

namespace {

const char *const kDir = "Права и пользователи/";
const char *const kStdFmt = "0,r, ";

QString dirName()
{
    return QString::fromUtf8(kDir);
}

} // namespace

SpravKas::SpravKas(QObject *parent) : QObject(parent)
{
}

// The layout of a table of the folder and its file, registered with the
// cache when start-up has not done it; false after logging what is missing.
bool SpravKas::loadLayout(const QString &name, BinTabDsr **dsr, QString *fn)
{
    const QString full = dirName() + name;
    *dsr = tabDsr ? tabDsr->getBinTabDsr(full) : nullptr;
    if (!*dsr) {
        TabLog::logNoKfg(full);
        return false;
    }
    if (!fn)
        return true;
    *fn = sysAdm ? sysAdm->getBinFileName(dirName(), name) : QString();
    if (fn->isEmpty()) {
        TabLog::logTabNoFile(full);
        return false;
    }
    if (!fileKesh) {
        TabLog::logErrT(tr("Нет кэша таблиц для <%1>").arg(full));
        return false;
    }
    if (fileKesh->getFnNdx(*fn) < 0 && fileKesh->setFileAttr(*fn, *dsr) < 0) {
        TabLog::logErrT(tr("Не читается файл <%1>").arg(full));
        return false;
    }
    return true;
}

bool SpravKas::init()
{
    qDebug() << "SpravKas::init:";
    const QString kasTab = dirName() + tr("Пользователи");
    if (!loadLayout(tr("Пользователи"), &kasDsr, nullptr))
        return false;
    kasRecLen = kasDsr->recLen;
    fldNomer = TabDsr::getTabFld(kasDsr, QStringLiteral("номер"));
    fldFio = TabDsr::getTabFld(kasDsr, QStringLiteral("фио"));
    fldParol = TabDsr::getTabFld(kasDsr, QStringLiteral("пароль"));
    fldPrava = TabDsr::getTabFld(kasDsr, QStringLiteral("права"));

    if (!loadLayout(tr("Реквизиты для ОФД"), &rekvDsr, nullptr))
        return false;
    rekvRecLen = rekvDsr->recLen;
    fldRekvNomer = TabDsr::getTabFld(rekvDsr, QStringLiteral("номер"));
    fldRekvInn = TabDsr::getTabFld(rekvDsr, QStringLiteral("ИНН"));
    fldRekvFio = TabDsr::getTabFld(rekvDsr, QStringLiteral("ФИО"));
    qDebug() << "SpravKas::init innofd:" << rekvRecLen << (fldRekvNomer != nullptr)
             << (fldRekvInn != nullptr) << (fldRekvFio != nullptr);

    if (!loadLayout(tr("Пользователи"), &kasDsr, &kasFn))
        return false;
    if (!fldNomer || !fldFio || !fldParol || !fldPrava || !fldPrava->enumTexts
        || fldPrava->enumTexts->isEmpty()) {
        TabLog::logErrT(tr("Нет списка значений для поля <%1/права>").arg(kasTab));
        return false;
    }
    pravaNames = *fldPrava->enumTexts;
    maxPrava = pravaNames.size() - 1;
    if (!fileKesh->isFileExists(kasFn) && !setKasDflt())
        return false;

    if (!loadLayout(tr("Реквизиты для ОФД"), &rekvDsr, &rekvFn))
        return false;
    if (!fileKesh->isFileExists(rekvFn) && fileKesh->creFileDflt(rekvFn) != 0) {
        TabLog::logErrT(tr("Ошибка создания файла <%1>").arg(dirName() + tr("Реквизиты для ОФД")));
        return false;
    }

    const TestRez t = testSprKas();
    if (t.err) {
        TabLog::logErrT(t.msg);
        return false;
    }
    if (!t.msg.isEmpty())
        TabLog::logText(t.msg);

    if (!loadLayout(tr("Способы авторизации"), &avtDsr, &avtFn))
        return false;
    if (!fileKesh->isFileExists(avtFn) && !setAvtDflt())
        return false;
    avtSuffix = QStringList{QString(), tr(": картридер"), tr(": сканер"), tr(": клавиатура")};

    if (!loadLayout(tr("Права доступа"), &prdsDsr, &prdsFn))
        return false;
    if (!fileKesh->isFileExists(prdsFn) && !setPrdsDflt())
        return false;
    oprPrava = QStringList{QStringLiteral("-"), tr("Кассир"), tr("Админ")};
    exitPrava = oprPrava + QStringList{tr("СисАдмин")};

    qDebug() << "SpravKas::/init:";
    return true;
}

// ---- Look-ups ----

// The first record of the file whose integer field holds the value, compared
// as the field's stored bytes; empty when there is none.
QByteArray SpravKas::findByInt(const QString &file, BinTabDsr *dsr, BinFldDsr *fld, int value)
{
    if (!dsr || !fld || dsr->recLen <= 0 || file.isEmpty())
        return QByteArray();
    QByteArray buf(dsr->recLen, '\0');
    TabDsr::intToRec(value, &buf, fld);
    // A value the field cannot hold would match another by its low bytes.
    if (TabDsr::intFromRec(&buf, fld) != value)
        return QByteArray();
    const QByteArray key = buf.mid(fld->offset, fld->len);
    int count = 0;
    int row = -1;
    if (fileKesh && fileKesh->getFnNdx(file) >= 0)
        return fileKesh->findBin(file, dsr->recLen, key, fld, &count, &row, 0, rez_firstrec, cmp_beg);
    const std::optional<QByteArray> all = baFromFileOpt(srabPath + file);
    if (!all)
        return QByteArray();
    return FileKesh::findBinBa(&*all, dsr->recLen, key, fld, &count, &row, 0, rez_firstrec, cmp_beg);
}

int SpravKas::findTellor(int password)
{
    return findTellor(kasFn, password);
}

int SpravKas::findTellor(const QString &usersFile, int password)
{
    // A code of 0 or below names nobody, even where a record holds it.
    if (password <= 0)
        return 0;
    QByteArray rec = findByInt(usersFile, kasDsr, fldParol, password);
    return rec.isEmpty() ? 0 : TabDsr::intFromRec(&rec, fldNomer);
}

int SpravKas::findNom(int number)
{
    return getRecord(number).isEmpty() ? 0 : number;
}

QByteArray SpravKas::getRecord(int number)
{
    return getRecord(kasFn, number);
}

QByteArray SpravKas::getRecord(const QString &usersFile, int number)
{
    return findByInt(usersFile, kasDsr, fldNomer, number);
}

int SpravKas::intGetPassword(int number)
{
    QByteArray rec = getRecord(number);
    return rec.isEmpty() ? 0 : TabDsr::intFromRec(&rec, fldParol);
}

QString SpravKas::getFio(int number)
{
    QByteArray rec = getRecord(number);
    return rec.isEmpty() ? tr("отсутствует") : TabDsr::reprFromRec(&rec, fldFio, QString());
}

QByteArray SpravKas::getRekvRecord(int number)
{
    const QByteArray rec = findByInt(rekvFn, rekvDsr, fldRekvNomer, number);
    QByteArray key;
    if (rekvDsr && fldRekvNomer) {
        QByteArray buf(rekvDsr->recLen, '\0');
        TabDsr::intToRec(number, &buf, fldRekvNomer);
        key = buf.mid(fldRekvNomer->offset, fldRekvNomer->len);
    }
    qDebug() << "SpravKas::getInnRecord:" << rekvFn << key.toHex() << !rec.isEmpty() << rec.toHex();
    return rec;
}

QString SpravKas::getRekvFIO(int number)
{
    QByteArray rec = getRekvRecord(number);
    qDebug() << "SpravKas::getRekvFIO:" << number << rec.size();
    return rec.isEmpty() ? QString() : TabDsr::reprFromRec(&rec, fldRekvFio, QString());
}

QString SpravKas::getRekvINN(int number)
{
    QByteArray rec = getRekvRecord(number);
    qDebug() << "SpravKas::getRekvINN:" << number << rec.size();
    return rec.isEmpty() ? QString() : TabDsr::reprFromRec(&rec, fldRekvInn, QString());
}

int SpravKas::intGetPrava(int number)
{
    int r = pravaNames.indexOf(QStringLiteral("-"));
    QByteArray rec = getRecord(number);
    if (!rec.isEmpty()) {
        const int v = TabDsr::intFromRec(&rec, fldPrava);
        if (v >= 0 && v <= maxPrava)
            r = v;
    }
    return r;
}

QString SpravKas::stringGetPrava(int number)
{
    // Without "-" among the role names a missing user has no role at all:
    // the empty text matches no role and no means column.
    const int r = intGetPrava(number);
    return r >= 0 && r < pravaNames.size() ? pravaNames.at(r) : QString();
}

int SpravKas::pravaDostupa(const QString &operation, int dflt)
{
    if (!fileKesh || prdsFn.isEmpty())
        return dflt;
    const QString text = fileKesh->getReprFromFile(prdsFn, 0, operation, QString::fromLatin1(kStdFmt));
    const int r = text.isEmpty() ? -1 : oprPrava.indexOf(text);
    return r >= 0 ? r : dflt;
}

int SpravKas::pravaDostupaProgExit(const QString &operation, int dflt)
{
    if (!fileKesh || prdsFn.isEmpty())
        return dflt;
    const QString text = fileKesh->getReprFromFile(prdsFn, 0, operation, QString::fromLatin1(kStdFmt));
    qDebug() << "SpravKas::pravaDostupaProgExit:" << operation << dflt << text;
    const int r = text.isEmpty() ? -1 : exitPrava.indexOf(text);
    return r >= 0 ? r : dflt;
}

bool SpravKas::testAvt(int number, int means)
{
    qDebug() << "SpravKas::testAvt:" << number << means;
    if (means < 1 || means > 3 || means >= avtSuffix.size() || !fileKesh || avtFn.isEmpty())
        return false;
    const QString column = stringGetPrava(number) + avtSuffix.at(means);
    const QString text = fileKesh->getReprFromFile(avtFn, 0, column, QString::fromLatin1(kStdFmt));
    qDebug() << "SpravKas::testAvt oper avtitem:" << column << text;
    return text == QLatin1String("+");
}

QString SpravKas::getErrText(int code)
{
    switch (code) {
    case 1:
        return tr("файл нулевой длины");
    case 2:
        return tr("нет сисадмина");
    case 3:
        return tr("ошибка записи");
    default:
        return QString();
    }
}

// ---- Checks and changes ----

QString SpravKas::roleOf(QByteArray *rec) const
{
    return fldPrava ? TabDsr::reprFromRec(rec, fldPrava, QString()) : QString();
}

bool SpravKas::testSysAdmin(QByteArray *records)
{
    if (!records || kasRecLen <= 0)
        return false;
    for (int at = 0; at + kasRecLen <= records->size(); at += kasRecLen) {
        QByteArray rec = records->mid(at, kasRecLen);
        if (roleOf(&rec) == tr("СисАдмин"))
            return true;
    }
    return false;
}

SpravKas::TestRez SpravKas::testSprKas()
{
    TestRez r;
    const QString prefix = tr("Таблица <%1>.").arg(dirName() + tr("Пользователи"));
    auto note = [&r, &prefix](const QString &text) {
        if (r.msg.isEmpty())
            r.msg = prefix;
        r.msg += text;
    };
    auto fail = [&r, &note](const QString &text) {
        r.err = true;
        note(text);
        TabLog::logErrT(r.msg);
        return r;
    };
    if (!fileKesh || kasRecLen <= 0)
        return fail(tr(" Нет таблицы."));
    const QString sysAdmin = tr("СисАдмин");

    int refNom = 0;
    int refParol = 0;
    for (;;) {
        const std::optional<QByteArray> all = fileKesh->getFile(kasFn);
        if (!all)
            return fail(tr(" Ошибка чтения файла."));
        int row = -1;
        QByteArray rec;
        for (int at = 0; at + kasRecLen <= all->size(); at += kasRecLen) {
            rec = all->mid(at, kasRecLen);
            if (roleOf(&rec) == sysAdmin) {
                row = at / kasRecLen;
                break;
            }
        }
        if (row < 0) {
            const int code = initCode(sysAdmin);
            if (code <= 0)
                return fail(tr(" Не задан начальный код сисадмина (строка \"%1=\" файла %2).")
                                .arg(sysAdmin, initCodesFile())
                            + tr(" Ошибка добавления Сисадмина."));
            const QByteArray add = makeKasRec(3, tr("Сисадмин."), code, sysAdmin);
            if (add.isEmpty() || !fileKesh->dobRec(kasFn, add))
                return fail(tr(" Ошибка добавления Сисадмина."));
            const QString added = tr("Добавлен сисадмин 3.");
            r.msg += r.msg.isEmpty() ? added : QLatin1Char(' ') + added;
            refNom = 3;
            refParol = code;
            break;
        }
        const int n = TabDsr::intFromRec(&rec, fldNomer);
        const int p = TabDsr::intFromRec(&rec, fldParol);
        if (n <= 0) {
            if (!fileKesh->setIntToFile(kasFn, row, fldNomer, row + 9900))
                return fail(tr(" Ошибка записи файла."));
            note(tr(" Заменён неправильный номер у сисадмина %1.").arg(row + 1));
            refNom = row + 9900;
            refParol = p;
            break;
        }
        if (p <= 0) {
            if (!fileKesh->udalRec(kasFn, row))
                return fail(tr(" Ошибка записи файла."));
            note(tr(" Удалён неправильный сисадмин %1.").arg(n));
            continue;
        }
        refNom = n;
        refParol = p;
        break;
    }

    // No other user keeps the system administrator's number or code; a code
    // of 0 or below is no code and is shared by nobody.
    for (;;) {
        const std::optional<QByteArray> all = fileKesh->getFile(kasFn);
        if (!all)
            return fail(tr(" Ошибка чтения файла."));
        int row = -1;
        int nom = 0;
        for (int at = 0; at + kasRecLen <= all->size(); at += kasRecLen) {
            QByteArray rec = all->mid(at, kasRecLen);
            const int n = TabDsr::intFromRec(&rec, fldNomer);
            const int p = TabDsr::intFromRec(&rec, fldParol);
            if ((n == refNom || (refParol > 0 && p == refParol)) && roleOf(&rec) != sysAdmin) {
                row = at / kasRecLen;
                nom = n;
                break;
            }
        }
        if (row < 0)
            return r;
        if (!fileKesh->udalRec(kasFn, row))
            return fail(tr(" Ошибка записи файла."));
        note(tr(" Удалён пользователь %1.").arg(nom));
    }
}

bool SpravKas::udalRec(int row)
{
    if (!fileKesh || kasRecLen <= 0 || row < 0)
        return false;
    const std::optional<QByteArray> all = fileKesh->getFile(kasFn);
    if (!all || all->isEmpty() || all->size() < (qint64(row) + 1) * kasRecLen)
        return false;
    QByteArray rest = *all;
    rest.remove(row * kasRecLen, kasRecLen);
    if (!testSysAdmin(&rest))
        return false;
    return fileKesh->setFile(kasFn, rest);
}

QByteArray SpravKas::makeKasRec(int number, const QString &fio, int password, const QString &role)
{
    if (!kasDsr || !fldNomer || !fldFio || !fldParol || !fldPrava)
        return QByteArray();
    QByteArray rec = kasDsr->dfltRec;
    TabDsr::intToRec(number, &rec, fldNomer);
    TabDsr::intToRec(password, &rec, fldParol);
    if (!TabDsr::reprToRec(fio, &rec, fldFio, false) || !TabDsr::reprToRec(role, &rec, fldPrava, true))
        return QByteArray();
    return rec;
}

bool SpravKas::writeDflt(const QString &fn, const QByteArray &content, const QString &table)
{
    if (fileKesh && !fn.isEmpty() && fileKesh->setFile(fn, content))
        return true;
    TabLog::logErrT(tr("Ошибка создания файла <%1>").arg(dirName() + table));
    return false;
}

bool SpravKas::setKasDflt()
{
    // A default user whose initial code is not configured gets no code (0).
    const struct {
        int number;
        QString fio;
        QString role;
    } users[] = {{1, tr("Кассир"), tr("Кассир")},
                 {2, tr("Админ."), tr("Админ")},
                 {3, tr("Сисадмин."), tr("СисАдмин")}};
    QByteArray recs;
    for (const auto &u : users) {
        const int code = initCode(u.role);
        if (code <= 0)
            TabLog::logText(tr("Не задан начальный код пользователя %1 (строка \"%2=\" файла %3).")
                                 .arg(u.number)
                                 .arg(u.role, initCodesFile()));
        const QByteArray rec = makeKasRec(u.number, u.fio, qMax(code, 0), u.role);
        if (rec.isEmpty()) {
            recs.clear();
            break;
        }
        recs += rec;
    }
    if (recs.isEmpty()) {
        TabLog::logErrT(tr("Ошибка создания файла <%1>").arg(dirName() + tr("Пользователи")));
        return false;
    }
    return writeDflt(kasFn, recs, tr("Пользователи"));
}

bool SpravKas::setAvtDflt()
{
    return avtDsr && writeDflt(avtFn, avtDsr->dfltRec, tr("Способы авторизации"));
}

bool SpravKas::setPrdsDflt()
{
    return prdsDsr && writeDflt(prdsFn, prdsDsr->dfltRec, tr("Права доступа"));
}

bool SpravKas::saveSprKas()
{
    return fileKesh && fileKesh->fileSave(kasFn);
}

bool SpravKas::restoreSprKas()
{
    return fileKesh && fileKesh->fileRestore(kasFn);
}

bool SpravKas::saveSprRekvOfd()
{
    return fileKesh && fileKesh->fileSave(rekvFn);
}

bool SpravKas::restoreSprRekvOfd()
{
    return fileKesh && fileKesh->fileRestore(rekvFn);
}

// ---- Initial codes ----

QString SpravKas::initCodesFile()
{
    return QStringLiteral("prm/prpolz.kod");
}

int SpravKas::initCode(const QString &role)
{
    QFile f(srabPath + QLatin1Char('/') + initCodesFile());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    QTextStream in(&f);
    in.setCodec("UTF-8");
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    while (!textAtEnd(in)) {
        const QString line = in.readLine().trimmed();
        // A line cut where the read failed would give a shorter code: the
        // file read short sets none.
        if (textReadFailed(in)) {
            TabLog::logErrT(tr("Ошибка чтения файла <%1>: %2.").arg(f.fileName(), f.errorString()));
            return 0;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (line.startsWith(QLatin1Char('#')) || eq < 0 || line.left(eq).trimmed() != role)
            continue;
        const QString value = line.mid(eq + 1).trimmed();
        return digits.match(value).hasMatch() ? value.toInt() : 0;
    }
    return 0;
}

// ---- Back-office cashier files ----

bool SpravKas::redukKas(const QString &source, const QString &target, const QString &report,
                        int codePage, char separator)
{
    SpravRedukc r(kasDsr, QStringLiteral("kas"), QStringLiteral("ksr"));
    r.enumByNumber = kasDsr && kasDsr->flds ? kasDsr->flds->indexOf(fldPrava) : -1;
    // The login code never reaches the report.
    r.echoMask = kasDsr && kasDsr->flds ? kasDsr->flds->indexOf(fldParol) : -1;
    // One code, one user: a line repeating an earlier line's code is refused.
    r.uniqueInt = r.echoMask;
    return r.run(source, target, report, codePage, separator);
}

bool SpravKas::redukRekvOfd(const QString &source, const QString &target, const QString &report,
                            int codePage, char separator)
{
    return SpravRedukc(rekvDsr, QStringLiteral("rekvofd"), QStringLiteral("rekvofd"))
        .run(source, target, report, codePage, separator);
}

// Replaces a table by the records of a file: 0 done, 1 the file is empty,
// unreadable or not whole records, 2 no system administrator, 3 not written.
int SpravKas::replaceFrom(const QString &file, const QString &tableFn, bool needSysAdmin)
{
    BinTabDsr *dsr = fileKesh ? fileKesh->getFileDsr(tableFn) : nullptr;
    std::optional<QByteArray> recs = baFromFileOpt(file);
    if (!recs || recs->isEmpty() || !dsr || dsr->recLen <= 0 || recs->size() % dsr->recLen != 0)
        return 1;
    if (needSysAdmin && !testSysAdmin(&*recs))
        return 2;
    return fileKesh->setFile(tableFn, *recs) ? 0 : 3;
}

bool SpravKas::appendFrom(const QString &file, const QString &tableFn)
{
    return fileKesh && fileKesh->dobRecs(tableFn, file, true);
}

int SpravKas::newSprKas(const QString &file)
{
    qDebug() << "SpravKas::newSprKas:" << file;
    return replaceFrom(file, kasFn, true);
}

int SpravKas::newSprRekvOfd(const QString &file)
{
    qDebug() << "SpravKas::newSprRekvOfd:" << file;
    return replaceFrom(file, rekvFn, false);
}

bool SpravKas::addSprKas(const QString &file)
{
    qDebug() << "SpravKas::addSprKas:" << file;
    return appendFrom(file, kasFn);
}

bool SpravKas::addSprRekvOfd(const QString &file)
{
    qDebug() << "SpravKas::addSprRekvOfd:" << file;
    return appendFrom(file, rekvFn);
}

int SpravKas::cmd(int code, const QString &file, bool dropReport, char separator,
                  const QString &reportSuffix)
{
    qDebug() << "SpravKas::cmd:" << code << file;
    if (code != 155)
        return 11;
    const int slash = file.lastIndexOf(QLatin1Char('/'));
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > slash ? file.left(dot) : file;
    QString reduced = base + QStringLiteral(".ksr");
    const QString report = base + reportSuffix;
    // The reduction always writes a file of its own, never the users table.
    if (QFileInfo(reduced).absoluteFilePath() == QFileInfo(srabPath + kasFn).absoluteFilePath())
        reduced += QStringLiteral(".tmp");

    // The report is written under a hidden name and appears whole: the back
    // office takes it as soon as it sees it.
    const QFileInfo rfi(report);
    const QString part = rfi.path() + QStringLiteral("/.") + rfi.fileName() + QStringLiteral(".part");
    // The report of a reduction that failed is always kept: it names the
    // lines refused; dropReport drops only that of a clean reduction.
    bool reductionOk = false;
    auto finish = [&](int rc) {
        if (dropReport && reductionOk) {
            // A clean reduction: no report of it, nor one an earlier failed
            // reduction of this file left.
            QFile::remove(part);
            if (QFileInfo::exists(report) && !QFile::remove(report))
                TabLog::logErrT(tr("Не удалён отчёт <%1>").arg(report));
        } else if (!QFileInfo::exists(part)) {
            QFile::remove(part);
        } else if ((QFileInfo::exists(report) && !QFile::remove(report)) || !renameDurably(part, report)) {
            TabLog::logErrT(tr("Не записан отчёт <%1>").arg(report));
        }
        return rc;
    };
    // The users table is replaced in one step (a failed write leaves it
    // whole); the backup is the cache's, for the restore below.
    const bool saved = saveSprKas();
    if (!saved)
        TabLog::logErrT(tr("Не сохранена копия таблицы <%1>").arg(dirName() + tr("Пользователи")));
    auto restore = [&] {
        if (saved && !restoreSprKas())
            TabLog::logErrT(tr("Не восстановлена таблица <%1>").arg(dirName() + tr("Пользователи")));
    };
    QFile::remove(part);
    reductionOk = redukKas(file, reduced, part, 1, separator);
    QFile::remove(file);
    qDebug() << "SpravKas::cmd replace rdckas ok:" << (reductionOk ? "true" : "false");
    if (!reductionOk) {
        QFile::remove(reduced);
        restore();
        return finish(20);
    }
    // The checks of newSprKas: an empty result or one without a system
    // administrator leaves the table as it was.
    const int rc = newSprKas(reduced);
    QFile::remove(reduced);
    if (rc != 0) {
        restore();
        return finish(21);
    }
    return finish(0);
}
