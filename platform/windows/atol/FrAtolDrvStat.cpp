// FrAtolDrv: the register's state as the desk asks it before every fiscal
// step, and the fiscal-storage queries behind it.
#include "platform/windows/atol/FrAtolDrv.h"

#include "common/SysLog.h"
#include "directories/Nalogi.h"
#include "fiscal/FrTexts.h"
#include "settings/NastrTerm.h"

#include <QDebug>

// Asks the register and its fiscal storage for their state, keeps the answers in driver fields and
// gathers them for the desk in frStat. A query is chosen by a parameter, run, and its values are
// then read from the library handle, before another query replaces them. The desk's call, stat(),
// runs the general query first, because the shift and receipt steps after it only translate the
// fields that query filled. When flFN is false the storage queries are skipped and fixed values
// stand in, so callers need no separate branch. A failed query returns its code before its own
// values are read.
int FrAtolDrv::getStatus(bool log)
{
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getStatus:");
    lib()->libfptr_set_param_int(handle, 65587, 0);
    const int rc = setError(QStringLiteral("FrAtolDrv::getStatus:"), lib()->libfptr_query_data(handle));
    if (rc != 0)
        return rc;
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getStatus 1:");
    auto gi = [this](int p) { return int(lib()->libfptr_get_param_int(handle, p)); };
    auto gb = [this](int p) { return lib()->libfptr_get_param_bool(handle, p) != 0; };
    statInts[0] = gi(65588);
    statInts[1] = gi(65589);
    libSmenaState = gi(65592);
    libSmenaNom = gi(65599);
    modelNumber = gi(65544);
    statInts[2] = gi(65547);
    statInts[3] = gi(65596);
    statInts[4] = gi(65597);
    statusDocNom = gi(65598);
    libChekType = gi(65545);
    lineWidth = gi(65601);
    // Bold text has half the columns, rounded down: 48 gives 24 and 57 gives 28. printBold cuts
    // its lines to this width.
    boldWidth = lineWidth / 2;
    statInts[5] = gi(65602);
    statDouble = lib()->libfptr_get_param_double(handle, 65600);
    fnFlag1 = gb(65591);
    fnFlag2 = gb(65662);
    fnFlag3 = gb(65707);
    drawerFlag = gb(65593);
    // statBools keeps the order of this list, and the loop count must match its length.
    const int boolParams[] = {65594, 65595, 65605, 65606, 65607, 65608, 65708};
    for (int i = 0; i < 7; ++i)
        statBools[i] = gb(boolParams[i]);
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getStatus 2:");
    const QDateTime dt = readDateTimeAttr();
    devDate = dt.date();
    devTime = dt.time();
    serialNumber = readStringAttr(65559);
    devName = readStringAttr(65603);
    modelName = devName;
    // The log argument has an effect only while dbgDrv is on.
    if (log && dbgDrv) {
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getStatus 3:") << statInts[0] << statInts[1]
                           << libSmenaState << modelNumber << statInts[2] << statInts[3] << statInts[4]
                           << statusDocNom << libSmenaNom << libChekType << lineWidth << statInts[5];
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getStatus 4:") << statDouble << fnFlag1 << fnFlag2
                           << fnFlag3 << drawerFlag << statBools[0] << statBools[1] << statBools[2] << statBools[3]
                           << statBools[4] << statBools[5] << statBools[6];
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getStatus 5:") << serialNumber << modelNumber
                           << devName << firmwareVersion;
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getStatus dttm:") << dt << devDate << devTime;
    }
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::/getStatus:");
    return 0;
}

// With ask the shift state and number are queried anew; without it the values left by the last
// query are translated, which costs no exchange and cannot fail.
int FrAtolDrv::getSmenaStat(bool ask)
{
    if (ask) {
        lib()->libfptr_set_param_int(handle, 65587, 14);
        const int rc = setError(QStringLiteral("FrAtolDrv::getSmenaStat:"), lib()->libfptr_query_data(handle));
        if (rc != 0)
            return rc;
        libSmenaState = int(lib()->libfptr_get_param_int(handle, 65592));
        libSmenaNom = int(lib()->libfptr_get_param_int(handle, 65599));
    }
    switch (libSmenaState) {
    // With the shift closed the register's number is that of the last shift: 41 gives lastSmena 41
    // and curSmena 42.
    case 0:
        smenaState = 0;
        lastSmena = libSmenaNom;
        curSmena = libSmenaNom + 1;
        break;
    // With the shift open the number is that of the current one: 42 gives lastSmena 41 and
    // curSmena 42, the same pair as before the opening.
    case 1:
    case 2:
        smenaState = libSmenaState;
        lastSmena = libSmenaNom - 1;
        curSmena = libSmenaNom;
        break;
    // An unknown state leaves the earlier state and both numbers as they were.
    default:
        break;
    }
    return 0;
}

