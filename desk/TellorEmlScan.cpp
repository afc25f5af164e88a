// The emulated scanner of the test mode: lines of "dat/emlscan.txt" in the
// work folder, or a literal text, fed to the desk as if a scanner read them.
// Outside the test mode the commands are input errors.

#include "desk/Tellor.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include "app/SysLoad.h"
#include "common/SysLog.h"
#include "common/TextFiles.h"

namespace {
const QString kTitle = QStringLiteral("Эмулятор сканера");
}

void Tellor::koEmlScanInit()
{
    emlScanFile = srabPath + QStringLiteral("/dat/emlscan.txt");
    emlScanNom = 1;
}

QString Tellor::koEmlScanNom(int n)
{
    if (n < 1)
        return QString();
    bool ok = false;
    const QString line = readLineNum(srabPath + QStringLiteral("/dat/emlscan.txt"), n - 1, &ok, 3);
    return ok ? line : QString();
}

int Tellor::koEmlScanCur()
{
    SysLoad::logText(QStringLiteral("Tellor::koEmlScanCur: %1").arg(emlScanNom));
    if (!SysLog::flTestMode) {
        errInput(QStringLiteral("EMLSCANCUR: нет режима тестирования"));
        return 0;
    }
    if (emlScanFile.isEmpty())
        emlScanFile = srabPath + QStringLiteral("/dat/emlscan.txt");
    // ok stays false when emlScanNom is below 1, so a bad number takes the same error path as a
    // failed read.
    bool ok = false;
    const QString line = emlScanNom >= 1 ? readLineNum(emlScanFile, emlScanNom - 1, &ok, 3) : QString();
    if (!ok) {
        outError(1, kTitle, QStringLiteral("Ошибка чтения строки"));
        emlScanNom = 1;
        return 0;
    }
    // The counter moves on before the blank-line check; otherwise a blank line would be read again
    // at every call.
    ++emlScanNom;
    if (line.isEmpty()) {
        outError(1, kTitle, QStringLiteral("Пустая строка"));
        return 0;
    }
    return koEmlScanStr(line);
}

int Tellor::koEmlScanNom()
{
    SysLoad::logText(QStringLiteral("Tellor::koEmlScanNom: %1").arg(vvNomer));
    if (!SysLog::flTestMode) {
        errInput(QStringLiteral("EMLSCANNOM: нет режима тестирования"));
        return 0;
    }
    emlScanNom = vvNomer;
    return koEmlScanCur();
}

int Tellor::koStrEmlScanNom()
{
    SysLoad::logText(QStringLiteral("Tellor::koStrEmlScanNom: %1").arg(vvNomer));
    if (!SysLog::flTestMode) {
        errInput(QStringLiteral("STRESN: нет режима тестирования"));
        return 0;
    }
    // The storno key goes in before the text, so that it stands ahead of the scanned code in the
    // key sequence.
    pkHandle(InPsKey(QStringLiteral("STORNO"), int(Qt::Key_Delete), InPsKey::Keyboard, QStringLiteral("STORNO")));
    return koEmlScanNom();
}

int Tellor::koEmlScanStr(const QString &text)
{
    if (flSprDk)
        pkHandle(InPsKey(QStringLiteral("SPRAVKA"), -1, InPsKey::Scanner, QStringLiteral("SPRAVKA")));
    for (const QChar c : text) {
        const QByteArray b = QString(c).toLocal8Bit();
        // The key code is the first byte of the character's local 8-bit form: "5" gives 53.
        const int kod = b.isEmpty() ? 0 : int(uchar(b.at(0)));
        pkHandle(InPsKey(QString(c), kod, InPsKey::Scanner, QString(c)));
    }
    // The end key is no character, so pkHandle closes the number buffer at it and matches the
    // sequence. Without it the text would stay in the buffer.
    pkHandle(InPsKey(QStringLiteral("SCANER"), 13, InPsKey::Scanner, QStringLiteral("SCANER")));
    return 0;
}

// The text as raw scanner bytes to the widget that takes scanner data, then
// the line-end keys: CR is the Enter key, LF the Return key.
int Tellor::emlScanRaw(const QString &text, const QList<int> &ends)
{
    if (!SysLog::flTestMode) {
        errInput(QStringLiteral("ESN: нет режима тестирования"));
        return 0;
    }
    SysLoad::putScMcData(text.toLocal8Bit(), 0);
    QWidget *w = pwidScMc.data();
    if (!w)
        return 0;
    for (const int k : ends) {
        // sendEvent delivers at once, so the widget gets the end keys in the order of the list.
        QKeyEvent ev(QEvent::KeyPress, k, Qt::NoModifier, QString(QChar(ushort(k & 0xFFFF))), false, 1);
        QCoreApplication::sendEvent(w, &ev);
    }
    return 0;
}

int Tellor::koEmlScanStr0D0A(const QString &text)
{
    SysLoad::logText(QStringLiteral("Tellor::koEmlScanStr0D0A: %1").arg(text));
    return emlScanRaw(text, {int(Qt::Key_Enter), int(Qt::Key_Return)});
}

int Tellor::koEmlScanStr0A0D(const QString &text)
{
    SysLoad::logText(QStringLiteral("Tellor::koEmlScanStr0A0D: %1").arg(text));
    return emlScanRaw(text, {int(Qt::Key_Return), int(Qt::Key_Enter)});
}

int Tellor::koEmlScanStr0D(const QString &text)
{
    SysLoad::logText(QStringLiteral("Tellor::koEmlScanStr0D: %1").arg(text));
    return emlScanRaw(text, {int(Qt::Key_Enter)});
}
