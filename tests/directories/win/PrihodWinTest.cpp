// The goods receipt window under the offscreen platform: keys from the
// keyboard map, touches of the key block and the standard keyboard, weight
// barcodes and a scale of the test's own.

#include "directories/GoodsDirTestUtil.h"

#include "devices/WgNo.h"
#include "directories/SpravWgtBar.h"
#include "directories/win/PrihodWin.h"
#include "exchange/korvex/DusKorvex.h"
#include "support/TestFiles.h"
#include "ui/MLabel.h"
#include "ui/StdKlav.h"
#include "ui/UiTestUtil.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace z7test;

namespace {

// A scale answering what the test sets.
class FakeScale : public WgNo
{
public:
    int weight = 0;
    bool ok = true;
    QString getErrText() override { return errText; }
    int getVes(bool *good) override
    {
        *good = ok;
        errText = ok ? QString() : QStringLiteral("нет связи");
        return ok ? weight : 777;
    }
};

// A back-office link that knows one barcode: the goods record it was given.
class FakeKorvex : public DusKorvex
{
public:
    QByteArray barcode, record;
    QByteArray findBarCode(const QByteArray &code, int *rest, int *count, int mode, QByteArray *extra) override
    {
        Q_UNUSED(rest);
        Q_UNUSED(mode);
        Q_UNUSED(extra);
        *count = code == barcode ? 1 : 0;
        return *count ? record : QByteArray();
    }
};

class PrihodWinTest : public GoodsEnv {
protected:
    void SetUp() override
    {
        // The descriptions are read before the table map registers its files.
        ASSERT_TRUE(loadUiDescriptions());
        static bool loaded = false;
        if (!loaded) {
            for (const char *res : {":/data/tab/kprihod.xml", ":/data/tab/kbarcard.xml"}) {
                QFile f(QString::fromLatin1(res));
                ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << tabDsr->getErrText().toStdString();
            }
            loaded = true;
        }
        GoodsEnv::SetUp();
        ASSERT_TRUE(initWith(QStringLiteral("ТестТовары/Полная"))) << st.errorString().toStdString();
        ASSERT_EQ(st.kodMaxLen, 7);
        writeBytes(goodsFile(), rec("4600000000015", "12", "Хлеб", "10.00")
                                    + rec("4600000000022", "13", "Молоко", "20.00")
                                    + rec("", "2200001", "Сыр", "100.00"));

        oldWgtBar = spravwgtbar;
        oldVesi = vesi;
        spravwgtbar = &wb;
        vesi = &scale;
        ASSERT_TRUE(wb.init());
        ASSERT_EQ(wb.dobRec(13, "22", "7A5W1S", 0, true, true, true).code, 0);
        ASSERT_EQ(wb.dobRec(13, "21", "7A1S", 0, true, true, true).code, 0);

        acts = wd.path(QStringLiteral("/prh")) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(acts));
        bool ok = false;
        p.reset(new PrihodWin(acts, &ok));
        ASSERT_TRUE(ok);
        parent.resize(800, 1000);
        parent.show();
        fn = p->getNextPrhFn();
        ASSERT_TRUE(p->prihod(fn, QStringLiteral("Приём товара. Акт № 2 от 17.12.2026"), &parent, 800,
                              QStringLiteral("CENTER")));
        dlg = p->window();
        ASSERT_TRUE(dlg);
    }
    void TearDown() override
    {
        p.reset();
        spravwgtbar = oldWgtBar;
        vesi = oldVesi;
        GoodsEnv::TearDown();
    }

