#include "devices/standalone/FrDopCP.h"

#include "common/EscapeLookup.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/ParaStrok.h"
#include "common/TextFiles.h"
#include "common/TextPadding.h"
#include "fiscal/FmtChk.h"
#include "directories/Nalogi.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

#include <QDebug>

FrDopCP::FrDopCP(QObject *parent)
    : FrSimPrn(parent)
{
    drvNameText = QStringLiteral("ЧП на базе Доп.ФР");
    frNameText = QStringLiteral("ЧП на базе Доп.ФР");
    prnType = QStringLiteral("термопринтер");
    filePrefix = QStringLiteral("frdopcp");
    taxSystems = 0;
    flDbg = false;
}

int FrDopCP::init(TypeDopOborudFrParam param)
{
    srcFr = nullptr;
    qrTemplate = readAllFile(srabPath + QStringLiteral("/usr/trprchekqr.txt"), 3);
    const int rc = FrSimPrn::init(param);
    if (rc)
        return rc;
    setFrParam(param);
    return 0;
}

int FrDopCP::startAvtoriz() { return 0; }
int FrDopCP::stopAvtoriz() { return 0; }
int FrDopCP::testChek(JrnCurCh *) { return 0; }
int FrDopCP::term(QWidget *parent) { return FrSimPrn::term(parent); }
int FrDopCP::smenaOtkr(int nom, QString name, bool flag) { return FrSimPrn::smenaOtkr(nom, name, flag); }
QString FrDopCP::getErrText(int rc) { return FrSimPrn::getErrText(rc); }
int FrDopCP::test(TypeDopOborudFrParam param, QString *) { return init(param); }

void FrDopCP::initDopCp(FiscReg *source)
{
    srcFr = source;
    if (srcFr)
        initDopCpParam();
}

void FrDopCP::initDopCpParam()
{
    if (!srcFr)
        return;
    charLine = srcFr->charPerLine();
    charBold = srcFr->charPerBold();
    // The widths in use are the register's; the table only shows them.
    if (setOpt(QStringLiteral("Обыкновенных символов в строке"), QString::number(charLine)) != 0
        || setOpt(QStringLiteral("Жирных символов в строке"), QString::number(charBold)) != 0)
        SysLog::logErrT(tr("Ошибка записи таблицы <%1%2/Опции>").arg(tabPrefix, drvNameText));
    // The FN number, registration number and INN, and with copying the
    // serial number and the requisites too.
    FrSimPrn::initDopCpParam();
    if (getOpt(QStringLiteral("Копировать реквизиты из фиск. ФР")) != QStringLiteral("+"))
        serialNumber = getRekv(QStringLiteral("Заводской номер")).trimmed();
    fmtChk->setCp(charLine, charBold);
}

int FrDopCP::retDopFrErr(int rc)
{
    if (rc == 0) {
        m_lasterr.clear();
        return 0;
    }
    m_lasterr = tr("Доп.ФР. %1").arg(srcFr ? srcFr->getErrText(rc) : QString::number(rc));
    return 52;
}

int FrDopCP::netDopFrErr()
{
    m_lasterr = tr("Не установлен Доп.ФР");
    return 52;
}

// ---- Printing on the additional register ----

int FrDopCP::printLine(QString text, int align)
{
    return srcFr ? retDopFrErr(srcFr->printLine(text, align)) : netDopFrErr();
}

int FrDopCP::printBold(QString text, int align)
{
    return srcFr ? retDopFrErr(srcFr->printBold(text, align)) : netDopFrErr();
}

int FrDopCP::printQRcode(QString text)
{
    return srcFr ? retDopFrErr(srcFr->printQRcode(text)) : netDopFrErr();
}

int FrDopCP::otrezka(bool full)
{
    return srcFr ? retDopFrErr(srcFr->otrezka(full)) : netDopFrErr();
}

int FrDopCP::waitEndPech()
{
    return srcFr ? retDopFrErr(srcFr->waitEndPech()) : 0;
}

int FrDopCP::progon()
{
    if (progonStrok < 1 || progonStrok > 10) {
        progonStrok = 1;
        if (setOpt(QStringLiteral("Прогон(строк)"), QStringLiteral("1")) != 0)
            SysLog::logErrT(tr("Ошибка записи таблицы <%1%2/Опции>").arg(tabPrefix, drvNameText));
    }
    return feedLines(progonStrok);
}

int FrDopCP::feed(int lines)
{
    for (int i = 0; i < lines; ++i) {
        const int rc = printLine(QStringLiteral("  "), 1);
        if (rc != 0)
            return rc;
    }
    return 0;
}

// ---- Status ----

FrTypeStat FrDopCP::stat(QString caller)
{
    FrTypeStat st = FrSimPrn::stat(caller);
    if (!srcFr) {
        st.rc = netDopFrErr();
    } else {
        dopStat = srcFr->stat(QString());
        if (dopStat.rc)
            st.rc = retDopFrErr(dopStat.rc);
        else
            st.errFlags |= dopStat.errFlags & (1 | 1024);
    }
    frStat = st;
    return st;
}

