#include "ui/KbdWid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTableWidget>
#include <QTextEdit>

#include "app/SysLoad.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "tables/XmlTabDsr.h"
#include "ui/LineEdit.h"
#include "ui/MLabel.h"
#include "ui/ProgStyles.h"
#include "ui/WidGeometry.h"

namespace {

QString attr(const QString &name, QList<RelItem> *attrs)
{
    return attrs ? TabDsr::getRelItemValue(name, attrs) : QString();
}

// A widget of a description type under the parent; null for an unknown type.
QWidget *createOfType(const QString &type, QWidget *parent)
{
    if (type == QLatin1String("widget"))
        return new QWidget(parent);
    if (type == QLatin1String("lineedit"))
        return new LineEdit(parent);
    if (type == QLatin1String("textedit"))
        return new QTextEdit(parent);
    if (type == QLatin1String("tabwid"))
        return new QTableWidget(parent);
    if (type == QLatin1String("pushbutton"))
        return new QPushButton(parent);
    if (type == QLatin1String("scrollbar"))
        return new QScrollBar(parent);
    if (type == QLatin1String("listwid"))
        return new QListWidget(parent);
    if (type == QLatin1String("scrollwid"))
        return new QScrollArea(parent);
    if (type == QLatin1String("chekbox"))
        return new QCheckBox(parent);
    if (type == QLatin1String("progressbar"))
        return new QProgressBar(parent);
    if (type == QLatin1String("combobox"))
        return new QComboBox(parent);
    return nullptr;
}

// Whether a built widget is of the class that a kind creates.
bool isOfType(const QWidget *w, const QString &type)
{
    static const QHash<QString, QByteArray> classes = {
        {"widget", "QWidget"},         {"label", "QLabel"},        {"mlabel", "MLabel"},
        {"lineedit", "LineEdit"},      {"textedit", "QTextEdit"},  {"tabwid", "QTableWidget"},
        {"pushbutton", "QPushButton"}, {"scrollbar", "QScrollBar"}, {"listwid", "QListWidget"},
        {"scrollwid", "QScrollArea"},  {"chekbox", "QCheckBox"},   {"progressbar", "QProgressBar"},
        {"combobox", "QComboBox"}};
    return w && classes.value(type) == w->metaObject()->className();
}

bool isKnownType(const QString &type)
{
    static const QStringList known = {"widget",  "label",     "mlabel",    "lineedit", "textedit",
                                      "tabwid",  "pushbutton", "scrollbar", "listwid",  "scrollwid",
                                      "chekbox", "progressbar", "combobox"};
    return known.contains(type);
}

WidFont defaultFont()
{
    if (progStyles)
        return progStyles->dfltFont;
    WidFont f;
    f.family = QStringLiteral("MyriadPro-Regular");
    f.size = 24;
    return f;
}

} // namespace

KbdWid::KbdWid(QObject *parent) : QObject(parent)
{
    frameShapeNames << "NoFrame" << "Box" << "Panel" << "StyledPanel";
    frameShapeValues << QFrame::NoFrame << QFrame::Box << QFrame::Panel << QFrame::StyledPanel;
    frameShadowNames << "Plain" << "Raised" << "Sunken";
    frameShadowValues << QFrame::Plain << QFrame::Raised << QFrame::Sunken;
    curFont = defaultFont();
}

void KbdWid::logTP(const QString &prefix, const QString &text) const
{
    SysLoad::logErrT(prefix + QLatin1Char(' ') + text);
}

ParaXY KbdWid::getPara(QList<RelItem> *attrs, const QString &name, bool *ok) const
{
    ParaXY p;
    bool good = false;
    const QStringList parts = attr(name, attrs).split(QLatin1Char(','));
    if (parts.size() == 2) {
        bool okX = false, okY = false;
        const int x = parts.at(0).trimmed().toInt(&okX);
        const int y = parts.at(1).trimmed().toInt(&okY);
        if (okX && okY) {
            p.x = x;
            p.y = y;
            good = true;
        }
    }
    if (ok)
        *ok = good;
    return p;
}

