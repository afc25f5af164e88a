/*
 * Turns receipt records, the closed-desk text and the advert into a list of lines and hands it to
 * the driver's setLines. The list last shown is kept in listDp and owned here; putList replaces
 * it. The advert is a small state machine on one timer: reklama starts the pause, slTimeout moves
 * the text on, and showing a record or the closed-desk text stops it.
 */
#include "devices/display/DpSimCom.h"

#include <QDebug>
#include <QTimer>

#include "fiscal/FmtChk.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"

DpSimCom::DpSimCom(QObject *parent)
    : DplPok(parent)
{
}

DpSimCom::~DpSimCom()
{
    delete listDp;
    delete fmtChk;
}

bool DpSimCom::init(const TypeDopOborudDpParam &parm)
{
    const bool ok = initDp(parm.port, parm.speed);
    codecName = parm.codec;
    rekText = parm.advText;
    rekMode = parm.advMode;
    rekPause = parm.advPauseMs;
    rekPeriod = parm.advPeriodMs;
    // A repeated init keeps the one timer, so slTimeout is never connected twice.
    if (!rekTimer) {
        rekTimer = new QTimer(this);
        connect(rekTimer, &QTimer::timeout, this, &DpSimCom::slTimeout);
    }
    setCodec(parm.codec);
    dpParm = parm;
    dbg = parm.msgLevel > 0;
    return ok;
}

void DpSimCom::term()
{
    if (dbg)
        qDebug() << "DpSimCom::term:";
}

void DpSimCom::putList(QList<TypeFrDpStr> *lines)
{
    // Putting the current list again must not delete it first.
    if (lines == listDp)
        return;
    delete listDp;
    listDp = lines;
}

void DpSimCom::stopReklama()
{
    if (rekTimer && rekTimer->isActive())
        rekTimer->stop();
    rekState = RekOff;
}

void DpSimCom::notWork()
{
    stopReklama();
    putList(new QList<TypeFrDpStr>(plainLines({dplL(tr("Касса временно")), dplL(tr("не работает"))})));
    setLines(listDp, true);
}

void DpSimCom::chekPosReg(const QByteArray &rec, JrnCurCh *chek, int recNum)
{
    Q_UNUSED(recNum)
    QByteArray r = rec;
    const QString readable = dbg && jrn ? jrn->recToReadable(r, QStringLiteral(";")) : QString();
    if (dbg)
        qDebug() << "DpSimCom::chekPosReg:" << dpCl << '"' + readable + '"' << (chek ? chek->getCntRow() : 0);
    stopReklama();
    QList<TypeFrDpStr> *lines = fmtChk ? fmtChk->formDpRazdel(rec, chek, dpCl) : nullptr;
    // Without templates, or when they give no list, an empty one goes out in place of the previous
    // record's lines.
    putList(lines ? lines : new QList<TypeFrDpStr>());
    if (dbg) {
        qDebug() << "DpSimCom::chekPosReg jrec:" << readable;
        if (fmtChk)
            fmtChk->dbgListFrDpStr(QStringLiteral("DpSimCom::chekPosReg lines:"), listDp);
    }
    setLines(listDp, true);
}

void DpSimCom::reklama(int index)
{
    // Only the off state starts a pause, so repeated calls do not put the advert off.
    Q_UNUSED(index)
    if (rekState != RekOff || !rekTimer)
        return;
    rekTimer->start(rekPause);
    rekState = RekPause;
}

void DpSimCom::slTimeout()
{
    if (rekState == RekOff)
        return;
    // The first tick after the pause starts the text from its beginning.
    if (rekState == RekPause)
        rekPos = 0;
    putReklama();
    if (rekTimer)
        rekTimer->start(rekPeriod);
    rekState = RekRun;
}

void DpSimCom::putReklama()
{
    const int len = rekText.size();
    if (len < rekPos)
        rekPos = 0;
    // The tail of the text, a space, then its start again: with 20 characters a line, a
    // 12-character text at position 5 gives 7 + 1 + 12 characters.
    const QString s = rekText.right(len - rekPos) + QLatin1Char(' ');
    const QString first = dpCl - s.size() < 1 ? s : s + rekText.left(dpCl - s.size());
    putList(new QList<TypeFrDpStr>(plainLines({dplL(first), dplL(QString())})));
    setLines(listDp, false);
    ++rekPos;
}

bool DpSimCom::initDp(const QString &port, int speed)
{
    Q_UNUSED(port)
    Q_UNUSED(speed)
    putList(new QList<TypeFrDpStr>());
    return true;
}

bool DpSimCom::initDpFmt()
{
    delete fmtChk;
    fmtChk = new FmtChk();
    const bool found = fmtChk->initDp(dpCl, dbg);
    qDebug() << "DpSimCom::initDpFmt:" << (found ? "true" : "false");
    return true;
}

void DpSimCom::setCodec(const QString &name)
{
    if (name == QLatin1String("IBM866"))
        codecKind = 2;
    else if (name == QLatin1String("UTF8"))
        codecKind = 3;
    else
        codecKind = 1;
}

QString DpSimCom::dplL(const QString &text) const
{
    if (text.size() < dpCl)
        return text + QString(dpCl - text.size(), QLatin1Char(' '));
    return text.left(dpCl);
}
