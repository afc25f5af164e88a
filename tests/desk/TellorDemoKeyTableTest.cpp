// Every key the project ships for the cashier does what its caption says:
// the keys of every keyboard layout of the desk (the shop's, the catering
// one, the self-service windows and the 18+ window), the PC keys their help
// lines name and the demo's hot keys. A caption the table below does not know,
// or a key whose program words are not those of its caption, fails; the keys
// of the demo's own desk are pressed there (touched on the screen, the PC
// keys typed) and what the desk does with them (the window it opens, the
// operation it runs) is checked.

#include "DemoDeskTest.h"

#include "../journal/JrnFileKinds.h"
#include "../ui/UiTestUtil.h"

#include "app/ProgramGlobals.h"
#include "devices/win/SbpAvt.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "support/DebugLog.h"
#include "ui/PoiskFileDlg.h"
#include "ui/PoiskWin.h"

#include <QFile>
#include <QPushButton>
#include <QXmlStreamReader>

#include <functional>

namespace {

// A key as the project ships it: the file or table it comes from, its
// caption (lines joined by a blank, an arrow for the arrow icons) and the
// program words it sends.
struct Shipped {
    // where is used in failure traces, and its " PC " part also tells a PC key from a screen key
    // when the presses are collected.
    QString where, caption;
    // The test requires exactly one word per key; a list is kept because a hot key's words come as
    // a list and may be missing.
    QStringList words;
};

// The keys of the layouts of a description file, and its PC keys named by
// its help lines ("Esc-Сброс,Enter-Товар,..."). The hot-key places (FK01 to
// FK16) are the hot-key table's; the goods buttons of the catering desk are
// its goods table's.
QList<Shipped> keysOfFile(const QString &file)
{
    QList<Shipped> out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        // The empty result alone would pass unnoticed in a loop over the keys, so the unread file
        // is reported here.
        ADD_FAILURE() << "not read: " << file.toStdString();
        return out;
    }
    QXmlStreamReader x(&f);
    // Context carried from an outer element to the ones after it: block is the last kb name seen,
    // table the last nr name. A key or ri element is read against them, so the order of elements
    // in the file matters.
    QString block, table;
    QHash<QString, QHash<QString, QString>> pcKeys;  // window -> key -> word
    QHash<QString, QString> help;                    // window -> help line
    while (!x.atEnd()) {
        // False means the current element has ended, not the document, so the loop goes on until
        // atEnd(). Children are entered, since no element is skipped.
        if (!x.readNextStartElement())
            continue;
        const QXmlStreamAttributes a = x.attributes();
        if (x.name() == QLatin1String("kb")) {
            block = a.value(QLatin1String("n")).toString();
        } else if (x.name() == QLatin1String("key")) {
            // Words beginning with FK, BT or GR are left out before the caption is looked at, so
            // they never reach the caption table.
            const QString word = a.value(QLatin1String("pk")).toString();
            if (word.startsWith(QLatin1String("FK")) || word.startsWith(QLatin1String("BT"))
                || word.startsWith(QLatin1String("GR")))
                continue;
            // A backslash marks a line break in a caption. The test turns the line breaks of the
            // buttons into blanks too, so both spell a caption alike.
            QString caption = a.value(QLatin1String("n")).toString().replace(QLatin1Char('\\'), QLatin1Char(' '));
            const QString icon = a.value(QLatin1String("icon")).toString();
            // A key with an icon has no text to look up, so the arrow sign stands in for it; a
            // caption that is present wins over the icon.
            if (caption.isEmpty() && icon.startsWith(QLatin1String("vverh")))
                caption = QStringLiteral("↑");
            if (caption.isEmpty() && icon.startsWith(QLatin1String("vniz")))
                caption = QStringLiteral("↓");
            out << Shipped{file + QLatin1Char(' ') + block, caption, {word}};
        } else if (x.name() == QLatin1String("nr")) {
            // A name such as "X/Помощь" holds the window before the slash. The suffixes cut off
            // below are 17 and 7 characters long, slash included, which leaves "X" as the key
            // common to both hashes.
            table = a.value(QLatin1String("n")).toString();
        } else if (x.name() == QLatin1String("ri")) {
            const QString n = a.value(QLatin1String("n")).toString();
            const QString v = a.value(QLatin1String("v")).toString();
            if (table.endsWith(QStringLiteral("/Внешн.клавиатура")))
                pcKeys[table.chopped(17)][n] = v;
            else if (table.endsWith(QStringLiteral("/Помощь")))
                help[table.chopped(7)] = v;
        }
    }
    // Joined only after the whole file is read, so it does not matter whether a window's help or
    // its key table comes first. QHash has no fixed order, so the windows may come out in any
    // order.
    for (auto w = help.cbegin(); w != help.cend(); ++w)
        for (const QString &item : w.value().split(QLatin1Char(','))) {
            // The search starts at 1 so that a minus can itself be the key: in "--Текст" the dash
            // found is the second one and k is "-". For "Esc-Сброс" it is at 3, giving "Esc" and
            // "Сброс".
            const int dash = item.indexOf(QLatin1Char('-'), 1);
            if (dash < 0)
                continue;
            QString k = item.left(dash);
            // The help line shortens this key, while the key table is searched for the long name.
            if (k == QLatin1String("Esc"))
                k = QStringLiteral("Escape");
            // value() gives an empty string for an unknown window or key, so a help item with no
            // entry in the key table is passed over.
            const QString word = pcKeys.value(w.key()).value(k);
            if (!word.isEmpty())
                out << Shipped{file + QLatin1Char(' ') + w.key() + QStringLiteral(" PC ") + k, item.mid(dash + 1), {word}};
        }
    return out;
}

