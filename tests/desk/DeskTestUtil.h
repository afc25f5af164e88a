#ifndef Z7_TESTS_DESK_DESKTESTUTIL_H
#define Z7_TESTS_DESK_DESKTESTUTIL_H

// A desk in sales input over the journal model of a temporary work folder:
// the built-in keyboard program expanded into its lists, the desk window
// with the panels of the input row, the log lines collected, a scale that
// answers what the test sets. Keys go in as the desk window hands them on.

#include "../journal/ReceiptTestUtil.h"
#include "../settings/NastrTermFkTestUtil.h"
#include "ScriptFr.h"

#include "support/CutDisk.h"
#include "support/GlobalsGuard.h"

#include "app/ProgramGlobals.h"
#include "app/RazbInp.h"
#include "common/SysLog.h"
#include "desk/Tellor.h"
#include "directories/SpravKas.h"
#include "fiscal/Skidka.h"
#include "fiscal/FiscReg.h"
#include "journal/win/JrnCurChTab.h"
#include "devices/Wgt.h"
#include "settings/XmlParser.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "ui/KasWin.h"
#include "ui/Keys.h"
#include "ui/MLabel.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <memory>

namespace z7test {

// A scale with a weight set by the test; not ok when the weight is negative.
// What the test sets in `during` happens while the scale weighs (a real
// scale lets the events run meanwhile).
class TestScale : public Wgt
{
public:
    int ves = -1;
    std::function<void()> during;
    bool init(const TypeDopOborudParam &) override { return true; }
    void term() override {}
    bool taraReset() override { return true; }
    int getVes(bool *ok) override
    {
        if (during)
            during();
        *ok = ves >= 0;
        return ves < 0 ? 0 : ves;
    }
    QString getErrText() override { return QStringLiteral("Нет связи с весами"); }
};

struct OperList {
    const char *name;
    QList<NArray *> *list;
};

// The lists in the order the loader keeps them ("kasinnpok" is not loaded).
inline QList<OperList> operLists()
{
    return {{"kasprdoper", kasprdopers},       {"kasavtoper", kasavtopers},
            {"kasaltoper", kasaltopers},       {"kaszchoper", kaszchopers},
            {"kasvvdoper", kasvvdopers},       {"kascenatovoper", kascenatovopers},
            {"kasegaismarka", kasegaismarkas}, {"kasegaisean", kasegaiseans},
            {"kasktnmarka", kasktnmarkas},     {"kasktnean", kasktneans},
            {"kasean", kaseans},               {"kasadrpok", kasadrpok},
            {"kasnampok", kasnampok},          {"kastelpok", kastelpok},
            {"kascheks", kascheks},            {"kasdiskkartaoper", kasdiskkartaoper},
            {"kasdigitsoper", kasdigitsoper},  {"kasvzvchekoper", kasvzvchekopers},
            {"kaszaprosoper", kaszaprosoper},  {"kasnomfroper", kasnomfroper},
            {"kasnomotd", kasnomotd}};
}

// Reads a built-in description ("kasopers.xml" of ":/data/sys/") into the
// table descriptions.
inline int parseSys(const QString &dir, const QString &name)
{
    // The screen and keyboard-program tags join the registry once.
    if (tabDsr->findDefTag(QStringLiteral("mopl")) < 0) {
        XmlParser *saved = xmlParser;
        new XmlParser();  // kept: the registry refers to its tags
        xmlParser = saved;
    }
    const QString path = dir + QLatin1Char('/') + name;
    QFile::remove(path);
    QFile::copy(QStringLiteral(":/data/sys/") + name, path);
    QFile f(path);
    return tabDsr->xmlFileParser(&f);
}

class DeskTest : public ReceiptTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReceiptTest::SetUp());
        openDefaults();
        ASSERT_EQ(parseSys(work.path(), QStringLiteral("kasopers.xml")), 0) << tabDsr->getErrText().toStdString();
        ASSERT_EQ(parseSys(work.path(), QStringLiteral("style.xml")), 0) << tabDsr->getErrText().toStdString();
        ASSERT_EQ(parseSys(work.path(), QStringLiteral("errwin.xml")), 0) << tabDsr->getErrText().toStdString();
        // The desk screen as the terminal loads it.
        for (const char *n : {"helpklav.xml", "stdkbd.xml.std", "kas.xml.dk10", "rptlist.xml"})
            ASSERT_EQ(parseSys(work.path(), QString::fromLatin1(n)), 0) << n << tabDsr->getErrText().toStdString();
        JrnCurChTab::install();
        for (const OperList &l : operLists())
            ASSERT_TRUE(RazbInp().toperToLoper(QString::fromLatin1(l.name), QStringLiteral("kasmacro"), l.list));
        sink() = &lines;
        savedHook = SysLog::logLineHook;
        SysLog::logLineHook = []() {
            if (sink())
                sink()->append(SysLog::lastLogText);
        };
        flKeyDbg = true;
        // The keyboard in the Latin layout without Caps Lock, as the program
        // starts, whatever layout a test before switched to.
        guard.keep(rusReg);
        guard.keep(capsLock);
        rusReg = false;
        capsLock = false;
        savedVesi = vesi;
        vesi = &scale;
        dk_width = 1280;  // the screen the built-in descriptions are drawn for
        dk_height = 800;
        // No discount system unless the test puts one in place (the guard
        // puts back what was there).
        skidka = nullptr;
        desk.reset(new Tellor());
        ASSERT_TRUE(desk->init(&parent));
        for (const char *n : {"Chek", "Smena", "Tellor", "Status", "Kolvo", "Poditog", "TekTovar"})
            (new QLabel(desk->kasWin))->setObjectName(QString::fromLatin1(n));
        (new QLineEdit(desk->kasWin))->setObjectName(QStringLiteral("Vvod"));
        desk->kiFindPanels();
        // Keys reach the desk here as the desk window hands them on, never
        // typed into the prompt's text line.
        desk->textEdit = nullptr;
        desk->kasRegim = 1;
        desk->kasActive = true;
        // Receipts are printed, as a shop sets it up: an unprinted sale would
        // ask the buyer's address at its total.
        ASSERT_TRUE(fk.setReprToFile(nt.fnOpt, 0, QStringLiteral("печать чека"), QStringLiteral("+")));
        lines.clear();
    }
    void TearDown() override
    {
        desk.reset();
        JrnCurCh::viewMaker = nullptr;
        SysLog::logLineHook = savedHook;
        sink() = nullptr;
        vesi = savedVesi;
        if (fiscReg == &deskFr)
            fiscReg = savedDeskFr;
        if (spravkas == &deskKas)
            spravkas = savedDeskKas;
        lastFrStat = savedDeskStat;
        for (const OperList &l : operLists()) {
            qDeleteAll(*l.list);
            l.list->clear();
        }
        ReceiptTest::TearDown();
    }

    static QStringList *&sink()
    {
        static QStringList *s = nullptr;
        return s;
    }

    // The kinds of the shift journal's records in order.
    QStringList journal()
    {
        QStringList r;
        for (QByteArray x : journalRecs())
            r << m.model.getStrKop(m.model.getOper(&x));
        return r;
    }

    // One key as the desk window hands it on: a digit, a point or a letter
    // becomes a typed character, any longer name a program key.
    void key(const QString &k)
    {
        if (k.size() == 1)
            desk->pkHandleFK(InPsKey(k, k.at(0).unicode(), InPsKey::Keyboard, k));
        else
            desk->pkHandleFK(InPsKey(k, -1, InPsKey::Keyboard, QString()));
    }
    // Words separated by blanks: numbers are typed character by character,
    // other words are program keys.
    void type(const QString &seq)
    {
        for (const QString &w : seq.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            bool number = true;
            for (QChar c : w)
                if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('-'))
                    number = false;
            if (number && w.size() > 0 && !(w.size() == 2 && w == QLatin1String("-%")))
                for (QChar c : w)
                    key(QString(c));
            else
                key(w);
        }
    }
    // The function keys over their built-in tables, the files named by the
    // built-in table map, so that a test gives a key its program keys in its
    // row as the administrator does.
    void useFunctionKeys()
    {
        QFile map(QStringLiteral(":/data/sys/sysadm.xml"));
        ASSERT_EQ(tabDsr->xmlFileParser(&map), 0) << tabDsr->getErrText().toStdString();
        const QString err = parseFkDescr();
        ASSERT_TRUE(err.isEmpty()) << err.toStdString();
        sysAdm = &sa;
        sa.setKeshFileAttr();
        ASSERT_TRUE(initFk(&nt));
    }
    // A scanner read: its characters and the scanner's end key.
    void scan(const QByteArray &code)
    {
        for (char c : code) {
            if (c == 0x1D) {  // the group separator comes as its own key
                desk->pkHandleFK(InPsKey(QStringLiteral("GS1"), 29, InPsKey::Keyboard, QStringLiteral("GS1")));
                continue;
            }
            const QString s = QString::fromLatin1(&c, 1);
            desk->pkHandleFK(InPsKey(s, static_cast<unsigned char>(c), InPsKey::Keyboard, s));
        }
        desk->pkHandleFK(InPsKey(QStringLiteral("SCANER"), Qt::Key_F35, InPsKey::Scanner, QStringLiteral("SCANER")));
    }
    // The command words the dispatcher's table was given, in order.
    QStringList commands() const
    {
        QStringList r;
        for (const QString &l : lines)
            if (l.startsWith(QLatin1String("Tellor::koHandle: ")))
                r << l.mid(18);
        return r;
    }
    QString label(const char *name) const
    {
        QLabel *l = desk->kasWin->findChild<QLabel *>(QString::fromLatin1(name));
        return l ? l->text() : QString();
    }

    SysAdm sa;  // the table map of useFunctionKeys(); the guard puts sysAdm back first
    GlobalsGuard guard;
    QWidget parent;
    std::unique_ptr<Tellor> desk;
    TestScale scale;
    QStringList lines;

    // A receipt opens only on a register's status and with the cashier's
    // right for a sale: a desk without a register of its test gets a
    // register double, and the cashier every right until the test sets its
    // own cashier directory.
    void openDefaults()
    {
        savedDeskFr = fiscReg;
        savedDeskKas = spravkas;
        savedDeskStat = lastFrStat;
        if (!fiscReg) {
            fiscReg = &deskFr;
            lastFrStat = deskFr.st;
        }
        // A cashier directory left by a start-up test is not this desk's.
        ASSERT_NO_FATAL_FAILURE(defaultRights(deskKas, QStringLiteral("/prm/deskprava.bin")));
        spravkas = &deskKas;
    }
    // The cashier directory's rights table in the file, at its built-in
    // defaults: every operation the cashier's own. The caller puts the
    // directory in place.
    void defaultRights(SpravKas &kas, const QString &fn)
    {
        QFile rights(QStringLiteral(":/data/tab/kprpolpr.xml"));
        ASSERT_EQ(tabDsr->xmlFileParser(&rights), 0) << tabDsr->getErrText().toStdString();
        kas.prdsDsr = tabDsr->getBinTabDsr(QStringLiteral("Права и пользователи/Права доступа"));
        ASSERT_NE(kas.prdsDsr, nullptr);
        kas.prdsFn = fn;
        table(kas.prdsFn, kas.prdsDsr);
        kas.oprPrava = QStringList{QStringLiteral("-"), QStringLiteral("Кассир"), QStringLiteral("Админ")};
    }
    // The goods directory's file "/dat/pkm.dbt" holding the records.
    void goodsFile(const QByteArray &records)
    {
        m.sprav.tovFn = QStringLiteral("/dat/pkm.dbt");
        QFile f(work.path() + m.sprav.tovFn);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(records);
    }
    ScriptFr deskFr;
    SpravKas deskKas;

