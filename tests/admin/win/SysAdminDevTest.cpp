// The device tables of the system administrator's menu: the port name kept
// in step, the open-shift question before the register is changed, and the
// code-page test of the built-in printer and display on the recording
// device-file double standing in for the terminal's devices.

#include "SysAdminTestUtil.h"

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "common/Z7Time.h"
#include "devices/DqrNo.h"
#include "devices/DqrPok.h"
#include "devices/simulators/DqrSimul.h"
#include "devices/win/DqrSimulWin.h"
#include "common/CodePages.h"
#include "devices/display/DplPok.h"
#include "fiscal/FrNo.h"
#include "fiscal/FrTypeStat.h"
#include "settings/NastrTerm.h"
#include "support/FakeDevFile.h"
#include "support/NullPinpad.h"
#include "support/PtyPeer.h"
#include "../../devices/SerialDeviceUtil.h"
#include "devices/Wgt.h"
#include "ui/TabViews.h"

#include <QPushButton>
#include <QTextEdit>

namespace {

// A register that answers its status as the test sets it and records what
// it is asked to print.
class DevFr : public FrNo
{
public:
    explicit DevFr(const QString &name) { frNameText = name; }
    FrTypeStat stat(QString) override
    {
        ++statCalls;
        return st;
    }
    QString frName() override { return frNameText; }
    QString getErrText(int rc) override { return QStringLiteral("ошибка %1").arg(rc); }
    int setCodec(QString name) override
    {
        codec = name;
        return 0;
    }
    int printLine(QString text, int) override
    {
        printed << text;
        return printRc;
    }
    int printBold(QString text, int) override
    {
        printed << QStringLiteral("B[") + text + QLatin1Char(']');
        return 0;
    }
    FrTypeStat st;
    int statCalls = 0;
    QString codec;
    QStringList printed;
    int printRc = 0;
};

const QString Fr = QStringLiteral("/prm/fr.kfg");
const QString Printer = QStringLiteral("/dev/ttyprinter0");
const QString Lcd = QStringLiteral("/dev/lcd0");

class SysAdminDevTest : public SysAdminTest
{
protected:
    void SetUp() override
    {
        SysAdminTest::SetUp();
        w.guard.keep(fiscReg);
        w.guard.keep(nastrterm);
        w.guard.keep(curFr);
        w.guard.keep(curDp);
        w.guard.keep(pVstrCp);
        w.guard.keep(pVstrDp);
        w.guard.keep(dplPok);
        fiscReg = &fr;
        curFr = TypeDopOborudFrParam();
        curDp = TypeDopOborudDpParam();
        dplPok = nullptr;
        pVstrCp = &cp;
        pVstrDp = &dp;
        nastrterm = &nt;
        nt.dsrDvaFr = tabDsr->getBinTabDsr(QStringLiteral("Настройки ККТ/Опции для двух ФР"));
        nt.fnDvaFr = QStringLiteral("/prm/nastr.dvafr");
        ASSERT_GE(w.cache.setFileAttr(nt.fnDvaFr, nt.dsrDvaFr), 0);
        ASSERT_EQ(w.cache.creFileDflt(nt.fnDvaFr), 0);
        for (const char *f : {"fr.kfg", "dopfr.kfg", "wg.kfg", "dp.kfg", "dqr.kfg", "pinpad.kfg", "sc.kfg"})
            ASSERT_EQ(w.cache.creFileDflt(QStringLiteral("/prm/") + QString::fromLatin1(f)), 0);
        // the built-in printer is a file under a device root of the test's own
        keptRoot = MDeviceFiles::root();
        MDeviceFiles::setRoot(w.guard.path(QStringLiteral("devroot")));
        QDir().mkpath(w.guard.path(QStringLiteral("devroot/dev")));
        QFile f(w.guard.path(QStringLiteral("devroot") + Printer));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        fr.st.rc = 0;
        fr.st.shiftState = 0;
        menu.otkr(1);
        openDir(QStringLiteral("Доп. оборудование"));
    }
    void TearDown() override { MDeviceFiles::setRoot(keptRoot); }
    void set(const QString &file, const QString &field, const QString &text)
    {
        ASSERT_TRUE(w.cache.setReprToFile(file, 0, field, text)) << field.toStdString();
    }
    QString get(const QString &file, const QString &field)
    {
        return w.cache.getReprFromFile(file, 0, field, QStringLiteral("0,r, ")).trimmed();
    }
    void setRow(const QString &file, const QList<QPair<QString, QString>> &fields)
    {
        for (const auto &f : fields)
            set(file, f.first, f.second);
    }
    // Edits the item: the fields are typed in the editor, a question that
    // follows is answered with Return (the first choice) or Escape.
    TypeErrText_ change(const QString &item, const QString &file, const QList<QPair<QString, QString>> &fields,
                        int answer = 0)
    {
        asked.clear();
        return edit(item, [=] {
            setRow(file, fields);
            if (answer != 0)
                answerModal([this, answer](QWidget *q) {
                    for (QObject *o : q->findChildren<QObject *>())
                        for (const char *prop : {"text", "plainText"})
                            if (o->property(prop).isValid())
                                asked << o->property(prop).toString();
                    QTest::keyClick(q, answer == 1 ? Qt::Key_Return : Qt::Key_Escape);
                });
        });
    }
    QByteArray written(const QString &device) const
    {
        QByteArray all;
        for (const QByteArray &b : dev.writes(device))
            all += b;
        return all;
    }

