/*
 * Turns key presses on the cashier's desk into snInPsKey signals and button clicks into kbkxy.
 * keyPressEvent tries its cases in a fixed order: Alt keys, Russian letters, line ends, card and
 * scanner marks, the group separator, the key table and last plain characters. The first case that
 * fits ends the search, so moving one changes which meaning wins. What none of them takes goes to
 * QWidget. flCR carries over from one press to the next.
 */
#include "ui/KasWin.h"

#include <QDebug>
#include <QKeyEvent>

#include "settings/NastrTerm.h"
#include "ui/DeviceWindows.h"
#include "ui/StdWin.h"

// Shared by all desks. While it is empty, F8 is an ordinary key for the key table.
std::function<bool()> KasWin::f8toGS1;

// The table is used through the pointer, so it must outlive the widget. With a null table all keys
// go to QWidget.
KasWin::KasWin(QList<KeyToPkDescr> *keys, QWidget *parent) : QWidget(parent), keyTable(keys)
{
    setupUi(this);
}

// The desk covers the screen and its keys come first: the simulators' panel
// is closed while it shows (the desk's key opens it), and as it was before
// when the cashier has left.
void KasWin::showEvent(QShowEvent *ev)
{
    // Spontaneous events come from the window system, for example on minimising and restoring.
    // They are skipped so that panelBefore keeps the state from before the desk was opened.
    if (!ev->spontaneous()) {
        panelBefore = DeviceWindows::isOpen();
        DeviceWindows::setOpen(false);
    }
    QWidget::showEvent(ev);
}

void KasWin::hideEvent(QHideEvent *ev)
{
    QWidget::hideEvent(ev);
    if (!ev->spontaneous())
        DeviceWindows::setOpen(panelBefore);
}

void KasWin::pbClicked()
{
    // A k of -1 means that the sender gave no usable key, and nothing is emitted.
    const TypeKXY kxy = senderKxy(sender());
    if (kxy.k != -1)
        emit kbkxy(kxy);
}

void KasWin::emitKey(const QString &pk, int kod, int ist, const QString &txt)
{
    emit snInPsKey(InPsKey(pk, kod, ist, txt));
}

