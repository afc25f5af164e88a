// The transfer of a warehouse rests request into the sales hall: the
// "TransferToShop" act kept beside the request, its state mirrored into the
// request, its answers; and the read-only view of the warehouse-to-hall acts.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kOtvet = QStringLiteral("получен ответ");

} // namespace

QString EgaisZalSkladOst::perFld(const QString &field) const
{
    return fileKesh->getReprFromFile(perAktiFfn, 0, field, QString()).trimmed();
}

bool EgaisZalSkladOst::perOpen()
{
    perAktiFfn = zsGetFfn(QStringLiteral("zsakti.bin"));
    perOstFfn = zsGetFfn(QStringLiteral("ost.bin"));
    bindFile(perOstFfn, pSoOstPoziciiDsr);
    if (!perAktiDsr) {
        SysLog::logErrT(QStringLiteral("Нет описателя файла ЕГАИС/Акты торг.зал-склад."));
        return false;
    }
    if (!bindNewFile(perAktiFfn, perAktiDsr))
        return false;
    if (fileKesh->getRowsOfFile(perAktiFfn, false) <= 0 && !wrOk(fileKesh->dobavRecDflt(perAktiFfn, 1) == 0, perAktiFfn))
        return false;
    return true;
}

int EgaisZalSkladOst::soOstZal(EgaisWinServices::Table *dlg)
{
    perWidget = dlg ? dlg->widget() : zsWidget;
    lastMsgText.clear();
    nomAkt = fileKesh->getReprFromFile(zsAktiFfn, zsCurRow, QStringLiteral("ном.док."), QString()).trimmed();
    perOstStat = fileKesh->getReprFromFile(zsAktiFfn, zsCurRow, QStringLiteral("состояние"), QString()).trimmed();
    if (nomAkt.isEmpty() || !perOstStat.contains(kOtvet)) {
        lastMsg(1, QStringLiteral("На запрос остатков не получен ответ."));
        return 1;
    }
    if (!perOpen())
        return 1;
    if (perOstStat != kOtvet && perOstStat != kOtvet + QStringLiteral("; в зал:в работе")) {
        lastMsg(1, QStringLiteral("См. состояние акта."));
        return 1;
    }
    // Nothing goes to the module before the act's header is written.
    if (!statZalToOst(QStringLiteral("в работе"))
        || !setFlds(perAktiFfn, 0,
                    {{QStringLiteral("ном.док."), nomAkt},
                     {QStringLiteral("тип док."), QStringLiteral("в торг.зал")},
                     {QStringLiteral("номер Акта"), nomAkt},
                     {QStringLiteral("дата Акта"), now().toString(QStringLiteral("yyyy-MM-dd"))},
                     {QStringLiteral("комент.Акта"), QStringLiteral("Перемещение остатков в торговый зал")}}))
        return 1;
    return otpravZal();
}

int EgaisZalSkladOst::otpravZal()
{
    if (perFld(QStringLiteral("состояние")) != QStringLiteral("в работе")) {
        lastMsg(1, QStringLiteral("Состояние акта не <в работе>"));
        return 1;
    }
    perNomDok = perFld(QStringLiteral("ном.док.")).toInt();
    const QByteArray doc = creSkladToZal();
    if (doc.isEmpty())
        return 1;
    if (!pegaisadm) {
        lastMsg(1, QStringLiteral("Нет связи с УТМ."));
        return 1;
    }
    const bool posted = postTransferToShop(perWidget, doc, zsGetFfn(QStringLiteral("zsakv%1.xml").arg(perNomDok)));
    if (!posted) {
        lastMsg(1, pegaisadm->getLastMsg());
        return 1;
    }
    // The act is at the module: without its ticket kept it cannot be
    // checked, and it must not go twice.
    if (!statZalToOst(QStringLiteral("квитанция получена"))
        || !setFld(perAktiFfn, 0, QStringLiteral("квитанция"), pegaisadm->kvitUrl)) {
        lastMsg(1, QStringLiteral("Акт отправлен, но его квитанция %1 не записана.").arg(pegaisadm->kvitUrl));
        return 1;
    }
    lastMsg(0, QStringLiteral("Квитанция получена, проверьте ответ позже."));
    return 0;
}

QByteArray EgaisZalSkladOst::creSkladToZal()
{
    const QString nom = perFld(QStringLiteral("номер Акта")), dat = perFld(QStringLiteral("дата Акта"));
    if (nom.isEmpty() || dat.isEmpty()) {
        lastMsg(1, QStringLiteral("В акте незаполнены поля <номер Акта> и/или <дата Акта>"));
        return QByteArray();
    }
    return creTransferToShop(perOstFfn, nom, dat, zsGetFfn(QStringLiteral("vtorgzal%1.xml").arg(perNomDok)));
}

bool EgaisZalSkladOst::statZalToOst(const QString &state)
{
    if (!setFld(perAktiFfn, 0, QStringLiteral("состояние"), state))
        return false;
    perOstStat = kOtvet + QStringLiteral("; в зал:") + state;
    const QString akti = zsGetFfn(QStringLiteral("akti.bin"));
    bindFile(akti, zsAktiDsr);
    if (!setFld(akti, 0, QStringLiteral("состояние"), perOstStat))
        return false;
    return zsCurRow < 0 || zsCurRow >= fileKesh->getRowsOfFile(zsAktiFfn, false)
           || setFld(zsAktiFfn, zsCurRow, QStringLiteral("состояние"), perOstStat);
}

