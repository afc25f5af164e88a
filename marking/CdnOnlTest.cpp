// The extended check object: construction, start-up of its sides, the
// message record, the texts of the result codes and the HTTP exchange that
// every side shares.
#include "marking/CdnOnlTest.h"

#include "common/EscapeLookup.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/WaitNoLoop.h"
#include "marking/KtnPrd.h"
#include "net/Http.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"

#include <QDebug>
#include <QFile>
#include <QNetworkRequest>
#include <QUrl>

// A non-zero channel picks the titles and settings tables of the additional check, zero those of
// the main one. The three Http helpers are children of this object and are destroyed with it. Each
// is connected to a slot of its own, because the signal carries only a code and not the side it
// belongs to.
CdnOnlTest::CdnOnlTest(int channel, QObject *parent) : QObject(parent), chan(channel)
{
    const bool dop = chan != 0;
    sTitle = dop ? QStringLiteral("Доп. расширенный контроль марочной продукции")
                 : QStringLiteral("Расширенный контроль марочной продукции");
    sTitleLow = dop ? QStringLiteral("доп. расширенный контроль марочной продукции")
                    : QStringLiteral("расширенный контроль марочной продукции");
    tabOnl = dop ? QStringLiteral("Доп. проверка в режиме online:параметры")
                 : QStringLiteral("Проверка в режиме online:параметры");
    tabHosts = dop ? QStringLiteral("Доп. проверка в режиме online:CDN-площадки")
                   : QStringLiteral("Проверка в режиме online:CDN-площадки");
    tabOfl = dop ? QStringLiteral("Доп. проверка в режиме offline:параметры")
                 : QStringLiteral("Проверка в режиме offline:параметры");
    sOflTitle = dop ? QStringLiteral("Доп. проверка в режиме offline") : QStringLiteral("Проверка в режиме offline");
    // An empty name marks a channel without a keg connection; init tests it before it looks at the
    // keg mode.
    tabKeg = dop ? QString() : QStringLiteral("Кеги пива:подключение");
    onl.prefix = QStringLiteral("CDN. ");
    ofl.prefix = QStringLiteral("Offline. ");
    keg.prefix = QStringLiteral("KEG. ");
    onl.http = new Http(QStringLiteral("CDN_"), this);
    ofl.http = new Http(QStringLiteral("Offline_"), this);
    keg.http = new Http(QStringLiteral("KEG_"), this);
    connect(onl.http, &Http::readyRequest, this, &CdnOnlTest::slOtvetOnlHttp);
    connect(ofl.http, &Http::readyRequest, this, &CdnOnlTest::slOtvetOflHttp);
    connect(keg.http, &Http::readyRequest, this, &CdnOnlTest::slOtvetKegHttp);
    // A placeholder one day ahead, not a date from a reply: rExpire is still empty, so
    // getExpireDate reports it as not valid.
    expire = now().addDays(1);
    qDebug() << "CdnOnlTest::/CdnOnlTest:" << chan << sTitle << tabOnl << tabHosts << tabOfl << tabKeg;
    dbgTestIdTsEd();
}

// Either record may be null and is then skipped. The sides start independently: a failure of the
// online side does not keep the offline or keg side from starting.
void CdnOnlTest::init(TypeErrText_ *onlRez, TypeErrText_ *oflRez)
{
    if (onlRez)
        *onlRez = TypeErrText_();
    if (oflRez)
        *oflRez = TypeErrText_();
    // The second step runs only after the first succeeds, so rc keeps the code of whichever step
    // failed first.
    int rc = initCdn();
    if (rc == 0)
        rc = getCdnSqr();
    // With flOnlTestPrm off, a failed online start is neither logged nor recorded, and onlRez
    // stays in its cleared state.
    if (rc != 0 && flOnlTestPrm) {
        const QString text = cdnCheckErrToStr(rc);
        SysLog::lastErrAddSubMsg(QStringLiteral("Расширенная проверка маркированных товаров."), rc, text);
        if (onlRez)
            *onlRez = TypeErrText_(rc, text);
    }
    rc = initOffline();
    if (rc != 0) {
        const QString text = cdnCheckErrToStr(rc);
        SysLog::lastErrAddSubMsg(QStringLiteral("Офлайн-проверка маркированных товаров."), rc, text);
        if (oflRez)
            *oflRez = TypeErrText_(rc, text);
    }
    // This trace line also does work: initKeg runs as its operand, so deleting the line would drop
    // the keg start-up. Its result is only traced and reaches neither record.
    qDebug() << "CdnOnlTest::init rckeg:" << initKeg();
    koEmlInit();
    if (flCdnEml)
        setDbgVariant(sTitle + QStringLiteral(" отладочный режим."), true);
    if (flOflEml)
        setDbgVariant(sOflTitle + QStringLiteral(" отладочный режим."), true);
    if (!tabKeg.isEmpty() && kegDocStrReg == QStringLiteral("отладочный"))
        setDbgVariant(tabKeg + QStringLiteral(" отладочный режим."), true);
    qDebug() << "CdnOnlTest::init:/" << sTitle << sOflTitle << tabKeg;
}

