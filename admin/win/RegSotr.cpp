#include "admin/win/RegSotr.h"

#include "admin/KasAdmRpt.h"
#include "common/SysLog.h"
#include "directories/SpravKas.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

#include <QLabel>
#include <QLineEdit>

RegSotr::RegSotr(bool *ok, JrnCurCh *c, QWidget *parent) : OperDlg(QStringLiteral("RegSotr"), QStringLiteral("VIHOD")), jcc(c)
{
    const bool built = setParent(parent);
    if (ok)
        *ok = built;
    SysLog::logText(QStringLiteral("RegSotr::/RegSotr: %1").arg(built));
}

void RegSotr::install()
{
    KasAdmRpt::regSotrWin = [](JrnCurCh *chek, QWidget *parent, bool *built) {
        KasAdmRpt::RegSotrRez r;
        RegSotr d(built, chek, parent);
        if (!*built)
            return r;
        r.rc = d.exec();
        r.nom = d.getNom();
        r.fio = d.getFio();
        r.prava = d.getPrava();
        return r;
    };
}

bool RegSotr::setParent(QWidget *parent)
{
    Screen s;
    s.title = QStringLiteral("РегистрСотрудника");
    s.winName = QStringLiteral("RegSotrWin");
    s.widName = QStringLiteral("ViplWin");
    s.values = QStringList{QStringLiteral("FioSotr")};
    s.enterKey = true;
    s.scMc = true;
    if (!build(s, parent))
        return false;
    lbZagolovok->setText(tr("Регистрация сотрудника"));
    // A password is never shown.
    leVvod->setEchoMode(QLineEdit::Password);
    return true;
}

void RegSotr::pkHandle(InPsKey key)
{
    if (busy)
        return;
    busy = true;
    pkHandleProc(key);
    busy = false;
}

void RegSotr::pkHandleProc(const InPsKey &key)
{
    const QString &pk = key.pk;
    // A character typed is a digit of an employee's code: never in the log.
    SysLog::logText(QStringLiteral("RegSotr::pkHandle: ") + (pk.size() == 1 ? QStringLiteral("*") : pk));
    if (errVisible()) {
        closeErr();
        if (pk == QLatin1String("SBROS")) {
            vvodClear();
            return;
        }
    }
    if (pk == QLatin1String("SBROS")) {
        vvodClear();
        return;
    }
    if (typeKey(key))
        return;
    if (pk == QLatin1String("VIHOD")) {
        emit esc();
    } else if (pk == QLatin1String("OK")) {
        if (flSotr)
            emit enter();
        else
            error(tr("Сотрудник не введён"));
    } else if (pk == QLatin1String("VVOD") || pk == QLatin1String("ENTER")) {
        lookUp();
    }
}

void RegSotr::lookUp()
{
    bool ok = false;
    const int parol = TabDsr::strToInt(leVvod->text(), BinFldDsr::INTEGER, &ok);
    if (!ok) {
        error(tr("Введённый пароль не число"));
        return;
    }
    const int n = spravkas ? spravkas->findTellor(parol) : 0;
    if (n <= 0) {
        error(tr("Нет кассира с таким паролём"));
        return;
    }
    const QString text = spravkas->stringGetPrava(n);
    const int code = spravkas->intGetPrava(n);
    const QString name = spravkas->getFio(n);
    // The password itself is never logged.
    SysLog::logText(QStringLiteral("RegSotr::pkHandleProc kasprava: %1 %2 %3").arg(n).arg(text, name));
    if (text.trimmed() == tr("блокирован")) {
        error(tr("Кассир блокирован"));
        return;
    }
    nom = n;
    pravaText = text;
    prava = code;
    fio = name;
    setLabel(lbValue1, fio);
    vvodClear();
    SysLog::logText(QStringLiteral("RegSotr::setForFRs: ") + fio);
    flSotr = true;
}
