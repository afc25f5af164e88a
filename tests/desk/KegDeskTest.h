#ifndef Z7_TESTS_DESK_KEGDESKTEST_H
#define Z7_TESTS_DESK_KEGDESKTEST_H

// The desk of the storno tests with draught beer and alcohol: the keg table
// of the back-office link (its writes counted, its alcohol sale-time table
// answering what the test sets), marking rules that classify goods by their
// code, EGAIS at the desk with its transport module on the loopback, a
// clock the test sets, the question windows
// answered by the test and the prompts answered from a script.
#include "StornoDeskTest.h"

#include "EgaisDeskSetUp.h"

#include "egais/EgaisDocums.h"
#include "egais/EgaisGlob.h"
#include "egais/EgaisTellor.h"
#include "egais/stock/EgaisZalSkladOst.h"
#include "exchange/korvex/DusKorvex.h"
#include "marking/KtnTestUtil.h"
#include "net/Http.h"
#include "ui/DlgErrWin.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <functional>

namespace z7test {

class KegKorvex : public DusKorvex
{
public:
    int setOstCalls = 0;
    // The keg table refuses every remainder written.
    bool ostRefused = false;
    int alkAnswer = 2;
    int alkCalls = 0;
    int setOstKegpiv(int row, int ost) override
    {
        ++setOstCalls;
        return ostRefused ? 1 : DusKorvex::setOstKegpiv(row, ost);
    }
    int testAlkVremProd(QByteArray *) override
    {
        ++alkCalls;
        return alkAnswer;
    }
    void keg(const QString &kod, const QString &marka, int ost, const QString &srok = QStringLiteral("31.12.26"),
             int err = 0)
    {
        Kegpiv k;
        k.kod = kod;
        k.marka = marka;
        k.ost = ost;
        k.vol = 30000;
        k.srok = srok;
        k.teg1265 = QStringLiteral("1265-") + marka;
        k.errCode = err;
        kegpiv << k;
    }
    int ost(const QString &marka) const
    {
        for (const Kegpiv &k : kegpiv)
            if (k.marka == marka)
                return k.ost;
        return -1;
    }
};

// Goods kinds by goods code: "KTNKEG" and "VNUKEG" are marked, "NMKKEG" not.
class KegKtnPrd : public KtnPrd
{
public:
    KegKtnPrd() { z7test::setKegDefaults(*this); }
    QMap<QString, QString> kinds;
    // The keg notification mode the test sets (empty: the settings' own),
    // and the documents sent to the marking authority.
    QString kegMode;
    QStringList kegDocs;
    TypeKtnRez kegAnswer;
    QString getKegDocStrReg() const override { return kegMode.isEmpty() ? KtnPrd::getKegDocStrReg() : kegMode; }
    int getKegDocIntReg() const override { return kegMode.isEmpty() ? KtnPrd::getKegDocIntReg() : 3; }
    // With send on, the document goes through the check channel for real.
    bool send = false;
    TypeKtnRez podklKegMarka(const QString &document) override
    {
        kegDocs << document;
        return send ? KtnPrd::podklKegMarka(document) : kegAnswer;
    }
    bool ifTovKTN(QByteArray *rec, int *a, int *kind) override
    {
        const QString k = kinds.value(spravtov->kodFromRecord(*rec).trimmed());
        if (a)
            *a = k.isEmpty() ? 0 : jrn->getTvlTip(QStringLiteral("KTNALL"));
        if (kind)
            *kind = k.isEmpty() ? -1 : jrn->getTvlTip(k);
        return k == QLatin1String("KTNKEG") || k == QLatin1String("VNUKEG");
    }
};

// The write-off module: answers what the test sets and keeps what it was asked.
class ScriptZso : public EgaisZalSkladOst
{
public:
    int rc = 0;
    int calls = 0;
    bool beer = false;
    QString marka;
    int alkVskrTariPoz(bool b, const QString &, const QString &, const QString &m, QString *ticket,
                       QString *prefix, ParaZI, QObject *) override
    {
        ++calls;
        beer = b;
        marka = m;
        *prefix = QStringLiteral("ACT-");
        *ticket = rc == 0 ? QStringLiteral("TICKET-1") : QString();
        lastMsgText = rc == 0 ? QString() : QStringLiteral("ЕГАИС. Нет связи с УТМ.");
        return rc;
    }
};

class KegDeskTest : public StornoDeskTest
{
protected:
    void SetUp() override
    {
        savedEgais = pegaiskas;
        savedGlob = pegaisglob;
        savedDocs = pegaisdocs;
        savedClock = Tellor::tovClock;
        savedBegChekClock = DusKorvex::begChekClock;
        clock() = QDateTime(QDate(2026, 12, 18), QTime(12, 0));
        Tellor::tovClock = []() { return clock(); };
        ASSERT_NO_FATAL_FAILURE(StornoDeskTest::SetUp());
        nt.dsrSfp = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Сфера приложения"));
        nt.fnSfp = QStringLiteral("/prm/nastr.sfp");
        table(nt.fnSfp, nt.dsrSfp);
        ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("контроль марочной продукции"), QStringLiteral("+")));
        ASSERT_NO_FATAL_FAILURE(goodsFile(goodsA + goodsB + kettle + beer + vodka + lager));
        z7test::startUnbound(kt);
        kt.kinds.insert(QStringLiteral("500"), QStringLiteral("KTNKEG"));
        kt.kinds.insert(QStringLiteral("520"), QStringLiteral("NMKKEG"));
        pktnprd = &kt;
        pduskorvex = &kv;
        pegaiskas = nullptr;
        pegaisdocs = nullptr;
    }
    void TearDown() override
    {
        // A question or prompt the test expected and that never came is
        // not answered in a later test.
        for (const QPointer<QTimer> &t : polls)
            delete t.data();
        StornoDeskTest::TearDown();
        pegaiskas = savedEgais;
        pegaisglob = savedGlob;
        pegaisdocs = savedDocs;
        Tellor::tovClock = savedClock;
        DusKorvex::begChekClock = savedBegChekClock;
    }
    static QDateTime &clock()
    {
        static QDateTime c;
        return c;
    }
    // A receipt of its own for the next sale.
    void fresh()
    {
        reset();
        if (desk->chekStat == 1) {
            ASSERT_EQ(desk->koHandle(QStringLiteral("OTMCHEK")), 0);
        }
        reset();
    }
    void kegOpt(const QString &option, const QString &value) { kt.setKegPrdOpt(option, value); }
    // Answers the next question window with its first button or its second,
    // keeping its text in asked.
    void answer(bool first)
    {
        auto *poll = new QTimer;
        polls << poll;
        poll->setInterval(10);
        QString *text = &asked;
        QObject::connect(poll, &QTimer::timeout, [poll, first, text]() {
            // The question: a shown window with two buttons.
            DlgErrWin *d = nullptr;
            for (QWidget *w : QApplication::allWidgets()) {
                auto *e = qobject_cast<DlgErrWin *>(w);
                if (e && !e->isHidden() && !e->pbCancel->isHidden())
                    d = e;
            }
            if (!d)
                return;
            poll->stop();
            poll->deleteLater();
            *text = d->teText->toPlainText();
            (first ? d->pbOK : d->pbCancel)->click();
        });
        poll->start();
    }
    // Answers the desk's prompts one by one as they open: each step fills
    // what the prompt asks and confirms it (or refuses, when it says so).
    void prompts(const QList<std::function<bool(Tellor *)>> &steps)
    {
        auto *poll = new QTimer;
        polls << poll;
        poll->setInterval(5);
        auto left = std::make_shared<QList<std::function<bool(Tellor *)>>>(steps);
        Tellor *d = desk.get();
        QObject::connect(poll, &QTimer::timeout, [poll, left, d]() {
            if (d->txtInpDone)
                return;
            if (left->isEmpty()) {
                poll->stop();
                poll->deleteLater();
                return;
            }
            const bool ok = left->takeFirst()(d);
            d->txtInpRez = ok ? 0 : 1;
            d->txtInpDone = true;
            if (left->isEmpty()) {
                poll->stop();
                poll->deleteLater();
            }
        });
        poll->start();
    }
    // Records of the open receipt of one kind, in order.
    QList<QByteArray> recs(const QString &kind)
    {
        QList<QByteArray> r;
        const int k = j().getKop(kind);
        for (int i = 0; i < desk->pjcc->getRecCount(); ++i) {
            QByteArray x = desk->pjcc->getRec(i);
            if (j().getOper(&x) == k)
                r << x;
        }
        return r;
    }
    int num(QByteArray r, BinFldDsr *f) { return TabDsr::intFromRec(&r, f); }
    QString text(QByteArray r, BinFldDsr *f) { return TabDsr::stringFromRec(&r, f, QString()).trimmed(); }
    // Record number of the n-th record of a kind in the open receipt.
    int recNo(const QString &kind, int n = 0)
    {
        const int k = j().getKop(kind);
        for (int i = 0; i < desk->pjcc->getRecCount(); ++i) {
            QByteArray x = desk->pjcc->getRec(i);
            if (j().getOper(&x) == k && n-- == 0)
                return i;
        }
        return -1;
    }
    // The desk sells alcohol through EGAIS: the vodka's department 4 is
    // alcohol.
    void egaisSale()
    {
        pegaiskas = &eg;
        desk->egaisKasOk = true;
        egaisDeskSetUp(eg, 4, &utm);
        eg.dublMarkaSmen = true;
        eglob.comVerChek = QStringLiteral("Enum");
        pegaisglob = &eglob;
        module(Registered);
    }
    // How the module answers the next cheques.
    enum Module { Registered, Silent, Refused, SaleOff };
    void module(Module m)
    {
        ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("ЕГАИС:продажа"),
                         m == SaleOff ? QStringLiteral("-") : QStringLiteral("+")));
        UtmReply r;
        if (m == Silent)
            r.silent = true;
        else if (m == Refused)
            r.body = "<A><error>Нет связи с УТМ.</error></A>";
        else
            r.body = "<A><url>https://example.invalid/?id=1</url><sign>AB</sign><ver>2</ver></A>";
        utm.on("POST", "/xml?type=ChequeEnum", r);
    }
    // Cheques the module received, and of them the cancellations.
    int sent() const { return utm.requests.size(); }
    int cancels() const
    {
        int n = 0;
        for (const UtmRequest &r : utm.requests)
            n += r.body.contains("price=\"-") ? 1 : 0;
        return n;
    }
    // An open sale receipt with a bottle whose mark is not yet confirmed.
    void bottle()
    {
        ASSERT_TRUE(desk->tovBegChek(0)) << desk->lastErrText.toStdString();
        const int n = desk->pjcc->putRec(tov(vodka, 1000, 45000));
        ASSERT_GE(eg.putEgaisMarka(desk->pjcc, mark, n), 0);
    }
    // The same, totalled and paid in cash.
    void paidBottle()
    {
        ASSERT_NO_FATAL_FAILURE(bottle());
        desk->putItog(-1);
        ASSERT_GE(desk->pjcc->putRec(j().creSum2Rec(QStringLiteral("NAL"), 45000, QStringLiteral("SDACHANAL"), 0)), 0);
    }

    QByteArray mark = QByteArray("22N0000") + QByteArray(143, '7');  // the bottle's EGAIS mark
    QByteArray beer = m.goods({{QStringLiteral("штрихкод"), QStringLiteral("4600000000505")},
                               {QStringLiteral("код"), QStringLiteral("500")},
                               {QStringLiteral("название"), QStringLiteral("Пиво светлое")},
                               {QStringLiteral("цена"), QStringLiteral("200.00")},
                               {QStringLiteral("отдел"), QStringLiteral("3")},
                               {QStringLiteral("налог"), QStringLiteral("1")}});
    QByteArray vodka = m.goods({{QStringLiteral("штрихкод"), QStringLiteral("4600000000512")},
                                {QStringLiteral("код"), QStringLiteral("510")},
                                {QStringLiteral("название"), QStringLiteral("Водка")},
                                {QStringLiteral("цена"), QStringLiteral("450.00")},
                                {QStringLiteral("отдел"), QStringLiteral("4")},
                                {QStringLiteral("налог"), QStringLiteral("1")}});
    QByteArray lager = m.goods({{QStringLiteral("штрихкод"), QStringLiteral("4600000000529")},
                                {QStringLiteral("код"), QStringLiteral("520")},
                                {QStringLiteral("название"), QStringLiteral("Пиво без марки")},
                                {QStringLiteral("цена"), QStringLiteral("150.00")},
                                {QStringLiteral("отдел"), QStringLiteral("3")},
                                {QStringLiteral("налог"), QStringLiteral("1")}});
    KegKorvex kv;
    KegKtnPrd kt;
    UtmPeer utm;
    EgaisGlob eglob;
    EgaisTellor eg;
    ScriptZso zso;
    EgaisDocums docs;
    QString asked;
    QList<QPointer<QTimer>> polls;
    EgaisTellor *savedEgais = nullptr;
    EgaisGlob *savedGlob = nullptr;
    EgaisDocums *savedDocs = nullptr;
    QDateTime (*savedClock)() = nullptr;
    std::function<QDateTime()> savedBegChekClock;
};

} // namespace z7test

#endif
