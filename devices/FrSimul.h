#ifndef Z7_DEVICES_FRSIMUL_H
#define Z7_DEVICES_FRSIMUL_H

// The printer simulator: the software fiscal register whose printer is a
// receipt tape on the screen with a paper counter the tester edits. Every
// printed line also uses one line of paper; no paper answers 14.
//
// The device factory creates it for the model "Симулятор":
//     FrSimul *fr = new FrSimul;
//     int rc = fr->init(param);    // 0 ready, 1 ready after an emergency reset
// The tape window comes from tapeFactory (ChekTapeWin::install() on the
// window floor); without it the simulator prints into its print file only.

#include "devices/FrSimPrn.h"

#include <functional>

class FrSimulTape;

class FrSimul : public FrSimPrn
{
    Q_OBJECT
public:
    explicit FrSimul(QObject *parent = nullptr);
    ~FrSimul() override;

    // Makes the tape; installed by the window floor.
    static std::function<FrSimulTape *()> tapeFactory;

    [[nodiscard]] int init(TypeDopOborudFrParam param) override;
    [[nodiscard]] int term(QWidget *parent) override;
    FrTypeStat stat(QString caller) override;
    FrTypeItogRez itog(JrnCurCh *chek) override;
    [[nodiscard]] int tehnObnul(int mode, QString text) override;
    [[nodiscard]] int smenaOtkr(int nom, QString name, bool flag) override;
    [[nodiscard]] int printLine(QString text, int align) override;
    [[nodiscard]] int printBold(QString text, int align) override;
    [[nodiscard]] int otrezka(bool full) override;
    [[nodiscard]] int progon() override;
    QPair<int, QString> tabProg(QString id, QWidget *parent) override;

    FrSimulTape *tape() const override { return tapeWin; }
    int paper = 1000;   // lines of paper left

private:
    // Paper accounting: the lines used off the counter in the window.
    [[nodiscard]] int usePaper(int lines);
    [[nodiscard]] int printTehnTitle();
    FrSimulTape *tapeWin = nullptr;
};

#endif