void KasWin::keyPressEvent(QKeyEvent *ev)
{
    if (!keyTable) {
        QWidget::keyPressEvent(ev);
        return;
    }
    if (pereklRusLat(ev))
        return;
    int key = ev->key();
    int mods = int(ev->modifiers());
    const QString text = ev->text();
    if (flKeyDbg)
        qDebug() << "KasWin::keyPressEvent:" << text << QString::number(key, 16) << QString::number(mods, 16);

    // Keypad keys count only with a character.
    if (mods & Qt::KeypadModifier) {
        if (text.isEmpty())
            return;
        // Without the keypad bit a digit from the keypad matches the same table entry as one from
        // the main row.
        mods &= ~Qt::KeypadModifier;
    }

    // Alt alone ends here even without a table entry; Alt together with Shift or Ctrl goes on to
    // the steps below.
    if (mods == Qt::AltModifier) {
        if (const KeyToPkDescr *d = findKeyEntry(keyTable, key, Qt::AltModifier))
            emitKey(d->pk, -1, InPsKey::Keyboard, QString());
        return;
    }

    // Russian letters come back as the Latin key at the same place.
    if (key >= 0x0401 && key <= 0x044F) {
        flCR = false;
        // Each Russian string must match its Latin one position by position. "Й" stands at 13 in
        // rusUp, latUp has "Q" there, so the signal carries "Q", code 81, and "Й" as the text to
        // show.
        static const QString rusUp = tr("Ё1234567890-=ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭ\\ЯЧСМИТЬБЮ.");
        static const QString latUp = tr("`1234567890-=QWERTYUIOP[]ASDFGHJKL;'\\ZXCVBNM,./");
        static const QString rusDn = tr("ё1234567890-=йцукенгшщзхъфывапролджэ\\ячсмитьбю.");
        static const QString latDn = tr("`1234567890-=qwertyuiop[]asdfghjkl;'\\zxcvbnm,./");
        static const QString letters =
            tr("ЁЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮёйцукенгшщзхъфывапролджэячсмитьбю");
        const int nr = letters.indexOf(text);
        if (!text.isEmpty() && nr >= 0)
            qDebug() << "KasWin::keyPressEvent ndxrus:" << nr << text;
        // The lookup needs exactly one character; an empty text would otherwise be found at
        // position 0.
        if (text.size() != 1)
            return;
        int i = rusUp.indexOf(text);
        const QString *lat = &latUp;
        const char *label = "KasWin::keyPressEvent rusup:";
        // The key code is the same for both cases of a letter, so the text decides: what is not in
        // the upper-case row is looked up in the lower-case one.
        if (i < 0) {
            i = rusDn.indexOf(text);
            lat = &latDn;
            label = "KasWin::keyPressEvent rusdn:";
        }
        if (i < 0 || i >= lat->size())
            return;
        const QChar l = lat->at(i);
        if (flKeyDbg)
            qDebug() << label << text << l;
        emitKey(QString(l), l.unicode() > 255 ? 0 : l.unicode(), InPsKey::Keyboard, text);
        return;
    }

    int c = 0;
    // A device may end its input with "\r\n". The "\r" counts as Return and sets flCR, and the
    // "\n" right after it is swallowed, so the pair makes one Return. A "\n" on its own counts as
    // Enter. Only Shift alone survives as a modifier of Return.
    if (text == QLatin1String("\r")) {
        flCR = true;
        key = Qt::Key_Return;
        if (mods == Qt::ShiftModifier) {
            c = Qt::Key_Return + Qt::ShiftModifier;
        } else {
            c = Qt::Key_Return;
            mods = 0;
        }
    } else if (text == QLatin1String("\n")) {
        if (flCR) {
            flCR = false;
            return;
        }
        key = Qt::Key_Enter;
        mods = 0;
        c = Qt::Key_Enter;
    } else {
        c = key + mods;
        flCR = false;
    }

    // c includes the modifiers, so only the bare key counts. These marks come before the key
    // table, so no entry there can take them over.
    if (c == Qt::Key_F34) {
        emitKey(QStringLiteral("MAGNKARTA"), c, InPsKey::Card, QStringLiteral("MAGNKARTA"));
        return;
    }
    if (c == Qt::Key_F35) {
        emitKey(QStringLiteral("SCANER"), c, InPsKey::Scanner, QStringLiteral("SCANER"));
        return;
    }
    if (c == Qt::Key_Backspace) {
        emitKey(QStringLiteral("BACKSPACE"), c, InPsKey::Keyboard, QStringLiteral("BACKSPACE"));
        return;
    }
    // 0x1D is the ASCII group separator, 29 in decimal, which is the code sent with GS1.
    if (text.size() == 1 && text.at(0).unicode() == 0x1D) {
        if (flKeyDbg)
            qDebug() << "KasWin::keyPressEvent keyp gs1:" << QString::number(c, 16) << text;
        emitKey(QStringLiteral("GS1"), 29, InPsKey::Keyboard, QStringLiteral("GS1"));
        return;
    }
    // F8 as the group separator of a marking code, when the desk asks for it.
    if (key == Qt::Key_F8 && f8toGS1) {
        const bool asGs = f8toGS1();
        if (flKeyDbg || flKegDbg)
            qDebug() << "KasWin::keyPressEvent key F8:" << QString::number(key, 16) << text
                     << (asGs ? "true" : "false");
        if (asGs) {
            if (flKeyDbg || flKegDbg)
                qDebug() << "KasWin::keyPressEvent keyp F8:" << QString::number(c, 16) << text;
            emitKey(QStringLiteral("GS1"), 29, InPsKey::Keyboard, QStringLiteral("GS1"));
            return;
        }
    }

    if (!keyTable->isEmpty()) {
        if (flKeyDbg)
            qDebug() << "KasWin::keyPressEvent 1:" << keyTable->size();
        if (const KeyToPkDescr *d = findKeyEntry(keyTable, key, mods)) {
            // One entry may stand for several program keys: "A,B" emits A and then B, in that
            // order.
            const QStringList parts = d->pk.split(QLatin1Char(','));
            if (parts.size() > 1) {
                for (int i = 0; i < parts.size(); ++i) {
                    if (flKeyDbg)
                        qDebug() << "KasWin::keyPressEvent pk 1 i:" << parts.size() << parts.at(i) << i;
                    emitKey(parts.at(i), -1, InPsKey::Keyboard, QString());
                }
            } else {
                if (flKeyDbg)
                    qDebug() << "KasWin::keyPressEvent pk 1:" << parts.size() << d->pk;
                emitKey(d->pk, -1, InPsKey::Keyboard, QString());
            }
            return;
        }
        // With a table loaded, an unmatched Ctrl combination must not end up as a typed character.
        // Shift may, since it is part of normal typing.
        if (mods != 0 && mods != Qt::ShiftModifier) {
            if (flKeyDbg)
                qDebug() << "KasWin::keyPressEvent pe 2:";
            QWidget::keyPressEvent(ev);
            return;
        }
    }

    if (key != 0 && key >= 32 && key <= 255) {
        // The key code knows no case: for a typed "a" it is 65, while the text gives 97. So the
        // text decides, and the key is used only when there is no single character.
        int d = key;
        if (text.size() == 1) {
            const QByteArray b = text.toLocal8Bit();
            if (!b.isEmpty())
                d = uchar(b.at(0));
        }
        const QString ch = QString(QChar(d));
        if (flKeyDbg)
            qDebug() << "KasWin::keyPressEvent 4:" << key << ch;
        emitKey(ch, d, InPsKey::Keyboard, ch);
        return;
    }
    // Input with a character but no key code is still passed on as typed text.
    if (key == 0 && text.size() == 1) {
        const QByteArray b = text.toLocal8Bit();
        const int d = b.isEmpty() ? 0 : uchar(b.at(0));
        if (flKeyDbg)
            qDebug() << "KasWin::keyPressEvent 3:" << d << text;
        emitKey(text, d, InPsKey::Keyboard, text);
        return;
    }
    if (flKeyDbg)
        qDebug() << "KasWin::keyPressEvent 5:" << text << QString::number(key, 16) << QString::number(mods, 16);
    QWidget::keyPressEvent(ev);
}
