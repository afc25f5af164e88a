// The FFD 1.2 register's status: the query in its own session, the status
// record and the totals it fills, and the requisites of the last document.
#include "devices/mercury/FrMerkurFn12.h"

#include "common/EscapeLookup.h"
#include "settings/NastrTerm.h"

#include <QDebug>

// Control goes from here to statProg, which holds the session, and on to getStatus, which fills
// frStat. At most two rounds are made, and the caller gets a copy, so changing it leaves frStat as
// it was.
FrTypeStat FrMerkurFn12::stat(QString caller)
{
    // One more try after a failed exchange; the status record carries the
    // outcome of the last one.
    if (statProg(caller) != 0)
        static_cast<void>(statProg(caller)); // its code is frStat.rc
    return frStat;
}

int FrMerkurFn12::statProg(const QString &id)
{
    int rc = openSession(QStringLiteral("stat ") + id);
    if (rc != 0) {
        frStat.rc = rc;
        return closeSession(QStringLiteral("staterr ") + id);
    }
    rc = getStatus(id);
    if (rc != 0)
        frStat.rc = rc;
    // The test of rc comes first because chekStat is fresh only after a successful getStatus;
    // otherwise an old 2 could start a repeat print.
    if (rc == 0 && chekStat == 2) {
        rc = cmdNoParm(QStringLiteral("RepeatPrint"));
        trace(QStringLiteral("statProg RepeatPrint:"), id + QLatin1Char(' ') + rplText);
        if (rc != 0)
            frStat.rc = rc;
    }
    const int rcClo = closeSession(QStringLiteral("stat ") + id);
    // The session is closed before otmChekKorr is called, and the code it returns replaces both
    // the status code and the closing code.
    if (frStat.rc == ErrRegData) {
        frStat.rc = otmChekKorr();
        return frStat.rc;
    }
    return rcClo;
}

