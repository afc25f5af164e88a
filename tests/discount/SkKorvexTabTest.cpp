// Korvex table maintenance: the questionnaire layout rebuilt from its
// configuration rows, the administrator's messages, the directory lines
// handed to the engines.
#include "SkKorvexTestUtil.h"

#include "common/Globals.h"
#include "support/TestFiles.h"

#include <QDate>

using z7test::SkKorvexTest;

namespace {

class SkKorvexTab : public SkKorvexTest
{
protected:
    void SetUp() override
    {
        SkKorvexTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(start(), 0);
    }
    void kfg(const QList<QStringList> &list) { rows("Анкета покупателя по бонусной карте/Конфигурация", list); }
    SkdTabRez reset() { return k->resetTab(prefix() + QStringLiteral("Анкета покупателя по бонусной карте/Конфигурация")); }
    QByteArray written()
    {
        QFile f(SkKorvex::ksbkFileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(SkKorvexTab, QuestionnaireLayoutFromItsConfiguration)
{
    kfg({{"Имя", "Текст", "", "40"}, {"Дата рождения", "Дата", "01-01-2000", "1"}, {"НомерКарты", "Цифры", "0", "3"}});
    const SkdTabRez ok = reset();
    EXPECT_EQ(ok.first, 0) << ok.second.toStdString();
    QFile want(z7test::testDataPath(QStringLiteral("korvex_ksbk/ksbk.xml")));
    ASSERT_TRUE(want.open(QIODevice::ReadOnly));
    EXPECT_EQ(written(), want.readAll());

    // a row of a type outside the eight stops the rebuild; nothing written
    QFile::remove(SkKorvex::ksbkFileName());
    kfg({{"Имя", "Текст", "", "40"}, {"Рост", "Целое", "0", "1"}});
    const QString fn = fileOf("Анкета покупателя по бонусной карте/Конфигурация");
    BinFldDsr *type = TabDsr::getTabFld(fk.getFileDsr(fn), QStringLiteral("тип"));
    ASSERT_NE(type, nullptr);
    QByteArray r = fk.getRec(fn, 1);
    TabDsr::intToRec(9, &r, type);
    ASSERT_TRUE(fk.setRec(fn, 1, r));
    const SkdTabRez bad = reset();
    EXPECT_EQ(bad.first, 1);
    EXPECT_TRUE(bad.second.startsWith(QStringLiteral("Ошибка преобразования. Поле неизвестного типа: №2 <Рост>, тип <")))
        << bad.second.toStdString();
    EXPECT_FALSE(QFile::exists(SkKorvex::ksbkFileName()));
    kfg({});
    EXPECT_EQ(reset(), SkdTabRez(1, QStringLiteral("Ошибка преобразования. Пустая таблица")));
    EXPECT_FALSE(QFile::exists(SkKorvex::ksbkFileName()));

    // quotes and brackets in a name or a default read back as typed
    kfg({{"Рост \"см\" <&>", "Целое", "12", "1"}, {"Дата визита", "Дата", "", "1"}, {"Имя", "Текст", "\"Ваня\" & <Ко>", "20"}});
    ASSERT_EQ(reset().first, 0);
    QFile x(SkKorvex::ksbkFileName());
    ASSERT_EQ(m.reg->xmlFileParser(&x), 0) << m.reg->getErrText().toStdString();
    BinTabDsr *a = m.reg->getBinTabDsr(prefix() + QStringLiteral("Анкета покупателя по бонусной карте"));
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->flds->size(), 3);
    EXPECT_EQ(a->flds->at(0)->name, QStringLiteral("Рост \"см\" <&>"));
    QByteArray named = a->dfltRec;
    EXPECT_EQ(TabDsr::reprFromRec(&named, a->flds->at(2), QString()).trimmed(), QStringLiteral("\"Ваня\" & <Ко>"));
    // at the next start every date field has today as its default
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(k->anketaDsr, a);
    EXPECT_EQ(a->flds->at(1)->dflt, QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
    QByteArray d = a->dfltRec;
    EXPECT_EQ(TabDsr::reprFromRec(&d, a->flds->at(1), QString()).trimmed(),
              QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
}

TEST_F(SkKorvexTab, MessagesAndDirectoryLines)
{
    const QString t = prefix() + QStringLiteral("Фикс.скидки");
    EXPECT_EQ(k->tabProg(t), SkdTabRez(1, QStringLiteral("Нет таблицы <%1>.").arg(t)));
    EXPECT_EQ(k->tabChangeMsg(t), QStringLiteral("Нет таблицы <%1>.").arg(t));
    EXPECT_EQ(k->resetTab(t), SkdTabRez(0, QString()));
    // engines off: no directory is served
    for (const char *d : {"altskd", "actskd", "promoskd", "другой"})
        EXPECT_EQ(k->dopSprav(QString::fromLatin1(d), QStringLiteral("open"), QString(), 0), -1) << d;
    ASSERT_EQ(startEngines(), 0);
    ASSERT_EQ(k->dopSprav(QStringLiteral("altskd"), QStringLiteral("open"), QString(), 0), 0);
    const int rc = k->dopSprav(QStringLiteral("altskd"), QStringLiteral("addline"), QStringLiteral("}-1;0"), 7);
    EXPECT_EQ(rc, 607);
    EXPECT_EQ(k->getErrText(rc), k->skdAlt->getErrText(7));
    // a line the engine does not know
    EXPECT_EQ(k->dopSprav(QStringLiteral("altskd"), QStringLiteral("addline"), QStringLiteral("xx"), 8), -1);
    EXPECT_EQ(k->dopSprav(QStringLiteral("promoskd"), QStringLiteral("open"), QString(), 0), -1);
}
