#include "egais/EgaisTellor.h"

#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "directories/SpravTov.h"
#include "tables/TabDsr.h"
#include "tables/BinFldDsr.h"

#include <QDebug>
#include <QStringList>

EgaisTellor *pegaiskas = nullptr;
int EgaisTellor::printKvit(JrnCurCh *chek, FiscReg *fr, bool cut, bool qr)
{
    // The EGAIS answers of a receipt are kept by the EGAIS exchange, which
    // this installation does not run yet: no receipt carries a slip.
    qDebug() << "EgaisTellor::printKvit:" << (chek != nullptr) << (fr != nullptr) << cut << qr;
    return 0;
}

QString EgaisTellor::getEgaisText(JrnCurCh *chek, const QString &key)
{
    if (!chek || !jrn || !jrn->egmText)
        return QString();
    const int k = jrn->getKop(key);
    if (k == 0)
        return QString();
    // A long text goes on in the records after it while its flag is 1.
    QByteArray rec;
    int n = chek->findRecKop(k, &rec);
    QString text;
    bool ok = n >= 0;
    while (ok) {
        text += TabDsr::stringFromRec(&rec, jrn->egmText, QStringLiteral("0,r, ")).trimmed();
        if (!jrn->egmFlag || TabDsr::intFromRec(&rec, jrn->egmFlag) != 1)
            break;
        rec = chek->getRec(++n, &ok);
        ok = ok && jrn->getOper(&rec) == k;
    }
    return text;
}

bool EgaisTellor::kopForKra(int kop)
{
    if (!jrn || kop == 0)
        return false;
    for (const char *name : {"EGAISURL", "EGAISSIGN", "EGAISVER"}) {
        const int k = jrn->getKop(QString::fromLatin1(name));
        if (k != 0 && k == kop)
            return true;
    }
    return false;
}

QString EgaisTellor::getOption(const QString &name) const
{
    const QString v = opts.value(name).trimmed();
    if (!v.isEmpty())
        return v;
    if (name == QStringLiteral("проверка дублирования акцизной марки в смене"))
        return QStringLiteral("+");
    if (name == QStringLiteral("запрос кассиру на отложенный чек при ошибке отправки ЕГАИС-чека"))
        return QStringLiteral("-");
    if (name == QStringLiteral("отложенные чеки"))
        return QStringLiteral("-");
    if (name == QStringLiteral("время продажи алкоголя"))
        return QStringLiteral("опции");
    return QString();
}

bool EgaisTellor::ifAlkEgais(QByteArray *tov, bool alkKey, bool tare)
{
    if (alkRecog == QStringLiteral("по специальной кнопке"))
        return alkKey || tare;
    if (!tov || !spravtov)
        return false;
    // The goods field of the alcohol sign, while its control is on.
    if (kraKontrol) {
        const int v = alkSign(tov);
        if (v >= 0 && v == kraVal)
            return true;
    }
    return alkOtdels.contains(spravtov->otdelFromRecord(*tov));
}

int EgaisTellor::getKontrPiv() const
{
    const QString v = getOption(QStringLiteral("контроль пива"));
    if (v.isEmpty())
        return pivKontrol ? 1 : 0;
    const int n = QStringList{QStringLiteral("-"), QStringLiteral("+"),
                              QStringLiteral("только для операции 'вскрытие тары'")}
                      .indexOf(v);
    return n < 0 ? 0 : n;
}

bool EgaisTellor::ifPivEgais(QByteArray *tov)
{
    if (!tov || !spravtov)
        return false;
    if (pivKontrol) {
        const int v = alkSign(tov);
        if (v >= 0 && v == pivVal)
            return true;
    }
    return pivOtdels.contains(spravtov->otdelFromRecord(*tov));
}

namespace {

// The mark of the goods line at n, put together from its EGAISM records, and
// whether each of them is confirmed.
QString lineMarka(JrnCurCh *chek, int n, bool *confirmed)
{
    Jrn &j = *jrn;
    QString m;
    bool conf = true;
    bool any = false;
    for (int i = n + 1; i < chek->getRecCount(); ++i) {
        QByteArray r = chek->getRec(i);
        const int op = j.getOper(&r);
        if (!j.isTovSubKop(op))
            break;
        if (op == j.kopEGAISM1 || op == j.kopEGAISM2 || op == j.kopEGAISM3) {
            any = true;
            m += TabDsr::stringFromRec(&r, j.egmText, QString());
            if (TabDsr::intFromRec(&r, j.egmFlag) == 0)
                conf = false;
        }
    }
    if (confirmed)
        *confirmed = any && conf;
    return m;
}

} // namespace

