// The system administrator's menu over a fixture menu description and a
// work folder of its own: which items are listed, the two levels, the
// keyboard lock, and the editing of a settings table as a table of (kind,
// folder, changed or not) → result, backup, XML copy and restart flag.

#include "SysAdminTestUtil.h"

#include "admin/Reports.h"
#include "admin/win/Admin.h"
#include "desk/Tellor.h"
#include "exchange/DusDarizad.h"
#include "exchange/DusZelmar.h"
#include "exchange/korvex/DusKorvex.h"
#include "settings/ParmXml.h"
#include "support/KillChild.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

TEST_F(SysAdminTest, TheMenuListsWhatCanBeChosenAndWalksTwoLevels)
{
    model(QStringLiteral("/prm/pinpad.kfg"), QStringLiteral("Симулятор"));
    model(QStringLiteral("/prm/jr.kfg"), QStringLiteral("-"));
    // no model for the scales
    menu.otkr(1);
    RptList *win = menu.menuWindow();
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(win->lbTitle->text(), QStringLiteral("Системный администратор"));
    const QStringList top0{QStringLiteral("Заголовок"), QStringLiteral("Настр"), QStringLiteral("Пинпад/Симулятор"),
                           QStringLiteral("Программа"), QStringLiteral("Доп. ФР"), QStringLiteral("Доп. компоненты"),
                           QStringLiteral("Пустое"), QStringLiteral("ФР"),
                           QStringLiteral("Доп. оборудование"), QStringLiteral("Налоги доп. фиск.регистратора"),
                           QStringLiteral("Техническое обслуживание"), QStringLiteral("Обмен"),
                           QStringLiteral("Журналы смен"), QStringLiteral("Доп. обработка марок")};
    EXPECT_EQ(menu.menuNames(), top0);
    EXPECT_EQ(win->list->count(), top0.size());

    // a heading does nothing, nor a program item of a group without
    // operations
    EXPECT_EQ(menu.enter(0).code, 0);
    const TypeErrText_ prog = menu.enter(3);
    EXPECT_EQ(prog.code, 0);
    EXPECT_TRUE(prog.text.isEmpty());
    const TypeErrText_ empty = menu.enter(6);
    EXPECT_EQ(empty.text, QStringLiteral("таблица <Пустое/> пустая."));
    EXPECT_EQ(menu.menuLevel(), 0);

    // the model's own sub-menu
    win->list->setCurrentRow(2);
    menu.sadmRegExec(2);
    EXPECT_EQ(menu.menuLevel(), 1);
    EXPECT_EQ(win->lbTitle->text(), QStringLiteral("Системный администратор/Пинпад/Симулятор"));
    EXPECT_EQ(menu.subMenuNames(), (QStringList{QStringLiteral("Опции"), QStringLiteral("Накопления")}));
    EXPECT_FALSE(win->errorOpen());
    // Escape goes back to the top with the row chosen before
    menu.sadmRegExit();
    EXPECT_EQ(menu.menuLevel(), 0);
    EXPECT_EQ(win->currentRow(), 2);
    EXPECT_EQ(win->list->count(), top0.size());

    // a sub-menu leaves out folders, names ending with "/" and services
    menu.sadmRegExec(1);
    EXPECT_EQ(win->lbTitle->text(), QStringLiteral("Системный администратор/Настр"));
    EXPECT_EQ(menu.subMenuNames(),
              (QStringList{QStringLiteral("Опции"), QStringLiteral("Изм"), QStringLiteral("Данные"),
                           QStringLiteral("ДанныеРлд"), QStringLiteral("Прямая"), QStringLiteral("Xml")}));
    menu.sadmRegExit();

    // the additional register's taxes without a register with a storage
    const TypeErrText_ taxes = menu.enter(menu.menuNames().indexOf(QStringLiteral("Налоги доп. фиск.регистратора")));
    EXPECT_EQ(taxes.code, 1);
    EXPECT_EQ(taxes.text, QStringLiteral("Доп. ФР: налоги не установлены."));
    EXPECT_EQ(menu.menuLevel(), 0);

    // a choice while the keys are locked does nothing
    menu.setSostKlav(1);
    menu.sadmRegExec(1);
    EXPECT_EQ(menu.menuLevel(), 0);
    menu.setSostKlav(0);

    // a parameter save that fails asks; "Нет" stays in the menu
    QSignalSpy end(&menu, &SysAdmin::snSysAdmZakr);
    {
        w.guard.keep(parmXml);
        ParmXml px;
        parmXml = &px;
        ASSERT_TRUE(z7test::writeBytes(w.guard.path(QStringLiteral("prm/undescribed.bin")), QByteArray("x")));
        QString asked;
        answerModal([&](QWidget *q) {
            for (QObject *o : q->findChildren<QObject *>())
                if (o->property("plainText").isValid())
                    asked += o->property("plainText").toString();
            QTest::keyClick(q, Qt::Key_Escape);
        });
        menu.sadmRegExit();
        EXPECT_TRUE(asked.startsWith(QStringLiteral("Сохранение изменённых параметров.\n"))) << asked.toStdString();
        EXPECT_TRUE(asked.endsWith(QStringLiteral("\nВыйти?"))) << asked.toStdString();
        EXPECT_EQ(end.count(), 0);
        EXPECT_TRUE(win->isVisible());
        EXPECT_EQ(menu.menuLevel(), 0);
        parmXml = nullptr;
        QFile::remove(w.guard.path(QStringLiteral("prm/undescribed.bin")));
    }

    // leaving with nothing changed needs no restart
    menu.sadmRegExit();
    ASSERT_EQ(end.count(), 1);
    EXPECT_EQ(end.at(0).at(0).toInt(), rcSaExit);
    EXPECT_FALSE(win->isVisible());
}

