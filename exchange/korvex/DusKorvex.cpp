/*
 * Serves as the link to the back office for goods units, exchange files, mark checks and beer
 * kegs. Unit searches read the units file under srabPath and leave rows and coefficients in
 * lastRecs and lastKoeffs, from which creEdIzmTov and getLastKoeff answer by index until the next
 * search. adaptTov merges a unit row into a goods record. The FTP part sets the local paths and
 * pairs load files with their flags. Mark calls are passed to pdomnom1 when it is set up, and the
 * keg methods work on a table loaded on demand.
 */
#include "exchange/korvex/DusKorvex.h"
#include "common/ForeignLimits.h"
#include "common/BoundedFile.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/MoneyArith.h"
#include "common/SysLog.h"
#include "tables/FileKesh.h"
#include "directories/SpravTov.h"
#include "fiscal/FrHelpers.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "marking/DomNom1.h"
#include "common/DateTimeText.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"
#include "tables/TabFileUtils.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <QDebug>

#include <algorithm>

DusKorvex* pduskorvex = nullptr;

// The mark-check service asked for when it is not set up.
static const QString kNoDom = QStringLiteral("Доп. обработка марок не настроена.");

namespace {

// Gives null for a missing layout, which lets callers look fields up first and test the result
// once.
BinFldDsr* fldOf(BinTabDsr* dsr, const char* name)
{
    return dsr ? TabDsr::getBinFldDsr(QString::fromUtf8(name), dsr->flds) : nullptr;
}

// Copies the bytes of one field between records of two layouts.
void copyFld(QByteArray* to, BinFldDsr* tf, const QByteArray& from, BinFldDsr* ff)
{
    if (!tf || !ff)
        return;
    // The shorter of the two fields decides: from 20 bytes into 13, only 13 are copied. A record
    // too short for its layout is left as it was.
    const int len = qMin(tf->len, ff->len);
    if (to->size() < tf->offset + len || from.size() < ff->offset + len)
        return;
    to->replace(tf->offset, len, from.mid(ff->offset, len));
}

} // namespace

DusKorvex::DusKorvex(QObject* parent)
    : QObject(parent)
{
    // The floors below ask the link in use (pduskorvex).
    static_cast<void>(SpravKorvexLink::install([]() -> SpravKorvexLink* { return pduskorvex; })); // the same source every time
    // The functions capture nothing and read pduskorvex when called, so a later change of that
    // pointer takes effect without installing again.
    static_cast<void>(JrnKorvexLink::install([]() -> JrnKorvexLink* { return pduskorvex; })); // the same source every time
    static_cast<void>(FmtKorvexLink::install([]() -> FmtKorvexLink* { return pduskorvex; })); // the same source every time
    static_cast<void>(KtnKorvexLink::install([]() -> KtnKorvexLink* { return pduskorvex; })); // the same source every time
}

// Returns a copy of the goods record with the unit's barcode, name and price in it, and the unit's
// code if withCode is set. Fields missing from either layout are passed over, so the goods' own
// value remains.
QByteArray DusKorvex::adaptTov(const QByteArray& tovRec, const QByteArray& edRec, bool withCode,
                               int koeff) const
{
    BinTabDsr* tov = spravtov ? spravtov->tovDsr : nullptr;
    QByteArray rec = tovRec;
    copyFld(&rec, fldOf(tov, "штрихкод"), edRec, fldOf(edIzmDsr, "штрихкод"));
    if (withCode)
        copyFld(&rec, fldOf(tov, "код"), edRec, fldOf(edIzmDsr, "код"));
    copyFld(&rec, fldOf(tov, "название"), edRec, fldOf(edIzmDsr, "название"));
    copyFld(&rec, fldOf(tov, "цена"), edRec, fldOf(edIzmDsr, "цена"));
    if (BinFldDsr* skd = fldOf(tov, "скидка2")) {
        if (rec.size() >= skd->offset + skd->len) {
            const int v = TabDsr::intFromRec(&rec, skd);
            // The discount is scaled by the coefficient in thousandths: 200 with a coefficient of
            // 500 becomes 100, and 1000 leaves it unchanged.
            TabDsr::intToRec(umnogRazd(v, koeff, 1000), &rec, skd);
        }
    }
    return rec;
}

