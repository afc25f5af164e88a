/*
 * Builds the work file of the manual unload window, opens the window over it and reads back the
 * operator's choice. write gathers the shift journals, writes one binary record for each and
 * returns the layout, or null after a message; open hands layout and file to the SelWinFlow.
 * marked later turns the marked rows into shift and index pairs. Both sides go through fileKesh,
 * so the cache must follow what is written to disk.
 */
#include "exchange/RuchVigrList.h"

#include "exchange/SelWinFlow.h"
#include "journal/FrTypeSmnRpt.h"
#include "journal/JrnNames.h"
#include "journal/JrnSmen.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QCoreApplication>
#include <QFile>

#include <utility>

BinTabDsr *RuchVigrList::write(const QString &file, int noneCode, const char *trContext, const Msg &msg)
{
    auto tr = [trContext](const char *text) { return QCoreApplication::translate(trContext, text); };
    BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(QStringLiteral("Ручная выгрузка")) : nullptr;
    if (!dsr || !fileKesh) {
        msg(noneCode, tr("Нет описателя файла - <%1>.").arg(file));
        return nullptr;
    }
    // The layout is tied to the file name first; the cell reads in marked depend on it.
    if (fileKesh->setFileAttr(file, dsr, false, false, true) < 0) {
        msg(noneCode, tr("Не прочитан рабочий файл - <%1>.").arg(file));
        return nullptr;
    }
    QList<ParaZI> shifts;
    creJrnList(QStringLiteral(".jrn"), &shifts);
    if (shifts.isEmpty()) {
        msg(noneCode, tr("Нет журналов"));
        return nullptr;
    }
    QList<ParaZI> unloaded;
    creJrnList(QStringLiteral(".jro"), &unloaded);
    // Removing the old file makes open create a new one, so nothing of its content or permissions
    // carries over.
    QFile::remove(file);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        msg(noneCode, tr("Не открыт рабочий файл для записи - <%1>.").arg(file));
        return nullptr;
    }
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    auto dt = [](const QDate &d, const QTime &t) {
        return d.toString(QStringLiteral("dd-MM-yy")) + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm"));
    };
    // A shift whose report fails is named in a message and left out, and the others are still
    // listed. Without jrnsmen this happens to all of them.
    for (const ParaZI &zi : qAsConst(shifts)) {
        const FrTypeSmnRpt r = jrnsmen ? jrnsmen->getSmnRpt(zi) : FrTypeSmnRpt();
        if (!jrnsmen || r.rc != 0) {
            msg(1, tr("Ошибка преобразования смены %1, индекс %2.").arg(zi.z).arg(zi.i));
            continue;
        }
        // The order must match the fields of the layout, as text i goes into field i. Shift 12
        // with index 3, already unloaded, gives " ", "12", "3", the two times, the sum and "+".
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
            // After the first failed conversion the rest are not tried, and the whole list is
            // given up below.
            ok = ok && TabDsr::reprToRec(texts.at(i), &rec, dsr->flds->at(i), false);
        }
        if (!ok) {
            out.close();
            msg(1, tr("Ошибка преобразования."));
            return nullptr;
        }
        // A short write ends the loop; the error state of the file then shows up in the check
        // after it.
        if (out.write(rec) != rec.size())
            break;
    }
    const bool written = out.flush() && out.error() == QFileDevice::NoError;
    // The size is taken before closing. Zero means that all shifts were skipped, which is reported
    // like having no journals.
    const bool empty = out.size() == 0;
    out.close();
    if (!written) {
        msg(noneCode, tr("Ошибка записи рабочего файла - <%1>.").arg(file));
        return nullptr;
    }
    // The cache was tied to the earlier content, so it has to read the new file before the window
    // shows it.
    if (!fileKesh->reload(file)) {
        msg(noneCode, tr("Не прочитан рабочий файл - <%1>.").arg(file));
        return nullptr;
    }
    if (empty) {
        msg(noneCode, tr("Нет журналов"));
        return nullptr;
    }
    return dsr;
}

bool RuchVigrList::open(SelWinFlow &flow, const QString &file, int noneCode, const char *trContext, const Msg &msg,
                        std::function<void(const QString &, int)> onKey)
{
    BinTabDsr *dsr = write(file, noneCode, trContext, msg);
    return dsr && flow.open(QStringLiteral("Ручная выгрузка"), dsr, file, std::move(onKey));
}

QList<ParaZI> RuchVigrList::marked(const SelWinFlow &flow, const QString &file)
{
    QList<ParaZI> shifts;
    // Without fileKesh markedRows returns an empty list, so the pointer is not used here.
    for (int r : flow.markedRows(file))
        shifts.append(ParaZI(fileKesh->getIntFromFile(file, r, QStringLiteral("смена")),
                             fileKesh->getIntFromFile(file, r, QStringLiteral("индекс"))));
    return shifts;
}
