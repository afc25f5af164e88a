// The M-STAR driver's start-up, status and settings tables against the
// scripted register on a pty, with the built-in table layouts, a table-file
// cache and a temporary work folder: the later steps of the start-up, the
// register readings of the status, the table menu and the register traffic
// of each table kind, the link password from its table, and the state
// programme of the menu.
#include "devices/mstar/FrMStar.h"

#include "common/OperatorMessage.h"
#include "common/SysLog.h"
#include "devices/mercury/FrMerk119FnCmd.h"
#include "MStarPeer.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/FileKeshTestUtil.h"
#include "tables/Fld.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using z7test::GlobalsGuard;
using z7test::MStarPeer;

namespace {

bool mstarLayoutsLoaded()
{
    QString err;
    return z7test::builtInDescriptions(QStringLiteral(":/data/tab/kfrmstar.xml"), &err);
}

// The register tables "Параметры 10,11,20,60-87" maps field by field.
const int kPtbTables[] = {10, 11, 20, 60, 61, 62, 65, 66, 67, 68, 69, 70, 71, 72, 73,
                          74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87};

struct MStarTabFx : ::testing::Test
{
    GlobalsGuard guard;
    FileKesh kesh;
    SysAdm adm;
    MStarPeer peer;
    FrMStar fr;

    void SetUp() override
    {
        ASSERT_TRUE(mstarLayoutsLoaded());
        fileKesh = &kesh;
        sysAdm = &adm;
        FrMerk119FnCmd::setWaitScale(0.1);  // short waits, still long enough for a busy machine
        for (const char *d : {"prm", "err"})
            QDir().mkpath(guard.path(QString::fromLatin1(d)));
        QFile::copy(QStringLiteral(":/data/err/frmstar.err"), guard.path("err/frmstar.err"));
        peer.setRegistered();
    }
    void TearDown() override
    {
        ASSERT_EQ(fr.term(nullptr), 0);
        FrMerk119FnCmd::setWaitScale(1.0);
        Rs232::clearPortsGiven();
    }
    TypeDopOborudFrParam param(bool main = true) { return peer.param(peer.serial(), main); }
    QString field(const QString &table, const char *f, int row = 0)
    {
        return kesh.getReprFromFile(fr.tabFileName(table), row, QString::fromUtf8(f), QStringLiteral("0,r, ")).trimmed();
    }
    bool setField(const QString &table, const char *f, const QString &v, int row = 0)
    {
        return kesh.setReprToFile(fr.tabFileName(table), row, QString::fromUtf8(f), v);
    }
    // The 12h requests since the given count as "table/row=value".
    QStringList writes(int from) const
    {
        QStringList l;
        const auto reqs = peer.requests();
        for (int i = from; i < reqs.size(); ++i)
            if (reqs.at(i).cmd == 0x12)
                l << QStringLiteral("%1/%2=%3")
                         .arg(QString::fromLatin1(reqs.at(i).fields.value(0)), QString::fromLatin1(reqs.at(i).fields.value(1)),
                              QString::fromLocal8Bit(reqs.at(i).fields.value(2)));
        return l;
    }
    // The titles of the table menu.
    QStringList menu() const
    {
        QStringList l;
        XmlTabDsr *m = tabDsr->findXmlTabVal(SysAdm::prefix + fr.tabPath());
        if (m)
            for (Fld *f : *m->flds)
                l << f->n;
        return l;
    }
};

} // namespace

