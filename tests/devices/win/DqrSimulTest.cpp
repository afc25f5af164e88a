// The QR display simulator in its window on the offscreen platform, with the
// built-in table description and pictures in a temporary work folder: the
// amount of a payment link, the code's image in the private temporary folder,
// a code that cannot be made, the pictures, the layout, the stored place, a
// missing description, and the test sequence on a shortened clock.
#include "devices/simulators/DqrSimul.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/Z7Time.h"
#include "devices/DqrNo.h"
#include "devices/win/DqrSimulWin.h"
#include "support/FailingFs.h"
#include "support/GlobalsGuard.h"
#include "tables/FileKesh.h"
#include "tables/FileKeshTestUtil.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

const QString kLink = QStringLiteral("https://qr.example.com/A1B2C3D4E5F60718293A4B5C6D7E8F90?"
                                     "type=02&bank=10000001&sum=21900&cur=RUB&crc=C08B");

class DqrSimulEnv : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString err;
        ASSERT_TRUE(z7test::builtInDescriptions(QStringLiteral(":/data/tab/kdqrsimul.xml"), &err)) << err.toStdString();
        fileKesh = &kesh;
        sysAdm = &adm;
        QDir().mkpath(g.path(QStringLiteral("prm")));
        QDir().mkpath(g.path(QStringLiteral("icon")));
        for (const char *pic : {"qroplacheno.png", "qrerropl.png"})
            QFile::copy(QStringLiteral(":/data/icon/") + QString::fromLatin1(pic),
                        g.path(QStringLiteral("icon/") + QString::fromLatin1(pic)));
        savedFactory = DqrSimul::viewFactory;
        DqrSimulWin::install();
    }
    void TearDown() override { DqrSimul::viewFactory = savedFactory; }

    static DqrSimulWin *win(DqrSimul &d) { return dynamic_cast<DqrSimulWin *>(d.view()); }

    z7test::GlobalsGuard g;
    FileKesh kesh;
    SysAdm adm;
    std::function<DqrSimulView *()> savedFactory;
};

// The 1-bit file: bits per pixel at 28, width at 18.
struct Bmp
{
    explicit Bmp(const QString &file)
    {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
    }
    int bits() const { return bytes.size() > 30 ? qFromLittleEndian<quint16>(bytes.constData() + 28) : 0; }
    int width() const { return bytes.size() > 30 ? qFromLittleEndian<qint32>(bytes.constData() + 18) : 0; }
    QByteArray bytes;
};

TEST_F(DqrSimulEnv, AmountOfThePaymentLink)
{
    DqrSimul d;
    ASSERT_EQ(d.init(TypeDopOborudDqrParam()), 1);
    const struct {
        QString link;
        QString shown;
    } cases[] = {
        {kLink, QStringLiteral("219.00 руб.")},
        {QStringLiteral("https://qr.example.com/x?type=02&sum=100"), QStringLiteral("1.00 руб.")},
        {QStringLiteral("https://qr.example.com/x?type=02&cur=RUB"), QStringLiteral("0.00 руб.")},
        // FIXED: amounts under a rouble keep two decimals and a leading 0.
        {QStringLiteral("https://qr.example.com/x?type=02&sum=5&cur=RUB"), QStringLiteral("0.05 руб.")},
        {QStringLiteral("https://qr.example.com/x?type=02&sum=50"), QStringLiteral("0.50 руб.")},
        {QStringLiteral("https://qr.example.com/x?type=02&sum=0&cur=RUB"), QStringLiteral("0.00 руб.")},
    };
    for (const auto &c : cases) {
        d.setQR(c.link);
        EXPECT_EQ(win(d)->lbSumma->text(), c.shown) << c.link.toStdString();
        EXPECT_TRUE(win(d)->isVisible());
    }
    // With Z7_SHOT_DIR set (run under xvfb-run) the code and the pictures
    // are saved there as PNGs to look at.
    if (const QByteArray dir = qgetenv("Z7_SHOT_DIR"); !dir.isEmpty()) {
        d.setQR(kLink);
        win(d)->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/dqrsimul.png"));
        d.putOK();
        win(d)->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/dqrsimul_ok.png"));
    }
}

TEST_F(DqrSimulEnv, EachCodeIsAFreshImageInThePrivateFolder)
{
    DqrSimul d;
    ASSERT_EQ(d.init(TypeDopOborudDqrParam()), 1);
    d.setQR(kLink);
    const QString first = d.qrFile();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(QFileInfo(first).absolutePath(), getTmpDir());
    const Bmp bmp(first);
    EXPECT_EQ(bmp.bits(), 1);
    EXPECT_EQ(bmp.width(), d.qrGen.symbolWidth * 7);
    EXPECT_TRUE(win(d)->hasPicture());
    EXPECT_TRUE(win(d)->pbQR->text().isEmpty());

    d.setQR(QStringLiteral("https://qr.example.com/y?sum=500"));
    const QString second = d.qrFile();
    EXPECT_NE(second, first);
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(second));

    // too long for any QR code: no picture, a text, and the previous buyer's
    // code gone
    d.setQR(QString(8000, QLatin1Char('7')));
    EXPECT_FALSE(win(d)->hasPicture());
    EXPECT_TRUE(win(d)->pbQR->icon().isNull());
    EXPECT_EQ(win(d)->pbQR->text(), QStringLiteral("QR-код не сформирован"));
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_TRUE(d.qrFile().isEmpty());
}

