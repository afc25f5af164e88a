// The Korvex discount system: its state, set-up, options, error texts and
// the receipt helpers the discount steps share.

#include "discount/SkKorvex.h"

#include "common/FileUtils.h"
#include "common/MoneyArith.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "discount/SkdAct.h"
#include "discount/SkdAlt.h"
#include "discount/SkdPromo.h"
#include "exchange/korvex/DusKorvex.h"
#include "fiscal/FiscReg.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "marking/KtnPrd.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QFile>

namespace {

const QString SkdFolder = QStringLiteral("Настройки скидок/Tellor Korvex/");

// The rounding type of an option text ("1-4->0,5-9->10" ... "1-9->10").
int okrTip(const QString &text)
{
    static const QStringList types{QStringLiteral("1-4->0,5-9->10"), QStringLiteral("1-5->0,6-9->10"),
                                   QStringLiteral("1-9->0"), QStringLiteral("1-9->10")};
    const int i = types.indexOf(text.trimmed());
    return i < 0 ? 0 : i;
}

BinFldDsr *fieldOf(BinTabDsr *dsr, const char *name)
{
    return dsr ? TabDsr::getTabFld(dsr, QString::fromUtf8(name)) : nullptr;
}

} // namespace

SkKorvex::SkKorvex(QObject *parent) : SkNo(parent)
{
    pdrkMsg = tr("Одинаковые подарки у разных товаров. Продайте в другом чеке товар <%1>.");
}

SkKorvex::~SkKorvex()
{
    dropOwnChek();
    delete skdAlt;
    delete skdAct;
    delete skdPromo;
}

void SkKorvex::dropOwnChek()
{
    delete ownChek;
    ownChek = nullptr;
    delete ownRepr;
    ownRepr = nullptr;
}

QString SkKorvex::name()
{
    return QStringLiteral("Tellor Korvex");
}

int SkKorvex::odk()
{
    return 1;
}

void SkKorvex::term()
{
}

void SkKorvex::setErrList()
{
    errBaseDez = 100;
    errBaseFr = 200;
    errBaseAlt = 600;
    errBaseAct = 800;
    errBasePromo = 1000;
}

QString SkKorvex::opt(const char *n)
{
    return pduskorvex ? pduskorvex->getSkdOpt(QString::fromUtf8(n)).trimmed() : QString();
}

QString SkKorvex::bonOpt(const char *n)
{
    return pduskorvex ? pduskorvex->getSkdBonOpt(QString::fromUtf8(n)).trimmed() : QString();
}

