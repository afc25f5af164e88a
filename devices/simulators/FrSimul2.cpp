#include "devices/simulators/FrSimul2.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextPadding.h"
#include "devices/DeviceParams.h"
#include "devices/FrSimulTape.h"
#include "fiscal/FmtChk.h"
#include "journal/JrnNames.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QFile>

std::function<FrSimulTape *(const QString &form)> FrSimul2::tapeFactory;

FrSimul2::FrSimul2(QObject *parent)
    : FrSimPrn(parent)
{
    drvNameText = QStringLiteral("Симулятор2");
    frNameText = QStringLiteral("Симулятор2");
    prnType = QStringLiteral("термопринтер");
    filePrefix = QStringLiteral("frsimul2");
    charLine = 32;
    charBold = 16;
    taxSystems = 0;
    flDopPrn = false;
    tapeForm = QStringLiteral("ChekTapeWin2");
}

void FrSimul2::toTape(const QString &line, bool bold)
{
    if (tapeWin)
        tapeWin->appendPrinted(line, bold);
}

int FrSimul2::printStr(QString, int lines)
{
    if (!tapeWin)
        return 0;
    return tapeWin->usePaper(lines, &paper);
}

int FrSimul2::printLine(QString text, int align)
{
    int rc = FrSimPrn::printLine(text, align);
    if (rc)
        return rc;
    const QString t = cutAlign(text, charLine, align);
    if (countLines) {
        rc = printStr(t, 1);
        if (rc)
            return rc;
    }
    toTape(t, false);
    return 0;
}

int FrSimul2::printBold(QString text, int align)
{
    int rc = FrSimPrn::printBold(text, align);
    // A text wider than a bold line went out as an ordinary line.
    if (rc || text.size() > charBold)
        return rc;
    const QString t = cutAlign(text, charBold, align);
    rc = printStr(t, 1);
    if (rc == 0)
        toTape(t, true);
    return rc;
}

int FrSimul2::otrezka(bool full)
{
    if (cutToFile) {
        const int rcFile = FrSimPrn::otrezka(full);
        if (rcFile)
            return rcFile;
    }
    const QString t = (full ? tr("--- полная отрезка ---") : tr("--- частичная отрезка ---")).left(charLine);
    const int rc = printStr(t, 1);
    if (rc == 0)
        toTape(t, false);
    return rc;
}

int FrSimul2::progon()
{
    return feedLines(progonStrok);
}

FrTypeStat FrSimul2::stat(QString caller)
{
    FrTypeStat st = FrSimPrn::stat(caller);
    if (tapeWin)
        paper = tapeWin->paperLeft();
    if (paper <= 0) {
        // No paper: the desk asks for it; the status itself stays valid.
        st.rcBak = 14;
        st.errFlags |= 1;
    }
    frStat = st;
    return st;
}

int FrSimul2::printTehnTitle()
{
    const int rc = printBold(stringToField(tr("Технологическое"), charPerBold(), 4), 1);
    return rc != 0 ? rc : printBold(stringToField(tr("обнуление"), charPerBold(), 4), 1);
}

int FrSimul2::printDateTime()
{
    const QDateTime t = now();
    return printLine(t.toString(QStringLiteral("dd-MM-yy")) + QStringLiteral("  ") + t.toString(QStringLiteral("HH-mm")), 1);
}

QString FrSimul2::shiftTapePath() const
{
    const QString shift = (QStringLiteral("000000") + QString::number(r.lastZ + 1)).right(6);
    return srabPath + QStringLiteral("/dat/") + kkKKMnom() + shift + QStringLiteral(".cht");
}

