// The keg dialog at the desk's goods, units and keg directory, on the
// offscreen platform with its built-in screens: scans through the scanner
// input, keys and touches as the cashier gives them, the question windows
// answered by a person's press, and the keg directory file as it is left.

#include "desk/KegDeskTest.h"

#include "marking/CdnOnlTest.h"
#include "support/FailingFs.h"
#include "support/FsyncLog.h"
#include "support/KillChild.h"
#include "tables/FileKeshTestUtil.h"

#include "app/SysLoad.h"
#include "marking/win/AddKegPiv.h"
#include "ui/LineEdit.h"
#include "ui/UiTestUtil.h"
#include "ui/PoiskWin.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using z7test::KegDeskTest;

const QByteArray kMark1 = "010460000000050521KEGAAA1xyz93Ab12";
const QByteArray kMark2 = "010460000000050521KEGBBB2xyz93Cd34";
const char kCutDir[] = "Z7_KEGPIV_POWERCUT_DIR";

// The n-th keg mark of the power-cut child.
QByteArray cutMark(int n)
{
    return "010460000000050521" + QByteArray::number(1000000 + n) + "xyz93Ab12";
}

class KegDlg : public KegDeskTest
{
protected:
    void SetUp() override
    {
        KegDeskTest::SetUp();
        for (const QString &f : {QStringLiteral(":/data/sys/kaddkegpiv.xml"), QStringLiteral(":/data/tab/kdusvrxkeg.xml"),
                                 QStringLiteral(":/data/sys/sysadm_dusvrx.xml"),
                                 z7test::testDataPath(QStringLiteral("desk_tovmore/edizm.xml"))}) {
            QFile x(f);
            ASSERT_EQ(tabDsr->xmlFileParser(&x), 0) << f.toStdString() << tabDsr->getErrText().toStdString();
        }
        ASSERT_TRUE(kv.initKegpiv());
        // The desk's marking module runs without its tables (startUnbound): the
        // option cannot be written, and the marks are compared with what the
        // module makes of them (insGStoMarka) instead of with a GS put in.
        static_cast<void>(fk.setReprToFile(kt.optFn, 0, QStringLiteral("добавление символа GS в марку товара"), QStringLiteral("+"))); // see above
        kv.kegpiv.clear();
        BinTabDsr *ed = tabDsr->getBinTabDsr(QStringLiteral("ДескТест/Единицы измерения"));
        ASSERT_NE(ed, nullptr);
        kv.edIzmDsr = ed;
        kv.edIzmFn = QStringLiteral("/dat/dusvrx_edizm.bin");
        // The keg of beer "500": 30 litres.
        QByteArray r = ed->dfltRec;
        ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("4600000000505"), &r, ed, QStringLiteral("штрихкод")));
        ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("500"), &r, ed, QStringLiteral("код")));
        ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("Пиво кега 30 л"), &r, ed, QStringLiteral("название")));
        ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("200.00"), &r, ed, QStringLiteral("цена")));
        ASSERT_TRUE(TabDsr::reprToRec(QStringLiteral("30000"), &r, ed, QStringLiteral("коэффициент")));
        QFile f(srabPath + kv.edIzmFn);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(r);
        f.close();
        QFile eml(srabPath + QStringLiteral("/dat/emlscan.txt"));
        ASSERT_TRUE(eml.open(QIODevice::WriteOnly));
        eml.write("4600000000505\r\n" + kMark2 + "\r\n");
        eml.close();
    }
    // A keg row in the directory.
    void keg(const QString &kod, const QByteArray &mark, int ost, const QString &srok = QStringLiteral("31.12.30"))
    {
        kv.kegpivLoad();
        DusKorvex::Kegpiv k;
        k.kod = kod;
        k.marka = QString::fromLatin1(mark);
        k.ost = ost;
        k.vol = 30000;
        k.srok = srok;
        kv.kegpiv << k;
        ASSERT_TRUE(kv.kegpivSave());
    }
    // The directory rows as "code/mark/rest/volume".
    QStringList rows()
    {
        kv.kegpivLoad();
        QStringList r;
        for (const DusKorvex::Kegpiv &k : qAsConst(kv.kegpiv))
            r << QStringLiteral("%1/%2/%3/%4").arg(k.kod, QString(k.marka).remove(QChar(0x1D))).arg(k.ost).arg(k.vol);
        return r;
    }
    // Runs the dialog; the script acts while it is open, then the dialog
    // is left with "ВЫХОД" unless the script ended it.
    int run(AddKegPiv &d, const std::function<void()> &script)
    {
        QTimer::singleShot(0, [&]() {
            script();
            if (d.window()->isVisible())
                touch(d, QStringLiteral("ВЫХОД"));
        });
        return d.exec();
    }
    static void scan(const QByteArray &text) { SysLoad::putScMcData(text, Qt::Key_Return); }
    static void touch(AddKegPiv &d, const QString &caption)
    {
        for (QPushButton *b : d.window()->findChildren<QPushButton *>())
            if (QString(b->text()).replace(QLatin1Char('\n'), QLatin1Char('\\')) == caption && b->isVisible()) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no key " << caption.toStdString();
    }
    // Typed as a person types: capitals with Shift.
    static void type(AddKegPiv &d, const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClicks(d.input(), QString(c), c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
    }
    static void key(AddKegPiv &d, Qt::Key k) { QTest::keyClick(d.input(), k); }
    static QString shown(AddKegPiv &d, const char *name) { return d.label(QString::fromLatin1(name))->text(); }
};

