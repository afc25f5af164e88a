#include "admin/KasAdmRpt.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "common/MoneyArith.h"
#include "settings/NastrTerm.h"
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

namespace {

QString chekTypeName(int type)
{
    switch (type) {
    case 2: return QStringLiteral("Продажа");
    case 3: return QStringLiteral("Возврат продажи");
    case 4: return QStringLiteral("Покупка");
    case 5: return QStringLiteral("Возврат покупки");
    case 7: return QStringLiteral("Внесение");
    case 8: return QStringLiteral("Выплата");
    case 9: return QStringLiteral("Декларация");
    case 23: return QStringLiteral("Возврат на карту");
    default: return QStringLiteral("Тип %1").arg(type);
    }
}

} // namespace

bool KasAdmRpt::chekRptLines(QStringList *lines, QList<QByteArray> *images)
{
    // A shift with nothing written yet has no journal file.
    if (jrnsmen && !QFile::exists(srabPath + jrnsmen->jrnFileName()))
        return true;
    if (!jrnsmen || !jrnsmen->begRdJrn(ParaZI(0, 0), QString())) {
        fLastMsg = tr("Ошибка открытия журнала смены.");
        return false;
    }
    QList<int> kinds{2, 3, 4, 5, 7, 8, 9, 23};
    JrnCurCh *w = jrnsmen->work();
    int pos = 0, kind = 0, err = 0;
    while (QByteArray *d = jrnsmen->nextChek(&pos, &kind, &err, &kinds)) {
        const bool end = d->isEmpty();
        if (!end && kind != 0 && err == 0 && w) {
            w->clearServ();
            w->putChek(*d, false);
            w->itgReport();
            const int sign = (w->chekType == 3 || w->chekType == 4 || w->chekType == 8) ? -1 : 1;
            lines->append(QStringLiteral("%1  %2  %3  %4")
                              .arg(w->chekNom, 6)
                              .arg(w->chekTime.toString(QStringLiteral("hh:mm")))
                              .arg(chekTypeName(w->chekType), -16)
                              .arg(TabDsr::int64ToStr(sign * qint64(w->itog), 4, QString()), 12));
            images->append(*d);
        }
        delete d;
        if (end)
            break;
    }
    jrnsmen->endRdJrn();
    if (w)
        w->clear();
    return true;
}

int KasAdmRpt::rptChekRpt(const QString &title, QObject *win)
{
    fLastMsg.clear();
    QStringList lines;
    QList<QByteArray> images;
    if (!chekRptLines(&lines, &images))
        return 1;
    if (lines.isEmpty()) {
        fLastMsg = tr("Нет чеков в текущей смене.");
        return 1;
    }
    if (!chooseRow) {
        fLastMsg = tr("Нет окна отчёта.");
        return 1;
    }
    const int row = chooseRow(title, lines, win);
    SysLog::logText(QStringLiteral("KasAdmRpt::rptChekRpt: %1 %2").arg(lines.size()).arg(row));
    if (row < 0 || row >= images.size())
        return 1;
    emit sgChekOpr(images.at(row), QStringLiteral("prosm"));
    return 0;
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
