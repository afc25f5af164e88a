// The directory load file: its heading and processed mark, the "$$$"
// commands, the kinds of its record lines and the load's error file.

#include "exchange/korvex/DusKorvex.h"
#include "common/ForeignRoot.h"
#include "common/ForeignLimits.h"
#include "common/BoundedFile.h"

#include "common/FileUtils.h"
#include "common/SysLog.h"
#include "common/TextFiles.h"
#include "common/TextStream.h"
#include "fiscal/Skidka.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QTextStream>

namespace {

const QString Header = QStringLiteral("##@@&&");
const QString SkdChars = QStringLiteral("!@^?%№_-");

// A line without the white space around it, as QString::trimmed takes it
// away in Windows-1251 text (the no-break space 0xA0 included).
QByteArray trimmedCp1251(const QByteArray &b)
{
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\xA0' || c == '\x85'; };
    int from = 0, to = b.size();
    while (from < to && blank(b.at(from)))
        ++from;
    while (to > from && blank(b.at(to - 1)))
        --to;
    return from == 0 && to == b.size() ? b : b.mid(from, to - from);
}

qint64 cp1251Len(const QString &text)
{
    return QTextCodec::codecForName("Windows-1251")->fromUnicode(text).size();
}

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
        runReq = true;
        servProgName(line.mid(at + ex.size()).trimmed());
    }
    at = line.indexOf(reex);
    if (at >= 0) {
        cmd.exec = true;
        cmd.reExec = true;
        restartReq = true;
        servProgName(line.mid(at + reex.size()).trimmed());
    }
}

bool DusKorvex::dropReboot()
{
    const bool pending = runReq || restartReq;
    if (runReq && !progName.isEmpty())
        lastMsg(1, tr("Справочники не загружены: запуск программы <%1> по файлу загрузки не выполнен.").arg(progName));
    else if (restartReq || runReq)
        lastMsg(1, tr("Справочники не загружены: перезапуск кассы по файлу загрузки не выполнен."));
    runReq = restartReq = false;
    rebootDropped = rebootDropped || pending;
    return pending;
}

void DusKorvex::testReboot()
{
    if (runReq) {
        runReq = false;
        if (!progName.isEmpty())
            emit snExec(cmd.reExec, progName);
    } else if (restartReq) {
        restartReq = false;
        emit snReExec(cmd.reExec, progName);
    }
}

QString DusKorvex::servChars() const
{
    QString serv = QStringLiteral("#!@%№'^()-&*[?_,{=|");
    if (!dostPrefix.isEmpty() && !serv.contains(dostPrefix.at(0)))
        serv += dostPrefix.at(0);
    if (!serv.contains(QLatin1Char('>')))
        serv += QLatin1Char('>');
    serv += QLatin1Char(']');
    return serv;
}

DusKorvex::LineKind DusKorvex::lineKind(const QString &line) const
{
    // The set is made once per load (servSet), else here.
    const QString serv = servSet.isEmpty() ? servChars() : servSet;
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
    if (!f.open(QIODevice::ReadWrite | QIODevice::Append)) {
        errFileCut = true;
        return;
    }
    TextStream ts(&f, 1);
    ts.writeTextCrLf(text);
    if (ts.status() != QTextStream::Ok)
        errFileCut = true;
}

void DusKorvex::copyToErrFile(const QString &fileName, const QString &title, int codePage)
{
    QFile f(errFilePath());
    if (!f.open(QIODevice::ReadWrite | QIODevice::Append)) {
        errFileCut = true;
        return;
    }
    TextStream ts(&f, 1);
    ts.writeTextCrLf(title);
    QFile src(fileName);
    if (fileName.isEmpty() || src.size() == 0) {
        if (ts.status() != QTextStream::Ok)
            errFileCut = true;
        return;
    }
    // a report that cannot be read is missing from the error file as much
    // as one the file did not take
    bool whole = src.open(QIODevice::ReadOnly);
    if (whole) {
        TextStream in(&src, codePage);
        while (!in.atEnd())
            ts.writeTextCrLf(in.readLine());
        whole = !in.readFailed();
    }
    if (!whole || ts.status() != QTextStream::Ok)
        errFileCut = true;
}

void DusKorvex::tellErrFileCut()
{
    if (!errFileCut)
        return;
    const QString m = QStringLiteral("Файл ошибок загрузки <%1> записан не полностью.").arg(errFilePath());
    lastMsg(102, m);
    // a load of the watcher or the FTP worker has no one watching its messages
    if (!isDkvProtokol())
        SysLog::logErrT(QStringLiteral("Tellor Korvex. ") + m);
}

