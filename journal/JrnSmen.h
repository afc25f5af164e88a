#ifndef Z7_JOURNAL_JRNSMEN_H
#define Z7_JOURNAL_JRNSMEN_H

// The shift journal: the current shift's journal file and the names of the
// closed shifts' journals.

#include "directories/ParaZI.h"
#include "directories/TekJrnFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class BinTabDsr;
class JCCRepr;
class JrnCurCh;
class JrnHttpCopy;
class LastChek;
struct FrTypeSmenaItogi;
struct FrTypeOper;
struct FrTypeReg;
struct FrTypeSmenaItogi;
struct FrTypeSmnBeznalRpt;
struct FrTypeSmnRpt;

// Result of the operations that report a code (0 done) and a message.
struct JrnSmenRez
{
    int code = 0;
    QString text;
};

// Totals of one receipt group of a shift (sale, sale return, purchase,
// purchase return) as the journal gives them; amounts in kopecks, in 64 bits:
// a shift may pass what an int holds.
struct JrnItgGroup
{
    qint64 total = 0;
    qint64 nal = 0, opl2 = 0, opl3 = 0, opl4 = 0;
    qint64 okr = 0;  // rounding-off to roubles (NALOKRRM)
    int cnt = 0;
    int cntNal = 0, cntOpl2 = 0, cntOpl3 = 0, cntOpl4 = 0;
    // Corrections of the group, also contained in the amounts above.
    qint64 korrTotal = 0, korrNal = 0, korrOpl2 = 0, korrOpl3 = 0, korrOpl4 = 0;
    int korrCnt = 0;
};

// The totals a forced close of the shift needs.
struct JrnFiskItogi
{
    int code = 0;
    bool hasSums = false;
    qint64 total = 0, nal = 0, opl2 = 0, opl3 = 0, opl4 = 0;
    int zNom = 0;
    int chekNom = 0;
};

class JrnSmen : public QObject, public TekJrnFile
{
    Q_OBJECT
public:
    explicit JrnSmen(QObject *parent = nullptr);

    ~JrnSmen() override;

    // Takes the file names from the table-to-file map, prepares the options
    // table and the work receipt, cuts a torn last record of the current
    // journal and checks that it was written with this record length.
    [[nodiscard]] bool init();
    void term();
    // Sets the journal subfolder and the bare name of the current journal.
    void setNames(const QString &subdir, const QString &fileName);

    // The Z number of a journal file name: 0 for the current journal's name;
    // for a closed shift's name (kk ii zzzz ".jrn", 12 characters, digits in
    // characters 3-8) its Z number with the index in *index; -1 otherwise.
    int getJrnSmenZ(const QString &fileName, int *index) const;

    // "/dat/pkm.jrn": the current journal relative to the work folder.
    QString jrnFileName() const override { return m_jrnFileName; }
    // "dat"
    QString jrnSubdir() const { return m_subdir; }
    // "pkm.jrn"
    QString jrnBareName() const { return m_bareName; }
    // A value of the options table "Журналы смен/Опции" (row 0, plain text);
    // dflt when the table or the value is missing.
    QString getOption(const QString &name, const QString &dflt) const;
    QString optFn;  // the options table's file

    // The journal's name for log lines.
    QString name() const { return m_name; }

    // ---- Files and names (JrnSmenWrite.cpp) ----
    bool smenaOpened() const;
    void setCurZ(int z);
    int getCurZ() const { return curZ; }
    QString getJrnSmenFn(const ParaZI &zi) const;
    QString getJrnSmenRabFn(const ParaZI &zi, const QString &kk = QString()) const;
    QString getJrnSmenTxt(const ParaZI &zi, const QString &ext) const;
    static QString getJrnSmenBadFn(const QString &name);
    ParaZI getJrnSmenZi(const QString &name) const;
    QString getJrnSmenKKM(const QString &name) const;
    int getNextOtmChekNom() const;
    // Sets the number of the next cancelled receipt in the options table
    // (from the first number for setBegOtmChekNom); false, with the last
    // message, when it was not written: the number stays the old one.
    [[nodiscard]] bool setNextOtmChekNom(int n);
    [[nodiscard]] bool setBegOtmChekNom();

