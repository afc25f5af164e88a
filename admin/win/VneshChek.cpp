#include "common/ForeignLimits.h"
#include "admin/win/VneshChek.h"

#include "app/AvtMain.h"
#include "app/SysLoad.h"
#include "common/ForeignGround.h"
#include "common/ForeignRoot.h"
#include "common/Globals.h"
#include "common/MoneyArith.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "desk/Tellor.h"
#include "directories/SpravTov.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <optional>

VneshChek *vneshchek = nullptr;

static const QString VchTable = QStringLiteral("Внешний чек");

VneshChek::VneshChek()
{
    slFlds = QStringList{tr("название"), tr("количество"), tr("цена"), tr("отдел")};
    for (const char *t : {"ok", "ошибка инициализации кассира", "кассир не авторизован", "пустой файл",
                          "на кассе не закрыт предыдущий чек", "ошибка структуры строки", "ошибка регистрации товара",
                          "", "ошибка в ИНН или названии пользователя", "ошибка в задании структуры товарной строки"})
        errList << tr(t);
}

int VneshChek::init()
{
    tabDsrVch = tabDsr ? tabDsr->getBinTabDsr(VchTable) : nullptr;
    if (!tabDsrVch) {
        SysLog::logNoKfg(VchTable);
        return 1;
    }
    tabFile = sysAdm ? sysAdm->getBinFileName(QString(), VchTable) : QString();
    if (tabFile.isEmpty()) {
        SysLog::logTabNoFile(VchTable);
        return 1;
    }
    // Without its table the parameters read as their defaults.
    if (fileKesh && !fileKesh->isFileExists(tabFile) && fileKesh->creFileDflt(tabFile) != 0)
        SysLog::logErrT(tr("Внешний чек: не создана таблица <%1>.").arg(tabFile));
    const QString sep = getStrParm(QStringLiteral("разделитель товарной строки"));
    if (!sep.isEmpty())
        razd = sep;
    getFiltr();
    return 1;
}

QString VneshChek::getStrParm(const QString &field) const
{
    if (!fileKesh || tabFile.isEmpty())
        return QString();
    return fileKesh->getReprFromFile(tabFile, 0, field, QStringLiteral("0,r, "));
}

int VneshChek::getIntParm(const QString &field) const
{
    if (!fileKesh || tabFile.isEmpty())
        return 0;
    return fileKesh->getIntFromFile(tabFile, 0, field);
}

QStringList VneshChek::getFiltr()
{
    const QString mask = getStrParm(QStringLiteral("образец файла чека")).trimmed();
    if (!mask.isEmpty())
        filtr = QStringList{mask};
    return filtr;
}

void VneshChek::getCodec()
{
    kodirovka = getStrParm(QStringLiteral("кодировка")).trimmed();
    if (kodirovka == QLatin1String("WIN1251"))
        kodStr = 1;
    else if (kodirovka == QLatin1String("IBM866"))
        kodStr = 2;
    else if (kodirovka == QLatin1String("UTF8"))
        kodStr = 3;
}

int VneshChek::getSlFlds()
{
    const QString s = getStrParm(QStringLiteral("структура товарной строки")).trimmed();
    if (s.isEmpty())
        return 0;
    const QStringList names = s.split(QLatin1Char(';'));
    if (names.size() < 3)
        return 9;
    slFlds = names;
    return 0;
}

Tellor *VneshChek::desk() const
{
    if (deskSet)
        return deskSet;
    AvtMain *a = avt();
    return a ? a->tellor() : nullptr;
}

AvtMain *VneshChek::avt() const
{
    if (avtSet)
        return avtSet;
    return sysload ? sysload->avtMain : nullptr;
}