WidStyle KbdWid::getStyle(const WidStyle &dflt, QList<RelItem> *attrs, bool *ok) const
{
    bool found = false;
    WidStyle st;
    if (progStyles)
        st = progStyles->getWidStyle(attrs, &found);
    if (ok)
        *ok = found;
    return found ? st : dflt;
}

WidStyle KbdWid::getAltStyle(const WidStyle &dflt, QList<RelItem> *attrs, bool *ok) const
{
    if (ok)
        *ok = false;
    const QString name = attr(QStringLiteral("altstyle"), attrs);
    if (name.isEmpty())
        return dflt;
    return progStyles ? progStyles->getWidStyle(name, ok) : WidStyle();
}

int KbdWid::getAlign(const QString &name, QList<RelItem> *attrs, bool *ok) const
{
    if (ok)
        *ok = false;
    if (!listAlgRef || !listAlgFlag)
        SysLoad::setRaznConst();
    const QString text = attr(name, attrs);
    const int i = text.isEmpty() ? -1 : listAlgRef->indexOf(text);
    if (i < 0 || i >= listAlgFlag->size())
        return 0;
    if (ok)
        *ok = true;
    return listAlgFlag->at(i);
}

FrameStyle KbdWid::getFrameStyle(QList<RelItem> *attrs, bool *ok) const
{
    FrameStyle fs;
    if (ok)
        *ok = false;
    const QStringList parts = attr(QStringLiteral("frame"), attrs).split(QLatin1Char(','));
    if (parts.size() != 5)
        return fs;
    const int shape = frameShapeNames.indexOf(parts.at(0).trimmed());
    const int shadow = frameShadowNames.indexOf(parts.at(1).trimmed());
    bool okL = false, okM = false;
    const int lw = parts.at(2).trimmed().toInt(&okL);
    const int mw = parts.at(3).trimmed().toInt(&okM);
    if (shape < 0 || shadow < 0 || !okL || !okM || lw < 0 || lw > 3 || mw < 0 || mw > 3)
        return fs;
    bool found = false;
    const WidStyle st = progStyles ? progStyles->getWidStyle(parts.at(4).trimmed(), &found) : WidStyle();
    if (!found)
        return fs;
    fs.shape = frameShapeValues.at(shape);
    fs.shadow = frameShadowValues.at(shadow);
    fs.lineWidth = lw;
    fs.midLineWidth = mw;
    fs.style = st;
    if (ok)
        *ok = true;
    return fs;
}

void KbdWid::addWidgets(const QString &name)
{
    if (!tabDsr)
        return;
    XmlNamRel *rel = tabDsr->findNRelation(name);
    const QString wadd = attr(QStringLiteral("wadd"), rel ? rel->rel : nullptr);
    if (wadd.isEmpty())
        return;
    const QString from = wadd + QStringLiteral("/в/");
    const QString to = name + QStringLiteral("/в/");
    int pos = 0;
    while (XmlNamRel *child = tabDsr->findNRelPict(from, &pos)) {
        const QString copyName = to + child->n.mid(from.size());
        // The first copy of a name is the one found: later builds add none.
        if (tabDsr->findNRelation(copyName))
            continue;
        auto *copy = new XmlNamRel(copyName);
        copy->file = child->file;
        copy->kind = child->kind;
        *copy->rel = *child->rel;
        tabDsr->xmlObjs->append(copy);
    }
}

