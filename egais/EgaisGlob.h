#ifndef Z7_EGAIS_EGAISGLOB_H
#define Z7_EGAIS_EGAISGLOB_H

// The EGAIS global object: the exchange settings and the organisation, the
// protocol versions, the folder tree of incoming waybills with the names of
// their documents, the shared layouts and reduction descriptors, the
// organisation id of the transport module, and the small file, folder and
// name helpers every EGAIS part uses.

#include "egais/EgaisObrProd.h"
#include "egais/EgaisObrProdPoz.h"
#include "egais/EgaisWinServices.h"
#include "egais/TypeKfxDescr.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class BinFldDsr;
class BinTabDsr;
class Http;

class EgaisGlob : public QObject
{
    Q_OBJECT
public:
    explicit EgaisGlob(QObject *parent = nullptr);

    [[nodiscard]] bool init();
    // The shared objects of the EGAIS stock work: 0 when every step
    // succeeded, 1 when any failed (each failure is logged, the rest still run).
    [[nodiscard]] int initGlobObj();
    [[nodiscard]] int initObrProd();
    [[nodiscard]] int initGetMrk();
    [[nodiscard]] bool getDir();
    [[nodiscard]] bool getFsrar_id(QString *id);
    // Compares the module's id with the configured one (when EGAIS sale or
    // documents are on); a mismatch blocks every EGAIS post until a start
    // finds them equal. timeoutSec caps the wait (0: utmTimeout).
    void testFsrar_id(int timeoutSec = 0);
    // The mismatch text while the ids differ, else empty.
    QString postBlock() const { return fsrarBlock; }

    // ---- Current waybill, messages, replies ----
    void setCurTTN(int row) { curTtn = row; }
    int getCurTTN() const { return curTtn; }
    void lastMsg(int level, const QString &text);
    QString getLastMsg() const { return lastMsgText; }
    void setDbgEgais(bool dbg) { dbgEgais = dbg; }
    bool getDbgEgais() const { return dbgEgais; }

    // ---- Sub-folders ----
    static QString getSubDirForNd(qint64 nd) { return QStringLiteral("ttn%1").arg(nd); }
    QString getSubDirForAkti(int row);
    [[nodiscard]] int getAktiNdxForNd(qint64 nd);
    static QStringList getAllSubDirs(const QString &dir);
    [[nodiscard]] bool mkPathSubDir(const QString &sub);
    [[nodiscard]] bool subDirFileExists(const QString &sub, const QString &name);
    [[nodiscard]] bool moveToSubDirFile(const QString &sub, const QString &name);
    [[nodiscard]] bool moveToSubDir(const QString &sub, const QString &base);
    [[nodiscard]] bool moveToSubDirFileIfNotExists(const QString &sub, const QString &name);
    [[nodiscard]] bool moveToSubDirIfNotExists(const QString &sub, const QString &base);

    // ---- Files and texts ----
    QString fileToString(const QString &name, bool *ok = nullptr, bool fullPath = false) const;
    [[nodiscard]] bool stringToFile(const QString &name, const QString &text, bool fullPath = false);
    QString pervStr(const QString &name, bool fullPath = false) const;
    QStringList pervStrToSl(const QString &name, bool fullPath = false) const;
    static QStringList splitEscSemiCol(const QString &line,
                                       Qt::SplitBehavior b = Qt::KeepEmptyParts);
    static QString getPre(const QString &text);
    static QString readXmlObr(const QString &name, bool *ok);
    // Joins the lines of a list that broke off a record ("#" or "@" lines)
    // to the record before them and puts the list back whole; false when
    // the list is empty, whole or repaired, true when it could not be read
    // or replaced (the old list then stays as it was).
    [[nodiscard]] static bool testKeyFile(const QString &name);

