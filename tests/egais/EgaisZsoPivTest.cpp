// Beer write-off per shift against the loopback transport module: the
// numbering of a shift's acts, the missing barcodes split off and printed,
// the run with its question and its answer loop, the menu repeat, the
// rework of the last act, and the acts and positions views with their keys.
#include "egais/AvtRptDouble.h"
#include "egais/EgaisTellor.h"
#include "egais/EgaisZsoEnv.h"
#include "fiscal/FiscReg.h"
#include "fiscal/RecFr.h"

#include <QFile>
#include "support/Steps.h"

using namespace z7test;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// SetUp puts these three into the alcohol directory. Tests that need a barcode the directory lacks
// use others, such as X1 or 4699999999999.
const char A[] = "4600000000011", B[] = "4600000000028", C[] = "4600000000035";

// A run window whose labels a test may watch, and a question that answers
// as the test says.
class HookWindow : public AvtRptWindowDouble
{
public:
    // The hook is taken by value, so a window keeps the one it was created with. Changing the
    // service's hook later affects the next window, not an open one.
    HookWindow(int *alive, std::function<void(const QString &, const QString &)> hook)
        : AvtRptWindowDouble(alive), hook(std::move(hook))
    {
    }
    // The base class stores the label first, so the hook already finds it in place. The hook runs
    // inside the write-off that set the label, which lets a test change the transport's answers or
    // stop the run at a chosen second. The test for an empty hook is needed because calling an
    // empty std::function throws.
    void setLabel(const QString &name, const QString &text) override
    {
        AvtRptWindowDouble::setLabel(name, text);
        if (hook)
            hook(name, text);
    }
    std::function<void(const QString &, const QString &)> hook;
};

// Stands in for the windows of a run. It keeps the run's stop and exit callbacks, so a test can
// act as the operator, and it answers the question about missing barcodes without waiting for
// anyone.
class PivRunServices : public AvtRptServicesDouble
{
public:
    // Returns the answer it was built with as soon as it is executed, so the run is not held up by
    // a dialog.
    class Question : public AvtRptZaprDialog
    {
    public:
        explicit Question(int a) : a(a) {}
        int exec() override { return a; }
        int a;
    };
    // The callbacks are stored before the window exists, so a hook that fires on the first label
    // can already call stop. The hook is copied into the window here, which means a test has to
    // set it before it starts the run.
    AvtRptWindow *execWin(QWidget *, bool, std::function<void()> onOstanov, std::function<void()> onVihod) override
    {
        stop = onOstanov;
        exit = onVihod;
        last = new HookWindow(&alive, hook);
        return last;
    }
    // Each question is noted as title|screen|text, so a test can count the questions and look for
    // words in them.
    AvtRptZaprDialog *zaprWin(const QString &title, const QString &screen, const QString &text, QWidget *, int *rc,
                              std::function<void(const QString &)>) override
    {
        asked << title + QLatin1Char('|') + screen + QLatin1Char('|') + text;
        *rc = 0;
        // The answer is read when the question is asked, so a test may change it between two runs.
        return new Question(answer);
    }
    // 1 lets the run go on without the missing barcodes and 0 cancels it. Tests that do not set it
    // get a run that continues.
    int answer = 1;
    QStringList asked;
    std::function<void(const QString &, const QString &)> hook;
};

