// The service receipts of the keg table: the automatic disconnection of an
// emptied keg, the keg operation and organisation records, and the
// connection notification to the marking authority or the mark-check
// service.
#include "exchange/korvex/DusKorvex.h"

#include "common/EscapeLookup.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/DkvSearch.h"
#include "directories/SpravTov.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "marking/DomNom1.h"
#include "marking/KtnPrd.h"
#include "marking/TypeKtnRez.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"

#include <QDateTime>
#include <QDebug>

namespace {

const QString kNoNotice = QStringLiteral("Уведомление отсутствует");

// The goods record of a keg's goods code; empty when the directory has none.
QByteArray kegGoods(const QString& kod)
{
    int ost = 0, count = 0;
    const QByteArray tov = kod.isEmpty() ? QByteArray() : findAllTovCodeDkv(kod.toLocal8Bit(), &ost, &count);
    return count > 0 ? tov : QByteArray();
}

// The INN as the authority takes it: the journal keeps it in twelve
// digits, so a legal entity's ten-digit INN comes back behind "00" (no
// region code is 00).
QString innText(const QString& inn)
{
    return inn.size() == 12 && inn.startsWith(QLatin1String("00")) ? inn.mid(2) : inn;
}

} // namespace

QString DusKorvex::addTimeOf(const QString& teg1265)
{
    const int at = teg1265.indexOf(QStringLiteral("Time="));
    if (at < 0)
        return QString();
    bool ok = false;
    const qint64 secs = teg1265.mid(at + 5, 10).toLongLong(&ok);
    if (!ok)
        return QString();
    return QDateTime::fromSecsSinceEpoch(secs).toString(QStringLiteral("dd.MM.yy hh:mm"));
}

bool DusKorvex::kegPut(JrnCurCh* chek, const QByteArray& rec, bool goodsRules)
{
    if (chek->putNewRec(rec, nullptr, goodsRules, false) >= 0)
        return true;
    lastMsg(1, QStringLiteral("Vrx: Кеги. Запись не помещена в чек. ") + chek->refusal);
    return false;
}

bool DusKorvex::kegpivToJrn(JrnCurCh* chek, bool connect, QByteArray kegRec)
{
    if (!chek || !jrn || chek->getRecCount() == 0)
        return false;
    if (dbgWord & 0x0800)
        qDebug() << "DusKorvex::kegpivToJrn:" << connect;
    QByteArray first = chek->getRec(0);
    jrn->putChekType(connect ? 40 : 41, &first);
    chek->replRecM(0, first);
    if (!kegRec.isEmpty()) {
        jrn->putOper(connect ? jrn->kopKEGOPRADD : jrn->kopKEGOPRDEL, &kegRec);
        return kegPut(chek, kegRec, true);
    }
    return true;
}

bool DusKorvex::rekvorgToJrn(JrnCurCh* chek)
{
    if (!chek || !jrn)
        return false;
    return kegPut(chek,
                  jrn->creREKVORG(QStringLiteral("REKVORG"), nastrterm ? nastrterm->innOrg : QString(),
                                  nastrterm ? nastrterm->kppOrg : QString()),
                  true);
}

QString DusKorvex::docPodklKeg(JrnCurCh* chek)
{
    if (!chek)
        return QString();
    chek->kegReport();
    // Every value is escaped alike: a keg mark carries the GS character.
    return QStringLiteral("{\"participantInn\":\"%1\",").arg(stringToJsonString(innText(chek->kegInn)))
        + QStringLiteral("\"participantKpp\":\"%1\",").arg(stringToJsonString(chek->kegKpp))
        + QStringLiteral("\"codes\": [ { ")
        + QStringLiteral("\"cis\":\"%1\",").arg(stringToJsonString(chek->getKTN()))
        + QStringLiteral("\"connectDate\":\"%1\",").arg(stringToJsonString(chek->kegDateIso))
        + QStringLiteral("\"expirationDate\":\"%1\" } ] }").arg(stringToJsonString(chek->kegBestBeforeIso));
}

