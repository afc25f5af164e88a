// More of goods entry at the desk: the back office's units of measure sold
// with their unit record, the single-record lookup, marking codes turned into
// goods barcodes, the enquiry and low-stock windows, the new price under the
// manual-discount right, the additional-code prompt and the receipt's
// additional actions.

#include "ScriptFr.h"
#include "TovDeskTest.h"

#include "admin/win/VneshChek.h"
#include "discount/SkNo.h"
#include "app/ProgramGlobals.h"
#include "exchange/DusZelmar.h"
#include "exchange/korvex/DusKorvex.h"
#include "marking/KtnPrd.h"
#include "settings/SfpBar.h"

#include "admin/win/RptList.h"
#include <QListWidget>
#include <QPushButton>

#include <QLabel>

namespace {

using namespace z7test;

// Marking rules of a test: marks beginning with "01" carry the goods
// barcode in their next 14 characters; goods whose name begins with "М"
// are marked.
class TestKtn : public KtnPrd
{
public:
    bool markaToBarCode(const QByteArray &marka, QByteArray *barcode) override
    {
        if (!marka.startsWith("01") || marka.size() < 16)
            return false;
        *barcode = marka.mid(2, 14);
        while (barcode->startsWith('0'))
            barcode->remove(0, 1);
        return true;
    }
    bool ifTovKTN(QByteArray *tovRec, int *a, int *kind) override
    {
        const bool marked = spravtov && spravtov->nameFromRecord(*tovRec).startsWith(QStringLiteral("М"));
        *a = 0;
        *kind = marked ? 1 : -1;
        return marked;
    }
};

// A discount system that may forbid adding a repeated sale to its line.
class PokolSkidka : public SkNo
{
public:
    int pokol = 1;
    int getTovPokol(QByteArray &) override { return pokol; }
};

// A link whose seller choice the operator refused.
class RefusingKorvex : public DusKorvex
{
public:
    int posAsks = 0, chekAsks = 0;
    bool dopPos(JrnCurCh *, QWidget *) override
    {
        ++posAsks;
        lastMsgClear();
        lastMsg(1, QStringLiteral("Отказ от выбора продавца."));
        return false;
    }
    bool dopChek(JrnCurCh *, QWidget *) override
    {
        ++chekAsks;
        lastMsgClear();
        lastMsg(1, QStringLiteral("Нет списка продавцов."));
        return false;
    }
};

class TellorTovMoreTest : public TovDeskTest
{
protected:
    void SetUp() override
    {
        TovDeskTest::SetUp();
        nt.dsrSfp = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Сфера приложения"));
        nt.fnSfp = QStringLiteral("/prm/nastr.sfp");
        table(nt.fnSfp, nt.dsrSfp);
    }
    void TearDown() override
    {
        vneshchek = nullptr;
        if (barSet)
            sfpbar = savedBar;
        TovDeskTest::TearDown();
    }
    // Units of measure of goods "100": a pack of 6 and a box of 12.
    void withUnits()
    {
        QFile x(testDataPath(QStringLiteral("desk_tovmore/edizm.xml")));
        ASSERT_EQ(m.reg->xmlFileParser(&x), 0);
        BinTabDsr *ed = m.reg->getBinTabDsr(QStringLiteral("ДескТест/Единицы измерения"));
        ASSERT_NE(ed, nullptr);
        korvex.edIzmDsr = ed;
        korvex.edIzmFn = QStringLiteral("/dat/dusvrx_edizm.bin");
        QByteArray all;
        const char *rows[][4] = {{"4600000001006", "100", "Сок упаковка 6", "55.00"},
                                 {"4600000001012", "100", "Сок ящик 12", "100.00"}};
        const int koeff[] = {6, 12};
        for (int i = 0; i < 2; ++i) {
            QByteArray r = ed->dfltRec;
            ASSERT_TRUE(TabDsr::reprToRec(QString::fromUtf8(rows[i][0]), &r, ed, QStringLiteral("штрихкод")));
            ASSERT_TRUE(TabDsr::reprToRec(QString::fromUtf8(rows[i][1]), &r, ed, QStringLiteral("код")));
            ASSERT_TRUE(TabDsr::reprToRec(QString::fromUtf8(rows[i][2]), &r, ed, QStringLiteral("название")));
            ASSERT_TRUE(TabDsr::reprToRec(QString::fromUtf8(rows[i][3]), &r, ed, QStringLiteral("цена")));
            ASSERT_TRUE(TabDsr::reprToRec(QString::number(koeff[i] * 1000), &r, ed, QStringLiteral("коэффициент")));
            all += r;
        }
        QFile f(work.path() + korvex.edIzmFn);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(all);
        pduskorvex = &korvex;
    }
    // The record after the goods line n: its operation and quantity.
    QPair<QString, int> after(int n)
    {
        if (n + 1 >= desk->pjcc->getRecCount())
            return {QString(), 0};
        QByteArray r = desk->pjcc->getRec(n + 1);
        return {j().getStrKop(j().getOper(&r)), TabDsr::intFromRec(&r, j().tovKolvo)};
    }
    void sfp(const QString &fld, const QString &v) { ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, fld, v)); }
    // The quick-goods panel's settings with their grouping table.
    void quickPanel()
    {
        savedBar = sfpbar;
        barSet = true;
        sfpbar = &bar;
        QFile x(QStringLiteral(":/data/tab/ksfpbar.xml"));
        ASSERT_EQ(m.reg->xmlFileParser(&x), 0);
        bar.dsrGrpTov = m.reg->getBinTabDsr(QStringLiteral("Общепит/Группировка товаров"));
        bar.fnGrpTov = QStringLiteral("/prm/sfpgrp.bin");
        table(bar.fnGrpTov, bar.dsrGrpTov);
    }

    DusKorvex korvex;
    TestKtn ktn;
    SfpBar bar;
    SfpBar *savedBar = nullptr;
    bool barSet = false;  // the panel's settings are the test's
};

