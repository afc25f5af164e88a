#ifndef Z7_TESTS_SIMULATION_BONUSSERVICEPEER_H
#define Z7_TESTS_SIMULATION_BONUSSERVICEPEER_H

// The bonus service (GetMeBack) on a loopback port, as the till's client
// asks it: the client of a card looked up ("get-users"), a sale's
// transaction ("bonus": the bonuses accrued and written off) and a return's
// ("client-migration"). Its ledger holds each transaction by the receipt it
// names (the register and the receipt's number): the same transaction sent
// again after a cut is the one it holds, another under the same receipt is
// a second one. Its exchanges go through the day's PartyExchanges: the
// power gone, it hears nothing.

#include "DayParties.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <map>
#include <vector>

namespace sim {

class BonusServicePeer
{
public:
    struct Transaction {
        QString method;  // "bonus" or "client-migration"
        QJsonObject body;
        int times = 0;   // sent, the first time and again
        int others = 0;  // other transactions under the same receipt
        QStringList differs; // the members in which each other one differs
    };
    // A client it knows: the card, the telephone ("7" and ten digits) and
    // the service's number.
    struct Client {
        QByteArray card, phone;
        int id = -1;
    };
    explicit BonusServicePeer(PartyExchanges *exchanges);
    bool listening() const { return server.isListening(); }
    quint16 port() const { return server.serverPort(); }
    std::vector<Client> clients;
    // The requests the service took, as they came.
    QList<QByteArray> requests;
    // The ledger by receipt ("01/12": the register and the receipt's number).
    std::map<QString, Transaction> ledger;

private:
    // The request taken: the ledger moved; the answer.
    QByteArray take(const QByteArray &req);
    PartyExchanges *ex;
    QTcpServer server;
};

// A receipt with the service's card as the journal holds it: the register,
// its number, whether it is a sale, the bonuses written off and accrued
// (kopecks).
struct BonusReceipt {
    QString branch;
    int number = 0;
    bool sale = true;
    Money paid = 0;
    Money accrued = 0;
};

// The service's ledger against the receipts: each receipt's transaction
// held once with the receipt's figures (in whole roubles, as the service
// counts them), none twice, none of a receipt the journal does not hold.
void checkBonusService(const BonusServicePeer &service, const std::vector<BonusReceipt> &journal,
                       QStringList *faults);

} // namespace sim

#endif
