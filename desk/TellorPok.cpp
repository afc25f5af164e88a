// Buyer data on the receipt: the address or telephone, the INN and the name,
// each typed in a prompt and written once per receipt; and the text prompt
// they are typed in.

#include "desk/Tellor.h"

#include <QLabel>
#include <QLineEdit>

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "common/Waiting.h"
#include "journal/Jrn.h"
#include "tables/TabDsr.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "ui/LetDigKbd.h"
#include "ui/WidGeometry.h"

int Tellor::koTextInput(QList<NArray *> *opers, const QString &caption, bool withKbd)
{
    if (flKeyDbg)
        SysLoad::logText(QStringLiteral("Tellor::koTextInput: \"%1\" %2").arg(caption).arg(withKbd));
    const int savedRegim = kasRegim;
    kasRegim = 6;
    flTextInp = true;
    QWidget *prompt = avtAdmWin.widget;
    QWidget *kbd = stdKlavOk ? stdKlav.block.widget : nullptr;
    const bool useKbd = withKbd && kbd && prompt;
    int promptY = prompt ? prompt->y() : 0;
    if (useKbd) {
        if (prompt->y() + prompt->height() > kbd->y())
            moveBottom(kbd->y(), prompt);
        stdKlav.setUprKlavVis(false);
        if (stdKlav.kbd)
            stdKlav.kbd->setRusLetSmall();
        kbd->show();
        kbd->raise();
    }
    avtAdmPrompt(caption, 0);
    if (textEdit)
        textEdit->setFocus(Qt::OtherFocusReason);
    txtInpRez = 0;
    txtInpDone = false;
    curOpers = opers;
    waitEvent(&txtInpDone);
    flTextInp = false;
    kasRegim = savedRegim;
    avtAdmZakr();
    if (useKbd) {
        stdKlav.setUprKlavVis(true);
        kbd->hide();
        prompt->move(prompt->x(), promptY);
    }
    return txtInpRez;
}

bool Tellor::pjccPrintFlag()
{
    // A "CHEKPRINT" record of the receipt overrides the terminal's default.
    if (jrn && pjcc) {
        const int pos = pjcc->findRecKop(jrn->kopCHEKPRINT, nullptr);
        if (pos >= 0) {
            QByteArray rec = pjcc->getRec(pos);
            return TabDsr::intFromRec(&rec, jrn->dokNomer) != 0;
        }
    }
    return !nastrterm || nastrterm->printRegChek();
}

bool Tellor::putPokRec(const QByteArray &rec, const QString &what)
{
    bool ok = true;
    if (pjcc->putNewRec(rec, &ok, true, false) < 0) {
        outError(1, what, pjcc->refusal.isEmpty() ? QStringLiteral("Запись не помещена в чек") : pjcc->refusal);
        return false;
    }
    dpRec = rec;
    outTovParm(0, 0, 0, what);
    return true;
}

int Tellor::koAdrPok(bool fl)
{
    if (flKeyDbg)
        SysLoad::logText(QStringLiteral("Tellor::koAdrPok: %1").arg(fl));
    const QString title = QStringLiteral("Адрес/телефон покупателя");
    if (chekStat == 0 || !pjcc) {
        outError(1, title, QStringLiteral("Чек закрыт."));
        return 1;
    }
    if (pjccHas(QStringLiteral("ADRPOK"))) {
        outError(1, title, QStringLiteral("Адр./Тел. покупателя уже введён."));
        return 1;
    }
    wid234Zakr();
    adrPok.clear();
    // The confirmed text is written by koAdrPokOper; a refused prompt writes nothing.
    return koTextInput(kasadrpok, QStringLiteral("ВВЕДИТЕ АДРЕС/ТЕЛЕФОН ПОКУПАТЕЛЯ"), true) == 0 ? 0 : 1;
}

int Tellor::koAdrPokOper()
{
    txtInpDone = true;
    if (!pjcc || !jrn)
        return 1;
    return putPokRec(jrn->creTXT(QStringLiteral("ADRPOK"), adrPok), QStringLiteral("Адрес покупателя")) ? 0 : 1;
}

int Tellor::koNamPok()
{
    const QString title = QStringLiteral("Название покупателя");
    if (chekStat == 0 || !pjcc) {
        outError(1, title, QStringLiteral("Чек закрыт."));
        return 1;
    }
    if (pjccHas(QStringLiteral("NAMPOK"))) {
        outError(1, title, QStringLiteral("Название покупателя уже введёно."));
        return 1;
    }
    namPok.clear();
    // The confirmed text is written by koNamPokOper; a refused prompt writes nothing.
    return koTextInput(kasnampok, QStringLiteral("ВВЕДИТЕ НАЗВАНИЕ ПОКУПАТЕЛЯ"), true) == 0 ? 0 : 1;
}

int Tellor::koNamPokOper(const QString &nam)
{
    txtInpDone = true;
    if (!pjcc || !jrn)
        return 1;
    const int first = pjcc->putLongText(QStringLiteral("NAMPOK"), nam);
    if (first < 0) {
        outError(1, QStringLiteral("Название покупателя"),
                 pjcc->refusal.isEmpty() ? QStringLiteral("Запись не помещена в чек") : pjcc->refusal);
        return 1;
    }
    dpRec = pjcc->getRec(first);
    outTovParm(0, 0, 0, QStringLiteral("Название покупателя"));
    return 0;
}

int Tellor::koInnPok()
{
    const QString title = QStringLiteral("Ввод ИНН покупателя");
    if (chekStat == 0 || !pjcc) {
        outError(1, title, QStringLiteral("Чек закрыт."));
        return 1;
    }
    if (pjccHas(QStringLiteral("INNPOK"))) {
        outError(1, title, QStringLiteral("ИНН покупателя уже введён."));
        return 1;
    }
    // The confirmation writes the record itself (koDigitsOper); an empty or
    // non-digit text is then reported, and without a confirmation nothing is
    // written at all.
    digitsPurpose = QStringLiteral("INNPOK");
    const bool ok = getDigits(QStringLiteral("ВВЕДИТЕ ИНН ПОКУПАТЕЛЯ"));
    digitsPurpose.clear();
    if (!ok) {
        outError(1, title, QStringLiteral("Ошибка ввода"));
        return 1;
    }
    return 0;
}

int Tellor::koInnPokOper(const QString &inn)
{
    txtInpDone = true;
    if (!pjcc || !jrn)
        return 1;
    const QString text = inn.isEmpty() ? QStringLiteral("000000000000") : inn;
    return putPokRec(jrn->creTXT(QStringLiteral("INNPOK"), text), QStringLiteral("ИНН покупателя")) ? 0 : 1;
}

bool Tellor::testAdrTelPokOpt()
{
    if (pjccHas(QStringLiteral("ADRPOK")))
        return true;
    if (!nastrterm || !nastrterm->zaprAdrTelPok())
        return false;
    return koAdrPok(false) == 0 && pjccHas(QStringLiteral("ADRPOK"));
}

bool Tellor::testAdrTelPokChekPrint()
{
    if (pjccHas(QStringLiteral("ADRPOK")))
        return true;
    if (pjccPrintFlag() || (chekTip != 2 && chekTip != 4))
        return false;
    return koAdrPok(false) == 0 && pjccHas(QStringLiteral("ADRPOK"));
}