TypeKtnRez DusKorvex::podklKegMarkaProc(JrnCurCh* chek, bool notify)
{
    const QString mode = pktnprd ? pktnprd->getKegDocStrReg() : QString();
    if (chek)
        chek->kegReport();
    qDebug() << "DusKorvex::podklKegMarka:" << mode << notify;
    if (!notify)
        return TypeKtnRez(1, kNoNotice);
    if (mode == QStringLiteral("отладочный"))
        return TypeKtnRez(1, QStringLiteral("Отладочный режим"));
    if (mode == QStringLiteral("тестовый") || mode == QStringLiteral("продуктивный"))
        return pktnprd->podklKegMarka(docPodklKeg(chek));
    if (mode == QStringLiteral("доп.проверка марок")) {
        int code = 0;
        QString text;
        const int rc = domKgopenMarka(chek, &code, &text);
        return TypeKtnRez(rc, text);
    }
    return TypeKtnRez(1, kNoNotice);
}

bool DusKorvex::podklKegMarka(JrnCurCh* chek, QByteArray tov, bool notify)
{
    if (!chek || !jrn)
        return false;
    const int kpcz = pktnprd && !tov.isEmpty() ? pktnprd->getTovKPCZ(&tov) : 1;
    qDebug() << "DusKorvex::podklKegMarka kpcz:" << kpcz;
    if (kpcz == 0)
        return true;
    const TypeKtnRez rez = podklKegMarkaProc(chek, notify);
    if (dbgWord & 0x0800)
        qDebug() << "DusKorvex::podklKegMarka rezpodkl:" << rez.code << rez.text;
    return kegPut(chek,
                  jrn->creKEGDOC(QStringLiteral("KEGADDDOC"), pktnprd ? pktnprd->getKegDocIntReg() : 0, rez.code, rez.text),
                  true);
}

bool DusKorvex::kegMarksToJrn(JrnCurCh* chek, int errCode, const QString& errText, const QString& marka,
                              const QString& teg1265)
{
    const bool marks = errCode != 0
                           ? kegPut(chek, jrn->creEGAIST(QStringLiteral("TOVKTNINV"), errCode, marka), true)
                                 && kegPut(chek, jrn->creEGAIST(QStringLiteral("DOPKTNERR"), errCode, errText), true)
                           : kegPut(chek, jrn->creEGAIST(QStringLiteral("TOVKTN"), jrn->getTvlTip(QStringLiteral("KTNKEG")), marka),
                                    true);
    return marks && kegPut(chek, jrn->creTXT(QStringLiteral("TOVKTN1265"), teg1265), true);
}

