// Printing one section of a file-print template for a table record: each
// line goes to the main register, bold or plain as the template marks it,
// and the register's first error ends the printing.
#include "fiscal/FiscalTestData.h"
#include "fiscal/RecFr.h"

#include "exchange/korvex/DusKorvex.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FmtChk.h"
#include "tables/FileKeshTestUtil.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <gtest/gtest.h>

namespace {

bool templatesLoaded()
{
    static const bool ok = [] {
        z7test::ensureSysadmVocabulary();
        bool parsed = true;
        for (const QString &rel : {QStringLiteral("fiscal_fmtchk/templates.xml"), QStringLiteral("korvex_print/templates.xml")}) {
            QFile f(fiscalTestData(rel));
            parsed = tabDsr->xmlFileParser(&f) == 0 && parsed;
        }
        if (!tabDsr->findXmlTabVal(QStringLiteral("формат/прод чек"))) {
            QFile base(QStringLiteral(":/data/usr/fmttovskd.xml"));
            parsed = tabDsr->xmlFileParser(&base) == 0 && parsed;
        }
        if (!parsed)
            qWarning() << tabDsr->getErrText();
        return parsed;
    }();
    return ok;
}

TEST(KorvexPrintLines, ASectionGoesLineByLineAndStopsAtTheFirstError)
{
    ASSERT_TRUE(templatesLoaded());
    RecFr fr;
    FmtChk fc;
    ASSERT_EQ(fc.init(&fr, QStringLiteral("тест")), 1);
    ASSERT_GT(fc.initFilePrint(QStringLiteral("строки"), nullptr, nullptr), 0);
    FiscReg *kept = fiscReg;
    fiscReg = &fr;
    DusKorvex link;
    EXPECT_EQ(link.printLines(QByteArray(), 0), 0) << "no template object: nothing to print";
    link.fmtChk = &fc;

    EXPECT_EQ(link.printLines(QByteArray(), 0), 0);
    ASSERT_EQ(fr.lines.size(), 3) << fr.lines.join('|').toStdString();
    EXPECT_TRUE(fr.lines[0].startsWith(QStringLiteral("B:ОСТАТКИ")));
    EXPECT_EQ(fr.lines[1].trimmed(), QStringLiteral("первая"));
    EXPECT_EQ(fr.lines[2].trimmed(), QStringLiteral("вторая"));

    // Empty and missing sections print nothing and succeed.
    for (int n : {1, 3, 40, -1}) {
        fr.lines.clear();
        EXPECT_EQ(link.printLines(QByteArray(), n), 0) << n;
        EXPECT_TRUE(fr.lines.isEmpty()) << n;
    }

    // The register fails on the second line: its code comes back, the first
    // line stays printed and the third is not tried.
    fr.lines.clear();
    fr.failAt = 1;
    EXPECT_EQ(link.printLines(QByteArray(), 0), 77);
    ASSERT_EQ(fr.lines.size(), 1);
    EXPECT_TRUE(fr.lines[0].startsWith(QStringLiteral("B:ОСТАТКИ")));

    fc.termFilePrint();
    link.fmtChk = nullptr;
    fiscReg = kept;
}

} // namespace
