// The automatic rests request: warehouse request and reply, the transfer
// into the hall (once more without the form B references EGAIS refused),
// hall request and reply, the rests into the hall directories; every step
// in the status file, so that a broken run continues where it stopped.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "egais/EgaisGlob.h"
#include "egais/EgaisTellor.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QTextStream>

#include <memory>

namespace {

const QString kPlain = QString::fromLatin1(fmtPlain);

} // namespace

// Reads record 0, where the current request or act is kept. The trimming matters because the
// callers compare the result with exact texts.
QString EgaisZalSkladOst::avtState(const QString &ffn, const QString &field) const
{
    return fileKesh->getReprFromFile(ffn, 0, field, kPlain).trimmed();
}

// Prepares the list of steps, settles with the operator what happens to an earlier run, and then
// starts alkAvtZaprOstExec. The decision travels in avtResult: 1 continues the earlier run, 2 and
// 3 cancel, and other values start from the beginning.
int EgaisZalSkladOst::alkAvtZapr(QWidget *parent)
{
    flagOtladka = false;
    lastMsgText.clear();
    avtWidget = parent;
    alkMesto = QStringLiteral("Склад");
    if (alkSetParm() != 0)
        return 2;
    if (pegaiskas) {
        const QStringList opts{QStringLiteral("только пива"), QStringLiteral("только крепкого алкоголя"),
                               QStringLiteral("всего алкоголя")};
        // The setting is an index: 0 is beer, 1 is strong alcohol, 2 is everything. A number
        // outside the list also means everything.
        alkVzalOpt = opts.value(pegaiskas->peremVZal, QStringLiteral("всего алкоголя"));
    }
    // Codes and names are two lists of fourteen matched by position, so a step has to be added to
    // both. The tens give the stage and the codes grow along the run; alkAvtZaprOstExec relies on
    // this when it compares them with less than.
    avt.setSiAvtZaprStat({10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33, 40, 41});
    avt.setSlAvtZaprStat({QStringLiteral("Склад. Формирование запроса остатков"),
                          QStringLiteral("Склад. Запрос остатков сформирован"),
                          QStringLiteral("Склад. Отправка запроса остатков"),
                          QStringLiteral("Склад. Получен ответ на запрос остатков"),
                          QStringLiteral("Склад. Формирование акта перемещения"),
                          QStringLiteral("Склад. Акт перемещения сформирован"),
                          QStringLiteral("Склад. Отправка акта перемещения"),
                          QStringLiteral("Склад. Получен ответ на акт перемещения"),
                          QStringLiteral("Зал. Формирование запроса остатков"),
                          QStringLiteral("Зал. Запрос остатков сформирован"),
                          QStringLiteral("Зал. Отправка запроса остатков"),
                          QStringLiteral("Зал. Получен ответ на запрос остатков"),
                          QStringLiteral("Зал. Остатки в справочники"), QStringLiteral("Зал. Остатки в справочники")});
    if (avt.setAvtFromZapr() == 0) {
        // No dialog is needed here, and 0 makes the run start from its first step.
        avtResult = 0;
    } else {
        const QStringList outcome{QStringLiteral("Выполнен успешно"), QStringLiteral("Произошда ошибка, см. протокол"),
                                  QStringLiteral("Прерван оператором, см. протокол")};
        const QString text = QStringLiteral("%1\r\n%2\r\n%3")
                                 .arg(avt.avtStatDate, avt.getAvtname(),
                                      outcome.value(avt.avtEndCode, QStringLiteral("Неизвестная ошибка")));
        int rc = 1;
        AvtRptServices *s = AvtRptServices::services;
        std::unique_ptr<AvtRptZaprDialog> dlg(
            s ? s->zaprWin(QStringLiteral("Автоматическое получение остатков"),
                           QStringLiteral("Алкоголь/Автоматическое получение остатков/Запрос"), text, parent, &rc,
                           [this](const QString &k) { slAvtRptZapr(k); })
              : nullptr);
        if (!dlg || rc != 0) {
            lastMsg(3, QStringLiteral("Ошибка открытия окна"));
            avtResult = 3;
            return 3;
        }
        const int r = dlg->exec();
        dlg.reset();
        SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkAvtZaprOst rc: %1 %2 %3").arg(r).arg(avtResult).arg(avt.avtStepNo));
        // The dialog's own return value goes to the log alone; what counts is avtResult.
        if (avtResult == 2 || avtResult == 3) {
            lastMsg(2, QStringLiteral("Отчёт отменён"));
            return 1;
        }
    }
    if (!setAvtRptExecWin(parent)) {
        lastMsg(1, QStringLiteral("Ошибка открытия окна отчёта."));
        return 1;
    }
    // Set for the run only. Under this flag alkZaprOst opens no window, and alkProvZaprOst returns
    // 0 while the reply is missing. It must be cleared before leaving, or the manual commands
    // would behave the same way.
    flagAlkAvt = true;
    const int rc = alkAvtZaprOstExec();
    flagAlkAvt = false;
    avtResult = rc;
    return rc;
}

