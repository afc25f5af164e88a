// Write-off of sold beer: the sheet made of the hall's beer rests with every
// quantity 0, the quantities sold typed into it, the write-off positions and
// the act record built from it.
#include "egais/stock/EgaisZalSkladOst.h"
#include "common/ForeignGround.h"
#include "common/FileUtils.h"

#include "common/SysLog.h"
#include "common/Globals.h"
#include "egais/EgaisGlob.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

} // namespace

QString EgaisZalSkladOst::prodAktFld(const char *field) const
{
    return fileKesh->getRowsOfFile(pivoSpisProdAktiFfn, false) > 0
               ? fileKesh->getReprFromFile(pivoSpisProdAktiFfn, 0, u(field), QString::fromLatin1(fmtPlain)).trimmed()
               : QString();
}

int EgaisZalSkladOst::alkProdKolClear()
{
    const int n = fileKesh->getRowsOfFile(pivOstFfn, false);
    if (fileKesh->getRowsOfFile(pivoProdFfn, false) != n) {
        lastMsg(1, QStringLiteral("Нет проданного по пиву."));
        return 1;
    }
    for (int r = 0; r < n; ++r)
        if (!wrOk(fileKesh->setIntToFile(pivoProdFfn, r, QStringLiteral("кол-во"), 0), pivoProdFfn))
            return 1;
    return 0;
}

int EgaisZalSkladOst::setAlkZalSpProdAkti(int n)
{
    const QDate today = now().date();
    nomAkt = QStringLiteral("SPISPROD") + today.toString(QStringLiteral("yyMMdd"));
    const QString f = pivoSpisProdAktiFfn;
    if (fileKesh->getRowsOfFile(f, false) == 0 && !wrOk(fileKesh->dobavRecDflt(f, 1) == 0, f))
        return 1;
    return setFlds(f, 0,
                   {{u("ном.док."), nomAkt},
                    {u("состояние"), u("в работе")},
                    {u("дата Акта"), today.toString(QStringLiteral("yyyy-MM-dd"))},
                    {u("позиций"), QString::number(n)},
                    {u("комент.Акта"), u("Списание проданного.")}})
               ? 0
               : 1;
}

int EgaisZalSkladOst::alkCountProdPoz()
{
    if (!TabDsr::getTabFld(pZoOstPoziciiDsr, QStringLiteral("кол-во"))) {
        lastMsg(1, QStringLiteral("Ошибка описателя позиций файла списания."));
        return 0;
    }
    const int n = qMin(fileKesh->getRowsOfFile(pivOstFfn, false), fileKesh->getRowsOfFile(pivoProdFfn, false));
    int count = 0;
    for (int r = 0; r < n; ++r)
        if (fileKesh->getInt64FromFile(pivoProdFfn, r, QStringLiteral("кол-во")) > 0)
            ++count;
    return count;
}

int EgaisZalSkladOst::alkCreSpisProdPoz()
{
    lastMsgText.clear();
    if (!TabDsr::getTabFld(pZoOstPoziciiDsr, QStringLiteral("кол-во"))) {
        lastMsg(1, QStringLiteral("Ошибка описателя позиций файла списания."));
        return 1;
    }
    // The positions replace the act's old ones in one step: a write that
    // fails leaves the old positions whole, as the act's count tells them.
    const int n = qMin(fileKesh->getRowsOfFile(pivOstFfn, false), fileKesh->getRowsOfFile(pivoProdFfn, false));
    const int recLen = pZoOstPoziciiDsr ? pZoOstPoziciiDsr->recLen : 0;
    QByteArray recs;
    int added = 0;
    for (int r = 0; r < n; ++r) {
        if (fileKesh->getInt64FromFile(pivoProdFfn, r, QStringLiteral("кол-во")) <= 0)
            continue;
        const QByteArray rec = fileKesh->getRec(pivoProdFfn, r);
        if (recLen <= 0 || rec.size() != recLen) {
            lastMsg(1, QStringLiteral("Ошибка создания файла списания. Позиция %1").arg(r + 1));
            return 1;
        }
        recs += rec;
        ++added;
    }
    if (!wrOk(fileKesh->setFile(pivoSpisProdFfn, recs), pivoSpisProdFfn))
        return 1;
    return setAlkZalSpProdAkti(added);
}

