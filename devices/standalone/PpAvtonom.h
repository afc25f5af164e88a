#ifndef Z7_DEVICES_STANDALONE_PPAVTONOM_H
#define Z7_DEVICES_STANDALONE_PPAVTONOM_H

#include <QString>
#include <QStringList>

#include <functional>

#include "devices/Pinpad.h"

class BinTabDsr;
class PpSimulPad;

// The bank terminal that is not linked to the till ("Автономный"). The
// cashier runs the card payment or refund on the terminal and confirms or
// cancels it in one large window at the till; a confirmed operation is
// counted in the four accumulators (kept in "<terminal>/Автономный/
// Накопления"), becomes a slip of eight lines and goes into the receipt as
// "BANKCHEK" records. The day close ("PA: Сверка") prints the totals,
// records them and sets the accumulators to 0.
//
// opl: 0 confirmed, 1 a receipt of another type, 2 cancelled by the
// cashier, 3 cancelled through slOtmena.
class PpAvtonom : public Pinpad
{
    Q_OBJECT
public:
    explicit PpAvtonom(QObject *parent = nullptr);
    ~PpAvtonom() override;

    // The maker of the confirmation window, installed by the window floor.
    static std::function<PpSimulPad *(PpAvtonom *)> padFactory;

    [[nodiscard]] bool init(const TypePinpadParam &prm) override;
    void term() override;
    [[nodiscard]] bool testLink() override;
    [[nodiscard]] int opl(int summa, JrnCurCh *ch, bool mainFr, QWidget *parent) override;
    void oplTerm() override;
    [[nodiscard]] int avarOtm(JrnCurCh *ch, bool mainFr, QWidget *parent, bool printSlip) override;
    [[nodiscard]] int vzvRrn(JrnCurCh *ch, bool mainFr, int summa, const QString &rrnText, bool printSlip,
               QWidget *parent) override;
    [[nodiscard]] int testNewParm(const TypePinpadParam &prm) override;
    QString vvodRRN() override;
    void setFr(FiscReg *f) override;
    QString getLastMsg() override;
    void getReports(QStringList *list) override;
    [[nodiscard]] int execReport(const QString &rpt, JrnCurCh *ch, QWidget *parent) override;
    void lastMsg(int isErr, const QString &text) override;
    [[nodiscard]] int lastChek(QWidget *parent) override;
    [[nodiscard]] int numChek(QWidget *parent) override;
    void pkHandle(const QString &key) override;
    [[nodiscard]] int rptCheks(FrTypeSmnBeznalRpt *rpt) override;

    // A key of the window by its program-key name.
    void ksk(const QString &key);
    [[nodiscard]] int oplBegOper();
    [[nodiscard]] int oplEndOper();
    void chkToSl(int summa, const QString &oper);
    // False when a slip line did not go into the receipt.
    [[nodiscard]] bool chkToJrn(const QString &kind);
    // False at the first slip line the register refused (its code in slipRc).
    [[nodiscard]] bool chkToFr();
    int slipRc = 0;
    // Two copies of a finished operation's slip: a failure is told in the
    // last message, the operation's answer stands.
    void slipCopiesToFr();
    [[nodiscard]] int sverka();
    // Writes the four accumulators to their table; false when it did not
    // take them.
    [[nodiscard]] bool putNak();
    PpSimulPad *pad() const { return padWin; }
    // Makes the confirmation window with the installed maker (a step of
    // init).
    void buildPad();

    // 0, 1 a table description missing, 2 no file for a table, 4 a window
    // without "Sum" and "Text".
    int initErr = 0;
    int kolOpl = 0;
    int sumOpl = 0;
    int kolVzv = 0;
    int sumVzv = 0;
    int oplSum = 0;
    int operRc = 0;
    QString operTitle;
    QString operText;
    QWidget *parentWin = nullptr;
    QStringList slLines;
    QString optFile;
    QString nakFile;
    bool dbgPp = false;
    // The local time of the slips (tests give their own).
    std::function<QDateTime()> now;

public slots:
    void slOtmena();

private:
    [[nodiscard]] int openTable(const QString &table, QString *file);

    PpSimulPad *padWin = nullptr;
};

#endif
