#include "net/ThJrnRezCpyHttp.h"

#include "net/JrnRezCpyHttp.h"

ThJrnRezCpyHttp::ThJrnRezCpyHttp(QObject *parent) : QThread(parent)
{
    copier = new JrnRezCpyHttp(QStringLiteral("thr"));
}

ThJrnRezCpyHttp::~ThJrnRezCpyHttp()
{
    term();
    delete copier;
}

bool ThJrnRezCpyHttp::init()
{
    if (!copier->init())
        return false;
    copier->moveToThread(this);
    return true;
}

QString ThJrnRezCpyHttp::getLastMsg() const
{
    return copier ? copier->getLastMsg() : QString();
}

void ThJrnRezCpyHttp::term()
{
    if (isRunning()) {
        quit();
        wait();
    }
}
