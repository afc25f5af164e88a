// FrVikiPrint: the register's status before every fiscal step, its
// identity, registration data and versions, the printer's state and the
// total of the open receipt.
#include "platform/windows/vikiprint/FrVikiPrint.h"

#include "common/CodePages.h"
#include "common/DateTimeText.h"
#include "common/SysLog.h"
#include "directories/Nalogi.h"
#include "fiscal/FrTexts.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"

#include <QDebug>

namespace {

// Asks the register for its numbers, dates, versions and masks and keeps the answers in members,
// so that reports and receipts work from the last values read. Each getter sends one or two
// requests through getMData, which leaves the answer in fields; the values are then taken by
// position, before a further request replaces them. A non-zero code goes straight back to the
// caller. stat decodes the status flags, then asks for numbers, clock and printer in a fixed order
// and stops at the first error. sostKKT asks the register nothing and only lays out what is
// already stored.
QString modelNameOf(int id)
{
    switch (id) {
    case 1: return QStringLiteral("Viki Mini");
    case 2: return QStringLiteral("Viki Tower");
    case 3: return QStringLiteral("Viki Print 57");
    case 4: return QStringLiteral("Viki Print 57+");
    case 5: return QStringLiteral("Viki Print 80+");
    default: return QStringLiteral("Viki Undef");
    }
}

// Document type of the register → receipt type of the status.
int chekTypeOf(int docType)
{
    // The index is the low half-byte of docStatus, so it can reach 15 while the table covers 0 to
    // 7. Values 8 to 15 fall to 6, the same answer as for 0 and 1. For example, 2 gives 2, 4 gives
    // 7 and 7 gives 5.
    static const int types[8] = {6, 6, 2, 3, 7, 8, 4, 5};
    return docType >= 0 && docType < 8 ? types[docType] : 6;
}

// Serves the log line of getRegNlg: names a and b come out as "a", "b", and an empty list as an
// empty text.
QString quoted(const QStringList &list)
{
    QStringList q;
    for (const QString &s : list)
        q << QLatin1Char('"') + s + QLatin1Char('"');
    return q.join(QStringLiteral(", "));
}

} // namespace

// The library call runs first, as an argument, and getMData gets its return code together with the
// call's name. After a 0 the caller reads the answer with field(). The request is cut to one byte,
// so it must lie in 0 to 255.
int FrVikiPrint::getKKTinf(int request)
{
    if (dbgProt)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getKKTinf:") << request;
    const int rc = getMData(lib()->libGetKKTInfo(static_cast<unsigned char>(request)), QStringLiteral("libGetKKTInfo"));
    if (dbgProt)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::/getKKTinf:") << rc;
    return rc;
}

int FrVikiPrint::getKKTreg(int request)
{
    if (dbgProt)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getKKTreg:") << request;
    const int rc = getMData(lib()->libGetCountersAndRegisters(static_cast<unsigned char>(request)),
                            QStringLiteral("libGetCountersAndRegisters"));
    if (dbgProt)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::/getKKTreg:") << rc;
    return rc;
}

// The name only extends the text handed to getMData, so that requests which share this one library
// call can be told apart there.
int FrVikiPrint::getECT(int request, const QString &name)
{
    return getMData(lib()->libGetInfoFromECT(static_cast<unsigned char>(request), 0, 0),
                    QStringLiteral("libGetInfoFromECT ") + name);
}

// On an error serialNumber keeps its former value; getInn and getRegNom treat their numbers the
// same way. tabToFile writes these members to the requisites table without asking the register
// again, so they have to be read before it runs.
int FrVikiPrint::getZavNom()
{
    const int rc = getKKTinf(1);
    if (rc != 0)
        return rc;
    serialNumber = QString::fromLatin1(field(1));
    SysLog::logText(tr("Заводской номер %1.").arg(serialNumber));
    if (dbgProt)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::/getZavNom:") << serialNumber;
    return 0;
}

int FrVikiPrint::getInn()
{
    const int rc = getKKTinf(3);
    if (rc != 0)
        return rc;
    inn = QString::fromLatin1(field(1));
    // The number is held twice: sostKKT and tabToFile use inn, and tellorInn has to change
    // together with it.
    tellorInn = inn;
    SysLog::logText(tr("ИНН %1.").arg(inn));
    if (dbgProt)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::/getInn:") << inn;
    return 0;
}

