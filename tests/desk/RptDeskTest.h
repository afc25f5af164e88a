#ifndef Z7_TESTS_DESK_RPTDESKTEST_H
#define Z7_TESTS_DESK_RPTDESKTEST_H

// The desk with a reports service in place as the login window creates it:
// the table map and the cashier's report tables loaded, the shift journal
// open on the work folder.
#include "PayDeskTest.h"

#include "../journal/JrnFileKinds.h"

#include "admin/Reports.h"
#include "journal/JrnSmen.h"
#include "tables/SysAdm.h"

#include <QFile>

namespace z7test {

class RptDeskTest : public PayDeskTest
{
protected:
    // The derived test sets the service (and any further descriptions)
    // before this runs.
    void SetUp() override
    {
        savedReports = reports;
        reports = service;
        savedSysAdm = sysAdm;
        ASSERT_NO_FATAL_FAILURE(PayDeskTest::SetUp());
        QStringList res{QStringLiteral(":/data/sys/sysadm.xml"), QStringLiteral(":/data/tab/kasrpt.xml")};
        for (const QString &r : res + extra) {
            QFile f(r);
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << r.toStdString() << m.reg->getErrText().toStdString();
        }
        sysAdm = &sa;
        sa.setKeshFileAttr();
        nt.nomKkm = nt.nomKkm2 = QStringLiteral("01");
        ASSERT_TRUE(js.init());
        js.setCurZ(5);
    }
    void TearDown() override
    {
        reports = savedReports;
        sysAdm = savedSysAdm;
        PayDeskTest::TearDown();
    }
    // A desk created now, connected to the service.
    void newDesk()
    {
        desk.reset(new Tellor());
        ASSERT_TRUE(desk->init(&parent));
        atDesk();
        lines.clear();
    }
    // The kinds of a journal's records in order, register errors left out.
    QStringList journal(const QString &file = QStringLiteral("pkm.jrn"))
    {
        QStringList r = jrnFileKinds(dat(file), j());
        r.removeAll(QStringLiteral("FRERR"));
        return r;
    }

    Reports *service = nullptr;
    QStringList extra;
    SysAdm sa;

private:
    Reports *savedReports = nullptr;
    SysAdm *savedSysAdm = nullptr;
};

} // namespace z7test

#endif
