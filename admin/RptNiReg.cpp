// The registration record: read from the tax inspector's parameter tables,
// checked, and shown as text before and after the registration.

#include "admin/RptNi.h"

#include "common/TextHelpers.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FiscalTlv.h"
#include "tables/FileKesh.h"

namespace {

// Kept as an entry of its own in the lists built below, so a line end is an element there and not
// part of a value.
const QString kCrLf = QStringLiteral("\r\n");

// The position of a name is its bit number in the mask, and the name is also the field that repr()
// looks up. Reordering the list would change the stored mask: the sixth name is bit 5, so a "+"
// there alone gives 32.
QStringList snoFields()
{
    return {QObject::tr("Общая"),
            QObject::tr("Упрощенная Доход"),
            QObject::tr("Упрощенная Доход минус Расход"),
            QObject::tr("Единый налог на вмененный доход"),
            QObject::tr("Единый сельскохозяйственный налог"),
            QObject::tr("Патентная система налогообложения")};
}

// The same rule of position as bit number holds here. Index 4 is the one field that holds a text
// and not a "+", which is why maskOf() treats it apart and the printouts handle bits 4 and 5
// outside their loops.
QStringList rrktFields()
{
    return {QObject::tr("Шифрование"),          QObject::tr("Автономный режим"), QObject::tr("Автоматический режим"),
            QObject::tr("Применение в сфере услуг"), QObject::tr("Режим"),        QObject::tr("Применение в Интернет")};
}

// Seven names, bits 0 to 6, read by maskOf() through paToUs().
QStringList paFields()
{
    return {QObject::tr("Банковский платёжный агент"),
            QObject::tr("Банковский платёжный субагент"),
            QObject::tr("Платёжный агент"),
            QObject::tr("Платёжный субагент"),
            QObject::tr("Поверенный"),
            QObject::tr("Комиссионер"),
            QObject::tr("Агент")};
}

QString plus(quint16 mask, int bit)
{
    return (mask >> bit) & 1 ? QStringLiteral("+") : QStringLiteral("-");
}

// Bit 4 of the mask matches the place of "Режим" in rrktFields(); a mask of 16 gives the БСО text,
// 0 the other one.
QString rezhim(quint16 rrkt)
{
    return (rrkt >> 4) & 1 ? QObject::tr("Режим БСО") : QObject::tr("Режим чеков");
}

} // namespace

// Gives an empty string when the table has no file or there is no file cache, so callers see an
// unavailable table just as they see an unfilled field. The result is trimmed, so a field of
// blanks also counts as unfilled.
QString RptNi::repr(const QString &table, int row, const QString &field)
{
    const QString file = tabFile(table);
    if (file.isEmpty() || !fileKesh)
        return QString();
    return fileKesh->getReprFromFile(file, row, field, QStringLiteral("0,r, ")).trimmed();
}

// The result has four entries even when all are empty, so isEmpty() on it says nothing about the
// contents; testParmReg() passes it through trailEmptyStr first.
QStringList RptNi::lines(const QString &table)
{
    QStringList r;
    for (int row = 0; row < 4; ++row)
        r << repr(table, row, tr("строка"));
    return r;
}

// Builds the mask from row 0 of the table, with the index in fields as the bit. With "+" in the
// fields 0 and 2 the result is 1 | 4 = 5. Any other text, including the empty one from an
// unavailable table, leaves the bit clear.
int RptNi::maskOf(const QString &table, const QStringList &fields)
{
    int mask = 0;
    for (int bit = 0; bit < fields.size(); ++bit) {
        const QString v = repr(table, 0, fields.at(bit));
        const bool on = fields.at(bit) == tr("Режим") ? v == tr("Режим БСО") : v == QLatin1String("+");
        if (on)
            mask |= 1 << bit;
    }
    return mask;
}

int RptNi::snoToUs()
{
    return maskOf(tr("Системы налогообложения"), snoFields());
}

int RptNi::rrktToUs()
{
    return maskOf(tr("Режим работы ККТ"), rrktFields());
}

int RptNi::paToUs()
{
    return maskOf(tr("Применение платежными агентами"), paFields());
}

// The table counts the reasons from 0 and the record from 1: a stored 0 becomes 1, a stored 3
// becomes 4. That is the range itogiPeregToSl() turns back into text. Without the table the first
// reason is taken.
int RptNi::prichToUs()
{
    const QString file = tabFile(tr("Код причины перерегистрации"));
    if (file.isEmpty() || !fileKesh)
        return 1;
    return fileKesh->getIntFromFile(file, 0, tr("код причины перерегистрации")) + 1;
}

