/*
 * Each request here is built in the link's command buffer, sent with execCmd and read back from
 * the answer buffer by byte position. The functions keep no state of their own, so an answer has
 * to be decoded before the next command replaces it. decodeStat and tapeCode send nothing: the
 * first expects the status answer to be in the buffer already, and the flags and submode it leaves
 * in State are what the second judges the paper by.
 */
#include "devices/shtrih/ShtrihPrn.h"

#include "fiscal/EgaisSlip.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrTypeStat.h"

#include <QDebug>

ShtrihPrn::Model ShtrihPrn::readModel(ShtrihLink &link)
{
    Model m;
    // The code is appended by hand because cmdprlToBuf would put the password after it.
    link.cmdBuf.clear();
    link.cmdBuf.append(char(0xFC));
    m.rc = link.execCmd(link.cmdTmt, false, false);
    if (m.rc != 0)
        return m;
    m.code = link.cmdIntFromAns(6, 1);
    m.name = link.cmdStringFromAns(8, 0);
    m.mstar = m.name.contains(QLatin1String("MSTAR"));
    m.protoVer = link.cmdIntFromAns(4, 1);
    m.protoSub = link.cmdIntFromAns(5, 1);
    return m;
}

int ShtrihPrn::decodeStat(const ShtrihLink &link, FrTypeStat *st, State *s)
{
    // A status cut before its last field read is no status: its missing
    // bytes would read as no receipt open and document 0.
    if (link.ansBuf.size() < 40)
        return 284;
    // Mode and submode reach the caller even with the answer 88; the record st is still untouched
    // at that point.
    s->mode = link.cmdIntFromAns(15, 1);
    s->submode = link.cmdIntFromAns(16, 1);
    if (s->submode == 3)
        return 88;
    const int mode = s->mode;
    st->fnPresent = link.cmdIntFromAns(39, 1);
    st->shiftState = mode == 3 ? 2 : (mode >= 4 && mode <= 7 ? 0 : 1);
    // The low half of the mode tells an open receipt and the high half its type: 28h gives
    // chekState 1 and chekType 3, 08h gives type 2. The type is set without an open receipt too,
    // so it means something only when chekState is 1.
    st->chekState = (mode & 0x0F) == 8 ? 1 : 0;
    switch (mode & 0xF0) {
    case 0x10: st->chekType = 4; break;
    case 0x20: st->chekType = 3; break;
    case 0x30: st->chekType = 5; break;
    default: st->chekType = 2; break;
    }
    if (mode == 3) {
        // rcBak is written in this mode alone and errFlags only gains bits, so values the caller
        // left in the record survive the other modes.
        st->rcBak = 78;
        st->errFlags |= 32;
    }
    if (mode == 5)
        st->errFlags |= 2;
    s->docNom = link.cmdIntFromAns(11, 2);
    st->lastChek = s->docNom;
    s->lastShift = link.cmdIntFromAns(36, 2);
    st->lastShift = s->lastShift;
    st->date = QDate(2000 + link.cmdIntFromAns(27, 1), link.cmdIntFromAns(26, 1), link.cmdIntFromAns(25, 1));
    st->time = QTime(link.cmdIntFromAns(28, 1), link.cmdIntFromAns(29, 1), link.cmdIntFromAns(30, 1));
    s->flags = link.cmdIntFromAns(13, 2);
    st->drawer = (s->flags & 0x0800) ? 1 : 0;
    return 0;
}

int ShtrihPrn::tapeCode(quint16 f, int model, bool kontrLenta, bool mstar, int submode)
{
    if (!(f & 0x0080))
        return 107;
    if (model < 6 && kontrLenta) {
        // With model 4 and a control tape, flags 01C0h give 0, 00C0h give 249 and 0080h give 108.
        if (!(f & 0x0040))
            return 108;
        return (f & 0x0100) ? 0 : 249;
    }
    // For these models bit 0200h is not needed and the submode alone decides. 250 is also the code
    // a Model keeps when identification fails.
    if (mstar || model == 7 || model == 250 || model == 252 || (f & 0x0200))
        return submode == 1 || submode == 2 ? 107 : 0;
    return 248;
}

int ShtrihPrn::printBa(ShtrihLink &link, char cmd, const QByteArray &bytes, int width, int timeoutMs)
{
    link.cmdprlToBuf(cmd);
    link.cmdIntToBuf(2, 1);
    link.cmdByteArrayToBuf(bytes, width);
    return link.execCmd(timeoutMs, false, false);
}

int ShtrihPrn::qrCode(ShtrihLink &link, const QByteArray &data, int size, int timeoutMs, bool *fallback)
{
    *fallback = false;
    int block = 0;
    // 150 bytes go as blocks 0, 1 and 2, the last with 22 bytes of data and 42 blanks. The print
    // command then gets the true length, 150. Empty data sends no block at all.
    for (int pos = 0; pos < data.size(); pos += 64, ++block) {
        const QByteArray part = data.mid(pos, 64);
        link.cmdprlToBuf(char(0xDD));
        link.cmdIntToBuf(0, 1);
        link.cmdIntToBuf(block, 1);
        link.cmdBuf.append(part.leftJustified(64, ' '));
        const int rc = link.execCmd(timeoutMs, false, false);
        // A 55 on a full block is a plain error, since only a short block can be refused for its
        // padding.
        if (rc != 0) {
            *fallback = rc == 55 && part.size() < 64;
            return rc;
        }
    }
    link.cmdprlToBuf(char(0xDE));
    link.cmdIntToBuf(3, 1);
    link.cmdIntToBuf(data.size(), 2);
    link.cmdIntToBuf(0, 1);
    link.cmdIntToBuf(0, 1);
    link.cmdIntToBuf(0, 1);
    link.cmdIntToBuf(size, 1);
    link.cmdIntToBuf(0, 1);
    link.cmdIntToBuf(0, 1);
    link.cmdIntToBuf(1, 1);
    const int rc = link.execCmd(timeoutMs, false, false);
    *fallback = rc == 55;
    return rc;
}

int ShtrihPrn::egaisKvit(FiscReg *fr, JrnCurCh *chek, bool onThis, bool onMain, const QString &logPrefix)
{
    if (EgaisSlip::current())
        qDebug().noquote() << logPrefix + QStringLiteral("printEgaisKvit:")
                           << EgaisSlip::current()->getEgaisText(chek, QStringLiteral("EGAISURL"))
                           << EgaisSlip::current()->getEgaisText(chek, QStringLiteral("EGAISSIGN"));
    // This mark wins when both are set, and the code of printKvit is passed on as it is; the other
    // way turns each failure into 267.
    if (onThis)
        return EgaisSlip::current() ? EgaisSlip::current()->printKvit(chek, fr, false, true) : 267;
    if (onMain) {
        qDebug().noquote() << logPrefix + QStringLiteral("printEgaisKvit dop:");
        const int rc = EgaisSlip::current() ? EgaisSlip::current()->printKvit(chek, fr, true, true) : 267;
        return rc == 0 ? 0 : 267;
    }
    return 267;
}
