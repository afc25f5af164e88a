#include "ui/LetDigKbd.h"

#include <QDebug>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>

#include "app/SysLoad.h"
#include "tables/Fld.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "tables/XmlTabDsr.h"
#include "ui/KbdWid.h"
#include "ui/ProgStyles.h"
#include "ui/WidGeometry.h"

namespace {

QString firstBreak(const QString &caption)
{
    QString c = caption;
    const int i = c.indexOf(QLatin1Char('\\'));
    if (i >= 0)
        c[i] = QLatin1Char('\n');
    return c;
}

void fitLines(QPushButton *pb, const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    setWidgetPointSizePoStr(pb, lines.value(0), lines.value(1), false);
}

int localByte(const QString &ch)
{
    const QByteArray b = ch.toLocal8Bit();
    return b.isEmpty() ? 0 : int(uchar(b.at(0)));
}

} // namespace

LetDigKbd::LetDigKbd(const Widget &blk, QList<PbKeyDescr> *keyList, const QString &name, const QString &type,
                     QObject *parent)
    : QObject(parent), kbdType(type), block(blk), keys(keyList)
{
    qDebug() << "LetDigKbd::LetDigKbd:" << name << type;
    if (block.widget)
        buttons = block.widget->findChildren<QPushButton *>();

    charName = name;
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(name) : nullptr;
    const QString ref = rel ? TabDsr::getRelItemValue(QStringLiteral("ref"), rel->rel) : QString();
    if (!ref.isEmpty())
        charName = ref;
    charTab = tabDsr ? tabDsr->findXmlTabVal(charName + QStringLiteral("/Символы")) : nullptr;

    pbShift = getPBKXY(pkToKXY(QStringLiteral("SHIFT")));
    pbCaps = getPBKXY(pkToKXY(QStringLiteral("CAPSLOCK")));
    pbRusLat = getPBKXY(pkToKXY(QStringLiteral("RUSLAT")));
    pbLetSym = getPBKXY(pkToKXY(QStringLiteral("LETSYM")));

    offLook = QStringLiteral("color: black; background: gainsboro");
    onLook = QStringLiteral("color: black; background: gray");
    if (XmlNamRel *looks = tabDsr ? tabDsr->findNRelation(charName + QStringLiteral("/Стили нажатия")) : nullptr) {
        KbdWid kw;
        bool ok = false;
        const WidStyle off = kw.getStyle(WidStyle(), looks->rel, &ok);
        if (ok)
            offLook = off.sheet();
        const WidStyle on = kw.getAltStyle(WidStyle(), looks->rel, &ok);
        if (ok)
            onLook = on.sheet();
    }
    if (pbRusLat)
        pbRusLat->setText(tr("Лат"));
    if (pbLetSym)
        pbLetSym->setText(tr("Симв"));
    setLook(pbShift, false);
    setLook(pbCaps, false);

    if (charTab && charTab->flds) {
        for (Fld *row : *charTab->flds) {
            bool ok = false;
            const int y = row->n.toInt(&ok);
            if (!ok)
                continue;
            QPushButton *found = nullptr;
            for (QPushButton *pb : buttons) {
                const TypeKXY k = toKXY(pb->objectName());
                if (k.k == 1 && k.y == y) {
                    found = pb;
                    break;
                }
            }
            if (found) {
                rowPointSize = getWidgetPointSizeRowChars(found);
                break;
            }
        }
    }
    setKeyChars();
    assignedFk.clear();
    uprVisible = true;

    pkNames << "BACKSPACE" << "SPACE" << "ENTER" << "ESC";
    pkCodes << Qt::Key_Backspace << Qt::Key_Space << Qt::Key_Enter << Qt::Key_Escape;
    for (int i = 1; i <= 12; ++i) {
        pkNames << QStringLiteral("F%1").arg(i);
        pkCodes << Qt::Key_F1 + i - 1;
    }
    pkNames << "F34" << "F35" << "UP" << "DN" << "LEFT" << "RIGHT" << "PGUP" << "PGDN" << "DELETE" << "HOME"
            << "END" << "PERIOD" << "TEST" << "PRINT";
    pkCodes << Qt::Key_F34 << Qt::Key_F35 << Qt::Key_Up << Qt::Key_Down << Qt::Key_Left << Qt::Key_Right
            << Qt::Key_PageUp << Qt::Key_PageDown << Qt::Key_Delete << Qt::Key_Home << Qt::Key_End
            << Qt::Key_Period << Qt::Key_F33 << Qt::Key_Print;
}