int EgaisZalSkladOst::alkSpisProd(QWidget *parent)
{
    prodParent = parent;
    lastMsgText.clear();
    alkMesto = QStringLiteral("Зал");
    alkSpisVid = QStringLiteral("проданного");
    if (alkSetParm() != 0)
        return 1;
    bindFile(pivOstFfn, pZoOstPoziciiDsr);
    bindFile(pivoProdFfn, pZoOstPoziciiDsr);
    bindFile(alkSpisPozFfn, pZoOstPoziciiDsr);
    if (!QFileInfo::exists(pivOstFfn) || fileKesh->getRowsOfFile(pivOstFfn, false) <= 0) {
        lastMsg(1, QStringLiteral("Нет остатков по пиву"));
        return 1;
    }
    if (!alkWholeActs(alkSpisAktiFfn, alkSpisAktiDsr))
        return 1;
    zsWidget = parent;
    return alkRunHallWin(parent, alkSpisAktiFfn, alkSpisAktiDsr, QStringLiteral("АлкогольЗал/СписаниеПроданного"),
                         QStringLiteral("Пиво. %1. Списание проданного.").arg(alkMesto),
                         [this](const QString &k, int r) { slAlkSpisProd(k, r); });
}

void EgaisZalSkladOst::slAlkSpisProd(const QString &key, int)
{
    EgaisWinServices::Table *t = invDlg;
    int rc;
    lastMsgText.clear();
    if (key == QLatin1String("CREPOZ"))
        rc = alkCreProdPoz();
    else if (key == QLatin1String("PROSMPOZ"))
        rc = alkProsmSpisProdPoz();
    else if (key == QLatin1String("SPISPOZ"))
        rc = alkSpisPoz();
    else if (key == QLatin1String("PROVSPIS"))
        rc = alkProvSpis();
    else if (key == QLatin1String("KOMSPIS"))
        rc = alkKomSpis();
    else if (key == QLatin1String("VARHIV"))
        rc = alkZalToArh();
    else
        return;
    alkShowKeyResult(t, rc);
}

int EgaisZalSkladOst::alkCreProdPoz()
{
    // The act in hand is not replaced while EGAIS may still take it.
    const QString nom = prodAktFld("ном.док.");
    const QString state = prodAktFld("состояние");
    if (!nom.isEmpty() && nom != u("нет акта") && aktStatOtpravlen.contains(state)) {
        lastMsg(1, QStringLiteral("Акт %1 ожидает ответа ЕГАИС. Состояние <%2>.").arg(nom, state));
        return 1;
    }
    // The answers of the last act go to the archive under its number, so
    // that a check of the new act never reads them.
    const QStringList tickets = alkZalOstDir.isEmpty()
                                    ? QStringList()
                                    : ForeignGround::plainFiles(alkZalOstDir, {QStringLiteral("tzprodTicket*.xml")});
    if (!tickets.isEmpty()) {
        const QString root = pegaisglob ? pegaisglob->obmZalOstDir : sobmPath + QStringLiteral("/ostalk/alkzalost/");
        const QString base = root + QString(nom.isEmpty() ? QStringLiteral("akt") : nom).remove(QLatin1Char('/'));
        QString dir = base;
        for (int i = 2; entryExists(dir); ++i)
            dir = base + QStringLiteral("_%1").arg(i);
        if (!mkpath(dir)) {
            lastMsg(1, QStringLiteral("Не создана папка <%1>.").arg(dir));
            return 1;
        }
        // the archive lies in the exchange folder: each answer made anew
        // there, never through a link
        for (const QString &t : tickets) {
            const QString from = alkZalOstDir + t;
            const std::optional<QByteArray> bytes = baFromFileOpt(from);
            if (!bytes || !ForeignGround::createNew(dir + QLatin1Char('/') + t, *bytes) || !remFile(from)) {
                lastMsg(1, QStringLiteral("Ошибка перемещения файла %1 в архив.").arg(t));
                return 1;
            }
        }
    }
    if (fileKesh->getRowsOfFile(pivoSpisProdAktiFfn, false) > 0
        && !setFlds(pivoSpisProdAktiFfn, 0, {{u("квитанция"), QString()}, {u("комент.Ответа"), QString()}}))
        return 1;
    if (!wrOk(fileKesh->setFile(pivoProdFfn, QByteArray()), pivoProdFfn))
        return 1;
    if (!fileKesh->fileCopy(pivOstFfn, pivoProdFfn)) {
        lastMsg(1, QStringLiteral("Ошибка копирования файла %1.").arg(pivOstFfn));
        return 1;
    }
    if (alkProdKolClear() != 0 || setAlkZalSpProdAkti(0) != 0)
        return 1;
    // The new sheet sells nothing: no positions of an older sheet remain.
    if (!wrOk(fileKesh->setFile(pivoSpisProdFfn, QByteArray()), pivoSpisProdFfn))
        return 1;
    return alkProsmSpisProdPoz();
}

