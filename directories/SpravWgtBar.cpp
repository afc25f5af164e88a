#include "directories/SpravWgtBar.h"

#include "common/Globals.h"
#include "tables/TabLog.h"
#include "common/FileUtils.h"
#include "tables/TabFileUtils.h"
#include "directories/SpravRedukc.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QStringList>

#include <climits>

SpravWgtBar *spravwgtbar = nullptr;

namespace {

const char *const kTab = "Штрихкоды и карты";

} // namespace

SpravWgtBar::SpravWgtBar(QObject *parent) : QObject(parent)
{
}

bool SpravWgtBar::init()
{
    const QString tab = tr(kTab);
    wtbDsr = tabDsr ? tabDsr->getBinTabDsr(tab) : nullptr;
    if (!wtbDsr) {
        TabLog::logNoKfg(tab);
        return false;
    }
    wtbFn = sysAdm ? sysAdm->getBinFileName(QString(), tab) : QString();
    if (wtbFn.isEmpty() || !fileKesh) {
        TabLog::logTabNoFile(tab);
        return false;
    }
    if (fileKesh->getFnNdx(wtbFn) < 0 && fileKesh->setFileAttr(wtbFn, wtbDsr) < 0) {
        TabLog::logErrT(tr("Не читается файл <%1>").arg(tab));
        return false;
    }
    if (!fileKesh->isFileExists(wtbFn) && fileKesh->creFileDflt(wtbFn) != 0) {
        TabLog::logErrT(tr("Ошибка создания файла <%1>").arg(tab));
        return false;
    }
    fldDlina = TabDsr::getTabFld(wtbDsr, QStringLiteral("длина"));
    fldPref = TabDsr::getTabFld(wtbDsr, QStringLiteral("префикс"));
    fldRaskl = TabDsr::getTabFld(wtbDsr, QStringLiteral("раскладка"));
    fldDop = TabDsr::getTabFld(wtbDsr, QStringLiteral("доп.параметр"));
    fldKart = TabDsr::getTabFld(wtbDsr, QStringLiteral("картридер"));
    fldScan = TabDsr::getTabFld(wtbDsr, QStringLiteral("сканер"));
    fldKlav = TabDsr::getTabFld(wtbDsr, QStringLiteral("клавиатура"));
    plusNdx = -1;
    if (fldKlav && fldKlav->enumTexts) {
        const int k = fldKlav->enumTexts->indexOf(QStringLiteral("+"));
        if (k >= 0)
            plusNdx = fldKlav->enumNums && fldKlav->enumNums->size() > k ? fldKlav->enumNums->at(k) : k;
    }
    return true;
}

int SpravWgtBar::find(QByteArray *code)
{
    // A card read at the login window is a login code: traces show the
    // code's length, never the code.
    qDebug("find %d", code ? int(code->size()) : 0);
    if (!code || !fileKesh || !wtbDsr || wtbDsr->recLen <= 0 || !fldDlina || !fldPref)
        return -1;
    const std::optional<QByteArray> all = fileKesh->getFile(wtbFn);
    if (!all)
        return -1;
    const int rows = all->size() / wtbDsr->recLen;
    for (int row = 0; row < rows; ++row) {
        QByteArray rec = all->mid(row * wtbDsr->recLen, wtbDsr->recLen);
        const int len = TabDsr::intFromRec(&rec, fldDlina);
        QByteArray pref = TabDsr::textFromRec(&rec, fldPref);
        const int nul = pref.indexOf('\0');
        if (nul >= 0)
            pref.truncate(nul);
        const bool match = len == code->size() && code->startsWith(pref);
        qDebug() << "find wtb:" << row << code->size() << len << match << pref;
        if (match) {
            lastPref = TabDsr::reprFromRec(&rec, fldPref, QString());
            return row;
        }
    }
    return -1;
}

char SpravWgtBar::ean13E(const QByteArray &code)
{
    if (code.size() != 12)
        return '0';
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const char c = code.at(i);
        if (c < '0' || c > '9')
            return '0';
        sum += (c - '0') * (i % 2 == 0 ? 1 : 3);
    }
    return char('0' + (10 - sum % 10) % 10);
}

int SpravWgtBar::convWgtNC(const QString &layout, int *position, char *letter)
{
    // A start beyond the end reads from the beginning.
    if (*position < 0 || *position > layout.size())
        *position = 0;
    int p = *position;
    while (p < layout.size() && layout.at(p).isDigit())
        ++p;
    if (p >= layout.size())
        return -1;
    int count = 1;
    if (p > *position) {
        bool ok = false;
        count = layout.mid(*position, p - *position).toInt(&ok, 10);
        if (!ok)
            return -1;
    }
    *letter = layout.at(p).toUpper().toLatin1();
    *position = p + 1;
    return count;
}

QString SpravWgtBar::getErrText(int code)
{
    switch (code) {
    case 1:
        return tr("Ошибка числового параметра в раскладке");
    case 2:
        return tr("Ошибка символьного параметра в раскладке");
    case 3:
        return tr("Недопустимый источник ввода");
    case 4:
        return tr("Ошибка веса в раскладке");
    case 5:
        return tr("Неизвестный тип штрихкода");
    default:
        return tr("Ошибка %1").arg(code);
    }
}