    DevFr fr{QStringLiteral("Симулятор")};
    NastrTerm nt;
    QStringList cp{Printer};
    QStringList dp{Lcd};
    z7test::FakeDevFile dev;
    QStringList asked;
    QString keptRoot;
};

using F = QList<QPair<QString, QString>>;
F fields(std::initializer_list<std::pair<const char *, const char *>> l)
{
    F f;
    for (const auto &p : l)
        f << qMakePair(QString::fromUtf8(p.first), QString::fromUtf8(p.second));
    return f;
}

} // namespace

TEST_F(SysAdminDevTest, PortNamesFollowThePort)
{
    struct Case {
        const char *item;
        const char *file;
        const char *portField;
        const char *nameField;
        const char *newPort;   // null: only the speed changes
        const char *nameAfter;
    } cases[] = {
        // the scales write the name only when the port changed
        {"Весы", "/prm/wg.kfg", "порт", "порт:название", "/dev/ttyS1", "/dev/ttyS1"},
        {"Весы", "/prm/wg.kfg", "порт", "порт:название", nullptr, "старое"},
        // the QR display and the bank terminal copy it on every save
        {"Дисплей QR-кода", "/prm/dqr.kfg", "порт", "порт:название", nullptr, "/dev/ttyS0"},
        {"Пинпад", "/prm/pinpad.kfg", "COM порт", "COM порт:название", nullptr, "/dev/ttyS0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.newPort ? " port" : " speed"));
        const QString file = QString::fromUtf8(c.file);
        setRow(file, {{QStringLiteral("название"), QStringLiteral("Модель")},
                      {QString::fromUtf8(c.portField), QStringLiteral("/dev/ttyS0")},
                      {QString::fromUtf8(c.nameField), QStringLiteral("старое")}});
        menu.sadmRegExit();
        menu.otkr(1);
        openDir(QStringLiteral("Доп. оборудование"));
        F f = c.newPort ? F{{QString::fromUtf8(c.portField), QString::fromUtf8(c.newPort)}}
                        : F{{QString::fromUtf8(strcmp(c.portField, "порт") == 0 ? "скорость" : "COM скорость"),
                             QStringLiteral("19200")}};
        const TypeErrText_ r = change(QString::fromUtf8(c.item), file, f);
        EXPECT_EQ(r.code, 0) << r.text.toStdString();
        EXPECT_EQ(get(file, QString::fromUtf8(c.nameField)), QString::fromUtf8(c.nameAfter));
    }
}

TEST_F(SysAdminDevTest, TheRegisterIsChangedOnlyAfterTheOpenShiftQuestion)
{
    set(nt.fnDvaFr, QStringLiteral("проверка закрытия смены при выборе ФР"), QStringLiteral("проверять"));
    setRow(Fr, fields({{"название", "Симулятор"}, {"порт", "/dev/ttyS0"}}));
    fr.st.shiftState = 1;
    const QString refusal = QStringLiteral("ФР Симулятор. Смена не закрыта.\r\nЗакройте смену или аварийно закройте журнал");

    // "Отменить изменение ФР": refused and the table is as it was
    TypeErrText_ r = change(QStringLiteral("Фиск.регистратор"), Fr, fields({{"название", "ШТРИХ-ФР"}}), 2);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.text, refusal);
    EXPECT_TRUE(asked.join('|').contains(QStringLiteral("Смена не закрыта"))) << asked.join('|').toStdString();
    EXPECT_EQ(get(Fr, QStringLiteral("название")), QStringLiteral("Симулятор"));
    EXPECT_FALSE(menu.restartFlag());

    // "Сохранить изменение ФР": the new register, with a restart
    r = change(QStringLiteral("Фиск.регистратор"), Fr, fields({{"название", "ШТРИХ-ФР"}, {"порт", "/dev/ttyS3"}}), 1);
    EXPECT_EQ(r.code, 0) << r.text.toStdString();
    EXPECT_EQ(get(Fr, QStringLiteral("название")), QStringLiteral("ШТРИХ-ФР"));
    EXPECT_EQ(get(Fr, QStringLiteral("порт:название")), QStringLiteral("/dev/ttyS3"));
    EXPECT_TRUE(menu.restartFlag());

    // a status error is asked about too, and refused with its text
    fr.st.rc = 7;
    r = change(QStringLiteral("Фиск.регистратор"), Fr, fields({{"название", "Другой"}}), 2);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.text, QStringLiteral("ФР ошибка 7. Смена не закрыта.\r\nАварийно закройте журнал, если смена на ФР не "
                                     "закрыта"));

    // no register before: nothing is asked
    set(Fr, QStringLiteral("название"), QStringLiteral("Отсутствует"));
    const int calls = fr.statCalls;
    r = change(QStringLiteral("Фиск.регистратор"), Fr, fields({{"название", "Симулятор"}}));
    EXPECT_EQ(r.code, 0) << r.text.toStdString();
    EXPECT_EQ(fr.statCalls, calls);
    EXPECT_EQ(get(Fr, QStringLiteral("название")), QStringLiteral("Симулятор"));

    // the additional register's table without the register is taken as it is
    menu.sadmRegExit();
    menu.sadmRegExit();
    menu.otkr(1);
    openDir(QStringLiteral("Доп. оборудование"));
    r = change(QStringLiteral("Доп. фиск.регистратор"), QStringLiteral("/prm/dopfr.kfg"),
               fields({{"название", "ШТРИХ-ФР"}}));
    EXPECT_EQ(r.code, 0) << r.text.toStdString();
    EXPECT_TRUE(menu.restartFlag());
}

