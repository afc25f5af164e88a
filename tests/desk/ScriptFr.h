#ifndef Z7_TESTS_DESK_SCRIPTFR_H
#define Z7_TESTS_DESK_SCRIPTFR_H

// A register double for the desk's registration road: its status is what the
// test sets, a receipt it registers moves its receipt and document numbers,
// and every call the desk makes is counted. The rest is the no-printer driver.
#include "fiscal/FrNo.h"
#include "fiscal/FrTypeFdRekv.h"
#include "fiscal/FrTypeItogRez.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"

#include <functional>

class ScriptFr : public FrNo
{
public:
    ScriptFr() { reset(); }
    // A register at the start of a test: a shift open, ten receipts in it.
    void reset()
    {
        st = FrTypeStat();
        itogRc = itogCalls = taken = otmenaRc = otmenaCalls = 0;
        takeOnError = viplOk = false;
        onItog = nullptr;
        itogSums.clear();
        received.clear();
        st.fnPresent = 1;
        st.shiftState = 1;
        st.lastChek = 10;
        st.lastFd = 100;
        st.lastShift = 4;
        st.date = QDate(2026, 12, 17);
        st.time = QTime(12, 30, 0);
    }
    FrTypeStat stat(QString caller) override
    {
        statCallers << caller;
        return st;
    }
    int testLink() override { return 0; }
    int getFlFN() override { return st.fnPresent; }
    // As a register with a fiscal storage answers: 1, and the code of the
    // read in the record.
    int getLastFdRekv(FrTypeFdRekv *rekv) override
    {
        rekv->rc = fdOk ? 0 : -1;
        if (!fdOk)
            return 1;
        rekv->fdNumber = st.lastFd;
        rekv->date = st.date;
        rekv->time = st.time;
        rekv->fiscalSign = 1234567890;
        rekv->fnNumber = QStringLiteral("9999078900001234");
        return 1;
    }
    FrTypeItogRez itog(JrnCurCh *chek) override
    {
        ++itogCalls;
        if (onItog)
            onItog();
        FrTypeItogRez r;
        r.rc = itogRc;
        if (itogRc == 0 || takeOnError) {
            ++taken;
            ++st.lastChek;
            ++st.lastFd;
            st.chekState = 0;
            r.dokNom = st.lastFd;
            if (chek) {
                itogSums << chek->itog;
                Received got{chek->adrPok, chek->innPok, chek->nazvPok, {}};
                for (int i = 0; jrn && i < chek->getRecCount(); ++i) {
                    QByteArray rec = chek->getRec(i);
                    if (jrn->getOper(&rec) == jrn->kopPROMOKOD)
                        got.promo << TabDsr::stringFromRec(&rec, jrn->txtText, QString());
                }
                received << got;
            }
        }
        return r;
    }
    int otmena(JrnCurCh *) override
    {
        ++otmenaCalls;
        st.chekState = 0;
        return otmenaRc;
    }
    // The drawer's cash for a refund: refused as by the no-printer driver
    // unless the test gives the register cash.
    int testVipl(int summa) override { return viplOk ? 0 : FrNo::testVipl(summa); }
    int getErr24chasa() override { return 77; }
    QString getErrText(int rc) override { return QStringLiteral("ошибка %1").arg(rc); }
    QString frName() override { return QStringLiteral("Дубль"); }

    FrTypeStat st;
    bool fdOk = true;
    int itogRc = 0, itogCalls = 0, taken = 0;
    bool takeOnError = false;          // a time-out after the register took the receipt
    bool viplOk = false;               // the drawer holds cash for any refund
    std::function<void()> onItog;      // runs as the register is called
    int otmenaRc = 0, otmenaCalls = 0;
    QList<int> itogSums;
    // What each registered receipt carried for the buyer: the requisites the
    // drivers send, and the promo codes they print.
    struct Received {
        QString adrPok, innPok, nazvPok;
        QStringList promo;
    };
    QList<Received> received;
    QStringList statCallers;
};

#endif
