#ifndef Z7_UI_INPSKEY_H
#define Z7_UI_INPSKEY_H

#include <QMetaType>
#include <QString>

// An input key as the standard windows hand it to their owners: the program
// key or typed character, its character code (-1 for a program key of a key
// table), where it came from (1 card reader, 2 scanner, 3 keyboard), and the
// text to show.
struct InPsKey
{
    enum Source { Card = 1, Scanner = 2, Keyboard = 3 };

    QString pk;
    int kod = -1;
    int ist = Keyboard;
    QString txt;

    InPsKey() = default;
    InPsKey(const QString &p, int k, int i, const QString &t) : pk(p), kod(k), ist(i), txt(t) {}

    bool operator==(const InPsKey &o) const
    {
        return pk == o.pk && kod == o.kod && ist == o.ist && txt == o.txt;
    }
};

Q_DECLARE_METATYPE(InPsKey)

#endif
