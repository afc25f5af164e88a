#ifndef Z7_TESTS_FISCAL_RECFR_H
#define Z7_TESTS_FISCAL_RECFR_H

// A register that records the lines it is asked to print and can be told to
// fail at a given line.
#include "fiscal/FrNo.h"

#include <QStringList>

class RecFr : public FrNo
{
public:
    int charPerLine() override { return 32; }
    int charPerBold() override { return 16; }
    int printLine(QString text, int) override { return put(text); }
    int printBold(QString text, int) override { return put(QStringLiteral("B:") + text); }
    int openChek(int type, int sno) override { return doc(QStringLiteral("openChek %1 %2").arg(type).arg(sno)); }
    int openNfcChek(int type) override { return doc(QStringLiteral("openNfcChek %1").arg(type)); }
    int closeChek() override { return doc(QStringLiteral("closeChek")); }
    int closeNfcChek() override { return doc(QStringLiteral("closeNfcChek")); }
    TypeReg getReg(QString name, bool *) override
    {
        if (name == QStringLiteral("чекном"))
            return creRegInteger(name, &chekNom);
        return TypeReg();
    }
    int specOper(QString name, QString *rez) override
    {
        specNames << name;
        if (rez)
            *rez = QStringLiteral("t=20261217");
        return 0;
    }

    QStringList lines;
    QStringList docs;    // documents opened and closed
    int docRc = 0;
    QStringList specNames;
    int chekNom = 42;
    int failAt = -1;   // the number of the line that fails
    int failRc = 77;

private:
    int doc(const QString &what)
    {
        docs << what;
        return docRc;
    }
    int put(const QString &text)
    {
        if (lines.size() == failAt)
            return failRc;
        lines << text;
        return 0;
    }
};

#endif
