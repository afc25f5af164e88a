#ifndef JRN_H
#define JRN_H

#include <QObject>

// The journal record model. Only what the start-up calls is here so far.
class Jrn : public QObject
{
    Q_OBJECT
public:
    explicit Jrn(QObject *parent = nullptr);
    // Loads the journal description; true on success.
    bool init();
};

extern Jrn *jrn;

#endif
