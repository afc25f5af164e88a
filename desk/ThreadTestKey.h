#ifndef Z7_DESK_THREADTESTKEY_H
#define Z7_DESK_THREADTESTKEY_H

#include "ui/Keys.h"

#include <QFile>
#include <QStringList>
#include <QThread>

class QTimer;

// The key-script player: a thread that looks for "/dat/startkey.txt" in the
// work folder and then plays "/dat/testkey.txt": an element "$$word" is a
// desk command word, "Wait" with a time pauses, any other element is typed
// key by key. "/dat/stopkey.txt" stops a run.
class ThreadTestKey : public QThread
{
    Q_OBJECT
public:
    ThreadTestKey();
    ~ThreadTestKey() override;

    // Prepares the files and the step timer; the label only goes to the log.
    bool init(const QString &label);
    bool isPlaying() const { return state != 0; }

    int idleMs = 5000;
    int stepMs = 300;

signals:
    void kbk(KbKey key);
    void cmd(QString word);
    void snStop();

public slots:
    void nextPk();
    void slKasError();
    void slKasItogo() {}
    void slKasTovEnd() {}
    void term();

protected:
    void run() override;

private:
    void playElement(const QString &e);

    QTimer *timer = nullptr;
    QFile fScript, fStop, fStart, fTerm;
    QStringList elems;
    int state = 0;
};

#endif
