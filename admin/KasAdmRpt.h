#ifndef Z7_ADMIN_KASADMRPT_H
#define Z7_ADMIN_KASADMRPT_H

#include <QByteArray>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

#include "journal/ParaZI.h"

class JrnCurCh;

// Administrator reports: what the back-office FTP worker, the shift close
// and the desk use of them.
class KasAdmRpt : public QObject
{
    Q_OBJECT
public:
    explicit KasAdmRpt(QObject *parent = nullptr);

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

protected:
    QString fLastMsg;
};

extern KasAdmRpt *kasadmrpt;

#endif