int DusKorvex::delKegOst0(JrnCurCh* chek)
{
    if (!chek || !jrn)
        return 0;
    kegpivLoad();
    if (dbgWord & 0x0800)
        qDebug() << "DusKorvex::delKegOst0 sz:" << kegpiv.size();
    // A keg whose goods the directory lacks stays connected with its mark
    // (a load that clears and refills the goods must not wipe the kegs);
    // it is only left out of the automatic disconnection.
    QHash<QString, QByteArray> goods;
    for (const Kegpiv& k : qAsConst(kegpiv)) {
        if (goods.contains(k.kod))
            continue;
        goods.insert(k.kod, kegGoods(k.kod));
        if (goods.value(k.kod).isEmpty())
            SysLog::logText(QStringLiteral("DusKorvex::delKegOst0: нет товара %1 кеги %2").arg(k.kod, k.marka));
    }
    // The first emptied keg whose goods have another keg connected.
    int j = -1;
    for (int i = 0; i < kegpiv.size() && j < 0; ++i) {
        const Kegpiv& k = kegpiv.at(i);
        if (k.ost != 0 || goods.value(k.kod).isEmpty())
            continue;
        for (int o = 0; o < kegpiv.size(); ++o)
            if (o != i && kegpiv.at(o).kod == k.kod) {
                j = i;
                break;
            }
    }
    if (dbgWord & 0x0800)
        qDebug() << "DusKorvex::delKegOst0 curnum:" << j;
    if (j < 0)
        return 0;
    const Kegpiv k = kegpiv.at(j);
    QByteArray tov = goods.value(k.kod);
    const int cena = spravtov ? spravtov->cenaFromRecord(tov) : 0;
    if (dbgWord & 0x0800)
        qDebug() << "DusKorvex::delKegOst0 parm:" << k.marka << k.teg1265 << k.kod << k.vol << k.ost << k.srok
                 << k.errCode << k.errText << cena;
    QByteArray line = tov;
    if (spravtov && spravtov->ostatokFld)
        TabDsr::intToRec(0, &line, spravtov->ostatokFld);
    // a receipt not made whole leaves the keg connected for the next pass
    if (!rekvorgToJrn(chek)
        || !kegpivToJrn(chek, false,
                        jrn->creKEGOPR(QStringLiteral("KEGOPRDEL"), k.kod, TabDsr::int64ToStr(k.vol, 5, QStringLiteral("0,r,m")),
                                       TabDsr::int64ToStr(k.ost, 5, QStringLiteral("0,r,m")), k.srok))
        || !kegPut(chek, jrn->creTovRec(QStringLiteral("TOV"), 1000, cena, line), false)
        || !kegMarksToJrn(chek, k.errCode, k.errText, k.marka, k.teg1265)) {
        SysLog::logErrT(QStringLiteral("DusKorvex::delKegOst0: кега %1 не отключена. %2").arg(k.marka, getLastMsg()));
        return 0;
    }
    // A keg the directory keeps stays connected, without a record of its
    // disconnection: the next pass would find it again, without end.
    kegpiv.removeAt(j);
    if (!kegpivSave()) {
        SysLog::logErrT(QStringLiteral("DusKorvex::delKegOst0: кега %1 не отключена: справочник кег не записан. %2")
                            .arg(k.marka, getLastMsg()));
        kegpivLoad();
        return 0;
    }
    // A disconnection tells the authority nothing of a connection.
    if (k.errCode == 0 && !podklKegMarka(chek, tov, false))
        SysLog::logErrT(QStringLiteral("DusKorvex::delKegOst0: кега %1: нет записи уведомления. %2").arg(k.marka, getLastMsg()));
    SysLog::logText(QStringLiteral("DusKorvex::delKegOst0: кега %1 отключена").arg(k.marka));
    return 1;
}

int DusKorvex::domKgopenMarka(JrnCurCh* chek, int* code, QString* text)
{
    lastMsgClear();
    if (!pdomnom1)
        return 0;
    return domKgopenMarkaIO(chek, code, text);
}

int DusKorvex::domKgopenMarkaIO(JrnCurCh* chek, int* code, QString* text)
{
    if (!pdomnom1)
        return 0;
    const int rc = pdomnom1->dopKgopenMarka(chek);
    if (code)
        *code = pdomnom1->getLastErrCode();
    if (text)
        *text = pdomnom1->getErrText(rc);
    return rc;
}

namespace {

DusKorvex::KegDialogHook &kegDialog()
{
    static DusKorvex::KegDialogHook hook;
    return hook;
}

} // namespace

DusKorvex::KegDialogHook DusKorvex::setKegDialogHook(KegDialogHook hook)
{
    KegDialogHook old = kegDialog();
    kegDialog() = std::move(hook);
    return old;
}

