// The register simulators and the receipt printer on the additional register
// started by the device factories, as the start-up starts them.
#include <gtest/gtest.h>

#include "TermTablesEnv.h"

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "devices/FrSimTestUtil.h"
#include "devices/simulators/FrSimul3.h"
#include "devices/standalone/FrDopCP.h"
#include "devices/win/ChekTapeWin.h"
#include "directories/Nalogi.h"
#include "fiscal/FiscalTestData.h"
#include "settings/NastrTerm.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTextEdit>
#include "support/Steps.h"

namespace {

const QString Dev = QStringLiteral("Доп. оборудование/");

class SimulRegisters : public TermTablesEnv
{
protected:
    void SetUp() override
    {
        TermTablesEnv::SetUp();
        ASSERT_TRUE(loader.testDopObor());
        ASSERT_TRUE(z7test::frSimDescriptionsLoaded());
        keepJrn = jrn;
        jrn = z7test::frSimJournal();
        // No tax tables: a register of one system takes every receipt.
        keepNalogi = nalogi;
        nalogi = nullptr;
        for (const char *f : {"err/frsimul.err", "sys/fisc_rpt.txt", "sys/fisc_rpt_1.txt"}) {
            const QString target = wd.path(QStringLiteral("/") + QLatin1String(f));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
            ASSERT_TRUE(QFile::copy(QStringLiteral(":/data/") + QLatin1String(f), target));
            QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        QDir().mkpath(wd.path(QStringLiteral("/prmxml")));
        QDir().mkpath(wd.path(QStringLiteral("/usr")));
        ChekTapeWin::install();
        windowsBefore = tapes().size();
    }
    void TearDown() override
    {
        delete fiscReg;
        fiscReg = nullptr;
        delete dopfiscReg;
        dopfiscReg = nullptr;
        for (FiscReg *&p : loader.dopPrnFr) {
            delete p;
            p = nullptr;
        }
        qDeleteAll(tapes());
        FrSimul::tapeFactory = nullptr;
        FrSimul2::tapeFactory = nullptr;
        if (nastrterm == &nt)
            nastrterm = nullptr;
        curFr = TypeDopOborudFrParam();
        jrn = keepJrn;
        nalogi = keepNalogi;
        TermTablesEnv::TearDown();
    }
    QString file(const char *table) { return sa.getBinFileName(Dev, QString::fromUtf8(table)); }
    bool set(const char *table, const char *field, const char *value, int row = 0)
    {
        return fk.setReprToFile(file(table), row, QString::fromUtf8(field), QString::fromUtf8(value));
    }
    static QList<ChekTapeWin *> tapes()
    {
        QList<ChekTapeWin *> found;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<ChekTapeWin *>(w))
                found << t;
        return found;
    }
    JrnCurCh *receipt(int total)
    {
        auto *c = new JrnCurCh;
        auto *s = new JCCRepr(c);
        Z7_STEP(c->init(jrn->recLen, 100, s, QStringLiteral("test"), 0));
        c->chekType = 2;
        c->itog = total;
        c->nal = total;
        c->poluch = total;
        c->printChek = 1;
        owned.reset(c);
        return c;
    }
    // Both registers as the start-up brings them up.
    void startBoth(const char *main, const char *dop)
    {
        ASSERT_TRUE(nt.init());
        nastrterm = &nt;
        ASSERT_TRUE(set("Фиск.регистратор", "название", main));
        ASSERT_TRUE(set("Доп. фиск.регистратор", "название", dop));
        ASSERT_TRUE(loader.doFiskReg()) << loader.msgFr.toStdString();
        // False for some of these pairs; the cases read which register each place took.
        static_cast<void>(loader.doDopFiskReg()); // see above
    }

    SysLoad loader;
    NastrTerm nt;
    Jrn *keepJrn = nullptr;
    Nalogi *keepNalogi = nullptr;
    int windowsBefore = 0;
    std::unique_ptr<JrnCurCh> owned;
};

} // namespace

TEST_F(SimulRegisters, MainSimulatorsComeUpReady)
{
    struct Case { const char *model; int tip; };
    for (const Case &c : {Case{"Симулятор2", 1}, Case{"Симулятор3", 0}}) {
        SCOPED_TRACE(c.model);
        ASSERT_TRUE(set("Фиск.регистратор", "название", c.model));
        EXPECT_TRUE(loader.doFiskReg());
        EXPECT_TRUE(loader.flFrOk);
        EXPECT_TRUE(loader.msgFr.isEmpty()) << loader.msgFr.toStdString();
        EXPECT_EQ(tipFr, c.tip);
        ASSERT_NE(qobject_cast<FrSimul2 *>(fiscReg), nullptr);
        EXPECT_EQ(qobject_cast<FrSimul3 *>(fiscReg) != nullptr, c.tip == 0);
        EXPECT_EQ(fiscReg->frName(), QString::fromUtf8(c.model));
        auto *w = dynamic_cast<ChekTapeWin *>(static_cast<FrSimul2 *>(fiscReg)->tape());
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->lbTitle->text(), QString::fromUtf8(c.model));
    }
}

