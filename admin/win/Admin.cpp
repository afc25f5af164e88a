/*
 * Runs an administrator's session: sign-in, the list of reports, the chosen report and the way
 * out. init() must succeed first, since it prepares the list, its dialog and the temporary
 * receipts; otkrTest() then signs the person in, and otkr() loops between the dialog and the
 * reports. A report leaves its error in m_err, which the next showing of the list displays. A
 * report that answers rcRptCont is still running when its method returns, and slEndRpt() completes
 * it later. m_open tells whether the session lives, and m_busy makes a reboot request wait until a
 * report is over.
 */
#include "admin/win/Admin.h"

#include "admin/Reports.h"
#include "admin/win/RptListDlg.h"
#include "app/SysLoad.h"
#include "common/Globals.h"
#include "directories/LastTellor.h"
#include "directories/SpravKas.h"
#include "fiscal/FiscReg.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnNames.h"
#include "journal/JrnSmen.h"
#include "settings/NastrTerm.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "ui/WidGeometry.h"
#include "fiscal/FrHelpers.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

// The row chosen in the dialog is an index into this list, and resetTab() fills it in the row
// order of the report table.
QStringList *padmrptnames = nullptr;

namespace {

const QString rptDir = QStringLiteral("Доп. компоненты/");
const QString rptTab = QStringLiteral("Отчёты администратора");
const QString stdRel = QStringLiteral("Отчёты администратора/Обязательные отчёты");
const QString rptProdag = QStringLiteral("Режим продаж");

QString yesNo(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

Admin::Admin(QObject *parent) : QObject(parent)
{
    // -1 stands for "no document number read"; setFrParmForChek() tests for it.
    m_fdRekv.fdNumber = -1;
}

// Stops with false at the first step that fails, after logging most of the reasons. It may be
// called again: the dialog and the receipts are replaced, and the signal connections are not
// doubled.
bool Admin::init(QWidget *parent)
{
    const QRect g = parent ? parent->geometry() : QRect();
    SysLog::logText(QStringLiteral("Admin::init: %1 %2 %3 %4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()));
    SysLog::logText(tr("Инициализация администратора"));
    m_parent = parent;

    m_rptDsr = tabDsr ? tabDsr->getBinTabDsr(rptDir + rptTab) : nullptr;
    if (!m_rptDsr) {
        SysLog::logNoKfg(rptDir + rptTab);
        return false;
    }
    m_rptFile = sysAdm ? sysAdm->getBinFileName(rptDir, rptTab) : QString();
    if (m_rptFile.isEmpty()) {
        SysLog::logTabNoFile(rptDir + rptTab);
        return false;
    }
    XmlNamRel *rel = tabDsr->findNRelation(stdRel);
    if (!rel) {
        SysLog::logNoTab(stdRel);
        return false;
    }
    // An empty relation is refused, as it would leave no mandatory reports to add to the table.
    if (rel->rel->isEmpty()) {
        SysLog::logText(tr("Администратор: таблица <%1> пустая").arg(stdRel));
        return false;
    }
    // Two parallel lists, the same index belonging to one relation item. Both are handed to
    // dopStdRpt.
    m_stdNames.clear();
    m_stdValues.clear();
    for (const RelItem &ri : *rel->rel) {
        m_stdNames << ri.n;
        m_stdValues << ri.v;
    }
    SysLog::logText(QStringLiteral("Admin::init stdr: ") + m_stdNames.join(QLatin1Char(',')) + QStringLiteral(" / ")
                    + m_stdValues.join(QLatin1Char(',')));

    if (padmrptnames)
        padmrptnames->clear();
    else
        padmrptnames = new QStringList;
    // Has to come after m_rptFile and the standard names are set, because resetTab() works on all
    // of them.
    if (resetTab(rptTab, true).code != 0)
        return false;

    m_zEnd = false;
    m_open = false;
    // Without the unique connection a second init() would make slEndRpt() run twice for one
    // finished report.
    if (reports)
        connect(reports, &Reports::snEndRpt, this, &Admin::slEndRpt, Qt::UniqueConnection);

    bool ok = false;
    // Deleting the old dialog also drops its connections, so the plain connect to admRegExit below
    // does not pile up.
    delete m_dlg;
    m_dlg = new RptListDlg(parent, &ok, getStdWidthForASA(), QStringLiteral("CENTER"));
    if (!ok)
        return false;
    m_busy = false;
    connect(m_dlg, &RptListDlg::esc, this, &Admin::admRegExit);

    // Replaces a receipt and its representation object. The receipt goes first, because its init
    // was given the pointer to the other.
    const auto creChek = [](JCCRepr **repr, JrnCurCh **chek, const QString &err) {
        delete *chek;
        delete *repr;
        *repr = new JCCRepr;
        *chek = new JrnCurCh;
        // Without a loaded journal model there is no record length to hold
        // records of.
        if (jrn && jrn->recLen > 0 && (*chek)->init(jrn->recLen, jrn->maxChekRecs, *repr, QStringLiteral("Admin"), 0))
            return true;
        SysLog::logErrT(err);
        // Both pointers end up null after a failure, so the tests of m_chek elsewhere skip the
        // journal and do not touch a deleted object.
        delete *chek;
        delete *repr;
        *chek = nullptr;
        *repr = nullptr;
        return false;
    };
    if (!creChek(&m_repr, &m_chek, tr("Администратор: Ошибки инициализации временного чека")))
        return false;
    // The second receipt is not written to; it is set up as the first one is.
    if (!creChek(&m_repr2, &m_chek2, tr("Администратор: Ошибки инициализации временного чека 2")))
        return false;

    m_rebootPending = false;
    if (nastrterm)
        connect(nastrterm, &NastrTerm::snSetFr, this, &Admin::slSetFr, Qt::UniqueConnection);
    SysLog::logText(tr("Инициализация администратора: без ошибок"));
    SysLog::logText(QStringLiteral("Admin::/init true"));
    return true;
}

// Signs the administrator in at the register and in the shift journal. errFlag and errText bring
// in an error the caller already has: its code wins over those found here, and the texts are
// joined. The session opens even after errors, and the list then shows them.
void Admin::otkrTest(int nom, int errFlag, const QString &errText)
{
    setError(0, QString());
    m_open = false;
    m_admNom = nom;
    m_admFio = spravkas ? spravkas->getFio(nom) : QString();
    m_admPrava = spravkas ? spravkas->intGetPrava(nom) : 0;
    // The shared record of the last operator gets the same data as the members, so code that reads
    // it sees the administrator.
    lastTellor.nom = nom;
    lastTellor.fio = m_admFio;
    lastTellor.prava = m_admPrava;
    lastTellor.sprava = spravkas ? spravkas->stringGetPrava(nom) : QString();

    int rc = 0;
    QString frMsg;
    if (fiscReg) {
        // The status is read only after the register accepted the operator; if it refused,
        // lastFrStat keeps its former contents, and the nonzero rc keeps the journal steps below
        // from using them.
        rc = fiscReg->setTellor(nom, m_admFio, false);
        if (rc == 0) {
            lastFrStat = fiscReg->stat(QStringLiteral("Admin::otkrTest"));
            rc = lastFrStat.rc;
        }
        if (rc != 0) {
            frMsg = tr("ФР %1\n").arg(fiscReg->frName()) + fiscReg->getErrText(rc);
        } else {
            // lastShift is the number before the current shift when one is open. With lastShift
            // 41, an open shift gives 42 and a closed one 41.
            if (jrnsmen)
                jrnsmen->setCurZ(lastFrStat.lastShift + (lastFrStat.shiftState != 0 ? 1 : 0));
            // The additional register is asked only when the settings select it. Its failure also
            // goes into rc, so the sign-in is then not journalled either.
            if (dopfiscReg && nastrterm && nastrterm->viborFr() != 0) {
                rc = dopfiscReg->setTellor(nom, m_admFio, false);
                if (rc != 0)
                    frMsg = tr("Ошибка доп. ФР %1\n").arg(dopfiscReg->frName()) + dopfiscReg->getErrText(rc);
            }
        }
    }
    QString showText = errText;
    if (rc != 0) {
        SysLog::logErrT(tr("Открытие администратора %1 %2.").arg(nom).arg(m_admFio));
        SysLog::logErrT(frMsg);
        showText = errText + QStringLiteral("\r\n") + frMsg;
    }
    m_busy = false;

    int code = errFlag != 0 ? errFlag : rc;
    // A journal left open over a shift the register closed (its Z cut
    // short) is closed first, as before a cash document: the sign-in goes
    // to the next shift's journal, never to the closed shift's.
    TypeErrText_ closed;
    if (rc == 0 && lastFrStat.shiftState == 1 && jrn && m_chek && reports) {
        closed = reports->closeJrnOfClosedShift(nom);
        if (closed.code != 0) {
            SysLog::logErrT(closed.text);
            showText += (showText.isEmpty() ? QString() : QStringLiteral("\r\n")) + closed.text;
            if (code == 0)
                code = closed.code;
        } else if (fiscReg) {
            // The status is read again so that the test below decides on the state after the
            // journal was dealt with.
            lastFrStat = fiscReg->stat(QStringLiteral("Admin::otkrTest"));
        }
    }
    if (rc == 0 && closed.code == 0 && lastFrStat.shiftState == 1 && jrn && m_chek) {
        // Must come before the record is built, since it sets m_chekNom.
        setFrParmForChek(true);
        const QByteArray rec = jrn->creKasIdfRec(QStringLiteral("ADMREG"), nastrterm ? nastrterm->nomKkm : QString(),
                                                 nom, m_chekNom, 6, 1, lastFrStat.date, lastFrStat.time,
                                                 KoefOpl(0, 0, 0, 0), lastFrStat.lastShift + 1, m_admFio, m_admPrava, 0);
        // The record counts as written only after unload() succeeds. On either failure the receipt
        // is cleared, so that this record cannot go out together with a later one.
        if (m_chek->putNewRec(rec, nullptr, true, false) < 0 || !m_chek->unload()) {
            m_chek->clear();
            const QString text = tr("Вход администратора не записан в журнал смены.");
            SysLog::logErrT(text);
            showText += (showText.isEmpty() ? QString() : QStringLiteral("\r\n")) + text;
            if (code == 0)
                code = 1;
        }
    }
    m_open = true;
    m_rebootPending = false;
    m_endedBySignal = false;
    if (code != 0 || !showText.isEmpty())
        setError(code, showText);
}

// Shows the list and runs the choice until the session ends. Returns 0 for a plain exit, 1 for the
// change to sales mode, and 2 when a closed shift, a reboot or an invalid report index in
// admRegExec() ended the session.
int Admin::otkr()
{
    uprgRegim = 2;
    for (;;) {
        const int vib = m_dlg ? m_dlg->exec(tr("Отчёты администратора"), padmrptnames ? *padmrptnames : QStringList(),
                                            0, false, m_err.code, m_err.text)
                              : -1;
        SysLog::logText(QStringLiteral("Admin::otkr vib: %1").arg(vib));
        // The error was just shown by the dialog; clearing it here keeps it from appearing again
        // after a report that ends well.
        setError(0, QString());
        if (m_dlg)
            m_dlg->hide();
        // Checked before vib, because a dialog ended by endBySignal() returns no choice of the
        // user.
        if (m_endedBySignal) {
            m_endedBySignal = false;
            return 2;
        }
        const int count = padmrptnames ? padmrptnames->size() : 0;
        if (vib == -1) {
            m_open = false;
            m_busy = false;
            // A reboot put off during a report is carried out on leaving the list.
            return rebootIfPending() ? 2 : 0;
        }
        if (vib < 0 || vib >= count) {
            m_open = false;
            m_busy = false;
            return 0;
        }
        const QString name = padmrptnames->at(vib);
        SysLog::logText(QStringLiteral("Admin::otkr rpt: ") + name);
        SysLoad::logKlav(tr("АДМОТЧЁТ: %1").arg(name));
        // This entry stands in the list beside the reports but runs none; it only leaves the
        // session with its own code.
        if (name == rptProdag) {
            m_open = false;
            m_busy = false;
            return rebootIfPending() ? 2 : 1;
        }
        admRegExec(vib);
        // A report that closes the session clears m_open. A shift closing that still runs leaves
        // it set, so the list opens again and slEndRpt() ends it later.
        if (!m_open)
            return 2;
    }
}

// Picks the method by the name in the list, since rows can move. An index outside the list ends
// the session.
void Admin::admRegExec(int rptnum)
{
    const int count = padmrptnames ? padmrptnames->size() : 0;
    SysLog::logText(QStringLiteral("Admin::admRegExec: %1 %2 %3").arg(rptnum).arg(yesNo(m_busy)).arg(count));
    // Set before any report starts, so that slReboot() only notes a request arriving meanwhile. It
    // is cleared when the report ends, which for rcRptCont happens in slEndRpt().
    m_busy = true;
    if (rptnum < 0 || rptnum >= count) {
        m_open = false;
        m_busy = false;
        return;
    }
    const QString name = padmrptnames->at(rptnum);
    SysLog::logText(QStringLiteral("Admin::admRegExec rpt: ") + name);
    SysLoad::logKlav(tr("АДМОТЧЁТ: %1").arg(name));
    if (name == tr("Отчёт без гашения")) {
        admXreport();
        m_busy = false;
    } else if (name == tr("Закрытие смены")) {
        admZreport();
    } else if (name == tr("Состояние расчётов")) {
        admSostRasch();
    } else if (name == tr("Аварийное Закрытие смены на доп.ФР")) {
        admDopZreport();
        m_busy = false;
    } else if (name == tr("Аварийное Закрытие журнала")) {
        admJrnZreport();
        m_busy = false;
    } else {
        // Any other name is taken for an additional report.
        admDopReport(rptnum);
    }
}

// Without the reports object the result is a default one. An empty result does not touch m_err.
void Admin::admXreport()
{
    pbarOtkr(tr("Отчёт без гашения"), true);
    const TypeErrText_ rez = reports ? reports->xReport(m_admNom, m_parent) : TypeErrText_();
    pbarZakr();
    setError(rez);
}

void Admin::admSostRasch()
{
    SysLog::logText(QStringLiteral("Admin::admSostRasch:"));
    pbarOtkr(tr("Состояние расчётов"), true);
    const TypeErrText_ rez = reports ? reports->sostRaschReport(m_admNom, m_parent) : TypeErrText_();
    pbarZakr();
    setError(rez);
    m_busy = false;
    SysLog::logText(QStringLiteral("Admin::/admSostRasch:"));
}

void Admin::admDopZreport()
{
    pbarOtkr(tr("Аварийное Закрытие смены на доп.ФР"), true);
    const TypeErrText_ rez = reports ? reports->zDopReport(m_admNom, m_parent) : TypeErrText_();
    pbarZakr();
    setError(rez);
    m_busy = false;
}

void Admin::admJrnZreport()
{
    pbarOtkr(tr("Аварийное Закрытие журнала"), true);
    const TypeErrText_ rez = reports ? reports->zJrnReport(m_admNom, m_parent) : TypeErrText_();
    pbarZakr();
    setError(rez);
    m_busy = false;
}

// Closing the shift also closes the session, so the result travels in snAdmZakr and not in m_err.
// If a reboot is pending, its signal is sent in place of snAdmZakr.
void Admin::admZreport()
{
    SysLog::logText(QStringLiteral("Admin::admZreport:"));
    if (jrnsmen)
        jrnsmen->isOpen(QStringLiteral("Admin::admZreport:"));
    pbarOtkr(tr("Закрытие смены"), true);
    const TypeErrText_ rez = reports ? reports->zReport(m_admNom, m_parent) : TypeErrText_();
    if (rez.code == rcRptCont) {
        SysLog::logText(QStringLiteral("Admin::admZreport cont:"));
        // Tells slEndRpt() that the end signal belongs to the shift closing and must finish the
        // session. The progress panel stays up and m_busy stays set until then.
        m_zEnd = true;
        return;
    }
    pbarZakr();
    m_busy = false;
    m_open = false;
    if (!rebootIfPending()) {
        isSpravMod = true;
        emit snAdmZakr(rez.code, rez.text, 0, true, true);
    }
}

// Runs an additional report with its records framed by DOPRPTBEG and DOPRPTEND in the temporary
// receipt, then moves them to the journal.
void Admin::admDopReport(int rptnum)
{
    const QString name = padmrptnames->at(rptnum);
    SysLog::logText(QStringLiteral("Admin::admDopReport: %1 %2").arg(rptnum).arg(name));
    if (name == tr("Пустой отчёт")) {
        m_busy = false;
        return;
    }
    // Sets m_chekNom, the document number used unless the settings ask for a separate count.
    setFrParmForChek(true);
    int nom = m_chekNom;
    if (jrnsmen
        && jrnsmen->getOption(QStringLiteral("нумерация отменённых чеков"), QStringLiteral("номер ФР"))
               == QStringLiteral("порядковый номер в смене")) {
        // 0 means that no number was given in this shift yet. With the default option the first
        // document then gets 1 and the stored next number becomes 2.
        nom = jrnsmen->getNextOtmChekNom();
        if (nom == 0)
            nom = jrnsmen->getOption(QStringLiteral("номер первого отменённого чека в смене"), QStringLiteral("1")).toInt();
        // The next number is stored before the report starts, so a failed report uses up its
        // number.
        if (!jrnsmen->setNextOtmChekNom(nom + 1)) {
            // Two documents must never share a number.
            setError(1, tr("Номер документа не записан. Отчёт не выполнен.\r\n") + jrnsmen->getLastMsg());
            m_busy = false;
            return;
        }
    }
    m_dopRptNom = nom;

    // Dereferences jrn, so it may be called only behind the jrn test, as both uses below are. Both
    // marks get the same number and shift.
    const auto kasIdf = [this, nom](const QString &oper) {
        return jrn->creKasIdfRec(oper, nastrterm ? nastrterm->nomKkm : QString(), m_admNom, nom, 6, 0,
                                 lastFrStat.date, lastFrStat.time, KoefOpl(1, 0, 0, 0), lastFrStat.lastShift + 1,
                                 m_admFio, m_admPrava, 0);
    };
    bool begPut = true;
    if (jrn && m_chek) {
        // Leftovers must go first, or they would stand before the opening mark and spoil the count
        // below.
        m_chek->clear();
        begPut = m_chek->putNewRec(kasIdf(QStringLiteral("DOPRPTBEG")), nullptr, true, false) >= 0;
    }
    TypeErrText_ rez = reports ? reports->dopReport(name, m_admNom, m_chek, m_parent) : TypeErrText_(4, QString());
    if (jrn && m_chek) {
        // A report that added nothing leaves no trace in the journal.
        bool journalled = true;
        // One record is the opening mark alone. From two on the report added something, and the
        // closing mark and the transfer follow; a failed opening mark then counts as a failed
        // transfer.
        if (m_chek->getRecCount() >= 2) {
            journalled = begPut && m_chek->putNewRec(kasIdf(QStringLiteral("DOPRPTEND")), nullptr, true, false) >= 0;
            // With an open shift the records go to the current journal, otherwise to the one
            // addressed by the last shift, for example ParaZI(41, 0) after shift 41.
            journalled = journalled
                         && (lastFrStat.shiftState == 1 ? m_chek->unload()
                                                        : m_chek->unload(ParaZI(lastFrStat.lastShift, 0)));
        }
        m_chek->clear();
        if (!journalled) {
            const QString text = tr("Записи отчёта <%1> не записаны в журнал смены.").arg(name);
            SysLog::logErrT(text);
            // rcRptCont must survive, or the running report would be taken for finished. Otherwise
            // the report's own code is kept, say 4, while 0 becomes 1, and the texts are joined.
            if (rez.code != rcRptCont)
                rez = TypeErrText_(rez.code != 0 ? rez.code : 1, rez.text.isEmpty() ? text : rez.text + QLatin1Char('\n') + text);
        }
    }
    SysLog::logText(QStringLiteral("Admin::admDopReport rpt: %1 %2").arg(rez.code).arg(rez.text));
    // m_busy stays set here; slEndRpt() clears it and takes over the result.
    if (rez.code == rcRptCont)
        return;
    SysLog::logText(QStringLiteral("Admin::admDopReport rptlist:"));
    setError(rez);
    m_busy = false;
    SysLog::logText(QStringLiteral("Admin::/admDopReport:"));
}

// Copies the numbers for the next document from the main or the additional register's last status.
// It does not ask for a new status, so that must be fresh before the call.
void Admin::setFrParmForChek(bool main)
{
    m_rekvRead = false;
    const FrTypeStat &st = main ? lastFrStat : doplastFrStat;
    FiscReg *fr = main ? fiscReg : dopfiscReg;
    m_frIndex = main ? 0 : 1;
    m_chekNom = st.lastChek;
    m_smenaNom = st.lastShift + 1;
    m_fdRekv = FrTypeFdRekv();
    m_fdRekv.fdNumber = -1;
    if (fr)
        m_rekvRead = takeFdRekv(fr, &m_fdRekv);
    // With this option the fiscal document number replaces the receipt number: lastChek 17 and
    // fdNumber 530 give 530. If the details could not be read, 17 remains.
    if (m_rekvRead && m_fdRekv.fdNumber != -1 && nastrterm
        && nastrterm->getOption(QStringLiteral("номер чека")) == QStringLiteral("номер ФД"))
        m_chekNom = m_fdRekv.fdNumber;
    SysLog::logText(QStringLiteral("Admin::setFrParmForChek: %1 %2 %3 %4")
                        .arg(yesNo(main))
                        .arg(m_chekNom)
                        .arg(m_smenaNom)
                        .arg(yesNo(m_rekvRead)));
}

void Admin::logFile(const QString &caption)
{
    if (m_trace && fileKesh)
        fileKesh->dbgPrintFile(caption, m_rptFile, false);
}

// Brings the report table in line, adds the standard reports and reloads the names from the file.
// A name other than the report table's is answered with an empty result and no work.
TypeErrText_ Admin::resetTab(const QString &name, bool byName)
{
    if (name != rptTab)
        return TypeErrText_();
    const int rows = fileKesh && fileKesh->isFileExists(m_rptFile) ? fileKesh->getRowsOfFile(m_rptFile, false) : 0;
    if (m_trace)
        SysLog::logText(QStringLiteral("Admin::resetTab: %1 %2 %3").arg(name, yesNo(byName)).arg(rows));
    logFile(QStringLiteral("Admin::resetTab 1:"));
    // byName chooses which of the two matching passes runs over the file.
    static_cast<void>(byName ? setRptOpoN(m_rptFile) : setRptNpoO(m_rptFile)); // false: no table, nothing to bring in line
    logFile(QStringLiteral("Admin::resetTab 2:"));
    if (m_trace)
        SysLog::logText(QStringLiteral("Admin::resetTab dopstdrpt:"));
    const bool ok = dopStdRpt(m_rptFile, m_stdNames, m_stdValues);
    if (m_trace)
        SysLog::logText(QStringLiteral("Admin::resetTab dopstdrpt ok: ") + yesNo(ok));
    logFile(QStringLiteral("Admin::resetTab 3:"));
    if (!ok)
        return TypeErrText_(1, tr("Ошибка дополнения файла <%1>.").arg(rptDir + rptTab));
    const int n = fileKesh->isFileExists(m_rptFile) ? fileKesh->getRowsOfFile(m_rptFile, false) : 0;
    // An empty file leaves the former list of names in place.
    if (n > 0) {
        logFile(QStringLiteral("Admin::resetTab 4:"));
        if (!padmrptnames)
            padmrptnames = new QStringList;
        padmrptnames->clear();
        for (int r = 0; r < n; ++r)
            padmrptnames->append(fileKesh->getReprFromFile(m_rptFile, r, QStringLiteral("название"), QStringLiteral("0,r, ")));
        SysLog::logText(QStringLiteral("Admin::resetTab padmrptnames: ") + padmrptnames->join(QLatin1Char(',')));
    }
    return TypeErrText_();
}

// Ignores an empty result, so an earlier error is not wiped out. To clear it, use the other
// overload with 0 and an empty text, as otkr() does.
void Admin::setError(const TypeErrText_ &err)
{
    if (!err.isEmpty())
        m_err = err;
}

void Admin::setError(int code, const QString &text)
{
    m_err = TypeErrText_(code, text);
}

// Only passes the text on by signal; m_err is not changed.
void Admin::setOtkrError(const QString &text)
{
    emit snAdmInitError(text);
}

// flag is logged and has no other effect.
void Admin::pbarOtkr(const QString &text, bool flag)
{
    SysLog::logText(QStringLiteral("Admin::pbarOtkr: %1 %2").arg(text, yesNo(flag)));
    if (m_dlg && m_dlg->pbarPanel) {
        m_dlg->pbarLabel->setText(text);
        // An equal minimum and maximum make QProgressBar show a busy indicator without a
        // percentage.
        m_dlg->pbar->setRange(0, 0);
        m_dlg->pbarPanel->show();
        // The report call that follows may hold the event loop, so pending events are handled now
        // to get the panel drawn. Other waiting events run here too; m_busy, set by admRegExec(),
        // makes a reboot request among them wait.
        QCoreApplication::processEvents();
    }
    SysLog::logText(QStringLiteral("Admin::/pbarOtkr:"));
}

void Admin::pbarZakr()
{
    if (m_dlg && m_dlg->pbarPanel)
        m_dlg->pbarPanel->hide();
}

// Returns true when it sent the reboot signal, so the caller leaves out its own closing signal.
bool Admin::rebootIfPending()
{
    if (!m_rebootPending)
        return false;
    // Cleared before the signal, so a slot that comes back here does not send it twice.
    m_rebootPending = false;
    emit snAdmReboot(m_reExec, m_progName);
    return true;
}

// Ends a list that is waiting in otkr(). The flag is set only for a visible dialog; set without
// one, it would end the next list by mistake.
void Admin::endBySignal()
{
    if (m_dlg && m_dlg->isVisible()) {
        m_endedBySignal = true;
        m_dlg->done(QDialog::Rejected);
    }
}

// Completes a report that went on after its method returned. Signals outside a session are
// ignored, and so is rcRptCont, which means the report is still running.
void Admin::slEndRpt(TypeErrRpt rez)
{
    if (!m_open)
        return;
    SysLog::logText(QStringLiteral("Admin::slEndRpt: %1 %2 %3 %4 %5")
                        .arg(rez.code)
                        .arg(rez.text, rez.text2, yesNo(m_busy), yesNo(m_zEnd)));
    if (rez.code == rcRptCont)
        return;
    m_busy = false;
    // The rest of admZreport(), done now that the result is known.
    if (m_zEnd) {
        m_zEnd = false;
        pbarZakr();
        m_open = false;
        if (!rebootIfPending()) {
            isSpravMod = true;
            emit snAdmZakr(rez.code, rez.text, 0, true, true);
        }
        // Comes last, so the session state is settled and the signal sent before otkr() gets
        // control back and returns 2.
        endBySignal();
    } else {
        setError(rez.code, rez.text);
    }
}

// Reboots at once when idle. During a report the request and its parameters are stored, and
// rebootIfPending() sends them later.
void Admin::slReboot(bool flReExec, QString progname)
{
    if (!m_open)
        return;
    SysLog::logText(QStringLiteral("Admin::slReboot: %1 %2 %3 %4")
                        .arg(yesNo(flReExec), progname, yesNo(m_open), yesNo(m_busy)));
    m_reExec = flReExec;
    m_progName = progname;
    if (m_busy) {
        m_rebootPending = true;
        return;
    }
    m_open = false;
    m_busy = false;
    emit snAdmReboot(flReExec, progname);
    endBySignal();
}

// Runs on the dialog's esc signal. The last argument of snAdmZakr is false here and true after a
// shift closing.
void Admin::admRegExit()
{
    SysLog::logText(QStringLiteral("Admin::admRegExit: ") + yesNo(m_rebootPending));
    m_open = false;
    m_busy = false;
    if (!rebootIfPending())
        emit snAdmZakr(0, QString(), 0, true, false);
}

// Journals a change of register choice, but only in a live session with the shift open by the last
// status read. On failure the receipt is cleared and the error waits for the next showing of the
// list.
void Admin::slSetFr(int setfrtype)
{
    if (!m_open || lastFrStat.shiftState != 1 || !jrn || !m_chek)
        return;
    if (m_chek->putNewRec(jrn->creDokNom(QStringLiteral("VIBORFR"), setfrtype), nullptr, true, false) < 0
        || !m_chek->unload()) {
        m_chek->clear();
        const QString text = tr("Выбор ФР не записан в журнал смены.");
        SysLog::logErrT(text);
        setError(1, text);
    }
}