TEST_F(MStarTabFx, StartUpReadsTheRegisterAndLaysOutItsTables)
{
    ASSERT_EQ(fr.init(param()), 0);
    EXPECT_TRUE(fr.ffd12);
    EXPECT_EQ(fr.charPerLine(), 42);
    EXPECT_EQ(fr.charPerBold(), 21);
    EXPECT_EQ(fr.getINN().second, QStringLiteral("7701234567"));
    EXPECT_EQ(fr.taxSystems, 1);
    EXPECT_EQ(fr.oplNames[1], QStringLiteral("Opl1"));
    EXPECT_EQ(fr.beznalRow, 1);
    EXPECT_EQ(fr.predoplRow, 3);
    // The status of the start: shift 41 open, receipt 7 next, FD 157.
    EXPECT_EQ(fr.frStat.lastShift, 42);
    EXPECT_EQ(fr.frStat.lastChek, 6);
    EXPECT_EQ(fr.frStat.lastFd, 157);
    EXPECT_EQ(*static_cast<int *>(fr.getReg(QStringLiteral("тек.смена"), nullptr).value), 41);
    EXPECT_EQ(*static_cast<int *>(fr.getReg(QStringLiteral("чекном"), nullptr).value), 7);
    // The menu, its files and the two files the start-up writes.
    EXPECT_EQ(menu(), (QStringList{"Дата,время", "Заводской номер", "Версия прошивки", "Параметры ПУ", "Параметры чека",
                                   "Параметры 10,11,20,60-87", "Клише", "Строки окончания", "Названия платежей",
                                   "Типы платежей", "Название налога", "Ставка налога", "Параметры QR-кода",
                                   "Управление внешними устройствами", "Управление расчетами", "Открыть денежный ящик",
                                   "Открытие смены", "Закрытие смены", "Состояние ККТ"}));
    EXPECT_EQ(adm.getBinFileName(fr.tabPath(), QStringLiteral("Ставка налога")), QStringLiteral("/prm/frmstar.nlp"));
    EXPECT_EQ(field(QStringLiteral("Заводской номер"), "заводской номер"), QStringLiteral("00106712345678"));
    EXPECT_TRUE(field(QStringLiteral("Версия прошивки"), "версия прошивки").startsWith(QStringLiteral("ФР 1.0.5")));
    for (const char *f : {"frmstar.dtp", "frmstar.ptb", "frmstar.kli", "frmstar.upr"})
        EXPECT_TRUE(QFileInfo::exists(guard.path(QStringLiteral("prm/") + QString::fromLatin1(f)))) << f;
    EXPECT_EQ(field(QStringLiteral("Параметры 10,11,20,60-87"), "Пароль для связи"), QStringLiteral("QOLB"));
}

TEST_F(MStarTabFx, StartUpOfARegisterWithoutFnAndWithoutTable86)
{
    peer.setAnswer(0x05, {"0", "0"});
    peer.setAnswerFor(0xC7, 1209, {"2"});
    peer.setCell(86, 0, "x");
    ASSERT_EQ(fr.init(param(false)), 0);
    EXPECT_FALSE(fr.flFN);
    EXPECT_EQ(fr.fnErr, 109);
    EXPECT_EQ(fr.errIfNotFN(109), 0);
    EXPECT_EQ(fr.errIfNotFN(103), 103);
    EXPECT_FALSE(fr.ffd12);
    EXPECT_EQ(peer.count(0xB0), 0);
    EXPECT_EQ(peer.count(0xB6), 0);
    EXPECT_EQ(peer.count(0xC7), 1);
    EXPECT_EQ(fr.charPerLine(), 46);
    EXPECT_EQ(fr.charPerBold(), 23);
    EXPECT_EQ(fr.frStat.lastShift, 1);
    EXPECT_EQ(fr.frStat.lastFd, 0);
    EXPECT_FALSE(menu().contains(QStringLiteral("Состояние ККТ")));
    EXPECT_TRUE(menu().contains(QStringLiteral("Открытие смены")));
    EXPECT_TRUE(QFileInfo::exists(guard.path("prm/dopfrmstar.ptb")));
    // With FN the same register answers 109 to the caller.
    FrMStar withFn;
    EXPECT_EQ(withFn.errIfNotFN(109), 109);
}

TEST_F(MStarTabFx, StartUpWithoutTableFilesAndWithAFailingQuery)
{
    // No table files: 503 with the table's name, after the queries.
    sysAdm = nullptr;
    EXPECT_EQ(fr.init(param()), 503);
    EXPECT_GT(peer.count(0x02), 0);
    EXPECT_TRUE(fr.getErrText(503).contains(QStringLiteral("Заводской номер"))) << fr.getErrText(503).toStdString();
    sysAdm = &adm;

    // A failing query does not stop the start: the first code is its result.
    peer.fail(0xB6, 1, {"Нет данных"});
    EXPECT_EQ(fr.init(param()), 1);
    EXPECT_TRUE(QFileInfo::exists(guard.path("prm/frmstar.upr")));
    EXPECT_EQ(fr.charPerLine(), 42);

    // Tax bits that are no number, or missing, fail the start with 120 and
    // keep the systems of before.
    ASSERT_EQ(fr.taxSystems, 1);
    for (const QList<QByteArray> &bad : {QList<QByteArray>{"010124", "0900", "7701234567", "0000000001012345", "2x", "12"},
                                         QList<QByteArray>{"010124", "0900", "7701234567", "0000000001012345"}}) {
        peer.setAnswer(0xB6, bad);
        EXPECT_EQ(fr.init(param()), int(FrMStarCmd::ErrNumber)) << bad.size();
        EXPECT_EQ(fr.taxSystems, 1) << bad.size();
    }
}

