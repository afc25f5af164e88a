#ifndef Z7_UI_STDKLAV_H
#define Z7_UI_STDKLAV_H

#include <QList>
#include <QObject>
#include <QStringList>

#include "ui/Keys.h"
#include "ui/Widget.h"

class LetDigKbd;
class QFont;
class QKeyEvent;
class QPushButton;
class QWidget;

// The standard on-screen keyboard of a window ("Стандартная клавиатура"):
// the function row, the letters and the control keys, driven by its
// LetDigKbd.
class StdKlav : public QObject
{
    Q_OBJECT
public:
    explicit StdKlav(QObject *parent = nullptr);
    ~StdKlav() override;

    // False when the parent is null, or when the keyboard description is
    // missing (the window then has no keyboard, and every call does nothing).
    [[nodiscard]] bool init(QWidget *parent);

    [[nodiscard]] int fkReset(int width);
    QPushButton *setFK(int n, int span, const QString &caption, int pointSize, const QString &pk,
                       const QString &style);
    void balansPsFk();
    void setShiftFK(int n, const QString &caption);
    void setKeyName(const QString &pk, const QString &caption, QFont *font, bool keepSize);
    void setKeyNameForEnter(const QString &caption, QFont *font, bool keepSize);
    void setUprKlavVis(bool visible);
    QKeyEvent *toKeyEvent(const TypeKXY &kxy);
    QString getPk(const TypeKXY &kxy);
    void uprInit();

    Widget block;
    LetDigKbd *kbd = nullptr;
    QString type;
    QStringList row3Names;
    QStringList row3Pks;
    QStringList row3Icons;
    QWidget *parentW = nullptr;
    QList<PbKeyDescr> keys;

signals:
    void sg();

public slots:
    void chgRusLat();
};

#endif
