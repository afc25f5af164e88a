/*
 * Shows a payment QR code in a screen window that plays the part of a customer display. init reads
 * the window's place from a settings table and creates the window; until it has answered 1 the
 * other methods find no window and do nothing visible. setQR turns a payment link into a sum and a
 * bitmap file, and the file lives until the next code or the destructor removes it. prog writes
 * the window's present place back to the table that init read.
 */
#include "devices/simulators/DqrSimul.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/Z7Time.h"
#include "devices/simulators/DqrSimulView.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QCoreApplication>
#include <QFile>

// Has to be set before init, which otherwise logs an error and answers 0.
std::function<DqrSimulView *()> DqrSimul::viewFactory;

namespace {
const QString kFolder = QStringLiteral("Дисплей QR-кода/Симулятор/");
const QString kTable = QStringLiteral("Положение и размеры окна");
} // namespace

DqrSimul::DqrSimul(QObject *parent)
    : DqrPok(parent)
{
}

// setQR removes the earlier files as it goes, so only the last code's bitmap can be left here.
DqrSimul::~DqrSimul()
{
    if (!qrFileName.isEmpty())
        QFile::remove(qrFileName);
}

// Answers 1 when the window is open and 0 on failure, the reverse of prog, where 0 is success.
int DqrSimul::init(const TypeDopOborudDqrParam &parm)
{
    Q_UNUSED(parm)
    moduleSize = 7;
    const QString name = kFolder + kTable;
    SysLog::logText(name);
    tabDsrXywh = tabDsr ? tabDsr->getBinTabDsr(name) : nullptr;
    if (!tabDsrXywh) {
        SysLog::logNoKfg(name);
        return 0;
    }
    tabFile = sysAdm ? sysAdm->getBinFileName(kFolder, kTable) : QString();
    if (tabFile.isEmpty() || !fileKesh) {
        SysLog::logTabNoFile(name);
        return 0;
    }
    // The checks stop at the first failure, and the file is created with defaults only when it
    // does not exist, so a place stored earlier is kept.
    if (fileKesh->setFileAttrIfNew(tabFile, tabDsrXywh) < 0 || fileKesh->setFileDsr(tabFile, tabDsrXywh) < 0
        || (!fileKesh->isFileExists(tabFile) && fileKesh->creFileDflt(tabFile) != 0)) {
        SysLog::logTabNoFile(name);
        return 0;
    }
    x0 = fileKesh->getIntFromFile(tabFile, 0, QStringLiteral("X0"));
    y0 = fileKesh->getIntFromFile(tabFile, 0, QStringLiteral("Y0"));
    w = fileKesh->getIntFromFile(tabFile, 0, QStringLiteral("W"));
    h = fileKesh->getIntFromFile(tabFile, 0, QStringLiteral("H"));
    if (!viewFactory) {
        SysLog::logErrT(QStringLiteral("DqrSimul::init: нет окна дисплея QR-кода."));
        return 0;
    }
    win.reset(viewFactory());
    win->setTitle(QStringLiteral("Дисплей QR-кода"));
    win->setSumma(QString());
    win->setButtonText(QStringLiteral("QR-код"));
    SysLog::logText(QStringLiteral("DqrSimul::init: %1 %2 %3 %4").arg(x0).arg(y0).arg(w).arg(h));
    const QRect r(x0, y0, w, h);
    // The table's first values (0, 0) are no place of its own: the window
    // opened there would cover the desk's keys.
    if (x0 == 0 && y0 == 0)
        win->placeBeside(w, h);
    else
        win->setPlace(r);
    // Only the width and height of r are used, so this also holds when the window was placed
    // beside the desk and not at r.
    resize(r);
    win->showView();
    const QRect g = win->place();
    SysLog::logText(QStringLiteral("DqrSimul::init geometry: %1 %2 %3 %4").arg(g.x()).arg(g.y()).arg(g.width()).arg(
        g.height()));
    return 1;
}

