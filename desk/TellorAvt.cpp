// Authorization of desk operations: the rights of the cashier directory, the
// administrator's prompt (password typed, barcode scanned or card read) and
// the cash drawer, tested before work and opened from the keyboard.

#include "desk/Tellor.h"

#include <QLineEdit>
#include <QRegularExpression>

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "common/Waiting.h"
#include "directories/SpravKas.h"
#include "directories/SpravWgtBar.h"
#include "directories/TypeWDrez.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrHelpers.h"
#include "settings/NastrTerm.h"

namespace {

const int kRoleAdmin = 2;

// A password as the prompt takes it: up to nine decimal digits, else 0
// (which names nobody).
int passwordOf(const QByteArray &code)
{
    const int end = code.indexOf('\0');
    const QString text = QString::fromLatin1(end < 0 ? code : code.left(end)).trimmed();
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    return digits.match(text).hasMatch() ? text.toInt() : 0;
}

} // namespace

bool Tellor::avtOper(const QString &right, const QString &prompt)
{
    avtOtkaz = false;
    const int need = spravkas ? spravkas->pravaDostupa(right, 0) : 0;
    if (flKeyDbg)
        SysLoad::logText(QStringLiteral("Tellor::avtOper: \"%1\" %2 %3").arg(right).arg(need).arg(kasPrava));
    if (need == 1)
        return true;
    if (need == 2) {
        if (kasPrava == kRoleAdmin)
            return true;
        if (avtAdmin(prompt))
            return true;
        if (!avtOtkaz)
            outError(1, right, QStringLiteral("Ошибка авторизации"));
        return false;
    }
    outError(1, right, QStringLiteral("Операция запрещена"));
    return false;
}

bool Tellor::avtAdmin(const QString &prompt)
{
    if (flKeyDbg)
        SysLoad::logText(QStringLiteral("Tellor::avtAdmin: \"%1\"").arg(prompt));
    const int savedRegim = kasRegim;
    const QByteArray savedBarcode = vvBarcode;
    const QByteArray savedTovCode = vvTovCode;
    const bool savedSprDk = flSprDk;
    const int savedNomer = vvNomer;  // the password typed is a number too
    kasRegim = 1;
    avtAdmPrompt(prompt + QStringLiteral(": ВВЕДИТЕ ПАРОЛЬ"), QLineEdit::Password);
    // Without the prompt's own line the password goes to the input line of
    // the desk: it is masked there too.
    QLineEdit *plain = !textEdit && edVvod && edVvod->echoMode() == QLineEdit::Normal ? edVvod : nullptr;
    if (plain)
        plain->setEchoMode(QLineEdit::Password);
    txtInpRez = 0;
    txtInpDone = false;
    curOpers = kasavtopers;
    waitEvent(&txtInpDone);
    if (plain) {
        plain->clear();
        plain->setEchoMode(QLineEdit::Normal);
    }
    avtAdmZakr();
    curOpers = prdOpers;
    kasRegim = savedRegim;
    vvBarcode = savedBarcode;
    vvTovCode = savedTovCode;
    flSprDk = savedSprDk;
    vvNomer = savedNomer;
    if (flKeyDbg)
        SysLoad::logText(QStringLiteral("Tellor::/avtAdmin: %1 %2").arg(txtInpRez).arg(avtOtkaz));
    return txtInpRez == 0;
}

int Tellor::koAvtOper()
{
    txtInpDone = true;
    txtInpRez = 1;
    // The number typed is a password: it is never logged.
    const int nom = spravkas && vvNomer > 0 ? spravkas->findTellor(vvNomer) : 0;
    if (nom > 0 && spravkas->testAvt(nom, srcVvoda)
        && spravkas->stringGetPrava(nom) == QStringLiteral("Админ"))
        txtInpRez = 0;
    SysLoad::logText(QStringLiteral("Tellor::koAvtOper: %1 %2 %3").arg(nom).arg(srcVvoda).arg(txtInpRez));
    return 0;
}

int Tellor::koAvtOperBar()
{
    if (!spravwgtbar) {
        txtInpRez = 1;
        return 0;
    }
    const TypeWDrez rez = spravwgtbar->typeDiscWgt(vvBarcode, srcVvoda, false);
    if (rez.rc != 0) {
        // Not a code of the table: the prompt stays for another attempt.
        txtInpRez = 1;
        SysLoad::logText(QStringLiteral("Tellor::koAvtOperBar: %1").arg(rez.rc));
        return 0;
    }
    if (rez.type == QStringLiteral("карта"))
        vvBarcode = rez.barcode;
    vvNomer = passwordOf(vvBarcode);
    return koAvtOper();
}

bool Tellor::testDJa(const QString &title)
{
    const bool dop = dopfiscReg && nastrterm && nastrterm->viborDJa() != 0;
    const int open = dop ? doplastFrStat.drawer : lastFrStat.drawer;
    if (open == 0)
        return true;
    const int need = spravkas ? spravkas->pravaDostupa(QStringLiteral("при открытом ДЯ"), 0) : 0;
    SysLoad::logText(QStringLiteral("Tellor::testDJa: \"%1\" %2 %3").arg(title).arg(need).arg(kasPrava));
    if (need == 1)
        return true;
    if (need == 2) {
        if (kasPrava == kRoleAdmin)
            return true;
        avtOtkaz = false;
        if (avtAdmin(QStringLiteral("ДЕН.ЯЩИК ОТКРЫТ")))
            return true;
        if (!avtOtkaz)
            outError(1, title, QStringLiteral("Денежный ящик открыт\nОшибка авторизации"));
        return false;
    }
    outError(1, title, QStringLiteral("Денежный ящик открыт\nРабота запрещена"));
    return false;
}

int Tellor::koDenJasch()
{
    if (!avtOper(QStringLiteral("открытие ДЯ"), QStringLiteral("ОТКРЫТИЕ ДЕН.ЯЩИКА")))
        return 1;
    bool main = true;
    const int rc = djaOtkr(&main);
    SysLoad::logText(QStringLiteral("Tellor::koDenJasch: %1 %2").arg(rc).arg(main));
    if (rc != 0)
        outFrError(rc, main);
    return rc;
}
