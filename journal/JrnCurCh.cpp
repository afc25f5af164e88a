// The open receipt: life, file forms and the placing of records.

#include "journal/JrnCurCh.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/OperatorMessage.h"
#include "tables/TabLog.h"
#include "common/MoneyArith.h"
#include "common/TextHelpers.h"
#include "directories/SpravTov.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnRecords.h"
#include "journal/JrnSmen.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QFile>

#include <limits>

#include <unistd.h>

JrnCurCh::JrnCurCh(QObject *parent) : QObject(parent)
{
}

JrnCurCh::~JrnCurCh()
{
    delete view;
    delete regs;
}

bool JrnCurCh::init(int recLen_, int maxRecs, JCCRepr *store_, const QString &name_, int protocol_)
{
    qDebug() << "JrnCurCh::init:" << name_ << recLen_ << maxRecs << protocol_;
    recLen = recLen_;
    store = store_;
    name = name_;
    protocol = protocol_;
    minRows = 25;
    fiskChek.clear();
    chekTypeNames = QStringList{tr("ЗАКРЫТ"), tr("ОТКРЫТ"), tr("ПРИХОД"), tr("ВОЗВ.ПРИХОДА"), tr("РАСХОД"),
                                tr("ВОЗВ.РАСХОДА"), tr("НЕФИСКАЛЬНЫЙ"), tr("ВНЕСЕНИЕ"), tr("ВЫПЛАТА"),
                                tr("ДЕКЛАРАЦИЯ")};
    delete regs;
    regs = new QList<TypeReg>;
    const auto time = [](const QString &n, QTime *v) { return TypeReg{n, v, 15, nullptr}; };
    *regs << creRegSumma(QStringLiteral("итог"), &itog) << creRegSumma(QStringLiteral("подитог"), &podItog) << creRegSumma(QStringLiteral("оплата2"), &opl2)
          << creRegSumma(QStringLiteral("оплата4"), &opl4) << creRegSumma(QStringLiteral("наличные"), &nal)
          << creRegSumma(QStringLiteral("получено"), &poluch) << creRegSumma(QStringLiteral("сдача"), &sdacha)
          << creRegSumma(QStringLiteral("безналичные"), &opl2) << creRegSumma(QStringLiteral("СБП"), &opl4)
          << creRegSumma(QStringLiteral("итогфр"), &itogFr) << creRegSumma(QStringLiteral("предоплата"), &predopl)
          << creRegString(QStringLiteral("признак_способа_расчёта"), &psrText)
          << creRegSumma(QStringLiteral("окрдорубм"), &okrDoRubM) << creRegDate(QStringLiteral("дд-мм-гг"), &chekDate)
          << time(QStringLiteral("чч:мм"), &chekTime) << creRegInteger(QStringLiteral("чекном"), &chekNom)
          << creRegString(QStringLiteral("ккм"), &kkm) << creRegString(QStringLiteral("фрфио"), &frFio)
          << creRegString(QStringLiteral("фио"), &fio) << creRegInteger(QStringLiteral("кассир"), &cashierNo)
          << creRegEnum(QStringLiteral("тип"), &chekType, &chekTypeNames)
          << creRegString(QStringLiteral("фиск.чек"), &fiskChek) << creRegString(QStringLiteral("адрпок"), &adrPok)
          << creRegString(QStringLiteral("иннпок"), &innPok) << creRegString(QStringLiteral("назвпок"), &nazvPok)
          << creRegInteger(QStringLiteral("докном"), &dokNom)
          << creRegString(QStringLiteral("текст_для_карты"), &dkText)
          << TypeReg{QStringLiteral("дд.мм.гг"), &chekDate, 30, nullptr}
          << creRegString(QStringLiteral("сно"), &snoName) << creRegInteger(QStringLiteral("доставка"), &dostNom)
          << creRegDate(QStringLiteral("вчп_дд-мм-гг"), &vcpDate) << time(QStringLiteral("вчп_чч:мм"), &vcpTime)
          << creRegInteger(QStringLiteral("вчп_чекном"), &vcpChekNom)
          << creRegInteger(QStringLiteral("вчп_кассир"), &vcpCashier) << creRegInteger(QStringLiteral("вчп"), &vcp)
          << creRegInteger(QStringLiteral("банкчек"), &bankChek)
          << creRegSumma(QStringLiteral("налог"), &nlgItog);
    for (int k = 1; k < nlgEntries; ++k)
        *regs << creRegSumma(QStringLiteral("налог%1").arg(k), &nlgSums[k]);
    tabBound = false;
    if (!store)
        return false;
    const bool ok = store->init(recLen, maxRecs, name, protocol);
    qDebug() << "JrnCurCh::init ok:" << ok;
    if (ok) {
        clear();
        qDebug() << "JrnCurCh::init clear:";
    }
    return ok;
}

