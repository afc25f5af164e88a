#ifndef Z7_UI_HELPKLAV_H
#define Z7_UI_HELPKLAV_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>

#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/Widget.h"

class BinFldDsr;
class BinTabDsr;
class PoiskWin;
class QTableWidget;
struct TabSaViewDsr;

// The key-help window: a two-column table of what each key does, built from
// the owner's help lines ("Enter-Выбор", "F10/ESC-выход") and shown over the
// owner's window when asked for. Escape or F10 closes it.
class HelpKlav : public QObject
{
    Q_OBJECT
public:
    HelpKlav(QStringList *help, const QString &caller, QWidget *parent, bool *result, int kbdNum = 0,
             const QString &placement = QString());
    ~HelpKlav() override;

    void exec();
    void setRezult(bool *result, bool ok);
    void strListToBa(QStringList *help);
    void outTabWid();

    PoiskWin *dlg = nullptr;
    Widget content;
    TabSaViewDsr *view = nullptr;
    QTableWidget *table = nullptr;
    BinTabDsr *layout = nullptr;
    QList<BinFldDsr *> *fields = nullptr;
    QByteArray *records = nullptr;
    QList<KeyToPkDescr> keyTable;
    QStringList ownHelp;
    int rows = 0;
    bool valid = false;

signals:
    void esc();

private slots:
    void slInPsKey(InPsKey key);
};

#endif
