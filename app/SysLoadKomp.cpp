// SysLoad: the additional components named in the tables of
// "Доп. компоненты/".
#include "app/SysLoad.h"
#include "app/AvtMain.h"
#include "admin/win/VneshChek.h"
#include "fiscal/AgtPrd.h"

#include "discount/SkNo.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisDocums.h"
#include "egais/EgaisGlob.h"
#include "egais/EgaisTellor.h"
#include "discount/SkKorvex.h"
#include "discount/SkZelmar.h"
#include "devices/RfbSbpParm.h"
#include "devices/win/SbpAvt.h"
#include "directories/SpravTov.h"
#include "exchange/DusDarizad.h"
#include "exchange/korvex/DusKorvex.h"
#include "exchange/DusZelmar.h"
#include "marking/DomNom1.h"
#include "marking/KtnPrd.h"
#include "exchange/DusKorvexFtp.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDebug>

#include <QTimer>

static const QString KompFolder = QStringLiteral("Доп. компоненты/");

// The layout and the file of a component table; false when either is missing.
static bool testKompTable(const QString &table, BinTabDsr **dsr, QString *file)
{
    const QString full = KompFolder + table;
    SysLoad::logText(QStringLiteral("SysLoad: ") + full);
    bool ok = true;
    *dsr = tabDsr ? tabDsr->getBinTabDsr(full) : nullptr;
    if (!*dsr) {
        SysLoad::logNoKfg(full);
        ok = false;
    }
    *file = sysAdm ? sysAdm->getBinFileName(KompFolder, table) : QString();
    if (file->isEmpty()) {
        SysLoad::logNoTab(full);
        ok = false;
    }
    return ok;
}

bool SysLoad::testDopKompDus()
{
    return testKompTable(QStringLiteral("Доп. учётная система"), &dsrDus, &fnDus);
}

bool SysLoad::testDopKompSkd()
{
    return testKompTable(QStringLiteral("Настройки скидок"), &dsrSkd, &fnSkd);
}

bool SysLoad::testDopKompSbp()
{
    return testKompTable(QStringLiteral("Оплата по СБП"), &dsrSbp, &fnSbp);
}

bool SysLoad::testDopKompDom()
{
    return testKompTable(QStringLiteral("Доп. обработка марок"), &dsrDom, &fnDom);
}

// The component's name of row 0; a missing file is first created with the
// given name. False when the file cannot be made.
static bool kompName(const QString &table, BinTabDsr *dsr, const QString &file, const QString &dflt, QString *name)
{
    const QString full = KompFolder + table;
    if (!fileKesh || file.isEmpty() || !dsr) {
        SysLoad::logText(SysLoad::tr("SysLoad: Ошибка создания файла для таблицы <%1>.").arg(full));
        return false;
    }
    if (!fileKesh->isFileExists(file)) {
        int err = -1;
        int errType = 0;
        QByteArray *rec = TabDsr::strListToRec(dsr, QStringList{dflt}, &err, true, &errType, true);
        const bool made = rec && err == -1 && fileKesh->setFile(file, *rec);
        delete rec;
        if (!made) {
            SysLoad::logText(SysLoad::tr("SysLoad: Ошибка создания файла для таблицы <%1>.").arg(full));
            return false;
        }
    }
    *name = fileKesh->getReprFromFile(file, 0, QStringLiteral("название"), QStringLiteral("0,r, "));
    return true;
}

// A component whose class is not part of this build yet: its heading and the
// failed start.
static void notBuilt(const QString &heading)
{
    SysLoad::lastErrMsg(0, heading);
    SysLoad::lastErrSubMsg(0, SysLoad::notBuiltText());
}

