#ifndef Z7_DESK_OBRPSKEY_H
#define Z7_DESK_OBRPSKEY_H

#include <QByteArray>
#include <QString>

// One processed key of the desk operation being typed: the program key name
// ("NUMBER" for a typed number), the characters typed for it, where they came
// from (1 card reader, 2 scanner, 3 keyboard) and the typed text.
struct ObrPsKey
{
    QString psKey;
    QByteArray data;
    int numKind = 3;
    QString text;
};

#endif