// Finds all units for a barcode or goods code and returns one adapted goods record for each,
// joined without separators. Coefficient i belongs to record i. An empty result with count 0
// covers a bad key, no match and no usable goods record alike.
QByteArray DusKorvex::findAll(const QByteArray& key, int* count, const QByteArray& tovRec,
                              QList<int>* koeffs, bool byBarcode)
{
    // With the coefficients gone, creEdIzmTov refuses every index until a new search has filled
    // them.
    lastKoeffs.clear();
    if (koeffs)
        koeffs->clear();
    if (count)
        *count = 0;
    BinTabDsr* tov = spravtov ? spravtov->tovDsr : nullptr;
    BinFldDsr* tovKey = fldOf(tov, byBarcode ? "штрихкод" : "код");
    BinFldDsr* edKey = fldOf(edIzmDsr, byBarcode ? "штрихкод" : "код");
    // Keys may come as fixed-length fields, so the text ends at the first zero byte: "123\0\0" is
    // searched as "123". It is then converted to the form of the goods field before the bytes are
    // compared.
    const int nul = key.indexOf('\0');
    const QString text = QString::fromLatin1(nul < 0 ? key : key.left(nul));
    const QByteArray k = tovKey ? TabDsr::reprToByteArray(text, tovKey) : QByteArray();
    if (k.isEmpty() || !edKey || !edIzmDsr || edIzmDsr->recLen <= 0) {
        if (byBarcode)
            lastCnt = 0;
        return QByteArray();
    }
    QFile f(srabPath + edIzmFn);
    int cnt = 0;
    lastRecs = findRelAll(&f, edIzmDsr->recLen, k, edKey->offset, &cnt);
    lastCnt = cnt;
    if (count)
        *count = cnt;
    if (cnt == 0)
        return QByteArray();

    const int edLen = edIzmDsr->recLen;
    QByteArray base = tovRec;
    if (byBarcode && base.isEmpty()) {
        // The goods item of the first row, or the default goods record.
        BinFldDsr* edCode = fldOf(edIzmDsr, "код");
        int n = 0;
        QByteArray found;
        if (edCode && spravtov) {
            QByteArray first = lastRecs.left(edLen);
            const QString code = TabDsr::reprFromRec(&first, edCode, QString()).trimmed();
            found = spravtov->findAllTovCode(code.toLatin1(), nullptr, &n);
        }
        // Of several goods records found the last one is taken, as the rightmost recLen bytes.
        if (n > 0 && spravtov->recLen > 0)
            base = found.right(spravtov->recLen);
        else if (tov)
            base = tov->dfltRec;
    }
    if (spravtov && base.size() != spravtov->recLen) {
        // No goods record to adapt (a code the directory does not hold):
        // nothing is offered rather than a count without records.
        if (count)
            *count = 0;
        return QByteArray();
    }
    BinFldDsr* koeffFld = fldOf(edIzmDsr, "коэффициент");
    QByteArray res;
    for (int i = 0; i < cnt; ++i) {
        QByteArray ed = lastRecs.mid(i * edLen, edLen);
        // Without a coefficient field a unit counts as 1000, which is one whole.
        const int koeff = koeffFld ? TabDsr::intFromRec(&ed, koeffFld) : 1000;
        lastKoeffs.append(koeff);
        // In a barcode search the unit's code is copied too, because the base came from the first
        // row or the default record and may belong to another item.
        res.append(adaptTov(base, ed, byBarcode, koeff));
    }
    if (koeffs)
        koeffs->append(lastKoeffs);
    return res;
}