    // ---- Versions and document kinds ----
    QString getProtVerChek() const { return protVerChek; }
    QString getComVerChek() const { return comVerChek; }
    QString getProtVerTtn() const { return protVerTtn; }
    QString getComVerTtn() const { return comVerTtn; }
    static QString getProtVer2() { return QStringLiteral("_v2"); }
    static QString getComVer2() { return QStringLiteral("ENUM"); }
    QString toVerChek(const QString &s) const { return s + protVerChek; }
    QString toVerTtn(const QString &s) const { return s + protVerTtn; }
    [[nodiscard]] static bool isWayBill(const QString &type) { return type.toUpper() == QLatin1String("WAYBILL"); }
    bool isWayBillAct(const QString &type) const;
    int getWbNom(const QString &name, bool *ok) const;
    int getFbNom(const QString &name, bool *ok) const;
    // The version's suffix and common-schema word of an enumeration text.
    static void verOfText(const QString &text, QString *suffix, QString *word);

    // ---- Names of tickets and replies ----
    static QString getTicketFn(const QString &url, const QString &prefix);
    static QString getReplyFn(const QString &url, const QString &prefix);

    // ---- Reduced tickets ----
    QStringList testRegIdSubDir(const QString &dir, const QString &txtName) const;
    QStringList testRegId(const QString &txtName) const { return testRegIdSubDir(prhDir, txtName); }
    QStringList testInfoVer(const QString &txtName) const;

    // ---- Dates and numbers ----
    static QString dataToDigs(const QString &s);
    static qint64 dataToInt64(const QString &s);
    static QString intToUUUU(int n) { return QStringLiteral("0000%1").arg(n).right(4); }

    // ---- Archive, error folder, deletion at the module ----
    // A deletion at the module that fails leaves the move done, with a
    // message; delFromUTM is false when a list could not be read or a
    // document could not be deleted.
    [[nodiscard]] bool moveToArh(int row);
    [[nodiscard]] bool moveToArhDate(int row);
    [[nodiscard]] bool moveToErr(int row, const QString &text);
    [[nodiscard]] bool moveToErr(const QString &sub, const QString &text);
    [[nodiscard]] bool moveToPrh(int row);
    [[nodiscard]] bool delFromUTM(const QStringList &names);
    [[nodiscard]] bool delFromUTM(const QString &name);
    // The "kind/id" of the module's url of a stored document name.
    QStringList utmEntries(const QString &name) const;
    QString rdcFsrar_id() const { return rdcFsrar_id(otvetText); }

    // ---- Waybill store ----
    // The sub-folder name of a waybill lying in prhDir, from its reduction;
    // empty on failure (logged).
    QString getSubDirForWb(const QString &wbBase);
    // "prh.bin" and "akti.bin" of a sub-folder from the waybill's reduction.
    [[nodiscard]] bool creNewPrhAktiBinWb(const QString &sub, const QString &wbBase, bool keep);
    // A form B reduction applied to the sub-folder's tables.
    [[nodiscard]] bool modPrhAktiBinFb(const QString &sub, const QString &fbBase);
    // One sub-folder brought up to date: 0 when its record is usable, 1
    // when a document does not convert or a table is not written, 2 when
    // the record is usable but its form B went in only in part (the
    // message set).
    [[nodiscard]] int creAktiForTtn(const QString &sub);
    // The common table rebuilt from every sub-folder of prhDir: 0, or 1
    // when a sub-folder was left out or its form B went in only in part, or
    // the table is not written (each named in the last message).
    [[nodiscard]] int creAktiForTtns();
    // The tickets of a sub-folder applied to its record: 0, or 1 on a bad one.
    [[nodiscard]] int otvetAktiSubDir(const QString &sub);
    // The archive table rebuilt from the sub-folders of arhDir: 0, or 1
    // when it is not written.
    [[nodiscard]] int creAktiForArhs();
    QString subAktiFn(const QString &sub) const;
    // ---- Sub-folders of the older layout ----
    // Old waybill records of dir's sub-folders to the current layout, each
    // sub-folder renamed after its new number; the table rebuilt. 0, or 1
    // when a sub-folder failed (logged; its old tables stay).
    [[nodiscard]] int oldAktiPriToNew(const QString &dir);
    // Old position tables rebuilt from their reductions: 1 when a sub-folder
    // failed, else 0.
    [[nodiscard]] int oldPrhBinToNew(const QString &dir);
    [[nodiscard]] bool creNewPrhBinWb(const QString &dir, const QString &sub, const QString &wbBase, const QString &prhFn);
    [[nodiscard]] bool modPrhBinFb(const QString &dir, const QString &sub, const QString &fbBase, const QString &prhFn);
    // "состояние" of record 0 of a waybill table; empty without the file.
    QString aktiState(const QString &fn) const;
    QString curAktiFn, curPrhFn;

