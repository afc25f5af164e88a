// The Mercury-119F driver's status: the status block of every answer, the
// fiscal storage's state, versions and exchange, the status record, the
// identification, the state report, and the error model.
#include "devices/mercury/FrMerkurFn.h"

#include "common/CodePages.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/Nalogi.h"
#include "fiscal/FrTexts.h"
#include "settings/NastrTerm.h"

#include <QDebug>
#include <QFile>

namespace {

// Reads n bytes from pos, lowest first: 2C 01 gives (1 << 8) | 0x2C = 300. Bytes past the end
// count as zero, so the same field cut after 2C would read as 44. That is why getStatFN and
// readShiftState check the length before they call it.
quint32 le(const QByteArray &b, int pos, int n)
{
    quint32 v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | (pos + i < b.size() ? uchar(b.at(pos + i)) : 0u);
    return v;
}

// Turns a fixed-width field into text. Only the zeros at the end are dropped, since they are
// padding; blanks at both ends go after the conversion from code page 866.
QString ibmText(const QByteArray &b)
{
    QByteArray t = b;
    while (!t.isEmpty() && t.endsWith('\0'))
        t.chop(1);
    return fromI866ToUnicode(t).trimmed();
}

// The phase is compared as a whole number, not bit by bit. An unlisted one gives an empty name,
// and the reports then show the label alone.
QString phaseName(int p)
{
    switch (p) {
    case 0: return QStringLiteral("настройка ФН");
    case 1: return QStringLiteral("готовность к фискализации");
    case 3: return QStringLiteral("фискальный режим");
    case 7: return QStringLiteral("постфискальный режим");
    case 15: return QStringLiteral("чтение данных из архива ФН");
    default: return QString();
    }
}

// The index is the bit number in obmStat, so the order matters: 5 (binary 101) selects the first
// and third texts. Both loops over this table run to 6 and must change together with it.
const char *const kObmBits[] = {
    "   транспортное соединение установлено",
    "   есть сообщение для передачи в ОФД",
    "   ожидание ответного сообщения (квитанции) от ОФД",
    "   есть команда от ОФД",
    "   изменились настройки соединения с ОФД",
    "   ожидание ответа на команду от ОФД",
};

// A label line, then the names: one name on the label's line, any other
// count each on its own line after four blanks.
void namesLines(QStringList *out, const QString &label, const QStringList &names)
{
    // An empty list does not take this branch: it leaves the label alone on its line, with nothing
    // below.
    if (names.size() == 1) {
        *out << label + names.first();
        return;
    }
    *out << label;
    for (const QString &n : names)
        *out << QStringLiteral("    ") + n;
}

} // namespace

// Unpacks the two status words that cmd holds; it sends nothing itself. Call it straight after an
// exchange, also a failed one, so that the flags belong to that command.
void FrMerkurFn::getStatRpl()
{
    statKKT = cmd.statKKT;
    mmpl = (statKKT & 0x02) ? 57 : 80;
    protNoConfirm = statKKT & 0x80;
    // This flag is inverted: the bit is set when testing is off. The printer error and the cutter
    // below are inverted too. For example, statObor 0x0D (binary 01101) means display ready,
    // drawer sensor closed, main mode, no printer error, cutter on and paper present.
    testOn = !(statKKT & 0x8000);
    statObor = cmd.statObor;
    dpReady = statObor & 0x01;
    djaOpen = statObor & 0x02;
    mainMode = statObor & 0x04;
    prnErr = !(statObor & 0x08);
    cutterOn = !(statObor & 0x10);
    paperEnd = statObor & 0x20;
    if (dbg)
        qDebug().noquote() << tabPrefix
                                  + QStringLiteral("FrMerkurFn::/getStatRpl statKKT mmpl prot test statObor dp dja reg err nog bum:")
                           << QString::number(statKKT, 2) << mmpl << protNoConfirm << testOn
                           << QString::number(statObor, 2) << dpReady << djaOpen << mainMode << prnErr << cutterOn
                           << paperEnd;
}

