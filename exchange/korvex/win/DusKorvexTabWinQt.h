#ifndef Z7_EXCHANGE_KORVEX_WIN_DUSKORVEXTABWINQT_H
#define Z7_EXCHANGE_KORVEX_WIN_DUSKORVEXTABWINQT_H

// The Korvex link's table windows on the screen: a TabWidFileDlg that takes
// the scanner input while it runs and gives it back when it is deleted.

#include "exchange/korvex/DusKorvexTabWin.h"

#include <QObject>
#include <QPointer>

class TabWidFileDlg;

class DusKorvexTabWinQt : public QObject, public DusKorvexTabWin
{
    Q_OBJECT
public:
    DusKorvexTabWinQt(QWidget* parent, const Setup& setup, int* result);
    ~DusKorvexTabWinQt() override;

    [[nodiscard]] int exec(int col, int row, const TypeErrText_& e) override;
    void reOutTabWid(int row) override;
    void setRecNum(int row) override;
    void errorErrText(const TypeErrText_& e) override;
    void setSelRowBlk(bool on) override;
    void sendPk(const QString& pk) override;
    QString vvodText() const override;
    void setVvodText(const QString& text) override;
    void focusVvod() override;
    QWidget* widget() const override;

    TabWidFileDlg* dlg = nullptr;

    // Puts these windows behind DusKorvexTabWin::make.
    static void install();

private:
    QPointer<QWidget> saved;
};

#endif
