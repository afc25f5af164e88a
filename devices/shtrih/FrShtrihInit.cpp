// The Shtrih register's start-up: the initialisation of both roles, the
// identification of the model, the serial number, the register's
// parameters, the settings check, the cashier, the tax table and the
// VAT-rate operations.

#include "devices/shtrih/FrShtrih.h"
#include "devices/shtrih/ShtrihPrn.h"

#include "common/CodePages.h"
#include "common/SysLog.h"
#include "devices/DeviceParams.h"
#include "directories/Nalogi.h"
#include "directories/SpravKas.h"
#include "fiscal/FmtChk.h"
#include "fiscal/FrTexts.h"
#include "net/Tcp.h"
#include "settings/NastrTerm.h"
#include "settings/ParmXml.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QFile>

// Brings the register object to a usable state by querying the device, deriving widths and names
// from the answers, and writing a few settings back. The model query comes before the steps that
// need it: its code, name and MSTAR flag decide the cutter field, the OFD reads and which serial
// number counts. The full start-up and the shorter one for an extra printer share these steps.
// Both carry on past several kinds of failure, hold the codes meanwhile and return one of them at
// the end, with zero for success.
QPair<int, int> FrShtrih::modelWidths(int code, const QString &name)
{
    // These codes are shared by models of different width, so the name decides: code 9 with one of
    // the two names gives 40 and 20, with another name 48 and 24. The comparison is exact, case
    // included.
    if (code == 7 || code == 9 || code == 250) {
        if (name == QStringLiteral("Ostrivan-TK") || name == QStringLiteral("ШТРИХ-M-ФР-K"))
            return qMakePair(40, 20);
        return qMakePair(48, 24);
    }
    if (code == 252)
        return qMakePair(32, 16);
    if (code == 23)
        return qMakePair(48, 24);
    if (code >= 0 && code <= 5)
        return qMakePair(36, 18);
    // A code not matched above, a negative one included, gets the same widths as model 252.
    return qMakePair(32, 16);
}

// Fills the fields that later steps branch on. The code and name are stored even when the query
// fails, whereas the widths, the MSTAR flag and the protocol numbers then keep their former
// values.
int FrShtrih::getDevType()
{
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::getDevType:");
    const ShtrihPrn::Model m = ShtrihPrn::readModel(*this);
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::getDevType rc:") << ansBuf.toHex(' ');
    SysLog::logText(logPrefix + QStringLiteral("FrShtrih::getDevType rc: %1").arg(m.rc));
    modelCode = m.code;
    frNameText = m.name;
    if (m.rc != 0)
        return m.rc;
    isMstar = m.mstar;
    const QPair<int, int> w = modelWidths(modelCode, frNameText);
    cpl = cplDflt = w.first;
    cpb = cpbDflt = w.second;
    // The field widths have a floor: 32 and 16 become 40 and 20, while 48 and 24 stay as they are.
    cplFld = qMax(cpl, 40);
    cpbFld = qMax(cpb, 20);
    protoVer = m.protoVer;
    protoSub = m.protoSub;
    SysLog::logText(logPrefix + QStringLiteral("FrShtrih::getDevType FR model=%1 name=%2 cpl=%3 cpb=%4.")
                                    .arg(modelCode)
                                    .arg(frNameText)
                                    .arg(cpl)
                                    .arg(cpb));
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::/getDevType: ") + firmware;
    return 0;
}

// Reads the number as a seven-byte integer from answer byte 3 and stores it as decimal text, so
// leading zeros are not kept. The seven bytes after it go to the log as hex and are not stored.
int FrShtrih::getLongZavNomRnm()
{
    cmdprlToBuf(0x0F);
    const int rc = execCmd(cmdTmt, false, false);
    if (rc == 0) {
        serialNumber = QString::number(quint64(cmdInt64FromAns(3, 7)));
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::/getLongZavNomRnm:") << serialNumber
                           << cmdByteArrayFromAns(10, 7).toHex();
    }
    return rc;
}

