#ifndef Z7_TESTS_DESK_CARDMARKDESKTEST_H
#define Z7_TESTS_DESK_CARDMARKDESKTEST_H

// The desk with scripted doubles of the discount system and the marking
// module, goods of the desk tests' layout, the rights table of the cashier
// directory and marking control switched on. Prompts the desk waits in are
// answered by actions queued before the command runs.

#include "PayDeskTest.h"

#include "directories/SpravKas.h"
#include "discount/SkNo.h"
#include "marking/KtnTestUtil.h"
#include "tables/FileKesh.h"
#include "ui/DlgErrWin.h"

#include <QPushButton>
#include <QTextEdit>

#include <QApplication>
#include <QKeyEvent>
#include <QMap>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace z7test {

// A discount system whose answers the test sets; every call is recorded.
class ScriptSkidka : public SkNo
{
public:
    int odkMode = 2;
    int skdType = 0;
    TypeTestDkRez dk;          // the answer of testDK (the card number is the code)
    TypeWDrez disc;            // the answer of typeDisc when discSet
    bool discSet = false;
    int ruchRc = 0, avtRc = 0, reportRc = 0, dopRc = 0;
    QStringList calls;

    QString getErrText(int code) override { return QStringLiteral("ошибка скидки %1").arg(code); }
    TypeTestDkRez testDK(TypeWDrez code, JrnCurCh *, SkdDesk *) override
    {
        calls << QStringLiteral("testDK %1 %2").arg(QString::fromLatin1(code.barcode)).arg(code.srcin);
        TypeTestDkRez r = dk;
        r.card = code.barcode;
        return r;
    }
    TypeWDrez typeDisc(QByteArray code, int source, JrnCurCh *, SkdDesk *) override
    {
        calls << QStringLiteral("typeDisc %1").arg(QString::fromLatin1(code));
        TypeWDrez r;
        r.type = QStringLiteral("товар");
        if (discSet)
            r = disc;
        r.barcode = code;
        r.srcin = source;
        return r;
    }
    TypeWDrez typeAvt(QByteArray code, int source) override { return typeDisc(code, source, nullptr, nullptr); }
    int odk() override { return odkMode; }
    int getSkdType(JrnCurCh *) override { return skdType; }
    void udalSkdItg(JrnCurCh *) override { calls << QStringLiteral("udalSkdItg"); }
    int vichAvtSkd(JrnCurCh *, SkdDesk *, bool interim) override
    {
        calls << QStringLiteral("vichAvtSkd %1").arg(interim);
        return avtRc;
    }
    int vichRuchSkd(JrnCurCh *, int percent, int sum, int tabNom, int rec) override
    {
        calls << QStringLiteral("vichRuchSkd %1 %2 %3 %4").arg(percent).arg(sum).arg(tabNom).arg(rec);
        return ruchRc;
    }
    int execReport(const QString &name, QObject *) override
    {
        calls << QStringLiteral("execReport ") + name;
        return reportRc;
    }
    int dopFunc(JrnCurCh *, SkdDesk *, const QString &name, const QString &) override
    {
        calls << QStringLiteral("dopFunc ") + name;
        return dopRc;
    }
};

// A marking module whose rules and check results the test sets.
class ScriptKtn : public KtnPrd
{
public:
    QMap<QString, QString> opts;     // settings given by the test; the rest the defaults
    QMap<QByteArray, QString> kinds; // goods code -> its marked kind ("KTNALL", "KTNTAB" ...)
    int mrkToken = -1;               // the goods' "МРК" token, -1 none
    bool ok1162 = true, barOk = true;
    QByteArray bar = "4600000000017";
    bool cdn = false, online = false, offline = false;
    bool real = false;   // the checks of the real dispatch over its channel objects
    bool dom = false;
    int domMode = 1;
    TypeKtnRez check{0, QString()};
    QString tag1265;
    QDateTime expire;
    int mrcValue = -1;
    bool vzvStd = false, vzvMp = true;
    int vzvVariant = 1;
    QStringList calls;

    // Back to the rules at the start of a test.
    void clearScript()
    {
        opts.clear();
        kinds.clear();
        mrkToken = -1;
        ok1162 = barOk = true;
        bar = "4600000000017";
        cdn = online = offline = dom = real = false;
        domMode = 1;
        check = {0, QString()};
        tag1265.clear();
        expire = QDateTime();
        mrcValue = -1;
        vzvStd = false;
        vzvMp = true;
        vzvVariant = 1;
        calls.clear();
    }

