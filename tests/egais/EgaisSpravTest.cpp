// The hall directories: the menu, the barcode entry keys, counting and the
// jump to the next record without barcode, and export, import, save and
// restore through the exchange files.
#include "egais/EgaisZsoEnv.h"

#include "common/ForeignGround.h"
#include "common/ForeignLimits.h"
#include "egais/EgaisSprav.h"
#include "support/FailingFs.h"
#include "support/HostileFolder.h"
#include "support/KillChild.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace z7test;

namespace {

class EgaisSpravTest : public EgaisZsoEnv
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startAll());
        QDir().mkpath(glob.obmEgaisDir);
        // The menu selects the kind and takes its fields.
        ASSERT_EQ(sp.alkSprav(QStringLiteral("Только пиво"), nullptr), 0) << sp.getLastMsg().toStdString();
        ws.menus.clear();
    }
    // Records (name, barcode, quantity, KPP).
    void fill(const QList<QStringList> &recs)
    {
        ASSERT_TRUE(fk.setFile(sp.spravFfn, QByteArray()));
        for (const QStringList &r : recs) {
            const int i = fk.getRowsOfFile(sp.spravFfn, false);
            ASSERT_EQ(fk.dobavRecDflt(sp.spravFfn, 1), 0);
            ASSERT_TRUE(fk.setReprToFile(sp.spravFfn, i, QStringLiteral("производитель:принадлежность"), QStringLiteral("UL")));
            ASSERT_TRUE(fk.setReprToFile(sp.spravFfn, i, QStringLiteral("название"), r.value(0)));
            ASSERT_TRUE(fk.setReprToFile(sp.spravFfn, i, QStringLiteral("штрихкод"), r.value(1)));
            ASSERT_TRUE(fk.setReprToFile(sp.spravFfn, i, QStringLiteral("кол-во"), r.value(2, QStringLiteral("0"))));
            ASSERT_TRUE(fk.setReprToFile(sp.spravFfn, i, QStringLiteral("КПП"), r.value(3, QStringLiteral("770001001"))));
            ASSERT_TRUE(fk.setReprToFile(sp.spravFfn, i, QStringLiteral("алк.код"), QStringLiteral("A-") + r.value(0)));
        }
    }
    QStringList col(const char *f) { return column(sp.spravFfn, QString::fromUtf8(f)); }
    EgaisSprav sp;
};

} // namespace

TEST_F(EgaisSpravTest, MenuItemsAndAnEmptyDirectory)
{
    QStringList items;
    ws.onMenu = [&](const QStringList &l) { items = l; };
    ASSERT_TRUE(fk.setFile(sp.spravFfn, QByteArray()));
    EXPECT_EQ(sp.alkSprav(QStringLiteral("Крепкий алкоголь"), nullptr), 0);
    EXPECT_EQ(items, (QStringList{QStringLiteral("Ввод штрихкодов"), QStringLiteral("Экспорт справочника"),
                                  QStringLiteral("Импорт справочника"), QStringLiteral("Сохранение справочника"),
                                  QStringLiteral("Восстановление справочника")}));
    EXPECT_EQ(ws.menus.value(0), QStringLiteral("Справочник крепкого алкоголя"));
    EXPECT_EQ(sp.alkSprav(QStringLiteral("Пиво"), nullptr), 1);
    EXPECT_EQ(sp.alkSprav(QStringLiteral("Регистр 3"), nullptr), 1);
    EXPECT_EQ(sp.getLastMsg(), QStringLiteral("ЕГАИС. Пустой справочник"));
    ASSERT_EQ(sp.alkSprav(QStringLiteral("Только пиво"), nullptr), 0);
    ASSERT_TRUE(fk.setFile(sp.spravFfn, QByteArray()));
    EXPECT_EQ(sp.alkSpravVvodBar(nullptr), 1);
    EXPECT_EQ(sp.getLastMsg(), QStringLiteral("ЕГАИС. Пустой справочник"));
    sp.lastMsgText.clear();
    EXPECT_EQ(sp.alkSpravExport(true), 1);
    EXPECT_EQ(sp.getLastMsg(), QStringLiteral("ЕГАИС. Справочник пустой"));
}

