/*
 * Runs the two-level settings menu in a list window. After init has built the window, otkr resets
 * the state for a user and shows the top level; from then on the window's enter and esc signals
 * drive sadmRegExec and sadmRegExit. A chosen row becomes the current item (curTab, curFile,
 * curAttr), which the editing methods read instead of taking arguments. Each level keeps its names
 * and attributes in parallel lists, so one row number serves both. While sostKlav is set both
 * slots ignore their signals.
 */
#include "admin/win/SysAdmin.h"

#include "admin/win/Admin.h"
#include "admin/win/RptList.h"
#include "desk/Tellor.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/SpravKas.h"
#include "fiscal/FiscReg.h"
#include "settings/ParmXml.h"
#include "tables/FileKesh.h"
#include "tables/Fld.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"
#include "ui/PopupWins.h"
#include "ui/RedBinDev.h"
#include "ui/RedTxtDev.h"
#include "ui/WidGeometry.h"

#include <QDateTime>

const int rcSaExit = 0;
const int rcSaPerezap = 2;
const int rcSaPerezagr = 3;

SysAdmin::SysAdmin(QObject *parent)
    : QObject(parent)
{
    // Program id and the service code it stands for; the first match wins.
    static const char *const table[][2] = {
        {"perezapusk", "REEXEC"},       {"vikluchenie", "VIKLUCH"},
        {"perezapuskbezsohr", "PEREZAPUSKBEZSOHR"}, {"testCOM", "TESTCOM"},
        {"terminal", "TERMINAL"},       {"initrez", "INITREZ"},
        {"netParm", "NETPARM"},         {"testNet", "TESTNET"},
        {"netWizard", "NETWIZARD"},     {"testirovanie", "TESTIROV"},
        {"testkey", "TESTKEY"},         {"kalibrovka", "KALIBROV"},
        {"arhivirovanie", "ARHIV"},     {"testFrMStar", "TDMSTAR"},
        {"testFrAtol", "TDATOL"},       {"testFrMerkur", "TDMERKUR"},
        {"testFrVstrFR", "TDVSTRFR"},   {"perezagruzka", "RELOAD"},
    };
    for (const auto &row : table) {
        progIds << QString::fromLatin1(row[0]);
        progCodes << QString::fromLatin1(row[1]);
    }
}

SysAdmin::~SysAdmin()
{
    delete win;
}

RptList *SysAdmin::menuWindow() const
{
    return win;
}

// The two lists share their indexes: "perezagruzka" is at 17, so the answer is item 17 of
// progCodes, "RELOAD". The match is case-sensitive.
QString SysAdmin::progCode(const QString &id) const
{
    const int i = progIds.indexOf(id);
    return i < 0 ? QString() : progCodes.at(i);
}

bool SysAdmin::init(QWidget *parent)
{
    SysLog::logText(tr("Инициализация системного администратора"));
    XmlTabDsr *top = tabDsr ? tabDsr->findXmlTabVal(SysAdm::prefix) : nullptr;
    if (!top) {
        SysLog::logNoTab(SysAdm::prefix);
        return false;
    }
    if (!top->flds || top->flds->isEmpty()) {
        SysLog::logErrT(tr("таблица <%1> пустая.").arg(SysAdm::prefix));
        return false;
    }
    parentWid = parent;
    bool ok = false;
    // A second init replaces the earlier window, and the old connections go with it, so a key
    // press does not reach the slots twice.
    delete win;
    win = new RptList(parent, &ok, getStdWidthForASA(), QStringLiteral("CENTER"));
    if (!ok) {
        delete win;
        win = nullptr;
        return false;
    }
    connect(win, &RptList::esc, this, &SysAdmin::sadmRegExit);
    connect(win, &RptList::enter, this, &SysAdmin::sadmRegExec);
    setSostKlav(0);
    SysLog::logText(tr("Инициализация системного администратора: без ошибок"));
    return true;
}

// Logs and returns the pair in one step, so a caller can write "return setError(...)". A non-zero
// code is logged as an error even with an empty text; code 0 is logged only when it has a text.
TypeErrText_ SysAdmin::setError(int code, const QString &text)
{
    if (code != 0)
        SysLog::logErrT(text);
    else if (!text.isEmpty())
        SysLog::logText(text);
    return TypeErrText_(code, text);
}

void SysAdmin::setSostKlav(int locked)
{
    // The flag is kept here as well as in the window, because the slots test this copy and it must
    // hold without a window.
    sostKlav = locked != 0;
    if (win)
        win->setSostKlav(sostKlav);
}

// The list window has no progress part of its own: the long operations
// only lock the keys and say what they do in the log.
void SysAdmin::progbarOtkr(const QString &text)
{
    SysLog::logText(text);
}

