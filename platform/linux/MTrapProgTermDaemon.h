#ifndef MTRAPPROGTERMDAEMON_H
#define MTRAPPROGTERMDAEMON_H

#include <QObject>

class QSocketNotifier;

// Turns the Unix signals SIGINT and SIGTERM into Qt signals emitted from
// the event loop: the handlers only write one byte into a socket pair, whose
// other end a notifier reads in the main thread.
class MTrapProgTermDaemon : public QObject
{
    Q_OBJECT
public:
    explicit MTrapProgTermDaemon(QObject *parent = nullptr);
    ~MTrapProgTermDaemon() override;

    // Installs the handlers of SIGINT and SIGTERM: 0 both, 1 SIGINT failed
    // (SIGTERM not tried), 2 SIGTERM failed.
    [[nodiscard]] static int setupUnixSignalHandlers();
    static void interSignalHandler(int);
    static void termSignalHandler(int);

signals:
    void signalTERM();
    void signalINT();

private slots:
    void handleSigInter();
    void handleSigTerm();
    void onINT();
    void onTERM();

private:
    QSocketNotifier *snInter = nullptr;
    QSocketNotifier *snTerm = nullptr;
};

#endif