// Takes the number as text from table 18, row 1, field 1, so leading zeros survive here, unlike in
// the long query.
int FrShtrih::getZavNomTab18()
{
    const int rc = getTable(18, 1, 1);
    if (rc == 0) {
        serialNumber = cmdStringFromAns(2, 0).trimmed();
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::/getZavNomTab18:") << serialNumber;
    }
    return rc;
}

// Needs getDevType to have run, since the choice between the two readers rests on isMstar and
// frNameText.
int FrShtrih::getZavNom()
{
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::getZavNom:");
    // Both readers run every time, for the log; the model decides which
    // one counts. A reader that fails leaves the number as it was.
    const QString before = serialNumber;
    const int longRc = getLongZavNomRnm();
    const QString longNom = longRc == 0 ? serialNumber : before;
    serialNumber = before;
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::getZavNom long:") << longRc << longNom;
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::getZavNom stat:") << statZavNom;
    const int tabRc = getZavNomTab18();
    const QString tabNom = tabRc == 0 ? serialNumber : before;
    serialNumber = before;
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::getZavNom tab18:") << tabRc << tabNom;
    // Without flFN neither reader counts: the result is statZavNom and success, whatever codes the
    // two reads gave.
    if (!flFN) {
        serialNumber = statZavNom;
        return 0;
    }
    const bool longOne = isMstar || frNameText.contains(QLatin1String("MSTAR"))
                         || frNameText.contains(QLatin1String("Z7-Pike"));
    const int rc = longOne ? longRc : tabRc;
    serialNumber = longOne ? longNom : tabNom;
    if (!longOne)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::/getZavNom tab18:") << rc << serialNumber;
    // Codes 51 and 55 from the chosen reader are turned into success with statZavNom, so they do
    // not fail the start-up. Another error is returned as it is, with serialNumber back at its
    // value before the call.
    if (rc == 51 || rc == 55) {
        serialNumber = statZavNom;
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::/getZavNom stat:") << serialNumber;
        return 0;
    }
    return rc;
}

// Settles on 1 unless the table yields 2, 3 or 4: a failed read or a value such as 7 leaves 1.
// testMrks checks marks only at 4, so the fallback also turns that checking off.
void FrShtrih::getVerFfd()
{
    ffdVersion = 1;
    if (getTable(17, 1, 17) == 0) {
        const int v = cmdIntFromAns(2, 1);
        if (v >= 2 && v <= 4)
            ffdVersion = v;
    }
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::getVerFfd:") << ffdVersion;
}

int FrShtrih::getVerFN()
{
    cmd2prlToBuf(0x04);
    const int rc = execCmd(cmdTmt, false, false);
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::getVerFN:") << rc;
    if (rc != 0)
        return rc;
    // The version text fills bytes 3 to 18 and the type is byte 19, so 20 bytes is the shortest
    // answer that can be decoded. A shorter one leaves both texts unchanged.
    if (ansBuf.size() < 20)
        return 284;
    QByteArray v = cmdByteArrayFromAns(3, 16);
    // The zero padding has to go before the conversion, because trimmed() strips white space but
    // not null characters.
    while (v.endsWith('\0'))
        v.chop(1);
    fnVerText = QString::fromLatin1(v).trimmed();
    fnTypeText = cmdIntFromAns(19, 1) == 0 ? QStringLiteral("отладочная") : QStringLiteral("серийная");
    return 0;
}

