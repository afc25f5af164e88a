/*
 * Turns a result code into the text shown for it, taking the code as a line index into the loaded
 * table and keeping the last text for repeats.
 */
#include "devices/shtrih/ShtrihErrList.h"

#include "common/TextStream.h"
#include "fiscal/FrTexts.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

void ShtrihErrList::load(const QString &workDir, bool fn)
{
    loadFile(workDir + QStringLiteral("/err/frshtrih%1.err").arg(fn ? QStringLiteral("fn") : QStringLiteral("fr")));
}

void ShtrihErrList::loadFile(const QString &path)
{
    noFile = false;
    lines.clear();
    // No code is remembered across a reload, so a text built from the old table is not returned
    // for a code of the new one.
    lastCode = -1;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        noFile = true;
        return;
    }
    QTextStream in(&f);
    in.setCodec("UTF-8");
    while (!textAtEnd(in))
        lines << in.readLine();
}

QString ShtrihErrList::text(int rc)
{
    if (log)
        qDebug().noquote() << logName + QStringLiteral("getErrText:") << rc;
    if (rc == 286) {
        lastText = text286;
        return lastText;
    }
    // Lines count from 0: code 5 reads the sixth line.
    const bool hasLine = rc >= 0 && rc < lines.size();
    // Comes before the repeat check, as the same code may now carry a new detail; the detail is
    // used up here.
    if (!detail.isEmpty() && hasLine) {
        lastText = QStringLiteral("Ошибка ") + getErrTextForKas(lines.at(rc)) + QLatin1Char(' ') + detail;
        detail.clear();
        lastCode = rc;
        if (log)
            qDebug().noquote() << logName + QStringLiteral("getErrText rash 1:") << lastText;
        return lastText;
    }
    if (rc == lastCode)
        return lastText;
    bool tabErr = false;
    const QString tabText = getErrTabText(rc, &tabErr, tabName);
    if (tabErr) {
        lastText = QStringLiteral("Ошибка ") + tabText;
        return lastText;
    }
    lastCode = rc;
    if (noFile) {
        lastText = QStringLiteral("Ошибка %1. Нет файла ошибок").arg(rc);
    } else if (hasLine) {
        lastText = QStringLiteral("Ошибка ") + getErrTextForKas(lines.at(rc)) + QLatin1Char(' ') + detail;
        if (log)
            qDebug().noquote() << logName + QStringLiteral("getErrText rash 2:") << lastText;
    } else {
        lastText = QStringLiteral("Ошибка %1. Нет текста ошибки ").arg(rc) + detail;
    }
    // Cleared so that it does not stick to the text of a later code.
    detail.clear();
    return lastText;
}
