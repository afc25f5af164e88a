// Waybill sub-folders to the archive, the error folder and back, and the
// deletion of their documents at the loopback module.
#include "egais/EgaisEnv.h"

#include "support/FailingFs.h"
#include "tables/FileKesh.h"
#include "common/ForeignGround.h"
#include "tables/BinTabDsr.h"
#include "support/HostileFolder.h"

#include <QTemporaryDir>

#include <QFileInfo>

#include <functional>

using namespace z7test;

namespace {

class EgaisArhTest : public EgaisEnv
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(loadDescriptions());
        pointAtPeer();
        setField(QStringLiteral("Обмен"), QStringLiteral("версия протокола для ТТН"), QStringLiteral("первая"));
        ASSERT_TRUE(startBoth());
        QDir().mkpath(glob.prhDir);
        QStringList urls;
        for (const char *u : {"WayBill_v2/1234", "WayBill_v2/123", "Ticket/670", "Ticket/67", "FORMBREGINFO/45",
                              "WayBill_v4/123"}) {
            urls << QStringLiteral("<url>%1</url>").arg(peer.url(QStringLiteral("/opt/out/") + QLatin1String(u)));
            peer.on("DELETE", QByteArray("/opt/out/") + u, QByteArray());
        }
        writeBytes(prh(QStringLiteral("docstotal.xml")), ("<A>" + urls.join(QString()) + "</A>").toUtf8());
    }
    void addRow(const QString &table, qint64 nd)
    {
        const int row = fk.getRowsOfFile(table, false);
        ASSERT_EQ(fk.dobavRecDflt(table, 1), 0) << table.toStdString();
        ASSERT_TRUE(fk.setReprToFile(table, row, QStringLiteral("ном.док."), QString::number(nd)));
    }
    QList<QByteArray> deletes() const
    {
        QList<QByteArray> l;
        for (const QByteArray &line : peer.lines())
            if (line.startsWith("DELETE"))
                l << line;
        return l;
    }
};

} // namespace

