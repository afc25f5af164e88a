/*
 * Builds a whole EGAIS sales desk for tests, with no hardware and no outside service. SetUp points
 * the program's globals at objects owned by the fixture, directs the EGAIS settings to the
 * loopback peer and makes one strong-alcohol and one beer item. A test then writes options and
 * runs init, usually through saleSetUp, fills chek through receipt and calls the desk part. What
 * was sent is read from the peer, what was printed from the recording register. Options have to be
 * written before init, which reads them.
 */
#ifndef Z7_TESTS_EGAIS_EGAISTELLORENV_H
#define Z7_TESTS_EGAIS_EGAISTELLORENV_H

// EGAIS at the desk over the journal model of a receipt, a goods layout with
// the alcohol fields (tests/data/egais_goods), the built-in EGAIS tables,
// templates and slip format in a work folder, EGAIS sale switched on, a
// recording register and a loopback transport module.

#include "../journal/ReceiptTestUtil.h"

#include "common/FileUtils.h"
#include "egais/EgaisGlob.h"
#include "egais/EgaisTellor.h"
#include "egais/UtmPeer.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FmtChk.h"
#include "fiscal/FrNo.h"
#include "support/GlobalsGuard.h"
#include "settings/XmlParser.h"
#include "tables/TypeReg.h"

#include <QCoreApplication>

#include <memory>

