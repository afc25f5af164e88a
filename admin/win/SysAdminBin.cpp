// Editing one settings table of the system administrator's menu: the
// backup, the begin and end handlers, the restore of a refused change, the
// XML copy of a parameter table and the restart flag.

#include "admin/win/RptList.h"
#include "admin/win/SysAdmin.h"

#include "admin/KasAdmRpt.h"
#include "admin/Reports.h"
#include "admin/win/Admin.h"
#include "desk/Tellor.h"
#include "app/TermProc.h"
#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/SpravKas.h"
#include "directories/SpravTov.h"
#include "fiscal/Skidka.h"
#include "exchange/DusDarizad.h"
#include "exchange/korvex/DusKorvex.h"
#include "exchange/DusZelmar.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrTypeStat.h"
#include "directories/Nalogi.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "ui/PopupWins.h"
#include "ui/RedBinDev.h"
#include "ui/WidGeometry.h"

#include <QFile>

namespace {

// These must equal the path that enter builds, the top name, a slash and the submenu name. The
// first two lead to the key window instead of the table editor.
const QString kFuncFk = QStringLiteral("Функциональные клавиши/Функции");
const QString kFuncKk = QStringLiteral("Осн. клавиатура кассира/Функции");
const QString kDusTab = QStringLiteral("Доп. компоненты/Доп. учётная система");

// The "название" field of record 0, which holds the chosen name in tables that select one thing.
// Without the file cache the answer is empty.
QString nazv0(const QString &file)
{
    return fileKesh ? fileKesh->getReprFromFile(file, 0, QStringLiteral("название"), QStringLiteral("0,r, ")).trimmed()
                    : QString();
}

// The texts of the table layer's -1, -2 and -3.
QString accessText(int rc)
{
    // The texts begin with a dash and end with a line break because they are appended to a prefix
    // naming the table. A code outside -1 to -3 gives an empty text.
    switch (rc) {
    case -1:
        return QStringLiteral(" - ошибка записи.\r\n");
    case -2:
        return QStringLiteral(" - ошибка чтения.\r\n");
    case -3:
        return QStringLiteral(" - неправильный формат данных.\r\n");
    default:
        return QString();
    }
}

// The registers whose clock is not copied to the terminal after a date or time change. The
// built-in one counts among them only when withVstr is set.
bool isSoftReg(const QString &name, bool withVstr)
{
    return name == QStringLiteral("Симулятор") || name == QStringLiteral("Симулятор2")
           || name == QStringLiteral("Симулятор3") || (withVstr && name == QStringLiteral("Встроенный ЧП"));
}

}  // namespace

// Empties the backup of a table and drops it from the cache, so that the
// next editing makes a new one.
static void dropBak(const QString &file)
{
    // A backup left behind changes nothing: the next editing saves its own
    // over it.
    static_cast<void>(fileKesh->resetBakFile(file)); // false: no backup in the cache
    if (!fileKesh->removeFile(file + QStringLiteral(".bak")))
        SysLog::logText(QStringLiteral("SysAdmin: копия таблицы не удалена - %1.bak").arg(file));
}

void SysAdmin::install()
{
    KasAdmRpt::editTab = &SysAdmin::editTable;
    KasAdmRpt::askYesNo = [](const QString &title, const QString &text, QWidget *parent) {
        // Only the first button, "Да", answers 1; closing the question in another way counts as
        // no.
        return errCase(title, text, tr("Да"), tr("Нет"), false, parent) == 1;
    };
}

// Edits a table apart from the menu: it is static, uses none of the current item's state, makes no
// backup and runs no end handler. The caller judges the editor's result itself.
int SysAdmin::editTable(BinTabDsr *dsr, const QString &file, const QString &title, QWidget *parent)
{
    bool ok = false;
    RedBinDev red(file, dsr, false, title, title, parent, &ok, tr("Редактор двоичного файла"), false, QString(),
                  getStdWidthForASA(), QStringLiteral("CENTER"), false, QStringList(), false, false);
    if (!ok) {
        red.close();
        return -2;
    }
    const int rc = red.exec(QString(), 0, 0, QString());
    red.close();
    return rc;
}

