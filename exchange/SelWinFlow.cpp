/*
 * Runs a selection window over a work file for its owner. The window comes from a maker set for
 * the whole program; the owner's callbacks supply title and parent and take messages and the final
 * report. Key names arrive at key, which changes marks or rows through fileKesh and then has the
 * window redraw, or closes it and sends the report. Callbacks, maker and fileKesh may be missing,
 * and each is tested before use.
 */
#include "exchange/SelWinFlow.h"

#include "tables/FileKesh.h"

#include <QCoreApplication>

#include <utility>

namespace {

SelWinFlow::Maker &maker()
{
    // Built on first use, so setMaker works even from another file's static initialisation. It is
    // empty until then, and open fails with a message.
    static SelWinFlow::Maker m;
    return m;
}

QString trFlow(const char *text)
{
    return QCoreApplication::translate("SelWinFlow", text);
}

} // namespace

SelWinFlow::Maker SelWinFlow::setMaker(Maker m)
{
    Maker old = maker();
    maker() = std::move(m);
    return old;
}

SelWinFlow::SelWinFlow(Owner owner)
    : own(std::move(owner))
{
}

SelWinFlow::~SelWinFlow()
{
    close();
}

bool SelWinFlow::open(const QString &screen, BinTabDsr *layout, const QString &file,
                      std::function<void(const QString &, int)> onKey)
{
    QWidget *parent = own.parent ? own.parent() : nullptr;
    Win *w = maker() ? maker()(screen, layout, parent, std::move(onKey)) : nullptr;
    if (!w) {
        if (own.lastMsg)
            own.lastMsg(1, trFlow("Ошибки инициализации окна"));
        return false;
    }
    if (!w->openWin(file, own.rptName ? own.rptName() : QString(), 0, 0)) {
        w->closeWin();
        delete w;
        if (own.lastMsg)
            own.lastMsg(1, trFlow("Ошибки открытия окна"));
        return false;
    }
    // The earlier window is dropped only after the new one has opened, so a failed open leaves it
    // in place.
    delete winP;
    winP = w;
    return true;
}

void SelWinFlow::close()
{
    if (!winP)
        return;
    Win *w = winP;
    // The pointer is cleared before closeWin, so a nested call to close finds nothing to delete
    // twice.
    winP = nullptr;
    w->closeWin();
    delete w;
}

void SelWinFlow::end(int code, const QString &text)
{
    TypeErrRpt rez;
    rez.code = code;
    rez.text = text;
    rez.text2 = own.rptName ? own.rptName() : QString();
    if (own.endRpt)
        own.endRpt(rez);
}

// Setting all rows stops at the first write that fails, and the rows before it keep their new
// value. For a single row value is ignored: "+" becomes a blank and anything else becomes "+". A
// row outside the file changes nothing.
void SelWinFlow::markRows(const QString &file, int row, bool all, const QString &value)
{
    if (!fileKesh)
        return;
    const QString field = QStringLiteral("выгрузить");
    const int n = fileKesh->getRowsOfFile(file, false);
    // a mark not written stays as the window shows it, with the message
    bool written = true;
    if (all) {
        for (int r = 0; r < n && written; ++r) {
            written = fileKesh->setReprToFile(file, r, field, value);
            if (winP && written)
                winP->slDn();
        }
    } else if (row >= 0 && row < n) {
        const QString now = fileKesh->getReprFromFile(file, row, field, QString());
        written = fileKesh->setReprToFile(file, row, field,
                                          now == QLatin1String("+") ? QStringLiteral(" ") : QStringLiteral("+"));
        if (winP && written)
            winP->slDn();
    }
    if (!written && own.lastMsg)
        own.lastMsg(1, trFlow("Отметка не записана в рабочий файл - <%1>.").arg(file));
    if (winP)
        winP->reOutTabWid();
}

// Returns 0 when rows remain, 1 when none do and 2 when the cache is missing or the write fails.
// The kept records are collected first and written back in one go, so row numbers stay valid
// during the loop. With 1 the file has already been emptied.
int SelWinFlow::keepNotUnloaded(const QString &file)
{
    if (!fileKesh)
        return 2;
    const int n = fileKesh->getRowsOfFile(file, false);
    QByteArray kept;
    for (int r = 0; r < n; ++r)
        if (fileKesh->getReprFromFile(file, r, QStringLiteral("выгружен"), QString()).trimmed().isEmpty())
            kept += fileKesh->getRec(file, r);
    if (!fileKesh->setFile(file, kept))
        return 2;
    if (kept.isEmpty())
        return 1;
    if (winP)
        winP->setFile(0);
    return 0;
}

QList<int> SelWinFlow::markedRows(const QString &file) const
{
    QList<int> rows;
    if (!fileKesh)
        return rows;
    const int n = fileKesh->getRowsOfFile(file, false);
    for (int r = 0; r < n; ++r)
        if (fileKesh->getReprFromFile(file, r, QStringLiteral("выгрузить"), QString()) == QLatin1String("+"))
            rows << r;
    return rows;
}

// True means the key was handled, even if its action failed; false leaves it to the owner. The
// window is closed before the report is sent, so the receiver of the report finds none open.
bool SelWinFlow::key(const QString &key, int row, const QString &file, const QString &noneLeft)
{
    if (key == QLatin1String("VIHOD")) {
        close();
        end(0, QString());
    } else if (key == QLatin1String("OTMETTEK")) {
        markRows(file, row, false, QString());
    } else if (key == QLatin1String("OTMETVSE")) {
        markRows(file, row, true, QStringLiteral("+"));
    } else if (key == QLatin1String("OCHISTVSE")) {
        markRows(file, row, true, QStringLiteral(" "));
    } else if (key == QLatin1String("OSTNEVIGR")) {
        const int rc = keepNotUnloaded(file);
        if (rc != 0) {
            close();
            end(1, rc == 1 ? noneLeft
                           : trFlow("Ошибка записи рабочего файла - <%1>.").arg(file));
        }
    } else {
        return false;
    }
    return true;
}
