#ifndef Z7_EXCHANGE_KORVEX_DUSKORVEXREP_H
#define Z7_EXCHANGE_KORVEX_DUSKORVEXREP_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include "directories/ParaZI.h"

class JCCRepr;
class JrnCurCh;

// Builder of the Korvex unload texts: a header ("#", the desk number, the
// report number) followed by transaction lines, one per event of a receipt
// or report. A line is a constant part of seven fields ("number;date;time;
// kind;desk;receipt;cashier;") and a tail of its kind; every field ends with
// ";" and every line with CR LF. Line numbers are 64-bit.
class DusKorvexRep : public QObject
{
    Q_OBJECT
public:
    explicit DusKorvexRep(QObject *parent = nullptr);
    ~DusKorvexRep() override;

    // Stores the trace flag and makes the builder's own receipt; false (the
    // reason logged) when the receipt cannot be made.
    [[nodiscard]] virtual bool init(int dbg);

    // ---- The line format (DusKorvexRepFmt.cpp) ----
    // The constant part of a receipt from its opening record; fdNom is the
    // fiscal document number, -1 when there is none.
    void setConstPart(const QByteArray &rec, int fdNom);
    // The same for cancelled and postponed receipts: the number is the record's.
    void setOtmConstPart(const QByteArray &rec, int unused);
    // Writes one line with the counter's number, the kind and the tail; the
    // counter goes up by one.
    void constPart(qint64 *n, int kind, const QString &tail);
    // The tails of a record; kind gets the line's kind. type is the receipt
    // type (3 a return of sale).
    QString rptTovRec(QByteArray &rec, int *kind, int type, bool kra);
    QString rptStrTovRec(QByteArray &rec, int *kind, int type);
    QString rptEdIsmRec(QByteArray &rec, int *kind);
    QString rptTovMarka(const QString &marka, int *kind, const QString &barcode, int useKind);
    QString rptSkdTovRec(QByteArray &rec, int *kind, int type);
    QString rptNbkTovRec(QByteArray &rec, int *kind, int type);
    QString rptDkTovRec(QByteArray &rec, int *kind, int type);
    QString rptBonTovRec(QByteArray &rec, int *kind, int type);
    QString rptDkBonTovRec(QByteArray &rec, int *kind, int type, const QString &proc);
    QString rptDkPiRec(QByteArray &rec, int *kind, int type);
    QString rptOtmPdrkRec(QByteArray &rec, int *kind);
    QString rptPdcPos(QByteArray &rec, int *kind, const QString &otdel);
    QString rptPdcChek(QByteArray &rec, int *kind);
    QString rptRegSotr(QByteArray &rec, int *kind);
    QString rptDostNom(QByteArray &rec, int *kind);
    QString rptStrDostNom(QByteArray &rec, int *kind);
    // The payment tail (kind 40) of a payment record; empty for a payment
    // the back office does not take.
    QString rptOplRec(QByteArray &rec, int *kind, int type);
    // Receipts of a few lines: cash in and out, cashier registration, the
    // cash report, the service receipt.
    void putRptVnViOtch(QByteArray *chek, qint64 *n, int type);
    void putRptAvtKasOtch(QByteArray *chek, qint64 *n, int type);
    void putRptNalChek(QByteArray *chek, qint64 *n, int type);
    void putRptServChek(QByteArray *chek, qint64 *n, int type);
    // A mark line: "date;time;code;mark;" ("--- " before a returned mark).
    void rptAlkMarka(const QString &marka, const QString &kod, bool ret);

    // ---- Receipts and journals (DusKorvexRepWalk.cpp) ----
    void putOneChek(QByteArray *chek, int type, qint64 *n);
    void putRptTovChek(QByteArray *chek, qint64 *n, int type);
    void putRptOtmChek(QByteArray *chek, qint64 *n, int type);
    void putRptXZOtch(QByteArray *chek, qint64 *n, int type);
    void putRegSotrChek(QByteArray *chek, qint64 *n, int type);
    void putRptKegChek(QByteArray *chek, qint64 *n, int type);
    void putRptTovChekMarki(QByteArray *chek, int type);
    // A shift journal's lines, with the header and a new report number when
    // asked; err gets 0 or the reader's code.
    QString putSmenJrnFrpt(QByteArray *jrnRecs, bool withNo, qint64 first, int *reportNo, int *err);
    QString putSmenJrnFrptMarki(QByteArray *jrnRecs, int *err);
    QString creStrChekRpt(QByteArray *jrnRecs, qint64 first, int *err);
    // The unload text of the journals; the report number is incremented and
    // stored. A journal that cannot be read or built is set to (-1, 0) in
    // *done and its lines are left out.
    virtual QString creStrJrnRpt(const QList<ParaZI> &jrns, QList<ParaZI> *done, int *reportNo, int *err);
    // The X-report text of the current shift with the given report number.
    virtual QString creStrXrpt(int reportNo, int *err);
    // The current shift's receipts numbered range.z..range.i.
    QString putChekJrnLoc(QByteArray *jrnRecs, const ParaZI &range, bool withNo, int *reportNo, int *err);
    // One receipt for the reserve copy; stamp gets "yyMMddhhmmss".
    QString putChekForHttp(QByteArray *chek, QString *stamp, qint64 *n);
    void lastMsg(int err, const QString &text);

    QString getLastMsg() const { return fLastMsg; }
    // The header block; the report number's next value after 32767 is 1.
    static QString header(int reportNo);
    [[nodiscard]] static int nextReportNo(int reportNo);
    // Stores the report number in the link's "Обмен".
    static void storeReportNo(int reportNo);

    // The constant-part texts of the receipt being written.
    QString sDate, sTime, sChekNom, sKkm, sKas, sFr;
    int chekNom = -1;
    int zNom = 0, zIdx = 0;
    QString lastBarcode;   // barcode of the goods line written last
    bool noDusName = false;
    QString out;           // the text being built

protected:
    // The receipt total of the last "ITOG" record.
    QString sItog;
    QString fLastMsg;
    int fDbg = 0;
    JCCRepr *ownRepr = nullptr;
    JrnCurCh *ownChek = nullptr;

private:
    QString tovCommon(QByteArray &rec, bool sign, bool kra, bool *cena);
    void writeChek(QByteArray *chek, int type, qint64 *n, bool range);
    QString walk(QByteArray *jrnRecs, qint64 first, int *err, const QList<int> &types, const QString &what,
                 bool marks, const ParaZI *range);
};

#endif
