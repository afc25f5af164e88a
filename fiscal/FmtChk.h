#ifndef Z7_FISCAL_FMTCHK_H
#define Z7_FISCAL_FMTCHK_H

// The template interpreter: turns templates (value tables of the descriptions,
// found by name) into printable lines laid out for the device's width, and
// sends them to the register driver, to a text buffer or to a line list.

#include "tables/TypeReg.h"
#include "fiscal/FmtRazdel.h"
#include "fiscal/TypeFrDpStr.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class BinTabDsr;
class FiscReg;
class JrnCurCh;
class XmlTabDsr;
struct RelItem;
struct TypeTrNrVrDok;

using FmtFormat = QList<FmtRazdel *>;

class FmtChk : public QObject
{
    Q_OBJECT
public:
    // The receipt and report templates an interpreter loads by its prefix.
    enum Kind {
        Zagolovok, Okonchanie, ProdChek, VzvProdChek, PokupChek, VzvPokupChek, PodChek, DopPechTovar,
        DopPechSkdPI, VnViDkChek, VnViChek, XZPolny, XZSokr, TovChek, PovtChekNach, PovtChekOkon, Schet,
        DopChek, FPolny, FSokr, F1Sokr, KindCount
    };
    static const int fileFormatsMax = 32;

    explicit FmtChk(QObject *parent = nullptr);
    ~FmtChk() override;

    // ---- Set-up ----
    [[nodiscard]] int init(FiscReg *fr, const QString &prefix, bool unused = false);
    void setCp(int cpl, int cpb);
    void setDbg(int level);
    void setCurChek(JrnCurCh *chek);
    JrnCurCh *getCurChek() const { return pchek; }
    void setCurDok(TypeTrNrVrDok *dok);
    TypeTrNrVrDok *getCurDok() const { return pdok; }
    // The document held with its owner: it lives as long as this interpreter
    // prints from it, even when the owner has moved on to another one.
    void setCurDok(const std::shared_ptr<TypeTrNrVrDok> &dok);
    // Re-reads the back office's delivery texts into the own registers.
    void dopInit();
    // The record cursor: to the first record of the operation (1 when found),
    // or only its operation code.
    [[nodiscard]] int getKopRec(int kop);
    void setKopRec(int kop) { curKop = kop; }
    QString getStrChek() const { return strChek; }
    static QString kindName(int kind);

    // ---- Templates ----
    void creFormat(FmtFormat *format, XmlTabDsr *tab, XmlTabDsr *base);
    [[nodiscard]] int creNextRazdel(FmtFormat *format, XmlTabDsr *tab, XmlTabDsr *base, int start);
    void creIndex(FmtFormat *format);
    static void freeFormat(FmtFormat *format);

    // ---- Forming and printing ----
    QList<TypeFrDpStr> *formRazdel(FmtRazdel *razdel, bool listMode, bool dbg);
    [[nodiscard]] int exeRazdel(FmtRazdel *razdel, bool listMode);
    [[nodiscard]] int exeFormat(FmtFormat *format, int from, bool listMode);
    [[nodiscard]] int printBegin();
    [[nodiscard]] int printEnd();
    void formStr(QList<RelItem> *items, bool listMode, bool testAttr, bool dbg);
    [[nodiscard]] bool testAttrStr(QList<RelItem> *items);
    // Whether the bank slip is printed inside the receipt (the card payment
    // settings of the receipt's kind; inside without them).
    [[nodiscard]] bool bankChekInReceipt() const;
    void formStrFromParm();

    // ---- Parameters ----
    QString piToStr(const QString &param);
    [[nodiscard]] int piToInt(const QString &name);
    [[nodiscard]] int piToType(const QString &name);
    [[nodiscard]] int piConstToInt(const QString &text, int type, bool *ok);
    QString eiToStr(const QString &name);
    [[nodiscard]] bool poperv(const QString &cond);
    [[nodiscard]] bool testPz(const QString &name);
    QString sum1199();
    [[nodiscard]] bool findStp();
    // The goods line's tax (n -1) or a tax number's, and the line's tax
    // amount.
    [[nodiscard]] int sumOfNlg();
    [[nodiscard]] int stavkaOfNlg(int n = -1);
    QString nazvOfNlg(int n = -1);
    [[nodiscard]] bool lineNlg();