TEST_F(KegDlg, ConnectingANewKegFromItsScan)
{
    bool ok = false;
    AddKegPiv d(&ok, true, true, nullptr);
    ASSERT_TRUE(ok);
    EXPECT_EQ(shown(d, "Zagolovok"), QStringLiteral("Vrx: Подключение кеги"));
    EXPECT_EQ(d.getRez().first, 1);
    QString afterScan, obm, err2, badDate;
    EXPECT_EQ(run(d,
                  [&]() {
                      scan(kMark1);
                      shootWidget(d.window(), QStringLiteral("keg_connect"));
                      afterScan = d.errText();
                      obm = shown(d, "Obm");
                      // A second scan before "ОТМЕНИТЬ".
                      scan(kMark2);
                      err2 = d.errText();
                      key(d, Qt::Key_Escape);
                      // The date typed on the touch keys, with "00" and ".".
                      type(d, QStringLiteral("31.02.2024"));
                      touch(d, QStringLiteral("СРОК\\ГОДНОСТИ"));
                      badDate = d.errText();
                      touch(d, QStringLiteral("С"));
                      for (const char *k : {"3", "1", ".", "1", "2", ".", "2", "0", "3", "0"})
                          touch(d, QString::fromLatin1(k));
                      touch(d, QStringLiteral("СРОК\\ГОДНОСТИ"));
                      touch(d, QStringLiteral("ПОДКЛЮЧИТЬ"));
                  }),
              0);
    EXPECT_TRUE(afterScan.isEmpty()) << afterScan.toStdString();
    EXPECT_EQ(obm, QStringLiteral("30.000"));
    EXPECT_EQ(err2, QStringLiteral("Марка уже введена"));
    EXPECT_EQ(badDate, QStringLiteral("Введённа не дата. Формат ввода 'дд.мм.гггг'"));
    EXPECT_EQ(d.getRez(), qMakePair(0, QStringLiteral("Кега 4600000000505 подключена.")));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("500/%1/30000/30000").arg(QString::fromLatin1(kMark1))});
    EXPECT_EQ(shown(d, "Srok"), QStringLiteral("31.12.2030"));
    bool has = false;
    QByteArray op = d.getCurKegpiv(&has);
    ASSERT_TRUE(has);
    EXPECT_EQ(j().getOper(&op), j().getKop(QStringLiteral("KEGOPRADD")));
    EXPECT_EQ(d.getMarka(), kt.insGStoMarka(QString::fromLatin1(kMark1)));
    EXPECT_EQ(d.getErr(), qMakePair(0, QString()));
}

// A connected keg is on the disk, its directory's name in its folder, when
// the dialog answers, before the shift journal records the connection: a
// power cut after it never leaves a connection the journal sent on for a
// keg the directory lost.
TEST_F(KegDlg, AConnectedKegIsOnTheDiskWhenTheDialogAnswers)
{
    kv.kegpivLoad();
    kv.kegpiv.clear();
    ASSERT_TRUE(kv.kegpivSave());
    const QString file = fk.getFullName(kv.kegFn);
    bool ok = false;
    AddKegPiv d(&ok, false, true, nullptr);
    ASSERT_TRUE(ok);
    QStringList synced;
    {
        z7test::FsyncLog log;
        run(d, [&]() {
            scan(kMark1);
            type(d, QStringLiteral("31.12.2030"));
            touch(d, QStringLiteral("СРОК\\ГОДНОСТИ"));
            touch(d, QStringLiteral("ПОДКЛЮЧИТЬ"));
        });
        synced = log.synced();
    }
    ASSERT_EQ(d.getRez().first, 0) << d.getRez().second.toStdString();
    ASSERT_EQ(rows(), QStringList{QStringLiteral("500/%1/30000/30000").arg(QString::fromLatin1(kMark1))});
    const int at = synced.indexOf(file);
    ASSERT_GE(at, 0) << synced.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(synced.mid(at + 1).contains(QFileInfo(file).absolutePath())) << synced.join(QLatin1Char('\n')).toStdString();
}

