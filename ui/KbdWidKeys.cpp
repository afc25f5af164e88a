// On-screen key blocks of the screen builder.
#include "ui/KbdWid.h"

#include <QDebug>
#include <QPixmap>
#include <QPushButton>

#include "app/SysLoad.h"
#include "common/MoneyArith.h"
#include "tables/Fld.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"
#include "ui/ProgStyles.h"
#include "ui/WidGeometry.h"

namespace {

QString attr(const QString &name, QList<RelItem> *attrs)
{
    return attrs ? TabDsr::getRelItemValue(name, attrs) : QString();
}

// The name carries the block number and the cell: k 2, x 3, y 1 give pbK2X3Y1. connectKeys finds
// the keys by the pbK prefix.
QString keyName(int k, int x, int y)
{
    return QStringLiteral("pbK%3X%1Y%2").arg(x).arg(y).arg(k);
}

// An owner without a pbClicked() slot is passed over, as a connection by slot name is only checked
// at run time.
void connectClick(QPushButton *pb, QWidget *owner)
{
    if (owner && owner->metaObject()->indexOfSlot("pbClicked()") >= 0)
        QObject::connect(pb, SIGNAL(clicked()), owner, SLOT(pbClicked()));
}

void addDescr(QList<PbKeyDescr> *keys, int k, int x, int y, const QStringList &pks)
{
    if (!keys)
        return;
    PbKeyDescr d;
    d.kxy.k = k;
    d.kxy.x = x;
    d.kxy.y = y;
    d.pkList = new QStringList(pks);
    keys->append(d);
}

} // namespace

void KbdWid::connectKeys(QWidget *block)
{
    QWidget *owner = block ? block->parentWidget() : nullptr;
    // The walk stops at the first window, so clicks never pass to a widget beyond it. It may stop
    // there with no slot found, hence the second test below.
    while (owner && owner->metaObject()->indexOfSlot("pbClicked()") < 0 && !owner->isWindow())
        owner = owner->parentWidget();
    if (!owner || owner->metaObject()->indexOfSlot("pbClicked()") < 0)
        return;
    // The search takes in nested children, and the unique connection keeps a key that setKey
    // already joined to this owner from reporting a click twice.
    for (QPushButton *pb : block->findChildren<QPushButton *>())
        if (pb->objectName().startsWith(QLatin1String("pbK")))
            QObject::connect(pb, SIGNAL(clicked()), owner, SLOT(pbClicked()), Qt::UniqueConnection);
}

// Drops the offsets left by the block before; a caller that needs its own orig sets it after this
// call.
void KbdWid::resetKeyState(QWidget *cont, QWidget *own)
{
    container = cont;
    owner = own;
    orig = ParaXY();
    sht = ParaXY();
}

// Puts back what an earlier block may have left: scale, caption fitting, default style and
// offsets. The flat setting is not among them and carries over.
void KbdWid::beginFreeKeys(QWidget *cont, QWidget *own, const ParaXY &spacing, const ParaXY &cellSize, int y0)
{
    kx = ky = 1.0f;
    flFit = true;
    dfltStyle = WidStyle();
    resetKeyState(cont, own);
    orig.y = y0;
    ksp = spacing;
    kwh = cellSize;
}

void KbdWid::showFreeKeys(QWidget *cont)
{
    if (cont) {
        cont->repaint();
        cont->show();
    }
}

// Cells count from 1 and a gap stands before each one. With kwh.x 50, ksp.x 5, no shift and scale
// 1, cell 3 of span 2 starts at 100 + 15 = 115 and is 100 + 5 = 105 wide, so it ends at 220, one
// gap before cell 5 at 225. orig is added after scaling and is not scaled itself.
void KbdWid::resizeKey(QPushButton *pb, const ParaXY &cell, const ParaXY &span)
{
    const int left = orig.x + round05((sht.x + kwh.x * (cell.x - 1) + cell.x * ksp.x) * kx);
    const int top = orig.y + round05((sht.y + kwh.y * (cell.y - 1) + cell.y * ksp.y) * ky);
    const int width = round05((span.x * kwh.x + (span.x - 1) * ksp.x) * kx);
    const int height = round05((span.y * kwh.y + (span.y - 1) * ksp.y) * ky);
    pb->setGeometry(left, top, width, height);
}

