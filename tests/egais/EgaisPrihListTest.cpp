// The automatic steps before the current waybill list (expiry, tickets,
// archiving) and the list windows over the scripted window services.
#include "egais/EgaisPrihEnv.h"
#include "egais/EgaisWinDouble.h"

#include "common/OperationProgress.h"
#include "tables/BinTabDsr.h"

#include <QDate>
#include <QDateTime>

using namespace z7test;

namespace {

// Stands in for the progress window and records what it is told, in order of arrival: "T:" marks a
// title, "S:" a state text. Tests read the first and last entries as the start and end of a run.
// The log is held by plain pointer, so the list must outlive this object.
class ProgressLog : public OperationProgress
{
public:
    explicit ProgressLog(QStringList *l) : log(l) {}
    void setTitle(const QString &t) override { *log << QStringLiteral("T:") + t; }
    void setState(const QString &t) override { *log << QStringLiteral("S:") + t; }
    QStringList *log;
};

// Every test starts with two waybills already taken in. Row 0 of the acts table is s1 (Н-1, with
// its form B and so the identifier WBREG-1), row 1 is s2 (Н-2, without a form B). Row numbers are
// positions, so they shift once a row leaves the table.
class EgaisPrihListTest : public EgaisPrihEnv
{
protected:
    void SetUp() override
    {
        // The hook must be in place before any automatic step runs, as opens and progress are
        // filled only through it. Each call hands out a new ProgressLog that the fixture doesn't
        // delete, while the texts of all windows gather in one list.
        prevHook = setOperationProgressHook([this](QWidget *, const QString &, std::function<void()>) {
            ++opens;
            return new ProgressLog(&progress);
        });
        ASSERT_TRUE(startPrih());
        putDoc(QStringLiteral("WAYBILL_v4123"));
        putDoc(QStringLiteral("WAYBILL_v4124"));
        putDoc(QStringLiteral("FORM2REGINFO501"));
        ASSERT_EQ(prih->prihAkti(), 0);
        EgaisWinServices::services = &ws;
        // Zero in all three day limits keeps expiry and archiving out of the way; a test about one
        // of them sets its own limit after SetUp.
        prih->dniArhPodtv = prih->dniArhVse = prih->dniUdalFiles = 0;
    }
    void TearDown() override
    {
        // The module is destroyed in the base class destructor, after ws and progress are gone.
        // Both global hooks are therefore detached here, while the objects they point to still
        // exist.
        EgaisWinServices::services = nullptr;
        setOperationProgressHook(prevHook);
    }
    // EGAIS documents switched on in the terminal settings.
    void egaisDocsOn()
    {
        // The settings are a one-record file: creFileDflt writes the default record first, and
        // only then can a single field be switched on. A failed ASSERT leaves just this helper, so
        // nastrterm keeps its former value and the test itself runs on.
        nt.dsrSfp = tabDsr->getBinTabDsr(QStringLiteral("Настройки ККТ/Сфера приложения"));
        ASSERT_TRUE(nt.dsrSfp);
        nt.fnSfp = g.path(QStringLiteral("prm/sfp_test.bin"));
        ASSERT_GE(fk.setFileAttr(nt.fnSfp, nt.dsrSfp, false, true, true), 0);
        ASSERT_EQ(fk.creFileDflt(nt.fnSfp), 0);
        ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("ЕГАИС:документы"), QStringLiteral("+")));
        nastrterm = &nt;
    }
    // Changes the row in the common table and then copies it into the waybill's own akti.bin, so
    // that the two records stay equal. Writing with setReprToFile alone would leave the
    // sub-folder's copy behind.
    void setRow(int row, const QString &field, const QString &value)
    {
        ASSERT_TRUE(fk.setReprToFile(glob.aktiFn, row, field, value)) << field.toStdString();
        ASSERT_TRUE(glob.copyAktiToLocAkti(row));
    }
    // Sets the modification time back, which QFile does only on an open file. ReadWrite keeps the
    // content, where WriteOnly would truncate it.
    void age(const QString &path, int days)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << path.toStdString();
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-days), QFileDevice::FileModificationTime));
    }
    // Reads the view table, not the stored one, so the values come in the order shown to the user.
    // The view must have been built before, by showAkti or aktiToAktiView.
    QStringList viewColumn(const QString &field)
    {
        QStringList out;
        for (int r = 0; r < fk.getRowsOfFile(prih->aktiViewFn, false); ++r)
            out << fk.getReprFromFile(prih->aktiViewFn, r, field, QString::fromLatin1(fmtPlain)).trimmed();
        return out;
    }
    // Gives the year-month-day form in which the table holds a waybill's date; the archiving step
    // doesn't take "15.03.2019" for a date.
    static QString daysAgo(int d) { return QDate::currentDate().addDays(-d).toString(QStringLiteral("yyyy-MM-dd")); }

    EgaisServicesDouble ws;
    OperationProgressHook prevHook;
    QStringList progress;
    int opens = 0;
    const QString s1 = QStringLiteral("ttn20190315123");
    const QString s2 = QStringLiteral("ttn20190316124");
};

} // namespace

