#include "ui/OperatorMessageWin.h"

#include "common/OperatorMessage.h"
#include "ui/PopupWins.h"

#include <QMessageBox>
#include <QRegularExpression>

#include "app/SysLoad.h"

void OperatorMessageWin::install()
{
    setOperatorMessageHook(&OperatorMessageWin::show);
}

void OperatorMessageWin::show(const QString &title, const QString &text)
{
    // The till's own message window, the size of the screen, the text in a
    // field of its own: a long report (a register's state runs to some forty
    // lines) keeps its button on the screen and scrolls with the arrow
    // buttons and keys.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (dk_width <= 0 || dk_height <= 0) {
        // Before the start-up knows the screen: the plain message box.
        QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
        return;
    }
    static_cast<void>(errCase(title, lines.join(QStringLiteral("\r\n")), QStringLiteral("OK"), QString(), false, // one button: it only informs
                              nullptr, false, lines.size() > kScrollLines));
}
