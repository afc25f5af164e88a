#ifndef Z7_EGAIS_EGAISREG3OST_H
#define Z7_EGAIS_EGAISREG3OST_H

// Register 3 of the shop: the form B numbers EGAIS keeps marks for
// ("fb2reg3.txt" of the warehouse rests), the register-3 alcohol directory
// and its marks directory, kept in step with the warehouse rests and fed by
// accepted waybills. Model code: windows come through the EGAIS services.

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

class EgaisReg3Ost : public QObject
{
    Q_OBJECT
public:
    explicit EgaisReg3Ost(bool *ok);
    // Reads the request options; always 1.
    int init();

    QString getLastMsg() const { return lastMsgText; }
    void lastMsg(int level, const QString &text);

    // ---- For the waybills and the stock ----
    // Reads "fb2reg3.txt" into slFb2Reg3: whether formB is in it.
    bool isFb2InFb2Reg3(const QString &formB);
    // Whether a record of the marks directory has this form B.
    bool isFb2InMrk(const QString &formB);
    // A marks record appended: false when added, true when it failed.
    bool alkAddFb2Mrk(const QString &formB, const QString &mark);
    // A register-3 directory record of the name and form B only: false
    // when added, true when it failed.
    bool alkAddNamFb2Stat(const QString &name, const QString &formB);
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

    // ---- Menu items ----
    int alkSpravMrk(QWidget *parent);
    int alkGetMrkForFb2(QWidget *parent);
    int alkAvtGetMrk(QWidget *parent);
    int dbgOstBin();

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

private:
    QString fb2Of(const QString &file, int row) const;
    // Records of file whose form B is not in slFb2Reg3 deleted.
    void pruneByReg3(const QString &file);
};

#endif