int EgaisTellor::findEgaisMarka(JrnCurCh *chek, const QByteArray &marka)
{
    if (!chek || !jrn || marka.isEmpty())
        return -1;
    const QString want = QString::fromLatin1(marka);
    for (int i = 0; i < chek->getRecCount(); ++i) {
        QByteArray r = chek->getRec(i);
        if (jrn->getOper(&r) != jrn->kopTOV)
            continue;
        if (lineMarka(chek, i, nullptr) == want)
            return i;
    }
    return -1;
}

bool EgaisTellor::testEgaisMarkaTov(JrnCurCh *chek)
{
    if (!chek || !jrn)
        return false;
    for (int i = 0; i < chek->getRecCount(); ++i) {
        QByteArray r = chek->getRec(i);
        const int op = jrn->getOper(&r);
        if ((op == jrn->kopEGAISM1 || op == jrn->kopEGAISM2 || op == jrn->kopEGAISM3)
            && TabDsr::intFromRec(&r, jrn->egmFlag) == 0)
            return true;
    }
    return false;
}

bool EgaisTellor::testEgaisKvitTov(JrnCurCh *chek)
{
    if (!chek || !jrn)
        return false;
    const int k = jrn->getKop(QStringLiteral("EGAISURL"));
    return k != 0 && chek->findRecKop(k) >= 0;
}

int EgaisTellor::putEgaisMarka(JrnCurCh *chek, const QByteArray &marka, int recNum)
{
    if (!chek || !jrn || !jrn->egmText)
        return -1;
    const int len = jrn->egmText->len;
    const char *names[] = {"EGAISM1", "EGAISM2", "EGAISM3"};
    QList<QByteArray> recs;
    for (int k = 0; k < 3; ++k) {
        const QByteArray part = marka.mid(k * len, len);
        if (part.isEmpty() && k > 0)
            break;
        recs << jrn->creEGAIST(QString::fromLatin1(names[k]), 0, QString::fromLatin1(part));
    }
    int first = -1;
    if (recNum < 0) {
        for (const QByteArray &r : recs) {
            const int n = chek->putRec(r);
            if (first < 0)
                first = n;
        }
        return first;
    }
    int at = recNum + 1;
    recs << jrn->creKopRec(QStringLiteral("ALKPARM"));
    for (const QByteArray &r : recs) {
        bool ok = true;
        chek->insRec(at - 1, r, &ok);  // after the record before
        if (!ok)
            return -1;
        if (first < 0)
            first = at;
        ++at;
    }
    return first;
}

int EgaisTellor::putAlkParm(JrnCurCh *chek, int recNum)
{
    if (!chek || !jrn || recNum < 0)
        return -1;
    return chek->insRecAfterSubkop(recNum, jrn->creKopRec(QStringLiteral("ALKPARM")), -1);
}

QPair<int, QString> EgaisTellor::putAlkChek(JrnCurCh *chek, bool cancel, QObject *parent)
{
    Q_UNUSED(parent);
    if (!testEgaisMarkaTov(chek) && !cancel)
        return {0, QString()};
    if (!utmOk)
        return {1, QStringLiteral("ЕГАИС. Нет связи с УТМ.")};
    return {1, QStringLiteral("ЕГАИС. Ошибка выгрузки ЕГАИС-чека.")};
}

bool EgaisTellor::testEgais(JrnCurCh *chek, bool *flag)
{
    if (flag)
        *flag = false;
    if (!chek || !jrn)
        return false;
    for (int i = 0; i < chek->getRecCount(); ++i) {
        QByteArray r = chek->getRec(i);
        if (jrn->getOper(&r) != jrn->kopTOV)
            continue;
        chek->getSubkopCnt(i);
        if (chek->getFlagKRA() && !chek->getKRA().isEmpty()) {
            if (flag)
                *flag = true;
            return true;
        }
    }
    return false;
}

int EgaisTellor::alkSign(QByteArray *tov) const
{
    if (alkFld.isEmpty() || !spravtov || !tov || tov->isEmpty())
        return -1;
    if (!TabDsr::getTabFld(spravtov->tovDsr, alkFld))
        return -1;
    return spravtov->getIntFromRecord(*tov, alkFld);
}

QString EgaisTellor::getAlkParmFromSpravTov(QByteArray *tov) const
{
    const int sign = alkSign(tov);
    if (sign < 0)
        return QString();
    auto text = [tov](const char *fld) {
        return spravtov->getReprFromRecord(*tov, QString::fromUtf8(fld), QString()).trimmed();
    };
    return QStringLiteral("%1;%2;%3;%4")
        .arg(sign == kraVal ? QStringLiteral("1") : QStringLiteral("0"), text("доп_2"), text("доп_3"), text("доп_4"));
}
