#ifndef Z7_ADMIN_REPORTS_H
#define Z7_ADMIN_REPORTS_H

// The report orchestration: the X and Z reports on one or two registers with
// their journal records and the close of the shift journal, the settlement
// state, the emergency closes and the extra reports the components offer by
// name.

#include "common/TypeErrText.h"
#include "fiscal/FrTypeFdRekv.h"

#include <QObject>

#include <functional>
#include <QString>
#include <QStringList>

class JCCRepr;
class JrnCurCh;
struct FrTypeStat;
class OperationProgress;
class QWidget;

class Reports : public QObject
{
    Q_OBJECT
public:
    // A service without its lists; the working receipts are made at their
    // first use.
    explicit Reports(QObject *parent = nullptr);
    // The service of the program: both working receipts made, the five
    // report tables checked and the choices of their field "отчёт" filled;
    // ok false when any of it failed (the service still works).
    explicit Reports(bool *ok, QObject *parent = nullptr);
    ~Reports() override;

    // After the sign-in: the automatic tables take their rows' names again,
    // the components' end signals reach the close, the administrator object
    // and the journal-from-log source are prepared. False with the text of
    // getError on failure.
    [[nodiscard]] virtual bool initAvtoriz(QWidget *parent);
    QString getError() const { return m_error; }

    // Whether the five report tables have their layouts and files.
    [[nodiscard]] bool testDopKompRpts();
    // The choices of "отчёт" of the five tables; false when a mandatory
    // list is missing or empty.
    [[nodiscard]] bool dkReports();
    [[nodiscard]] bool dkAdmReports();
    [[nodiscard]] bool dkAvtZperedReports();
    [[nodiscard]] bool dkAvtZposleReports();
    // Appends the report names of every present component and "Тест ОФД",
    // each once, sorted; the result joins the list of all names.
    void setDopRpt(QStringList *list);
    QStringList getAdmRpt() const { return admRptItems; }
    QStringList allRptItems() const { return allRpt; }
    // The receipt-view reports of the desk.
    static void prChRptNames(QStringList *names);
    // No periodic reports: the list stays as it is.
    void setPerRpt(QStringList *list);
    // Ends the service at program stop; true.
    [[nodiscard]] bool term(QWidget *parent);
    // The progress window of a long report with its cancel key; the report
    // polls rptMayGoOn. closeRptExecWin removes it.
    void setRptExecWin(QWidget *parent);
    void closeRptExecWin();
    bool rptExecWinBuilt() const { return execWinFlags[0]; }
    bool rptMayGoOn() const { return execWinFlags[1]; }

    // The X report on the registers in use: "XOTCHN", the reconciliation
    // records and "XOTCH" per register into the shift journal.
    virtual TypeErrText_ xReport(int kasNom, QWidget *parent);
    // The shift close: each register in use closes its shift ("ZOTCHN", the
    // reconciliation records, "FDREKV", "ZOTCH"), then the shift journal is
    // closed; rcRptCont when it goes on and ends with snEndRpt.
    virtual TypeErrText_ zReport(int kasNom, QWidget *parent);
    // The shift close of the additional register alone, then the journal's.
    virtual TypeErrText_ zDopReport(int kasNom, QWidget *parent);
    // Closes the shift journal and runs the shift reports of the other
    // components and the automatic reports after the close; 1 when the
    // journal stays open or a component failed, its line in the text.
    virtual TypeErrText_ zJrnReport(int kasNom, QWidget *parent);
    // Writes the Z records the shift journal lacks for either register
    // (a close cut short), then closes the journal by zJrnReport.
    virtual TypeErrText_ avarJrnZrpt(int kasNom);
    // Whether the shift journal holds a "ZOTCH" of the register (0 main,
    // 1 additional).
    [[nodiscard]] bool zGetZOTCH(int fr);
    // Whether the shift journal is of a shift the main register of the
    // status has closed: the shift the journal names (JrnSmen::journalShift)
    // is the register's last closed one or older; a journal that names none
    // is while the register's shift is closed.
    [[nodiscard]] bool jrnOfClosedShift(const FrTypeStat &st);
    // Before anything is journalled outside the desk: a shift journal left
    // open over a shift the main register closed (a Z cut short between the
    // register's close and the journal's) is closed as the Z closes it
    // (avarJrnZrpt), so that the next shift's records go to a journal of
    // their own. Code 1 while that journal stays open (nothing may be
    // journalled then); otherwise 0, with the text of what the close told.
    TypeErrText_ closeJrnOfClosedShift(int kasNom);
    // The register's table programs "sostRasch" and "testOFD", on the
    // additional register when it is chosen.
    virtual TypeErrText_ sostRaschReport(int kasNom, QWidget *parent);
    virtual TypeErrText_ testOFDreport(QWidget *parent);
    // An extra report by name; 4 when no component knows the name. A report
    // may add its records to the receipt.
    virtual TypeErrText_ dopReport(const QString &name, int kasNom, JrnCurCh *chek, QWidget *parent);
    // Whether a periodic report forbids the shift reports now; none does.
    [[nodiscard]] virtual bool ifPerRptExit(bool *out, QWidget *list, bool flag);
    int getKasNom() const { return userNom; }

    // The desk drops its copies of the last receipts of both registers when
    // a close starts; installed by the desk.
    static std::function<void()> delLastCheks;
    // Starts the periodic reports' thread of the start-up with the periodic
    // table's file; installed by the start-up.
    static std::function<void(const QString &)> startThreadPerRpt;

