#include "FileKeshTestUtil.h"

#include "tables/Fld.h"
#include "tables/SysAdm.h"
#include "tables/XmlTabDsr.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace z7test;

namespace {

// The built-in map and a small map of our own with a layout, read once.
struct Maps {
    bool builtinOk = true;
    QString err;
    Maps()
    {
        QTemporaryDir dir;  // the description files are needed only while read
        ensureSysadmVocabulary();
        for (const char* res : {":/data/sys/sysadm.xml", ":/data/sys/sysadm_dusvrx.xml",
                                ":/data/sys/sysadm_duszlm.xml"}) {
            QFile f(QString::fromLatin1(res));
            if (tabDsr->xmlFileParser(&f) != 0) {
                builtinOk = false;
                err += tabDsr->getErrText() + QLatin1Char('\n');
            }
        }
        parseDescr(dir.path(), QStringLiteral("testmap.xml"), QStringLiteral(
            "<td n=\"Тест карты/Таблица/Конфигурация полей\" rows=\"1\">\r\n"
            "  <fd n=\"имя\" t=\"TEXT\" l=\"4\"/>\r\n"
            "</td>\r\n"
            "<sysadm n=\"sysadm/Тест карты/\">\r\n"
            "  <safd n=\"Без id\" ty=\"BINFILE\" subdir=\"dat\"/>\r\n"
            "  <safd n=\"Таблица\" id=\"t.bin\" kesh=\"0\"/>\r\n"
            "  <safd n=\"Дубль\" id=\"t.bin\" temp=\"1\"/>\r\n"
            "  <safd n=\"В памяти\" id=\"m.bin\" temp=\"1\" kesh=\"yes\"/>\r\n"
            "</sysadm>"));
    }
};

Maps& maps()
{
    static Maps* m = new Maps();
    return *m;
}

class SysAdmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(maps().builtinOk) << maps().err.toStdString();
        oldKesh = fileKesh;
        fileKesh = &fk;
    }
    void TearDown() override { fileKesh = oldKesh; }

    WorkDir wd;
    FileKesh fk;
    FileKesh* oldKesh = nullptr;
    SysAdm sa;
};

TEST_F(SysAdmTest, BuiltInMapHasEveryFolder)
{
    const struct {
        const char* table;
        int items;
    } tables[] = {
        {"sysadm/", 49},
        {"sysadm/Параметры в виде xml-файлов/", 2},
        {"sysadm/Техническое обслуживание/", 11},
        {"sysadm/Обмен/", 11},
        {"sysadm/Настройки терминала/", 8},
        {"sysadm/Настройки ККТ/", 15},
        {"sysadm/Общепит/", 7},
        {"sysadm/Товары/", 7},
        {"sysadm/ЕГАИС/", 13},
        {"sysadm/Марочные изделия/", 18},
        {"sysadm/Пинпад/Сбербанк/", 1},
        {"sysadm/Дисплей QR-кода/Симулятор/", 2},
        {"sysadm/Доп. учётная система/Tellor Korvex/", 10},
        {"sysadm/Настройки скидок/Tellor Korvex/", 21},
        {"sysadm/Доп. обработка марок/Доп.обработка марок №1/", 7},
        {"sysadm/Доп. учётная система/Ostrivan Tellor/", 2},
        {"sysadm/Настройки скидок/Ostrivan Tellor/", 21},
    };
    for (const auto& t : tables) {
        XmlTabDsr* tab = tabDsr->findXmlTabVal(QString::fromUtf8(t.table));
        ASSERT_NE(tab, nullptr) << t.table;
        ASSERT_NE(tab->flds, nullptr) << t.table;
        EXPECT_EQ(tab->flds->size(), t.items) << t.table;
    }
    int pos = 0;
    int n = 0;
    while (tabDsr->findXmlTabValPict(SysAdm::prefix, &pos))
        ++n;
    EXPECT_EQ(n, 32 + 3 + 2 + 1);  // the three resources and the test map
}

