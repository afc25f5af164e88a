/*
 * Drives the control connection of an FTP client: it sends one command at a time, waits for the
 * reply and turns it into an error number. init must come first, as it creates the connections;
 * then connectToHost, login, the commands and close. The public commands share one pattern: mark
 * the client busy, test the cancel flag, name the command in sCommand and keep the result in nErr.
 * Below them sendLine writes the line, getSlReplyC gathers reply lines into the queue slReply, and
 * getReplyC judges them against the expected code.
 */
#include "net/Ftp562.h"

#include <QRegExp>

#include "net/TcpWithEvent.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkInterface>
#include <QTcpServer>

// The parent is kept aside for the two connections and not given to QObject, so the owner has to
// delete this client itself.
Ftp562::Ftp562(QObject *parent)
    : QObject(nullptr), parentObj(parent)
{
    const QList<QHostAddress> addrs = QNetworkInterface::allAddresses();
    for (const QHostAddress &a : addrs) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && a != QHostAddress(QHostAddress::LocalHost))
            sLocalAddr = a.toString();
    }
    // The position in this list is the error number, with an empty text at 0 for success. New
    // texts must keep that order, and a number outside the list gets sErrUnknown.
    slErr << QString()
          << tr("1  Таймаут подключения канала управления")
          << tr("2  Таймаут приема ответа")
          << tr("3  Ошибка кода ответа")
          << tr("4  Таймаут подключения канала данных")
          << tr("5  Ошибка посылки команды")
          << tr("6  Ошибка открытия файла")
          << tr("7  Файл не найден")
          << tr("8  Отмена оператором")
          << tr("9  Обмен прерван сервером")
          << tr("10 Отмена обмена");
    sErrUnknown = tr("11  Неисзвестная ошибка");
}

Ftp562::~Ftp562()
{
    // The connections may already be gone with parentObj; the guarded pointers are then null and
    // the delete does nothing.
    delete tcpC.data();
    delete tcpD.data();
    delete actServer;
}

// May be called again: the old connections are dropped and new ones made. cancelFlag is kept as a
// pointer, so it must outlive its use here or be replaced through setCancelFlag. The new
// connections get the clock but not the debug level, so setDbg belongs after init.
void Ftp562::init(const QString &name, bool *cancelFlag)
{
    qDebug() << "Ftp562::init:" << name << static_cast<void *>(cancelFlag);
    logName = name;
    flOtmena = cancelFlag;
    delete tcpC.data();
    delete tcpD.data();
    tcpC = new TcpWithEvent(logName + "C", parentObj);
    tcpD = new TcpWithEvent(logName + "D", parentObj);
    tcpC->setClock(fClock);
    tcpD->setClock(fClock);
}

void Ftp562::setClock(const NetWatch::Source &source)
{
    fClock = source;
    if (tcpC)
        tcpC->setClock(source);
    if (tcpD)
        tcpD->setClock(source);
}

void Ftp562::setDbg(int level)
{
    // Level 1 turns on the log of this client and its connections; setUDbg is reached only from
    // level 2.
    dbg = level > 0;
    for (TcpWithEvent *t : {tcpC.data(), tcpD.data()}) {
        if (!t)
            continue;
        t->setDbg(dbg);
        if (level >= 2)
            t->setUDbg(level);
    }
}

void Ftp562::setTmtConnect(int sec)
{
    tmtConnect = sec;
    qDebug() << "Ftp562::setTmtConnect:" << sec;
}

void Ftp562::setTmtRcvData(int sec)
{
    // One setting drives two limits, the single read and the whole wait for a reply. Until it is
    // called they differ: 60 and 180 seconds.
    tmtRcvData = sec;
    tmtReply = sec;
    qDebug() << "Ftp562::setTmtRcvData:" << sec;
}

void Ftp562::slTmtFtp()
{
    // The handlers run by processEvents may ask isBusy before deleting this client; the scope
    // makes them see it as busy, since its destructor still writes to the client.
    const BusyScope busyScope(this);
    QCoreApplication::processEvents();
}

int Ftp562::state() const
{
    return tcpC ? int(tcpC->getState()) : 0;
}

QString Ftp562::getStringState(int st)
{
    // The numbers are those of QAbstractSocket::SocketState, as returned by state(); 3, for
    // example, is ConnectedState.
    switch (st) {
    case 0: return tr("Нет соединения");
    case 1: return tr("Поиск сервера");
    case 2: return tr("Соединяется");
    case 3: return tr("Есть соединение");
    case 4: return tr("Авторизация");
    case 5: return tr("Только внутри");
    case 6: return tr("Разъединение");
    default: return tr("Неизвестное состояние");
    }
}

