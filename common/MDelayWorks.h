#ifndef MDELAYWORKS_H
#define MDELAYWORKS_H

class MDelayWorks
{
public:
    static void sleepMs(unsigned long ms);
    static void sleepUs(unsigned long us);
    static void sleepNs(unsigned long ns);
    // Waits in a nested event loop; window events are handled meanwhile.
    static void delayMs(int ms);
};

#endif
