// "Ввод кассиров" over the real shift journal, the users directory and the
// Korvex link's layout of its cashiers, its window offscreen and driven by
// its keys.

#include "../../journal/ReceiptTestUtil.h"
#include "../../ui/UiTestUtil.h"

#include "admin/win/VvodKas.h"
#include "app/SysLoad.h"
#include "common/SysLog.h"
#include "directories/SpravKas.h"
#include "exchange/korvex/DusKorvex.h"
#include "support/FailingFs.h"
#include "support/TestFiles.h"
#include "tables/SysAdm.h"
#include "settings/XmlParser.h"
#include "ui/LineEdit.h"
#include "ui/ProgStyles.h"
#include "ui/TabWidFileDlg.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>

namespace {

// Sets up a working cashier-list environment for each test, then checks the list twice: through
// direct calls and through key words sent to its open window. SetUp swaps the global users
// directory, XML parser and log hook for its own and points the Korvex link at the member here.
// The records in the shift journal and the users directory then decide what the object under test
// accepts. Results are read back from the list's own file, from visible labels and from the
// captured log lines. TearDown restores the saved globals, so the saving has to precede the
// swapping.
class VvodKasTest : public z7test::ReceiptTest
{
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        savedKas = spravkas;
        savedXp = xmlParser;
        xmlParser = new XmlParser();
        for (const char *res : {":/data/tab/kdusvrx.xml", ":/data/tab/kprpolpr.xml", ":/data/sys/style.xml",
                                ":/data/sys/errwin.xml", ":/data/sys/combobutton.xml", ":/data/sys/helpklav.xml",
                                ":/data/sys/stdkbd.xml.std", ":/data/sys/kvvodkas.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res << m.reg->getErrText().toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(openShiftJournal(map));
        map.setKeshFileAttr();
        // users 1 "Кассир" (111), 2 "Админ" (222), 3 (333); user 4 has no code
        ASSERT_TRUE(z7test::writeBytes(work.path() + QStringLiteral("/") + SpravKas::initCodesFile(),
                                       "Кассир=111\nАдмин=222\nСисАдмин=333\n"));
        ASSERT_TRUE(kas.init());
        // Row 0 serves as a template: only number, name and password are overwritten, so the
        // remaining fields of user 4 stay valid copies of that row. Password 0 is what marks a
        // user without a code.
        QByteArray noCode = fk.getRec(kas.kasFn, 0);
        ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("4"), &noCode, kas.fldNomer, false));
        ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("Без кода"), &noCode, kas.fldFio, false));
        ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("0"), &noCode, kas.fldParol, false));
        ASSERT_TRUE(fk.dobRec(kas.kasFn, noCode));
        ASSERT_EQ(kas.findNom(4), 4);
        spravkas = &kas;
        link.kasLinkDsr = m.reg->getBinTabDsr(QStringLiteral("Доп. учётная система/Tellor Korvex/Кассиры"));
        ASSERT_NE(link.kasLinkDsr, nullptr);
        pduskorvex = &link;
        // the shift opened by user 2
        ASSERT_TRUE(js.putRec(j().creKasIdfRec(QStringLiteral("SMNOTKR"), QStringLiteral("01"), 2, 0, 0, 0,
                                               QDate(2026, 12, 16), QTime(8, 0), KoefOpl(), 5,
                                               QStringLiteral("Админ"), 1, 0)));
        SysLoad::setRaznConst();
        // Created only when no earlier test has made one, and not deleted in TearDown, so later
        // tests in the same process reuse it.
        if (!progStyles)
            progStyles = new ProgStyles();
        ASSERT_TRUE(progStyles->init());
        savedHook = SysLog::logLineHook;
        logged().clear();
        // The hook is a plain function pointer, so the lambda can capture nothing and reaches the
        // list through the static logged().
        SysLog::logLineHook = [] { logged() << SysLog::lastLogText; };
    }
    void TearDown() override
    {
        SysLog::logLineHook = savedHook;
        spravkas = savedKas;
        ReceiptTest::TearDown();
        // The parser made in SetUp is deleted only after the base class has finished its own
        // clean-up, and the saved one is put back last.
        delete xmlParser;
        xmlParser = savedXp;
    }
    static QStringList &logged()
    {
        // One list for the whole process, shared between tests; SetUp clears it before installing
        // the hook.
        static QStringList l;
        return l;
    }
    QString folder() const { return work.path() + QStringLiteral("/dat"); }
    // Gives one trimmed text per row in file order, so a comparison checks the number of rows and
    // their order as well as the values. A file without rows gives an empty list.
    QStringList column(const QString &fn, const char *field)
    {
        QStringList r;
        for (int i = 0; i < fk.getRowsOfFile(fn, false); ++i)
            r << fk.getReprFromFile(fn, i, QString::fromUtf8(field), QStringLiteral("0,r, ")).trimmed();
        return r;
    }
    // The texts of the labels of the open window.
    static QString shownTexts()
    {
        // Hidden labels are skipped, so a message counts only while it is really on screen. Each
        // text ends with a bar, which is why the tests look for a part of the result and not for
        // equality.
        QString t;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                for (QLabel *l : w->findChildren<QLabel *>())
                    if (l->isVisible())
                        t += l->text() + QLatin1Char('|');
        return t;
    }

    SysAdm map;
    SpravKas kas;
    DusKorvex link;
    SpravKas *savedKas = nullptr;
    XmlParser *savedXp = nullptr;
    void (*savedHook)() = nullptr;
    ScreenSize screen{1280, 800};
};

} // namespace

