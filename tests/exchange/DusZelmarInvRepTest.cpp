// The Ostrivan Tellor link's inventory unload, its report list and the
// manual unload, driven by the command words of their windows (a recording
// window double stands for the window floor).
#include "ZelmarUnldTestUtil.h"

#include "discount/SkNo.h"
#include "net/FtpServerProc.h"
#include "support/FailingFs.h"

#include <QSignalSpy>

using namespace z7test;

namespace {

// The window of the window floor: what the link asked of it.
struct SelWinDouble : SelWinFlow::Win {
    // Points at the fixture's log and is not owned; it has to outlive the window, because the
    // destructor still writes to it.
    QStringList *calls;
    explicit SelWinDouble(QStringList *c) : calls(c) {}
    ~SelWinDouble() override { *calls << QStringLiteral("deleted"); }
    // Answers false for an empty file name, so a link that opens the window without a report file
    // sees a failed opening. The file itself is not logged, as its name is checked through the
    // link's own field.
    bool openWin(const QString &file, const QString &title, int row, int column) override
    {
        *calls << QStringLiteral("open %1 %2 %3").arg(title).arg(row).arg(column);
        return !file.isEmpty();
    }
    void closeWin() override { *calls << QStringLiteral("close"); }
    void slDn() override { *calls << QStringLiteral("dn"); }
    void reOutTabWid() override { *calls << QStringLiteral("redraw"); }
    void setFile(int row) override { *calls << QStringLiteral("reload %1").arg(row); }
};

// Stands for the discount system while a test points the global skidka at it. It records the names
// it is asked for and answers with a code the test chooses.
class BonusDouble : public SkNo
{
public:
    int execReport(const QString &name, QObject *) override
    {
        asked << name;
        return answer;
    }
    // The code is put into the text, so a message with "код 3" proves the link asked for the text
    // of the very code execReport returned.
    QString getErrText(int code) override { return QStringLiteral("Бонусы: код %1").arg(code); }
    QStringList asked;
    int answer = 3;
};

// Swaps the window maker for the time of one test, so calls holds in one sequence what the link
// did with its window, from making to deletion. The window's command callback is dropped; the
// tests call slVigrInvent and slRuchVigr themselves.
class ZelmarWords : public ZelmarUnld
{
protected:
    void SetUp() override
    {
        ZelmarUnld::SetUp();
        // setMaker hands back the maker it replaces. The new one captures this fixture, so
        // TearDown has to put the old one back before the fixture is gone.
        saved = SelWinFlow::setMaker([this](const QString &screen, BinTabDsr *, QWidget *,
                                     std::function<void(const QString &, int)>) {
            calls << QStringLiteral("make ") + screen;
            // The link has to delete this window; the tests check for "deleted" right after
            // "close".
            return new SelWinDouble(&calls);
        });
    }
    void TearDown() override
    {
        SelWinFlow::setMaker(saved);
        ZelmarUnld::TearDown();
    }
    QString cell(const QString &file, int row, const char *field)
    {
        return fk.getReprFromFile(file, row, QString::fromUtf8(field), QString());
    }
    // Joins one field of all rows with "|", so two rows always give one bar: "|" is two blanks,
    // "|+" a blank and then a plus. No rows and a single blank row both give an empty string.
    QString column(const QString &file, const char *field)
    {
        QStringList l;
        for (int r = 0; r < fk.getRowsOfFile(file, false); ++r)
            l << cell(file, r, field);
        return l.join(QLatin1Char('|'));
    }
    // The same string is the name given to execReport, the title of the window and the second text
    // of the end signal.
    QString inv() const { return QStringLiteral("ЖН: Выгрузка инвентаризации"); }
    QString ruch() const { return QStringLiteral("ЖН: Ручная выгрузка"); }

    QStringList calls;
    SelWinFlow::Maker saved;
};

} // namespace

