#ifndef Z7_DIRECTORIES_SPRAVTOV_H
#define Z7_DIRECTORIES_SPRAVTOV_H

// The goods directory: one binary file of fixed-length goods records in the
// layout the administrator configured ("Товары/Товары"), kept in the order of
// the goods key, with its departments and groups, its options, the
// back-office field configuration and the shift goods report.
//
// Members are spread over several files by concern: SpravTov.cpp (start-up
// and configuration), SpravTovLookup.cpp (look-up, fields, goods key),
// SpravTovOtdGrp.cpp (departments and groups), SpravTovReadable.cpp (text
// forms, back-office configuration, shift goods report).

#include "directories/ParaZI.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class BinFldDsr;
class BinTabDsr;

// An answer with a code (0 success) and a text for the operator.
struct SpravTovRez {
    int err = 0;
    QString text;
};

class SpravTov : public QObject
{
    Q_OBJECT
public:
    explicit SpravTov(QObject *parent = nullptr);
    ~SpravTov() override;

    // ---- Start-up and configuration ----
    [[nodiscard]] bool init();
    // Builds the indexes of the look-ups by barcode and code over the goods
    // file (a look-up without them builds them itself): the start does it
    // once its first window is shown, as it reads the whole file.
    void prepareLookups();
    QString errorString() const { return errText; }
    void setErrorString(const QString &text, bool err);
    void addErrorString(const QString &text, bool err);
    [[nodiscard]] int sizeRec();
    [[nodiscard]] bool newSprTov(const QString &file, bool log);
    [[nodiscard]] bool resetSprTov(const QString &name);
    [[nodiscard]] bool xmlToKfg();
    [[nodiscard]] bool kfgToXml();
    [[nodiscard]] bool copyTovDsrXml();
    // 0 also when only the back office's field files (pkm.kst, pkm.opt)
    // could not be written: that is added to the error text.
    [[nodiscard]] int setTabTov();
    SpravTovRez xmlNameToKfg(const QString &name);
    SpravTovRez resetTabTovDsr(const QString &tabName, BinTabDsr *dsr);
    [[nodiscard]] int resetTabTov();
    SpravTovRez resetTab(const QString &tabName);
    QString tabChangeMsg(const QString &tabName) const;

    // ---- Look-up and record access ----
    QByteArray findBarCode(const QByteArray &code, int *place, int *count, int mode);
    QByteArray findTovCode(const QByteArray &code, int *place, int *count, int mode);
    QByteArray findAllBarCode(const QByteArray &code, int *place, int *count);
    QByteArray findAllTovCode(const QByteArray &code, int *place, int *count);
    QByteArray getRec(int n);
    QByteArray getRecObp(int n);

    QString barcodeFromRecord(const QByteArray &rec) const;
    QString kodFromRecord(const QByteArray &rec) const;
    QString nameFromRecord(const QByteArray &rec) const;
    int otdelFromRecord(const QByteArray &rec) const;
    int otdelFromRecord(QByteArray *rec) const { return rec ? otdelFromRecord(*rec) : 0; }
    int cenaFromRecord(const QByteArray &rec) const;
    void cenaToRecord(QByteArray *rec, int cena) const;
    int ostatokFromRecord(const QByteArray &rec) const;
    void ostatokToRecord(QByteArray *rec, int kolvo) const;
    bool tovedprdFromRecord(const QByteArray &rec) const;
    bool drobnFromRecord(const QByteArray &rec) const;
    int getIntFromRecord(const QByteArray &rec, const QString &fld) const;
    QString getReprFromRecord(const QByteArray &rec, const QString &fld, const QString &fmt) const;
    // Whether the goods layout has the planned stock "план.остаток".
    bool isPlanOst() const { return tovFld(ostatokFld, "план.остаток") != nullptr; }

    BinFldDsr *getBinFldDsr(BinTabDsr *dsr, const QString &fld) const;
    QString reprFromRec(QByteArray *rec, BinTabDsr *dsr, const QString &fld, const QString &fmt) const;

    // The record of a free-price sale; empty when the layout does not take
    // its barcode, code or name.
    QByteArray creCena(const QString &name, int cena, int otdel, int nalog) const;
    bool isCena(const QByteArray &rec) const;

    int tag2108FromRecord(const QByteArray &rec) const;
    [[nodiscard]] static int tag2108FromName(const QString &name);
    static QString nameTag2108FromTag(int tag);
    QString nameTag2108FromRecord(const QByteArray &rec) const;

