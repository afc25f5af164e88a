#include "admin/RptNi.h"

#include "common/SysLog.h"
#include "fiscal/FiscReg.h"

RptNiList *(*RptNi::listMaker)(QWidget *, bool *) = nullptr;

RptNi::RptNi(QWidget *parent, FiscReg *reg, bool *ok)
    : fr(reg)
{
    bool winOk = true;
    if (listMaker)
        rptListDlg = listMaker(parent, &winOk);
    if (!winOk || !fr) {
        lastMsg(1, tr("Ошибка открытия окна налогового инспектора"));
        if (ok)
            *ok = false;
        return;
    }
    if (fr->getFlFN())
        rptList = QStringList{tr("Отчёт о регистрации"),
                              tr("Отчёт об изменении параметров регистрации"),
                              tr("Отчёт о закрытии фискального накопителя"),
                              tr("Печать документа из ФН"),
                              tr("Печать документов из ФН по диапазону"),
                              tr("Отчёт регистрации/перерегистрации из архива ФН")};
    else
        rptList = QStringList{tr("Фискализация(перерегистрация)"), tr("Фискальный отчет по диапозону дат"),
                              tr("Фискальный отчет по диапозону номеров")};
    if (ok)
        *ok = true;
}

RptNi::~RptNi()
{
    delete rptListDlg;
}

void RptNi::lastMsg(int code, const QString &text)
{
    if (code != 0)
        SysLog::logErrT(text);
    else
        SysLog::logText(text);
    msgTxt += (msgTxt.isEmpty() ? QString() : QStringLiteral("\r\n")) + text;
}

int RptNi::exec(const QString &parol)
{
    parolNi = parol;
    const int rc = fr->stopAvtoriz();
    if (rc != 0)
        return rc;
    int row = 0;
    shownCode = 0;
    shownText.clear();
    // The list stays open: each choice runs its report and shows the
    // outcome above the list.
    for (;;) {
        if (!rptListDlg)
            break;
        const int vib = rptListDlg->exec(tr("Отчёты налогового инспектора"), rptList, row, true, shownCode, shownText);
        shownCode = 0;
        shownText.clear();
        if (vib < 0 || vib >= rptList.size())
            break;
        row = vib;
        execRpt(vib);
    }
    if (rptListDlg)
        rptListDlg->hide();
    fr->startAvtoriz();
    return 0;
}

void RptNi::execRpt(int index)
{
    tekRpt = rptList.value(index);
    msgTxt.clear();
    lastMsg(1, tr("Отчёт не реализован"));
    shownCode = 1;
    shownText = msgTxt;
}
