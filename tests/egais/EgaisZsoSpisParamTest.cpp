// Write-off by parameters: a goods list turned into a hall write-off act by
// the hall directory, the rows left out, the marks check, the ticket scan
// and the automatic run against the loopback transport module.
#include "egais/AvtRptDouble.h"
#include "egais/EgaisZsoEnv.h"
#include "egais/QtPrint.h"

#include <QRegularExpression>
#include "support/Steps.h"

using namespace z7test;

namespace {

// Each test starts from a directory of three beers and an empty goods list. Tests fill the list
// with row(), have zso turn it into an act, then read the act file back with head() and the
// loopback traffic with posts(). The state between steps lives in the files behind goods and akt,
// so a test steers the next call by rewriting a field there.
class EgaisZsoSpisParamTest : public EgaisZsoEnv
{
protected:
    void SetUp() override
    {
        // The pointer is handed over before the next line replaces it, so the value passed is the
        // earlier one and not the address of the fixture's own member.
        g.keep(AvtRptServices::services);
        AvtRptServices::services = &aws;
        ASSERT_TRUE(startAll());
        ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
        zso.avt.tickMs = 0;
        zso.spisParamWaitSec = 0;
        // The place, the directory kind and the marks flag are set before alkSetParm(), and
        // sprav() comes after it, because sprav() writes to whatever file zso.spravFfn names at
        // the moment of the call.
        zso.alkMesto = QStringLiteral("Зал");
        zso.alkSpravVid = QStringLiteral("Только пиво");
        zso.flagBezMarok = true;
        ASSERT_EQ(zso.alkSetParm(), 0);
        // The rows differ in producer kind on purpose: UL and TS are accepted by the act, while XX
        // is the kind that gets refused as unknown.
        sprav("UL", "Пиво А", "AC-A", "4600000000011");
        sprav("TS", "Пиво Б", "AC-B", "4600000000028");
        sprav("XX", "Пиво В", "AC-C", "4600000000035");
        goods = g.path(QStringLiteral("goods.bin"));
        ASSERT_GE(fk.setFileAttrIfNew(goods, tabDsr->getBinTabDsr(QStringLiteral("ЕГАИС/Частичная инвентаризация/Товары")), false,
                            false, true), 0);
        akt = g.path(QStringLiteral("i_akt.bin"));
        QDir().mkpath(glob.prhDir);
    }
    void sprav(const char *kind, const char *name, const char *code, const char *bar)
    {
        const QString f = zso.spravFfn;
        // The row count taken before the append is the index of the new record: 0 for the first
        // call, 1 for the second. Counting after the append would point one past it.
        const int r = fk.getRowsOfFile(f, false);
        ASSERT_EQ(fk.dobavRecDflt(f, 1), 0);
        ASSERT_TRUE(fk.setReprToFile(f, r, QStringLiteral("производитель:принадлежность"), QString::fromUtf8(kind)));
        ASSERT_TRUE(fk.setReprToFile(f, r, QStringLiteral("название"), QString::fromUtf8(name)));
        ASSERT_TRUE(fk.setReprToFile(f, r, QStringLiteral("алк.код"), QString::fromUtf8(code)));
        ASSERT_TRUE(fk.setReprToFile(f, r, QStringLiteral("штрихкод"), QString::fromUtf8(bar)));
    }
    void row(const char *bar, const char *kol)
    {
        // Indexes count from 0 here, so the first row() call fills record 0, which the notes in
        // the tests call row 1.
        const int r = fk.getRowsOfFile(goods, false);
        ASSERT_EQ(fk.dobavRecDflt(goods, 1), 0);
        ASSERT_TRUE(fk.setReprToFile(goods, r, QStringLiteral("штрихкод"), QString::fromUtf8(bar)));
        ASSERT_TRUE(fk.setReprToFile(goods, r, QStringLiteral("кол-во"), QString::fromUtf8(kol)));
    }
    QString head(const char *field)
    {
        // The act layout is attached again before the field is read by name. An ASSERT cannot
        // stand in a function that returns a value, so the check goes through Z7_STEP.
        Z7_STEP(fk.setFileAttrIfNew(akt, zso.alkSpisAktDsr, false, false, true) >= 0);
        return fk.getReprFromFile(akt, 0, QString::fromUtf8(field), QString()).trimmed();
    }
    int posts() const
    {
        // The count runs over everything peer.lines() returns and not just the last run, so a zero
        // late in a test also covers the runs before it.
        int n = 0;
        for (const QByteArray &l : peer.lines())
            n += l.startsWith("POST");
        return n;
    }
    QByteArray ticket(const QByteArray &inner) const
    {
        // The tc prefix is declared on the root element, so the inner text must use that prefix
        // for its own elements and must not declare the envelope again.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ns:Documents xmlns:ns=\"http://fsrar.ru/WEGAIS/WB_DOC_SINGLE_01\" "
               "xmlns:tc=\"http://fsrar.ru/WEGAIS/Ticket\"><ns:Document><ns:Ticket>"
               + inner + "</ns:Ticket></ns:Document></ns:Documents>";
    }
    AvtRptServicesDouble aws;
    QString goods, akt;
};

} // namespace

