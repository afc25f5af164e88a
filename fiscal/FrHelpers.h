#ifndef Z7_FISCAL_FRHELPERS_H
#define Z7_FISCAL_FRHELPERS_H

// Questions many parts of the program ask about the two fiscal registers.

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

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
int frErrCase(const QString &title, bool main, QWidget *parent);
// Opens the cash drawer on the register it is connected to; *main (when
// given) tells whether that is the main register.
int djaOtkr(bool *main);
// The taxation-system bits registered in register 0 (main) or 1
// (additional) when it exists and works with a fiscal storage; else -1.
int getSystNalogObl(int fr);
// The goods name of a journal goods line, for log lines.
QString getTovNazv(const QByteArray &rec);

#endif
