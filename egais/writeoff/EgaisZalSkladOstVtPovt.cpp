// Opening of tare: the repeat of one act. An act EGAIS refused goes again
// under a new number, its old files kept in the error folder; an act not
// sent yet goes under its own number; an act still waiting for its answers
// or conducted is never sent twice.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/ForeignGround.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"

#include <QDir>
#include <QTime>

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

bool hasFiles(const QString &dir, const QString &prefix)
{
    return !dir.isEmpty() && !QDir(dir).entryList({prefix + QStringLiteral("*")}, QDir::Files).isEmpty();
}

} // namespace

int EgaisZalSkladOst::alkVtAktPovtSpis(const QString &prefix, int mode)
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVtAktPovtSpis: %1 %2 %3 %4")
                        .arg(prefix, vtPodtvAkti.join(QLatin1Char(',')), vtNeotprAkti.join(QLatin1Char(',')),
                             vtNezavAkti.join(QLatin1Char(','))));
    lastMsgText.clear();
    vtTekPref = prefix;
    if (vtPodtvAkti.contains(prefix)) {
        lastMsg(1, QStringLiteral("Акт %1 успешно завершён. Повторное списание недопустимо.").arg(prefix));
        return 1;
    }
    const bool check = mode == 1;
    if (vtNeotprAkti.contains(prefix)) {
        vtPref = prefix;
        const int r = alkAvtVtPovtSpis(check);
        if (r != 0)
            return r;
        lastMsg(0, QStringLiteral("Акт %1 успешно завершён").arg(vtTekPref));
        return 0;
    }
    // Only a refusal allows a second act: one still waiting may yet be
    // conducted, and the bottle would go twice.
    const QString ffn = getPrefVtFfn(prefix, QStringLiteral("akt.bin"));
    EgaisGlob::regFile(ffn, alkSpisAktDsr);
    const QString state = fileKesh->getReprFromFile(ffn, 0, u("состояние"), QString::fromLatin1(fmtPlain)).trimmed();
    if (state != u("акт не принят") && state != u("акт не проведён")) {
        lastMsg(1, QStringLiteral("Акт %1 ожидает ответа ЕГАИС. Повторное списание недопустимо.").arg(prefix));
        return 1;
    }
    const QStringList files = QDir(vtDir).entryList({prefix + QStringLiteral("*.*")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        return 0;
    // The new number moves on by 1000 until no act has files under it: in
    // the tare folder, or moved out by the program (its record says which;
    // the names others lay in the archive or the error folder take none).
    QString newPref;
    int n = getVtPorNom(prefix);
    const std::set<int> out = vtArhOf(prefix.left(5)).numbers;
    for (int i = 0; i < 9 && newPref.isEmpty(); ++i) {
        n = n + 1000 > 9999 ? n - 8000 : n + 1000;
        const QString p = QStringLiteral("%1%2_%3").arg(getVtOptPref(prefix), vtFour(getVtZ(prefix)), vtFour(n));
        if (!hasFiles(vtDir, p) && out.count(n) == 0)
            newPref = p;
    }
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVtAktPovtSpis povt: %1 %2").arg(prefix, newPref));
    if (newPref.isEmpty()) {
        lastMsg(1, QStringLiteral("Нет свободного номера для повторного списания акта %1.").arg(prefix));
        return 1;
    }
    // the record first: its number stays taken once its files are out there
    if (!vtArhNote(prefix, false))
        return 1;
    static_cast<void>(ForeignGround::makePath(vtErrDir)); // a folder not made fails each copy below, with its message
    // The refused act's files are renamed only once their copies are safe in
    // the error folder, and the new act goes only when all of them moved.
    if (alkVarhiv(vtErrDir, vtDir, files, {QStringLiteral("bar"), QStringLiteral("mrk"), QStringLiteral(".lsn")}) != 0)
        return 1;
    lastMsgText.clear();
    if (alkVtRenPref(prefix, newPref) != 0) {
        lastMsg(1, QStringLiteral("Ошибка переименования файлов акта %1 в %2.").arg(prefix, newPref));
        return 1;
    }
    vtPref = newPref;
    const int r = alkAvtVtPovtSpis(check);
    if (r == 0)
        lastMsg(0, QStringLiteral("Акт %1 повторно списан").arg(vtTekPref));
    return r;
}

int EgaisZalSkladOst::alkAvtVtPovtSpis(bool check)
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
    avtResult = alkAvtVtPovtSpisExec(check);
    avtProtFfn = savedProt;
    avt.avtProtFfn = savedWinProt;
    flagAlkAvt = false;
    // Sent without waiting for the answer: nothing left to watch.
    if (!check)
        delAvtRptExecWin();
    return avtResult;
}

int EgaisZalSkladOst::alkAvtVtPovtSpisExec(bool check)
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkAvtVtPovtSpisExec: %1").arg(check ? "true" : "false"));
    avt.setTitle(check ? QStringLiteral("Вскрытие тары. Автоматическое повторное списание.")
                       : QStringLiteral("Вскрытие тары. Отправка повторного акта списания."));
    addMsgAvtRptExeWin(QStringLiteral("Смена №%1. Акт %2").arg(getVtZ(vtPref)).arg(vtPref), true);
    addMsgAvtRptExeWin(QStringLiteral("Формирование акта списания."), true);
    const QString doc = alkVtCreAkt(vtPref, QString(), QString());
    if (doc.isEmpty()) {
        addMsgAvtRptExeWin(QStringLiteral("Ошибка: %1").arg(lastMsgText), true);
        setStateEnd(1, false);
        return 1;
    }
    const auto state = [&] {
        return fileKesh->getReprFromFile(vtAktFfn, 0, u("состояние"), QString::fromLatin1(fmtPlain)).trimmed();
    };
    QString s = state();
    setStateMsg(s, QStringLiteral("Отправка акта списания: %1").arg(s), 0, true);
    setStateAvt(1, true);
    const int rc = alkVskrTariOtprSpis(avtWidget, doc);
    if (rc != 0) {
        addMsgAvtRptExeWin(
            QStringLiteral("Ошибка при отправке акта списания. %1").arg(pegaisadm ? pegaisadm->getLastMsg() : lastMsgText),
            true);
        setStateEnd(1, false);
        return rc;
    }
    s = state();
    if (!check) {
        avt.avtEndCode = 0;
        addMsgAvtRptExeWin(QStringLiteral("Актт отправлен: %1").arg(s), true);
        return 0;
    }
    return alkVtAvtCheckLoop();
}

int EgaisZalSkladOst::alkVtAvtCheckLoop()
{
    return alkAvtCheckLoop(
        vtAktFfn, [this] { return alkVskrTariProvSpis(avtWidget, vtAktFfn, vtPref, true); },
        QStringLiteral("alkAvtVtSpisExec"), 2);
}