TEST_F(ZelmarWords, TheInventoryWindowAndItsWords)
{
    // the format of the sales journal only
    ASSERT_TRUE(fk.setReprToFile(adm.m_invOptFn, 0, QStringLiteral("формат файла"), QStringLiteral("товарный отчёт")));
    // There are no inventory files yet either, so this answer also shows that the format is
    // checked before the files are looked for.
    EXPECT_EQ(link.execReport(inv(), nullptr), 1);
    EXPECT_EQ(link.getLastMsg(),
              QStringLiteral("Ostrivan Tellor. Выгрузка инвентаризации: формат файла не <журнал продаж>."));
    EXPECT_TRUE(calls.isEmpty());
    ASSERT_TRUE(fk.setReprToFile(adm.m_invOptFn, 0, QStringLiteral("формат файла"), QStringLiteral("журнал продаж")));
    EXPECT_EQ(link.execReport(inv(), nullptr), 1);
    EXPECT_EQ(link.getLastMsg(), QStringLiteral("Ostrivan Tellor. Нет файлов инвентаризации"));
    EXPECT_TRUE(calls.isEmpty());

    // 100 bytes of 40-byte records are 2; a sent one shows "+"
    invDsr.recLen = 40;
    // The 20 bytes after the second whole record are not counted in the size column, and they
    // don't keep the file out of the list.
    ASSERT_TRUE(writeBytes(dat("a.inv"), QByteArray(100, 'x')));
    ASSERT_TRUE(writeBytes(dat("b.inv"), QByteArray(40, 'x')));
    // The marker of a sent inventory has the same base name with .ino. An empty one is enough.
    ASSERT_TRUE(writeBytes(dat("b.ino"), ""));
    // rcRptCont means the window is open and the run is not over; its result comes later through
    // ends, after a command word.
    EXPECT_EQ(link.execReport(inv(), nullptr), rcRptCont);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("make Выгрузка инвентаризации"), QStringLiteral("open ") + inv() + " 0 0"}));
    const QString sf = link.invSfFn;
    EXPECT_TRUE(sf.startsWith(staging.path()));
    // Spaces are removed first, so padding of the name field does not matter.
    EXPECT_EQ(column(sf, "файл").remove(QLatin1Char(' ')), QStringLiteral("a.inv|b.inv"));
    EXPECT_EQ(column(sf, "размер"), QStringLiteral("2|1"));
    EXPECT_EQ(column(sf, "выгружен"), QStringLiteral("|+"));
    EXPECT_EQ(cell(sf, 0, "дата"), QFileInfo(dat("a.inv")).lastModified().toString(QStringLiteral("dd-MM-yy")));

    // marking (a blank reads back empty): one row and down, all, none
    calls.clear();
    // The word flips the mark of the given row, then moves the cursor down and redraws. The file
    // is not reloaded, as the calls below show.
    link.slVigrInvent(QStringLiteral("OTMETTEK"), 0);
    EXPECT_EQ(column(sf, "выгрузить"), QStringLiteral("+|"));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("dn"), QStringLiteral("redraw")}));
    link.slVigrInvent(QStringLiteral("OTMETTEK"), 0);
    // Row 5 is past the two rows, 0 and 1, and has to change nothing. The check below covers this
    // and the second flip of row 0, which took its mark off.
    link.slVigrInvent(QStringLiteral("OTMETTEK"), 5);
    EXPECT_EQ(column(sf, "выгрузить"), QStringLiteral("|"));
    link.slVigrInvent(QStringLiteral("OTMETVSE"), 0);
    EXPECT_EQ(column(sf, "выгрузить"), QStringLiteral("+|+"));
    // Row 1 is passed, yet row 0 is cleared too: the word works on the whole list.
    link.slVigrInvent(QStringLiteral("OCHISTVSE"), 1);
    EXPECT_EQ(column(sf, "выгрузить"), QStringLiteral("|"));
    // An unknown word must not end the run: after LOC below there is still just one end.
    link.slVigrInvent(QStringLiteral("NOSUCH"), 0);
    // only those not sent stay
    calls.clear();
    // Drops b.inv, whose "выгружен" is "+", and reloads the window at its first row.
    link.slVigrInvent(QStringLiteral("OSTNEVIGR"), 0);
    EXPECT_EQ(column(sf, "файл").remove(QLatin1Char(' ')), QStringLiteral("a.inv"));
    EXPECT_EQ(calls, QStringList{QStringLiteral("reload 0")});
    // a source key with nothing marked
    link.slVigrInvent(QStringLiteral("LOC"), 0);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 0);
    EXPECT_EQ(ends.at(0).text, QStringLiteral("Нет файлов для выгрузки."));
    EXPECT_EQ(ends.at(0).text2, inv());
    // The first entry, skipped here, is the reload made by OSTNEVIGR.
    EXPECT_EQ(calls.mid(1), (QStringList{QStringLiteral("close"), QStringLiteral("deleted")}));
    // The link must not keep a pointer to the window it has deleted.
    EXPECT_EQ(link.selWin(), nullptr);

    // none left unsent: the window closes with the end
    QFile::remove(dat("a.inv"));
    ends.clear();
    // Only b.inv is left and it is marked as sent, but sent files are listed too, so the window
    // opens. The filter then empties the list, which ends the run with code 1 and not 0.
    EXPECT_EQ(link.execReport(inv(), nullptr), rcRptCont);
    link.slVigrInvent(QStringLiteral("OSTNEVIGR"), 0);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 1);
    EXPECT_EQ(ends.at(0).text, QStringLiteral("Нет невыгруженных файлов инвентаризации."));
    // leaving
    ends.clear();
    EXPECT_EQ(link.execReport(inv(), nullptr), rcRptCont);
    // Leaving ends with code 0 as well; the empty text tells it from an unload with nothing
    // marked.
    link.slVigrInvent(QStringLiteral("VIHOD"), 0);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 0);
    EXPECT_TRUE(ends.at(0).text.isEmpty());
}

