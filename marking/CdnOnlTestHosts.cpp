// The online side's settings, the marking authority's host list, the
// hosts' measured answer times and the choice of the host to ask.
#include "marking/CdnOnlTest.h"

#include "common/DateTimeText.h"
#include "common/EscapeLookup.h"
#include "common/Globals.h"
#include "common/QtJson.h"
#include "common/SysLog.h"
#include "common/Z7Time.h"
#include "net/Obmen.h"
#include "net/Http.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QUrl>

namespace {

const QString kApi = QStringLiteral("/api/v4/true-api");
const QString fAvg = QStringLiteral("средн.время проверки(мс)");
const QString fMax = QStringLiteral("макс.время проверки(мс)");
const QString fBlk = QStringLiteral("блокировка");
const QString fBlkDate = QStringLiteral("дата блокировки");
const QString fBlkTime = QStringLiteral("время блокировки");
const QString fListDate = QStringLiteral("дата получения списка CDN-площадок");
const QString fListTime = QStringLiteral("время получения списка CDN-площадок");
const QString fListToken = QStringLiteral("token получения списка CDN-площадок");

QString repr(const QString &fn, int row, const QString &field)
{
    return fileKesh ? fileKesh->getReprFromFile(fn, row, field, QString::fromLatin1(fmtPlain)).trimmed() : QString();
}

int intOf(const QString &fn, int row, const QString &field)
{
    return fileKesh ? fileKesh->getIntFromFile(fn, row, field) : 0;
}

int rowsOf(const QString &fn)
{
    return fileKesh && !fn.isEmpty() ? fileKesh->getRowsOfFile(fn, false) : 0;
}

// The list token is kept as a digest: the token itself stands only in its
// own field.
QString tokenDigest(const QString &token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

bool CdnOnlTest::hostAccepted(const QString &host, const QString &base)
{
    const QUrl u(host);
    if (!u.isValid() || u.host().isEmpty())
        return false;
    const QString scheme = u.scheme().toLower();
    return scheme == QStringLiteral("https") || (!scheme.isEmpty() && scheme == QUrl(base).scheme().toLower());
}

int CdnOnlTest::initCdn()
{
    flOnlTest = flOnlTestPrm = false;
    bool ok = false;
    bindFile(tabOnl, &onlFn, &ok, true);
    if (!ok)
        return 301;
    flOnlTestPrm = repr(onlFn, 0, QStringLiteral("предварительная проверка марки в ОИСМ")) == QStringLiteral("+");
    flOnlTest = flOnlTestPrm;
    testMode = repr(onlFn, 0, QStringLiteral("тестовый режим")) == QStringLiteral("+");
    testUrl = repr(onlFn, 0, QStringLiteral("тестовый URL"));
    prodUrl = repr(onlFn, 0, QStringLiteral("продуктивный URL"));
    token = repr(onlFn, 0, QStringLiteral("token"));
    listToken = repr(onlFn, 0, fListToken);
    listTmt = intOf(onlFn, 0, QStringLiteral("таймаут получения списка CDN-площадок(мс)"));
    listPeriod = intOf(onlFn, 0, QStringLiteral("периодичность получения списка CDN-площадок (суток)"));
    checkTmt = intOf(onlFn, 0, QStringLiteral("таймаут проверки марки(мс)"));
    flCdnEml = repr(onlFn, 0, QStringLiteral("отладочный режим")) == QStringLiteral("+");
    if (baseUrl().isEmpty() || token.isEmpty())
        flOnlTest = false;
    qDebug() << "CdnOnlTest::initCdn:" << chan << flOnlTestPrm << flOnlTest << testMode << baseUrl() << listTmt
             << listPeriod << checkTmt << flCdnEml;
    if (!flOnlTest)
        return 301;
    bindFile(tabHosts, &hostsFn, &ok, false);
    if (!ok) {
        flOnlTest = false;
        return 302;
    }
    warnPlain(baseUrl(), QStringLiteral("token"));
    listUrl = baseUrl() + kApi + QStringLiteral("/cdn/info");
    onl.http->setDbgProt(dbgProt);
    onl.cnt = 0;
    onl.cntStr = QStringLiteral("0");
    return 0;
}

int CdnOnlTest::getCdnSqr()
{
    if (flCdnEml) {
        if (fileKesh && fileKesh->resetFile(hostsFn) < 0)
            return 304;
        return 0;
    }
    if (testGetNovCdnHealthList() == 0)
        return 0;
    const int rc = getNovCdnHealthList();
    if (rc == 0) {
        const QString path = srabPath + hostsFn;
        QFile::remove(path + QStringLiteral(".bak"));
        QFile::copy(path, path + QStringLiteral(".bak"));
        // The list just received is the one stored: it is not asked for a
        // second time.
        const int rcStore = storeCdnHealth();
        return rcStore != 0 ? rcStore : getCdnHealthMinFromFile();
    }
    return getCdnHealthMinFromFile() == 0 ? 0 : rc;
}

int CdnOnlTest::testGetNovCdnHealthList()
{
    if (rowsOf(hostsFn) == 0) {
        qDebug() << "CdnOnlTest::testGetNovCdnHealthList: no hosts";
        return 1;
    }
    if (tokenDigest(token) != listToken) {
        qDebug() << "CdnOnlTest::testGetNovCdnHealthList: token changed";
        return 1;
    }
    const QDate listDate = toDateDD_MM_YY(repr(onlFn, 0, fListDate));
    if (!listDate.isValid()) {
        qDebug() << "CdnOnlTest::testGetNovCdnHealthList: no list date";
        return 1;
    }
    if (listDate.daysTo(now().date()) >= listPeriod) {
        qDebug() << "CdnOnlTest::testGetNovCdnHealthList: list too old" << listDate;
        return 1;
    }
    if (getCdnHealthMinFromFile() != 0) {
        qDebug() << "CdnOnlTest::testGetNovCdnHealthList: no usable host";
        return 1;
    }
    return 0;
}

int CdnOnlTest::setCdnHealth()
{
    if (obmen && !obmen->testNet(QString())) {
        lastMsg(206, QStringLiteral("Нет сети для получения списка CDN-площадок"));
        return 206;
    }
    // Only a list received replaces the stored hosts (getCdnHealth): a
    // refresh that failed leaves them in use.
    const int rc = getCdnHealth();
    if (rc == 303) {
        static_cast<void>(getCdnHealthMinFromFile()); // the refresh's failure is what is told
        return rc;
    }
    if (rc != 0)
        return rc;
    return getCdnHealthMinFromFile();
}

int CdnOnlTest::getNovCdnHealthList()
{
    if (flCdnEml) {
        hosts.clear();
        return 0;
    }
    const int rc = cdnTestRpl(cdnPost(listUrl, QString(), Http::Get, listTmt));
    if (rc != 0) {
        det303 = cdnCheckErrToStr(202);
        return 303;
    }
    bool ok = false;
    const QVariantMap m = QtJson::parse(onl.text, ok);
    // a code that is no int is the server's error, never the 0 of a list
    bool codeOk = true;
    const int code = jsonGetIntRpl(m, QStringLiteral("code"), &codeOk);
    if (!ok || !codeOk || code != 0) {
        const QString shown = !ok      ? QStringLiteral("-")
                              : codeOk ? QString::number(code)
                                       : jsonGetStrRpl(m, QStringLiteral("code"));
        det303 = QStringLiteral("Ошибка сервера при получении списка CDN-площадок. %1: %2")
                     .arg(shown, jsonGetStrRpl(m, QStringLiteral("description")));
        return 303;
    }
    QStringList got;
    for (const QVariant &v : jsonGetListRpl(m, QStringLiteral("hosts"))) {
        const QString h = jsonGetStrRpl(v.toMap(), QStringLiteral("host")).trimmed();
        if (hostAccepted(h, baseUrl()))
            got << h;
        else
            SysLog::logErrT(QStringLiteral("Марочные товары. CDN. Площадка отклонена: <%1>").arg(h));
    }
    if (got.isEmpty()) {
        det303 = QStringLiteral("Получен пустой список CDN-площадок");
        return 303;
    }
    hosts = got;
    return 0;
}

int CdnOnlTest::getCdnHealth()
{
    const int rc = getNovCdnHealthList();
    if (rc != 0)
        return rc;
    return storeCdnHealth();
}

int CdnOnlTest::storeCdnHealth()
{
    FileKesh *fk = fileKesh;
    if (!fk)
        return 304;
    const QDateTime t = now();
    BinTabDsr *dsr = fk->getFileDsr(hostsFn);
    if (!dsr)
        return 304;
    // The new list is written whole in one step: a write that fails keeps
    // the stored list as it was, never a part of the new one.
    QByteArray recs;
    for (const QString &h : hosts) {
        const QStringList texts{h, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                t.toString(QStringLiteral("dd-MM-yy")), t.toString(QStringLiteral("HH:mm"))};
        int bad = -1;
        QByteArray *rec = TabDsr::strListToRec(dsr, texts, &bad, false, nullptr, false);
        if (rec && bad == -1)
            recs += *rec;
        else
            qDebug() << "CdnOnlTest::getCdnHealth crerec error:" << h << bad;
        delete rec;
    }
    if (recs.isEmpty() || !fk->setFile(hostsFn, recs))
        return 304;
    hostRow = -1;
    hostAvg = listTmt;
    const int rows = rowsOf(hostsFn);
    if (rows == 0)
        return 304;
    // the list's date and token once its hosts are stored: a list not
    // stamped is asked for again
    listToken = tokenDigest(token);
    if (!fk->setReprToFile(onlFn, 0, fListDate, t.toString(QStringLiteral("dd-MM-yy")))
        || !fk->setReprToFile(onlFn, 0, fListTime, t.toString(QStringLiteral("HH:mm")))
        || !fk->setReprToFile(onlFn, 0, fListToken, listToken))
        return 304;
    for (int row = 0; row < rows; ++row) {
        const QString url = repr(hostsFn, row, QStringLiteral("URL")) + kApi + QStringLiteral("/cdn/health/check");
        Z7Time watch;
        watch.start();
        const int r = cdnTestRpl(cdnPost(url, QString(), Http::Get, listTmt));
        const int ms = watch.elapsed();
        if (r != 0) {
            blockRow(row);
            continue;
        }
        bool ok = false;
        const QVariantMap m = QtJson::parse(onl.text, ok);
        qDebug() << "CdnOnlTest::getCdnHealth health:" << row << jsonGetIntRpl(m, QStringLiteral("code"))
                 << jsonGetStrRpl(m, QStringLiteral("description")) << jsonGetStrRpl(m, QStringLiteral("avgTimeMs"));
        if (!fk->setIntToFile(hostsFn, row, fAvg, ms))
            return 304;
    }
    return 0;
}

void CdnOnlTest::blockRow(int row)
{
    if (!fileKesh)
        return;
    const QDateTime t = now();
    // a block not written leaves the host in the choice: its checks fail again
    if (!fileKesh->setIntToFile(hostsFn, row, fAvg, checkTmt) || !fileKesh->setIntToFile(hostsFn, row, fBlk, 1)
        || !fileKesh->setReprToFile(hostsFn, row, fBlkDate, t.toString(QStringLiteral("dd-MM-yy")))
        || !fileKesh->setReprToFile(hostsFn, row, fBlkTime, t.toString(QStringLiteral("HH:mm"))))
        SysLog::logErrT(QStringLiteral("Марочные товары. CDN. Блокировка площадки не записана в <%1>.").arg(hostsFn));
}

int CdnOnlTest::getCdnHealthMinFromFile()
{
    const int rows = rowsOf(hostsFn);
    if (flCdnEml || rows == 0)
        return 201;
    const QDateTime t = now();
    for (int row = 0; row < rows; ++row) {
        if (intOf(hostsFn, row, fBlk) != 1)
            continue;
        const QDateTime at(toDateDD_MM_YY(repr(hostsFn, row, fBlkDate)),
                           QTime::fromString(repr(hostsFn, row, fBlkTime), QStringLiteral("HH:mm")));
        if (at.isValid() && at.secsTo(t) > 900) {
            if (!fileKesh->setIntToFile(hostsFn, row, fBlk, 0))
                return 304;
            qDebug() << "CdnOnlTest::getCdnHealthMin unblk:" << row;
        }
    }
    hostRow = -1;
    hostAvg = listTmt;
    for (int row = 0; row < rows; ++row) {
        if (intOf(hostsFn, row, fBlk) == 1)
            continue;
        const int avg = intOf(hostsFn, row, fAvg);
        if (avg < hostAvg) {
            hostRow = row;
            hostAvg = avg;
            chkUrl = repr(hostsFn, row, QStringLiteral("URL")) + kApi + QStringLiteral("/codes/check");
        }
    }
    if (hostRow < 0)
        chkUrl.clear();
    qDebug() << "CdnOnlTest::getCdnHealthMin:" << hostRow << hostAvg;
    return hostRow < 0 ? 201 : 0;
}

void CdnOnlTest::blkCdnHealthMin()
{
    if (flCdnEml || hostRow < 0)
        return;
    blockRow(hostRow);
}