// Refusals of the lookup, the scanner emulation and the keys that type.
TEST_F(KegDlg, LookupRefusalsEmulationAndTyping)
{
    keg(QStringLiteral("500"), "OLD-1", 1000);
    keg(QStringLiteral("500"), "OLD-2", 1000);
    bool ok = false;
    AddKegPiv d(&ok, false, true, nullptr);
    ASSERT_TRUE(ok);
    QStringList seen;
    QString typed, marka2;
    run(d, [&]() {
        type(d, QStringLiteral("$$ESN1"));   // line 1: a goods barcode
        key(d, Qt::Key_Return);
        seen << d.errText();
        type(d, QStringLiteral("$$ESN1"));
        key(d, Qt::Key_Return);
        seen << d.errText();
        key(d, Qt::Key_Escape);
        touch(d, QStringLiteral("00"));
        touch(d, QStringLiteral("."));
        touch(d, QStringLiteral("7"));
        typed = d.input()->text();
        touch(d, QStringLiteral("ПОДКЛЮЧИТЬ"));
        seen << d.errText();
        touch(d, QStringLiteral("ОТМЕНИТЬ"));
        type(d, QStringLiteral("$$ESN2"));   // line 2: a keg's mark; two kegs of it
        key(d, Qt::Key_Return);
        seen << d.errText();
        marka2 = shown(d, "Marka");
        touch(d, QStringLiteral("С"));
        type(d, QStringLiteral("01.01.2031"));
        key(d, Qt::Key_F2);
        touch(d, QStringLiteral("ПОДКЛЮЧИТЬ"));
        seen << d.errText();
        touch(d, QStringLiteral("ОТМЕНИТЬ"));
        type(d, QStringLiteral("$$ESN9"));
        key(d, Qt::Key_Return);
        seen << d.errText();
    });
    EXPECT_EQ(seen.join(QLatin1Char('|')).toStdString(),
              "Отсканирована не марка честного знака.|Марка уже введена|Не введён срок годности.|"
              "Две кеги с таким кодом. Отключите одну из кег.|При проверке марки обнаружены ошибки.|"
              "Эмулятор сканера. Ошибка чтения строки");
    EXPECT_EQ(typed, QStringLiteral("00.7"));
    EXPECT_EQ(marka2.toStdString(), kMark2.toStdString());
    EXPECT_EQ(d.getRez(), qMakePair(1, QStringLiteral("Кега не подключена.")));
    EXPECT_EQ(rows().size(), 2);
}

// A keg of the same goods already on the tap: empty, or not and the
// cashier's answers. "Заменить" takes the old keg off only when the new one
// is on.
TEST_F(KegDlg, ASecondKegOfTheSameGoods)
{
    const QString m1 = QString::fromLatin1(kMark1);
    const struct {
        const char *name;
        int ost;
        QList<bool> answers;   // first button or second, in turn
        bool add;              // "ПОДКЛЮЧИТЬ" after the lookup, else "ВЫХОД"
        const char *error;
        QStringList after;
    } cases[] = {
        {"empty: no question", 0, {}, true, "", {"500/OLD/0/30000", "500/" + m1 + "/30000/30000"}},
        {"Нет", 1500, {false}, true, "Кега с таким кодом уже есть. Кега не подключена", {"500/OLD/1500/30000"}},
        {"Добавить", 1500, {true, true}, true, "", {"500/OLD/1500/30000", "500/" + m1 + "/30000/30000"}},
        {"Заменить then connect", 1500, {true, false}, true, "", {"500/" + m1 + "/30000/30000"}},
        {"Заменить then leave", 1500, {true, false}, false, "", {"500/OLD/1500/30000"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        kv.kegpivLoad();
        kv.kegpiv.clear();
        ASSERT_TRUE(kv.kegpivSave());
        keg(QStringLiteral("500"), "OLD", c.ost);
        bool ok = false;
        AddKegPiv d(&ok, false, true, nullptr);
        ASSERT_TRUE(ok);
        for (bool a : c.answers)
            answer(a);
        QString err;
        run(d, [&]() {
            scan(kMark1);
            err = d.errText();
            type(d, QStringLiteral("31.12.2030"));
            touch(d, QStringLiteral("СРОК\\ГОДНОСТИ"));
            if (c.add)
                touch(d, QStringLiteral("ПОДКЛЮЧИТЬ"));
        });
        EXPECT_EQ(err, QString::fromUtf8(c.error));
        EXPECT_EQ(rows(), c.after);
        if (c.ost > 0) {
            EXPECT_TRUE(asked.contains(QStringLiteral("остаток 1.5 литров")) || c.answers.size() == 2) << asked.toStdString();
        }
    }
}

// "Заменить" whose old keg cannot be taken off any more: the new keg stays
// connected and the cashier is told which keg is still on the tap.
TEST_F(KegDlg, AReplacementWhoseOldKegCannotGoIsSaid)
{
    keg(QStringLiteral("500"), "OLD", 1500);
    bool ok = false;
    AddKegPiv d(&ok, false, true, nullptr);
    answer(true);
    answer(false);
    QString told;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        for (QWidget *w : QApplication::allWidgets()) {
            auto *e = qobject_cast<DlgErrWin *>(w);
            if (e && !e->isHidden() && e->pbCancel->isHidden()) {
                told = e->teText->toPlainText();
                e->pbOK->click();
                poll.stop();
            }
        }
    });
    run(d, [&]() {
        scan(kMark1);
        type(d, QStringLiteral("31.12.2030"));
        key(d, Qt::Key_F2);
        // Someone else took the old keg off meanwhile.
        kv.kegpivLoad();
        kv.kegpiv.clear();
        ASSERT_TRUE(kv.kegpivSave());
        poll.start();
        touch(d, QStringLiteral("ПОДКЛЮЧИТЬ"));
    });
    EXPECT_EQ(told, QStringLiteral("Ошибка отключения кеги №1"));
    EXPECT_EQ(d.getRez().first, 0);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("500/%1/30000/30000").arg(QString::fromLatin1(kMark1))});
}

