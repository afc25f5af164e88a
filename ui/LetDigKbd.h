#ifndef Z7_UI_LETDIGKBD_H
#define Z7_UI_LETDIGKBD_H

#include <QIcon>
#include <QList>
#include <QObject>
#include <QStringList>

#include "tables/RelItem.h"
#include "ui/Keys.h"
#include "ui/Widget.h"

class QFont;
class QKeyEvent;
class QPushButton;
class XmlTabDsr;

// An on-screen touch turned into a character (tip 1, its one-byte code or 0)
// or a program key (tip 2).
struct TypeKey
{
    int tip = 0;
    int kod = 0;
    QString pk;
};

// The behaviour of an on-screen keyboard built by the screen builder: the
// characters of the current layout (Russian, Latin, symbols, with Shift and
// Caps Lock) on the character keys (block 1), the state keys, the row of
// function keys, and touched keys turned into key events or TypeKey records.
class LetDigKbd : public QObject
{
    Q_OBJECT
public:
    LetDigKbd(const Widget &block, QList<PbKeyDescr> *keys, const QString &name, const QString &type,
              QObject *parent = nullptr);

    QKeyEvent *toKeyEvent(const TypeKXY &kxy);
    TypeKey *toTypekey(const TypeKXY &kxy);

    QPushButton *setFK(int n, int span, const QString &caption, int pointSize, const QString &pk,
                       const QString &style);
    // Hides the function keys and gives them their plain captions; a width
    // other than 0 is given to each. Answers the keys' width (that of F1
    // when 0 is given; 0 without an F1).
    [[nodiscard]] int fkReset(int width);
    // fkReset for a caller that needs no width.
    void fkClear(int width);
    int fkWidth() const;
    void setShiftFK(int n, const QString &caption);
    void balansPsFk();
    void fkInvisible(int n);
    void setKeyName(const QString &pk, const QString &caption, QFont *font, bool keepSize);
    void setKeyIcon(const QString &pk, const QIcon &icon);
    void keyVisible(const QString &pk, bool visible);
    void setKeyEnabled(const QString &pk, bool enabled);

    TypeKXY pkToKXY(const QString &pk) const;
    TypeKXY pkkToKXY(const QString &pk, int k) const;
    QList<TypeKXY> listPkToKXY(const QString &pk) const;
    QPushButton *getPBKXY(const TypeKXY &kxy) const;

    void setRusLatExt();
    void setRusLetSmall();
    void chgShift();
    void clearShift();
    void chgCapsLock();
    void chgRusLat();
    void chgLetSym();

    void setRow3Name(const QStringList &names);
    void setRow3Pk(const QStringList &pks);
    void setRow3Icon(const QStringList &icons);
    void setUprKlavVis(bool visible);

    QString getTabname() const { return charName; }
    QString get1XYChar(int y, int x, int *code) const;

    bool isShift() const { return shift; }
    bool isCaps() const { return caps; }
    bool isRus() const { return rus; }
    bool isSym() const { return sym; }

private:
    // The key's font made smaller until its caption fits it.
    static void shrinkToKey(QPushButton *pb);
    QKeyEvent *pkToKeyEvent(const QString &pk);
    QString getRowChars(QList<RelItem> *row) const;
    void setRowChars(int y, QList<RelItem> *row);
    void setKeyChars();
    void setSymChars();
    void setRows(bool symbols);
    void setUprIcon(QPushButton *pb, const QString &icon, bool scale);
    QPushButton *fkButton(int n) const;
    void setLook(QPushButton *pb, bool on);
    [[nodiscard]] bool isStateKey(const QString &pk);

    QString kbdType;
    QList<QPushButton *> buttons;
    QPushButton *pbShift = nullptr;
    QPushButton *pbCaps = nullptr;
    QPushButton *pbRusLat = nullptr;
    QPushButton *pbLetSym = nullptr;
    QList<QPushButton *> shiftFkButtons;
    QList<QPushButton *> assignedFk;
    Widget block;
    QList<PbKeyDescr> *keys;
    bool shift = false;
    bool caps = false;
    bool rus = true;
    bool sym = false;
    XmlTabDsr *charTab = nullptr;
    QString offLook;
    QString onLook;
    QStringList pkNames;
    QList<int> pkCodes;
    QString charName;
    int rowPointSize = 0;
    QList<int> shiftFkNums;
    QStringList fkNormal;
    QStringList fkShifted;
    QStringList row3Names;
    QStringList row3Icons;
    QStringList row3Pks;
    bool uprVisible = true;
};

#endif
