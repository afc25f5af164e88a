// The Korvex link's inventory unload (the list of the inventory documents,
// its keys, the documents sent to the exchange folder, a USB stick and an
// FTP server on the loopback) and the print of the stock rests, with a
// recording window double standing for the window floor.
#include "KorvexEnv.h"

#include "admin/KasAdmRpt.h"
#include "MDeviceFiles.h"
#include "common/NetObmen.h"
#include "net/Obmen.h"
#include "fiscal/FmtChk.h"
#include "fiscal/RecFr.h"
#include "net/FtpServerProc.h"
#include "settings/NastrTerm.h"
#include "support/FakeRunner.h"
#include "tables/BinTabDsr.h"

#include <QSignalSpy>

using namespace z7test;

namespace {

// The window of the window floor: what the link asked of it.
struct SelWinDouble : SelWinFlow::Win {
    QStringList *calls;
    explicit SelWinDouble(QStringList *c) : calls(c) {}
    ~SelWinDouble() override { *calls << QStringLiteral("deleted"); }
    bool openWin(const QString &file, const QString &title, int row, int column) override
    {
        *calls << QStringLiteral("open %1 %2 %3").arg(title).arg(row).arg(column);
        return !file.isEmpty();
    }
    void closeWin() override { *calls << QStringLiteral("close"); }
    void slDn() override { *calls << QStringLiteral("dn"); }
    void reOutTabWid() override { *calls << QStringLiteral("redraw"); }
    void setFile(int row) override { *calls << QStringLiteral("reload %1").arg(row); }
};

// No network for the check before an FTP unload.
class NoNet : public Obmen
{
public:
    bool testNet(const QString &) override { return false; }
};

class KorvexInv : public KorvexEnv
{
protected:
    void SetUp() override
    {
        KorvexEnv::SetUp();
        if (HasFatalFailure())
            return;
        static bool loaded = false;
        if (!loaded) {
            for (const QString &name : {QStringLiteral(":/data/tab/kduszelmarvigr.xml"), QStringLiteral(":/data/tab/kobmen.xml"),
                                        fixturePath(QStringLiteral("korvex_inv"), QStringLiteral("invdsr.xml"))}) {
                QFile f(name);
                ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << name.toStdString() << tabDsr->getErrText().toStdString();
            }
            loaded = true;
        }
        sa.setKeshFileAttr();
        keptAdm = kasadmrpt;
        kasadmrpt = &adm;
        adm.m_flInvInitOk = true;
        adm.m_invDsr = tabDsr->getBinTabDsr(QStringLiteral("ТестКорвексИнв"));
        ASSERT_NE(adm.m_invDsr, nullptr);
        keptNt = nastrterm;
        nastrterm = &nt;
        nt.nomKkm = nt.nomKkm2 = QStringLiteral("07");
        keptUsb = lastInsertUSBDev;
        dk.dirUnld = QStringLiteral("out");
        keptMaker = SelWinFlow::setMaker([this](const QString &screen, BinTabDsr *, QWidget *,
                                         std::function<void(const QString &, int)>) {
            calls << QStringLiteral("make ") + screen;
            return new SelWinDouble(&calls);
        });
        QObject::connect(&dk, &DusKorvex::snEndRpt, [this](TypeErrRpt r) { ends << r; });
        QObject::connect(&dk, &DusKorvex::snBegProcDev, [this](QString t) { labels << QStringLiteral("+") + t; });
        QObject::connect(&dk, &DusKorvex::snEndProcDev, [this](QString t) { labels << QStringLiteral("-") + t; });
    }
    void TearDown() override
    {
        SelWinFlow::setMaker(keptMaker);
        kasadmrpt = keptAdm;
        nastrterm = keptNt;
        lastInsertUSBDev = keptUsb;
        static_cast<void>(ftpNetObmenEnd(QString())); // frees the channel; refused when it is free already
        KorvexEnv::TearDown();
    }
    QString dat(const QString &name) const { return wd.path(QStringLiteral("/dat/") + name); }
    // An inventory document of n records (code, barcode, quantity) and a
    // few bytes more when asked.
    void document(const QString &name, int n, int extra = 0)
    {
        QByteArray bytes;
        BinTabDsr *d = adm.m_invDsr;
        for (int i = 1; i <= n; ++i) {
            int bad = 0;
            std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(
                d, {QString::number(i), QStringLiteral("46000000000%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("%1.5").arg(i)},
                &bad, true, nullptr, false));
            ASSERT_EQ(bad, -1);
            bytes += *rec;
        }
        bytes += QByteArray(extra, 'x');
        ASSERT_TRUE(writeBytes(dat(name), bytes));
    }
    QString column(const char *field)
    {
        QStringList l;
        for (int r = 0; r < fk.getRowsOfFile(dk.invSfFn, false); ++r)
            l << fk.getReprFromFile(dk.invSfFn, r, QString::fromUtf8(field), QString()).trimmed();
        return l.join(QLatin1Char('|'));
    }
    int start() { return dk.execReport(QStringLiteral("Vrx: Выгрузка инвентаризации"), nullptr, nullptr); }
    QString out(const QString &name) const { return sobmPath + QStringLiteral("/out/") + name; }

    KasAdmRpt adm;
    KasAdmRpt *keptAdm = nullptr;
    NastrTerm nt;
    NastrTerm *keptNt = nullptr;
    QString keptUsb;
    SelWinFlow::Maker keptMaker;
    QStringList calls, labels;
    QList<TypeErrRpt> ends;
};

TEST_F(KorvexInv, TheListOfTheDocumentsAndItsKeys)
{
    adm.m_flInvInitOk = false;
    EXPECT_EQ(start(), 1);
    EXPECT_EQ(dk.getLastMsg(),
              QStringLiteral("Tellor Korvex. Выгрузка инвентаризации. Ошибки при инициализации. См. протокол."));
    adm.m_flInvInitOk = true;
    EXPECT_EQ(start(), 1);
    EXPECT_EQ(dk.getMsgText(), QStringLiteral("Tellor Korvex. Нет файлов инвентаризации"));
    EXPECT_TRUE(calls.isEmpty());

    // 10 records and a few bytes are 10; a document with its flag is sent
    document(QStringLiteral("0001.inv"), 10, 7);
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("0001.ino")), ""));
    document(QStringLiteral("0002.inv"), 2);
    EXPECT_EQ(start(), rcRptCont) << dk.getLastMsg().toStdString();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("make Выгрузка инвентаризации"),
                                  QStringLiteral("open Vrx: Выгрузка инвентаризации 0 0")}));
    EXPECT_EQ(column("файл"), QStringLiteral("0001.inv|0002.inv"));
    EXPECT_EQ(column("размер"), QStringLiteral("10|2"));
    EXPECT_EQ(column("выгружен"), QStringLiteral("+|"));
    EXPECT_EQ(fk.getReprFromFile(dk.invSfFn, 1, QStringLiteral("время"), QString()),
              QFileInfo(dat(QStringLiteral("0002.inv"))).lastModified().toString(QStringLiteral("HH:mm")));

    calls.clear();
    dk.slVigrInvent(QStringLiteral("OTMETTEK"), 1);
    EXPECT_EQ(column("выгрузить"), QStringLiteral("|+"));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("dn"), QStringLiteral("redraw")}));
    dk.slVigrInvent(QStringLiteral("OTMETTEK"), 1);
    dk.slVigrInvent(QStringLiteral("OTMETTEK"), 9);   // no such row
    EXPECT_EQ(column("выгрузить"), QStringLiteral("|"));
    dk.slVigrInvent(QStringLiteral("OTMETVSE"), 0);
    EXPECT_EQ(column("выгрузить"), QStringLiteral("+|+"));
    dk.slVigrInvent(QStringLiteral("OCHISTVSE"), 0);
    EXPECT_EQ(column("выгрузить"), QStringLiteral("|"));
    // only those not sent stay, and may be marked again
    calls.clear();
    dk.slVigrInvent(QStringLiteral("OSTNEVIGR"), 0);
    EXPECT_EQ(column("файл"), QStringLiteral("0002.inv"));
    EXPECT_EQ(calls, QStringList{QStringLiteral("reload 0")});
    // a source key with nothing marked: the window goes, nothing is sent
    dk.slVigrInvent(QStringLiteral("LOC"), 0);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 0);
    EXPECT_EQ(ends.at(0).text, QStringLiteral("Нет файлов для выгрузки."));
    EXPECT_EQ(ends.at(0).text2, QStringLiteral("Vrx: Выгрузка инвентаризации"));
    EXPECT_EQ(dk.selWin(), nullptr);
    EXPECT_TRUE(labels.isEmpty());

    // every document sent: "OSTNEVIGR" ends the report
    ASSERT_TRUE(writeBytes(dat(QStringLiteral("0002.ino")), ""));
    ends.clear();
    EXPECT_EQ(start(), rcRptCont);
    dk.slVigrInvent(QStringLiteral("OSTNEVIGR"), 0);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 1);
    EXPECT_EQ(ends.at(0).text, QStringLiteral("Нет невыгруженных файлов инвентаризации."));
    EXPECT_EQ(dk.selWin(), nullptr);

    // "VIHOD" ends with nothing; no window of the floor: the report says so
    ends.clear();
    EXPECT_EQ(start(), rcRptCont);
    dk.slVigrInvent(QStringLiteral("VIHOD"), 0);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 0);
    EXPECT_TRUE(ends.at(0).text.isEmpty());
    SelWinFlow::setMaker(nullptr);
    EXPECT_EQ(start(), 1);
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Tellor Korvex. Ошибки инициализации окна"));
}