Widget KbdWid::widkbdWidget(const QString &name, const QString &objName, QWidget *parent, QWidget *existing,
                            int kbdBase, QList<PbKeyDescr> *keys, bool logMissing, bool createChildren,
                            bool secondScreen)
{
    flFit = true;
    float fx = 1.0f, fy = 1.0f;
    flScale = secondScreen ? getResizeKoef2(name, &fx, &fy) : getResizeKoef(name, &fx, &fy);
    kx = flScale ? fx : 1.0f;
    ky = flScale ? fy : 1.0f;

    Widget res;
    if (!tabDsr)
        return res;
    XmlNamRel *rel = tabDsr->findNRelation(name);
    // Without its description no window is made: the caller sees a null widget.
    if (!rel && parent) {
        if (logMissing)
            SysLoad::logNoTab(name);
        return res;
    }
    addWidgets(name);

    // The window's own attributes come first, then those of the description
    // it refers to; the stored descriptions are left as they are.
    QString bname = name;
    QList<RelItem> attrs;
    if (rel)
        attrs = *rel->rel;
    const QString ref = attr(QStringLiteral("ref"), rel ? rel->rel : nullptr);
    if (!ref.isEmpty()) {
        bname = ref;
        if (XmlNamRel *rrel = tabDsr->findNRelation(ref))
            attrs.append(*rrel->rel);
    }
    curRel = rel;
    curName = bname;

    dfltStyle = WidStyle();
    dfltStyle = getStyle(dfltStyle, &attrs, nullptr);

    if (parent) {
        res = setWidget(&attrs, objName, parent, nullptr, true, nullptr);
        if (!flLvu)
            logTP(QStringLiteral("KbdWid::widkbdWidget:") + name, QStringLiteral("нет или ошибка атрибута lvu"));
        if (!flSize)
            logTP(QStringLiteral("KbdWid::widkbdWidget:") + name, QStringLiteral("нет или ошибка атрибута size"));
    } else {
        res.widget = existing;
        if (rel && existing) {
            const Widget w = setWidget(&attrs, objName, nullptr, existing, false, nullptr);
            res.type = w.type;
        }
    }
    QWidget *win = res.widget;
    if (!win)
        return res;
    setWidHidden(res);

    // Children, in load order. A name met again in another file (a built-in
    // description after the user's own) is built once, from the first; met
    // again in the same file with another kind, it is a widget of its own of
    // the same object name (a form's line edit and label sharing a name).
    const QString childPrefix = bname + QStringLiteral("/в/");
    struct Built { QString file; QStringList types; };
    QHash<QString, Built> built;
    int pos = 0;
    while (XmlNamRel *child = tabDsr->findNRelPict(childPrefix, &pos)) {
        const QString objName = child->n.mid(childPrefix.size());
        QString type = attr(QStringLiteral("wt"), child->rel);
        if (type.isEmpty())
            type = QStringLiteral("widget");
        auto it = built.find(child->n);
        if (it == built.end()) {
            built.insert(child->n, Built{child->file, QStringList{type}});
            widWidget(child->n, objName, win, logMissing, createChildren);
            continue;
        }
        if (it->file != child->file || it->types.contains(type))
            continue;
        it->types.append(type);
        sameNameWidget(child, type, objName, win, createChildren);
    }

    QWidget *clickOwner = parent ? parent : existing;
    const QString kbPrefix = bname + QStringLiteral("/к/");
    const WidStyle winStyle = dfltStyle;
    QSet<QString> seen;
    pos = 0;
    while (XmlTabDsr *kb = tabDsr->findXmlTabValPict(kbPrefix, &pos)) {
        if (seen.contains(kb->n))
            continue;
        seen.insert(kb->n);
        bool ok = false;
        const int n = kb->n.mid(kbPrefix.size()).toInt(&ok);
        if (!ok) {
            SysLoad::logErrT(QStringLiteral("неправильное имя <") + kb->n + QLatin1Char('>'));
            continue;
        }
        dfltStyle = winStyle;
        qDebug() << "KbdWid::widkbdWidget ptdv kbdgroup:" << keys << kb->n << win << kbdBase << n;
        kbdGroup(keys, kb->n, win, clickOwner, kbdBase + n, logMissing);
    }
    dfltStyle = winStyle;
    return res;
}