// Holds the table of captions and the desk states they need. The before and after functions of one
// key run at different times, so what they share is kept in the fields at the end of the class.
class TellorDemoKeyTableTest : public z7test::DemoDeskTest
{
protected:
    // What a caption's key sends and what the desk does with it: set up
    // before the key, then what holds after it; none for the keys of windows
    // the demo's desk does not show.
    struct Meaning {
        // More than one word means that any of them is accepted, not that all are sent.
        QStringList words;
        // Either both are set or neither. A caption with neither has only its word checked, and
        // the test fails if the demo's desk shows it.
        std::function<void()> before, after;
    };

    // Back to sales with no receipt open, whatever the key left.
    void idle()
    {
        // One Escape is always sent, as typed input may be left even when the desk reports no
        // error and is in mode 1. The loop adds up to three more and is bounded so that a stuck
        // desk ends in the asserts below instead of hanging.
        key(Qt::Key_Escape);
        for (int i = 0; i < 3 && (desk->lastErrCode != 0 || desk->kasRegim != 1 || desk->vcMode); ++i)
            key(Qt::Key_Escape);
        if (desk->rptList && desk->rptList->isVisible())
            key(Qt::Key_Escape);
        // Only a receipt with lines needs cancelling; F8 and Escape are sent only then, and the
        // assert below proves that they worked.
        if (desk->pjcc->getRecCount() > 0) {
            key(Qt::Key_F8);
            key(Qt::Key_Escape);
        }
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
        // An assert here leaves only idle(), which is why the test calls it through
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(desk->lastErrCode, 0) << err().toStdString();
    }
    void sold()
    {
        // Amounts are in hundredths: one loaf at 45.00 makes a total of 4500.
        sellBread();
        ASSERT_EQ(desk->pjcc->itog, 4500) << err().toStdString();
    }
    void paid()
    {
        // Sells and settles a receipt, for the keys that need a finished one to show. Escape after
        // the payment clears what it left on the desk, and no open line may remain.
        sold();
        plus();
        key(Qt::Key_Escape);
        ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
    }
    // Empty when the desk has no input field, so a check on it fails with a message instead of
    // crashing.
    QString input() const { return desk->edVvod ? desk->edVvod->text() : QString(); }
    // Read from the file afresh at each call, so it shows what the key has just written.
    QStringList journal() const { return z7test::jrnFileKinds(srabPath + QStringLiteral("/dat/pkm.jrn"), *jrn); }
    // A modal window is answered: its object name kept, then closed.
    void closeModal(QString *seen)
    {
        // Called before the key is pressed, because the press may not return while a modal window
        // is open. The name is written through seen later, so seen must point to something that
        // outlives the call, such as a field of the fixture.
        answerModal([seen](QWidget *dlg) {
            *seen = dlg->objectName();
            // The search window is closed through its own cancel handler; others get Escape, and
            // close() follows for one that stays visible.
            if (auto *p = qobject_cast<PoiskWin *>(dlg))
                p->pbCancel_clicked();
            else
                QTest::keyClick(dlg, Qt::Key_Escape);
            if (dlg->isVisible())
                dlg->close();
        });
    }

