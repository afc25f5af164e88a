#include "admin/Reports.h"

#include "admin/KasAdmRpt.h"
#include "common/NetObmen.h"
#include "common/OperatorMessage.h"
#include "common/SysLog.h"
#include "directories/SpravKas.h"
#include "fiscal/Skidka.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrHelpers.h"
#include "fiscal/FrTypeDokRez.h"
#include "fiscal/Sverka.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "settings/NastrTerm.h"
#include "tables/FieldHelpers.h"
#include "tables/KoefOpl.h"
#include "tables/TabDsr.h"

#include <QDebug>

Reports *reports = nullptr;
std::function<void()> Reports::delLastCheks;
std::function<void(const QString &)> Reports::startThreadPerRpt;

namespace {

const int tipNefisk = 6;
const int tipRpt = 12;
const int rptChekRecs = 50;

bool boolOpt(const QString &name)
{
    return nastrterm && nastrterm->getBoolOption(name);
}

// The error log gets a failed report's text, the ordinary log a done one's.
TypeErrText_ logged(const TypeErrText_ &rez)
{
    if (rez.code != 0)
        SysLog::logErrT(rez.text);
    else if (!rez.text.isEmpty())
        SysLog::logText(rez.text);
    return rez;
}

QString withMsgs(const QString &text, const QString &msgs)
{
    return msgs.isEmpty() ? text : QStringLiteral("%1\n%2").arg(text, msgs);
}

} // namespace

Reports::Reports(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<TypeErrRpt>("TypeErrRpt");
    qRegisterMetaType<TypeErrText_>("TypeErrText_");
}

Reports::~Reports()
{
    closeRptExecWin();
    delete rptChek;
    delete rptStore;
    delete dopChek;
    delete dopStore;
}

bool Reports::rptChekReady()
{
    return chekReady(&rptStore, &rptChek, rptChekRecs, QStringLiteral("Reports"));
}

bool Reports::chekReady(JCCRepr **store, JrnCurCh **chek, int recs, const QString &name)
{
    if (*chek)
        return true;
    if (!jrn)
        return false;
    *store = new JCCRepr();
    *chek = new JrnCurCh();
    if (!(*chek)->init(jrn->recLen, recs, *store, name, 0)) {
        delete *chek;
        delete *store;
        *chek = nullptr;
        *store = nullptr;
        SysLog::logErrT(tr("Отчёты: ошибка инициализации рабочего чека."));
        return false;
    }
    return true;
}

void Reports::setUserRekv(int kasNom)
{
    userNom = kasNom;
    userFio = spravkas ? spravkas->getFio(kasNom) : QString();
    userPrava = spravkas ? spravkas->intGetPrava(kasNom) : 0;
}

Reports::FrParm Reports::setFrParmForChek(bool main)
{
    FrParm p;
    p.fr = main ? 0 : 1;
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    if (!reg) {
        qDebug() << "Reports::setFrParmForChek: no register" << p.fr;
        return p;
    }
    FrTypeStat &st = main ? lastFrStat : doplastFrStat;
    st = reg->stat(QStringLiteral("Reports::setFrParmForChek:"));
    p.chekNom = st.lastChek;
    p.zNom = st.lastShift + 1;
    p.fdOk = takeFdRekv(reg, &p.fd);
    if (p.fdOk && p.fd.fdNumber != -1 && nastrterm
        && nastrterm->getOption(QStringLiteral("номер чека")) == QStringLiteral("номер ФД"))
        p.chekNom = p.fd.fdNumber;
    qDebug() << "Reports::setFrParmForChek:" << p.fr << p.chekNom << p.zNom << p.fdOk;
    return p;
}

QByteArray Reports::kasRec(const QString &oper, int nom, int type, int zNom, bool main)
{
    const FrTypeStat &st = main ? lastFrStat : doplastFrStat;
    return jrn->creKasIdfRec(oper, nastrterm ? nastrterm->nomKkm : QStringLiteral("00"), userNom, nom, type, 0,
                             st.date, st.time, KoefOpl(1, 0, 0, 0), zNom, userFio, userPrava, main ? 0 : 1);
}

TypeErrText_ Reports::setFrError(int code, bool main)
{
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    const QString name = reg ? reg->frName() : QString();
    const QString text = reg ? reg->getErrText(code) : QString();
    return TypeErrText_(code, main ? tr("ФР %1: %2.").arg(name, text) : tr("Доп. ФР %1: %2.").arg(name, text));
}

