// The exchange cycle of the Ostrivan Tellor link: the requests and commands
// the back office drops into the data folder, answered beside them.
#include "exchange/DusZelmar.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextFiles.h"
#include "directories/SpravKas.h"
#include "directories/SpravTov.h"
#include "journal/FrTypeSmnRpt.h"
#include "journal/Jrn.h"
#include "journal/JrnSmen.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"
#include "tables/TabLog.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>

QString DusZelmar::partName(const QString &file)
{
    const QFileInfo fi(file);
    return fi.path() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".part");
}

bool DusZelmar::writeAnswer(const QString &answer, const QByteArray &bytes)
{
    // whole under a fresh name and renamed; on foreign ground a link at the
    // name is replaced, never written through
    return saveFileWhole(answer, bytes);
}

bool DusZelmar::hasOtd() const
{
    return spravtov && spravtov->otdelFld;
}

bool DusZelmar::hasGrp() const
{
    return spravtov && spravtov->grpFld;
}

bool DusZelmar::standsStill(const QString &file)
{
    const QFileInfo fi(file);
    const QPair<qint64, qint64> now(fi.size(), fi.lastModified().toMSecsSinceEpoch());
    const auto it = seen.constFind(fi.fileName());
    const bool still = it != seen.constEnd() && it.value() == now;
    seen.insert(fi.fileName(), now);
    return still;
}

int DusZelmar::runLoad(int (DusZelmar::*load)(const QString &, const QString &, const QString &),
                       const QString &src, const QString &bin, const QString &ans)
{
    // an answer still there: the load says so and writes nothing
    if (entryExists(ans))
        return (this->*load)(src, bin, ans);
    const QString part = partName(ans);
    static_cast<void>(remFile(part)); // a leftover that stays makes the rename below fail, which is logged
    const int rez = (this->*load)(src, bin, part);
    if (rez == 5 || !entryExists(part))
        static_cast<void>(remFile(part)); // nothing is answered either way
    else if (!renameDurably(part, ans))
        SysLog::logErrT(QStringLiteral("DusZelmar: answer not written: ") + ans);
    return rez;
}

void DusZelmar::obrDirCmd(const QString &request, QChar separator, const QString &answer, const QString &folder)
{
    if (entryExists(answer))
        return;
    const QString line = readPervStr(request, 3);
    QStringList patterns = line.split(separator, Qt::SkipEmptyParts);
    for (QString &p : patterns)
        p = p.trimmed();
    patterns.removeAll(QString());
    if (patterns.isEmpty())
        patterns << QStringLiteral("*.*");
    const QStringList names = QDir(folder).entryList(patterns, QDir::Files, QDir::Name);
    QByteArray bytes;
    for (const QString &n : names)
        bytes += (n + QStringLiteral("\r\n")).toUtf8();
    // the request goes only once it is answered; else the next pass tries again
    if (!writeAnswer(answer, bytes)) {
        SysLog::logErrT(QStringLiteral("DusZelmar: не записан ответ %1, запрос %2 оставлен.").arg(answer, request));
        return;
    }
    static_cast<void>(remFile(request)); // a request left is answered again, which changes nothing
}

