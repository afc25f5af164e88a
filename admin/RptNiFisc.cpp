// The registration and re-registration reports: the parameter tables in
// turn, the register's clock, the registration-number check, the
// confirmation, the document and the totals the register reports back.

#include "admin/RptNi.h"

#include "fiscal/FiscReg.h"
#include "tables/FileKesh.h"

namespace {
// The two kinds of step: kTab opens a table in the editor, kPrg is the closing step that checks,
// confirms and runs the document.
const QString kTab = QStringLiteral("таб");
const QString kPrg = QStringLiteral("прг");
} // namespace

// Picks the six tables both reports share, in the order they are edited. "Параметры регистрации"
// has to stay last: the fixed values of ndxParmReg count on its place.
void RptNi::setFiscComRpt()
{
    comNames.clear();
    comDsrs.clear();
    comFiles.clear();
    for (const QString &n : {tr("Наименование пользователя"), tr("Адрес расчетов"), tr("Системы налогообложения"),
                             tr("Режим работы ККТ"), tr("Применение платежными агентами"), tr("Параметры регистрации")}) {
        const int i = tabNames.indexOf(n);
        if (i < 0)
            continue;
        comNames << n;
        comDsrs << tabDsrs.at(i);
        comFiles << tabFiles.at(i);
    }
}

// The steps: the tables named first, then the common part and the program
// step.
static void buildSteps(RptNi *r, const QStringList &first, const QStringList &names, const QList<BinTabDsr *> &dsrs,
                       const QStringList &files, const QStringList &comNames, const QList<BinTabDsr *> &comDsrs,
                       const QStringList &comFiles)
{
    r->stepNames.clear();
    r->stepKinds.clear();
    r->stepDsrs.clear();
    r->stepFiles.clear();
    for (const QString &n : first) {
        const int i = names.indexOf(n);
        // A skipped name would shift the later steps away from ndxDatTim and ndxParmReg; after a
        // successful initFisc all the names are present.
        if (i < 0)
            continue;
        r->stepNames << n;
        r->stepKinds << kTab;
        r->stepDsrs << dsrs.at(i);
        r->stepFiles << files.at(i);
    }
    for (int i = 0; i < comNames.size(); ++i) {
        r->stepNames << comNames.at(i);
        r->stepKinds << kTab;
        r->stepDsrs << comDsrs.at(i);
        r->stepFiles << comFiles.at(i);
    }
    // The closing step is added only after at least one table, so an empty stepNames tells
    // rptFiscReg that there is nothing to run. The null and empty entries keep the four lists
    // equally long.
    if (!r->stepNames.isEmpty()) {
        r->stepNames << QString();
        r->stepKinds << kPrg;
        r->stepDsrs << nullptr;
        r->stepFiles << QString();
    }
}

void RptNi::setFiscRegRpt()
{
    buildSteps(this, {tr("Дата,время")}, tabNames, tabDsrs, tabFiles, comNames, comDsrs, comFiles);
    ndxDatTim = 0;
    // One leading table at 0 and six common ones at 1 to 6; the last of them holds the
    // registration number.
    ndxParmReg = 6;
}

void RptNi::setFiscPereRpt()
{
    buildSteps(this, {tr("Дата,время"), tr("Код причины перерегистрации")}, tabNames, tabDsrs, tabFiles, comNames,
               comDsrs, comFiles);
    ndxDatTim = 0;
    // The reason code takes place 1, which moves the common tables to 2 to 7.
    ndxParmReg = 7;
}

int RptNi::getDatTim()
{
    const FrTypeStat st = fr->stat(QStringLiteral("RptNi::getDatTim:"));
    if (st.rc != 0) {
        lastMsg(st.rc, fr->getErrText(st.rc));
        return st.rc;
    }
    const QString file = tabFile(tr("Дата,время"));
    // Written to the table's file, where the editor opened next takes its values from; 5 March
    // 2024 is stored as "05-03-24".
    if (!fileKesh->setReprToFile(file, 0, tr("Дата"), st.date.toString(QStringLiteral("dd-MM-yy")))) {
        lastMsg(1, tr("Ошибка сохранения поля <Дата>"));
        return 1;
    }
    if (!fileKesh->setReprToFile(file, 0, tr("Время"), st.time.toString(QStringLiteral("hh:mm")))) {
        lastMsg(1, tr("Ошибка сохранения поля <Время>"));
        return 1;
    }
    return 0;
}

int RptNi::rptFiscReg(bool reg)
{
    if (reg)
        setFiscRegRpt();
    else
        setFiscPereRpt();
    const QString name = reg ? tr("Отчёт о регистрации") : tr("Отчёт об изменении параметров регистрации");
    msgTxt.clear();
    if (stepNames.isEmpty()) {
        lastMsg(1, tr("Нет таблиц для фискальных отчётов"));
        return 1;
    }
    for (int i = 0; i < stepNames.size(); ++i) {
        if (stepKinds.at(i) == kTab) {
            if (i == ndxDatTim) {
                // Must precede the edit, so that the inspector starts from the register's clock
                // and not from older values.
                const int rc = getDatTim();
                if (rc != 0)
                    return rc;
            }
            const int rc = editTab(stepNames.at(i), stepDsrs.at(i), stepFiles.at(i), false);
            if (rc != 0)
                return rc;
            // Checked as soon as its table is saved, so a wrong number ends the report before the
            // confirmation; rnmVich gives the expected number for the message.
            if (i == ndxParmReg && !testRegNom()) {
                lastMsg(1, tr("Неправильный параметр <%1>. Ожидается %2").arg(fldRnm, rnmVich));
                return 1;
            }
            continue;
        }
        if (!testParmReg())
            return 1;
        const QString text = (reg ? parmRegToRead() : parmPereToRead()).join(QString());
        // Last point at which the inspector can turn back; any answer but 1, or no window at all,
        // counts as a refusal.
        if (!choiceWin || choiceWin(editParent, name, text, tr("Выполнить"), tr("Отмена")) != 1) {
            lastMsg(1, tr("Операция отменена"));
            return 1;
        }
        int rc = reg ? fr->execRptReg(this) : fr->execRptPere(this);
        if (rc != 0) {
            lastMsg(rc, fr->getErrText(rc));
            return rc;
        }
        // The document has already been carried out here, so an error from this call does not mean
        // that the registration failed.
        rc = fr->getItogiReg(this);
        if (rc != 0) {
            lastMsg(rc, fr->getErrText(rc));
            return rc;
        }
        itogiRegToString();
        // choiceWin was found to be set before the confirmation; the answer is ignored, as there
        // is nothing left to decide.
        choiceWin(editParent, tr("Итоги регистрации/перерегистрации"), itogiTxt, tr("Выйти"), QString());
        return 0;
    }
    return -1;
}
