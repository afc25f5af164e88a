// The demo's rights as its README tells them: every operation that the
// demo's rights table gives to the administrator asks a cashier for the
// administrator's code once on every way to it (the cashier's menu, each key
// of the desk that sends it, a key script and the command typed as text), a
// wrong code refusing it and the right one opening it.

#include "DemoDeskTest.h"

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "common/SysLog.h"
#include "desk/ThreadTestKey.h"
#include "directories/SpravKas.h"
#include "support/TestFiles.h"
#include "tables/TabDsr.h"
#include "ui/Keys.h"

#include <QElapsedTimer>
#include <QPushButton>

#include <functional>

namespace {

class TellorDemoRightsTest : public z7test::DemoDeskTest
{
protected:
    // An operation of the rights table: its right, the program key that
    // opens it, its command word, its line in the cashier's menu and the
    // document it opens.
    struct Op {
        const char *right, *keyWord, *command, *entry;
        int type;
    };
    struct Way {
        QString name;
        std::function<void()> take;
    };

    // The desk's keys that send the word alone, on the screen (a hot key
    // by its steps) and on the PC keyboard.
    QList<Way> keysOf(const QString &word)
    {
        QList<Way> out;
        for (QPushButton *pb : desk->kasWin->findChildren<QPushButton *>()) {
            if (!pb->objectName().startsWith(QLatin1String("pbK")) || !pb->isVisible())
                continue;
            const QStringList *list = getPkList(toKXY(pb->objectName().mid(2)), &desk->kasPbKeys);
            QStringList words = list ? *list : QStringList();
            if (words.size() == 1 && words.first().startsWith(QLatin1String("FK"))) {
                std::unique_ptr<QStringList> fk(nastrterm->getFkListPk(words.first()));
                words = fk ? *fk : QStringList();
            }
            if (words == QStringList{word})
                out << Way{QStringLiteral("клавиша «%1»").arg(pb->text().replace(QLatin1Char('\n'), QLatin1Char(' '))),
                           [pb] { QTest::mouseClick(pb, Qt::LeftButton); }};
        }
        for (const KeyToPkDescr &k : desk->kasKeys)
            if (k.pk == word)
                out << Way{QStringLiteral("клавиатура %1").arg(k.kbk.key, 0, 16), [k] {
                               key(k.kbk.key, Qt::KeyboardModifiers(k.kbk.modifiers));
                           }};
        return out;
    }
    // The command played by the key-script player of the test mode.
    void script(const QString &command)
    {
        ASSERT_TRUE(z7test::writeBytes(srabPath + QStringLiteral("/dat/testkey.txt"), "$$" + command.toLatin1() + "\r\n"));
        ASSERT_TRUE(z7test::writeBytes(srabPath + QStringLiteral("/dat/startkey.txt"), QByteArray()));
        if (!loader->ptkey) {
            ASSERT_TRUE(loader->startTestKey());
            loader->ptkey->stepMs = 5;
        }
        loader->ptkey->timer->start(0);
        QElapsedTimer t;
        t.start();
        // Played when the marker is taken and the run is over, its command
        // (queued to the desk) done.
        while ((QFile::exists(srabPath + QStringLiteral("/dat/startkey.txt")) || loader->ptkey->isPlaying())
               && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

TEST_F(TellorDemoRightsTest, EveryWayToAnAdministratorsOperationAsksForHim)
{
    static const Op ops[] = {{"внесение", "VNES", "KOVNES", "Внесение", 7},
                             {"выплата", "VIPL", "KOVIPL", "Выплата", 8},
                             {"декларация", "DEKL", "KODEKL", "Декларация", 9}};
    g.keep(SysLog::flTestMode);
    SysLog::flTestMode = true;
    openDesk(1111);
    AvtMain *avt = loader->avtMain;
    Tellor *own = avt->tellor();
    avt->setTellor(desk.get());  // the key script's commands go to this desk

    // The operations the demo gives to the administrator are those above.
    BinTabDsr *rights = tabDsr->getBinTabDsr(QStringLiteral("Права и пользователи/Права доступа"));
    ASSERT_NE(rights, nullptr);
    QStringList given, known;
    for (const BinFldDsr *f : *rights->flds)
        if (spravkas->pravaDostupa(f->name, 0) == 2)
            given << f->name;
    for (const Op &op : ops)
        known << QString::fromUtf8(op.right);
    EXPECT_EQ(given, known);

    QStringList tried;
    int asked = 0;
    const char *code = "";
    whenAdminAsked([&] {
        ++asked;
        type(code);
        plus();
    });
    for (const Op &op : ops) {
        const QString right = QString::fromUtf8(op.right);
        QList<Way> ways;
        ways << Way{QStringLiteral("меню"), [this, &op] { menu(QString::fromUtf8(op.entry)); }};
        ways << keysOf(QString::fromLatin1(op.keyWord));
        ways << Way{QStringLiteral("сценарий"), [this, &op] { script(QString::fromLatin1(op.command)); }};
        ways << Way{QStringLiteral("команда текстом"), [&op] {
                        type(QByteArray("$$").append(op.command).constData());
                        key(Qt::Key_Return);
                    }};
        for (const Way &w : ways) {
            tried << right + QStringLiteral(": ") + w.name;
            for (const char *c : {"1111", "5555"}) {
                SCOPED_TRACE((right + QStringLiteral(", ") + w.name + QStringLiteral(", ") + QLatin1String(c)).toStdString());
                asked = 0;
                code = c;
                w.take();
                const bool admin = QByteArray(c) == "5555";
                EXPECT_EQ(asked, 1) << err().toStdString();
                const bool opened = desk->chekType == op.type && desk->curOpers == kasvvdopers;
                EXPECT_EQ(opened, admin) << err().toStdString();
                if (!admin) {
                    EXPECT_EQ(desk->lastErrText, QStringLiteral("Ошибка авторизации"));
                }
                // The entry is left as it was opened, the refusal closed.
                key(opened ? Qt::Key_F8 : Qt::Key_Escape);
                key(Qt::Key_Escape);
                ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
            }
        }
    }
    // The demo's hot keys are among the ways.
    for (const char *hot : {"внесение: клавиша «Внесение»", "выплата: клавиша «Выплата»"})
        EXPECT_TRUE(tried.contains(QString::fromUtf8(hot))) << tried.join(QStringLiteral(" | ")).toStdString();
    delete loader->ptkey;
    loader->ptkey = nullptr;
    avt->setTellor(own);
}

} // namespace