QByteArray DusKorvex::creEdIzmTov(int n, const QByteArray& tovRec) const
{
    const int edLen = edIzmDsr ? edIzmDsr->recLen : 0;
    // n is a position in the last search. lastRecs must hold that row in full: for n = 2 and rows
    // of 100 bytes at least 300 bytes are needed, otherwise the result is empty.
    if (!jrn || edLen <= 0 || n < 0 || n >= lastKoeffs.size() || lastRecs.size() < (n + 1) * edLen)
        return QByteArray();
    const QByteArray ed = lastRecs.mid(n * edLen, edLen);
    // The unit's own price and its share of the goods' extra discount.
    return jrn->creTovRec(QStringLiteral("EDIZMTOV"), lastKoeffs.at(n), 0, adaptTov(tovRec, ed, true, lastKoeffs.at(n)));
}

// Looks for exactly one unit. None or several leave ok false and set a message. With several, the
// rows and coefficients stay stored and can still be read by index.
QByteArray DusKorvex::findEdIzm(const QByteArray& key, bool* ok, bool byBarcode)
{
    lastMsgClear();
    *ok = false;
    // Results of the previous search are dropped first, so an early return cannot leave them to be
    // taken for this one.
    lastRecs.clear();
    lastKoeffs.clear();
    lastCnt = 0;
    BinTabDsr* tov = spravtov ? spravtov->tovDsr : nullptr;
    BinFldDsr* tovKey = fldOf(tov, byBarcode ? "штрихкод" : "код");
    BinFldDsr* edKey = fldOf(edIzmDsr, byBarcode ? "штрихкод" : "код");
    const int nul = key.indexOf('\0');
    const QString text = QString::fromLatin1(nul < 0 ? key : key.left(nul));
    const QByteArray k = tovKey ? TabDsr::reprToByteArray(text, tovKey) : QByteArray();
    if (k.isEmpty() || !edKey || !edIzmDsr || edIzmDsr->recLen <= 0) {
        lastMsg(1, tr("Ошибка кода/штрихкода товара."));
        return QByteArray();
    }
    QFile f(srabPath + edIzmFn);
    int cnt = 0;
    lastRecs = findRelAll(&f, edIzmDsr->recLen, k, edKey->offset, &cnt);
    lastCnt = cnt;
    BinFldDsr* koeffFld = fldOf(edIzmDsr, "коэффициент");
    for (int i = 0; i < cnt; ++i) {
        QByteArray ed = lastRecs.mid(i * edIzmDsr->recLen, edIzmDsr->recLen);
        lastKoeffs.append(koeffFld ? TabDsr::intFromRec(&ed, koeffFld) : 1000);
    }
    if (cnt == 0) {
        lastMsg(1, tr("Нет единицы измерения для данного товара."));
        return QByteArray();
    }
    if (cnt > 1) {
        lastMsg(1, tr("Больше одной единицы измерения для данного товара."));
        return QByteArray();
    }
    *ok = true;
    return lastRecs.left(edIzmDsr->recLen);
}

int DusKorvex::findEdIzmKoeff(const QByteArray& key, bool byBarcode)
{
    bool ok = false;
    findEdIzm(key, &ok, byBarcode);
    // -1 stands for a bad key, no unit or more than one, and so differs from a stored coefficient
    // of 0.
    return ok ? lastKoeffs.value(0) : -1;
}

int DusKorvex::findEdIzmKoeffBar(const QByteArray& barcode)
{
    return findEdIzmKoeff(barcode, true);
}

int DusKorvex::findEdIzmKoeffTov(const QByteArray& code)
{
    return findEdIzmKoeff(code, false);
}

int DusKorvex::getLastKoeff(int n) const
{
    // An index outside the last search gives 0, not an error.
    return n >= 0 && n < lastKoeffs.size() ? lastKoeffs.at(n) : 0;
}