int EgaisZalSkladOst::alkProsmSpisProdPoz()
{
    const QDate today = now().date();
    const QString todayNom = QStringLiteral("SPISPROD") + today.toString(QStringLiteral("yyMMdd"));
    const int before = alkCountProdPoz();
    // An act still in work takes today's number when the sheet closes; one
    // that went keeps its own, and the title shows the number the act has
    // or gets.
    const QString aktNom = prodAktFld("ном.док.");
    const QString aktState = prodAktFld("состояние");
    const bool hasAkt = !aktNom.isEmpty() && aktNom != u("нет акта");
    const bool went = hasAkt && !aktState.isEmpty() && !aktStatVrabote.contains(aktState);
    const QString nom = went ? aktNom : todayNom;
    const QString dat = went ? prodAktFld("дата Акта") : today.toString(QStringLiteral("yyyy-MM-dd"));
    EgaisWinServices *ws = EgaisWinServices::services;
    if (!ws) {
        lastMsg(1, QStringLiteral("Ошибки открытия окна"));
        return 1;
    }
    EgaisWinServices::TableSetup setup;
    // An empty list still opens: a new act has no positions yet.
    const bool flags[8] = {true, true, false, false, false, false, false, false};
    std::copy(flags, flags + 8, setup.flags);
    setup.dsr = pZoOstPoziciiDsr;
    setup.file = pivoProdFfn;
    setup.screen = QStringLiteral("АлкогольЗал/Инвентаризация/Позиции");
    setup.title = QStringLiteral("%1. Списание проданного № %2. От %3").arg(alkMesto, nom, dat);
    int rc = 0;
    prodDlg = ws->table(prodParent, setup, [this](const QString &k, int r) { slProsmProdPoz(k, r); }, nullptr, &rc);
    if (!prodDlg || (rc != 0 && rc != 2)) {
        delete prodDlg;
        prodDlg = nullptr;
        lastMsg(1, QStringLiteral("Ошибка открытия окна %1").arg(rc));
        return 1;
    }
    prodDlg->setVvod(0, QStringLiteral(" Факт. кол-во"));
    prodDlg->browse(0, 0, TypeErrText_(0, QString()));
    delete prodDlg;
    prodDlg = nullptr;
    // What is sent is the sheet as typed: the positions follow it, unless
    // the act already went (a sent or conducted act never becomes "в
    // работе" again, so it is not written off twice). An act in work begun
    // on another day takes the number its title showed.
    if (alkCountProdPoz() != before) {
        if (went) {
            lastMsg(1, QStringLiteral("Акт %1 в состоянии <%2>. Количества не вошли в акт.").arg(aktNom, aktState));
            return 1;
        }
        return alkCreSpisProdPoz();
    }
    if (hasAkt && !went && aktNom != todayNom)
        return alkCreSpisProdPoz();
    return 0;
}

void EgaisZalSkladOst::slProsmProdPoz(const QString &key, int row)
{
    if (!prodDlg || !pegaisglob)
        return;
    if (pegaisglob->addCharDecP(-1, key, prodDlg))
        return;
    if (key == QLatin1String("SBROS")) {
        pegaisglob->vvodClear(prodDlg, false);
    } else if (key == QLatin1String("IZMKOL")) {
        bool changed = false;
        pegaisglob->vvodIzmKol(pivoProdFfn, row, prodDlg, &changed);
    }
}

int EgaisZalSkladOst::alkAvtSpisProd(QWidget *)
{
    lastMsgText.clear();
    lastMsg(1, QStringLiteral("Отчёт не реализован"));
    return 1;
}

int EgaisZalSkladOst::alkAvtSpsInv(QWidget *parent)
{
    return alkAvtSpisProd(parent);
}
