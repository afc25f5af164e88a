#include "marking/KtnPrd.h"

#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"

KtnPrd *pktnprd = nullptr;

KtnPrd::KtnPrd(QObject *parent) : QObject(parent)
{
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
    return QString();
}

} // namespace

QString KtnPrd::kegPrdOpt(const QString &option) const
{
    const QString v = kegOpts.value(option).trimmed();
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
    return chek->putRec(jrn->creEGAIST(QStringLiteral("TOVKTN"), tip, QString::fromLatin1(marka)));
}
