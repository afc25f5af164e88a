// The choice of the fiscal register and of the bank terminal: the
// two-register and two-pinpad commands, the checks before a change, the
// stored choice with its XML copy, and the payment names of the cashier's
// keyboard.
#include "settings/NastrTerm.h"

#include "common/SysLog.h"
#include "settings/NastrFrRegs.h"
#include "settings/NastrTovInfo.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

namespace {

const QString fldViborFr = QStringLiteral("выбор ФР");
const QString fldViborPp = QStringLiteral("выбор пинпада");
const QString prmPrefix = QStringLiteral("/prm/");

const char *tf(bool b)
{
    return b ? "true" : "false";
}

// Whether the main (true) or the additional register is there.
bool hasFr(bool main)
{
    const NastrFrRegs *fr = NastrFrRegs::current();
    return fr && fr->hasFr(main);
}

// Writes the XML copy of a parameter table ("/prm/NAME" -> "/prmxml/NAME.xml").
bool toXmlCopy(const QString &fn)
{
    if (!tabDsr || !fn.startsWith(prmPrefix))
        return false;
    return tabDsr->fileToXmlFile(fn.mid(prmPrefix.size()), QStringLiteral("prm"), true);
}

// Stores a choice into row 0 of the two-register options with its XML copy.
// When the copy cannot be written the old value is written back, so the
// table and its copy (the master at the next start) still agree.
bool setDvaFrChoice(const QString &fn, const QString &fld, const QString &value, const char *tag)
{
    if (!fileKesh || fn.isEmpty())
        return false;
    const QString old = fileKesh->getReprFromFile(fn, 0, fld, QString::fromLatin1(fmtPlain));
    const bool ok = fileKesh->setReprToFile(fn, 0, fld, value);
    SysLog::logText(QStringLiteral("NastrTerm::/%1: %2").arg(QLatin1String(tag), QLatin1String(tf(ok))));
    if (!ok)
        return false;
    const bool xml = toXmlCopy(fn);
    SysLog::logText(QStringLiteral("NastrTerm::/%1 toxml: %2").arg(QLatin1String(tag), QLatin1String(tf(xml))));
    if (!xml) {
        const bool back = fileKesh->setReprToFile(fn, 0, fld, old);
        SysLog::logErrT(QStringLiteral("NastrTerm::/%1: копия не записана, возврат <%2>: %3")
                            .arg(QLatin1String(tag), old, QLatin1String(tf(back))));
    }
    return xml;
}

} // namespace

void NastrTerm::lastMsg(int level, const QString &text)
{
    lastMsgTxt += QLatin1Char(' ') + text;
    if (level == 0)
        SysLog::logText(lastMsgTxt);
    else
        SysLog::logErrT(lastMsgTxt);
}

int NastrTerm::execReport(const QString &name, QWidget *parent)
{
    lastMsgTxt = name + QLatin1Char('.');
    const int fr = rptDvaFr.indexOf(name);
    if (fr >= 0)
        return rptFr(fr, parent);
    const int pp = rptDvaPp.indexOf(name);
    if (pp >= 0)
        return rptPp(pp, parent);
    return 4;
}

int NastrTerm::rptFr(int index, QWidget *)
{
    if (index < 0 || index >= vibFrTxt.size())
        return 4;
    const QString sopt = vibFrTxt.at(index);
    SysLog::logText(QStringLiteral("NastrTerm::rptViborFr rpt sopt: %1 %2").arg(index).arg(sopt));

    const bool avOtkl = sopt.contains(tr("аварийное отключение"));
    const bool avVkl = sopt.contains(tr("включение аварийно"));
    int target = index;
    QString msgSet = tr("Режим <%1> установлен.").arg(sopt);
    QString msgUzhe = tr("Режим <%1> уже выбран.").arg(sopt);
    if (avOtkl) {
        if (sopt == tr("аварийное отключение основного")) {
            target = 1;
            msgSet = tr("Основной ФР отключён.");
            msgUzhe = tr("Основной ФР уже отключён.");
        } else {
            target = 0;
            msgSet = tr("Дополнительный ФР отключён.");
            msgUzhe = tr("Дополнительный ФР уже отключён.");
        }
    } else if (avVkl) {
        if (sopt == tr("включение аварийно отключённого осн. ФР")) {
            target = 0;
            msgSet = tr("Основной ФР включён.");
            msgUzhe = tr("Основной ФР уже включён.");
        } else {
            target = 1;
            msgSet = tr("Дополнительный ФР включён.");
            msgUzhe = tr("Дополнительный ФР уже включён.");
        }
    }
    const bool checkSmena = !avOtkl && !avVkl;

    const int cur = viborFr();
    SysLog::logText(QStringLiteral("NastrTerm::rptViborFr vib rpt: %1 %2 %3 %4")
                        .arg(cur)
                        .arg(target)
                        .arg(QLatin1String(tf(avOtkl)), QLatin1String(tf(avVkl))));
    if (target == cur) {
        lastMsg(0, msgUzhe);
        return 0;
    }

    if (checkSmena && getDvaFrOpt(QStringLiteral("проверка закрытия смены при выборе ФР")) == tr("проверять")
        && testZrptFr())
        return 1;

    QString novVibor;
    int rc = 0;
    switch (target) {
    case 0:
        rc = testOsnFr();
        novVibor = tr("только основной");
        break;
    case 1:
        rc = testDopFr();
        novVibor = tr("только дополнительный");
        break;
    default:
        if (!hasFr(true))
            lastMsg(0, tr(" Нет основного ФР."));
        if (!hasFr(false))
            lastMsg(0, tr("Нет дополнительного ФР."));
        rc = testDopFr();
        // testDopFr answers 0 only with the registers' answer installed.
        if (rc == 0 && NastrFrRegs::current()->tipFr(false) != 0)
            rc = testOsnFr();
        novVibor = tr("основной+дополнительный");
        break;
    }
    if (rc != 0)
        return rc;

    if (!setTekFr(novVibor)) {
        const QString txt = tr("ФР не изменён.");
        lastMsg(1, txt);
        SysLog::logText(QStringLiteral("NastrTerm::/rptViborFr: ") + txt);
        return 1;
    }
    lastMsg(0, msgSet);
    emit snSetFr(target);
    SysLog::logText(QStringLiteral("NastrTerm::/rptViborFr: ") + msgSet);
    return 0;
}