QString Ftp562::getStringError(int n) const
{
    if (n >= 0 && n < slErr.size())
        return slErr.at(n);
    return sErrUnknown;
}

// Puts 10 into nErr before returning true, which is why the callers simply return nErr. The flag
// is read but not reset here; that is left to its owner.
bool Ftp562::cancelled()
{
    if (flOtmena && *flOtmena) {
        nErr = nErrOtmena;
        return true;
    }
    return false;
}

// A command goes out only on an open control connection and only as one
// line: a closed connection is not opened again behind the owner's back (a
// new server's greeting would pass for the command's reply), and a line
// break inside an argument would smuggle in a command of its own.
int Ftp562::sendLine(const QByteArray &prefix, const QString &line, const QString &kod)
{
    if (!tcpC || tcpC->getState() != QAbstractSocket::ConnectedState)
        return ErrSend;
    // One closing line break is allowed and removed just for this test; the original line is what
    // gets sent. "CWD a\r\n" passes, while "CWD a\r\nDELE b\r\n" still holds a break after the cut
    // and gives ErrSend.
    QString body = line;
    if (body.endsWith("\r\n"))
        body.chop(2);
    if (body.contains('\r') || body.contains('\n'))
        return ErrSend;
    if (!tcpC->snd(prefix + line.toUtf8(), 30))
        return ErrSend;
    return getReplyC(kod, QString(), QString());
}

int Ftp562::cmdFtp(const QString &line, const QString &kod)
{
    return sendLine(QByteArray(), line, kod);
}

int Ftp562::cmddmFtp(const QString &line, const QString &kod)
{
    static const char dm[] = {char(255), char(244), char(255), char(242)};
    // The array has no closing zero, hence the explicit length. The bytes travel as a prefix apart
    // from the line because toUtf8 would turn each one above 127 into two.
    return sendLine(QByteArray(dm, 4), line, kod);
}

// Waits until the queue starts with a closing reply line, that is, one with a space after the
// three-digit code. From "230-Hello" and "230 Done" the first is dropped and the second stays for
// getReplyC. Lines behind it remain queued.
bool Ftp562::getSlReplyC()
{
    if (dbg)
        qDebug() << "Ftp562::getSlReplyC:" << slReply << tmtReply;
    NetWatch watch(fClock);
    watch.start();
    for (;;) {
        // Limits the whole wait, however many reads it takes. The product is computed in 64 bits,
        // so a large number of seconds does not overflow.
        if (watch.elapsed() >= qint64(tmtReply) * 1000) {
            qDebug() << "Ftp562::getSlReplyC timeout:" << tmtReply;
            return false;
        }
        while (!slReply.isEmpty()) {
            const QString &first = slReply.first();
            // The length test must come first, as at(3) needs at least four characters.
            if (first.size() >= 4 && first.at(3) == ' ') {
                if (dbg)
                    qDebug() << "Ftp562::getSlReplyC /slReply:" << slReply;
                return true;
            }
            slReply.removeFirst();
        }
        if (!tcpC)
            return false;
        if (dbg)
            qDebug() << "Ftp562::getSlReplyC tmt:" << tmtRcvData;
        bool ok = false;
        // the read keeps the configured time: a reply wait lasts what the
        // settings say, not the transport's one-minute least
        const QByteArray bytes = tcpC->rcv(tmtRcvData, &ok, false, true, flOtmena, false);
        if (dbg)
            qDebug() << "Ftp562::getSlReplyC ok:" << ok << bytes.size();
        if (!ok)
            return false;
        // A good read without data is no failure while the connection lives: events run and the
        // wait goes on. On a closed connection no reply can come any more.
        if (bytes.isEmpty()) {
            if (tcpC->getState() == QAbstractSocket::UnconnectedState)
                return false;
            QCoreApplication::processEvents();
            continue;
        }
        // Trimming removes the final line break, which would otherwise leave an empty entry after
        // the split: "220 Ready\r\n" gives one line.
        const QString text = QString::fromUtf8(bytes.constData()).trimmed();
        slReply << text.split("\r\n");
        if (dbg) {
            qDebug() << "Ftp562::getSlReplyC sRpl:" << text;
            qDebug() << "Ftp562::getSlReplyC slReply:" << slReply;
        }
        QCoreApplication::processEvents();
    }
}

