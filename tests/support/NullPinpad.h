#ifndef Z7_TESTS_SUPPORT_NULLPINPAD_H
#define Z7_TESTS_SUPPORT_NULLPINPAD_H

// A bank terminal double that does nothing and refuses payments; test
// doubles override what their case needs. It keeps the last messages as a
// driver does (joined by CR LF).

#include "devices/DeviceParams.h"
#include "devices/Pinpad.h"

namespace z7test {

class NullPinpad : public Pinpad
{
public:
    bool init(const TypePinpadParam &prm) override
    {
        flNoInit = true;
        copyParm(prm);
        return false;
    }
    void term() override {}
    bool testLink() override { return false; }
    int opl(int, JrnCurCh *, bool, QWidget *) override { return 1; }
    void oplTerm() override {}
    int avarOtm(JrnCurCh *, bool, QWidget *, bool) override { return 0; }
    int vzvRrn(JrnCurCh *, bool, int, const QString &, bool, QWidget *) override { return 1; }
    int testNewParm(const TypePinpadParam &) override { return 1; }
    QString vvodRRN() override { return QStringLiteral("ВВЕДИТЕ НОМЕР ССЫЛКИ(RRN)"); }
    void setFr(FiscReg *f) override { fr = f; }
    QString getLastMsg() override { return lastMsgText; }
    void getReports(QStringList *list) override { *list << rptList; }
    int execReport(const QString &rpt, JrnCurCh *, QWidget *) override
    {
        if (!rptList.contains(rpt))
            return 4;
        return flNoInit ? 3 : 0;
    }
    void lastMsg(int, const QString &text) override
    {
        if (!lastMsgText.isEmpty())
            lastMsgText += QStringLiteral("\r\n");
        lastMsgText += text;
    }
    int lastChek(QWidget *) override { return 1; }
    int numChek(QWidget *) override { return 1; }
    void pkHandle(const QString &) override {}
    int rptCheks(FrTypeSmnBeznalRpt *) override { return 0; }
};

} // namespace z7test

#endif