    QByteArray rec(const char *bar, const char *code, const char *name, const char *price)
    {
        return goods({{"штрихкод", QString::fromLatin1(bar)},
                      {"код", QString::fromLatin1(code)},
                      {"название", QString::fromUtf8(name)},
                      {"цена", QString::fromLatin1(price)}});
    }
    void type(const char *text) { QTest::keyClicks(dlg, QString::fromLatin1(text)); }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QKeyEvent ev(QEvent::KeyPress, k, m);
        QCoreApplication::sendEvent(dlg, &ev);
    }
    void scan(const char *code)
    {
        type(code);
        key(Qt::Key_Return);
    }
    // A touch of the key block's key of that program key.
    void touch(const char *pk)
    {
        for (const PbKeyDescr &d : qAsConst(p->keys))
            if (d.pkList && d.pkList->contains(QString::fromLatin1(pk))) {
                p->kxy(d.kxy);
                return;
            }
        ADD_FAILURE() << "no key " << pk;
    }
    // A touch of the standard keyboard's key that gives this key.
    void stdTouch(int k)
    {
        for (const PbKeyDescr &d : qAsConst(p->stdKlav->keys)) {
            QKeyEvent *ev = p->stdKlav->toKeyEvent(d.kxy);
            const bool hit = ev && ev->key() == k && ev->modifiers() == Qt::NoModifier;
            delete ev;
            if (hit) {
                p->kxy(d.kxy);
                return;
            }
        }
        ADD_FAILURE() << "no standard key " << k;
    }
    QList<QByteArray> act() const
    {
        const QByteArray all = readBytes(acts + fn);
        QList<QByteArray> rows;
        for (int i = 0; (i + 1) * p->aktDsr->recLen <= all.size(); ++i)
            rows << all.mid(i * p->aktDsr->recLen, p->aktDsr->recLen);
        return rows;
    }
    int fld(QByteArray r, BinFldDsr *f) const { return int(TabDsr::int64FromRec(&r, f)); }
    QString text(QByteArray r, BinFldDsr *f) const { return TabDsr::reprFromRec(&r, f, "0,r, ").trimmed(); }
    QString errText() const { return p->errWin.message ? p->errWin.message->text() : QString(); }
    bool errShown() const { return p->errWin.win.widget && p->errWin.win.widget->isVisible(); }

    ScreenSize screen{800, 1000};
    SpravWgtBar wb;
    FakeScale scale;
    SpravWgtBar *oldWgtBar = nullptr;
    Wgt *oldVesi = nullptr;
    QString acts;
    QString fn;
    QWidget parent;
    std::unique_ptr<PrihodWin> p;
    QWidget *dlg = nullptr;
};

TEST_F(PrihodWinTest, ACodeAsLongAsTheGoodsCodeIsACodeOneDigitMoreABarcode)
{
    scan("1234567");
    EXPECT_EQ(p->codeKey, "1234567");
    EXPECT_EQ(p->mode, 1);  // found nowhere
    key(Qt::Key_Escape);    // "С"
    key(Qt::Key_F10);       // back to the main mode
    EXPECT_EQ(p->mode, 0);
    key(Qt::Key_Escape);
    scan("12345678");
    EXPECT_TRUE(p->codeKey.isEmpty());
    EXPECT_EQ(p->barKey, "12345678");
    EXPECT_TRUE(act().isEmpty());

    // Another act opens in the same window with its title and a clear entry.
    const QString other = p->getNextPrhFn();
    ASSERT_TRUE(p->prihod(other, QStringLiteral("Акт № 3"), &parent, 800, QStringLiteral("CENTER")));
    EXPECT_EQ(p->window(), dlg);
    EXPECT_EQ(p->title->text(), "Акт № 3");
    EXPECT_EQ(p->prhFfn, acts + other);
    EXPECT_EQ(p->mode, 0);
    EXPECT_FALSE(p->tovEntered);
    EXPECT_TRUE(p->barCode->text().isEmpty());
}

TEST_F(PrihodWinTest, ScanningTwiceSavesTheFirstAndTotalRaisesTheCount)
{
    scan("12");
    EXPECT_TRUE(p->tovEntered);
    EXPECT_EQ(p->nazv->text(), "Хлеб");
    EXPECT_TRUE(act().isEmpty());
    scan("12");
    ASSERT_EQ(act().size(), 1);
    EXPECT_EQ(fld(act()[0], p->fKolFld), 1000);
    EXPECT_FALSE(p->newLine);
    key(Qt::Key_Return, Qt::AltModifier);  // "ИТОГ"
    ASSERT_EQ(act().size(), 1);
    const QByteArray r = act()[0];
    EXPECT_EQ(fld(r, p->fKolFld), 2000);
    EXPECT_EQ(fld(r, p->fSumFld), 2000);
    EXPECT_EQ(fld(r, p->tKolFld), 1000);
    EXPECT_EQ(fld(r, p->rKolFld), 0);  // as first saved
    EXPECT_EQ(text(r, p->nameFld), "Хлеб");
    EXPECT_EQ(text(r, p->kodFld), "12");
    EXPECT_FALSE(p->tovEntered);
}

