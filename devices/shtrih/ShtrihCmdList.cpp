/*
 * Names a command in the log by a linear search through a table kept as a flat list, where a
 * line's position alone makes it a code, a name or a page.
 */
#include "devices/shtrih/ShtrihCmdList.h"
#include "common/TextStream.h"

#include <QFile>
#include <QTextStream>

void ShtrihCmdList::load(const QString &workDir)
{
    lines.clear();
    QFile f(workDir + QStringLiteral("/frcmd/shtrihcmd.txt"));
    noFile = !f.open(QIODevice::ReadOnly);
    if (noFile)
        return;
    QTextStream in(&f);
    in.setCodec("UTF-8");
    while (!textAtEnd(in))
        lines << in.readLine().trimmed();
    // trimmed() does not take off a byte order mark, and with it the first code would never match.
    if (!lines.isEmpty() && lines.first().startsWith(QChar(0xFEFF)))
        lines.first().remove(0, 1);
}

QString ShtrihCmdList::elem(int i) const
{
    if (noFile || i < 0 || i >= lines.size())
        return QString();
    return lines.at(i);
}

QString ShtrihCmdList::describe(const QByteArray &cmd) const
{
    if (noFile || lines.isEmpty() || cmd.isEmpty())
        return QString();
    // FF opens a two-byte code: FF 45 is looked up as "FF45", while 1A is looked up as "1A".
    const bool ext = uchar(cmd.at(0)) == 0xFF && cmd.size() > 1;
    const QString code = ext ? QString::fromLatin1(cmd.left(2).toHex().toUpper())
                             : QString::fromLatin1(cmd.left(1).toHex().toUpper());
    // The bound asks just for the name line, so a last record without a page still matches; elem
    // then gives an empty page.
    for (int i = 0; i + 1 < lines.size(); i += 3) {
        QString c = lines.at(i);
        if (c.startsWith(QLatin1String("FF")) != ext)
            continue;
        if (c.endsWith(QLatin1Char('h')))
            c.chop(1);
        if (c == code)
            return QStringLiteral("Команда %1 <%2>, стр. %3").arg(code, lines.at(i + 1), elem(i + 2));
    }
    return QStringLiteral("Команда %1 не найдена")
        .arg(ext ? QString::fromLatin1(cmd.left(2).toHex()) : code);
}