TEST_F(EgaisSpravTest, BarcodesAreTypedAndTheNextWithoutOneNeverWraps)
{
    fill({{QStringLiteral("Пиво 1"), QString()}, {QStringLiteral("Пиво 2"), QStringLiteral("111")},
          {QStringLiteral("Пиво 3"), QString()}, {QStringLiteral("Пиво 4"), QStringLiteral("222")}});
    EXPECT_EQ(sp.alkSpravCntNoBarcode(), 2);
    EXPECT_EQ(sp.alkSpravNextNoBarcode(0), 2);
    EXPECT_EQ(sp.alkSpravNextNoBarcode(2), -1);
    EXPECT_EQ(sp.alkSpravNextNoBarcode(3), -1);
    EXPECT_EQ(sp.alkSpravFindBarcode(QStringLiteral("222")), 3);
    EXPECT_EQ(sp.alkSpravFindBarcode(QStringLiteral("333")), -1);

    EgaisTableDouble t;
    sp.tabDlg = &t;
    t.labels[QStringLiteral("Zagolovok")] = QString();
    for (const char *k : {"4", "6", "0", "7"})
        sp.slAlkSpravVvodBar(QString::fromLatin1(k), 0);
    EXPECT_EQ(t.lines.value(QStringLiteral("Vvod")), QStringLiteral("4607"));
    sp.slAlkSpravVvodBar(QStringLiteral("BARCODE"), 0);
    EXPECT_EQ(col("штрихкод").value(0), QStringLiteral("4607"));
    EXPECT_TRUE(t.lines.value(QStringLiteral("Vvod")).isEmpty());
    EXPECT_EQ(t.labels.value(QStringLiteral("Zagolovok")), QStringLiteral("Справочник пива. Всего: 4, без ШК: 1"));
    // From the last record without barcode: to the last record, no wrap.
    sp.slAlkSpravVvodBar(QStringLiteral("NOBARCODE"), 2);
    EXPECT_EQ(t.cur, 3);
    sp.slAlkSpravVvodBar(QStringLiteral("NOBARCODE"), 0);
    EXPECT_EQ(t.cur, 2);
    sp.slAlkSpravVvodBar(QStringLiteral("DOPINF"), 1);
    ASSERT_FALSE(ws.shown.isEmpty());
    EXPECT_TRUE(ws.shown.last().startsWith(QStringLiteral("Дополнительная информация|Штрихкод: 111\r\nПиво 2\r\n")));
    sp.tabDlg = nullptr;
}

TEST_F(EgaisSpravTest, ExportAndImportCompleteBarcodesAndAddNewProducts)
{
    fill({{QStringLiteral("Пиво; нефильтр."), QStringLiteral("4601"), QStringLiteral("5")},
          {QStringLiteral("Пиво 2"), QString(), QStringLiteral("3")}});
    ASSERT_EQ(sp.alkSpravExport(true), 0);
    const QByteArray exp = readBytes(glob.obmEgaisDir + QStringLiteral("sprav") + "exppiv.txt");
    EXPECT_EQ(exp.count("\r\n"), 1);
    EXPECT_TRUE(exp.startsWith("UL;Пиво\x1b_ нефильтр.;0"));

    // The directory as it is later: the first product without its barcode,
    // one KPP byte different for a second copy, and the same import twice.
    fill({{QStringLiteral("Пиво; нефильтр."), QString(), QStringLiteral("7")},
          {QStringLiteral("Пиво 2"), QStringLiteral("4602"), QStringLiteral("3")}});
    ASSERT_EQ(sp.alkSpravImport(true, nullptr), 0) << sp.getLastMsg().toStdString();
    EXPECT_EQ(col("штрихкод"), (QStringList{QStringLiteral("4601"), QStringLiteral("4602")}));
    EXPECT_EQ(col("кол-во").value(0), QStringLiteral("7.000"));
    ASSERT_EQ(sp.alkSpravImport(true, nullptr), 0);
    EXPECT_EQ(fk.getRowsOfFile(sp.spravFfn, false), 2);

    ASSERT_TRUE(fk.setReprToFile(sp.spravFfn, 0, QStringLiteral("КПП"), QStringLiteral("770001002")));
    ASSERT_EQ(sp.alkSpravImport(true, nullptr), 0);
    EXPECT_EQ(col("название"), (QStringList{QStringLiteral("Пиво; нефильтр."), QStringLiteral("Пиво 2"),
                                           QStringLiteral("Пиво; нефильтр.")}));
    EXPECT_EQ(col("кол-во").value(2), QStringLiteral("0.000"));
    EXPECT_EQ(col("КПП").value(2), QStringLiteral("770001001"));
    EXPECT_EQ(col("производитель:принадлежность").value(2), QStringLiteral("UL"));
}