void JrnCurCh::clear()
{
    if (store)
        store->clear();
    chosenRecs.clear();
    imageCut = false;
    tovReport();
    outCurChek(-1);
}

void JrnCurCh::clearServ()
{
    if (store)
        store->clear();
    imageCut = false;
}

int JrnCurCh::getRecCount()
{
    return store ? store->size() : 0;
}

QByteArray JrnCurCh::getRec(int n, bool *ok)
{
    if (!store) {
        setBoolFlag(ok, false);
        return QByteArray();
    }
    return store->getRecord(n, ok);
}

QByteArray JrnCurCh::getChek(bool *ok)
{
    setBoolFlag(ok, store != nullptr);
    return store ? store->getBuffer() : QByteArray();
}

void JrnCurCh::putChek(QByteArray image, bool recompute)
{
    if (!store) {
        TabLog::logErrT(QStringLiteral("JrnCurCh::putChek: %1: the receipt has no record store").arg(name));
        Q_ASSERT_X(false, "JrnCurCh::putChek", "no record store");
        lastImageRecs = 0;
        return;
    }
    bool whole = true;
    lastPut = store->putChek(image, &whole);
    lastImageRecs = qMax(lastPut, 0);
    if (!whole) {
        // The receipt lacks what the cut record held: it is not paid or
        // registered (totalsOk) until it is cleared.
        imageCut = true;
        TabLog::logErrT(QStringLiteral("JrnCurCh::putChek: %1: a cut record at the end of the receipt image (%2 "
                                       "bytes) is dropped")
                            .arg(name)
                            .arg(recLen > 0 ? image.size() % recLen : 0));
    }
    if (recompute)
        tovReport();
    // The store answers the count: the last record placed is the current one.
    outCurChek(lastPut - 1);
}

int JrnCurCh::putRec(QByteArray rec)
{
    if (!store)
        return -1;
    lastPut = store->putRecord(rec);
    if (lastPut < 0)
        TabLog::logErrT(QStringLiteral("JrnCurCh::putRec: %1: a record of %2 bytes is not put (record length %3)")
                            .arg(name)
                            .arg(rec.size())
                            .arg(recLen));
    return lastPut;
}

TypeReg JrnCurCh::getReg(const QString &regName) const
{
    return getRegFrom(regs, regName);
}

void JrnCurCh::setProtocol(int level)
{
    protocol = level;
    qDebug() << "JrnCurCh::setProtocol:" << name << level;
}

void JrnCurCh::outCurChek(int n)
{
    redrawDue = false;
    if (view && tabBound)
        view->outCurChek(n);
}

void JrnCurCh::refresh(int current)
{
    tovReport();
    if (redrawHeld) {
        redrawDue = true;
        redrawAt = current;
        return;
    }
    outCurChek(current);
}

void JrnCurCh::drawDue()
{
    if (redrawDue)
        outCurChek(redrawAt);
}

