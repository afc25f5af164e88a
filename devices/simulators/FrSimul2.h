#ifndef Z7_DEVICES_SIMULATORS_FRSIMUL2_H
#define Z7_DEVICES_SIMULATORS_FRSIMUL2_H

// The register simulator "Симулятор2": the software fiscal register whose
// printed lines also go to a receipt tape on the screen, with a paper
// counter the tester edits (no paper answers 14). Ordinary lines use no
// paper here; bold lines and cuts use one line each. It also serves as an
// additional receipt printer (initDopPrn).
//
// The device factories create it by the model name:
//     FrSimul2 *fr = new FrSimul2;
//     int rc = fr->init(param);      // 0 ready, also after an emergency reset
// Constructing one makes no window and no file; init makes the tape window
// (through tapeFactory, installed by the window floor) and keeps it for
// every later init. The simulator never deletes the window: it goes with the
// program.

#include "devices/FrSimPrn.h"

#include <functional>

class FrSimulTape;

class FrSimul2 : public FrSimPrn
{
    Q_OBJECT
public:
    explicit FrSimul2(QObject *parent = nullptr);

    // Makes the tape window of the form named ("ChekTapeWin2",
    // "ChekTapeWin3"); installed by the window floor.
    static std::function<FrSimulTape *(const QString &form)> tapeFactory;

    [[nodiscard]] int init(TypeDopOborudFrParam param) override;
    [[nodiscard]] int term(QWidget *parent) override;
    [[nodiscard]] int tehnObnul(int mode, QString text) override;
    FrTypeStat stat(QString caller) override;
    FrTypeItogRez itog(JrnCurCh *chek) override;
    [[nodiscard]] int smenaOtkr(int nom, QString name, bool flag) override;
    [[nodiscard]] int printLine(QString text, int align) override;
    [[nodiscard]] int printBold(QString text, int align) override;
    [[nodiscard]] int otrezka(bool full) override;
    [[nodiscard]] int progon() override;
    [[nodiscard]] int initDopPrn(TypeDopOborudDopPrnParam param) override;
    // The paper counter: uses the lines without printing the text.
    [[nodiscard]] int printStr(QString text, int lines) override;

    // Writes the header text, split at every "%", as the "Заголовок" table.
    void setZag();

    FrSimulTape *tape() const override { return tapeWin; }
    int paper = 1000;   // lines of paper left, when there is no tape window
    QString zagText;    // the additional printer's header

protected:
    // What tells the simulators apart.
    QString tapeForm;
    quint16 snoPreset = 63;
    bool countLines = false;   // ordinary lines use paper
    bool cutToFile = true;     // cut marks go to the print file

    // Puts a printed line on the tape (rich text for a bold line).
    void toTape(const QString &line, bool bold);
    // The title and date lines of a reset: 0 or the first line not printed.
    [[nodiscard]] int printTehnTitle();
    [[nodiscard]] int printDateTime();
    // The tape file of the shift after the last closed one: the desk's
    // number, the shift's as six digits and ".cht" in "/dat/".
    QString shiftTapePath() const;
    FrSimulTape *tapeWin = nullptr;
};

#endif
