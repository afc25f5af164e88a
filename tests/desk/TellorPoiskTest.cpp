// The goods search window of the desk driven with key presses: a part of a
// name typed, the goods chosen and sold; Escape clears the pattern and the
// exit key leaves with nothing sold. The windows init builds beside the desk
// screen, touches of the standard key row in text input and the status line.

#include "CardMarkDeskTest.h"

#include "admin/win/RptList.h"
#include "common/StatusNames.h"
#include "devices/display/DplPok.h"
#include "egais/EgaisTellor.h"
#include "journal/JrnCurCh.h"
#include "ui/LineEdit.h"
#include "ui/PoiskFileDlg.h"
#include "ui/PoiskWin.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <cstring>

namespace {

// Saves the window as a PNG in Z7_SHOT_DIR when set (to look at it).
void shoot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("Z7_SHOT_DIR");
    if (!dir.isEmpty() && QDir().mkpath(dir))
        w->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// Records the lines the customer display is given.
class LinesDisplay : public DplPok
{
public:
    QList<QStringList> shown;
    void setLines(QList<TypeFrDpStr> *lines, bool flag) override
    {
        QStringList texts;
        for (const TypeFrDpStr &s : *lines)
            texts << s.text;
        if (flag)
            shown << texts;
    }
};


class TellorPoiskTest : public z7test::CardMarkDeskTest
{
protected:
    void SetUp() override
    {
        CardMarkDeskTest::SetUp();
        kefirBreadMilk();
        for (const char *n : {"poiskdev.xml", "poisktov.xml"})
            ASSERT_EQ(z7test::parseSys(work.path(), QString::fromLatin1(n)), 0) << n;
        // The search window as init builds it once its descriptions are read.
        desk->initPoisk(0);
        ASSERT_TRUE(desk->poiskDlgOk);
    }

