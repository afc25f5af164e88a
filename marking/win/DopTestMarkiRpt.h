#ifndef Z7_MARKING_WIN_DOPTESTMARKIRPT_H
#define Z7_MARKING_WIN_DOPTESTMARKIRPT_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "ui/FocusWatch.h"
#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/PoiskWin.h"
#include "ui/PopupWins.h"
#include "ui/Widget.h"

class HelpKlav;
class LetDigKbd;
class LineEdit;
class QLabel;
class QWidget;

// "Дополнительная проверка маркированного товара" of the administrator: one
// mark, scanned or typed, checked or written off at the outside mark-check
// service for the taxpayer of the main or of the additional register,
// through the back-office link.
class DopTestMarkiRpt : public QObject
{
    Q_OBJECT
public:
    // ok: whether the dialog was built.
    DopTestMarkiRpt(bool *ok, QWidget *parent);
    ~DopTestMarkiRpt() override;
    // Runs the dialog: 0 when left through its OK ("ВЫЙТИ", F10), else -1.
    [[nodiscard]] int exec();
    // Makes the administrator's entry of this name open the dialog.
    static void install();

    PoiskWin *window() const { return win; }
    LineEdit *input() const { return vvod; }
    QLabel *title() const { return zagolovok; }
    QString errText() const;

signals:
    void enter();
    void esc();

public slots:
    void kxy(TypeKXY kxy);
    void slInPsKey(InPsKey key);
    void slFocusChanged(QWidget *old, QWidget *now);
    void errClick();

private:
    [[nodiscard]] bool setParent(QWidget *parent);
    void pkHandle(InPsKey key);
    QString getMarka() const;
    [[nodiscard]] bool markaToSend(QString *marka);
    [[nodiscard]] int dopCheckMarka(const QString &inn);
    [[nodiscard]] int dopOutMarka(const QString &inn);
    void run(bool out, int fr);
    void error(const QString &text);
    void notice(const QString &text);   // a confirmation, in the message colours
    void show(int kind, const QString &text);
    void vvodClear();

    QPointer<PoiskWin> win;   // gone with its parent, if that goes first
    QList<KeyToPkDescr> keyTab;
    QStringList helpLines;
    Widget mainWid;
    ErrWin errWin;
    HelpKlav *helpKlav = nullptr;
    Widget kbdWid;
    QList<PbKeyDescr> pbKeys;
    LetDigKbd *kbd = nullptr;
    QLabel *zagolovok = nullptr;
    LineEdit *vvod = nullptr;
    bool flMsg = false;
    FocusWatch focusWatch;  // last, so that it goes first
};

#endif
