// Acceptance of the back office's consignment notes: the note folder and
// its list, the look-up by barcode and number, the acceptance window's keys
// through a scripted window, the return into the folder and the FTP refresh
// and return against a loopback FTP server.
#include "common/ForeignGround.h"
#include "common/ForeignLimits.h"
#include "support/HostileFolder.h"

#include <QTemporaryDir>
#include "KorvexEnv.h"
#include "support/FailingFs.h"

#include "common/NetObmen.h"
#include "net/Obmen.h"
#include "exchange/korvex/DusKorvexTabWin.h"
#include "journal/JrnNames.h"
#include "net/FtpServerProc.h"
#include "tables/RelItem.h"
#include "tables/XmlNamRel.h"

#include <QDir>
#include <QFileInfo>

using namespace z7test;

namespace {

// What the scripted acceptance window saw and did.
struct WinLog
{
    // the keys to play: a key name with its row, or "=text" putting text
    // into the input line as the scanner does
    QList<QPair<QString, int>> keys;
    QStringList shown;       // "<code>:<text>" of every message shown
    QString first;           // the notice the window opened with
    QString title, screen, klav, view;
    bool enterPk = false;
    int made = 0;
    QList<int> redrawn;      // rows the table was redrawn from
    // keys the link handled while a question was open
    std::function<void()> duringQuestion;
};

class ScriptTab : public DusKorvexTabWin
{
public:
    ScriptTab(WinLog* log, KeyFn key) : log(log), key(std::move(key)) {}
    int exec(int, int, const TypeErrText_& e) override
    {
        log->first = e.text;
        for (const auto& k : log->keys) {
            if (k.first.startsWith(QLatin1Char('=')))
                vvod = k.first.mid(1);
            else
                key(k.first, k.second);
        }
        return 0;
    }
    void reOutTabWid(int row) override { log->redrawn << row; }
    void setRecNum(int) override {}
    void errorErrText(const TypeErrText_& e) override { log->shown << QStringLiteral("%1:%2").arg(e.code).arg(e.text); }
    void setSelRowBlk(bool) override {}
    QString vvodText() const override { return vvod; }
    void setVvodText(const QString& t) override { vvod = t; }
    void focusVvod() override {}
    WinLog* log;
    KeyFn key;
    QString vvod;
};

class KorvexTtn : public KorvexEnv
{
protected:
    void SetUp() override
    {
        KorvexEnv::SetUp();
        if (HasFatalFailure())
            return;
        static bool loaded = false;
        if (!loaded) {
            QFile f(QStringLiteral(":/data/tab/kdusvrxttn.xml"));
            ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << tabDsr->getErrText().toStdString();
            loaded = true;
        }
        rel = tabDsr->findNRelation(QStringLiteral("Доп. учётная системаTellor KorvexПриёмТТН/Параметры"));
        ASSERT_NE(rel, nullptr);
        keptRel = *rel->rel;
        kk = kkKKMnom();
        other = kk == QStringLiteral("99") ? QStringLiteral("98") : QStringLiteral("99");
        reinit();
        keptMaker = DusKorvexTabWin::setMaker([this](QWidget*, const DusKorvexTabWin::Setup& s,
                                                     DusKorvexTabWin::KeyFn key, int* rc) -> DusKorvexTabWin* {
            ++log.made;
            log.title = s.title;
            log.screen = s.screen;
            log.klav = s.klav;
            log.view = s.view;
            log.enterPk = s.enterPk;
            *rc = 0;
            return new ScriptTab(&log, std::move(key));
        });
        keptZapr = DusKorvex::setZaprWinHook([this](const QString& title, const QString& text) {
            questions << title + QStringLiteral("|") + text;
            if (log.duringQuestion)
                log.duringQuestion();
            return answers.isEmpty() ? 1 : answers.takeFirst();
        });
    }
    void TearDown() override
    {
        DusKorvex::setZaprWinHook(keptZapr);
        DusKorvexTabWin::setMaker(keptMaker);
        if (rel)
            *rel->rel = keptRel;
        KorvexEnv::TearDown();
    }
    void setOpt(const QString& key, const QString& value)
    {
        for (RelItem& r : *rel->rel)
            if (r.n == key)
                r.v = value;
    }
    void reinit()
    {
        ASSERT_EQ(dk.priemTtnRptInit(), 0) << dk.getLastMsg().toStdString();
        dk.priemTtnOk = true;
    }
    QString dir() const { return dk.ttnDir; }
    QString path(const QString& name) const { return dk.ttnDir + QLatin1Char('/') + name; }
    void note(const QString& name, const QString& firstLine)
    {
        ASSERT_TRUE(writeBytes(path(name), (firstLine + QStringLiteral("\r\nтовары накладной\r\n")).toUtf8()));
    }
    QStringList list() { return rowList(dk.ttnFn); }
    QStringList files(const QString& pattern) const
    {
        return QDir(dir()).entryList(QStringList{pattern}, QDir::Files, QDir::Name);
    }

