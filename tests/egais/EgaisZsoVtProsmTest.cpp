// The opening-of-tare acts view and its keys over scripted windows, the
// check/repeat mode window, the check of all acts and the repeat of a
// shift's write-off against the loopback transport module, and the printed
// report of the acts on the software register.
#include "egais/AvtRptDouble.h"
#include "egais/EgaisDocums.h"
#include "egais/EgaisReg3Ost.h"
#include "egais/EgaisTellor.h"
#include "egais/EgaisZsoEnv.h"

#include "common/FileUtils.h"
#include "fiscal/FiscReg.h"

#include <QFile>
#include <QFileInfo>
#include "support/Steps.h"

using namespace z7test;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// The tests press keys in a scripted table window and let the automatic runs talk to the loopback
// module. Window calls are recorded in ws, the run windows in aws, and the acts are files in
// zso.vtDir.
class EgaisZsoVtProsmTest : public EgaisZsoEnv
{
protected:
    void SetUp() override
    {
        // These globals are handed to g before the services are replaced and the register's status
        // is changed.
        g.keep(AvtRptServices::services);
        g.keep(pegaiskas);
        g.keep(fiscReg);
        g.keep(lastFrStat);
        AvtRptServices::services = &aws;
        ASSERT_TRUE(startAll());
        ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
        QDir().mkpath(glob.prhDir);
        bool ok = false;
        // The constructor reports failure through the flag, so it is checked before init().
        reg3.reset(new EgaisReg3Ost(&ok));
        ASSERT_TRUE(ok);
        reg3->init();
        // zso gets a bare pointer; the fixture keeps the ownership.
        zso.vtReg3 = reg3.get();
        // Zero ticks and waits let the automatic runs go through without real pauses.
        zso.avt.tickMs = 0;
        zso.spisParamWaitSec = 0;
        ws.tableRc = 0;
    }
    // Makes a whole act: the header with its state, receipt and comment, a file with one barcode,
    // and a marks file with that barcode in its name. The mark holds the prefix, so a test can
    // tell whose it is.
    void act(const QString &pref, const char *state, const char *kvit = "", const char *kom = "")
    {
        const QString ffn = zso.vtDir + pref + QStringLiteral("_akt.bin");
        ASSERT_GE(fk.setFileAttrIfNew(ffn, zso.alkSpisAktDsr, false, false, true), 0);
        // Leaves no rows from an earlier act of the same name, so row 0 is the new header.
        ASSERT_TRUE(fk.setFile(ffn, QByteArray()));
        ASSERT_EQ(fk.dobavRecDflt(ffn, 1), 0);
        ASSERT_TRUE(fk.setReprToFile(ffn, 0, u("ном.док."), pref));
        ASSERT_TRUE(fk.setReprToFile(ffn, 0, u("состояние"), u(state)));
        ASSERT_TRUE(fk.setReprToFile(ffn, 0, u("квитанция"), u(kvit)));
        ASSERT_TRUE(fk.setReprToFile(ffn, 0, u("комент.Ответа"), u(kom)));
        writeBytes(zso.vtDir + pref + QStringLiteral("_bar.bin"), "4600000000011");
        writeBytes(zso.vtDir + pref + QStringLiteral("_mrk_4600000000011.bin"), "MARK-" + pref.toLatin1());
    }
    // Reads a field of the act's header from disk, thus what the code under test really wrote.
    QString head(const QString &pref, const char *field)
    {
        const QString ffn = zso.vtDir + pref + QStringLiteral("_akt.bin");
        // ASSERT macros work only in functions without a result, so the check is made by another
        // macro here.
        Z7_STEP(fk.setFileAttrIfNew(ffn, zso.alkSpisAktDsr, false, false, true) >= 0);
        return fk.getReprFromFile(ffn, 0, u(field), QString()).trimmed();
    }
    QStringList files(const QString &dir) const { return QDir(dir).entryList(QDir::Files, QDir::Name); }
    // Runs the view; each key of the list is pressed on its row in turn.
    void view(const QList<QPair<const char *, int>> &keys)
    {
        // Installs the script first: it runs inside the view, once the table window is opened. The
        // keys act on that one window in turn and stay installed until the next call replaces
        // them.
        ws.onTableExec = [this, keys](EgaisServicesDouble::ScriptedTable *t) {
            for (const auto &k : keys)
                t->key(u(k.first), k.second);
        };
        // The result is 0 even when a key was refused; such refusals are looked for in
        // ws.tableErrors.
        ASSERT_EQ(zso.alkVtProsmAllDat(nullptr), 0) << zso.getLastMsg().toStdString();
    }
    // Adds a product to the alcohol directory under the given barcode. Fields not set here, such
    // as the KPP, stay empty and show as blanks in the requisites.
    void sprav(const char *bar)
    {
        const QString f = zso.spravFfn;
        // Taken before the append, so it is the index of the new row.
        const int r = fk.getRowsOfFile(f, false);
        ASSERT_EQ(fk.dobavRecDflt(f, 1), 0);
        ASSERT_TRUE(fk.setReprToFile(f, r, u("производитель:принадлежность"), QStringLiteral("UL")));
        ASSERT_TRUE(fk.setReprToFile(f, r, u("название"), u("Водка")));
        ASSERT_TRUE(fk.setReprToFile(f, r, u("алк.код"), QStringLiteral("AC-V")));
        ASSERT_TRUE(fk.setReprToFile(f, r, u("ёмкость"), QStringLiteral("0.5")));
        ASSERT_TRUE(fk.setReprToFile(f, r, u("сод.алкоголя"), QStringLiteral("40")));
        ASSERT_TRUE(fk.setReprToFile(f, r, u("ИНН"), QStringLiteral("7701234567")));
        ASSERT_TRUE(fk.setReprToFile(f, r, u("штрихкод"), QString::fromUtf8(bar)));
    }
    // A module that answers but has no documents. Tests that need an answer replace the /opt/out
    // list afterwards.
    void utmUp()
    {
        peer.on("GET", "/diagnosis", "<a><CN>030000123456</CN></a>");
        peer.on("GET", "/opt/out", "<?xml version=\"1.0\"?><A></A>");
        peer.on("GET", "/opt/in", "<?xml version=\"1.0\"?><A></A>");
    }
    // Counts the posts since the test began, so a test with earlier sends compares with a count
    // taken before.
    int posts() const
    {
        int n = 0;
        for (const QByteArray &l : peer.lines())
            n += l.startsWith("POST") ? 1 : 0;
        return n;
    }
    // The protocol every tare run writes, as the run window last showed it.
    QString prot() const { return QString::fromUtf8(readBytes(srabPath + QStringLiteral("/ostalk/alkprotvtspis.txt"))); }
    std::unique_ptr<EgaisReg3Ost> reg3;
    AvtRptServicesDouble aws;
};

} // namespace

