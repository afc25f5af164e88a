// FrAtolDrv: the shift and the money in the drawer. Opening the shift, the
// X and closing reports, the report on the state of settlements, cash in and
// out, the cash in the drawer, the drawer pulse and the shift totals the
// reconciliation of journal and register reads. The fiscal-storage reports
// and the fiscalisation are not done by this register's driver.
#include "platform/windows/atol/FrAtolDrv.h"

#include "common/SysLog.h"

#include <QDebug>


namespace {

const char *boolText(bool b) { return b ? "true" : "false"; }

} // namespace

int FrAtolDrv::smenaOtkr(int nom, QString name, bool)
{
    const QString where = QStringLiteral("FrAtolDrv::smenaOtkr:");
    tellorNom = nom;
    tellorName = name;
    int rc = tellorRegister();
    if (rc != 0)
        return rc;
    rc = setError(where, lib()->libfptr_open_shift(handle));
    if (rc != 0)
        return rc;
    rc = checkDocumentClosed();
    if (rc != 0)
        return rc;
    rc = getSmenaStat(true);
    if (rc != 0)
        return rc;
    const bool closed = smenaState == 0;
    // The shift is open as the register answered; the document read after
    // it is for the templates, a failure of it is logged.
    const int rcDoc = getLastFnDoc();
    if (rcDoc != 0)
        SysLog::logErrT(tr("Смена открыта, документ не прочитан из ФР (код %1)").arg(rcDoc));
    getDocNumber(fd);
    // Recorded after the reading, whose end would otherwise replace the text.
    int rez = 0;
    if (closed)
        rez = setError2(where, RcSmenaClosed, tr("Смена не открыта"));
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::smenaOtkr fndoc:") << rez << fd << lastSmena;
    return rez;
}

FrTypeDokRez FrAtolDrv::zRpt(JrnCurCh *)
{
    const QString where = QStringLiteral("FrAtolDrv::zRpt:");
    FrTypeDokRez r;
    r.rc = tellorRegister();
    if (r.rc != 0)
        return r;
    lib()->libfptr_set_param_int(handle, 65546, 0);
    r.rc = setError(where, lib()->libfptr_report(handle));
    if (r.rc != 0)
        return r;
    r.rc = skipNoFnErr(checkDocumentClosed());
    if (r.rc != 0)
        return r;
    r.rc = getSmenaStat(true);
    if (r.rc != 0)
        return r;
    if (smenaState != 0) {
        r.rc = setError2(where, RcSmenaOpen, tr("Смена не закрыта"));
        return r;
    }
    r.rc = getLastFnDoc();
    if (r.rc != 0)
        return r;
    r.fdNom = fd;
    r.fiscalSign = qint64(fdSign);
    getDocNumber(fd);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::zRpt ncr:") << 0;
    return r;
}

FrTypeDokRez FrAtolDrv::xRpt(JrnCurCh *)
{
    FrTypeDokRez r;
    lib()->libfptr_set_param_int(handle, 65546, 1);
    r.rc = setError(QStringLiteral("FrAtolDrv::xRpt:"), lib()->libfptr_report(handle));
    return r;
}

int FrAtolDrv::sostRasch()
{
    lib()->libfptr_set_param_int(handle, 65546, 3);
    int rc = setError(QStringLiteral("FrAtolDrv::sostRasch:"), lib()->libfptr_report(handle));
    if (rc != 0)
        return rc;
    rc = checkDocumentClosed();
    if (rc != 0)
        return rc;
    return getLastFnDoc();
}

FrTypeDokRez FrAtolDrv::vnes(int summa, JrnCurCh *) { return cashDoc(summa, true); }
FrTypeDokRez FrAtolDrv::vipl(int summa, JrnCurCh *) { return cashDoc(summa, false); }

FrTypeDokRez FrAtolDrv::cashDoc(int summa, bool in)
{
    FrTypeDokRez r;
    writeSumAttr(65613, summa);
    r.rc = in ? setError(QStringLiteral("FrAtolDrv::vnes:"), lib()->libfptr_cash_income(handle))
              : setError(QStringLiteral("FrAtolDrv::vipl:"), lib()->libfptr_cash_outcome(handle));
    if (r.rc != 0)
        return r;
    // the document is made: its numbers are the register's, or none when
    // they cannot be read back
    if (getLastFnDoc() == 0) {
        r.fdNom = fd;
        r.fiscalSign = qint64(fdSign);
    } else {
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::cashDoc: the document's numbers unread");
    }
    return r;
}

int FrAtolDrv::getNal(long long *nal)
{
    if (nal)
        *nal = 0;
    lib()->libfptr_set_param_int(handle, 65587, 1);
    const int rc = setError(QStringLiteral("FrAtolDrv::getNal:"), lib()->libfptr_query_data(handle));
    if (rc != 0)
        return rc;
    if (nal)
        *nal = readSumAttr(65613);
    return 0;
}