int FrVikiPrint::getRegNom()
{
    const int rc = getKKTinf(4);
    if (rc != 0)
        return rc;
    regNumber = QString::fromLatin1(field(1));
    SysLog::logText(tr("Регистрационный номер %1.").arg(regNumber));
    if (dbgProt)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::/getRegNom:") << regNumber;
    return 0;
}

int FrVikiPrint::getLastFiscDateTime()
{
    const int rc = getKKTinf(5);
    if (rc != 0)
        return rc;
    lastFiscDate = toDateDDMMYY(QString::fromLatin1(field(1)));
    // The time comes as six digits: 093005 is read as 09:30:05. A text that does not fit gives an
    // invalid QTime, which sostKKT then prints as nothing.
    lastFiscTime = QTime::fromString(QString::fromLatin1(field(2)), QStringLiteral("hhmmss"));
    lastDocDateTime = QDateTime(lastFiscDate, lastFiscTime);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getLastFiscDateTime:") << field(1) << field(2)
                       << lastFiscDate << lastFiscTime;
    return 0;
}

int FrVikiPrint::getVerPO()
{
    // Two requests make up one result. The model number of the first answer is held in a local
    // variable, because the second answer takes its place in fields, and the members change only
    // after both calls succeeded. A failure of the second one thus leaves the old model and
    // firmware together.
    int rc = getKKTinf(21);
    if (rc != 0)
        return rc;
    // An identifier that is no number names no model: read as 0 it would go
    // into the model table and the information report as one.
    int id = 0;
    if (field(1).trimmed().isEmpty() || !fieldNumber(1, &id))
        return unreadField(tr("Модель ККТ не прочитана из ФР"), 1);
    rc = getKKTinf(70);
    if (rc != 0)
        return rc;
    firmwareVersion = QString::fromLatin1(field(1));
    firmware = firmwareVersion;
    modelId = id;
    // A number outside 1 to 5 is still accepted: 9 is kept as modelId 9 with the name Viki Undef.
    modelName = modelNameOf(id);
    libVersion = QString::fromLatin1(libVersionText);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getVerPO:") << firmwareVersion << modelId
                       << modelName << libVersion;
    return 0;
}

int FrVikiPrint::getRegNlg()
{
    const int rc = getKKTinf(23);
    if (rc != 0)
        return rc;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getRegNlg:") << fields;
    // The masks start at field 1, so the two required ones need at least three fields. The third
    // mask is optional: with exactly three fields masks[3] stays 0 and kktModesExt is cleared.
    if (fields.size() < 3)
        return 1;
    // A mask that is no number is no mask: read as 0 it would be a register
    // with no taxation system; the masks of before stay.
    int masks[4] = {0, 0, 0, 0};
    for (int k = 1; k <= 3; ++k)
        if (k < fields.size() && !fieldNumber(k, &masks[k]))
            return unreadField(tr("Системы налогообложения и режимы работы ККТ не прочитаны из ФР"), k);
    // The members are set only after the whole loop has passed, so they never mix masks of two
    // answers. The cast keeps the low 16 bits of each.
    taxSystems = quint16(masks[1]);
    kktModes = quint16(masks[2]);
    kktModesExt = quint16(masks[3]);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getRegNlg bin kno rr:")
                       << QString::number(taxSystems, 16) << QString::number(kktModes, 16)
                       << QString::number(kktModesExt, 16);
    const QStringList sno = nalogi ? nalogi->getNamsSystNalogObl(taxSystems) : QStringList();
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getRegNlg str kno rr:")
                       << QStringLiteral("(%1) (%2)").arg(quoted(sno), quoted(getNamsRegRabKKT(kktModes)));
    return 0;
}

int FrVikiPrint::getVerFfdKktFN()
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getVerFfdKktFN:");
    int rc = getECT(1, QStringLiteral("FRVP_GIFECT_FNNOM"));
    if (rc != 0)
        return rc;
    // Has to be saved before the next getECT, whose answer also uses field 1. If that second
    // request fails, the new fnNumber stays while the version members keep their old values.
    fnNumber = QString::fromLatin1(field(1));
    rc = getECT(14, QStringLiteral("FRVP_GIFECT_FNFDKKT"));
    if (rc != 0)
        return rc;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getVerFfdKktFN ans:") << fields;
    if (fields.size() < 6)
        note = QStringLiteral("ECTinfo: мало значений.");
    // A short answer is noted but is no error: each value is taken only when its field came, and
    // the others keep what an earlier call stored. With four fields, for example, fnSoftVer, the
    // type and ffdVersion are renewed, while fnText and fnInt stay.
    const int n = fields.size();
    if (n > 1)
        fnSoftVer = QString::fromLatin1(field(1)).trimmed();
    if (n > 2) {
        fnSoftType = QString::fromLatin1(field(2));
        fnSoftTypeInt = fieldInt(2);
    }
    if (n > 3) {
        const int v = fieldInt(3);
        // Only 2 and 4 are kept; any other number, 0 and 3 included, becomes 1. The value matters
        // beyond the report, since regTovar checks marks only when it is 4.
        ffdVersion = v == 2 || v == 4 ? v : 1;
    }
    if (n > 4)
        fnText = QString::fromLatin1(field(4));
    if (n > 5)
        fnInt = fieldInt(5);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getVerFfdKktFN:") << fnNumber << fnSoftVer
                       << fnSoftTypeInt << ffdVersion << fnText << fnInt;
    return 0;
}