JrnCurCh::RedrawHold::RedrawHold(JrnCurCh *chek, bool on)
{
    if (on && chek && !chek->redrawHeld) {
        held = chek;
        held->redrawHeld = true;
    }
}

JrnCurCh::RedrawHold::~RedrawHold()
{
    end();
}

void JrnCurCh::RedrawHold::end()
{
    if (!held)
        return;
    held->redrawHeld = false;
    held->drawDue();
    held = nullptr;
}

// Writes the bytes into a new file beside the path, flushes it to the disk
// and puts it in place of the old one; true only when every byte got there.
bool JrnCurCh::writeFileSafely(const QString &path, const QByteArray &bytes)
{
    return saveFileWhole(path, bytes);
}

bool JrnCurCh::unload(const QString &path)
{
    if (getRecCount() == 0)
        return true;
    if (!writeFileSafely(path, getChek()))
        return false;
    clear();
    return true;
}

bool JrnCurCh::unload()
{
    qDebug() << "JrnCurCh::unload:" << getRecCount();
    if (getRecCount() == 0)
        return true;
    const int itogPos = findRecKop(jrn->kopITOG);
    if (itogPos > 0) {
        for (int i = getRecCount() - 1; i > itogPos; --i) {
            QByteArray r = store->getRecord(i);
            if (!isTovLine(r))
                continue;
            qDebug() << "JrnCurCh::unload tov after itog:" << i << jrn->recToReadable(r, QStringLiteral(";"));
            remRec(i);
        }
    }
    qDebug() << "JrnCurCh::unload 1:";
    if (!jrnsmen || !jrnsmen->putRec(getChek()))
        return false;
    clear();
    return true;
}

bool JrnCurCh::unload(const ParaZI &zi)
{
    if (getRecCount() == 0)
        return true;
    if (!jrnsmen || !jrnsmen->putZiRec(zi, getChek()))
        return false;
    clear();
    return true;
}

bool JrnCurCh::unloadRec(QByteArray rec)
{
    return jrnsmen && jrnsmen->putRec(rec);
}

void JrnCurCh::log()
{
    if (getRecCount() > 0 && jrnsmen)
        jrnsmen->logSymChek(this);
}

bool JrnCurCh::load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray image;
    // A read that stops part-way is no cut last record: the file is neither
    // taken for the receipt nor cut to what was read.
    if (!readWhole(&f, &image)) {
        TabLog::logErrT(QStringLiteral("JrnCurCh::load: %1: %2, read %3 of %4 bytes")
                            .arg(path, f.errorString())
                            .arg(image.size())
                            .arg(f.size()));
        // the desk opens without the receipt: the cashier hears of it
        operatorMessage(tr("Открытый чек"), tr("Файл открытого чека <%1> не прочитан: %2. Чек не восстановлен. "
                                               "Проверьте по ФР, зарегистрирован ли чек.")
                                                .arg(path, f.errorString()));
        return false;
    }
    // A cut last record (a power cut while the file was written) is dropped:
    // the whole records before it are the receipt.
    // It is cut off the file too, so that the file says what the receipt
    // holds (an empty file when only the torn first line was there).
    const int torn = recLen > 0 ? image.size() % recLen : 0;
    if (torn > 0) {
        image.chop(torn);
        f.close();
        const bool cut = QFile::resize(path, image.size());
        const QString text = tr("Файл открытого чека <%1> повреждён: неполная последняя запись (%2 байт) отброшена, "
                                "загружено записей: %3. Проверьте чек.")
                                 .arg(path)
                                 .arg(torn)
                                 .arg(image.size() / recLen);
        TabLog::logErrT(QStringLiteral("JrnCurCh::load: ") + text
                        + (cut ? QString() : QStringLiteral(" Неполная запись не отрезана от файла.")));
        operatorMessage(tr("Открытый чек"), text);
    }
    if (store) {
        store->clear();
        imageCut = false;
        static_cast<void>(store->putChek(image)); // whole records: a cut one was chopped above
    }
    return true;
}

