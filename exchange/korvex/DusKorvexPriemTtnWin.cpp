// The acceptance window of the consignment notes and its keys.

#include "exchange/korvex/DusKorvex.h"
#include "exchange/korvex/DusKorvexTabWin.h"

#include "common/SysLog.h"
#include "tables/FileKesh.h"

// Runs the modal window in which the operator confirms delivery notes, and acts on its keys.
// priemTtnPriem prepares the list, makes the window and blocks in exec; meanwhile keys arrive
// through slPriemTtn, which lets one in at a time, and are carried out by slPriemTtnProc. A
// confirmation is a "+" in the column "п" of the list file ttnFn, so the file, not the window,
// holds the result. ttnWin is set just for the time of the run, and ttnRow keeps the row to which
// the redraws return.
int DusKorvex::priemTtnPriem()
{
    lastMsgClear();
    // a list not cleaned would show notes that are gone
    if (!priemTtnDelMis())
        return 1;
    if (ttnOpt.showAll && priemTtnCreAll() != 0) {
        lastMsgClear();
        lastMsg(1, tr("Ошибки создания файла всех неподтверждённы накладных"));
        return 1;
    }
    DusKorvexTabWin::Setup s;
    s.dsr = ttnDsr;
    s.screen = ttnDsrName;
    s.file = ttnFn;
    s.title = tr("Приём ТТН/Накладные");
    s.klav = ttnSection;
    s.view = ttnSection;
    s.enterPk = true;
    int code = 0;
    // The callback captures this, so the object has to outlive the window. code receives the
    // reason when no window is made, and openError turns it into the text.
    ttnWin = DusKorvexTabWin::make(rptParent, s, [this](const QString& pk, int row) { slPriemTtn(pk, row); }, &code);
    if (!ttnWin) {
        lastMsg(1, DusKorvexTabWin::openError(code));
        return 1;
    }
    lastMsgClear();
    ttnRow = 0;
    ttnBuf.clear();
    TypeErrText_ first;
    // Notes confirmed earlier but not yet unloaded give just a notice with code 0; the window
    // opens all the same.
    if (!priemTtnListForUnld().isEmpty())
        first = TypeErrText_(0, tr("Есть подтверждённые, но не выгруженные накладные."));
    ttnWin->setSelRowBlk(true);
    // A flag left set would make slPriemTtn drop each key of the new window.
    ttnBusy = false;
    static_cast<void>(ttnWin->exec(0, 0, first)); // its keys did the work; the closing key tells nothing more
    delete ttnWin;
    ttnWin = nullptr;
    ttnBusy = false;
    // With unldOnExit the result of the unload becomes the result of the whole call, otherwise
    // closing the window returns 0.
    return ttnOpt.unldOnExit ? priemTtnUnld() : 0;
}

void DusKorvex::slPriemTtn(const QString& pk, int row)
{
    // Handling a key can open a question through priemZaprosExec. A second key that comes in
    // before the first is finished is logged and dropped, not queued, so two handlers never change
    // the mark or ttnRow at once.
    if (ttnBusy) {
        SysLog::logText(QStringLiteral("DusKorvex::slPriemTtn: занят, пропущена клавиша %1").arg(pk));
        return;
    }
    ttnBusy = true;
    slPriemTtnProc(pk, row);
    ttnBusy = false;
}

