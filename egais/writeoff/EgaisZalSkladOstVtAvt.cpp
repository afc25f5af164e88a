// Opening of tare by shift: the automatic run that gathers the shift's
// openings into one act, sends it and waits for EGAIS's answers.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "fiscal/FiscReg.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"

#include <QDir>

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

} // namespace

int EgaisZalSkladOst::alkVtSpisZall(ParaZI zi, QWidget *parent)
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVtSpisZall: %1 %2").arg(zi.z).arg(zi.i));
    lastMsgText.clear();
    vtZ = zi;
    avtWidget = parent;
    alkMesto = u("Зал");
    alkSpravVid = u("Весь алкоголь");
    vtFlag = false;
    if (alkSetParm() != 0)
        return 1;
    const QString opt = pegaisglob ? pegaisglob->getVtOption(u("списание"), u("по вскрытию тары")) : u("по вскрытию тары");
    if (opt != u("в конце смены по отдельному отчёту")) {
        lastMsg(1, QStringLiteral("Опция 'списание' не 'в конце смены по отдельному отчёту'"));
        return 1;
    }
    // The shift's openings go in one act: a second run over the same journal
    // would write the same bottles off again, while the first act is sent,
    // waits, or is resent by the check of all acts. An act in the archive
    // counts by the program's own record of what it moved there, never by
    // the names others may lay in the archive.
    const auto done = [&](const QString &pref) {
        lastMsg(1, QStringLiteral("Вскрытие тары смены %1 уже списано актом %2. Повторное списание по журналу "
                                  "недопустимо.")
                       .arg(zi.z)
                       .arg(pref));
        return 1;
    };
    const QString head = QStringLiteral("Смена %1. Вскрытие тары № ").arg(zi.z);
    const QStringList acts =
        QDir(vtDir).entryList({QStringLiteral("%1%2_*_akt.bin").arg(vtPrefix, vtFour(zi.z))}, QDir::Files, QDir::Name);
    for (const QString &a : acts) {
        EgaisGlob::regFile(vtDir + a, alkSpisAktDsr);
        const QString kom = fileKesh->getReprFromFile(vtDir + a, 0, u("комент.Акта"), QString::fromLatin1(fmtPlain)).trimmed();
        if (kom.startsWith(head))
            return done(getVtPref(a));
    }
    const ArchivedActs::Shift arh = vtArhOf(vtPrefix + vtFour(zi.z));
    if (arh.done)
        return done(arh.top);
    return alkAvtVtSpisZall();
}

int EgaisZalSkladOst::alkVtSpisLastZall(QWidget *parent)
{
    return alkVtSpisZall(ParaZI(lastFrStat.lastShift, 0), parent);
}

int EgaisZalSkladOst::alkAvtVtSpisZall()
{
    lastMsgText.clear();
    alkMesto = u("Зал");
    alkSpravVid = u("Весь алкоголь");
    flagBezMarok = false;
    if (alkSetParm() != 0)
        return 1;
    avtResult = 0;
    if (!setAvtRptExecWin(avtWidget)) {
        lastMsg(1, QStringLiteral("Ошибка открытия окна отчёта."));
        return 1;
    }
    flagAlkAvt = true;
    // The run window's protocol is the tare protocol for the time of the run.
    const QString savedProt = avtProtFfn, savedWinProt = avt.avtProtFfn;
    avtProtFfn = srabPath + QStringLiteral("/ostalk/alkprotvtspis.txt");
    avt.avtProtFfn = avtProtFfn;
    avtResult = alkAvtVtSpisExec();
    avtProtFfn = savedProt;
    avt.avtProtFfn = savedWinProt;
    flagAlkAvt = false;
    return avtResult;
}

int EgaisZalSkladOst::alkAvtVtSpisExec()
{
    setNextVtZ(vtZ);
    avt.setTitle(QStringLiteral("Вскрытие тары. Автоматическое списание по журналу."));
    addMsgAvtRptExeWin(QStringLiteral("Смена №%1. Акт %2").arg(vtZ.z).arg(vtPref), true);
    if (vtFlag && alkVtPovtTakeOver() != 0) {
        addMsgAvtRptExeWin(QStringLiteral("Ошибка: %1").arg(lastMsgText), true);
        setStateEnd(1, false);
        return 1;
    }
    if (!vtFlag) {
        addMsgAvtRptExeWin(QStringLiteral("Отчёт по операциям вскрытия тары."), true);
        const int rc = alkVtSmenBarMrk();
        if (rc != 0) {
            addMsgAvtRptExeWin(QStringLiteral("Ошибка: %1").arg(lastMsgText), true);
            setStateEnd(1, false);
            return rc;
        }
    }
    addMsgAvtRptExeWin(QStringLiteral("Формирование акта списания."), true);
    const QString doc = creVtSmenSpisAkt();
    if (doc.isEmpty()) {
        addMsgAvtRptExeWin(QStringLiteral("Ошибка: %1").arg(lastMsgText), true);
        setStateEnd(1, false);
        return 1;
    }
    const int rc = alkVskrTariOtprSpis(avtWidget, doc);
    if (rc != 0) {
        addMsgAvtRptExeWin(
            QStringLiteral("Ошибка при отправке акта списания. %1").arg(pegaisadm ? pegaisadm->getLastMsg() : lastMsgText),
            true);
        setStateEnd(1, false);
        return rc;
    }
    const QString s = fileKesh->getReprFromFile(vtAktFfn, 0, u("состояние"), QString::fromLatin1(fmtPlain)).trimmed();
    setStateMsg(s, QStringLiteral("Отправка акта списания: %1").arg(s), 0, true);
    return alkVtAvtCheckLoop();
}
