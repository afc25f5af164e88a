// Goods lookup and goods entry of the desk: a typed code or a scanned
// barcode becomes a goods record with its quantity, handed to koPrd.

#include "desk/Tellor.h"
#include "common/TextHelpers.h"

#include "app/SysLoad.h"
#include "common/DateTimeText.h"
#include "common/Globals.h"
#include "common/MoneyArith.h"
#include "devices/Wgt.h"
#include "directories/SpravTov.h"
#include "directories/SpravWgtBar.h"
#include "fiscal/Skidka.h"
#include "egais/EgaisTellor.h"
#include "exchange/korvex/DusKorvex.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "marking/KtnPrd.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "ui/TabWidFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>

namespace {

QDateTime systemNow()
{
    return QDateTime::currentDateTime();
}

// The records of a joined hit list.
int recCount(const QByteArray &recs)
{
    const int len = spravtov ? spravtov->recLen : 0;
    return len > 0 ? recs.size() / len : 0;
}

QByteArray firstRec(const QByteArray &recs)
{
    const int len = spravtov ? spravtov->recLen : 0;
    return len > 0 && recs.size() >= len ? recs.left(len) : QByteArray();
}

QString goodsOption(const QString &fld, const QString &dflt)
{
    if (!spravtov || !spravtov->optDsr || !fileKesh)
        return dflt;
    const QString v = fileKesh->getReprFromFile(spravtov->optFn, 0, fld, QString());
    return v.isEmpty() ? dflt : v;
}

} // namespace

QDateTime (*Tellor::tovClock)() = systemNow;

// A quantity as the desk shows it ("2.000").
QString tellorKolvoText(int kolvo)
{
    int decimals = 0;
    for (int unit = kolvoScale(); unit >= 10; unit /= 10)
        ++decimals;
    return QString::number(kolvo / double(kolvoScale()), 'f', decimals);
}

// ---------------------------------------------------------------------------
// Lookup
// ---------------------------------------------------------------------------

namespace {

// Empties the lists of the last lookup.
void clearLookup(Tellor &d, int *ost, int *cnt)
{
    d.tovKolvoList.clear();
    d.tovIstList.clear();
    d.korvexKolvoList.clear();
    d.korvexTovRecs.clear();
    d.korvexTovCnt = 0;
    *cnt = 0;
    *ost = 0;
}

// One unit for every goods-directory hit, the back office's units joined
// after them, the stock of the first hit.
QByteArray joinLookup(Tellor &d, QByteArray recs, int *ost, int *cnt, bool byCode)
{
    d.nTovSprav = *cnt;
    for (int i = 0; i < *cnt; ++i) {
        d.tovKolvoList.append(kolvoScale());
        d.tovIstList.append(0);
    }
    if (pduskorvex) {
        d.korvexTovRecs = byCode ? pduskorvex->findAllTovCode(d.vvTovCode, &d.korvexTovCnt, firstRec(recs), &d.korvexKolvoList)
                                 : pduskorvex->findAllBarCode(d.vvBarcode, &d.korvexTovCnt, firstRec(recs), &d.korvexKolvoList);
    }
    recs = d.testTov(recs, cnt, d.korvexTovRecs, d.korvexTovCnt);
    d.nTovKolvo = d.tovKolvoList.size();
    if (nastrterm && nastrterm->uchetOst() && !recs.isEmpty())
        *ost = spravtov->ostatokFromRecord(firstRec(recs));
    return recs;
}

} // namespace

