/*
 * Runs the folder chooser as one blocking call: vibor() prepares two work files, lists the start
 * folder, builds the dialogs and works out the answer once the main dialog closes. While it is
 * open, slVibor() takes the dialog's key signals, changes curDir or curRow, has infoToVpFile()
 * list the folder again and redraws the table. vpNames, vpInfo and the rows of vpFile share one
 * index, and curRow points into them, so they have to be filled together. The dialog pointers hold
 * objects only during vibor(), hence the null tests in the helpers.
 */
#include "ui/ViborPapki.h"

#include "admin/win/RptListDlg.h"
#include "app/SysLoad.h"
#include "common/Globals.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "ui/PoiskWin.h"
#include "ui/SaWidFileDlg.h"
#include "ui/TabWidFileDlg.h"

#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>

namespace {

// Also the key under which tabDsr is asked for the list's descriptor, so it is a plain literal and
// not a tr() text: a translated key would no longer match.
const QString kWin = QStringLiteral("Выбор папки");

// A name that would leave the current folder or name no folder at all.
bool badName(const QString &name)
{
    // Both separators are refused on either platform, so a typed "a/b" cannot create nested
    // folders.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return true;
    // Names of dots alone, such as ".." or "...", are refused; ".cfg" holds other characters and
    // passes.
    static const QRegularExpression dots(QStringLiteral("^\\.+$"));
    return dots.match(name).hasMatch();
}

} // namespace

ViborPapki::ViborPapki() = default;

// The first listing in vibor() runs before the dialog exists, so an error there goes to the log
// alone.
void ViborPapki::showErr(const QString &text)
{
    SysLoad::logErrT(text);
    if (tabDlg)
        tabDlg->errorErrText(TypeErrText_(1, text));
}

void ViborPapki::setTitle()
{
    if (tabDlg && tabDlg->zagolovok)
        tabDlg->zagolovok->setText(tr("Выбор папки: %1").arg(curDir));
}

// Three outcomes: a chosen path with *ok true, an empty string with *ok false when nothing was
// chosen, and an error text with *ok false when the preparation failed. The returned string must
// therefore not be used as a path before *ok is looked at.
QString ViborPapki::vibor(const QString &start, bool *ok, QWidget *parent)
{
    SysLoad::logText(QStringLiteral("ViborPapki::vibor: %1").arg(start));
    if (ok)
        *ok = false;
    vpFile = srabPath + QStringLiteral("/tmp") + QStringLiteral("/vibpapki.bin");
    vpDsr = tabDsr ? tabDsr->getBinTabDsr(kWin) : nullptr;
    if (!vpDsr || !fileKesh)
        return tr("Выбор папки. Нет описателя файла - <%1>.").arg(vpFile);
    QDir().mkpath(srabPath + QStringLiteral("/tmp"));
    if (fileKesh->setFileAttr(vpFile, vpDsr, false, false, true) < 0)
        return tr("Выбор папки. Не открыт файл <%1>.").arg(vpFile);
    npFile = srabPath + QStringLiteral("/tmp") + QStringLiteral("/novpapka.bin");
    npDsr = tabDsr->getBinTabDsr(QStringLiteral("Новая папка"));
    if (!npDsr)
        return tr("Новая папка. Нет описателя файла - <%1>.").arg(npFile);
    if (fileKesh->setFileAttr(npFile, npDsr, false, false, true) < 0 || fileKesh->creFileDflt(npFile) != 0)
        return tr("Новая папка. Не создан файл <%1>.").arg(npFile);

    curDir = start;
    curRow = 0;
    // Written before the dialog is built over vpFile, so the dialog starts with the file already
    // filled.
    infoToVpFile();

    // Anything but 0 counts as a failure, so with -1 as the start a constructor that leaves the
    // code alone is a failure too.
    int code = -1;
    tabDlg = new TabWidFileDlg(vpDsr, parent, &code, kWin, vpFile, kWin, true, true, true, true, false, false,
                               false, false, QString(), QString(), QString(), true);
    if (code != 0) {
        delete tabDlg;
        tabDlg = nullptr;
        return tr("Ошибки инициализации окна");
    }
    connect(tabDlg, &TabWidFileDlg::snKey, this, &ViborPapki::slVibor);
    setTitle();
    listDlgOk = false;
    listDlg = new RptListDlg(tabDlg->dlg, &listDlgOk, 0, QStringLiteral("LEFT"));
    npDlgRez = -1;
    npDlg = new SaWidFileDlg(npDsr, tabDlg->dlg, &npDlgRez, QStringLiteral("Редактор файла с одним рядом"), npFile,
                             tr("Новая папка"), false, false);

    // Blocks until the operator finishes; slVibor() runs meanwhile, so curDir and curRow
    // afterwards may be far from the start folder.
    const int rez = tabDlg->exec(0, 0, TypeErrText_());
    // Both helper dialogs were built on tabDlg->dlg, so they are deleted before the dialog that
    // holds it.
    delete npDlg;
    npDlg = nullptr;
    delete listDlg;
    listDlg = nullptr;
    delete tabDlg;
    tabDlg = nullptr;

    // A confirmation needs a listed row under the cursor; a file row (or
    // "..") gives the folder being shown.
    if (rez != 1 || curRow < 0 || curRow >= vpNames.size() || curDir.isEmpty())
        return QString();
    if (ok)
        *ok = true;
    // With curDir "/data", the row "in" gives "/data/in" if it is a folder; a file row "a.txt"
    // gives "/data".
    const QString name = vpNames.at(curRow);
    if (name == QLatin1String("..") || !vpInfo.at(curRow).isDir())
        return curDir;
    return curDir + QLatin1Char('/') + name;
}