TEST_F(SysAdminDevTest, TheBuiltInPrinterPrintsItsTestInTheChosenCodePage)
{
    setRow(Fr, fields({{"название", "Симулятор"}, {"порт", "/dev/ttyS0"}, {"кодировка", "WIN1251"}}));
    const QString fieldError =
        QStringLiteral("Таблица <Доп. оборудование/Фиск.регистратор> - ошибка в поле <кодировка>.\r\n");

    // no code page: refused, nothing printed, the table back
    TypeErrText_ r = change(QStringLiteral("Фиск.регистратор"), Fr,
                            fields({{"название", "Встроенный ЧП"}, {"кодировка", "Не используется"}}));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.text, fieldError);
    EXPECT_TRUE(dev.calls.isEmpty());
    EXPECT_EQ(get(Fr, QStringLiteral("название")), QStringLiteral("Симулятор"));

    // chosen anew: a driver of its own prints on the built-in device
    r = change(QStringLiteral("Фиск.регистратор"), Fr, fields({{"название", "Встроенный ЧП"}, {"кодировка", "IBM866"}}));
    EXPECT_EQ(r.code, 0) << r.text.toStdString();
    EXPECT_TRUE(r.text.startsWith(QStringLiteral("Тестовая печать.\r\nНа принтере должен появиться текст:\r\n")));
    EXPECT_TRUE(r.text.contains(QStringLiteral("\r\n<Фиск.регистратор>\r\n и выбрать другую кодировку.")));
    const QByteArray out = written(Printer);
    EXPECT_TRUE(out.contains(fromUnicode(2, QStringLiteral("Отформатировано: русский"))));
    EXPECT_TRUE(out.contains(fromUnicode(2, QStringLiteral("(Россия)"))));
    EXPECT_EQ(out.count("\r\n"), 4);
    EXPECT_EQ(dev.of(QStringLiteral("open")).size(), 1);
    EXPECT_EQ(dev.openCount(), 0) << "the test driver is closed at once";
    EXPECT_EQ(get(Fr, QStringLiteral("порт")), Printer);
    EXPECT_TRUE(menu.restartFlag());
    EXPECT_TRUE(fr.printed.isEmpty());

    // the device does not open: the driver's code and text, the table back
    set(Fr, QStringLiteral("название"), QStringLiteral("Симулятор"));
    dev.refuse << Printer;
    r = change(QStringLiteral("Фиск.регистратор"), Fr, fields({{"название", "Встроенный ЧП"}, {"кодировка", "IBM866"}}));
    EXPECT_EQ(r.code, 33);
    EXPECT_FALSE(r.text.isEmpty());
    EXPECT_EQ(get(Fr, QStringLiteral("название")), QStringLiteral("Симулятор"));

    // the built-in printer in use: the running register prints, and the
    // feed follows whatever it answers
    curFr.name = QStringLiteral("Встроенный ЧП");
    fr.printRc = 15;
    r = change(QStringLiteral("Фиск.регистратор"), Fr, fields({{"название", "Встроенный ЧП"}, {"кодировка", "UTF8"}}));
    // FIXED: a test print the register refused was reported as done; it
    // answers with the register's code and text, as the driver of its own.
    EXPECT_EQ(r.code, 15) << r.text.toStdString();
    EXPECT_TRUE(r.text.contains(QStringLiteral("Тестовая печать не выполнена"))) << r.text.toStdString();
    EXPECT_TRUE(r.text.endsWith(fr.getErrText(15))) << r.text.toStdString();
    EXPECT_EQ(fr.codec, QStringLiteral("UTF8"));
    EXPECT_EQ(fr.printed, (QStringList{QStringLiteral("Отформатировано: русский"), QStringLiteral("B[ ]"),
                                       QStringLiteral("B[ ]")}));
}

