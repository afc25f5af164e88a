#include "common/NetCheck.h"

#include "common/Globals.h"
#include "common/TextFiles.h"
#include "common/MRunner.h"

#include <QDebug>
#include <QFile>
#include <QStringList>

QString NetCheck::outPath(const QString &fileName)
{
    const bool plain = !fileName.isEmpty() && !fileName.contains(QLatin1Char('/'))
                       && !fileName.contains(QLatin1Char('\\')) && fileName != QLatin1String("..")
                       && fileName != QLatin1String(".");
    return srabPath + QStringLiteral("/dat/") + (plain ? fileName : QStringLiteral("testnet.txt"));
}

bool NetCheck::run(const QString &program, const QString &host, int count, const QString &fileName, bool log)
{
    const QString path = outPath(fileName);
    QFile::remove(path);
    QStringList args;
    if (program == QLatin1String("ping"))
        args << QStringLiteral("-c") << QString::number(count) << QStringLiteral("-s") << QStringLiteral("32");
    args << host;
    if (log)
        qDebug() << "TermProc::testNet:" << program << args;
    const int status = MRunner::current()->run(program, args, path);
    const bool ok = status == 0;
    if (!ok && log)
        qDebug() << "TermProc::testNet out:" << path << readAllFile(path, 2);
    if (log)
        qDebug() << "TermProc::/testNet:" << program << args << status << (ok ? "true" : "false");
    return ok;
}

bool NetCheck::command(const QString &caption, const QString &command, const QString &fileName, bool log)
{
    const QString path = outPath(fileName);
    QFile::remove(path);
    if (log)
        qDebug() << "TermProc::testNet 3:" << caption << command;
    const int status = MRunner::current()->run(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), command},
                                               path);
    if (status != 0)
        qDebug() << "TermProc::testNet 3:" << caption << status << readAllFile(path, 2);
    return status == 0;
}
