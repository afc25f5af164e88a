#ifndef SPRAVWGTBAR_H
#define SPRAVWGTBAR_H

#include <QObject>

// Weight barcodes and cards. Only what the start-up calls is here so far.
class SpravWgtBar : public QObject
{
    Q_OBJECT
public:
    explicit SpravWgtBar(QObject *parent = nullptr);
    // Loads the table "Штрихкоды и карты"; true on success.
    bool init();
};

extern SpravWgtBar *spravwgtbar;

#endif