void SkKorvex::takeTables()
{
    DusKorvex *dk = pduskorvex;
    auto dir = [dk](const char *id, QString *fn, BinTabDsr **dsr) {
        DusKorvex::SkdDir *d = dk->skdDir(QString::fromLatin1(id));
        *fn = d ? d->fn : QString();
        *dsr = d ? d->dsr : nullptr;
    };
    dir("skhem", &schemeFn, &schemeDsr);
    dir("avt", &avtSkdFn, &avtSkdDsr);
    dir("fix", &fixSkdFn, &fixSkdDsr);
    dir("dkn", &dknFn, &dknDsr);
    dir("bkn", &bonKrtFn, &bonKrtDsr);
    dir("bon", &bonSchFn, &bonSchDsr);
    dir("pdrk", &pdrkFn, &pdrkDsr);
    dir("proc", &ruchProcFn, &ruchProcDsr);
    bonOptFn = dk->skdBonOptFn;
    bonOptDsr = dk->skdBonOptDsr;
    dknOldDsr = tabDsr ? tabDsr->getBinTabDsr(SkdFolder + QStringLiteral("Диск. картыСтарые")) : nullptr;
    const QString kfg = QStringLiteral("Анкета покупателя по бонусной карте/Конфигурация");
    const QString ank = QStringLiteral("Анкета покупателя по бонусной карте");
    anketaKfgDsr = tabDsr ? tabDsr->getBinTabDsr(SkdFolder + kfg) : nullptr;
    anketaDsr = tabDsr ? tabDsr->getBinTabDsr(SkdFolder + ank) : nullptr;
    anketaKfgFn = sysAdm ? sysAdm->getBinFileName(SkdFolder, kfg) : QString();
    anketaFn = sysAdm ? sysAdm->getBinFileName(SkdFolder, ank) : QString();
    pdrkRecLen = pdrkDsr ? pdrkDsr->recLen : 0;

    fldSchemeKod = fieldOf(schemeDsr, "код схемы");
    fldSchemeKrt = fieldOf(schemeDsr, "применяется по карте");
    fldAvtScheme = fieldOf(avtSkdDsr, "код схемы");
    fldAvtTip = fieldOf(avtSkdDsr, "тип скидки");
    fldAvtProc = fieldOf(avtSkdDsr, "процент скидки");
    fldAvtText = fieldOf(avtSkdDsr, "текст для чека");
    fldAvtDateOt = fieldOf(avtSkdDsr, "дата от");
    fldAvtDateDo = fieldOf(avtSkdDsr, "дата до");
    fldAvtTimeOt = fieldOf(avtSkdDsr, "время от");
    fldAvtTimeDo = fieldOf(avtSkdDsr, "время до");
    fldAvtDayOt = fieldOf(avtSkdDsr, "день недели от");
    fldAvtDayDo = fieldOf(avtSkdDsr, "день недели до");
    fldAvtSumOt = fieldOf(avtSkdDsr, "сумма от");
    fldAvtSumDo = fieldOf(avtSkdDsr, "сумма до");
    fldAvtBirth = fieldOf(avtSkdDsr, "по дню рождения");
    fldAvtZapret = fieldOf(avtSkdDsr, "запрет продажи");
    fldFixTip = fieldOf(fixSkdDsr, "тип скидки");
    fldFixVid = fieldOf(fixSkdDsr, "вид скидки");
    fldFixProc = fieldOf(fixSkdDsr, "процент скидки");
    fldFixSum = fieldOf(fixSkdDsr, "сумма скидки");
    fldFixText = fieldOf(fixSkdDsr, "текст для чека");
    fldFixFlag = fieldOf(fixSkdDsr, "флаг на чек");
    fldFixKrt = fieldOf(fixSkdDsr, "только по карте");
    fldFixPrefOt = fieldOf(fixSkdDsr, "префикс от");
    fldFixPrefDo = fieldOf(fixSkdDsr, "префикс до");
    fldDknNom = fieldOf(dknDsr, "номер карты");
    fldDknText = fieldOf(dknDsr, "текст для чека");
    fldBknNom = fieldOf(bonKrtDsr, "номер карты");
    fldBknPhone = fieldOf(bonKrtDsr, "телефон");
    fldBknScheme = fieldOf(bonKrtDsr, "код бонусной схемы");
    fldBknSum = fieldOf(bonKrtDsr, "сумма бонуса");
    fldBknText = fieldOf(bonKrtDsr, "текст для чека");
    fldBonProc = fieldOf(bonSchDsr, "процент бонуса");
    fldBonScheme = fieldOf(bonSchDsr, "код схемы бонуса");
    fldTovSkd1 = spravtov ? spravtov->skidka1Fld : nullptr;
    if (jrn) {
        kopOtmPdrk = jrn->getKop(QStringLiteral("OTMPDRK"));
        textmBonus = jrn->getTextmTip(QStringLiteral("BONUS"));
        textmSkdBonus = jrn->getTextmTip(QStringLiteral("SKDBONUS"));
    }
    lokOkrZnak = pduskorvex->getIntSkdBonOpt(QStringLiteral("Локальные карты:знак округления"));
    lokOkrTip = okrTip(bonOpt("Локальные карты:тип округления"));
    dezOkrZnak = pduskorvex->getIntSkdBonOpt(QStringLiteral("GetMeBack:знак округления"));
    dezOkrTip = okrTip(bonOpt("GetMeBack:тип округления"));
    bool ok = false;
    bonOgrProc = TabDsr::strToInt(bonOpt("ограничение начисления бонусов(процент скидки)"), BinFldDsr::PROCENT, &ok);
    if (!ok)
        bonOgrProc = 10000;
}

