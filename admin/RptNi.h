#ifndef Z7_ADMIN_RPTNI_H
#define Z7_ADMIN_RPTNI_H

// The tax inspector's reports on one fiscal register: the list of reports
// the register offers (registration and fiscal-storage reports for a
// register with a fiscal storage, fiscalisation and the fiscal reports for
// the older kind), run from the list while it stays on screen, and the
// registration record the register drivers read and write. The reports
// themselves are not built yet: choosing one says so in the list.
//
// The list window belongs to the window floor, which installs its maker.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

class FiscReg;
class QWidget;

// The list of reports on screen.
class RptNiList
{
public:
    virtual ~RptNiList() = default;
    // Shows the items with row selected and the outcome of the last report
    // (its code and text); the chosen row, or -1 when the inspector leaves.
    virtual int exec(const QString &title, const QStringList &items, int row, int errCode,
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

    // Makes the list window; set by the window floor (null: no window, and
    // the reports cannot be run).
    static RptNiList *(*listMaker)(QWidget *parent, bool *ok);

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
    RptNiList *listWindow() const { return list; }

    // The lists for the drivers: the user-name lines as header lines and
    // the address lines as place-of-settlement lines.
    void naimPolzToKlishe() { klishe = naimPolz; }
    void adresRasToMestRas() { mestRas = adresRas; }

    // The registration record the drivers read.
    QStringList naimPolz;
    QStringList adresRas;
    QString innPolz;
    QString rnm;
    quint16 sno = 0;
    quint16 rrkt = 0;
    quint16 pa = 0;
    QString innOfd;
    QString ofd;
    QString kasFio;
    quint16 prichPere = 0;
    QStringList klishe;
    QStringList mestRas;
    // The registration totals the drivers write.
    QDateTime itogiDatTim;
    QString itogiInn;
    QString itogiRnm;
    quint16 itogiSno = 0;
    quint16 itogiRrkt = 0;

public slots:
    void execRpt(int index);

private:
    RptNiList *list = nullptr;
    FiscReg *fr = nullptr;
    QStringList rptList;
    QString tekRpt;
    QString parolNi;
    QString msgTxt;
    int shownCode = 0;
    QString shownText;
};

#endif
