// FrVikiPrint: the answer reader every query goes through, the last fiscal
// document number, and the error handling: lost links, the register's
// extended error text, the error table and the operator's texts.
#include "platform/windows/vikiprint/FrVikiPrint.h"

#include "common/CodePages.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "fiscal/FrTexts.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

// Cuts the library's answer record into the fields that field(), fieldInt() and fieldNumber()
// read. A non-zero errCode is returned before anything is stored, so after a failed query
// rawAnswer and fields still hold the previous answer: check the code before reading them. Each
// successful call replaces both, so a value needed after another query has to be taken out first.
int FrVikiPrint::getMData(const PiritAnswer &ans, const QString &name)
{
    if (dbgProt)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getMData:") << name;
    const QByteArray data(reinterpret_cast<const char *>(ans.data), int(sizeof ans.data));
    if (dbgHex)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getMData parm:") << ans.errCode
                           << ans.dataLength << data.toHex();
    if (ans.errCode != 0)
        return ans.errCode;
    // The record carries a buffer of fixed size; its content ends at the first zero byte, or fills
    // the buffer when there is none.
    const int zero = data.indexOf('\0');
    rawAnswer = zero < 0 ? data : data.left(zero);
    // The check characters are only logged: the library checks the frame.
    int etx = 0;
    unsigned char crc = 0;
    // The XOR runs from byte 1 through the 0x03 end mark itself. The loop bound leaves two bytes
    // after the mark for the check characters logged below. The search starts at 1, so etx == 0
    // means that no mark was found.
    if (rawAnswer.size() > 3) {
        for (int i = 1; i <= rawAnswer.size() - 3; ++i) {
            crc ^= static_cast<unsigned char>(rawAnswer.at(i));
            if (rawAnswer.at(i) == '\x03') {
                etx = i;
                break;
            }
        }
    }
    if (dbgHex) {
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getMData ans:") << ans.dataLength
                           << rawAnswer.toHex();
        const QByteArray chk = etx > 0 ? rawAnswer.mid(etx + 1, 2) : QByteArray();
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getMData crc:") << QString::number(crc, 16)
                           << chk.toHex() << QString::fromLatin1(chk);
    }
    // The first six bytes are not field data. With the mark at index 11 and "3", 0x1c, "417" in
    // bytes 6 to 10, mid(6, 5) yields the fields "3" and "417". Without a mark everything from
    // byte 6 on is taken. An empty part still splits into one empty field.
    const QByteArray part = etx > 0 ? rawAnswer.mid(6, etx - 6) : rawAnswer.mid(6);
    fields = part.split('\x1c');
    if (dbgBal) {
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getMData bal ----------------:");
        for (int i = 0; i < fields.size(); ++i)
            qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getMData bal i:") << i
                               << fields.at(i).toHex() << toUnicode(2, fields.at(i));
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getMData /bal ---------------:");
    }
    if (dbgStr) {
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getMData str ----------------:");
        for (int i = 0; i < fields.size(); ++i)
            qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getMData i:") << i
                               << toUnicode(2, fields.at(i));
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getMData /str ---------------:");
    }
    return 0;
}

// A negative index gives an empty array too, so callers can ask for an optional field without
// checking the count. The result is a value of its own and stays valid when a later query replaces
// fields.
QByteArray FrVikiPrint::field(int k) const
{
    if (k < 0 || k >= fields.size())
        return QByteArray();
    const QByteArray &f = fields.at(k);
    const int zero = f.indexOf('\0');
    return zero < 0 ? f : f.left(zero);
}

// Text that is no number and an empty field both come out as 0, the same as a real zero. Where
// that difference matters, use fieldNumber().
int FrVikiPrint::fieldInt(int k) const
{
    return field(k).trimmed().toInt();
}

bool FrVikiPrint::fieldNumber(int k, int *value) const
{
    const QByteArray f = field(k).trimmed();
    if (f.isEmpty()) {
        *value = 0;
        return true;
    }
    bool ok = false;
    const int v = f.toInt(&ok);
    if (ok)
        *value = v;
    return ok;
}

int FrVikiPrint::unreadField(const QString &text, int k)
{
    // The two-argument arg() substitutes both texts in one pass, so a percent sign in the
    // register's bytes is not taken for a place marker. At most 24 bytes are quoted. Call this
    // before any further query, since it reads the current fields.
    errText = QStringLiteral("%1: '%2'").arg(text, toUnicode(2, field(k).left(24)));
    return RcText;
}

// Returns nothing on purpose of its contract: an unreadable number does not turn a closed document
// into a failed operation. The reread runs a query that replaces fields, so the caller takes its
// other values out beforehand.
void FrVikiPrint::closedNumber(const QByteArray &came, int *value, const QString &text,
                               const std::function<int()> &reread)
{
    bool ok = false;
    const int v = came.trimmed().toInt(&ok);
    if (ok && !came.trimmed().isEmpty()) {
        *value = v;
        return;
    }
    // reread stores the number itself; *value is read for the log only after it has returned, so
    // the log shows the new number.
    const int rc = reread();
    SysLog::logErrT(QStringLiteral("%1%2: %3: '%4'. %5")
                        .arg(tabPrefix, drvName(), text, toUnicode(2, came.left(24)),
                             rc == 0 ? tr("Взят из ФР: %1.").arg(*value)
                                     : tr("Запрос к ФР не выполнен: %1").arg(getErrText(rc))));
}