TEST_F(KorvexInv, DocumentsGoToTheFolderAndAreFlagged)
{
    document(QStringLiteral("0001.inv"), 1);
    document(QStringLiteral("0002.inv"), 3, 5);
    document(QStringLiteral("0003.inv"), 1);
    EXPECT_EQ(start(), rcRptCont);
    dk.slVigrInvent(QStringLiteral("OTMETTEK"), 1);
    dk.slVigrInvent(QStringLiteral("LOC"), 0);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 0) << ends.at(0).text.toStdString();
    EXPECT_EQ(ends.at(0).text, QStringLiteral("Tellor Korvex. Выгрузка файлов инвентаризации: выгружены."));
    EXPECT_EQ(readBytes(out(QStringLiteral("0002.inv"))),
              QByteArray("1;4600000000001;1.500;\r\n2;4600000000002;2.500;\r\n3;4600000000003;3.500;\r\n"));
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("0002.inv.part"))));
    EXPECT_TRUE(QFileInfo::exists(dat(QStringLiteral("0002.ino"))));
    EXPECT_FALSE(QFileInfo::exists(dat(QStringLiteral("0001.ino"))));
    EXPECT_EQ(labels, (QStringList{QStringLiteral("+Vrx:Лок.ВИ"), QStringLiteral("-Vrx:Лок.ВИ")}));

    // one of three chosen cannot be read: the others are written and
    // flagged, the run fails
    ends.clear();
    EXPECT_EQ(start(), rcRptCont);
    EXPECT_EQ(column("выгружен"), QStringLiteral("|+|"));
    dk.slVigrInvent(QStringLiteral("OTMETVSE"), 0);
    ASSERT_TRUE(QFile::remove(dat(QStringLiteral("0003.inv"))));
    dk.slVigrInvent(QStringLiteral("LOC"), 0);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 1);
    EXPECT_TRUE(ends.at(0).text.contains(QStringLiteral("Выгрузка файлов инвентаризации: не открыт файл <%1>.")
                                             .arg(dat(QStringLiteral("0003.inv")))))
        << ends.at(0).text.toStdString();
    EXPECT_TRUE(ends.at(0).text.endsWith(QStringLiteral("выгружены с ошибками."))) << ends.at(0).text.toStdString();
    EXPECT_TRUE(QFileInfo::exists(dat(QStringLiteral("0001.ino"))));
    EXPECT_FALSE(QFileInfo::exists(dat(QStringLiteral("0003.ino"))));
}

