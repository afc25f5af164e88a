#ifndef Z7_UI_SETRPTEXECWIN_H
#define Z7_UI_SETRPTEXECWIN_H

#include <QObject>
#include <QString>

class QWidget;
class RptExecWin;

// Opens the state window of a long operation for its owner, passes title and
// state texts to it and turns its cancel key into a flag the owner polls.
class SetRptExecWin : public QObject
{
    Q_OBJECT
public:
    explicit SetRptExecWin(QObject *parent = nullptr) : QObject(parent) {}
    ~SetRptExecWin() override { delWin(); }

    [[nodiscard]] bool setWin(QWidget *parent, const QString &title, bool *cancelFlag, bool cancellable);
    void setTitle(const QString &text);
    void setState(const QString &text);
    void delWin();

    RptExecWin *rptWin = nullptr;
    bool rptWinOk = false;
    bool *otmenaFlag = nullptr;

public slots:
    void slOtmena();
};

#endif
