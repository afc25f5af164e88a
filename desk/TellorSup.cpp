// The store of deferred receipts: paid sale receipts with alcohol or beer
// that wait in the folder "sup" of the work folder until they may be
// registered. A file holds the receipt's journal records between a SUPNACH
// and a SUPKON record, with a SUPFLAG record second; its readable twin lies
// beside it. Numbers go on from the highest file on the disk.

#include "desk/Tellor.h"

#include <QDir>
#include <QFile>

#include "app/SysLoad.h"
#include "common/DateTimeText.h"
#include "common/FileUtils.h"
#include "directories/SpravTov.h"
#include "egais/EgaisTellor.h"
#include "exchange/korvex/DusKorvex.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "journal/SupFiles.h"
#include "marking/KtnPrd.h"
#include "settings/NastrTerm.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

bool Tellor::initSUP()
{
    if (!sysAdm || sysAdm->getBinFileSubdir(QString(), QStringLiteral("ЕГАИС:отложенные чеки")).isEmpty())
        SysLoad::logTabNoFile(QStringLiteral("ЕГАИС:отложенные чеки"));
    supSubdir = ::supSubdir();
    supDir = srabPath + QLatin1Char('/') + supSubdir;
    const bool ok = QDir().mkpath(supDir);
    storeMoveRecover();
    supLastNom = maxSupChek();
    connect(this, &Tellor::sgOtlChekOpr, this, &Tellor::slOtlChekOpr, Qt::UniqueConnection);
    SysLoad::logText(QStringLiteral("Tellor::initSUP: %1 %2 %3").arg(supDir).arg(ok).arg(supLastNom));
    return ok;
}

QString Tellor::supFfn(int n) const
{
    return supDir + QLatin1Char('/') + supFileName(n);
}

int Tellor::supFnToNom(const QString &name)
{
    bool ok = false;
    const int n = name.left(6).toInt(&ok);
    return ok ? n : 0;
}

QStringList Tellor::supList()
{
    if (supDir.isEmpty())
        return QStringList();
    const QStringList names =
        QDir(supDir).entryList(QStringList{QStringLiteral("*.sup.bin")}, QDir::Files, QDir::Name);
    supCount = names.size();
    return names;
}

int Tellor::cntSupChek()
{
    return supList().size();
}

int Tellor::maxSupChek()
{
    int mx = 0;
    for (const QString &n : supList())
        mx = qMax(mx, supFnToNom(n));
    return mx;
}

QString Tellor::minSupChekFn(int n)
{
    for (const QString &name : supList())
        if (n == -1 || supFnToNom(name) > n)
            return name;
    return QString();
}

int Tellor::isChekSUP()
{
    if (!pjcc)
        return 0;
    const bool alk = (pegaiskas && pegaiskas->testEgais(pjcc, nullptr)) || (pktnprd && pktnprd->testPivTovSUP(pjcc));
    if (!alk)
        return 0;
    if (flSupEgaisErr)
        return 1;
    if (!pegaiskas || !pegaiskas->getParmSUP())
        return 0;
    if (!testVremProdChekSUP())
        return 1;
    return testFrChekSUP() ? 0 : 1;
}

bool Tellor::testVremProdChekSUP()
{
    if (!pjcc || !jrn)
        return true;
    for (int i = 0; i < pjcc->getRecCount(); ++i) {
        QByteArray r = pjcc->getRec(i);
        if (jrn->getOper(&r) != jrn->kopTOV)
            continue;
        QByteArray tov = jrn->getTovFromRec(r);
        if (pegaiskas && pegaiskas->ifAlkEgais(&tov, alkTov, false)) {
            if (!testAlkVremProdSUP(tov, false))
                return false;
        } else if ((pktnprd && pktnprd->ifPivKTNSUP(&tov)) || (pegaiskas && pegaiskas->ifPivEgais(&tov))) {
            if (!testAlkVremProdSUP(tov, true))
                return false;
        }
    }
    return true;
}