void SysAdmin::progbarZakr()
{
}

QString SysAdmin::getDopName(const QString &name, const QString &id)
{
    Q_UNUSED(name)
    if (!sysAdm || !tabDsr || !fileKesh || !tabDsr->getBinTabDsr(id))
        return QString();
    // The id is split after its last slash: "a/b/c" gives the directory "a/b/" and the name "c".
    // An id without a slash has no model name.
    const int slash = id.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    const QString fn = sysAdm->getBinFileName(id.left(slash + 1), id.mid(slash + 1));
    if (fn.isEmpty())
        return QString();
    return fileKesh->getReprFromFile(fn, 0, QStringLiteral("название"), QStringLiteral("0,r, ")).trimmed();
}

void SysAdmin::setMenu0()
{
    names.clear();
    attrs.clear();
    XmlTabDsr *top = tabDsr ? tabDsr->findXmlTabVal(SysAdm::prefix) : nullptr;
    if (!top || !top->flds)
        return;
    for (Fld *f : qAsConst(*top->flds)) {
        if (!f)
            continue;
        // Items without an id and SERV items stay out of the menu.
        const SysAdmAttr a = SysAdm::getAttrs(f->rel);
        if (a.id.isEmpty() || a.ty == QStringLiteral("SERV"))
            continue;
        QString shown = f->n;
        // A FID name ending in "/" is completed with the chosen model: "X/" with model "M" becomes
        // "X/M". With no model, or the one named by the ignore attribute, the item is left out.
        // The completed name matters beyond the screen, since enter builds the submenu's table
        // name from it.
        if (a.ty == QStringLiteral("FID") && shown.endsWith(QLatin1Char('/'))) {
            const QString model = getDopName(f->n, a.id);
            if (model.isEmpty() || model == a.ignore)
                continue;
            shown += model;
        }
        names << shown;
        attrs << a;
    }
}

TypeErrText_ SysAdmin::setMenu1(const QString &tabName, const QString &caption)
{
    XmlTabDsr *t = tabDsr ? tabDsr->findXmlTabVal(tabName) : nullptr;
    if (!t)
        return setError(1, tr("Нет таблицы <%1>.").arg(caption));
    if (!t->flds || t->flds->isEmpty())
        return setError(1, tr("таблица <%1> пустая.").arg(caption));
    // The old submenu is cleared only after the table has proved usable, so a refusal leaves the
    // lists as they were.
    names1.clear();
    attrs1.clear();
    for (Fld *f : qAsConst(*t->flds)) {
        if (!f)
            continue;
        const SysAdmAttr a = SysAdm::getAttrs(f->rel);
        // DIR items and names ending in "/" would open a further level, and the menu has just two.
        if (a.id.isEmpty() || a.ty == QStringLiteral("SERV") || a.ty == QStringLiteral("DIR")
            || f->n.endsWith(QLatin1Char('/')))
            continue;
        names1 << f->n;
        attrs1 << a;
    }
    return TypeErrText_();
}

// Writes the XML copies of the parameter tables changed since the last
// save; the time stamp then moves on so that the next save writes only what
// changes from now on.
void SysAdmin::saveParmXml(bool atOpening)
{
    Q_UNUSED(atOpening)
    if (!parmXml)
        return;
    const TypeParmRez r = parmXml->parmToXmlSave();
    if (r.code != 0)
        SysLog::logErrT(r.text);
    if (SysLog *log = SysLog::startUp())
        log->startTime = QDateTime::currentDateTime();
}

void SysAdmin::setModes(Admin *adm, Tellor *kas)
{
    admMode = adm;
    kasMode = kas;
}

void SysAdmin::otkr(int nom)
{
    SysLog::logText(QStringLiteral("Сисадмин %1 %2").arg(nom).arg(spravkas ? spravkas->getFio(nom) : QString()));
    // The restart demand belongs to one session and does not pass to the next user.
    flPerezap = false;
    level = 0;
    userNom = nom;
    row0 = 0;
    // Rebuilt at each opening, as the completed FID names depend on the models chosen at that
    // time.
    setMenu0();
    if (win) {
        win->setLstWinItems(tr("Системный администратор"), names, 0);
        win->openWin();
    }
    setSostKlav(0);
    saveParmXml(true);
}

void SysAdmin::sadmRegExec(int row)
{
    if (sostKlav)
        return;
    const TypeErrText_ r = enter(row);
    // The window is looked at again after the item has run: the QPointer is null if the window was
    // destroyed meanwhile.
    if (!win)
        return;
    // A text with code 0 is a message and is shown as well.
    if (r.code != 0 || !r.text.isEmpty())
        win->lstError(r.code, r.text);
    win->openWin();
}

