#include <gtest/gtest.h>

#include "TermTablesEnv.h"

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "devices/RfbSbpParm.h"
#include "devices/win/SbpAvt.h"
#include "discount/SkKorvex.h"
#include "discount/SkNo.h"
#include "directories/SpravTov.h"
#include "discount/SkZelmar.h"
#include "exchange/DusDarizad.h"
#include "exchange/DusZelmar.h"
#include "journal/Jrn.h"
#include "ui/Keys.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

namespace {

class Components : public TermTablesEnv
{
protected:
    void SetUp() override
    {
        TermTablesEnv::SetUp();
        ASSERT_TRUE(descr.ok());
        SysLoad::lastErr.clear();
        ASSERT_TRUE(loader.testDopKompDus());
        ASSERT_TRUE(loader.testDopKompSkd());
        ASSERT_TRUE(loader.testDopKompSbp());
        ASSERT_TRUE(loader.testDopKompDom());
    }
    void TearDown() override
    {
        SysLoad::lastErr.clear();
        TermTablesEnv::TearDown();
    }
    QString name(const QString &file)
    {
        return fileKesh->getReprFromFile(file, 0, QStringLiteral("название"), QStringLiteral("0,r, "));
    }
    // The components' screens and settings are read, or missing, here alone.
    OwnTermDescr descr;
    SysLoad loader;
};

} // namespace

