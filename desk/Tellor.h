#ifndef Z7_DESK_TELLOR_H
#define Z7_DESK_TELLOR_H

#include <QObject>

// The cash desk. While a desk object exists its main window asks it whether
// F8 acts as the group separator of a marking code.
class Tellor : public QObject
{
    Q_OBJECT
public:
    explicit Tellor(QObject *parent = nullptr);
    ~Tellor() override;

    // Whether F8 is the group separator of a marking code now.
    bool getF8toGS1() const;
};

#endif
