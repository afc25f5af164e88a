#ifndef Z7_JOURNAL_JRN_H
#define Z7_JOURNAL_JRN_H

// The journal record model: the record kinds and their layouts, the record
// length of every journal, the operations and their codes, the code sets
// behind the kind predicates, the receipt types, and the builders and field
// accessors of the records. One object for the whole program (`jrn`).
//
// Every record is recLen bytes; bytes 0-1 hold the operation code, unsigned
// and big-endian. Goods-report records (kind j_tovrpt) are shorter and carry
// no code.

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

#include "tables/KoefOpl.h"

class BinFldDsr;
class BinTabDsr;
class JCCRepr;
class JrnCurCh;
class XmlNamRel;
struct FrTypeSmenaItogi;
struct RelItem;

// The six integers of a j_sum4 record; the four sums whole (6-byte fields).
struct TypeSum4
{
    int kop = 0;
    qint64 nal = 0;
    qint64 opl2 = 0;
    qint64 opl3 = 0;
    qint64 opl4 = 0;
    int fr = 0;
};

// Every operation code the model caches, as kop<NAME> members.
#define Z7_JRN_KOPS(X)                                                                             \
    X(SBROS) X(SUBCHEK) X(SUPFLAG) X(CHEKNACH) X(CHEKKON) X(OTMNACH) X(OTMKON) X(CHEKREGNACH)      \
    X(XOTCHN) X(XOTCH) X(ZOTCHN) X(ZOTCH) X(SVERKAN) X(SVERKA) X(XZSERR) X(NFSKCHEK) X(VSKTNACH)  \
    X(VSKTKON) X(DOPRPTBEG) X(DOPRPTEND)                                                           \
    X(NAL) X(OPL2) X(OPL3) X(OPL4) X(OPLBON) X(VZVOPLBON) X(OPLNOM) X(NALOKRRM)                    \
    X(ITOG) X(ITOGFR) X(OTMITOG) X(BEZNAL) X(RAZMEN) X(INKASS) X(RPTNAL) X(CASHBACK)               \
    X(TOV) X(STRTOV) X(STRTOVINF) X(SPRTOV) X(EDIZMTOV) X(STRSKDTOV) X(SKDTOV) X(NBKTOV)           \
    X(SKDPITOV) X(NBKPITOV) X(SKDPI) X(SKDPIPI) X(NBKPI) X(NBKPIPI)                                \
    X(NLGPI) X(NLGTOV) X(NOVCSITOV) X(SKD11OBED) X(AGTREKV) X(PDCPOS) X(PDCCHK) X(REGSOTR)         \
    X(PRDFR) X(PKPFR) X(VPRDFR) X(VPKPFR) X(PRDJR) X(PKPJR) X(VPRDJR) X(VPKPJR) X(PRDFR_JR)        \
    X(PKPFR_JR) X(VPRDFR_JR) X(VPKPFR_JR) X(PRDKOLJR) X(PKPKOLJR) X(VPRDKOLJR) X(VPKPKOLJR)        \
    X(KASNAL) X(KUPNOM) X(KUPSUM) X(DK) X(BK) X(BCO) X(K11B) X(GMBK)                               \
    X(BANKCHEK) X(BANKOTM) X(BANKAVR) X(SBPCHEK) X(CHEKTEXT) X(FRERR) X(TEXTM)                     \
    X(EGAISM1) X(EGAISM2) X(EGAISM3) X(ALKPARM)                                                    \
    X(SKDTOVTEXT) X(TOVTEXT) X(CMTTEXT) X(ADRPOK) X(INNPOK) X(NAMPOK) X(FDREKV) X(SNO) X(DOKNOM)   \
    X(VIBORFR) X(SKDTOVPARM) X(SKDALT) X(ALTCENA) X(PSROPL) X(PSRPLT) X(TOVTVL) X(TVL)             \
    X(PRDKORR) X(PKPKORR) X(VPRDKORR) X(VPKPKORR) X(VCREKV) X(VCOPL) X(VCSLIP) X(VCRRN) X(RRN)     \
    X(RRNAVR) X(RRNOTM) X(CHEKPRINT)                                                               \
    X(SUPNACH) X(SUPKON) X(SUPOTMNACH) X(SUPOTMKON) X(SUPERR)                                      \
    X(BONNOVKRT) X(DOSTNOM) X(STRDOST) X(DOSTCHEK) X(TOVKTN) X(TESTKTNFR) X(TOVKTN1265)            \
    X(TOVKTNINV) X(TOVKTNERR) X(DOPKTNERR) X(STRTOVKTN) X(FRKTNERR) X(KEGLINK) X(KEGOPRADD)        \
    X(KEGOPRDEL) X(KEGADDDOC) X(REKVORG) X(FRFIO)                                                  \
    X(SKDACTBEG) X(SKDACTEND) X(SKDSTRACTBEG) X(SKDSTRACTEND) X(PROMOKOD) X(SUPNALNACH)            \
    X(SUPNALKON) X(FRTOVERR)

