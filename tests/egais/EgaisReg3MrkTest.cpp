// The marks of a form B of register 3 requested from the loopback
// transport module: the posting, the checks and what each reply leaves.
#include "egais/AvtRptDouble.h"
#include "egais/EgaisPrihEnv.h"
#include "egais/EgaisWinDouble.h"
#include "egais/QtPrint.h"

#include "egais/EgaisReg3Ost.h"
#include "support/FailingFs.h"
#include "tables/BinTabDsr.h"

using namespace z7test;

namespace {

// A test scripts what the loopback peer answers, calls reg3, then looks at the state of the
// request, the stored marks and the requests the peer received. posted() brings a form B to the
// point where a reply can be asked for.
class EgaisReg3MrkTest : public EgaisPrihEnv
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startPrih());
        // This identifier must turn up in the body of the posted request.
        glob.fsrarId = QStringLiteral("030000123456");
        bool ok = false;
        reg3.reset(new EgaisReg3Ost(&ok));
        reg3->init();
        // The tests build their file names from these two paths, which must be filled once init()
        // is through.
        ASSERT_FALSE(fb2MrkDir.isEmpty());
        ASSERT_FALSE(fb2mrkzapr.isEmpty());
    }
    // Counts since peer.requests was last cleared, so a test clears it before the part it wants to
    // count.
    int posts() const
    {
        int n = 0;
        for (const QByteArray &l : peer.lines())
            n += l.startsWith("POST");
        return n;
    }
    // A listing of the module with a single entry. The replyId must equal the receipt's kv, as
    // this ties a reply to its request.
    QByteArray list(const QString &replyId, const QString &path) const
    {
        return "<?xml version=\"1.0\"?><A><url replyId=\"" + replyId.toUtf8() + "\">" + peer.url(path).toUtf8() + "</url></A>";
    }
    // A reply of the module for one form B; with no marks it is still a whole document with an
    // empty list.
    QByteArray reply(const char *fb, const QList<const char *> &marks) const
    {
        QByteArray m;
        for (const char *a : marks)
            m += QByteArray("<ce:amc>") + a + "</ce:amc>";
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ns:Documents xmlns:ns=\"http://fsrar.ru/WEGAIS/WB_DOC_SINGLE_01\" "
               "xmlns:rbc=\"http://fsrar.ru/WEGAIS/ReplyRestBCode\" xmlns:ce=\"http://fsrar.ru/WEGAIS/CommonV3\"><ns:Document>"
               "<ns:ReplyRestBCode><rbc:Inform2RegId>" + QByteArray(fb) + "</rbc:Inform2RegId><rbc:MarkInfo>" + m +
               "</rbc:MarkInfo></ns:ReplyRestBCode></ns:Document></ns:Documents>";
    }
    // A request of the form B posted and seen by the module under kv.
    void posted(const QString &fb, const QByteArray &kv)
    {
        // The receipt carries kv in its url, and the listing of /opt/in set afterwards shows the
        // request under the same kv.
        peer.on("POST", "/opt/in/QueryRestBCode", "<A><url>" + kv + "</url><sign>S</sign><ver>2</ver></A>");
        ASSERT_EQ(reg3->alkOtprFb2Mrk(fb, nullptr), 0) << reg3->getLastMsg().toStdString();
        peer.on("GET", "/opt/in", list(QString::fromUtf8(kv), QStringLiteral("/opt/in/QueryRestBCode/1")));
    }
    // State and comment are those of the form B reg3 handled last, so they have to be read before
    // another one is touched.
    QString state() { return reg3->reqState(); }
    QString comment()
    {
        return fk.getReprFromFile(reg3->fb2AktFfn, 0, QStringLiteral("комент.Ответа"), QString::fromLatin1(fmtPlain)).trimmed();
    }
    std::unique_ptr<EgaisReg3Ost> reg3;
};

} // namespace

