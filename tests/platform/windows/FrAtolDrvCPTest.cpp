// An ATOL register as the receipt printer of the software register, over
// the real software register in a temporary work folder and the scripted
// library: what the receipts print, the start-up with its speed search and
// device tables, the clock, the drawer, the error texts and the end of work.
#include "AtolEnv.h"
#include "devices/FrSimTestUtil.h"
#include "platform/windows/atol/FrAtolDrvCP.h"

#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace z7test;

namespace {

bool cpDescriptionsLoaded()
{
    static const bool ok = [] {
        QFile f(QStringLiteral(":/data/tab/kfratoldrv.xml"));
        return frSimDescriptionsLoaded() && tabDsr->xmlFileParser(&f) == 0;
    }();
    return ok;
}

class AtolCP : public FrSimEnv
{
protected:
    Fptr10Double lib;
    FrAtolDrvCP cp;

    void SetUp() override
    {
        FrSimEnv::SetUp();
        ASSERT_TRUE(cpDescriptionsLoaded());
        QMap<int, QVariant> st;
        st[65592] = 0;
        st[65601] = 57;
        st[65544] = 61;
        st[65590] = QDateTime(QDate(2026, 12, 17), QTime(10, 0));
        st[65559] = QStringLiteral("00106700000099");
        st[65603] = QStringLiteral("АТОЛ 30Ф");
        lib.answers[QStringLiteral("query_data:0")] = st;
        lib.answers[QStringLiteral("query_data")] = {{65604, QStringLiteral("5.8.100")}};
        cp.clock = [this] { return clockNow; };
    }
    static TypeDopOborudFrParam param(bool main = true)
    {
        TypeDopOborudFrParam p = AtolEnv::serial();
        p.name = QStringLiteral("АТОЛ_DRV-ФР ЧП");
        p.isMain = main;
        p.hasFn = false;
        return p;
    }
    QStringList printed() const
    {
        QStringList r;
        for (const QString &c : lib.calls)
            if (c.startsWith(QStringLiteral("print_")) || c.startsWith(QStringLiteral("cut")))
                r << c;
        return r;
    }
};

TEST_F(AtolCP, AReceiptOfTheSoftwareRegisterPrintsOnTheDevice)
{
    ASSERT_EQ(cp.init(param()), 0) << cp.getErrText(cp.dev.lastErrCode).toStdString();
    EXPECT_EQ(cp.smenaOtkr(1, QStringLiteral("Иванов"), false), 0);
    lib.calls.clear();
    const FrTypeItogRez rez = cp.itog(receipt(2, 15000, 15000, 20000));
    EXPECT_EQ(rez.rc, 0);
    EXPECT_EQ(rez.sdacha, 5000);
    // The receipt's QR code, as a template line asks for it.
    QString out;
    EXPECT_EQ(cp.specOper(QStringLiteral("qr"), &out), 0);
    const QString log = printed().join(QLatin1Char('\n')) + QLatin1Char('\n');
    expectGolden("cp_receipt.log", log);
    EXPECT_TRUE(log.contains(QStringLiteral("65540=true 65541=true"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("print_barcode [65538=1 65574=7 65576=\"t="))) << log.toStdString();
    EXPECT_FALSE(lib.callLog().contains(QStringLiteral("open_receipt")));
}

TEST_F(AtolCP, StartUpReadsTheDeviceAndFillsItsTables)
{
    auto p = param();
    p.search = QStringLiteral("По текущему порту");
    lib.openSpeed = 57600;
    ASSERT_EQ(cp.init(p), 0);
    QStringList speeds;
    for (const QString &c : qAsConst(lib.calls))
        if (c.startsWith(QStringLiteral("set_settings")))
            speeds << QJsonDocument::fromJson(c.mid(13).toUtf8()).object().value(QStringLiteral("BaudRate")).toVariant().toString();
    EXPECT_EQ(speeds, (QStringList{QStringLiteral("115200"), QStringLiteral("57600")}));
    EXPECT_EQ(cp.charPerLine(), 57);
    EXPECT_EQ(cp.charPerBold(), 28);
    EXPECT_EQ(kesh.getIntFromFile(cp.optFn, 0, QStringLiteral("Обыкновенных символов в строке")), 57);
    EXPECT_EQ(kesh.getIntFromFile(cp.optFn, 0, QStringLiteral("Жирных символов в строке")), 28);
    EXPECT_EQ(kesh.getReprFromFile(cp.rekvFn, 0, QStringLiteral("Заводской номер"), QStringLiteral("0,r, ")).trimmed(),
              QStringLiteral("00106700000099"));
    EXPECT_EQ(kesh.getReprFromFile(cp.mdlFile, 0, QStringLiteral("название модели"), QStringLiteral("0,r, ")).trimmed(),
              QStringLiteral("АТОЛ 30Ф"));
    EXPECT_EQ(cp.mdlFile, QStringLiteral("/prm/fratoldrvcp.mdl"));
    EXPECT_EQ(cp.drvName(), QStringLiteral("АТОЛ_DRV-ФР ЧП"));

    // An additional register keeps its files' names however often it starts.
    lib.openSpeed = 0;
    FrAtolDrvCP dop;
    dop.clock = [this] { return clockNow; };
    ASSERT_EQ(dop.init(param(false)), 0);
    EXPECT_EQ(dop.tabPrefix, QStringLiteral("Доп. ФР/"));
    const QString mdl = dop.mdlFile;
    EXPECT_EQ(mdl, QStringLiteral("/prm/dopdopdopfratoldrvcp.mdl"));
    QString report;
    EXPECT_EQ(dop.test(param(false), &report), 0);
    EXPECT_EQ(report, QStringLiteral("АТОЛ 30Ф. Зав.номер 00106700000099."));
    ASSERT_EQ(dop.init(param(false)), 0);
    EXPECT_EQ(dop.mdlFile, mdl);
    EXPECT_EQ(dop.pqrFile, QStringLiteral("/prm/dopdopdopfratoldrvcp.pqr"));
    // The software register's own files too.
    EXPECT_TRUE(QFileInfo::exists(dat(QStringLiteral("dopdopfratoldrvcp.nvr"))));
    EXPECT_FALSE(QFileInfo::exists(dat(QStringLiteral("dopdopdopfratoldrvcp.nvr"))));
}

TEST_F(AtolCP, StartUpFailures)
{
    // A failing status query: the collected message, the other steps run.
    lib.fail(QStringLiteral("query_data:0"), 2, QStringLiteral("Нет связи"));
    EXPECT_EQ(cp.init(param()), 1201);
    EXPECT_TRUE(kesh.isFileExists(cp.mdlFile));
    EXPECT_EQ(cp.getErrText(1201), QStringLiteral("АТОЛ_DRV-ФР ЧП. Нет связи"));
    EXPECT_EQ(cp.getErrText(1201), QString());
    EXPECT_EQ(cp.getErrText(115), QString());
    // The software register's own codes keep its texts.
    EXPECT_EQ(cp.getErrText(12), cp.FrSimPrn::getErrText(12));
    EXPECT_FALSE(cp.getErrText(12).contains(QStringLiteral("Неизвестная ошибка")));

    // A model without its device tables.
    FrAtolDrvCP other;
    other.drvNameText = QStringLiteral("АТОЛ_DRV-ФР ЧП2");
    EXPECT_EQ(other.init(param()), 1501);
}

TEST_F(AtolCP, TheClockAndTheDrawer)
{
    ASSERT_EQ(cp.init(param()), 0);
    ASSERT_TRUE(kesh.setReprToFile(cp.dtpFn, 0, QStringLiteral("Дата"), QStringLiteral("18-12-26")));
    ASSERT_TRUE(kesh.setReprToFile(cp.dtpFn, 0, QStringLiteral("Время"), QStringLiteral("12:30")));
    lib.calls.clear();
    EXPECT_EQ(cp.tabFromFile(QStringLiteral("Дата,время")), 0);
    EXPECT_EQ(lib.calls, QStringList{QStringLiteral("write_date_time [65590=2026-12-18T12:30:00.000]")});
    // A time the table cannot hold leaves the clock alone.
    QByteArray rec = *kesh.getFile(cp.dtpFn);
    const BinFldDsr *f = TabDsr::getTabFld(cp.dtpDsr, QStringLiteral("Время"));
    ASSERT_NE(f, nullptr);
    rec.replace(f->offset, f->len, QByteArray::fromHex("12ff"));
    ASSERT_TRUE(kesh.setFile(cp.dtpFn, rec));
    lib.calls.clear();
    EXPECT_EQ(cp.tabFromFile(QStringLiteral("Дата,время")), 1204);
    EXPECT_EQ(cp.getErrText(1204), QStringLiteral("Неверный формат времени"));
    EXPECT_TRUE(lib.calls.isEmpty());

    // Channel 0, or fields the options table lacks: the device's own pulse.
    struct Case {
        int channel, on, delay, count;
        const char *call;
    };
    for (const Case c : {Case{0, 50, 20, 2, "open_drawer"}, Case{1, -1, -1, -1, "open_drawer"},
                         Case{1, 50, 20, 2, "open_drawer [65553=50 65554=20 65555=2]"}}) {
        cp.djaChannel = c.channel;
        cp.djaOn = c.on;
        cp.djaDelay = c.delay;
        cp.djaCount = c.count;
        lib.calls.clear();
        EXPECT_EQ(cp.djaOtkr(nullptr), 0);
        EXPECT_EQ(lib.calls, QStringList{QString::fromLatin1(c.call)});
    }
    // The generic options table has no pulse fields.
    EXPECT_EQ(kesh.getIntFromFile(cp.optFn, 0, QStringLiteral("Время включения(мс)")), -1);
}

TEST_F(AtolCP, TheEndOfWorkSavesTheRegistersAndReleasesTheDevice)
{
    ASSERT_EQ(cp.init(param()), 0);
    EXPECT_EQ(cp.smenaOtkr(1, QStringLiteral("Иванов"), false), 0);
    QFile::remove(dat(QStringLiteral("fratoldrvcp.nvr")));
    EXPECT_EQ(cp.term(nullptr), 0);
    EXPECT_TRUE(QFileInfo::exists(dat(QStringLiteral("fratoldrvcp.nvr"))));
    EXPECT_EQ(cp.term(nullptr), 0);
    EXPECT_EQ(lib.closes, 1);
    EXPECT_EQ(lib.destroyed, 1);
}

} // namespace
