// The shop's offline local module: its settings, status and
// initialisation, and the check of a mark there.
#include "marking/CdnOnlTest.h"

#include "common/EscapeLookup.h"
#include "common/QtJson.h"
#include "marking/KtnPrd.h"
#include "net/Http.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"

#include <QDebug>

namespace {

const QString kInit = QStringLiteral("/api/v2/init");
const QString kStatus = QStringLiteral("/api/v2/status");
const QString kOutCheck = QStringLiteral("/api/v2/cis/outCheck");

} // namespace

int CdnOnlTest::initOffline()
{
    flOflMrkTest = false;
    oflPrmErr = true;
    flOflEml = false;
    bool ok = false;
    bindFile(tabOfl, &oflFn, &ok, true);
    if (!ok)
        return 305;
    const auto repr = [this](const QString &f) {
        return fileKesh ? fileKesh->getReprFromFile(oflFn, 0, f, QString::fromLatin1(fmtPlain)).trimmed() : QString();
    };
    const bool on = repr(QStringLiteral("проверка марки в режиме offline")) == QStringLiteral("+");
    flOflMrkTest = on;
    // Channel 1's table has no such field: its offline side is never emulated.
    flOflEml = repr(QStringLiteral("отладочный режим")) == QStringLiteral("+");
    oflUrl = repr(QStringLiteral("URL"));
    oflUser = repr(QStringLiteral("пользователь"));
    oflPass = repr(QStringLiteral("пароль"));
    oflTmt = fileKesh ? fileKesh->getIntFromFile(oflFn, 0, QStringLiteral("таймаут проверки марки(мс)")) : 1500;
    ofl.cnt = 0;
    ofl.cntStr = QStringLiteral("0");
    ofl.http->setDbgProt(dbgProt);
    oflInitBody = QStringLiteral("{ \"token\":\"%1\" }").arg(stringToJsonString(token));
    qDebug() << "CdnOnlTest::initOffline:" << chan << on << flOflEml << oflUrl << oflTmt;
    int rc = 0;
    if (!oflUrl.isEmpty() && !oflUser.isEmpty() && !oflPass.isEmpty()) {
        oflPrmErr = false;
        warnPlain(oflUrl, QStringLiteral("пароль офлайн-проверки"));
        if (on) {
            rc = getOflStatus();
            if (rc != 0)
                flOflMrkTest = false;
        }
    } else if (on) {
        flOflMrkTest = false;
        rc = 308;
    }
    if (on && flOflEml)
        flOflMrkTest = true;
    return flOflMrkTest ? 0 : rc;
}

int CdnOnlTest::postOflInit()
{
    if (oflPrmErr)
        return 308;
    msgLast.clear();
    if (!flOflEml) {
        if (oflPost(kInit, Http::Post, oflInitBody) != 0) {
            codeLast = 309;
            det309 = msgLast;
            return 309;
        }
        qDebug() << "CdnOnlTest::postOflInit otvet:" << ofl.text;
    }
    return 0;
}

int CdnOnlTest::getOflStatus()
{
    msgAll.clear();
    msgLast.clear();
    if (flOflEml)
        return 0;
    if (oflPrmErr)
        return 308;
    if (oflPost(kStatus, Http::Get, QString()) != 0) {
        codeLast = 309;
        det309 = msgLast;
        return 309;
    }
    bool ok = false;
    const QVariantMap m = QtJson::parse(ofl.text, ok);
    oflRpVersion = jsonGetStrRpl(m, QStringLiteral("version"));
    oflRpStatus = jsonGetStrRpl(m, QStringLiteral("status"));
    oflStatusText = oflRpStatus;
    if (oflRpStatus == QStringLiteral("ready"))
        return 0;
    return oflRpStatus == QStringLiteral("initialization") ? 306 : 307;
}

void CdnOnlTest::setOflInfo(const QString &marka)
{
    // The emulation key follows the mark under check, not the last online one.
    markaNoGs = KtnPrd::delGS(marka);
    oflKodIdent = KtnPrd::markaToKodIdent(marka);
    oflBody = QStringLiteral("{ \"cis_list\":[ \"%1\" ] }").arg(stringToJsonString(oflKodIdent));
    reqId.clear();
    reqTs.clear();
    oflVersion.clear();
    oflInst.clear();
    clearExpire();
}

int CdnOnlTest::checkOflMarka(const QString &marka)
{
    setOflInfo(marka);
    if (!flOflMrkTest)
        return 0;
    if (flOflEml) {
        if (koEmlGetOflRpl() != 0) {
            lastMsg(1, ofl.prefix + ofl.cntStr + QStringLiteral(" Нет связи с сервером. Проверьте настройки."));
            return 1;
        }
    } else if (oflPost(kOutCheck, Http::Post, oflBody) != 0) {
        return 1;
    }
    if (!getOflRplRekv(ofl.text)) {
        lastMsg(1, ofl.prefix + ofl.cntStr + QStringLiteral(" Ответ сервера не распознан."));
        return 1;
    }
    if (oflCode != 0) {
        det13 = QStringLiteral("Ошибка offline-сервера при проверке марки. %1: %2").arg(oflCode).arg(oflDescr);
        lastMsg(OflError, cdnCheckErrToStr(OflError));
        return OflError;
    }
    if (oflBlocked) {
        lastMsg(OflBlocked, cdnCheckErrToStr(OflBlocked));
        return OflBlocked;
    }
    return 0;
}

// An answer that is not JSON, has no element in "results" or in its
// "codes", a first "codes" element that is no object or a "code" that is
// no whole number says nothing about the mark: false.
bool CdnOnlTest::getOflRplRekv(const QString &reply)
{
    bool ok = false;
    const QVariantMap m = QtJson::parse(reply, ok);
    const QVariantList results = jsonGetListRpl(m, QStringLiteral("results"));
    if (!ok || results.isEmpty())
        return false;
    const QVariantMap r = results.first().toMap();
    const QVariantList codes = jsonGetListRpl(r, QStringLiteral("codes"));
    if (codes.isEmpty() || codes.first().type() != QVariant::Map)
        return false;
    bool num = true;
    const int code = r.contains(QStringLiteral("code")) ? r.value(QStringLiteral("code")).toString().toInt(&num) : 0;
    if (!num)
        return false;
    reqId = jsonGetStrRpl(r, QStringLiteral("reqId"));
    reqTs = jsonGetStrRpl(r, QStringLiteral("reqTimestamp"));
    oflVersion = jsonGetStrRpl(r, QStringLiteral("version"));
    oflInst = jsonGetStrRpl(r, QStringLiteral("inst"));
    oflDescr = jsonGetStrRpl(r, QStringLiteral("description"));
    oflCode = code;
    const QVariantMap c = codes.first().toMap();
    oflBlocked = jsonGetBoolRpl(c, QStringLiteral("isBlocked"));
    oflCis = jsonGetStrRpl(c, QStringLiteral("cis"));
    qDebug() << "CdnOnlTest::getOflRplRekv:" << oflCode << reqId << reqTs << oflVersion << oflInst << oflCis << oflBlocked;
    return true;
}