TEST_F(SysAdminDevTest, TheBuiltInDisplayShowsItsTest)
{
    const QString dpFile = QStringLiteral("/prm/dp.kfg");
    setRow(dpFile, fields({{"название", "Другой"}, {"порт", "/dev/ttyS0"}, {"кодировка", "WIN1251"}}));
    TypeErrText_ r = change(QStringLiteral("Диспл.покупателя"), dpFile,
                            fields({{"название", "Встроенный"}, {"кодировка", "Не используется"}}));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.text, QStringLiteral("Таблица <Доп. оборудование/Диспл.покупателя> - ошибка в поле <кодировка>.\r\n"));
    EXPECT_EQ(get(dpFile, QStringLiteral("название")), QStringLiteral("Другой"));

    r = change(QStringLiteral("Диспл.покупателя"), dpFile, fields({{"название", "Встроенный"}, {"кодировка", "WIN1251"}}));
    EXPECT_EQ(r.code, 0) << r.text.toStdString();
    EXPECT_TRUE(r.text.startsWith(QStringLiteral("Тестовый вывод.\r\nНа дисплее покупателя должен появиться текст:")));
    const QByteArray out = written(Lcd);
    EXPECT_TRUE(out.contains(fromUnicode(1, QStringLiteral("Отформатировано: рус"))));
    EXPECT_TRUE(out.contains(fromUnicode(1, QStringLiteral("(Россия)"))));
    EXPECT_EQ(dev.openCount(), 0);
    EXPECT_EQ(get(dpFile, QStringLiteral("порт")), Lcd);
    EXPECT_TRUE(menu.restartFlag());

    // the display does not open
    set(dpFile, QStringLiteral("название"), QStringLiteral("Другой"));
    dev.refuse << Lcd;
    r = change(QStringLiteral("Диспл.покупателя"), dpFile, fields({{"название", "Встроенный"}}));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.text, QStringLiteral("Встроенный дисплей покупателя - ошибка инициализации.\r\n"));
    EXPECT_EQ(get(dpFile, QStringLiteral("название")), QStringLiteral("Другой"));
}

