#ifndef Z7_TESTS_DEVICES_RECDOPFR_H
#define Z7_TESTS_DEVICES_RECDOPFR_H

// An additional fiscal register that records what it is asked to print and
// answers the codes the test gives it.
#include "fiscal/FrNo.h"

#include <QStringList>

class RecDopFr : public FrNo
{
public:
    RecDopFr()
    {
        serialNumber = QStringLiteral("0491000001");
        fnNumber = QStringLiteral("9999078900001234");
        regNumber = QStringLiteral("0000000001012345");
        inn = QStringLiteral("7701234567");
    }
    int charPerLine() override { return cpl; }
    int charPerBold() override { return cpb; }
    int printLine(QString text, int align) override { return put(QStringLiteral("line %1|%2").arg(align).arg(text)); }
    int printBold(QString text, int align) override { return put(QStringLiteral("bold %1|%2").arg(align).arg(text)); }
    int printQRcode(QString text) override { return put(QStringLiteral("qr|") + text); }
    int otrezka(bool full) override { return put(full ? QStringLiteral("cut full") : QStringLiteral("cut part")); }
    int waitEndPech() override { return put(QStringLiteral("wait")); }
    FrTypeStat stat(QString) override { return status; }
    QString getErrText(int rc) override { return QStringLiteral("Ошибка принтера %1").arg(rc); }

    QStringList calls;
    QMap<QString, int> answers;   // the answer of a call by its first word
    FrTypeStat status;
    int cpl = 42, cpb = 21;

    // The calls of one kind, without their kind.
    QStringList of(const QString &kind) const
    {
        QStringList found;
        for (const QString &c : calls)
            if (c.startsWith(kind))
                found << c.mid(kind.size() + 1);
        return found;
    }

private:
    int put(const QString &call)
    {
        calls << call;
        return answers.value(call.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('|'), 0, 0), 0);
    }
};

#endif
