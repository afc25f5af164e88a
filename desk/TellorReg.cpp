// The cashier's operations menu "Отчёты кассира": the list window, the
// rights check by role, the dispatch of the chosen entry, and a receipt that
// a report hands back for viewing.

#include "desk/Tellor.h"

#include "admin/KasAdmRpt.h"
#include "admin/Reports.h"
#include "admin/win/RptList.h"
#include "app/SysLoad.h"
#include "common/OperatorMessage.h"
#include "journal/JrnCurCh.h"
#include "ui/KasWin.h"
#include "ui/PopupWins.h"

namespace {

int roleRank(const QString &role)
{
    if (role == QStringLiteral("СисАдмин"))
        return 3;
    if (role == QStringLiteral("Админ"))
        return 2;
    if (role == QStringLiteral("Кассир"))
        return 1;
    return 0;
}

bool askZClose(const QString &title, const QString &text)
{
    return errCase(title, text, QStringLiteral("Да"), QStringLiteral("Нет"), false, nullptr, false, false, 24) == 1;
}

} // namespace

void Tellor::initReports()
{
    if (!rptList && kasWin) {
        rptList = new RptList(kasWin);
        connect(rptList, &RptList::esc, this, &Tellor::koRegExit);
        connect(rptList, &RptList::enter, this, &Tellor::koRegExec);
    }
    if (reports) {
        connect(reports, &Reports::snEndRpt, this, &Tellor::slEndRpt, Qt::UniqueConnection);
        setOperatorQuestionHook(askZClose);
    }
    if (kasadmrpt)
        connect(kasadmrpt, &KasAdmRpt::sgChekOpr, this, &Tellor::slRegChekOpr, Qt::UniqueConnection);
    setOtlHook();
}

bool Tellor::roleCovers(const QString &userRole, const QString &entryRole)
{
    return roleRank(userRole) >= roleRank(entryRole);
}

int Tellor::koReg()
{
    koCancel(QString());
    if (pkasrptnames.isEmpty() || !rptList) {
        outError(1, QStringLiteral("Отчёты кассира"), QStringLiteral("Нет отчётов"));
        return 1;
    }
    kasRegim = 2;
    rptList->setLstWinItems(QStringLiteral("Отчёты кассира"), pkasrptnames, 0);
    return 0;
}

void Tellor::koRegExit()
{
    kasRegim = 1;
    if (rptList)
        rptList->closeWin();
    koCancel(QString());
}

void Tellor::koRegExec(int row)
{
    // A second choice while the first waits for a prompt or a report.
    if (regExecBusy) {
        SysLoad::logText(QStringLiteral("Tellor::koRegExec: %1 пропущен").arg(row));
        return;
    }
    regExecBusy = true;
    regChekImage.clear();
    regChekOpr.clear();
    cmdDone(QStringLiteral("REGEXEC"), koRegExecProc(row));
    if (!regChekImage.isEmpty())
        koRegChekOpr();
    regExecBusy = false;
}

bool Tellor::regRight(const QString &name, const QString &role)
{
    SysLoad::logKlav(QStringLiteral("КАСОТЧЁТ: %1 %2").arg(name, role));
    if (roleCovers(kasPravaStr, role))
        return true;
    if (rptList)
        rptList->closeWin();
    if (!avtAdmin(name)) {
        kasRegim = 1;
        outError(1, name, QStringLiteral("Ошибка авторизации"));
        return false;
    }
    if (rptList)
        rptList->openWin();
    return true;
}

int Tellor::koRegExecProc(int row)
{
    if ((flKasReboot || rebootPending) && (!pjcc || pjcc->getRecCount() == 0)) {
        flKasReboot = rebootPending = false;
        koKasReboot();
        return 0;
    }
    switch (kasRegim) {
    case 4:
        return koPrChRegExec(row);
    case 6:
        koNdxProdChek(row);
        return 0;
    case 8:
        koNdxZakaz(row);
        return 0;
    case 13:
        koNdxChekSUP(row);
        return 0;
    default:
        break;
    }
    const auto closeList = [this](int regim) {
        kasRegim = regim;
        if (rptList)
            rptList->closeWin();
    };
    if (row < 0 || row >= pkasrptnames.size()) {
        closeList(1);
        koCancel(QString());
        return 0;
    }
    const QString name = pkasrptnames.at(row);
    if (!regRight(name, pkasrptprava.value(row)))
        return 1;

    if (name == QStringLiteral("Отчёт без гашения")) {
        closeList(14);
        pwidScMc = kasWin;
        int rc = 1;
        if (jrnChekZakr(name))
            rc = koXreport();
        kasRegim = 1;
        return rc;
    }
    if (name == QStringLiteral("Закрытие смены")) {
        if (!jrnChekZakr(name)) {
            closeList(1);
            return 1;
        }
        closeList(2);
        pwidScMc = kasWin;
        const int rc = koZreport();
        // Refused before it ran: back to the sale view, not stuck in the
        // mode that drops every key.
        if (kasActive && !zRptPending && kasRegim == 2)
            kasRegim = 1;
        return rc;
    }
    // Entries that close the list and run at rest; the cash documents first
    // make sure no receipt stands open.
    struct Entry {
        const char *name;
        int (Tellor::*run)();
        bool needClosedChek;
    };
    static const Entry entries[] = {
        {"Кассир:закрыть", &Tellor::koKasZakr, false},
        {"Кассир:перерыв", &Tellor::koKasPereriv, false},
        {"Внесение", &Tellor::koVnesRpt, true},
        {"Выплата", &Tellor::koViplRpt, true},
        {"Декларация", &Tellor::koDeklRpt, true},
        {"ЕГАИС: Вскрытие тары", &Tellor::koVskrTari, false},
        {"Возврат непроданного алкоголя", &Tellor::vzvAlkCena0, false},
        {"Возврат денег на карту", &Tellor::vzvKrt, false},
        {"Ввод номера ссылки(RRN)", &Tellor::vzvVvodRrn, false},
    };
    for (const Entry &e : entries) {
        if (name != QString::fromUtf8(e.name))
            continue;
        closeList(1);
        if (e.needClosedChek && !jrnChekZakr(name))
            return 1;
        return (this->*e.run)();
    }
    if (name == QStringLiteral("Отменить незакрытый чек")) {
        closeList(1);
        return closeChekIfOtkr(QStringLiteral("koRegExecProc"));
    }
    return kasDopReport(row);
}

void Tellor::slRegChekOpr(QByteArray image, QString opr)
{
    regChekImage = image;
    regChekOpr = opr;
}

void Tellor::koRegChekOpr()
{
    if (regChekImage.isEmpty() || regChekOpr != QLatin1String("prosm"))
        return;
    if (!openReceiptFree(QStringLiteral("Просмотр чека")))
        return;
    if (!pjcctmp)
        return;
    pvcjcc = pjcctmp;
    chekReplace(pvcjcc, regChekImage, true);
    if (tabChek && !chekViewNames.isEmpty()
        && !bindChekTab(pvcjcc, chekViewNames.first(), kx, ky, QStringLiteral("Просмотр чека")))
        return;
    pvcjcc->outCurChek(0);
    kasRegim = 4;
}