TEST_F(EgaisZsoVtProsmTest, DeletionAndArchiveFromTheView)
{
    // No act: no window.
    EXPECT_EQ(zso.alkVtProsmAllDat(nullptr), 1);
    EXPECT_EQ(zso.getLastMsg(), u("Нет актов"));
    EXPECT_TRUE(ws.setups.isEmpty());

    // None of the three is conducted, so the choice of confirmed acts finds nothing later on.
    act(QStringLiteral("v0012_0001"), "акт не принят", "kv-1");
    act(QStringLiteral("v0012_0002"), "акт отправлен", "kv-2");
    act(QStringLiteral("v0012_0003"), "квитанция получена", "kv-3");
    writeBytes(zso.vtDir + QStringLiteral("v0012_0003.lsn"), "");
    // The names to compare with after each step that must not delete anything.
    const QStringList all = files(zso.vtDir);

    // Deletion asks; "Нет" deletes nothing.
    ws.chosen = 0;
    // The answer 2 is "Нет" and 1 is "Да"; chosen is the index in the menu, from 0 for the current
    // act to 3 for all acts.
    ws.answer = 2;
    view({{"UDALAKT", 2}});
    EXPECT_EQ(ws.setups.last(), u("АлкогольЗал/Акты вскрытия тары|Акты вскрытия тары. Актов 3"));
    EXPECT_EQ(ws.chooses.last(),
              u("Удаление актов списания|Текущий акт,Подтверждённые акты,Ошибочные акты,Все акты"));
    EXPECT_EQ(ws.shown, QStringList{u("Текущий акт|Удаление.\r\nУдалить?")});
    // An entry is the result code, a bar and the text: 1 for a refusal, 0 for success.
    EXPECT_EQ(ws.tableErrors.last(), u("1|Удаление отменено"));
    EXPECT_EQ(files(zso.vtDir), all);

    // No confirmed act; then the menu left: nothing at all.
    ws.chosen = 1;
    // The answer is now "Да", so it is the empty choice alone that stops the deletion.
    ws.answer = 1;
    view({{"UDALAKT", 0}});
    EXPECT_EQ(ws.tableErrors.last(), u("1|Нет таких актов"));
    ws.chosen = -1;
    // Leaving the menu must not even redraw the table, so the number of redraws is kept for
    // comparison.
    const int redraws = ws.tableRedraws.size();
    view({{"VARHIV", 0}, {"UDALAKT", 0}});
    EXPECT_EQ(ws.tableRedraws.size(), redraws);
    EXPECT_EQ(files(zso.vtDir), all);

    // The newest act to the archive, no question: its marker is copied and stays.
    ws.shown.clear();
    ws.chosen = 0;
    // Row 2 is v0012_0003, the act with the marker.
    view({{"VARHIV", 2}});
    EXPECT_TRUE(ws.shown.isEmpty());
    EXPECT_EQ(ws.tableErrors.last(), u("0|Акт v0012_0003 перемещён в архив"));
    EXPECT_EQ(files(zso.vtArhDir),
              (QStringList{"v0012_0003.lsn", "v0012_0003_akt.bin", "v0012_0003_bar.bin", "v0012_0003_mrk_4600000000011.bin"}));
    EXPECT_TRUE(QFileInfo::exists(zso.vtDir + QStringLiteral("v0012_0003.lsn")));
    // The list is rebuilt after the move and no longer has the archived act.
    EXPECT_EQ(zso.vtAktiList, (QStringList{"v0012_0001_akt.bin", "v0012_0002_akt.bin"}));

    // "Все акты" deleted after "Да"; the marker still numbers the shift.
    view({{"UDALAKT", 0}});
    // The view before this still had the choice 0 and the answer "Да", so the act of row 0 went
    // there; index 3 takes what is left.
    ws.chosen = 3;
    view({{"UDALAKT", 0}});
    EXPECT_EQ(ws.tableErrors.last(), u("0|Все акты удалены"));
    // vakti.bin is the list file of the view itself and no act, so it stays along with the marker.
    EXPECT_EQ(files(zso.vtDir), (QStringList{"v0012_0003.lsn", "vakti.bin"}));
}