QByteArray Tellor::koFindAllTovCode(int *ost, int *cnt)
{
    clearLookup(*this, ost, cnt);
    if (!spravtov)
        return QByteArray();
    if (poiskTovKey.isEmpty() && nastrterm)
        poiskTovKey = nastrterm->poiskTov();
    QByteArray recs;
    const QString key = poiskTovKey;
    if (key == QStringLiteral("код")) {
        recs = spravtov->findAllTovCode(vvTovCode, nullptr, cnt);
    } else if (key == QStringLiteral("штрихкод")) {
        recs = spravtov->findAllBarCode(vvTovCode, nullptr, cnt);
    } else if (key == QStringLiteral("код;штрихкод")) {
        recs = spravtov->findAllTovCode(vvTovCode, nullptr, cnt);
        if (*cnt <= 0)
            recs = spravtov->findAllBarCode(vvTovCode, nullptr, cnt);
    } else if (key == QStringLiteral("штрихкод;код")) {
        recs = spravtov->findAllBarCode(vvTovCode, nullptr, cnt);
        if (*cnt <= 0)
            recs = spravtov->findAllTovCode(vvTovCode, nullptr, cnt);
    } else {
        SysLoad::logText(QStringLiteral("Tellor::koFindAllTovCode: порядок поиска <%1> неизвестен").arg(key));
        *cnt = 0;
        return QByteArray();
    }
    if (*cnt <= 0) {
        nTovSprav = *cnt = 0;
        return QByteArray();
    }
    return joinLookup(*this, recs, ost, cnt, true);
}

QByteArray Tellor::koFindAllBarCode(int *ost, int *cnt)
{
    clearLookup(*this, ost, cnt);
    if (!spravtov)
        return QByteArray();
    QByteArray recs = spravtov->findAllBarCode(vvBarcode, nullptr, cnt);
    if (*cnt < 0)
        *cnt = 0;
    // The back office's units are asked also without a goods hit.
    return joinLookup(*this, recs, ost, cnt, false);
}

QByteArray Tellor::testTov(QByteArray recs, int *cnt, const QByteArray &kvRecs, int kvCnt)
{
    ktnVid = -1;
    ktnTip = 0;
    QByteArray probe = *cnt > 0 ? firstRec(recs) : firstRec(kvRecs);
    if (pktnprd && !probe.isEmpty()) {
        static_cast<void>(pktnprd->ifTovKTN(&probe, &ktnTip, &ktnVid)); // only the kind it gives is looked at here
        if (jrn && ktnVid == jrn->getTvlTip(QStringLiteral("KTNKEG"))) {
            if (*cnt > 1) {
                outError(1, QStringLiteral("Пиво из кеги"),
                         QStringLiteral("В справочнике товаров должен быть только один товар с таким кодом на объём 1 литр."));
                return QByteArray();
            }
        }
    }
    if (kvCnt <= 0 || kvRecs.isEmpty())
        return recs;
    recs.append(kvRecs);
    *cnt += kvCnt;
    for (int k : korvexKolvoList) {
        tovKolvoList.append(k);
        tovIstList.append(1);
    }
    return recs;
}

QByteArray Tellor::koViborTovCode(int *ost, int *cnt, const QString &caller)
{
    QByteArray recs = koFindAllTovCode(ost, cnt);
    vibTovNdx = 0;
    SysLoad::logText(QStringLiteral("Tellor::koViborTovCode: %1 %2").arg(caller).arg(*cnt));
    if (*cnt <= 1 || goodsOption(QStringLiteral("одинаковые коды"), QStringLiteral("выбор товара")) != QStringLiteral("выбор товара"))
        return recs;
    const QByteArray r = viborTov(recs);
    if (r.isEmpty())
        return r;
    *cnt = 1;
    *ost = nastrterm && nastrterm->uchetOst() ? spravtov->ostatokFromRecord(r) : 0;
    return r;
}

QByteArray Tellor::koViborBarCode(int *ost, int *cnt, const QString &caller)
{
    QByteArray recs = koFindAllBarCode(ost, cnt);
    vibTovNdx = 0;
    SysLoad::logText(QStringLiteral("Tellor::koViborBarCode: %1 %2").arg(caller).arg(*cnt));
    if (*cnt <= 1 || goodsOption(QStringLiteral("одинаковые коды"), QStringLiteral("выбор товара")) != QStringLiteral("выбор товара"))
        return recs;
    if (goodsOption(QStringLiteral("разные цены"), QStringLiteral("-")) != QLatin1String("+"))
        return firstRec(recs);
    const QByteArray r = viborTov(recs);
    if (r.isEmpty())
        return r;
    *cnt = 1;
    *ost = nastrterm && nastrterm->uchetOst() ? spravtov->ostatokFromRecord(r) : 0;
    return r;
}