void DusZelmar::testChangeDir()
{
    // The loads let the event loop run, and the clock would start a second
    // pass over the requests the first one is answering.
    if (inPass || datDir.isEmpty())
        return;
    inPass = true;
    const QString d = datDir + QLatin1Char('/');
    QDir dir(datDir);

    // The terminal's own goods and users tables are "pkm.dbt" and "pkm.ksr":
    // a request of that base name is handled as "tmp".
    QStringList pkm{QStringLiteral("pkm.tvr"), QStringLiteral("pkm.kas")};
    if (hasOtd())
        pkm << QStringLiteral("pkm.otd");
    if (hasGrp())
        pkm << QStringLiteral("pkm.grp");
    for (const QString &f : dir.entryList(pkm, QDir::Files, QDir::Name)) {
        if (!standsStill(d + f))
            continue;
        QString g = f;
        g.replace(0, 3, QStringLiteral("tmp"));
        QFile::remove(d + g);
        if (!QFile::rename(d + f, d + g)) {
            SysLog::logErrT(QStringLiteral("DusZelmar::testChangeDir: не переименован файл %1 в %2.").arg(f, g));
            continue;
        }
        seen.insert(g, seen.value(f));
        seen.remove(f);
        QFile::remove(d + g.left(g.size() - 1) + QLatin1Char('o'));
    }

    QStringList masks{QStringLiteral("*.tvr"), QStringLiteral("*.pdr"), QStringLiteral("*.kas"),
                      QStringLiteral("*.dir"), QStringLiteral("*.cmd"), QStringLiteral("*.agt")};
    if (hasOtd())
        masks << QStringLiteral("*.otd");
    if (hasGrp())
        masks << QStringLiteral("*.grp");
    const QStringList files = dir.entryList(masks, QDir::Files, QDir::Name);
    QSet<QString> present;
    for (const QString &f : files)
        present.insert(f);
    for (auto it = seen.begin(); it != seen.end();) {
        if (!present.contains(it.key()))
            it = seen.erase(it);
        else
            ++it;
    }
    if (!files.isEmpty()) {
        rebootPending = false;
        for (const QString &f : files) {
            if (!QFileInfo::exists(d + f) || !standsStill(d + f))
                continue;
            const QString b = f.left(f.lastIndexOf(QLatin1Char('.')));
            // never the terminal's own tables
            const bool own = b == QLatin1String("pkm");
            auto load = [&](const char *ansExt, const char *binExt,
                            int (DusZelmar::*fn)(const QString &, const QString &, const QString &)) {
                const QString ans = d + b + QLatin1String(ansExt);
                if (own || QFileInfo::exists(ans))
                    return;
                QString bin = d + b + QLatin1String(binExt);
                // a request named after a table of the program (the gifts
                // table is "skdzlm_pdrk.bin" here) converts in the staging
                // folder, never into the table, which the pass deletes after
                if (ownTable(bin))
                    bin = tmpDir + QLatin1Char('/') + b + QLatin1String(binExt);
                const int rez = runLoad(fn, d + f, bin, ans);
                // a request goes only once the back office has its answer
                if (!QFileInfo::exists(ans)) {
                    SysLog::logErrT(QStringLiteral("DusZelmar: нет ответа %1 (код %2), запрос %3 оставлен.")
                                        .arg(ans)
                                        .arg(rez)
                                        .arg(f));
                    QFile::remove(bin);
                    return;
                }
                QFile::remove(d + f);
                QFile::remove(bin);
                seen.remove(f);
            };
            if (f.endsWith(QLatin1String(".tvr"))) {
                load(".tvo", ".dbt", &DusZelmar::extRptObrSpravTov);
            } else if (f.endsWith(QLatin1String(".pdr"))) {
                load(".pdo", "_pdrk.bin", &DusZelmar::extRptObrSpravPdr);
            } else if (f.endsWith(QLatin1String(".kas"))) {
                if (!own && !QFileInfo::exists(d + b + QStringLiteral(".kao")) && spravkas) {
                    // the load answers the back office in its ".kao" itself
                    const int rc = spravkas->cmd(155, d + f, false, ',', QStringLiteral(".kao"));
                    if (rc != 0)
                        SysLog::logErrT(QStringLiteral("DusZelmar: загрузка кассиров %1, код %2.").arg(f).arg(rc));
                }
            } else if (f.endsWith(QLatin1String(".dir"))) {
                obrDirCmd(d + f, QLatin1Char(','), d + b + QStringLiteral(".dio"), datDir);
            } else if (f.endsWith(QLatin1String(".otd"))) {
                load(".oto", ".otd.bin", &DusZelmar::extRptObrSpravOtd);
            } else if (f.endsWith(QLatin1String(".grp"))) {
                load(".gro", ".grp.bin", &DusZelmar::extRptObrSpravGrp);
            } else if (f.endsWith(QLatin1String(".agt"))) {
                load(".ago", ".agt.bin", &DusZelmar::extRptObrSpravAgt);
            } else if (f.endsWith(QLatin1String(".cmd"))) {
                obrCmd(f);
            }
        }
    }
    inPass = false;
    testReboot();
}

