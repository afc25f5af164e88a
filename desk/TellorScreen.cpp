// The desk screen: the desk window with its panels, key blocks and the
// standard keyboard, the vertical layout of the panels, and the hidden
// pop-up windows placed over the receipt table.

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "ui/HelpKlav.h"
#include "ui/KasWin.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/MLabel.h"
#include "ui/WidGeometry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The table kiParams and kiPopups both read; kiParamMissing fills the item's name into the message
// below.
const QString kParm = QStringLiteral("Кассир/Параметры");
const QString kMissing = QStringLiteral("Кассир: нет параметра <%1> таблицы <Кассир/Параметры>.");

// Looks through the whole tree under the window's widget by object name and type. The result is
// null when the window was not built or its description has no such child, so the pointers stored
// from here have to be tested before use.
template <class T>
T *child(const Widget &w, const char *name)
{
    return w.widget ? w.widget->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

void centreIcon(QLabel *icon)
{
    if (icon)
        icon->setAlignment(Qt::AlignCenter);
}

} // namespace

// Builds the desk once, hidden, in an order that matters: key lists, window, key blocks, panels,
// then the layout in kiParams, and last the pop-ups, which are placed by the positions the layout
// gave. On false the steps already done are not undone here: kasWin may exist with only part of
// its content.
bool Tellor::kiInit(QWidget *parent)
{
    m_DkKasMode = 0;
    kasKeys.clear();
    kasHelp.clear();
    // Fills both lists before the window and the key help are made, since each is handed a pointer
    // to its list.
    if (!creKeyToPk(QStringLiteral("Кассир"), &kasKeys, &kasHelp, false))
        return false;

    kasWin = new KasWin(&kasKeys, parent);
    kasWin->setObjectName(QStringLiteral("kasWin"));
    // The window goes with its parent when that goes first.
    connect(kasWin, &QObject::destroyed, this, [this]() { kasWin = nullptr; });
    kasWin->hide();
    // The flag has no window bit, so with a parent the desk stays a child widget inside it; only
    // without a parent is it a window of its own.
    kasWin->setWindowFlags(Qt::FramelessWindowHint);
    kasPbKeys.clear();
    {
        KbdWid kw;
        kasWinWid = kw.widkbdWidget(QStringLiteral("Кассир/Осн.окно"), QStringLiteral("KasWin"), nullptr, kasWin, 0,
                                    nullptr, true, true);
    }
    kasWin->hide();

    // The desk takes its parent less the terminal status line, on the side
    // the line stands: a status line at the top stays in sight above the
    // desk, and nothing of the login window shows below it.
    if (parent) {
        const QLabel *vi = parent->findChild<QLabel *>(QStringLiteral("VarInf"));
        const int line = vi ? vi->height() : 0;
        // The line counts as standing at the top when its upper edge is at or above the parent's.
        // With a parent 768 high and a line of 20, a top line gives the desk y 20 and height 748,
        // a bottom line y 0 and height 748. The ancestor test comes before mapTo, which requires
        // the parent to be an ancestor of the label.
        const int top = vi && parent->isAncestorOf(vi) && vi->mapTo(parent, QPoint(0, 0)).y() <= 0 ? line : 0;
        kasWin->setGeometry(0, top, parent->width(), parent->height() - line);
    }
    // Taken after the geometry is set; the content widget below fills the same size from the
    // window's own corner, not from the parent's.
    kasRect = kasWin->geometry();
    if (kasWinWid.widget)
        kasWinWid.widget->setGeometry(QRect(QPoint(0, 0), kasRect.size()));

    bool helpOk = false;
    helpKlav = new HelpKlav(&kasHelp, QStringLiteral("Кассир"), kasWin, &helpOk, getStdWidthForASA(),
                            QStringLiteral("CENTER"));
    if (!helpOk)
        return false;

    // The key blocks share the list kasPbKeys, and each is built with its own base, a hundred
    // apart. The bases are set before the first block is made.
    osnKeyBase = 0;
    dopKeyBase = 100;
    gorKeyBase = 200;
    oplKeyBase = 300;
    proKeyBase = 400;
    bkKeyBase = 500;
    osnKlav = kiKeyBlock(QStringLiteral("Кассир/Осн.окно/Осн.клавиатура"), QStringLiteral("OsnKlav"), osnKeyBase,
                         &osnKbd);
    dopKlav = kiKeyBlock(QStringLiteral("Кассир/Осн.окно/Доп.клавиатура"), QStringLiteral("DopKlav"), dopKeyBase,
                         &dopKbd);
    kiBkKlav();
    oplKlav = kiKeyBlock(QStringLiteral("Кассир/Осн.окно/Опл.клавиатура"), QStringLiteral("OplKlav"), oplKeyBase,
                         &oplKbd);
    gorKlavWid = kiKeyBlock(QStringLiteral("Кассир/Осн.окно/Горяч.клавиши"), QStringLiteral("GorKlav"), gorKeyBase,
                         &gorKbd);
    gorKlavInit();
    proKlav = kiKeyBlock(QStringLiteral("Кассир/Осн.окно/Просмотр"), QStringLiteral("ProKlav"), proKeyBase,
                         &proKbd);
    setFkNames();

    // A standard keyboard that fails to start does not stop the desk: the steps below are skipped,
    // the three key codes are not set here, and stdKlavOk tells other code about it.
    stdKlavOk = stdKlav.init(kasWin);
    if (stdKlavOk) {
        stdKlav.fkClear(0);
        if (QWidget *b = kasWin->findChild<QWidget *>(QStringLiteral("LetterKlav"))) {
            b->hide();
            moveBottom(kasWin->height(), b);
        }
        stdKlav.setFK(0, 3, QStringLiteral("Выход"), 18, QStringLiteral("CTRL+ESC"), QString());
        // Key and modifier are added into one number, 0x01000000 + 0x04000000 = 0x05000000, so a
        // key press must be combined with its modifiers in the same way before it is compared.
        kodVihod = Qt::Key_Escape + Qt::ControlModifier;
        stdKlav.setFK(11, 3, QStringLiteral("Отмена"), 18, QStringLiteral("F11"), QStringLiteral("StdKlSbros"));
        kodOtmena = Qt::Key_F11;
        stdKlav.setKeyNameForEnter(QStringLiteral("\\Ввод"), nullptr, false);
        // In Qt this is the Enter of the numeric pad; the main Enter key reports Key_Return.
        kodVvod = Qt::Key_Enter;
        stdKlav.setUprKlavVis(true);
    }

    // The panels have to be known before kiParams, because the layout reaches them through the
    // pointers kiNamToWid returns.
    kiFindPanels();
    // A desk without a receipt table goes on without this step. With a table, a missing receipt
    // object or a failed setup of the table ends the start.
    if (tabChek) {
        if (!pjcc || !pjcc->setTabCurChek(tabChek, QStringLiteral("кассир/прод чек/дк"), resizeKx, resizeKy)) {
            SysLoad::logErrT(QStringLiteral("Кассир: Ошибки инициализации окна текущего чека"));
            return false;
        }
        tabChek->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // Looked up before the layout runs, as a layout row may name either caption.
    lblTiKolvo = kasWin->findChild<QLabel *>(QStringLiteral("TiKolvo"));
    lblTiItog = kasWin->findChild<QLabel *>(QStringLiteral("TiItog"));
    viHidden = false;

    // Has to succeed before kiPopups, which uses tabDsr and the parameter table without testing
    // them again and needs the laid-out panel positions.
    if (!kiParams())
        return false;
    if (!kiPopups())
        return false;
    if (nastrterm && nastrterm->getSfpSlf())
        kiSlfWins();
    return true;
}

// Builds one key block in the desk window, adding its buttons to the shared list. The handler is
// written to kbd in either case, null when the block could not be built, so kbd itself must not be
// null.
Widget Tellor::kiKeyBlock(const QString &name, const QString &obj, int base, LetDigKbd **kbd)
{
    KbdWid kw;
    Widget w = kw.kbdWidget(name, obj, kasWin, base, &kasPbKeys, true);
    *kbd = w.widget ? new LetDigKbd(w, &kasPbKeys, name, QString(), this) : nullptr;
    return w;
}

// Returns false in every case, so that a caller can log the missing item and fail in one
// statement.
bool Tellor::kiParamMissing(const QString &item)
{
    SysLoad::logErrT(kMissing.arg(item));
    return false;
}

// Reads the desk's parameters and runs the layout. Fails without the table, or without the layout
// text when the layout is not fixed.
bool Tellor::kiParams()
{
    // Defaults that stand if the table is missing and the method returns early.
    sprOtdelno = false;
    oplKlavSep = true;
    dopKlavSep = true;
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(kParm) : nullptr;
    if (!rel || !rel->rel) {
        SysLoad::logErrT(QStringLiteral("Кассир: нет таблицы <Кассир/Параметры>."));
        return false;
    }
    auto item = [rel](const char *n) { return TabDsr::getRelItemValue(QString::fromUtf8(n), rel->rel); };
    // Only the exact word turns the separate keyboard off; any other text, an empty one included,
    // leaves it on. The next line works alike.
    oplKlavSep = item("Опл.клавиатура") != QStringLiteral("дополнительная");
    dopKlavSep = item("Доп.клавиатура") != QStringLiteral("дополнительная");
    poiskRazmer = item("Поиск по файлу/размер");
    sprOtdelno = item("Окно справки") == QStringLiteral("отдельное");
    // Set before the layout text is checked and before kiLayout, as both depend on it: a fixed
    // layout needs no text, and kiLayout and kiSepWinLayout then leave the panels where they are.
    fixedLayout = item("Флаг") == QLatin1String("1");
    initVtPB(bkKbd, bkKeyBase);
    const QString layout = item("Осн.окно");
    if (layout.isEmpty() && !fixedLayout)
        return kiParamMissing(QStringLiteral("Осн.окно"));
    kiLayout(layout);
    return true;
}

// Makes the pop-ups, places them, looks up their labels and hides them. The message window and the
// value windows stand above an anchor panel, the information windows are centred over the receipt
// area. Only a missing anchor parameter gives false; a window or label that is absent just leaves
// a null pointer.
bool Tellor::kiPopups()
{
    XmlNamRel *rel = tabDsr->findNRelation(kParm);
    KbdWid kw;
    // Shared arguments of the pop-ups: all are built inside kasWin and add their buttons to the
    // common key list.
    auto make = [&](const char *dsr, const char *obj, int k, bool report) {
        return kw.widkbdWidget(QString::fromUtf8(dsr), QString::fromLatin1(obj), kasWin, nullptr, k, &kasPbKeys,
                               report, true, false);
    };
    avtAdmWin = make("Кассир/Осн.окно/Окно авторизации", "AvtAdm", 300, true);
    altAdmWin = make("Кассир/Осн.окно/Окно выбора альтернативы", "AltAdm", 310, true);
    win2 = make("Кассир/Осн.окно/Окно 2", "Win2", 400, true);
    win21 = make("Кассир/Осн.окно/Окно 2+1", "Win21", 410, true);
    win3 = make("Кассир/Осн.окно/Окно 3", "Win3", 500, true);
    win4 = make("Кассир/Осн.окно/Окно 4", "Win4", 600, true);
    // Without terminal settings the form without the stock figure is used. The label for the stock
    // is looked up later either way and is null where the form has none.
    sprWin = make(nastrterm && nastrterm->sprPriOst() ? "Кассир/Осн.окно/Окно справки с остатком"
                                                      : "Кассир/Осн.окно/Окно справки без остатка",
                  "Spravka", 700, false);
    sprkegWid = make("Кассир/Осн.окно/Окно справки для кеги пива", "SpravkaKeg", 700, false);
    ostWin = make("Кассир/Осн.окно/Мало товара", "Malotovara", 800, false);
    pbarWin = make("Кассир/Осн.окно/Окно прогресса", "PROGRESSWin", 900, true);
    infWin = make("Кассир/Осн.окно/Окно сообщений", "INFWin", 900, true);
    vvWin = make("Кассир/Осн.окно/Окно закр.чека внесвыпл", "VVWin", 1000, false);
    sprbkWin = make("Кассир/Осн.окно/Окно справки бонусной карты", "SpravkaBonKrt", 1100, false);

    // The message window: the desk's own description, else the shared one.
    errWin = setErrWin(QStringLiteral("Кассир/Осн.окно/Окно ошибки"), QStringLiteral("ErrWin"), kasWin, true, -1);
    // Without a message label the desk's own window is of no use, so it is deleted before the
    // shared one takes its place. The frame is the outer part where there is one; deleting null
    // does nothing.
    if (!errWin.message) {
        delete (errWin.win.frame ? errWin.win.frame : errWin.win.widget);
        errWin = setErrWin(QStringLiteral("Окно ошибки"), QStringLiteral("ErrWin"), kasWin, false, -1);
    }
    errShown = false;
    if (errWin.message) {
        // Press and release both lead to errClick, so one click calls it twice.
        connect(errWin.message, &MLabel::mousePressLeftButton, this, &Tellor::errClick);
        connect(errWin.message, &MLabel::mouseReleaseLeftButton, this, &Tellor::errClick);
    }

    // The anchor is demanded even with a fixed layout, where kiSepWinLayout does not use it.
    const QString errAnchor = TabDsr::getRelItemValue(QStringLiteral("Осн.окно/Окно ошибки"), rel->rel);
    if (errAnchor.isEmpty())
        return kiParamMissing(QStringLiteral("Осн.окно/Окно ошибки"));
    kiSepWinLayout(errWin.win.frame ? errWin.win.frame : errWin.win.widget, errAnchor);

    const QString itogAnchor = TabDsr::getRelItemValue(QStringLiteral("Осн.окно/Окно итого*"), rel->rel);
    if (itogAnchor.isEmpty())
        return kiParamMissing(QStringLiteral("Осн.окно/Окно итого*"));
    // Fills a window of n values: captions lb_W1 to lb_Wn, labels W1 to W(n-1), and the last
    // value, Wn, as the input line. For n = 3 that is three captions, labels W1 and W2, and the
    // edit W3. The arrays in ValWin must hold n captions and n - 1 labels, so 4 and 3 for the
    // largest window here.
    auto valWin = [&](const Widget &w, ValWin *v, int n) {
        kiSepWinLayout(w.widget, itogAnchor);
        v->icon = child<QLabel>(w, "Icon");
        centreIcon(v->icon);
        for (int i = 0; i < n; ++i) {
            // The Latin-1 bytes are a temporary that lives until the end of this statement; child
            // copies the name into a string before that.
            v->lb[i] = child<QLabel>(w, QStringLiteral("lb_W%1").arg(i + 1).toLatin1().constData());
            if (i < n - 1)
                v->w[i] = child<QLabel>(w, QStringLiteral("W%1").arg(i + 1).toLatin1().constData());
        }
        v->edit = child<QLineEdit>(w, QStringLiteral("W%1").arg(n).toLatin1().constData());
        if (w.widget)
            w.widget->hide();
    };
    valWin(win2, &w2, 2);
    valWin(win21, &w21, 2);
    valWin(win3, &w3, 3);
    valWin(win4, &w4, 4);

    kiSepWinLayout(avtAdmWin.widget, itogAnchor);
    // Overrides the anchor: the prompt's top edge goes level with the input field, in a fixed
    // layout too.
    if (avtAdmWin.widget && edVvod)
        moveTop(edVvod->y(), avtAdmWin.widget);
    textEdit = child<QLineEdit>(avtAdmWin, "Parol");
    avtAdmLbl = child<QLabel>(avtAdmWin, "lb_Parol");
    // The size from the description, 0 without a label; Qt gives -1 for a font set in pixels.
    avtAdmFont = avtAdmLbl ? avtAdmLbl->font().pointSize() : 0;
    if (avtAdmWin.widget)
        avtAdmWin.widget->hide();
    kiSepWinLayout(altAdmWin.widget, itogAnchor);
    // The same object name as in the authorisation window, but here a combo box; the type given to
    // child has to match the description.
    altBox = child<QComboBox>(altAdmWin, "Parol");
    altAdmLbl = child<QLabel>(altAdmWin, "lb_Parol");
    altAdmFont = altAdmLbl ? altAdmLbl->font().pointSize() : 0;
    if (altAdmWin.widget)
        altAdmWin.widget->hide();
    kiSepWinLayout(vvWin.widget, itogAnchor);
    vvOperac = child<QLabel>(vvWin, "Operac");
    vvSummaLbl = child<QLabel>(vvWin, "Summa");
    centreIcon(child<QLabel>(vvWin, "Icon"));
    if (vvWin.widget)
        vvWin.widget->hide();

    mkAlign(sprWin);
    sprNazv = child<QLabel>(sprWin, "Nazv");
    sprCena = child<QLabel>(sprWin, "Cena");
    sprKolvo = child<QLabel>(sprWin, "Kolvo");
    sprSumma = child<QLabel>(sprWin, "Summa");
    sprOstatok = child<QLabel>(sprWin, "Ostatok");
    mkAlign(sprbkWin);
    sprbkNomer = child<QLabel>(sprbkWin, "Nomer");
    sprbkBonus = child<QLabel>(sprbkWin, "Bonus");
    // Frame and widget are hidden one by one. In Qt a child hidden explicitly stays hidden when
    // its parent is shown, so showing such a window takes a call for both.
    for (Widget *w : {&sprWin, &sprbkWin}) {
        if (w->frame)
            w->frame->hide();
        if (w->widget)
            w->widget->hide();
    }
    mkAlign(sprkegWid);
    kegNazv = child<QLabel>(sprkegWid, "Nazv");
    kegKegov = child<QLabel>(sprkegWid, "Kegov");
    kegVolume = child<QLabel>(sprkegWid, "Volume");
    kegOstatok = child<QLabel>(sprkegWid, "Ostatok");
    kegSrok = child<QLabel>(sprkegWid, "Srok");
    kegAdd = child<QLabel>(sprkegWid, "Add");
    kegLbOstatok2 = child<QLabel>(sprkegWid, "LbOstatok2");
    kegOstatok2 = child<QLabel>(sprkegWid, "Ostatok2");
    mkAlign(ostWin);
    ostNazv = child<QLabel>(ostWin, "Nazv");
    ostCena = child<QLabel>(ostWin, "Cena");
    ostKolvo = child<QLabel>(ostWin, "Kolvo");
    ostOstatok = child<QLabel>(ostWin, "Ostatok");
    for (Widget *w : {&sprkegWid, &ostWin}) {
        if (w->frame)
            w->frame->hide();
        if (w->widget)
            w->widget->hide();
    }

    pbarTitle = child<QLabel>(pbarWin, "Title");
    pbarBar = child<QProgressBar>(pbarWin, "Progress");
    // The progress window is used whole or not at all: without its title or bar the widget pointer
    // is cleared, and a test of it tells that there is no such window. It is hidden first, since
    // the common loop below can no longer reach it. The message window below follows the same
    // rule.
    if (!pbarTitle || !pbarBar) {
        if (pbarWin.widget)
            pbarWin.widget->hide();
        pbarWin.widget = nullptr;
    }
    infTitle = child<QLabel>(infWin, "Title");
    infText = child<QLabel>(infWin, "Text");
    if (!infTitle || !infText) {
        if (infWin.widget)
            infWin.widget->hide();
        infWin.widget = nullptr;
    }
    for (Widget *w : {&pbarWin, &infWin}) {
        if (w->frame)
            w->frame->hide();
        if (w->widget)
            w->widget->hide();
    }
    return true;
}

// Translates a name from the layout text into a panel. The match is exact, with no trimming of
// spaces. Null means an unknown name as well as a known panel that is absent, so callers treat
// both alike.
QWidget *Tellor::kiNamToWid(const QString &name) const
{
    if (name == QLatin1String("Chek"))
        return lblChekParm;
    if (name == QLatin1String("Smena"))
        return lblSmena;
    if (name == QLatin1String("Tellor"))
        return lblKasParm;
    if (name == QLatin1String("Status"))
        return lblStatus;
    if (name == QLatin1String("Simul"))
        return pbSimul;
    if (name == QLatin1String("TekChek"))
        return tabChek;
    if (name == QLatin1String("Vvod"))
        return edVvod;
    if (name == QLatin1String("TiKolvo"))
        return lblTiKolvo;
    if (name == QLatin1String("Kolvo"))
        return lblKolvo;
    if (name == QLatin1String("TiItog"))
        return lblTiItog;
    if (name == QLatin1String("Poditog"))
        return lblPoditog;
    if (name == QLatin1String("TekTovar"))
        return lblTekTovar;
    if (name == QLatin1String("ErrWin"))
        return errWin.win.frame ? errWin.win.frame : errWin.win.widget;
    if (name == QLatin1String("Win2"))
        return win2.widget;
    if (name == QLatin1String("Win21"))
        return win21.widget;
    if (name == QLatin1String("Win3"))
        return win3.widget;
    if (name == QLatin1String("Win4"))
        return win4.widget;
    if (name == QLatin1String("VVWin"))
        return vvWin.widget;
    return nullptr;
}

// Makes a separator at the top of the desk window; the caller moves it to its row. Qt does not
// show a child added to a visible parent by itself, so this relies on the desk still being hidden
// during the layout.
QWidget *Tellor::kiBar(int x, int w, int h)
{
    QWidget *bar = new QWidget(kasWin);
    bar->setStyleSheet(QStringLiteral("color: %1; background: %2")
                           .arg(QStringLiteral("rgb(66,66,66)"), QStringLiteral("rgb(110,110,110)")));
    bar->setGeometry(x, 0, w, h);
    layoutBars.append(bar);
    return bar;
}

// Rows are parted by slashes and their cells by commas. Rows are stacked from the top down to the
// receipt table, the rest from the bottom up, and the table gets the space between. Take
// "Chek/TekChek/Kolvo/Klav" in 700 pixels, with Chek 30, Kolvo 40 and the keys 200 high: the table
// starts at 30, the keys at 500, Kolvo at 460, and the table becomes 430 high.
void Tellor::kiLayout(const QString &layout)
{
    if (fixedLayout) {
        tabBottomY = tabBottomYDop = 0;
        return;
    }
    QList<QStringList> rows;
    for (const QString &r : layout.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QStringList cells;
        for (const QString &c : r.split(QLatin1Char(','), Qt::SkipEmptyParts))
            cells.append(c);
        // Rows holding only commas are dropped, so reading the first cell of a row below is valid.
        if (!cells.isEmpty())
            rows.append(cells);
    }
    // Mode 1 means that no row names the keyboard: it keeps its place and the panels are laid out
    // around it.
    m_DkKasMode = 1;
    for (const QStringList &r : rows)
        if (r.contains(QStringLiteral("Klav")))
            m_DkKasMode = 0;

    // Entries may be null. The additional keyboard counts towards row heights only while flMag is
    // set.
    const QList<QWidget *> klavs{osnKlav.widget, flMag ? dopKlav.widget : nullptr, proKlav.widget};
    int H = kasWin ? kasWin->height() : 0;
    const int barW = tabChek ? tabChek->width() : 0;
    // With the keyboard outside the layout, the space ends at the top of a keyboard standing at
    // the left edge; if several do, the later one in the list decides.
    if (m_DkKasMode == 1)
        for (QWidget *k : klavs)
            if (k && k->x() == 0)
                H = k->y();

    int y = 0, x = 0;
    QWidget *last = nullptr;
    int r0 = 0;
    bool stopped = false;
    for (; r0 < rows.size(); ++r0) {
        const QStringList &cells = rows.at(r0);
        int b = 0;
        for (const QString &c : cells) {
            if (c == QLatin1String("Klav")) {
                for (QWidget *k : klavs)
                    if (k) {
                        moveTop(y, k);
                        b = qMax(b, k->height());
                    }
            } else if (c == QLatin1String("Bl")) {
                b = 5;
            } else if (c == QLatin1String("HBl")) {
                last = kiBar(0, barW, 2);
                moveTop(y, last);
                b = 2;
            } else if (c == QLatin1String("VBl")) {
                // The bar takes the row height reached so far and the right edge of the last panel
                // placed, so in a row it belongs after the panel it follows.
                last = kiBar(x, 2, b);
                moveTop(y, last);
            } else {
                QWidget *w = kiNamToWid(c);
                last = w;
                if (w) {
                    const int h = w->height();
                    moveTop(y, w);
                    b = h == 0 ? 0 : qMax(b, h);
                    x = w->x() + w->width();
                }
            }
        }
        // Only a row that begins with the table ends this pass. Its height is not added to y,
        // since it is set at the end from what the lower rows leave.
        if (cells.first() == QLatin1String("TekChek")) {
            stopped = true;
            break;
        }
        y += b;
        // A row without height, for example one whose names are all unknown, also ends the pass;
        // the rows after it are placed from the bottom.
        if (b == 0) {
            stopped = true;
            break;
        }
    }
    // All rows fitted in from the top: nothing is left to stack, and the table's size and
    // tabBottomY stay as they were.
    if (!stopped)
        return;
    const int L = rows.size() - 1;
    // Nothing stands below the row that ended the pass, so the area reaches down to H. The table
    // is stretched only if it was the last item placed.
    if (r0 == L) {
        tabBottomY = tabBottomYDop = H;
        if (last && last == tabChek)
            resizeTabCc(H);
        return;
    }
    int bottom = H;
    // Goes from the last row up to the one after the stop. Here bottom is the lower edge of the
    // current row and shrinks by each row's height.
    for (int r = L; r > r0; --r) {
        int b = 0;
        for (const QString &c : rows.at(r)) {
            if (c == QLatin1String("Klav")) {
                moveKlav(bottom);
                for (QWidget *k : klavs)
                    if (k)
                        b = qMax(b, k->height());
            } else if (c == QLatin1String("HBl")) {
                moveBottom(bottom, kiBar(0, barW, 2));
                b = 2;
            } else if (c == QLatin1String("VBl")) {
                moveBottom(bottom, kiBar(x, 2, b));
            } else if (QWidget *w = kiNamToWid(c)) {
                moveBottom(bottom, w);
                b = qMax(b, w->height());
                x = w->x() + w->width();
            }
        }
        bottom -= b;
        if (b == 0)
            break;
    }
    // The lower edge of the receipt area, which mkAlign later centres the pop-ups over.
    tabBottomY = tabBottomYDop = bottom;
    if ((last && last == tabChek) || m_DkKasMode == 1)
        resizeTabCc(bottom);
}

// Puts a window so that its lower edge meets the anchor's upper edge: an anchor at y 400 and a
// window 150 high give a top of 250. With "Top", an unknown name or an absent panel the window
// goes to the top of the desk. The anchor must already be in its final place, so this runs after
// kiLayout.
void Tellor::kiSepWinLayout(QWidget *win, const QString &anchor)
{
    if (fixedLayout || !win)
        return;
    if (anchor == QLatin1String("Top")) {
        moveTop(0, win);
        return;
    }
    QWidget *a = anchor == QLatin1String("Klav") && osnKlav.widget ? osnKlav.widget : kiNamToWid(anchor);
    const int d = a ? a->y() : win->height();
    moveTop(d - win->height(), win);
}

// Centres a window between the top of the desk and tabBottomY: 460 and a height of 100 give a top
// of 180. On the three desk types named here the window stays where its description put it. A
// frame taller than the area starts at 0.
void Tellor::mkAlign(const Widget &w)
{
    if (dk_type == QLatin1String("dkap9") || dk_type == QLatin1String("dk10") || dk_type == QLatin1String("dktst"))
        return;
    if (w.frame)
        moveTop(qMax(0, (tabBottomY - w.frame->height()) / 2), w.frame);
    else if (w.widget)
        moveTop((tabBottomY - w.widget->height()) / 2, w.widget);
}

// Centres the window, or its frame if it has one, between two heights: 100 and 500 with a window
// of 200 give a top of 200, leaving 100 on either side.
void Tellor::yAlign(const Widget &w, int top, int bottom)
{
    QWidget *t = w.frame ? w.frame : w.widget;
    if (t)
        moveTop((top + bottom - t->height()) / 2, t);
}

// Takes the y of the lower edge, not a height, and so must follow the move of the table to its
// row. The width is kept.
void Tellor::resizeTabCc(int bottom)
{
    if (tabChek)
        tabChek->resize(tabChek->width(), bottom - tabChek->y());
}

// The keyboards share one lower edge, and any of them may be absent. The additional one is moved
// even when kiLayout leaves its height out of the row.
void Tellor::moveKlav(int bottom)
{
    if (osnKlav.widget)
        moveBottom(bottom, osnKlav.widget);
    // The additional keyboard stays while the goods buttons stand in its place.
    if (dopKlav.widget)
        moveBottom(bottom, dopKlav.widget);
    if (proKlav.widget)
        moveBottom(bottom, proKlav.widget);
}