int SkKorvex::upgradeDknFile()
{
    if (!fileKesh || !dknDsr || !dknOldDsr || dknFn.isEmpty() || dknDsr->recLen <= 0)
        return 0;
    const QString path = fileKesh->getFullName(dknFn);
    const int size = fileSize(path);
    if (size <= 0 || size % dknDsr->recLen == 0)
        return 0;
    SysLog::logText(tr("Tellor Korvex: преобразование файла диск.карт <%1> в новый формат.").arg(dknFn));
    const QString xml = path + QStringLiteral(".xml");
    const QString nov = path + QStringLiteral(".nov");
    QFile::remove(xml);
    QFile::remove(nov);
    if (!tabDsr || !tabDsr->binFileToXmlFile(path, xml, dknOldDsr)) {
        QFile::remove(xml);
        return 41;
    }
    if (!tabDsr->binFileFromXmlFile(nov, xml, dknDsr)) {
        QFile::remove(nov);
        return 42;
    }
    // The new file takes the old one's place in one step; the old one is
    // kept aside until then and put back when the rename fails.
    if (!replaceFile(path, nov, path + QStringLiteral(".old"))) {
        QFile::remove(nov);
        return QFile::exists(path) ? 44 : 43;
    }
    QFile::remove(path + QStringLiteral(".old"));
    // Not in the cache: its readers take the file from the disk.
    if (fileKesh->setFileDsr(dknFn, dknDsr) < 0 || !fileKesh->changeFile(dknFn))
        SysLog::logErrT(tr("Tellor Korvex: файл диск.карт <%1> не перечитан.").arg(dknFn));
    return 0;
}

int SkKorvex::init()
{
    dezKrtReady = false;
    setErrList();
    if (!pduskorvex)
        return 7;
    setDbgProt();
    tmpDir = getTmpDir();
    takeTables();
    if (fileKesh) {
        tmpTovFn = tmpDir + QStringLiteral("/tmp_rez_dbt.bin");
        if (spravtov && spravtov->tovDsr)
            static_cast<void>(fileKesh->setFileAttr(tmpTovFn, spravtov->tovDsr, true, true, true)); // memory-only: cannot fail
        tmpEdizmFn = tmpDir + QStringLiteral("/tmp_rez_edizm.bin");
        if (pduskorvex->edIzmDsr)
            static_cast<void>(fileKesh->setFileAttr(tmpEdizmFn, pduskorvex->edIzmDsr, true, true, true)); // memory-only: cannot fail
    }
    avtInit();
    setDateDfltSbk();
    // A missing manual-discount table only leaves the manual discounts
    // without their options.
    if (const int ruch = initForRuchSkd())
        SysLog::logErrT(tr("Tellor Korvex: %1").arg(getErrText(ruch)));
    const int up = upgradeDknFile();
    if (up != 0) {
        SysLog::logErrT(getErrText(up));
        return up;
    }
    // The bonus service's settings.
    dezHttpType = bonOpt("GetMeBack:тип HTTP-сервера");
    dezAccount = bonOpt("GetMeBack:учётная запись");
    dezKey = bonOpt("GetMeBack:ключ");
    dezSchemeCode = pduskorvex->getIntSkdBonOpt(QStringLiteral("GetMeBack:код бонусной схемы"));
    dezByPhone = bonOpt("GetMeBack:начислять по номеру телефона") == QStringLiteral("+");
    dezPeriod = pduskorvex->getIntSkdBonOpt(QStringLiteral("GetMeBack:период отправки очереди транзакций(сек)"));
    if (isDez()) {
        dezInitRc = dez.init(dezHttpType, dezAccount, dezKey);
        if (dezInitRc != 0)
            SysLog::logText(tr("Tellor Korvex: %1").arg(getErrText(46)));
    } else {
        dezInitRc = 1;
    }
    if (dezInitRc != 0)
        dezPeriod = 0;

    altInitRc = initAltSkd();
    qDebug() << "SkKorvex::init initAltSkd:" << altInitRc << (skdAlt ? skdAlt->getErrText(altInitRc) : QString());
    altOn = altInitRc == 0;
    if (altOn)
        pduskorvex->addAltSkd();
    else
        SysLog::logText(tr("Tellor Korvex: %1").arg(skdAlt->getErrText(altInitRc)));
    actInitRc = initActSkd();
    qDebug() << "SkKorvex::init initActSkd:" << actInitRc << (skdAct ? skdAct->getErrText(actInitRc) : QString());
    actOn = actInitRc == 0;
    if (actOn)
        pduskorvex->addActSkd();
    else
        SysLog::logText(tr("Tellor Korvex: %1").arg(skdAct->getErrText(actInitRc)));
    promoInitRc = initPromoSkd();
    qDebug() << "SkKorvex::init initPromoSkd:" << promoInitRc
             << (skdPromo ? skdPromo->getErrText(promoInitRc) : QString());
    promoOn = promoInitRc == 0;
    if (promoOn)
        pduskorvex->addPromoSkd();
    else
        SysLog::logText(tr("Tellor Korvex: %1").arg(skdPromo->getErrText(promoInitRc)));

    dropOwnChek();
    ownRepr = new JCCRepr();
    ownChek = new JrnCurCh();
    if (!jrn || jrn->recLen <= 0 || !ownChek->init(jrn->recLen, jrn->maxChekRecs, ownRepr, QStringLiteral("SkKorvex"), 0)) {
        SysLog::logErrT(tr("Отчёты кассира и администратора: Ошибки инициализации текущего чека"));
        dropOwnChek();
        return 93;
    }
    // a receipt whose bonus work a crash cut short; what it could not do
    // stays recorded for the next receipt's end
    if (const int rec = recoverChekRpt())
        SysLog::logErrT(tr("Tellor Korvex: завершение бонусов чека: %1").arg(getErrText(rec)));
    return 0;
}

