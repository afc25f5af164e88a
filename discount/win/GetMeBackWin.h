#ifndef Z7_DISCOUNT_WIN_GETMEBACKWIN_H
#define Z7_DISCOUNT_WIN_GETMEBACKWIN_H

// The windows of the GetMeBack bonus service's reports: the table window
// over the queue or the error folder, and the viewer of one transaction.
class GetMeBackWin
{
public:
    // Puts the windows behind GetMeBack::otchMaker and prosmMaker.
    static void install();
};

#endif