TEST_F(SysAdmTest, FileNamesOfItems)
{
    const struct {
        const char* folder;
        const char* item;
        const char* file;
    } cases[] = {
        {"", "Ostrivan Tellor", "/prm/varkokas.kfg"},
        {"", "Обмен", "/prm/Обмен/"},  // a DIR item gives its folder id
        {"Настройки терминала/", "Свободная память", "/dat/vobpam.kfg"},
        {"Настройки терминала/", "Параметры терминала", "/prm/termparm.kfg"},
        {"Настройки терминала/", "Дисплей кассира", "/prm/dkparm.kfg"},
        {"ЕГАИС/", "Зал:справочник алкоголя", "/ostalk/zalsprav/kra.bin"},
        {"ЕГАИС/", "Регистр 3:справочник алкоголя", "/ostalk/reg3sprav/kra.bin"},
        {"Товары/", "Товары", "/dat/pkm.dbt"},
        {"Пинпад/Сбербанк/", "Опции", "/prm/ppsberbank_opt.bin"},
        {"Доп. учётная система/Tellor Korvex/", "ПриёмТовара/Контрагенты", "/dat/dusvrx_kgt.bin"},
        {"Доп. обработка марок/Доп.обработка марок №1/", "Сервер", "/prm/dom1_server.bin"},
        {"Настройки скидок/Ostrivan Tellor/", "Справочник карт '11-й обед бесплатно'", "/dat/skdzlm.11b"},
        {"", "Журнал закрытой смены", "/dat/<kk><zzzzzz>.jrn"},
        {"sysadm/", "Ostrivan Tellor", ""},  // folders are given without "sysadm/"
        {"", "Нет такого", ""},
        {"Нет такой/", "Опции", ""},
        {"Тест карты/", "Без id", ""},
    };
    for (const auto& c : cases) {
        QString id = QStringLiteral("unchanged");
        EXPECT_EQ(sa.getBinFileName(QString::fromUtf8(c.folder), QString::fromUtf8(c.item), &id),
                  QString::fromUtf8(c.file))
            << c.folder << c.item;
        if (*c.file) {
            EXPECT_TRUE(QString::fromUtf8(c.file).endsWith(QLatin1Char('/') + id)) << c.item;
        }
    }
    EXPECT_EQ(sa.getBinFileSubdir(QStringLiteral("Настройки терминала/"), QStringLiteral("Свободная память")),
              QStringLiteral("dat"));
    EXPECT_EQ(sa.getBinFileSubdir(QStringLiteral("Настройки терминала/"), QStringLiteral("Дата,время")),
              QStringLiteral("prm"));
    EXPECT_EQ(sa.getBinFileSubdir(QStringLiteral("Тест карты/"), QStringLiteral("Без id")), QString());
}

TEST_F(SysAdmTest, AttributesWithDefaults)
{
    XmlTabDsr* root = tabDsr->findXmlTabVal(QStringLiteral("sysadm/"));
    ASSERT_NE(root, nullptr);
    const SysAdmAttr fid = SysAdm::getAttrs(TabDsr::getTabFldRel(root, QStringLiteral("Доп. учётная система/")));
    EXPECT_EQ(fid.ty, QStringLiteral("FID"));
    EXPECT_EQ(fid.id, QStringLiteral("Доп. компоненты/Доп. учётная система"));
    EXPECT_EQ(fid.ignore, QStringLiteral("-"));
    // The variant names a folder of the link's own resource.
    EXPECT_NE(tabDsr->findXmlTabVal(QStringLiteral("sysadm/Доп. учётная система/Tellor Korvex/")), nullptr);
    EXPECT_NE(tabDsr->findXmlTabVal(QStringLiteral("sysadm/Настройки скидок/Ostrivan Tellor/")), nullptr);

    const SysAdmAttr tbl = SysAdm::getAttrs(TabDsr::getTabFldRel(root, QStringLiteral("Ostrivan Tellor")));
    const QStringList got = {tbl.id,   tbl.ty,  tbl.ro,  tbl.req,    tbl.c,      tbl.kesh, tbl.del,
                             tbl.spec, tbl.rld, tbl.temp, tbl.subdir, tbl.ignore, tbl.lo};
    EXPECT_EQ(got, QStringList({"varkokas.kfg", "BINFILE", "0", "0", "UNDEF", "1", "1", "0", "0", "0",
                                "prm", "", "0"}));

    XmlTabDsr* goods = tabDsr->findXmlTabVal(QStringLiteral("sysadm/Товары/"));
    const SysAdmAttr dbt = SysAdm::getAttrs(TabDsr::getTabFldRel(goods, QStringLiteral("Товары")));
    EXPECT_EQ(dbt.kesh, QStringLiteral("0"));
    EXPECT_EQ(dbt.del, QStringLiteral("0"));
    EXPECT_EQ(dbt.subdir, QStringLiteral("dat"));

    XmlTabDsr* skd = tabDsr->findXmlTabVal(QStringLiteral("sysadm/Настройки скидок/Tellor Korvex/"));
    EXPECT_EQ(SysAdm::getAttrs(TabDsr::getTabFldRel(skd, QStringLiteral("Анкета покупателя по бонусной карте/Конфигурация"))).lo,
              QStringLiteral("1"));

    XmlTabDsr* test = tabDsr->findXmlTabVal(QStringLiteral("sysadm/Тест карты/"));
    const SysAdmAttr none = SysAdm::getAttrs(TabDsr::getTabFldRel(test, QStringLiteral("Без id")));
    for (const QString& v : {none.id, none.ty, none.ro, none.req, none.c, none.kesh, none.del, none.spec,
                             none.rld, none.temp, none.subdir, none.ignore, none.lo})
        EXPECT_TRUE(v.isEmpty());
}