// A keg row the directory does not take, or does not give up, is said in the
// error window; the dialog's result stays unset.
TEST_F(KegDlg, AKegRowThatCannotBeWrittenOrRemovedIsSaid)
{
    const QString notWritten = QStringLiteral("Ошибка записи в справочник кег. Кега не подключена.");
    const QString notRemoved = QStringLiteral("Ошибка удаления записи из справочника кег. Кега не отключена.");
    const auto fresh = [&](const QList<QByteArray> &marks) {
        kv.kegpivLoad();
        kv.kegpiv.clear();
        ASSERT_TRUE(kv.kegpivSave());
        for (const QByteArray &m : marks)
            keg(QStringLiteral("500"), m, 100);
    };
    const struct {
        const char *name;
        QList<QByteArray> kegs;
        bool add;
        const char *number;   // the keg to take off of two
        QString told;
    } cases[] = {
        {"connection", {}, true, "", notWritten},
        {"one keg off", {"K1"}, false, "", notRemoved},
        {"the second of two off", {"K1", "K2"}, false, "2", notRemoved},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fresh(c.kegs);
        const QStringList before = rows();
        bool ok = false;
        AddKegPiv d(&ok, c.add, c.add, nullptr);
        ASSERT_TRUE(ok);
        QString told;
        bool failing = false;
        run(d, [&]() {
            if (c.add) {
                scan(kMark1);
                type(d, QStringLiteral("31.12.2030"));
                touch(d, QStringLiteral("СРОК\\ГОДНОСТИ"));
            } else {
                type(d, QStringLiteral("500"));
                touch(d, QStringLiteral("КОД\\ТОВАРА"));
                if (*c.number)
                    touch(d, QString::fromLatin1(c.number));
            }
            z7test::FailingPath fail(fk.getFullName(kv.kegFn), z7test::FsFailure::FolderInPlace);
            failing = fail.ready();
            touch(d, c.add ? QStringLiteral("ПОДКЛЮЧИТЬ") : QStringLiteral("ОТКЛЮЧИТЬ"));
            told = d.errText();
        });
        ASSERT_TRUE(failing);
        EXPECT_EQ(told.toStdString(), c.told.toStdString());
        EXPECT_EQ(d.getRez().first, 1);
        EXPECT_EQ(rows(), before);
    }
}

// The second of two kegs that cannot be taken off leaves keg 1 as the
// dialog's keg: keg 1 taken off next is the keg the results describe.
TEST_F(KegDlg, AFailedRemovalOfTheSecondKegLeavesTheFirstShown)
{
    kv.kegpivLoad();
    kv.kegpiv.clear();
    ASSERT_TRUE(kv.kegpivSave());
    keg(QStringLiteral("500"), "K1", 100);
    keg(QStringLiteral("500"), "K2", 200);
    bool ok = false;
    AddKegPiv d(&ok, false, false, nullptr);
    ASSERT_TRUE(ok);
    QString told, markAfter, shownAfter;
    bool failing = false;
    run(d, [&]() {
        type(d, QStringLiteral("500"));
        touch(d, QStringLiteral("КОД\\ТОВАРА"));
        touch(d, QStringLiteral("2"));
        {
            z7test::FailingPath fail(fk.getFullName(kv.kegFn), z7test::FsFailure::FolderInPlace);
            failing = fail.ready();
            touch(d, QStringLiteral("ОТКЛЮЧИТЬ"));
        }
        told = d.errText();
        markAfter = d.getMarka();
        shownAfter = shown(d, "Marka");
        touch(d, QStringLiteral("С"));
        touch(d, QStringLiteral("1"));
        touch(d, QStringLiteral("ОТКЛЮЧИТЬ"));
    });
    ASSERT_TRUE(failing);
    EXPECT_EQ(told, QStringLiteral("Ошибка удаления записи из справочника кег. Кега не отключена."));
    EXPECT_EQ(markAfter, QStringLiteral("K1"));
    EXPECT_EQ(shownAfter, QStringLiteral("K1"));
    EXPECT_EQ(d.getRez(), qMakePair(0, QStringLiteral("Кега №1 отключена.")));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("500/K2/200/30000")});
    EXPECT_EQ(d.getMarka(), QStringLiteral("K1"));
    QByteArray line = d.getTovKegpiv();
    EXPECT_EQ(j().getIntFromJrnTov(line, QStringLiteral("план.остаток")), 100);
}

