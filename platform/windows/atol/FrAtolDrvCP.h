#ifndef Z7_PLATFORM_WINDOWS_ATOL_FRATOLDRVCP_H
#define Z7_PLATFORM_WINDOWS_ATOL_FRATOLDRVCP_H

// An ATOL register used as a plain receipt printer ("АТОЛ_DRV-ФР ЧП"): the
// software register keeps the shift, numbers and composes the documents and
// prints them line by line on the device, whose own fiscal functions are
// never called. The device is reached through an ATOL register driver of its
// own (`dev`), which connects, reads the status, keeps the clock and prints
// text, bold lines and QR codes, cuts, feeds and pulses the drawer.

#include "devices/FrSimPrn.h"
#include "platform/windows/atol/FrAtolDrv.h"

class FrAtolDrvCP : public FrSimPrn
{
    Q_OBJECT
public:
    explicit FrAtolDrvCP(QObject *parent = nullptr);

    [[nodiscard]] int init(TypeDopOborudFrParam param) override;
    [[nodiscard]] int startAvtoriz() override;
    [[nodiscard]] int stopAvtoriz() override;
    [[nodiscard]] int term(QWidget *parent) override;
    [[nodiscard]] int djaOtkr(FrTypeDja *dja) override;
    [[nodiscard]] int charPerLine() override;
    [[nodiscard]] int charPerBold() override;
    [[nodiscard]] int printLine(QString text, int align) override;
    [[nodiscard]] int printBold(QString text, int align) override;
    [[nodiscard]] int otrezka(bool full) override;
    [[nodiscard]] int progon() override;
    [[nodiscard]] int waitEndPech() override;
    [[nodiscard]] int tabToFile(QString tab) override;
    [[nodiscard]] int tabFromFile(QString tab) override;
    QString getErrText(int rc) override;
    [[nodiscard]] int printEgaisKvit(JrnCurCh *chek) override;
    [[nodiscard]] int printQRcode(QString text) override;
    [[nodiscard]] int test(TypeDopOborudFrParam param, QString *report) override;

    // Takes the device parameters: the log prefix, the role and the
    // parameter key of the device tables.
    void setFrParam(const TypeDopOborudFrParam &p);

    FrAtolDrv dev;
    BinTabDsr *mdlDsr = nullptr, *pqrDsr = nullptr;
    QString mdlFile, pqrFile;
    QString simKey;   // the software register's key after its start-up
    // The drawer pulse of the options table; -1 for a field the table lacks.
    int djaChannel = 0, djaOn = -1, djaDelay = -1, djaCount = -1;
};

#endif
