/*
 * Turns numeric codes and bit sets into Russian texts for display. Single codes go through a
 * switch or a small table, mostly with a fallback text that repeats the unknown code, while bit
 * sets are matched row by row against a table of masks. Nothing is remembered between calls, so
 * the order of calls does not matter. The char texts are decoded with fromUtf8, so this source has
 * to stay in UTF-8.
 */
#include "fiscal/FrTexts.h"

#include <QList>
#include <QPair>

namespace {

struct BitName {
    int bit;
    const char *name;
};

// Names come out in table order, not in order of bit value, and bits without a row are ignored.
// With the table of getNamsExtRabKKT, 5 (0x01 and 0x04) gives the first and third names, and 0
// gives an empty list.
QStringList namesOfBits(int bits, std::initializer_list<BitName> table)
{
    QStringList out;
    // In two's complement -1 has every bit set, so without this test it would produce all the
    // names instead of none.
    if (bits == -1)
        return out;
    for (const BitName &b : table)
        if (bits & b.bit)
            out << QString::fromUtf8(b.name);
    return out;
}

// One row per bit, with a text for either state; fr2106txt uses both texts, fr2106err only the one
// for a clear bit.
struct Bit2106 {
    int bit;
    const char *set;
    const char *clear;
};

const Bit2106 bits2106[] = {
    {0x01, "код маркировки проверен", "Код маркировки не был проверен ФН и (или) ОИСМ. "},
    {0x02, "результат проверки КП КМ положительный",
     "Результат проверки КП КМ отрицательный или код маркировки не был проверен. "},
    {0x04, "проверка статуса ОИСМ выполнена", "Сведения о статусе товара от ОИСМ не получены. "},
    {0x08, "от ОИСМ получены сведения, что планируемый статус товара корректен",
     "От ОИСМ получены сведения, что планируемый статус товара некорректен или сведения о статусе "
     "товара от ОИСМ не получены."},
    {0x10, "результат проверки КП КМ сформирован ККТ, работающей в автономном режиме",
     "результат проверки КП КМ и статуса товара сформирован ККТ, работающей в режиме передачи данных"},
};

} // namespace

// Code 505 with detail "abc" gives "505. abc. Ошибка чтения таблицы."; code 7 without detail gives
// "Ошибка 7. Неизвестная ошибка". The found pointer may be null when the caller needs only the
// text.
QString getErrTabText(int rc, bool *found, const QString &detail)
{
    static const QList<QPair<int, const char *>> table = {
        {500, "Формат чека."},
        {501, "Нет конфигурации полей для таблицы."},
        {502, "Ошибка в таблице."},
        {503, "Нет файла для таблицы."},
        {504, "Нет операций с таблицей."},
        {505, "Ошибка чтения таблицы."},
        {506, "Нет описателя таблицы"},
        {601, "Ошибки формата чека"},
        {602, "Отсутствующий тип чека"},
    };
    // The detail brings its own separator, so an empty one leaves no stray ". " in the message.
    const QString det = detail.isEmpty() ? QString() : detail + QStringLiteral(". ");
    for (const auto &e : table) {
        if (e.first == rc) {
            if (found)
                *found = true;
            return QString::number(rc) + QStringLiteral(". ") + det + QString::fromUtf8(e.second);
        }
    }
    if (found)
        *found = false;
    return QStringLiteral("Ошибка ") + QString::number(rc) + QStringLiteral(". ") + det
           + QStringLiteral("Неизвестная ошибка");
}

// Text without a "|" is returned whole, "abc|def" gives "abc", and text that starts with "|" gives
// an empty string.
QString getErrTextForKas(const QString &text)
{
    const int i = text.indexOf(QLatin1Char('|'));
    return i < 0 ? text : text.left(i);
}

QString flagPredForFN(unsigned int flags)
{
    // The mask keeps the value within 0 to 255, so it can never be the -1 that namesOfBits answers
    // with an empty list: 0xFFFFFFFF becomes 255 and yields all five lines.
    const QStringList lines = namesOfBits(int(flags & 0xFF), {
        {0x01, "Срочная замена КС (до окончания срока действия 3 дня)"},
        {0x02, "Исчерпание ресурса КС (до окончания срока действия 30 дней)"},
        {0x04, "Переполнение памяти ФН (Архив ФН заполнен на 90 %)"},
        {0x08, "Превышено время ожидания ответа ОФД"},
        {0x80, "Критическая ошибка ФН"},
    });
    return lines.join(QStringLiteral("\r\n"));
}

QString verFfdToStr(int ver)
{
    switch (ver) {
    case 1: return QStringLiteral("1.0");
    case 2: return QStringLiteral("1.05");
    case 3: return QStringLiteral("1.1");
    case 4: return QStringLiteral("1.2");
    default: return QStringLiteral("???");
    }
}

