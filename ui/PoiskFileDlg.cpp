/*
 * Builds the search dialog: the constructor hands over to setPoiskParm, which creates the window,
 * fills it from a stored widget description, and finds the table, bar, label and editors in it by
 * object name. It then adds the key row, browsing keyboard and error window, stretches the result,
 * and sets up rows, columns and fonts. The steps depend on each other, since later ones read sizes
 * and fonts that earlier ones have set. A failure of a required step ends the building and is
 * reported through the constructor's ok flag. The window is left hidden until a file is opened in
 * it.
 */
#include "ui/PoiskFileDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "settings/NastrTerm.h"
#include "settings/SettingsLookup.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "tables/TabFileUtils.h"
#include "tables/XmlNamRel.h"
#include "common/TextHelpers.h"
#include "ui/HelpKlav.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/LineEdit.h"
#include "ui/MLabel.h"
#include "ui/PoiskWin.h"
#include "ui/TabDlgHelpers.h"
#include "ui/TabViews.h"
#include "ui/WidGeometry.h"

namespace {

// Serves both as the default title and as the prefix of the settings names looked up below, so
// changing the text also changes which settings are found.
QString poiskName() { return QStringLiteral("Поиск по файлу"); }

} // namespace

// The object exists even when building fails; only the flag behind ok tells the caller, and win
// may then be null or partly filled. A null dsr counts as a failure.
PoiskFileDlg::PoiskFileDlg(BinTabDsr *dsr_, QWidget *parent, bool *ok, const QString &view, bool log, int minWidth_,
                           const QString &placement_, int mode_, const QString &enterFld_, const QString &title_,
                           bool allowVneshKlav)
    : QObject(parent), mode(mode_), enterFld(enterFld_), title(title_.isEmpty() ? poiskName() : title_), dsr(dsr_),
      minWidth(minWidth_), placement(placement_), flLog(log)
{
    // Must be set before setPoiskParm, which reads it to decide whether to build the on-screen key
    // row. Both the caller's permission and tabDlgVneshKlav() are needed to leave the row out.
    flNoStdKlav = allowVneshKlav && tabDlgVneshKlav();
    SysLoad::logText(QStringLiteral("PoiskFileDlg::PoiskFileDlg: %1 %2 %3")
                         .arg(flNoStdKlav)
                         .arg(tabDlgVneshKlav())
                         .arg(log));
    const bool built = dsr && setPoiskParm(view, log);
    SysLoad::logText(QStringLiteral("PoiskFileDlg::PoiskFileDlg ok: %1").arg(built));
    setBoolFlag(ok, built);
}

PoiskFileDlg::~PoiskFileDlg()
{
    // Stopped first: deleting the window can move the focus, and slFocusChanged would then work on
    // widgets that are going away.
    focusWatch.stop();
    // The key descriptions own their pkList, and clearing the QList would not free them.
    for (PbKeyDescr &d : prosmKeys)
        delete d.pkList;
    delete win;
}

