#ifndef Z7_TESTS_EXCHANGE_ZELMARUNLDTESTUTIL_H
#define Z7_TESTS_EXCHANGE_ZELMARUNLDTESTUTIL_H

// The Ostrivan Tellor link's unloads over a work folder with the built-in
// journal descriptions: shift journals and inventories built with the
// record builders, an exchange folder, a staging folder, the exchange
// transport's tables and the inventory documents of the administrator
// object; the globals are put back afterwards.

#include "journal/ReceiptTestUtil.h"

#include "admin/KasAdmRpt.h"
#include "common/OperationProgress.h"
#include "exchange/DusZelmar.h"
#include "net/Obmen.h"
#include "support/TestFiles.h"
#include "settings/XmlParser.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace z7test {

inline QString zelmarOprCase(const QString &name)
{
    return qEnvironmentVariable("Z7_TEST_SOURCE_DIR") + QStringLiteral("/tests/data/zelmar_opr/") + name;
}

// The progress window the link opens: every title and state line kept; a
// hook may act on a state line.
class ZelmarProgress
{
public:
    struct Win : OperationProgress {
        ZelmarProgress *rec;
        explicit Win(ZelmarProgress *r) : rec(r) { ++rec->opened; }
        ~Win() override { ++rec->closed; }
        void setTitle(const QString &t) override { rec->titles << t; }
        void setState(const QString &t) override
        {
            rec->states << t;
            if (rec->onState)
                rec->onState(t);
        }
    };
    ZelmarProgress()
    {
        saved = setOperationProgressHook(
            [this](QWidget *, const QString &, std::function<void()> cancel) -> OperationProgress * {
                onCancel = std::move(cancel);
                return new Win(this);
            });
    }
    ~ZelmarProgress() { setOperationProgressHook(saved); }
    QStringList titles, states;
    int opened = 0, closed = 0;
    std::function<void(const QString &)> onState;
    std::function<void()> onCancel;

private:
    OperationProgressHook saved;
};

class ZelmarUnld : public ReceiptTest
{
protected:
    void SetUp() override
    {
        ReceiptTest::SetUp();
        savedSysAdm = sysAdm;
        savedSobm = sobmPath;
        savedAdm = kasadmrpt;
        savedObmen = obmen;
        savedUsb = lastInsertUSBDev;
        // the tag words of the descriptions in this registry; kept, the
        // registry refers to them
        new XmlParser();
        for (const char *res : {":/data/sys/sysadm.xml", ":/data/tab/kobmen.xml", ":/data/tab/kduszelmarvigr.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res << m.reg->getErrText().toStdString();
        }
        QFile inv(zelmarOprCase(QStringLiteral("invopt.xml")));
        ASSERT_EQ(m.reg->xmlFileParser(&inv), 0) << m.reg->getErrText().toStdString();
        sysAdm = &sa;
        sa.setKeshFileAttr();
        nt.nomKkm = nt.nomKkm2 = QStringLiteral("01");
        obmen = nullptr;
        sobmPath = obm.path();
        ASSERT_TRUE(QDir().mkpath(out()));
        link.datDir = work.path() + QStringLiteral("/dat");
        link.obmDir = obm.path();
        link.tmpDir = staging.path();
        link.vigrDir = QStringLiteral("/out");
        // inventory documents kept as journal records
        kasadmrpt = &adm;
        adm.m_flInvInitOk = true;
        adm.m_invOptFn = QStringLiteral("/prm/invopt.bin");
        table(adm.m_invOptFn, m.reg->getBinTabDsr(QStringLiteral("ТестИнвентаризация/Опции")));
        ASSERT_TRUE(fk.setReprToFile(adm.m_invOptFn, 0, QStringLiteral("формат файла"), QStringLiteral("журнал продаж")));
        invDsr.recLen = m.model.recLen;
        adm.m_invDsr = &invDsr;
        QObject::connect(&link, &DusZelmar::snBegProcDev, [this](QString l) { labels << QStringLiteral("+") + l; });
        QObject::connect(&link, &DusZelmar::snEndProcDev, [this](QString l) { labels << QStringLiteral("-") + l; });
        QObject::connect(&link, &DusZelmar::snEndRpt, [this](TypeErrRpt r) { ends << r; });
    }
    void TearDown() override
    {
        sysAdm = savedSysAdm;
        sobmPath = savedSobm;
        kasadmrpt = savedAdm;
        obmen = savedObmen;
        lastInsertUSBDev = savedUsb;
        ReceiptTest::TearDown();
    }
    QString out(const QString &name = QString()) const
    {
        return obm.path() + QStringLiteral("/out") + (name.isEmpty() ? QString() : QLatin1Char('/') + name);
    }
    bool has(const QString &path) const { return QFileInfo::exists(path); }
    QByteArray kas(const char *op, int type, int nom, int minute = 0)
    {
        return j().creKasIdfRec(QString::fromLatin1(op), QStringLiteral("01"), 3, nom, type, 0, QDate(2026, 12, 16),
                                QTime(10, minute, 0), KoefOpl(), 5, QStringLiteral("Кассир"), 1, 0);
    }
    // A paid receipt of one goods line, and a record kind without an
    // operation line.
    QByteArray receipt(int nom, int summa, int minute = 0)
    {
        return kas("CHEKNACH", 2, nom, minute) + tov(goodsA, 1000, summa)
               + j().creSum1Rec(QStringLiteral("ITOG"), summa, 0)
               + j().creSum2Rec(QStringLiteral("NAL"), summa, QString(), 0) + kas("CHEKKON", 2, nom, minute)
               + j().creKopRec(QStringLiteral("KST"));
    }
    // n records: receipts, filled up with goods lines.
    QByteArray records(int n)
    {
        QByteArray r;
        const int len = m.model.recLen;
        while (r.size() / len + 6 <= n)
            r += receipt(r.size() / len + 1, 1000);
        while (r.size() / len < n)
            r += tov(goodsB, 1000, 3000);
        return r;
    }
    // A closed shift's journal and its text journal.
    void shift(int z, const QByteArray &recs, bool text = true)
    {
        const QString b = QStringLiteral("0100%1").arg(z, 4, 10, QLatin1Char('0'));
        ASSERT_TRUE(writeBytes(dat(b + QStringLiteral(".jrn")), recs));
        if (text) {
            ASSERT_TRUE(writeBytes(dat(b + QStringLiteral(".jrn.txt")), "text of " + b.toLatin1() + "\r\n"));
        }
    }

    DusZelmar link;
    SysAdm sa;
    KasAdmRpt adm;
    BinTabDsr invDsr;
    QTemporaryDir obm;
    QTemporaryDir staging;
    QStringList labels;
    QList<TypeErrRpt> ends;

private:
    SysAdm *savedSysAdm = nullptr;
    QString savedSobm;
    KasAdmRpt *savedAdm = nullptr;
    Obmen *savedObmen = nullptr;
    QString savedUsb;
};

} // namespace z7test

#endif
