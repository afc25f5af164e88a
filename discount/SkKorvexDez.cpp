// The bonus-service hooks of the Korvex discount system. The bonus-service
// client is not part of this build yet: the service never becomes ready
// (init leaves dezInitRc at 46), so these answer as a service that is not
// ready.

#include "discount/SkKorvex.h"

TypeTestDkRez SkKorvex::testDezDK(const QByteArray &code, int input)
{
    TypeTestDkRez t;
    t.code = 46;
    t.kind = 6;
    t.card = code;
    t.source = input;
    return t;
}

TypeTestDkRez SkKorvex::testDezPhoneToDK(const QByteArray &code, int input)
{
    return testDezDK(code, input);
}

int SkKorvex::setAllDezBonus()
{
    if (!isDez())
        return 0;
    return isDezRc() ? 0 : 46;
}

int SkKorvex::getDezCount()
{
    return 0;
}

int SkKorvex::dezGift(JrnCurCh *, SkdDesk *, const QString &, bool)
{
    return 146;
}

int SkKorvex::dezChekRpt(JrnCurCh *)
{
    return isDezRc() ? 0 : 46;
}

int SkKorvex::dezReport(const QString &name, QObject *)
{
    static const QStringList served{QStringLiteral("GetMeBack: Получить список клиентов"),
                                    QStringLiteral("GetMeBack: Отправить неотправленные транзакции"),
                                    QStringLiteral("GetMeBack: Неотправленные транзакции"),
                                    QStringLiteral("GetMeBack: Ошибочные транзакции")};
    if (!served.contains(name))
        return 4;
    return isDezRc() ? 0 : 46;
}