// Compares the typed registration number with the one computed from the factory number field, the
// taxpayer number and the serial number of the register. The computed number stays in rnmVich.
// When the check is not switched on in the table the answer is true and rnmVich keeps its former
// value.
bool RptNi::testRegNom()
{
    const QString tab = tr("Параметры регистрации");
    if (repr(tab, 0, tr("проверка регистрационного номера")) != QLatin1String("+"))
        return true;
    rnmVich = regNomKKT(repr(tab, 0, fldNomKkt), repr(tab, 0, tr("ИНН пользователя")), fr ? fr->serialNumber : QString());
    // The number may be typed without its leading zeros, as the registers take it.
    const QString entered = repr(tab, 0, fldRnm).trimmed().rightJustified(16, QLatin1Char('0'));
    // The padding brings the typed text to 16 characters, so "123" is compared as thirteen zeros
    // and 123. A longer text is not cut and is compared whole.
    return entered == rnmVich;
}

// Fills the record from the tables field by field and stops at the first parameter that is empty
// or too long, leaving the reason through lastMsg. Fields before the failing one already hold the
// new values by then, so after a false the record is a mix of new and former values.
bool RptNi::testParmReg()
{
    msgTxt.clear();
    const QString tab = tr("Параметры регистрации");
    // Both helpers return false so that a check can report and leave in one statement.
    const auto missing = [this](const QString &name) {
        lastMsg(1, tr("Не заполнен параметр <%1>").arg(name));
        return false;
    };
    const auto tooLong = [this](const QString &name) {
        lastMsg(1, tr("Параметр <%1> слишком длинный").arg(name));
        return false;
    };
    QStringList l = trailEmptyStr(lines(tr("Наименование пользователя")));
    if (l.isEmpty())
        return missing(tr("Наименование пользователя"));
    naimPolz = l;
    l = trailEmptyStr(lines(tr("Адрес расчетов")));
    if (l.isEmpty())
        return missing(tr("Место расчётов"));
    adresRas = l;
    QString v = repr(tab, 0, tr("ИНН пользователя"));
    if (v.isEmpty())
        return missing(tr("ИНН пользователя"));
    // The limits count characters and are inclusive: 12 pass here, 13 do not.
    if (v.size() > 12)
        return tooLong(tr("ИНН пользователя"));
    innPolz = v;
    v = repr(tab, 0, fldRnm);
    if (v.isEmpty())
        return missing(fldRnm);
    if (v.size() > 16)
        return tooLong(fldRnm);
    rnm = v;
    // The masks are taken as they are read, without a check that some bit is set.
    sno = quint16(snoToUs());
    rrkt = quint16(rrktToUs());
    pa = quint16(paToUs());
    v = repr(tab, 0, tr("ИНН ОФД"));
    if (v.isEmpty())
        return missing(tr("ИНН ОФД"));
    if (v.size() > 10)
        return tooLong(tr("ИНН ОФД"));
    innOfd = v;
    v = repr(tab, 0, tr("ОФД"));
    if (v.isEmpty())
        return missing(tr("ОФД"));
    if (v.size() > 64)
        return tooLong(tr("ОФД"));
    ofd = v;
    v = repr(tab, 0, tr("кассир"));
    if (v.isEmpty())
        return missing(tr("кассир"));
    kasFio = v;
    prichPere = quint16(prichToUs());
    return true;
}

// Reads the tables again and does not use the checked record, so it shows what is entered now,
// even when testParmReg() refuses it. Labels, values and line ends are separate entries, to be
// joined in order.
QStringList RptNi::parmRegToRead()
{
    QStringList r;
    const auto fourLines = [&](const QString &caption, const QString &table) {
        r << caption << kCrLf;
        const QStringList l = lines(table);
        for (int i = 0; i < l.size(); ++i)
            r << QStringLiteral("   %1:").arg(i + 1) << l.at(i) << kCrLf;
    };
    // The field names serve both as labels and as lookup keys, so the text shows the same fields
    // that maskOf() reads.
    const auto fields = [&](const QString &caption, const QString &table, const QStringList &names) {
        r << caption << kCrLf;
        for (const QString &n : names)
            r << QStringLiteral("   ") + n + QStringLiteral(": ") << repr(table, 0, n) << kCrLf;
    };
    fourLines(tr("Наименование пользователя:"), tr("Наименование пользователя"));
    fourLines(tr("Адрес расчетов:"), tr("Адрес расчетов"));
    fields(tr("Системы налогообложения:"), tr("Системы налогообложения"), snoFields());
    fields(tr("Режим работы ККТ:"), tr("Режим работы ККТ"), rrktFields());
    fields(tr("Применение платежными агентами:"), tr("Применение платежными агентами"), paFields());
    const QString tab = tr("Параметры регистрации");
    for (const QString &n : {fldNomKkt, tr("ИНН пользователя"), fldRnm, tr("ИНН ОФД"), tr("ОФД"), tr("кассир")})
        r << n + QStringLiteral(": ") << repr(tab, 0, n) << kCrLf;
    return r;
}

QStringList RptNi::parmPereToRead()
{
    QStringList r{tr("Код причины перерегистрации: "),
                  repr(tr("Код причины перерегистрации"), 0, tr("код причины перерегистрации")), kCrLf};
    return r + parmRegToRead();
}

