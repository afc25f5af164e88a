/*
 * Sorts goods records into kinds of marked goods and answers questions about the marking and keg
 * options. The kind comes from one of two sources: the number in the fldKtn field, matched against
 * the otd lists, or, when the goods directory carries a text sign, the keys found in that text.
 * Results go out through optional kind and subKind pointers, where -1 means none. The text path
 * leaves the sign it read in mpText, which the return check reads straight after. Options are
 * fetched by name through fileKesh and compared as text, with in-memory keg settings put ahead of
 * the file.
 */
#include "marking/KtnPrd.h"

#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "marking/CdnOnlTest.h"
#include "marking/KtnEgais.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QDebug>

// Making a KtnPrd does not set this pointer, so users test it for null; the destructor clears it.
KtnPrd *pktnprd = nullptr;

KtnPrd::KtnPrd(QObject *parent) : QObject(parent)
{
    cdn = 0;
    protocol = 0;
    // The floors below ask the module in use (pktnprd).
    static_cast<void>(KtnMarks::install([]() -> KtnMarks * { return pktnprd; })); // the same source every time
    qDebug() << "KtnPrd::KtnPrd:" << 1;
}

KtnPrd::~KtnPrd()
{
    // Cleared only when it points at this object, so destroying a second instance leaves the one
    // in use reachable.
    if (pktnprd == this)
        pktnprd = nullptr;
    delete otdAll;
    delete otdVzv;
    delete otdKeg;
    delete otdPiv;
    delete otdAkz;
    delete chek;
    delete chekRepr;
}

// ---------------------------------------------------------------------------
// The sign of marked goods
// ---------------------------------------------------------------------------

bool KtnPrd::mpInUse() const
{
    return spravtov && spravtov->ifMPriznak();
}

QString KtnPrd::mpOf(QByteArray *tov) const
{
    if (!tov || !mpInUse())
        return QString();
    return TabDsr::stringFromRec(tov, spravtov->mpFld, QString());
}

// A missing field or record reads as 0, the same as a stored 0.
int KtnPrd::signValue(QByteArray *tov) const
{
    return tov && fldKtn ? TabDsr::intFromRec(tov, fldKtn) : 0;
}

namespace {

bool inList(const QList<int> *list, int v)
{
    return list && list->contains(v);
}

void setOut(int *p, int v)
{
    if (p)
        *p = v;
}

} // namespace

// Both outputs are reset before the first exit, so a caller reads -1 and not a stale kind on an
// early return. fldKtn is required even when the text sign decides.
bool KtnPrd::ifTovKTN(QByteArray *tov, int *kind, int *subKind)
{
    setOut(kind, -1);
    setOut(subKind, -1);
    if (!fldKtn || !tov)
        return false;
    if (mpInUse())
        return ifTovKTNmp(tov, kind, subKind);
    return kindsOf(signValue(tov), true, kind, subKind);
}

// The later lists win: a value in both otdKeg and otdPiv comes out as flPiv. A specific sub-kind
// is enough to mark the goods, so a value found in otdPiv but not in otdAll still gives kind
// flAll, sub-kind flPiv and true. A value found only in the general list gives flAll for both. At
// a return the tobacco value gets no sub-kind of its own and counts only if a list holds it.
bool KtnPrd::kindsOf(int v, bool sale, int *kind, int *subKind) const
{
    // At a sale the tobacco value marks goods and otdAll lists the marked
    // values; at a return otdVzv does.
    int k = -1, s = -1;
    if (sale && v == otdTbk)
        s = flTbk;
    if (inList(otdKeg, v))
        s = flKeg;
    if (inList(otdPiv, v))
        s = flPiv;
    if (inList(sale ? otdAll : otdVzv, v))
        k = flAll;
    if (s != -1)
        k = flAll;
    else if (k != -1)
        s = flAll;
    setOut(kind, k);
    setOut(subKind, s);
    return k != -1;
}

