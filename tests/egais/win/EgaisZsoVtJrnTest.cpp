// Opening of tare over a shift journal made by the journal's own builders:
// the report of the shift's acts printed on the software register (of the
// device floor, hence this folder), and the openings of a shift gathered
// into one act.
#include "devices/FrSimTestUtil.h"
#include "journal/JrnModelTestUtil.h"
#include "egais/AvtRptDouble.h"
#include "egais/EgaisTellor.h"
#include "egais/EgaisZsoEnv.h"

#include "fiscal/FiscReg.h"
#include "journal/JrnSmen.h"

#include <QFile>

using namespace z7test;

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// The software register with a paper-out after the n-th printed line.
class PaperFrSim : public FileFrSim
{
public:
    int printLine(QString text, int align) override
    {
        if (lines++ == paperOutAt)
            return 14;
        return FileFrSim::printLine(text, align);
    }
    int closeNfcChek() override
    {
        ++closes;
        return FileFrSim::closeNfcChek();
    }
    int lines = 0, paperOutAt = -1, closes = 0;
};

class EgaisZsoVtJrnTest : public EgaisZsoEnv
{
protected:
    void SetUp() override
    {
        g.keep(pegaiskas);
        g.keep(fiscReg);
        g.keep(jrnsmen);
        g.keep(lastFrStat);
        g.keep(AvtRptServices::services);
        AvtRptServices::services = &aws;
        ASSERT_TRUE(jm.model.init());
        ASSERT_TRUE(startAll());
        // The software register's tables in the same registry.
        for (const char *res : {":/data/tab/kfrsimprn.xml", ":/data/sys/trprfmtsys.xml", ":/data/usr/trprfmtusr.xml"}) {
            QFile f(QString::fromLatin1(res));
            ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << res;
        }
        for (const char *d : {"prm", "dat"})
            QDir().mkpath(g.path(QString::fromLatin1(d)));
        copyFrSimWorkFiles(g.path(QString()));
        ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
        jrnsmen = &js;
        pegaiskas = &eg;
        fr.clock = [] { return QDateTime(QDate(2026, 12, 17), QTime(10, 0)); };
        TypeDopOborudFrParam p;
        p.isMain = true;
        ASSERT_LE(fr.init(p), 1);
        fr.charLine = 40;
        fiscReg = &fr;
        QFile::remove(fr.tapePath());
        vodka = jm.goods({{u("штрихкод"), QStringLiteral("4600000000028")}, {u("код"), QStringLiteral("28")},
                          {u("название"), u("Водка")}, {u("цена"), QStringLiteral("450.00")}});
    }
    // One opening-of-tare receipt of the shift, as the desk journals it.
    void opening(int nom, const QString &pref, const QByteArray &mark)
    {
        Jrn &j = jm.model;
        const QDate d(2026, 12, 17);
        const QTime t(9, 30);
        shift += j.creKasIdfRec(QStringLiteral("VSKTNACH"), QStringLiteral("01"), 3, nom, 22, 0, d, t, KoefOpl(), 12,
                                u("Иванова"), 1, 1);
        shift += j.creTovRec(QStringLiteral("TOV"), 1000, 45000, vodka);
        const int len = j.egmText->len;
        const char *names[] = {"EGAISM1", "EGAISM2", "EGAISM3"};
        for (int k = 0; k < 3; ++k)
            shift += j.creEGAIST(QString::fromLatin1(names[k]), 0, QString::fromLatin1(mark.mid(k * len, len)));
        if (!pref.isEmpty())
            shift += j.creTXTM(QStringLiteral("TEXTM"), j.getTextmTip(QStringLiteral("VTPREF")), pref);
        shift += j.creKasIdfRec(QStringLiteral("VSKTKON"), QStringLiteral("01"), 3, nom, 22, 0, d, t, KoefOpl(), 12,
                                u("Иванова"), 1, 1);
    }
    void writeShift(int z)
    {
        const QString ffn = srabPath + js.getJrnSmenRabFn(ParaZI(z, 0), QString());
        QDir().mkpath(QFileInfo(ffn).path());
        writeBytes(ffn, shift);
    }
    void act(const QString &pref, const char *state, const char *kom)
    {
        const QString ffn = zso.vtDir + pref + QStringLiteral("_akt.bin");
        ASSERT_GE(fk.setFileAttrIfNew(ffn, zso.alkSpisAktDsr, false, false, true), 0);
        ASSERT_TRUE(fk.setFile(ffn, QByteArray()));
        ASSERT_EQ(fk.dobavRecDflt(ffn, 1), 0);
        ASSERT_TRUE(fk.setReprToFile(ffn, 0, u("состояние"), u(state)));
        ASSERT_TRUE(fk.setReprToFile(ffn, 0, u("комент.Ответа"), u(kom)));
    }
    // The printed texts of the print file, without the line frame, up to
    // the register's own closing lines.
    QStringList printed() const
    {
        QStringList out;
        for (const QString &l : QString::fromUtf8(readBytes(fr.tapePath())).split(QStringLiteral("\r\n"))) {
            if (!l.startsWith(QStringLiteral("pl0_")))
                continue;
            const QString text = l.mid(l.indexOf(QLatin1Char('|')) + 1).chopped(1);
            if (text.startsWith(QStringLiteral("-----")))
                break;
            out << text;
        }
        return out;
    }
    static QByteArray markOf(char c) { return QByteArray(68, c); }
    // The option of one act a shift, the bottle in the hall directory, and
    // the transport module that takes the act and conducts it.
    void readyForShiftRun()
    {
        QDir().mkpath(glob.prhDir);
        ASSERT_TRUE(fk.setReprToFile(alkOptVtFn, 0, u("списание"), u("в конце смены по отдельному отчёту")));
        ASSERT_EQ(zso.alkInitParm(), 0);
        zso.avt.tickMs = 0;
        zso.spisParamWaitSec = 0;
        zso.alkMesto = u("Зал");
        zso.alkSpravVid = u("Весь алкоголь");
        ASSERT_EQ(zso.alkSetParm(), 0);
        ASSERT_EQ(fk.dobavRecDflt(zso.spravFfn, 1), 0);
        ASSERT_TRUE(fk.setReprToFile(zso.spravFfn, 0, u("производитель:принадлежность"), QStringLiteral("UL")));
        ASSERT_TRUE(fk.setReprToFile(zso.spravFfn, 0, u("название"), u("Водка")));
        ASSERT_TRUE(fk.setReprToFile(zso.spravFfn, 0, u("алк.код"), QStringLiteral("AC-V")));
        ASSERT_TRUE(fk.setReprToFile(zso.spravFfn, 0, u("штрихкод"), QStringLiteral("4600000000028")));
        peer.on("GET", "/diagnosis", "<a><CN>030000123456</CN></a>");
        peer.on("GET", "/opt/in", "<?xml version=\"1.0\"?><A></A>");
        peer.on("POST", "/opt/in/ActWriteOffShop_v2", QByteArray("<A><url>kv-s</url><sign/><ver/></A>"));
        peer.on("GET", "/opt/out",
                "<?xml version=\"1.0\"?><A><url replyId=\"kv-s\">" + peer.url(QStringLiteral("/opt/out/Ticket/3")).toUtf8()
                    + "</url></A>");
        peer.on("GET", "/opt/out/Ticket/3",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ns:Documents xmlns:ns=\"http://fsrar.ru/WEGAIS/WB_DOC_SINGLE_01\" "
                "xmlns:tc=\"http://fsrar.ru/WEGAIS/Ticket\"><ns:Document><ns:Ticket><tc:OperationResult><tc:OperationResult>"
                "Accepted</tc:OperationResult><tc:OperationComment>ок</tc:OperationComment></tc:OperationResult></ns:Ticket>"
                "</ns:Document></ns:Documents>");
        peer.on("DELETE", "/opt/out/Ticket/3", QByteArray());
    }
    int posts() const
    {
        int n = 0;
        for (const QByteArray &l : peer.lines())
            n += l.startsWith("POST") ? 1 : 0;
        return n;
    }