QString SkKorvex::getErrText(int code)
{
    if (code == -1 && !msgList.isEmpty())
        return msgList.join(QLatin1Char('\n'));
    if (code >= errBasePromo && promoOn && skdPromo)
        return skdPromo->getErrText(code - errBasePromo);
    if (code >= errBaseAct && actOn && skdAct)
        return skdAct->getErrText(code - errBaseAct);
    if (code >= errBaseAlt && altOn && skdAlt)
        return skdAlt->getErrText(code - errBaseAlt);
    if (code >= errBaseFr)
        return fiscReg ? fiscReg->getErrText(code - errBaseFr) : tr("Неизвестная ошибка %1").arg(code);
    if (code >= errBaseDez && dezInitRc == 0) {
        const QString text = dez.getErrText(code - errBaseDez);
        if (code != dezRunCode || dezRunNames.isEmpty())
            return text;
        return text + QLatin1Char('\n') + tr("Не отправлены транзакции:") + QLatin1Char('\n') + dezRunNames.join(QLatin1Char('\n'));
    }
    switch (code) {
    case 0: return tr("Без ошибок.");
    case 1: return tr("Скидка не по подитогу.");
    case 2: return tr("Недостаточное кол-во подарка.");
    case 3: return tr("Ошибки инициализации окна.");
    case 4: return tr("Ошибки открытия окна.");
    case 5: return tr("Нет списка подарков.");
    case 6: return tr("Нет подарка в справочниках.");
    case 7: return tr("Доп. учётная система не Tellor Korvex.");
    case 8: return tr("Такой карты нет.");
    case 9: return tr("Дисконтные карты не используются.");
    case 10: return tr("Много подарков.");
    case 11: return pdrkMsg.arg(msgArg11);
    case 12: return tr("Нет виртуальных оплат");
    case 13: return tr("Сумма оплаты бонусом больше суммы чека");
    case 14: return tr("Сумма оплаты бонусом больше суммы накопленных бонусов");
    case 15: return tr("Ошибка номера оплаты");
    case 16: return tr("Ошибка получения файла выгрузки для бонусов 1");
    case 17: return tr("Ошибка получения файла выгрузки для бонусов 2");
    case 18: return tr("Нет выбранного товара");
    case 19: return tr("Для данного товара скидка запрещена");
    case 20: return tr("Сумма скидки больше суммы товара");
    case 21: return tr("Ошибка ввода");
    case 22: return tr("Нет поля <скидка2>");
    case 23: return tr("Сумма скидки больше допустимой суммы - %1").arg(msgArg23);
    case 24: return tr("Сумма скидки больше суммы чека");
    case 25: return tr("Оплата бонусом запрещена. Карта введена не требуемым вводом.");
    case 26: return tr("Ошибка открытия файла отчёта по бонусам.");
    case 27: return tr("Ошибка печати отчёта по бонусам.");
    case 28: return msgArg28;
    case 29: return tr("Для карты нет схемы скидок.");
    case 30: return tr("Невозможно получить информацию по накоплениям. Повторите через несколько секунд.");
    case 31: return tr("Карта уже введена.");
    case 32: return tr("Ошибка редактирования анкеты.");
    case 33: return tr("Отмена редактирования анкеты.");
    case 34: return tr("Ошибка при создании файла выгрузки анкеты.");
    case 35: return tr("Недопустимый тип ручной скидки.");
    case 36: return tr("Нет таблицы опций ручных скидок");
    case 37: return tr("Нет имени файла таблицы опций ручных скидок");
    case 38: return tr("Нет таблицы процентов ручных скидок");
    case 39: return tr("Нет имени файла таблицы процентов ручных скидок");
    case 40: return tr("Нет такого номера ручной скидки");
    case 41: return tr("Ошибка преобразования старого файла диск.карт в файл xml");
    case 42: return tr("Ошибка преобразования файла xml в новый файл диск.карт");
    case 43: return tr("Ошибка удаления старого файла диск.карт");
    case 44: return tr("Ошибка переименования нового файла диск.карт");
    case 45: return tr("Загрузка доп. справочника бонусных карт, повторите позже");
    case 46: return tr("GetMeBack: бонусная карта не используется");
    case 47: return tr("GetMeBack: недопустимый тип чека");
    case 48: return tr("Ручные скидки запрещены");
    case 49: return tr("Ошибка журнала. Отчёт по чекам с бон.картами не напечатан.");
    case 56: return tr("Локальные карты: бонусная карта не используется");
    case 69: return tr("GetMeBack: Идёт обмен.Повторите позже.");
    case 70: return tr("GetMeBack: Нет связи по сети.");
    case 80: return tr("GetMeBack: Нет неотправленных транзакций");
    case 81: return tr("GetMeBack: Нет ошибочных транзакций");
    case 90: return tr("Оплата бонусом запрещена. Чек доставки.");
    case 91: return tr("Дисконтные и бонусные карты запрещены для чека доставки.");
    case 92: return tr("Возврат по чеку доставки. Признак доставки нельзя отменить.");
    case 93: return tr("Ошибка инициализации временного чека");
    case 94: return tr("Не записано состояние бонусов чека <%1>.").arg(chekStateFileName());
    case 95: return tr("Скидка не записана в чек. %1").arg(recRefused);
    case 96: return tr("Нет фискального регистратора. Отчёт по чекам с бон.картами не напечатан.");
    default: return tr("Неизвестная ошибка %1").arg(code);
    }
}

