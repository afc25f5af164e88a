// The operations of the EFTPOS driver: login, payment and refund, emergency
// cancellation, reconciliation and reports, the slips, the progress window
// and the decoding of the exchange into the log.
#include "devices/PpEftPos.h"

#include <QDebug>
#include <QTextCodec>

#include "common/OperationProgress.h"
#include "common/StatusNames.h"
#include "common/SysLog.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "net/TcpWithEvent.h"

namespace {

QString amount12(int summa)
{
    return QStringLiteral("%1").arg(summa, 12, 10, QLatin1Char('0'));
}

QString win1251(const QByteArray &bytes)
{
    QTextCodec *c = QTextCodec::codecForName("Windows-1251");
    return c ? c->toUnicode(bytes) : QString::fromLatin1(bytes);
}

} // namespace

QString PpEftPos::ansText(int from, int len) const
{
    return win1251(len < 0 ? pktAns.mid(from) : pktAns.mid(from, len));
}

void PpEftPos::lastMsg(int isErr, const QString &text)
{
    if (isErr != 0)
        SysLog::logErrT(logPrefix + QLatin1Char(' ') + text);
    else
        SysLog::logText(logPrefix + QLatin1Char(' ') + text);
    if (!lastMsgText.isEmpty())
        lastMsgText += QStringLiteral("\r\n");
    lastMsgText += text;
}

QString PpEftPos::getLastMsg()
{
    return lastMsgText;
}

void PpEftPos::getReports(QStringList *list)
{
    if (list)
        *list << rptList;
}

void PpEftPos::setFr(FiscReg *f)
{
    fr = f;
}

void PpEftPos::oplTerm()
{
}

int PpEftPos::vzvRrn(JrnCurCh *, bool, int, const QString &, bool, QWidget *)
{
    // The caller shows the last message as the reason: not one left over
    // from an earlier operation.
    lastMsgText.clear();
    lastMsg(1, QStringLiteral("Возврат по номеру ссылки терминалом не поддерживается."));
    return 1;
}

int PpEftPos::testNewParm(const TypePinpadParam &)
{
    return 1;
}

QString PpEftPos::vvodRRN()
{
    return QStringLiteral(" Введите из чека поле <...RRN>");
}

int PpEftPos::lastChek(QWidget *)
{
    qDebug() << "PpEftPos::lastChek:";
    return 1;
}

int PpEftPos::numChek(QWidget *)
{
    qDebug() << "PpEftPos::numChek:";
    return 1;
}

int PpEftPos::rptCheks(FrTypeSmnBeznalRpt *)
{
    return 0;
}

bool PpEftPos::testLink()
{
    if (cmdLoginEft() == 0)
        return true;
    lastMsg(2, QStringLiteral("Пинпад: Нет связи."));
    return false;
}

int PpEftPos::cmdLoginEft()
{
    if (const int rc = putCmd(QStringLiteral("30"), QString()))
        return rc;
    if (const int rc = getAns())
        return rc;
    if (ansCode() != QLatin1String("31"))
        return linkErr(26);
    return 0;
}

int PpEftPos::opl(int summa, JrnCurCh *ch, bool mainFr, QWidget *parent)
{
    qDebug() << "PpEftPos::opl:" << summa << mainFr;
    if (flNoInit) {
        lastMsg(1, QStringLiteral("Ошибка инициализации."));
        return 1;
    }
    lastMsgText.clear();
    const int type = ch ? ch->chekType : 0;
    if (type != 2 && type != 3) {
        lastMsg(1, QStringLiteral("Недопустимый тип чека - %1.").arg(chekTypeToStr(type)));
        return 1;
    }
    sumOper = summa;
    curCh = ch;
    setRptExecWin(parent, type == 2 ? QStringLiteral("Пинпад. Продажа") : QStringLiteral("Пинпад. Возврат"));
    numObmen = 1;
    const int rc = cmdSaleEft(type);
    delRptExecWin();
    if (rc != 0)
        return rc;
    // The terminal has charged the card: the payment stands, a slip that
    // did not reach the receipt is told in the last message.
    if (!chkToJrn(QStringLiteral("BANKCHEK")))
        lastMsg(1, QStringLiteral("Чек терминала не записан в чек."));
    return 0;
}