// Parts are counted from 0: in "A/B/C" part 1 is "B". A part that does not exist is empty, so a
// comparison with a name simply fails.
QString SysAdmin::tabPart(int n) const
{
    return curTab.section(QLatin1Char('/'), n, n);
}

// Takes the current item through a fixed order: begin handler, backup, editor, comparison with the
// backup, end handler, removal of the backup. Key tables use the key window in place of the
// editor. Tables outside the cache have no end handler, and among them only those under "/prm/"
// are backed up and compared.
TypeErrText_ SysAdmin::execBin()
{
    SysLog::logText(QStringLiteral("SysAdmin::execBin: %1 %2").arg(curFile, curTab));
    // The check in enter covers the top-level item alone; this one also catches the tables inside
    // its submenu, because it looks for the name anywhere in the path.
    if (curTab.contains(QStringLiteral("Налоги доп. фиск.регистратора")) && dopFrNoTaxes()) {
        lastErr = 1;
        lastErrText = tr("Доп. ФР: налоги не установлены.");
        return setError(lastErr, lastErrText);
    }
    // A missing file cache gives no descriptor either, so below this test fileKesh is known to be
    // set.
    curDsr = fileKesh ? fileKesh->getFileDsr(curFile) : nullptr;
    if (!curDsr)
        return setError(1, tr("Нет описателя таблицы<%1>, файл <%2>.").arg(curTab, curFile));

    // Must come before the backup: for register and terminal tables it calls tabToFile to refresh
    // the file from the device. The backup then holds the values just read, and the later
    // comparison finds the user's changes alone.
    const TypeErrText_ beg = binSpecBeg();
    if (beg.code != 0)
        return setError(beg.code, beg.text);
    TypeErrText_ rez(0, beg.text);
    const bool kesh = curAttr.kesh == QStringLiteral("1");
    const bool keyTable = curTab == kFuncFk || curTab == kFuncKk;
    const QString saveErr = tr("Таблица %1 - ошибка сохранения.").arg(curTab);

    if (keyTable) {
        // Without a backup a refused change could not be undone, so the editing does not start.
        if (!fileKesh->fileSave(curFile))
            return setError(2, saveErr);
        // While the key window is open, the menu's own enter and escape signals are ignored.
        setSostKlav(1);
        const TypeErrText_ k = curTab == kFuncFk ? progFK() : progKK(true);
        setSostKlav(0);
        if (k.code != 0) {
            dropBak(curFile);
            return setError(k.code, k.text);
        }
        rez = afterCachedEdit(rez);
        SysLog::logText(QStringLiteral("SysAdmin::/execBin: %1 %2 %3").arg(rez.code).arg(curFile).arg(flPerezap));
        return setError(rez.code, rez.text);
    }

    bool ok = false;
    auto *red = new RedBinDev(curFile, curDsr, curAttr.del == QStringLiteral("1"), curTab, redTitle, parentWid, &ok,
                              tr("Редактор двоичного файла"), curAttr.ro == QStringLiteral("1"), QString(),
                              getStdWidthForASA(), QStringLiteral("CENTER"), false, QStringList(),
                              curAttr.lo == QStringLiteral("1"), false);
    if (!ok) {
        delete red;
        return setError(1, tr("Таблица %1 - ошибка программы.").arg(curTab));
    }
    // A QPointer, so each "delete red" below clears it as well.
    curRed = red;
    connect(red, &RedBinDev::sgProgBut, this, &SysAdmin::sadmProgExec);
    const bool inPrm = curFile.startsWith(QStringLiteral("/prm/"));
    if (kesh) {
        // Read before the editor runs, since afterwards the file holds the newly chosen name.
        dusNameOld = curTab == kDusTab ? nazv0(curFile) : QString();
        if (!keyTable && !fileKesh->fileSave(curFile)) {
            delete red;
            return setError(2, saveErr);
        }
        if (curTab == QStringLiteral("Доп. компоненты/Отчёты администратора"))
            red->setDbg(1);
        static_cast<void>(red->exec(QString(), 0, 0, QString())); // the outcome is read from getErrFlag
        red->close();
        // The flag and the text are copied out because the editor is deleted before they are used.
        const bool err = red->getErrFlag();
        const QString errText = red->getErrText();
        delete red;
        if (err) {
            dropBak(curFile);
            return setError(1, errText);
        }
        rez = afterCachedEdit(rez);
    } else {
        const QString diskBak = srabPath + curFile + QStringLiteral(".bak");
        if (inPrm) {
            // A parameter file not there yet is first created empty, so that there is something to
            // back up and compare with.
            if ((!fileKesh->isFileExists(curFile) && !fileKesh->setFile(curFile, QByteArray()))
                || !fileKesh->fileSave(curFile)) {
                delete red;
                return setError(2, saveErr);
            }
        }
        const int rc = red->exec(QString(), 0, 0, QString());
        SysLog::logText(QStringLiteral("SysAdmin::execBin: editor %1").arg(rc));
        red->close();
        const bool err = red->getErrFlag();
        const QString errText = red->getErrText();
        delete red;
        if (inPrm) {
            // Drops the five characters "/prm/": "/prm/tovari.kfg" becomes "tovari.kfg".
            const QString name = curFile.mid(5);
            // isFileChanged answers 0 for changed, 1 for unchanged and 2 for a failed comparison.
            // An XML file is not compared at all: it gets its copy after any editing without an
            // error.
            int izm = 1;
            if (!name.endsWith(QStringLiteral(".xml")))
                izm = fileKesh->isFileChanged(curFile);
            // Only now, because the comparison above needs the backup.
            dropBak(curFile);
            QFile::remove(diskBak);
            if (!err && (name.endsWith(QStringLiteral(".xml")) || izm == 0)) {
                const TypeErrText_ x = xmlCopy(name);
                if (x.code != 0) {
                    // A failed copy is reported, but the edited table itself stays.
                    rez.code = 1;
                    rez.text += x.text;
                }
            }
        }
        // Tested after the cleanup, so the backup is removed on the error path too.
        if (err)
            return setError(1, errText);
    }
    SysLog::logText(QStringLiteral("SysAdmin::/execBin: %1 %2 %3").arg(rez.code).arg(curFile).arg(flPerezap));
    return setError(rez.code, rez.text);
}

