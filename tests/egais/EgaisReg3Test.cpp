// Register 3: the ticked marks of waybills handed over, and the directories
// kept in step with the form B numbers of the warehouse rests.
#include "egais/EgaisPrihEnv.h"
#include "egais/EgaisWinDouble.h"
#include "egais/QtPrint.h"

#include "egais/EgaisReg3Ost.h"
#include "support/FailingFs.h"
#include "tables/BinTabDsr.h"

using namespace z7test;

namespace {

class EgaisReg3Test : public EgaisPrihEnv
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startPrih());
        bool ok = false;
        reg3.reset(new EgaisReg3Ost(&ok));
        ASSERT_TRUE(ok);
        reg3->init();
        prih->reg3 = reg3.get();
    }
    void TearDown() override { prih->reg3 = nullptr; }
    // Marks of a position's own file: "+" ticked, "-" not.
    void marks(int row, int pos, const QList<QPair<const char *, const char *>> &list)
    {
        prih->curPrhFn = glob.prhDir + glob.getSubDirForAkti(row) + QStringLiteral("/prh.bin");
        ASSERT_GE(prih->setKorMarkiPos(row, pos), 0);
        const QString fn = prih->posMarkiFn;
        ASSERT_TRUE(fk.setFile(fn, QByteArray()));
        ASSERT_EQ(fk.dobavRecDflt(fn, list.size()), 0);
        for (int i = 0; i < list.size(); ++i) {
            ASSERT_TRUE(fk.setReprToFile(fn, i, QStringLiteral("наличие"), QString::fromUtf8(list.at(i).first)));
            ASSERT_TRUE(fk.setReprToFile(fn, i, QStringLiteral("марка"), QString::fromUtf8(list.at(i).second)));
        }
    }
    QStringList rows(const QString &fn, const QStringList &fields)
    {
        QStringList out;
        const int n = fk.getRowsOfFile(fn, false);
        for (int r = 0; r < n; ++r) {
            QStringList v;
            for (const QString &f : fields)
                v << fk.getReprFromFile(fn, r, f, QString::fromLatin1(fmtPlain)).trimmed();
            out << v.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList markRows() { return rows(kraReg3MrkBinFfn, {QStringLiteral("справка Б"), QStringLiteral("марка")}); }
    QStringList alkRows()
    {
        return rows(kraReg3AlkBinFfn, {QStringLiteral("справка Б"), QStringLiteral("название"), QStringLiteral("штрихкод")});
    }
    void fb2reg3(const QByteArray &text) { ASSERT_TRUE(writeBytes(fb2Reg3TxtFfn, text)); }
    void setFb(const QString &prh, int pos, const QString &fb)
    {
        ASSERT_GE(fk.setFileAttrIfNew(prh, glob.aktDsr, false, false, true), 0);
        ASSERT_TRUE(fk.setReprToFile(prh, pos, QStringLiteral("справка Б"), fb));
    }
    std::unique_ptr<EgaisReg3Ost> reg3;
};

} // namespace

TEST_F(EgaisReg3Test, TickedMarksOfWaybillsGoToRegister3)
{
    putDoc(QStringLiteral("WAYBILL_v4123"));
    putDoc(QStringLiteral("WAYBILL_v4124"));
    ASSERT_EQ(prih->prihAkti(), 0);
    const QString p1 = sub(QStringLiteral("ttn20190315123"), QStringLiteral("prh.bin"));
    const QString p2 = sub(QStringLiteral("ttn20190316124"), QStringLiteral("prh.bin"));
    setFb(p1, 0, QStringLiteral("FB-1"));
    setFb(p1, 1, QStringLiteral("FB-2"));
    setFb(p2, 0, QStringLiteral("FB-3"));
    setFb(p2, 1, QStringLiteral("FB-9"));
    // FB-9 is not in register 3; FB-3 has its marks there already.
    fb2reg3(",FB-1, FB-2,,FB-3,");
    ASSERT_FALSE(reg3->alkAddFb2Mrk(QStringLiteral("FB-3"), QStringLiteral("OLD")));
    marks(0, 0, {{"+", "M1"}, {"-", "M2"}, {"+", "M3"}});
    marks(0, 1, {{"-", "M4"}});
    marks(1, 0, {{"+", "M5"}});
    marks(1, 1, {{"+", "M6"}});

    EXPECT_EQ(prih->avtGetFb2MrkFromAkti(nullptr), 0);
    EXPECT_EQ(markRows(), (QStringList{QStringLiteral("FB-3|OLD"), QStringLiteral("FB-1|M1"), QStringLiteral("FB-1|M3")}));
    EXPECT_EQ(alkRows(), (QStringList{QStringLiteral("FB-1|Водка 1|"), QStringLiteral("FB-2|Водка 2|")}));

    // Again: FB-1 has its marks now; FB-2 (no ticked mark) adds its name again.
    EXPECT_EQ(prih->avtGetFb2MrkFromAkti(nullptr), 0);
    EXPECT_EQ(markRows().size(), 3);
    EXPECT_EQ(alkRows(), (QStringList{QStringLiteral("FB-1|Водка 1|"), QStringLiteral("FB-2|Водка 2|"),
                                      QStringLiteral("FB-2|Водка 2|")}));

    // A position without a marks file contributes nothing.
    prih->curPrhFn = p1;
    ASSERT_TRUE(fk.removeFile(prih->posMarkiFnOf(QStringLiteral("ttn20190315123"), 1)));
    EXPECT_TRUE(prih->getFb2MrkFromAkt(0));
    EXPECT_EQ(alkRows().size(), 3);
}

