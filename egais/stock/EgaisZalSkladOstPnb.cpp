// The answers of EGAIS to a putting-on-balance or write-off act of a
// positions set: the request seen by the module, the tickets fetched into
// the act folder and read again at every check.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "tables/FileKesh.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

int EgaisZalSkladOst::zsProvPostNaBal(QWidget *parent, int row)
{
    if (row < 0 || row >= fileKesh->getRowsOfFile(zsAktiFfn, false)) {
        lastMsg(1, QStringLiteral("Ошибка выбора"));
        return 1;
    }
    const QString state = fileKesh->getReprFromFile(zsAktiFfn, row, QStringLiteral("состояние"), QString()).trimmed();
    nomAkt = fileKesh->getReprFromFile(zsAktiFfn, row, QStringLiteral("ном.док."), QString()).trimmed();
    const QString kvit = fileKesh->getReprFromFile(zsAktiFfn, row, QStringLiteral("квитанция"), QString()).trimmed();
    zsCurRow = row;
    zsWidget = parent;
    if (zsSetOprSubDir())
        return 1;
    const QString akti = zsGetFfn(QStringLiteral("akti.bin"));
    bindFile(akti, zsAktiDsr, false);
    if (!QFileInfo::exists(akti)) {
        fileKesh->resetFile(akti);
        fileKesh->dobRec(akti, fileKesh->getRec(zsAktiFfn, row));
    }
    const auto setState = [&](const QString &s) {
        fileKesh->setReprToFile(zsAktiFfn, row, QStringLiteral("состояние"), s);
        fileKesh->setReprToFile(akti, 0, QStringLiteral("состояние"), s);
    };
    if (kvit.isEmpty()) {
        setState(QStringLiteral("в работе"));
        lastMsg(1, QStringLiteral("Не получена квитанция."));
        return 1;
    }
    if (!pegaisadm) {
        lastMsg(1, QStringLiteral("Нет связи с УТМ."));
        return 1;
    }
    setRptExecWin(parent);
    setRptTitle(QStringLiteral("Проверка ответа на акт %1")
                    .arg(flagPnb ? QStringLiteral("постановки на баланс") : QStringLiteral("списания")));
    const QMetaObject::Connection c = connect(pegaisadm, &EgaisAdmin::snWait, this, &EgaisZalSkladOst::slWait);
    const auto fail = [&]() {
        disconnect(c);
        delRptExecWin();
        lastMsg(1, pegaisadm->getLastMsg());
        return 1;
    };
    QDir().mkpath(pegaisadm->prhDir);
    if (state == QStringLiteral("квитанция получена")) {
        if (!pegaisadm->getZaprUrl())
            return fail();
        if (!pegaisadm->getUrlFromZapr(kvit).isEmpty())
            setState(QStringLiteral("акт отправлен"));
    }
    if (!pegaisadm->getDocsUrl())
        return fail();
    for (const QString &u : pegaisadm->getAllUrlsFromDocs(kvit)) {
        const QString url = u.trimmed();
        const QString name = EgaisGlob::getTicketFn(url, QString());
        // Only a ticket of the module with a plain name is taken; anything
        // else stays in the module.
        if (name.isEmpty() || !isModuleUrl(url))
            continue;
        const QString ffn = zsGetFfn(name);
        const QString part = ffn + QStringLiteral(".part");
        if (!pegaisadm->getUrl(part, url, QStringLiteral("Чтение ответа на акт"), true)) {
            QFile::remove(part);
            return fail();
        }
        QFile::remove(ffn);
        QFile::rename(part, ffn);
        pegaisadm->delUrl(url);
    }
    disconnect(c);
    delRptExecWin();
    QDir d(zsGetFdn());
    for (const QString &f : d.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        if (!f.toUpper().contains(QLatin1String("TICKET")))
            continue;
        const QString base = d.filePath(f.left(f.size() - 4));
        rdcXML(QStringLiteral("Document:@:Conclusion,Comments"), base, base + QStringLiteral("prin"));
        rdcXML(QStringLiteral("Document:@:OperationResult/OperationResult,OperationComment"), base,
               base + QStringLiteral("prov"));
        const QStringList prin = pegaisglob->pervStrToSl(base + QStringLiteral("prin.txt"), true);
        const QStringList prov = pegaisglob->pervStrToSl(base + QStringLiteral("prov.txt"), true);
        QFile::remove(base + QStringLiteral("prin.txt"));
        QFile::remove(base + QStringLiteral("prov.txt"));
        if (!prin.value(0).isEmpty()) {
            const bool yes = prin.value(0) == QLatin1String("Accepted");
            setState(yes ? QStringLiteral("акт принят") : QStringLiteral("акт не принят"));
            if (!yes && !prin.value(1).isEmpty())
                lastMsg(0, prin.value(1));
        }
        if (!prov.value(0).isEmpty()) {
            const bool yes = prov.value(0) == QLatin1String("Accepted");
            setState(yes ? QStringLiteral("акт проведён") : QStringLiteral("акт не проведён"));
            if (!yes && !prov.value(1).isEmpty())
                lastMsg(0, prov.value(1));
            break;
        }
    }
    return 0;
}
