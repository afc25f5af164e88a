// The register's tables in the table editor against a scripted register
// with tables: the table list, the layouts, the copies both ways, the
// driver's own tables and the service programs.
#include "devices/shtrih/FrShtrih.h"

#include "ShtrihPeer.h"
#include "ShtrihTables.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "fiscal/FrHelpers.h"
#include "support/GlobalsGuard.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/Fld.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTextCodec>

#include <gtest/gtest.h>

using z7test::GlobalsGuard;

namespace {

QByteArray w1251(const QString &text, int size)
{
    QByteArray b = QTextCodec::codecForName("Windows-1251")->fromUnicode(text).left(size);
    return b + QByteArray(size - b.size(), '\0');
}

// The register's tables: table 1 with a field it does not support in the
// middle, 2 to 20 of one number field each, 4 not supported as a whole,
// 7 whose structure cannot be read; 21 and on do not exist (93).
struct RegTables
{
    struct Field { QString name; int type; int size; };
    struct Table { QString name; int rows; QList<Field> flds; };
    QHash<int, Table> tabs;
    QHash<QString, QByteArray> values;  // "t/row/f"
    QByteArray status;                  // the answer to 11h
    int failRead = 0;                   // answer the next 1F of row 2 with 51
    bool noStruct = false;              // every 2D answered 51
    bool noFn = false;                  // FN status answered 55 (no FN)

    RegTables()
    {
        tabs[1] = {QStringLiteral("Тип и режим кассы"), 2,
                   {{QStringLiteral("Номер в зале"), 0, 1}, {QStringLiteral("Пароль"), 0, 2},
                    {QStringLiteral("Не поддерживается"), 0, 1}, {QStringLiteral("Сумма"), 0, 4},
                    {QStringLiteral("Отрезка чека"), 1, 40}}};
        for (int t = 2; t <= 20; ++t)
            tabs[t] = {QStringLiteral("Таблица %1").arg(t), 1, {{QStringLiteral("Поле"), 0, 1}}};
        tabs[4].name = QStringLiteral("Не поддерживается");
        status = QByteArray(48, '\0');
        status[0] = 0x11;
        status[25] = 17;
        status[26] = 5;
        status[27] = 24;
        status[28] = 10;
        status[29] = 30;
    }
    static QString key(int t, int row, int f) { return QStringLiteral("%1/%2/%3").arg(t).arg(row).arg(f); }

    QByteArray answer(const QByteArray &cmd)
    {
        const uchar code = uchar(cmd.at(0));
        const int t = cmd.size() > 5 ? uchar(cmd.at(5)) : 0;
        auto ok = [&](const QByteArray &data) { return QByteArray(1, char(code)) + '\0' + data; };
        if (code == 0x11)
            return status;
        if (noFn && code == 0xFF && uchar(cmd.at(1)) == 0x01)
            return QByteArray::fromHex("ff0137");
        if (code == 0x2D) {
            if (t == 7 || noStruct)
                return QByteArray::fromHex("2d33");
            if (!tabs.contains(t))
                return QByteArray::fromHex("2d5d");
            const Table &tb = tabs[t];
            return ok(w1251(tb.name, 40) + char(tb.rows) + '\0' + char(tb.flds.size()));
        }
        if (code == 0x2E) {
            // Fields the table does not have: 51, as a register answers.
            const int fn = uchar(cmd.at(6));
            if (!tabs.contains(t) || fn < 1 || fn > tabs[t].flds.size())
                return QByteArray::fromHex("2e33");
            const Field &f = tabs[t].flds.at(fn - 1);
            return ok(w1251(f.name, 40) + char(f.type) + char(f.size));
        }
        if (code == 0x1F || code == 0x1E) {
            const int row = uchar(cmd.at(6)) | uchar(cmd.at(7)) << 8;
            const int f = uchar(cmd.at(8));
            if (code == 0x1E) {
                values[key(t, row, f)] = cmd.mid(9);
                return ok(QByteArray());
            }
            if (row == 2 && failRead > 0) {
                --failRead;
                return QByteArray::fromHex("1f33");
            }
            // The start-up's readings of fields beyond the model: zeros.
            if (!tabs.contains(t) || f < 1 || f > tabs[t].flds.size())
                return ok(values.value(key(t, row, f), QByteArray(2, '\0')));
            const int size = tabs[t].flds.at(f - 1).size;
            return ok(values.value(key(t, row, f), QByteArray(size, '\0')));
        }
        return QByteArray();
    }
};

struct TabsFx : ::testing::Test
{
    GlobalsGuard guard;
    z7test::ShtrihTables tabs{guard, true};
    TabDsr &reg = tabs.reg;
    FileKesh &kesh = tabs.kesh;
    z7test::ShtrihPeer peer;
    RegTables regTabs;
    FrShtrih fr;

