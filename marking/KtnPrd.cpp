#include "marking/KtnPrd.h"

#include "egais/EgaisTellor.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"

KtnPrd *pktnprd = nullptr;

KtnPrd::KtnPrd(QObject *parent) : QObject(parent)
{
}

KtnPrd::~KtnPrd()
{
    if (pktnprd == this)
        pktnprd = nullptr;
}

void KtnPrd::initTvlTypes()
{
    tipKTNALL = jrn ? jrn->getTvlTip(QStringLiteral("KTNALL")) : 0;
    tipVNUKEG = jrn ? jrn->getTvlTip(QStringLiteral("VNUKEG")) : 0;
}

bool KtnPrd::testTbkTov(QByteArray *tov) const
{
    Q_UNUSED(tov);
    return false;
}

QString KtnPrd::kegDocRegToStr(int mode)
{
    switch (mode) {
    case 1:
        return tr("доп.проверка марок");
    case 2:
        return tr("тестовый");
    case 3:
        return tr("продуктивный");
    case 4:
        return tr("отладочный");
    default:
        return tr("отсутствует");
    }
}

bool KtnPrd::ifTovKTN(QByteArray *tovRec, int *a, int *kind)
{
    Q_UNUSED(tovRec);
    if (a)
        *a = 0;
    if (kind)
        *kind = -1;
    return false;
}

bool KtnPrd::ifPivKTNSUP(QByteArray *tovRec)
{
    if (!pivKontrolSUP)
        return false;
    int a = 0, kind = -1;
    // Marked beer is a keg or a bottle of beer by the marking rules.
    return ifTovKTN(tovRec, &a, &kind) && kind >= 0 && (kind == kegKind || kind == kindPivo);
}

bool KtnPrd::testPivTovSUP(JrnCurCh *chek)
{
    if (!chek || !jrn)
        return false;
    for (int i = 0; i < chek->getRecCount(); ++i) {
        QByteArray r = chek->getRec(i);
        if (jrn->getOper(&r) != jrn->kopTOV)
            continue;
        QByteArray tov = jrn->getTovFromRec(r);
        if (ifPivKTNSUP(&tov) || (pegaiskas && pegaiskas->ifPivEgais(&tov)))
            return true;
    }
    return false;
}
// ---------------------------------------------------------------------------
// Sale, return and storno of marked goods
// ---------------------------------------------------------------------------

#include "common/SysLog.h"
#include "journal/JrnCurCh.h"
#include "settings/SettingsLookup.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QDebug>

QString KtnPrd::getOpt(const QString &name) const
{
    if (name == QStringLiteral("проверка совпадения штрихкода товара и марки"))
        return QStringLiteral("+");
    if (name == QStringLiteral("табачная продукция:цена"))
        return QStringLiteral("справочник товаров");
    if (name == QStringLiteral("проверка дублирования марки в смене")
        || name == QStringLiteral("сторнирование ошибочного товара при ошибке"))
        return QStringLiteral("-");
    return QStringLiteral("выдать ошибку");
}

int KtnPrd::getMpErr(QByteArray *tov, int dflt)
{
    Q_UNUSED(tov)
    return dflt;
}

int KtnPrd::markaToRekv(const QByteArray &marka)
{
    Q_UNUSED(marka)
    mrc = -1;
    return 4;
}

bool KtnPrd::markaTo1162(const QByteArray &marka, QByteArray *out)
{
    Q_UNUSED(marka)
    if (out)
        out->clear();
    return false;
}

bool KtnPrd::markaToBarCode(const QByteArray &marka, QByteArray *barcode)
{
    Q_UNUSED(marka)
    if (barcode)
        barcode->clear();
    return false;
}

bool KtnPrd::ifKtnDom(QByteArray *tov, int *mode)
{
    Q_UNUSED(tov)
    if (mode)
        *mode = 1;
    return false;
}

bool KtnPrd::ifKtnCdn(QByteArray *tov, int *mode)
{
    return ifKtnDom(tov, mode);
}

bool KtnPrd::ifKtnOfl(QByteArray *tov, int *mode)
{
    return ifKtnDom(tov, mode);
}

QPair<int, QString> KtnPrd::testKtnMarka(const QByteArray &marka, const QByteArray &tov)
{
    Q_UNUSED(marka)
    Q_UNUSED(tov)
    return {0, QString()};
}

QDateTime KtnPrd::getExpireDate(bool *has) const
{
    if (has)
        *has = false;
    return QDateTime();
}