class Jrn : public QObject
{
    Q_OBJECT
public:
    // One operation of "jrnrecs": its name, code and kind index.
    struct JrnOper
    {
        QString name;
        int kop = 0;
        int recNdx = 0;
    };

    explicit Jrn(QObject *parent = nullptr);
    ~Jrn() override;

    // Loads and checks the journal descriptions; true when the model is usable.
    [[nodiscard]] bool init();

    // ---- Look-ups (in list order, the first match wins) ----
    int getKop(const QString &name) const;
    QString getStrKop(int code) const;
    int getTextmTip(const QString &name) const;
    int getTvlTip(const QString &name) const;
    JrnOper getJrnOper(const QString &name) const;
    JrnOper getJrnOper(int code) const;
    BinTabDsr *jrnOprTab(const QString &name) const;
    BinTabDsr *jrnOprTab(int code) const;
    BinFldDsr *jrnOprFld(const QString &name, const QString &field) const;
    BinFldDsr *jrnOprFld(int code, const QString &field) const;
    // Copies of goods fields placed inside a j_tovar / j_tovrpt record;
    // owned by the caller, null when the goods layout lacks the field.
    BinFldDsr *jrnTovFld(const QString &field) const;
    BinFldDsr *jrnTovRptFld(const QString &field) const;

    bool isOplKop(int kop) const;
    bool isKasIdfKop(int kop) const;
    bool isSum1Kop(int kop) const;
    bool isTovKop(int kop) const { return tovKops.contains(kop); }
    bool isTovSubKop(int kop) const { return tovSubKops.contains(kop); }
    bool isTovSubKopKtn(int kop) const { return tovSubKtnKops.contains(kop); }
    bool isKorrRecKop(int kop) const { return korrKops.contains(kop); }
    bool isTextKop(int kop) const { return textKops.contains(kop); }

    QString chekTypeToRus(int type) const;
    [[nodiscard]] bool chekToTmp(JrnCurCh *chek);
    [[nodiscard]] bool chekFromTmp(JrnCurCh *chek);
    void setLenFldText(BinFldDsr *fld);
    void initKopOPL();
    [[nodiscard]] static int getEqNdx(const QStringList &items, const QString &key);