    static int mode(const QString &v)
    {
        return v == QStringLiteral("продать как немаркированный") ? 0
               : v == QStringLiteral("запросить разрешения у кассира") ? 2
                                                                       : 1;
    }
    QString getOpt(const QString &name) const override
    {
        return opts.contains(name) ? opts.value(name) : dfltOpt(name);
    }
    // The settings a fresh install has ("Марочные изделия/Опции продажи").
    static QString dfltOpt(const QString &name)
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
    bool ifTovKTN(QByteArray *tov, int *a, int *kind) override
    {
        const QString k = kinds.value(spravtov->kodFromRecord(*tov).toLatin1());
        *a = k.isEmpty() ? -1 : flAll;
        *kind = k.isEmpty() ? -1 : jrn->getTvlTip(k);
        return !k.isEmpty();
    }
    int getMpErr(QByteArray *, int dflt) override { return mrkToken >= 0 ? mrkToken : dflt; }
    int markaToRekv(const QByteArray &m) override
    {
        calls << QStringLiteral("markaToRekv");
        int digits = 0;
        while (digits < m.size() && digits < 14 && isdigit(static_cast<unsigned char>(m.at(digits))))
            ++digits;
        if (m.size() <= 20 || digits < 14)
            return 4;
        mrc = mrcValue;
        return 1;
    }
    bool markaTo1162(const QByteArray &, QByteArray *out) override
    {
        *out = "1162";
        return ok1162;
    }
    bool markaToBarCode(const QByteArray &, QByteArray *b) override
    {
        *b = bar;
        return barOk;
    }
    bool isCdn() const override { return real ? KtnPrd::isCdn() : cdn; }
    bool ifKtnDom(QByteArray *, int *m) override
    {
        *m = domMode;
        return dom;
    }
    bool ifKtnCdn(QByteArray *t, int *m) override
    {
        if (real)
            return KtnPrd::ifKtnCdn(t, m);
        *m = mode(getOpt(QStringLiteral("марка не подтверждена ОИСМ")));
        return online;
    }
    bool ifKtnOfl(QByteArray *t, int *m) override
    {
        if (real)
            return KtnPrd::ifKtnOfl(t, m);
        *m = mode(getOpt(QStringLiteral("марка не подтверждена ОИСМ")));
        return offline;
    }
    TypeKtnRez testKtnMarka(const QByteArray &m, const QByteArray &t) override
    {
        calls << QStringLiteral("testKtnMarka ") + QString::fromLatin1(m);
        return real ? KtnPrd::testKtnMarka(m, t) : check;
    }
    QString getTag1265() const override { return real ? KtnPrd::getTag1265() : tag1265; }
    QDateTime getExpireDate(bool *has) const override
    {
        if (real)
            return KtnPrd::getExpireDate(has);
        *has = expire.isValid();
        return expire;
    }
    bool ifVzvTovKTNstd(QByteArray *, int *tip, int *kind, bool *asUnmarked) override
    {
        *tip = flAll;
        *kind = jrn->getTvlTip(QStringLiteral("KTNALL"));
        *asUnmarked = getOpt(QStringLiteral("возврат маркированного товара"))
                      == QStringLiteral("возвратить как немаркированный");
        return vzvStd;
    }
    bool ifVzvTovKTNmp(QByteArray *, int *tip, int *kind, int *variant) override
    {
        *tip = flAll;
        *kind = jrn->getTvlTip(QStringLiteral("KTNALL"));
        *variant = vzvVariant;
        return vzvMp;
    }
};

