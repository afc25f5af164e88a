// The register simulators "Симулятор2" and "Симулятор3" on their wide
// receipt tape: what uses paper, the end of the paper, the reset notice, the
// tape file of a shift and the additional-printer role.
#include "../FrSimTestUtil.h"

#include "devices/simulators/FrSimul3.h"
#include "devices/win/ChekTapeWin.h"
#include "fiscal/FiscalTestData.h"
#include "fiscal/FmtChk.h"
#include "settings/NastrTerm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTextEdit>

#include <memory>

using namespace z7test;

namespace {

class Simul23 : public FrSimEnv
{
protected:
    void SetUp() override
    {
        FrSimEnv::SetUp();
        nt.nomKkm2 = QStringLiteral("01");
        nt.nomKkm = QStringLiteral("01");
        nastrterm = &nt;
        ChekTapeWin::install();
    }
    void TearDown() override
    {
        // The simulator leaves its window to the program; the test closes it.
        for (FrSimul2 *s : sims)
            delete dynamic_cast<ChekTapeWin *>(s->tape());
        qDeleteAll(sims);
        FrSimul::tapeFactory = nullptr;
        FrSimul2::tapeFactory = nullptr;
        FrSimEnv::TearDown();
    }
    FrSimul2 *make(bool three)
    {
        FrSimul2 *s = three ? new FrSimul3 : new FrSimul2;
        sims << s;
        return s;
    }
    // A started simulator on a full roll with an empty tape.
    FrSimul2 *started(bool three)
    {
        FrSimul2 *s = make(three);
        EXPECT_EQ(start(s), 0);
        win(s)->teChekTape->clear();
        win(s)->leOstatok->setText(QStringLiteral("1000"));
        return s;
    }
    static ChekTapeWin *win(FrSimul2 *s) { return dynamic_cast<ChekTapeWin *>(s->tape()); }
    static void type(FrSimul2 *s, const QString &text)
    {
        win(s)->leOstatok->clear();
        QTest::keyClicks(win(s)->leOstatok, text);
    }
    static QString left(FrSimul2 *s) { return win(s)->leOstatok->text(); }
    static QStringList tape(FrSimul2 *s)
    {
        const QString t = win(s)->teChekTape->toPlainText();
        return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
    }

    NastrTerm nt;
    QList<FrSimul2 *> sims;
};

} // namespace

TEST_F(Simul23, TheTapeWindowsAsTheTesterSeesThem)
{
    for (bool three : {false, true}) {
        SCOPED_TRACE(three ? "Симулятор3" : "Симулятор2");
        FrSimul2 *s = make(three);
        // Made only by init: the housekeeping's and the test's instances have none.
        EXPECT_EQ(s->tape(), nullptr);
        ASSERT_EQ(start(s), 0);
        ChekTapeWin *w = win(s);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->objectName(), three ? QStringLiteral("ChekTapeWin3") : QStringLiteral("ChekTapeWin2"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Симулятор:чековая лента"));
        EXPECT_EQ(w->size(), QSize(400, 520));
        EXPECT_EQ(w->maximumSize(), QSize(400, 520));
        EXPECT_EQ(w->teChekTape->geometry(), QRect(5, 40, 391, 431));
        EXPECT_EQ(w->lbTitle->geometry(), QRect(70, 10, 261, 20));
        EXPECT_EQ(w->lbTitle->text(), three ? QStringLiteral("Симулятор3") : QStringLiteral("Симулятор2"));
        EXPECT_EQ(w->lbOstatok->text(), QStringLiteral("Остаток строк"));
        EXPECT_EQ(w->findChild<QLineEdit *>(QStringLiteral("leOstatok")), w->leOstatok);
        // At the top right of the screen.
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_EQ(w->x() + w->width() - 1, free.right());
        EXPECT_EQ(w->y(), free.top());
        // A new register: the reset notice and its reason on the tape, a
        // roll of 1000 lines less the two bold lines (and, for
        // "Симулятор3", the ordinary ones).
        const QStringList lines = tape(s);
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines.at(0).trimmed(), QStringLiteral("Технологическое"));
        EXPECT_EQ(lines.at(1).trimmed(), QStringLiteral("обнуление"));
        EXPECT_EQ(lines.at(2), QStringLiteral("17-12-26  10-00"));
        EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("Ошибка 1. ФР:"))) << lines.at(3).toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("ФР:Аварийное техн. обнуление.")));
        EXPECT_EQ(left(s).toInt(), three ? 1000 - lines.size() : 998);
        // A second init keeps the window and starts a new roll.
        type(s, QStringLiteral("7"));
        ASSERT_EQ(start(s), 0);
        EXPECT_EQ(win(s), w);
        EXPECT_EQ(left(s), QStringLiteral("1000"));
    }
}

