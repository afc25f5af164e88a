// Keyboard programming from the system administrator's menu on the
// offscreen platform: the keys drawn as the settings give them, a touched
// key's row in the table editor, the passes until the exit key, and what the
// run leaves (the restart flag, the table's XML copy).

#include "SysAdminTestUtil.h"

#include "app/SysLoad.h"
#include "settings/NastrTerm.h"
#include "support/TestFiles.h"
#include "tables/XmlNamRel.h"
#include "ui/KbdWin.h"

#include <QPushButton>
#include <QTimer>

namespace {

const QString FkFile = QStringLiteral("/prm/fk_funk.bin");
const QString KkFile = QStringLiteral("/prm/kasosn_funk.bin");

QStringList kbdDescriptions()
{
    QStringList files = sysAdminDescriptions();
    files.removeLast(); // the menu of the other tests
    files << QStringLiteral(":/data/tab/kkasklav.xml")
          << z7test::fixturePath(QStringLiteral("sysadmin_kbd"), QStringLiteral("menu.xml"));
    return files;
}

// One pass of the key window: the key touched (its button name, empty for
// closing the window without a touch) and what is done in the editor that
// the touch opens.
struct Pass {
    QString key;
    std::function<void(RedBinDev *)> inEditor;
    bool refused = false; // a key that opens no editor
};

// What a pass showed.
struct Shown {
    QMap<QString, QString> keys; // button name → caption of every visible key
    QMap<QString, QRect> places;
    QMap<QString, QRect> inMenu;   // the key's rectangle in the menu window
    QRect menu;                    // the menu window's own
    QMap<QString, QString> sheets;
    QString caption;
    bool takesScanner = false;
    int editorRow = -1;
};

class SysAdminKbdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(reg.ok);
        for (const char *d : {"prm", "prmxml", "dat"})
            QDir().mkpath(w.guard.path(QString::fromLatin1(d)));
        w.guard.keep(sysAdm);
        w.guard.keep(nastrterm);
        w.guard.keep(pwidScMc);
        sysAdm = &sa;
        sa.setKeshFileAttr();
        nastrterm = &nt;
        ASSERT_TRUE(nt.initFkDsr() && nt.initFkFn() && nt.dopInitFk());
        top.resize(screen);
        top.show();
        ASSERT_TRUE(menu.init(&top));
        menu.otkr(1);
    }
    void setFk(int row, const QString &field, const QString &text)
    {
        ASSERT_TRUE(w.cache.setReprToFile(FkFile, row, field, text)) << field.toStdString();
    }
    QString fk(const QString &file, int row, const QString &field)
    {
        return w.cache.getReprFromFile(file, row, field, QStringLiteral("0,r, ")).trimmed();
    }
    // Opens "<dir>/Функции" and answers its key windows pass by pass; a
    // window after the last pass is closed without a touch.
    TypeErrText_ program(const QString &dir, const QList<Pass> &passes)
    {
        shown.clear();
        int next = 0;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            KbdWin *k = menu.keyWindow();
            if (!k || !k->isVisible() || k->property("answered").toBool())
                return;
            k->setProperty("answered", true);
            Shown s;
            for (QPushButton *pb : k->findChildren<QPushButton *>())
                if (pb->isVisibleTo(k)) {
                    s.keys.insert(pb->objectName(), pb->text());
                    s.places.insert(pb->objectName(), pb->geometry());
                    if (QWidget *m = k->parentWidget())
                        s.inMenu.insert(pb->objectName(), QRect(pb->mapTo(m, QPoint()), pb->size()));
                    s.sheets.insert(pb->objectName(), pb->styleSheet());
                }
            if (QWidget *m = k->parentWidget())
                s.menu = m->rect();
            if (auto *z = k->findChild<QLabel *>(QStringLiteral("KbdZagWid")))
                s.caption = z->text();
            s.takesScanner = pwidScMc == k;
            shown << s;
            shoot(&top, QStringLiteral("sysadmin_keys_%1").arg(shown.size()));
            if (next >= passes.size()) {
                k->reject();
                return;
            }
            const Pass p = passes.at(next++);
            auto *pb = k->findChild<QPushButton *>(p.key);
            if (!pb) {
                ADD_FAILURE() << "no key " << p.key.toStdString();
                k->reject();
                return;
            }
            const int pass = shown.size() - 1;
            if (p.key.startsWith(QStringLiteral("pbK100")) && !p.refused)
                answerModal([this, p, pass](QWidget *q) {
                RedBinDev *red = top.findChild<RedBinDev *>();
                if (red && red->dialog() == q) {
                    shown[pass].editorRow = red->curRecord();
                    if (p.inEditor)
                        p.inEditor(red);
                }
                if (auto *d = qobject_cast<QDialog *>(q))
                    d->reject();
            });
            QTest::mouseClick(pb, Qt::LeftButton);
        });
        poll.start();
        const int at = menu.menuNames().indexOf(dir);
        EXPECT_GE(at, 0);
        EXPECT_EQ(menu.enter(at).code, 0);
        return menu.enter(menu.subMenuNames().indexOf(QStringLiteral("Функции")));
    }

    OwnRegistry reg{kbdDescriptions()};
    TabEdWorld w;
    QSize screen{1280, 800};
    SysAdm sa;
    NastrTerm nt;
    QWidget top;
    SysAdmin menu;
    QList<Shown> shown;
};