void SysAdmin::sadmRegExit()
{
    if (sostKlav)
        return;
    // Escape in a submenu goes up one level, with the cursor on the row the submenu was opened
    // from.
    if (level == 1) {
        level = 0;
        if (win) {
            win->setLstWinItems(tr("Системный администратор"), names, row0);
            win->openWin();
        }
        return;
    }
    if (parmXml) {
        const TypeParmRez r = parmXml->parmToXmlSave();
        if (r.code != 0) {
            SysLog::logErrT(r.text);
            const QString q = tr("Сохранение изменённых параметров.\r\n%1\r\nВыйти?").arg(r.text);
            // Any answer but the first button keeps the user in the mode, with no signal sent.
            if (errCase(tr("Системный администратор"), q, tr("Да"), tr("Нет"), true, win) != 1)
                return;
        } else if (SysLog *log = SysLog::startUp()) {
            // The time moves on only after a successful save, so tables that failed to be written
            // still count as changed for the next one.
            log->startTime = QDateTime::currentDateTime();
        }
    }
    const int rc = flPerezap ? rcSaPerezap : rcSaExit;
    if (win)
        win->closeWin();
    emit snSysAdmZakr(rc);
}

bool SysAdmin::dopFrNoTaxes() const
{
    return !dopfiscReg || dopfiscReg->getFlFN() == 0;
}

// Makes the row the current item and dispatches it by type. A row out of range gives code 0 and no
// text, so nothing is shown.
TypeErrText_ SysAdmin::enter(int row)
{
    if (level == 1) {
        if (row < 0 || row >= names1.size())
            return TypeErrText_();
        curName1 = names1.at(row);
        // "Доп. оборудование" and "Весы" give "Доп. оборудование/Весы", the form the begin and end
        // handlers compare with. Under a FID item the first name already holds a slash, so the
        // path has three parts.
        curTab = curName0 + QLatin1Char('/') + curName1;
        curAttr = attrs1.at(row);
    } else {
        if (row < 0 || row >= names.size())
            return TypeErrText_();
        row0 = row;
        curName0 = names.at(row);
        curName1.clear();
        curTab = curName0;
        curAttr = attrs.at(row);
        if (curName0 == QStringLiteral("Налоги доп. фиск.регистратора") && dopFrNoTaxes())
            return setError(1, tr("Доп. ФР: налоги не установлены."));
    }
    redTitle = curTab;
    curId = curAttr.id;
    // Subdirectory "prm" and id "tovari.kfg" give "/prm/tovari.kfg"; execBin recognises parameter
    // tables by that leading "/prm/".
    curFile = QLatin1Char('/') + curAttr.subdir + QLatin1Char('/') + curId;
    SysLog::logText(QStringLiteral("SysAdmin::enter: %1").arg(curTab));
    const QString &ty = curAttr.ty;
    if (level == 0 && ty == QStringLiteral("DIR")) {
        // A DIR submenu is found by its id, a FID submenu by its shown name. In both cases the
        // level changes only after the lists were filled, so a failure leaves the user at the top.
        const TypeErrText_ r = setMenu1(SysAdm::prefix + curId, curId);
        if (r.code == 0) {
            level = 1;
            QString title = curId;
            if (title.endsWith(QLatin1Char('/')))
                title.chop(1);
            if (win)
                win->setLstWinItems(tr("Системный администратор/") + title, names1, 0);
        }
        return r;
    }
    if (level == 0 && ty == QStringLiteral("FID")) {
        const TypeErrText_ r = setMenu1(SysAdm::prefix + curName0 + QLatin1Char('/'), curName0);
        if (r.code == 0) {
            level = 1;
            if (win)
                win->setLstWinItems(tr("Системный администратор/") + curName0, names1, 0);
        }
        return r;
    }
    if (ty == QStringLiteral("PROG"))
        return progItem();
    if (ty == QStringLiteral("ZAG"))
        return TypeErrText_();
    if (ty == QStringLiteral("TXTFILE"))
        return txtFile();
    // A type not named above is treated as a settings table.
    return execBin();
}

TypeErrText_ SysAdmin::txtFile()
{
    bool ok = false;
    const QString path = srabPath + curFile;
    RedTxtDev red(path, curAttr.c, curAttr.ro == QStringLiteral("1"), redTitle, parentWid, &ok);
    if (!ok)
        return setError(1, curFile + tr(" - ошибка программы."));
    const int c = red.exec();
    if (c != 0)
        return setError(c, RedTxtDev::getErrText(c));
    return TypeErrText_();
}