// The export lies in the exchange folder, which others write: a link planted
// at its name is replaced by the export, its target left as it was.
TEST_F(EgaisSpravTest, ExportReplacesALinkPlantedAtItsName)
{
    fill({{QStringLiteral("Пиво 1"), QStringLiteral("4601"), QStringLiteral("5")}});
    QTemporaryDir priv;
    ASSERT_TRUE(writeBytes(priv.path() + QStringLiteral("/users.txt"), "5555"));
    const QString ffn = glob.obmEgaisDir + QStringLiteral("spravexppiv.txt");
    ASSERT_TRUE(QFile::link(priv.path() + QStringLiteral("/users.txt"), ffn));
    ASSERT_EQ(sp.alkSpravExport(true), 0) << sp.getLastMsg().toStdString();
    EXPECT_FALSE(QFileInfo(ffn).isSymLink());
    EXPECT_TRUE(readBytes(ffn).startsWith("UL;Пиво 1;0"));
    EXPECT_EQ(readBytes(priv.path() + QStringLiteral("/users.txt")), QByteArray("5555"));
}

// The import and the restore read the exchange folder too: a link planted at
// the file's name is never read through, and the directory stays as it was.
TEST_F(EgaisSpravTest, ImportAndRestoreNeverReadThroughALinkPlantedAtTheirName)
{
    // A file outside that reads as a sound save of another directory.
    fill({{QStringLiteral("Чужое"), QStringLiteral("4999"), QStringLiteral("9")}});
    ASSERT_EQ(sp.alkSpravExport(false), 0) << sp.getLastMsg().toStdString();
    QTemporaryDir priv;
    const QString secret = priv.path() + QStringLiteral("/saved.txt");
    ASSERT_TRUE(writeBytes(secret, readBytes(sp.spravTxtFfn(false))));
    fill({{QStringLiteral("Пиво 1"), QStringLiteral("4601"), QStringLiteral("5")}});
    const QByteArray before = *fk.getFile(sp.spravFfn);
    for (const bool imp : {true, false}) {
        SCOPED_TRACE(imp ? "import" : "restore");
        const QString ffn = sp.spravTxtFfn(imp);
        QFile::remove(ffn);
        ASSERT_TRUE(QFile::link(secret, ffn));
        sp.lastMsgText.clear();
        EXPECT_EQ(sp.alkSpravImport(imp, nullptr), 1);
        EXPECT_TRUE(sp.getLastMsg().startsWith(QStringLiteral("ЕГАИС. Не открыт файл"))) << sp.getLastMsg().toStdString();
        EXPECT_EQ(*fk.getFile(sp.spravFfn), before);
    }
}

// The import and the restore over an exchange folder made hostile: what is
// planted at the file's name or for its folder reaches nothing outside, holds
// no import, and a file past the bound of a load is refused by its name, the
// directory as it was.
TEST_F(EgaisSpravTest, HostileImportFolder)
{
    fill({{QStringLiteral("Пиво 1"), QStringLiteral("4601"), QStringLiteral("5")}});
    ASSERT_EQ(sp.alkSpravExport(true), 0) << sp.getLastMsg().toStdString();
    ASSERT_EQ(sp.alkSpravExport(false), 0) << sp.getLastMsg().toStdString();
    const QByteArray exported = readBytes(sp.spravTxtFfn(true));
    const QByteArray saved = readBytes(sp.spravTxtFfn(false));
    const QByteArray before = *fk.getFile(sp.spravFfn);
    ForeignGround::setExchangeFolder(sobmPath);
    QTemporaryDir outside;
    HostileFolder h({sobmPath}, outside.path());
    for (const bool imp : {true, false}) {
        const QString ffn = sp.spravTxtFfn(imp);
        HostileFolder::Op op{imp ? QStringLiteral("ЕГАИС: импорт справочника") : QStringLiteral("ЕГАИС: восстановление справочника"),
                             [&, imp] {
                                 QDir().mkpath(glob.obmEgaisDir);
                                 writeBytes(ffn, imp ? exported : saved);
                                 static_cast<void>(fk.setFile(sp.spravFfn, before)); // judged by the run
                             },
                             [&, imp] {
                                 sp.lastMsgText.clear();
                                 return sp.alkSpravImport(imp, nullptr) == 0 && fk.getRowsOfFile(sp.spravFfn, false) == 1;
                             }};
        op.bound = ForeignLimit::kLoad;
        op.reads = QStringList{QDir(sobmPath).relativeFilePath(ffn)};
        op.told = [&] { return sp.getLastMsg(); };
        h.check(op);
    }
    ForeignGround::setExchangeFolder(QString());
    EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join('\n').toStdString();
    EXPECT_GT(h.runs, 0);
}

