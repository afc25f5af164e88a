#ifndef Z7_DEVICES_SHTRIH_FRSHTRIHCP_H
#define Z7_DEVICES_SHTRIH_FRSHTRIHCP_H

// A Shtrih register used as a plain receipt printer ("ШТРИХ-ФР ЧП") under
// the software fiscal register: the software register keeps the shift and
// the receipts and lays them out; this class prints its lines, cuts, feeds,
// prints QR codes and the EGAIS slip, opens the drawer, reads the device's
// state and identifies it. It sends no fiscal command. The link is the
// shared Shtrih link in its printer flavour (`command`, `testLink2`, a
// one-argument `execCmd`, no FFh commands); the identification, status
// decoding, paper check, print commands and QR blocks are those of the
// fiscal register driver (ShtrihPrn).
//
// Codes: below 10000 the software register's (and 1501, a settings-table
// description missing at init); 10000 plus n for the device's and the
// link's code n, texts from "err/frshtrihcp.err".

#include "devices/FrSimPrn.h"
#include "devices/shtrih/ShtrihLink.h"

class FrShtrihCP : public FrSimPrn, public ShtrihLink
{
    Q_OBJECT
public:
    explicit FrShtrihCP(QObject *parent = nullptr);
    ~FrShtrihCP() override;

    [[nodiscard]] int init(TypeDopOborudFrParam param) override;
    [[nodiscard]] int startAvtoriz() override;
    [[nodiscard]] int stopAvtoriz() override;
    [[nodiscard]] int term(QWidget *parent) override;
    [[nodiscard]] int djaOtkr(FrTypeDja *dja) override;
    [[nodiscard]] int charPerLine() override { return charLine; }
    [[nodiscard]] int charPerBold() override { return charBold; }
    [[nodiscard]] int printLine(QString text, int align) override;
    [[nodiscard]] int printBold(QString text, int align) override;
    [[nodiscard]] int otrezka(bool full) override;
    [[nodiscard]] int progon() override;
    [[nodiscard]] int waitEndPech() override;
    [[nodiscard]] int getBaudRate() override;
    [[nodiscard]] int setBaudRate(int baud) override;
    [[nodiscard]] int tabToFile(QString tab) override;
    [[nodiscard]] int tabFromFile(QString tab) override;
    QPair<int, QString> tabProg(QString id, QWidget *parent) override;
    void setErrList() override;
    QString getErrText(int rc) override;
    [[nodiscard]] int printEgaisKvit(JrnCurCh *chek) override;
    [[nodiscard]] int printQRcode(QString text) override;
    void setProvBumagi(int) override {}
    [[nodiscard]] int test(TypeDopOborudFrParam param, QString *report) override;
    [[nodiscard]] int servOper() override { return prodPechati(); }
    void setDbgParm(int bits) override;

    // The link in the printer's names; codes without the offset of 10000,
    // which only the error line carries.
    [[nodiscard]] int execCmd(bool showError) { return ShtrihLink::execCmd(cmdTmt, showError, false); }
    FrTypeAnsCmd command(const QByteArray &cmd) { return commandCOM(cmd); }
    [[nodiscard]] int testLink2(int speed, int timeoutMs) { return ShtrihLink::testLink(speed, timeoutMs); }
    // The register password from the table "Пароли" of the role's prefix
    // ("ФР/" or "Доп. ФР/") in the file of the file key.
    [[nodiscard]] bool setPasswords(const QString &prefix, const QString &key)
    {
        return loadPasswords(prefix + QStringLiteral("ШТРИХ-ФР ЧП/Пароли"),
                             QStringLiteral("/prm/") + key + QStringLiteral(".pwd"), nullptr);
    }

    // The parameters as the software register takes them, with the link's,
    // the log bits, the error texts and the command names.
    void setFrParam(const TypeDopOborudFrParam &param);
    // The link by the interface; 0 or a code of 10000 and more.
    [[nodiscard]] int linkUp(bool logFound);
    [[nodiscard]] int getDevType();
    [[nodiscard]] int getZavNom();
    [[nodiscard]] int getTable(int tab, int row, int fld);
    [[nodiscard]] int putTable(int tab, int row, int fld, const QByteArray &value);
    // The name, type and length of a table field; the cut field is kept.
    struct Fld
    {
        int rc = 0;
        QString name;
        int type = 0, len = 0;
    };
    Fld getFldStruct(int tab, int fld);
    [[nodiscard]] int setDate(const QDate &date);
    [[nodiscard]] int setTime(const QTime &time);
    [[nodiscard]] int docHead(const QString &title, int nom);
    void setOption();
    FrTypeStat statShtrih();
    [[nodiscard]] int prodPechati();
    [[nodiscard]] int protjagka(int flags, int lines);
    [[nodiscard]] int printBaLine(const QByteArray &bytes);
    [[nodiscard]] int printBaBold(const QByteArray &bytes);
    // The software register's text of a code below 10000.
    QString getSimErrText(int rc);
    [[nodiscard]] static int off(int rc) { return rc != 0 && rc < 10000 ? rc + 10000 : rc; }

    using ShtrihLink::port;
    using ShtrihLink::error;

    QString fileKey = QStringLiteral("frshtrihcp");
    int modelCode = 250;
    bool isMstar = false;
    int protoVer = 0, protoSub = 0;
    QString fwVersion, fwBuild, fwDate;
    int mode = 0, submode = 0, flagsWord = 0;
    int docNomCp = 0, chekNomCp = 0, smenaNext = 0;
    int cplFld = 40, cpbFld = 20;
    int fldOtrezka = -1;
    BinTabDsr *mdlDsr = nullptr, *pqrDsr = nullptr;
    QString mdlFn, pqrFn;
    // The four values the printing takes from the settings: feed lines,
    // drawer number, QR size and the two ways of the EGAIS slip.
    int feedLines1 = 1;
    int drawerNo = 0;
    int qrSizeCp = 7;
    bool egaisHere = true, egaisMain = false;

private:
    void readPrintValues();
    void registerOwnTable(const QString &name, const QString &ext, BinTabDsr **dsr, QString *fn, int number);
};

#endif