    XmlNamRel* rel = nullptr;
    QList<RelItem> keptRel;
    QString kk, other;
    WinLog log;
    QStringList questions;
    QList<int> answers;
    DusKorvexTabWin::Maker keptMaker;
    DusKorvex::ZaprWinHook keptZapr;
};

TEST_F(KorvexTtn, StartUpMakesTheFolderAndCleansOldReturns)
{
    EXPECT_EQ(dk.ttnDir, sobmPath + QStringLiteral("/ttn"));
    EXPECT_TRUE(QFileInfo(dk.ttnFn).isFile());
    EXPECT_TRUE(list().isEmpty());
    EXPECT_EQ(dk.ttnOpt.idLen, 8);
    EXPECT_EQ(dk.priemTtnFilter(), kk);

    auto age = [this](const QString& name, int days) {
        ASSERT_TRUE(writeBytes(path(name), "x"));
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-days), QFileDevice::FileModificationTime));
    };
    // "срок хранения выгруженных файлов": a value below 1 or not a number is 5 days
    const QList<QPair<QString, int>> cases{{"0", 5}, {"x", 5}, {"", 5}, {"3", 3}};
    for (const auto& c : cases) {
        setOpt(QStringLiteral("срок хранения выгруженных файлов"), c.first);
        age(QStringLiteral("a.out"), c.second + 2);
        age(QStringLiteral("b.out"), c.second);
        age(QStringLiteral("c.in"), 30);
        reinit();
        EXPECT_EQ(dk.ttnOpt.keepDays, c.second) << c.first.toStdString();
        EXPECT_EQ(files(QStringLiteral("*")), (QStringList{"b.out", "c.in", "dusvrx_priemttn.bin"})) << c.first.toStdString();
    }
    // returned notes that wait for the FTP upload are never cleaned up
    setOpt(QStringLiteral("тип выгрузки"), QStringLiteral("FTP"));
    age(QStringLiteral("a.out"), 40);
    reinit();
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("a.out"))));
}

TEST_F(KorvexTtn, NotesFoundByNumberAndBarcode)
{
    note(kk + QStringLiteral("000001.in"), QStringLiteral("4600240012345"));
    note(kk + QStringLiteral("000002.in"), QStringLiteral("4600250000005"));
    note(kk + QStringLiteral("000009.in"), QString());
    note(other + QStringLiteral("000003.in"), QStringLiteral("4600240077777"));
    note(kk + QStringLiteral("000004.txt"), QStringLiteral("4600240044444"));

    int row = -1;
    EXPECT_EQ(dk.priemTtnFind(QStringLiteral("00123"), &row), 0) << dk.getLastMsg().toStdString();
    EXPECT_EQ(row, 0);
    EXPECT_EQ(list(), QStringList{"-;4600240012345;123;2024;" + kk + "000001"});
    row = -1;
    EXPECT_EQ(dk.priemTtnFind(QStringLiteral("00000"), &row), 0);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(list().value(1), "-;4600250000005;0;2025;" + kk + "000002");

    // a listed barcode searched again: the warning, no second row; by its
    // number it is simply found
    row = -1;
    EXPECT_EQ(dk.priemTtnFind(QStringLiteral("4600240012345"), &row), 2);
    EXPECT_EQ(row, 0);
    EXPECT_TRUE(dk.getLastMsg().endsWith(QStringLiteral("Такая накладная уже есть: 4600240012345")));
    EXPECT_EQ(dk.priemTtnFind(QStringLiteral("123"), &row), 0);
    dk.ttnOpt.showAll = true;
    EXPECT_EQ(dk.priemTtnFind(QStringLiteral("4600240012345"), &row), 0);
    dk.ttnOpt.showAll = false;
    EXPECT_EQ(list().size(), 2);

    // another desk's note, another extension, an empty key: not found, the
    // row left alone
    for (const QString& key : {QStringLiteral("77777"), QStringLiteral("44444"), QString()}) {
        row = -1;
        EXPECT_EQ(dk.priemTtnFind(key, &row), 1) << key.toStdString();
        EXPECT_EQ(row, -1);
        EXPECT_TRUE(dk.getLastMsg().endsWith(QStringLiteral("Нет такой накладной: %1.prm").arg(key)));
    }
    EXPECT_EQ(list().size(), 2);
}