// Fixture with the shift's files laid straight into the beer folder. No journal is written, so a
// run that has to gather the shift stops at opening it. Tests that want to go further set vtZ,
// number the act and fill pivCurBarFfn themselves before they call alkAvtPivSpisZall.
class EgaisZsoPivTest : public EgaisZsoEnv
{
protected:
    // The globals are handed to g before they are replaced. The option and register pointers then
    // lead to members of this fixture.
    void SetUp() override
    {
        g.keep(AvtRptServices::services);
        g.keep(pegaiskas);
        g.keep(fiscReg);
        g.keep(dopfiscReg);
        g.keep(lastFrStat);
        AvtRptServices::services = &aws;
        pegaiskas = &eg;
        fiscReg = &osn;
        // Without an additional register the printouts go to osn. The printing test sets dop when
        // it needs the other one.
        dopfiscReg = nullptr;
        ASSERT_TRUE(startAll());
        ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
        zso.avt.tickMs = 0;
        // The clock stands still at 10:00, which makes the ExecTime label predictable. The elapsed
        // time in the State label is counted apart from it and still moves on.
        zso.avt.clock = [] { return QDateTime(QDate(2026, 12, 19), QTime(10, 0)); };
        // With 30 here the checks for an answer come at 00:30, 01:00 and 01:30 of the counted
        // time. The tests that hook into the State label depend on these values.
        zso.spisParamWaitSec = 30;
        QDir().mkpath(glob.prhDir);
        zso.alkMesto = u("Зал");
        zso.alkSpravVid = u("Только пиво");
        ASSERT_EQ(zso.alkSetParm(), 0);
        for (const char *b : {A, B, C})
            sprav(b);
        ws.tableRc = 0;
        peer.on("GET", "/diagnosis", "<a><CN>030000123456</CN></a>");
        peer.on("GET", "/opt/in", "<?xml version=\"1.0\"?><A></A>");
        // The outgoing list starts empty, so a posted act stays without a result until the test
        // calls answer().
        noAnswer();
        // Every act posted in these tests gets the same id kv-p. One call of answer() therefore
        // serves all acts that follow, until the next call replaces it.
        peer.on("POST", "/opt/in/ActWriteOffShop_v2", QByteArray("<A><url>kv-p</url><sign/><ver/></A>"));
    }
    void sprav(const char *bar)
    {
        const QString f = zso.spravFfn;
        // The row count before the append is the index of the new row: with A, B and C present it
        // is 3, and the next product goes into row 3.
        const int r = fk.getRowsOfFile(f, false);
        ASSERT_EQ(fk.dobavRecDflt(f, 1), 0);
        ASSERT_TRUE(fk.setReprToFile(f, r, u("производитель:принадлежность"), QStringLiteral("UL")));
        ASSERT_TRUE(fk.setReprToFile(f, r, u("название"), u("Пиво")));
        ASSERT_TRUE(fk.setReprToFile(f, r, u("алк.код"), QStringLiteral("AC-P")));
        ASSERT_TRUE(fk.setReprToFile(f, r, u("штрихкод"), QString::fromUtf8(bar)));
        ASSERT_TRUE(fk.setReprToFile(f, r, u("кол-во"), QStringLiteral("100")));
    }
    // A barcode file of (barcode, bottles).
    void bars(const QString &ffn, const QList<QPair<QString, int>> &rows)
    {
        ASSERT_GE(fk.setFileAttrIfNew(ffn, zso.vtTovDsr, false, false, true), 0);
        // Emptied first, so a second call for the same file replaces its rows instead of adding to
        // them. Called with no rows, it leaves an existing but empty file.
        ASSERT_TRUE(fk.setFile(ffn, QByteArray()));
        for (int i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(fk.dobavRecDflt(ffn, 1), 0);
            ASSERT_TRUE(fk.setReprToFile(ffn, i, u("штрихкод"), rows.at(i).first));
            // Bottles are stored in thousandths, so 2 becomes 2000. The widening to qint64 comes
            // before the multiplication.
            ASSERT_TRUE(fk.setInt64ToFile(ffn, i, u("кол-во"), qint64(rows.at(i).second) * 1000));
        }
    }
    QStringList barsOf(const QString &ffn)
    {
        QStringList l;
        Z7_STEP(fk.setFileAttrIfNew(ffn, zso.vtTovDsr, false, false, true) >= 0);
        // A missing file reads as an empty list, just like a file without rows. Tests for which
        // the difference matters ask QFile::exists as well.
        if (!QFile::exists(ffn))
            return l;
        for (int i = 0; i < fk.getRowsOfFile(ffn, false); ++i)
            l << fk.getReprFromFile(ffn, i, u("штрихкод"), QString()).trimmed() + QLatin1Char(' ')
                     + QString::number(fk.getInt64FromFile(ffn, i, u("кол-во")) / 1000);
        return l;
    }
    // An act header in the beer folder.
    void act(const QString &pref, const char *state, const char *kvit = "")
    {
        // The prefix, such as s0012_0001, names both the shift and the act, and the files of one
        // act share it with different endings.
        const QString ffn = zso.pivSmenDir + pref + QStringLiteral("_akt.bin");
        ASSERT_GE(fk.setFileAttrIfNew(ffn, zso.alkSpisAktDsr, false, false, true), 0);
        ASSERT_TRUE(fk.setFile(ffn, QByteArray()));
        ASSERT_EQ(fk.dobavRecDflt(ffn, 1), 0);
        // The header carries its own number. The archive test relies on this, since an act moved
        // there by hand is recognised by the number in its header.
        ASSERT_TRUE(fk.setReprToFile(ffn, 0, u("ном.док."), pref));
        ASSERT_TRUE(fk.setReprToFile(ffn, 0, u("состояние"), u(state)));
        ASSERT_TRUE(fk.setReprToFile(ffn, 0, u("квитанция"), u(kvit)));
    }
    // Reads one field of the single header row, so a test can follow how far an act has come from
    // its state, its receipt or its number of positions.
    QString head(const QString &pref, const char *field)
    {
        const QString ffn = zso.pivSmenDir + pref + QStringLiteral("_akt.bin");
        Z7_STEP(fk.setFileAttrIfNew(ffn, zso.alkSpisAktDsr, false, false, true) >= 0);
        return fk.getReprFromFile(ffn, 0, u(field), QString()).trimmed();
    }
    QStringList files() const { return QDir(zso.pivSmenDir).entryList(QDir::Files, QDir::Name); }
    void clearFolder()
    {
        for (const QString &f : files()) {
            static_cast<void>(fk.removeFile(zso.pivSmenDir + f)); // drops a cached copy if there is one
            // Removed from the disk as well, so a file that was written past fk, as writeBytes
            // does, goes too. The results of both removals are ignored because either one may find
            // nothing left to do.
            QFile::remove(zso.pivSmenDir + f);
        }
    }
    // Counts from the start of the test and is not reset. A test that sends several acts compares
    // it with an earlier value or expects the running total.
    int posts() const
    {
        int n = 0;
        for (const QByteArray &l : peer.lines())
            n += l.startsWith("POST") ? 1 : 0;
        return n;
    }
    static QByteArray ticket(const QByteArray &inner)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ns:Documents xmlns:ns=\"http://fsrar.ru/WEGAIS/WB_DOC_SINGLE_01\" "
               "xmlns:tc=\"http://fsrar.ru/WEGAIS/Ticket\"><ns:Document><ns:Ticket>"
               + inner + "</ns:Ticket></ns:Document></ns:Documents>";
    }
    void noAnswer() { peer.on("GET", "/opt/out", "<?xml version=\"1.0\"?><A></A>"); }
    // EGAIS's conduct result for the posted act.
    void answer(const char *result, const char *comment)
    {
        // The replyId has to equal the id that the POST reply in SetUp hands out. It is what
        // connects the posted act with ticket 9 and its result.
        peer.on("GET", "/opt/out",
                "<?xml version=\"1.0\"?><A><url replyId=\"kv-p\">" + peer.url(QStringLiteral("/opt/out/Ticket/9")).toUtf8()
                    + "</url></A>");
        peer.on("GET", "/opt/out/Ticket/9",
                ticket(QByteArray("<tc:OperationResult><tc:OperationResult>") + result
                       + "</tc:OperationResult><tc:OperationComment>" + comment
                       + "</tc:OperationComment></tc:OperationResult>"));
        peer.on("DELETE", "/opt/out/Ticket/9", QByteArray());
    }
    // Empty as long as no run has opened a window, so a check on the text fails plainly instead of
    // reading through a null pointer.
    QString runText() const { return aws.last ? aws.last->msg : QString(); }
    // The beer write-off of the last shift z: a run (the journal it reads is
    // not there here) or the acts view of the shift, and the act it numbers.
    void lastShift(int z, bool run, const QString &cur)
    {
        lastFrStat.lastShift = z;
        ws.setups.clear();
        // A run has to end with 1 here, because the shift has no journal. That particular failure
        // shows that a run was started at all, while the acts view returns 0.
        EXPECT_EQ(zso.alkPivSpisLastZall(nullptr), run ? 1 : 0) << zso.getLastMsg().toStdString();
        if (run) {
            EXPECT_TRUE(ws.setups.isEmpty()) << ws.setups.join('\n').toStdString();
            EXPECT_TRUE(runText().contains(u("Ошибка открытия журнала смены %1").arg(z))) << runText().toStdString();
        } else {
            // The view counts the acts in the working folder. It says 0 for a shift whose acts
            // have all gone to the archive, although their numbers are still taken.
            EXPECT_EQ(ws.setups.value(0),
                      u("АлкогольЗал/Списание пива по журналу смены/Акты|Списание. Смена %1. Актов 0.").arg(z));
        }
        EXPECT_EQ(zso.pivCurPref, cur);
        EXPECT_EQ(posts(), 0);
    }

    PivRunServices aws;
    EgaisTellor eg;
    // Two registers, so that a test can tell which of them received a printout.
    RecFr osn, dop;
};

} // namespace

