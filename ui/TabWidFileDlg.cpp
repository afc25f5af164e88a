#include "ui/TabWidFileDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "tables/XmlTabDsr.h"
#include "ui/HelpKlav.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/LineEdit.h"
#include "ui/MLabel.h"
#include "ui/PoiskFileDlg.h"
#include "ui/PoiskWin.h"
#include "ui/TabDlgHelpers.h"
#include "ui/TabViews.h"
#include "ui/WidGeometry.h"

namespace {

void setPointSize(QWidget *w, int size)
{
    QFont f = w->font();
    f.setPointSize(size);
    w->setFont(f);
}

QString geom(QWidget *w)
{
    if (!w)
        return QStringLiteral("-");
    const QRect r = w->geometry();
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

TabWidFileDlg::TabWidFileDlg(BinTabDsr *dsr, QWidget *parent, int *result, const QString &widName_,
                             const QString &fileName_, const QString &title, bool useTabBar_, bool rowNumbers,
                             bool fitKbd, bool noEmptyFile_, bool fixRows_, bool sortOn_, bool poiskOn_,
                             bool poiskMode_, const QString &klavName_, const QString &viewName_,
                             const QString &errWinName, bool enterPk)
    : QObject(parent)
{
    SysLoad::logText(QStringLiteral("TabWidFileDlg::TabWidFileDlg: %1 \"%2\" \"%3\" \"%4\" %5")
                         .arg(dsr ? dsr->name : QStringLiteral("null"), widName_, klavName_, viewName_,
                              parent ? parent->objectName() : QStringLiteral("null")));
    poiskMode = poiskMode_;
    kbBlk = selRowBlk = focusGuard = false;
    binTabDsr = dsr;
    int code = 1;
    if (dsr) {
        useTabBar = useTabBar_;
        widName = widName_;
        klavName = klavName_.isEmpty() ? widName_ : klavName_;
        viewName = viewName_.isEmpty() ? widName_ : viewName_;
        fixRows = fixRows_;
        noEmptyFile = noEmptyFile_;
        sortOn = sortOn_;
        poiskOn = poiskOn_;
        sbrosErrName = tr("Выход");
        code = build(parent, fileName_, title, rowNumbers, fitKbd, errWinName, enterPk);
    }
    if (result)
        *result = code;
}

TabWidFileDlg::~TabWidFileDlg()
{
    focusWatch.stop();
    delete pendingKey;
    delete poiskDlg;
    for (PbKeyDescr &d : kbdKeys)
        delete d.pkList;
    delete dlg;
}

QWidget *TabWidFileDlg::kbdWidget() const { return bukvyRel ? stdKlav.block.widget : kbdWid.widget; }

int TabWidFileDlg::build(QWidget *parent, const QString &fileName_, const QString &title, bool rowNumbers,
                         bool fitKbd, const QString &errWinName, bool enterPk)
{
    // 3. Key table and help lines.
    if (!creKeyToPk(klavName, &keyToPk, &helpLines)) {
        SysLoad::logErrT(QStringLiteral("TabWidFileDlg::TabWidFileDlg keytopk err: %1 %2 %3 %4")
                             .arg(klavName, widName, klavName, viewName));
        return 3;
    }
    // 4. The dialog window.
    dlg = new PoiskWin(QStringLiteral("TabWidFileDlgWin"), &keyToPk, parent, enterPk, false);
    dlg->setWindowFlags(dlg->windowFlags() | Qt::FramelessWindowHint);
    SysLoad::logText(QStringLiteral("TabWidFileDlg::TabWidFileDlg varidf: %1").arg(geom(dlg)));
    // 5. The window.
    KbdWid kw;
    wid = kw.widkbdWidget(widName, QStringLiteral("TabWidFileDlgWin"), dlg, nullptr, 0, nullptr, true, true, false);
    if (!wid.widget)
        return 4;
    dlg->resize(wid.widget->size());
    setWidVisible(wid);
    SysLoad::logText(QStringLiteral("TabWidFileDlg::TabWidFileDlg 2: %1").arg(geom(wid.widget)));
    // 6. The table and the key help.
    tabWid = wid.widget->findChild<QTableWidget *>(QStringLiteral("TabWid"));
    if (!tabWid)
        return 6;
    tabWid->setFocusPolicy(Qt::FocusPolicy(14));
    header = tabWid->horizontalHeader();
    bool hok = false;
    helpKlav = new HelpKlav(&helpLines, klavName, dlg, &hok, getStdWidthForASA(), QStringLiteral("CENTER"));
    if (!hok)
        return 5;
    // 7. Table, tab bar, title, input line.
    tabWid->show();
    tabBar = wid.widget->findChild<QScrollBar *>(QStringLiteral("TabBar"));
    if (!tabBar) {
        useTabBar = false;
    } else if (useTabBar) {
        tabBar->show();
        connect(tabBar, &QScrollBar::valueChanged, this, &TabWidFileDlg::slValueChanged);
    } else {
        tabBar->hide();
    }
    tabWid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    zagolovok = wid.widget->findChild<QLabel *>(QStringLiteral("Zagolovok"));
    if (zagolovok)
        zagolovok->show();
    connect(tabWid, &QTableWidget::cellClicked, this, &TabWidFileDlg::slCellClicked);
    connect(tabWid, &QTableWidget::currentCellChanged, this, &TabWidFileDlg::slcurrentCellChanged);
    connect(header, &QHeaderView::sectionPressed, this, &TabWidFileDlg::slSectionPressed);
    vvod = wid.widget->findChild<LineEdit *>(QStringLiteral("Vvod"));
    lbVvod = wid.widget->findChild<QLabel *>(QStringLiteral("LbVvod"));
    // 8. Scale.
    float kx = 1.0f, ky = 1.0f;
    int w0 = 1, h0 = 1;
    if (!viewName.isEmpty() && !getResizeKoef(viewName, &kx, &ky, &w0, &h0)) {
        kx = 1.0f;
        ky = 1.0f;
    }
    SysLoad::logText(QStringLiteral("TabWidFileDlg::TabWidFileDlg vvod kxy: %1 %2 %3 %4 %5 %6")
                         .arg(widName, viewName)
                         .arg(kx)
                         .arg(ky)
                         .arg(w0)
                         .arg(h0));
    // 9. Keyboard.
    bukvyRel = tabDsr->findNRelation(klavName + tr("/Буквы"));
    SysLoad::logText(QStringLiteral("TabWidFileDlg::TabWidFileDlg pnrkb: %1 %2").arg(bukvyRel != nullptr).arg(dlg->height()));
    if (bukvyRel) {
        if (!stdKlav.init(wid.widget))
            return 8;
        stdKlav.block.widget->show();
        moveBottom(dlg->height(), stdKlav.block.widget);
    } else {
        KbdWid kb;
        kbdWid = kb.widkbdWidget(klavName + tr("/Клавиатура"), QStringLiteral("Klava"), wid.widget, nullptr, 0,
                                 &kbdKeys, true, true, false);
        if (!kbdWid.widget)
            return 9;
        letDigKbd = new LetDigKbd(kbdWid, &kbdKeys, klavName + tr("/Клавиатура"), QString(), this);
        // The keys lie on the window's inner widget, so the builder found
        // no owner to report their taps to: they go to the dialog.
        for (QPushButton *pb : kbdWid.widget->findChildren<QPushButton *>())
            connect(pb, SIGNAL(clicked()), dlg, SLOT(pbClicked()), Qt::UniqueConnection);
        moveBottom(dlg->height(), kbdWid.widget);
        setWidVisible(kbdWid);
        if (fitKbd)
            resizeTabWid(kbdWid.widget);
    }
    kbdTop = kbdWidget()->y();
    // 10. Input.
    connect(dlg, &PoiskWin::kbkxy, this, &TabWidFileDlg::kxy);
    connect(dlg, &PoiskWin::snInPsKey, this, &TabWidFileDlg::slInPsKey);
    if (vvod)
        connect(vvod, SIGNAL(sgHelp(QKeyEvent *)), dlg, SLOT(keyPressEvent(QKeyEvent *)));
    focusWatch.start(this, &TabWidFileDlg::slFocusChanged);
    // 11. Fonts of the title and the input line.
    int fs = 0;
    if (zagolovok) {
        const QString rel = QStringLiteral("%1/Шрифт/Zagolovok/%2").arg(widName, dk_type);
        SysLoad::logText(QStringLiteral("TabWidFileDlg::TabWidFileDlg zagolovok: %1").arg(rel));
        if (relItemInt(rel, QStringLiteral("fs"), &fs)) {
            setPointSize(zagolovok, fs);
            SysLoad::logText(QStringLiteral("TabWidFileDlg::TabWidFileDlg zagolovok fs: %1").arg(fs));
        }
    }
    if (vvod && relItemInt(QStringLiteral("%1/Шрифт/Vvod/%2").arg(widName, dk_type), QStringLiteral("fs"), &fs)) {
        setPointSize(vvod, fs);
        if (lbVvod)
            setPointSize(lbVvod, fs);
    }
    // 12. Rows and the table font.
    int rows = 0;
    if (relItemInt(QStringLiteral("%1/Рядов/TabWid/%2").arg(klavName, dk_type), QStringLiteral("rows"), &rows)
        && rows > 0) {
        visRows = rows;
        rowHeight = tabWid->height() / rows;
    } else {
        rowHeight = QFontMetrics(tabWid->font()).height() + 2;
        visRows = qMax(0, tabWid->height() / rowHeight - 2);
    }
    tabWid->setRowCount(visRows);
    maxRows = visRows;
    int tabFs = 0;
    const bool haveTabFs =
        relItemInt(QStringLiteral("%1/Шрифт/TabWid/%2").arg(klavName, dk_type), QStringLiteral("fs"), &tabFs);
    if (haveTabFs) {
        setPointSize(tabWid, tabFs);
        SysLoad::logText(QStringLiteral("TabWidFileDlg::TabWidFileDlg tab fs: %1").arg(tabFs));
    }
    // 13. The view.
    if (!viewName.isEmpty()) {
        viewXml = tabDsr->findXmlTabVal(viewName + tr("/дк"));
        SysLoad::logText(QStringLiteral("TabWidFileDlg::TabWidFileDlg ptv: %1").arg(viewXml != nullptr));
    }
    if (viewXml) {
        viewDsr = tabViewCreTabDsr(viewName + tr("/дк"), kx, 1.0f);
        if (!viewDsr)
            return 10;
        if (haveTabFs)
            viewDsr->pointSize = tabFs;
        QList<BinFldDsr *> *flds = tabViewCreFldDsrs(viewName + tr("/дк"), binTabDsr);
        if (!flds)
            return 11;
        fldList = *flds;
        delete flds;
        if (viewDsr->rowHeight != 0) {
            rowHeight = viewDsr->rowHeight;
            visRows = tabWid->height() / (rowHeight + 2);
            tabWid->setRowCount(visRows);
            maxRows = visRows;
        }
    } else {
        viewDsr = tabViewCreTabDsr(binTabDsr, tabWid->font());
        if (binTabDsr->flds)
            fldList = *binTabDsr->flds;
        SysLoad::logText(QStringLiteral("TabWidFileDlg::TabWidFileDlg avtview:"));
    }
    // 14.
    resizeTabWidNew();
    // 15. The error line.
    errWin = setErrWin(errWinName.isEmpty() ? widName + tr("/Окно ошибки") : errWinName, QStringLiteral("ErrWin"),
                       dlg, false, -1);
    errNow = errOpen = false;
    if (errWin.win.widget) {
        QWidget *panel = errWin.win.frame ? errWin.win.frame : errWin.win.widget;
        moveBottom(kbdTop, panel);
        if (errWin.message) {
            connect(errWin.message, &MLabel::mousePressLeftButton, this, &TabWidFileDlg::errClick);
            connect(errWin.message, &MLabel::mouseReleaseLeftButton, this, &TabWidFileDlg::errClick);
        }
        setWidHidden(errWin.win);
    }
    // 16.
    tabViewSetTab(tabWid, viewDsr, viewXml != nullptr);
    colCount = tabWid->columnCount();
    tabWid->verticalHeader()->setVisible(rowNumbers);
    dlg->hide();
    // 17.
    fileName = fileName_;
    if (zagolovok)
        zagolovok->setText(title);
    // 18.
    if (noEmptyFile && (!fileKesh || fileKesh->getRowsOfFile(fileName, false) == 0))
        return 2;
    // 19. Focus widgets.
    const QList<LineEdit *> edits = wid.widget->findChildren<LineEdit *>();
    for (LineEdit *le : edits) {
        connect(le, SIGNAL(sgHelp(QKeyEvent *)), dlg, SLOT(keyPressEvent(QKeyEvent *)));
        connect(le, &LineEdit::sgKey, this, &TabWidFileDlg::slKey);
        focusWids.append(le);
    }
    for (QComboBox *cb : wid.widget->findChildren<QComboBox *>())
        focusWids.append(cb);
    if (!focusWids.isEmpty()) {
        focusNdx = 0;
        focusWids.first()->setFocus();
    }
    // 20.
    if (sortOn) {
        if (fldList.isEmpty())
            sortOn = false;
        else
            for (int i = 0; i < colCount; ++i)
                sortState.append(0);
    }
    // 21.
    sortCol = -1;
    SysLoad::logText(QStringLiteral("TabWidFileDlg::/TabWidFileDlg: %1 %2")
                         .arg(geom(tabWid), bukvyRel ? QString() : geom(kbdWid.widget)));
    return 0;
}

void TabWidFileDlg::resizeTabWid(QWidget *kbd)
{
    if (!kbd)
        return;
    moveBottom(dlg->height(), kbd);
    int bottom = kbd->y();
    if (vvod) {
        moveBottom(kbd->y(), vvod);
        if (lbVvod)
            lbVvod->move(lbVvod->x(), vvod->y());
        bottom = vvod->y();
    }
    const int h = qMax(0, bottom - tabWid->y());
    tabWid->resize(tabWid->width(), h);
    if (tabBar)
        tabBar->resize(tabBar->width(), h);
}

void TabWidFileDlg::getDopWid()
{
    dopWids.clear();
    QStringList e, c, l;
    for (LineEdit *w : wid.widget->findChildren<LineEdit *>()) {
        dopWids.append(w);
        e << w->objectName();
    }
    for (QComboBox *w : wid.widget->findChildren<QComboBox *>()) {
        dopWids.append(w);
        c << w->objectName();
    }
    for (QLabel *w : wid.widget->findChildren<QLabel *>()) {
        // The error line and the keyboards are not part of the window's band.
        if (errWin.win.widget && errWin.win.widget->isAncestorOf(w))
            continue;
        if (kbdWidget() && kbdWidget()->isAncestorOf(w))
            continue;
        dopWids.append(w);
        l << w->objectName();
    }
    SysLoad::logText(QStringLiteral("TabWidFileDlg::getDopWid: %1 | %2 | %3").arg(e.join(' '), c.join(' '), l.join(' ')));
}

void TabWidFileDlg::resizeTabWidNew()
{
    const int H = dlg->height();
    QWidget *kbd = kbdWidget();
    if (kbd) {
        moveBottom(H, kbd);
        kbdTop = kbd->y();
    }
    getDopWid();
    underWids.clear();
    int T = H, B = 0;
    for (QWidget *w : dopWids) {
        if (w->y() > tabWid->y()) {
            underWids.append(w);
            T = qMin(T, w->y());
            B = qMax(B, w->y() + w->height());
        }
    }
    const int band = underWids.isEmpty() ? 0 : B - T;
    const int kh = kbd ? kbd->height() : 0;
    const int th = qMax(0, H - kh - tabWid->y() - band);
    tabWid->resize(tabWid->width(), th);
    if (useTabBar && tabBar)
        tabBar->resize(tabBar->width(), th);
    if (viewDsr && viewDsr->rowHeight != 0 && viewXml) {
        rowHeight = viewDsr->rowHeight;
        visRows = tabWid->height() / (rowHeight + 2);
        tabWid->setRowCount(visRows);
        maxRows = visRows;
    }
    if (band > 0 && B != kbdTop) {
        const int d = kbdTop - B;
        for (QWidget *w : underWids)
            w->move(w->x(), w->y() + d);
    }
    SysLoad::logText(QStringLiteral("TabWidFileDlg::/resizeTabWidNew: %1 %2 %3")
                         .arg(widName, geom(tabWid), bukvyRel ? QString() : geom(kbdWid.widget)));
}

void TabWidFileDlg::setVvod(int n, const QString &text)
{
    if (!vvod || !lbVvod || n <= 0)
        return;
    const int W = lbVvod->width() + vvod->width();
    lbVvod->resize(W / n, lbVvod->height());
    lbVvod->setText(text);
    vvod->setGeometry(W / n, lbVvod->y(), W - W / n, lbVvod->height());
}

QString TabWidFileDlg::getSectionName(int i) const
{
    if (!viewDsr || !viewDsr->columns || i < 0 || i >= viewDsr->columns->size())
        return QString();
    return viewDsr->columns->at(i)->name;
}
