// The desk's panels, its receipt status line and its error output.

#include "desk/Tellor.h"

#include <QLabel>
#include <QLineEdit>

#include "app/SysLoad.h"
#include "app/TermProc.h"
#include "common/StatusNames.h"
#include "common/TextPadding.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"
#include "ui/WidGeometry.h"

namespace {
QString summaText(qint64 v)
{
    return TabDsr::int64ToStr(v, BinFldDsr::SUMMA, QString());
}
// A quantity or a percent on the current-goods panel: to the left, its
// fraction's trailing zeros dropped. Read once: the panel is filled at every
// goods line made current.
const ItemFmt &panelFmt()
{
    static const ItemFmt fmt = toItemFmt(QStringLiteral("0,l,m"));
    return fmt;
}
int edinica()
{
    return nastrterm ? nastrterm->kolvoMnog : 1000;
}
// The status line's labels stand side by side: each shows its text whole,
// with a free gap before the next one.
void showStatusText(QLabel *lb, const QString &text)
{
    setFittedText(lb, text, 12);
}
// Qt draws a label or a line again at every clear(), empty or not: after
// each scan that would be a label and the window under it for nothing.
void clearLabel(QLabel *lb)
{
    if (lb && !lb->text().isEmpty())
        lb->clear();
}
void clearLine(QLineEdit *le)
{
    if (le && !le->text().isEmpty())
        le->clear();
}
}

void Tellor::outKasParm(int, const QString &prava, const QString &fio)
{
    kasParmText = prava + QLatin1Char(':') + fio;
    if (kasParmShown)
        showStatusText(lblKasParm, kasParmText);
}

void Tellor::clrKasParm()
{
    kasParmText.clear();
    if (kasParmShown)
        clearLabel(lblKasParm);
}

void Tellor::outChekParm(int, int tip, const QDate &, const QTime &, bool)
{
    chekParmText = chekTypeToStr(tip);
    if (kasParmShown)
        showStatusText(lblChekParm, chekParmText);
}

void Tellor::clrChekParm()
{
    chekParmText.clear();
    if (kasParmShown)
        clearLabel(lblChekParm);
}

void Tellor::setChekStat(const QString &text)
{
    if (lblStatus)
        lblStatus->setText(text);
}

void Tellor::outSmena(int nom)
{
    smenaText = QStringLiteral("Смена:%1").arg(nom);
    if (kasParmShown)
        showStatusText(lblSmena, smenaText);
}

void Tellor::outPoditog(JrnCurCh *chek)
{
    JrnCurCh *c = chek ? chek : pjcc;
    qint64 v = c ? c->itog : 0;
    if (JrnCurCh::paysOut(chekTip))
        v = -v;
    if (lblPoditog)
        lblPoditog->setText(summaText(v));
}

void Tellor::clrPoditog()
{
    if (lblPoditog)
        lblPoditog->setText(summaText(0));
}

void Tellor::outInput(const QString &text)
{
    inpShown = text;
    QLineEdit *le = curInpLine ? curInpLine : edVvod;
    if (le)
        le->setText(text);
}

void Tellor::clrInput()
{
    clearLine(curInpLine ? curInpLine : edVvod);
    if (kasRegim == 1 || kasRegim == 5)
        slSetFocus();
}

void Tellor::clrKolvo()
{
    kolvoShown.clear();
    clearLabel(lblKolvo);
}

void Tellor::clrInputX()
{
    clrKolvo();
    clrInput();
}

void Tellor::resetInputX()
{
    QLineEdit *le = curInpLine ? curInpLine : edVvod;
    if (le)
        le->setText(inpShown);
    if (lblKolvo)
        lblKolvo->setText(kolvoShown);
}

void Tellor::outTovParm(int kolvo, int cena, int summa, const QString &name)
{
    TovParmText &t = tovParmText;
    if (!t.formed || t.kolvo != kolvo || t.cena != cena || t.summa != summa || t.name != name) {
        const QString k = intToFmt(kolvo, BinFldDsr::KOLICH, panelFmt());
        t.text = name + QStringLiteral(" %1*%2=%3").arg(summaText(cena), k, summaText(summa));
        t.kolvo = kolvo;
        t.cena = cena;
        t.summa = summa;
        t.name = name;
        t.formed = true;
    }
    if (lblTekTovar)
        lblTekTovar->setText(t.text);
}

