// FiscReg's JSON receipt builder: one receipt as one JSON document, its
// lines, payments and operator, and the document handed over whole to the
// outside program's folder.
#include "fiscal/FiscReg.h"

#include "common/EscapeLookup.h"
#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "directories/KtnMarks.h"
#include "directories/Nalogi.h"
#include "directories/SpravKas.h"
#include "directories/SpravTov.h"
#include "fiscal/FrHelpers.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/TabDsr.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTextCodec>

namespace {

struct Fill {
    QString plh;
    QString val;
    bool text;   // a JSON string's content: escaped; else a fragment or a bare value
};

// Fills the template in one pass over its text: at each "%" the longest
// placeholder of the list that stands there is replaced by its value, and a
// value is never scanned again, so one holding "%price" stays as it is.
QString fillJson(const QString &tpl, const QList<Fill> &pairs)
{
    QString out;
    out.reserve(tpl.size() + 64);
    for (int i = 0; i < tpl.size();) {
        if (tpl.at(i) == QLatin1Char('%')) {
            const Fill *best = nullptr;
            for (const Fill &f : pairs)
                if ((!best || f.plh.size() > best->plh.size()) && tpl.midRef(i, f.plh.size()) == f.plh)
                    best = &f;
            if (best) {
                out += best->text ? stringToJsonString(best->val) : best->val;
                i += best->plh.size();
                continue;
            }
        }
        out += tpl.at(i);
        ++i;
    }
    return out;
}

QString amount(qint64 kop)
{
    return TabDsr::int64ToStr(kop, 4, QString());
}

} // namespace

int FiscReg::openChekUF(int type, int extra)
{
    if (jsDbg)
        qDebug() << "FiscReg::openChekUF:" << type << extra;
    jsItems.clear();
    jsPayments.clear();
    switch (type) {
    case 2: jsChekType = QStringLiteral("sell"); break;
    case 3: jsChekType = QStringLiteral("sellReturn"); break;
    case 4: jsChekType = QStringLiteral("buy"); break;
    case 5: jsChekType = QStringLiteral("buyReturn"); break;
    default: jsChekType.clear();
    }
    if (jsDbg)
        qDebug() << "FiscReg::openChekUF:" << type << jsChekType;
    return 0;
}