class CardMarkDeskTest : public PayDeskTest
{
protected:
    void SetUp() override
    {
        savedSkidka = skidka;
        savedKas = spravkas;
        ASSERT_NO_FATAL_FAILURE(PayDeskTest::SetUp());
        skidka = &sk;
        pktnprd = &km;
        z7test::startUnbound(km);
        z7test::setKegDefaults(km);
        // Goods of the journal tests' layout in the desk tests' directory.
        QFile g(testDataPath(QStringLiteral("desk_goods/goods.xml")));
        ASSERT_EQ(m.reg->xmlFileParser(&g), 0);
        m.sprav.tovFn = QStringLiteral("/dat/pkm.dbt");
        m.sprav.optDsr = m.reg->getBinTabDsr(QStringLiteral("ДескТест/Опции товаров"));
        m.sprav.optFn = QStringLiteral("/dat/pkm.opt");
        table(m.sprav.optFn, m.sprav.optDsr);
        desk->poiskTovKey = QStringLiteral("код;штрихкод");
        // Marking control on.
        nt.dsrSfp = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Сфера приложения"));
        nt.fnSfp = QStringLiteral("/prm/nastr.sfp");
        table(nt.fnSfp, nt.dsrSfp);
        ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("контроль марочной продукции"), QStringLiteral("+")));
        // The rights of the cashier directory, every one the cashier's.
        ASSERT_NO_FATAL_FAILURE(defaultRights(kas, QStringLiteral("/prm/prds.bin")));
        spravkas = &kas;
        desk->kasPrava = 1;
    }
    void TearDown() override
    {
        stopAnswers();
        skidka = savedSkidka;
        spravkas = savedKas;
        PayDeskTest::TearDown();
    }

    // Goods rows: code, barcode, name, price.
    void setGoods(const QList<QStringList> &rows)
    {
        QByteArray all;
        for (const QStringList &g : rows)
            all += goodsRec(g);
        goodsFile(all);
    }
    // Kefir (10), bread (20) and milk (21).
    void kefirBreadMilk()
    {
        setGoods({{"10", "4600000000017", "Кефир", "70.00"},
                  {"20", "4600000000024", "Хлеб", "30.00"},
                  {"21", "4600000000031", "Молоко", "80.00"}});
    }
    QByteArray goodsRec(const QStringList &g) const
    {
        return m.goods({{QStringLiteral("код"), g.value(0)},
                        {QStringLiteral("штрихкод"), g.value(1)},
                        {QStringLiteral("название"), g.value(2)},
                        {QStringLiteral("цена"), g.value(3)},
                        {QStringLiteral("отдел"), QStringLiteral("1")},
                        {QStringLiteral("налог"), QStringLiteral("1")}})
            .left(m.sprav.tovDsr->recLen);
    }
    void right(const QString &name, const QString &who) { ASSERT_TRUE(fk.setReprToFile(kas.prdsFn, 0, name, who)); }
    void option(const QString &name, const QString &v) { ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, name, v)); }

    // Actions run one by one while the desk waits for the cashier in a
    // prompt: each runs once the desk waits again.
    void answers(const QList<std::function<void()>> &list)
    {
        queue = list;
        step();
    }
    void step()
    {
        if (queue.isEmpty())
            return;
        QTimer::singleShot(0, &answering, [this]() {
            if (queue.isEmpty())
                return;
            // Only a desk waiting for the cashier takes the next answer.
            if (desk->txtInpDone) {
                step();
                return;
            }
            const std::function<void()> f = queue.takeFirst();
            f();
            step();
        });
    }
    // The question window is answered: true the first button, false the second.
    void answerQuestion(bool yes)
    {
        questionTimer = new QTimer();
        QObject::connect(questionTimer, &QTimer::timeout, [this, yes]() {
            // The window is a child of the desk's parent, shown but not a
            // window of its own.
            DlgErrWin *d = nullptr;
            for (QWidget *w : QApplication::allWidgets())
                if (auto *e = qobject_cast<DlgErrWin *>(w))
                    if (!e->isHidden())
                        d = e;
            if (!d)
                return;
            questionText = d->teText->toPlainText();
            (yes ? d->pbOK : d->pbCancel)->click();
        });
        questionTimer->start(20);
    }
    void stopAnswers()
    {
        queue.clear();
        delete questionTimer;
        questionTimer = nullptr;
    }
    void reset()
    {
        desk->lastErrCode = 0;
        desk->lastErrText.clear();
        desk->lastErrTitle.clear();
    }
    void newReceipt()
    {
        desk->koCancel(QString());
        desk->pjcc->clear();
        desk->chekStat = desk->chekTip = desk->chekType = 0;
        desk->begChekDT = QDateTime();
        lastFrStat = osn.st;
        reset();
    }
    QString err() const
    {
        return desk->lastErrCode ? desk->lastErrTitle + QLatin1String(" / ") + desk->lastErrText : QString();
    }
    // The receipt's records after its opening records, by kind name.
    QStringList body()
    {
        QStringList r = kinds(desk->pjcc);
        while (!r.isEmpty() && r.first() != QLatin1String("TOV") && r.first() != QLatin1String("STRTOVKTN")
               && r.first() != QLatin1String("STRTOVINF")
               && r.first() != QLatin1String("DK") && r.first() != QLatin1String("BK")
               && r.first() != QLatin1String("BCO") && r.first() != QLatin1String("K11B")
               && r.first() != QLatin1String("GMBK"))
            r.removeFirst();
        return r;
    }
    // The first record of a kind in the open receipt and its number.
    int recNo(const QString &kind)
    {
        const int op = j().getKop(kind);
        for (int i = 0; i < desk->pjcc->getRecCount(); ++i) {
            QByteArray x = desk->pjcc->getRec(i);
            if (j().getOper(&x) == op)
                return i;
        }
        return -1;
    }
    QByteArray rec(const QString &kind)
    {
        const int n = recNo(kind);
        return n < 0 ? QByteArray() : desk->pjcc->getRec(n);
    }

    ScriptSkidka sk;
    ScriptKtn km;
    SpravKas kas;
    QList<std::function<void()>> queue;
    // The steps still pending go with the fixture, not into the next test.
    QObject answering;
    QTimer *questionTimer = nullptr;
    QString questionText;
    Skidka *savedSkidka = nullptr;
    SpravKas *savedKas = nullptr;
};

} // namespace z7test

#endif
