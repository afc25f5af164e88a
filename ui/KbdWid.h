#ifndef Z7_UI_KBDWID_H
#define Z7_UI_KBDWID_H

#include <QList>
#include <QObject>
#include <QStringList>

#include "tables/RelItem.h"
#include "ui/Keys.h"
#include "ui/ParaXY.h"
#include "ui/WidStyle.h"
#include "ui/Widget.h"

class Fld;
class QPushButton;
class QWidget;
class XmlNamRel;
class XmlTabDsr;

// Frame settings of a "frame" attribute: shape, shadow, line widths, style.
struct FrameStyle
{
    int shape = 0;
    int shadow = 0;
    int lineWidth = 0;
    int midLineWidth = 0;
    WidStyle style;
};

// Builds windows, widgets and on-screen key blocks from the screen
// descriptions. One builder serves one build: the state of a call (default
// style, font, flat, offsets, scale factors) carries over into the next call
// on the same builder. The built widgets belong to their Qt parents.
class KbdWid : public QObject
{
    Q_OBJECT
public:
    explicit KbdWid(QObject *parent = nullptr);

    // ---- Windows and widgets ----
    Widget widkbdWidget(const QString &name, const QString &objName, QWidget *parent, QWidget *existing,
                        int kbdBase, QList<PbKeyDescr> *keys, bool logMissing = true,
                        bool createChildren = true, bool secondScreen = false);
    Widget widWidget(const QString &name, const QString &objName, QWidget *parent, bool logMissing,
                     bool create);
    Widget widWidget(XmlNamRel *rel, const QString &name, const QString &objName, QWidget *parent,
                     bool logMissing);
    Widget setWidget(QList<RelItem> *attrs, const QString &objName, QWidget *parent, QWidget *existing,
                     bool create, const ParaXY *dfltSize);
    ParaXY getPara(QList<RelItem> *attrs, const QString &attr, bool *ok) const;
    WidStyle getStyle(const WidStyle &dflt, QList<RelItem> *attrs, bool *ok) const;
    WidStyle getAltStyle(const WidStyle &dflt, QList<RelItem> *attrs, bool *ok) const;
    int getAlign(const QString &attr, QList<RelItem> *attrs, bool *ok) const;
    FrameStyle getFrameStyle(QList<RelItem> *attrs, bool *ok) const;
    void addWidgets(const QString &name);

    // ---- On-screen key blocks ----
    // Hands the clicks of every key of a block to the nearest widget up from
    // the block that takes them (a pbClicked() slot), at most once a key: a
    // keyboard built inside a dialog's inner widget then reaches the dialog.
    static void connectKeys(QWidget *block);
    Widget kbdWidget(const QString &name, const QString &objName, QWidget *parent, int kbdNum,
                     QList<PbKeyDescr> *keys, bool log = true);
    Widget kbdWidget(XmlTabDsr *tab, const QString &name, const QString &objName, QWidget *parent,
                     int kbdNum, QList<PbKeyDescr> *keys, bool log = true);
    [[nodiscard]] bool kbdGroup(QList<PbKeyDescr> *keys, const QString &name, QWidget *window, QWidget *owner, int kbdNum,
                  bool log = true);
    [[nodiscard]] bool pkKey(const WidStyle &blockStyle);
    [[nodiscard]] bool pkXY(Fld *key, const WidStyle &blockStyle);
    [[nodiscard]] bool setKey(const ParaXY &cell, int kbdNum, const ParaXY &span, const WidStyle &style,
                const QString &caption, const WidFont &font, const QString &icon, const QString &flatText,
                bool stretch, bool hidden);
    [[nodiscard]] bool setKeyRow(const ParaXY &cell, int kbdNum, const ParaXY &span, const WidStyle &style);
    void resizeKey(QPushButton *pb, const ParaXY &cell, const ParaXY &span);
    [[nodiscard]] bool kbdKBF(const Widget &container, QWidget *owner, const WidStyle &style, const WidFont &font,
                const QString &prefix, const ParaXY &grid, const ParaXY &spacing, const ParaXY &cellSize,
                int y0, int kbdNum, QList<PbKeyDescr> *keys);
    [[nodiscard]] bool kbdOneKlav(const Widget &container, QWidget *owner, const WidStyle &style, const WidFont &font,
                    const ParaXY &spacing, const ParaXY &cellSize, const ParaXY &cell, const ParaXY &span,
                    int y0, const QString &caption, const QString &pk, int kbdNum, QList<PbKeyDescr> *keys);

    void dbgPrintStyle(const QString &caption, const WidStyle &style) const;
    void dbgPrintWidget(const QString &caption, const Widget &wid) const;

    // Scale factors of the build (1.0 when scaling is off).
    float kx = 1.0f;
    float ky = 1.0f;
    bool flScale = false;

private:
    void logTP(const QString &prefix, const QString &text) const;
    Widget sameNameWidget(XmlNamRel *rel, const QString &type, const QString &objName, QWidget *parent,
                          bool create);
    void resetKeyState(QWidget *container, QWidget *owner);
    // Set-up and end of the keys built without a description.
    void beginFreeKeys(QWidget *cont, QWidget *own, const ParaXY &spacing, const ParaXY &cellSize, int y0);
    void showFreeKeys(QWidget *cont);

    XmlNamRel *curRel = nullptr;
    XmlTabDsr *curKb = nullptr;
    QString curName;
    QWidget *parentW = nullptr;
    QWidget *owner = nullptr;
    QWidget *container = nullptr;
    QList<PbKeyDescr> *pkList = nullptr;
    int kbdNum = 0;

    QWidget *curWidget = nullptr;
    ParaXY lastSize;
    ParaXY xy, lvu, orig, kbf, ksp, kwh, sht;
    WidStyle dfltStyle;
    WidFont curFont;
    QString echo, ro, flat;
    int rows = 0;

    QStringList frameShapeNames, frameShadowNames;
    QList<int> frameShapeValues, frameShadowValues;

    bool flKbf = false, flKsp = false, flKwh = false, flSize = false, flLvu = false, flStyle = false,
         flVis = false, flA = false, flXy = false, flWa = false, flWva = false, flRows = false,
         flFrame = false;
    bool flFit = true;
};

#endif