TEST_F(EgaisZsoSpisParamTest, RowsLeftOutAndThePositions)
{
    // Record by record: 0 is good, 1 has a barcode missing from the directory, 2 has a broken
    // quantity, 3 has the kind XX, 4 is good. That leaves indexes 1, 2 and 3 out and two positions
    // in. The barcode of record 2 comes back in record 4 with a whole quantity, which shows that a
    // refusal concerns the row and not the product.
    row("4600000000011", "2");
    row("4699999999999", "1");
    row("4600000000028", "1.5");
    row("4600000000035", "3");
    row("4600000000028", "1");
    const QString doc = zso.creSpisAktPoParam(goods, akt, QStringLiteral("i190320_0001"), QStringLiteral("инв."),
                                              QStringLiteral("Реализация"), QString());
    ASSERT_FALSE(doc.isEmpty()) << zso.getLastMsg().toStdString();
    // FIXED: row 4, whose producer kind has no template, is left out and
    // told as the others, not dropped without a word.
    EXPECT_EQ(zso.pivRows, (QList<int>{1, 2, 3}));
    // The reasons stand in the order of the rows, parted by a line break with none after the last.
    // The whole text is compared, so an extra message would fail here too.
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Алкоголь 4699999999999 не найден в справочнике алкоголя\r\n"
                                               "Товар 4600000000028. Количество 1.5 не целое.\r\n"
                                               "Алкоголь 4600000000035: неизвестный вид производителя <XX>."));
    // FIXED: the header counts the positions of the document (rows 1 and 5),
    // not the rows of the list that were left out.
    EXPECT_EQ(head("позиций"), QStringLiteral("2"));
    EXPECT_EQ(head("состояние"), QStringLiteral("в работе"));
    EXPECT_EQ(head("ном.док."), QStringLiteral("i190320_0001"));
    // Rows 1 and 5 go.
    EXPECT_TRUE(doc.contains(QStringLiteral("AC-A")));
    EXPECT_TRUE(doc.contains(QStringLiteral("AC-B")));
    EXPECT_FALSE(doc.contains(QStringLiteral("AC-C")));
    EXPECT_EQ(doc.count(QStringLiteral(">1<")) + doc.count(QStringLiteral(">5<")) >= 2, true);

    // With marks: 1 mark for 2 bottles stops the act.
    zso.flagBezMarok = false;
    // The marks of a product are looked up in a file named by this prefix, an underscore and the
    // barcode, so the name built below has to keep that form.
    const QString prefix = g.path(QStringLiteral("v0001_0001_mrk"));
    const QString mrk = prefix + QStringLiteral("_4600000000011.bin");
    ASSERT_GE(fk.setFileAttrIfNew(mrk, zso.vtMrkDsr, false, false, true), 0);
    ASSERT_TRUE(fk.setFile(mrk, QByteArray()));
    // One record stands for one mark. Its fields stay at their defaults, since the refusal comes
    // from the numbers alone: 2 bottles against 1 record.
    ASSERT_EQ(fk.dobavRecDflt(mrk, 1), 0);
    zso.pivRows.clear();
    EXPECT_TRUE(zso.creSpisAktPoParam(goods, akt, QStringLiteral("x"), QString(), QStringLiteral("Реализация"), prefix).isEmpty());
    // The message gives the quantity first and the number of marks second. Just the end of the
    // text is compared, so lines written ahead of it do not matter.
    EXPECT_TRUE(zso.getLastMsg().endsWith(QStringLiteral("Товар 4600000000011. Кол-во товара не равно кол-ву марок: 2 1.")))
        << zso.getLastMsg().toStdString();
}

