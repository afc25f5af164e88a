// The link's part in the GetMeBack bonus service: its timer asks the
// discount system for the queue's length and has it sent.
#include "exchange/korvex/DusKorvex.h"

#include "discount/Skidka.h"

int DusKorvex::getDezCount()
{
    return skidka ? skidka->dopFunc(nullptr, nullptr, QStringLiteral("GetMeBack:размер очереди транзакций"), QString()) : 0;
}

int DusKorvex::testChangeDirDez()
{
    if (!skidka)
        return 0;
    const int rc = skidka->dopFunc(nullptr, nullptr, QStringLiteral("GetMeBack:отправка очереди транзакций"), QString());
    if (rc == 0)
        dezLastSend = QDateTime::currentDateTime();
    return rc;
}