const QString Exit = QStringLiteral("pbK200X1Y1");

QString key(int x, int y)
{
    return QStringLiteral("pbK100X%1Y%2").arg(x).arg(y);
}

} // namespace

// The function keys in one and in two rows: each key shows its row's
// caption; a touch at column 3 of row 2 edits the row of "Ф11"; the exit
// key ends the run.
TEST_F(SysAdminKbdTest, TheFunctionKeysAreDrawnAndATouchedKeyEdited)
{
    setFk(0, QStringLiteral("название"), QStringLiteral("ТОВАР"));
    setFk(10, QStringLiteral("название"), QStringLiteral("Одиннадцать"));
    for (const int rows : {1, 2}) {
        SCOPED_TRACE(rows);
        ASSERT_TRUE(w.cache.setReprToFile(nt.fnFkOpt, 0, QStringLiteral("рядов"), QString::number(rows)));
        const QList<Pass> passes = rows == 1 ? QList<Pass>{{Exit, nullptr}}
                                             : QList<Pass>{{key(3, 2), nullptr}, {Exit, nullptr}};
        const TypeErrText_ r = program(QStringLiteral("Функциональные клавиши"), passes);
        EXPECT_EQ(r.code, 0) << r.text.toStdString();
        ASSERT_EQ(shown.size(), rows == 1 ? 1 : 2);
        const Shown &first = shown.first();
        EXPECT_EQ(first.caption, QStringLiteral("Функции"));
        EXPECT_EQ(first.keys.value(key(1, 1)), QStringLiteral("ТОВАР"));
        EXPECT_EQ(first.keys.contains(key(8, 1)), true);
        EXPECT_EQ(first.keys.contains(key(3, 2)), rows == 2);
        if (rows == 2) {
            EXPECT_EQ(first.keys.value(key(3, 2)), QStringLiteral("Одиннадцать"));
            EXPECT_EQ(first.editorRow, 10);
            // the keys stand as the desk's block has them, 100 wide and 4 apart
            EXPECT_EQ(first.places.value(key(2, 1)).x() - first.places.value(key(1, 1)).x(), 104);
        }
        EXPECT_TRUE(first.takesScanner);
        EXPECT_EQ(menu.keyWindow(), nullptr) << "the key window goes with the run";
        menu.sadmRegExit();
    }
}