int PpEftPos::cmdSaleEft(int type)
{
    int rc = _cmdSaleEft(type);
    if (rc == 27) {
        if (const int lr = cmdLoginEft())
            return lr;
        rc = _cmdSaleEft(type);
    }
    return rc;
}

int PpEftPos::_cmdSaleEft(int type)
{
    if (const int rc = putCmd(type == 2 ? QStringLiteral("10") : QStringLiteral("14"), amount12(sumOper)))
        return rc;
    for (;;) {
        if (const int rc = getAns()) {
            // The terminal has the command: without its result nobody knows
            // whether it went through. An error it reported ("5X") is its
            // answer.
            if (rc != 28)
                lastMsg(1, QStringLiteral("Результат операции на терминале неизвестен: операция по карте могла "
                                          "пройти. Проверьте её на терминале."));
            return rc;
        }
        const QString code = ansCode();
        if (code == QLatin1String("51"))
            return 27;
        if (code == QLatin1String("5M")) {
            progress(QStringLiteral("Пинпад. EFT: %1.").arg(ansText(14)));
            continue;
        }
        if (code != QLatin1String("60"))
            continue;
        urn = ansText(59, 12);
        const QString resp = ansText(71, 2);
        const QString msg = ansText(73).split(QChar(0x1B)).value(3);
        qDebug() << "PpEftPos::/_cmdSaleEft 60:" << resp << msg;
        progress(QStringLiteral("Пинпад. EFT: %1.").arg(msg));
        // The code is two decimal digits: a code cut short, or one with a
        // blank or a sign in it, is no approval.
        const bool digits = resp.size() == 2 && resp.at(0) >= QLatin1Char('0') && resp.at(0) <= QLatin1Char('9')
                            && resp.at(1) >= QLatin1Char('0') && resp.at(1) <= QLatin1Char('9');
        const int n = digits ? resp.toInt() : 1;
        if (n == 96) {
            lastMsg(96, QStringLiteral("Сбой связи с банком. Не получен ответ."));
            return 96;
        }
        const int slip = genCheksEft();
        if (n != 0) {
            lastMsg(96, QStringLiteral("Ошибка авторизации: %1.").arg(msg));
            // 3 and 4 would tell the desk to cancel an approved transaction.
            return n == 3 || n == 4 ? 100 + n : n;
        }
        // Approved, but the slip did not come: the card is charged, so the
        // transaction goes back to the desk to be cancelled, never as one
        // that paid nothing.
        return slip == 0 ? 0 : 4;
    }
}

int PpEftPos::avarOtm(JrnCurCh *ch, bool mainFr, QWidget *parent, bool printSlip)
{
    qDebug() << "PpEftPos::avarOtm:" << mainFr << printSlip;
    if (flNoInit) {
        lastMsg(1, QStringLiteral("Ошибка инициализации."));
        return 0;
    }
    // The cancellation names the transaction by the reference of its
    // answer, which the driver holds only for its own payments of this run
    // (a till restarted since knows none): a blank one names no transaction
    // of the receipt, and the terminal is not asked to cancel by it.
    if (urn.trimmed().isEmpty()) {
        lastMsgText.clear();
        lastMsg(1, QStringLiteral("Пинпад. Аварийная отмена: номер ссылки операции по карте не известен. Отмените "
                                  "операцию на терминале."));
        return 0;
    }
    setRptExecWin(parent, QStringLiteral("Пинпад. Аварийная отмена"));
    lastMsgText.clear();
    curCh = ch;
    numObmen = 1;
    // Only the slip this exchange brings is the cancellation's: one
    // confirmed by "54" brings none, and the payment's is no copy of it.
    chekLines.clear();
    const int rc = cmdReversalEft();
    delRptExecWin();
    if (chekLines.isEmpty())
        return rc == 0 ? 1 : 0;
    if (rc == 0 && ch && !chkToJrn(QStringLiteral("BANKAVR")))
        lastMsg(1, QStringLiteral("Чек терминала не записан в чек."));
    if (printSlip)
        slipCopiesToFr();
    return rc == 0 ? 1 : 0;
}

