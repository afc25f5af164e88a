// Acceptance of the consignment notes the back office sends: the options,
// the note folder and the list of notes, and the look-up of a note.

#include "exchange/korvex/DusKorvex.h"
#include "common/ForeignRoot.h"
#include "common/ForeignLimits.h"
#include "common/BoundedFile.h"

#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "journal/JrnNames.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

const QStringList& ttnReports()
{
    static const QStringList names{QStringLiteral("Vrx: Подтверждение получения накладной"),
                                   QStringLiteral("Vrx: Обновить накладные"),
                                   QStringLiteral("Vrx: Выгрузить подтверждённые накладные")};
    return names;
}

// Leading zeros dropped, at least one character kept.
QString noZeros(QString s)
{
    while (s.size() > 1 && s.at(0) == QLatin1Char('0'))
        s.remove(0, 1);
    return s;
}

QString yearOf(const QString& barcode) { return QStringLiteral("20") + barcode.mid(4, 2); }
QString numberOf(const QString& barcode) { return noZeros(barcode.mid(6, 5)); }

QStringList plainFiles(const QString& dir, const QString& pattern)
{
    // the notes lie in the exchange folder: its plain files only, listed below its root
    return ForeignGround::plainFiles(dir, QStringList{pattern});
}

} // namespace

int DusKorvex::priemTtnRpt(const QString& name)
{
    const int n = ttnReports().indexOf(name);
    if (n < 0)
        return 4;
    curRptName = name;
    lastMsgClear();
    if (!priemTtnOk) {
        lastMsg(1, tr("Приём накладных: ошибки инициализации."));
        return 1;
    }
    const bool keptName = msgDusName;
    msgDusName = false;
    ttnReport = true;
    int rc = 1;
    if (n == 0)
        rc = priemTtnPriem();
    else if (n == 1)
        rc = priemTtnLoad();
    else
        rc = priemTtnUnld();
    ttnReport = false;
    msgDusName = keptName;
    return rc;
}

bool DusKorvex::isBareFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32
            || c.unicode() == 127)
            return false;
    }
    return true;
}

int DusKorvex::priemTtnRptInit()
{
    lastMsgClear();
    ttnDsrName = QStringLiteral("Доп. учётная система/Tellor Korvex/ПриёмТТН");
    ttnSection = QStringLiteral("Доп. учётная системаTellor KorvexПриёмТТН");
    SysLog::logText(ttnDsrName);
    ttnDsr = tabDsr ? tabDsr->getBinTabDsr(ttnDsrName) : nullptr;
    if (!ttnDsr || !fileKesh) {
        SysLog::logNoKfg(ttnDsrName);
        lastMsg(1, tr("Ошибка инициализации."));
        return 1;
    }
    auto opt = [this](const char* key) { return getDopParam(ttnSection, QString::fromUtf8(key)); };
    PriemTtnOpt o;
    o.idLen = opt("структура названия файла").size();
    o.filter = opt("фильтр файлов");
    o.folder = opt("папка обмена");
    o.inExt = opt("расширение входной накладной");
    o.outExt = opt("расширение выходной накладной");
    o.loadType = opt("тип загрузки");
    o.unldType = opt("тип выгрузки");
    o.showAll = opt("показывать все неподтверждённые накладные") == QStringLiteral("+");
    o.unldOnExit = opt("выгружать при выходе из приёма") == QStringLiteral("+");
    bool ok = false;
    o.keepDays = opt("срок хранения выгруженных файлов").trimmed().toInt(&ok);
    if (!ok || o.keepDays < 1)
        o.keepDays = 5;
    SysLog::logText(QStringLiteral("%1: окно запроса подтверждения <%2>")
                        .arg(ttnSection, opt("окно запроса подтверждения")));
    ttnOpt = o;
    // The installation's exchange folder has no trailing separator; a
    // folder value starts with one.
    QString base = sobmPath;
    if (base.endsWith(QLatin1Char('/')) && o.folder.startsWith(QLatin1Char('/')))
        base.chop(1);
    ttnDir = base + o.folder;
    if (!mkpath(ttnDir)) {
        SysLog::logErrT(tr("Приём накладных. Ошибка инициализации. Нет папки <%1> для обмена.").arg(ttnDir));
        return 1;
    }
    ttnFn = QDir::cleanPath(ttnDir) + QStringLiteral("/dusvrx_priemttn.bin");
    bool made = fileKesh->setFileAttrIfNew(ttnFn, ttnDsr, false, true, true) >= 0;
    if (made && !entryExists(ttnFn))
        made = fileKesh->creFileDflt(ttnFn) == 0;
    // Returned notes wait in the folder for the back office; a note the
    // FTP return has not sent yet is never cleaned up.
    if (!o.outExt.isEmpty() && o.unldType != QStringLiteral("FTP"))
        avtUdalFile(o.keepDays, ttnDir, QStringList{QStringLiteral("*.") + o.outExt});
    if (!made) {
        lastMsg(1, tr("Ошибка инициализации."));
        return 1;
    }
    return 0;
}

