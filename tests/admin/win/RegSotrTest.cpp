// The employee sign-in window offscreen over the cashier directory: what the
// person sees after each key, and that the typed code never reaches the log.

#include "../../directories/SpravKasTestUtil.h"
#include "../../ui/UiTestUtil.h"

#include "admin/win/RegSotr.h"
#include "common/SysLog.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"

#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace z7test;

namespace {

// Swaps two globals for the length of a test, the cashier directory spravkas and the log hook, and
// puts both back in TearDown. The log lines collected meanwhile are what the test searches for
// typed codes.
class RegSotrTest : public DirEnv
{
protected:
    void SetUp() override
    {
        DirEnv::SetUp();
        for (const char *res : {":/data/sys/style.xml", ":/data/sys/errwin.xml", ":/data/sys/helpklav.xml",
                                ":/data/sys/kregsotr.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << res << tabDsr->getErrText().toStdString();
        }
        // Created once and kept for later tests in the same process; init() still runs for each of
        // them.
        if (!progStyles)
            progStyles = new ProgStyles();
        ASSERT_TRUE(progStyles->init());
        // Each entry pairs a user with the code keyed in at the window, so 1111 signs in Кассир.
        // The codes are set before sk.init().
        setCodes({QStringLiteral("Кассир=1111"), QStringLiteral("Админ=5555"), QStringLiteral("СисАдмин=9999")});
        ASSERT_TRUE(sk.init());
        savedKas = spravkas;
        spravkas = &sk;
        savedHook = SysLog::logLineHook;
        // The target is set before the hook goes in. The hook is a plain function pointer, so its
        // lambda can capture nothing and finds the fixture's list through the static log().
        log() = &lines;
        SysLog::logLineHook = [] {
            if (log())
                log()->append(SysLog::lastLogText);
        };
    }
    void TearDown() override
    {
        // The hook is put back first, then the list pointer is dropped, so no later log line is
        // appended to the lines of a destroyed fixture.
        SysLog::logLineHook = savedHook;
        log() = nullptr;
        spravkas = savedKas;
        pwidScMc = nullptr;
        DirEnv::TearDown();
    }
    // Returns a reference to the static pointer, which lets SetUp and TearDown assign through the
    // call.
    static QStringList *&log()
    {
        static QStringList *l = nullptr;
        return l;
    }
    // Clicks the first visible button whose text equals the caption exactly. A missing key marks
    // the test failed but lets the sequence go on.
    static void touch(QWidget *w, const QString &caption)
    {
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->isVisible() && b->text() == caption) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no key " << caption.toStdString();
    }
    // An empty result means that no error is on screen: a hidden label counts the same as an
    // absent one.
    static QString error(QWidget *w)
    {
        QLabel *m = w->findChild<QLabel *>(QStringLiteral("Message"));
        return m && m->isVisible() ? m->text() : QString();
    }
    // "?" stands for a missing field, so it can't be mistaken for an empty entry.
    static QString entry(QWidget *w)
    {
        QLineEdit *e = w->findChild<QLineEdit *>(QStringLiteral("Vvod"));
        return e ? e->text() : QStringLiteral("?");
    }
    static QString fio(QWidget *w)
    {
        QLabel *l = w->findChild<QLabel *>(QStringLiteral("FioSotr"));
        return l ? l->text() : QStringLiteral("?");
    }