// Without "ksp" the block's keys stand 1 apart; without the block at all
// nothing is drawn.
TEST_F(SysAdminKbdTest, TheHotKeyBlockGivesTheKeyPlaces)
{
    tabDsr->removeXmlObj(QStringLiteral("Кассир/Осн.окно/Горяч.клавиши"));
    ASSERT_TRUE(parseDescriptionFile(z7test::fixturePath(QStringLiteral("sysadmin_kbd"), QStringLiteral("nospacing.xml"))));
    TypeErrText_ r = program(QStringLiteral("Функциональные клавиши"), {{Exit, nullptr}});
    EXPECT_EQ(r.code, 0) << r.text.toStdString();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].places.value(key(2, 1)).x() - shown[0].places.value(key(1, 1)).x(), 101);

    menu.sadmRegExit();
    tabDsr->removeXmlObj(QStringLiteral("Кассир/Осн.окно/Горяч.клавиши"));
    r = program(QStringLiteral("Функциональные клавиши"), {});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.text, QStringLiteral("Нет таблиц <Кассир/Осн.окно/Горяч.клавиши> \r\nили <Кассир/Осн.окно/Доп.клавиатура>"));
    EXPECT_TRUE(shown.isEmpty());
}

// A change made at one key is kept when later keys are left as they were:
// the run's end sees it, raises the restart flag and writes the XML copy.
// A key window closed without a touch ends the run.
TEST_F(SysAdminKbdTest, AChangeOfAnEarlierKeyIsKeptToTheEnd)
{
    ASSERT_TRUE(w.cache.setReprToFile(nt.fnFkOpt, 0, QStringLiteral("рядов"), QStringLiteral("2")));
    const QString xml = w.guard.path(QStringLiteral("prmxml/fk_funk.bin.xml"));
    QFile::remove(xml);
    const auto rename = [this](RedBinDev *) { setFk(4, QStringLiteral("название"), QStringLiteral("НОВАЯ")); };
    const TypeErrText_ r =
        program(QStringLiteral("Функциональные клавиши"), {{key(5, 1), rename}, {key(6, 1), nullptr}});
    EXPECT_EQ(r.code, 0) << r.text.toStdString();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].editorRow, 4);
    EXPECT_EQ(shown[1].editorRow, 5);
    // the next pass draws the key anew
    EXPECT_EQ(shown[1].keys.value(key(5, 1)), QStringLiteral("НОВАЯ"));
    EXPECT_EQ(fk(FkFile, 4, QStringLiteral("название")), QStringLiteral("НОВАЯ"));
    EXPECT_TRUE(menu.restartFlag());
    EXPECT_TRUE(QFileInfo::exists(xml));
    EXPECT_TRUE(z7test::readBytes(xml).contains("НОВАЯ"));
}

// The cashier's keyboard of five columns: column 3 of row 2 is row 7 of the
// table; a key beyond the table's 16 rows is refused and the keys come back
// with the reason (a table made from the whole grid has a row for each).
TEST_F(SysAdminKbdTest, TheCashierKeyboardMapsItsGridOntoTheTable)
{
    ASSERT_EQ(nt.creKasPoStd(true).code, 0);
    ASSERT_EQ(w.cache.getRowsOfFile(KkFile, false), 20);
    // the table as a shorter keyboard left it: 16 rows
    const QByteArray all = w.bytes(KkFile);
    ASSERT_TRUE(w.cache.setFile(KkFile, all.left(all.size() / 20 * 16)));
    const TypeErrText_ r = program(QStringLiteral("Осн. клавиатура кассира"),
                                   {{key(3, 2), nullptr}, {key(2, 4), nullptr, true}, {Exit, nullptr}});
    EXPECT_EQ(r.code, 0) << r.text.toStdString();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].keys.value(key(1, 1)), QStringLiteral("ТОВАР"));
    EXPECT_EQ(shown[0].keys.value(key(3, 2)), QStringLiteral("Кр"));
    // colours of its own, and the keyboard's for a key without them
    EXPECT_EQ(shown[0].sheets.value(key(3, 2)), QStringLiteral("color: rgb(201,004,004); background: rgb(243,239,239)"));
    EXPECT_EQ(shown[0].sheets.value(key(2, 1)), QStringLiteral("color: rgb(047,046,046); background: rgb(204,204,204)"));
    EXPECT_TRUE(shown[0].keys.contains(key(5, 4)));
    EXPECT_EQ(shown[0].editorRow, 7);
    EXPECT_EQ(shown[1].editorRow, -1) << "no editor for the key beyond the table";
    EXPECT_EQ(shown[2].caption, QStringLiteral("Клавиша 2 ряда 4 не программируется: в таблице 16 строк."));
    EXPECT_EQ(shown[0].places.value(key(2, 1)).x() - shown[0].places.value(key(1, 1)).x(), 100);
}

