#include "marking/DomNom1.h"

#include "common/EscapeLookup.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "net/Obmen.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "net/Http.h"
#include "settings/SettingsLookup.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDebug>

DomNom1 *pdomnom1 = nullptr;

namespace {

const QString kFolder = QStringLiteral("Доп. обработка марок/Доп.обработка марок №1/");
const QString kInitErr = QStringLiteral("Доп. обработка марок. Ошибки инициализации.");

const struct {
    int code;
    const char *text;
} kDfltMsgs[] = {
    {0, "OK"},
    {1, "ПЧЗ. ИНН не совпадает"},
    {2, "ПЧЗ. Марка не в обороте"},
    {3, "ПЧЗ. Марка не найдена"},
    {4, "ПЧЗ. Ошибка авторизации!"},
    {5, "ПЧЗ. BAD"},
    {6, "ПЧЗ. Подключение кеги. Нет связи"},
    {7, "ПЧЗ. Неизвестная ошибка"},
};

} // namespace

DomNom1::DomNom1(QObject *parent)
    : QObject(parent)
{
}

DomNom1::~DomNom1()
{
    if (pdomnom1 == this)
        pdomnom1 = nullptr;
    delete chek;
    delete chekRepr;
}

BinTabDsr *DomNom1::bindTable(const QString &table, QString *fn)
{
    SysLog::logText(kFolder + table);
    bool ok = true;
    BinTabDsr *dsr = setDsr(kFolder, table, &ok);
    if (!dsr) {
        SysLog::logNoKfg(kFolder + table);
        return nullptr;
    }
    *fn = sysAdm ? sysAdm->getBinFileName(kFolder, table) : QString();
    if (fn->isEmpty() || !fileKesh) {
        SysLog::logTabNoFile(kFolder + table);
        return nullptr;
    }
    if (fileKesh->setFileAttrIfNew(*fn, dsr) < 0 || fileKesh->setFileDsr(*fn, dsr) < 0
        || (!fileKesh->isFileExists(*fn) && fileKesh->creFileDflt(*fn) != 0)) {
        SysLog::logErrT(QStringLiteral("DomNom1: не создан файл <%1> таблицы %2.").arg(*fn, table));
        return nullptr;
    }
    // The server's token and the marks are the owner's only.
    if (!srabPath.isEmpty())
        QFile::setPermissions(srabPath + *fn, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return dsr;
}

bool DomNom1::init()
{
    setDbgParm(0);
    delete http;
    http = nullptr;
    reqCount = 0;
    lastMsg.clear();
    initFailed = true;
    SysLog::logText(kFolder + QStringLiteral(": таблицы."));
    struct {
        const char *table;
        BinTabDsr **dsr;
        QString *fn;
    } tabs[] = {
        {"Опции", &optDsr, &optFn},
        {"Сервер", &srvDsr, &srvFn},
        {"Тестовые данные", &testDsr, &testFn},
        {"Сообщения об ошибках", &errDsr, &errFn},
        {"Локальный справочник марок", &spravDsr, &spravFn},
    };
    for (const auto &t : tabs) {
        *t.dsr = bindTable(QString::fromUtf8(t.table), t.fn);
        if (!*t.dsr)
            return false;
    }
    FileKesh &fk = *fileKesh;
    const QString fmt = QStringLiteral("0,r, ");
    const auto text = [&](const QString &fn, const char *f) {
        return fk.getReprFromFile(fn, 0, QString::fromUtf8(f), fmt).trimmed();
    };
    setDbgParm(fk.getIntFromFile(optFn, 0, QStringLiteral("протокол")));
    optNePodtv = fk.getIntFromFile(optFn, 0, QStringLiteral("марка не подтверждена ДОМ1"));
    timeoutSec = fk.getIntFromFile(optFn, 0, QStringLiteral("таймаут обмена с сервером(сек.)"));
    skipList.clear();
    const QString skipField = QStringLiteral("пропуск доп.обработки:номера отделов/знач. поля");
    bool skipOk = true;
    for (const QString &p : text(optFn, "пропуск доп.обработки:номера отделов/знач. поля")
                                .split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool num = false;
        const int v = p.trimmed().toInt(&num);
        if (num)
            skipList << v;
        else
            skipOk = false;
    }
    if (!skipOk)
        SysLog::logErrT(QStringLiteral("%1: Поле <%2> содержит ошибки.").arg(kFolder, skipField));
    url = text(srvFn, "URL");
    token = text(srvFn, "token");
    if (!token.isEmpty() && url.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive))
        SysLog::logErrT(QStringLiteral("%1: token передаётся по открытому каналу http.").arg(name));
    testInn = text(testFn, "ИНН");
    testKkm = text(testFn, "ККМ");
    testMarka = text(testFn, "марка");

    http = new Http(QStringLiteral("DomNom1_"), this);
    http->setDbgProt(dbg);
    connect(http, &Http::readyRequest, this, &DomNom1::slOtvetHttp);

    delete chek;
    delete chekRepr;
    chekRepr = new JCCRepr();
    chek = new JrnCurCh();
    if (!jrn || !chek->init(jrn->recLen, jrn->maxChekRecs, chekRepr, QStringLiteral("DomNom1"), 0)) {
        SysLog::logErrT(QStringLiteral("%1: Ошибки инициализации текущего чека").arg(name));
        delete chek;
        delete chekRepr;
        chek = nullptr;
        chekRepr = nullptr;
        return false;
    }

    errTexts.clear();
    errCodes.clear();
    const int rows = fk.getRowsOfFile(errFn, false);
    if (rows < 8) {
        // the texts are in memory for this start; the table only shows them
        bool written = fk.resetFile(errFn) >= 0 && fk.dobavRecDflt(errFn, 8) == 0;
        for (int i = 0; i < 8; ++i) {
            written = written && fk.setIntToFile(errFn, i, QStringLiteral("код"), kDfltMsgs[i].code)
                      && fk.setReprToFile(errFn, i, QStringLiteral("текст"), QString::fromUtf8(kDfltMsgs[i].text));
            errCodes << kDfltMsgs[i].code;
            errTexts << QString::fromUtf8(kDfltMsgs[i].text);
        }
        if (!written)
            SysLog::logErrT(QStringLiteral("DomNom1: не записана таблица сообщений <%1>.").arg(errFn));
        if (!setXml(errFn))
            SysLog::logErrT(QStringLiteral("DomNom1: не записана копия таблицы сообщений <%1>.").arg(errFn));
    } else {
        for (int i = 0; i < rows; ++i) {
            errCodes << fk.getIntFromFile(errFn, i, QStringLiteral("код"));
            errTexts << fk.getReprFromFile(errFn, i, QStringLiteral("текст"), fmt).trimmed();
        }
    }
    kegNoLinkPos = errTexts.indexOf(QStringLiteral("ПЧЗ. Подключение кеги. Нет связи"));
    unknownPos = errTexts.indexOf(QStringLiteral("ПЧЗ. Неизвестная ошибка"));
    if (unknownPos < 0) {
        unknownPos = errTexts.size();
        errTexts << QStringLiteral("ПЧЗ. Неизвестная ошибка");
        errCodes << unknownPos;
    }
    localPoisk = false;
    initFailed = false;
    return true;
}

