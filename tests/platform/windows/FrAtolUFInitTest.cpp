// The JSON receipt drivers' start-up over the built-in table descriptions:
// the roles and their table groups, the options, the payment names, the
// codes of a missing description or templates folder.
#include "JsonUFEnv.h"

#include "tables/BinTabDsr.h"

#include <gtest/gtest.h>

using namespace z7test;

namespace {

TEST_F(AtolUF, OptionWidthsFeedLinesAndTheirDefaults)
{
    const QString opt = QStringLiteral("/prm/fratoluf.opt");
    EXPECT_EQ(fr.optFile, opt);
    // A fresh options file: widths 0 become 48 and 24 and are written back.
    EXPECT_EQ(fr.charPerLine(), 48);
    EXPECT_EQ(fr.charPerBold(), 24);
    EXPECT_EQ(prm(opt, QStringLiteral("Обыкновенных символов в строке")), QStringLiteral("48"));
    EXPECT_EQ(prm(opt, QStringLiteral("Жирных символов в строке")), QStringLiteral("24"));
    struct Case {
        const char *cpl, *cpb, *progon;
        int wantCpl, wantCpb, fldCpl, fldCpb, wantProgon;
    } cases[] = {
        {"32", "16", "0", 32, 16, 40, 20, 0},
        {"56", "28", "3", 56, 28, 56, 28, 3},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(fk.setReprToFile(opt, 0, QStringLiteral("Обыкновенных символов в строке"), QString::fromLatin1(c.cpl)));
        ASSERT_TRUE(fk.setReprToFile(opt, 0, QStringLiteral("Жирных символов в строке"), QString::fromLatin1(c.cpb)));
        ASSERT_TRUE(fk.setReprToFile(opt, 0, QStringLiteral("Прогон(строк)"), QString::fromLatin1(c.progon)));
        fr.setOption();
        EXPECT_EQ(fr.cpl, c.wantCpl) << c.cpl;
        EXPECT_EQ(fr.cpb, c.wantCpb) << c.cpb;
        EXPECT_EQ(fr.cplFld, c.fldCpl) << c.cpl;
        EXPECT_EQ(fr.cpbFld, c.fldCpb) << c.cpb;
        EXPECT_EQ(fr.progonLines, c.wantProgon) << c.progon;
    }
}

TEST_F(AtolUF, TheRolesAndTheirTableGroups)
{
    struct Case {
        bool main, dopPrn;
        const char *prefix, *key;
        bool payNames;
    } cases[] = {
        {true, false, "ФР/", "fratoluf", true},
        {false, false, "Доп. ФР/", "dopfratoluf", true},
        {false, true, "Доп.принтер/", "dopprnfratoluf", false},
    };
    for (const Case &c : cases) {
        FrAtolUF d;
        int rc = 0;
        if (c.dopPrn) {
            TypeDopOborudDopPrnParam p;
            p.printer = QStringLiteral("AtolUF");
            p.hasFn = true;
            rc = d.initDopPrn(p);
        } else {
            rc = d.init(param(c.main));
            EXPECT_EQ(d.init(param(c.main)), 0) << c.prefix << " again";
            // FIXED: each start appended another copy of these two tables,
            // and codes beyond the table reached the copy
            EXPECT_EQ(d.jsPaymentMethods.size(), 7) << c.prefix;
            EXPECT_EQ(d.jsPaymentObjects.size(), 33) << c.prefix;
        }
        EXPECT_EQ(rc, 0) << c.prefix;
        EXPECT_EQ(d.tabPrefix, QString::fromUtf8(c.prefix));
        EXPECT_EQ(d.filePrefix, QString::fromLatin1(c.key)) << c.prefix;
        const QString group = QString::fromUtf8(c.prefix) + QStringLiteral("AtolUF/");
        EXPECT_EQ(adm.getBinFileName(group, QStringLiteral("Опции")), QStringLiteral("/prm/%1.opt").arg(c.key));
        EXPECT_EQ(!adm.getBinFileName(group, QStringLiteral("Названия оплат")).isEmpty(), c.payNames) << c.prefix;
        EXPECT_EQ(d.optDsr, m.reg->getBinTabDsr(group + QStringLiteral("Опции")));
        // The additional printer keeps the built-in payment names.
        EXPECT_EQ(d.oplNames.value(1), QStringLiteral("БЕЗНАЛИЧНЫЕ")) << c.prefix;
    }
    // Only the additional register checks a mark when the goods is entered.
    EXPECT_TRUE(TabDsr::getTabFld(m.reg->getBinTabDsr(QStringLiteral("Доп. ФР/AtolUF/Маркированные товары")),
                                  QStringLiteral("проверка марки при вводе товара")));
    EXPECT_FALSE(TabDsr::getTabFld(m.reg->getBinTabDsr(QStringLiteral("ФР/AtolUF/Маркированные товары")),
                                   QStringLiteral("проверка марки при вводе товара")));
}

TEST_F(AtolUF, PaymentNamesFromTheirTable)
{
    const QString opl = QStringLiteral("/prm/fratoluf.opl");
    ASSERT_EQ(fr.oplFile, opl);
    EXPECT_TRUE(fk.isFileExists(opl));   // written from the built-in names
    ASSERT_TRUE(fk.setReprToFile(opl, 0, QStringLiteral("оплата"), QStringLiteral("КЭШ")));
    ASSERT_TRUE(fk.setReprToFile(opl, 1, QStringLiteral("оплата"), QStringLiteral("КАРТА")));
    ASSERT_TRUE(fk.setReprToFile(opl, 3, QStringLiteral("оплата"), QString()));
    EXPECT_EQ(fr.tabFromFile(QStringLiteral("Названия оплат")), 0);
    EXPECT_EQ(fr.oplNames,
              (QStringList{QStringLiteral("НАЛИЧНЫЕ"), QStringLiteral("КАРТА"), QStringLiteral("ОПЛАТА3"),
                           QStringLiteral("ОПЛАТА4")}));
    // The terminal's own name of payment 2 wins.
    nt.dsrOptSa = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Опции системного администратора"));
    nt.fnOptSa = QStringLiteral("/prm/nastr.osa");
    table(nt.fnOptSa, nt.dsrOptSa);
    ASSERT_TRUE(fk.setReprToFile(nt.fnOptSa, 0, QStringLiteral("название оплаты OPL2 для чека"), QStringLiteral("ЭЛЕКТРОННО")));
    ASSERT_EQ(nt.getChekForOPL2(), QStringLiteral("ЭЛЕКТРОННО"));
    EXPECT_EQ(fr.tabFromFile(QStringLiteral("Названия оплат")), 0);
    EXPECT_EQ(fr.oplNames.value(1), QStringLiteral("ЭЛЕКТРОННО"));
    EXPECT_EQ(fr.tabFromFile(QStringLiteral("Опции")), 0);
}

TEST_F(AtolUF, MissingDescriptionsAndTemplates)
{
    // A missing "Опции" description stops with 506; the table error text
    // names the table.
    BinTabDsr *opt = m.reg->getBinTabDsr(QStringLiteral("ФР/AtolUF/Опции"));
    ASSERT_NE(opt, nullptr);
    const QString name = opt->name;
    opt->name += QStringLiteral("-");
    FrAtolUF d;
    EXPECT_EQ(d.init(param(true)), 506);
    EXPECT_EQ(d.getErrText(1503), QStringLiteral("Ошибка 503. ФР/AtolUF/Опции. Нет файла для таблицы."));
    EXPECT_EQ(d.getErrText(503), QStringLiteral("503 - Неизвестная ошибка."));
    EXPECT_EQ(d.getErrText(159), QString());
    opt->name = name;
    // Without the templates folder start-up stops with 503 after every
    // table was found and the group was registered.
    QDir(work.path() + QStringLiteral("/jsonuf")).removeRecursively();
    EXPECT_EQ(d.init(param(true)), 503);
    EXPECT_FALSE(adm.getBinFileName(QStringLiteral("ФР/AtolUF/"), QStringLiteral("Названия оплат")).isEmpty());
}

TEST_F(POScenterUF, StartsInItsOwnFolders)
{
    EXPECT_EQ(fr.drvName(), QStringLiteral("POScenterUF"));
    EXPECT_EQ(fr.filePrefix, QStringLiteral("frposcenteruf"));
    EXPECT_EQ(fr.jsonChekPath, obm.path() + QStringLiteral("/log/frposcenteruf/"));
    EXPECT_EQ(fr.optFile, QStringLiteral("/prm/frposcenteruf.opt"));
    EXPECT_FALSE(fr.noErrTable);
    // Its own "Опции": the main register prints the shift-closing receipt.
    EXPECT_TRUE(TabDsr::getTabFld(fr.optDsr, QStringLiteral("Печать чека закрытия смены")));
    EXPECT_FALSE(TabDsr::getTabFld(fr.optDsr, QStringLiteral("Контрольная лента")));
    EXPECT_TRUE(fr.chekShift);
}

} // namespace