// Runs the stages in order and skips those the saved step number shows as done. With 13 saved, the
// warehouse request and reply are skipped, its table is checked again and the transfer starts;
// with 22 the transfer is already sent and its reply is awaited. Returns 0 only if all stages
// ended well.
int EgaisZalSkladOst::alkAvtZaprOstExec()
{
    // Read before begExec, so the number is that of the earlier run whatever the start does to it.
    const int saved = avt.avtStepNo;
    const bool resume = avtResult == 1 && saved != 0;
    avt.setEndCode(SetAvtRptExecWin::Running);
    avt.begExec();
    avtStepRes = 0;
    // Puts lastMsgText into the given text, marks the run as ended by an error and returns a code
    // that cannot be 0, as a caller would take 0 for success.
    const auto fail = [&](const QString &text, int code) {
        addMsgAvtRptExeWin(text.arg(lastMsgText), true);
        setStateEnd(1, true);
        return code == 0 ? 1 : code;
    };
    // A stop is recorded with end code 2, not as an error, and its message replaces whatever the
    // last check left.
    const auto stopped = [&]() {
        setStateEnd(2, true);
        lastMsgText.clear();
        lastMsg(1, QStringLiteral("Отчёт остановлен."));
        return 1;
    };
    // The text of the earlier protocol is put back first, so the window shows the broken run and
    // its continuation together.
    if (resume) {
        avt.setTitle(QStringLiteral("Автоматическое получение остатков. Продолжение."));
        QFile prot(avtProtFfn);
        if (prot.open(QIODevice::ReadOnly))
            addMsgAvtRptExeWin(QString::fromUtf8(prot.readAll()), false);
        addMsgAvtRptExeWin(QStringLiteral("Автоматическое получение остатков. Продолжение."), true);
    } else {
        avt.setTitle(QStringLiteral("Автоматическое получение остатков"));
        addMsgAvtRptExeWin(QStringLiteral("Автоматическое получение остатков от %1 %2")
                               .arg(now().toString(QStringLiteral("dd-MM-yyyy")), now().toString(QStringLiteral("hh:mm"))),
                           false);
    }
    const int from = resume ? saved : 0;
    // 1. The warehouse request.
    if (from < 12) {
        // alkSetParm works for the place in alkMesto, so each stage sets the place itself and does
        // not trust the stage before. A run broken at step 10 or 11 starts this stage over with a
        // cleared folder.
        alkMesto = QStringLiteral("Склад");
        if (int rc = alkSetParm())
            return fail(QStringLiteral("Склад. Очистка папки: %1"), rc);
        if (int rc = alkOstClear())
            return fail(QStringLiteral("Склад. Очистка папки: %1"), rc);
        addMsgAvtRptExeWin(QStringLiteral("Склад. Запрос остатков"), true);
        setStateAvt(10, true);
        // Opens no window here; it has to precede alkNewZaprOst, which works for the place left in
        // alkMesto.
        if (int rc = alkZaprOst(QStringLiteral("Склад"), avtWidget))
            return fail(QStringLiteral("Склад. Формирование запроса: %1"), rc);
        setStateAvt(11, true);
        if (int rc = alkNewZaprOst(avtWidget))
            return fail(QStringLiteral("Склад. Отправка запроса: %1"), rc);
        const QString st = avtState(alkZoAktiFfn, QStringLiteral("состояние"));
        // Step 12 is recorded once the request is sent and its ticket stored. A continued run then
        // waits for the reply and does not send a second request.
        setStateMsg(st, QStringLiteral("Склад. Отправка запроса: %1").arg(st), 12, true);
    }
    // 2. The warehouse reply.
    if (from < 13) {
        alkMesto = QStringLiteral("Склад");
        QTime elapsed(0, 0);
        // The loop has no time limit of its own: it ends with the reply, an error or a stop by the
        // operator.
        for (;;) {
            alkAvtZadergka(QStringLiteral("Проверка ответа на запрос"), &elapsed, -1);
            if (int rc = alkProvZaprOst(QStringLiteral("Склад"), avtWidget))
                return fail(QStringLiteral("Склад. Проверка ответа на запрос: %1"), rc);
            const QString st = avtState(alkZoAktiFfn, QStringLiteral("состояние"));
            // The 0 returned above covers both an arrived and a missing reply, so the state in the
            // file decides.
            if (st == QStringLiteral("получен ответ")) {
                setStateMsg(st, QStringLiteral("Склад. Проверка ответа на запрос: получен ответ. Позиций %1").arg(m_alkcount),
                            13, true);
                break;
            }
            // Tested after the check, so a reply that has just arrived is still taken even if a
            // stop was asked for.
            if (avt.flagAvtOstanov)
                return stopped();
        }
    }
    // 3. The warehouse rests table, in every run.
    if (!alkCreOstBin(QStringLiteral("Склад"))) {
        avtStepRes = 1;
        return fail(QStringLiteral("Склад. Формирование остатков: %1"), 1);
    }
    // 4. The transfer into the hall.
    if (m_alkcount == 0 || from >= 23) {
        // An empty warehouse closes the stage at 23. If it was closed by an earlier run, nothing
        // is written again, since that would set the step back.
        if (from < 23)
            setStateMsg(QStringLiteral("нет остатков"), QStringLiteral("Перемещение в торговый зал: нет остатков"), 23,
                        true);
    } else {
        // From step 22 on the act has been sent; forming it again would post the transfer twice.
        if (from < 22) {
            // The method writes its own messages and end state, so its code is returned as it is
            // and not passed through fail.
            if (int rc = alkAvtZaprOstStep22(QStringLiteral("Перемещение в торговый зал"), QStringList()))
                return rc;
        }
        // avtVzalRows is counted in alkAvtZaprOstStep22. When the run continues from step 22 that
        // call was skipped and a zero would mean nothing, hence the second condition.
        if (avtVzalRows == 0 && from < 22) {
            setStateMsg(QStringLiteral("нет остатков"), QStringLiteral("Перемещение в торговый зал: нет остатков"), 23,
                        true);
        } else {
            QTime elapsed(0, 0);
            // Allows a single repeat; a second refusal ends the run.
            bool repeated = false;
            for (;;) {
                alkAvtZadergka(QStringLiteral("Проверка ответа на перемещение"), &elapsed, -1);
                if (int rc = alkProvVzal(QStringLiteral("Склад"), avtWidget))
                    return fail(QStringLiteral("Перемещение в торговый зал: %1"), rc);
                const QString st = avtState(alkVzAktiFfn, QStringLiteral("состояние"));
                const QString msg = QStringLiteral("Перемещение в торговый зал: %1").arg(st);
                if (st == QStringLiteral("акт проведён")) {
                    setStateMsg(st, msg, 23, true);
                    break;
                }
                if (st == QStringLiteral("акт не принят")) {
                    // Step 23 is written together with the failure, so a continued run goes on
                    // with the hall request and leaves the transfer alone.
                    setStateMsg(st, msg, 23, true);
                    setStateEnd(1, true);
                    return 1;
                }
                if (st == QStringLiteral("акт не проведён")) {
                    // The act was accepted but not carried out. If the reply's comment names form
                    // B references, the transfer is tried once more without them; with none named
                    // there is nothing to leave out, and the run ends.
                    const QStringList fb2 = getFb2FromKom(avtState(alkVzAktiFfn, QStringLiteral("комент.Ответа")));
                    if (fb2.isEmpty() || repeated) {
                        setStateMsg(st, msg, 23, true);
                        setStateEnd(1, true);
                        return 1;
                    }
                    addMsgAvtRptExeWin(QStringLiteral("Повторное перемещение в торговый зал без помарочного алкоголя"),
                                       true);
                    if (int rc = alkAvtZaprOstStep22(QStringLiteral("Повторное перемещение в торговый"), fb2))
                        return rc;
                    // Leaving out the refused references may leave no goods. No act was sent in
                    // that case, so there is no reply to wait for and the stage is closed.
                    if (avtVzalRows == 0) {
                        setStateMsg(QStringLiteral("нет остатков"),
                                    QStringLiteral("Перемещение в торговый зал: нет остатков"), 23, true);
                        break;
                    }
                    // The loop goes on and now waits for the reply to the new act.
                    repeated = true;
                }
                if (avt.flagAvtOstanov)
                    return stopped();
            }
        }
    }
    // 5. The hall request.
    if (from < 32) {
        // Works like the warehouse request: below 32 it starts over with a cleared folder, from 32
        // on the sent request is kept and its reply awaited.
        alkMesto = QStringLiteral("Зал");
        if (int rc = alkSetParm())
            return fail(QStringLiteral("Зал. Очистка папки: %1"), rc);
        if (int rc = alkOstClear())
            return fail(QStringLiteral("Зал. Очистка папки: %1"), rc);
        addMsgAvtRptExeWin(QStringLiteral("Зал. Запрос остатков"), true);
        setStateAvt(30, true);
        if (int rc = alkZaprOst(QStringLiteral("Зал"), avtWidget))
            return fail(QStringLiteral("Зал. Формирование запроса: %1"), rc);
        setStateAvt(31, true);
        if (int rc = alkNewZaprOst(avtWidget))
            return fail(QStringLiteral("Зал. Отправка запроса: %1"), rc);
        const QString st = avtState(alkZoAktiFfn, QStringLiteral("состояние"));
        setStateMsg(st, QStringLiteral("Зал. Отправка запроса: %1").arg(st), 32, true);
    }
    // 6. The hall reply.
    if (from < 33) {
        alkMesto = QStringLiteral("Зал");
        QTime elapsed(0, 0);
        for (;;) {
            alkAvtZadergka(QStringLiteral("Зал. Проверка ответа на запрос"), &elapsed, -1);
            if (int rc = alkProvZaprOst(QStringLiteral("Зал"), avtWidget))
                return fail(QStringLiteral("Зал. Проверка ответа на запрос %1"), rc);
            const QString st = avtState(alkZoAktiFfn, QStringLiteral("состояние"));
            if (st == QStringLiteral("получен ответ")) {
                setStateMsg(st, QStringLiteral("Зал. Проверка ответа на запрос: получен ответ."), 33, true);
                // alkRows2 holds the strong alcohol and alkRows the beer, both set by alkCounts
                // during the check, so the order of the arguments has to follow the text.
                setStateMsg(st,
                            QStringLiteral("Зал. Позиций %1, из них кр. алкоголя %2, пива %3")
                                .arg(m_alkcount)
                                .arg(alkRows2)
                                .arg(alkRows),
                            33, true);
                break;
            }
            if (avt.flagAvtOstanov)
                return stopped();
        }
    }
    // 7. The hall rests into the directories; a run broken inside it
    // repeats it. A directory that failed ends the run as failed, and the
    // step is marked done only when both were.
    if (from < 42) {
        // In failed the %1 takes the error text, in count the number of rows. The last entry has
        // to stay at index 1, where the loop looks for it before marking the step done.
        const struct {
            QString kind, state, done, failed, noBar, count;
        } dirs[] = {
            {QStringLiteral("Только пиво"), QStringLiteral("Остатки в справочник пива"),
             QStringLiteral("Остатки в справочнике пива заменены"), QStringLiteral("Остатки в справочник пива: %1"),
             QStringLiteral("Справочник пива: есть товары без штрихкода"), QStringLiteral("Справочник пива: позиций %1")},
            {QStringLiteral("Крепкий алкоголь"), QStringLiteral("Остатки в справочник крепкого алкоголя"),
             QStringLiteral("Остаткии в справочнике крепкого алкоголя заменены"),
             QStringLiteral("Остатки в справочник крепкого алкоголя: %1"),
             QStringLiteral("Справочник крепкого алкоголя: есть товары без штрихкода"),
             QStringLiteral("Справочник крепкого алкоголя: позиций %1")},
        };
        bool allDone = true;
        // Must iterate by reference, because the address of d is compared with the array's element
        // below.
        for (const auto &d : dirs) {
            // Set before each directory, so a run broken here stays below 42 and repeats both.
            setStateAvt(41, true);
            const int rc = alkOstToSpravKP(d.kind, true, avtWidget);
            if (rc == 1) {
                allDone = false;
                addMsgAvtRptExeWin(d.failed.arg(lastMsgText), true);
            } else {
                // If the beer directory fails and the strong alcohol succeeds, allDone is already
                // false and the step remains 41. With both done, the second pass writes 42.
                setStateMsg(d.state, d.done, allDone && &d == &dirs[1] ? 42 : 41, true);
                // Products that came without barcode are a notice.
                if (rc == 2)
                    addMsgAvtRptExeWin(d.failed.arg(lastMsgText), true);
                else if (!alkSpravTestBar())
                    addMsgAvtRptExeWin(d.noBar, true);
            }
            // Reported after a failure too, so the protocol shows how many rows the directory
            // holds in either case.
            addMsgAvtRptExeWin(d.count.arg(fileKesh->getRowsOfFile(spravFfn, false)), true);
        }
        // Checked after the loop, so a failed first directory does not keep the second from being
        // filled.
        if (!allDone) {
            setStateEnd(1, true);
            return 1;
        }
    }
    setStateEnd(0, true);
    return 0;
}