// Reads parameter 200, a block with fixed offsets: five single-byte states, four bytes of time,
// sixteen of storage number and four of last document number, 29 in all. The members change only
// after the length check, so a failed read leaves the previous state whole.
int FrMerkurFn::getStatFN()
{
    QByteArray v;
    const int rc = cmd.getParamKKT(200, &v);
    getStatRpl();
    if (rc != 0)
        return rc;
    // A state cut before its last document number is no state: the missing
    // bytes would read as a smaller number.
    if (v.size() < 29)
        return FrMerk119FnCmd::ErrParamLen;
    fnPhase = int(le(v, 0, 1));
    fnDoc = int(le(v, 1, 1));
    fnDocData = int(le(v, 2, 1));
    fnShift = int(le(v, 3, 1));
    fnWarn = int(le(v, 4, 1));
    fnLastDocTime = le(v, 5, 4);
    // The storage's time gets the same shift by timeZone as the clock in getDateTime, so the two
    // can be compared.
    fnLastDocDt = utcToLocal(QDateTime::fromSecsSinceEpoch(fnLastDocTime), timeZone);
    fnNumber = ibmText(v.mid(9, 16));
    fnLastFd = le(v, 25, 4);
    return 0;
}

// The first 16 bytes are the version text and the next one is the type: 0 means a debug storage,
// other values a serial one.
int FrMerkurFn::getVerFN()
{
    QByteArray v;
    const int rc = cmd.getParamKKT(203, &v);
    getStatRpl();
    if (rc != 0)
        return rc;
    fnVersion = ibmText(v.left(16));
    fnSoftType = int(le(v, 16, 1));
    fnSoftTypeText = fnSoftType ? QStringLiteral("серийная") : QStringLiteral("отладочная");
    return 0;
}

// Reads the state of the exchange with the OFD: the flags, the reading state, the number of
// waiting documents, and the number and time of the first of them. tabProg calls it before an
// exchange to learn whether there is anything to send.
int FrMerkurFn::getStatInfObm()
{
    QByteArray v;
    const int rc = cmd.getParamKKT(204, &v);
    getStatRpl();
    if (rc != 0)
        return rc;
    obmStat = int(le(v, 0, 1));
    obmRead = int(le(v, 1, 1));
    obmCount = int(le(v, 2, 2));
    obmFirst = le(v, 4, 4);
    obmFirstDt = QDateTime::fromSecsSinceEpoch(le(v, 8, 4));
    // The same three values are kept under a second set of names; a change to the reading above
    // must keep both sets equal.
    ofdCount = obmCount;
    ofdFirst = int(obmFirst);
    ofdDateTime = obmFirstDt;
    return 0;
}

// Hands back the raw answer for stat to take apart: byte 0 tells whether the shift is open, bytes
// 1 and 2 hold the shift number, bytes 3 and 4 the last receipt number. That makes the five bytes
// checked below.
int FrMerkurFn::readShiftState(QByteArray *v)
{
    const int rc = cmd.getParamKKT(206, v);
    getStatRpl();
    if (rc != 0)
        return rc;
    // A state cut before the last receipt number is no state: the missing
    // bytes would read as a closed shift, shift 0 or receipt 0.
    if (v->size() < 5) {
        qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::stat paramteksmen err:")
                           << QStringLiteral("\"%1\"").arg(QString::fromLatin1(v->toHex()));
        return FrMerk119FnCmd::ErrParamLen;
    }
    return 0;
}