// Works in two steps: the barcode gives a unit row, and the code in that row gives the goods
// record, which is then adapted to the unit. rest, count and extra are optional.
QByteArray DusKorvex::findBarCode(const QByteArray& barcode, int* rest, int* count, int mode, QByteArray* extra)
{
    if (rest)
        *rest = 0;
    if (count)
        *count = 0;
    BinTabDsr* tov = spravtov ? spravtov->tovDsr : nullptr;
    BinFldDsr* edKey = fldOf(edIzmDsr, "штрихкод");
    BinFldDsr* edCode = fldOf(edIzmDsr, "код");
    if (!edKey || !edCode || !tov || edIzmDsr->recLen <= 0)
        return QByteArray();
    const int nul = barcode.indexOf('\0');
    const QString text = QString::fromLatin1(nul < 0 ? barcode : barcode.left(nul));
    const QByteArray k = TabDsr::reprToByteArray(text, edKey);
    if (k.isEmpty())
        return QByteArray();
    QFile f(srabPath + edIzmFn);
    int cnt = 0;
    QByteArray ed = findRel(&f, edIzmDsr->recLen, k, edKey->offset, &cnt, rez_lastrec, nullptr);
    // This is the number of unit rows; it is reported only if the search stops here, since the
    // number of goods records replaces it below.
    if (count)
        *count = cnt;
    if (cnt == 0 || ed.size() != edIzmDsr->recLen)
        return QByteArray();
    const QString code = TabDsr::reprFromRec(&ed, edCode, QString()).trimmed();
    BinFldDsr* koeffFld = fldOf(edIzmDsr, "коэффициент");
    const int koeff = koeffFld ? TabDsr::intFromRec(&ed, koeffFld) : 1000;
    int n = 0;
    const QByteArray goods = spravtov->findTovCode(code.toLatin1(), nullptr, &n, mode);
    if (count)
        *count = n;
    if (n <= 0 || goods.size() != spravtov->recLen)
        return QByteArray();
    // The goods were found by the unit's code, so that code need not be copied again.
    const QByteArray rec = adaptTov(goods, ed, false, koeff);
    if (extra) {
        extra->clear();
        // Built from the adapted record, so the journal operation carries the price and discount
        // of the unit.
        if (jrn)
            *extra = jrn->creTovRec(QStringLiteral("EDIZMTOV"), koeff, 0, rec);
    }
    // The remainder stays 0 when stock is not being kept in the terminal settings.
    if (rest && nastrterm && nastrterm->uchetOst())
        *rest = spravtov->ostatokFromRecord(rec);
    return rec;
}

QStringList DusKorvex::dopText(const QByteArray& rec) const
{
    if (!jrn || rec.isEmpty())
        return QStringList();
    QByteArray r = rec;
    const int op = jrn->getOper(&r);
    // Code 0 is refused before the comparison, so an unrecognised record cannot match an operation
    // whose own code is 0.
    if (op == 0 || (op != jrn->kopPDCPOS && op != jrn->kopPDCCHK))
        return QStringList();
    BinFldDsr* f = jrn->jrnOprFld(op, QStringLiteral("текст"));
    const QString text = f ? TabDsr::reprFromRec(&r, f, QString()) : QString();
    if (text.trimmed().isEmpty())
        return QStringList();
    return QStringList{text};
}

QByteArray DusKorvex::findAllBarCode(const QByteArray& barcode, int* count, const QByteArray& tovRec,
                                     QList<int>* koeffs)
{
    return findAll(barcode, count, tovRec, koeffs, true);
}

QByteArray DusKorvex::findAllTovCode(const QByteArray& code, int* count, const QByteArray& tovRec,
                                     QList<int>* koeffs)
{
    return findAll(code, count, tovRec, koeffs, false);
}

// --- HTTP reserve copy of the shift journals --------------------------------

QString DusKorvex::putChekForHttp(const QByteArray& recs, QString* dat, int* trNum)
{
    QByteArray chek = recs;
    // The number is widened for repHttp and narrowed back, so the caller's variable receives the
    // number as repHttp left it. Without trNum the count starts at 0 and is not handed back.
    qint64 n = trNum ? *trNum : 0;
    const QString lines = repHttp.putChekForHttp(&chek, dat, &n);
    if (trNum)
        *trNum = static_cast<int>(n);
    return lines;
}

// --- What the back-office FTP worker uses of the link -------------------------

bool DusKorvex::setRabFilesForFtp(int mode)
{
    Q_UNUSED(mode);
    // workDir has to be set before the path of the error file, which is built from it.
    workDir = getTmpDir();
    localLoadFile = srabPath + "/dat/duskvftp.txt";
    loadErrFile = workDir + "/" + fnLoadErr;
    return true;
}