TEST_F(EgaisReg3MrkTest, RequestPostedOnceThenTheMarksStored)
{
    posted(QStringLiteral("FB-0001"), "kv-1");
    ASSERT_EQ(posts(), 1);
    const QByteArray body = peer.requests.first().body;
    EXPECT_TRUE(body.contains("filename=\"QueryRestBCode.xml\""));
    EXPECT_TRUE(body.contains("<qp:Value>FB-0001</qp:Value>"));
    EXPECT_TRUE(body.contains("<ns:FSRAR_ID>030000123456</ns:FSRAR_ID>"));
    // The request file is named from the number of the form B: FB-0001 gives r0001_akt.bin.
    EXPECT_EQ(reg3->fb2AktFfn, fb2MrkDir + QStringLiteral("r0001_akt.bin"));
    EXPECT_EQ(state(), QStringLiteral("квитанция получена"));
    // Sent already: not again.
    EXPECT_EQ(reg3->alkOtprFb2Mrk(QStringLiteral("FB-0001"), nullptr), 2);
    EXPECT_EQ(posts(), 1);

    // Listed at the module, no reply yet.
    peer.on("GET", "/opt/out", QByteArray("<?xml version=\"1.0\"?><A></A>"));
    // No reply yet is not an error: the call gives 0, and the state moves on because /opt/in lists
    // the request.
    EXPECT_EQ(reg3->alkRplMrkForFb2(QStringLiteral("FB-0001"), true, nullptr), 0);
    EXPECT_EQ(state(), QStringLiteral("акт отправлен"));

    peer.on("GET", "/opt/out", list(QStringLiteral("kv-1"), QStringLiteral("/opt/out/ReplyRestBCode/5")));
    peer.on("GET", "/opt/out/ReplyRestBCode/5", reply("FB-0001", {"M-1", "M-2"}));
    peer.on("DELETE", "/opt/out/ReplyRestBCode/5", QByteArray());
    EXPECT_EQ(reg3->alkRplMrkForFb2(QStringLiteral("FB-0001"), true, nullptr), 0) << reg3->getLastMsg().toStdString();
    EXPECT_EQ(state(), QStringLiteral("марки получены"));
    // One line for each mark, "@", form B, mark, so each line can be read by itself.
    EXPECT_EQ(readBytes(reg3->fb2MrkTxtFfn), QByteArray("@FB-0001;M-1;\r\n@FB-0001;M-2;\r\n"));
    // The marks are also in the marks directory, where a mark leads back to its form B.
    EXPECT_EQ(reg3->getFb2PoMrk(QStringLiteral("M-2")), QStringLiteral("FB-0001"));
    // The reply is removed from the module once it has been taken.
    EXPECT_TRUE(peer.lines().contains("DELETE /opt/out/ReplyRestBCode/5"));
    EXPECT_TRUE(reg3->isRplMrk(QStringLiteral("FB-0001")));
}

