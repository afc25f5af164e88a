// The program items of the system administrator's menu (the service codes
// handed to the login window, the service windows, the network check and
// the register items) and the program buttons of the device tables, which
// test a device as its table sets it up while the table is open.

#include "admin/KasAdmRpt.h"
#include "admin/win/RptList.h"
#include "admin/win/SysAdmin.h"

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "devices/DeviceParams.h"
#include "devices/DqrPok.h"
#include "devices/Pinpad.h"
#include "devices/Wgt.h"
#include "devices/PpEftPos.h"
#include "devices/PpSberBank.h"
#include "devices/service/win/Terminal.h"
#include "devices/service/win/TestNetWin.h"
#include "devices/service/win/TestScan.h"
#include "devices/simulators/PpSimul.h"
#include "directories/SpravKas.h"
#include "directories/SpravTov.h"
#include "fiscal/Skidka.h"
#include "exchange/korvex/DusKorvex.h"
#include "egais/EgaisDocums.h"
#include "journal/JrnSmen.h"
#include "marking/DomNom1.h"
#include "marking/KtnPrd.h"
#include "settings/NastrTerm.h"
#include "settings/ParmXml.h"
#include "net/Obmen.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrTypeStat.h"
#include "tables/TabDsr.h"
#include "ui/PopupWins.h"
#include "ui/RedBinDev.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTextEdit>

#include <memory>

namespace {

bool yes(const QString &title, const QString &text, QWidget *parent)
{
    return errCase(title, text, QObject::tr("Да"), QObject::tr("Нет"), false, parent) == 1;
}

}  // namespace

#ifdef Q_OS_WIN
bool SysAdmin::windowsBuild = true;
#else
bool SysAdmin::windowsBuild = false;
#endif