TEST_F(MStarTabFx, StatusReadsShiftAndReceiptNumbers)
{
    ASSERT_EQ(fr.init(param()), 0);
    // A shift over 24 hours: state 2, code 108, flags 32, and the status goes on.
    peer.setAnswer(0x05, {"28", "0"});
    peer.setReg(1, {"1", "50"});
    const int dat = peer.count(0x13);
    FrTypeStat st = fr.stat(QString());
    EXPECT_EQ(st.rc, 0);
    EXPECT_EQ(st.shiftState, 2);
    EXPECT_EQ(st.rcBak, 108);
    EXPECT_EQ(st.errFlags, 32);
    EXPECT_EQ(st.lastShift, 51);
    EXPECT_EQ(peer.count(0x13), dat + 1);
    EXPECT_EQ(fr.lastSmena, 51);
    // The next reading starts its flags from nothing.
    peer.setAnswer(0x05, {"20", "0"});
    st = fr.stat(QString());
    EXPECT_EQ(st.errFlags, 0);
    EXPECT_EQ(st.rcBak, 0);
    // A failed receipt-number reading ends the status with its code.
    peer.fail(0x01, 1, {});
    EXPECT_EQ(fr.stat(QString()).rc, 1);
    // errToStat reads the state and carries the code given.
    const FrTypeStat e = fr.errToStat(122);
    EXPECT_EQ(e.rc, 122);
    EXPECT_EQ(e.lastShift, 51);
}

// With "номер чека" = "номер ФД" the receipt numbers follow the last FD of
// an FN whose status was read; without FN the register's own receipt number
// (01h register 2) stands.
TEST_F(MStarTabFx, FdNumberingNeedsAnFnWhoseStatusWasRead)
{
    guard.keep(nastrterm);
    NastrTerm nt;
    QFile knastr(QStringLiteral(":/data/tab/knastrkkt.xml"));
    ASSERT_EQ(tabDsr->xmlFileParser(&knastr), 0) << tabDsr->getErrText().toStdString();
    nt.dsrOpt = tabDsr->getBinTabDsr(QStringLiteral("Настройки ККТ/Опции"));
    ASSERT_NE(nt.dsrOpt, nullptr);
    nt.fnOpt = QStringLiteral("/prm/nastr.opt");
    ASSERT_GE(kesh.setFileAttr(nt.fnOpt, nt.dsrOpt), 0);
    ASSERT_EQ(kesh.creFileDflt(nt.fnOpt), 0);
    nastrterm = &nt;
    peer.setReg(2, {"2", "42"});
    const struct {
        bool fn;
        const char *option;
        int lastChek, chekNom;
    } cases[] = {
        {true, "номер ФД", 157, 158},
        {true, "номер ФР", 41, 42},
        {false, "номер ФД", 41, 42},
        {false, "номер ФР", 41, 42},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.fn ? "FN " : "no FN ") + c.option);
        ASSERT_TRUE(kesh.setReprToFile(nt.fnOpt, 0, QStringLiteral("номер чека"), QString::fromUtf8(c.option)));
        peer.setAnswer(0x05, {c.fn ? "20" : "0", "0"});
        FrMStar f;
        ASSERT_EQ(f.init(param()), 0);
        ASSERT_EQ(f.flFN, c.fn);
        const FrTypeStat st = f.stat(QString());
        EXPECT_EQ(st.rc, 0);
        EXPECT_EQ(st.lastChek, c.lastChek);
        EXPECT_EQ(*static_cast<int *>(f.getReg(QStringLiteral("чекном"), nullptr).value), c.chekNom);
        static_cast<void>(f.term(nullptr)); // the port closes whatever the register says
    }
}

