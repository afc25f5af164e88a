// Discount and bonus cards at the desk: the card window, cards typed,
// scanned or read by the card reader, their test by the discount system and
// their records in the open receipt; a new bonus card and a gift through the
// discount system's functions. The discount system decides what is a card
// and whether it is valid; the desk asks, authorizes and writes.

#include "desk/Tellor.h"

#include <QLineEdit>
#include <QWidget>

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "common/Waiting.h"
#include "directories/SpravWgtBar.h"
#include "fiscal/Skidka.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"

namespace {

// The card kinds: journal operation, title on the card panel, noun of the
// entry errors.
struct DkKind {
    const char *oper;
    const char *title;
    const char *noun;
};

DkKind dkKind(int kind)
{
    switch (kind) {
    case 0:
        return {"DK", "Дисконтная карта", "Дисконтной карты"};
    case 1:
        return {"BK", "Бонусная карта", "Бонусной карты"};
    case 2:
        return {"BCO", "Доп.штрихкод акции %1", "Доп.штрихкода акции %1"};
    case 3:
        return {"K11B", "Карта 11-й обед бесплатно", "Карты 11-й обед бесплатно"};
    case 6:
        return {"GMBK", "Бонусная карта DEZ", "Бонусная карта DEZ"};
    default:
        return {"DK", "Дисконтная карта", "карты/доп.штрихкода"};
    }
}

QString dkText(const char *s, const TypeTestDkRez &dk)
{
    QString t = QString::fromUtf8(s);
    return t.contains(QLatin1String("%1")) ? t.arg(dk.text1) : t;
}

int odkMode()
{
    return skidka ? skidka->odk() : 0;
}

} // namespace

bool Tellor::typeDiscError(const TypeWDrez &wd, const QString &title)
{
    if (wd.rc == 0)
        return false;
    outError(1, wd.type.contains(QStringLiteral("карта")) ? QStringLiteral("Ввод карты") : title,
             skidka ? skidka->getErrText(wd.rc) : QString());
    return true;
}

QString Tellor::dkVvodError(const TypeTestDkRez &dk) const
{
    return dkText(dkKind(dk.kind).noun, dk);
}

bool Tellor::avtDkIn()
{
    QString right;
    switch (srcVvoda) {
    case 3:
        right = QStringLiteral("ввод ДК: клавиатура");
        break;
    case 2:
        right = QStringLiteral("ввод ДК: сканер");
        break;
    case 1:
        right = QStringLiteral("ввод ДК: картридер");
        break;
    default:
        SysLoad::logText(QStringLiteral("Tellor::avtDkIn: источник ввода %1 не допускается").arg(srcVvoda));
        return false;
    }
    return avtOper(right, QStringLiteral("ВВОД ДИСК.КАРТЫ"));
}

void Tellor::koDiskKarta()
{
    const int mode = odkMode();
    if (mode == 0) {
        outError(1, QStringLiteral("Ввод дисконтной карты."), QStringLiteral("Дисконтные карты не предусмотрены."));
        return;
    }
    if (mode != 2) {
        outError(1, QStringLiteral("Ввод дисконтной карты."), QStringLiteral("Ввод не по клавише."));
        return;
    }
    avtAdmPrompt(QStringLiteral("ВВЕДИТЕ ДИСКОНТНУЮ КАРТУ"), QLineEdit::Normal);
    txtInpRez = 0;
    txtInpDone = false;
    curOpers = kasdiskkartaoper;
    waitEvent(&txtInpDone);
    avtAdmZakr();
    curOpers = prdOpers;
}

// The entry mode of a card: a return when the open receipt is a return
// receipt, or when no receipt is open and a return was asked for.
static int dkRej(Tellor &d)
{
    if (d.chekStat == 1) {
        d.clrPrPkVzFlags();
        return d.chekTip == 3 || d.chekTip == 5 ? 1 : 0;
    }
    if (d.chekStat != 0)
        return 0;
    return d.flVzv ? 1 : 0;
}

int Tellor::koDkOper()
{
    txtInpDone = true;
    TypeWDrez wd;
    wd.rc = 0;
    wd.type = QStringLiteral("карта");
    wd.barcode = vvBarcode;
    wd.srcin = srcVvoda;
    if (!avtDkIn()) {
        txtInpRez = 1;
        return 0;
    }
    const int rej = dkRej(*this);
    clrPrPkVzFlags();
    txtInpRez = diskKarta(wd, rej);
    return 0;
}

// Steps shared by the card entry and the card reader: the eleventh-lunch
// check and the discount system's test, with its message shown.
bool Tellor::testKarta(const TypeWDrez &wd, TypeTestDkRez *dk)
{
    const bool k11b = pjcc && jrn && pjcc->findRecKop(jrn->kopK11B) >= 0;
    if ((wd.type == QStringLiteral("карта 11-й обед бесплатно") || wd.type == QStringLiteral("карта")) && k11b) {
        outError(1, QStringLiteral("Ввод карты 11-й обед"), QStringLiteral("Карта уже введена"));
        return false;
    }
    if (!skidka) {
        outError(1, QStringLiteral("Ввод дисконтной карты."), QStringLiteral("Дисконтные карты не предусмотрены."));
        return false;
    }
    *dk = skidka->testDK(wd, pjcc, this);
    if (dk->code != 0) {
        outError(1, QStringLiteral("Ввод %1").arg(dkVvodError(*dk)), skidka->getErrText(dk->code));
        return false;
    }
    if (!dk->text3.isEmpty())
        outError(0, QStringLiteral("Ввод %1").arg(dkVvodError(*dk)), dk->text3);
    return true;
}