// Even without ask this reaches the fiscal storage, since it ends with getLastFnDoc, whose error
// becomes the result.
int FrAtolDrv::getChekStat(bool ask)
{
    if (ask) {
        lib()->libfptr_set_param_int(handle, 65587, 15);
        const int rc = setError(QStringLiteral("FrAtolDrv::getChekStat:"), lib()->libfptr_query_data(handle));
        if (rc != 0)
            return rc;
        libChekType = int(lib()->libfptr_get_param_int(handle, 65545));
    }
    // With no receipt open chekType keeps its former value, so it has to be read together with
    // chekState. An unlisted library type likewise sets chekState to 1 and leaves chekType alone.
    if (libChekType == 0) {
        chekState = 0;
    } else {
        chekState = 1;
        // The reverse of the table the receipts are opened with.
        switch (libChekType) {
        case 1: chekType = 2; break;
        case 2: chekType = 3; break;
        case 4: chekType = 4; break;
        case 5: chekType = 5; break;
        case 7: chekType = 30; break;
        case 9: chekType = 31; break;
        default: break;
        }
    }
    // The number comes from getStatus; asking for the receipt type above does not renew it.
    devChekNom = statusDocNom;
    return getLastFnDoc();
}

int FrAtolDrv::getLastFnDoc()
{
    if (!flFN) {
        // Without a storage there is no document: the numbers are zero and the time is the
        // computer's own.
        fd = 0;
        lastFdInt = 0;
        lastFd = 0;
        fdSign = 0;
        lastFdDateTime = QDateTime::currentDateTime();
        return 0;
    }
    lib()->libfptr_set_param_int(handle, 65622, 5);
    const int rc = setError(QStringLiteral("FrAtolDrv::getLastFnDoc:"), lib()->libfptr_fn_query_data(handle));
    if (rc != 0)
        return rc;
    fd = int(lib()->libfptr_get_param_int(handle, 65598));
    lastFdInt = fd;
    lastFd = fd;
    bool ok = false;
    // The sign arrives as text and is parsed as unsigned: 4000000000 fits here but would overflow
    // a signed int. Empty or non-numeric text gives 0, not an error.
    const quint32 sign = readStringAttr(65626).trimmed().toUInt(&ok);
    fdSign = ok ? sign : 0;
    lastFdDateTime = readDateTimeAttr();
    return 0;
}

// The result is a flag, not an error code: 1 when the document was read, 0 when it was not. The
// error code goes to rekv->rc, so a caller passing null learns only that the reading failed.
int FrAtolDrv::getLastFdRekv(FrTypeFdRekv *rekv)
{
    const int rc = getLastFnDoc();
    if (rekv)
        rekv->rc = rc;
    if (rc != 0)
        return 0;
    // getLastFnDoc sets fdSign alone. stat() reports fiscalSign, which is brought up to date here.
    fiscalSign = fdSign;
    if (rekv) {
        rekv->fdNumber = fd;
        const QDateTime dt = readDateTimeAttr();
        rekv->date = dt.date();
        rekv->time = dt.time();
        rekv->fiscalSign = qint64(fdSign);
        rekv->fnNumber = fnNumber;
    }
    return 1;
}