// Expects the backup made before the editing and drops it on each way out. The result is that of
// the end handler, or the begin handler's text when nothing changed.
TypeErrText_ SysAdmin::afterCachedEdit(const TypeErrText_ &beg)
{
    // A BINFILEIZM table counts as changed (0) without a comparison, so its end handler runs after
    // each editing.
    const int izm = curAttr.ty == QStringLiteral("BINFILEIZM") ? 0 : fileKesh->isFileChanged(curFile);
    if (izm == 2) {
        dropBak(curFile);
        return TypeErrText_(3, tr("Таблица %1 - ошибка изменения.").arg(curTab));
    }
    if (izm == 1) {
        dropBak(curFile);
        return TypeErrText_(0, beg.text);
    }
    TypeErrText_ rez;
    // With req set, the handler asks the user first and does its own restoring, both on a cancel
    // and on a refusal. Without it the change is applied at once and a refused one is restored
    // here.
    if (curAttr.req == QStringLiteral("1")) {
        rez = binSpecEndReq();
    } else {
        rez = binSpecEndNoReq();
        if (rez.code != 0 && !fileKesh->fileRestore(curFile))
            rez.text += tr("\r\nТаблица <%1> не восстановлена.").arg(curTab);
    }
    // Must follow the handlers, which may still need the backup to restore the table.
    dropBak(curFile);
    if (rez.code == 0 && curAttr.rld == QStringLiteral("1"))
        flPerezap = true;
    if (rez.code == 0 && curFile.startsWith(QStringLiteral("/prm/"))) {
        // A parameter table asks for a restart whatever its rld attribute says.
        flPerezap = true;
        const TypeErrText_ x = xmlCopy(curFile.mid(5));
        if (x.code != 0) {
            // The table remains saved when just its XML copy fails; the user sees the handler's
            // text followed by the copy's error.
            rez.code = 1;
            rez.text += x.text;
        }
    }
    return rez;
}

