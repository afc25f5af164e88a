// The Shtrih register through the start-up's factories: the main register,
// a silent line, the connection check, a bad interface and an additional
// printer started at power-on, against a register on a pseudo-terminal.
#include <gtest/gtest.h>

#include "TermTablesEnv.h"

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "devices/ShtrihRegister.h"
#include "devices/shtrih/FrShtrih.h"
#include "fiscal/FiscReg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

namespace {

const QString Dev = QStringLiteral("Доп. оборудование/");

class ShtrihStart : public TermTablesEnv
{
protected:
    void SetUp() override
    {
        TermTablesEnv::SetUp();
        for (const char *res : {":/data/tab/kfrshtrih.xml", ":/data/tab/kfr.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(tabDsr->xmlFileParser(&f), 0);
        }
        for (const char *f : {"err/frshtrihfr.err", "err/frshtrihfn.err", "frcmd/shtrihcmd.txt"}) {
            const QString target = wd.path(QStringLiteral("/") + QLatin1String(f));
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(QStringLiteral(":/data/") + QLatin1String(f), target);
        }
        QDir().mkpath(wd.path(QStringLiteral("/prm")));
        ShtrihLink::setWaitScale(0.002);
        reg.fnRc = 55;
        QByteArray fc = QByteArray::fromHex("fc000000010e0700");
        fc += QTextCodec::codecForName("Windows-1251")->fromUnicode(QStringLiteral("ШТРИХ-M-ФР-K"));
        reg.peer.script(QByteArray::fromHex("fc"), QList<QByteArray>() << fc << fc << fc << fc);
        ASSERT_TRUE(loader.testDopObor());
        pty = reg.peer.serial();
    }
    void TearDown() override
    {
        if (fiscReg)
            fiscReg->term(nullptr);
        delete fiscReg;
        fiscReg = nullptr;
        ShtrihLink::setWaitScale(1.0);
        TermTablesEnv::TearDown();
    }
    QString file(const char *table) { return sa.getBinFileName(Dev, QString::fromUtf8(table)); }
    bool set(const char *table, const char *field, const QString &value, int row = 0)
    {
        return fk.setReprToFile(file(table), row, QString::fromUtf8(field), value);
    }
    void serialRegister(const char *table)
    {
        ASSERT_TRUE(set(table, "название", QStringLiteral("ШТРИХ-ФР")));
        ASSERT_TRUE(set(table, "интерфейс", QStringLiteral("COM")));
        ASSERT_TRUE(set(table, "порт:название", pty));
        ASSERT_TRUE(set(table, "скорость", QStringLiteral("115200")));
        ASSERT_TRUE(set(table, "таймаут поиска(сек)", QStringLiteral("1")));
        ASSERT_TRUE(set(table, "таймаут команды(сек)", QStringLiteral("1")));
    }
    z7test::ShtrihRegister reg;
    SysLoad loader;
    QString pty;
};

} // namespace

TEST_F(ShtrihStart, MainRegister)
{
    serialRegister("Фиск.регистратор");
    EXPECT_TRUE(loader.doFiskReg()) << loader.msgFr.toStdString();
    EXPECT_NE(qobject_cast<FrShtrih *>(fiscReg), nullptr);
    EXPECT_TRUE(loader.flFrOk);
    EXPECT_EQ(fiscReg->frName(), QStringLiteral("ШТРИХ-M-ФР-K"));

    // The connection check on an object of its own.
    TypeDopOborudFrParam p = getDopOborudFrParam(loader.fnFr);
    bool ok = false;
    QString text;
    EXPECT_TRUE(loader.initFiskReg(&p, fiscReg, QStringLiteral("Проверка"), &ok, &text));
    EXPECT_EQ(text, QStringLiteral("ФР ШТРИХ-M-ФР-K: ШТРИХ-M-ФР-K Зав. номер 12345678."));
    // A USB interface is no interface of this driver.
    p.interface = 2;
    text.clear();
    EXPECT_FALSE(loader.initFiskReg(&p, fiscReg, QStringLiteral("Проверка"), &ok, &text));
    EXPECT_TRUE(text.contains(QStringLiteral("Недопустимый интерфейс"))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Недопустимый интерфейс")), 1);

    // A silent line: the start-up message, the object not ready.
    fiscReg->term(nullptr);
    reg.peer.silent = true;
    EXPECT_FALSE(loader.doFiskReg());
    EXPECT_NE(qobject_cast<FrShtrih *>(fiscReg), nullptr);
    EXPECT_FALSE(loader.flFrOk);
    EXPECT_TRUE(loader.msgFr.contains(QStringLiteral("ФР ШТРИХ-ФР: Ошибка 258 Нет связи с ФР")))
        << loader.msgFr.toStdString();
}

TEST_F(ShtrihStart, AdditionalPrinter)
{
    ASSERT_TRUE(set("Доп.принтеры", "номер", QStringLiteral("1")));
    ASSERT_TRUE(set("Доп.принтеры", "принтер", QStringLiteral("ШТРИХ-ФР")));
    ASSERT_TRUE(set("Доп.принтеры", "название", QStringLiteral("Бар")));
    ASSERT_TRUE(set("Доп.принтеры", "интерфейс", QStringLiteral("COM")));
    ASSERT_TRUE(set("Доп.принтеры", "порт:название", pty));
    ASSERT_TRUE(set("Доп.принтеры", "скорость", QStringLiteral("115200")));
    ASSERT_TRUE(set("Доп.принтеры", "инициализация", QStringLiteral("При включении")));
    ASSERT_TRUE(set("Доп.принтеры", "таймаут поиска(сек)", QStringLiteral("1")));
    EXPECT_TRUE(loader.doDopPrn()) << loader.msgDopPrn.toStdString();
    FrShtrih *prn = qobject_cast<FrShtrih *>(loader.dopPrnFr[0]);
    ASSERT_NE(prn, nullptr);
    EXPECT_TRUE(loader.dopPrnParm.at(0).initOk);
    EXPECT_EQ(prn->logPrefix, QStringLiteral("Доп.принтер/"));
    EXPECT_EQ(prn->progonLines, 3);
    prn->term(nullptr);
}