// The bitmap file stays on disk after this; only the next setQR or the destructor deletes it.
void DqrSimul::clear()
{
    if (!win)
        return;
    win->setButtonText(QString());
    win->setSumma(QString());
    win->hideView();
}

// Takes the text between "&sum=" and the next "&", or up to the end of the link:
// "&sum=21900&cur=RUB" gives "219.00". A link without the key gives "0.00".
QString DqrSimul::summaOfLink(const QString &text)
{
    const QString key = QStringLiteral("&sum=");
    const int at = text.indexOf(key);
    if (at < 0)
        return QStringLiteral("0.00");
    const int from = at + key.size();
    const int end = text.indexOf(QLatin1Char('&'), from);
    QString sum = text.mid(from, end < 0 ? -1 : end - from);
    // Kopecks to roubles with two decimals: 5 is 0.05 and 21900 is 219.00.
    bool digits = !sum.isEmpty();
    // toLongLong would also accept a sign or surrounding blanks, so the characters are checked
    // first. "-500" therefore takes the text path below and comes out as "-5.00".
    for (const QChar c : sum)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    bool ok = false;
    // ok stays false for an empty, non-digit or overflowing sum, and each of them is then returned
    // as text; an empty one stays empty.
    const qint64 kop = digits ? sum.toLongLong(&ok) : 0;
    if (ok)
        return QStringLiteral("%1.%2").arg(kop / 100).arg(kop % 100, 2, 10, QLatin1Char('0'));
    // Not a plain number: shown as it came, the point before the last two.
    if (sum.size() >= 2)
        sum.insert(sum.size() - 2, QLatin1Char('.'));
    return sum;
}

void DqrSimul::setQR(const QString &text)
{
    if (!win)
        return;
    win->setSumma(summaOfLink(text) + QStringLiteral(" руб."));
    // Each code goes to a new file of the program's private folder; the old
    // one goes first, so a code that cannot be made never shows the previous
    // buyer's.
    if (!qrFileName.isEmpty())
        QFile::remove(qrFileName);
    // Cleared before the new attempt, so that after a failure the name does not point to a file
    // already deleted.
    qrFileName.clear();
    const QString dir = getTmpDir();
    bool made = false;
    if (!dir.isEmpty()) {
        // The counter is shared by all objects and only grows, so a file name is not used twice in
        // one run of the program.
        static int serial = 0;
        const QString file = dir + QStringLiteral("/sbpqr%1.bmp").arg(++serial);
        made = qrGen.getBmpFile1(text, moduleSize, file);
        if (made)
            qrFileName = file;
        else
            QFile::remove(file);
    }
    SysLog::logText(QStringLiteral("DqrSimul::setQR: %1").arg(made ? QStringLiteral("true") : QStringLiteral("false")));
    if (made) {
        win->setButtonText(QString());
        win->setPicture(qrFileName);
    } else {
        SysLog::logErrT(QStringLiteral("DqrSimul::setQR: QR-код не сформирован."));
        // The empty picture takes the previous code off the window before the failure text
        // appears.
        win->setPicture(QString());
        win->setButtonText(QStringLiteral("QR-код не сформирован"));
    }
    // Needed on both paths, because clear hides the window.
    win->showView();
}

void DqrSimul::showPicture(const QString &name)
{
    if (win)
        win->setPicture(srabPath + QStringLiteral("/icon/") + name);
}

void DqrSimul::putOK() { showPicture(QStringLiteral("qroplacheno.png")); }

void DqrSimul::putERROR() { showPicture(QStringLiteral("qrerropl.png")); }

// Runs through the display's states by eye and returns after nominal waits of 18 seconds in all:
// four of 3 and one of 6.
void DqrSimul::testLink()
{
    SysLog::logText(QStringLiteral("DqrSimul::testLink:"));
    waitTimeout(3000);
    clear();
    waitTimeout(3000);
    putOK();
    waitTimeout(3000);
    putERROR();
    waitTimeout(3000);
    clear();
    setQR(sampleLink());
    waitTimeout(6000);
    clear();
}

