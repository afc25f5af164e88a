#include "admin/win/Viplata.h"

#include "admin/KasAdmRpt.h"
#include "admin/PayoutMark.h"
#include "common/PkDig.h"
#include "common/SysLog.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrHelpers.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

#include <QLabel>
#include <QLineEdit>

namespace {

QString money(qint64 v)
{
    return QStringLiteral("=") + TabDsr::int64ToStr(v, BinFldDsr::SUMMA, QString());
}

} // namespace

Viplata::Viplata(bool *ok, JrnCurCh *c, QWidget *parent) : OperDlg(QStringLiteral("Viplata"), QStringLiteral("SOHRAN")), jcc(c)
{
    SysLog::logText(QStringLiteral("Viplata::Viplata:"));
    const bool built = setParent(parent);
    if (ok)
        *ok = built;
    SysLog::logText(QStringLiteral("Viplata::/Viplata: %1").arg(built ? QStringLiteral("true") : QStringLiteral("false")));
}

void Viplata::install()
{
    KasAdmRpt::viplataWin = [](JrnCurCh *chek, QWidget *parent, bool *built) {
        KasAdmRpt::ViplataRez r;
        Viplata d(built, chek, parent);
        if (!*built)
            return r;
        r.rc = d.exec();
        r.sumOsn = d.getViplOsn(&r.osn);
        r.sumDop = d.getViplDop(&r.dop);
        return r;
    };
}

bool Viplata::setParent(QWidget *parent)
{
    Screen s;
    s.title = QStringLiteral("Инкассация");
    s.winName = QStringLiteral("ViplataWin");
    s.widName = QStringLiteral("ViplWin");
    s.values = QStringList{QStringLiteral("OsnFR"), QStringLiteral("DopFR")};
    if (!build(s, parent))
        return false;
    lbOsnFr = lbValue1;
    lbDopFr = lbValue2;
    // The amount is typed into the dialog's own buffer (the key block and the
    // keyboard alike); the line only shows it.
    leVvod->setReadOnly(true);
    // A payout the power cut short before its record was journalled is
    // settled before the cash is read, and the operator told.
    QString settled;
    static_cast<void>(PayoutMark::settle(&settled)); // a mark that stays is told, and settled at the next payout
    const int rc = setNalForFRs();
    flViplOsn = flViplDop = false;
    viplOsn = viplDop = 0;
    if (rc == 0 && !settled.isEmpty())
        error(settled);
    return rc == 0;
}

int Viplata::getViplOsn(bool *made) const
{
    if (made)
        *made = flViplOsn;
    return viplOsn;
}

int Viplata::getViplDop(bool *made) const
{
    if (made)
        *made = flViplDop;
    return viplDop;
}

bool Viplata::addChar(const InPsKey &key)
{
    if (vvodBuf.isEmpty())
        leVvod->clear();
    // Digits come from the key block, from the keyboard keys the key table
    // maps (program keys), and from the keyboard's own digit and point keys.
    const bool typed = key.kod != -1;
    const int dig = pkDig().indexOf(key.pk);
    if (typed ? key.pk == QLatin1String(".") || key.pk == QLatin1String(",") : key.pk == QLatin1String("PERIOD"))
        vvodBuf += '.';
    else if (!typed && key.pk == QLatin1String("00"))
        vvodBuf += "00";
    else if (dig >= 0)
        vvodBuf += char('0' + dig);
    else
        return false;
    leVvod->setText(QString::fromLatin1(vvodBuf));
    return true;
}

void Viplata::vvodClear()
{
    vvodBuf.clear();
    OperDlg::vvodClear();
}

void Viplata::pkHandle(InPsKey key)
{
    const QString &pk = key.pk;
    SysLog::logText(QStringLiteral("Viplata::pkHandle: ") + pk);
    if (errVisible())
        closeErr();
    if (pk == QLatin1String("SBROS")) {
        vvodClear();
        return;
    }
    if (addChar(key))
        return;
    if (pk == QLatin1String("SOHRAN")) {
        emit enter();
    } else if (pk == QLatin1String("OSNFR")) {
        if (flViplOsn)
            error(tr("Выплата по Основному ФР уже сделана"));
        else
            payOut(true);
    } else if (pk == QLatin1String("DOPFR")) {
        if (!flDopFr)
            error(tr("Нет Дополнительного ФР"));
        else if (flViplDop)
            error(tr("Выплата по Дополнительному ФР уже сделана"));
        else
            payOut(false);
    }
}

