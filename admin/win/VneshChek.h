#ifndef Z7_ADMIN_WIN_VNESHCHEK_H
#define Z7_ADMIN_WIN_VNESHCHEK_H

// Receipts taken from files of the work folder. So far it holds only what
// the desk asks of it when a receipt is closed: its additional actions on
// the receipt and the message of a refusal.

#include <QObject>
#include <QString>

class JrnCurCh;
class QWidget;

class VneshChek : public QObject
{
    Q_OBJECT
public:
    VneshChek() = default;

    // The additional actions on a receipt being closed; true when the
    // receipt may be closed. The buyer requisites taken from a file stay on
    // the receipt until the files themselves are read by this module.
    bool dopChek(JrnCurCh *jcc, QWidget *parent);
    // The message of the last refusal.
    QString getLastMsg() const { return lastMsg; }

private:
    QString lastMsg;
};

// The external-receipt module; null while it is not set up.
extern VneshChek *vneshchek;

#endif
