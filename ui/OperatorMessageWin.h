#ifndef Z7_UI_OPERATORMESSAGEWIN_H
#define Z7_UI_OPERATORMESSAGEWIN_H

#ifdef Z7_MODEL_FLOOR
#error "model code does not include ui/"
#endif

// The message window behind operatorMessage() of the model.
class QString;

class OperatorMessageWin
{
public:
    // Installs the window as the model's operator-message hook.
    static void install();
    // A modal information window with the title, the text and one OK button;
    // a text of more lines than kScrollLines gets the scroll buttons.
    static void show(const QString &title, const QString &text);
    static constexpr int kScrollLines = 12;
};

#endif