TEST_F(PrihodWinTest, WithConfirmInputASecondGoodsDropsTheFirst)
{
    p->confirmInput = true;
    scan("12");
    scan("13");
    touch("ITOG");
    ASSERT_EQ(act().size(), 1);
    EXPECT_EQ(text(act()[0], p->kodFld), "13");
}

TEST_F(PrihodWinTest, AQuantityBeforeTheGoodsIsTaken)
{
    touch("3");
    touch("UMNOG");
    EXPECT_TRUE(p->kolSet);
    EXPECT_TRUE(p->vvod->text().isEmpty());
    scan("12");
    EXPECT_EQ(p->pendF, 3000);
    EXPECT_EQ(p->pendT, 3000);
    touch("ITOG");
    ASSERT_EQ(act().size(), 1);
    EXPECT_EQ(fld(act()[0], p->fKolFld), 3000);
    EXPECT_EQ(fld(act()[0], p->tKolFld), 3000);
    EXPECT_EQ(fld(act()[0], p->fSumFld), 3000);

    // A typed quantity that is no number.
    type("1.2.3");
    key('*');
    EXPECT_TRUE(errShown());
    EXPECT_EQ(errText(), "Количество не число.");
}

TEST_F(PrihodWinTest, WeightBarcodes)
{
    scan("2200001012345");
    EXPECT_FALSE(errShown()) << errText().toStdString();
    EXPECT_EQ(p->codeKey, "2200001");
    EXPECT_EQ(p->pendF, 1234);
    key(Qt::Key_Return, Qt::AltModifier);
    ASSERT_EQ(act().size(), 1);
    EXPECT_EQ(fld(act()[0], p->fKolFld), 1234);
    EXPECT_EQ(fld(act()[0], p->fSumFld), 12340);

    type("2");
    key('*');
    scan("2200001012345");
    EXPECT_TRUE(errShown());
    EXPECT_EQ(errText(), "Приём товара товара: запрещён ввод веса");
    key(Qt::Key_Escape);
    EXPECT_FALSE(errShown());

    scan("2100001000007");
    EXPECT_EQ(errText(), "Приём товара товара: требуется ввод веса");
    key(Qt::Key_Escape);
    type("2");
    key(Qt::Key_F3);
    scan("2100001000007");
    EXPECT_FALSE(errShown());
    EXPECT_EQ(p->pendF, 2000);
    EXPECT_EQ(p->mode, 1);  // no such goods: typed in
}

// A line whose amount or waybill quantity the act cannot hold is refused
// with its reason; nothing of it reaches the act, and a saved line stays as
// it was.
TEST_F(PrihodWinTest, ALineTooLargeForTheActIsRefusedAndTheSavedLineKept)
{
    // 100 001 of the goods at 100.00: 10 000 100.00, more than a line holds.
    type("100001");
    key('*');
    scan("2200001");
    touch("ITOG");
    EXPECT_TRUE(errShown());
    EXPECT_EQ(errText(), "Сумма строки акта больше допустимой.");
    EXPECT_TRUE(act().isEmpty());
    key(Qt::Key_Escape);

    // A waybill quantity beyond what the field holds.
    scan("12");
    p->tKolvo->setText(QStringLiteral("3000000"));
    touch("ITOG");
    EXPECT_TRUE(errShown());
    EXPECT_EQ(errText(), "ТТР кол-во не число.");
    EXPECT_TRUE(act().isEmpty());
    key(Qt::Key_Escape);

    // 50 000 saved, then 60 000 more would pass the limit.
    type("50000");
    key('*');
    scan("2200001");
    touch("ITOG");
    ASSERT_EQ(act().size(), 1);
    type("60000");
    key('*');
    scan("2200001");
    EXPECT_FALSE(p->newLine);
    touch("ITOG");
    EXPECT_EQ(errText(), "Сумма строки акта больше допустимой.");
    ASSERT_EQ(act().size(), 1);
    EXPECT_EQ(fld(act()[0], p->fKolFld), 50000000);
    EXPECT_EQ(fld(act()[0], p->fSumFld), 500000000);
}

