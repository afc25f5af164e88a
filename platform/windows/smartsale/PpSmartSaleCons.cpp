// The SmartSale console driver: the switches of a request, the run of the
// console program, its answer and receipt files, and the slip markers of
// its slips.
#include "platform/windows/smartsale/PpSmartSaleCons.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>

#include "common/Globals.h"
#include "common/MRunner.h"
#include "common/SysLog.h"
#include "common/TextFiles.h"
#include "common/Z7Time.h"
#include "fiscal/FiscReg.h"

// Carries out the terminal operations by running a console program once per request and reading
// the files it leaves. The base class fills args through put, obmenCom runs the program with them,
// and getAnswerFlds turns the result text into ansFlds for answerFld and findFld. getChekData
// splits the receipt text into slipLines and dopLines, from which references and reconciliation
// totals are read. startLink must have set the paths and port before the first exchange, and old
// answer files must be gone before each run.
PpSmartSaleCons::PpSmartSaleCons(QObject *parent)
    : PpSmartSaleBase(QStringLiteral("SmartSaleCons"), QStringLiteral("SSC"), parent)
{
}

void PpSmartSaleCons::term() {}

QString PpSmartSaleCons::getPpErrText(int code) const
{
    if (code == 35)
        return QStringLiteral("Нет файла ответа");
    return PpSmartSaleBase::getPpErrText(code);
}

// Builds one whole argument, key and value joined: key "a" with value "1500" gives "-a1500".
void PpSmartSaleCons::addArg(const QString &key, const QString &value)
{
    args << QLatin1Char('-') + key + value;
}

// The field number is padded to two digits, so field 8 with value "3" gives "-08f3" and field 25
// with "04" gives "-25f04".
void PpSmartSaleCons::addFld(int num, const QString &value)
{
    args << QStringLiteral("-%1f").arg(num, 2, 10, QLatin1Char('0')) + value;
}

// Translates the base class's items into this program's switches. The operation goes as "-o" for a
// sale and as field 25 otherwise, and replOper53 depends on both forms.
void PpSmartSaleCons::put(Item item, const QString &value)
{
    switch (item) {
    case Amount: addArg(QStringLiteral("a"), value); break;
    // The console program takes the refund's own amount here.
    case OrigAmount: addFld(1, QString::number(reqAmount)); break;
    case Currency: addArg(QStringLiteral("c"), value); break;
    case EntryMode: addFld(8, value); break;
    case AuthCode: addArg(QStringLiteral("u"), value); break;
    case RefNumber: addArg(QStringLiteral("r"), value); break;
    case DateTime: addFld(21, value); break;
    case Operation: addFld(25, value); break;
    case SaleOper: addArg(QStringLiteral("o"), value); break;
    case TransNum: addArg(QStringLiteral("n"), value); break;
    case TransFld: addFld(26, value); break;
    case TermId: addArg(QStringLiteral("z"), value); break;
    case OrigOper: addFld(34, value); break;
    case Fld50: addFld(50, value); break;
    case Fld52: addFld(52, value); break;
    case UserCmd: addFld(65, value); break;
    }
}

void PpSmartSaleCons::clearReq()
{
    args.clear();
}

// Turns the stored request into a cancellation. In a sale the "-o01" at operPos is removed and
// "-25f53" is added at the end; the switch that followed then stands at operPos, so a second call
// finds no operation there and returns false.
bool PpSmartSaleCons::replOper53()
{
    // Covers a request that was emptied or never marked, where args.at would be out of range.
    if (operPos < 0 || operPos >= args.size())
        return false;
    const QString &sw = args.at(operPos);
    if (!sw.startsWith(QLatin1String("-o")) && !sw.startsWith(QLatin1String("-25f")))
        return false;
    args.removeAt(operPos);
    addFld(25, QStringLiteral("53"));
    return true;
}

// Accepts 1 to 32 letters or digits of any script; "12-34" or a text with a space inside is
// refused before it can become part of an argument.
bool PpSmartSaleCons::refAllowed(const QString &text) const
{
    static const QRegularExpression re(QStringLiteral("^[\\p{L}\\p{N}]{1,32}$"));
    return re.match(text).hasMatch();
}

// Opens nothing, it only prepares paths and switch values, so true does not mean that a terminal
// answers. The names are joined to appDir without a separator, so the application path has to end
// with one.
bool PpSmartSaleCons::startLink()
{
    appDir = sappPath ? *sappPath : QString();
    consPath = appDir + QStringLiteral("rezcons.txt");
    resultPath = appDir + QStringLiteral("result.txt");
    receiptPath = appDir + QStringLiteral("receipt.txt");
    // Drops the first three characters of the port name: "COM5" gives "5".
    comNum = comPort.mid(3);
    comSpeedText = QString::number(comSpeed);
    return true;
}