TypeErrText_ SysAdmin::progItem()
{
    const QString g = tabPart(0);
    const QString &id = curId;
    if (g == QStringLiteral("ФР") || g == QStringLiteral("Доп. ФР"))
        return progFr(g == QStringLiteral("Доп. ФР"));
    if (g == QStringLiteral("Обмен")) {
        if (id == QStringLiteral("test_net"))
            return testNet();
        if (id == QStringLiteral("test_modem")) {
            if (!obmen)
                return setError(0, QString());
            const Obmen::Rez r = obmen->modemTest(parentWid);
            return setError(r.kod, r.text);
        }
        if (id == QStringLiteral("ftpserv_exec"))
            return setError(1, tr("FTP-сервер не предусмотрен."));
        if ((id == QStringLiteral("ftpload_exch") || id == QStringLiteral("ftpunload_exch")) && kasadmrpt) {
            kasadmrpt->clrLastMsg();
            const int rc = id == QStringLiteral("ftpload_exch") ? kasadmrpt->getFtpExchange(nullptr)
                                                                 : kasadmrpt->putFtpExchange(nullptr);
            return setError(rc, rc != 0 ? kasadmrpt->getLastMsg() : QString());
        }
        return setError(0, QString());
    }
    if (g == QStringLiteral("Настройки сети") || g == QStringLiteral("Сервер настройки сети")
        || g == QStringLiteral("Техническое обслуживание"))
        return progService(g);
    if (g == QStringLiteral("Настройки скидок")) {
        if (!skidka)
            return setError(0, QString());
        setSostKlav(1);
        const SkdTabRez r = skidka->tabProg(curTab);
        setSostKlav(0);
        return setError(r.first, r.second);
    }
    if (g == QStringLiteral("Настройки терминала")) {
        if (id == QStringLiteral("nastr_dflt")) {
            if (yes(tr("Настройки терминала"),
                    tr("Предупреждение.\nВсе настройки и данные программы будут удалены.")
                        + tr("\nВы действительно хотите выполнить сброс настроек?"),
                    win)
                && sysload)
                sysload->setDfltParm();
            return setError(0, QString());
        }
        if (id == QStringLiteral("poluch_obnov") && parmXml) {
            const TypeParmRez r = parmXml->parmtabObnov(QStringLiteral("data"), QStringLiteral("datanew"),
                                                        QStringLiteral("datadel"));
            return setError(r.code, r.text);
        }
        return setError(0, QString());
    }
    if (g == QStringLiteral("Параметры в виде xml-файлов") && parmXml) {
        if (id == QStringLiteral("paramvxml")) {
            const TypeParmRez r = parmXml->parmToXml();
            return setError(r.code, r.text);
        }
        if (id == QStringLiteral("paramisxml")) {
            const TypeParmRez r = parmXml->parmFromXml();
            if (r.code == 0)
                flPerezap = true;
            return setError(r.code, r.text);
        }
        return setError(0, QString());
    }
    if (g == QStringLiteral("Товары") && id == QStringLiteral("ochisttovari"))
        return clearGoods();
    if (g == QStringLiteral("Журналы смен") && id == QStringLiteral("udalpkmjrn")) {
        if (!yes(tr("Журналы смен"), tr("Вы действительно хотите удалить текущий журнал?"), win))
            return setError(1, tr("Удаление текущего журнала отменено."));
        if (!jrnsmen)
            return setError(0, QString());
        const JrnSmenRez r = jrnsmen->udalPkmJrn();
        return setError(r.code, r.text);
    }
    if (g == QStringLiteral("Осн. клавиатура кассира") && id == QStringLiteral("kasosn_po_std") && nastrterm) {
        const NastrTermRez r = nastrterm->creKasPoStd(true);
        return setError(r.code, r.code == 0 ? tr("Пользовательская осн. клавиатура кассира создана по стандартной")
                                            : r.msg);
    }
    if (g == QStringLiteral("ЕГАИС") && pegaisdocs) {
        const QString entry = id == QStringLiteral("egais_test.prg")        ? tr("Тест ЕГАИС")
                              : id == QStringLiteral("egais_suptotxt.prg") ? tr("Все SUP-чеки в техт")
                                                                           : QString();
        if (entry.isEmpty())
            return setError(0, QString());
        const int c = pegaisdocs->execReport(entry, win);
        return setError(c, pegaisdocs->getLastMsg());
    }
    if (g == QStringLiteral("Доп. обработка марок")) {
        if (!pdomnom1)
            return setError(1, tr("Доп. обработка марок отсутствует"));
        if (id == QStringLiteral("dom1check") || id == QStringLiteral("dom1out")) {
            const int c = id == QStringLiteral("dom1check") ? pdomnom1->checkTestMarka() : pdomnom1->outTestMarka();
            return setError(c, pdomnom1->getErrText(c));
        }
        return setError(0, QString());
    }
    if (g == QStringLiteral("Марочные изделия"))
        return progKtn();
    if (g == QStringLiteral("Дисплей QR-кода")) {
        if (!dqrPok)
            return setError(1, tr("Нет дисплея QR-кода."));
        const int rc = dqrPok->prog(id);
        if (rc != 0)
            return setError(rc, dqrPok->progErr);
        flPerezap = true;
        return setError(0, tr("Положение и размер изменены."));
    }
    return setError(0, QString());
}

// The marking-code check services: a busy line, the call, the restart
// flag when it went through.
TypeErrText_ SysAdmin::progKtn()
{
    struct Svc {
        const char *id;
        const char *busy;
        int kind;      // 0 CDN list, 1 offline server start, 2 offline server status
        int channel;
    } const svcs[] = {
        {"ktn_onlcdn.prg", "Чтение списка CDN-площадок.", 0, 0},
        {"ktn_doponlcdn.prg", "Чтение списка доп. CDN-площадок.", 0, 1},
        {"ktn_oflservinit.prg", "Инициализация сервера offline-проверки.", 1, 0},
        {"ktn_oflservstat.prg", "Запрос статуса сервера offline-проверки.", 2, 0},
        {"ktn_dopoflservinit.prg", "Инициализация доп. сервера offline-проверки.", 1, 1},
        {"ktn_dopoflservstat.prg", "Запрос статуса доп. сервера offline-проверки.", 2, 1},
    };
    for (const Svc &v : svcs) {
        if (curId != QLatin1String(v.id))
            continue;
        if (!pktnprd)
            return setError(1, tr("Нет модуля маркировки."));
        progbarOtkr(tr(v.busy));
        const int c = v.kind == 0   ? pktnprd->setSysadmCdnHealth(v.channel)
                      : v.kind == 1 ? pktnprd->initSysadmOflServ(v.channel)
                                    : pktnprd->statSysadmOflServ(v.channel);
        progbarZakr();
        if (c != 0)
            return setError(c, pktnprd->getLastText());
        flPerezap = true;
        if (v.kind == 0)
            return setError(0, v.channel == 0
                                   ? tr("CDN-площадки получены.\r\nСм. \"Проверка в режиме online:CDN-площадки\"")
                                   : tr("Доп. CDN-площадки получены.\r\nСм. \"Доп. проверка в режиме online:CDN-площадки\""));
        if (v.kind == 2 && v.channel == 1)
            return setError(0, tr("Статус доп. сервера offline-проверки \"ready\""));
        return setError(0, pktnprd->getLastText());
    }
    return setError(0, QString());
}

