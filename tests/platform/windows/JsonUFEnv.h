#ifndef Z7_TESTS_PLATFORM_WINDOWS_JSONUFENV_H
#define Z7_TESTS_PLATFORM_WINDOWS_JSONUFENV_H

// A JSON receipt driver over the real journal model in a temporary work
// folder: the built-in table descriptions of both drivers and of the
// generic register tables, the administrator's table map, the receipt
// templates and the error table copied as the start-up copies them, a
// temporary exchange folder, and the driver started as the main register.

#include "journal/ReceiptTestUtil.h"
#include "platform/windows/jsonreceipt/FrAtolUF.h"
#include "platform/windows/jsonreceipt/FrPOScenterUF.h"
#include "tables/SysAdm.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include "support/Steps.h"

namespace z7test {

template <class Fr>
class JsonUFTest : public ReceiptTest
{
protected:
    Fr fr;
    QTemporaryDir obm;
    QString savedObm;
    SysAdm adm;
    SysAdm *savedAdm = nullptr;

    void SetUp() override
    {
        ReceiptTest::SetUp();
        m.sprav.dop5Fld = m.sprav.otdelFld;
        taxTables(0);
        nl.systBits = QList<int>{1, 2, 4, 8, 16, 32};
        for (const char *x : {":/data/tab/kfr.xml", ":/data/tab/kfratoluf.xml", ":/data/tab/kfrposcenteruf.xml"}) {
            QFile f(QString::fromLatin1(x));
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << x;
        }
        savedAdm = sysAdm;
        sysAdm = &adm;
        copyFolder(QStringLiteral(":/data/jsonuf"), work.path() + QStringLiteral("/jsonuf/"));
        QDir().mkpath(work.path() + QStringLiteral("/err"));
        QFile::copy(QStringLiteral(":/data/err/frposcenteruf.err"), work.path() + QStringLiteral("/err/frposcenteruf.err"));
        savedObm = sobmPath;
        sobmPath = obm.path();
        ASSERT_EQ(fr.init(param(true)), 0);
        fr.jsStampAt = QDateTime(QDate(2026, 12, 19), QTime(9, 0, 0));
        fr.tellorName = QStringLiteral("Кассир");
    }
    void TearDown() override
    {
        sobmPath = savedObm;
        sysAdm = savedAdm;
        ReceiptTest::TearDown();
    }
    static void copyFolder(const QString &from, const QString &to)
    {
        QDir().mkpath(to);
        QDirIterator it(from);
        while (it.hasNext()) {
            it.next();
            QFile::copy(it.filePath(), to + it.fileName());
        }
    }
    static TypeDopOborudFrParam param(bool main, bool fn = true)
    {
        TypeDopOborudFrParam p;
        p.isMain = main;
        p.hasFn = fn;
        return p;
    }
    QString prm(const QString &file, const QString &field, int row = 0)
    {
        return fk.getReprFromFile(file, row, field, QStringLiteral("0,r, ")).trimmed();
    }
    void sale(int kop)
    {
        chek.clear();
        Z7_STEP(chek.putRec(header()) >= 0);
        chek.chekType = 2;
        chek.printChek = 1;
        Z7_STEP(chek.putRec(tov(goodsA, 1000, kop)) >= 0);
        chek.itog = kop;
        chek.poluch = kop;
        chek.nal = kop;
    }
    QJsonObject lastDoc()
    {
        QFile f(fr.jsLastFile);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    QStringList written() const { return QDir(fr.jsonChekPath).entryList(QDir::Files); }
};

class AtolUF : public JsonUFTest<FrAtolUF>
{
};

class POScenterUF : public JsonUFTest<FrPOScenterUF>
{
};

} // namespace z7test

#endif