TEST_F(KorvexInv, ToTheStickMountedAndUnmounted)
{
    QTemporaryDir machine, stick;
    const QString keptRoot = MDeviceFiles::root();
    MDeviceFiles::setRoot(machine.path());
    ASSERT_TRUE(QDir().mkpath(machine.path() + QStringLiteral("/dev")));
    ASSERT_TRUE(QDir().mkpath(machine.path() + QStringLiteral("/proc")));
    ASSERT_TRUE(writeBytes(machine.path() + QStringLiteral("/dev/sdb1"), ""));
    ASSERT_TRUE(writeBytes(machine.path() + QStringLiteral("/proc/mounts"),
                           QStringLiteral("/dev/sdb1 %1 vfat rw 0 0\n").arg(stick.path()).toUtf8()));
    FakeRunner runner;
    dk.usbDir = stick.path();
    lastInsertUSBDev = QStringLiteral("sdb1");
    document(QStringLiteral("0005.inv"), 1);
    EXPECT_EQ(start(), rcRptCont);
    dk.slVigrInvent(QStringLiteral("OTMETVSE"), 0);
    dk.slVigrInvent(QStringLiteral("USB"), 0);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 0) << ends.at(0).text.toStdString();
    EXPECT_EQ(readBytes(stick.path() + QStringLiteral("/out/0005.inv")), QByteArray("1;4600000000001;1.500;\r\n"));
    EXPECT_TRUE(QFileInfo::exists(dat(QStringLiteral("0005.ino"))));
    QStringList seen;
    for (const auto &c : runner.calls)
        seen << (c.program + QLatin1Char(' ') + c.args.join(QLatin1Char(' '))).trimmed();
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), QStringLiteral("mount -t vfat -o nosuid,nodev,noexec /dev/sdb1 ") + stick.path());
    EXPECT_EQ(seen.last(), QStringLiteral("umount ") + stick.path());
    EXPECT_EQ(labels, (QStringList{QStringLiteral("+Vrx:USB.ВИ"), QStringLiteral("-Vrx:USB.ВИ")}));

    // a folder value ending "/*": the operator chooses the folder; leaving
    // the chooser stops the unload and the stick is unmounted
    dk.dirUnld = QStringLiteral("out/*");
    QStringList asked;
    const DusKorvex::FolderChoiceHook keptChoice =
        DusKorvex::setFolderChoiceHook([&](const QString &start, QWidget *, bool *ok) {
            asked << start;
            *ok = false;
            return QString();
        });
    runner.calls.clear();
    ends.clear();
    EXPECT_EQ(start(), rcRptCont);
    dk.slVigrInvent(QStringLiteral("OTMETVSE"), 0);
    dk.slVigrInvent(QStringLiteral("USB"), 0);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 1);
    EXPECT_TRUE(ends.at(0).text.contains(QStringLiteral("папка не выбрана."))) << ends.at(0).text.toStdString();
    EXPECT_EQ(asked, QStringList{stick.path() + QStringLiteral("/out")});
    ASSERT_FALSE(runner.calls.isEmpty());
    EXPECT_EQ(runner.calls.last().program, QStringLiteral("umount"));
    DusKorvex::setFolderChoiceHook(keptChoice);
    MDeviceFiles::setRoot(keptRoot);
}

