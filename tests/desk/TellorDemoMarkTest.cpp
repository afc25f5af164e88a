// The demo's marked good on the demo folder after the whole start-up: the
// kefir of department 1, which the demo's marking settings take as marked.
// Its barcode typed at the desk asks for its DataMatrix mark in the marking
// prompt; its mark typed at the desk sells it at once. The demo has no
// mark-check service: the mark goes unchecked with its line into the receipt
// and, once paid, into the shift journal. Keys go
// to the window with the keyboard focus, as a person's do; the screen is
// shot to Z7_SHOT_DIR when it is set.

#include "DemoDeskTest.h"

#include "../journal/JrnFileKinds.h"

#include "journal/Jrn.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

const char kMark[] = "0104600000000077215ABCDEFGHIJKL";
const char kMark2[] = "0104600000000077215MNOPQRSTUVWX";

class TellorDemoMarkTest : public z7test::DemoDeskTest
{
protected:
    // Capitals come with Shift, as from the keyboard or a scanner.
    static void type(const char *text)
    {
        for (const char *c = text; *c; ++c) {
            const QChar ch = QChar::fromLatin1(*c);
            key(ch.toUpper().unicode(), ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(ch));
        }
    }
    // The kinds of the open receipt's goods and mark records and the text of
    // its last mark record.
    QStringList receiptKinds(QString *mark) const
    {
        QStringList kinds;
        for (int i = 0; i < desk->pjcc->getRecCount(); ++i) {
            QByteArray r = desk->pjcc->getRec(i);
            const QString kind = jrn->getStrKop(jrn->getOper(&r));
            if (kind.startsWith(QLatin1String("TOV")))
                kinds << kind;
            if (kind == QLatin1String("TOVKTN"))
                *mark = TabDsr::stringFromRec(&r, jrn->egmText, QString());
        }
        return kinds;
    }
    // Paid in cash: 200 and the cash key.
    void payCash()
    {
        type("200");
        key(Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"));
    }
};

TEST_F(TellorDemoMarkTest, TheKefirAsksForItsMarkAndKeepsIt)
{
    openDesk(1111);
    // The prompt, once it shows, is answered by the mark typed and Enter.
    QString asked;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *prompt = desk->avtAdmWin.widget;
        if (!prompt || !prompt->isVisible() || !asked.isEmpty())
            return;
        for (QLabel *l : prompt->findChildren<QLabel *>())
            asked += l->text() + QLatin1Char('\n');
        shootScreen(QStringLiteral("demo-mark-prompt"));
        type(kMark);
        key(Qt::Key_Return);
    });
    answer.start(20);
    type("4600000000077");
    key(Qt::Key_Return);
    answer.stop();
    EXPECT_TRUE(asked.contains(QStringLiteral("Кефир 2,5% 0,9 л: ОТСКАНИРУЙТЕ МАРКУ ТОВАРА"))) << asked.toStdString();
    // The prompt names the key that refuses the mark as the key block shows it.
    EXPECT_TRUE(asked.contains(QStringLiteral("Сброс - отказ от ввода марки"))) << asked.toStdString();
    QString mark;
    EXPECT_EQ(receiptKinds(&mark), (QStringList{"TOV", "TOVKTN"})) << err().toStdString();
    EXPECT_EQ(mark, QString::fromLatin1(kMark));
    shootScreen(QStringLiteral("demo-mark-line"));

    // A mark typed at the desk sells its goods with it, without a question.
    type(kMark2);
    key(Qt::Key_Return);
    EXPECT_EQ(receiptKinds(&mark), (QStringList{"TOV", "TOVKTN", "TOV", "TOVKTN"})) << err().toStdString();
    EXPECT_EQ(mark, QString::fromLatin1(kMark2));

    payCash();
    EXPECT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    shootScreen(QStringLiteral("demo-mark-paid"));
    const QStringList shift = z7test::jrnFileKinds(srabPath + QStringLiteral("/dat/pkm.jrn"), *jrn);
    EXPECT_EQ(shift.count(QStringLiteral("TOVKTN")), 2) << shift.join(QLatin1Char(' ')).toStdString();
    const QByteArray journal = z7test::readBytes(srabPath + QStringLiteral("/dat/pkm.jrn"));
    EXPECT_TRUE(journal.contains(kMark) && journal.contains(kMark2));

    // Сброс at the prompt: the kefir is not sold, and the message says so.
    QTimer refuse;
    bool refused = false;
    QObject::connect(&refuse, &QTimer::timeout, [&] {
        QWidget *prompt = desk->avtAdmWin.widget;
        if (!prompt || !prompt->isVisible() || refused)
            return;
        refused = true;
        key(Qt::Key_Escape);
    });
    refuse.start(20);
    type("4600000000077");
    key(Qt::Key_Return);
    refuse.stop();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(receiptKinds(&mark).isEmpty()) << receiptKinds(&mark).join(' ').toStdString();
    EXPECT_EQ(desk->pjcc->itog, 0);
    EXPECT_EQ(err(), QStringLiteral("Маркированный товар: Отказ от ввода марки. Товар «Кефир 2,5% 0,9 л» не добавлен в чек."));
}

} // namespace