    void SetUp() override
    {
        ASSERT_TRUE(tabs.ok());
        for (const char *f : {"err/frshtrihfr.err", "err/frshtrihfn.err", "frcmd/shtrihcmd.txt"}) {
            QDir().mkpath(QFileInfo(guard.path(f)).path());
            QFile::copy(QStringLiteral(":/data/") + f, guard.path(f));
        }
        ShtrihLink::setWaitScale(0.02);
        peer.respond = [this](const QByteArray &cmd) { return regTabs.answer(cmd); };
        SysLog::flLoadMsg = true;
        SysLog::loadMsgList.clear();
    }
    void TearDown() override
    {
        fr.rs.close();
        ShtrihLink::setWaitScale(1.0);
        SysLog::flLoadMsg = false;
        SysLog::loadMsgList.clear();
    }
    int start(bool fn)
    {
        TypeDopOborudFrParam p;
        p.interface = 1;
        p.port = peer.serial();
        p.speed = QStringLiteral("115200");
        p.search = QStringLiteral("Не искать");
        p.searchTimeoutMs = 200;
        p.commandTimeoutMs = 1000;
        p.hasFn = fn;
        regTabs.noFn = !fn;
        return fr.init(p);
    }
    // The codes of the commands the register executed since the mark.
    QByteArray codesSince(int mark) const
    {
        QByteArray out;
        const QList<QByteArray> got = peer.executed();
        for (int i = mark; i < got.size(); ++i)
            out += got.at(i).left(1);
        return out.toHex();
    }
    const TypeTabListItem *item(const QString &name) const
    {
        for (const TypeTabListItem &it : fr.tabList)
            if (it.name == name)
                return &it;
        return nullptr;
    }
};

QString attrsOf(XmlTabDsr *group, const QString &name)
{
    for (Fld *f : *group->flds) {
        if (f->n != name)
            continue;
        QStringList out;
        for (const RelItem &r : *f->rel)
            out << r.n + QLatin1Char('=') + r.v;
        return out.join(QLatin1Char(','));
    }
    return QStringLiteral("none");
}

} // namespace

