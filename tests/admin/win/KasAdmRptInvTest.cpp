// The inventory and goods-receipt documents on the administrator's side in a
// temporary work folder: the options and the document layout, the list of
// inventories with its answers to the table editor (played by a scripted
// editor), printing on the software register, the text conversion, the sort
// after a count, and the acceptance acts.

#include "AdmRptTestUtil.h"

#include "admin/DocListEditor.h"
#include "support/FailingFs.h"
#include "support/FsyncLog.h"
#include "support/KillChild.h"
#include "admin/Invent.h"
#include "admin/win/DocListWin.h"
#include "admin/win/InventWin.h"
#include "directories/Prihod.h"
#include "directories/SpravWgtBar.h"
#include "journal/JrnNames.h"
#include "tables/FileKesh.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include "support/Steps.h"

#include <memory>
#include <vector>

using namespace z7test;

namespace {

// The table editor as the list entries see it: each exec runs the next
// step of the script, which adds, changes or deletes a row as the editor
// would (the row is in the file before the question) and ends on a row
// with a key caption, or -1.
class ScriptEditor : public DocListEditor
{
public:
    struct Step
    {
        std::function<void(ScriptEditor &)> act;
        int row = -1;
        QString fk;
    };
    ScriptEditor(const Setup &s, QList<Step> *steps, QStringList *log) : st(s), script(steps), seen(log) {}
    int exec() override
    {
        if (script->isEmpty())
            return -1;
        const Step s = script->takeFirst();
        if (s.act)
            s.act(*this);
        fk = s.fk;
        return s.row;
    }
    QString lastFkName() const override { return fk; }
    void setOtvet(bool yes, const QString &text) override
    {
        answered = true;
        yesLast = yes;
        if (!yes)
            *seen << text;
    }
    void msg(const QString &text) override { *seen << text; }
    void error(const QString &text) override { *seen << text; }

    // The editor's side of an addition: a default row appended, then asked;
    // a refused row is taken out again.
    bool add()
    {
        const int row = fileKesh->getRowsOfFile(st.file, false);
        Z7_STEP(fileKesh->dobRec(st.file, st.dsr->dfltRec));
        answered = false;
        onDobav(row);
        if (!answered || !yesLast) {
            Z7_STEP(fileKesh->udalRec(st.file, row));
        }
        return answered && yesLast;
    }
    bool rename(int row, const QString &to)
    {
        const QString old = fileKesh->getReprFromFile(st.file, row, QStringLiteral("файл"), QStringLiteral("0,r, ")).trimmed();
        answered = false;
        onIzmen(old, to, TabDsr::getTabFld(st.dsr, QStringLiteral("файл")));
        if (answered && yesLast) {
            Z7_STEP(fileKesh->setReprToFile(st.file, row, QStringLiteral("файл"), to));
        }
        return answered && yesLast;
    }
    bool remove(int row)
    {
        answered = false;
        onUdal(row);
        if (answered && yesLast) {
            Z7_STEP(fileKesh->udalRec(st.file, row));
        }
        return answered && yesLast;
    }
    QString file(int row) const
    {
        return fileKesh->getReprFromFile(st.file, row, QStringLiteral("файл"), QStringLiteral("0,r, ")).trimmed();
    }

    Setup st;
    QList<Step> *script;
    QStringList *seen;
    QString fk;
    bool answered = false, yesLast = false;
};

class KasAdmRptInvTest : public AdmRptTest
{
protected:
    void SetUp() override
    {
        AdmRptTest::SetUp();
        for (const char *res : {":/data/tab/kinvent.xml", ":/data/sys/kinvscr.xml", ":/data/tab/kprihod.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res << m.reg->getErrText().toStdString();
        }
        ASSERT_TRUE(adm.invInit()) << adm.getLastMsg().toStdString();
        ASSERT_TRUE(adm.prhInit()) << adm.getLastMsg().toStdString();
        KasAdmRpt::docEditorMaker = [this](QWidget *, const DocListEditor::Setup &s) -> DocListEditor * {
            setups << s.name + QLatin1Char('|') + s.title;
            auto *e = new ScriptEditor(s, &steps, &seen);
            return e;
        };
    }
    void TearDown() override
    {
        KasAdmRpt::docEditorMaker = nullptr;
        KasAdmRpt::inventWin = nullptr;
        KasAdmRpt::prihodWin = nullptr;
        AdmRptTest::TearDown();
    }
    QString inv(const QString &name) const { return dat(name); }
    QByteArray rec(const QByteArray &goods, int kolvo, int summa)
    {
        return adm.resInvent()->docRec(adm.resInvent()->docGoods(goods), kolvo, summa);
    }
    // The list rows as "file size mark".
    QStringList rows()
    {
        QStringList r;
        const QString fn = adm.invSfFile();
        for (int i = 0; i < fk.getRowsOfFile(fn, false); ++i) {
            auto t = [&](const char *f) { return fk.getReprFromFile(fn, i, QString::fromUtf8(f), QStringLiteral("0,r, ")).trimmed(); };
            r << t("файл") + QLatin1Char(' ') + t("размер") + QLatin1Char(' ') + t("выгр");
        }
        return r;
    }
    int run() { return adm.execReport(QStringLiteral("КА: Инвентаризация"), nullptr); }

    QList<ScriptEditor::Step> steps;
    QStringList seen, setups;
};

TEST_F(KasAdmRptInvTest, OptionsAndTheDocumentLayout)
{
    Invent *res = adm.resInvent();
    ASSERT_NE(res, nullptr);
    // No options written yet: the goods-report layout, the switches off.
    EXPECT_FALSE(res->journalLayout());
    EXPECT_FALSE(res->confirmInput());
    EXPECT_FALSE(res->sumSame());
    EXPECT_FALSE(res->exitBan());
    EXPECT_EQ(res->getDocNum(), 0);
    ASSERT_NE(adm.getInvDsr(), nullptr);
    EXPECT_EQ(adm.getInvDsr()->recLen, rec(goodsA, 1000, 6250).size());
    QByteArray r = rec(goodsA, 2000, 12500);
    EXPECT_EQ(TabDsr::intFromRec(&r, res->kolvoFld), 2000);
    EXPECT_EQ(TabDsr::int64FromRec(&r, res->summaFld), 12500);
    EXPECT_EQ(TabDsr::reprFromRec(&r, res->kodFld, QStringLiteral("0,r, ")).trimmed(), QStringLiteral("100"));
    EXPECT_EQ(TabDsr::reprFromRec(&r, res->nameFld, QStringLiteral("0,r, ")).trimmed(), QStringLiteral("Молоко"));
    // The number is on the disk, the options and then their folder synced,
    // before its document is made: a power cut never gives it out again.
    EXPECT_TRUE(res->setDocNum(16));
    const QString optPath = QFileInfo(fk.getFullName(res->optFile())).canonicalFilePath();
    ASSERT_FALSE(optPath.isEmpty());
    QStringList synced;
    {
        FsyncLog log;
        EXPECT_TRUE(res->setDocNum(17));
        synced = log.synced();
    }
    const int optAt = synced.indexOf(optPath);
    ASSERT_GE(optAt, 0) << synced.join(' ').toStdString();
    EXPECT_TRUE(synced.mid(optAt + 1).contains(QFileInfo(optPath).path())) << synced.join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(FileKesh::undoName(optPath)));
    EXPECT_EQ(res->getDocNum(), 17);
    EXPECT_EQ(adm.getInvOption(QStringLiteral("номер документа"), QString()), QStringLiteral("17"));