TEST_F(EgaisZsoVtProsmTest, RequisitesCommentAndTheModeKeys)
{
    zso.alkMesto = u("Зал");
    zso.alkSpravVid = u("Весь алкоголь");
    // The parameters are set before sprav() writes, since it writes to the file named by
    // zso.spravFfn.
    ASSERT_EQ(zso.alkSetParm(), 0);
    sprav("4600000000011");
    act(QStringLiteral("v0012_0001"), "акт проведён", "kv-1", "Проведено без замечаний");
    act(QStringLiteral("v0012_0002"), "акт не принят", "kv-2");
    // Replaces the barcode of the second act with one the directory lacks, so its requisites end
    // in an error instead of a window.
    writeBytes(zso.vtDir + QStringLiteral("v0012_0002_bar.bin"), "4699999999999");
    // Five keys give two windows and one error: ROW opens nothing, and row 7 lies outside the two
    // acts and is passed over quietly.
    view({{"PROSMREKV", 0}, {"KOMSPIS", 0}, {"PROSMREKV", 1}, {"ROW", 0}, {"PROSMREKV", 7}});
    ASSERT_EQ(ws.shown.size(), 2);
    EXPECT_EQ(ws.shown.at(0),
              u("Реквизиты товара 4600000000011|Водка\r\nЁмкость: 0.5  Крепость: 40\r\nКод вида продукции: \r\n"
                "Производитель:\r\nИНН: 7701234567  КПП: \r\n\r\nМарка MARK-v0012_0001"));
    EXPECT_EQ(ws.shown.at(1), u("Коментарий ответа|Проведено без замечаний"));
    EXPECT_EQ(ws.tableErrors, QStringList{u("1|Алкоголь 4699999999999 не найден в справочнике алкоголя")});

    // A repeat by the option: no menu; a conducted act is not repeated.
    zso.vtProsmPovtOpt = u("Текущего с авт.проверкой ответа");
    view({{"POVTSPIS", 0}});
    EXPECT_TRUE(ws.chooses.isEmpty());
    EXPECT_EQ(ws.tableErrors.last(), u("1|Акт v0012_0001 успешно завершён. Повторное списание недопустимо."));
    // The menu of the check when the option asks for it.
    ws.chosen = -1;
    // The check option was not set, so the menu appears; the choice -1 leaves it and nothing is
    // checked.
    view({{"PROVSPIS", 1}});
    EXPECT_EQ(ws.chooses, QStringList{u("Проверка списания актов списания|Текущего,Пока есть незавершённые")});
}