// The table list: the driver's tables and programs at initialisation, the
// register's tables on the first full copy, their layouts from the fields.
TEST_F(TabsFx, ListAndLayouts)
{
    ASSERT_EQ(start(true), 0);
    XmlTabDsr *group = reg.findXmlTabVal(QStringLiteral("sysadm/ФР/ШТРИХ-ФР/"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(attrsOf(group, QStringLiteral("Дата,время")), QStringLiteral("id=frshtrih.dtp,spec=1,subdir=prm,temp=1"));
    EXPECT_EQ(attrsOf(group, QStringLiteral("Сброс ФН")), QStringLiteral("id=sbrosFN,spec=1,ty=PROG"));
    EXPECT_EQ(attrsOf(group, QStringLiteral("Остальные таблицы")), QStringLiteral("id=read_osttab,spec=1,ty=PROG"));
    EXPECT_NE(item(QStringLiteral("Параметры сервера ОФД")), nullptr);
    // Options read at initialisation.
    EXPECT_EQ(fr.progonLines, 2);

    const int mark = peer.executed().size();
    ASSERT_EQ(fr.tabToFile(QString()), 0);
    const QByteArray codes = codesSince(mark);
    // Structures 1 to 21 (21 answers 93), fields of every listed table.
    EXPECT_EQ(codes.count("2d"), 21);
    EXPECT_EQ(codes.count("2e"), 5 + 17);
    EXPECT_EQ(item(QStringLiteral("Не поддерживается")), nullptr);
    EXPECT_EQ(item(QStringLiteral("Таблица 7")), nullptr);
    EXPECT_NE(item(QStringLiteral("Таблица 20")), nullptr);
    const QString logged = SysLog::loadMsgList.join('\n');
    EXPECT_TRUE(logged.contains(QStringLiteral("  ФР/ таблица №1 Тип и режим кассы.")));
    EXPECT_TRUE(logged.contains(QStringLiteral(
        "ШТРИХ-ФР. Таблица 7 . Структура таблицы. Ошибка 51 Некорректные параметры в команде")));

    const TypeTabListItem *t1 = item(QStringLiteral("Тип и режим кассы"));
    ASSERT_NE(t1, nullptr);
    ASSERT_NE(t1->dsr, nullptr);
    EXPECT_EQ(t1->dsr->recLen, 47);
    EXPECT_EQ(t1->dsr->name, QStringLiteral("ФР/ШТРИХ-ФР/Тип и режим кассы/Конфигурация полей"));
    EXPECT_EQ(*t1->fldFlags, (QList<bool>{true, true, false, true, true}));
    QList<int> digits, offsets;
    for (BinFldDsr *f : *t1->dsr->flds) {
        digits << f->lmax;
        offsets << f->offset;
    }
    EXPECT_EQ(digits, (QList<int>{3, 5, 10, 40}));
    EXPECT_EQ(offsets, (QList<int>{0, 1, 3, 7}));
    EXPECT_EQ(t1->dsr->flds->at(3)->type, int(BinFldDsr::TEXTLZ));
    EXPECT_EQ(fr.fldOtrezka, 5);
    EXPECT_EQ(reg.getBinTabDsr(QStringLiteral("ФР/ШТРИХ-ФР/Тип и режим кассы")), t1->dsr);
    EXPECT_EQ(attrsOf(group, QStringLiteral("Тип и режим кассы")), QStringLiteral("id=frshtrih.t1,spec=1,temp=1"));
    EXPECT_EQ(attrsOf(group, QStringLiteral("Таблица 5")), QStringLiteral("id=frshtrih.t5,spec=1,temp=1,rld=1"));

    // Listed once: the next full copy asks nothing.
    const int again = peer.executed().size();
    EXPECT_EQ(fr.tabToFile(QString()), 0);
    EXPECT_EQ(peer.executed().size(), again);
    TypeTabListItem drv;
    drv.number = 104;
    EXPECT_EQ(fr.getTabDsr(&drv).first, 506);
    EXPECT_EQ(fr.tabToFile(QStringLiteral("Нет такой")), 505);
    EXPECT_EQ(fr.tabFromFile(QStringLiteral("Нет такой")), 505);
    EXPECT_EQ(fr.tabNoFile(QStringLiteral("Нет такой")), 505);
}

// A copy reads only the supported fields; writing back sends only what
// changed; an error leaves the table to be read again.
TEST_F(TabsFx, CopyBothWays)
{
    ASSERT_EQ(start(true), 0);
    ASSERT_EQ(fr.tabToFile(QString()), 0);
    const QString name = QStringLiteral("Тип и режим кассы");
    const QString fn = QStringLiteral("/prm/frshtrih.t1");
    regTabs.values[RegTables::key(1, 2, 4)] = QByteArray::fromHex("39300000");
    regTabs.values[RegTables::key(1, 1, 5)] = w1251(QStringLiteral("полная"), 40);

    regTabs.failRead = 1;
    int mark = peer.executed().size();
    EXPECT_EQ(fr.tabToFile(name), 51);
    EXPECT_FALSE(item(name)->loaded);
    EXPECT_EQ(fr.tabToFile(name), 0);
    EXPECT_TRUE(item(name)->loaded);
    EXPECT_EQ(codesSince(mark), QByteArray("1f1f1f1f1f") + QByteArray("1f").repeated(8));
    EXPECT_EQ(kesh.getFile(fn).value_or(QByteArray()).size(), 94);
    EXPECT_EQ(kesh.getReprFromFile(fn, 1, QStringLiteral("Сумма"), QString()).trimmed(), QStringLiteral("12345"));
    EXPECT_EQ(kesh.getReprFromFile(fn, 0, QStringLiteral("Отрезка чека"), QString()).trimmed(), QStringLiteral("полная"));
    mark = peer.executed().size();
    EXPECT_EQ(fr.tabToFile(name), 0);
    EXPECT_EQ(peer.executed().size(), mark);

    // Unchanged: reads only, then the cut field and mode read again.
    EXPECT_EQ(fr.tabFromFile(name), 0);
    EXPECT_EQ(codesSince(mark), QByteArray("1f").repeated(8) + QByteArray("2e").repeated(5) + "1f");
    // One field changed: one write with its bytes.
    ASSERT_TRUE(kesh.setReprToFile(fn, 0, QStringLiteral("Сумма"), QStringLiteral("1234")));
    mark = peer.executed().size();
    EXPECT_EQ(fr.tabFromFile(name), 0);
    EXPECT_EQ(codesSince(mark).count("1e"), 1);
    EXPECT_EQ(regTabs.values.value(RegTables::key(1, 1, 4)).toHex(), QByteArray("d2040000"));
    // A write that fails marks the table not loaded.
    regTabs.failRead = 1;
    EXPECT_EQ(fr.tabFromFile(name), 51);
    EXPECT_FALSE(item(name)->loaded);
    // A file too short for its rows is refused.
    ASSERT_TRUE(kesh.setFile(fn, QByteArray(50, '\0')));
    EXPECT_EQ(fr.tabFromFile(name), -1);

    EXPECT_EQ(fr.tabNoFile(name), 0);
    EXPECT_FALSE(kesh.getFile(fn).value_or(QByteArray("x")).size() > 1);
}

// The date and time table: the register's clock into the file, and back
// with the date set only when it differs.
TEST_F(TabsFx, DateAndTime)
{
    ASSERT_EQ(start(false), 0);
    const QString name = QStringLiteral("Дата,время");
    const QString fn = QStringLiteral("/prm/frshtrih.dtp");
    EXPECT_EQ(fr.tabToFile(name), 0);
    EXPECT_EQ(kesh.getReprFromFile(fn, 0, QStringLiteral("Дата"), QString()).trimmed(), QStringLiteral("17-05-24"));
    EXPECT_EQ(kesh.getReprFromFile(fn, 0, QStringLiteral("Время"), QString()).trimmed(), QStringLiteral("10:30"));

    // Dates and times as the file keeps them (digits in BCD), so that the
    // refused ones can be stored too.
    struct Case { const char *date; const char *time; int rc; const char *codes; } cases[] = {
        {"170524", "1145", 0, "1121"},
        {"180524", "1145", 0, "11222321"},
        {"310224", "1145", 51, ""},
        {"180524", "2561", 51, ""},
    };
    BinTabDsr *d = fr.dtpDsr;
    ASSERT_NE(d, nullptr);
    for (const Case &c : cases) {
        QByteArray rec = kesh.getFile(fn).value_or(QByteArray());
        ASSERT_EQ(rec.size(), d->recLen);
        rec.replace(d->flds->at(0)->offset, 3, QByteArray::fromHex(c.date));
        rec.replace(d->flds->at(1)->offset, 2, QByteArray::fromHex(c.time));
        ASSERT_TRUE(kesh.setFile(fn, rec));
        const int mark = peer.executed().size();
        EXPECT_EQ(fr.tabFromFile(name), c.rc) << c.date << " " << c.time;
        EXPECT_EQ(codesSince(mark), QByteArray(c.codes)) << c.date;
    }
    EXPECT_EQ(peer.executed().last().toHex(), QByteArray("211e0000000b2d00"));
}

// The service programs: nothing without a fiscal storage, the reboot with
// the access code, the storage reset never without "Да".
TEST_F(TabsFx, Programs)
{
    ASSERT_EQ(start(false), 0);
    int mark = peer.executed().size();
    // The register of this test reports no model name.
    ASSERT_EQ(fr.frName(), QString());
    const auto none = qMakePair(1, QStringLiteral("ФР . Функция отсутствует"));
    EXPECT_EQ(fr.tabProg(QStringLiteral("smnOtkr"), nullptr), none);
    EXPECT_EQ(fr.tabProg(QStringLiteral("perezagrFR"), nullptr), none);
    EXPECT_EQ(peer.executed().size(), mark);

    fr.flFN = true;
    fr.serviceCode = 0x01020304;
    EXPECT_EQ(fr.tabProg(QStringLiteral("perezagrFR"), nullptr).first, 0);
    EXPECT_EQ(fr.tabProg(QStringLiteral("sbrosFR"), nullptr).first, 0);
    EXPECT_EQ(fr.tabProg(QStringLiteral("testFrOFD"), nullptr), none);
    const QList<QByteArray> got = peer.executed();
    ASSERT_EQ(got.size(), mark + 2);
    EXPECT_EQ(got.at(mark).toHex(), QByteArray("fe040302010b"));
    EXPECT_EQ(got.at(mark + 1).toHex(), QByteArray("241e000000"));

    z7test::GlobalsGuard hooks;
    hooks.keep(frErrCaseHook);
    frErrCaseHook = nullptr;
    EXPECT_EQ(fr.tabProg(QStringLiteral("sbrosFN"), nullptr), qMakePair(0, QStringLiteral("Сброс ФН отменён.")));
    QString asked;
    frErrCaseHook = [&asked](const QString &title, const QString &text, const QString &first, const QString &,
                             QWidget *) {
        asked = title + '|' + text + '|' + first;
        return 2;
    };
    EXPECT_EQ(fr.tabProg(QStringLiteral("sbrosFN"), nullptr).second, QStringLiteral("Сброс ФН отменён."));
    EXPECT_EQ(asked, QStringLiteral("Сброс фискального накопителя|Сбросить можно только\r\nотладочный фискальный "
                                    "накопитель.\r\nСбросить?|Да"));
    EXPECT_EQ(peer.executed().size(), mark + 2);

    // "Да": the reset runs under a state window.
    struct Win : OperationProgress
    {
        QStringList *seen;
        explicit Win(QStringList *s) : seen(s) {}
        ~Win() override { *seen << QStringLiteral("closed"); }
        void setTitle(const QString &) override {}
        void setState(const QString &text) override { *seen << text; }
    };
    QStringList seen;
    const OperationProgressHook before = setOperationProgressHook(
        [&seen](QWidget *, const QString &title, std::function<void()>) {
            seen << title;
            return new Win(&seen);
        });
    frErrCaseHook = [](const QString &, const QString &, const QString &, const QString &, QWidget *) { return 1; };
    fr.tabProg(QStringLiteral("sbrosFN"), nullptr);
    setOperationProgressHook(before);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Сброс ФН"), QStringLiteral("Сброс ФН выполняется."),
                                 QStringLiteral("closed")}));
}