// The key МРК decides the result. Without it the answer is false, yet a text with КЕГ still sets
// subKind to flNmkKeg, so a caller that cares about unmarked kegs must look at subKind after a
// false too. Of the sub-kind keys the last one found wins, in the order ТБК, КЕГ, БТЛ.
bool KtnPrd::ifTovKTNmp(QByteArray *tov, int *kind, int *subKind)
{
    mpText = mpOf(tov);
    setOut(kind, -1);
    setOut(subKind, -1);
    int v = 0;
    if (!SpravTov::mpFromText(mpText, QStringLiteral("МРК"), &v)) {
        if (SpravTov::mpFromText(mpText, QStringLiteral("КЕГ"), &v))
            setOut(subKind, flNmkKeg);
        return false;
    }
    int k = flAll, s = -1;
    if (SpravTov::mpFromText(mpText, QStringLiteral("ТБК"), &v))
        s = flTbk;
    if (SpravTov::mpFromText(mpText, QStringLiteral("КЕГ"), &v))
        s = flKeg;
    if (SpravTov::mpFromText(mpText, QStringLiteral("БТЛ"), &v))
        s = flPiv;
    // getTovMUC gives 0 only for a text that has КЕГ as well as МУЧ, so on this branch the
    // sub-kind is already set and needs no default.
    if (getTovMUC(tov) == 0)
        k = flVnuKeg;
    else if (s == -1)
        s = flAll;
    setOut(kind, k);
    setOut(subKind, s);
    return true;
}

// With the text sign, asUnmarked is decided per goods record by the ВЗВ key; otherwise it is the
// common vzvNemark setting, filled in whether or not the goods turn out marked. It is not written
// when the record or fldKtn is missing, so the caller gives it a starting value.
bool KtnPrd::ifVzvTovKTNstd(QByteArray *tov, int *kind, int *subKind, bool *asUnmarked)
{
    setOut(kind, -1);
    setOut(subKind, -1);
    if (!fldKtn || !tov)
        return false;
    if (mpInUse()) {
        int mode = 1;
        const bool r = ifVzvTovKTNmp(tov, kind, subKind, &mode);
        if (asUnmarked)
            *asUnmarked = mode == 0;
        return r;
    }
    if (asUnmarked)
        *asUnmarked = vzvNemark;
    return kindsOf(signValue(tov), false, kind, subKind);
}

bool KtnPrd::ifVzvTovKTNmp(QByteArray *tov, int *kind, int *subKind, int *mode)
{
    setOut(mode, 1);
    if (!ifTovKTNmp(tov, kind, subKind))
        return false;
    // Reads the mpText that ifTovKTNmp has just filled, so that call must come first. Goods
    // without ВЗВ get mode 1; only an explicit 0 makes the return go as unmarked.
    int v = 1;
    if (!SpravTov::mpFromText(mpText, QStringLiteral("ВЗВ"), &v))
        v = 1;
    setOut(mode, v);
    // Replaces the flVnuKeg that ifTovKTNmp may have set: a return does not tell such kegs apart
    // by kind, while subKind is kept.
    setOut(kind, flAll);
    return true;
}

int KtnPrd::getTovKPCZ(QByteArray *tov)
{
    const QString t = mpOf(tov);
    int v = 1;
    if (SpravTov::mpFromText(t, QStringLiteral("КЕГ"), nullptr) && SpravTov::mpFromText(t, QStringLiteral("КПЧЗ"), &v))
        return v;
    return 1;
}

// The МУЧ value counts only beside КЕГ; in other cases the answer is 1, so 0 has to be written in
// the sign explicitly.
int KtnPrd::getTovMUC(QByteArray *tov)
{
    const QString t = mpOf(tov);
    int v = 1;
    if (SpravTov::mpFromText(t, QStringLiteral("КЕГ"), nullptr) && SpravTov::mpFromText(t, QStringLiteral("МУЧ"), &v))
        return v;
    return 1;
}

bool KtnPrd::isMPriznak(QByteArray *tov, const QString &key, int *value)
{
    if (!mpInUse())
        return false;
    return SpravTov::mpFromText(mpOf(tov), key, value);
}

