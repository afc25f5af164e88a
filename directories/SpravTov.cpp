#include "directories/SpravTov.h"

SpravTov *spravtov = nullptr;

SpravTov::SpravTov(QObject *parent) : QObject(parent)
{
}