    // ---- Documents printed through templates (FmtChkPrint.cpp) ----
    // Result codes: 0 printed, 601 no template, 602 wrong receipt type, else
    // the driver's first non-zero answer.
    [[nodiscard]] int printTovItogom();
    [[nodiscard]] int toStrTovItogom();
    [[nodiscard]] int printTovChek();
    [[nodiscard]] int printSchetChek();
    [[nodiscard]] int printTovNfc(int copy, const QString &cheki);
    [[nodiscard]] int printPovtChek();
    [[nodiscard]] int printSupNalChek();
    [[nodiscard]] int printVnViDk();
    [[nodiscard]] int printSubChek(const QByteArray &rec);
    [[nodiscard]] int printDopTov(const QByteArray &rec, int ndx);
    [[nodiscard]] int printDopSkdPI(const QByteArray &rec);
    [[nodiscard]] int printDusText(const QByteArray &rec);
    // The texts printed beside a receipt's goods lines (goods texts, discount
    // card lines, sub-receipts) for one record; 0 for other records.
    [[nodiscard]] int printRecText(const QByteArray &rec);
    // Whether the record calls for the closing texts of the receipt.
    [[nodiscard]] static bool hasClosingTexts(const QByteArray &rec);
    // The closing texts: the card texts of every record, then the receipt
    // texts, discount and loyalty lines.
    [[nodiscard]] int printClosingTexts(JrnCurCh *chek);
    // The bank slips of the receipt inside it, when the card options of
    // payment 2 ask for that (dflt without the terminal settings); *printed
    // tells whether they were asked for.
    [[nodiscard]] int printBankChek(JrnCurCh *chek, bool dflt, bool *printed);
    [[nodiscard]] int printVnVi(int kind, int summa);
    [[nodiscard]] int printXrpt(bool full, bool z);
    [[nodiscard]] int printXrptM199();
    [[nodiscard]] int printFrpt(bool flag, bool poSmenam);
    [[nodiscard]] int printZagolovok();
    [[nodiscard]] int printOkonchanie();
    // The control-tape lines of a cash-in or cash-out document; empty without
    // its template. The caller owns the list.
    QList<TypeFrDpStr> *formVnViRazdel(int kind, int summa);

    // ---- Display and debug forms ----
    // Loads the customer-display template; both widths become the display's.
    [[nodiscard]] bool initDp(int width, bool dbgFlag);
    // The display lines of one receipt record; the caller owns the list.
    QList<TypeFrDpStr> *formDpRazdel(const QByteArray &rec, JrnCurCh *chek, int width);
    // The control-tape lines of a sale or sale-return receipt; the caller
    // owns the list.
    QList<TypeFrDpStr> *formChekTovRazdel(JrnCurCh *chek);
    void dbgListFrDpStr(const QString &title, QList<TypeFrDpStr> *lines);
    void dbgChekFormat(const QString &title, FmtFormat *format);
    void dbgFmtRazdel(const QString &title, FmtRazdel *razdel);

    // ---- Report files ----
    // Loads the report's numbered templates: the count up to the highest
    // number found, 0 when the report has none.
    [[nodiscard]] int initFilePrint(const QString &rptName, BinTabDsr *dsr, QList<TypeReg> *regs);
    QList<TypeFrDpStr> *formFileRazdel(const QByteArray &rec, int number, int kop);
    void termFilePrint();

    // Template slots: the value table found by name and its sections.
    XmlTabDsr *tabs[KindCount] = {};
    FmtFormat formats[KindCount];

    // Templates looked up by their full name whatever the prefix.
    FmtFormat fmtXM199;        // "термопринтер/формат/X-отчёт/Меркурий-119 ФФД 1.2"
    FmtFormat fmtKontrProd;    // control tape: sale, sale return, cash in and out
    FmtFormat fmtKontrVzvProd;
    FmtFormat fmtKontrVnVp;
    FmtFormat fmtDp;           // "дисплей покупателя/формат"
    bool hasXM199 = false;
    bool hasKontrProd = false;
    bool hasKontrVzvProd = false;
    bool hasKontrVnVp = false;

    // Section indices of the list being printed.
    int ndxBeg = 0;
    int ndxEnd = 0;
    int ndxMid = 0;
    FmtFormat *curFormat = nullptr;

    // Own registers, read under "регистр/".
    QList<TypeReg> regs;
    int regItog = 0;
    int regTip = 0;
    int regTovNom = 0;
    QString regDokText;
    QString regCheki;
    QString regPPR;
    int regKtn = 0;
    QString regDostChek;
    QString regDostKas;
    QStringList chekTypeNames;

    // The record cursor.
    QByteArray curRec;
    int curKop = -1;
    int curNdx = 0;