// Clearing the goods directory: the Korvex link first when there is one.
TypeErrText_ SysAdmin::clearGoods()
{
    if (!yes(tr("Товары"), tr("Вы действительно хотите очистить справочник товаров?"), win))
        return setError(1, tr("Очистка справочника товаров отменена."));
    const QString tab = QStringLiteral("Товары/Очистить справочник товаров");
    int c1 = 0;
    QString t1;
    if (pduskorvex) {
        const QPair<bool, QString> r = pduskorvex->resetTab(tab);
        c1 = r.first ? 1 : 0;
        t1 = r.second;
    }
    int c2 = 0;
    QString t2;
    if (spravtov) {
        const SpravTovRez r = spravtov->resetTab(tab);
        c2 = r.err;
        t2 = r.text;
    }
    if (!t1.isEmpty())
        t2 += QLatin1Char('\n') + t1;
    return setError(c1 != 0 ? c1 : c2, t2);
}

TypeErrText_ SysAdmin::progFr(bool dop)
{
    FiscReg *fr = dop ? dopfiscReg : fiscReg;
    const QString prefix = dop ? tr("Доп. ФР. ") : tr("ФР. ");
    if (dop && !dopfiscReg)
        return setError(1, tr("Доп. ФР не задан."));
    if (!fr)
        return setError(1, prefix + tr("Ошибка чтения таблицы."));
    curFr = fr;
    curFrMain = !dop;
    if (curId == QStringLiteral("tehn_obnul")) {
        if (!yes(tr("Технологическое обнуление"), tr("Вы действительно хотите выполнить технологическое обнуление?"),
                 win))
            return setError(1, prefix + tr("Технологическое обнуление отменено."));
        const int c = fr->tehnObnul(userNom, spravkas ? spravkas->getFio(userNom) : QString());
        lastErr = c;
        lastErrText = c != 0 ? fr->getErrText(c) : QString();
        return setError(c, c != 0 ? prefix + lastErrText : QString());
    }
    if (curId == QStringLiteral("read_osttab")) {
        progbarOtkr(tr("Чтение таблиц."));
        setSostKlav(1);
        const int c = fr->tabToFile(QString());
        setSostKlav(0);
        progbarZakr();
        lastErr = c;
        lastErrText = c != 0 ? fr->getErrText(c) : QString();
        if (c != 0)
            return setError(c, prefix + lastErrText);
        return setError(0, prefix + tr("Таблицы прочитаны. Выйдите и снова зайдите в пункт."));
    }
    setSostKlav(1);
    const QPair<int, QString> r = fr->tabProg(curId, win);
    setSostKlav(0);
    return setError(r.first, r.second);
}

TypeErrText_ SysAdmin::progService(const QString &group)
{
    const bool teh = group == QStringLiteral("Техническое обслуживание");
    if (windowsBuild && !teh)
        return setError(1, tr("Пункт <%1> не реализован.").arg(group));
    const QString code = progCode(curId);
    if (windowsBuild && code == QStringLiteral("NETPARM"))
        return setError(1, tr("Пункт <Настройки сети> не реализован."));
    const int row = progIds.indexOf(curId);
    if (code.isEmpty() || (windowsBuild && row > progIds.indexOf(QStringLiteral("testkey"))))
        return setError(1, teh ? tr("Пункт <Техническое обслуживание/%1> не реализован.").arg(curId)
                               : tr("Пункт <%1> ТО не реализован.").arg(curId));
    if (teh && code == QStringLiteral("TESTKEY"))
        return testKey();
    if (teh && code == QStringLiteral("TESTNET"))
        return testNet();
    if (teh && code == QStringLiteral("INITREZ"))
        return initRez();
    if (teh && code == QStringLiteral("TERMINAL")) {
        Terminal term;
        if (!term.init(parentWid))
            return setError(1, tr("Ошибка терминала."));
        term.exec();
        return setError(0, QString());
    }
    if (win)
        win->closeWin();
    emit snSysAdmTehObslug(code);
    return setError(0, QString());
}

