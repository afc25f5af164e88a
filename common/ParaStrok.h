#ifndef PARASTROK_H
#define PARASTROK_H

#include <QList>
#include <QString>

// A plain pair of texts: a placeholder and its value, a label and its value,
// a name and its value. Lists of pairs keep their order.
class ParaStrok
{
public:
    ParaStrok() = default;
    ParaStrok(const QString &first, const QString &second);

    // Writes the list to the debug output: a caption line, then either
    // "Список пустой" or the size, one line per pair and a closing line.
    static void dbgListParaStrok(const QString &caption, const QList<ParaStrok> &list);

    QString str1;
    QString str2;
};

#endif // PARASTROK_H