TEST_F(EgaisPrihListTest, NothingToDoOpensNoProgressWindow)
{
    egaisDocsOn();
    ws.tableRc = 0;
    ASSERT_EQ(prih->showAkti(nullptr, TypeErrText_(0, QStringLiteral("Документы получены"))), 0);
    EXPECT_EQ(opens, 0);
    // The caller's text alone when the steps said nothing.
    EXPECT_EQ(ws.firstMsgs, QStringList{QStringLiteral("0|Документы получены")});
    // The heading ends with the number of rows listed, here the two waybills from SetUp.
    EXPECT_EQ(ws.setups, QStringList{QStringLiteral("Приём алкоголя/ТТН|Список текущих накладных: 2")});
}

TEST_F(EgaisPrihListTest, ExpiredFilesGoTicketsAndNoticesStay)
{
    // With a limit of 366 days, three files are old enough by age (500, 500 and 400 days), but
    // only lastakt.xml may go: Ticket1.xml and to_v2.xml are spared by name.
    prih->dniUdalFiles = 366;
    for (const char *f : {"to_v2.xml", "Ticket1.xml", "lastakt.xml", "fresh.txt"})
        writeBytes(prh(QLatin1String(f)), "x");
    age(prh(QStringLiteral("to_v2.xml")), 500);
    age(prh(QStringLiteral("Ticket1.xml")), 500);
    age(prh(QStringLiteral("lastakt.xml")), 400);
    prih->avtDelExpFiles(nullptr);
    EXPECT_EQ(QDir(glob.prhDir).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Ticket1.xml"), QStringLiteral("akti.bin"), QStringLiteral("fresh.txt"),
                           QStringLiteral("to_v2.xml")}));
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(progress.first(), QStringLiteral("T:Автоматическое удаление"));
    // The five are the four files written above and akti.bin, which lies in the same folder; the
    // waybills' sub-folders aren't counted.
    EXPECT_EQ(progress.last(), QStringLiteral("S:Всего 5, обработано 5.\r\nУдалено 1"));
    EXPECT_EQ(prih->rptExecWin, nullptr);
}