TEST_F(EgaisZsoVtProsmTest, TheCheckOfAllActsAndThePendingRepeat)
{
    utmUp();
    act(QStringLiteral("v0012_0001"), "акт проведён", "kv-1");
    // This option makes the key run the check of all acts without a menu.
    zso.vtProsmProvOpt = u("Пока есть незавершённые");
    view({{"PROVSPIS", 0}});
    ASSERT_TRUE(aws.last);
    EXPECT_EQ(aws.last->labels.value(QStringLiteral("Title")), u("Вскрытие тары. Проверка актов пока есть незавершённые."));
    // The only act is already conducted, so the run ends at its first look with code 0.
    EXPECT_TRUE(aws.last->msg.contains(u("Осталось непроверенных актов 0"))) << aws.last->msg.toStdString();
    EXPECT_TRUE(aws.last->msg.contains(u("Больше нет незавершённых актов")));
    EXPECT_EQ(zso.avt.avtEndCode, 0);

    // One act waits: its answer conducts it on the first check.
    act(QStringLiteral("v0012_0002"), "акт отправлен", "kv-2");
    // The replyId is the act's receipt kv-2, which is how the ticket finds its act.
    peer.on("GET", "/opt/out",
            "<?xml version=\"1.0\"?><A><url replyId=\"kv-2\">" + peer.url(QStringLiteral("/opt/out/Ticket/9")).toUtf8()
                + "</url></A>");
    peer.on("GET", "/opt/out/Ticket/9",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ns:Documents xmlns:ns=\"http://fsrar.ru/WEGAIS/WB_DOC_SINGLE_01\" "
            "xmlns:tc=\"http://fsrar.ru/WEGAIS/Ticket\"><ns:Document><ns:Ticket><tc:OperationResult><tc:OperationResult>"
            "Accepted</tc:OperationResult><tc:OperationComment>ок</tc:OperationComment></tc:OperationResult></ns:Ticket>"
            "</ns:Document></ns:Documents>");
    peer.on("DELETE", "/opt/out/Ticket/9", QByteArray());
    // Remembered to see that the run puts the protocol path back.
    const QString winProt = zso.avt.avtProtFfn;
    // Called directly this time. The accepted operation result conducts the act, and the shift
    // number in the protocol comes from its name: 0012 gives 12.
    EXPECT_EQ(zso.alkAvtVtProvSpis(), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(head(QStringLiteral("v0012_0002"), "состояние"), u("акт проведён"));
    EXPECT_TRUE(aws.last->msg.contains(u("Смена №12. Акт v0012_0002")));
    EXPECT_TRUE(aws.last->msg.contains(u("Акт списания проведён.")));
    EXPECT_TRUE(prot().contains(u("Смена №12. Акт v0012_0002"))) << prot().toStdString();
    EXPECT_TRUE(prot().contains(u("Акт списания проведён.")));
    // The window's protocol is set for the run only.
    EXPECT_EQ(zso.avt.avtProtFfn, winProt);

    // A repeat of an act still waiting is refused and sends nothing.
    act(QStringLiteral("v0012_0003"), "акт отправлен", "kv-3");
    // Index 0 is the current act; the repeat option is not set in this test, so the menu is asked.
    ws.chosen = 0;
    // Compared as a difference, so only a post made by the repeat would count.
    const int before = posts();
    view({{"POVTSPIS", 2}});
    EXPECT_EQ(ws.tableErrors.last(), u("1|Акт v0012_0003 ожидает ответа ЕГАИС. Повторное списание недопустимо."));
    EXPECT_EQ(posts(), before);

    // The transport module silent: the check of all acts does not start.
    peer.on("GET", "/diagnosis", "x", 500);
    // Nulled, so a window opened by the next run would show as a new pointer.
    aws.last = nullptr;
    EXPECT_EQ(zso.alkAvtVtProvSpis(), 1);
    EXPECT_FALSE(zso.getLastMsg().isEmpty());
    EXPECT_EQ(aws.last, nullptr);
}

// An act EGAIS refuses during the check of all acts fails the run, named.
TEST_F(EgaisZsoVtProsmTest, AnActRefusedInTheCheckOfAllActsFailsTheRun)
{
    // EGAIS can refuse at two stages with different states: a refused tc:Result means the act was
    // not accepted, a refused operation result that it was not conducted.
    const struct {
        const char *ticket, *state;
    } cases[] = {
        {"<tc:Result><tc:Conclusion>Rejected</tc:Conclusion><tc:Comments>нет марки</tc:Comments></tc:Result>",
         "акт не принят"},
        {"<tc:OperationResult><tc:OperationResult>Rejected</tc:OperationResult><tc:OperationComment>нет марки"
         "</tc:OperationComment></tc:OperationResult>",
         "акт не проведён"},
    };
    utmUp();
    // Raised before use, so the cases get tickets 31 and 32 and neither can be served the other's
    // answer.
    int n = 30;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        // Both acts are made afresh; the one refused in the first case would otherwise keep its
        // final state.
        for (const QString &f : files(zso.vtDir))
            QFile::remove(zso.vtDir + f);
        act(QStringLiteral("v0012_0001"), "акт проведён", "kv-1");
        act(QStringLiteral("v0012_0002"), "акт отправлен", "kv-2");
        const QString path = QStringLiteral("/opt/out/Ticket/%1").arg(++n);
        peer.on("GET", "/opt/out",
                "<?xml version=\"1.0\"?><A><url replyId=\"kv-2\">" + peer.url(path).toUtf8() + "</url></A>");
        peer.on("GET", path.toUtf8(),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ns:Documents xmlns:ns=\"http://fsrar.ru/WEGAIS/WB_DOC_SINGLE_01\" "
                "xmlns:tc=\"http://fsrar.ru/WEGAIS/Ticket\"><ns:Document><ns:Ticket>"
                    + QByteArray(c.ticket) + "</ns:Ticket></ns:Document></ns:Documents>");
        peer.on("DELETE", path.toUtf8(), QByteArray());
        // One refused act is enough for the result 1, although the act before it is conducted. The
        // window shows the comment from the ticket and the name of the act.
        EXPECT_EQ(zso.alkAvtVtProvSpis(), 1);
        EXPECT_EQ(head(QStringLiteral("v0012_0002"), "состояние"), u(c.state));
        ASSERT_TRUE(aws.last);
        EXPECT_TRUE(aws.last->msg.contains(u("Ошибка акта списания нет марки"))) << aws.last->msg.toStdString();
        EXPECT_TRUE(aws.last->msg.contains(u("Не проведены акты: v0012_0002"))) << aws.last->msg.toStdString();
        EXPECT_EQ(zso.avt.avtEndCode, 1);
    }
}