// Takes the code apart by the layout: the result code into rez->barcode and
// the weight digits into *weight; rc 1 or 2 with an empty barcode on a bad
// item.
void SpravWgtBar::walkLayout(const QByteArray &code, const QString &layout, TypeWDrez *rez,
                             QByteArray *weight)
{
    QByteArray out;
    int pos = 0;       // position in the code
    int lenAZ = 0;     // length that A and Z have put into the result code
    int prevCount = 0; // count of the item before
    int at = 0;
    while (at < layout.size()) {
        char letter = 0;
        const int count = convWgtNC(layout, &at, &letter);
        if (count < 0) {
            rez->rc = 1;
            return;
        }
        switch (letter) {
        case 'A': {
            const QByteArray part = code.mid(pos, count);
            out.append(part);
            lenAZ += part.size();
            pos += count;
            break;
        }
        case 'W':
            weight->append(code.mid(pos, count));
            pos += count;
            break;
        case 'S':
            pos += count;
            break;
        case 'E':
            out.append(ean13E(out));
            break;
        case 'Z': {
            const int n = qBound(0, prevCount, 32);
            out.replace(lenAZ, n, QByteArray(n, '0'));
            lenAZ += n;
            break;
        }
        default:
            rez->rc = 2;
            return;
        }
        prevCount = count;
    }
    rez->barcode = out;
}

TypeWDrez SpravWgtBar::typeDiscWgt(QByteArray code, int source, bool goodsOnly)
{
    qDebug("SpravWgtBar::typeDiscWgt: %d %d %s", int(code.size()), source, goodsOnly ? "true" : "false");
    TypeWDrez rez;
    rez.type = tr("товар");
    const int row = find(&code);
    qDebug("SpravWgtBar::typeDiscWgt row: %d", row);
    if (row < 0)
        return rez;
    QByteArray rec = fileKesh->getRec(wtbFn, row);
    QString layout = TabDsr::reprFromRec(&rec, fldRaskl, QString()).toUpper();
    BinFldDsr *srcFld = source == 1 ? fldKart : source == 2 ? fldScan : source == 3 ? fldKlav : nullptr;
    const int allowed = srcFld ? TabDsr::intFromRec(&rec, srcFld) : -1;
    qDebug("SpravWgtBar::typeDiscWgt ok: %d %d", allowed, plusNdx);
    if (!srcFld || plusNdx < 0 || allowed != plusNdx) {
        rez.rc = 3;
        return rez;
    }
    const int dop = TabDsr::intFromRec(&rec, fldDop);
    const bool card = layout.startsWith(QLatin1Char('D'));
    if (card) {
        if (goodsOnly)
            return rez;
        rez.type = tr("карта");
        layout.remove(0, 1);
    } else {
        rez.type = tr("вес");
    }
    QByteArray weight;
    walkLayout(code, layout, &rez, &weight);
    if (rez.rc != 0)
        return rez;
    rez.pref = lastPref.toLocal8Bit();
    if (card) {
        rez.wgtdop = dop;
        return rez;
    }
    if (weight.isEmpty()) {
        rez.wgtdop = -1;
        return rez;
    }
    qint64 value = 0;
    for (const char c : qAsConst(weight)) {
        if (c < '0' || c > '9' || value > INT_MAX) {
            rez.rc = 4;
            return rez;
        }
        value = value * 10 + (c - '0');
    }
    for (int i = 0; i < dop && value <= INT_MAX; ++i)
        value *= 10;
    if (value > INT_MAX) {
        rez.rc = 4;
        return rez;
    }
    rez.wgtdop = int(value);
    return rez;
}

SpravWgtBar::DobRecRez SpravWgtBar::dobRec(int length, const QString &prefix, const QString &layout,
                                           int parameter, bool cardReader, bool scanner,
                                           bool keyboard)
{
    DobRecRez r;
    auto pm = [](bool on) { return on ? QStringLiteral("+") : QStringLiteral("-"); };
    QStringList texts{QString::number(length), prefix, layout, QString::number(parameter),
                      pm(cardReader), pm(scanner), pm(keyboard)};
    QByteArray rec;
    const int err = SpravRedukc(wtbDsr).convert(&texts, &rec);
    if (err >= 0) {
        r.code = 1;
        r.msg = tr("Ошибка поля <%1>").arg(err);
        return r;
    }
    if (!fileKesh || !fileKesh->dobRec(wtbFn, rec)) {
        r.code = 1;
        r.msg = tr("Ошибка добавления записи");
    }
    return r;
}

bool SpravWgtBar::clear()
{
    return fileKesh && fileKesh->setFile(wtbFn, QByteArray());
}

bool SpravWgtBar::saveSprWtb()
{
    return fileKesh && fileKesh->fileSave(wtbFn);
}

bool SpravWgtBar::restoreSprWtb()
{
    return fileKesh && fileKesh->fileRestore(wtbFn);
}

bool SpravWgtBar::redukcWtb(const QString &source, const QString &destination,
                            const QString &errors, int codePage, char separator)
{
    return SpravRedukc(wtbDsr, QStringLiteral("src"), QStringLiteral("dst"))
        .run(source, destination, errors, codePage, separator);
}

bool SpravWgtBar::addSprWtb(const QString &file)
{
    qDebug() << "SpravWgtBar::addSprWtb:" << file;
    return fileKesh && fileKesh->dobRecs(wtbFn, file, true);
}

bool SpravWgtBar::newSprWtb(const QString &file)
{
    qDebug() << "SpravWgtBar::newSprWtb:" << file;
    const std::optional<QByteArray> recs = baFromFileOpt(file);
    if (!recs || recs->isEmpty() || !fileKesh || !wtbDsr || wtbDsr->recLen <= 0
        || recs->size() % wtbDsr->recLen != 0)
        return false;
    return fileKesh->setFile(wtbFn, *recs);
}
