// The X and Z reports as one table over the registers in use (the main one
// only, both, the additional one only) and what fails on a register (its
// status, a document left open, the reconciliation that cannot be made, a Z
// that fails with the shift still open or closed all the same): the result
// code, the text and the records the shift journal gets.

#include "ReportsTestUtil.h"

#include "common/OperatorMessage.h"

#include <QDir>

#include <ostream>

namespace {

enum Use { MainOnly, Both, DopOnly };
enum Fault { StatusError, OpenDocument, NoReconciliation, ZFailsOpen, ZFailsClosed, BothStatusErrors, NoShift };

struct Case {
    Use use;
    bool dopFails;  // with both in use: the additional register fails, else the main one
    Fault fault;
    int xCode;
    const char *xText;
    const char *xJournal;
    int zCode;
    const char *zText;
    const char *zJournal;  // the closed journal after a ";" when the shift journal closed
};

// A case by its registers and its fault, so that its test's name is read
// and stays the same from build to build (gtest would print the bytes of
// the case, pointers and padding among them).
void PrintTo(const Case &c, std::ostream *os)
{
    static const char *const uses[] = {"main", "both", "additional"};
    static const char *const faults[] = {"status error",  "open document",  "no reconciliation", "Z fails open",
                                         "Z fails closed", "both status errors", "no shift"};
    *os << uses[c.use] << (c.use == Both ? (c.dopFails ? ", the additional failing" : ", the main failing") : "")
        << ", " << faults[c.fault];
}

class ReportsCasesTest : public z7test::ReportsTest, public ::testing::WithParamInterface<Case>
{
protected:
    void use(Use u)
    {
        if (u == Both)
            twoRegisters("основной+дополнительный");
        else if (u == DopOnly)
            twoRegisters("только дополнительный");
    }
    static void fault(z7test::RptFr &fr, Fault f)
    {
        switch (f) {
        case StatusError:
        case BothStatusErrors:
            fr.st.rc = 9;
            break;
        case OpenDocument:
            fr.st.chekState = 1;
            break;
        case NoReconciliation:
            fr.itogiRc = 5;
            break;
        case NoShift:
            fr.st.shiftState = 0;
            break;
        case ZFailsOpen:
        case ZFailsClosed:
            fr.xRc = 14;
            fr.zRc = 14;
            fr.closeOnError = f == ZFailsClosed;
            break;
        }
    }
    // The kinds of the open shift journal, then after ";" those of a closed
    // one; a run of reconciliation records stands as "SV".
    QString records()
    {
        QStringList files;
        if (QFile::exists(dat(QStringLiteral("pkm.jrn"))))
            files << QStringLiteral("pkm.jrn");
        else
            files << QString();
        files << QDir(dat(QString())).entryList(QStringList{QStringLiteral("??00000?.jrn")}, QDir::Files);
        QStringList out;
        for (const QString &f : files) {
            QStringList kinds;
            for (const QString &k : f.isEmpty() ? QStringList() : journal(f)) {
                const bool sv = k.endsWith(QLatin1String("FR")) || k.endsWith(QLatin1String("JR"));
                if (!sv)
                    kinds << k;
                else if (kinds.isEmpty() || kinds.last() != QLatin1String("SV"))
                    kinds << QStringLiteral("SV");
            }
            out << kinds.join(QLatin1Char(' '));
        }
        return out.join(QLatin1Char(';'));
    }
};

} // namespace

TEST_P(ReportsCasesTest, XThenZ)
{
    const Case c = GetParam();
    use(c.use);
    z7test::RptFr &failing = c.use == MainOnly || (c.use == Both && !c.dopFails) ? osn : dop;
    fault(failing, c.fault);
    if (c.fault == BothStatusErrors)
        fault(osn, StatusError);
    Reports x;
    const TypeErrText_ xr = x.xReport(3, nullptr);
    const QString xj = records();
    Reports z;
    const TypeErrText_ zr = z.zReport(3, nullptr);
    const QString zj = records();
    EXPECT_EQ(xr.code, c.xCode);
    EXPECT_EQ(xr.text, QString::fromUtf8(c.xText));
    EXPECT_EQ(xj, QString::fromUtf8(c.xJournal));
    EXPECT_EQ(zr.code, c.zCode);
    EXPECT_EQ(zr.text, QString::fromUtf8(c.zText));
    EXPECT_EQ(zj, QString::fromUtf8(c.zJournal));
    // A document left open is cancelled before the close, and only then.
    EXPECT_EQ(failing.otmenaCalls, c.fault == OpenDocument ? 1 : 0);
}