TEST_F(Simul23, WhatUsesPaper)
{
    struct Case { bool three; const char *afterLines, *afterBold, *afterCut; };
    for (const Case &c : {Case{false, "1000", "999", "998"}, Case{true, "997", "996", "995"}}) {
        SCOPED_TRACE(c.three ? "Симулятор3" : "Симулятор2");
        FrSimul2 *s = started(c.three);
        for (const char *t : {"ПЕРВАЯ", "ВТОРАЯ", "ТРЕТЬЯ"})
            EXPECT_EQ(s->printLine(QString::fromUtf8(t), 1), 0);
        EXPECT_EQ(left(s), QString::fromLatin1(c.afterLines));
        EXPECT_EQ(s->printBold(QStringLiteral("ЖИРНО"), 4), 0);
        EXPECT_EQ(left(s), QString::fromLatin1(c.afterBold));
        EXPECT_EQ(s->otrezka(false), 0);
        EXPECT_EQ(left(s), QString::fromLatin1(c.afterCut));
        EXPECT_EQ(tape(s), (QStringList{QStringLiteral("ПЕРВАЯ"), QStringLiteral("ВТОРАЯ"), QStringLiteral("ТРЕТЬЯ"),
                                        QStringLiteral("     ЖИРНО"), QStringLiteral("--- частичная отрезка ---")}));
        EXPECT_TRUE(win(s)->teChekTape->toHtml().contains(QStringLiteral("ЖИРНО")));
        // "Симулятор2" writes its cuts into the print file, "Симулятор3" only shows them.
        const QString file = QString::fromUtf8(readBytes(s->tapePath()));
        EXPECT_EQ(file.contains(QStringLiteral("--- частичная отрезка ---")), !c.three);
        EXPECT_TRUE(file.contains(QStringLiteral("pl1_16|     ЖИРНО|")));
    }
}

TEST_F(Simul23, TheEndOfThePaper)
{
    for (bool three : {false, true}) {
        SCOPED_TRACE(three ? "Симулятор3" : "Симулятор2");
        FrSimul2 *s = started(three);
        type(s, QStringLiteral("1"));
        EXPECT_EQ(s->printBold(QStringLiteral("ПОСЛЕДНЯЯ"), 1), 0);
        EXPECT_EQ(left(s), QStringLiteral("0"));
        EXPECT_EQ(s->printBold(QStringLiteral("ЛИШНЯЯ"), 1), 14);
        EXPECT_EQ(s->otrezka(true), 14);
        EXPECT_EQ(tape(s), QStringList{QStringLiteral("ПОСЛЕДНЯЯ")});
        FrTypeStat st = s->stat(QString());
        EXPECT_EQ(st.rcBak, 14);
        EXPECT_EQ(st.errFlags & 1, 1);
        EXPECT_EQ(st.rc, 0);   // the base's own
        // Letters: no paper, the field keeps what was typed.
        type(s, QStringLiteral("lots"));
        st = s->stat(QString());
        EXPECT_EQ(st.rcBak, 14);
        EXPECT_EQ(st.errFlags & 1, 1);
        EXPECT_EQ(st.rc, 0);
        EXPECT_EQ(s->paper, 0);
        EXPECT_EQ(left(s), QStringLiteral("lots"));
        EXPECT_EQ(s->printBold(QStringLiteral("ЛИШНЯЯ"), 1), 14);
        EXPECT_EQ(left(s), QStringLiteral("lots"));
        // Typing a number refills the paper.
        type(s, QStringLiteral("50"));
        st = s->stat(QString());
        EXPECT_EQ(st.rcBak, 0);
        EXPECT_EQ(st.errFlags & 1, 0);
        EXPECT_EQ(s->printBold(QStringLiteral("СНОВА"), 1), 0);
        EXPECT_EQ(left(s), QStringLiteral("49"));
    }
}

