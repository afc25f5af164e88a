#ifndef Z7_ADMIN_WIN_RPTNI_H
#define Z7_ADMIN_WIN_RPTNI_H

// The tax inspector's reports on one fiscal register: the list of reports
// the register offers (registration and fiscal-storage reports for a
// register with a fiscal storage, fiscalisation and the fiscal reports for
// the older kind), run from the list while it stays on screen. The reports
// themselves are not built yet: choosing one says so in the list.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class FiscReg;
class QWidget;
class RptListDlg;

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
    RptListDlg *listWindow() const;

public slots:
    void execRpt(int index);

private:
    QPointer<RptListDlg> rptListDlg;
    FiscReg *fr = nullptr;
    QStringList rptList;
    QString tekRpt;
    QString parolNi;
    QString msgTxt;
    int shownCode = 0;
    QString shownText;
};

#endif