// A return needs no sale-time test: an open receipt that is not a sale, or
// return-entry mode with none open. Otherwise a receipt about to open takes
// its start moment now.
bool Tellor::supTimeFree()
{
    if (!holdsReceipt(pjcc)) {
        if (flVzv)
            return true;
        setBegChekDT();
        return false;
    }
    chekHeader(pjcc);
    return pjcc->chekType != 2;
}

bool Tellor::testAlkVremProdSUP(QByteArray tov, bool piv)
{
    if (supTimeFree())
        return true;
    if (pduskorvex) {
        const int rc = pduskorvex->testAlkVremProd(&tov);
        if (rc == 0)
            return true;
        if (rc == 1)
            return false;
    }
    if (!pegaiskas || pegaiskas->vremProdAlk == pegaiskas->vremProdSpravTov)
        return testVremProdSUP(tov);
    const QTime from = piv ? pegaiskas->pivOt : pegaiskas->kraOt;
    const QTime to = piv ? pegaiskas->pivDo : pegaiskas->kraDo;
    if (from == to)
        return true;
    return testVremOtDo(from, to, begChekTime);
}

bool Tellor::testVremProdSUP(QByteArray tov)
{
    if (!spravtov || !spravtov->tovDsr || !TabDsr::getTabFld(spravtov->tovDsr, QStringLiteral("нач.прод."))
        || !TabDsr::getTabFld(spravtov->tovDsr, QStringLiteral("кон.прод.")))
        return true;
    if (supTimeFree())
        return true;
    const QString fmt = QStringLiteral("hh:mm");
    const QString fromText = spravtov->getReprFromRecord(tov, QStringLiteral("нач.прод."), QString());
    const QString toText = spravtov->getReprFromRecord(tov, QStringLiteral("кон.прод."), QString());
    if (flSupDbg)
        SysLoad::logText(QStringLiteral("Tellor::testVremProdSUP: %1 %2 %3").arg(fromText, toText, begChekTime.toString()));
    const QTime from = QTime::fromString(fromText, fmt);
    const QTime to = QTime::fromString(toText, fmt);
    if (from == to)
        return true;
    // One end unreadable: the item has no hours of its own.
    if (!from.isValid() || !to.isValid())
        return true;
    return testVremOtDo(from, to, begChekTime);
}

bool Tellor::testFrChekSUP()
{
    if (!pegaiskas || !pegaiskas->fldPriznAlk)
        return false;
    QList<int> otd;
    if (pegaiskas->kontrKra)
        otd << pegaiskas->otdelKra;
    if (pegaiskas->kontrPiv)
        otd << pegaiskas->otdelPiv;
    int nOut = 0, nIn = 0;
    if (!otd.isEmpty() && pjcc)
        pjcc->testOtd(&otd, &nOut, &nIn);
    if (nIn == 0)
        return true;
    return dopfiscReg && flDopFrOk;
}