// ---- Options ----

bool SkKorvex::isAvtSkd()
{
    return opt("РазрешитьАвтоматическиеСкидки") == QStringLiteral("1");
}

bool SkKorvex::isFixSkd()
{
    return opt("РазрешитьФиксированныеСкидки") == QStringLiteral("1");
}

bool SkKorvex::isUniNo()
{
    const QString v = opt("ОбъединениеСкидокНаЧек");
    return v == QStringLiteral("0") || v == QStringLiteral("1") || v == QStringLiteral("3") || v == QStringLiteral("4");
}

bool SkKorvex::isUniMax()
{
    return opt("ОбъединениеСкидокНаЧек") == QStringLiteral("2");
}

bool SkKorvex::isUniSum()
{
    return opt("ОбъединениеСкидокНаЧек") == QStringLiteral("5");
}

bool SkKorvex::isBon()
{
    return bonOpt("Локальные карты") == QStringLiteral("+");
}

bool SkKorvex::isDez()
{
    return bonOpt("GetMeBack") == QStringLiteral("+");
}

QString SkKorvex::getOptNakopBon()
{
    return bonOpt("Локальные карты:накопление бонусов");
}

int SkKorvex::getSkdType(JrnCurCh *receipt)
{
    if (!pduskorvex)
        return 0;
    if ((receipt && receipt->dostNom >= 0) || altOn || isAvtSkd() || isFixSkd())
        return 2;
    if (opt("РазрешитьРучныеСкидки") == QStringLiteral("1"))
        return 1;
    return 2;
}