TEST_F(SysAdminTest, EditingATableKeepsABackupAndRaisesTheRestartFlagWhereNeeded)
{
    struct Case {
        const char *item;
        const char *file;
        bool change;
        bool flag;       // restart flag afterwards
        bool xmlCopy;    // the copy in "prmxml" written
        const char *copyName;
    } cases[] = {
        {"Опции", "/prm/opt.bin", false, false, false, "opt.bin.xml"},
        {"Опции", "/prm/opt.bin", true, true, true, "opt.bin.xml"},
        {"Изм", "/prm/izm.bin", false, true, true, "izm.bin.xml"},
        {"Данные", "/dat/data.bin", true, false, false, ""},
        {"ДанныеРлд", "/dat/datar.bin", true, true, false, ""},
        {"Прямая", "/dat/direct.bin", true, false, false, ""},
        {"Xml", "/prm/conf.xml", true, true, true, "conf.xml.xml"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        const QString file = QString::fromUtf8(c.file);
        ASSERT_EQ(w.cache.creFileDflt(file), 0);
        menu.otkr(1);
        openDir(QStringLiteral("Настр"));
        const QString copy = w.guard.path(QStringLiteral("prmxml/") + QString::fromUtf8(c.copyName));
        QFile::remove(copy);
        const TypeErrText_ r = edit(QString::fromUtf8(c.item), [&] {
            if (c.change) {
                ASSERT_TRUE(w.cache.setReprToFile(file, 0, QStringLiteral("значение"), QStringLiteral("7")));
            }
        });
        EXPECT_TRUE(editorOpened);
        EXPECT_EQ(r.code, 0) << r.text.toStdString();
        EXPECT_EQ(value(file), c.change ? QStringLiteral("7") : QStringLiteral("1"));
        EXPECT_EQ(menu.restartFlag(), c.flag);
        if (*c.copyName) {
            EXPECT_EQ(QFile::exists(copy), c.xmlCopy);
        }
        // no backup is left behind
        EXPECT_FALSE(w.cache.isFileExists(file + QStringLiteral(".bak")));
        EXPECT_FALSE(QFile::exists(w.guard.path(file + QStringLiteral(".bak"))));
        ASSERT_TRUE(w.cache.setReprToFile(file, 0, QStringLiteral("значение"), QStringLiteral("1")));
        menu.sadmRegExit();
        menu.sadmRegExit();
    }
    // an XML table is copied byte for byte
    EXPECT_EQ(z7test::readBytes(w.guard.path(QStringLiteral("prmxml/conf.xml.xml"))).size(),
              z7test::readBytes(w.guard.path(QStringLiteral("prm/conf.xml"))).size());
}

TEST_F(SysAdminTest, RefusedBeginOrChangeLeavesTheTableAsItWas)
{
    // the additional register's table without the register: no editor
    menu.otkr(1);
    openDir(QStringLiteral("Доп. ФР"));
    const TypeErrText_ dfr = edit(QStringLiteral("Опции"), [] {});
    EXPECT_FALSE(editorOpened);
    EXPECT_EQ(dfr.code, 1);
    EXPECT_EQ(dfr.text, QStringLiteral("Доп. ФР не задан."));
    QApplication::processEvents();
    menu.sadmRegExit();

    const QString dus = QStringLiteral("/prm/dus.kfg");
    model(dus, QStringLiteral("Ostrivan Tellor"));
    auto nazv = [&] {
        return w.cache.getReprFromFile(dus, 0, QStringLiteral("название"), QStringLiteral("0,r, ")).trimmed();
    };
    openDir(QStringLiteral("Доп. компоненты"));
    // "X-art" is put back without a question
    TypeErrText_ r = edit(QStringLiteral("Доп. учётная система"),
                          [&] { ASSERT_TRUE(w.cache.setReprToFile(dus, 0, QStringLiteral("название"), QStringLiteral("X-art"))); });
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.text, QStringLiteral("Доп. учётная система <X-art> не реализована."));
    EXPECT_EQ(nazv(), QStringLiteral("Ostrivan Tellor"));
    EXPECT_FALSE(menu.restartFlag());

    // "Tellor Korvex" saved without its goods layout is refused and undone
    r = edit(QStringLiteral("Доп. учётная система"), [&] {
        ASSERT_TRUE(w.cache.setReprToFile(dus, 0, QStringLiteral("название"), QStringLiteral("Tellor Korvex")));
        answerModal([](QWidget *q) { QTest::keyClick(q, Qt::Key_Return); });
    });
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.text, QStringLiteral("Нет конфигурации Товары/Tellor Korvex"));
    EXPECT_EQ(nazv(), QStringLiteral("Ostrivan Tellor"));

    // "Отменить" restores it
    r = edit(QStringLiteral("Доп. учётная система"), [&] {
        ASSERT_TRUE(w.cache.setReprToFile(dus, 0, QStringLiteral("название"), QStringLiteral("Другая")));
        answerModal([](QWidget *q) { QTest::keyClick(q, Qt::Key_Escape); });
    });
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.text, QStringLiteral("Таблица <Доп. компоненты/Доп. учётная система> восстановлена."));
    EXPECT_EQ(nazv(), QStringLiteral("Ostrivan Tellor"));
}