TEST_F(VvodKasTest, ListByNumberAndPassword)
{
    {
        DusKorvex *keep = pduskorvex;
        pduskorvex = nullptr;
        // Starts as true so that the false expected below can only have been written by the
        // constructor.
        bool ok = true;
        VvodKas none(folder(), &ok, nullptr);
        EXPECT_FALSE(ok);
        pduskorvex = keep;
    }
    {
        // a list that cannot be emptied would carry another shift's cashiers
        z7test::FailingPath failing(folder() + QStringLiteral("/vvodkas.bin"), z7test::FsFailure::FolderInPlace);
        ASSERT_TRUE(failing.ready());
        bool ok = true;
        VvodKas stale(folder(), &ok, nullptr);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(stale.getMsgText().startsWith(QStringLiteral("Не очищен список кассиров"))) << stale.getMsgText().toStdString();
    }
    bool ok = false;
    VvodKas vk(folder(), &ok, nullptr);
    ASSERT_TRUE(ok);
    // An empty list has no cashier with a full shift; adding the opener of the shift turns the
    // answer to true below.
    EXPECT_FALSE(vk.getFullSmn());
    // Takes the number from the shift-opening record that SetUp put in the journal, hence the
    // single row with code 2.
    EXPECT_EQ(vk.dobOtkrKasNom(), 0);
    EXPECT_EQ(column(vk.fileName(), "код"), QStringList{QStringLiteral("2")});
    EXPECT_TRUE(vk.getFullSmn());
    // the password of a cashier on the list; no cashier for 0 (the user
    // without a code) or an unknown password
    EXPECT_EQ(vk.dobKasPrl(222), 1);
    EXPECT_EQ(vk.dobKasPrl(0), 2);
    EXPECT_EQ(vk.dobKasPrl(999), 2);
    EXPECT_EQ(vk.dobKasPrl(111), 0);
    EXPECT_EQ(vk.dobKasNom(1), 1);
    EXPECT_EQ(vk.dobKasNom(9), 2);
    EXPECT_EQ(column(vk.fileName(), "код"), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    // no password kept, none logged
    EXPECT_EQ(column(vk.fileName(), "пароль"), (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
    // The passwords typed above must not appear even as part of a longer log line.
    for (const QString &l : logged())
        EXPECT_FALSE(l.contains(QStringLiteral("111")) || l.contains(QStringLiteral("222"))) << l.toStdString();
    // a new object starts an empty list
    VvodKas again(folder(), &ok, nullptr);
    EXPECT_EQ(fk.getRowsOfFile(again.fileName(), false), 0);
}

TEST_F(VvodKasTest, WindowByKeys)
{
    bool ok = false;
    VvodKas vk(folder(), &ok, nullptr);
    ASSERT_TRUE(ok);
    ASSERT_EQ(vk.dobOtkrKasNom(), 0);
    QStringList seen;
    QString dots;
    int step = 0;
    // Declared apart from its assignment because the lambda refers to itself when it arms the
    // second pass.
    std::function<void(QWidget *)> answer;
    answer = [&](QWidget *w) {
        // the window opens twice: the second pass is answered too
        if (step == 0)
            answerModal(answer);
        // Calls the slot by name; the object lives in this thread, so each key is fully handled
        // before the next is sent.
        auto send = [&](const QStringList &keys) {
            for (const QString &k : keys)
                QMetaObject::invokeMethod(&vk, "slVvodKas", Q_ARG(QString, k), Q_ARG(int, 0));
        };
        // The increment happens inside the test: the first pass sees 0 and leaves 1, the second
        // sees 1 and leaves 2, which is why the other branch compares with 2.
        if (step++ == 0) {
            shootWidget(w, QStringLiteral("vvodkas"));
            // the password of the cashier on the list
            send({QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2")});
            // Read before ENTER, while the three typed digits are still in the field.
            if (LineEdit *in = w->findChild<LineEdit *>())
                dots = in->displayText();
            send({QStringLiteral("ENTER")});
            seen << shownTexts();
            send({QStringLiteral("SBROS")});
            // letters, and an empty line
            if (LineEdit *in = w->findChild<LineEdit *>())
                in->setText(QStringLiteral("abc"));
            send({QStringLiteral("ENTER")});
            seen << shownTexts();
            send({QStringLiteral("SBROS"), QStringLiteral("ENTER")});
            seen << shownTexts();
            send({QStringLiteral("SBROS")});
            // cashier 1 added; row 0 to a short shift and back
            send({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("ENTER")});
            // ROW selects the row given by the number, and KORSMN then flips the short-shift mark
            // of the selected row: 0 to 1, then back to 0.
            QMetaObject::invokeMethod(&vk, "slVvodKas", Q_ARG(QString, QStringLiteral("ROW")), Q_ARG(int, 0));
            send({QStringLiteral("KORSMN")});
            seen << QString::number(fk.getIntFromFile(vk.fileName(), 0, QStringLiteral("признак1")));
            send({QStringLiteral("KORSMN")});
            seen << QString::number(fk.getIntFromFile(vk.fileName(), 0, QStringLiteral("признак1")));
            // both short: leaving opens the window again
            send({QStringLiteral("KORSMN")});
            // Row 0 has just been marked short again, so marking row 1 leaves nobody with a full
            // shift, and accepting the dialog brings the window back with a message.
            QMetaObject::invokeMethod(&vk, "slVvodKas", Q_ARG(QString, QStringLiteral("ROW")), Q_ARG(int, 1));
            send({QStringLiteral("KORSMN")});
            if (auto *dlg = qobject_cast<QDialog *>(w))
                dlg->accept();
        } else if (step == 2) {
            seen << shownTexts();
            // row 1 removed, row 0 full again
            QMetaObject::invokeMethod(&vk, "slVvodKas", Q_ARG(QString, QStringLiteral("ROW")), Q_ARG(int, 1));
            QMetaObject::invokeMethod(&vk, "slVvodKas", Q_ARG(QString, QStringLiteral("UDAL")), Q_ARG(int, 1));
            QMetaObject::invokeMethod(&vk, "slVvodKas", Q_ARG(QString, QStringLiteral("ROW")), Q_ARG(int, 0));
            // Row 0 came into this pass with mark 1, so one more flip makes it 0 and the window
            // can close for good.
            QMetaObject::invokeMethod(&vk, "slVvodKas", Q_ARG(QString, QStringLiteral("KORSMN")), Q_ARG(int, 0));
            if (auto *dlg = qobject_cast<QDialog *>(w))
                dlg->accept();
        }
    };
    answerModal(answer);
    EXPECT_EQ(vk.exec(), 0);
    // Five entries come from the first pass and one from the second, so this also proves that the
    // window reopened; it must stop the test before the indexing below.
    ASSERT_EQ(seen.size(), 6);
    EXPECT_TRUE(seen[0].contains(QStringLiteral("Такой кассир уже введён"))) << seen[0].toStdString();
    EXPECT_TRUE(seen[1].contains(QStringLiteral("Нет такого кассира"))) << seen[1].toStdString();
    EXPECT_TRUE(seen[2].contains(QStringLiteral("Нет такого кассира"))) << seen[2].toStdString();
    EXPECT_EQ(seen[3], QStringLiteral("1"));
    EXPECT_EQ(seen[4], QStringLiteral("0"));
    EXPECT_TRUE(seen[5].contains(QStringLiteral("Все кассиры с короткой сменой."))) << seen[5].toStdString();
    EXPECT_FALSE(dots.contains(QLatin1Char('2'))) << dots.toStdString();
    // Three characters for three digits: the field shows that something was typed, but not what.
    EXPECT_EQ(dots.size(), 3);
    // User 1, added in the first pass as row 1, was removed in the second, so only the opener of
    // the shift remains.
    EXPECT_EQ(column(vk.fileName(), "код"), QStringList{QStringLiteral("2")});
    EXPECT_TRUE(vk.getFullSmn());
    EXPECT_EQ(column(vk.fileName(), "пароль"), QStringList{QStringLiteral("0")});
}