    // ---- Builders (JrnBuild.cpp) ----
    QByteArray creKasIdfRec(const QString &oper, const QString &kkm, int kasNom, int chekNom,
                            int chekType, int oplType, const QDate &date, const QTime &time,
                            const KoefOpl &koef, int zNom, const QString &fio, int prava, int fr);
    QByteArray creTovRec(const QString &oper, int kolvo, int summa, QByteArray tov);
    QByteArray creTovRptRec(int kolvo, int summa, const QByteArray &tov);
    QByteArray creSkdNbkPiRec(const QString &oper, int summa, const QString &skdType, int proc,
                              int skdSumma, const QString &text);
    QByteArray creStp(const QString &oper, const QString &skdType, int proc, int skdSumma, int bonus);
    QByteArray creTxtAlt(const QString &oper, QStringList *lines);
    QByteArray crePsr(const QString &oper, int sposob, qint64 summa);
    QByteArray creSum2Rec(const QString &oper, int summa, const QString &type2, int summa2);
    QByteArray creSum1Rec(const QString &oper, qint64 summa, int fr);
    // The receipt's cash rounding (NALOKRRM) with the way it is spread over
    // the lines: `okrOverNotWhole` on the lines that are not whole roubles,
    // `okrOverAll` on every line.
    QByteArray creOkrRec(int summa, int spread);
    static constexpr int okrUnmarked = 0, okrOverNotWhole = 1, okrOverAll = 2;
    QByteArray creKupRec(int summa, int kolvo, int nominal);
    QByteArray creSum4Rec(const QString &oper, const FrTypeSmenaItogi &itogi, int fr);
    QByteArray creInt4Rec(const QString &oper, const FrTypeSmenaItogi &itogi, int fr);
    QByteArray creSum4Rec(const QString &oper, int nal, int opl2, int opl3, int opl4, int fr);
    QByteArray creSum3Rec(const QString &oper, int x, int y, int z);
    QByteArray creSumKolRec(const QString &oper, int summa, int kolvo);
    // A builder that takes field texts (creAGTREKV, creKEGDOC, creKEGOPR)
    // leaves a field zero when it refuses the text (logged).
    QByteArray creAGTREKV(const QString &oper, int type, const QString &tel, const QString &inn);
    QByteArray crePDCREKV(const QString &oper, int kod, const QString &text, int p1, int p2, int p3);
    QByteArray creKEGDOC(const QString &oper, int rezhim, int kod, const QString &text);
    QByteArray creDK(const QString &oper, const QByteArray &card, int proc, int dop1, int dop2,
                     int dop3, const QString &text);
    QByteArray creBA(const QString &oper, const QByteArray &bytes);
    QByteArray creVERSION();
    QByteArray creTXT(const QString &oper, const QString &text);
    QByteArray creTXTM(const QString &oper, int type, const QString &text);
    QByteArray creEGAISM(const QString &oper, const QString &text);
    QByteArray creEGAIST(const QString &oper, int flag, const QString &text);
    QByteArray CreJrn();
    QByteArray CreRmk(bool main);
    QByteArray CreRmk2();
    QByteArray creNLG(const QString &oper, int nomer, int proc, int summa, const QString &text);
    QByteArray creFDREKV(const QString &oper, int fdNom, const QDate &date, const QTime &time,
                         const QString &fnNom, qint64 fp);
    QByteArray creKopRec(const QString &oper);
    QByteArray creKEGOPR(const QString &oper, const QString &kod, const QString &obem,
                         const QString &ostatok, const QString &srok);
    QByteArray CreFrPo(bool main);
    QByteArray creSnoRec(const QString &oper, int sno, int fr);
    QByteArray creDokNom(const QString &oper, int nomer);

    // ---- Named field text and three small records (JrnRepr.cpp) ----
    // The text of a field named by a string, goods and computed fields of a
    // goods line included.
    QString reprFromRec(QByteArray &rec, const QString &field, const QString &fmt);
    // A long text as a chain of j_tvl records placed into the receipt;
    // returns the index of the first, -1 when a record was refused (those
    // placed before it stay). ok false also when the receipt went beyond
    // its capacity (the placing then stops).
    [[nodiscard]] int putTvl(JrnCurCh *chek, const QString &oper, int type, const QString &text, bool *ok);
    // Whether the receipt's last record is a text piece saying more follows:
    // at the receipt's record limit putTvl stops the chain at the piece that
    // reached it, and read so the text would run on into the next line's.
    [[nodiscard]] bool tvlCutShort(JrnCurCh *chek) const;
    QByteArray creSKDACT(const QString &oper, const QString &barcode, const QString &nazv);
    QByteArray creREKVORG(const QString &oper, const QString &inn, const QString &kpp);

