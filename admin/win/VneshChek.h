#ifndef Z7_ADMIN_WIN_VNESHCHEK_H
#define Z7_ADMIN_WIN_VNESHCHEK_H

// Receipts handed over as files: another program on the terminal writes a
// text file into the work folder's "dat", one goods line a line (and the
// buyer's INN and name where the settings say), and this module sells it
// through the desk when the cashier is at the desk with no receipt open.
// The folder is polled every few seconds; a file sold, or refused for what
// it holds, is deleted, any other file stays for a later poll (one refused
// for what it is, a second name or past the bound, only once it changes;
// a file not read is told in the log once while it stands). A file is read
// whole before any of its lines goes into the receipt: one that reads short
// sells nothing and waits. Its settings are row 0 of the table "Внешний чек".
//
// Members by file: VneshChek.cpp (settings, poll, registration),
// VneshChekPok.cpp (buyer requisites and the receipt-close question).

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class AvtMain;
class BinTabDsr;
class JrnCurCh;
class QWidget;
class Tellor;

class VneshChek : public QObject
{
    Q_OBJECT
public:
    VneshChek();

    // Finds the settings table and its file (made with its defaults when
    // missing) and reads the line separator and the file mask. Always 1: a
    // missing description or file is logged and the built-in values stay.
    [[nodiscard]] int init();
    // The poll period of the receipt folder in seconds.
    int getIntervalChangeDir() const { return 5; }
    // One poll of the folder; does nothing while a poll is running.
    void testChangeDir();
    // Sells one file; its result code (0 sold, see errList).
    [[nodiscard]] int regChek(const QString &path);
    // A field of row 0 of the settings table; empty (0) when there is none.
    QString getStrParm(const QString &field) const;
    int getIntParm(const QString &field) const;
    void getCodec();
    [[nodiscard]] int getSlFlds();
    // The file masks of the folder listing, read anew from the settings.
    QStringList getFiltr();
    // A goods line as a goods record of the directory, and its quantity;
    // *badField is the position of a field that did not convert.
    QByteArray slToTov(const QStringList &fields, int lineNo, int *badField, bool *ok);
    [[nodiscard]] int slToKol(const QStringList &fields, int *badField, bool *ok);

    // ---- Buyer requisites (VneshChekPok.cpp) ----
    void getTipInnNam();
    // Reads the buyer's INN and name from fileChek; 0, or 3 without the file
    // or when it reads short.
    [[nodiscard]] int getInnNamPok();
    // Whether a line of the file carries a buyer requisite.
    [[nodiscard]] bool isSkipLine(int lineNo, const QString &line);
    // The additional actions on a receipt being closed: asks whether the
    // buyer requisites stay on it unless the settings keep them always.
    // Always true.
    [[nodiscard]] bool dopChek(JrnCurCh *jcc, QWidget *parent);
    // The message of a refusal; the module never refuses.
    QString getLastMsg() const { return QString(); }

    // The desk and the login window the files go to; found through the
    // start-up unless set.
    void setDesk(Tellor *d) { deskSet = d; }
    void setAvt(AvtMain *a) { avtSet = a; }

    QStringList filtr{QStringLiteral("*.vch")};
    int kodStr = 1;
    QStringList slFlds;
    QString razd{QStringLiteral(";")};
    QStringList errList;
    BinTabDsr *tabDsrVch = nullptr;
    QString tabFile;
    QString kodirovka;
    QString fileChek;
    int tipInnNam = 0;
    int raspInnNam = 0;
    QString vidInn, vidNam;
    int strInn = 0, strNam = 0;
    QString innPok, namPok;

private:
    Tellor *desk() const;
    AvtMain *avt() const;
    // The lines of fileChek in its code page, the file read whole; none when
    // it cannot be opened or reads short (a read that fails, a file that
    // grows while it is read).
    std::optional<QStringList> readChekLines() const;
    // getInnNamPok over the lines of the file when given, else over the file.
    [[nodiscard]] int innNamPokOf(const QStringList *lines);
    // Writes the requisites read into the open receipt and shows the
    // subtotal; 0, or 8 when they do not satisfy the settings.
    [[nodiscard]] int applyInnNam(int lineNo, int field, const QString &line);
    QString lineError(int lineNo, int field, const QString &line, int code) const;
    bool polling = false;
    // The files done with that could not be removed (name, size, time of
    // change and number of names), left out of the polls while they stand
    // as they were.
    QSet<QString> notRemoved;
    // The same of the files not read: told once each; those refused for
    // what they are (a second name, past the bound) left out of the polls.
    QSet<QString> toldNotRead, standsRefused;
    // The error the last registration showed at the desk.
    QString shownError;
    Tellor *deskSet = nullptr;
    AvtMain *avtSet = nullptr;
};

// The external-receipt module; null while it is not set up.
extern VneshChek *vneshchek;

#endif
