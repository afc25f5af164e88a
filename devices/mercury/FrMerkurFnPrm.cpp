// The Mercury-119F driver's device parameters: the access to the numbered
// parameters, the clock with the time zone, the device parameters of the
// table "Параметры ККМ", the tax table and the report on settlements.
#include "devices/mercury/FrMerkurFn.h"

#include "common/ByteAccess.h"
#include "common/CodePages.h"
#include "common/SysLog.h"
#include "directories/Nalogi.h"
#include "fiscal/FiscalTlv.h"
#include "fiscal/FrRegRecord.h"
#include "fiscal/FrTexts.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDebug>

namespace {

} // namespace

// ext must bring its own dot, since the pieces are joined as they are.
QString FrMerkurFn::getFrFileName(const QString &ext) const
{
    return QStringLiteral("/prm/") + filePrefix + ext;
}

// Ties a table's layout to its file and returns the file name; an empty name is the sign of
// failure. With create false the name comes back even when the file does not exist, so
// linesOfTable checks for the file itself.
QString FrMerkurFn::tabFile(const QString &table, const QString &ext, bool create)
{
    const QString fn = getFrFileName(ext);
    BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(tabPath() + table) : nullptr;
    if (!dsr || !fileKesh)
        return QString();
    // The layout is attached first because creFileDflt below receives nothing but the name.
    if (fileKesh->setFileAttrIfNew(fn, dsr, false, false) < 0 || fileKesh->setFileDsr(fn, dsr) < 0)
        return QString();
    if (create && !fileKesh->isFileExists(fn) && fileKesh->creFileDflt(fn) != 0) {
        SysLog::logErrT(tr("Ошибка создания файла таблицы <%1%2>").arg(tabPath(), table));
        return QString();
    }
    return fn;
}

// On an error *value keeps what the caller had in it.
int FrMerkurFn::getIntPrm(int nom, int *value)
{
    QByteArray v;
    const int rc = cmd.getParamKKT(nom, &v);
    getStatRpl();
    // The low byte comes first: 2C 01 gives 0x2C | (0x01 << 8) = 300. A single byte is taken as it
    // is, an empty answer counts as 0, and bytes after the second are ignored.
    if (rc == 0)
        *value = v.size() >= 2 ? (uchar(v.at(0)) | (uchar(v.at(1)) << 8)) : (v.isEmpty() ? 0 : uchar(v.at(0)));
    qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::getIntPrm:") << nom << rc;
    return rc;
}

// Only the low 16 bits of value are sent, so 65537 would go out as 1.
int FrMerkurFn::putIntPrm(int nom, int value)
{
    const int rc = cmd.putParamKKT(nom, getBa2FromUShort(quint16(value)));
    getStatRpl();
    return rc;
}

int FrMerkurFn::getAsciiPrm(int nom, QString *text)
{
    text->clear();
    QByteArray v;
    const int rc = cmd.getParamKKT(nom, &v);
    getStatRpl();
    if (rc == 0)
        text->append(fromI866ToUnicode(v));
    return rc;
}

int FrMerkurFn::putAsciiPrm(int nom, const QString &text)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::putAsciiPrm:") << nom << text;
    const int rc = cmd.putParamKKT(nom, fromUnicodeToI866(text));
    getStatRpl();
    return rc;
}

// Parameter 11 counts seconds since 1970. On an error frDate and frTime keep their former values.
int FrMerkurFn::getDateTime()
{
    QByteArray v;
    const int rc = cmd.getParamKKT(11, &v);
    getStatRpl();
    if (rc != 0)
        return rc;
    // The highest byte is shifted in first: 80 51 01 00 gives 0x00015180 = 86400, one day. In a
    // shorter answer the absent high bytes count as zero.
    quint32 s = 0;
    for (int i = qMin(4, v.size()) - 1; i >= 0; --i)
        s = (s << 8) | uchar(v.at(i));
    const QDateTime raw = QDateTime::fromSecsSinceEpoch(s);
    const QDateTime dt = utcToLocal(raw, timeZone);
    frDate = dt.date();
    frTime = dt.time();
    qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::/getDateTime:") << raw << dt;
    return 0;
}

// The reverse of getDateTime: the caller puts the wanted moment into frDate and frTime first, as
// tabFromFile does.
int FrMerkurFn::setDateTime()
{
    // A date or time that does not exist never reaches the register's clock.
    if (!frDate.isValid())
        return ErrDate;
    if (!frTime.isValid())
        return ErrTime;
    const qint64 s = localToUtc(QDateTime(frDate, frTime), timeZone).toSecsSinceEpoch();
    const int rc = cmd.putParamKKT(11, getBa4FromUInt(quint32(s)));
    getStatRpl();
    return rc;
}