void Reports::addZmsg(const QString &text)
{
    if (!zmsg.isEmpty())
        zmsg += QLatin1Char('\n');
    zmsg += text;
}

void Reports::choice(bool *osn, bool *dop) const
{
    *osn = true;
    *dop = false;
    if (!dopfiscReg || !nastrterm)
        return;
    const int v = nastrterm->viborFr();
    if (v == 1) {
        *osn = false;
        *dop = true;
    } else if (v == 2) {
        *dop = true;
    }
}

bool Reports::procStart(const QString &title, int kasNom, bool *osn, bool *dop, TypeErrText_ *err)
{
    setUserRekv(kasNom);
    zmsg.clear();
    if (!rptChekReady()) {
        *err = logged(TypeErrText_(1, tr("Нет журнала.")));
        return false;
    }
    choice(osn, dop);
    if (!fiscReg && *osn) {
        *err = logged(TypeErrText_(1, tr("Нет фискального регистратора.")));
        return false;
    }
    // Receipts of an additional register not in use: the operator may stop
    // the report to choose both registers; going on leaves a remark in the
    // journal.
    if (testSmenDopFr(*dop, rptChek, userNom, userFio, userPrava) && !*dop && jrn && jrnsmen) {
        const QString text = tr("Журнал содержит чеки дополнительного ФР.\r\n"
                                "Установите режим 'Два ФР: Основной+дополнительный'.\r\n"
                                "И снова выполните '%1'.\r\n"
                                "Прервать выполнение отчёта?")
                                 .arg(title);
        if (operatorQuestion(title, text, false)) {
            *err = logged(TypeErrText_(1, tr("Журнал содержит чеки дополнительного ФР.")));
            return false;
        }
        if (!jrnsmen->putRec(jrn->creTXT(QStringLiteral("KASERR"), tr("Журнал содержит чеки дополнительного ФР."))))
            addZmsg(tr("Замечание о чеках дополнительного ФР не записано в журнал."));
    }
    return true;
}

// ---- X report ----

TypeErrText_ Reports::shiftRpt(const QString &caller, TypeErrText_ (Reports::*proc)(int), int kasNom)
{
    if (jrnsmen)
        jrnsmen->isOpen(caller);
    // The HTTP exchange holds back while the registers print.
    const bool blk = httpSetBlkOff();
    // The drawer is a convenience of the close: a failure is only logged.
    if (boolOpt(QStringLiteral("открытие денежного ящика при Z-отчёте"))) {
        const int dja = djaOtkr(nullptr);
        if (dja != 0)
            SysLog::logErrT(tr("Денежный ящик не открыт, код %1.").arg(dja));
    }
    const TypeErrText_ rez = (this->*proc)(kasNom);
    static_cast<void>(httpSetBlkParm(blk)); // puts the flag back; the value replaced is not needed
    return rez;
}

TypeErrText_ Reports::xReport(int kasNom, QWidget *parent)
{
    Q_UNUSED(parent);
    return shiftRpt(QStringLiteral("Reports::xReport"), &Reports::xReportProc, kasNom);
}

int Reports::xOne(bool main, TypeErrText_ *err)
{
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    FrParm p = setFrParmForChek(main);
    const int zNom = (main ? lastFrStat : doplastFrStat).lastShift + 1;
    const QByteArray xzserr = kasRec(QStringLiteral("XZSERR"), p.chekNom + 1, tipNefisk, zNom, main);
    rptChek->clear();
    bool put = rptChek->putRec(kasRec(QStringLiteral("XOTCHN"), p.chekNom + 1, tipNefisk, zNom, main)) >= 0;
    const TypeSverkaRez sv = sverkaSmen(rptChek, true, main);
    int rc = 0;
    if (sv.rc == 3) {
        rc = sv.errCode;
    } else {
        const FrTypeDokRez r = reg->xRpt(rptChek);
        SysLog::logText(QStringLiteral("Reports::xReport xRpt: %1").arg(r.rc));
        rc = r.rc;
        if (rc == 0) {
            p = setFrParmForChek(main);
            const int nom = p.fdOk ? p.chekNom : r.dokNom;
            put = rptChek->putRec(kasRec(QStringLiteral("XOTCH"), nom, tipRpt, zNom, main)) >= 0 && put;
            rptChek->replRec(0, kasRec(QStringLiteral("XOTCHN"), nom, tipRpt, zNom, main));
            if (put && rptChek->unload())
                return 0;
            // The register made the report; the journal does not hold it.
            rptChek->clear();
            *err = TypeErrText_(1, main ? tr("ФР: отчёт без гашения выполнен, но не записан в журнал смены.")
                                        : tr("Доп.ФР: отчёт без гашения выполнен, но не записан в журнал смены."));
            return 1;
        }
    }
    put = rptChek->putRec(xzserr) >= 0 && put;
    const bool journalled = put && rptChek->unload();
    rptChek->clear();
    *err = setFrError(rc, main);
    if (!journalled)
        err->text += QLatin1Char('\n') + tr("Запись об ошибке отчёта не записана в журнал смены.");
    return rc == 0 ? 1 : rc;
}