// Collects the register's state in steps: clock, shift and receipt, equipment, storage, versions,
// exchange queue. The first failing exchange puts its code in st.rc and ends the call. Errors of
// paper and printer do not end it; they go to rcBak and errFlags.
FrTypeStat FrMerkurFn::stat(QString caller)
{
    qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::stat:") << caller;
    // st refers to the member frStat, so fields that are not reset here keep the values of the
    // previous call when a step fails. Check rc before using the others.
    FrTypeStat &st = frStat;
    st.rc = 0;
    st.errFlags = 0;
    st.rcBak = 0;
    st.fdCount = 0;
    int rc = getDateTime();
    if (rc != 0) {
        st.rc = rc;
        return st;
    }
    st.date = frDate;
    st.time = frTime;

    QByteArray v;
    rc = readShiftState(&v);
    if (rc != 0) {
        st.rc = rc;
        return st;
    }
    st.shiftState = 0;
    smenaOpen = false;
    const int n = int(le(v, 1, 2));
    curSmena = n;
    // The register gives the current shift number, while lastShift is the last closed one: number
    // 12 with an open shift gives lastShift 11, with a closed shift 12. curSmena is 12 in both
    // cases.
    if (le(v, 0, 1) != 0) {
        st.lastShift = n - 1;
        st.shiftState = 1;
        smenaOpen = true;
    } else {
        st.lastShift = n;
    }
    lastChekNo = int(le(v, 3, 2));
    st.lastChek = lastChekNo;
    if (dbg)
        dbgLine("stat lastchek:", QString::number(lastChekNo));
    st.drawer = djaOpen ? 1 : 0;
    // The flags come from the answer to readShiftState, the latest exchange so far. Paper is
    // tested first, so when both bits report trouble the operator gets the paper error, and
    // errFlags grows by one, not two.
    if (paperEnd) {
        st.rcBak = ErrPaper;
        ++st.errFlags;
    } else if (prnErr) {
        st.rcBak = ErrPrinter;
        ++st.errFlags;
    }

    rc = getStatFN();
    if (rc != 0) {
        st.rc = rc;
        return st;
    }
    // Phases 1, 3, 7 and 15 have at least one of the two low bits set and count as a storage in
    // place; phase 0 does not. An open receipt is reported only when this holds as well.
    st.fnPresent = (fnPhase & 0x03) ? 1 : 0;
    st.chekState = st.fnPresent && (fnDoc & 0x04) ? 1 : 0;
    st.lastFd = int(fnLastFd);
    st.fiscalSign = fiscalSign;
    lastFd = fnLastFd;
    // With this option the fiscal document number replaces the receipt number taken from the shift
    // state, so the block must stay after both reads: fnLastFd 152 gives last receipt 152 and next
    // 153. Without it nextChekNo is left alone.
    if (nastrterm && nastrterm->getOption(QStringLiteral("номер чека")) == QStringLiteral("номер ФД")) {
        lastChekNo = int(fnLastFd);
        st.lastChek = lastChekNo;
        nextChekNo = lastChekNo + 1;
    }
    rc = getVerFN();
    if (rc == 0)
        rc = getStatInfObm();
    if (rc != 0) {
        st.rc = rc;
        return st;
    }
    st.fdCount = obmCount;
    if (dbg) {
        printSost();
        printStatInfObm();
    }
    // verPo and buildNo are not read here; they are what getDevType stored, for example "2.5" and
    // "17" giving "2.5_17".
    firmware = verPo + QLatin1Char('_') + buildNo;
    return st;
}

// Wraps a bare code in a fresh status, leaving frStat as it was.
FrTypeStat FrMerkurFn::errToStat(int rc)
{
    FrTypeStat st;
    st.rc = rc;
    return st;
}

// Determines the fiscal data format versions of the register and the storage. Errors are not
// returned: a failed or empty answer counts as version 1. It needs verPo, so getDevType has to run
// before it.
void FrMerkurFn::getVerFfd()
{
    QByteArray v214, v215;
    ffdKkt = cmd.getParamKKT(214, &v214) == 0 && !v214.isEmpty() ? uchar(v214.at(0)) : 1;
    const int rc215 = cmd.getParamKKT(215, &v215);
    ffdFn = rc215 == 0 && !v215.isEmpty() ? uchar(v215.at(0)) : 1;
    SysLog::logText(QStringLiteral("   ФР типа %1. ФФД ККТ %2 %3. ФФД ФН %4 %5.")
                        .arg(frNameText, verFfdToStr(ffdKkt), QString::fromLatin1(v214.toHex()),
                             verFfdToStr(ffdFn), QString::fromLatin1(v215.toHex())));
    if (dbg)
        dbgLine("/getVerFfd fdfn:", QStringLiteral("%1 %2 %3").arg(rc215).arg(QString::fromLatin1(v215.toHex())).arg(ffdFn));
    // The answer to parameter 214 has served the log alone; the register's version is now decided
    // by the firmware text. "2.5" contains "2." and sets both versions to 2, while "1.7" leaves 1
    // here and keeps the storage's own answer.
    ffdKkt = 1;
    if (verPo.contains(QStringLiteral("2."))) {
        ffdKkt = 2;
        ffdFn = 2;
    }
    ffdVersion = ffdKkt;
    SysLog::logText(QStringLiteral("   ФР типа %1. ФФД ККТ по версии ПО %2. Версия ПО %3")
                        .arg(frNameText, verFfdToStr(ffdKkt), verPo));
}