    // Another format: the journal goods record of the journal's length.
    Invent other(adm.getInvDir(), nullptr);
    ASSERT_TRUE(fk.setReprToFile(other.optFile(), 0, QStringLiteral("подтверждать ввод"), QStringLiteral("+")));
    ASSERT_TRUE(fk.setReprToFile(other.optFile(), 0, QStringLiteral("суммировать одинаковые"), QStringLiteral("+")));
    BinTabDsr *opt = fk.getFileDsr(other.optFile());
    ASSERT_NE(opt, nullptr);
    BinFldDsr *format = TabDsr::getTabFld(opt, QStringLiteral("формат файла"));
    ASSERT_NE(format, nullptr);
    ASSERT_TRUE(format->enumTexts);
    format->enumTexts->append(QStringLiteral("журнал продаж"));
    ASSERT_TRUE(fk.setReprToFile(other.optFile(), 0, QStringLiteral("формат файла"), QStringLiteral("журнал продаж")));
    ASSERT_TRUE(other.setDirDsr(adm.getInvDir()));
    format->enumTexts->removeLast();
    EXPECT_TRUE(other.journalLayout());
    EXPECT_TRUE(other.confirmInput());
    EXPECT_TRUE(other.sumSame());
    EXPECT_EQ(other.docDsr()->recLen, j().recLen);
    QByteArray t = tov(goodsB, 3000, 9000);
    EXPECT_EQ(TabDsr::reprFromRec(&t, other.kodFld, QStringLiteral("0,r, ")).trimmed(), QStringLiteral("200"));
    EXPECT_EQ(TabDsr::intFromRec(&t, other.kolvoFld), 3000);
}

TEST_F(KasAdmRptInvTest, TheListAddsRenamesAndDeletesDocuments)
{
    const QString first = kkiizzzz(QString(), 1, 0) + QStringLiteral(".inv");
    const QString second = kkiizzzz(QString(), 2, 0) + QStringLiteral(".inv");
    const QString third = kkiizzzz(QString(), 3, 0) + QStringLiteral(".inv");
    EXPECT_EQ(first, QStringLiteral("01000001.inv"));
    QStringList shown;
    // An empty folder gives an empty list; adding numbers from 1.
    steps << ScriptEditor::Step{[&](ScriptEditor &e) {
        shown << rows().join(',');
        EXPECT_TRUE(e.add());
        EXPECT_EQ(e.file(0), first);
    }, -1, QString()};
    EXPECT_EQ(run(), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(shown, QStringList{QString()});
    EXPECT_TRUE(QFileInfo::exists(inv(first)));
    EXPECT_EQ(adm.resInvent()->getDocNum(), 1);

    // The next number taken already: refused, the number used up; the next
    // try takes the following one.
    ASSERT_TRUE(writeBytes(inv(second), rec(goodsA, 1000, 6250)));
    steps << ScriptEditor::Step{[&](ScriptEditor &e) {
        EXPECT_FALSE(e.add());
        EXPECT_TRUE(e.add());
        shown << rows().join(',');
    }, -1, QString()};
    seen.clear();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(seen, QStringList{QStringLiteral("Файл <%1> уже есть.").arg(second)});
    EXPECT_TRUE(QFileInfo::exists(inv(third)));
    EXPECT_EQ(readBytes(inv(second)), rec(goodsA, 1000, 6250));

    // Renames: the extension, a path, an existing document, a vanished row.
    ASSERT_TRUE(writeBytes(inv(QStringLiteral("01000002.ino")), "x"));
    ASSERT_TRUE(writeBytes(inv(QStringLiteral("stale.ino")), "x"));
    steps << ScriptEditor::Step{[&](ScriptEditor &e) {
        shown << rows().join(',');
        EXPECT_FALSE(e.rename(0, QStringLiteral("a.txt")));
        EXPECT_FALSE(e.rename(0, QStringLiteral("../x.inv")));
        EXPECT_FALSE(e.rename(0, QStringLiteral("a/x.inv")));
        // A mark left under the new name would stand for this document.
        EXPECT_FALSE(e.rename(1, QStringLiteral("stale.inv")));
        // The first document's file goes; its row is renamed to the second.
        ASSERT_TRUE(QFile::remove(inv(first)));
        EXPECT_FALSE(e.rename(0, second));
        EXPECT_TRUE(e.rename(0, QStringLiteral("new.inv")));
        EXPECT_TRUE(e.rename(2, QStringLiteral("moved.inv")));
    }, -1, QString()};
    seen.clear();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(shown.last(), QStringLiteral("01000001.inv 0 -,01000002.inv 1 +,01000003.inv 0 -"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Расширение должно быть <.inv>."),
                                 QStringLiteral("Недопустимое имя файла <../x.inv>."),
                                 QStringLiteral("Недопустимое имя файла <a/x.inv>."),
                                 QStringLiteral("Файл <stale.ino> уже есть."),
                                 QStringLiteral("Файл <%1> уже есть.").arg(second)}));
    EXPECT_FALSE(QFileInfo::exists(inv(QStringLiteral("stale.inv"))));
    EXPECT_EQ(readBytes(inv(second)), rec(goodsA, 1000, 6250));
    EXPECT_TRUE(QFileInfo::exists(inv(QStringLiteral("new.inv"))));
    EXPECT_TRUE(QFileInfo::exists(inv(QStringLiteral("moved.inv"))));
    EXPECT_FALSE(QFileInfo::exists(inv(third)));
    EXPECT_FALSE(QFileInfo::exists(dat(QStringLiteral("x.inv"))));

    // Deleting takes the unload mark with it; a vanished file is no error.
    steps << ScriptEditor::Step{[&](ScriptEditor &e) {
        shown << rows().join(',');
        EXPECT_EQ(e.file(0), second);
        EXPECT_TRUE(e.remove(0));
        ASSERT_TRUE(QFile::remove(inv(QStringLiteral("moved.inv"))));
        EXPECT_TRUE(e.remove(0));
    }, -1, QString()};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(shown.last(), QStringLiteral("01000002.inv 1 +,moved.inv 0 -,new.inv 0 -"));
    EXPECT_FALSE(QFileInfo::exists(inv(second)));
    EXPECT_FALSE(QFileInfo::exists(inv(QStringLiteral("01000002.ino"))));
    EXPECT_TRUE(QFileInfo::exists(inv(QStringLiteral("new.inv"))));
}

// A document of either list goes only after its mark (the unload mark of an
// inventory, an act's companion): a mark that cannot be removed keeps the
// document with it, and a document that cannot be removed after its mark went
// stays without one, to go to the back office again. A mark never outlives
// its document to stand for a later one of the name.
TEST_F(KasAdmRptInvTest, ADocumentIsDeletedOnlyAfterItsMark)
{
    Prihod *p = adm.resPrihod();
    ASSERT_NE(p, nullptr);
    steps << ScriptEditor::Step{[&](ScriptEditor &e) { EXPECT_TRUE(e.add()); }, -1, QString()};
    ASSERT_EQ(adm.execReport(QStringLiteral("КА: Приём товара"), nullptr), 0) << adm.getLastMsg().toStdString();
    ASSERT_EQ(fk.getRowsOfFile(p->aktiFn, false), 1);
    const QString act = adm.getPrhDir() + p->getPrhFn(0);
    const struct {
        const char *report;
        QString doc, mark;
    } lists[] = {
        {"КА: Инвентаризация", inv(QStringLiteral("01000001.inv")), inv(QStringLiteral("01000001.ino"))},
        {"КА: Приём товара", act, QString(act).replace(QStringLiteral(".prh.bin"), QStringLiteral(".pro.bin"))},
    };
    enum Fails { Mark, Document, Nothing };
    for (const auto &l : lists) {
        for (const Fails fails : {Mark, Document, Nothing}) {
            SCOPED_TRACE(std::string(l.report) + " fails " + std::to_string(int(fails)));
            ASSERT_TRUE(writeBytes(l.doc, "doc"));
            ASSERT_TRUE(writeBytes(l.mark, "x"));
            bool removed = false;
            seen.clear();
            {
                std::unique_ptr<RemovalFails> stop;
                if (fails != Nothing) {
                    stop = std::make_unique<RemovalFails>(fails == Mark ? l.mark : l.doc);
                    ASSERT_TRUE(stop->ready());
                }
                steps << ScriptEditor::Step{[&](ScriptEditor &e) { removed = e.remove(0); }, -1, QString()};
                EXPECT_EQ(adm.execReport(QString::fromUtf8(l.report), nullptr), 0) << adm.getLastMsg().toStdString();
            }
            EXPECT_EQ(removed, fails == Nothing);
            EXPECT_EQ(seen, fails == Nothing ? QStringList()
                                             : QStringList{QStringLiteral("Не удалён файл <%1>.")
                                                               .arg(fails == Mark ? l.mark : l.doc)});
            EXPECT_EQ(QFileInfo::exists(l.doc), fails != Nothing);
            EXPECT_EQ(QFileInfo::exists(l.mark), fails == Mark);
        }
    }
}

// A renamed document takes its unload mark with it; a step that fails is
// undone, and where the undo fails too the document is left without a
// mark, never a mark without its document (it would stand for a later
// document of that name, which would then never be unloaded).
TEST_F(KasAdmRptInvTest, ARenamedDocumentTakesItsMarkAndLeavesNoneBehind)
{
    const QString a = inv(QStringLiteral("a.inv")), aMark = inv(QStringLiteral("a.ino"));
    const QString b = inv(QStringLiteral("b.inv")), bMark = inv(QStringLiteral("b.ino"));
    const QString notRenamed = QStringLiteral("Не переименован файл <%1> в файл <%2>.");
    const struct {
        const char *name;
        QString removalFails;
        QStringList renameOntoFails;
        QString msg;
        QString doc;  // where the document is after it
        QString mark; // where its mark is after it, none when empty
    } cases[] = {
        {"nothing fails", QString(), {}, QString(), b, bMark},
        {"the mark cannot go", aMark, {}, notRenamed.arg(aMark, bMark), a, aMark},
        {"the document cannot take its name", QString(), {b}, notRenamed.arg(a, b), a, aMark},
        {"the new mark cannot be made", QString(), {bMark}, notRenamed.arg(aMark, bMark), a, aMark},
        {"nor the document go back", QString(), {bMark, a},
         notRenamed.arg(aMark, bMark) + QStringLiteral(" Документ остался под именем <%1>.").arg(b), b, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &f : {a, aMark, b, bMark})
            QFile::remove(f);
        ASSERT_TRUE(writeBytes(a, "doc"));
        ASSERT_TRUE(writeBytes(aMark, "mark"));
        bool renamed = false;
        seen.clear();
        {
            std::unique_ptr<RemovalFails> stuck;
            if (!c.removalFails.isEmpty()) {
                stuck = std::make_unique<RemovalFails>(c.removalFails);
                ASSERT_TRUE(stuck->ready());
            }
            std::vector<std::unique_ptr<RenameOntoFails>> refused;
            for (const QString &f : c.renameOntoFails) {
                refused.push_back(std::make_unique<RenameOntoFails>(f));
                ASSERT_TRUE(refused.back()->ready());
            }
            steps << ScriptEditor::Step{[&](ScriptEditor &e) {
                ASSERT_EQ(e.file(0), QStringLiteral("a.inv"));
                renamed = e.rename(0, QStringLiteral("b.inv"));
            }, -1, QString()};
            EXPECT_EQ(run(), 0) << adm.getLastMsg().toStdString();
            while (!refused.empty())
                refused.pop_back();
        }
        EXPECT_EQ(renamed, c.msg.isEmpty());
        EXPECT_EQ(seen, c.msg.isEmpty() ? QStringList() : QStringList{c.msg});
        EXPECT_EQ(readBytes(c.doc), QByteArray("doc"));
        EXPECT_FALSE(QFileInfo::exists(c.doc == a ? b : a));
        if (!c.mark.isEmpty()) {
            EXPECT_EQ(readBytes(c.mark), QByteArray("mark"));
        }
        for (const QString &m : {aMark, bMark}) {
            if (m != c.mark) {
                EXPECT_FALSE(QFileInfo::exists(m)) << m.toStdString();
            }
        }
    }
}

// A name longer than the list's field is not cut into the name of a file
// that does not exist: it is named once and left out, the others listed.
TEST_F(KasAdmRptInvTest, ANameTooLongForTheListIsNamedAndLeftOut)
{
    const QString longName = QStringLiteral("b") + QString(40, QLatin1Char('x')) + QStringLiteral(".inv");
    for (const QString &n : {QStringLiteral("a.inv"), longName, QStringLiteral("c.inv")})
        ASSERT_TRUE(writeBytes(inv(n), rec(goodsA, 1000, 6250)));
    QStringList shown;
    steps << ScriptEditor::Step{[&](ScriptEditor &) { shown << rows().join(','); }, -1, QString()};
    EXPECT_EQ(run(), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(shown, QStringList{QStringLiteral("a.inv 1 -,c.inv 1 -")});
    EXPECT_EQ(seen, QStringList{QStringLiteral("Имя файла <%1> слишком длинное для списка: файл не показан.").arg(longName)});
    EXPECT_TRUE(QFileInfo::exists(inv(longName)));
}

TEST_F(KasAdmRptInvTest, PrintConvertCountAndView)
{
    // Unsorted records: Хлеб (200) before Молоко (100).
    const QByteArray b = rec(goodsB, 2000, 6000), a = rec(goodsA, 1500, 9375);
    ASSERT_TRUE(writeBytes(inv(QStringLiteral("d.inv")), b + a));
    QStringList shown;
    // The option empty: "Печать" converts into "<path>.txt" with commas.
    steps << ScriptEditor::Step{nullptr, 0, QStringLiteral("Печать")};
    steps << ScriptEditor::Step{[&](ScriptEditor &) { shown << rows().join(','); }, -1, QString()};
    EXPECT_EQ(run(), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(seen, QStringList{QStringLiteral("Файл d.inv преобразован в текстовый")});
    const QString txt = QString::fromUtf8(readBytes(inv(QStringLiteral("d.inv.txt"))));
    EXPECT_TRUE(txt.contains(QStringLiteral("Хлеб"))) << txt.toStdString();
    EXPECT_TRUE(txt.contains(QLatin1Char(','))) << txt.toStdString();

    // Printing: the head, each record numbered, the total of their amounts.
    if (!fk.isFileExists(adm.m_invOptFn)) {
        ASSERT_EQ(fk.creFileDflt(adm.m_invOptFn), 0);
    }
    ASSERT_TRUE(fk.setReprToFile(adm.m_invOptFn, 0, QStringLiteral("печать файла инвентаризации"), QStringLiteral("печатать")));
    sim.lines.clear();
    steps << ScriptEditor::Step{nullptr, 0, QStringLiteral("Печать")};
    EXPECT_EQ(run(), 0) << adm.getLastMsg().toStdString();
    const QString tape = sim.lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(tape.contains(QStringLiteral("Инвентаризация"))) << tape.toStdString();
    EXPECT_TRUE(tape.contains(QStringLiteral("d.inv"))) << tape.toStdString();
    QStringList numbered;
    for (const QString &l : qAsConst(sim.lines))
        if (!l.isEmpty() && l.at(0).isDigit() && l.contains(QLatin1Char('.')) && !l.contains(QLatin1Char('-')))
            numbered << l.section(QLatin1Char(' '), 0, 1).trimmed();
    EXPECT_EQ(numbered, (QStringList{QStringLiteral("1.00000200 Хлеб"), QStringLiteral("2.00000100 Молоко")}))
        << tape.toStdString();
    EXPECT_TRUE(tape.contains(QStringLiteral("Всего на сумму"))) << tape.toStdString();
    EXPECT_TRUE(tape.contains(QStringLiteral("=153.75"))) << tape.toStdString();

    // A count: the window writes, then the document is sorted and the list
    // shows its records.
    QStringList counted;
    KasAdmRpt::inventWin = [&](const QString &dir, const QString &file, QWidget *) {
        counted << file;
        QFile f(dir + file);
        EXPECT_TRUE(f.open(QIODevice::Append));
        f.write(rec(goodsB, 1000, 3000));
        return 0;
    };
    steps << ScriptEditor::Step{nullptr, 0, QStringLiteral("Инвент.")};
    steps << ScriptEditor::Step{[&](ScriptEditor &) { shown << rows().join(','); }, -1, QString()};
    EXPECT_EQ(run(), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(counted, QStringList{QStringLiteral("d.inv")});
    EXPECT_EQ(shown.last(), QStringLiteral("d.inv 3 -"));
    const QByteArray sorted = readBytes(inv(QStringLiteral("d.inv")));
    ASSERT_EQ(sorted.size(), 3 * a.size());
    EXPECT_EQ(sorted.left(a.size()), a);

    // Without a count window the entry ends with its error; viewing opens
    // the document's records.
    KasAdmRpt::inventWin = nullptr;
    steps << ScriptEditor::Step{nullptr, 0, QStringLiteral("Инвент.")};
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(adm.getLastMsg(), QStringLiteral("Инвентаризация - ошибка программы."));
    setups.clear();
    steps << ScriptEditor::Step{nullptr, 0, QStringLiteral("Редактир.")};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(setups.last(), QStringLiteral("инвентаризация/файл инвентаризации|Инвентаризация d.inv"));
}

TEST_F(KasAdmRptInvTest, AcceptanceActs)
{
    Prihod *p = adm.resPrihod();
    ASSERT_NE(p, nullptr);
    const QString dir = adm.getPrhDir();
    int added = -1;
    steps << ScriptEditor::Step{[&](ScriptEditor &e) {
        EXPECT_TRUE(e.add());
        added = p->getNomDoc(0);
    }, -1, QString()};
    EXPECT_EQ(adm.execReport(QStringLiteral("КА: Приём товара"), nullptr), 0) << adm.getLastMsg().toStdString();
    ASSERT_GT(added, 0);
    const QString act = Prihod::prhFnFromNomDoc(added);
    EXPECT_TRUE(QFileInfo::exists(dir + act));

    // Printing an act: its header, one position, the total.
    ASSERT_TRUE(fk.setReprToFile(p->aktiFn, 0, QStringLiteral("номер ТТН"), QStringLiteral("T-15")));
    ASSERT_TRUE(fk.setReprToFile(p->aktiFn, 0, QStringLiteral("номер Акта"), QStringLiteral("A-7")));
    ASSERT_TRUE(fk.setReprToFile(p->aktiFn, 0, QStringLiteral("дата Акта"), QStringLiteral("16-12-26")));
    ASSERT_TRUE(p->setFile(act));
    ASSERT_TRUE(fk.dobRec(dir + act, p->aktDsr->dfltRec));
    ASSERT_TRUE(fk.setReprToFile(dir + act, 0, QStringLiteral("код"), QStringLiteral("100")));
    ASSERT_TRUE(fk.setReprToFile(dir + act, 0, QStringLiteral("название"), QStringLiteral("Молоко")));
    ASSERT_TRUE(fk.setReprToFile(dir + act, 0, QStringLiteral("факт.сумма"), QStringLiteral("125.00")));
    sim.lines.clear();
    steps << ScriptEditor::Step{nullptr, 0, QStringLiteral("Печать")};
    EXPECT_EQ(adm.execReport(QStringLiteral("КА: Приём товара"), nullptr), 0) << adm.getLastMsg().toStdString();
    const QString tape = sim.lines.join(QLatin1Char('\n'));
    EXPECT_TRUE(tape.contains(QStringLiteral("Акт № A-7 от 16-12-26"))) << tape.toStdString();
    EXPECT_TRUE(tape.contains(QStringLiteral("По ТТН № T-15"))) << tape.toStdString();
    EXPECT_TRUE(tape.contains(QStringLiteral("Молоко"))) << tape.toStdString();
    EXPECT_TRUE(tape.contains(QStringLiteral("125.00"))) << tape.toStdString();

    // Receiving runs the window over the act; deleting takes its companion.
    QStringList received;
    KasAdmRpt::prihodWin = [&](Prihod *, const QString &file, const QString &title, QWidget *) {
        received << file + QLatin1Char('|') + title;
        return 0;
    };
    steps << ScriptEditor::Step{nullptr, 0, QStringLiteral("Приём")};
    ASSERT_TRUE(writeBytes(QString(dir + act).replace(QStringLiteral(".prh.bin"), QStringLiteral(".pro.bin")), "x"));
    steps << ScriptEditor::Step{[&](ScriptEditor &e) { EXPECT_TRUE(e.remove(0)); }, -1, QString()};
    EXPECT_EQ(adm.execReport(QStringLiteral("КА: Приём товара"), nullptr), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(received, QStringList{act + QStringLiteral("|Приём товара. Акт № A-7 от 16-12-26")});
    EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty()) << QDir(dir).entryList(QDir::Files).join(' ').toStdString();
}

// An act whose number the options file does not keep is not added, and the
// list says why instead of naming an act of no name as already there.
TEST_F(KasAdmRptInvTest, AnActWhoseNumberIsNotKeptIsRefusedWithTheWriteError)
{
    Prihod *p = adm.resPrihod();
    ASSERT_NE(p, nullptr);
    const int before = p->getLastDocNum();
    bool added = true;
    {
        FailingPath options(fk.getFullName(p->optFn), FsFailure::FolderInPlace);
        ASSERT_TRUE(options.ready());
        steps << ScriptEditor::Step{[&](ScriptEditor &e) { added = e.add(); }, -1, QString()};
        EXPECT_EQ(adm.execReport(QStringLiteral("КА: Приём товара"), nullptr), 0) << adm.getLastMsg().toStdString();
    }
    EXPECT_FALSE(added);
    EXPECT_EQ(seen, QStringList{QStringLiteral("Ошибка записи номера документа в файл опций - <%1>.").arg(p->optFn)});
    EXPECT_EQ(fk.getRowsOfFile(p->aktiFn, false), 0);
    EXPECT_TRUE(QDir(adm.getPrhDir()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(p->getLastDocNum(), before);
}

// "размер" of an act is its number of records: filled when the list is
// built and brought up to date after a receipt in the same entry.
TEST_F(KasAdmRptInvTest, TheActsListShowsEachActsSize)
{
    Prihod *p = adm.resPrihod();
    ASSERT_NE(p, nullptr);
    const QString dir = adm.getPrhDir();
    QString act;
    QStringList sizes;
    const auto look = [&](ScriptEditor &) {
        sizes << fk.getReprFromFile(p->aktiFn, 0, QStringLiteral("размер"), QStringLiteral("0,r, ")).trimmed();
    };
    // Two goods lines received into the empty act.
    KasAdmRpt::prihodWin = [&](Prihod *pr, const QString &file, const QString &, QWidget *) {
        EXPECT_TRUE(pr->setFile(file));
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(fk.dobRec(dir + file, pr->aktDsr->dfltRec));
        return 0;
    };
    steps << ScriptEditor::Step{[&](ScriptEditor &e) {
        ASSERT_TRUE(e.add());
        act = p->getPrhFn(0);
        look(e);
    }, 0, QStringLiteral("Приём")} << ScriptEditor::Step{look, -1, QString()};
    EXPECT_EQ(adm.execReport(QStringLiteral("КА: Приём товара"), nullptr), 0) << adm.getLastMsg().toStdString();
    // A line added outside: the next entry lists the act with three.
    ASSERT_TRUE(fk.dobRec(dir + act, p->aktDsr->dfltRec));
    steps << ScriptEditor::Step{look, -1, QString()};
    EXPECT_EQ(adm.execReport(QStringLiteral("КА: Приём товара"), nullptr), 0) << adm.getLastMsg().toStdString();
    EXPECT_EQ(sizes, (QStringList{QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("3")}));
}

} // namespace

namespace {

// The list in the real table editor offscreen: a document added by its key
// is on the disk and in the list the administrator sees.
class KasAdmRptInvWinTest : public KasAdmRptInvTest
{
protected:
    void SetUp() override
    {
        KasAdmRptInvTest::SetUp();
        QFile f(QStringLiteral(":/data/sys/redbin.xml"));
        ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << m.reg->getErrText().toStdString();
        DocListWin::install();
    }
};

TEST_F(KasAdmRptInvWinTest, TheListAddsADocumentByItsKey)
{
    ASSERT_TRUE(writeBytes(inv(QStringLiteral("old.inv")), rec(goodsA, 1000, 6250) + rec(goodsB, 2000, 6000)));
    QStringList cells;
    answerModal([&](QWidget *w) {
        QTest::keyClick(w, Qt::Key_F3);
        QTableWidget *t = w->findChild<QTableWidget *>();
        if (t)
            for (int r = 0; r < t->rowCount(); ++r)
                for (int c = 0; c < t->columnCount(); ++c)
                    if (t->item(r, c) && !t->item(r, c)->text().trimmed().isEmpty())
                        cells << t->item(r, c)->text().trimmed();
        shoot(w, QStringLiteral("inventory-list"));
        QTest::keyClick(w, Qt::Key_F10);
    });
    EXPECT_EQ(run(), 0) << adm.getLastMsg().toStdString();
    EXPECT_TRUE(QFileInfo::exists(inv(QStringLiteral("01000001.inv"))));
    EXPECT_TRUE(cells.contains(QStringLiteral("old.inv"))) << cells.join('|').toStdString();
    EXPECT_TRUE(cells.contains(QStringLiteral("2"))) << cells.join('|').toStdString();
    EXPECT_TRUE(cells.contains(QStringLiteral("01000001.inv"))) << cells.join('|').toStdString();
}

} // namespace

namespace {

// The count window offscreen over one document: touches on its keys, the
// records they leave in the document.
class InventWinTest : public KasAdmRptInvTest
{
protected:
    void SetUp() override
    {
        KasAdmRptInvTest::SetUp();
        m.sprav.tovFn = QStringLiteral("/dat/pkm.dbt");
        ASSERT_TRUE(writeBytes(dat(QStringLiteral("pkm.dbt")), goodsA + goodsB));
    }
    // Touches the keys of the captions in the window; each error shown is
    // kept. The document's records as "code quantity amount".
    QStringList count(const QString &file, const QStringList &captions)
    {
        ScreenSize screen(600, 800);
        QWidget desk;
        desk.resize(600, 800);
        bool ok = false;
        InventWin w(adm.getInvDir(), file, &desk, &ok);
        EXPECT_TRUE(ok);
        if (!ok)
            return {};
        answerModal([&](QWidget *win) {
            for (const QString &c : captions) {
                QPushButton *key = nullptr;
                for (QPushButton *b : win->findChildren<QPushButton *>())
                    if (b->isVisible() && b->text() == QString(c).replace(QLatin1Char('\\'), QLatin1Char('\n')))
                        key = b;
                if (!key) {
                    ADD_FAILURE() << "no key " << c.toStdString();
                    continue;
                }
                QTest::mouseClick(key, Qt::LeftButton);
                QLabel *m = win->findChild<QLabel *>(QStringLiteral("Message"));
                if (m && m->isVisible())
                    errors << m->text();
            }
            shoot(win, QStringLiteral("inventory-count"));
            if (win->isVisible())
                QTest::keyClick(win, Qt::Key_F10);
        });
        static_cast<void>(w.exec()); // the case reads the records the window left
        return records(file);
    }
    QStringList records(const QString &file)
    {
        QStringList r;
        const QByteArray all = readBytes(inv(file));
        Invent *res = adm.resInvent();
        const int len = res->docDsr()->recLen;
        for (int at = 0; at + len <= all.size(); at += len) {
            QByteArray x = all.mid(at, len);
            r << TabDsr::reprFromRec(&x, res->kodFld, QStringLiteral("0,r, ")).trimmed() + QLatin1Char(' ')
                     + QString::number(TabDsr::intFromRec(&x, res->kolvoFld)) + QLatin1Char(' ')
                     + QString::number(TabDsr::int64FromRec(&x, res->summaFld));
        }
        return r;
    }
    void option(const char *field, const char *value)
    {
        if (!fk.isFileExists(adm.m_invOptFn)) {
            ASSERT_EQ(fk.creFileDflt(adm.m_invOptFn), 0);
        }
        ASSERT_TRUE(fk.setReprToFile(adm.m_invOptFn, 0, QString::fromUtf8(field), QString::fromUtf8(value)));
    }
    QStringList errors;
};

TEST_F(InventWinTest, TouchesCountTheGoodsIntoTheDocument)
{
    option("суммировать одинаковые", "-");
    struct Case {
        const char *keys;  // captions, blank-separated
        QStringList records;
        QStringList errors;
    };
    const Case cases[] = {
        {"1 0 0 ТОВАР ИТОГ", {"100 1000 6250"}, {}},
        // One more unit per ТОВАР with nothing typed.
        {"1 0 0 ТОВАР ТОВАР ТОВАР ИТОГ", {"100 3000 18750"}, {}},
        // A quantity given first, then the goods.
        {"2 X 1 0 0 ТОВАР ИТОГ", {"100 2000 12500"}, {}},
        // The next goods write the goods shown; ВЫХОД writes the last ones.
        {"1 0 0 ТОВАР 2 0 0 ТОВАР ВЫХОД", {"100 1000 6250", "200 1000 3000"}, {}},
        {"ТОВАР", {}, {"Нет штрихкода/кода."}},
        {"ИТОГ", {}, {"Товара не введён."}},
        // No scale: the quantity stays one unit.
        {"1 0 0 ТОВАР ИЗМ.\\КОЛ-ВО ИТОГ", {"100 1000 6250"}, {"Весы:"}},
        // С drops the goods shown.
        {"1 0 0 ТОВАР С ИТОГ", {}, {"Товара не введён."}},
        // An amount or a quantity beyond what a line holds is refused, the
        // goods staying shown until С.
        {"9 9 9 9 9 9 X 1 0 0 ТОВАР ИТОГ С", {}, {"Сумма строки превышает максимально допустимую."}},
        {"2 1 4 7 4 8 3 X 1 0 0 ТОВАР ТОВАР ИТОГ С", {},
         {"Количество строки превышает максимально допустимое.", "Сумма строки превышает максимально допустимую."}},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString file = QStringLiteral("c%1.inv").arg(++n);
        errors.clear();
        EXPECT_EQ(count(file, QString::fromUtf8(c.keys).split(QLatin1Char(' '))), c.records) << c.keys;
        QStringList shown;
        for (const QString &e : qAsConst(errors))
            shown << (e.startsWith(QStringLiteral("Весы: ")) ? QStringLiteral("Весы:") : e);
        EXPECT_EQ(shown, c.errors) << c.keys;
    }
    // The name goes into the document once, in the document's code page.
    QByteArray first = readBytes(inv(QStringLiteral("c1.inv")));
    EXPECT_EQ(TabDsr::reprFromRec(&first, adm.resInvent()->nameFld, QStringLiteral("0,r, ")).trimmed(),
              QStringLiteral("Молоко"));
}

TEST_F(InventWinTest, SummingRewritesTheRecordAtItsOwnPrice)
{
    // The record of goods A holds 2 units at a price of 50.00.
    QByteArray goods = adm.resInvent()->docGoods(goodsA);
    TabDsr::intToRec(5000, &goods, spravtov->cenaFld);
    ASSERT_TRUE(writeBytes(inv(QStringLiteral("s.inv")), j().creTovRptRec(2000, 10000, goods)));
    option("суммировать одинаковые", "+");
    EXPECT_EQ(count(QStringLiteral("s.inv"), {"1", "0", "0", "ТОВАР", "ТОВАР", "ИТОГ"}),
              QStringList{QStringLiteral("100 4000 20000")});
    option("суммировать одинаковые", "-");
    EXPECT_EQ(count(QStringLiteral("s.inv"), {"1", "0", "0", "ТОВАР", "ИТОГ"}),
              (QStringList{QStringLiteral("100 4000 20000"), QStringLiteral("100 1000 5000")}));

    // A free record holding nearly the largest quantity: one unit more is
    // refused and the record stays as it was.
    TabDsr::intToRec(0, &goods, spravtov->cenaFld);
    ASSERT_TRUE(writeBytes(inv(QStringLiteral("m.inv")), j().creTovRptRec(2147483000, 0, goods)));
    option("суммировать одинаковые", "+");
    errors.clear();
    EXPECT_EQ(count(QStringLiteral("m.inv"), {"1", "0", "0", "ТОВАР", "ИТОГ", "С"}),
              QStringList{QStringLiteral("100 2147483000 0")});
    EXPECT_EQ(errors, QStringList{QStringLiteral("Количество строки превышает максимально допустимое.")});
}

} // namespace

namespace {

TEST_F(InventWinTest, ConfirmedSummingShowsTheTotalAndWritesOnItog)
{
    option("подтверждать ввод", "+");
    option("суммировать одинаковые", "+");
    option("запрет выхода при наличии товара", "+");
    ASSERT_TRUE(writeBytes(inv(QStringLiteral("p.inv")), rec(goodsA, 5000, 31250)));
    QStringList shown;
    ScreenSize screen(600, 800);
    QWidget desk;
    desk.resize(600, 800);
    bool ok = false;
    InventWin w(adm.getInvDir(), QStringLiteral("p.inv"), &desk, &ok);
    ASSERT_TRUE(ok);
    answerModal([&](QWidget *win) {
        auto touch = [win](const QString &c) {
            for (QPushButton *b : win->findChildren<QPushButton *>())
                if (b->isVisible() && b->text() == QString(c).replace(QLatin1Char('\\'), QLatin1Char('\n'))) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
            ADD_FAILURE() << "no key " << c.toStdString();
        };
        auto kolvo = [win]() { return win->findChild<QLabel *>(QStringLiteral("Kolvo"))->text().trimmed(); };
        auto err = [win]() {
            QLabel *m = win->findChild<QLabel *>(QStringLiteral("Message"));
            return m && m->isVisible() ? m->text() : QString();
        };
        for (const char *k : {"1", "0", "0", "ТОВАР"})
            touch(QString::fromUtf8(k));
        shown << kolvo();  // the recorded 5
        touch(QStringLiteral("ТОВАР"));
        shown << kolvo();  // 6
        touch(QStringLiteral("2"));
        touch(QStringLiteral("X"));
        shown << kolvo();  // 8
        shoot(win, QStringLiteral("inventory-confirmed"));
        touch(QStringLiteral("1"));
        touch(QStringLiteral("ТОВАР"));
        shown << err();  // a second goods while these are shown
        touch(QStringLiteral("С"));
        // The total replaced: digits while the prompt is open do nothing.
        touch(QStringLiteral("ИЗМ.\\КОЛ-ВО"));
        touch(QStringLiteral("9"));
        touch(QStringLiteral("С"));
        shown << kolvo();  // still 8
        touch(QStringLiteral("ВЫХОД"));
        shown << err();  // the exit ban
        touch(QStringLiteral("С"));
        touch(QStringLiteral("ИТОГ"));
        shown << kolvo();
        // New goods with "0" typed: nothing written.
        for (const char *k : {"2", "0", "0", "ТОВАР", "0", "ИТОГ"})
            touch(QString::fromUtf8(k));
        // An amount beyond what a line holds: refused, nothing written.
        for (const char *k : {"9", "9", "9", "9", "9", "9", "X", "2", "0", "0", "ТОВАР", "ИТОГ"})
            touch(QString::fromUtf8(k));
        shown << err();
        touch(QStringLiteral("ОТМ.\\ВВОД"));
        touch(QStringLiteral("ВЫХОД"));
    });
    EXPECT_EQ(w.exec(), -1);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("5.000"), QStringLiteral("6.000"), QStringLiteral("8.000"),
                                  QStringLiteral("Товар уже выбран."), QStringLiteral("8.000"),
                                  QStringLiteral("Товар не записан, выход запрещён."), QString(),
                                  QStringLiteral("Сумма строки превышает максимально допустимую.")}))
        << shown.join('|').toStdString();
    EXPECT_EQ(records(QStringLiteral("p.inv")), QStringList{QStringLiteral("100 8000 50000")});
}

} // namespace

namespace {

TEST_F(InventWinTest, GoodsFoundNowhereAreDescribedOnTheirPage)
{
    option("суммировать одинаковые", "+");
    ASSERT_TRUE(writeBytes(inv(QStringLiteral("n.inv")), rec(goodsA, 1000, 6250)));
    ScreenSize screen(600, 800);
    QWidget desk;
    desk.resize(600, 800);
    bool ok = false;
    InventWin w(adm.getInvDir(), QStringLiteral("n.inv"), &desk, &ok);
    ASSERT_TRUE(ok);
    QStringList seen;
    answerModal([&](QWidget *win) {
        auto touch = [win](const QString &c) {
            for (QPushButton *b : win->findChildren<QPushButton *>())
                if (b->isVisible() && b->text() == QString(c).replace(QLatin1Char('\\'), QLatin1Char('\n'))) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return true;
                }
            return false;
        };
        auto field = [win](const char *n) { return win->findChild<QLineEdit *>(QString::fromLatin1(n)); };
        for (const char *k : {"9", "9", "9", "ТОВАР"})
            touch(QString::fromUtf8(k));
        // The page: the standard keyboard instead of the till keys, the
        // code kept, the name field to fill.
        seen << (touch(QStringLiteral("ИТОГ")) ? QStringLiteral("till keys") : QStringLiteral("page"));
        seen << field("TovCode")->text();
        field("Nazv")->setText(QStringLiteral("Сыр"));
        field("Cena")->setText(QStringLiteral("400.00"));
        shoot(win, QStringLiteral("inventory-newgoods"));
        seen << (touch(QStringLiteral("Выход")) ? QStringLiteral("left") : QStringLiteral("no Выход"));
        seen << win->findChild<QLabel *>(QStringLiteral("Kolvo"))->text();
        touch(QStringLiteral("ИТОГ"));
        // Described goods are a record of their own even when the code is
        // in the document: ДОП, code 100, then ВЫХОД looks it up.
        touch(QStringLiteral("ДОП"));
        field("TovCode")->setText(QStringLiteral("100"));
        field("BarCode")->clear();
        QTest::keyClick(win, Qt::Key_F10);
        seen << field("Nazv")->text();
        touch(QStringLiteral("ИТОГ"));
        touch(QStringLiteral("ВЫХОД"));
    });
    static_cast<void>(w.exec()); // the case reads the pages the window showed
    EXPECT_EQ(seen, (QStringList{QStringLiteral("page"), QStringLiteral("999"), QStringLiteral("left"),
                                 QStringLiteral("1"), QStringLiteral("Молоко")}))
        << seen.join('|').toStdString();
    EXPECT_EQ(records(QStringLiteral("n.inv")),
              (QStringList{QStringLiteral("100 1000 6250"), QStringLiteral("999 1000 40000"),
                           QStringLiteral("100 1000 6250")}));
}

} // namespace

namespace {

// Weight barcodes: prefix 22 with the weight in the barcode, prefix 21
// without it.
TEST_F(InventWinTest, WeightBarcodesGiveOrNeedTheWeight)
{
    QFile f(QStringLiteral(":/data/tab/kbarcard.xml"));
    ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << m.reg->getErrText().toStdString();
    SpravWgtBar wb;
    SpravWgtBar *savedWb = spravwgtbar;
    spravwgtbar = &wb;
    ASSERT_TRUE(wb.init());
    ASSERT_EQ(wb.dobRec(13, "22", "7A5W1S", 0, true, true, true).code, 0);
    ASSERT_EQ(wb.dobRec(13, "21", "7A1S", 0, true, true, true).code, 0);
    const QByteArray cheese = m.goods({{QStringLiteral("код"), QStringLiteral("2200001")},
                                       {QStringLiteral("название"), QStringLiteral("Сыр")},
                                       {QStringLiteral("цена"), QStringLiteral("100.00")}});
    const QByteArray ham = m.goods({{QStringLiteral("код"), QStringLiteral("2100001")},
                                    {QStringLiteral("название"), QStringLiteral("Ветчина")},
                                    {QStringLiteral("цена"), QStringLiteral("50.00")}});
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("pkm.dbt")), goodsA + goodsB + cheese + ham));
    option("суммировать одинаковые", "-");
    auto digits = [](const char *code) {
        QStringList k;
        for (const char *p = code; *p; ++p)
            k << QString(QLatin1Char(*p));
        return k;
    };
    EXPECT_EQ(count(QStringLiteral("w1.inv"), digits("2200001012345") + QStringList{"ТОВАР", "ИТОГ"}),
              QStringList{QStringLiteral("2200001 1234 12340")});
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
    EXPECT_EQ(count(QStringLiteral("w2.inv"), QStringList{"2", "X"} + digits("2200001012345") + QStringList{"ТОВАР"}),
              QStringList());
    EXPECT_EQ(errors, QStringList{QStringLiteral("Инвентаризация товара: запрещён ввод веса")});
    errors.clear();
    EXPECT_EQ(count(QStringLiteral("w3.inv"), digits("2100001000007") + QStringList{"ТОВАР"}), QStringList());
    EXPECT_EQ(errors, QStringList{QStringLiteral("Инвентаризация товара: требуется ввод веса")});
    errors.clear();
    EXPECT_EQ(count(QStringLiteral("w4.inv"), QStringList{"2", "X"} + digits("2100001000007") + QStringList{"ТОВАР", "ИТОГ"}),
              QStringList{QStringLiteral("2100001 2000 10000")});
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
    spravwgtbar = savedWb;
}

} // namespace