QByteArray Tellor::viborTov(const QByteArray &recs)
{
    if (recs.isEmpty() || !spravtov || !spravtov->tovDsr || !fileKesh) {
        outError(1, QStringLiteral("Выбор товара"), QStringLiteral("Нет товаров"));
        return QByteArray();
    }
    // The hits as a table file kept in memory only.
    const QString tmpFn = QStringLiteral("tmp.dbt");
    if ((fileKesh->getFnNdx(tmpFn) < 0 && fileKesh->setFileAttr(tmpFn, spravtov->tovDsr, true, true) < 0)
        || !fileKesh->setFile(tmpFn, recs)) {
        outError(1, QStringLiteral("Выбор товара"), QStringLiteral("Список товаров не построен"));
        return QByteArray();
    }
    QString view = QStringLiteral("Кассир/Выбор товара");
    QList<int> kept;
    bool differ = false;
    for (int k : tovKolvoList)
        differ = differ || k != tovKolvoList.value(0);
    // Only a desk whose screens have the quantity list shows it.
    const bool withKolvo = spravtov->ostatokFld && tovKolvoList.size() >= 2 && differ && tabDsr
        && tabDsr->findXmlTabVal(QStringLiteral("Кассир/Выбор товараКолво/дк"));
    if (withKolvo) {
        // The list shows what each hit stands for in the stock column.
        view = QStringLiteral("Кассир/Выбор товараКолво");
        const int n = recCount(recs);
        for (int i = 0; i < tovKolvoList.size() && i < n; ++i) {
            QByteArray r = fileKesh->getRec(tmpFn, i);
            kept << spravtov->ostatokFromRecord(r);
            spravtov->ostatokToRecord(&r, tovKolvoList.at(i));
            // The list in memory: a row not changed shows its stock instead.
            if (!fileKesh->setRec(tmpFn, i, r))
                SysLoad::logErrT(QStringLiteral("Tellor::viborTov: строка %1 списка не изменена").arg(i));
        }
    }
    bool built = false;
    TabWidFile *win = new TabWidFile(spravtov->tovDsr, parentWid, &built, view, false, 0, QStringLiteral("LEFT"), true);
    keyLock = true;
    if (!built || !win->openWin(tmpFn, QStringLiteral("Выбор товара"), 0, 0)) {
        win->closeWin();
        delete win;
        outError(1, QStringLiteral("Выбор товара"), QStringLiteral("Ошибка программы 2"));
        keyLock = false;
        return QByteArray();
    }
    viborTovWin = win->window();
    connect(win, &TabWidFile::snKey, this, &Tellor::slViborTov);
    viborTovDone = false;
    viborTovKey.clear();
    viborTovRow = -1;
    while (!viborTovDone)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    keyLock = false;
    viborTovWin = nullptr;
    win->deleteLater();
    QByteArray r;
    if (viborTovKey == QLatin1String("ENTER") || viborTovKey == QLatin1String("VIBOR")
        || viborTovKey == QLatin1String("ROW")) {
        r = fileKesh->getRec(tmpFn, viborTovRow);
        if (withKolvo && viborTovRow >= 0 && viborTovRow < kept.size())
            spravtov->ostatokToRecord(&r, kept.at(viborTovRow));
        vibTovNdx = viborTovRow;
    }
    // The list is emptied for the next choice; it lives in memory only.
    if (!fileKesh->setFile(tmpFn, QByteArray()))
        SysLoad::logErrT(QStringLiteral("Tellor::viborTov: список выбора товара не очищен"));
    return r;
}

void Tellor::slViborTov(QString key, int row)
{
    if (viborTovWin)
        viborTovWin->hide();
    viborTovKey = key;
    viborTovRow = row;
    viborTovDone = true;
    kasRegim = 1;
    slSetFocus();
}

