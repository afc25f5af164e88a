#include "app/SysLoad.h"

#include "common/MLogSystem.h"
#include "tables/XmlTabDsr.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTextCodec>
#include <QTime>

#include <cstdio>

// Build identity, set at static initialisation.
static QString versionText()
{
    QString v = QStringLiteral(Z7_VERSION);
    while (v.count(QLatin1Char('.')) < 3)
        v += QStringLiteral(".0");
    return v;
}

static QString compileDate()
{
    const QDate d = QLocale::c().toDate(QString::fromLatin1(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

static QString compileTime()
{
    return QString::fromLatin1(__TIME__).left(5);
}

QString PROJECT_COMPILE_VERSION = versionText();
QString PROJECT_COMPILE_DATE = compileDate();
QString PROJECT_COMPILE_TIME = compileTime();

SysLoad *sysload = nullptr;
QString srabPath;
QString sobmPath;

// The codecs are looked up here already so that code running before main
// sets them (and the tests) finds them; main sets them again by name.
QTextCodec *codecUTF8 = QTextCodec::codecForName("UTF-8");
QTextCodec *codecW1251 = QTextCodec::codecForName("Windows-1251");
QTextCodec *codecI866 = QTextCodec::codecForName("IBM866");
QTextCodec *codecKOI8R = QTextCodec::codecForName("KOI8-R");

int rez_firstrec = 0;
int rez_lastrec = 1;
int rez_allrecs = 2;
int rez_allneq = 3;
int cmp_beg = 0;
int cmp_mid = 1;
int case_insens = 0;
int case_sens = 1;

QString *psDig = nullptr;
bool isNetZapr = false;
int dk_width = 0;
int dk_height = 0;
int dk2_width = 0;
int dk2_height = 0;
QString dk_type;
QWidget *pwidScMc = nullptr;
QString lastTabErr;
QString dbgVariant;
bool flDbgVariant = false;
bool flAndrDbg = false;

QStringList *listAlgRef = nullptr;
QList<int> *listAlgFlag = nullptr;
QStringList *pkeyname = nullptr;
QList<int> *pkeyval = nullptr;
QList<int> *pUprKey = nullptr;
QList<int> *pMdfKey = nullptr;
QList<KbKeyDescr> *kbkeylist = nullptr;

QString SysLoad::lastLogText;
QString SysLoad::errPrefix;
bool SysLoad::flLogOk = false;
bool SysLoad::flToLog = true;
bool SysLoad::flLoadMsg = false;
QStringList SysLoad::loadMsgList;
QString SysLoad::fLogFileName;

SysLoad::SysLoad(QObject *parent)
    : QObject(parent)
{
    setVersionTexts(PROJECT_COMPILE_VERSION, QString());
    setTermModes();
}

void SysLoad::initCodecs()
{
    codecUTF8 = QTextCodec::codecForName("UTF-8");
    codecW1251 = QTextCodec::codecForName("Windows-1251");
    codecI866 = QTextCodec::codecForName("IBM866");
    codecKOI8R = QTextCodec::codecForName("KOI8-R");
    QTextCodec::setCodecForLocale(codecUTF8);
}

QString SysLoad::stampNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy HH:mm:ss.zzz "));
}

void SysLoad::toLogWriter(const QString &text, int level)
{
    if (!flLogOk || !flToLog)
        return;
    QString line = text.trimmed();
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    MLogSystem::instance().logWrite(line, MLogSystem::MLogSystem_EventLevel(level));
}

void SysLoad::logText(QString text)
{
    lastLogText = text;
    std::fprintf(stderr, "%s\r\n", (stampNow() + text).toLocal8Bit().constData());
    toLogWriter(text, MLogSystem::llInformation);
    loadWinStep();
    if (flLoadMsg)
        loadMsgList.append(text);
}

void SysLoad::logErrT(QString text)
{
    if (flLoadMsg)
        loadMsgList.append(text);
    std::fprintf(stderr, "%s\r\n", (stampNow() + errPrefix + text).toLocal8Bit().constData());
    if (loadErrFile.isOpen()) {
        loadErrFile.write((text + QStringLiteral("\r\n")).toUtf8());
        loadErrFile.flush();
    }
    toLogWriter(text, MLogSystem::llError);
    loadWinStep();
}

QString SysLoad::tabFile(XmlTabDsr *tab)
{
    if (!tab)
        return QString();
    return tr(" таблица {%1} файл {%2}").arg(tab->n, tab->file);
}

void SysLoad::logErrInTab(XmlTabDsr *tab, QString text)
{
    logErrT(text + tabFile(tab));
}

void SysLoad::logTabNoRow(XmlTabDsr *tab, QString attrName)
{
    logErrT(tr("Нет ряда %1 %2").arg(attrName, tabFile(tab)));
}

void SysLoad::logTabRowErrParm(XmlTabDsr *tab, QString row, QString parm)
{
    // the parameter fills the first place, the row the second, the table's
    // file the third
    logErrT(tr("параметр <%1> ряда %2 %3").arg(parm, row, tab ? tab->file : QString()));
}

void SysLoad::logNoTab(QString name)
{
    logErrT(tr("Нет таблицы <%1>").arg(name));
}

int SysLoad::logNoKfg(QString name)
{
    logErrT(tr("Нет таблицы <%1/Конфигурация полей>").arg(name));
    return 0;
}

void SysLoad::logTabNoFile(QString name)
{
    logErrT(tr("Нет имени файла для таблицы <%1>").arg(name));
}

void SysLoad::setRaznConst()
{
    rez_firstrec = 0;
    rez_lastrec = 1;
    rez_allrecs = 2;
    rez_allneq = 3;
    cmp_beg = 0;
    cmp_mid = 1;
    case_insens = 0;
    case_sens = 1;

    if (!psDig)
        psDig = new QString(QStringLiteral("0123456789"));

    if (!pkeyname) {
        pkeyname = new QStringList{QStringLiteral("Escape"), QStringLiteral("Return"), QStringLiteral("Enter"),
                                   QStringLiteral("Backspace"), QStringLiteral("Plus"), QStringLiteral("Minus"),
                                   QStringLiteral("Up"), QStringLiteral("Down"), QStringLiteral("Left"),
                                   QStringLiteral("Right"), QStringLiteral("Period"), QStringLiteral("Delete"),
                                   QStringLiteral("Equal"), QStringLiteral("PgUp"), QStringLiteral("PgDn"),
                                   QStringLiteral("Home"), QStringLiteral("End"), QStringLiteral("Tab")};
        pkeyval = new QList<int>{Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Backspace, Qt::Key_Plus,
                                 Qt::Key_Minus, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
                                 Qt::Key_Period, Qt::Key_Delete, Qt::Key_Equal, Qt::Key_PageUp, Qt::Key_PageDown,
                                 Qt::Key_Home, Qt::Key_End, Qt::Key_Tab};
    }
    if (!pUprKey) {
        pUprKey = new QList<int>{Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_AltGr};
        pMdfKey = new QList<int>{int(Qt::ShiftModifier), int(Qt::ControlModifier), int(Qt::AltModifier),
                                 int(Qt::AltModifier)};
    }
    if (!listAlgRef) {
        listAlgRef = new QStringList{QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("CENTER"),
                                     QStringLiteral("TOP"), QStringLiteral("BOTTOM"), QStringLiteral("VCENTER")};
        listAlgFlag = new QList<int>{int(Qt::AlignLeft), int(Qt::AlignRight), int(Qt::AlignHCenter),
                                     int(Qt::AlignTop), int(Qt::AlignBottom), int(Qt::AlignVCenter)};
    }
}

void SysLoad::rotateLogsAndArchives(const QString &fileName)
{
    qDebug() << "SysLoad::rotateLogsAndArchives:" << fileName;
    MLogSystem::instance().rotateLog(fileName, true, 14);
}

bool SysLoad::setLog(const QString &logFolder)
{
    QDir dir(logFolder);
    if (!dir.exists())
        dir.mkpath(QStringLiteral("."));
    const QString base = programBaseName();
    fLogFileName = QFileInfo(dir.absoluteFilePath(QStringLiteral("%1.%2").arg(base, QStringLiteral("log"))))
                       .absoluteFilePath();
    qDebug() << "SysLoad::setLog:" << fLogFileName;
    qDebug() << "SysLoad::setLog Rotate log file.";
    rotateLogsAndArchives(fLogFileName);
    MLogSystem::instance().setLogFileName(fLogFileName);
    flLogOk = true;
    MLogSystem::instance().setMinLevel(0);
    MLogSystem::instance().logWrite(QStringLiteral("%1: %2").arg(QStringLiteral("SysLoad"),
                                                                  QStringLiteral("rab=") + srabPath),
                                    MLogSystem::llCreate);
    return false;
}

void SysLoad::messageReceived(const QString &message)
{
    qDebug() << "SysLoad::messageReceived:" << message;
    if (message == QLatin1String("WakeUp") || message == QLatin1String("RotateLog")) {
        MLogSystem::instance().logWrite(
            QStringLiteral("%1: %2").arg(QStringLiteral("SysLoad"), QStringLiteral("Message received: %1.").arg(message)),
            MLogSystem::llInformation);
    }
    if (message == QLatin1String("RotateLog"))
        rotateLogsAndArchives(fLogFileName.isEmpty() ? MLogSystem::instance().logFileName() : fLogFileName);
}
