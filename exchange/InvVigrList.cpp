#include "exchange/InvVigrList.h"

#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

bool InvVigrList::write(const QString &file, const QString &folder, int recLen, int noneCode, const char *trContext,
                        const Msg &msg)
{
    auto tr = [trContext](const char *text) { return QCoreApplication::translate(trContext, text); };
    BinTabDsr *dsr = fileKesh ? fileKesh->getFileDsr(file) : nullptr;
    const QDir dir(folder);
    const QFileInfoList invs = dir.entryInfoList({QStringLiteral("*.inv")}, QDir::Files, QDir::Name);
    const QStringList inos = dir.entryList({QStringLiteral("*.ino")}, QDir::Files, QDir::Name);
    QFile out(file);
    if (!dsr || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        msg(noneCode, tr("Не открыт рабочий файл для записи - <%1>.").arg(file));
        return false;
    }
    // The list is the link's own work file: it stays the program's.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (const QFileInfo &fi : invs) {
        const QString name = fi.fileName();
        const QDateTime t = fi.lastModified();
        // The flag file of a document: ".ino" in place of ".inv".
        const QString ino = name.left(name.size() - 1) + QLatin1Char('o');
        const QStringList texts{QStringLiteral(" "),
                                name,
                                t.toString(QStringLiteral("dd-MM-yy")),
                                t.toString(QStringLiteral("HH:mm")),
                                QString::number(recLen > 0 ? fi.size() / recLen : 0),
                                inos.contains(ino) ? QStringLiteral("+") : QStringLiteral(" ")};
        int bad = 0;
        std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(dsr, texts, &bad, true, nullptr, false));
        if (bad != -1 || !rec) {
            msg(1, tr("Ошибка преобразования."));
            break;
        }
        if (out.write(*rec) != rec->size())
            break;
    }
    const bool written = out.flush() && out.error() == QFileDevice::NoError;
    out.close();
    if (!written) {
        msg(noneCode, tr("Ошибка записи рабочего файла - <%1>.").arg(file));
        return false;
    }
    if (!fileKesh->reload(file)) {
        msg(noneCode, tr("Не прочитан рабочий файл - <%1>.").arg(file));
        return false;
    }
    return true;
}