bool Tellor::markaToBarCode()
{
    if (!spravtov || !spravtov->barcodeFld || vvBarcode.size() <= spravtov->barMaxLen)
        return false;
    // The marking part reads the goods barcode out of a marking code.
    QByteArray bar;
    if (!pktnprd || !pktnprd->markaToBarCode(vvBarcode, &bar) || bar.isEmpty()) {
        outError(1, QStringLiteral("Маркируемый товар"), QStringLiteral("Отсканирована не марка честного знака."));
        return true;
    }
    ktnMarka = pktnprd->insGStoMarka(QString::fromLatin1(vvBarcode)).toLatin1();
    vvBarcode = bar;
    int ost = 0, cnt = 0;
    const QByteArray recs = koFindAllBarCode(&ost, &cnt);
    QByteArray rec = firstRec(recs);
    int tip = 0, vid = -1;
    if (cnt <= 0 || rec.isEmpty() || !pktnprd->ifTovKTN(&rec, &tip, &vid))
        return false;
    if (nastrterm && nastrterm->isKtn()) {
        SysLoad::logText(QStringLiteral("Tellor::markaToBarCode ktn: %1 %2")
                             .arg(QString::fromLocal8Bit(vvBarcode), maskMiddle(QString::fromLocal8Bit(ktnMarka))));
        return true;
    }
    outError(1, QStringLiteral("Маркируемый товар"), QStringLiteral("Контроль марочной продукции отключен."));
    return true;
}

int Tellor::getIntGrp(int row)
{
    if (!spravtov || !spravtov->grpDsr)
        return -1;
    return fileKesh->getReprFromFile(spravtov->grpFn, row, QStringLiteral("номер"), QString()).toInt();
}

int Tellor::getIntOtd(int row)
{
    if (!spravtov || !spravtov->otdDsr)
        return -1;
    return fileKesh->getReprFromFile(spravtov->otdFn, row, QStringLiteral("номер"), QString()).toInt();
}

// ---------------------------------------------------------------------------
// Entry
// ---------------------------------------------------------------------------

int Tellor::koTov(bool kol, bool ves)
{
    emit snTovBeg();
    if (kol && !(ves ? avtOper(QStringLiteral("ввод кол-ва с весов"), QStringLiteral("ПОЛУЧЕНИЕ ВЕСА"))
                     : avtOper(QStringLiteral("ввод кол-ва с клавиатуры"), QStringLiteral("ВВОД КОЛИЧЕСТВА"))))
        return 0;
    int rej = 0;
    if (chekStat == 0) {
        rej = flVzv ? 1 : 0;
    } else if (chekStat == 1) {
        flPkp = flPrd = flVzv = false;
        rej = chekTip == 3 || chekTip == 5 ? 1 : 0;
    }
    koPrdTov(kol, rej, false);
    flPkp = flPrd = flVzv = false;
    return 0;
}

int Tellor::koSchTov(bool kol, bool ves)
{
    vvTovCode = spravtov ? spravtov->kodFromRecord(poiskTovRec).toLocal8Bit() : QByteArray();
    return koTov(kol, ves);
}

int Tellor::koLastTov()
{
    if (flSprDk) {
        flKegOpr = true;
        sprZakr();
        koPrdTov(flLastTovKol, 0, false);
        flSprDk = flKegOpr = false;
        return 0;
    }
    bool ok = false;
    int n = pjcc->getCurRecNum(curRow);
    if (n < 0 && pjcc->getCntRow() == 0)
        n = lastRecNum;  // a receipt drawn in no table: the line entered last
    QByteArray line = n >= 0 && n < pjcc->getRecCount() ? pjcc->getRec(n, &ok) : QByteArray();
    if (n < 0 || !ok || jrn->getOper(&line) != jrn->kopTOV) {
        outVonError(1, QStringLiteral("Изменение количества товара."));
        return 0;
    }
    if (!avtOper(QStringLiteral("коррекция кол-ва с клавиатуры"), QStringLiteral("ИЗМЕНЕНИЕ КОЛИЧЕСТВА")))
        return 0;
    vvKolvo = TabDsr::intFromRec(&line, jrn->tovKolvo) + kolvoScale();
    return kolLastTov(true);
}