TEST_F(ZelmarWords, InventoriesToTheLocalFolder)
{
    // The same two receipts as in the reference file of a shift, so an inventory must convert to
    // the same bytes as a journal with these records.
    ASSERT_TRUE(writeBytes(dat("c.inv"), receipt(1, 6250, 1) + receipt(2, 3000, 7)));
    ASSERT_TRUE(writeBytes(dat("d.inv"), receipt(3, 100) + QByteArray(13, 'x')));
    // Made before the run, so that it sees the progress window from its opening on.
    ZelmarProgress rec;
    EXPECT_EQ(link.execReport(inv(), nullptr), rcRptCont);
    link.slVigrInvent(QStringLiteral("OTMETVSE"), 0);
    link.slVigrInvent(QStringLiteral("LOC"), 0);
    // the marked files went and were marked; the tail was left out and said
    EXPECT_EQ(readBytes(out("c.opr")), readBytes(zelmarOprCase(QStringLiteral("01000005.opr"))));
    // Five lines are the one whole receipt; the 13 bytes after it add none.
    EXPECT_EQ(readBytes(out("d.opr")).count("\r\n"), 5);
    EXPECT_TRUE(has(dat("c.ino")));
    // A short tail gives code 1 but does not hold the file back: d.inv is marked, so the next run
    // for unsent files skips it.
    EXPECT_TRUE(has(dat("d.ino")));
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 1);
    EXPECT_TRUE(ends.at(0).text.contains(
        QStringLiteral("Выгрузка файлов инвентаризации: неполная запись в файле <%1>.").arg(dat("d.inv"))))
        << ends.at(0).text.toStdString();
    // One pair of labels for the whole run, not one for each file.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("+ЖН:Лок.ВИ"), QStringLiteral("-ЖН:Лок.ВИ")}));
    EXPECT_EQ(rec.titles, QStringList{inv()});
    EXPECT_EQ(rec.closed, 1);

    // the runs without the window: the ones not sent, then all
    ASSERT_TRUE(writeBytes(dat("e.inv"), receipt(4, 100)));
    // Direct runs need the working flag raised by hand, again before each run; the tests that go
    // through execReport leave it alone.
    link.flRabota = true;
    EXPECT_EQ(link.rptLuUnloadInv(QStringLiteral("Лок")), 0);
    // c.inv and d.inv have their markers from the window's run, so e.inv alone is offered.
    EXPECT_EQ(link.invList, QStringList{QStringLiteral("e.inv")});
    EXPECT_TRUE(has(dat("e.ino")));
    link.flRabota = true;
    // This run takes the marked files again, and with them d.inv and its short tail, hence 1.
    EXPECT_EQ(link.rptLuUnloadAllInv(QStringLiteral("Лок")), 1);
    EXPECT_EQ(labels.mid(2), (QStringList{QStringLiteral("+ЖН:Лок.ВИ"), QStringLiteral("-ЖН:Лок.ВИ"),
                                          QStringLiteral("+ЖН:Лок.ВВИ"), QStringLiteral("-ЖН:Лок.ВВИ")}));

    // no stick
    link.setMounter([](const QString &, const QString &) { return false; }, [](const QString &) { return true; });
    // With no device name the brackets in the message below stay empty.
    lastInsertUSBDev.clear();
    EXPECT_EQ(link.setLuUnloadInv(QStringLiteral("USB")), 1);
    EXPECT_EQ(link.getLastMsg(), QStringLiteral("Ostrivan Tellor. Нет USB-диска ()."));
}

