#ifndef Z7_TESTS_JOURNAL_RECEIPTTESTUTIL_H
#define Z7_TESTS_JOURNAL_RECEIPTTESTUTIL_H

// An open receipt over the journal model in a temporary work folder, with
// the terminal settings, the shift-journal options and the tax model it
// reads; the globals are put back afterwards.

#include "JrnModelTestUtil.h"

#include "directories/Nalogi.h"
#include "exchange/korvex/DusKorvex.h"
#include "fiscal/AgtPrd.h"
#include "journal/JCCRepr.h"
#include "journal/JrnCurCh.h"
#include "journal/JrnSmen.h"
#include "marking/KtnTestUtil.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace z7test {

class ReceiptTest : public ::testing::Test {
protected:
    ReceiptTest()
        : savedKesh(fileKesh), savedNastr(nastrterm), savedSmen(jrnsmen), savedNalogi(nalogi),
          savedKtn(pktnprd), savedAgt(pagtprd), savedKorvex(pduskorvex), savedSrab(srabPath)
    {
        // The work folder is in place before a derived fixture builds the
        // objects under test.
        srabPath = work.path();
        QDir().mkpath(work.path() + QStringLiteral("/dat"));
        QDir().mkpath(work.path() + QStringLiteral("/prm"));
    }
    void SetUp() override
    {
        // Again: the guard of a derived fixture points it at a folder of its own.
        srabPath = work.path();
        ASSERT_TRUE(m.model.init());
        fileKesh = &fk;
        nastrterm = &nt;
        nt.dsrOpt = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Опции"));
        nt.fnOpt = QStringLiteral("/prm/nastr.opt");
        nt.dsrOkr = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Округление"));
        nt.fnOkr = QStringLiteral("/prm/nastr.okr");
        // One fiscal register: departments answer their own taxation system.
        nt.dsrDvaFr = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Опции для двух ФР"));
        nt.fnDvaFr = QStringLiteral("/prm/nastr.dvafr");
        table(nt.fnOpt, nt.dsrOpt);
        table(nt.fnOkr, nt.dsrOkr);
        table(nt.fnDvaFr, nt.dsrDvaFr);
        ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("выбор ФР"), QStringLiteral("только основной")));
        jrnsmen = &js;
        js.optFn = QStringLiteral("/prm/jrnopt.bin");
        table(js.optFn, m.reg->getBinTabDsr(QStringLiteral("Журналы смен/Опции")));
        nalogi = &nl;
        pktnprd = &ktn;
        startUnbound(ktn);
        pagtprd = &agt;
        agt.initTvlTypes();
        pduskorvex = nullptr;
        byQuantity(true);
        ASSERT_TRUE(chek.init(m.model.recLen, 1000, &store, QStringLiteral("test"), 0));
        goodsA = m.goods({{QStringLiteral("штрихкод"), QStringLiteral("4600000000017")},
                          {QStringLiteral("код"), QStringLiteral("100")},
                          {QStringLiteral("название"), QStringLiteral("Молоко")},
                          {QStringLiteral("цена"), QStringLiteral("62.50")},
                          {QStringLiteral("отдел"), QStringLiteral("1")},
                          {QStringLiteral("налог"), QStringLiteral("1")}});
        goodsB = m.goods({{QStringLiteral("штрихкод"), QStringLiteral("4600000000024")},
                          {QStringLiteral("код"), QStringLiteral("200")},
                          {QStringLiteral("название"), QStringLiteral("Хлеб")},
                          {QStringLiteral("цена"), QStringLiteral("30.00")},
                          {QStringLiteral("отдел"), QStringLiteral("2")},
                          {QStringLiteral("налог"), QStringLiteral("2")}});
        freePrice = m.goods({{QStringLiteral("штрихкод"), QStringLiteral("0")},
                             {QStringLiteral("код"), QStringLiteral("0")},
                             {QStringLiteral("название"), QStringLiteral("Свободная цена")}});
    }
    void TearDown() override
    {
        fileKesh = savedKesh;
        nastrterm = savedNastr;
        jrnsmen = savedSmen;
        nalogi = savedNalogi;
        pktnprd = savedKtn;
        pagtprd = savedAgt;
        pduskorvex = savedKorvex;
        srabPath = savedSrab;
    }
    void table(const QString &fn, BinTabDsr *dsr)
    {
        ASSERT_NE(dsr, nullptr) << fn.toStdString();
        ASSERT_GE(fk.setFileAttr(fn, dsr, true, true), 0);
        ASSERT_TRUE(fk.setFile(fn, dsr->dfltRec));
    }
    void byQuantity(bool on)
    {
        ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("регистрация товара"),
                         on ? QStringLiteral("по количеству") : QStringLiteral("по операции")));
    }
    void taxOption(const QString &v)
    {
        ASSERT_TRUE(fk.setReprToFile(js.optFn, 0, QStringLiteral("налоги в журнал"), v));
    }
    // The tax model as its start-up leaves it for a register (0 main, 1
    // additional): the VAT names, and a tax table whose row i holds VAT
    // entry i under register number i, taxes taken from the goods.
    void taxTables(int fr)
    {
        nl.nlgNames = QStringList{QStringLiteral("НДС по умолчанию"), QStringLiteral("НДС 20%"),
                                  QStringLiteral("НДС 10%"), QStringLiteral("НДС 0%"),
                                  QStringLiteral("НДС не облагается"), QStringLiteral("НДС 20/120%"),
                                  QStringLiteral("НДС 10/110%"), QStringLiteral("НДС 5%"), QStringLiteral("НДС 7%"),
                                  QStringLiteral("НДС 5/105%"), QStringLiteral("НДС 7/107%"),
                                  QStringLiteral("НДС 22%"), QStringLiteral("НДС 22/122%")};
        nl.nlgCount = nl.nlgNames.size();
        const QString folder = fr == 0 ? QStringLiteral("Налоги фиск.регистратора/")
                                       : QStringLiteral("Налоги доп. фиск.регистратора/");
        const int r = fr == 0 ? 0 : 1;
        nl.nlgTabDsr[r] = m.reg->getBinTabDsr(folder + QStringLiteral("Налоги"));
        nl.nlgOptDsr[r] = m.reg->getBinTabDsr(folder + QStringLiteral("Опции"));
        nl.nlgTabFn[r] = QStringLiteral("/prm/nlg%1.bin").arg(r);
        nl.nlgOptFn[r] = QStringLiteral("/prm/nlgopt%1.bin").arg(r);
        table(nl.nlgOptFn[r], nl.nlgOptDsr[r]);
        ASSERT_NE(nl.nlgTabDsr[r], nullptr);
        ASSERT_GE(fk.setFileAttr(nl.nlgTabFn[r], nl.nlgTabDsr[r], true, true), 0);
        ASSERT_EQ(fk.creFileDflt(nl.nlgTabFn[r]), 0);
        const int rates[] = {0, 2000, 1000, 0, 0, 2000, 1000, 500, 700, 500, 700, 2200, 2200};
        for (int i = 1; i < nl.nlgCount; ++i) {
            ASSERT_TRUE(fk.setIntToFile(nl.nlgTabFn[r], i, QStringLiteral("значение поля 'налог' для ФР"), i));
            ASSERT_TRUE(fk.setIntToFile(nl.nlgTabFn[r], i, QStringLiteral("ставка"), rates[i]));
            ASSERT_TRUE(fk.setReprToFile(nl.nlgTabFn[r], i, QStringLiteral("название"), nl.nlgNames.at(i)));
        }
        ASSERT_EQ(nl.setOption(fr, QStringLiteral("налог с товара"), QStringLiteral("справочник товаров")), 1);
    }
    Jrn &j() { return m.model; }
    // The shift journal open on the work folder: the table map read and in
    // place, the terminal numbered "01", shift 5 the current one. The caller
    // puts sysAdm back.
    void openShiftJournal(SysAdm &map)
    {
        QFile f(QStringLiteral(":/data/sys/sysadm.xml"));
        ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << m.reg->getErrText().toStdString();
        sysAdm = &map;
        nt.nomKkm = nt.nomKkm2 = QStringLiteral("01");
        ASSERT_TRUE(js.init());
        js.setCurZ(5);
    }
    QString dat(const QString &name) const { return work.path() + QStringLiteral("/dat/") + name; }
    // The shift journal's records, all of them or those of one kind.
    QList<QByteArray> journalRecs()
    {
        QFile f(dat(QStringLiteral("pkm.jrn")));
        const QByteArray all = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        const int len = m.model.recLen;
        QList<QByteArray> r;
        for (int i = 0; i + len <= all.size(); i += len)
            r << all.mid(i, len);
        return r;
    }
    QList<QByteArray> journalRecs(const QString &kind)
    {
        QList<QByteArray> r;
        for (QByteArray x : journalRecs())
            if (j().getStrKop(j().getOper(&x)) == kind)
                r << x;
        return r;
    }
    // The receipt header of a receipt of the type.
    QByteArray header(int type = 2)
    {
        return j().creKasIdfRec(QStringLiteral("CHEKNACH"), QStringLiteral("01"), 1, 10, type, 0,
                                QDate(2026, 12, 16), QTime(10, 0, 0), KoefOpl(), 5, QStringLiteral("Кассир"), 1, 0);
    }
    // The open receipt as the shift journal keeps it once it is closed: its
    // records and the end record of its type.
    QByteArray closedReceipt()
    {
        bool ok = false;
        const QByteArray recs = chek.getChek(&ok);
        EXPECT_TRUE(ok);
        return recs + j().creKasIdfRec(QStringLiteral("CHEKKON"), QStringLiteral("01"), 1, 10, chek.chekType, 0,
                                       QDate(2026, 12, 16), QTime(10, 0, 0), KoefOpl(), 5,
                                       QStringLiteral("Кассир"), 1, 0);
    }
    QByteArray tov(const QByteArray &goods, int kolvo, int summa)
    {
        return j().creTovRec(QStringLiteral("TOV"), kolvo, summa, goods);
    }
    // A goods line with its discount (a surcharge kind adds) of the amount.
    QByteArray withDiscount(QByteArray line, int kop, int amount)
    {
        TabDsr::intToRec(kop, &line, j().tovSkdTip);
        TabDsr::int64ToRec(amount, &line, j().tovSkdSumma);
        return line;
    }
    // How many records of the kind the receipt holds.
    int countOf(int kop)
    {
        int n = 0;
        for (int i = 0; i < chek.getRecCount(); ++i) {
            QByteArray x = chek.getRec(i);
            n += j().getOper(&x) == kop ? 1 : 0;
        }
        return n;
    }
    QList<int> ops()
    {
        QList<int> r;
        for (int i = 0; i < chek.getRecCount(); ++i) {
            QByteArray x = chek.getRec(i);
            r.append(j().getOper(&x));
        }
        return r;
    }
    int fieldInt(int n, BinFldDsr *f)
    {
        QByteArray r = chek.getRec(n);
        return static_cast<int>(TabDsr::int64FromRec(&r, f));
    }

    JrnModel m;
    QTemporaryDir work;
    FileKesh fk;
    NastrTerm nt;
    JrnSmen js;
    Nalogi nl;
    KtnPrd ktn;
    AgtPrd agt;
    JCCRepr store;
    JrnCurCh chek;
    QByteArray goodsA, goodsB, freePrice;

private:
    FileKesh *savedKesh;
    NastrTerm *savedNastr;
    JrnSmen *savedSmen;
    Nalogi *savedNalogi;
    KtnPrd *savedKtn;
    AgtPrd *savedAgt;
    DusKorvex *savedKorvex;
    QString savedSrab;
};

} // namespace z7test

#endif