    int getPPR(QByteArray *rec) const;
    static QString krToEan13(const QString &code, bool *ok);

    // The goods key ("учётный атрибут"): mode 0 barcode, 1 code, 2 barcode
    // then code, 3 code then barcode; with raznCeny the price is the last
    // criterion. Fields compare as raw bytes; without a barcode field every
    // barcode counts as equal.
    bool eqUchetAttr(QByteArray *a, QByteArray *b) const;
    // The bytes a record holds for every field the key reads (eqUchetAttr
    // takes no shorter one); -1 for a mode that has no key.
    int uchetAttrLength() const;
    bool ltUchetAttr(const char *a, const char *b) const;
    int cmpUchetAttr(const char *a, const char *b) const;
    QByteArray findUchetAttr(QByteArray *tovRec, int *count, int mode, const QString &file,
                             BinTabDsr *dsr);
    void setAtrForSalRpt();
    void resetAtr();

    bool ifMPriznak() const { return mpFld != nullptr && useMp; }
    [[nodiscard]] static bool mpFromText(const QString &text, const QString &key, int *number);
    void clearMp();

    // ---- Departments and groups ----
    [[nodiscard]] int getOtdNalog(int nom);
    QString getOtdNazvanie(int nom);
    [[nodiscard]] int getOtdNomSystNalog(int nom);
    // Puts the department, its name and tax into the goods record; false,
    // the record as it was, when the name does not fit.
    [[nodiscard]] bool setOtdel(int nom, QByteArray *tovRec);
    [[nodiscard]] int getGrpNalog(int nom);
    [[nodiscard]] int getGrpNdx(int nom);
    [[nodiscard]] int getGrpNomSystNalog(int nom);
    QString getGrpNazvanie(int nom);

    SpravTovRez testOtdTab();
    SpravTovRez testGrpTab();
    // The check of either table against a registered set of taxation
    // systems (-1: none reported) with or without an additional register.
    SpravTovRez testSystNalogTab(bool grp, int systMask, bool dopFr);
    // Convert a file of the earlier layout: false (logged) when it cannot be
    // read or written, the file then as it was.
    [[nodiscard]] bool isprOtdTab();
    [[nodiscard]] bool isprGrpTab();

    // Sorts the file by "название" in place. TRUE WHEN IT FAILED (logged): the
    // sorter refused, or the cache's copy could not be read afresh; an empty
    // file is left alone (false).
    [[nodiscard]] bool sortPoNazvFfn(const QString &ffn, BinTabDsr *dsr);
    // The same for the departments and the groups: true when it failed.
    [[nodiscard]] bool sortOtd();
    [[nodiscard]] bool sortGrp();
    QList<int> getIntListNom(const QString &file, BinTabDsr *dsr);
    QByteArray getRecPoNom(int nom, const QString &file, BinTabDsr *dsr);
    void sortIntListPoNazv(QList<int> *noms, const QString &file, BinTabDsr *dsr);
    void sortOtdList(QList<int> *noms);
    void sortGrpList(QList<int> *noms);
    // Writes the listed goods records (all of them for a null list) to
    // obpFn, sorted by name where the sorter can. False when the file cannot
    // be read or obpFn not written: obpFn then holds the list before.
    [[nodiscard]] bool sortIntListPoTovNazv(QList<int> *recNums, const QString &file, BinTabDsr *dsr);
    [[nodiscard]] bool sortTovList(QList<int> *recNums);
    QList<int> getOtdNom();
    QList<int> getTovRecNumForOtd(int otdel);
    QList<int> getGrpNomForRecs(QList<int> &recNums);
    QList<int> getTovRecNumForOtdGrp(QList<int> &recNums, int grp);

    // cut, when given, is set when the binary file could not be written
    // whole, or the text failed to read midway: it holds a part of the groups
    // and is never applied (it is emptied, or removed, where the disk still
    // lets it).
    [[nodiscard]] bool redukcGrp(const QString &txtFile, const QString &binFile, const QString &repFile,
                   int codec, char sep, bool detailed, bool *cut = nullptr);
    [[nodiscard]] bool addSprGrp(const QString &file);
    [[nodiscard]] bool clrSprGrp();
    [[nodiscard]] int getGrpSize();
    void rplSprGrp(const QString &file);

