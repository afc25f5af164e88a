#ifndef Z7_DISCOUNT_SKDPROMO_H
#define Z7_DISCOUNT_SKDPROMO_H

#include <QObject>
#include <QString>

// The promo-code engine of the Korvex discount system (its directory
// "promoskd"). Promo codes are not served yet: the engine answers that they
// are off, takes no load line and never grants a promo code.
class SkdPromo : public QObject
{
    Q_OBJECT
public:
    explicit SkdPromo(QObject *parent = nullptr);

    // 0 ready; otherwise a code of getErrText (1: promo codes are off).
    int init(const QString &linkName, const QString &tmpDir, bool debug);
    QString getErrText(int code) const;
    // One step of a directory load; -1: the line is not for this directory.
    int convSprav(const QString &command, const QString &data, int line);
    // Whether a promo code is in force for a receipt total (kopecks).
    bool ifPromo(int sum) const;

    QString sysName;
    QString tmpDir;
    bool flProtocol = false;
};

#endif