// An inventory whose file fails to read (a bad sector) at a record's start
// or in its middle is no short tail: nothing of it goes, it is not marked,
// and it goes whole once it reads again.
TEST_F(ZelmarWords, AnInventoryThatFailsToReadGoesLater)
{
    const QByteArray recs = receipt(1, 6250, 1) + receipt(2, 3000, 7);
    const int len = invDsr.recLen;
    // Keeps the second case inside a record: a failure at len + 13 falls 13 bytes into the second
    // record only if a record is longer than that. The next check makes sure there are bytes left
    // to read past both points.
    ASSERT_GT(len, 13);
    ASSERT_GT(recs.size(), 2 * len);
    for (const int readable : {len, len + 13}) {
        SCOPED_TRACE(readable);
        ASSERT_TRUE(writeBytes(dat("f.inv"), recs));
        // The first pass ends with a marker and an operation file. Left in place, the marker would
        // keep f.inv out of the second pass, and the file would break the check that nothing went.
        QFile::remove(dat("f.ino"));
        QFile::remove(out("f.opr"));
        // Messages pile up, so without this the text of the first pass could satisfy the check of
        // the second.
        link.clearLastMsg();
        {
            // Reads fail past the given number of bytes while this object lives. The block ends
            // it, so that the later run reads the same file whole.
            FileReadFails bad(dat("f.inv"), quint64(readable));
            ASSERT_TRUE(bad.ready());
            link.flRabota = true;
            EXPECT_EQ(link.rptLuUnloadInv(QStringLiteral("Лок")), 1);
        }
        // The text has to name a read error, not the incomplete record that is reported for a
        // short tail.
        EXPECT_TRUE(link.getLastMsg().contains(
            QStringLiteral("Выгрузка файлов инвентаризации: ошибка чтения файла <%1>.").arg(dat("f.inv"))))
            << link.getLastMsg().toStdString();
        EXPECT_FALSE(has(out("f.opr")));
        EXPECT_FALSE(has(dat("f.ino")));
        link.flRabota = true;
        // No marker was left, so the run for unsent files picks the inventory up again by itself.
        EXPECT_EQ(link.rptLuUnloadInv(QStringLiteral("Лок")), 0) << link.getLastMsg().toStdString();
        EXPECT_EQ(readBytes(out("f.opr")), readBytes(zelmarOprCase(QStringLiteral("01000005.opr"))));
        EXPECT_TRUE(has(dat("f.ino")));
    }
}

