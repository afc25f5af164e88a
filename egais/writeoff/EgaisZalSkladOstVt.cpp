// Opening of tare: the act of one bottle opened at the desk, its header and
// document written anew for a repeat, and the barcode and mark read back.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/FileUtils.h"
#include "common/SysLog.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisDocums.h"
#include "egais/EgaisGlob.h"
#include "egais/EgaisReg3Ost.h"
#include "journal/JrnSmen.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// Whole and on the disk, as the act's header is: a later send of the act
// builds its document from the barcode and the mark read back.
bool writeUtf8(const QString &ffn, const QString &text) { return saveFileWhole(ffn, text.toUtf8()); }

QString firstLine(const QString &ffn)
{
    QFile f(ffn);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readLine()).trimmed();
}

// A barcode is part of the mark file's name: letters and digits only.
bool plainBarcode(const QString &bar)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9]+$"));
    return re.match(bar).hasMatch();
}

EgaisReg3Ost *reg3Of(EgaisReg3Ost *own) { return own ? own : pegaisdocs ? pegaisdocs->reg3Ost : nullptr; }

} // namespace

int EgaisZalSkladOst::alkVskrTariPoz(bool beer, const QString &barcode, const QString &name, const QString &marka,
                                     QString *ticket, QString *actPrefix, ParaZI smena, QObject *parent)
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVskrTariPoz: %1 %2 %3 %4 смена %5")
                        .arg(beer ? QStringLiteral("без марок") : QStringLiteral("с марками"), barcode, name, marka)
                        .arg(smena.z));
    lastMsgText.clear();
    if (actPrefix)
        actPrefix->clear();
    if (ticket)
        ticket->clear();
    // The desk's window, when it gave one, parents the sending's progress
    // window (QObject is a widget's first base: the address is the same).
    QWidget *w = parent && parent->isWidgetType() ? reinterpret_cast<QWidget *>(parent) : nullptr;
    alkMesto = u("Зал");
    alkSpravVid = u("Весь алкоголь");
    flagBezMarok = beer;
    if (alkSetParm() != 0)
        return 1;
    if (!plainBarcode(barcode)) {
        lastMsg(1, QStringLiteral("Недопустимый штрихкод <%1>.").arg(barcode));
        return 1;
    }
    QStringList vals;
    EgaisReg3Ost *r3 = reg3Of(vtReg3);
    const QString fb2 = (r3 && !marka.isEmpty()) ? r3->getFb2PoMrk(marka) : QString();
    if (!fb2.isEmpty()) {
        vals << fb2;
        flagSpisParm = true;
    } else if (vtReg3Only) {
        lastMsg(1, QStringLiteral("Марка для алкоголя %1: <%2> не найдена в справочнике марок региста 3").arg(barcode, name));
        return 1;
    } else {
        const int row = alkSpravFindBarcode(barcode);
        if (row < 0) {
            lastMsg(1, QStringLiteral("Алкоголь %1: <%2> не найден в справочнике алкоголя").arg(barcode, name));
            return 1;
        }
        vals = alkCreValProd(row);
        if (vals.isEmpty()) {
            lastMsg(1, QStringLiteral("Для алкоголя %1: <%2> нет параметров в справочнике алкоголя").arg(barcode, name));
            return 1;
        }
        flagSpisParm = false;
    }
    setNextVtZ(smena);
    const QDateTime at = now();
    EgaisGlob::regFile(vtAktFfn, alkSpisAktDsr);
    // The opening is kept whole (header, barcode, mark, the numbering's
    // marker) before anything goes out; otherwise the desk is told.
    bool kept = wrOk(fileKesh->setFile(vtAktFfn, QByteArray()) && fileKesh->dobavRecDflt(vtAktFfn, 1) == 0, vtAktFfn)
                && setFlds(vtAktFfn, 0,
                           {{u("ном.док."), vtPref},
                            {u("дата Акта"), at.date().toString(QStringLiteral("yyyy-MM-dd"))},
                            {u("время Акта"), at.time().toString(QStringLiteral("hh:mm"))},
                            {u("комент.Акта"), QStringLiteral("Смена %1. Вскрытие тары %2").arg(smena.z).arg(barcode)},
                            {u("позиций"), QStringLiteral("1")},
                            {u("причина"), pegaisglob ? pegaisglob->getVtOption(u("причина"), u("Иные цели"))
                                                      : u("Иные цели")},
                            {u("состояние"), u("в работе")}});
    vtMrkFfn = vtDir + vtPref + QStringLiteral("_mrk_") + barcode + QStringLiteral(".bin");
    const QString lsn = vtDir + vtPref + QStringLiteral(".lsn");
    if (kept) {
        // the marker is written whole over the one the numbering made: the
        // shift's numbering never goes without it, not even when a file of
        // the opening fails below
        for (const auto &f : {qMakePair(vtBarFfn, barcode), qMakePair(vtMrkFfn, marka), qMakePair(lsn, QString())}) {
            if (!writeUtf8(f.first, f.second)) {
                lastMsg(1, EgaisGlob::wrErrText(f.first));
                kept = false;
                break;
            }
        }
    }
    if (!kept) {
        lastMsg(1, QStringLiteral("Вскрытие тары %1 не зафиксировано.").arg(vtPref));
        return 1;
    }
    if (actPrefix)
        *actPrefix = vtPref;
    const QString doc = alkCreSpsAktOdinPoz(vals, 1, 1, {marka});
    if (doc.isEmpty()) {
        // Nothing is sent without a document; the act waits in "в работе".
        lastMsg(1, QStringLiteral("Вскрытие тары зафиксировано. Ошибка формирования акта %1.").arg(vtPref));
        return 1;
    }
    const int rc = alkVskrTariOtprSpis(w, doc);
    if (rc != 0) {
        // The send left the module's answer as the last message: it is told
        // once, after what the desk has kept.
        lastMsgText.clear();
        lastMsg(1, QStringLiteral("Вскрытие тары зафиксировано. %1").arg(pegaisadm ? pegaisadm->getLastMsg() : QString()));
        return rc;
    }
    if (ticket)
        *ticket = fileKesh->getReprFromFile(vtAktFfn, 0, u("квитанция"), QString::fromLatin1(fmtPlain)).trimmed();
    if (alkVtAktiAllSmen().isEmpty())
        return 0;
    // The act is sent and its ticket given back; what failed for the other
    // acts (or the module lost afterwards) is told under it.
    const int rest = alkVtProvAllDat(false);
    if (rest != 0) {
        const QString why = lastMsgText;
        lastMsgText.clear();
        lastMsg(1, QStringLiteral("Акт вскрытия тары %1 отправлен. Не выполнена проверка актов вскрытия тары:").arg(vtPref));
        if (!why.isEmpty())
            lastMsgText += QStringLiteral("\r\n") + why;
    }
    return rest;
}