    QHash<QString, Meaning> meanings()
    {
        // Built once per test and read by caption. The functions capture this and do their work
        // only when called, so nothing is pressed while the table is filled.
        QHash<QString, Meaning> m;
        // The word and the text it puts in the field can differ: PERIOD shows ".". endsWith()
        // allows for something standing before the new characters.
        const auto digit = [this](const QString &d, const QString &shown) {
            return Meaning{{d}, [] {}, [this, shown] { EXPECT_TRUE(input().endsWith(shown)) << input().toStdString(); }};
        };
        for (const char *d : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "00"})
            m[QString::fromLatin1(d)] = digit(QString::fromLatin1(d), QString::fromLatin1(d));
        m[QStringLiteral(",")] = digit(QStringLiteral("PERIOD"), QStringLiteral("."));
        // Something has to be typed first, or an empty field afterwards would prove nothing.
        m[QStringLiteral("Сброс")] = {{QStringLiteral("SBROS")}, [] { type("12"); },
                                      [this] { EXPECT_EQ(input(), QString()); }};
        // The key takes the 3 typed before it as the quantity of the next sale, so the loaf is
        // sold after the press: 3 * 4500 = 13500. Two captions share this entry because the
        // layouts word the key differently.
        const Meaning quantity{{QStringLiteral("UMNOG")}, [] { type("3"); },
                               [this] {
                                   sellBread();
                                   EXPECT_EQ(desk->pjcc->itog, 13500) << err().toStdString();
                               }};
        m[QStringLiteral("Кол-во ×")] = quantity;
        m[QStringLiteral("Количество")] = quantity;
        // The 7 typed before the key is whole units, so the total is 7.00, that is 700 in
        // hundredths.
        m[QStringLiteral("Цена")] = {{QStringLiteral("CENA")}, [] { type("7"); },
                                     [this] {
                                         // the price of a goods sold by its price alone
                                         EXPECT_EQ(desk->pjcc->itog, 700) << err().toStdString();
                                     }};
        // The first press only announces the storno on the goods line, so the total is checked
        // after a second one. That second press is F3 whichever way the first was made.
        m[QStringLiteral("Сторно")] = {{QStringLiteral("STORNO")}, [this] { sold(); },
                                       [this] {
                                           // the second press takes the line back
                                           EXPECT_TRUE(desk->lblTekTovar->text().contains(QStringLiteral("Сторно")));
                                           key(Qt::Key_F3);
                                           EXPECT_EQ(desk->pjcc->itog, 0) << err().toStdString();
                                       }};
        // The key changes what the next barcode does, so the goods are scanned after it. The
        // receipt must stay empty while the price is shown.
        m[QStringLiteral("Справка")] = {{QStringLiteral("SPRAVKA")}, [] {},
                                        [this] {
                                            // the goods and their price on the current-goods line
                                            sellBread();
                                            EXPECT_EQ(desk->lblTekTovar->text(), QStringLiteral("Хлеб пшеничный 45.00*1=45.00"));
                                            EXPECT_EQ(desk->pjcc->getRecCount(), 0) << "an enquiry sold the goods";
                                        }};
        // The receipt stays open after a subtotal, so its lines must still be there; idle()
        // cancels them afterwards.
        m[QStringLiteral("Подытог")] = {{QStringLiteral("PODITOG")}, [this] { sold(); },
                                        [this] {
                                            EXPECT_TRUE(desk->w2.edit && desk->w2.edit->isVisible()) << err().toStdString();
                                            EXPECT_EQ(desk->pjcc->getRecCount() > 0, true);
                                        }};
        // the total paid in cash; an amount typed before the key is received
        const auto paidInCash = [this] {
            // An empty receipt alone could also mean a cancelled one, so the journal must hold the
            // cash payment as well.
            EXPECT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
            EXPECT_TRUE(journal().contains(QStringLiteral("NAL")));
        };
        m[QStringLiteral("Итог")] = {{QStringLiteral("ITOG")}, [this] { sold(); }, paidInCash};
        m[QStringLiteral("Наличные")] = {{QStringLiteral("RASCHET")}, [this] {
                                             sold();
                                             type("100");
                                         },
                                         paidInCash};
        m[QStringLiteral("Возврат")] = {{QStringLiteral("VOZVRAT")}, [] {},
                                        [this] { EXPECT_EQ(input(), QStringLiteral("ВОЗВРАТ")) << err().toStdString(); }};
        // Cancelling and paying both empty the receipt; the OTMKON record in the journal tells
        // them apart.
        m[QStringLiteral("Отмена чека")] = {{QStringLiteral("OTMCHEK")}, [this] { sold(); },
                                            [this] {
                                                EXPECT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
                                                EXPECT_TRUE(journal().contains(QStringLiteral("OTMKON")));
                                            }};
        // The window is answered from inside the press, so by the time the check runs it is closed
        // and only its name is left to compare.
        m[QStringLiteral("Поиск")] = {{QStringLiteral("POISKTOV")}, [this] { closeModal(&modal); },
                                      [this] {
                                          EXPECT_EQ(modal, desk->poiskDlg->win->objectName());
                                          EXPECT_EQ(desk->pjcc->getRecCount(), 0);
                                      }};
        // The confirmation of cashless payments is switched off first, so that no question comes
        // between the press and the finished payment.
        m[QStringLiteral("Карта")] = {{QStringLiteral("OPL2")}, [this] {
                                          opt("запрос подтверждения при оплате безналичными", "-");
                                          sold();
                                      },
                                      [this] {
                                          EXPECT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
                                          EXPECT_TRUE(journal().contains(QStringLiteral("OPL2")));
                                      }};
        // Two different goods give the arrows two lines to move between, and row remembers where
        // the second sale left the cursor.
        const auto lines = [this] {
            sold();
            type("4600000000022");
            key(Qt::Key_Return);
            row = desk->curRow;
        };
        m[QStringLiteral("↑")] = {{QStringLiteral("VVERH")}, lines, [this] { EXPECT_LT(desk->curRow, row); }};
        m[QStringLiteral("↓")] = {{QStringLiteral("VNIZ")},
                                  [this, lines] {
                                      // The cursor starts on the last line, with nothing below it,
                                      // so it goes up once and row is taken there. The key under
                                      // test then has somewhere to go.
                                      lines();
                                      key(Qt::Key_Up);
                                      row = desk->curRow;
                                  },
                                  [this] { EXPECT_GT(desk->curRow, row); }};
        // Either word sells the barcode waiting in the input field, so both captions accept both
        // words.
        const Meaning goods{{QStringLiteral("TOVAR"), QStringLiteral("VVOD")}, [] { type("4600000000015"); },
                            [this] { EXPECT_EQ(desk->pjcc->itog, 4500) << err().toStdString(); }};
        m[QStringLiteral("Ввод")] = goods;
        m[QStringLiteral("Товар")] = goods;
        // The list is left open by the check; idle() closes it with an extra Escape.
        m[QStringLiteral("Отчёты кассира")] = {{QStringLiteral("REGIM")}, [] {},
                                               [this] { EXPECT_TRUE(desk->rptList && desk->rptList->isVisible()); }};
        // The hot keys of the demo.
        m[QStringLiteral("Просмотр чека")] = {{QStringLiteral("PROSMCHEK")}, [this] { paid(); },
                                              [this] { EXPECT_EQ(desk->kasRegim, 4) << err().toStdString(); }};
        m[QStringLiteral("Чеки смены")] = {{QStringLiteral("SMENCHEK")},
                                           [this] {
                                               paid();
                                               closeModal(&modal);
                                           },
                                           [this] { EXPECT_EQ(modal, QStringLiteral("TabWidFileDlgWin")); }};
        // Shared by the two cash documents: 7 gives VNES and any other number VIPL, and the same
        // number is expected in chekType.
        const auto cashDoc = [this](int doc, const QString &prompt) {
            return Meaning{{doc == 7 ? QStringLiteral("VNES") : QStringLiteral("VIPL")},
                           [this] {
                               // Emptied so that a prompt read for an earlier key cannot satisfy
                               // this check.
                               asked.clear();
                               // The answer is registered before the key, which asks for the
                               // administrator. The prompt is copied before the password is
                               // entered, while the window still shows it.
                               whenAdminAsked([this] {
                                   asked = desk->avtAdmWin.widget->findChild<QLabel *>()->text();
                                   type("5555");
                                   plus();
                               });
                           },
                           [this, doc, prompt] {
                               EXPECT_EQ(asked, prompt + QStringLiteral(": ВВЕДИТЕ ПАРОЛЬ"));
                               EXPECT_EQ(desk->chekType, doc) << err().toStdString();
                               EXPECT_EQ(desk->curOpers, kasvvdopers);
                               // Ends the timed work of the operation just started, so it does not
                               // run on into the next key. Every timer under the desk is stopped,
                               // not only those this operation began.
                               for (QTimer *t : desk->findChildren<QTimer *>())
                                   t->stop();
                           }};
        };
        m[QStringLiteral("Внесение")] = cashDoc(7, QStringLiteral("ВНЕСЕНИЕ"));
        m[QStringLiteral("Выплата")] = cashDoc(8, QStringLiteral("ВЫПЛАТА"));
        // An empty receipt does not show that it was kept, so the message on the goods line is
        // checked too.
        m[QStringLiteral("Отложить чек")] = {{QStringLiteral("OTLOGCHEK")}, [this] { sold(); },
                                             [this] {
                                                 EXPECT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
                                                 EXPECT_TRUE(desk->lblTekTovar->text().startsWith(QStringLiteral("Чек отложен")));
                                             }};
        m[QStringLiteral("Отложен. чек")] = {{QStringLiteral("PRODCHEK")},
                                             [this] {
                                                 sold();
                                                 // The receipt is put aside by sending the program
                                                 // word straight to the desk, so this case does not
                                                 // depend on the hot key for it being on the screen.
                                                 desk->pkHandleFK(InPsKey(QStringLiteral("OTLOGCHEK"), -1, InPsKey::Keyboard, QString()));
                                                 ASSERT_EQ(desk->pjcc->getRecCount(), 0) << err().toStdString();
                                             },
                                             [this] {
                                                 EXPECT_TRUE(desk->rptList && desk->rptList->isVisible()) << err().toStdString();
                                                 key(Qt::Key_Return);  // taken back, then cancelled by idle()
                                             }};
        // The log has to exist before the press to catch the drawer's line, and it is dropped
        // after the check so that other keys run without it.
        m[QStringLiteral("Денежный ящик")] = {{QStringLiteral("DENJASCH")}, [this] { log.reset(new z7test::DebugLog); },
                                              [this] {
                                                  EXPECT_TRUE(log->has(QStringLiteral("FrSimPrn::djaOtkr:"))) << err().toStdString();
                                                  log.reset();
                                              }};
        // Set up like the card payment, but here the payment window is closed unanswered. The
        // receipt therefore stays open, and idle() cancels it.
        m[QStringLiteral("СБП")] = {{QStringLiteral("SBP")}, [this] {
                                        opt("запрос подтверждения при оплате безналичными", "-");
                                        sold();
                                        closeModal(&modal);
                                    },
                                    [this] { EXPECT_EQ(modal, psbpavt->dialog()->objectName()) << err().toStdString(); }};
        // The keys of the windows the demo's desk does not show: their words.
        for (const auto &[caption, word] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"Меню", "BKLKLAV"}, {"КОЛИЧЕСТВО", "VVKOL"}, {"ОПЛАТА картой", "OPLATA"},
                 {"ОТКАЗ ОТ ПОКУПОК", "OTKAZ"}, {"НАЧАТЬ", "BEGIN"}, {"С", "ESC"}, {"В", "VVOD"}, {"ВЕСЫ", "VESI"},
                 {"Отказ", "ESC"}, {"OK", "VVOD"}, {"Закрыть окно", "VVOD"}})
            m[QString::fromUtf8(caption)] = {{QString::fromLatin1(word)}, nullptr, nullptr};
        return m;
    }

    // modal is the name of the last modal window closed, asked the administrator's prompt; both
    // are filled by callbacks during a press.
    QString modal, asked;
    // The line that was current before an arrow key was pressed.
    int row = 0;
    // Set only while the cash drawer key is being tried.
    std::unique_ptr<z7test::DebugLog> log;
};