    AvtRptServicesDouble aws;
    JrnModel jm;
    JrnSmen js;
    EgaisTellor eg;
    PaperFrSim fr;
    QByteArray vodka, shift;
};

} // namespace

TEST_F(EgaisZsoVtJrnTest, TheReportOfAShiftOnTheRegister)
{
    // A long text goes in pieces of the register's line.
    ASSERT_EQ(zso.frPrint(QString(100, QLatin1Char('x'))), 0);
    EXPECT_EQ(printed(), (QStringList{QString(40, QLatin1Char('x')), QString(40, QLatin1Char('x')), QString(20, QLatin1Char('x'))}));

    // A shift without openings: the two heading lines only.
    writeShift(11);
    QFile::remove(fr.tapePath());
    ASSERT_EQ(zso.alkVtSmenPrintAkti(ParaZI(11, 0), nullptr), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(printed(), (QStringList{u("Отчёт по актам вскрытия тары"), u("Смена 11")}));

    // Conducted: the separator and the comment; an empty comment nothing;
    // any other state its five lines.
    act(QStringLiteral("v0012_0001"), "акт проведён", "Проведено");
    act(QStringLiteral("v0012_0002"), "акт проведён", "");
    act(QStringLiteral("v0012_0003"), "акт не принят", "Нет остатка");
    opening(41, QStringLiteral("v0012_0001"), markOf('A'));
    opening(42, QStringLiteral("v0012_0002"), markOf('B'));
    opening(43, QStringLiteral("v0012_0003"), markOf('C'));
    writeShift(12);
    lastFrStat.lastShift = 12;
    QFile::remove(fr.tapePath());
    const int closes = fr.closes;
    ASSERT_EQ(zso.alkVtSmenLastZPrintAkti(nullptr), 0) << zso.getLastMsg().toStdString();
    const QString c = QString::fromLatin1(markOf('C'));
    EXPECT_EQ(printed(), (QStringList{u("Отчёт по актам вскрытия тары"), u("Смена 12"), u(" "), u("Проведено"), u(" "),
                                      u(" "), u("Акт № v0012_0003 от 2026-12-17 09:30"), u("Штрихкод: 4600000000028"),
                                      u("Водка"), c.left(40), c.mid(40),
                                      u("Результат: акт не принят")}));
    EXPECT_EQ(fr.closes, closes + 1);

    // Paper out in the third act: the document is closed and the reading ended.
    fr.lines = 0;
    fr.paperOutAt = 7;
    EXPECT_EQ(zso.alkVtSmenPrintAkti(ParaZI(12, 0), nullptr), 1);
    EXPECT_EQ(zso.getLastMsg(), u("Ошибка 14 Нет бумаги\r\nОшибка печати акта: префикс v0012_0003, штрихкод 4600000000028, марка ") + c + u("."));
    EXPECT_EQ(fr.closes, closes + 2);
    EXPECT_TRUE(js.begRdJrn(ParaZI(12, 0), QString()));
    js.endRdJrn();

    // No journal of the shift.
    EXPECT_EQ(zso.alkVtSmenPrintAkti(ParaZI(99, 2), nullptr), 1);
    EXPECT_EQ(zso.getLastMsg(), u("Ошибка открытия журнала смены 99, индекс 2"));
}

TEST_F(EgaisZsoVtJrnTest, TheOpeningsOfAShiftJournal)
{
    zso.alkMesto = u("Зал");
    zso.alkSpravVid = u("Весь алкоголь");
    ASSERT_EQ(zso.alkSetParm(), 0);
    zso.vtZ = ParaZI(12, 0);
    zso.vtPrefix = QStringLiteral("s");
    // Without openings: an empty goods file and 0.
    writeShift(12);
    zso.setNextVtZ(zso.vtZ);
    ASSERT_EQ(zso.alkVtSmenBarMrk(), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(fk.getRowsOfFile(zso.vtSmenBarFfn, false), 0);
    EXPECT_TRUE(QFileInfo::exists(zso.vtSmenBarFfn));

    // Two bottles of one barcode: one row of two, a mark row each.
    opening(41, QString(), markOf('A'));
    opening(42, QStringLiteral("v0012_0007"), markOf('B'));
    writeShift(12);
    ASSERT_EQ(zso.alkVtSmenBarMrk(), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(column(zso.vtSmenBarFfn, u("штрихкод")), QStringList{"4600000000028"});
    EXPECT_EQ(column(zso.vtSmenBarFfn, u("кол-во")), QStringList{"2.000"});
    const QString mrk = zso.vtSmenMrkPref + QStringLiteral("_4600000000028.bin");
    EXPECT_EQ(column(mrk, u("марка")), (QStringList{QString::fromLatin1(markOf('A')), QString::fromLatin1(markOf('B'))}));
    EXPECT_EQ(column(mrk, u("номер операции")), (QStringList{QString(), QStringLiteral("v0012_0007")}));
}

TEST_F(EgaisZsoVtJrnTest, TheShiftRunFromTheJournalToTheConductedAct)
{
    readyForShiftRun();
    if (HasFatalFailure())
        return;
    opening(41, QString(), markOf('A'));
    opening(42, QString(), markOf('B'));
    writeShift(12);
    lastFrStat.lastShift = 12;
    ASSERT_EQ(zso.alkVtSpisLastZall(nullptr), 0) << zso.getLastMsg().toStdString();
    ASSERT_TRUE(aws.last);
    const QString msg = aws.last->msg;
    for (const char *line : {"Смена №12. Акт s0012_0001", "Отчёт по операциям вскрытия тары.", "Формирование акта списания.",
                             "Акт списания проведён."})
        EXPECT_TRUE(msg.contains(u(line))) << line << "\n" << msg.toStdString();
    const QString aco = QString::fromUtf8(readBytes(zso.vtDir + QStringLiteral("s0012_0001_aco.xml")));
    EXPECT_TRUE(aco.contains(QString::fromLatin1(markOf('A'))) && aco.contains(QString::fromLatin1(markOf('B'))));
    EXPECT_EQ(column(zso.vtDir + QStringLiteral("s0012_0001_bar.bin"), u("кол-во")), QStringList{"2.000"});
    const QString akt = zso.vtDir + QStringLiteral("s0012_0001_akt.bin");
    EXPECT_EQ(fk.getReprFromFile(akt, 0, u("состояние"), QString()).trimmed(), u("акт проведён"));

    // A second run over the same shift sends nothing, with the act still in
    // the tare folder or already in the archive.
    const int sent = posts();
    EXPECT_EQ(sent, 1);
    for (int archived = 0; archived < 2; ++archived) {
        SCOPED_TRACE(archived);
        if (archived) {
            ASSERT_EQ(zso.alkVtMoveToArh(QStringLiteral("s0012_0001")), 0);
        }
        EXPECT_EQ(zso.alkVtSpisLastZall(nullptr), 1);
        EXPECT_EQ(zso.getLastMsg(),
                  u("Вскрытие тары смены 12 уже списано актом s0012_0001. Повторное списание по журналу недопустимо."));
        EXPECT_EQ(posts(), sent);
        EXPECT_TRUE(QDir(zso.vtDir).entryList({QStringLiteral("s0012_0002*")}, QDir::Files).isEmpty());
    }
}

// That a shift's openings went off with an act now in the archive (which
// lies in the exchange folder) is the program's own record of what it moved
// there: an act laid there, whatever its header says, neither stops the
// shift's run nor stands for its act. An act an earlier version moved there,
// its header naming it, still counts when the record is first made.
TEST_F(EgaisZsoVtJrnTest, AnActLaidInTheArchiveDecidesNothing)
{
    readyForShiftRun();
    if (HasFatalFailure())
        return;
    const auto laid = [&](const QString &pref, int z) {
        const QString ffn = zso.vtArhDir + pref + QStringLiteral("_akt.bin");
        ASSERT_GE(fk.setFileAttrIfNew(ffn, zso.alkSpisAktDsr, false, false, true), 0);
        ASSERT_TRUE(fk.setFile(ffn, QByteArray()));
        ASSERT_EQ(fk.dobavRecDflt(ffn, 1), 0);
        ASSERT_TRUE(fk.setReprToFile(ffn, 0, u("ном.док."), pref));
        ASSERT_TRUE(fk.setReprToFile(ffn, 0, u("состояние"), u("акт проведён")));
        ASSERT_TRUE(fk.setReprToFile(ffn, 0, u("комент.Акта"), QStringLiteral("Смена %1. Вскрытие тары № 1").arg(z)));
    };
    laid(QStringLiteral("s0012_0001"), 12);
    laid(QStringLiteral("s0012_0005"), 12);
    if (HasFatalFailure())
        return;
    opening(41, QString(), markOf('A'));
    writeShift(12);
    lastFrStat.lastShift = 12;
    ASSERT_EQ(zso.alkVtSpisLastZall(nullptr), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(posts(), 1);
    const QString akt = zso.vtDir + QStringLiteral("s0012_0001_akt.bin");
    EXPECT_EQ(fk.getReprFromFile(akt, 0, u("состояние"), QString()).trimmed(), u("акт проведён"));

    // The act the program moved to the archive stands for the shift, and so
    // does one an earlier version moved there, once the record is made anew
    // from the acts whose headers name them (the archive then holds the
    // program's act alone: an act laid whole before the record was first
    // made is not told from one).
    ASSERT_EQ(zso.alkVtMoveToArh(QStringLiteral("s0012_0001")), 0) << zso.getLastMsg().toStdString();
    for (bool earlier : {false, true}) {
        SCOPED_TRACE(earlier);
        if (earlier) {
            ASSERT_TRUE(QFile::remove(zso.vtArhFfn()));
            ASSERT_TRUE(QFile::remove(zso.vtArhDir + QStringLiteral("s0012_0005_akt.bin")));
        }
        EXPECT_EQ(zso.alkVtSpisLastZall(nullptr), 1);
        EXPECT_EQ(zso.getLastMsg(),
                  u("Вскрытие тары смены 12 уже списано актом s0012_0001. Повторное списание по журналу недопустимо."));
        EXPECT_EQ(posts(), 1);
    }
}