// The marks of a reply are stored all together or not at all: a marks
// directory that cannot take them leaves the form B without marks and
// without the sign that they came, in error, to be cleared and asked again;
// a directory that stops in the middle of a write never holds part of them.
TEST_F(EgaisReg3MrkTest, TheMarksOfAReplyAreStoredWholeOrNotAtAll)
{
    const QString fb = QStringLiteral("FB-0021");
    posted(fb, "kv-21");
    peer.on("GET", "/opt/out", list(QStringLiteral("kv-21"), QStringLiteral("/opt/out/ReplyRestBCode/21")));
    peer.on("GET", "/opt/out/ReplyRestBCode/21", reply("FB-0021", {"M-1", "M-2", "M-3"}));
    peer.on("DELETE", "/opt/out/ReplyRestBCode/21", QByteArray());
    int rc = 0;
    {
        // The marks directory is replaced by a rename, so refusing the rename keeps all three
        // marks out.
        RenameOntoFails refused(kraReg3MrkBinFfn);
        ASSERT_TRUE(refused.ready());
        rc = reg3->alkRplMrkForFb2(fb, true, nullptr);
    }
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(state(), QStringLiteral("ошибка"));
    EXPECT_EQ(comment(), QStringLiteral("Марки справки Б FB-0021 не записаны в справочник марок."));
    // Both signs must be missing, or the form B would count as served and its marks would not be
    // asked for again.
    EXPECT_FALSE(reg3->isFb2InMrk(fb));
    EXPECT_FALSE(reg3->isRplMrk(fb));

    // Another form B's marks stand in the directory; its disk stops in the
    // second record of the next reply.
    ASSERT_FALSE(reg3->alkAddFb2Mrk(QStringLiteral("FB-0022"), QStringLiteral("M-0")));
    const QByteArray before = readBytes(kraReg3MrkBinFfn);
    const int recLen = pReg3MrkBinDsr->recLen;
    // The file is a whole number of records, which lets the check below count in records.
    ASSERT_EQ(before.size() % recLen, 0);
    // The request ended in error, so its files are cleared before it is posted again under a new
    // kv.
    reg3->removeFb2File(fb);
    posted(fb, "kv-21b");
    peer.on("GET", "/opt/out", list(QStringLiteral("kv-21b"), QStringLiteral("/opt/out/ReplyRestBCode/21")));
    {
        // One record plus 10 bytes: the disk stops 10 bytes into the second of three records, so a
        // plain append would leave one mark and a piece of another.
        DiskStopsMidWrite cut(kraReg3MrkBinFfn, quint64(recLen) + 10);
        ASSERT_TRUE(cut.ready());
        static_cast<void>(reg3->alkRplMrkForFb2(fb, true, nullptr)); // what the disk kept is looked at below
    }
    const QByteArray after = readBytes(kraReg3MrkBinFfn);
    EXPECT_TRUE(after.startsWith(before));
    // Either nothing or all three records were added; any size between means part of a reply was
    // kept.
    EXPECT_TRUE(after.size() == before.size() || after.size() == before.size() + 3 * recLen)
        << before.size() << " " << after.size();

    // Marks stored whose text cannot be written: they stay in the directory
    // (the form B is not asked again), the request ends in error.
    const QString fb3 = QStringLiteral("FB-0023");
    posted(fb3, "kv-23");
    peer.on("GET", "/opt/out", list(QStringLiteral("kv-23"), QStringLiteral("/opt/out/ReplyRestBCode/23")));
    peer.on("GET", "/opt/out/ReplyRestBCode/23", reply("FB-0023", {"M-9"}));
    peer.on("DELETE", "/opt/out/ReplyRestBCode/23", QByteArray());
    // Taken now, while reg3 stands at FB-0023: this is the text file of that form B.
    const QString text = reg3->fb2MrkTxtFfn;
    {
        // This time the marks directory can be written and the text cannot, so the two stores part
        // ways.
        RenameOntoFails refused(text);
        ASSERT_TRUE(refused.ready());
        rc = reg3->alkRplMrkForFb2(fb3, true, nullptr);
    }
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(state(), QStringLiteral("ошибка"));
    EXPECT_EQ(comment(), QStringLiteral("Не открыт файл %1").arg(text));
    EXPECT_EQ(reg3->getFb2PoMrk(QStringLiteral("M-9")), fb3);
    // The text file is the sign that a reply came, and it is missing, even though the mark itself
    // can be found.
    EXPECT_FALSE(reg3->isRplMrk(fb3));
}

TEST_F(EgaisReg3MrkTest, WhatEachReplyLeaves)
{
    // A null comment stands for the unknown reply, whose message holds the peer's url and is put
    // together at run time. With fetched the reply must be both read and deleted; without it,
    // neither.
    struct Case {
        const char *fb, *path;
        QByteArray body;
        int rc;
        const char *state, *comment;
        bool fetched;
    };
    // In turn: a reply for another form B, a ticket that rejects the request, a kind of reply not
    // known, and a good reply without marks. The last one counts as received, with code 0.
    const Case cases[] = {
        {"FB-0002", "/opt/out/ReplyRestBCode/6", reply("FB-0009", {"M-9"}), 1, "ошибка",
         "Ответ на незапрошенную справку Б. Запрос FB-0002, ответ FB-0009.", true},
        {"FB-0003", "/opt/out/Ticket/7",
         "<?xml version=\"1.0\"?><ns:Documents xmlns:ns=\"http://fsrar.ru/WEGAIS/WB_DOC_SINGLE_01\" "
         "xmlns:tc=\"http://fsrar.ru/WEGAIS/Ticket\"><ns:Document><ns:Ticket><tc:DocType>QueryRestBCode</tc:DocType>"
         "<tc:Result><tc:Conclusion>Rejected</tc:Conclusion><tc:Comments>нет справки</tc:Comments></tc:Result>"
         "</ns:Ticket></ns:Document></ns:Documents>",
         1, "ошибка", "нет справки", true},
        {"FB-0004", "/opt/out/ReplyOther/8", QByteArray("<x/>"), 1, "ошибка", nullptr, false},
        {"FB-0005", "/opt/out/ReplyRestBCode/9", reply("FB-0005", {}), 0, "марки получены", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fb);
        // Each case has a kv of its own, so no reply can be taken for that of an earlier request.
        const QByteArray kv = QByteArray("kv-") + c.fb;
        posted(QString::fromLatin1(c.fb), kv);
        peer.on("GET", "/opt/out", list(QString::fromUtf8(kv), QLatin1String(c.path)));
        peer.on("GET", c.path, c.body);
        peer.on("DELETE", c.path, QByteArray());
        // Drops what posting sent, so the lines checked below come from asking for the reply.
        peer.requests.clear();
        EXPECT_EQ(reg3->alkRplMrkForFb2(QString::fromLatin1(c.fb), true, nullptr), c.rc);
        EXPECT_EQ(state(), QString::fromUtf8(c.state));
        const QString want = c.comment ? QString::fromUtf8(c.comment)
                                       : QStringLiteral("Неизвестный ответ на запрос марок: ") + peer.url(QLatin1String(c.path));
        EXPECT_EQ(comment(), want);
        // An unknown reply is judged by its url alone and stays at the module untouched.
        EXPECT_EQ(peer.lines().contains("GET " + QByteArray(c.path)), c.fetched);
        EXPECT_EQ(peer.lines().contains("DELETE " + QByteArray(c.path)), c.fetched);
    }
    // The empty marks list: an empty text file.
    EXPECT_TRUE(QFileInfo::exists(reg3->fb2MrkTxtFfn));
    EXPECT_EQ(readBytes(reg3->fb2MrkTxtFfn), QByteArray());
    // A form B that cannot name a file is never requested.
    EXPECT_EQ(reg3->alkOtprFb2Mrk(QStringLiteral("FB-../x"), nullptr), 1);
}