// A note saved with a UTF-8 byte-order mark is found by its barcode, and
// the mark stays out of its row.
TEST_F(KorvexTtn, ByteOrderMarkBeforeTheFirstLine)
{
    ASSERT_TRUE(writeBytes(path(kk + QStringLiteral("000001.in")), "\xEF\xBB\xBF" "4600240012345\r\nA\r\n"));
    int row = -1;
    EXPECT_EQ(dk.priemTtnFind(QStringLiteral("4600240012345"), &row), 0) << dk.getLastMsg().toStdString();
    EXPECT_EQ(row, 0);
    EXPECT_EQ(list(), QStringList{"-;4600240012345;123;2024;" + kk + "000001"});
}

TEST_F(KorvexTtn, TheListFollowsTheFolder)
{
    note(kk + QStringLiteral("000001.in"), QStringLiteral("4600240012345"));
    note(kk + QStringLiteral("000002.in"), QStringLiteral("46"));
    note(kk + QStringLiteral("000003.in"), QStringLiteral("4600240003300"));
    EXPECT_EQ(dk.priemTtnCreAll(), 0);
    EXPECT_EQ(dk.priemTtnCreAll(), 0);
    // every note once, also one whose first line carries no number
    EXPECT_EQ(list(), (QStringList{"-;4600240012345;123;2024;" + kk + "000001", "-;46;;20;" + kk + "000002",
                                   "-;4600240003300;33;2024;" + kk + "000003"}));
    ASSERT_TRUE(QFile::remove(path(kk + QStringLiteral("000002.in"))));
    EXPECT_TRUE(dk.priemTtnDelMis());
    EXPECT_EQ(list().size(), 2);
    EXPECT_EQ(list().value(1), "-;4600240003300;33;2024;" + kk + "000003");

    // a list cut inside a record is emptied before use
    {
        QFile f(dk.ttnFn);
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_EQ(f.write("abc"), 3);
    }
    EXPECT_TRUE(dk.priemTtnDelMis());
    EXPECT_TRUE(list().isEmpty());

    // an empty folder empties the list when the window opens
    EXPECT_EQ(dk.priemTtnCreAll(), 0);
    EXPECT_EQ(list().size(), 2);
    for (const QString& f : files(QStringLiteral("*.in")))
        ASSERT_TRUE(QFile::remove(path(f)));
    EXPECT_EQ(dk.priemTtnRpt(QStringLiteral("Vrx: Подтверждение получения накладной")), 0);
    EXPECT_EQ(log.made, 1);
    EXPECT_TRUE(list().isEmpty());
}

// A list the disk refuses keeps its rows, and the run says so: the
// cleaning, the window that starts with it, and the return of the confirmed
// notes, whose record stays to be sent again.
TEST_F(KorvexTtn, AListTheDiskRefusesIsKept)
{
    note(kk + QStringLiteral("000001.in"), QStringLiteral("4600240012345"));
    note(kk + QStringLiteral("000002.in"), QStringLiteral("4600240003300"));
    ASSERT_EQ(dk.priemTtnCreAll(), 0) << dk.getLastMsg().toStdString();
    const QStringList before = list();
    ASSERT_EQ(before.size(), 2);
    ASSERT_TRUE(QFile::remove(path(kk + QStringLiteral("000002.in"))));
    for (FsFailure how : {FsFailure::DiskFull, FsFailure::FolderInPlace}) {
        SCOPED_TRACE(fsFailureName(how));
        dk.lastMsgClear();
        {
            FailingPath fail(dk.ttnFn, how);
            ASSERT_TRUE(fail.ready());
            EXPECT_FALSE(dk.priemTtnDelMis());
            EXPECT_EQ(dk.priemTtnCreAll(), 1);
        }
        EXPECT_TRUE(dk.getLastMsg().contains(QStringLiteral("<%1>").arg(dk.ttnFn))) << dk.getLastMsg().toStdString();
        ASSERT_TRUE(fk.changeFile(dk.ttnFn));
        EXPECT_EQ(list(), before);
    }
}