// The readable copy of a parameter table in "prmxml"; a table that is an
// XML file itself is copied byte for byte. Both are written whole.
TypeErrText_ SysAdmin::xmlCopy(const QString &prmName)
{
    bool ok = false;
    // Three ways to the same result: the goods table is written by its directory object, an XML
    // file is copied as bytes, and the rest is converted through the table descriptions. If the
    // object needed is absent, ok stays false and the error is returned.
    if (prmName == QStringLiteral("tovari.kfg")) {
        ok = spravtov && spravtov->copyTovDsrXml();
    } else if (prmName.endsWith(QStringLiteral(".xml"))) {
        const QString work = srabPath;
        const std::optional<QByteArray> bytes =
            fileKesh ? fileKesh->getFile(QStringLiteral("/prm/") + prmName) : std::nullopt;
        // The extension is added even to an XML name: "a.xml" is written as "prmxml/a.xml.xml".
        ok = bytes && saveFileWhole(work + QStringLiteral("/prmxml/") + prmName + QStringLiteral(".xml"), *bytes);
    } else {
        ok = tabDsr && tabDsr->fileToXmlFile(prmName, QStringLiteral("prm"), true);
    }
    if (ok)
        return TypeErrText_();
    return TypeErrText_(1, tr("Ошибка сохранения в виде xml-файла."));
}

// Refreshes the file of a table whose values live in a register or the terminal. Other tables are
// edited as they are in the file, and the empty result lets execBin go on.
TypeErrText_ SysAdmin::binSpecBeg()
{
    const QString p0 = tabPart(0);
    if (p0 == QStringLiteral("ФР") || p0 == QStringLiteral("Доп. ФР"))
        return binFrBeg();
    if (curTab.startsWith(QStringLiteral("Настройки терминала/"))
        || curTab == QStringLiteral("Настройки связи по ОЛЕ"))
        return binTermBeg(curTab);
    return TypeErrText_();
}

// Picks the main or the additional register, has it write its table to the file and keeps the
// choice in curFr and curFrMain. binAccFrEnd relies on them to send the edited table back to the
// same device.
TypeErrText_ SysAdmin::binFrBeg()
{
    FiscReg *fr = fiscReg;
    QString progress = tr("Чтение таблицы ФР");
    QString prefix = tr("ФР. ");
    curFrMain = true;
    if (tabPart(0) == QStringLiteral("Доп. ФР")) {
        if (!dopfiscReg)
            return TypeErrText_(1, tr("Доп. ФР не задан."));
        fr = dopfiscReg;
        progress = tr("Чтение таблицы доп. ФР");
        prefix = tr("Доп. ФР. ");
        curFrMain = false;
    }
    curFr = fr;
    if (!fr)
        return TypeErrText_(1, tr("Ошибка чтения таблицы."));
    progbarOtkr(progress);
    setSostKlav(1);
    // The register is given the last part of the path: "ФР/Дата" asks for "Дата".
    const int rc = fr->tabToFile(curTab.section(QLatin1Char('/'), -1));
    setSostKlav(0);
    progbarZakr();
    // The sign tells the source of the trouble: a negative result gives the general read error, a
    // positive one is the register's own code with its text from getErrText.
    if (rc < 0)
        return TypeErrText_(1, tr("Ошибка чтения таблицы."));
    if (rc > 0) {
        lastErr = rc;
        lastErrText = fr->getErrText(rc);
        return TypeErrText_(rc, prefix + lastErrText);
    }
    return TypeErrText_();
}

