#ifndef Z7_DIRECTORIES_SPRAVTOV_H
#define Z7_DIRECTORIES_SPRAVTOV_H

#include <QObject>

class BinTabDsr;

// The goods directory.
class SpravTov : public QObject
{
    Q_OBJECT
public:
    explicit SpravTov(QObject *parent = nullptr);

    BinTabDsr *tovDsr = nullptr;  // goods record layout ("Товары/Товары")
    int recLen = 0;               // goods record length
};

// The goods directory; null until it is loaded.
extern SpravTov *spravtov;

#endif