// Waits by running the event loop, so the window keeps repainting; other handlers can therefore
// run before this returns. From 1000 up the time is cut into whole steps of 500: 3000 makes 6
// steps, and 1700 makes 3, which is 1500.
void DqrSimul::waitTimeout(int t)
{
    Z7Time sw;
    auto runFor = [&sw](int ms) {
        const int limit = Z7Time::waitMs(ms);
        sw.start();
        // processEvents can return early once the queue is empty, hence the loop. qMax keeps its
        // time positive when the limit passes between the test and the call.
        while (sw.elapsed() < limit)
            QCoreApplication::processEvents(QEventLoop::AllEvents, qMax(1, limit - sw.elapsed()));
    };
    if (t < 1000) {
        runFor(t);
        return;
    }
    for (int i = 0; i < t / 500; ++i)
        runFor(500);
}

void DqrSimul::resize(const QRect &r)
{
    if (win)
        win->layOut(r.width(), r.height());
}

// Answers 0 when the place is stored, 1 when the request is refused before the table is touched,
// and 2 when the record could not be written; progErr holds the text for the last two.
int DqrSimul::prog(const QString &cmd)
{
    // The place is read once, so the log, the record and the kept fields agree even if the window
    // moves later. Without a window the log line shows zeros.
    const QRect g = win ? win->place() : QRect();
    SysLog::logText(QStringLiteral("DqrSimul::prog: %1 %2 %3 %4 %5")
                        .arg(cmd)
                        .arg(g.x())
                        .arg(g.y())
                        .arg(g.width())
                        .arg(g.height()));
    progErr.clear();
    if (cmd != QLatin1String("dqrizmentek")) {
        progErr = tr("Операция <%1> не предусмотрена для дисплея QR-кода.").arg(cmd);
        return 1;
    }
    if (!win) {
        progErr = tr("Окно дисплея QR-кода не открыто.");
        return 1;
    }
    if (!fileKesh || tabFile.isEmpty()) {
        progErr = tr("Нет таблицы положения окна дисплея QR-кода.");
        return 1;
    }
    // The four values go in one record write, so that the table keeps the
    // old place or the new one whole; a table that did not take it is named
    // in the error log and in the answer, and the place kept stays the old.
    BinTabDsr *dsr = fileKesh->getFileDsr(tabFile);
    QByteArray rec = fileKesh->getRec(tabFile, 0);
    // A record of another length does not match the field description, so nothing is put into it
    // and the answer is 2.
    bool ok = dsr && rec.size() == dsr->recLen;
    const QList<QPair<QString, int>> values{{QStringLiteral("X0"), g.x()},
                                            {QStringLiteral("Y0"), g.y()},
                                            {QStringLiteral("W"), g.width()},
                                            {QStringLiteral("H"), g.height()}};
    for (const auto &v : values) {
        // After one missing field ok stays false, the remaining fields are skipped and the
        // half-changed copy in rec is dropped without reaching the table.
        BinFldDsr *fld = ok ? TabDsr::getBinFldDsr(v.first, dsr->flds) : nullptr;
        ok = fld != nullptr;
        if (ok)
            TabDsr::intToRec(v.second, &rec, fld);
    }
    int rc = 0;
    if (!ok || !fileKesh->setRec(tabFile, 0, rec)) {
        progErr = tr("Положение окна не записано в %1.").arg(tabFile);
        SysLog::logErrT(QStringLiteral("DqrSimul::prog: ") + progErr);
        rc = 2;
    } else {
        x0 = g.x();
        y0 = g.y();
        w = g.width();
        h = g.height();
    }
    // The contents fit the window where it stands.
    resize(g);
    return rc;
}