int SysLoad::dkDopUchSys()
{
    const QString table = QStringLiteral("Доп. учётная система");
    const QString full = KompFolder + table;
    qDebug() << "SysLoad::dkDopUchSys:" << fnDus << dsrDus;
    logText(QStringLiteral("SysLoad: ") + full);
    QString name;
    if (!kompName(table, dsrDus, fnDus, QStringLiteral("Ostrivan Tellor"), &name))
        return 1;
    const QString heading = QStringLiteral("%1/%2.").arg(full, name);
    if (name == QLatin1String("X-art")) {
        logText(tr("SysLoad: Доп. учётная система <%1> не реализована.").arg(name));
        lastErrMsg(0, heading);
        lastErrSubMsg(0, tr("Не реализована."));
        return 1;
    }
    if (name == QLatin1String("Tellor Korvex")) {
        dusId = QStringLiteral("dusvrx");
        if (!pduskorvex) {
            pduskorvex = new DusKorvex(this);
            connect(pduskorvex, &QObject::destroyed, [] {
                pduskorvex = nullptr;
                DusKorvex::begChekClock = nullptr;
            });
            // the sale bans are tested at the start of the receipt
            DusKorvex::begChekClock = [this] {
                return avtMain ? QDateTime(avtMain->getBegChekDate(), avtMain->getBegChekTime()) : QDateTime();
            };
        }
        if (!pduskorvex->init(srabPath)) {
            // Without its tables the link is not there, nor the marks it
            // would check.
            delete pduskorvex;
            pduskorvex = nullptr;
            if (spravtov)
                spravtov->clearMp();
            lastErrMsg(0, heading);
            lastErrSubMsg(0, tr("Ошибки инициализации."));
            return 1;
        }
        connect(pduskorvex, &DusKorvex::snBegProcDev, this, &SysLoad::slProcAdd, Qt::UniqueConnection);
        connect(pduskorvex, &DusKorvex::snEndProcDev, this, &SysLoad::slProcDel, Qt::UniqueConnection);
        if (!DusKorvexFtp::creForLink())
            logText(QStringLiteral("SysLoad: обмен по FTP не запущен (не задан или не создан)."));
        return 0;
    } else if (name == QLatin1String("Ostrivan Tellor")) {
        dusId = QStringLiteral("duszlm");
        if (!pduszelmar) {
            pduszelmar = new DusZelmar(this);
            connect(pduszelmar, &QObject::destroyed, [] { pduszelmar = nullptr; });
        }
        if (!pduszelmar->init(srabPath)) {
            // Without its options the link is not there.
            delete pduszelmar;
            pduszelmar = nullptr;
            lastErrMsg(0, heading);
            lastErrSubMsg(0, tr("Ошибки инициализации."));
            return 1;
        }
        connect(pduszelmar, &DusZelmar::snBegProcDev, this, &SysLoad::slProcAdd, Qt::UniqueConnection);
        connect(pduszelmar, &DusZelmar::snEndProcDev, this, &SysLoad::slProcDel, Qt::UniqueConnection);
        return 0;
    }
    else if (name == QLatin1String("Zovarad")) {
        dusId = QStringLiteral("dusglm");
        if (!pdusdarizad) {
            pdusdarizad = new DusDarizad(this);
            connect(pdusdarizad, &QObject::destroyed, [] { pdusdarizad = nullptr; });
        }
        if (pdusdarizad->init(srabPath) != 0) {
            // Without its tables the link is not there.
            delete pdusdarizad;
            pdusdarizad = nullptr;
            lastErrMsg(0, heading);
            lastErrSubMsg(0, tr("Ошибки инициализации."));
            return 1;
        }
        return 0;
    } else {
        qDebug() << "SysLoad::/dkDopUchSys:";
        return 0;
    }
    // The back-office links come with their own subsystems.
    notBuilt(heading);
    return 1;
}