// Identifies the register from one answer with fixed offsets: serial number at 5, maker at 55,
// version in bytes 85 and 86, build number at 87. It then loads the device parameters; a failure
// there is returned although the identification is already stored.
int FrMerkurFn::getDevType()
{
    QByteArray a;
    int rc = cmd.verPoFR(&a);
    qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::getDevType rc ba:") << rc << a.size()
                       << QString::fromLatin1(a.toHex());
    getStatRpl();
    qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::getDevType stat:") << rc;
    if (rc != 0)
        return rc;
    modelNo = 4;
    frNameText = QStringLiteral("Меркурий-119Ф");
    serialNumber = ibmText(a.mid(5, 20));
    maker = ibmText(a.mid(55, 30));
    // The two version bytes are joined as decimal numbers: 2 and 5 give "2.5". getVerFfd searches
    // this text, so its form matters.
    verPo = QStringLiteral("%1.%2").arg(le(a, 85, 1)).arg(le(a, 86, 1));
    buildNo = QString::number(le(a, 87, 2));
    rc = readPrmKKM();
    qDebug().noquote() << tabPrefix + QStringLiteral("FrMerkurFn::getDevType prm:") << rc;
    if (rc != 0)
        return rc;
    cpl = 40;
    cpb = 40;
    // Depends on the tapeWidth that readPrmKKM has just set, so it cannot move above that call.
    boldAttr = tapeWidth == 0 ? 16 : 17;
    return 0;
}

void FrMerkurFn::outDevType()
{
    const QStringList l{
        QStringLiteral(">>>>>> ВЕРСИЯ  ПО ККМ "),
        QStringLiteral("Серийный номер: ") + serialNumber,
        QStringLiteral("Наименование:   ") + frNameText,
        QStringLiteral("Изготовитель:   ") + maker,
        QStringLiteral("Версия ПО:      ") + verPo,
        QStringLiteral("Номер сборки ПО:") + buildNo,
        QStringLiteral(">>>>>> ТИП УСТРОЙСТВА "),
        QStringLiteral("Имя устройства: ") + frNameText,
        QStringLiteral("Номер модели:   ") + QString::number(modelNo),
    };
    for (const QString &s : l)
        qDebug().noquote() << s;
}

// The return value is 1 in either case; success has to be read from rekv->rc. After an error the
// other fields of rekv are left untouched.
int FrMerkurFn::getLastFdRekv(FrTypeFdRekv *rekv)
{
    const int rc = getStatFN();
    rekv->rc = rc;
    if (rc == 0) {
        rekv->fdNumber = int(fnLastFd);
        rekv->date = fnLastDocDt.date();
        rekv->time = fnLastDocDt.time();
        rekv->fnNumber = fnNumber;
    }
    return 1;
}