TEST_F(TellorTovMoreTest, UnitsOfTheBackOfficeAreSoldWithTheirRecord)
{
    setGoods({{"100", "4600000001000", "Сок", "10.00", "1", "9"}});
    withUnits();
    // The desk's own choice lists: with the units, the quantity list.
    ASSERT_EQ(parseSys(work.path(), QStringLiteral("vibortov.xml")), 0);
    const struct {
        QList<int> keys;  // answer of the choice list
        const char *name;
        int summa;
        const char *next;  // the record following the line
        int koeff;
    } cases[] = {
        {{Qt::Key_Return}, "Сок", 1000, "", 0},
        {{Qt::Key_Down, Qt::Key_Return}, "Сок упаковка 6", 5500, "EDIZMTOV", 6000},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "Сок ящик 12", 10000, "EDIZMTOV", 12000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        newReceipt();
        answerList(desk.get(), c.keys);
        type(QStringLiteral("100 TOVAR"));
        ASSERT_EQ(err().toStdString(), "");
        EXPECT_EQ(desk->nTovSprav, 1);
        EXPECT_EQ(desk->tovKolvoList, (QList<int>{1000, 6000, 12000}));
        const QList<Line> l = lines_();
        ASSERT_EQ(l.size(), 1);
        EXPECT_EQ(l[0].name.toStdString(), c.name);
        EXPECT_EQ(l[0].summa, c.summa);
        // The list showed quantities in the stock column; the line keeps the stock.
        QByteArray line = desk->pjcc->getRec(desk->lastRecNum);
        EXPECT_EQ(m.sprav.ostatokFromRecord(j().getTovFromRec(line).left(m.sprav.recLen)), 9000);
        const auto next = after(desk->lastRecNum);
        EXPECT_EQ(next.first.toStdString(), c.next);
        EXPECT_EQ(next.second, c.koeff);
    }
    // The box's own barcode: the unit alone, no list, its record follows.
    newReceipt();
    scan("4600000001012");
    ASSERT_EQ(err().toStdString(), "");
    ASSERT_EQ(lines_().size(), 1);
    EXPECT_EQ(lines_()[0].summa, 10000);
    EXPECT_EQ(after(desk->lastRecNum), qMakePair(QStringLiteral("EDIZMTOV"), 12000));
}

