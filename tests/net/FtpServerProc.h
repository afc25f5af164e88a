// Debian's pyftpdlib FTP server run by /usr/bin/python3 on a free loopback
// port, with one user and a root folder (all rights, or those of pyftpdlib's
// letters in perm); stopped by killing its pid. listMissingReply, when set
// before start, is the code that refuses LIST of a missing name; quitReply
// the code that answers QUIT (a refused close); rate the bytes per second
// the server sends data at (a slow server), readRate those it takes an
// upload at (a slow line), 0 for no limit; rnto the renames it refuses
// ("over": onto a name that is there; "part" too: of a ".part" file);
// slowRnto the RNTO of a session, counted from 1, answered only after 1.5 s
// (slowRntoBegun tells when that wait has begun).
#pragma once

#include "NetTestUtil.h"

#include <QFile>
#include <QProcess>

#include <signal.h>

namespace nettest {

struct FtpServerProc {
    bool start(const QString &root, const QString &user, const QString &password,
               const QString &perm = QString())
    {
        if (!QFile::exists("/usr/bin/python3")) {
            error = "no /usr/bin/python3";
            return false;
        }
        proc.setProgram("/usr/bin/python3");
        QStringList args{dataDir() + "/ftp/ftpserver.py", root, user, password};
        if (!perm.isEmpty())
            args << perm;
        proc.setArguments(args);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!listMissingReply.isEmpty())
            env.insert("Z7_FTP_LIST_MISSING", listMissingReply);
        if (!quitReply.isEmpty())
            env.insert("Z7_FTP_QUIT_REPLY", quitReply);
        if (rate > 0)
            env.insert("Z7_FTP_RATE", QString::number(rate));
        if (readRate > 0)
            env.insert("Z7_FTP_READ_RATE", QString::number(readRate));
        if (!rnto.isEmpty())
            env.insert("Z7_FTP_RNTO", rnto);
        if (slowRnto > 0)
            env.insert("Z7_FTP_SLOW_RNTO", QString::number(slowRnto));
        proc.setProcessEnvironment(env);
        proc.setProcessChannelMode(QProcess::SeparateChannels);
        proc.start();
        if (!proc.waitForStarted(5000) || !proc.waitForReadyRead(10000)) {
            error = "python3-pyftpdlib missing? " + QString::fromLocal8Bit(proc.readAllStandardError());
            return false;
        }
        port = quint16(proc.readLine().trimmed().toUInt());
        return port != 0;
    }
    void kill()
    {
        if (proc.state() != QProcess::NotRunning) {
            ::kill(pid_t(proc.processId()), SIGKILL);
            proc.waitForFinished(5000);
        }
    }
    ~FtpServerProc() { kill(); }
    // True once the server has begun the wait of the slow RNTO (it says so
    // on its output, read as the event loop brings it).
    bool slowRntoBegun() { return proc.canReadLine() && proc.readLine().trimmed() == "slow rnto"; }

    QProcess proc;
    quint16 port = 0;
    QString error;
    QString listMissingReply;
    QString quitReply;
    int rate = 0;
    int readRate = 0;
    QString rnto;
    int slowRnto = 0;
};

} // namespace nettest