// Returns the library's code as it came; callers pass it through setError(). The number is in
// field 1, and nom may be null when only the members are to be refreshed.
int FrVikiPrint::getLastFdNom(int *nom)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getLastFdNom:");
    const int rc = getMData(lib()->libGetInfoFromECT(3, 0, 0), QStringLiteral("libGetInfoFromECT FRVP_GIFECT_FDNOM"));
    if (rc != 0)
        return rc;
    // A number that is not one is no number: the one of before stays.
    bool ok = false;
    const int n = field(1).trimmed().toInt(&ok);
    if (!ok)
        return unreadField(tr("Номер последнего ФД не прочитан из ФР"), 1);
    if (nom)
        *nom = n;
    // These three members hold the same number and are set together, only after the field has
    // proved to be a number.
    lastFd = n;
    lastFdInt = n;
    lastFdNom = n;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getLastFdNom fdnom:") << n;
    return 0;
}

// Turns a library code into the driver's own: with the default lists 1007 becomes 201, while 1 and
// 3 keep their value but fetch the register's text for getErrText(). Code 0 passes through, so a
// call's result can be wrapped directly. For 1 and 3 the extra query may replace fields; read the
// answer before calling this.
int FrVikiPrint::setError(int rc, const QString &caller)
{
    if (linkErrCodes.contains(rc))
        return RcNoLink;
    if (extErrCodes.contains(rc)) {
        if (getExErrorInfo(1, caller) == 0)
            extErrText = toUnicode(2, field(2));
        else
            extErrText.clear();
    }
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::setError:") << caller << rc << extErrText;
    return rc;
}

int FrVikiPrint::getExErrorInfo(int kind, const QString &caller)
{
    const int rc = getMData(lib()->libGetExErrorInfo(static_cast<unsigned char>(kind)),
                            QStringLiteral("libGetExErrorInfo"));
    // Fills a short answer up, so one field or two become three and the text at index 2 is empty.
    // This also runs after a failed request, when fields may be from an earlier answer; setError()
    // therefore uses field 2 only on code 0.
    if (fields.size() < 2)
        fields << QByteArray("00") << QByteArray();
    else if (fields.size() == 2)
        fields << QByteArray();
    if (rc == 0)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::/getExErrorInfo:") << caller << fieldInt(0)
                           << fieldInt(1) << toUnicode(2, field(2));
    return rc;
}

// Reloads the table from the start, so a repeated call does not double the lines. A file that
// cannot be opened is no error here: noErrFile makes getErrText() show the bare number with a
// note.
void FrVikiPrint::setErrList()
{
    noErrFile = false;
    errLines.clear();
    const QString path = srabPath + QStringLiteral("/err/frvikiprintdrv.err");
    SysLog::logText(QStringLiteral("FrVikiPrint::setErrList errffn: ") + path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        noErrFile = true;
        SysLog::logText(QStringLiteral("FrVikiPrint::setErrList noerrfile:"));
        return;
    }
    QTextStream in(&f);
    in.setCodec("UTF-8");
    in.setAutoDetectUnicode(true);
    while (!textAtEnd(in)) {
        const QString line = in.readLine();
        if (line.startsWith(QStringLiteral("--- END ---")))
            break;
        errLines << line;
    }
    SysLog::logText(QStringLiteral("FrVikiPrint::setErrList errfile exists:"));
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::setErrList lines:") << errLines.size();
}

// Picks the text by range: 200 and 238 return what was already put into errText, codes from 500 up
// go to the shared table lookup with lastTabErr, and the rest are searched in the lines read by
// setErrList(). The other branches overwrite errText.
QString FrVikiPrint::getErrText(int rc)
{
    if (rc == RcText || rc == RcMark)
        return errText;
    if (rc > 499) {
        bool found = false;
        const QString t = getErrTabText(rc, &found, lastTabErr);
        errText = tr("Ошибка ") + (found ? t : QString::number(rc));
    } else if (noErrFile) {
        errText = tr("Ошибка ") + QString::number(rc) + tr(". Нет файла ошибок");
    } else {
        bool matched = false;
        for (const QString &line : qAsConst(errLines)) {
            // The key is the first four characters of a line: "208 " is read as decimal 208 and
            // "0x0F" as hexadecimal 15. The first matching line wins, and a key that is no number
            // counts as 0.
            const QString key = line.left(4).trimmed();
            if (key.startsWith(QStringLiteral("---")))
                continue;
            bool ok = false;
            const int n = key.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) ? key.mid(2).toInt(&ok, 16)
                                                                                      : key.toInt(&ok, 10);
            if ((ok ? n : 0) != rc)
                continue;
            errText = extErrCodes.contains(rc) ? tr("Ошибка %1\r\n%2").arg(line, extErrText) : tr("Ошибка %1").arg(line);
            matched = true;
            break;
        }
        if (!matched)
            errText = tr("Ошибка ") + QString::number(rc) + tr(" Нет текста ошибки");
        // The register's own text serves one message only, so that it cannot be attached to a
        // later error.
        extErrText.clear();
    }
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::/getErrText: msg:") << errText;
    return errText;
}

// The code is written after stat() has run, so the returned record carries the caller's rc
// whatever the query gave.
FrTypeStat FrVikiPrint::errToStat(int rc)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::errToStat:") << rc;
    stat(QString());
    frStat.rc = rc;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::/errToStat:");
    return frStat;
}
