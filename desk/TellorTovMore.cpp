// More of goods lookup and goods lines: the single-record lookup and the
// record chosen in the goods search window, the names of the goods
// directory's groups and departments, the new price of the current line
// under the manual-discount right, the additional-code prompt and the
// department picker of the quick-goods panel.

#include "desk/Tellor.h"

#include "admin/win/RptList.h"
#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "common/Globals.h"
#include "directories/SpravTov.h"
#include "marking/KtnPrd.h"
#include "settings/NastrTerm.h"
#include "settings/SfpBar.h"
#include "tables/FileKesh.h"
#include "ui/KasWin.h"

#include <QCoreApplication>
#include <algorithm>
#include <QEventLoop>

// ---------------------------------------------------------------------------
// Lookup
// ---------------------------------------------------------------------------

QByteArray Tellor::koFindTovCode(int *ost, int *cnt)
{
    *ost = 0;
    *cnt = 0;
    if (!spravtov)
        return QByteArray();
    // The search order is read from the settings only while poiskTovKey is empty and then stays in
    // the member, so a changed setting takes effect here only after that member is emptied.
    if (poiskTovKey.isEmpty() && nastrterm)
        poiskTovKey = nastrterm->poiskTov();
    const QString key = poiskTovKey;
    const bool byCode = key == QStringLiteral("код") || key == QStringLiteral("код;штрихкод")
        || key == QStringLiteral("штрихкод;код");
    const bool byBar = key == QStringLiteral("штрихкод") || key == QStringLiteral("код;штрихкод")
        || key == QStringLiteral("штрихкод;код");
    if (!byCode && !byBar) {
        SysLoad::logText(QStringLiteral("Tellor::koFindTovCode: порядок поиска <%1> неизвестен").arg(key));
        return QByteArray();
    }
    const bool barFirst = key.startsWith(QStringLiteral("штрихкод"));
    QByteArray rec;
    // The word standing first in the key is tried first, and the second search runs only while
    // nothing was counted. With "код;штрихкод" step 0 looks by code and step 1 by barcode; with
    // "штрихкод" alone step 0 looks by barcode and step 1 is skipped.
    for (int step = 0; step < 2 && *cnt <= 0; ++step) {
        const bool bar = barFirst ? step == 0 : step == 1;
        if (bar ? !byBar : !byCode)
            continue;
        int n = 0;
        rec = bar ? spravtov->findBarCode(vvTovCode, nullptr, &n, rez_lastrec)
                  : spravtov->findTovCode(vvTovCode, nullptr, &n, rez_lastrec);
        *cnt = qMax(0, n);
        // A result of any length but recLen is no goods record. It is emptied here, and the check
        // after the loop then zeroes the count too, so the caller gets no count without a record.
        if (rec.size() != spravtov->recLen)
            rec.clear();
    }
    if (rec.isEmpty()) {
        *cnt = 0;
        return rec;
    }
    if (nastrterm && nastrterm->uchetOst())
        *ost = spravtov->ostatokFromRecord(rec);
    return rec;
}

// Hands over the record already held in poiskTovRec in the same form as koFindTovCode. The count
// is 1 without a look at the record, so it must be filled before the call.
QByteArray Tellor::koViborTovRec(int *ost, int *cnt)
{
    *cnt = 1;
    vibTovNdx = -1;
    *ost = nastrterm && nastrterm->uchetOst() && spravtov ? spravtov->ostatokFromRecord(poiskTovRec) : 0;
    return poiskTovRec;
}

// The row is a position in the group table's file, and the answer is the text of its "номер"
// column. It is empty when the directory, its group table or the file cache is absent.
QString Tellor::getReprGrp(int row)
{
    if (!spravtov || !spravtov->grpDsr || !fileKesh)
        return QString();
    return fileKesh->getReprFromFile(spravtov->grpFn, row, QStringLiteral("номер"), QString());
}

QString Tellor::getReprOtd(int row)
{
    if (!spravtov || !spravtov->otdDsr || !fileKesh)
        return QString();
    return fileKesh->getReprFromFile(spravtov->otdFn, row, QStringLiteral("номер"), QString());
}

// ---------------------------------------------------------------------------
// Prompts and the price of the current line
// ---------------------------------------------------------------------------

bool Tellor::testTbkTov(QByteArray rec)
{
    // True means the goods are refused and the error is already on the screen, so a caller only
    // has to return. The check works on this method's own copy of the record.
    if (!pktnprd || !pktnprd->testTbkTov(&rec))
        return false;
    outError(1, QStringLiteral("Табачный товар"), QStringLiteral("Операция запрещена."));
    return true;
}

// Shares novCenLine with koTovCen and differs in the right it asks: this way in does not look at
// the receipt's kind.
int Tellor::koRuchNovCen()
{
    if (!avtOper(QStringLiteral("ручная скидка"), QStringLiteral("НОВАЯ ЦЕНА")))
        return 0;
    return novCenLine();
}