TEST_F(Components, AccountingSystem)
{
    EXPECT_EQ(loader.fnDus, QStringLiteral("/prm/dus.kfg"));
    EXPECT_EQ(loader.fnSkd, QStringLiteral("/prm/skd.kfg"));

    // no file: it is made with "Ostrivan Tellor"
    EXPECT_FALSE(fk.isFileExists(loader.fnDus) && QFile::exists(wd.path(loader.fnDus)));
    EXPECT_EQ(loader.dkDopUchSys(), 1);
    EXPECT_TRUE(QFile::exists(wd.path(loader.fnDus)));
    EXPECT_EQ(name(loader.fnDus), QStringLiteral("Ostrivan Tellor"));
    EXPECT_EQ(loader.dusId, QStringLiteral("duszlm"));
    // without the description of its options the link is not there
    EXPECT_EQ(SysLoad::lastErr, QStringLiteral("Доп. компоненты/Доп. учётная система/Ostrivan Tellor.\r\n"
                                               "   Ошибки инициализации."));
    EXPECT_EQ(pduszelmar, nullptr);
    // with its tables: the link, gone with the loader, whose labels reach the
    // list of running operations
    for (const char *res : {":/data/sys/sysadm_duszlm.xml", ":/data/tab/kduszelmar.xml"}) {
        QFile f(QString::fromLatin1(res));
        ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << tabDsr->getErrText().toStdString();
    }
    sa.setKeshFileAttr();
    SysLoad::lastErr.clear();
    EXPECT_EQ(loader.dkDopUchSys(), 0);
    EXPECT_TRUE(SysLoad::lastErr.isEmpty()) << SysLoad::lastErr.toStdString();
    ASSERT_NE(pduszelmar, nullptr);
    EXPECT_EQ(pduszelmar->parent(), &loader);
    QSignalSpy added(&loader, &SysLoad::sgProcAdd);
    QSignalSpy removed(&loader, &SysLoad::sgProcDel);
    emit pduszelmar->snBegProcDev(QStringLiteral("ЖН:Лок.ЗСТ"));
    emit pduszelmar->snEndProcDev(QStringLiteral("ЖН:Лок.ЗСТ"));
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(0).toString(), QStringLiteral("ЖН:Лок.ЗСТ"));
    EXPECT_EQ(removed.count(), 1);

    // "X-art" is not implemented
    SysLoad::lastErr.clear();
    loader.dusId.clear();
    ASSERT_TRUE(fk.setReprToFile(loader.fnDus, 0, QStringLiteral("название"), QStringLiteral("X-art")));
    EXPECT_EQ(loader.dkDopUchSys(), 1);
    EXPECT_TRUE(logged(QStringLiteral("SysLoad: Доп. учётная система <X-art> не реализована.")));
    EXPECT_EQ(SysLoad::lastErr,
              QStringLiteral("Доп. компоненты/Доп. учётная система/X-art.\r\n   Не реализована."));
    EXPECT_TRUE(loader.dusId.isEmpty());

    ASSERT_TRUE(fk.setReprToFile(loader.fnDus, 0, QStringLiteral("название"), QStringLiteral("Zovarad")));
    // Without its descriptions the cloud link is not there.
    SysLoad::lastErr.clear();
    EXPECT_EQ(loader.dkDopUchSys(), 1);
    EXPECT_EQ(loader.dusId, QStringLiteral("dusglm"));
    EXPECT_EQ(pdusdarizad, nullptr);
    EXPECT_TRUE(SysLoad::lastErr.startsWith(QStringLiteral("Доп. компоненты/Доп. учётная система/Zovarad.")));

    // With them: the link, its queue folder, and the goods directory's own
    // choice of layout gone (the link's table chooses it).
    QFile kdusglm(QStringLiteral(":/data/tab/kdusglm.xml"));
    ASSERT_EQ(tabDsr->xmlFileParser(&kdusglm), 0) << tabDsr->getErrText().toStdString();
    SpravTov goods;
    SpravTov *savedGoods = spravtov;
    spravtov = &goods;
    goods.stdKfgFn = QStringLiteral("/prm/tovari.stdkonf.bin");
    ASSERT_GE(fk.setFileAttr(goods.stdKfgFn, tabDsr->getBinTabDsr(QStringLiteral("Доп. учётная система/Zovarad/Стандартные конфигурации"))), 0);
    ASSERT_TRUE(fk.setFile(goods.stdKfgFn, QByteArray(1, '\0')));
    EXPECT_EQ(loader.dkDopUchSys(), 0);
    ASSERT_NE(pdusdarizad, nullptr);
    EXPECT_EQ(pdusdarizad->parent(), &loader);
    EXPECT_FALSE(QFile::exists(wd.path(goods.stdKfgFn)));
    EXPECT_TRUE(QFileInfo(wd.path(QStringLiteral("/glm"))).isDir());
    EXPECT_TRUE(QFile::exists(wd.path(QStringLiteral("/prm/dusglm_obm.bin"))));
    delete pdusdarizad;
    EXPECT_EQ(pdusdarizad, nullptr);
    spravtov = savedGoods;
}