bool JrnCurCh::toFile()
{
    saver.setRecLen(recLen);
    // A redraw held is made while the line appended goes out to the disk;
    // after the save when the file is written otherwise. The hold ends here.
    redrawHeld = false;
    lastSaved = saver.save(srabPath + QStringLiteral("/dat/curchek.jrn"), getChek(),
                           redrawDue ? std::function<void()>([this] { drawDue(); }) : nullptr);
    drawDue();
    return lastSaved == SaveOutcome::Saved;
}

// ---- Placing records ----

bool JrnCurCh::isTovLine(QByteArray &rec) const
{
    return rec.size() == recLen && jrn->getOper(&rec) == jrn->kopTOV;
}

// The largest receipt amount as the cashier reads it ("9999999.99").
static QString maxChekSumText()
{
    return QStringLiteral("%1.%2").arg(JrnCurCh::maxChekSum / 100).arg(JrnCurCh::maxChekSum % 100, 2, 10, QLatin1Char('0'));
}

int JrnCurCh::putNewRec(QByteArray rec, bool *ok, bool goodsRules, bool byCode)
{
    if (!store || !jrn)
        return -1;
    refusal.clear();
    const int op = jrn->getOper(&rec);
    const int cnt = store->size();
    if (protocol > 0)
        qDebug() << "JrnCurCh::putNewRec:" << name << op << jrn->getStrKop(op) << goodsRules << cnt;
    // A goods line or a payment that would take a total or the sum paid
    // beyond what the receipt holds is taken back whole.
    QByteArray r0 = cnt > 0 ? store->getRecord(0) : QByteArray();
    const int op0 = cnt > 0 ? jrn->getOper(&r0) : 0;
    const bool guard = op0 == jrn->kopCHEKNACH && op != 0 && (op == jrn->kopTOV || jrn->isOplKop(op));
    const QByteArray before = guard ? store->getBuffer() : QByteArray();
    const bool overBefore = sumsOverLimit;
    int res = putNewRecPlain(rec, ok, goodsRules, byCode);
    if (guard && res >= 0) {
        // The placing has just counted the totals: counted again only when
        // something changed since.
        static_cast<void>(recountTotals()); // whether a count was made does not matter here
        if (sumsOverLimit && !overBefore) {
            store->clear();
            static_cast<void>(store->putChek(before)); // this store's own image: whole records
            tovReport();
            outCurChek(-1);
            refusal = (op == jrn->kopTOV ? tr("Сумма чека превысит максимально допустимую (%1).")
                                         : tr("Сумма оплат превысит максимально допустимую (%1)."))
                          .arg(maxChekSumText());
            TabLog::logErrT(QStringLiteral("JrnCurCh::putNewRec: ") + refusal);
            setBoolFlag(ok, false);
            res = -1;
        }
    }
    lastPut = res;
    return res;
}

int JrnCurCh::putNewRecPlain(QByteArray rec, bool *ok, bool goodsRules, bool byCode)
{
    const int op = jrn->getOper(&rec);
    const int cnt = store->size();
    int res;
    if (cnt == 0) {
        res = store->putRecord(rec, ok);
        refresh(res);
    } else {
        QByteArray r0 = store->getRecord(0);
        const int op0 = jrn->getOper(&r0);
        const bool vskt = op0 == jrn->kopVSKTNACH;
        if (op0 == jrn->kopCHEKNACH || vskt) {
            if (op == jrn->kopTOV && goodsRules) {
                res = putNewRecTov(rec, ok, byCode);
            } else if (op == jrn->kopTOV) {
                const QList<QByteArray> cards = delDK();
                res = store->putRecord(rec, ok);
                insDK(cards);
                if (!vskt)
                    tovReport();
                outCurChek(res);
            } else if (jrn->isOplKop(op)) {
                res = putNewRecOpl(rec, ok);
            } else {
                res = store->putRecord(rec, ok);
                if (!vskt)
                    tovReport();
                // A payment of kind 3 or 4 has its share in the header as
                // cash and kind 2 have theirs.
                if (!vskt && res >= 0 && (op == jrn->kopOPL3 || op == jrn->kopOPL4))
                    putKoefOpl();
                outCurChek(res);
            }
        } else {
            res = store->putRecord(rec, ok);
        }
    }
    return res;
}