// The part standing for '*' comes from the server's names and goes into
// local file names later, so only letters and digits are taken.
int DusKorvex::getStarList(const QStringList& names)
{
    starLoadList.clear();
    starFlagList.clear();
    starErrList.clear();
    const int star = fnLoadFlag.indexOf('*');
    // The load and error names need exactly one star each, since replacing would put the part in
    // for every star. Otherwise the lists stay empty and the result is 0.
    if (star < 0 || fnLoad.count('*') != 1 || fnLoadErr.count('*') != 1)
        return 0;
    const QString head = fnLoadFlag.left(star);
    const QString tail = fnLoadFlag.mid(star + 1);
    const auto plain = [](const QString& part) {
        // Going by whole code points, not by 16-bit units, lets a letter outside the basic plane
        // be judged as one character.
        for (const uint c : part.toUcs4())
            if (!QChar::isLetterOrNumber(c))
                return false;
        return true;
    };
    // A load file is looked up by halving in the names sorted (as a listing
    // gives them): a folder of many names costs time linear in them, and
    // little besides for the names that are no flag.
    QStringList sortedCopy;
    const bool sorted = std::is_sorted(names.cbegin(), names.cend());
    if (!sorted) {
        sortedCopy = names;
        sortedCopy.sort();
    }
    const QStringList& byName = sorted ? names : sortedCopy;
    static const int kSkippedTold = 10;
    int skipped = 0;
    for (const QString& n : names) {
        // The length test demands at least one character for the star and keeps head and tail from
        // overlapping: for "ab*ba" the name "aba" starts and ends correctly but is too short.
        if (n.size() <= head.size() + tail.size() || !n.startsWith(head) || !n.endsWith(tail))
            continue;
        const QString part = n.mid(head.size(), n.size() - head.size() - tail.size());
        if (!plain(part)) {
            // a few are named: a folder of such names costs the log no time
            if (++skipped <= kSkippedTold)
                SysLog::logErrT(tr("Загрузка: пропущен набор файлов с недопустимым именем <%1>.").arg(n));
            continue;
        }
        // The same part goes into all names: with flag "load*.flg" and load "load*.txt",
        // "load12.flg" gives "12" and then "load12.txt". The copy is needed because replace
        // changes the string it is called on.
        const QString load = QString(fnLoad).replace('*', part);
        // A flag without its load file is passed over, so the three lists stay parallel: entry i
        // of each belongs to the same set.
        if (!std::binary_search(byName.cbegin(), byName.cend(), load))
            continue;
        starLoadList << load;
        starFlagList << n;
        starErrList << QString(fnLoadErr).replace('*', part);
    }
    if (skipped > kSkippedTold)
        SysLog::logErrT(tr("Загрузка: пропущено ещё %1 наборов файлов с недопустимыми именами.").arg(skipped - kSkippedTold));
    return starLoadList.size();
}

// A quick test with the same length rule as getStarList. It looks neither at the characters of the
// part nor for the load file, so true does not promise that getStarList finds a set.
bool DusKorvex::hasStarFlag(const QStringList& names) const
{
    const int star = fnLoadFlag.indexOf('*');
    if (star < 0)
        return false;
    const QString head = fnLoadFlag.left(star);
    const QString tail = fnLoadFlag.mid(star + 1);
    for (const QString& n : names)
        if (n.size() > head.size() + tail.size() && n.startsWith(head) && n.endsWith(tail))
            return true;
    return false;
}



bool DusKorvex::testUnldFile(const QString& path)
{
    // the file lies where the back office writes: a plain file only, never
    // a pipe that would hold the desk
    BoundedFile f(ForeignLimit::kWhole);
    if (!openForRead(&f, path)) {
        lastMsg(102, tr("Не открыт файл выгрузки <%1>.").arg(path));
        return false;
    }
    QTextCodec* cp1251 = QTextCodec::codecForName("Windows-1251");
    // The sign "@" has the same code in both encodings, so the fallback gives the same answer. An
    // empty file gives an empty line and false, without a message.
    const QString line = cp1251 ? cp1251->toUnicode(f.readLine()) : QString::fromLatin1(f.readLine());
    return line.startsWith('@');
}


