// Numbered rests requests of the hall and the warehouse: the list window,
// a new request posted to the transport module, deletion.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

BinTabDsr *EgaisZalSkladOst::ostPozOf(bool zal) const { return zal ? pZoOstPoziciiDsr : pSoOstPoziciiDsr; }

int EgaisZalSkladOst::zsZaprOst(QWidget *parent, bool zal)
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::zsZaprOst: %1").arg(zal ? "true" : "false"));
    flagZal = zal;
    ostPozDsr = ostPozOf(zal);
    lastMsgText.clear();
    if (zsSetEnv(QStringLiteral("ost")) != 0)
        return 1;
    zsCurRow = -1;
    zsLastRow = -1;
    // A list not rebuilt whole opens with the message.
    const int listed = zsCreAktiParm(zsDirPath, zsKind, zsAktiFfn, zsAktiDsr);
    const QString listMsg = lastMsgText;
    EgaisGlob::sortInit(zsAktiDsr, &zsSort);
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::zsZaprOst env: %1").arg(zsAktiFfn));
    EgaisWinServices::TableSetup setup;
    setup.dsr = zsAktiDsr;
    setup.file = zsAktiFfn;
    setup.screen = QStringLiteral("%1/Запрос остатков/Запросы").arg(mestoName);
    setup.title = QStringLiteral("%1. Запросы по остаткам.").arg(mestoName);
    const bool flags[8] = {false, true, false, false, true, false, false, false};
    std::copy(flags, flags + 8, setup.flags);
    int rc = 1;
    EgaisWinServices *ws = EgaisWinServices::services;
    zsTabDlg = ws ? ws->table(
                        parent, setup, [this](const QString &k, int r) { slZsZaprosi(k, r); },
                        [this](const QString &n, int c) { slZsZaprosiSectionPressed(n, c); }, &rc)
                  : nullptr;
    if (!zsTabDlg || (rc != 0 && rc != 2)) {
        lastMsg(1, QStringLiteral("Ошибка открытия окна %1").arg(rc));
        delete zsTabDlg;
        zsTabDlg = nullptr;
        return 1;
    }
    zsTabDlg->browse(0, 0, listed != 0 ? TypeErrText_(1, listMsg) : TypeErrText_());
    delete zsTabDlg;
    zsTabDlg = nullptr;
    return 0;
}

void EgaisZalSkladOst::slZsZaprosi(const QString &key, int row)
{
    const int n = fileKesh ? fileKesh->getRowsOfFile(zsAktiFfn, false) : 0;
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::slZsZaprosi: %1 %2 %3").arg(key).arg(row).arg(n));
    lastMsgText.clear();
    if (key == QLatin1String("ROW")) {
        zsCurRow = row;
        return;
    }
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::slZsZaprosi last: %1 %2 %3").arg(key).arg(row).arg(zsLastRow));
    int rc = 0;
    QWidget *parent = zsWidget;
    if (key == QLatin1String("PROSMOTR")) {
        zsCurRow = row;
        rc = zsProsmZaprOst(parent) ? 1 : 0;
    } else if (key == QLatin1String("PROVOTV")) {
        zsCurRow = zsLastRow;
        rc = zsProvZaprOst(parent);
    } else if (key == QLatin1String("ZAPROST")) {
        rc = zsNewZaprOst(parent);
        zsCurRow = -1;
        zsLastRow = -1;
    } else if (key == QLatin1String("UDALZO")) {
        zsCurRow = row;
        rc = zsUdalZaprOst();
        if (rc != 0) {
            zsLastRow = -1;
            ++zsCurRow;
        }
    } else if (!flagZal && key == QLatin1String("VZAL")) {
        zsCurRow = row;
        rc = soOstZal(zsTabDlg);
    } else if (!flagZal && key == QLatin1String("PROVZAL")) {
        zsCurRow = row;
        rc = soProvZal(parent);
    } else {
        return;
    }
    if (rc == 4)
        return;
    if (zsCreAktiParm(zsDirPath, zsKind, zsAktiFfn, zsAktiDsr) != 0 && rc == 0)
        rc = 1;
    if (zsTabDlg) {
        const int rows = fileKesh ? fileKesh->getRowsOfFile(zsAktiFfn, false) : 0;
        const int cur = rows > 0 ? qBound(0, zsCurRow, rows - 1) : 0;
        zsTabDlg->reOutTabWid(cur);
        if (rc != 0 || !lastMsgText.isEmpty())
            zsTabDlg->errorErrText(TypeErrText_(rc, lastMsgText));
    }
}

void EgaisZalSkladOst::slZsZaprosiSectionPressed(const QString &name, int col)
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::slZsZaprosiSectionPressed: %1 %2").arg(name).arg(col));
    if (pegaisglob)
        pegaisglob->sortFile(zsAktiFfn, zsAktiDsr, &zsSort, col, &zsCurRow);
    if (zsTabDlg)
        zsTabDlg->reOutTabWid(zsCurRow);
}