// closedDataIs226: a transfer whose data connection the server has closed
// counts as confirmed when no reply line came, as long as the control
// connection is still open (listings and downloads; never an upload).
int Ftp562::getReplyC(const QString &kod, const QString &kod2, const QString &kod3, bool closedDataIs226)
{
    if (dbg) {
        qDebug() << "Ftp562::getReplyC:" << kod << kod2 << kod3 << slReply;
        qDebug() << "Ftp562::getReplyC Cstate Dstate:" << state() << (tcpD ? int(tcpD->getState()) : 0);
    }
    sReply.clear();
    const bool got = getSlReplyC();
    // Stands before the test of got, because in this case no line came and got is false.
    if (closedDataIs226 && kod == "226" && slReply.isEmpty() && tcpD
        && tcpD->getState() == QAbstractSocket::UnconnectedState
        && state() == QAbstractSocket::ConnectedState) {
        if (dbg)
            qDebug() << "Ftp562::getReplyC Dstate==UnconnectedState kak otvet 226:";
        return ErrOk;
    }
    if (!got || slReply.isEmpty())
        return ErrReply;
    while (!slReply.isEmpty()) {
        // A copy, not a reference: the entry is removed from the queue below while line is still
        // in use.
        const QString line = slReply.first();
        kodReply = line.left(3);
        if (dbg)
            qDebug() << "Ftp562::getReplyC slReply:" << slReply << kodReply << line.left(1) << line.mid(1, 1);
        // 125 and 150 both announce the start of a transfer, so a caller waiting for 150 accepts
        // either.
        if (line.startsWith(kod) || (kod == "150" && line.startsWith("125"))) {
            sReply += line;
            slReply.removeFirst();
            if (dbg)
                qDebug() << "Ftp562::getReplyC slReply ok 1:" << sReply << slReply;
            return ErrOk;
        }
        const QChar c = line.isEmpty() ? QChar() : line.at(0);
        // Any other 2xx reply also counts as success, so MKD answered with 250 instead of 257
        // passes. kodReply shows which code really came.
        if (c == '2') {
            sReply += line;
            slReply.removeFirst();
            if (dbg)
                qDebug() << "Ftp562::getReplyC slReply ok 2:" << sReply << slReply;
            return ErrOk;
        }
        if (c == '4') {
            sReply += line;
            slReply.removeFirst();
            if (dbg)
                qDebug() << "Ftp562::getReplyC slReply err 4:" << sReply << slReply << kodReply;
            return ErrData;
        }
        if (c == '5') {
            sReply += line;
            slReply.removeFirst();
            if (dbg)
                qDebug() << "Ftp562::getReplyC slReply err 5:" << sReply << slReply;
            // 550 is told apart as 7 (not found); other 5xx codes give 4, the same as the 4xx
            // ones. "550 No such file" gives 7, "530 Not logged in" gives 4.
            return kodReply == "550" ? ErrNotFound : ErrData;
        }
        // A line of another kind, such as an unexpected 1xx or 3xx, is skipped and the next queued
        // one is judged. Waiting for 226 with "150 Opening" and "226 Done" queued succeeds; with
        // the first alone the queue runs out and the result is ErrReply.
        slReply.removeFirst();
        if (dbg)
            qDebug() << "Ftp562::getReplyC err:";
        QCoreApplication::processEvents();
    }
    return ErrReply;
}

int Ftp562::connectToHostCFtp(const QString &host, unsigned short port)
{
    // Lines left from an earlier session must go, or one of them could pass for the new server's
    // greeting.
    slReply.clear();
    if (!tcpC)
        return ErrConnect;
    if (!tcpC->init(host, port, tmtConnect, "connectToHostCFtp", false, flOtmena))
        return ErrConnect;
    return getReplyC("220", QString(), QString());
}

void Ftp562::closeCFtp()
{
    if (tcpC)
        tcpC->term();
    slReply.clear();
}

int Ftp562::connectToHost(const QString &host, unsigned short port)
{
    const BusyScope busyScope(this);
    if (cancelled())
        return nErr;
    sCommand = tr("Соединение");
    sHost = host;
    nErr = connectToHostCFtp(host, port);
    if (dbg)
        qDebug() << "Ftp562::connectToCHost err:" << nErr << host << port;
    return nErr;
}

int Ftp562::login(const QString &user, const QString &password)
{
    const BusyScope busyScope(this);
    if (cancelled())
        return nErr;
    sCommand = tr("Авторизация");
    nErr = userFtp(user);
    if (dbg)
        qDebug() << "Ftp562::login user:" << nErr << user;
    // PASS goes out only after USER was accepted; otherwise the error of USER is the result.
    if (nErr != ErrOk)
        return nErr;
    // no dump of the PASS line
    const int level = tcpC ? tcpC->uDbg() : 0;
    if (tcpC)
        tcpC->setUDbg(0);
    nErr = passFtp(password);
    // Restored before the result is looked at, so a refused password keeps the level too. tcpC is
    // tested again because events run during the wait and the guarded pointer may have become
    // null.
    if (tcpC)
        tcpC->setUDbg(level);
    if (dbg)
        qDebug() << "Ftp562::login password:" << nErr;
    return nErr;
}