    SpravKas sk;
    SpravKas *savedKas = nullptr;
    void (*savedHook)() = nullptr;
    QStringList lines;
};

TEST_F(RegSotrTest, WhatTheKeysShowAndWhoIsSignedIn)
{
    // A blocked user beside the ones of the codes file.
    BinTabDsr *users = fileKesh->getFileDsr(sk.kasFn);
    ASSERT_NE(users, nullptr);
    BinFldDsr *rights = TabDsr::getTabFld(users, QStringLiteral("права"));
    ASSERT_TRUE(rights && rights->enumTexts);
    // This list belongs to the table's description, not to the test, so the added text is removed
    // again after the dialog. Being last, it has the index size() - 1, which maxPrava and the new
    // record both use.
    rights->enumTexts->append(QStringLiteral("блокирован"));
    sk.pravaNames = *rights->enumTexts;
    sk.maxPrava = sk.pravaNames.size() - 1;
    const int rows = fileKesh->getRowsOfFile(sk.kasFn, false);
    ASSERT_GT(rows, 0);
    // Record 0 serves as a template, so the new row differs from it just in code, rights and
    // number. With 3 rows in the file the new one gets number 4.
    QByteArray blocked = fileKesh->getRec(sk.kasFn, 0);
    ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("7777"), &blocked, TabDsr::getTabFld(users, QStringLiteral("пароль")), false));
    TabDsr::intToRec(rights->enumTexts->size() - 1, &blocked, rights);
    ASSERT_TRUE(TabDsr::reprToRec(QString::number(rows + 1), &blocked, TabDsr::getTabFld(users, QStringLiteral("номер")), false));
    ASSERT_TRUE(fileKesh->dobRec(sk.kasFn, blocked));

    ScreenSize screen(600, 800);  // the till's screen the dialog is drawn for
    QWidget desk;
    desk.resize(600, 800);
    bool ok = false;
    RegSotr d(&ok, nullptr, &desk);
    ASSERT_TRUE(ok);
    QStringList seen;
    QString first;
    // Set up before exec(), which blocks until the dialog closes. The lambda gathers what is shown
    // into seen, and the checks follow once the dialog is gone.
    answerModal([&](QWidget *w) {
        shoot(w, QStringLiteral("regsotr"));
        touch(w, QStringLiteral("ПОДТВЕРДИТЬ"));
        seen << error(w);
        touch(w, QStringLiteral("С"));  // closes the error and clears, in one press
        seen << error(w) + QLatin1Char('|') + entry(w);
        touch(w, QStringLiteral("СОТРУДНИК"));  // nothing typed
        seen << error(w);
        touch(w, QStringLiteral("1"));  // closes the error and is typed
        seen << error(w) + QLatin1Char('|') + entry(w);
        // Three ones are enough: the press that closed the error already typed the first, which
        // completes 1111.
        for (const char *k : {"1", "1", "1", "СОТРУДНИК"})
            touch(w, QString::fromUtf8(k));
        first = fio(w);
        // A blocked user's code is refused and the earlier sign-in stays, so the name read here
        // must still equal first.
        for (const char *k : {"7", "7", "7", "7", "СОТРУДНИК"})
            touch(w, QString::fromUtf8(k));
        seen << error(w) + QLatin1Char('|') + fio(w);
        touch(w, QStringLiteral("С"));
        touch(w, QStringLiteral("."));
        seen << entry(w);
        // Clears the dot, then confirms with the first cashier still signed in, which is why
        // exec() gives 0.
        touch(w, QStringLiteral("С"));
        touch(w, QStringLiteral("ПОДТВЕРДИТЬ"));
    });
    EXPECT_EQ(d.exec(), 0);
    // Done before the next ASSERT, which would leave the test on failure and keep the extra text
    // in the description.
    rights->enumTexts->removeLast();
    // Guards the indexing below.
    ASSERT_EQ(seen.size(), 6);
    EXPECT_EQ(seen[0], QStringLiteral("Сотрудник не введён"));
    EXPECT_EQ(seen[1], QStringLiteral("|"));
    EXPECT_EQ(seen[2], QStringLiteral("Нет кассира с таким паролём"));
    EXPECT_EQ(seen[3], QStringLiteral("|1"));
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(seen[4], QStringLiteral("Кассир блокирован|") + first);
    EXPECT_EQ(seen[5], QStringLiteral("."));
    EXPECT_EQ(d.getFio(), first);
    EXPECT_GT(d.getNom(), 0);
    // FIXED: the keys were logged one a line, so the whole code never stood on
    // one line while each of its digits did; no digit of a code reaches the log.
    int keyLines = 0;
    for (const QString &l : qAsConst(lines)) {
        EXPECT_FALSE(l.contains(QStringLiteral("1111")) || l.contains(QStringLiteral("7777"))) << l.toStdString();
        // The digit check starts at the marker, so digits earlier in the line, such as a time,
        // don't count.
        const int at = l.indexOf(QStringLiteral("RegSotr::pkHandle: "));
        if (at < 0)
            continue;
        ++keyLines;
        EXPECT_FALSE(l.mid(at).contains(QRegularExpression(QStringLiteral("[0-9]")))) << l.toStdString();
    }
    // Keeps the loop above from passing on an empty log: the sequence presses 17 keys, so more
    // than 8 key lines must turn up.
    EXPECT_GT(keyLines, 8);

    // Leaving answers -1.
    RegSotr again(&ok, nullptr, &desk);
    ASSERT_TRUE(ok);
    answerModal([&](QWidget *w) { touch(w, QStringLiteral("ВЫХОД")); });
    EXPECT_EQ(again.exec(), -1);
}

} // namespace