int EgaisZalSkladOst::zsNewZaprOst(QWidget *parent)
{
    zsWidget = parent;
    setNextNomAkt();
    if (zsSetOprSubDir())
        return 1;
    const QString akti = zsGetFfn(QStringLiteral("akti.bin"));
    bindFile(akti, zsAktiDsr);
    // Nothing goes to the module before the request's record is written.
    if (!wrOk(fileKesh->resetFile(akti) >= 0 && fileKesh->dobavRecDflt(akti, 1) == 0, akti)
        || !setFlds(akti, 0, {{QStringLiteral("ном.док."), nomAkt}, {QStringLiteral("состояние"), QStringLiteral("в работе")}})) {
        static_cast<void>(zsUdalZaprOstCur()); // what is left is told by it
        return 1;
    }
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::zsNewZaprOst zsFfn: %1").arg(akti));
    const QString obrName = QStringLiteral("zs_zapros_ostatkov.txt");
    bool ok = false;
    const QString obr = EgaisGlob::readXmlObr(obrName, &ok);
    if (!ok) {
        static_cast<void>(zsUdalZaprOstCur()); // what is left is told by it
        lastMsg(1, QStringLiteral("Ошибка чтения файла <%1>").arg(obrName));
        return 1;
    }
    const QString txt = fillObr(obr, {QStringLiteral("%fsrar_id"), QStringLiteral("%Shop_v2")},
                                {pegaisglob ? pegaisglob->fsrarId : QString(), docShopV2}, &ok);
    if (!ok || txt.isEmpty()) {
        static_cast<void>(zsUdalZaprOstCur()); // what is left is told by it
        lastMsg(1,
                QStringLiteral("Ошибка формирования файла запроса остатков, образец файл <%1>.").arg(obrName));
        return 1;
    }
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::zsNewZaprOst txt: %1").arg(txt));
    const QByteArray doc = txt.toUtf8();
    {
        QFile f(zsGetFfn(QStringLiteral("zapr.xml")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(doc) != doc.size())
            SysLog::logErrT(QStringLiteral("EgaisZalSkladOst::zsNewZaprOst: не записан %1").arg(f.fileName()));
    }
    setRptExecWin(zsWidget);
    setRptTitle(QStringLiteral("Запрос остатков."));
    const QString title = flagZal ? QStringLiteral("Запрос остатков в торговом зале")
                                  : QStringLiteral("Запрос остатков на складе");
    const QString kv = zsGetFfn(QStringLiteral("kv.xml"));
    bool posted = false;
    if (pegaisadm) {
        const QMetaObject::Connection c = connect(pegaisadm, &EgaisAdmin::snWait, this, &EgaisZalSkladOst::slWait);
        posted = pegaisadm->postDok(QStringLiteral("QueryRests%1.xml").arg(docShop),
                                    QStringLiteral("QueryRests%1").arg(docShopV2), title, doc, kv, true);
        disconnect(c);
    }
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::zsNewZaprOst post: %1 %2 %3").arg(posted).arg(nomAkt, kv));
    if (posted) {
        delRptExecWin();
        // The request is at the module: without its ticket kept it cannot
        // be checked, and the operator is told so.
        if (!setFlds(akti, 0, {{QStringLiteral("квитанция"), pegaisadm->kvitUrl},
                               {QStringLiteral("состояние"), QStringLiteral("квитанция получена")}})) {
            lastMsg(1, QStringLiteral("Запрос остатков отправлен, но его квитанция %1 не записана.").arg(pegaisadm->kvitUrl));
            return 1;
        }
        return 0;
    }
    const QString msg = pegaisadm ? pegaisadm->getLastMsg() : QStringLiteral("Выгрузка %1: нет УТМ.").arg(title);
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::zsNewZaprOst post err: %1").arg(msg));
    delRptExecWin();
    lastMsg(1, msg);
    static_cast<void>(zsUdalZaprOstCur()); // what is left is told by it
    return 1;
}

int EgaisZalSkladOst::zsUdalZaprOst()
{
    lastMsgText.clear();
    EgaisWinServices *ws = EgaisWinServices::services;
    const int answer = ws ? ws->errCase(QStringLiteral("Запрос остатков/Акты"), QStringLiteral("Удалить акт?"),
                                        QStringLiteral("Да"), QStringLiteral("Нет"), zsWidget)
                          : 2;
    if (answer != 1) {
        lastMsg(1, QStringLiteral("Отмена удаления"));
        return 1;
    }
    nomAkt = fileKesh->getReprFromFile(zsAktiFfn, zsCurRow, QStringLiteral("ном.док."), QString()).trimmed();
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::zsUdalZaprOst: %1 %2").arg(zsCurRow).arg(nomAkt));
    if (nomAkt.isEmpty())
        return 0;
    return zsUdalZaprOstCur();
}

int EgaisZalSkladOst::zsUdalZaprOstCur()
{
    const QString dir = zsGetFdn();
    QDir d(dir);
    const QStringList files = d.entryList({QStringLiteral("*.*")}, QDir::Files, QDir::Name);
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::zsUdalZaprOstCur: %1 %2").arg(dir, files.join(QLatin1Char(','))));
    bool all = true;
    for (const QString &f : files) {
        const QString ffn = d.filePath(f);
        if (fileKesh)
            static_cast<void>(fileKesh->removeFile(ffn)); // the file itself is removed and checked just below
        QFile::remove(ffn);
        if (QFileInfo::exists(ffn))
            all = false;
    }
    QDir().rmdir(dir);
    if (!all) {
        lastMsg(1, QStringLiteral("Не удалены файлы запроса %1.").arg(nomAkt));
        return 1;
    }
    return 0;
}