int SkKorvex::sumOkr(int sum)
{
    const int kind = curChek ? curChek->dkKind : 0;
    if (kind == 1)
        return NastrTerm::sumOkr(sum, lokOkrZnak, lokOkrTip);
    if (kind == 6)
        return NastrTerm::sumOkr(sum, dezOkrZnak, dezOkrTip);
    return sum;
}

int SkKorvex::sumOkrTo0(int sum)
{
    const int kind = curChek ? curChek->dkKind : 0;
    if (kind == 1)
        return NastrTerm::sumOkr(sum, lokOkrZnak, 2);
    if (kind == 6)
        return NastrTerm::sumOkr(sum, dezOkrZnak, 2);
    return sum;
}

int SkKorvex::bonRounded(int amount, int ceiling)
{
    const int rounded = sumOkr(amount);
    const int room = qMin(ceiling, curChek ? curChek->dkDop1 : 0);
    return room < rounded ? sumOkrTo0(room) : rounded;
}

// ---- Receipt helpers ----

void SkKorvex::skdPiPiToChek()
{
    if (!curChek || !jrn)
        return;
    Jrn &j = *jrn;
    const int at = curChek->findSkdNbkPiRec();
    if (at >= 0)
        remOne(at);
    curChek->tovReport();
    const int sub = curChek->sumTov - curChek->skdTov + curChek->nbkTov;
    int percent = 0;
    if (sumNoBase < 1 && skdProc != 0 && procOfSum(sub, skdProc) == curChek->skdPiTov)
        percent = skdProc;
    if (curChek->skdPiTov != curChek->nbkPiTov) {
        putChekRec(j.creSkdNbkPiRec(QStringLiteral("SKDPI"), sub, QStringLiteral("SKDPIPI"), percent,
                                    curChek->skdPiTov - curChek->nbkPiTov, QString()));
        curChek->tovReport();
    }
}

void SkKorvex::putChekRec(const QByteArray &rec)
{
    bool ok = false;
    if (curChek->putNewRec(rec, &ok, false) >= 0)
        return;
    const QString why = curChek->refusal.isEmpty() ? tr("Запись не принята.") : curChek->refusal;
    QByteArray r = rec;
    SysLog::logErrT(tr("Tellor Korvex: %1 %2").arg(jrn->recToReadable(r, QStringLiteral(";")), why));
    if (recRefused.isEmpty())
        recRefused = why;
}

int SkKorvex::withRecCheck(const std::function<int()> &run)
{
    if (recDepth++ == 0)
        recRefused.clear();
    int rc = run();
    if (--recDepth == 0 && rc == 0 && !recRefused.isEmpty())
        rc = 95;
    return rc;
}

void SkKorvex::udalSkdPi()
{
    if (!curChek || !jrn)
        return;
    Jrn &j = *jrn;
    const int at = curChek->findSkdNbkPiRec();
    if (at >= 0)
        remOne(at);
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (j.getOper(&r) != j.kopTOV)
            continue;
        const int t = TabDsr::intFromRec(&r, j.tovSkdTip);
        if (t == 0 || (t != j.kopSKDPITOV && t != j.kopNBKPITOV))
            continue;
        clearSkd(i, r);
    }
    curChek->tovReport();
}

