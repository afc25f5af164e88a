#ifndef AVTMAIN_H
#define AVTMAIN_H

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The login window: the user types his code and presses ВХОД (or Enter);
// the code is looked up in the users directory and the user's role opens
// his mode: the administrator mode for "Админ" and "СисАдмин", the sales
// mode for "Кассир". While the start-up found errors only the system
// administrator may log in.
class AvtMain : public QWidget
{
    Q_OBJECT
public:
    explicit AvtMain(QWidget *parent = nullptr);

    // Logs in by a typed code; answers the message shown to the user (empty
    // when a mode was opened and has ended normally).
    QString avMain(const QString &code);

    // Logs in by a card or a scanned code: the data is classified by the
    // weight-barcode and card table; a card logs in with its decoded code,
    // other data as typed. srcin: 1 card reader, 2 scanner.
    QString scmkParol(const QByteArray &data, int srcin);

    // Rights check of the restart and exit words: the operation's required
    // role ("Перезапуск" or "ВЫХОД" of the access table); 0 lets anyone
    // through, otherwise the code must belong to a user of that role or
    // higher. srcin is the input source (unused).
    bool avProgExit(const QString &password, int srcin, const QString &oper);
    // A key command of the window (a word or a single character).
    void ksk(const QString &cmd);

    // A value of the debug parameters file: "0x" + hexadecimal or a
    // decimal number; -1 for anything else or a missing key.
    static int strToInt(const QString &text);
    // Applies "dat/dbgparm.txt" of the work folder once: its values go to
    // the registers' and the FTP exchange's debug switches, and the file is
    // renamed "dbgparm.txo". Nothing happens while "dbgparm.txo" exists.
    // Answers the values read (Fr0, Fr1, DomNom1, DusKorvex, DusZelmar,
    // Marki, ObmenFtp), empty when nothing was applied.
    static QList<int> setDbgParmFromFile();

    // The error line of the window.
    QString errorText() const;
    QLineEdit *codeEdit() const { return m_code; }
    QPushButton *enterKey() const { return m_enter; }

signals:
    // A stop word for the start-up object (e.g. "ВЫХОД").
    void snTerm(QString mode);

private slots:
    void onEnter();

private:
    void showError(const QString &text);
    void openAdmin();

    QLabel *m_title = nullptr;
    QLabel *m_prompt = nullptr;
    QLineEdit *m_code = nullptr;
    QPushButton *m_enter = nullptr;
    QPushButton *m_exit = nullptr;
    QLabel *m_error = nullptr;
    // The user last logged in, for a break of the same cashier.
    int m_user = 0;
    // The program key ВЫХОД sends the loader's "VIHOD".
    QString m_exitWord = QStringLiteral("VIHOD");
};

#endif