int Ftp562::cd(const QString &dir)
{
    const BusyScope busyScope(this);
    if (cancelled())
        return nErr;
    sCommand = tr("Установка папки");
    nErr = cwdFtp(dir);
    if (dbg)
        qDebug() << "Ftp562::cd:" << nErr << dir;
    return nErr;
}

// A 550 comes back as 7 here too, although servers also send it when the folder already exists, so
// 7 does not prove that something is missing.
int Ftp562::mkdir(const QString &dir)
{
    const BusyScope busyScope(this);
    if (cancelled())
        return nErr;
    sCommand = tr("Новая папка");
    nErr = mkdFtp(dir);
    if (dbg)
        qDebug() << "Ftp562::mkdir:" << nErr << dir;
    return nErr;
}

int Ftp562::rmdir(const QString &dir)
{
    const BusyScope busyScope(this);
    if (cancelled())
        return nErr;
    sCommand = tr("Удаление папки");
    nErr = rmdFtp(dir);
    if (dbg)
        qDebug() << "Ftp562::rmdir:" << nErr << dir;
    return nErr;
}

int Ftp562::remove(const QString &file)
{
    const BusyScope busyScope(this);
    if (cancelled())
        return nErr;
    sCommand = tr("Удаление файла");
    nErr = deleFtp(file);
    return nErr;
}

int Ftp562::help(const QString &cmd)
{
    const BusyScope busyScope(this);
    if (cancelled())
        return nErr;
    sCommand = tr("Список FTP-команд");
    // The answer is read through getStringReply, which holds the accepted line; "214-" lines
    // before it were dropped during the wait.
    nErr = helpFtp(cmd);
    return nErr;
}

int Ftp562::rename(const QString &oldName, const QString &newName)
{
    const BusyScope busyScope(this);
    if (cancelled())
        return nErr;
    sCommand = tr("Переименование файла");
    nErr = rnfrFtp(oldName);
    // RNTO is valid only directly after an accepted RNFR, so a failed first step ends the rename
    // with its own error.
    if (nErr != ErrOk)
        return nErr;
    nErr = rntoFtp(newName);
    return nErr;
}

int Ftp562::abort()
{
    // No cancelled() test here, unlike the other commands: a set cancel flag would keep ABOR from
    // being sent. Without an open connection there is nothing to abort and the result is 0.
    const BusyScope busyScope(this);
    sCommand = tr("Прерывание команды");
    nErr = ErrOk;
    if (state() == QAbstractSocket::ConnectedState)
        nErr = aborFtp();
    qDebug() << "Ftp562::abort:" << nErr;
    return nErr;
}

int Ftp562::close()
{
    const BusyScope busyScope(this);
    // After a cancel QUIT is skipped, so there is no wait for its reply, but the connections are
    // still closed below. The result then stays 10.
    if (cancelled()) {
        nErr = nErrOtmena;
    } else {
        sCommand = tr("Разъединение");
        nErr = quitFtp();
        if (dbg)
            qDebug() << "Ftp562::close quit:" << nErr;
    }
    closeCFtp();
    closeDFtp();
    delete actServer;
    // Set to null because the destructor deletes actServer again.
    actServer = nullptr;
    return nErr;
}

void Ftp562::splitServer(const QString &server, QString *host, quint16 *port)
{
    // The last colon separates the port: "ftp.local:2121" gives "ftp.local" and 2121. If the part
    // after it is not a number from 1 to 65535, or the colon comes first, the whole text is taken
    // as the host with port 21.
    const int colon = server.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int p = colon > 0 ? server.mid(colon + 1).toInt(&ok) : 0;
    if (ok && p > 0 && p < 65536) {
        *host = server.left(colon);
        *port = quint16(p);
    } else {
        *host = server;
        *port = 21;
    }
}

void Ftp562::matchList(const QStringList &names, const QList<int> &sizes, const QString &pattern,
                       QStringList *outNames, QList<int> *outSizes)
{
    // The results are cleared before names is read, so outNames must be a different list from
    // names, and outSizes from sizes. outSizes may be null, outNames may not.
    outNames->clear();
    if (outSizes)
        outSizes->clear();
    const QRegExp re(pattern, Qt::CaseSensitive, QRegExp::Wildcard);
    for (int i = 0; i < names.size(); ++i) {
        // The pattern must cover the whole name: "*.txt" takes "a.txt" but neither "a.txt.bak" nor
        // "A.TXT".
        if (!pattern.isEmpty() && !re.exactMatch(names.at(i)))
            continue;
        outNames->append(names.at(i));
        // value(i) gives 0 where sizes is shorter than names, so both results keep the same length
        // and index.
        if (outSizes)
            outSizes->append(sizes.value(i));
    }
}