TEST_F(Components, PaymentAndMarkServices)
{
    // no files: made with the absent component, which succeeds
    EXPECT_TRUE(loader.dkSbp());
    EXPECT_EQ(name(loader.fnSbp), QStringLiteral("Нет оплаты по СБП"));
    EXPECT_TRUE(loader.dkDom());
    EXPECT_EQ(name(loader.fnDom), QStringLiteral("Отсутствует"));
    EXPECT_TRUE(SysLoad::lastErr.isEmpty());

    const struct {
        bool sbp;
        const char *value;
        bool ok;
    } cases[] = {{true, "СБП RaifPay", false}, {true, "Автономная оплата по СБП", false},
                 {true, "Нет оплаты по СБП", true}, {false, "Доп.обработка марок №1", false},
                 {false, "Отсутствует", true}};
    for (const auto &c : cases) {
        SysLoad::lastErr.clear();
        const QString file = c.sbp ? loader.fnSbp : loader.fnDom;
        ASSERT_TRUE(fk.setReprToFile(file, 0, QStringLiteral("название"), QString::fromUtf8(c.value)));
        EXPECT_EQ(c.sbp ? loader.dkSbp() : loader.dkDom(), c.ok) << c.value;
        EXPECT_EQ(SysLoad::lastErr.contains(QString::fromUtf8(c.value)), !c.ok) << c.value;
    }

    // "СБП RaifPay" creates the payment even when its start fails (here the
    // settings have no description): the desk and the reports then get its
    // reason.
    SysLoad::lastErr.clear();
    ASSERT_TRUE(fk.setReprToFile(loader.fnSbp, 0, QStringLiteral("название"), QStringLiteral("СБП RaifPay")));
    EXPECT_FALSE(loader.dkSbp());
    ASSERT_NE(prfbsbpparm, nullptr);
    EXPECT_EQ(prfbsbpparm->parent(), &loader);
    EXPECT_TRUE(SysLoad::lastErr.contains(QStringLiteral("Ошибки инициализации."))) << SysLoad::lastErr.toStdString();
    EXPECT_FALSE(SysLoad::lastErr.contains(SysLoad::notBuiltText()));
    EXPECT_EQ(prfbsbpparm->sbpOpl(100, nullptr, nullptr), 10);

    // "Автономная оплата по СБП": without its screen the start reports it,
    // the payment answers "Нет окон"; with the screen it is ready.
    SysLoad::lastErr.clear();
    ASSERT_TRUE(fk.setReprToFile(loader.fnSbp, 0, QStringLiteral("название"), QStringLiteral("Автономная оплата по СБП")));
    EXPECT_FALSE(loader.dkSbp());
    ASSERT_NE(psbpavt, nullptr);
    EXPECT_EQ(psbpavt->parent(), &loader);
    EXPECT_TRUE(SysLoad::lastErr.contains(QStringLiteral("Ошибки инициализации."))) << SysLoad::lastErr.toStdString();
    EXPECT_FALSE(SysLoad::lastErr.contains(SysLoad::notBuiltText()));
    EXPECT_EQ(psbpavt->getErrText(psbpavt->sbpOpl(100, nullptr, nullptr)), QStringLiteral("Нет окон"));
    QFile screen(QStringLiteral(":/data/sys/sbpavtonom.xml"));
    ASSERT_EQ(tabDsr->xmlFileParser(&screen), 0);
    SysLoad::lastErr.clear();
    EXPECT_TRUE(loader.dkSbp());
    EXPECT_TRUE(SysLoad::lastErr.isEmpty()) << SysLoad::lastErr.toStdString();
    delete psbpavt;
    EXPECT_EQ(psbpavt, nullptr);
}

TEST_F(Components, LoadingRunsEveryStepInOrder)
{
    for (const char *res : {":/data/sys/kasopers.xml", ":/data/sys/pkkbd.xml"}) {
        QFile f(QString::fromLatin1(res));
        ASSERT_EQ(tabDsr->xmlFileParser(&f), 0);
    }
    // the folder holds only the operation tables: the taxes and directories
    // find no descriptions, and the result is false
    EXPECT_FALSE(loader.loadAndTestKomp());
    const QStringList captions{"SysLoad: Налоги", "SysLoad: Справочник товаров", "SysLoad: Структура журнала",
                               "SysLoad: Справочник кассиров", "SysLoad: Псевдоклавиши", "SysLoad: Типы чеков",
                               "SysLoad: Операции продажи", "SysLoad: Операции окна ввода списка чеков",
                               "SysLoad: Журнал смены", "SysLoad: Журнал смены:", "SysLoad: Штрихкоды и карты",
                               "SysLoad: Внешний чек", "SysLoad: СБП", "SysLoad: Доп.обработка марок"};
    int at = 0;
    for (const QString &c : captions) {
        while (at < SysLoad::loadMsgList.size() && SysLoad::loadMsgList.at(at) != c)
            ++at;
        EXPECT_LT(at, SysLoad::loadMsgList.size()) << c.toStdString();
    }
    ASSERT_NE(kbkeylist, nullptr);
    EXPECT_EQ(kbkeylist->size(), 6);
    ASSERT_NE(kasnomotd, nullptr);
    EXPECT_FALSE(kasnomotd->isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("SysLoad::creChekTypeList peichektype:")));
}