// Initialisation stops at a missing description with its code and line.
TEST(FrShtrihTables, MissingDescriptions)
{
    GlobalsGuard guard;
    guard.keep(tabDsr);
    guard.keep(fileKesh);
    struct Case { const char *res; int rc; const char *line; } cases[] = {
        {nullptr, 503, "Нет таблицы <ФР/ШТРИХ-ФР/Дата,время/Конфигурация полей>"},
        {":/data/tab/kfrshtrih.xml", 506, "Нет таблицы <ФР/ШТРИХ-ФР/Скорость обмена/Конфигурация полей>"},
    };
    for (const Case &c : cases) {
        TabDsr reg;
        FileKesh kesh;
        tabDsr = &reg;
        fileKesh = &kesh;
        if (c.res) {
            QFile f(QString::fromLatin1(c.res));
            ASSERT_EQ(reg.xmlFileParser(&f), 0);
        }
        SysLog::flLoadMsg = true;
        SysLog::loadMsgList.clear();
        FrShtrih fr;
        TypeDopOborudFrParam p;
        p.interface = 2;
        EXPECT_EQ(fr.init(p), c.rc);
        EXPECT_TRUE(SysLog::loadMsgList.contains(QString::fromUtf8(c.line))) << SysLog::loadMsgList.join('\n').toStdString();
    }
    SysLog::flLoadMsg = false;
    SysLog::loadMsgList.clear();
}

