#ifndef Z7_TESTS_DESK_OTKRTESTUTIL_H
#define Z7_TESTS_DESK_OTKRTESTUTIL_H

// The desk with its register doubles over the real shift journal of the
// temporary work folder, and the cashier directory with three users:
// 1 "Кассир", 2 "Админ.", 3 "Сисадмин." whose passwords the test gives.

#include "PayDeskTest.h"

#include "directories/SpravKas.h"
#include "directories/SpravWgtBar.h"
#include "journal/JrnSmen.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"

#include <QDir>
#include <QFile>

// A register double whose shift opening and cashier setting answer what the
// test sets; an opened shift is open in its status.
class OtkrFr : public ScriptFr
{
public:
    int smenaOtkr(int, QString, bool) override
    {
        ++smenaCalls;
        if (smenaRc == 0)
            st.shiftState = 1;
        return smenaRc;
    }
    int setTellor(int nom, QString name, bool flag) override
    {
        ++tellorCalls;
        return tellorRc != 0 ? tellorRc : FrNo::setTellor(nom, name, flag);
    }
    int smenaRc = 0, smenaCalls = 0, tellorRc = 0, tellorCalls = 0;
};

namespace z7test {

class OtkrDeskTest : public PayDeskTest
{
protected:
    void SetUp() override
    {
        savedSysAdm = sysAdm;
        savedKas = spravkas;
        savedWb = spravwgtbar;
        savedDopOk = flDopFrOk;
        flDopFrOk = true;
        ASSERT_NO_FATAL_FAILURE(PayDeskTest::SetUp());
        fiscReg = &fr;
        dopfiscReg = &dfr;
        lastFrStat = fr.st;
        doplastFrStat = dfr.st;
        for (const char *res : {":/data/sys/sysadm.xml", ":/data/tab/kprpolpr.xml", ":/data/tab/kbarcard.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res << m.reg->getErrText().toStdString();
        }
        sysAdm = &sa;
        nt.nomKkm = nt.nomKkm2 = QStringLiteral("01");
        ASSERT_TRUE(js.init());
    }
    void TearDown() override
    {
        desk.reset();
        spravkas = savedKas;
        spravwgtbar = savedWb;
        flDopFrOk = savedDopOk;
        PayDeskTest::TearDown();
        sysAdm = savedSysAdm;
    }
    // The users with the passwords of the roles ("Кассир=111" ...); a role
    // without a line gets the password 0.
    void cashiers(const QStringList &codes)
    {
        QDir().mkpath(work.path() + QStringLiteral("/prm"));
        QFile f(work.path() + QLatin1Char('/') + SpravKas::initCodesFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(codes.join(QLatin1Char('\n')).toUtf8() + "\n");
        f.close();
        ASSERT_TRUE(sk.init());
        spravkas = &sk;
        ASSERT_TRUE(wb.init());
        ASSERT_TRUE(wb.clear());
        spravwgtbar = &wb;
    }
    QString kasTable(const char *name) const
    {
        return sysAdm->getBinFileName(QStringLiteral("Права и пользователи/"), QString::fromUtf8(name));
    }
    void right(const QString &oper, const QString &role)
    {
        ASSERT_TRUE(fk.setReprToFile(kasTable("Права доступа"), 0, oper, role));
    }
    void means(const QString &column, bool on)
    {
        ASSERT_TRUE(fk.setReprToFile(kasTable("Способы авторизации"), 0, column,
                                     on ? QStringLiteral("+") : QStringLiteral("-")));
    }

    OtkrFr fr, dfr;   // the main and the additional register
    SysAdm sa;
    SpravKas sk;
    SpravWgtBar wb;
    SysAdm *savedSysAdm = nullptr;
    SpravKas *savedKas = nullptr;
    SpravWgtBar *savedWb = nullptr;
    bool savedDopOk = false;
};

} // namespace z7test

#endif
