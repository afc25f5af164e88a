#ifndef Z7_DEVICES_WIN_SBPAVT_H
#define Z7_DEVICES_WIN_SBPAVT_H

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/Widget.h"

class AvtWinDlg;
class HelpKlav;
class JrnCurCh;
class LetDigKbd;
class QLabel;
class QTextEdit;
class QWidget;

// The stand-alone SBP payment: no link to a bank. The buyer pays with their
// own phone and shows the result; the cashier confirms or cancels the
// payment in a frameless dialog built from the screen "СБП/Автономный".
// Nothing is sent and nothing is written into the receipt here: the desk
// records the payment when sbpOpl answers 0.
class SbpAvt : public QObject
{
    Q_OBJECT
public:
    explicit SbpAvt(QObject *parent = nullptr);
    ~SbpAvt() override;
    // Builds the dialog: 0, or 4 when the screen has no "Sum" or "Text".
    [[nodiscard]] int init(int mode);
    // Runs the dialog for the amount in kopecks: 0 confirmed, 5 cancelled,
    // or the init result when that was not 0. The receipt and the parent
    // are not used.
    [[nodiscard]] virtual int sbpOpl(qint64 summa, JrnCurCh *chek, QWidget *parent);
    // The text of a result code; it also goes to the messages.
    virtual QString getErrText(int code);
    void lastMsg(int code, const QString &text);
    QString getLastMsg() const { return msgText; }
    void ksk(const QString &pk);

    AvtWinDlg *dialog() const { return dlg; }
    HelpKlav *help() const { return helpKlav; }
    QLabel *sumField() const { return lbSum; }
    QTextEdit *textField() const { return teText; }

public slots:
    void kxy(TypeKXY kxy);
    void slInPsKey(InPsKey key);

private:
    int initRez = 0;
    QString msgText;
    QString pref = QStringLiteral("СБП");
    QString name = QStringLiteral("Автономный");
    AvtWinDlg *dlg = nullptr;
    QList<KeyToPkDescr> keyTab;
    QStringList helpLines;
    HelpKlav *helpKlav = nullptr;
    Widget win;
    Widget keys;
    QList<PbKeyDescr> pbKeys;
    LetDigKbd *kbd = nullptr;
    QLabel *lbSum = nullptr;
    QTextEdit *teText = nullptr;
};

// The component; null unless the SBP settings choose it.
extern SbpAvt *psbpavt;

#endif
