#include "ui/Keys.h"

#include "app/SysLoad.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// Key tables of three windows, read once into the description registry.
bool loadKeyDescriptions()
{
    if (!tabDsr)
        tabDsr = new TabDsr();
    SysLoad::setRaznConst();
    if (tabDsr->findNRelation(QStringLiteral("ТестКлав/Помощь")))
        return true;
    QTemporaryDir dir;
    const QString path = dir.filePath("keys.xml");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QTextStream ts(&f);
    ts.setCodec("UTF-8");
    ts << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<docs>\r\n"
          "<nr n=\"ТестКлав/Внешн.клавиатура\">\r\n"
          "  <ri n=\"F1\" v=\"HELPKLAV\"/>\r\n"
          "  <ri n=\"Escape\" v=\"SBROS\"/>\r\n"
          "  <ri n=\"Alt+Return\" v=\"VVOD\"/>\r\n"
          "  <ri n=\"Return\" v=\"VVOD\"/>\r\n"
          "  <ri n=\"Up\" v=\"VVERH\"/>\r\n"
          "  <ri n=\"Ctrl+Home\" v=\"NACHALO\"/>\r\n"
          "  <ri n=\"F34\" v=\"MAGNKARTA\"/>\r\n"
          "  <ri n=\"Meta+X\" v=\"BAD\"/>\r\n"
          "</nr>\r\n"
          "<nr n=\"ТестКлав/Помощь\"><ri n=\"1\" v=\"Enter-Выбор,Esc-Назад\"/></nr>\r\n"
          "<nr n=\"БезПомощи/Внешн.клавиатура\"><ri n=\"F1\" v=\"HELPKLAV\"/></nr>\r\n"
          "<nr n=\"ПустаяПомощь/Внешн.клавиатура\"><ri n=\"F1\" v=\"HELPKLAV\"/></nr>\r\n"
          "<nr n=\"ПустаяПомощь/Помощь\"/>\r\n"
          "</docs>\r\n");
    ts.flush();
    f.close();
    QFile in(path);
    return tabDsr->xmlFileParser(&in) == 0;
}

// A window of the kind the screen framework builds: a key table for the
// program keys, the layout switch, and the characters of the current layout.
class KeyWindow : public QLineEdit
{
public:
    explicit KeyWindow(QList<KeyToPkDescr> *table) : keys(table) {}
    QStringList programKeys;

protected:
    void keyPressEvent(QKeyEvent *ev) override
    {
        if (pereklRusLat(ev))
            return;
        const KbKey k{ev->key(), int(ev->modifiers())};
        for (const KeyToPkDescr &d : *keys) {
            if (d.kbk == k) {
                programKeys.append(d.pk);
                return;
            }
        }
        const QString c = latToRus(ev);
        if (!c.isEmpty())
            setText(text() + c);
    }

private:
    QList<KeyToPkDescr> *keys;
};

class KeyTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadKeyDescriptions()) << tabDsr->getErrText().toStdString();
        savedSysload = sysload;
        sysload = &sl;
        savedRus = rusReg;
        savedCaps = capsLock;
        rusReg = false;
        capsLock = false;
    }
    void TearDown() override
    {
        // Qt holds the modifiers of the last key event as the keyboard's,
        // and QTest releases Shift with Shift among them: a key let go with
        // none leaves no modifier held for the next test's selections.
        QWidget any;
        QTest::keyRelease(&any, Qt::Key_Shift);
        sysload = savedSysload;
        rusReg = savedRus;
        capsLock = savedCaps;
    }
    SysLoad sl;
    SysLoad *savedSysload = nullptr;
    bool savedRus = false;
    bool savedCaps = false;
};

} // namespace

TEST_F(KeyTables, WindowKeyTableAndHelpFromTheDescriptions)
{
    QList<KeyToPkDescr> table;
    QStringList help;
    sl.kbdType = 2; // a physical keyboard: a bad key text fails the table
    EXPECT_FALSE(creKeyToPk("ТестКлав", &table, &help, true));
    ASSERT_EQ(table.size(), 7);
    EXPECT_EQ(table.at(2).kbk, (KbKey{Qt::Key_Return, Qt::AltModifier}));
    EXPECT_EQ(table.at(2).pk, "VVOD");
    EXPECT_EQ(table.at(6).kbk, (KbKey{Qt::Key_F34, 0}));
    EXPECT_EQ(help, (QStringList{"Enter-Выбор", "Esc-Назад"}));

    sl.kbdType = 0; // on-screen keyboard: the same table counts as built
    EXPECT_TRUE(creKeyToPk("ТестКлав", nullptr, nullptr));

    QList<KeyToPkDescr> partial;
    EXPECT_FALSE(creKeyToPk("БезПомощи", &partial, &help));
    EXPECT_EQ(partial.size(), 1); // entries already made stay
    EXPECT_FALSE(creKeyToPk("ПустаяПомощь", nullptr, &help));
    EXPECT_FALSE(creKeyToPk("НетОкна", &partial, &help));
}

TEST_F(KeyTables, KeyPressesReachTheWindowAsProgramKeysOrLetters)
{
    QList<KeyToPkDescr> table;
    sl.kbdType = 0;
    ASSERT_TRUE(creKeyToPk("ТестКлав", &table, nullptr));
    KeyWindow w(&table);
    w.show();

    QTest::keyClick(&w, Qt::Key_F1);
    QTest::keyClick(&w, Qt::Key_Return, Qt::AltModifier);
    QTest::keyClick(&w, Qt::Key_Return);
    QTest::keyClick(&w, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_Home); // not in the table, no letter either
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(w.programKeys, (QStringList{"HELPKLAV", "VVOD", "VVOD", "NACHALO", "SBROS"}));

    // Latin letters, then Alt+Shift to the Russian layout, then Caps Lock.
    QTest::keyClicks(&w, "ab1");
    QTest::keyClick(&w, Qt::Key_Shift, Qt::AltModifier);
    EXPECT_TRUE(rusReg);
    QTest::keyClicks(&w, "ab1");
    QTest::keyClick(&w, Qt::Key_Semicolon);
    QTest::keyClick(&w, Qt::Key_CapsLock);
    QTest::keyClicks(&w, "q");
    QTest::keyClick(&w, Qt::Key_Q, Qt::ShiftModifier);
    EXPECT_EQ(w.text(), "abфи1жЙй");
}