void DomNom1::setDbgParm(int level)
{
    dbg = level > 0;
    if (http)
        http->setDbgProt(dbg);
}

QString DomNom1::deskNo()
{
    return nastrterm ? nastrterm->nomKkm.trimmed() : QString();
}

bool DomNom1::refused()
{
    if (!initFailed)
        return false;
    lastMsg = kInitErr;
    return true;
}

void DomNom1::addMsg(int level, const QString &text)
{
    const QString line = QStringLiteral("Доп.обработка марок №1 по HTTP. ") + text;
    if (level != 0)
        SysLog::logErrT(line);
    else
        SysLog::logText(line);
    if (!lastMsg.isEmpty())
        lastMsg += QStringLiteral("\r\n");
    lastMsg += text;
}

int DomNom1::setErrCode(int rc, const char *op)
{
    lastErrCode = errTexts.indexOf(otvText);
    if (lastErrCode < 0)
        lastErrCode = unknownPos;
    if (dbg)
        qDebug() << "DomNom1::setErrCode:" << op << rc << lastErrCode << otvText;
    if (rc != 0)
        return rc;
    if (otvText == QStringLiteral("OK")) {
        addMsg(0, QStringLiteral("OK"));
        return 0;
    }
    addMsg(1, otvText);
    return 1;
}

void DomNom1::testNet()
{
    if (!newChek)
        return;
    localPoisk = !(obmen ? obmen->testNet(QString()) : true);
    if (dbg)
        qDebug() << "DomNom1::testNet LocalPoisk:" << localPoisk;
    newChek = false;
}

