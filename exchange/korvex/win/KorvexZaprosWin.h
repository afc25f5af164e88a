#ifndef Z7_EXCHANGE_KORVEX_WIN_KORVEXZAPROSWIN_H
#define Z7_EXCHANGE_KORVEX_WIN_KORVEXZAPROSWIN_H

// The two request windows of the Korvex receipt flows, full-screen modal
// dialogs built once from their screen descriptions: the invoice-data
// window asks for the number or the date of a new invoice, the
// confirmation window asks yes or no. Keys go to the link's key rules; the
// window does what they answer.

#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/Widget.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class AvtWinDlg;
class DusKorvex;
class HelpKlav;
class LetDigKbd;
class LineEdit;
class QLabel;
class QTextEdit;

class KorvexZaprosWin : public QObject
{
    Q_OBJECT
public:
    // One object per link, a child of it.
    explicit KorvexZaprosWin(DusKorvex *link);
    ~KorvexZaprosWin() override;

    // Builds (again) one window; a part that cannot be built leaves the
    // rest working.
    void initTnze(bool sized, int width, int height);
    void initZapr(bool sized, int width, int height);
    // The questions: 0 confirmed (and the typed text), 1 cancelled.
    [[nodiscard]] int execTnze(const QString &kgt, const QString &nazv, QString *text);
    [[nodiscard]] int execZapr(const QString &title, const QString &text);

    // The window object of a link, made on first use.
    static KorvexZaprosWin *of(DusKorvex *link);
    // Installs the link's maker of the two windows.
    static void install();

    // One window and its parts.
    struct Pane
    {
        AvtWinDlg *dlg = nullptr;
        Widget content;
        Widget keys;
        QList<KeyToPkDescr> keyTab;
        QStringList helpLines;
        QList<PbKeyDescr> pbKeys;
        LetDigKbd *kbd = nullptr;
        HelpKlav *helpKlav = nullptr;
    };
    Pane tnze, zapr;
    LineEdit *vvod = nullptr;
    QLabel *kgt = nullptr, *nazv = nullptr, *zag = nullptr;
    QTextEdit *text = nullptr;

public slots:
    void kxyTnze(TypeKXY kxy);
    void slInPsKeyTnze(InPsKey key);
    void kxyZapr(TypeKXY kxy);
    void slInPsKeyZapr(InPsKey key);

private:
    void build(Pane *p, const QString &screen, const QString &prefix, const QString &objName,
               const QString &kbdName, const QString &kbdObj, bool sized, int width, int height);
    static void clear(Pane *p);
    QString touched(Pane *p, const TypeKXY &kxy);
    void keyTnze(const QString &pk);
    void keyZapr(const QString &pk);
    [[nodiscard]] int run(AvtWinDlg *dlg, QWidget *focus);

    DusKorvex *link;
};

#endif
