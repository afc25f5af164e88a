// The administrator object's frame: its preparation (work folder, own
// receipt, work tables) and the dispatcher that runs an entry by name or
// passes a name that is not its own to the next component.

#include "ReportsTestUtil.h"

#include "admin/KasAdmRpt.h"
#include "common/FileUtils.h"
#include "marking/KtnPrd.h"
#include "tables/FileKesh.h"

namespace {

// The operations the dispatcher reaches, recorded.
class RecordingAdm : public KasAdmRpt
{
public:
    QList<ParaZI> nal;
    // The override notes the shift it was given and answers success, so the dispatcher test sees
    // which arguments arrive without running the report.
    int rptKaNalOkrugl(const ParaZI &shift) override
    {
        nal << shift;
        return 0;
    }
};

// Stands in for the global pktnprd, so a shift report sent there is recorded instead of carried
// out.
class CountingKtn : public KtnPrd
{
public:
    QList<ParaZI> shifts;
    int smenRpt(ParaZI shift) override
    {
        shifts << shift;
        return 0;
    }
};

class KasAdmRptTest : public z7test::ReportsTest
{
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        QFile f(QStringLiteral(":/data/tab/kadmwork.xml"));
        ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << m.reg->getErrText().toStdString();
        // These are globals shared with other tests, so the old values are kept for TearDown. The
        // replacements count their calls and answer success.
        savedKtn = pktnprd;
        pktnprd = &ktn;
        savedOtl = KasAdmRpt::otmOtlChek;
        savedOtm = KasAdmRpt::koOtmChek;
        KasAdmRpt::otmOtlChek = [this]() {
            ++otlCalls;
            return qMakePair(0, QString());
        };
        KasAdmRpt::koOtmChek = [this](bool emergency) {
            otm << emergency;
            return 0;
        };
        // The shift number reaches the recorded calls: the dispatcher test expects ParaZI(17, 0)
        // from both fakes.
        lastFrStat.lastShift = 17;
    }
    // The two hooks capture this and pktnprd points at a member, so left in place they would refer
    // to a destroyed fixture.
    void TearDown() override
    {
        pktnprd = savedKtn;
        KasAdmRpt::otmOtlChek = savedOtl;
        KasAdmRpt::koOtmChek = savedOtm;
        ReportsTest::TearDown();
    }

    RecordingAdm adm;
    CountingKtn ktn;
    KtnPrd *savedKtn = nullptr;
    std::function<QPair<int, QString>()> savedOtl;
    std::function<int(bool)> savedOtm;
    int otlCalls = 0;
    QList<bool> otm;
};

// Two refusals are told apart: 3 for one of the object's own names while it is not ready, 4 for a
// name it does not know. The second holds before init too, so the caller can still offer the name
// elsewhere.
TEST_F(KasAdmRptTest, NothingRunsBeforeAGoodInit)
{
    EXPECT_EQ(adm.admRpts.size(), 53);
    for (const QString &n : adm.admRpts)
        EXPECT_EQ(adm.execReport(n, nullptr), 3) << n.toStdString();
    EXPECT_EQ(adm.execReport(QStringLiteral("Отчёт без гашения"), nullptr), 4);
    // Without the journal the own receipt cannot be made.
    Jrn *saved = jrn;
    // The journal pointer is taken away just for this call and put back at once. A failed init
    // must leave the object answering 3, as if init had not been called.
    jrn = nullptr;
    EXPECT_FALSE(adm.init());
    jrn = saved;
    EXPECT_EQ(adm.execReport(adm.admRpts.first(), nullptr), 3);
    EXPECT_EQ(otlCalls, 0);
}

TEST_F(KasAdmRptTest, InitRegistersTheWorkTablesInThePrivateFolder)
{
    ASSERT_TRUE(adm.init());
    EXPECT_EQ(adm.workDir(), getTmpDir());
    for (const char *t : {"Отчёты по сменам", "Преобразование журналов смен", "установка даты и времени",
                          "Отчёт по чекам", "Отчёт по группам"}) {
        // workFile() turns a table's title into a full path. The path must lie in the temporary
        // folder and already have a descriptor in fk, or the reports could not open the table.
        const QString fn = adm.workFile(QString::fromUtf8(t));
        EXPECT_TRUE(fn.startsWith(getTmpDir() + QLatin1Char('/'))) << fn.toStdString();
        EXPECT_NE(fk.getFileDsr(fn), nullptr) << t;
    }
    EXPECT_EQ(adm.workFile(QStringLiteral("Отчёты по сменам")), getTmpDir() + QStringLiteral("/smenotch.bin"));
    // A good init leaves both of these flags down, so it does not claim that their parts are
    // ready.
    EXPECT_FALSE(adm.m_flInvInitOk);
    EXPECT_FALSE(adm.m_flPrhInitOk);
}

