// The Korvex discount system's side of the GetMeBack bonus service: the
// card test, a telephone number turned into a card, the gift of a gift
// code, the receipt's transaction, and the operations of the service's
// reports and queue, each inside the service's exchange slot.
#include "discount/SkKorvex.h"

#include "discount/SkdDesk.h"

#include "common/NetObmen.h"
#include "common/SysLog.h"
#include "net/Obmen.h"
#include "exchange/korvex/DusKorvex.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/BinFldDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

int SkKorvex::begDezHttp(const QString &name)
{
    if (!httpDezObmenBeg(name))
        return 69;
    if (obmen && !obmen->testNet(QString())) {
        endDezHttp(name);
        return 70;
    }
    return 0;
}

void SkKorvex::endDezHttp(const QString &name)
{
    static_cast<void>(httpDezObmenEnd(name)); // a release: a claim not held is logged by it
}

TypeTestDkRez SkKorvex::testDezDK(const QByteArray &code, int input)
{
    TypeTestDkRez t;
    if (dezInitRc != 0) {
        t.code = 46;
        return t;
    }
    t.card = code;
    t.kind = 6;
    const bool hasCard = curChek && curChek->dkPos >= 0;
    if (hasCard) {
        QByteArray dk = curChek->getRec(curChek->dkPos);
        if (jrn->getDK(dk).trimmed() != code) {
            t.code = 31;
            return t;
        }
    }
    const QString name = QStringLiteral("SkKorvex::testDezDK");
    int rc = begDezHttp(name);
    if (rc == 0) {
        rc = dez.getUserForKrt(QString::fromLatin1(code), code.size() == 9);
        endDezHttp(name);
    }
    int balance = 0;
    if (rc == 0) {
        balance = dez.userKrt.balance;
        if (!dez.userKrt.card_num.trimmed().isEmpty())
            t.card = dez.userKrt.card_num.trimmed().toLatin1();
    } else if (GetMeBack::testRcObmenErr(rc) || GetMeBack::testRcSaveErrBonus(rc)) {
        // taken without the service: no balance, so nothing can be paid
        // with it; its transaction finds the client later
        dez.userKrt = dezUser();
        dez.userKrt.card_num = QString::fromLatin1(code);
        if (code.size() != 9)
            dez.userKrt.phone = QString::fromLatin1(code);
        t.text3 = tr("Сервер бонусных карт временно недоступен");
    } else {
        t.code = rc + errBaseDez;
        return t;
    }
    const int scheme = pduskorvex ? pduskorvex->getIntSkdBonOpt(QStringLiteral("GetMeBack:код бонусной схемы")) : 0;
    bool found = false;
    int percent = 0;
    for (int attempt = 0; attempt < 2 && !found && fileKesh; ++attempt) {
        const int r = fileKesh->findIntFromFile(bonSchFn, scheme, QStringLiteral("код схемы бонуса"), &found);
        if (found) {
            percent = fileKesh->getIntFromFile(bonSchFn, r, fldBonProc);
            break;
        }
        if (bonOpt("начисление бонусов в чеке") == QStringLiteral("по сумме оплаты")) {
            bool ok = false;
            percent = TabDsr::strToInt(bonOpt("процент бонуса при начислении по сумме оплаты"), BinFldDsr::PROCENT, &ok);
            found = true;
            break;
        }
        if (attempt == 0 && tabDsr) {
            QString bare = bonSchFn;
            bare.remove(QStringLiteral("/prm/"));
            // A table not taken again is looked up as it stands.
            if (!tabDsr->fileFromXmlFile(bare, QStringLiteral("prm"), false, true) || !fileKesh->changeFile(bonSchFn))
                SysLog::logErrT(tr("Tellor Korvex: таблица схем бонусов не загружена - %1").arg(bonSchFn));
        }
    }
    if (!found) {
        t.code = 29;
        return t;
    }
    // the same card given again replaces the old one
    if (hasCard) {
        remOne(curChek->dkPos);
        curChek->tovReport();
    }
    t.code = 0;
    t.percent = percent;
    t.value1 = balance;
    t.value2 = 0;
    t.source = input;
    t.text2 = tr("Бонусная карта DEZ");
    return t;
}

TypeTestDkRez SkKorvex::testDezPhoneToDK(const QByteArray &code, int input)
{
    Q_UNUSED(input)
    TypeTestDkRez t;
    if (dezInitRc != 0) {
        t.code = 46;
        return t;
    }
    t.kind = 6;
    if (code.size() == 9) {
        t.card = code;
        t.code = 0;
        return t;
    }
    const QString name = QStringLiteral("SkKorvex::testDezPhoneToDK");
    int rc = begDezHttp(name);
    if (rc == 0) {
        rc = dez.getUserForKrt(QString::fromLatin1(code), false);
        endDezHttp(name);
    }
    if (rc == 0) {
        t.card = dez.userKrt.card_num.trimmed().toLatin1();
        t.code = 0;
        return t;
    }
    t.text3 = tr("Сервер бонусных карт временно недоступен");
    t.code = rc + errBaseDez;
    return t;
}

namespace {

int withBase(int rc, int base)
{
    return rc == 0 ? 0 : rc + base;
}

} // namespace

int SkKorvex::getDezUsers(QWidget *parent)
{
    if (dezInitRc != 0)
        return 46;
    const QString name = QStringLiteral("SkKorvex::getDezUsers");
    const int rc = begDezHttp(name);
    if (rc != 0)
        return rc;
    const int r = dez.getUsers(parent);
    endDezHttp(name);
    return withBase(r, errBaseDez);
}