    // Acts in the search window once it waits for the cashier.
    void inSearch(const std::function<void(PoiskFileDlg *)> &act)
    {
        auto *poll = new QTimer;
        poll->setInterval(10);
        PoiskFileDlg *d = desk->poiskDlg;
        QObject::connect(poll, &QTimer::timeout, [poll, act, d]() {
            if (QApplication::activeModalWidget() != d->win)
                return;
            poll->stop();
            poll->deleteLater();
            act(d);
            // A test that failed inside the window closes it.
            if (d->win->isVisible())
                d->win->pbCancel_clicked();
        });
        poll->start();
    }
    // A key pressed while the pattern line has the focus.
    static void press(QWidget *w, int key, const QString &text = QString(), Qt::KeyboardModifiers mods = {})
    {
        QKeyEvent ev(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(w, &ev);
    }
    static void typeText(QWidget *w, const QString &text)
    {
        for (QChar c : text)
            press(w, 0, QString(c));
    }
    QStringList soldNames()
    {
        QStringList r;
        for (int i = 0; i < desk->pjcc->getRecCount(); ++i) {
            QByteArray x = desk->pjcc->getRec(i);
            if (j().getOper(&x) == j().kopTOV)
                r << spravtov->nameFromRecord(j().getTovFromRec(x)).trimmed();
        }
        return r;
    }
};

TEST_F(TellorPoiskTest, PartOfANameTypedChosenAndSold)
{
    QString title;
    int mode = -1;
    QStringList names;
    inSearch([&](PoiskFileDlg *d) {
        title = d->lbZagolovok->text();
        mode = desk->kasRegim;
        EXPECT_EQ(d->cbPoleNazv->currentText(), QStringLiteral("название"));
        typeText(d->lePoleObraz, QStringLiteral("ЛОК"));
        EXPECT_EQ(d->lePoleObraz->text(), QStringLiteral("ЛОК"));
        press(d->lePoleObraz, Qt::Key_F3);  // search for the part anywhere in the name
        for (int r = 0; r < d->rowCount; ++r)
            names << d->tabWid->item(r, 2)->text().trimmed();
        shoot(d->win, QStringLiteral("poisktov"));
        // Every key lies whole inside the window, its caption inside the key,
        // in width and in height.
        for (QPushButton *pb : d->win->findChildren<QPushButton *>()) {
            if (!pb->isVisibleTo(d->win) || pb->size().isEmpty())
                continue;
            EXPECT_TRUE(d->win->rect().contains(QRect(pb->mapTo(d->win, QPoint(0, 0)), pb->size())))
                << pb->text().toStdString();
            const QFontMetrics fm(pb->font());
            const QStringList lines = pb->text().split(QLatin1Char('\n'));
            for (const QString &line : lines)
                EXPECT_LE(fm.horizontalAdvance(line), pb->width()) << line.toStdString();
            if (!pb->text().isEmpty()) {
                EXPECT_LE(lines.size() * fm.height() + (lines.size() - 1) * fm.leading(), pb->height())
                    << pb->text().toStdString() << " at " << pb->font().pointSize();
            }
        }
        press(d->tabWid, Qt::Key_Return);  // choose
    });
    key(QStringLiteral("POISKTOV"));
    EXPECT_EQ(title, QStringLiteral("Продажа товара"));
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(names, QStringList{QStringLiteral("Молоко")});
    EXPECT_EQ(desk->kasRegim, 1);
    EXPECT_EQ(err(), QString());
    EXPECT_EQ(soldNames(), QStringList{QStringLiteral("Молоко")});

    // The title: the open receipt's type, else the next receipt's kind.
    struct Case {
        int stat, tip;
        bool vzv;
        QString title;
    } cases[] = {{1, 3, false, chekTypeToStr(3) + QStringLiteral(" товара")},
                 {0, 0, true, QStringLiteral("Возврат продажи товара")},
                 {0, 0, false, QStringLiteral("Продажа товара")}};
    for (const Case &c : cases) {
        desk->chekStat = c.stat;
        desk->chekTip = c.tip;
        desk->flVzv = c.vzv;
        EXPECT_EQ(desk->poiskTitle(), c.title);
    }
}

// Enter with a name typed and not searched yet searches it first: the list
// shows what the name picks out, and only the next Enter sells. A name that
// picks out nothing is told, and the Enter that closes the message sells
// nothing; a barcode scanned into the search (its Enter at the end) sells
// nothing either. With nothing typed, Enter sells the row under the cursor.
TEST_F(TellorPoiskTest, ATypedNameIsSearchedBeforeEnterSells)
{
    struct Case {
        const char *typed;
        int enters;          // Enter presses after the text
        const char *shown;   // the names listed then
        const char *message; // the error line then
        const char *sold;
    } cases[] = {{"оло", 1, "Молоко", "", ""},
                 {"оло", 2, "", "", "Молоко"},
                 {"Сыр", 1, "Кефир Хлеб Молоко", "Нет такого товара.", ""},
                 {"Сыр", 2, "Кефир Хлеб Молоко", "", ""},
                 {"4600000000024", 1, "Кефир Хлеб Молоко", "Нет такого товара.", ""},
                 {"", 1, "", "", "Кефир"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(c.enters));
        const QStringList before = soldNames();
        QString shown, message;
        inSearch([&](PoiskFileDlg *d) {
            typeText(d->lePoleObraz, QString::fromUtf8(c.typed));
            for (int i = 0; i < c.enters && d->win->isVisible(); ++i)
                press(d->lePoleObraz, Qt::Key_Return);
            if (!d->win->isVisible())
                return;
            QStringList names;
            for (int r = 0; r < d->rowCount; ++r)
                names << d->tabWid->item(r, 2)->text().trimmed();
            shown = names.join(QLatin1Char(' '));
            message = d->isErrorShown() ? d->errorText() : QString();
            press(d->lePoleObraz, Qt::Key_F10);  // leave
        });
        key(QStringLiteral("POISKTOV"));
        EXPECT_EQ(shown.toStdString(), c.shown);
        EXPECT_EQ(message.toStdString().substr(0, std::strlen(c.message)), c.message);
        EXPECT_EQ(soldNames().mid(before.size()).join(QLatin1Char(' ')).toStdString(), c.sold);
    }
}

TEST_F(TellorPoiskTest, EscapeClearsThePatternAndExitSellsNothing)
{
    QString afterEsc = QStringLiteral("-");
    bool shownAfterEsc = false;
    inSearch([&](PoiskFileDlg *d) {
        typeText(d->lePoleObraz, QStringLiteral("Хл"));
        press(d->lePoleObraz, Qt::Key_F2);  // from the start of the name
        EXPECT_EQ(d->rowCount, 1);
        press(d->lePoleObraz, Qt::Key_Escape);
        afterEsc = d->lePoleObraz->text();
        shownAfterEsc = d->win->isVisible();
        press(d->lePoleObraz, Qt::Key_F10);  // leave
    });
    ASSERT_EQ(desk->koPoiskTov(), 0);
    EXPECT_EQ(afterEsc, QString());
    EXPECT_TRUE(shownAfterEsc);
    EXPECT_TRUE(soldNames().isEmpty());
    EXPECT_EQ(err(), QString());
    EXPECT_EQ(desk->kasRegim, 1);
}

TEST_F(TellorPoiskTest, RefusalsOfTheSearch)
{
    struct Case {
        bool emptyGoods, noWindow;
        const char *error;
    } cases[] = {{true, false, "Поиск товара. / Справочник товаров пустой."},
                 {false, true, "Поиск товара. / Ошибки инициализации окна поиска."}};
    for (const Case &c : cases) {
        desk->lastErrCode = 0;
        if (c.emptyGoods)
            setGoods({});
        else
            setGoods({{"10", "4600000000017", "Кефир", "70.00"}});
        if (c.noWindow)
            desk->poiskDlgOk = false;
        EXPECT_EQ(desk->koPoiskTov(), 1);
        EXPECT_EQ(err(), QString::fromUtf8(c.error));
        EXPECT_TRUE(soldNames().isEmpty());
    }
}

TEST_F(TellorPoiskTest, InitBuildsTheWindowsBesideTheScreen)
{
    auto *second = new Tellor();
    ASSERT_TRUE(second->init(&parent));
    EXPECT_TRUE(second->poiskDlgOk);
    ASSERT_NE(second->rptList, nullptr);
    EXPECT_EQ(second->emlScanFile, srabPath + QStringLiteral("/dat/emlscan.txt"));
    // Not catering: no department list.
    EXPECT_EQ(second->otdForBarList, nullptr);
    second->kasRegim = 2;
    emit second->rptList->esc();
    EXPECT_EQ(second->kasRegim, 1);

    // The search and list windows' width by the screen description's size.
    struct Case {
        const char *razmer;
        int width;
    } cases[] = {{"", second->tabChek->width()}, {"*,*", dk_width}, {"*", 0}};
    for (const Case &c : cases) {
        second->poiskRazmer = QString::fromUtf8(c.razmer);
        EXPECT_EQ(second->initScale(), c.width) << c.razmer;
        // The built-in screen is fitted by its own scale: nothing scales again.
        EXPECT_EQ(second->kx, 1.0f);
        EXPECT_EQ(second->ky, 1.0f);
    }

    // Catering with its panel: the department list goes to the picker.
    ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("сфера приложения"), QStringLiteral("общепит")));
    second->sfpBarOk = true;
    second->initOtdForBar(0);
    ASSERT_NE(second->otdForBarList, nullptr);
    // A row past the list leaves the picker back in sale.
    second->kasRegim = 7;
    emit second->otdForBarList->enter(2);
    EXPECT_EQ(second->kasRegim, 1);
    delete second;
}

