/*
 * Starts a link on top of the goods test base and lets a test feed it load files and read back its
 * tables. SetUp points the directory globals, the exchange path and the link's clock at test
 * values, then starts the link, and TearDown puts the kept values back before the base is torn
 * down. Test texts are UTF-8, while the load and error files on disk are CP1251, so the helpers
 * convert both ways. A load goes through loadText or loadFixture, and rows, rowList and errText
 * show what came of it.
 */
#ifndef Z7_TESTS_EXCHANGE_KORVEXENV_H
#define Z7_TESTS_EXCHANGE_KORVEXENV_H

// A started Korvex link over a private work folder: the goods directory of
// the goods tests, the cashier and weight-barcode directories and the
// link's built-in table descriptions and registry.

#include "directories/GoodsDirTestUtil.h"

#include "directories/SpravKas.h"
#include "directories/SpravWgtBar.h"
#include "exchange/korvex/DusKorvex.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTextCodec>

namespace z7test {

inline QString korvexCase(const QString &file)
{
    return qEnvironmentVariable("Z7_TEST_SOURCE_DIR") + QStringLiteral("/tests/data/korvex_sprav/") + file;
}

inline QByteArray cp1251Of(const QString &text)
{
    return QTextCodec::codecForName("Windows-1251")->fromUnicode(text);
}

inline QString fromCp1251(const QByteArray &bytes)
{
    return QTextCodec::codecForName("Windows-1251")->toUnicode(bytes);
}

class KorvexEnv : public GoodsEnv {
protected:
    void SetUp() override
    {
        GoodsEnv::SetUp();
        if (HasFatalFailure())
            return;
        // Both statics outlive the fixture object, so the descriptions are parsed once per test
        // process. The error text is kept as well, so a failed parse stops later tests too and not
        // just the one that ran it.
        static QString err;
        static bool loaded = false;
        if (!loaded) {
            for (const QString &name : {QStringLiteral(":/data/tab/kdusvrx.xml"), QStringLiteral(":/data/tab/kdusvrxkeg.xml"),
                                        QStringLiteral(":/data/tab/kdusvrxprh.xml"),
                                        QStringLiteral(":/data/sys/sysadm_dusvrx.xml"),
                                        QStringLiteral(":/data/tab/kprpolpr.xml"), QStringLiteral(":/data/tab/kbarcard.xml"),
                                        korvexCase(QStringLiteral("tables.xml"))}) {
                QFile f(name);
                if (tabDsr->xmlFileParser(&f) != 0)
                    err += name + QStringLiteral(": ") + tabDsr->getErrText() + QLatin1Char('\n');
            }
            loaded = true;
        }
        ASSERT_TRUE(err.isEmpty()) << err.toStdString();
        sa.setKeshFileAttr();
        ASSERT_TRUE(QDir().mkpath(wd.path(QStringLiteral("/dat"))));
        ASSERT_TRUE(QDir().mkpath(wd.path(QStringLiteral("/prm"))));
        ASSERT_TRUE(initWith(QStringLiteral("ТестКорвекс/Товары"))) << st.errorString().toStdString();
        // The old pointers are taken before the swap, because the new ones point at members that
        // die with the fixture.
        oldKas = spravkas;
        oldWtb = spravwgtbar;
        spravkas = &kas;
        spravwgtbar = &wtb;
        ASSERT_TRUE(writeBytes(wd.path(QStringLiteral("/") + SpravKas::initCodesFile()),
                               "Кассир=111\nАдмин=222\nСисАдмин=333\n"));
        ASSERT_TRUE(kas.init());
        ASSERT_TRUE(wtb.init());
        keptSobm = sobmPath;
        sobmPath = wd.path(QStringLiteral("/obmen"));
        keptClock = DusKorvex::loadClock;
        // A fixed clock, 5 March 2026 09:07, keeps anything the link derives from the load time
        // the same on each run.
        DusKorvex::loadClock = [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 7)); };
        ASSERT_TRUE(tmp.isValid());
        dk.workDir = tmp.path();
        ASSERT_TRUE(dk.init(wd.workDir()));
        dk.setFlRabota(true);
        useTestFilter();
    }
    void TearDown() override
    {
        DusKorvex::loadClock = keptClock;
        sobmPath = keptSobm;
        spravkas = oldKas;
        spravwgtbar = oldWtb;
        GoodsEnv::TearDown();
    }
    // The goods columns of the test goods layout: code, barcode, name,
    // price, quantity, department, tax, group.
    void useTestFilter()
    {
        // The numbers are field positions in a load line, counted from 1. In
        // "11;4600000000011;x;Хлеб;30.00;1,5;0;2;..." positions 1, 2, 4, 5, 6 and 8 give code 11,
        // the barcode, Хлеб, 30.00, 1,5 and department 2; the "x" in position 3 is passed over.
        ASSERT_TRUE(fk.setReprToFile(dk.obmFn, 0, QStringLiteral("фильтр справочника товаров"),
                                     QStringLiteral("1,2,4,5,6,8,11,16")));
        // The filter was written to the table's file, past the link, so the link has to reset its
        // table before the next load.
        ASSERT_FALSE(dk.resetTab(QStringLiteral("Обмен")).first);
    }
    // Loads a load file of the given text (UTF-8 here, CP1251 CR LF on disk).
    bool loadText(const QString &text)
    {
        QString t = text;
        // Texts must come with bare line feeds: "a\nb" becomes "a\r\nb", but a text that already
        // has CR LF would get a second CR.
        t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        dk.localLoadFile = tmp.path() + QStringLiteral("/spr.txt");
        // EXPECT and not ASSERT, since gtest's fatal checks return without a value and don't
        // compile in a function that returns bool.
        EXPECT_TRUE(writeBytes(dk.localLoadFile, cp1251Of(t)));
        return dk.getSpravLoc();
    }
    bool loadFixture(const QString &file)
    {
        dk.localLoadFile = korvexCase(file);
        return dk.getSpravLoc();
    }
    QString errText() const { return fromCp1251(readBytes(dk.errFilePath())); }
    // Every record of a table file in its text form, "|" between them.
    QString rows(const QString &fn) { return rowList(fn).join(QLatin1Char('|')); }
    // Gives one string for each record, its trimmed fields joined by ";". A table with no records
    // or no description gives an empty list, so a test can compare the result directly.
    QStringList rowList(const QString &fn)
    {
        QStringList out;
        const int n = fk.getRowsOfFile(fn, false);
        BinTabDsr *dsr = fk.getFileDsr(fn);
        for (int r = 0; r < n && dsr; ++r) {
            QStringList f;
            for (BinFldDsr *fld : *dsr->flds)
                f << fk.getReprFromFile(fn, r, fld, QStringLiteral("0,r, ")).trimmed();
            out << f.join(QLatin1Char(';'));
        }
        return out;
    }
    QString skdFn(const char *id) { return dk.skdDir(QString::fromLatin1(id))->fn; }

    SpravKas kas;
    SpravWgtBar wtb;
    SpravKas *oldKas = nullptr;
    SpravWgtBar *oldWtb = nullptr;
    QString keptSobm;
    QDateTime (*keptClock)() = nullptr;
    QTemporaryDir tmp;
    // Declared last and so destroyed first, while the temporary folder and the directories above
    // still exist.
    DusKorvex dk;
};

} // namespace z7test

#endif
