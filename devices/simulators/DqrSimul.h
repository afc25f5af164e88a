#ifndef Z7_DEVICES_SIMULATORS_DQRSIMUL_H
#define Z7_DEVICES_SIMULATORS_DQRSIMUL_H

#include "devices/DqrPok.h"
#include "devices/MGenerateQRCode.h"

#include <QRect>

#include <functional>
#include <memory>

class BinTabDsr;
class DqrSimulView;

// The QR display simulator ("Симулятор"): the code, the amount and the paid
// and error pictures in a window of the till's own screen, placed by the
// table "Дисплей QR-кода/Симулятор/Положение и размеры окна". The window
// belongs to the driver and goes with it.
class DqrSimul : public DqrPok
{
    Q_OBJECT
public:
    explicit DqrSimul(QObject *parent = nullptr);
    ~DqrSimul() override;

    // 1 when the window is up, 0 without the table or a window.
    [[nodiscard]] int init(const TypeDopOborudDqrParam &parm) override;
    // The window stays.
    void term() override {}
    void clear() override;
    void setQR(const QString &text) override;
    void testLink() override;
    void putOK() override;
    void putERROR() override;
    // "dqrizmentek" keeps the window's present place in the table; 0 when
    // it is kept.
    [[nodiscard]] int prog(const QString &cmd) override;

    // Lets the events run for t ms (in slices of 500 ms from 1000 ms on).
    static void waitTimeout(int t);
    void resize(const QRect &r);

    // The amount of a payment link: "&sum=" in kopecks as roubles ("21900"
    // gives "219.00"), "0.00" without it.
    static QString summaOfLink(const QString &text);
    // The file the last code was written to.
    QString qrFile() const { return qrFileName; }
    DqrSimulView *view() const { return win.get(); }

    // Makes the window; installed by the window floor.
    static std::function<DqrSimulView *()> viewFactory;

    int moduleSize = 7;
    MGenerateQRCode qrGen;
    QString tabFile;
    BinTabDsr *tabDsrXywh = nullptr;
    int x0 = 0;
    int y0 = 0;
    int w = 400;
    int h = 424;

private:
    void showPicture(const QString &name);

    std::unique_ptr<DqrSimulView> win;
    QString qrFileName;
};

#endif