// One request from start to judgement: clear the old answer, run the program, read its files,
// parse the fields and pass them to evaluate. A run that failed or left no result file does not
// reach evaluate.
int PpSmartSaleCons::obmenCom(bool testTrans, bool user, bool testStatus)
{
    lastMsgText.clear();
    slipLines.clear();
    dopLines.clear();
    ansFlds.clear();
    rc = 0;
    // An answer or a slip left by the operation before would be read as this
    // one's: an approval the terminal never gave, another payment's slip and
    // reference in the receipt. The program runs only without them.
    for (const QString &f : {resultPath, receiptPath})
        if (!QFile::remove(f) && QFile::exists(f)) {
            // QFile::remove also fails for a file that was not there, so only one that still
            // exists stops the operation.
            rc = 1;
            lastMsg(1, QStringLiteral("Не удаётся удалить файл %1 прежней операции: операция не проводилась.").arg(f));
            return 1;
        }
    consText.clear();
    resultText.clear();
    receiptText.clear();

    const QString program = appDir + QStringLiteral("DC Console.exe");
    QStringList all{QStringLiteral("-p") + comNum, QStringLiteral("-b") + comSpeedText};
    all << args;
    const bool hide = option(QStringLiteral("скрыть 'чёрный' экран при выполнение операции"), QStringLiteral("-"))
                      == QLatin1String("+");
    // The two time-outs are in seconds. If they add up to 90, that is 90000 ms, and the default
    // minimum of 300000 is used instead.
    const int waitMs = qMax(waitMinMs, (tmtAns + tmtCon) * 1000);
    if (dbgProt)
        qDebug().noquote() << head() + QStringLiteral("obmenCom cmd:") << program << all << hide << waitMs;
    Z7Time t;
    t.start();
    const int status = MRunner::current()->run(program, all, consPath, waitMs, appDir, QStringList(), hide);
    const int took = t.elapsed();
    // Done before the status is looked at, so the waiting window goes away on the failure paths
    // too.
    delRptExecWin();
    if (status != 0) {
        // Both conditions are needed: a negative status that comes before the wait is over is a
        // failed run and is reported below with its code.
        if (status < 0 && took >= waitMs) {
            // Still running after the wait: the runner has ended it. What the
            // terminal did is unknown, so it is no answer, never a refusal.
            SysLog::logErrT(logPrefix
                            + QStringLiteral(" SmartSaleCons: DC Console.exe не завершилась за %1 с и остановлена.")
                                  .arg(waitMs / 1000));
            return rc = setErr(35);
        }
        rc = 1;
        lastMsg(1, QStringLiteral("Ошибка выполнения программы DC Console.exe (код %1).").arg(status));
        return 1;
    }
    consText = readAllFile(consPath, 3);
    // Asked separately because an empty text alone would not tell a missing file from an empty
    // one.
    const bool haveResult = QFile::exists(resultPath);
    resultText = readAllFile(resultPath, 1);
    receiptText = readAllFile(receiptPath, 1);
    if (dbgProt) {
        qDebug().noquote() << head() + QStringLiteral("obmenCom result:") << haveResult << resultText;
        qDebug().noquote() << head() + QStringLiteral("obmenCom receipt:") << QFile::exists(receiptPath) << receiptText;
    }
    if (!haveResult)
        return rc = setErr(35);
    getAnswerFlds();
    return evaluate(testTrans, user, testStatus);
}

// Parses the result text up to its first blank line and ignores what follows. Lines are trimmed
// first, so the positions count from the first visible character and a carriage return does no
// harm.
void PpSmartSaleCons::getAnswerFlds()
{
    ansFlds.clear();
    if (resultText.isEmpty())
        return;
    for (const QString &raw : resultText.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            break;
        // Ten characters is the shortest line with a value: the value starts at position 8 and the
        // last character is dropped, which leaves one. A line of 12 gives three.
        if (line.size() < 10)
            continue;
        AnsFld f;
        f.numText = line.mid(1, 2);
        f.num = f.numText.toInt();
        f.value = line.mid(8, line.size() - 9);
        ansFlds << f;
    }
}

QString PpSmartSaleCons::findFld(int num, int *err) const
{
    for (const AnsFld &f : ansFlds)
        if (f.num == num) {
            *err = 0;
            return f.value;
        }
    *err = 25;
    return QString();
}

// Lets the base class tell an absent field, with found false, from one that came with an empty
// value.
QString PpSmartSaleCons::answerFld(int num, bool *found) const
{
    int err = 0;
    const QString v = findFld(num, &err);
    *found = err == 0;
    return v;
}

