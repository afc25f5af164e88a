// The key handling of the simulator's pinpad: the card key, the PIN with
// its test values, the correction, the enter and the cancel keys. The PIN
// itself never reaches the log, only the number of keys typed.
#include "devices/simulators/PpSimul.h"

#include <QDebug>

#include <limits>

#include "devices/simulators/PpSimulPad.h"
#include "journal/JrnCurCh.h"
#include "tables/FileKesh.h"

bool PpSimul::isPinKey(const QString &key)
{
    if (key.size() != 1)
        return false;
    const QChar c = key.at(0);
    return c.isDigit() || c == QLatin1Char('*') || c == QLatin1Char('#');
}

void PpSimul::show(const QString &t)
{
    if (padWin)
        padWin->showText(t);
}

// The day's payments are kept in four bytes (the accumulations table): an
// operation that would carry their total past what those hold is refused
// until the terminal's day is closed, as a wrapped total would print and
// journal a wrong day.
bool PpSimul::dayFull() const
{
    const qint64 day = qint64(sumOpl) + (curCh && curCh->chekType == 2 ? qint64(oplSum) : -qint64(oplSum));
    return day > std::numeric_limits<qint32>::max() || day < std::numeric_limits<qint32>::min();
}

void PpSimul::refuseDayFull()
{
    text += kDayFull + QStringLiteral(".\r\n");
    show(text);
    savedText = text;
    state = 5;
}

void PpSimul::ksk(const QString &key)
{
    const QString crlf = QStringLiteral("\r\n");
    const bool pinKey = isPinKey(key);
    qDebug() << logPrefix + QStringLiteral("PpSimul::ksk:") << (pinKey ? QStringLiteral("PIN") : key) << state;
    const auto finish = [this](int rc) {
        winRc = rc;
        if (padWin)
            padWin->finish();
    };
    if (key == QLatin1String("ESC") || key == QLatin1String("SBROS")) {
        const QString m = state == 4   ? QStringLiteral("Недостаточно средств")
                          : state == 5 ? kDayFull
                                       : QStringLiteral("Операция прервана пользователем");
        progress(m);
        lastMsg(2, m);
        finish(2);
        return;
    }
    if (key == QLatin1String("BS")) {
        if (state == 2) {
            text = savedText;
            show(text);
            pin.clear();
        }
        return;
    }
    if (key == QLatin1String("VVOD")) {
        if (state != 2)
            return;
        qDebug() << logPrefix + QStringLiteral("PpSimul::ksk vvod pinkod:") << pin.size();
        text += crlf + QStringLiteral("Авторизация карты.") + crlf;
        progress(QStringLiteral("Авторизация карты"));
        show(text);
        if (pin == kPinNoFunds) {
            text += QStringLiteral("Недостаточно средств.") + crlf;
            show(text);
            savedText = text;
            state = 4;
        } else if (pin == kPinAuthError) {
            text += QStringLiteral("Ошибка авторизации.") + crlf + QStringLiteral("Повторите ввод пинкода.") + crlf;
            show(text);
            savedText = text;
            state = 2;
            pin.clear();
        } else {
            if (pin == kPinPlus2) {
                text += QStringLiteral("Отладка: сумма больше суммы чека на 2 коп..") + crlf;
                oplSum += 2;
            }
            if (dayFull()) {
                refuseDayFull();
                return;
            }
            text += QStringLiteral("Операция одобрена.") + crlf + QStringLiteral("Заберите карту.") + crlf;
            show(text);
            savedText = text;
            state = 3;
            finish(0);
        }
        return;
    }
    if (key == QLatin1String("KARTA")) {
        const int maxSum = fileKesh && !optFile.isEmpty()
                               ? fileKesh->getIntFromFile(optFile, 0, QStringLiteral("макс. сумма без ввода пинкода"))
                               : 0;
        qDebug() << logPrefix + QStringLiteral("PpSimul::ksk sum:") << key << oplSum << maxSum;
        if (state != 1)
            return;
        if (maxSum >= oplSum) {
            text += crlf + QStringLiteral("Авторизация карты.") + crlf;
            progress(QStringLiteral("Авторизация карты"));
            show(text);
            savedText = text;
            if (dayFull()) {
                refuseDayFull();
                return;
            }
            text += QStringLiteral("Операция одобрена.") + crlf + QStringLiteral("Заберите карту.") + crlf;
            show(text);
            savedText = text;
            state = 3;
            finish(0);
        } else {
            text += QStringLiteral("Введите пинкод и нажмите кнопку 'В'.") + crlf;
            show(text);
            savedText = text;
            progress(QStringLiteral("Введите пинкод и нажмите кнопку 'В'"));
            state = 2;
            pin.clear();
        }
        return;
    }
    if (key == QLatin1String("PROGSPRAV") || state != 2)
        return;
    if (pin.size() > 3) {
        text += QStringLiteral("Ошибка ввода пинкода.") + crlf + QStringLiteral("Повторите ввод пинкода.") + crlf;
        show(text);
        savedText = text;
        state = 2;
        pin.clear();
        return;
    }
    pin += key;
    text += QLatin1Char('*');
    show(text);
    qDebug() << logPrefix + QStringLiteral("PpSimul::ksk pinkod:") << pin.size();
}
