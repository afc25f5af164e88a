// The FFD 1.2 register's marking-code checks: every marked line of a receipt
// is checked with the marking system through the register before the
// receipt is opened, and accepted, refused or left out by the result.
#include "devices/mercury/FrMerkurFn12.h"

#include "fiscal/FrHelpers.h"
#include "fiscal/FrTexts.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

// Pending events are handled once before each pause, so the interface keeps reacting between
// polls; the sleep itself blocks the thread. Being a replaceable function, the wait can be swapped
// for one that takes no time.
std::function<void(int ms)> FrMerkurFn12::pollWaitSeam = [](int ms) {
    QCoreApplication::processEvents();
    QThread::msleep(ulong(ms));
};
// Left null, this makes mcCheckResult measure time with its own QElapsedTimer. A function set here
// must return milliseconds, because its readings are compared with the 29999 limit.
std::function<qint64()> FrMerkurFn12::clockSeam = nullptr;

namespace {

// Without a hook the answer is no. In mcCheckResult that means polling goes on until the time
// limit, and a code with a nonzero online result is rejected, not accepted.
bool ask(const QString &title, const QString &text)
{
    return frErrCaseHook
           && frErrCaseHook(title, text, QCoreApplication::translate("FrMerkurFn12", "Да"),
                            QCoreApplication::translate("FrMerkurFn12", "Нет"), nullptr)
                  == 1;
}

} // namespace

int FrMerkurFn12::testMrks(JrnCurCh *chek)
{
    mrkNdx.clear();
    mrkCodes.clear();
    mrkTypes.clear();
    mrkRez.clear();
    mrkText.clear();
    // Leaving here with the lists already emptied makes getMrkRezMc answer -1 for every line, not
    // the results of an earlier receipt.
    if (!forMarkedGoods || ffdVersion != 4)
        return 0;
    int rc = clearMarkingCodeValidationTable();
    if (rc != 0)
        return rc;
    const int n = chek->getRecCount();
    for (int i = 0; i < n; ++i) {
        QByteArray rec = chek->getRec(i);
        if (jrn->getOper(&rec) != jrn->kopTOV)
            continue;
        // getFlagKTN and getKTN take no index, so the line has to be examined before they are
        // asked.
        chek->examineLine(i);
        if (!chek->getFlagKTN())
            continue;
        mrkNdx << i;
        mrkCodes << chek->getKTN();
        rc = testMrk(chek->chekType, chek->getKTN());
        if (rc != 0)
            return rc;
    }
    if (dbgMrk)
        qDebug().noquote() << "FrMerkurFn12::testMrks ktn:" << mrkNdx << mrkTypes << mrkRez << mrkText;
    return 0;
}

// Adds one result and one text on either path, which keeps mrkRez and mrkText the same length. The
// result is 0 for accepted, 1 for refused, interrupted or not fully confirmed, and 2 for a failed
// command.
int FrMerkurFn12::testMrk(int type, const QString &code)
{
    int rc = checkMarkingCode(type, code);
    if (rc != 0) {
        mrkRez << 2;
        mrkText << rplDescr;
        return rc;
    }
    int rez = 0;
    QString text;
    rc = mcCheckResult(&rez, &text);
    mrkRez << rez;
    mrkText << text;
    return rc;
}