TEST_F(KorvexTtn, AcceptanceWindowKeys)
{
    note(kk + QStringLiteral("000001.in"), QStringLiteral("4600240012345"));
    note(kk + QStringLiteral("000002.in"), QStringLiteral("4600240007700"));
    ASSERT_TRUE(writeBytes(path(QStringLiteral("old.out")), "x"));
    const QString shown1 = QStringLiteral("Накладная 4600240012345.\r\nНомер 123. Год 2024.\r\n");
    // typed digits and a cancel, then the number: asked and confirmed; the
    // barcode again: the warning; the number again: already confirmed;
    // PODTV un-confirms; an unknown number; the scanner's barcode of the
    // second note, declined
    log.keys = {{"1", 0},      {"2", 0},     {"OTMVVOD", 0},         {"0", 0},     {"0", 0},
                {"1", 0},      {"2", 0},     {"3", 0},               {"ITOG", 0},  {"=4600240012345", 0},
                {"ENTER", 0},  {"=123", 0},  {"ITOG", 0},            {"PODTV", 0}, {"=555", 0},
                {"ITOG", 0},   {"ROW", 1},   {"=4600240007700", 0},  {"ENTER", 0}, {"PODTV", 7}};
    answers = {0, 0, 1};
    EXPECT_EQ(dk.priemTtnRpt(QStringLiteral("Vrx: Подтверждение получения накладной")), 0);
    EXPECT_EQ(log.title, QStringLiteral("Приём ТТН/Накладные"));
    EXPECT_EQ(log.screen, QStringLiteral("Доп. учётная система/Tellor Korvex/ПриёмТТН"));
    EXPECT_EQ(log.klav, QStringLiteral("Доп. учётная системаTellor KorvexПриёмТТН"));
    EXPECT_EQ(log.view, log.klav);
    EXPECT_TRUE(log.enterPk);
    EXPECT_EQ(log.first, QStringLiteral("Есть подтверждённые, но не выгруженные накладные."));
    EXPECT_EQ(questions, (QStringList{
                             "Приём накладных|" + shown1 + "Накладная найдена.\r\nПодтвердить накладную?",
                             "Приём накладных|Накладная уже подтверждена.\r\nСнять подтверждение?",
                             "Приём накладных|Накладная 4600240007700.\r\nНомер 77. Год 2024.\r\nНакладная найдена.\r\n"
                             "Подтвердить накладную?"}));
    EXPECT_EQ(log.shown, (QStringList{"2:Такая накладная уже есть: 4600240012345",
                                      "1:" + shown1 + "Накладная уже подтверждена.", "1:Накладная <555> не найдена"}));
    EXPECT_EQ(list(), (QStringList{"-;4600240012345;123;2024;" + kk + "000001",
                                   "-;4600240007700;77;2024;" + kk + "000002"}));
    EXPECT_EQ(dk.ttnRow, 1);
    EXPECT_TRUE(dk.priemTtnOk);
    EXPECT_EQ(dk.ttnWin, nullptr);

    // a key arriving while a question is open is dropped
    log.keys = {{"PODTV", 0}};
    log.duringQuestion = [this] { dk.slPriemTtn(QStringLiteral("PODTV"), 1); };
    questions.clear();
    answers = {0};
    EXPECT_EQ(dk.priemTtnPriem(), 0);
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(list().value(0).left(1), QStringLiteral("+"));
    EXPECT_EQ(list().value(1).left(1), QStringLiteral("-"));

    // no window: the reason, 1
    DusKorvexTabWin::setMaker(nullptr);
    EXPECT_EQ(dk.priemTtnPriem(), 1);
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Tellor Korvex. Ошибки открытия окна"));
}