// Builds the report from the members alone and asks the register nothing. The caller refreshes
// them first, as tabProg does with the exchange, storage and version reads. The list is cleared at
// the start, so calls do not add up.
void FrMerkurFn::toSostStat()
{
    QStringList &l = sostList;
    const QString sep = QStringLiteral(" ");
    l.clear();
    l << QStringLiteral("1. ВЕРСИЯ  ПО ККМ") << QStringLiteral("Серийный номер: ") + serialNumber
      << QStringLiteral("Наименование: ") + frNameText << QStringLiteral("Изготовитель: ") + maker
      << QStringLiteral("Версия ПО: ") + verPo << QStringLiteral("Номер сборки ПО: ") + buildNo << sep;
    l << QStringLiteral("2. ТИП УСТРОЙСТВА") << QStringLiteral("Имя устройства: ") + frNameText
      << QStringLiteral("Номер модели: ") + QString::number(modelNo) << sep;
    const QString warn = flagPredForFN(unsigned(fnWarn));
    l << QStringLiteral("3. Состояние ФН") << QStringLiteral("Состояние фазы жизни: ") + phaseName(fnPhase)
      << QStringLiteral("Текущий документ: ") + fnDocName(fnDoc)
      << QStringLiteral("Данные документа: ") + (fnDocData ? QStringLiteral("данные получены") : QStringLiteral("нет данных"))
      << QStringLiteral("Состояние смены: ") + (fnShift ? QStringLiteral("открыта") : QStringLiteral("закрыта"))
      << QStringLiteral("Флаги предупреждения: ") + (warn.isEmpty() ? QStringLiteral("нет") : warn);
    if (fnDocData)
        l << QStringLiteral("Дата и время последнего документа: ") + fnLastDocDt.toString(QStringLiteral("dd-MM-yy hh:mm"));
    l << QStringLiteral("Номер ФН: ") + fnNumber << QStringLiteral("Номер последнего ФД: ") + QString::number(fnLastFd)
      << sep;
    l << QStringLiteral("4. Версия ФН") << QStringLiteral("Версия программного обеспечения ФН: ") + fnVersion
      << QStringLiteral("Тип программного обеспечения ФН: ") + fnSoftTypeText << sep;
    l << QStringLiteral("5. Версия ФФД") << QStringLiteral("Версия ФФД ККТ: ") + verFfdToStr(ffdKkt)
      << QStringLiteral("Версия ФФД ФН: ") + verFfdToStr(ffdFn) << sep;
    l << QStringLiteral("6. Статус информационного обмена") << QStringLiteral("Статус инф.обмена:");
    for (int b = 0; b < 6; ++b)
        if (obmStat & (1 << b))
            l << QString::fromUtf8(kObmBits[b]);
    l << QStringLiteral("Состояние чтения сообщения для ОФД: ") + (obmRead ? QStringLiteral("да") : QStringLiteral("нет"))
      << QStringLiteral("Количество сообщений для передачи в ОФД: ") + QString::number(obmCount);
    // With an empty queue there is no first document, so its number and time are left out.
    if (obmCount != 0)
        l << QStringLiteral("Документ для ОФД первый в очереди:") << QStringLiteral("  Номер: ") + QString::number(obmFirst)
          << QStringLiteral("  Дата, время: ") + obmFirstDt.toString(QStringLiteral("dd-MM-yy hh:mm"));
    l << sep;
    l << QStringLiteral("7. Состояние ККТ") << QStringLiteral("Ширина ленты: ") + QString::number(mmpl)
      << QStringLiteral("Протокол: ") + (protNoConfirm ? QStringLiteral("без подтверждения") : QStringLiteral("с подтверждением"))
      << QStringLiteral("Тестирование оборудования: ") + (testOn ? QStringLiteral("включено") : QStringLiteral("выключено"))
      << sep;
    l << QStringLiteral("8. Состояние оборудования")
      << QStringLiteral("Готовность дисплея покупателя: ") + (dpReady ? QStringLiteral("Да") : QStringLiteral("Нет"))
      << QStringLiteral("Состояние датчика денежного ящика: ") + (djaOpen ? QStringLiteral("Разомкнут") : QStringLiteral("Замкнут"))
      << QStringLiteral("Режим работы: ") + (mainMode ? QStringLiteral("Основной") : QStringLiteral("Технологический"))
      << QStringLiteral("Ошибка принтера: ") + (prnErr ? QStringLiteral("Ошибка") : QStringLiteral("Нет"))
      << QStringLiteral("Отрезной нож: ") + (cutterOn ? QStringLiteral("Включен") : QStringLiteral("Выключен"))
      << QStringLiteral("Конец бумаги принтера: ") + (paperEnd ? QStringLiteral("Да") : QStringLiteral("Нет"));
    // The registration totals are listed in phase 3 alone, the fiscal mode. They come from members
    // filled elsewhere, not from the reads that tabProg makes before the report.
    if (fnPhase == 3) {
        l << sep << QStringLiteral("9. Итоги регистрации")
          << QStringLiteral("Дата и время: ") + regDt.toString(QStringLiteral("yyyy-MM-dd hh:mm"))
          << QStringLiteral("ИНН: ") + inn << QStringLiteral("Регистрационный номер ККТ: ") + regRnm;
        // Without a tax table the list is empty, and namesLines prints the label alone.
        namesLines(&l, QStringLiteral("Код налогообложения: "),
                   nalogi ? nalogi->getNamsSystNalogObl(taxSystems) : QStringList());
        namesLines(&l, QStringLiteral("Режим работы ККТ: "), getNamsRegRabKKT(regModes));
        l << QStringLiteral("Расширенные признаки работы ККТ: ");
        for (const QString &n : getNamsExtRabKKT(regExtModes))
            l << QStringLiteral("    ") + n;
    }
}