void KbdWid::setKey(const ParaXY &cell, int kbd, const ParaXY &span, const WidStyle &style, const QString &caption,
                    const WidFont &font, const QString &icon, const QString &flatText, bool stretch, bool hidden)
{
    if (span.x <= 0 || span.y <= 0 || !container)
        return;
    auto *pb = new QPushButton(container);
    pb->setObjectName(keyName(kbd, cell.x, cell.y));
    // Only the size is taken from font; -1 leaves Qt its default size.
    QFont f(QStringLiteral("MyriadPro-Regular"), font.size > 0 ? font.size : -1, 50);
    pb->setFont(f);
    // The geometry comes first because the icon code below reads the button's size.
    resizeKey(pb, cell, span);
    // A backslash in a caption stands for a line break. A key with an icon shows no caption.
    const QString text = QString(caption).replace(QLatin1Char('\\'), QLatin1Char('\n'));
    if (!icon.isEmpty()) {
        pb->setIconSize(pb->size());
        QPixmap pix(srabPath + QStringLiteral("/icon/") + icon);
        if (stretch && !pix.isNull())
            pix = pix.scaled(pb->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        pb->setIcon(QIcon(pix));
    } else {
        const QStringList lines = text.split(QLatin1Char('\n'));
        // Captions of three lines or more keep the font size set above. For a single line,
        // value(1) gives an empty second one instead of failing.
        if (flFit && lines.size() <= 2)
            setWidgetPointSizePoStr(pb, lines.at(0), lines.value(1), false);
        pb->setText(text);
        // Grown to the key's width, a caption may stand taller than a key
        // lower than it is wide.
        if (flFit && lines.size() <= 2)
            fitCaptionToHeight(pb);
    }
    if (flatText == QLatin1String("1")) {
        pb->setFlat(true);
        pb->setAutoFillBackground(true);
    }
    pb->setStyleSheet(style.sheet());
    // A hidden key keeps its name and place in the container but is not connected here.
    if (hidden)
        pb->hide();
    else
        connectClick(pb, owner);
}

void KbdWid::setKeyRow(const ParaXY &cell, int kbd, const ParaXY &span, const WidStyle &style)
{
    if (span.x <= 0 || span.y <= 0 || !container)
        return;
    auto *pb = new QPushButton(container);
    pb->setObjectName(keyName(kbd, cell.x, cell.y));
    pb->setFont(QFont(QStringLiteral("MyriadPro-Regular"), 10, 50));
    resizeKey(pb, cell, span);
    pb->setStyleSheet(style.sheet());
    connectClick(pb, owner);
}

// Fails for a missing key, a missing or bad xy, or a negative count; other attributes fall back to
// defaults. Descriptions go to pkList before the button is made, so a span setKey refuses still
// leaves its description there.
bool KbdWid::pkXY(Fld *key, const WidStyle &blockStyle)
{
    if (!key)
        return false;
    QList<RelItem> *a = key->rel;
    const QString caption = key->n;
    bool ok = false;
    const ParaXY cell = getPara(a, QStringLiteral("xy"), &ok);
    if (!ok)
        return false;
    ParaXY span = getPara(a, QStringLiteral("wh"), &ok);
    if (!ok)
        span = ParaXY{1, 1};
    const WidStyle style = getStyle(blockStyle, a, &ok);
    WidFont font = progStyles ? progStyles->getFont(curFont, a, &ok) : curFont;
    const QString pk = attr(QStringLiteral("pk"), a);
    // kbdn numbers the description only; the button is named by the block's kbdNum.
    int kbdn = attr(QStringLiteral("kbdn"), a).toInt(&ok);
    if (!ok)
        kbdn = kbdNum;
    // The shift stays in force for the keys that follow until one sets another, and a key with vis
    // 0 still sets it.
    const ParaXY shift = getPara(a, QStringLiteral("sht"), &ok);
    if (ok)
        sht = shift;
    QString kt = attr(QStringLiteral("kt"), a);
    if (kt != QLatin1String("row") && kt != QLatin1String("col"))
        kt = QStringLiteral("key");
    int count = attr(QStringLiteral("keys"), a).toInt(&ok);
    if (!ok)
        count = 1;
    if (count < 0)
        return false;
    // An invisible key counts as done: neither button nor description is made.
    const int vis = attr(QStringLiteral("vis"), a).toInt(&ok);
    if (ok && vis == 0)
        return true;

    // A row or column of one takes this path too, and so keeps its own pk, icon and flat. For kt
    // "key" the count is ignored.
    if (kt == QLatin1String("key") || count == 1) {
        addDescr(pkList, kbdn, cell.x, cell.y, pk.split(QLatin1Char(',')));
        QString keyFlat = attr(QStringLiteral("flat"), a);
        if (keyFlat.isEmpty())
            keyFlat = flat;
        // A key with no pk is laid out but hidden.
        setKey(cell, kbdNum, span, style, caption, font, attr(QStringLiteral("icon"), a), keyFlat,
               attr(QStringLiteral("scale"), a) == QLatin1String("1"), pk.isEmpty());
        return true;
    }
    // Steps go by the span: a row of 3 from cell 2,4 with span.x 2 gives pk_X2Y4, pk_X4Y4 and
    // pk_X6Y4. A column adds the row to the caption, as in SumY4, SumY5.
    ParaXY c = cell;
    for (int i = 0; i < count; ++i) {
        addDescr(pkList, kbdn, c.x, c.y, {QStringLiteral("pk_X%1Y%2").arg(c.x).arg(c.y)});
        if (kt == QLatin1String("row")) {
            setKeyRow(c, kbdNum, span, style);
            c.x += span.x;
        } else {
            setKey(c, kbdNum, span, style, caption + QStringLiteral("Y%1").arg(c.y), font, QString(), QString(),
                   false, false);
            c.y += span.y;
        }
    }
    return true;
}

bool KbdWid::pkKey(const WidStyle &blockStyle)
{
    if (!curKb || !curKb->flds)
        return false;
    bool all = true;
    // pkXY stands before all in the test, so one bad key does not keep the rest from being built.
    for (Fld *f : *curKb->flds)
        all = pkXY(f, blockStyle) && all;
    return all;
}

void KbdWid::kbdGroup(QList<PbKeyDescr> *keys, const QString &name, QWidget *window, QWidget *own, int kbd,
                      bool log)
{
    XmlTabDsr *tab = tabDsr ? tabDsr->findXmlTabVal(name) : nullptr;
    if (!tab) {
        if (log)
            SysLoad::logNoTab(name);
        return;
    }
    curKb = tab;
    curName = name;
    pkList = keys;
    kbdNum = kbd;
    // Block 2 goes into the child named kg2 where the window has one, else straight into the
    // window.
    QWidget *kg = window ? window->findChild<QWidget *>(QStringLiteral("kg%1").arg(kbd)) : nullptr;
    // Copied before setWidget runs, so the block's style starts from the window's whatever that
    // call leaves in dfltStyle.
    const WidStyle winStyle = dfltStyle;
    setWidget(tab->rel, kg ? kg->objectName() : QString(), kg ? nullptr : window, kg, false, nullptr);
    if (!flLvu) {
        logTP(QStringLiteral("KbdWid::kbdGroup:") + name, QStringLiteral("нет или ошибка атрибута lvu"));
        return;
    }
    if (!flKsp && !flKwh) {
        logTP(name, QStringLiteral("нет атрибутов <ksp> и/или <kwh>"));
        return;
    }
    bool ok = false;
    const WidStyle blockStyle = getStyle(winStyle, tab->rel, &ok);
    resetKeyState(kg ? kg : window, own);
    // Keys set straight into the window need the block's corner added; inside kg they count from
    // its own corner. This must follow resetKeyState, which clears orig.
    if (!kg)
        orig = lvu;
    if (!pkKey(blockStyle)) {
        logTP(QStringLiteral("KbdWid::kbdGroup:") + name, QStringLiteral("ошибка описания клавиш"));
        return;
    }
    if (window)
        window->repaint();
}

Widget KbdWid::kbdWidget(const QString &name, const QString &objName, QWidget *parent, int kbd,
                         QList<PbKeyDescr> *keys, bool log)
{
    return kbdWidget(tabDsr ? tabDsr->findXmlTabVal(name) : nullptr, name, objName, parent, kbd, keys, log);
}

Widget KbdWid::kbdWidget(XmlTabDsr *tab, const QString &name, const QString &objName, QWidget *parent, int kbd,
                         QList<PbKeyDescr> *keys, bool log)
{
    Widget res;
    float fx = 1.0f, fy = 1.0f;
    // The scale is set before the early returns, so even a failed call changes it for this
    // builder.
    flScale = getResizeKoef(name, &fx, &fy);
    kx = flScale ? fx : 1.0f;
    ky = flScale ? fy : 1.0f;
    if (!tab) {
        if (log)
            SysLoad::logNoTab(name);
        return res;
    }
    if (!parent) {
        if (log)
            logTP(name, QStringLiteral("родитель равен 0"));
        return res;
    }
    dfltStyle = WidStyle();
    kbf = getPara(tab->rel, QStringLiteral("kbf"), &flKbf);
    ksp = getPara(tab->rel, QStringLiteral("ksp"), &flKsp);
    kwh = getPara(tab->rel, QStringLiteral("kwh"), &flKwh);
    if (!flKbf && !flKsp && !flKwh) {
        logTP(name, QStringLiteral("нет атрибутов <kbf> и/или <ksp> и/или <kwh>"));
        return res;
    }
    // Room for the grid with a gap on every side: kbf.x 4, ksp.x 5 and kwh.x 50 give 5 + 4 * 55 =
    // 225, which is where resizeKey ends the fourth key, 220, plus the last gap.
    const ParaXY natural{ksp.x + kbf.x * (ksp.x + kwh.x), ksp.y + kbf.y * (ksp.y + kwh.y)};
    res = setWidget(tab->rel, objName, parent, nullptr, true, &natural);
    if (!res.widget) {
        if (log)
            logTP(name, QStringLiteral("виджет равен 0"));
        return res;
    }
    bool ok = false;
    res.widget->setStyleSheet(getAltStyle(WidStyle(), tab->rel, &ok).sheet());
    if (!flLvu) {
        if (log)
            logTP(QStringLiteral("KbdWid::kbdWidget:") + name, QStringLiteral("нет или ошибка атрибута lvu"));
        return res;
    }
    curKb = tab;
    curName = name;
    pkList = keys;
    kbdNum = kbd;
    resetKeyState(res.widget, parent);
    flFit = attr(QStringLiteral("chgps"), tab->rel) != QLatin1String("no");
    const WidStyle blockStyle = getStyle(WidStyle(), tab->rel, &ok);
    // A bad key only skips the repaint; the widget is returned with the keys that could be built.
    if (pkKey(blockStyle))
        res.widget->repaint();
    return res;
}

bool KbdWid::kbdKBF(const Widget &cont, QWidget *own, const WidStyle &style, const WidFont &font,
                    const QString &prefix, const ParaXY &grid, const ParaXY &spacing, const ParaXY &cellSize, int y0,
                    int kbd, QList<PbKeyDescr> *keys)
{
    beginFreeKeys(cont.widget, own, spacing, cellSize, y0);
    for (int r = 1; r <= grid.y; ++r) {
        for (int c = 1; c <= grid.x; ++c) {
            // Numbers run along the rows from 1, padded to two digits: with 5 columns, row 2,
            // column 3 gives 2 + 5 + 1 = 8, so prefix08.
            const int n = (c - 1) + grid.x * (r - 1) + 1;
            addDescr(keys, kbd, c, r, {prefix + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'))});
            setKey(ParaXY{c, r}, kbd, ParaXY{1, 1}, style, QString(), font, QString(), flat, false, false);
        }
    }
    showFreeKeys(cont.widget);
    return true;
}

bool KbdWid::kbdOneKlav(const Widget &cont, QWidget *own, const WidStyle &style, const WidFont &font,
                        const ParaXY &spacing, const ParaXY &cellSize, const ParaXY &cell, const ParaXY &span, int y0,
                        const QString &caption, const QString &pk, int kbd, QList<PbKeyDescr> *keys)
{
    beginFreeKeys(cont.widget, own, spacing, cellSize, y0);
    // pk is kept whole as one entry, not split at commas as pkXY does, and an empty one does not
    // hide the key.
    addDescr(keys, kbd, cell.x, cell.y, {pk});
    if (keys)
        qDebug() << "KbdWid::kbdOneKlav pkeylist:" << keys->size();
    setKey(cell, kbd, span, style, caption, font, QString(), flat, false, false);
    showFreeKeys(cont.widget);
    return true;
}
