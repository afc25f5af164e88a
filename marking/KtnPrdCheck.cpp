// The check dispatch: which check applies to a goods item and through which
// channel, the order of the online and offline checks, their texts, the
// administrator operations on the channels and their start-up.
#include "marking/KtnPrd.h"

#include "common/CodePages.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "fiscal/FrHelpers.h"
#include "journal/Jrn.h"
#include "marking/CdnOnlTest.h"
#include "marking/DomNom1.h"
#include "marking/KtnKorvexLink.h"
#include "tables/BinFldDsr.h"

#include <QDebug>

namespace {

// These two texts are chosen by channel number, here as the answer for any code of a channel
// without a check object, and in healthOf.
const QString noCdn0 = QStringLiteral("Расширенная проверка не выбрана");
const QString noCdn1 = QStringLiteral("Доп. расширенная проверка не выбрана");

} // namespace

// False also when the selected channel has no check object, so callers need no null test of their
// own. The answer follows cdn and changes with the selection.
bool KtnPrd::cdnOnlineTest() const
{
    const CdnOnlTest *c = curCdn();
    return c && c->getFlOnlTest();
}

bool KtnPrd::cdnOflineTest() const
{
    const CdnOnlTest *c = curCdn();
    return c && c->getOflIsMrkTest();
}

// Returns 1 with an empty text when the selected channel has its online check on, else 0 with a
// message naming the main or the additional control. The text pointer may be null.
int KtnPrd::getCdnOnlineTest(QString *text) const
{
    if (text)
        text->clear();
    if (cdnOnlineTest())
        return 1;
    if (text)
        *text += cdn == 1 ? QStringLiteral("Доп. расширенный контроль марочной продукции. Нет связи с CDN.")
                          : QStringLiteral("Расширенный контроль марочной продукции. Нет связи с CDN.");
    return 0;
}

// Unlike the two channel checks, this one leaves the selected channel alone. It needs the link,
// the service object and marked goods. When sign texts are in use, the goods' sign decides;
// otherwise the service's own skip rule and default mode do.
bool KtnPrd::ifKtnDom(QByteArray *tov, int *mode)
{
    int k = -1, s = -1;
    if (!tov || !KtnKorvexLink::current() || !pdomnom1 || !ifTovKTN(tov, &k, &s))
        return false;
    if (mpInUse()) {
        // 3 stands for "no mode given": it is the start value, and a result of 3 leaves the
        // caller's mode untouched.
        int v = 3;
        const bool has = isMPriznak(tov, QStringLiteral("ПЧЗ"), &v);
        if (has && mode && v != 3)
            *mode = v;
        return has;
    }
    if (mode)
        *mode = pdomnom1->optNePodtv;
    return !pdomnom1->isSkipTest(tov);
}

// Shared by the online and offline questions, which differ in the sign token and the flag read at
// the end. A true result needs marked goods, a sign that allows the check when signs are in use,
// and a channel object with that check on. Goods that are not marked return before the channel is
// selected, so the earlier selection stays.
bool KtnPrd::ifKtnChk(QByteArray *tov, int *mode, const QString &token, bool online)
{
    int k = -1, s = -1;
    if (!tov || !ifTovKTN(tov, &k, &s))
        return false;
    // The default is written before the sign and the channel are looked at, so the mode may change
    // even when the result is false. With ordOism 1, a sign value of 2 gives mode 2, while 3 keeps
    // mode 1.
    if (mode)
        *mode = ordOism;
    bool rez = true;
    if (mpInUse()) {
        int v = 3;
        rez = isMPriznak(tov, token, &v);
        if (rez && mode && v != 3)
            *mode = v;
    }
    int fr = 0, ch = 0;
    QString zn;
    // This must come before curCdn and the two flag queries, because they read the channel
    // selected for these goods. It also runs when the sign has ruled the check out, so the
    // selection is made in either case.
    setCurFrZnCdnForTov(tov, &fr, &zn, &ch);
    if (!curCdn())
        return false;
    return rez && (online ? cdnOnlineTest() : cdnOflineTest());
}

