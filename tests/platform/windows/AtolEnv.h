#ifndef Z7_TESTS_PLATFORM_WINDOWS_ATOLENV_H
#define Z7_TESTS_PLATFORM_WINDOWS_ATOLENV_H

// An ATOL driver over the scripted library in a private work folder: the
// built-in table descriptions parsed into a table layer of its own, a table
// cache, the administrator's table map, the taxation lists and the terminal
// options, all the program's while the environment lives. The register
// scripted by `scriptRegister` answers a healthy start-up.

#include "Fptr10Double.h"
#include "platform/windows/atol/FrAtolDrv.h"
#include "support/GlobalsGuard.h"
#include "support/TestFiles.h"

#include "directories/Nalogi.h"
#include "settings/NastrTerm.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace z7test {

// A call log compared with its golden file under tests/data/atol/;
// Z7_WRITE_GOLDEN=1 rewrites the file.
inline void expectGolden(const char *name, const QString &log)
{
    const QString file = QString::fromLatin1(name);
    if (qEnvironmentVariableIsSet("Z7_WRITE_GOLDEN")) {
        writeBytes(fixturePath(QStringLiteral("atol"), file), log.toUtf8());
        return;
    }
    EXPECT_EQ(log, QString::fromUtf8(fixture(QStringLiteral("atol"), file))) << name;
}

struct AtolEnv
{
    GlobalsGuard guard;
    TabDsr reg;
    FileKesh kesh;
    SysAdm adm;
    Nalogi nl;
    NastrTerm nt;
    Fptr10Double lib;
    std::unique_ptr<FrAtolDrv> fr;
    bool parsed = true;

    // With a fixture name, the descriptions come from tests/data/atol/<name>
    // in place of the built-in ones.
    explicit AtolEnv(const char *tables = nullptr)
    {
        guard.keep(tabDsr);
        guard.keep(nalogi);
        tabDsr = &reg;
        fileKesh = &kesh;
        sysAdm = &adm;
        nalogi = &nl;
        nastrterm = &nt;
        nl.systBits = QList<int>{1, 2, 4, 8, 16, 32};
        QFile f(tables ? fixturePath(QStringLiteral("atol"), QString::fromUtf8(tables))
                       : QStringLiteral(":/data/tab/kfratoldrv.xml"));
        parsed = reg.xmlFileParser(&f) == 0;
        QFile x(fixturePath(QStringLiteral("atol"), QStringLiteral("ntopt.xml")));
        parsed = parsed && reg.xmlFileParser(&x) == 0;
        QDir().mkpath(guard.path("prm"));
        QDir().mkpath(guard.path("dat"));
        fr.reset(new FrAtolDrv);
        fr->beepWaitMs = 1;
    }

    // The main register on COM3 at 115200 without a search, with an FN.
    static TypeDopOborudFrParam serial()
    {
        TypeDopOborudFrParam p;
        p.name = QStringLiteral("АТОЛ_DRV-ФР");
        p.interface = 1;
        p.port = QStringLiteral("COM3");
        p.portName = QStringLiteral("COM3");
        p.speed = QStringLiteral("115200");
        p.search = QStringLiteral("Не искать");
        p.isMain = true;
        p.hasFn = true;
        return p;
    }

    static TypeDopOborudFrParam ethernet()
    {
        TypeDopOborudFrParam p = serial();
        p.interface = 0;
        p.ipAddress = QStringLiteral("127.0.0.1");
        p.ipPort = 5555;
        return p;
    }

    // A register in fiscal mode, shift 7 open, no receipt, FFD 1.05.
    void scriptRegister()
    {
        QMap<int, QVariant> st;
        st[65592] = 1;      // shift open
        st[65599] = 7;      // shift number
        st[65545] = 0;      // no receipt
        st[65598] = 120;    // document number
        st[65544] = 57;     // model number
        st[65601] = 48;     // line width
        st[65591] = true;
        st[65662] = true;
        st[65707] = true;
        st[65590] = QDateTime(QDate(2026, 12, 18), QTime(10, 30, 15));
        st[65559] = QStringLiteral("00106700000001");
        st[65603] = QStringLiteral("АТОЛ 30Ф");
        lib.answers[QStringLiteral("query_data:0")] = st;
        lib.answers[QStringLiteral("query_data:2")] = {{65604, QStringLiteral("5.8.100")}};
        lib.answers[QStringLiteral("query_data:14")] = {{65592, 1}, {65599, 7}};
        lib.answers[QStringLiteral("query_data:15")] = {{65545, 0}};
        lib.answers[QStringLiteral("fn_query_data:2")] = {{65559, QStringLiteral("9999078900001234")},
                                                          {65636, QStringLiteral("fn v 2.0")},
                                                          {65635, 1},
                                                          {65648, 3}};
        lib.answers[QStringLiteral("fn_query_data:9")] = {{1018, QStringLiteral("7701234567")},
                                                          {1037, QStringLiteral("0000000001012345")},
                                                          {1062, 1},
                                                          {1209, 105}};
        lib.answers[QStringLiteral("fn_query_data:3")] = {{65598, 1}, {65638, 1}};
        lib.answers[QStringLiteral("fn_query_data:5")] = {{65598, 321}, {65626, QStringLiteral("4000123456")}};
        lib.answers[QStringLiteral("fn_query_data:1")] = {{65625, 4}, {65640, 1}};
    }

    // The terminal option "номер чека" in a table of the test's own.
    void setChekNomOption(const QString &value)
    {
        BinTabDsr *dsr = reg.getBinTabDsr(QStringLiteral("Тест/Опции терминала"));
        nt.dsrOpt = dsr;
        nt.fnOpt = QStringLiteral("/prm/ntopt.opt");
        ASSERT_GE(kesh.setFileAttr(nt.fnOpt, dsr), 0);
        ASSERT_EQ(kesh.creFileDflt(nt.fnOpt), 0);
        ASSERT_TRUE(kesh.setReprToFile(nt.fnOpt, 0, QStringLiteral("номер чека"), value));
    }
};

} // namespace z7test

#endif
