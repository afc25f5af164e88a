// The state report of the M-STAR register for the system administrator.
#include "devices/mstar/FrMStarCmd.h"

#include "common/TextHelpers.h"
#include "directories/Nalogi.h"
#include "fiscal/FrTexts.h"

namespace {

// The texts of the set bits, in the order of the table.
QString bitTexts(int bits, const QList<QPair<int, const char *>> &table)
{
    // The texts are joined without a separator, so those in the table bring their own trailing
    // blank. Bits without an entry are left out silently.
    QString out;
    for (const auto &b : table)
        if (bits & b.first)
            out += QString::fromUtf8(b.second);
    return out;
}

// One name on the label line; several each on a line of its own.
void namesLines(QStringList &l, const QString &label, const QStringList &names)
{
    // An empty list also goes on past this test and leaves the label standing alone.
    if (names.size() == 1) {
        l << label + names.first();
        return;
    }
    l << label;
    for (const QString &n : names)
        l << QStringLiteral("    ") + n;
}

} // namespace

// Builds the report only from values already held in the members and sends no request. It is as
// current as the last calls of getStatFn, getStatInfObm, getZavNom, getVerPO and getVerFfd.
QStringList FrMStarCmd::toSostStat() const
{
    const QString sep = QStringLiteral(" ");
    QStringList l;
    l << QStringLiteral("1. ВЕРСИЯ  ПО ККМ") << QStringLiteral("Серийный номер: ") + zavNom
      << QStringLiteral("Наименование: ") + devName << QStringLiteral("Версия ПО: ") + firmwareText << sep;
    l << QStringLiteral("2. ТИП УСТРОЙСТВА") << QStringLiteral("Имя устройства: ") + devName << sep;
    l << QStringLiteral("3. Состояние ФН");
    // The phase is a set of bits: 3 prints the texts for 1 and 2, one after the other.
    l << QStringLiteral("Состояние фазы жизни: ")
             + bitTexts(fnPhase, {{1, "проведена настройка ФН "}, {2, "открыт фискальный режим "},
                                  {4, "закрыт фискальный режим "}, {8, "закончена передача фискальных данных в ОФД"}});
    l << QStringLiteral("Текущий документ: ") + fnDocName(fnCurDoc);
    l << QStringLiteral("Данные документа: ") + (fnDocData == 0 ? QStringLiteral("нет данных") : QStringLiteral("данные получены"));
    l << QStringLiteral("Состояние смены: ") + (fnShift == 0 ? QStringLiteral("закрыта") : QStringLiteral("открыта"));
    QString warn;
    const QList<QPair<int, const char *>> warnTexts{
        {1, "Срочная замена КС (до окончания срока действия 3 дня)"},
        {2, "Исчерпание ресурса КС (до окончания срока действия 30 дней)"},
        {4, "Переполнение памяти ФН (Архив ФН заполнен на 90 %)"},
        {8, "Превышено время ожидания ответа ОФД"},
        {0x80, "Критическая ошибка ФН"}};
    // More than one warning can apply: 0x81 gives the entries for 1 and 0x80. They are joined
    // through appendCrNlIfNePust, and only an empty result prints the word for none.
    for (const auto &w : warnTexts)
        if (fnWarn & w.first)
            warn = appendCrNlIfNePust(warn, QString::fromUtf8(w.second));
    l << QStringLiteral("Флаги предупреждения: ") + (warn.isEmpty() ? QStringLiteral("нет") : warn);
    // The date is shown only if the status reported data for the document.
    if (fnDocData != 0)
        l << QStringLiteral("Дата и время последнего документа: ") + lastDocDt.toString(QStringLiteral("dd-MM-yy hh:mm"));
    // Printed as an unsigned number, so that a value with the top bit set does not appear with a
    // minus.
    l << QStringLiteral("Номер ФН: ") + fnNumber << QStringLiteral("Номер последнего ФД: ") + QString::number(uint(lastFdNumber))
      << sep;
    l << QStringLiteral("4. Версия ФН") << QStringLiteral("Версия программного обеспечения ФН: ") + fnVer
      << QStringLiteral("Тип программного обеспечения ФН: ") + fnSwText << sep;
    l << QStringLiteral("5. Версия ФФД") << QStringLiteral("Версия ФФД ФН: ") + verFfdToStr(ffdCode) << sep;
    l << QStringLiteral("6. Статус информационного обмена") << QStringLiteral("Статус инф.обмена:");
    const QList<QPair<int, const char *>> obm{
        {1, "   транспортное соединение установлено"},
        {2, "   есть сообщение для передачи в ОФД"},
        {4, "   ожидание ответного сообщения (квитанции) от ОФД"},
        {8, "   есть команда от ОФД"},
        {0x10, "   изменились настройки соединения с ОФД"},
        {0x20, "   ожидание ответа на команду от ОФД"}};
    // Here each set bit gets a line of its own, indented by the text itself. With no bit set the
    // heading above is followed directly by the next item.
    for (const auto &o : obm)
        if (obmStatus & o.first)
            l << QString::fromUtf8(o.second);
    l << QStringLiteral("Состояние чтения сообщения для ОФД: ..............") + QStringLiteral("нет");
    l << QStringLiteral("Количество сообщений для передачи в ОФД: .........") + QString::number(obmCount);
    // Number and date of the first waiting document mean something only while there is a queue, so
    // an empty one leaves out both lines.
    if (obmCount != 0)
        l << QStringLiteral("Номер документа для ОФД первого в очереди: .......") + QString::number(obmFirst)
          << QStringLiteral("Дата, время документа для ОФД первого  в очереди: ")
                 + obmFirstDt.toString(QStringLiteral("dd-MM-yy hh:mm"));
    // The test is for exactly 3, the bits for an FN that is set up and in fiscal mode. Once the
    // closing bit 4 is added, the phase is 7 and this section is omitted.
    if (fnPhase == 3) {
        l << sep << QStringLiteral("7. Итоги регистрации")
          << QStringLiteral("Дата и время: ") + regDt.toString(QStringLiteral("yyyy-MM-dd hh:mm"))
          << QStringLiteral("ИНН: ") + inn << QStringLiteral("Регистрационный номер ККТ: ") + regNom;
    }
    // Without the tax directory an empty list is passed, which prints the label alone instead of
    // failing on a null pointer.
    namesLines(l, QStringLiteral("Код налогообложения: "), nalogi ? nalogi->getNamsSystNalogObl(taxBits) : QStringList());
    namesLines(l, QStringLiteral("Режим работы ККТ: "), getNamsRegRabKKT(modeBits));
    return l;
}

// The short form for a register without FN. It uses only the serial number, names, firmware text
// and FFD code, so it needs no successful FN status query. The FFD version takes number 4 here,
// not 5 as in the full report.
QStringList FrMStarCmd::toSostStatMFn() const
{
    const QString sep = QStringLiteral(" ");
    return {QStringLiteral("1. ВЕРСИЯ  ПО ККМ"), QStringLiteral("Серийный номер: ") + zavNom,
            QStringLiteral("Наименование: ") + devName, QStringLiteral("Версия ПО: ") + firmwareText, sep,
            QStringLiteral("2. ТИП УСТРОЙСТВА"), QStringLiteral("Имя устройства: ") + devName, sep,
            QStringLiteral("3. Состояние ФН"), QStringLiteral("   ФН не установлена"), QStringLiteral("4. Версия ФФД"),
            QStringLiteral("Версия ФФД ФН: ") + verFfdToStr(ffdCode), sep};
}
