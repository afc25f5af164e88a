// The directory load file: its heading and processed mark, the "$$$"
// commands, the kinds of its record lines and the load's error file.

#include "exchange/DusKorvex.h"

#include "common/FileUtils.h"
#include "common/SysLog.h"
#include "common/TextStream.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>

namespace {

const QString Header = QStringLiteral("##@@&&");
const QString SkdChars = QStringLiteral("!@^?%№_-");

QDateTime wallClock()
{
    return QDateTime::currentDateTime();
}

} // namespace

QDateTime (*DusKorvex::loadClock)() = wallClock;

void DusKorvex::servProgName(const QString &name)
{
    progName.clear();
    if (!name.isEmpty())
        progName = name;
}

void DusKorvex::servCmd(const QString &line)
{
    qDebug() << "DusKorvex::servCmd:" << line;
    if (line.contains(QStringLiteral("$$$CLR"))) {
        cmd.clr = true;
        cmd.rpl = false;
        auto word = [&line](const char *w) { return line.contains(QLatin1String(w)); };
        if (word("NO_TOV")) {
            cmd.noTov = true;
            cmd.rpl = true;
        }
        cmd.usr |= word("USR");
        cmd.fixS |= word("FIX_S");
        cmd.autS |= word("AUT_S");
        cmd.vShk |= word("V_SHK");
        cmd.disC |= word("DIS_C");
        cmd.accS |= word("ACC_S");
        cmd.bonS |= word("BON_S");
        cmd.prod |= word("PROD");
        cmd.altSkd |= word("ALTSKD");
        cmd.actSkd |= word("ACTSKD");
        cmd.promoSkd |= word("PROMOSKD");
    }
    cmd.add |= line.contains(QStringLiteral("$$$ADD"));
    cmd.rpl |= line.contains(QStringLiteral("$$$RPL"));
    cmd.del |= line.contains(QStringLiteral("$$$DEL"));
    const QString ex = QStringLiteral("$$$EXEC");
    const QString reex = QStringLiteral("$$$REEXEC");
    int at = line.indexOf(ex);
    if (at >= 0) {
        cmd.exec = true;
        cmd.reExec = false;
        servProgName(line.mid(at + ex.size()).trimmed());
    }
    at = line.indexOf(reex);
    if (at >= 0) {
        cmd.exec = true;
        cmd.reExec = true;
        servProgName(line.mid(at + reex.size()).trimmed());
    }
}

DusKorvex::LineKind DusKorvex::lineKind(const QString &line) const
{
    QString serv = QStringLiteral("#!@%№'^()-&*[?_,{=|");
    if (!dostPrefix.isEmpty() && !serv.contains(dostPrefix.at(0)))
        serv += dostPrefix.at(0);
    if (!serv.contains(QLatin1Char('>')))
        serv += QLatin1Char('>');
    serv += QLatin1Char(']');
    const QChar c = line.at(0);
    if (c == QLatin1Char('}'))
        return lkDopSkd;
    if (!serv.contains(c)) {
        if (line.startsWith(QStringLiteral("<goods_attr")))
            return lkAttr;
        if (line.startsWith(QStringLiteral("`b")))
            return lkZpa;
        if (line.contains(QStringLiteral("$$$")))
            return lkCmd;
        return lkTovGrp;
    }
    if (c == QLatin1Char('#'))
        return lkUpk;
    if (c == QLatin1Char('&'))
        return lkKas;
    if (c == QLatin1Char('('))
        return lkVes;
    if (c == QLatin1Char('['))
        return lkPdc;
    if (c == QLatin1Char(']'))
        return lkPrhKgt;
    if (!dostPrefix.isEmpty() && line.startsWith(dostPrefix))
        return lkDostTov;
    if (hasKasTab && line.startsWith(QStringLiteral(">&")))
        return lkRekvOfd;
    if (SkdChars.contains(c))
        return lkSkd;
    if (c == QLatin1Char('|'))
        return lkParam;
    if (c == QLatin1Char('>'))
        return lkUnknownDop;
    return lkUnknown;
}

bool DusKorvex::creSpravFile(QFile *file, const QString &kind)
{
    if (!file->open(QIODevice::WriteOnly)) {
        lastMsg(1, QStringLiteral("Не создан файл справочника %1 <%2>.").arg(kind, file->fileName()));
        return false;
    }
    if (!file->resize(0)) {
        lastMsg(1, QStringLiteral("Не позиционирован файл справочника %1 <%2>.").arg(kind, file->fileName()));
        return false;
    }
    return true;
}

void DusKorvex::copyMsgToErrFile(const QString &text)
{
    QFile f(errFilePath());
    if (!f.open(QIODevice::ReadWrite | QIODevice::Append))
        return;
    TextStream ts(&f, 1);
    ts.writeTextCrLf(text);
}

