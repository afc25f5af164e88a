/*
 * Holds the small entries of the administrator's reports and the hooks other parts install:
 * cancelling postponed receipts, restarting, exporting goods as text and giving the inventory
 * options to the unloads. Entries answer 0 when done and leave the reason of a failure in the last
 * message.
 */
#include "admin/KasAdmRpt.h"
#include "exchange/DusDarizad.h"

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
#include "directories/SpravTov.h"
#include "exchange/korvex/DusKorvex.h"
#include "exchange/DusZelmar.h"

#include <QFile>

KasAdmRpt *kasadmrpt = nullptr;

std::function<QPair<int, QString>()> KasAdmRpt::otmOtlChek;

// The postponed receipts are cancelled by the desk's own operation; without
// a desk the close says so among its messages.
int KasAdmRpt::otmAllOtlChek()
{
    // An uninstalled hook counts as failure 1, so a close cannot take the receipts for cancelled.
    const QPair<int, QString> rez =
        otmOtlChek ? otmOtlChek() : qMakePair(1, tr("Отложенные чеки не отменены."));
    fLastMsg.clear();
    fLastMsgHdr.clear();
    if (rez.first != 0) {
        // The header is set before the message because lastMsg puts it ahead of the text.
        setLastMsgHdr(tr("Отмена всех отложенных чеков."));
        lastMsg(1, rez.second);
    }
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

int KasAdmRpt::rptPerezapusk()
{
    SysLog::logText(QStringLiteral("KasAdmRpt::rptPerezapusk"));
    // Only asks for the restart; 0 means the signal was sent.
    emit snTerm(QStringLiteral("REEXEC"));
    return 0;
}

QChar KasAdmRpt::tovTxtSep()
{
    // The back-office link's separator when there is a link: the last of
    // Korvex, Zelmar and Darizad present.
    QString sep = QStringLiteral(",");
    // Each later link overrides the earlier ones, but an empty separator is passed over: with
    // Korvex, "|" from Zelmar and nothing from Darizad, the result is "|". So sep always has a
    // first character.
    if (pduskorvex)
        sep = QStringLiteral(";");
    if (pduszelmar && !pduszelmar->razdTxt().isEmpty())
        sep = pduszelmar->razdTxt();
    if (pdusdarizad && !pdusdarizad->razdTxt().isEmpty())
        sep = pdusdarizad->razdTxt();
    return sep.at(0);
}

int KasAdmRpt::rptTovToTxt()
{
    if (!spravtov)
        return rptError(tr("Нет справочника товаров."));
    // The export takes a single byte, hence the conversion to the local code page and the comma if
    // nothing comes out of it.
    const QByteArray sep = QString(tovTxtSep()).toLocal8Bit();
    const QString out = srabPath + QStringLiteral("/dat/pkm.tov");
    if (spravtov->spravTovToTvr(srabPath + spravtov->tovFn, out, sep.isEmpty() ? ',' : sep.at(0)))
        return rptError(tr("Справочник товаров не записан в текст."));
    return 0;
}