void Tellor::outDkBkParm(int procent, const QString &name)
{
    if (!lblTekTovar)
        return;
    if (procent < 0)
        lblTekTovar->setText(name);
    else
        lblTekTovar->setText(
            name + QStringLiteral(" %1%").arg(intToFmt(procent, BinFldDsr::PROCENT, panelFmt())));
}

void Tellor::outTovSumma(int summa)
{
    outTovParm(edinica(), summa, summa, QString());
}

void Tellor::clrTovParm()
{
    clearLabel(lblTekTovar);
}

void Tellor::outTovKolvo(int kolvo)
{
    kolvoShown = TabDsr::int64ToStr(kolvo, BinFldDsr::KOLICH, QString());
    if (!lblKolvo)
        return;
    if (kolvoShown.endsWith(QLatin1String(".000")))
        lblKolvo->setText(mtrailDpZ(kolvoShown));
    else
        lblKolvo->setText(kolvoShown);
}

void Tellor::outChekStat()
{
    QString s;
    if (chekStat == 1) {
        s = chekTypeToStr(chekTip);
    } else {
        clrPoditog();
        s = chekTypeToStr(0);
        if (flVzv)
            s += QStringLiteral(":ВОЗВРАТ");
    }
    if (flStrVvd)
        s += QStringLiteral(":СТОРНО");
    if (flSprDk)
        s += QStringLiteral(":СПРАВКА");
    chekParmText = s;
    if (kasParmShown)
        showStatusText(lblChekParm, s);
    if (statusShown) {
        int cnt = 0;
        if (fiscReg && lastFrStat.fnPresent)
            cnt = lastFrStat.fdCount;
        else if (dopfiscReg && doplastFrStat.fnPresent)
            cnt = doplastFrStat.fdCount;
        lblStatus->setText(getChekStat(cnt));
    }
}

void Tellor::outError(int code, const QString &title, const QString &text, const QString &)
{
    if (code == 0 && title.isEmpty() && text.isEmpty())
        return;
    SysLoad::logKlav(QStringLiteral("ОШИБКА: %1 %2 %3").arg(code).arg(title, text));
    errShown = true;
    osnKlavOtkr();
    if (termProc)
        termProc->beepError();
    koSlfDiscClose();
    wid234Zakr();
    sprZakr();
    pbarZakr();
    lastErrCode = code;
    lastErrText = text;
    lastErrTitle = title;
    const bool slf = nastrterm && nastrterm->getSfpSlf();
    if (slf) {
        errWinOtkr(code, title + QStringLiteral("\r\n") + text + QStringLiteral("\r\n")
                             + QStringLiteral("Повторите сканирование, предварительно убрав сообщение об ошибке, "
                                              "или обратитесь к кассиру-консультанту"),
                   QStringLiteral("Для удаления ошибки нажмите на поле сообщения"), errWin, false);
    } else {
        errWinOtkr(code, title + QStringLiteral("\r\n") + text, QStringLiteral("Нажмите клавишу Сброс"), errWin, true);
    }
    if (code != 0) {
        SysLoad::logErrTP(title, text);
        errShown = false;
        emit snError();
    } else {
        SysLoad::logText(title + QLatin1Char(' ') + text);
        errShown = false;
    }
}

void Tellor::paidRestBack()
{
    // A sale paid in part shows again what it was paid and what is left,
    // once Сброс closed the message that took the window away (a card
    // refused or reversed for the rest).
    if (!pjcc || !jrn || lastErrCode != 0 || kasRegim != 1 || pjcc->chekType != 2 || !atItog() || isNdoOtkr())
        return;
    pjcc->tovReport();
    const int paid = summaOplat();
    if (paid > 0 && paid < pjcc->itog)
        ndoOtkr();
}