TEST_F(EgaisReg3Test, TheRefreshFollowsTheWarehouseRests)
{
    fb2reg3("FB-1,FB-2");
    ASSERT_FALSE(reg3->alkAddNamFb2Stat(QStringLiteral("Коньяк"), QStringLiteral("FB-1")));
    ASSERT_FALSE(reg3->alkAddNamFb2Stat(QStringLiteral("Коньяк"), QStringLiteral("FB-1")));
    ASSERT_FALSE(reg3->alkAddNamFb2Stat(QStringLiteral("Ушёл"), QStringLiteral("FB-0")));
    ASSERT_FALSE(reg3->alkAddFb2Mrk(QStringLiteral("FB-0"), QStringLiteral("M0")));
    ASSERT_FALSE(reg3->alkAddFb2Mrk(QStringLiteral("FB-2"), QStringLiteral("M2")));
    ASSERT_TRUE(fk.setReprToFile(kraReg3AlkBinFfn, 0, QStringLiteral("алк.код"), QStringLiteral("AC1")));
    // The hall directory of strong alcohol knows AC1 by its barcode.
    ASSERT_EQ(fk.dobavRecDflt(kraZalAlkBinFfn, 1), 0);
    ASSERT_TRUE(fk.setReprToFile(kraZalAlkBinFfn, 0, QStringLiteral("алк.код"), QStringLiteral("AC1")));
    ASSERT_TRUE(fk.setReprToFile(kraZalAlkBinFfn, 0, QStringLiteral("штрихкод"), QStringLiteral("4600000000011")));

    reg3->formSlFb2FromMrk();
    EXPECT_EQ(alkRows(), (QStringList{QStringLiteral("FB-1|Коньяк|4600000000011"), QStringLiteral("FB-1|Коньяк|")}));
    EXPECT_EQ(markRows(), QStringList{QStringLiteral("FB-2|M2")});
    EXPECT_EQ(reg3->slFb2Mrk, QStringList{QStringLiteral("FB-2")});
    reg3->formSlFb2FromReg3();
    EXPECT_EQ(reg3->slFb2BezMrk, (QStringList{QStringLiteral("FB-1"), QStringLiteral("FB-1")}));

    EXPECT_EQ(reg3->getFb2PoMrk(QStringLiteral("M2")), QStringLiteral("FB-2"));
    EXPECT_EQ(reg3->getFb2PoMrk(QStringLiteral("M9")), QString());
    EXPECT_TRUE(reg3->isFb2InMrk(QStringLiteral("FB-2")));
    EXPECT_FALSE(reg3->isFb2InMrk(QStringLiteral("FB-1")));

    // A list that reads short is no list: its form B numbers past the cut
    // keep their marks.
    {
        FileReadFails bad(fb2Reg3TxtFfn, 4);
        ASSERT_TRUE(bad.ready());
        reg3->formSlFb2FromMrk();
        EXPECT_FALSE(reg3->isFb2InFb2Reg3(QStringLiteral("FB-1")));
    }
    EXPECT_EQ(markRows(), QStringList{QStringLiteral("FB-2|M2")});
    EXPECT_EQ(alkRows().size(), 2);
    EXPECT_TRUE(reg3->getLastMsg().startsWith(QStringLiteral("Не прочитан файл %1").arg(fb2Reg3TxtFfn)))
        << reg3->getLastMsg().toStdString();

    // An empty list leaves the directories as they are.
    fb2reg3("");
    reg3->formSlFb2FromMrk();
    EXPECT_EQ(alkRows().size(), 2);
    // The marks directory view searches the marks by mark.
    {
        g.keep(EgaisWinServices::services);
        EgaisServicesDouble view;
        EgaisWinServices::services = &view;
        ASSERT_EQ(reg3->alkSpravMrk(nullptr), 0) << reg3->getLastMsg().toStdString();
        EXPECT_EQ(view.searches, QStringList{QStringLiteral("%1|Справочник марок. Всего: %2|марка")
                                                 .arg(kraReg3MrkBinFfn)
                                                 .arg(fk.getRowsOfFile(kraReg3MrkBinFfn, false))});
        view.searchOk = false;
        EXPECT_EQ(reg3->alkSpravMrk(nullptr), 1);
        EXPECT_EQ(reg3->getLastMsg(), QStringLiteral("Ошибка открытия окна"));
        EgaisWinServices::services = nullptr;
    }
    ASSERT_GE(fk.resetFile(kraReg3MrkBinFfn), 0);
    EXPECT_EQ(reg3->alkSpravMrk(nullptr), 1);
    EXPECT_EQ(reg3->getLastMsg(), QStringLiteral("Пустой справочник"));
}