int FrVikiPrint::getStatInfObm()
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getStatInfObm:");
    const int rc = getECT(7, QStringLiteral("FRVP_GIFECT_STATIO"));
    if (rc != 0)
        return rc;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getStatInfObm anslist:") << fields;
    // A count that is no number is no count: read as 0 it would tell that
    // nothing waits for the operator; the state of before stays.
    int v[4] = {0, 0, 0, 0};
    for (int k = 1; k <= 3; ++k)
        if (!fieldNumber(k, &v[k]))
            return unreadField(tr("Состояние обмена с ОФД не прочитано из ФР"), k);
    // Set together after all three counts were read. sostKKT tests ofdStatus bit by bit and shows
    // ofdFirst and ofdDateTime only when ofdCount is above zero.
    ofdStatus = v[1];
    ofdCount = v[2];
    ofdFirst = v[3];
    ofdDateTime = QDateTime(toDateDDMMYY(QString::fromLatin1(field(4))),
                            QTime::fromString(QString::fromLatin1(field(5)), QStringLiteral("hhmmss")));
    return 0;
}

// Date and time are stored apart and joined in sostKKT, which prints them in the registration
// section.
int FrVikiPrint::getLastRegDT()
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getLastRegDT:");
    const int rc = getECT(4, QStringLiteral("FRVP_GIFECT_REGDT"));
    if (rc != 0)
        return rc;
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getLastRegDT anslist:") << fields;
    regDate = toDateDDMMYY(QString::fromLatin1(field(1)));
    regTime = QTime::fromString(QString::fromLatin1(field(2)), QStringLiteral("hhmmss"));
    return 0;
}

int FrVikiPrint::getPrnStat()
{
    // Cleared before the request, so that a failed call or an unreadable answer does not leave the
    // trouble of an earlier check behind.
    prnFlags = 0;
    prnCode = 0;
    if (dbgProt)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getPrnStat:");
    const int rc = getMData(lib()->libGetPrinterStatus(), QStringLiteral("libGetPrinterStatus"));
    if (rc != 0)
        return rc;
    // Flags that are no number tell nothing of the printer: read as 0 they
    // would be a printer without trouble.
    int flags = 0;
    if (!fieldNumber(1, &flags))
        return unreadField(tr("Состояние принтера не прочитано из ФР"), 1);
    if (flags == 0) {
        if (dbgProt)
            qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getPrnStat err:") << 0 << 0;
        return 0;
    }
    // Several flags can be set at once but one code is returned, so the order of the tests is the
    // order of importance: 4, 2, 8, 128, 1. Flags 5, which is 4 and 1, give 224 and not 222.
    int code = 227;
    if (flags & 4)
        code = 224;
    else if (flags & 2)
        code = 223;
    else if (flags & 8)
        code = 225;
    else if (flags & 128)
        code = 226;
    else if (flags & 1)
        code = 222;
    // 227 means that none of the tested bits was set. Flags 16, for example, count as no trouble:
    // the result is 0 and prnFlags stays 0 too.
    if (code == 227)
        return 0;
    prnFlags = flags;
    prnCode = code;
    if (dbgProt)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::getPrnStat err:") << flags << code;
    return code;
}

