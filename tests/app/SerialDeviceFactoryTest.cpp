// The start-up's factories make the serial scales and customer displays of
// their model names on a line of the device folder, and the absent display
// when the line is not there.
#include <gtest/gtest.h>

#include "TermTablesEnv.h"

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "common/Globals.h"
#include "devices/Wgt.h"
#include "devices/display/DpNo.h"
#include "devices/SerialDeviceUtil.h"
#include "support/PtyPeer.h"

namespace {

const QString Dev = QStringLiteral("Доп. оборудование/");

class SerialFactory : public TermTablesEnv
{
protected:
    bool set(const char *table, const char *field, const char *value)
    {
        return fk.setReprToFile(sa.getBinFileName(Dev, QString::fromUtf8(table)), 0, QString::fromUtf8(field),
                                QString::fromUtf8(value));
    }
    SysLoad loader;
};

} // namespace

TEST_F(SerialFactory, ScalesAndDisplaysOfTheirModels)
{
    devtest::ShortWaits waits;
    devtest::DevFolder dev;
    z7test::PtyPeer line;
    line.answer([](QByteArray &p) {
        const bool enq = p.contains('\x05');
        p.clear();
        return enq ? QByteArray(1, 0x06) : QByteArray();
    });
    ASSERT_TRUE(dev.link("ttyUSB0", line.slave()));
    ASSERT_TRUE(dev.touch("ttyUSB1")); // listed, but no line
    ASSERT_TRUE(loader.testDopObor());

    ASSERT_TRUE(set("Весы", "порт", "ttyUSB0"));
    const struct {
        const char *model;
        const char *driver;
    } scales[] = {{"Меркурий 31х", "WgMerc"},
                  {"CAS-ER", "WgCaser"},
                  {"CAS SW-II Snd", "WgCasSWII_Snd"},
                  {"CAS SW-II noSnd", "WgCasSWII_noSnd"},
                  {"Масса-К МК_А П2", "WgMassaKAP2"},
                  {"M-ER 328 AC(PX) Pr=0", "WgMER328Pr0"},
                  {"АТОЛ MARTA", "WgMarta"},
                  {"Ridoz PS115-00", "WgRidoz"}};
    for (const auto &s : scales) {
        SCOPED_TRACE(s.model);
        SysLoad::lastErr.clear();
        ASSERT_TRUE(set("Весы", "название", s.model));
        EXPECT_TRUE(loader.doWgt()) << SysLoad::lastErr.toStdString();
        ASSERT_NE(vesi, nullptr);
        EXPECT_STREQ(vesi->metaObject()->className(), s.driver);
    }
    delete vesi;
    vesi = nullptr;

    const struct {
        const char *model;
        const char *driver;
    } displays[] = {{"PARTNER CD7220", "DpPartner"},
                    {"По ESC-протоколу", "DpEsc"},
                    {"POSIFLEX PD2600", "DpPosiflex"},
                    {"АТОЛ PD-2800", "DpAtolPD2800"}};
    for (const auto &d : displays) {
        SCOPED_TRACE(d.model);
        ASSERT_TRUE(set("Диспл.покупателя", "название", d.model));
        ASSERT_TRUE(set("Диспл.покупателя", "порт", "ttyUSB0"));
        SysLoad::lastErr.clear();
        EXPECT_TRUE(loader.doDpPok()) << SysLoad::lastErr.toStdString();
        ASSERT_NE(dplPok, nullptr);
        EXPECT_STREQ(dplPok->metaObject()->className(), d.driver);
        EXPECT_EQ(dp_type, QStringLiteral("dp2"));
        EXPECT_EQ(dp_cl, 20);
        // no line on the port: the absent display
        ASSERT_TRUE(set("Диспл.покупателя", "порт", "ttyUSB1"));
        EXPECT_FALSE(loader.doDpPok());
        EXPECT_NE(qobject_cast<DpNo *>(dplPok), nullptr);
        EXPECT_TRUE(SysLoad::lastErr.contains(QStringLiteral("Ошибка инициализации драйвера. Дисплей покупателя отсутствует.")));
        EXPECT_FALSE(SysLoad::lastErr.contains(SysLoad::notBuiltText()));
    }
    delete dplPok;
    dplPok = nullptr;
}