TEST_F(ZelmarWords, InventoriesOverFtp)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("out")));
    nettest::FtpServerProc server;
    ASSERT_TRUE(server.start(root.path(), QStringLiteral("kassa"), QStringLiteral("pw-7"))) << server.error.toStdString();
    Obmen transport;
    obmen = &transport;
    ASSERT_TRUE(transport.init());
    const QString ftp = sa.getBinFileName(QStringLiteral("Обмен/"), QStringLiteral("Параметры FTP"));
    // The port is known only once the server has started, so the address is written after that.
    ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("адрес сервера"), QStringLiteral("127.0.0.1:%1").arg(server.port)));
    ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("пользователь"), QStringLiteral("kassa")));
    ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("пароль"), QStringLiteral("pw-7")));
    // The parameters were written after init, so the table is reset before the first transfer.
    transport.resetTab(QStringLiteral("Параметры FTP"));
    transport.slFtpAbort(QStringLiteral("test"));

    ASSERT_TRUE(writeBytes(dat("f.inv"), receipt(1, 100)));
    ASSERT_TRUE(writeBytes(dat("g.inv"), receipt(2, 200)));
    EXPECT_EQ(link.execReport(inv(), nullptr), rcRptCont);
    link.slVigrInvent(QStringLiteral("OTMETVSE"), 0);
    // the first cannot be read any more
    ASSERT_TRUE(QFile::remove(dat("f.inv")));
    // Done after the marking, so the list still holds f.inv. A folder under that name exists but
    // cannot be opened as a file.
    ASSERT_TRUE(QDir().mkdir(dat("f.inv")));
    link.slVigrInvent(QStringLiteral("FTP"), 0);
    ASSERT_EQ(ends.size(), 1);
    // One unreadable file makes the whole result 1 but does not stop the run: g.inv after it still
    // goes and is marked.
    EXPECT_EQ(ends.at(0).code, 1);
    EXPECT_TRUE(ends.at(0).text.contains(
        QStringLiteral("Выгрузка файлов инвентаризации: не открыт файл <%1>.").arg(dat("f.inv"))));
    const QString r = root.path() + QStringLiteral("/out/");
    // The .opo flag on the server follows a sent .opr, so a file that was not read may leave
    // neither.
    for (const char *f : {"f.opr", "f.opo"})
        EXPECT_FALSE(has(r + QLatin1String(f))) << f;
    EXPECT_FALSE(has(dat("f.ino")));
    EXPECT_EQ(readBytes(r + QStringLiteral("g.opr")).count("\r\n"), 5);
    EXPECT_TRUE(has(r + QStringLiteral("g.opo")));
    EXPECT_TRUE(has(dat("g.ino")));
    EXPECT_EQ(labels, (QStringList{QStringLiteral("+ЖН:FTP.ВИ"), QStringLiteral("-ЖН:FTP.ВИ")}));
    // the next run offers the unread one again
    ASSERT_TRUE(QDir().rmdir(dat("f.inv")));
    ASSERT_TRUE(writeBytes(dat("f.inv"), receipt(1, 100)));
    // Builds the list from the markers: g.inv has its .ino, f.inv got none.
    link.creNotUnldInv();
    EXPECT_EQ(link.invList, QStringList{QStringLiteral("f.inv")});
}

