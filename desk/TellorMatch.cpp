// Matching the typed program-key sequence against the keyboard program, and
// the semantic words that turn the typed number into an entered value.

#include "desk/Tellor.h"

#include <QLabel>

#include "app/SysLoad.h"
#include "common/TextFiles.h"
#include "common/TextHelpers.h"
#include "devices/Wgt.h"
#include "directories/SpravTov.h"
#include "marking/KtnPrd.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

namespace {
// Largest amount in kopecks.
const qint64 kMaxSumma = 999999999;

// Cuts the data at its first zero byte; qstrnlen is bounded by the array size, so data without a
// zero byte is taken whole and never read past its end.
QString zeroEnded(const QByteArray &data)
{
    return QString::fromLocal8Bit(data.constData(), qstrnlen(data.constData(), data.size()));
}

// "$$ESN<n>": line n of the emulated-scanner file in place of a mark, in the
// test mode only. Returns false when the data is no such mark.
bool esnMark(QByteArray *data)
{
    if (!SysLog::flTestMode || !data->startsWith("$$ESN"))
        return false;
    bool ok = false;
    const int n = QString::fromLatin1(data->mid(5)).trimmed().toInt(&ok);
    if (!ok)
        return false;
    const QString line = readLineNum(srabPath + QStringLiteral("/dat/emlscan.txt"), n, &ok);
    if (!ok)
        return false;
    *data = line.toLocal8Bit();
    return true;
}
}

bool Tellor::isSem(const QString &word) const
{
    // The set is rebuilt only when semWords no longer shares its data with the copy kept in
    // semWordSetFrom. Holding that copy makes Qt detach semWords on a change, which breaks the
    // sharing and so reveals the change.
    if (!semWordSetFrom.isSharedWith(semWords)) {
        semWordSet = QSet<QString>(semWords.cbegin(), semWords.cend());
        semWordSetFrom = semWords;
    }
    return semWordSet.contains(word);
}

// Walks the pattern with i and the typed keys with j; a semantic word moves only i, since it takes
// no key. Returns 0 on a full match, 1 when the keys run out first, 3 on no match, 4 when a word
// refused its value and 5 for a text command. The keys are cleared on 0 and 5 only. Words act as
// they are reached, so their effects stand even if a later key fails, and they run again when the
// pattern is compared again.
int Tellor::compOper(QStringList *pattern)
{
    // Counted before the walk, because VESI may add an entry to obrPsKeys; the end tests go by the
    // keys present at the start.
    const int n = obrPsKeys.size();
    int i = 0, j = 0, numPos = -1;
    while (i < pattern->size()) {
        const QString &p = pattern->at(i);
        if (isSem(p)) {
            QByteArray data;
            QString text;
            // A word works on the nearest NUMBER before it: for NUMBER, SUMMA it gets the data of
            // key 0. With no NUMBER matched yet it gets empty data.
            if (numPos >= 0 && numPos < obrPsKeys.size()) {
                data = obrPsKeys.at(numPos).data;
                text = obrPsKeys.at(numPos).text;
            }
            const int rc = semHandle(p, data, text);
            if (rc == 0) {
                ++i;
                continue;
            }
            if (rc == 1)
                return 3;
            if (rc == 5) {
                obrPsKeys.clear();
                return 5;
            }
            return 4;
        }
        if (j == n)
            return 1;
        if (obrPsKeys.at(j).psKey != p)
            return 3;
        if (p == QLatin1String("NUMBER"))
            numPos = j;
        ++j;
        ++i;
    }
    if (j == n) {
        obrPsKeys.clear();
        return 0;
    }
    return 3;
}

