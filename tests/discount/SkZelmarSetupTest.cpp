#include "SkZelmarTestUtil.h"

#include "directories/SpravWgtBar.h"

#include <QFileInfo>
#include <QTemporaryFile>

using z7test::SkZelmarTest;

namespace {

class SkZelmarSetup : public SkZelmarTest
{
protected:
    // Parses a copy of a built-in description file with one piece removed.
    void parseWithout(const char *resource, const QString &cut)
    {
        QFile in(QString::fromLatin1(resource));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(in.readAll());
        ASSERT_TRUE(text.contains(cut)) << cut.toStdString();
        text.remove(cut);
        drop(resource);
        QFile out(work.path() + QStringLiteral("/cut.xml"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text.toUtf8());
        out.close();
        ASSERT_EQ(m.reg->xmlFileParser(&out), 0) << m.reg->getErrText().toStdString();
    }
    // The map's folders go before a map is read again.
    void drop(const char *resource)
    {
        if (QString::fromLatin1(resource).contains(QLatin1String("sysadm")))
            for (const char *folder : {"sysadm/Доп. учётная система/Ostrivan Tellor/",
                                       "sysadm/Настройки скидок/Ostrivan Tellor/"})
                m.reg->removeXmlObj(QString::fromUtf8(folder));
    }
    void parse(const char *resource)
    {
        drop(resource);
        QFile f(QString::fromLatin1(resource));
        ASSERT_EQ(m.reg->xmlFileParser(&f), 0);
    }
};

} // namespace

TEST_F(SkZelmarSetup, StartsWithItsTablesAndLogsTheDefaults)
{
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(z->name(), QStringLiteral("Ostrivan Tellor"));
    EXPECT_EQ(z->getSkdType(nullptr), 0);
    EXPECT_EQ(z->odk(), 0);
    // an empty "Тип скидки" reads as its default
    ASSERT_TRUE(fk.setFile(z->optFn, QByteArray()));
    z7test::LogCapture log;
    z.reset(new SkZelmar);
    ASSERT_EQ(z->init(), 0);
    EXPECT_EQ(z->getSkdType(nullptr), 0);
    EXPECT_TRUE(log.lines().contains(QStringLiteral("   Тип скидки: не используется <по умолчанию>")))
        << log.lines().join(QLatin1Char('\n')).toStdString();
    // the option tables were made with their defaults
    for (const char *t : {"Опции", "Опции автоматических скидок", "Опции ручных скидок"})
        EXPECT_TRUE(QFileInfo::exists(work.path() + fileOf(t))) << t;
    EXPECT_NE(z->tmpChek, nullptr);
    EXPECT_EQ(z->tmpChek->name, QStringLiteral("SkZelmar"));
    // the link's separator stays the default without its options
    EXPECT_EQ(z->razdTxt, QStringLiteral(","));

    // the menu and shift reports; a shift list is not given a name twice
    QStringList menu;
    z->getReports(&menu);
    EXPECT_EQ(menu, (QStringList{QStringLiteral("ЖН: Справочник карт в текст"), QStringLiteral("ЖН: Новая бонусная карта"),
                                 QStringLiteral("ЖН: Отчёт по бонусам текущей смены")}));
    z->bonOplOn = true;
    QStringList shift;
    z->getSmenReports(&shift);
    z->getSmenReports(&shift);
    EXPECT_EQ(shift, QStringList{QStringLiteral("ЖН: Отчёт по бонусам")});
    // the debug protocol follows the link's message level
    link.setDbgParm(1);
    z->setDbgProt();
    EXPECT_TRUE(z->dbgProt);
}

TEST_F(SkZelmarSetup, WithoutTheLinkItRefusesBeforeReadingATable)
{
    pduszelmar = nullptr;
    z7test::LogCapture log;
    EXPECT_EQ(start(), 68);
    EXPECT_EQ(z->getErrText(68), QStringLiteral("Ошибка 68 Доп. учётная система не Ostrivan Tellor"));
    EXPECT_TRUE(z->optFn.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(work.path() + fileOf("Опции")));
}

TEST_F(SkZelmarSetup, AMissingDescriptionOrFileNameStopsTheStart)
{
    const struct {
        const char *resource;
        const char *cut;
        int rc;
    } cases[] = {
        {":/data/tab/kskdzelmar.xml", "<td n=\"Настройки скидок/Ostrivan Tellor/Опции/Конфигурация полей\" rows=\"1\">", 32},
        {":/data/sys/sysadm_duszlm.xml", "<safd n=\"Опции\" id=\"skdzlm.opt\" req=\"1\" spec=\"1\"/>", 33},
        {":/data/tab/kskdzelmar.xml",
         "<td n=\"Настройки скидок/Ostrivan Tellor/Дисконтные карты/Конфигурация полей\" rows=\"0\">", 41},
        {":/data/sys/sysadm_duszlm.xml", "<safd n=\"Дисконтные карты\" id=\"skdzlm_dk.bin\" spec=\"1\"/>", 42},
        {":/data/tab/kskdzelmar.xml",
         "<td n=\"Настройки скидок/Ostrivan Tellor/Счастливый час/Конфигурация полей\" rows=\"0\">", 43},
        {":/data/sys/sysadm_duszlm.xml", "<safd n=\"Подарки\" id=\"skdzlm_pdrk.bin\" kesh=\"0\" del=\"1\" subdir=\"dat\"/>",
         63},
        {":/data/tab/kskdzelmar.xml",
         "<td n=\"Настройки скидок/Ostrivan Tellor/Схема накопления бонусов/Конфигурация полей\" rows=\"0\">", 66},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rc);
        const QString cut = QString::fromUtf8(c.cut);
        const bool descr = cut.startsWith(QLatin1String("<td"));
        if (descr) {
            // a description named differently is no description of the table
            const QString name = cut.section(QLatin1Char('"'), 1, 1);
            ASSERT_TRUE(m.reg->removeBinTabDsr(name.chopped(QStringLiteral("/Конфигурация полей").size())));
        } else {
            parseWithout(c.resource, cut);
        }
        z7test::LogCapture log;
        EXPECT_EQ(start(), c.rc);
        parse(c.resource);
    }
    EXPECT_EQ(z->getErrText(66), QStringLiteral("Ошибка 66 Нет таблицы <Схема накопления бонусов/Конфигурация полей>"));
    // all in place again: the start succeeds
    EXPECT_EQ(start(), 0);
}