void FrMerkurFn::printSost()
{
    // 34 is the length of the longest label below, so the colons line up; a longer label would not
    // be cut but would push its colon to the right.
    auto line = [](const QString &label, const QString &value) {
        qDebug().noquote() << label.rightJustified(34) + QStringLiteral(": ") + value;
    };
    qDebug().noquote() << "--------------------- Информация о состоянии ---------------------";
    qDebug().noquote() << "Состояние ККТ.";
    line(QStringLiteral("Ширина ленты"), QString::number(mmpl));
    line(QStringLiteral("Протокол"), protNoConfirm ? QStringLiteral("без подтверждения") : QStringLiteral("с подтверждением"));
    line(QStringLiteral("Тестирование оборудования"), testOn ? QStringLiteral("включено") : QStringLiteral("выключено"));
    qDebug().noquote() << "Состояние оборудования.";
    line(QStringLiteral("Готовность дисплея покупателя"), dpReady ? QStringLiteral("Да") : QStringLiteral("Нет"));
    line(QStringLiteral("Состояние датчика денежного ящика"), djaOpen ? QStringLiteral("Разомкнут") : QStringLiteral("Замкнут"));
    line(QStringLiteral("Режим работы"), mainMode ? QStringLiteral("Основной") : QStringLiteral("Технологический"));
    line(QStringLiteral("Ошибка принтера"), prnErr ? QStringLiteral("Ошибка") : QStringLiteral("Нет"));
    line(QStringLiteral("Отрезной нож"), cutterOn ? QStringLiteral("Включен") : QStringLiteral("Выключен"));
    line(QStringLiteral("Конец бумаги принтера"), paperEnd ? QStringLiteral("Да") : QStringLiteral("Нет"));
    qDebug().noquote() << "Состояние ФН.";
    line(QStringLiteral("Состояние фазы жизни"), phaseName(fnPhase));
    line(QStringLiteral("Текущий документ"), fnDocName(fnDoc));
    line(QStringLiteral("Состояние смены"), fnShift ? QStringLiteral("открыта") : QStringLiteral("закрыта"));
    line(QStringLiteral("Номер ФН"), fnNumber);
    line(QStringLiteral("Номер последнего ФД"), QString::number(fnLastFd));
    qDebug().noquote() << "Версия ФН.";
    line(QStringLiteral("Версия программного обеспечения ФН"), fnVersion);
    line(QStringLiteral("Тип программного обеспечения ФН"), fnSoftTypeText);
    qDebug().noquote() << "Версия ФФД.";
    line(QStringLiteral("Версия ФФД ККТ"), verFfdToStr(ffdKkt));
    line(QStringLiteral("Версия ФФД ФН"), verFfdToStr(ffdFn));
    qDebug().noquote() << "------------------------------------------------------------------";
}