namespace {

const char kInvCutVar[] = "Z7_INVENT_CUT_DIR";

// The child of the power cut: counts goods A into "k.inv" of the shared
// folder with summing on, one unit per count, each count marked in the
// progress file ("B" before ИТОГ, "E" after), until it is killed.
TEST_F(InventWinTest, PowerCutChildLoop)
{
    const QString root = qEnvironmentVariable(kInvCutVar);
    if (root.isEmpty())
        GTEST_SKIP() << "run by InventWinTest.APowerCutLeavesWholeCounts";
    ASSERT_TRUE(useSharedDat(work.path(), root));
    option("суммировать одинаковые", "+");
    QFile progress(root + QStringLiteral("/progress.txt"));
    ASSERT_TRUE(progress.open(QIODevice::WriteOnly | QIODevice::Append));
    ScreenSize screen(600, 800);
    bool ok = false;
    InventWin w(adm.getInvDir(), QStringLiteral("k.inv"), nullptr, &ok);
    ASSERT_TRUE(ok);
    progress.write("S\n");
    progress.flush();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        for (const char *k : {"1", "0", "0", "TOVAR"})
            w.pkHandle(InPsKey(QString::fromLatin1(k), -1, InPsKey::Keyboard, QString()));
        progress.write("B\n");
        progress.flush();
        w.pkHandle(InPsKey(QStringLiteral("ITOG"), -1, InPsKey::Keyboard, QString()));
        progress.write("E\n");
        progress.flush();
    }
}

