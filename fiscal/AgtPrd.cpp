/*
 * Decides whether an item is agent goods and may join the open receipt, and carries its agent into
 * the journal, the fiscal tags and the print lines. The agent's data comes from the current
 * AgtZelmarLink, looked up afresh whenever it is needed. The tag and print methods work from the
 * agent's journal record, with the name handed in separately. init() has to run with the journal
 * set, or tvlTipAgt stays 0 and no name record is recognised.
 */
#include "fiscal/AgtPrd.h"

#include "common/TextHelpers.h"
#include "common/TextPadding.h"
#include "directories/SpravTov.h"
#include "fiscal/AgtZelmarLink.h"
#include "fiscal/FiscalTlv.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"
#include "tables/TabLog.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

// The constructor does not set this pointer. The source it installs reads the pointer at each
// call, so it answers null until someone assigns the object here.
AgtPrd *pagtprd = nullptr;

namespace {

// Bit positions in the value of tag 1222, not masks: tlv1222() shifts 1 by them.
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
    // Emptied before the link is looked up, so that without a link the caller does not keep the
    // previous item's agent.
    if (agent)
        agent->clear();
    if (debugQuotesAsIs(code))
        qDebug("AgtPrd::ifTovAGT: \"%s\"", code.toLatin1().constData());
    else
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
        const int len = chek->getRecLen();
        const QByteArray buf = chek->getChek();
        const bool whole = len > 0 && buf.size() == n * len;
        // The remembered lines hold only for the same receipt, journal and record length, and only
        // when the buffer is exactly n records long; otherwise everything is examined from record
        // 0.
        if (!whole || seen.chek != chek || seen.jrn != jrn || seen.recLen != len)
            seen = SeenChek();
        // The first record that differs from the receipt seen last time.
        const int common = std::min(n, seen.count);
        int d = 0;
        if (common > 0 && std::memcmp(buf.constData(), seen.buf.constData(), size_t(common) * size_t(len)) == 0)
            d = common;
        while (d < common && std::memcmp(buf.constData() + d * len, seen.buf.constData() + d * len, size_t(len)) == 0)
            ++d;
        // A line keeps its kind while its records and the record that ends
        // them are unchanged; a line that ran to the end of the receipt is
        // looked at again, since a record appended may be its own.
        size_t keep = 0;
        // With lines at 0 and 3 ending at 3 and 5 in a receipt of 5 records, one appended record
        // gives d = 5: the first line stays since 3 < 5, the second is examined again from record
        // 3.
        while (keep < seen.lines.size() && seen.lines[keep].end < d)
            ++keep;
        // The change may lie before the next remembered line, in a record that was not goods,
        // hence the smaller of the two.
        const int from = keep < seen.lines.size() ? std::min(d, seen.lines[keep].at) : d;
        seen.lines.resize(keep);
        int examined = -1;
        for (int i = from; i < n; ++i) {
            QByteArray rec = chek->getRec(i);
            if (!jrn->isTovKop(jrn->getOper(&rec)))
                continue;
            const int subs = chek->getSubkopCnt(i);
            // getFlagAGT() takes no index, so it is read right after getSubkopCnt(i) and before
            // the walk moves to another line.
            seen.lines.push_back({i, i + 1 + subs, chek->getFlagAGT()});
            examined = i;
        }
        // The receipt's line state stays that of its last goods line, as
        // after a walk over all of them.
        if (!seen.lines.empty() && examined != seen.lines.back().at)
            chek->examineLine(seen.lines.back().at);
        for (const SeenLine &l : seen.lines)
            (l.agent ? agentSeen : plainSeen) = true;
        if (whole) {
            seen.chek = chek;
            seen.jrn = jrn;
            seen.recLen = len;
            seen.count = n;
            seen.buf = buf;
        } else {
            seen = SeenChek();
        }
    }
    const auto b = [](bool v) { return v ? "true" : "false"; };
    qDebug("AgtPrd::testTovAGT: %s %s %s", b(agentItem), b(plainSeen), b(agentSeen));
    // An empty receipt has neither kind and takes both; after one plain line an agent item gets
    // false and another plain one true.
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
    // At the receipt's record limit the name's chain stops at the piece that
    // reached it: a last piece saying more follows would have the name read
    // on into the next agent line's.
    if (n >= 0 && !ok && jrn->tvlCutShort(chek)) {
        TabLog::logErrT(QStringLiteral("AgtPrd::putAgtRekv: the receipt's record limit cut the agent's name"));
        return rekvCut;
    }
    // The name goes in first and the AGTREKV record after it; a negative n ends the attempt before
    // that record is tried.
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
        // The commission sign is tested first, so a value the link accepts as both gives bit 5. A
        // value accepted as neither leaves -1.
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
    // A bit of -1 gives an empty array, which leaves the tag out; bit 5 gives the value 32, bit 6
    // gives 64.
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
    // Tag 1224 is a container: the finished 1171 and 1225 tags are joined, in this order, to form
    // its value.
    return formTLV(1224, tlv1171(name, rec) + tlv1225(name, rec));
}

QByteArray AgtPrd::tlv1226(const QString &name, QByteArray *rec, bool pad)
{
    QString inn = recText(rec, QStringLiteral("ИНН"));
    // Both branches cut to 12 characters, and pad also fills up to 12: a ten-digit INN gets two
    // trailing blanks with it and stays ten characters long without.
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
    // The name takes a line of its own with an empty label, and the telephone below it is the same
    // field that tag 1171 carries.
    return QStringList{strViklVpravoStr(width, QString(), name),
                       strViklVpravoStr(width, QStringLiteral("Тлф. поставщика"), recText(rec, QStringLiteral("тел")))};
}