// The driver's own tables: speed, serial number and the data operator's
// server, which the additional register's table keeps after its exchange
// mode.
TEST_F(TabsFx, DriverTables)
{
    ASSERT_EQ(start(true), 0);
    fr.serialNumber = QStringLiteral("0012345678");
    EXPECT_EQ(fr.tabToFile(QStringLiteral("Заводской номер")), 0);
    EXPECT_EQ(kesh.getReprFromFile(QStringLiteral("/prm/frshtrih.ser"), 0, QStringLiteral("заводской номер"), QString())
                  .trimmed(),
              QStringLiteral("0012345678"));
    const QString bdr = QStringLiteral("/prm/frshtrih.bdr");
    EXPECT_EQ(fr.tabToFile(QStringLiteral("Скорость обмена")), 0);
    EXPECT_EQ(kesh.getReprFromFile(bdr, 0, QStringLiteral("скорость"), QString()).trimmed(), QStringLiteral("115200"));
    ASSERT_TRUE(kesh.setReprToFile(bdr, 0, QStringLiteral("скорость"), QStringLiteral("57600")));
    const int mark = peer.executed().size();
    EXPECT_EQ(fr.tabFromFile(QStringLiteral("Скорость обмена")), 0);
    EXPECT_EQ(peer.executed().value(mark).toHex(), QByteArray("141e0000000005" "64"));
    EXPECT_EQ(fr.baud, 57600);
    EXPECT_EQ(fr.tabFromFile(QStringLiteral("Модель")), 0);
    EXPECT_EQ(peer.executed().size(), mark + 1);

    for (bool main : {true, false}) {
        FrShtrih one;
        TypeDopOborudFrParam p;
        p.interface = 2;  // no link is needed for this table
        p.isMain = main;
        p.hasFn = true;
        EXPECT_EQ(one.init(p), 295);
        one.ofdHost = QStringLiteral("ofd.local");
        one.ofdPort = 7777;
        one.ofdTimer = 9;
        EXPECT_EQ(one.tabToFile(QStringLiteral("Параметры сервера ОФД")), 0) << main;
        const QString fn = one.optFile(QStringLiteral(".ofd"));
        auto v = [&](const char *field) {
            return kesh.getReprFromFile(fn, 0, QString::fromUtf8(field), QString()).trimmed();
        };
        EXPECT_EQ(v("IP адрес"), QStringLiteral("ofd.local"));
        EXPECT_EQ(v("IP порт"), QStringLiteral("7777"));
        EXPECT_EQ(v("таймер сервера ОФД(сек.)"), QStringLiteral("9"));
        EXPECT_EQ(v("IP адрес ОФД для получения кассового чека"), QStringLiteral("ofd.local"));
        if (!main) {
            EXPECT_EQ(v("режим работы с сервером ОФД"), QStringLiteral("по запросу"));
        }
    }
}

// A register none of whose tables can be read: the full copy answers the
// failure and lists nothing, so the next one tries again.
TEST_F(TabsFx, NoTableReadable)
{
    ASSERT_EQ(start(true), 0);
    const int before = fr.tabList.size();
    regTabs.noStruct = true;
    EXPECT_EQ(fr.tabToFile(QString()), 51);
    EXPECT_FALSE(fr.regTabsListed);
    EXPECT_EQ(fr.tabList.size(), before);
    regTabs.noStruct = false;
    EXPECT_EQ(fr.tabToFile(QString()), 0);
    EXPECT_EQ(fr.tabList.size(), before + 18);
}