TEST_F(EgaisArhTest, DeletionAtTheModuleByStoredNames)
{
    const struct {
        const char *name;
        QList<QByteArray> want;
    } cases[] = {{"WayBill_v2123.xml", {"DELETE /opt/out/WayBill_v2/123"}},
                 {"Ticket67.xml", {"DELETE /opt/out/Ticket/67"}},
                 {"FORMBREGINFO45.xml", {"DELETE /opt/out/FORMBREGINFO/45"}},
                 {"WayBill_v4123.xml", {"DELETE /opt/out/WayBill_v4/123"}},
                 {"akt.xml", {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        peer.requests.clear();
        EXPECT_TRUE(glob.delFromUTM(QStringList{QLatin1String(c.name)}));
        EXPECT_EQ(deletes(), c.want);
        peer.requests.clear();
        EXPECT_TRUE(glob.delFromUTM(QLatin1String(c.name)));
        EXPECT_EQ(deletes(), c.want);
    }
    EXPECT_TRUE(glob.delFromUTM(QStringList()));
    // FIXED: a deletion the module refuses is a failure, not a success.
    peer.routes.remove("DELETE /opt/out/Ticket/67");
    EXPECT_FALSE(glob.delFromUTM(QStringList{QStringLiteral("Ticket67.xml")}));
    EXPECT_FALSE(glob.delFromUTM(QStringLiteral("Ticket67.xml")));
    QFile::remove(prh(QStringLiteral("docstotal.xml")));
    EXPECT_FALSE(glob.delFromUTM(QStringList{QStringLiteral("Ticket67.xml")}));
}

TEST_F(EgaisArhTest, ArchiveMoves)
{
    addRow(glob.aktiFn, 5);
    addRow(glob.aktiFn, 6);
    const QString src = prh(QStringLiteral("ttn5/"));
    QDir().mkpath(src);
    writeBytes(src + QStringLiteral("WayBill_v2123.xml"), "<wb/>");
    writeBytes(src + QStringLiteral("prh.bin"), "x");

    // a copy already in the archive: nothing moves
    QDir().mkpath(glob.arhDir + QStringLiteral("ttn5"));
    writeBytes(glob.arhDir + QStringLiteral("ttn5/prh.bin"), "old");
    EXPECT_FALSE(glob.moveToArh(0));
    EXPECT_EQ(glob.getLastMsg(), QStringLiteral("ЕГАИС. Ошибки при копировании ТТН в архив. Не создан файл <%1ttn5/prh.bin>.")
                                     .arg(glob.arhDir));
    EXPECT_TRUE(QFileInfo::exists(src + QStringLiteral("prh.bin")));
    EXPECT_EQ(fk.getRowsOfFile(glob.aktiFn, false), 2);
    EXPECT_TRUE(deletes().isEmpty());

    QDir(glob.arhDir + QStringLiteral("ttn5")).removeRecursively();
    EXPECT_TRUE(glob.moveToArh(0)) << glob.getLastMsg().toStdString();
    EXPECT_FALSE(QFileInfo::exists(src));
    EXPECT_EQ(readBytes(glob.arhDir + QStringLiteral("ttn5/WayBill_v2123.xml")), QByteArray("<wb/>"));
    EXPECT_EQ(deletes(), QList<QByteArray>{"DELETE /opt/out/WayBill_v2/123"});
    ASSERT_EQ(fk.getRowsOfFile(glob.aktiFn, false), 1);
    EXPECT_EQ(glob.getSubDirForAkti(0), QStringLiteral("ttn6"));

    // an empty sub-folder archives too
    QDir().mkpath(prh(QStringLiteral("ttn6")));
    EXPECT_TRUE(glob.moveToArh(0));
    EXPECT_FALSE(QFileInfo::exists(prh(QStringLiteral("ttn6"))));
    EXPECT_EQ(fk.getRowsOfFile(glob.aktiFn, false), 0);
}

TEST_F(EgaisArhTest, ErrorFolderAndRestore)
{
    addRow(glob.aktiFn, 9);
    QDir().mkpath(prh(QStringLiteral("ttn9")));
    writeBytes(prh(QStringLiteral("ttn9/a.xml")), "<a/>");
    QDir().mkpath(glob.errDir + QStringLiteral("ttn9"));
    writeBytes(glob.errDir + QStringLiteral("ttn9/a.xml"), "old");
    EXPECT_FALSE(glob.moveToErr(0, QStringLiteral("Номер не совпадает")));
    EXPECT_EQ(glob.getLastMsg(),
              QStringLiteral("ЕГАИС. Ошибки при копировании ошибочной ТТН. Не создан файл <%1ttn9/a.xml>.").arg(glob.errDir));
    EXPECT_EQ(readBytes(glob.errDir + QStringLiteral("ttn9/error.txt")), QStringLiteral("Номер не совпадает").toUtf8());
    EXPECT_TRUE(QFileInfo::exists(prh(QStringLiteral("ttn9/a.xml"))));
    EXPECT_EQ(fk.getRowsOfFile(glob.aktiFn, false), 1);

    // the archive row tells which sub-folder comes back
    addRow(glob.arhAktiFn, 7);
    addRow(glob.arhAktiFn, 8);
    for (const char *s : {"ttn7", "ttn8"}) {
        QDir().mkpath(glob.arhDir + QLatin1String(s));
        writeBytes(glob.arhDir + QLatin1String(s) + QStringLiteral("/akti.bin"), s);
    }
    EXPECT_TRUE(glob.moveToPrh(1));
    EXPECT_EQ(readBytes(prh(QStringLiteral("ttn8/akti.bin"))), QByteArray("ttn8"));
    EXPECT_FALSE(QFileInfo::exists(glob.arhDir + QStringLiteral("ttn8")));
    EXPECT_TRUE(QFileInfo::exists(glob.arhDir + QStringLiteral("ttn7/akti.bin")));
    EXPECT_EQ(fk.getRowsOfFile(glob.arhAktiFn, false), 1);

    // A row whose archive folder is gone restores nothing and stays.
    addRow(glob.arhAktiFn, 77);
    EXPECT_FALSE(glob.moveToPrh(1));
    EXPECT_EQ(glob.getLastMsg(), QStringLiteral("ЕГАИС. Нет папки ТТН в архиве: %1ttn77/").arg(glob.arhDir));
    EXPECT_FALSE(QFileInfo::exists(prh(QStringLiteral("ttn77"))));
    EXPECT_FALSE(QFileInfo::exists(glob.arhDir + QStringLiteral("ttn77")));
    EXPECT_EQ(fk.getRowsOfFile(glob.arhAktiFn, false), 2);
}

// The archive in the exchange folder made hostile: a waybill moved there and
// the archive list rebuilt reach nothing outside and send nothing of it.
TEST_F(EgaisArhTest, HostileArchive)
{
    ForeignGround::setExchangeFolder(sobmPath);
    QTemporaryDir outside;
    z7test::HostileFolder h({sobmPath}, outside.path());
    const QString src = prh(QStringLiteral("ttn5/"));
    z7test::HostileFolder::Op op{QStringLiteral("ЕГАИС: перемещение ТТН в архив"),
             [&] {
                 QDir().mkpath(src);
                 writeBytes(src + QStringLiteral("WayBill_v2123.xml"), "<wb/>");
                 writeBytes(src + QStringLiteral("akti.bin"), QByteArray(glob.ttnDsr->recLen, '\0'));
                 static_cast<void>(fk.setFile(glob.aktiFn, QByteArray())); // the row added below is checked
                 addRow(glob.aktiFn, 5);
                 QDir().mkpath(glob.arhDir + QStringLiteral("ttn4"));
                 writeBytes(glob.arhDir + QStringLiteral("ttn4/akti.bin"), QByteArray(glob.ttnDsr->recLen, '\0'));
                 writeBytes(glob.arhAktiFn, "old");
             },
             [&] {
                 return glob.moveToArh(0) && glob.creAktiForArhs() == 0
                        && readBytes(glob.arhDir + QStringLiteral("ttn5/WayBill_v2123.xml")) == "<wb/>"
                        && fk.getRowsOfFile(glob.arhAktiFn, false) == 2;
             },
             [&] {
                 QByteArray all;
                 for (const QByteArray &l : peer.lines())
                     all += l;
                 return all;
             }};
    // the move reads its waybill in the work folder; of the archive it reads
    // each folder's list by its first record only, within any bound
    h.check(op);
    ForeignGround::setExchangeFolder(QString());
    EXPECT_TRUE(h.touched.contains(QStringLiteral("0:") + QDir(sobmPath).relativeFilePath(glob.arhAktiFn)))
        << h.touched.join(' ').toStdString();
    EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join('\n').toStdString();
}

// The same for a waybill brought back from the archive: its files are read
// and the archive's folder removed through the root.
TEST_F(EgaisArhTest, HostileRestore)
{
    ForeignGround::setExchangeFolder(sobmPath);
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    z7test::HostileFolder h({sobmPath}, outside.path());
    z7test::HostileFolder::Op op{QStringLiteral("ЕГАИС: возврат ТТН из архива"),
             [&] {
                 // the current folder lies in the work folder: what a run brought back goes
                 QDir(prh(QStringLiteral("ttn8"))).removeRecursively();
                 QDir().mkpath(glob.arhDir + QStringLiteral("ttn8"));
                 static_cast<void>(fk.setFile(glob.arhAktiFn, QByteArray())); // the row added below is checked
                 addRow(glob.arhAktiFn, 8);
                 writeBytes(glob.arhDir + QStringLiteral("ttn8/akti.bin"), "ttn8");
                 writeBytes(glob.arhDir + QStringLiteral("ttn8/WayBill_v28.xml"), "<wb/>");
             },
             [&] {
                 return glob.moveToPrh(0) && readBytes(prh(QStringLiteral("ttn8/WayBill_v28.xml"))) == "<wb/>"
                        && !QFileInfo::exists(glob.arhDir + QStringLiteral("ttn8"))
                        && fk.getRowsOfFile(glob.arhAktiFn, false) == 0;
             }};
    // its files are read whole: one past the bound is told to the operator
    op.reads = QStringList{QDir(sobmPath).relativeFilePath(glob.arhDir) + QStringLiteral("/ttn8/*")};
    op.told = [&] { return glob.getLastMsg(); };
    // every file of the waybill's folder is copied into the work folder,
    // each planted name too
    op.crowdMs = 120000;
    h.check(op);
    ForeignGround::setExchangeFolder(QString());
    EXPECT_TRUE(h.touched.contains(QStringLiteral("0:") + QDir(sobmPath).relativeFilePath(glob.arhDir + QStringLiteral("ttn8/akti.bin"))))
        << h.touched.join(' ').toStdString();
    EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join('\n').toStdString();
}

// The archive row that cannot be removed after the restore is a failure:
// the waybill is among the current ones, the operator is told.
TEST_F(EgaisArhTest, RestoreWhoseArchiveRowStays)
{
    addRow(glob.arhAktiFn, 7);
    addRow(glob.arhAktiFn, 8);
    QDir().mkpath(glob.arhDir + QStringLiteral("ttn8"));
    ASSERT_TRUE(writeBytes(glob.arhDir + QStringLiteral("ttn8/akti.bin"), "ttn8"));
    const QByteArray rows = readBytes(glob.arhAktiFn);
    ASSERT_FALSE(rows.isEmpty());
    bool ok = true;
    {
        FailingPath full(glob.arhAktiFn, FsFailure::DiskFull);
        ASSERT_TRUE(full.ready());
        ok = glob.moveToPrh(1);
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(glob.getLastMsg().contains(QStringLiteral("строка не удалена из архивной таблицы")))
        << glob.getLastMsg().toStdString();
    EXPECT_EQ(readBytes(prh(QStringLiteral("ttn8/akti.bin"))), QByteArray("ttn8"));
    EXPECT_EQ(readBytes(glob.arhAktiFn), rows);
}

// A copy that fails half-way takes back what it made: the move is tried
// again and goes, instead of being refused for the copies of the first run.
TEST_F(EgaisArhTest, FailedCopyCanBeRetried)
{
    const struct {
        const char *name;
        bool restore;
        std::function<bool()> move;
        QString from, to;
        bool folderStays; // the error folder keeps the reason written first
    } cases[] = {
        {"archive", false, [&] { return glob.moveToArh(0); }, prh(QStringLiteral("ttn5/")),
         glob.arhDir + QStringLiteral("ttn5/"), false},
        {"error folder", false, [&] { return glob.moveToErr(0, QStringLiteral("Ошибка")); },
         prh(QStringLiteral("ttn5/")), glob.errDir + QStringLiteral("ttn5/"), true},
        {"restore", true, [&] { return glob.moveToPrh(0); }, glob.arhDir + QStringLiteral("ttn5/"),
         prh(QStringLiteral("ttn5/")), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fk.setFile(c.restore ? glob.arhAktiFn : glob.aktiFn, QByteArray()));
        addRow(c.restore ? glob.arhAktiFn : glob.aktiFn, 5);
        ASSERT_TRUE(QDir().mkpath(c.from));
        ASSERT_TRUE(writeBytes(c.from + QStringLiteral("a.xml"), "<a/>"));
        ASSERT_TRUE(writeBytes(c.from + QStringLiteral("b.xml"), QByteArray(200, 'b')));
        bool ok = true;
        {
            FailingPath full(c.to + QStringLiteral("b.xml"), FsFailure::DiskFull);
            ASSERT_TRUE(full.ready());
            ok = c.move();
        }
        EXPECT_FALSE(ok);
        EXPECT_FALSE(QFileInfo::exists(c.to + QStringLiteral("a.xml")));
        // an archive folder left would be taken for a waybill archived already
        EXPECT_EQ(QFileInfo::exists(c.to), c.folderStays);
        EXPECT_EQ(readBytes(c.from + QStringLiteral("a.xml")), QByteArray("<a/>"));

        EXPECT_TRUE(c.move()) << glob.getLastMsg().toStdString();
        EXPECT_EQ(readBytes(c.to + QStringLiteral("a.xml")), QByteArray("<a/>"));
        EXPECT_EQ(readBytes(c.to + QStringLiteral("b.xml")), QByteArray(200, 'b'));
        EXPECT_FALSE(QFileInfo::exists(c.from));
        QDir(c.to).removeRecursively();
    }
}
