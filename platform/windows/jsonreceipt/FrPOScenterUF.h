#ifndef Z7_PLATFORM_WINDOWS_JSONRECEIPT_FRPOSCENTERUF_H
#define Z7_PLATFORM_WINDOWS_JSONRECEIPT_FRPOSCENTERUF_H

#include "platform/windows/jsonreceipt/FrAtolUF.h"

#include <QStringList>

// The twin of FrAtolUF for the "POScenterUF" model: the same JSON receipt
// documents, handed over through the exchange folder's "log/frposcenteruf/",
// with the error texts and codes of its own error table
// "/err/frposcenteruf.err".
class FrPOScenterUF : public FrAtolUF
{
    Q_OBJECT
public:
    explicit FrPOScenterUF(QObject *parent = nullptr);

    void setErrList() override;
    QString getErrText(int rc) override;
    [[nodiscard]] int getErr24chasa() override;
    [[nodiscard]] int errToLastMsg(int rc) override;
    [[nodiscard]] int openChek(int type, int sno) override;
    FrTypeDokRez vnes(int summa, JrnCurCh *chek) override;
    FrTypeDokRez vipl(int summa, JrnCurCh *chek) override;
    FrTypeDokRez korr10(int kop, int summa, QString text, int n) override;
    FrTypeDokRez korr105(QString dsr, int flag) override;

    int rcOf(int code) const override;
    bool fmtFailStops() const override { return true; }

    QStringList errLines;   // the error table, one line per code from 0
    bool noErrTable = true;
    int lastAsked = -1;     // the last code asked of getErrText
    QString lastAskedText;
};

#endif
