// The built-in system administrator's menu as the descriptions ship it:
// the top-level entries in order with their kinds, and the entries and
// program ids of the sub-menus.

#include "../../ui/UiTestUtil.h"

#include "tables/Fld.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"

#include <gtest/gtest.h>

namespace {

// "name kind" of every entry the menu lists ("name kind:id" for programs).
QStringList entries(const QString &table)
{
    QStringList out;
    // The lookup goes through the global tabDsr, so the descriptions must be loaded before this
    // helper is called. Table names carry a trailing slash, as in "sysadm/".
    XmlTabDsr *t = tabDsr->findXmlTabVal(table);
    // A missing table comes back as a one-item list naming it, so the comparison fails with a
    // readable message instead of crashing on a null pointer or passing for an empty menu.
    if (!t || !t->flds)
        return {QStringLiteral("no table ") + table};
    // The output keeps the order of the table's fields, and the comparisons depend on it. qAsConst
    // keeps the loop from detaching a shared Qt container.
    for (Fld *f : qAsConst(*t->flds)) {
        const SysAdmAttr a = SysAdm::getAttrs(f->rel);
        // Fields without an id and fields of type SERV are left out, so the expected lists say
        // nothing about them.
        if (a.id.isEmpty() || a.ty == QStringLiteral("SERV"))
            continue;
        // Only programs carry their id: a PROG field "Настройки сети" with id netParm gives
        // "Настройки сети PROG:netParm". DIR and FID add just the kind, and any other type leaves
        // the bare name, so a change between two such types goes unnoticed here.
        if (a.ty == QStringLiteral("PROG"))
            out << f->n + QStringLiteral(" PROG:") + a.id;
        else if (a.ty == QStringLiteral("DIR") || a.ty == QStringLiteral("FID"))
            out << f->n + QLatin1Char(' ') + a.ty;
        else
            out << f->n;
    }
    return out;
}

// The bar separates entries because the names themselves contain commas, spaces and slashes:
// "Дата,время" stays one item. Empty parts are kept, so a doubled bar adds an empty entry and the
// comparison fails.
QStringList split(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char('|'));
}

} // namespace

TEST(SysAdminMenu, TheBuiltInMenuHasItsEntriesInOrder)
{
    // The registry object has to live to the end of the test, since every later lookup reads the
    // descriptions loaded here.
    OwnRegistry reg{{QStringLiteral(":/data/sys/sysadm.xml")}};
    ASSERT_TRUE(reg.ok);
    // Whole lists are compared, so an added, dropped, renamed or moved entry fails. Adjacent
    // literals are joined by the compiler: without the bar at a line's end, two entries would
    // merge into one.
    EXPECT_EQ(entries(QStringLiteral("sysadm/")),
              split("Ostrivan Tellor|Настройки терминала DIR|Настройки сети PROG:netParm|"
                    "Сервер настройки сети PROG:netWizard|Обмен DIR|Настройки ККТ DIR|Общепит DIR|"
                    "Налоги фиск.регистратора DIR|Налоги доп. фиск.регистратора DIR|Функциональные клавиши DIR|"
                    "Осн. клавиатура кассира DIR|Товары DIR|Инвентаризация DIR|Приём товара DIR|Журналы смен DIR|"
                    "Права и пользователи DIR|Штрихкоды и карты|Настройки скидок/ FID|Доп. оборудование DIR|"
                    "Доп. компоненты DIR|ФР/ FID|Доп. ФР/ FID|Доп. журнал смены/ FID|Доп. учётная система/ FID|"
                    "Пинпад/ FID|Доп. пинпад/ FID|Дисплей QR-кода/ FID|ЕГАИС DIR|Марочные изделия DIR|"
                    "Доп. обработка марок/ FID|Внешний чек|Параметры RaifPay|Параметры в виде xml-файлов DIR|"
                    "Техническое обслуживание DIR"));
    // Paths are relative to "sysadm/" and have no closing slash. Only the menus listed here have
    // their contents checked; "Общепит", for one, is covered just as a top-level entry.
    const struct {
        const char *menu;
        const char *items;
    } subs[] = {
        {"Настройки терминала", "Параметры терминала|Свободная память|Дисплей кассира|Конфигурация папок|Дата,время|"
                                "Настройки VPN|Обновления параметров и таблиц PROG:poluch_obnov|"
                                "Настройки по умолчанию PROG:nastr_dflt"},
        {"Обмен", "Параметры FTP|Параметры HTTP|Модем|Настройки ОЛЕ-компоненты|Опции|Параметры FTP-сервера|"
                  "Проверить наличие модема PROG:test_modem|Проверить наличие сети PROG:test_net|"
                  "Запустить FTP-сервер PROG:ftpserv_exec|"
                  "Загрузка файлов: exchange ФТП-сервера -> obmen/exchange PROG:ftpload_exch|"
                  "Выгрузка файлов: obmen/log -> exchange ФТП-сервера PROG:ftpunload_exch"},
        {"Настройки ККТ", "Сфера приложения|Реквизиты организации|Номер ккм|Округление|Опции|Остатки|"
                          "Опции для двух ФР|Десятичная точка|Часовой пояс|Оплата по кредитной карте|"
                          "Оплата по бонусной карте|Оплата по СБП|Отложенные чеки|Автоматическая печать чеков|"
                          "Опции системного администратора"},
        {"Функциональные клавиши", "Опции|Функции"},
        {"Осн. клавиатура кассира", "Опции|Функции|Создать по стандартной PROG:kasosn_po_std|"
                                    "Создать по опциям PROG:kasosn_po_opt|Очистить PROG:kasosn_clear"},
        {"Товары", "Товары|Отделы|Группы|Опции|Конфигурация полей|Стандартные конфигурации|"
                   "Очистить справочник товаров PROG:ochisttovari"},
        {"Журналы смен", "Опции|Резервное копирование|Удаление текущего журнала PROG:udalpkmjrn"},
        {"Права и пользователи", "Права доступа|Пользователи|Реквизиты для ОФД|Способы авторизации"},
        {"Доп. оборудование", "Фиск.регистратор|Доп. фиск.регистратор|Диспл.покупателя|Сканер штрихкода|Весы|"
                              "Картридер|Клавиатура|Пинпад|Доп. пинпад|Доп.принтеры|Дисплей QR-кода|Доп.COM-порты"},
        {"Параметры в виде xml-файлов", "Параметры в xml-файлы PROG:paramvxml|Параметры из xml-файлов PROG:paramisxml"},
        {"Техническое обслуживание", "Перезапуск PROG:perezapusk|Выключение PROG:vikluchenie|"
                                     "Тестирование PROG:testirovanie|Клавиатурный тест PROG:testkey|"
                                     "Калибровка PROG:kalibrovka|Перезапуск без сохранения PROG:perezapuskbezsohr|"
                                     "Настройки сети PROG:netParm|Проверка сети PROG:testNet|Терминал PROG:terminal|"
                                     "Результаты инициализации PROG:initrez|Перезагрузка PROG:perezagruzka"},
        {"Дисплей QR-кода/Симулятор", "Положение и размеры окна|Изменить по текущему PROG:dqrizmentek"},
    };
    for (const auto &s : subs) {
        SCOPED_TRACE(s.menu);
        // "Дисплей QR-кода/Симулятор" becomes "sysadm/Дисплей QR-кода/Симулятор/", which reaches a
        // nested menu. EXPECT lets the remaining menus be checked after a mismatch.
        EXPECT_EQ(entries(QStringLiteral("sysadm/") + QString::fromUtf8(s.menu) + QLatin1Char('/')), split(s.items));
    }
}
