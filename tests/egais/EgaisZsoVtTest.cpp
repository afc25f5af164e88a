// Opening of tare at the desk: the act of one bottle (by its register-3 form
// B or by the hall directory), its sending to the loopback transport module,
// the reading of its tickets and the check of every act with its summary.
#include "egais/AvtRptDouble.h"
#include "egais/EgaisReg3Ost.h"
#include "egais/EgaisZsoEnv.h"
#include "egais/QtPrint.h"
#include "support/FailingFs.h"
#include "support/FsyncLog.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <memory>
#include "support/Steps.h"

using namespace z7test;

namespace {

// The Russian field names, states and messages are UTF-8 literals in this source. They are decoded
// explicitly so that comparisons with the program's QString values do not depend on how a plain
// const char * is converted.
QString u(const char *s) { return QString::fromUtf8(s); }

// An act is a group of files in zso.vtDir that share a prefix such as v0012_0001: _akt.bin holds
// its header, _bar.bin the barcodes, _mrk_<barcode>.bin the marks, _aco.xml the document and
// _zs0TicketN.xml the tickets. Tests lay such files by hand or let zso make them, script the
// transport module's answers through peer, then check the files, the requests and the last
// message.
class EgaisZsoVtTest : public EgaisZsoEnv
{
protected:
    // A failed ASSERT here keeps the test body from running. The services pointer is handed to
    // g.keep before it is replaced, so the value kept is the one from before the double. The
    // folders are made after zso.init(), from the paths that zso holds by then.
    void SetUp() override
    {
        g.keep(AvtRptServices::services);
        AvtRptServices::services = &aws;
        ASSERT_TRUE(startAll());
        ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
        QDir().mkpath(zso.vtDir);
        QDir().mkpath(zso.vtArhDir);
        QDir().mkpath(glob.prhDir);
        bool ok = false;
        reg3.reset(new EgaisReg3Ost(&ok));
        ASSERT_TRUE(ok);
        reg3->init();
        // zso gets a plain pointer, while the fixture owns the register. reg3 must therefore stay
        // alive for as long as a test calls zso.
        zso.vtReg3 = reg3.get();
        zso.alkMesto = u("Зал");
        zso.alkSpravVid = u("Весь алкоголь");
        ASSERT_EQ(zso.alkSetParm(), 0);
    }
    // Adds one product to the hall directory. Products added here share the name and the alcohol
    // code AC-V, and differ by barcode alone.
    void sprav(const char *bar)
    {
        const QString f = zso.spravFfn;
        // The row count taken before the append is the zero-based index of the new row: 0 on the
        // first call with an empty directory, 1 on the second. Counting after the append would
        // address a row past the end.
        const int r = fk.getRowsOfFile(f, false);
        ASSERT_EQ(fk.dobavRecDflt(f, 1), 0);
        ASSERT_TRUE(fk.setReprToFile(f, r, u("производитель:принадлежность"), QStringLiteral("UL")));
        ASSERT_TRUE(fk.setReprToFile(f, r, u("название"), u("Водка")));
        ASSERT_TRUE(fk.setReprToFile(f, r, u("алк.код"), QStringLiteral("AC-V")));
        ASSERT_TRUE(fk.setReprToFile(f, r, u("штрихкод"), QString::fromUtf8(bar)));
    }
    // Reads one header field of an act from row 0, with an empty string as the fallback. The
    // file's description is registered first, since the field is looked up by name. Z7_STEP takes
    // the place of ASSERT, which can return only from a void function.
    QString head(const QString &pref, const char *field)
    {
        const QString ffn = zso.vtDir + pref + QStringLiteral("_akt.bin");
        Z7_STEP(fk.setFileAttrIfNew(ffn, zso.alkSpisAktDsr, false, false, true) >= 0);
        return fk.getReprFromFile(ffn, 0, u(field), QString()).trimmed();
    }
    // Lays the header of an act and nothing else: no goods, no marks, no document. With the
    // default kvit the act has no receipt, which stands for one that was not sent.
    void act(const QString &pref, const char *state, const char *kvit = "")
    {
        const QString ffn = zso.vtDir + pref + QStringLiteral("_akt.bin");
        ASSERT_GE(fk.setFileAttrIfNew(ffn, zso.alkSpisAktDsr, false, false, true), 0);
        // Emptying the file first leaves exactly one record after the append. A test can thus call
        // act() again for the same prefix to give the act a new state, and row 0 is still the
        // right row.
        ASSERT_TRUE(fk.setFile(ffn, QByteArray()));
        ASSERT_EQ(fk.dobavRecDflt(ffn, 1), 0);
        ASSERT_TRUE(fk.setReprToFile(ffn, 0, u("ном.док."), pref));
        ASSERT_TRUE(fk.setReprToFile(ffn, 0, u("состояние"), u(state)));
        ASSERT_TRUE(fk.setReprToFile(ffn, 0, u("квитанция"), u(kvit)));
    }
    // A file that cannot be opened reads as an empty string, so a contains() check on it fails
    // with a plain message.
    QString text(const QString &ffn) const
    {
        QFile f(ffn);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Keeps the sending requests and drops the GET polls, so a test can count sendings however
    // often the module's lists were asked for. The list covers all requests since the start or
    // since the last peer.requests.clear().
    QList<QByteArray> posts() const
    {
        QList<QByteArray> out;
        for (const QByteArray &l : peer.lines())
            if (l.startsWith("POST"))
                out << l;
        return out;
    }
    // Wraps the inner part of a ticket in its envelope. The tc prefix used by the callers'
    // fragments is declared on the root element here, so a fragment is readable XML only inside
    // this wrapper.
    static QByteArray ticket(const QByteArray &inner)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ns:Documents xmlns:ns=\"http://fsrar.ru/WEGAIS/WB_DOC_SINGLE_01\" "
               "xmlns:tc=\"http://fsrar.ru/WEGAIS/Ticket\"><ns:Document><ns:Ticket>"
               + inner + "</ns:Ticket></ns:Document></ns:Documents>";
    }
    // A module that is up and has nothing waiting: both document lists are empty. A test that
    // needs an answer or a failure calls peer.on for the same path later, and the later answer
    // takes effect.
    void utmUp()
    {
        peer.on("GET", "/diagnosis", "<a><CN>030000123456</CN></a>");
        peer.on("GET", "/opt/out", "<?xml version=\"1.0\"?><A></A>");
        peer.on("GET", "/opt/in", "<?xml version=\"1.0\"?><A></A>");
    }
    // The transport module that takes a repeated act, the bottle's mark in
    // register 3.
    void readyForRepeat()
    {
        utmUp();
        // With no tick and no wait, a repeat does not hold the test up in real time.
        zso.avt.tickMs = 0;
        zso.spisParamWaitSec = 0;
        peer.on("POST", "/opt/in/ActWriteOff_v3", QByteArray("<A><url>kv-r</url><sign/><ver/></A>"));
        // alkAddFb2Mrk reports success as false, the reverse of setReprToFile above, hence
        // ASSERT_FALSE.
        ASSERT_FALSE(reg3->alkAddFb2Mrk(QStringLiteral("FB-000000001"), QStringLiteral("MARK-R3")));
    }
    // A sent act of one bottle, with its goods, marks, document and ticket.
    void bottleAct(const QString &pref, const char *state)
    {
        act(pref, state, "kv-1");
        writeBytes(zso.vtDir + pref + QStringLiteral("_bar.bin"), "4600000000011");
        writeBytes(zso.vtDir + pref + QStringLiteral("_mrk_4600000000011.bin"), "MARK-R3");
        writeBytes(zso.vtDir + pref + QStringLiteral("_aco.xml"), "<old/>");
        // A repeat must leave this ticket behind with the refused act. If it followed the act to
        // the new number, the old refusal would be read as the answer to the new sending.
        writeBytes(zso.vtDir + pref + QStringLiteral("_zs0Ticket1.xml"), "<old/>");
    }
    // Opens one bottle in shift 12, so the act's prefix starts with v0012_. The result is 0 on
    // success and 1 on failure. The receipt and the prefix come back through kvit and pref, and
    // the reason for a failure is in zso.getLastMsg().
    int open(const char *bar, const char *mark, QString *kvit, QString *pref)
    {
        return zso.alkVskrTariPoz(false, u(bar), u("Водка"), u(mark), kvit, pref, ParaZI(12, 0), nullptr);
    }
    std::unique_ptr<EgaisReg3Ost> reg3;
    AvtRptServicesDouble aws;
};

} // namespace