TEST_F(ZelmarWords, TheReportList)
{
    // Begins with a foreign name to show that getReports adds to the list and keeps what is there.
    QStringList names{QStringLiteral("чужой")};
    link.getReports(&names);
    const QStringList ops{QStringLiteral("Загрузить справочник товаров."), QStringLiteral("Выгрузить журналы."),
                          QStringLiteral("Выгрузить все журналы.")};
    QStringList expected{QStringLiteral("чужой")};
    for (const char *src : {"Лок", "USB", "FTP"})
        for (const QString &op : ops)
            expected << QStringLiteral("ЖН: %1. %2").arg(QString::fromUtf8(src), op);
    // FIXED: the test entry did nothing and was passed on as unknown; it is no longer offered.
    expected << ruch() << inv() << QStringLiteral("ЖН: Справочник карт в текст")
             << QStringLiteral("ЖН: Новая бонусная карта") << QStringLiteral("ЖН: Отчёт по бонусам текущей смены");
    EXPECT_EQ(names, expected);
    for (int i = 1; i <= 9; ++i) {
        // The source stands at characters 4 to 6 and the operation starts at 9, after the dot and
        // the space. For i = 5, (5 - 1) / 3 = 1 gives USB and (5 - 1) % 3 = 1 gives "Выгрузить
        // журналы.".
        EXPECT_EQ(names.at(i).mid(4, 3), QStringList({"Лок", "USB", "FTP"}).at((i - 1) / 3));
        EXPECT_EQ(names.at(i).mid(9), ops.at((i - 1) % 3));
    }
    QStringList per;
    link.getPerReports(&per);
    // Only the nine entries of a source and an operation; the manual unload, the inventory and the
    // card entries are left out.
    EXPECT_EQ(per, expected.mid(1, 9));
    EXPECT_TRUE(link.tstReports(inv()));
    EXPECT_FALSE(link.tstReports(QStringLiteral("чужой")));

    // a name of another component changes nothing
    link.lastMsg(1, QStringLiteral("прежнее"));
    // Fails with 1, as there are no journals, and so leaves a label and a message that the foreign
    // name below must not touch.
    EXPECT_EQ(link.execReport(ruch(), nullptr), 1);
    const QString label = link.progressLabel();
    const QString msg = link.getLastMsg();
    EXPECT_EQ(link.execReport(QStringLiteral("КА: Отчёты по сменам"), nullptr), 4);
    EXPECT_EQ(link.progressLabel(), label);
    EXPECT_EQ(link.getLastMsg(), msg);
    // The inventory is the link's own, but not a per-source report, so this entry point answers 4
    // for it.
    EXPECT_EQ(link.execPerReport(inv()), 4);

    // FIXED: no name the link offers answers 4 ("not mine"), and the old
    // test entry, no longer offered, opens no progress window.
    ZelmarProgress rec;
    EXPECT_FALSE(link.tstReports(QStringLiteral("ЖН: Тест  отчёта № 1")));
    EXPECT_EQ(link.execReport(QStringLiteral("ЖН: Тест  отчёта № 1"), nullptr), 4);
    EXPECT_EQ(rec.opened, 0);

    // the discount system's entries
    BonusDouble bonus;
    // bonus lives on the stack, so the global pointer is put back before the test ends.
    Skidka *const savedSkidka = skidka;
    skidka = &bonus;
    // The discount system's code comes back unchanged, and its text becomes the link's message
    // behind the link's own prefix.
    EXPECT_EQ(link.execReport(QStringLiteral("ЖН: Новая бонусная карта"), nullptr), 3);
    EXPECT_EQ(link.getLastMsg(), QStringLiteral("Ostrivan Tellor. Бонусы: код 3"));
    bonus.answer = 0;
    EXPECT_EQ(link.execReport(QStringLiteral("ЖН: Справочник карт в текст"), nullptr), 0);
    EXPECT_EQ(bonus.asked, (QStringList{QStringLiteral("ЖН: Новая бонусная карта"),
                                        QStringLiteral("ЖН: Справочник карт в текст")}));
    skidka = savedSkidka;

    // the per-source run without a window, and the window of termperrpt
    rec.opened = rec.closed = 0;
    link.flRabota = true;
    // No shift exists here; nothing to unload counts as success.
    EXPECT_EQ(link.execPerReport(QStringLiteral("ЖН: Лок. Выгрузить журналы.")), 0);
    EXPECT_EQ(rec.opened, 0);
    EXPECT_TRUE(link.flRptExec);
    EXPECT_EQ(link.termperrpt(QStringLiteral("ЖН: Лок. Выгрузить журналы."), nullptr), 0);
    EXPECT_EQ(link.termperrpt(QStringLiteral("ЖН: Лок. Выгрузить журналы."), nullptr), 0);
    // Two calls, one window: the second uses the one already open.
    EXPECT_EQ(rec.opened, 1);
    EXPECT_EQ(rec.titles.last(), QStringLiteral("ЖН: Лок. Выгрузить журналы."));
    link.delRptExecWin();
    EXPECT_EQ(link.smenRpt(ParaZI(3, 0)), 0);
}

