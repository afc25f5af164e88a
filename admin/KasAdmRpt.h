#ifndef Z7_ADMIN_KASADMRPT_H
#define Z7_ADMIN_KASADMRPT_H

#include <QByteArray>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

#include "common/TypeErrText.h"
#include "journal/ParaZI.h"

class JCCRepr;
class JrnCurCh;
class QWidget;

// The administrator's reports and functions of the terminal: its entry
// names in the common report menu, the dispatcher that runs an entry by
// name, its work tables, and what the back-office FTP worker, the shift
// close and the desk use of it.
class KasAdmRpt : public QObject
{
    Q_OBJECT
public:
    // ok, when given, becomes true.
    explicit KasAdmRpt(bool *ok = nullptr, QObject *parent = nullptr);
    ~KasAdmRpt() override;

    // Prepares the object when the sales mode starts: the work folder, the
    // own receipt and the work tables. False (and every entry refused with
    // 3) when the receipt cannot be made.
    virtual bool init();
    // Runs the entry of the name with the parent of its windows: 4 when the
    // name is not one of this object's entries, 3 before init, else the
    // entry's result (0 done, 1 failed with the reason in getLastMsg,
    // rcRptCont when a window stays open).
    virtual int execReport(const QString &name, QWidget *parent);
    // Appends the entry names not yet in the list; the discount system and
    // the Korvex link add their shift report names to the shift reports.
    void getReports(QStringList *list);
    // The administrator's entries, the shift reports and their codes, the
    // test and mark reports and their codes, the conversions, the stock
    // report kinds and the option tables.
    QStringList admRpts, smenRpts, smenRptCodes, testRpts, testRptCodes, mrkRpts, mrkRptCodes, convRpts,
        ostRpts, optTabs;
    QString workDir() const { return m_workDir; }
    // The work table file of a table name ("Отчёты по сменам" ...); empty
    // for another name.
    QString workFile(const QString &table) const;
    bool isInit() const { return !m_notInit; }
    bool m_flInvInitOk = false;
    bool m_flPrhInitOk = false;

    // The cash report of a shift ((0, 0) the current one); answers 4 until
    // the cash reports are in place.
    virtual int rptKaNalOkrugl(const ParaZI &shift);
    // The desk's emergency cancellation of the open receipt, installed by
    // the desk: its result.
    static std::function<int(bool emergency)> koOtmChek;

    // Sales report by goods of a shift into "/dat/sales<kk>.rep" under the
    // work folder; 0 when written.
    virtual int rptSal(const ParaZI &shift);
    QString getLastMsg() const { return fLastMsg; }
    // Cancels every postponed receipt of the shift through the desk's
    // operation (otmOtlChek); 0 when done.
    virtual int otmAllOtlChek();
    // The receipts of the current shift as a list to choose from (title and
    // the window over which it opens); a chosen receipt goes to the desk by
    // sgChekOpr with "prosm". 0 when one was chosen, 1 when none (the last
    // message says why when there was nothing to choose).
    virtual int rptChekRpt(const QString &title, QObject *win);
    // Lines of the current shift's receipts and their images, in journal
    // order.
    bool chekRptLines(QStringList *lines, QList<QByteArray> *images);
    // An automatic cash out (kind 8, "INKASS") or cash in (other kinds,
    // "RAZMEN") of the amount on the main or the additional register, for
    // the delivery receipt chekNom; works on the given receipt and clears
    // it. 0 when registered, else the register's error code.
    virtual int chekViplNal(JrnCurCh *chek, int summa, bool main, int chekNom, bool flag, int kind);

    // "ЖН: Справочник карт в текст": the card directory files of the
    // discount system offered in the list window; the file chosen
    // (zlmDknFile) is converted by the discount system with the code of the
    // conversion key chosen next. 0 when the window ran, 1 on a failure
    // (the reason in getLastMsg).
    virtual int zlmDknToTxt(const QStringList &files, QObject *parent);
    QString zlmDknFile;

    // The list window the window floor installs: the chosen row, -1 when
    // the operator leaves.
    static std::function<int(const QString &title, const QStringList &lines, QObject *win)> chooseRow;
    // The desk's cancellation of all postponed receipts, installed by the
    // desk: the code and the text of its result.
    static std::function<QPair<int, QString>()> otmOtlChek;

signals:
    // A receipt chosen in a report, handed to the desk with the operation
    // word ("prosm" asks for its view).
    void sgChekOpr(QByteArray image, QString opr);
    // The program is to stop in the mode given.
    void snTerm(QString mode);
    // The end of an entry that stayed open in a window, and of one started
    // from the list of another report.
    void snEndRpt(TypeErrRpt rez);
    void snEndSubRpt(TypeErrRpt rez);

public slots:
    void slEndSubRpt(TypeErrRpt rez);

protected:
    QString fLastMsg;
    QString m_rptName;
    QWidget *m_rptParent = nullptr;

private:
    void freeChek();

    bool m_notInit = true;
    QString m_workDir;
    JCCRepr *m_store = nullptr;
    JrnCurCh *m_chek = nullptr;
};

extern KasAdmRpt *kasadmrpt;

#endif