TEST_F(MStarTabFx, TablesAsRegisterTraffic)
{
    ASSERT_EQ(fr.init(param()), 0);
    const QString chk = QStringLiteral("Параметры чека");
    const QString pu = QStringLiteral("Параметры ПУ");
    const QString rate = QStringLiteral("Ставка налога");
    const QString types = QStringLiteral("Типы платежей");

    // A bit set: 65 reads as the texts of bits 1, 64 and 32.
    peer.setCell(2, 0, "65");
    ASSERT_EQ(fr.tabToFile(chk), 0);
    EXPECT_EQ(field(chk, "Печать фискальных документов"), QStringLiteral("отключена"));
    EXPECT_EQ(field(chk, "Печать чека"), QStringLiteral("По закрытию"));
    EXPECT_EQ(field(chk, "Компактная печать QR-кода"), QStringLiteral("отключена"));

    // Writing a bit set: the bits no field names go as 0.
    peer.setCell(1, 0, "255");
    ASSERT_TRUE(setField(pu, "Отрезка чека", QStringLiteral("Полная")));
    ASSERT_TRUE(setField(pu, "Печать графического логотипа", QStringLiteral("Печатать")));
    ASSERT_TRUE(setField(pu, "Печатать сжатым шрифтом", QStringLiteral("Не печатать")));
    ASSERT_TRUE(setField(pu, "Область печати", QStringLiteral("Стандартная")));
    int from = peer.requests().size();
    ASSERT_EQ(fr.tabFromFile(pu), 0);
    EXPECT_EQ(writes(from), QStringList{"1/0=6"});

    // Rates in hundredths of a percent both ways.
    ASSERT_TRUE(setField(rate, "процент", QStringLiteral("20.00"), 0));
    from = peer.requests().size();
    ASSERT_EQ(fr.tabFromFile(rate), 0);
    EXPECT_EQ(writes(from).first(), QStringLiteral("41/0=2000"));
    EXPECT_EQ(writes(from).size(), 6);
    peer.setCell(41, 0, "1000");
    ASSERT_EQ(fr.tabToFile(rate), 0);
    EXPECT_EQ(field(rate, "процент", 0), QStringLiteral("10.00"));

    // Payment types by their number; one the layout does not have is refused
    // and the file stays as it was.
    ASSERT_TRUE(setField(types, "тип платежа", QStringLiteral("безналичные"), 3));
    from = peer.requests().size();
    ASSERT_EQ(fr.tabFromFile(types), 0);
    EXPECT_EQ(writes(from).at(3), QStringLiteral("33/3=2"));
    peer.setCell(33, 5, "7");
    EXPECT_EQ(fr.tabToFile(types), 129);
    EXPECT_EQ(field(types, "тип платежа", 3), QStringLiteral("безналичные"));

    // One register row per field.
    from = peer.requests().size();
    ASSERT_EQ(fr.tabFromFile(QStringLiteral("Клише")), 0);
    EXPECT_EQ(writes(from), (QStringList{"30/0=", "30/1=", "30/2=", "30/3="}));

    // The clock from its file; the time zone plays no part.
    const QString dtp = fr.dtpFile();
    ASSERT_TRUE(kesh.setReprToFile(dtp, 0, QStringLiteral("Дата"), QStringLiteral("05-03-24")));
    ASSERT_TRUE(kesh.setReprToFile(dtp, 0, QStringLiteral("Время"), QStringLiteral("12:30")));
    ASSERT_EQ(fr.tabFromFile(QStringLiteral("Дата,время")), 0);
    EXPECT_EQ(peer.requests().last().cmd, 0x14);
    EXPECT_EQ(peer.requests().last().fields, (QList<QByteArray>{"050324", "123000"}));
    // And into it from the register's clock.
    peer.setAnswer(0x13, {"070424", "081500"});
    ASSERT_EQ(fr.tabToFile(QStringLiteral("Дата,время")), 0);
    EXPECT_EQ(kesh.getReprFromFile(dtp, 0, QStringLiteral("Дата"), QString()), QStringLiteral("07-04-24"));
    EXPECT_EQ(kesh.getReprFromFile(dtp, 0, QStringLiteral("Время"), QString()), QStringLiteral("08:15"));
    // A date that does not exist never reaches the clock.
    ASSERT_TRUE(kesh.setReprToFile(dtp, 0, QStringLiteral("Дата"), QStringLiteral("00-00-00")));
    from = peer.count(0x14);
    EXPECT_EQ(fr.tabFromFile(QStringLiteral("Дата,время")), 120);
    EXPECT_EQ(peer.count(0x14), from);

    // The driver's own tables read nothing.
    from = peer.requests().size();
    for (const char *t : {"Заводской номер", "Версия прошивки", "Параметры QR-кода"})
        EXPECT_EQ(fr.tabToFile(QString::fromUtf8(t)), 0) << t;
    EXPECT_EQ(peer.requests().size(), from);
}