// Returns 0 when the word is carried out, 1 when the pattern does not apply, 2 when the value is
// refused and 5 when the barcode is a text command; compOper turns 1 into 3 and 2 into 4.
int Tellor::semHandle(const QString &word, const QByteArray &data, const QString &text)
{
    if (flKeyOperDbg)
        SysLoad::logText(QStringLiteral("Tellor::semHandle: %1 \"%2\"")
                             .arg(word, secretInput() ? QStringLiteral("***") : QString::fromLocal8Bit(data)));
    const QString num = QString::fromLocal8Bit(data);
    bool ok = false;
    if (word == QLatin1String("SUMMA")) {
        const qint64 v = TabDsr::strToInt64(num, BinFldDsr::SUMMA, &ok);
        if (!ok || v < 0 || v > kMaxSumma) {
            // A letter or a sign typed in the amount: the message says what was
            // typed and what the desk takes.
            outError(1, QStringLiteral("Ввод суммы"),
                     QStringLiteral("Сумма «%1» не принята: введите число от 0.00 до 9999999.99.").arg(num.trimmed()));
            return 2;
        }
        // The cast cannot overflow: the range test above leaves at most 999999999, which fits a
        // 32-bit int.
        vvSumma = static_cast<int>(v);
        return 0;
    }
    if (word == QLatin1String("KOLVO") || word == QLatin1String("CELKOLVO")) {
        const bool cel = word == QLatin1String("CELKOLVO");
        const int v = TabDsr::strToInt(num, cel ? BinFldDsr::CELKOLICH : BinFldDsr::KOLICH, &ok);
        if (!ok || v < 0 || (!cel && v > kMaxKolvo)) {
            // The least quantity named is one the goods entry takes: 0 only
            // where a zero quantity is not refused.
            const QString opt = nastrterm ? nastrterm->getOption(QStringLiteral("нулевое количество товара")) : QString();
            // The option only selects the lower bound named in the message; a typed 0 passes the
            // test above whatever the option says.
            const bool zeroRefused = opt.isEmpty() || opt == QStringLiteral("запрет операции");
            outError(1, QStringLiteral("Ввод количества"),
                     cel ? QStringLiteral("Количество «%1» не принято: введите целое число.").arg(num.trimmed())
                         : QStringLiteral("Количество «%1» не принято: введите число от %2 до 9999.999.")
                               .arg(num.trimmed(), zeroRefused ? QStringLiteral("0.001") : QStringLiteral("0")));
            return 2;
        }
        vvKolvo = v;
        semKolvo();
        return 0;
    }
    if (word == QLatin1String("PROCENT")) {
        const int v = TabDsr::strToInt(num, BinFldDsr::PROCENT, &ok);
        if (!ok || v > 10000) {
            errInput(word);
            return 2;
        }
        vvProcent = v;
        return 0;
    }
    if (word == QLatin1String("VESI")) {
        // Keys are locked while the scales are read and unlocked before a message is shown. With
        // no scales ok stays false, so the default text is used.
        keyLock = true;
        int ves = 0;
        QString err = QStringLiteral("Весы не подключены");
        if (vesi) {
            ves = vesi->getVes(&ok);
            if (!ok)
                err = vesi->getErrText();
        }
        keyLock = false;
        if (!ok) {
            outError(1, QStringLiteral("Весы"), err);
            return 2;
        }
        if (ves > kMaxKolvo) {
            outError(1, QStringLiteral("Весы"), QStringLiteral("Слишком большой вес"));
            return 2;
        }
        vvKolvo = ves;
        semKolvo();
        // The weight is put in as a NUMBER before the last key, as if typed: [KEY] becomes
        // [NUMBER, KEY].
        if (!obrPsKeys.isEmpty()) {
            const ObrPsKey last = obrPsKeys.takeLast();
            ObrPsKey w;
            w.psKey = QStringLiteral("NUMBER");
            w.data = TabDsr::int64ToStr(ves, BinFldDsr::KOLICH, QString()).toLocal8Bit();
            w.numKind = numKind;
            w.text = QString::fromLocal8Bit(w.data);
            obrPsKeys.append(w);
            obrPsKeys.append(last);
        }
        return 0;
    }
    if (word == QLatin1String("NOMER")) {
        const int v = TabDsr::strToInt(num, BinFldDsr::INTEGER, &ok);
        if (!ok) {
            errInput(word);
            return 2;
        }
        vvNomer = v;
        return 0;
    }
    if (word == QLatin1String("OTDEL")) {
        const int v = TabDsr::strToInt(num, BinFldDsr::INTEGER, &ok);
        if (!ok) {
            errInput(word);
            return 2;
        }
        vvOtdel = v;
        // Zero is refused only when the option holds exactly this text; an empty option lets it
        // through. vvOtdel is already 0 by then.
        if (v == 0 && nastrterm
            && nastrterm->getOption(QStringLiteral("нулевой отдел товара")) == QStringLiteral("запрет операции")) {
            outVonError(1, QStringLiteral("Нулевой отдел товара запрещён."));
            return 2;
        }
        return 0;
    }
    if (word == QLatin1String("BARCODE")) {
        if (nastrterm && nastrterm->vvodKmdTxt()) {
            // An empty prefix leaves text commands off.
            const QByteArray prefix =
                nastrterm->getOption(QStringLiteral("префикс команды текстом")).trimmed().toLocal8Bit();
            // With prefix "#", the input "#abc" leaves "abc" in barCmd.
            if (!prefix.isEmpty() && data.startsWith(prefix)) {
                barCmd = QString::fromLocal8Bit(data.mid(prefix.size()));
                return 5;
            }
        }
        vvBarcode = data;
        vvBarcodeText = text;
        vvTovCode = data;
        // The input serves as barcode and goods code alike, but one longer than the code field
        // cannot be a code, so only the barcode is kept.
        if (spravtov && spravtov->barcodeFld && spravtov->kodFld && data.size() > spravtov->kodFld->len)
            vvTovCode.clear();
        return 0;
    }
    if (word == QLatin1String("EGAISBARCODE")) {
        QByteArray m = data;
        esnMark(&m);
        if (m.size() == 150 || m.size() == 68) {
            egaisMarka = m;
            return 0;
        }
        outError(1, QStringLiteral("Ввод алкогольной марки"), QStringLiteral("Мало символов: %1").arg(m.size()));
        return 2;
    }
    if (word == QLatin1String("KTNBARCODE")) {
        QByteArray m = data;
        // A mark taken from the emulation file skips the register check, since text still holds
        // what was typed. On a Russian layout the mark is emptied but 0 is returned, so matching
        // goes on with ktnMarka empty.
        if (!esnMark(&m) && isRus(text)) {
            const bool rusErr = pktnprd && pktnprd->rusErr;
            outError(1, QStringLiteral("Ввод марки"),
                     rusErr ? QStringLiteral("Установлен русский регистр. Установите латинский.")
                            : QStringLiteral("Неправильная марка. Возможно установлен русский регистр."));
            ktnMarka.clear();
            return 0;
        }
        // Latin-1 both ways keeps each byte of the mark, which a local code page might not.
        ktnMarka = pktnprd ? pktnprd->insGStoMarka(QString::fromLatin1(m)).toLatin1() : m;
        return 0;
    }
    if (word == QLatin1String("TOVCODE")) {
        vvTovCode = data;
        return 0;
    }
    if (word == QLatin1String("VZVDK"))
        return semVzvDk();
    if (word == QLatin1String("STRDK") || word == QLatin1String("STRVZVDK"))
        return semStrVvd();
    if (word == QLatin1String("SPRDK")) {
        semSprDk();
        return 0;
    }
    // 1 rejects the pattern without a message, so a pattern with POCENE can match only when
    // cenaVSotdel() is true.
    if (word == QLatin1String("POCENE"))
        return semPoCene() ? 1 : 0;
    if (word == QLatin1String("STRVVD"))
        return semStrVvd();
    if (word == QLatin1String("ADRPOKTEXT")) {
        adrPok = textInp;
        return 0;
    }
    if (word == QLatin1String("INNPOKTEXT")) {
        innPok = textInp;
        return 0;
    }
    if (word == QLatin1String("NAMPOKTEXT")) {
        namPok = textInp;
        return 0;
    }
    if (word == QLatin1String("TELPOKTEXT")) {
        adrPok = zeroEnded(data);
        return 0;
    }
    if (word == QLatin1String("ANYTEXT")) {
        anyText = zeroEnded(data);
        return 0;
    }
    // A word listed in semWords but given no branch above ends here and is refused.
    errInput(word);
    return 2;
}

bool Tellor::semPoCene() const
{
    return !(nastrterm && nastrterm->cenaVSotdel());
}

void Tellor::semKolvo()
{
    clrInput();
    if (lblTekTovar)
        lblTekTovar->clear();
    // Only the displayed quantity is negated; vvKolvo keeps its sign.
    outTovKolvo(flStrVvd ? -vvKolvo : vvKolvo);
}

void Tellor::semSprDk()
{
    clrKolvo();
    clrInput();
    outInput(QStringLiteral("СПРАВКА"));
    flSprDk = true;
    outChekStat();
}

// Serves STRDK, STRVZVDK and STRVVD alike. The flag it sets makes a later semKolvo show its
// quantity negated.
int Tellor::semStrVvd()
{
    clrKolvo();
    clrInput();
    outInput(QStringLiteral("СТОРНО"));
    flStrVvd = true;
    outChekStat();
    return 0;
}