// The mark decides the kind of act. With a form B in register 3 the act goes to ActWriteOff_v3,
// otherwise the barcode is looked up in the hall directory and the act goes to ActWriteOffShop_v2.
// The two paths answer with different receipts, kv-3 and kv-2, so the receipt alone shows which
// was used.
TEST_F(EgaisZsoVtTest, ABottleByItsFormBOrByTheHallDirectory)
{
    utmUp();
    peer.on("POST", "/opt/in/ActWriteOff_v3", QByteArray("<A><url>kv-3</url><sign/><ver/></A>"));
    peer.on("POST", "/opt/in/ActWriteOffShop_v2", QByteArray("<A><url>kv-2</url><sign/><ver/></A>"));
    ASSERT_FALSE(reg3->alkAddFb2Mrk(QStringLiteral("FB-000000001"), QStringLiteral("MARK-R3")));

    // Form B found: a register-3 act though the barcode is in no directory.
    QString kvit = QStringLiteral("old"), pref = QStringLiteral("old");
    ASSERT_EQ(open("4600000000011", "MARK-R3", &kvit, &pref), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(pref, QStringLiteral("v0012_0001"));
    EXPECT_EQ(kvit, QStringLiteral("kv-3"));
    EXPECT_EQ(posts(), (QList<QByteArray>{"POST /opt/in/ActWriteOff_v3"}));
    const QString aco = text(zso.vtDir + QStringLiteral("v0012_0001_aco.xml"));
    EXPECT_TRUE(aco.contains(QStringLiteral("FB-000000001")) && aco.contains(QStringLiteral("MARK-R3"))) << qPrintable(aco);
    EXPECT_EQ(head(pref, "комент.Акта"), u("Смена 12. Вскрытие тары 4600000000011"));
    EXPECT_EQ(head(pref, "состояние"), u("квитанция получена"));
    EXPECT_EQ(zso.alkVtGetBar(pref), QStringLiteral("4600000000011"));
    EXPECT_EQ(zso.alkVtGetMarka(pref), QStringLiteral("MARK-R3"));

    // Without form B: by the hall directory, the next number.
    sprav("4600000000028");
    ASSERT_EQ(open("4600000000028", "MARK-H", &kvit, &pref), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(pref, QStringLiteral("v0012_0002"));
    EXPECT_EQ(kvit, QStringLiteral("kv-2"));
    EXPECT_TRUE(text(zso.vtDir + QStringLiteral("v0012_0002_aco.xml")).contains(QStringLiteral("AC-V")));

    // Refusals use no number and leave no file.
    const QStringList before = QDir(zso.vtDir).entryList(QDir::Files, QDir::Name);
    struct Case {
        const char *bar, *mark;
        bool reg3Only;
        const char *msg;
    };
    const Case cases[] = {
        {"4600000000028", "MARK-X", true, "Марка для алкоголя 4600000000028: <Водка> не найдена в справочнике марок региста 3"},
        {"4699999999999", "MARK-X", false, "Алкоголь 4699999999999: <Водка> не найден в справочнике алкоголя"},
        {"46/../x", "MARK-R3", false, "Недопустимый штрихкод <46/../x>."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bar);
        zso.vtReg3Only = c.reg3Only;
        EXPECT_EQ(open(c.bar, c.mark, &kvit, &pref), 1);
        EXPECT_EQ(zso.getLastMsg(), u(c.msg));
        // Both outputs are emptied on a refusal. Before the first case they still hold v0012_0002
        // and kv-2 from the opening above, which a caller could take for the refused bottle's act.
        EXPECT_TRUE(pref.isEmpty() && kvit.isEmpty());
        EXPECT_EQ(QDir(zso.vtDir).entryList(QDir::Files, QDir::Name), before);
    }
    EXPECT_EQ(posts().size(), 2);
}

// A failed sending is not a failed opening: the result is 1, yet pref is filled because the act is
// on the disk. A caller must tell the two apart by pref and the message, or the same bottle would
// be opened twice.
TEST_F(EgaisZsoVtTest, AFailedSendingKeepsTheActForTheNextCheck)
{
    utmUp();
    peer.on("POST", "/opt/in/ActWriteOff_v3", QByteArray("boom"), 500);
    ASSERT_FALSE(reg3->alkAddFb2Mrk(QStringLiteral("FB-000000001"), QStringLiteral("MARK-R3")));
    QString kvit, pref;
    EXPECT_EQ(open("4600000000011", "MARK-R3", &kvit, &pref), 1);
    EXPECT_EQ(pref, QStringLiteral("v0012_0001"));
    EXPECT_TRUE(kvit.isEmpty());
    EXPECT_TRUE(zso.getLastMsg().contains(u("Вскрытие тары зафиксировано."))) << zso.getLastMsg().toStdString();
    EXPECT_EQ(head(pref, "состояние"), u("ошибка при передаче"));
    EXPECT_EQ(zso.alkVtGetMarka(pref), QStringLiteral("MARK-R3"));
    EXPECT_TRUE(QFileInfo::exists(zso.vtDir + QStringLiteral("v0012_0001.lsn")));

    // The next check of all acts sends it again.
    peer.on("POST", "/opt/in/ActWriteOff_v3", QByteArray("<A><url>kv-3</url><sign/><ver/></A>"));
    // The result is 1 although the sending succeeds: a receipt says only that the module took the
    // act, and without a ticket the act still counts as unfinished. The two posts are the failed
    // one and its repeat.
    EXPECT_EQ(zso.alkVtProvAllDat(true), 1);
    EXPECT_EQ(posts().size(), 2);
    EXPECT_EQ(head(pref, "состояние"), u("квитанция получена"));
    EXPECT_EQ(head(pref, "квитанция"), QStringLiteral("kv-3"));
    EXPECT_EQ(zso.getLastMsg(), u("Всего актов 1. Из них: ошибочных 0, незавершённых 1."));
}

// A later send of the act builds its document from the barcode and the mark
// read back: both are on the disk before they take their names.
TEST_F(EgaisZsoVtTest, TheBottlesBarcodeAndMarkAreOnTheDisk)
{
    utmUp();
    peer.on("POST", "/opt/in/ActWriteOff_v3", QByteArray("boom"), 500);
    ASSERT_FALSE(reg3->alkAddFb2Mrk(QStringLiteral("FB-000000001"), QStringLiteral("MARK-R3")));
    QString kvit, pref;
    QStringList steps;
    {
        // The log lives in this block alone, so its steps are those of the opening and not of the
        // later reads.
        FsyncLog log;
        ASSERT_EQ(open("4600000000011", "MARK-R3", &kvit, &pref), 1);
        steps = log.steps();
    }
    ASSERT_EQ(pref, QStringLiteral("v0012_0001"));
    // The folder is resolved to its canonical path before it is compared with the paths in the
    // log. A symbolic link on the way to it would otherwise make every comparison miss.
    const QString dir = QFileInfo(zso.vtDir).canonicalFilePath() + QLatin1Char('/');
    const QString all = steps.join(QLatin1Char(' '));
    for (const QString &name : {QStringLiteral("v0012_0001_bar.bin"), QStringLiteral("v0012_0001_mrk_4600000000011.bin")}) {
        SCOPED_TRACE(name.toStdString());
        // The rename step is looked up by the final name, and its index splits the log. The data
        // must be synced before it, or a crash could leave the final name on an incomplete file.
        const int named = steps.indexOf(QStringLiteral("rename ") + dir + name);
        ASSERT_GE(named, 0) << all.toStdString();
        bool dataSynced = false;
        // A prefix match is enough, since the data is synced while the file still has a temporary
        // name that begins with the final one.
        for (int i = 0; i < named; ++i)
            dataSynced = dataSynced || steps.at(i).startsWith(QStringLiteral("sync ") + dir + name);
        EXPECT_TRUE(dataSynced) << all.toStdString();
        // After the rename the folder itself must be synced, or the new name could be lost in a
        // crash. chopped(1) takes off the closing slash, because the log names the folder without
        // it.
        EXPECT_TRUE(steps.mid(named + 1).contains(QStringLiteral("sync ") + dir.chopped(1))) << all.toStdString();
    }
    EXPECT_EQ(zso.alkVtGetMarka(pref), QStringLiteral("MARK-R3"));
}

// An opening whose bottle file cannot be written keeps the numbering's
// marker: the act moved to the archive afterwards keeps its number to
// itself, and the next opening does not take it again (its archive copy
// would go over the first's).
TEST_F(EgaisZsoVtTest, AnOpeningNotKeptLeavesTheNumberingItsMarker)
{
    utmUp();
    peer.on("POST", "/opt/in/ActWriteOff_v3", QByteArray("<A><url>kv-3</url><sign/><ver/></A>"));
    ASSERT_FALSE(reg3->alkAddFb2Mrk(QStringLiteral("FB-000000001"), QStringLiteral("MARK-R3")));
    QString kvit, pref;
    {
        // A folder stands where the barcode file should go, so that file cannot be written. The
        // block ends the obstacle before the act is archived and the next bottle is opened.
        FailingPath bar(zso.vtDir + QStringLiteral("v0012_0001_bar.bin"), FsFailure::FolderInPlace);
        ASSERT_TRUE(bar.ready());
        EXPECT_EQ(open("4600000000011", "MARK-R3", &kvit, &pref), 1);
    }
    EXPECT_TRUE(zso.getLastMsg().contains(u("Вскрытие тары v0012_0001 не зафиксировано."))) << zso.getLastMsg().toStdString();
    EXPECT_TRUE(QFileInfo::exists(zso.vtDir + QStringLiteral("v0012_0001.lsn")));
    // An act whose bottle is not recorded must not be sent, since a later sending could not
    // rebuild its document.
    EXPECT_TRUE(posts().isEmpty());
    ASSERT_EQ(zso.alkVtAktToArhPref(QStringLiteral("v0012_0001")), 0) << zso.getLastMsg().toStdString();
    ASSERT_EQ(open("4600000000011", "MARK-R3", &kvit, &pref), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(pref, QStringLiteral("v0012_0002"));
}

// The first ticket tells whether the act was accepted, the second whether it was conducted. In the
// second case Accepted in Ticket1 is followed by Accepted in the OperationResult of Ticket2, so
// the state is "акт проведён" and the comment comes from Ticket2.
TEST_F(EgaisZsoVtTest, TheTicketsOfAnAct)
{
    const QString pref = QStringLiteral("v0012_0001");
    const QString akt = zso.vtDir + pref + QStringLiteral("_akt.bin");
    const auto put = [&](const char *name, const QByteArray &body) {
        writeBytes(zso.vtDir + pref + QLatin1Char('_') + QString::fromUtf8(name), body);
    };
    struct Case {
        const char *what;
        QList<QPair<const char *, QByteArray>> tickets;
        const char *state, *comment;
        // Tells whether the ticket's comment must also reach the last message: it does for a
        // refusal and does not for a conducted act.
        bool error;
    };
    const Case cases[] = {
        {"refused with a comment",
         {{"zs0Ticket1.xml", ticket("<tc:Result><tc:Conclusion>Rejected</tc:Conclusion><tc:Comments>Нет остатка</tc:Comments></tc:Result>")}},
         "акт не принят", "Нет остатка", true},
        {"accepted, then conducted",
         {{"zs0Ticket1.xml", ticket("<tc:Result><tc:Conclusion>Accepted</tc:Conclusion><tc:Comments>ок</tc:Comments></tc:Result>")},
          {"zs0Ticket2.xml",
           ticket("<tc:OperationResult><tc:OperationResult>Accepted</tc:OperationResult><tc:OperationComment>проведён</tc:OperationComment></tc:OperationResult>")}},
         "акт проведён", "проведён", false},
        // Cut short: the reduction reads nothing, the text search the conclusion.
        {"read by text",
         {{"zs0Ticket1.xml", QByteArray("<ns:Documents><ns:Document><tc:Conclusion>Rejected</tc:Conclusion>"
                                        "<tc:Comments>Марка списана</tc:Comments>")}},
         "акт не принят", "Марка списана", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Tickets are found by the act's prefix, and the cases share one prefix. Without this
        // clearing, Ticket2 of one case would be read as an answer in the next.
        for (const QString &f : QDir(zso.vtDir).entryList(QDir::Files))
            QFile::remove(zso.vtDir + f);
        act(pref, "акт отправлен", "kv-1");
        for (const auto &t : c.tickets)
            put(t.first, t.second);
        // The message is emptied by hand so that the check below sees what this call wrote and not
        // a comment from the case before.
        zso.lastMsgText.clear();
        EXPECT_EQ(zso.alkVskrTariProvSpis(nullptr, akt, pref, false), 0);
        EXPECT_EQ(head(pref, "состояние"), u(c.state));
        EXPECT_EQ(head(pref, "комент.Ответа"), u(c.comment));
        EXPECT_EQ(zso.getLastMsg().contains(u(c.comment)), c.error) << zso.getLastMsg().toStdString();
        EXPECT_EQ(zso.alkVtTicketPoz(pref).size(), c.tickets.size());
        EXPECT_TRUE(QDir(zso.vtDir).entryList({QStringLiteral("*.txt")}, QDir::Files).isEmpty());
    }
    // Never sent: nothing is read, whatever its state.
    act(pref, "акт отправлен");
    EXPECT_EQ(zso.alkVskrTariProvSpis(nullptr, akt, pref, true), 0);
    EXPECT_EQ(head(pref, "состояние"), u("акт отправлен"));
    // This holds for the whole test: the tickets were read from the folder, with no request to the
    // module.
    EXPECT_TRUE(peer.lines().isEmpty());
}

TEST_F(EgaisZsoVtTest, TheSummaryOfAllActs)
{
    // No acts: the transport module is not asked.
    EXPECT_EQ(zso.alkVtProvAllDat(true), 0);
    EXPECT_TRUE(peer.lines().isEmpty());

    utmUp();
    act(QStringLiteral("v0012_0001"), "акт проведён", "kv-1");
    act(QStringLiteral("v0012_0002"), "акт проведён", "kv-2");
    act(QStringLiteral("v0012_0003"), "акт не принят", "kv-3");
    // One refused act is enough for the result 1, even with nothing left to wait for. The finished
    // acts are not sent again.
    EXPECT_EQ(zso.alkVtProvAllDat(true), 1);
    EXPECT_EQ(zso.getLastMsg(), u("Всего актов 3. Из них: ошибочных 1, незавершённых 0."));
    EXPECT_TRUE(posts().isEmpty());

    act(QStringLiteral("v0012_0003"), "акт проведён", "kv-3");
    zso.vtAvtArh = true;
    // The acts are counted before they leave the folder: the summary still says 3, though the
    // folder is empty afterwards.
    EXPECT_EQ(zso.alkVtProvAllDat(true), 0);
    EXPECT_EQ(zso.getLastMsg(), u("Всего актов 3. Из них: ошибочных 0, незавершённых 0."));
    // The conducted acts went to the archive.
    EXPECT_TRUE(zso.alkVtAktiAllSmen().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(zso.vtArhDir + QStringLiteral("v0012_0003_akt.bin")));

    // The module fails in the middle of the pass: the act whose answer could
    // not be fetched is named, and the result is a failure.
    act(QStringLiteral("v0012_0004"), "акт отправлен", "kv-4");
    // The reply list ties the ticket to the act by its receipt: replyId kv-4 matches the act's own
    // kv-4. The list itself arrives, and the fetch of the ticket it points to is what fails.
    peer.on("GET", "/opt/out",
            "<?xml version=\"1.0\"?><A><url replyId=\"kv-4\">" + peer.url(QStringLiteral("/opt/out/Ticket/44")).toUtf8()
                + "</url></A>");
    peer.on("GET", "/opt/out/Ticket/44", QByteArray("boom"), 500);
    EXPECT_EQ(zso.alkVtProvAllDat(true), 1);
    EXPECT_TRUE(zso.getLastMsg().contains(u("Акт v0012_0004 не проверен: "))) << zso.getLastMsg().toStdString();
    // The state must stay as it was, so that the next check asks for the same ticket again.
    EXPECT_EQ(head(QStringLiteral("v0012_0004"), "состояние"), u("акт отправлен"));
}

TEST_F(EgaisZsoVtTest, TheOpeningsOfAShiftInOneAct)
{
    sprav("4600000000028");
    sprav("4600000000035");
    zso.vtZ = ParaZI(12, 0);
    zso.vtPrefix = QStringLiteral("s");
    zso.setNextVtZ(zso.vtZ);
    ASSERT_EQ(zso.vtPref, QStringLiteral("s0012_0001"));
    // Both paths are built from vtPref, so they can be set only after setNextVtZ has chosen the
    // number.
    zso.vtSmenBarFfn = zso.vtDir + zso.vtPref + QStringLiteral("_bar.bin");
    zso.vtSmenMrkPref = zso.vtDir + zso.vtPref + QStringLiteral("_mrk");
    // alkVtAddBarMrk takes its input from three fields of zso, not from arguments. All three are
    // set on each call, or a bottle would inherit the mark or the prefix of the one before.
    const auto add = [&](const char *bar, const char *mark, const char *pref) {
        zso.vtAddShk = u(bar);
        zso.vtAddMarka = u(mark);
        zso.vtAddPref = u(pref);
        return zso.alkVtAddBarMrk();
    };
    ASSERT_EQ(add("4600000000028", "M1", "v0012_0001"), 0);
    ASSERT_EQ(add("4600000000035", "M2", ""), 0);
    ASSERT_EQ(add("4600000000028", "M3", "v0012_0002"), 0);
    EXPECT_EQ(column(zso.vtSmenBarFfn, u("штрихкод")), (QStringList{"4600000000028", "4600000000035"}));
    // One row for each barcode, with a count: M1 and M3 share 4600000000028 and give 2.000, while
    // M2 alone gives 1.000. The marks themselves are kept apart in one file for each barcode.
    EXPECT_EQ(column(zso.vtSmenBarFfn, u("кол-во")), (QStringList{"2.000", "1.000"}));
    const QString mrk = zso.vtSmenMrkPref + QStringLiteral("_4600000000028.bin");
    EXPECT_EQ(column(mrk, u("марка")), (QStringList{"M1", "M3"}));
    EXPECT_EQ(column(mrk, u("номер операции")), (QStringList{"v0012_0001", "v0012_0002"}));
    // A barcode that cannot name a file is refused.
    EXPECT_EQ(add("46/../1", "M4", ""), 1);
    // The refusal comes before the goods file is touched, so it still has its two rows.
    EXPECT_EQ(fk.getRowsOfFile(zso.vtSmenBarFfn, false), 2);

    const QString doc = zso.creVtSmenSpisAkt();
    ASSERT_FALSE(doc.isEmpty()) << zso.getLastMsg().toStdString();
    EXPECT_TRUE(doc.contains(QStringLiteral("M1")) && doc.contains(QStringLiteral("M3")) && doc.contains(QStringLiteral("M2")));
    EXPECT_EQ(head(zso.vtPref, "комент.Акта"), u("Смена 12. Вскрытие тары № 1"));
    // Positions are barcodes, not bottles: three openings make two positions.
    EXPECT_EQ(head(zso.vtPref, "позиций"), QStringLiteral("2"));
}

TEST_F(EgaisZsoVtTest, ARepeatOnlyAfterARefusal)
{
    readyForRepeat();
    // A fatal failure inside readyForRepeat returns from that method alone, so the test has to
    // stop itself.
    if (HasFatalFailure())
        return;
    struct Case {
        const char *pref, *state, *taken, *newPref, *msg;
        int rc;
    };
    const Case cases[] = {
        {"v0012_0003", "акт не проведён", "", "v0012_1003", "Акт v0012_0003 повторно списан", 0},
        {"v0012_9500", "акт не принят", "", "v0012_1500", "Акт v0012_9500 повторно списан", 0},
        // The next number already holds an act's files: on by 1000 again.
        {"v0012_0004", "акт не принят", "v0012_1004_zs0Ticket1.xml", "v0012_2004", "Акт v0012_0004 повторно списан", 0},
        {"v0012_0005", "акт проведён", "", "", "Акт v0012_0005 успешно завершён. Повторное списание недопустимо.", 1},
        {"v0012_0006", "акт отправлен", "", "", "Акт v0012_0006 ожидает ответа ЕГАИС. Повторное списание недопустимо.", 1},
        {"v0012_0007", "квитанция получена", "", "", "Акт v0012_0007 ожидает ответа ЕГАИС. Повторное списание недопустимо.", 1},
    };
    QDir().mkpath(zso.vtErrDir);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pref);
        const QString pref = u(c.pref);
        bottleAct(pref, c.state);
        if (*c.taken)
            writeBytes(zso.vtDir + u(c.taken), "x");
        ASSERT_EQ(zso.alkCreVtAkti(), 0);
        // Requests add up over the cases, so each case compares with the count taken just before
        // its own repeat.
        const int before = posts().size();
        // With 0 as the second argument the repeat returns once the act is sent. With 1 it goes on
        // to wait for the ticket, as ARepeatWaitsForItsAnswer shows.
        EXPECT_EQ(zso.alkVtAktPovtSpis(pref, 0), c.rc);
        EXPECT_EQ(zso.getLastMsg(), u(c.msg));
        if (c.rc != 0) {
            EXPECT_EQ(posts().size(), before);
            EXPECT_EQ(head(pref, "состояние"), u(c.state));
            continue;
        }
        const QString np = u(c.newPref);
        EXPECT_EQ(posts().size(), before + 1);
        EXPECT_EQ(head(np, "состояние"), u("квитанция получена"));
        // The number is kept inside the header as well as in the file names, and both must change
        // together.
        EXPECT_EQ(head(np, "ном.док."), np);
        EXPECT_EQ(zso.alkVtGetMarka(np), QStringLiteral("MARK-R3"));
        // The old act's files are kept in the error folder, none left here.
        EXPECT_TRUE(QFileInfo::exists(zso.vtErrDir + pref + QStringLiteral("_akt.bin")));
        EXPECT_TRUE(QFileInfo::exists(zso.vtErrDir + pref + QStringLiteral("_zs0Ticket1.xml")));
        EXPECT_TRUE(QDir(zso.vtDir).entryList({pref + QStringLiteral("*")}, QDir::Files).isEmpty());
        EXPECT_TRUE(zso.alkVtTicketPoz(np).isEmpty());
    }
}

// The numbers a repeat may take are those of the tare folder and of the
// program's own record of the acts it moved out: a name laid in the error
// folder (in the exchange folder) takes none, and a number the program moved
// there stays taken when its files are gone from it.
TEST_F(EgaisZsoVtTest, ARepeatsNumberIsTheProgramsOwnRecordNotTheErrorFolder)
{
    readyForRepeat();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(QDir().mkpath(zso.vtErrDir));
    ASSERT_TRUE(writeBytes(zso.vtErrDir + QStringLiteral("v0012_1003_akt.bin"), "x"));
    // The cases build on each other and must keep this order: the act made by the first is refused
    // and repeated by the second. The third starts from 9003, whose next numbers 1003 and 2003 are
    // both taken by then, so it gets 3003.
    const struct {
        const char *pref, *newPref;
        bool errorFolderEmptied;
    } cases[] = {
        {"v0012_0003", "v0012_1003", false}, // the planted name takes nothing
        {"v0012_1003", "v0012_2003", false},
        // 1003 went out by the program, 2003 is in the tare folder
        {"v0012_9003", "v0012_3003", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pref);
        const QString pref = u(c.pref);
        // v0012_1003 already exists as the result of the first case. Only its state is changed, so
        // its own goods and marks go through the second repeat.
        if (QFileInfo::exists(zso.vtDir + pref + QStringLiteral("_akt.bin")))
            ASSERT_TRUE(fk.setReprToFile(zso.vtDir + pref + QStringLiteral("_akt.bin"), 0, u("состояние"), u("акт не принят")));
        else
            bottleAct(pref, "акт не принят");
        if (c.errorFolderEmptied) {
            ASSERT_TRUE(QDir(zso.vtErrDir).removeRecursively());
            ASSERT_TRUE(QDir().mkpath(zso.vtErrDir));
        }
        ASSERT_EQ(zso.alkCreVtAkti(), 0);
        ASSERT_EQ(zso.alkVtAktPovtSpis(pref, 0), 0) << zso.getLastMsg().toStdString();
        EXPECT_EQ(head(u(c.newPref), "ном.док."), u(c.newPref));
        EXPECT_EQ(head(u(c.newPref), "состояние"), u("квитанция получена"));
    }
}

TEST_F(EgaisZsoVtTest, TheShiftRunNeedsTheEndOfShiftOption)
{
    // The option's fallback is one act per bottle at the desk.
    EXPECT_EQ(zso.alkVtSpisZall(ParaZI(12, 0), nullptr), 1);
    EXPECT_EQ(zso.getLastMsg(), u("Опция 'списание' не 'в конце смены по отдельному отчёту'"));
    // The refusal comes before anything reaches the report services, and no act is begun in the
    // folder.
    EXPECT_EQ(aws.last, nullptr);
    EXPECT_TRUE(QDir(zso.vtDir).entryList(QDir::Files).isEmpty());
}

TEST_F(EgaisZsoVtTest, ARepeatWaitsForItsAnswer)
{
    utmUp();
    zso.avt.tickMs = 0;
    zso.spisParamWaitSec = 0;
    peer.on("POST", "/opt/in/ActWriteOff_v3", QByteArray("<A><url>kv-r</url><sign/><ver/></A>"));
    // The ticket is listed under kv-r, the receipt that the repeated sending gets, and not under
    // kv-1 of the refused act. The wait can succeed only if the new receipt is the one looked for.
    peer.on("GET", "/opt/out",
            "<?xml version=\"1.0\"?><A><url replyId=\"kv-r\">" + peer.url(QStringLiteral("/opt/out/Ticket/7")).toUtf8()
                + "</url></A>");
    peer.on("GET", "/opt/out/Ticket/7",
            ticket("<tc:OperationResult><tc:OperationResult>Accepted</tc:OperationResult><tc:OperationComment>ок</tc:OperationComment></tc:OperationResult>"));
    peer.on("DELETE", "/opt/out/Ticket/7", QByteArray());
    ASSERT_FALSE(reg3->alkAddFb2Mrk(QStringLiteral("FB-000000001"), QStringLiteral("MARK-R3")));
    const QString pref = QStringLiteral("v0012_0002");
    act(pref, "акт не проведён", "kv-1");
    writeBytes(zso.vtDir + pref + QStringLiteral("_bar.bin"), "4600000000011");
    writeBytes(zso.vtDir + pref + QStringLiteral("_mrk_4600000000011.bin"), "MARK-R3");
    ASSERT_EQ(zso.alkCreVtAkti(), 0);
    EXPECT_EQ(zso.alkVtAktPovtSpis(pref, 1), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(head(QStringLiteral("v0012_1002"), "состояние"), u("акт проведён"));
    EXPECT_TRUE(aws.last && aws.last->msg.contains(u("Акт списания проведён."))) << (aws.last ? aws.last->msg.toStdString() : "");
    EXPECT_EQ(zso.alkVtTicketPoz(QStringLiteral("v0012_1002")).size(), 1);
}

TEST_F(EgaisZsoVtTest, ARepeatKeepsTheRefusedActUntilItsCopyIsSafe)
{
    utmUp();
    zso.avt.tickMs = 0;
    zso.spisParamWaitSec = 0;
    peer.on("POST", "/opt/in/ActWriteOff_v3", QByteArray("<A><url>kv-r</url><sign/><ver/></A>"));
    const QString pref = QStringLiteral("v0012_0003"), np = QStringLiteral("v0012_1003");
    // An ASSERT inside this lambda returns from the lambda alone; the test goes on after it.
    const auto bottle = [&](const char *bar) {
        act(pref, "акт не проведён", "kv-1");
        writeBytes(zso.vtDir + pref + QStringLiteral("_bar.bin"), bar);
        writeBytes(zso.vtDir + pref + QStringLiteral("_mrk_") + u(bar) + QStringLiteral(".bin"), "MARK-X");
        ASSERT_EQ(zso.alkCreVtAkti(), 0);
    };
    QDir().mkpath(zso.vtErrDir);

    // The error folder cannot take the act's goods file: nothing is renamed
    // or sent, the refused act stays whole under its own number.
    sprav("4600000000011");
    bottle("4600000000011");
    const QString blocker = zso.vtErrDir + pref + QStringLiteral("_bar.bin");
    // A folder with something in it takes the place of the goods file. Being not empty, it cannot
    // be replaced by a rename or removed as an empty folder would be.
    QDir().mkpath(blocker + QStringLiteral("/x"));
    EXPECT_EQ(zso.alkVtAktPovtSpis(pref, 0), 1);
    EXPECT_TRUE(posts().isEmpty());
    EXPECT_EQ(head(pref, "состояние"), u("акт не проведён"));
    EXPECT_EQ(zso.alkVtGetMarka(pref), QStringLiteral("MARK-X"));
    EXPECT_TRUE(QDir(zso.vtDir).entryList({np + QStringLiteral("*")}, QDir::Files).isEmpty());
    QDir(blocker).removeRecursively();
    QDir(zso.vtErrDir).removeRecursively();
    QDir().mkpath(zso.vtErrDir);
    for (const QString &f : QDir(zso.vtDir).entryList(QDir::Files))
        QFile::remove(zso.vtDir + f);

    // The bottle is in neither register 3 nor the directory now: the new
    // act is not sent but stays listed, waiting to be sent.
    bottle("4600000000099");
    // Here the copy in the error folder succeeds, so the act does get its new number, and the
    // failure comes later, when the document is built. The mark must be found under the new
    // number, or the act could not be sent later.
    EXPECT_NE(zso.alkVtAktPovtSpis(pref, 0), 0);
    EXPECT_TRUE(posts().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(zso.vtErrDir + pref + QStringLiteral("_akt.bin")));
    EXPECT_TRUE(zso.alkVtAktiAllSmen().contains(np + QStringLiteral("_akt.bin")));
    EXPECT_EQ(head(np, "состояние"), u("в работе"));
    EXPECT_EQ(zso.alkVtGetMarka(np), QStringLiteral("MARK-X"));
}

// The check of all acts, one act failing its own way: the result is 1, the
// act is named with its reason, a post the module took goes once only, and
// the act is marked sent only when it was.
TEST_F(EgaisZsoVtTest, TheCheckOfAllActsNamesTheActThatFailed)
{
    utmUp();
    // The four ways follow the path of a sending: no document to read, a document read in part, a
    // post refused, and a post taken whose receipt cannot be written. The last must stay last in
    // the table, since the end of the test goes on from the files it leaves.
    enum class Fail { NoDocument, DocumentReadsShort, ModuleRefuses, TicketUnwritable };
    const struct {
        const char *what;
        Fail fail;
        int posts;
        const char *reason;
        const char *state;
    } cases[] = {
        {"the act has no document", Fail::NoDocument, 0, "Нет документа акта v0012_0001.", "ошибка при передаче"},
        {"the act's document reads short", Fail::DocumentReadsShort, 0, "Не прочитан документ акта v0012_0001.",
         "ошибка при передаче"},
        {"the module refuses the post", Fail::ModuleRefuses, 1, "Выгрузка Акт списания № v0012_0001", "ошибка при передаче"},
        {"the ticket is not kept after the post", Fail::TicketUnwritable, 1,
         "Акт списания отправлен, но его квитанция kv-9 не записана.", "ошибка при передаче"},
    };
    const QString pref = QStringLiteral("v0012_0001");
    const QString akt = zso.vtDir + pref + QStringLiteral("_akt.bin");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &f : QDir(zso.vtDir).entryList(QDir::Files))
            QFile::remove(zso.vtDir + f);
        peer.requests.clear();
        UtmReply reply;
        reply.status = c.fail == Fail::ModuleRefuses ? 500 : 200;
        reply.body = c.fail == Fail::ModuleRefuses ? QByteArray("boom") : QByteArray("<A><url>kv-9</url><sign/><ver/></A>");
        reply.delayMs = 60; // within the client's wait, long enough for the break below
        // Both paths give the same answer, so the outcome does not depend on which kind of act the
        // document is sent as.
        for (const char *path : {"/opt/in/ActWriteOff_v3", "/opt/in/ActWriteOffShop_v2"})
            peer.on("POST", path, reply);
        act(pref, "ошибка при передаче");
        const QString aco = zso.vtDir + pref + QStringLiteral("_aco.xml");
        const QByteArray doc = "<Documents><Position>1</Position><Position>2</Position></Documents>";
        if (c.fail != Fail::NoDocument) {
            ASSERT_TRUE(writeBytes(aco, doc));
        }
        std::unique_ptr<FileReadFails> unreadable;
        if (c.fail == Fail::DocumentReadsShort) {
            unreadable.reset(new FileReadFails(aco, 12));
            ASSERT_TRUE(unreadable->ready());
        }
        // A second act with nothing wrong, to show that the message names the failed one alone.
        act(QStringLiteral("v0012_0002"), "акт проведён", "kv-2");
        // The act's file breaks once the module has the post.
        std::unique_ptr<FailingPath> broken;
        // The timer fires while the client waits for the reply in the event loop. It looks every
        // millisecond and the reply takes 60, so the header file is replaced after the post has
        // arrived and before the receipt is written. The check of broken makes it happen once.
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (c.fail == Fail::TicketUnwritable && !broken && !posts().isEmpty())
                broken.reset(new FailingPath(akt, FsFailure::FolderInPlace));
        });
        poll.start();
        EXPECT_EQ(zso.alkVtProvAllDat(true), 1);
        poll.stop();
        unreadable.reset();
        if (c.fail != Fail::NoDocument) {
            EXPECT_EQ(readBytes(aco), doc) << "the document kept for the next send";
        }
        const QString msg = zso.getLastMsg();
        QString line;
        // The message has one line for each act that failed, with the summary beside them. The
        // reason is looked for in this act's own line, so a match elsewhere does not count.
        for (const QString &l : msg.split(QStringLiteral("\r\n")))
            if (l.startsWith(u("Акт v0012_0001 не отправлен: ")))
                line = l;
        EXPECT_TRUE(line.contains(u(c.reason))) << msg.toStdString();
        EXPECT_FALSE(msg.contains(QStringLiteral("v0012_0002"))) << msg.toStdString();
        EXPECT_EQ(posts().size(), c.posts);
        // The header must be an ordinary file again before head() can read it.
        broken.reset();
        EXPECT_EQ(head(pref, "состояние"), u(c.state));
        EXPECT_NE(head(pref, "квитанция"), QStringLiteral("kv-9"));
    }
    // The post taken last time is not made again: its receipt is recorded.
    peer.requests.clear();
    EXPECT_EQ(zso.alkVtProvAllDat(true), 1); // not finished yet
    EXPECT_TRUE(posts().isEmpty());
    EXPECT_EQ(head(pref, "квитанция"), QStringLiteral("kv-9"));
    EXPECT_NE(head(pref, "состояние"), u("ошибка при передаче"));
}

