#ifndef Z7_ADMIN_WIN_VIPLATA_H
#define Z7_ADMIN_WIN_VIPLATA_H

// "Инкассация": the cash of the main and, when one is in use, of the
// additional register; the amount typed is paid out on either, once per
// register a run. A payout the register made is in the shift journal at
// once ("INKASS" with the amount and the register), whatever becomes of the
// dialog afterwards; a payout the journal could not take is told to the
// operator, the payout standing. Each payout is marked on the disk while the
// register is asked (PayoutMark): one the power cut short before the journal
// had it is journalled once by the next start (the desk's opening, this
// dialog, the next payout), and the operator told.

#include "admin/win/OperDlg.h"

#include <QByteArray>

class JrnCurCh;

class Viplata : public OperDlg
{
    Q_OBJECT
public:
    Viplata(bool *ok, JrnCurCh *jcc, QWidget *parent);
    // The amount paid out on the main / additional register; *made tells
    // whether that payout was made.
    int getViplOsn(bool *made) const;
    int getViplDop(bool *made) const;
    // Sets the administrator's payout entry to this dialog.
    static void install();

private:
    [[nodiscard]] bool setParent(QWidget *parent);
    void pkHandle(InPsKey key) override;
    [[nodiscard]] bool addChar(const InPsKey &key);
    void vvodClear() override;
    [[nodiscard]] int setNalForFRs();
    [[nodiscard]] int itogVipl(int amount, bool main);
    void payOut(bool main);

    JrnCurCh *jcc = nullptr;
    QByteArray vvodBuf;
    QLabel *lbOsnFr = nullptr;
    QLabel *lbDopFr = nullptr;
    int viplOsn = 0, viplDop = 0;
    bool flViplOsn = false, flViplDop = false;
    bool flDopFr = false;
};

#endif