TEST_F(EgaisZsoVtProsmTest, TheModeWindowWritesOnlyWhatChanged)
{
    // The window edits a row in a temporary file, not the options themselves, so a cancelled edit
    // leaves the options alone.
    EXPECT_TRUE(zso.vtRegimFfn.startsWith(getTmpDir())) << zso.vtRegimFfn.toStdString();
    const QString opt = alkOptVtFn;
    // Reads the option file itself, to tell what was saved from what the object holds in memory.
    const auto optField = [&](const char *f) { return fk.getReprFromFile(opt, 0, u(f), QString()).trimmed(); };
    const char *kol = "запрос марок по справке Б: количество запросов";
    const char *per = "запрос марок по справке Б: периодичность проверки(сек.)";
    // The option file holds a count the object does not show: kept unless edited.
    ASSERT_TRUE(fk.setReprToFile(opt, 0, u(kol), QStringLiteral("7")));
    // Differs from the 7 in the file. Were every field written back, the file would end up with 3.
    zso.vtFb2ZaprKol = 3;
    zso.vtFb2ZaprPer = 30;
    QString shownProv;
    // Stands in for the cashier: notes what the window shows, then changes three fields and leaves
    // the count as it was.
    ws.onEditRow = [&](const QString &file) {
        shownProv = fk.getReprFromFile(file, 0, u("просмотр: проверка списания"), QString()).trimmed();
        ASSERT_TRUE(fk.setReprToFile(file, 0, u("просмотр: проверка списания"), u("Текущего")));
        ASSERT_TRUE(fk.setReprToFile(file, 0, u("просмотр: повторное списание"), u("Текущего с авт.проверкой ответа")));
        ASSERT_TRUE(fk.setReprToFile(file, 0, u(per), QStringLiteral("45")));
    };
    EXPECT_EQ(zso.alkVtSetRegim(nullptr), 0);
    EXPECT_EQ(ws.editRows, QStringList{u("Установка режима пров./повт.")});
    // An option not yet set is shown as a choice from the menu.
    EXPECT_EQ(shownProv, u("Выбор из меню"));
    // The message gives the count from the object, 3, while the file keeps 7. The changed period
    // is not in the text.
    EXPECT_EQ(zso.getLastMsg(), u("Режим пров./повт. установлен\r\nпросмотр: проверка списания - Текущего\r\n"
                                  "просмотр: повторное списание - Текущего с авт.проверкой ответа\r\n"
                                  "запрос марок по справке Б: количество запросов - 3"));
    EXPECT_EQ(optField("просмотр: проверка списания"), u("Текущего"));
    EXPECT_EQ(optField("просмотр: повторное списание"), u("Текущего с авт.проверкой ответа"));
    EXPECT_EQ(optField(kol), QStringLiteral("7"));
    EXPECT_EQ(optField(per), QStringLiteral("45"));
    // The object follows the file at once: 30 becomes 45 without reading the options again.
    EXPECT_EQ(zso.vtFb2ZaprPer, 45);

    // Cancelled: nothing written.
    ws.editRowAnswer = 0;
    ws.onEditRow = [&](const QString &file) {
        ASSERT_TRUE(fk.setReprToFile(file, 0, u("просмотр: проверка списания"), u("Выбор из меню")));
    };
    EXPECT_EQ(zso.alkVtSetRegim(nullptr), 1);
    EXPECT_TRUE(zso.getLastMsg().startsWith(u("Отмена установки режима пров./повт.\r\n")));
    EXPECT_EQ(optField("просмотр: проверка списания"), u("Текущего"));
    EXPECT_EQ(zso.vtProsmProvOpt, u("Текущего"));
    // A window that failed to open also gives 1, but with a message of its own, so the two can be
    // told apart.
    ws.editRowRc = 1;
    EXPECT_EQ(zso.alkVtSetRegim(nullptr), 1);
    EXPECT_EQ(zso.getLastMsg(), u("Ошибки открытия окна"));
}

