#ifndef Z7_TESTS_UI_PANELOPEN_H
#define Z7_TESTS_UI_PANELOPEN_H

// The simulators' panel open while the object lives, as the program starts,
// whatever login or desk window of a test before closed it; the state found
// is put back when it goes.

#include "ui/DeviceWindows.h"

namespace z7test {

class PanelOpen
{
public:
    PanelOpen()
    {
        if (!wasOpen)
            DeviceWindows::setOpen(true);
    }
    ~PanelOpen()
    {
        if (DeviceWindows::isOpen() != wasOpen)
            DeviceWindows::setOpen(wasOpen);
    }
    PanelOpen(const PanelOpen &) = delete;
    PanelOpen &operator=(const PanelOpen &) = delete;

private:
    const bool wasOpen = DeviceWindows::isOpen();
};

} // namespace z7test

#endif
