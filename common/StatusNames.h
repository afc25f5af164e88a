#ifndef Z7_COMMON_STATUSNAMES_H
#define Z7_COMMON_STATUSNAMES_H

#include <QString>
#include <QStringList>

// Readable names of shift states, receipt states and receipt types.
QString smenStatToStr(int stat);
QString chekStatToStr(int stat);
QString chekTypeToStr(int type);

// The Russian word for days after the number n: день, дня or дней.
QString daysToRus(int n);

// list[index], or a text that names the bad index.
QString getStrFromList(const QStringList &list, int index);

#endif
