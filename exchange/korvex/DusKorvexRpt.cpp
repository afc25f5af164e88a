// The link's report menu: its names, the dispatch of a name to the
// operation that runs it, the shift reports, the test reports of the report
// window and the check of the server's LIST command.

#include "exchange/korvex/DusKorvex.h"

#include "common/NetObmen.h"
#include "common/SysLog.h"
#include "common/TextFiles.h"
#include "common/WaitNoLoop.h"
#include "fiscal/Skidka.h"
#include "net/Obmen.h"
#include "fiscal/FiscReg.h"
#include "marking/DomNom1.h"
#include "marking/KtnPrd.h"

#include <QCoreApplication>

namespace {

// Name under which execReport takes and releases the FTP lock. begDkvFtp, ftpHoldOwner and
// ftpHoldEnd must all be given this same value, so that the release names the holder that took the
// lock.
const QString kOwner = QStringLiteral("DusKorvex::execReport");

// The order is part of the contract: execReport turns a name's place in this list into the number
// it branches on, so a new name goes at the end. The loops give 1 to 12, four actions for each
// kind; "Vrx: USB. Выгрузить.", second kind and second action, is 4 + 2 = 6. The numbers at the
// line ends below carry on from 13.
QStringList buildMenuNames()
{
    QStringList names;
    // Each kind must stay three characters long, and each action must keep its final dot:
    // execReport cuts both back out of the finished name by position and compares the whole text.
    const QStringList kinds{QStringLiteral("Лок"), QStringLiteral("USB"), QStringLiteral("FTP")};
    const QStringList acts{QStringLiteral("Загрузить."), QStringLiteral("Выгрузить."),
                           QStringLiteral("Выгрузить всё."), QStringLiteral("Выгрузить по флагу.")};
    for (const QString& k : kinds)
        for (const QString& a : acts)
            names << QStringLiteral("Vrx: %1. %2").arg(k, a);
    names << QStringLiteral("Vrx: тест-отчёт до отмены")                        // 13
          << QStringLiteral("Vrx: тест-отчёт 10 секунд")
          << QStringLiteral("Vrx: тест-отчёт 20 секунд")
          << QStringLiteral("Vrx: Ручная выгрузка")                             // 16
          << QStringLiteral("Vrx: Выгрузка инвентаризации")
          << QStringLiteral("Vrx: Печать отчета по бонусам текущей смены")      // 18
          << QStringLiteral("Vrx: Отчёт по чекам текущей смены с бон.картами")
          << QStringLiteral("Vrx: Заполнить анкету покупателя")                 // 20
          << QStringLiteral("Vrx: Редактировать последнюю анкету покупателя")
          << QStringLiteral("Vrx: Выгрузить анкеты покупателей")                // 22
          << QStringLiteral("Vrx: Выгрузить все анкеты покупателей")
          << QStringLiteral("Vrx: Получить остатки")
          << QStringLiteral("Vrx: Проверка атрибутов алкоголя")                 // 25
          << QStringLiteral("Vrx: Выгрузка невыгруженных файлов")
          << QStringLiteral("Vrx: Загрузка справочников")
          << QStringLiteral("GetMeBack: Получить список клиентов")              // 28
          << QStringLiteral("GetMeBack: Отправить неотправленные транзакции")
          << QStringLiteral("GetMeBack: Неотправленные транзакции")
          << QStringLiteral("GetMeBack: Ошибочные транзакции")
          << QStringLiteral("Vrx: Отчёт по маркам последней закрытой смены")    // 32
          << QStringLiteral("Vrx: Проверка команды LIST <файл>")
          << QStringLiteral("Vrx: Блокировка/запуск автоматических отчётов")
          << QStringLiteral("Vrx: Подключение кеги")                            // 35
          << QStringLiteral("Vrx: Отключение кеги")
          << QStringLiteral("Vrx: Подтверждение получения накладной")           // 37
          << QStringLiteral("Vrx: Обновить накладные")
          << QStringLiteral("Vrx: Выгрузить подтверждённые накладные")
          << QStringLiteral("Vrx: Приём товара по накладной");                  // 40
    return names;
}

// Offered in the shift menu only. It is not in buildMenuNames, so execReport answers 4 to it; item
// 32 there is a different name for the same smenRpt, with the shift taken from lastFrStat.
const QString kMarksRpt = QStringLiteral("Vrx: Отчёт по маркам");

// The report's parent window and the object the discount system and the
// shift reports pass: a widget's QObject part is its first base, so the
// address is the same (the model never sees the widget's class).
QObject* asObject(QWidget* w)
{
    return reinterpret_cast<QObject*>(w);
}

// The way back from asObject, valid only for an address that came from a widget. The cast checks
// nothing; null stays null.
QWidget* asWidget(QObject* o)
{
    return reinterpret_cast<QWidget*>(o);
}

} // namespace