int FrMerkurFn12::checkMarkingCode(int type, const QString &code)
{
    // Only receipt types 2 and 3 are mapped, to ps 1 and 3; another type is turned down before
    // anything is sent.
    int ps = 0;
    if (type == 2)
        ps = 1;
    else if (type == 3)
        ps = 3;
    else
        return ErrMrkType;
    // Base64 turns the code's bytes into plain ASCII, so control characters or quotes in it cannot
    // disturb the request text. The code 01, for example, travels as MDE=.
    const QString req = fillObr(QStringLiteral("checkmarkingcode"),
                                {{QStringLiteral("mc"), QString::fromLatin1(code.toLocal8Bit().toBase64())},
                                 {QStringLiteral("ps"), QString::number(ps)}});
    const int rc = execTcpCmd(req, QStringLiteral("chmc"));
    if (rc != 0) {
        mrkTypes << -1;
        return rc;
    }
    mcOffline = getBoolRpl(QStringLiteral("isOffline"));
    const QVariantMap fn = rplObj.value(QStringLiteral("fnCheck")).toMap();
    mcFnRez = fn.value(QStringLiteral("checkResult")).toInt();
    mcFnValid = fn.value(QStringLiteral("isValid")).toBool();
    mcType = rplObj.value(QStringLiteral("mcInfo")).toMap().value(QStringLiteral("mcType")).toInt();
    mrkTypes << mcType;
    if (dbgMrk)
        trace(QStringLiteral("checkMarkingCode:"), rplText + QLatin1Char(' ') + strCheckRez(mcFnRez) + QLatin1Char(' ')
                                                       + strMcType(mcType));
    return 0;
}

// One poll. The three mrk values are zeroed first, so an unfinished check leaves zeros in them.
// The online result and its description are written only on completion, which is why mcCheckResult
// clears those itself before polling.
int FrMerkurFn12::getMarkingCodeCheckResult()
{
    mrk2105 = 0;
    mrk2106 = 0;
    mrk2005 = 0;
    mcCompleted = false;
    const int rc = cmdNoParm(QStringLiteral("GetMarkingCodeCheckResult"));
    if (rc != 0)
        return rc;
    mcCompleted = getBoolRpl(QStringLiteral("isCompleted"));
    if (mcCompleted) {
        const QVariantMap o = rplObj.value(QStringLiteral("onlineCheck")).toMap();
        mcOnlineRez = o.value(QStringLiteral("result")).toInt();
        mcOnlineDescr = o.value(QStringLiteral("description")).toString();
        mrk2105 = o.value(QStringLiteral("processingResult")).toInt();
        mrk2106 = o.value(QStringLiteral("mcCheckResultRaw")).toInt();
        mrk2005 = o.value(QStringLiteral("mcCheckResult")).toInt();
        if (dbgMrk)
            qDebug().noquote() << "FrMerkurFn12::getMarkingCodeCheckResult rez descr 2105 2106 b2005:" << mcOnlineRez
                               << mcOnlineDescr << mrk2105 << mrk2106 << mrk2005;
    }
    return 0;
}

// Polls until the check completes, then accepts or rejects the code in the register. The return
// value is nonzero only when a command failed; a refusal or an interruption comes back as 0 with
// rez 1.
int FrMerkurFn12::mcCheckResult(int *rez, QString *text)
{
    *rez = 0;
    text->clear();
    // Nothing of an earlier code's check stands for this one.
    mcOnlineRez = 0;
    mcOnlineDescr.clear();
    mrk2106 = 0;
    QElapsedTimer timer;
    timer.start();
    auto elapsed = [&] { return clockSeam ? clockSeam() : timer.elapsed(); };
    const qint64 start = elapsed();
    int polls = 0;
    auto fail = [&](int rc) {
        *rez = 2;
        *text = getErrText(rc);
        return rc;
    };
    for (;;) {
        int rc = getMarkingCodeCheckResult();
        if (rc != 0)
            return fail(rc);
        if (mcCompleted)
            break;
        // Twenty waits of 500 ms put the question after about 10 seconds; a no restarts the count,
        // so it returns after about 10 more.
        if (polls >= 20) {
            if (ask(tr("Запрос прерывания проверки"),
                    tr("Проверка не завершена.") + QStringLiteral("\r\n") + tr("Первать проверку?")))
                return abortCheck(rez, text);
            polls = 0;
        }
        // The clock also runs while the question is on screen, so a late answer can lead straight
        // to the abort at 30 seconds.
        if (elapsed() - start > 29999)
            return abortCheck(rez, text);
        pollWaitSeam(500);
        ++polls;
    }
    // This is the value from the last poll. It stands when the online result is 0; after a
    // confirmed nonzero result the answer to AcceptMarkingCode replaces it.
    int raw = mrk2106;
    if (mcOnlineRez != 0) {
        const bool yes = ask(tr("Запрос прерывания проверки"),
                             tr("Результат проверки: %1").arg(mcOnlineRez) + QStringLiteral("\r\n")
                                 + QStringLiteral("%1.").arg(mcOnlineDescr) + QStringLiteral("\r\n")
                                 + tr("Подтвердить операцию с маркой?"));
        if (!yes) {
            const int rc = cmdNoParm(QStringLiteral("RejectMarkingCode"));
            if (rc != 0)
                return fail(rc);
            *rez = 1;
            *text = tr("Отказ от операции с КМ.");
            return 0;
        }
        const int rc = cmdNoParm(QStringLiteral("AcceptMarkingCode"));
        if (rc != 0)
            return fail(rc);
        raw = getIntRpl(QStringLiteral("mcCheckResultRaw"));
        mrk2106 = raw;
    } else {
        const int rc = cmdNoParm(QStringLiteral("AcceptMarkingCode"));
        if (rc != 0)
            return fail(rc);
    }
    // All four low bits must be set for rez to stay 0. A raw value of 15 passes; 7 gives 7 & 15 =
    // 7, so rez becomes 1 and the text is looked up for 7, although the code was accepted in the
    // register.
    if ((raw & 0xF) != 0xF) {
        *rez = 1;
        *text = fr2106err(raw & 0xF);
    }
    return 0;
}