int FrAtolDrv::getFnInfo()
{
    if (!flFN) {
        // These texts go into fields that otherwise hold the storage's own answers, so an empty
        // fnNumber is no test for a missing storage; flFN is.
        fnNumber = tr("отсутствует");
        fnVersion = tr("неизвестная");
        fnPhase = 0;
        fnWarnings = 0;
        for (bool &f : fnFlags)
            f = false;
        return 0;
    }
    lib()->libfptr_set_param_int(handle, 65622, 2);
    const int rc = setError(QStringLiteral("FrAtolDrv::getFnInfo:"), lib()->libfptr_fn_query_data(handle));
    if (rc != 0)
        return rc;
    fnNumber = readStringAttr(65559);
    fnVersion = readStringAttr(65636);
    switch (lib()->libfptr_get_param_int(handle, 65635)) {
    case 0: fnType = tr("отладочная"); break;
    case 1: fnType = tr("серийная"); break;
    case 2: fnType = tr("неизвестная"); break;
    // An unlisted code keeps the type text read earlier.
    default: break;
    }
    fnPhase = int(lib()->libfptr_get_param_int(handle, 65648));
    fnWarnings = int(lib()->libfptr_get_param_int(handle, 65720));
    // The five flags have consecutive parameter numbers, 65686 to 65690.
    for (int i = 0; i < 5; ++i)
        fnFlags[i] = lib()->libfptr_get_param_bool(handle, 65686 + i) != 0;
    if (dbgDrv) {
        QString phase;
        switch (fnPhase) {
        case 0: phase = tr("настройка ФН"); break;
        case 1: phase = tr("готовность к активации"); break;
        case 3: phase = tr("фискальный режим"); break;
        case 7: phase = tr("постфискальный режим"); break;
        case 15: phase = tr("доступ к архиву"); break;
        default: phase = QStringLiteral("?"); break;
        }
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getFnInfo nomFN:") << fnNumber << fnVersion
                           << fnType << fnPhase << phase << fnWarnings << fnFlags[0] << fnFlags[1] << fnFlags[2]
                           << fnFlags[3] << fnFlags[4];
    }
    return 0;
}

int FrAtolDrv::getStatInfObm()
{
    if (!flFN) {
        ofdBits = 0;
        ofdRead = false;
        ofdCount = 0;
        ofdFirst = 0;
        ofdDateTime = QDateTime::currentDateTime();
        return 0;
    }
    lib()->libfptr_set_param_int(handle, 65622, 1);
    const int rc = setError(QStringLiteral("FrAtolDrv::getStatInfObm:"), lib()->libfptr_fn_query_data(handle));
    if (rc != 0)
        return rc;
    // toSostStat prints the low six bits of this value as separate lines.
    ofdBits = int(lib()->libfptr_get_param_int(handle, 65640));
    ofdCount = int(lib()->libfptr_get_param_int(handle, 65625));
    ofdFirst = int(lib()->libfptr_get_param_int(handle, 65598));
    ofdRead = lib()->libfptr_get_param_bool(handle, 65691) != 0;
    ofdDateTime = readDateTimeAttr();
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::/getStatInfObm: cntofd:") << ofdCount;
    return 0;
}

// Works in three steps: registration data, the registration document, then the JSON request. A
// failure in a later step returns its code but leaves the fields filled by the earlier ones
// changed.
int FrAtolDrv::getItogiRegLoc()
{
    if (!flFN) {
        taxSystems = 1;
        ffdVersion = 2;
        ffdVersion2 = 2;
        return 0;
    }
    lib()->libfptr_set_param_int(handle, 65622, 9);
    int rc = setError(QStringLiteral("FrAtolDrv::getItogiRegLoc:"), lib()->libfptr_fn_query_data(handle));
    if (rc != 0)
        return rc;
    inn = readStringAttr(1018);
    regNumber = readStringAttr(1037);
    const int mask = int(lib()->libfptr_get_param_int(handle, 1062));
    int codes = 0;
    const QList<int> list = nalogi ? nalogi->systBits : QList<int>();
    // Bit i of the register's mask adds entry i of systBits, so a mask of 0x05 adds entries 0 and
    // 2. value() gives 0 past the end of the list, so with nalogi null the sum stays 0.
    for (int i = 0; i < 6; ++i)
        if (mask & (1 << i))
            codes += list.value(i);
    taxSystems = quint16(codes);
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::setKodNlgObl:") << QString::number(mask, 16)
                           << list << QString::number(codes, 16);
    getRegModes();
    // This is still read from the first query's answer, so it has to stay above the next query,
    // and getRegModes must not run one of its own.
    const int v1209 = int(lib()->libfptr_get_param_int(handle, 1209));
    int ver = 0;
    // The register's version number becomes the driver's own code, for example 105 becomes 2 and
    // 120 becomes 4. Any other number becomes 0.
    switch (v1209) {
    case 100: ver = 1; break;
    case 105: ver = 2; break;
    case 110: ver = 3; break;
    case 120: ver = 4; break;
    default: ver = 0; break;
    }
    ffdVersion = ver;
    ffdVersion2 = ver;
    if (dbgDrv) {
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getItogiRegLoc inn regnom verFFD:") << inn
                           << regNumber << v1209 << ver << verFfdToStr(ver);
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getItogiRegLoc bin kno rr:")
                           << QString::number(taxSystems, 16) << QString::number(regModes, 16);
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getItogiRegLoc str kno rr:")
                           << (nalogi ? nalogi->getNamsSystNalogObl(taxSystems) : QStringList())
                           << getNamsRegRabKKT(regModes);
    }
    lib()->libfptr_set_param_int(handle, 65622, 3);
    rc = setError(QStringLiteral("FrAtolDrv::getItogiRegLoc:"), lib()->libfptr_fn_query_data(handle));
    if (rc != 0)
        return rc;
    regFdNom = int(lib()->libfptr_get_param_int(handle, 65598));
    regCount = int(lib()->libfptr_get_param_int(handle, 65638));
    regDateTime = readDateTimeAttr();
    return getItogiRegLocJson();
}