TEST_F(TellorTovMoreTest, SingleRecordLookupAndTheChosenRecord)
{
    setGoods({{"10", "4600000000010", "Хлеб", "30.00", "1", "4"}, {"10", "", "Батон", "35.00", "1", "7"}});
    ASSERT_TRUE(fk.setReprToFile(nt.fnOst, 0, QStringLiteral("учёт остатков"), QStringLiteral("+")));
    const struct {
        const char *order;
        const char *code;
        int cnt;
        const char *name;
        int ost;
    } cases[] = {
        {"код", "10", 2, "Батон", 7000},                    // the last match, the count of all
        {"штрихкод", "4600000000010", 1, "Хлеб", 4000},
        {"код;штрихкод", "4600000000010", 1, "Хлеб", 4000},  // no code: the barcode
        {"штрихкод;код", "10", 2, "Батон", 7000},
        {"код", "4600000000010", 0, "", 0},
        {"по названию", "10", 0, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.order);
        desk->poiskTovKey = QString::fromUtf8(c.order);
        desk->vvTovCode = c.code;
        int ost = -1, cnt = -1;
        const QByteArray r = desk->koFindTovCode(&ost, &cnt);
        EXPECT_EQ(cnt, c.cnt);
        EXPECT_EQ(r.isEmpty() ? std::string() : m.sprav.nameFromRecord(r).toStdString(), c.name);
        EXPECT_EQ(ost, c.ost);
    }
    // The record of the goods search window is the only hit.
    desk->poiskTovRec = rec({"10", "", "Батон", "35.00", "1", "7"});
    int ost = 0, cnt = 0;
    EXPECT_EQ(desk->koViborTovRec(&ost, &cnt), desk->poiskTovRec);
    EXPECT_EQ(cnt, 1);
    EXPECT_EQ(ost, 7000);
    EXPECT_EQ(desk->vibTovNdx, -1);
    // No groups or departments table: empty names, -1 numbers.
    EXPECT_EQ(desk->getReprGrp(0), QString());
    EXPECT_EQ(desk->getReprOtd(0), QString());
    EXPECT_EQ(desk->getIntOtd(0), -1);
}

TEST_F(TellorTovMoreTest, MarkingCodeBecomesTheGoodsBarcode)
{
    setGoods({{"50", "4600000000050", "Молоко", "80.00"}, {"51", "4600000000051", "Хлеб", "30.00"}});
    pktnprd = &ktn;
    const struct {
        const char *scanned;
        bool ktnOn;
        bool handled;
        const char *barcode;  // vvBarcode afterwards
        const char *error;
    } cases[] = {
        {"0104600000000050215abcdefg", true, true, "4600000000050", ""},
        {"0104600000000050215abcdefg", false, true, "4600000000050",
         "Маркируемый товар / Контроль марочной продукции отключен."},
        {"0104600000000051215abcdefg", true, false, "4600000000051", ""},  // not marked goods
        {"0104600000000099215abcdefg", true, false, "4600000000099", ""},  // not in the directory
        {"9904600000000050215abcdefg", true, true, "9904600000000050215abcdefg",
         "Маркируемый товар / Отсканирована не марка честного знака."},
        {"4600000000050", true, false, "4600000000050", ""},  // a plain barcode
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scanned);
        reset();
        sfp(QStringLiteral("контроль марочной продукции"), c.ktnOn ? QStringLiteral("+") : QStringLiteral("-"));
        desk->vvBarcode = c.scanned;
        desk->ktnMarka.clear();
        EXPECT_EQ(desk->markaToBarCode(), c.handled);
        EXPECT_EQ(desk->vvBarcode.toStdString(), c.barcode);
        EXPECT_EQ(err().toStdString(), c.error);
        if (QByteArray(c.barcode) != QByteArray(c.scanned)) {
            EXPECT_EQ(desk->ktnMarka.toStdString(), c.scanned);
        }
    }
    // A scanned mark of goods that are not marked sells them by their barcode.
    newReceipt();
    sfp(QStringLiteral("контроль марочной продукции"), QStringLiteral("+"));
    scan("0104600000000051215abcdefg");
    EXPECT_EQ(err().toStdString(), "");
    ASSERT_EQ(lines_().size(), 1);
    EXPECT_EQ(lines_()[0].name.toStdString(), "Хлеб");
}