    // ---- Writing (JrnSmenWrite.cpp) ----
    // Appends whole records to the current journal in one write; true only
    // when every byte reached the disk (the journal is cut back otherwise),
    // then the text journal, the signal and the copies follow.
    [[nodiscard]] bool putRec(const QByteArray &recs);
    // The same for the journal of a given shift; both its journal and its
    // text journal must exist.
    [[nodiscard]] bool putZiRec(const ParaZI &zi, const QByteArray &recs);
    // Readable lines of records appended to the text journal.
    void putSymChek(const QByteArray &recs);
    // Readable lines of records into a file of their own, whole or not at
    // all (no records: the file goes); false when that did not happen.
    [[nodiscard]] bool putSymChek(const QByteArray &recs, const QString &file);
    QString getSymChek(const QByteArray &recs);
    QString getSymChek(JrnCurCh *chek);
    void logSymChek(JrnCurCh *chek);
    JrnSmenRez closeSmen(int z);
    [[nodiscard]] static bool moveWithDelZero(const QString &from, const QString &to);
    JrnSmenRez udalPkmJrn();
    void avtUdalJrn();
    void lastMsg(int err, const QString &text);
    QString getLastMsg() const { return msgText; }
    QString lastWritten() const { return lastText; }
    // The record length a current journal of another length was written
    // with; 0 when the journal is this system's own.
    int foreignRecLen() const { return foreignLen; }

    // ---- Receipt protocol (JrnSmenLog.cpp) ----
    // A receipt into the protocol before its registration (kind 2, with a
    // copy for the register) or when cancelled (kind 0).
    // false when the protocol or the register's copy is not whole on disk
    [[nodiscard]] bool chekToLog(JrnCurCh *chek, int kind, int fr);
    // The end line of the last receipt: 0 written, 1 not written (another
    // outcome writes nothing and answers true). False, with the last
    // message, when the line is not on the disk: the protocol then ends with
    // the receipt alone, as after a power cut.
    [[nodiscard]] bool chekEndLog(int outcome, const QString &text);
    // The last receipt of the protocol; kind 2 or 3 when no end line follows it.
    QStringList chekFromLog(int *kind, int *fr);
    QByteArray chekFileToBa(const QString &file);
    // The journal's count of records as the register's copy was made (its
    // receipt's records come after them); 0 for a copy that does not say.
    [[nodiscard]] qint64 copyJournalAt(const QString &file);
    QByteArray chekSlToBa(const QStringList &lines);
    LastChek *lastChek = nullptr;

    // ---- Reserve copies (JrnSmenBak.cpp) ----
    [[nodiscard]] bool initBak();
    [[nodiscard]] bool initUsbBak();
    void setEnumUsbBak();
    // Appends the last written text to the exchange folder's copy; false,
    // with the last message, when it did not get there whole.
    [[nodiscard]] bool putBakLastChek();
    // Appends the last written text to the USB copy; true on an error.
    [[nodiscard]] bool putUsb();
    void testChangeDir();
    QString getRezCpy(const QString &field, const QString &dflt) const;
    [[nodiscard]] bool setRezCpy(const QString &field, const QString &value);
    int getIntRezCpy(const QString &field) const;
    bool getFlagUsb() const { return usbOn; }
    void setFlashUsb(const QString &name) { usbName = name; }
    void avtBakUdalJrn();
    void avtParmUdalJrn(const QString &folder, const QStringList &filters);

    bool bakOn = false;
    bool usbOn = false;
    bool httpOn = false;
    bool httpThread = false;
    bool blockOther = false;
    bool usbErr = false;
    // The last receipt written did not reach the exchange folder's copy (the
    // journal has it; the last message says why).
    bool bakErr = false;
    QString bakDevice;
    QString bakFolderName = QStringLiteral("jrnbak");
    QString bakDir;                 // <exchange folder>/<name>/
    QString usbMount = QStringLiteral("/mnt/jrnusb");
    QString usbDir;                 // <mount point>/<name>/
    QString usbName;
    QString bakFn;                  // the reserve-copy table's file
    BinTabDsr *bakDsr = nullptr;
    // The copy on the HTTP server (JrnHttpCopy::make), on its own thread
    // when httpThread.
    JrnHttpCopy *httpCopy = nullptr;
    // Runs an outside program with its arguments; true when it ended with 0.
    std::function<bool(const QString &, const QStringList &)> runCommand;