TEST_F(SysAdmTest, EveryTableFileIsRegisteredInTheWorkFolder)
{
    // Some files exist already, so their cached copies are loaded.
    writeBytes(wd.path(QStringLiteral("/dat/vobpam.kfg")), QByteArray("vobpam"));
    writeBytes(wd.path(QStringLiteral("/prm/termparm.kfg")), QByteArray("termparm"));
    sa.setKeshFileAttr();

    // Every BINFILE item of every folder maps to a registered file; no other kind does.
    QSet<QString> binFiles;
    QList<QPair<QString, QString>> others;
    int pos = 0;
    while (XmlTabDsr* tab = tabDsr->findXmlTabValPict(SysAdm::prefix, &pos)) {
        const QString folder = tab->n.mid(SysAdm::prefix.size());
        for (Fld* f : *tab->flds) {
            const SysAdmAttr a = SysAdm::getAttrs(f->rel);
            if (a.ty == QLatin1String("BINFILE"))
                binFiles.insert(sa.getBinFileName(folder, f->n));
            else if (!a.id.isEmpty())
                others.append(qMakePair(folder, f->n));
        }
    }
    for (const QString& file : qAsConst(binFiles))
        EXPECT_GE(fk.getFnNdx(file), 0) << file.toStdString();
    for (const auto& o : qAsConst(others)) {
        const QString file = sa.getBinFileName(o.first, o.second);
        if (!binFiles.contains(file)) {
            EXPECT_EQ(fk.getFnNdx(file), -1) << o.first.toStdString() << o.second.toStdString();
        }
    }
    EXPECT_EQ(fk.filesCount(), binFiles.size());
    EXPECT_EQ(fk.getFnNdx(QStringLiteral("/prm/skdzlmschaschas_tab.bin")), -1);  // BINFILEIZM
    EXPECT_EQ(fk.getFnNdx(QStringLiteral("/dat/pkm.jrn")), -1);                  // SERV

    EXPECT_EQ(fk.getFile(QStringLiteral("/dat/vobpam.kfg")).value(), QByteArray("vobpam"));
    EXPECT_EQ(fk.getFile(QStringLiteral("/prm/termparm.kfg")).value(), QByteArray("termparm"));
    EXPECT_FALSE(fk.getFileAttr(fk.getFnNdx(QStringLiteral("/dat/pkm.dbt"))).kesh);
    EXPECT_TRUE(fk.getFileAttr(fk.getFnNdx(QStringLiteral("/prm/nastr.kkm"))).kesh);
    EXPECT_NE(fk.getFnNdx(QStringLiteral("/ostalk/zalsprav/kra.bin")),
              fk.getFnNdx(QStringLiteral("/ostalk/reg3sprav/kra.bin")));

    // Two items of one file: the first one's flags; a layout where described.
    const FileKesh::TypeFileAttr t = fk.getFileAttr(fk.getFnNdx(QStringLiteral("/prm/t.bin")));
    EXPECT_FALSE(t.kesh);
    EXPECT_FALSE(t.temp);
    EXPECT_EQ(t.dsr, tabDsr->getBinTabDsr(QStringLiteral("Тест карты/Таблица")));
    EXPECT_NE(t.dsr, nullptr);
    const FileKesh::TypeFileAttr m = fk.getFileAttr(fk.getFnNdx(QStringLiteral("/prm/m.bin")));
    EXPECT_TRUE(m.temp);
    EXPECT_FALSE(m.kesh);  // any text but "1" means uncached
    EXPECT_EQ(sa.getBinFileDsr(QStringLiteral("/prm/t.bin")), t.dsr);
    EXPECT_EQ(sa.getBinFileDsr(QStringLiteral("/prm/none.bin")), nullptr);

    // A second run registers nothing new.
    const int count = fk.filesCount();
    sa.setKeshFileAttr();
    EXPECT_EQ(fk.filesCount(), count);
}

TEST_F(SysAdmTest, RegistrationOfOneValueTable)
{
    sa.setKeshFileAttr(tabDsr->findXmlTabVal(QStringLiteral("sysadm/Тест карты/")));
    EXPECT_EQ(fk.filesCount(), 2);
    sa.setKeshFileAttr(tabDsr->findXmlObj(QStringLiteral("Тест карты/Таблица/Конфигурация полей")));
    sa.setKeshFileAttr(nullptr);
    EXPECT_EQ(fk.filesCount(), 2);
}

} // namespace