// Waits in a nested event loop until a command of the kaseans list sets txtInpDone. The code is
// copied out even when the entry was not confirmed, so the caller must test the result before
// using it.
bool Tellor::dopKod(const QString &caption, QByteArray *kod)
{
    QList<NArray *> *saved = curOpers;
    vvBarcode.clear();
    curOpers = kaseans;
    outInput(caption);
    txtInpDone = false;
    txtInpRez = 0;
    while (!txtInpDone)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    curOpers = saved;
    clrInput();
    if (kod)
        *kod = vvBarcode;
    return txtInpRez == 0;
}

// ---------------------------------------------------------------------------
// Department picker of the quick-goods panel
// ---------------------------------------------------------------------------

void Tellor::koOtdForBar()
{
    if (flKeyDbg)
        SysLoad::logText(QStringLiteral("Tellor::koOtdForBar: %1").arg(curOtd));
    if (!sfpbar || sfpbar->getReprGrpTov(QStringLiteral("группировка товаров")) != QStringLiteral("по отделам,группам")
        || !spravtov)
        return;
    otdForBarNames.clear();
    otdForBarNoms.clear();
    // This count also tells slOtdForBarExec how to read the chosen row: above zero it is a row of
    // the departments file, zero means an index into otdForBarNoms.
    otdForBarRows = spravtov->otdDsr && fileKesh && !spravtov->otdFn.isEmpty()
        ? qMax(0, fileKesh->getRowsOfFile(spravtov->otdFn, false))
        : 0;
    if (otdForBarRows > 0) {
        for (int i = 0; i < otdForBarRows; ++i)
            otdForBarNames << fileKesh->getReprFromFile(spravtov->otdFn, i, QStringLiteral("название"), QString());
    } else {
        otdForBarNoms = spravtov->getOtdNom();
        // Sorted by the names of the departments table; without one the
        // numbers keep their own order.
        QList<int> byName = otdForBarNoms;
        spravtov->sortOtdList(&byName);
        // The sorted copy is taken only if it has as many numbers as before; otherwise ascending
        // order is used. The names are built afterwards, so the same index means the same
        // department in both lists.
        if (byName.size() == otdForBarNoms.size())
            otdForBarNoms = byName;
        else
            std::sort(otdForBarNoms.begin(), otdForBarNoms.end());
        for (int n : qAsConst(otdForBarNoms))
            otdForBarNames << spravtov->getOtdNazvanie(n);
    }
    if (otdForBarNames.isEmpty()) {
        outError(1, QStringLiteral("Выбор отдела"), QStringLiteral("Нет списка отделов"));
        return;
    }
    if (!otdForBarList) {
        // The window is made once and reused, which also keeps the signals connected once; a
        // second connection would run each choice twice.
        otdForBarList = new RptList(kasWin);
        connect(otdForBarList, &RptList::esc, this, &Tellor::slOtdForBarExit);
        connect(otdForBarList, &RptList::enter, this, &Tellor::slOtdForBarExec);
    }
    kasRegim = 7;
    otdForBarList->setLstWinItems(QStringLiteral("Выбор отдела"), otdForBarNames, 0);
    otdForBarList->openWin();
}

void Tellor::slOtdForBarExec(int row)
{
    int otd = -1;
    if (otdForBarRows > 0) {
        if (row < 0 || row >= otdForBarRows) {
            slOtdForBarExit();
            koCancel(QStringLiteral("slOtdForBarExec"));
            return;
        }
        otd = fileKesh->getReprFromFile(spravtov->otdFn, row, QStringLiteral("номер"), QString()).toInt();
    } else if (row >= 0 && row < otdForBarNoms.size()) {
        otd = otdForBarNoms.at(row);
    }
    // In the branch of plain numbers a bad row leaves otd at -1, and the picker just closes
    // without touching the goods lists.
    const QString name = otdForBarNames.value(row);
    slOtdForBarExit();
    if (otd < 0)
        return;
    otdTovList = spravtov->getTovRecNumForOtd(otd);
    if (otdTovList.isEmpty()) {
        curOtd = -1;
        outError(1, QStringLiteral("Отдел %1").arg(name), QStringLiteral("Нет товаров"));
        return;
    }
    otdGrpList = spravtov->getGrpNomForRecs(otdTovList);
    std::sort(otdGrpList.begin(), otdGrpList.end());
    if (otdGrpList.isEmpty()) {
        curOtd = -1;
        return;
    }
    spravtov->sortTovList(&otdTovList);
    // The department becomes current only after both its goods and its groups proved non-empty;
    // the two failures above set -1 instead. The group keys are then counted from the start of the
    // new list.
    curOtd = otd;
    // The group keys of the panel become the department's groups.
    grCount = otdGrpList.size();
    grFirst = 0;
    grSel = 0;
    setGrNamesNachKonN();
    bklKlavOtkr();
}

void Tellor::slOtdForBarExit()
{
    kasRegim = 1;
    if (otdForBarList)
        otdForBarList->closeWin();
}