TypeErrText_ SysAdmin::binTermBeg(const QString &name)
{
    if (!termProc || !termProc->tabToFile(name))
        return TypeErrText_(1, tr("Таблица <%1> - ошибка доступа.\r\n").arg(name));
    return TypeErrText_();
}

TypeErrText_ SysAdmin::testSetDate(const QString &last, const QString &prefix)
{
    // The test concerns only a "Дата" table with the built-in register as curFr. Everything else
    // passes with code 0 and the prefix as the text.
    if (last != QStringLiteral("Дата") || !curFr || curFr->frName() != QStringLiteral("Встроенный ЧП"))
        return TypeErrText_(0, prefix);
    const FrTypeStat st = curFr->stat(QStringLiteral("SysAdmin::testSetDate:"));
    if (st.rc != 0)
        return TypeErrText_(st.rc, prefix + curFr->getErrText(st.rc));
    // A date change is refused unless shiftState is 0; the refusal has the register's own wording
    // for 46.
    if (st.shiftState != 0)
        return TypeErrText_(46, prefix + curFr->getErrText(46));
    return TypeErrText_(0, prefix);
}

// Writes the edited table to the register chosen by binFrBeg. A non-zero code makes the caller
// bring the file's backup back, so a mere warning has to be returned with code 0.
TypeErrText_ SysAdmin::binAccFrEnd()
{
    const QString prefix = tr("Таблица <%1> ").arg(curTab);
    const QString last = curTab.section(QLatin1Char('/'), -1);
    const TypeErrText_ g = testSetDate(last, prefix);
    if (g.code != 0)
        return g;
    // With no register chosen by a begin handler, the main one is used.
    FiscReg *fr = curFr ? curFr : fiscReg;
    if (!fr)
        return TypeErrText_(1, prefix + accessText(-1));
    progbarOtkr(curFrMain ? tr("Запись таблицы ФР") : tr("Запись таблицы доп. ФР"));
    setSostKlav(1);
    const int rc = fr->tabFromFile(last);
    setSostKlav(0);
    progbarZakr();
    // Results -1 to -3 are file errors and become code 1 with their text. Any lower one, such as
    // -4, passes the next test instead and ends with code 0 and the prefix alone.
    if (rc >= -3 && rc <= -1)
        return TypeErrText_(1, prefix + accessText(rc));
    if (rc < 0)
        return TypeErrText_(0, g.text);
    if (rc > 0)
        return TypeErrText_(rc, prefix + fr->getErrText(rc));
    const QString changed = tr("%1 изменена.").arg(prefix);
    // After a new date or time the register is asked for its clock, and the terminal is set from
    // the answer, so the two agree. The registers named in isSoftReg are skipped.
    if ((last == QStringLiteral("Время") || last == QStringLiteral("Дата")) && !isSoftReg(fr->frName(), true)) {
        const FrTypeStat st = fr->stat(QStringLiteral("SysAdmin::binAccFrEnd:"));
        if (st.rc != 0)
            return TypeErrText_(st.rc, tr("%1 изменена. %2 не синхронизирована. Ошибка %3")
                                           .arg(prefix, last, fr->getErrText(st.rc)));
        // Failing to set the terminal's clock is told in the text but keeps code 0, as the
        // register has already taken the change.
        if (termProc && termProc->setDateTime(st.date, st.time))
            return TypeErrText_(0, tr("%1 изменена. %2 синхронизирована.").arg(prefix, last));
        return TypeErrText_(0, tr("%1 изменена. %2 не синхронизирована.").arg(prefix, last));
    }
    return TypeErrText_(0, changed);
}