namespace {

// A running bank terminal that says whether the parameters are its own and
// counts its closings.
class RunningPinpad : public z7test::NullPinpad
{
public:
    int testNewParm(const TypePinpadParam &) override { return same ? 0 : 1; }
    bool testLink() override { return true; }
    void term() override { ++terms; }
    bool same = false;
    int terms = 0;
};

} // namespace

TEST_F(SysAdminDevTest, TheLinkTestButtonsOfTheDeviceTables)
{
    w.guard.keep(pinpad);
    RunningPinpad running;
    running.name = QStringLiteral("Симулятор");
    pinpad = &running;
    const QString pp = QStringLiteral("/prm/pinpad.kfg");
    // The button pressed in the open editor; what its error window shows.
    auto press = [&](const QString &item, const QString &file, const QString &model) {
        QString shown;
        set(file, QStringLiteral("название"), model);
        edit(item, [&] {
            menu.sadmProgExec(3, QStringLiteral("проверить связь"));
            for (QLabel *l : QApplication::activeModalWidget()->findChildren<QLabel *>())
                if (l->isVisibleTo(QApplication::activeModalWidget()) && !l->text().isEmpty())
                    shown += l->text() + QLatin1Char('|');
        });
        return shown;
    };
    struct Case {
        const char *item;
        const char *file;
        const char *model;
        bool same;
        const char *shown;
    } cases[] = {
        {"Пинпад", "/prm/pinpad.kfg", "Симулятор", true, "Симулятор: Проверка связи. Связь установлена."},
        {"Пинпад", "/prm/pinpad.kfg", "Неизвестный", false, " Нет такого пинпада."},
        {"Пинпад", "/prm/pinpad.kfg", "Отсутствует", false, " Пинпад отсутствует."},
        {"Сканер штрихкода", "/prm/sc.kfg", "Сканер COM", false, "Сканер штрихкода. Только для USB-клав.эмулятора."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.model);
        running.same = c.same;
        const QString shown = press(QString::fromUtf8(c.item), QString::fromUtf8(c.file), QString::fromUtf8(c.model));
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.shown))) << shown.toStdString();
        // the running terminal is left open
        EXPECT_EQ(running.terms, 0);
        EXPECT_EQ(pinpad, &running);
    }
    EXPECT_FALSE(menu.restartFlag());

    // a register not on a COM port is not touched
    const QString frShown = press(QStringLiteral("Фиск.регистратор"), Fr, QStringLiteral("ШТРИХ-ФР"));
    EXPECT_TRUE(frShown.contains(QStringLiteral("Проверка связи только для COM-порта"))) << frShown.toStdString();
    EXPECT_EQ(fr.statCalls, 0);

    // another terminal's parameters: the running one is closed for a driver
    // of the test's own, and leaving the menu restarts the program
    running.same = false;
    const QString shown = press(QStringLiteral("Пинпад"), pp, QStringLiteral("Симулятор"));
    EXPECT_TRUE(shown.contains(QStringLiteral("Симулятор: Проверка связи. "))) << shown.toStdString();
    EXPECT_EQ(running.terms, 1);
    EXPECT_TRUE(menu.restartFlag());
}