// Returns a copy of frStat; its rc tells whether the rest can be used. The steps fill shared
// members as they go, so after an early return the shift and receipt state may be new while the
// later values are not.
FrTypeStat FrVikiPrint::stat(QString caller)
{
    if (dbgProt)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::stat:") << caller;
    frStat.rc = 0;
    frStat.fnPresent = 0;
    frStat.shiftState = 0;
    frStat.chekState = 0;
    frStat.chekType = 0;
    frStat.errFlags = 0;
    frStat.rcBak = 0;
    // -1 stands for no document number. It is replaced only near the end, so it remains after
    // every early return.
    frStat.lastFd = -1;
    const int rc = lib()->getStatusFlags(&fatalStatus, &curFlags, &docStatus);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::stat StatusFlags:") << QString::number(fatalStatus, 16)
                       << QString::number(curFlags, 16) << QString::number(docStatus, 16);
    // in every mode: out of fiscal mode the words of a failed call are
    // those of an earlier status
    if (rc != 0) {
        frStat.rc = rc;
        return frStat;
    }
    if (curFlags & 2) {
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::stat cfs:") << tr("Нефискальный режим");
        // Here the flag is only cleared. It decides below whether the shift number is asked for,
        // and in sostKKT whether the registration section is shown.
        flFN = false;
    }
    if (curFlags & 4) {
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::stat cfs:") << tr("Смена открыта");
        frStat.shiftState = 1;
        shiftOpen = true;
    } else {
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::stat cfs:") << tr("Смена закрыта");
        frStat.shiftState = 0;
        shiftOpen = false;
    }
    if (curFlags & 8) {
        // Bit 8 is handled after the open-shift bit because it overrides shiftState but not
        // shiftOpen. With curFlags 12 the shift is open, shiftState is 2 and errFlags is 32. The
        // reason goes to rcBak and not to rc, so the status is still read to its end.
        frStat.errFlags += 32;
        frStat.shiftState = 2;
        frStat.rcBak = Rc24Hours;
    }
    // The byte holds two values: the upper half is the stage of the document, the lower half its
    // type. 0x12 gives state 0x10 and type 2, an open receipt of type 2.
    const int state = docStatus & 0xF0;
    const int type = docStatus & 0x0F;
    if (state != 0) {
        frStat.chekState = 1;
        chekOpen = true;
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::stat chekotkr dflt:") << state;
    } else {
        frStat.chekState = 0;
        chekOpen = false;
    }
    frStat.chekType = chekTypeOf(type);
    // Type 0 means no document, whatever the upper half says: 0x10 first sets the receipt open,
    // and this takes it back.
    if (type == 0) {
        frStat.chekState = 0;
        chekOpen = false;
    }
    qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::stat stat tip") << frStat.chekState
                       << frStat.chekType;
    int r = NextChekNom();
    if (r != 0) {
        frStat.rc = r;
        return frStat;
    }
    if (flFN) {
        r = getCurZNom();
        if (r != 0) {
            frStat.rc = r;
            return frStat;
        }
    } else {
        // Out of fiscal mode the register is not asked for a shift number; fixed values stand in,
        // so that the status can go on.
        curSmena = 0;
        lastSmena = 1;
        frStat.lastShift = 1;
    }
    r = getPiritDateTime();
    if (r != 0) {
        frStat.rc = r;
        return frStat;
    }
    frStat.drawer = 0;
    frStat.fdCount = 0;
    // A printer trouble ends the status with its code, 222 to 226, as rc. The document number,
    // fiscal sign and time below are then not copied to frStat.
    r = getPrnStat();
    if (r != 0) {
        frStat.rc = r;
        return frStat;
    }
    frStat.lastFd = lastFdNom;
    frStat.fiscalSign = fiscalSign;
    if (dbgProt)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::/stat:") << frStat.rc << frStat.lastChek
                           << frStat.lastFd;
    if (frStat.lastFd != -1 && nastrterm
        && nastrterm->getOption(QStringLiteral("номер чека")) == QStringLiteral("номер ФД")) {
        // When the setting asks for it, the fiscal document number replaces the receipt number:
        // after document 57 the last receipt is 57 and the next one 58. All three values must
        // change together.
        lastChekNom = frStat.lastFd;
        nextChekNom = frStat.lastFd + 1;
        frStat.lastChek = frStat.lastFd;
    }
    frStat.dateTime = piritDateTime;
    return frStat;
}

int FrVikiPrint::CheckSum()
{
    const int rc = getMData(lib()->libGetReceiptData(1), QStringLiteral("libGetReceiptData FRVP_GRD_CUR:"));
    if (rc != 0)
        return rc;
    bool ok = false;
    // Format 4 is the one regTovar uses in the other direction for a price, so the text of the
    // answer becomes a whole number in kopecks.
    curChekSum = TabDsr::strToInt(QString::fromLatin1(field(1)), 4, &ok);
    if (dbgProt)
        qDebug().noquote() << tabPrefix + QStringLiteral("FrVikiPrint::CheckSum:") << curChekSum << field(1);
    return 0;
}