QList<QByteArray> JrnCurCh::delDK()
{
    // The operations are read in place; only the cards found are copied, as
    // they are taken out (each one taken moves those after it up by one).
    QList<int> found;
    {
        JrnRecords recs(getChek(), recLen);
        for (int i = getLastSubChekBeg(); i < recs.count(); ++i) {
            const int op = jrn->getOperOf(recs.bytes(i), recs.recordLen());
            if (op == jrn->kopDK || op == jrn->kopBK || op == jrn->kopBCO || op == jrn->kopK11B)
                found.append(i);
        }
    }
    QList<QByteArray> cards;
    for (int k = 0; k < found.size(); ++k)
        cards.append(store->remRecord(found.at(k) - k));
    return cards;
}

void JrnCurCh::insDK(const QList<QByteArray> &cards)
{
    for (const QByteArray &c : cards)
        static_cast<void>(store->putRecord(c)); // taken out of this store: of the record length, put back
}

int JrnCurCh::putNewRecTov(QByteArray rec, bool *ok, bool byCode)
{
    const QList<QByteArray> cards = delDK();
    const QByteArray goods = jrn->getTovFromRec(rec);
    const bool cena = spravtov && spravtov->isCena(goods);
    const bool poKol = nastrterm && nastrterm->regTovPoKol();
    qDebug("JrnCurCh::putNewRecTov newRec 1: %s %s", cena ? "true" : "false", poKol ? "true" : "false");
    int res;
    if (cena || !poKol) {
        res = store->putRecord(rec, ok);
    } else {
        const int f = byCode ? findRecTovCodeBin(rec) : findRecUa(rec);
        const int q = TabDsr::intFromRec(&rec, jrn->tovKolvo);
        qDebug("JrnCurCh::putNewRecTov newRec: %d %d", f, q);
        QByteArray line = f >= 0 ? store->getRecord(f) : QByteArray();
        // Summed in 64 bits: the merged quantity is refused beyond what the
        // line's field holds, not wrapped round to a negative one.
        const qint64 merged = f >= 0 ? qint64(TabDsr::intFromRec(&line, jrn->tovKolvo)) + q : q;
        if ((f < 0 && q < 0) || (f >= 0 && q < 0 && merged < 0)) {
            setBoolFlag(ok, false);
            insDK(cards);
            return -1;
        }
        if (merged > std::numeric_limits<int>::max()) {
            refusal = tr("Количество строки превышает максимально допустимое.");
            setBoolFlag(ok, false);
            insDK(cards);
            return -1;
        }
        const int nq = static_cast<int>(merged);
        if (f < 0) {
            res = store->putRecord(rec, ok);
        } else {
            // the line's price as the goods directory reads its goods
            const int price = spravtov ? spravtov->cenaFromRecord(jrn->getTovFromRec(line))
                                       : clampSum(TabDsr::int64FromRec(&line, jrn->jtCena));
            bool fits = true;
            const int sum = cenaUMNkolvo(price, nq, &fits, 0);
            if (!fits) {
                // the merged line would be dearer than a line can be
                refusal = tr("Сумма строки превышает максимально допустимую (%1).").arg(maxChekSumText());
                setBoolFlag(ok, false);
                insDK(cards);
                return -1;
            }
            TabDsr::int64ToRec(sum, &line, jrn->tovSumma);
            TabDsr::intToRec(nq, &line, jrn->tovKolvo);
            // The line at its new quantity has no discount: its percent and
            // sum go with its kind, or the sum would still come off.
            TabDsr::intToRec(0, &line, jrn->tovSkdTip);
            TabDsr::intToRec(0, &line, jrn->tovSkdProc);
            TabDsr::int64ToRec(0, &line, jrn->tovSkdSumma);
            jrn->putPlanOstToRec(jrn->jtPlanOst ? TabDsr::intFromRec(&rec, jrn->jtPlanOst) : 0, &line);
            if (nq != 0) {
                store->replRecord(f, line, ok);
            } else {
                // The line goes with all its sub-operation records. The walk's
                // flag tells only whether records followed the line (false
                // after the receipt's last line): taken back is what counts.
                const bool removed = !remRecImpl(f, nullptr, true).isEmpty();
                setBoolFlag(ok, removed);
                if (!removed) {
                    insDK(cards);
                    return -1;
                }
            }
            res = f;
        }
    }
    insDK(cards);
    refresh(res);
    return res;
}