    // ---- Readable lines and operation lines (JrnText.cpp) ----
    // One readable line of a record: the readable operation name, then
    // items "field=value" joined by the separator (a separator inside a value
    // becomes "_").
    QString recToReadable(QByteArray &rec, const QString &sep);
    // The record of a readable line; empty when the operation has no kind.
    // A line whose head is no readable operation or receipt type (as any
    // line that is not a record) reads as a reset record: code 0 (SBROS),
    // no fields, of the record length. A value a field refuses leaves it as
    // the conversion leaves it and is logged.
    QByteArray recFromReadable(QString &line, const QString &sep);
    QByteArray jrnFromReadable(QString &line, const QString &sep);
    QByteArray rmkFromReadable(QString &line, const QString &sep);
    QString reprFromRecSep(QByteArray *rec, BinFldDsr *fld, const QString &sep);
    // The operation line of a record for back offices (with "\r\n"), empty
    // for records that have none.
    QString recToOpr(QByteArray &rec);
    QString tovToOpr(QByteArray &rec);
    QString kasidfToOpr(QByteArray &rec);
    // Goods-report records as text lines.
    QString tovrptToReadable(QByteArray *rec, char sep);
    // A goods-report file as a text file: 0 done, 1 the report does not
    // open, 2 the text file does not open or does not take all the text.
    [[nodiscard]] int tovrptFileToTxtFile(const QString &rptFile, const QString &txtFile, char sep);
    [[nodiscard]] bool tovrptByteArrayToReadable(QByteArray *recs, char sep);
    [[nodiscard]] bool tovrptFileToReadable(const QString &rptFile, char sep);
    void dbgPrintChek(QByteArray *recs);
    void dbgChekToTxtFile(QByteArray *recs, const QString &file);
    // The readable name of an operation or value code; empty when none.
    QString rdbName(int code) const;