    QString textFn;   // text journal, relative ("/dat/pkm.jrn.txt"); empty: none
    QString protFn;   // receipt protocol, relative ("/dat/pkm.jrn.log")
    QString badFn;    // damaged journal name ("/dat/pkm.jrb")
    QString lastChekPattern;  // <work>/dat/lastchek%1.jrn
    BinTabDsr *optDsr = nullptr;
    int udalDays = 32;
    int udalBakDays = 32;
    JCCRepr *workRepr = nullptr;
    JrnCurCh *workChek = nullptr;

    // ---- Reading (JrnSmenRead.cpp) ----
    // Positional readers over the reading file (the current journal unless
    // setRdZi chose a closed shift). Codes: 0 found, 1 end of file, 2 cannot
    // open or short block, 3 unfinished receipt skipped. The receipt read
    // stands in the work receipt.
    void setRdZi(const ParaZI &zi, const QString &kk = QString());
    QString rdFileName() const;
    [[nodiscard]] bool openRd();
    void closeRd();
    [[nodiscard]] int nextTovChek(int *pos, bool open);
    [[nodiscard]] int nextOtmChek(int *pos, bool open);
    [[nodiscard]] int nextKasIdfRec(int *pos, int *kop, bool open);
    [[nodiscard]] int nextKorrRec(int *pos, int fr, QByteArray *rec, bool open);
    [[nodiscard]] int nextVnVpRec(int *pos, QByteArray *rec, bool open);
    [[nodiscard]] int nextRecKop(int *pos, int kop, QByteArray *rec);
    [[nodiscard]] int getChek(int number, int type, bool main);
    [[nodiscard]] int getChek(const QString &file, int number, int type, bool main);
    [[nodiscard]] int getLastTovChek(bool main);
    // The last record of the operation whose field a reads b, of the sale
    // and return receipts; empty when none, or when the journal could not be
    // read to its end.
    QByteArray getLastRecKopVal(int kop, const QString &a, const QString &b);
    [[nodiscard]] int getLastOtmChekNom();
    [[nodiscard]] int getSmnOtkrKasNom(const ParaZI &zi);
    [[nodiscard]] int getSmnNextKasNom(const ParaZI &zi, int *pos);
    // Sequential reader: one journal at a time between begRdJrn and endRdJrn.
    [[nodiscard]] bool begRdJrn(const ParaZI &zi, const QString &kk = QString());
    [[nodiscard]] bool begRdJrn(const QString &name);
    QByteArray nextRec(int *pos, int *err);
    QByteArray *nextChek(int *pos, int *more, int *err, int kopBeg, int kopEnd);
    QByteArray *nextChek(int *pos, int *kind, int *err, QList<int> *kinds);
    void endRdJrn();
    // The same over a whole journal held in memory (readJrn).
    QByteArray nextRec(QByteArray *buf, int *pos, int *err);
    QByteArray *nextChek(QByteArray *buf, int *pos, int *kind, int *err, QList<int> *kinds);
    QByteArray *readJrn(const ParaZI &zi, const QString &kk = QString());
    QByteArray *readJrn(const QString &name);
    [[nodiscard]] int recsJrn(const ParaZI &zi);
    // The current journal's last whole record; empty when it has none or it
    // does not read.
    [[nodiscard]] QByteArray lastRecord();
    // The current journal's whole records, and the one at an index (from 0;
    // empty past the end or when it does not read).
    [[nodiscard]] qint64 records();
    [[nodiscard]] QByteArray recordAt(qint64 n);
    // The current journal's whole records as the start left them (the torn
    // tail settled): a record at a lower index was journalled before the
    // program started; one at this index or past it, since (0 once a
    // shift's close put that journal away).
    [[nodiscard]] qint64 startRecords() const { return recordsAtStart; }
    // The amounts of the current journal's records of the operation and the
    // register (0 main, 1 additional), summed; false when it does not read.
    [[nodiscard]] bool moneyTotal(int kop, int fr, qint64 *total);
    // The shift the current journal is of: the one its first record of the
    // main register that names a shift names (its opening, a sign-in, a
    // document); 0 when none does, there is no journal or it does not read.
    [[nodiscard]] int journalShift();
    QDateTime getDtFileJrn(const ParaZI &zi, const QString &kk = QString());
    QDateTime getDtFileJrn(const QString &name);
    void isOpen(const QString &caller);
    // The work receipt the readers load (made on first use).
    JrnCurCh *work();

