#ifndef Z7_TESTS_DESK_SUPDESKTEST_H
#define Z7_TESTS_DESK_SUPDESKTEST_H

// The desk over the built-in table map and a real shift journal, with the
// EGAIS sale options, alcohol goods (department 5, an excise mark on the
// line) and a register double that prints documents through the built-in
// receipt templates; a new desk can be opened on the same folder, as after
// a power cut.
#include "PayDeskTest.h"

#include "EgaisDeskSetUp.h"
#include "egais/EgaisTellor.h"
#include "fiscal/FmtChk.h"
#include "journal/JrnSmen.h"
#include "tables/SysAdm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace z7test {

// A register double whose non-fiscal documents open and close with the code
// the test sets; the lines go through the no-printer driver.
class PrintFr : public ScriptFr
{
public:
    int openNfcChek(int type) override
    {
        docs << QStringLiteral("open %1").arg(type);
        return docRc;
    }
    int closeNfcChek() override
    {
        docs << QStringLiteral("close");
        return 0;
    }
    int printTovNfc(JrnCurCh *chek, int nom, QString title) override
    {
        docs << QStringLiteral("tovnfc %1 %2 %3").arg(nom).arg(title).arg(chek ? chek->getRecCount() : 0);
        nfcImage = chek ? chek->getChek() : QByteArray();
        return 0;
    }
    int docRc = 0;
    QStringList docs;
    QByteArray nfcImage;
};

class SupDeskTest : public PayDeskTest
{
protected:
    void SetUp() override
    {
        savedSysAdm = sysAdm;
        savedEgais = pegaiskas;
        ASSERT_NO_FATAL_FAILURE(PayDeskTest::SetUp());
        fiscReg = &pOsn;
        dopfiscReg = &pDop;
        QFile map(QStringLiteral(":/data/sys/sysadm.xml"));
        ASSERT_EQ(m.reg->xmlFileParser(&map), 0) << m.reg->getErrText().toStdString();
        for (const char *res : {":/data/sys/trprfmtsys.xml", ":/data/usr/trprfmtusr.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << res << tabDsr->getErrText().toStdString();
        }
        ASSERT_EQ(fcOsn.init(&pOsn, QStringLiteral("термопринтер")), 1);
        pOsn.fmtChk = &fcOsn;
        sysAdm = &sa;
        nt.nomKkm = nt.nomKkm2 = QStringLiteral("01");
        ASSERT_TRUE(js.init());
        js.setCurZ(5);
        pegaiskas = &egais;
        egaisDeskSetUp(egais, 5);
        alk = m.goods({{QStringLiteral("штрихкод"), QStringLiteral("4600000000031")},
                       {QStringLiteral("код"), QStringLiteral("300")},
                       {QStringLiteral("название"), QStringLiteral("Водка")},
                       {QStringLiteral("цена"), QStringLiteral("500.00")},
                       {QStringLiteral("отдел"), QStringLiteral("5")},
                       {QStringLiteral("налог"), QStringLiteral("1")}});
        newDesk();
    }
    void TearDown() override
    {
        sysAdm = savedSysAdm;
        pegaiskas = savedEgais;
        PayDeskTest::TearDown();
    }
    // A desk as the program opens it: the stores ready, the open receipt
    // loaded back from the disk.
    void newDesk()
    {
        desk.reset(new Tellor());
        ASSERT_TRUE(desk->init(&parent));
        ASSERT_TRUE(desk->initSUP());
        atDesk();
        lastFrStat = pOsn.st;
        doplastFrStat = pDop.st;
        // No file: no receipt was open.
        const QString open = dat(QStringLiteral("curchek.jrn"));
        if (QFileInfo::exists(open)) {
            ASSERT_TRUE(desk->pjcc->load(open));
        }
    }
    // A sale with alcohol (an excise mark on its line) and bread.
    void alkSale(bool withAlk = true)
    {
        ASSERT_NE(desk->begPrdChek(0), 0) << desk->lastErrText.toStdString();
        if (withAlk) {
            ASSERT_GE(desk->pjcc->putRec(tov(alk, 1000, 50000)), 0);
            ASSERT_GE(desk->pjcc->putRec(j().creEGAISM(QStringLiteral("EGAISM3"), QStringLiteral("22N0000ABCDEF"))), 0);
        }
        ASSERT_GE(desk->pjcc->putRec(tov(goodsB, 1000, 3000)), 0);
        ASSERT_EQ(desk->pjcc->itgReport(), 0);
        ASSERT_TRUE(desk->pjcc->toFile());
    }
    QString supPath(const QString &name) const { return work.path() + QStringLiteral("/sup/") + name; }
    QString ogcPath(const QString &name) const { return work.path() + QStringLiteral("/ogc/") + name; }
    QStringList supFiles() const
    {
        return QDir(work.path() + QStringLiteral("/sup")).entryList(QStringList{"*.sup.bin"}, QDir::Files, QDir::Name);
    }
    QStringList ogcFiles() const
    {
        return QDir(work.path() + QStringLiteral("/ogc")).entryList(QStringList{"*.ogc.bin"}, QDir::Files, QDir::Name);
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeFile(const QString &path, const QByteArray &b)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
    // A register error the journal refused, waiting alone in the open
    // receipt; *logged: the register errors the shift journal holds so far.
    void waitingError(int *logged)
    {
        desk->pjcc->clear();
        ASSERT_GE(desk->pjcc->putRec(j().creTXT(QStringLiteral("FRERR"), QStringLiteral("Ошибка 5 ФР"))), 0);
        *logged = jrnKinds().count(QStringLiteral("FRERR"));
    }
    // Records of the current shift journal by kind name.
    QStringList jrnKinds()
    {
        QStringList r;
        QByteArray *buf = js.readJrn(ParaZI(0, 0));
        if (!buf)
            return r;
        int pos = 0, err = 0;
        for (;;) {
            QByteArray rec = js.nextRec(buf, &pos, &err);
            if (rec.isEmpty())
                break;
            r << j().getStrKop(j().getOper(&rec));
        }
        delete buf;
        return r;
    }
    int intOf(QByteArray rec, BinFldDsr *f) { return TabDsr::intFromRec(&rec, f); }
    QString shown() const { return desk->lastErrTitle + QLatin1Char(' ') + desk->lastErrText; }

    SysAdm sa;
    EgaisTellor egais;
    PrintFr pOsn, pDop;
    FmtChk fcOsn;
    QByteArray alk;
    SysAdm *savedSysAdm = nullptr;
    EgaisTellor *savedEgais = nullptr;
};

} // namespace z7test

#endif