TEST_F(MStarTabFx, SingleParametersWriteWhatChangedAndTheLinkPasswordFollows)
{
    ASSERT_EQ(fr.init(param()), 0);
    const QString ptb = QStringLiteral("Параметры 10,11,20,60-87");

    // Without a reading every field goes.
    int from = peer.requests().size();
    ASSERT_EQ(fr.tabFromFile(ptb), 0);
    EXPECT_EQ(writes(from).size(), 29);
    for (int t : kPtbTables)
        peer.setCell(t, 0, t == 20 ? "QOLB" : t == 10 || t == 11 || (t >= 68 && t <= 72) || t >= 86 ? "1" : "x");

    // After a reading only the changed one.
    ASSERT_EQ(fr.tabToFile(ptb), 0);
    EXPECT_EQ(field(ptb, "ИНН кассира"), QStringLiteral("x"));
    ASSERT_TRUE(setField(ptb, "ИНН кассира", QStringLiteral("123456789012")));
    from = peer.requests().size();
    ASSERT_EQ(fr.tabFromFile(ptb), 0);
    EXPECT_EQ(writes(from), QStringList{"77/0=123456789012"});
    // Changed back, it goes again: the register held the new value.
    ASSERT_TRUE(setField(ptb, "ИНН кассира", QStringLiteral("x")));
    from = peer.requests().size();
    ASSERT_EQ(fr.tabFromFile(ptb), 0);
    EXPECT_EQ(writes(from), QStringList{"77/0=x"});

    // A new link password goes out under the old one and holds from the
    // next request on.
    ASSERT_TRUE(setField(ptb, "Пароль для связи", QStringLiteral("AB12")));
    from = peer.requests().size();
    ASSERT_EQ(fr.tabFromFile(ptb), 0);
    EXPECT_EQ(writes(from), QStringList{"20/0=AB12"});
    EXPECT_EQ(peer.requests().last().password, QByteArray("QOLB"));
    ASSERT_EQ(fr.cmd.getZavNom(), 0);
    EXPECT_EQ(peer.requests().last().password, QByteArray("AB12"));

    // A new start takes it from the table file.
    FrMStar next;
    ASSERT_EQ(fr.term(nullptr), 0);
    ASSERT_EQ(next.init(param()), 0);
    EXPECT_EQ(peer.requests().last().password, QByteArray("AB12"));
    ASSERT_EQ(next.term(nullptr), 0);
}

TEST_F(MStarTabFx, TableStructureErrors)
{
    ASSERT_EQ(fr.init(param()), 0);
    BinTabDsr *clishe = fr.tabLayout(QStringLiteral("Клише"));
    ASSERT_NE(clishe, nullptr);
    struct Case
    {
        const char *dop;
        int fieldDop;  // -1: the first field's "dop" is emptied
        bool writing;
        int rc;
    } cases[] = {
        {"", 0, false, 128},   {"МП,30", -1, false, 128}, {"МП,30", -1, true, 128},
        {"ТБ,31", 0, false, 128}, {"ТБ,31", 0, true, 128}, {"ХХ,30", 0, true, 128},
    };
    for (const Case &c : cases) {
        BinTabDsr copy = *clishe;
        QList<BinFldDsr *> flds;
        BinFldDsr first = *clishe->flds->first();
        if (c.fieldDop < 0)
            first.dop.clear();
        flds << &first;
        for (int i = 1; i < clishe->flds->size(); ++i)
            flds << clishe->flds->at(i);
        copy.flds = &flds;
        copy.dop = QString::fromUtf8(c.dop);
        const QString fn = fr.tabFileName(QStringLiteral("Клише"));
        const int rc = c.writing ? fr.tabFromFileDsrFn(&copy, fn) : fr.tabToFileDsrFn(&copy, fn);
        EXPECT_EQ(rc, c.rc) << c.dop << c.writing;
    }
}

