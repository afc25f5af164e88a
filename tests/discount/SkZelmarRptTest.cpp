#include "SkZelmarTestUtil.h"

#include "admin/KasAdmRpt.h"
#include "support/FailingFs.h"
#include "support/FsyncLog.h"
#include "support/Steps.h"

#include <QFileInfo>

#include <memory>

using z7test::FailingPath;
using z7test::FileReadFails;
using z7test::FsFailure;
using z7test::SkZelmarTest;

namespace {

using Fields = QMap<QString, QString>;

class SkZelmarRpt : public SkZelmarTest
{
protected:
    void SetUp() override
    {
        SkZelmarTest::SetUp();
        savedEdit = SkZelmar::editRecord;
        savedChoose = KasAdmRpt::chooseRow;
        savedAdm = kasadmrpt;
        savedSkidka = skidka;
    }
    void TearDown() override
    {
        SkZelmar::editRecord = savedEdit;
        KasAdmRpt::chooseRow = savedChoose;
        kasadmrpt = savedAdm;
        skidka = savedSkidka;
        SkZelmarTest::TearDown();
    }
    // The questionnaire as the operator fills it: the texts put into the
    // file, then the editor's answer.
    void operatorTypes(const QString &phone, const QString &name, int answer = 0)
    {
        SkZelmar::editRecord = [=](const QString &file, BinTabDsr *layout, const QString &table, const QString &,
                                   QObject *) {
            edited << table;
            EXPECT_EQ(layout, z->novBonKrtDsr);
            EXPECT_EQ(fk.getRowsOfFile(file, false), 1);
            Z7_STEP(fk.setReprToFile(file, 0, QStringLiteral("телефон"), phone));
            Z7_STEP(fk.setReprToFile(file, 0, QStringLiteral("ФИО владельца"), name));
            return answer;
        };
    }
    int cards() { return fk.getRowsOfFile(z->bonKrtFn, false); }
    int newCardRecs()
    {
        int n = 0;
        for (QByteArray &r : journalRecs())
            if (j().getOper(&r) == j().kopBONNOVKRT)
                ++n;
        return n;
    }
    QStringList edited;
    decltype(SkZelmar::editRecord) savedEdit;
    decltype(KasAdmRpt::chooseRow) savedChoose;
    KasAdmRpt *savedAdm = nullptr;
    Skidka *savedSkidka = nullptr;
};

} // namespace