QString DusKorvex::priemTtnFilter() const
{
    QString f = ttnOpt.filter;
    f.replace(QStringLiteral("kk"), kkKKMnom());
    return f;
}

QString DusKorvex::priemTtnId(const QString& fileName) const
{
    QString base = fileName;
    const QString ext = QLatin1Char('.') + ttnOpt.inExt;
    if (base.endsWith(ext))
        base.chop(ext.size());
    return base.left(ttnOpt.idLen);
}

QString DusKorvex::priemTtnFirstLine(const QString& fileName, QString* refused) const
{
    // a note of the exchange folder: read below its root, never through a link
    BoundedFile f(ForeignLimit::kWhole);
    const QString path = ttnDir + QLatin1Char('/') + fileName;
    if (!openForRead(&f, path)) {
        if (refused)
            *refused = ForeignRoot::refusedText(path);
        return QString();
    }
    QByteArray line = f.readLine();
    // a note saved by a Windows editor starts with a byte-order mark
    if (line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
    return QString::fromUtf8(line).trimmed();
}

QString DusKorvex::priemTtnFld(int row, const QString& field) const
{
    return fileKesh ? fileKesh->getReprFromFile(ttnFn, row, field, QStringLiteral("0,r, ")).trimmed() : QString();
}

QStringList DusKorvex::priemTtnListLoad() const
{
    return plainFiles(ttnDir, QStringLiteral("*.") + ttnOpt.inExt);
}

QStringList DusKorvex::priemTtnListForUnld() const
{
    return plainFiles(ttnDir, QStringLiteral("*.") + ttnOpt.outExt);
}

int DusKorvex::priemTtnFindTab(const QString& key)
{
    if (!fileKesh)
        return -1;
    const bool byNumber = key.size() <= 5;
    const QString want = byNumber ? noZeros(key) : key;
    const QString field = byNumber ? QStringLiteral("номер") : QStringLiteral("штрихкод");
    const int n = fileKesh->getRowsOfFile(ttnFn, false);
    for (int r = 0; r < n; ++r) {
        if (priemTtnFld(r, field) == want)
            return r;
    }
    return -1;
}

int DusKorvex::priemTtnDobav(const QString& id, const QString& barcode)
{
    if (!ttnDsr || !fileKesh)
        return 1;
    const QStringList texts{QStringLiteral("-"), barcode, numberOf(barcode), yearOf(barcode), id};
    int bad = -1, type = 0;
    std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(ttnDsr, texts, &bad, true, &type, false));
    if (bad >= 0 || !rec || rec->size() != ttnDsr->recLen)
        return 1;
    return fileKesh->dobRec(ttnFn, *rec) ? 0 : 1;
}

int DusKorvex::priemTtnFind(const QString& key, int* row)
{
    lastMsgClear();
    // an empty key would match any note whose first line is short
    const int r = key.isEmpty() ? -1 : priemTtnFindTab(key);
    if (r >= 0) {
        if (row)
            *row = r;
        if (ttnOpt.showAll || key.size() != 13)
            return 0;
        lastMsg(2, tr("Такая накладная уже есть: %1").arg(key));
        return 2;
    }
    const QStringList files =
        key.isEmpty() ? QStringList()
                      : plainFiles(ttnDir, priemTtnFilter() + QStringLiteral("*.") + ttnOpt.inExt);
    QString found, line;
    for (const QString& f : files) {
        const QString l = priemTtnFirstLine(f);
        if (l == key) {
            found = f;
            line = l;
            break;
        }
    }
    if (found.isEmpty()) {
        const QString want = noZeros(key);
        for (const QString& f : files) {
            const QString l = priemTtnFirstLine(f);
            if (numberOf(l) == want) {
                found = f;
                line = l;
                break;
            }
        }
    }
    if (found.isEmpty()) {
        lastMsg(1, tr("Нет такой накладной: %1.prm").arg(key));
        return 1;
    }
    const QString id = priemTtnId(found);
    const int rc = priemTtnDobav(id, line);
    if (rc != 0)
        lastMsg(1, tr("Ошибка добавления накладной %1, файл %2").arg(line, id));
    if (row)
        *row = fileKesh->getRowsOfFile(ttnFn, false) - 1;
    return rc;
}