int FiscReg::novRegTovar(int i, bool kra, int hasKtn, const QString &marka)
{
    const QString where = tabPrefix + QStringLiteral("FiscReg::novRegTovar:");
    if (jsDbg)
        qDebug() << where << i << kra << hasKtn << marka;
    QByteArray rec = jsChek ? jsChek->getRec(i) : QByteArray();
    QByteArray tov = jrn ? jrn->getTovFromRec(rec) : QByteArray();
    const QString name = getTovNazv(rec);
    const int bon = jsChek ? jsChek->getSumSKDBONTOV() : 0;
    const QString kolvo = jrn && jrn->tovKolvo ? TabDsr::reprFromRec(&rec, jrn->tovKolvo, QString()) : QString();
    const QString cena = amount(jrn ? jrn->novCena(&rec, bon, 0) : 0);
    const QString summa = amount(jrn ? jrn->novSumma(&rec, bon) : 0);
    jsDepartment = jrn && jrn->jtOtdel ? TabDsr::reprFromRec(&rec, jrn->jtOtdel, QString()).trimmed()
                                       : QStringLiteral("0");
    if (jsDepartment.isEmpty())
        jsDepartment = QStringLiteral("0");

    const int nlg = nalogi ? nalogi->getTovNalog(jsFrIndex, &rec, false) : 0;
    if (nlg < 1 || nlg >= jsVats.size())
        return setError2(where, 1221, tr("Ошибка налога с товара"));
    jsVat = jsVats.at(nlg);
    if (jsDbg)
        qDebug() << "FiscReg::novRegTovar nlg:" << nlg << jsVat;

    const int v = jsChek ? jsChek->psrKind : 4;
    jsPaymentMethod = v >= 1 && v <= jsPaymentMethods.size() ? jsPaymentMethods.at(v - 1) : jsPaymentMethods.value(0);

    int p = spravtov ? spravtov->getPPR(&tov) : 0;
    if (p == 0)
        return setError2(where, 289, tr("Не установлен признак предмета расчёта"));
    KtnMarks *marks = KtnMarks::current();
    if (p == 1 && marks)
        p = marks->getPPR(&tov, kra);
    qDebug() << "FiscReg::novRegTovar uppr:" << p;
    int pos = 0;
    if (p >= 1 && p <= jsPaymentObjects.size()) {
        pos = p - 1;
        if (!hasKtn && p == 31)
            pos = 1;
        else if (!hasKtn && p == 33)
            pos = 0;
    }
    jsPaymentObject = jsPaymentObjects.value(pos);

    jsPiece = QStringLiteral("true");
    jsName = name;
    jsQuantity = kolvo.trimmed();
    jsPrice = cena;
    jsAmount = summa;
    QString tpl;
    if (!hasKtn) {
        jsImcParams.clear();
        jsIndustryInfo.clear();
        tpl = getJsonObr(QStringLiteral("position.txt"));
    } else {
        jsIndustryAttribute = jsChek ? jsChek->getKTN1265() : QString();
        jsIndustryInfo.clear();
        if (marks && marks->getTag1260() && !jsIndustryAttribute.isEmpty())
            jsIndustryInfo = fillJson(getJsonObr(QStringLiteral("industryinfo.txt")),
                                      {{QStringLiteral("%industryAttribute"), jsIndustryAttribute, true}});
        QTextCodec *local = QTextCodec::codecForName("Windows-1251");
        const QByteArray raw = local ? local->fromUnicode(marka) : marka.toLatin1();
        jsImc = QString::fromLatin1(raw.toBase64());
        jsImcParams = fillJson(getJsonObr(QStringLiteral("imcparams.txt")), {{QStringLiteral("%imc"), jsImc, true}});
        tpl = getJsonObr(QStringLiteral("positionktn.txt"));
    }
    const QString line = fillJson(tpl, {{QStringLiteral("%amount"), jsAmount, false},
                                        {QStringLiteral("%department"), jsDepartment, false},
                                        {QStringLiteral("%name"), jsName, true},
                                        {QStringLiteral("%paymentMethod"), jsPaymentMethod, true},
                                        {QStringLiteral("%paymentObject"), jsPaymentObject, true},
                                        {QStringLiteral("%piece"), jsPiece, false},
                                        {QStringLiteral("%price"), jsPrice, false},
                                        {QStringLiteral("%quantity"), jsQuantity, false},
                                        {QStringLiteral("%vat"), jsVat, true},
                                        {QStringLiteral("%imcParams"), jsImcParams, false},
                                        {QStringLiteral("%industryInfo"), jsIndustryInfo, false}});
    if (jsDbg)
        qDebug() << "FiscReg::novRegTovar position:" << line;
    if (!jsItems.isEmpty())
        jsItems += QStringLiteral(", ");
    jsItems += line;
    return 0;
}

int FiscReg::addOplUF(int type, int sum)
{
    static const char *const kinds[] = {"", "cash", "electronically", "prepaid", "credit", "other"};
    const QString kind = type >= 1 && type <= 5 ? QString::fromLatin1(kinds[type]) : QString();
    const QString pay = fillJson(getJsonObr(QStringLiteral("payment.txt")),
                                 {{QStringLiteral("%sum"), amount(sum), false}, {QStringLiteral("%type"), kind, true}});
    if (!jsPayments.isEmpty())
        jsPayments += QLatin1Char(',');
    jsPayments += pay;
    return 0;
}

void FiscReg::setOperator()
{
    const QString innKas = spravkas ? spravkas->getRekvINN(tellorNom) : QString();
    if (jsDbg)
        qDebug() << "Fiscreg::setOperator:" << tellorNom << tellorName << innKas;
    if (innKas.isEmpty())
        jsOperator = fillJson(getJsonObr(QStringLiteral("operator.txt")), {{QStringLiteral("%name"), tellorName, true}});
    else
        jsOperator = fillJson(getJsonObr(QStringLiteral("operatorinn.txt")),
                              {{QStringLiteral("%name"), tellorName, true}, {QStringLiteral("%inn"), innKas, true}});
}