TEST_F(KorvexInv, FtpRefusedWhileTheSlotIsHeldOrTheNetworkIsDown)
{
    document(QStringLiteral("0001.inv"), 1);
    Obmen *kept = obmen;
    NoNet noNet;
    obmen = &noNet;
    const struct {
        bool held;
        const char *text;
    } cases[] = {{true, "Идёт обмен по сети, повторите позже."}, {false, "Нет связи по сети, повторите позже."}};
    for (const auto &c : cases) {
        if (c.held) {
            ASSERT_TRUE(ftpNetObmenBeg(QStringLiteral("other")));
        }
        ends.clear();
        EXPECT_EQ(start(), rcRptCont);
        dk.slVigrInvent(QStringLiteral("OTMETVSE"), 0);
        dk.slVigrInvent(QStringLiteral("FTP"), 0);
        ASSERT_EQ(ends.size(), 1);
        EXPECT_EQ(ends.at(0).code, 0);
        EXPECT_EQ(ends.at(0).text, QString::fromUtf8(c.text));
        EXPECT_EQ(ftpNetObmenFl, c.held) << "the other's slot stays; the link's own is released";
        EXPECT_TRUE(labels.isEmpty());
        EXPECT_EQ(ftpNetObmenEnd(QStringLiteral("other")), c.held) << "only a held slot is released";
    }
    EXPECT_FALSE(QFileInfo::exists(dat(QStringLiteral("0001.ino"))));
    obmen = kept;
}