// The cashier's keyboard of a touch desk drawn for 1280x800 (4x7 keys of
// 136x100 from x 706) on the screens the desk scales it to: the keys are
// drawn as the desk scales them, and smaller where they would still pass
// the window, every key inside the menu window to be touched.
class SysAdminKbdScreen : public SysAdminKbdTest, public ::testing::WithParamInterface<QSize>
{
protected:
    void SetUp() override
    {
        w.guard.keep(dk_width);
        w.guard.keep(dk_height);
        screen = GetParam();
        dk_width = screen.width();
        dk_height = screen.height();
        SysAdminKbdTest::SetUp();
    }
};

TEST_P(SysAdminKbdScreen, TheCashierKeyboardStaysInsideTheWindow)
{
    auto *scale = new XmlNamRel(QStringLiteral("Кассир/Параметры"));
    scale->kind = XmlObj::KindNamRel;
    scale->rel->append(RelItem(QStringLiteral("масштаб"), QStringLiteral("1280,800,*,*")));
    tabDsr->xmlObjs->append(scale);
    nt.kkStdKbf = ParaXY{4, 7};
    nt.kkStdLvu = ParaXY{706, 4};
    nt.kkStdKwh = ParaXY{136, 100};
    nt.kkStdKsp = ParaXY{6, 6};
    ASSERT_EQ(nt.creKasPoStd(true).code, 0);
    const TypeErrText_ r = program(QStringLiteral("Осн. клавиатура кассира"), {});
    EXPECT_EQ(r.code, 0) << r.text.toStdString();
    ASSERT_EQ(shown.size(), 1);
    ASSERT_FALSE(shown[0].menu.isEmpty());
    int keys = 0;
    for (auto it = shown[0].inMenu.cbegin(); it != shown[0].inMenu.cend(); ++it) {
        if (!it.key().startsWith(QStringLiteral("pbK100")))
            continue;
        ++keys;
        EXPECT_TRUE(shown[0].menu.contains(it.value()))
            << it.key().toStdString() << " at " << it.value().x() << "," << it.value().y() << " "
            << it.value().width() << "x" << it.value().height() << " in " << shown[0].menu.width() << "x"
            << shown[0].menu.height();
    }
    EXPECT_EQ(keys, 28);
}

INSTANTIATE_TEST_SUITE_P(Screens, SysAdminKbdScreen,
                         ::testing::Values(QSize(800, 600), QSize(1024, 768), QSize(1280, 800)),
                         [](const ::testing::TestParamInfo<QSize> &i) {
                             return std::to_string(i.param.width()) + "x" + std::to_string(i.param.height());
                         });

// A table read and written directly is not programmed: the run ends at once.
TEST_F(SysAdminKbdTest, ATableWithoutTheCacheEndsAtOnce)
{
    tabDsr->removeXmlObj(QStringLiteral("sysadm/Функциональные клавиши/"));
    ASSERT_TRUE(parseDescriptionFile(z7test::fixturePath(QStringLiteral("sysadmin_kbd"), QStringLiteral("kesh0.xml"))));
    const TypeErrText_ r = program(QStringLiteral("Функциональные клавиши"), {});
    EXPECT_EQ(r.code, 0) << r.text.toStdString();
    EXPECT_TRUE(shown.isEmpty());
}