TEST_F(TellorDemoKeyTableTest, EveryKeyDoesWhatItsCaptionSays)
{
    openDesk(1111);
    const QHash<QString, Meaning> table = meanings();
    // The shipped layouts: each key's words are those of its caption.
    QList<Shipped> shipped;
    // The files are read from the program's resources, so the test sees the layouts as they are
    // built in.
    for (const char *file : {"kas.xml.dk10", "kasbar.xml.dk10.bar", "kasslf.xml.dk10.slf", "kas18plus.xml.dk10"})
        shipped << keysOfFile(QStringLiteral(":/data/sys/") + QLatin1String(file));
    for (int n = 1; n <= 16; ++n) {
        // The number is padded to two digits: 3 becomes FK03 and 16 stays FK16.
        const QString fk = QStringLiteral("FK%1").arg(n, 2, 10, QLatin1Char('0'));
        const QString name = nastrterm->getFkName(fk);
        // The list is handed over to the caller, so the unique_ptr frees it. It may be null, which
        // becomes an empty list and fails the one-word check below for a key that has a name.
        std::unique_ptr<QStringList> words(nastrterm->getFkListPk(fk));
        if (!name.isEmpty())
            shipped << Shipped{QStringLiteral("демо: горячая клавиша ") + fk, QString(name).replace(QLatin1Char('\\'), QLatin1Char(' ')),
                               words ? *words : QStringList()};
    }
    // Guards the loop below, which would pass without checking anything if the files gave no keys.
    ASSERT_GT(shipped.size(), 60);
    for (const Shipped &k : shipped) {
        SCOPED_TRACE((k.where + QStringLiteral(": ") + k.caption).toStdString());
        // Asserted because without an entry there is nothing to compare. A wrong word is only an
        // EXPECT, so one run lists all the mismatched keys up to the first unknown caption.
        ASSERT_TRUE(table.contains(k.caption)) << "a caption the table does not know";
        ASSERT_EQ(k.words.size(), 1) << k.words.join(' ').toStdString();
        EXPECT_TRUE(table.value(k.caption).words.contains(k.words.first())) << "sends " << k.words.first().toStdString();
    }

    // The demo's desk: each key on its screen touched, each PC key of its
    // help typed, in a state where its caption means something.
    struct Press {
        QString caption;
        std::function<void()> press;
    };
    QList<Press> presses;
    // The main keyboard and the hot keys are collected first and pressed later. Each press holds
    // its button by pointer, so the buttons must live until the last press.
    for (QWidget *block : {desk->osnKlav.widget, desk->gorKlavWid.widget})
        for (QPushButton *pb : block->findChildren<QPushButton *>()) {
            if (!pb->isVisible())
                continue;
            QString caption = pb->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
            // The button's place is coded in its object name after the first two characters; the
            // desk's table gives the words for that place. The result may be null.
            const QStringList *words = getPkList(toKXY(pb->objectName().mid(2)), &desk->kasPbKeys);
            if (caption.isEmpty()) {
                // the arrows; a hot key the table leaves unset shows nothing
                const QString word = words && !words->isEmpty() ? words->first() : QString();
                // Among buttons without text only the two arrows are tried. Any other has no
                // caption that could be looked up.
                if (word != QLatin1String("VVERH") && word != QLatin1String("VNIZ"))
                    continue;
                caption = word == QLatin1String("VVERH") ? QStringLiteral("↑") : QStringLiteral("↓");
            }
            presses << Press{caption, [pb] { QTest::mouseClick(pb, Qt::LeftButton); }};
        }
    // Only the main layout's PC keys are typed, since this is the desk that is open. Its screen
    // keys are skipped here, having been collected from the real buttons above.
    for (const Shipped &k : keysOfFile(QStringLiteral(":/data/sys/kas.xml.dk10")))
        if (k.where.contains(QLatin1String(" PC "))) {
            bool ok = false;
            // The key's name is the last blank-separated part of where: "... PC Escape" gives
            // "Escape". A name that cannot be converted fails the test instead of typing some
            // other key.
            const KbKey kb = keyTextToKbKey(k.where.section(QLatin1Char(' '), -1), &ok);
            ASSERT_TRUE(ok) << k.where.toStdString();
            const int code = kb.key == Qt::Key_Asterisk || kb.key == Qt::Key_Plus ? int(kb.key) : kb.key;
            // For the asterisk and the plus the text goes along with the code and they are sent as
            // keypad keys; the rest are sent by code alone, without a modifier.
            const QString text = kb.key == Qt::Key_Asterisk ? QStringLiteral("*") : kb.key == Qt::Key_Plus ? QStringLiteral("+") : QString();
            presses << Press{k.caption, [code, text] {
                                 key(code, text.isEmpty() ? Qt::NoModifier : Qt::KeypadModifier, text);
                             }};
        }
    // Like the count above, it keeps an empty or half-shown desk from passing with few or no
    // presses.
    ASSERT_GT(presses.size(), 40);
    for (const Press &p : presses) {
        SCOPED_TRACE(p.caption.toStdString());
        // value() gives an empty Meaning for an unknown caption, so the next assert catches both
        // that and an entry that has only words.
        const Meaning m = table.value(p.caption);
        ASSERT_TRUE(m.before) << "a key of the demo's desk the table does not run";
        // Run before each key as well as after it, so that a key starts from an empty desk and one
        // that cannot be undone fails under its own caption, not under the next one's.
        ASSERT_NO_FATAL_FAILURE(idle());
        m.before();
        p.press();
        m.after();
        ASSERT_NO_FATAL_FAILURE(idle());
    }
}

} // namespace
