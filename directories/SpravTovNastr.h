#ifndef Z7_DIRECTORIES_SPRAVTOVNASTR_H
#define Z7_DIRECTORIES_SPRAVTOVNASTR_H

// The goods directory's answer to what the terminal settings read of it
// (NastrTovInfo), over the directory in use (spravtov); installed by every
// SpravTov made.

#include "settings/NastrTovInfo.h"

class SpravTovNastr : public NastrTovInfo
{
public:
    // Installs the one answer; it is there while spravtov is set.
    static void install();

    bool hasOtdel() const override;
    bool hasGrp() const override;
    QString otdFile() const override;
    QString grpFile() const override;
    bool ifMPriznak() const override;
    QString mpText(QByteArray *rec) const override;
    int otdelFromRecord(QByteArray *rec) const override;
    bool isPlanOst() const override;
};

#endif
