#ifndef Z7_ADMIN_WIN_SYSADMIN_H
#define Z7_ADMIN_WIN_SYSADMIN_H

// The system administrator's mode: the login window makes the one object at
// the start of sales and opens it for each user with the system
// administrator's rights. The two-level menu comes from the value tables
// "sysadm/..." of the table descriptions and is shown in the report list
// window; a chosen settings table opens in the table editor with a backup,
// its end handler may refuse the change (the backup comes back), and a
// change that needs it raises the restart flag. Leaving the mode tells the
// login window whether the program must be restarted.

#include "common/ParaXY.h"
#include "common/TypeErrText.h"
#include "tables/SysAdmAttr.h"
#include "ui/Keys.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class Admin;
class BinTabDsr;
class RedBinDev;
class FiscReg;
class KbdProg;
class KbdWin;
class Tellor;
class QWidget;
class RptList;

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

    // The Windows desktop build offers no network items and only the
    // service codes up to the key test; tests set it on any platform.
    static bool windowsBuild;

    // Gives the administrator's reports the table file editor (editTable).
    static void install();
    // The table file editor over a settings table: -2 when it cannot be
    // built, else its result.
    [[nodiscard]] static int editTable(BinTabDsr *dsr, const QString &file, const QString &title, QWidget *parent);

    // Builds the menu window over the parent; false when the top-level
    // table "sysadm/" is missing or empty or the window cannot be built.
    [[nodiscard]] bool init(QWidget *parent);
    // Opens the mode for the user of that number.
    void otkr(int nom);
    // The administrator's and the cashier's modes, whose report tables
    // ("Доп. компоненты/Отчёты ...") they check after a change.
    void setModes(Admin *adm, Tellor *kas);

    // Every operation answers (code, text): code 0 success, the text a
    // message for the operator that may come with success too.
    // Runs the item of that row at the current level.
    TypeErrText_ enter(int row);
    void setMenu0();
    TypeErrText_ setMenu1(const QString &tabName, const QString &caption);
    // The model name chosen for a FID item (its id names the settings table).
    QString getDopName(const QString &name, const QString &id);
    TypeErrText_ setError(int code, const QString &text);
    void setSostKlav(int locked);
    void progbarOtkr(const QString &text);
    void progbarZakr();

    // Settings table editing.
    TypeErrText_ execBin();

    // The service code of a program id, empty when it has none.
    QString progCode(const QString &id) const;

    // What the menu shows, for the owner's and the tests' eyes.
    QStringList menuNames() const { return names; }
    QStringList subMenuNames() const { return names1; }
    int menuLevel() const { return level; }
    bool restartFlag() const { return flPerezap; }
    bool keysLocked() const { return sostKlav; }
    RptList *menuWindow() const;

    // The handlers behind the settings table editing.
    TypeErrText_ binSpecBeg();
    TypeErrText_ binFrBeg();
    TypeErrText_ binTermBeg(const QString &name);
    TypeErrText_ testSetDate(const QString &last, const QString &prefix);
    TypeErrText_ binAccFrEnd();
    TypeErrText_ binAccTermEnd();
    TypeErrText_ binAccNastrEnd();
    TypeErrText_ binAccNlgMfrEnd();
    TypeErrText_ binAccNlgDfrEnd();
    TypeErrText_ binSpecEndNoReq();
    TypeErrText_ binSpecEndReq();
    // The device tables' end handlers.
    TypeErrText_ binDopOborFrEnd();
    TypeErrText_ binDopOborWgEnd();
    TypeErrText_ binDopOborDpEnd();
    TypeErrText_ binDopOborDqrEnd();
    TypeErrText_ binDopOborPpEnd();

    // The service programs of the menu.
    TypeErrText_ testNet();
    TypeErrText_ testKey();
    TypeErrText_ initRez();
    TypeErrText_ testFrComLink();
    // Keyboard programming (SysAdminKbd.cpp): the keys drawn as on the desk,
    // a touched key's row edited, until the exit key. The function keys and
    // the cashier's keyboard (main: true).
    TypeErrText_ progFK();
    TypeErrText_ progKK(bool osn);
    TypeErrText_ progFKProg();
    TypeErrText_ progKKProg();
    void setFk();
    void setKk();
    [[nodiscard]] bool setFkKbd(int x, int y);
    [[nodiscard]] bool setKkKbd(int x, int y);
    TypeErrText_ progFK1(int index);
    // The key window of a pass, while it is open.
    KbdWin *keyWindow() const;

signals:
    // The mode ended: rcSaExit or rcSaPerezap.
    void snSysAdmZakr(int rc);
    // A service item asks the login window for its mode word.
    void snSysAdmTehObslug(QString mode);

public slots:
    void sadmRegExec(int row);
    void sadmRegExit();
    // A program button of the table being edited.
    void sadmProgExec(int col, QString prog);
    // A touched key of the key window: kept, and the window closes.
    void slProgFk(TypeKXY kxy);

private:
    TypeErrText_ progItem();
    TypeErrText_ progFr(bool dop);
    TypeErrText_ clearGoods();
    TypeErrText_ progKtn();
    TypeErrText_ progService(const QString &group);
    void testPinpad(bool dop);
    void testDqr();
    void testWgt();
    TypeErrText_ txtFile();
    TypeErrText_ xmlCopy(const QString &prmName);
    void saveParmXml(bool atOpening);
    // The parts of the current table name split at "/".
    QString tabPart(int n) const;
    bool dopFrNoTaxes() const;
    void portNameStep();
    // The end of a cached table's editing: the change found, the end
    // handler, the restart flag and the XML copy.
    TypeErrText_ afterCachedEdit(const TypeErrText_ &beg);
    TypeErrText_ progKeys(bool kk);
    TypeErrText_ runKeyWindow(const TypeErrText_ &painted);
    void newKeyWindow();

    QWidget *parentWid = nullptr;
    // The window belongs to the parent as well: it may go first.
    QPointer<RptList> win;
    QPointer<RedBinDev> curRed;
    QPointer<Admin> admMode;
    QPointer<Tellor> kasMode;
    bool sostKlav = false;
    int userNom = 0;
    bool flPerezap = false;
    int level = 0;
    QStringList names;
    QList<SysAdmAttr> attrs;
    QStringList names1;
    QList<SysAdmAttr> attrs1;
    int row0 = 0;
    QString curName0;
    QString curName1;
    QString curId;
    QString curFile;
    QString curTab;
    QString redTitle;
    SysAdmAttr curAttr;
    BinTabDsr *curDsr = nullptr;
    QString dusNameOld;
    FiscReg *curFr = nullptr;
    bool curFrMain = true;
    QStringList progIds;
    QStringList progCodes;
    // Keyboard programming: the key window and keyboard of the pass, the
    // grid, the last touched key and a refusal shown in the next pass.
    QPointer<KbdWin> kbdWin;
    KbdProg *kbdProg = nullptr;
    bool kbdKk = false;
    bool kkOsn = true;
    int kbdCols = 8;
    int kbdRows = 1;
    ParaXY kbdKsp;   // the spacing of the cashier's keys as the pass draws them
    TypeKXY lastKxy;
    QString kbdNote;
    int lastErr = 0;
    QString lastErrText;
};

#endif
