#ifndef Z7_DEVICES_WIN_DQRSIMULWIN_H
#define Z7_DEVICES_WIN_DQRSIMULWIN_H

// The window of the QR display simulator: the title "lbTitle", the button
// "pbQR" that carries the code or the paid and error pictures, and the
// amount "lbSumma"; 400 x 424 by default.

#include "devices/simulators/DqrSimulView.h"

#include <QWidget>

class QLabel;
class QPushButton;

class DqrSimulWin : public QWidget, public DqrSimulView
{
    Q_OBJECT
public:
    explicit DqrSimulWin(QWidget *parent = nullptr);

    // Lets the QR display simulator show itself in this window.
    static void install();

    void setTitle(const QString &text) override;
    void setSumma(const QString &text) override;
    QString summa() const override;
    void setButtonText(const QString &text) override;
    QString buttonText() const override;
    void setPicture(const QString &file) override;
    bool hasPicture() const override;
    QRect place() const override;
    void setPlace(const QRect &r) override;
    void placeBeside(int w, int h) override;
    void layOut(int w, int h) override;
    // The window is one of the simulators' panel: it shows while the panel
    // is open.
    void showView() override;
    void hideView() override;
    bool isShown() const override;

    QPushButton *pbQR;
    QLabel *lbTitle;
    QLabel *lbSumma;

private:
    bool picture = false;
};

#endif
