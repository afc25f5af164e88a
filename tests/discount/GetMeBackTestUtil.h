/*
 * Builds the service's answers as text, takes recorded requests apart and provides the fixture
 * that ties both to a running discount system. SetUp loads the table descriptions, swaps several
 * process-wide settings for test values and calls startDez, which writes the options with the
 * peer's current port and starts the system. A test then sets the peer's answer, calls the client
 * through dez() and looks at the requests the peer kept. TearDown puts the shared settings back,
 * so cases do not affect each other.
 */
#ifndef Z7_TESTS_DISCOUNT_GETMEBACKTESTUTIL_H
#define Z7_TESTS_DISCOUNT_GETMEBACKTESTUTIL_H

// The Korvex discount system with its GetMeBack bonus client switched on,
// over a temporary work folder, talking to a scripted HTTP peer on
// 127.0.0.1 that keeps every request and answers as the case says.

#include "SkKorvexTestUtil.h"
#include "../net/NetTestUtil.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/NetObmen.h"
#include "common/SysLog.h"
#include "discount/GetMeBack.h"
#include "net/Obmen.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace z7test {

// The exchange object whose network check fails.
class NoNetObmen : public Obmen
{
public:
    // Fails for whatever address is asked, without touching the network.
    bool testNet(const QString &) override { return false; }
};

inline QByteArray httpOk(const QByteArray &json)
{
    return nettest::httpAnswer(200, "OK", json);
}

// One client of the service as it answers.
inline QByteArray userJson(int id, const char *card, const char *phone, const char *name, const char *balance)
{
    // The arguments are spliced in unescaped. That lets a case give the balance as a number
    // (15.456), as 1e300 or as a quoted word, but a quote in a name would break the JSON.
    return QByteArray("{\"id_client\":") + QByteArray::number(id) + ",\"id_ext\":\"e" + QByteArray::number(id)
           + "\",\"card_num\":\"" + card + "\",\"phone\":\"" + phone + "\",\"name\":\"" + name
           + "\",\"gender\":\"m\",\"group\":\"g\",\"bonus_k\":1,\"maxPayBonusK\":50,\"is_blocked\":false,\"balance\":"
           + balance + ",\"balance_delayed\":0}";
}

inline QByteArray usersAnswer(const QList<QByteArray> &users, int total)
{
    // The total is independent of the list, so a case can contradict it, for example one client
    // with a total of 0 or no clients with a total of 3.
    QByteArray list;
    for (const QByteArray &u : users)
        list += (list.isEmpty() ? "" : ",") + u;
    return httpOk("{\"meta\":{\"limit\":1,\"offset\":0,\"total\":" + QByteArray::number(total) + "},\"users\":[" + list
                  + "]}");
}

inline QByteArray bodyOf(const QByteArray &request)
{
    // The 4 skips the blank line's own bytes; the request must contain that line.
    return request.mid(request.indexOf("\r\n\r\n") + 4);
}

inline QByteArray headerOf(const QByteArray &request, const QByteArray &name)
{
    // Only the part before the blank line is searched, so a colon in the JSON body is never taken
    // for a header.
    for (const QByteArray &l : request.left(request.indexOf("\r\n\r\n")).split('\n')) {
        const int c = l.indexOf(':');
        // The request line has no colon and is passed over. Names compare without regard to case,
        // and the value runs from the first colon on, so a host with a port stays whole.
        if (c > 0 && l.left(c).trimmed().toLower() == name.toLower())
            return l.mid(c + 1).trimmed();
    }
    return QByteArray();
}

inline QJsonObject jsonOf(const QByteArray &text)
{
    // Text that is not JSON, or whose top level is no object, gives an empty object.
    return QJsonDocument::fromJson(text).object();
}

inline QString readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