TypeErrText_ SysAdmin::binAccTermEnd()
{
    const QString prefix = tr("Терминал. Таблица <%1> ").arg(curTab);
    // testSetDate looks at curFr, which may still point to the register of an earlier table, so
    // the main one is set here first.
    curFr = fiscReg;
    curFrMain = true;
    const TypeErrText_ g = testSetDate(curTab.section(QLatin1Char('/'), -1), prefix);
    if (g.code != 0)
        return g;
    // No terminal object counts as -1 and is reported as a write error.
    const int rc = termProc ? termProc->tabFromFile(curTab) : -1;
    if (rc >= -3 && rc <= -1)
        return TypeErrText_(1, prefix + accessText(rc));
    if (rc > 0)
        return TypeErrText_(rc, prefix + tr(" - ошибка установки"));
    return TypeErrText_();
}

// Hands the last part of the path to the object that uses the table, which may refuse it. When
// that object is absent there is nothing to apply, and the change is accepted.
TypeErrText_ SysAdmin::binAccNastrEnd()
{
    if (!nastrterm)
        return TypeErrText_();
    const NastrTermRez r = nastrterm->resetTab(curTab.section(QLatin1Char('/'), -1));
    return TypeErrText_(r.code, r.msg);
}

TypeErrText_ SysAdmin::binAccNlgMfrEnd()
{
    if (!nalogi)
        return TypeErrText_();
    const NalogiRez r = nalogi->resetTabMfr(curTab.section(QLatin1Char('/'), -1));
    return TypeErrText_(r.err, r.text);
}

TypeErrText_ SysAdmin::binAccNlgDfrEnd()
{
    // Unlike the main register's taxes, a missing tax object is a refusal here, and it is also
    // kept in lastErr and lastErrText.
    if (dopFrNoTaxes() || !nalogi) {
        lastErr = 1;
        lastErrText = tr("Доп. ФР: налоги не установлены.");
        return TypeErrText_(lastErr, lastErrText);
    }
    const NalogiRez r = nalogi->resetTabDfr(curTab.section(QLatin1Char('/'), -1));
    return TypeErrText_(r.err, r.text);
}