    // ---- Table files and sorting ----
    // Registers a table file with the cache: by default under its complete
    // path and read from the disk at every use. Registration cannot fail (a
    // file that cannot be read is simply empty).
    static void regFile(const QString &fn, BinTabDsr *dsr, bool kesh = false, bool fullPath = true);
    // The operator's text of a table write that failed: the file, and the
    // field when one is given.
    static QString wrErrText(const QString &fn, const QString &field = QString());
    // Record 0 of the row's sub-folder table into row of aktiFn, and back;
    // nothing for a row past the end.
    [[nodiscard]] bool copyLocAktiToAkti(int row);
    [[nodiscard]] bool copyAktiToLocAkti(int row);
    // The first row whose "справка Б" / "алк.код" is the value, or -1.
    [[nodiscard]] int poiskFb2(const QString &file, const QString &fb2);
    [[nodiscard]] int poiskAlcCode(const QString &file, const QString &code);
    // An option of the opening of tare, dflt when it is empty or missing.
    QString getVtOption(const QString &field, const QString &dflt);
    QStringList getVtOptionAlt(const QString &field);
    // Sort state: one entry a field, 0 unsorted, 1 sorted, 2 sorted reversed.
    static void sortInit(BinTabDsr *dsr, QList<int> *state);
    static void chgIlStat(QList<int> *state, int col);
    // Sorts the file by field col (reverses it when sorted by col already);
    // *row follows its record.
    void sortFile(const QString &file, BinTabDsr *dsr, QList<int> *state, int col, int *row);

    // ---- The input line "Vvod" of a table window ----
    // "кол-во" of the row into the line, the line focused.
    void vvodFromKol(const QString &file, int row, EgaisWinServices::Table *t);
    void vvodClear(EgaisWinServices::Table *t, bool toTable);
    // A quantity (or a barcode) from the line into the row; *changed set
    // when written. A text that is no quantity is dropped; one the file
    // refuses is told in the table's error line. The line is cleared and the
    // table focused in every case.
    void vvodIzmKol(const QString &file, int row, EgaisWinServices::Table *t, bool *changed);
    // A typed quantity below zero goes into no act or sheet: the text that
    // tells the operator so; empty for any other text.
    static QString negativeKolText(const QString &typed);
    void vvodIzmBar(const QString &file, int row, EgaisWinServices::Table *t, bool *changed);
    // A key into the line: its character code, or for a key without one
    // (-1) its name ("PERIOD", "00", a digit); buf keeps the line's text.
    [[nodiscard]] static bool addCharDecP(int code, const QString &name, EgaisWinServices::Table *t, QString *buf);
    [[nodiscard]] bool addCharDecP(int code, const QString &name, EgaisWinServices::Table *t)
    {
        return addCharDecP(code, name, t, &vvodBuf);
    }
    QString vvodBuf;

    // ---- Organisation id ----
    static QString rdcFsrar_id(const QString &reply);
    static QString to12(const QString &id) { return (QStringLiteral("000000000000") + id.trimmed()).right(12); }

    [[nodiscard]] bool creKfxDescr(const QString &name, TypeKfxDescr *kfx, BinTabDsr *tab, const QString &suffix)
    {
        return TypeKfxDescr::creKfxDescr(name, kfx, tab, suffix, true);
    }
    static void dbgKfxDescr(const QString &name, TypeKfxDescr *kfx) { TypeKfxDescr::dbgKfxDescr(name, kfx); }

