#ifndef Z7_TESTS_DISCOUNT_SKKORVEXCHEKTESTUTIL_H
#define Z7_TESTS_DISCOUNT_SKKORVEXCHEKTESTUTIL_H

// The Korvex discount system over the real shift journal (shift 5 of
// terminal "01"), with local bonus card 5550001 (balance 120.00) and the
// link's unload folder in the work folder.

#include "SkKorvexTestUtil.h"

#include "common/Globals.h"
#include "support/TestFiles.h"

#include <QDir>

namespace z7test {

class SkKorvexChek : public SkKorvexTest
{
protected:
    void SetUp() override
    {
        SkKorvexTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(openShiftJournal(map));
        ASSERT_EQ(start({{"Опции бонусных скидок", "Локальные карты", "+"},
                         {"Опции бонусных скидок", "Локальные карты:списания в файл накоплений", "+"}}),
                  0);
        link.localUnldDir = work.path() + QStringLiteral("/unld");
        rows("Бонус. карты", {{"5550001", "Бонус", "", "120.00", "1", "0", "89001234567"}});
        savedHook = SkKorvex::chekStepHook;
    }
    void TearDown() override
    {
        SkKorvex::chekStepHook = savedHook;
        SkKorvexTest::TearDown();
    }
    QByteArray kas(const char *op, int nom)
    {
        return m.model.creKasIdfRec(QString::fromLatin1(op), QStringLiteral("01"), 1, nom, 2, 0, QDate(2026, 12, 16),
                                    QTime(10, 0, 0), KoefOpl(), 5, QStringLiteral("Кассир"), 1, 0);
    }
    // A sale of goods of 1000.00 with coefficient 100 and the card at 3 %
    // (accrual 30.00), paid with bonuses, registered in the journal.
    void sale(int nom, int paid, bool withCard = true)
    {
        Jrn &jj = j();
        QByteArray goods = item("1", "1000.00", "Молоко", "100");
        QByteArray all = kas("CHEKNACH", nom);
        if (withCard)
            all += jj.creDK(QStringLiteral("BK"), "5550001", 300, 12000, 3000, 3, QStringLiteral("Бонус"));
        all += tov(goods, 1000, 100000);
        if (paid)
            all += jj.creSum1Rec(QStringLiteral("OPLBON"), paid, 0);
        all += jj.creSum1Rec(QStringLiteral("ITOG"), 100000, 0) + kas("CHEKKON", nom);
        ASSERT_TRUE(js.putRec(all));
        chek.clearServ();
        chek.putChek(all, false);
        chek.trChekNach();
        chek.tovReport();
        if (withCard) {
            ASSERT_EQ(chek.dkKind, 1);
        }
    }
    int balance()
    {
        const QString fn = fileOf("Бонус. карты");
        return static_cast<int>(fk.getIntFromFile(fn, 0, QStringLiteral("сумма бонуса")));
    }
    QString bnn() { return QString::fromUtf8(z7test::readBytes(SkKorvex::bonFileName())); }
    QString bon(int nom)
    {
        return QString::fromUtf8(
            z7test::readBytes(work.path() + QStringLiteral("/unld/01-%1-161226.bon").arg(nom)));
    }
    // A new start of the discount system, as after a restart.
    int restart()
    {
        SkKorvex::chekStepHook = savedHook;
        k.reset(new SkKorvex);
        const int rc = k->init();
        k->curChek = &chek;
        return rc;
    }
    decltype(SkKorvex::chekStepHook) savedHook;
};

} // namespace z7test

#endif
