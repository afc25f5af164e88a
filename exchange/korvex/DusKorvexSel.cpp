// The link's selection windows (the inventory and the manual unload): the
// window floor's table window over a work file, the marks the operator
// sets in it, the source keys' runs; and the manual unload of the shift
// journals.

#include "exchange/korvex/DusKorvex.h"

#include "common/NetObmen.h"
#include "net/Obmen.h"
#include "exchange/RuchVigrList.h"

#include <memory>

namespace {

// The order must match srcNames(), because a key's index here picks its name there: "LOC" is at 0
// and gives "Лок".
const QStringList& srcKeys()
{
    static const QStringList keys{QStringLiteral("LOC"), QStringLiteral("USB"), QStringLiteral("FTP")};
    return keys;
}

const QStringList& srcNames()
{
    static const QStringList names{QStringLiteral("Лок"), QStringLiteral("USB"), QStringLiteral("FTP")};
    return names;
}

} // namespace

// The key must be one of srcKeys(), since its index is used unchecked; slRuchVigr() tests that
// before calling. The run is synchronous, and its return value and the messages it gathers go to
// selFlow.end().
void DusKorvex::runSelDelivery(const QString& key, const QString& owner, const QString& labelFmt,
                               const std::function<int(const QString&)>& run)
{
    const QString src = srcNames().at(srcKeys().indexOf(key));
    const bool ftp = key == QLatin1String("FTP");
    if (ftp) {
        if (begDkvFtp(owner, QString()) != 0) {
            selFlow.end(0, tr("Идёт обмен по сети, повторите позже."));
            return;
        }
        if (obmen && !obmen->testNet(QString())) {
            // begDkvFtp() has already succeeded here, so the slot must be given back under the
            // same owner before leaving, or it would stay taken.
            ftpSlotEnd(owner);
            selFlow.end(0, tr("Нет связи по сети, повторите позже."));
            return;
        }
        ftpHoldOwner = owner;
    }
    setRptExecWin(rptParent);
    if (isRptExecWin())
        termperrpt(curRptName, rptParent);
    flRabota = true;
    if (obmen)
        obmen->setFlOtmena(false);
    const QString label = labelFmt.arg(src);
    emit snBegProcDev(label);
    const int r = run(src);
    emit snEndProcDev(label);
    delRptExecWin();
    flRabota = false;
    if (obmen)
        obmen->setFlOtmena(true);
    if (ftp)
        ftpHoldEnd(owner);
    // The raw msgText is passed rather than getLastMsg(), which would shorten link and file errors
    // to one general phrase.
    selFlow.end(r, msgText);
}

// ---- The manual unload ----

int DusKorvex::ruchVigr()
{
    // This only opens the window: rcRptCont means it is up and the work goes on in slRuchVigr(),
    // while 1 means it did not open.
    byFlag = false;
    lastMsgClear();
    ruchSfFn = workDir + QStringLiteral("/ruchvigr.bin");
    if (!RuchVigrList::open(
            selFlow, ruchSfFn, 102, "DusKorvex", [this](int code, const QString& text) { lastMsg(code, text); },
            [this](const QString& key, int row) { slRuchVigr(key, row); }))
        return 1;
    return rcRptCont;
}

void DusKorvex::slRuchVigr(const QString& key, int row)
{
    if (selFlow.key(key, row, ruchSfFn, tr("Нет невыгруженных журналов.")))
        return;
    if (!srcKeys().contains(key))
        return;
    clearUnldJrn();
    // The marks are read before the window is closed, and an empty choice ends the flow without
    // starting a delivery.
    unldJrns = RuchVigrList::marked(selFlow, ruchSfFn);
    selFlow.close();
    if (unldJrns.isEmpty()) {
        selFlow.end(0, tr("Нет журналов для выгрузки."));
        return;
    }
    // Messages pile up in msgText, so it is emptied here to let the final text tell of this
    // delivery alone.
    lastMsgClear();
    runSelDelivery(key, QStringLiteral("DusKorvex::slRuchVigr "), QStringLiteral("Vrx:%1.РВЖ"),
                   [this](const QString& src) {
                       return src == QLatin1String("FTP") ? ftpPutSmenJrn(false) : luPutSmenJrn(src, false);
                   });
}