bool DusKorvex::priemTtnDelMis()
{
    if (!fileKesh || !ttnDsr)
        return false;
    auto cleared = [this] {
        if (fileKesh->resetFile(ttnFn) >= 0 && fileKesh->changeFile(ttnFn))
            return true;
        lastMsg(1, tr("Приём накладных: не очищен файл списка <%1>.").arg(ttnFn));
        return false;
    };
    const qint64 size = ::fileSize(ttnFn);
    if (ttnDsr->recLen > 0 && size % ttnDsr->recLen != 0) {
        SysLog::logErrT(tr("Приём накладных: файл списка <%1> повреждён, очищен.").arg(ttnFn));
        if (!cleared())
            return false;
    }
    const QStringList files = priemTtnListLoad();
    if (files.isEmpty())
        return cleared();
    // The list holds a row for each note of the folder: one of many more rows
    // than notes is no list of theirs (its rows would be taken away one
    // rewrite at a time), and is made anew from the notes.
    if (fileKesh->getRowsOfFile(ttnFn, false) > files.size() + 1000) {
        SysLog::logErrT(tr("Приём накладных: файл списка <%1> повреждён, очищен.").arg(ttnFn));
        return cleared();
    }
    QStringList ids;
    for (const QString& f : files)
        ids << priemTtnId(f);
    bool again = true;
    while (again) {
        again = false;
        const int n = fileKesh->getRowsOfFile(ttnFn, false);
        for (int r = 0; r < n; ++r) {
            if (!ids.contains(priemTtnFld(r, QStringLiteral("имя файла")))) {
                if (!fileKesh->udalRec(ttnFn, r)) {
                    lastMsg(1, tr("Приём накладных: ошибка записи файла списка <%1>.").arg(ttnFn));
                    return false;
                }
                again = true;
                break;
            }
        }
    }
    if (fileKesh->changeFile(ttnFn))
        return true;
    lastMsg(1, tr("Приём накладных: ошибка чтения файла списка <%1>.").arg(ttnFn));
    return false;
}

// A note whose first line is too short to carry a number is not found by
// its key; its own record is known by identifier and line.
bool DusKorvex::priemTtnListed(const QString& id, const QString& line)
{
    const int n = fileKesh ? fileKesh->getRowsOfFile(ttnFn, false) : 0;
    for (int r = 0; r < n; ++r) {
        if (priemTtnFld(r, QStringLiteral("имя файла")) == id && priemTtnFld(r, QStringLiteral("штрихкод")) == line)
            return true;
    }
    return false;
}

int DusKorvex::priemTtnCreAll()
{
    lastMsgClear();
    // a list not cleaned would show notes that are gone
    if (!priemTtnDelMis())
        return 1;
    bool failed = false;
    for (const QString& f : priemTtnListLoad()) {
        QString refused;
        const QString line = priemTtnFirstLine(f, &refused);
        // a note that cannot be read is no note of the list: told, the others go on
        if (!refused.isEmpty()) {
            lastMsg(1, tr("Накладная %1 не добавлена в список. %2").arg(f, refused));
            failed = true;
            continue;
        }
        if (priemTtnFindTab(line) >= 0 || priemTtnListed(priemTtnId(f), line))
            continue;
        if (priemTtnDobav(priemTtnId(f), line) != 0) {
            SysLog::logErrT(tr("Ошибка добавления накладной %1, файл %2").arg(line, f));
            failed = true;
        }
    }
    if (!fileKesh->changeFile(ttnFn))
        failed = true;
    if (failed) {
        lastMsg(1, tr("Ошибки создания файла всех неподтверждённы накладных"));
        return 1;
    }
    return 0;
}

int DusKorvex::udalPriemTtnUnld()
{
    if (!fileKesh)
        return 0;
    for (;;) {
        const int n = fileKesh->getRowsOfFile(ttnFn, false);
        // a note the return could not rename keeps its record
        int r = 0;
        while (r < n && (priemTtnFld(r, QStringLiteral("п")) != QStringLiteral("+")
                         || ttnNotMoved.contains(priemTtnFld(r, QStringLiteral("имя файла")))))
            ++r;
        if (r >= n)
            return 0;
        if (!fileKesh->udalRec(ttnFn, r)) {
            lastMsg(1, tr("Приём накладных: подтверждённая накладная %1 не снята из списка.")
                           .arg(priemTtnFld(r, QStringLiteral("имя файла"))));
            return 1;
        }
    }
}