// Finds the owner of the changed table by its path and lets it reload the table; the first match
// decides. It does not restore anything itself, since afterCachedEdit does so on a non-zero code.
TypeErrText_ SysAdmin::binSpecEndNoReq()
{
    const QString p0 = tabPart(0);
    const QString p1 = tabPart(1);
    // Brings the owners' answers to one form. A negative refusal keeps the owner's code, another
    // value replaces it: code 5 stays 5 with -1 and becomes 1 with 1. Code 0 is passed on with its
    // text.
    auto owner = [](int code, const QString &text, int refusal) {
        return code == 0 ? TypeErrText_(0, text) : TypeErrText_(refusal < 0 ? code : refusal, text);
    };
    if (p0 == QStringLiteral("ФР") || p0 == QStringLiteral("Доп. ФР"))
        return binAccFrEnd();
    if (p0 == QStringLiteral("Настройки терминала") || p0 == QStringLiteral("Настройки связи по ОЛЕ"))
        return binAccTermEnd();
    if (p0 == QStringLiteral("Настройки ККТ"))
        return binAccNastrEnd();
    if (p0 == QStringLiteral("Налоги фиск.регистратора"))
        return binAccNlgMfrEnd();
    if (p0 == QStringLiteral("Налоги доп. фиск.регистратора"))
        return binAccNlgDfrEnd();
    if (p0 == QStringLiteral("Товары")) {
        if (!spravtov)
            return TypeErrText_();
        const SpravTovRez r = spravtov->resetTab(curTab);
        return owner(r.err, r.text, -1);
    }
    if (curTab == QStringLiteral("Права и пользователи/Пользователи")) {
        if (!spravkas)
            return TypeErrText_();
        const SpravKas::TestRez r = spravkas->testSprKas();
        return owner(r.err ? 1 : 0, r.msg, -1);
    }
    if (curTab == QStringLiteral("Доп. оборудование/Фиск.регистратор")
        || curTab == QStringLiteral("Доп. оборудование/Доп. фиск.регистратор"))
        return binDopOborFrEnd();
    if (curTab == QStringLiteral("Доп. оборудование/Весы"))
        return binDopOborWgEnd();
    if (curTab == QStringLiteral("Доп. оборудование/Диспл.покупателя"))
        return binDopOborDpEnd();
    if (curTab == QStringLiteral("Доп. оборудование/Дисплей QR-кода"))
        return binDopOborDqrEnd();
    if (curTab == QStringLiteral("Доп. оборудование/Пинпад"))
        return binDopOborPpEnd();
    if (p0 == QStringLiteral("Доп. компоненты") && p1 == QStringLiteral("Отчёты администратора") && admMode) {
        const TypeErrText_ r = admMode->resetTab(p1, false);
        return owner(r.code, r.text, 1);
    }
    if (p0 == QStringLiteral("Доп. компоненты")
        && (p1 == QStringLiteral("Отчёты кассира") || p1 == QStringLiteral("Просмотр чека")) && kasMode) {
        const TypeErrText_ r = kasMode->resetTab(p1, false);
        return owner(r.code, r.text, 1);
    }
    if (p0 == QStringLiteral("Доп. компоненты")
        && (p1 == QStringLiteral("Авт. отчёты перед Закрытием смены")
            || p1 == QStringLiteral("Авт. отчёты после Закрытия смены") || p1 == QStringLiteral("Периодические отчёты"))
        && reports) {
        const TypeErrText_ r = reports->resetTab(p1, false);
        return owner(r.code, r.text, 1);
    }
    // This is a FID item, so its path has three parts: part 1 is the chosen system and part 2 the
    // table inside it. The table that chooses the system has "Доп. компоненты" as part 0 and does
    // not come here.
    if (p0 == QStringLiteral("Доп. учётная система")) {
        const QString p2 = tabPart(2);
        if (p1 == QStringLiteral("Tellor Korvex") && pduskorvex) {
            const QPair<bool, QString> r = pduskorvex->resetTab(p2);
            // This owner answers with a bool that is true on an error, the two below with a
            // number.
            return owner(r.first ? 1 : 0, r.second, 1);
        }
        if (p1 == QStringLiteral("Ostrivan Tellor") && pduszelmar) {
            const QPair<int, QString> r = pduszelmar->resetTab(p2);
            return owner(r.first, r.second, 1);
        }
        if (p1 == QStringLiteral("Zovarad") && pdusdarizad) {
            const QPair<int, QString> r = pdusdarizad->resetTab(p2);
            return owner(r.first, r.second, 1);
        }
    }
    if (p0 == QStringLiteral("Настройки скидок") && skidka) {
        const SkdTabRez r = skidka->resetTab(curTab);
        return owner(r.first, r.second, -1);
    }
    if (p0 == QStringLiteral("Функциональные клавиши") && nastrterm) {
        const NastrTermRez r = nastrterm->resetTab(curTab);
        return owner(r.code, r.msg, -1);
    }
    // A table without an owner above, or whose owner object is not there, is accepted with no
    // message.
    return TypeErrText_();
}

