#ifndef Z7_DESK_THREADTESTKEY_H
#define Z7_DESK_THREADTESTKEY_H

#include "ui/Keys.h"

#include <QFile>
#include <QList>
#include <QStringList>
#include <QThread>

class QTimer;
class TextStream;

// The key-script player of the test mode. It watches the work folder for
// "/dat/testkey.txt" and its markers "/dat/startkey.txt" (start a run),
// "/dat/stopkey.txt" (stop it) and "/dat/termkey.txt" (end it as an error
// does), and plays the script line by line: keys go out by `kbk`, desk
// command words ("$$WORD") by `cmd`; "Wait", "WaitItog", "WaitTovEnd",
// "Loop" and "Reg" steer the run. Any error the desk shows ends the run.
//
// The player and its timer belong to the thread that created it (the main
// thread): every step, key and command is handled there, one after the
// other. The thread itself only runs an empty event loop; steps are played
// only while it runs.
class ThreadTestKey : public QThread
{
    Q_OBJECT
public:
    ThreadTestKey();
    ~ThreadTestKey() override;

    // Connections, file names and the look for the script; the label only
    // goes to the log.
    [[nodiscard]] bool init(const QString &label);
    // A run is playing or waiting for the desk.
    bool isPlaying() const { return state != 0; }

    QTimer *timer = nullptr;
    QFile fScript, fStop, fStart, fTerm;
    TextStream *reader = nullptr;
    int passNo = 0;
    int loopCnt = 0, loopMax = 0;
    QStringList elems;
    QStringList lineElems;
    QStringList regNames;
    QList<int> regValues;
    int idleMs = 5000;  // the look for the script file
    int stepMs = 300;   // between two steps
    // 0 idle, 1 running, 2 waiting for the total, 3 waiting for the end of a goods entry
    int state = 0;
    bool itogSeen = false, tovEndSeen = false;

signals:
    void kbk(KbKey key);
    void cmd(QString word);
    void snStop();

public slots:
    void nextPk();
    void slKasError();
    void slKasItogo();
    void slKasTovEnd();
    void term();

protected:
    void run() override;

private:
    // Plays one element; answers false when the element started the timer
    // itself (a pause or a wait).
    [[nodiscard]] bool playElement(QString e);
    void typeText(const QString &text);
    void closeScript();
    void stopRun(const QString &why);
    void startStep(int ms);

    bool inStep = false;
};

#endif