TEST_F(EgaisReg3MrkTest, BatchSendAndCleanup)
{
    writeBytes(fb2Reg3TxtFfn, "FB-0011,FB-0012,FB-0013");
    // Gives each form B its goods name and a first state, "в работе", without sending anything.
    for (const char *fb : {"FB-0011", "FB-0012", "FB-0013"})
        ASSERT_FALSE(reg3->alkAddNamFb2Stat(QStringLiteral("Вино"), QLatin1String(fb)));
    // FB-0011 is in error: passed over; one request a run.
    peer.on("POST", "/opt/in/QueryRestBCode", QByteArray("no"), 500);
    EXPECT_EQ(reg3->alkOtprFb2Mrk(QStringLiteral("FB-0011"), nullptr), 1);
    EXPECT_EQ(state(), QStringLiteral("ошибка"));
    peer.on("POST", "/opt/in/QueryRestBCode", QByteArray("<A><url>kv</url></A>"));
    peer.requests.clear();
    // One request in a run: with FB-0011 passed over, FB-0012 takes the place and FB-0013 has to
    // wait.
    reg3->maxZapr = 1;
    EXPECT_EQ(reg3->alkAvtGetMrk(nullptr), 0) << reg3->getLastMsg().toStdString();
    EXPECT_EQ(posts(), 1);
    EXPECT_TRUE(peer.requests.first().body.contains("FB-0012"));
    QString st;
    EXPECT_TRUE(reg3->isAktMrk(QStringLiteral("FB-0012"), &st));
    EXPECT_EQ(st, QStringLiteral("квитанция получена"));
    // Emptied so that the next value cannot be the one left from FB-0012.
    st.clear();
    // The answer is no, yet the state is filled in: FB-0013 is known but not requested.
    EXPECT_FALSE(reg3->isAktMrk(QStringLiteral("FB-0013"), &st));
    EXPECT_EQ(st, QStringLiteral("в работе"));

    // The choice list shows each form B without marks with its state.
    reg3->formSlFb2FromReg3();
    ASSERT_TRUE(reg3->formFb2Kra());
    EXPECT_EQ(reg3->slFb2Kra, (QStringList{QStringLiteral("FB-0011"), QStringLiteral("FB-0012"), QStringLiteral("FB-0013")}));
    EXPECT_EQ(fk.getReprFromFile(reg3->kraFb2Ffn, 2, QStringLiteral("состояние"), QString()).trimmed(), QStringLiteral("в работе"));

    // FB-0012 leaves register 3: its request files go at the next refresh.
    writeBytes(fb2Reg3TxtFfn, "FB-0011,FB-0013");
    // The files of a request are kept as long as register 3 names its form B. FB-0011 is still
    // named, so its files stay even though it is in error.
    reg3->formSlFb2FromMrk();
    EXPECT_FALSE(QFileInfo::exists(fb2MrkDir + QStringLiteral("r0012_akt.bin")));
    EXPECT_FALSE(QFileInfo::exists(fb2MrkDir + QStringLiteral("r0012_aco.xml")));
    EXPECT_TRUE(QFileInfo::exists(fb2MrkDir + QStringLiteral("r0011_akt.bin")));
    // "Очистка" of a form B deletes its files.
    reg3->removeFb2File(QStringLiteral("FB-0011"));
    EXPECT_FALSE(QFileInfo::exists(fb2MrkDir + QStringLiteral("r0011_akt.bin")));
}