// Forms and sends the transfer act without the references in fb2, passing through steps 20, 21 and
// 22. A result of 0 also covers the case that there is nothing to move, so the caller has to look
// at avtVzalRows. On a failure it writes the messages and the end state itself.
int EgaisZalSkladOst::alkAvtZaprOstStep22(const QString &title, const QStringList &fb2)
{
    // Counting comes first, so the files of the previous act are cleared only when there is
    // something to send.
    avtVzalRows = alkVzalRows(fb2);
    if (avtVzalRows < 0) {
        addMsgAvtRptExeWin(QStringLiteral("Склад. %1. %2").arg(title, lastMsgText), true);
        setStateEnd(1, true);
        // The negative count means an error and must not stay in the member, where the caller
        // tests for zero rows.
        avtVzalRows = 0;
        return 1;
    }
    if (avtVzalRows == 0) {
        addMsgAvtRptExeWin(QStringLiteral("Склад. %1. Нет товаров для перемещения в торговый зал.").arg(title), true);
        return 0;
    }
    // The previous act's files go before the new act is formed; a repeat after a refusal passes
    // here as well.
    if (int rc = alkVzalClear()) {
        addMsgAvtRptExeWin(QStringLiteral("Склад. %1.").arg(title), true);
        addMsgAvtRptExeWin(QStringLiteral("   Удаление файлов: %1").arg(lastMsgText), true);
        setStateEnd(1, true);
        return rc;
    }
    addMsgAvtRptExeWin(QStringLiteral("Склад. %1.").arg(title), true);
    setStateAvt(20, true);
    if (int rc = alkSkladVzal(avtWidget)) {
        addMsgAvtRptExeWin(QStringLiteral("Формирование акта перемещения: %1").arg(lastMsgText), true);
        setStateEnd(1, true);
        return rc;
    }
    setStateAvt(21, true);
    addMsgAvtRptExeWin(QStringLiteral("Отправка акта перемещения"), true);
    // The references given to the count above are given here too; with different lists the number
    // of rows would not describe the act sent.
    if (int rc = alkVzal(avtWidget, fb2)) {
        addMsgAvtRptExeWin(QStringLiteral("Отправка акта перемещения: %1").arg(lastMsgText), true);
        setStateEnd(1, true);
        return rc;
    }
    const QString st = avtState(alkVzAktiFfn, QStringLiteral("состояние"));
    // From step 22 on a continued run only waits for the reply.
    setStateMsg(st, QStringLiteral("Перемещение в торговый зал: %1").arg(st), 22, true);
    return 0;
}