    // ---- Field access (JrnBuild.cpp) ----
    // The record's operation code. A code the journal holds as a two-byte
    // integer is read in place, as TabDsr::intFromRec reads it: the desk
    // reads some seven hundred a scan in its walks over the receipt.
    int getOper(QByteArray *rec) const
    {
        if (rec && fldKop && fldKop == kopInPlace && rec->size() >= kopOffset + 2)
            return kopHeldAt(rec->constData());
        return getOperRead(rec);
    }
    // The code of the record of len bytes at bytes, as getOper reads it: the
    // walks over a receipt's records read it so, with no record made.
    int getOperOf(const char *bytes, int len) const
    {
        if (fldKop && fldKop == kopInPlace && len >= kopOffset + 2)
            return kopHeldAt(bytes);
        QByteArray rec = QByteArray::fromRawData(bytes, len);
        return getOperRead(&rec);
    }
    void putOper(int code, QByteArray *rec) const;
    int getChekType(QByteArray rec) const;
    int getChekNom(QByteArray rec) const;
    int getChekOpl(QByteArray rec) const;
    int getChekFr(QByteArray rec) const;
    int getKasNom(QByteArray rec) const;
    void putChekType(int type, QByteArray *rec) const;
    void putChekNom(int nom, QByteArray *rec) const;
    QByteArray getTovFromRec(QByteArray rec) const;
    // The goods of a line as far as the directory's key reads it (barcode,
    // code, price): those fields as getTovFromRec gives them, the others as
    // the journal holds them. Enough to tell two lines of the same goods
    // apart without re-encoding their names.
    QByteArray getTovKeysFromRec(const QByteArray &rec) const;
    // True when getTovKeysFromRec gives any record's goods as the record
    // holds them (no key text in another code page): they may be read in place.
    bool tovKeysAsHeld() const;
    int getOtdel(QByteArray *rec) const;
    int getNalog(QByteArray *rec) const;
    void putPlanOstToRec(int ost, QByteArray *rec) const;
    int getIntFromJrnTov(QByteArray &rec, const QString &field) const;
    QString getReprFromJrnTov(QByteArray &rec, const QString &field) const;
    QByteArray getDK(QByteArray rec) const;
    TypeSum4 getSum4(QByteArray &rec) const;
    void tovTxtToJrn(QByteArray *tov) const;
    void jrnTxtToTov(QByteArray *tov) const;
    void jrnTxtToTovRpt(QByteArray *tov) const;
    QByteArray tovToTovRpt(QByteArray rec, int minus, bool prod) const;
    int sumProd(QByteArray &rec, int *skd) const;
    // The unit price after the line's discount (and the extra discount skd):
    // the amount itself for one unit, the goods' price without a discount,
    // else the amount divided by the quantity with the rounding kind okr.
    int novCena(QByteArray *rec, int skd, int okr) const;
    // The line's amount after its discount and skd, exactly: what the line
    // costs, whatever its unit price rounds to.
    int novSumma(QByteArray *rec, int skd) const;
    // The rounded unit price of novCena times the quantity (rounding kind
    // okr): what a register that prices the line by its unit price charges.
    int novSummaPoCene(QByteArray *rec, int skd, int okr) const;
    bool cmpJrnRec(QByteArray &a, QByteArray &b) const;
    bool cmpJrnRecCBK(QByteArray &a, QByteArray &b) const;
    QString getTvl(JrnCurCh *chek, int n, int kop, int type, bool onlySub, QByteArray *buf) const;
    QString textForKartaDk(QByteArray &rec) const;
    QString textForKartaRest(QByteArray &rec) const;

    // ---- State ----
    int protokol = 0;
    bool protokolFlag = false;
    JCCRepr *tmpRepr = nullptr;
    JrnCurCh *tmpChek = nullptr;

    QStringList jrnRecNames;
    QList<BinTabDsr *> jrnRecTabs;
    QList<JrnOper> jrnOpers;
    XmlNamRel *relNums = nullptr;
    // The operations' codes by their names and their names by the codes, as
    // relNums held them when it was read, the first of each name and each
    // code; asked some twenty times a scan. Used while relNums holds the
    // same list of as many items, else the list is walked.
    QHash<QString, int> kopByName;
    QHash<int, QString> nameByKop;
    const QList<RelItem> *kopsIndexed = nullptr;
    int kopsIndexedSize = -1;
    void indexKops();
    bool kopsIndexHolds() const;
    // fldKop when it is read in place (see getOper), its place and order.
    const BinFldDsr *kopInPlace = nullptr;
    int kopOffset = 0;
    bool kopBigEndian = false;
    int getOperRead(QByteArray *rec) const;
    int kopHeldAt(const char *rec) const
    {
        const auto *b = reinterpret_cast<const uchar *>(rec) + kopOffset;
        return kopBigEndian ? int(qint16(quint16(b[0] << 8 | b[1]))) : int(qint16(quint16(b[1] << 8 | b[0])));
    }
    XmlNamRel *relRdbOpr = nullptr;
    XmlNamRel *relRdbCht = nullptr;
    int recLen = 0;
    int maxChekRecs = 1000;
    QString rdbSep = QStringLiteral(";");
    QString curSep = QStringLiteral(";");  // separator of the line being written

#define Z7_JRN_KOP_MEMBER(n) int kop##n = 0;
    Z7_JRN_KOPS(Z7_JRN_KOP_MEMBER)
#undef Z7_JRN_KOP_MEMBER

