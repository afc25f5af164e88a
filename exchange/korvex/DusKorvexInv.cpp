// Inventory unload and the back office's stock rests.

#include "exchange/korvex/DusKorvex.h"

#include "exchange/Obmen.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextCodec>

#include <cstdio>
#include <memory>

// The inventory unload window is not in place yet: the report says so.
int DusKorvex::vigrInvent()
{
    lastMsg(1, tr("Выгрузка инвентаризации: окно ещё не подключено."));
    return 1;
}

// The rests are fetched and converted; their search and print window is
// not in place yet: the report says so.
int DusKorvex::getFtpOstatki(QWidget* parent)
{
    lastMsgClear();
    setRptExecWin(parent);
    if (isRptExecWin())
        termperrpt(tr("Загрузка остатков"), parent);
    const int rc = ftpGetOstatki() != 0 || ostToBin() != 0 ? 1 : 0;
    delRptExecWin();
    if (rc != 0)
        return 1;
    lastMsg(1, tr("Просмотр и печать остатков: окно ещё не подключено."));
    return 1;
}

int DusKorvex::ftpGetOstatki()
{
    const QString title = QStringLiteral("Vrx:%1.ЗС").arg(QStringLiteral("FTP"));
    emit snBegProcDev(title);
    lastMsgClear();
    int rc = 1;
    if (obmen && setRabFiles(QStringLiteral("FTP"), 0)) {
        QFile::remove(ostCsvFn);
        if (obmen->modemUp()) {
            obmen->setFlOtmena(false);
            if (!obmen->ftpConnect(dirLoad))
                lastMsg(101, tr("Загрузка остатков: нет связи. %1").arg(obmen->getLastMsg()));
            else if (!obmen->ftpGet(QStringLiteral("ostatki.csv"), ostCsvFn))
                lastMsg(102, tr("Загрузка остатков: ошибка чтения. %1").arg(obmen->getLastMsg()));
            else
                rc = 0;
            obmen->ftpClose();
            obmen->modemDown();
            obmen->setFlOtmena(true);
        }
    }
    emit snEndProcDev(title);
    return rc;
}

int DusKorvex::ostToBin()
{
    QFile in(ostCsvFn);
    if (!ostDsr || !fileKesh || !in.open(QIODevice::ReadOnly)) {
        lastMsg(102, tr("Не открыт файл остатков <%1>.").arg(ostCsvFn));
        return 1;
    }
    QTextCodec* cp = QTextCodec::codecForName("Windows-1251");
    const qint64 size = in.size();
    QByteArray recs;
    int n = 0;
    while (!in.atEnd()) {
        const QString line = cp->toUnicode(in.readLine()).trimmed();
        if (++n % 101 == 0 && isRptExecWin() && size > 0) {
            progressText = tr("Справочники: формирование ") + QString::number((in.pos() * 100 + size / 2) / size)
                           + QLatin1Char('%');
            progress(progressText, 0, 0);
            QCoreApplication::processEvents();
        }
        if (line.isEmpty())
            continue;
        QStringList f = line.split(QLatin1Char(';'));
        if (f.size() < 3)
            continue;
        f[2].replace(QLatin1Char(','), QLatin1Char('.'));
        int bad = -1, type = 0;
        std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(ostDsr, f.mid(0, 3), &bad, true, &type, false));
        if (bad >= 0 || !rec || rec->size() != ostDsr->recLen)
            continue;
        recs += *rec;
    }
    in.close();
    // the new table whole beside the old one, then put in its place
    const QString fresh = ostBinFn + QStringLiteral(".new");
    QFile out(fresh);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(recs) != recs.size() || !out.flush()) {
        out.close();
        QFile::remove(fresh);
        lastMsg(102, tr("Не открыт файл остатков <%1>.").arg(ostBinFn));
        return 1;
    }
    out.close();
    if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(ostBinFn).constData()) != 0) {
        QFile::remove(fresh);
        lastMsg(102, tr("Не открыт файл остатков <%1>.").arg(ostBinFn));
        return 1;
    }
    fileKesh->changeFile(ostBinFn);
    return 0;
}