FrTypeStat FrDopCP::errToStat(int rc)
{
    FrTypeStat st = FrSimPrn::stat(QString());
    if (rc == 14) {
        // No paper.
        st.rcBak = 14;
        st.rc = 0;
        st.errFlags |= 512;
    } else if (rc == 15) {
        // The printer failed.
        st.rcBak = 15;
        st.rc = 0;
        st.errFlags |= 1;
    } else {
        st.rc = rc;
    }
    return st;
}

// ---- Documents ----

int FrDopCP::tehnObnul(int mode, QString text)
{
    // The registers stay as they were when the notice did not print.
    const int rc = printTehnObnul(mode, text);
    if (rc)
        return rc;
    return FrSimPrn::tehnObnul(mode, text);
}

FrTypeItogRez FrDopCP::itog(JrnCurCh *chek)
{
    initDopCpParam();
    return FrSimPrn::itog(chek);
}

int FrDopCP::printZagAfter()
{
    zagPrinted = false;
    if (zagPriOtkr)
        return 0;
    const int rc = printZag();
    zagPrinted = rc == 0;
    return rc;
}

int FrDopCP::closeChek()
{
    r.chekStat = 0;
    r.chekType = 2;
    const bool qr = nastrterm && nastrterm->testTempFr();
    // As the software register's own close: the first line, cut or header
    // the register did not take is the answer.
    int rc = printRekl();
    if (rc == 0 && qr)
        rc = printChekQR();
    if (rc == 0 && otrezkaType != 0) {
        rc = feed(progonDo);
        if (rc == 0)
            rc = waitEndPech();
        if (rc == 0)
            rc = otrezka(otrezkaType == 1);
        if (rc == 0)
            rc = feed(progonPosle);
        if (rc == 0)
            rc = printZagAfter();
        return rc;
    }
    if (rc == 0)
        rc = feed(progonPosle);
    if (rc == 0)
        rc = printZagAfter();
    if (rc)
        return rc;
    return waitEndPech();
}

int FrDopCP::djaOtkr(FrTypeDja *d)
{
    // 16 "Нет денежного ящика", 17 "Денежный ящик не открыт".
    const int rc = dja.djaOtkr(d);
    return rc == 0 ? 0 : rc == 1 ? 16 : 17;
}

int FrDopCP::tabToFile(QString tab)
{
    if (tab == QStringLiteral("Место расчётов"))
        return 0;
    if (tab == QStringLiteral("Реквизиты"))
        initDopCpParam();
    return FrSimPrn::tabToFile(tab);
}

// ---- The receipt's QR code ----

int FrDopCP::chekSnoBit()
{
    // The register's one system, else the receipt's own.
    if (taxSystems && !(taxSystems & (taxSystems - 1)))
        return taxSystems;
    // The receipt names its system by its place in the list of systems.
    int n = -1;
    if (curChek && nalogi && curChek->getSystNalogObl(dopFlag, &n) && n >= 0 && n < nalogi->systBits.size())
        return nalogi->systBits.at(n);
    return 0;
}

QString FrDopCP::chekQRText()
{
    if (qrTemplate.isEmpty())
        return QString();
    const JrnCurCh *c = curChek;
    const int bit = chekSnoBit();
    const QStringList names = nalogi && bit > 0 ? nalogi->getNamsSystNalogObl(bit) : QStringList();
    const QString sno = names.isEmpty() ? QStringLiteral("ЕНВД") : names.first();
    const QStringList values{serialNumber,
                             srcFr ? srcFr->fnNumber : QString(),
                             srcFr ? srcFr->regNumber : QString(),
                             srcFr ? srcFr->inn : QString(),
                             QString::number(c ? c->chekNom : 0),
                             TabDsr::int64ToStr(c ? c->itog : 0, BinFldDsr::SUMMA, QString()),
                             sno,
                             mestRasch,
                             c ? c->chekDate.toString(QStringLiteral("yy.MM.dd")) : QString(),
                             c ? c->chekTime.toString(QStringLiteral("hh:mm")) : QString(),
                             QString::number(c ? c->zNom : 0),
                             QString::number(dopStat.lastFd),
                             QString::number(dopStat.fiscalSign)};
    static const char *const names13[] = {"%zavnom", "%fnnom", "%regnom", "%inn", "%cheknom", "%itog", "%sno",
                                          "%mestras", "%chekdate", "%chektime", "%smena", "%fd", "%fp"};
    QList<ParaStrok> pairs;
    for (int i = 0; i < values.size(); ++i) {
        QString v = values.at(i);
        // Only the values are written for XML; the template's own "&" stays.
        strToXmlAmp(&v);
        pairs << ParaStrok(QString::fromLatin1(names13[i]), v);
    }
    bool ok = true;
    return zamPoSpisku(qrTemplate, pairs, &ok, false);
}

int FrDopCP::printChekQR()
{
    if (qrTemplate.isEmpty())
        return 0;
    return printQRcode(chekQRText());
}