TEST_F(KorvexTtn, ConfirmedNotesReturnedIntoTheFolder)
{
    for (int i = 1; i <= 4; ++i)
        note(kk + QStringLiteral("00000%1.in").arg(i), QStringLiteral("4600240000") + QString::number(i) + QStringLiteral("00"));
    EXPECT_EQ(dk.priemTtnCreAll(), 0);
    for (int r : {0, 1, 2})
        ASSERT_TRUE(fk.setReprToFile(dk.ttnFn, r, QStringLiteral("п"), QStringLiteral("+")));
    // an older return of the first note is replaced; the second cannot move
    // (a folder stands in its place); the third's file has vanished
    ASSERT_TRUE(writeBytes(path(kk + QStringLiteral("000001.out")), "old"));
    ASSERT_TRUE(QDir().mkpath(path(kk + QStringLiteral("000002.out/x"))));
    ASSERT_TRUE(QFile::remove(path(kk + QStringLiteral("000003.in"))));

    EXPECT_EQ(dk.priemTtnRpt(QStringLiteral("Vrx: Выгрузить подтверждённые накладные")), 1);
    EXPECT_EQ(dk.getLastMsg(), "Не выгружены накладные: " + kk + "000002.in;");
    EXPECT_TRUE(readBytes(path(kk + QStringLiteral("000001.out"))).startsWith("4600240000100\r\n"));
    EXPECT_FALSE(QFileInfo::exists(path(kk + QStringLiteral("000001.in"))));
    EXPECT_TRUE(QFileInfo::exists(path(kk + QStringLiteral("000002.in"))));
    EXPECT_EQ(list(), (QStringList{"+;4600240000200;2;2024;" + kk + "000002", "-;4600240000400;4;2024;" + kk + "000004"}));

    // once it can move, it is returned
    ASSERT_TRUE(QDir(path(kk + QStringLiteral("000002.out"))).removeRecursively());
    EXPECT_EQ(dk.priemTtnRpt(QStringLiteral("Vrx: Выгрузить подтверждённые накладные")), 0);
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Накладные выгружены."));
    EXPECT_EQ(files(QStringLiteral("*.out")), (QStringList{kk + "000001.out", kk + "000002.out"}));
    EXPECT_EQ(list(), QStringList{"-;4600240000400;4;2024;" + kk + "000004"});
    // messages of the link carry its name again
    dk.lastMsg(0, QStringLiteral("x"));
    EXPECT_TRUE(dk.getLastMsg().endsWith(QStringLiteral("Tellor Korvex. x")));

    // nothing confirmed and nothing waiting: 0 and no message
    for (const QString& f : files(QStringLiteral("*.out")))
        ASSERT_TRUE(QFile::remove(path(f)));
    EXPECT_EQ(dk.priemTtnRpt(QStringLiteral("Vrx: Выгрузить подтверждённые накладные")), 0);
    EXPECT_TRUE(dk.getLastMsg().isEmpty());
    // a refresh without FTP touches nothing
    EXPECT_EQ(dk.priemTtnRpt(QStringLiteral("Vrx: Обновить накладные")), 0);
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Накладные обновлены."));
    EXPECT_EQ(files(QStringLiteral("*")), (QStringList{kk + "000004.in", "dusvrx_priemttn.bin"}));

    // "выгружать при выходе из приёма": leaving the window returns the note
    dk.ttnOpt.unldOnExit = true;
    ASSERT_TRUE(fk.setReprToFile(dk.ttnFn, 0, QStringLiteral("п"), QStringLiteral("+")));
    EXPECT_EQ(dk.priemTtnRpt(QStringLiteral("Vrx: Подтверждение получения накладной")), 0);
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Накладные выгружены."));
    EXPECT_EQ(files(QStringLiteral("*")), (QStringList{kk + "000004.out", "dusvrx_priemttn.bin"}));
}

TEST_F(KorvexTtn, ServerNamesTakenOnlyWhenBareAndOfThisDesk)
{
    const QStringList names{kk + "000001.in", "../" + kk + "n.in", kk + "/a.in", kk + "a\\b.in", kk + "..in",
                            kk + "000002.txt", kk + "000003.in.part", other + "000004.in", kk + "000005.in"};
    EXPECT_EQ(dk.priemTtnGetInp(names), (QStringList{kk + "000001.in", kk + "000005.in"}));
}