TypeErrText_ SysAdmin::testKey()
{
    // The start-up logs why a test did not start.
    if (!sysload || !sysload->startTestKey())
        return setError(1, tr("Клавиатурный тест не запущен"));
    return setError(0, tr("Клавиатурный тест запущен"));
}

TypeErrText_ SysAdmin::initRez()
{
    static_cast<void>(errCase(tr("Результаты инициализации"), SysLog::lastErr, tr("Выйти"), QString(), false, win, true, // it only shows the results: its one key is "Выйти"
                              true, 24));
    return setError(0, QString());
}

TypeErrText_ SysAdmin::testNet()
{
    const QString path = srabPath + QStringLiteral("/dat/sysadmtestnet.txt");
    // The exchange counts a switched-off check as passed; here nothing would
    // have been checked, so the menu says so instead of "Сеть доступна".
    if (obmen && !obmen->netCheckOn()) {
        const QString off = tr("Проверка сети отключена в настройках обмена (\"проверка сети перед обменом\").");
        TestNetWin w(parentWid);
        w.title->setText(tr("Проверка сети"));
        w.text->setPlainText(off);
        w.exec();
        return setError(1, off);
    }
    QElapsedTimer t;
    t.start();
    // the check writes its details under the bare name in "dat"
    const bool ok = obmen && obmen->testNet(QStringLiteral("sysadmtestnet.txt"));
    const qint64 ms = t.elapsed();
    const QString durRu = tr("Длительность проверки %1 мсек.").arg(ms);
    const QString durEn = QStringLiteral("Test duration %1 msec.").arg(ms);
    const QString ru = ok ? tr("Сеть доступна. %1").arg(durRu) : tr("Сеть отсутствует. %1").arg(durRu);
    const QString en = ok ? QStringLiteral("Net ok. %1").arg(durEn) : QStringLiteral("Net missing. %1").arg(durEn);
    const QString before = QString::fromUtf8(baFromFileOpt(path).value_or(QByteArray()));
    const QString text = (obmen ? obmen->netCheckStr() : QString()) + QLatin1Char('\n') + en + QLatin1Char('\n') + before;
    const bool saved = saveFileWhole(path, text.toUtf8());
    TestNetWin w(parentWid);
    w.title->setText(tr("Проверка сети"));
    w.text->setPlainText(text);
    w.exec();
    if (!saved)
        return setError(1, ru + tr("\nФайл %1 не записан.\n").arg(path));
    return setError(ok ? 0 : 1, ru + tr("\nСм. файл %1\n").arg(path));
}

// The table editor's program buttons.
void SysAdmin::sadmProgExec(int col, QString prog)
{
    SysLog::logText(QStringLiteral("SysAdmin::sadmProgExec: %1 %2 %3").arg(curTab).arg(col).arg(prog));
    if (!curRed)
        return;
    const bool link = prog == QStringLiteral("проверить связь");
    if (link && (curTab == QStringLiteral("Доп. оборудование/Пинпад")
                 || curTab == QStringLiteral("Доп. оборудование/Доп. пинпад"))) {
        testPinpad(curTab.endsWith(QStringLiteral("/Доп. пинпад")));
        return;
    }
    if (link && curTab == QStringLiteral("Доп. оборудование/Дисплей QR-кода")) {
        testDqr();
        return;
    }
    if (link && curTab == QStringLiteral("Доп. оборудование/Весы")) {
        testWgt();
        return;
    }
    if (link && (curTab == QStringLiteral("Доп. оборудование/Фиск.регистратор")
                 || curTab == QStringLiteral("Доп. оборудование/Доп. фиск.регистратор"))) {
        if (getDopOborudFrParam(curFile).name.isEmpty()) {
            curRed->error(tr("Таблица <%1> - нет имени файла или описателя таблицы.\r\n").arg(curTab));
            return;
        }
        curRed->error(testFrComLink().text);
        return;
    }
    if (link && curTab == QStringLiteral("Доп. оборудование/Сканер штрихкода")) {
        if (getDopOborudScParam(curFile).name == QStringLiteral("USB-клав.эмулятор")) {
            TestScan scan;
            if (scan.init(nullptr))
                scan.exec();
        } else {
            curRed->error(tr("Сканер штрихкода. Только для USB-клав.эмулятора."));
        }
        return;
    }
    if (prog == QStringLiteral("Служебные операции") && tabPart(2) == QStringLiteral("Опции")
        && (tabPart(0) == QStringLiteral("ФР") || tabPart(0) == QStringLiteral("Доп. ФР"))) {
        const bool dop = tabPart(0) == QStringLiteral("Доп. ФР");
        FiscReg *fr = dop ? dopfiscReg : fiscReg;
        if (!fr)
            return;
        const QString label = dop ? tr("Доп. ФР") : tr("ФР");
        const int c = fr->servOper();
        curRed->msg(c != 0 ? tr("%1: Служебные операции. %2.").arg(label, fr->getErrText(c))
                           : tr("%1: Служебные операции. Выполнены.").arg(label));
    }
}

