// Opening of tare: the check of every unfinished act in a run with its
// window, and the repeat of a shift's write-off after EGAIS refused it.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/ForeignGround.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "fiscal/FiscReg.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

} // namespace

int EgaisZalSkladOst::alkAvtVtProvSpis()
{
    lastMsgText.clear();
    alkMesto = u("Зал");
    alkSpravVid = u("Весь алкоголь");
    flagBezMarok = false;
    if (alkSetParm() != 0)
        return 1;
    if (!pegaisadm || !pegaisadm->testUtmObm()) {
        lastMsg(1, pegaisadm ? pegaisadm->getLastMsg() : QStringLiteral("Нет связи с УТМ."));
        return 1;
    }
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
    avtResult = alkAvtVtProvSpisExec();
    avtProtFfn = savedProt;
    avt.avtProtFfn = savedWinProt;
    flagAlkAvt = false;
    return avtResult;
}

int EgaisZalSkladOst::alkAvtVtProvSpisExec()
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkAvtVtProvSpisExec:"));
    avtStepRes = 0;
    avt.setTitle(QStringLiteral("Вскрытие тары. Проверка актов пока есть незавершённые."));
    QTime elapsed(0, 0);
    // The acts EGAIS refused during the run: the run fails with them.
    QStringList refused;
    for (;;) {
        creListAkt();
        addMsgAvtRptExeWin(QStringLiteral("Осталось непроверенных актов %1").arg(vtNezavAkti.size()), true);
        if (vtNezavAkti.isEmpty()) {
            addMsgAvtRptExeWin(QStringLiteral("Больше нет незавершённых актов"), true);
            if (!refused.isEmpty()) {
                const QString text = QStringLiteral("Не проведены акты: %1").arg(refused.join(QStringLiteral(", ")));
                lastMsg(1, text);
                addMsgAvtRptExeWin(text, true);
                setStateEnd(1, false);
                return 1;
            }
            setStateEnd(0, false);
            return 0;
        }
        alkAvtZadergka(QStringLiteral("Проверка ответа на акты списания"), &elapsed, spisParamWaitSec);
        setStateAvt(1, true);
        if (avt.flagAvtOstanov) {
            setStateEnd(2, false);
            lastMsg(1, QStringLiteral("Отчёт остановлен."));
            return 1;
        }
        if (!pegaisadm || !pegaisadm->getDocsUrl()) {
            SysLog::logErrT(QStringLiteral("EgaisZalSkladOst::alkAvtVtProvSpisExec docs err:"));
            lastMsgText.clear();
            lastMsg(1, pegaisadm ? pegaisadm->getLastMsg() : QStringLiteral("Нет связи с УТМ."));
            avtStepRes = 1;
            addMsgAvtRptExeWin(QStringLiteral("Проверка ответов на акты списания %1").arg(lastMsgText), true);
            setStateEnd(1, false);
            return 1;
        }
        const QStringList open = vtNezavAkti;
        for (const QString &p : open) {
            const QString ffn = vtDir + p + QStringLiteral("_akt.bin");
            setStateAvt(1, true);
            addMsgAvtRptExeWin(QStringLiteral("Смена №%1. Акт %2").arg(getVtZ(p)).arg(p), true);
            if (alkVskrTariProvSpis(avtWidget, ffn, p, false) != 0)
                addMsgAvtRptExeWin(QStringLiteral("Проверка ответа на акт списания %1").arg(lastMsgText), true);
            const QString st =
                fileKesh->getReprFromFile(ffn, 0, u("состояние"), QString::fromLatin1(fmtPlain)).trimmed();
            SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkAvtVtProvSpisExec prov state: %1 %2").arg(p, st));
            if (st == u("акт проведён")) {
                addMsgAvtRptExeWin(QStringLiteral("Акт списания проведён."), true);
            } else if (aktStatKonec.contains(st)) {
                if (!refused.contains(p))
                    refused << p;
                addMsgAvtRptExeWin(QStringLiteral("Ошибка акта списания %1")
                                       .arg(fileKesh->getReprFromFile(ffn, 0, u("комент.Ответа"),
                                                                      QString::fromLatin1(fmtPlain))
                                                .trimmed()),
                                   true);
            }
            if (avt.flagAvtOstanov) {
                setStateEnd(2, false);
                lastMsg(1, QStringLiteral("Отчёт остановлен."));
                return 1;
            }
        }
    }
}

