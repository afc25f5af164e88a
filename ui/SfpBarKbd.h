#ifndef Z7_SETTINGS_WIN_SFPBARKBD_H
#define Z7_SETTINGS_WIN_SFPBARKBD_H

// The keys of the quick-goods panel: the panel window from its screen
// description, the group keys, the goods keys and the two control rows, laid
// out by the panel's settings (SfpBar). The geometry goes back into the
// settings object, where the cash desk reads it.

#include <QList>
#include <QObject>
#include <QString>

#include "ui/Keys.h"
#include "ui/KbdWid.h"
#include "ui/WidStyle.h"
#include "ui/Widget.h"

class SfpBar;
class QWidget;

class SfpBarKbd : public QObject
{
    Q_OBJECT
public:
    explicit SfpBarKbd(SfpBar *bar, QObject *parent = nullptr);

    [[nodiscard]] bool creKbd(const QString &dsrName, const QString &objName, QWidget *parent, Widget *out, int kbdNum,
                QList<PbKeyDescr> *keys);

    WidStyle getGrpStyle() const;
    WidStyle getGrpVibrStyle() const;
    WidStyle getTovStyle() const;
    WidStyle getTovVibrStyle() const;
    // Reports success and rebuilds nothing.
    [[nodiscard]] int resetTab(const QString &tabName, QString *text);

    QString kbdName;
    QWidget *parentWid = nullptr;
    Widget barWid;
    int kbdNum = 0;
    QList<PbKeyDescr> *keys = nullptr;

private:
    void getKlavGrp();
    void getKlavUprGrp();
    void getKlavTov();
    void getKlavUprTov();
    [[nodiscard]] bool creGrpTovUpr();
    [[nodiscard]] bool creTovUpr();
    [[nodiscard]] bool creUprGrp();
    [[nodiscard]] bool creGrp();
    [[nodiscard]] bool creTov();
    [[nodiscard]] bool creUprTov();
    WidStyle style(const QString &file, const QString &text, const QString &back, bool vibr = false) const;
    WidFont font(int size) const;
    int panelW() const;
    int panelH() const;

    SfpBar *bar;
    KbdWid kw;
};

#endif