    QString prhDirName, prhDir, obmEgaisDir, arhDir, obmSkladOstDir, obmZalOstDir;
    QString obmBakDir, bakDir, obmErrDir, errDir;
    QString wbPrefix, fbPrefix, ticketPrefix, histPrefix;
    QString aktiFn, arhAktiFn;
    QString utmHost, utmPort;
    int utmTimeout = 10;
    int msgLevel = 0;
    QString protVerChek, comVerChek, protVerTtn, comVerTtn;
    QString fsrarId, fsrarId12, inn, kpp, licAddress, shopName, ownForm;
    BinTabDsr *obmenDsr = nullptr, *rekvDsr = nullptr;
    QString obmenFn, rekvFn;
    BinTabDsr *ttnDsr = nullptr, *ttnOldDsr = nullptr, *markiTtnDsr = nullptr;
    BinTabDsr *aktDsr = nullptr, *aktOldDsr = nullptr;
    BinFldDsr *fldNomDok = nullptr, *fldNomDokOld = nullptr;
    BinFldDsr *fldTtnKol = nullptr, *fldFaktKol = nullptr, *fldRashKol = nullptr;
    bool hasTtnOld = true, hasAktOld = true;
    TypeKfxDescr *kfxTtn = nullptr, *kfxSpravTtn = nullptr, *kfxAktTtn = nullptr, *kfxAktSpravTtn = nullptr;
    TypeKfxDescr *kfxOtvetEgais = nullptr, *kfxOtvetPost = nullptr;
    TypeKfxDescr *kfxOtvetEgaisTi = nullptr, *kfxOtvetPostTi = nullptr, *kfxInfoVer = nullptr;
    Http *pHttp = nullptr;
    bool otvetReady = false;
    int otvetId = 0;
    QString otvetText;
    int curTtn = -1;
    bool dbgEgais = false;
    QString lastMsgText;
    int waitStepMs = 100;          // tests shorten it
    QString fsrarBlock;

signals:
    void snNextItem(QString text, int n);

public slots:
    void slOtvet(int code);

private:
    QString inPrh(const QString &name, bool fullPath) const { return fullPath ? name : prhDir + name; }
    [[nodiscard]] bool moveFile(const QString &sub, const QString &name, bool ifNotExists);
    qint64 nomDokOf(const QString &table, int row) const;
    [[nodiscard]] bool moveOut(const QString &sub, const QString &targetRoot, bool delUtm, const QString *errText);
    [[nodiscard]] bool utmDelete(const QStringList &entries, bool needList);
    void dropAktiRow(int row);
    QString readTemplate(const QString &name, int *rc);
    [[nodiscard]] bool readSettings(const QString &table, BinTabDsr **dsr, QString *fn);
    bool waiting = false;
    void regSubTables(const QString &sub);
    [[nodiscard]] bool locAkti(int row);
};

extern EgaisGlob *pegaisglob;

// The layouts, files, folders, descriptors and templates of the EGAIS stock
// work, set once at start-up by initGlobObj, initObrProd and initGetMrk.
extern BinTabDsr *pZalAlkBinDsr;
extern QString kraZalAlkBinFn, kraZalAlkBinFfn, pivZalAlkBinFn, pivZalAlkBinFfn;
extern QString alkSkladOstDir, fb2Reg3TxtFfn;
extern BinTabDsr *pSoOstPoziciiDsr;
extern QString alkSkladZoBinFfn;
extern QString reg3SpravDir;
extern BinTabDsr *pReg3AlkBinDsr;
extern QString kraReg3AlkBinFn, kraReg3AlkBinFfn;
extern BinTabDsr *pReg3KraFb2BinDsr;
extern BinTabDsr *pReg3MrkBinDsr;
extern QString kraReg3MrkBinFn, kraReg3MrkBinFfn;
extern BinTabDsr *pZsZaprosiDsr;
extern TypeKfxDescr *pZoZaprosiKfx, *pSoZaprosiKfx;
extern BinTabDsr *pZoOstPoziciiDsr;
extern TypeKfxDescr *pZoOstatkiKfx, *pSoOstatkiKfx;
extern BinTabDsr *pAlkOptVtDsr;
extern QString alkOptVtFn;
extern QString fnreg3spisakt, ObrReg3SpisAkt;
extern EgaisObrProd ObrProdUL, ObrProdTS, ObrProdFO, ObrProdULM, ObrProdTSM, ObrProdFOM;
extern EgaisObrProdPoz ObrProdPoz, ObrProdPozM;
extern QString ObrMark;
extern BinTabDsr *pReg3MrkAktDsr;
extern QString fb2MrkDir, fb2mrkzapr;

#endif