TypeErrText_ Reports::xReportProc(int kasNom)
{
    SysLog::logText(QStringLiteral("Reports::xReport: %1").arg(kasNom));
    bool osn = true, dop = false;
    TypeErrText_ err;
    if (!procStart(tr("Отчёт без гашения"), kasNom, &osn, &dop, &err))
        return err;
    int osnRc = 0, dopRc = 0;
    if (fiscReg) {
        lastFrStat = fiscReg->stat(QStringLiteral("Reports::xReport:"));
        osnRc = lastFrStat.rc;
        if (osnRc != 0 && osn)
            addZmsg(tr("ФР: %1").arg(fiscReg->getErrText(osnRc)));
    }
    if (dop) {
        doplastFrStat = dopfiscReg->stat(QStringLiteral("Reports::xReport:"));
        dopRc = doplastFrStat.rc;
        if (dopRc != 0)
            addZmsg(tr("Доп.ФР: %1").arg(dopfiscReg->getErrText(dopRc)));
    }
    if (osn && osnRc != 0)
        return logged(TypeErrText_(osnRc, zmsg));
    if (osn) {
        TypeErrText_ err;
        const int rc = xOne(true, &err);
        if (rc != 0)
            return TypeErrText_(rc, withMsgs(err.text, zmsg));
    }
    if (dop) {
        const QString pattern = osn ? tr("ФР: Отчёт без гашения выполнен.\n%1") : QStringLiteral("%1");
        if (dopRc != 0)
            return TypeErrText_(dopRc, pattern.arg(zmsg));
        TypeErrText_ err;
        const int rc = xOne(false, &err);
        if (rc != 0)
            return TypeErrText_(rc, pattern.arg(err.text));
        addZmsg(tr("Доп.ФР: Отчёт без гашения выполнен."));
        skdXRpt();
        return logged(TypeErrText_(0, pattern.arg(zmsg)));
    }
    skdXRpt();
    return logged(TypeErrText_(0, tr("ФР. Отчёт без гашения выполнен.\n%1").arg(zmsg)));
}

// ---- Z report ----

TypeErrText_ Reports::zReport(int kasNom, QWidget *parent)
{
    zParent = parent;
    stage = 0;
    const TypeErrText_ rez = shiftRpt(QStringLiteral("Reports::zReport"), &Reports::zReportProc, kasNom);
    if (rez.code != rcRptCont)
        stage = -1;
    // The shift is closed whatever the counter's write did; one not reset is
    // logged by the journal and numbers the next shift's cancellations on.
    if (rez.code == 0 && jrnsmen && !jrnsmen->setNextOtmChekNom(0))
        SysLog::logErrT(QStringLiteral("Reports::zReport: номер отменённых чеков не сброшен"));
    return rez;
}