// The expiry date typed by the cashier under the keg connection options of
// the channel.
TEST_F(KegDlg, TheExpiryDateUnderTheOptions)
{
    QString err;
    ASSERT_TRUE(z7test::builtInDescriptions(QStringLiteral(":/data/tab/ktnkeg.xml"), &err)) << err.toStdString();
    auto *c = new CdnOnlTest(0, &kt);
    ASSERT_EQ(c->initKeg(), 301) << "the built-in table names no URL: the connection is off";
    ASSERT_FALSE(c->kegPodklFn.isEmpty());
    kt.cdnOnl0 = c;
    kt.setCdn(0);
    auto opt = [&](const char *f, const char *v) {
        ASSERT_TRUE(fk.setReprToFile(c->kegPodklFn, 0, QString::fromUtf8(f), QString::fromUtf8(v)));
    };
    const QString past = QDate::currentDate().addDays(-3).toString(QStringLiteral("dd.MM.yyyy"));
    const struct {
        const char *change, *expired;
        const char *error;
        int rez;
        const char *text;
    } cases[] = {
        {"запрещено", "подключить", "Изменение срока годности запрещено", 1, "Кега не подключена."},
        {"разрешено", "выдать ошибку", "Истёк срок годности. Подключение запрещено", 1, "Кега не подключена."},
        {"разрешено", "подключить", "", 0, "Кега 4600000000505 подключена с истёкшим сроком годности."},
    };
    for (const auto &x : cases) {
        SCOPED_TRACE(std::string(x.change) + " " + x.expired);
        opt("изменение срока годности", x.change);
        opt("истёк срок годности", x.expired);
        kv.kegpivLoad();
        kv.kegpiv.clear();
        ASSERT_TRUE(kv.kegpivSave());
        bool ok = false;
        AddKegPiv d(&ok, false, true, nullptr);
        ASSERT_TRUE(ok);
        QString seen;
        run(d, [&]() {
            scan(kMark1);
            type(d, past);
            key(d, Qt::Key_F2);
            seen = d.errText();
            touch(d, QStringLiteral("ПОДКЛЮЧИТЬ"));
        });
        EXPECT_EQ(seen.toStdString(), x.error);
        EXPECT_EQ(d.getRez(), qMakePair(x.rez, QString::fromUtf8(x.text)));
        EXPECT_EQ(rows().size(), x.rez == 0 ? 1 : 0);
    }
    kt.cdnOnl0 = nullptr;
    delete c;
}

// The channel's check of the mark: its tag 1265 and expiry date fill the
// keg; a verdict against the mark stops the connection.
class CheckingKtn : public z7test::KegKtnPrd
{
public:
    bool ifKtnCdn(QByteArray *, int *) override { return true; }
    TypeKtnRez testKtnMarka(const QByteArray &marka, const QByteArray &) override
    {
        asked << marka;
        return rez;
    }
    QString getTag1265() const override { return tag; }
    QDateTime getExpireDate(bool *has) const override
    {
        *has = true;
        return QDateTime(QDate::currentDate().addDays(20), QTime(0, 0));
    }
    TypeKtnRez rez;
    QList<QByteArray> asked;
    QString tag = QStringLiteral("UUID=k1&Time=9");
};

TEST_F(KegDlg, TheMarkCheckFillsTheKegOrStopsIt)
{
    CheckingKtn ck;
    z7test::startUnbound(ck);
    ck.kinds.insert(QStringLiteral("500"), QStringLiteral("KTNKEG"));
    pktnprd = &ck;
    const QString srok = QDate::currentDate().addDays(20).toString(QStringLiteral("dd.MM.yyyy"));
    {
        bool ok = false;
        AddKegPiv d(&ok, false, true, nullptr);
        QString shownSrok;
        run(d, [&]() {
            scan(kMark1);
            shownSrok = shown(d, "Srok");
            touch(d, QStringLiteral("ПОДКЛЮЧИТЬ"));   // the date came from the check
        });
        EXPECT_EQ(shownSrok, srok);
        EXPECT_EQ(ck.asked, QList<QByteArray>{kMark1});
        EXPECT_EQ(d.getRez().first, 0);
        EXPECT_EQ(d.getTag1265(), QStringLiteral("UUID=k1&Time=9"));
        EXPECT_EQ(fk.getReprFromFile(kv.kegFn, 0, QStringLiteral("тег1265"), QString()).trimmed(),
                  QStringLiteral("UUID=k1&Time=9"));
    }
    kv.kegpivLoad();
    kv.kegpiv.clear();
    ASSERT_TRUE(kv.kegpivSave());
    ck.rez = TypeKtnRez(14, QStringLiteral("КМ заблокирован в ГИС МТ"));
    {
        bool ok = false;
        AddKegPiv d(&ok, false, true, nullptr);
        QString code, text, add;
        run(d, [&]() {
            scan(kMark1);
            code = shown(d, "Errcode");
            text = shown(d, "Errtext");
            type(d, QStringLiteral("31.12.2030"));
            key(d, Qt::Key_F2);
            touch(d, QStringLiteral("ПОДКЛЮЧИТЬ"));
            add = d.errText();
        });
        EXPECT_EQ(code, QStringLiteral("14"));
        EXPECT_EQ(text, QStringLiteral("КМ заблокирован в ГИС МТ"));
        EXPECT_EQ(add, QStringLiteral("При проверке марки обнаружены ошибки."));
        EXPECT_EQ(d.getErr(), qMakePair(14, QStringLiteral("КМ заблокирован в ГИС МТ")));
        EXPECT_TRUE(rows().isEmpty());
    }
    pktnprd = &kt;
}