int PpEftPos::cmdReversalEft()
{
    const QString code1A = QStringLiteral("1A");
    int rc = _cmdReversalEft(code1A);
    if (rc == 27 && cmdLoginEft() == 0)
        rc = _cmdReversalEft(code1A);
    if (rc == 29)
        rc = 0;
    if (rc == 0)
        return 0;
    const QString code19 = QStringLiteral("19");
    chekLines.clear();   // the refused "1A"'s slip is not this cancellation's
    rc = _cmdReversalEft(code19);
    if (rc == 27) {
        if (const int lr = cmdLoginEft())
            return lr;
        rc = _cmdReversalEft(code19);
    }
    return rc == 29 ? 0 : rc;
}

int PpEftPos::_cmdReversalEft(const QString &code)
{
    const QString data = code == QLatin1String("1A") ? urn.leftJustified(12, QLatin1Char(' '), true) + amount12(sumOper)
                                                     : urn;
    if (const int rc = putCmd(code, data))
        return rc;
    for (;;) {
        if (const int rc = getAns())
            return rc;
        const QString c = ansCode();
        if (c == QLatin1String("51"))
            return 27;
        if (c == QLatin1String("54"))
            return 29;
        if (c == QLatin1String("5M")) {
            progress(QStringLiteral("Пинпад. EFT: %1.").arg(ansText(14)));
            continue;
        }
        if (c != QLatin1String("60"))
            continue;
        const QString resp = ansText(71, 2);
        const QString msg = ansText(73).split(QChar(0x1B)).value(3);
        const int slip = genCheksEft();
        // A declined cancellation leaves the money charged.
        if (resp != QLatin1String("00")) {
            lastMsg(96, QStringLiteral("Ошибка авторизации: %1.").arg(msg));
            bool ok = false;
            const int n = resp.toInt(&ok);
            return ok && n != 0 && n != 29 && n != 27 ? n : 1;
        }
        // The terminal has cancelled it: a slip that did not come makes it
        // no less cancelled, and asking once more would be refused.
        if (slip != 0)
            lastMsg(1, QStringLiteral("Чек отмены от терминала не получен."));
        return 0;
    }
}

int PpEftPos::execReport(const QString &rpt, JrnCurCh *, QWidget *parent)
{
    if (!rptList.contains(rpt))
        return 4;
    if (flNoInit)
        return 3;
    setRptExecWin(parent, rpt);
    lastMsgText.clear();
    numObmen = 1;
    int rc = 4;
    if (rpt.contains(QStringLiteral("EFT: Сверка")))
        rc = cmdFinTotalEft();
    else if (rpt.contains(QStringLiteral("EFT: Краткий отчёт")))
        rc = cmdGetReportEft(QStringLiteral("2"));
    else if (rpt.contains(QStringLiteral("EFT: Полный отчёт")))
        rc = cmdGetReportEft(QStringLiteral("3"));
    delRptExecWin();
    return rc;
}

int PpEftPos::cmdFinTotalEft()
{
    int rc = _cmdFinTotalEft();
    if (rc == 27) {
        if (const int lr = cmdLoginEft())
            return lr;
        rc = _cmdFinTotalEft();
    }
    if (rc == 0)
        rc = printSlipDoc();
    return rc;
}

int PpEftPos::_cmdFinTotalEft()
{
    if (const int rc = putCmd(QStringLiteral("21"), QString()))
        return rc;
    for (;;) {
        if (const int rc = getAns())
            return rc;
        const QString c = ansCode();
        if (c == QLatin1String("5M"))
            progress(QStringLiteral("Пинпад. EFT: %1.").arg(ansText(14)));
        else if (c == QLatin1String("51"))
            return 27;
        else if (c == QLatin1String("22"))
            return genCheksEft();
    }
}

// A report the terminal answers with a login request ("51") is asked for
// again after the login, as a payment is.
int PpEftPos::cmdGetReportEft(const QString &kind)
{
    int rc = _cmdGetReportEft(kind);
    if (rc == 27) {
        if (const int lr = cmdLoginEft())
            return lr;
        rc = _cmdGetReportEft(kind);
    }
    if (rc != 0)
        return rc;
    return printSlipDoc();
}