    // The report names the administrator list may hold.
    QStringList admRptItems;
    // The choices of "отчёт" of "Доп. компоненты/Отчёты кассира" (the
    // relation "Отчёты кассира/Обязательные отчёты") and of
    // "Доп. компоненты/Просмотр чека" (the names given); false without the
    // description or the relation.
    [[nodiscard]] bool dkKasReports();
    [[nodiscard]] bool dkPrChReports(const QStringList &names);
    QStringList kasRptItems, prChRptItems;

signals:
    void snEndRpt(TypeErrRpt rez);

public slots:
    // The operator's cancel of the progress window.
    void slOtmena();

protected:
    QString m_error;
    // False once a part of the journal's close failed.
    bool m_flZrptOk = true;
    // The result, its text logged (as an error unless the code is 0).
    TypeErrText_ setError(int code, const QString &text);

private:
    struct FrParm {
        int fr = 0;
        int chekNom = 0;
        int zNom = 0;
        bool fdOk = false;
        FrTypeFdRekv fd;
    };
    [[nodiscard]] bool rptChekReady();
    // A working receipt made at its first use; false when it cannot be.
    [[nodiscard]] static bool chekReady(JCCRepr **store, JrnCurCh **chek, int recs, const QString &name);
    void setUserRekv(int kasNom);
    FrParm setFrParmForChek(bool main);
    QByteArray kasRec(const QString &oper, int nom, int type, int zNom, bool main);
    // A Z record of a register written after the fact, dated by the main
    // register's status.
    QByteArray avarRec(const QString &oper, int nom, int zNom, int fr);
    // The number and shift of the additional register's last receipt in
    // the shift journal; unchanged without one.
    void lastDopChek(int *nom, int *z);
    TypeErrText_ setFrError(int code, bool main);
    void addZmsg(const QString &text);
    void choice(bool *osn, bool *dop) const;
    // One register's X report; 0 done, else the register's code.
    [[nodiscard]] int xOne(bool main, TypeErrText_ *err);
    // One register's Z report; true when its shift is closed afterwards.
    [[nodiscard]] bool zOne(bool main, TypeErrText_ *err, bool *failed);
    // The frame of both shift reports around their inner steps.
    TypeErrText_ shiftRpt(const QString &caller, TypeErrText_ (Reports::*proc)(int), int kasNom);
    // The user, the working receipt and the registers in use; false with
    // the result when the report cannot start.
    TypeErrText_ tabProgReport(const QString &id, QWidget *parent);
    [[nodiscard]] bool procStart(const QString &title, int kasNom, bool *osn, bool *dop, TypeErrText_ *err);
    TypeErrText_ xReportProc(int kasNom);
    TypeErrText_ zReportProc(int kasNom);

    JCCRepr *rptStore = nullptr;
    JrnCurCh *rptChek = nullptr;
    int userNom = 0;
    QString userFio;
    int userPrava = 0;
    QString zmsg;
    QStringList allRpt;
    OperationProgress *execWin = nullptr;
    // The progress window built, the report may go on.
    bool execWinFlags[2] = {false, true};

    // ---- Automatic reports around the shift close, reports by name
    // (ReportsAvt.cpp) ----
public:
    // The rows of "Доп. компоненты/Авт. отчёты перед Закрытием смены" run
    // into the receipt, from the row where a report that went on stopped;
    // rcRptCont when one goes on, else 1 when one failed, with their texts.
    TypeErrText_ avtZperedReport(JrnCurCh *chek);
    // The same for "Авт. отчёты после Закрытия смены", without a receipt.
    TypeErrText_ avtZposleReport();
    [[nodiscard]] int cntAvtZperedReport();
    [[nodiscard]] int cntAvtZposleReport();
    // Brings the two name fields of an automatic table into line: "отчёт"
    // from "название" by name, else the other way.
    TypeErrText_ resetTab(const QString &tab, bool byName);
    // The end of a report of another component; resumes a waiting close.
    void slEndDopRpt(TypeErrRpt rez);
    // -1 idle, 0 checking the registers, 1 automatic reports before the
    // close, 2 the registers closing.
    int zStage() const { return stage; }

protected:
    // Runs the report of the current name on the components in their
    // running order; the index of the component that took it stays in
    // compIndex.
    virtual TypeErrText_ execDopReports(JrnCurCh *chek, QWidget *parent);
    // The components' places in the running order.
    enum CompIndex {
        compKorvex = 0,
        compZelmar = 1,
        compNastrTerm = 3,
        compKasAdmRpt = 4,
        compPinpad = 5,
        compDarizad = 6,
        compJrnFromLog = 7,
        compEgais = 8,
        compDopPinpad = 9,
        compSbp = 10
    };
    TypeErrText_ setRptError(const QString &name, int answer, const QString &msg);
    int compIndex = -1;
    QString rptName;

private:
    [[nodiscard]] bool dkAvtZReports(const QString &tab);
    TypeErrText_ avtReport(const QString &tab, int *idx, JrnCurCh *chek);
    // One run of the close from its stage.
    TypeErrText_ zReportProd();
    TypeErrText_ zRegisters();
    [[nodiscard]] bool dopChekReady();
    // The discount system's part of the X report; a failure adds its line.
    void skdXRpt();

    QStringList avtRptItems;
    JCCRepr *dopStore = nullptr;
    JrnCurCh *dopChek = nullptr;
    int stage = -1;
    int idxPered = 0, idxPosle = 0;
    bool zOsn = true, zDop = false, zOk = true;
    // Whether the journal's close may write the Z records a register lacks
    // (false for a register left out of the close or still open); without
    // the main register the journal takes the additional one's shift.
    bool avarOsn = true, avarDop = true;
    QWidget *zParent = nullptr;
};

extern Reports *reports;

#endif