// The list is built on the first call and then kept, so the returned reference stays valid and the
// numbering cannot change between calls.
const QStringList& DusKorvex::menuNames()
{
    static const QStringList names = buildMenuNames();
    return names;
}

// Appends to what the caller already has in the list and clears nothing; a null list is ignored.
void DusKorvex::getReports(QStringList* list)
{
    if (list)
        *list << menuNames();
}

// Runs the report with the given menu name. The short operations return from their own branch; the
// FTP ones hold the lock meanwhile, and the loads, unloads and tests go through the common tail
// with the report window. Results fixed here: 4 for a name that is not in the menu, 2 when the FTP
// lock is not obtained; other codes come mostly from the operation called.
int DusKorvex::execReport(const QString& name, JrnCurCh* chek, QWidget* parent)
{
    curRptName = name;
    rptParent = parent;
    const QStringList& m = menuNames();
    // indexOf gives -1 for an unknown name, so 0 means "not in the menu" and the first name is 1.
    const int n = m.indexOf(name) + 1;
    if (n == 0)
        return 4;
    SysLog::logText(QStringLiteral("DusKorvex::execReport: %1").arg(name));
    flRptMenu = true;
    lastMsgClear();

    if (n == 33)
        return testLIST();
    if (n == 34)
        return 0;
    if (n == 16)
        return ruchVigr();
    if (n == 17)
        return vigrInvent();
    if (n == 18 || n == 19 || n == 20 || n == 21 || (n >= 28 && n <= 31)) {
        if (!skidka) {
            lastMsg(1, tr("Дисконтная система не подключена."));
            return 1;
        }
        // Only the two questionnaire items get the parent window; the other discount reports are
        // passed null.
        const bool withWin = n == 20 || n == 21;
        if (withWin)
            lastMsgClear();
        const int rc = skidka->execReport(name, withWin ? asObject(parent) : nullptr);
        // rcRptCont is not treated as an error: it goes back to the caller unchanged and leaves no
        // message.
        if (rc != 0 && rc != rcRptCont)
            lastMsg(rc, skidka->getErrText(rc));
        return rc;
    }
    if (n == 25) {
        lastMsgClear();
        if (testAllAlkAttr())
            return 0;
        lastMsg(1, tr("Есть отсутствующие атрибуты."));
        return 1;
    }
    if (n == 35 || n == 36) {
        lastMsgClear();
        return n == 35 ? addKegpiv(chek, parent) : delKegpiv(chek, parent);
    }
    if (n == 22 || n == 23 || n == 24 || n == 26 || n == 27) {
        if (begDkvFtp(kOwner, name) != 0)
            return 2;
        // The lock covers the fetch of the rests only: the operator's look
        // at them holds no FTP job back.
        if (n == 24)
            return getFtpOstatki(parent, [this]() { ftpHoldEnd(kOwner); });
        ftpHoldOwner = kOwner;
        int rc = 0;
        if (n == 26)
            testDirChangeFtpUdj();
        else if (n == 27)
            testDirChangeFtpLds();
        else if (n == 22)
            rc = vigrAnketa();
        else
            rc = vigrAnketaVse();
        ftpHoldEnd(kOwner);
        return rc;
    }
    // Every name that got this far is offered to both receipt handlers, the window reports
    // included. Code 4 from them means "not my name" and lets the search go on, so neither may use
    // it for a failure of its own.
    int rc = priemTtnRpt(name);
    if (rc == 4)
        rc = priemTovRpt(name);
    if (rc != 4) {
        // A receipt handler took the name. The work and cancel flags get the same end state as in
        // the tail below; no report window was set up on this path.
        flRabota = false;
        if (obmen)
            obmen->setFlOtmena(true);
        return rc;
    }

    // The loads, unloads and tests of the report window.
    const QString kind = name.mid(5, 3);
    const QString act = name.mid(10);
    const bool ftp = kind == QStringLiteral("FTP");
    // The lock comes before the window and the flags, so a refusal can return at once with nothing
    // to undo.
    if (ftp && begDkvFtp(kOwner, name) != 0)
        return 2;
    if (ftp)
        ftpHoldOwner = kOwner;
    setRptExecWin(parent);
    if (isRptExecWin())
        termperrpt(name, parent);
    byFlag = false;
    // Must be set before the test reports start, since their loop runs only while it is true.
    flRabota = true;
    if (obmen)
        obmen->setFlOtmena(false);
    rc = 0;
    if (act == QStringLiteral("Загрузить.")) {
        if (ftp) {
            rc = ftpGetSprav();
            // the marks directory follows; a failed directory load stays
            // the report's result
            if (pdomnom1) {
                // Runs even after a failed directory load. With 3 from the directories and 5 from
                // the marks the result is 3; with 0 and 5 it is 5.
                const int marks = ftpGetDomMrkSprav();
                if (rc == 0)
                    rc = marks;
            }
        } else {
            rc = luGetSprav(kind);
        }
    } else if (act == QStringLiteral("Выгрузить.")) {
        rc = ftp ? ftpPutUnldSmenJrn() : luPutUnldSmenJrn(kind);
    } else if (act == QStringLiteral("Выгрузить всё.")) {
        rc = ftp ? ftpPutAllSmenJrn() : luPutAllSmenJrn(kind);
    } else if (act == QStringLiteral("Выгрузить по флагу.")) {
        byFlag = true;
        rc = ftp ? ftpPutFlagSmenJrn() : luPutFlagSmenJrn(kind);
    } else if (n == 13) {
        rc = rptTestDoOtm();
    } else if (n == 14) {
        rc = rptTest10sec();
    } else if (n == 15) {
        rc = rptTest20sec();
    } else if (n == 32) {
        // as the link's shift report: the report's result, 4 without the
        // marking object
        rc = pktnprd ? pktnprd->smenRpt(ParaZI(lastFrStat.lastShift, 0)) : 4;
        if (rc != 0 && pktnprd)
            lastMsg(1, pktnprd->getLastMsg());
    }
    flRabota = false;
    if (obmen)
        obmen->setFlOtmena(true);
    delRptExecWin();
    if (ftp)
        ftpHoldEnd(kOwner);
    testReboot();
    return rc;
}

