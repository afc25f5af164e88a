/*
 * Adapts DpEsc to a display with other start bytes and adds debug output. DpEsc::initDp() reaches
 * putInit() and putRus() through its start steps, and DpEsc::setLines() calls the trace hooks
 * around its writes. The trace shows the texts before encoding and the bytes after it.
 */
#include "devices/display/DpAtolPD2800.h"

#include <QDebug>

DpAtolPD2800::DpAtolPD2800(QObject *parent)
    : DpEsc(parent)
{
    // DpEsc::initDp() uses it as the port's id and in its debug line.
    cls = QStringLiteral("DpAtolPD2800");
}

void DpAtolPD2800::putInit()
{
    putBytes(QByteArrayLiteral("\x1B\x52\x0C"));
    putBytes(QByteArrayLiteral("\x1B\x74\x07\x0C"));
}

void DpAtolPD2800::putRus()
{
    putBytes(QByteArrayLiteral("\x1B\x52\x0C"));
    // Only the last byte differs from putInit(): 0x0B in place of 0x0C.
    putBytes(QByteArrayLiteral("\x1B\x74\x07\x0B"));
}

void DpAtolPD2800::putClear()
{
    qDebug() << "putClear";
    DpEsc::putClear();
}

void DpAtolPD2800::traceLines(const QStringList &texts)
{
    // setLines() calls this before its port and repeat checks, so texts that are not sent are
    // traced too.
    if (!dbg)
        return;
    qDebug().noquote() << "DpAtolPD2800::setLines:" << '"' + codecName + '"';
    for (int i = 0; i < texts.size(); ++i)
        qDebug().noquote() << "DpAtolPD2800::setLines i:" << i << '"' + texts.at(i) + '"';
}

void DpAtolPD2800::traceOutput()
{
    if (dbg)
        qDebug() << "DpAtolPD2800::setLines write:";
}

void DpAtolPD2800::traceWrite(int r1, const QByteArray &l1, int r2, const QByteArray &l2)
{
    if (!dbg)
        return;
    qDebug().noquote() << "DpAtolPD2800::setLines write l:" << r1 << '"' + QString::fromLatin1(l1.toHex()) + '"';
    qDebug().noquote() << "DpAtolPD2800::setLines write 2:" << r2 << '"' + QString::fromLatin1(l2.toHex()) + '"';
}