bool SysLoad::dkEgais()
{
    egaisOk = false;
    egaisKas = false;
    bool glob = false;
    bool adm = false;
    // The objects go with the start-up object; their pointers with them.
    if (!pegaisglob) {
        pegaisglob = new EgaisGlob(this);
        connect(pegaisglob, &QObject::destroyed, [] { pegaisglob = nullptr; });
    }
    glob = pegaisglob->init();
    if (glob) {
        if (!pegaisadm) {
            pegaisadm = new EgaisAdmin(this);
            connect(pegaisadm, &QObject::destroyed, [] { pegaisadm = nullptr; });
        }
        adm = pegaisadm->init();
    }
    egaisOk = glob && adm;
    // The administrator's EGAIS menu, once the client runs; without the
    // global object there is none.
    if (glob && !pegaisdocs) {
        pegaisdocs = new EgaisDocums(this);
        connect(pegaisdocs, &QObject::destroyed, [] { pegaisdocs = nullptr; });
    }
    const bool docsOk = !pegaisdocs || !adm || pegaisdocs->init();
    // The desk part: its options, the copies of the exchange settings and
    // the cheque templates; a desk part whose start failed is never ready.
    if (glob) {
        if (!pegaiskas) {
            pegaiskas = new EgaisTellor(this);
            connect(pegaiskas, &QObject::destroyed, [] { pegaiskas = nullptr; });
        }
    }
    if (egaisOk && pegaiskas)
        egaisKas = pegaiskas->init();
    egaisInUse = egaisOk;
    // The Darizad link asks the desk part whether it works: asked now.
    if (pegaiskas) {
        pegaiskas->kasActive = egaisKas;
        pegaiskas->askDus();
    }
    // The module must serve the configured organisation; one that does not
    // answer now is not judged.
    if (egaisOk)
        pegaisglob->testFsrar_id(5);
    lastErrMsg(0, tr("ЕГАИС."));
    if (!egaisOk)
        lastErrSubMsg(0, tr("Ошибки инициализации."));
    else if (!docsOk)
        lastErrSubMsg(0, pegaisdocs->getLastMsg());
    else if (!pegaisglob->postBlock().isEmpty())
        lastErrSubMsg(0, pegaisglob->postBlock());
    qDebug() << "SysLoad::dkEgais:" << !egaisOk;
    qDebug() << "SysLoad::dkEgais glob:" << !glob;
    qDebug() << "SysLoad::dkEgais adm:" << !adm;
    qDebug() << "SysLoad::dkEgais utm kas:" << (egaisOk ? "true" : "false") << (egaisKas ? "true" : "false");
    return egaisOk;
}

bool SysLoad::dkKtn()
{
    // The marking module: its rules, tables and working receipt.
    if (!pktnprd)
        pktnprd = new KtnPrd(this);
    ktnOk = pktnprd->init();
    qDebug() << "SysLoad::dkKtn ktn:" << (ktnOk ? "true" : "false");
    return ktnOk;
}

bool SysLoad::dkAgt()
{
    // Agent sales: the journal's type of the agent name; without it in the
    // journal the component is not set up.
    if (!pagtprd)
        pagtprd = new AgtPrd(this);
    agtOk = pagtprd->init() && pagtprd->tvlTipAgt != 0;
    return agtOk;
}

bool SysLoad::dkVneshChek()
{
    logText(QStringLiteral("SysLoad: Внешний чек"));
    if (!vneshchek) {
        vneshchek = new VneshChek();
        vneshchek->setParent(this);
        connect(vneshchek, &QObject::destroyed, [] { vneshchek = nullptr; });
    }
    const int rc = vneshchek->init();
    // The folder is polled for the life of the program.
    if (!vchTimer) {
        vchTimer = new QTimer(this);
        connect(vchTimer, &QTimer::timeout, this, &SysLoad::slTestDirChangeForVch);
    }
    vchTimer->start(vneshchek->getIntervalChangeDir() * 1000);
    return rc != 0;
}

void SysLoad::slTestDirChangeForVch()
{
    if (vneshchek)
        vneshchek->testChangeDir();
}

