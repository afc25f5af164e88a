// FrPOScenterUF: what differs from FrAtolUF — names, folders, the error
// table and the codes answered.
#include "platform/windows/jsonreceipt/FrPOScenterUF.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "fiscal/FrTexts.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

namespace {

// The register takes no cash in or out: the driver's own code 307.
const char cashNotSupported[] = "Внесение и выплата наличных не поддерживаются этим ФР";

} // namespace

// Runs after the base constructor and sets this driver's own names. cls must differ from
// "FrAtolUF", or setDbgParm() leaves jsDbg off. filePrefix starts equal to baseKey, and
// setFrParam() adds "dop" to it for an additional register. getZavNom() hands out zavNomConst.
FrPOScenterUF::FrPOScenterUF(QObject *parent)
    : FrAtolUF(parent)
{
    cls = QStringLiteral("FrPOScenterUF");
    baseKey = QStringLiteral("frposcenteruf");
    filePrefix = baseKey;
    drvNameText = tr("POScenterUF");
    baseName = drvNameText;
    frNameText = drvNameText;
    zavNomConst = QStringLiteral("000000000054321");
}

// Turns the base class's codes into the driver's own, so base methods returning rcOf(1201) give
// 304 here. A code not listed, such as 503, comes back unchanged.
int FrPOScenterUF::rcOf(int code) const
{
    switch (code) {
    case 1201: return 304;
    case 1202: return 257;
    case 1210: return 290;
    case 1211: return 291;
    case 1230:
    case 1231: return 307;
    case 1232: return 303;
    case 1233: return 306;
    default: return code;
    }
}

void FrPOScenterUF::setErrList()
{
    QFile f(srabPath + QStringLiteral("/err/frposcenteruf.err"));
    // Cleared before the reading, so a repeated take-over does not append. Each line is kept, an
    // empty one too, because getErrText() uses the line's position as the error code.
    errLines.clear();
    int rc = 0;
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&f);
        in.setCodec("UTF-8");
        while (!textAtEnd(in))
            errLines << in.readLine();
        noErrTable = false;
    } else {
        noErrTable = true;
        rc = 1;
    }
    qDebug().noquote() << QStringLiteral("FrPOScenterUF::setErrList:") << rc;
}

QString FrPOScenterUF::getErrText(int rc)
{
    qDebug().noquote() << QStringLiteral("FrPOScenterUF::getErrText:") << rc;
    if (rc == 0)
        return QString();
    if (rc == 307)
        return QStringLiteral("Ошибка 307 ") + tr(cashNotSupported);
    // A repeated question about the same code gets the stored text without a new search.
    if (rc == lastAsked)
        return lastAskedText;
    // The shared texts come ahead of the driver's file, and they are not stored in lastAskedText.
    bool found = false;
    const QString shared = getErrTabText(rc, &found, lastTabErr);
    if (found)
        return QStringLiteral("Ошибка ") + shared;
    lastAsked = rc;
    QString line;
    if (noErrTable) {
        lastAskedText = QStringLiteral("Ошибка %1. Нет файла ошибок").arg(rc);
    } else if (rc > 0 && rc < errLines.size()) {
        // Positions count from zero, so code 5 takes the sixth line. Negative codes and those past
        // the end get the general text below.
        line = errLines.at(rc);
        lastAskedText = QStringLiteral("Ошибка ") + getErrTextForKas(line) + QLatin1Char(' ');
    } else {
        lastAskedText = QStringLiteral("Ошибка %1. Нет текста ошибки ").arg(rc);
    }
    qDebug().noquote() << QStringLiteral("FrPOScenterUF::getErrText rash 2:") << rc << line << lastAskedText;
    return lastAskedText;
}

int FrPOScenterUF::getErr24chasa() { return 78; }

// Differs from the base method in its text, taken from lastAskedText instead of err2Text; 304
// equals rcOf(1201).
int FrPOScenterUF::errToLastMsg(int rc)
{
    qDebug().noquote() << QStringLiteral("FrPOScenterUF::errToLastMsg:") << rc << lastAsked << lastAskedText;
    const QString msg = frNameText + QStringLiteral(". ") + lastAskedText;
    if (err2Code != 0)
        SysLog::logErrT(msg);
    else
        SysLog::logText(msg);
    lastMsgs += (lastMsgs.isEmpty() ? QString() : QStringLiteral("\r\n")) + msg;
    return 304;
}

int FrPOScenterUF::openChek(int type, int sno)
{
    qDebug().noquote() << QStringLiteral("FrPOScenterUF::itog openChek:") << type;
    return FrAtolUF::openChek(type, sno);
}

// The refusal is recorded through setError2() and the amount goes only to the trace; vipl() does
// the same for paying out.
FrTypeDokRez FrPOScenterUF::vnes(int summa, JrnCurCh *)
{
    FrTypeDokRez r;
    r.rc = setError2(QStringLiteral("FrPOScenterUF::vnes:"), 307, tr(cashNotSupported));
    qDebug().noquote() << QStringLiteral("FrPOScenterUF::vnes:") << summa << r.rc;
    return r;
}

FrTypeDokRez FrPOScenterUF::vipl(int summa, JrnCurCh *)
{
    FrTypeDokRez r;
    r.rc = setError2(QStringLiteral("FrPOScenterUF::vipl:"), 307, tr(cashNotSupported));
    qDebug().noquote() << QStringLiteral("FrPOScenterUF::vipl:") << summa << r.rc;
    return r;
}

// Corrections are refused: nothing would be produced.
FrTypeDokRez FrPOScenterUF::korr10(int, int, QString, int)
{
    // 306 is what rcOf(1233) gives; the code is set directly, without setError2(), and korr105()
    // answers alike.
    FrTypeDokRez r;
    r.rc = 306;
    return r;
}

FrTypeDokRez FrPOScenterUF::korr105(QString, int)
{
    FrTypeDokRez r;
    r.rc = 306;
    return r;
}