    // ---- Readable forms, back-office configuration, goods report ----
    QString tovToReadable(QByteArray *rec, int codec, char sep) const;
    QString tovRptToReadable(QByteArray *rec, int codec, char sep) const;
    QStringList tovToSlReadable(QByteArray *rec, int codec) const;
    void dbgTovToReadable(const QString &title, QByteArray *recs, int codec, char sep) const;
    void dbgTovRptToReadable(const QString &title, QByteArray *recs, int codec, char sep) const;
    void wrFile(const QString &text) const;
    QString reprFromKst(QByteArray *rec, const QString &fld) const;

    void kfgToKstJrnInit();
    [[nodiscard]] bool kfgToKstJrn();
    QByteArray kstToJrn() const { return kst; }
    bool posKstToArm() const { return true; }
    QString kstToReadable(const QByteArray &bytes) const;
    QByteArray kstFromReadable(const QString &text, const QString &sep) const;

    [[nodiscard]] int addChekTovRpt(QByteArray *recs, bool updOst, int tipChek, bool allTypes, bool *notFound);
    // Closes the shift's goods report: kept under the shift's name, or
    // dropped with the report off. False, with the error text, when the
    // report could not take that name: it then takes none of the sales that
    // follow (they answer 4) until a sale or a close moves it there.
    [[nodiscard]] bool smenTovRpt(ParaZI zi);

    // ---- Goods from back-office files ----
    // Result codes of replace, append and cmd.
    enum RedukcRez {
        RdOk = 0,
        RdBadCmd = 11,
        RdBadSize = 12,
        RdNoFile = 13,
        RdAddFailed = 16,
        RdTextErrors = 20,
        RdRplFailed = 21
    };
    static QString uprOprToName(int code);
    // cut, when given, is set when the binary file could not be written
    // whole, or the text failed to read midway: it holds a part of the goods
    // and is never applied (it is emptied, or removed, where the disk still
    // lets it).
    [[nodiscard]] bool redukcTov(const QString &txtFile, const QString &binFile, const QString &repFile, int codec,
                   char sep, bool *run, int *oper, bool detailed, bool debug, bool *cut = nullptr);
    [[nodiscard]] bool rplSprTov(const QString &file, bool log);
    [[nodiscard]] bool addKolTov(const QString &file, bool log);
    [[nodiscard]] bool rplKolTov(const QString &file, bool log);
    [[nodiscard]] bool rplRekvTov(const QString &file, bool log);
    [[nodiscard]] bool delTovTov(const QString &file, bool log);
    [[nodiscard]] bool saveSprTov(bool log);
    [[nodiscard]] int replace(const QString &file);
    [[nodiscard]] int append(const QString &file);
    [[nodiscard]] int cmd(int command, const QString &file, bool dropReport);
    void execExtOper(const QString &ext);
    void noExtOper(const QString &file, const QString &ext);
    [[nodiscard]] bool spravTovToTvr(const QString &binFile, const QString &txtFile, char sep);
    [[nodiscard]] bool udalRec(int n);

public slots:
    void slTestChangeDir();

public:
    // ---- State ----
    QString tovFn;         // goods file relative to the work folder ("/dat/pkm.dbt")
    QString tvrFn;
    QString obpFn;
    BinTabDsr *tovDsr = nullptr;
    BinTabDsr *tovRptDsr = nullptr;
    QString tovRptFn;
    BinFldDsr *kolRptFld = nullptr;
    BinFldDsr *sumRptFld = nullptr;
    BinFldDsr *tovRptFld = nullptr;
    BinFldDsr *rptKodFld = nullptr;
    bool barNumeric = false;
    int barMaxLen = 0;
    int kodMaxLen = 0;
    int cenaKod = 0;
    QString cenaBarcode = QStringLiteral("0");
    BinTabDsr *kfgDsr = nullptr;
    QString kfgFn;
    BinTabDsr *stdKfgDsr = nullptr;
    QString stdKfgFn;
    BinTabDsr *optDsr = nullptr;
    QString optFn;
    QString uchetAttr;
    QStringList uchetAttrList;
    int uchetAttrMode = 1;
    int savedUchetAttrMode = 1;
    QString uaBarcode;
    QString uaKod;
    QString uaBarcodeKod;
    QString uaKodBarcode;
    bool tovRpt = false;
    bool raznCeny = false;
    bool savedRaznCeny = false;
    QString odinKody;
    bool useMp = false;
    BinFldDsr *barcodeFld = nullptr;
    BinFldDsr *kodFld = nullptr;
    BinFldDsr *nameFld = nullptr;
    int nameCodec = 3;
    BinFldDsr *cenaFld = nullptr;
    BinFldDsr *otdelFld = nullptr;
    BinFldDsr *nalogFld = nullptr;
    int nalogNdx = -1;
    BinFldDsr *skidka1Fld = nullptr;
    BinFldDsr *skidka2Fld = nullptr;
    BinFldDsr *dopCenaFld = nullptr;
    BinFldDsr *ostatokFld = nullptr;
    BinFldDsr *tovedprdFld = nullptr;
    BinFldDsr *nachProdFld = nullptr;
    BinFldDsr *konProdFld = nullptr;
    BinFldDsr *grpFld = nullptr;
    BinFldDsr *drobnFld = nullptr;
    BinFldDsr *mpFld = nullptr;
    int mpNdx = -1;
    BinFldDsr *dop1Fld = nullptr;
    BinFldDsr *dop2Fld = nullptr;
    BinFldDsr *dop3Fld = nullptr;
    BinFldDsr *dop4Fld = nullptr;
    BinFldDsr *dop5Fld = nullptr;
    BinFldDsr *dop6Fld = nullptr;
    BinFldDsr *dop7Fld = nullptr;
    BinFldDsr *dop8Fld = nullptr;
    BinFldDsr *dop9Fld = nullptr;
    bool hasProdTime = false;
    QFile *tovFile = nullptr;
    QList<int> textFldNdx;
    QStringList textFldNames;
    QStringList fldNames;
    int recLen = 0;
    QString tmpDir;
    QString vibFn;
    QString errText;
    QString errFn;
    QString bakFn;
    QString tmpFn;
    QByteArray kst;
    QString kstFn;
    QString kstOptFn;
    QStringList kstNames;
    QList<int> kstTypes;
    BinTabDsr *kstDsr = nullptr;
    BinTabDsr *kstOptDsr = nullptr;
    BinTabDsr *otdDsr = nullptr;
    BinTabDsr *grpDsr = nullptr;
    BinTabDsr *otdStarDsr = nullptr;
    BinTabDsr *grpStarDsr = nullptr;
    QString otdFn;
    QString grpFn;
    // The closed shift's report name the report could not take yet.
    QString heldTovRpt;

