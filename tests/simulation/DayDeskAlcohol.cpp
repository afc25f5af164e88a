// Strong alcohol sold within its hours: the bottles scanned with their
// excise marks, the receipt paid, its EGAIS cheque sent to the transport
// module once, the receipt registered. The module keeps its own ledger, the
// cheques it took with their bottles; after every step each mark sold in a
// registered receipt of the journal is in exactly one cheque the module
// took (a return's cheque taking it back), and no cheque holds a mark no
// receipt sold.

#include "DayDeferTill.h"
#include "DayDesk.h"

#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"

#include <QRegularExpression>

#include <algorithm>

namespace sim {

namespace {

const QRegularExpression &markForm()
{
    static const QRegularExpression re(QStringLiteral("22N[0-9]{65}"));
    return re;
}

// The marks of a cheque the module took, a return's (a price below zero)
// with "-" before each.
QStringList chequeMarks(const QByteArray &body)
{
    static const QRegularExpression bottle(QStringLiteral("<Bottle price=\"(-?)[0-9.]*\" barcode=\"([^\"]*)\""));
    QStringList out;
    auto it = bottle.globalMatch(QString::fromUtf8(body));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out << m.captured(1) + m.captured(2);
    }
    return out;
}

} // namespace

void DayDesk::utmExchanges(z7test::UtmPeer *peer)
{
    peer->admit = [this](const z7test::UtmRequest &r) {
        switch (exchanges.asked(QStringLiteral("the EGAIS module: %1 %2")
                                    .arg(QString::fromLatin1(r.method), QString::fromLatin1(r.path)))) {
        case PartyExchanges::Take::Never:
            return z7test::UtmPeer::Admit::Never;
        case PartyExchanges::Take::Silent:
            return z7test::UtmPeer::Admit::Silent;
        case PartyExchanges::Take::Answer:
            break;
        }
        return z7test::UtmPeer::Admit::Answer;
    };
    peer->onAnswered = [this] { exchanges.answered(); };
}

QString DayDesk::linesBeforeBottles(const Step &s, std::vector<LedgerLine> *lines)
{
    stornosOpen = LedgerCount();
    std::vector<Line> plain;
    for (const Line &l : s.lines)
        if (l.goods != kBottle)
            plain.push_back(l);
    return enterLines(plain, lines);
}

QString DayDesk::alcoholSale(const Step &s)
{
    QString e = deferUp();
    if (!e.isEmpty())
        return e;
    defer->stepMarks = defer->marks;
    deferredTill(true);
    e = alcoholRun(s);
    deferredTill(false);
    return e;
}

// Lines (the loaf left out: it is the bottles) and 1 + a % 3 bottles, the
// desk asking each one's mark, paid in cash (b even, the total) or by kind
// 2: one cheque to the module with the receipt's bottles, one receipt at
// the register.
QString DayDesk::alcoholRun(const Step &s)
{
    DeferTill &d = *defer;
    std::vector<LedgerLine> lines;
    QString e = linesBeforeBottles(s, &lines);
    if (!e.isEmpty() || !faults.isEmpty())
        return e;
    const Goods &g = shopGoods()[kBottle];
    QStringList marks;
    for (int n = 1 + s.a % 3; n > 0; --n) {
        if (linesTotal(lines) + g.price > Ledger::receiptMax)
            break;
        // (the till's answerer scans the next mark as the desk asks for it)
        typeKeys(QStringLiteral("S") + QString::fromLatin1(g.barcode));
        if (!err().isEmpty())
            return QStringLiteral("the bottle is refused: ") + err();
        marks << QString::fromLatin1(markOf(d.marks));
        keys.last() += QStringLiteral(" [mark %1]").arg(d.marks);
        lines.push_back(bottleLine());
    }
    if (lines.empty())
        return QString();
    if (marks.isEmpty())
        return payInCash(lines, QStringLiteral("the receipt with no room for a bottle"));
    const Money total = linesTotal(lines);
    const bool byCard = s.b % 2;
    const int cheques = d.peer.requests.size();
    QFile::remove(fr.tapePath());
    typeKeys(byCard ? QStringLiteral("OPL2") : QStringLiteral("ITOG"));
    if (!err().isEmpty())
        return QStringLiteral("the receipt with bottles is refused: ") + err();
    if (desk->pjcc->getRecCount() != 0)
        return QStringLiteral("the receipt with bottles is not registered");
    same(&faults, QStringLiteral("the transport module's cheques of the receipt with bottles"),
         d.peer.requests.size(), cheques + 1);
    if (d.peer.requests.size() == cheques + 1)
        same(&faults, QStringLiteral("the bottles of the receipt's cheque"),
             chequeMarks(d.peer.requests.last().body).join(QLatin1Char(' ')), marks.join(QLatin1Char(' ')));
    const QString what = QStringLiteral("the receipt with bottles");
    bookPaidWhole(what, lines, total, byCard);
    return QString();
}