void Tellor::outVonError(int code, const QString &title)
{
    outError(code, title, QStringLiteral("Выполнение операции невозможно"));
}

void Tellor::errInput(const QString &tag)
{
    if (!tag.isEmpty() && flKeyDbg)
        SysLoad::logText(QStringLiteral("Tellor::errInput: %1").arg(tag));
    outError(1, QStringLiteral("Ввод"), QStringLiteral("Ошибка ввода"));
}

void Tellor::outFrError(int code, bool mainFr)
{
    FiscReg *fr = mainFr ? fiscReg : dopfiscReg;
    const QString name = fr ? fr->frName() : QString();
    const QString title = mainFr ? QStringLiteral("ФР %1").arg(name) : QStringLiteral("Доп. ФР %1").arg(name);
    const QString text = fr ? fr->getErrText(code) : QString();
    outError(code, title, text);
    if (!jrn || !pjcc)
        return;
    const QByteArray rec =
        jrn->creTXT(QStringLiteral("FRERR"), QStringLiteral("Ошибка %1 %2 %3").arg(code).arg(title, text));
    // Outside a receipt (a slip or copy after the receipt was journalled, a
    // report, the drawer) the error goes to the shift journal at once: left
    // in the empty open receipt it would pass for an open receipt and head
    // the next one. One the journal refuses waits there, no receipt, for the
    // next receipt, shift close or the cashier's leaving, which journal it.
    if (pjcc->getRecCount() == 0 && pjcc->unloadRec(rec))
        return;
    chekPut(pjcc, rec);
}

bool Tellor::holdsReceipt(JrnCurCh *chek)
{
    const int n = chek ? chek->getRecCount() : 0;
    if (!jrn)
        return n > 0;
    int vremProdErr = -1;
    for (int i = 0; i < n; ++i) {
        QByteArray rec = chek->getRec(i);
        const int op = jrn->getOper(&rec);
        if (op == jrn->kopFRERR || op == jrn->kopVIBORFR)
            continue;
        if (vremProdErr < 0)
            vremProdErr = jrn->getKop(QStringLiteral("VREMPRODERR"));
        if (op != vremProdErr || op == 0)
            return true;
    }
    return false;
}

void Tellor::journalOutsideReceipt(const QByteArray &rec, const QString &what)
{
    if (!pjcc)
        return;
    const bool alone = !holdsReceipt(pjcc);
    chekPut(pjcc, rec);
    if (alone && !pjcc->unload())
        SysLoad::logErrT(QStringLiteral("%1 не записана в журнал смены: ожидает в открытом чеке").arg(what));
}

bool Tellor::waitingToJournal()
{
    return !pjcc || pjcc->getRecCount() == 0 || holdsReceipt(pjcc) || pjcc->unload();
}

bool Tellor::openReceiptFree(const QString &title)
{
    if (holdsReceipt(pjcc)) {
        outVonError(1, QStringLiteral("Чек открыт."));
        return false;
    }
    return frErrorsToJournal(title);
}

bool Tellor::frErrorsToJournal(const QString &title)
{
    if (waitingToJournal()) {
        // A cash in or out the register took before the start and the
        // journal refused then goes to the journal before anything else.
        if (vvdToJournal && pjcc && pjcc->getRecCount() == 0) {
            vvdRegBack();
            markLeftOnDisk = false;
            if (vvdToJournal)
                return false;
        }
        return true;
    }
    SysLoad::logErrT(QStringLiteral("%1: ошибки ФР не записаны в журнал смены.").arg(title));
    outError(1, title, QStringLiteral("Ошибки ФР не записаны в журнал смены.\nВыполнение операции невозможно"));
    return false;
}

void Tellor::outDkvError(int code, const QString &title)
{
    if (code == -1)
        outError(1, title, QStringLiteral("Нет такого отчёта"));
    else if (code == 2)
        outError(1, title, QStringLiteral("Идёт автоматический отчёт, подождите и повторите снова"));
    else
        outError(code, title, QString());  // the link keeps no message text yet
}

void Tellor::errClick()
{
    if (!errShown)
        koCancel(QString());
}