void LetDigKbd::setLook(QPushButton *pb, bool on)
{
    if (pb)
        pb->setStyleSheet(on ? onLook : offLook);
}

// ---- Lookups ----

TypeKXY LetDigKbd::pkToKXY(const QString &pk) const
{
    if (keys)
        for (const PbKeyDescr &d : *keys)
            if (d.pkList && d.pkList->size() == 1 && d.pkList->first() == pk)
                return d.kxy;
    TypeKXY none;
    return none;
}

TypeKXY LetDigKbd::pkkToKXY(const QString &pk, int k) const
{
    if (keys)
        for (const PbKeyDescr &d : *keys)
            if (d.kxy.k == k && d.pkList && d.pkList->size() == 1 && d.pkList->first() == pk)
                return d.kxy;
    TypeKXY none;
    return none;
}

QList<TypeKXY> LetDigKbd::listPkToKXY(const QString &pk) const
{
    QList<TypeKXY> list;
    if (keys)
        for (const PbKeyDescr &d : *keys)
            if (d.pkList && d.pkList->size() == 1 && d.pkList->first() == pk)
                list.append(d.kxy);
    qDebug() << "LetDigKbd::listPkToKXY:" << pk << list.size();
    return list;
}

QPushButton *LetDigKbd::getPBKXY(const TypeKXY &kxy) const
{
    if (kxy.k == -1)
        return nullptr;
    for (QPushButton *pb : buttons)
        if (toKXY(pb->objectName()) == kxy)
            return pb;
    return nullptr;
}

// ---- Characters ----

QString LetDigKbd::getRowChars(QList<RelItem> *row) const
{
    if (pbShift)
        return TabDsr::getRelItemValue(shift ? QStringLiteral("chars1") : QStringLiteral("chars0"), row);
    if (pbCaps)
        return TabDsr::getRelItemValue(caps ? QStringLiteral("chars1") : QStringLiteral("chars0"), row);
    return QString();
}

