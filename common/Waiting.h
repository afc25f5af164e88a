#ifndef WAITING_H
#define WAITING_H

// Pauses on the main thread in steps of 100 ms.
// waitTimProcEvent lets window events run after every step.
void waitTimProcEvent(int ms);
// waitTim lets events run only in pauses above one second, and only after
// the first second.
void waitTim(int ms);
// Returns when the flag becomes true, letting window events run meanwhile.
void waitEvent(bool *flag);

#endif