void DusKorvex::slPriemTtnProc(const QString& pk, int row)
{
    if (!ttnWin || !fileKesh)
        return;
    lastMsgClear();
    if (pk == QLatin1String("ROW")) {
        ttnRow = row;
        ttnWin->focusVvod();
        return;
    }
    // Digits, "00" and the point extend what is typed; the line may also
    // hold what the scanner put there.
    QByteArray buf = ttnWin->vvodText().toLatin1();
    if (addChar(pk, -1, &buf)) {
        ttnBuf = buf;
        ttnWin->setVvodText(QString::fromLatin1(ttnBuf));
        return;
    }
    const int count = fileKesh->getRowsOfFile(ttnFn, false);
    if (pk == QLatin1String("OTMVVOD")) {
        ttnBuf.clear();
        ttnWin->setVvodText(QString());
        return;
    }
    if (pk == QLatin1String("ITOG") || pk == QLatin1String("ENTER")) {
        const QString text = ttnWin->vvodText().trimmed();
        ttnBuf.clear();
        ttnWin->setVvodText(QString());
        // The row and the code are judged apart: r still below 0 means no such note, while r >= 0
        // with a nonzero rc means a note was found but is refused, so its row is selected before
        // the message is shown.
        int r = -1;
        const int rc = priemTtnFind(text, &r);
        if (r < 0) {
            ttnWin->errorErrText(TypeErrText_(1, tr("Накладная <%1> не найдена").arg(text)));
            return;
        }
        ttnRow = r;
        ttnWin->setRecNum(r);
        if (rc != 0) {
            ttnWin->reOutTabWid(r);
            ttnWin->errorErrText(TypeErrText_(rc, getLastMsg()));
            return;
        }
        const QString note = tr("Накладная %1.\r\nНомер %2. Год %3.\r\n")
                                 .arg(priemTtnFld(r, QStringLiteral("штрихкод")), priemTtnFld(r, QStringLiteral("номер")),
                                      priemTtnFld(r, QStringLiteral("год")));
        // Typing or scanning a number can only set the mark; a note already marked gets a message.
        // Taking the mark off is left to PODTV.
        if (priemTtnFld(r, QStringLiteral("п")) == QStringLiteral("+")) {
            ttnWin->errorErrText(TypeErrText_(1, note + tr("Накладная уже подтверждена.")));
        } else if (priemZaprosExec(tr("Приём накладных"), note + tr("Накладная найдена.\r\nПодтвердить накладную?"))
                   == 0) {
            if (!fileKesh->setReprToFile(ttnFn, r, QStringLiteral("п"), QStringLiteral("+"))
                || !fileKesh->changeFile(ttnFn))
                ttnWin->errorErrText(TypeErrText_(1, note + tr("Подтверждение не записано в файл <%1>.").arg(ttnFn)));
        }
        ttnWin->reOutTabWid(ttnRow);
        ttnWin->focusVvod();
        return;
    }
    if (pk == QLatin1String("PODTV")) {
        // The row comes from the window and must lie in 0..count-1; on an empty list the key does
        // nothing.
        if (count == 0 || row < 0 || row >= count)
            return;
        // The key toggles after a question. "+" with a yes becomes "-", "+" with a refusal stays
        // "+", and an unmarked note becomes "+" only with a yes.
        QString mark = priemTtnFld(row, QStringLiteral("п"));
        if (mark != QStringLiteral("+")) {
            if (priemZaprosExec(tr("Приём накладных"), tr("Подтвердить накладную?")) == 0)
                mark = QStringLiteral("+");
        } else if (priemZaprosExec(tr("Приём накладных"), tr("Накладная уже подтверждена.\r\nСнять подтверждение?"))
                   == 0) {
            mark = QStringLiteral("-");
        }
        // Anything but "+", an empty mark included, is normalised to "-", and the mark is written
        // back even when the operator refused.
        if (mark != QStringLiteral("+"))
            mark = QStringLiteral("-");
        if (!fileKesh->setReprToFile(ttnFn, row, QStringLiteral("п"), mark) || !fileKesh->changeFile(ttnFn))
            ttnWin->errorErrText(TypeErrText_(1, tr("Отметка не записана в файл <%1>.").arg(ttnFn)));
        ttnWin->reOutTabWid(ttnRow);
        ttnWin->focusVvod();
        return;
    }
    // After a refresh or a return the list may be shorter, also when they
    // failed half way: the window shows the list as it now is, so that a
    // key on a row reaches the note the operator sees there.
    auto redraw = [this] {
        if (!fileKesh->changeFile(ttnFn))
            lastMsg(1, tr("Приём накладных: ошибка чтения файла списка <%1>.").arg(ttnFn));
        const int n = fileKesh->getRowsOfFile(ttnFn, false);
        // Keeps the row inside the list: with row 5 and 3 notes left it becomes 2, with no notes
        // it becomes 0.
        if (ttnRow >= n)
            ttnRow = n > 0 ? n - 1 : 0;
        ttnWin->reOutTabWid(ttnRow);
    };
    if (pk == QLatin1String("OBNOV")) {
        if (priemTtnLoad() != 0) {
            ttnWin->errorErrText(TypeErrText_(1, getLastMsg()));
            return;
        }
        if (ttnOpt.showAll && priemTtnCreAll() != 0) {
            redraw();
            ttnWin->errorErrText(TypeErrText_(0, getLastMsg()));
            return;
        }
        redraw();
        if (ttnLoaded > 0)
            lastMsg(0, tr("Прочитано %1 накладных.").arg(ttnLoaded));
        if (!getLastMsg().isEmpty())
            ttnWin->errorErrText(TypeErrText_(0, getLastMsg()));
        return;
    }
    if (pk == QLatin1String("VIGRUZ")) {
        // The result is kept and tested only after the redraw, since an unload can change the list
        // whether it succeeds or not.
        const int rc = priemTtnUnld();
        redraw();
        if (rc != 0) {
            ttnWin->errorErrText(TypeErrText_(1, getLastMsg()));
            return;
        }
        if (!getLastMsg().isEmpty())
            ttnWin->errorErrText(TypeErrText_(0, getLastMsg()));
    }
}