void Tellor::koPrdTov(bool kol, int rej, bool ves)
{
    Q_UNUSED(ves)
    // A promotion code sells its goods and gift, and the entry ends there.
    if (!actExec && testSkdAct() == 0)
        return;
    const bool zeroForbidden = nastrterm
        && nastrterm->getOption(QStringLiteral("нулевое количество товара")) == QStringLiteral("запрет операции");
    if (kol && vvKolvo == 0 && zeroForbidden) {
        outError(1, QStringLiteral("Регистрация товара"), QStringLiteral("Нулевое количество товара"));
        return;
    }
    if (rej == 2) {
        if (chekStat == 1 && chekTip == 3) {
            outError(1, QStringLiteral("Чек возврата."), QStringLiteral("Справка запрещена."));
            return;
        }
        if (!avtOper(QStringLiteral("справка"), QStringLiteral("СПРАВКА")))
            return;
    } else if (egaisKasOk && egaisKvitTov(pjcc)) {
        outError(1, QStringLiteral("Регистрация товара"), QStringLiteral("Получена квитанция ЕГАИС. Допродажа запрещена."));
        return;
    }
    // Card mode: the discount system's card entry. Only with mode 1 the
    // desk's own barcode table recognises card layouts, as it does when no
    // discount system is loaded at all.
    const int kartRej = skidka ? skidka->odk() : 1;
    bool mark = false;
    int ost = 0, cnt = 0;
    QByteArray recs;
    if (vvTovCode.isEmpty()) {
        TypeWDrez wd;
        if (spravwgtbar)
            wd = spravwgtbar->typeDiscWgt(vvBarcode, srcVvoda, kartRej != 1);
        else
            wd.type = QStringLiteral("товар");
        if (wd.rc != 0) {
            outError(1, QStringLiteral("Разбор штрихкода"), SpravWgtBar::getErrText(wd.rc));
            return;
        }
        if (wd.type == QStringLiteral("товар")) {
            lastErrCode = 0;
            mark = markaToBarCode();
            if (lastErrCode != 0)
                return;
            // No marking code: the discount system may know the code as a card.
            if (!mark && skidka) {
                const TypeWDrez sd = skidka->typeDisc(vvBarcode, srcVvoda, pjcc, this);
                if (typeDiscError(sd, QStringLiteral("Разбор штрихкода")))
                    return;
                if (sd.type == QStringLiteral("доп.штрихкод") || sd.type.contains(QStringLiteral("карта")))
                    wd = sd;
            }
        }
        if (wd.type == QStringLiteral("доп.штрихкод")) {
            if (kol)
                errInput();
            else
                cmdDone(QStringLiteral("DISKKARTA"), diskKarta(wd, rej));
            return;
        }
        if (wd.type.contains(QStringLiteral("карта"))) {
            if (kol)
                errInput();
            else if (avtDkIn())
                cmdDone(QStringLiteral("DISKKARTA"), diskKarta(wd, rej));
            return;
        }
        if (wd.type == QStringLiteral("вес")) {
            vvBarcode = wd.barcode;
            if (wd.wgtdop < 0) {
                if (!kol) {
                    outError(1, QStringLiteral("Регистрация товара"), QStringLiteral("Требуется ввод веса"));
                    return;
                }
            } else {
                if (kol) {
                    outError(1, QStringLiteral("Регистрация товара"), QStringLiteral("Запрещён ввод веса"));
                    return;
                }
                vvKolvo = wd.wgtdop;
            }
            kol = true;
        }
        if (spravtov && vvBarcode.size() > spravtov->kodMaxLen) {
            recs = koViborBarCode(&ost, &cnt, QStringLiteral("koPrdTov"));
        } else {
            vvTovCode = vvBarcode;
            recs = koViborTovCode(&ost, &cnt, QStringLiteral("koPrdTov"));
        }
        if (cnt > 0 && recs.isEmpty())
            return;
    } else {
        recs = koViborTovCode(&ost, &cnt, QStringLiteral("koPrdTov"));
        if (cnt > 0 && recs.isEmpty())
            return;
        // A typed code that is no goods may be a card of the discount system.
        if ((cnt <= 0 || recs.isEmpty()) && kartRej == 1 && skidka) {
            const TypeWDrez sd = skidka->typeDisc(vvTovCode, srcVvoda, pjcc, this);
            if (typeDiscError(sd, QStringLiteral("Разбор кода")))
                return;
            if (sd.type.contains(QStringLiteral("карта"))) {
                if (kol)
                    errInput();
                else if (avtDkIn())
                    cmdDone(QStringLiteral("DISKKARTA"), diskKarta(sd, rej));
                return;
            }
        }
    }
    if (cnt <= 0 || recs.isEmpty()) {
        resetInputX();
        const QByteArray shown = vvTovCode.isEmpty() ? vvBarcode : vvTovCode;
        outError(2, QStringLiteral("Поиск товара"),
                 QStringLiteral("Товар <%1> не найден").arg(QString::fromLocal8Bit(shown)));
        return;
    }
    QByteArray rec = firstRec(recs);
    const int kolvo = kol ? vvKolvo : kolvoScale();
    if (rej != 2) {
        if (!testPlanOst(kolvo, &rec))
            return;
        if (!testVremProd(&rec, true))
            return;
    }
    // A unit of measure of the back office chosen: its record follows the line.
    QByteArray edIzm;
    if (pduskorvex && vibTovNdx >= nTovSprav)
        edIzm = pduskorvex->creEdIzmTov(vibTovNdx - nTovSprav, rec);
    koPrd(rec, kol, rej, mark, edIzm);
}

