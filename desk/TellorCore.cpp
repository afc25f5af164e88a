// The outside command interface: a controller sends command lines whose
// fields are separated by ";" and reads back a status line. It sells by
// barcode, pays by card, cancels the receipt, resets the desk, and supplies
// the marking code or the EGAIS mark that a kept sale waits for.

#include "desk/Tellor.h"

#include "app/SysLoad.h"
#include "directories/SpravTov.h"
#include "egais/EgaisTellor.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "marking/KtnPrd.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"

namespace {
const QString kKas = QStringLiteral("Кассир");
const QString kMark = QStringLiteral("Ввод марки маркированного товара");
const QString kCont = QStringLiteral("CONT");
}

// Keeps the price, sum, name and records of a sale so that corePutLine can finish it when a later
// line brings the mark. regim decides which handler coreHandle gives that line to.
void Tellor::coreSubRegim(const QString &regim, int cena, int summa, const QString &naim, const QByteArray &tovRec,
                          const QByteArray &dopRec)
{
    coreRegim = regim;
    coreCena = cena;
    coreSumma = summa;
    coreNaim = naim;
    coreTovRec = tovRec;
    coreDopRec = dopRec;
}

QString Tellor::coreHandle(const QString &line)
{
    SysLoad::logText(QStringLiteral("Tellor::coreHandle: %1 %2").arg(coreRegim, line));
    // Errors of the previous line are dropped first, since coreGetStat reports whatever stands in
    // these fields as the result of this line.
    lastErrCode = 0;
    lastErrText.clear();
    lastErrTitle.clear();
    const QStringList f = line.split(QLatin1Char(';'));
    // Tested before the state, so a reset is accepted while a mark is awaited and even in an
    // unknown state; it drops the pending request by going back to CONT.
    if (f.at(0) == QLatin1String("SBROS")) {
        koCancel(QString());
        coreRegim = kCont;
        return coreGetStat();
    }
    if (coreRegim == kCont)
        return coreContHandle(line);
    if (coreRegim == QLatin1String("EGAISM"))
        return coreEgaismHandle(line);
    if (coreRegim == QLatin1String("KTNM"))
        return coreKtnmHandle(line);
    outError(1, kKas, QStringLiteral("Неизвестное состояние: %1").arg(coreRegim));
    return coreGetStat();
}

// Takes commands while no mark is awaited. Results of the operations go to cmdDone for the log
// only; the controller learns of a failure from lastErrCode through the status line. BARCODE needs
// exactly one separator: "BARCODE;123" splits into two fields and is sold, plain "BARCODE" into
// one and is refused.
QString Tellor::coreContHandle(const QString &line)
{
    const QStringList f = line.split(QLatin1Char(';'));
    const QString &w = f.at(0);
    if (w == QLatin1String("BARCODE")) {
        if (f.size() != 2)
            outError(1, kKas, QStringLiteral("Пустой штрихкод"));
        else
            cmdDone(w, prdTov(f.at(1).toLocal8Bit(), 0));
    } else if (w == QLatin1String("BEZNAL")) {
        cmdDone(w, koCoreBezNal(2));
    } else if (w == QLatin1String("OTMCHEK")) {
        cmdDone(w, koOtmChek(false));
        flStrVvd = false;
    } else {
        outError(1, kKas, QStringLiteral("Недопустимая операция: %1").arg(line));
    }
    return coreGetStat();
}

