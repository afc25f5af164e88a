// FrAtolDrv: the register state report of the service menu, made from the
// values the driver already holds (no library call).
#include "platform/windows/atol/FrAtolDrv.h"

#include "directories/Nalogi.h"
#include "fiscal/FrTexts.h"

namespace {

// One name: one line with the label; none or several: the label alone and
// the names indented.
void addNames(QStringList &out, const QString &label, const QStringList &names)
{
    if (names.size() == 1) {
        out << label + names.first();
        return;
    }
    out << label;
    for (const QString &n : names)
        out << QStringLiteral("    ") + n;
}

} // namespace

// The report is only as fresh as the fields it reads. getStatus, getFnInfo, getLastFnDoc,
// getStatInfObm and getItogiRegLoc fill most of them and have to run before it.
void FrAtolDrv::toSostStat()
{
    const QString blank = QStringLiteral(" ");
    const QString dtFmt = QStringLiteral("dd-MM-yy HH:mm");
    QStringList &s = sostStat;
    // The list is a member, so without the clear a second call would add its report below the
    // first.
    s.clear();
    s << tr("1. ВЕРСИЯ  ПО ККМ") << tr("Серийный номер: ") + serialNumber << tr("Наименование: ") + drvName()
      << tr("Версия/Конфигурация ПО: ") + firmwareVersion
      << tr("Версия драйвера: ") + drvVersion << blank;
    s << tr("2. ТИП УСТРОЙСТВА") << tr("Имя устройства: ") + devName
      << tr("Номер модели: ") + QString::number(modelNumber) << blank;
    s << tr("3. Состояние ФН");
    // Every later section describes the storage, so without one the report ends here.
    if (!flFN) {
        s << tr("ФН отсутствует");
        return;
    }
    QString phase;
    // A phase outside the table leaves the text empty, and the line shows its label alone.
    switch (fnPhase) {
    case 0: phase = tr("настройка ФН"); break;
    case 1: phase = tr("готовность к фискализации"); break;
    case 3: phase = tr("фискальный режим"); break;
    case 7: phase = tr("постфискальный режим"); break;
    case 15: phase = tr("чтение данных из архива ФН"); break;
    default: break;
    }
    s << tr("Состояние фазы жизни: ") + phase;
    // States 1 and 2 both show as open; stat() is what tells the expired shift, state 2, apart.
    s << tr("Состояние смены: ") + (smenaState != 0 ? tr("открыта") : tr("закрыта"));
    static const struct {
        int bit;
        const char *text;
    } warns[] = {{0x01, "Срочная замена КС (до окончания срока действия 3 дня)"},
                 {0x02, "Исчерпание ресурса КС (до окончания срока действия 30 дней)"},
                 {0x04, "Переполнение памяти ФН (Архив ФН заполнен на 90 %)"},
                 {0x08, "Превышено время ожидания ответа ОФД"},
                 {0x80, "Критическая ошибка ФН"}};
    // Several warnings become one list entry with line breaks inside. For example, 0x05 gives the
    // first and third texts, while a value with only unlisted bits, such as 0x10, shows as no
    // warnings.
    QStringList w;
    for (const auto &x : warns)
        if (fnWarnings & x.bit)
            w << tr(x.text);
    s << tr("Флаги предупреждения: ") + (w.isEmpty() ? tr("нет") : w.join(QStringLiteral("\r\n")));
    if (fdDataFlag)
        s << tr("Дата и время последнего документа: ") + lastFdDateTime.toString(dtFmt);
    s << tr("Номер ФН: ") + fnNumber << tr("Номер последнего ФД: ") + QString::number(lastFd) << blank;
    s << tr("4. Версия ФН") << tr("Версия программного обеспечения ФН: ") + fnVersion
      << tr("Тип программного обеспечения ФН: ") + fnType << blank;
    s << tr("5. Версия ФФД") << tr("Версия ФФД ФН: ") + verFfdToStr(ffdVersion2) << blank;
    s << tr("6. Статус информационного обмена") << tr("Статус инф.обмена:");
    static const char *const obm[] = {"   транспортное соединение установлено",
                                      "   есть сообщение для передачи в ОФД",
                                      "   ожидание ответного сообщения (квитанции) от ОФД",
                                      "   есть команда от ОФД",
                                      "   изменились настройки соединения с ОФД",
                                      "   ожидание ответа на команду от ОФД"};
    // Bit i selects text i: a value of 5 has bits 0 and 2 set and prints the first and third
    // lines.
    for (int i = 0; i < 6; ++i)
        if (ofdBits & (1 << i))
            s << tr(obm[i]);
    s << tr("Состояние чтения сообщения для ОФД: ") + (ofdRead ? tr("да") : tr("нет"));
    s << tr("Количество сообщений для передачи в ОФД: ") + QString::number(ofdCount);
    // The number and date of the first waiting document mean something only while the queue is not
    // empty.
    if (ofdCount != 0)
        s << tr("Документ для ОФД первый в очереди:") << tr("  Номер: ") + QString::number(ofdFirst)
          << tr("  Дата, время: ") + ofdDateTime.toString(dtFmt);
    // The registration results are shown in phase 3 only; in other phases the report stops after
    // the exchange section.
    if (fnPhase != 3)
        return;
    s << blank << tr("7. Итоги регистрации") << tr("Номер регистрации/перерегистрации: %1").arg(regCount)
      << tr("Дата и время: ") + regDateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm")) << tr("ИНН: ") + inn
      << tr("Регистрационный номер ККТ: ") + regNumber;
    // A null nalogi gives an empty list, so addNames prints just the label.
    addNames(s, tr("Код налогообложения: "), nalogi ? nalogi->getNamsSystNalogObl(taxSystems) : QStringList());
    addNames(s, tr("Режим работы ККТ: "), getNamsRegRabKKT(regModes));
}