// The bank terminal's link test: the running driver when it already works
// with these parameters, else a driver of its own for the test.
void SysAdmin::testPinpad(bool dop)
{
    const QString label = dop ? tr("Доп. пинпад") : tr("Пинпад");
    Pinpad *&running = dop ? doppinpad : pinpad;
    const TypePinpadParam prm = getPinpadParam(curFile);
    if (running && running->testNewParm(prm) == 0) {
        const QString text = tr("%1: Проверка связи. ").arg(running->name);
        if (running->testLink()) {
            SysLog::logText(text + tr("Связь установлена."));
            curRed->msg(text + tr("Связь установлена."));
        } else {
            SysLog::logErrT(text + tr("Связь отсутствует."));
            curRed->error(text + tr("Связь отсутствует."));
        }
        return;
    }
    dbgPinpadParam(QStringLiteral("SysAdmin::testPinpad:"), prm);
    if (prm.name == QStringLiteral("Отсутствует") || prm.name.isEmpty()) {
        curRed->error(tr(" %1 отсутствует.").arg(label));
        return;
    }
    std::unique_ptr<Pinpad> drv;
    if (prm.name == QStringLiteral("Сбербанк"))
        drv = std::make_unique<PpSberBank>();
    else if (prm.name == QStringLiteral("EFTPOS"))
        drv = std::make_unique<PpEftPos>();
    else if (prm.name == QStringLiteral("Симулятор"))
        drv = std::make_unique<PpSimul>();
    if (!drv) {
        curRed->error(tr(" Нет такого пинпада."));
        return;
    }
    // The port must be free: the running terminal closes and the program
    // restarts with the terminal of the settings when the menu is left.
    if (running) {
        running->term();
        flPerezap = true;
    }
    const QString text = tr("%1: Проверка связи. ").arg(prm.name);
    curRed->msg(text + tr("Ждите."));
    drv->name = label;
    if (!drv->init(prm)) {
        SysLog::logErrT(text + tr("Ошибка инициализации драйвера."));
        curRed->error(QLatin1Char(' ') + text + tr("Ошибка инициализации драйвера."));
        return;
    }
    if (drv->testLink()) {
        SysLog::logText(text + tr("Связь установлена."));
        drv->term();
        curRed->msg(text + tr("Связь установлена."));
    } else {
        SysLog::logErrT(text + tr("Связь отсутствует."));
        drv->term();
        curRed->error(text + tr("Связь отсутствует."));
    }
}

// The QR display's link test: the running display closes, a driver of the
// settings' model shows its test, and stays as the running display.
void SysAdmin::testDqr()
{
    const TypeDopOborudDqrParam prm = getDqrParam(curFile);
    if (dqrPok)
        dqrPok->term();
    flPerezap = true;
    bool ok = false;
    DqrPok *drv = sysload ? sysload->getDqr(prm, &ok) : nullptr;
    if (!drv || !ok || drv->init(prm) == 0) {
        if (drv)
            drv->term();
        delete drv;
        curRed->error(tr("Ошибка инициализации"));
        return;
    }
    drv->testLink();
    drv->term();
    QString shown = tr("Дисплей QR-кода %1: порт %2, скорость %3.").arg(prm.name, prm.port).arg(prm.speed);
    DqrPok *old = dqrPok;
    dqrPok = drv;
    if (old && old != drv)
        old->deleteLater();
    if (dqrPok->init(prm) == 0)
        shown += tr("\r\nПосле проверки дисплей не открыт заново.");
    curRed->error(shown);
}