TEST_F(DqrSimulEnv, PicturesClearAndLayout)
{
    DqrSimul d;
    ASSERT_EQ(d.init(TypeDopOborudDqrParam()), 1);
    DqrSimulWin *w = win(d);
    EXPECT_EQ(w->size(), QSize(400, 424));
    EXPECT_EQ(w->lbTitle->geometry(), QRect(10, 10, 380, 31));
    EXPECT_EQ(w->pbQR->size(), QSize(380, 322));
    EXPECT_EQ(w->lbSumma->y(), 383);
    EXPECT_EQ(w->lbTitle->text(), QStringLiteral("Дисплей QR-кода"));
    EXPECT_EQ(w->pbQR->text(), QStringLiteral("QR-код"));

    for (auto put : {&DqrSimul::putOK, &DqrSimul::putERROR}) {
        d.setQR(kLink);
        (d.*put)();
        EXPECT_TRUE(w->hasPicture());
        EXPECT_EQ(w->pbQR->iconSize(), w->pbQR->size());
    }
    d.clear();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->lbSumma->text().isEmpty());
    EXPECT_TRUE(w->pbQR->text().isEmpty());

    // a work folder without the pictures: an empty button, no failure
    QFile::remove(g.path(QStringLiteral("icon/qroplacheno.png")));
    d.putOK();
    EXPECT_FALSE(w->hasPicture());
}

// A table without a place of its own (its first values, 0, 0) opens the
// window beside the till's window, over none of it; with no room beside it,
// at the screen's right edge as the other simulators, never at 0, 0.
TEST_F(DqrSimulEnv, WithoutAPlaceTheWindowStandsBesideTheDesk)
{
    const QScreen *scr = QGuiApplication::primaryScreen();
    ASSERT_NE(scr, nullptr);
    const QRect free = scr->availableGeometry();
    ASSERT_GE(free.width(), 700);
    {
        QWidget desk;
        desk.setGeometry(free.left(), free.top(), free.width() - 450, free.height());
        desk.show();
        DqrSimul d;
        ASSERT_EQ(d.init(TypeDopOborudDqrParam()), 1);
        const QRect g = win(d)->geometry();
        EXPECT_FALSE(g.intersects(desk.geometry())) << g.x() << "," << g.y();
        EXPECT_TRUE(free.contains(g)) << g.x() << "," << g.y();
        EXPECT_EQ(g.size(), QSize(400, 424));
    }
    QWidget wide;
    wide.setGeometry(free);
    wide.show();
    DqrSimul d;
    ASSERT_EQ(d.init(TypeDopOborudDqrParam()), 1);
    EXPECT_EQ(win(d)->geometry(), QRect(free.right() - 399, free.top(), 400, 424));
}

TEST_F(DqrSimulEnv, ThePlaceIsKeptOnlyOnItsCommand)
{
    {
        DqrSimul d;
        ASSERT_EQ(d.init(TypeDopOborudDqrParam()), 1);
        win(d)->setGeometry(50, 60, 500, 500);
        EXPECT_EQ(d.prog(QStringLiteral("x")), 1);
        EXPECT_EQ(d.progErr, QStringLiteral("Операция <x> не предусмотрена для дисплея QR-кода."));
        EXPECT_EQ(kesh.getIntFromFile(d.tabFile, 0, QStringLiteral("X0")), 0);
        EXPECT_EQ(kesh.getIntFromFile(d.tabFile, 0, QStringLiteral("W")), 400);
        EXPECT_EQ(d.prog(QStringLiteral("dqrizmentek")), 0) << d.progErr.toStdString();
        EXPECT_EQ(kesh.getIntFromFile(d.tabFile, 0, QStringLiteral("X0")), 50);
        EXPECT_EQ(kesh.getIntFromFile(d.tabFile, 0, QStringLiteral("Y0")), 60);
        EXPECT_EQ(kesh.getIntFromFile(d.tabFile, 0, QStringLiteral("W")), 500);
        EXPECT_EQ(kesh.getIntFromFile(d.tabFile, 0, QStringLiteral("H")), 500);
        EXPECT_EQ(win(d)->pbQR->size(), QSize(480, 398));
    }
    // the window goes with its driver; a new one opens at the stored place
    int windows = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        windows += qobject_cast<DqrSimulWin *>(w) != nullptr;
    EXPECT_EQ(windows, 0);
    DqrSimul again;
    ASSERT_EQ(again.init(TypeDopOborudDqrParam()), 1);
    EXPECT_EQ(win(again)->geometry(), QRect(50, 60, 500, 500));
}