namespace z7test {

// A register that keeps what it is asked to print; failAt makes the n-th
// print operation (from 0) answer 5.
class RecFr : public FrNo
{
public:
    // One ordered list for all operations: the prefixes L:, B: and QR: and the words FEED and CUT
    // tell them apart, so tests can check order as well as content.
    QStringList out;
    // The default of -1 matches nothing, because the index compared with it is 0 or more.
    int failAt = -1;
    int shift = 7;
    int rc()
    {
        // The operation is already in the list when this runs, so a failed one is recorded too:
        // failAt 1 answers 5 to the second operation and leaves two entries if the caller stops
        // there.
        return out.size() - 1 == failAt ? 5 : 0;
    }
    int charPerLine() override { return 32; }
    int charPerBold() override { return 32; }
    int printLine(QString text, int) override
    {
        out << QStringLiteral("L:") + text;
        return rc();
    }
    int printBold(QString text, int) override
    {
        out << QStringLiteral("B:") + text;
        return rc();
    }
    int printQRcode(QString text) override
    {
        out << QStringLiteral("QR:") + text;
        return rc();
    }
    int progon() override
    {
        out << QStringLiteral("FEED");
        return rc();
    }
    int otrezka(bool) override
    {
        out << QStringLiteral("CUT");
        return rc();
    }
    TypeReg getReg(QString name, bool *) override
    {
        // The current shift comes from the field, so two registers can report different shifts.
        // Other names go to FrNo with a null flag in place of the caller's pointer.
        if (name == QStringLiteral("тек.смена"))
            return creRegInteger(name, &shift);
        return FrNo::getReg(name, nullptr);
    }
};

class EgaisTellorEnv : public ReceiptTest
{
protected:
    // The globals are handed to the guard here, before SetUp points them at members that die with
    // the fixture.
    EgaisTellorEnv()
    {
        g.keep(sysAdm);
        g.keep(sobmPath);
        g.keep(pegaisglob);
        g.keep(pegaiskas);
        g.keep(fiscReg);
        g.keep(dopfiscReg);
        g.keep(doplastFrStat);
        g.keep(xmlParser);
    }
    void SetUp() override
    {
        QFile goods(testDataPath(QStringLiteral("egais_goods/goods.xml")));
        // The layout has to be registered before useGoods looks it up, and useGoods runs before
        // ReceiptTest::SetUp so that the base set-up already works with the alcohol fields.
        ASSERT_EQ(m.reg->xmlFileParser(&goods), 0);
        useGoods(QStringLiteral("ЕГАИСТест/Товары"));
        ReceiptTest::SetUp();
        // The screen and table-map tags of the registry.
        parser.reset(new XmlParser());
        for (const char *res : {":/data/sys/sysadm.xml", ":/data/tab/kegais.xml", ":/data/usr/egaiskvit.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res << m.reg->getErrText().toStdString();
        }
        sysAdm = &sa;
        sa.setKeshFileAttr();
        sobmPath = work.path();
        ASSERT_TRUE(QDir().mkpath(work.path() + QStringLiteral("/egais")));
        // The templates are copied out of the resources into a writable folder, since InitFailures
        // renames them one by one.
        ASSERT_TRUE(cpyPath(QStringLiteral(":/data/egais"), work.path() + QStringLiteral("/egais")));
        nt.dsrSfp = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Сфера приложения"));
        nt.fnSfp = QStringLiteral("/prm/sfp.bin");
        table(nt.fnSfp, nt.dsrSfp);
        // This switch allows the sending of cheques; with "-" putAlkChek answers -1, as
        // RepliesOfTheModule checks.
        ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("ЕГАИС:продажа"), QStringLiteral("+")));
        glob.utmHost = peer.host();
        glob.utmPort = peer.port();
        glob.utmTimeout = 2;
        glob.inn = QStringLiteral("7701234567");
        glob.kpp = QStringLiteral("770101001");
        glob.licAddress = QStringLiteral("Москва, ул. Тестовая, 1");
        glob.shopName = QStringLiteral("Магазин");
        glob.ownForm = QStringLiteral("ООО");
        glob.fsrarId = QStringLiteral("030000000001");
        glob.comVerChek = QStringLiteral("Enum");
        pegaisglob = &glob;
        reg.serialNumber = QStringLiteral("123");
        reg.fmtChk = &fc;
        ASSERT_EQ(fc.init(&reg, QStringLiteral("термопринтер")), 1);
        fiscReg = &reg;
        dopfiscReg = nullptr;
        pegaiskas = &eg;
        eg.waitStepMs = 10;
        // The 5 in "доп_1" makes this strong alcohol under saleSetUp. "доп_2" to "доп_4" hold the
        // parameters that putAlkParm writes as 0300;0.500;40.
        vodka = m.goods({{QStringLiteral("штрихкод"), QStringLiteral("4600000000512")},
                         {QStringLiteral("код"), QStringLiteral("510")},
                         {QStringLiteral("название"), QStringLiteral("Водка")},
                         {QStringLiteral("цена"), QStringLiteral("450.00")},
                         {QStringLiteral("отдел"), QStringLiteral("5")},
                         {QStringLiteral("доп_1"), QStringLiteral("5")},
                         {QStringLiteral("доп_2"), QStringLiteral("0300")},
                         {QStringLiteral("доп_3"), QStringLiteral("0.500")},
                         {QStringLiteral("доп_4"), QStringLiteral("40")}});
        // The barcode has 12 digits, and the EAN check in the cheque test depends on that. "доп_2"
        // to "доп_4" are not given.
        beer = m.goods({{QStringLiteral("штрихкод"), QStringLiteral("460000000052")},
                        {QStringLiteral("код"), QStringLiteral("520")},
                        {QStringLiteral("название"), QStringLiteral("Пиво")},
                        {QStringLiteral("цена"), QStringLiteral("80.00")},
                        {QStringLiteral("отдел"), QStringLiteral("3")},
                        {QStringLiteral("доп_1"), QStringLiteral("3")}});
    }
    void TearDown() override
    {
        // The plain journal layout is put back before the base class tears down.
        useGoods(QStringLiteral("ЖурналТест/Товары"));
        ReceiptTest::TearDown();
    }
    void useGoods(const QString &table)
    {
        m.sprav.tovDsr = m.reg->getBinTabDsr(table);
        ASSERT_TRUE(m.sprav.tovDsr) << table.toStdString();
        // The lists belong to the previous layout, so they are emptied before setGoodsFields works
        // on the new one.
        m.sprav.fldNames.clear();
        m.sprav.textFldNdx.clear();
        m.sprav.textFldNames.clear();
        m.setGoodsFields();
    }
    // Sets an option of "ЕГАИС/Опции продажи алкоголя" before init.
    void opt(const QString &field, const QString &value)
    {
        const QString fn = sa.getBinFileName(QStringLiteral("ЕГАИС/"), QStringLiteral("Опции продажи алкоголя"));
        BinTabDsr *dsr = m.reg->getBinTabDsr(QStringLiteral("ЕГАИС/Опции продажи алкоголя"));
        ASSERT_TRUE(dsr);
        ASSERT_GE(fk.setFileAttrIfNew(fn, dsr), 0);
        ASSERT_GE(fk.setFileDsr(fn, dsr), 0);
        // A missing file is created with defaults and an existing one is kept, so several calls in
        // a row add up.
        if (!fk.isFileExists(fn)) {
            ASSERT_EQ(fk.creFileDflt(fn), 0);
        }
        ASSERT_TRUE(fk.setReprToFile(fn, 0, field, value)) << field.toStdString();
    }
    // The usual sale set-up: strong alcohol by "доп_1" = 5, beer 3.
    void saleSetUp()
    {
        opt(QStringLiteral("признак алкогольной продукции"), QStringLiteral("поле 'доп_1' в справ.товаров"));
        opt(QStringLiteral("параметры алкогольной продукции"), QStringLiteral("справ. товаров"));
        opt(QStringLiteral("крепкий алкоголь: номер отдела/знач. поля"), QStringLiteral("5"));
        opt(QStringLiteral("пиво: номер отдела/знач. поля"), QStringLiteral("3"));
        ASSERT_TRUE(eg.init());
        // Set again after init, so the short wait step holds whatever init does to it.
        eg.waitStepMs = 10;
    }
    // The text length of one journal record. Marks and reply texts longer than this are split over
    // several records.
    int markLen() const { return m.model.egmText->len; }
    // A receipt of the type with the goods lines, each with its marks.
    void receipt(int type, const QList<QPair<QByteArray, QList<QByteArray>>> &lines, int fdNom = -1)
    {
        chek.clear();
        ASSERT_GE(chek.putRec(header(type)), 0);
        for (const auto &l : lines) {
            const int n = chek.putRec(tov(l.first, 1000, 45000));
            // Marks are put in before the next goods line, so they follow the line they belong to.
            for (const QByteArray &mk : l.second)
                ASSERT_GE(eg.putEgaisMarka(&chek, mk, -1), 0);
            Q_UNUSED(n)
        }
        if (fdNom != -1) {
            // With -1 the receipt has no FDREKV record. With a number, the cheque carries that
            // number and the time 16.12.2026 10:00.
            ASSERT_GE(chek.putRec(j().creFDREKV(QStringLiteral("FDREKV"), fdNom, QDate(2026, 12, 16), QTime(10, 0),
                                      QString(), 0)), 0);
        }
    }
    QStringList kinds()
    {
        QStringList r;
        for (int op : ops())
            r << j().getStrKop(op);
        return r;
    }
    // Gives 3 + 65 = 68 characters; another letter gives a distinct mark.
    QByteArray mark(char c = 'A') const { return QByteArray("22N") + QByteArray(65, c); }

    // Declared ahead of the objects the globals point to, so it is destroyed after them.
    GlobalsGuard g;
    std::unique_ptr<XmlParser> parser;
    SysAdm sa;
    UtmPeer peer;
    EgaisGlob glob;
    EgaisTellor eg;
    RecFr reg;
    FmtChk fc;
    QByteArray vodka, beer;
};

} // namespace z7test

#endif
