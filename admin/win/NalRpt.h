#ifndef Z7_ADMIN_WIN_NALRPT_H
#define Z7_ADMIN_WIN_NALRPT_H

// "Отчёт по наличным": the cash the registers hold, the cash counted in the
// drawer typed in and, when the terminal settings ask for it, paid out: on
// the main register first, the rest on the additional one. Each payout is in
// the shift journal ("INKASS") as soon as the register made it, and no part
// is paid twice: after a refusal of the additional register the next
// "ДАЛЕЕ" pays only what is still unpaid there. A payout the journal could
// not take keeps the dialog open once, with the operator told.

#include "admin/win/OperDlg.h"

class JrnCurCh;

class NalRpt : public OperDlg
{
    Q_OBJECT
public:
    NalRpt(bool *ok, JrnCurCh *jcc, QWidget *parent);
    // The counted cash; *entered tells whether an amount was entered.
    int getNal(bool *entered) const;
    // The parts paid out on the main and on the additional register.
    int getNal0() const { return nal0; }
    int getNal1() const { return nal1; }
    // Sets the administrator's cash report entry to this dialog.
    static void install();

private:
    [[nodiscard]] bool setParent(QWidget *parent);
    void pkHandle(InPsKey key) override;
    void pkHandleProc(const InPsKey &key);
    [[nodiscard]] bool addChar(const InPsKey &key) { return typeKey(key); }
    [[nodiscard]] int setDja();
    void setNal();
    [[nodiscard]] int itogVipl();
    [[nodiscard]] int payOut(int amount, bool main);
    bool payOption() const;

    JrnCurCh *jcc = nullptr;
    int nal = 0;
    bool flNal = false;
    qint64 nalOsn = 0, nalDop = 0, nalDja = 0;
    int nal0 = 0, nal1 = 0;
    bool osnPaid = false;   // the main register's part is settled
    bool unjournalled = false;  // a payout made is missing from the journal
    bool busy = false;
    QLabel *lbSumNal = nullptr;
    QLabel *lbSumDja = nullptr;
};

#endif