TEST_F(EgaisZsoPivTest, TheNumberingOfAShiftAndItsMarker)
{
    struct Case {
        QStringList present;
        int shift, prev;
        const char *cur;
    };
    // With no files the first act is 1. In the second case the s name gives 3 and the next act is
    // 4; the e name with 5 does not count beside it, and shift 11 is another shift. With an e name
    // alone, its 2 counts and the next is 3. Shift and act each keep four digits: shift 12345 is
    // written 2345, and after 9999 comes 0000.
    const Case cases[] = {
        {{}, 12, 0, "s0012_0001"},
        {{"s0012_0003_kv.xml", "e0012_0005_bar.bin", "s0011_0007_akt.bin"}, 12, 3, "s0012_0004"},
        {{"e0012_0002_bar.bin"}, 12, 2, "s0012_0003"},
        {{"s2345_9999_akt.bin"}, 12345, 9999, "s2345_0000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cur);
        clearFolder();
        for (const QString &f : c.present)
            writeBytes(zso.pivSmenDir + f, "x");
        // A marker left by another shift. The check at the end of the loop expects it to be gone,
        // with the marker of the new number as the one .lsn file in the folder.
        writeBytes(zso.pivSmenDir + QStringLiteral("s0007_0002.lsn"), "");
        zso.setNextPiv(ParaZI(c.shift, 0));
        EXPECT_EQ(zso.pivNomPrev, c.prev);
        EXPECT_EQ(zso.pivCurPref, u(c.cur));
        EXPECT_EQ(QDir(zso.pivSmenDir).entryList({QStringLiteral("*.lsn")}, QDir::Files),
                  QStringList{u(c.cur) + QStringLiteral(".lsn")});
    }
}

TEST_F(EgaisZsoPivTest, MissingBarcodesSplitOffAndPrinted)
{
    // Numbering the act first gives pivCurBarFfn and pivCurErBarFfn their names, which the steps
    // below fill and read.
    zso.getNextPiv(ParaZI(12, 0));
    bars(zso.pivCurBarFfn, {{A, 1}, {u("B1"), 2}, {B, 3}, {u("B3"), 4}, {C, 5}});
    // Rows count from zero, so 1 and 3 are B1 and B3.
    zso.pivRows = {1, 3};
    // Printed on the additional register when the terminal chooses it.
    dopfiscReg = &dop;
    nt.setTempFr(u("только дополнительный"));
    nastrterm = &nt;
    // Printing comes before the split, because the numbers in pivRows refer to the file as it is
    // now. After crePivErBar the file holds just A, B and C, and row 1 would be B.
    ASSERT_EQ(zso.prnPivErBar(), 0) << zso.getLastMsg().toStdString();
    EXPECT_TRUE(osn.lines.isEmpty());
    EXPECT_EQ(dop.lines, (QStringList{u("B:Отсутствующие"), u("B:штрихкоды"), u("B:Смена 12"), u("Шк B1 Кол-во 2.000"),
                                      QString(), u("Шк B3 Кол-во 4.000"), QString(), u("B:Конец печати ------------------")}));
    // The act's header (written with its document) counts what is left.
    act(zso.pivCurPref, "в работе");
    // The listed rows move to the missing barcodes file and the others close up in their old
    // order. The header's count goes from 5 to 3.
    ASSERT_EQ(zso.crePivErBar(), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(barsOf(zso.pivCurErBarFfn), (QStringList{u("B1 2"), u("B3 4")}));
    EXPECT_EQ(barsOf(zso.pivCurBarFfn), (QStringList{u(A) + u(" 1"), u(B) + u(" 3"), u(C) + u(" 5")}));
    EXPECT_EQ(head(zso.pivCurPref, "позиций"), QStringLiteral("3"));
    // A print failure ends the printout with the register's text.
    nt.resetTempFr();
    bars(zso.pivCurBarFfn, {{A, 1}, {u("B1"), 2}});
    zso.pivRows = {1};
    // failAt counts from zero: the three heading lines go through and the fourth, the row of B1,
    // fails. That is why three lines are recorded below.
    osn.failAt = 3;
    EXPECT_EQ(zso.prnPivErBar(), 77);
    EXPECT_EQ(osn.lines.size(), 3);
    EXPECT_TRUE(zso.getLastMsg().startsWith(u("Ошибка печати "))) << zso.getLastMsg().toStdString();
    // A whole file printed: every row; an empty one prints nothing.
    osn.failAt = -1;
    osn.lines.clear();
    // With a file name given, pivRows plays no part: it still holds row 1 alone, yet both rows are
    // printed. The file is the one the split above made.
    EXPECT_EQ(zso.prnPivErBar(zso.pivCurErBarFfn), 0);
    EXPECT_EQ(osn.lines.mid(3), (QStringList{u("Шк B1 Кол-во 2.000"), QString(), u("Шк B3 Кол-во 4.000"), QString(),
                                             u("B:Конец печати ------------------")}));
    // The closing line not printed fails the printout too.
    osn.lines.clear();
    // Three heading lines and two rows of two lines each make 7, so index 7 is the closing line.
    osn.failAt = 7;
    EXPECT_EQ(zso.prnPivErBar(zso.pivCurErBarFfn), 77);
    EXPECT_TRUE(zso.getLastMsg().startsWith(u("Ошибка печати "))) << zso.getLastMsg().toStdString();
    osn.failAt = -1;
    osn.lines.clear();
    bars(zso.pivSmenDir + QStringLiteral("e0012_0009_bar.bin"), {});
    // An empty file prints no heading either, and this is not an error.
    EXPECT_EQ(zso.prnPivErBar(zso.pivSmenDir + QStringLiteral("e0012_0009_bar.bin")), 0);
    EXPECT_TRUE(osn.lines.isEmpty());
    // Nothing listed: nothing printed.
    zso.pivRows.clear();
    osn.lines.clear();
    // The current barcode file still has rows; it is the empty list of row numbers that leaves
    // nothing to print.
    EXPECT_EQ(zso.prnPivErBar(), 0);
    EXPECT_TRUE(osn.lines.isEmpty());
}

TEST_F(EgaisZsoPivTest, TheRunAsksAboutBarcodesTheDirectoryLacks)
{
    // X1, X2 and the last two barcodes are not in the directory at first, which makes 4 missing of
    // 7. Once those last two are added for the second run, 2 are missing.
    const QList<QPair<QString, int>> seven{{A, 1}, {u("X1"), 2}, {B, 3}, {u("X2"), 1}, {C, 2},
                                           {u("4600000000042"), 1}, {u("4600000000059"), 1}};
    // Has the missing barcodes printed in the course of the run, before the operator answers the
    // question.
    eg.printNetShk = true;
    eg.peremVArh = u("завершённых актов");
    // Cancelled: nothing sent, the act stays in work.
    aws.answer = 0;
    zso.vtZ = ParaZI(12, 0);
    zso.getNextPiv(zso.vtZ);
    bars(zso.pivCurBarFfn, seven);
    zso.pivFlag = true;
    // The act's header is written before the question is asked. Cancelling therefore ends the run
    // with 1 but leaves act 1 in the folder, still in work.
    EXPECT_EQ(zso.alkAvtPivSpisZall(nullptr), 1);
    EXPECT_EQ(osn.lines.mid(3, 1), QStringList{u("Шк X1 Кол-во 2.000")});
    ASSERT_EQ(aws.asked.size(), 1);
    EXPECT_TRUE(aws.asked.first().contains(u("Всего позиций: 7, без штрихкодов: 4."))) << aws.asked.first().toStdString();
    EXPECT_TRUE(runText().contains(u("Списание отменено."))) << runText().toStdString();
    EXPECT_EQ(head(QStringLiteral("s0012_0001"), "состояние"), u("в работе"));
    EXPECT_EQ(posts(), 0);

    // Continued: the missing rows move to their file, the rest is sent and
    // conducted on the third check.
    aws.answer = 1;
    aws.asked.clear();
    int checks = 0;
    // The answer is put in place at 01:01, just after the second check, so the third check at
    // 01:30 is the one that finds it. The counter is raised only when the label matches, so the
    // answer is set once although the hook stays in place for later runs.
    aws.hook = [&](const QString &name, const QString &text) {
        if (name == QLatin1String("State") && text.endsWith(QLatin1String("01:01")) && checks++ == 0)
            answer("Accepted", "ок");
    };
    // The cancelled act keeps its number, so this run works on act 2.
    zso.getNextPiv(zso.vtZ);
    bars(zso.pivCurBarFfn, seven);
    sprav("4600000000042");
    sprav("4600000000059");
    // FIXED: the archive step after the conducted act fails (it is not
    // there), and the run's result says so, as its window does.
    EXPECT_EQ(zso.alkAvtPivSpisZall(nullptr), 1) << zso.getLastMsg().toStdString();
    EXPECT_TRUE(zso.getLastMsg().contains(u("Перемещение в архив не реализовано."))) << zso.getLastMsg().toStdString();
    ASSERT_EQ(aws.asked.size(), 1);
    EXPECT_TRUE(aws.asked.first().contains(u("Всего позиций: 7, без штрихкодов: 2."))) << aws.asked.first().toStdString();
    EXPECT_EQ(barsOf(zso.pivCurErBarFfn), (QStringList{u("X1 2"), u("X2 1")}));
    // 7 rows less the 2 missing leave 5, the number of positions the header must show too.
    EXPECT_EQ(barsOf(zso.pivCurBarFfn).size(), 5);
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(head(QStringLiteral("s0012_0002"), "состояние"), u("акт проведён"));
    EXPECT_EQ(head(QStringLiteral("s0012_0002"), "позиций"), QStringLiteral("5"));
    EXPECT_EQ(aws.last->label(QStringLiteral("ExecTime")), QStringLiteral("10:00"));
    // The State label stops at the moment the answer was found, the third check of 30 counted
    // seconds.
    EXPECT_TRUE(aws.last->label(QStringLiteral("State")).endsWith(QLatin1String("01:30"))) << aws.last->label(QStringLiteral("State")).toStdString();
    const QString text = runText();
    // The write-off itself succeeded and says so once. The failed archive step comes after it and
    // turns the final verdict into an error, so both texts stand in the same window.
    EXPECT_EQ(text.count(u("Отчёт успешно завершён.")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(u("Перемещение в архив не реализовано."))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("Отчёт завершён с ошибкой."))) << text.toStdString();
    // The text of the run is also kept in a file named by the shift, so the outcome can be read
    // after the window has closed.
    QFile prot(srabPath + QStringLiteral("/ostalk/alkprotpivspis12.txt"));
    ASSERT_TRUE(prot.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(prot.readAll()).contains(u("Акт списания проведён.")));
    // Every barcode unknown: no empty act goes, the barcodes wait in their
    // file.
    eg.peremVArh.clear();
    zso.getNextPiv(zso.vtZ);
    bars(zso.pivCurBarFfn, {{u("X7"), 1}});
    // The question is answered with 1, so the single unknown row moves out and nothing is left to
    // send. The run ends with 1 and the number of posts does not change.
    EXPECT_EQ(zso.alkAvtPivSpisZall(nullptr), 1);
    EXPECT_EQ(posts(), 1);
    EXPECT_TRUE(runText().contains(u("Нет товаров для списания"))) << runText().toStdString();
    EXPECT_EQ(barsOf(zso.pivCurErBarFfn), QStringList{u("X7 1")});
}

// A refused act can be sent again as it was. The repeat takes the goods of the last act unchanged,
// unlike the rework, where the operator has edited the positions.
TEST_F(EgaisZsoPivTest, ARefusalAndTheRepeatFromTheMenu)
{
    lastFrStat.lastShift = 12;
    // The reason of the act is the option's.
    BinTabDsr *opt = tabDsr->getBinTabDsr(u("ЕГАИС/Опции списания пива по журналу смены"));
    ASSERT_TRUE(opt);
    eg.optSpisPivFn = g.path(QStringLiteral("optpiv.bin"));
    // The option file needs its description before a record with default values can be made. After
    // that the reason is the one field that is changed.
    ASSERT_GE(fk.setFileAttr(eg.optSpisPivFn, opt, false, true, true), 0);
    ASSERT_EQ(fk.creFileDflt(eg.optSpisPivFn), 0);
    ASSERT_TRUE(fk.setReprToFile(eg.optSpisPivFn, 0, u("причина списания"), u("Порча")));
    answer("Rejected", "нет остатка");
    zso.vtZ = ParaZI(12, 0);
    zso.getNextPiv(zso.vtZ);
    bars(zso.pivCurBarFfn, {{A, 2}});
    zso.pivFlag = true;
    // A refusal is still a completed run, so the call returns 0. That the act did not go through
    // shows in avtEndCode, in the text of the run and in the state of the act.
    EXPECT_EQ(zso.alkAvtPivSpisZall(nullptr), 0);
    EXPECT_TRUE(runText().contains(u("Ошибка акта списания нет остатка"))) << runText().toStdString();
    EXPECT_EQ(zso.avt.avtEndCode, 1);
    EXPECT_EQ(head(QStringLiteral("s0012_0001"), "состояние"), u("акт не проведён"));
    EXPECT_EQ(head(QStringLiteral("s0012_0001"), "причина"), u("Порча"));
    // The comment of the act counts acts within the shift, so the first one of shift 12 gets
    // number 1.
    EXPECT_EQ(head(QStringLiteral("s0012_0001"), "комент.Акта"), u("Смена 12. Списание пива № 1"));

    // The refused act's goods go again under the next number.
    answer("Accepted", "ок");
    // Act 1 is the last act and was refused, so its barcode file is taken over as act 2 with the
    // same 2 bottles.
    EXPECT_EQ(zso.alkPivPovtSpisLastZall(nullptr), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(posts(), 2);
    EXPECT_EQ(barsOf(zso.pivSmenDir + QStringLiteral("s0012_0002_bar.bin")), QStringList{u(A) + u(" 2")});
    EXPECT_EQ(head(QStringLiteral("s0012_0002"), "состояние"), u("акт проведён"));
    // The last act is not refused: nothing goes.
    EXPECT_EQ(zso.alkPivPovtSpisLastZall(nullptr), 1);
    // The last act is now act 2, which went through. The refused act 1 before it no longer counts,
    // otherwise its goods would be written off twice.
    EXPECT_EQ(zso.getLastMsg(), u("Нет отклонённого акта для повторного списания."));
    EXPECT_EQ(posts(), 2);
}

TEST_F(EgaisZsoPivTest, TheReworkOfTheLastAct)
{
    // One rework of act 1. lastState is its state, edited the positions the operator left, act and
    // missing the two barcode files expected for act 2, and lastMissing the missing barcodes file
    // of act 1 afterwards.
    struct Case {
        const char *name, *lastState;
        QList<QPair<QString, int>> edited;
        int rc;
        const char *msg;
        QStringList act, missing, lastMissing;
    };
    const QString a = u(A), b = u(B), c = u(C);
    // Act 1 holds A 5, B 3 and C 2, with X9 already set aside. Lowering A to 4 and deleting C
    // sends A 4 and B 3, and the new missing file gets X9 1, A 5 - 4 = 1 and C 2. Raising A to 6
    // records 5 - 6 = -1. With all positions deleted no act 2 is made, and the goods join the
    // missing file of act 1. A barcode that act 1 does not have, or an act that is conducted or
    // waiting, stops the rework and changes no file.
    const Case cases[] = {
        {"edited", "акт не проведён", {{a, 4}, {b, 3}}, 0, "", {a + " 4", b + " 3"}, {"X9 1", a + " 1", c + " 2"}, {"X9 1"}},
        {"raised", "в работе", {{a, 6}, {b, 3}, {c, 2}}, 0, "", {a + " 6", b + " 3", c + " 2"}, {"X9 1", a + " -1"}, {"X9 1"}},
        {"all deleted", "акт не принят", {}, 1, "Удалены все позиции.", {}, {}, {"X9 1", a + " 5", b + " 3", c + " 2"}},
        {"unknown", "акт не проведён", {{a, 5}, {u("4699999999999"), 1}}, 1,
         "Ошибка структуры файлов %1, %2. Штрихкод 4699999999999.", {}, {}, {"X9 1"}},
        {"conducted", "акт проведён", {{a, 4}}, 1, "Акт s0012_0001 успешно завершён. Повторное списание недопустимо.", {}, {}, {"X9 1"}},
        {"waiting", "акт отправлен", {{a, 4}}, 1, "Акт s0012_0001 ожидает ответа ЕГАИС. Повторное списание недопустимо.", {}, {}, {"X9 1"}},
    };
    answer("Accepted", "ок");
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Each case starts from an empty folder, so its last act is act 1 and the rework is act 2.
        clearFolder();
        const int before = posts();
        act(QStringLiteral("s0012_0001"), k.lastState);
        bars(zso.pivSmenDir + QStringLiteral("s0012_0001_bar.bin"), {{a, 5}, {b, 3}, {c, 2}});
        bars(zso.pivSmenDir + QStringLiteral("e0012_0001_bar.bin"), {{u("X9"), 1}});
        zso.vtZ = ParaZI(12, 0);
        // Called once the files of act 1 are in place, because it finds the last act by looking
        // for them. It sets pivLastBarFfn, which the next steps read.
        zso.getNextPiv(zso.vtZ);
        zso.alkPivCreAktiCurSmen();
        // Makes the positions file from the act's goods, as opening the view would. Its rows are
        // then replaced by those of the case.
        ASSERT_TRUE(zso.alkPivCrePoz(zso.pivLastBarFfn));
        // The positions as the operator left them.
        ASSERT_TRUE(fk.setFile(zso.pivPozFfn, QByteArray()));
        for (int i = 0; i < k.edited.size(); ++i) {
            ASSERT_EQ(fk.dobavRecDflt(zso.pivPozFfn, 1), 0);
            ASSERT_TRUE(fk.setReprToFile(zso.pivPozFfn, i, u("штрихкод"), k.edited.at(i).first));
            ASSERT_TRUE(fk.setInt64ToFile(zso.pivPozFfn, i, u("кол-во"), qint64(k.edited.at(i).second) * 1000));
        }
        const int rc = zso.alkPivAvtSpisCurSmen(nullptr);
        EXPECT_EQ(rc, k.rc) << zso.getLastMsg().toStdString();
        if (*k.msg) {
            // The placeholders occur in one case, the unknown barcode, whose message names the two
            // files compared. In the other messages the replacements find nothing to change.
            EXPECT_EQ(zso.getLastMsg(),
                      u(k.msg).replace(QStringLiteral("%1"), zso.pivLastBarFfn)
                          .replace(QStringLiteral("%2"), zso.pivSmenDir + QStringLiteral("tmp_bar.bin")));
        }
        EXPECT_EQ(posts() - before, k.rc == 0 ? 1 : 0);
        // For a refused rework the expected lists are empty, and barsOf gives an empty list when
        // the file was not made.
        EXPECT_EQ(barsOf(zso.pivSmenDir + QStringLiteral("s0012_0002_bar.bin")), k.act);
        EXPECT_EQ(barsOf(zso.pivSmenDir + QStringLiteral("e0012_0002_bar.bin")), k.missing);
        EXPECT_EQ(barsOf(zso.pivSmenDir + QStringLiteral("e0012_0001_bar.bin")), k.lastMissing);
    }
}

TEST_F(EgaisZsoPivTest, TheActsAndPositionsViews)
{
    lastFrStat.lastShift = 12;
    // Three acts, the last still in work. Each has n bottles of A and a barcode the directory
    // lacks, and act 3 alone has a missing barcodes file.
    for (int n = 1; n <= 3; ++n) {
        const QString p = QStringLiteral("s0012_000%1").arg(n);
        act(p, n == 3 ? "в работе" : "акт принят");
        bars(zso.pivSmenDir + p + QStringLiteral("_bar.bin"), {{u(A), n}, {u("4699999999999"), 1}});
        writeBytes(zso.pivSmenDir + p + QStringLiteral("_zs0Ticket1.xml"), "x");
    }
    bars(zso.pivSmenDir + QStringLiteral("e0012_0003_bar.bin"), {{u("X1"), 1}, {u("X2"), 1}});
    QStringList keysRun;
    bool keptMarker = false;
    ws.onTableExec = [&](EgaisServicesDouble::ScriptedTable *t) {
        // Opening an act's positions runs a table of its own through this same hook. Without this
        // check the keys would be pressed again in that inner view.
        if (!t->screen.endsWith(u("/Акты")))
            return;
        // The second value is the row: AKTPOZ opens act 3 and then act 1, ERRPOZ asks act 1, which
        // has no missing barcodes, and KORROST asks act 2, which was not conducted. AKTVARHIV
        // archives act 3, DOPINF asks a row that does not exist, and SMENVARHIV archives the rest
        // of the shift. It has to come last, since it empties the folder.
        for (const auto &k : {qMakePair(QStringLiteral("AKTPOZ"), 2), qMakePair(QStringLiteral("AKTPOZ"), 0),
                              qMakePair(QStringLiteral("ERRPOZ"), 0), qMakePair(QStringLiteral("KORROST"), 1),
                              qMakePair(QStringLiteral("AKTVARHIV"), 2), qMakePair(QStringLiteral("DOPINF"), 9),
                              qMakePair(QStringLiteral("SMENVARHIV"), 0)}) {
            t->key(k.first, k.second);
            keysRun << k.first;
            // Checked right after this key, because archiving the whole shift later removes the
            // marker too.
            if (k.first == QLatin1String("AKTVARHIV"))
                keptMarker = QFile::exists(zso.pivSmenDir + QStringLiteral("s0012_0003.lsn"))
                             && !QFile::exists(zso.pivSmenDir + QStringLiteral("s0012_0003_akt.bin"));
        }
    };
    // A shift with acts opens the view instead of a run.
    EXPECT_EQ(zso.alkPivSpisLastZall(nullptr), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(posts(), 0);
    ASSERT_GE(ws.setups.size(), 3);
    EXPECT_EQ(ws.setups.at(0), u("АлкогольЗал/Списание пива по журналу смены/Акты|Списание. Смена 12. Актов 3. Без шк 2."));
    // The last act opens in the view Товары, where positions can be changed. Act 1 opens under
    // ДопИнф, as acts before the last are for reading.
    EXPECT_EQ(ws.setups.at(1), u("АлкогольЗал/Списание пива по журналу смены/Товары|Смена 12. Акт s0012_0003. Позиций 2."));
    EXPECT_EQ(ws.setups.at(2),
              u("АлкогольЗал/Списание пива по журналу смены/Товары/ДопИнф|Смена 12. Акт s0012_0001. Позиций 2."));
    // Each entry is a code and a text, where 1 goes with a refusal and 0 with a finished move. The
    // two AKTPOZ keys add nothing here, since they just open a view.
    EXPECT_EQ(ws.tableErrors,
              (QStringList{u("1|Нет позиций."), u("1|Акт не проведён"),
                           // FIXED: a comment asked of no act is a refusal.
                           u("0|Файлы смены 12 акта s0012_0003 перемещены в архив"), u("1|Нет актов."),
                           u("0|Файлы смены 12 перемещены в архив")}));
    // The unknown barcode is shown as such.
    ASSERT_GE(fk.setFileAttrIfNew(zso.pivPozFfn, zso.pivTovDsr, false, false, true), 0);
    // The file still holds the positions of act 1, opened last. Its row 1 is 4699999999999, which
    // no directory row has.
    EXPECT_EQ(fk.getReprFromFile(zso.pivPozFfn, 1, u("название"), QString()).trimmed(), u("Нет товара"));
    // The archived act's marker stays; its files, tickets included, moved.
    EXPECT_TRUE(keptMarker);
    EXPECT_TRUE(QFile::exists(zso.pivSmenArhDir + QStringLiteral("s0012_0003_zs0Ticket1.xml")));
    // The shift's archive takes every file of it, the missing barcodes too.
    EXPECT_TRUE(QFile::exists(zso.pivSmenArhDir + QStringLiteral("e0012_0003_bar.bin")));
    EXPECT_TRUE(QFile::exists(zso.pivSmenArhDir + QStringLiteral("s0012_0001_akt.bin")));
    // The ? stands for the first letter, so this covers the s and e files and the marker alike.
    EXPECT_TRUE(QDir(zso.pivSmenDir).entryList({QStringLiteral("?0012_*")}, QDir::Files).isEmpty());
    // An archived shift is not written off again, and its numbers stay taken.
    ws.onTableExec = nullptr;
    // The working folder has no file of shift 12 any more, so the number 4 has to come from what
    // is known of the three archived acts.
    lastShift(12, false, QStringLiteral("s0012_0004"));

    // A shift without acts numbers act 1 and runs.
    lastShift(13, true, QStringLiteral("s0013_0001"));
}

// That a shift's beer went off with acts now in the archive is the program's
// own record: names others lay in the archive (which lies in the exchange
// folder) neither skip the shift's write-off nor move its acts' numbers. An
// act an earlier version moved there, its header naming it, still counts.
TEST_F(EgaisZsoPivTest, NamesPlantedInTheArchiveDecideNothing)
{
    ASSERT_TRUE(QDir().mkpath(zso.pivSmenArhDir));
    // Taken by name alone, the files would make the next act number 10 and would have the shift
    // pass for written off. They are empty, so no header confirms them.
    for (const char *n : {"s0014_0001_akt.bin", "s0014_0009_akt.bin", "e0014_0007_bar.bin"})
        ASSERT_TRUE(writeBytes(zso.pivSmenArhDir + QString::fromLatin1(n), QByteArray()));
    // The shift is run and starts at act 1 in spite of the names in the archive.
    lastShift(14, true, QStringLiteral("s0014_0001"));

    // an earlier version's archive, without the record: its acts count
    ASSERT_TRUE(QFile::remove(zso.pivArhFfn()));
    // act() writes the number into the header, and moving the file leaves that as it is. The
    // archive then holds an act that names itself, without any record of it.
    act(QStringLiteral("s0015_0002"), "акт проведён");
    ASSERT_TRUE(QFile::rename(zso.pivSmenDir + QStringLiteral("s0015_0002_akt.bin"),
                              zso.pivSmenArhDir + QStringLiteral("s0015_0002_akt.bin")));
    // The same kind of name for shift 16, but with no content, to set against the real act of
    // shift 15.
    ASSERT_TRUE(writeBytes(zso.pivSmenArhDir + QStringLiteral("s0016_0001_akt.bin"), QByteArray()));
    // The header of act 2 is accepted, so shift 15 opens its acts view and goes on with number 3.
    // The empty file of shift 16 gives nothing, and that shift runs from act 1.
    lastShift(15, false, QStringLiteral("s0015_0003"));
    lastShift(16, true, QStringLiteral("s0016_0001"));
}

TEST_F(EgaisZsoPivTest, AStopEndsTheWaitForTheAnswer)
{
    zso.vtZ = ParaZI(12, 0);
    zso.getNextPiv(zso.vtZ);
    bars(zso.pivCurBarFfn, {{A, 1}});
    zso.pivFlag = true;
    // Stops the run at 00:05, well before the first check at 00:30. The stop callback is empty
    // until a window has been opened, hence the test before the call.
    aws.hook = [&](const QString &name, const QString &text) {
        if (name == QLatin1String("State") && text.endsWith(QLatin1String("00:05")) && aws.stop)
            aws.stop();
    };
    EXPECT_EQ(zso.alkAvtPivSpisZall(nullptr), 1);
    // End code 2 marks a stopped run, while a refused act ends with 1. The call itself returns 1
    // here, although it returns 0 after a refusal.
    EXPECT_EQ(zso.avt.avtEndCode, 2);
    EXPECT_EQ(zso.getLastMsg(), u("Отчёт остановлен."));
    EXPECT_TRUE(aws.last->label(QStringLiteral("State")).endsWith(QLatin1String("00:05")));
    // The act had been posted before the stop, so it keeps the state it reached and does not fall
    // back to being in work.
    EXPECT_EQ(head(QStringLiteral("s0012_0001"), "состояние"), u("квитанция получена"));
}

// The rework as the operator does it, with keys in the positions view, from the changed quantity
// to the finished act.
TEST_F(EgaisZsoPivTest, TheLastActsPositionsEditedAndWrittenOff)
{
    answer("Accepted", "ок");
    act(QStringLiteral("s0012_0001"), "акт не принят");
    bars(zso.pivSmenDir + QStringLiteral("s0012_0001_bar.bin"), {{A, 5}, {B, 3}});
    zso.getNextPiv(ParaZI(12, 0));
    zso.vtZ = ParaZI(12, 0);
    // Builds the list of acts that alkPivPoz takes its row from; row 0 is act 1.
    zso.alkPivCreAktiCurSmen();
    QStringList sent, errors;
    ws.onTableExec = [&](EgaisServicesDouble::ScriptedTable *t) {
        // The entry line is filled before IZMKOL, which takes the new quantity from it: A goes
        // from 5 to 4. UDALPOZ then deletes B in row 1, and AVTSPIS starts the write-off.
        t->lines[QStringLiteral("Vvod")] = QStringLiteral("4");
        t->key(QStringLiteral("IZMKOL"), 0);
        t->key(QStringLiteral("UDALPOZ"), 1);
        t->key(QStringLiteral("AVTSPIS"), 0);
        // Copied out while the table is at hand, so the checks after the view has closed do not
        // need it.
        sent = t->sent;
        errors = t->errors;
    };
    EXPECT_EQ(zso.alkPivPoz(0, true, nullptr), 0) << zso.getLastMsg().toStdString();
    // The run went and closed the view.
    EXPECT_EQ(sent, QStringList{QStringLiteral("VIHOD")});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(barsOf(zso.pivSmenDir + QStringLiteral("s0012_0002_bar.bin")), QStringList{u(A) + u(" 4")});
    // What the edit took out is kept under the new number: 1 of A, which went from 5 to 4, and all
    // 3 of the deleted B.
    EXPECT_EQ(barsOf(zso.pivSmenDir + QStringLiteral("e0012_0002_bar.bin")), (QStringList{u(A) + u(" 1"), u(B) + u(" 3")}));
    EXPECT_EQ(head(QStringLiteral("s0012_0002"), "состояние"), u("акт проведён"));

    // Back in the acts view, the refused act is no longer the last one: its
    // positions are read-only and the conducted act is neither rebuilt nor
    // sent again.
    zso.alkPivCreAktiCurSmen();
    sent.clear();
    // The hook is still in place and presses the same keys, AVTSPIS among them. With act 2 now the
    // last one they have no effect on act 1.
    EXPECT_EQ(zso.alkPivPoz(0, true, nullptr), 0) << zso.getLastMsg().toStdString();
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(head(QStringLiteral("s0012_0002"), "состояние"), u("акт проведён"));
    // The receipt is still there, so the header of act 2 was not written anew.
    EXPECT_EQ(head(QStringLiteral("s0012_0002"), "квитанция"), QStringLiteral("kv-p"));
    // The refusal does not depend on the view: called directly, the rework looks at the state of
    // the last act and stops.
    EXPECT_EQ(zso.alkPivAvtSpisCurSmen(nullptr), 1);
    EXPECT_EQ(zso.getLastMsg(), u("Акт s0012_0002 успешно завершён. Повторное списание недопустимо."));
    EXPECT_EQ(posts(), 1);
}

TEST_F(EgaisZsoPivTest, AnArchivedActStaysTheLastOne)
{
    // Act 2 wrote off again what act 1 was refused; once it is conducted it
    // goes to the archive.
    answer("Accepted", "ок");
    act(QStringLiteral("s0012_0001"), "акт не принят");
    bars(zso.pivSmenDir + QStringLiteral("s0012_0001_bar.bin"), {{A, 5}});
    act(QStringLiteral("s0012_0002"), "акт проведён", "kv-p");
    bars(zso.pivSmenDir + QStringLiteral("s0012_0002_bar.bin"), {{A, 5}});
    // The barcodes act 2 found no product for.
    const QString erBar = QStringLiteral("e0012_0002_bar.bin");
    bars(zso.pivSmenDir + erBar, {{u("X1"), 2}});
    zso.vtZ = ParaZI(12, 0);
    zso.getNextPiv(zso.vtZ);
    zso.alkPivCreAktiCurSmen();
    // Counts rows and not bottles: X1 has a quantity of 2 but is one position.
    ASSERT_EQ(zso.alkPivNetBar(), 1);
    // Row 1 of the list is act 2. Its files leave the working folder, and those of act 1 stay.
    ASSERT_EQ(zso.alkPivAktVarhiv(1), 0) << zso.getLastMsg().toStdString();
    // They went to the archive with it.
    EXPECT_FALSE(QFile::exists(zso.pivSmenDir + erBar));
    EXPECT_TRUE(QFile::exists(zso.pivSmenArhDir + erBar));
    EXPECT_EQ(zso.alkPivNetBar(), 0);
    // Opened again, the view does not take act 1 for the last act.
    zso.getNextPiv(zso.vtZ);
    // Act 1 is the only act with files left in the folder, yet act 2 is still the last and the
    // next is 3. Otherwise the refused act 1 could be written off a second time.
    EXPECT_EQ(zso.pivLastPref, QStringLiteral("s0012_0002"));
    EXPECT_EQ(zso.pivCurPref, QStringLiteral("s0012_0003"));
    zso.alkPivCreAktiCurSmen();
    ASSERT_TRUE(zso.alkPivCrePoz(zso.pivSmenDir + QStringLiteral("s0012_0001_bar.bin")));
    // The positions of act 1 are loaded, but the rework is judged by act 2, which was conducted.
    // Nothing is sent, and no header for act 3 is written.
    EXPECT_EQ(zso.alkPivAvtSpisCurSmen(nullptr), 1);
    EXPECT_EQ(posts(), 0);
    EXPECT_FALSE(QFile::exists(zso.pivSmenDir + QStringLiteral("s0012_0003_akt.bin")));
}

TEST_F(EgaisZsoPivTest, AReworkWithUnknownBarcodesKeepsWhatItTookOut)
{
    // The act was left at the question: its unknown barcode is still in it.
    answer("Accepted", "ок");
    act(QStringLiteral("s0012_0001"), "в работе");
    bars(zso.pivSmenDir + QStringLiteral("s0012_0001_bar.bin"), {{A, 5}, {u("X1"), 2}});
    zso.vtZ = ParaZI(12, 0);
    zso.getNextPiv(zso.vtZ);
    ASSERT_TRUE(zso.alkPivCrePoz(zso.pivLastBarFfn));
    // Row 0 is A, lowered from 5 to 4 bottles; 4000 is in thousandths. X1 is left as it is, so the
    // run meets it again.
    ASSERT_TRUE(fk.setInt64ToFile(zso.pivPozFfn, 0, u("кол-во"), 4000));
    EXPECT_EQ(zso.alkPivAvtSpisCurSmen(nullptr), 0) << zso.getLastMsg().toStdString();
    // The rework goes through the same question as a first run, and the default answer 1 lets it
    // continue without X1.
    EXPECT_EQ(aws.asked.size(), 1);
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(barsOf(zso.pivSmenDir + QStringLiteral("s0012_0002_bar.bin")), QStringList{u(A) + u(" 4")});
    // Two steps write to this file: the edit puts in the 1 bottle taken from A, and the split
    // after the question adds X1. The second step has to add to the file, because replacing it
    // would lose the first entry.
    EXPECT_EQ(barsOf(zso.pivSmenDir + QStringLiteral("e0012_0002_bar.bin")), (QStringList{u(A) + u(" 1"), u("X1 2")}));
}
