#include "admin/KasAdmRpt.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "common/MoneyArith.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QFile>

KasAdmRpt *kasadmrpt = nullptr;

// The report is built by the administrator reports; until they are in place
// no sales report is written.
int KasAdmRpt::rptSal(const ParaZI &shift)
{
    Q_UNUSED(shift);
    fLastMsg = tr("Отчёт по продажам не построен.");
    return 1;
}

std::function<QPair<int, QString>()> KasAdmRpt::otmOtlChek;

// The postponed receipts are cancelled by the desk's own operation; without
// a desk the close says so among its messages.
int KasAdmRpt::otmAllOtlChek()
{
    if (!otmOtlChek) {
        fLastMsg = tr("Отложенные чеки не отменены.");
        return 1;
    }
    const QPair<int, QString> rez = otmOtlChek();
    fLastMsg = rez.second;
    return rez.first;
}

std::function<int(const QString &, const QStringList &, QObject *)> KasAdmRpt::chooseRow;

QString KasAdmRpt::getInvOption(const QString &field, const QString &dflt) const
{
    if (m_invOptFn.isEmpty() || !fileKesh)
        return QString();
    const QString v = fileKesh->getReprFromFile(m_invOptFn, 0, field, QStringLiteral("0,r, ")).trimmed();
    return v.isEmpty() ? dflt : v;
}

QString KasAdmRpt::getInvDir() const
{
    return srabPath + QStringLiteral("/dat/");
}

int KasAdmRpt::chekViplNal(JrnCurCh *chek, int summa, bool main, int chekNom, bool flag, int kind)
{
    Q_UNUSED(flag);
    fLastMsg.clear();
    FiscReg *reg = main ? fiscReg : dopfiscReg;
    const bool vipl = kind == 8;
    int rc = (reg && chek && jrn) ? 0 : 1;
    if (rc == 0 && vipl)
        rc = reg->testVipl(summa);
    if (rc == 0)
        rc = (vipl ? reg->vipl(summa, chek) : reg->vnes(summa, chek)).rc;
    SysLog::logText(QStringLiteral("KasAdmRpt::chekViplNal: %1 %2 %3 %4 %5").arg(kind).arg(main).arg(summa).arg(chekNom).arg(rc));
    if (rc == 0) {
        chek->unloadRec(jrn->creSum1Rec(vipl ? QStringLiteral("INKASS") : QStringLiteral("RAZMEN"), summa, main ? 0 : 1));
        // The detail receipt, when asked, over the header the caller put
        // into the receipt.
        if (chek->getRecCount() > 0 && nastrterm
            && nastrterm->getOption(QStringLiteral("чек расшифровки при внесении/выплате суммой")) == QLatin1String("+")) {
            chek->putRec(jrn->creKupRec(summa, kolvoScale(), summa));
            chek->putRec(jrn->creDokNom(QStringLiteral("DOSTCHEK"), chekNom));
            chek->putRec(jrn->creSum1Rec(QStringLiteral("ITOG"), summa, 0));
            chek->putRec(jrn->creSum1Rec(QStringLiteral("ITOGFR"), summa, 0));
            const FrTypeDokRez r = reg->dekl(chek);
            if (r.rc != 0) {
                fLastMsg = tr("Чек расшифровки не напечатан.");
                rc = r.rc;
            } else {
                QByteArray head = chek->getRec(0);
                TabDsr::int64ToRec(r.dokNom, &head, jrn->kiChekNom);
                chek->replRec(0, head);
                QByteArray kon = head;
                jrn->putOper(jrn->getKop(QStringLiteral("CHEKKON")), &kon);
                chek->putRec(kon);
                if (!chek->unload()) {
                    fLastMsg = tr("Чек расшифровки не записан в журнал.");
                    rc = 1;
                }
            }
        }
    } else {
        fLastMsg = vipl ? tr("Выплата по чеку доставки %1 не выполнена.").arg(chekNom)
                        : tr("Внесение по чеку доставки %1 не выполнено.").arg(chekNom);
    }
    if (chek)
        chek->clear();
    return rc;
}