bool NastrTerm::testZrptFr()
{
    const int cur = viborFr();
    SysLog::logText(QStringLiteral("NastrTerm::testZrptFr: %1").arg(cur));
    QList<bool> regs;
    if (cur == 0)
        regs << true;
    else if (cur == 1)
        regs << false;
    else
        regs << true << false;
    NastrFrRegs *fr = NastrFrRegs::current();
    for (bool main : regs) {
        if (!fr || !fr->hasFr(main))
            continue;
        const NastrFrRegs::Stat st = fr->stat(main, false);
        if (st.rc != 0) {
            lastMsg(st.rc, fr->errText(main, st.rc));
            return true;
        }
        if (st.shiftState != 0) {
            lastMsg(1, main ? tr("Смена на основном ФР не закрыта. Сделайте Закрытие смены.")
                            : tr("Смена на дополнительном ФР не закрыта. Сделайте Закрытие смены."));
            return true;
        }
    }
    return false;
}

int NastrTerm::testOsnFr()
{
    SysLog::logText(QStringLiteral("NastrTerm::testOsnFr:"));
    if (!hasFr(true)) {
        lastMsg(1, tr("Нет основного ФР. ФР не изменён."));
        return 1;
    }
    return 0;
}

int NastrTerm::testDopFr()
{
    NastrFrRegs *fr = NastrFrRegs::current();
    const bool initStarted = fr && fr->dopInitStarted();
    SysLog::logText(QStringLiteral("NastrTerm::testDopFr: %1").arg(QLatin1String(tf(initStarted))));
    if (!fr || !fr->hasFr(false)) {
        lastMsg(1, tr("Нет дополнительного ФР. ФР не изменён."));
        return 1;
    }
    if (!initStarted) {
        QString msg;
        const int rc = dopFrInitHook ? dopFrInitHook(&msg) : 0;
        if (rc != 0) {
            lastMsg(rc, msg);
            return rc;
        }
        if (!hasFr(false)) {
            lastMsg(1, tr("Нет дополнительного ФР. ФР не изменён."));
            return 1;
        }
        // A register without its tax tables or its number is not one to change to.
        if (const int rc = fr->setNalogiDop(); rc != 0) {
            lastMsg(rc, fr->errText(false, rc));
            return rc;
        }
    }
    if (const int rc = fr->setKkmDop(nomKkm); rc != 0) {
        lastMsg(rc, fr->errText(false, rc));
        return rc;
    }
    const NastrFrRegs::Stat st = fr->stat(false, true);
    if (st.rc != 0) {
        lastMsg(st.rc, fr->errText(false, st.rc));
        return st.rc;
    }
    if (synhFrToTermHook)
        synhFrToTermHook(st.time, false);
    return 0;
}

bool NastrTerm::setTekFr(const QString &vibor)
{
    SysLog::logText(QStringLiteral("NastrTerm::setTekFr: ") + vibor);
    if (vibor == tr("основной+дополнительный")) {
        const NastrTovInfo *tov = NastrTovInfo::current();
        if (!tov || !tov->hasOtdel()) {
            lastMsg(1, tr("Нет поля <отдел> в справочнике товаров."));
            return false;
        }
        if (!otdelDopFr || otdelDopFr->isEmpty()) {
            lastMsg(1, tr("Нет отделов для доп. ФР."));
            return false;
        }
    }
    return setDvaFrChoice(fnDvaFr, fldViborFr, vibor, "setTekFr");
}

int NastrTerm::rptPp(int index, QWidget *)
{
    if (index < 0 || index >= vibPpTxt.size())
        return 4;
    const int cur = viborPp();
    const QString name = rptDvaPp.value(index);
    const QString word = vibPpTxt.at(index);
    SysLog::logText(QStringLiteral("NastrTerm::rptPp: %1 %2 %3").arg(index).arg(name, word));
    if (index == cur) {
        lastMsg(0, tr("Пинпад <%1> уже выбран.").arg(word));
        return 0;
    }
    if (!setTekPp(word)) {
        const QString txt = tr("Пинпад не изменён.");
        lastMsg(1, txt);
        SysLog::logText(QStringLiteral("NastrTerm::/rptViborPp: ") + txt);
        return 1;
    }
    const QString txt = tr("Пинпад <%1> установлен.").arg(word);
    SysLog::logText(QStringLiteral("NastrTerm::/rptViborPp: ") + txt);
    lastMsg(0, txt);
    return 0;
}

bool NastrTerm::setTekPp(const QString &vibor)
{
    return setDvaFrChoice(fnDvaFr, fldViborPp, vibor, "setTekPp");
}

QString NastrTerm::getTellorForOPL(int n) const
{
    SysLog::logText(QStringLiteral("NastrTerm::getTellorForOPL: %1").arg(n));
    if (n < 2 || n > 4 || !fileKesh || fnOptSa.isEmpty())
        return QString();
    return fileKesh
        ->getReprFromFile(fnOptSa, 0, QStringLiteral("название оплаты OPL%1 для клавитуры кассира").arg(n),
                          QString::fromLatin1(fmtPlain))
        .trimmed();
}
