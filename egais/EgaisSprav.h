#ifndef Z7_EGAIS_EGAISSPRAV_H
#define Z7_EGAIS_EGAISSPRAV_H

// The hall directories of strong alcohol and beer (and the register-3
// directory): their menu, the barcode entry window, export and import of
// barcodes, and the save and restore of a whole directory through a text
// file of the EGAIS exchange folder.
//
// Model code: its windows come through EgaisWinServices and
// OperationProgress, which the window floor installs.

#include "egais/EgaisWinServices.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class BinFldDsr;
class BinTabDsr;
class OperationProgress;
class QWidget;

class EgaisSprav : public QObject
{
    Q_OBJECT
public:
    EgaisSprav();
    ~EgaisSprav() override;

    // The menu of the kind ("Крепкий алкоголь", "Только пиво", "Регистр 3").
    [[nodiscard]] int alkSprav(const QString &kind, QWidget *parent);
    [[nodiscard]] int alkSetSpravParm(const QString &kind);
    [[nodiscard]] int alkSpravVvodBar(QWidget *parent);
    // true export (barcoded records, no quantities), false save (all).
    [[nodiscard]] int alkSpravExport(bool exp);
    // true import (barcodes completed, new products added), false restore
    // (the directory replaced whole at the end).
    [[nodiscard]] int alkSpravImport(bool imp, QWidget *parent);
    [[nodiscard]] bool alkImpEqSprav(const QByteArray &rec);
    [[nodiscard]] int alkSpravNextNoBarcode(int rec);
    [[nodiscard]] int alkSpravCntNoBarcode();
    [[nodiscard]] int alkSpravFindBarcode(const QString &barcode);
    QString getLastMsg() const { return lastMsgText; }
    void lastMsg(int level, const QString &text);
    void setRptExecWin(QWidget *parent);
    void delRptExecWin();
    // The exchange file of the kind ("sprav" + exp/sav + piv/kra + ".txt").
    QString spravTxtFfn(bool exp) const;
    // The additional information about a record.
    QString dopInfText(int rec) const;

    QString lastMsgText;
    QString spravFfn;
    BinTabDsr *spravDsr = nullptr;
    BinFldDsr *spravBarFld = nullptr;
    BinFldDsr *spravKolFld = nullptr;
    int spravAlkKodOfs = 0;
    int spravAlkKodLen = 0;
    QString spravVidRod;
    QStringList menuList;
    QWidget *menuWin = nullptr;
    QWidget *errParent = nullptr;
    EgaisWinServices::Table *tabDlg = nullptr;
    OperationProgress *rptExecWin = nullptr;
    bool rptExecWinOk = false;
    bool flagOtmena = false;

public slots:
    void slAlkSprav(int rec);
    void slAlkSpravVvodBar(const QString &pk, int rec);
    void slWait(int sec);
    void slOtmena();

private:
    QString barText(int row) const;
    void setHeading();
};

#endif