// Returns false as soon as a required part is missing, and the caller then has to drop the object.
// The browsing keyboard, the error window and the record count label may be absent; the code that
// uses them tests for that.
bool PoiskFileDlg::setPoiskParm(const QString &view, bool log)
{
    SysLoad::logText(QStringLiteral("PoiskFileDlg::setPoiskParm: %1 %2 %3").arg(dsr->name, view).arg(log));
    mainFile.clear();
    curFile.clear();
    // Comes before the window, which is given a pointer to keyToPk; the table is a member and so
    // stays valid as long as the window does. helpList is used at the end, for the help window.
    if (!creKeyToPk(title, &keyToPk, &helpList))
        return false;
    win = new PoiskWin(QStringLiteral("PskWin"), &keyToPk, qobject_cast<QWidget *>(parent()));
    win->setWindowFlags(win->windowFlags() | Qt::FramelessWindowHint);
    resizeWidgetOnParentVI(win, qobject_cast<QWidget *>(parent()));
    infoHeight = varInfHeight(qobject_cast<QWidget *>(parent()));
    // With the flag at "1" the window takes the geometry of its description and is not stretched
    // further down. Otherwise it starts 600 or 800 wide and is scaled to the parent.
    flFixedSize = getKompParam(poiskName(), QStringLiteral("Флаг")) == QLatin1String("1");
    if (!flFixedSize)
        win->resize(dk_width == 800 ? 800 : 600, win->height());

    // Kept because building the description inside win may change its geometry; the non-fixed
    // branch puts this one back.
    const QRect before = win->geometry();
    KbdWid kw;
    poiskWid = kw.widkbdWidget(poiskName(), QStringLiteral("PskWin"), win, nullptr, 0, nullptr, true, true, false);
    if (!poiskWid.widget)
        return false;
    if (flFixedSize)
        win->setGeometry(poiskWid.widget->geometry());
    else
        win->setGeometry(before);
    setWidVisible(poiskWid);
    QWidget *w = poiskWid.widget;
    // The object names must match those in the widget description. Five of the six are required
    // below; Records may be missing, and setNewFile tests for it.
    tabWid = w->findChild<QTableWidget *>(QStringLiteral("TabWid"));
    tabBar = w->findChild<QScrollBar *>(QStringLiteral("TabBar"));
    lbZagolovok = w->findChild<QLabel *>(QStringLiteral("Zagolovok"));
    lbRecords = w->findChild<QLabel *>(QStringLiteral("Records"));
    cbPoleNazv = w->findChild<QComboBox *>(QStringLiteral("PoleNazv"));
    lePoleObraz = w->findChild<LineEdit *>(QStringLiteral("PoleObraz"));
    if (!tabWid || !tabBar || !lbZagolovok || !cbPoleNazv || !lePoleObraz)
        return false;
    tabWid->show();
    tabBar->show();
    // The table holds one page of rows, not the whole file, so its own scroll bar would say
    // nothing about the position in the file. tabBar does that, with one step per record.
    tabWid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbZagolovok->show();
    cbPoleNazv->show();
    lePoleObraz->show();

    // Connected by signature text, so a mismatch shows up only at run time, not when compiling.
    connect(lePoleObraz, SIGNAL(sgHelp(QKeyEvent*)), win, SLOT(keyPressEvent(QKeyEvent*)));
    if (!flNoStdKlav)
        connect(lePoleObraz, &LineEdit::sgRusLat, &stdKlav, &StdKlav::chgRusLat);
    // Laid exactly over lePoleObraz, with the same parent, geometry, style and font.
    // slSectionPressed shows one of the two, depending on whether the field is an enumeration.
    cbEnum = new QComboBox(lePoleObraz->parentWidget());
    cbEnum->setObjectName(QStringLiteral("CbEnum"));
    cbEnum->setGeometry(lePoleObraz->geometry());
    cbEnum->setStyleSheet(lePoleObraz->styleSheet());
    cbEnum->setFont(lePoleObraz->font());
    cbEnum->hide();
    // flCells is still false here, so slCellClicked ignores the cell changes that filling the
    // table sets off.
    connect(tabBar, &QScrollBar::valueChanged, this, &PoiskFileDlg::slValueChanged);
    connect(tabWid, &QTableWidget::cellClicked, this, &PoiskFileDlg::slCellClicked);
    connect(tabWid, &QTableWidget::currentCellChanged, this, &PoiskFileDlg::slcurrentCellChanged);
    connect(tabWid->horizontalHeader(), &QHeaderView::sectionPressed, this, &PoiskFileDlg::slSectionPressed);
    // A header section and a combo entry can share one slot because both are numbered like
    // viewFlds.
    connect(cbPoleNazv, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PoiskFileDlg::slSectionPressed);
    // Watching can start this early, as slFocusChanged does nothing while colCount is 0 or the
    // window is hidden.
    focusWatch.start(this, &PoiskFileDlg::slFocusChanged);
    // Focus arriving on one of these two widgets means that the user tabbed out of the list;
    // slFocusChanged turns that into a step to the previous or next field. The list must therefore
    // stand between them in the tab order.
    QWidget *tl = w->findChild<QWidget *>(QStringLiteral("TmpEnumLeft"));
    QWidget *tr_ = w->findChild<QWidget *>(QStringLiteral("TmpEnumRight"));
    if (tl && tr_) {
        QWidget::setTabOrder(tl, cbEnum);
        QWidget::setTabOrder(cbEnum, tr_);
    }
    flFocus = true;
    curCol = -1;

    // Without the key row the fk codes keep their -1.
    if (!flNoStdKlav && !setStdKlav())
        return false;
    connect(win, &PoiskWin::kbkxy, this, &PoiskFileDlg::kxy);
    connect(win, &PoiskWin::snInPsKey, this, &PoiskFileDlg::slInPsKey);

    KbdWid kb;
    // kxy looks up key codes above 99 in prosmKeys, which goes with the 100 passed here; the two
    // must be changed together.
    prosmKlav = kb.kbdWidget(poiskName() + QStringLiteral("/Клавиатура просмотра"), QStringLiteral("ProsmKlav"), win,
                             100, &prosmKeys, true);
    if (prosmKlav.widget) {
        prosmKbd = new LetDigKbd(prosmKlav, &prosmKeys, poiskName() + QStringLiteral("/Клавиатура просмотра"),
                                 QString(), this);
        setWidHidden(prosmKlav);
    }

    errWin = setErrWin(poiskName() + QStringLiteral("/Окно ошибки"), QStringLiteral("ErrWin"), win, false, -1);
    // Both press and release lead to errClick, which ignores them while error() is still opening
    // the message.
    if (errWin.message) {
        connect(errWin.message, &MLabel::mousePressLeftButton, this, &PoiskFileDlg::errClick);
        connect(errWin.message, &MLabel::mouseReleaseLeftButton, this, &PoiskFileDlg::errClick);
    }
    if (errWin.win.widget)
        errWin.win.widget->hide();
    flError = false;
    const int h = win->height();
    // The key row is moved to the bottom first because the table height is taken from its new
    // position: with the row at y 500 and the table at y 60, the table becomes 440 high. The bar
    // gets the same height.
    if (!flNoStdKlav && stdKlav.block.widget) {
        QWidget *row = stdKlav.block.widget;
        moveBottom(h, row);
        row->show();
        if (errWin.win.widget)
            moveBottom(row->y(), errWin.win.widget);
        const int th = qMax(0, row->y() - tabWid->y());
        tabWid->resize(tabWid->width(), th);
        tabBar->resize(tabBar->width(), th);
        if (prosmKlav.widget)
            moveBottom(h, prosmKlav.widget);
        SysLoad::logText(QStringLiteral("PoiskFileDlg::setPoiskParm ybot: %1").arg(row->y()));
    } else {
        // With no key row the message goes to the middle of the window, and the table takes what
        // the title and field lines leave: 600 - 30 - 30 - 1 = 539. qMax keeps a tiny window from
        // giving a negative height.
        if (errWin.win.widget)
            moveBottom(h / 2, errWin.win.widget);
        const int th = qMax(0, h - lbZagolovok->height() - cbPoleNazv->height() - 1);
        tabWid->resize(tabWid->width(), th);
        tabBar->resize(tabBar->width(), th);
        if (prosmKlav.widget)
            moveBottom(h, prosmKlav.widget);
    }

    registerTmpFiles();

    // Stretching only enlarges. A window 600 wide with minWidth 900 gets kx 1.5; one 500 high
    // under a parent with 700 left after infoHeight gets ky 1.4. It comes after the layout above,
    // so that table and keys grow together.
    float kx = 1.0f, ky = 1.0f;
    if (!flFixedSize) {
        if (minWidth > 0 && win->width() < minWidth)
            kx = float(minWidth) / float(win->width());
        QWidget *p = qobject_cast<QWidget *>(parent());
        const int room = p ? p->height() - infoHeight : 0;
        if (room > win->height() && win->height() > 0)
            ky = float(room) / float(win->height());
        if (kx != 1.0f || ky != 1.0f)
            resizeAllWidgetInWidK(&poiskWid, kx, ky, QString(), true);
        // Centres across only, and after the stretching, since it needs the final width.
        if (placement == QLatin1String("CENTER") && p)
            win->move((p->width() - win->width()) / 2, win->y());
    }

    // Rows and the table font.
    const QString rowsName = poiskName() + QStringLiteral("/Рядов/TabWid/") + dk_type;
    // The "/bar" variant is taken only if getSfpBar() holds and such a relation exists; otherwise
    // the plain name is used.
    QString relName = rowsName;
    if (nastrterm && nastrterm->getSfpBar() && tabDsr->findNRelation(rowsName + QStringLiteral("/bar")))
        relName = rowsName + QStringLiteral("/bar");
    SysLoad::logText(QStringLiteral("PoiskFileDlg::setPoiskParm tabwid prows: %1").arg(relName));
    int rows = 0, fs = 0;
    QFont tf = tabWid->font();
    // A font size from the settings wins and is not scaled. Without one the current size follows
    // kx, so 12 points at 1.5 become 18, and never less than 1, as Qt refuses smaller sizes.
    if (relItemInt(relName, QStringLiteral("fs"), &fs) && fs > 0)
        tf.setPointSize(fs);
    else if (kx != 1.0f)
        tf.setPointSize(qMax(1, int(tf.pointSize() * kx)));
    tabWid->setFont(tf);
    // A missing or non-positive setting is replaced by what fits: a table 440 high with a line
    // spacing of 22 gives 20 rows. At least one row is kept.
    if (!relItemInt(relName, QStringLiteral("rows"), &rows) || rows <= 0)
        rows = qMax(1, tabWid->height() / qMax(1, QFontMetrics(tf).lineSpacing()));
    maxPageRows = rows;
    tabWid->setRowCount(rows);

    // Columns.
    bool viewSet = false;
    // An empty or unknown view is no error: the table's own fields are used by the !viewSet
    // branch.
    if (!view.isEmpty() && tabDsr->findXmlTabVal(view)) {
        float vx = 1.0f, vy = 1.0f;
        // The factors are reset on failure, so that nothing half-written scales the columns.
        if (!getResizeKoef(view, &vx, &vy)) {
            vx = 1.0f;
            vy = 1.0f;
        }
        QList<BinFldDsr *> *flds = tabViewCreFldDsrs(view, dsr);
        if (!flds) {
            win->hide();
            return false;
        }
        // One null entry drops the whole view, and the table's own fields are shown instead. That
        // keeps null descriptors from a view out of viewFlds, whose entries are used below without
        // a test.
        const bool all = !flds->contains(nullptr);
        if (all) {
            SysLoad::logText(QStringLiteral("PoiskFileDlg::setPoiskParm okflds:"));
            viewDsr = tabViewCreTabDsr(view, vx, vy);
            if (!viewDsr) {
                delete flds;
                return false;
            }
            viewFlds = *flds;
            // A point size or row height in the view overrides the values found above, and 0
            // leaves them alone. A row height of 40 in a table 440 high changes the page to 11
            // rows.
            if (viewDsr->pointSize != 0) {
                QFont f = tabWid->font();
                f.setPointSize(viewDsr->pointSize);
                tabWid->setFont(f);
            }
            if (viewDsr->rowHeight != 0) {
                maxPageRows = qMax(1, tabWid->height() / viewDsr->rowHeight);
                tabWid->setRowCount(maxPageRows);
            }
        } else {
            viewDsr = tabViewCreTabDsr(dsr, tabWid->font());
            viewFlds = *dsr->flds;
        }
        // Only the list is freed; the descriptors in it live on in viewFlds.
        delete flds;
        tabViewSetTab(tabWid, viewDsr, true);
        viewSet = true;
    }
    if (!viewSet) {
        viewDsr = tabViewCreTabDsr(dsr, tabWid->font());
        viewFlds = *dsr->flds;
        tabViewSetTab(tabWid, viewDsr, false);
    }
    // The first item added makes itself current, which would call slSectionPressed before a file
    // has been set.
    cbPoleNazv->blockSignals(true);
    cbPoleNazv->clear();
    // Filled in viewFlds order, because the combo index is used directly as the field number.
    for (BinFldDsr *f : viewFlds)
        cbPoleNazv->addItem(f->dn.isEmpty() ? f->name : f->dn);
    cbPoleNazv->blockSignals(false);
    tabWid->setWordWrap(true);
    colCount = tabWid->columnCount();
    SysLoad::logText(QStringLiteral("PoiskFileDlg::setPoiskParm 1: %1").arg(colCount));

    win->hide();
    bool hok = false;
    helpKlav = new HelpKlav(&helpList, poiskName(), win, &hok, getStdWidthForASA(), QStringLiteral("CENTER"));
    if (!hok)
        return false;
    // The dialog's general font sizes go first, so that those of the view, if it has its own,
    // replace them.
    changePoiskParm(poiskName());
    if (!view.isEmpty())
        changePoiskParm(view);
    SysLoad::logText(QStringLiteral("PoiskFileDlg::setPoiskParm end:"));
    return true;
}