int KtnPrd::getMpErr(QByteArray *tov, int dflt)
{
    int v = dflt;
    if (mpInUse() && SpravTov::mpFromText(mpOf(tov), QStringLiteral("МРК"), &v))
        return v;
    return dflt;
}

// False does not mean the goods are not tobacco: the price option must also be set to the maximum
// retail price.
bool KtnPrd::testTbkTov(QByteArray *tov)
{
    int k = -1, s = -1;
    return ifTovKTN(tov, &k, &s) && s == flTbk && ifCenaMRC();
}

int KtnPrd::ifPivKTNSUP(QByteArray *tov)
{
    int k = -1, s = -1;
    if (!ifTovKTN(tov, &k, &s))
        return 0;
    const KtnEgais *egais = KtnEgais::current();
    const int kontr = egais ? egais->getKontrPiv() : 0;
    if (kontr == 0)
        return 0;
    // A keg passes on the control's item number, while bottled beer gives 1 under any control that
    // is on. With control 2 a keg returns 2 and a bottle 1.
    if (s == flKeg)
        return kontr;
    return s == flPiv ? 1 : 0;
}

bool KtnPrd::testPivTovSUP(JrnCurCh *chek)
{
    if (!chek || !jrn)
        return false;
    for (int i = 0; i < chek->getRecCount(); ++i) {
        QByteArray r = chek->getRec(i);
        if (jrn->getOper(&r) != jrn->kopTOV)
            continue;
        QByteArray tov = jrn->getTovFromRec(r);
        KtnEgais *const egais = KtnEgais::current();
        // Either rule is enough, so a receipt can count as beer by the desk part's own rules even
        // while its beer control is 0.
        if (ifPivKTNSUP(&tov) != 0 || (egais && egais->ifPivEgais(&tov)))
            return true;
    }
    return false;
}

bool KtnPrd::ifTipKTN1(int kind) const
{
    // Zero is refused first, before it can equal one of the constants. flKeg, flPiv and flVnuKeg
    // are not among the kinds compared.
    if (kind == 0)
        return false;
    return kind == flTbk || kind == flMeh || kind == flMed || kind == flObu || kind == flTek || kind == flAll;
}

// ---------------------------------------------------------------------------
// Option queries
// ---------------------------------------------------------------------------

QString KtnPrd::getOpt(const QString &name) const
{
    // Without the cache or the file name the option reads as empty, so the comparisons with an
    // item text below come out false.
    if (!fileKesh || optFn.isEmpty())
        return QString();
    return fileKesh->getReprFromFile(optFn, 0, name, QString::fromLatin1(fmtPlain));
}

quint64 KtnPrd::optVersion() const
{
    return !fileKesh || optFn.isEmpty() ? 0 : fileKesh->copyVersion(optFn);
}

bool KtnPrd::ifSltTestMrkExi() const
{
    // The whole item text is compared, so rewording the item in the option table without changing
    // it here turns the test off.
    return getOpt(QStringLiteral("сторнирование текущего товара")) == QStringLiteral("по марке при наличии марки");
}

bool KtnPrd::ifSltTestNo() const
{
    return getOpt(QStringLiteral("сторнирование текущего товара")) == QStringLiteral("без проверки марки");
}

bool KtnPrd::ifCenaSpravTov() const
{
    return getOpt(QStringLiteral("табачная продукция:цена")) == QStringLiteral("справочник товаров");
}

bool KtnPrd::ifCenaMRC() const
{
    return getOpt(QStringLiteral("табачная продукция:цена")) == QStringLiteral("максимальная розничная цена(МРЦ)");
}

bool KtnPrd::ifCenaMRCif0() const
{
    // The option offers no such value: kept for the callers that may come.
    return getOpt(QStringLiteral("табачная продукция:цена"))
           == QStringLiteral("МРЦ при нулевой цене в справочнике товаров");
}