// Looks the cutter field up by its title in the device's own description of table 1, because its
// number differs between models. When the value cannot be read, cutMode becomes 0 and the error is
// returned, but fldOtrezka is still set.
int FrShtrih::getOtrezka()
{
    fldOtrezka = -1;
    // The search ends at the first field whose description cannot be read: a failure at field 3
    // leaves fields 4 to 9 unexamined and hands the choice to the model rule below.
    for (int f = 1; f <= 9; ++f) {
        const ShtrihTabStruct s = getFldStruct(1, f);
        if (s.rc != 0)
            break;
        if (s.name.toUpper().contains(QStringLiteral("ОТРЕЗКА ЧЕКА"))) {
            fldOtrezka = f;
            break;
        }
    }
    if (dbgOper)
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::getOtrezka fldOtrezka:") << fldOtrezka;
    // With no title found, models 7, 9 and 252 use field 7, and so does 250 unless it is an MSTAR;
    // other models use 8. The model must therefore be known before this call.
    if (fldOtrezka < 0)
        fldOtrezka = modelCode == 7 || modelCode == 9 || modelCode == 252 || (modelCode == 250 && !isMstar) ? 7 : 8;
    const int rc = getTable(1, 1, fldOtrezka);
    // The value starts at byte 2 and its length follows from the answer, held between 0 and 4
    // bytes: a 3-byte answer gives a length of 1, a 10-byte answer gives 4.
    cutMode = rc == 0 ? cmdIntFromAns(2, qBound(0, ansBuf.size() - 2, 4)) : 0;
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::/getOtrezka rc m_otrez:") << rc << cutMode;
    return rc;
}

// A row that fails ends the call with its code. The names read before it are already replaced, and
// the later ones stay as they were.
int FrShtrih::getOpl()
{
    for (int i = 0; i < 4; ++i) {
        const int rc = getTable(5, i + 1, 1);
        if (rc != 0)
            return rc;
        oplNames[i] = cmdStringFromAns(2, 0).trimmed();
    }
    // Names from the terminal settings win over the device's for the second and fourth payments,
    // which sit at indexes 1 and 3. An empty setting keeps the device's name.
    if (nastrterm) {
        if (!nastrterm->getChekForOPL2().isEmpty())
            oplNames[1] = nastrterm->getChekForOPL2();
        if (!nastrterm->getChekForOPL4().isEmpty())
            oplNames[3] = nastrterm->getChekForOPL4();
    }
    return 0;
}

// The three values are reset first, so after a failure part way the ones not yet read are blank or
// zero rather than left from an earlier call. An MSTAR is not asked and reports success with these
// blanks.
int FrShtrih::getFrPrmOFD()
{
    ofdHost.clear();
    ofdPort = 0;
    ofdTimer = 0;
    if (isMstar) {
        if (dbgOper)
            qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::getFrPrmOFD MSTAR:") << "Не прочитаны.";
        return 0;
    }
    int rc = getTable(19, 1, 1);
    if (rc != 0)
        return rc;
    ofdHost = cmdStringFromAns(2, 0).trimmed();
    if ((rc = getTable(19, 1, 2)) != 0)
        return rc;
    ofdPort = cmdIntFromAns(2, 2);
    if ((rc = getTable(19, 1, 3)) != 0)
        return rc;
    ofdTimer = cmdIntFromAns(2, 2);
    return 0;
}

// The cashier is stored in the object before the device is written, so the new number, name and
// INN stay in place even when the write fails. The directory's name takes precedence; the argument
// serves when the directory is absent or has no name for this number.
int FrShtrih::setTellor(int nom, QString name, bool flag)
{
    tellorNom = nom;
    tellorInn = spravkas ? spravkas->getRekvINN(nom) : QString();
    QString fio = spravkas ? spravkas->getRekvFIO(nom) : QString();
    if (fio.isEmpty())
        fio = name;
    tellorName = fio;
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::setTellor:") << nom << name << flag << tellorInn
                       << fio;
    // A name that yields no bytes, an empty one included, is refused before the device is touched.
    const QByteArray b = fromUnicode(1, fio);
    if (b.isEmpty())
        return 292;
    const ShtrihTabStruct s = getFldStruct(2, 2);
    if (s.rc != 0)
        return s.rc;
    // The value is cut or padded to the width the device reports: at width 21 a 5-byte name gets
    // 16 zeros, and a 30-byte name loses 9 bytes. The padding overwrites the tail of a longer
    // former name.
    QByteArray v = b.left(s.n2);
    v.append(QByteArray(s.n2 - v.size(), '\0'));
    int rc = putTable(2, 30, 2, v);
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::setTellor rc:") << rc;
    if (rc != 0) {
        const FrTypeStat st = stat(QStringLiteral("FrShtrih::setTellor"));
        // A receipt left open keeps the table closed; the second write
        // answers whether the cancel helped.
        if (st.rc == 0 && st.chekState == 1)
            static_cast<void>(otmena(nullptr)); // the write below answers
        // The retry runs even when the status could not be read or no receipt was open, and its
        // code replaces the first one.
        rc = putTable(2, 30, 2, v);
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::setTellor povt rc:") << rc;
    }
    return rc;
}