TEST_F(Simul23, ABoldTextWiderThanABoldLineIsPrintedOnceAsAnOrdinaryLine)
{
    for (bool three : {false, true}) {
        FrSimul2 *s = started(three);
        const QString text = QStringLiteral("ДВАДЦАТЬ СИМВОЛОВ ЗД");
        ASSERT_EQ(text.size(), 20);
        EXPECT_EQ(s->printBold(text, 1), 0);
        EXPECT_EQ(tape(s), QStringList{text});
        EXPECT_FALSE(win(s)->teChekTape->toHtml().contains(QStringLiteral("font-size:16")));
        EXPECT_EQ(left(s), three ? QStringLiteral("999") : QStringLiteral("1000"));
        EXPECT_EQ(QString::fromUtf8(readBytes(s->tapePath())).count(text), 1);
    }
}

TEST_F(Simul23, EachShiftHasItsTapeFile)
{
    FrSimul2 *s = started(false);
    s->r.lastZ = 6;
    const QString before = s->tapePath();
    const QByteArray beforeBytes = readBytes(before);
    const QString path = dat(QStringLiteral("01000007.cht"));
    ASSERT_TRUE(writeBytes(path, "старая лента\r\n"));
    // An opening whose save fails leaves the tape in its file.
    {
        FileSizeLimit limit(200);
        EXPECT_NE(s->smenaOtkr(3, QStringLiteral("Иванова"), true), 0);
    }
    EXPECT_EQ(s->r.smenaStat, 0);
    EXPECT_EQ(s->tapePath(), before);

    ASSERT_EQ(s->smenaOtkr(3, QStringLiteral("Иванова"), true), 0);
    EXPECT_EQ(s->tapePath(), path);
    // FIXED: the opening printout is the first thing on the new shift's
    // tape; the file of the shift before does not gain it.
    const QString opened = QString::fromUtf8(readBytes(path));
    EXPECT_TRUE(opened.contains(QStringLiteral("Смена открыта"))) << opened.toStdString();
    EXPECT_TRUE(opened.contains(QStringLiteral("Кассир 3 Иванова"))) << opened.toStdString();
    EXPECT_FALSE(opened.contains(QStringLiteral("старая лента")));
    EXPECT_EQ(readBytes(before), beforeBytes);
    EXPECT_EQ(s->printLine(QStringLiteral("ЧЕК"), 1), 0);
    EXPECT_EQ(QString::fromUtf8(readBytes(path)), opened + QStringLiteral("pl0_32|ЧЕК|\r\n"));
    EXPECT_TRUE(tape(s).contains(QStringLiteral("Кассир 3 Иванова")));
    // Asked again while the shift is open: its tape stays as it is.
    const QByteArray now = readBytes(path);
    ASSERT_EQ(s->smenaOtkr(3, QStringLiteral("Иванова"), true), 0);
    EXPECT_EQ(s->tapePath(), path);
    EXPECT_EQ(readBytes(path), now);
}

// A restart inside a shift: the shift's tape file goes on with the
// receipts after it, and the file of an earlier shift stays as it is.
TEST_F(Simul23, AShiftOpenOverARestartKeepsItsTapeFile)
{
    FrSimul2 *s = started(false);
    s->r.lastZ = 6;
    const QString path = dat(QStringLiteral("01000007.cht"));
    const QString earlier = dat(QStringLiteral("01000006.cht"));
    ASSERT_TRUE(writeBytes(earlier, "смена 6\r\n"));
    ASSERT_EQ(s->smenaOtkr(3, QStringLiteral("Иванова"), true), 0);
    ASSERT_EQ(s->printLine(QStringLiteral("ЧЕК 1"), 1), 0);
    const QByteArray first = readBytes(path);
    ASSERT_TRUE(first.endsWith("pl0_32|ЧЕК 1|\r\n")) << first.toStdString();

    FrSimul2 *again = make(false);
    ASSERT_EQ(start(again), 0);
    ASSERT_EQ(again->r.smenaStat, 1);
    EXPECT_EQ(again->tapePath().toStdString(), path.toStdString());
    ASSERT_EQ(again->printLine(QStringLiteral("ЧЕК 2"), 1), 0);
    EXPECT_EQ(readBytes(path), first + QByteArray("pl0_32|ЧЕК 2|\r\n"));
    EXPECT_EQ(readBytes(earlier), QByteArray("смена 6\r\n"));
}

TEST_F(Simul23, TechnologicalResetNotice)
{
    FrSimul2 *s = started(false);
    s->r.lastChek = 12;
    EXPECT_EQ(s->tehnObnul(4, QStringLiteral("Петров")), 0);
    EXPECT_EQ(tape(s), (QStringList{QStringLiteral("Технологическое "), QStringLiteral("   обнуление    "),
                                    QStringLiteral("Кассир 4 Петров"), QStringLiteral("17-12-26  10-00")}));
    EXPECT_EQ(s->r.lastChek, 0);
}

