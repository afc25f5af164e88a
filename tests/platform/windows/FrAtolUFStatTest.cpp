// The JSON receipt drivers' fixed state, their error texts, the table group
// of the system administrator and its service programs with the state
// report shown through a recording hook.
#include "JsonUFEnv.h"

#include "fiscal/FrHelpers.h"
#include "fiscal/FrTexts.h"
#include "platform/windows/devices/WinFr.h"
#include "tables/Fld.h"
#include "tables/XmlTabDsr.h"

#include <memory>

#include <gtest/gtest.h>

using namespace z7test;

namespace {

// The titles of a table group's entries, in order.
QStringList titles(XmlTabDsr *group)
{
    // A null group or one without fields gives an empty list, so a missing table group shows up as
    // a failed comparison instead of a crash.
    QStringList r;
    if (group && group->flds)
        for (const Fld *f : *group->flds)
            r << f->n;
    return r;
}

TEST_F(AtolUF, TheFixedStateItReports)
{
    // The second pass shows that asking for the state changes nothing: the same storage number and
    // document number 123 come back, and no count moves on.
    for (int run = 0; run < 2; ++run) {
        const FrTypeStat s = fr.stat(QStringLiteral("t"));
        EXPECT_EQ(s.rc, 0);
        EXPECT_EQ(s.fnPresent, 1);
        EXPECT_EQ(s.errFlags, 0);
        EXPECT_EQ(fr.getStatFN(), 0);
        EXPECT_EQ(fr.fnNumber, QStringLiteral("999999999999"));
        EXPECT_EQ(fr.lastFdNom, 123);
    }
    // A failure code handed to errToStat comes back unchanged as the rc of the state record.
    EXPECT_EQ(fr.errToStat(14).rc, 14);
    EXPECT_EQ(fr.serialNumber.size(), 15);
    EXPECT_EQ(fr.taxSystems, 1);
    FrTypeFdRekv r;
    // 5 is a marker value. A result of 1 means the record was filled, so 123 must replace it; the
    // driver started without storage answers 0 and must leave the 5 alone.
    r.fdNumber = 5;
    EXPECT_EQ(fr.getLastFdRekv(&r), 1);
    EXPECT_EQ(r.fdNumber, 123);
    EXPECT_EQ(r.fnNumber, QStringLiteral("999999999999"));
    // Without the storage flag the record stays as it was.
    FrAtolUF d;
    ASSERT_EQ(d.init(param(true, false)), 0);
    r.fdNumber = 5;
    EXPECT_EQ(d.getLastFdRekv(&r), 0);
    EXPECT_EQ(r.fdNumber, 5);
}

TEST_F(AtolUF, ErrorTexts)
{
    // A code with a known text gives that text alone, while an unknown one such as 400 falls back
    // to its number and a general phrase.
    EXPECT_EQ(fr.getErrText(68), QStringLiteral("Смена превысила 24 часа"));
    EXPECT_EQ(fr.getErrText(400), QStringLiteral("400 - Неизвестная ошибка."));
    // Collected messages are given once for 1201.
    static_cast<void>(fr.setError2(QStringLiteral("t"), 1221, QStringLiteral("Ошибка налога с товара"))); // gives back the code it was given
    // The specific code 1221 is swapped for the collective 1201 once its message is stored. The
    // second error gets the same 1201, so its message has to join the first one and not replace
    // it.
    EXPECT_EQ(fr.errToLastMsg(1221), 1201);
    static_cast<void>(fr.setError2(QStringLiteral("t"), 1222, QStringLiteral("Вторая"))); // gives back the code it was given
    EXPECT_EQ(fr.errToLastMsg(1222), 1201);
    // Each collected message carries the driver name in front and the two are parted by CRLF.
    // Reading them empties the collection, which is why the next call for 1201 gives an empty
    // string.
    EXPECT_EQ(fr.getErrText(1201), QStringLiteral("AtolUF. Ошибка налога с товара\r\nAtolUF. Вторая"));
    EXPECT_EQ(fr.getErrText(1201), QString());
    // The text of the single code outlives the emptied collection and comes without the driver
    // name.
    EXPECT_EQ(fr.getErrText(1222), QStringLiteral("Вторая"));
}

TEST_F(AtolUF, TheAdministratorsTableGroup)
{
    // The comparison below is of whole lists, so the order of the entries counts as well as their
    // titles.
    const QStringList fn = {QStringLiteral("Технологическое обнуление"), QStringLiteral("Дата,время"),
                            QStringLiteral("Модель"), QStringLiteral("Скорость обмена"),
                            QStringLiteral("Заводской номер"), QStringLiteral("Опции"),
                            QStringLiteral("Параметры сервера ОФД"), QStringLiteral("Маркированные товары"),
                            QStringLiteral("Состояние ККТ"), QStringLiteral("Сброс ФН"),
                            QStringLiteral("Тест ОФД из ФР"), QStringLiteral("Названия оплат"),
                            QStringLiteral("Открытие смены"), QStringLiteral("Закрытие смены"),
                            QStringLiteral("Открыть денежный ящик"), QStringLiteral("Продолжить печать"),
                            QStringLiteral("Перезагрузка"), QStringLiteral("Общий сброс"),
                            QStringLiteral("Остальные таблицы")};
    EXPECT_EQ(titles(fr.tabsDsr), fn);
    EXPECT_EQ(fr.tabsDsr->n, SysAdm::prefix + QStringLiteral("ФР/AtolUF/"));
    QList<int> numbers;
    for (const TypeTabListItem &t : fr.tabList)
        numbers << t.number;
    // Only the presence of these four table numbers is required; the list may hold others, in any
    // order.
    EXPECT_TRUE(numbers.contains(114) && numbers.contains(113) && numbers.contains(116) && numbers.contains(1));
    // Without the storage the storage's tables and programs are left out.
    FrAtolUF d;
    ASSERT_EQ(d.init(param(true, false)), 0);
    // The expected list is derived from the full one, so 19 titles less the 5 storage entries
    // leave 14 in their old order. A new entry that doesn't depend on the storage needs adding
    // only to the list above.
    QStringList noFn = fn;
    for (const char *t : {"Параметры сервера ОФД", "Маркированные товары", "Состояние ККТ", "Сброс ФН",
                          "Тест ОФД из ФР"})
        noFn.removeAll(QString::fromUtf8(t));
    EXPECT_EQ(titles(d.tabsDsr), noFn);
    // A program whose entry was left out can still be called by its key and must refuse with code
    // 1 and a text. The shift opening keeps its entry in the group, yet it is refused with 1 too.
    EXPECT_EQ(d.tabProg(QStringLiteral("sostFR"), nullptr), qMakePair(1, QStringLiteral("ФР AtolUF. Функция отсутствует")));
    EXPECT_EQ(d.tabProg(QStringLiteral("smnOtkr"), nullptr).first, 1);
}

TEST_F(AtolUF, TheStateReportAndTheShiftPrograms)
{
    // The hook is global and the lambda refers to the local list, so the old hook is put back
    // right after the call, before an ASSERT could leave the test with a dangling reference
    // installed.
    FrErrCaseHook kept = frErrCaseHook;
    QStringList shown;
    frErrCaseHook = [&](const QString &title, const QString &text, const QString &a, const QString &b, QWidget *) {
        shown << title << text << a << b;
        return 1;
    };
    EXPECT_EQ(fr.tabProg(QStringLiteral("sostFR"), nullptr), qMakePair(0, QString()));
    frErrCaseHook = kept;
    // Each call of the hook adds four strings, so a size of 4 means exactly one window was shown.
    // It also guards the at() calls below against a bad index.
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown.at(0), QStringLiteral("Состояние ККТ"));
    EXPECT_EQ(shown.at(2), QStringLiteral("Выйти"));
    // Values the driver has nothing for leave their label with an empty end, as in the life phase
    // and the storage software version. Blocks are parted by a line holding one space, not by an
    // empty line.
    QStringList want = {QStringLiteral("1. ВЕРСИЯ  ПО ККМ"),
                        QStringLiteral("Серийный номер: ") + fr.serialNumber,
                        QStringLiteral("Наименование: ШТРИХ-ФР"),
                        QStringLiteral(" "),
                        QStringLiteral("2. ТИП УСТРОЙСТВА"),
                        QStringLiteral("Имя устройства: ШТРИХ-ФР"),
                        QStringLiteral("Номер модели: 4"),
                        QStringLiteral(" "),
                        QStringLiteral("3. Состояние ФН"),
                        QStringLiteral("Состояние фазы жизни: "),
                        QStringLiteral("Текущий документ: нет открытого документа"),
                        QStringLiteral("Данные документа: нет данных"),
                        QStringLiteral("Состояние смены: закрыта"),
                        QStringLiteral("Флаги предупреждения: нет"),
                        QStringLiteral("Номер ФН: 999999999999"),
                        QStringLiteral("Номер последнего ФД: 123"),
                        QStringLiteral(" "),
                        QStringLiteral("4. Версия ФН"),
                        QStringLiteral("Версия программного обеспечения ФН: "),
                        QStringLiteral("Тип программного обеспечения ФН: отладочная"),
                        QStringLiteral(" "),
                        QStringLiteral("5. Версия ФФД"),
                        QStringLiteral("Версия ФФД ФН: ") + verFfdToStr(1),
                        QStringLiteral(" "),
                        QStringLiteral("6. Статус информационного обмена"),
                        QStringLiteral("Статус инф.обмена:"),
                        QStringLiteral("Состояние чтения сообщения для ОФД: ..............нет"),
                        QStringLiteral("Количество сообщений для передачи в ОФД: .........0")};
    // join() puts CRLF only between the lines, so the one after the last line is added by hand.
    EXPECT_EQ(shown.at(1), want.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // The register name is the driver's again after the next start-up.
    EXPECT_EQ(fr.frName(), QStringLiteral("ШТРИХ-ФР"));
    ASSERT_EQ(fr.init(param(true)), 0);
    EXPECT_EQ(fr.frName(), QStringLiteral("AtolUF"));
    // With the storage present the same key that gave 1 above now succeeds. The shift programs
    // return a message to show; the cash drawer and the storage reset return 0 with an empty text.
    EXPECT_EQ(fr.tabProg(QStringLiteral("smnOtkr"), nullptr), qMakePair(0, QStringLiteral("Открытие смены выполнено")));
    EXPECT_EQ(fr.tabProg(QStringLiteral("smnZakr"), nullptr), qMakePair(0, QStringLiteral("Закрытие смены выполнено")));
    EXPECT_EQ(fr.tabProg(QStringLiteral("djaOtkr"), nullptr), qMakePair(0, QString()));
    EXPECT_EQ(fr.tabProg(QStringLiteral("sbrosFN"), nullptr), qMakePair(0, QString()));
}

TEST_F(POScenterUF, ErrorTextsFromItsTable)
{
    struct Case {
        int rc;
        const char *text;
    } cases[] = {
        {0, ""},
        {78, "Ошибка 78 Смена превысила 24 часа "},
        {264, "Ошибка 264 Ошибка обмена  "},
        {400, "Ошибка 400. Нет текста ошибки "},
        {303, "Ошибка 303 Ошибка регистрации чека "},
        {306, "Ошибка 306 Операция не поддерживается драйвером "},
        {503, "Ошибка 503. Нет файла для таблицы."},
    };
    // The texts are compared to the last character, including the trailing space of most lines and
    // the double one of 264. Code 400 has no line in the table and gets the general phrase.
    for (const Case &c : cases)
        EXPECT_EQ(fr.getErrText(c.rc), QString::fromUtf8(c.text)) << c.rc;
    // The last code asked is answered again without the table.
    EXPECT_EQ(fr.getErrText(306), QStringLiteral("Ошибка 306 Операция не поддерживается драйвером "));
    // The loop ended with 503, so the call above made 306 the last code asked. With the loaded
    // lines gone, the same answer can only come from the remembered text.
    fr.errLines.clear();
    EXPECT_EQ(fr.getErrText(306), QStringLiteral("Ошибка 306 Операция не поддерживается драйвером "));
    // Without its table every other code says so.
    QFile::remove(work.path() + QStringLiteral("/err/frposcenteruf.err"));
    // The list is read again after the file was removed, which is what sets noErrTable. The code
    // for a shift longer than 24 hours stays 78, as it does not depend on the table.
    fr.setErrList();
    EXPECT_TRUE(fr.noErrTable);
    EXPECT_EQ(fr.getErrText(400), QStringLiteral("Ошибка 400. Нет файла ошибок"));
    EXPECT_EQ(fr.getErr24chasa(), 78);
}

TEST_F(POScenterUF, ItsOwnCodes)
{
    EXPECT_EQ(fr.vnes(100, &chek).rc, 307);
    EXPECT_EQ(fr.vipl(100, &chek).rc, 307);
    // FIXED: the code had no line in the error table, so the cashier read
    // "Нет текста ошибки"; with or without the table it says what is refused
    EXPECT_EQ(fr.getErrText(307), QStringLiteral("Ошибка 307 Внесение и выплата наличных не поддерживаются этим ФР"));
    // The flag is set by hand to test the text without a table, then cleared again because the 303
    // text at the end of this test is taken from the table.
    fr.noErrTable = true;
    EXPECT_EQ(fr.getErrText(307), QStringLiteral("Ошибка 307 Внесение и выплата наличных не поддерживаются этим ФР"));
    fr.noErrTable = false;
    // Both kinds of correction are refused with this driver's 306, where FrAtolUF gives 1233.
    EXPECT_EQ(fr.korr10(0, 100, QString(), 0).rc, 306);
    EXPECT_EQ(fr.korr105(QString(), 0).rc, 306);
    EXPECT_EQ(fr.errToLastMsg(5), 304);
    // Several systems registered and none in the receipt; then one the
    // register does not have.
    fr.taxSystems = 1 | 2;
    sale(100);
    EXPECT_EQ(fr.itog(&chek).rc, 290);
    ASSERT_EQ(nl.setOption(0, QStringLiteral("выбор cистемы налогообложения"), QString()), 1);
    sale(100);
    // System 4 is not among the registered 1 | 2, since 4 & 3 is 0, so the receipt is refused with
    // 291.
    ASSERT_GE(chek.putRec(j().creSnoRec(QStringLiteral("SNO"), 4, 0)), 0);
    EXPECT_EQ(fr.itog(&chek).rc, 291);
    // Both refusals come before anything is written, so the exchange folder stays empty.
    EXPECT_TRUE(written().isEmpty());
    // A document that cannot be handed over is its table's 303.
    fr.taxSystems = 1;
    // An ordinary file takes the name of the exchange folder, so no document can be created
    // beneath it. With one registered system again, the receipt gets past the system check and
    // fails only at the writing.
    QFile blocker(work.path() + QStringLiteral("/blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    fr.jsonChekPath = work.path() + QStringLiteral("/blocked/");
    sale(100);
    EXPECT_EQ(fr.itog(&chek).rc, 303);
    EXPECT_EQ(fr.getErrText(303), QStringLiteral("Ошибка 303 Ошибка регистрации чека "));
}

TEST(WinFrUF, TheModelNamesMakeTheJsonDrivers)
{
    std::unique_ptr<FiscReg> a(makeWinFr(QStringLiteral("AtolUF")));
    // The cast to FrAtolUF would also accept a class derived from it, so the second cast makes
    // sure that the plain driver was made.
    EXPECT_TRUE(qobject_cast<FrAtolUF *>(a.get()) && !qobject_cast<FrPOScenterUF *>(a.get()));
    std::unique_ptr<FiscReg> p(makeWinFr(QStringLiteral("POScenterUF")));
    EXPECT_TRUE(qobject_cast<FrPOScenterUF *>(p.get()));
    EXPECT_EQ(p->drvName(), QStringLiteral("POScenterUF"));
}

} // namespace
