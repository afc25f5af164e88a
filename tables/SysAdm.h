#ifndef Z7_TABLES_SYSADM_H
#define Z7_TABLES_SYSADM_H

#include <QList>
#include <QObject>
#include <QString>

#include "tables/RelItem.h"
#include "tables/SysAdmAttr.h"

class BinTabDsr;
class XmlObj;

// The table-to-file map: the value tables "sysadm/..." of the descriptions
// say which file holds each table; setKeshFileAttr registers every table
// file with the cache. The map keeps no state of its own.
class SysAdm : public QObject
{
    Q_OBJECT
public:
    explicit SysAdm(QObject* parent = nullptr);

    [[nodiscard]] bool init();

    static SysAdmAttr getAttrs(QList<RelItem>* rel);
    // "/" + subdir + "/" + id of the item of the folder ("" for the root,
    // else a path ending in "/", without "sysadm/"); empty when missing.
    QString getBinFileName(const QString& folder, const QString& item, QString* id = nullptr);
    QString getBinFileSubdir(const QString& folder, const QString& item);
    BinTabDsr* getBinFileDsr(const QString& fileName);
    void setKeshFileAttr();
    void setKeshFileAttr(XmlObj* obj);
    static void dbgPrintAttr(const SysAdmAttr& attr);

    static const QString prefix;   // "sysadm/"
};

extern SysAdm* sysAdm;

#endif
