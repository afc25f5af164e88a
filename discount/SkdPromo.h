#ifndef Z7_DISCOUNT_SKDPROMO_H
#define Z7_DISCOUNT_SKDPROMO_H

#include <QObject>
#include <QString>
#include <QStringList>

class BinTabDsr;

// The promo-code component of the Korvex discount system: one options row
// ("Промокод:опции") telling whether promo codes are on and from which
// receipt total (kopecks) a receipt earns one. The back office sets it by the
// directory "promoskd", whose lines come through convSprav.
class SkdPromo : public QObject
{
    Q_OBJECT
public:
    explicit SkdPromo(QObject *parent = nullptr);

    // 0 ready; 1 no layout, 2 no file name for the options table.
    [[nodiscard]] int init(const QString &name, const QString &folder, bool detailed);
    QString getErrText(int code);
    // One step of a directory load: "isexist", "open", "clear", "replace",
    // "addline"; -1: the line is not for this directory.
    [[nodiscard]] int convSprav(const QString &command, const QString &line, int lineNo);
    // Whether a promo code is due for a receipt total (kopecks).
    bool ifPromo(int sum) const;

    static QStringList lineToSl(const QString &line);
    [[nodiscard]] int convSkd(QStringList *fields);
    [[nodiscard]] int convSkdNew(QStringList *fields);
    // The options table taken into the cache again, its XML copy rewritten
    // (a copy not written is logged) and its options read; false (errParm
    // the file) when the table is not taken.
    [[nodiscard]] bool changeFiles();

    QString sysName;
    QString tmpDir;
    bool flProtocol = false;
    QString errParm;
    int msgLevel = 0;
    QString msgLevelText = QStringLiteral("0");
    bool promoOn = false;
    int promoSum = 0;
    QString prefPromo = QStringLiteral("}$");
    BinTabDsr *optDsr = nullptr;
    QString optFn;
    QString tmpFn;

private:
    // The options of the row in force.
    void readOptions();
    [[nodiscard]] int toRecord(const QStringList &fields);
};

#endif