// The refresh and the return over FTP against a loopback server.
class KorvexTtnFtp : public KorvexTtn
{
protected:
    void SetUp() override
    {
        KorvexTtn::SetUp();
        if (HasFatalFailure())
            return;
        static bool loaded = false;
        if (!loaded) {
            QFile f(QStringLiteral(":/data/tab/kobmen.xml"));
            ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << tabDsr->getErrText().toStdString();
            loaded = true;
        }
        sa.setKeshFileAttr();
        savedObmen = obmen;
        obmen = &transport;
        ASSERT_TRUE(transport.init());
        ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("ttn")));
        QObject::connect(&dk, &DusKorvex::snBegProcDev, [this](QString t) { labels << QStringLiteral("+") + t; });
        QObject::connect(&dk, &DusKorvex::snEndProcDev, [this](QString t) { labels << QStringLiteral("-") + t; });
        setOpt(QStringLiteral("тип загрузки"), QStringLiteral("FTP"));
        setOpt(QStringLiteral("тип выгрузки"), QStringLiteral("FTP"));
        reinit();
    }
    void TearDown() override
    {
        obmen = savedObmen;
        KorvexTtn::TearDown();
    }
    void startServer(const QString& perm = QString())
    {
        server.kill();
        ASSERT_TRUE(server.start(root.path(), QStringLiteral("kassa"), QStringLiteral("pw-7"), perm))
            << server.error.toStdString();
        const QString ftp = sa.getBinFileName(QStringLiteral("Обмен/"), QStringLiteral("Параметры FTP"));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("адрес сервера"), QStringLiteral("127.0.0.1:%1").arg(server.port)));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("пользователь"), QStringLiteral("kassa")));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("пароль"), QStringLiteral("pw-7")));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("таймаут установки связи"), QStringLiteral("00:00:05")));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("таймаут потери связи"), QStringLiteral("00:00:05")));
        transport.resetTab(QStringLiteral("Параметры FTP"));
        transport.slFtpAbort(QStringLiteral("test"));
    }
    QString srv(const QString& name) const { return root.path() + QStringLiteral("/ttn/") + name; }
    QTemporaryDir root;
    nettest::FtpServerProc server;
    Obmen transport;
    Obmen* savedObmen = nullptr;
    QStringList labels;
};

TEST_F(KorvexTtnFtp, RefreshFetchesThisDesksNotes)
{
    startServer();
    ASSERT_TRUE(writeBytes(srv(kk + "000001.in"), "4600240000011\r\nA"));
    ASSERT_TRUE(writeBytes(srv(kk + "000002.in"), "4600240000022\r\nB"));
    ASSERT_TRUE(writeBytes(srv(other + "000003.in"), "4600240000033\r\n"));
    ASSERT_TRUE(writeBytes(srv(kk + "000004.txt"), "x"));

    // the slot held by another exchange: nothing fetched
    ASSERT_TRUE(ftpNetObmenBeg(QStringLiteral("другой обмен")));
    EXPECT_EQ(dk.priemTtnRpt(QStringLiteral("Vrx: Обновить накладные")), 1);
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Загрузка накладных: идёт обмен по ФТП. Повторите позже."));
    ASSERT_TRUE(ftpNetObmenEnd(QStringLiteral("другой обмен")));
    EXPECT_TRUE(files(QStringLiteral("*.in")).isEmpty());

    EXPECT_EQ(dk.priemTtnRpt(QStringLiteral("Vrx: Обновить накладные")), 0) << dk.getLastMsg().toStdString();
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Накладные обновлены."));
    EXPECT_EQ(dk.ttnLoaded, 2);
    EXPECT_EQ(labels, (QStringList{"+Vrx:FTP.ЗН", "-Vrx:FTP.ЗН"}));
    EXPECT_EQ(files(QStringLiteral("*")), (QStringList{kk + "000001.in", kk + "000002.in", "dusvrx_priemttn.bin"}));
    EXPECT_EQ(readBytes(path(kk + "000002.in")), QByteArray("4600240000022\r\nB"));
    QStringList left{other + "000003.in", kk + "000004.txt"};
    left.sort();
    EXPECT_EQ(QDir(root.path() + QStringLiteral("/ttn")).entryList(QDir::Files, QDir::Name), left);
    EXPECT_FALSE(ftpNetObmenFl);

    // from the window: the count of the refresh is told; nothing more to fetch
    log.keys = {{"OBNOV", 0}};
    dk.ttnOpt.showAll = true;
    ASSERT_TRUE(writeBytes(srv(kk + "000005.in"), "4600240000055\r\n"));
    EXPECT_EQ(dk.priemTtnPriem(), 0);
    EXPECT_EQ(log.shown, QStringList{"0:Tellor Korvex. Прочитано 1 накладных."});
    EXPECT_EQ(list().size(), 3);
    EXPECT_EQ(dk.priemTtnLoad(), 1);
    EXPECT_TRUE(dk.getLastMsg().endsWith(QStringLiteral("Загрузка накладных: нет накладных.")));
}