int JrnCurCh::putNewRecOpl(QByteArray rec, bool *ok)
{
    const int op = jrn->getOper(&rec);
    BinFldDsr *sumFld = op == jrn->kopNAL ? jrn->s2Summa : jrn->s1Summa;
    int idx = findRecKop(op);
    if (idx >= 0) {
        QByteArray r = store->getRecord(idx);
        TabDsr::int64ToRec(TabDsr::int64FromRec(&r, sumFld) + TabDsr::int64FromRec(&rec, sumFld), &r, sumFld);
        store->replRecord(idx, r, ok);
    } else {
        idx = store->putRecord(rec, ok);
        if (idx < 0)
            return -1;
    }
    if (op == jrn->kopNAL) {
        tovReport();
        QByteArray r = store->getRecord(idx);
        TabDsr::intToRec(jrn->getKop(QStringLiteral("SDACHANAL")), &r, jrn->s2Tip2);
        TabDsr::int64ToRec(sdacha, &r, jrn->s2Summa2);
        store->replRecord(idx, r);
    }
    tovReport();
    putKoefOpl();
    outCurChek(idx);
    return idx;
}

void JrnCurCh::putKoefOpl()
{
    QByteArray r0 = store->getRecord(0);
    TabDsr::koefoplToRec(vichKoefOpl(), &r0, jrn->kiKoefOpl);
    store->replRecord(0, r0);
}

void JrnCurCh::putNewRecText(QByteArray rec)
{
    const int n = store ? store->putRecord(rec) : -1;
    if (n < 0) {
        TabLog::logErrT(QStringLiteral("JrnCurCh::putNewRecText: %1: a text record of %2 bytes is not put")
                            .arg(name)
                            .arg(rec.size()));
        Q_ASSERT_X(false, "JrnCurCh::putNewRecText", "no store or a record not of the record length");
        return;
    }
    outCurChek(n);
    lastPut = n;
}

int JrnCurCh::putLongText(const QString &opName, const QString &text)
{
    if (!store || !jrn)
        return -1;
    const int chunk = jrn->egmText ? jrn->egmText->len : 0;
    const QByteArray before = store->getBuffer();
    int first = -1;
    QString rest = text;
    bool ok = true;
    bool placed = true;
    while (placed && chunk > 0 && rest.size() > chunk) {
        const int n = putNewRec(jrn->creEGAIST(opName, 1, rest.left(chunk)), &ok, true, false);
        placed = n >= 0;
        if (first < 0)
            first = n;
        rest = rest.mid(chunk);
    }
    const int n = placed ? putNewRec(jrn->creEGAIST(opName, 0, rest), &ok, true, false) : -1;
    if (n < 0) {
        // a text in part is no text: the receipt stays as it was
        TabLog::logErrT(QStringLiteral("JrnCurCh::putLongText: %1: the text of %2 is not placed").arg(name, opName));
        store->clear();
        static_cast<void>(store->putChek(before)); // this store's own image: whole records
        refresh(-1);
        return -1;
    }
    return first < 0 ? n : first;
}