bool DusZelmar::ownTable(const QString &path) const
{
    QStringList tables{pdrFn, agtFn};
    if (spravtov)
        tables << spravtov->tovFn << spravtov->otdFn << spravtov->grpFn;
    const QString p = QDir::cleanPath(path);
    for (const QString &t : qAsConst(tables))
        if (!t.isEmpty() && QDir::cleanPath(srabPath + t) == p)
            return true;
    return false;
}

void DusZelmar::obrCmd(const QString &f)
{
    const QString d = datDir + QLatin1Char('/');
    if (f.endsWith(QLatin1String("toopr.cmd"))) {
        const QString n = f.left(f.size() - 9);
        if (QFileInfo::exists(d + n + QStringLiteral(".cmo")))
            return;
        const ParaZI zi = jrnsmen ? jrnsmen->getJrnSmenZi(n) : ParaZI(-1, 0);
        const int r = cmdJrnToOpr(zi, d + n + QStringLiteral(".opr"), d + n + QStringLiteral(".cmo"));
        SysLog::logText(QStringLiteral("DusZelmar::/TestChangeDir *toopr.cmd: %1 %2").arg(f).arg(r));
        // the command goes only once it is answered; else the next pass runs it again
        if (QFileInfo::exists(d + n + QStringLiteral(".cmo")))
            QFile::remove(d + f);
        else
            SysLog::logErrT(QStringLiteral("DusZelmar: не записан ответ %1.cmo, команда %2 оставлена.").arg(n, f));
        return;
    }
    if (f == QLatin1String("reexec.cmd") || f == QLatin1String("reexecbs.cmd")) {
        rebootPending = true;
        rebootReExec = true;
        rebootProg = f == QLatin1String("reexecbs.cmd") ? QStringLiteral("BEZ_SOHR") : QString();
        QFile::remove(d + f);
        return;
    }
    if (f == QLatin1String("finrpt.cmd")) {
        FrTypeSmnRpt rpt;
        if (jrnsmen)
            rpt = jrnsmen->getSmnRpt(ParaZI(0, 0));
        const FrTypeOper *o = rpt.oper;
        auto net = [](qint64 sale, qint64 ret, qint64 buy, qint64 buyRet) { return sale + buyRet - ret - buy; };
        const qint64 total = qMax<qint64>(0, net(o[0].total, o[1].total, o[2].total, o[3].total));
        const qint64 nal = net(o[0].nalTotal, o[1].nalTotal, o[2].nalTotal, o[3].nalTotal);
        // Cards, kind 3 and the fast payments (the block's third pair).
        auto beznal = [](const FrTypeOper &x) { return qint64(x.opl2Total) + x.dop1 + x.opl3Total; };
        const qint64 bn = net(beznal(o[0]), beznal(o[1]), beznal(o[2]), beznal(o[3]));
        auto sum = [](qint64 v) { return TabDsr::int64ToStr(v, BinFldDsr::SUMMA, QString()); };
        const QString line = QStringLiteral("ВЫРУЧКА=%1;НАЛИЧНЫЕ=%2;БЕЗНАЛИЧНЫЕ=%3").arg(sum(total), sum(nal), sum(bn));
        if (!writeAnswer(d + QStringLiteral("finrpt.cmo"), line.toUtf8())) {
            SysLog::logErrT(QStringLiteral("DusZelmar: не записан ответ finrpt.cmo, команда оставлена."));
            return;
        }
        QFile::remove(d + f);
        return;
    }
    if (f.startsWith(QLatin1String("invtotext."))) {
        const QString n = f.left(f.size() - 4);
        if (QFileInfo::exists(d + n + QStringLiteral(".cmo")))
            return;
        const QString x = n.mid(10);
        const QString inv = d + x + QStringLiteral(".inv");
        int r = 3;
        if (QFileInfo::exists(inv))
            r = jrn ? jrn->tovrptFileToTxtFile(inv, inv + QStringLiteral(".txt"), ',') : 1;
        // the command goes only once it is answered
        if (rcInvToFile(n, r) && r != 3)
            QFile::remove(d + f);
    }
}

void DusZelmar::testReboot()
{
    if (!rebootPending)
        return;
    rebootPending = false;
    emit snReExec(rebootReExec, rebootProg);
}