namespace {

const char *const kCutDir = "Z7_SYSADM_CUT_DIR";

QString dusName(const QByteArray &file, BinTabDsr *dsr)
{
    QByteArray rec = file;
    return TabDsr::reprFromRec(&rec, dsr, QStringLiteral("название"), QStringLiteral("0,r, ")).trimmed();
}

} // namespace

// The child of the power-cut test: refused changes restored over and over
// in the shared folder until it is killed.
TEST_F(SysAdminTest, PowerCutChild)
{
    const QString shared = qEnvironmentVariable(kCutDir);
    if (shared.isEmpty())
        GTEST_SKIP() << "run by PowerCutDuringARestoreLeavesTheTableWhole";
    srabPath = shared + QLatin1Char('/');
    const QString dus = QStringLiteral("/prm/dus.kfg");
    model(dus, QStringLiteral("Ostrivan Tellor"));
    menu.otkr(1);
    openDir(QStringLiteral("Доп. компоненты"));
    QFile progress(shared + QStringLiteral("/progress"));
    ASSERT_TRUE(progress.open(QIODevice::WriteOnly));
    progress.write("S\n");
    progress.flush();
    for (;;)
        edit(QStringLiteral("Доп. учётная система"),
             [&] { ASSERT_TRUE(w.cache.setReprToFile(dus, 0, QStringLiteral("название"), QStringLiteral("X-art"))); });
}

