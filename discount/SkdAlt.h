#ifndef Z7_DISCOUNT_SKDALT_H
#define Z7_DISCOUNT_SKDALT_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class BinTabDsr;
class JrnCurCh;

// Alternative discounts of the Korvex back office: rules loaded with the
// directory "altskd" into "Альт.скидки:скидки" (a temporary file filled
// during the load, copied over the table when it ends), applied to the
// open receipt. Kind 1 sells goods X at the rule's price; kind 2 gives goods
// Y a percent off (or, with the bonus-card sign, as cashback) once the
// receipt holds enough of goods X. Group kinds are not served.
//
// Files: SkdAlt.cpp (set-up, load, texts), SkdAltVich.cpp (the receipt).
class SkdAlt : public QObject
{
    Q_OBJECT
public:
    explicit SkdAlt(QObject *parent = nullptr);

    // 0 ready, 1 a table description missing, 2 a table without a file
    // name (errParm names it), 5 switched off.
    [[nodiscard]] int init(const QString &systemName, const QString &tmpFolder, bool debug);
    QString getErrText(int code);
    // One command of a directory load ("open", "addline", "isexist",
    // "replace", "clear", compared exactly): 0 done, a positive code for a
    // refused line of this directory, -1 for a line not of it (and from
    // "isexist" when nothing was loaded).
    [[nodiscard]] int convSprav(const QString &command, const QString &line, int lineNo);
    // Tells the file layer of the changed tables and rewrites their XML
    // copies (a copy not written is logged); false (errParm the file) when
    // a table is not taken.
    [[nodiscard]] bool changeFiles();
    // A load line without its prefix as fields.
    static QStringList lineToSl(const QString &text);
    [[nodiscard]] int convSkd(const QStringList &fields);
    [[nodiscard]] int convSkd1(const QStringList &fields);
    [[nodiscard]] int convSkd2(const QStringList &fields);

    // ---- The receipt (SkdAltVich.cpp) ----
    [[nodiscard]] int vichSkd(JrnCurCh *chek);
    // Removes what the rules did, the discounts of kind-2 rules included.
    void udalSkd(JrnCurCh *chek);
    [[nodiscard]] bool isAltSkd(JrnCurCh *chek);
    [[nodiscard]] int testBonSkd(JrnCurCh *chek);
    [[nodiscard]] int vichBonSkd(JrnCurCh *chek);
    [[nodiscard]] int vichBonCashback(JrnCurCh *chek, bool *changed);
    QString textSkd(JrnCurCh *chek, const QString &text, QByteArray &rec);
    [[nodiscard]] int testSkdForGrps(const QStringList &fields);
    void testSkdForTovs(const QStringList &fields);
    void vichSkd1ForTov(int n, const QStringList &fields);
    void vichSkd2ForTov(int n, const QStringList &fields);
    [[nodiscard]] bool testTov(const QString &code);
    [[nodiscard]] int getKolvoTov(const QString &code);
    void skdProcOnTov(const QString &code, int percent, const QStringList &fields);
    void bonProcOnTov(const QString &code, int percent, const QStringList &fields);
    QByteArray creJrnAlt(const QStringList &fields);
    // Whether a goods line matches the code by barcode or by code.
    [[nodiscard]] bool lineMatches(int n, const QString &code, bool *byBarcode = nullptr);
    // The line's amount after its discounts and its bonus discount.
    [[nodiscard]] int netOf(int n);

    QString prefSkd, prefGrp, sysName, tmpDir;
    bool flProtocol = false;
    QString optFn, skdFn, grpFn;
    BinTabDsr *optDsr = nullptr, *skdDsr = nullptr, *grpDsr = nullptr;
    QString tmpSkdFn, tmpGrpFn;
    JrnCurCh *curChek = nullptr;
    QString errParm;
    QList<int> kindsTov, kindsGrp, kindsReal;

private:
    // Binds a table: its layout and file; 0, 1 or 2 as init.
    [[nodiscard]] int bindTable(const QString &branch, const QString &name, BinTabDsr **dsr, QString *fn, bool withDefault);
    [[nodiscard]] bool isGoodsLine(int n);
    QStringList ruleFields(int row);
};

#endif
