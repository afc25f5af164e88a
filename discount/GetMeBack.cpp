#include "discount/GetMeBack.h"
#include "common/ForeignLimits.h"
#include "common/BoundedFile.h"

#include "common/EscapeLookup.h"
#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "common/WaitNoLoop.h"
#include "exchange/korvex/DusKorvex.h"
#include "net/Http.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextCodec>
#include <QUrl>

#include <cmath>
#include <limits>

GetMeBack::OtchMaker GetMeBack::otchMaker;
GetMeBack::ProsmMaker GetMeBack::prosmMaker;

namespace {

QString bonOpt(const QString &field)
{
    return pduskorvex ? pduskorvex->getSkdBonOpt(field).trimmed() : QString();
}

// A JSON number in whole units as kopecks, rounded.
int toKop(const QJsonValue &v)
{
    return static_cast<int>(std::llround(v.toDouble() * 100.0));
}

// A number of the service as an int, missing or null being 0: one that is
// no number or past the int would wrap into some other value (the client's
// number into another client's, who would then get the bonuses); whole, a
// fraction is none either.
[[nodiscard]] bool serviceInt(const QVariant &x, bool whole, int *out)
{
    *out = 0;
    if (x.isNull())
        return true;
    bool ok = false;
    const double d = x.toDouble(&ok);
    if (!ok || !std::isfinite(d) || d <= std::numeric_limits<int>::min() - 0.5
        || d >= std::numeric_limits<int>::max() + 0.5 || (whole && d != std::trunc(d)))
        return false;
    *out = static_cast<int>(std::llround(d));
    return true;
}

} // namespace

GetMeBack::GetMeBack()
{
    reportNames << tr("GetMeBack: Получить список клиентов") << tr("GetMeBack: Отправить неотправленные транзакции")
                << tr("GetMeBack: Неотправленные транзакции") << tr("GetMeBack: Ошибочные транзакции");
}

GetMeBack::~GetMeBack()
{
    delete rptWin;
    delete otchDlg;
    delete httpKrt;
    delete httpQue;
}

int GetMeBack::optInt(const QString &field, int dflt)
{
    bool ok = false;
    const int v = bonOpt(field).toInt(&ok);
    return ok ? v : dflt;
}