// Its code is also the final result of getItogiRegLoc, so a refused JSON request makes that call
// fail after the other fields are filled.
int FrAtolDrv::getItogiRegLocJson()
{
    const int rc = execJson(QStringLiteral("{ \"type\": \"getRegistrationInfo\" }"));
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getItogiRegLocJson:") << rc << lastJson;
    return rc;
}

int FrAtolDrv::getFndtFfdVer()
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::getFndtFfdVer:") << 7;
    lib()->libfptr_set_param_int(handle, 65622, 7);
    // Only the return code is used here; no driver field is filled from the answer.
    return setError(QStringLiteral("FrAtolDrv::getFndtFfdVer:"), lib()->libfptr_fn_query_data(handle));
}

// frStat is a member returned after each call. On an early return its remaining fields still hold
// the previous call's values, so rc must be checked first.
FrTypeStat FrAtolDrv::stat(QString caller)
{
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::stat ----------------------:")
                           << ('"' + caller + '"');
    frStat.rc = 0;
    frStat.rcBak = 0;
    frStat.fnPresent = fnFlag1 && fnFlag2 && fnFlag3 ? 1 : 0;
    // This comes first: it fills libSmenaState, libSmenaNom and libChekType, which the next two
    // calls translate without asking again.
    int rc = getStatus(false);
    if (rc != 0) {
        frStat.rc = rc;
        return frStat;
    }
    static_cast<void>(getSmenaStat(false)); // without asking it only maps the last answer: 0
    frStat.shiftState = smenaState;
    rc = getChekStat(false);
    if (rc != 0) {
        frStat.rc = rc;
        return frStat;
    }
    frStat.errFlags = 0;
    frStat.chekState = chekState;
    frStat.chekType = chekType;
    frStat.lastChek = lastChekNom;
    frStat.lastShift = lastSmena;
    frStat.date = devDate;
    frStat.time = devTime;
    // An expired shift is reported through errFlags and rcBak while rc stays 0, because the status
    // itself was read. Both are reset earlier in each call, otherwise the mark would outlive the
    // shift.
    if (smenaState == 2) {
        frStat.errFlags = 0x20;
        frStat.rcBak = Rc24Hours;
    }
    frStat.drawer = drawerFlag ? 1 : 0;
    if (flFN) {
        if (!ofdCurrent) {
            // only an answered query is kept: after a failure the next
            // status asks again
            frStat.rc = getStatInfObm();
            // A failure here does not end the call: rc carries the code and the fields below are
            // still filled.
            if (frStat.rc == 0) {
                frStat.fdCount = ofdCount;
                ofdCurrent = true;
            }
        }
        frStat.lastFd = fd;
        frStat.fiscalSign = fiscalSign;
        // When receipts are numbered by fiscal document, the counters follow fd: 120 gives
        // lastChekNom 120 and chekNom 121. This has to come after lastChek was set from the old
        // counter, which it replaces.
        if (nastrterm && nastrterm->getOption(tr("номер чека")) == tr("номер ФД")) {
            lastChekNom = fd;
            chekNom = fd + 1;
            frStat.lastChek = fd;
        }
    } else {
        frStat.lastFd = fd;
        frStat.fiscalSign = fiscalSign;
    }
    if (dbgDrv)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrAtolDrv::/stat ---------------------- :") << frStat.rc;
    return frStat;
}