// Steps shared by a marked and an alcohol line: the line of the kept goods
// enters the receipt, a receipt being opened for it when none is open
// (before: the receipt's image without the line). False when no receipt
// could be opened or the line was refused; the request then stays pending.
static bool corePutLine(Tellor &d, QByteArray *before)
{
    const QByteArray line = jrn->creTovRec(QStringLiteral("TOV"), d.vvKolvo, d.coreSumma, d.coreTovRec);
    // The record above has already taken the sum as it stood; the rounded one goes to outTovParm.
    d.coreSumma = NastrTerm::genOkr(d.coreSumma);
    d.outTovParm(d.vvKolvo, d.coreCena, d.coreSumma, d.coreNaim);
    if (!d.tovBegChek(0))
        return false;
    bool ok = false;
    *before = d.pjcc->getChek();
    // A negative number means the line was refused; otherwise it is the number of the new record,
    // which ties the extra record and the mark to this line.
    const int n = d.pjcc->putNewRec(line, &ok);
    if (n < 0) {
        d.outError(1, QStringLiteral("Регистрация товара"),
                   d.pjcc->refusal.isEmpty() ? QStringLiteral("Строка не записана в чек") : d.pjcc->refusal);
        return false;
    }
    if (!d.coreDopRec.isEmpty())
        d.pjcc->insRecIfMis(n, d.coreDopRec, &ok);
    d.curRow = d.pjcc->getCurTovRowOnRecNum(n);
    d.dpRec = line;
    // coreEgaismHandle passes this number to putEgaisMarka, so it must be set before the mark is
    // placed.
    d.lastRecNum = n;
    return true;
}

// The line with its mark records (marksIn: they were placed) is kept when
// the disk takes the receipt; else the receipt goes back to before.
static bool coreKeepLine(Tellor &d, const QByteArray &before, bool marksIn)
{
    // The line is already in the receipt here, so a failed mark has to take it out again;
    // otherwise the goods would be sold without their mark.
    if (!marksIn) {
        Tellor::chekReplace(d.pjcc, before, true);
        d.pjcc->outCurChek(-1);
        d.outError(1, QStringLiteral("Регистрация товара"), QStringLiteral("Марка не записана в чек"));
        return false;
    }
    return d.tovSaveOrUndo(before);
}

// Finishes a sale waiting for a marking code. Everything that can be wrong with the code is
// checked before corePutLine, so a refused code leaves the receipt untouched. coreRegim changes
// only at the end, so after a refusal the controller can send another code for the same goods.
QString Tellor::coreKtnmHandle(const QString &line)
{
    const QStringList f = line.split(QLatin1Char(';'));
    if (f.at(0) != QLatin1String("KTNM")) {
        outError(1, kKas, QStringLiteral("Ожидается марка маркированного товара"));
        return coreGetStat();
    }
    if (f.size() != 2 || f.at(1).isEmpty()) {
        outError(1, kKas, QStringLiteral("Пустая марка"));
        return coreGetStat();
    }
    ktnMarka = pktnprd ? pktnprd->insGStoMarka(f.at(1)).toLatin1() : f.at(1).toLatin1();
    const auto refuse = [this](const QString &text) {
        outError(1, kMark, text);
        ktnMarka.clear();
        return coreGetStat();
    };
    QByteArray rekv, bar;
    if (!pktnprd || !pktnprd->markaTo1162(ktnMarka, &rekv))
        return refuse(QStringLiteral("Неправильная марка: %1").arg(QString::fromLocal8Bit(ktnMarka)));
    if (!spravtov || !spravtov->barcodeFld)
        return refuse(QStringLiteral("В справочнике товаров нет поля 'штрихкод'. Невозможно проверить штрихкод в марке"));
    if (!pktnprd->markaToBarCode(ktnMarka, &bar))
        return refuse(QStringLiteral("Неправильная марка: %1").arg(QString::fromLocal8Bit(ktnMarka)));
    // With this option on, the two barcodes must be equal as text: "0123" and "123" do not match.
    if (pktnprd->getOpt(QStringLiteral("проверка совпадения штрихкода товара и марки")) == QLatin1String("+")) {
        const QString own = spravtov->barcodeFromRecord(coreTovRec);
        if (own != QString::fromLocal8Bit(bar))
            return refuse(QStringLiteral("Штрихкод товара <%1> несовпадает со штрихкодом в марке <%2>")
                              .arg(own, QString::fromLocal8Bit(bar)));
    }
    QByteArray before;
    if (!corePutLine(*this, &before))
        return coreGetStat();
    const bool ktn = nastrterm && nastrterm->isKtn();
    // putKtnMarka runs while the arguments are worked out, after the line is in and before
    // coreKeepLine saves or undoes it. With marking control off no code is placed and the line is
    // kept as it is.
    if (!coreKeepLine(*this, before, !ktn || ktnMarka.isEmpty() || putKtnMarka(ktnMarka, ktnTip) >= 0))
        return coreGetStat();
    // The line is already kept at this point: the message tells the controller that control is
    // off, and the sale still ends in CONT.
    if (!ktn)
        outError(1, QStringLiteral("Маркируемый товар"), QStringLiteral("Контроль марочной продукции отключен."));
    ktnMarka.clear();
    alkTov = false;
    coreRegim = kCont;
    return coreGetStat();
}