class KorvexInvFtp : public KorvexInv
{
protected:
    void SetUp() override
    {
        KorvexInv::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("out")));
        ASSERT_TRUE(server.start(root.path(), QStringLiteral("kassa"), QStringLiteral("pw-7"))) << server.error.toStdString();
        savedObmen = obmen;
        obmen = &transport;
        ASSERT_TRUE(transport.init());
        // no network check: nothing but the loopback is reached
        ASSERT_TRUE(fk.setReprToFile(sa.getBinFileName(QStringLiteral("Обмен/"), QStringLiteral("Опции")), 0,
                         QStringLiteral("проверка сети перед обменом"), QStringLiteral("-")));
        ASSERT_TRUE(transport.init());
        const QString ftp = sa.getBinFileName(QStringLiteral("Обмен/"), QStringLiteral("Параметры FTP"));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("адрес сервера"), QStringLiteral("127.0.0.1:%1").arg(server.port)));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("пользователь"), QStringLiteral("kassa")));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("пароль"), QStringLiteral("pw-7")));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("таймаут установки связи"), QStringLiteral("00:00:05")));
        ASSERT_TRUE(fk.setReprToFile(ftp, 0, QStringLiteral("таймаут потери связи"), QStringLiteral("00:00:05")));
        transport.resetTab(QStringLiteral("Параметры FTP"));
        transport.slFtpAbort(QStringLiteral("test"));
    }
    void TearDown() override
    {
        obmen = savedObmen;
        KorvexInv::TearDown();
    }
    QTemporaryDir root;
    nettest::FtpServerProc server;
    Obmen transport;
    Obmen *savedObmen = nullptr;
};