// Cuts the receipt text at the first "0xDA^^": the part before it is the slip, the rest is kept
// for getDopChek. From the lines "A", "0xDF^^B~", "C", "0xDA^^D" the slip gets A and C, as B still
// holds a tilde, and dopPart becomes "0xDA^^D".
int PpSmartSaleCons::getSlipChek()
{
    slipLines.clear();
    slipPart.clear();
    dopPart.clear();
    if (receiptText.isEmpty())
        return 0;
    const QString da = QStringLiteral("0xDA^^");
    const int at = receiptText.indexOf(da);
    slipPart = at < 0 ? receiptText : receiptText.left(at);
    dopPart = at < 0 ? QString() : receiptText.mid(at);
    slipPart.remove(QStringLiteral("0xDF^^"));
    for (QString part : slipPart.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Only the carriage return is cut and the line is not trimmed, so the spaces that align
        // the slip survive.
        if (part.endsWith(QLatin1Char('\r')))
            part.chop(1);
        if (part.trimmed().isEmpty() || part.contains(QLatin1Char('~')))
            continue;
        slipLines << part;
    }
    return 0;
}

// Works on the dopPart left by getSlipChek and so has to run after it. Unlike the slip, it keeps
// lines of spaces and lines with a tilde.
int PpSmartSaleCons::getDopChek()
{
    dopLines.clear();
    dopPart.remove(QStringLiteral("0xDA^^"));
    if (dopPart.isEmpty())
        return 0;
    for (QString part : dopPart.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (part.endsWith(QLatin1Char('\r')))
            part.chop(1);
        dopLines << part;
    }
    qDebug().noquote() << head() + QStringLiteral("getDopChek:") << dopLines;
    return 0;
}

int PpSmartSaleCons::getChekData()
{
    const int r = getSlipChek();
    return r == 0 ? getDopChek() : r;
}

// Stores the text after the marker: "№ ССЫЛКИ: 012345" gives "012345". A line without the marker
// changes nothing, so the caller can pass a whole slip line by line, and the last match stays.
void PpSmartSaleCons::getRrnFromLine(const QString &line)
{
    const QString mark = QStringLiteral("№ ССЫЛКИ:");
    const int at = line.indexOf(mark);
    if (at >= 0)
        rrn = line.mid(at + mark.size()).trimmed();
}

// Takes the reconciliation's sum and count from the slip; both are 0 if their lines are missing,
// and a later matching line replaces an earlier one.
void PpSmartSaleCons::rptSverkaSlip(const QStringList &lines)
{
    sverkaSum = 0;
    sverkaKol = 0;
    const QString mSum = QStringLiteral("ОБЩИЙ ИТОГ:");
    for (const QString &line : lines) {
        const int at = line.indexOf(mSum);
        if (at >= 0)
            sverkaSum = summa(line.mid(at + mSum.size()));
        else if (line.contains(QStringLiteral("Оплата")))
            sverkaKol = line.mid(11, 10).trimmed().toInt();
    }
}

void PpSmartSaleCons::logRequest(const QString &what)
{
    if (dbgProt || dbgFlds)
        qDebug().noquote() << head() + what + QStringLiteral(" curcmd:") << args.join(QLatin1Char(' '));
}

// Tests the link ahead of the reconciliation and restores the title and parent window set for the
// report. The result is only traced; the reconciliation goes ahead either way.
void PpSmartSaleCons::beforeSverka()
{
    const QString keptTitle = title;
    QWidget *keptParent = parentWin;
    const bool ok = testLinkParm(true);
    if (dbgProt)
        qDebug().noquote() << head() + QStringLiteral("sverka:") << ok;
    title = keptTitle;
    parentWin = keptParent;
}

void PpSmartSaleCons::testSverka()
{
    receiptText = readAllFile(appDir + QStringLiteral("testsverka.txt"), 1);
    static_cast<void>(getChekData()); // a test file's slip: the counts below show it
    rptSverkaSlip(slipLines);
    qDebug().noquote() << head() + QStringLiteral("testSverka kol sum:") << sverkaKol << sverkaSum;
}

// Both steps run even if the first one fails, and the first non-zero code is returned, the
// report's before the reconciliation's.
int PpSmartSaleCons::sverkaKl()
{
    const int r = parmRpt(true);
    // The copy is needed because the reconciliation's exchange refills slipLines; it is put back
    // just before printing.
    const QStringList kept = slipLines;
    const int s = sverka();
    if (r == 0 && s == 0) {
        slipLines = kept;
        if (!chkToFr()) {
            lastMsg(1, QStringLiteral("Чек терминала не напечатан: %1").arg(fr ? fr->getErrText(slipRc) : QStringLiteral("нет ФР")));
            return 1;
        }
    }
    return r != 0 ? r : s;
}