// Finishes a sale waiting for an alcohol mark. The mark must be new to both the shift and the open
// receipt; both searches come before the line is added. A refusal leaves the state at EGAISM, so
// another mark can follow.
QString Tellor::coreEgaismHandle(const QString &line)
{
    const QStringList f = line.split(QLatin1Char(';'));
    if (f.at(0) != QLatin1String("EGAISM")) {
        outError(1, kKas, QStringLiteral("Ожидается марка ЕГАИС"));
        return coreGetStat();
    }
    if (f.size() != 2 || f.at(1).isEmpty()) {
        outError(1, kKas, QStringLiteral("Пустая марка"));
        return coreGetStat();
    }
    egaisMarka = f.at(1).toLocal8Bit();
    if (findEgaisMarkaSmen(egaisMarka, 2)) {
        outError(1, QStringLiteral("Товар с такой маркой уже есть в смене"), QStringLiteral("Ошибка регистрации алкоголя"));
        return coreGetStat();
    }
    if (findEgaisMarka(pjcc, egaisMarka) != -1) {
        outError(1, QStringLiteral("Товар с такой маркой уже есть в чеке"), QStringLiteral("Ошибка регистрации алкоголя"));
        return coreGetStat();
    }
    QByteArray before;
    if (!corePutLine(*this, &before))
        return coreGetStat();
    if (!coreKeepLine(*this, before, putEgaisMarka(pjcc, egaisMarka, lastRecNum)))
        return coreGetStat();
    egaisMarka.clear();
    alkTov = false;
    coreRegim = kCont;
    return coreGetStat();
}

// Builds the answer to a command: result, error text, the word KAS, state, whether a receipt is
// open, total and, for an open sale, the receipt's text. With no error, no receipt and nothing
// awaited it begins "OK;;KAS;CONT;ZAKR;".
QString Tellor::coreGetStat()
{
    const bool open = chekStat == 1;
    // Checked before the answer is put together, because the answer reads the error fields.
    if (open && chekTip != 2)
        outVonError(1, QStringLiteral("Только чек продажи."));
    // One arg call with all four texts replaces them in a single pass, so a "%3" inside an error
    // text is not taken for a place to fill.
    QString r = QStringLiteral("%1;%2;KAS;%3;%4;")
                    .arg(lastErrCode == 0 ? QStringLiteral("OK") : QStringLiteral("ERR"), lastErrText, coreRegim,
                         open ? QStringLiteral("PRD") : QStringLiteral("ZAKR"));
    // The subtotal is worked out before itog is read for the answer.
    if (open)
        koPiChek();
    r += TabDsr::int64ToStr(open && pjcc ? pjcc->itog : 0, 4, QString()) + QLatin1Char(';');
    if (open && chekTip == 2 && pjcc)
        r += pjcc->chekToString();
    return r;
}

// code may be null. It is filled even when there is no text to return, so a caller can get a
// nonzero code with an empty string.
QString Tellor::coreGetError(int *code) const
{
    if (code)
        *code = lastErrCode;
    if (lastErrTitle.isEmpty() && lastErrText.isEmpty())
        return QString();
    return QStringLiteral("%1\r\n%2").arg(lastErrTitle, lastErrText);
}