int EgaisZalSkladOst::alkVtPovtSpisZall(ParaZI zi, QWidget *parent)
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVtPovtSpisZall: %1 %2").arg(zi.z).arg(zi.i));
    lastMsgText.clear();
    vtZ = zi;
    avtWidget = parent;
    alkMesto = u("Зал");
    alkSpravVid = u("Весь алкоголь");
    vtFlag = true;
    vtPovtSrcPref.clear();
    if (alkSetParm() != 0)
        return 1;
    const QString opt = pegaisglob ? pegaisglob->getVtOption(u("списание"), u("по вскрытию тары")) : u("по вскрытию тары");
    if (opt != u("в конце смены по отдельному отчёту")) {
        lastMsg(1, QStringLiteral("Опция 'списание' не 'в конце смены по отдельному отчёту'"));
        return 1;
    }
    // The shift's last act goes again only when EGAIS refused it: one still
    // waiting may yet be conducted, and the bottles would go twice.
    QString last;
    for (const QString &f : alkVtAktiCurSmen(zi))
        if (last.isEmpty() || getVtPorNom(f) > getVtPorNom(last))
            last = f;
    QString state;
    if (!last.isEmpty()) {
        const QString ffn = vtDir + last;
        EgaisGlob::regFile(ffn, alkSpisAktDsr);
        state = fileKesh->getReprFromFile(ffn, 0, u("состояние"), QString::fromLatin1(fmtPlain)).trimmed();
    }
    if (state != u("акт не принят") && state != u("акт не проведён")) {
        lastMsg(1, QStringLiteral("Нет отклонённого акта для повторного списания."));
        return 1;
    }
    vtPovtSrcPref = getVtPref(last);
    const int rc = alkAvtVtSpisZall();
    vtPovtSrcPref.clear();
    vtFlag = false;
    return rc;
}

int EgaisZalSkladOst::alkVtPovtSpisLastZall(QWidget *parent)
{
    return alkVtPovtSpisZall(ParaZI(lastFrStat.lastShift, 0), parent);
}

int EgaisZalSkladOst::alkVtPovtTakeOver()
{
    if (vtPovtSrcPref.isEmpty() || vtPovtSrcPref == vtPref)
        return 0;
    const QStringList files =
        QDir(vtDir).entryList({vtPovtSrcPref + QStringLiteral("*.*")}, QDir::Files, QDir::Name);
    // the record first: its number stays taken once its files are out there
    if (!files.isEmpty() && !vtArhNote(vtPovtSrcPref, false))
        return 1;
    static_cast<void>(ForeignGround::makePath(vtErrDir)); // a folder not made fails each copy below, with its message
    // Everything of the refused act is kept in the error folder; its goods
    // and marks become the new act's.
    if (alkVarhiv(vtErrDir, vtDir, files, {QStringLiteral("bar"), QStringLiteral("mrk"), QStringLiteral(".lsn")}) != 0)
        return 1;
    if (alkVtRenPref(vtPovtSrcPref, vtPref) != 0) {
        lastMsg(1, QStringLiteral("Ошибка переименования файлов акта %1 в %2.").arg(vtPovtSrcPref, vtPref));
        return 1;
    }
    // The cache forgets the old names; the files under the new names are
    // the act's own and stay (the cache reads them from the disk).
    if (fileKesh)
        for (const QString &f : files)
            if (!QFileInfo::exists(vtDir + f))
                static_cast<void>(fileKesh->removeFile(vtDir + f)); // only the entry: the file moved away
    return 0;
}