// Rewrites vpFile from the folder in curDir and rebuilds vpNames and vpInfo to match. curDir
// itself is replaced by its canonical form, so callers show the title after this call, not before.
void ViborPapki::infoToVpFile()
{
    // A folder that does not exist lists nothing: the canonical form of a
    // missing path is empty, and an empty path must not mean the program's
    // working folder.
    curDir = curDir.isEmpty() ? QString() : QFileInfo(QDir::cleanPath(curDir)).canonicalFilePath();
    // The length test keeps the root "/" from being cut down to an empty path, which would mean no
    // folder.
    if (curDir.size() > 1 && curDir.endsWith(QLatin1Char('/')))
        curDir.chop(1);
    SysLoad::logText(QStringLiteral("ViborPapki::infoToVpFile: scurdir: %1").arg(curDir));
    vpNames.clear();
    vpInfo.clear();
    if (fileKesh->resetFile(vpFile) < 0) {
        showErr(tr("Список папки не записан в <%1>.").arg(vpFile));
        vpInfo.clear();
        return;
    }
    if (!curDir.isEmpty() && QFileInfo(curDir).isDir()) {
        QDir dir(curDir);
        const QStringList all{QStringLiteral("*")};
        // Folders come before files. The filter lets "." and ".." through: "." is dropped in the
        // loop, while ".." stays as the row for going up.
        vpInfo = dir.entryInfoList(all, QDir::Dirs, QDir::Name | QDir::DirsFirst);
        vpInfo += dir.entryInfoList(all, QDir::Files | QDir::System, QDir::Name);
    }
    QList<QFileInfo> kept;
    for (const QFileInfo &fi : qAsConst(vpInfo)) {
        const QString name = fi.fileName();
        if (name == QLatin1String("."))
            continue;
        QString shown = name, size;
        if (fi.isDir()) {
            shown = QStringLiteral("[%1]").arg(name);
            size = tr("<Папка>");
        } else if (fi.isFile()) {
            size = QString::number(fi.size());
        } else {
            size = QStringLiteral("<?>");
        }
        const QString date = fi.lastModified().toString(QStringLiteral("dd-MM-yy hh:mm"));
        int err = 0, errType = 0;
        // The record belongs to this function once returned and is deleted after dobRec().
        QByteArray *rec = TabDsr::strListToRec(vpDsr, {shown, size, date}, &err, true, &errType, false);
        // A row that cannot be built is left out of vpNames and kept as well, otherwise the later
        // rows would be off by one against the names.
        if (!rec) {
            SysLoad::logErrT(QStringLiteral("ViborPapki::infoToVpFile: запись не построена: %1").arg(name));
            continue;
        }
        const bool added = fileKesh->dobRec(vpFile, *rec);
        delete rec;
        if (!added) {
            // The names stay those of the rows the list holds.
            showErr(tr("Список папки не записан в <%1>.").arg(vpFile));
            break;
        }
        vpNames << name;
        kept << fi;
    }
    // Replaces the raw directory listing, which still holds "." and skipped entries, by the
    // entries that became rows.
    vpInfo = kept;
    SysLoad::logText(QStringLiteral("ViborPapki::infoToVpFile: curdir: %1").arg(vpNames.join(QLatin1Char(','))));
}