int EgaisZalSkladOst::soProvZal(QWidget *parent)
{
    lastMsgText.clear();
    nomAkt = fileKesh->getReprFromFile(zsAktiFfn, zsCurRow, QStringLiteral("ном.док."), QString()).trimmed();
    zsWidget = parent;
    perWidget = parent;
    const QString akti = zsGetFfn(QStringLiteral("akti.bin"));
    bindFile(akti, zsAktiDsr);
    if (!perOpen())
        return 1;
    const QString st = fileKesh->getReprFromFile(akti, 0, QStringLiteral("состояние"), QString()).trimmed();
    if (nomAkt.isEmpty() || !st.contains(kOtvet + QLatin1Char(';')) || st.contains(QStringLiteral("в зал:в работе"))) {
        lastMsg(1, QStringLiteral("Не было перемещения в зал"));
        return 1;
    }
    return provZal();
}

int EgaisZalSkladOst::provZal()
{
    perNomDok = perFld(QStringLiteral("ном.док.")).toInt();
    if (zalTransferDone(perFld(QStringLiteral("состояние"))))
        return 0;
    const QString prefix = QStringLiteral("zs%1").arg(perNomDok);
    if (!fetchActAnswers([this](const QString &f) { return perFld(f); }, perWidget,
                         QStringLiteral("Проверка ответа на акт перемещения в торговый зал"), prefix,
                         zsGetFdn() + QLatin1Char('/')))
        return 1;
    QDir d(zsGetFdn());
    const QStringList tickets = d.entryList({prefix + QStringLiteral("Ticket*.xml")}, QDir::Files, QDir::Name);
    if (tickets.isEmpty()) {
        lastMsg(1, QStringLiteral("Нет ответа от ЕГАИС, проверьте ответ позже."));
        return 1;
    }
    int rc = 0;
    for (const QString &t : tickets) {
        const QString base = d.filePath(t.left(t.size() - 4));
        QStringList prin, prov;
        if (!readTransferTicket(base, &prin, &prov)) {
            rc = 1;
            continue;
        }
        for (const auto &r : {qMakePair(prin, false), qMakePair(prov, true)}) {
            if (r.first.value(0).isEmpty())
                continue;
            const bool yes = r.first.value(0) == QLatin1String("Accepted");
            if (!statZalToOst(r.second ? (yes ? QStringLiteral("акт проведён") : QStringLiteral("акт не проведён"))
                                       : (yes ? QStringLiteral("акт принят") : QStringLiteral("акт не принят"))))
                rc = 1;
            if (!yes && !r.first.value(1).isEmpty())
                lastMsg(1, r.first.value(1));
        }
    }
    lastMsg(rc, QStringLiteral("Перемещение товара в торговый зал, см. состояние акта."));
    return rc;
}

int EgaisZalSkladOst::zsSetEnvSkladToZal()
{
    ostPozDsr = pSoOstPoziciiDsr;
    if (skladZalDir.isEmpty())
        skladZalDir = QStringLiteral("skladzal");
    skladZalPath = srabPath + QStringLiteral("/%1/%2/").arg(dirZalSklad, skladZalDir);
    skladOstDir = QString(ostDirMask).replace(QLatin1Char('*'), QStringLiteral("sklad"));
    skladOstPath = srabPath + QStringLiteral("/%1/%2/").arg(dirZalSklad, skladOstDir);
    if (zsCreDir(dirZalSklad, skladZalDir) != 0)
        return 1;
    skladZalAktiFfn = skladZalPath + QStringLiteral("akti.bin");
    skladOstAktiFfn = skladOstPath + QStringLiteral("akti.bin");
    if (!bindNewFile(skladZalAktiFfn, perAktiDsr))
        return 1;
    // Without the warehouse's requests file there are no rests to move.
    bindFile(skladOstAktiFfn, pZsZaprosiDsr);
    const int n = fileKesh->getRowsOfFile(skladOstAktiFfn, false);
    if (n <= 0) {
        lastMsg(1, QStringLiteral("Нет полученных остатков"));
        return 1;
    }
    skladOstLastRow = n - 1;
    skladOstLastNom = fileKesh->getReprFromFile(skladOstAktiFfn, n - 1, QStringLiteral("ном.док."), QString()).trimmed();
    return zsCreAktiParmNew(skladZalPath, QStringLiteral("zs"), skladZalAktiFfn, perAktiDsr);
}

int EgaisZalSkladOst::soSkladToZal(QWidget *parent)
{
    lastMsgText.clear();
    if (zsSetEnvSkladToZal() != 0)
        return 1;
    EgaisWinServices::TableSetup setup;
    setup.dsr = perAktiDsr;
    setup.file = skladZalAktiFfn;
    setup.screen = QStringLiteral("Постановка на баланс/Акты");
    setup.title = QStringLiteral("Склад. Перемещение в торг. зал. Актов: %1").arg(fileKesh->getRowsOfFile(skladZalAktiFfn, false));
    const bool flags[8] = {false, true, false, false, true, false, false, false};
    std::copy(flags, flags + 8, setup.flags);
    int rc = 1;
    EgaisWinServices *ws = EgaisWinServices::services;
    EgaisWinServices::Table *t = ws ? ws->table(
                                          parent, setup, [this](const QString &k, int r) { slSoSkladToZal(k, r); },
                                          [](const QString &, int) {}, &rc)
                                    : nullptr;
    if (!t) {
        lastMsg(1, QStringLiteral("Ошибка открытия окна %1").arg(rc));
        return 1;
    }
    t->browse(0, 0, TypeErrText_());
    delete t;
    return 0;
}

void EgaisZalSkladOst::slSoSkladToZal(const QString &key, int row)
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::slSoSkladToZal: %1 %2").arg(key).arg(row));
}
