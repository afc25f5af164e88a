// Korvex table maintenance: the questionnaire layout rebuilt from its
// configuration rows, the administrator's messages, the directory lines
// handed to the engines.
#include "SkKorvexTestUtil.h"

#include "common/Globals.h"
#include "common/OwnFiles.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QDir>
#include <QTextCodec>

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
    // FIXED: a saved table of the system is named as changed, not as missing
    EXPECT_EQ(k->tabChangeMsg(t), QStringLiteral("Таблица %1 изменена.").arg(t));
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

namespace {

// A questionnaire layout built the way the administrator's configuration
// builds it, and the editor scripted: it types the values and leaves with
// the answer given.
class SkKorvexAnk : public SkKorvexTab
{
protected:
    void SetUp() override
    {
        SkKorvexTab::SetUp();
        if (HasFatalFailure())
            return;
        kfg({{"Имя", "Текст", "", "20"}, {"НомерКарты", "Текст", "", "20"}});
        ASSERT_EQ(reset().first, 0);
        QFile x(SkKorvex::ksbkFileName());
        ASSERT_EQ(m.reg->xmlFileParser(&x), 0);
        ASSERT_EQ(start(), 0);
        ASSERT_NE(k->anketaDsr, nullptr);
        link.localUnldDir = work.path() + QStringLiteral("/unld");
        saved = SkKorvex::anketaEdit;
        SkKorvex::anketaEdit = [this](const QString &file, BinTabDsr *layout, const QString &screen,
                                      const QString &title, QObject *) {
            ++opened;
            lastScreen = screen;
            lastTitle = title;
            EXPECT_EQ(layout, k->anketaDsr);
            EXPECT_EQ(fk.getRowsOfFile(file, false), 1);
            for (auto it = typed.cbegin(); it != typed.cend(); ++it)
                EXPECT_TRUE(fk.setReprToFile(file, 0, it.key(), it.value()));
            return answer;
        };
    }
    void TearDown() override
    {
        SkKorvex::anketaEdit = saved;
        SkKorvexTab::TearDown();
    }
    QStringList unloaded() const
    {
        return QDir(work.path() + QStringLiteral("/unld")).entryList(QDir::Files);
    }
    QMap<QString, QString> typed;
    int answer = 0;
    int opened = 0;
    QString lastScreen, lastTitle;
    decltype(SkKorvex::anketaEdit) saved;
};

} // namespace

TEST_F(SkKorvexAnk, QuestionnaireFiles)
{
    typed = {{QStringLiteral("Имя"), QStringLiteral("Пётр")}, {QStringLiteral("НомерКарты"), QStringLiteral("123456")}};
    ASSERT_EQ(k->anketaPokRpt(nullptr), 0);
    EXPECT_EQ(lastScreen, QStringLiteral("Настройки скидок/Tellor Korvex/Анкета покупателя по бонусной карте"));
    EXPECT_EQ(lastTitle, QStringLiteral("Анкета покупателя"));
    QFile f(work.path() + QStringLiteral("/unld/anketa123456.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray cp1251 = QTextCodec::codecForName("Windows-1251")->fromUnicode(
        QStringLiteral("Имя;НомерКарты\r\nПётр;123456\r\n"));
    EXPECT_EQ(f.readAll(), cp1251);
    f.close();
    // the program's by its record, whoever owns it after the next start
    QString rel;
    const std::optional<ForeignRoot::Identity> id = ForeignRoot::holding(f.fileName(), &rel).identity(rel);
    ASSERT_TRUE(id.has_value());
    EXPECT_TRUE(OwnFiles::vouches(f.fileName(), *id, cp1251));
    // the same card again: the file replaced; the last one edited again
    typed = {{QStringLiteral("Имя"), QStringLiteral("Анна")}};
    ASSERT_EQ(k->redAnketaPokRpt(nullptr), 0);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith(QTextCodec::codecForName("Windows-1251")->fromUnicode(
        QStringLiteral("Имя;НомерКарты\r\nАнна;123456"))));
    f.close();
    EXPECT_EQ(unloaded(), QStringList{QStringLiteral("anketa123456.txt")});

    // cancelled: 33, nothing written; an editor that cannot be made: 32
    QFile::remove(f.fileName());
    answer = 1;
    EXPECT_EQ(k->anketaPokRpt(nullptr), 33);
    answer = -1;
    EXPECT_EQ(k->anketaPokRpt(nullptr), 32);
    EXPECT_TRUE(unloaded().isEmpty());
    // a card number that is not digits names no file, inside the folder or out
    answer = 0;
    for (const char *nom : {"", "12/34", "../x", "12.5"}) {
        typed = {{QStringLiteral("НомерКарты"), QString::fromLatin1(nom)}};
        EXPECT_EQ(k->anketaPokRpt(nullptr), 34) << nom;
    }
    EXPECT_TRUE(unloaded().isEmpty());
    EXPECT_FALSE(QFile::exists(work.path() + QStringLiteral("/x")));
    EXPECT_FALSE(QFile::exists(work.path() + QStringLiteral("/anketa.txt")));
}
