#ifndef Z7_DISCOUNT_SKNO_H
#define Z7_DISCOUNT_SKNO_H

#include "fiscal/Skidka.h"

// No discounts: the system in place when none is chosen or the chosen one
// failed. It grants no discounts and accepts no cards, but answers every
// operation with a neutral value; codes are recognised by the
// weight-barcode table alone.
class SkNo : public Skidka
{
    Q_OBJECT
public:
    explicit SkNo(QObject *parent = nullptr);

    [[nodiscard]] int init() override;
    void term() override;
    QString name() override;
    void setErrList() override;
    // Up to 100: "Нет скидок и дисконтных карт"; above 100 the
    // weight-barcode table's text of code - 100.
    QString getErrText(int code) override;
    TypeTestDkRez testDK(TypeWDrez code, JrnCurCh *receipt, SkdDesk *desk) override;
    [[nodiscard]] int getSkdType(JrnCurCh *receipt) override;
    [[nodiscard]] int vichAvtSkd(JrnCurCh *receipt, SkdDesk *desk, bool bonusOnly) override;
    [[nodiscard]] int vichRuchSkd(JrnCurCh *receipt, int percent, int sum, int tabNom, int line) override;
    void udalSkdItg(JrnCurCh *receipt) override;
    [[nodiscard]] int odk() override;
    TypeWDrez typeDisc(QByteArray code, int source, JrnCurCh *receipt, SkdDesk *desk) override;
    // The weight-barcode table's answer, its error codes raised by 100.
    TypeWDrez typeAvt(QByteArray code, int source) override;
    QString tabChangeMsg(const QString &table) override;
    SkdTabRez resetTab(const QString &table) override;
    SkdTabRez tabProg(const QString &table) override;
    void testChangeDir() override;
    void getReports(QStringList *list) override;
    [[nodiscard]] int execReport(const QString &name, QObject *window) override;
    void getSmenReports(QStringList *list) override;
    [[nodiscard]] int execSmenReport(const QString &name, ParaZI shift, QObject *window) override;
    [[nodiscard]] int xRpt() override;
    [[nodiscard]] int smenRpt(ParaZI shift) override;
    QString dkText(JrnCurCh *receipt, const QString &tag, QByteArray &rec) override;
    [[nodiscard]] int virtOpl(JrnCurCh *receipt, int payment, int sum, SkdDesk *desk) override;
    [[nodiscard]] int chekRpt(JrnCurCh *receipt) override;
    [[nodiscard]] int getTovPokol(QByteArray &tovRec) override;
    // 1 to the functions that would otherwise take a code for a promotion,
    // a gift or a promo code; 0 to the rest.
    [[nodiscard]] int dopFunc(JrnCurCh *receipt, SkdDesk *desk, const QString &function, const QString &arg) override;
    [[nodiscard]] int dopSprav(const QString &directory, const QString &command, const QString &data, int line) override;
    void setDbgProt() override;

private:
    static QString noTableText(const QString &table);
};

#endif