TypeReg FrAtolDrv::getReg(QString name, bool *flag)
{
    if (name == tr("наличных в кассе")) {
        lib()->libfptr_set_param_int(handle, 65587, 1);
        const int rc = setError(QStringLiteral("FrAtolDrv::getReg:"), lib()->libfptr_query_data(handle));
        // an unanswered query is no amount (the error kept in the driver's
        // text)
        if (rc != 0)
            return unreadReg(name, flag);
        nalVKasse = readSumAttr(65613);
    }
    const TypeReg r = getRegFrom(&regs, name);
    if (flag)
        *flag = !r.name.isEmpty();
    return r;
}

int FrAtolDrv::djaOtkr(FrTypeDja *)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::djaOtkr:") << boolText(optPulse) << pulseOn
                       << pulseDelay << pulseCount;
    if (optPulse) {
        lib()->libfptr_set_param_int(handle, 65553, unsigned(pulseOn));
        lib()->libfptr_set_param_int(handle, 65554, unsigned(pulseDelay));
        lib()->libfptr_set_param_int(handle, 65555, unsigned(pulseCount));
    }
    // The register's answer goes to the caller, which decides what a
    // drawer that did not open means for the sale.
    return setError(QStringLiteral("FrAtolDrv::djaOtkr:"), lib()->libfptr_open_drawer(handle));
}

FrTypeSmenaItogi FrAtolDrv::getSmenaItogi(int type, bool *)
{
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getSmenaItogi:") << type;
    FrTypeSmenaItogi r;
    r.type = type;
    // Code 11 of a single query means there is nothing to count.
    auto take = [&r](int rc) {
        if (rc == 0 || rc == 11)
            return true;
        r.rc = rc;
        return false;
    };
    if (type >= 2 && type <= 5) {
        static const int libTypes[4] = {1, 2, 4, 5};
        const int t = libTypes[type - 2];
        r.count = getSmenaCount(t);
        qint64 s0 = 0, s1 = 0;
        if (!take(getSmenaSum(t, 0, &s0)) || !take(getSmenaSum(t, 1, &s1)))
            return r;
        r.count = 0;
        r.sums[0] = s0;
        r.sums[1] = s1;
        r.total = s0 + s1;
    } else if (type == 7 || type == 8) {
        const int c = type == 7 ? 9 : 11;
        const int n = getSmenaVnVpCount(c);
        if (!take(n < 0 ? -n : 0))
            return r;
        qint64 s = 0;
        if (!take(getSmenaVnVpSum(c - 1, &s)))
            return r;
        r.sums[0] = s;
        r.count = qMax(n, 0);
    }
    return r;
}

int FrAtolDrv::getSmenaSum(int type, int kind, qint64 *sum)
{
    *sum = 0;
    lib()->libfptr_set_param_int(handle, 65587, 7);
    lib()->libfptr_set_param_int(handle, 65564, unsigned(kind));
    lib()->libfptr_set_param_int(handle, 65545, unsigned(type));
    const int rc = setError(QStringLiteral("FrAtolDrv::getSmenaSum:"), lib()->libfptr_query_data(handle));
    if (rc == 0)
        *sum = readSumAttr(65613);
    return rc;
}

int FrAtolDrv::getSmenaVnVpCount(int kind)
{
    lib()->libfptr_set_param_int(handle, 65587, unsigned(kind));
    const int rc = setError(QStringLiteral("FrAtolDrv::getSmenaVnVpCount:"), lib()->libfptr_query_data(handle));
    return rc != 0 ? -rc : int(lib()->libfptr_get_param_int(handle, 65625));
}

int FrAtolDrv::getSmenaVnVpSum(int kind, qint64 *sum)
{
    *sum = 0;
    lib()->libfptr_set_param_int(handle, 65587, unsigned(kind));
    const int rc = setError(QStringLiteral("FrAtolDrv::getSmenaVnVpSum:"), lib()->libfptr_query_data(handle));
    if (rc == 0)
        *sum = readSumAttr(65613);
    return rc;
}

int FrAtolDrv::getSmenaCount(int type)
{
    SysLog::logText(tabPrefix + QStringLiteral("\"FrAtolDrv::getSmenaCount LIBFPTR_DT_REGISTRATIONS_COUNT:\" 6 %1")
                                    .arg(type));
    return 0;
}

int FrAtolDrv::fiscaliz(QString p1, QString p2, QString p3, QString p4)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::fiscaliz:") << p1 << p2 << p3 << p4;
    return 0;
}

int FrAtolDrv::fiscRptDat(QString name, QDate from, QDate to, bool full)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::fiscRptDat:") << ('"' + name + '"') << from << to
                       << boolText(full);
    return 0;
}

int FrAtolDrv::fiscRptSmen(QString name, int from, int to, bool full)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::fiscRptSmen:") << ('"' + name + '"') << from << to
                       << boolText(full);
    return 0;
}

FrTypeParmRez FrAtolDrv::fiscGetParm(QString name)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::fiscGetParm:") << name;
    return FrTypeParmRez();
}