// "проверить связь" of the QR display: a driver of the table's model runs
// its test and becomes the running display; the program restarts on leaving.
TEST_F(SysAdminDevTest, TheQrDisplaysLinkTestRunsTheChosenDriver)
{
    w.guard.keep(dqrPok);
    w.guard.keep(sysload);
    w.guard.keep(Z7Time::waitStepUs);
    Z7Time::waitStepUs = 20; // the simulator's 18 s show in a blink
    const auto savedView = DqrSimul::viewFactory;
    DqrSimulWin::install();
    SysLoad loader;
    sysload = &loader;
    dqrPok = nullptr;
    const QString file = QStringLiteral("/prm/dqr.kfg");
    set(file, QStringLiteral("название"), QStringLiteral("Симулятор"));
    QString shown;
    edit(QStringLiteral("Дисплей QR-кода"), [&] {
        menu.sadmProgExec(3, QStringLiteral("проверить связь"));
        for (QLabel *l : QApplication::activeModalWidget()->findChildren<QLabel *>())
            if (l->isVisibleTo(QApplication::activeModalWidget()) && !l->text().isEmpty())
                shown += l->text() + QLatin1Char('|');
    });
    EXPECT_TRUE(shown.contains(QStringLiteral("Дисплей QR-кода Симулятор: порт"))) << shown.toStdString();
    EXPECT_NE(dynamic_cast<DqrSimul *>(dqrPok), nullptr);
    EXPECT_TRUE(menu.restartFlag());
    if (dqrPok)
        dqrPok->term();
    delete dqrPok;
    dqrPok = nullptr;
    DqrSimul::viewFactory = savedView;
}

// "Изменить по текущему" of the QR display: the place is reported as changed
// only when the display kept it; no display or a refusal says why.
TEST_F(SysAdminDevTest, TheQrDisplaysPlaceIsChangedOnlyWhenTheDisplayKeptIt)
{
    w.guard.keep(dqrPok);
    const auto savedView = DqrSimul::viewFactory;
    DqrSimulWin::install();
    set(QStringLiteral("/prm/dqr.kfg"), QStringLiteral("название"), QStringLiteral("Симулятор"));
    DqrNo none;
    DqrSimul bare;  // never started: no window to take the place of
    DqrSimul ready;
    ASSERT_EQ(ready.init(TypeDopOborudDqrParam()), 1);
    const struct {
        DqrPok *display;
        int code;
        const char *text;
    } cases[] = {
        {nullptr, 1, "Нет дисплея QR-кода."},
        {&none, 1, "Нет дисплея QR-кода."},
        {&bare, 1, "Окно дисплея QR-кода не открыто."},
        {&ready, 0, "Положение и размер изменены."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        dqrPok = c.display;
        menu.otkr(1);
        openDir(QStringLiteral("Дисплей QR-кода/Симулятор"));
        const TypeErrText_ r = menu.enter(menu.subMenuNames().indexOf(QStringLiteral("Изменить по текущему")));
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.text, QString::fromUtf8(c.text));
        EXPECT_EQ(menu.restartFlag(), c.code == 0);
    }
    dqrPok = nullptr;
    DqrSimul::viewFactory = savedView;
}