TEST_F(Components, DiscountChoice)
{
    const struct {
        const char *dus;
        const char *stored; // nullptr: no discount table file
        const char *name;
        bool ok;
        const char *id;
    } cases[] = {
        {"Tellor Korvex", nullptr, "Tellor Korvex", false, "skdvrx"},
        {"Zovarad", nullptr, "Нет скидок", true, ""},
        {"Ostrivan Tellor", nullptr, "Нет скидок", true, ""},
        {"X-art", nullptr, "Нет скидок", true, ""},
        {"Ostrivan Tellor", "Ostrivan Tellor", "Ostrivan Tellor", false, "skdzlm"},
        {"Zovarad", "Нет скидок", "Нет скидок", true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dus);
        // a fresh table-file cache over the work folder for every start
        QFile::remove(wd.path(loader.fnSkd));
        FileKesh startFk;
        fileKesh = &startFk;
        sa.setKeshFileAttr();
        SysLoad::lastErr.clear();
        loader.skdId.clear();
        ASSERT_TRUE(startFk.setFile(loader.fnDus, startFk.getFileDsr(loader.fnDus)->dfltRec));
        ASSERT_TRUE(startFk.setReprToFile(loader.fnDus, 0, QStringLiteral("название"), QString::fromUtf8(c.dus)));
        if (c.stored) {
            ASSERT_TRUE(startFk.setFile(loader.fnSkd, startFk.getFileDsr(loader.fnSkd)->dfltRec));
            ASSERT_TRUE(startFk.setReprToFile(loader.fnSkd, 0, QStringLiteral("название"), QString::fromUtf8(c.stored)));
        }
        EXPECT_EQ(loader.dkSkidka(), c.ok);
        EXPECT_EQ(name(loader.fnSkd), QString::fromUtf8(c.name));
        ASSERT_NE(skidka, nullptr);
        EXPECT_NE(qobject_cast<SkNo *>(skidka), nullptr);
        EXPECT_EQ(loader.skdId, QLatin1String(c.id));
        EXPECT_TRUE(SysLoad::lastErr.startsWith(QStringLiteral("Доп. компоненты/Настройки скидок/") + QString::fromUtf8(c.name)));
        fileKesh = &fk;
    }
    // "Tellor Korvex" without its link: the Korvex system refuses to start
    // and the empty system takes its place, the reason in the log
    SysLog::lastErr.clear();
    ASSERT_TRUE(fk.setReprToFile(loader.fnDus, 0, QStringLiteral("название"), QStringLiteral("Tellor Korvex")));
    ASSERT_TRUE(fk.setReprToFile(loader.fnSkd, 0, QStringLiteral("название"), QStringLiteral("Tellor Korvex")));
    EXPECT_FALSE(loader.dkSkidka());
    EXPECT_EQ(qobject_cast<SkKorvex *>(skidka), nullptr);
    EXPECT_NE(qobject_cast<SkNo *>(skidka), nullptr);
    EXPECT_TRUE(logged(QStringLiteral("SysLoad: Скидка <Tellor Korvex>: ошибка инициализации.")));
    EXPECT_TRUE(logged(QStringLiteral("Доп. учётная система не Tellor Korvex.")));
    EXPECT_TRUE(SysLoad::lastErr.contains(QStringLiteral("Ошибка инициализации. Доп. учётная система не Tellor Korvex.\r\n"
                                                         "   Скидки отключены.")))
        << SysLoad::lastErr.toStdString();

    // "Ostrivan Tellor" without the link to its back office: the empty
    // system, with the reason in the log and the start-up summary
    ASSERT_TRUE(QDir().mkpath(wd.path(QStringLiteral("/err"))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/data/err/skdzelmar.err"), wd.path(QStringLiteral("/err/skdzelmar.err"))));
    SysLog::lastErr.clear();
    ASSERT_TRUE(fk.setReprToFile(loader.fnSkd, 0, QStringLiteral("название"), QStringLiteral("Ostrivan Tellor")));
    EXPECT_FALSE(loader.dkSkidka());
    EXPECT_NE(qobject_cast<SkNo *>(skidka), nullptr);
    EXPECT_TRUE(logged(QStringLiteral("SysLoad: Скидка <Ostrivan Tellor>: ошибка инициализации.")));
    EXPECT_TRUE(SysLoad::lastErr.contains(QStringLiteral("   Ошибка инициализации. Ошибка 68 Доп. учётная система не Ostrivan Tellor")))
        << SysLoad::lastErr.toStdString();

    // the table cannot be made: still a discount system in place, and the
    // start-up results say that discounts are off and why
    loader.dsrSkd = nullptr;
    QFile::remove(wd.path(loader.fnSkd));
    FileKesh lastFk;
    fileKesh = &lastFk;
    sa.setKeshFileAttr();
    SysLog::lastErr.clear();
    EXPECT_FALSE(loader.dkSkidka());
    EXPECT_NE(qobject_cast<SkNo *>(skidka), nullptr);
    EXPECT_EQ(SysLoad::lastErr, QStringLiteral("Доп. компоненты/Настройки скидок.\r\n"
                                               "   Ошибка создания файла для таблицы <Доп. компоненты/Настройки скидок>. "
                                               "Скидки отключены."));
    fileKesh = &fk;
    delete skidka;
    skidka = nullptr;
}

// "Ostrivan Tellor" with its link, its tables and its error table starts the
// built-in system; the desk's card key then follows its card options.
TEST_F(Components, BuiltInDiscountSystem)
{
    for (const char *res : {":/data/sys/sysadm_duszlm.xml", ":/data/tab/kskdzelmar.xml"}) {
        QFile f(QString::fromLatin1(res));
        ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << tabDsr->getErrText().toStdString();
    }
    sa.setKeshFileAttr();
    ASSERT_TRUE(QDir().mkpath(wd.path(QStringLiteral("/err"))));
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/data/err/skdzelmar.err"), wd.path(QStringLiteral("/err/skdzelmar.err"))));
    DusZelmar link;
    DusZelmar *savedLink = pduszelmar;
    pduszelmar = &link;
    Jrn model;
    model.recLen = 128;
    Jrn *savedJrn = jrn;
    jrn = &model;

    ASSERT_TRUE(fk.setFile(loader.fnSkd, fk.getFileDsr(loader.fnSkd)->dfltRec));
    ASSERT_TRUE(fk.setReprToFile(loader.fnSkd, 0, QStringLiteral("название"), QStringLiteral("Ostrivan Tellor")));
    EXPECT_TRUE(loader.dkSkidka());
    SkZelmar *z = qobject_cast<SkZelmar *>(skidka);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(loader.skdId, QStringLiteral("skdzlm"));
    EXPECT_EQ(skidka->odk(), 0);

    // cards by prefix: a start with the options changed gives card entry 1
    for (const auto &o : {qMakePair(QStringLiteral("Дисконтная карта"), QStringLiteral("используется")),
                          qMakePair(QStringLiteral("Опознание дисконтной карты"), QStringLiteral("по префиксу"))})
        ASSERT_TRUE(fk.setReprToFile(z->avtOptFn, 0, o.first, o.second));
    ASSERT_TRUE(fk.setReprToFile(z->optFn, 0, QStringLiteral("Тип скидки"), QStringLiteral("автоматическая")));
    EXPECT_TRUE(loader.dkSkidka());
    ASSERT_NE(qobject_cast<SkZelmar *>(skidka), nullptr);
    EXPECT_EQ(skidka->odk(), 1);

    delete skidka;
    skidka = nullptr;
    jrn = savedJrn;
    pduszelmar = savedLink;
}
