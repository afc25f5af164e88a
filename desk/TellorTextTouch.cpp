// Touches of the standard key row while the desk waits for a text: the row's
// keys become key presses of the text line, and the typed text is shown on
// the customer display.

#include "desk/Tellor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "common/Globals.h"
#include "devices/display/DplPok.h"

void Tellor::kxyText(const TypeKXY &kxyp)
{
    QKeyEvent *ev = stdKlav.toKeyEvent(kxyp);
    if (!ev)
        return;
    const int code = ev->key() + int(ev->modifiers());
    const bool enter = code == kodVvod || (kodVvod == Qt::Key_Enter && code == Qt::Key_Return);
    if (code == kodVihod) {
        pkHandle(InPsKey(QStringLiteral("SBROS"), -1, InPsKey::Keyboard, QString()));
    } else if (code == kodOtmena) {
        if (textEdit)
            textEdit->clear();
    } else if (enter) {
        textInp = textEdit ? textEdit->text() : QString();
        pkHandle(InPsKey(QStringLiteral("ITOG"), -1, InPsKey::Keyboard, QString()));
    } else if (textEdit) {
        textEdit->setFocus(Qt::OtherFocusReason);
        QApplication::sendEvent(textEdit, ev);
        if (flTextInp) {
            textInp = textEdit->text();
            if (!textInp.isEmpty() && dplPok) {
                // One display line for each piece of the display's width.
                const int width = dp_cl > 0 ? dp_cl : textInp.size();
                QStringList lines;
                for (int i = 0; i < textInp.size(); i += width)
                    lines << textInp.mid(i, width);
                QList<TypeFrDpStr> dpLines = DplPok::plainLines(lines);
                dplPok->setLines(&dpLines, true);
            }
        }
    }
    delete ev;
}