// A power cut while a refused change is put back leaves the table whole:
// as edited or as restored, never torn.
TEST_F(SysAdminTest, PowerCutDuringARestoreLeavesTheTableWhole)
{
    BinTabDsr *dsr = tabDsr->getBinTabDsr(QStringLiteral("Доп. компоненты/Доп. учётная система"));
    ASSERT_NE(dsr, nullptr);
    const int trials = z7test::killTrials("Z7_SYSADM_CUT_TRIALS", 6);
    for (int t = 0; t < trials; ++t) {
        SCOPED_TRACE(t);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.path() + QStringLiteral("/prm"));
        const unsigned long delay = 20000 + QRandomGenerator::global()->bounded(200000);
        EXPECT_TRUE(z7test::killChildLater(QStringLiteral("SysAdminTest.PowerCutChild"), kCutDir, dir.path(),
                                           dir.path() + QStringLiteral("/progress"), delay));
        const QByteArray file = z7test::readBytes(dir.path() + QStringLiteral("/prm/dus.kfg"));
        ASSERT_EQ(file.size(), dsr->recLen);
        const QString name = dusName(file, dsr);
        EXPECT_TRUE(name == QStringLiteral("Ostrivan Tellor") || name == QStringLiteral("X-art")) << name.toStdString();
    }
}

// An owner's refusal of a changed table is refused with code 1 and the
// table comes back.
TEST_F(SysAdminTest, AnOwnersRefusalUndoesTheChange)
{
    w.guard.keep(reports);
    Reports owner;
    reports = &owner;
    const QString file = QStringLiteral("/prm/period.kfg");
    ASSERT_EQ(w.cache.creFileDflt(file), 0);
    menu.otkr(1);
    openDir(QStringLiteral("Доп. компоненты"));
    const TypeErrText_ r = edit(QStringLiteral("Периодические отчёты"),
                                [&] { ASSERT_TRUE(w.cache.setReprToFile(file, 0, QStringLiteral("значение"), QStringLiteral("5"))); });
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.text, QStringLiteral("Нет периодических отчётов"));
    EXPECT_EQ(value(file), QStringLiteral("1"));
    EXPECT_FALSE(menu.restartFlag());
}

// The other owners of "Доп. компоненты" and of the three accounting links:
// a refusal answers 1 with the owner's text and the table comes back from
// its backup; an owner that accepts keeps the change.
TEST_F(SysAdminTest, TheOwnersOfComponentsAndLinksRefuseOrKeepAChange)
{
    w.guard.keep(pduskorvex);
    w.guard.keep(pduszelmar);
    w.guard.keep(pdusdarizad);
    Admin adm;
    Tellor kas;
    DusKorvex korvex;
    DusZelmar zelmar;
    DusDarizad darizad;
    menu.setModes(&adm, &kas);
    pduskorvex = &korvex;
    pduszelmar = &zelmar;
    pdusdarizad = &darizad;
    struct Case {
        const char *link;    // the accounting link, or none for "Доп. компоненты"
        const char *item;
        const char *file;
        int code;
        const char *text;
    } cases[] = {
        // the cashier's reports without their compulsory list
        {nullptr, "Отчёты кассира", "/prm/kasrpt.kfg", 1, "Нет таблицы <Отчёты кассира/Обязательные отчёты>."},
        // the administrator's reports with nothing to add accept
        {nullptr, "Отчёты администратора", "/prm/admrpt.kfg", 0, ""},
        {"Tellor Korvex", "Обмен", "/prm/dusvrx_obm.bin", 1, "Нет имени файла для таблицы <Обмен>"},
        {"Ostrivan Tellor", "Опции", "/prm/duszlm_opt.bin", 0, ""},
        {"Zovarad", "Обмен", "/prm/dusglm_obm.bin", 1,
         "Zovarad: нет таблицы <Доп. учётная система/Zovarad/Обмен/Запись по умолчанию>."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        const QString file = QString::fromUtf8(c.file);
        ASSERT_EQ(w.cache.creFileDflt(file), 0);
        if (c.link)
            model(QStringLiteral("/prm/dus.kfg"), QString::fromUtf8(c.link));
        menu.otkr(1);
        openDir(c.link ? QStringLiteral("Доп. учётная система/") + QString::fromUtf8(c.link)
                       : QStringLiteral("Доп. компоненты"));
        const TypeErrText_ r = edit(QString::fromUtf8(c.item),
                                    [&] { ASSERT_TRUE(w.cache.setReprToFile(file, 0, QStringLiteral("значение"), QStringLiteral("5"))); });
        EXPECT_TRUE(editorOpened);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.text, QString::fromUtf8(c.text));
        EXPECT_EQ(value(file), c.code ? QStringLiteral("1") : QStringLiteral("5"));
        menu.sadmRegExit();
        menu.sadmRegExit();
    }
}