void LetDigKbd::setUprIcon(QPushButton *pb, const QString &icon, bool scale)
{
    pb->setText(QString());
    pb->setIconSize(pb->size());
    if (icon.isEmpty()) {
        pb->setIcon(QIcon());
        return;
    }
    QPixmap pix(srabPath + QStringLiteral("/icon/") + icon);
    if (scale && !pix.isNull())
        pix = pix.scaled(pb->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    pb->setIcon(QIcon(pix));
}

void LetDigKbd::setRowChars(int y, QList<RelItem> *row)
{
    const QString reg = TabDsr::getRelItemValue(QStringLiteral("reg"), row);
    if (reg.isEmpty())
        return;
    const bool symRow = reg == QStringLiteral("сим");
    if (!symRow && reg != (rus ? QStringLiteral("рус") : QStringLiteral("лат")))
        return;
    const QString chars = getRowChars(row);
    if (chars.isEmpty())
        return;
    const bool alt = kbdType == QStringLiteral("альтернативная") && y == 3;
    for (QPushButton *pb : buttons) {
        const TypeKXY k = toKXY(pb->objectName());
        if (k.k != 1 || k.y != y)
            continue;
        const int x = k.x;
        if (alt && symRow) {
            if (uprVisible && x <= row3Pks.size() && x <= row3Icons.size()) {
                const QString icon = row3Icons.at(x - 1);
                if (!icon.isEmpty()) {
                    setUprIcon(pb, icon, false);
                } else {
                    pb->setIcon(QIcon());
                    pb->setText(row3Names.value(x - 1));
                    setWidgetPointSizePoText(pb, pb->text(), 10);
                }
            } else {
                pb->setIcon(QIcon());
                pb->setText(QStringLiteral(" "));
            }
            continue;
        }
        if (alt)
            pb->setIcon(QIcon());
        if (x >= 1 && x <= chars.size()) {
            QString c(chars.at(x - 1));
            if (c == QLatin1String("&"))
                c = QStringLiteral("&&");
            pb->setText(c);
            setWidgetPointSize(pb, rowPointSize);
        }
    }
}

void LetDigKbd::setRows(bool symbols)
{
    if (charTab && charTab->flds) {
        for (Fld *row : *charTab->flds) {
            bool ok = false;
            const int y = row->n.toInt(&ok);
            const bool symRow = TabDsr::getRelItemValue(QStringLiteral("reg"), row->rel) == QStringLiteral("сим");
            if (ok && symRow == symbols)
                setRowChars(y, row->rel);
        }
    }
    if (pbShift && shiftFkNums.size() == fkNormal.size() && fkNormal.size() == fkShifted.size()
        && fkShifted.size() == shiftFkButtons.size()) {
        for (int i = 0; i < shiftFkButtons.size(); ++i)
            shiftFkButtons.at(i)->setText(shift ? fkShifted.at(i) : fkNormal.at(i));
    }
}

void LetDigKbd::setKeyChars()
{
    setRows(false);
}

void LetDigKbd::setSymChars()
{
    setRows(true);
}

QString LetDigKbd::get1XYChar(int y, int x, int *code) const
{
    if (code)
        *code = 0;
    if (!charTab || !charTab->flds)
        return QString();
    const QString want = sym ? QStringLiteral("сим") : (rus ? QStringLiteral("рус") : QStringLiteral("лат"));
    for (Fld *row : *charTab->flds) {
        bool ok = false;
        if (row->n.toInt(&ok) != y || !ok)
            continue;
        const QString reg = TabDsr::getRelItemValue(QStringLiteral("reg"), row->rel);
        if (reg.isEmpty() || reg != want)
            continue;
        const QString chars = getRowChars(row->rel);
        if (x < 1 || x > chars.size())
            return QString();
        const QString written(chars.at(x - 1));
        QString ch = written;
        if (pbShift) {
            const bool upper = caps ? !shift : shift;
            ch = upper ? ch.toUpper() : ch.toLower();
        }
        if (code && reg == QStringLiteral("лат"))
            *code = localByte(written);
        return ch;
    }
    return QString();
}

// ---- State ----

void LetDigKbd::chgShift()
{
    shift = !shift;
    setKeyChars();
    setLook(pbShift, shift);
}

void LetDigKbd::clearShift()
{
    if (!shift)
        return;
    shift = false;
    setKeyChars();
    setLook(pbShift, false);
}

void LetDigKbd::chgCapsLock()
{
    if (!pbCaps)
        return;
    caps = !caps;
    if (sym)
        setSymChars();
    else
        setKeyChars();
    clearShift();
    setLook(pbCaps, caps);
    capsLock = caps;
}

void LetDigKbd::chgLetSym()
{
    if (!pbLetSym)
        return;
    sym = !sym;
    if (!sym) {
        pbLetSym->setText(tr("Симв"));
        setKeyChars();
    } else {
        pbLetSym->setText(tr("Букв"));
        setSymChars();
    }
    clearShift();
    rusReg = rus;
}

void LetDigKbd::chgRusLat()
{
    if (!pbRusLat)
        return;
    if (pbLetSym) {
        sym = true;
        chgLetSym();
    } else {
        sym = false;
    }
    rus = !rus;
    pbRusLat->setText(rus ? tr("Лат") : tr("Рус"));
    setKeyChars();
    clearShift();
    rusReg = rus;
}

void LetDigKbd::setRusLatExt()
{
    qDebug() << "LetDigKbd::setRusLatExt:" << rusReg;
    rus = rusReg;
    if (pbRusLat)
        pbRusLat->setText(rus ? tr("Лат") : tr("Рус"));
    caps = capsLock;
    setLook(pbCaps, caps);
    setKeyChars();
    clearShift();
}

void LetDigKbd::setRusLetSmall()
{
    if (pbLetSym) {
        sym = true;
        chgLetSym();
    } else {
        sym = false;
    }
    caps = true;
    chgCapsLock();
    rus = false;
    chgRusLat();
}

// ---- Touched keys ----

bool LetDigKbd::isStateKey(const QString &pk)
{
    if (pk == QLatin1String("CAPSLOCK"))
        chgCapsLock();
    else if (pk == QLatin1String("SHIFT"))
        chgShift();
    else if (pk == QLatin1String("RUSLAT"))
        chgRusLat();
    else if (pk == QLatin1String("LETSYM"))
        chgLetSym();
    else
        return false;
    return true;
}

QKeyEvent *LetDigKbd::pkToKeyEvent(const QString &pk)
{
    if (pk.size() == 1) {
        clearShift();
        return new QKeyEvent(QEvent::KeyPress, localByte(pk), Qt::NoModifier, pk);
    }
    if (pk == QLatin1String("BACKTAB") || pk == QLatin1String("TAB")) {
        const bool back = pk == QLatin1String("BACKTAB") || shift;
        clearShift();
        return new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    }
    if (isStateKey(pk))
        return nullptr;
    QString rest = pk;
    Qt::KeyboardModifiers mod = Qt::NoModifier;
    if (rest.startsWith(QLatin1String("CTRL+"))) {
        mod = Qt::ControlModifier;
        rest = rest.mid(5);
    } else if (rest.startsWith(QLatin1String("ALT+"))) {
        mod = Qt::AltModifier;
        rest = rest.mid(4);
    } else if (rest.startsWith(QLatin1String("SHIFT+"))) {
        mod = Qt::ShiftModifier;
        rest = rest.mid(6);
    }
    const int i = pkNames.indexOf(rest);
    if (i < 0)
        return nullptr;
    clearShift();
    return new QKeyEvent(QEvent::KeyPress, pkCodes.at(i), mod, QString(QChar(0)));
}

QKeyEvent *LetDigKbd::toKeyEvent(const TypeKXY &kxy)
{
    if (kxy.k == 1) {
        if (sym && kbdType == QStringLiteral("альтернативная") && kxy.y == 3 && kxy.x >= 1
            && kxy.x <= row3Pks.size())
            return pkToKeyEvent(row3Pks.at(kxy.x - 1));
        int code = 0;
        const QString ch = get1XYChar(kxy.y, kxy.x, &code);
        auto *ev = new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, ch.isEmpty() ? QString(QChar(0)) : ch);
        clearShift();
        return ev;
    }
    QStringList *pks = getPkList(kxy, keys);
    if (!pks || pks->isEmpty())
        return nullptr;
    return pkToKeyEvent(pks->first());
}

