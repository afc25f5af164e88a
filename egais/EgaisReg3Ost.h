#ifndef Z7_EGAIS_EGAISREG3OST_H
#define Z7_EGAIS_EGAISREG3OST_H

// Register 3 of the shop: the form B numbers EGAIS keeps marks for
// ("fb2reg3.txt" of the warehouse rests), the register-3 alcohol directory
// and its marks directory, kept in step with the warehouse rests and fed by
// accepted waybills. Model code: windows come through the EGAIS services.

#include "egais/writeoff/SetAvtRptExecWin.h"

#include <QObject>
#include <QString>
#include <QStringList>

class OperationProgress;
class QWidget;

class EgaisReg3Ost : public QObject
{
    Q_OBJECT
public:
    explicit EgaisReg3Ost(bool *ok);
    // Reads the request options; it cannot fail.
    void init();

    QString getLastMsg() const { return lastMsgText; }
    void lastMsg(int level, const QString &text);

    // ---- For the waybills and the stock ----
    // Reads "fb2reg3.txt" into slFb2Reg3: whether formB is in it.
    [[nodiscard]] bool isFb2InFb2Reg3(const QString &formB);
    void readFb2Reg3();
    // Whether a record of the marks directory has this form B.
    [[nodiscard]] bool isFb2InMrk(const QString &formB);
    // A marks record appended: false when added, true when it failed.
    [[nodiscard]] bool alkAddFb2Mrk(const QString &formB, const QString &mark);
    // A register-3 directory record of the name and form B only: false
    // when added, true when it failed.
    [[nodiscard]] bool alkAddNamFb2Stat(const QString &name, const QString &formB);
    // The form B of the first marks record of the mark; empty when none.
    QString getFb2PoMrk(const QString &mark);

    // ---- The lists of a marks run ----
    // The directories pruned to the form B numbers of register 3, its new
    // products added from the warehouse rests, missing barcodes taken from
    // the hall directory of strong alcohol; then formSlFb2FromMrk16.
    void formSlFb2FromMrk();
    // slFb2Mrk: the distinct form B numbers of the marks directory.
    void formSlFb2FromMrk16();
    // slFb2BezMrk: the form B numbers of the register-3 directory without
    // marks, in row order.
    void formSlFb2FromReg3();
    void dobToReg3AlkFb2(const QString &formB);
    QStringList formFb2Nazv() const { return slFb2BezMrk; }

    // ---- The marks of a form B requested from EGAIS ----
    // The request files of the form B in fb2MrkDir; false (names cleared)
    // when the form B cannot name a file.
    [[nodiscard]] bool setFb2Ffn(const QString &formB);
    [[nodiscard]] bool isRplMrk(const QString &formB);
    [[nodiscard]] bool isAktMrk(const QString &formB, QString *state);
    void removeFb2File(const QString &formB);
    // The request files of form B numbers that left register 3 removed.
    void delOldRplMrk();
    // 0 sent, 1 error, 2 not sent: the request went already.
    [[nodiscard]] int alkOtprFb2Mrk(const QString &formB, QWidget *parent);
    // 0 nothing failed (marks stored, or no reply yet), 1 on an error.
    [[nodiscard]] int alkRplMrkForFb2(const QString &formB, bool readDocs, QWidget *parent);
    [[nodiscard]] int alkSetMrkForFb2(const QString &formB);
    [[nodiscard]] int alkSetTicForFb2(const QString &formB);
    QString reqState();
    // A field of the request's state record written: false, with the
    // message, when the file refused it.
    [[nodiscard]] bool setReq(const QString &field, const QString &value);
    // The request ended in error with the comment: both fields written.
    [[nodiscard]] bool setReqErr(const QString &comment);
    // The automatic run of one form B: sends its request (when not sent
    // yet) and, with wait, checks until the marks come, an error is told or
    // the operator stops. Its window is avtWinSet's.
    [[nodiscard]] int alkGetMrkForFb2Exec(const QString &formB, bool wait);
    SetAvtRptExecWin avtWinSet{QStringLiteral("EgaisReg3Ost")};
    // The choice list of the form B numbers without marks in kraFb2Ffn:
    // false, with the message, when it could not be written.
    [[nodiscard]] bool formFb2Kra();
    QString kraFb2Ffn;
    QString fb2Pref, fb2AcoFfn, fb2KvFfn, fb2AktFfn, fb2MrkBinFfn, fb2MrkTxtFfn, fb2RplFfn;

    // ---- Menu items ----
    [[nodiscard]] int alkSpravMrk(QWidget *parent);
    [[nodiscard]] int alkGetMrkForFb2(QWidget *parent);
    [[nodiscard]] int alkAvtGetMrk(QWidget *parent);
    [[nodiscard]] int dbgOstBin();

    int dopCode = 0;
    bool flagRdcOnly = false;
    QString lastMsgText;
    QStringList slFb2Reg3, slFb2Mrk, slFb2BezMrk, slFb2Kra;
    int maxZapr = 1;
    int periodProv = 1;
    QWidget *avtParent = nullptr;
    bool flagOstanov = false;

public slots:
    void slDop(int dop) { dopCode = dop; }
    void slWait(int sec);

private:
    QString fb2Of(const QString &file, int row) const;
    // The marks directory record of the form B and the mark; empty when
    // either does not fit its field.
    QByteArray mrkRec(const QString &formB, const QString &mark) const;
    // The records added to the marks directory in one replacement of the
    // whole file: all of them or none, after a power cut too.
    [[nodiscard]] bool addMrkRecsWhole(const QByteArray &recs);
    // Records of file whose form B is not in slFb2Reg3 deleted.
    void pruneByReg3(const QString &file);
    OperationProgress *rptWin = nullptr;
};

#endif