bool KtnPrd::ifKtnCdn(QByteArray *tov, int *mode)
{
    const bool r = ifKtnChk(tov, mode, QStringLiteral("СЧЗ"), true);
    if (dbgProt)
        qDebug() << "KtnPrd::ifKtnCdn:" << r << cdn;
    return r;
}

bool KtnPrd::ifKtnOfl(QByteArray *tov, int *mode)
{
    const bool r = ifKtnChk(tov, mode, QStringLiteral("ЛЧЗ"), false);
    if (dbgProt)
        qDebug() << "KtnPrd::ifKtnOfl:" << r << cdn;
    return r;
}

// A refusal by the online check is final and the offline check is not tried. An online code of 0
// ends the work through withTag1265. Any other online code falls through to the offline check if
// it applies; if not, that code is returned with a prefixed text. Code 301 is given when neither
// check applied.
TypeKtnRez KtnPrd::testKtnMarka(const QByteArray &marka, const QByteArray &tov)
{
    // A working copy, since the queries below take a pointer to a modifiable record while the
    // caller's record is const.
    QByteArray t = tov;
    int onMode = ordOism, offMode = ordOism;
    const bool online = ifKtnCdn(&t, &onMode);
    const bool offline = ifKtnOfl(&t, &offMode);
    TypeKtnRez rez;
    if (online) {
        rez = testCdnMarka(marka, tov);
        if (ifCdnCheckErr(rez.code)) {
            rez.text = QStringLiteral("ГИС МТ не подтвердил марку. %1").arg(rez.text);
            // The verdict goes to the message store: the refused mark's record
            // carries it.
            lastMsg(rez.code, rez.text);
            return rez;
        }
        if (rez.code == 0)
            return withTag1265(rez);
    }
    if (offline)
        return withTag1265(testOflMarka(marka, tov));
    // No check applied: never a confirmation.
    if (!online)
        rez.code = 301;
    rez.text = QStringLiteral("Ошибка при проверке марки. %1").arg(rez.text);
    return rez;
}

// All three limits must hold: the journal field, the optional store field and the TLV. A field
// that is not there sets no limit.
bool KtnPrd::tag1265Fits(const QString &tag, const BinFldDsr *store)
{
    if (tag.isEmpty())
        return true;
    // The length is compared in bytes after conversion to the field's codec, not in characters. A
    // text of 20 bytes fits a field of len 20, and one of 21 does not.
    const auto holds = [&tag](const BinFldDsr *f) { return !f || fromUnicode(f->codec, tag).size() <= f->len; };
    return holds(jrn ? jrn->txtText : nullptr) && holds(store) && !tlv1260Of(tlv1260Value(tag)).isEmpty();
}

// Call it right after the check, with the same channel still selected, because getTag1265 reads
// the tag from that channel's object. Results with a code other than 0 pass through unchanged.
TypeKtnRez KtnPrd::withTag1265(const TypeKtnRez &rez, const BinFldDsr *store) const
{
    // The sold position carries tag 1265 of its check whole or not at all,
    // in its journal record (TOVKTN1265) and in the TLV 1260 to the
    // register: a text of the reply too long for either confirms nothing.
    if (rez.code != 0 || tag1265Fits(getTag1265(), store))
        return rez;
    TypeKtnRez r;
    r.code = 214;
    r.text = QStringLiteral("Ошибка при проверке марки. %1").arg(cdnCheckErrToStr(r.code));
    SysLog::logErrT(QStringLiteral("KtnPrd::testKtnMarka: %1 %2").arg(r.code).arg(r.text));
    return r;
}