TEST_F(KorvexTtnFtp, AFailedDownloadLeavesTheNoteOnTheServer)
{
    // a server that lists but will not give files
    startServer(QStringLiteral("eld"));
    ASSERT_TRUE(writeBytes(srv(kk + "000001.in"), "4600240000011\r\nA"));
    // FIXED: a note that was not fetched fails the refresh, by name.
    EXPECT_EQ(dk.priemTtnLoad(), 1);
    EXPECT_TRUE(dk.getLastMsg().contains(kk + QStringLiteral("000001.in (не прочитан)"))) << dk.getLastMsg().toStdString();
    EXPECT_EQ(dk.ttnLoaded, 0);
    EXPECT_EQ(files(QStringLiteral("*")), QStringList{"dusvrx_priemttn.bin"}) << "no note, no half of one";
    EXPECT_TRUE(QFileInfo::exists(srv(kk + "000001.in")));
}

TEST_F(KorvexTtnFtp, ReturnUploadsAndKeepsWhatDidNotGo)
{
    note(kk + QStringLiteral("000001.in"), QStringLiteral("4600240000011"));
    note(kk + QStringLiteral("000002.in"), QStringLiteral("4600240000022"));
    ASSERT_EQ(dk.priemTtnCreAll(), 0);
    for (int r : {0, 1})
        ASSERT_TRUE(fk.setReprToFile(dk.ttnFn, r, QStringLiteral("п"), QStringLiteral("+")));

    // a server that does not take files: both stay, both are named
    startServer(QStringLiteral("elr"));
    EXPECT_EQ(dk.priemTtnRpt(QStringLiteral("Vrx: Выгрузить подтверждённые накладные")), 1);
    EXPECT_TRUE(dk.getLastMsg().contains("Выгрузка: ошибка записи файла <" + kk + "000001.out>."))
        << dk.getLastMsg().toStdString();
    EXPECT_TRUE(dk.getLastMsg().endsWith("Не выгружены накладные: " + kk + "000001.out;" + kk + "000002.out;"));
    EXPECT_EQ(files(QStringLiteral("*.out")), (QStringList{kk + "000001.out", kk + "000002.out"}));
    EXPECT_TRUE(list().isEmpty());
    EXPECT_TRUE(QDir(root.path() + QStringLiteral("/ttn")).entryList(QDir::Files).isEmpty());

    // the next return sends them whole and deletes them here
    startServer();
    labels.clear();
    EXPECT_EQ(dk.priemTtnRpt(QStringLiteral("Vrx: Выгрузить подтверждённые накладные")), 0) << dk.getLastMsg().toStdString();
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Накладные выгружены."));
    EXPECT_EQ(labels, (QStringList{"+Vrx:FTP.ВН", "-Vrx:FTP.ВН"}));
    EXPECT_TRUE(files(QStringLiteral("*.out")).isEmpty());
    EXPECT_EQ(QDir(root.path() + QStringLiteral("/ttn")).entryList(QDir::Files, QDir::Name),
              (QStringList{kk + "000001.out", kk + "000002.out"}));
    EXPECT_TRUE(readBytes(srv(kk + "000001.out")).startsWith("4600240000011\r\n"));
    EXPECT_FALSE(ftpNetObmenFl);
}