int DusKorvex::kegDialogRun(bool connect, JrnCurCh* chek, QWidget* parent, KegDlgRez* rez)
{
    const QString head = connect ? QStringLiteral("Vrx: Подключение кеги. ") : QStringLiteral("Vrx: Отключение кеги. ");
    lastMsgClear();
    if (uprgRegim != 1) {
        lastMsg(1, head + QStringLiteral("Только из режима касира"));
        return 1;
    }
    if (dbgWord & 0x0800)
        qDebug() << (connect ? "DusKorvex::addKegpiv:" : "DusKorvex::delKegpiv:") << chek << parent;
    *rez = kegDialog() ? kegDialog()(connect, (dbgWord & 0x0100) != 0, parent) : KegDlgRez();
    if (!rez->built) {
        lastMsg(1, head + QStringLiteral("Ошибка инициализации"));
        return 1;
    }
    if (dbgWord & 0x0800)
        qDebug() << "DusKorvex::kegDialogRun rez:" << connect << rez->code << rez->text;
    if (rez->code != 0) {
        lastMsg(rez->code, rez->text);
        return rez->code;
    }
    if (!rekvorgToJrn(chek))
        return 1;
    QByteArray kegRec = rez->kegRec;
    BinFldDsr* kodFld = jrn ? jrn->jrnOprFld(connect ? jrn->kopKEGOPRADD : jrn->kopKEGOPRDEL, QStringLiteral("код")) : nullptr;
    if (!rez->kegOk || kegRec.isEmpty() || (kodFld && TabDsr::reprFromRec(&kegRec, kodFld, QString()).trimmed().isEmpty())) {
        lastMsg(1, head + QStringLiteral("Ошибка кода кеги"));
        return 1;
    }
    return kegpivToJrn(chek, connect, kegRec) ? 0 : 1;
}

int DusKorvex::addKegpiv(JrnCurCh* chek, QWidget* parent)
{
    if (!chek || !jrn)
        return 1;
    KegDlgRez rez;
    const int rc = kegDialogRun(true, chek, parent, &rez);
    if (rc != 0)
        return rc;
    QByteArray kegRec = rez.kegRec;
    const QString kod = TabDsr::reprFromRec(&kegRec, jrn->jrnOprFld(jrn->kopKEGOPRADD, QStringLiteral("код")), QString()).trimmed();
    const QByteArray tov = kegGoods(kod);
    const int cena = !tov.isEmpty() && spravtov ? spravtov->cenaFromRecord(tov) : 0;
    if (dbgWord & 0x0800)
        qDebug() << "DusKorvex::addKegpiv tovcode cena:" << kod << cena;
    QByteArray line = rez.tovRec;
    if (!line.isEmpty()) {
        TabDsr::int64ToRec(cena, &line, jrn->jtCena);
        if (!kegPut(chek, line, false))
            return 1;
    }
    if (!kegMarksToJrn(chek, rez.errCode, rez.errText, rez.marka, rez.tag1265))
        return 1;
    if (rez.errCode == 0 && !podklKegMarka(chek, tov, true))
        return 1;
    lastMsg(0, rez.text);
    return 0;
}

int DusKorvex::delKegpiv(JrnCurCh* chek, QWidget* parent)
{
    if (!chek || !jrn)
        return 1;
    KegDlgRez rez;
    const int rc = kegDialogRun(false, chek, parent, &rez);
    if (rc != 0)
        return rc;
    QByteArray line = rez.tovRec;
    if (line.isEmpty() || TabDsr::reprFromRec(&line, jrn->jtKod, QString()).trimmed().isEmpty()) {
        lastMsg(1, QStringLiteral("Vrx: Отключение кеги. Ошибка кода кеги"));
        return 1;
    }
    const int cena = TabDsr::intFromRec(&line, jrn->jtCena);
    if (dbgWord & 0x0800)
        qDebug() << "DusKorvex::delKegpiv cena:" << cena;
    TabDsr::intToRec(1000, &line, jrn->tovKolvo);
    TabDsr::int64ToRec(cena, &line, jrn->tovSumma);
    if (!kegPut(chek, line, false) || !kegMarksToJrn(chek, rez.errCode, rez.errText, rez.marka, rez.tag1265))
        return 1;
    // Taking a keg off tells the authority nothing of a connection.
    if (rez.errCode == 0 && !podklKegMarka(chek, QByteArray(), false))
        return 1;
    lastMsg(0, rez.text);
    return 0;
}
