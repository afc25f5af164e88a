// SysLoad: the log helpers beside logText and logErrT, the start-up results
// text and the load-error file.
#include "app/SysLoad.h"

#include "app/ProgramGlobals.h"
#include "app/TermProc.h"
#include "common/MLogSystem.h"
#include "tables/XmlTabDsr.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLabel>

#include <cstdio>

QString SysLoad::lastErr;
bool SysLoad::flLoadWin = false;
bool SysLoad::flEarlyExit = false;
bool SysLoad::flLoadWinErr = false;
QFile SysLoad::loadErrFile;

static const QString CrLf = QStringLiteral("\r\n");
static const QString Indent = QStringLiteral("   ");

void SysLoad::loadWinStep()
{
    if (!flLoadWin || !sysload || !sysload->lblProgress)
        return;
    sysload->toppsstroka();
    QCoreApplication::processEvents();
}

QString SysLoad::programBaseName()
{
    QString base = QFileInfo(QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                          : QStringLiteral("z7tellor"))
                       .completeBaseName();
    if (base.isEmpty())
        base = QStringLiteral("z7tellor");
    return base;
}

void SysLoad::logTextNotTrim(QString text)
{
    lastLogText = text;
    std::fprintf(stderr, "%s\r\n", (stampNow() + text).toLocal8Bit().constData());
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (flLogOk && flToLog)
        MLogSystem::instance().logWrite(text, MLogSystem::llInformation);
    loadWinStep();
    if (flLoadMsg)
        loadMsgList.append(text);
}

void SysLoad::ldwErrT(QString text)
{
    logErrT(text);
    if (flLoadWin)
        flLoadWinErr = true;
}

void SysLoad::logErrTP(QString prefix, QString text)
{
    logErrT(prefix + QLatin1Char(' ') + text);
}

void SysLoad::logKlav(QString text)
{
    if (termProc && termProc->flKeyProt)
        logText(text);
}

void SysLoad::slDataRcv(const QByteArray &data)
{
    logText(QStringLiteral("SysLoad: DataRcv ") + QString::fromLatin1(data.toHex()));
}

void SysLoad::slDataSnd(const QByteArray &data)
{
    logText(QStringLiteral("SysLoad: DataSnd ") + QString::fromLatin1(data.toHex()));
}

void SysLoad::logErrTab(XmlTabDsr *tab)
{
    logErrT(tabFile(tab));
}

void SysLoad::logTabRowNoParm(XmlTabDsr *tab, QString row, QString parm)
{
    logErrT(tr("Нет параметра <%1> ряда %2 %3").arg(parm, row, tabFile(tab)));
}

void SysLoad::logTabRowParmNI(XmlTabDsr *tab, QString row, QString parm)
{
    logErrT(tr("Параметр <%1> ряда %2 %3 не число").arg(parm, row, tabFile(tab)));
}

void SysLoad::logErrTabStruct(XmlTabDsr *tab)
{
    logErrT(tr("неправильная структура: %1").arg(tabFile(tab)));
}

void SysLoad::lastErrMsg(int flag, QString text)
{
    Q_UNUSED(flag)
    if (!lastErr.isEmpty())
        lastErr += CrLf;
    lastErr += text;
    qDebug() << "SysLoad::/lastErrMsg:" << text;
}

void SysLoad::lastErrSubMsg(int flag, QString text)
{
    Q_UNUSED(flag)
    const QStringList pieces = text.split(CrLf);
    if (!lastErr.isEmpty())
        lastErr += CrLf;
    for (int i = 0; i < pieces.size(); ++i) {
        lastErr += Indent + pieces.at(i);
        if (i + 1 < pieces.size())
            lastErr += CrLf;
    }
}

void SysLoad::lastErrAddMsg(QString key, int flag, QString text)
{
    Q_UNUSED(flag)
    const QStringList pieces = lastErr.split(CrLf);
    lastErr.clear();
    for (const QString &piece : pieces) {
        lastErr += piece;
        if (piece.contains(key))
            lastErr += QLatin1Char(' ') + text;
        lastErr += CrLf;
    }
}

void SysLoad::lastErrAddSubMsg(QString key, int flag, QString text)
{
    Q_UNUSED(flag)
    const QStringList pieces = lastErr.split(CrLf);
    lastErr.clear();
    for (const QString &piece : pieces) {
        lastErr += piece + CrLf;
        if (piece.contains(key))
            lastErr += Indent + text + CrLf;
    }
}

bool SysLoad::openLoadErrFile()
{
    if (loadErrFile.isOpen())
        loadErrFile.close();
    const QString folder = *sappPath + QStringLiteral("err");
    QDir().mkpath(folder);
    loadErrFile.setFileName(folder + QStringLiteral("/loaderr.txt"));
    return loadErrFile.open(QIODevice::ReadWrite | QIODevice::Truncate);
}

void SysLoad::closeLoadErrFile()
{
    if (loadErrFile.isOpen())
        loadErrFile.close();
}
