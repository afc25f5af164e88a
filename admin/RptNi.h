#ifndef Z7_ADMIN_RPTNI_H
#define Z7_ADMIN_RPTNI_H

// The tax inspector's reports on one fiscal register: the list of reports
// the register offers (registration and fiscal-storage reports for a
// register with a fiscal storage, fiscalisation and the fiscal reports for
// the older kind), run from the list while it stays on screen. The reports
// themselves are not built yet: choosing one says so in the list. The
// registration values the register's drivers send (taxpayer number,
// registration number, taxation systems, work modes, re-registration
// reason) and the registration totals they read back live here. The list
// window is made through listMaker, which the window floor installs.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

class FiscReg;
class QWidget;

// The list window of the reports as the model sees it.
class RptNiList
{
public:
    virtual ~RptNiList() = default;
    // Runs the list modally with the row selected and the outcome of the
    // last report shown; the chosen row, or -1 when the operator leaves.
    virtual int exec(const QString &title, const QStringList &items, int row, bool flag, int errCode,
                     const QString &errText) = 0;
    virtual void hide() = 0;
};

class RptNi : public QObject
{
    Q_OBJECT
public:
    // ok tells whether the object can be used; getLastMsg says why not.
    RptNi(QWidget *parent, FiscReg *reg, bool *ok);
    ~RptNi() override;

    // Runs the list with the text the inspector logged in with (empty from
    // the administrator's menu). The register's exchange with the fiscal
    // data operator stops while the list is open; its refusal to stop is
    // returned at once.
    int exec(const QString &parol);
    QString getLastMsg() const { return msgTxt; }
    // Records a message: logged (as an error when the code is not 0) and
    // added as a line of its own.
    void lastMsg(int code, const QString &text);

    QStringList reportNames() const { return rptList; }
    RptNiList *listWindow() const { return rptListDlg; }

    // Makes the list window over the parent; ok false when it cannot be
    // built. Without a maker the object has no list and exec shows none.
    static RptNiList *(*listMaker)(QWidget *parent, bool *ok);

    // Registration values the drivers send.
    QString innUser;       // the user's taxpayer number
    QString regNomKkt;     // the register's registration number
    int systNalog = 0;     // taxation-system bits
    int rezhimRab = 0;     // work-mode bits
    int prichPere = 0;     // re-registration reason, 0 none
    // The registration totals a driver read back.
    QDateTime itogDateTime;
    QString itogInn;
    QString itogRegNom;
    int itogSystNalog = 0;
    int itogRezhimRab = 0;

public slots:
    void execRpt(int index);

private:
    RptNiList *rptListDlg = nullptr;
    FiscReg *fr = nullptr;
    QStringList rptList;
    QString tekRpt;
    QString parolNi;
    QString msgTxt;
    int shownCode = 0;
    QString shownText;
};

#endif
