// The second-screen display with sum, order and advert panes on a faked
// 1024 x 768 monitor: the panes from the component parameters, the window of
// receipt lines around the registered record, the sums, names shown as
// written, the fonts, the slides and a single screen. With Z7_SHOT_DIR set
// (run under xvfb-run) the monitor is saved there as a PNG.
#include "SecondScreenTestUtil.h"

#include "devices/display/win/DpSecond2.h"

#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

using namespace z7test;

namespace {

class DpSecond2Test : public SecondScreenTest
{
protected:
    void SetUp() override { setUpScreen(QStringLiteral("scr2_2")); }
    // The driver as the start-up binds it.
    void start(DpSecond2 &dp)
    {
        dp.setDpType();
        ASSERT_TRUE(dp.init(parm(QStringLiteral("Второй экран2"))));
        ASSERT_TRUE(dp.initDpFmt());
    }
    // What the buyer reads in a rich-text pane.
    static QString plain(QLabel *l)
    {
        QTextDocument d;
        d.setHtml(l->text());
        return d.toPlainText().trimmed();
    }
    // Goods "Товар 01" ... each at 10.00, one piece a line.
    QList<QByteArray> goodsLines(int n)
    {
        QList<QByteArray> r;
        for (int i = 1; i <= n; ++i)
            r << tov(m.goods({{QStringLiteral("код"), QString::number(i)},
                              {QStringLiteral("название"), QStringLiteral("Товар %1").arg(i, 2, 10, QLatin1Char('0'))},
                              {QStringLiteral("цена"), QStringLiteral("10.00")}}),
                     1000, 1000);
        return r;
    }
    // The goods numbers the receipt pane shows, in order.
    static QList<int> shownGoods(QLabel *l)
    {
        QList<int> r;
        for (const QString &line : plain(l).split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("Товар ")))
                r << line.mid(6, 2).toInt();
        return r;
    }
    static QList<int> range(int a, int b)
    {
        QList<int> r;
        for (int i = a; i <= b; ++i)
            r << i;
        return r;
    }
    // Replaces the component parameters by a description of the given font.
    void fontParam(const QString &font)
    {
        delete m.reg->removeXmlObj(QStringLiteral("Второй экран2/Параметры"));
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("dpfmtusr.xml.scr2_2")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<docs>\n"
                               "<nr n=\"Второй экран2/Параметры\"><ri n=\"шрифт(назв.,кегль,жирн.,курсив\" v=\"%1\"/>"
                               "</nr>\n</docs>\n")
                    .arg(font)
                    .toUtf8());
        f.close();
        ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << m.reg->getErrText().toStdString();
    }
};

} // namespace

