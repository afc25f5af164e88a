/*
 * Plays a key script into the desk one element at a time, paced by a single-shot timer. The
 * timer's handler looks at the marker files first, then opens the script or plays the next element
 * of the current line. The state number ties the parts together: the wait elements park a run in
 * state 2 or 3, and the desk's slots bring it back to 1 or end it. init() has to come first, since
 * it names the files and connects the timer, and the thread must be started before a run can get
 * past its start marker.
 */
#include "desk/ThreadTestKey.h"

#include "common/CodePages.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextStream.h"

#include <QTimer>

namespace {

// Digits with an optional sign.
bool isNumber(const QString &s)
{
    int i = (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) ? 1 : 0;
    // Rejects empty text and a lone sign, so "-" stays a key and is not taken for a number.
    if (i >= s.size())
        return false;
    for (; i < s.size(); ++i)
        if (s.at(i) < QLatin1Char('0') || s.at(i) > QLatin1Char('9'))
            return false;
    return true;
}

// The next element as a number of milliseconds; ok false when there is none
// or it is no number. The element is taken either way.
int takeMs(QStringList *elems, bool *ok)
{
    *ok = false;
    // ok is already false here, so the caller falls back to its own default time.
    if (elems->isEmpty())
        return 0;
    return elems->takeFirst().toInt(ok);
}

} // namespace

// The timer is a child of this object and goes with it; the reader has no parent and is deleted in
// the destructor.
ThreadTestKey::ThreadTestKey() : timer(new QTimer(this)), reader(new TextStream())
{
    qRegisterMetaType<KbKey>("KbKey");
    timer->setSingleShot(true);
}

ThreadTestKey::~ThreadTestKey()
{
    term();
    delete reader;
}

bool ThreadTestKey::init(const QString &label)
{
    SysLog::logText(QStringLiteral("ThreadTestKey::init: %1").arg(label));
    // Unique connections keep a second init() from making a step or an error run twice.
    connect(timer, &QTimer::timeout, this, &ThreadTestKey::nextPk, Qt::UniqueConnection);
    connect(this, &ThreadTestKey::snStop, this, &ThreadTestKey::slKasError, Qt::UniqueConnection);
    fScript.setFileName(srabPath + QStringLiteral("/dat/testkey.txt"));
    fStop.setFileName(srabPath + QStringLiteral("/dat/stopkey.txt"));
    fStart.setFileName(srabPath + QStringLiteral("/dat/startkey.txt"));
    fTerm.setFileName(srabPath + QStringLiteral("/dat/termkey.txt"));
    state = 0;
    itogSeen = tovEndSeen = false;
    regNames.clear();
    regValues.clear();
    timer->start(idleMs);
    return true;
}

void ThreadTestKey::run()
{
    // Only gates the steps: the player itself works on its own thread.
    exec();
}

void ThreadTestKey::term()
{
    // The timer stops first, so no further step can come from it while the script closes and the
    // thread is waited for.
    timer->stop();
    closeScript();
    if (isRunning()) {
        exit(0);
        wait();
    }
}

void ThreadTestKey::closeScript()
{
    if (fScript.isOpen())
        fScript.close();
    // The reader lets go of the file as well, since fScript is opened anew for the next run.
    reader->setDevice(nullptr, CpUtf8);
}

void ThreadTestKey::startStep(int ms)
{
    timer->start(ms);
}

// Ends the running run and goes back to watching the markers.
void ThreadTestKey::stopRun(const QString &why)
{
    // Logged only for a live run: the termkey marker reaches this twice, once directly and once
    // through snStop, and the second time state is already 0.
    if (state != 0)
        SysLog::logText(QStringLiteral("ThreadTestKey: сценарий остановлен: %1").arg(why));
    state = 0;
    itogSeen = tovEndSeen = false;
    closeScript();
    startStep(stepMs);
}

void ThreadTestKey::slKasError()
{
    stopRun(QStringLiteral("ошибка"));
}

void ThreadTestKey::slKasItogo()
{
    // Remembered even when nobody waits yet, so a total that comes before its "WaitItog" is not
    // lost.
    itogSeen = true;
    if (state == 2) {
        state = 1;
        // The timer still holds the time limit of the wait; it is replaced by an ordinary step.
        timer->stop();
        startStep(stepMs);
    }
}