TEST_F(EgaisSpravTest, SaveThenRestoreGivesTheSameDirectoryAndAMissingFileChangesNothing)
{
    fill({{QStringLiteral("Пиво; 1"), QStringLiteral("4601"), QStringLiteral("5")},
          {QStringLiteral("Пиво 2"), QString(), QStringLiteral("2.5")}});
    const QByteArray before = *fk.getFile(sp.spravFfn);
    ASSERT_EQ(sp.alkSpravExport(false), 0);
    fill({{QStringLiteral("Другое"), QStringLiteral("1")}});
    ASSERT_EQ(sp.alkSpravImport(false, nullptr), 0) << sp.getLastMsg().toStdString();
    EXPECT_EQ(*fk.getFile(sp.spravFfn), before);
    EXPECT_EQ(col("производитель:принадлежность"), (QStringList{QStringLiteral("UL"), QStringLiteral("UL")}));

    QFile::remove(sp.spravTxtFfn(false));
    sp.lastMsgText.clear();
    EXPECT_EQ(sp.alkSpravImport(false, nullptr), 1);
    EXPECT_TRUE(sp.getLastMsg().startsWith(QStringLiteral("ЕГАИС. Не открыт файл")));
    EXPECT_EQ(*fk.getFile(sp.spravFfn), before);
}

// A saved file that reads short is no whole directory: the restore keeps
// the directory it had, the import says it took only a part.
TEST_F(EgaisSpravTest, AFileThatReadsShortRestoresNothingAndIsTold)
{
    fill({{QStringLiteral("Пиво 1"), QStringLiteral("4601"), QStringLiteral("5")},
          {QStringLiteral("Пиво 2"), QStringLiteral("4602"), QStringLiteral("2.5")},
          {QStringLiteral("Пиво 3"), QStringLiteral("4603"), QStringLiteral("1")}});
    ASSERT_EQ(sp.alkSpravExport(false), 0);
    const QByteArray text = readBytes(sp.spravTxtFfn(false));
    const int cut = text.indexOf("\r\n") + 2;
    ASSERT_GT(cut, 2);
    ASSERT_TRUE(writeBytes(sp.spravTxtFfn(true), text));
    for (bool imp : {false, true}) {
        SCOPED_TRACE(imp ? "import" : "restore");
        fill({{QStringLiteral("Другое"), QStringLiteral("1")}});
        const QByteArray before = *fk.getFile(sp.spravFfn);
        sp.lastMsgText.clear();
        int rc = 0;
        {
            FileReadFails bad(sp.spravTxtFfn(imp), quint64(cut));
            ASSERT_TRUE(bad.ready());
            rc = sp.alkSpravImport(imp, nullptr);
        }
        EXPECT_EQ(rc, 1);
        EXPECT_TRUE(sp.getLastMsg().contains(QStringLiteral("Не прочитан файл %1").arg(sp.spravTxtFfn(imp))))
            << sp.getLastMsg().toStdString();
        if (!imp) {
            EXPECT_EQ(*fk.getFile(sp.spravFfn), before);
        }
    }
}

namespace {

const char *const kCutDir = "Z7_SPRAV_CUT_DIR";

// Two saved directories of different sizes, written once by the parent.
void cutSetup(EgaisSprav &sp, FileKesh &fk, EgaisGlob &glob, const QString &shared)
{
    glob.obmEgaisDir = shared + QLatin1Char('/');
    sp.spravFfn = shared + QStringLiteral("/kra.bin");
    ASSERT_GE(fk.setFileAttrIfNew(sp.spravFfn, sp.spravDsr, false, false, true), 0);
}

} // namespace

// The child: restores the two saves one after the other until it is killed.
TEST_F(EgaisSpravTest, CutChildRestoresForever)
{
    const QString shared = qEnvironmentVariable(kCutDir);
    if (shared.isEmpty())
        GTEST_SKIP() << "run by ARestoreCutAtAnyMomentLeavesOneWholeDirectory";
    cutSetup(sp, fk, glob, shared);
    bool told = false;
    for (int i = 0; i < 100000; ++i) {
        sp.spravVidRod = i % 2 ? QStringLiteral("пива") : QStringLiteral("крепкого алкоголя");
        static_cast<void>(sp.alkSpravImport(false, nullptr)); // cut at any moment: the parent judges what is left
        if (!told) {
            writeBytes(shared + QStringLiteral("/progress"), "S\n");
            told = true;
        }
    }
}