// Selects the channel of the goods' register itself and hands the register's zn to the check. The
// result carries the bare text of the code; testKtnMarka adds the prefix and judges whether the
// code is a refusal.
TypeKtnRez KtnPrd::testCdnMarka(const QByteArray &marka, const QByteArray &tov)
{
    QByteArray t = tov;
    if (flTovDbg)
        qDebug() << "KtnPrd::testCdnMarka:" << tov.toHex();
    int fr = 0, ch = 0;
    QString zn;
    setCurFrZnCdnForTov(&t, &fr, &zn, &ch);
    TypeKtnRez rez;
    // Latin-1 turns each byte into one character, so control separators inside the mark reach the
    // check unchanged.
    rez.code = checkCdnMarka(QString::fromLatin1(marka), zn);
    rez.text = cdnCheckErrToStr(rez.code);
    SysLog::logText(QStringLiteral("KtnPrd::testCdMarka: %1 %2 %3 %4 %5")
                        .arg(fr)
                        .arg(zn)
                        .arg(cdn)
                        .arg(rez.code)
                        .arg(rez.text));
    return rez;
}

int KtnPrd::checkCdnMarka(const QString &marka, const QString &fn)
{
    CdnOnlTest *c = curCdn();
    // 301 is the code for a channel without an online check object, also used by podklKegMarka and
    // healthOf.
    if (!c)
        return 301;
    if (dbgProt)
        qDebug() << "KtnPrd::checkCdnMarka:" << cdn << fn;
    const int rc = c->checkCdnMarka(marka, fn);
    if (dbgProt)
        qDebug() << (cdn == 1 ? "KtnPrd::checkCdnMarka doponltest rc:" : "KtnPrd::checkCdnMarka onltest rc:") << rc;
    return rc;
}

TypeKtnRez KtnPrd::testOflMarka(const QByteArray &marka, const QByteArray &tov)
{
    // The setting is read from the channel selected on entry, before the goods' own channel is
    // selected below. The caller must therefore have selected it already, as testKtnMarka does
    // through ifKtnOfl.
    const bool on = cdnOflineTest();
    SysLog::logText(QStringLiteral("KtnPrd::testOflMarka: %1").arg(on ? "true" : "false"));
    if (!on)
        return {1000, QStringLiteral("Офлай-проверка не установлена.")};
    QByteArray t = tov;
    int fr = 0, ch = 0;
    QString zn;
    setCurFrZnCdnForTov(&t, &fr, &zn, &ch);
    TypeKtnRez rez;
    rez.code = checkOflMarka(QString::fromLatin1(marka), zn);
    rez.text = cdnCheckErrToStr(rez.code);
    SysLog::logText(QStringLiteral("KtnPrd::testOflMarka rc: %1 %2 %3").arg(cdn).arg(rez.code).arg(rez.text));
    return rez;
}

// Without a check object the answer is 1000, the same code testOflMarka gives when the offline
// check is off.
int KtnPrd::checkOflMarka(const QString &marka, const QString &fn)
{
    Q_UNUSED(fn)
    CdnOnlTest *c = curCdn();
    return c ? c->checkOflMarka(marka) : 1000;
}

// Tells a refusal of the mark from a check that merely failed; testKtnMarka relies on it to decide
// whether the offline check may still be tried. Without a channel object no code counts as a
// refusal.
bool KtnPrd::ifCdnCheckErr(int code) const
{
    return curCdn() ? CdnOnlTest::ifCdnCheckErr(code) : false;
}

// Works on the channel already selected and does not choose one from the goods, so the caller sets
// it first. On success the text stays empty.
TypeKtnRez KtnPrd::podklKegMarka(const QString &document)
{
    CdnOnlTest *c = curCdn();
    TypeKtnRez rez;
    rez.code = c ? c->podklKegMarka(document) : 301;
    // A failed document names its reason (no link, the authority's refusal)
    // in the channel's last message; the verdict texts of a mark do not fit.
    if (rez.code != 0)
        rez.text = c && !c->getLastText().isEmpty() ? c->getLastText() : cdnCheckErrToStr(rez.code);
    SysLog::logText(QStringLiteral("KtnPrd::podklKegMarka: %1 %2 %3").arg(cdn).arg(rez.code).arg(rez.text));
    return rez;
}

