#include "admin/win/VneshChek.h"

#include "common/SysLog.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

VneshChek *vneshchek = nullptr;

static const QString VchTable = QStringLiteral("Внешний чек");

int VneshChek::init()
{
    tabDsrVch = tabDsr ? tabDsr->getBinTabDsr(VchTable) : nullptr;
    if (!tabDsrVch) {
        SysLog::logNoKfg(VchTable);
        return 1;
    }
    tabFile = sysAdm ? sysAdm->getBinFileName(QString(), VchTable) : QString();
    if (tabFile.isEmpty()) {
        SysLog::logTabNoFile(VchTable);
        return 1;
    }
    if (fileKesh && !fileKesh->isFileExists(tabFile))
        fileKesh->creFileDflt(tabFile);
    const QString sep = getStrParm(QStringLiteral("разделитель товарной строки"));
    if (!sep.isEmpty())
        razd = sep;
    getFiltr();
    return 1;
}

QString VneshChek::getStrParm(const QString &field) const
{
    if (!fileKesh || tabFile.isEmpty())
        return QString();
    return fileKesh->getReprFromFile(tabFile, 0, field, QStringLiteral("0,r, "));
}

QStringList VneshChek::getFiltr()
{
    filtr = QStringList{getStrParm(QStringLiteral("образец файла чека"))};
    return filtr;
}

bool VneshChek::dopChek(JrnCurCh *jcc, QWidget *parent)
{
    Q_UNUSED(jcc)
    Q_UNUSED(parent)
    lastMsg.clear();
    return true;
}
