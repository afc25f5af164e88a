#ifndef Z7_FISCAL_WIN_FRERRCASEWIN_H
#define Z7_FISCAL_WIN_FRERRCASEWIN_H

#ifdef Z7_MODEL_FLOOR
#error "model code does not include window code"
#endif

// The operator's window of a register fault behind frErrCaseHook: the
// error window with the title, the register's text and the two buttons,
// red, large bold text.
class FrErrCaseWin
{
public:
    // Installs the window as the register helpers' fault dialogue.
    static void install();
};

#endif
