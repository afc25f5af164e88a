#ifndef DPLPOK_H
#define DPLPOK_H

#include <QObject>

// The customer display driver. Only what the start-up and the shutdown call is here so far.
class DplPok : public QObject
{
    Q_OBJECT
public:
    explicit DplPok(QObject *parent = nullptr);
    // Ends the work with the device at program stop.
    virtual void term();
};

// The customer display; empty when there is none.
extern DplPok *dplPok;

#endif
