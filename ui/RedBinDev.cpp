#include "ui/RedBinDev.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>

#include "admin/win/RptExecWin.h"
#include "app/SysLoad.h"
#include "settings/NastrTerm.h"
#include "settings/SettingsLookup.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "ui/ComboButton.h"
#include "ui/EnumButton.h"
#include "ui/HelpKlav.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/LineEdit.h"
#include "ui/MLabel.h"
#include "ui/PoiskWin.h"
#include "ui/ProgStyles.h"
#include "ui/StdKlav.h"
#include "ui/TabViews.h"
#include "ui/WidGeometry.h"

namespace {

const char kName[] = "Редактор двоичного файла";
const int kModMask = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
const int kCtrlHome = Qt::Key_Home | Qt::ControlModifier;
const int kCtrlEnd = Qt::Key_End | Qt::ControlModifier;
const int kCardEnd = Qt::Key_F34;
const int kScanEnd = Qt::Key_F35;

QString dsrName()
{
    return QString::fromUtf8(kName);
}

int codeOf(QKeyEvent *ev)
{
    return ev->key() | (int(ev->modifiers()) & kModMask);
}

bool isEnterCode(int c)
{
    return c == Qt::Key_Return || c == Qt::Key_Enter || c == kScanEnd || c == kCardEnd;
}

bool isNavCode(int c)
{
    return c == Qt::Key_Up || c == Qt::Key_Down || c == Qt::Key_PageUp || c == Qt::Key_PageDown || c == kCtrlHome
           || c == kCtrlEnd;
}

bool isEditCode(int c)
{
    return c == Qt::Key_Backspace || c == Qt::Key_Delete || c == Qt::Key_Left || c == Qt::Key_Right;
}

void freeView(TabSaViewDsr *v)
{
    if (!v)
        return;
    qDeleteAll(*v->columns);
    delete v->columns;
    delete v->headers;
    delete v;
}

} // namespace

RedBinDev::RedBinDev(const QString &file, BinTabDsr *lay, bool delRem, const QString &tname, const QString &title,
                     QWidget *parent, bool *ok, const QString &ktname, bool readOnly, const QString &vname,
                     int ewidth, const QString &place, bool isEnumChange, const QStringList &enumNames,
                     bool moveOk, bool escClose)
    : QObject(parent), fileName(file), layout(lay), delRemoves(delRem), tabName(tname), keyTabName(ktname),
      ro(readOnly), viewName(vname), enumWinWidth(ewidth == 0 ? 600 : ewidth), placement(place),
      enumChangeSignal(isEnumChange), enumChangeNames(enumNames), moveAllowed(moveOk), escCloses(escClose)
{
    fkDobav = Qt::Key_F2;
    fkUdal = Qt::Key_F4;
    fkF6 = Qt::Key_F6;
    fkF8 = Qt::Key_F8;
    fkF10 = Qt::Key_F10;
    fkVihod = Qt::Key_Escape | Qt::ControlModifier;
    fkOtmena = Qt::Key_F12;
    capF6 = tr("Поиск\\по подстр");
    const bool built = build(parent, title);
    if (ok)
        *ok = built;
}

RedBinDev::~RedBinDev()
{
    focusWatch.stop();
    delRptExecWin();
    if (pwidScMc == dlg.data())
        pwidScMc = nullptr;
    delete helpWin;
    delete stdKlav;
    delete dlg.data();
    freeView(tabView);
    freeView(saView);
    if (ownViewFlds)
        delete viewFlds;
    for (PbKeyDescr &d : r1Keys)
        delete d.pkList;
}

