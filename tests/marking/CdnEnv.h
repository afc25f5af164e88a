#ifndef Z7_TESTS_MARKING_CDNENV_H
#define Z7_TESTS_MARKING_CDNENV_H

// A check object of a channel over the built-in descriptions of the online
// and offline tables in a private work folder, a settable clock, and
// loopback HTTP responders standing in for the hosts and the local module.

#include "net/NetTestUtil.h"
#include "support/DebugLog.h"
#include "tables/FileKeshTestUtil.h"

#include "net/Obmen.h"
#include "marking/CdnOnlTest.h"
#include "marking/KtnPrd.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/SysAdm.h"

#include <gtest/gtest.h>

#include <QMap>
#include <memory>

namespace z7test {

inline QByteArray jsonAnswer(const QByteArray &json, int code = 200, const QByteArray &reason = "OK")
{
    return nettest::httpAnswer(code, reason, json);
}

// The header lines of a recorded request, in their order.
inline QList<QByteArray> headerNames(const QByteArray &request)
{
    QList<QByteArray> out;
    const QList<QByteArray> lines = request.left(request.indexOf("\r\n\r\n")).split('\n');
    for (int i = 1; i < lines.size(); ++i)
        out << lines.at(i).left(lines.at(i).indexOf(':')).trimmed();
    return out;
}

inline QByteArray headerValue(const QByteArray &request, const QByteArray &name)
{
    const QList<QByteArray> lines = request.left(request.indexOf("\r\n\r\n")).split('\n');
    for (const QByteArray &l : lines)
        if (l.toLower().startsWith(name.toLower() + ':'))
            return l.mid(name.size() + 1).trimmed();
    return QByteArray("<none>");
}

inline QByteArray bodyOf(const QByteArray &request)
{
    return request.mid(request.indexOf("\r\n\r\n") + 4);
}

// The exchange's network check answering "no network".
class NoNetObmen : public Obmen
{
public:
    bool testNet(const QString &) override { return false; }
};

class CdnEnv : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString err;
        ASSERT_TRUE(builtInDescriptions(QStringLiteral(":/data/tab/ktncdn.xml"), &err)) << err.toStdString();
        wd.keep(fileKesh);
        wd.keep(sysAdm);
        wd.keep(obmen);
        fileKesh = &fk;
        sysAdm = &sa;
        obmen = nullptr;
        sa.setKeshFileAttr();
        at = QDateTime(QDate(2026, 5, 4), QTime(10, 0));
    }

    // Row 0 of a table of the marking folder gets these field values.
    QString table(const QString &name, const QMap<QString, QString> &values)
    {
        QString fn;
        bool ok = true;
        KtnPrd::bindTable(name, &fn, &ok);
        EXPECT_TRUE(ok) << name.toStdString();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            EXPECT_TRUE(fk.setReprToFile(fn, 0, it.key(), it.value())) << it.key().toStdString();
        return fn;
    }
    QString onlTable(int chan, const QMap<QString, QString> &values)
    {
        return table(chan ? QStringLiteral("Доп. проверка в режиме online:параметры")
                          : QStringLiteral("Проверка в режиме online:параметры"),
                     values);
    }
    QString oflTable(int chan, const QMap<QString, QString> &values)
    {
        return table(chan ? QStringLiteral("Доп. проверка в режиме offline:параметры")
                          : QStringLiteral("Проверка в режиме offline:параметры"),
                     values);
    }
    // The base of a responder's URL ("http://127.0.0.1:port").
    static QString base(const nettest::Responder &r) { return r.url(QString()).toString(); }

    // An online side with its settings pointing at the responder.
    QMap<QString, QString> onlSettings(const QString &url, const QString &token = QStringLiteral("tok-secret-1"))
    {
        return {{QStringLiteral("продуктивный URL"), url},
                {QStringLiteral("token"), token},
                {QStringLiteral("таймаут получения списка CDN-площадок(мс)"), QStringLiteral("2000")},
                {QStringLiteral("таймаут проверки марки(мс)"), QStringLiteral("2000")}};
    }

    std::unique_ptr<CdnOnlTest> make(int chan)
    {
        auto c = std::make_unique<CdnOnlTest>(chan);
        c->clock = [this]() { return at; };
        return c;
    }

    // Host rows: URL and average.
    void hostRows(CdnOnlTest &c, const QList<QPair<QString, int>> &rows)
    {
        ASSERT_GE(fk.resetFile(c.hostsFn), 0);
        ASSERT_EQ(fk.dobavRecDflt(c.hostsFn, rows.size()), 0);
        for (int i = 0; i < rows.size(); ++i) {
            ASSERT_TRUE(fk.setReprToFile(c.hostsFn, i, QStringLiteral("URL"), rows.at(i).first));
            ASSERT_TRUE(fk.setIntToFile(c.hostsFn, i, QStringLiteral("средн.время проверки(мс)"), rows.at(i).second));
        }
    }
    int blocked(CdnOnlTest &c, int row) { return fk.getIntFromFile(c.hostsFn, row, QStringLiteral("блокировка")); }
    QString field(const QString &fn, int row, const QString &f)
    {
        return fk.getReprFromFile(fn, row, f, QString::fromLatin1(fmtPlain)).trimmed();
    }

    WorkDir wd;
    FileKesh fk;
    SysAdm sa;
    QDateTime at;
};

} // namespace z7test

#endif