// Without a channel object the text says that no check is chosen, whatever the code is, even 0.
QString KtnPrd::cdnCheckErrToStr(int code) const
{
    if (dbgProt)
        qDebug() << "KtnPrd::cdnCheckErrToStr:" << code << cdn;
    const CdnOnlTest *c = curCdn();
    if (!c)
        return cdn == 1 ? noCdn1 : noCdn0;
    return c->cdnCheckErrToStr(code);
}

// An empty text when the channel has no object. tag1265Fits accepts an empty text, so a missing
// tag alone does not undo a confirmation.
QString KtnPrd::getTag1265() const
{
    const CdnOnlTest *c = curCdn();
    return c ? c->getTag1265() : QString();
}

// The flag pointer may be null. Without a channel object the flag becomes false and the returned
// date is invalid.
QDateTime KtnPrd::getExpireDate(bool *has) const
{
    const CdnOnlTest *c = curCdn();
    if (!c) {
        if (has)
            *has = false;
        return QDateTime();
    }
    return c->getExpireDate(has);
}

TypeKtnRez KtnPrd::testTcpiotMarka(const QByteArray &marka, const QByteArray &tov)
{
    Q_UNUSED(marka)
    Q_UNUSED(tov)
    return {330, QStringLiteral("Проверка по ТСПИоТ. Не реализована.")};
}

// The selection is switched only while the operation runs: with cdn 1 and a call for channel 0,
// cdn is 0 during the operation and 1 again afterwards. Any other channel number runs nothing and
// returns 0, with the last text left as it was.
int KtnPrd::onChannel(int channel, int (KtnPrd::*op)(int))
{
    if (channel != 0 && channel != 1)
        return 0;
    const int saved = cdn;
    cdn = channel;
    const int rc = (this->*op)(channel);
    cdn = saved;
    return rc;
}

int KtnPrd::setSysadmCdnHealth(int channel)
{
    return onChannel(channel, &KtnPrd::healthOf);
}

int KtnPrd::initSysadmOflServ(int channel)
{
    return onChannel(channel, &KtnPrd::oflInitOf);
}

int KtnPrd::statSysadmOflServ(int channel)
{
    return onChannel(channel, &KtnPrd::oflStatOf);
}

// The object is picked by the argument and not by cdn, which is why the header's short forms can
// call this without onChannel. An empty last text goes with the result 0.
int KtnPrd::healthOf(int channel)
{
    lastText.clear();
    CdnOnlTest *c = channel == 1 ? cdnOnl1 : cdnOnl0;
    if (channel == 1)
        qDebug() << "KtnPrd::dopSetCdnHealth:" << c;
    if (!c) {
        lastText = channel == 1 ? noCdn1 : noCdn0;
        lastCode = 301;
        return 301;
    }
    const int rc = c->setCdnHealth();
    if (rc != 0)
        lastText = c->cdnCheckErrToStr(rc);
    return rc;
}

CdnOnlTest *KtnPrd::oflServ(int channel)
{
    CdnOnlTest *c = channel == 1 ? cdnOnl1 : cdnOnl0;
    if (!c)
        lastText = channel == 1 ? QStringLiteral("Доп. сервер offline-проверки не предусмотрен")
                                : QStringLiteral("Сервер offline-проверки не предусмотрен");
    return c;
}

// Every failure returns 1, and the service's own code shows up only through its text. A result of
// 0 means that the start was accepted, not that initialization has finished; oflStatOf shows the
// progress.
int KtnPrd::oflInitOf(int channel)
{
    const bool dop = channel == 1;
    CdnOnlTest *c = oflServ(channel);
    if (!c)
        return 1;
    if (c->getOflPrmErr()) {
        lastText = dop ? QStringLiteral("Ошибки в параметрах доп. сервера offline-проверки")
                       : QStringLiteral("Ошибки в параметрах сервера offline-проверки");
        return 1;
    }
    const int rc = c->postOflInit();
    if (rc != 0) {
        lastText = (dop ? QStringLiteral("Ошибка при инициализации доп. сервера offline-проверки: %1")
                        : QStringLiteral("Ошибка при инициализации сервера offline-проверки: %1"))
                       .arg(c->cdnCheckErrToStr(rc));
        return 1;
    }
    lastText = dop ? QStringLiteral("Инициализация доп. сервера offline-проверки запущена, проверьте статус")
                   : QStringLiteral("Инициализация сервера offline-проверки запущена, проверьте статус");
    return 0;
}