private:
    void (*savedHook)() = nullptr;
    Wgt *savedVesi = nullptr;
    FiscReg *savedDeskFr = nullptr;
    SpravKas *savedDeskKas = nullptr;
    FrTypeStat savedDeskStat;
};

// Runs a registration with the power going as it removes its register's
// copy ("lastchek0.jrn.log"), after its journal write: before the removal,
// or right after it; false when it never came there. The disk below the
// work folder's "dat" (datFolder) stops then, as at a power cut, and what
// was not synced is lost; what the run does in memory after it is the
// test's to take back.
inline bool cutAtTheCopysRemoval(const QString &datFolder, bool after, const std::function<void()> &registration)
{
    CutDisk disk(datFolder);
    if (!disk.ready())
        return false;
    bool journalled = false, cut = false;
    disk.onChange = [&](int n) {
        const QString c = disk.changes().last();
        if (c.startsWith(QStringLiteral("write pkm.jrn ")))
            journalled = true;
        if (!cut && journalled && c == QStringLiteral("remove lastchek0.jrn.log")) {
            cut = true;
            disk.cutAt(after ? n + 1 : n, Tear::Before);
        }
    };
    disk.count();
    registration();
    disk.onChange = nullptr;
    disk.powerOff();
    return cut;
}

} // namespace z7test

#endif
