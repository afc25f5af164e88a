#ifndef Z7_DIRECTORIES_KKNAMES_H
#define Z7_DIRECTORIES_KKNAMES_H

// File names built of the cash-desk number kk, a journal index ii and a
// shift's Z number zzzz: the shift journals, the goods receipts and the
// shift reports of the goods directory are named this way.

#include <QString>

// A number in decimal, zero-filled in front and cut to its last `width`
// characters (12345 in 4 is "2345", -5 in 4 is "00-5").
QString zeroFilled(int value, int width);

QString kkKKMnom();
QString kkiizzzz(const QString &dir, int z, int i, const QString &kk = QString());
QString kkii(const QString &dir, int i);
QString iizzzz(int z, int i);
QString zzzzcccccccc(int z, int c);
QString ccccccccssssssss(int c, int s);

#endif
