#ifndef DJAVSTR_H
#define DJAVSTR_H

// The terminal's built-in cash drawer, driven through the peripheral device
// file: one command, the driver forms the opening pulse. Used instead of a
// register's drawer when the drawer hangs on the terminal's own connector
// ("подключение ден. ящика" "встроенный разъём для ДЯ").

#include <QObject>

struct FrTypeDja;

// Whether this build has the connector: true in the terminal build. The
// Windows build has none; there the drawer calls send nothing and succeed.
extern bool vstrDjaDevice;

// Opens the drawer (the body is RidozFunction::openCashDrawer): 0 done, -1
// the request failed, -2 the device cannot be opened. Logs the descriptor
// and the result ("vstrDjaOtkr:").
[[nodiscard]] int vstrDjaOtkr();

// The drawer as a register owns it (the receipt printer on the additional
// register).
class DjaVstr : public QObject
{
    Q_OBJECT
public:
    explicit DjaVstr(QObject *parent = nullptr);

    // Opens the drawer: 0 the command was given, 1 the device could not be
    // opened, 2 it refused the request. The record is not read.
    [[nodiscard]] int djaOtkr(FrTypeDja *dja);
};

#endif