TEST_F(PrihodWinTest, GoodsFoundNowhereAreTypedInAndExitSavesThem)
{
    scan("99");
    EXPECT_EQ(p->mode, 1);
    EXPECT_EQ(p->focusNdx, 2);
    EXPECT_FALSE(p->osnKlav.widget->isVisible());
    EXPECT_TRUE(p->stdKlav->block.widget->isVisible());
    EXPECT_FALSE(p->vvod->isVisible());
    const QList<int> cycle{3, 4, 0, 1, 2};
    for (int want : cycle) {
        stdTouch(Qt::Key_Tab);
        EXPECT_EQ(p->focusNdx, want);
    }
    p->nazv->setText(QStringLiteral("Новый"));
    p->cena->setText(QStringLiteral("5.00"));
    p->tKolvo->setText(QStringLiteral("4"));
    key(Qt::Key_F10);  // the typed fields become the pending line
    EXPECT_EQ(p->mode, 0);
    EXPECT_TRUE(p->osnKlav.widget->isVisible());

    QSignalSpy esc(p.get(), &Prihod::esc);
    touch("VIHOD");
    EXPECT_EQ(esc.count(), 1);
    ASSERT_EQ(act().size(), 1);
    const QByteArray r = act()[0];
    EXPECT_EQ(text(r, p->nameFld), "Новый");
    EXPECT_EQ(text(r, p->kodFld), "99");
    EXPECT_EQ(fld(r, p->cenaFld), 500);
    EXPECT_EQ(fld(r, p->fKolFld), 1000);
    EXPECT_EQ(fld(r, p->tKolFld), 4000);
    EXPECT_EQ(fld(r, p->rKolFld), 3000);
    EXPECT_EQ(fld(r, p->fSumFld), 500);
    EXPECT_FALSE(dlg->isVisible());
}

// A code neither the act nor the directory knows is looked up as a barcode
// through the back-office link before the goods are typed in.
TEST_F(PrihodWinTest, GoodsUnknownToTheDirectoryAreFoundThroughTheBackOfficeLink)
{
    FakeKorvex korvex;
    korvex.barcode = "77";
    korvex.record = rec("2000000000015", "14", "Упаковка", "55.00");
    DusKorvex *saved = pduskorvex;
    pduskorvex = &korvex;
    scan("77");  // short enough to be a code: the directory knows no goods 77
    pduskorvex = saved;
    EXPECT_EQ(p->mode, 0);  // found: nothing to type in
    EXPECT_TRUE(p->tovEntered);
    EXPECT_EQ(p->nazv->text(), "Упаковка");
    key(Qt::Key_Return, Qt::AltModifier);  // "ИТОГ" saves the line
    ASSERT_EQ(act().size(), 1);
    EXPECT_EQ(text(act()[0], p->nameFld), "Упаковка");
    EXPECT_EQ(text(act()[0], p->kodFld), "14");
}

TEST_F(PrihodWinTest, AScaleErrorKeepsThePendingQuantity)
{
    scan("12");
    scale.ok = false;
    key(Qt::Key_F9);
    EXPECT_TRUE(errShown());
    EXPECT_EQ(errText(), "Весы: нет связи");
    EXPECT_EQ(p->pendF, 1000);
    EXPECT_TRUE(p->tovEntered);
    // The next key closes the error and goes on.
    scale.ok = true;
    scale.weight = 2500;
    key(Qt::Key_F9);
    EXPECT_EQ(p->pendF, 2500);
    EXPECT_EQ(p->tKolvo->text(), "2.500");
    touch("ITOG");
    EXPECT_FALSE(errShown()) << errText().toStdString();
    ASSERT_EQ(act().size(), 1);
    EXPECT_EQ(fld(act()[0], p->fKolFld), 2500);

    // Nothing pending.
    touch("ITOG");
    EXPECT_EQ(errText(), "Товара не введён.");
    if (!qEnvironmentVariableIsEmpty("Z7_SHOT_DIR")) {
        scan("13");
        shootWidget(dlg, QStringLiteral("prihod_main"));
        scan("98");
        shootWidget(dlg, QStringLiteral("prihod_new"));
        EXPECT_EQ(p->stdKlav->block.widget->width(), dlg->width());
    }
}

} // namespace
