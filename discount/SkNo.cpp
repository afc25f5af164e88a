/*
 * Answers the discount interface with constants: the methods keep no state and leave the receipt
 * untouched, so they can be called in any order. The one answer that depends on outside data is
 * typeAvt, which asks the weight-barcode table and moves its error codes above 100. getErrText
 * undoes that shift, so the two must be changed together. Where 0 would report something as done
 * or found, a nonzero code is returned instead.
 */
#include "discount/SkNo.h"

#include "directories/SpravWgtBar.h"

SkNo::SkNo(QObject *parent)
    : Skidka(parent)
{
}

int SkNo::init()
{
    return 0;
}

void SkNo::term()
{
}

QString SkNo::name()
{
    return tr("Нет скидок");
}

void SkNo::setErrList()
{
}

QString SkNo::getErrText(int code)
{
    // The shift of typeAvt is taken off here: 103 asks for text 3 of the weight-barcode table,
    // while 100 itself still gets the general text.
    if (code > 100)
        return SpravWgtBar::getErrText(code - 100);
    return tr("Нет скидок и дисконтных карт");
}

TypeTestDkRez SkNo::testDK(TypeWDrez code, JrnCurCh *receipt, SkdDesk *desk)
{
    Q_UNUSED(code)
    Q_UNUSED(receipt)
    Q_UNUSED(desk)
    // No code is ever a card.
    TypeTestDkRez r;
    r.code = 1;
    return r;
}

int SkNo::getSkdType(JrnCurCh *receipt)
{
    Q_UNUSED(receipt)
    return 0;
}

int SkNo::vichAvtSkd(JrnCurCh *receipt, SkdDesk *desk, bool bonusOnly)
{
    Q_UNUSED(receipt)
    Q_UNUSED(desk)
    Q_UNUSED(bonusOnly)
    return 0;
}

int SkNo::vichRuchSkd(JrnCurCh *receipt, int percent, int sum, int tabNom, int line)
{
    Q_UNUSED(receipt)
    Q_UNUSED(percent)
    Q_UNUSED(sum)
    Q_UNUSED(tabNom)
    Q_UNUSED(line)
    return 0;
}

void SkNo::udalSkdItg(JrnCurCh *receipt)
{
    Q_UNUSED(receipt)
}

int SkNo::odk()
{
    return 0;
}

// Every code is taken for goods and handed back unchanged together with its source; typeAvt falls
// back on this when there is no weight-barcode table.
TypeWDrez SkNo::typeDisc(QByteArray code, int source, JrnCurCh *receipt, SkdDesk *desk)
{
    Q_UNUSED(receipt)
    Q_UNUSED(desk)
    TypeWDrez r;
    r.type = QStringLiteral("товар");
    r.barcode = code;
    r.srcin = source;
    return r;
}

TypeWDrez SkNo::typeAvt(QByteArray code, int source)
{
    if (!spravwgtbar)
        return typeDisc(code, source, nullptr, nullptr);
    TypeWDrez r = spravwgtbar->typeDiscWgt(code, source, false);
    // Only errors are shifted. A result of 0 must stay 0, or a recognised code would look like
    // error 100.
    if (r.rc != 0)
        r.rc += 100;
    return r;
}

QString SkNo::noTableText(const QString &table)
{
    return tr("Нет таблицы <%1>.").arg(table);
}

QString SkNo::tabChangeMsg(const QString &table)
{
    return tr("Таблица %1 изменена.").arg(table);
}

SkdTabRez SkNo::resetTab(const QString &table)
{
    // The table was saved; without discounts nothing is rebuilt from it.
    Q_UNUSED(table)
    return {0, QString()};
}

SkdTabRez SkNo::tabProg(const QString &table)
{
    return {1, noTableText(table)};
}

void SkNo::testChangeDir()
{
}

void SkNo::getReports(QStringList *list)
{
    Q_UNUSED(list)
}

// getReports offers no names, so whatever name arrives here is answered with 4.
int SkNo::execReport(const QString &name, QObject *window)
{
    Q_UNUSED(name)
    Q_UNUSED(window)
    return 4;
}

void SkNo::getSmenReports(QStringList *list)
{
    Q_UNUSED(list)
}

int SkNo::execSmenReport(const QString &name, ParaZI shift, QObject *window)
{
    Q_UNUSED(name)
    Q_UNUSED(shift)
    Q_UNUSED(window)
    return 4;
}

int SkNo::xRpt()
{
    return 0;
}

int SkNo::smenRpt(ParaZI shift)
{
    Q_UNUSED(shift)
    return 0;
}

QString SkNo::dkText(JrnCurCh *receipt, const QString &tag, QByteArray &rec)
{
    Q_UNUSED(receipt)
    Q_UNUSED(tag)
    Q_UNUSED(rec)
    return QString();
}

int SkNo::virtOpl(JrnCurCh *receipt, int payment, int sum, SkdDesk *desk)
{
    Q_UNUSED(receipt)
    Q_UNUSED(payment)
    Q_UNUSED(sum)
    Q_UNUSED(desk)
    return 0;
}

int SkNo::chekRpt(JrnCurCh *receipt)
{
    Q_UNUSED(receipt)
    return 0;
}

int SkNo::getTovPokol(QByteArray &tovRec)
{
    Q_UNUSED(tovRec)
    return 1;
}

int SkNo::dopFunc(JrnCurCh *receipt, SkdDesk *desk, const QString &function, const QString &arg)
{
    Q_UNUSED(receipt)
    Q_UNUSED(desk)
    Q_UNUSED(arg)
    // 0 would tell the desk "a promotion applies", "the bonus service is
    // usable" or "the gift was given": without a system none of them holds.
    static const QStringList refused{QStringLiteral("Промокод"), QStringLiteral("Акции:поиск"),
                                     QStringLiteral("GetMeBack"), QStringLiteral("GetMeBack:получение подарка"),
                                     QStringLiteral("Подарок")};
    // The names are compared exactly, including case; a function not in the list gets 0.
    return refused.contains(function) ? 1 : 0;
}

// Lines are accepted with 0 and dropped, whereas SkKorvex::dopSprav answers -1 for a directory it
// does not serve.
int SkNo::dopSprav(const QString &directory, const QString &command, const QString &data, int line)
{
    Q_UNUSED(directory)
    Q_UNUSED(command)
    Q_UNUSED(data)
    Q_UNUSED(line)
    return 0;
}

void SkNo::setDbgProt()
{
}
