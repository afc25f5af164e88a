// The administrator reports' output: progress and the last message,
// printing a report file on the software register inside a non-fiscal
// document (checkpoints, cancel, paper out), the print protocol of a
// printed report, and the viewer's Print and Escape.

#include "AdmRptTestUtil.h"

#include "admin/RptViewer.h"
#include "admin/win/RptViewerWin.h"
#include "support/FailingFs.h"
#include "ui/PoiskTxt.h"

#include <QRegularExpression>
#include <QSignalSpy>

using namespace z7test;

namespace {

// Drives the report object against a simulated register and checks what reaches the paper, how
// many documents were closed or cancelled, and the last message. A test first hands a text file to
// toDkPrint, which keeps its name and opens the viewer; printFrpt or the viewer's pechat signal
// then prints that file. The simulator's lines, counters and refusal settings live on between the
// runs of a test, so a step clears whatever its own expectations count.
class KasAdmRptOut : public AdmRptTest
{
protected:
    // Keeps the lines that begin like those of the test file, so titles, separators and the
    // trailer around the report do not disturb the counts.
    QStringList fileLines() const
    {
        QStringList r;
        for (const QString &l : sim.lines)
            if (l.startsWith(QStringLiteral("строка ")))
                r << l;
        return r;
    }
    // Needs an open viewer: the result of the cast is used at once, so call it after toDkPrint has
    // returned rcRptCont and before esc.
    PoiskTxt *poisk() { return dynamic_cast<RptViewerWin *>(adm.viewer())->poisk(); }
};

} // namespace