// What each register does is in the text and the records; "SV" is the run of
// reconciliation records, ";" separates the closed journal.
INSTANTIATE_TEST_SUITE_P(Registers, ReportsCasesTest, ::testing::Values(
    Case{MainOnly, false, StatusError,
         9, "ФР: ошибка 9", "",
         9, "ФР Дубль: ошибка 9.", ""},
    Case{MainOnly, false, OpenDocument,
         0, "ФР. Отчёт без гашения выполнен.\n", "XOTCHN SV XOTCH",
         0, "ФР Дубль: Закрытие смены выполнено.", ";XOTCHN SV XOTCH ZOTCHN SV FDREKV ZOTCH"},
    Case{MainOnly, false, NoReconciliation,
         5, "ФР Дубль: ошибка 5.", "XOTCHN XZSERR",
         0, "ФР Дубль: ошибка 5.\nФР Дубль: Закрытие смены выполнено.", ";XOTCHN XZSERR ZOTCHN XZSERR FDREKV ZOTCH"},
    Case{MainOnly, false, ZFailsOpen,
         14, "ФР Дубль: ошибка 14.", "XOTCHN SV XZSERR",
         14, "ФР Дубль: ошибка 14.", "XOTCHN SV XZSERR ZOTCHN SV XZSERR"},
    Case{MainOnly, false, ZFailsClosed,
         14, "ФР Дубль: ошибка 14.", "XOTCHN SV XZSERR",
         0, "ФР Дубль: ошибка 14.\nФР Дубль: Закрытие смены выполнено.", ";XOTCHN SV XZSERR ZOTCHN SV FDREKV ZOTCH"},
    Case{Both, false, StatusError,
         9, "ФР: ошибка 9", "",
         9, "ФР Дубль: ошибка 9.", ""},
    Case{Both, false, OpenDocument,
         0, "ФР: Отчёт без гашения выполнен.\nДоп.ФР: Отчёт без гашения выполнен.", "XOTCHN SV XOTCH XOTCHN SV XOTCH",
         0, "ФР Дубль: Закрытие смены выполнено.\nДоп.ФР: Дубль. Закрытие смены выполнено.", ";XOTCHN SV XOTCH XOTCHN SV XOTCH ZOTCHN SV FDREKV ZOTCH ZOTCHN SV FDREKV ZOTCH"},
    Case{Both, false, NoReconciliation,
         5, "ФР Дубль: ошибка 5.", "XOTCHN XZSERR",
         0, "ФР Дубль: ошибка 5.\nФР Дубль: Закрытие смены выполнено.\nДоп.ФР: Дубль. Закрытие смены выполнено.", ";XOTCHN XZSERR ZOTCHN XZSERR FDREKV ZOTCH ZOTCHN SV FDREKV ZOTCH"},
    Case{Both, false, ZFailsOpen,
         14, "ФР Дубль: ошибка 14.", "XOTCHN SV XZSERR",
         14, "ФР Дубль: ошибка 14.", "XOTCHN SV XZSERR ZOTCHN SV XZSERR"},
    Case{Both, false, ZFailsClosed,
         14, "ФР Дубль: ошибка 14.", "XOTCHN SV XZSERR",
         0, "ФР Дубль: ошибка 14.\nФР Дубль: Закрытие смены выполнено.\nДоп.ФР: Дубль. Закрытие смены выполнено.", ";XOTCHN SV XZSERR ZOTCHN SV FDREKV ZOTCH ZOTCHN SV FDREKV ZOTCH"},
    Case{Both, true, StatusError,
         9, "ФР: Отчёт без гашения выполнен.\nДоп.ФР: ошибка 9", "XOTCHN SV XOTCH",
         0, "Доп.ФР: ошибка 9\nФР Дубль: Закрытие смены выполнено.", ";XOTCHN SV XOTCH ZOTCHN SV FDREKV ZOTCH"},
    Case{Both, true, OpenDocument,
         0, "ФР: Отчёт без гашения выполнен.\nДоп.ФР: Отчёт без гашения выполнен.", "XOTCHN SV XOTCH XOTCHN SV XOTCH",
         0, "ФР Дубль: Закрытие смены выполнено.\nДоп.ФР: Дубль. Закрытие смены выполнено.", ";XOTCHN SV XOTCH XOTCHN SV XOTCH ZOTCHN SV FDREKV ZOTCH ZOTCHN SV FDREKV ZOTCH"},
    Case{Both, true, NoReconciliation,
         5, "ФР: Отчёт без гашения выполнен.\nДоп. ФР Дубль: ошибка 5.", "XOTCHN SV XOTCH XOTCHN XZSERR",
         1, "ФР Дубль: Закрытие смены выполнено.\nДоп.ФР Дубль: Доп. ФР Дубль: ошибка 5.", ";XOTCHN SV XOTCH XOTCHN XZSERR ZOTCHN SV FDREKV ZOTCH ZOTCHN XZSERR"},
    Case{Both, true, ZFailsOpen,
         14, "ФР: Отчёт без гашения выполнен.\nДоп. ФР Дубль: ошибка 14.", "XOTCHN SV XOTCH XOTCHN SV XZSERR",
         1, "ФР Дубль: Закрытие смены выполнено.\nДоп.ФР Дубль: Доп. ФР Дубль: ошибка 14.", ";XOTCHN SV XOTCH XOTCHN SV XZSERR ZOTCHN SV FDREKV ZOTCH ZOTCHN SV XZSERR"},
    Case{Both, true, ZFailsClosed,
         14, "ФР: Отчёт без гашения выполнен.\nДоп. ФР Дубль: ошибка 14.", "XOTCHN SV XOTCH XOTCHN SV XZSERR",
         1, "ФР Дубль: Закрытие смены выполнено.\nДоп.ФР Дубль: Доп. ФР Дубль: ошибка 14.\nДоп.ФР: Дубль. Закрытие смены выполнено.", ";XOTCHN SV XOTCH XOTCHN SV XZSERR ZOTCHN SV FDREKV ZOTCH ZOTCHN SV FDREKV ZOTCH"},
    Case{Both, true, BothStatusErrors,
         9, "ФР: ошибка 9\nДоп.ФР: ошибка 9", "",
         9, "ФР Дубль: ошибка 9.", ""},
    Case{DopOnly, true, StatusError,
         9, "Доп.ФР: ошибка 9", "",
         9, "Доп. ФР Дубль: ошибка 9.", ""},
    Case{DopOnly, true, OpenDocument,
         0, "Доп.ФР: Отчёт без гашения выполнен.", "XOTCHN SV XOTCH",
         0, "Доп.ФР: Дубль. Закрытие смены выполнено.", ";XOTCHN SV XOTCH ZOTCHN SV FDREKV ZOTCH"},
    Case{DopOnly, true, NoReconciliation,
         5, "Доп. ФР Дубль: ошибка 5.", "XOTCHN XZSERR",
         1, "Доп.ФР Дубль: Доп. ФР Дубль: ошибка 5.", "XOTCHN XZSERR ZOTCHN XZSERR"},
    Case{DopOnly, true, ZFailsOpen,
         14, "Доп. ФР Дубль: ошибка 14.", "XOTCHN SV XZSERR",
         1, "Доп.ФР Дубль: Доп. ФР Дубль: ошибка 14.", "XOTCHN SV XZSERR ZOTCHN SV XZSERR"},
    Case{DopOnly, true, ZFailsClosed,
         14, "Доп. ФР Дубль: ошибка 14.", "XOTCHN SV XZSERR",
         1, "Доп.ФР Дубль: Доп. ФР Дубль: ошибка 14.\nДоп.ФР: Дубль. Закрытие смены выполнено.", ";XOTCHN SV XZSERR ZOTCHN SV FDREKV ZOTCH"},
    // No shift open on the one register in use: the X prints, the close
    // refuses and writes nothing.
    Case{MainOnly, false, NoShift,
         0, "ФР. Отчёт без гашения выполнен.\n", "XOTCHN SV XOTCH",
         1, "Смена не открыта", "XOTCHN SV XOTCH"},
    Case{DopOnly, true, NoShift,
         0, "Доп.ФР: Отчёт без гашения выполнен.", "XOTCHN SV XOTCH",
         1, "Смена не открыта", "XOTCHN SV XOTCH"}));