bool KtnPrd::ifVzvTovKTNstd(QByteArray *tov, int *tip, int *kind, bool *asUnmarked)
{
    Q_UNUSED(tov)
    if (tip)
        *tip = -1;
    if (kind)
        *kind = -1;
    if (asUnmarked)
        *asUnmarked = getOpt(QStringLiteral("возврат маркированного товара"))
                      == QStringLiteral("возвратить как немаркированный");
    return false;
}

bool KtnPrd::ifVzvTovKTNmp(QByteArray *tov, int *tip, int *kind, int *variant)
{
    Q_UNUSED(tov)
    if (tip)
        *tip = -1;
    if (kind)
        *kind = -1;
    if (variant)
        *variant = 1;
    return false;
}

namespace {

// The values the keg options have until the administrator sets them.
QString kegOptDefault(const QString &option)
{
    if (option == QStringLiteral("продажа больше остатка"))
        return QStringLiteral("выдать ошибку");
    if (option == QStringLiteral("кега не подключена"))
        return QStringLiteral("выдать ошибку");
    if (option == QStringLiteral("возврат пива"))
        return QStringLiteral("возвратить как маркированный");
    if (option == QStringLiteral("при возврате изменять остаток кеги"))
        return QStringLiteral("+");
    if (option == QStringLiteral("истёк срок годности"))
        return QStringLiteral("выдать ошибку");
    if (option == QStringLiteral("продажа по объёму"))
        return QStringLiteral("-");
    if (option == QStringLiteral("сжатый чек: печать подсуммированных позиций")
        || option == QStringLiteral("сжатый чек: сжатый чек в журнал")
        || option == QStringLiteral("сжатый чек: только один чек в журнал"))
        return QStringLiteral("+");
    return QString();
}

} // namespace

bool KtnPrd::kegInit()
{
    if (dbgProt)
        qDebug() << "KtnPrd::kegInit ktnkeg1:" << kegKind;
    const QString folder = QStringLiteral("Марочные изделия/");
    const QString table = QStringLiteral("Кеги пива:опции");
    SysLog::logText(folder + QStringLiteral(": таблицы."));
    SysLog::logText(folder + table);
    bool ok = false;
    fnKeg.clear();
    dsrKeg = setDsrFnDflt(folder, table, &fnKeg, &ok);
    if (!dsrKeg)
        fnKeg.clear();
    tempKegPrdVol = false;
    kegPrdNmk = false;
    if (dbgProt) {
        qDebug() << "KtnPrd::kegInit dsr:" << dsrKeg;
        qDebug() << "KtnPrd::kegInit fn:" << fnKeg;
    }
    return ok;
}

QString KtnPrd::kegPrdOpt(const QString &option) const
{
    QString v = kegOpts.value(option).trimmed();
    if (v.isEmpty() && fileKesh && !fnKeg.isEmpty())
        v = fileKesh->getReprFromFile(fnKeg, 0, option, QString::fromLatin1(fmtPlain)).trimmed();
    return v.isEmpty() ? kegOptDefault(option) : v;
}

bool KtnPrd::ifKegPrdOpt(const QString &option, const QString &value) const
{
    return kegPrdOpt(option) == value;
}

bool KtnPrd::ifKegPrdVol() const
{
    return tempKegPrdVol || ifKegPrdOpt(QStringLiteral("продажа по объёму"), QStringLiteral("+"));
}

bool KtnPrd::ifKegOstError() const
{
    return !tempKegPrdVol && ifKegPrdOpt(QStringLiteral("продажа больше остатка"), QStringLiteral("выдать ошибку"));
}

bool KtnPrd::ifKegOstNemark() const
{
    return tempKegPrdVol
        || ifKegPrdOpt(QStringLiteral("продажа больше остатка"), QStringLiteral("продать как немаркированный"));
}

bool KtnPrd::ifKegOstZapros() const
{
    return !tempKegPrdVol
        && ifKegPrdOpt(QStringLiteral("продажа больше остатка"),
                       QStringLiteral("запрос на продажу сверх остатка как немаркированного"));
}

bool KtnPrd::ifNoKegPrdZapros() const
{
    return !kegPrdNmk && ifKegPrdOpt(QStringLiteral("кега не подключена"), QStringLiteral("запрос на продажу"));
}

bool KtnPrd::ifNoKegPrdError() const
{
    return !kegPrdNmk && ifKegPrdOpt(QStringLiteral("кега не подключена"), QStringLiteral("выдать ошибку"));
}

bool KtnPrd::ifNoKegPrdNemark() const
{
    return kegPrdNmk || ifKegPrdOpt(QStringLiteral("кега не подключена"), QStringLiteral("продать как немаркированный"));
}