// Serves both the operator's choice and the time limit. If the abort command itself fails, rez is
// 2 and the code returned stops testMrks.
int FrMerkurFn12::abortCheck(int *rez, QString *text)
{
    const int rc = cmdNoParm(QStringLiteral("AbortMarkingCodeChecking"));
    if (rc != 0) {
        *rez = 2;
        *text = getErrText(rc);
        return rc;
    }
    *rez = 1;
    *text = tr("Прерывание проверки");
    return 0;
}

int FrMerkurFn12::getMrkRezMc(int idx) const
{
    const int i = mrkNdx.indexOf(idx);
    return i < 0 || i >= mrkRez.size() ? -1 : mrkRez.at(i);
}

QString FrMerkurFn12::strCheckRez(int code)
{
    switch (code) {
    case 0: return tr("КМ проверен в ФН");
    case 1: return tr("КМ данного типа не подлежит проверке в ФН");
    case 2: return tr("ФН не содержит ключи для проверки данного КМ");
    case 3: return tr("Проверка невозможна из-за отсутствия идентификаторов применения GS1 91 и/или 92");
    case 4: return tr("Проверка невозможна по иной причине");
    default: return tr("Проверка: ошибка результата - %1").arg(code);
    }
}

// Code 0 is also what checkMarkingCode stores when the answer has no mcType, since a missing value
// reads as 0.
QString FrMerkurFn12::strMcType(int code)
{
    switch (code) {
    case 0: return tr("Тип кода маркировки не идентифицирован (отсутствует, не может быть прочитан или распознан)");
    case 1: return tr("Короткий код маркировки");
    case 2: return tr("Код маркировки со значением кода проверки длиной 88 символов, подлежащим проверке в ФН");
    case 3: return tr("Код маркировки со значением кода проверки длиной 44 символа, не подлежащим проверке в ФН");
    case 4: return tr("Код маркировки со значением кода проверки длиной 44 символа, подлежащим проверке в ФН");
    case 5: return tr("Код маркировки со значением кода проверки длиной 4 символа, не подлежащим проверке в ФН");
    default: return tr("Проверка: ошибка типа кода - %1").arg(code);
    }
}

// A code outside 0 to 2 keeps its number in the text, so an unfamiliar answer can still be told
// apart.
QString FrMerkurFn12::strProcessingResult(int code)
{
    switch (code) {
    case 0: return tr("запрос имеет корректный формат, в том числе корректный формат кода маркировки");
    case 1: return tr("запрос имеет некорректный формат");
    case 2: return tr("указанный в запросе код маркировки имеет некорректный формат (не распознан)");
    default: return tr("Проверка: ошибка кода результата - %1").arg(code);
    }
}
