#ifndef Z7_FISCAL_SKIDKA_H
#define Z7_FISCAL_SKIDKA_H

#include <QByteArray>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include "directories/ParaZI.h"
#include "directories/TypeWDrez.h"
#include "fiscal/TypeTestDkRez.h"

class JrnCurCh;
class SkdDesk;

// The answer of the table operations: 0 done or 1 refused, and the text for
// the system administrator.
using SkdTabRez = QPair<int, QString>;

// The discount-system interface: exactly one system is in use at a time
// (the global `skidka`). Integer results are 0 for success and otherwise a
// code whose text the same object's getErrText gives; a system with nothing
// to do answers with its neutral value. The empty system SkNo holds the
// neutral answers.
class Skidka : public QObject
{
    Q_OBJECT
public:
    explicit Skidka(QObject *parent = nullptr) : QObject(parent) {}

    // Reads the configuration and prepares the system; nonzero = unusable.
    [[nodiscard]] virtual int init() = 0;
    // Releases what init opened (program exit).
    virtual void term() = 0;
    // Display name of the system.
    virtual QString name() = 0;
    // Sets up the error-code table.
    virtual void setErrList() = 0;
    // Message for any code this object returns; never empty for nonzero.
    virtual QString getErrText(int code) = 0;
    // Whether a recognised code is a card usable in this receipt.
    virtual TypeTestDkRez testDK(TypeWDrez code, JrnCurCh *receipt, SkdDesk *desk) = 0;
    // 0 no discounts, 1 manual discounts only, 2 automatic discounts.
    [[nodiscard]] virtual int getSkdType(JrnCurCh *receipt) = 0;
    // Recalculates the automatic discounts (only the bonus part when
    // bonusOnly); -1 not finished yet.
    [[nodiscard]] virtual int vichAvtSkd(JrnCurCh *receipt, SkdDesk *desk, bool bonusOnly) = 0;
    // A manual discount: exactly one of percent (hundredths of a percent),
    // sum (kopecks) or tabNom (1-based row of the manual table) is given,
    // the others -1; line is the goods record's index, -1 the whole receipt.
    [[nodiscard]] virtual int vichRuchSkd(JrnCurCh *receipt, int percent, int sum, int tabNom, int line) = 0;
    // Removes the receipt-wide discounts and refreshes the receipt.
    virtual void udalSkdItg(JrnCurCh *receipt) = 0;
    // Card entry: 0 no cards, 1 from any input, 2 only after the card key.
    [[nodiscard]] virtual int odk() = 0;
    // Classifies a scanned or typed code: a card of some kind or goods.
    virtual TypeWDrez typeDisc(QByteArray code, int source, JrnCurCh *receipt, SkdDesk *desk) = 0;
    // Classifies a code without a receipt.
    virtual TypeWDrez typeAvt(QByteArray code, int source) = 0;
    // The question shown before a changed table of the system is saved.
    virtual QString tabChangeMsg(const QString &table) = 0;
    // Rebuilds what depends on a changed table.
    virtual SkdTabRez resetTab(const QString &table) = 0;
    // Runs the programming action of a table.
    virtual SkdTabRez tabProg(const QString &table) = 0;
    // Periodic look at the exchange folders.
    virtual void testChangeDir() = 0;
    // Appends the names of the system's menu reports.
    virtual void getReports(QStringList *list) = 0;
    // Runs a menu report or dialog by name under a window; 4 = not served.
    [[nodiscard]] virtual int execReport(const QString &name, QObject *window) = 0;
    // Appends the names of the system's shift reports.
    virtual void getSmenReports(QStringList *list) = 0;
    // Runs a shift report of the shift; 4 = not served.
    [[nodiscard]] virtual int execSmenReport(const QString &name, ParaZI shift, QObject *window) = 0;
    // The system's part of the X report.
    [[nodiscard]] virtual int xRpt() = 0;
    // The system's part of the Z report of a shift.
    [[nodiscard]] virtual int smenRpt(ParaZI shift) = 0;
    // Text for a receipt-view line whose template begins with "$$$SKD" or
    // "$$$ALT"; empty when the system shows none.
    virtual QString dkText(JrnCurCh *receipt, const QString &tag, QByteArray &rec) = 0;
    // Payment by bonuses of the payment number and sum.
    [[nodiscard]] virtual int virtOpl(JrnCurCh *receipt, int payment, int sum, SkdDesk *desk) = 0;
    // The system's work after a receipt was registered.
    [[nodiscard]] virtual int chekRpt(JrnCurCh *receipt) = 0;
    // Nonzero: a repeated sale of the goods adds to the quantity of its line.
    [[nodiscard]] virtual int getTovPokol(QByteArray &tovRec) = 0;
    // A named extra function ("Акции:поиск", "Подарок", "GetMeBack" ...).
    [[nodiscard]] virtual int dopFunc(JrnCurCh *receipt, SkdDesk *desk, const QString &function, const QString &arg) = 0;
    // An operation on an additional directory loaded from the back office;
    // -1 = directory not served.
    [[nodiscard]] virtual int dopSprav(const QString &directory, const QString &command, const QString &data, int line) = 0;
    // Re-reads the debug-protocol switches.
    virtual void setDbgProt() = 0;
};

// The discount system in use; set at start-up and never empty afterwards.
extern Skidka *skidka;

#endif