    // The line in hand: its operation (-1 none) and whether it loops.
    int lineKop = -1;
    bool flLoop = false;
    bool flDp = false;   // forming display lines

    // The discount sub-record of the goods line under the cursor (findStp).
    int stpTip = 0;
    int stpProc = 0;
    int stpSumma = 0;
    int stpBonus = 0;

    // Line state.
    int ml = 0;
    QString cz = QStringLiteral(" ");
    int cpl = 0;
    int cpb = 0;
    QString left;
    QString right;
    bool flCentr = false;
    bool flRight = false;
    bool flBold = false;
    QList<TypeFrDpStr> *outList = nullptr;

    // String mode: lines go to the buffer, each followed by "\n".
    bool flStr = false;
    QString strChek;

    // Report files.
    FmtFormat fileFormats[fileFormatsMax];
    int fileCount = 0;
    BinTabDsr *fileDsr = nullptr;
    QList<TypeReg> *fileRegs = nullptr;

    bool dbg = false;

private:
    void creRegs();
    QString dostText(bool forChek) const;
    int chekType() const;
    int chekOpl() const;
    FmtFormat *tovFormat(int type);
    // The goods pass over the middle section, and the denomination pass.
    [[nodiscard]] int tovar();
    [[nodiscard]] int printReceipt(FmtFormat *format, bool checkEnd);
    void tovLine(int n, const QByteArray &rec);
    [[nodiscard]] int dksumma();
    [[nodiscard]] int sendLines(const QList<TypeFrDpStr> &lines);
    [[nodiscard]] int printBlock(FmtFormat *format, const QByteArray &rec, int kop, int ndx);
    QList<TypeFrDpStr> *bufferToLines();
    // Parameter contexts of the operation under the cursor.
    bool isKop(int kop) const;
    QString tovStr(const QString &name, const QString &fmt, bool *done);
    QString generalStr(const QString &name, const QString &fmt, const QStringList &parts);
    [[nodiscard]] int tovInt(const QString &name);
    [[nodiscard]] int generalInt(const QString &name);
    [[nodiscard]] int recInt(const QString &field);
    // Opens a document by open(), prints the template's beginning and end,
    // closes it by close(); the first non-zero result ends it.
    template <typename Open, typename Close> int printDoc(FmtFormat *format, Open open, Close close);
    [[nodiscard]] int printNfcTov(int kind);
    void formItems(QList<RelItem> *items, int from);
    [[nodiscard]] int skipIf(QList<RelItem> *items, int from);
    void resetLine();
    void emitLine(const QString &text);
    void append(const QString &text);
    void wrapHard(const QString &l, int w);
    void wrapWords(const QString &l, int w);
    TypeReg findReg(const QString &name, bool withFileRegs) const;
    static QString splitFormat(const QString &param, QString *fmt);
    // A template's parameter read apart: its name, its format (after '%')
    // and the name's parts between '/'. The same parameter's text gives the
    // same parts, so each text is read once and kept.
    struct PiParts {
        QString name;
        QString fmt;
        QStringList parts;
    };
    PiParts piParts(const QString &param);
    QHash<QString, PiParts> piPartsKept;
    // What a display section's lines are formed from for a record of an
    // operation: when every value it shows is a field of the record or a
    // register of the receipt (none of the register's, the document's, the
    // taxes', none behind a condition or a loop), the same record, register
    // texts and width form the same lines. receiptParams: the parameters of
    // the receipt's registers.
    struct DpPlan {
        int kop = -1;
        bool keep = false;
        QStringList receiptParams;
    };
    DpPlan dpPlan(FmtRazdel *section);
    bool dpKeepsParam(const QString &param, QStringList *receiptParams);
    QHash<FmtRazdel *, DpPlan> dpPlans;
    // The display's lines formed last from a section that keeps them, with
    // what they were formed from (the desk shows the same line several
    // times a scan).
    struct DpFormed {
        FmtRazdel *section = nullptr;
        int kop = -1;
        int cpl = 0;
        int cpb = 0;
        const JrnCurCh *chek = nullptr;
        const void *journal = nullptr;
        const void *goods = nullptr;
        QByteArray rec;
        QStringList receiptValues;
        QList<TypeFrDpStr> lines;
    };
    DpFormed dpFormed;

    FiscReg *pfr = nullptr;
    JrnCurCh *pchek = nullptr;
    TypeTrNrVrDok *pdok = nullptr;
    std::shared_ptr<TypeTrNrVrDok> dokHeld;   // pdok when it came in shared ownership
};

#endif