    // ---- The receipts of a journal, kept as it grows (JrnSmenIndex.cpp) ----
    // A whole receipt of a journal (its start to its end record, as
    // nextTovChek reads it): where its records lie and what identifies it.
    struct ChekRef
    {
        int start = 0;  // its first record
        int end = 0;    // the record after its last
        int number = -1, fd = -1, fr = -1, type = -1;
        QByteArray sale;      // a return's record of the receipt it returns (VCREKV); empty
        int saleNumber = -1;  // that receipt's number
    };
    // The whole receipts of the journal at path (empty: the current one), in
    // order. The journal's records are read once: a journal looked at before
    // is read on from where the last look ended (the current one's own
    // writes are taken as they are written), read again from its start only
    // when it is another file or no longer holds what was read. Null when it
    // does not read (logged).
    const QVector<ChekRef> *chekRefs(const QString &path = QString());
    // The receipt into the work receipt, its records alone read: 0, or 2
    // when they do not read as it.
    [[nodiscard]] int readChekRef(const QString &path, const ChekRef &ref);
    // The last record of the current journal of the operation whose receipt
    // type field reads type; empty when none or the journal does not read.
    QByteArray lastRecOfKind(int kop, int type);

    // Attributes of the last receipt read.
    int rdChekType = -1;
    int rdChekNom = -1;
    int rdChekFr = -1;
    int rdFdNom = -1;
    QString rdFnNom;
    int rdKasNom = -1;

    // ---- Shift totals and reports (JrnSmenItog.cpp) ----
    [[nodiscard]] int itgReport(const ParaZI &zi, bool main);
    FrTypeSmenaItogi getSmenaItogi(const ParaZI &zi, int type, bool main);
    // Virtual so that a reconciliation can be tested against scripted totals.
    virtual FrTypeSmenaItogi getSmenaItogi(int type, bool main);
    [[nodiscard]] int isFscOpr();
    JrnFiskItogi getSmenaFiskItogi(bool main);
    FrTypeSmnRpt getSmnRpt(const ParaZI &zi);
    void initSmnRpt(const ParaZI &zi, FrTypeSmnRpt *rpt);
    void addFrOper(FrTypeOper *oper, JrnCurCh *chek);
    void addFrReg(FrTypeReg *reg, qint64 amount);
    // Adds a receipt read into w (a cancelled one when otm) to the totals
    // by its kind, as the shift totals count it.
    void addChekToSmnRpt(FrTypeSmnRpt *rpt, JrnCurCh *w, bool otm);
    FrTypeSmnBeznalRpt getSmnBeznalRpt(const ParaZI &zi);
    void rptBeznal(qint64 amount);
    [[nodiscard]] int bonReport(const ParaZI &zi);