// The scales' link test: a driver of the settings' model reads the weight
// and stays as the running scales when it did; otherwise the running scales
// are opened again as they were, so that the desk still weighs.
void SysAdmin::testWgt()
{
    const TypeDopOborudParam prm = getDopOborudParam(curFile);
    if (vesi)
        vesi->term();
    flPerezap = true;
    // A failed test: the running scales back on their own record; a failure
    // to open them is told with the test's text.
    const auto failed = [this](const QString &text) {
        QString shown = text;
        if (vesi && !vesi->init(curWg))
            shown += tr("\r\nПосле проверки весы не открыты заново. %1").arg(vesi->getErrText());
        curRed->error(shown);
    };
    bool ok = false;
    Wgt *drv = sysload ? sysload->getWgt(prm, &ok) : nullptr;
    if (!drv) {
        failed(tr("Ошибка инициализации"));
        return;
    }
    const bool up = drv->init(prm);
    const QString err = drv->getErrText();
    if (!up || !err.isEmpty()) {
        drv->term();
        delete drv;
        failed(err.isEmpty() ? tr("Ошибка инициализации") : err);
        return;
    }
    bool read = false;
    const int ves = drv->getVes(&read);
    drv->term();
    const QString head = tr("Весы %1: порт %2, скорость %3.").arg(prm.name, prm.port).arg(prm.speed);
    if (!read) {
        const QString why = drv->getErrText();
        delete drv;
        failed(head.left(head.size() - 1) + tr(". %1.").arg(why));
        return;
    }
    QString shown = head + tr(" Вес %1.").arg(TabDsr::int64ToStr(ves, 5, QString()));
    Wgt *old = vesi;
    vesi = drv;
    curWg = prm;
    if (old && old != drv)
        old->deleteLater();
    if (!vesi->init(prm))
        shown += tr("\r\nПосле проверки весы не открыты заново. %1").arg(vesi->getErrText());
    curRed->error(shown);
}

// The fiscal register's link test over a COM port with the table's values.
TypeErrText_ SysAdmin::testFrComLink()
{
    const bool main = tabPart(1) == QStringLiteral("Фиск.регистратор");
    FiscReg *fr = main ? fiscReg : dopfiscReg;
    const TypeDopOborudFrParam &running = main ? ::curFr : ::curDopFr;
    curFr = fr;
    curFrMain = main;
    TypeDopOborudFrParam prm = getDopOborudFrParam(curFile);
    if (prm.interface != 1)
        return TypeErrText_(1, tr("Проверка связи только для COM-порта"));
    auto initTest = [&](FiscReg *keep) {
        prm.portName = prm.port;
        bool ok = false;
        QString text;
        const bool passed = sysload && sysload->initFiskReg(&prm, keep, QStringLiteral("SysAdmin"), &ok, &text);
        if (curRed)
            curRed->delRptExecWin();
        return passed ? TypeErrText_(0, tr("Связь установлена ") + text) : TypeErrText_(1, text);
    };
    if (prm.name == running.name) {
        if (curRed)
            curRed->setRptExecWin(tr("Проверка связи."));
        if (prm.port == running.port) {
            const FrTypeStat st = fr ? fr->stat(QStringLiteral("SysAdmin::testFrComLink:")) : FrTypeStat();
            if (curRed)
                curRed->delRptExecWin();
            if (!fr || st.rc != 0)
                return TypeErrText_(1, fr ? fr->getErrText(st.rc) : tr("Ошибка инициализации"));
            return TypeErrText_(0, tr("Связь установлена"));
        }
        // the register leaves its port to the test; the program restarts
        // with the register of the settings when the menu is left
        if (fr)
            static_cast<void>(fr->term(nullptr)); // a port still held fails the test's start, which is told
        flPerezap = true;
        return initTest(nullptr);
    }
    const bool soft = running.name == QStringLiteral("Симулятор") || running.name == QStringLiteral("Симулятор2")
                      || running.name == QStringLiteral("Симулятор3") || running.name == QStringLiteral("Встроенный ЧП");
    if (!soft && running.interface == 1 && prm.port == running.port)
        return TypeErrText_(1, tr("Порт занят старым ФР-ом. Проверьте связь после перезапуска."));
    if (curRed)
        curRed->setRptExecWin(tr("Проверка связи."));
    return initTest(fr);
}