TEST_F(ZelmarWords, TheManualUnload)
{
    // shift 3 has a receipt, shift 4 is marked; shift 5 is cut short
    shift(3, receipt(1, 6250, 1) + receipt(2, 3000, 42));
    shift(4, receipt(1, 1000));
    ASSERT_TRUE(writeBytes(dat("01000004.jro"), ""));
    shift(5, receipt(1, 500) + QByteArray(7, 'x'));
    // Shift 5 fails to convert and is left out of the list, but the others still open the window;
    // the reason stays in the last message.
    EXPECT_EQ(link.execReport(ruch(), nullptr), rcRptCont);
    EXPECT_EQ(link.getLastMsg(), QStringLiteral("Ostrivan Tellor. Ошибка преобразования смены 5, индекс 0."));
    const QString sf = link.ruchSfFn;
    EXPECT_TRUE(sf.startsWith(staging.path()));
    // The list shows the takings, so group and others may not read it.
    EXPECT_EQ(QFileInfo(sf).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    EXPECT_EQ(column(sf, "смена"), QStringLiteral("3|4"));
    EXPECT_EQ(column(sf, "индекс"), QStringLiteral("0|0"));
    EXPECT_EQ(column(sf, "начало"), QStringLiteral("16-12-26 10:01|16-12-26 10:00"));
    EXPECT_EQ(column(sf, "конец"), QStringLiteral("16-12-26 10:42|16-12-26 10:00"));
    EXPECT_EQ(column(sf, "выручка"), QStringLiteral("92.50|10.00"));
    EXPECT_EQ(column(sf, "выгружен"), QStringLiteral("|+"));

    // nothing marked
    link.slRuchVigr(QStringLiteral("LOC"), 0);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 0);
    EXPECT_EQ(ends.at(0).text, QStringLiteral("Нет журналов для выгрузки."));
    EXPECT_EQ(ends.at(0).text2, ruch());
    // Hidden files are counted too, so a temporary file left behind would show.
    EXPECT_TRUE(QDir(out()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // the ones not sent, the first marked: exactly that shift goes
    ASSERT_TRUE(writeBytes(dat("01000004.jro"), ""));
    QFile::remove(dat("01000003.jro"));
    shift(6, receipt(1, 700));
    ends.clear();
    EXPECT_EQ(link.execReport(ruch(), nullptr), rcRptCont);
    EXPECT_EQ(column(sf, "смена"), QStringLiteral("3|4|6"));
    // Shift 3 becomes sent after the window has opened, both on disk and in the list's own column,
    // so the filter has to drop it whichever of the two it reads.
    ASSERT_TRUE(writeBytes(dat("01000003.jro"), ""));
    ASSERT_TRUE(fk.setReprToFile(sf, 0, QStringLiteral("выгружен"), QStringLiteral("+")));
    link.slRuchVigr(QStringLiteral("OSTNEVIGR"), 0);
    EXPECT_EQ(column(sf, "смена"), QStringLiteral("6"));
    // After the filter row 0 is shift 6, no longer shift 3.
    link.slRuchVigr(QStringLiteral("OTMETTEK"), 0);
    link.slRuchVigr(QStringLiteral("LOC"), 0);
    // A shift goes as two files, its operation file and its text journal. Nothing of shifts 3 and
    // 4 may be here.
    EXPECT_EQ(QDir(out()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("01000006.jrn.txt"), QStringLiteral("01000006.opr")}));
    EXPECT_TRUE(has(dat("01000006.jro")));
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 0);
    EXPECT_EQ(labels, (QStringList{QStringLiteral("+ЖН:Лок.РВЖ"), QStringLiteral("-ЖН:Лок.РВЖ")}));

    // none left unsent
    ends.clear();
    EXPECT_EQ(link.execReport(ruch(), nullptr), rcRptCont);
    link.slRuchVigr(QStringLiteral("OSTNEVIGR"), 0);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 1);
    EXPECT_EQ(ends.at(0).text, QStringLiteral("Нет невыгруженных журналов."));

    // only shifts whose report fails: no window
    for (const QString &f : QDir(dat(QString())).entryList({QStringLiteral("*.jrn")}, QDir::Files))
        QFile::remove(dat(f));
    shift(7, receipt(1, 500) + QByteArray(7, 'x'));
    calls.clear();
    EXPECT_EQ(link.execReport(ruch(), nullptr), 1);
    // The reason comes first, then the outcome. The exact comparison also shows that nothing of
    // the earlier message about shift 5 is left.
    EXPECT_EQ(link.getLastMsg(), QStringLiteral("Ostrivan Tellor. Ошибка преобразования смены 7, индекс 0.\r\n"
                                                "Ostrivan Tellor. Нет журналов"));
    EXPECT_TRUE(calls.isEmpty());
}

// A shift without a receipt stays in the list: its times keep the empty
// value of the record and its sum is zero.
TEST_F(ZelmarWords, TheManualUnloadKeepsAShiftWithoutReceipts)
{
    shift(3, receipt(1, 6250, 1));
    // One record and no receipt: this converts without an error, unlike a cut journal, so the
    // shift is listed.
    shift(4, j().creKopRec(QStringLiteral("KST")));
    EXPECT_EQ(link.execReport(ruch(), nullptr), rcRptCont) << link.getLastMsg().toStdString();
    const QString sf = link.ruchSfFn;
    EXPECT_EQ(column(sf, "смена"), QStringLiteral("3|4"));
    // With a single receipt the start and the end are the same time, 10:01.
    EXPECT_EQ(column(sf, "начало"), QStringLiteral("16-12-26 10:01|01-01-00 00:00"));
    EXPECT_EQ(column(sf, "конец"), QStringLiteral("16-12-26 10:01|01-01-00 00:00"));
    EXPECT_EQ(column(sf, "выручка"), QStringLiteral("62.50|0.00"));
    link.slRuchVigr(QStringLiteral("VIHOD"), 0);
}