bool Tellor::testPlanOst(int kolvo, QByteArray *rec)
{
    if (!nastrterm || !nastrterm->uchetOst() || !spravtov)
        return true;
    if (chekStat == 0 && flVzv)
        return true;
    if (chekStat == 1 && chekTip != 2)
        return true;
    int inChek = 0;
    if (chekStat == 1)
        inChek = pjcc->getTovKolvo(jrn->creTovRec(QStringLiteral("TOV"), 0, 0, *rec));
    const int ost = spravtov->ostatokFromRecord(*rec);
    const int rest = ost - inChek;
    spravtov->ostatokToRecord(rec, rest);
    if (ost < kolvo + inChek && !nastrterm->prdPriOtrOst()) {
        ostOtkr(kolvo, spravtov->cenaFromRecord(*rec), 0, spravtov->nameFromRecord(*rec), rest);
        return false;
    }
    return true;
}

bool Tellor::testVremProd(QByteArray *rec, bool wrJrn)
{
    if (!spravtov || !spravtov->nachProdFld || !spravtov->konProdFld)
        return true;
    if (!vremProdStart())
        return true;
    // EGAIS alcohol and beer keep to the sale times of EGAIS.
    if (egaisKasOk && pegaiskas && pegaiskas->getParmSUP()
        && (pegaiskas->ifAlkEgais(rec, alkTov, false) || (pktnprd && pktnprd->ifPivKTNSUP(rec))
            || pegaiskas->ifPivEgais(rec)))
        return true;
    const QString from = TabDsr::reprFromRec(rec, spravtov->nachProdFld, QString()).trimmed();
    const QString to = TabDsr::reprFromRec(rec, spravtov->konProdFld, QString()).trimmed();
    if (from == to)
        return true;
    const QTime tFrom = QTime::fromString(from, QStringLiteral("hh:mm"));
    const QTime tTo = QTime::fromString(to, QStringLiteral("hh:mm"));
    const QTime t = (begChekDT.isValid() ? begChekDT : tovClock()).time();
    if (testVremOtDo(tFrom, tTo, QTime(t.hour(), t.minute())))
        return true;
    if (wrJrn)
        putVremProdErr(*rec, t);
    outError(1, QStringLiteral("Продажа."),
             QStringLiteral("Время продажи товара %1 истекло.").arg(spravtov->nameFromRecord(*rec)));
    return false;
}

bool Tellor::vremProdStart()
{
    if (chekStat == 0) {
        if (flVzv)
            return false;
        begChekDT = tovClock();
    } else if (chekTip != 2) {
        return false;
    }
    return true;
}