Widget KbdWid::widWidget(const QString &name, const QString &objName, QWidget *parent, bool logMissing,
                         bool create)
{
    curName = name;
    parentW = parent;
    Widget res;
    QWidget *child = parent ? parent->findChild<QWidget *>(objName) : nullptr;
    if (!child && !create) {
        logTP(name, QStringLiteral("нет виджета ") + objName);
        return res;
    }
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(name) : nullptr;
    if (!rel) {
        if (logMissing)
            SysLoad::logNoTab(name);
        return res;
    }
    res = setWidget(rel->rel, objName, parent, child, create && !child, nullptr);
    if (!res.widget)
        logTP(name, QStringLiteral("ошибка при создании виджета ") + objName);
    return res;
}

// A further widget of an object name already built in this window, of
// another kind: found again by name and kind when the window is built again,
// else created.
Widget KbdWid::sameNameWidget(XmlNamRel *rel, const QString &type, const QString &objName, QWidget *parent,
                              bool create)
{
    curName = rel->n;
    parentW = parent;
    QWidget *child = nullptr;
    for (QWidget *w : parent->findChildren<QWidget *>(objName)) {
        if (isOfType(w, type)) {
            child = w;
            break;
        }
    }
    Widget res;
    if (!child && !create) {
        logTP(rel->n, QStringLiteral("нет виджета ") + objName);
        return res;
    }
    res = setWidget(rel->rel, objName, parent, child, !child, nullptr);
    if (!res.widget)
        logTP(rel->n, QStringLiteral("ошибка при создании виджета ") + objName);
    return res;
}

Widget KbdWid::widWidget(XmlNamRel *rel, const QString &name, const QString &objName, QWidget *parent,
                         bool logMissing)
{
    flScale = true;
    kx = ky = 1.0f;
    curName = name;
    Widget res;
    if (!rel) {
        if (logMissing)
            SysLoad::logNoTab(name);
        return res;
    }
    res = setWidget(rel->rel, objName, parent, nullptr, true, nullptr);
    if (!res.widget)
        logTP(name, QStringLiteral("ошибка при создании виджета ") + objName);
    return res;
}