// Adds only names that are not there yet, so calling it again with the same list does not double
// them.
void DusKorvex::getSmenReports(QStringList* list)
{
    if (!list)
        return;
    if (!list->contains(kMarksRpt))
        *list << kMarksRpt;
    if (pdomnom1)
        for (const QString& s : pdomnom1->getSmenReports(list))
            if (!list->contains(s))
                *list << s;
}

// Counterpart of getSmenReports: the marks report is run here, any other name goes to pdomnom1.
// The result is 4 when the object needed is absent.
int DusKorvex::execSmenReport(const QString& name, ParaZI shift, QObject* window)
{
    if (name == kMarksRpt)
        return pktnprd ? pktnprd->smenRpt(shift) : 4;
    if (pdomnom1)
        return pdomnom1->execSmenReport(name, shift, asWidget(window));
    return 4;
}

int DusKorvex::rptTestDoOtm()
{
    return rptTest(QStringLiteral("Vrx:ТДО"), tr("Vrx: тест-отчёт до отмены закончен"), 0);
}

int DusKorvex::rptTest10sec()
{
    return rptTest(QStringLiteral("Vrx:Т10С"), tr("Vrx: тест-отчёт 10 секунд закончен"), 11);
}

int DusKorvex::rptTest20sec()
{
    return rptTest(QStringLiteral("Vrx:Т20С"), tr("Vrx: тест-отчёт 20 секунд закончен"), 21);
}