// A return from the window that fails on the server has still taken the
// confirmed note off the list: the window shows the list as it now is, so a
// key on a row reaches the note shown there.
TEST_F(KorvexTtnFtp, AFailedReturnFromTheWindowRedrawsTheShorterList)
{
    note(kk + QStringLiteral("000001.in"), QStringLiteral("4600240000011"));
    note(kk + QStringLiteral("000002.in"), QStringLiteral("4600240000022"));
    ASSERT_EQ(dk.priemTtnCreAll(), 0);
    ASSERT_TRUE(fk.setReprToFile(dk.ttnFn, 0, QStringLiteral("п"), QStringLiteral("+")));
    startServer(QStringLiteral("elr"));
    log.keys = {{"ROW", 1}, {"VIGRUZ", 1}};
    EXPECT_EQ(dk.priemTtnPriem(), 0);
    ASSERT_EQ(list().size(), 1);
    EXPECT_TRUE(list().value(0).startsWith(QStringLiteral("-;4600240000022;")));
    ASSERT_EQ(log.shown.size(), 1);
    EXPECT_TRUE(log.shown.value(0).startsWith(QStringLiteral("1:"))) << log.shown.value(0).toStdString();
    EXPECT_TRUE(log.shown.value(0).contains("Не выгружены накладные: " + kk + "000001.out;"));
    EXPECT_EQ(log.redrawn, QList<int>{0});
    EXPECT_EQ(dk.ttnRow, 0);
}

} // namespace

// The note folder made hostile: the start-up, the list built from the notes'
// first lines and the clean-up of missing ones reach nothing outside and read
// no line of the canary.
TEST_F(KorvexTtn, HostileNoteFolder)
{
    ForeignGround::setExchangeFolder(sobmPath);
    QTemporaryDir outside;
    z7test::HostileFolder h({sobmPath}, outside.path());
    const QString rel = QDir(sobmPath).relativeFilePath(dir());
    QByteArray listed;  // what the list showed, run after run
    z7test::HostileFolder::Op op{QStringLiteral("приём накладных: список накладных"),
             [&] {
                 QDir().mkpath(dir());
                 note(kk + QStringLiteral("000001.in"), QStringLiteral("4600240012345"));
                 note(kk + QStringLiteral("000003.in"), QStringLiteral("4600240003300"));
             },
             [&] {
                 const bool ok = dk.priemTtnRptInit() == 0 && dk.priemTtnCreAll() == 0 && dk.priemTtnDelMis();
                 listed += list().join(QLatin1Char('|')).toUtf8();
                 return ok && list().size() == 2;
             },
             [&] { return listed; }};
    // the list shows what the back office brought: a note of the exchange
    // account's is its own to show
    op.sendsOwn = false;
    // a note is read as a whole file, the list as a table (the table cache
    // logs why it refused one)
    op.bound = ForeignLimit::kWhole;
    op.bounds = {{rel + QStringLiteral("/*.bin"), ForeignLimit::kTable}};
    op.reads = QStringList{rel + QStringLiteral("/*")};
    op.told = [&] { return dk.getMsgText(); };
    op.toldInLog = true;
    h.check(op);

    // a note past the bound beside a good one: the good one is listed, the
    // other told by its name and never listed without its barcode
    ASSERT_TRUE(QFile::remove(dir() + QLatin1Char('/') + kk + QStringLiteral("000003.in")));
    {
        QFile big(dir() + QLatin1Char('/') + kk + QStringLiteral("000002.in"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly) && big.resize(ForeignLimit::kWhole + 3));
    }
    ASSERT_EQ(dk.priemTtnRptInit(), 0) << dk.getMsgText().toStdString();
    EXPECT_EQ(dk.priemTtnCreAll(), 1);
    EXPECT_EQ(list().size(), 1) << list().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dk.getMsgText().contains(QStringLiteral("Накладная ") + kk + QStringLiteral("000002.in не добавлена в список. Файл <")))
        << dk.getMsgText().toStdString();
    ForeignGround::setExchangeFolder(QString());
    EXPECT_TRUE(h.touched.contains(QStringLiteral("0:") + rel + QStringLiteral("/dusvrx_priemttn.bin")))
        << h.touched.join(' ').toStdString();
    EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join('\n').toStdString();
}