int SkKorvex::dezRunResult(int rc)
{
    // Its text names each transaction that failed, by its file.
    dezRunCode = withBase(rc, errBaseDez);
    dezRunNames = rc != 0 ? dez.runFailures : QStringList();
    return dezRunCode;
}

int SkKorvex::setAllDezBonus()
{
    if (!isDez())
        return 0;
    if (dezInitRc != 0)
        return 46;
    if (dez.getDezCount() == 0)
        return 0;
    const QString name = QStringLiteral("SkKorvex::setAllDezBonus");
    const int rc = begDezHttp(name);
    if (rc != 0)
        return rc;
    const int r = dez.setAllDezBonusPeriod();
    endDezHttp(name);
    return dezRunResult(r);
}

int SkKorvex::setAllDezBonusP(QWidget *parent)
{
    Q_UNUSED(parent)
    if (!isDez())
        return 0;
    if (dezInitRc != 0)
        return 46;
    if (dez.getDezCount() == 0)
        return 0;
    const QString name = QStringLiteral("SkKorvex::setAllDezBonusP");
    const int rc = begDezHttp(name);
    if (rc != 0)
        return rc;
    const int r = dez.setAllDezBonus();
    endDezHttp(name);
    return dezRunResult(r);
}

int SkKorvex::allDezBonus(bool unsent, QWidget *parent)
{
    if (dezInitRc != 0)
        return 46;
    if (unsent && dez.getDezCount() == 0)
        return 80;
    if (!unsent && dez.getDezErrCount() == 0)
        return 81;
    const QString name = QStringLiteral("SkKorvex::allDezBonus");
    const int rc = begDezHttp(name);
    if (rc != 0)
        return rc;
    const int r = dez.allDezBonus(unsent, parent);
    endDezHttp(name);
    return withBase(r, errBaseDez);
}

int SkKorvex::getDezCount()
{
    return dezInitRc == 0 ? dez.getDezCount() : 0;
}

int SkKorvex::dezGift(JrnCurCh *receipt, SkdDesk *d, const QString &code, bool debug)
{
    const int rc = dez.getGift(code, receipt, debug);
    if (rc != 0)
        return rc + errBaseDez;
    QString phone = dez.giftPhone.trimmed();
    if (phone.size() == 11)
        phone.remove(0, 1);
    if (receipt)
        curChek = receipt;
    const TypeTestDkRez byPhone = testDezPhoneToDK(phone.toLatin1(), 3);
    if (byPhone.code != 0 || byPhone.card.isEmpty())
        return 176;
    const TypeTestDkRez card = testDezDK(byPhone.card, 3);
    if (card.code != 0)
        return 176;
    if (!d || d->diskKartaToJrn(card, 0) != 0)
        return 175;
    dezKodPdk = dez.giftIdExt;
    dezNamePdk = dez.giftName;
    dezCenaPdk = dez.giftPrice;
    d->setSkdDezKodPdk(dezKodPdk);
    return 0;
}

int SkKorvex::dezReport(const QString &name, QObject *window)
{
    // The desk hands its window on as an object; the window floor takes it
    // back as the widget it is (or none).
    QWidget *parent = window && window->isWidgetType() ? reinterpret_cast<QWidget *>(window) : nullptr;
    if (name == QStringLiteral("GetMeBack: Получить список клиентов"))
        return getDezUsers(parent);
    if (name == QStringLiteral("GetMeBack: Отправить неотправленные транзакции"))
        return setAllDezBonusP(parent);
    if (name == QStringLiteral("GetMeBack: Неотправленные транзакции"))
        return allDezBonus(true, parent);
    if (name == QStringLiteral("GetMeBack: Ошибочные транзакции"))
        return allDezBonus(false, parent);
    return 4;
}

int SkKorvex::dezChekRpt(JrnCurCh *receipt)
{
    if (!receipt || (receipt->chekType != 2 && receipt->chekType != 3))
        return 47;
    if (dezInitRc != 0)
        return 46;
    if (receipt->chekType == 2)
        dez.setPrdBon(receipt);
    else
        dez.setVzvBon(receipt);
    const QString key = GetMeBack::keyLine(receipt);
    const auto queued = [this]() { chekStep(QStringLiteral("dez")); };
    // After a cut: a transaction already filed is not made a second time.
    if (dez.holdsBon(key)) {
        queued();
        return 0;
    }
    if (!GetMeBack::testDkPh(key.section(QLatin1Char(' '), 0, 0))) {
        dez.errText = tr("неправ. номер карты или телефона");
        const int rc = dez.saveDezErrBonus(key);
        if (rc != 0)
            return rc + errBaseDez;
        queued();
        return 0;
    }
    // Sent at once only for the client the card test found for this card:
    // a card taken offline, or a receipt finished after a restart, has no
    // client yet and goes to the queue, whose run looks the client up.
    const QString card = key.section(QLatin1Char(' '), 0, 0);
    const bool known = dez.userKrt.card_num.trimmed() == card
                       && (receipt->chekType == 2 ? dez.userKrt.id_client >= 0 : !dez.userKrt.phone.isEmpty());
    if (known && bonOpt("GetMeBack:итоговая транзакция текущего чека") == QStringLiteral("отправка по концу чека")) {
        const QString name = QStringLiteral("SkKorvex::bonChekRpt");
        const int claim = begDezHttp(name);
        if (claim == 0) {
            const int rc = dez.bonChekRpt(receipt, queued);
            endDezHttp(name);
            return withBase(rc, errBaseDez);
        }
        // not sent now: the queue keeps it for its next run
        const int rc = dez.saveDezBonus(key);
        if (rc != 0)
            return rc + errBaseDez;
        queued();
        return claim;
    }
    const int rc = dez.saveDezBonus(key);
    if (rc != 0)
        return rc + errBaseDez;
    queued();
    return 0;
}