bool Reports::zOne(bool main, TypeErrText_ *err, bool *failed)
{
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    FrParm p = setFrParmForChek(main);
    FrTypeStat &st = main ? lastFrStat : doplastFrStat;
    if (!main && st.shiftState == 0)
        return false;
    // The shift this close closes, as the register's status told it before.
    const int closing = st.rc == 0 && st.shiftState != 0 ? p.zNom : -1;
    const QByteArray xzserr = kasRec(QStringLiteral("XZSERR"), p.chekNom + 1, tipNefisk, p.zNom, main);
    rptChek->clear();
    bool put = rptChek->putRec(kasRec(QStringLiteral("ZOTCHN"), p.chekNom + 1, tipNefisk, p.zNom, main)) >= 0;
    // The record of a failed step is a remark: its own failure is told.
    const auto errRec = [&]() {
        const bool ok = rptChek->putRec(xzserr) >= 0 && put && rptChek->unload();
        rptChek->clear();
        put = true;
        if (!ok)
            addZmsg(tr("Запись об ошибке закрытия смены не записана в журнал смены."));
    };
    const TypeSverkaRez sv = sverkaSmen(rptChek, true, main);
    if (sv.rc == 3) {
        errRec();
        if (!main) {
            if (sv.errCode == 0)
                return false;
            addZmsg(tr("Доп.ФР %1: %2").arg(reg->frName(), setFrError(sv.errCode, false).text));
            *failed = true;
            return false;
        }
        // The register closes its shift all the same.
        zmsg = withMsgs(setFrError(sv.errCode, true).text, zmsg);
    }
    const FrTypeDokRez r = reg->zRpt(rptChek);
    st = reg->stat(QStringLiteral("Reports::zReportProd:"));
    const bool closed = st.rc == 0 && st.shiftState == 0;
    SysLog::logText(QStringLiteral("Reports::zReportProd %1 rc: %2 %3").arg(main ? "osnfr" : "dopfr").arg(r.rc).arg(closed));
    if (r.rc != 0) {
        const QString text = main ? setFrError(r.rc, true).text
                                  : tr("Доп.ФР %1: %2").arg(reg->frName(), setFrError(r.rc, false).text);
        if (!main)
            *failed = true;
        if (!closed) {
            errRec();
            *err = TypeErrText_(r.rc, main ? withMsgs(text, zmsg) : text);
            if (!main)
                addZmsg(text);
            return false;
        }
        addZmsg(text);
    }
    p = setFrParmForChek(main);
    // A register that took the Z but answers no status now has closed the
    // shift that was open: its unread status (a driver may keep the shift
    // number before the close in it) does not number the Z record and the
    // journal's close.
    if (st.rc != 0 && closing > 0) {
        st.lastShift = closing;
        st.shiftState = 0;
    }
    const int nom = p.fdOk ? (main ? p.chekNom + 1 : p.chekNom) : r.dokNom;
    if (p.fdOk)
        put = rptChek->putRec(jrn->creFDREKV(QStringLiteral("FDREKV"), p.fd.fdNumber, p.fd.date, p.fd.time,
                                             p.fd.fnNumber, p.fd.fiscalSign)) >= 0
              && put;
    put = rptChek->putRec(kasRec(QStringLiteral("ZOTCH"), nom, tipNefisk, st.lastShift, main)) >= 0 && put;
    const bool journalled = put && rptChek->unload();
    rptChek->clear();
    addZmsg(main ? tr("ФР %1: Закрытие смены выполнено.").arg(reg->frName())
                 : tr("Доп.ФР: %1. Закрытие смены выполнено.").arg(reg->frName()));
    // The register's shift is closed: the journal's close writes the Z
    // record it lacks, and fails when it cannot.
    if (!journalled)
        addZmsg(main ? tr("ФР: запись закрытия смены не записана в журнал смены.")
                     : tr("Доп.ФР: запись закрытия смены не записана в журнал смены."));
    return true;
}

TypeErrText_ Reports::zReportProc(int kasNom)
{
    SysLog::logText(QStringLiteral("Reports::zReportProc: %1").arg(kasNom));
    bool osn = true, dop = false;
    TypeErrText_ err;
    m_flZrptOk = true;
    // The desk's copies of the last receipts belong to the shift closing.
    if (delLastCheks)
        delLastCheks();
    if (!procStart(tr("Закрытие смены"), kasNom, &osn, &dop, &err))
        return err;
    // The registers' states; a document left open is cancelled.
    for (int i = 0; i < 2; ++i) {
        const bool main = i == 0;
        if (!(main ? osn : dop))
            continue;
        FiscReg *reg = main ? fiscReg : dopfiscReg;
        FrTypeStat &st = main ? lastFrStat : doplastFrStat;
        st = reg->stat(QStringLiteral("Reports::zReportProc:"));
        int rc = st.rc;
        if (rc == 0 && st.chekState == 1) {
            rc = reg->otmena(nullptr);
            if (rc == 0) {
                st = reg->stat(QStringLiteral("Reports::zReportProc:"));
                rc = st.rc;
            }
        }
        if (rc != 0) {
            if (main || !osn)
                return setFrError(rc, main);
            addZmsg(tr("Доп.ФР: %1").arg(reg->getErrText(rc)));
            dop = false;
        }
    }
    // One register with no shift open has nothing to close: its Z would
    // write the Z records of its last closed shift again and close the
    // journal under that shift's name.
    if (osn != dop && (osn ? lastFrStat : doplastFrStat).shiftState == 0)
        return logged(TypeErrText_(1, tr("Смена не открыта")));
    if (osn && dop && lastFrStat.shiftState == 0) {
        if (doplastFrStat.shiftState == 0)
            return logged(TypeErrText_(1, tr("Смена не открыта")));
        const int rc = fiscReg->smenaOtkr(userNom, userFio, true);
        if (rc != 0)
            return TypeErrText_(rc, withMsgs(setFrError(rc, true).text, zmsg));
    }
    if (boolOpt(QStringLiteral("запрос подтверждения при Z-отчёте"))
        && !operatorQuestion(tr("Закрытие смены"), tr("Подтвердить закрытие смены?"), true))
        return TypeErrText_(1, tr("Отмена закрытия смены."));
    if (nastrterm && nastrterm->getOgc(QStringLiteral("автоматическое удаление отложенных чеков при закрытии смены"))
                         == QStringLiteral("+")
        && kasadmrpt && kasadmrpt->otmAllOtlChek() != 0)
        addZmsg(kasadmrpt->getLastMsg());
    stage = 1;
    idxPered = idxPosle = 0;
    zOsn = osn;
    zDop = dop;
    zOk = true;
    if (jrnsmen)
        jrnsmen->isOpen(QStringLiteral("Reports::zReportProc isopen:"));
    const TypeErrText_ rez = zReportProd();
    SysLog::logText(QStringLiteral("Reports::zReportProc Prod: %1 %2").arg(rez.code).arg(rez.text));
    return rez;
}