// Formats the itogi fields, which must be set beforehand, into itogiTxt. With itogiRrkt = 33, bits
// 0 and 5, the first and the last line of the mode block show "+", the three lines after the first
// show "-", and the mode reads "Режим чеков".
void RptNi::itogiRegToString()
{
    static const char *const snoLab[] = {"   Общая: ........................... ", "   Упрощенная Доход: ................ ",
                                         "   Упрощенная Доход минус Расход: ... ", "   Единый налог на вмененный доход:   ",
                                         "   Единый сельскохозяйственный налог: ", "   Патентная система налогообложения: "};
    static const char *const rrktLab[] = {"   Шифрование: ............. ", "   Автономный режим: ....... ",
                                          "   Автоматический режим: ... ", "   Применение в сфере услуг: "};
    QString t;
    t += tr("Дата, время: ............. ") + itogiDatTim.toString(QStringLiteral("dd-MM-yy hh:mm")) + kCrLf;
    t += tr("ИНН: ..................... ") + itogiInn + kCrLf;
    t += tr("Рег. номер ККТ: ") + itogiRnm + kCrLf;
    t += tr("Код налогообложения: ") + kCrLf;
    // The label index is the bit number, so the labels must keep the order of snoFields().
    for (int bit = 0; bit < 6; ++bit)
        t += tr(snoLab[bit]) + plus(itogiSno, bit) + kCrLf;
    t += tr("Режим работы ККТ: ") + kCrLf;
    for (int bit = 0; bit < 4; ++bit)
        t += tr(rrktLab[bit]) + plus(itogiRrkt, bit) + kCrLf;
    t += tr("   Режим: .................. ") + rezhim(itogiRrkt) + kCrLf;
    t += tr("   Применение в Интернет:    ") + plus(itogiRrkt, 5) + kCrLf;
    itogiTxt = t;
}

// Returns a flat list in which labels and values alternate, 17 pairs in all. It works on its
// arguments alone and leaves the record as it is.
QStringList RptNi::itogiRegToSl(const QDateTime &dt, const QString &inn, const QString &rnmText, quint16 snoMask,
                                quint16 rrktMask)
{
    static const char *const snoLab[] = {"   Общая:",
                                         "   Упрощенная Доход:",
                                         "   Упрощенная Доход минус Расход:",
                                         "   Единый налог на вмененный доход:",
                                         "   Единый сельскохозяйственный налог: ",
                                         "   Патентная система налогообложения: "};
    static const char *const rrktLab[] = {"   Шифрование:", "   Автономный режим:", "   Автоматический режим:",
                                          "   Применение в сфере услуг:"};
    // A heading has no value, so an empty string follows it; without that filler every later label
    // would change places with its value.
    QStringList r{tr("Дата, время:"), dt.toString(QStringLiteral("dd-MM-yy hh:mm")), tr("ИНН:"), inn,
                  tr("Рег. номер ККТ:"), rnmText, tr("Код налогообложения:"), QString()};
    for (int bit = 0; bit < 6; ++bit)
        r << tr(snoLab[bit]) << plus(snoMask, bit);
    r << tr("Режим работы ККТ:") << QString();
    for (int bit = 0; bit < 4; ++bit)
        r << tr(rrktLab[bit]) << plus(rrktMask, bit);
    r << tr("   Режим:") << rezhim(rrktMask) << tr("   Применение в Интернет:") << plus(rrktMask, 5);
    return r;
}

// Puts one more pair, the reason, before those of itogiRegToSl().
QStringList RptNi::itogiPeregToSl(const QDateTime &dt, const QString &inn, const QString &rnmText, quint16 snoMask,
                                  quint16 rrktMask, quint16 prich)
{
    static const char *const prichText[] = {"Замена ФН", "Замена ОФД", "Изменение реквизитов",
                                            "Изменение настроек ККТ"};
    // Codes count from 1, so 2 picks entry 1, "Замена ОФД". A code outside 1 to 4 gives an empty
    // text, and the pair stays complete.
    const QString p = prich >= 1 && prich <= 4 ? tr(prichText[prich - 1]) : QString();
    return QStringList{tr("Код причины перерегистрации:"), p} + itogiRegToSl(dt, inn, rnmText, snoMask, rrktMask);
}

// Without the tables (an object made for a driver alone) the record's own
// lines serve.
void RptNi::naimPolzToKlishe()
{
    // The table gives four lines with the empty ones kept, while testParmReg() stores naimPolz
    // after trailEmptyStr, so the two sources can differ in length.
    klishe = tabFiles.isEmpty() ? naimPolz : lines(tr("Наименование пользователя"));
}

// Chooses its source by the same rule as naimPolzToKlishe().
void RptNi::adresRasToMestRas()
{
    mestRas = tabFiles.isEmpty() ? adresRas : lines(tr("Адрес расчетов"));
}
