#ifndef Z7_DEVICES_SERVICE_WIN_TERMINAL_H
#define Z7_DEVICES_SERVICE_WIN_TERMINAL_H

// The system administrator's service console ("Терминал"): a command line,
// run as a shell command on the terminal, sent to the fiscal register as a
// test command ("fr ..."), or naming a command file of the folder "terminal"
// of the exchange folder ("ln N;file" runs one line of it, "fl file" all of
// them); "//" marks a comment. The output of the run is collected below the
// line. Reached only from the administrator's menu item "TERMINAL".

#include "ui/FocusWatch.h"
#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/PopupWins.h"
#include "ui/StdKlav.h"

#include <QObject>
#include <QStringList>

#include <optional>

class LineEdit;
class OleTest;
class PoiskWin;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTextEdit;
class QWidget;

class Terminal : public QObject
{
    Q_OBJECT
public:
    Terminal();
    ~Terminal() override;

    // Builds the window over the parent; the keyboard panel, or null when a
    // widget, the error window or the keyboard is missing.
    QWidget *init(QWidget *parent);
    // Runs the window modally as the receiver of scanner and card input.
    void exec();
    void error(const QString &text);
    // Appends the text to the output, no separator added.
    void toVivod(const QString &text);
    void setNewFk();

    // The console commands; 0 done, else the code they reported.
    [[nodiscard]] int pFrTest(const QString &line);
    [[nodiscard]] int pLnParm(const QString &line);
    [[nodiscard]] int pLnTest(const QString &line);
    // The line of the command file; 1 when there is none (why says why a
    // refused file was not read).
    [[nodiscard]] int pCmdFomFile(QString *why = nullptr);
    void pFlParm(const QString &line);
    [[nodiscard]] int pFlTest(const QString &line);
    // A line for the OLE component's test client; shows the line, the code
    // and the answer. The desktop build makes the client at init.
    [[nodiscard]] int pOleTest(const QString &line);

    QWidget *parentW = nullptr;
    PoiskWin *dialog = nullptr;
    QWidget *window = nullptr;
    QLabel *title = nullptr;
    LineEdit *vvod = nullptr;
    QTextEdit *vivod = nullptr;
    QPushButton *pbExec = nullptr;
    QPushButton *pbClear = nullptr;
    QPushButton *pbExit = nullptr;
    StdKlav klav;
    int exitKey = 0;
    bool focusGuard = true;
    ErrWin errWin;
    bool errOpening = false;
    QString cmdDir;
    // The lines of the command file; none when it is missing or refused
    // (why says why for a refused one).
    std::optional<QStringList> trustedCmdLines(QString *why = nullptr) const;
    int lineNum = 0;
    QString cmdFileName;
    QString fileLine;
    QStringList runList;
    OleTest *oleTest = nullptr;   // owned

public slots:
    void slExit();
    void slClear();
    void slExec();
    void kxy(TypeKXY k);
    void slInPsKey(InPsKey key);
    void slVvod(QKeyEvent *ev);
    void slFocusChanged(QWidget *old, QWidget *now);
    void errClick();

private:
    QString cmdFile() const;
    // A line run as a shell command; false (and the run stops) on an error.
    [[nodiscard]] bool runShell(const QString &line);
    FocusWatch focusWatch;  // last, so that it goes first
};

#endif