int KtnPrd::putKtnMarka(JrnCurCh *chek, const QByteArray &marka, int tip)
{
    if (!chek || !jrn)
        return -1;
    return chek->putRec(jrn->creEGAIST(QStringLiteral("TOVKTN"), tip, QString::fromLocal8Bit(marka)));
}

int KtnPrd::invKtnCode(const QString &err)
{
    static const char *const own[] = {"ФР не подтвердил марку.",  "ГИС МТ не подтвердил марку.",
                                      "Истёк срок реализации.",   "Расширенный контроль марочной продукции.",
                                      "Возврат как немаркированного", "Отказ от ввода марки",
                                      "Проверка по ТСПИоТ"};
    for (int i = 0; i < int(sizeof own / sizeof *own); ++i)
        if (err.startsWith(QString::fromUtf8(own[i])))
            return i + 1;
    // Texts of the checks themselves go under the general code.
    return 99;
}

int KtnPrd::putInvKtnMarka(JrnCurCh *chek, const QByteArray &line, const QByteArray &marka, const QString &err)
{
    return putDomInvKtnMarka(chek, line, marka, invKtnCode(err), err);
}

int KtnPrd::putDomInvKtnMarka(JrnCurCh *chek, const QByteArray &line, const QByteArray &marka, int code,
                              const QString &err)
{
    if (!chek || !jrn)
        return -1;
    if (chek->putRec(line) < 0)
        return -1;
    if (chek->putRec(jrn->creEGAIST(QStringLiteral("TOVKTNINV"), code, QString::fromLocal8Bit(marka))) < 0)
        return -1;
    return chek->putRec(jrn->creEGAIST(QStringLiteral("DOPKTNERR"), code, err));
}

namespace {

// Walks the receipt: the number of the live goods line ("TOV") whose mark
// record of kind kop (or either) carries the mark, and that record's number.
QPair<int, int> findMark(JrnCurCh *chek, const QByteArray &marka)
{
    if (!chek || !jrn || marka.isEmpty())
        return {-1, -1};
    const QString m = QString::fromLocal8Bit(marka);
    int line = -1;
    for (int i = 0; i < chek->getRecCount(); ++i) {
        QByteArray r = chek->getRec(i);
        const int op = jrn->getOper(&r);
        if (jrn->isTovKop(op) && op != jrn->kopSKDTOV && op != jrn->kopNBKTOV && op != jrn->kopSTRSKDTOV) {
            line = op == jrn->kopTOV ? i : -1;
            continue;
        }
        if (line < 0 || (op != jrn->kopTOVKTN && op != jrn->kopTOVKTNINV))
            continue;
        if (TabDsr::stringFromRec(&r, jrn->egmText, QString()) == m)
            return {line, i};
    }
    return {-1, -1};
}

} // namespace

int KtnPrd::findTovKtnMarka(JrnCurCh *chek, const QByteArray &marka)
{
    return findMark(chek, marka).first;
}

int KtnPrd::findKtnMarka(JrnCurCh *chek, const QByteArray &marka)
{
    return findMark(chek, marka).second;
}

int KtnPrd::findNextTovValidKtnMarka(int c, JrnCurCh *chek, const QByteArray &marka)
{
    if (!chek || !jrn || marka.isEmpty())
        return -1;
    const QString m = QString::fromLocal8Bit(marka);
    int line = -1;
    for (int i = c + 1; i < chek->getRecCount(); ++i) {
        QByteArray r = chek->getRec(i);
        const int op = jrn->getOper(&r);
        if (jrn->isTovKop(op) && op != jrn->kopSKDTOV && op != jrn->kopNBKTOV && op != jrn->kopSTRSKDTOV) {
            line = op == jrn->kopTOV ? i : -1;
            continue;
        }
        if (line >= 0 && op == jrn->kopTOVKTN && TabDsr::stringFromRec(&r, jrn->egmText, QString()) == m)
            return line;
    }
    return -1;
}

bool KtnPrd::ifKegPrdCmprPrintPos() const
{
    return kegPrdOpt(QStringLiteral("сжатый чек: печать подсуммированных позиций")) == QLatin1String("+");
}

bool KtnPrd::ifKegPrdCmprChekToJrn() const
{
    return ifKegPrdOpt(QStringLiteral("сжатый чек: сжатый чек в журнал"), QStringLiteral("+"));
}

bool KtnPrd::ifKegPrdCmprOneToJrn() const
{
    return ifKegPrdOpt(QStringLiteral("сжатый чек: только один чек в журнал"), QStringLiteral("+"));
}