// Takes the form B references named after the key in a reply's comment and also saves them to a
// file. From "Формы2: FB-1, TEST-FB-2, abc" it keeps FB-1 and TEST-FB-2; text without one of the
// two prefixes is dropped, repeated references are kept.
QStringList EgaisZalSkladOst::getFb2FromKom(const QString &kom)
{
    // A file that cannot be written leaves a message, but the caller still gets its list.
    const auto write = [&](const QString &text) {
        if (!baToFile(fb2Reg3TxtFfn, text.toUtf8()))
            lastMsg(1, EgaisGlob::wrErrText(fb2Reg3TxtFfn));
    };
    const QString key = QStringLiteral("Формы2:");
    const int at = kom.indexOf(key);
    if (at < 0) {
        // Writing an empty text removes the references of an earlier reply from the file.
        write(QString());
        return QStringList();
    }
    // The comment read from the act's record can be shorter than the text in alkVzalText. The
    // longer one is used if it has the key, as a list cut short would leave some references in the
    // repeated transfer.
    const QString src = kom.size() < alkVzalText.size() && alkVzalText.indexOf(key) >= 0 ? alkVzalText : kom;
    const QStringList parts = src.mid(src.indexOf(key) + key.size()).split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList kept;
    for (const QString &p : parts) {
        const QString t = p.trimmed();
        if (t.startsWith(QLatin1String("FB-")) || t.startsWith(QLatin1String("TEST-FB-")))
            kept << t;
    }
    write(kept.join(QLatin1Char(',')));
    return kept;
}

// Returns false at the first product without barcode in the directory just filled. An empty or
// unreadable directory and a table without the barcode field give true, so no notice appears.
bool EgaisZalSkladOst::alkSpravTestBar()
{
    const int n = fileKesh->getRowsOfFile(spravFfn, false);
    if (n <= 0)
        return true;
    // The hall directory's layout is used when no other is set.
    BinFldDsr *bar = TabDsr::getTabFld(spravDsr ? spravDsr : zalSpravDsr, QStringLiteral("штрихкод"));
    if (!bar)
        return true;
    // A product without barcode is one that holds the field's default, so the comparison is with
    // that value and not with an empty text. With a default of 0, a stored 0 counts as missing.
    const QString dflt = bar->dflt.trimmed();
    for (int i = 0; i < n; ++i)
        if (fileKesh->getReprFromFile(spravFfn, i, bar, QString()).trimmed() == dflt)
            return false;
    return true;
}