TEST_F(SkZelmarSetup, ErrorTexts)
{
    ASSERT_EQ(start(), 0);
    EXPECT_EQ(z->getErrText(27), QStringLiteral("Ошибка 27 Ручные скидки запрещены"));
    EXPECT_EQ(z->getErrText(80), QStringLiteral("Ошибка 80. Нет текста ошибки"));
    EXPECT_EQ(z->getErrText(105), SpravWgtBar::getErrText(5));
    z->errArg = QStringLiteral("12.34");
    EXPECT_EQ(z->getErrText(28), QStringLiteral("Ошибка 28 Сумма скидки больше допустимой суммы - 12.34"));
    EXPECT_TRUE(z->getErrText(0).isEmpty());
    EXPECT_TRUE(z->getErrText(59).isEmpty());
    // the error table as the start-up lays it out, byte for byte
    QFile err(errFile());
    ASSERT_TRUE(err.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = err.readAll().split('\n');
    ASSERT_GE(lines.size(), 77);
    EXPECT_EQ(lines.at(0), QByteArray("0"));
    EXPECT_EQ(lines.at(59), QByteArray("59"));
    EXPECT_TRUE(lines.at(38).endsWith("полей> "));
    EXPECT_TRUE(lines.at(46).endsWith("11OBED "));
    EXPECT_TRUE(lines.at(76).startsWith("76 "));

    QFile::remove(errFile());
    z->setErrList();
    EXPECT_EQ(z->getErrText(27), QStringLiteral("Ошибка 27. Нет файла ошибок"));
}

TEST_F(SkZelmarSetup, LayoutItemsAndTableChangeQuestions)
{
    int pos = 0;
    char letter = 0;
    EXPECT_EQ(SkZelmar::convWgtNC(QStringLiteral("12N4"), &pos, &letter), 12);
    EXPECT_EQ(letter, 'N');
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(SkZelmar::convWgtNC(QStringLiteral("12N4"), &pos, &letter), -1);
    pos = 0;
    EXPECT_EQ(SkZelmar::convWgtNC(QStringLiteral("a5w"), &pos, &letter), 1);
    EXPECT_EQ(letter, 'A');
    pos = 9; // beyond the end: read from the start
    EXPECT_EQ(SkZelmar::convWgtNC(QStringLiteral("3D"), &pos, &letter), 3);
    EXPECT_EQ(pos, 2);

    ASSERT_EQ(start(), 0);
    const QString p = prefix();
    EXPECT_EQ(z->tabChangeMsg(p + QStringLiteral("Опции")),
              QStringLiteral("Таблица ") + p
                  + QStringLiteral("Опции изменена.\r\nЕсли изменена опция <Дисконтная карта> или <Справочник ДК> "
                                   "справочник дисконтных карт будет удалён.\r\nСохранить изменения?"));
    EXPECT_EQ(z->tabChangeMsg(p + QStringLiteral("Поля")),
              QStringLiteral("Таблица ") + p
                  + QStringLiteral("Поля изменена.\r\nТаблица условий будет удалена.\r\nСохранить изменения?"));
    EXPECT_EQ(z->tabChangeMsg(p + QStringLiteral("Счастливый час")),
              QStringLiteral("Таблица ") + p + QStringLiteral("Счастливый час изменена."));
}

TEST_F(SkZelmarSetup, CardEntryByTheOptions)
{
    const struct {
        const char *type;
        const char *card;
        const char *opozn;
        int odk;
    } cases[] = {
        {"автоматическая", "не используется", "по префиксу", 0},
        {"автоматическая", "используется", "по префиксу", 1},
        {"автоматическая", "используется", "по длине и префиксу", 1},
        {"автоматическая", "используется", "по клавише", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.opozn);
        ASSERT_EQ(start({{QStringLiteral("Тип скидки"), QString::fromUtf8(c.type)},
                         {QStringLiteral("Дисконтная карта"), QString::fromUtf8(c.card)},
                         {QStringLiteral("Опознание дисконтной карты"), QString::fromUtf8(c.opozn)}}),
                  0);
        EXPECT_EQ(z->odk(), c.odk);
        EXPECT_EQ(z->getSkdType(nullptr), 2);
    }
}

TEST_F(SkZelmarSetup, OptionCodesRoundingAndMessages)
{
    ASSERT_EQ(start(), 0);
    const QString f1 = QStringLiteral("Использование поля 'скидка1'");
    const QString f2 = QStringLiteral("Использование поля 'скидка2'");
    const struct {
        const QString *field;
        const char *value;
        int code;
    } cases[] = {{&f1, "-", 0}, {&f1, "процент скидки", 4}, {&f1, "максимальный процент", 3}, {&f1, "признак акции", 5},
                 {&f2, "-", 0}, {&f2, "флаг начисления скидки", 1}, {&f2, "условие скидки", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(fk.setReprToFile(z->avtOptFn, 0, *c.field, QString::fromUtf8(c.value)));
        EXPECT_EQ(c.field == &f1 ? z->getAvtIspSkd1() : z->getAvtIspSkd2(), c.code);
    }

    // bonus amounts are rounded only for a bonus card in the receipt
    z->okrZnak = 2;
    z->okrTip = 3;
    EXPECT_EQ(z->sumOkr(12345), 12345);
    bool ok = false;
    ASSERT_GE(chek.putNewRec(j().creDK(QStringLiteral("BK"), "777", 0, 0, 0, 0, QString()), &ok, false), 0);
    ASSERT_TRUE(ok);
    chek.tovReport();
    EXPECT_EQ(z->sumOkr(12345), 12400);
    EXPECT_EQ(z->sumOkrTo0(12345), 12300);

    z7test::LogCapture log;
    z->lastMsg(0, QString());
    z->lastMsg(1, QStringLiteral("первое"));
    z->lastMsg(0, QStringLiteral("второе"));
    EXPECT_EQ(z->getLastMsg(), QStringLiteral("Скидки Ostrivan Tellor. первое\r\nСкидки Ostrivan Tellor. второе"));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Скидки Ostrivan Tellor. первое")));
}