// "ROW" just records the cursor; the other known keys act and end in a redraw at curRow. An ENTER
// on a file and an unknown key return without one.
void ViborPapki::slVibor(QString pk, int row)
{
    SysLoad::logText(QStringLiteral("ViborPapki::slVibor: %1 %2").arg(pk).arg(row));
    if (pk == QLatin1String("ROW")) {
        curRow = row;
        return;
    }
    if (pk == QLatin1String("ENTER")) {
        if (curDir.isEmpty() || row < 0 || row >= vpNames.size())
            return;
        // For ".." the path is "/data/in/.."; infoToVpFile() then reduces it to "/data".
        const QString path = curDir + QLatin1Char('/') + vpNames.at(row);
        if (!QFileInfo(path).isDir())
            return;
        curDir = path;
        infoToVpFile();
        setTitle();
        curRow = 0;
    } else if (pk == QLatin1String("DRIVER")) {
        if (setDriver() == 0) {
            infoToVpFile();
            curRow = 0;
        }
        setTitle();
    } else if (pk == QLatin1String("PAPKA")) {
        const int rc = novPapka();
        // Listed again even when the creation failed or was cancelled; the cursor goes to the new
        // folder only on success, and needs the fresh vpNames for that.
        infoToVpFile();
        setTitle();
        if (rc == 0)
            setToNovPpapka();
        // The new list may be shorter: with 5 names left a curRow of 7 becomes 4, and with none it
        // becomes 0.
        if (curRow >= vpNames.size())
            curRow = qMax(0, vpNames.size() - 1);
    } else {
        return;
    }
    if (tabDlg)
        tabDlg->reOutTabWid(curRow);
}

// Answers 0 when the folder npName exists in curDir afterwards, 1 on a cancel or an error, which
// has then been reported. It leaves curDir and the list alone; slVibor() refreshes them.
int ViborPapki::novPapka()
{
    if (npDlgRez != 0 || !npDlg) {
        showErr(tr("Выбор папки. Ошибки инициализации окна создания новой папки"));
        return 1;
    }
    const int rc = npDlg->exec(0, TypeErrText_());
    SysLoad::logText(QStringLiteral("ViborPapki::novPapka: rc: %1").arg(rc));
    if (rc != 1) {
        showErr(tr("Выбор папки. Отмена создания новой папки"));
        return 1;
    }
    npName = fileKesh->getReprFromFile(npFile, 0, QStringLiteral("Новая папка"), QStringLiteral("0,r, ")).trimmed();
    const QString path = curDir + QLatin1Char('/') + npName;
    SysLoad::logText(QStringLiteral("ViborPapki::novPapka: novpapka: %1 %2 %3").arg(npName, curDir, path));
    // With an empty curDir the path would be "/name", a folder in the root, so that case is
    // refused along with bad names.
    if (badName(npName) || curDir.isEmpty()) {
        showErr(tr("Выбор папки. Недопустимое имя папки - <%1>").arg(npName));
        return 1;
    }
    // An existing folder of that name is taken as it is, contents untouched.
    QDir().mkpath(path);
    // The result is judged by what is on disk: a plain file already bearing the name fails here.
    if (!QFileInfo(path).isDir()) {
        showErr(tr("Выбор папки. Ошибка создания новой папки"));
        return 1;
    }
    return 0;
}

// Answers 0 only after curDir was set to the chosen drive; the caller must then list it. On 1
// curDir is unchanged.
int ViborPapki::setDriver()
{
#ifdef Q_OS_WIN
    if (!listDlgOk || !listDlg) {
        showErr(tr("Выбор папки. Ошибки инициализации окна выбора диска"));
        return 1;
    }
    drvList.clear();
    for (const QFileInfo &d : QDir::drives())
        drvList << d.absoluteFilePath();
    SysLoad::logText(QStringLiteral("ViborPapki::setDriver: %1").arg(drvList.join(QLatin1Char(','))));
    const int rc = listDlg->exec(tr("Выбор диска"), drvList, 0, false, 0, QString());
    // An answer outside the list counts as no choice.
    if (rc < 0 || rc >= drvList.size())
        return 1;
    SysLoad::logText(QStringLiteral("ViborPapki::setDriver: rc: %1 %2").arg(rc).arg(drvList.at(rc)));
    curDir = drvList.at(rc);
    return 0;
#else
    showErr(tr("Выбор папки. Выбор диска отсутствует"));
    return 1;
#endif
}

// Needs the list read after the creation. The comparison is case-sensitive; without a match the
// cursor stays where it was.
void ViborPapki::setToNovPpapka()
{
    const int i = vpNames.indexOf(npName);
    if (i >= 0)
        curRow = i;
}
