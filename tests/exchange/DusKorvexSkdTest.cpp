// The back office's load reaches the Korvex discount system's engines:
// alternative discounts and promotions are loaded into their tables and a
// refused line is reported in the load's error file.

#include "KorvexEnv.h"

#include "discount/SkKorvex.h"
#include "discount/SkdAct.h"
#include "discount/SkdAlt.h"
#include "journal/Jrn.h"

namespace {

// Each test runs with its own Jrn, SkKorvex and link behind the globals jrn, skidka and
// pduskorvex. SetUp keeps the old pointers and TearDown puts them back before the base TearDown,
// so no global is left pointing into a destroyed fixture.
class KorvexSkd : public z7test::KorvexEnv
{
protected:
    void SetUp() override
    {
        KorvexEnv::SetUp();
        if (HasFatalFailure())
            return;
        // The flag is set only after the parse returned 0, so the layouts are read into tabDsr
        // once per process and a failed parse is tried again by the next test.
        static bool parsed = false;
        if (!parsed) {
            QFile f(QStringLiteral(":/data/tab/kskdvrx.xml"));
            ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << tabDsr->getErrText().toStdString();
            parsed = true;
        }
        savedJrn = jrn;
        savedSkidka = skidka;
        savedLink = pduskorvex;
        model.recLen = 256;
        jrn = &model;
        pduskorvex = &dk;
        for (const auto &o : {qMakePair(QStringLiteral("Альт.скидки:опции"), QStringLiteral("Альтернативные скидки")),
                              qMakePair(QStringLiteral("Акции:опции"), QStringLiteral("акции"))}) {
            const QString fn = sa.getBinFileName(QStringLiteral("Настройки скидок/Tellor Korvex/"), o.first);
            BinTabDsr *dsr = tabDsr->getBinTabDsr(QStringLiteral("Настройки скидок/Tellor Korvex/") + o.first);
            ASSERT_NE(dsr, nullptr);
            ASSERT_GE(fk.setFileAttrIfNew(fn, dsr), 0);
            ASSERT_TRUE(fk.setFile(fn, dsr->dfltRec));
            ASSERT_TRUE(fk.setReprToFile(fn, 0, o.second, QStringLiteral("+")));
        }
        // The engine starts after the loop has made both option files and set their options to
        // "+".
        ASSERT_EQ(k.init(), 0);
        skidka = &k;
    }
    void TearDown() override
    {
        skidka = savedSkidka;
        pduskorvex = savedLink;
        jrn = savedJrn;
        KorvexEnv::TearDown();
    }
    Jrn model;
    SkKorvex k;
    Jrn *savedJrn = nullptr;
    Skidka *savedSkidka = nullptr;
    DusKorvex *savedLink = nullptr;
};

} // namespace

TEST_F(KorvexSkd, TheLoadFillsTheEnginesTables)
{
    ASSERT_TRUE(dk.altSkdOn && dk.actSkdOn);
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&\n#\n}-1;0;4601;1;80.00\n}-2;0;1\n}@777;Акция;11;1;12;1\n")))
        << errText().toStdString();
    EXPECT_EQ(fk.getRowsOfFile(k.skdAlt->skdFn, false), 1);
    EXPECT_EQ(fk.getRowsOfFile(k.skdAct->actFn, false), 1);
    EXPECT_TRUE(errText().contains(QStringLiteral("Мало полей., файл <%1>, строка 4.").arg(dk.fnLoad))) << errText().toStdString();
    // A load without the engines' lines keeps what they hold.
    EXPECT_TRUE(loadText(QStringLiteral("##@@&&\n#\n"))) << errText().toStdString();
    EXPECT_EQ(fk.getRowsOfFile(k.skdAlt->skdFn, false), 1);
    EXPECT_EQ(fk.getRowsOfFile(k.skdAct->actFn, false), 1);
}