// The keg directory keeps tag 1265 for the sales from the keg in a field of
// its own (100 bytes), shorter than the journal's record of it: a longer tag
// confirms nothing (214) and the keg is not connected; the longest that
// fits is kept whole.
TEST_F(KegDlg, ATag1265LongerThanTheKegDirectoryKeepsConfirmsNothing)
{
    CheckingKtn ck;
    z7test::startUnbound(ck);
    ck.kinds.insert(QStringLiteral("500"), QStringLiteral("KTNKEG"));
    pktnprd = &ck;
    ASSERT_NE(kv.kegDsr, nullptr);
    const BinFldDsr *field = TabDsr::getBinFldDsr(QStringLiteral("тег1265"), kv.kegDsr->flds);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(jrn, nullptr);
    ASSERT_NE(jrn->txtText, nullptr);
    // The journal's record holds more than the keg's field, as the built-in
    // journal's does.
    struct Len {
        int *at, was;
        ~Len() { *at = was; }
    } journalLen{&jrn->txtText->len, jrn->txtText->len};
    jrn->txtText->len = field->len + 50;
    const int kept = field->len;
    for (const int len : {kept, kept + 1}) {
        SCOPED_TRACE(len);
        kv.kegpivLoad();
        kv.kegpiv.clear();
        ASSERT_TRUE(kv.kegpivSave());
        ck.tag = QStringLiteral("UUID=") + QString(len - 13, QLatin1Char('a')) + QStringLiteral("&Time=17");
        bool ok = false;
        AddKegPiv d(&ok, false, true, nullptr);
        QString code;
        run(d, [&]() {
            scan(kMark1);
            code = shown(d, "Errcode");
            touch(d, QStringLiteral("ПОДКЛЮЧИТЬ"));
        });
        if (len == kept) {
            EXPECT_EQ(code, QStringLiteral("0"));
            EXPECT_EQ(d.getRez().first, 0);
            EXPECT_EQ(fk.getReprFromFile(kv.kegFn, 0, QStringLiteral("тег1265"), QString()).trimmed(), ck.tag);
            continue;
        }
        // FIXED: the keg was connected with its tag cut to the field, and
        // the cut text went to the register with every sale from it.
        EXPECT_EQ(code, QStringLiteral("214"));
        EXPECT_NE(d.getRez().first, 0);
        EXPECT_TRUE(rows().isEmpty());
    }
    pktnprd = &kt;
}