TEST_F(Simul23, TheRegistersOwnTaxSystemsReplaceThePreset)
{
    for (bool three : {false, true}) {
        FrSimul2 *s = make(three);
        s->taxSystems = 0;
        start(s);
        EXPECT_EQ(s->taxSystems, 1);   // no table: all "-", the general one
        ASSERT_EQ(kesh.creFileDflt(s->snoFn), 0);
        ASSERT_TRUE(kesh.setReprToFile(s->snoFn, 0, QStringLiteral("Упрощенная Доход"), QStringLiteral("+")));
        ASSERT_TRUE(kesh.setReprToFile(s->snoFn, 0, QStringLiteral("Единый налог на вмененный доход"),
                                       QStringLiteral("+")));
        start(s);
        EXPECT_EQ(s->taxSystems, 2 | 8);
    }
}

// "Симулятор3" in "Доп.принтеры" is driven as "Симулятор2".
TEST_F(Simul23, AsAnAdditionalPrinter)
{
    FrSimul2 *s = make(false);
    s->clock = [this] { return clockNow; };
    TypeDopOborudDopPrnParam p;
    p.number = 1;
    p.printer = QStringLiteral("Симулятор3");
    p.charsPerLine = 32;
    p.boldCharsPerLine = 16;
    p.leftMargin = 2;
    p.cutMode = 2;
    p.feedBeforeCut = 3;
    p.feedAfterReceipt = 1;
    p.paperCheck = 1;
    p.msgLevel = 1;
    p.header = QStringLiteral("Магазин%%Касса");
    ASSERT_EQ(s->initDopPrn(p), 0);
    EXPECT_EQ(s->filePrefix, QStringLiteral("dopprnfrsimul2"));
    EXPECT_EQ(win(s)->lbTitle->text(), QStringLiteral("Симулятор2"));
    EXPECT_EQ(s->tabPrefix, QStringLiteral("Доп.принтер/"));
    EXPECT_EQ(s->charPerLine(), 30);
    EXPECT_EQ(s->charPerBold(), 14);
    EXPECT_EQ(s->fmtChk->cpl, 30);
    EXPECT_EQ(s->fmtChk->cpb, 14);
    EXPECT_TRUE(s->fmtChk->dbg);
    EXPECT_TRUE(s->provBumagi);
    EXPECT_EQ(s->otrezkaType, 2);
    EXPECT_EQ(s->progonDo, 3);
    EXPECT_EQ(s->progonPosle, 1);
    EXPECT_TRUE(s->zagFn.contains(QStringLiteral("dopprnfrsimul2")));
    auto header = [&] {
        QStringList rows;
        for (int i = 0; i < kesh.getRowsOfFile(s->zagFn, false); ++i)
            rows << kesh.getReprFromFile(s->zagFn, i, QStringLiteral("строка"), QStringLiteral("0,r, ")).trimmed();
        return rows;
    };
    EXPECT_EQ(header(), (QStringList{QStringLiteral("Магазин"), QString(), QStringLiteral("Касса")}));
    // A line too long for the field leaves the table as it was.
    s->zagText = QStringLiteral("Короткая%") + QString(81, QLatin1Char('x'));
    s->setZag();
    EXPECT_EQ(header(), (QStringList{QStringLiteral("Магазин"), QString(), QStringLiteral("Касса")}));
    // The margin stands in front of every line of the print file.
    EXPECT_EQ(s->printLine(QStringLiteral("ТЕКСТ"), 1), 0);
    EXPECT_TRUE(QString::fromUtf8(readBytes(s->tapePath())).endsWith(QStringLiteral("pl0_30|  ТЕКСТ|\r\n")));
}

TEST_F(Simul23, FeedLines)
{
    for (bool three : {false, true}) {
        FrSimul2 *s = started(three);
        s->progonStrok = 3;
        EXPECT_EQ(s->progon(), 0);
        EXPECT_EQ(tape(s).size(), 3);
        EXPECT_EQ(left(s), three ? QStringLiteral("997") : QStringLiteral("1000"));
        s->progonStrok = 0;
        EXPECT_EQ(s->progon(), 0);
        EXPECT_EQ(tape(s).size(), 3);
    }
}