// Every line comes from members, so their getters must have run before. The sostFR branch of
// tabProg renews the status, the exchange state and the dates; the serial number, versions, model
// and masks are shown as earlier calls left them.
void FrVikiPrint::sostKKT()
{
    QStringList &l = sostLines;
    l.clear();
    l << QStringLiteral("1. ВЕРСИЯ  ПО ККМ") << QStringLiteral("Серийный номер: ") + serialNumber
      << QStringLiteral("Наименование: ") + frName() << QStringLiteral("Версия ПО:       ") + firmwareVersion
      << QStringLiteral(" ");
    l << QStringLiteral("2. ТИП УСТРОЙСТВА") << QStringLiteral("Имя устройства: ") + frName()
      << QStringLiteral("Номер модели: ") + QString::number(modelId) << QStringLiteral("Название модели: ") + modelName
      << QStringLiteral("Драйвер: ") + libVersion << QStringLiteral(" ");
    l << QStringLiteral("3. Состояние ФН")
      << QStringLiteral("Состояние смены: ") + (shiftOpen ? QStringLiteral("открыта") : QStringLiteral("закрыта"))
      << QStringLiteral("Дата и время последнего документа: ") + lastFiscDate.toString(QStringLiteral("dd-MM-yy "))
             + lastFiscTime.toString(QStringLiteral("hh:mm"))
      << QStringLiteral("Номер ФН: ") + fnNumber << QStringLiteral("Номер последнего ФД: ") + QString::number(lastFd)
      << QStringLiteral(" ");
    l << QStringLiteral("4. Версия ФН") << QStringLiteral("Версия программного обеспечения ФН: ") + fnSoftVer
      << QStringLiteral("Тип программного обеспечения ФН: ") + fnSoftType << QStringLiteral(" ");
    l << QStringLiteral("5. Версия ФФД") << QStringLiteral("Версия ФФД ФН: ") + verFfdToStr(ffdVersion)
      << QStringLiteral(" ");
    l << QStringLiteral("6. Статус информационного обмена") << QStringLiteral("Статус инф.обмена:");
    // The place in this array is the bit number in ofdStatus, so the order must not change. A
    // status of 5 has bits 0 and 2 set and adds the first and the third text.
    static const char *const bits[6] = {"   транспортное соединение установлено", "   есть сообщение для передачи в ОФД",
                                        "   ожидание ответного сообщения (квитанции) от ОФД", "   есть команда от ОФД",
                                        "   изменились настройки соединения с ОФД",
                                        "   ожидание ответа на команду от ОФД"};
    for (int i = 0; i < 6; ++i)
        if (ofdStatus & (1 << i))
            l << QString::fromUtf8(bits[i]);
    l << QStringLiteral("Количество сообщений для передачи в ОФД: .........") + QString::number(ofdCount);
    if (ofdCount > 0)
        l << QStringLiteral("Номер документа для ОФД первого в очереди: .......") + QString::number(ofdFirst)
          << QStringLiteral("Дата, время документа для ОФД первого  в очереди: ")
                 + ofdDateTime.toString(QStringLiteral("dd-MM-yy hh:mm"));
    // The registration data belong to fiscal mode only; otherwise the report ends after section 6.
    if (!flFN)
        return;
    l << QStringLiteral(" ") << QStringLiteral("7. Итоги регистрации")
      << QStringLiteral("Дата и время: ") + QDateTime(regDate, regTime).toString(QStringLiteral("yyyy-MM-dd hh:mm"))
      << QStringLiteral("ИНН: ") + inn << QStringLiteral("Регистрационный номер ККТ: ") + regNumber;
    const QStringList sno = nalogi ? nalogi->getNamsSystNalogObl(taxSystems) : QStringList();
    // One taxation system goes on the heading's own line. Several follow below it, indented, and
    // with none the heading stands alone.
    if (sno.size() == 1) {
        l << QStringLiteral("Код налогообложения: ") + sno.first();
    } else {
        l << QStringLiteral("Код налогообложения: ");
        for (const QString &n : sno)
            l << QStringLiteral("    ") + n;
    }
    l << QStringLiteral("Режим работы ККТ: ");
    for (const QString &n : getNamsRegRabKKT(kktModes))
        l << QStringLiteral("    ") + n;
    const QStringList ext = getNamsExtRabKKT(kktModesExt);
    if (!ext.isEmpty()) {
        l << QStringLiteral("Доп. режим работы ККТ: ");
        for (const QString &n : ext)
            l << QStringLiteral("    ") + n;
    }
}