void DusKorvex::copyToErrFile(const QString &fileName, const QString &title)
{
    QFile f(errFilePath());
    if (!f.open(QIODevice::ReadWrite | QIODevice::Append))
        return;
    TextStream ts(&f, 1);
    ts.writeTextCrLf(title);
    QFile src(fileName);
    if (fileName.isEmpty() || src.size() == 0 || !src.open(QIODevice::ReadOnly))
        return;
    TextStream in(&src, 1);
    while (!in.atEnd())
        ts.writeTextCrLf(in.readLine());
}

// Reads the load file's heading and mark and sorts its record lines. The
// record converters and the replacement of the directories are not in place
// yet: a file that would change a directory is refused whole, so no
// directory is ever half replaced; the error file still tells the back
// office about lines of no known kind.
bool DusKorvex::getSpravLoc()
{
    SysLog::logText(QStringLiteral("Формирование справочников"));
    lastMsgClear();
    if (workDir.isEmpty())
        workDir = getTmpDir();
    const QString rpfPath = workDir + QStringLiteral("/tmp_rpf.txt");
    QFile in(localLoadFile);
    if (!in.open(QIODevice::ReadOnly)) {
        lastMsg(1, QStringLiteral("Не открыт файл справочников <%1>.").arg(localLoadFile));
        return false;
    }
    QFile rpf(rpfPath);
    if (!rpf.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        lastMsg(1, QStringLiteral("Не создан файл замены <%1>.").arg(rpfPath));
        return false;
    }
    QFile::remove(errFilePath());
    QFile errf(errFilePath());
    if (!errf.open(QIODevice::WriteOnly)) {
        lastMsg(1, QStringLiteral("Не создан файл ошибок <%1>.").arg(errFilePath()));
        return false;
    }
    TextStream ins(&in, 1), outs(&rpf, 1), errs(&errf, 1);
    errs.writeText(QStringLiteral("Дата загрузки %1\r\n").arg(loadClock().toString(QStringLiteral("dd-MM-yy HH:mm"))));

    cmd = LoadCmd();
    progName.clear();
    bool valid = false;
    bool result = false;
    auto structErr = [&](int n) {
        const QString m = QStringLiteral("Неправильная структура файла справочников <%1>, строка %2.").arg(fnLoad, QString::number(n));
        lastMsg(1, m);
        errs.writeText(m + QStringLiteral("\r\n"));
    };
    const bool any = !ins.atEnd();
    const QString line1 = any ? ins.readLine() : QString();
    if (!any || !line1.startsWith(Header)) {
        structErr(1);
    } else {
        outs.writeTextCrLf(line1);
        if (line1.contains(QStringLiteral("$$$")))
            servCmd(line1);
        const QString line2 = ins.atEnd() ? QString() : ins.readLine();
        if (line2.startsWith(QLatin1Char('@'))) {
            lastMsg(1, QStringLiteral("Файл справочников <%1> уже обработан.").arg(fnLoad));
            result = true;
        } else if (line2.startsWith(QLatin1Char('#'))) {
            outs.writeText(QStringLiteral("@\r\n"));
            valid = true;
        } else {
            structErr(2);
        }
    }

    const qint64 size = qMax<qint64>(1, in.size());
    int lineNo = 2;
    int counter = 0;
    int records = 0;
    while (valid && !ins.atEnd()) {
        if (!flRabota) {
            lastMsg(1, QStringLiteral("Формирование справочников, отменено оператором."));
            valid = false;
            break;
        }
        const QString line = ins.readLine().trimmed();
        ++lineNo;
        outs.writeTextCrLf(line);
        if (++counter > 100) {
            counter = 0;
            progress(QStringLiteral("Справочники: формирование"), in.pos(), size);
            QCoreApplication::processEvents();
        }
        if (line.isEmpty())
            continue;
        switch (lineKind(line)) {
        case lkCmd:
            servCmd(line);
            break;
        case lkUnknownDop:
        case lkUnknown:
            errs.writeText(QStringLiteral("Нераспознанная строка%1.\r\nФайл <%2>, строка № %3 \"%4\".\r\n")
                               .arg(lineKind(line) == lkUnknownDop ? QStringLiteral(" доп. справочника") : QString(),
                                    fnLoad, QString::number(lineNo), line));
            break;
        default:
            ++records;
            break;
        }
    }
    errs.flush();
    outs.flush();
    errf.close();
    rpf.close();
    in.close();

    if (valid) {
        // Nothing is applied yet: every directory stays as it is.
        lastMsg(1, QStringLiteral("Формирование справочников из файла загрузки не поддерживается."));
        valid = false;
        qDebug() << "DusKorvex::getSpravLoc records not applied:" << records;
    }
    if (!valid)
        QFile::remove(rpfPath);
    return result;
}
