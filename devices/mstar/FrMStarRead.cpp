// The M-STAR driver's readings of the register for set-up and status: shift
// and receipt numbers, the registration data and single tags of the last
// registration, the state of settlements and the payment rows.
#include "devices/mstar/FrMStar.h"

#include "settings/NastrTerm.h"

int FrMStar::getCurZNom()
{
    const int rc = cmd.getKKTreg(1);
    if (rc != 0)
        return rc;
    cmd.cmdIntFromAns();
    // An unreadable number is no shift: the numbers of before stay.
    const QPair<int, int> n = cmd.cmdIntFromAns();
    if (n.first != 0)
        return n.first;
    const int v = n.second;
    curSmena = v;
    lastSmena = v + 1;
    cmd.st.lastShift = v + 1;
    return 0;
}

int FrMStar::getNextChekNom()
{
    const int rc = cmd.getKKTreg(2);
    if (rc != 0)
        return rc;
    cmd.cmdIntFromAns();
    // An unreadable number is no receipt: the numbers of before stay.
    const QPair<int, int> n = cmd.cmdIntFromAns();
    if (n.first != 0)
        return n.first;
    const int v = n.second;
    chekNom = v;
    lastChekNom = v - 1;
    cmd.st.lastChek = v - 1;
    return 0;
}

int FrMStar::getItogiRegLoc()
{
    cmd.cmdprlToBuf(char(0xB6));
    cmd.cmdIntToBuf(cmd.regParam);
    const int rc = cmd.execCmd(true);
    if (rc != 0)
        return rc;
    const QDate d = cmd.cmdDateFromAns();
    const QTime t = cmd.cmdTimeFromAns();
    cmd.regDt = QDateTime(d, t);
    cmd.inn = cmd.cmdStringFromAns();
    inn = cmd.inn;
    cmd.regNom = cmd.cmdStringFromAns();
    regNumber = cmd.regNom;
    // Unreadable tax bits are no registration: read as 0 they would be no
    // system registered and refuse every receipt. The bits of before stay.
    const QPair<int, int> tax = cmd.cmdIntFromAns();
    if (tax.first != 0)
        return tax.first;
    cmd.taxBits = tax.second & 0xFFFF;
    taxSystems = quint16(cmd.taxBits);
    cmd.modeBits = cmd.cmdIntFromAns().second;
    const int kno = cmd.cmdIntFromAns().second;
    const int nomFd = cmd.cmdIntFromAns().second;
    const int nomFp = cmd.cmdIntFromAns().second;
    if (cmd.dbgMsg) {
        dbgLine(QStringLiteral("FrMStar::getItogiRegLoc: kno rr kpr:"),
                QStringLiteral("%1 %2 %3").arg(cmd.taxBits).arg(cmd.modeBits).arg(kno));
        dbgLine(QStringLiteral("FrMStar::getItogiRegLoc: nomfd nomfp:"), QStringLiteral("%1 %2").arg(nomFd).arg(nomFp));
    }
    return 0;
}

int FrMStar::getTagLastReg(int tag, QString *text)
{
    text->clear();
    cmd.cmdprlToBuf(char(0xC7));
    cmd.cmdIntToBuf(tag);
    const int rc = cmd.execCmd(true);
    if (rc != 0)
        return rc;
    *text = cmd.cmdStringFromAns();
    return 0;
}

int FrMStar::sostRasch()
{
    cmd.cmdprlToBuf(char(0xBA));
    const int rc = cmd.execCmd(true);
    if (rc != 0)
        return rc;
    const int a = cmd.cmdIntFromAns().second;
    const QPair<int, quint32> s = cmd.cmdSignFromAns();
    if (s.first != 0)
        return s.first;
    const quint32 sign = s.second;
    // The report's fiscal sign is the register's last one.
    cmd.lastFiscalSign = sign;
    const int c = cmd.cmdIntFromAns().second;
    const QDate d = cmd.cmdDateFromAns();
    if (cmd.dbgMsg)
        dbgLine(QStringLiteral("FrMStar::/sostRasch:"),
                QStringLiteral("%1 %2 %3 %4").arg(a).arg(sign).arg(c).arg(d.toString(QStringLiteral("dd-MM-yy"))));
    return 0;
}

int FrMStar::getOpl()
{
    beznalRow = -1;
    predoplRow = -1;
    for (int row = 0; row < 16; ++row) {
        QString name;
        int rc = cmd.getTableString(32, row, &name);
        int type = 0;
        if (rc == 0)
            rc = cmd.getTableInt(33, row, &type);
        if (rc != 0)
            return rc;
        if (type == 2)
            beznalRow = row;
        else if (type == 3)
            predoplRow = row;
        if (row < 4)
            oplNames[row] = name;
    }
    if (nastrterm) {
        const QString n2 = nastrterm->getChekForOPL2();
        const QString n4 = nastrterm->getChekForOPL4();
        if (!n2.isEmpty())
            oplNames[1] = n2;
        if (!n4.isEmpty())
            oplNames[3] = n4;
    }
    return 0;
}

int FrMStar::testFrForFfd12(bool *flag)
{
    *flag = false;
    QString ffd;
    int rc = getTagLastReg(1209, &ffd);
    if (rc != 0)
        return rc;
    if (ffd.trimmed().toInt() > 3) {
        QString bits;
        rc = getTagLastReg(1290, &bits);
        if (rc != 0)
            return rc;
        const int v = bits.trimmed().toInt();
        if (v & 0x100)
            *flag = true;
        dbgLine(QStringLiteral("FrMStar::testFrForFfd12:"),
                QStringLiteral("%1 %2 %3").arg(ffd, QString::number(v, 2), *flag ? QStringLiteral("true") : QStringLiteral("false")));
    }
    return 0;
}

int FrMStar::errIfNotFN(int rc) const
{
    return rc == FrMStarCmd::ErrNoFn && !flFN && fnErr == FrMStarCmd::ErrNoFn ? 0 : rc;
}
