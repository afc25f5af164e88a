// The open receipt on screen: binding to a table through the window floor's
// view, the rows drawn and the current row, the computed cell texts.

#include "journal/JrnCurCh.h"

#include "common/SysLog.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "tables/TabDsr.h"

#include <QDebug>

// While this is null, setTabCurChek binds nothing and returns false.
JrnCurChView *(*JrnCurCh::viewMaker)(JrnCurCh *, QTableWidget *, const QString &, float, float) = nullptr;

bool JrnCurCh::setTabCurChek(QTableWidget *table, const QString &viewName, float wFactor, float hFactor)
{
    // The old view and all state tied to its table go first, so a failed binding leaves no
    // dangling pointer and no row map of the former table.
    delete view;
    view = nullptr;
    tabBound = false;
    rowToRec.clear();
    curRow = -1;
    if (!viewMaker || !table)
        return false;
    view = viewMaker(this, table, viewName, wFactor, hFactor);
    // A view can be made and still not be bound. It is then kept, but the call returns false and
    // setCurChekCurRow leaves it alone.
    tabBound = view && view->bound();
    return tabBound;
}

// Clamps the row to the drawn rows: with five rows, 9 gives 4 and -3 gives 0. With no rows the
// result is 0, so it is not proof that a row exists.
int JrnCurCh::setCurRow(int row)
{
    if (row < 0)
        row = 0;
    if (row > rowToRec.size() - 1)
        row = qMax(0, rowToRec.size() - 1);
    curRow = row;
    return curRow;
}

void JrnCurCh::setCurChekCurRow(int row)
{
    // With nothing drawn a row of 0 or more is ignored, while a negative one still goes on and
    // becomes row 0.
    if (rowToRec.isEmpty() && row >= 0)
        return;
    const int shown = setCurRow(row);
    if (view && tabBound)
        view->setCurrentCell(shown);
}

int JrnCurCh::getCurRecNum(int row) const
{
    return row >= 0 && row < rowToRec.size() ? rowToRec.at(row) : -1;
}

// The result 0 means either the first row or a record that has no row.
int JrnCurCh::getCurTovRowOnRecNum(int rec) const
{
    const int row = rowToRec.indexOf(rec);
    return row < 0 ? 0 : row;
}

QString JrnCurCh::getNameForTovRec(int n, QByteArray *buf)
{
    if (n < 0 || n >= countOf(buf))
        return QString();
    QByteArray r = recAt(n, buf);
    if (!isTovLine(r) || !jrn->jtNazv)
        return QString();
    return jrn->getReprFromJrnTov(r, QStringLiteral("название")).trimmed();
}

void JrnCurCh::setLineMarks(bool kra, int ktn, int ktnInv, int ktnDop, int ktnFr)
{
    lnFlagKRA = kra;
    lnFlagKTN = ktn;
    lnFlagKTNINV = ktnInv;
    lnFlagKTNDOP = ktnDop;
    lnFlagKTNFR = ktnFr;
}

// For goods operations without a stored field of this name, Jrn::reprFromRec computes the amount
// less the discount or plus the markup.
QString JrnCurCh::pechSumProd(QByteArray rec)
{
    return jrn->reprFromRec(rec, QStringLiteral("сумма_продажи"), QString());
}

QString JrnCurCh::pechDopPrn(QByteArray rec)
{
    qDebug() << "JrnCurCh::pechDopPrn:" << jrn->recToReadable(rec, QStringLiteral(";"));
    const int kop = jrn->getOper(&rec);
    const int nom = TabDsr::intFromRec(&rec, jrn->jrnOprFld(kop, QStringLiteral("номер")));
    SysLog *sl = SysLog::startUp();
    // This text stands both when there is no log object and when no printer has the number.
    QString text = tr("Нет принтера с таким номером.");
    QString prnName;
    if (sl) {
        for (const auto &p : sl->dopPrns) {
            if (p.first != nom)
                continue;
            prnName = p.second;
            // A printer found without a name is shown by its number.
            text = prnName.isEmpty() ? tr("Принтер %1:напечатано").arg(nom) : tr("%1:напечатано").arg(prnName);
            break;
        }
    }
    qDebug() << "JrnCurCh::/pechDopPrn:" << nom << prnName;
    return text;
}