TEST_F(EgaisPrihListTest, TicketsSettleActsAndMoveToTheirWaybills)
{
    egaisDocsOn();
    // The second waybill is found by the transport id of its act's receipt.
    writeBytes(sub(s2, QStringLiteral("akv.xml")), "<A><url>TID-9</url><sign>S</sign><ver>2</ver></A>");
    // Both acts must be waiting for an answer, or the tickets would have nothing to settle.
    setRow(0, QStringLiteral("состояние"), QStringLiteral("акт отправлен"));
    setRow(1, QStringLiteral("состояние"), QStringLiteral("акт отправлен"));
    // The first field tells who answers: WayBillAct_v4 the regulator, WAYBILL the supplier. The
    // second finds the waybill, by WBREG-1 from its form B or by TID-9 from the receipt in its
    // sub-folder. The numbering matters: of two answers from the same side, 05 is expected to win
    // over 06 and 07 over 08.
    const struct {
        const char *base, *txt;
    } tickets[] = {
        {"Ticket01", nullptr},                                  // no reduction yet
        {"Ticket02", "#InfoVersionTTN;V-1;Accepted;ok;\r\n"},     // a version notice's answer
        {"Ticket03", "no fields\r\n"},                          // unreadable
        {"Ticket04", "#WayBillAct_v4;NOPE;Accepted;x;\r\n"},      // no such waybill
        {"Ticket05", "#WayBillAct_v4;WBREG-1;Accepted;ok;\r\n"},  // settles the act
        {"Ticket06", "#WayBillAct_v4;WBREG-1;Rejected;no;\r\n"},  // a second one of the regulator
        {"Ticket07", "#WAYBILL;WBREG-1;Accepted;fine;\r\n"},      // the supplier confirms
        {"Ticket08", "#WAYBILL;WBREG-1;Rejected;late;\r\n"},      // the act is final
        {"Ticket09", "#WayBillAct_v4;TID-9;Maybe;x;\r\n"},        // not understood
        {"Ticket10", "#WAYBILL;TID-9;Rejected;плохо;\r\n"},       // the supplier refuses
    };
    for (const auto &t : tickets) {
        writeBytes(prh(QLatin1String(t.base) + QStringLiteral(".xml")), "<ticket/>");
        if (t.txt)
            writeBytes(prh(QLatin1String(t.base) + QStringLiteral(".txt")), QByteArray(t.txt));
    }
    // Ticket09 is not understood: the run tells it.
    EXPECT_EQ(prih->avtTicketToDirForTTN(nullptr), 1);
    EXPECT_TRUE(prih->getLastMsg().contains(QStringLiteral("Ticket09"))) << prih->getLastMsg().toStdString();

    // Only tickets that can't be dealt with yet (01, without its text) or that answer something
    // other than a waybill (02) stay in the work folder.
    EXPECT_EQ(QDir(glob.prhDir).entryList({QStringLiteral("Ticket*")}, QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Ticket01.xml"), QStringLiteral("Ticket02.txt"),
                           QStringLiteral("Ticket02.xml")}));
    for (const char *b : {"Ticket05", "Ticket07"})
        for (const char *e : {".xml", ".txt"})
            EXPECT_TRUE(QFileInfo::exists(sub(s1, QLatin1String(b) + QLatin1String(e)))) << b << e;
    for (const char *b : {"Ticket09", "Ticket10"})
        EXPECT_TRUE(QFileInfo::exists(sub(s2, QLatin1String(b) + QStringLiteral(".txt")))) << b;
    // Ticket05 confirms the act, and the later refusals 06 and 08 change nothing: the state, both
    // answer names and the comment "fine" remain.
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("состояние")), QStringLiteral("акт подтверждён"));
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("Ответ на Акт ЕГАИС")), QStringLiteral("Ticket05"));
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("Ответ на Акт Пост")), QStringLiteral("Ticket07"));
    EXPECT_EQ(val(glob.aktiFn, 0, QStringLiteral("комент.поставщика на Акт")), QStringLiteral("fine"));
    EXPECT_EQ(val(glob.aktiFn, 1, QStringLiteral("состояние")), QStringLiteral("акт не подтверждён"));
    EXPECT_EQ(val(glob.aktiFn, 1, QStringLiteral("комент.поставщика на Акт")), QStringLiteral("плохо"));
    // Ticket09 came from the regulator and was moved to the sub-folder, but "Maybe" is no verdict,
    // so it isn't entered as the answer.
    EXPECT_EQ(val(glob.aktiFn, 1, QStringLiteral("Ответ на Акт ЕГАИС")), QString());
    EXPECT_TRUE(logged(QStringLiteral("Неверный ответ от ЕГАИС: Ticket09")));
    EXPECT_EQ(fk.getRec(glob.aktiFn, 1), fk.getRec(sub(s2, QStringLiteral("akti.bin")), 0));
    EXPECT_EQ(progress.first(), QStringLiteral("T:Автоматическое перемещение для Ticket"));
    EXPECT_EQ(progress.last(), QStringLiteral("S:Всего 10, обработано 10.\r\nПеремещено 3"));
    // The window stays for the archiving; the list closes it.
    EXPECT_NE(prih->rptExecWin, nullptr);
    ws.tableRc = 0;
    ASSERT_EQ(prih->showAkti(nullptr, TypeErrText_()), 0);
    EXPECT_EQ(prih->rptExecWin, nullptr);
}