QString DomNom1::markBody(const QString &marka, const QString &inn, const QString &kkm, const QString &action) const
{
    return QStringLiteral("{\"token\":\"%1\", \"kkm\":%2, \"cis\":\"%3\", \"inn\":\"%4\", \"action\":\"%5\" }")
        .arg(token, kkm, stringToJsonString(marka), inn, action);
}

QString DomNom1::bodyForPostOut(const QString &marka, const QString &inn) const
{
    return markBody(marka, inn, deskNo(), QStringLiteral("out"));
}

int DomNom1::dopCheckMarka(const QString &marka, const QString &inn, int otdel)
{
    Q_UNUSED(otdel)
    if (refused())
        return 1;
    lastMsg.clear();
    testNet();
    int rc = 0;
    if (localPoisk) {
        rc = poiskMarkaInn(marka, inn);
    } else {
        rc = post(markBody(marka, inn, deskNo(), QStringLiteral("check")));
        if (rc == 1) {
            localPoisk = true;
            rc = poiskMarkaInn(marka, inn);
        }
    }
    return setErrCode(rc, "dopCheckMarka");
}

int DomNom1::dopOutMarka(const QString &marka, const QString &inn, int otdel)
{
    Q_UNUSED(otdel)
    if (refused())
        return 1;
    lastMsg.clear();
    // Under local search the write-off repeats the receipt's check verdict:
    // the shift mark file carries the mark to the back office.
    int rc = 0;
    if (!localPoisk)
        rc = post(markBody(marka, inn, deskNo(), QStringLiteral("out")));
    localPoisk = false;
    return setErrCode(rc, "dopOutMarka");
}

int DomNom1::dopKgopenMarka(JrnCurCh *c)
{
    if (refused() || !c)
        return 1;
    lastMsg.clear();
    testNet();
    int rc = 0;
    if (localPoisk) {
        rc = kegNoLinkPos;
    } else {
        const auto js = [](const QString &v) { return stringToJsonString(v); };
        const QString p1 = QStringLiteral("\"kkm\":%1, \"cis\":\"%2\", \"inn\":\"%3\"")
                               .arg(deskNo(), js(c->getKTN()), js(c->kegInn));
        const QString p2 = QStringLiteral("\"code\":\"%1\", \"date\":\"%2\", \"bbf\":\"%3\"")
                               .arg(js(c->kegCode), js(c->kegDate), js(c->kegBestBefore));
        const QString p3 = QStringLiteral("\"vol\":%1, \"open\":%2")
                               .arg(c->kegAdd ? c->kegVolume : c->kegRest,
                                    c->kegAdd ? QStringLiteral("true") : QStringLiteral("false"));
        const QString body = QStringLiteral("{\"token\":\"%1\", %2, \"action\":\"%3\" }")
                                 .arg(token, p1 + QStringLiteral(", ") + p2 + QStringLiteral(", ") + p3,
                                      QStringLiteral("kgopen"));
        if (dbg)
            qDebug() << "DomNom1::kgopenPost keg:" << c->getKTN() << c->kegCode;
        rc = post(body);
    }
    return setErrCode(rc, "dopKgopenMarka");
}

int DomNom1::checkTestMarka()
{
    if (refused())
        return 1;
    lastMsg.clear();
    return setErrCode(post(markBody(testMarka, testInn, testKkm, QStringLiteral("check"))), "checkTestMarka");
}

int DomNom1::outTestMarka()
{
    if (refused())
        return 1;
    lastMsg.clear();
    return setErrCode(post(markBody(testMarka, testInn, testKkm, QStringLiteral("out"))), "outTestMarka");
}

QString DomNom1::getErrText(int rc) const
{
    switch (rc) {
    case 0: return QStringLiteral("OK-операция выполнена успешно");
    case 1: return lastMsg;
    case 2: return QStringLiteral("Операция не реализована");
    default: return QStringLiteral("Неизвестная ошибка: %1").arg(rc);
    }
}

QString DomNom1::getErrMsg(int pos) const
{
    if (pos < 0 || pos >= errTexts.size())
        return errTexts.value(unknownPos);
    return errTexts.at(pos);
}

bool DomNom1::isSkipTest(QByteArray *tov) const
{
    return tov && spravtov && skipList.contains(spravtov->otdelFromRecord(tov));
}

int DomNom1::execSmenReport(const QString &report, ParaZI shift, QWidget *parent)
{
    Q_UNUSED(report)
    Q_UNUSED(shift)
    Q_UNUSED(parent)
    return 4;
}