QString KtnPrd::kegPrdOpt(const QString &option) const
{
    // An empty value in kegOpts counts as not set and falls through to the file, so it cannot be
    // used to blank an option.
    const QString set = kegOpts.value(option);
    if (!set.isEmpty())
        return set;
    if (!fileKesh || kegFn.isEmpty())
        return QString();
    return fileKesh->getReprFromFile(kegFn, 0, option, QString::fromLatin1(fmtPlain));
}

bool KtnPrd::ifKegPrdOpt(const QString &option, const QString &value) const
{
    return kegPrdOpt(option) == value;
}

bool KtnPrd::ifKegOstError() const
{
    // kegPrdNmk overrides the file for the whole group: while it is set, the error and request
    // answers are false and the sell-as-unmarked answer is true. While it is clear, at most one of
    // the three holds, as they compare one option with different texts. The three tests for a keg
    // not connected follow the same pattern.
    return !kegPrdNmk && ifKegPrdOpt(QStringLiteral("продажа больше остатка"), QStringLiteral("выдать ошибку"));
}

bool KtnPrd::ifKegOstNemark() const
{
    return kegPrdNmk
           || ifKegPrdOpt(QStringLiteral("продажа больше остатка"), QStringLiteral("продать как немаркированный"));
}

bool KtnPrd::ifKegOstZapros() const
{
    return !kegPrdNmk
           && ifKegPrdOpt(QStringLiteral("продажа больше остатка"),
                          QStringLiteral("запрос на продажу сверх остатка как немаркированного"));
}

bool KtnPrd::ifNoKegPrdNemark() const
{
    return kegPrdNmk
           || ifKegPrdOpt(QStringLiteral("кега не подключена"), QStringLiteral("продать как немаркированный"));
}

bool KtnPrd::ifNoKegPrdZapros() const
{
    return !kegPrdNmk && ifKegPrdOpt(QStringLiteral("кега не подключена"), QStringLiteral("запрос на продажу"));
}

bool KtnPrd::ifNoKegPrdError() const
{
    return !kegPrdNmk && ifKegPrdOpt(QStringLiteral("кега не подключена"), QStringLiteral("выдать ошибку"));
}

bool KtnPrd::ifKegPrdVol() const
{
    // tmpKegPrdVol can only switch sale by volume on; clearing it leaves the option in charge.
    return tmpKegPrdVol || ifKegPrdOpt(QStringLiteral("продажа по объёму"), QStringLiteral("+"));
}

bool KtnPrd::ifKegPrdCmprPrintPos() const
{
    return ifKegPrdOpt(QStringLiteral("сжатый чек: печать подсуммированных позиций"), QStringLiteral("+"));
}

bool KtnPrd::ifKegPrdCmprChekToJrn() const
{
    return ifKegPrdOpt(QStringLiteral("сжатый чек: сжатый чек в журнал"), QStringLiteral("+"));
}

bool KtnPrd::ifKegPrdCmprOneToJrn() const
{
    return ifKegPrdOpt(QStringLiteral("сжатый чек: только один чек в журнал"), QStringLiteral("+"));
}

bool KtnPrd::ifKegPodklOpt(const QString &option, const QString &value) const
{
    // These options belong to the CdnOnlTest object; while there is none, every comparison is
    // false, whatever value is asked about.
    CdnOnlTest *c = curCdn();
    return c && c->ifKegPodklOpt(option, value);
}

bool KtnPrd::ifKegOtklOstEq0() const
{
    return ifKegPodklOpt(QStringLiteral("запрос на отключение кеги с 0-ым остатком"), QStringLiteral("+"));
}

int KtnPrd::getKegDocIntReg() const
{
    CdnOnlTest *c = curCdn();
    return c ? c->kegDocIntReg : 0;
}

QString KtnPrd::getKegDocStrReg() const
{
    CdnOnlTest *c = curCdn();
    // The fallback is the text for 0, matching the number getKegDocIntReg returns in the same
    // case.
    return c ? c->kegDocStrReg : kegDocRegToStr(0);
}
