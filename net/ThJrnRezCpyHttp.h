#ifndef Z7_NET_THJRNREZCPYHTTP_H
#define Z7_NET_THJRNREZCPYHTTP_H

// A thread that owns an HTTP journal copier ("thr") and runs it there.

#include <QString>
#include <QThread>

class JrnRezCpyHttp;

class ThJrnRezCpyHttp : public QThread
{
    Q_OBJECT
public:
    explicit ThJrnRezCpyHttp(QObject *parent = nullptr);
    ~ThJrnRezCpyHttp() override;

    bool init();
    QString getLastMsg() const;
    void term();

    // Lives in the thread once started; receives the records by queued calls.
    JrnRezCpyHttp *copier = nullptr;
};

#endif
