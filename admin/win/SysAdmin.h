#ifndef Z7_ADMIN_WIN_SYSADMIN_H
#define Z7_ADMIN_WIN_SYSADMIN_H

// The system administrator's menu: the login window makes the one object at
// the start of sales and opens it for each user with the system
// administrator's rights. The menu lists the top level of the value table
// "sysadm/"; leaving it tells the login window whether the program must be
// restarted. The items themselves are not run yet: choosing one says so.

#include "tables/SysAdmAttr.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;
class RptListDlg;

// Exit codes of the system administrator's mode.
extern const int rcSaExit;       // back to the login window
extern const int rcSaPerezap;    // the settings need a restart
extern const int rcSaPerezagr;   // the settings need a power cycle

class SysAdmin : public QObject
{
    Q_OBJECT
public:
    explicit SysAdmin(QObject *parent = nullptr);
    ~SysAdmin() override;

    // Builds the menu window over the parent; false when the top-level
    // table "sysadm/" is missing or empty or the window cannot be built.
    bool init(QWidget *parent);
    // Opens the mode for the user of that number.
    void otkr(int nom);

    // The top-level names as shown.
    QStringList menuNames() const { return names; }
    RptListDlg *menuWindow() const;

signals:
    // The mode ended: rcSaExit, rcSaPerezap or rcSaPerezagr.
    void snSysAdmZakr(int rc);
    // A service item asks the loader for its mode word.
    void snSysAdmTehObslug(QString mode);

private:
    void setMenu0();

    QWidget *parentWid = nullptr;
    // The window belongs to the parent as well: it may go first.
    QPointer<RptListDlg> dlg;
    int userNom = 0;
    QStringList names;
    QList<SysAdmAttr> attrs;
};

#endif