// The deferred file comes first: it is written whole beside its place and
// renamed in before anything is journalled. When it cannot be written the
// receipt stays at the desk as it was and its number is not spent; when the
// journal refuses the copy the file is taken back.
int Tellor::saveSupChek()
{
    // Register errors waiting alone are no receipt to defer.
    if (!holdsReceipt(pjcc))
        return 0;
    Jrn &j = *jrn;
    const QByteArray before = pjcc->getChek();
    const int n = supLastNom + 1;
    const QString fn = supFfn(n);
    QString txt = fn;
    txt.replace(txt.size() - 4, 4, QStringLiteral(".txt"));
    SysLoad::logText(QStringLiteral("Tellor::saveSupChek: %1").arg(fn));

    pjcc->replRec(0, creKasIdfRec(QStringLiteral("SUPNACH"), n, chekType, true));
    pjcc->remAllKop(j.kopSUPFLAG);
    pjcc->insRec(0, j.creKopRec(QStringLiteral("SUPFLAG")));
    const QByteArray kon = creKasIdfRec(QStringLiteral("SUPKON"), n, chekType, true);
    const int k = pjcc->findRecKop(j.kopCHEKKON);
    if (k >= 0)
        pjcc->replRec(k, kon);
    else
        chekPut(pjcc, kon);
    const QByteArray image = pjcc->getChek();

    const auto failed = [&](const QString &why) {
        SysLoad::logErrT(QStringLiteral("Tellor::saveSupChek: %1 %2").arg(why, fn));
        chekReplace(pjcc, before, true);
        outError(1, QStringLiteral("Отложенный чек"), QStringLiteral("Ошибка сохранения"));
        minSupChekFn(-1);
        outChekStat();
        return 1;
    };
    if (!putBegin(fn))
        return failed(QStringLiteral("нет записи о переносе"));
    chekReplace(pjcctmp, image, false);
    if (!pjcctmp->unload(fn)) {
        pjcctmp->clear();
        QFile::remove(fn);
        takeEnd();
        return failed(QStringLiteral("файл не записан"));
    }
    chekAppend(pjcctmp, image, false);
    if (!pjcctmp->unload()) {
        pjcctmp->clear();
        // The receipt goes back to the desk: the store's copy goes for good.
        static_cast<void>(dropStoreFile(fn));  // a file that will not go is listed in the store, as before
        takeEnd();
        return failed(QStringLiteral("копия не записана в журнал"));
    }
    supLastNom = n;
    pjcc->dbgChekToTxtFile(txt);
    pjcc->clear();
    // The store has the receipt: when the disk still holds it as open the
    // note stays, so that the next start empties the open receipt's file.
    const bool cleared = pjcc->toFile();
    if (cleared)
        takeEnd();
    endChek(QStringLiteral("saveSupChek"));
    minSupChekFn(-1);
    outChekStat();
    if (!cleared) {
        SysLoad::logErrT(QStringLiteral("Tellor::saveSupChek: файл открытого чека не очищен, %1 в хранилище").arg(fn));
        outError(1, QStringLiteral("Отложенный чек"),
                 QStringLiteral("Чек сохранён, но файл открытого чека не очищен на диске. Перезапустите кассу."));
        return 1;
    }
    return 0;
}

int Tellor::restSupChek(const QString &name, bool toTmp)
{
    QByteArray image;
    if (!readWhole(supDir + QLatin1Char('/') + name, &image))
        return 1;
    Jrn &j = *jrn;
    if (toTmp) {
        chekReplace(pjcctmp, image, false);
        QByteArray r0 = pjcctmp->getRec(0);
        chekType = TabDsr::intFromRec(&r0, j.kiChekType);
        chekHeader(pjcctmp);
        pjcctmp->tovReport();
        return 0;
    }
    // Never into a receipt that holds records: that sale would be merged.
    if (pjcc->getRecCount() > 0) {
        SysLoad::logErrT(QStringLiteral("Tellor::restSupChek: чек открыт, %1 не восстановлен").arg(name));
        return 1;
    }
    chekAppend(pjcc, image, false);
    QByteArray r0 = pjcc->getRec(0);
    chekType = TabDsr::intFromRec(&r0, j.kiChekType);
    pjcc->replRec(0, creKasIdfRec(QStringLiteral("CHEKNACH"), lastFrStat.lastChek + 1, chekType, true));
    for (int op : {j.kopSUPNACH, j.kopSUPKON, j.kopSUPOTMNACH, j.kopSUPOTMKON})
        if (op != 0)
            pjcc->remAllKop(op);
    chekHeader(pjcc);
    koCancel(QString());
    return 0;
}

int Tellor::remSupChek(const QString &name)
{
    const QString fn = supDir + QLatin1Char('/') + name;
    QString txt = fn;
    if (txt.endsWith(QStringLiteral(".bin")))
        txt.replace(txt.size() - 4, 4, QStringLiteral(".txt"));
    QFile::remove(txt);
    return dropStoreFile(fn) || !QFile::exists(fn) ? 0 : 1;
}
