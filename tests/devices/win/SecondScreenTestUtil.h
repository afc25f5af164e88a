#ifndef Z7_TESTS_DEVICES_WIN_SECONDSCREENTESTUTIL_H
#define Z7_TESTS_DEVICES_WIN_SECONDSCREENTESTUTIL_H

// An open receipt over the journal model (tests/journal) and a faked second
// monitor of 1024 x 768: two screens, the monitor a plain widget, the
// built-in screen description of the display kind, the styles and the
// receipt-table view; the work folder holds the built-in pictures and, on
// request, advert slides of three colours. The globals are put back.

#include "journal/ReceiptTestUtil.h"

#include "app/TermProc.h"
#include "devices/DeviceParams.h"
#include "journal/win/JrnCurChTab.h"
#include "settings/XmlParser.h"
#include "ui/ProgStyles.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QWidget>

namespace z7test {

class SecondScreenTest : public ReceiptTest
{
protected:
    // kind: "scr2_1" or "scr2_2"; empty loads no description.
    void setUpScreen(const QString &kind)
    {
        ReceiptTest::SetUp();
        savedScreens = screenCount;
        savedSecond = pSecondScreen;
        savedW = dk2_width;
        savedH = dk2_height;
        savedFont = QApplication::font();
        // the tags of the descriptions
        vocab = new XmlParser();
        QStringList files{QStringLiteral(":/data/sys/style.xml")};
        if (!kind.isEmpty())
            files << QStringLiteral(":/data/usr/dpfmtusr.xml.") + kind;
        for (const QString &res : files) {
            QFile f(res);
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res.toStdString() << m.reg->getErrText().toStdString();
        }
        savedStyles = progStyles;
        progStyles = &styles;
        ASSERT_TRUE(styles.init());
        JrnCurChTab::install();
        QDir().mkpath(work.path() + QStringLiteral("/icon"));
        QFile::copy(QStringLiteral(":/data/icon/calc.png"), work.path() + QStringLiteral("/icon/calc.png"));
        screenCount = 2;
        dk2_width = 1024;
        dk2_height = 768;
        monitor = new QWidget();
        monitor->setGeometry(0, 0, 1024, 768);
        monitor->show();
        pSecondScreen = monitor;
    }
    void TearDown() override
    {
        delete monitor;
        delete vocab;
        JrnCurCh::viewMaker = nullptr;
        progStyles = savedStyles;
        QApplication::setFont(savedFont);
        screenCount = savedScreens;
        pSecondScreen = savedSecond;
        dk2_width = savedW;
        dk2_height = savedH;
        ReceiptTest::TearDown();
    }

    // Three slides "1.png", "2.png", "3.png" in red, green and blue, and a
    // file the mask does not take.
    void slides()
    {
        const QString dir = work.path() + QStringLiteral("/rekl/");
        QDir().mkpath(dir);
        const Qt::GlobalColor colors[] = {Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < 3; ++i) {
            QImage img(640, 480, QImage::Format_RGB32);
            img.fill(colors[i]);
            QPainter p(&img);
            p.setPen(Qt::white);
            QFont f = p.font();
            f.setPointSize(48);
            p.setFont(f);
            p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("Реклама %1").arg(i + 1));
            p.end();
            ASSERT_TRUE(img.save(dir + QStringLiteral("%1.png").arg(i + 1)));
        }
        QFile txt(dir + QStringLiteral("readme.txt"));
        ASSERT_TRUE(txt.open(QIODevice::WriteOnly));
    }
    // The colour of the slide in the label: 1 red, 2 green, 3 blue, 0 none.
    static int slideNo(QLabel *label)
    {
        const QPixmap pm = label ? label->pixmap(Qt::ReturnByValue) : QPixmap();
        if (pm.isNull())
            return 0;
        const QColor c = pm.toImage().pixelColor(0, 0);
        if (c == QColor(Qt::red))
            return 1;
        if (c == QColor(Qt::green))
            return 2;
        if (c == QColor(Qt::blue))
            return 3;
        return -1;
    }
    TypeDopOborudDpParam parm(const QString &name, const QString &mode = QStringLiteral("презентация"))
    {
        TypeDopOborudDpParam p;
        p.name = name;
        p.codec = QStringLiteral("WIN1251");
        p.advPauseMs = 60000;
        p.advPeriodMs = 5000;
        p.advMode = mode;
        p.advFile = QStringLiteral("*.png");
        return p;
    }
    // A sale (or another receipt type) of goods lines.
    void receipt(int type, const QList<QByteArray> &lines)
    {
        chek.clear();
        QByteArray all = header(type);
        for (const QByteArray &l : lines)
            all += l;
        chek.putChek(all, true);
    }
    static void shoot(QWidget *w, const QString &name)
    {
        const QString dir = qEnvironmentVariable("Z7_SHOT_DIR");
        if (!dir.isEmpty())
            w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
    }

    ProgStyles styles;
    QWidget *monitor = nullptr;

private:
    int savedScreens = 0;
    QWidget *savedSecond = nullptr;
    int savedW = 0;
    int savedH = 0;
    QFont savedFont;
    ProgStyles *savedStyles = nullptr;
    XmlParser *vocab = nullptr;
};

} // namespace z7test

#endif
