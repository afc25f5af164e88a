// The buyer's INN and name of a receipt file: where the file holds them,
// the lines kept out of the goods, their writing into the open receipt, and
// the question at the receipt's close whether they stay on it.

#include "admin/win/VneshChek.h"

#include "common/SysLog.h"
#include "desk/Tellor.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "ui/PopupWins.h"

// The texts are compared exactly after trimming. One that matches no option leaves its field
// unchanged, so the initial 0 or the last recognised choice stays in force.
void VneshChek::getTipInnNam()
{
    const QString kind = getStrParm(QStringLiteral("ИНН и название покупателя")).trimmed();
    if (kind == tr("отсутствуют"))
        tipInnNam = 0;
    else if (kind == tr("необязательны"))
        tipInnNam = 1;
    else if (kind == tr("обязательны"))
        tipInnNam = 2;
    const QString place = getStrParm(QStringLiteral("расположение ИНН и название покупателя в файле чека")).trimmed();
    if (place == tr("фиксированное расположение"))
        raspInnNam = 0;
    else if (place == tr("выделитель строки"))
        raspInnNam = 1;
}

// An empty marker marks no line: every line would begin with it.
static bool marked(const QString &line, const QString &marker)
{
    // The match is case-sensitive and starts at the first character, so a line with a space before
    // the marker is not marked.
    return !marker.isEmpty() && line.startsWith(marker);
}

int VneshChek::getInnNamPok()
{
    // With no lines given the file named by fileChek is read, so that field must be set
    // beforehand.
    return innNamPokOf(nullptr);
}

int VneshChek::innNamPokOf(const QStringList *lines)
{
    // Cleared before any early return, so that the buyer of the previous file cannot reach the
    // next receipt.
    vidInn.clear();
    vidNam.clear();
    innPok.clear();
    namPok.clear();
    getTipInnNam();
    if (tipInnNam == 0 || (raspInnNam != 0 && raspInnNam != 1))
        return 0;
    if (raspInnNam == 1) {
        vidInn = getStrParm(QStringLiteral("выделитель ИНН покупателя"));
        vidNam = getStrParm(QStringLiteral("выделитель названия покупателя"));
    } else {
        strInn = getIntParm(QStringLiteral("номер строки ИНН покупателя"));
        strNam = getIntParm(QStringLiteral("номер строки названия покупателя"));
    }
    // A file read in part would give the requisites of its part.
    std::optional<QStringList> read;
    // The variable read is declared outside this block because lines points into it for the whole
    // loop below.
    if (!lines) {
        read = readChekLines();
        if (!read)
            return 3;
        lines = &*read;
    }
    int lineNo = 0;
    for (const QString &line : *lines) {
        ++lineNo;
        if (raspInnNam == 1) {
            // The INN marker is tested first and wins when both fit. With the marker "INN:" the
            // line "INN: 123" gives "123". When several lines carry the same marker, the last one
            // stays.
            if (marked(line, vidInn)) {
                innPok = line.mid(vidInn.size()).trimmed();
                SysLog::logText(QStringLiteral("VneshChek::getInnPok inn: ") + innPok);
            } else if (marked(line, vidNam)) {
                namPok = line.mid(vidNam.size()).trimmed();
                SysLog::logText(QStringLiteral("VneshChek::getInnPok nam: ") + namPok);
            }
        } else if (lineNo == strInn) {
            innPok = line.trimmed();
        } else if (lineNo == strNam) {
            namPok = line.trimmed();
        }
    }
    return 0;
}

bool VneshChek::isSkipLine(int lineNo, const QString &line)
{
    getTipInnNam();
    if (tipInnNam == 0)
        return false;
    if (raspInnNam == 1) {
        vidInn = getStrParm(QStringLiteral("выделитель ИНН покупателя"));
        vidNam = getStrParm(QStringLiteral("выделитель названия покупателя"));
        return marked(line, vidInn) || marked(line, vidNam);
    }
    if (raspInnNam == 0) {
        strInn = getIntParm(QStringLiteral("номер строки ИНН покупателя"));
        strNam = getIntParm(QStringLiteral("номер строки названия покупателя"));
        return lineNo == strInn || lineNo == strNam;
    }
    return false;
}

// Called once every goods line is registered, so a refusal here comes with the goods already in
// the receipt. The line number, field and text serve only the error message.
int VneshChek::applyInnNam(int lineNo, int field, const QString &line)
{
    Tellor *d = desk();
    const QString zeros = QStringLiteral("000000000000");
    // 0, or 1 (told at the desk) when the receipt did not take them.
    auto write = [&](const char *where) {
        // Reached with a name but no INN; the zeros go into innPok itself, so the log shows them
        // too.
        if (innPok.isEmpty())
            innPok = zeros;
        // The name is not offered when the INN is refused; any non-zero code becomes 1.
        const int rc = d->koInnPokOper(innPok) != 0 || d->koNamPokOper(namPok) != 0 ? 1 : 0;
        SysLog::logText(QStringLiteral("VneshChek::regChek %1 inn: %2 %3 %4").arg(QString::fromLatin1(where), innPok, namPok).arg(rc));
        if (rc != 0) {
            shownError = tr("Реквизиты покупателя не записаны в чек.");
            d->outError(rc, tr("Внешний чек"), shownError, QString());
        }
        return rc;
    };
    auto fail = [&](const char *where) {
        const QString text = lineError(lineNo, field, line, 8);
        SysLog::logText(QStringLiteral("VneshChek::regChek %1 err: 8 \"%2\"").arg(QString::fromLatin1(where), text));
        shownError = text;
        d->outError(8, tr("Внешний чек"), text, QString());
        return 8;
    };
    // Optional requisites: neither given writes nothing, a name alone or with an INN is written,
    // an INN alone is refused with 8.
    if (tipInnNam == 1) {
        if (!namPok.isEmpty()) {
            if (const int rc = write("maybe"))
                return rc;
        } else if (!innPok.isEmpty()) {
            return fail("maybe");
        }
    } else if (tipInnNam == 2) {
        // Only the name is demanded here; a missing INN passes as zeros.
        if (namPok.isEmpty())
            return fail("must");
        if (const int rc = write("must"))
            return rc;
    } else {
        SysLog::logText(QStringLiteral("VneshChek::regChek mis:"));
    }
    d->outPoditog(nullptr);
    return 0;
}

bool VneshChek::dopChek(JrnCurCh *jcc, QWidget *parent)
{
    if (!jcc || !jrn)
        return true;
    if (getStrParm(QStringLiteral("печать в чеке реквизитов покупателя")).trimmed() == tr("всегда"))
        return true;
    const QList<int> kops{jrn->getKop(QStringLiteral("ADRPOK")), jrn->getKop(QStringLiteral("NAMPOK")),
                          jrn->getKop(QStringLiteral("INNPOK"))};
    bool any = false;
    // One record found of the three kinds is enough to ask.
    for (int k : kops)
        any = any || jcc->findRecKop(k) >= 0;
    if (!any)
        return true;
    // Any result but 1 removes the records of all three kinds, not only the kind that was found.
    if (errCase(tr("Закрытие чека"), tr("Печатать реквизиты покупателя?"), tr("Да"), tr("Нет"), false, parent, false,
                false, 24) == 1)
        return true;
    jcc->tovReport();
    for (int k : kops)
        jcc->remAllKop(k);
    jcc->tovReport();
    return true;
}