void ThreadTestKey::slKasTovEnd()
{
    tovEndSeen = true;
    if (state == 3) {
        state = 1;
        timer->stop();
        startStep(stepMs);
    }
}

void ThreadTestKey::nextPk()
{
    // A key that opened a window of its own may let the timer fire again
    // before its step is over: that step goes on first.
    if (inStep) {
        startStep(stepMs);
        return;
    }
    if (!fScript.exists()) {
        startStep(idleMs);
        return;
    }
    // Scripts are played only in test mode.
    if (!SysLog::flTestMode) {
        if (state != 0)
            stopRun(QStringLiteral("режим тестирования выключен"));
        // Restarts the timer that stopRun() has just set to the short step, so the long idle
        // interval wins.
        startStep(idleMs);
        return;
    }
    // The slots set state back to 1 when the awaited event comes, so a timer that fires in state 2
    // or 3 means the wait ran out. That ends the run as an error does.
    if (state == 2 || state == 3) {
        SysLog::logText(state == 2 ? QStringLiteral("ThreadTestKey: итог не дождались")
                                   : QStringLiteral("ThreadTestKey: конец ввода товара не дождались"));
        slKasError();
        return;
    }
    if (fTerm.exists()) {
        fTerm.remove();
        stopRun(QStringLiteral("termkey.txt"));
        emit snStop();
        return;
    }
    // A stop marker also keeps a run from starting while it is there.
    if (fStop.exists()) {
        // States 2 and 3 have returned above, so 1 here means a run between two elements. With
        // state 0 the marker is left in place and blocks the start below.
        if (state == 1) {
            fStop.remove();
            stopRun(QStringLiteral("stopkey.txt"));
            return;
        }
        startStep(stepMs);
        return;
    }
    // A start marker written during a run waits for the run's end.
    if (fStart.exists() && state == 0) {
        // The marker is removed at once, or the same file would start another run after this one.
        // Registered names and seen flags are cleared too, so nothing carries over from the run
        // before.
        fStart.remove();
        state = 1;
        passNo = 0;
        loopCnt = loopMax = 0;
        elems.clear();
        lineElems.clear();
        regNames.clear();
        regValues.clear();
        itogSeen = tovEndSeen = false;
        SysLog::logText(QStringLiteral("ThreadTestKey: сценарий запущен: %1").arg(fScript.fileName()));
        startStep(stepMs);
        return;
    }
    if (state == 0) {
        itogSeen = tovEndSeen = false;
        startStep(stepMs);
        return;
    }
    timer->stop();
    if (!isRunning()) {
        startStep(stepMs);
        return;
    }
    // passNo 0 means the script is not open yet: this step only opens it, and the next one reads.
    if (passNo == 0) {
        if (!fScript.open(QIODevice::ReadOnly)) {
            SysLog::logErrT(QObject::tr("Клавиатурный тест: не открыт файл %1: %2")
                                .arg(fScript.fileName(), fScript.errorString()));
            exit(0);
            return;
        }
        reader->setDevice(&fScript, CpUtf8);
        ++passNo;
        startStep(stepMs);
        return;
    }
    // Reads on until a line yields an element; blank lines and lines of bare commas split into
    // nothing and are passed over.
    while (elems.isEmpty()) {
        if (reader->atEnd()) {
            closeScript();
            state = 0;
            SysLog::logText(QStringLiteral("ThreadTestKey: сценарий завершён"));
            startStep(stepMs);
            return;
        }
        QString line = reader->readLine();
        line.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        if (line.startsWith(QLatin1String("//")))
            continue;
        elems = line.split(QLatin1Char(','), Qt::SkipEmptyParts);
        // The whole line is kept because elems is used up while playing and "Loop" refills it from
        // here.
        lineElems = elems;
    }
    inStep = true;
    // The element leaves the list before it is played, so "Loop" can replace the list and "Wait"
    // can take its number from the front.
    const bool next = playElement(elems.takeFirst());
    inStep = false;
    // A run stopped by what the element did already looks at the markers again.
    if (next && state == 1)
        startStep(stepMs);
}