void CdnOnlTest::setDbgProt(bool on)
{
    dbgProt = on;
    qDebug() << "CdnOnlTest::setDbgProt:" << (on ? "true" : "false");
}

// The table's description and file; a table holding a secret is kept from
// the group and others.
void CdnOnlTest::bindFile(const QString &table, QString *fn, bool *ok, bool secret)
{
    SysLog::logText(QStringLiteral("Марочные изделия/: таблицы."));
    SysLog::logText(QStringLiteral("Марочные изделия/") + table);
    *ok = true;
    KtnPrd::bindTable(table, fn, ok);
    // On failure the caller gets an empty file name rather than one left from an earlier binding.
    if (!*ok)
        fn->clear();
    // The file name is appended directly to srabPath, so an empty path skips the restriction.
    if (*ok && secret && !srabPath.isEmpty())
        QFile::setPermissions(srabPath + *fn, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void CdnOnlTest::warnPlain(const QString &url, const QString &what) const
{
    if (url.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive))
        SysLog::logErrT(QStringLiteral("Марочные товары. %1: %2 передаются по открытому каналу http.")
                            .arg(sTitle, what));
}

// The code chooses between the error log and the plain log. msgAll grows with each call, while
// codeLast and msgLast keep just the latest message; checkCdnMarkaProc relies on that when it
// copies msgLast into det309 after a failed exchange.
void CdnOnlTest::lastMsg(int code, const QString &text)
{
    const QString line = QStringLiteral("Марочные товары. ") + text;
    if (code != 0)
        SysLog::logErrT(line);
    else
        SysLog::logText(line);
    if (!msgAll.isEmpty())
        msgAll += QStringLiteral("\r\n");
    msgAll += text;
    codeLast = code;
    msgLast = text;
}

// Several texts (13, 211, 213, 303, 306, 307, 309) come from members filled when the failure was
// met, so ask for them after that point and before the next check changes them. For example,
// checkCdnMarkaProc sets det309 just before it returns 309.
QString CdnOnlTest::cdnCheckErrToStr(int code) const
{
    QString t;
    switch (code) {
    case 0: t = QStringLiteral("ошибки отсутствуют"); break;
    case 1: t = QStringLiteral("ошибка валидации КМ"); break;
    case 2: t = QStringLiteral("КМ не содержит GTIN"); break;
    case 3: t = QStringLiteral("КМ не содержит серийный номер"); break;
    case 4: t = QStringLiteral("КМ содержит недопустимые символы"); break;
    case 5: t = QStringLiteral("ошибка верификации крипто-подписи КМ (формат крипто-подписи не соответствует типу КМ)"); break;
    case 6: t = QStringLiteral("ошибка верификации крипто-подписи КМ (крипто-подпись не валидная)"); break;
    case 7: t = QStringLiteral("ошибка верификации крипто-подписи КМ (крипто-ключ не валиден)"); break;
    case 8: t = QStringLiteral("КМ не прошел верификацию в стране эмитента"); break;
    case 9: t = QStringLiteral("Найденные AI в КМ не поддерживаются"); break;
    case 10: t = QStringLiteral("КМ не найден в ГИС МТ"); break;
    case 11: t = QStringLiteral("КМ не найден в трансгране"); break;
    case 12: t = QStringLiteral("Офлайн-проверка: КМ заблокирован в ГИС МТ"); break;
    case 13: t = det13; break;
    case 14: t = QStringLiteral("КМ заблокирован в ГИС МТ"); break;
    case 201: t = QStringLiteral("Нет доступных площадок"); break;
    case 202: t = QStringLiteral("Ошибка HTTP при получении списка CDN-площадок"); break;
    case 204: t = QStringLiteral("Получен пустой список CDN-площадок"); break;
    case 205: t = QStringLiteral("Ошибки при формировании CDN"); break;
    case 206: t = QStringLiteral("Нет сети для получения списка CDN-площадок"); break;
    case 207: t = QStringLiteral("Нет URL для расширенной проверки марок"); break;
    case 211: t = det211; break;
    case 212: t = QStringLiteral("При проверке марки нет марки в ответе "); break;
    case 213: t = det213; break;
    case 214: t = QStringLiteral("Реквизит 1265 из ответа не помещается в чек"); break;
    case 221: t = QStringLiteral("Неверный аутентификационный токен"); break;
    case 301: t = QStringLiteral("Нет проверки по CDN-площадкам"); break;
    case 302: t = QStringLiteral("Нет файла площадок"); break;
    case 303: t = QStringLiteral("Не получен список CDN-площадок. %1").arg(det303); break;
    case 304: t = QStringLiteral("Не сформирован файл CDN-площадок из списка."); break;
    case 305: t = QStringLiteral("Нет офлайн-проверки"); break;
    case 306: t = QStringLiteral("Сервер офлайн-проверки в состоянии инициализации. Статус %1").arg(oflStatusText); break;
    case 307: t = QStringLiteral("Сервер офлайн-проверки не готов к работе. Статус %1").arg(oflStatusText); break;
    case 308: t = QStringLiteral("Ошибки в параметрах сервера офлайн-проверки"); break;
    case 309: t = det309; break;
    case 310: t = QStringLiteral("Сервис трансграничной проверки кодов недоступен"); break;
    case 311: t = QStringLiteral("Осн. проверка: превышено время проверки в ГИС МТ"); break;
    case 330: t = QStringLiteral("Нет проверки по ТСПИоТ"); break;
    case 331:
    case 332: t = QStringLiteral("Проверка по ТСПИоТ. %1").arg(QString()); break;
    default: t = QStringLiteral("Неизвестная ошибка %1").arg(code); break;
    }
    // The channel prefix goes before every text, the one for code 0 included, with no space: code
    // 10 on channel 0 gives "Осн.пров.КМ не найден в ГИС МТ".
    return (chan == 0 ? QStringLiteral("Осн.пров.") : QStringLiteral("Доп.пров.")) + t;
}

// ---- The exchange family ----

int CdnOnlTest::post(Side &s, const QString &url, const QString &body, int method, int tmtMs,
                     const QByteArray &authName, const QByteArray &authValue, bool clientId)
{
    // Counted before the URL is tested, so a refused request also has its own number in the
    // messages.
    s.cntStr = QString::number(++s.cnt);
    if (url.isEmpty()) {
        lastMsg(1, s.prefix + s.cntStr + QStringLiteral(" Ошибка программы. Нет url."));
        // The message is already given here; testRpl recognises 207 and turns it into a plain
        // failure without a second message.
        return 207;
    }
    // Cleared before sending: a flag left true by the previous exchange would end the wait below
    // at once, and the old code and body would be judged as the new answer.
    s.arrived = false;
    s.code = 0;
    s.isHttp = false;
    s.text.clear();
    const QByteArray data = body.toUtf8();
    QNetworkRequest req{QUrl(url)};
    req.setRawHeader("Host", url.section(QLatin1Char('/'), 2, 2).toLocal8Bit());
    req.setRawHeader("Content-type", "application/json");
    req.setRawHeader(authName, authValue);
    if (clientId)
        req.setRawHeader("X-ClientId", fnPadded.toLatin1());
    // Counts UTF-8 bytes, not characters; a Cyrillic letter takes two.
    req.setRawHeader("Content-Length", QByteArray::number(data.size()));
    s.http->processRequest(method, req, data, s.prefix + s.cntStr);
    WaitNoLoop wait(100);
    // The answer's slot sets arrived while the steps run events. A limit of 1500 allows at most 15
    // steps, and so does 1450, as a started step is run in full.
    for (int ms = 0; !s.arrived && ms < tmtMs; ms += 100)
        wait.step(true);
    // Zero means only that something arrived. The answer may still carry an error, which testRpl
    // finds from s.code and s.text.
    return s.http->abortIfTmt(&s.arrived) ? 1 : 0;
}

// Returns the raw exchange result; the caller passes it to cdnTestRpl for judging, whereas oflPost
// does both.
int CdnOnlTest::cdnPost(const QString &url, const QString &body, int method, int tmtMs)
{
    return post(onl, url, body, method, tmtMs, "X-API-KEY", token.toLocal8Bit(), false);
}

int CdnOnlTest::kegPost(const QString &url, const QString &body, int method, int tmtMs)
{
    return post(keg, url, body, method, tmtMs, "Authorization", "Bearer " + kegToken.toLocal8Bit(), false);
}

int CdnOnlTest::oflPost(const QString &path, int method, const QString &body)
{
    // Repeated here because the return for an empty URL never reaches the same reset in post, and
    // the previous answer would remain readable.
    ofl.code = 0;
    ofl.isHttp = false;
    ofl.text.clear();
    if (oflUrl.isEmpty()) {
        ofl.cntStr = QString::number(++ofl.cnt);
        lastMsg(1, ofl.prefix + ofl.cntStr + QStringLiteral(" Ошибка программы. Нет url."));
        return 1;
    }
    // Only the credentials are encoded, not the scheme word: user "a" with password "b" gives
    // "Basic YTpi".
    const QByteArray basic = "Basic " + (oflUser + QLatin1Char(':') + oflPass).toLocal8Bit().toBase64();
    // The path is joined to the base URL as it is, so one of the two has to supply the slash.
    const int rc = post(ofl, oflUrl + path, body, method, oflTmt, "Authorization", basic, true);
    return testRpl(ofl, rc);
}

int CdnOnlTest::cdnTestRpl(int rc)
{
    return testRpl(onl, rc);
}

int CdnOnlTest::kegTestRpl(int rc)
{
    return testRpl(keg, rc);
}

int CdnOnlTest::testRpl(Side &s, int rc)
{
    if (rc == 207)
        return 1;
    const QString head = s.prefix + s.cntStr;
    int status = 0;
    const int r = judgeAnswer(rc, s.code, s.isHttp, s.text, {head, head, s.cntStr}, false,
                              [this](int level, const QString &t) { lastMsg(level, t); }, &status);
    // A status found in the body replaces the answer's code, so that checkCdnMarkaLoop can act on
    // it: code 0 with "HTTP ERROR 503" in the body becomes 503 with isHttp set, and the attempt
    // counts as a server failure. Zero means none was found and keeps the code from onAnswer.
    if (status != 0) {
        s.code = status;
        s.isHttp = status >= 100;
    }
    return r;
}

// The order of the tests matters: nothing arrived, then code 111, then other error codes, and last
// an error status. The first match gives the one message and ends the judging.
int CdnOnlTest::judgeAnswer(int rc, int code, bool isHttp, const QString &text, const Heads &heads, bool statusLine,
                            const std::function<void(int, const QString &)> &msg, int *status)
{
    // Set at once, so the early returns also leave the caller a defined value.
    if (status)
        *status = 0;
    if (rc == 1) {
        msg(statusLine ? 1 : code, heads.tmt + QStringLiteral(" Нет связи с сервером. Проверьте настройки."));
        return 1;
    }
    // Has to precede the general branch below, which would give the answer's body as the message
    // instead.
    if (code == 111) {
        msg(code, heads.head + QStringLiteral(" Нет связи с сервером. Сервер не работает или неверные настройки."));
        return 1;
    }
    // With statusLine an HTTP 409 goes on to the status texts below; without it st stays empty and
    // the next branch reports the same answer with its body.
    QString st = statusLine && isHttp && code >= 400 ? QString::number(code) : QString();
    if (code != 0 && st.isEmpty()) {
        msg(code, heads.head + QLatin1Char(' ') + text);
        return 1;
    }
    const int at = text.indexOf(QStringLiteral("HTTP ERROR"));
    if (st.isEmpty() && at < 0)
        return 0;
    // The marker is 10 characters long, so 11 also skips the separator: "HTTP ERROR 503" yields
    // "503".
    if (st.isEmpty())
        st = text.mid(at + 11, 3);
    // Text that is no number gives 0. The result is still a failure, the message shows the text as
    // found, and with statusLine the level is raised to 1.
    const int n = st.toInt();
    if (status)
        *status = n;
    if (n == 400)
        msg(n, heads.head + QStringLiteral(" Ошибка формата запроса"));
    else if (n == 409)
        msg(n, heads.head + QStringLiteral(" Задание с таким uuid уже есть на сервере"));
    else
        msg(n == 0 && statusLine ? 1 : n, heads.tag + QStringLiteral(" Ошибка запроса к серверу %1").arg(st));
    return 1;
}

// An answer with an HTTP error status keeps that status as its code: the
// network library's own error numbers (an HTTP 500 arrives as its 401) are
// never taken for one.
void CdnOnlTest::onAnswer(Side &s, int code)
{
    const int status = s.http->httpStatus();
    // Both conditions are needed: code 0 stays a success whatever the status, and a network error
    // without an HTTP status keeps the library's number with isHttp false.
    s.isHttp = code != 0 && status >= 400;
    s.code = s.isHttp ? status : code;
    s.text = QString::fromUtf8(s.http->ansRequest());
    // Ends the wait in post, so it follows the fields that are read after that wait. The status
    // and body are taken before delReply lets the reply go.
    s.arrived = true;
    s.http->delReply();
}

void CdnOnlTest::slOtvetOnlHttp(int code)
{
    onAnswer(onl, code);
}

void CdnOnlTest::slOtvetOflHttp(int code)
{
    onAnswer(ofl, code);
}

void CdnOnlTest::slOtvetKegHttp(int code)
{
    onAnswer(keg, code);
}