// One position: marks become "MarkCode" elements, an empty mark and an
// unknown producer kind give no text and say why.
TEST_F(EgaisZsoSpisParamTest, OnePositionRefusesEmptyMarksAndUnknownKinds)
{
    zso.flagBezMarok = false;
    ASSERT_EQ(zso.alkSetParm(), 0);
    zso.initObrProdPoz(false);
    const int r = zso.alkSpravFindBarcode(QStringLiteral("4600000000011"));
    ASSERT_GE(r, 0);
    // The parameters come from the directory record found by barcode, so the producer kind UL
    // among them is the one sprav() wrote in SetUp.
    const QStringList params = zso.alkCreValProd(r);
    ASSERT_FALSE(params.isEmpty());
    const QString good = zso.setSpisPoz(params, 1, 2, {QStringLiteral("M-1"), QStringLiteral("M-2")});
    ASSERT_FALSE(good.isEmpty()) << zso.getLastMsg().toStdString();
    EXPECT_TRUE(good.contains(QStringLiteral("M-1")));
    EXPECT_TRUE(good.contains(QStringLiteral("M-2")));

    // The marks are numbered from 1 in the messages: an empty second mark gives № 2, a blank first
    // one № 1, so spaces count as empty. The last case works on a copy of params, and its anchored
    // pattern changes just an element that is exactly UL, leaving longer texts that contain these
    // letters alone.
    const struct {
        const char *name;
        QStringList params;
        QStringList marks;
        const char *msg;
    } cases[] = {
        {"an empty mark", params, {QStringLiteral("M-1"), QString()}, "Позиция 1: пустая марка № 2."},
        {"a blank mark", params, {QStringLiteral("  "), QStringLiteral("M-2")}, "Позиция 1: пустая марка № 1."},
        {"an unknown kind", QStringList(params).replaceInStrings(QRegularExpression(QStringLiteral("^UL$")), QStringLiteral("XX")),
         {QStringLiteral("M-1"), QStringLiteral("M-2")}, "Позиция 1: неизвестный вид производителя <XX>."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison below takes the whole text, so whatever the case before left must go
        // first.
        zso.lastMsgText.clear();
        EXPECT_EQ(zso.setSpisPoz(c.params, 1, 2, c.marks), QString());
        EXPECT_EQ(zso.getLastMsg(), QString::fromUtf8(c.msg));
    }
    // The act of one position is not made without its position.
    zso.lastMsgText.clear();
    EXPECT_EQ(zso.alkCreSpsAktOdinPoz(params, 1, 1, {QString()}), QString());
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Позиция 1: пустая марка № 1."));
}

TEST_F(EgaisZsoSpisParamTest, TheAutomaticWriteOff)
{
    row("4600000000011", "2");
    const QString doc = zso.creSpisAktPoParam(goods, akt, QStringLiteral("i190320_0001"), QString(),
                                              QStringLiteral("Реализация"), QString());
    ASSERT_FALSE(doc.isEmpty());
    const QString dir = g.path(QStringLiteral("inv/"));
    QDir().mkpath(dir);
    // Every run gets the same act and document. What differs between runs is the state and the
    // receipt number in the act file and the answers of the peer, both changed before the call.
    const auto run = [&] {
        return zso.alkAvtSpisParam(nullptr, g.path(QStringLiteral("prot.txt")), akt, doc, dir + QStringLiteral("aco.xml"),
                                   dir + QStringLiteral("kv.xml"), QStringLiteral("Списание"), QStringLiteral("Начало"), dir,
                                   12);
    };
    // Conducted already: nothing is sent.
    ASSERT_TRUE(fk.setReprToFile(akt, 0, QStringLiteral("состояние"), QStringLiteral("акт проведён")));
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(aws.last->msg.contains(QStringLiteral("Акт списания уже обработан."))) << aws.last->msg.toStdString();
    EXPECT_EQ(posts(), 0);

    // Sent already: straight to the checks; an operation ticket read first
    // ends the scan.
    ASSERT_TRUE(fk.setReprToFile(akt, 0, QStringLiteral("состояние"), QStringLiteral("акт отправлен")));
    // This number must equal the replyId in the list served below, as that is what ties a ticket
    // to the act.
    ASSERT_TRUE(fk.setReprToFile(akt, 0, QStringLiteral("квитанция"), QStringLiteral("kv-9")));
    peer.on("GET", "/opt/out",
            "<?xml version=\"1.0\"?><A><url replyId=\"kv-9\">" + peer.url(QStringLiteral("/opt/out/Ticket/1")).toUtf8()
                + "</url><url replyId=\"kv-9\">" + peer.url(QStringLiteral("/opt/out/Ticket/2")).toUtf8() + "</url></A>");
    peer.on("GET", "/opt/out/Ticket/1",
            ticket("<tc:OperationResult><tc:OperationResult>Accepted</tc:OperationResult><tc:OperationComment>ок</tc:OperationComment></tc:OperationResult>"));
    // The second ticket says Rejected, the opposite of the first. Had the scan gone on to it, the
    // act could not be expected to end as conducted.
    peer.on("GET", "/opt/out/Ticket/2", ticket("<tc:Result><tc:Conclusion>Rejected</tc:Conclusion><tc:Comments>нет</tc:Comments></tc:Result>"));
    peer.on("DELETE", "/opt/out/Ticket/1", QByteArray());
    peer.on("DELETE", "/opt/out/Ticket/2", QByteArray());
    EXPECT_EQ(run(), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(posts(), 0);
    EXPECT_EQ(head("состояние"), QStringLiteral("акт проведён"));
    EXPECT_TRUE(aws.last->msg.contains(QStringLiteral("Акт списания проведён.")));
    // The saved name is the act name followed by the last two parts of the ticket address, so
    // Ticket/1 becomes Ticket1.
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("i190320_0001_Ticket1.xml")));

    // Not conducted by EGAIS: the run fails with its end code 1.
    for (const QString &f : QDir(dir).entryList({QStringLiteral("*Ticket*")}, QDir::Files))
        QFile::remove(dir + f);
    // The accepted ticket left the act conducted, and a run in that state stops at once, as the
    // first run showed. The state is therefore put back to sent.
    ASSERT_TRUE(fk.setReprToFile(akt, 0, QStringLiteral("состояние"), QStringLiteral("акт отправлен")));
    ASSERT_TRUE(fk.setReprToFile(akt, 0, QStringLiteral("квитанция"), QStringLiteral("kv-8")));
    peer.on("GET", "/opt/out",
            "<?xml version=\"1.0\"?><A><url replyId=\"kv-8\">" + peer.url(QStringLiteral("/opt/out/Ticket/3")).toUtf8()
                + "</url></A>");
    peer.on("GET", "/opt/out/Ticket/3",
            ticket("<tc:OperationResult><tc:OperationResult>Rejected</tc:OperationResult><tc:OperationComment>нет остатков"
                   "</tc:OperationComment></tc:OperationResult>"));
    peer.on("DELETE", "/opt/out/Ticket/3", QByteArray());
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(head("состояние"), QStringLiteral("акт не проведён"));
    // The text ends with the operation comment of the ticket, so the operator sees the reason
    // given by the answer.
    EXPECT_TRUE(aws.last->msg.contains(QStringLiteral("Ошибка акта списания нет остатков"))) << aws.last->msg.toStdString();
    EXPECT_EQ(zso.avt.avtEndCode, 1);
    EXPECT_EQ(posts(), 0);
}
