#ifndef Z7_EGAIS_WRITEOFF_SETAVTRPTEXECWIN_H
#define Z7_EGAIS_WRITEOFF_SETAVTRPTEXECWIN_H

// The driver of an automatic run's state window: messages and the protocol
// file, the step and end code with the status file that lets a broken run
// continue, stop and exit, and the waits with a visible elapsed time.
//
// Model code: the state window and the start dialog are reached through
// AvtRptServices, which the window floor installs (egais/writeoff/win/);
// without it a run goes on without a window. The tick of the waits and the
// clock are seams for tests.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>

class QWidget;

// The state window as model code sees it: the labels "Title", "ExecTime",
// "Report", "State" and the message list "Msg".
class AvtRptWindow
{
public:
    virtual ~AvtRptWindow() = default;
    virtual void setLabel(const QString &name, const QString &text) = 0;
    virtual QString label(const QString &name) const = 0;
    virtual QString msgText() const = 0;
    virtual void setMsgText(const QString &text) = 0;
};

// The start dialog of a run that can be continued.
class AvtRptZaprDialog
{
public:
    virtual ~AvtRptZaprDialog() = default;
    // Runs it modally: 1 accepted (start anew or continue), 0 cancelled.
    [[nodiscard]] virtual int exec() = 0;
};

class AvtRptServices
{
public:
    virtual ~AvtRptServices() = default;
    // The state window shown over parent ("Состояние комплексного отчёта"),
    // or null when a widget of it is missing. onOstanov runs on the stop
    // button or Escape (offered only with ostanov), onVihod on the exit button.
    virtual AvtRptWindow *execWin(QWidget *parent, bool ostanov, std::function<void()> onOstanov,
                                  std::function<void()> onVihod) = 0;
    // The start dialog of the window description; *rc its error code (0
    // built). Every program key reaches onKey.
    virtual AvtRptZaprDialog *zaprWin(const QString &title, const QString &screen, const QString &text,
                                      QWidget *parent, int *rc, std::function<void(const QString &)> onKey) = 0;

    static AvtRptServices *services;
};

class SetAvtRptExecWin : public QObject
{
    Q_OBJECT
public:
    explicit SetAvtRptExecWin(const QString &logName = QStringLiteral("SetAvtRptExecWin"));
    ~SetAvtRptExecWin() override;

    // End codes.
    enum { EndOk = 0, EndErr = 1, EndStop = 2, Running = 3, Unknown = 4 };

    [[nodiscard]] bool setWin(QWidget *parent, const QString &protFfn, const QString &statFfn, const QString &title,
                bool *flagOstanov, bool ostanov);
    // The window without a title, a start time or files (the stock
    // object's runs set those themselves); always with the stop button.
    [[nodiscard]] bool openWin(QWidget *parent, bool ostanov);
    void begExec();
    void setTitle(const QString &text);
    void setState(const QString &text);
    void addMsgAvtRptExeWin(const QString &text, bool withTime);
    void setStateMsg(const QString &state, const QString &msg, int step, bool write);
    void setStateAvt(int step, bool write);
    void setStateEnd(int code, bool write);
    int getEndCode() const { return avtEndCode; }
    void setEndCode(int code) { avtEndCode = code; }
    void wrStatAvtZapr();
    void rdStatAvtZapr();
    [[nodiscard]] int setAvtFromZapr();
    QString getAvtname() const;
    void addSlAvtZaprStat(const QStringList &names) { avtStatS += names; }
    void setSlAvtZaprStat(const QStringList &names) { avtStatS = names; }
    void setSiAvtZaprStat(const QList<int> &steps) { avtStatI = steps; }
    // Waits the seconds (-1: 30) in ticks of five a second, the elapsed time
    // counted on and shown after the text; ends at the first tick after a
    // stop was asked for.
    void zadergka(const QString &text, QTime *elapsed, int sec);
    void delWin();
    static QString endText(int code);

    AvtRptWindow *avtRptExecWin = nullptr;
    bool avtRptExecWinOk = false;
    bool *pflagOstanov = nullptr;
    bool flagAvtOstanov = false;
    int avtEndCode = 0;
    QString avtStatDate;
    QList<int> avtStatI;
    QStringList avtStatS;
    int avtStepNo = 0;
    QTime avtTime;
    QString avtProtFfn;
    QString avtStatFfn;

    // Seams: the tick of the waits (200 ms) and the clock.
    int tickMs = 200;
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    // Ticks waited so far (tests count them).
    int ticks = 0;
    // Log lines of the waits (the stock object's waits write none).
    bool logWaits = true;

public slots:
    void slAvtOstanov();
    void slAvtVihod();

private:
    void setStop();
    QString logName;
    QString msgs;       // the message list without a window
};

#endif