TypeKey *LetDigKbd::toTypekey(const TypeKXY &kxy)
{
    if (kxy.k == 1) {
        auto *tk = new TypeKey;
        tk->tip = 1;
        get1XYChar(kxy.y, kxy.x, &tk->kod);
        clearShift();
        return tk;
    }
    QStringList *pks = getPkList(kxy, keys);
    if (!pks || pks->isEmpty())
        return nullptr;
    QString pk = pks->first();
    if (pk == QLatin1String("TAB") && shift)
        pk = QStringLiteral("BACKTAB");
    else if (isStateKey(pk))
        return nullptr;
    auto *tk = new TypeKey;
    tk->tip = 2;
    tk->pk = pk;
    clearShift();
    return tk;
}

// ---- Function keys ----

QPushButton *LetDigKbd::fkButton(int n) const
{
    QString name;
    if (n == 0)
        name = QStringLiteral("CTRL+ESC");
    else if (n == 13)
        name = QStringLiteral("ESC");
    else
        name = QStringLiteral("F%1").arg(n);
    return getPBKXY(pkToKXY(name));
}

int LetDigKbd::fkWidth() const
{
    const QPushButton *f1 = fkButton(1);
    return f1 ? f1->width() : 0;
}

int LetDigKbd::fkReset(int width)
{
    const int w = width != 0 ? width : fkWidth();
    fkClear(width);
    return w;
}

void LetDigKbd::fkClear(int width)
{
    shiftFkNums.clear();
    fkNormal.clear();
    fkShifted.clear();
    shiftFkButtons.clear();
    if (width == 0 && !fkButton(1))
        return;
    for (int n = 1; n <= 14; ++n) {
        const int key = n <= 12 ? n : (n == 13 ? 0 : 13);
        QPushButton *pb = fkButton(key);
        if (!pb)
            continue;
        pb->hide();
        if (key == 0)
            pb->setText(tr("Вых"));
        else if (key == 13)
            pb->setText(tr("Отм"));
        else
            pb->setText(tr("Ф") + QString::number(key));
        if (width != 0)
            pb->resize(width, pb->height());
    }
}