void DusKorvex::term()
{
}

bool DusKorvex::domCheckMarka(const QString& marka, const QByteArray& tov, int* code, QString* text)
{
    if (code)
        *code = 0;
    // Without the service the mark passes here, with code 0, while domCheckMarkaIO called directly
    // answers 1 and a message.
    if (!pdomnom1)
        return true;
    // getInnForTov takes a changeable record, so it gets a copy and the caller's stays as it was.
    QByteArray t = tov;
    const QString inn = getInnForTov(&t);
    const int otdel = spravtov ? spravtov->otdelFromRecord(tov) : 0;
    return domCheckMarkaIO(marka, inn, otdel, code, text) == 0;
}

int DusKorvex::domCheckMarkaIO(const QString& marka, const QString& inn, int otdel, int* code, QString* text)
{
    // Each check says only its own outcome.
    lastMsgClear();
    if (!pdomnom1) {
        if (code)
            *code = 0;
        if (text)
            *text = kNoDom;
        lastMsg(1, kNoDom);
        return 1;
    }
    const int rc = pdomnom1->dopCheckMarka(marka, inn, otdel);
    // The service's last error code is read only after a failure; on success the code is 0, so an
    // older error does not show through.
    if (code)
        *code = rc != 0 ? pdomnom1->getLastErrCode() : 0;
    const QString t = pdomnom1->getErrText(rc);
    if (text)
        *text = t;
    if (rc != 0)
        lastMsg(1, t);
    return rc;
}

int DusKorvex::domOutMarkaIO(const QString& marka, const QString& inn, int otdel)
{
    lastMsgClear();
    if (!pdomnom1) {
        lastMsg(1, kNoDom);
        return 1;
    }
    const int rc = pdomnom1->dopOutMarka(marka, inn, otdel);
    if (rc != 0)
        lastMsg(1, pdomnom1->getErrText(rc));
    return rc;
}

// --- Kegs and the alcohol sale times ---------------------------------------------

namespace {

QString codeText(const QByteArray& code)
{
    const int nul = code.indexOf('\0');
    // Cuts at the first zero byte and trims, so a padded "12  \0" compares equal to a keg code
    // "12".
    return QString::fromLocal8Bit(nul < 0 ? code : code.left(nul)).trimmed();
}

} // namespace

// Optional source of the time the receipt began, used by testAlkVremProd; while it is empty the
// current time counts.
std::function<QDateTime()> DusKorvex::begChekClock;

// Steps through the kegs of one goods code. row gives the position to search after and receives
// the one found; count covers all kegs of the code. With matches at 1, 4 and 7 and row 4, the
// result is row 7 and count 3.
QByteArray DusKorvex::findNextKegpiv(const QByteArray& code, int* row, int* count, QString* marka)
{
    kegpivLoad();
    const QString k = codeText(code);
    int n = 0, first = -1;
    const int from = row ? *row : -1;
    for (int i = 0; i < kegpiv.size(); ++i) {
        if (kegpiv.at(i).kod != k)
            continue;
        // Matches before the start are counted too, so the loop runs to the end even after the
        // next keg is found.
        ++n;
        if (first < 0 && i > from)
            first = i;
    }
    if (count)
        *count = n;
    // When nothing follows, row keeps its value; the empty result is the sign to stop.
    if (first < 0) {
        if (marka)
            marka->clear();
        return QByteArray();
    }
    if (row)
        *row = first;
    if (marka)
        *marka = kegpiv.at(first).marka;
    return kegpiv.at(first).marka.toLocal8Bit();
}

QByteArray DusKorvex::findKegpiv(const QByteArray& code, int* row, int* count, QString* marka)
{
    // Starting from -1 puts row 0 within the search, so this gives the first keg of the code.
    int r = -1;
    const QByteArray rec = findNextKegpiv(code, &r, count, marka);
    if (row)
        *row = rec.isEmpty() ? -1 : r;
    return rec;
}