TEST_F(MStarTabFx, StateProgrammeShowsTheReport)
{
    static QString title, text;
    const OperatorMessageHook old = setOperatorMessageHook([](const QString &t, const QString &x) {
        title = t;
        text = x;
    });
    ASSERT_EQ(fr.init(param()), 0);
    auto r = fr.tabProg(QStringLiteral("sostFR"), nullptr);
    EXPECT_EQ(r.first, 0);
    EXPECT_EQ(title, QStringLiteral("Состояние ККТ"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("1. ВЕРСИЯ  ПО ККМ\r\nСерийный номер: 00106712345678\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("ИНН: 7701234567\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Количество сообщений для передачи в ОФД: .........2\r\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));

    // A failed FN reading gives its code and text, and no report.
    text.clear();
    peer.fail(0xB2, 1, {});
    r = fr.tabProg(QStringLiteral("sostFR"), nullptr);
    EXPECT_EQ(r.first, 1);
    EXPECT_TRUE(r.second.startsWith(QStringLiteral("Ошибка 001")));
    EXPECT_TRUE(text.isEmpty());

    // Without FN the short report.
    fr.flFN = false;
    r = fr.tabProg(QStringLiteral("sostFR"), nullptr);
    EXPECT_EQ(r.first, 0);
    EXPECT_TRUE(text.contains(QStringLiteral("   ФН не установлена\r\n")));

    // The state of settlements; the shift opening with the administrator's name.
    peer.setAnswer(0xBA, {"1", "3735928559", "0", "050324"});
    EXPECT_EQ(fr.tabProg(QStringLiteral("sostRasch"), nullptr).first, 0);
    EXPECT_EQ(fr.cmd.lastFiscalSign, 3735928559u);
    peer.setAnswer(0xBA, {"1", "37359285590", "0", "050324"});
    EXPECT_EQ(fr.tabProg(QStringLiteral("sostRasch"), nullptr).first, int(FrMStarCmd::ErrNumber));
    EXPECT_EQ(fr.cmd.lastFiscalSign, 3735928559u);
    EXPECT_EQ(fr.tabProg(QStringLiteral("smnOtkr"), nullptr), qMakePair(0, QStringLiteral("Открытие смены выполнено")));
    ASSERT_EQ(peer.count(0x54), 1);
    EXPECT_EQ(peer.requests().last().fields.value(0), QByteArray("\x91\xA8\xE1\xA0\xA4\xAC\xA8\xAD"));
    EXPECT_EQ(fr.tabProg(QStringLiteral("unknown"), nullptr), qMakePair(0, QString()));
    setOperatorMessageHook(old);
}

TEST_F(MStarTabFx, TheAdditionalRegistersLayoutsDifferInThree)
{
    const auto dsr = [](const char *prefix, const char *table) {
        return tabDsr->getBinTabDsr(QString::fromUtf8(prefix) + QStringLiteral("MStar/") + QString::fromUtf8(table));
    };
    for (const char *prefix : {"ФР/", "Доп. ФР/"}) {
        const bool dop = QString::fromUtf8(prefix) != QStringLiteral("ФР/");
        ASSERT_NE(dsr(prefix, "Параметры ПУ"), nullptr);
        EXPECT_EQ(dsr(prefix, "Параметры ПУ")->flds->size(), dop ? 2 : 4) << prefix;
        BinFldDsr *type = dsr(prefix, "Типы платежей")->flds->first();
        EXPECT_EQ(type->enumTexts->at(2), dop ? QStringLiteral("электронные") : QStringLiteral("безналичные"));
        EXPECT_EQ(dsr(prefix, "Установка налогов") != nullptr, dop) << prefix;
        // The link password is a secret of the table editors.
        BinFldDsr *pwd = TabDsr::getTabFld(dsr(prefix, "Параметры 10,11,20,60-87"), QStringLiteral("Пароль для связи"));
        ASSERT_NE(pwd, nullptr);
        EXPECT_TRUE(pwd->secret);
        EXPECT_EQ(pwd->dflt, QStringLiteral("QOLB"));
    }
}
