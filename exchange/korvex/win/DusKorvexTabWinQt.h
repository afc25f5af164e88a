#ifndef Z7_EXCHANGE_KORVEX_WIN_DUSKORVEXTABWINQT_H
#define Z7_EXCHANGE_KORVEX_WIN_DUSKORVEXTABWINQT_H

// The Korvex link's table window on the screen: a TabWidFileDlg over the
// table file, its program keys handed to the link. It takes the scanner
// input (pwidScMc) while it runs and gives it back when it is deleted.

#include "exchange/korvex/DusKorvexTabWin.h"

#include <QObject>
#include <QPointer>

class TabWidFileDlg;
class QWidget;

class DusKorvexTabWinQt : public QObject, public DusKorvexTabWin
{
    Q_OBJECT
public:
    DusKorvexTabWinQt(QWidget* parent, const Setup& setup, KeyFn onKey, int* result);
    ~DusKorvexTabWinQt() override;
    // Makes these the link's table windows.
    static void install();

    int exec(int col, int row) override;
    void reOutTabWid(int row) override;
    void setRecNum(int row) override;
    void errorErrText(int kind, const QString& text) override;
    void setSelRowBlk(bool on) override;
    void sendPk(const QString& pk) override;
    QString inputText() const override;
    void setInputText(const QString& text) override;
    void focusInput() override;

    TabWidFileDlg* dlg = nullptr;

private:
    QPointer<QWidget> saved;
};

#endif