int KtnPrd::oflStatOf(int channel)
{
    const bool dop = channel == 1;
    CdnOnlTest *c = oflServ(channel);
    if (!c)
        return 1;
    const int rc = c->getOflStatus();
    // 306 and 307 are reported like 0, with version and status shown and success returned; the
    // remaining codes give the error text and 1.
    if (rc == 0 || rc == 306 || rc == 307) {
        // One arg call with three values fills the places in a single pass, so a percent sign and
        // digit inside the version or status is not taken for a place.
        lastText = (dop ? QStringLiteral("Версия доп. сервера offline-проверки: %1\r\nСтатус доп. сервера "
                                         "offline-проверки: %2\r\n%3")
                        : QStringLiteral("Версия сервера offline-проверки: %1\r\nСтатус сервера offline-проверки: "
                                         "%2\r\n%3"))
                       .arg(c->oflServVersion(), c->oflServStatus(),
                            QStringLiteral("Для применения статуса перезапустите программу"));
        return 0;
    }
    lastText = (dop ? QStringLiteral("Ошибка при проверке статуса доп. сервера offline-проверки: %1")
                    : QStringLiteral("Ошибка при проверке статуса сервера offline-проверки: %1"))
                   .arg(c->cdnCheckErrToStr(rc));
    return 1;
}

int KtnPrd::initTcpiot(TypeErrText_ *rez)
{
    lastMsgText.clear();
    if (rez)
        *rez = TypeErrText_();
    SysLog::lastErrAddSubMsg(QStringLiteral("Проверка маркированных товаров в режиме ТСПИоТ."), 0,
                             QStringLiteral("Не реализована"));
    qDebug() << "KtnPrd::initTcpiot:";
    return 0;
}

// Can be run again: each pass deletes the channel's old object and builds a new one, so pointers
// to check objects must not be kept across this call. The result is true in every case; the
// outcome of each channel is in the four arguments, any of which the resets here accept as null.
bool KtnPrd::initCdn(TypeErrText_ *mainOnline, TypeErrText_ *mainOffline, TypeErrText_ *dopOnline,
                     TypeErrText_ *dopOffline)
{
    lastMsgText.clear();
    TypeErrText_ *onl[2] = {mainOnline, dopOnline};
    TypeErrText_ *ofl[2] = {mainOffline, dopOffline};
    CdnOnlTest **obj[2] = {&cdnOnl0, &cdnOnl1};
    for (int ch = 0; ch < 2; ++ch) {
        if (onl[ch])
            *onl[ch] = TypeErrText_();
        if (ofl[ch])
            *ofl[ch] = TypeErrText_();
        delete *obj[ch];
        auto *c = new CdnOnlTest(ch, this);
        c->init(onl[ch], ofl[ch]);
        c->setDbgProt(dbgProt);
        qDebug() << "KtnPrd::initCdn init:" << ch << c->getFlOnlTestPrm();
        // An object without online parameters is dropped, and the null member then makes isCdn and
        // the checks treat the channel as absent. The offline check goes with it, since it lives
        // in the same object.
        if (!c->getFlOnlTestPrm()) {
            delete c;
            c = nullptr;
            // A channel that is simply not configured is no start-up error, so the code set by
            // init is cleared.
            if (onl[ch])
                onl[ch]->code = 0;
        }
        *obj[ch] = c;
    }
    qDebug() << "KtnPrd::initCdn cdn dopcdn:" << cdnOnl0 << cdnOnl1;
    return true;
}