TEST_F(EgaisReg3MrkTest, TheAutomaticRunOfOneFormB)
{
    // No real waiting between ticks; the ticks are still counted, and the test measures time by
    // them.
    reg3->avtWinSet.tickMs = 0;
    reg3->periodProv = 2;
    // The whole exchange is scripted beforehand, as the run goes from posting to stored marks
    // within one call.
    peer.on("GET", "/opt/out", list(QStringLiteral("kv-7"), QStringLiteral("/opt/out/ReplyRestBCode/5")));
    peer.on("GET", "/opt/out/ReplyRestBCode/5", reply("FB-0007", {"M-7"}));
    peer.on("DELETE", "/opt/out/ReplyRestBCode/5", QByteArray());
    peer.on("GET", "/opt/in", list(QStringLiteral("kv-7"), QStringLiteral("/opt/in/QueryRestBCode/1")));
    peer.on("POST", "/opt/in/QueryRestBCode", QByteArray("<A><url>kv-7</url><sign>S</sign><ver>2</ver></A>"));
    // A fresh request: the first check after the period.
    reg3->avtWinSet.ticks = 0;
    EXPECT_EQ(reg3->alkGetMrkForFb2Exec(QStringLiteral("FB-0007"), true), 0) << reg3->getLastMsg().toStdString();
    // Five ticks make a second, so the period of 2 gives 10 ticks before the first check, which
    // already finds the reply.
    EXPECT_EQ(reg3->avtWinSet.ticks, 2 * 5);
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(state(), QStringLiteral("марки получены"));
    EXPECT_EQ(reg3->avtWinSet.getEndCode(), 0);

    // Asked before the run: not sent again, the first check after 30 s.
    reg3->removeFb2File(QStringLiteral("FB-0007"));
    posted(QStringLiteral("FB-0007"), "kv-7");
    // The posting just made is not to be counted: the run itself must send nothing.
    peer.requests.clear();
    reg3->avtWinSet.ticks = 0;
    EXPECT_EQ(reg3->alkGetMrkForFb2Exec(QStringLiteral("FB-0007"), true), 0);
    // 150 ticks are 30 s at five a second, although the period is still 2: a request made earlier
    // does not use the period for its first check.
    EXPECT_EQ(reg3->avtWinSet.ticks, 30 * 5);
    EXPECT_EQ(posts(), 0);
    EXPECT_EQ(state(), QStringLiteral("марки получены"));
}