TEST_F(KorvexInvFtp, DocumentsUploadedWithTheDeskHead)
{
    document(QStringLiteral("0001.inv"), 2);
    document(QStringLiteral("0002.inv"), 1);
    EXPECT_EQ(start(), rcRptCont);
    dk.slVigrInvent(QStringLiteral("OTMETVSE"), 0);
    // the unreadable one is not sent and the run says so; the other goes
    ASSERT_TRUE(QFile::remove(dat(QStringLiteral("0002.inv"))));
    dk.slVigrInvent(QStringLiteral("FTP"), 0);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 1) << ends.at(0).text.toStdString();
    EXPECT_TRUE(ends.at(0).text.contains(QStringLiteral("не открыт файл"))) << ends.at(0).text.toStdString();
    EXPECT_EQ(readBytes(root.path() + QStringLiteral("/out/0001.inv")),
              QByteArray("#\r\n7\r\n\r\n1;4600000000001;1.500;\r\n2;4600000000002;2.500;\r\n"));
    EXPECT_FALSE(QFileInfo::exists(root.path() + QStringLiteral("/out/0001.inv.part")));
    EXPECT_TRUE(QFileInfo::exists(dat(QStringLiteral("0001.ino"))));
    EXPECT_FALSE(QFileInfo::exists(dat(QStringLiteral("0002.ino"))));
    EXPECT_FALSE(ftpNetObmenFl);
    EXPECT_EQ(labels, (QStringList{QStringLiteral("+Vrx:FTP.ВИ"), QStringLiteral("-Vrx:FTP.ВИ")}));

    // the desk number is read as a number: "" stands for desk 1
    nt.nomKkm.clear();
    ends.clear();
    EXPECT_EQ(start(), rcRptCont);
    dk.slVigrInvent(QStringLiteral("OTMETVSE"), 0);
    dk.slVigrInvent(QStringLiteral("FTP"), 0);
    ASSERT_EQ(ends.size(), 1);
    EXPECT_EQ(ends.at(0).code, 0) << ends.at(0).text.toStdString();
    EXPECT_TRUE(readBytes(root.path() + QStringLiteral("/out/0001.inv")).startsWith("#\r\n1\r\n\r\n1;"));
}

// The stock rests printed on the main register between the template's
// head and end, one section a goods line numbered from 1.
class KorvexOstPrint : public KorvexEnv
{
protected:
    void SetUp() override
    {
        KorvexEnv::SetUp();
        if (HasFatalFailure())
            return;
        static bool loaded = false;
        if (!loaded) {
            QFile f(QStringLiteral(":/data/sys/kvrxost.xml"));
            ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << tabDsr->getErrText().toStdString();
            loaded = true;
        }
        ASSERT_EQ(fc.init(&fr, QStringLiteral("тест")), 1);
        fr.fmtChk = &fc;
        kept = fiscReg;
        fiscReg = &fr;
        ASSERT_TRUE(writeBytes(dk.ostCsvFn, cp1251Of(QStringLiteral("123;Молоко;1,500\r\n7;Хлеб;12\r\n"))));
        ASSERT_EQ(dk.ostToBin(), 0);
    }
    void TearDown() override
    {
        fiscReg = kept;
        fr.fmtChk = nullptr;
        KorvexEnv::TearDown();
    }
    RecFr fr;
    FmtChk fc;
    FiscReg *kept = nullptr;
};

TEST_F(KorvexOstPrint, HeadOneSectionAGoodsAndTheEnd)
{
    EXPECT_EQ(dk.printRptOst(), 0) << dk.getLastMsg().toStdString();
    EXPECT_EQ(fr.docs, (QStringList{QStringLiteral("openNfcChek 6"), QStringLiteral("closeNfcChek")}));
    EXPECT_EQ(fr.lines.join(QLatin1Char('\n')) + QLatin1Char('\n'),
              QString::fromUtf8(readBytes(fixturePath(QStringLiteral("korvex_inv"), QStringLiteral("ostatki_tape.txt")))));

    // a register error ends the print with its text; the document closes
    fr.lines.clear();
    fr.docs.clear();
    fr.failAt = 3;
    EXPECT_EQ(dk.printRptOst(), 1);
    EXPECT_EQ(fr.lines.size(), 3);
    EXPECT_EQ(fr.docs.last(), QStringLiteral("closeNfcChek"));
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Tellor Korvex. ") + fr.getErrText(77));
}

// FIXED: without the report's format no blank document is printed; the
// operator is told.
TEST_F(KorvexOstPrint, NoFormatNoBlankDocument)
{
    fr.fmtChk = nullptr;
    EXPECT_EQ(dk.printRptOst(), 1);
    EXPECT_TRUE(fr.docs.isEmpty()) << fr.docs.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(dk.getLastMsg(), QStringLiteral("Tellor Korvex. Нет формата отчёта по остаткам."));
}

} // namespace