Widget KbdWid::setWidget(QList<RelItem> *attrs, const QString &objName, QWidget *parent, QWidget *existing,
                         bool create, const ParaXY *dfltSize)
{
    Widget res;
    QString type = attr(QStringLiteral("wt"), attrs);
    if (type.isEmpty())
        type = QStringLiteral("widget");
    res.type = type;
    bool frOk = false;
    const FrameStyle fs = getFrameStyle(attrs, &frOk);
    flFrame = frOk;

    // 1. The widget: created, or the existing one with its frame companion.
    QWidget *w = existing;
    QFrame *frame = nullptr;
    if (!existing && create) {
        if (type == QLatin1String("label")) {
            w = new QLabel(parent);
        } else if (type == QLatin1String("mlabel")) {
            w = new MLabel(parent);
        } else if (isKnownType(type)) {
            if (frOk) {
                frame = new QFrame(parent);
                frame->setObjectName(QStringLiteral("Frame") + objName);
            }
            w = createOfType(type, frame ? static_cast<QWidget *>(frame) : parent);
        }
        if (w)
            w->setObjectName(objName);
    } else if (existing) {
        QWidget *p = parent ? parent : existing->parentWidget();
        if (p)
            frame = p->findChild<QFrame *>(QStringLiteral("Frame") + objName);
        if (frame == existing)
            frame = nullptr;
    }
    res.widget = w;
    res.frame = frame;
    curWidget = w;
    QLabel *label = qobject_cast<QLabel *>(w);

    // 2. Size.
    bool ok = false;
    ParaXY size = getPara(attrs, QStringLiteral("size"), &flSize);
    bool haveSize = flSize;
    if (!haveSize && dfltSize) {
        size = *dfltSize;
        haveSize = true;
    }
    if (haveSize) {
        if (flScale) {
            size.x = int(size.x * kx);
            size.y = int(size.y * ky);
        }
        lastSize = size;
        if (w)
            w->resize(size.x, size.y);
    }

    // 3. Position and placement.
    ParaXY pos = getPara(attrs, QStringLiteral("lvu"), &flLvu);
    if (flLvu) {
        pos.x = int(pos.x * kx);
        pos.y = int(pos.y * ky);
        lvu = pos;
    }
    QWidget *pw = parent ? parent : (w ? w->parentWidget() : nullptr);
    if (flFrame && frame && !parent)
        pw = frame->parentWidget();
    const QString wa = attr(QStringLiteral("wa"), attrs);
    const QString wva = attr(QStringLiteral("wva"), attrs);
    flWa = !wa.isEmpty();
    flWva = !wva.isEmpty();
    if (flLvu && w && pw) {
        const int ww = w->width();
        const int wh = w->height();
        if (pos.y < 0)
            pos.y += pw->height();
        if (wa == QLatin1String("LEFT"))
            pos.x = 5;
        else if (wa == QLatin1String("RIGHT"))
            pos.x = pw->width() - ww;
        else if (wa == QLatin1String("CENTER"))
            pos.x = (pw->width() - ww) / 2;
        if (flWva) {
            const QStringList guides = attr(QStringLiteral("wvwid"), attrs).split(QLatin1Char(','));
            auto guide = [pw](const QString &gname) -> QWidget * {
                if (gname.trimmed().isEmpty())
                    return nullptr;
                QWidget *g = pw->findChild<QWidget *>(QStringLiteral("Frame") + gname.trimmed());
                return g ? g : pw->findChild<QWidget *>(gname.trimmed());
            };
            QWidget *g = guide(guides.value(0));
            if (g) {
                if (wva == QLatin1String("RIGHT")) {
                    pos.x = g->x() + g->width() + 5;
                } else if (wva == QLatin1String("LEFT")) {
                    pos.x = g->x() - ww - 5;
                } else if (wva == QLatin1String("BOTTOM")) {
                    pos.y = g->y() - wh;
                } else if (wva == QLatin1String("TOP")) {
                    pos.y = g->y() + g->height();
                } else if (wva == QLatin1String("VCENTER")) {
                    if (QWidget *h = guide(guides.value(1)))
                        pos.y = (g->y() + g->height() + h->y() - wh) / 2;
                }
            } else if (wva == QLatin1String("BOTTOM")) {
                pos.y = pw->height() - wh;
            } else if (wva == QLatin1String("TOP") || wva == QLatin1String("VCENTER")) {
                pos.y = 5;
            }
        }
    }
    if (flLvu && w) {
        if (flFrame && frame) {
            const int ww = w->width();
            const int wh = w->height();
            const int lw = fs.lineWidth;
            frame->setGeometry(pos.x, pos.y, ww, wh);
            w->setGeometry(3 * lw, 3 * lw, ww - 6 * lw, wh - 6 * lw);
        } else {
            w->move(pos.x, pos.y);
        }
    }

    // 4. Key-cell offset of the key block that follows.
    xy = getPara(attrs, QStringLiteral("xy"), &flXy);

    // 5. Colours.
    const WidStyle st = getStyle(dfltStyle, attrs, &flStyle);
    if (w)
        w->setStyleSheet(st.sheet());

    // 6. Frame.
    if (flFrame) {
        if (label) {
            label->setFrameStyle(fs.shape | fs.shadow);
            label->setLineWidth(fs.lineWidth);
            label->setMidLineWidth(fs.midLineWidth);
        } else if (frame) {
            frame->setFocusPolicy(Qt::NoFocus);
            frame->setFrameShape(QFrame::Shape(fs.shape));
            frame->setFrameShadow(QFrame::Shadow(fs.shadow));
            frame->setLineWidth(fs.lineWidth);
            frame->setMidLineWidth(fs.midLineWidth);
            frame->setStyleSheet(fs.style.sheet());
        }
    }

    // 7. Font: widgets scale down only; the font kept for keys both ways.
    const WidFont base = defaultFont();
    curFont = progStyles ? progStyles->getFont(base, attrs, &ok) : base;
    WidFont wf = curFont;
    if (flScale)
        curFont.size = int(curFont.size * kx);
    if (w) {
        QFont qf = wf.toQFont();
        if (flScale && kx < 1.0f)
            qf.setPointSize(qMax(1, int(wf.size * kx)));
        w->setFont(qf);
    }

    // 8. Visibility, alignment, text, read-only, echo, rows.
    bool okVis = false;
    const int vis = attr(QStringLiteral("vis"), attrs).toInt(&okVis);
    flVis = okVis;
    if (okVis && w) {
        w->setVisible(vis != 0);
        if (frame)
            frame->setVisible(vis != 0);
    }
    const int align = getAlign(QStringLiteral("a"), attrs, &flA);
    if (flA && w) {
        if (label)
            label->setAlignment(Qt::Alignment(align | Qt::AlignVCenter));
        else if (auto *le = qobject_cast<QLineEdit *>(w))
            le->setAlignment(Qt::Alignment(align | Qt::AlignVCenter));
        else if (auto *te = qobject_cast<QTextEdit *>(w))
            te->setAlignment(Qt::Alignment(align));
    }
    const QString hd = attr(QStringLiteral("hd"), attrs);
    if (!hd.isEmpty() && w) {
        if (label)
            label->setText(hd);
        else if (auto *le = qobject_cast<QLineEdit *>(w))
            le->setText(hd);
        else if (auto *te = qobject_cast<QTextEdit *>(w))
            te->setText(hd);
        else if (auto *ab = qobject_cast<QAbstractButton *>(w))
            ab->setText(hd);
    }
    bool kspOk = false, kwhOk = false;
    const ParaXY sp = getPara(attrs, QStringLiteral("ksp"), &kspOk);
    const ParaXY wh = getPara(attrs, QStringLiteral("kwh"), &kwhOk);
    flKsp = kspOk;
    flKwh = kwhOk;
    ksp = kspOk ? sp : ParaXY();
    kwh = kwhOk ? wh : ParaXY();
    ro = attr(QStringLiteral("ro"), attrs);
    if (ro == QLatin1String("1") && w) {
        if (auto *le = qobject_cast<QLineEdit *>(w))
            le->setReadOnly(true);
        else if (auto *te = qobject_cast<QTextEdit *>(w))
            te->setReadOnly(true);
    }
    echo = attr(QStringLiteral("echo"), attrs);
    if (auto *le = qobject_cast<QLineEdit *>(w)) {
        if (echo == QLatin1String("noecho"))
            le->setEchoMode(QLineEdit::NoEcho);
        else if (echo == QLatin1String("parol"))
            le->setEchoMode(QLineEdit::Password);
    }
    bool okRows = false;
    const int r = attr(QStringLiteral("rows"), attrs).toInt(&okRows);
    flRows = okRows;
    if (okRows) {
        rows = r;
        if (auto *tw = qobject_cast<QTableWidget *>(w))
            tw->setRowCount(r);
    }
    flat = attr(QStringLiteral("flat"), attrs);

    // 9. Picture.
    const QString icon = attr(QStringLiteral("icon"), attrs);
    if (!icon.isEmpty() && w) {
        const QString path = srabPath + QStringLiteral("/icon/") + icon;
        if (label) {
            label->setPixmap(QPixmap(path));
        } else if (QByteArray(w->metaObject()->className()) == "QWidget") {
            QPalette pal = w->palette();
            pal.setBrush(QPalette::All, w->backgroundRole(), QBrush(QPixmap(path)));
            w->setPalette(pal);
            w->setAutoFillBackground(true);
        }
    }
    return res;
}

void KbdWid::dbgPrintStyle(const QString &caption, const WidStyle &style) const
{
    qDebug() << "KbdWid::dbgPrintStyle:" << caption << style.name << style.color << style.background;
}

void KbdWid::dbgPrintWidget(const QString &caption, const Widget &wid) const
{
    qDebug() << "KbdWid::dbgPrintWidget:" << caption << wid.widget << wid.type
             << (wid.widget ? wid.widget->geometry() : QRect()) << wid.frame
             << (wid.frame ? wid.frame->geometry() : QRect());
}
