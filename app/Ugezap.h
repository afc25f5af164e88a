#ifndef UGEZAP_H
#define UGEZAP_H

// The modal notice that the program is already running; answers the
// dialog's result.
[[nodiscard]] int ugezap();

#endif