// Disconnecting: by goods code with one, two and three kegs, by a scanned
// mark, and the keys that change nothing.
TEST_F(KegDlg, Disconnecting)
{
    auto fresh = [&](const QList<QPair<QByteArray, int>> &kegs) {
        kv.kegpivLoad();
        kv.kegpiv.clear();
        ASSERT_TRUE(kv.kegpivSave());
        for (const auto &k : kegs)
            keg(QStringLiteral("500"), k.first, k.second);
    };
    // One keg: taken off at once.
    fresh({{"K1", 100}});
    {
        bool ok = false;
        AddKegPiv d(&ok, false, false, nullptr);
        ASSERT_TRUE(ok);
        EXPECT_FALSE(d.label(QStringLiteral("Keg2"))->isVisibleTo(d.window()));
        QString code;
        EXPECT_EQ(run(d,
                      [&]() {
                          touch(d, QStringLiteral("ОТКЛЮЧИТЬ"));   // nothing found yet
                          code = d.errText();
                          for (const char *k : {"5", "0", "0"})
                              touch(d, QString::fromLatin1(k));
                          touch(d, QStringLiteral("КОД\\ТОВАРА"));
                          key(d, Qt::Key_F4);   // "ADD" on this screen: nothing
                          touch(d, QStringLiteral("ОТКЛЮЧИТЬ"));
                      }),
                  0);
        EXPECT_EQ(code, QStringLiteral("Нет кеги для введённого кода/штрихкода или код/штрихкод не введён."));
        EXPECT_EQ(d.getRez(), qMakePair(0, QStringLiteral("Кега 500 отключена.")));
        EXPECT_TRUE(rows().isEmpty());
        bool has = false;
        EXPECT_FALSE(d.getCurKegpiv(&has).isEmpty());
        EXPECT_EQ(d.getMarka(), QStringLiteral("K1"));
        QByteArray line = d.getTovKegpiv();
        EXPECT_EQ(j().getOper(&line), j().getKop(QStringLiteral("TOV")));
        EXPECT_EQ(j().getIntFromJrnTov(line, QStringLiteral("план.остаток")), 100);
    }
    // Two kegs: the number chooses.
    fresh({{"K1", 100}, {"K2", 200}});
    {
        bool ok = false;
        AddKegPiv d(&ok, false, false, nullptr);
        QStringList seen;
        QString keg2;
        run(d, [&]() {
            type(d, QStringLiteral("4600000000505"));
            touch(d, QStringLiteral("КОД\\ТОВАРА"));
            keg2 = shown(d, "Marka2");
            shootWidget(d.window(), QStringLiteral("keg_disconnect_two"));
            touch(d, QStringLiteral("ОТКЛЮЧИТЬ"));
            seen << d.errText();
            touch(d, QStringLiteral("3"));
            touch(d, QStringLiteral("ОТКЛЮЧИТЬ"));
            seen << d.errText();
            touch(d, QStringLiteral("С"));
            touch(d, QStringLiteral("2"));
            touch(d, QStringLiteral("ОТКЛЮЧИТЬ"));
        });
        EXPECT_EQ(keg2, QStringLiteral("K2"));
        EXPECT_EQ(seen, (QStringList{QStringLiteral("Нет кеги для введённого кода/штрихкода или код/штрихкод не введён."),
                                     QStringLiteral("Неправильный номер отключаемой кеги. Должно быть 1 или 2.")}));
        EXPECT_EQ(d.getRez(), qMakePair(0, QStringLiteral("Кега №2 отключена.")));
        EXPECT_EQ(rows(), QStringList{QStringLiteral("500/K1/100/30000")});
        EXPECT_EQ(d.getMarka(), QStringLiteral("K2"));
    }
    // Three kegs: said, keg 1 shown; a mark not in the directory falls back
    // to its goods; "ОТМЕНИТЬ" forgets the kegs.
    fresh({{"K1", 100}, {"K2", 200}, {"K3", 300}});
    {
        bool ok = false;
        AddKegPiv d(&ok, false, false, nullptr);
        QStringList seen;
        QString keg1;
        run(d, [&]() {
            type(d, QStringLiteral("500"));
            touch(d, QStringLiteral("КОД\\ТОВАРА"));
            seen << d.errText();
            keg1 = shown(d, "Marka");
            touch(d, QStringLiteral("ОТМЕНИТЬ"));
            touch(d, QStringLiteral("ОТКЛЮЧИТЬ"));
            seen << d.errText();
            scan(kMark1);
            seen << d.errText();
        });
        EXPECT_EQ(keg1, QStringLiteral("K1"));
        ASSERT_EQ(seen.size(), 3);
        EXPECT_EQ(seen.at(0), QStringLiteral("Кег с таким кодом больше двух. Отключите ненужные кеги."));
        EXPECT_EQ(seen.at(1), QStringLiteral("Нет кеги для введённого кода/штрихкода или код/штрихкод не введён."));
        EXPECT_TRUE(seen.at(2).startsWith(QStringLiteral("Такой марки нет в справочнике кегов. Использован код товара из марки.")))
            << seen.at(2).toStdString();
        EXPECT_EQ(rows().size(), 3);
        EXPECT_EQ(d.getRez(), qMakePair(1, QStringLiteral("Кега не отключена.")));
    }
    // A scanned mark in the directory: "ОТКЛЮЧИТЬ" takes off that keg.
    fresh({{"K1", 100}, {kMark2, 200}});
    {
        bool ok = false;
        AddKegPiv d(&ok, false, false, nullptr);
        run(d, [&]() {
            scan(kMark2);
            touch(d, QStringLiteral("1"));
            touch(d, QStringLiteral("ОТКЛЮЧИТЬ"));
        });
        EXPECT_EQ(d.getRez().first, 0);
        EXPECT_EQ(rows(), QStringList{QStringLiteral("500/K1/100/30000")});
    }
    fresh({{kMark2, 200}});
    {
        bool ok = false;
        AddKegPiv d(&ok, false, false, nullptr);
        run(d, [&]() {
            scan(kMark2);
            touch(d, QStringLiteral("ОТКЛЮЧИТЬ"));
        });
        EXPECT_EQ(d.getRez().first, 0);
        EXPECT_TRUE(rows().isEmpty());
    }
}