TEST_F(InventWinTest, APowerCutLeavesWholeCounts)
{
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    const int len = adm.resInvent()->docDsr()->recLen;
    const int trials = killTrials("Z7_POWERCUT_TRIALS", 8);
    QRandomGenerator rng(20261219);
    int counted = 0;
    for (int t = 0; t < trials; ++t) {
        SCOPED_TRACE(t);
        const QString progress = shared.filePath(QStringLiteral("progress.txt"));
        const QString doc = shared.filePath(QStringLiteral("dat/k.inv"));
        QFile::remove(progress);
        QFile::remove(doc);
        ASSERT_TRUE(killChildLater(QStringLiteral("InventWinTest.PowerCutChildLoop"), kInvCutVar, shared.path(),
                                   progress, rng.bounded(5000, 300000)))
            << QString::fromUtf8(readBytes(progress)).right(200).toStdString();
        const QString marks = QString::fromUtf8(readBytes(progress));
        const int done = marks.count(QStringLiteral("E\n"));
        const bool open = marks.endsWith(QStringLiteral("B\n"));
        counted += done;
        const QByteArray recs = readBytes(doc);
        // Whole records only, and one record for the goods.
        ASSERT_EQ(recs.size() % len, 0) << recs.size() << " " << len;
        ASSERT_LE(recs.size() / len, 1);
        int q = 0;
        if (!recs.isEmpty()) {
            QByteArray r = recs.left(len);
            q = TabDsr::intFromRec(&r, adm.resInvent()->kolvoFld);
            EXPECT_EQ(TabDsr::int64FromRec(&r, adm.resInvent()->summaFld), qint64(q) * 6250 / 1000);
        }
        EXPECT_TRUE(q == done * 1000 || (open && q == (done + 1) * 1000))
            << "quantity " << q << " after " << done << " counts" << (open ? " and one begun" : "");
    }
    EXPECT_GT(counted, 0);  // the kills came while counting
    std::printf("inventory power cuts: %d trials, %d counts\n", trials, counted);
}

} // namespace