// The cases cover rounding to the nearest percent (1 of 3 gives 33, 2 of 3 gives 67), a zero
// total, where the bare count is shown, and counts beyond 32 bits.
TEST_F(KasAdmRptOut, ProgressRoundsAndTheHeaderGoesOnce)
{
    struct Case {
        long long count, total;
        const char *text;
    };
    for (const Case &c : {Case{1, 3, "Печать 33%"}, Case{2, 3, "Печать 67%"}, Case{7, 0, "Печать 7"},
                          Case{3000000000LL, 6000000000LL, "Печать 50%"}})
        EXPECT_EQ(KasAdmRpt::progressText(QStringLiteral("Печать"), c.count, c.total), QString::fromUtf8(c.text));

    z7test::LogCapture log;
    adm.setLastMsgHdr(QStringLiteral("Отчёт смены 5"));
    adm.lastMsg(1, QStringLiteral("первая"));
    adm.lastMsg(1, QStringLiteral("вторая"));
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Отчёт смены 5\r\nпервая\r\nвторая"));
    const QStringList errs = log.lines();
    // indexOf with a regular expression has to match the whole string, hence the .* on both sides;
    // the plain filter below accepts a part of a line.
    const int h = errs.indexOf(QRegularExpression(QStringLiteral(".*Отчёт смены 5.*")));
    ASSERT_GE(h, 0);
    EXPECT_TRUE(errs.value(h + 1).contains(QStringLiteral("первая")));
    EXPECT_EQ(errs.filter(QStringLiteral("Отчёт смены 5")).size(), 1);
    // An empty text adds nothing: the call still answers 1 and the message built so far stays.
    EXPECT_EQ(adm.rptError(QString()), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Отчёт смены 5\r\nпервая\r\nвторая"));
}

TEST_F(KasAdmRptOut, AReportFilePrintsWithCheckpointsAndCancel)
{
    ASSERT_EQ(adm.toDkPrint(textFile(250), QStringLiteral("Отчёт"), nullptr), rcRptCont);
    // Printed whole: a checkpoint before lines 101 and 202.
    sim.lines.clear();
    ASSERT_EQ(adm.printFrpt(QStringLiteral("контрольная лента"), QStringLiteral("Отчёт")), 0) << adm.getLastMsg().toStdString();
    // The number is the line about to be printed; at this spacing the next checkpoint would be
    // 303, beyond the 250 lines.
    EXPECT_EQ(states.filter(QRegularExpression(QStringLiteral("^Печать \\d+$"))),
              (QStringList{"Печать 0", "Печать 101", "Печать 202"}));
    EXPECT_EQ(fileLines().size(), 250);
    EXPECT_EQ(fileLines().last(), QStringLiteral("строка 250"));
    EXPECT_FALSE(sim.lines.filter(QStringLiteral("Контрольная лента")).isEmpty());
    EXPECT_EQ(sim.closes, 1);

    // The Cancel key at the first checkpoint: 100 lines, the trailer, the
    // document closed, 1 and the reason.
    sim.lines.clear();
    states.clear();
    onState = [this](const QString &s) {
        if (s == QStringLiteral("Печать 101"))
            cancelKey();
    };
    EXPECT_EQ(adm.printFrpt(QStringLiteral("контрольная лента"), QStringLiteral("Отчёт")), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Отмена оператором.")) << states.join("|").toStdString();
    EXPECT_EQ(fileLines().size(), 100);
    const int last = sim.lines.indexOf(QStringLiteral("строка 100"));
    ASSERT_GE(last, 0);
    ASSERT_GT(sim.lines.size(), last + 1);
    EXPECT_TRUE(sim.lines.at(last + 1).startsWith(QStringLiteral("---"))) << sim.lines.at(last + 1).toStdString();
    // The counter was not reset: one close belongs to the whole report, the second to the
    // cancelled one.
    EXPECT_EQ(sim.closes, 2);
    EXPECT_FALSE(adm.isRunning());

    // 100 lines: no checkpoint at all.
    onState = nullptr;
    states.clear();
    ASSERT_EQ(adm.toDkPrint(textFile(100), QStringLiteral("Отчёт"), nullptr), rcRptCont);
    EXPECT_EQ(adm.printFrpt(QString(), QStringLiteral("Отчёт")), 0);
    EXPECT_EQ(states.filter(QRegularExpression(QStringLiteral("^Печать \\d+$"))), QStringList{"Печать 0"});
}

TEST_F(KasAdmRptOut, PaperOutStopsWithTheRegistersTextAndClosesTheDocument)
{
    ASSERT_EQ(adm.toDkPrint(textFile(20), QStringLiteral("Отчёт"), nullptr), rcRptCont);
    sim.lines.clear();
    sim.failAt = 10;
    EXPECT_EQ(adm.printFrpt(QString(), QStringLiteral("Отчёт")), 1);
    EXPECT_EQ(adm.getLastMsg(), sim.getErrText(14));
    EXPECT_FALSE(adm.getLastMsg().isEmpty());
    EXPECT_EQ(sim.closes, 1);
    EXPECT_LE(fileLines().size(), 10);

    // A file that fails to read after its second line: the document closed
    // without the trailer, 1 and the reason, not 0 for a whole report.
    sim.lines.clear();
    sim.failAt = -1;
    {
        // The read error lasts for this block; ready() must hold, or the run would print an
        // undisturbed file.
        FileReadFails cut(adm.rptFileName(), 40);
        ASSERT_TRUE(cut.ready());
        EXPECT_EQ(adm.printFrpt(QString(), QStringLiteral("Отчёт")), 1);
        EXPECT_TRUE(adm.getLastMsg().startsWith(QStringLiteral("Ошибка чтения рабочего файла <%1>: ").arg(adm.rptFileName())))
            << adm.getLastMsg().toStdString();
        EXPECT_EQ(fileLines(), (QStringList{QStringLiteral("строка 1"), QStringLiteral("строка 2")}));
        EXPECT_EQ(sim.closes, 2);
    }

    // A file that is not there.
    EXPECT_NE(adm.toDkPrint(textFile(1), QStringLiteral("Отчёт"), nullptr), 0) << "no file to print";
    // The report object keeps the name while the file goes, so the error appears when printFrpt
    // opens it.
    QFile::remove(dat(QStringLiteral("report.txt")));
    EXPECT_EQ(adm.printFrpt(QString(), QStringLiteral("Отчёт")), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Не открыт рабочий файл для чтения - <%1>.").arg(dat("report.txt")));
}

TEST_F(KasAdmRptOut, ThePrintProtocolClosesWhatItOpened)
{
    struct Case {
        const char *what;
        int openRc, failAt, closeRc;
        int closes, otmenas;
    };
    // A document that was not opened is neither closed nor cancelled. Once open, its close is
    // tried once even after a refused section. The cancel follows when a section and the close
    // were both refused; a close refused after complete sections is reported without a cancel.
    const Case cases[] = {
        {"open refused", 30, -1, 0, 0, 0},
        // The register out of paper refuses the close too: the document is
        // cancelled.
        {"a section refused", 0, 0, 0, 1, 1},
        {"the close refused", 0, -1, 31, 1, 0},
        {"a section and the close refused", 0, 0, 31, 1, 1},
    };
    for (const Case &c : cases) {
        sim.openRc = c.openRc;
        sim.closeRc = c.closeRc;
        sim.opens = sim.closes = sim.otmenas = 0;
        sim.lines.clear();
        sim.failAt = c.failAt;
        QList<TypeReg> regs;
        adm.clrLastMsg();
        int sections = 0;
        const int rc = adm.printRpt(QStringLiteral("контрольная лента"), &regs, [&] {
            for (int n : {14, 16, 2}) {
                ++sections;
                if (const int r = adm.printLines(QByteArray(), n))
                    return r;
            }
            return 0;
        });
        EXPECT_EQ(rc, 1) << c.what;
        // The earliest refusal gives the message: in the last case the section's failRc wins over
        // the close's 31.
        const int code = c.openRc ? c.openRc : c.failAt >= 0 ? sim.failRc : c.closeRc;
        EXPECT_EQ(adm.getLastMsg(), sim.getErrText(code)) << c.what;
        EXPECT_EQ(sim.closes, c.closes) << c.what;
        EXPECT_EQ(sim.otmenas, c.otmenas) << c.what;
        EXPECT_EQ(sections, c.openRc ? 0 : c.failAt == 0 ? 1 : 3) << c.what;
        EXPECT_TRUE(sim.lines.isEmpty() || c.failAt < 0) << c.what;
    }
}

TEST_F(KasAdmRptOut, TheViewerPrintsTheFileOnlyAndEndsOnEscape)
{
    const QString fn = textFile(3);
    ASSERT_EQ(adm.toDkPrint(fn, QStringLiteral("Отчёт дисконтной системы"), nullptr), rcRptCont);
    ASSERT_NE(adm.viewer(), nullptr);
    EXPECT_EQ(poisk()->lineCount(), 3);
    sim.lines.clear();
    emit poisk()->pechat();
    EXPECT_EQ(adm.getLastMsg(), QString());
    EXPECT_EQ(fileLines(), (QStringList{"строка 1", "строка 2", "строка 3"}));
    EXPECT_FALSE(sim.lines.contains(QStringLiteral("B:") + QStringLiteral("Контрольная лента")));
    EXPECT_EQ(sim.closes, 1);

    // A refusal is shown in the viewer, which stays open.
    sim.openRc = 30;
    emit poisk()->pechat();
    EXPECT_EQ(adm.getLastMsg(), sim.getErrText(30));
    ASSERT_NE(adm.viewer(), nullptr);

    QSignalSpy sub(&adm, &KasAdmRpt::snEndSubRpt);
    emit poisk()->esc();
    EXPECT_EQ(adm.viewer(), nullptr);
    ASSERT_EQ(sub.count(), 1);
    EXPECT_EQ(sub.at(0).at(0).value<TypeErrRpt>().code, 0);

    // Without a viewer maker nothing opens.
    const RptViewer::Maker saved = RptViewer::maker;
    RptViewer::maker = nullptr;
    // Messages accumulate, so the earlier ones must go before an exact comparison.
    adm.clrLastMsg();
    EXPECT_EQ(adm.toDkPrint(fn, QStringLiteral("Отчёт"), nullptr), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Ошибки инициализации окна просмотра"));
    RptViewer::maker = saved;
    adm.clrLastMsg();
    EXPECT_EQ(adm.toDkPrint(dat(QStringLiteral("nofile.txt")), QStringLiteral("Отчёт"), nullptr), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Ошибки открытия окна просмотра"));
}