namespace {

struct WorkFile
{
    const char *id;
    const char *kind;
};

// The work files of a load in the order they are made; a failure of one of
// the first eighteen stops the load.
const WorkFile WorkFiles[] = {
    {"tvr", "товаров"}, {"grp", "групп"}, {"upk", "упаковок"}, {"kas", "пользователей"},
    {"ves", "весовых кодов"}, {"pdc", "продавцов"}, {"fix", "фикс. скидок"}, {"nak", "накоп. скидок"},
    {"skhem", "схем скидок"}, {"avt", "авт. скидок"}, {"dop", "доп. цен"}, {"pdrk", "подарков"},
    {"dkn", "диск. карт"}, {"bkn", "бонус. карт"}, {"bon", "бонусoв"}, {"proc", "процентов"},
    {"attr", "алкоголя"}, {"zpa", "запрета продажи алкоголя"}, {"prhkgt", "контрагентов"},
    {"dosttov", "товаров для доставки"}, {"rekvofd", "пользователей ИНН-ОФД"},
};

bool hasData(const QString &path)
{
    return QFileInfo(path).size() > 0;
}

} // namespace

// Reads the load file line by line into the work files of its directories,
// then replaces every directory from its work file. A load that stops before
// the replacement (bad heading, cancel) changes no directory; each
// replacement writes its table whole, so a cut leaves it old or new.
bool DusKorvex::getSpravLoc()
{
    SysLog::logText(QStringLiteral("Формирование справочников"));
    lastMsgClear();
    if (workDir.isEmpty())
        workDir = getTmpDir();
    vesErrLogged = false;
    errFileCut = false;
    const QString rpfPath = workDir + QStringLiteral("/tmp_rpf.txt");
    // the load file may lie on foreign ground: a plain file of one link
    // only, never a pipe that would hold the load
    BoundedFile in(ForeignLimit::kLoad);
    if (!openForRead(&in, localLoadFile)) {
        lastMsg(1, QStringLiteral("Не открыт файл справочников <%1>: %2.").arg(localLoadFile, ForeignRoot::refusal()));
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
    TextStream errs(&errf, 1);
    // The load file and its marked copy go line by line as bytes through the
    // files' buffers; a line is decoded only when its converter needs text.
    QTextCodec *cp = QTextCodec::codecForName("Windows-1251");
    QByteArray lineBuf;
    bool longLine = false;
    auto readRaw = [&in, &lineBuf, &longLine]() {
        QByteArray b = readRawLine(&in, &lineBuf, ForeignLimit::kLine, &longLine);
        while (b.endsWith('\n') || b.endsWith('\r'))
            b.chop(1);
        return b;
    };
    // A line the marked copy does not take is lost even when the disk takes
    // the later ones (each write clears the file's error): the copy would
    // replace the load file with it missing.
    bool rpfCut = false;
    auto rpfPut = [&rpf, &rpfCut](const char *data, qint64 len) {
        if (rpf.write(data, len) != len)
            rpfCut = true;
    };
    const QString head = QStringLiteral("Дата загрузки %1\r\n").arg(loadClock().toString(QStringLiteral("dd-MM-yy HH:mm")));
    errs.writeText(head);
    errTs = &errs;

    static_cast<void>(closeWorkFiles()); // an earlier load's leftovers: this load writes them anew
    int made = 0;
    for (const WorkFile &w : WorkFiles) {
        const bool ok = creSpravFileStream(QString::fromLatin1(w.id), QString::fromUtf8(w.kind));
        if (!ok && made < 18) {
            static_cast<void>(closeWorkFiles()); // the load failed already; its work files are dropped
            errTs = nullptr;
            QFile::remove(rpfPath);
            return false;
        }
        ++made;
    }
    cntTov = cntGrp = cntUpk = cntAttr = cntZpa = cntPdc = cntPrhKgt = cntDostTov = cntRekvOfd = upkLines = tovGrpBad = 0;
    paramChanged = false;
    const struct {
        const char *id;
        bool on;
    } extra[] = {{"altskd", altSkdOn}, {"actskd", actSkdOn}, {"promoskd", promoSkdOn}};
    for (const auto &d : extra)
        if (d.on && skidka)
            qDebug() << "DusKorvex::getSpravLoc open:" << d.id
                     << skidka->dopSprav(QString::fromLatin1(d.id), QStringLiteral("open"), QString(), 0);

    cmd = LoadCmd();
    progName.clear();
    // the run or restart this load asks for is its own
    runReq = restartReq = false;
    servSet = servChars();
    bool valid = false;
    bool result = false;
    auto structErr = [&](int n) {
        const QString m = QStringLiteral("Неправильная структура файла справочников <%1>, строка %2.").arg(fnLoad, QString::number(n));
        lastMsg(1, m);
        errs.writeText(m + QStringLiteral("\r\n"));
    };
    const bool any = !in.atEnd();
    const QByteArray raw1 = any ? readRaw() : QByteArray();
    const QString line1 = cp->toUnicode(raw1);
    if (!any || !line1.startsWith(Header)) {
        structErr(1);
    } else {
        rpfPut(raw1.constData(), raw1.size());
        rpfPut("\r\n", 2);
        if (line1.contains(QStringLiteral("$$$")))
            servCmd(line1);
        const bool has2 = !in.atEnd();
        const QString line2 = has2 ? cp->toUnicode(readRaw()) : QString();
        if (has2 && line2.startsWith(QLatin1Char('@'))) {
            lastMsg(1, QStringLiteral("Файл справочников <%1> уже обработан.").arg(fnLoad));
            // its run or restart was done when it was loaded: a file kept
            // marked would restart the till at every pass
            runReq = restartReq = false;
            result = true;
        } else if (has2 && line2.startsWith(QLatin1Char('#'))) {
            rpfPut("@\r\n", 3);
            valid = true;
        } else {
            structErr(2);
        }
    }

    const qint64 size = qMax<qint64>(1, in.size());
    int lineNo = 2;
    int counter = 0;
    const QByteArray servBytes = cp->fromUnicode(servSet);
    // A read that fails ends the walk: the file would go on giving empty
    // lines at the place it stopped.
    while (valid && !textAtEnd(in)) {
        if (!flRabota) {
            lastMsg(1, QStringLiteral("Формирование справочников, отменено оператором."));
            valid = false;
            break;
        }
        const QByteArray raw = trimmedCp1251(readRaw());
        if (textReadFailed(in))
            break; // the line may be cut
        ++lineNo;
        // a line past the bound is no record: it is reported and dropped (an
        // empty line in its place keeps the marked copy line for line)
        if (longLine) {
            errs.writeText(QStringLiteral("Строка длиннее %1 байт пропущена.\r\nФайл <%2>, строка № %3.\r\n")
                               .arg(ForeignLimit::kLine)
                               .arg(fnLoad)
                               .arg(lineNo));
            rpfPut("\r\n", 2);
            continue;
        }
        rpfPut(raw.constData(), raw.size());
        rpfPut("\r\n", 2);
        if (++counter > 100) {
            counter = 0;
            progress(QStringLiteral("Справочники: формирование"), in.pos(), size);
            QCoreApplication::processEvents();
        }
        if (raw.isEmpty())
            continue;
        // Goods and group lines, most of a load, are taken as bytes.
        // (a line without a "$" holds no "$$$": found at the speed of memchr)
        if (!servBytes.contains(raw.at(0)) && raw.at(0) != '}' && !raw.startsWith("<goods_attr")
            && !raw.startsWith("`b") && (raw.indexOf('$') < 0 || !raw.contains("$$$")))
            tovGrpBytes(raw, lineNo);
        else
            dispatchLine(cp->toUnicode(raw), lineNo);
    }
    // A cancel at the progress point of the last line comes after the
    // walk's own check: it stops the load the same.
    if (valid && !flRabota) {
        lastMsg(1, QStringLiteral("Формирование справочников, отменено оператором."));
        valid = false;
    }
    // The lines read are a part of the load: no directory is formed of them.
    if (textReadFailed(in)) {
        const QString m = QStringLiteral("Ошибка чтения файла справочников <%1>: %2.").arg(localLoadFile, in.errorString());
        lastMsg(102, m);
        errs.writeText(m + QStringLiteral("\r\n"));
        valid = false;
        result = false;
    }
    if (errs.status() != QTextStream::Ok)
        errFileCut = true;
    if (!rpf.flush() || rpfCut) {
        if (valid)
            lastMsg(102, QStringLiteral("Не записан файл замены <%1>.").arg(rpfPath));
        valid = false;
    }
    // A work file cut short (a full disk) would load a part of its
    // directory: the whole load stops then.
    if (!closeWorkFiles() && valid) {
        lastMsg(102, QStringLiteral("Формирование справочников: ошибка записи."));
        valid = false;
    }
    errTs = nullptr;
    errf.close();
    rpf.close();
    in.close();

    if (!valid) {
        QFile::remove(rpfPath);
        for (const char *id : {"tvr", "grp", "upk", "kas", "ves", "pdc"})
            QFile::remove(workPath(QString::fromLatin1(id)));
        tellErrFileCut();
        return result;
    }
    return applyLoad(cp1251Len(head));
}

void DusKorvex::dispatchLine(const QString &line, int lineNo)
{
    switch (lineKind(line)) {
    case lkDopSkd:
        dopSkdToTs(line, lineNo);
        break;
    case lkAttr:
        attrToTs(line, lineNo);
        ++cntAttr;
        break;
    case lkZpa:
        zpaToTs(line.mid(2).trimmed(), lineNo);
        ++cntZpa;
        break;
    case lkCmd:
        servCmd(line);
        break;
    case lkTovGrp:
        tovGrpToTs(line, lineNo);
        break;
    case lkUpk:
        upkToTs(line, lineNo);
        ++upkLines;
        break;
    case lkKas:
        kasToTs(line, lineNo);
        break;
    case lkVes: {
        bool ok = false;
        const QString w = vesToStr(line, lineNo, &ok);
        if (ok)
            workLine(QStringLiteral("ves"), w);
        else
            errOut(QStringLiteral("Неправильный весовой код, файл <%1>, строка %2.\r\n").arg(fnLoad, QString::number(lineNo)));
        break;
    }
    case lkPdc:
        pdcToTs(line, lineNo);
        break;
    case lkPrhKgt:
        if (workOpen(QStringLiteral("prhkgt"))) {
            workLine(QStringLiteral("prhkgt"), line.mid(1));
            ++cntPrhKgt;
        } else {
            unknownLine(line, lineNo, false);
        }
        break;
    case lkDostTov:
        if (workOpen(QStringLiteral("dosttov"))) {
            workLine(QStringLiteral("dosttov"), testLineDostTov(line.mid(dostPrefix.size())));
            ++cntDostTov;
        } else {
            unknownLine(line, lineNo, true);
        }
        break;
    case lkRekvOfd:
        if (workOpen(QStringLiteral("rekvofd"))) {
            workLine(QStringLiteral("rekvofd"), line.mid(2));
            ++cntRekvOfd;
        } else {
            unknownLine(line, lineNo, true);
        }
        break;
    case lkSkd:
        skdToTs(line, lineNo);
        break;
    case lkParam:
        if (toParam(line, lineNo))
            paramChanged = true;
        else
            errOut(QStringLiteral("Неправильный параметр.\r\nФайл <%1>, строка № %2 <%3>.\r\n")
                       .arg(fnLoad, QString::number(lineNo), line));
        break;
    case lkUnknownDop:
        unknownLine(line, lineNo, true);
        break;
    case lkUnknown:
        unknownLine(line, lineNo, false);
        break;
    }
}

void DusKorvex::unknownLine(const QString &line, int lineNo, bool dop)
{
    errOut(QStringLiteral("Нераспознанная строка%1.\r\nФайл <%2>, строка № %3 \"%4\".\r\n")
               .arg(dop ? QStringLiteral(" доп. справочника") : QString(), fnLoad, QString::number(lineNo), line));
}

bool DusKorvex::applyLoad(qint64 headLen)
{
    if (paramChanged && fileKesh) {
        for (const QString &fn : {skdOptFn, optFn}) {
            if (fn.isEmpty())
                continue;
            if (!fileKesh->changeFile(fn))
                lastMsg(102, tr("Не перечитан файл параметров <%1>.").arg(fn));
            if (tabDsr) {
                QString name = fn;
                name.remove(QStringLiteral("prm")).remove(QLatin1Char('/'));
                if (!tabDsr->fileToXmlFile(name, QStringLiteral("prm"), true))
                    lastMsg(102, tr("Не записана копия параметров <%1>: %2").arg(name, tabDsr->getErrText()));
            }
        }
    }
    bool rez = setSpravTov();
    rez = setSpravGrp() == 1 && rez;
    rez = setSpravPdc() == 1 && rez;
    rez = setSpravUpk() == 1 && rez;
    rez = setSpravAttr() == 1 && rez;
    rez = setSpravZpa() == 1 && rez;
    // 2: the table was not written (the old one stays, with the message)
    rez = setSpravPrhKgt() != 2 && rez;
    rez = setSpravDostTov() != 2 && rez;
    if (hasData(workPath(QStringLiteral("kas"))))
        rez = setSpravKas() == 1 && rez;
    if (hasData(workPath(QStringLiteral("rekvofd"))))
        rez = setSpravRekvOfd() == 1 && rez;
    if (cmd.clr) {
        auto clear = [&](const QStringList &ids, const QString &good, const QString &bad) {
            bool ok = fileKesh != nullptr;
            for (const QString &id : ids) {
                SkdDir *d = skdDir(id);
                ok = ok && d && !d->fn.isEmpty() && fileKesh->setFile(d->fn, QByteArray());
            }
            lastMsg(ok ? 0 : 1, ok ? good : bad);
            rez = ok && rez;
        };
        if (cmd.fixS)
            clear({QStringLiteral("fix")}, QStringLiteral("Справочник фиксированных скидок очищен."),
                  QStringLiteral("Справочник фиксированных скидок: ошибка очистки."));
        if (cmd.autS)
            clear({QStringLiteral("skhem"), QStringLiteral("avt"), QStringLiteral("pdrk")},
                  QStringLiteral("Справочники автоматических скидок очищен."),
                  QStringLiteral("Справочники автоматических скидок: ошибка очистки."));
        if (cmd.bonS)
            clear({QStringLiteral("bon")}, QStringLiteral("Справочник бонусoв очищен."),
                  QStringLiteral("Справочник бонусoв: ошибка очистки."));
        if (cmd.accS)
            clear({QStringLiteral("nak")}, QStringLiteral("Справочник накопительных скидок очищен."),
                  QStringLiteral("Справочник накопительных скидок: ошибка очистки."));
    }
    if (hasData(workPath(QStringLiteral("ves"))))
        rez = setSpravWgtBar() && rez;
    for (const SkdDir &d : qAsConst(skdDirs)) {
        if (!hasData(workPath(d.id)))
            continue;
        const bool whole = d.id == QStringLiteral("proc") ? true
                           : (d.id == QStringLiteral("dkn") || d.id == QStringLiteral("bkn")) ? cmd.disC
                                                                                            : false;
        rez = setSpravSkd(d.id, d.title, d.dsr, d.fn, whole) == 1 && rez;
    }
    for (const char *id : {"tvr", "upk", "kas", "ves"})
        QFile::remove(workPath(QString::fromLatin1(id)));
    // a file that did not take an error is no report of none
    if (!errFileCut && QFileInfo(errFilePath()).size() == headLen) {
        if (alwaysErrFile) {
            const QString text = fileKesh && !obmFn.isEmpty()
                                     ? fileKesh->getReprFromFile(obmFn, 0, QStringLiteral("сообщение об отсутствии ошибок"),
                                                                 QStringLiteral("0,r, "))
                                     : obmDefault(QStringLiteral("сообщение об отсутствии ошибок"));
            copyMsgToErrFile(text);
        } else {
            QFile::remove(errFilePath());
        }
    }
    tellErrFileCut();
    if (skidka) {
        // a discount directory the engine did not take stays as it was: said
        // by name, and the load is not whole
        auto dop = [&](const char *id, bool clear, const QString &done) {
            const QString what = clear ? QStringLiteral("clear") : QStringLiteral("replace");
            const int rc = skidka->dopSprav(QString::fromLatin1(id), what, QString(), 0);
            if (rc == 0) {
                lastMsg(1, done);
                return;
            }
            lastMsg(1, QStringLiteral("Справочник %1: ошибка загрузки, код %2.").arg(QString::fromLatin1(id)).arg(rc));
            rez = false;
        };
        if (altSkdOn) {
            if (cmd.altSkd)
                dop("altskd", true, QStringLiteral("Справочник альтернативных скидок очищен."));
            else if (skidka->dopSprav(QStringLiteral("altskd"), QStringLiteral("isexist"), QString(), 0) == 0)
                dop("altskd", false, QStringLiteral("Справочник альтернативных скидок заменён."));
        }
        if (actSkdOn)
            dop("actskd", cmd.actSkd,
                cmd.actSkd ? QStringLiteral("Справочник акций очищен.") : QStringLiteral("Справочник акций заменён."));
        if (promoSkdOn)
            dop("promoskd", cmd.promoSkd,
                cmd.promoSkd ? QStringLiteral("Справочник промокода очищен.") : QStringLiteral("Справочник промокода заменён."));
    }
    return rez;
}