int PpEftPos::_cmdGetReportEft(const QString &kind)
{
    if (const int rc = putCmd(QStringLiteral("25"), kind))
        return rc;
    if (const int rc = getAns())
        return rc;
    if (ansCode() == QLatin1String("51"))
        return 27;
    return genCheksEft(true);
}

int PpEftPos::printSlipDoc()
{
    const int rc = slipDocToFr([this]() { return chkToFr() == 0 ? slipRc : 0; });
    if (rc == 0)
        return 0;
    lastMsg(1, QStringLiteral("Чек терминала не напечатан: %1").arg(fr->getErrText(rc)));
    return 32;
}

void PpEftPos::slipCopiesToFr()
{
    if (chkToFr() == 1 && chkToFr() == 1)
        return;
    lastMsg(1, QStringLiteral("Чек терминала не напечатан: %1").arg(fr ? fr->getErrText(slipRc) : QStringLiteral("нет ФР")));
}

int PpEftPos::cmdCommitEft()
{
    if (const int rc = putCmd(QStringLiteral("26"), urn))
        return rc;
    for (;;) {
        if (const int rc = getAns())
            return rc;
        const QString c = ansCode();
        if (c == QLatin1String("50") || c == QLatin1String("54"))
            return 0;
        if (c == QLatin1String("5M"))
            progress(QStringLiteral("Пинпад. EFT: %1.").arg(ansText(14)));
    }
}

int PpEftPos::genCheksEft(bool held)
{
    QByteArray collected;
    for (bool read = !held;; read = true) {
        if (read)
            if (const int rc = getAns())
                return rc;
        if (ansCode() != QLatin1String("32"))
            return linkErr(26);
        collected.append(pktAns.mid(15));
        if (pktAns.mid(14, 1) == "1")
            break;
    }
    QString text = win1251(collected);
    const int cr = text.indexOf(QLatin1Char('\r'));
    if (cr >= 0)
        text.truncate(cr);
    chekLines.clear();
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        for (int i = 0; i < line.size(); i += 32)
            chekLines << line.mid(i, 32);
    }
    return 0;
}

bool PpEftPos::chkToJrn(const QString &kind)
{
    qDebug() << "PpEftPos::chkToJrn:" << kind;
    if (!curCh || !jrn)
        return true;
    bool ok = true;
    for (const QString &line : qAsConst(chekLines))
        ok = curCh->putNewRec(jrn->creTXT(kind, line), nullptr, true, false) >= 0 && ok;
    // An approved payment must survive a restart of the till.
    return curCh->toFile() && ok;
}

int PpEftPos::chkToFr()
{
    slipRc = 0;
    if (!fr)
        fr = fiscReg;
    if (!fr)
        return 0;
    for (const QString &line : qAsConst(chekLines)) {
        slipRc = fr->printLine(line, 1);
        if (slipRc != 0)
            return 0;
    }
    return 1;
}

void PpEftPos::chkToLog()
{
    if (chekLines.isEmpty())
        return;
    SysLog::logText(QStringLiteral("EftPos: чек."));
    for (const QString &line : qAsConst(chekLines))
        SysLog::logText(line);
}

void PpEftPos::setRptExecWin(QWidget *parent, const QString &title)
{
    flOtmena = false;
    delete win;
    win = openOperationProgress(parent, title, [this] { slOtmena(); });
    if (win)
        connect(tcp, &TcpWithEvent::sgWaitRcv, this, &PpEftPos::slWait, Qt::UniqueConnection);
}

void PpEftPos::progress(const QString &text)
{
    if (win)
        win->setState(text);
}

void PpEftPos::delRptExecWin()
{
    if (win) {
        disconnect(tcp, &TcpWithEvent::sgWaitRcv, this, &PpEftPos::slWait);
        delete win;
        win = nullptr;
    }
    flOtmena = false;
}

void PpEftPos::slWait(int ms)
{
    progress(QStringLiteral("Обмен %1. Осталось %2 сек.").arg(numObmen).arg(ms / 1000));
}

void PpEftPos::slOtmena()
{
    qDebug() << logPrefix + QStringLiteral("PpEftPos::slOtmena:") << flOtmena;
    flOtmena = true;
}