// The registers close their shifts, then the shift journal closes and the
// automatic reports after the close run.
TypeErrText_ Reports::zRegisters()
{
    bool mainClosed = true, dopDone = true, dopFailed = false;
    if (zOsn) {
        TypeErrText_ err;
        mainClosed = zOne(true, &err, &dopFailed);
        if (!mainClosed)
            return logged(err);
    }
    if (zDop) {
        TypeErrText_ err;
        const bool dopOpen = doplastFrStat.shiftState != 0;
        dopDone = zOne(false, &err, &dopFailed);
        if (!dopDone && !dopFailed)
            addZmsg(dopOpen ? tr("Доп.ФР %1: Закрытие смены не выполнено.").arg(dopfiscReg->frName())
                            : tr("Доп.ФР %1: Смена не открыта.").arg(dopfiscReg->frName()));
    }
    // The shift journal follows the main register: once its shift is
    // closed the next receipts belong to the next shift, whatever the
    // additional register did. It gets the Z records it still lacks.
    if ((zOsn ? mainClosed : dopDone) && jrnsmen) {
        SysLog::logText(QStringLiteral("Reports::zReportProd avar: %1").arg(userNom));
        // A register not closing now gets no Z records written for it.
        avarOsn = zOsn;
        avarDop = !(zDop && !dopDone);
        const int rc = avarJrnZrpt(userNom).code;
        avarOsn = avarDop = true;
        if (rc != 0 && jrnsmen->smenaOpened())
            return logged(TypeErrText_(1, zmsg));
    }
    if (dopFailed)
        return logged(TypeErrText_(1, zmsg));
    return logged(TypeErrText_(0, zmsg));
}

TypeErrText_ Reports::tabProgReport(const QString &id, QWidget *parent)
{
    // With the additional register chosen the program runs on it alone.
    FiscReg *reg = fiscReg;
    if (nastrterm && nastrterm->viborFr() != 0)
        reg = dopfiscReg;
    if (!reg)
        return setError(1, nastrterm && nastrterm->viborFr() != 0 ? tr("Нет дополнительного фискального регистратора.")
                                                                 : tr("Нет фискального регистратора."));
    const QPair<int, QString> r = reg->tabProg(id, parent);
    return setError(r.first, r.second);
}

TypeErrText_ Reports::sostRaschReport(int kasNom, QWidget *parent)
{
    Q_UNUSED(kasNom);
    return tabProgReport(QStringLiteral("sostRasch"), parent);
}

TypeErrText_ Reports::testOFDreport(QWidget *parent)
{
    return tabProgReport(QStringLiteral("testOFD"), parent);
}

TypeErrText_ Reports::dopReport(const QString &name, int kasNom, JrnCurCh *chek, QWidget *parent)
{
    SysLog::logText(QStringLiteral("Reports::dopReport: %1 %2").arg(name).arg(kasNom));
    rptName = name;
    setUserRekv(kasNom);
    const TypeErrText_ rez = execDopReports(chek, parent);
    // A report that goes on keeps its component: its end resumes the close.
    if (rez.code != rcRptCont)
        compIndex = -1;
    return rez;
}

bool Reports::ifPerRptExit(bool *out, QWidget *list, bool flag)
{
    Q_UNUSED(list);
    Q_UNUSED(flag);
    if (out)
        *out = false;
    return false;
}