// The order of the tests matters: script words come before numbers, numbers before registered
// names, and registered names before key names. The text is a copy because "Reg" swaps it for its
// value.
bool ThreadTestKey::playElement(QString e)
{
    if (flDbg)
        SysLog::logText(QStringLiteral("ThreadTestKey::nextPk: \"%1\"").arg(e));
    if (e.startsWith(QLatin1String("//"))) {
        elems.clear();
        return true;
    }
    if (e.startsWith(QLatin1String("$$"))) {
        emit cmd(e.mid(2));
        return true;
    }
    bool ok = false;
    if (e == QLatin1String("Wait")) {
        // "Wait,90000" pauses 60000 ms. "Wait,A" pauses 1000 ms, and the A is gone without being
        // played.
        int ms = takeMs(&elems, &ok);
        if (!ok || ms <= 0)
            ms = 1000;
        startStep(qMin(ms, 60000));
        return false;
    }
    if (e == QLatin1String("WaitItog")) {
        // The number is taken even when the total was already seen, otherwise it would be typed as
        // the next element.
        int ms = takeMs(&elems, &ok);
        if (!ok || ms <= 0 || ms > 59999)
            ms = 60000;
        if (itogSeen) {
            itogSeen = tovEndSeen = false;
            return true;
        }
        state = 2;
        startStep(ms);
        return false;
    }
    if (e == QLatin1String("WaitTovEnd")) {
        int ms = takeMs(&elems, &ok);
        if (!ok || ms > 59999)
            ms = 60000;
        else if (ms <= 0)
            ms = 610000;
        if (tovEndSeen) {
            tovEndSeen = false;
            return true;
        }
        state = 3;
        startStep(ms);
        return false;
    }
    if (e == QLatin1String("Loop")) {
        // loopMax 0 means no loop is under way. With "Loop,3" the line has played once on arrival;
        // it is refilled with loopCnt 1, again with 2, and dropped at 3, so it plays three times.
        // Elements after the count are not played.
        if (loopMax == 0) {
            loopMax = elems.isEmpty() ? 0 : elems.first().toInt(&ok);
            if (!ok)
                loopMax = 1000;
            loopCnt = 1;
            elems = lineElems;
        } else if (++loopCnt < loopMax) {
            elems = lineElems;
        } else {
            elems.clear();
            loopMax = 0;
        }
        return true;
    }
    if (e == QLatin1String("Reg")) {
        // A name without its value registers nothing.
        const QString name = elems.isEmpty() ? QString() : elems.takeFirst();
        if (elems.isEmpty())
            return true;
        e = elems.takeFirst();
        const int value = e.toInt(&ok);
        if (ok) {
            // A name registered again takes the new value.
            const int i = regNames.indexOf(name);
            if (i >= 0) {
                regValues[i] = value;
            } else {
                regNames << name;
                regValues << value;
            }
        }
        // The value is played as any element: it is typed.
    }
    // A single digit is left to the key lookup below; longer numbers are typed character by
    // character.
    if (e.size() >= 2 && isNumber(e)) {
        typeText(e);
        return true;
    }
    if (e.size() > 2 && e.endsWith(QLatin1String("++"))) {
        const int i = regNames.indexOf(e.chopped(2));
        if (i >= 0) {
            // Counts up before typing: after "Reg,N,100" the element "N++" types 101, and a plain
            // "N" then types 101 again. A "++" on an unregistered name does nothing.
            ++regValues[i];
            typeText(QString::number(regValues.at(i)));
        }
        return true;
    }
    const int reg = regNames.indexOf(e);
    if (reg >= 0) {
        typeText(QString::number(regValues.at(reg)));
        return true;
    }
    const KbKey key = keyTextToKbKey(e, &ok);
    // Text that is no key is skipped silently, unless it begins with X.
    if (ok)
        emit kbk(key);
    else if (e.startsWith(QLatin1Char('X')))
        emit kbk(KbKey{10, 0});
    return true;
}

void ThreadTestKey::typeText(const QString &text)
{
    bool ok = false;
    for (const QChar c : text) {
        // An error the desk showed ends the run: the rest is not typed.
        if (state != 1)
            return;
        emit kbk(keyTextToKbKey(QString(c), &ok));
    }
}