TEST_F(TellorTovMoreTest, EnquiryWindowShowsTheGoodsWithItsStock)
{
    setGoods({{"60", "", "Масло", "150.00", "1", "9"}});
    type(QStringLiteral("60 TOVAR"));  // a receipt open: no register asked
    ASSERT_EQ(err().toStdString(), "");
    desk->sprOtdelno = true;
    type(QStringLiteral("SPRAVKA 2 UMNOG 60 TOVAR"));
    EXPECT_EQ(err().toStdString(), "");
    EXPECT_EQ(lines_().size(), 1);
    ASSERT_TRUE(desk->sprWin.widget);
    EXPECT_FALSE(desk->sprWin.widget->isHidden());
    EXPECT_EQ(desk->sprNazv->text().toStdString(), "Масло");
    EXPECT_EQ(desk->sprKolvo->text().toStdString(), "2.000");
    EXPECT_EQ(desk->sprSumma->text().toStdString(), "300.00");
    desk->sprZakr();
    // Without a receipt the register's state is read; its failure ends the enquiry.
    newReceipt();
    ScriptFr fr;
    FiscReg *savedFr = fiscReg;
    fiscReg = &fr;
    fr.st.rc = 1;
    desk->sprTovRec.clear();
    type(QStringLiteral("SPRAVKA 60 TOVAR"));
    fiscReg = savedFr;
    EXPECT_TRUE(desk->sprTovRec.isEmpty());
    EXPECT_TRUE(desk->sprWin.widget->isHidden());
}

TEST_F(TellorTovMoreTest, NewPriceOfTheLineUnderTheManualDiscountRight)
{
    setGoods({{"70", "", "Сыр", "100.00"}});
    const struct {
        const char *right;
        int summa;  // the line's sum afterwards
        const char *error;
    } cases[] = {
        {"Кассир", 16000, ""},
        {"-", 20000, "ручная скидка / Операция запрещена"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.right);
        newReceipt();
        ASSERT_TRUE(fk.setReprToFile(kas.prdsFn, 0, QStringLiteral("ручная скидка"), QString::fromUtf8(c.right)));
        type(QStringLiteral("2 UMNOG 70 TOVAR"));
        ASSERT_EQ(err().toStdString(), "");
        desk->vvSumma = 8000;
        ASSERT_EQ(desk->koHandle(QStringLiteral("CENLASTTOV")), 0);
        EXPECT_EQ(err().toStdString(), c.error);
        ASSERT_EQ(lines_().size(), 1);
        EXPECT_EQ(lines_()[0].kolvo, 2000);
        EXPECT_EQ(lines_()[0].summa, c.summa);
    }
}