bool RedBinDev::build(QWidget *parent, const QString &title)
{
    if (!layout)
        return false;
    const QString name = dsrName();
    dlg = new PoiskWin(QStringLiteral("RedBinDevWin"), &keyTable, parent);
    dlg->setWindowFlags(dlg->windowFlags() | Qt::FramelessWindowHint);
    if (parent)
        resizeWidgetOnParentVI(dlg, parent);
    KbdWid kw;
    redWin = kw.widkbdWidget(name, QStringLiteral("RedBinWin"), dlg, nullptr, 0, nullptr);
    if (!redWin.widget)
        return false;
    dlg->resize(redWin.widget->size());
    setWidVisible(redWin);
    QWidget *w = redWin.widget;
    onRecFlag = w->findChild<QPushButton *>(QStringLiteral("OnRecFlag"));
    tab = w->findChild<QTableWidget *>(QStringLiteral("TabWid"));
    tabBar = w->findChild<QScrollBar *>(QStringLiteral("TabBar"));
    topTab = w->findChild<QLabel *>(QStringLiteral("TopTab"));
    if (!tab || !tabBar || !topTab)
        return false;
    tab->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tab->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tabBar->setTracking(false);
    scrollWid = w->findChild<QScrollArea *>(QStringLiteral("ScrollWid"));
    topScroll = w->findChild<QLabel *>(QStringLiteral("TopScroll"));
    if (!scrollWid || !topScroll)
        return false;
    scrollWid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollWid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    zagolovok = w->findChild<QLabel *>(QStringLiteral("Zagolovok"));
    records = w->findChild<QLabel *>(QStringLiteral("Records"));
    poleNazv = w->findChild<QLabel *>(QStringLiteral("PoleNazv"));
    poleObraz = w->findChild<LineEdit *>(QStringLiteral("PoleObraz"));
    tmpLeft = w->findChild<QPushButton *>(QStringLiteral("TmpLeft"));
    tmpRight = w->findChild<QPushButton *>(QStringLiteral("TmpRight"));
    tmpEnumLeft = w->findChild<QPushButton *>(QStringLiteral("TmpEnumLeft"));
    tmpEnumRight = w->findChild<QPushButton *>(QStringLiteral("TmpEnumRight"));
    if (!zagolovok || !poleNazv || !poleObraz)
        return false;

    const bool letters = tabDsr && tabDsr->findNRelation(name + QStringLiteral("/Буквы"));
    connect(poleObraz, SIGNAL(sgHelp(QKeyEvent *)), dlg, SLOT(keyPressEvent(QKeyEvent *)));

    bool cbOk = false;
    combo = new ComboButton(dlg, &cbOk, poleObraz->geometry().bottom() + 1, enumWinWidth, QStringLiteral("LEFT"),
                            false);
    if (!cbOk)
        return false;
    combo->setGeometry(poleObraz->geometry());
    combo->setStyleSheet(poleObraz->styleSheet());
    combo->setFont(poleObraz->font());
    combo->hide();
    connect(combo, &ComboButton::clicked, this, &RedBinDev::slEnumClicked);
    connect(combo, &ComboButton::enter, this, &RedBinDev::slEnumEnter);
    connect(combo, &ComboButton::esc, this, &RedBinDev::slEnumEsc);
    connect(combo, &ComboButton::keyUpr, this, &RedBinDev::slEnumUpr);
    if (tmpEnumLeft && tmpEnumRight) {
        QWidget::setTabOrder(tmpEnumLeft, combo);
        QWidget::setTabOrder(combo, tmpEnumRight);
    }

    if (onRecFlag)
        connect(onRecFlag, &QPushButton::clicked, this, &RedBinDev::slOnRec);
    connect(tabBar, &QScrollBar::valueChanged, this, &RedBinDev::slValueChanged);
    connect(tab, &QTableWidget::cellClicked, this, &RedBinDev::slCellClicked);
    connect(tab, &QTableWidget::currentCellChanged, this, &RedBinDev::slCurrentCellChanged);
    connect(tab->horizontalHeader(), &QHeaderView::sectionPressed, this, &RedBinDev::slSectionPressed);
    focusWatch.start(this, &RedBinDev::slFocusChanged);

    KbdWid kb;
    viborR1 = kb.kbdWidget(name + QStringLiteral("/ВыборОдинРяд"), QStringLiteral("ViborR1Klav"), w, 40, &r1Keys);
    if (viborR1.widget)
        KbdWid::connectKeys(viborR1.widget);
    if (viborR1.widget)
        r1Kbd = new LetDigKbd(viborR1, &r1Keys, name + QStringLiteral("/ВыборОдинРяд"), QString(), this);

    if (letters) {
        stdKlav = new StdKlav;
        if (!stdKlav->init(w) || !stdKlav->block.widget)
            return false;
        connect(poleObraz, &LineEdit::sgRusLat, stdKlav, &StdKlav::chgRusLat);
    }
    connect(dlg, &PoiskWin::kbkxy, this, &RedBinDev::kxy);
    connect(dlg, &PoiskWin::snInPsKey, this, &RedBinDev::slInPsKey);
    connect(this, &RedBinDev::enter, dlg.data(), &PoiskWin::pbOK_clicked);
    connect(this, &RedBinDev::esc, dlg.data(), &PoiskWin::pbCancel_clicked);

    mode = 0;
    oneRec = layout->rows == 1;
    if (onRecFlag)
        onRecFlag->setText(tr("Таб"));
    rowH = 2;
    pageRows = oneRec ? 1 : qMax(1, tab->height() / 2 - 1);

    if (viborR1.widget)
        viborR1.widget->hide();
    if (stdKlav) {
        QWidget *kr = stdKlav->block.widget;
        kr->show();
        notInChoice = true;
        moveBottom(w->height(), kr);
        const int top = kr->y();
        tab->resize(tab->width(), qMax(0, top - topTab->y()));
        tab->move(tab->x(), topTab->y());
        tabBar->setGeometry(tabBar->x(), topTab->y(), tabBar->width(), qMax(0, top - topTab->y()));
        scrollWid->setGeometry(scrollWid->x(), topScroll->y(), scrollWid->width(), qMax(0, top - topScroll->y()));
        pageRows = qMax(1, tab->height() / rowH - 2);
    }

    errWin = setErrWin(name + QStringLiteral("/Окно ошибки"), QStringLiteral("ErrWin"), dlg, false, -1);
    if (errWin.message) {
        connect(errWin.message, &MLabel::mousePressLeftButton, this, &RedBinDev::errClick);
        connect(errWin.message, &MLabel::mouseReleaseLeftButton, this, &RedBinDev::errClick);
    }
    if (errWin.win.widget && stdKlav
        && getKompParam(name, QStringLiteral("Осн.окно/Окно ошибки")) == QLatin1String("Klav")) {
        QWidget *panel = errWin.win.frame ? errWin.win.frame : errWin.win.widget;
        moveBottom(stdKlav->block.widget->y(), panel);
    }
    errWinZakr(errWin);

    setWidgetPointSizePoStr(zagolovok, title, QString(), true);
    zagolovok->setText(title);
    zagolovok->show();

    if (stdKlav) {
        moveBottom(dlg->height(), stdKlav->block.widget);
        fkState = stdKlav->fkReset(0);
        if (fkState == 0)
            return false;
    }

    if (progStyles) {
        bool fOk = false;
        if (XmlNamRel *r = tabDsr->findNRelation(name + QStringLiteral("/Шрифт/TabWid/") + dk_type)) {
            const WidFont f = progStyles->getWidFont(r->rel, &fOk);
            if (fOk && f.size > 0)
                setWidgetPointSize(tab, f.size);
        }
        if (XmlNamRel *r = tabDsr->findNRelation(name + QStringLiteral("/Шрифт/SaWid/") + dk_type)) {
            const WidFont f = progStyles->getWidFont(r->rel, &fOk);
            if (fOk && f.size > 0)
                setWidgetPointSize(scrollWid, f.size);
        }
    }
    bool rowsOk = false;
    int rows = 0;
    if (XmlNamRel *r = tabDsr->findNRelation(name + QStringLiteral("/Рядов/TabWid/") + dk_type))
        rows = TabDsr::getRelItemValue(QStringLiteral("rows"), r->rel).toInt(&rowsOk);
    rowH = QFontMetrics(tab->font()).height() + 2;
    if (rowsOk && rows > 0) {
        pageRows = rows;
        rowH = qMax(rowH, tab->height() / rows);
    } else {
        pageRows = qMax(1, tab->height() / rowH - 2);
    }
    if (oneRec)
        pageRows = 1;
    tab->setRowCount(pageRows);

    const QString vn = viewName.isEmpty() ? tabName + QStringLiteral("/Просмотр") : viewName;
    viewFound = tabDsr->findXmlTabVal(vn) != nullptr;
    if (viewFound) {
        tabView = tabViewCreTabDsr(vn, 1.0f, 1.0f);
        saView = tabViewCreTabDsr(vn, 1.0f, 1.0f);
        viewFlds = tabViewCreFldDsrs(vn, layout);
        ownViewFlds = true;
        if (saView) {
            saView->family = scrollWid->font().family();
            saView->pointSize = scrollWid->font().pointSize();
            saView->bold = scrollWid->font().weight() > 50;
        }
    } else {
        tabView = tabViewCreTabDsr(layout, tab->font());
        viewFlds = layout->flds;
        saView = saViewCreTabDsr(layout, scrollWid->font());
    }
    if (!tabView || !saView || !viewFlds)
        return false;
    if (nastrterm) {
        const int s0 = nastrterm->getPointSizeFor0();
        const int s1 = nastrterm->getPointSizeFor1();
        if (s0 != 0)
            tabView->pointSize = tabView->pointSize * s0 / 10;
        if (s1 != 0)
            saView->pointSize = saView->pointSize * s1 / 10;
    }
    tabViewSetTab(tab, tabView, viewFound);
    setNewRecs();

    for (BinFldDsr *f : *viewFlds) {
        if (f && f->type == BinFldDsr::PROG) {
            hasProg = true;
            mode = 1;
            if (onRecFlag)
                onRecFlag->setText(tr("Ряд"));
            break;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// exec

int RedBinDev::exec(const QString &file, int startCol, int startRow, const QString &modeName)
{
    if (!dlg)
        return -1;
    tabRow = modeName == QLatin1String("TABROW");
    errText.clear();
    errTextSet = false;
    if (!file.isEmpty())
        fileName = file;
    if (!fileKesh)
        return -1;
    if (!tabRow) {
        if (!fileKesh->isFileExists(fileName) && fileKesh->creFileDflt(fileName) != 0)
            return -1;
        const int n = fileKesh->getRowsOfFile(fileName, false);
        if (layout->rows > 0 && n < layout->rows && !dobavRecDflt(layout->rows - n))
            return -1;
    }
    recCount = fileKesh->getRowsOfFile(fileName, false);
    if (records) {
        records->setFont(zagolovok->font());
        records->setText(tr("Рядов %1").arg(recCount));
    }
    if (layout->recLen == 0)
        return -1;
    setNewRecs();
    curCol = colVisible(startCol) ? startCol : setCurVisColNext(startCol);
    curFld = viewFlds->value(curCol);
    curType = curFld ? curFld->type : 0;
    if (curFld && curType == BinFldDsr::ENUM && (!curFld->enumTexts || curFld->enumTexts->isEmpty())) {
        errText = tr("Поле <%1>. Нет альтернатив.").arg(curFld->name);
        errTextSet = true;
        return -1;
    }
    if (oneRec) {
        toOneRow();
        curRec = 0;
        readCurRec();
    } else if (mode == 1) {
        toSa();
        setRecNum(0);
    } else {
        toTab();
        setRecNum(0);
        if (!ro)
            slSetIzmen();
    }
    if ((oneRec || mode == 1) && !ro)
        slSetIzmenR1();

    pwidScMc = dlg.data();
    dlg->show();
    dlg->setFocus();

    keyTable.clear();
    help.clear();
    static_cast<void>(creKeyToPk(altOn ? keyTabName + QStringLiteral("/Алт") : keyTabName, &keyTable, // logs the keys it could not take; the editor works with the rest
                                 &help));
    bool hOk = false;
    delete helpWin;
    helpWin = new HelpKlav(&help, tr("Редактор таблицы"), dlg, &hOk, 0, QStringLiteral("CENTER"));

    if (tabRow) {
        setRecNum(startRow);
        setOnRec();
        fkDobav = fkUdal = -1;
        fkF8 = fkF10 = -1;
        if (stdKlav) {
            stdKlav->fkClear(fkState);
            stdKlav->setFK(0, 2, tr("Выход"), -1, QString(), QString());
            stdKlav->setFK(12, 2, tr("Отмена"), 18, QString(), QStringLiteral("StdKlSbros"));
        }
    }
    // Shown to lay the widgets out; run modal.
    dlg->hide();
    const int res = dlg->exec();
    if (pwidScMc == dlg.data())
        pwidScMc = nullptr;
    return res == QDialog::Accepted ? curRec : -1;
}

// ---------------------------------------------------------------------------
// Columns

bool RedBinDev::colVisible(int c) const
{
    BinFldDsr *f = viewFlds ? viewFlds->value(c) : nullptr;
    return f && f->vis && c < colCount;
}

int RedBinDev::setCurVisColNext(int c) const
{
    if (colCount <= 0)
        return c;
    int n = c >= colCount || c < 0 ? 0 : c;
    for (int i = 0; i < colCount; ++i) {
        if (colVisible(n))
            return n;
        n = (n + 1) % colCount;
    }
    return c;
}

int RedBinDev::setCurVisColPrev(int c) const
{
    if (colCount <= 0)
        return c;
    int n = c < 0 || c >= colCount ? colCount - 1 : c;
    for (int i = 0; i < colCount; ++i) {
        if (colVisible(n))
            return n;
        n = (n - 1 + colCount) % colCount;
    }
    return c;
}

int RedBinDev::lastTypedCol() const
{
    int last = -1;
    for (int i = 0; viewFlds && i < viewFlds->size(); ++i)
        if (viewFlds->at(i) && viewFlds->at(i)->type != BinFldDsr::UNDEF)
            last = i;
    return last;
}

QString RedBinDev::header(int col) const
{
    if (tabView && tabView->headers && col >= 0 && col < tabView->headers->size())
        return tabView->headers->at(col);
    BinFldDsr *f = viewFlds ? viewFlds->value(col) : nullptr;
    return f ? f->name : QString();
}

void RedBinDev::nextCol()
{
    const int c = setCurVisColNext(curCol + 1);
    if (mode == 0 || mode == 2)
        slSectionPressed(c);
    else
        slSectionPressedR1(c, true);
}

void RedBinDev::prevCol()
{
    const int c = setCurVisColPrev(curCol - 1);
    if (mode == 0 || mode == 2)
        slSectionPressed(c);
    else
        slSectionPressedR1(c, false);
}

QWidget *RedBinDev::fieldWidget(int col) const
{
    if (!saView || col < 0 || col >= saView->columns->size())
        return nullptr;
    return saView->columns->at(col)->widget;
}

// ---------------------------------------------------------------------------
// Views

void RedBinDev::toTab()
{
    setNewFk();
    for (QWidget *x : {static_cast<QWidget *>(tab), static_cast<QWidget *>(tabBar),
                       static_cast<QWidget *>(poleObraz), static_cast<QWidget *>(tmpLeft),
                       static_cast<QWidget *>(tmpRight), static_cast<QWidget *>(poleNazv)})
        if (x)
            x->show();
    scrollWid->hide();
    topScroll->hide();
    poleNazv->resize(dlg->width() - poleObraz->x(), poleNazv->height());
    colCount = tab->columnCount();
}

void RedBinDev::toSa()
{
    setNewFkOnRec();
    scrollWid->show();
    tabBar->show();
    poleNazv->show();
    for (QWidget *x : {static_cast<QWidget *>(tab), static_cast<QWidget *>(topScroll),
                       static_cast<QWidget *>(poleObraz), static_cast<QWidget *>(tmpLeft),
                       static_cast<QWidget *>(tmpRight), static_cast<QWidget *>(combo)})
        if (x)
            x->hide();
    if (onRecFlag)
        poleNazv->resize(qMax(0, onRecFlag->x() - 5 - poleNazv->x()), poleNazv->height());
    colCount = lastTypedCol() + 1;
}

void RedBinDev::toOneRow()
{
    toSa();
    tabBar->hide();
    if (onRecFlag)
        onRecFlag->hide();
    poleNazv->setGeometry(0, poleNazv->y(), dlg->width(), poleNazv->height());
}

void RedBinDev::slOnRec()
{
    if (notInChoice)
        setOnRec();
}

void RedBinDev::setOnRec()
{
    if (hasProg || oneRec)
        return;
    if (mode == 0)
        setToRow();
    else if (mode == 1 && moveAllowed)
        setToStr();
    else
        setToTab();
}

void RedBinDev::setToRow()
{
    mode = 1;
    toSa();
    if (!ro)
        slSetIzmenR1();
    if (onRecFlag)
        onRecFlag->setText(tr("Ряд"));
    outOneRow();
    setPoleNazv();
}

void RedBinDev::setToTab()
{
    mode = 0;
    toTab();
    if (onRecFlag)
        onRecFlag->setText(tr("Таб"));
    if (!ro)
        slSetIzmen();
    setRecNum(curRec);
    slSectionPressed(curCol);
}

void RedBinDev::setToStr()
{
    mode = 2;
    toTab();
    setNewFkStr();
    if (onRecFlag)
        onRecFlag->setText(tr("Сдвиг"));
    if (!ro)
        slSetIzmen();
    setRecNum(curRec);
    slSectionPressed(curCol);
}

void RedBinDev::setPoleNazv()
{
    const QString red = QStringLiteral("<font color=red>%1</font>");
    const QString a = red.arg(curRec + 1);
    const QString b = red.arg(header(curCol));
    if (oneRec) {
        poleNazv->setText(tr(" Поле: %1").arg(b));
    } else if (mode == 1) {
        poleNazv->setText(tr(" Ряд: %1 Поле: %2").arg(a, b));
    } else {
        poleNazv->setText(b);
        poleObraz->clear();
    }
}

// ---------------------------------------------------------------------------
// Records and pages

void RedBinDev::setNewRecs()
{
    recCount = layout->recLen > 0 && fileKesh ? fileKesh->getRowsOfFile(fileName, false) : 0;
    if (records)
        records->setText(tr("Рядов %1").arg(recCount));
    if (oneRec)
        return;
    const bool was = reactCells;
    reactCells = false;
    tabViewSetRowsItems(tab, qMin(recCount, pageRows), tabView);
    // A page of rows fits the table: every row is one line high.
    tab->verticalHeader()->setFont(tab->font());
    tab->verticalHeader()->setStyleSheet(QStringLiteral("font-size: %1pt;").arg(tab->font().pointSize()));
    tab->verticalHeader()->setMinimumSectionSize(1);
    for (int i = 0; i < tab->rowCount(); ++i)
        tab->setRowHeight(i, rowH);
    tabBar->blockSignals(true);
    tabBar->setPageStep(qMax(1, pageRows - 1));
    tabBar->setRange(0, qMax(0, recCount - 1));
    tabBar->blockSignals(false);
    reactCells = was;
}

void RedBinDev::readCurRec()
{
    const int r = oneRec ? 0 : curRec;
    const QByteArray b = fileKesh ? fileKesh->getRec(fileName, r) : QByteArray();
    if (b.size() != layout->recLen) {
        // An empty table has no row to show; a row that is there and does
        // not read is a fault the operator must see.
        rec.clear();
        if (r < recCount)
            error(tr("Ряд %1 не прочитан.").arg(r + 1));
        return;
    }
    rec = b;
    if (mode == 1 || oneRec)
        outOneRow();
}

bool RedBinDev::haveCurRec() const
{
    return rec.size() == layout->recLen;
}

bool RedBinDev::writeCurRec()
{
    const int r = oneRec ? 0 : curRec;
    if (rec.size() == layout->recLen && fileKesh && fileKesh->setRec(fileName, r, rec))
        return true;
    error(tr("Ряд %1 не записан.").arg(r + 1));
    return false;
}

void RedBinDev::outTabWid()
{
    const int n = qMin(pageRows, recCount - topRec);
    const QByteArray recs =
        n > 0 && fileKesh ? fileKesh->getRecs(fileName, topRec, n).value_or(QByteArray()) : QByteArray();
    const int len = layout->recLen;
    const int got = len > 0 ? recs.size() / len : 0;
    QStringList labels;
    bool curRead = false;
    for (int i = 0; i < got; ++i) {
        QByteArray r = recs.mid(i * len, len);
        for (int c = 0; c < tab->columnCount(); ++c) {
            BinFldDsr *f = viewFlds->value(c);
            if (QTableWidgetItem *it = tab->item(i, c))
                it->setText(f ? TabDsr::shownFromRec(&r, f) : QString());
        }
        labels << QString::number(i + topRec + 1);
        if (i + topRec == curRec) {
            rec = r;
            curRead = true;
        }
    }
    // A page that did not read (the file cut behind the editor) leaves no
    // record of another row to be written back in the current one's place.
    if (!curRead && curRec >= topRec && curRec < topRec + qMax(0, n)) {
        rec.clear();
        error(tr("Ряд %1 не прочитан.").arg(curRec + 1));
    }
    for (int i = got; i < tab->rowCount(); ++i) {
        for (int c = 0; c < tab->columnCount(); ++c)
            if (QTableWidgetItem *it = tab->item(i, c))
                it->setText(QString());
        labels << QString();
    }
    tab->setVerticalHeaderLabels(labels);
}

void RedBinDev::outOneRow()
{
    if (!saView || !viewFlds)
        return;
    const bool was = suppressEnum;
    suppressEnum = true;
    for (int i = 0; i < viewFlds->size() && i < saView->columns->size(); ++i) {
        BinFldDsr *f = viewFlds->at(i);
        QWidget *w = saView->columns->at(i)->widget;
        if (!f || !w || !f->vis || f->type == BinFldDsr::UNDEF || f->type == BinFldDsr::PROG)
            continue;
        if (f->type == BinFldDsr::ENUM) {
            const int n = enumPos(f);
            if (auto *cb = qobject_cast<QComboBox *>(w))
                cb->setCurrentIndex(n);
            else if (auto *eb = qobject_cast<EnumButton *>(w))
                eb->showStored(n);
        } else if (auto *le = qobject_cast<QLineEdit *>(w)) {
            le->setText(TabDsr::shownFromRec(&rec, f));
        }
    }
    suppressEnum = was;
}

void RedBinDev::outCurFld()
{
    BinFldDsr *f = viewFlds->value(curCol);
    QWidget *w = fieldWidget(curCol);
    if (!f || !w)
        return;
    const bool was = suppressEnum;
    suppressEnum = true;
    if (f->type == BinFldDsr::ENUM) {
        const int n = enumPos(f);
        if (auto *cb = qobject_cast<QComboBox *>(w))
            cb->setCurrentIndex(n);
        else if (auto *eb = qobject_cast<EnumButton *>(w))
            eb->showStored(n);
    } else if (auto *le = qobject_cast<QLineEdit *>(w)) {
        le->setText(TabDsr::shownFromRec(&rec, f));
    }
    suppressEnum = was;
}

void RedBinDev::selectCurRow()
{
    if (mode == 1 || oneRec || rowOnPage < 0)
        return;
    const bool was = reactCells;
    reactCells = false;
    tab->selectRow(rowOnPage);
    tab->setCurrentCell(rowOnPage, curCol);
    reactCells = was;
}

void RedBinDev::slValueChanged(int r)
{
    if (recCount > 0)
        r = qBound(0, r, recCount - 1);
    else
        r = 0;
    if (tabBar->value() != r) {
        tabBar->blockSignals(true);
        tabBar->setValue(r);
        tabBar->blockSignals(false);
    }
    if (mode == 1 || oneRec) {
        curRec = r;
        readCurRec();
        setPoleNazv();
        return;
    }
    reactCells = false;
    if (rowOnPage == -1) {
        curRec = r;
        if (recCount <= pageRows)
            topRec = 0;
        else if (recCount - r < pageRows)
            topRec = recCount - pageRows;
        else
            topRec = r;
        outTabWid();
        if (recCount > 0)
            setCurObraz();
    } else if (r == curRec) {
        reactCells = true;
        return;
    } else if (r >= topRec && r < topRec + pageRows) {
        curRec = r;
        readCurRec();
        if (recCount > 0)
            setCurObraz();
    } else {
        const int delta = r - curRec;
        if (recCount <= pageRows) {
            topRec = 0;
        } else if (recCount - r >= pageRows) {
            topRec = delta < 0 ? r : topRec + delta;
        } else if (delta < 0) {
            topRec = recCount - pageRows;
        } else {
            topRec = topRec + delta;
            if (recCount - topRec < pageRows)
                topRec = recCount - pageRows;
        }
        curRec = r;
        outTabWid();
        setCurObraz();
    }
    rowOnPage = curRec - topRec;
    tab->selectRow(rowOnPage);
    tab->setCurrentCell(rowOnPage, curCol);
    reactCells = true;
}

void RedBinDev::setRecNum(int n)
{
    rowOnPage = -1;
    if (n < 0)
        n = 0;
    if (n > recCount - 1)
        n = qMax(0, recCount - 1);
    if (n == 0)
        slFileHome();
    slValueChanged(n);
}

void RedBinDev::navigate(int target)
{
    if (recCount <= 0)
        return;
    target = qBound(0, target, recCount - 1);
    if (target == curRec)
        selectCurRow();
    else
        tabBar->setValue(target);
    selectCurRow();
    poiskStart = curRec;
}

void RedBinDev::slUp()
{
    navigate(curRec - 1);
}

void RedBinDev::slDn()
{
    navigate(curRec + 1);
}

void RedBinDev::slPgUp()
{
    navigate(qMax(curRec - pageRows + 1, 0));
}

void RedBinDev::slPgDn()
{
    navigate(qMin(recCount - 1, curRec + pageRows - 1));
}

void RedBinDev::slFileHome()
{
    if (recCount <= 0)
        return;
    tabBar->setValue(0);
    if (rowOnPage == -1)
        slValueChanged(0);
    selectCurRow();
    poiskStart = curRec;
}

void RedBinDev::slFileEnd()
{
    navigate(recCount - 1);
}

void RedBinDev::slCellClicked(int row, int col)
{
    Q_UNUSED(col);
    if (!reactCells || mode == 1 || row == rowOnPage || recCount <= 0)
        return;
    tabBar->setValue(qMin(topRec + row, recCount - 1));
    poiskStart = curRec + 1;
}

void RedBinDev::slCurrentCellChanged(int row, int col, int prow, int pcol)
{
    Q_UNUSED(prow);
    Q_UNUSED(pcol);
    if (!reactCells || row < 0)
        return;
    if (row != rowOnPage)
        slCellClicked(row, col);
}

// ---------------------------------------------------------------------------
// Function-key rows

void RedBinDev::setFkKey(int n, const QString &caption, bool on)
{
    if (stdKlav && on)
        stdKlav->setFK(n, 2, caption, -1, QString(), QString());
}

void RedBinDev::setNewFk()
{
    if (altOn)
        return;
    fkVihod = Qt::Key_Escape | Qt::ControlModifier;
    fkOtmena = Qt::Key_F12;
    fkDobav = layout->rorows ? -1 : Qt::Key_F2;
    fkUdal = layout->rorows ? -1 : Qt::Key_F4;
    fkF6 = Qt::Key_F6;
    fkF8 = capF8Set && capF8.isEmpty() ? -1 : Qt::Key_F8;
    fkF10 = capF10Set && capF10.isEmpty() ? -1 : Qt::Key_F10;
    if (capF6Set && capF6.isEmpty())
        fkF6 = -1;
    if (!stdKlav)
        return;
    stdKlav->fkClear(fkState);
    setFkKey(0, tr("Выход"), true);
    setFkKey(2, tr("Добавить"), fkDobav != -1);
    setFkKey(4, tr("Удалить"), fkUdal != -1);
    setFkKey(6, capF6, fkF6 != -1);
    setFkKey(8, capF8Set ? capF8 : tr("Образец"), fkF8 != -1);
    setFkKey(10, capF10Set ? capF10 : tr("Поиск\\с начала"), fkF10 != -1);
    stdKlav->setFK(12, 2, tr("Отмена"), 18, QString(), QStringLiteral("StdKlSbros"));
}

void RedBinDev::setNewFkStr()
{
    if (altOn)
        return;
    fkVihod = Qt::Key_Escape | Qt::ControlModifier;
    fkOtmena = Qt::Key_F12;
    fkDobav = layout->rorows ? -1 : Qt::Key_F2;
    fkUdal = layout->rorows ? -1 : Qt::Key_F4;
    fkF6 = Qt::Key_F6;
    fkF8 = -1;
    fkF10 = Qt::Key_F10;
    if (!stdKlav)
        return;
    stdKlav->fkClear(fkState);
    setFkKey(0, tr("Выход"), true);
    setFkKey(2, tr("Добавить"), fkDobav != -1);
    setFkKey(4, tr("Удалить"), fkUdal != -1);
    setFkKey(6, tr("Ряд\\вверх"), true);
    setFkKey(10, tr("Ряд\\ вниз"), true);
    stdKlav->setFK(12, 2, tr("Отмена"), 18, QString(), QStringLiteral("StdKlSbros"));
}

void RedBinDev::setNewFkOnRec()
{
    if (altOn)
        return;
    fkVihod = Qt::Key_Escape | Qt::ControlModifier;
    fkOtmena = Qt::Key_F12;
    fkDobav = layout->rorows || oneRec ? -1 : Qt::Key_F2;
    // The single record of a one-record table can still be reset.
    fkUdal = layout->rorows ? -1 : Qt::Key_F4;
    if (oneRec) {
        capF6.clear();
        fkF6 = -1;
    } else {
        fkF6 = capF6.isEmpty() ? -1 : Qt::Key_F6;
    }
    fkF8 = fkF10 = -1;
    if (!stdKlav)
        return;
    stdKlav->fkClear(fkState);
    setFkKey(0, tr("Выход"), true);
    setFkKey(2, tr("Добавить"), fkDobav != -1);
    setFkKey(4, tr("Удалить"), fkUdal != -1);
    setFkKey(6, capF6, fkF6 != -1);
    stdKlav->setFK(12, 2, tr("Отмена"), 18, QString(), QStringLiteral("StdKlSbros"));
}

int RedBinDev::keyCode(const QString &pk) const
{
    if (pk == QLatin1String("DOBAV"))
        return fkDobav;
    if (pk == QLatin1String("UDAL"))
        return fkUdal;
    if (pk == QLatin1String("VIBOR"))
        return fkF6;
    if (pk == QLatin1String("OBRAZ"))
        return fkF8;
    if (pk == QLatin1String("POISK"))
        return fkF10;
    if (pk == QLatin1String("VIHOD"))
        return fkVihod;
    if (pk == QLatin1String("OTMENA"))
        return fkOtmena;
    return -1;
}

// ---------------------------------------------------------------------------
// Keys

void RedBinDev::pressKey(int code, const QString &text)
{
    if (code == -1)
        return;
    QKeyEvent ev(QEvent::KeyPress, code & ~kModMask, Qt::KeyboardModifiers(code & kModMask), text);
    slIzmenTR(&ev);
}

void RedBinDev::slInPsKey(InPsKey key)
{
    const QString pk = key.pk;
    if (pk == QLatin1String("HELPKLAV")) {
        if (helpWin)
            helpWin->exec();
        return;
    }
    if (pk.size() == 1) {
        pressKey(pk.at(0).toUpper().unicode(), pk);
        return;
    }
    static const struct {
        const char *pk;
        int code;
    } nav[] = {{"VVERH", Qt::Key_Up},       {"VNIZ", Qt::Key_Down},       {"CVVERH", Qt::Key_PageUp},
               {"CVNIZ", Qt::Key_PageDown}, {"FVVERH", kCtrlHome}, {"FVNIZ", kCtrlEnd}};
    for (const auto &n : nav) {
        if (pk == QLatin1String(n.pk)) {
            pressKey(n.code);
            return;
        }
    }
    if (altOn) {
        if (altPks.contains(pk))
            pkAlt(pk);
        else
            pkKey(pk);
        return;
    }
    static const char *const fks[] = {"DOBAV", "UDAL", "VIBOR", "OBRAZ", "POISK", "VIHOD", "OTMENA"};
    for (const char *f : fks) {
        if (pk == QLatin1String(f)) {
            pressKey(keyCode(pk));
            return;
        }
    }
    pkKey(pk);
}

void RedBinDev::pkKey(const QString &pk)
{
    if (pk == QLatin1String("SCANER") || pk == QLatin1String("MAGNKARTA"))
        pressKey(Qt::Key_Return);
    else if (pk == QLatin1String("ITOG") || pk == QLatin1String("ENTER"))
        pressKey(Qt::Key_Enter);
    else if (pk == QLatin1String("SBROS"))
        pressKey(Qt::Key_Escape);
    else if (pk == QLatin1String("TABROW") && !tabRow)
        setOnRec();
}

void RedBinDev::kxy(TypeKXY k)
{
    if (k.k == 40 && r1Kbd) {
        if (QKeyEvent *ev = r1Kbd->toKeyEvent(k)) {
            slIzmenTR(ev);
            delete ev;
        }
        return;
    }
    if (!stdKlav)
        return;
    if (altOn && k.k == 2 && k.y == 1) {
        const int i = altPos.indexOf(k.x);
        if (i >= 0)
            pkAlt(altPks.at(i));
        return;
    }
    if (QKeyEvent *ev = stdKlav->toKeyEvent(k)) {
        slIzmenTR(ev);
        delete ev;
    }
}

void RedBinDev::slIzmenTR(QKeyEvent *ev)
{
    if (oneRec || tabRow)
        slIzmenR1(ev);
    else
        slIzmen(ev);
}

bool RedBinDev::isMsgShown() const
{
    return isErrWinVisible(errWin);
}

void RedBinDev::closeMsg()
{
    errWinZakr(errWin);
}

QWidget *RedBinDev::currentInput() const
{
    if (mode == 1 || oneRec)
        return fieldWidget(curCol);
    if (curType == BinFldDsr::ENUM)
        return combo;
    return poleObraz;
}

void RedBinDev::sendToWidget(QKeyEvent *ev, QWidget *w)
{
    if (!w)
        return;
    w->setFocus();
    QKeyEvent copy(ev->type(), ev->key(), ev->modifiers(), ev->text());
    QApplication::sendEvent(w, &copy);
}

void RedBinDev::slIzmen(QKeyEvent *ev)
{
    const int c = codeOf(ev);
    if (isMsgShown()) {
        closeMsg();
        patternMode = false;
        // "Отмена" answers the message; the editor stays.
        if (c == Qt::Key_Escape || c == fkOtmena)
            return;
    }
    if (c == fkF6 || c == fkDobav || c == fkUdal || c == fkF8 || c == fkF10) {
        slPbRec(ev);
        return;
    }
    if (c == Qt::Key_Escape) {
        slEsc();
        return;
    }
    if (c == Qt::Key_Tab) {
        patternMode = false;
        nextCol();
        return;
    }
    if (c == Qt::Key_Backtab || c == (Qt::Key_Tab | Qt::ShiftModifier)
        || c == (Qt::Key_Backtab | Qt::ShiftModifier)) {
        patternMode = false;
        prevCol();
        return;
    }
    if (isEnterCode(c)) {
        if (patternMode)
            slPoiskEnter();
        else
            slIzmenEnter();
        return;
    }
    if (isNavCode(c) || c == fkVihod || c == Qt::Key_Escape)
        patternMode = false;
    if (c == fkOtmena) {
        // "Отмена" leaves the editor, as the dialog's Cancel; Escape alone
        // takes back the field's entry.
        retCod = 0;
        emit esc();
    } else if (c == Qt::Key_Up) {
        slUp();
    } else if (c == Qt::Key_Down) {
        slDn();
    } else if (c == Qt::Key_PageUp) {
        slPgUp();
    } else if (c == Qt::Key_PageDown) {
        slPgDn();
    } else if (c == kCtrlHome) {
        slFileHome();
    } else if (c == kCtrlEnd) {
        slFileEnd();
    } else if (c == fkVihod) {
        retCod = 0;
        if (escCloses)
            emit enter();
        else
            emit esc();
    } else if (isEditCode(c)) {
        patternMode = false;
        sendToWidget(ev, currentInput());
    } else if (ev->key() < Qt::Key_Escape && !ev->text().isEmpty()) {
        sendToWidget(ev, currentInput());
    }
}

void RedBinDev::slPbRec(QKeyEvent *ev)
{
    const int c = codeOf(ev);
    if (mode == 2) {
        if (c == fkF6)
            slRowUp();
        else if (c == fkF10)
            slRowDn();
        else if (c == fkDobav)
            slSetDobav();
        else if (c == fkUdal)
            slSetUdal();
        return;
    }
    if (c == fkF6) {
        if (patternMode) {
            patternMode = false;
            slPoiskPodstr();
        } else if (capF6Set) {
            closeWithCaption(capF6);
        } else {
            slPoiskPodstr();
        }
        return;
    }
    if (c == fkDobav) {
        patternMode = false;
        slSetDobav();
    } else if (c == fkUdal) {
        patternMode = false;
        slSetUdal();
    } else if (c == fkF8) {
        patternMode = false;
        if (capF8Set) {
            closeWithCaption(capF8);
            return;
        }
        slFileHome();
        poiskStart = 0;
        if (curType != BinFldDsr::ENUM && mode == 0) {
            patternMode = true;
            poleObraz->clear();
            poleObraz->setFocus();
        }
    } else if (c == fkF10) {
        patternMode = false;
        if (capF10Set)
            closeWithCaption(capF10);
        else
            slPoiskEnter();
    }
}

void RedBinDev::closeWithCaption(const QString &caption)
{
    lastFkName = caption;
    retCod = 0;
    emit enter();
}

void RedBinDev::slIzmenR1(QKeyEvent *ev)
{
    const int c = codeOf(ev);
    patternMode = false;
    if (isMsgShown()) {
        closeMsg();
        if (c == Qt::Key_Escape || c == fkOtmena) {
            if (QWidget *w = fieldWidget(curCol))
                w->setFocus();
            return;
        }
    }
    if ((c == fkF6 && fkF6 != -1) || (c == fkDobav && fkDobav != -1) || (c == fkUdal && fkUdal != -1)) {
        slPbRecR1(ev);
        return;
    }
    if (c == Qt::Key_Tab) {
        nextCol();
    } else if (c == Qt::Key_Backtab || c == (Qt::Key_Tab | Qt::ShiftModifier)
               || c == (Qt::Key_Backtab | Qt::ShiftModifier)) {
        prevCol();
    } else if (c == Qt::Key_Escape) {
        slEscR1();
    } else if (isEnterCode(c)) {
        slIzmenEnterR1();
    } else if (c == fkVihod) {
        retCod = 0;
        if (escCloses)
            emit enter();
        else
            emit esc();
    } else if (c == fkOtmena) {
        retCod = 0;
        emit esc();
    } else if (c == Qt::Key_Up || c == Qt::Key_Down) {
        if (comboFocus) {
            sendToWidget(ev, fieldWidget(curCol));
            return;
        }
        if (c == Qt::Key_Up)
            prevCol();
        else
            nextCol();
    } else if (c == kCtrlHome) {
        slSectionPressedR1(setCurVisColNext(0), true);
    } else if (c == kCtrlEnd) {
        slSectionPressedR1(setCurVisColPrev(colCount - 1), false);
    } else if (isEditCode(c) || (ev->key() < Qt::Key_Escape && !ev->text().isEmpty())) {
        sendToWidget(ev, fieldWidget(curCol));
    }
}

void RedBinDev::slPbRecR1(QKeyEvent *ev)
{
    const int c = codeOf(ev);
    if (c == fkF6 && fkF6 != -1) {
        closeWithCaption(capF6);
    } else if (c == fkDobav) {
        slSetDobav();
    } else if (c == fkUdal && !layout->rorows) {
        rec = layout->dfltRec;
        if (!writeCurRec())
            readCurRec(); // back to the row the file keeps
        else if (oneRec)
            outOneRow();
    }
}

// ---------------------------------------------------------------------------
// Focus

void RedBinDev::slFocusChanged(QWidget *old, QWidget *now)
{
    if (!dlg || pwidScMc != dlg.data())
        return;
    if (oneRec || mode == 1) {
        slFocusChangedR1(old, now);
        return;
    }
    if (!entryReady || !now)
        return;
    const bool fromLine = old == poleObraz;
    const bool fromCombo = old == combo;
    if ((now == tmpLeft && fromLine) || (now == tmpEnumLeft && fromCombo)) {
        slSectionPressed(curCol <= 0 ? setCurVisColPrev(colCount - 1) : setCurVisColPrev(curCol - 1));
    } else if ((now == tmpRight && fromLine) || (now == tmpEnumRight && fromCombo)) {
        slSectionPressed(setCurVisColNext(curCol + 1));
    } else {
        return;
    }
    if (poleObraz->isVisible())
        poleObraz->setFocus();
    else if (combo->isVisible())
        combo->setFocus();
}

void RedBinDev::slFocusChangedR1(QWidget *old, QWidget *now)
{
    Q_UNUSED(old);
    if (!entryReady || !now || !saView)
        return;
    if (now->objectName() == QLatin1String("TmpUp")) {
        slSectionPressedR1(setCurVisColPrev(colCount - 1), false);
        return;
    }
    if (now->objectName() == QLatin1String("TmpDown")) {
        slSectionPressedR1(setCurVisColNext(0), true);
        return;
    }
    for (int i = 0; i < saView->columns->size(); ++i) {
        if (saView->columns->at(i)->widget == now) {
            comboFocus = qobject_cast<QComboBox *>(now) != nullptr;
            if (i != curCol) {
                curCol = i;
                curFld = viewFlds->value(i);
                curType = curFld ? curFld->type : 0;
                setPoleNazv();
            }
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Messages

void RedBinDev::error(const QString &text)
{
    inMsg = true;
    errWinOtkr(1, text, tr("Нажмите клавишу 'Отмена'"), errWin, true);
    inMsg = false;
}

void RedBinDev::msg(const QString &text)
{
    inMsg = true;
    errWinOtkr(0, text, tr("Нажмите клавишу 'Отмена'"), errWin, true);
    inMsg = false;
}

void RedBinDev::errClick()
{
    if (inMsg)
        return;
    if (oneRec)
        slEscR1();
    else
        slEsc();
}

void RedBinDev::setRptExecWin(const QString &title)
{
    delRptExecWin();
    rptWin = new RptExecWin(&rptOn, dlg, false, QString());
    if (!rptOn) {
        delete rptWin;
        rptWin = nullptr;
        return;
    }
    rptWin->show();
    rptWin->title->setText(title);
    QCoreApplication::processEvents();
}

void RedBinDev::delRptExecWin()
{
    if (rptOn)
        delete rptWin;
    rptWin = nullptr;
    rptOn = false;
}