int SkKorvex::skd1Tov()
{
    if (!jrn || !spravtov || !spravtov->skidka1Fld)
        return 0;
    QByteArray g = jrn->getTovFromRec(curRec);
    return TabDsr::intFromRec(&g, spravtov->skidka1Fld);
}

int SkKorvex::skd2Tov()
{
    if (!jrn || !spravtov || !spravtov->skidka2Fld)
        return 0;
    QByteArray g = jrn->getTovFromRec(curRec);
    return TabDsr::intFromRec(&g, spravtov->skidka2Fld);
}

int SkKorvex::getSkdSum(QByteArray *rec)
{
    if (!rec || !jrn)
        return 0;
    Jrn &j = *jrn;
    const int t = TabDsr::intFromRec(rec, j.tovSkdTip);
    const int d = static_cast<int>(TabDsr::int64FromRec(rec, j.tovSkdSumma));
    if (t == 0)
        return 0;
    if (t == j.kopSKDTOV || t == j.kopSKDPITOV)
        return d;
    if (t == j.kopNBKTOV || t == j.kopNBKPITOV)
        return -d;
    return 0;
}

int SkKorvex::getTovSumWithSkd(QByteArray *rec)
{
    if (!rec || !jrn)
        return 0;
    return static_cast<int>(TabDsr::int64FromRec(rec, jrn->tovSumma)) - getSkdSum(rec);
}

void SkKorvex::compressSBtext()
{
    if (!curChek || !jrn)
        return;
    for (int i = 0; i < curChek->getRecCount(); ++i) {
        QByteArray r = curChek->getRec(i);
        if (jrn->getOper(&r) == jrn->kopTEXTM && TabDsr::intFromRec(&r, jrn->txtmTip) == textmSkdBonus) {
            remOne(i);
            return;
        }
    }
}

void SkKorvex::remOne(int n)
{
    if (curChek && curChek->store)
        curChek->store->remRecord(n);
}

bool SkKorvex::isTovLine(QByteArray &rec) const
{
    return jrn && jrn->getOper(&rec) == jrn->kopTOV;
}

bool SkKorvex::isTbk(QByteArray &rec) const
{
    if (!pktnprd || !jrn)
        return false;
    QByteArray g = jrn->getTovFromRec(rec);
    return pktnprd->testTbkTov(&g);
}

bool SkKorvex::ownSkd(QByteArray &rec) const
{
    const int t = TabDsr::intFromRec(&rec, jrn->tovSkdTip);
    return t != 0 && (t == jrn->kopSKDTOV || t == jrn->kopNBKTOV);
}

int SkKorvex::lineSkd1(QByteArray &rec) const
{
    if (!spravtov || !spravtov->skidka1Fld)
        return 0;
    QByteArray g = jrn->getTovFromRec(rec);
    return TabDsr::intFromRec(&g, spravtov->skidka1Fld);
}

int SkKorvex::lineSkd2(QByteArray &rec) const
{
    if (!spravtov || !spravtov->skidka2Fld)
        return 0;
    QByteArray g = jrn->getTovFromRec(rec);
    return TabDsr::intFromRec(&g, spravtov->skidka2Fld);
}

void SkKorvex::putSkd(int n, int kind, int percent, int amount)
{
    QByteArray r = curChek->getRec(n);
    TabDsr::intToRec(kind, &r, jrn->tovSkdTip);
    TabDsr::int64ToRec(percent, &r, jrn->tovSkdProc);
    TabDsr::int64ToRec(amount, &r, jrn->tovSkdSumma);
    curChek->replRecM(n, r);
}

void SkKorvex::clearSkd(int n, QByteArray &r)
{
    TabDsr::intToRec(0, &r, jrn->tovSkdTip);
    TabDsr::int64ToRec(0, &r, jrn->tovSkdProc);
    TabDsr::int64ToRec(0, &r, jrn->tovSkdSumma);
    curChek->replRecM(n, r);
}