inline QStringList filesIn(const QString &dir)
{
    // Bare names sorted by name, so a test can compare the list directly.
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

class GetMeBackTest : public SkKorvexTest
{
protected:
    void SetUp() override
    {
        SkKorvexTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so the failure has to be
        // checked here before going on.
        if (HasFatalFailure())
            return;
        // The descriptions must be parsed before rows and startDez use their tables.
        for (const char *res : {":/data/sys/sysadm.xml", ":/data/tab/kgmb.xml"}) {
            QFile x(QString::fromLatin1(res));
            ASSERT_EQ(m.reg->xmlFileParser(&x), 0) << res << m.reg->getErrText().toStdString();
        }
        map.setKeshFileAttr();
        // The exchange object is taken away for the test and the old pointer kept for TearDown.
        savedObmen = obmen;
        obmen = nullptr;
        savedTestMode = SysLog::flTestMode;
        SysLog::flTestMode = false;
        savedSobm = sobmPath;
        sobmPath = work.path() + QStringLiteral("/obmen/");
        QDir().mkpath(sobmPath);
        // The call returns the previous setting, which is kept for TearDown.
        savedBlk = httpSetBlkParm(false);
        // Scheme 1 is the one that startDez names in its options, so it is written before the
        // start.
        rows("Бонусы", {{"1", "Схема", "3.00", "0", "", "1"}});
        ASSERT_EQ(startDez(), 0);
    }
    void TearDown() override
    {
        obmen = savedObmen;
        SysLog::flTestMode = savedTestMode;
        sobmPath = savedSobm;
        static_cast<void>(httpSetBlkParm(savedBlk)); // the setting it replaces is not needed
        // These two are cleared rather than restored, so a name left by one test does not reach
        // the next.
        httpDezObmenFl = false;
        httpDezObmenName.clear();
        SkKorvexTest::TearDown();
    }
    // The discount system started afresh with the service on, talking to
    // the peer; more options after the fixture's.
    int startDez(const QList<std::tuple<const char *, const char *, const char *>> &more = {})
    {
        port = QByteArray::number(peer.server.serverPort());
        // The rows hold bare pointers, so the text behind each must live until start has used it;
        // adr() keeps its own in a member for that reason.
        QList<std::tuple<const char *, const char *, const char *>> o{
            {"Опции бонусных скидок", "GetMeBack", "+"},
            {"Опции бонусных скидок", "GetMeBack:тип HTTP-сервера", "http"},
            {"Опции бонусных скидок", "GetMeBack:учётная запись", "shop"},
            {"Опции бонусных скидок", "GetMeBack:ключ", "K3y-s3cr3t"},
            {"Опции бонусных скидок", "GetMeBack:домен", "gmb.test"},
            {"Опции бонусных скидок", "GetMeBack:адрес сервера", adr()},
            {"Опции бонусных скидок", "GetMeBack:отправка очереди транзакций", "периодически"},
            {"Опции бонусных скидок", "GetMeBack:код бонусной схемы", "1"},
            {"Опции бонусных скидок", "GetMeBack:таймаут обмена с сервером(сек.) при поиске карты", "2"},
            {"Опции бонусных скидок", "GetMeBack:таймаут обмена с сервером(сек.) при отправке очереди транзакций", "2"}};
        o += more;
        const int rc = start(o);
        // A failure of the system's start comes first; otherwise the result is the bonus client's
        // own code, 0 when it is ready.
        return rc != 0 ? rc : k->dezInitRc;
    }
    const char *adr()
    {
        adrText = "127.0.0.1:" + port;
        return adrText.constData();
    }
    // The reference points into k, so it has to be taken again after k is replaced.
    GetMeBack &dez() { return k->dez; }
    QString qdir() const { return work.path() + QStringLiteral("/gmb"); }
    QString edir() const { return work.path() + QStringLiteral("/gmberr"); }
    // A queue or error file of two or three lines.
    void stored(const QString &dir, const QString &name, const QStringList &lines)
    {
        ASSERT_TRUE(GetMeBack::linesToFile(dir + QLatin1Char('/') + name, lines));
    }
    // The receipt header: type 2 a sale, 3 a return.
    void header(int type, int nom, const QString &fio, int cashier = 3)
    {
        bool ok = false;
        // Record 0 is replaced, not added, and the date is fixed at 16.12.2026 10:05:07 so that
        // texts built from it can be compared.
        chek.replRec(0, j().creKasIdfRec(QStringLiteral("CHEKNACH"), QStringLiteral("01"), cashier, nom, type, 0,
                                         QDate(2026, 12, 16), QTime(10, 5, 7), KoefOpl(), 5, fio, 1, 0),
                     &ok);
        ASSERT_TRUE(ok);
    }
    // The bonus-service card with its accrual ("доп2").
    void dezCard(const char *card, int accrual)
    {
        bool ok = false;
        // Both signs of failure are checked: a negative record number and the ok flag.
        ASSERT_GE(chek.putNewRec(j().creDK(QStringLiteral("GMBK"), card, 0, 0, accrual, 0, QStringLiteral("DEZ")), &ok, false), 0);
        ASSERT_TRUE(ok);
    }
    void sum1(const char *op, int amount)
    {
        bool ok = false;
        ASSERT_GE(chek.putNewRec(j().creSum1Rec(QString::fromLatin1(op), amount, 0), &ok, false), 0);
        ASSERT_TRUE(ok);
    }
    // A bonus discount on goods line n.
    void bonusOn(int n, int amount)
    {
        bool ok = false;
        // The amount is attached as a sub-record to line n, which must already be in the receipt.
        chek.insRecIfTovSubkopMis(n, j().creStp(QStringLiteral("SKDTOVPARM"), QStringLiteral("SKDBONTOV"), 0, 0, amount),
                                  &ok);
        ASSERT_TRUE(ok);
    }

    nettest::Responder peer;
    QByteArray port, adrText;
    Obmen *savedObmen = nullptr;
    bool savedTestMode = false;
    bool savedBlk = false;
    QString savedSobm;
};

} // namespace z7test

#endif