// The desk's own act is sent while an older act cannot be: the ticket comes
// back, and the result and the message say what failed for the other act.
TEST_F(EgaisZsoVtTest, TheDeskActSentWhileAnOlderActFails)
{
    utmUp();
    peer.on("POST", "/opt/in/ActWriteOff_v3", QByteArray("<A><url>kv-3</url><sign/><ver/></A>"));
    ASSERT_FALSE(reg3->alkAddFb2Mrk(QStringLiteral("FB-000000001"), QStringLiteral("MARK-R3")));
    act(QStringLiteral("v0011_0001"), "в работе"); // no document: it cannot go
    QString kvit, pref;
    // The result is 1 although this bottle's act was sent, so a caller must look at kvit to learn
    // that its own act has a receipt. Taking the 1 for a failed sending would lead to a second act
    // for the same bottle.
    EXPECT_EQ(open("4600000000011", "MARK-R3", &kvit, &pref), 1);
    EXPECT_EQ(pref, QStringLiteral("v0012_0001"));
    EXPECT_EQ(kvit, QStringLiteral("kv-3"));
    EXPECT_EQ(head(pref, "состояние"), u("квитанция получена"));
    const QString msg = zso.getLastMsg();
    EXPECT_TRUE(msg.startsWith(u("Акт вскрытия тары v0012_0001 отправлен."))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(u("Акт v0011_0001 не отправлен: Нет документа акта v0011_0001."))) << msg.toStdString();
    // The one post is the desk's own act; the older one stopped before any request was made for
    // it.
    EXPECT_EQ(posts().size(), 1);
}