// Rows are numbered from 1, so row 1 is admRpts.at(0). Inserting a name into that list shifts the
// rows after it and the table has to follow.
TEST_F(KasAdmRptTest, TheDispatcherByRow)
{
    ASSERT_TRUE(adm.init());
    struct Row {
        int row;
        int answer;
        const char *msg;
    };
    // Rows not listed answer 4 until their reports are in place.
    // Without a journal and without windows (the model's own program).
    const Row rows[] = {
        {1, 1, "Нет журналов"},
        {2, 1, "Нет требуемых файлов"},
        {3, 3, ""},
        {4, 1, "Смена на основном ФР не закрыта. Сделайте Закрытие смены."},
        {5, 1, "Чек коррекции ФФД 1.05, версия ФФД не 1.05"},
        {6, 0, "ioofdFR выполнен"},
        {11, 1, "Справочник товаров не записан в текст."},
        {12, 1, "Пинпад отсутствует."},
        {13, 1, "Нет описателя файла для таблицы<Опции продажи алкоголя для администратора>."},
        {20, 0, ""},
        {21, 1, "Нет дополнительного ФР"},
        {22, 0, ""},
        {23, 1, "Нет дополнительного ФР"},
        {24, 0, ""},
        {25, 1, "Нет дополнительного ФР"},
        {26, 0, ""},
        {27, 1, "Нет дополнительного ФР"},
        {28, 0, ""},
        {29, 1, "Нет дополнительного ФР"},
        {30, 0, ""},
        {31, 1, "Нет дополнительного ФР"},
        {7, 1, "Ошибки при инициализации. См. протокол."},
        {8, 1, "Ошибки при инициализации. См. протокол."},
        {9, 0, ""},
        // the function-key list without a list window
        {10, 3, ""},
        {14, 1, "Ошибка журнала."},
        {15, 1, "В справочнике товаров нет группы"},
        {16, 0, ""},
        {17, 0, ""},
        {18, 0, ""},
        {32, 1, "Ошибка инициализации"},
        {33, 1, "Ошибка инициализации"},
        {34, 1, "Ошибка инициализации"},
        {35, 1, "Ошибка инициализации"},
        {36, 1, "Регистрация сотрудника. Только из режима касира/администратора"},
        {37, 1, "Ошибки открытия окна"},
        {38, 0, ""},
        {39, 0, ""},
        {40, 1, "Только из режима продаж."},
        {41, 1, "Только из режима продаж."},
        {42, 1, "Только из режима продаж."},
        // FIXED: the entry does nothing, so it does not answer success.
        {44, 1, "Отправка алк. чека в УТМ из меню администратора недоступна."},
        {48, 1, "Ошибки открытия окна"},
        {49, 1, "Ошибка инициализации"},
        // the FTP exchange without the exchange transport
        {51, 1, ""},
        {52, 1, ""},
        {53, 1, "FTP-сервер не предусмотрен."},
    };
    QStringList terms;
    QObject::connect(&adm, &KasAdmRpt::snTerm, [&terms](const QString &mode) { terms << mode; });
    // Entries run in list order on one object, and messages are not cleared between them. Row 2
    // leaves a text and row 3 expects an empty one, so execReport() itself must drop the old
    // message.
    for (int i = 1; i <= adm.admRpts.size(); ++i) {
        const QString name = adm.admRpts.at(i - 1);
        SCOPED_TRACE(name.toStdString());
        int answer = 4;
        QString msg;
        // A row missing from the table keeps answer 4 and an empty message; 19 and 43 are
        // examples. The search does not stop at a match, so with a repeated row number the last
        // would win.
        for (const Row &r : rows)
            if (r.row == i) {
                answer = r.answer;
                msg = QString::fromUtf8(r.msg);
            }
        EXPECT_EQ(adm.execReport(name, nullptr), answer);
        EXPECT_EQ(adm.getLastMsg(), msg);
    }
    // These totals cover the whole sweep: one cancelling of postponed receipts, one restart
    // request and one emergency cancel. A second call from another entry would break them.
    EXPECT_EQ(otlCalls, 1);
    EXPECT_EQ(terms, QStringList{QStringLiteral("REEXEC")});
    EXPECT_EQ(otm, QList<bool>{true});
    // Two entries reach the same operation with different shifts: (0, 0), then (17, 0) with the
    // number set in SetUp.
    EXPECT_EQ(adm.nal, (QList<ParaZI>{ParaZI(0, 0), ParaZI(17, 0)}));
    EXPECT_EQ(ktn.shifts, QList<ParaZI>{ParaZI(17, 0)});
    // Another component's name passes on.
    EXPECT_EQ(adm.execReport(QStringLiteral("Скидки: отчёт по картам"), nullptr), 4);
}

// The hook's code is passed through, and its text goes below a header line. With code 0 and no
// text even the header is left out, and the message of the earlier call is gone without
// clrLastMsg().
TEST_F(KasAdmRptTest, CancellingPostponedReceiptsReportsUnderItsHeader)
{
    ASSERT_TRUE(adm.init());
    KasAdmRpt::otmOtlChek = []() { return qMakePair(3, QStringLiteral("Чек 5 не отменён.")); };
    EXPECT_EQ(adm.otmAllOtlChek(), 3);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Отмена всех отложенных чеков.\r\nЧек 5 не отменён."));
    KasAdmRpt::otmOtlChek = []() { return qMakePair(0, QStringLiteral("")); };
    EXPECT_EQ(adm.otmAllOtlChek(), 0);
    EXPECT_TRUE(adm.getLastMsg().isEmpty());
}

// The list starts with two names already in it and is filled twice, yet must hold 51 different
// ones. removeDuplicates() returns how many it took out, so 0 means there were no repeats.
TEST_F(KasAdmRptTest, EntryNamesAreAddedOnce)
{
    QStringList list{QStringLiteral("Отчёт без гашения"), QStringLiteral("Инкассация")};
    adm.getReports(&list);
    adm.getReports(&list);
    // The three deferred-receipt entries only with their setting on.
    EXPECT_EQ(list.size(), 51);
    EXPECT_FALSE(list.contains(QStringLiteral("ЕГАИС: Разрешить отложенные чеки")));
    EXPECT_EQ(list.removeDuplicates(), 0);
    // A further call must not lengthen the object's own list of shift reports either. Names and
    // codes are kept in two lists, which must stay equal in length.
    const int smen = adm.smenRpts.size();
    adm.getReports(&list);
    EXPECT_EQ(adm.smenRpts.size(), smen);
    EXPECT_EQ(adm.smenRpts.size(), adm.smenRptCodes.size());
}

} // namespace