TEST_F(EgaisSpravTest, ARestoreCutAtAnyMomentLeavesOneWholeDirectory)
{
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    cutSetup(sp, fk, glob, shared.path());
    // Save "kra": 3 records; save "piv": 400 records.
    QByteArray small, big;
    for (const auto &t : {qMakePair(QStringLiteral("крепкого алкоголя"), 3), qMakePair(QStringLiteral("пива"), 400)}) {
        QList<QStringList> recs;
        for (int i = 0; i < t.second; ++i)
            recs << QStringList{QStringLiteral("Товар %1 %2").arg(t.second).arg(i), QString::number(4600000 + i),
                                QString::number(i % 7)};
        fill(recs);
        sp.spravVidRod = t.first;
        ASSERT_EQ(sp.alkSpravExport(false), 0);
        (t.second == 3 ? small : big) = *fk.getFile(sp.spravFfn);
    }
    ASSERT_TRUE(fk.setFile(sp.spravFfn, small));
    const int trials = killTrials("Z7_SPRAV_CUT_TRIALS", 6);
    for (int n = 0; n < trials; ++n) {
        QFile::remove(shared.path() + QStringLiteral("/progress"));
        ASSERT_TRUE(killChildLater(QStringLiteral("EgaisSpravTest.CutChildRestoresForever"), kCutDir, shared.path(),
                       shared.path() + QStringLiteral("/progress"), 2000 + QRandomGenerator::global()->bounded(40000)))
            << "the child ended before the cut";
        const QByteArray now = readBytes(sp.spravFfn);
        EXPECT_TRUE(now == small || now == big) << "trial " << n << ": " << now.size() << " bytes";
    }
}

// A line of a saved or imported directory that does not convert is told
// and never stored; the good lines are, and the run ends as failed.
TEST_F(EgaisSpravTest, ALineThatDoesNotConvertIsToldAndNotStored)
{
    fill({{QStringLiteral("Пиво 1"), QStringLiteral("4601"), QStringLiteral("5")},
          {QStringLiteral("Пиво 2"), QStringLiteral("4602"), QStringLiteral("2.5")},
          {QStringLiteral("Пиво 3"), QStringLiteral("4603"), QStringLiteral("1")}});
    ASSERT_EQ(sp.alkSpravExport(false), 0);
    QByteArray text = readBytes(sp.spravTxtFfn(false));
    ASSERT_EQ(text.count("2.500"), 1);
    text.replace("2.500", "много");
    for (bool imp : {false, true}) {
        SCOPED_TRACE(imp ? "import" : "restore");
        writeBytes(sp.spravTxtFfn(imp), text);
        fill({{QStringLiteral("Другое"), QStringLiteral("1")}});
        sp.lastMsgText.clear();
        EXPECT_EQ(sp.alkSpravImport(imp, nullptr), 1);
        const QString msg = sp.getLastMsg();
        EXPECT_TRUE(msg.contains(QStringLiteral("Ошибка преобразования записи 2"))) << msg.toStdString();
        EXPECT_TRUE(msg.contains(QStringLiteral("добавлен не весь: записей с ошибками 1."))) << msg.toStdString();
        const QStringList good{QStringLiteral("Пиво 1"), QStringLiteral("Пиво 3")};
        EXPECT_EQ(col("название"), imp ? QStringList{QStringLiteral("Другое")} + good : good);
    }
    // An import into a directory that cannot be written tells each record
    // not appended and ends as failed.
    fill({{QStringLiteral("Другое"), QStringLiteral("1")}});
    text.replace("много", "2.500");
    writeBytes(sp.spravTxtFfn(true), text);
    sp.lastMsgText.clear();
    {
        FailingPath broken(sp.spravFfn, FsFailure::FolderInPlace);
        ASSERT_TRUE(broken.ready());
        EXPECT_EQ(sp.alkSpravImport(true, nullptr), 1);
    }
    const QString msg = sp.getLastMsg();
    EXPECT_TRUE(msg.contains(QStringLiteral("Запись 3 не добавлена в справочник"))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("добавлен не весь: записей с ошибками 3."))) << msg.toStdString();
}