// A line goes to the end of the file in UTF-8 with "\r\n"; a file that
// cannot be opened gets nothing.
TEST(SkZelmarErrToFile, AppendsUtf8LinesAtTheEnd)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("err.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("first\r\n");
    f.close();
    SkZelmar::errToFile(f, QStringLiteral("Карта 777001"));
    SkZelmar::errToFile(f, QStringLiteral("строка 2"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("first\r\n") + QStringLiteral("Карта 777001\r\nстрока 2\r\n").toUtf8());
    f.close();
    QFile none(dir.filePath(QStringLiteral("no/such/folder/err.txt")));
    SkZelmar::errToFile(none, QStringLiteral("x"));
    EXPECT_FALSE(none.exists());
}

// The questionnaire: a new telephone becomes a card and a BONNOVKRT record
// of the shift; a known one, an empty field, a window left or missing add
// nothing.
TEST_F(SkZelmarRpt, NewBonusCardQuestionnaire)
{
    ASSERT_EQ(start(), 0);
    ASSERT_TRUE(fk.setFile(z->bonKrtFn, rows(z->bonKrtDsr, {{{QStringLiteral("номер карты"), QStringLiteral("1234567890123456")},
                                                             {QStringLiteral("телефон"), QStringLiteral("9161234567")},
                                                             {QStringLiteral("ФИО владельца"), QStringLiteral("Иванов И.И.")}}})));
    // no editor at all, and an editor that cannot open
    SkZelmar::editRecord = nullptr;
    EXPECT_EQ(z->execReport(QStringLiteral("ЖН: Новая бонусная карта"), nullptr), 71);
    operatorTypes(QStringLiteral("9160000000"), QStringLiteral("Петров П.П."), -1);
    EXPECT_EQ(z->anketaPokRpt(nullptr), 71);
    operatorTypes(QStringLiteral("9160000000"), QStringLiteral("Петров П.П."), 1);
    EXPECT_EQ(z->anketaPokRpt(nullptr), 72);
    operatorTypes(QStringLiteral("9160000000"), QString());
    EXPECT_EQ(z->anketaPokRpt(nullptr), 74);
    operatorTypes(QStringLiteral("9161234567"), QStringLiteral("Сидоров С.С."));
    EXPECT_EQ(z->anketaPokRpt(nullptr), 70);
    EXPECT_TRUE(z->getErrText(70).endsWith(
        QStringLiteral("Покупатель с таким номером телефона уже есть ФИО: Иванов И.И., тел.: 9161234567")));
    EXPECT_EQ(cards(), 1);
    EXPECT_EQ(newCardRecs(), 0);

    operatorTypes(QStringLiteral("9160000000"), QStringLiteral("Петров П.П."));
    EXPECT_EQ(z->execReport(QStringLiteral("ЖН: Новая бонусная карта"), nullptr), 0);
    EXPECT_EQ(edited.last(), QStringLiteral("Настройки скидок/Ostrivan Tellor/Новая бонусная карта"));
    EXPECT_EQ(z->getErrText(0), QStringLiteral("Новый покупатель добавлен. ФИО: Петров П.П., тел.: 9160000000"));
    ASSERT_EQ(cards(), 2);
    EXPECT_EQ(fk.getReprFromFile(z->bonKrtFn, 1, QStringLiteral("номер карты"), QStringLiteral("0,r, ")),
              QStringLiteral("9160000000"));
    EXPECT_EQ(fk.getReprFromFile(z->bonKrtFn, 1, QStringLiteral("сумма накоплений"), QStringLiteral("0,r, ")),
              QStringLiteral("0.00"));
    EXPECT_EQ(newCardRecs(), 1);
    // the card is found by its telephone at once
    TypeWDrez w;
    w.barcode = "9160000000";
    EXPECT_EQ(z->poiskBonKrt(w).code, 0);
}

// The new card is on the disk before the shift journal, synced itself,
// carries it to the back office: a power cut after the questionnaire never
// leaves a card the journal announced and the directory has not.
TEST_F(SkZelmarRpt, TheNewCardIsOnTheDiskBeforeTheJournalRecord)
{
    ASSERT_EQ(start(), 0);
    ASSERT_TRUE(fk.setFile(z->bonKrtFn, QByteArray()));
    ASSERT_TRUE(jrnsmen);
    operatorTypes(QStringLiteral("9160000000"), QStringLiteral("Петров П.П."));
    QStringList synced;
    {
        z7test::FsyncLog log;
        ASSERT_EQ(z->anketaPokRpt(nullptr), 0);
        synced = log.synced();
    }
    ASSERT_EQ(cards(), 1);
    ASSERT_EQ(newCardRecs(), 1);
    const QString card = QFileInfo(z->bonKrtFn).fileName();
    const QString journal = QFileInfo(jrnsmen->jrnFileName()).fileName();
    int cardAt = -1, journalAt = -1;
    for (int i = 0; i < synced.size(); ++i) {
        const QString name = QFileInfo(synced.at(i)).fileName();
        if (name == card && cardAt < 0)
            cardAt = i;
        if (name == journal && journalAt < 0)
            journalAt = i;
    }
    ASSERT_GE(journalAt, 0) << synced.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(cardAt, 0) << synced.join(QLatin1Char('\n')).toStdString();
    EXPECT_LT(cardAt, journalAt) << synced.join(QLatin1Char('\n')).toStdString();
}

// The card directories as text: none → the message; the file and the
// structure chosen in the list → dat/krt.txt with one line a card.
TEST_F(SkZelmarRpt, CardDirectoriesAsText)
{
    ASSERT_EQ(start({{QStringLiteral("Тип скидки"), QStringLiteral("автоматическая")},
                     {QStringLiteral("Дисконтная карта"), QStringLiteral("используется")},
                     {QStringLiteral("Структура справочника ДК"), QStringLiteral("префикс+процент")}}),
              0);
    KasAdmRpt adm;
    kasadmrpt = &adm;
    skidka = z.get();
    QDir(work.path() + QStringLiteral("/dat")).removeRecursively();
    QDir().mkpath(work.path() + QStringLiteral("/dat"));
    EXPECT_EQ(z->execReport(QStringLiteral("ЖН: Справочник карт в текст"), nullptr), 1);
    EXPECT_TRUE(z->getLastMsg().endsWith(QStringLiteral("Нет файлов дисконтных карт")));

    QByteArray dir = rows(z->dknDsrPrefProc, {{{QStringLiteral("префикс"), QStringLiteral("777")},
                                               {QStringLiteral("процент"), QStringLiteral("5.00")}},
                                              {{QStringLiteral("префикс"), QStringLiteral("29")},
                                               {QStringLiteral("процент"), QStringLiteral("12.50")}}});
    QFile dkn(work.path() + QStringLiteral("/dat/skdzlm.dkn"));
    ASSERT_TRUE(dkn.open(QIODevice::WriteOnly));
    dkn.write(dir);
    dkn.close();
    QFile lunch(work.path() + QStringLiteral("/dat/skdzlm.11b"));
    ASSERT_TRUE(lunch.open(QIODevice::WriteOnly));
    lunch.close();
    QStringList shown;
    QList<int> answers{1, 3, -1, -1}; // skdzlm.dkn, "ПРЕФИКС+ПРОЦЕНТ", leave
    KasAdmRpt::chooseRow = [&](const QString &title, const QStringList &lines, QObject *) {
        shown << title + QStringLiteral(": ") + lines.join(QLatin1Char('|'));
        return answers.isEmpty() ? -1 : answers.takeFirst();
    };
    EXPECT_EQ(z->execReport(QStringLiteral("ЖН: Справочник карт в текст"), nullptr), 0) << z->getLastMsg().toStdString();
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown.at(0), QStringLiteral("ЖН: Справочник карт в текст: skdzlm.11b|skdzlm.dkn"));
    QFile txt(work.path() + QStringLiteral("/dat/krt.txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    EXPECT_EQ(txt.readAll(), QByteArray("777,5.00\r\n29,12.50\r\n"));
    txt.close();

    // Bytes after the last whole record are left out.
    txt.remove();
    dkn.open(QIODevice::Append);
    dkn.write("xyz");
    dkn.close();
    adm.zlmDknFile = dkn.fileName();
    EXPECT_EQ(z->execReport(QStringLiteral("DKPREFPROC"), nullptr), 0);
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    EXPECT_EQ(txt.readAll(), QByteArray("777,5.00\r\n29,12.50\r\n"));
    txt.close();
    // A file that is not there: refused, krt.txt as it was; a name outside
    // the service reports does nothing.
    adm.zlmDknFile = work.path() + QStringLiteral("/dat/none.dkn");
    EXPECT_EQ(z->execReport(QStringLiteral("DKNOM"), nullptr), 59);
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    EXPECT_EQ(txt.readAll(), QByteArray("777,5.00\r\n29,12.50\r\n"));
    EXPECT_EQ(z->execReport(QStringLiteral("11 обед бесплатно: Отчёт по картам"), nullptr), 0);
}

// A card directory that cannot be read whole or a text that cannot be
// written is a failure of the report, and krt.txt keeps what it had.
TEST_F(SkZelmarRpt, CardDirectoryTextThatFailsIsRefused)
{
    ASSERT_EQ(start({{QStringLiteral("Тип скидки"), QStringLiteral("автоматическая")},
                     {QStringLiteral("Дисконтная карта"), QStringLiteral("используется")},
                     {QStringLiteral("Структура справочника ДК"), QStringLiteral("префикс+процент")}}),
              0);
    KasAdmRpt adm;
    kasadmrpt = &adm;
    skidka = z.get();
    ASSERT_TRUE(QDir().mkpath(work.path() + QStringLiteral("/dat")));
    const QString dkn = work.path() + QStringLiteral("/dat/skdzlm.dkn");
    const QString txt = work.path() + QStringLiteral("/dat/krt.txt");
    ASSERT_TRUE(z->dknDsrPrefProc);
    const int recLen = z->dknDsrPrefProc->recLen;
    ASSERT_GT(recLen, 0);
    const QByteArray good("777,5.00\r\n29,12.50\r\n");
    enum Way { ReadShort, DiskFull, FlushFails, FolderInPlace };
    const struct {
        Way way;
        const char *name;
    } cases[] = {{ReadShort, "directory read short"},
                 {DiskFull, "disk full"},
                 {FlushFails, "write fails at flush"},
                 {FolderInPlace, "folder in place of krt.txt"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(z7test::writeBytes(dkn, rows(z->dknDsrPrefProc,
                                                 {{{QStringLiteral("префикс"), QStringLiteral("777")},
                                                   {QStringLiteral("процент"), QStringLiteral("5.00")}},
                                                  {{QStringLiteral("префикс"), QStringLiteral("29")},
                                                   {QStringLiteral("процент"), QStringLiteral("12.50")}}})));
        ASSERT_TRUE(z7test::writeBytes(txt, "old text\r\n"));
        adm.zlmDknFile = dkn;
        int rc = -1;
        {
            std::unique_ptr<FileReadFails> readFails;
            std::unique_ptr<FailingPath> failing;
            if (c.way == ReadShort)
                readFails = std::make_unique<FileReadFails>(dkn, quint64(recLen));
            else
                failing = std::make_unique<FailingPath>(
                    txt, c.way == DiskFull ? FsFailure::DiskFull
                                           : c.way == FlushFails ? FsFailure::FlushFails : FsFailure::FolderInPlace);
            ASSERT_TRUE(readFails ? readFails->ready() : failing->ready());
            rc = z->execReport(QStringLiteral("DKPREFPROC"), nullptr);
        }
        EXPECT_EQ(rc, 59);
        EXPECT_EQ(z->getErrText(59), QStringLiteral("Справочник <skdzlm.dkn> не преобразован в текст."));
        EXPECT_EQ(z7test::readBytes(txt), QByteArray("old text\r\n"));
        // the same report with nothing in the way writes the whole text
        EXPECT_EQ(z->execReport(QStringLiteral("DKPREFPROC"), nullptr), 0);
        EXPECT_EQ(z7test::readBytes(txt), good);
    }
}