// "проверить связь" of a keyboard-emulating scanner opens the scanner test
// over the editor: it is the modal window, what the scanner types shows as
// bytes, and its exit key brings the editor back.
TEST_F(SysAdminDevTest, TheScannerButtonOpensTheScannerTest)
{
    w.guard.keep(pwidScMc);
    pwidScMc = nullptr;
    set(QStringLiteral("/prm/sc.kfg"), QStringLiteral("название"), QStringLiteral("USB-клав.эмулятор"));
    QString name, hex;
    bool takesScanner = false;
    QWidget *after = nullptr;
    edit(QStringLiteral("Сканер штрихкода"), [&] {
        QWidget *editor = QApplication::activeModalWidget();
        answerModal([&](QWidget *q) {
            name = q->objectName();
            auto *chars = q->findChild<QTextEdit *>(QStringLiteral("Chars"));
            auto *hexKey = q->findChild<QPushButton *>(QStringLiteral("Hex"));
            auto *exit = q->findChild<QPushButton *>(QStringLiteral("Exit"));
            if (!chars || !hexKey || !exit) {
                // not the scanner test: it did not become the modal window
                ADD_FAILURE() << "the modal window is " << q->objectName().toStdString();
                for (QWidget *t : QApplication::topLevelWidgets())
                    if (t->objectName() == QStringLiteral("PskTestScanWin"))
                        t->hide();
                return;
            }
            takesScanner = pwidScMc == chars;
            QTest::keyClicks(chars, QStringLiteral("1a"));
            QTest::mouseClick(hexKey, Qt::LeftButton);
            hex = chars->toPlainText();
            QTest::mouseClick(exit, Qt::LeftButton);
        });
        menu.sadmProgExec(3, QStringLiteral("проверить связь"));
        after = QApplication::activeModalWidget();
        EXPECT_EQ(after, editor);
    });
    EXPECT_EQ(name, QStringLiteral("PskTestScanWin"));
    EXPECT_TRUE(takesScanner);
    EXPECT_EQ(hex, QStringLiteral("31 61 "));
    EXPECT_EQ(pwidScMc, nullptr);
    EXPECT_NE(after, nullptr);
}