TEST_F(EgaisReg3MrkTest, TheChoiceOfOneFormB)
{
    writeBytes(fb2Reg3TxtFfn, "FB-0011,FB-0012");
    ASSERT_FALSE(reg3->alkAddNamFb2Stat(QStringLiteral("Вино белое"), QStringLiteral("FB-0011")));
    ASSERT_FALSE(reg3->alkAddNamFb2Stat(QStringLiteral("Вино красное"), QStringLiteral("FB-0012")));
    // Both globals are kept first, as they get the addresses of doubles that live in this test.
    g.keep(EgaisWinServices::services);
    g.keep(AvtRptServices::services);
    EgaisServicesDouble view;
    AvtRptServicesDouble aws;
    EgaisWinServices::services = &view;
    AvtRptServices::services = &aws;
    reg3->avtWinSet.tickMs = 0;
    reg3->periodProv = 0;
    // This name hides the method list(), hence this->list() further down.
    const QString list = srabPath + QStringLiteral("/ostalk/reg3sprav/krafb2.bin");

    // Left at once: nothing asked, the list file gone.
    EXPECT_EQ(reg3->alkGetMrkForFb2(nullptr), 0) << reg3->getLastMsg().toStdString();
    // Written down as the layouts, the title and the extra key of the dialog.
    EXPECT_EQ(view.searchViews, QStringList{QStringLiteral("Регистр3/Выбор алкоголя для получения марок/дк|"
                                                           "Регистр3/Выбор алкоголя для получения марок|Очистка,")});
    // File, title and the row the dialog opens at, here 0.
    EXPECT_EQ(view.searches, QStringList{list + QStringLiteral("|Выбор алкоголя для получения марок|0")});
    EXPECT_FALSE(QFileInfo::exists(list));
    EXPECT_EQ(posts(), 0);

    // FB-0012 was asked before and failed: "Очистка" on its row deletes
    // the request, the list shows it "в работе" again and the dialog comes
    // back at that row; chosen, its marks are asked and stored.
    peer.on("POST", "/opt/in/QueryRestBCode", QByteArray("no"), 500);
    // Leaves FB-0012 in error, the state the first showing of the list must display.
    ASSERT_EQ(reg3->alkOtprFb2Mrk(QStringLiteral("FB-0012"), nullptr), 1);
    ASSERT_EQ(state(), QStringLiteral("ошибка"));
    peer.on("POST", "/opt/in/QueryRestBCode", QByteArray("<A><url>kv-12</url><sign>S</sign><ver>2</ver></A>"));
    peer.on("GET", "/opt/in", this->list(QStringLiteral("kv-12"), QStringLiteral("/opt/in/QueryRestBCode/1")));
    peer.on("GET", "/opt/out", this->list(QStringLiteral("kv-12"), QStringLiteral("/opt/out/ReplyRestBCode/5")));
    peer.on("GET", "/opt/out/ReplyRestBCode/5", reply("FB-0012", {"M-12"}));
    peer.on("DELETE", "/opt/out/ReplyRestBCode/5", QByteArray());
    // The failed posting is dropped, so the count below is that of the choice alone.
    peer.requests.clear();
    view.searches.clear();
    QStringList shown;
    int runs = 0;
    // Called each time the dialog opens. Both times row 1, FB-0012, is under the cursor; the first
    // time the extra key is pressed too, the second time the row is just chosen.
    view.onSearch = [&](EgaisServicesDouble::ScriptedSearch *s, const QString &file) {
        // Read at the start of each showing: the file must have been written again after the
        // clearing, or the old state would appear twice.
        shown << fk.getReprFromFile(file, 1, QStringLiteral("состояние"), QString()).trimmed();
        s->mainRec = 1;
        if (runs++ == 0)
            s->dop(1);
        return 1;
    };
    EXPECT_EQ(reg3->alkGetMrkForFb2(nullptr), 0) << reg3->getLastMsg().toStdString();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("ошибка"), QStringLiteral("в работе")}));
    // The second showing opens at row 1, where the operator was, not back at the top.
    EXPECT_EQ(view.searches, (QStringList{list + QStringLiteral("|Выбор алкоголя для получения марок|0"),
                                          list + QStringLiteral("|Выбор алкоголя для получения марок|1")}));
    EXPECT_EQ(posts(), 1);
    EXPECT_TRUE(peer.requests.first().body.contains("FB-0012"));
    EXPECT_EQ(state(), QStringLiteral("марки получены"));
    EXPECT_TRUE(reg3->isFb2InMrk(QStringLiteral("FB-0012")));
    // No run window may be left once the marks have come.
    EXPECT_EQ(aws.alive, 0);
    EXPECT_FALSE(QFileInfo::exists(list));

    // A form B whose (empty) marks list came already is not asked again.
    ASSERT_TRUE(reg3->setFb2Ffn(QStringLiteral("FB-0011")));
    // An empty text file is enough to count as received, as a form B may have no marks.
    writeBytes(reg3->fb2MrkTxtFfn, QByteArray());
    peer.requests.clear();
    view.onSearch = [](EgaisServicesDouble::ScriptedSearch *s, const QString &) {
        s->mainRec = 0;
        return 1;
    };
    EXPECT_EQ(reg3->alkGetMrkForFb2(nullptr), 1);
    EXPECT_EQ(reg3->getLastMsg(), QStringLiteral("Марки для справки Б FB-0011 уже получены."));
    EXPECT_EQ(posts(), 0);

    // No run window, no dialog.
    QFile::remove(reg3->fb2MrkTxtFfn);
    aws.build = false;
    EXPECT_EQ(reg3->alkGetMrkForFb2(nullptr), 1);
    EXPECT_EQ(reg3->getLastMsg(), QStringLiteral("Ошибка открытия окна отчёта."));
    EXPECT_EQ(posts(), 0);
    // The dialog comes before the run window, so now its own message is given, though the run
    // window still cannot be built.
    view.searchOk = false;
    EXPECT_EQ(reg3->alkGetMrkForFb2(nullptr), 1);
    EXPECT_EQ(reg3->getLastMsg(), QStringLiteral("Ошибка открытия окна"));
    // The doubles end with this test, so the globals must not point at them any longer.
    EgaisWinServices::services = nullptr;
    AvtRptServices::services = nullptr;
}