void PpEftPos::pkHandle(const QString &key)
{
    qDebug() << logPrefix + QStringLiteral("PpEftPos::pkHandle:") << key;
    if (win && key == QLatin1String("SBROS"))
        slOtmena();
}

void PpEftPos::logTextCmd(const QByteArray &msg)
{
    const QString code = QString::fromLatin1(msg.left(2));
    const QString head = QStringLiteral("->EFTPOS код=%1 id=%2 длина=%3")
                             .arg(code, QString::fromLatin1(msg.mid(2, 10)), QString::fromLatin1(msg.mid(12, 2)));
    const QString m = QString::fromLatin1(msg);
    if (code == QLatin1String("30"))
        SysLog::logText(QStringLiteral("Команда: Login %1").arg(head));
    else if (code == QLatin1String("10") || code == QLatin1String("14"))
        SysLog::logText(QStringLiteral("Команда: %1 %2 %3")
                            .arg(code == QLatin1String("10") ? QStringLiteral("Продажа") : QStringLiteral("Возврат"),
                                 head, QStringLiteral(" сумма=%1").arg(m.mid(14, 12))));
    else if (code == QLatin1String("1A"))
        SysLog::logText(QStringLiteral("Команда: Отмена %1 %2")
                            .arg(head, QStringLiteral(" urn=%1 сумма=%2").arg(m.mid(14, 12), m.mid(26, 12))));
}

void PpEftPos::logTextAns(const QByteArray &msg)
{
    const QString code = QString::fromLatin1(msg.left(2));
    const QString head = QStringLiteral("EFTPOS-> код=%1 id=%2 длина=%3")
                             .arg(code, QString::fromLatin1(msg.mid(2, 10)), QString::fromLatin1(msg.mid(12, 2)));
    const QString m = win1251(msg);
    if (code == QLatin1String("22")) {
        SysLog::logText(QStringLiteral("Ответ: Закрытие смены"));
        SysLog::logText(head + QStringLiteral(" данные=%1 %2 %3 %4 %5 %6 %7 %8 %9")
                                   .arg(m.mid(14, 1), m.mid(15, 5), m.mid(20, 1), m.mid(32, 1), m.mid(33, 5),
                                        m.mid(38, 1), m.mid(50, 1), m.mid(51, 5), m.mid(56, 1)));
    } else if (code == QLatin1String("31")) {
        SysLog::logText(QStringLiteral("Ответ: Login %1").arg(head));
    } else if (code == QLatin1String("32")) {
        SysLog::logText(QStringLiteral("Чек: %1").arg(head + QStringLiteral(" конец чека=%1").arg(m.mid(14, 1))));
        SysLog::logText(QStringLiteral("\r\n%1").arg(m.mid(15)));
    } else if (code == QLatin1String("50")) {
        SysLog::logText(QStringLiteral("Первичный ответ 50: %1").arg(head));
    } else if (code == QLatin1String("51")) {
        SysLog::logText(QStringLiteral("Требуется Login: %1").arg(head));
    } else if (code == QLatin1String("52")) {
        SysLog::logText(QStringLiteral("Требуется PIN: %1").arg(head));
    } else if (code == QLatin1String("53")) {
        SysLog::logText(QStringLiteral("Требуется On-line авторизация: ") + head);
    } else if (code == QLatin1String("5X")) {
        SysLog::logText(head + QStringLiteral(" ошибка 5X=%1 %2").arg(m.mid(14, 2), m.mid(16)));
    } else if (code == QLatin1String("5M")) {
        SysLog::logText(QStringLiteral("Сообщение 5M: %1").arg(head) + m.mid(14));
    } else if (code == QLatin1String("60")) {
        const QStringList f = m.mid(73).split(QChar(0x1B));
        SysLog::logText(QStringLiteral("Авторизация: %1 %2")
                            .arg(head, QStringLiteral(" данные=%1 %2 %3 %4 %5 %6")
                                           .arg(m.mid(30, 8), m.mid(38, 6), m.mid(59, 12), m.mid(71, 2),
                                                f.value(3), f.value(4))));
    }
}
