// The keg side of the check object: the keg connection table and the
// document that tells the marking authority a keg was connected to a tap.
#include "marking/CdnOnlTest.h"

#include "common/SysLog.h"
#include "net/Http.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"

#include <QDebug>

int CdnOnlTest::initKeg()
{
    flKegPodkl = false;
    kegOts = true;
    kegDbg = kegTest = kegProd = kegDopChk = false;
    kegUrl.clear();
    bool ok = false;
    // Channel 1 has no keg table: the empty name is logged as missing.
    bindFile(tabKeg, &kegPodklFn, &ok, true);
    if (!ok || !fileKesh)
        return 301;
    const auto repr = [this](const QString &f) {
        return fileKesh->getReprFromFile(kegPodklFn, 0, f, QString::fromLatin1(fmtPlain)).trimmed();
    };
    flKegPodkl = true;
    kegTestUrl = repr(QStringLiteral("тестовый URL"));
    kegProdUrl = repr(QStringLiteral("продуктивный URL"));
    kegToken = repr(QStringLiteral("token"));
    kegDocStrReg = repr(QStringLiteral("режим уведомления"));
    const QStringList modes{QStringLiteral("отсутствует"), QStringLiteral("доп.проверка марок"),
                            QStringLiteral("тестовый"), QStringLiteral("продуктивный"), QStringLiteral("отладочный")};
    kegDocIntReg = qMax(0, modes.indexOf(kegDocStrReg));
    kegOts = kegDocStrReg == modes.at(0);
    kegDopChk = kegDocStrReg == modes.at(1);
    kegTest = kegDocStrReg == modes.at(2);
    kegProd = kegDocStrReg == modes.at(3);
    kegDbg = kegDocStrReg == modes.at(4);
    kegTmt = fileKesh->getIntFromFile(kegPodklFn, 0, QStringLiteral("таймаут(мс)"));
    const QString base = kegTest ? kegTestUrl : kegProdUrl;
    qDebug() << "CdnOnlTest::initKeg:" << chan << kegDocStrReg << kegDocIntReg << base << kegTmt;
    if (base.isEmpty() || kegToken.isEmpty()) {
        flKegPodkl = false;
        return 301;
    }
    warnPlain(base, QStringLiteral("token подключения кег"));
    kegUrl = base + QStringLiteral("/api/v4/true-api") + QStringLiteral("/lk/documents/create?pg=beer");
    keg.http->setDbgProt(dbgProt);
    keg.cnt = 0;
    keg.cntStr = QStringLiteral("0");
    return 0;
}

int CdnOnlTest::podklKegMarka(const QString &document)
{
    // The document goes as UTF-8, the code page of the authority's interface.
    const QString b64 = QString::fromLatin1(document.toUtf8().toBase64());
    const QString body = QStringLiteral("{ \"document_format\":\"MANUAL\",")
                         + QStringLiteral("\"product_document\":\"%1\",").arg(b64)
                         + QStringLiteral("\"type\":\"CONNECT_TAP\"}");
    return checkKegProc(body);
}

int CdnOnlTest::checkKegProc(const QString &body)
{
    msgLast.clear();
    det309.clear();
    if (kegDbg) {
        qDebug() << "CdnOnlTest::checkKegProc dbg:" << body.size();
        return 0;
    }
    return kegTestRpl(kegPost(kegUrl, body, Http::Post, kegTmt));
}

bool CdnOnlTest::ifKegPodklOpt(const QString &option, const QString &value) const
{
    if (!fileKesh || kegPodklFn.isEmpty())
        return false;
    return fileKesh->getReprFromFile(kegPodklFn, 0, option, QString::fromLatin1(fmtPlain)) == value;
}