    JrnItgGroup itgPrd, itgVprd, itgPkp, itgVpkp;
    qint64 bonTotal = 0;
    int bonCnt = 0;
    qint64 vnTotal = 0;    // cash in
    int vnCnt = 0;
    qint64 vpTotal = 0;    // cash out
    int vpCnt = 0;
    qint64 otmTotal = 0;   // cancelled receipts
    int otmCnt = 0;
    int itgZNom = 0, itgChekNom = 0;
    qint64 itgKasNal = 0;  // cash in the drawer
    QString itgKey;        // the journal the totals above were read from, as it was
    qint64 itgNetto = 0;   // net revenue

signals:
    void sgPutToJrn();
    void sgEndSmen();
    // A queued signal carries its arguments by value.
    void sgPutHttp(QByteArray recs, QString base);

private:
    [[nodiscard]] std::optional<qint64> copyMark(const QString &line);
    [[nodiscard]] bool begRdPath(const QString &path);
    QByteArray *readJrnPath(const QString &path);
    [[nodiscard]] int rdBegin(int pos, bool open);
    [[nodiscard]] int scanRec(int *pos, const std::function<bool(int, QByteArray &)> &match, QByteArray *rec, bool open);
    [[nodiscard]] int openForCheks(const ParaZI &zi);
    [[nodiscard]] bool forEachChek(const std::function<void()> &each);
    [[nodiscard]] int walkHeaders(const ParaZI &zi, QDate *firstDate, QTime *firstTime, QDate *lastDate, QTime *lastTime,
                    const std::function<void(bool, int)> &doc);
    [[nodiscard]] int rdRec(QByteArray *rec, int pos);
    [[nodiscard]] int rdEnd(int code, bool open);
    void rdTakeHead(QByteArray &rec);
    [[nodiscard]] int getChekIn(const QString &path, int number, int type, bool main);
    QString datPath(const QString &name) const;
    // Logs a reader's failure code at a position of the file.
    void readerFail(int code, int pos, const QString &file);
    QByteArray *docOf(const std::function<int(int, QByteArray *)> &src, bool mem, int *pos, int *kind, int *err,
                      QList<int> *kinds);
    void clearItg();
    // The totals of one register's receipts, as one walk of the journal
    // gives them for both registers.
    struct RegItg
    {
        JrnItgGroup prd, vprd, pkp, vpkp;
        qint64 bonTotal = 0;
        int bonCnt = 0;
        int zNom = 0, chekNom = 0;
        // the register's own cash-ins and payouts, for its drawer
        qint64 vnNal = 0, vpNal = 0;
    };
    RegItg itgOf[2];
    // What the last walk left, to go on from when the journal has grown:
    // the totals of both registers it counted and, for each of its four
    // passes (receipts, corrections, cash in and out, cancelled receipts),
    // the record it goes on from.
    struct ItgWalk
    {
        qint64 vnTotal = 0, vpTotal = 0, otmTotal = 0;
        int vnCnt = 0, vpCnt = 0, otmCnt = 0;
        int dost = 0;
        int from[4] = {0, 0, 0, 0};
    };
    ItgWalk itgWalk;
    QByteArray itgBytes;  // the bytes of the journal of itgKey
    int itgShown = -1;    // the register (0, 1) whose totals the members above hold
    // Puts the totals of a register (0 main, 1 additional) into the members,
    // with its cash in the drawer and its revenue.
    void showItg(int fr);
    FrTypeSmnBeznalRpt *beznalRpt = nullptr;
    QFile rdCur;          // the current journal, for reading
    QFile rdZ;            // a closed shift's journal, for reading
    QFile *rd = &rdCur;   // the reading file
    QFile *seq = nullptr; // the sequential reader
    // The readers read the reading file in blocks: rdBuf holds the bytes of
    // the file rdBufOf from rdBufAt on, read while it stayed open; rdAt is
    // where the next record is read.
    QByteArray rdBuf;
    const QFile *rdBufOf = nullptr;
    qint64 rdBufAt = 0;
    qint64 rdAt = 0;
    // Forgets the block held (the reading file is opened, closed or changed).
    void rdDrop();

    [[nodiscard]] bool appendWhole(const QString &path, const QByteArray &recs, bool create);
    void appendText(const QString &path, const QString &base, const QByteArray &recs);
    QString linesOf(const QByteArray &recs);
    void checkCurrentJournal();
    QHash<int, int> kindLengths() const;
    bool isRecordAt(const QHash<int, int> &kinds, const char *p, bool strictly) const;
    bool tornPieceAt(const QHash<int, int> &kinds, const QByteArray &all, qint64 at, qint64 *start, int *bytes) const;
    void bringInStep();
    void levelTextJournal(int takenOff);
    void findCutShort();
    int settleCutShort();
    QByteArray cashDocumentRest(int type);

    // What was read of a journal's receipts: the file (device, inode and
    // modification time), its whole records read, the first and the last
    // of them, a receipt begun and not ended yet, the receipts and the last
    // record of each operation and receipt type.
    struct ChekIndex
    {
        quint64 device = 0, inode = 0;
        qint64 mtimeNs = 0;
        qint64 records = 0;
        QByteArray first, last;
        bool open = false;
        int openAt = 0;
        int openFd = -1;
        QByteArray openSale;
        QVector<ChekRef> refs;
        QHash<qint64, QByteArray> lastOfKind;
    };
    QHash<QString, ChekIndex> chekIndexes;  // by the journal's path
    QString indexPath(const QString &path) const;
    void indexRecords(ChekIndex *ix, const char *bytes, qint64 n);
    void indexAppended(qint64 before, const QByteArray &recs);

    // The whole records of a document begun at the current journal's end and
    // not ended (its write stopped by a power cut), as the start found them,
    // until the start has settled them.
    QByteArray cutShort;

    int curZ = 0;
    QString curBase;
    QString lastText;
    QString msgText;
    int foreignLen = 0;
    qint64 recordsAtStart = 0;  // startRecords()

    QString m_subdir;
    QString m_bareName;
    QString m_jrnFileName;
    QString m_name;
};

extern JrnSmen *jrnsmen;

#endif
