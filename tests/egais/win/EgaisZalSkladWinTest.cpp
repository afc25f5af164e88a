// The hall-warehouse transfer acts of a waybill under the offscreen
// platform: the list, a new act typed into its form and saved.

#include "../EgaisPrihEnv.h"

#include "../../ui/UiTestUtil.h"

#include "app/SysLoad.h"
#include "egais/win/EgaisWinServicesWin.h"
#include "settings/NastrTerm.h"
#include "ui/LineEdit.h"
#include "ui/ProgStyles.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

using namespace z7test;

class EgaisZalSkladWinTest : public EgaisPrihEnv
{
protected:
    void SetUp() override
    {
        g.keep(nastrterm);
        g.keep(progStyles);
        nastrterm = &nt;
        ASSERT_TRUE(loadDescriptions());
        SysLoad::setRaznConst();
        for (const char *f : {"style.xml", "errwin.xml", "combobutton.xml", "helpklav.xml", "stdkbd.xml.std",
                              "kegaisscr.xml"})
            ASSERT_TRUE(parseDescriptionFile(QStringLiteral(":/data/sys/") + QLatin1String(f))) << f;
        ASSERT_TRUE(styles.init());
        progStyles = &styles;
        pointAtPeer();
        ASSERT_TRUE(startBoth());
        ASSERT_TRUE(makeModule());
        putDoc(QStringLiteral("WAYBILL_v4123"));
        ASSERT_EQ(prih->prihAkti(), 0);
        const QString ost = g.path(QStringLiteral("kegaisost.xml"));
        writeBytes(ost, readBytes(QStringLiteral(":/data/tab/kegaisost.xml")));
        QFile f(ost);
        ASSERT_EQ(tabDsr->xmlFileParser(&f), 0);
        dir = glob.prhDir + QStringLiteral("ttn20190315123");
        prih->ttnDir = dir;
        prih->ttnPrhFn = dir + QStringLiteral("/prh.bin");
        prih->ttnTitle = QStringLiteral("Накладная № Н-1 от 2019-03-15.");
        ASSERT_GE(fk.setFileAttrIfNew(prih->ttnPrhFn, glob.aktDsr, false, false, true), 0);
        EgaisWinServicesWin::install();
        parent.resize(1280, 800);
    }
    void TearDown() override { EgaisWinServices::services = nullptr; }
    QStringList column(const char *field)
    {
        QStringList out;
        for (int r = 0; r < fk.getRowsOfFile(prih->aktiViewFn, false); ++r)
            out << fk.getReprFromFile(prih->aktiViewFn, r, QString::fromUtf8(field), QString::fromLatin1(fmtPlain))
                       .trimmed();
        return out;
    }
    // Acts on the next modal window other than over once the keyboard
    // reaches it; the form is a window of its own that may not count as modal.
    static void onModal(const std::function<void(QWidget *)> &act, QWidget *over = nullptr)
    {
        whenActive(
            [over]() -> QWidget * {
                QWidget *w = QApplication::activeModalWidget();
                for (QWidget *t : QApplication::topLevelWidgets())
                    if (!w && t->isVisible() && t->objectName() == QLatin1String("FormWin"))
                        w = t;
                return w != over ? w : nullptr;
            },
            act);
    }
    static void key(QWidget *w, Qt::Key k) { keyTo(w, k); }
    static void clickHead(QWidget *w, int section)
    {
        auto *t = w->findChild<QTableWidget *>();
        ASSERT_TRUE(t);
        QHeaderView *h = t->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(section) + 10, h->height() / 2));
    }
    static void type(const QString &text)
    {
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    static QString focusName()
    {
        QWidget *f = QApplication::focusWidget();
        return f ? f->objectName() : QString();
    }
    QString dir;
    ProgStyles styles;
    ScreenSize screen{1280, 800};
    QWidget parent;
};

} // namespace

TEST_F(EgaisZalSkladWinTest, ANewActTypedAndSaved)
{
    QStringList seen;
    onModal([&](QWidget *list) {
        shoot(list, QStringLiteral("egais_zs_list_empty"));
        onModal([&, list](QWidget *form) {
            seen << form->findChild<QLabel *>(QStringLiteral("Zagolovok"))->text()
                 << form->findChild<QLabel *>(QStringLiteral("AktId"))->text();
            form->findChild<LineEdit *>(QStringLiteral("AktNom"))->setFocus();
            type(QStringLiteral("Z-1"));
            key(form, Qt::Key_Return);
            seen << focusName();
            type(QStringLiteral("20x19-03-20"));
            seen << form->findChild<LineEdit *>(QStringLiteral("AktDat"))->text();
            key(form, Qt::Key_Return);
            seen << focusName();
            form->findChild<LineEdit *>(QStringLiteral("AktKom"))->setText(QStringLiteral("в зал"));
            key(form, Qt::Key_Return);
            seen << focusName() << form->findChild<LineEdit *>(QStringLiteral("Kolvo"))->text();
            // Escape clears the line shown for the row; the quantity typed.
            key(form, Qt::Key_Escape);
            type(QStringLiteral("4"));
            key(form, Qt::Key_Return);
            seen << form->findChild<LineEdit *>(QStringLiteral("Kolvo"))->text();
            shoot(form, QStringLiteral("egais_zs_form"));
            key(form, Qt::Key_F3);
            whenBack(list, [](QWidget *list) {
                shoot(list, QStringLiteral("egais_zs_list"));
                key(list, Qt::Key_F10);
            });
        }, list);
        key(list, Qt::Key_F2);
    });
    EXPECT_EQ(prih->torgZalSklad(&parent), 0) << prih->getLastMsg().toStdString();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Накладная № Н-1 от 2019-03-15. Акт передачи в торг.зал."),
                                 QStringLiteral("1"), QStringLiteral("AktDat"), QStringLiteral("2019-03-20"),
                                 QStringLiteral("AktKom"), QStringLiteral("Kolvo"), QStringLiteral("6.000"),
                                 QStringLiteral("2.000")}));
    const QString akti = dir + QStringLiteral("/zsakti.bin");
    ASSERT_EQ(fk.getRowsOfFile(akti, false), 1);
    EXPECT_EQ(fk.getReprFromFile(akti, 0, QStringLiteral("дата Акта"), QString()).trimmed(), QStringLiteral("2019-03-20"));
    EXPECT_EQ(fk.getReprFromFile(akti, 0, QStringLiteral("комент.Акта"), QString()).trimmed(), QStringLiteral("в зал"));
    EXPECT_EQ(fk.getIntFromFile(dir + QStringLiteral("/zsprh1.bin"), 0, QStringLiteral("факт.кол-во")), 4000);
}