// Every return after dbgStat has to pass through setDbgParm(dbgLevel), or the debug setting for
// status queries would stay in force. A failed query leaves kasNal at 0, while nalVKasse keeps its
// last value.
int FrMerkurFn12::getStatus(const QString &id)
{
    dbgStat();
    kasNal = 0;
    const int rc = cmdNoParm(QStringLiteral("GetStatus"));
    if (rc != 0) {
        setDbgParm(dbgLevel);
        return rc;
    }
    if (dbgStatOn)
        trace(QStringLiteral("getStatus:"), id + QLatin1Char(' ') + rplText);
    // st is a reference, so each assignment lands in frStat itself, the record stat returns.
    FrTypeStat &st = frStat;
    // Numbers that are there but no int are no status: read as 0 they would
    // be shift 0, receipt 0, no receipt open and document 0.
    const QVariantMap sh = rplObj.value(QStringLiteral("shiftInfo")).toMap();
    const QVariantMap ci = rplObj.value(QStringLiteral("checkInfo")).toMap();
    const QVariantMap fn = rplObj.value(QStringLiteral("fnInfo")).toMap();
    const QVariantMap ld = fn.value(QStringLiteral("lastDoc")).toMap();
    const auto isInt = [](const QVariantMap &m, const char *key) {
        bool ok = false;
        static_cast<void>(jsonGetIntRpl(m, QString::fromLatin1(key), &ok)); // only whether it reads counts here
        return ok;
    };
    // The required numbers are tested before the record is filled, so a bad answer changes only
    // its rc and does not mix old and new fields.
    if (!isInt(sh, "num") || !isInt(ci, "num") || !isInt(ci, "status") || !isInt(ci, "checkType")
        || !isInt(fn, "status") || !isInt(ld, "num")) {
        trace(QStringLiteral("getStatus errrpl:"), rplText);
        st.rc = ErrAnswer;
        setDbgParm(dbgLevel);
        return ErrAnswer;
    }
    // rc tells whether the query worked; rcBak tells what state the register is in. Missing paper
    // therefore leaves rc at 0.
    st.rc = 0;
    st.rcBak = 0;
    st.errFlags = 0;
    const QDateTime dt = getDateTimeRpl(QStringLiteral("dateTime"));
    st.date = dt.date();
    st.time = dt.time();
    frDate = dt.date();
    frTime = dt.time();
    // A key absent from the answer is not taken as a fault. Paper is looked at before the cover,
    // and only one of them is reported, with the same flag 1.
    if (rplObj.contains(QStringLiteral("paperPresence")) && !getBoolRpl(QStringLiteral("paperPresence"))) {
        st.rcBak = ErrNoPaper;
        st.errFlags += 1;
    } else if (rplObj.contains(QStringLiteral("lidIsClosed")) && !getBoolRpl(QStringLiteral("lidIsClosed"))) {
        st.rcBak = ErrCover;
        st.errFlags += 1;
    }
    smenaOpen = jsonGetBoolRpl(sh, QStringLiteral("isOpen"));
    st.shiftState = smenaOpen ? 1 : 0;
    // shiftState is 0 for closed, 1 for open and 2 for open past 24 hours. With an expired shift
    // and no paper, rcBak stays ErrNoPaper and errFlags is 1 + 32 = 33.
    if (smenaOpen && jsonGetBoolRpl(sh, QStringLiteral("is24Expired"))) {
        st.shiftState = 2;
        // No paper or an open cover explains the state first.
        if (st.rcBak == 0)
            st.rcBak = Err24;
        st.errFlags += 32;
    }
    // The number means the current shift when open and the last one when closed. For 12, an open
    // shift gives lastShift 11 and curSmena 12; a closed one gives 12 and 13. An open shift
    // numbered 0 keeps lastShift at 0, not -1.
    const int num = jsonGetIntRpl(sh, QStringLiteral("num"));
    if (smenaOpen) {
        st.lastShift = num > 0 ? num - 1 : 0;
        curSmena = num;
    } else {
        st.lastShift = num;
        curSmena = num + 1;
    }
    kasNal = jsonGetInt64Rpl(sh, QStringLiteral("cash"));
    nalVKasse = kasNal;
    vnesSum = jsonGetInt64Rpl(sh, QStringLiteral("bring"));
    viplSum = jsonGetInt64Rpl(sh, QStringLiteral("withdraw"));
    // Groups come from check0 to check3. Column 1 is cash, column 2 ecash and column 0 their sum,
    // so 1500 and 500 give 2000. The sum must come after both parts are read.
    for (int g = 0; g < 4; ++g) {
        const QVariantMap c = sh.value(QStringLiteral("check%1").arg(g)).toMap();
        grp[g][1] = jsonGetInt64Rpl(c, QStringLiteral("cash"));
        grp[g][2] = jsonGetInt64Rpl(c, QStringLiteral("ecash"));
        grpQty[g] = jsonGetIntRpl(c, QStringLiteral("qty"));
        grp[g][0] = grp[g][1] + grp[g][2];
    }
    st.lastChek = jsonGetIntRpl(ci, QStringLiteral("num"));
    chekStat = jsonGetIntRpl(ci, QStringLiteral("status"));
    st.chekState = chekStat == 0 ? 0 : 1;
    if (chekStat != 0) {
        const int t = jsonGetIntRpl(ci, QStringLiteral("checkType"));
        // The register's type is an index into chekTypes; one outside the table becomes 2.
        st.chekType = t >= 0 && t < chekTypes.size() ? chekTypes.at(t) : 2;
        chekNom = st.lastChek;
    } else if (chekNomUnread) {
        // The receipt the closing answer gave no number for is the last one.
        chekNom = st.lastChek;
    }
    // Cleared on every good answer, since both branches above have set chekNom wherever the number
    // was still owed. With no receipt open and nothing owed, chekNom keeps its value.
    chekNomUnread = false;
    fnPhase = jsonGetIntRpl(fn, QStringLiteral("status"));
    st.fnPresent = fnPhase == 3 ? 1 : 0;
    fnFlags = jsonGetIntRpl(fn, QStringLiteral("flags"));
    st.lastFd = jsonGetIntRpl(ld, QStringLiteral("num"));
    lastFd = st.lastFd;
    lastFdInt = st.lastFd;
    // Text that does not fit the pattern gives an invalid QDateTime, not an error, so the status
    // still counts as read.
    lastDocDateTime = QDateTime::fromString(jsonGetStrRpl(ld, QStringLiteral("dateTime")),
                                            QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // The sign is not in this answer; it is the one the object already holds.
    st.fiscalSign = fiscalSign;
    const QVariantMap ud = fn.value(QStringLiteral("unsignedDocs")).toMap();
    st.fdCount = jsonGetIntRpl(ud, QStringLiteral("qty"));
    ofdCount = st.fdCount;
    ofdFirst = jsonGetIntRpl(ud, QStringLiteral("firstNum"));
    ofdDateTime = QDateTime::fromString(jsonGetStrRpl(ud, QStringLiteral("firstDateTime")),
                                        QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // This must follow the assignments of lastChek, chekNom and lastFd, because it overrides the
    // first two with the third. With last document 250, both become 250 and chekCnt 251. Without
    // settings the register's receipt numbers stand.
    if (nastrterm && nastrterm->getOption(QStringLiteral("номер чека")) == QStringLiteral("номер ФД")) {
        st.lastChek = st.lastFd;
        chekNom = st.lastFd;
        chekCnt = st.lastFd + 1;
    }
    st.drawer = 0;
    if (dbgStatOn) {
        qDebug().noquote() << "FrMerkurFn12::getStatus sumvnvp:" << vnesSum << viplSum;
        qDebug().noquote() << "FrMerkurFn12::getStatus sumprd:" << grp[0][0] << grp[0][1] << grp[0][2] << grpQty[0];
        qDebug().noquote() << "FrMerkurFn12::getStatus sumvprd:" << grp[1][0] << grp[1][1] << grp[1][2] << grpQty[1];
        qDebug().noquote() << "FrMerkurFn12::getStatus kasnal:" << kasNal;
        qDebug().noquote() << "FrMerkurFn12::getStatus ud:" << ofdCount << ofdFirst
                           << ofdDateTime.toString(QStringLiteral("dd-MM-yyyy HH:mm:ss"));
        printStat(st, QStringLiteral("stat:") + id);
    }
    setDbgParm(dbgLevel);
    return st.rc;
}

// The status query makes exchanges of its own that can replace rplDescr, so the text of the
// original error is kept aside and put back. Only the returned copy gets rc; frStat keeps the
// query's own code.
FrTypeStat FrMerkurFn12::errToStat(int rc)
{
    const QString descr = rplDescr;
    FrTypeStat st = stat(QStringLiteral("errToStat"));
    rplDescr = descr;
    st.rc = rc;
    return st;
}

void FrMerkurFn12::printStat(const FrTypeStat &st, const QString &title)
{
    qDebug().noquote() << "FrMerkurFn12::printStat:" << title;
    qDebug().noquote() << "rc " << st.rc;
    qDebug().noquote() << "fisc " << st.fnPresent;
    qDebug().noquote() << "smenaStat " << st.shiftState;
    qDebug().noquote() << "chekStat " << st.chekState;
    qDebug().noquote() << "chekType " << st.chekType;
    qDebug().noquote() << "lastchek " << st.lastChek;
    qDebug().noquote() << "lastZ " << st.lastShift;
    qDebug().noquote() << "date " << st.date.toString(QStringLiteral("dd-MM-yyyy"));
    qDebug().noquote() << "time " << st.time.toString(QStringLiteral("HH:mm:ss"));
    qDebug().noquote() << "errFlag " << st.errFlags;
    qDebug().noquote() << "djaStat " << st.drawer;
    qDebug().noquote() << "rcbak " << st.rcBak;
    qDebug().noquote() << "cntFd " << st.fdCount;
    qDebug().noquote() << "lastFd " << st.lastFd;
    qDebug().noquote() << "lastFp " << QString::number(qint64(st.fiscalSign));
    qDebug().noquote() << QString(28, QLatin1Char('-'));
}

// Returns 0 without touching rekv when flFN is off. Otherwise it returns 1 even if the status
// query failed, so callers must look at rekv->rc. A null rekv is allowed and still refreshes the
// status.
int FrMerkurFn12::getLastFdRekv(FrTypeFdRekv *rekv)
{
    if (!flFN)
        return 0;
    const FrTypeStat st = stat(QStringLiteral("getLastFdRekv"));
    if (rekv) {
        // The document stands, but with its sign unread no sign 0 is given for it.
        rekv->rc = st.rc == 0 && !fiscalSignRead ? int(ErrAnswer) : st.rc;
        rekv->fdNumber = st.lastFd;
        rekv->date = st.date;
        rekv->time = st.time;
        rekv->fnNumber = fnNumber;
        rekv->fiscalSign = qint64(fiscalSign);
    }
    return 1;
}