// A table that does not take the place: the answer says so, and the place
// kept, in memory and in the table, stays the old one.
TEST_F(DqrSimulEnv, APlaceTheTableDoesNotTakeIsNotKept)
{
    for (z7test::FsFailure how : {z7test::FsFailure::FolderInPlace, z7test::FsFailure::FlushFails}) {
        SCOPED_TRACE(z7test::fsFailureName(how));
        DqrSimul d;
        ASSERT_EQ(d.init(TypeDopOborudDqrParam()), 1);
        win(d)->setGeometry(50, 60, 500, 500);
        {
            z7test::FailingPath fail(kesh.getFullName(d.tabFile), how);
            ASSERT_TRUE(fail.ready());
            EXPECT_EQ(d.prog(QStringLiteral("dqrizmentek")), 2);
        }
        EXPECT_EQ(d.progErr, QStringLiteral("Положение окна не записано в %1.").arg(d.tabFile));
        EXPECT_EQ(QRect(d.x0, d.y0, d.w, d.h), QRect(0, 0, 400, 424));
        EXPECT_EQ(kesh.getIntFromFile(d.tabFile, 0, QStringLiteral("X0")), 0);
        EXPECT_EQ(kesh.getIntFromFile(d.tabFile, 0, QStringLiteral("W")), 400);
        // The next command keeps it.
        EXPECT_EQ(d.prog(QStringLiteral("dqrizmentek")), 0) << d.progErr.toStdString();
        EXPECT_EQ(QRect(d.x0, d.y0, d.w, d.h), QRect(50, 60, 500, 500));
        EXPECT_EQ(kesh.getIntFromFile(d.tabFile, 0, QStringLiteral("H")), 500);
        ASSERT_TRUE(kesh.setIntToFile(d.tabFile, 0, QStringLiteral("X0"), 0));
        ASSERT_TRUE(kesh.setIntToFile(d.tabFile, 0, QStringLiteral("Y0"), 0));
        ASSERT_TRUE(kesh.setIntToFile(d.tabFile, 0, QStringLiteral("W"), 400));
        ASSERT_TRUE(kesh.setIntToFile(d.tabFile, 0, QStringLiteral("H"), 424));
    }
}

TEST_F(DqrSimulEnv, WithoutItsTableTheDriverIsNotReady)
{
    TabDsr *saved = tabDsr;
    TabDsr empty;
    tabDsr = &empty;
    DqrSimul d;
    EXPECT_EQ(d.init(TypeDopOborudDqrParam()), 0);
    tabDsr = saved;
    EXPECT_EQ(d.view(), nullptr);
    d.setQR(kLink); // harmless without a window
    // Nothing to keep: the operation says so.
    EXPECT_EQ(d.prog(QStringLiteral("dqrizmentek")), 1);
    EXPECT_EQ(d.progErr, QStringLiteral("Окно дисплея QR-кода не открыто."));

    DqrNo none;
    EXPECT_EQ(none.init(TypeDopOborudDqrParam()), 1);
    EXPECT_EQ(none.prog(QStringLiteral("dqrizmentek")), 1);
    EXPECT_EQ(none.progErr, QStringLiteral("Нет дисплея QR-кода."));
}

// Records the calls the test sequence makes through the interface.
class RecSimul : public DqrSimul
{
public:
    void clear() override { calls << QStringLiteral("clear"); DqrSimul::clear(); }
    void putOK() override { calls << QStringLiteral("putOK"); DqrSimul::putOK(); }
    void putERROR() override { calls << QStringLiteral("putERROR"); DqrSimul::putERROR(); }
    void setQR(const QString &text) override
    {
        DqrSimul::setQR(text);
        calls << QStringLiteral("setQR ") + view()->summa();
    }
    QStringList calls;
};

TEST_F(DqrSimulEnv, TestSequenceGoesThroughTheInterfaceAndKeepsEventsRunning)
{
    g.keep(Z7Time::waitStepUs);
    Z7Time::waitStepUs = 20; // 18 s of the sequence in about 0.4 s
    RecSimul d;
    ASSERT_EQ(d.init(TypeDopOborudDqrParam()), 1);
    int ticks = 0;
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&ticks] { ++ticks; });
    t.start(5);
    d.testLink();
    EXPECT_EQ(d.calls, (QStringList{QStringLiteral("clear"), QStringLiteral("putOK"), QStringLiteral("putERROR"),
                                    QStringLiteral("clear"), QStringLiteral("setQR 219.00 руб."),
                                    QStringLiteral("clear")}));
    EXPECT_GT(ticks, 5);
}

} // namespace