void VneshChek::testChangeDir()
{
    // Each line sold lets the events run: the timer's next poll must not
    // start a second registration meanwhile.
    if (polling)
        return;
    polling = true;
    // Another program writes the folder: only its plain files are taken,
    // never a link, a second name of a file or a pipe planted there. The
    // folder itself is the program's own, reached as the set-up made it.
    const QString dir = srabPath + QStringLiteral("/dat");
    ForeignRoot root(QFileInfo(dir).canonicalFilePath());
    QStringList names = root.isOpen() ? root.plainFiles(QString(), filtr) : QStringList();
    // A file being written under a hidden name is not the sender's yet.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString &n) { return n.startsWith(QLatin1Char('.')); }),
                names.end());
    QSet<QString> seen;
    for (const QString &name : names) {
        // A file done with that the folder did not let go is never taken
        // again as it stands; a file put anew under its name is.
        const std::optional<ForeignRoot::Entry> e = root.stat(name);
        const QString stamp = e ? QStringLiteral("%1 %2 %3 %4")
                                      .arg(name)
                                      .arg(e->size)
                                      .arg(e->modified.toMSecsSinceEpoch())
                                      .arg(e->links)
                                : name;
        seen.insert(stamp);
        if (notRemoved.contains(stamp) || standsRefused.contains(stamp))
            continue;
        const QString path = root.pathOf(name);
        shownError.clear();
        const int rc = regChek(path);
        if (rc == 3) {
            // Not read: told once while the file stands as it is. One
            // refused for what it is (a second name, past its bound) is not
            // read again until it changes; one whose read failed is tried
            // again at the next poll.
            if (!toldNotRead.contains(stamp))
                SysLog::logErrT(tr("Внешний чек. ") + ForeignRoot::refusedText(path));
            toldNotRead.insert(stamp);
            if (e && (e->links != 1 || e->size > ForeignLimit::kWhole))
                standsRefused.insert(stamp);
            continue;
        }
        SysLog::logText(QStringLiteral("VneshChek::testChangeDir fne rc: \"%1\" %2").arg(name).arg(rc));
        // Sold, or refused for what it holds: the sender's file is done
        // with. Refused before its lines were read: it waits for the next
        // poll, the sender was never told.
        if (rc == 0 || rc == 5 || rc == 6 || rc == 8) {
            // The removal is made durable: a power cut must not bring the
            // file back to be sold a second time after the restart.
            if (!root.remove(name) || !root.syncFolder()) {
                notRemoved.insert(stamp);
                const QString text =
                    tr("Файл %1 не удалён из папки %2 и больше не будет взят. Удалите его, иначе после "
                       "перезапуска программы он будет продан снова.")
                        .arg(name, root.path());
                SysLog::logErrT(tr("Внешний чек. ") + text);
                if (Tellor *d = desk())
                    d->outError(1, tr("Внешний чек"),
                                shownError.isEmpty() ? text : shownError + QStringLiteral("\r\n") + text, QString());
            }
        }
    }
    // What is gone from the folder is forgotten.
    notRemoved.intersect(seen);
    standsRefused.intersect(seen);
    toldNotRead.intersect(seen);
    polling = false;
}

QString VneshChek::lineError(int lineNo, int field, const QString &line, int code) const
{
    return tr("Строка %1, поле %2\r\n%3\r\nОшибка %4").arg(lineNo).arg(field).arg(line, errList.value(code));
}

int VneshChek::regChek(const QString &path)
{
    fileChek = path;
    AvtMain *a = avt();
    Tellor *d = desk();
    const bool initErr = a ? a->kasInitErr : d == nullptr;
    if (initErr || !d) {
        if (a)
            a->avError(1, tr("Внешний чек\r\nОшибка %1").arg(errList.value(1)), QString(), tr("Нажмите клавишу С"));
        return 1;
    }
    if (uprgRegim != 1) {
        if (a)
            a->avError(2, tr("Внешний чек\r\nОшибка %1").arg(errList.value(2)), QString(), tr("Нажмите клавишу С"));
        return 2;
    }
    getCodec();
    int rc = getSlFlds();
    if (rc != 0)
        return rc;
    // The file is read whole before any of it goes into the receipt: a file
    // read in part would sell its part, and the rest would be lost with it.
    const std::optional<QStringList> fileLines = readChekLines();
    if (!fileLines)
        return 3;
    rc = innNamPokOf(&*fileLines);
    if (rc != 0)
        return rc;
    if (d->getChekStat() != 0)
        return 4;
    const QString sep = getStrParm(QStringLiteral("разделитель товарной строки"));
    if (!sep.isEmpty())
        razd = sep;
    int lineNo = 0, badField = 0;
    QString line;
    rc = 0;
    for (const QString &text : *fileLines) {
        line = text;
        ++lineNo;
        if (isSkipLine(lineNo, line))
            continue;
        const QStringList fields = line.split(razd, Qt::KeepEmptyParts, Qt::CaseSensitive);
        SysLog::logText(QStringLiteral("VneshChek::regChek line: %1 \"%2\" \"%3\"")
                            .arg(lineNo).arg(line, fields.join(QStringLiteral("\",\""))));
        if (fields.size() != slFlds.size()) {
            // The first position missing from the line or beyond the structure.
            badField = static_cast<int>(qMin(fields.size(), slFlds.size()));
            rc = 5;
            break;
        }
        bool ok = false;
        const QByteArray tov = slToTov(fields, lineNo, &badField, &ok);
        if (!ok) {
            rc = 5;
            break;
        }
        const int kol = slToKol(fields, &badField, &ok);
        if (!ok) {
            rc = 5;
            break;
        }
        const int reg = d->prdTovT(tov, kol, -1);
        SysLog::logText(QStringLiteral("VneshChek::regChek reg: %1").arg(reg));
        if (reg != 0) {
            rc = 6;
            break;
        }
        QCoreApplication::processEvents();
    }
    if (rc != 0) {
        const QString text = lineError(lineNo, badField + 1, line, rc);
        SysLog::logText(QStringLiteral("VneshChek::regChek chek err: %1 \"%2\"").arg(rc).arg(text));
        shownError = text;
        d->outError(rc, tr("Внешний чек"), text, QString());
        return rc;
    }
    return applyInnNam(lineNo, badField + 1, line);
}

