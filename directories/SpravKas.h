#ifndef SPRAVKAS_H
#define SPRAVKAS_H

#include <QObject>

// The cashier directory. Only what the start-up calls is here so far.
class SpravKas : public QObject
{
    Q_OBJECT
public:
    explicit SpravKas(QObject *parent = nullptr);
    // Loads the users and their rights; true on success.
    bool init();
};

extern SpravKas *spravkas;

#endif