int DusKorvex::findKegpivMarka(const QString& marka)
{
    kegpivLoad();
    for (int i = 0; i < kegpiv.size(); ++i)
        if (!marka.isEmpty() && kegpiv.at(i).marka == marka)
            return i;
    return -1;
}

int DusKorvex::getOstKegpiv(int row)
{
    // The table is loaded before the row is checked, because its size is not known earlier. The
    // getters that follow keep to the same order and answer an unknown row with 0 or an empty
    // string.
    kegpivLoad();
    return row >= 0 && row < kegpiv.size() ? kegpiv.at(row).ost : 0;
}

int DusKorvex::getVolKegpiv(int row)
{
    kegpivLoad();
    return row >= 0 && row < kegpiv.size() ? kegpiv.at(row).vol : 0;
}

int DusKorvex::setOstKegpiv(int row, int ost)
{
    kegpivLoad();
    if (row < 0 || row >= kegpiv.size())
        return 1;
    // The table in memory is changed before it is saved, so after a failed save, result 1, it
    // already holds the new remainder.
    kegpiv[row].ost = ost;
    return kegpivSave() ? 0 : 1;
}

QString DusKorvex::getMarkaKegpiv(int row)
{
    kegpivLoad();
    return row >= 0 && row < kegpiv.size() ? kegpiv.at(row).marka : QString();
}

QString DusKorvex::getTeg1265Kegpiv(int row)
{
    kegpivLoad();
    return row >= 0 && row < kegpiv.size() ? kegpiv.at(row).teg1265 : QString();
}

QString DusKorvex::getSrokKegpiv(int row)
{
    kegpivLoad();
    return row >= 0 && row < kegpiv.size() ? kegpiv.at(row).srok : QString();
}

QString DusKorvex::getAddKegpiv(int row)
{
    kegpivLoad();
    // The adding time is not read from a field of its own but worked out from the keg's teg1265.
    return row >= 0 && row < kegpiv.size() ? addTimeOf(kegpiv.at(row).teg1265) : QString();
}

QString DusKorvex::getErrTextKegpiv(int row)
{
    kegpivLoad();
    return row >= 0 && row < kegpiv.size() ? kegpiv.at(row).errText : QString();
}

int DusKorvex::getErrCodeKegpiv(int row)
{
    kegpivLoad();
    return row >= 0 && row < kegpiv.size() ? kegpiv.at(row).errCode : 0;
}

// Tests the goods against the rows of the sale-time table: 2 means there are no rows to test, 1
// that some row matched, and 0 that none did. The first match ends the loop.
int DusKorvex::testAlkVremProd(QByteArray* tov)
{
    const int rows = fileKesh && !zpaFn.isEmpty() ? fileKesh->getRowsOfFile(zpaFn, false) : 0;
    if (dbgWord & 0x0001)
        SysLog::logText(QStringLiteral("DusKorvex::testAlkVremProd: %1").arg(rows));
    if (rows <= 0)
        return 2;
    const int kind = alkKindOf(tov);
    QDateTime start = begChekClock ? begChekClock() : QDateTime();
    // If either the date or the time is invalid, both are replaced, so a mix of two moments cannot
    // arise. The moment is fixed before the loop and is the same for all rows.
    if (!start.date().isValid() || !start.time().isValid())
        start = QDateTime::currentDateTime();
    for (int i = 0; i < rows; ++i)
        if (testAlkVremProd1(fileKesh->getRec(zpaFn, i), kind, start.date(), start.time()))
            return 1;
    return 0;
}

void DusKorvex::begChek()
{
    if (pdomnom1)
        pdomnom1->begCheck();
}

void DusKorvex::chekRpt(JrnCurCh* chek)
{
    if (pdomnom1)
        pdomnom1->chekRpt(chek);
}

// The questionnaire files and the marks report of the link come with its
// reports; the close goes on.
int DusKorvex::smenRpt(ParaZI shift)
{
    SysLog::logText(QStringLiteral("DusKorvex::smenRpt: %1 %2").arg(shift.z).arg(shift.i));
    return 0;
}