// Unlike toSostStat it prints the first document's number and time even when the queue is empty,
// so look at the count before reading them.
void FrMerkurFn::printStatInfObm()
{
    qDebug().noquote() << "--------------------- Статус информационного обмена ---------------------";
    for (int b = 0; b < 6; ++b)
        if (obmStat & (1 << b))
            qDebug().noquote() << QString::fromUtf8(kObmBits[b]);
    qDebug().noquote() << "Состояние чтения сообщения для ОФД:" << (obmRead ? "да" : "нет");
    qDebug().noquote() << "Количество сообщений для передачи в ОФД:" << obmCount;
    qDebug().noquote() << "Номер документа для ОФД первого в очереди:" << obmFirst;
    qDebug().noquote() << "Дата, время документа для ОФД первого в очереди:"
                       << obmFirstDt.toString(QStringLiteral("dd-MM-yy hh:mm"));
}

// ---- errors ----

void FrMerkurFn::setErrList()
{
    // Loads the texts that getErrText searches. A file that does not open is no failure of the
    // driver: errNoFile makes getErrText answer with the bare code.
    QFile f(srabPath + QStringLiteral("/err/frmerkurfn.err"));
    if (!f.open(QIODevice::ReadOnly)) {
        errNoFile = true;
    } else {
        QString text = QString::fromUtf8(f.readAll());
        // A byte order mark left in place would take one of the first four characters, and the
        // code on the first line would not be recognised.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        text.replace(QStringLiteral("\r"), QString());
        // The lines are added to errList, not put in its place; after a second call getErrText
        // still finds the earlier copy first.
        errList += text.split(QLatin1Char('\n'));
        errNoFile = false;
    }
    if (dbg) {
        dbgLine("setErrList:", f.fileName());
        dbgLine("setErrList: errNoFile:", errNoFile ? QStringLiteral("true") : QStringLiteral("0"));
    }
}

// The range of rc chooses the source: -2000 and below gives the messages gathered in msgAcc, other
// negative codes ask cmd, and codes from 0 up are looked up in the error file.
QString FrMerkurFn::getErrText(int rc)
{
    if (dbg)
        dbgLine("getErrText errnum:", QStringLiteral("%1 %2 %3").arg(rc, 0, 16).arg(rc).arg(msgAcc));
    QString msg;
    if (rc <= -2000) {
        msg = msgAcc;
    } else if (rc < 0) {
        msg = cmd.getLastError(rc);
    } else if (errNoFile) {
        msg = QStringLiteral("Ошибка %1H. Нет файла ошибок").arg(rc, 0, 16);
    } else {
        for (const QString &line : errList) {
            bool ok = false;
            // A line belongs to rc when its first four characters are that number in hexadecimal:
            // rc 26 finds "001A". toInt gives 0 for text that is no number, so without ok such a
            // line would match rc 0.
            if (line.size() >= 4 && line.left(4).toInt(&ok, 16) == rc && ok) {
                msg = QStringLiteral("Ошибка ") + line;
                break;
            }
        }
        if (msg.isEmpty())
            msg = QStringLiteral("Ошибка %1H. Нет текста ошибки").arg(rc, 0, 16);
    }
    if (dbg)
        dbgLine("/getErrText: msg:", msg);
    return msg;
}

int FrMerkurFn::getErr24chasa()
{
    return 1;
}

void FrMerkurFn::errToLog(int rc)
{
    SysLog::logErrTP(frNameText, getErrText(rc));
}

// Logs the message and also gathers it in msgAcc, the text getErrText returns for codes of -2000
// and below. Messages pile up, parted by line breaks, until a command such as rptNomDok clears
// them.
void FrMerkurFn::lastMsg(int flag, const QString &text)
{
    if (flag)
        SysLog::logErrT(text);
    else
        SysLog::logText(text);
    if (!msgAcc.isEmpty())
        msgAcc += QStringLiteral("\r\n");
    msgAcc += text;
}
