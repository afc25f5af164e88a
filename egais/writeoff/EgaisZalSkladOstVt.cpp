// Opening of tare: the write-off of one container opened at the desk.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/SysLog.h"

int EgaisZalSkladOst::alkVskrTariPoz(bool beer, const QString &barcode, const QString &name, const QString &marka,
                                     QString *ticket, QString *actPrefix, ParaZI smena, QObject *parent)
{
    Q_UNUSED(parent);
    // The act goes to the transport module through the EGAIS exchange, which
    // this installation does not run yet: the act is named but not sent.
    lastMsgText.clear();
    if (actPrefix)
        *actPrefix = QStringLiteral("VT%1_").arg(smena.z);
    if (ticket)
        ticket->clear();
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVskrTariPoz: %1 %2 %3 %4")
                        .arg(beer ? QStringLiteral("пиво") : QStringLiteral("алкоголь"), barcode, name, marka));
    lastMsg(1, QStringLiteral("ЕГАИС. Нет связи с УТМ."));
    return 1;
}
