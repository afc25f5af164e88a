// SysLoad: version texts, the default configuration files of the program
// folder and the start of the start-up.
#include "app/SysLoad.h"

#include "app/ProgramGlobals.h"
#include "common/TextFiles.h"

#include <QDateTime>
#include <QDebug>

void SysLoad::setVersionTexts(const QString &version, const QString &suffix)
{
    kas_versionplus = version + suffix;
    const QStringList parts = kas_versionplus.split(QLatin1Char('.'));
    kas_verplusup = parts.size() == 4 ? parts.at(3) + QLatin1Char('.') + parts.at(2) : kas_versionplus;
    kas_date = PROJECT_COMPILE_DATE;
    kas_time = PROJECT_COMPILE_TIME;
    ver_txt = QStringLiteral("%1 %2").arg(kas_versionplus, kas_date);
    curver = tr("Версия %1 от %2 %3.").arg(kas_versionplus, kas_date, kas_time);
    qDebug() << "SysLoad::SysLoad:" << parts << kas_verplusup << ver_txt << curver;
}

// The folder lines of "config.xml"; the program folder is escaped for the
// attribute, so a path with "&", "<" or a quote keeps the file readable.
static QString workFolderLine()
{
    return SysLoad::tr("<rabpap n=\"конфигурация/рабочая папка\" papka=\"") + sappPath->toHtmlEscaped()
           + QStringLiteral("data\"/>");
}

static QString exchangeFolderLine()
{
    return SysLoad::tr("<rabpap n=\"конфигурация/папка обмена\" papka=\"") + sappPath->toHtmlEscaped()
           + QStringLiteral("obmen\"/>");
}

static void writeLines(const QString &name, QStringList lines)
{
    if (!setFile(name, &lines, 3))
        SysLoad::logErrT(SysLoad::tr("Ошибка записи файла <%1>.").arg(name));
}

void SysLoad::setDfltConfig()
{
    writeLines(*sappPath + QStringLiteral("config.xml"),
               QStringList{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), QStringLiteral("<docs>"),
                           workFolderLine(), exchangeFolderLine(), QStringLiteral("</docs>")});
}

void SysLoad::setNewVerConfig()
{
    const QString name = *sappPath + QStringLiteral("config.xml");
    const QString text = readAllFile(name, 3);
    if (text.isEmpty()) {
        setDfltConfig();
        return;
    }
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString work = tr("рабочая папка");
    const QString exchange = tr("папка обмена");
    bool haveWork = false;
    bool haveExchange = false;
    for (QString &line : lines) {
        if (line.contains(work)) {
            line = workFolderLine();
            haveWork = true;
        } else if (line.contains(exchange)) {
            line = exchangeFolderLine();
            haveExchange = true;
        }
    }
    if (haveWork && haveExchange)
        writeLines(name, lines);
    else
        setDfltConfig();
}

void SysLoad::setDfltStateWin()
{
    // One row per screen kind: label height, then the widths of "Date",
    // "VerSta", "Net", "Egais", "VarInf", "KlavReg", "Dc", "AcCap", "TimeH",
    // "TimeB" and "TimeM".
    static const struct {
        const char *kind;
        const char *numbers;
    } rows[] = {
        {"dk5", "20, 120, 100,  50,  20,   400,    40,      20,  50,    20,    4,     20"},
        {"dk7", "20, 120, 100,  50,  20,   150,    40,      20,  50,    20,    4,     20"},
        {"dk0p7", "20, 120, 100,  50,  20,   150,    40,      20,  50,    20,    4,     20"},
        {"dk7a", "20, 120, 100,  50,  20,   150,    40,      20,  50,    20,    4,     20"},
        {"dk10", "20, 100, 100,  50,  20,   760,    60,      30,  70,    30,    6,     40"},
        {"dk1p6", "20, 100, 100,  50,  20,   760,    60,      30,  70,    30,    6,     40"},
        {"dk14", "20, 100, 100,  50,  20,   660,    60,      30,  70,    30,    6,     40"},
        {"dk1p3", "20, 100, 100,  50,  20,   660,    60,      30,  70,    30,    6,     40"},
        {"dk15", "20, 100, 100,  50,  20,   660,    60,      30,  70,    30,    6,     40"},
        {"dkap9", "40, 300, 300, 150,  60,   790,    80,      40, 100,    50,   12,     50"},
    };
    QStringList lines{QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), QStringLiteral("<docs>"),
                      QStringLiteral(" <nr n=\"строка состояния\" >"),
                      QStringLiteral("  <!--             h,  Date, Ver, Net, Egais, VarInf, KlavReg, Dc, AcCap, TimeH, "
                                     "TimeB, TimeM -->")};
    for (const auto &r : rows)
        lines << QStringLiteral("  <ri n=\"%1\" v=\"%2\" />").arg(QLatin1String(r.kind), QLatin1String(r.numbers));
    lines << QStringLiteral(" </nr>") << QStringLiteral("</docs>");
    writeLines(*sappPath + QStringLiteral("stateline.xml"), lines);
}

