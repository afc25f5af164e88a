// The shared fiscal texts, as tables of cases.
#include "fiscal/FrTexts.h"

#include <gtest/gtest.h>

// Pins the exact wording of the shared fiscal texts: error codes, the part of a message shown to
// the cashier, storage warnings, marking results, registration attributes and time shifts. The
// functions are called directly with literal input and need no fixture or call order. Bit masks
// are tried with no bits, single bits, combinations and, for some, a negative value, so that both
// the choice of texts and the way they are joined are fixed.
TEST(FrTexts, SharedErrorCodes)
{
    struct Case {
        int rc;
        QString detail;
        QString text;
        bool found;
    };
    const QList<Case> cases = {
        {505, QString(), QStringLiteral("505. Ошибка чтения таблицы."), true},
        {505, QStringLiteral("Опции"), QStringLiteral("505. Опции. Ошибка чтения таблицы."), true},
        {506, QString(), QStringLiteral("506. Нет описателя таблицы"), true},
        {602, QString(), QStringLiteral("602. Отсутствующий тип чека"), true},
        {777, QStringLiteral("деталь"), QStringLiteral("Ошибка 777. деталь. Неизвестная ошибка"), false},
        {0, QString(), QStringLiteral("Ошибка 0. Неизвестная ошибка"), false},
    };
    for (const Case &c : cases) {
        // Starts as the opposite of the expected answer, so the check passes only if the function
        // really writes the flag, for known and unknown codes alike.
        bool found = !c.found;
        EXPECT_EQ(getErrTabText(c.rc, &found, c.detail), c.text) << c.rc;
        EXPECT_EQ(found, c.found) << c.rc;
    }
}

TEST(FrTexts, CashierPartEndsAtTheFirstBar)
{
    // The bar itself is dropped but the space before it stays. A text that starts with a bar gives
    // an empty string, and one without a bar comes back whole.
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("Ошибка обмена |Очистка канала|ещё"), QStringLiteral("Ошибка обмена ")},
        {QStringLiteral("|только для протокола"), QString()},
        {QStringLiteral("Нет бумаги"), QStringLiteral("Нет бумаги")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(getErrTextForKas(c.first), c.second) << c.first.toStdString();
}

TEST(FrTexts, StorageWarningsAndFormatVersions)
{
    // 0x81 sets two bits, 0x80 and 0x01, and their texts are joined by a line break with none at
    // the end. A bit without a text, such as 0x40, adds nothing.
    EXPECT_EQ(flagPredForFN(0x81), QStringLiteral("Срочная замена КС (до окончания срока действия 3 дня)\r\n"
                                                   "Критическая ошибка ФН"));
    EXPECT_EQ(flagPredForFN(0x40), QString());
    EXPECT_EQ(flagPredForFN(0x08), QStringLiteral("Превышено время ожидания ответа ОФД"));

    // Only 1 to 4 have a version; the neighbours 0 and 5 check both ends of that range.
    const QList<QPair<int, QString>> versions = {
        {0, "???"}, {1, "1.0"}, {2, "1.05"}, {3, "1.1"}, {4, "1.2"}, {5, "???"}};
    for (const auto &v : versions)
        EXPECT_EQ(verFfdToStr(v.first), v.second) << v.first;
}

TEST(FrTexts, MarkingCheckResults)
{
    // All five low bits are set, and the positive texts follow each other with no separator.
    EXPECT_EQ(fr2106txt(0x1F),
              QStringLiteral("код маркировки проверен"
                             "результат проверки КП КМ положительный"
                             "проверка статуса ОИСМ выполнена"
                             "от ОИСМ получены сведения, что планируемый статус товара корректен"
                             "результат проверки КП КМ сформирован ККТ, работающей в автономном режиме"));
    const QString negatives = QStringLiteral(
        "Код маркировки не был проверен ФН и (или) ОИСМ. "
        "Результат проверки КП КМ отрицательный или код маркировки не был проверен. "
        "Сведения о статусе товара от ОИСМ не получены. "
        "От ОИСМ получены сведения, что планируемый статус товара некорректен или сведения о статусе товара "
        "от ОИСМ не получены.");
    // With no bits set there are four refusals and then the sentence on the register's mode.
    // fr2106err gives the refusals alone, since the mode is no error.
    EXPECT_EQ(fr2106txt(0), negatives + QStringLiteral("результат проверки КП КМ и статуса товара "
                                                       "сформирован ККТ, работающей в режиме передачи данных"));
    EXPECT_EQ(fr2106err(0), negatives);
    EXPECT_EQ(fr2106err(0x0F), QString());
    // 0x0D is binary 1101, so of the four checked bits only 0x02 is clear and only its refusal
    // appears, with its trailing space.
    EXPECT_EQ(fr2106err(0x0D), QStringLiteral("Результат проверки КП КМ отрицательный или код маркировки "
                                              "не был проверен. "));
    EXPECT_EQ(fr2105txt(1), QStringLiteral("Запрос имеет некорректный формат"));
    // An unknown code still gives a text, with the number in it, so the value is not lost to the
    // reader.
    EXPECT_EQ(fr2105txt(9), QStringLiteral("Коды обработки запроса (тег 2105). Неизвестная ошибка - 9"));
    EXPECT_EQ(fr2109txt(3), QStringLiteral("Ответ ОИСМ о статусе товара(тег 2109)- 3"));
    EXPECT_EQ(frOICMtxt(0), QStringLiteral("КМ проверен в ФН"));
    EXPECT_EQ(frOICMtxt(-2), QStringLiteral("Проверка в ФН. Неизвестная ошибка - -2"));
}

TEST(FrTexts, RegistrationAttributes)
{
    EXPECT_EQ(getNamsRegRabKKT(0), QStringList{QStringLiteral("Режим кассовых чеков")});
    EXPECT_EQ(getNamsRegRabKKT(0x10), QStringList());
    // 0x23 sets three bits but yields four names: the receipt mode is listed as long as 0x10 is
    // clear, which is also why 0 gives one name and 0x10 none.
    EXPECT_EQ(getNamsRegRabKKT(0x23), (QStringList{QStringLiteral("Шифрование"), QStringLiteral("Автономный режим"),
                                                   QStringLiteral("Режим кассовых чеков"),
                                                   QStringLiteral("Применение при расчетах в Интернет")}));
    // In two's complement -1 has every bit set, so without a case for it the answer would be a
    // list of names instead of an empty one.
    EXPECT_EQ(getNamsRegRabKKT(-1), QStringList());
    EXPECT_EQ(getNamsPriznakAgentaKKT(0x60), (QStringList{QStringLiteral("Комиссионер"), QStringLiteral("Агент")}));
    EXPECT_EQ(getNamsPriznakAgentaKKT(-1), QStringList());
    EXPECT_EQ(getNamsExtRabKKT(0x09), (QStringList{QStringLiteral("продажа подакцизного товара"),
                                                   QStringLiteral("признак установки принтера в автомате")}));
}

TEST(FrTexts, TimeZoneShifts)
{
    const QDateTime t(QDate(2026, 1, 1), QTime(1, 30));
    // This call subtracts the hours and the next one adds them. 01:30 less 3 hours is 22:30 of the
    // day before, so date, month and year all have to roll back.
    EXPECT_EQ(utcToLocal(t, 3), QDateTime(QDate(2025, 12, 31), QTime(22, 30)));
    EXPECT_EQ(localToUtc(t, 3), QDateTime(QDate(2026, 1, 1), QTime(4, 30)));
    EXPECT_EQ(localToUtc(t, 0), t);
}
