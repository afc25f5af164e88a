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
};

extern Nalogi *nalogi;

#endif
