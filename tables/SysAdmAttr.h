#ifndef Z7_TABLES_SYSADMATTR_H
#define Z7_TABLES_SYSADMATTR_H

#include <QString>

// The attributes of one item of the table-to-file map (a "safd" element),
// defaults filled in; all empty for an item without id.
class SysAdmAttr
{
public:
    QString id;      // file name within subdir, folder or table path, program id, pattern
    QString ty;      // BINFILE, BINFILEIZM, DIR, FID, PROG, SERV, TXTFILE, ZAG
    QString ro;      // "1": opened read-only
    QString req;     // "1": ask whether to keep a change
    QString c;       // code page of a TXTFILE
    QString kesh;    // "1": registered as cached
    QString del;     // "1": deleting a record removes it
    QString spec;    // "1": special handling before and after use
    QString rld;     // "1": restart after a change
    QString temp;    // "1": registered as memory-only
    QString subdir;  // folder under the work folder
    QString ignore;  // FID: the variant for which the item is left out
    QString lo;      // "1": line view of the record
};

#endif