int FrShtrih::setNalogi()
{
    if (!nalogi)
        return 0;
    const bool n22 = nastrterm && nastrterm->isNds22();
    struct Row { int n; int rate; const char *name; };
    // Rates are in hundredths of a percent, so 2000 is 20% and 2200 is 22%. The 22% setting
    // changes the rate and title of rows 1 and 5, while rows 11 and 12 are 22% under either
    // setting.
    const Row rows[] = {{1, n22 ? 2200 : 2000, n22 ? "НДС 22%" : "НДС 20%"},
                        {2, 1000, "НДС 10%"},
                        {5, n22 ? 2200 : 2000, n22 ? "НДС 22/122%" : "НДС 20/120%"},
                        {6, 1000, "НДС 10/110%"},
                        {3, 0, "НДС 0%"},
                        {4, 0, "НДС не облагается"},
                        {7, 500, "НДС 5%"},
                        {8, 700, "НДС 7%"},
                        {9, 500, "НДС 5/105%"},
                        {10, 700, "НДС 7/107%"},
                        {11, 2200, "НДС 22%"},
                        {12, 2200, "НДС 22/122%"},
                        {0, 0, "НДС по умолчанию"}};
    // A rate the tax table did not take would put a wrong VAT on receipts
    // (a model without its table file writes nothing and takes nothing).
    bool taxesOk = true;
    // The call stands to the left of && so that it runs for each row even after a failure. With
    // the operands swapped, the first failure would skip the remaining rows.
    for (const Row &r : rows)
        taxesOk = nalogi->setNalog(frIndex, r.n, r.rate, QString::fromUtf8(r.name)) != 0 && taxesOk;
    taxesOk = nalogi->setXml(frIndex) && taxesOk;
    if (!taxesOk && !nalogi->getNlgFrFn(frIndex).isEmpty()) {
        SysLog::logErrT(QStringLiteral("%1Ошибка установки налогов.").arg(logPrefix));
        return 273;
    }
    return 0;
}

// Sends the single byte 0x16. The buffer is cleared first, since bytes left from a former command
// would otherwise be sent along. Code 115 is returned to the caller as 266.
int FrShtrih::tehnObnul(int, QString)
{
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::tehnObnul:");
    cmdBuf.clear();
    cmdBuf.append(char(0x16));
    const int rc = execCmd(cmdTmt, false, false);
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::/tehnObnul:") << rc;
    return rc == 115 ? 266 : rc;
}

// Turns an operation name into a value for table 17, row 1, field 69: 2 or 1 for the change from
// 22% to 20%, and 0 for the way back. An unknown name also returns 0 without contacting the
// device, so a zero result does not prove that a write took place.
int FrShtrih::specOper(QString name, QString *rez)
{
    if (rez)
        rez->clear();
    int value = -1;
    if (name == QStringLiteral("nds22to20"))
        value = 2;
    else if (name == QStringLiteral("nds22to20_1"))
        value = 1;
    else if (name == QStringLiteral("nds20to22"))
        value = 0;
    else
        return 0;
    // Reading first puts the old value into the log and gives up before the write when the field
    // cannot be read.
    const int rc = getTable(17, 1, 69);
    if (rc != 0)
        return rc;
    qDebug().noquote() << logPrefix
                              + (value ? QStringLiteral("FrShtrih::specOper 22->20 17 69:")
                                       : QStringLiteral("FrShtrih::specOper 20 -> 22 17 69:"))
                       << cmdIntFromAns(2, 1) << (nastrterm && nastrterm->isNds22());
    return putTable(17, 1, 69, QByteArray(1, char(value)));
}