int Tellor::diskKarta(TypeWDrez wd, int rej)
{
    TypeTestDkRez dk;
    if (!testKarta(wd, &dk))
        return 1;
    if (rej == 2) {
        if (dk.kind == 1 || dk.kind == 6)
            sprbkOtkr(dk.value1, QString::fromLocal8Bit(dk.card));
        return 0;
    }
    return diskKartaToJrn(dk, rej);
}

int Tellor::diskKartaToJrn(TypeTestDkRez dk, int rej)
{
    // A card may open the receipt, as a goods line does.
    if (chekStat != 1 && !tovBegChek(rej == 1 ? 1 : 0))
        return 1;
    const DkKind k = dkKind(dk.kind);
    const QByteArray rec = jrn->creDK(QString::fromLatin1(k.oper), dk.card, dk.percent, dk.value1, dk.value2,
                                      dk.value3, dk.text1);
    bool ok = false;
    if (pjcc->putNewRec(rec, &ok) < 0 || !ok) {
        outError(1, QStringLiteral("Ввод %1").arg(dkVvodError(dk)), QStringLiteral("Карта не записана в чек"));
        return 1;
    }
    // The card's text is printed with the receipt; without it the card still counts.
    if (dk.kind == 0 && !dk.text2.isEmpty()
        && pjcc->putNewRec(jrn->creTXTM(QStringLiteral("TEXTM"), jrn->getTextmTip(QStringLiteral("DKTEXT")), dk.text2)) < 0)
        SysLoad::logErrT(QStringLiteral("Tellor::diskKartaToJrn: текст карты не помещён в чек"));
    pjcc->outCurChek(-1);
    // The card stays on the disk with the open receipt: after a power cut the
    // receipt comes back with the card the screen shows, and its bonuses.
    saveChekOrTell(QStringLiteral("Ввод %1").arg(dkVvodError(dk)));
    curRow = pjcc->getCurRow();
    dpRec = rec;
    outDkBkParm(dk.percent, dkText(k.title, dk));
    if (dk.kind == 0 && nastrterm
        && nastrterm->getOption(QStringLiteral("ввод дисконтной карты")) == QStringLiteral("закрытие подчека"))
        koSubChek();
    if (regChekaItogom)
        getJccStat();
    return 0;
}

int Tellor::koDkMCard()
{
    if (chekStat == 1)
        clrPrPkVzFlags();
    const int mode = odkMode();
    if (mode == 2 || mode == 0) {
        outError(1, QStringLiteral("Ввод дисконтной карты"), QStringLiteral("Ввод только по клавише"));
        return 0;
    }
    TypeWDrez wd;
    if (spravwgtbar) {
        wd = spravwgtbar->typeDiscWgt(vvBarcode, srcVvoda, false);
    } else {
        wd.type = QStringLiteral("товар");
        wd.barcode = vvBarcode;
        wd.srcin = srcVvoda;
    }
    if (wd.rc != 0) {
        outError(1, QStringLiteral("Разбор штрихкода"), SpravWgtBar::getErrText(wd.rc));
        return 0;
    }
    if (wd.type == QStringLiteral("товар")) {
        wd = skidka->typeDisc(vvBarcode, srcVvoda, pjcc, this);
        if (typeDiscError(wd, QStringLiteral("Разбор штрихкода")))
            return 0;
    }
    if (!wd.type.contains(QStringLiteral("карта"))) {
        outError(1, QStringLiteral("Ввод с картридера"), QStringLiteral("Только карта"));
        return 0;
    }
    // The reader asks the same right as the keys and the scanner, makes the
    // same eleventh-lunch check, and a return asked for before the first
    // line opens a return receipt.
    if (!avtDkIn())
        return 0;
    const int rej = dkRej(*this);
    clrPrPkVzFlags();
    TypeTestDkRez dk;
    if (!testKarta(wd, &dk))
        return 0;
    if (getStat(QStringLiteral("koDkMCard")) != 0)
        return 0;
    return diskKartaToJrn(dk, rej);
}

int Tellor::koNovBonKrt()
{
    const QString title = QStringLiteral("ЖН: Новая бонусная карта");
    if (!skidka)
        return 0;
    const int rc = skidka->execReport(title, parentWid);
    outError(rc, title, skidka->getErrText(rc));
    return 0;
}

int Tellor::koPodarok()
{
    if (!skidka)
        return 0;
    const int rc = skidka->dopFunc(pjcc, this, QStringLiteral("Подарок"), QString());
    if (rc != 0)
        outError(rc, QStringLiteral("Подарок"), skidka->getErrText(rc));
    return 0;
}
