// The ATOL driver object: the parameters taken over, the named registers,
// the settings tables of the main and the additional register, and the
// operations that need no device.
#include "AtolEnv.h"

#include "common/SysLog.h"
#include "devices/DeviceParams.h"
#include "directories/SpravKas.h"
#include "support/TestFiles.h"
#include "tables/Fld.h"
#include "tables/BinTabDsr.h"
#include "tables/BinFldDsr.h"
#include "tables/XmlTabDsr.h"

#include <gtest/gtest.h>

#include <memory>

using namespace z7test;

namespace {

// There is no SetUp and no init here. Tests call setFrParam themselves where they need a role or a
// parameter, and some rely on what the environment has already set up.
class AtolDrv : public ::testing::Test
{
protected:
    AtolEnv env;
    FrAtolDrv &fr = *env.fr;
    Fptr10Double &lib = env.lib;

    // Keeps the order of the group, so comparing the list checks the order of the items as well as
    // their names.
    QStringList itemNames(XmlTabDsr *group)
    {
        QStringList names;
        for (Fld *f : *group->flds)
            names << f->n;
        return names;
    }
};

// setFrParam runs at each start of the same object, so it has to set these values from the role
// and not build on what is there. Adding on would give a prefix of "ФР/ФР/ФР/" after three calls.
TEST_F(AtolDrv, TheRolesKeepTheirPrefixIndexAndKeyHoweverOftenTheyStart)
{
    ASSERT_TRUE(env.parsed);
    TypeDopOborudFrParam p = AtolEnv::serial();
    for (int i = 0; i < 3; ++i)
        fr.setFrParam(p);
    EXPECT_EQ(fr.tabPrefix, QStringLiteral("ФР/"));
    EXPECT_EQ(fr.frIndex, 0);
    EXPECT_EQ(fr.fileKey, QStringLiteral("fratoldrv"));
    // The same object changes its role, so all traces of the main one must go. frIndex is 1 after
    // three calls, not 3.
    p.isMain = false;
    for (int i = 0; i < 3; ++i)
        fr.setFrParam(p);
    EXPECT_EQ(fr.tabPrefix, QStringLiteral("Доп. ФР/"));
    EXPECT_EQ(fr.frIndex, 1);
    EXPECT_EQ(fr.dopFlag, 1);
    EXPECT_EQ(fr.fileKey, QStringLiteral("dopfratoldrv"));
}

TEST_F(AtolDrv, TheParametersAreLoggedAndANegativeLevelSilencesTheDriver)
{
    TypeDopOborudFrParam p = AtolEnv::serial();
    // Both flags are switched on first, so that finding them off later is the work of the negative
    // level.
    p.msgLevel = 3;
    fr.setFrParam(p);
    EXPECT_TRUE(fr.dbgDrv && fr.dbgDrv2);
    SysLog::flLoadMsg = true;
    SysLog::loadMsgList.clear();
    // The field is unsigned, so -5 arrives as 4294967291, whose two lowest bits are set. Read as a
    // mask it would turn both debug flags on. The driver has to see it as negative and take level
    // 0.
    p.msgLevel = static_cast<unsigned int>(-5);
    p.hasFn = false;
    p.ipAddress = QStringLiteral("10.0.0.5");
    p.ipPort = 5555;
    fr.setFrParam(p);
    SysLog::flLoadMsg = false;
    EXPECT_EQ(fr.msgLevel, 0);
    EXPECT_FALSE(fr.dbgDrv);
    EXPECT_FALSE(fr.dbgDrv2);
    EXPECT_FALSE(fr.flFN);
    EXPECT_EQ(fr.vnesName, QStringLiteral("ВНЕСЕНИЙ"));
    EXPECT_EQ(fr.viplName, QStringLiteral("ВЫПЛАТ"));
    // Collecting was on for the second call only, so exactly two messages belong here. The fatal
    // check on the size also keeps the two reads below within the list.
    ASSERT_EQ(SysLog::loadMsgList.size(), 2);
    // The interface's name comes from interfaceToString, so this does not depend on its wording.
    // The text ends in a comma because the network address and port follow in the second message.
    EXPECT_EQ(SysLog::loadMsgList.at(0),
              QStringLiteral("ATOL: ФР/Фиск.регистратор: АТОЛ_DRV-ФР, интерфейс %1, порт COM3, имя порта COM3, "
                             "скорость 115200,")
                  .arg(interfaceToString(1)));
    EXPECT_EQ(SysLog::loadMsgList.at(1), QStringLiteral("ATOL:         поиск Не искать, ipa 10.0.0.5, ipp 5555"));
}

// Each entry ties a name to the address of a driver field. Names and their order are both fixed
// here, so a new entry changes the expected list and the count.
TEST_F(AtolDrv, TheNamedRegistersAreReadBackByNameInTheirOrder)
{
    const char *names[] = {"клише1", "клише2", "клише3", "посл.смена", "тек.смена", "чекном", "назв.оплата1",
                           "назв.оплата2", "назв.оплата3", "назв.оплата4", "инн", "наличных в кассе", "банкчек",
                           "зав.номер", "номер_ФН", "рег.номер", "фд", "qr", "кассир", "фио"};
    ASSERT_EQ(fr.regs.size(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(fr.regs.at(i).name, QString::fromUtf8(names[i]));
    // These fields are filled after the entries were made. Reading the new values through getReg
    // shows that an entry points at the live field and holds no copy.
    fr.klishe[1] = QStringLiteral("ООО Ромашка");
    fr.lastSmena = 41;
    fr.fd = 77;
    fr.tellorName = QStringLiteral("Иванова");
    bool found = false;
    // The value is an untyped pointer, so the caller must cast it to the type of the field behind
    // the name: QString for texts, int for numbers. Check found first, since it alone tells that
    // the name was known.
    TypeReg r = fr.getReg(QStringLiteral("клише2"), &found);
    ASSERT_TRUE(found);
    EXPECT_EQ(*static_cast<QString *>(r.value), QStringLiteral("ООО Ромашка"));
    EXPECT_EQ(*static_cast<int *>(fr.getReg(QStringLiteral("посл.смена"), &found).value), 41);
    EXPECT_EQ(*static_cast<int *>(fr.getReg(QStringLiteral("фд"), &found).value), 77);
    EXPECT_EQ(*static_cast<QString *>(fr.getReg(QStringLiteral("фио"), &found).value), QStringLiteral("Иванова"));
    fr.getReg(QStringLiteral("нет такого"), &found);
    EXPECT_FALSE(found);
}

TEST_F(AtolDrv, TheTablesOfTheMainRegisterWithAndWithoutFn)
{
    fr.setFrParam(AtolEnv::serial());
    // The pair holds an error code and the group of items. The group's name is the requested path
    // with "sysadm/" in front.
    const QPair<int, XmlTabDsr *> g = fr.getTabs(QStringLiteral("ФР/АТОЛ_DRV-ФР/"));
    ASSERT_EQ(g.first, 0);
    ASSERT_TRUE(g.second);
    EXPECT_EQ(g.second->n, QStringLiteral("sysadm/ФР/АТОЛ_DRV-ФР/"));
    EXPECT_EQ(itemNames(g.second),
              (QStringList{"Дата,время", "Заводской номер", "Модель", "Названия оплат", "Опции", "Параметры QR-кода",
                           "Заголовок", "Состояние ККТ", "Открыть денежный ящик", "Открытие смены",
                           "Закрытие смены"}));
    // tabList is shorter than the group: it ends with the QR-code parameters and leaves out the
    // header and the programs, although the header has a file of its own.
    QStringList listed;
    for (const TypeTabListItem &t : fr.tabList)
        listed << t.name;
    EXPECT_EQ(listed, (QStringList{"Дата,время", "Заводской номер", "Модель", "Названия оплат", "Опции",
                                   "Параметры QR-кода"}));
    // All paths are built the same way: "/prm/", then fileKey, then an extension for the table.
    // This is how the main and the additional register keep separate files.
    const QStringList files{fr.dtpFile, fr.serFile, fr.mdlFile, fr.oplFile, fr.optFile, fr.zagFile};
    EXPECT_EQ(files, (QStringList{"/prm/fratoldrv.dtp", "/prm/fratoldrv.ser", "/prm/fratoldrv.mdl",
                                  "/prm/fratoldrv.opl", "/prm/fratoldrv.opt", "/prm/fratoldrv.zag"}));
    // The file name is looked up through the registered groups, so the group has to be added
    // before getBinFileName can find the QR-code table in it.
    env.reg.xmlObjs->append(g.second);
    EXPECT_EQ(env.adm.getBinFileName(QStringLiteral("ФР/АТОЛ_DRV-ФР/"), QStringLiteral("Параметры QR-кода")),
              QStringLiteral("/prm/fratoldrv.pqr"));

    TypeDopOborudFrParam p = AtolEnv::serial();
    p.hasFn = false;
    fr.setFrParam(p);
    const QPair<int, XmlTabDsr *> g2 = fr.getTabs(QStringLiteral("ФР/АТОЛ_DRV-ФР/"));
    // Asking for the tables again takes the earlier group off the registered list. From here on
    // the old pointer is only compared, never followed.
    EXPECT_FALSE(env.reg.xmlObjs->contains(g.second));
    // Without an FN, seven of the eleven items are left.
    EXPECT_EQ(itemNames(g2.second).size(), 7);
}

// The two registers share table names, but the prefix leads to separate descriptors. Payment names
// hold 16 characters on the additional register against 64 on the main one, and its options lack
// the one for a separate receipt printer.
TEST_F(AtolDrv, TheAdditionalRegistersTablesAreItsOwn)
{
    BinTabDsr *opl = env.reg.getBinTabDsr(QStringLiteral("Доп. ФР/АТОЛ_DRV-ФР/Названия оплат"));
    BinTabDsr *oplMain = env.reg.getBinTabDsr(QStringLiteral("ФР/АТОЛ_DRV-ФР/Названия оплат"));
    ASSERT_TRUE(opl && oplMain);
    EXPECT_EQ(TabDsr::getLmax(opl->flds->at(0)), 16);
    EXPECT_EQ(TabDsr::getLmax(oplMain->flds->at(0)), 64);
    BinTabDsr *opt = env.reg.getBinTabDsr(QStringLiteral("Доп. ФР/АТОЛ_DRV-ФР/Опции"));
    BinTabDsr *optMain = env.reg.getBinTabDsr(QStringLiteral("ФР/АТОЛ_DRV-ФР/Опции"));
    ASSERT_TRUE(opt && optMain);
    auto names = [](BinTabDsr *d) {
        QStringList n;
        for (BinFldDsr *f : *d->flds)
            n << f->name;
        return n;
    };
    EXPECT_EQ(names(optMain).size(), 9);
    EXPECT_TRUE(names(optMain).contains(QStringLiteral("Печать чека на отдельном принтере")));
    EXPECT_EQ(names(opt).size(), 8);
    EXPECT_FALSE(names(opt).contains(QStringLiteral("Печать чека на отдельном принтере")));

    TypeDopOborudFrParam p = AtolEnv::serial();
    p.isMain = false;
    fr.setFrParam(p);
    const QPair<int, XmlTabDsr *> g = fr.getTabs(QStringLiteral("Доп. ФР/АТОЛ_DRV-ФР/"));
    EXPECT_EQ(g.second->n, QStringLiteral("sysadm/Доп. ФР/АТОЛ_DRV-ФР/"));
    EXPECT_EQ(fr.dtpFile, QStringLiteral("/prm/dopfratoldrv.dtp"));
    EXPECT_EQ(fr.zagFile, QStringLiteral("/prm/dopfratoldrv.zag"));
}

// The last line gives the test its point: after all these operations the library's call log must
// still be empty.
TEST_F(AtolDrv, TheOperationsWithoutTheDeviceAnswerAtOnce)
{
    EXPECT_EQ(fr.drvName(), QStringLiteral("АТОЛ_DRV-ФР"));
    EXPECT_EQ(fr.frName(), QStringLiteral("АТОЛ_DRV-ФР"));
    struct Case {
        const char *op;
        // The operations run here, while the array is being filled, in the order written. The loop
        // below only compares the stored results. Several get a null pointer or an empty value,
        // which they must accept.
        int rc, expected;
    } cases[] = {{"startAvtoriz", fr.startAvtoriz(), 0},  {"stopAvtoriz", fr.stopAvtoriz(), 0},
                 {"tehnObnul", fr.tehnObnul(1, {}), 0},    {"enOpenChek", fr.enOpenChek(), 1},
                 {"testChek", fr.testChek(nullptr), 0},    {"testVipl", fr.testVipl(100), 0},
                 {"waitEndPech", fr.waitEndPech(), 0},     {"getBaudRate", fr.getBaudRate(), 0},
                 {"setBaudRate", fr.setBaudRate(9600), 0}, {"tabNoFile", fr.tabNoFile({}), 0},
                 {"getErr24chasa", fr.getErr24chasa(), 68},
                 // FIXED: answered 1 whatever the driver knew; no start, no FN
                 {"getFlFN", fr.getFlFN(), 0},
                 {"testIoOFD", fr.testIoOFD(), 0},         {"fiscRpt", fr.fiscRpt({}, nullptr), 0},
                 {"initDopPrn", fr.initDopPrn({}), 0},     {"printTovNfc", fr.printTovNfc(nullptr, 1, {}), 0},
                 {"servOper", fr.servOper(), 0},           {"testLink", fr.testLink(), 0},
                 {"execRptReg", fr.execRptReg(nullptr), 1222}, {"execRptPere", fr.execRptPere(nullptr), 1222},
                 {"getItogiReg", fr.getItogiReg(nullptr), 1222}, {"rptNomDok", fr.rptNomDok(1, 2), 1222},
                 {"rptArhFN", fr.rptArhFN(1), 1222}};
    for (const Case &c : cases)
        EXPECT_EQ(c.rc, c.expected) << c.op;

    int status = 0;
    QString msg;
    // status starts at 0 so that the 1 written by the call can be seen. The refusal comes with a
    // text for the user, not just a code.
    EXPECT_EQ(fr.testKtn(nullptr, QStringLiteral("010460"), status, msg), 1);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(msg, QStringLiteral("Проверка марки товара при вводе не реализована"));
    QString rez = QStringLiteral("old");
    // The old text must be cleared even though the operation does nothing, or the caller would
    // take it for a result.
    EXPECT_EQ(fr.specOper(QStringLiteral("x"), &rez), 0);
    EXPECT_TRUE(rez.isEmpty());

    // Only the given code is carried over. The other fields come back as zero and say nothing
    // about the shift or the last receipt.
    const FrTypeStat s = fr.errToStat(68);
    EXPECT_EQ(s.rc, 68);
    EXPECT_EQ(s.rcBak, 0);
    EXPECT_EQ(s.shiftState, 0);
    EXPECT_EQ(s.lastChek, 0);

    // The cashiers' directory: cashier 5 has an INN but no name, 6 both.
    SpravKas kas;
    kas.rekvDsr = env.reg.getBinTabDsr(QStringLiteral("Тест/Реквизиты кассиров"));
    ASSERT_TRUE(kas.rekvDsr);
    // The fields are taken by position, so each row below must list number, INN and name in that
    // order.
    kas.fldRekvNomer = kas.rekvDsr->flds->at(0);
    kas.fldRekvInn = kas.rekvDsr->flds->at(1);
    kas.fldRekvFio = kas.rekvDsr->flds->at(2);
    kas.rekvFn = QStringLiteral("/prm/kasrekv.bin");
    QByteArray file;
    for (const QStringList &row : {QStringList{"5", "500100732259", ""}, QStringList{"6", "", "Сидорова А.А."}}) {
        int err = 0;
        // strListToRec gives the record away, hence the unique_ptr. Success is a record together
        // with a negative err; zero would not do. The records are then laid end to end to form the
        // file.
        std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(kas.rekvDsr, row, &err, true, nullptr, false));
        ASSERT_TRUE(rec && err < 0);
        file += *rec;
    }
    writeBytes(env.guard.path("prm/kasrekv.bin"), file);
    // The guard notes the global before it is pointed at a local object, so the old value can be
    // put back even if an assertion leaves the test early.
    env.guard.keep(spravkas);
    spravkas = &kas;
    // Directory values win where they are filled in. Cashier 5 has no name there, so the one
    // passed in stays, and the INN comes from the directory. Cashier 6 gets the directory's name,
    // and the INN of cashier 5 must not remain.
    EXPECT_EQ(fr.setTellor(5, QStringLiteral("Петров П."), false), 0);
    EXPECT_EQ(fr.tellorNom, 5);
    EXPECT_EQ(fr.tellorName, QStringLiteral("Петров П."));
    EXPECT_EQ(fr.tellorInn, QStringLiteral("500100732259"));
    EXPECT_EQ(fr.setTellor(6, QStringLiteral("Петров П."), false), 0);
    EXPECT_EQ(fr.tellorName, QStringLiteral("Сидорова А.А."));
    EXPECT_TRUE(fr.tellorInn.isEmpty());
    // Dropped while kas is still alive, so the global never points at a dead object.
    spravkas = nullptr;

    EXPECT_EQ(fr.setINN(QStringLiteral("7701234567")), 0);
    EXPECT_EQ(fr.getINN(), qMakePair(0, QStringLiteral("7701234567")));

    const FrTypeDokRez k = fr.korr10(1, 100, QStringLiteral("x"), 1);
    EXPECT_EQ(k.rc, 1222);
    EXPECT_EQ(fr.getErrText(1222), QStringLiteral("Операция не поддерживается ФР"));
    EXPECT_TRUE(lib.calls.isEmpty());
}

} // namespace
