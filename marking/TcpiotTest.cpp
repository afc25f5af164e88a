#include "marking/TcpiotTest.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "fiscal/FrHelpers.h"
#include "marking/KtnPrd.h"
#include "tables/FileKesh.h"

#include <QDebug>
#include <QFile>

namespace {

const QString tabName = QStringLiteral("Проверка в режиме ТС ПИоТ:параметры");

} // namespace

TcpiotTest::TcpiotTest(QObject *parent)
    : QObject(parent)
    , title(tabName)
{
    qDebug() << "TcpiotTest::TcpiotTest:";
}

int TcpiotTest::init()
{
    qDebug() << "TcpiotTest::init:";
    flTcpiot = flTest = flDbg = false;
    testToken.clear();
    prodToken.clear();
    prmFound = false;
    SysLog::logText(QStringLiteral("Марочные изделия/: таблицы ТСПИот."));
    SysLog::logText(QStringLiteral("Марочные изделия/") + tabName);
    bool ok = true;
    KtnPrd::bindTable(tabName, &prmFn, &ok);
    prmFound = ok && !prmFn.isEmpty();
    // The tokens are the owner's only.
    if (prmFound && !srabPath.isEmpty())
        QFile::setPermissions(srabPath + prmFn, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qDebug() << "TcpiotTest::init prmdsr:" << prmFound << prmFn;
    if (prmFound && fileKesh) {
        const auto text = [&](const QString &f) { return fileKesh->getReprFromFile(prmFn, 0, f, QStringLiteral("0,r, ")).trimmed(); };
        const auto plus = [&](const QString &f) { return text(f) == QStringLiteral("+"); };
        flTcpiot = plus(QStringLiteral("режим ТС ПИоТ"));
        flTest = plus(QStringLiteral("тестовый режим"));
        testUrl = text(QStringLiteral("тестовый URL"));
        prodUrl = text(QStringLiteral("продуктивный URL"));
        testToken = text(QStringLiteral("тестовый token"));
        prodToken = text(QStringLiteral("продуктивный token"));
        flDbg = plus(QStringLiteral("отладочный режим"));
        // The tokens never go to the log.
        qDebug() << "TcpiotTest::init prmtest is test dbg token:" << flTcpiot << flTest << flDbg;
        qDebug() << "TcpiotTest::init prmtest url token:" << testUrl;
        qDebug() << "TcpiotTest::init prmprod url token:" << prodUrl;
    }
    return flTcpiot ? 0 : 330;
}

int TcpiotTest::checkTcpiotMarka(const QString &marka, const QByteArray &tov)
{
    Q_UNUSED(marka)
    if (flTovDbg)
        qDebug() << "TcpiotTest::checkTcpiotMarka:" << tov.toHex();
    if (flTcpiot) {
        QByteArray t = tov;
        int fr = 0, ch = 0;
        setCurFrCdnForTov(&t, &fr, &ch);
        const QString fn = getFnForFr(fr);
        qDebug() << "TcpiotTest::checkTcpiotMarka fr fn:" << fr << fn;
    }
    return 330;
}

QString TcpiotTest::checkTcpiotErrToStr(int code)
{
    switch (code) {
    case 0: return QStringLiteral("Ok");
    case 330: return QStringLiteral("Режим ТС ПИоТ не установлен.");
    case 331: return QStringLiteral("Ошибка при проверке по ТС ПИоТ.");
    default: return QStringLiteral("Режим ТС ПИоТ. Неизвестная ошибка.");
    }
}

bool TcpiotTest::getTcpRplRekv()
{
    inst.clear();
    version.clear();
    qDebug() << "TcpiotTest::getTcpRplRekv:";
    qDebug() << "Проверка онлайн -------------";
    qDebug() << "Блокировка ОГВ" << "isBlocked ogvs" << blocked << ogvs;
    qDebug() << "reqId" << reqId << "reqTimestamp" << reqTs;
    if (blocked) {
        rplErr += QStringLiteral("Блокировка ОГВ");
        return false;
    }
    if (!applied) {
        rplErr += QStringLiteral("Нанесение");
        return false;
    }
    return true;
}

QString TcpiotTest::getTag1265() const
{
    if (dbgProt)
        qDebug() << "TcpiotTest::getTag1265:" << reqId << reqTs << inst << version;
    if (reqId.isEmpty() || reqTs.isEmpty())
        return QString();
    QString t = QStringLiteral("UUID=%1&Time=%2").arg(reqId, reqTs);
    if (!inst.isEmpty() && !version.isEmpty())
        t += QStringLiteral("&") + QStringLiteral("Inst=%1&Ver=%2").arg(inst, version);
    qDebug() << "TcpiotTest::getTag1265 tag1265:" << t;
    return t;
}

QDateTime TcpiotTest::getExpireDate(bool *valid) const
{
    if (valid)
        *valid = !expireText.isEmpty();
    return expire;
}

void TcpiotTest::setDbgProt(bool on)
{
    dbgProt = on;
    qDebug() << "TcpiotTest::setDbgProt:" << (on ? "true" : "false");
}