// Each row adds one text, so the result has five parts whatever the bits are. Here -1 has no
// special meaning and simply counts as all bits set.
QString fr2106txt(int bits)
{
    QString out;
    for (const Bit2106 &b : bits2106)
        out += QString::fromUtf8((bits & b.bit) ? b.set : b.clear);
    return out;
}

// The 0x10 row tells the register's working mode, and neither of its states is a failure, so it is
// passed over. Bits 0x0B lack only 0x04 and give the single text about missing ОИСМ data; 0x0F
// gives an empty string, which means no failures.
QString fr2106err(int bits)
{
    QString out;
    for (const Bit2106 &b : bits2106)
        if (b.bit != 0x10 && !(bits & b.bit))
            out += QString::fromUtf8(b.clear);
    return out;
}

QString fr2105txt(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("Запрос имеет корректный формат, в том числе корректный формат кода маркировки");
    case 1:
        return QStringLiteral("Запрос имеет некорректный формат");
    case 2:
        return QStringLiteral("Указанный в запросе код маркировки имеет некорректный формат (не распознан)");
    default:
        return QStringLiteral("Коды обработки запроса (тег 2105). Неизвестная ошибка - %1").arg(code);
    }
}

// No code is interpreted here; the number itself is put into the text.
QString fr2109txt(int code)
{
    return QStringLiteral("Ответ ОИСМ о статусе товара(тег 2109)- %1").arg(code);
}

QString frOICMtxt(int code)
{
    switch (code) {
    case 0: return QStringLiteral("КМ проверен в ФН");
    case 1: return QStringLiteral("КМ данного типа не подлежит проверке в ФН");
    case 2: return QStringLiteral("ФН не содержит ключ проверки кода проверки этого КМ");
    case 3:
        return QStringLiteral("Проверка невозможна, так как отсутствуют теги 91 и/или 92 или их формат неверный");
    case 4: return QStringLiteral("Внутренняя ошибка в ФН при проверке этого КМ");
    default: return QStringLiteral("Проверка в ФН. Неизвестная ошибка - %1").arg(code);
    }
}

QStringList getNamsExtRabKKT(int bits)
{
    return namesOfBits(bits, {
        {0x01, "продажа подакцизного товара"},
        {0x02, "признак проведения азартных игр"},
        {0x04, "признак проведения лотереи"},
        {0x08, "признак установки принтера в автомате"},
    });
}

QStringList getNamsPriznakAgentaKKT(int bits)
{
    return namesOfBits(bits, {
        {0x01, "Банк пл. агент"},
        {0x02, "Банк пл. субагент"},
        {0x04, "Пл. агент"},
        {0x08, "Пл. субагент"},
        {0x10, "Поверенный"},
        {0x20, "Комиссионер"},
        {0x40, "Агент"},
    });
}

// Bit 0x10 works in reverse, adding its name when clear, so 0 still gives one name, "Режим
// кассовых чеков". 0x32 gives "Автономный режим" and "Применение при расчетах в Интернет".
QStringList getNamsRegRabKKT(int bits)
{
    // namesOfBits already answers -1 with nothing, but the test for 0x20 below would still add its
    // name, so -1 must leave here.
    if (bits == -1)
        return QStringList();
    QStringList out = namesOfBits(bits, {
        {0x01, "Шифрование"},
        {0x02, "Автономный режим"},
        {0x04, "Автоматический режим"},
        {0x08, "Применение в сфере услуг"},
    });
    if (!(bits & 0x10))
        out << QStringLiteral("Режим кассовых чеков");
    if (bits & 0x20)
        out << QStringLiteral("Применение при расчетах в Интернет");
    return out;
}

// Exact inverse of localToUtc for the same hours. The count is widened to 64 bits before it is
// multiplied, so a large value cannot overflow int.
QDateTime utcToLocal(const QDateTime &dt, int hours)
{
    return dt.addSecs(-qint64(hours) * 3600);
}

QDateTime localToUtc(const QDateTime &dt, int hours)
{
    return dt.addSecs(qint64(hours) * 3600);
}

// The codes have gaps: 3 and 22, for example, fall to the default, and a caller recognises an
// unknown code by the empty string.
QString fnDocName(int code)
{
    switch (code) {
    case 0: return QStringLiteral("нет открытого документа");
    case 1: return QStringLiteral("отчёт о регистрации ККТ");
    case 2: return QStringLiteral("отчёт об открытии смены");
    case 4: return QStringLiteral("кассовый чек");
    case 8: return QStringLiteral("отчёт о закрытии смены");
    case 16: return QStringLiteral("отчёт о закрытии фискального режима");
    case 17: return QStringLiteral("бланк строкой отчетности");
    case 18: return QStringLiteral("отчет об изменении параметров регистрации ККТ в связи с заменой ФН");
    case 19: return QStringLiteral("отчет об изменении параметров регистрации ККТ");
    case 20: return QStringLiteral("кассовый чек коррекции");
    case 21: return QStringLiteral("БСО коррекции");
    case 23: return QStringLiteral("отчет о текущем состоянии расчетов");
    default: return QString();
    }
}
