// The link's selection windows (the inventory and the manual unload): the
// window floor's table window over a work file, the marks the operator
// sets in it, the source keys' runs; and the manual unload of the shift
// journals.

#include "exchange/korvex/DusKorvex.h"

#include "common/NetObmen.h"
#include "exchange/Obmen.h"
#include "fiscal/FrTypeSmnRpt.h"
#include "journal/JrnNames.h"
#include "journal/JrnSmen.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QFile>

#include <memory>

namespace {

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
    selFlow.end(r, msgText);
}

// ---- The manual unload ----

int DusKorvex::ruchVigr()
{
    byFlag = false;
    lastMsgClear();
    ruchSfFn = workDir + QStringLiteral("/ruchvigr.bin");
    BinTabDsr* dsr = tabDsr ? tabDsr->getBinTabDsr(QStringLiteral("Ручная выгрузка")) : nullptr;
    if (!dsr || !fileKesh) {
        lastMsg(102, tr("Нет описателя файла - <%1>.").arg(ruchSfFn));
        return 1;
    }
    fileKesh->setFileAttr(ruchSfFn, dsr, false, false, true);
    QList<ParaZI> shifts;
    creJrnList(QStringLiteral(".jrn"), &shifts);
    if (shifts.isEmpty()) {
        lastMsg(102, tr("Нет журналов"));
        return 1;
    }
    QList<ParaZI> unloaded;
    creJrnList(QStringLiteral(".jro"), &unloaded);
    QFile::remove(ruchSfFn);
    QFile out(ruchSfFn);
    if (!out.open(QIODevice::WriteOnly)) {
        lastMsg(102, tr("Не открыт рабочий файл для записи - <%1>.").arg(ruchSfFn));
        return 1;
    }
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    auto dt = [](const QDate& d, const QTime& t) {
        return d.toString(QStringLiteral("dd-MM-yy")) + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm"));
    };
    for (const ParaZI& zi : qAsConst(shifts)) {
        const FrTypeSmnRpt r = jrnsmen ? jrnsmen->getSmnRpt(zi) : FrTypeSmnRpt();
        if (!jrnsmen || r.rc != 0) {
            lastMsg(1, tr("Ошибка преобразования смены %1, индекс %2.").arg(zi.z).arg(zi.i));
            continue;
        }
        const QStringList texts{QStringLiteral(" "),
                                QString::number(zi.z),
                                QString::number(zi.i),
                                dt(r.firstDate, r.firstTime),
                                dt(r.lastDate, r.lastTime),
                                TabDsr::int64ToStr(r.dopInt[0], BinFldDsr::SUMMA, QString()),
                                ziListIndexOf(unloaded, zi) >= 0 ? QStringLiteral("+") : QStringLiteral(" ")};
        // A shift without a receipt has no begin or end: those keep their
        // empty value rather than failing the list.
        QByteArray rec = dsr->dfltRec;
        bool ok = true;
        for (int i = 0; i < texts.size() && i < dsr->flds->size(); ++i) {
            if ((i == 3 && r.firstDate.isNull()) || (i == 4 && r.lastDate.isNull()))
                continue;
            ok = ok && TabDsr::reprToRec(texts.at(i), &rec, dsr->flds->at(i), false);
        }
        if (!ok) {
            out.close();
            lastMsg(1, tr("Ошибка преобразования."));
            return 1;
        }
        out.write(rec);
    }
    const bool empty = out.size() == 0;
    out.close();
    fileKesh->reload(ruchSfFn);
    if (empty) {
        lastMsg(102, tr("Нет журналов"));
        return 1;
    }
    if (!selFlow.open(QStringLiteral("Ручная выгрузка"), dsr, ruchSfFn,
                      [this](const QString &key, int row) { slRuchVigr(key, row); }))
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
    for (int r : selFlow.markedRows(ruchSfFn))
        unldJrns.append(ParaZI(fileKesh->getIntFromFile(ruchSfFn, r, QStringLiteral("смена")),
                               fileKesh->getIntFromFile(ruchSfFn, r, QStringLiteral("индекс"))));
    selFlow.close();
    if (unldJrns.isEmpty()) {
        selFlow.end(0, tr("Нет журналов для выгрузки."));
        return;
    }
    lastMsgClear();
    runSelDelivery(key, QStringLiteral("DusKorvex::slRuchVigr "), QStringLiteral("Vrx:%1.РВЖ"),
                   [this](const QString& src) {
                       return src == QLatin1String("FTP") ? ftpPutSmenJrn(false) : luPutSmenJrn(src, false);
                   });
}
