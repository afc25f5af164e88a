// The record store of a receipt: a table of operations against (ok, count,
// bytes).

#include "journal/JCCRepr.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// Records of 4 bytes: "r0__", "r1__", ...
QByteArray rec(int n) { return QByteArray("r") + QByteArray::number(n) + "__"; }

QByteArray recs(std::initializer_list<int> ns)
{
    QByteArray b;
    for (int n : ns)
        b += rec(n);
    return b;
}

} // namespace

TEST(JCCRepr, Operations)
{
    struct Case {
        const char *what;
        std::function<QByteArray(JCCRepr &, bool *)> op;
        bool ok;
        QByteArray result;
        QByteArray after;  // the store afterwards; it starts as r0 r1 r2
    };
    const QByteArray start = recs({0, 1, 2});
    const QList<Case> cases = {
        {"get 1", [](JCCRepr &s, bool *ok) { return s.getRecord(1, ok); }, true, rec(1), start},
        {"get at count", [](JCCRepr &s, bool *ok) { return s.getRecord(3, ok); }, false, QByteArray(), start},
        {"get -1", [](JCCRepr &s, bool *ok) { return s.getRecord(-1, ok); }, false, QByteArray(), start},
        {"insert after last", [](JCCRepr &s, bool *ok) { return QByteArray::number(s.insRecord(2, rec(9), ok)); }, true,
         "4", recs({0, 1, 2, 9})},
        {"insert in the middle", [](JCCRepr &s, bool *ok) { return QByteArray::number(s.insRecord(0, rec(9), ok)); }, true,
         "4", recs({0, 9, 1, 2})},
        {"insert short record", [](JCCRepr &s, bool *ok) { return QByteArray::number(s.insRecord(0, "r9_", ok)); }, false,
         "-1", start},
        {"insert long record", [](JCCRepr &s, bool *ok) { return QByteArray::number(s.insRecord(0, "r9___", ok)); }, false,
         "-1", start},
        {"insert after -1", [](JCCRepr &s, bool *ok) { return QByteArray::number(s.insRecord(-1, rec(9), ok)); }, false,
         "-1", start},
        {"insert after count", [](JCCRepr &s, bool *ok) { return QByteArray::number(s.insRecord(3, rec(9), ok)); }, false,
         "-1", start},
        {"replace 2", [](JCCRepr &s, bool *ok) { return s.replRecord(2, rec(9), ok); }, true, rec(2), recs({0, 1, 9})},
        {"replace at count", [](JCCRepr &s, bool *ok) { return s.replRecord(3, rec(9), ok); }, false, QByteArray(), start},
        {"replace two", [](JCCRepr &s, bool *ok) { return s.replRecords(1, recs({8, 9}), ok); }, true, recs({1, 2}),
         recs({0, 8, 9})},
        {"replace 2.5 records", [](JCCRepr &s, bool *ok) { return s.replRecords(0, recs({8, 9}) + "r7", ok); }, false,
         QByteArray(), start},
        {"replace past the end", [](JCCRepr &s, bool *ok) { return s.replRecords(2, recs({8, 9}), ok); }, false,
         QByteArray(), start},
        {"run of 1 by 3", [](JCCRepr &s, bool *ok) { return s.replRecsOnRecs(1, 1, recs({7, 8, 9}), ok); }, true, rec(1),
         recs({0, 7, 8, 9, 2})},
        {"run of 2 by none", [](JCCRepr &s, bool *ok) { return s.replRecsOnRecs(0, 2, QByteArray(), ok); }, true,
         recs({0, 1}), recs({2})},
        {"run past the end", [](JCCRepr &s, bool *ok) { return s.replRecsOnRecs(2, 2, rec(9), ok); }, false, QByteArray(),
         start},
        {"run before the start", [](JCCRepr &s, bool *ok) { return s.replRecsOnRecs(-1, 1, rec(9), ok); }, false,
         QByteArray(), start},
        {"run of a broken length", [](JCCRepr &s, bool *ok) { return s.replRecsOnRecs(0, 1, "r9", ok); }, false,
         QByteArray(), start},
        {"remove 0", [](JCCRepr &s, bool *ok) { return s.remRecord(0, ok); }, true, rec(0), recs({1, 2})},
        {"remove at count", [](JCCRepr &s, bool *ok) { return s.remRecord(3, ok); }, false, QByteArray(), start},
        {"put a whole receipt", [](JCCRepr &s, bool *ok) { return QByteArray::number(s.putChek(recs({5, 6}), ok)); }, true,
         "5", recs({0, 1, 2, 5, 6})},
        // A record of another length would shift every record after it.
        {"put a short record", [](JCCRepr &s, bool *ok) { return QByteArray::number(s.putRecord("r9_", ok)); }, false,
         "-1", start},
        {"put an empty record", [](JCCRepr &s, bool *ok) { return QByteArray::number(s.putRecord(QByteArray(), ok)); },
         false, "-1", start},
        {"put 2.5 records", [](JCCRepr &s, bool *ok) { return QByteArray::number(s.putChek(recs({5, 6}) + "r7", ok)); },
         false, "5", recs({0, 1, 2, 5, 6})},
        {"insert refused", [](JCCRepr &s, bool *ok) { return QByteArray::number(s.insRecord(3, rec(9), ok)); }, false,
         "-1", start},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        JCCRepr s;
        ASSERT_TRUE(s.init(4, 10, QStringLiteral("test"), 1));
        ASSERT_EQ(s.putChek(start), 3);
        bool ok = !c.ok;
        EXPECT_EQ(c.op(s, &ok), c.result);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(s.getBuffer(), c.after);
        EXPECT_EQ(s.size(), c.after.size() / 4);
        JCCRepr again;
        ASSERT_TRUE(again.init(4, 10, QStringLiteral("test"), 1));
        static_cast<void>(again.putChek(start));
        c.op(again, nullptr);  // a null flag is allowed
        EXPECT_EQ(again.getBuffer(), c.after);
    }
}