TEST_F(TellorPoiskTest, TouchesOfTheKeyRowTypeIntoTheTextPrompt)
{
    desk->textEdit = desk->avtAdmWin.widget->findChild<QLineEdit *>(QStringLiteral("Parol"));
    ASSERT_NE(desk->textEdit, nullptr);
    ASSERT_TRUE(desk->stdKlavOk);
    desk->chekStat = 1;
    desk->chekTip = 2;
    LinesDisplay display;
    DplPok *savedDp = dplPok;
    const int savedCl = dp_cl;
    dplPok = &display;
    dp_cl = 2;
    // The buttons of the key row by caption.
    QMap<QString, QPushButton *> keys;
    for (QPushButton *b : desk->stdKlav.block.widget->findChildren<QPushButton *>())
        if (b->objectName().startsWith(QLatin1String("pbK")))
            keys.insert(b->text().remove(QLatin1Char('\\')).remove(QLatin1Char('\n')), b);
    auto touch = [&](const QString &cap) {
        QPushButton *b = keys.value(cap);
        ASSERT_NE(b, nullptr) << cap.toStdString() << " among " << QStringList(keys.keys()).join(' ').toStdString();
        b->click();
    };
    QString afterCancel = QStringLiteral("-");
    QTimer::singleShot(0, [&] {
        // A letter key with no letters of the Russian layout: whichever the
        // row shows first, typed twice.
        touch(QStringLiteral("1"));
        touch(QStringLiteral("2"));
        touch(QStringLiteral("Отмена"));
        afterCancel = desk->textEdit->text();
        touch(QStringLiteral("1"));
        touch(QStringLiteral("2"));
        touch(QStringLiteral("3"));
        touch(QStringLiteral("Ввод"));
    });
    ASSERT_EQ(desk->koNamPok(), 0);
    EXPECT_EQ(afterCancel, QString());
    QStringList names;
    for (int i = 0; i < desk->pjcc->getRecCount(); ++i) {
        QByteArray x = desk->pjcc->getRec(i);
        if (j().getOper(&x) == j().getKop(QStringLiteral("NAMPOK")))
            names << TabDsr::stringFromRec(&x, j().txtmText, QString()).trimmed();
    }
    EXPECT_EQ(names, QStringList{QStringLiteral("123")});
    // The typed text on the customer display, in pieces of its width.
    ASSERT_FALSE(display.shown.isEmpty());
    EXPECT_EQ(display.shown.last(), (QStringList{QStringLiteral("12"), QStringLiteral("3")}));

    // "Выход" leaves the prompt with nothing written.
    desk->pjcc->clear();
    QTimer::singleShot(0, [&] {
        touch(QStringLiteral("1"));
        touch(QStringLiteral("Выход"));
    });
    EXPECT_EQ(desk->koNamPok(), 1);
    EXPECT_EQ(desk->pjcc->getRecCount(), 0);
    dplPok = savedDp;
    dp_cl = savedCl;
}