// Brings field 69 into line with the terminal's VAT setting, 0 for 22% and 2 otherwise. Absent
// settings count as not 22%.
int FrShtrih::testNds22()
{
    int rc = getTable(17, 1, 69);
    if (rc != 0)
        return rc;
    const int v = cmdIntFromAns(2, 1);
    const bool n22 = nastrterm && nastrterm->isNds22();
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::testNds22 17 69:") << v << n22;
    // At 22% a field that already holds 0 is not written again. In the other case 2 is written
    // whatever was read, so a 1 set through specOper is replaced too.
    if (n22) {
        if (v == 0)
            return 0;
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::testNds22 17 69 nds22:");
        return putTable(17, 1, 69, QByteArray(1, '\0'));
    }
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::testNds22 17 69 nds20:");
    return putTable(17, 1, 69, QByteArray(1, char(2)));
}

// The settings check on an object of its own: the link, the model, the
// status and the serial number, so the registered tables of the working
// register stay as they are.
int FrShtrih::test(TypeDopOborudFrParam param, QString *report)
{
    setFrParam(param);
    // Adds the error text to the report, if the caller gave one, and hands the code back so that a
    // step can return it directly.
    auto fail = [&](int rc) {
        if (report)
            report->append(getErrText(rc));
        return rc;
    };
    int rc = ShtrihLink::connect();
    if (rc != 0)
        return fail(rc);
    // The model has to be read before getZavNom below, which picks its source by it.
    if ((rc = getDevType()) != 0)
        return fail(rc);
    fwTexts = true;
    rc = stat(QStringLiteral("FrShtrih::test")).rc;
    fwTexts = false;
    if (rc != 0)
        return fail(rc);
    if ((rc = getZavNom()) != 0)
        return fail(rc);
    if (report)
        report->append(frNameText + QLatin1Char(' ') + QStringLiteral("Зав. номер %1.").arg(serialNumber));
    return 0;
}

int FrShtrih::initDopPrn(TypeDopOborudDopPrnParam param)
{
    // The flag must be set before init, which tests it to take the short start-up. It is not
    // lowered here, so a later init on this object takes the same branch.
    dopPrn = true;
    return init(doFrParamToDopPrnParam(param));
}

// Writes one text as the only field of a driver table file.
static bool writeOneField(FrShtrih *fr, BinTabDsr *dsr, const QString &ext, const QString &text)
{
    if (!dsr || !fileKesh)
        return false;
    const QString fn = fr->optFile(ext);
    if (fileKesh->setFileAttrIfNew(fn, dsr) < 0 || fileKesh->setFileDsr(fn, dsr) < 0)
        return false;
    int err = 0, errType = 0;
    QByteArray *rec = TabDsr::strListToRec(dsr, QStringList{text}, &err, true, &errType, false);
    const bool ok = rec && fileKesh->setFile(fn, *rec);
    // The record belongs to this function and is released whether or not the write worked;
    // deleting a null pointer does nothing when no record was built.
    delete rec;
    return ok;
}

// Entries receive the addresses of members, not their values, so those members must stay in place
// as long as the entries are in use. The list is emptied first, which keeps a repeated start-up
// from doubling it.
void FrShtrih::creRegs(bool cashier)
{
    regs.clear();
    regs << creRegInteger(QStringLiteral("посл.смена"), &lastSmena) << creRegInteger(QStringLiteral("тек.смена"), &curSmena)
         << creRegInteger(QStringLiteral("чекном"), &chekNom);
    for (int i = 0; i < 4; ++i)
        regs << creRegString(QStringLiteral("назв.оплата%1").arg(i + 1), &oplNames[i]);
    regs << creRegString(QStringLiteral("инн"), &inn) << creRegBigSumma(QStringLiteral("наличных в кассе"), &nalVal);
    if (cashier)
        regs << creRegInteger(QStringLiteral("кассир"), &tellorNom) << creRegString(QStringLiteral("фио"), &tellorName);
}