TEST_F(EgaisZsoVtProsmTest, TheShiftRepeatTakesOnlyARefusedAct)
{
    utmUp();
    ASSERT_TRUE(fk.setReprToFile(alkOptVtFn, 0, u("списание"), u("в конце смены по отдельному отчёту")));
    // The options are read again after the change: writing off at the end of a shift uses the
    // prefix s, and the numbers and paths below are built with it.
    ASSERT_EQ(zso.alkInitParm(), 0);
    ASSERT_EQ(zso.vtPrefix, QStringLiteral("s"));
    peer.on("POST", "/opt/in/ActWriteOffShop_v2", QByteArray("<A><url>kv-n</url><sign/><ver/></A>"));
    zso.alkMesto = u("Зал");
    zso.alkSpravVid = u("Весь алкоголь");
    ASSERT_EQ(zso.alkSetParm(), 0);
    sprav("4600000000028");
    // The shift's act of two bottles of one barcode.
    zso.vtZ = ParaZI(12, 0);
    // The folder has no acts or markers yet, so the shift starts at 0001.
    zso.setNextVtZ(zso.vtZ);
    ASSERT_EQ(zso.vtPref, QStringLiteral("s0012_0001"));
    // Both paths hang on vtPref, so they are set after the numbering and before the first bottle
    // is added.
    zso.vtSmenBarFfn = zso.vtDir + zso.vtPref + QStringLiteral("_bar.bin");
    zso.vtSmenMrkPref = zso.vtDir + zso.vtPref + QStringLiteral("_mrk");
    // Two marks under one barcode go into the same marks file, which later moves to the new number
    // as a whole.
    for (const char *m : {"M1", "M2"}) {
        zso.vtAddShk = QStringLiteral("4600000000028");
        zso.vtAddMarka = u(m);
        zso.vtAddPref.clear();
        ASSERT_EQ(zso.alkVtAddBarMrk(), 0);
    }
    ASSERT_FALSE(zso.creVtSmenSpisAkt().isEmpty()) << zso.getLastMsg().toStdString();
    // The repeat takes a new number and changes vtAktFfn, so the path of the first act is kept
    // here.
    const QString akt = zso.vtAktFfn;
    // Matches the 0012 in the act's name.
    lastFrStat.lastShift = 12;

    // Still waiting for EGAIS: nothing is sent.
    ASSERT_TRUE(fk.setReprToFile(akt, 0, u("состояние"), u("акт отправлен")));
    // Everything else is ready for a repeat; the waiting state alone holds it back, before a
    // window is opened or anything posted.
    EXPECT_EQ(zso.alkVtPovtSpisLastZall(nullptr), 1);
    EXPECT_EQ(zso.getLastMsg(), u("Нет отклонённого акта для повторного списания."));
    EXPECT_EQ(posts(), 0);
    EXPECT_EQ(aws.last, nullptr);

    // Refused: its goods and marks go under the next number, the rest to
    // the error folder; the new act is conducted on its first check.
    ASSERT_TRUE(fk.setReprToFile(akt, 0, u("состояние"), u("акт не принят")));
    // The receipt kv-n is the one the post above answers with, so the ticket belongs to the new
    // act and not to the refused one.
    peer.on("GET", "/opt/out",
            "<?xml version=\"1.0\"?><A><url replyId=\"kv-n\">" + peer.url(QStringLiteral("/opt/out/Ticket/5")).toUtf8()
                + "</url></A>");
    peer.on("GET", "/opt/out/Ticket/5",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ns:Documents xmlns:ns=\"http://fsrar.ru/WEGAIS/WB_DOC_SINGLE_01\" "
            "xmlns:tc=\"http://fsrar.ru/WEGAIS/Ticket\"><ns:Document><ns:Ticket><tc:OperationResult><tc:OperationResult>"
            "Accepted</tc:OperationResult><tc:OperationComment>ок</tc:OperationComment></tc:OperationResult></ns:Ticket>"
            "</ns:Document></ns:Documents>");
    peer.on("DELETE", "/opt/out/Ticket/5", QByteArray());
    EXPECT_EQ(zso.alkVtPovtSpisLastZall(nullptr), 0) << zso.getLastMsg().toStdString();
    // One post in the whole test: building the first act sent nothing.
    EXPECT_EQ(posts(), 1);
    ASSERT_TRUE(aws.last);
    EXPECT_TRUE(aws.last->msg.contains(u("Смена №12. Акт s0012_0002"))) << aws.last->msg.toStdString();
    // The repeat must not bring the report of the tare operations into the window again.
    EXPECT_FALSE(aws.last->msg.contains(u("Отчёт по операциям вскрытия тары.")));
    EXPECT_TRUE(prot().contains(u("Смена №12. Акт s0012_0002"))) << prot().toStdString();
    const QString np = QStringLiteral("s0012_0002");
    EXPECT_EQ(head(np, "состояние"), u("акт проведён"));
    // The marks file changed its prefix, while the refused header is in the error folder under its
    // old name.
    EXPECT_TRUE(QFileInfo::exists(zso.vtDir + np + QStringLiteral("_mrk_4600000000028.bin")));
    EXPECT_TRUE(QFileInfo::exists(zso.vtErrDir + QStringLiteral("s0012_0001_akt.bin")));
    // Nothing of the old number is left behind, so the refused act cannot be picked up again.
    EXPECT_TRUE(QDir(zso.vtDir).entryList({QStringLiteral("s0012_0001*")}, QDir::Files).isEmpty());
    const QString aco = QString::fromUtf8(readBytes(zso.vtDir + np + QStringLiteral("_aco.xml")));
    // Both bottles are in the rebuilt document, so no mark was lost on the way to the new number.
    EXPECT_TRUE(aco.contains(QStringLiteral("M1")) && aco.contains(QStringLiteral("M2"))) << aco.toStdString();
}

