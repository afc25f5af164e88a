#ifndef Z7_DEVICES_STANDALONE_FRDOPCP_H
#define Z7_DEVICES_STANDALONE_FRDOPCP_H

// The main register "ЧП на базе Доп.ФР": the software fiscal register whose
// printer is the additional fiscal register. Every line, bold line, QR code,
// cut and wait for the end of printing goes to the additional register; its
// errors come back as 52 with "Доп.ФР. " and its own text, and without one
// every print answers 52 "Не установлен Доп.ФР". Its widths, FN number,
// registration number and INN (and, with "Копировать реквизиты из фиск. ФР"
// "+", its serial number) are taken over. A receipt registered on this
// register alone (the temporary register choice) gets a QR code whose text
// is the template "usr/trprchekqr.txt" of the work folder, read at init.
// The cash drawer is the terminal's own.
//
// The main register's factory creates it; after the additional register is
// up the start-up hands it over:
//     FrDopCP *fr = new FrDopCP;
//     fr->init(param);          // forgets any additional register
//     fr->initDopCp(dopfiscReg);

#include "devices/FrSimPrn.h"

#include "DjaVstr.h"

class FrDopCP : public FrSimPrn
{
    Q_OBJECT
public:
    explicit FrDopCP(QObject *parent = nullptr);

    [[nodiscard]] int init(TypeDopOborudFrParam param) override;
    [[nodiscard]] int startAvtoriz() override;
    [[nodiscard]] int stopAvtoriz() override;
    [[nodiscard]] int term(QWidget *parent) override;
    void initDopCp(FiscReg *source) override;
    [[nodiscard]] int tehnObnul(int mode, QString text) override;
    FrTypeStat stat(QString caller) override;
    FrTypeStat errToStat(int rc) override;
    [[nodiscard]] int closeChek() override;
    [[nodiscard]] int testChek(JrnCurCh *chek) override;
    FrTypeItogRez itog(JrnCurCh *chek) override;
    [[nodiscard]] int djaOtkr(FrTypeDja *dja) override;
    [[nodiscard]] int smenaOtkr(int nom, QString name, bool flag) override;
    [[nodiscard]] int printLine(QString text, int align) override;
    [[nodiscard]] int printBold(QString text, int align) override;
    [[nodiscard]] int otrezka(bool full) override;
    [[nodiscard]] int progon() override;
    [[nodiscard]] int waitEndPech() override;
    [[nodiscard]] int tabToFile(QString tab) override;
    QString getErrText(int rc) override;
    [[nodiscard]] int printQRcode(QString text) override;
    [[nodiscard]] int test(TypeDopOborudFrParam param, QString *report) override;

    // Takes the additional register's widths and requisites.
    void initDopCpParam() override;
    // Prints the receipt's QR code from the template; always 0.
    [[nodiscard]] int printChekQR();
    // An additional register's answer: 0 clears the last error, any other
    // code keeps its text and answers 52.
    [[nodiscard]] int retDopFrErr(int rc);
    // No additional register: 52.
    [[nodiscard]] int netDopFrErr();
    // The QR text of the current receipt from the template.
    QString chekQRText();

    FrTypeStat dopStat;   // the additional register's last status
    QString qrTemplate;   // the QR template as read by the last init
    DjaVstr dja;

private:
    [[nodiscard]] int feed(int lines);
    [[nodiscard]] int printZagAfter();
    [[nodiscard]] int chekSnoBit();
};

#endif
