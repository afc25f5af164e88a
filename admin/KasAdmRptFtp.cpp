// KasAdmRpt: files moved by hand between the terminal's exchange folder and
// the folder "exchange" of the back office's FTP server, through the
// exchange transport (which raises and drops the modem link where there is
// one). A name the server lists is trusted only as a bare file name inside
// the local folder; a download is renamed into place only when complete.

#include "admin/KasAdmRpt.h"
#include "common/BoundedFile.h"
#include "common/FileUtils.h"

#include "common/Globals.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "common/ForeignGround.h"
#include "common/ForeignLimits.h"
#include "common/ForeignRoot.h"
#include "net/Obmen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>


std::function<bool(const QString &, const QString &, QWidget *)> KasAdmRpt::askYesNo;

namespace {

const QString kServerDir = QStringLiteral("exchange");

// A bare file name: not empty, not "." or "..", no separator or NUL.
bool bareName(const QString &name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

} // namespace

bool KasAdmRpt::ftpClose()
{
    if (!obmen)
        return true;
    const bool ok = obmen->ftpClose();
    obmen->modemDown();
    return ok;
}

int KasAdmRpt::startFtpServM(QWidget *parent)
{
    return startFtpServer(parent);
}

int KasAdmRpt::startFtpServer(QWidget *)
{
    lastMsg(1, tr("FTP-сервер не предусмотрен."));
    return 1;
}

bool KasAdmRpt::ftpFile(bool get, const QString &name, const QString &folder, QWidget *parent)
{
    const QString title = get ? tr("Загрузка файлов") : tr("Выгрузка файлов");
    if (!askYesNo || !askYesNo(title, tr("Файл %1.\r\n").arg(name) + (get ? tr("Загрузить?") : tr("Выгрузить?")),
                               parent))
        return true;
    setRptExecWin(parent);
    if (m_execWin)
        m_execWin->setState((get ? tr("Загрузка файла %1") : tr("Выгрузка файла %1")).arg(name));
    const QString path = QDir(folder).filePath(name);
    bool ok = false;
    if (!get) {
        // The log folder lies in the exchange folder, which the start-up
        // hands to the exchange account: a log file of that account, of one
        // name, is the program's still. What goes is a copy of the file as
        // opened, made in the program's private folder.
        QString rel;
        BoundedFile log(ForeignLimit::kSend);
        QTemporaryFile copy(getTmpDir() + QStringLiteral("/ftpput-XXXXXX"));
        copy.setAutoRemove(true);
        if (!ForeignRoot::holding(path, &rel).openOwnOrHandedOut(&log, rel)) {
            delRptExecWin();
            lastMsg(1, title + tr(": ошибка передачи файла %1. %2").arg(name, ForeignRoot::refusedText(path)));
            return false;
        }
        bool copied = copy.open();
        while (copied) {
            const QByteArray block = log.read(65536);
            if (block.isEmpty())
                break;
            copied = copy.write(block) == block.size();
        }
        copied = copied && log.error() == QFileDevice::NoError && !log.overLimit() && copy.flush();
        copy.close();
        if (!copied) {
            delRptExecWin();
            lastMsg(1, title + tr(": файл %1 не скопирован для передачи: %2").arg(name, log.errorString()));
            return false;
        }
        ok = obmen->ftpPut(name, copy.fileName());
    } else {
        // Into a temporary file of the program's own, then saved whole over
        // the name: through the exchange folder's root, so a link planted at
        // the name or on the way is replaced or refused, never followed.
        QTemporaryFile tmp(getTmpDir() + QStringLiteral("/ftpget-XXXXXX"));
        tmp.setAutoRemove(true);
        if (tmp.open()) {
            tmp.close();
            // read whole below: a file is taken within the bound of a whole file
            ok = obmen->ftpGet(name, tmp.fileName(), ForeignLimit::kWhole);
            const std::optional<QByteArray> bytes = ok ? baFromFileOpt(tmp.fileName()) : std::nullopt;
            ok = bytes && saveFileWhole(path, *bytes);
        }
    }
    delRptExecWin();
    if (!ok)
        lastMsg(1, title + tr(": ошибка передачи файла %1. %2").arg(name, obmen->getLastMsg()));
    return ok;
}

int KasAdmRpt::getFtpExchange(QWidget *parent)
{
    const QString title = tr("Загрузка файлов");
    const QString folder = sobmPath + QStringLiteral("/exchange");
    // without the exchange nothing can come, and no folder is made for it
    if (!obmen)
        return 1;
    if (sobmPath.isEmpty() || !mkpath(folder)) {
        lastMsg(1, tr("Нет папки <%1> для загрузки файлов.").arg(folder));
        return 1;
    }
    if (!obmen->modemUp())
        return 1;
    bool failed = false;
    if (!obmen->ftpConnect(kServerDir)) {
        lastMsg(1, title + tr(": нет связи. %1").arg(obmen->getLastMsg()));
        failed = true;
    } else if (!obmen->ftpList(QString(), QString())) {
        lastMsg(1, title + QStringLiteral(": ") + obmen->getLastMsg());
        failed = true;
    }
    const QStringList names = failed ? QStringList() : obmen->slName;
    SysLog::logText(QStringLiteral("KasAdmRpt::getFtpExchange: ") + names.join(QLatin1Char(',')));
    // The list is the server's: an empty one names the server's folder, and
    // after a failed connection or listing there is no list to speak of.
    if (!failed && names.isEmpty()) {
        lastMsg(1, tr("В папке сервера <%1> нет файлов.").arg(kServerDir));
        failed = true;
    }
    // a failed or refused file does not stop the others
    const bool go = !failed;
    for (int i = 0; go && i < names.size(); ++i) {
        const QString &name = names.at(i);
        // Only a bare name: the file stays in the folder.
        if (!bareName(name)) {
            lastMsg(1, title + tr(": недопустимое имя файла <%1>.").arg(name));
            failed = true;
            continue;
        }
        if (!ftpFile(true, name, folder, parent))
            failed = true;
    }
    // The files received are stored already; a failed end is only noted.
    if (!ftpClose())
        lastMsg(0, title + tr(": соединение закрыто с ошибкой. %1").arg(obmen->getLastMsg()));
    return failed ? 1 : 0;
}

int KasAdmRpt::putFtpExchange(QWidget *parent)
{
    const QString title = tr("Выгрузка файлов");
    const QString folder = sobmPath + QStringLiteral("/log");
    if (!obmen || !obmen->modemUp())
        return 1;
    bool failed = false;
    if (!obmen->ftpConnect(kServerDir)) {
        lastMsg(1, title + tr(": нет связи. %1").arg(obmen->getLastMsg()));
        failed = true;
    } else if (!obmen->ftpList(QString(), QString())) {
        lastMsg(1, title + QStringLiteral(": ") + obmen->getLastMsg());
        failed = true;
    }
    // The log folder lies in the exchange folder: only its plain files go,
    // never what a link there points at. Without a connection nothing goes,
    // and the failure is the connection's alone.
    const QStringList names =
        failed ? QStringList() : ForeignGround::plainFiles(folder, QStringList{QStringLiteral("*.*")});
    if (!failed && names.isEmpty()) {
        lastMsg(1, tr("В папке <%1> нет файлов.").arg(folder));
        failed = true;
    }
    const bool go = !failed;
    for (int i = 0; go && i < names.size(); ++i)
        if (!ftpFile(false, names.at(i), folder, parent))
            failed = true;
    if (!ftpClose()) {
        lastMsg(1, title + tr(": ошибка завершения передачи. %1").arg(obmen->getLastMsg()));
        failed = true;
    }
    return failed ? 1 : 0;
}