TEST_F(TellorPoiskTest, StatusLineShowsDeferredEgaisAndTheDepartment)
{
    EgaisTellor egais;
    egais.parmSUP = true;
    EgaisTellor *saved = pegaiskas;
    pegaiskas = &egais;
    desk->egaisKasOk = true;
    const QString head = QStringLiteral("%1 %2 %3").arg(desk->chekParmText, desk->smenaText, desk->kasParmText);
    EXPECT_EQ(desk->getChekStat(0), head + QStringLiteral(" О"));
    egais.parmSUP = false;
    EXPECT_EQ(desk->getChekStat(0), head);

    // Catering, goods grouped by departments and groups.
    ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("сфера приложения"), QStringLiteral("общепит")));
    desk->sfpBarOk = true;
    desk->flOtdSel = true;
    desk->curOtd = -1;
    EXPECT_EQ(desk->getChekStat(2), head + QStringLiteral(" ОТД:? ФД:2"));
    desk->curOtd = 3;
    EXPECT_EQ(desk->getChekStat(0), head + QStringLiteral(" ОТД:") + spravtov->getOtdNazvanie(3).trimmed());
    EXPECT_FALSE(spravtov->getOtdNazvanie(3).trimmed().isEmpty());
    desk->flOtdSel = false;
    EXPECT_EQ(desk->getChekStat(0), head);
    pegaiskas = saved;
}

} // namespace