TEST_F(DpSecond2Test, PanesFromTheComponentParameters)
{
    DpSecond2 dp;
    start(dp);
    EXPECT_EQ(dp_type, QStringLiteral("scr2_2"));
    EXPECT_EQ(dp.dpCl, 26);
    EXPECT_EQ(dp.chekLines, 26);
    EXPECT_EQ(dp.rek.label->geometry(), QRect(307, 0, 717, 768));
    EXPECT_EQ(dp.lbSumma->geometry(), QRect(0, 0, 307, 66));
    EXPECT_EQ(dp.lbZakaz->geometry(), QRect(0, 61, 307, 66));
    EXPECT_EQ(dp.lbChek->geometry(), QRect(0, 122, 307, 646));
    for (QLabel *l : {dp.lbSumma.data(), dp.lbZakaz.data(), dp.lbChek.data()}) {
        EXPECT_EQ(l->parentWidget(), monitor);
        EXPECT_EQ(l->lineWidth(), 5);
        EXPECT_EQ(l->frameShape(), QFrame::Box);
        EXPECT_EQ(l->styleSheet(), QStringLiteral("color: white; background: black"));
        EXPECT_TRUE(l->isVisibleTo(monitor));
    }
    EXPECT_EQ(dp.lbChek->alignment(), Qt::AlignLeft | Qt::AlignTop);
    EXPECT_EQ(dp.lbChek->font().family(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(dp.chekFontSize, 14);
    // a full line fits inside the frame, in a smaller font if need be
    EXPECT_LE(dp.lbChek->font().pointSize(), 14);
    QTextDocument line;
    line.setDocumentMargin(0);
    line.setDefaultFont(dp.lbChek->font());
    line.setHtml(QStringLiteral("<pre><p>%1</p></pre>").arg(QString(26, QLatin1Char('W'))));
    EXPECT_LE(line.idealWidth(), dp.lbChek->contentsRect().width());
    EXPECT_TRUE(dp.lbChek->font().bold());
    EXPECT_FALSE(dp.lbChek->font().italic());
    EXPECT_EQ(dp.lbSumma->font().pointSize(), 21);
    // the empty state: sum 0, the caption, an empty receipt
    EXPECT_EQ(dp.lbSumma->text(), QStringLiteral("<p align=\"center\">СУММА 0.00</p>\r\n"));
    EXPECT_EQ(dp.lbZakaz->text(), QStringLiteral("<p align=\"center\">ВАШ ЗАКАЗ</p>\r\n"));
    EXPECT_TRUE(dp.lbChek->text().isEmpty());
    // no pictures: the pane stays empty while the show runs; the folder is made
    EXPECT_TRUE(QDir(work.path() + QStringLiteral("/rekl")).exists());
    EXPECT_EQ(dp.rek.state, 2);
    EXPECT_TRUE(dp.rek.timer->isActive());
    EXPECT_EQ(slideNo(dp.rek.label), 0);
}

TEST_F(DpSecond2Test, ReceiptWindowAroundTheRegisteredRecord)
{
    slides();
    DpSecond2 dp;
    start(dp);
    receipt(2, goodsLines(16));
    // two lines a record; the 15th goods record is record 15 after the header
    QByteArray r15 = chek.getRec(15);
    dp.chekPosReg(r15, &chek, 15);
    EXPECT_EQ(shownGoods(dp.lbChek), range(3, 15));
    EXPECT_EQ(dp.lbChek->text().count(QStringLiteral("<br>")), 26);
    EXPECT_TRUE(dp.lbChek->text().endsWith(QStringLiteral("</p></pre>\r\n")));
    EXPECT_TRUE(plain(dp.lbChek).contains(QStringLiteral("Итого       160.00")));
    EXPECT_TRUE(plain(dp.lbChek).contains(QStringLiteral("1 х 10.00") + QString(11, QLatin1Char(' ')) + "=10.00"));
    EXPECT_EQ(plain(dp.lbSumma), QStringLiteral("СУММА 160.00"));
    // position 0 starts at the first line
    dp.chekPosReg(chek.getRec(1), &chek, 0);
    EXPECT_EQ(shownGoods(dp.lbChek), range(1, 13));
    // the last lines for a negative position
    dp.chekPosReg(QByteArray(), &chek, -1);
    EXPECT_EQ(shownGoods(dp.lbChek), range(4, 16));
    // a short receipt starts at the first line
    receipt(2, goodsLines(3));
    dp.chekPosReg(chek.getRec(3), &chek, 3);
    EXPECT_EQ(shownGoods(dp.lbChek), range(1, 3));
    shoot(monitor, QStringLiteral("second_screen2_receipt"));
}

TEST_F(DpSecond2Test, SumsAndNamesAsWritten)
{
    DpSecond2 dp;
    start(dp);
    // a total of 0: the zero sum and an empty receipt pane
    receipt(2, {});
    dp.chekPosReg(chek.getRec(0), &chek, 0);
    EXPECT_EQ(plain(dp.lbSumma), QStringLiteral("СУММА 0.00"));
    EXPECT_TRUE(dp.lbChek->text().isEmpty());
    // a return shows its sum without a minus
    receipt(3, {tov(goodsB, 5000, 15000)});
    dp.chekPosReg(chek.getRec(1), &chek, 1);
    EXPECT_EQ(plain(dp.lbSumma), QStringLiteral("СУММА 150.00"));
    // markup in a goods name or the caption is shown, not obeyed
    const QByteArray odd = m.goods({{QStringLiteral("код"), QStringLiteral("7")},
                                    {QStringLiteral("название"), QStringLiteral("<b>Хлеб & Ко")},
                                    {QStringLiteral("цена"), QStringLiteral("30.00")}});
    receipt(2, {tov(odd, 1000, 3000)});
    dp.chekPosReg(chek.getRec(1), &chek, 1);
    EXPECT_TRUE(plain(dp.lbChek).contains(QStringLiteral("<b>Хлеб & Ко"))) << plain(dp.lbChek).toStdString();
    EXPECT_FALSE(dp.lbChek->text().contains(QStringLiteral("<b>")));
    dp.outZakaz(QStringLiteral("<i>Заказ & Ко"));
    EXPECT_EQ(plain(dp.lbZakaz), QStringLiteral("<i>Заказ & Ко"));
}

TEST_F(DpSecond2Test, FontsFromTheParameter)
{
    const struct {
        const char *text;
        const char *family;
        int chekSize;
        bool bold;
        bool italic;
        int paneSize;
    } cases[] = {{"Arial,16,0,1", "Arial", 16, false, true, 24},
                 {"Arial,16", "Arial", 16, false, false, 24},
                 {"Arial", "Arial", 18, false, false, 27},
                 {"", "MyriadPro-Regular", 27, false, false, 18}};
    for (const auto &c : cases) {
        fontParam(QString::fromUtf8(c.text));
        DpSecond2 dp;
        start(dp);
        EXPECT_EQ(dp.lbChek->font().family(), QString::fromLatin1(c.family)) << c.text;
        EXPECT_EQ(dp.chekFontSize, c.chekSize) << c.text;
        EXPECT_EQ(dp.lbChek->font().bold(), c.bold) << c.text;
        EXPECT_EQ(dp.lbChek->font().italic(), c.italic) << c.text;
        EXPECT_EQ(dp.lbSumma->font().pointSize(), c.paneSize) << c.text;
        // the other parameters are missing: their defaults
        EXPECT_EQ(dp.dpCl, 26);
        EXPECT_EQ(dp.chekLines, 12);
        EXPECT_EQ(dp.rek.label->geometry(), QRect(204, 0, 820, 768));
        EXPECT_EQ(plain(dp.lbZakaz), QStringLiteral("ВАШ ЗАКАЗ"));
    }
}

TEST_F(DpSecond2Test, SlidesRunAllTheTime)
{
    slides();
    DpSecond2 dp;
    start(dp);
    EXPECT_EQ(slideNo(dp.rek.label), 1);
    EXPECT_EQ(dp.rek.timer->interval(), 5000);
    dp.slTimeout();
    receipt(2, {tov(goodsB, 1000, 3000)});
    dp.chekPosReg(chek.getRec(1), &chek, 1);
    dp.reklama(0);
    EXPECT_EQ(dp.rek.state, 2);
    EXPECT_TRUE(dp.rek.timer->isActive());
    EXPECT_EQ(slideNo(dp.rek.label), 2);
    dp.slTimeout();
    dp.slTimeout();
    EXPECT_EQ(slideNo(dp.rek.label), 1);
}

TEST_F(DpSecond2Test, SingleScreenIsNotSupported)
{
    screenCount = 1;
    DpSecond2 dp;
    dp.setDpType();
    EXPECT_FALSE(dp.init(parm(QStringLiteral("Второй экран2"))));
    EXPECT_TRUE(monitor->findChildren<QWidget *>().isEmpty());
}