TEST_F(EgaisPrihListTest, OldWaybillsGoToTheArchive)
{
    setRow(0, QStringLiteral("состояние"), QStringLiteral("акт подтверждён"));
    setRow(0, QStringLiteral("дата ТТН"), daysAgo(30));
    // The limit is exceeded only by a greater age: at 30 days the waybill stays, at 31 it goes.
    prih->dniArhPodtv = 30;
    EXPECT_EQ(prih->avtMoveToArhAkti(true, nullptr), 0);
    EXPECT_FALSE(QFileInfo::exists(glob.arhDir + s1));
    EXPECT_EQ(fk.getRowsOfFile(glob.aktiFn, false), 2);

    setRow(0, QStringLiteral("дата ТТН"), daysAgo(31));
    EXPECT_EQ(prih->avtMoveToArhAkti(true, nullptr), 0);
    EXPECT_TRUE(QFileInfo::exists(glob.arhDir + s1 + QStringLiteral("/prh.bin")));
    EXPECT_FALSE(QFileInfo::exists(sub(s1, QStringLiteral("prh.bin"))));
    EXPECT_EQ(fk.getRowsOfFile(glob.aktiFn, false), 1);
    // Archiving is a local move, so no delete request may reach the peer.
    for (const QByteArray &l : peer.lines())
        EXPECT_FALSE(l.startsWith("DELETE")) << l.constData();
    EXPECT_TRUE(progress.contains(QStringLiteral("S:Всего 2, обработано 1.\r\nТТН №Н-1")));
    EXPECT_EQ(prih->rptExecWin, nullptr);

    // Every state once old enough, unless the date is no date.
    prih->dniArhPodtv = 0;
    // The first waybill has left the table, so row 0 is now s2. Passing false applies dniArhVse,
    // which disregards the state.
    prih->dniArhVse = 1;
    setRow(0, QStringLiteral("состояние"), QStringLiteral("в работе"));
    setRow(0, QStringLiteral("дата ТТН"), QStringLiteral("15.03.2019"));
    EXPECT_EQ(prih->avtMoveToArhAkti(false, nullptr), 0);
    EXPECT_TRUE(logged(QStringLiteral("Дата ТТН <15.03.2019>")));
    EXPECT_EQ(fk.getRowsOfFile(glob.aktiFn, false), 1);

    setRow(0, QStringLiteral("дата ТТН"), QStringLiteral("2019-03-16"));
    // An archive folder of the same name blocks the move: the call returns 1 and the waybill stays
    // whole in the work folder.
    QDir().mkpath(glob.arhDir + s2);
    EXPECT_EQ(prih->avtMoveToArhAkti(false, nullptr), 1);
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("Накладная № Н-2 от 2019-03-16. Не перемещена, уже есть в архиве."));
    EXPECT_TRUE(QFileInfo::exists(sub(s2, QStringLiteral("prh.bin"))));

    QDir(glob.arhDir + s2).removeRecursively();
    prih->clearLastMsg();
    EXPECT_EQ(prih->avtMoveToArhAkti(false, nullptr), 0);
    EXPECT_TRUE(QFileInfo::exists(glob.arhDir + s2 + QStringLiteral("/prh.bin")));
    EXPECT_EQ(fk.getRowsOfFile(glob.aktiFn, false), 0);
}