// Needs mode to be set. For each key it draws the caption and stores the code that slVvod later
// compares with; a key that the mode lacks keeps -1.
bool PoiskFileDlg::setStdKlav()
{
    if (!stdKlav.init(win))
        return false;
    fkDop1 = fkDop2 = -1;
    stdKlav.fkClear(stdKlav.fkWidth());
    const QString otm = QStringLiteral("StdKlSbros");
    // First position, number of positions, caption, and the member that receives the key code. In
    // each mode the spans join without gaps and fill positions 0 to 13, so widening one key means
    // narrowing another.
    struct K { int n; int span; const char *cap; int *member; };
    QList<K> keys;
    switch (mode) {
    case 0:
        keys = {{0, 2, "Выход", &fkVihod}, {2, 3, "Поиск\\с начала", &fkPoiskNach},
                {5, 3, "Поиск\\по подстр", &fkPoiskPodstr}, {8, 2, "Просмотр", &fkProsmotr},
                {10, 2, "Основной", &fkOsnov}, {12, 2, "Отмена", &fkOtmena}};
        break;
    case 1:
        keys = {{0, 2, "Выход", &fkVihod}, {2, 2, "Поиск\\с начала", &fkPoiskNach}, {4, 3, "Основной", &fkOsnov},
                {7, 2, "Поиск\\по подстр", &fkPoiskPodstr}, {9, 3, "Выбор файла", &fkViborFile},
                {12, 2, "Отмена", &fkOtmena}};
        break;
    case 2:
        keys = {{0, 2, "Выход", &fkVihod}, {2, 3, "Поиск\\с начала", &fkPoiskNach}, {5, 4, "Основной", &fkOsnov},
                {9, 3, "Поиск\\по подстр", &fkPoiskPodstr}, {12, 2, "Отмена", &fkOtmena}};
        break;
    case 3:
        keys = {{0, 2, "Выход", &fkVihod}, {2, 2, "Доп1", &fkDop1}, {4, 2, "Доп2", &fkDop2},
                {6, 2, "Поиск\\с начала", &fkPoiskNach}, {8, 2, "Основной", &fkOsnov},
                {10, 2, "Поиск\\по подстр", &fkPoiskPodstr}, {12, 2, "Отмена", &fkOtmena}};
        // Both extra keys do nothing until setDopName gives them a caption.
        flDop1 = flDop2 = false;
        break;
    default:
        // Any other mode leaves the row cleared and the key codes at -1.
        return true;
    }
    for (const K &k : keys) {
        const QString cap = QString::fromUtf8(k.cap);
        stdKlav.setFK(k.n, k.span, cap, 18, QString(), k.member == &fkOtmena ? otm : QString());
        *k.member = tabDlgFkCode(k.n);
    }
    // In mode 2 Enter searches instead of choosing. With fkVibor at -1, slVvod passes over its
    // choosing branch and sends Enter to the VIBOR handling of slInPsKey.
    if (mode == 2) {
        stdKlav.setKeyNameForEnter(enterFld.isEmpty() ? QStringLiteral("\\по подстр") : QStringLiteral("\\") + enterFld,
                                   nullptr, false);
        fkVibor = -1;
    } else {
        // The caption is fitted to the key: a font kept from the description's
        // caption would let a wider word run over the key's edges.
        stdKlav.setKeyNameForEnter(QStringLiteral("\\Выбор"), nullptr, false);
        fkVibor = Qt::Key_Enter;
    }
    return true;
}