// The child of the power-cut test: connects keg after keg in place of the
// one before ("Заменить"), and connects and disconnects a keg of another
// goods, until it is killed.
TEST_F(KegDlg, ChildConnectsForever)
{
    const QString shared = qEnvironmentVariable(kCutDir);
    if (shared.isEmpty())
        GTEST_SKIP() << "run by TheKegDirectoryKeepsWholeRowsAndAKeg";
    keg(QStringLiteral("500"), cutMark(0), 500);
    ASSERT_TRUE(z7test::useSharedDat(srabPath, shared));
    z7test::writeBytes(shared + QStringLiteral("/progress"), "S\n");
    for (int n = 1;; ++n) {
        {
            bool ok = false;
            AddKegPiv d(&ok, false, true, nullptr);
            answer(true);
            answer(false);
            run(d, [&]() {
                scan(cutMark(n));
                type(d, QStringLiteral("31.12.2030"));
                key(d, Qt::Key_F2);
                touch(d, QStringLiteral("ПОДКЛЮЧИТЬ"));
            });
        }
        keg(QStringLiteral("520"), "LAGER", 100);
        bool ok = false;
        AddKegPiv d(&ok, false, false, nullptr);
        run(d, [&]() {
            type(d, QStringLiteral("520"));
            touch(d, QStringLiteral("КОД\\ТОВАРА"));
            touch(d, QStringLiteral("ОТКЛЮЧИТЬ"));
        });
    }
}

// An emptied keg the directory cannot lose, or whose disconnection the
// journal refuses, stays connected, and the disconnection of the emptied
// kegs ends (it found the same keg again without end).
TEST_F(KegDlg, AnEmptiedKegTheDirectoryKeepsStaysConnected)
{
    struct Case {
        const char *name;
        QString path;
        z7test::FsFailure failure;
    };
    const Case cases[] = {
        {"keg directory", fk.getFullName(kv.kegFn), z7test::FsFailure::DiskFull},
        {"shift journal", dat(QStringLiteral("pkm.jrn")), z7test::FsFailure::FolderInPlace},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        kv.kegpivLoad();
        kv.kegpiv.clear();
        ASSERT_TRUE(kv.kegpivSave());
        keg(QStringLiteral("500"), "K1", 0);
        keg(QStringLiteral("500"), "K2", 200);
        const int before = journalRecs().size();
        {
            z7test::FailingPath fail(c.path, c.failure);
            ASSERT_TRUE(fail.ready());
            desk->delKegOst0();
        }
        EXPECT_EQ(desk->pjcctmp2->getRecCount(), 0);
        EXPECT_EQ(rows(), (QStringList{QStringLiteral("500/K1/0/30000"), QStringLiteral("500/K2/200/30000")}));
        EXPECT_EQ(journalRecs().size(), before);
        // With the disk back the keg goes, with its record.
        desk->delKegOst0();
        EXPECT_EQ(rows(), QStringList{QStringLiteral("500/K2/200/30000")});
        EXPECT_GT(journalRecs().size(), before);
    }
}

TEST_F(KegDlg, TheKegDirectoryKeepsWholeRowsAndAKeg)
{
    const int trials = z7test::killTrials("Z7_KEGPIV_POWERCUT_TRIALS", 4);
    const int len = kv.kegDsr->recLen;
    int seen = 0;
    for (int t = 0; t < trials; ++t) {
        SCOPED_TRACE(t);
        QTemporaryDir dir;
        z7test::killChildLater(QStringLiteral("KegDlg.ChildConnectsForever"), kCutDir, dir.path(),
                               dir.path() + QStringLiteral("/progress"), 300000 + 450000 * t);
        const QByteArray all = z7test::readBytes(dir.path() + QStringLiteral("/dat/dusvrx_kegpiv.bin"));
        ASSERT_EQ(all.size() % len, 0);
        QList<int> beer;
        int lager = 0;
        for (int at = 0; at < all.size(); at += len) {
            QByteArray r = all.mid(at, len);
            const QString kod = TabDsr::reprFromRec(&r, kv.kegDsr, QStringLiteral("код"), QString()).trimmed();
            const QString mark = TabDsr::reprFromRec(&r, kv.kegDsr, QStringLiteral("марка"), QString()).trimmed();
            if (kod == QLatin1String("520"))
                ++lager;
            else
                beer << mark.mid(18, 7).toInt() - 1000000;
        }
        // The old keg stays until the new one is on: one keg, or the old
        // and the new one side by side.
        ASSERT_FALSE(beer.isEmpty());
        ASSERT_LE(beer.size(), 2);
        if (beer.size() == 2) {
            EXPECT_EQ(beer.at(1), beer.at(0) + 1);
        }
        EXPECT_LE(lager, 1);
        seen += beer.last();
    }
    EXPECT_GT(seen, 0) << "the child never connected a keg";
}

} // namespace