// Copies the register's parameters into the ".pkm" table, then takes from that table the settings
// the driver keeps for itself. The first error ends the run, and the parameters before it are
// already stored.
int FrMerkurFn::readPrmKKM()
{
    const QString fn = tabFile(QStringLiteral("Параметры ККМ"), QStringLiteral(".pkm"), true);
    struct P
    {
        int nom;
        const char *field;
    };
    static const P prms[] = {
        {3, "Ширина ленты"},
        {4, "Контраст печати"},
        {5, "Время ожид.готов.принтера(сек.)"},
        {7, "Автоотрезчик"},
        {8, "Автоматический отрез документа"},
        {9, "Протокол"},
        {12, "Расхождение дат"},
        {63, "таймер ФН(сек.)"},
    };
    for (const P &p : prms) {
        int v = 0;
        const int rc = getIntPrm(p.nom, &v);
        if (rc != 0)
            return rc;
        // The corrected value, not the raw one, goes to the table and the members. tapeWidth has
        // to be set here because getDevType picks boldAttr from it.
        switch (p.nom) {
        case 3: v = v ? 1 : 0; tapeWidth = v; break;
        case 4: v = ruleContrast(v); break;
        case 5: v = ruleWait(v); break;
        case 7: case 8: case 9: v = v ? 1 : 0; break;
        case 12: v = ruleDateDiff(v); break;
        case 63: v = ruleFnTimer(v); fnTimer = v; break;
        default: break;
        }
        if (fn.isEmpty() || !fileKesh->setIntToFile(fn, 0, QString::fromUtf8(p.field), v))
            return ErrNotSaved;
    }
    // fileKesh needs no check here: without it tabFile gives an empty name, and the loop above has
    // already returned ErrNotSaved.
    auto text = [&](const char *field) {
        return fileKesh->getReprFromFile(fn, 0, QString::fromUtf8(field), QString()).trimmed();
    };
    smenaFirstDoc = text("Открытие смены") == QStringLiteral("по первому документу");
    ofdBlocked = text("Блокировка обмена с сервером ОФД") == QStringLiteral("+");
    block1162 = text("Блокировка атрибута 1162") == QStringLiteral("+");
    bool ok = false;
    int n = text("Временная блокировка обмена с сервером ОФД(сек.)").toInt(&ok);
    // Text that is no number, or lies outside 1 to 60, falls back to 10: "60" stays, "61" and an
    // empty field give 10.
    ofdPostpone = ok && n >= 1 && n <= 60 ? n : 10;
    n = text("Таймаут установки связи с сервером ОФД(сек.)").toInt(&ok);
    ofdConnTmt = ok && n >= 2 && n <= 60 ? n : 5;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::readPrmKKM blkofd timblkofd 1162:") << ofdBlocked
                       << ofdPostpone << block1162;
    return 0;
}

int FrMerkurFn::setNalogi()
{
    if (!nalogi)
        return 0;
    static const struct
    {
        const char *name;
        int rate;
    } rows[] = {
        {"НДС 20%", 2000}, {"НДС 10%", 1000}, {"НДС 0%", 0},
        {"НДС не облагается", 0}, {"НДС 20/120%", 2000}, {"НДС 10/110%", 1000},
    };
    // A rate the tax table did not take would put a wrong VAT on receipts
    // (a model without its table file writes nothing and takes nothing).
    bool taxesOk = true;
    // setNalog stands before "&& taxesOk" so that the remaining rows are still written after one
    // fails. Rates are in hundredths of a percent: 2000 is 20%.
    for (int i = 0; i < 6; ++i)
        taxesOk = nalogi->setNalog(dopFlag, i, rows[i].rate, QString::fromUtf8(rows[i].name)) != 0 && taxesOk;
    taxesOk = nalogi->setXml(dopFlag) && taxesOk;
    if (!taxesOk && !nalogi->getNlgFrFn(dopFlag).isEmpty()) {
        SysLog::logErrT(tr("%1Ошибка установки налогов.").arg(tabPrefix));
        return ErrNotSaved;
    }
    return 0;
}

int FrMerkurFn::sostRasch()
{
    return cmd.dokument(QByteArray::fromHex("17000000"), 40000);
}

// Lines are padded or cut to exactly width characters and joined without a separator, so position
// alone tells them apart: three lines at width 40 make 120 characters, and a 45-character line
// loses its last five.
QString FrMerkurFn::strListToFixStr(const QStringList &lines, int width)
{
    QString s;
    for (const QString &l : lines)
        s += l.leftJustified(width, QLatin1Char(' '), true);
    return s;
}

// Reads the record from rptNi, so the caller must set that pointer first; a null one gives an
// empty body. Clearing msgAcc keeps earlier messages out of the next error text.
QByteArray FrMerkurFn::creParmReg(bool *flag)
{
    msgAcc.clear();
    if (flag)
        *flag = true;
    if (!rptNi)
        return QByteArray();
    QByteArray b;
    b += formTLV_byte(1062, rptNi->sno);
    b += formTLV_byte(900, rptNi->rrkt);
    b += formTLV_byte(1057, rptNi->pa);
    b += formTLV_ASCII(1048, strListToFixStr(rptNi->naimPolz, 40));
    b += formTLV_ASCII(1009, strListToFixStr(rptNi->adresRas, 40));
    b += formTLV_ASCII(1018, rptNi->innPolz);
    b += formTLV_ASCII(1037, rptNi->rnm);
    b += formTLV_ASCII(1017, rptNi->innOfd);
    b += formTLV_ASCII(1046, rptNi->ofd);
    b += formTLV_ASCII(1021, rptNi->kasFio);
    return b;
}