void Tellor::putVremProdErr(const QByteArray &rec, const QTime &start)
{
    QByteArray r = jrn->creTovRec(QStringLiteral("VREMPRODERR"), 0, 0, rec);
    const QTime now = tovClock().time();
    TabDsr::intToRec(start.hour() * 100 + start.minute(), &r, jrn->tovSkdTip);
    TabDsr::intToRec(now.hour() * 100 + now.minute(), &r, jrn->tovSkdProc);
    if (chekStat == 0)
        journalOutsideReceipt(r, QStringLiteral("Tellor::putVremProdErr: запись VREMPRODERR"));
    else
        chekPut(pjcc, r);
}

void Tellor::slTovEnd()
{
    if (lastErrCode != 0)
        return;
    // The receipt is drawn with the current line's record current (the
    // table counts records, the desk rows): the row stays the one it is.
    pjcc->outCurChek(pjcc->getCurRecNum(curRow));
    emit snTovEnd();
}

int Tellor::prdTov(const QByteArray &code, int rej)
{
    vvBarcode = code;
    srcVvoda = 3;
    vvTovCode = spravtov && code.size() <= spravtov->kodMaxLen ? code : QByteArray();
    koPrdTov(false, rej, false);
    return errShown ? lastErrCode : 0;
}

// A gift line of a discount system: put in without the goods rules.
int Tellor::prdTov(QByteArray rec, int kolvo, const QByteArray &edIzm, const QString &text, bool needChek)
{
    if (needChek && chekStat != 1) {
        outError(1, QStringLiteral("Регистрация товара"), QStringLiteral("Чек не открыт"));
        return -1;
    }
    const int cena = spravtov->cenaFromRecord(rec);
    bool ok = true;
    const int sum = cenaUMNkolvo(cena, kolvo, &ok);
    if (!ok) {
        // Beyond what a line holds the sum reads 0: the line is not sold.
        outError(1, QStringLiteral("Регистрация товара"), QStringLiteral("Сумма превышает максимально допустимую."));
        return -1;
    }
    const QByteArray line = jrn->creTovRec(QStringLiteral("TOV"), kolvo, sum, rec);
    outTovParm(kolvo, cena, sum, spravtov->nameFromRecord(rec));
    const QByteArray before = pjcc->getChek();
    const int n = pjcc->putNewRec(line, &ok, true, false);
    if (n < 0) {
        outError(1, QStringLiteral("Регистрация товара"),
                 pjcc->refusal.isEmpty() ? QStringLiteral("Строка не записана в чек") : pjcc->refusal);
        return -1;
    }
    curRow = pjcc->getCurRow();
    dpRec = line;
    if (!edIzm.isEmpty())
        pjcc->insRecIfMis(n, edIzm, &ok);
    if (!text.isEmpty()) {
        const int cnt = pjcc->getRecCount();
        const int at = pjcc->insRecAfterSubkop(n, jrn->creTXT(QStringLiteral("TOVTEXT"), text), -1);
        if (pjcc->getRecCount() == cnt)
            SysLoad::logErrT(QStringLiteral("Tellor::prdTov: текст строки %1 не помещён (%2)").arg(n).arg(at));
    }
    if (!tovSaveOrUndo(before))
        return -1;
    clrInputX();
    clrInput();
    return n;
}

int Tellor::prdTovT(QByteArray rec, int kolvo, int tipChek)
{
    if (chekStat == 0) {
        int rej;
        if (tipChek == -1)
            rej = flVzv ? 1 : 0;
        else if (tipChek == 2 || tipChek == 4)
            rej = 0;
        else if (tipChek == 3 || tipChek == 5)
            rej = 1;
        else {
            outError(1, QStringLiteral("Внешний чек"), QStringLiteral("Недопустимый тип чека"));
            return 1;
        }
        if (!tovBegChek(rej))
            return 1;
    }
    const int n = prdTov(rec, kolvo, QByteArray(), QString(), false);
    flPkp = flPrd = flVzv = false;
    // A line the receipt did not take is a refusal for the caller.
    return n < 0 ? 1 : 0;
}
