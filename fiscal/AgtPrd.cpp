#include "fiscal/AgtPrd.h"

#include "common/TextPadding.h"
#include "directories/SpravTov.h"
#include "fiscal/AgtZelmarLink.h"
#include "fiscal/FiscalTlv.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"
#include "tables/TabLog.h"

#include <QDebug>

AgtPrd *pagtprd = nullptr;

namespace {

const int bitKomiss = 5;
const int bitAgent = 6;
const int innLen = 12;

} // namespace

AgtPrd::AgtPrd(QObject *parent) : QObject(parent)
{
    static_cast<void>(AgtTvlTip::install([]() -> AgtTvlTip * { return pagtprd; })); // the same source every time
    qDebug() << "AgtPrd::AgtPrd:";
}

AgtPrd::~AgtPrd()
{
    if (pagtprd == this)
        pagtprd = nullptr;
}

bool AgtPrd::init()
{
    initTvlTypes();
    qDebug() << "AgtPrd::init:" << tvlTipAgt;
    return true;
}

void AgtPrd::initTvlTypes()
{
    tvlTipAgt = jrn ? jrn->getTvlTip(QStringLiteral("AGTNAIM")) : 0;
}

bool AgtPrd::ifPriznKomiss(int value) const
{
    const AgtZelmarLink *link = AgtZelmarLink::current();
    return link && link->ifPriznKomiss(value);
}

bool AgtPrd::ifPriznAgent(int value) const
{
    const AgtZelmarLink *link = AgtZelmarLink::current();
    return link && link->ifPriznAgent(value);
}

bool AgtPrd::ifTovAGT(QByteArray *goods, QByteArray *agent)
{
    const QString code = spravtov && goods ? spravtov->kodFromRecord(*goods) : QString();
    if (agent)
        agent->clear();
    qDebug() << "AgtPrd::ifTovAGT:" << code;
    AgtZelmarLink *link = AgtZelmarLink::current();
    if (!link)
        return false;
    bool found = false;
    const QByteArray rec = link->findAgt(code, &found);
    if (agent)
        agent->append(rec);
    return found;
}

bool AgtPrd::testTovAGT(JrnCurCh *chek, bool agentItem)
{
    bool plainSeen = false;
    bool agentSeen = false;
    if (chek && jrn) {
        const int n = chek->getRecCount();
        for (int i = 0; i < n; ++i) {
            QByteArray rec = chek->getRec(i);
            if (!jrn->isTovKop(jrn->getOper(&rec)))
                continue;
            chek->examineLine(i);
            if (chek->getFlagAGT())
                agentSeen = true;
            else
                plainSeen = true;
        }
    }
    const auto b = [](bool v) { return v ? "true" : "false"; };
    qDebug() << "AgtPrd::testTovAGT:" << b(agentItem) << b(plainSeen) << b(agentSeen);
    return agentItem ? !plainSeen : !agentSeen;
}

int AgtPrd::putAgtRekv(JrnCurCh *chek, QByteArray *agent)
{
    qDebug() << "AgtPrd::putAgtRekv:";
    const AgtZelmarLink *link = AgtZelmarLink::current();
    if (!link || !jrn || !chek)
        return -1;
    const int value = link->getAgtInt(agent, QStringLiteral("признак агента"));
    const QString name = link->getAgtStr(agent, QStringLiteral("наименование принципала (комитента)"));
    const QString inn = link->getAgtStr(agent, QStringLiteral("ИНН"));
    const QString tel = link->getAgtStr(agent, QStringLiteral("телефон"));
    qDebug() << "AgtPrd::putAgtRekv prizn nam inn tel:" << value << name << inn << tel;
    bool ok = false;
    const int n = jrn->putTvl(chek, QStringLiteral("TOVTVL"), tvlTipAgt, name, &ok);
    if (n < 0 || chek->putNewRec(jrn->creAGTREKV(QStringLiteral("AGTREKV"), value, tel, inn), &ok, true, false) < 0) {
        TabLog::logErrT(QStringLiteral("AgtPrd::putAgtRekv: the agent's records are not placed"));
        return -1;
    }
    return n + 1;
}

QString AgtPrd::recText(QByteArray *rec, const QString &field) const
{
    if (!jrn || !rec || rec->isEmpty())
        return QString();
    BinFldDsr *f = field == QStringLiteral("тип") ? jrn->agtTip : field == QStringLiteral("тел") ? jrn->agtTel
                                                                                                 : jrn->agtInn;
    return f ? TabDsr::reprFromRec(rec, f, QString()).trimmed() : QString();
}

int AgtPrd::bit1222(const QString &name, QByteArray *rec)
{
    int bit = -1;
    if (jrn && jrn->agtTip && rec && !rec->isEmpty()) {
        const int type = TabDsr::intFromRec(rec, jrn->agtTip);
        if (ifPriznKomiss(type))
            bit = bitKomiss;
        else if (ifPriznAgent(type))
            bit = bitAgent;
    }
    qDebug() << "AgtPrd::bit1222:" << name << bit;
    return bit;
}

QByteArray AgtPrd::tlv1222(const QString &name, QByteArray *rec)
{
    const int bit = bit1222(name, rec);
    qDebug() << "AgtPrd::tvl1222:" << name << bit;
    return bit < 0 ? QByteArray() : formTLV_byte(1222, 1 << bit);
}

QByteArray AgtPrd::tlv1171(const QString &name, QByteArray *rec)
{
    qDebug() << "AgtPrd::tvl1171:" << name;
    return formTLV_ASCII(1171, recText(rec, QStringLiteral("тел")));
}

QByteArray AgtPrd::tlv1225(const QString &name, QByteArray *)
{
    qDebug() << "AgtPrd::tvl1225:" << name;
    return formTLV_ASCII(1225, name);
}

QByteArray AgtPrd::tlv1224(const QString &name, QByteArray *rec)
{
    qDebug() << "AgtPrd::tvl1224:" << name;
    return formTLV(1224, tlv1171(name, rec) + tlv1225(name, rec));
}

QByteArray AgtPrd::tlv1226(const QString &name, QByteArray *rec, bool pad)
{
    QString inn = recText(rec, QStringLiteral("ИНН"));
    inn = pad ? inn.leftJustified(innLen, QLatin1Char(' '), true) : inn.left(innLen);
    qDebug() << "AgtPrd::tvl1226:" << name << inn;
    return formTLV_ASCII(1226, inn);
}

QString AgtPrd::s1226(const QString &name, QByteArray *rec, int width)
{
    qDebug() << "AgtPrd::s1226:" << name;
    return strViklVpravoStr(width, QStringLiteral("ИНН поставщика"), recText(rec, QStringLiteral("ИНН")));
}

QStringList AgtPrd::sl1224(const QString &name, QByteArray *rec, int width)
{
    qDebug() << "AgtPrd::sl1224:" << name;
    return QStringList{strViklVpravoStr(width, QString(), name),
                       strViklVpravoStr(width, QStringLiteral("Тлф. поставщика"), recText(rec, QStringLiteral("тел")))};
}