    // The start's order of the goods file: sorted in the goods order with
    // duplicates summed; a file already so is only read. False, with the
    // error kept, when it cannot be read or written.
    [[nodiscard]] bool sortTovFile();

signals:
    void snRedukcTov(int progress);

private:
    BinFldDsr *tovFld(BinFldDsr *known, const char *name) const;
    QByteArray findBy(BinFldDsr *fld, const QByteArray &code, int *count, int mode, bool all);
    void setTovFlds();
    void registerTovDsr(BinTabDsr *dsr);
    // Registers the goods file with the layout in force and holds it in the
    // cache, which keeps the indexes of the look-ups beside it.
    void holdTovFile();
    // Keeps the goods file as the ".bak" copy and the shift journal under
    // its name + ".bak", and starts an empty goods file; false, with nothing
    // changed, when the goods cannot be moved aside.
    [[nodiscard]] bool putAsideForNewLayout();
    [[nodiscard]] bool replaceWith(const QString &newFile, const QString &target);
    QByteArray foldRptRecs(const QByteArray &sorted) const;
    // Moves the report under a closed shift's name (nothing to move is
    // done); false, with the error text and the name kept in heldTovRpt,
    // when it stays in place.
    [[nodiscard]] bool moveTovRpt(const QString &to);
    [[nodiscard]] bool mergeIntoSprTov(const QString &file, int mode, const QString &fieldName, bool log,
                         const char *opName);
    [[nodiscard]] bool sortNewFile(const QString &file, int room, bool fold);
    void sorterError(const QString &text, const QString &file);
    [[nodiscard]] int checkAndApply(const QString &file, bool add);
    void writeKstFiles();
    [[nodiscard]] bool reloadCopy(const QString &fn);
    [[nodiscard]] bool isprTab(BinTabDsr *starDsr, BinTabDsr *dsr, const QString &fn);
    [[nodiscard]] int rowPoNom(const QString &fn, BinTabDsr *dsr, int nom);
    bool isDopFr() const;
    int regSystMask() const;
    int fldInt(const QByteArray &rec, BinFldDsr *fld) const;
    QString fldText(const QByteArray &rec, BinFldDsr *fld) const;
};

// The goods directory; null until it is loaded.
extern SpravTov *spravtov;

#endif
