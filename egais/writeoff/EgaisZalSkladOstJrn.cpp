// The walk over a shift's journal shared by the beer and the tare write-off:
// every finished receipt of one kind loaded into the receipt buffer in turn.
#include "egais/stock/EgaisZalSkladOst.h"

#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"

#include <QCoreApplication>

#include <memory>

int EgaisZalSkladOst::alkSmenJrnWalk(int kind, const std::function<bool()> &prepare,
                                     const std::function<int()> &perChek)
{
    const QString smena = vtZ.i != 0 ? QStringLiteral("смены %1, индекс %2").arg(vtZ.z).arg(vtZ.i)
                                     : QStringLiteral("смены %1").arg(vtZ.z);
    if (!jrnsmen || !vtChek || !jrnsmen->begRdJrn(vtZ, QString())) {
        lastMsg(1, QStringLiteral("Ошибка открытия журнала %1").arg(smena));
        return 1;
    }
    if (prepare && !prepare()) {
        jrnsmen->endRdJrn();
        return 1;
    }
    QList<int> kinds{kind};
    int rc = 0;
    // The reader seeks to pos: it carries on from one receipt to the next.
    int pos = 0;
    for (;;) {
        int k = 0, err = 0;
        std::unique_ptr<QByteArray> d(jrnsmen->nextChek(&pos, &k, &err, &kinds));
        QCoreApplication::processEvents();
        if (err != 0) {
            lastMsg(1, QStringLiteral("Ошибка чтения журнала %1, строка %2, ошибка %3 ").arg(smena).arg(pos).arg(err));
            rc = 1;
            break;
        }
        if (!d || d->isEmpty())
            break;
        if (k != kind)
            continue;
        vtChek->clearServ();
        vtChek->putChek(*d, false);
        if (vtChek->recsPut() <= 0) {
            lastMsg(1, QStringLiteral("Ошибка чтения чека журнала %1, строка %2").arg(smena).arg(pos));
            rc = 1;
            break;
        }
        if (perChek && perChek() != 0) {
            rc = 1;
            break;
        }
    }
    jrnsmen->endRdJrn();
    return rc;
}