QByteArray JrnCurCh::insRec(int n, QByteArray rec, bool *ok)
{
    const int cnt = getRecCount();
    if (rec.isEmpty() || n < 0 || n >= cnt) {
        setBoolFlag(ok, false);
        return QByteArray();
    }
    qDebug() << "JrnCurCh::insRec:" << n << cnt << rec.toHex();
    if (store->insRecord(n, rec, ok) < 0)
        return QByteArray();
    return rec;
}

QByteArray JrnCurCh::insRecIfMis(int n, QByteArray rec, bool *ok)
{
    const int cnt = getRecCount();
    if (rec.isEmpty() || n < 0 || n >= cnt) {
        setBoolFlag(ok, false);
        return QByteArray();
    }
    if (n + 1 < cnt) {
        QByteArray next = store->getRecord(n + 1);
        if (jrn->getOper(&next) == jrn->getOper(&rec)) {
            setBoolFlag(ok, true);
            return next;
        }
    }
    if (store->insRecord(n, rec, ok) < 0)
        return QByteArray();
    return rec;
}

// Walks the sub-operation records after record n: the index of the first
// one of the operation, or -1 with *last the last record of the run.
int JrnCurCh::findSubkopSame(int n, int op, int *last)
{
    const int cnt = getRecCount();
    *last = n;
    for (int i = n + 1; i < cnt; ++i) {
        QByteArray r = store->getRecord(i);
        const int o = jrn->getOper(&r);
        if (!jrn->isTovSubKop(o))
            break;
        if (o == op)
            return i;
        *last = i;
    }
    return -1;
}

QByteArray JrnCurCh::insRecIfTovSubkopMis(int n, QByteArray rec, bool *ok)
{
    if (rec.isEmpty() || n < 0 || n >= getRecCount()) {
        setBoolFlag(ok, false);
        return QByteArray();
    }
    int last = n;
    const int same = findSubkopSame(n, jrn->getOper(&rec), &last);
    if (same >= 0) {
        setBoolFlag(ok, true);
        return store->getRecord(same);
    }
    if (store->insRecord(last, rec, ok) < 0)
        return QByteArray();
    return rec;
}

QByteArray JrnCurCh::insrplRecIfTovSubkopMis(int n, QByteArray rec, bool *ok)
{
    if (rec.isEmpty() || n < 0 || n >= getRecCount()) {
        setBoolFlag(ok, false);
        return QByteArray();
    }
    int last = n;
    const int same = findSubkopSame(n, jrn->getOper(&rec), &last);
    if (same >= 0) {
        const bool replaced = !store->replRecord(same, rec).isEmpty();
        setBoolFlag(ok, false);
        return replaced ? rec : QByteArray();
    }
    const bool inserted = store->insRecord(last, rec) >= 0;
    setBoolFlag(ok, inserted);
    return inserted ? rec : QByteArray();
}

int JrnCurCh::insRecAfterSubkop(int n, QByteArray rec, int op)
{
    const int cnt = getRecCount();
    if (rec.isEmpty() || n < 0 || n >= cnt)
        return cnt - 1;
    if (n == cnt - 1)
        return store->insRecord(n, rec) < 0 ? cnt - 1 : n + 1;
    const int recOp = jrn->getOper(&rec);
    const auto same = [&](int o) { return jrn->isTovSubKop(o) && (o == op || o == recOp); };
    QByteArray next = store->getRecord(n + 1);
    if (!same(jrn->getOper(&next)))
        return store->insRecord(n + 1, rec) < 0 ? cnt - 1 : n + 2;
    // Records of the same operations stand after the line: the new one goes
    // after the last of them.
    int j = n + 1;
    while (j + 1 < cnt) {
        QByteArray r = store->getRecord(j + 1);
        if (!same(jrn->getOper(&r)))
            break;
        ++j;
    }
    return store->insRecord(j, rec) < 0 ? cnt - 1 : j + 1;
}