int FrSimul2::init(TypeDopOborudFrParam param)
{
    frParam = param;
    paper = 1000;
    taxSystems = snoPreset;
    const int rc = FrSimPrn::init(param);
    if (rc != 0 && rc != 1)
        return rc;
    // A shift the last run left open prints on into its own tape file, not
    // into the register's file.
    if (r.smenaStat == 1)
        setPrintFile(shiftTapePath());
    if (!tapeWin && tapeFactory)
        tapeWin = tapeFactory(tapeForm);
    if (tapeWin) {
        tapeWin->setTitle(frNameText);
        tapeWin->setPaperText(QString::number(paper));
        tapeWin->showTape();
    }
    if (rc == 1) {
        // The registers were reset at start: the notice and its reason. The
        // reset is done and logged; its tape is the operator's copy.
        int rcPrint = printTehnTitle();
        if (rcPrint == 0)
            rcPrint = printDateTime();
        for (const QString &l : getErrText(1).split(QStringLiteral("\r\n")))
            if (rcPrint == 0)
                rcPrint = printLine(l, 1);
        if (rcPrint != 0)
            SysLog::logErrT(tr("Аварийное техн. обнуление не напечатано: %1").arg(getErrText(rcPrint)));
    }
    return 0;
}

int FrSimul2::term(QWidget *parent)
{
    return FrSimPrn::term(parent);
}

int FrSimul2::tehnObnul(int mode, QString text)
{
    // The reset is not done when its slip does not print.
    int rc = printTehnTitle();
    if (rc == 0)
        rc = printLine(tr("Кассир ") + QString::number(mode) + QLatin1Char(' ') + text, 1);
    if (rc == 0)
        rc = printDateTime();
    if (rc != 0)
        return rc;
    return FrSimPrn::tehnObnul(mode, text);
}

int FrSimul2::smenaOtkr(int nom, QString name, bool flag)
{
    // An open shift keeps its tape file.
    if (r.smenaStat == 1)
        return FrSimPrn::smenaOtkr(nom, name, flag);
    // The tape of the shift being opened, a new file per shift; it is in
    // place before the opening, whose printout is the new tape's first.
    const QString path = shiftTapePath();
    const QString previous = tapePath();
    QFile::remove(path);
    setPrintFile(path);
    const int rc = FrSimPrn::smenaOtkr(nom, name, flag);
    // A shift that did not open leaves the tape in its file; one that opened
    // keeps its new tape even when its printout failed.
    if (rc != 0 && r.smenaStat != 1)
        setPrintFile(previous);
    return rc;
}

FrTypeItogRez FrSimul2::itog(JrnCurCh *chek)
{
    return FrSimPrn::itog(chek);
}

int FrSimul2::initDopPrn(TypeDopOborudDopPrnParam param)
{
    flDopPrn = true;
    zagText = param.header;
    // An additional printer's files never share names with a register's.
    if (filePrefix.startsWith(QLatin1String("fr")))
        filePrefix = QStringLiteral("dopprn") + filePrefix;
    const int rc = init(doFrParamToDopPrnParam(param));
    if (rc)
        return rc;
    charLine = param.charsPerLine;
    charBold = param.boldCharsPerLine;
    levOtstup = param.leftMargin;
    if (levOtstup > 0) {
        charLine -= levOtstup;
        charBold -= levOtstup;
    }
    fmtChk->setCp(charLine, charBold);
    fmtChk->setDbg(param.msgLevel);
    setZag();
    provBumagi = param.paperCheck != 0;
    otrezkaType = param.cutMode;
    progonDo = param.feedBeforeCut;
    progonPosle = param.feedAfterReceipt;
    return 0;
}

void FrSimul2::setZag()
{
    if (!zagDsr || zagFn.isEmpty())
        return;
    const QStringList lines = zagText.split(QLatin1Char('%'));
    // A line the field cannot hold whole is a bad field, not a cut header.
    const BinFldDsr *fld = zagDsr->flds && !zagDsr->flds->isEmpty() ? zagDsr->flds->first() : nullptr;
    for (int i = 0; fld && i < lines.size(); ++i) {
        if (lines.at(i).size() > fld->len) {
            qDebug() << "FrSimul2::setZag: строка заголовка" << i << "длиннее поля";
            return;
        }
    }
    int err = -1;
    QByteArray *recs = TabDsr::strListToRec(zagDsr, lines, &err, true, nullptr, false);
    if (recs && err < 0) {
        if (!fileKesh->setFile(zagFn, *recs))
            SysLog::logErrT(tr("Ошибка записи таблицы <Заголовок> %1").arg(zagFn));
    } else
        qDebug() << "FrSimul2::setZag: строка заголовка" << err;
    delete recs;
}