// "проверить связь" of the scales over their serial port, a scripted CAS-ER
// scale on a pseudo-terminal, while the desk's Massa-K scales run on a
// second one: the weight read becomes the editor's text and the tested
// driver the running scales; a scale that refuses shows the driver's reason
// and the desk's scales weigh again on their own port, or the text says
// they were not opened again. Either way the program restarts with the
// scales of the settings when the menu is left.
TEST_F(SysAdminDevTest, TheScalesLinkTestReadsTheWeightOverTheirPort)
{
    devtest::ShortWaits waits;
    w.guard.keep(vesi);
    w.guard.keep(curWg);
    w.guard.keep(sysload);
    SysLoad loader;
    sysload = &loader;
    vesi = nullptr;
    z7test::PtyPeer peer;
    ASSERT_TRUE(peer.isOpen());
    z7test::PtyPeer desk;
    ASSERT_TRUE(desk.isOpen());
    desk.answer([](QByteArray &p) {
        QByteArray out;
        for (char ch : p)
            if (ch == 0x4A)
                out += QByteArray::fromHex("8000E20400"); // 1250 g
        p.clear();
        return out;
    });
    const QString wg = QStringLiteral("/prm/wg.kfg");
    setRow(wg, fields({{"название", "CAS-ER"}, {"скорость", "9600"}}));
    set(wg, QStringLiteral("порт"), peer.slave());
    const QByteArray frame = devtest::scaleFrame('S', ' ', "01.250");
    const QString notOpened = QStringLiteral("После проверки весы не открыты заново.");
    const struct {
        char ack;
        bool deskPortGone;
        const char *shown;
        bool tested; // the tested driver runs
        bool deskWeighs;
    } cases[] = {
        {0x06, false, "Вес 1.250.", true, false},
        {0x15, false, "нет связи", false, true},
        {0x15, true, "нет связи", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        TypeDopOborudParam deskParm;
        deskParm.name = QStringLiteral("Масса-К МК_А П2");
        deskParm.port = desk.slave();
        deskParm.speed = 4800;
        bool made = false;
        Wgt *deskScales = loader.getWgt(deskParm, &made);
        ASSERT_NE(deskScales, nullptr);
        ASSERT_TRUE(deskScales->init(deskParm));
        vesi = deskScales;
        curWg = deskParm;
        if (c.deskPortGone)
            curWg.port = w.guard.path(QStringLiteral("нет-порта"));
        const char ack = c.ack;
        peer.answer([ack, frame](QByteArray &p) {
            QByteArray out;
            for (char ch : p)
                out.append(ch == 0x05 ? QByteArray(1, ack) : ch == 0x11 ? frame : QByteArray());
            p.clear();
            return out;
        });
        QString shown;
        edit(QStringLiteral("Весы"), [&] {
            menu.sadmProgExec(3, QStringLiteral("проверить связь"));
            for (QLabel *l : QApplication::activeModalWidget()->findChildren<QLabel *>())
                if (l->isVisibleTo(QApplication::activeModalWidget()) && !l->text().isEmpty())
                    shown += l->text() + QLatin1Char('|');
        });
        const QString head = QStringLiteral("Весы CAS-ER: порт %1, скорость 9600").arg(peer.slave());
        EXPECT_TRUE(shown.contains(head)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.shown))) << shown.toStdString();
        EXPECT_EQ(shown.contains(notOpened), c.deskPortGone) << shown.toStdString();
        EXPECT_EQ(vesi != deskScales, c.tested);
        EXPECT_TRUE(menu.restartFlag());
        ASSERT_NE(vesi, nullptr);
        if (!c.tested) {
            bool read = false;
            const int ves = vesi->getVes(&read);
            EXPECT_EQ(read, c.deskWeighs) << vesi->getErrText().toStdString();
            EXPECT_EQ(ves, c.deskWeighs ? 1250 : 0);
        }
        vesi->term();
        delete vesi;
        vesi = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// "проверить связь" of the register over a COM port: the running register
// answers for its own model and port; another model on the port a running
// register holds is not tried, and the register is left as it is.
TEST_F(SysAdminDevTest, TheRegisterLinkTestKeepsToThePortOfTheRunningRegister)
{
    curFr.name = QStringLiteral("ШТРИХ-ФР");
    curFr.interface = 1;
    curFr.port = QStringLiteral("/dev/ttyS0");
    const struct {
        const char *model;
        const char *shown;
        int stats;
    } cases[] = {
        {"ШТРИХ-ФР", "Связь установлена", 1},
        {"Меркурий-119Ф", "Порт занят старым ФР-ом. Проверьте связь после перезапуска.", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        fr.statCalls = 0;
        setRow(Fr, fields({{"интерфейс", "COM"}, {"порт", "/dev/ttyS0"}}));
        set(Fr, QStringLiteral("название"), QString::fromUtf8(c.model));
        QString shown;
        edit(QStringLiteral("Фиск.регистратор"), [&] {
            menu.sadmProgExec(3, QStringLiteral("проверить связь"));
            for (QLabel *l : QApplication::activeModalWidget()->findChildren<QLabel *>())
                if (l->isVisibleTo(QApplication::activeModalWidget()) && !l->text().isEmpty())
                    shown += l->text() + QLatin1Char('|');
        });
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.shown))) << shown.toStdString();
        EXPECT_EQ(fr.statCalls, c.stats);
        EXPECT_EQ(fiscReg, &fr);
        EXPECT_FALSE(menu.restartFlag());
    }
}