int GetMeBack::init(const QString &shemaArg, const QString &account, const QString &key)
{
    SysLog::logText(QStringLiteral("GetMeBack::init: %1 %2").arg(shemaArg, account));
    giftFromFile = false;
    neOtmKrt = false;
    winOpen = false;
    delete rptWin;
    rptWin = nullptr;
    neOtmQue = true;
    const QString domain = bonOpt(QStringLiteral("GetMeBack:домен"));
    host = account.trimmed() + QLatin1Char('.') + domain;
    shema = shemaArg.trimmed();
    if (shema.isEmpty())
        shema = QStringLiteral("https");
    if (shema == QLatin1String("http"))
        SysLog::logErrT(tr("GetMeBack: обмен по http без шифрования, ключ доступа передаётся открыто."));
    resurs = bonOpt(QStringLiteral("GetMeBack:ресурс"));
    if (resurs.isEmpty())
        resurs = QStringLiteral("/rest/base/v33/validator/");
    srvAdr = bonOpt(QStringLiteral("GetMeBack:адрес сервера"));
    apiKey = key;
    adrUrl = QStringLiteral("%1://%2%3").arg(shema, host, resurs);
    SysLog::logText(QStringLiteral("GetMeBack::init adr: %1 %2 %3 %4").arg(shema, host, resurs, adrUrl));
    auto tmt = [this](const QString &field) {
        const int v = optInt(field, 60);
        return v < 2 || v > 60 ? 60 : v;
    };
    tmtKrt = tmt(QStringLiteral("GetMeBack:таймаут обмена с сервером(сек.) при поиске карты"));
    tmtQue = tmt(QStringLiteral("GetMeBack:таймаут обмена с сервером(сек.) при отправке очереди транзакций"));
    tmtUsers = 60;
    if (!httpKrt) {
        httpKrt = new Http(QStringLiteral("GetMeBack Krt"));
        connect(httpKrt, &Http::readyRequest, this, &GetMeBack::slOtvetKrt);
    }
    if (!httpQue) {
        httpQue = new Http(QStringLiteral("GetMeBack Que"));
        connect(httpQue, &Http::readyRequest, this, &GetMeBack::slOtvetQue);
    }
    setDbgProt(pduskorvex && pduskorvex->isDezProtokol());

    const QString item = QStringLiteral("GetMeBack:неотправленные транзакции");
    QString sub = sysAdm ? sysAdm->getBinFileSubdir(QString(), item) : QString();
    if (sub.isEmpty()) {
        SysLog::logTabNoFile(item);
        sub = QStringLiteral("dez");
    }
    dezDir = srabPath + QLatin1Char('/') + sub;
    dezErrDir = dezDir + QStringLiteral("err");
    dezUsrDir = dezDir + QStringLiteral("usr");
    fileMasks = QStringList{QStringLiteral("*.prd.txt"), QStringLiteral("*.vprd.txt")};
    const bool d1 = mkpath(dezDir), d2 = mkpath(dezErrDir), d3 = mkpath(dezUsrDir);
    nomDez = maxDezBonus();
    nomDezErr = maxDezErrBonus();
    SysLog::logText(QStringLiteral("GetMeBack::init dir subdir ok nomer: %1 %2 %3 %4").arg(dezDir, sub).arg(d1 && d3).arg(nomDez));
    SysLog::logText(QStringLiteral("GetMeBack::init err: dir subdir ok nomer: %1 %2 %3 %4").arg(dezErrDir, sub).arg(d2).arg(nomDezErr));
    infoMsg = bonOpt(QStringLiteral("GetMeBack:информационное сообщение при обмене")) == QLatin1String("+");
    spisTov = bonOpt(QStringLiteral("GetMeBack:cписок товаров в итоговой транзакции")) != QLatin1String("-");

    // The access key stays with its owner: the options file and its XML copy.
    if (pduskorvex && fileKesh && !pduskorvex->skdBonOptFn.isEmpty()) {
        const QString opt = fileKesh->getFullName(pduskorvex->skdBonOptFn);
        QString xml = opt;
        xml.replace(QStringLiteral("/prm/"), QStringLiteral("/prmxml/"));
        for (const QString &f : {opt, xml + QStringLiteral(".xml")})
            if (QFile::exists(f))
                QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    const QString tmp = getTmpDir();
    otchFn = tmp + QStringLiteral("/gmbotch.bin");
    prosmFn = tmp + QStringLiteral("/gmbprosm.bin");
    otchDsr = tabDsr ? tabDsr->getBinTabDsr(QStringLiteral("GetMeBack отчёты")) : nullptr;
    prosmDsr = tabDsr ? tabDsr->getBinTabDsr(QStringLiteral("GetMeBack просмотр")) : nullptr;
    otchOn = otchDsr != nullptr;
    prosmOn = prosmDsr != nullptr;
    if (otchOn && fileKesh)
        static_cast<void>(fileKesh->setFileAttr(otchFn, otchDsr, true, false, true)); // memory-only: cannot fail
    else
        SysLog::logErrT(tr("GetMeBack отчёты. Нет описателя файла - <%1>.").arg(otchFn));
    if (prosmOn && fileKesh)
        static_cast<void>(fileKesh->setFileAttr(prosmFn, prosmDsr, true, false, true)); // memory-only: cannot fail
    else
        SysLog::logErrT(tr("GetMeBack просмотр. Нет описателя файла для просмотра."));
    winOn = true;
    ready = !domain.isEmpty();
    if (!ready) {
        SysLog::logErrT(tr("GetMeBack: не задан домен сервера (\"GetMeBack:домен\")."));
        return 46;
    }
    return 0;
}

void GetMeBack::setDbgProt(bool on)
{
    dbgProt = on;
    SysLog::logText(QStringLiteral("GetMeBack::setDbgProt: %1").arg(on ? QStringLiteral("true") : QStringLiteral("false")));
    if (httpKrt)
        httpKrt->setDbgProt(on);
    if (httpQue)
        httpQue->setDbgProt(on);
}

int GetMeBack::postKrt(const QString &body, const QString &method, int tmtSec)
{
    return post(false, body, method, tmtSec, QString());
}

int GetMeBack::postQue(const QString &body, const QString &method, int tmtSec, const QString &label)
{
    return post(true, body, method, tmtSec, label);
}

int GetMeBack::post(bool que, const QString &body, const QString &method, int tmtSec, const QString &label)
{
    const char *who = que ? "GetMeBack::postQue" : "GetMeBack::postKrt";
    Http *http = que ? httpQue : httpKrt;
    bool &fOtvet = que ? fOtvetQue : fOtvetKrt;
    bool &neOtm = que ? neOtmQue : neOtmKrt;
    int &rc = que ? rcQue : rcKrt;
    int &httpSt = que ? httpStQue : httpStKrt;
    QString &otvet = que ? otvetQue : otvetKrt;
    if (dbgProt)
        qDebug() << who << ":" << method << tmtSec << label << body;
    neOtm = true;
    fOtvet = false;
    otvet.clear();
    rc = 0;
    httpSt = 0;
    if (!http)
        return 51;
    const QString text = QStringLiteral("{ \"api_key\": \"%1\", %2 }").arg(apiKey, body);
    if (dbgProt)
        qDebug() << who << "sreq:" << QStringLiteral("{ %1 }").arg(body);
    const QByteArray data = text.toUtf8();
    const QString base = srvAdr.isEmpty() ? adrUrl : QStringLiteral("%1://%2%3").arg(shema, srvAdr, resurs);
    QNetworkRequest request(QUrl(base + method));
    request.setRawHeader("Host", host.toLocal8Bit());
    request.setRawHeader("Content-type", "application/json");
    request.setRawHeader("Content-Length", QByteArray::number(data.size()));
    http->processRequest(Http::Post, request, data, label);
    if (tmtSec >= 1) {
        // short steps, so that an answer or the operator's cancel is taken
        // as soon as it is there
        WaitNoLoop wait(20);
        int steps = 0, sec = 0;
        while (!fOtvet && neOtm && sec < tmtSec) {
            wait.step(true);
            if (++steps % 50 == 0)
                ++sec;
        }
    }
    if (!neOtm) {
        static_cast<void>(http->abortIfTmt(&fOtvet)); // a cancel answers 49 even when the answer came
        SysLog::logText(tr("Отчёт отменён оператором."));
        return 49;
    }
    if (!fOtvet) {
        static_cast<void>(http->abortIfTmt(&fOtvet)); // giving up aborts the request: the end it reports then is no answer
        SysLog::logText(tr("Нет связи с сервером"));
        return 50;
    }
    const int other = que ? 77 : 52;
    if (rc != 0) {
        neOtm = false;
        if (httpSt != 0) {
            // the server's own error answer
            rc = httpSt;
            return httpSt == 400 || httpSt == 409 ? httpSt : other;
        }
        if (rc == 111)
            return 51;
        return que ? 53 : 52;
    }
    const int at = otvet.indexOf(QLatin1String("HTTP ERROR"));
    if (at >= 0) {
        neOtm = false;
        rc = otvet.mid(at + 11, 3).toInt();
        return rc == 400 || rc == 409 ? rc : other;
    }
    return 0;
}

void GetMeBack::slOtvetKrt(int rc)
{
    otvetKrt = QString::fromUtf8(httpKrt->ansRequest());
    rcKrt = rc;
    httpStKrt = rc != 0 ? httpKrt->httpStatus() : 0;
    fOtvetKrt = true;
    httpKrt->delReply();
    if (dbgProt)
        qDebug() << "GetMeBack::slOtvetKrt:" << rc << fOtvetKrt;
}

void GetMeBack::slOtvetQue(int rc)
{
    otvetQue = QString::fromUtf8(httpQue->ansRequest());
    rcQue = rc;
    httpStQue = rc != 0 ? httpQue->httpStatus() : 0;
    fOtvetQue = true;
    httpQue->delReply();
    if (dbgProt)
        qDebug() << "GetMeBack::slOtvetQue:" << rc << fOtvetQue;
}

void GetMeBack::slOtmenaKrt()
{
    neOtmKrt = false;
}

void GetMeBack::slOtmenaQue()
{
    neOtmQue = false;
}

bool GetMeBack::testDkPh(const QString &key)
{
    if (key.size() != 9 && key.size() != 10)
        return false;
    for (const QChar c : key)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

int GetMeBack::getUserForKrt(const QString &key, bool byCard)
{
    SysLog::logText(QStringLiteral("GetMeBack::getUserForKrt: %1 %2").arg(key).arg(byCard));
    userKrt = dezUser();
    if (bonOpt(QStringLiteral("GetMeBack:отправка очереди транзакций")) == QStringLiteral("перед запросом карты")) {
        const int rc = setAllDezBonus();
        if (rc != 0)
            return rc;
    }
    return userSearch(false, key, byCard);
}

int GetMeBack::getUserForQue(const QString &key, bool byCard)
{
    userQue = dezUser();
    return userSearch(true, key, byCard);
}

int GetMeBack::userSearch(bool que, const QString &key, bool byCard)
{
    dezUser &u = que ? userQue : userKrt;
    if (!testDkPh(key)) {
        SysLog::logText(QStringLiteral("GetMeBack::getUser: не номер карты или телефона <%1>").arg(key));
        return 48;
    }
    const QString body =
        byCard ? QStringLiteral(" \"limit\":\"1\", \"offset\":\"0\", \"phone\":\"\", \"id_client\":\"\", \"card_num\": \"%1\" ")
                     .arg(utfStringToJsonString(key))
               : QStringLiteral(" \"limit\":\"1\", \"offset\":\"0\", \"phone\":\"%1\", \"id_client\":\"\", \"card_num\": \"\" ")
                     .arg(QLatin1Char('7') + utfStringToJsonString(key));
    int rc;
    if (que) {
        rc = postQue(body, QStringLiteral("get-users"), tmtQue, key);
    } else {
        setRptExecWin(tr("Чтение информации по бонусной карте"));
        rc = postKrt(body, QStringLiteral("get-users"), tmtKrt);
        delRptExecWin();
    }
    if (rc != 0) {
        SysLog::logText(QStringLiteral("GetMeBack::getUser: %1 %2").arg(rc).arg(getErrText(rc)));
        return rc;
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson((que ? otvetQue : otvetKrt).toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return 54;
    const QJsonObject obj = doc.object();
    const QJsonObject meta = obj.value(QStringLiteral("meta")).toObject();
    if (dbgProt)
        qDebug() << "GetMeBack::getUser meta:" << meta.value(QStringLiteral("limit")).toVariant()
                 << meta.value(QStringLiteral("offset")).toVariant() << meta.value(QStringLiteral("total")).toVariant();
    if (byCard && meta.contains(QStringLiteral("total"))) {
        // a count that is no whole int (past it, a fraction, no number)
        // would read as 0 and tell a card the service holds as not found
        int total = 0;
        if (!serviceInt(meta.value(QStringLiteral("total")).toVariant(), true, &total))
            return 54;
        if (total == 0)
            return 48;
    }
    const QJsonArray users = obj.value(QStringLiteral("users")).toArray();
    if (users.isEmpty())
        return 48;
    if (!userFromVar(users.at(0).toVariant(), &u))
        return 54;
    if (dbgProt)
        dbgPrintUser(u, que ? QStringLiteral("GetMeBack::getUserForQue:") : QStringLiteral("GetMeBack::getUserForKrt:"), true);
    return 0;
}

int GetMeBack::getID(const QString &key)
{
    const int rc = getUserForQue(key, key.size() == 9);
    SysLog::logText(QStringLiteral("GetMeBack::getID: %1 %2 %3").arg(key).arg(rc).arg(userQue.id_client));
    return rc;
}

int GetMeBack::getPhone(const QString &key, QString *phone)
{
    phone->clear();
    int rc = 0;
    if (key.size() == 9) {
        rc = getUserForQue(key, true);
        if (rc == 0)
            *phone = userQue.phone;
    } else {
        *phone = key;
    }
    SysLog::logText(QStringLiteral("GetMeBack::getPhone: %1 %2").arg(key).arg(rc));
    return rc;
}

bool GetMeBack::userFromVar(const QVariant &v, dezUser *u)
{
    *u = dezUser();
    const QVariantMap m = v.toMap();
    // The balance in kopecks: a number of the service that is no amount a
    // card can hold (past the int, below zero, not finite, not a number)
    // would wrap into some other balance to be paid from.
    const QVariant b = m.value(QStringLiteral("balance"));
    bool isNumber = true;
    const double kop = b.isNull() ? 0.0 : b.toDouble(&isNumber) * 100.0;
    if (!isNumber || !std::isfinite(kop) || kop <= -0.5 || kop >= std::numeric_limits<int>::max() + 0.5)
        return false;
    auto readNum = [&](const char *k, bool whole, int *out) {
        return serviceInt(m.value(QString::fromLatin1(k)), whole, out);
    };
    int idClient = 0, bonusK = 0, maxPay = 0, delayed = 0;
    if (!readNum("id_client", true, &idClient) || !readNum("bonus_k", false, &bonusK)
        || !readNum("maxPayBonusK", false, &maxPay) || !readNum("balance_delayed", false, &delayed))
        return false;
    auto txt = [&](const char *k) { return m.value(QString::fromLatin1(k)).toString(); };
    u->id_client = idClient;
    u->id_ext = txt("id_ext");
    u->card_num = txt("card_num");
    u->phone = txt("phone");
    u->name = txt("name");
    u->gender = txt("gender");
    u->group = txt("group");
    u->bonus_k = bonusK;
    u->maxPayBonusK = maxPay;
    u->is_blocked = m.value(QStringLiteral("is_blocked")).toBool();
    u->balance = static_cast<int>(std::llround(kop));
    u->balance_delayed = delayed;
    return true;
}

int GetMeBack::getGift(const QString &code, JrnCurCh *chek, bool fromFile)
{
    Q_UNUSED(chek)
    giftFromFile = fromFile;
    SysLog::logText(QStringLiteral("GetMeBack::getGift: %1 %2").arg(code).arg(fromFile));
    giftPhone.clear();
    giftIdExt.clear();
    giftName.clear();
    giftPrice = 0;
    giftActive = false;
    giftCanUse = false;
    errText.clear();
    QString answer;
    if (fromFile) {
        giftFromFile = false;
        if (!SysLog::flTestMode) {
            errText = tr("Ответ из файла только в режиме тестирования");
            SysLog::logErrT(QStringLiteral("GetMeBack::getGift: ") + errText);
            return 72;
        }
        BoundedFile f(ForeignLimit::kWhole);
        if (openForRead(&f, sobmPath + QStringLiteral("giftcodereply.txt")))
            answer = QString::fromUtf8(f.readAll());
        SysLog::logText(QStringLiteral("GetMeBack::getGift reply (режим тестирования): %1").arg(answer));
        otvetKrt = answer;
    } else {
        const QString body = QStringLiteral(" \"code\":\"%1\" ").arg(utfStringToJsonString(code));
        setRptExecWin(tr("Чтение информации о подарке"));
        const int rc = postKrt(body, QStringLiteral("code"), tmtKrt);
        delRptExecWin();
        if (rc != 0)
            return rc;
        answer = otvetKrt;
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return 54;
    const QJsonObject obj = doc.object();
    const QString status = obj.value(QStringLiteral("status")).toString();
    const QString type = obj.value(QStringLiteral("type")).toString();
    const QString message = obj.value(QStringLiteral("message")).toString();
    if (status == QLatin1String("error")) {
        errText = message;
        return 72;
    }
    if (status == QLatin1String("ok")) {
        if (type != QLatin1String("gift")) {
            errText = tr("Запрошенный код не код подарка");
            return 72;
        }
        giftPhone = obj.value(QStringLiteral("client")).toObject().value(QStringLiteral("phone")).toString();
        const QJsonObject gift = obj.value(QStringLiteral("gift")).toObject();
        giftIdExt = gift.value(QStringLiteral("id_ext")).toVariant().toString();
        giftName = gift.value(QStringLiteral("name")).toString();
        giftPrice = toKop(gift.value(QStringLiteral("price")));
        giftActive = gift.value(QStringLiteral("active")).toBool();
        giftCanUse = gift.value(QStringLiteral("can_use")).toBool();
        SysLog::logText(QStringLiteral("GetMeBack::getGift gift attr: %1 %2 %3 %4 %5")
                            .arg(giftIdExt, giftName)
                            .arg(giftPrice)
                            .arg(giftActive)
                            .arg(giftCanUse));
        return giftActive && giftCanUse ? 0 : 74;
    }
    errText = message.isEmpty() ? tr("Неизвестная ошибка. Запрошенный код не код подарка") : message;
    return 72;
}

QString GetMeBack::getErrText(int code)
{
    switch (code) {
    case 0: return QString();
    case 48: return tr("GetMeBack: карта не найдена");
    case 49: return tr("GetMeBack: Обмен отменён оператором.");
    case 50: return tr("GetMeBack: Таймаут. Нет связи с сервером");
    case 51: return tr("GetMeBack: Ошибка обмена. Нет связи с сервером");
    case 52: return tr("GetMeBack: Ошибка обмена. %1").arg(rcKrt);
    case 53: return tr("GetMeBack: Ошибка обмена 1. %1 %2").arg(rcQue).arg(otvetQue);
    case 54: return tr("GetMeBack: Ошибка ответа от сервера.");
    case 55: return tr("GetMeBack: Ошибка при начислении бонусов.");
    case 56: return tr("Локальные карты: бонусная карта не используется");
    case 57: return tr("GetMeBack: Ошибка при сохранении неотправленных бонусов.");
    case 58:
        return failedInErr ? tr("GetMeBack: Ошибка удаления ошибочных бонусов. %1").arg(failedFn)
                           : tr("GetMeBack: Ошибка удаления неотправленных бонусов. %1").arg(failedFn);
    case 59: return tr("GetMeBack: Ошибка параметров отчёта.");
    case 61: return tr("GetMeBack: Не открыт рабочий файл для записи - <%1>.").arg(otchFn);
    case 62: return otchQue ? tr("GetMeBack: Нет неотправленных транзакций") : tr("GetMeBack: Нет ошибочных транзакций");
    case 63: return tr("GetMeBack: Ошибки инициализации окна");
    case 64: return tr("GetMeBack: Ошибка открытия окна %1").arg(otchWinRc);
    case 65: return tr("GetMeBack: Нет требуемого файла %1").arg(otchRow >= 0 && otchRow < otchList.size() ? otchList.at(otchRow) : QString());
    case 66: return tr("GetMeBack: Ошибка при чтении списка клиентов.");
    case 67: return tr("GetMeBack: Ошибка при чтении файла.");
    case 68: return tr("GetMeBack: Ошибка при возврате бонусов.");
    case 69: return tr("GetMeBack: Идёт обмен.Повторите позже.");
    case 70: return tr("GetMeBack: Нет связи по сети.");
    case 71: return tr("GetMeBack: Ошибка перемещения в папку ошибок. %1").arg(failedFn);
    case 72: return tr("GetMeBack: Ошибка при чтении подарков. %1").arg(errText);
    case 73: return tr("GetMeBack: Бонусная карта не используется.");
    case 74: return tr("GetMeBack: Запрет продажи подарка.");
    case 75: return tr("GetMeBack: Ошибка чтения бонусной карты.");
    case 76: return tr("GetMeBack: Данному покупателю подарок уже продан.");
    case 77: return tr("GetMeBack: Ошибка обмена 2. %1 %2").arg(rcQue).arg(otvetQue);
    default: return tr("GetMeBack: Неизвестная ошибка %1").arg(code);
    }
}

bool GetMeBack::testRcObmenErr(int code)
{
    return code == 49 || code == 50 || code == 51 || code == 52 || code == 54 || code == 69 || code == 70;
}

bool GetMeBack::testRcSaveErrBonus(int code)
{
    return code == 54 || code == 55;
}

void GetMeBack::setRptExecWin(const QString &text, QWidget *parent)
{
    if (!infoMsg)
        return;
    if (rptWin) {
        rptWin->setTitle(text);
        return;
    }
    rptWin = openOperationProgress(parent, text, [this]() { slOtmenaKrt(); });
    winOpen = rptWin != nullptr;
}

void GetMeBack::delRptExecWin()
{
    if (!infoMsg)
        return;
    delete rptWin;
    rptWin = nullptr;
    winOpen = false;
}

void GetMeBack::setRptExecState(const QString &text)
{
    if (rptWin)
        rptWin->setState(text);
}

void GetMeBack::dbgPrintUser(const dezUser &u, const QString &title, bool header)
{
    if (header) {
        qDebug() << "GetMeBack::dbgPrintUser:" << title;
        qDebug().noquote() << getPrintUserZag();
    }
    qDebug().noquote() << QStringLiteral("%1 \"%2\" \"%3\" \"%4\" \"%5\" \"%6\" \"%7\" %8 %9 %10 %11 %12")
                              .arg(u.id_client)
                              .arg(u.id_ext, u.card_num, u.phone, u.name, u.gender, u.group)
                              .arg(u.bonus_k)
                              .arg(u.maxPayBonusK)
                              .arg(u.is_blocked ? QStringLiteral("true") : QStringLiteral("false"))
                              .arg(u.balance)
                              .arg(u.balance_delayed);
}
