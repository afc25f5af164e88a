// The goods download from a loopback cloud: fixture replies in
// tests/data/darizad_goods to the line file and the goods records.

#include "DarizadTestUtil.h"
#include "common/ForeignLimits.h"
#include "support/FailingFs.h"

#include <QFileInfo>
#include <QTextCodec>

#include <memory>

using namespace z7test;

namespace {

class DarizadLoadTest : public DarizadEnv {
protected:
    void SetUp() override
    {
        DarizadEnv::SetUp();
        ASSERT_TRUE(obm(QStringLiteral("сервер загрузки"), peer.url(QStringLiteral("/apiv3/products/get/"))));
        ASSERT_TRUE(obm(QStringLiteral("таймаут загрузки"), QStringLiteral("00:00:02")));
        link.resetTab(QStringLiteral("Обмен"));
        // The units the fixtures name, as a former download left them.
        QFile::remove(razmPath());
        writeUnits({{0, "Штука"}, {1, "Килограмм"}});
    }
    void writeUnits(const QList<QPair<int, const char *>> &units)
    {
        QByteArray recs;
        for (const auto &u : units) {
            int err = -1;
            std::unique_ptr<QByteArray> r(TabDsr::strListToRec(
                link.razmDsr, {QString::number(u.first), QString::fromUtf8(u.second)}, &err, false, nullptr, false));
            recs += *r;
        }
        ASSERT_TRUE(fk.setFile(link.razmFn, recs));
        link.resetTab(QStringLiteral("Размерности"));
    }
    int load(const char *file)
    {
        peer.on("POST", "/apiv3/products/get/", fixture(QStringLiteral("darizad_goods"), QString::fromLatin1(file)));
        return link.execReport(QStringLiteral("Глм: Ручная загрузка"), nullptr);
    }
    // Each goods record as its fields' texts joined by "|".
    QStringList goodsTexts()
    {
        QStringList out;
        const QByteArray all = readBytes(goodsFile());
        const int len = st.tovDsr->recLen;
        for (int at = 0; at + len <= all.size(); at += len) {
            QByteArray rec = all.mid(at, len);
            QStringList f;
            for (BinFldDsr *fd : *st.tovDsr->flds)
                f << TabDsr::reprFromRec(&rec, fd, QString()).trimmed();
            out << f.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList golden(const char *file)
    {
        return QString::fromUtf8(fixture(QStringLiteral("darizad_goods"), QString::fromLatin1(file)))
            .split(QStringLiteral("\n"), Qt::SkipEmptyParts);
    }
    QByteArray lineFile() { return readBytes(link.tmpDir + QStringLiteral("/spravglm.txt")); }

    UtmPeer peer;
    ProgressRecorder progress;
};

TEST_F(DarizadLoadTest, AlcoholLayoutWithEgais)
{
    ASSERT_EQ(konf(QStringLiteral("Zovarad_Алкоголь")).first, 0);
    writeUnits({{0, "Штука"}, {1, "Килограмм"}});
    egaisOn();
    ASSERT_TRUE(obm(QStringLiteral("загрузка справочника товаров"), QStringLiteral("заменять все товары")));
    link.resetTab(QStringLiteral("Обмен"));
    ASSERT_EQ(link.replaceMode, 1);
    ASSERT_EQ(load("full.xml"), 0) << link.getLastMsg().toStdString();
    EXPECT_EQ(peer.requests.at(0).body, QByteArray("login=&password=demo2961qaz&placeid=1"));
    // Every line as received; a name with ";" stays one value; a product
    // without prices keeps its two empty price values.
    EXPECT_EQ(lineFile(), fixture(QStringLiteral("darizad_goods"), QStringLiteral("full.txt")));
    // Mark: strong alcohol and its hours; AlcoCode only: beer and its hours.
    // FIXED: neither is 0 with no sale hours (not the beer hours), as without
    // EGAIS. The second price counts; condiments, tabs, buttons and
    // discounts make no records.
    EXPECT_EQ(goodsTexts(), golden("full_alk.rec"));
    EXPECT_EQ(fk.getRowsOfFile(link.razmFn), 2);
    EXPECT_EQ(progress.titles, QStringList{QStringLiteral("Глм: Ручная загрузка")});
    ASSERT_FALSE(progress.states.isEmpty());
    EXPECT_TRUE(progress.states.first().startsWith(QStringLiteral("Справочники: формирование "))) << progress.states.first().toStdString();
}

TEST_F(DarizadLoadTest, DepartmentLayoutWithoutEgais)
{
    ASSERT_EQ(konf(QStringLiteral("Zovarad_Отдел")).first, 0);
    writeUnits({{0, "Штука"}, {1, "Килограмм"}});
    ASSERT_EQ(load("full.xml"), 0) << link.getLastMsg().toStdString();
    // Without "fiscalregistertypeid" the department is 1.
    EXPECT_EQ(goodsTexts(), golden("full_otd.rec"));

    // EGAIS not active: value 10 as received, no sale hours.
    ASSERT_EQ(konf(QStringLiteral("Zovarad_Алкоголь")).first, 0);
    writeUnits({{0, "Штука"}, {1, "Килограмм"}});
    ASSERT_EQ(load("products_only.xml"), 0) << link.getLastMsg().toStdString();
    EXPECT_EQ(goodsTexts(), golden("products_only_alk.rec"));
}

// The cloud may answer in another code page than UTF-8, naming it in its
// XML declaration: the goods read as from the same reply in UTF-8.
TEST_F(DarizadLoadTest, AReplyInWindows1251ReadsAsInUtf8)
{
    ASSERT_EQ(konf(QStringLiteral("Zovarad_Отдел")).first, 0);
    writeUnits({{0, "Штука"}, {1, "Килограмм"}});
    QString text = QString::fromUtf8(fixture(QStringLiteral("darizad_goods"), QStringLiteral("full.xml")));
    ASSERT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
    text.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"windows-1251\""));
    peer.on("POST", "/apiv3/products/get/", QTextCodec::codecForName("Windows-1251")->fromUnicode(text));
    ASSERT_EQ(link.execReport(QStringLiteral("Глм: Ручная загрузка"), nullptr), 0) << link.getLastMsg().toStdString();
    EXPECT_EQ(lineFile(), fixture(QStringLiteral("darizad_goods"), QStringLiteral("full.txt")));
    EXPECT_EQ(goodsTexts(), golden("full_otd.rec"));
}

TEST_F(DarizadLoadTest, AFailedDownloadChangesNothing)
{
    ASSERT_EQ(konf(QStringLiteral("Zovarad_Алкоголь")).first, 0);
    writeUnits({{0, "Штука"}, {1, "Килограмм"}});
    egaisOn();
    ASSERT_EQ(load("products_only.xml"), 0) << link.getLastMsg().toStdString();
    const QByteArray goodsBefore = readBytes(goodsFile());
    const QByteArray unitsBefore = readBytes(razmPath());
    ASSERT_FALSE(goodsBefore.isEmpty());
    struct Case {
        const char *what, *file;
        bool egais;
        int cancelAt;
        int rc;
        const char *msg;
        int diskStopsAt; // bytes of the reply the disk takes; -1 all
    };
    const Case cases[] = {
        {"status 5", "status5.xml", true, -1, 5, "Zovarad. Загрузка справочников: сервер ответил кодом 5: Неверный пароль.", -1},
        {"cut", "cut.xml", true, -1, 1, "Zovarad. Ошибка чтения ответа сервера: ", -1},
        {"no response", "noresponse.xml", true, -1, 1, "Zovarad. Нет тега <response> в ответе сервера.", -1},
        {"cancel", "full.xml", true, 0, 1, "Zovarad. Формирование справочников, отменено оператором.", -1},
        // A whole reply the disk cuts is the disk's failure, not the server's.
        {"disk stops", "full.xml", true, -1, 1, "Zovarad. Не открыт файл для записи справочников - ", 300},
        // A real mark is no number for "доп_1" without EGAIS.
        {"bad value", "full.xml", false, -1, 1, "Zovarad. Строка @4600000000015;11;Водка Пшеничная;", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        pegaiskas = c.egais ? &eg : nullptr;
        progress.cancelAtState = c.cancelAt;
        std::unique_ptr<FileStopsMidWrite> stop;
        if (c.diskStopsAt >= 0) {
            stop = std::make_unique<FileStopsMidWrite>(link.tmpDir + QStringLiteral("/spravglm.xml"), quint64(c.diskStopsAt));
            ASSERT_TRUE(stop->ready());
        }
        EXPECT_EQ(load(c.file), c.rc);
        stop.reset();
        EXPECT_TRUE(link.getLastMsg().startsWith(QString::fromUtf8(c.msg))) << link.getLastMsg().toStdString();
        EXPECT_EQ(readBytes(goodsFile()), goodsBefore);
        EXPECT_EQ(readBytes(razmPath()), unitsBefore);
    }
    EXPECT_TRUE(link.getLastMsg().contains(QStringLiteral("Товары: ошибка поля 8: "))) << link.getLastMsg().toStdString();

    // A reply without products keeps the goods; one without units the units.
    ASSERT_EQ(load("units_only.xml"), 0);
    EXPECT_EQ(readBytes(goodsFile()), goodsBefore);
    EXPECT_EQ(fk.getRowsOfFile(link.razmFn), 2);
    EXPECT_NE(readBytes(razmPath()), unitsBefore);
    const QByteArray units = readBytes(razmPath());
    ASSERT_EQ(load("products_only.xml"), 0);
    EXPECT_EQ(readBytes(razmPath()), units);
}

// The cloud's reply is written by others: one a few bytes past the bound,
// one of 4 GiB sent without end, one a line of megabytes past it: each is
// refused by its address with no more taken of it than the bound and a few
// blocks, the goods and the units as they were. Within the bound the line of
// megabytes is a name like another, and the link loads again afterwards.
TEST_F(DarizadLoadTest, HostileCloud)
{
    EXPECT_EQ(DusDarizad().maxAnswer, ForeignLimit::kLoad) << "a reply is bounded as a load is";
    ASSERT_EQ(load("products_only.xml"), 0) << link.getLastMsg().toStdString();
    const QByteArray goodsBefore = readBytes(goodsFile());
    const QByteArray unitsBefore = readBytes(razmPath());
    link.maxAnswer = 256 * 1024;
    const QString address = peer.url(QStringLiteral("/apiv3/products/get/"));
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response statuscode=\"0\">";
    UtmReply past, endless, oneLine;
    past.body = head + QByteArray(int(link.maxAnswer), ' ') + "</response>";
    endless.endless = qint64(4) << 30;
    oneLine.body = head + "<products><product barcode=\"46\" id=\"1\" name=\"" + QByteArray(2 * 1024 * 1024, 'x')
                   + "\"><prices><price quantityunitid=\"0\" sum=\"1.00\"/></prices></product></products></response>";
    const QString told = QStringLiteral("Zovarad. Ответ сервера %1 больше допустимых 262144 байт, не принят.").arg(address);
    const struct {
        const char *what;
        UtmReply reply;
    } cases[] = {{"a few bytes past the bound", past}, {"4 GiB without end", endless}, {"a line past the bound", oneLine}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        peer.endlessSent = 0;
        peer.on("POST", "/apiv3/products/get/", c.reply);
        EXPECT_EQ(link.execReport(QStringLiteral("Глм: Ручная загрузка"), nullptr), 1);
        EXPECT_TRUE(link.getLastMsg().startsWith(told)) << link.getLastMsg().toStdString();
        EXPECT_LT(peer.endlessSent, link.maxAnswer + 32 * 1024 * 1024) << "the link stopped taking the reply";
        EXPECT_EQ(readBytes(goodsFile()), goodsBefore);
        EXPECT_EQ(readBytes(razmPath()), unitsBefore);
    }
    // within the bound, a line of megabytes is a name like another
    link.maxAnswer = ForeignLimit::kLoad;
    peer.on("POST", "/apiv3/products/get/", oneLine);
    EXPECT_EQ(link.execReport(QStringLiteral("Глм: Ручная загрузка"), nullptr), 0) << link.getLastMsg().toStdString();
    EXPECT_EQ(goodsTexts().size(), 1);
    ASSERT_EQ(load("products_only.xml"), 0) << link.getLastMsg().toStdString();
    EXPECT_EQ(readBytes(goodsFile()), goodsBefore);
}

// The line file of a download that fails to read midway changes neither the
// goods nor the units: a part of the goods is not the download's directory.
TEST_F(DarizadLoadTest, ALineFileThatReadsShortChangesNothing)
{
    pegaiskas = nullptr;
    ASSERT_EQ(load("full.xml"), 0) << link.getLastMsg().toStdString();
    const QByteArray goodsBefore = readBytes(goodsFile());
    const QByteArray unitsBefore = readBytes(razmPath());
    const QString lines = link.tmpDir + QStringLiteral("/spravglm.txt");
    const QByteArray text = lineFile();
    const int cut = text.indexOf('\n', text.indexOf('@')) + 1;
    ASSERT_GT(cut, 0) << text.toStdString();
    ASSERT_LT(cut, text.size()) << text.toStdString();
    link.flCont = true;  // as within the download
    bool failed = false;
    {
        FileReadFails bad(lines, quint64(cut));
        ASSERT_TRUE(bad.ready());
        failed = link.spravTxtToBin();
    }
    EXPECT_TRUE(failed);
    EXPECT_TRUE(link.getLastMsg().contains(QStringLiteral("Ошибка чтения файла справочников <"))) << link.getLastMsg().toStdString();
    EXPECT_EQ(readBytes(goodsFile()), goodsBefore);
    EXPECT_EQ(readBytes(razmPath()), unitsBefore);
    // Read whole, the same file gives the goods of the download again.
    EXPECT_FALSE(link.spravTxtToBin()) << link.getLastMsg().toStdString();
    EXPECT_EQ(readBytes(goodsFile()), goodsBefore);
}

TEST_F(DarizadLoadTest, OnlyNonAlcoholicGoodsAreReplaced)
{
    ASSERT_EQ(konf(QStringLiteral("Zovarad_Алкоголь")).first, 0);
    writeUnits({{0, "Штука"}, {1, "Килограмм"}});
    egaisOn();
    ASSERT_EQ(link.replaceMode, 0);
    // The directory holds a strong drink of code 11 at its own price, a beer
    // and a loaf.
    auto rec = [&](const char *code, const char *price, const char *kind) {
        return goods({{"код", QString::fromLatin1(code)}, {"название", QStringLiteral("Старый")},
                      {"цена", QString::fromLatin1(price)}, {"доп_1", QString::fromLatin1(kind)}});
    };
    ASSERT_TRUE(fk.setFile(st.tovFn, rec("11", "999.00", "1") + rec("50", "80.00", "2") + rec("60", "20.00", "0")));
    ASSERT_EQ(load("full.xml"), 0) << link.getLastMsg().toStdString();
    QStringList codesPrices;
    for (const QString &g : goodsTexts())
        codesPrices << g.section(QLatin1Char('|'), 1, 1) + QLatin1Char(':') + g.section(QLatin1Char('|'), 4, 4);
    // The received code 11 gives way to the kept one; the loaf goes.
    EXPECT_EQ(codesPrices, (QStringList{"12:90.00", "13:45.50", "14:0.00", "11:999.00", "50:80.00"}));

    // Without EGAIS the mode stores exactly the received goods.
    pegaiskas = nullptr;
    ASSERT_EQ(load("products_only.xml"), 0) << link.getLastMsg().toStdString();
    EXPECT_EQ(goodsTexts().size(), 2);
}

} // namespace
