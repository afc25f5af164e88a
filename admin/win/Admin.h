#ifndef Z7_ADMIN_WIN_ADMIN_H
#define Z7_ADMIN_WIN_ADMIN_H

// The administrator mode: registers the administrator on the register(s),
// shows the list of administrator reports and runs the chosen one, writing
// its journal records; the mode ends back to the login window, into the sales
// mode, or for a restart, each end told by a signal.

#include "common/TypeErrText.h"
#include "fiscal/FrTypeFdRekv.h"

#include <QObject>
#include <QString>
#include <QStringList>

class BinTabDsr;
class JCCRepr;
class JrnCurCh;
class QWidget;
class RptListDlg;

// The names shown in the administrator list.
extern QStringList *padmrptnames;

class Admin : public QObject
{
    Q_OBJECT
public:
    explicit Admin(QObject *parent = nullptr);

    [[nodiscard]] bool init(QWidget *parent);
    void otkrTest(int nom, int errFlag, const QString &errText);
    // 0 back to the login window, 1 "Режим продаж", 2 the mode has already
    // ended through a signal.
    [[nodiscard]] int otkr();
    TypeErrText_ resetTab(const QString &name, bool byName);
    void setFrParmForChek(bool main);
    void setError(const TypeErrText_ &err);
    void setError(int code, const QString &text);
    void setOtkrError(const QString &text);
    void pbarOtkr(const QString &text, bool flag);
    void pbarZakr();

    bool isOpen() const { return m_open; }
    bool isBusy() const { return m_busy; }
    TypeErrText_ pendingError() const { return m_err; }
    int dopRptNom() const { return m_dopRptNom; }
    int chekNom() const { return m_chekNom; }
    RptListDlg *listDlg() const { return m_dlg; }

public slots:
    void admRegExec(int rptnum);
    void admRegExit();
    void slEndRpt(TypeErrRpt rez);
    void slReboot(bool flReExec, QString progname);
    void slSetFr(int setfrtype);

signals:
    void snAdmZakr(int errcode, QString msg, int regim, bool mainFR, bool zRptEnd);
    void snAdmZakr(int errcode, QString msg, int regim, bool mainFR);
    void snAdmInitError(QString msg);
    void snAdmReboot(bool flReExec, QString progname);

private:
    void admXreport();
    void admZreport();
    void admSostRasch();
    void admDopZreport();
    void admJrnZreport();
    void admDopReport(int rptnum);
    // Ends the mode with the pending restart when there is one; false when
    // none was pending.
    [[nodiscard]] bool rebootIfPending();
    // Closes the list when the mode ended through a signal while it shows.
    void endBySignal();
    void logFile(const QString &caption);

    TypeErrText_ m_err;
    bool m_trace = true;
    int m_frIndex = 0;
    int m_chekNom = 0;
    int m_smenaNom = 0;
    int m_dopRptNom = 0;
    bool m_rekvRead = false;
    FrTypeFdRekv m_fdRekv;
    bool m_busy = false;
    QString m_rptFile;
    BinTabDsr *m_rptDsr = nullptr;
    QStringList m_stdNames;
    QStringList m_stdValues;
    int m_admNom = 0;
    int m_admPrava = 0;
    QString m_admFio;
    QWidget *m_parent = nullptr;
    JCCRepr *m_repr = nullptr;
    JrnCurCh *m_chek = nullptr;
    JCCRepr *m_repr2 = nullptr;
    JrnCurCh *m_chek2 = nullptr;
    RptListDlg *m_dlg = nullptr;
    bool m_open = false;
    bool m_zEnd = false;
    bool m_rebootPending = false;
    bool m_reExec = false;
    QString m_progName;
    bool m_endedBySignal = false;
};

#endif