// rezFile takes the hits of a running search and srcFile holds those being shown. Both are
// registered with this table's layout, as the records are read back through fileKesh.
void PoiskFileDlg::registerTmpFiles()
{
    // srabPath carries no trailing separator.
    rezFile = srabPath + QStringLiteral("/dat/pkmrez.tmp");
    srcFile = srabPath + QStringLiteral("/dat/pkmsrc.tmp");
    QDir().mkpath(srabPath + QStringLiteral("/dat"));
    for (const QString &f : {rezFile, srcFile}) {
        QFile::remove(f);
        if (fileKesh) {
            // An earlier registration may carry another table's layout, so it is dropped before
            // the new one is made.
            static_cast<void>(fileKesh->removeFile(f)); // a first search has none registered
            if (fileKesh->setFileAttr(f, dsr, false, false, true) < 0)
                SysLoad::logErrT(QStringLiteral("PoiskFileDlg: не зарегистрирован файл ") + f);
        }
    }
}

// A missing or non-positive size leaves the widget's font as it is, so calls can be layered: a
// later name changes only what it defines.
void PoiskFileDlg::changePoiskParm(const QString &name)
{
    const QList<QPair<QWidget *, QString>> items = {{lbZagolovok, QStringLiteral("Zagolovok")},
                                                    {cbPoleNazv, QStringLiteral("PoleNazv")},
                                                    {lePoleObraz, QStringLiteral("PoleObraz")}};
    for (const auto &it : items) {
        if (!it.first)
            continue;
        const QString rel = QStringLiteral("%1/Шрифт/%2/%3").arg(name, it.second, dk_type);
        int fs = 0;
        if (relItemInt(rel, QStringLiteral("fs"), &fs) && fs > 0) {
            QFont f = it.first->font();
            f.setPointSize(fs);
            it.first->setFont(f);
            SysLoad::logText(QStringLiteral("PoiskFileDlg::changePoiskParm: %1 %2").arg(rel).arg(fs));
        }
    }
}

void PoiskFileDlg::setViborName(const QString &caption)
{
    if (!flNoStdKlav)
        stdKlav.setKeyNameForEnter(caption, nullptr, false);
}

// Numbers other than 1 and 2 are ignored. Positions 2 and 4 are where mode 3 places the two keys.
// An empty caption switches the key off, because slVvod and slInPsKey test the flag before
// emitting dop.
void PoiskFileDlg::setDopName(int n, const QString &caption)
{
    if (n != 1 && n != 2)
        return;
    if (!flNoStdKlav && !caption.isEmpty())
        stdKlav.setFK(n == 1 ? 2 : 4, 1, caption, 18, QString(), QString());
    (n == 1 ? flDop1 : flDop2) = !caption.isEmpty();
}