    QList<int> kasIdfKops, beznalKops, oplKops, sum1Kops, sverkaKops, korrKops, dkKops, kartaKops,
        rptNachKops, docNachKops, docKonKops, docKonChekTypes, chekNachKops, chekKonKops, tovKops,
        tovSubKops, tovSubKtnKops, textKops, SupKop;

    QList<int> chekTypes;
    QStringList chekTypeNames;
    QStringList chekTypeRus;

    QString symAlk, symTab, symLek, symMeh, symObu, symTek, symKtn;

    // Field descriptors of the record kinds, named after kind and field.
    // j_tovar
    BinFldDsr *fldKop = nullptr, *tovSumma = nullptr, *tovKolvo = nullptr, *tovSkdTip = nullptr,
              *tovSkdProc = nullptr, *tovSkdSumma = nullptr, *tovTovar = nullptr;
    // j_tovar VREMPRODERR: register time and terminal time (TIMEHM copies)
    BinFldDsr *tovVremFr = nullptr, *tovVremPos = nullptr;
    // goods fields inside a j_tovar record ("название" in the directory's
    // code page and in that of "товар")
    BinFldDsr *jtNazv = nullptr, *jtNazv866 = nullptr, *jtKod = nullptr, *jtCena = nullptr,
              *jtBarcode = nullptr, *jtOtdel = nullptr, *jtGrp = nullptr, *jtNalog = nullptr,
              *jtPlanOst = nullptr;
    // j_skdnbkpi
    BinFldDsr *piSumma = nullptr, *piSkdTip = nullptr, *piSkdProc = nullptr, *piSkdSumma = nullptr,
              *piSkdText = nullptr;
    // j_kasidf, with the date and time halves of "дата_время"
    BinFldDsr *kiKkm = nullptr, *kiKasNom = nullptr, *kiChekNom = nullptr, *kiChekType = nullptr,
              *kiOplType = nullptr, *kiDateTime = nullptr, *kiKoefOpl = nullptr, *kiZNom = nullptr,
              *kiFio = nullptr, *kiPrava = nullptr, *kiFr = nullptr, *kiDate = nullptr,
              *kiTime = nullptr;
    BinFldDsr *s1Summa = nullptr, *s1Fr = nullptr, *s1OkrSpread = nullptr;         // j_sum1
    // Where in the shift journal a cash document's money record goes, in
    // its mark in the open receipt's file (never journalled).
    BinFldDsr *kiJrnAt = nullptr;
    BinFldDsr *s2Summa = nullptr, *s2Tip2 = nullptr, *s2Summa2 = nullptr;          // j_sum2
    BinFldDsr *s4Nal = nullptr, *s4Opl2 = nullptr, *s4Opl3 = nullptr, *s4Opl4 = nullptr,
              *s4Fr = nullptr;                                                      // j_sum4
    BinFldDsr *i4Nal = nullptr, *i4Opl2 = nullptr, *i4Opl3 = nullptr, *i4Opl4 = nullptr,
              *i4Fr = nullptr;                                                      // j_int4
    BinFldDsr *nlgNomer = nullptr, *nlgProc = nullptr, *nlgSumma = nullptr, *nlgText = nullptr;
    BinFldDsr *kupSumma = nullptr, *kupKolvo = nullptr, *kupNominal = nullptr;     // j_kupnom
    BinFldDsr *dkKarta = nullptr, *dkProc = nullptr, *dkDop1 = nullptr, *dkDop2 = nullptr,
              *dkDop3 = nullptr, *dkProdKarta = nullptr;                            // j_dk
    BinFldDsr *txtText = nullptr, *verText = nullptr;                              // j_text, j_version
    BinFldDsr *txtmTip = nullptr, *txtmText = nullptr;                             // j_textm
    BinFldDsr *kstText = nullptr, *jrnText = nullptr;                              // j_kst, j_jrn
    BinFldDsr *rmkZ = nullptr, *rmkNomFr = nullptr, *rmkPos = nullptr, *rmkIpa = nullptr,
              *rmkNazvFr = nullptr, *rmkFr = nullptr;                               // j_rmk
    BinFldDsr *egmFlag = nullptr, *egmText = nullptr;                              // j_egaism
    BinFldDsr *frpoFr = nullptr, *frpoText = nullptr;                              // j_frpo
    BinFldDsr *rmk2W1 = nullptr, *rmk2H1 = nullptr, *rmk2W2 = nullptr, *rmk2H2 = nullptr,
              *rmk2Spr = nullptr, *rmk2DkType = nullptr, *rmk2DpCl = nullptr, *rmk2DpLp = nullptr,
              *rmk2DpType = nullptr;                                                // j_rmk2
    BinFldDsr *fdNomFd = nullptr, *fdDateTime = nullptr, *fdNomFn = nullptr, *fdFp = nullptr,
              *fdDate = nullptr, *fdTime = nullptr;                                 // j_fdrekv
    BinFldDsr *snoSno = nullptr, *snoFr = nullptr;                                 // j_sno
    BinFldDsr *dokNomer = nullptr;                                                 // j_doknom
    BinFldDsr *stpSkdTip = nullptr, *stpSkdProc = nullptr, *stpSkdSumma = nullptr,
              *stpBonus = nullptr;                                                  // j_stp
    BinFldDsr *psrSposob = nullptr, *psrSumma = nullptr;                           // j_psr
    BinFldDsr *skSumma = nullptr, *skKolvo = nullptr;                              // j_sumkol
    BinFldDsr *tvlTip = nullptr, *tvlProd = nullptr, *tvlText = nullptr;           // j_tvl
    BinFldDsr *agtTip = nullptr, *agtTel = nullptr, *agtInn = nullptr;             // j_agtrekv
    BinFldDsr *pdcKod = nullptr, *pdcP1 = nullptr, *pdcP2 = nullptr, *pdcP3 = nullptr,
              *pdcText = nullptr;                                                   // j_pdcrekv
    BinFldDsr *kegKod = nullptr, *kegObem = nullptr, *kegOstatok = nullptr,
              *kegSrok = nullptr;                                                   // j_kegopr
    BinFldDsr *kadRezhim = nullptr, *kadKod = nullptr, *kadText = nullptr;         // j_kegadddoc
    BinFldDsr *roInn = nullptr, *roKpp = nullptr;                                  // j_rekvorg
    BinFldDsr *actSost = nullptr, *actBarcode = nullptr, *actName = nullptr;       // j_skdact
    BinFldDsr *rptKolvo = nullptr, *rptSumma = nullptr, *rptTovar = nullptr;       // j_tovrpt
    // goods fields inside a j_tovrpt record
    BinFldDsr *jrNazv = nullptr, *jrNazv866 = nullptr, *jrKod = nullptr, *jrCena = nullptr,
              *jrBarcode = nullptr;

private:
    QString item(QByteArray *rec, BinFldDsr *f);
    QString oprColumns(QByteArray &rec);
    QString goodsItems(QByteArray &rec, const QString &sep, bool named);
    QString kindOf(int code) const;
    BinTabDsr *recTab(const QString &kind) const;
    BinFldDsr *fld(const QString &kind, const QString &name) const;
    BinFldDsr *madeFld(BinFldDsr *src, int type, int len, int offset);
    BinFldDsr *goodsCopy(const QString &field, BinFldDsr *tovar, bool tovarCodec);
    [[nodiscard]] bool relayoutGoods(BinTabDsr *tab);
    void makeTovarCopies();
    void makeTovRptCopies();
    [[nodiscard]] bool requireKop(int kop, const QString &name);
    QByteArray newRec(const QString &oper) const;
    QByteArray dateTimeBytes(const QDate &date, const QTime &time) const;

    QList<BinFldDsr *> ownFlds;  // descriptors the model made itself
};

extern Jrn *jrn;

#endif