void Viplata::payOut(bool main)
{
    bool ok = false;
    const int amount = TabDsr::strToInt(QString::fromLatin1(vvodBuf), BinFldDsr::SUMMA, &ok);
    if (!ok) {
        error(tr("Выплата не сумма"));
        return;
    }
    vvodClear();
    // Nothing typed, or nothing but zeros: no payout is registered.
    if (amount <= 0) {
        error(tr("Введите сумму выплаты больше 0.00"));
        return;
    }
    if (itogVipl(amount, main) != 0)
        error(errText);
}

int Viplata::setNalForFRs()
{
    SysLog::logText(QStringLiteral("Viplata::setNalForFRs:"));
    errText.clear();
    flDopFr = false;
    long long nal = 0;
    int rc = fiscReg ? fiscReg->getNal(&nal) : 1;
    if (rc != 0) {
        outFrError(rc, true);
        return rc;
    }
    setLabel(lbOsnFr, money(nal));
    if (nastrterm && nastrterm->viborFr() != 0 && dopfiscReg) {
        nal = 0;
        rc = dopfiscReg->getNal(&nal);
        if (rc != 0) {
            outFrError(rc, false);
            return rc;
        }
        setLabel(lbDopFr, money(nal));
        flDopFr = true;
        return 0;
    }
    setLabel(lbDopFr, QStringLiteral("--------------"));
    return 0;
}

int Viplata::itogVipl(int amount, bool main)
{
    SysLog::logText(QStringLiteral("Viplata::itogVipl: %1 %2").arg(amount).arg(main));
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    if (!reg || !closedShiftJournalClosed())
        return 1;
    // The payout goes on with the drawer shut: the cashier opens it by key.
    const int dja = djaOtkr(nullptr);
    if (dja != 0)
        SysLog::logErrT(tr("Денежный ящик не открыт, код %1.").arg(dja));
    // A payout of an earlier run whose record the journal lacks goes to the
    // journal first: the mark holds one payout at a time.
    QString earlier;
    if (!PayoutMark::settle(&earlier)) {
        errText = earlier;
        return 1;
    }
    int rc = reg->testVipl(amount);
    if (rc != 0) {
        outFrError(rc, main);
        return rc;
    }
    // Marked on the disk before the register is asked: a power cut before
    // the journal has the record leaves the start what it needs to journal
    // it, once.
    if (!PayoutMark::put(amount, main)) {
        errText = tr("Инкассация невозможна: отметка выплаты не записана на диск.");
        return 1;
    }
    rc = reg->vipl(amount, jcc).rc;
    if (rc != 0) {
        static_cast<void>(PayoutMark::clear()); // a mark that stays is found not taken by the start
        outFrError(rc, main);
        return rc;
    }
    (main ? viplOsn : viplDop) = amount;
    (main ? flViplOsn : flViplDop) = true;
    // The register has paid: the journal holds it from now on, and the mark
    // goes; a record the journal refused stays marked for the next payout
    // or the next start to journal.
    const bool journalled =
        jcc && jrn && jcc->unloadRec(jrn->creSum1Rec(QStringLiteral("INKASS"), amount, main ? 0 : 1));
    if (!journalled)
        SysLog::logErrT(tr("Запись о выплате не записана в журнал."));
    else
        static_cast<void>(PayoutMark::clear()); // a mark that stays is found journalled at its place by the start
    static_cast<void>(setNalForFRs()); // refreshes the cash shown; it shows its own failure
    // The payout stands: the operator learns that the shift journal lacks
    // it, else that it is done.
    if (!journalled)
        error(tr("Выплата сделана, но не записана в журнал смены"));
    else
        notice(tr("Инкассация %1 выполнена.").arg(TabDsr::int64ToStr(amount, BinFldDsr::SUMMA, QString()).trimmed()));
    return 0;
}