QPushButton *LetDigKbd::setFK(int n, int span, const QString &caption, int pointSize, const QString &pk,
                              const QString &style)
{
    QPushButton *pb = fkButton(n);
    if (!pb)
        return nullptr;
    pb->setText(caption);
    if (!assignedFk.contains(pb))
        assignedFk.append(pb);
    if (pointSize != -1)
        setWidgetPointSize(pb, pointSize);
    const TypeKXY kxy = toKXY(pb->objectName());
    if (!pk.isEmpty() && !setPkRepr(kxy, keys, pk))
        SysLoad::logErrT(QStringLiteral("LetDigKbd::setFK: клавиша F%1 не в списке клавиш, %2 не назначена").arg(n).arg(pk));
    if (!style.isEmpty() && progStyles) {
        bool ok = false;
        const WidStyle st = progStyles->getWidStyle(style, &ok);
        pb->setStyleSheet(st.sheet());
    }
    pb->show();
    if (span < 2) {
        // A new caption of a key laid out wide: the shift state brings back
        // the remembered captions, so they change with it.
        const int i = shiftFkNums.indexOf(n);
        if (i >= 0) {
            fkNormal[i] = caption;
            fkShifted[i] = caption;
        }
    }
    if (span >= 2 && span <= 5 && n + span <= 14) {
        QPushButton *last = getPBKXY(TypeKXY{kxy.k, kxy.x + span - 1, kxy.y});
        if (last) {
            last->hide();
            pb->resize(span * pb->width(), pb->height());
            const QString text = firstBreak(caption);
            pb->setText(text);
            if (pointSize == -1)
                fitLines(pb, text);
            const int i = shiftFkNums.indexOf(n);
            if (i >= 0) {
                fkNormal[i] = text;
                fkShifted[i] = text;
            } else {
                shiftFkNums.append(n);
                fkNormal.append(text);
                fkShifted.append(text);
                shiftFkButtons.append(pb);
            }
        }
    }
    // The size asked for, smaller where the caption would not fit its key
    // (the keys of a small screen).
    if (pointSize != -1)
        shrinkToKey(pb);
    return pb;
}

void LetDigKbd::shrinkToKey(QPushButton *pb)
{
    const QStringList lines = pb->text().split(QLatin1Char('\n'));
    QFont f = pb->font();
    const auto fits = [&]() {
        const QFontMetrics fm(f);
        for (const QString &l : lines)
            if (fm.horizontalAdvance(l) > pb->width() - 6)
                return false;
        return lines.size() * fm.height() <= pb->height() - 4;
    };
    while (!fits() && f.pointSize() > 6)
        f.setPointSize(f.pointSize() - 1);
    if (f != pb->font())
        pb->setFont(f);
}

void LetDigKbd::setShiftFK(int n, const QString &caption)
{
    const int i = shiftFkNums.indexOf(n);
    if (i < 0)
        return;
    fkShifted[i] = firstBreak(caption);
    fitLines(shiftFkButtons.at(i), fkShifted.at(i));
    if (shift)
        shiftFkButtons.at(i)->setText(fkShifted.at(i));
}

void LetDigKbd::balansPsFk()
{
    int least = 100;
    for (QPushButton *pb : assignedFk)
        least = qMin(least, pb->font().pointSize());
    for (QPushButton *pb : assignedFk)
        setWidgetPointSize(pb, least);
}

void LetDigKbd::fkInvisible(int n)
{
    if (QPushButton *pb = fkButton(n))
        pb->hide();
}

void LetDigKbd::setKeyName(const QString &pk, const QString &caption, QFont *font, bool keepSize)
{
    QPushButton *pb = getPBKXY(pkToKXY(pk));
    if (!pb)
        return;
    const QString text = firstBreak(caption);
    pb->setText(text);
    if (font)
        pb->setFont(*font);
    if (!keepSize)
        fitLines(pb, text);
}

void LetDigKbd::setKeyIcon(const QString &pk, const QIcon &icon)
{
    if (QPushButton *pb = getPBKXY(pkToKXY(pk)))
        pb->setIcon(icon);
}

void LetDigKbd::keyVisible(const QString &pk, bool visible)
{
    if (QPushButton *pb = getPBKXY(pkToKXY(pk)))
        pb->setVisible(visible);
}

void LetDigKbd::setKeyEnabled(const QString &pk, bool enabled)
{
    for (const TypeKXY &k : listPkToKXY(pk))
        if (QPushButton *pb = getPBKXY(k))
            pb->setEnabled(enabled);
}

// ---- The alternative third row ----

void LetDigKbd::setRow3Name(const QStringList &names)
{
    row3Names = names;
}

void LetDigKbd::setRow3Pk(const QStringList &pks)
{
    row3Pks = pks;
}

void LetDigKbd::setRow3Icon(const QStringList &icons)
{
    row3Icons = icons;
}

void LetDigKbd::setUprKlavVis(bool visible)
{
    uprVisible = visible;
    if (sym)
        setSymChars();
}