std::optional<QStringList> VneshChek::readChekLines() const
{
    std::optional<QByteArray> bytes = ForeignGround::readFile(fileChek, ForeignLimit::kWhole);
    if (!bytes)
        return std::nullopt;
    QBuffer buf(&*bytes);
    if (!buf.open(QIODevice::ReadOnly))
        return std::nullopt;
    TextStream in(&buf, kodStr);
    QStringList lines;
    while (!in.atEnd())
        lines << in.readLine();
    return lines;
}

QByteArray VneshChek::slToTov(const QStringList &fields, int lineNo, int *badField, bool *ok)
{
    *ok = false;
    if (!spravtov || !spravtov->tovDsr)
        return QByteArray();
    QByteArray rec = spravtov->tovDsr->dfltRec;
    // The goods' code is the line's number.
    if (spravtov->kodFld && !TabDsr::reprToRec(QString::number(lineNo), &rec, spravtov->kodFld, false)) {
        *badField = 0;
        return rec;
    }
    int at = slFlds.indexOf(tr("название"));
    if (at >= 0 && spravtov->nameFld && !TabDsr::reprToRec(fields.value(at), &rec, spravtov->nameFld, false)) {
        *badField = at;
        return rec;
    }
    at = slFlds.indexOf(tr("цена"));
    if (at >= 0) {
        bool conv = false;
        const int cena = TabDsr::strToInt(fields.value(at), BinFldDsr::SUMMA, &conv);
        // A price below 0 would take money off the receipt: no goods line.
        if (!conv || cena < 0) {
            *badField = at;
            return rec;
        }
        if (spravtov->cenaFld)
            TabDsr::intToRec(cena, &rec, spravtov->cenaFld);
    }
    at = slFlds.indexOf(tr("отдел"));
    if (at < 0) {
        *ok = true;
        return rec;
    }
    bool conv = false;
    const int otdel = TabDsr::strToInt(fields.value(at), BinFldDsr::INTEGER, &conv);
    if (!conv) {
        *badField = at;
        return rec;
    }
    if (spravtov->otdelFld && !TabDsr::reprToRec(QString::number(otdel), &rec, spravtov->otdelFld, false)) {
        *badField = at;
        return rec;
    }
    *ok = true;
    return rec;
}

int VneshChek::slToKol(const QStringList &fields, int *badField, bool *ok)
{
    *ok = false;
    *badField = 0;
    const int at = slFlds.indexOf(tr("количество"));
    SysLog::logText(QStringLiteral("VneshChek::slToKol ndx: %1").arg(at));
    if (at < 0) {
        *ok = true;
        return kolvoScale();
    }
    *badField = at;
    const int kol = TabDsr::strToInt(fields.value(at), BinFldDsr::KOLICH, ok);
    SysLog::logText(QStringLiteral("VneshChek::/slToKol: \"%1\" %2 %3").arg(fields.value(at)).arg(kol).arg(*ok));
    return kol;
}
