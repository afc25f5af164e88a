#ifndef Z7_TESTS_ADMIN_REPORTSTESTUTIL_H
#define Z7_TESTS_ADMIN_REPORTSTESTUTIL_H

// The reports service over register doubles and the real shift journal in
// a temporary work folder.

#include "../desk/ScriptFr.h"
#include "../journal/JrnFileKinds.h"
#include "../journal/ReceiptTestUtil.h"

#include "admin/Reports.h"
#include "fiscal/FrTypeDokRez.h"
#include "journal/JrnSmen.h"
#include "settings/NastrTerm.h"
#include "settings/XmlParser.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QFile>

namespace z7test {

// A register double whose X and Z reports answer what the test sets; a Z
// that succeeds (or closes all the same) closes the shift.
class RptFr : public ScriptFr
{
public:
    FrTypeDokRez xRpt(JrnCurCh *) override
    {
        ++xCalls;
        FrTypeDokRez r;
        r.rc = xRc;
        r.dokNom = ++st.lastChek;
        if (afterReport)
            afterReport();
        return r;
    }
    FrTypeDokRez zRpt(JrnCurCh *) override
    {
        ++zCalls;
        FrTypeDokRez r;
        r.rc = zRc;
        if (zRc == 0 || closeOnError) {
            st.shiftState = 0;
            ++st.lastShift;
            r.dokNom = ++st.lastChek;
        }
        if (afterReport)
            afterReport();
        return r;
    }
    FrTypeSmenaItogi getSmenaItogi(int type, bool *) override
    {
        FrTypeSmenaItogi r;
        r.type = type;
        r.rc = itogiRc;
        return r;
    }
    QPair<int, QString> tabProg(QString id, QWidget *) override
    {
        progs << id;
        return qMakePair(0, id + QStringLiteral(" выполнен"));
    }
    QStringList progs;
    int xRc = 0, zRc = 0, xCalls = 0, zCalls = 0;
    // Called once the register made its X or Z report.
    std::function<void()> afterReport;
    // The register's shift totals fail with this code (the reconciliation
    // cannot be made).
    int itogiRc = 0;
    bool closeOnError = false;
};

class ReportsTest : public ReceiptTest
{
protected:
    void SetUp() override
    {
        savedFr = fiscReg;
        savedDop = dopfiscReg;
        savedSysAdm = sysAdm;
        z7test::ReceiptTest::SetUp();
        // The table-map tags join this test's registry.
        XmlParser *saved = xmlParser;
        new XmlParser();  // kept: the registry refers to its tags
        xmlParser = saved;
        ASSERT_NO_FATAL_FAILURE(openShiftJournal(sa));
        fiscReg = &osn;
        dopfiscReg = nullptr;
        osn.st.lastShift = 4;
        dop.st.lastShift = 4;
    }
    void TearDown() override
    {
        fiscReg = savedFr;
        dopfiscReg = savedDop;
        sysAdm = savedSysAdm;
        z7test::ReceiptTest::TearDown();
    }
    void twoRegisters(const char *vibor)
    {
        dopfiscReg = &dop;
        ASSERT_TRUE(fk.setReprToFile(nt.fnDvaFr, 0, QStringLiteral("выбор ФР"), QString::fromUtf8(vibor)));
    }
    QStringList journal(const QString &file = QStringLiteral("pkm.jrn"))
    {
        return z7test::jrnFileKinds(dat(file), j());
    }
    // The receipt type of each record of a kind.
    QList<int> types(const QString &kind)
    {
        QList<int> r;
        for (QByteArray x : journalRecs(kind))
            r << static_cast<int>(TabDsr::int64FromRec(&x, j().kiChekType));
        return r;
    }

    Reports rpt;
    RptFr osn, dop;
    SysAdm sa;
    FiscReg *savedFr = nullptr, *savedDop = nullptr;
    SysAdm *savedSysAdm = nullptr;
};

} // namespace z7test

#endif
