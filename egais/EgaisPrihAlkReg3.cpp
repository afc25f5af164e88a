// The marks ticked in the marks checks of waybills handed to register 3:
// for a position whose form B is in register 3 and has no marks there yet,
// its ticked marks and its name.
#include "egais/EgaisPrihAlk.h"

#include "common/OperationProgress.h"
#include "egais/EgaisGlob.h"
#include "egais/EgaisReg3Ost.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"

#include <QCoreApplication>

bool EgaisPrihAlk::getFb2MrkFromAkt(int row)
{
    if (!reg3 || !fileKesh)
        return true;
    curPrhFn = prhDir + pegaisglob->getSubDirForAkti(row) + QStringLiteral("/prh.bin");
    EgaisGlob::regFile(curPrhFn, aktDsr);
    const QString prh = curPrhFn;
    const int n = fileKesh->getRowsOfFile(prh, false);
    const QString plain = QString::fromLatin1(fmtPlain);
    for (int pos = 0; pos < n; ++pos) {
        const QString fb = fileKesh->getReprFromFile(prh, pos, QStringLiteral("справка Б"), plain).trimmed();
        if (!reg3->isFb2InFb2Reg3(fb) || reg3->isFb2InMrk(fb))
            continue;
        const int marks = setKorMarkiPos(row, pos);
        if (marks <= 0)
            continue;
        // The name goes only with all its ticked marks: a form B without
        // a name in the directory is asked again the next time.
        bool added = true;
        for (int m = 0; m < marks && added; ++m)
            if (fileKesh->getReprFromFile(posMarkiFn, m, QStringLiteral("наличие"), plain).trimmed()
                    == QLatin1String("+")
                && reg3->alkAddFb2Mrk(fb, fileKesh->getReprFromFile(posMarkiFn, m, QStringLiteral("марка"), plain).trimmed()))
                added = false;
        if (!added
            || reg3->alkAddNamFb2Stat(fileKesh->getReprFromFile(prh, pos, QStringLiteral("название"), plain).trimmed(),
                                      fb)) {
            lastMsg(1, QStringLiteral("Марки справки Б %1 не записаны в регистр 3.").arg(fb));
            return false;
        }
    }
    return true;
}

int EgaisPrihAlk::avtGetFb2MrkFromAkti(QWidget *parent)
{
    lastMsgText.clear();
    const int n = fileKesh ? fileKesh->getRowsOfFile(aktiFn, false) : 0;
    if (n == 0)
        return 0;
    setRptExecWin(parent);
    if (rptExecWin)
        rptExecWin->setTitle(QStringLiteral("Автоматическое получение марок из ТТН"));
    int rc = 0;
    for (int i = 1; i <= n; ++i) {
        if (rptExecWin)
            rptExecWin->setState(QStringLiteral("Всего ТТН %1, обработано %2.").arg(n).arg(i));
        QCoreApplication::processEvents();
        if (!getFb2MrkFromAkt(i - 1))
            rc = 1;
    }
    delRptExecWin();
    return rc;
}
