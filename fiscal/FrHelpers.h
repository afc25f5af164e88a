#ifndef Z7_FISCAL_FRHELPERS_H
#define Z7_FISCAL_FRHELPERS_H

// Questions many parts of the program ask about the two fiscal registers:
// error texts, shift state, taxpayer and storage numbers, marking options,
// which register a goods item goes to, the cash drawer and the operator's
// dialogue on a register fault. Register number 0 is the main register
// (fiscReg), any other number the additional one (dopfiscReg).

#include <QByteArray>
#include <QString>

#include <functional>

class JrnCurCh;
class QWidget;
class FiscReg;
struct FrTypeFdRekv;
struct FrTypeSmenaItogi;
struct FrTypeStat;
struct TypeWDrez;

// The fiscal debug switch; off unless set for diagnostics.
extern bool enFrDbg;

// The operator's choice in a register fault: shows the title and the text
// with two buttons and answers 1 when the first one was chosen. The window
// floor sets it at start-up; without it a fault counts as "Прервать".
using FrErrCaseHook = std::function<int(const QString &title, const QString &text, const QString &first,
                                        const QString &second, QWidget *parent)>;
extern FrErrCaseHook frErrCaseHook;

// The error text for the cashier: "ФР %1: %2" (main) or "Доп./ФР %1: %2"
// (additional; empty when there is none) with the register's name and its
// text of the code.
QString frErrText(int rc, bool main);
// The stored status's rcBak text with "Продолжить" and "Прервать": on
// "Продолжить" the stored status is read again ("frErrCase") and 0 answered,
// else the stored rcBak.
[[nodiscard]] int frErrCase(const QString &title, bool main, QWidget *parent);
// The requisites of the register's last fiscal document: true when the
// register keeps them in its fiscal storage (getLastFdRekv answers 1) and
// they were read (their code 0). A register without a storage has none.
[[nodiscard]] bool takeFdRekv(FiscReg *reg, FrTypeFdRekv *rekv);
// The paper and printing test before work: loops while the register's status
// reports a fault that needs the operator (flag bits 0 and 9), asking through
// frErrCase; answers 0, the code of an error that cannot be cleared, or the
// code the operator broke off with. The status read last is stored.
[[nodiscard]] int testFrTape(const QString &title, bool main, QWidget *parent);
// True when the shift is closed on the main register and, when it is in use,
// on the additional one; false also when a register does not answer.
[[nodiscard]] bool testSmenaZakr();
// A marking option of register fr; getFrBoolOptKtn reads "+" as true and an
// empty text as the default.
QString getFrOptKtn(int fr, const QString &name);
[[nodiscard]] bool getFrBoolOptKtn(int fr, const QString &name, bool dflt);
// The register's INN (empty when it does not answer) and storage number.
QString getInnForFr(int fr);
QString getFnForFr(int fr);
// The goods name of a journal goods line as the receipt prints it.
QString getTovNazv(const QByteArray &rec);
// The register a goods item goes to (0 or 1) by the register choice and the
// additional register's departments, with its INN and serial number.
[[nodiscard]] int getFrForTov(QByteArray *tov);
QString getInnForTov(QByteArray *tov);
QString getFrZavNomForTov(QByteArray *tov);
// True when the goods item's department is not one of the additional
// register's (also without a department field or a department list).
[[nodiscard]] bool testOtdFr(QByteArray *tov);
// Opens the cash drawer where it is connected: the built-in connector, the
// main or the additional register; *main (when given) tells whether the main
// register was used. Answers 0 when the drawer opened, else the code of the
// device or register that failed (an additional register not ready answers
// rcDjaDopNotReady and opens nothing).
[[nodiscard]] int djaOtkr(bool *main);
extern const int rcDjaDopNotReady;
// The taxation-system bits registered in register 0 (main) or 1
// (additional) when it exists and works with a fiscal storage; else -1.
[[nodiscard]] int getSystNalogObl(int fr);
// The marking-check channel of register fr by the channel choice, selected
// for the following checks; the setTov... forms take the goods item's
// register and store it (and its serial number) into the out arguments.
[[nodiscard]] int getCurCdnForFr(int fr);
void setCurFrCdnForTov(QByteArray *tov, int *fr, int *cdn);
void setCurFrZnCdnForTov(QByteArray *tov, int *fr, QString *zavNom, int *cdn);

// The register rejected the marking code of the goods line at row `row` of
// the open receipt: when `code` is not 0 a FRKTNERR record with the code and
// "ФР не подтвердил марку. <text>" goes in after the line's sub-records (a
// FRKTNERR the line already has is replaced, so that a receipt run again
// keeps one), and the arguments go to the debug log. A code of 0 changes
// nothing. False when the record could not be put in the receipt (no
// receipt, or the receipt refused it): the failure is in the error log too.
[[nodiscard]] bool frTovKtnErr(JrnCurCh *chek, int row, int code, const QString &text, const QString &text2);

// Debug dumps of a status, of shift totals and of a scanned-code result.
void printDbgStat(const FrTypeStat &st, const QString &title);
void printDbgShortStat(const FrTypeStat &st, const QString &title);
void dbgFrTypeSmenaItogi(const FrTypeSmenaItogi &it, const QString &title);
void dbgTypeWDrez(const TypeWDrez &rez, const QString &title);

#endif
