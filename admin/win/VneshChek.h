#ifndef Z7_ADMIN_WIN_VNESHCHEK_H
#define Z7_ADMIN_WIN_VNESHCHEK_H

// Receipts taken from files of the work folder. So far it holds its
// settings (the table "Внешний чек") and what the desk asks of it when a
// receipt is closed: its additional actions on the receipt and the message
// of a refusal. The folder poll that sells the files comes with the
// registration of the files.

#include <QObject>
#include <QString>
#include <QStringList>

class BinTabDsr;
class JrnCurCh;
class QWidget;

class VneshChek : public QObject
{
    Q_OBJECT
public:
    VneshChek() = default;

    // Finds the settings table and its file (made with its defaults when
    // missing) and reads the line separator and the file mask. Always 1: a
    // missing description or file is logged and the built-in values stay.
    int init();
    // The poll period of the receipt folder in seconds.
    int getIntervalChangeDir() const { return 5; }
    // A field of row 0 of the settings table; empty when there is none.
    QString getStrParm(const QString &field) const;
    // The file masks of the folder listing, read anew from the settings.
    QStringList getFiltr();

    // The additional actions on a receipt being closed; true when the
    // receipt may be closed. The buyer requisites taken from a file stay on
    // the receipt until the files themselves are read by this module.
    bool dopChek(JrnCurCh *jcc, QWidget *parent);
    // The message of the last refusal.
    QString getLastMsg() const { return lastMsg; }

    QStringList filtr{QStringLiteral("*.vch")};
    QString razd{QStringLiteral(";")};
    BinTabDsr *tabDsrVch = nullptr;
    QString tabFile;

private:
    QString lastMsg;
};

// The external-receipt module; null while it is not set up.
extern VneshChek *vneshchek;

#endif