QString EgaisZalSkladOst::alkVtCreAkt(const QString &prefix, const QString &barcode, const QString &mark)
{
    const QString bar = barcode.isEmpty() ? alkVtGetBar(prefix) : barcode;
    const QString mrk = mark.isEmpty() ? alkVtGetMarka(prefix) : mark;
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVtCreAkt: %1 %2 %3").arg(prefix, bar, mrk));
    lastMsgText.clear();
    // The header comes first: an act whose document cannot be built now
    // stays in the list "в работе" instead of vanishing with its bottle.
    vtAktFfn = getPrefVtFfn(prefix, QStringLiteral("akt.bin"));
    vtKvFfn = getPrefVtFfn(prefix, QStringLiteral("kv.xml"));
    vtAcoFfn = getPrefVtFfn(prefix, QStringLiteral("aco.xml"));
    const QDateTime at = now();
    EgaisGlob::regFile(vtAktFfn, alkSpisAktDsr);
    if (!wrOk(fileKesh->setFile(vtAktFfn, QByteArray()) && fileKesh->dobavRecDflt(vtAktFfn, 1) == 0, vtAktFfn)
        || !setFlds(vtAktFfn, 0,
                    {{u("ном.док."), prefix},
                     {u("дата Акта"), at.date().toString(QStringLiteral("yyyy-MM-dd"))},
                     {u("время Акта"), at.time().toString(QStringLiteral("hh:mm"))},
                     {u("комент.Акта"), QStringLiteral("Смена %1. Вскрытие тары %2").arg(getVtZ(prefix)).arg(bar)},
                     {u("позиций"), QStringLiteral("1")},
                     {u("причина"), pegaisglob ? pegaisglob->getVtOption(u("причина"), u("Иные цели")) : u("Иные цели")},
                     {u("состояние"), u("в работе")}}))
        return QString();
    QStringList vals;
    EgaisReg3Ost *r3 = reg3Of(vtReg3);
    const QString fb2 = (r3 && !mrk.isEmpty()) ? r3->getFb2PoMrk(mrk) : QString();
    if (!fb2.isEmpty()) {
        vals << fb2;
        flagSpisParm = true;
    } else {
        alkMesto = u("Зал");
        alkSpravVid = u("Весь алкоголь");
        flagBezMarok = false;
        if (alkSetParm() != 0)
            return QString();
        const int row = alkSpravFindBarcode(bar);
        if (row < 0) {
            lastMsg(1, QStringLiteral("Алкоголь %1 не найден в справочнике алкоголя").arg(bar));
            return QString();
        }
        vals = alkCreValProd(row);
        if (vals.isEmpty()) {
            lastMsg(1, QStringLiteral("Для алкоголя %1 нет параметров в справочнике алкоголя").arg(bar));
            return QString();
        }
        flagSpisParm = false;
    }
    return alkCreSpsAktOdinPoz(vals, 1, 1, {mrk});
}

QString EgaisZalSkladOst::alkVtGetBar(const QString &prefix) const
{
    return firstLine(vtDir + prefix + QStringLiteral("_bar.bin"));
}

QString EgaisZalSkladOst::alkVtGetMarka(const QString &prefix) const
{
    const QString bar = alkVtGetBar(prefix);
    if (!plainBarcode(bar))
        return QString();
    return firstLine(vtDir + prefix + QStringLiteral("_mrk_") + bar + QStringLiteral(".bin"));
}

int EgaisZalSkladOst::alkVskrTari(ParaZI zi, QWidget *parent)
{
    Q_UNUSED(parent);
    const QString jrn = jrnsmen ? jrnsmen->getJrnSmenRabFn(zi) : QString();
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVskrTari: %1 %2").arg(dirZalSklad, jrn));
    lastMsg(1, QStringLiteral("Пункт не реализован"));
    return 1;
}
