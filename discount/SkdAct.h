#ifndef Z7_DISCOUNT_SKDACT_H
#define Z7_DISCOUNT_SKDACT_H

#include <QObject>
#include <QString>
#include <QStringList>

#include "discount/ActionRekv.h"

class BinTabDsr;

// Promotions of the Korvex back office: rows of "Акции:скидки" loaded with
// the directory "actskd" (lines "}@...", through a temporary file copied
// over the table when the load ends) and looked up by their barcode for the
// desk, which sells the promotion's goods and gift.
class SkdAct : public QObject
{
    Q_OBJECT
public:
    explicit SkdAct(QObject *parent = nullptr);

    // 0 ready, 1 a table description missing, 2 a table without a file
    // name (errParm names it), 3 promotions switched off (the tables and
    // the temporary file set up all the same).
    [[nodiscard]] int init(const QString &systemName, const QString &tmpFolder, bool debug);
    QString getErrText(int code);
    // One command of a directory load, as SkdAlt::convSprav.
    [[nodiscard]] int convSprav(const QString &command, const QString &line, int lineNo);
    // The promotions table taken into the cache again and its XML copy
    // rewritten (a copy not written is logged); false (errParm the file)
    // when the table is not taken.
    [[nodiscard]] bool changeFiles();
    static QStringList lineToSl(const QString &text);
    [[nodiscard]] int convSkd(QStringList fields);
    // Fills the requisites of the promotion whose barcode is shkAct; true
    // when found.
    [[nodiscard]] bool ifSkd(ActionRekv *rekv);

    QString sysName, tmpDir, errParm;
    int msgLevel = 0;
    bool flProtocol = false;
    bool actOnOpt = false;
    QString prefAct = QStringLiteral("}@");
    QString optFn, actFn;
    BinTabDsr *optDsr = nullptr, *actDsr = nullptr;
    QString bonTovDflt, bonPdrkDflt;
    int bonTovDfltProc = 0, bonPdrkDfltProc = 0;
    QString tmpActFn;
};

#endif