bool SysLoad::dkSbp()
{
    const QString table = QStringLiteral("Оплата по СБП");
    qDebug() << "SysLoad::dkSbp:" << fnSbp << dsrSbp;
    logText(QStringLiteral("SysLoad: ") + KompFolder + table);
    QString name;
    if (!kompName(table, dsrSbp, fnSbp, QStringLiteral("Нет оплаты по СБП"), &name))
        return false;
    if (name == QStringLiteral("Автономная оплата по СБП")) {
        if (!psbpavt) {
            psbpavt = new SbpAvt(this);
            connect(psbpavt, &QObject::destroyed, [] { psbpavt = nullptr; });
        }
        const int rc = psbpavt->init(0);
        if (rc != 0) {
            logText(QStringLiteral("SysLoad: %1").arg(psbpavt->getErrText(rc)));
            lastErrMsg(0, QStringLiteral("%1/%2.").arg(KompFolder + table, name));
            lastErrSubMsg(0, tr("Ошибки инициализации."));
            return false;
        }
        return true;
    }
    if (name == QStringLiteral("СБП RaifPay")) {
        if (!prfbsbpparm) {
            prfbsbpparm = new RfbSbpParm(this);
            connect(prfbsbpparm, &QObject::destroyed, [] { prfbsbpparm = nullptr; });
        }
        const int rc = prfbsbpparm->init();
        if (rc != 0) {
            logText(QStringLiteral("SysLoad: %1").arg(prfbsbpparm->getErrText(rc)));
            lastErrMsg(0, QStringLiteral("%1/%2.").arg(KompFolder + table, name));
            lastErrSubMsg(0, tr("Ошибки инициализации."));
            return false;
        }
    }
    return true;
}

bool SysLoad::dkDom()
{
    const QString table = QStringLiteral("Доп. обработка марок");
    qDebug() << "SysLoad::dkDom:" << ('"' + fnDom + '"') << dsrDom;
    logText(QStringLiteral("SysLoad: ") + KompFolder + table);
    QString name;
    if (!kompName(table, dsrDom, fnDom, QStringLiteral("Отсутствует"), &name))
        return false;
    if (name == QStringLiteral("Доп.обработка марок №1")) {
        // The client stays set when its start fails: its operations then
        // refuse with the start's failure.
        if (!pdomnom1) {
            pdomnom1 = new DomNom1(this);
            connect(pdomnom1, &QObject::destroyed, [] { pdomnom1 = nullptr; });
        }
        if (!pdomnom1->init()) {
            lastErrMsg(0, QStringLiteral("%1/%2.").arg(KompFolder + table, name));
            lastErrSubMsg(0, tr("Ошибки инициализации."));
            return false;
        }
    }
    return true;
}

bool SysLoad::dkSkidka()
{
    const QString table = QStringLiteral("Настройки скидок");
    const QString full = KompFolder + table;
    logText(QStringLiteral("SysLoad: ") + full);
    const QString dus = fileKesh && !fnDus.isEmpty()
                            ? fileKesh->getReprFromFile(fnDus, 0, QStringLiteral("название"), QStringLiteral("0,r, "))
                            : QString();
    const QString zelmar = QStringLiteral("Ostrivan Tellor");
    const QString korvex = QStringLiteral("Tellor Korvex");
    QString dflt = dus;
    if (dus == zelmar || dus == QLatin1String("Zovarad"))
        dflt = tr("Нет скидок");
    QString name;
    if (!kompName(table, dsrSkd, fnSkd, dflt, &name)) {
        // The desk always has a discount system; the start-up results say
        // that discounts are off and why.
        lastErrMsg(0, full + QLatin1Char('.'));
        lastErrSubMsg(1, tr("Ошибка создания файла для таблицы <%1>. Скидки отключены.").arg(full));
        delete skidka;
        SkNo *none = new SkNo();
        static_cast<void>(none->init()); // the absent discount system cannot fail
        skidka = none;
        return false;
    }
    lastErrMsg(0, QStringLiteral("%1/%2").arg(full, name));
    delete skidka;
    skidka = nullptr;
    if (name == korvex) {
        skdId = QStringLiteral("skdvrx");
        skidka = new SkKorvex();
    } else if (name == zelmar) {
        skdId = QStringLiteral("skdzlm");
        skidka = new SkZelmar();
    } else {
        skidka = new SkNo();
    }
    const int rc = skidka->init();
    if (rc == 0)
        return true;
    const QString text = skidka->getErrText(rc);
    logText(tr("SysLoad: Скидка <%1>: ошибка инициализации.").arg(name));
    logText(text);
    lastErrSubMsg(1, tr("Ошибка инициализации. ") + text);
    lastErrSubMsg(1, tr("Скидки отключены."));
    delete skidka;
    skidka = new SkNo();
    static_cast<void>(skidka->init()); // the absent discount system cannot fail
    return false;
}
