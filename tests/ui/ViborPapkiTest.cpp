// The folder chooser over a temporary tree, driven through its key slot:
// walking, confirming, new folders, names cut in the table, a missing start.
#include "ui/ViborPapki.h"

#include "UiTestUtil.h"
#include "support/GlobalsGuard.h"
#include "support/TestFiles.h"
#include "tables/FileKesh.h"
#include "ui/LineEdit.h"
#include "ui/MLabel.h"
#include "ui/PoiskWin.h"
#include "ui/SaWidFileDlg.h"
#include "ui/TabViews.h"
#include "ui/TabWidFileDlg.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kLong = QStringLiteral("papka_s_ochen_dlinnym_imenem_0123456789");

class ViborPapkiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadUiDescriptions());
        static bool ours = parseDescriptionFile(":/data/sys/panelwins.xml")
                           && parseDescriptionFile(":/data/tab/kvibpapki.xml")
                           && parseDescriptionFile(":/data/sys/vibpapki.xml");
        ASSERT_TRUE(ours);
        g.keep(fileKesh);
        g.keep(dk_type);
        dk_type = QStringLiteral("dk7");
        fileKesh = &fk;
        ASSERT_TRUE(tree.isValid());
        root = QDir(tree.path()).canonicalPath();
        QDir(root).mkpath("a");
        QDir(root).mkpath("b");
        QDir(root).mkpath(kLong);
        ASSERT_TRUE(z7test::writeBytes(root + "/a/keep.txt", "keep"));
        ASSERT_TRUE(z7test::writeBytes(root + "/f.txt", "12345"));
    }
    void TearDown() override { pwidScMc = nullptr; }

    // Runs a choice from start; act drives the open list window.
    QString run(const QString &start, bool *ok, const std::function<void()> &act)
    {
        QTimer::singleShot(0, [this, act]() {
            ASSERT_TRUE(v.tabDlg);
            act();
            if (v.tabDlg)
                v.tabDlg->sendPk("SOHRAN");
        });
        return v.vibor(start, ok, nullptr);
    }

    // Makes a new folder through the editor with the name typed.
    int papka(const QString &name)
    {
        QTimer::singleShot(0, [this, name]() {
            ASSERT_TRUE(v.npDlg);
            qobject_cast<LineEdit *>(v.npDlg->viewDsr->columns->at(0)->widget)->setText(name);
            v.npDlg->pkKey("ZAPIS");
        });
        v.slVibor("PAPKA", v.curRow);
        return v.curRow;
    }

    QString shown(int row) { return fk.getReprFromFile(v.vpFile, row, "название", ""); }

    ScreenSize screen{1280, 800};
    z7test::GlobalsGuard g;
    FileKesh fk;
    QTemporaryDir tree;
    QString root;
    ViborPapki v;
};

} // namespace

TEST_F(ViborPapkiTest, ListsFoldersFirstAndConfirmsTheCurrentFolderOnDotDotOrAFile)
{
    bool ok = false;
    EXPECT_EQ(run(root, &ok, [&]() {
                  EXPECT_EQ(v.vpNames, QStringList({"..", "a", "b", kLong, "f.txt"}));
                  EXPECT_EQ(shown(1), "[a]");
                  EXPECT_EQ(fk.getReprFromFile(v.vpFile, 1, "размер", ""), "<Папка>");
                  EXPECT_EQ(fk.getReprFromFile(v.vpFile, 4, "размер", ""), "5");
                  EXPECT_EQ(v.tabDlg->zagolovok->text(), "Выбор папки: " + root);
                  EXPECT_EQ(v.curRow, 0);
              }),
              root);
    EXPECT_TRUE(ok);

    // ENTER on a file changes nothing; confirming on it gives the folder.
    EXPECT_EQ(run(root, &ok, [&]() {
                  v.slVibor("ROW", 4);
                  v.slVibor("ENTER", 4);
                  EXPECT_EQ(v.curDir, root);
                  EXPECT_EQ(v.curRow, 4);
                  EXPECT_EQ(v.vpNames.size(), 5);
              }),
              root);
    EXPECT_TRUE(ok);

    // ENTER walks into a folder and back out through "..".
    EXPECT_EQ(run(root, &ok, [&]() {
                  v.slVibor("ENTER", 1);
                  EXPECT_EQ(v.curDir, root + "/a");
                  EXPECT_EQ(v.vpNames, QStringList({"..", "keep.txt"}));
                  EXPECT_EQ(v.tabDlg->zagolovok->text(), "Выбор папки: " + root + "/a");
                  v.slVibor("ENTER", 0);
                  EXPECT_EQ(v.curDir, root);
                  v.slVibor("ROW", 2);
              }),
              root + "/b");
    EXPECT_TRUE(ok);
}

TEST_F(ViborPapkiTest, NewFolderNames)
{
    struct Case {
        QString name;
        bool made;
        QString error;
    };
    const QList<Case> cases = {
        {"новая", true, ""},
        {"a", true, ""},
        {"x/y", false, "Выбор папки. Недопустимое имя папки - <x/y>"},
        {"x\\y", false, "Выбор папки. Недопустимое имя папки - <x\\y>"},
        {"..", false, "Выбор папки. Недопустимое имя папки - <..>"},
        {"...", false, "Выбор папки. Недопустимое имя папки - <...>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        bool ok = false;
        const QStringList before = QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QString got = run(root, &ok, [&]() {
            const int row = papka(c.name);
            if (c.made) {
                EXPECT_EQ(v.vpNames.at(row), c.name);
                EXPECT_FALSE(v.tabDlg->isErrOpen());
            } else {
                EXPECT_EQ(row, 0);
                EXPECT_TRUE(v.tabDlg->isErrOpen());
                ASSERT_NE(v.tabDlg->errWin.message, nullptr);
                EXPECT_EQ(v.tabDlg->errWin.message->text(), c.error);
                v.tabDlg->sendPk("SBROS");
            }
        });
        EXPECT_TRUE(ok);
        EXPECT_EQ(got, c.made ? root + "/" + c.name : root);
        if (!c.made) {
            EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        }
    }
    // The existing folder kept its file.
    EXPECT_EQ(z7test::readBytes(root + "/a/keep.txt"), QByteArray("keep"));
}

TEST_F(ViborPapkiTest, LongNameIsCutInTheTableAndWholeInTheResult)
{
    bool ok = false;
    EXPECT_EQ(run(root, &ok, [&]() {
                  ASSERT_EQ(v.vpNames.at(3), kLong);
                  EXPECT_EQ(shown(3), ("[" + kLong + "]").left(32));
                  v.slVibor("ROW", 3);
              }),
              root + "/" + kLong);
    EXPECT_TRUE(ok);
}

TEST_F(ViborPapkiTest, MissingStartFolderListsNothingAndRefuses)
{
    bool ok = true;
    EXPECT_EQ(v.vibor(root + "/net_takoy", &ok, nullptr), "Ошибки инициализации окна");
    EXPECT_FALSE(ok);
    EXPECT_TRUE(v.curDir.isEmpty());
    EXPECT_TRUE(v.vpNames.isEmpty());
    EXPECT_EQ(fk.getRowsOfFile(v.vpFile, false), 0);
    EXPECT_EQ(v.tabDlg, nullptr);
}
