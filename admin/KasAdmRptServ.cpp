// Service operations on the registers: an interrupted print continued,
// model repairs and switches, the exchange with the fiscal data operator
// and the bank link test.

#include "admin/KasAdmRpt.h"

#include "admin/Reports.h"
#include "common/SysLog.h"
#include "tables/FileKesh.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrHelpers.h"
#include "directories/Nalogi.h"
#include "tables/FieldHelpers.h"
#include "settings/NastrTerm.h"

// Runs service operations on one of two registers and turns each result into a return code and a
// last message. The simple operations share frServOper, while the data exchange and the correction
// receipt work on whichever register fnReg picks. Entry methods start with begEntry, and failures
// leave through rptError or lastMsg. The bank link and the correction form are reached through the
// two static hooks, and an unset hook is reported as a failure.
std::function<int(bool *present)> KasAdmRpt::bankTestLink;
std::function<int(BinTabDsr *, const QString &, const QString &, QWidget *)> KasAdmRpt::editKorr;

// An empty oper selects servOper; a named one goes to specOper, so a new named operation needs
// just a one-line wrapper. Whatever specOper puts in answer is dropped.
int KasAdmRpt::frServOper(bool main, const QString &oper)
{
    begEntry(m_rptName, m_rptParent);
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    if (!reg)
        return rptError(main ? tr("Нет ФР") : tr("Нет дополнительного ФР"));
    QString answer;
    const int rc = oper.isEmpty() ? reg->servOper() : reg->specOper(oper, &answer);
    SysLog::logText(QStringLiteral("KasAdmRpt::frServOper: %1 %2 %3").arg(main).arg(oper).arg(rc));
    if (rc != 0)
        return rptError(reg->getErrText(rc));
    return 0;
}

int KasAdmRpt::rptProdPech(bool main) { return frServOper(main, QString()); }
int KasAdmRpt::rptOtmChekKorr(bool main) { return frServOper(main, QStringLiteral("otmchekkorr")); }
int KasAdmRpt::rptDopechChek(bool main) { return frServOper(main, QStringLiteral("dopechchek")); }
int KasAdmRpt::rptNds22ToNds20(bool main) { return frServOper(main, QStringLiteral("nds22to20")); }
int KasAdmRpt::rptNds22ToNds20_1(bool main) { return frServOper(main, QStringLiteral("nds22to20_1")); }
int KasAdmRpt::rptNds20ToNds22(bool main) { return frServOper(main, QStringLiteral("nds20to22")); }

// The main register wins when its getFlFN is set. The second is taken on the viborFr setting
// alone, without asking its own getFlFN. Null means neither fits, and callers must test for it.
FiscReg *KasAdmRpt::fnReg() const
{
    if (fiscReg && fiscReg->getFlFN())
        return fiscReg;
    if (dopfiscReg && nastrterm && nastrterm->viborFr() != 0)
        return dopfiscReg;
    return nullptr;
}

int KasAdmRpt::rptIoOFD(const QString &name, QWidget *parent)
{
    begEntry(name, parent);
    FiscReg *reg = fnReg();
    if (!reg)
        return rptError(tr("Обмен с ОФД не поддерживается текущим ФР"));
    const QPair<int, QString> r = reg->tabProg(QStringLiteral("ioofdFR"), parent);
    // The message carries 1 for every failure while the caller gets the code itself: a result of 7
    // gives lastMsg(1, text) and returns 7.
    lastMsg(r.first == 0 ? 0 : 1, r.second);
    return r.first;
}

int KasAdmRpt::rptTestBank(QWidget *parent)
{
    begEntry(m_rptName, parent);
    setRptExecWin(parent);
    progress(tr("Тест БАНК"), 0, 0);
    bool present = false;
    const int linked = bankTestLink ? bankTestLink(&present) : 0;
    // The device is tested before the link, since a missing pinpad would otherwise show as a
    // failed connection. An unset hook counts as no pinpad.
    if (!bankTestLink || !present)
        return rptError(tr("Пинпад отсутствует."));
    if (linked == 0)
        return rptError(tr("Связь с банком не установлена."));
    delRptExecWin();
    lastMsg(0, tr("Связь с банком установлена."));
    return 0;
}

int KasAdmRpt::rptKasChekKorr105(QWidget *parent)
{
    const QString title = tr("Чек коррекции ФФД 1.05");
    begEntry(title, parent);
    FiscReg *reg = fnReg();
    if (!reg)
        return rptError(tr("Чек коррекции ФФД 1.05 не поддерживается текущим ФР"));
    if (reg->ffdVersion != 2)
        return rptError(tr("Чек коррекции ФФД 1.05, версия ФФД не 1.05"));
    const QString fn = workFile(QStringLiteral("Чек коррекции ФФД 1.05"));
    BinTabDsr *dsr = fileKesh ? fileKesh->getFileDsr(fn) : nullptr;
    if (!dsr)
        return rptError(tr("%1. Ошибка программы.").arg(title));
    // The taxation systems offered are those the register was registered
    // with.
    const int mask = getSystNalogObl(reg == fiscReg ? 0 : 1);
    if (mask > 0 && nalogi) {
        // The layout keeps the list: it lives as long as this object.
        const QStringList names = nalogi->getNamsSystNalogObl(mask);
        if (!names.isEmpty()) {
            m_korrSno = names;
            SysLog::logText(QStringLiteral("KasAdmRpt::rptKasChekKorr105 sno: %1 %2").arg(mask).arg(names.join(QLatin1Char(','))));
            // Without the field the form has nothing to narrow.
            if (!setEnumItems(dsr, QStringLiteral("Применяемая система налогообложения"), &m_korrSno))
                SysLog::logErrT(tr("%1. В описании формы нет поля системы налогообложения.").arg(title));
        }
    }
    // An existing work file is edited with the values it holds.
    if (!fileKesh->isFileExists(fn) && fileKesh->creFileDflt(fn) != 0)
        return rptError(tr("%1. Ошибка программы.").arg(title));
    // The editor answers -2 when the form failed, which is also the value for an unset hook, and
    // -1 when the operator cancels. Other values go on to the register.
    const int ed = editKorr ? editKorr(dsr, fn, title, parent) : -2;
    if (ed == -2)
        return rptError(tr("%1. Ошибка программы.").arg(title));
    if (ed == -1)
        return rptError(tr("Операция отменена"));
    // The date is read back from the work file because the editor returns only a code. Parsing
    // serves purely as a check here, with null result pointers, and a bad date stops the receipt
    // before korr105 is called.
    const QString date = fileKesh->getReprFromFile(fn, 0, QStringLiteral("Дата документа основания"),
                                                   QStringLiteral("0,r, "))
                             .trimmed();
    if (!parseDateTime(date, QStringLiteral("00:00"), nullptr, nullptr))
        return rptError(tr("Неправильное поле <Дата документа основания>"));
    const FrTypeDokRez r = reg->korr105(fn, reports ? reports->getKasNom() : 0);
    if (r.rc != 0) {
        lastMsg(1, reg->getErrText(r.rc));
        return r.rc;
    }
    return 0;
}