// A full store reports it and still takes the record, also through an insert after the last.
TEST(JCCRepr, CapacityOnlyReported)
{
    JCCRepr s;
    ASSERT_TRUE(s.init(4, 2, QStringLiteral("test"), 0));
    bool ok = false;
    EXPECT_EQ(s.putRecord(rec(0), &ok), 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(s.putRecord(rec(1), &ok), 1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(s.putRecord(rec(2), &ok), 2);
    EXPECT_FALSE(ok);
    EXPECT_EQ(s.insRecord(2, rec(3), &ok), 4);
    EXPECT_FALSE(ok);
    EXPECT_EQ(s.insRecord(0, rec(4), &ok), 5);  // in the middle: no limit check
    EXPECT_TRUE(ok);
    EXPECT_EQ(s.getBuffer(), recs({0, 4, 1, 2, 3}));
    s.clear();
    EXPECT_EQ(s.size(), 0);
}

// Whether a reader's records are all still there as they were: only
// appends at the end keep them.
TEST(JCCRepr, OnlyAppendedSince)
{
    struct Case {
        const char *what;
        std::function<void(JCCRepr &)> op;
        bool kept;
    };
    const QList<Case> cases = {
        {"nothing", [](JCCRepr &) {}, true},
        {"a record put", [](JCCRepr &s) { static_cast<void>(s.putRecord(rec(7))); }, true}, // of the record length
        {"records put at once", [](JCCRepr &s) { static_cast<void>(s.putChek(recs({7, 8}))); }, true}, // whole records
        {"inserted after the last", [](JCCRepr &s) { static_cast<void>(s.insRecord(2, rec(7))); }, true}, // inside
        {"inserted inside", [](JCCRepr &s) { static_cast<void>(s.insRecord(0, rec(7))); }, false}, // inside
        {"replaced", [](JCCRepr &s) { static_cast<void>(s.replRecord(1, rec(1))); }, false}, // the case reads the version the change leaves, whatever the call answers
        {"replaced as a run", [](JCCRepr &s) { static_cast<void>(s.replRecords(1, recs({1}))); }, false}, // the case reads the version the change leaves, whatever the call answers
        {"run replaced by others", [](JCCRepr &s) { static_cast<void>(s.replRecsOnRecs(2, 1, recs({2, 3}))); }, false}, // the case reads the version the change leaves, whatever the call answers
        {"removed", [](JCCRepr &s) { static_cast<void>(s.remRecord(2)); }, false}, // the case reads the version the change leaves, whatever the call answers
        {"cleared", [](JCCRepr &s) { s.clear(); }, false},
        {"put after a removal", [](JCCRepr &s) { static_cast<void>(s.remRecord(2)); static_cast<void>(s.putRecord(rec(2))); }, false}, // the case reads the version the change leaves, whatever the call answers
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        JCCRepr s;
        ASSERT_TRUE(s.init(4, 10, QStringLiteral("t"), 0));
        ASSERT_EQ(s.putChek(recs({0, 1, 2})), 3);
        const quint64 seen = s.version();
        c.op(s);
        EXPECT_EQ(s.onlyAppendedSince(seen), c.kept);
        EXPECT_TRUE(s.onlyAppendedSince(s.version()));
    }
    JCCRepr s;
    ASSERT_TRUE(s.init(4, 10, QStringLiteral("t"), 0));
    EXPECT_FALSE(s.onlyAppendedSince(s.version() + 1)) << "a version not yet reached";
}