// The short start-up leaves out the driver tables, the OFD and tax steps and the file writes of
// init. A bad status is held in st while the work goes on, so the widths and the receipt format
// are still set up.
int FrShtrih::initFrForDopPrn(TypeDopOborudFrParam param)
{
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::initFrForDopPrn:  ") << param.port;
    creRegs(false);
    int rc = ShtrihLink::connect();
    if (rc != 0)
        return rc;
    fwTexts = true;
    int st = stat(QStringLiteral("FrShtrih::initFrForDopPrn")).rc;
    // Code 88 gets one attempt through testProdPech. If that succeeds the status is asked again,
    // so st shows the state after it and not the old 88.
    if (st == 88 && testProdPech(st, nullptr) == 0)
        st = stat(QStringLiteral("FrShtrih::initFrForDopPrn")).rc;
    rc = getDevType();
    fwTexts = false;
    if (rc != 0) {
        SysLog::logErrT(QStringLiteral("Модель и имя ФР не прочитаны. По умолчанию установлен ФР типа %1.").arg(frNameText));
        // Codes 258 and 259 end the start-up at once. Another failure takes the place of the
        // status in st, and the steps below go on with the model data at hand.
        if (rc == 258 || rc == 259)
            return rc;
        st = rc;
    }
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::initFrForDopPrn otrezka:") << getOtrezka();
    const int zn = getZavNom();
    progonLines = 3;
    // Unlike the device calls, this init signals failure with 0, which becomes code 257.
    if (fmtChk && fmtChk->init(this, QStringLiteral("фиск.регистратор")) == 0)
        return 257;
    if (fmtChk)
        fmtChk->setCp(cpl, cpb);
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::/initFrForDopPrn cpl cpbopt:") << cpl << cpb;
    // A status or model error takes precedence over a serial-number error.
    rc = st != 0 ? st : zn;
    return rc == 88 ? testProdPech(rc, nullptr) : rc;
}