TEST_F(EgaisPrihListTest, ColumnHeadsSortAndTheRowFollows)
{
    ws.tableRc = 0;
    QStringList seen;
    QList<int> rows;
    // Runs while showAkti has its table open, so the clicks reach a live list. The cursor is put
    // on view row 1, which is Н-2, and each click on a head is followed by a look at the order and
    // at curAktRow.
    ws.onTableExec = [&](EgaisServicesDouble::ScriptedTable *) {
        seen << viewColumn(QStringLiteral("номер ТТН")).join(QLatin1Char(','));
        ws.tableKey(QStringLiteral("ROW"), 1);
        for (const char *head : {"дата ТТН", "состояние", "состояние", "дата ТТН"}) {
            ws.tableSection(QString::fromUtf8(head), 0);
            seen << viewColumn(QStringLiteral("номер ТТН")).join(QLatin1Char(','));
            rows << prih->curAktRow;
        }
    };
    // Stored in reverse: the list still opens by date.
    ASSERT_TRUE(fk.setFile(glob.aktiFn, fk.getRec(glob.aktiFn, 1) + fk.getRec(glob.aktiFn, 0)));
    ASSERT_EQ(prih->showAkti(nullptr, TypeErrText_()), 0);
    // The list opens by date, so the first click on the date head reverses it; the second click on
    // the state head likewise turns that order round.
    EXPECT_EQ(seen, (QStringList{"Н-1,Н-2", "Н-2,Н-1", "Н-2,Н-1", "Н-1,Н-2", "Н-1,Н-2"}));
    // Н-2 stays selected throughout: it stands first after two clicks and second after the other
    // two, hence 0, 0, 1, 1. Each click also redraws the table at that row.
    EXPECT_EQ(rows, (QList<int>{0, 0, 1, 1}));
    EXPECT_EQ(ws.tableRedraws, rows);
    EXPECT_EQ(glob.getCurTTN(), 1);
}

TEST_F(EgaisPrihListTest, CounterpartAndEmptyLists)
{
    ASSERT_TRUE(fk.setReprToFile(glob.aktiFn, 0, QStringLiteral("контрагент:название"), QStringLiteral("ООО Ромашка")));
    ASSERT_TRUE(fk.setReprToFile(glob.aktiFn, 0, QStringLiteral("контрагент:описание"), QStringLiteral("г. Москва,ул. Ленина,1")));
    ASSERT_TRUE(fk.setReprToFile(glob.aktiFn, 1, QStringLiteral("контрагент:название"), QStringLiteral("ООО Ромашка")));
    ASSERT_TRUE(fk.setReprToFile(glob.aktiFn, 1, QStringLiteral("контрагент:описание"), QString()));
    prih->aktiToAktiView(glob.aktiFn);
    // The view joins name and description and puts a space after each comma. An empty description
    // still leaves its brackets.
    EXPECT_EQ(viewColumn(QStringLiteral("контрагент")),
              (QStringList{"ООО Ромашка ( г. Москва, ул. Ленина, 1)", "ООО Ромашка ( )"}));
    EXPECT_EQ(viewColumn(QStringLiteral("ном.док.")), (QStringList{"20190315123", "20190316124"}));

    // The window's "nothing to show" as each list says it.
    ws.tableRc = 2;
    // Window result 2 means an empty list and becomes each list's own text with a return of 1;
    // another non-zero result, such as 7 below, is reported by its number.
    EXPECT_EQ(prih->showAkti(nullptr, TypeErrText_()), 1);
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("Нет текущих ТТН"));
    EXPECT_EQ(prih->showArhAkti(nullptr), 1);
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("Архив пуст"));
    EXPECT_EQ(ws.setups.last(), QStringLiteral("Просмотр архива/ТТН|Список архивных накладных: 0"));
    ws.tableRc = 7;
    EXPECT_EQ(prih->showOneAkt(0, true, nullptr), 1);
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("Ошибка открытия окна 7"));
    // The sub-folder is set as current even though the window failed to open, and without a
    // closing slash.
    EXPECT_EQ(prih->ttnDir, glob.prhDir + s1);
    EXPECT_EQ(ws.setups.last(), QStringLiteral("Перемещение алкоголя/ТТН|Накладная № Н-1 от 2019-03-15. Перемещение товара."));
    // The archive holds no rows here, so row 0 has no act to show and the message differs from the
    // window error before it.
    EXPECT_EQ(prih->prosmArhTTN(0, nullptr), 1);
    EXPECT_EQ(prih->getLastMsg(), QStringLiteral("Нет акта."));
}