TEST_F(TellorTovMoreTest, AdditionalCodePromptAndReceiptActions)
{
    QList<NArray *> *sales = desk->curOpers;
    const struct {
        const char *word;
        bool ok;
        const char *code;
    } cases[] = {{"EANTOV", true, "2900001"}, {"SBROS", false, "2900001"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        const QString word = QString::fromLatin1(c.word);
        QTimer::singleShot(10, [this, word]() {
            EXPECT_EQ(desk->curOpers, kaseans);
            desk->vvBarcode = "2900001";
            ASSERT_EQ(desk->koHandle(word), 0);
        });
        QByteArray code;
        EXPECT_EQ(desk->dopKod(QStringLiteral("ПРОДАВЕЦ"), &code), c.ok);
        EXPECT_EQ(code.toStdString(), c.code);
        EXPECT_EQ(desk->curOpers, sales);
        reset();
    }
    // The receipt's additional actions with the external-receipt module.
    VneshChek vch;
    vneshchek = &vch;
    desk->dopChekDone = false;
    EXPECT_TRUE(desk->dopChek());
    EXPECT_TRUE(desk->dopChekDone);
    EXPECT_EQ(err().toStdString(), "");
}

// The back office's seller choice refused: the desk shows the link's
// message under the title of its hook.
TEST_F(TellorTovMoreTest, RefusedSellerShowsTheLinksMessage)
{
    setGoods({{"100", "4600000001000", "Сок", "10.00", "1", "9"}});
    RefusingKorvex link;
    link.setLastMsgDusName(false);
    pduskorvex = &link;
    newReceipt();
    type(QStringLiteral("100 TOVAR"));
    EXPECT_EQ(link.posAsks, 1);
    EXPECT_EQ(err().toStdString(), "Доп. действия на позицию / Отказ от выбора продавца.");
    reset();
    desk->dopChekDone = false;
    EXPECT_FALSE(desk->dopChek());
    EXPECT_FALSE(desk->dopChekDone);
    EXPECT_EQ(link.chekAsks, 1);
    EXPECT_EQ(err().toStdString(), "Доп. действия на чек / Нет списка продавцов.");
    pduskorvex = nullptr;
}

// An agent line whose principal's name the receipt's record limit would cut
// is taken back whole: the receipt stays as it was and the cashier is told,
// instead of a part of the name reaching the register.
TEST_F(TellorTovMoreTest, AnAgentLineTheRecordLimitWouldCutIsTakenBack)
{
    setGoods({{"100", "4600000001000", "Сок", "10.00", "1", "9"}});
    sfp(QStringLiteral("подчек"), QStringLiteral("+"));
    // Goods 100 an agent's in the agents table of the Ostrivan Tellor link,
    // its principal's name longer than one record holds.
    QFile x(QStringLiteral(":/data/tab/kduszelmar.xml"));
    ASSERT_EQ(m.reg->xmlFileParser(&x), 0);
    DusZelmar zelmar;
    struct Unlink {
        ~Unlink() { pduszelmar = nullptr; }
    } unlink;
    zelmar.agtDsr = m.reg->getBinTabDsr(QStringLiteral("Доп. учётная система/Ostrivan Tellor/Агенты"));
    ASSERT_NE(zelmar.agtDsr, nullptr);
    zelmar.agtFn = QStringLiteral("/dat/duszlm_agt.bin");
    zelmar.priznKomiss = 0;
    zelmar.priznAgent = 1;
    const QString name = QStringLiteral("ООО ") + QString(j().tvlText->len + 10, QLatin1Char('x'));
    QByteArray row = zelmar.agtDsr->dfltRec;
    for (const auto &f : QList<QPair<QString, QString>>{{QStringLiteral("код"), QStringLiteral("100")},
                                                       {QStringLiteral("признак агента"), QStringLiteral("агент")},
                                                       {QStringLiteral("наименование принципала (комитента)"), name},
                                                       {QStringLiteral("ИНН"), QStringLiteral("7701234567")}})
        ASSERT_TRUE(TabDsr::reprToRec(f.second, &row, zelmar.agtDsr, f.first));
    ASSERT_GE(fk.setFileAttr(zelmar.agtFn, zelmar.agtDsr, true, true), 0);
    ASSERT_TRUE(fk.setFile(zelmar.agtFn, row));
    pduszelmar = &zelmar;

    newReceipt();
    type(QStringLiteral("100 TOVAR"));
    ASSERT_EQ(err().toStdString(), "");
    ASSERT_EQ(lines_().size(), 1);
    desk->pjcc->examineLine(1);
    ASSERT_EQ(desk->pjcc->getAGTNAIM(), name);
    // The receipt filled with copies of the line past its 5000 records.
    const int len = desk->pjcc->getRecLen();
    const QByteArray line = desk->pjcc->getChek().mid(len);
    ASSERT_EQ(line.size(), 4 * len);
    while (desk->pjcc->getRecCount() < 5000)
        desk->pjcc->putChek(line, true);
    const QByteArray full = desk->pjcc->getChek();
    type(QStringLiteral("100 TOVAR"));
    EXPECT_EQ(err().toStdString(), "Товар с агентом / Реквизиты агента не записаны в чек");
    EXPECT_TRUE(desk->pjcc->getChek() == full);
}

TEST_F(TellorTovMoreTest, DepartmentPickerOfTheQuickGoodsPanel)
{
    quickPanel();
    setGoods({{"80", "", "Борщ", "90.00", "2"}, {"81", "", "Чай", "20.00", "1"}, {"82", "", "Суп", "80.00", "2"}});
    // Grouped otherwise: no picker.
    desk->koOtdForBar();
    EXPECT_EQ(desk->otdForBarList, nullptr);
    ASSERT_TRUE(fk.setReprToFile(bar.fnGrpTov, 0, QStringLiteral("группировка товаров"), QStringLiteral("по отделам,группам")));
    // No departments table: the numbers in use, sorted, with their names.
    desk->koOtdForBar();
    ASSERT_NE(desk->otdForBarList, nullptr);
    EXPECT_FALSE(desk->otdForBarList->isHidden());
    EXPECT_EQ(desk->kasRegim, 7);
    EXPECT_EQ(desk->otdForBarList->lbTitle->text(), QStringLiteral("Выбор отдела"));
    EXPECT_EQ(desk->otdForBarNoms, (QList<int>{1, 2}));
    EXPECT_EQ(desk->otdForBarNames, (QStringList{QStringLiteral("Отдел 1"), QStringLiteral("Отдел 2")}));
    EXPECT_EQ(desk->otdForBarList->list->count(), 2);
    // A department chosen: its goods; goods without groups make no department current.
    emit desk->otdForBarList->enter(1);
    EXPECT_TRUE(desk->otdForBarList->isHidden());
    EXPECT_EQ(desk->kasRegim, 1);
    EXPECT_EQ(desk->otdTovList, (QList<int>{0, 2}));
    EXPECT_EQ(desk->curOtd, -1);
    // Leaving the picker.
    desk->koOtdForBar();
    emit desk->otdForBarList->esc();
    EXPECT_TRUE(desk->otdForBarList->isHidden());
    EXPECT_EQ(desk->kasRegim, 1);
    // No goods at all: no list of departments.
    setGoods({});
    desk->koOtdForBar();
    EXPECT_EQ(err().toStdString(), "Выбор отдела / Нет списка отделов");
    EXPECT_TRUE(desk->otdForBarList->isHidden());
}

TEST_F(TellorTovMoreTest, DepartmentPickerOpensTheDepartmentsGroups)
{
    quickPanel();
    ASSERT_TRUE(fk.setReprToFile(bar.fnGrpTov, 0, QStringLiteral("группировка товаров"), QStringLiteral("по отделам,группам")));
    QFile g(testDataPath(QStringLiteral("desk_tovmore/goodsgrp.xml")));
    ASSERT_EQ(m.reg->xmlFileParser(&g), 0);
    BinTabDsr *dsr = m.reg->getBinTabDsr(QStringLiteral("ДескТест/ТоварыГр"));
    ASSERT_NE(dsr, nullptr);
    m.sprav.tovDsr = dsr;
    m.setGoodsFields();
    m.sprav.obpFn = work.path() + QStringLiteral("/dat/obptov.dbt");
    const char *goods[][4] = {{"80", "Борщ", "2", "5"}, {"81", "Чай", "1", "3"}, {"82", "Суп", "2", "3"}, {"83", "Компот", "2", "5"}};
    QByteArray all;
    for (const auto &r : goods) {
        QByteArray rec = dsr->dfltRec;
        ASSERT_TRUE(TabDsr::reprToRec(QString::fromUtf8(r[0]), &rec, dsr, QStringLiteral("код")));
        ASSERT_TRUE(TabDsr::reprToRec(QString::fromUtf8(r[1]), &rec, dsr, QStringLiteral("название")));
        ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("10.00"), &rec, dsr, QStringLiteral("цена")));
        ASSERT_TRUE(TabDsr::reprToRec(QString::fromUtf8(r[2]), &rec, dsr, QStringLiteral("отдел")));
        ASSERT_TRUE(TabDsr::reprToRec(QString::fromUtf8(r[3]), &rec, dsr, QStringLiteral("группа")));
        all += rec;
    }
    QFile f(work.path() + m.sprav.tovFn);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(all);
    f.close();
    // The quick-goods panel grouped by departments and groups, none chosen yet.
    desk->sfpBarOk = true;
    desk->bkKlav.widget = new QWidget(desk->kasWin);
    desk->bkKlav.widget->hide();
    for (int i = 0; i < 4; ++i)
        desk->tovButtons.append(new QPushButton(desk->bkKlav.widget));
    for (int i = 0; i < 2; ++i)
        desk->grpButtons.append(new QPushButton(desk->bkKlav.widget));
    desk->tovPerPage = desk->tovKeyCount = 4;
    desk->pbTovList = desk->tovButtons;
    desk->grPerPage = 2;
    desk->flOtdSel = true;
    desk->curOtd = -1;
    // Opening the panel asks the department first.
    desk->bklKlavOtkr();
    ASSERT_NE(desk->otdForBarList, nullptr);
    EXPECT_FALSE(desk->otdForBarList->isHidden());
    EXPECT_TRUE(desk->bkKlav.widget->isHidden());
    emit desk->otdForBarList->enter(1);  // department 2
    EXPECT_EQ(err().toStdString(), "");
    EXPECT_EQ(desk->curOtd, 2);
    EXPECT_EQ(desk->otdGrpList, (QList<int>{3, 5}));
    EXPECT_EQ(desk->grCount, 2);
    EXPECT_EQ(desk->curGrp, 3);
    EXPECT_EQ(desk->grpTovList.size(), 1);  // group 3 of department 2: the soup
    EXPECT_FALSE(desk->bkKlav.widget->isHidden());
    EXPECT_EQ(desk->kasRegim, 1);
}