TEST_F(EgaisZsoVtProsmTest, AnUnsentActSentFromTheViewWithoutWaiting)
{
    utmUp();
    peer.on("POST", "/opt/in/ActWriteOff_v3", QByteArray("<A><url>kv-u</url><sign/><ver/></A>"));
    // The mark is the text act() writes into the marks file, so the act's bottle is known to the
    // register rests under its FB number. The call gives false on success.
    ASSERT_FALSE(reg3->alkAddFb2Mrk(QStringLiteral("FB-000000004"), QStringLiteral("MARK-v0012_0004")));
    // No receipt was ever got, so unlike the waiting act of the check test this one may be sent.
    act(QStringLiteral("v0012_0004"), "ошибка при передаче");
    // Index 0 repeats the current act without the automatic check of the answer.
    ws.chosen = 0;
    view({{"POVTSPIS", 0}});
    EXPECT_EQ(ws.chooses, QStringList{u("Повторное списание актов списания|Текущего,Текущего с авт.проверкой ответа")});
    EXPECT_EQ(ws.tableErrors.last(), u("0|Акт v0012_0004 успешно завершён"));
    // Success here means only that the module took the document; the act is not conducted yet, as
    // no answer was waited for.
    EXPECT_EQ(head(QStringLiteral("v0012_0004"), "состояние"), u("квитанция получена"));
    EXPECT_EQ(posts(), 1);
    EXPECT_TRUE(prot().contains(u("v0012_0004"))) << prot().toStdString();
    // Sent without the check: its window is gone at once.
    EXPECT_EQ(aws.alive, 0);
}