// Asks the user before applying the change. A cancel restores the backup, and a confirmed change
// goes to the table's owner, whose refusal restores it as well. The caller therefore does not
// restore after this method.
TypeErrText_ SysAdmin::binSpecEndReq()
{
    const QString p0 = tabPart(0);
    QString dusNew;
    QString question = tr("Таблица %1 изменена.").arg(curTab);
    if (p0 == QStringLiteral("Товары") && spravtov) {
        // The owner words the question, as it knows what the change brings; otherwise the plain
        // text above is used.
        question = spravtov->tabChangeMsg(curTab);
    } else if (p0 == QStringLiteral("Настройки скидок") && skidka) {
        question = skidka->tabChangeMsg(curTab);
    } else if (curTab == kDusTab) {
        dusNew = nazv0(curFile);
        // Refused before the question is asked. The table is restored on the spot, because this
        // return does not reach the restore at the end.
        if (dusNew == QStringLiteral("X-art")) {
            const QString text = tr("Доп. учётная система <X-art> не реализована.");
            if (!fileKesh->fileRestore(curFile))
                return TypeErrText_(1, text + QStringLiteral("\r\n") + tr("Таблица <%1> не восстановлена.").arg(curTab));
            return TypeErrText_(1, text);
        }
        question += tr("\r\nДля применения новой учётной системы систему надо перезапустить");
    }
    const QString restored = tr("Таблица <%1> восстановлена.").arg(curTab);
    const QString notRestored = tr("Таблица <%1> не восстановлена.").arg(curTab);
    // Just the first button saves. After any other answer the code is 0 if the old table is back
    // and 10 if it could not be restored.
    if (errCase(tr("Файл изменён"), question, tr("Сохранить"), tr("Отменить"), false, win) != 1) {
        if (fileKesh->fileRestore(curFile))
            return TypeErrText_(0, restored);
        return TypeErrText_(10, notRestored);
    }
    // Raised on the user's confirmation, without regard to the rld attribute.
    flPerezap = true;
    // The result for a table that none of the branches below applies.
    TypeErrText_ rez(0, tr("Таблица %1 сохранена.").arg(curTab));
    if (p0 == QStringLiteral("Товары") && spravtov) {
        const SpravTovRez r = spravtov->resetTab(curTab);
        rez = TypeErrText_(r.err, r.text);
    } else if (p0 == QStringLiteral("Настройки скидок") && skidka) {
        const SkdTabRez r = skidka->resetTab(curTab);
        rez = TypeErrText_(r.first, r.second);
    } else if (p0 == QStringLiteral("Доп. учётная система")) {
        if (tabPart(1) == QStringLiteral("Zovarad") && pdusdarizad) {
            const QPair<int, QString> r = pdusdarizad->resetTab(tabPart(2));
            rez = TypeErrText_(r.first != 0 ? 1 : 0, r.second);
        }
    } else if (curTab == kDusTab) {
        // This system brings its own goods table layout, so choosing it also resets the goods
        // directory to that description. If the description is missing, the choice is refused and
        // the old system comes back.
        if (dusNew == QStringLiteral("Tellor Korvex")) {
            BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(QStringLiteral("Товары/Tellor Korvex")) : nullptr;
            if (!dsr) {
                rez = TypeErrText_(1, tr("Нет конфигурации Товары/Tellor Korvex"));
            } else if (spravtov) {
                const SpravTovRez r = spravtov->resetTabTovDsr(QStringLiteral("Tellor Korvex"), dsr);
                rez = TypeErrText_(r.err, r.text);
                if (r.err == 0)
                    rez.text += tr("\r\nДля применения новой конфигурации справочника товаров\r\nсистему надо перезапустить");
            }
        }
    } else if (p0 == QStringLiteral("ФР")) {
        rez = binAccFrEnd();
    } else if (p0 == QStringLiteral("Настройки терминала") || p0 == QStringLiteral("Настройки связи по ОЛЕ")) {
        rez = binAccTermEnd();
    } else if (p0 == QStringLiteral("Функциональные клавиши") && nastrterm) {
        const NastrTermRez r = nastrterm->resetTab(curTab);
        rez = TypeErrText_(r.code, r.msg);
    }
    // A change refused after "Сохранить" is undone as any refused change.
    if (rez.code != 0 && !fileKesh->fileRestore(curFile))
        rez.text += QStringLiteral("\r\n") + notRestored;
    return rez;
}
