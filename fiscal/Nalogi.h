#ifndef NALOGI_H
#define NALOGI_H

#include <QObject>

// The tax model. Only what the start-up calls is here so far.
class Nalogi : public QObject
{
    Q_OBJECT
public:
    explicit Nalogi(QObject *parent = nullptr);
    // Loads the taxes of the registers; true on success.
    bool init();
    // Fills the choice list of the default taxation system of register n.
    void setSysNalogOblDflt(int n);
    // Leaves that choice list of register n as it is.
    void skipSysNalogOblDflt(int n);
};

extern Nalogi *nalogi;

#endif