// Common body of the three test reports. It does no exchange, only waits and shows progress; steps
// is the number of progress steps before it ends by itself, and 0 means it runs until flRabota is
// cleared. Either ending gives the same message and 0.
int DusKorvex::rptTest(const QString& title, const QString& endText, int steps)
{
    emit snBegProcDev(title);
    const QString text = tr("Выполняется ...");
    if (isRptExecWin())
        progress(text, 0, 0);
    int waits = 0, step = 0;
    while (flRabota) {
        if (waitMs) {
            waitMs(100);
        } else {
            WaitNoLoop w(100);
            w.step(true);
        }
        // The loop never clears flRabota itself. Handling events here lets a cancel get through
        // and keeps the window responsive.
        QCoreApplication::processEvents();
        // Every eleventh wait makes one step, so 11 steps end after 121 waits of 100 and 21 steps
        // after 231.
        if (++waits % 11 == 0) {
            ++step;
            progress(text, step, 0);
            if (steps > 0 && step >= steps)
                break;
        }
    }
    lastMsg(0, endText);
    emit snEndProcDev(title);
    return 0;
}

// Asks the server for a listing by the pattern kept in ftplistobr.txt and reports the names with
// their sizes. Once obmen is known to exist, each way out closes the FTP session and takes the
// modem down.
int DusKorvex::testLIST()
{
    const QString head = tr("Проверка команды list: ");
    if (!obmen) {
        lastMsg(10, head + tr("ошибка при соединении. "));
        return 1;
    }
    obmen->setFlOtmena(false);
    // If the modem does not come up, the connection is not tried; both failures share one cleanup.
    if (!obmen->modemUp() || !obmen->ftpConnect(QString())) {
        lastMsg(10, head + tr("ошибка при соединении. ") + obmen->getLastMsg());
        static_cast<void>(obmen->ftpClose()); // no connection came up
        obmen->modemDown();
        return 1;
    }
    bool ok = false;
    const QString pattern = readLineNum(initDir + QStringLiteral("/dat/ftplistobr.txt"), 0, &ok, 0).trimmed();
    // Error 7 counts as an empty listing, not a failure: it ends below with "Нет таких файлов" and
    // result 0.
    if (!obmen->ftpList(QString(), pattern) && obmen->errorCode() != 7) {
        lastMsg(1, head + obmen->getLastMsg());
        static_cast<void>(obmen->ftpClose()); // the listing failed already
        obmen->modemDown();
        return 1;
    }
    // Copied before the close, so the report does not depend on what closing does to obmen's own
    // lists.
    const QStringList names = obmen->errorCode() == 7 ? QStringList() : obmen->slName;
    const QList<int> sizes = obmen->errorCode() == 7 ? QList<int>() : obmen->slSize;
    static_cast<void>(obmen->ftpClose()); // the listing is read; a refused QUIT is logged
    obmen->modemDown();
    const QString first = tr("Проверка команды list: %1\r\n").arg(pattern);
    if (names.isEmpty()) {
        lastMsg(0, first + tr("Нет таких файлов.\r\n"));
        return 0;
    }
    // The loop below reads both lists by one index, so unequal lengths have to stop here.
    if (names.size() != sizes.size()) {
        lastMsg(1, first + tr("Не совпадают размеры списков файлов и их длинн: %1 %2.\r\n")
                               .arg(names.size())
                               .arg(sizes.size()));
        return 1;
    }
    // Two files a.txt of 120 and b.txt of 0 give "a.txt(120); b.txt(0); ".
    QString files;
    for (int i = 0; i < names.size(); ++i)
        files += QStringLiteral("%1(%2); ").arg(names.at(i)).arg(sizes.at(i));
    lastMsg(0, first + tr("Файлы: %1\r\n").arg(files));
    return 0;
}