TEST_F(SimulRegisters, TheAdditionalRegisterSimulator3)
{
    ASSERT_TRUE(set("Доп. фиск.регистратор", "название", "Симулятор3"));
    EXPECT_TRUE(loader.doDopFiskReg());
    EXPECT_NE(qobject_cast<FrSimul3 *>(dopfiscReg), nullptr);
    // Not started while the main register prints alone: no window yet.
    EXPECT_EQ(tapes().size(), windowsBefore);
}

TEST_F(SimulRegisters, HousekeepingAndTheConnectionTestMakeNoWindow)
{
    for (const char *model : {"Симулятор2", "Симулятор3", "ЧП на базе Доп.ФР"}) {
        SCOPED_TRACE(model);
        ASSERT_TRUE(set("Фиск.регистратор", "название", model));
        FiscReg *fr = loader.doNextFiskReg(loader.fnFr);
        ASSERT_NE(fr, nullptr);
        EXPECT_FALSE(fr->filePrefix.isEmpty());
        delete fr;
        TypeDopOborudFrParam p;
        p.name = QString::fromUtf8(model);
        p.isMain = true;
        bool ok = false;
        QString text;
        // A fresh register answers its emergency reset; only the window matters here.
        static_cast<void>(loader.initFiskReg(&p, nullptr, QStringLiteral("SysAdmin"), &ok, &text)); // only the window matters
        EXPECT_EQ(tapes().size(), windowsBefore);
    }
    // The housekeeping keeps the additional printer's files.
    EXPECT_TRUE(loader.dopPrnFileKeys.contains(QStringLiteral("dopprnfrsimul2")));
}

TEST_F(SimulRegisters, AnAdditionalPrinterSimulator3IsSimulator2)
{
    ASSERT_TRUE(set("Доп.принтеры", "номер", "1"));
    ASSERT_TRUE(set("Доп.принтеры", "принтер", "Симулятор3"));
    ASSERT_TRUE(set("Доп.принтеры", "инициализация", "При включении"));
    EXPECT_TRUE(loader.doDopPrn()) << loader.msgDopPrn.toStdString();
    auto *started = qobject_cast<FrSimul2 *>(loader.dopPrnFr[0]);
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(qobject_cast<FrSimul3 *>(loader.dopPrnFr[0]), nullptr);
    EXPECT_EQ(started->frName(), QStringLiteral("Симулятор2"));
    EXPECT_EQ(started->filePrefix, QStringLiteral("dopprnfrsimul2"));
    EXPECT_TRUE(loader.dopPrnParm[0].initOk);
    auto *w = dynamic_cast<ChekTapeWin *>(started->tape());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lbTitle->text(), QStringLiteral("Симулятор2"));
    EXPECT_EQ(loader.dopPrnFr[1], nullptr);
}

TEST_F(SimulRegisters, TheMainRegisterPrintsOnTheAdditionalSimulatorsTape)
{
    ASSERT_TRUE(z7test::writeBytes(wd.path(QStringLiteral("/usr/trprchekqr.txt")), "s=%itog"));
    startBoth("ЧП на базе Доп.ФР", "Симулятор2");
    auto *cp = qobject_cast<FrDopCP *>(fiscReg);
    ASSERT_NE(cp, nullptr);
    auto *dop = qobject_cast<FrSimul2 *>(dopfiscReg);
    ASSERT_NE(dop, nullptr);
    EXPECT_TRUE(flDopFrOk);
    EXPECT_EQ(cp->srcFr, dop);
    EXPECT_EQ(cp->qrTemplate, QStringLiteral("s=%itog"));
    auto *w = dynamic_cast<ChekTapeWin *>(dop->tape());
    ASSERT_NE(w, nullptr);
    // Paid "только основной": the receipt on the tape with the QR copy.
    for (bool temp : {false, true}) {
        SCOPED_TRACE(temp);
        w->teChekTape->clear();
        if (temp)
            nt.setTempFr(QStringLiteral("только основной"));
        const FrTypeItogRez rez = cp->itog(receipt(4500));
        EXPECT_EQ(rez.rc, 0) << cp->getErrText(rez.rc).toStdString();
        const QString shown = w->teChekTape->toPlainText();
        EXPECT_TRUE(shown.contains(QStringLiteral("ИТОГ"))) << shown.toStdString();
        EXPECT_EQ(shown.contains(QStringLiteral("qr-код 30х30 мм.")), temp) << shown.toStdString();
    }
}

TEST_F(SimulRegisters, WithoutAUsableAdditionalRegisterEveryPrintAnswers52)
{
    for (const char *dop : {"Меркурий-119Ф1.2", "Отсутствует"}) {
        SCOPED_TRACE(dop);
        startBoth("ЧП на базе Доп.ФР", dop);
        ASSERT_NE(qobject_cast<FrDopCP *>(fiscReg), nullptr);
        EXPECT_EQ(fiscReg->printLine(QStringLiteral("СТРОКА"), 1), 52);
        EXPECT_EQ(fiscReg->getErrText(52), QStringLiteral("Не установлен Доп.ФР"));
        EXPECT_EQ(fiscReg->itog(receipt(100)).rc, 52);
    }
}
