#ifndef Z7_TESTS_PLATFORM_WINDOWS_VIKIENV_H
#define Z7_TESTS_PLATFORM_WINDOWS_VIKIENV_H

// A VikiPrint driver over the scripted PiritLib in a private work folder:
// the built-in table descriptions and error table, a table cache, the
// administrator's table map, the taxation lists, the terminal options and
// the XML copies, all the program's while the environment lives, and a
// computer clock fixed at 19.12.2026 10:30:00. The register scripted by
// `scriptRegister` answers a healthy start-up.

#include "PiritDouble.h"
#include "platform/windows/vikiprint/FrVikiPrint.h"
#include "support/GlobalsGuard.h"
#include "support/TestFiles.h"

#include "directories/Nalogi.h"
#include "settings/NastrTerm.h"
#include "settings/ParmXml.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace z7test {

// A call log compared with its golden file under tests/data/vikiprint/;
// Z7_WRITE_GOLDEN=1 rewrites the file.
inline void expectVikiGolden(const char *name, const QString &log)
{
    const QString file = QString::fromLatin1(name);
    if (qEnvironmentVariableIsSet("Z7_WRITE_GOLDEN")) {
        writeBytes(fixturePath(QStringLiteral("vikiprint"), file), log.toUtf8());
        return;
    }
    EXPECT_EQ(log, QString::fromUtf8(fixture(QStringLiteral("vikiprint"), file))) << name;
}

struct VikiEnv
{
    GlobalsGuard guard;
    TabDsr reg;
    FileKesh kesh;
    SysAdm adm;
    Nalogi nl;
    NastrTerm nt;
    ParmXml px;
    PiritDouble lib;
    std::unique_ptr<FrVikiPrint> fr;
    bool parsed = true;
    QDateTime now{QDate(2026, 12, 19), QTime(10, 30, 0)};

    // With a table title, its description of the main register is left
    // out of the built-in ones.
    explicit VikiEnv(bool withErrFile = true, const QString &dropTable = QString())
    {
        guard.keep(tabDsr);
        guard.keep(nalogi);
        guard.keep(parmXml);
        tabDsr = &reg;
        fileKesh = &kesh;
        sysAdm = &adm;
        nalogi = &nl;
        nastrterm = &nt;
        parmXml = &px;
        nl.systBits = QList<int>{1, 2, 4, 8, 16, 32};
        nl.systNames = QStringList{QStringLiteral("ОСН"), QStringLiteral("УСН доход"),
                                   QStringLiteral("УСН доход-расход"), QStringLiteral("ЕНВД"), QStringLiteral("ЕСХН"),
                                   QStringLiteral("ПСН")};
        QFile res(QStringLiteral(":/data/tab/kfrvikiprintdrv.xml"));
        res.open(QIODevice::ReadOnly);
        QString xml = QString::fromUtf8(res.readAll());
        if (!dropTable.isEmpty()) {
            const QString start = QStringLiteral("<td n=\"ФР/ВикиПринт_DRV-ФР/%1/").arg(dropTable);
            const int from = xml.indexOf(start);
            const int to = xml.indexOf(QStringLiteral("</td>"), from);
            if (from >= 0 && to > from)
                xml.remove(from, to + 5 - from);
        }
        writeBytes(guard.path("kfrvikiprintdrv.xml"), xml.toUtf8());
        QFile f(guard.path("kfrvikiprintdrv.xml"));
        parsed = reg.xmlFileParser(&f) == 0;
        QFile x(fixturePath(QStringLiteral("vikiprint"), QStringLiteral("ntopt.xml")));
        parsed = parsed && reg.xmlFileParser(&x) == 0;
        QDir().mkpath(guard.path("prm"));
        QDir().mkpath(guard.path("dat"));
        QDir().mkpath(guard.path("err"));
        QDir().mkpath(guard.path("prmxml"));
        if (withErrFile)
            QFile::copy(QStringLiteral(":/data/err/frvikiprintdrv.err"), guard.path("err/frvikiprintdrv.err"));
        fr.reset(new FrVikiPrint);
        fr->clock = [this] { return now; };
    }

    // The main register on COM3 at 115200.
    static TypeDopOborudFrParam serial(bool main = true)
    {
        TypeDopOborudFrParam p;
        p.name = QStringLiteral("ВикиПринт_DRV-ФР");
        p.interface = 1;
        p.port = QStringLiteral("COM3");
        p.portName = QStringLiteral("COM3");
        p.speed = QStringLiteral("115200");
        p.isMain = main;
        p.hasFn = false;
        return p;
    }

    void answer(const QString &key, const QStringList &fields) { lib.answers[key] = PiritDouble::ok(fields); }

    // A register in fiscal mode, shift 7 open, no document open, its clock
    // in step with the computer's.
    void scriptRegister()
    {
        answer(QStringLiteral("libGetPiritDateTime"), {QStringLiteral("191226"), QStringLiteral("103000")});
        answer(QStringLiteral("libGetKKTInfo:1"), {QStringLiteral("1"), QStringLiteral("00000000001234")});
        answer(QStringLiteral("libGetKKTInfo:3"), {QStringLiteral("3"), QStringLiteral("7701234567")});
        answer(QStringLiteral("libGetKKTInfo:4"), {QStringLiteral("4"), QStringLiteral("0000000001012345")});
        answer(QStringLiteral("libGetKKTInfo:5"), {QStringLiteral("5"), QStringLiteral("181226"), QStringLiteral("184500")});
        answer(QStringLiteral("libGetKKTInfo:7"), {QStringLiteral("7"), QStringLiteral("1234.56")});
        answer(QStringLiteral("libGetKKTInfo:21"), {QStringLiteral("21"), QStringLiteral("3")});
        answer(QStringLiteral("libGetKKTInfo:70"), {QStringLiteral("70"), QStringLiteral("665.1.6")});
        answer(QStringLiteral("libGetKKTInfo:23"), {QStringLiteral("23"), QStringLiteral("1"), QStringLiteral("0"),
                                                     QStringLiteral("0")});
        answer(QStringLiteral("libGetInfoFromECT:1"), {QStringLiteral("1"), QStringLiteral("9999078900001234")});
        answer(QStringLiteral("libGetInfoFromECT:14"),
               {QStringLiteral("14"), QStringLiteral(" fn 2.0 "), QStringLiteral("1"), QStringLiteral("4"),
                QStringLiteral("ФН-1.2"), QStringLiteral("5")});
        answer(QStringLiteral("libGetInfoFromECT:7"), {QStringLiteral("7"), QStringLiteral("0"), QStringLiteral("0"),
                                                        QStringLiteral("0"), QString(), QString()});
        answer(QStringLiteral("libGetInfoFromECT:4"), {QStringLiteral("4"), QStringLiteral("011226"),
                                                        QStringLiteral("090000")});
        answer(QStringLiteral("libGetInfoFromECT:3"), {QStringLiteral("3"), QStringLiteral("15")});
        answer(QStringLiteral("libGetCountersAndRegisters:1"), {QStringLiteral("1"), QStringLiteral("7")});
        answer(QStringLiteral("libGetCountersAndRegisters:2"), {QStringLiteral("2"), QStringLiteral("58")});
        answer(QStringLiteral("libGetPrinterStatus"), {QStringLiteral("0"), QStringLiteral("0")});
        lib.current = 4;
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