TEST_F(TellorTovMoreTest, EntryAndQuantityChangesAskTheirRights)
{
    setGoods({{"75", "", "Кефир", "40.00"}});
    const struct {
        const char *right;
        const char *keys;  // typed after two units are in the receipt
        int kolvo;         // else the quantity given to "KOLLASTTOV", -1 "LASTTOV"
    } cases[] = {
        {"ввод кол-ва с клавиатуры", "2 UMNOG 75 TOVAR", 0},
        {"коррекция кол-ва с клавиатуры", "", -1},  // "LASTTOV"
        {"коррекция кол-ва с клавиатуры", "", 3000},
        {"сторно", "", 1000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.right);
        newReceipt();
        table(kas.prdsFn, m.reg->getBinTabDsr(QStringLiteral("Права и пользователи/Права доступа")));
        type(QStringLiteral("2 UMNOG 75 TOVAR"));
        ASSERT_EQ(err().toStdString(), "");
        ASSERT_TRUE(fk.setReprToFile(kas.prdsFn, 0, QString::fromUtf8(c.right), QStringLiteral("-")));
        if (*c.keys) {
            type(QString::fromUtf8(c.keys));
        } else {
            desk->vvKolvo = c.kolvo;
            ASSERT_EQ(desk->koHandle(c.kolvo < 0 ? QStringLiteral("LASTTOV") : QStringLiteral("KOLLASTTOV")), 0);
        }
        EXPECT_EQ(err().toStdString(), std::string(c.right) + " / Операция запрещена");
        ASSERT_EQ(lines_().size(), 1);
        EXPECT_EQ(lines_()[0].kolvo, 2000);
    }
    // The enquiry asks its right too and shows nothing when refused.
    newReceipt();
    type(QStringLiteral("75 TOVAR"));
    ASSERT_TRUE(fk.setReprToFile(kas.prdsFn, 0, QStringLiteral("справка"), QStringLiteral("-")));
    desk->sprTovRec.clear();
    type(QStringLiteral("SPRAVKA 75 TOVAR"));
    EXPECT_EQ(err().toStdString(), "справка / Операция запрещена");
    EXPECT_TRUE(desk->sprTovRec.isEmpty());
}

TEST_F(TellorTovMoreTest, DiscountSystemDecidesWhetherRepeatedSalesMerge)
{
    setGoods({{"76", "", "Ряженка", "45.00"}});
    PokolSkidka sk;
    Skidka *saved = skidka;
    skidka = &sk;
    const struct {
        int pokol;
        int lines;
        const char *kolError;
    } cases[] = {{1, 1, ""}, {0, 2, "Изменение количества запрещено / Ошибка регистрации товара со скидкой"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pokol);
        newReceipt();
        sk.pokol = c.pokol;
        type(QStringLiteral("76 TOVAR"));
        type(QStringLiteral("76 TOVAR"));
        EXPECT_EQ(err().toStdString(), "");
        EXPECT_EQ(lines_().size(), c.lines);
        desk->vvKolvo = 5000;
        ASSERT_EQ(desk->koHandle(QStringLiteral("KOLLASTTOV")), 0);
        EXPECT_EQ(err().toStdString(), c.kolError);
    }
    skidka = saved;
}

} // namespace