int FiscReg::closeChekUF()
{
    const QString where = tabPrefix + QStringLiteral("FiscReg::closeChekUF:");
    if (jsDbg)
        qDebug() << where;
    JrnCurCh *r = jsChek;
    sdacha = r ? r->poluch - r->nal : 0;
    int rcOpl = 0;
    if (r && r->psrKind == 3) {
        rcOpl = addOplUF(3, r->itog);
    } else if (r) {
        if (r->poluch != 0)
            rcOpl = addOplUF(1, r->poluch);
        // Kinds 2, 3 and 4 are all non-cash: one electronic payment of them.
        const int beznal = r->opl2 + r->opl3 + r->opl4;
        if (rcOpl == 0 && beznal != 0)
            rcOpl = addOplUF(2, beznal);
    }
    if (rcOpl != 0)
        return setError2(where, rcOpl, tr("Ошибка формирования оплаты чека"));
    jsTimeZone = QStringLiteral("2");
    jsChekPrint = QStringLiteral("false");
    if (r && r->printChek == 0 && (r->chekType == 4 || r->chekType == 2))
        jsChekPrint = QStringLiteral("true");
    setOperator();
    const QString doc = fillJson(getJsonObr(QStringLiteral("cheknototal.txt")),
                                 {{QStringLiteral("%chekprint"), jsChekPrint, false},
                                  {QStringLiteral("%items"), jsItems, false},
                                  {QStringLiteral("%payments"), jsPayments, false},
                                  {QStringLiteral("%operator"), jsOperator, false},
                                  {QStringLiteral("%taxationType"), jsTaxationType, true},
                                  {QStringLiteral("%timeZone"), jsTimeZone, false},
                                  {QStringLiteral("%chektype"), jsChekType, true}});
    if (jsDbg)
        qDebug() << "FiscReg::closeChekUF jsonchek:" << doc;

    const QDateTime at = jsStampAt.isValid() ? jsStampAt : QDateTime::currentDateTime();
    const QString stem = jsonChekPath + QStringLiteral("chek") + at.toString(QStringLiteral("yy-MM-dd-HH-mm-ss"));
    QString file = stem + QStringLiteral(".json");
    for (int n = 2; entryExists(file) || entryExists(file + QStringLiteral(".tmp")); ++n)
        file = stem + QStringLiteral("-%1.json").arg(n);
    const QString fail = tr("Ошибка записи файла чека %1").arg(file);

    // A document that does not parse (a broken or unreadable template) is
    // never handed over as a fiscal request.
    QJsonParseError perr;
    const QJsonDocument parsed = QJsonDocument::fromJson(doc.toUtf8(), &perr);
    if (doc.isEmpty() || perr.error != QJsonParseError::NoError || !parsed.isObject()) {
        qDebug() << where << "json:" << perr.errorString() << doc;
        return setError2(where, 1232, fail);
    }
    // Written under a name of its own and renamed when complete: the outside
    // program never meets a half-written document. The folder lies in the
    // exchange folder: the file is made anew there (a link at its name is
    // refused, never written through) and renamed over nothing.
    const QString tmp = file + QStringLiteral(".tmp");
    const bool folderOk = mkpath(jsonChekPath);
    const QByteArray bytes = doc.toUtf8() + '\n';
    bool ok = folderOk && ForeignGround::createNew(tmp, bytes);
    if (ok && jsBeforeRename)
        jsBeforeRename(tmp);
    ok = ok && renameDurably(tmp, file);
    if (!ok) {
        static_cast<void>(remFile(tmp)); // the document failed already; what is left of it (or a link there) goes
        return setError2(where, 1232, fail);
    }
    jsLastFile = file;
    if (jsDbg)
        qDebug() << "FiscReg::closeChekUF text:" << file;
    return 0;
}