QStringList DayDesk::receiptMarks(JrnCurCh *c)
{
    QStringList marks;
    for (int i = 0; c && i < c->getRecCount(); ++i) {
        QByteArray x = c->getRec(i);
        const QRegularExpressionMatch m
            = kind(x).startsWith(QLatin1String("EGAISM"))
                  ? markForm().match(TabDsr::stringFromRec(&x, j().egmText, QString()))
                  : QRegularExpressionMatch();
        if (m.hasMatch())
            marks << m.captured(0);
    }
    return marks;
}

bool DayDesk::egaisTook(JrnCurCh *c)
{
    const QStringList marks = receiptMarks(c);
    if (marks.isEmpty())
        return false;
    for (const z7test::UtmRequest &r : defer->peer.requests) {
        const QStringList sent = chequeMarks(r.body);
        if (r.method == "POST" && std::all_of(marks.cbegin(), marks.cend(), [&](const QString &m) { return sent.contains(m); }))
            return true;
    }
    return false;
}

// The module's cheques against the journal's sales with bottles: those of
// the current shift's journal read now, those of closed shifts as they were
// read before. (A return of bottles is no step's with EGAIS at the desk: the
// steps that take a sale back have it off, and send nothing.)
void DayDesk::checkEgais()
{
    if (!defer)
        return;
    const Jrn &jr = j();
    QString key;
    QStringList marks;
    bool sale = false;
    for (QByteArray x : journalRecs()) {
        const QString k = kind(x);
        if (k == QLatin1String("CHEKNACH") || k == QLatin1String("OTMNACH") || k == QLatin1String("SUPNACH")) {
            const int type = TabDsr::intFromRec(&x, jr.kiChekType);
            sale = k == QLatin1String("CHEKNACH") && type == 2;
            key = QStringLiteral("%1/%2/%3")
                      .arg(TabDsr::intFromRec(&x, jr.kiZNom))
                      .arg(TabDsr::intFromRec(&x, jr.kiChekNom))
                      .arg(TabDsr::intFromRec(&x, jr.kiFr));
            marks.clear();
        } else if (k.startsWith(QLatin1String("EGAISM"))) {
            const QRegularExpressionMatch m = markForm().match(TabDsr::stringFromRec(&x, jr.egmText, QString()));
            if (m.hasMatch())
                marks << m.captured(0);
        } else if (k == QLatin1String("CHEKKON")) {
            if (sale && !marks.isEmpty())
                egaisReceipts[key] = marks;
            sale = false;
        }
    }
    std::map<QString, int> sold, sent;
    for (const auto &r : egaisReceipts)
        for (const QString &m : r.second)
            ++sold[m];
    for (const z7test::UtmRequest &r : defer->peer.requests)
        if (r.method == "POST" && r.path.startsWith("/xml?type=Cheque"))
            for (const QString &m : chequeMarks(r.body))
                if (!m.startsWith(QLatin1Char('-')) && ++sent[m] == 2)
                    faults << QStringLiteral("the EGAIS module took the bottle %1 in a second cheque").arg(m.right(6));
    // The open receipt's bottles may be sent before it is registered.
    const QStringList open = receiptMarks(desk ? desk->pjcc : nullptr);
    std::set<QString> all;
    for (const auto &m : sold)
        all.insert(m.first);
    for (const auto &m : sent)
        all.insert(m.first);
    for (const QString &m : all) {
        const int a = sold.count(m) ? sold[m] : 0, b = sent.count(m) ? sent[m] : 0;
        if (a != b && !(open.contains(m) && a == 0 && b == 1))
            faults << QStringLiteral("the bottle %1: sold %2 times in the journal's receipts, in %3 cheques the EGAIS "
                                     "module took")
                          .arg(m.right(6))
                          .arg(a)
                          .arg(b);
    }
}

} // namespace sim