// The order matters: parameters come before the connection, the model before the steps that branch
// on it, and the receipt format after the widths are final. fwTexts is raised once connected and
// has to be lowered on each way out after that.
int FrShtrih::init(TypeDopOborudFrParam param)
{
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::init:") << srabPath;
    setFrParam(param);
    if (dopPrn)
        return initFrForDopPrn(param);
    creRegs(true);
    frNameText = QStringLiteral("ШТРИХ-ФР");
    int rc = setTables();
    if (rc != 0)
        return rc;
    rc = ShtrihLink::connect();
    if (rc != 0)
        return rc;

    fwTexts = true;
    int st = stat(QStringLiteral("FrShtrih::init")).rc;
    if (st == 88 && testProdPech(st, nullptr) == 0)
        st = stat(QStringLiteral("FrShtrih::init")).rc;
    rc = getDevType();
    if (rc != 0) {
        SysLog::logErrT(QStringLiteral("Модель и имя ФР не прочитаны. По умолчанию установлен ФР типа %1.").arg(frNameText));
        if (rc == 258 || rc == 259) {
            fwTexts = false;
            return rc;
        }
        // The model error replaces the status code and surfaces in the final return, after the
        // remaining steps have run.
        st = rc;
    } else {
        SysLog::logText(QStringLiteral("   %1ФР типа %2, модель %3.").arg(logPrefix, frNameText).arg(modelCode));
    }

    int ofdRc = 0;
    if (flFN) {
        // The reads of this step keep their defaults when they fail (the
        // name limit 40, the old OFD table); the register is usable.
        logFailedStep(QStringLiteral("Расширенный запрос"), rashZapros());
        // Relies on isMstar from getDevType. Its code is kept for the final return, while the
        // failures of the neighbouring logged steps do not reach the caller.
        ofdRc = getFrPrmOFD();
        logFailedStep(QStringLiteral("Таблица <Параметры сервера ОФД>"), tabToFile(QStringLiteral("Параметры сервера ОФД")));
        getVerFfd();
        SysLog::logText(QStringLiteral("  %1 Протокол ККТ: %2.%3 Версия ФФД: %4.")
                            .arg(logPrefix)
                            .arg(protoVer)
                            .arg(protoSub)
                            .arg(verFfdToStr(ffdVersion)));
        logFailedStep(QStringLiteral("Запрос статуса ФН"), getStatFN());
    } else {
        // Without flFN this query is expected to be refused: code 55 lets the start-up go on,
        // success ends it with 286, and another code is returned as it is.
        cmd2prlToBuf(0x01);
        const int fn = execCmd(cmdTmt, false, false);
        if (dbgOper)
            qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::init FN:") << flFN << fn;
        if (fn == 0) {
            errs.text286 = QStringLiteral(".\nТип ФП не установлен в ФН");
            fwTexts = false;
            return 286;
        }
        if (fn != 55) {
            errs.detail = QStringLiteral(".\nТип ФП не установлен в ФН");
            fwTexts = false;
            return fn;
        }
    }

    regTabsListed = false;
    fldOtrezka = -1;
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::init otrezka:") << getOtrezka() << fldOtrezka;
    const int zn = getZavNom();
    setOption();
    // The field widths are derived again from cpl and cpb as they stand after setOption, with the
    // same floors as in getDevType.
    cplFld = qMax(cpl, 40);
    cpbFld = qMax(cpb, 20);
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::init FR m n l b:") << modelCode << frNameText << cpl
                       << cpb << cplFld << cpbFld;
    // The file is created with defaults when it is absent; an existing one is not replaced.
    if (flFN && fileKesh && !fileKesh->isFileExists(optFile(QStringLiteral(".ofd")))
        && fileKesh->creFileDflt(optFile(QStringLiteral(".ofd"))) != 0)
        SysLog::logErrT(QStringLiteral("Ошибка создания файла <%1%2/Параметры сервера ОФД>").arg(logPrefix, drvName()));
    // A failed write is logged and does not stop the start-up. A successful one also takes the
    // file off the XML error list, where it is named by its path without the prmDir prefix.
    if (!writeOneField(this, mdlDsr, QStringLiteral(".mdl"), frNameText))
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::init spectab write setFile error:");
    else if (parmXml)
        parmXml->remFromErrListXml(optFile(QStringLiteral(".mdl")).mid(prmDir.size()));
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::init frzavnom:") << serialNumber;
    if (!writeOneField(this, serDsr, QStringLiteral(".ser"), serialNumber))
        qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::init zavnom setFile error:");

    // A failure to read the payment names is logged and dropped, while one in the totals below is
    // also kept in itRc for the return value.
    logFailedStep(QStringLiteral("Названия оплат"), getOpl());
    const int itRc = getItogiRegLoc();
    if (itRc != 0)
        SysLog::logErrT(QStringLiteral("%1 Ошибка чтения итогов регистрации.").arg(logPrefix));
    if (nalogi)
        nalogi->setSysNalogOblDflt(frIndex);
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::init nlg:") << setNalogi();
    if (fmtChk && fmtChk->init(this, QStringLiteral("фиск.регистратор")) == 0) {
        fwTexts = false;
        return 257;
    }
    if (fmtChk)
        fmtChk->setCp(cpl, cpb);
    qDebug().noquote() << logPrefix + QStringLiteral("FrShtrih::/init opt:") << progonLines << qrSize << cpl << cpb;
    fwTexts = false;
    // The first code that is not zero wins, in the order listed: with status 0, OFD 0, serial
    // number 88 and totals 5, testProdPech is called for 88 and the 5 is not returned.
    for (int r : {st, ofdRc, zn, itRc})
        if (r != 0)
            return r == 88 ? testProdPech(r, nullptr) : r;
    return 0;
}
