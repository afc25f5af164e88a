#include "exchange/DusDarizad.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "common/WaitNoLoop.h"
#include "directories/SpravTov.h"
#include "exchange/DusEgais.h"
#include "net/Http.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkRequest>
#include <QTextCodec>
#include <QUrl>
#include <QXmlStreamReader>

DusDarizad *pdusdarizad = nullptr;

namespace {

const QString TabDir = QStringLiteral("Доп. учётная система/Zovarad/");

} // namespace

DusDarizad::DusDarizad(QObject *parent)
    : QObject(parent)
{
}

DusDarizad::~DusDarizad()
{
    delete rptWin;
}

int DusDarizad::init(const QString &)
{
    name = QStringLiteral("Zovarad");
    SysLog::logText(TabDir + QStringLiteral(": таблицы."));
    struct Tab {
        const char *name;
        BinTabDsr **dsr;
    };
    const Tab tabs[] = {{"Обмен", &obmDsr}, {"Размерности", &razmDsr}, {"Стандартные конфигурации", &stdKonfDsr}};
    for (const Tab &t : tabs) {
        const QString path = TabDir + QString::fromUtf8(t.name);
        SysLog::logText(path);
        *t.dsr = tabDsr ? tabDsr->getBinTabDsr(path) : nullptr;
        if (!*t.dsr) {
            SysLog::logNoKfg(path);
            return 1;
        }
    }
    // The table's file from the table map, registered with its layout.
    auto file = [](const char *tab, BinTabDsr *dsr, QString *fn) {
        *fn = sysAdm ? sysAdm->getBinFileName(TabDir, QString::fromUtf8(tab)) : QString();
        if (fn->isEmpty()) {
            SysLog::logTabNoFile(TabDir + QString::fromUtf8(tab));
            return false;
        }
        if (fileKesh->setFileDsr(*fn, dsr) < 0) {
            SysLog::logErrT(QStringLiteral("Darizad: файл <%1> таблицы %2 не зарегистрирован.").arg(*fn, QString::fromUtf8(tab)));
            return false;
        }
        return true;
    };
    if (!file("Обмен", obmDsr, &obmFn) || !file("Размерности", razmDsr, &razmFn))
        return 1;
    // The goods layout is chosen by the link's own table: the goods
    // directory's choice goes.
    if (spravtov && !spravtov->stdKfgFn.isEmpty() && !fileKesh->removeFile(spravtov->stdKfgFn))
        SysLog::logErrT(QStringLiteral("Darizad: не удалён файл <%1>, выбор конфигурации справочника товаров остаётся.")
                            .arg(spravtov->stdKfgFn));
    if (!file("Стандартные конфигурации", stdKonfDsr, &stdKonfFn))
        return 1;
    if (!fileKesh->isFileExists(stdKonfFn) && fileKesh->creFileDflt(stdKonfFn) != 0) {
        SysLog::logErrT(QStringLiteral("Darizad: не создан файл <%1>.").arg(stdKonfFn));
        return 1;
    }

    const QPair<int, QString> razm = resetTab(QStringLiteral("Размерности"));
    qDebug() << "DusDarizad::init razm:" << razm.first << razm.second;
    const QPair<int, QString> obm = resetTab(QStringLiteral("Обмен"));
    qDebug() << "DusDarizad::init obm:" << obm.first << obm.second;

    if (tmpDir.isEmpty())
        tmpDir = getTmpDir();
    glmDir = srabPath + QStringLiteral("/glm");
    if (!mkpath(glmDir))
        lastMsg(1, QStringLiteral("Нет папки <%1> для выгрузки.").arg(glmDir));

    creHttp();
    return 0;
}

void DusDarizad::creHttp()
{
    delete http;
    http = new Http(QStringLiteral("DusDarizad"), this);
    if (!proxyHost.isEmpty())
        http->setProxy(proxyHost, short(proxyPort), proxyUsr, proxyPwd);
    connect(http, &Http::readyRequest, this, &DusDarizad::slOtvet);
}

// ---- Reports ----

void DusDarizad::getReports(QStringList *list)
{
    if (list)
        list->append(rptNames);
}

bool DusDarizad::tstReports(const QString &rpt) const
{
    return rptNames.contains(rpt);
}

int DusDarizad::execReport(const QString &rpt, JrnCurCh *, QWidget *parent)
{
    return execReport(rpt, parent);
}

int DusDarizad::execReport(const QString &rpt, QWidget *parent)
{
    qDebug() << "DusDarizad::execReport:" << rpt;
    rptName = rpt;
    parentWin = parent;
    if (!tstReports(rpt))
        return 4;
    setRptExecWin(parent);
    if (rptWin)
        rptWin->setTitle(rpt);
    flCont = true;
    const QString oper = rpt.mid(5);
    int rc = 4;
    if (oper == QStringLiteral("Ручная загрузка"))
        rc = rptLoad();
    else if (oper == QStringLiteral("Ручная выгрузка"))
        rc = rptUnld();
    delRptExecWin();
    flCont = false;
    return rc;
}

void DusDarizad::getPerReports(QStringList *)
{
}

int DusDarizad::execPerReport(const QString &)
{
    return 4;
}

int DusDarizad::tstRptFtp(const QString &, bool *ftp)
{
    if (ftp)
        *ftp = false;
    return 0;
}

int DusDarizad::term(const QString &, QWidget *)
{
    return 1;
}

int DusDarizad::smenRpt(ParaZI shift)
{
    SysLog::logText(QStringLiteral("DusDarizad::smenRpt: %1 %2").arg(shift.z).arg(shift.i));
    return 0;
}

void DusDarizad::lastMsg(int flag, const QString &text)
{
    const QString m = name + QStringLiteral(". ") + text;
    if (flag)
        SysLog::logErrT(m);
    else
        SysLog::logText(m);
    if (!fLastMsg.isEmpty())
        fLastMsg += QStringLiteral("\r\n");
    fLastMsg += m;
}

// ---- Report window ----

void DusDarizad::setRptExecWin(QWidget *parent)
{
    delete rptWin;
    rptWin = openOperationProgress(parent, QString(), [this] { slOtmena(); });
    if (rptWin)
        qDebug() << "DusDarizad::/setRptExecWin";
}

void DusDarizad::delRptExecWin()
{
    delete rptWin;
    rptWin = nullptr;
}

void DusDarizad::slOtmena()
{
    qDebug() << "DusDarizad::slOtmena:";
    flCont = false;
}

void DusDarizad::progress(const QString &text, qint64 done, qint64 total)
{
    if (!rptWin)
        return;
    const QString part = total == 0 ? QString::number(done)
                                    : QString::number((done * 100 + total / 2) / total) + QLatin1Char('%');
    rptWin->setState(text + QLatin1Char(' ') + part);
}

// ---- Requests ----

QByteArray DusDarizad::setUsrParPlId() const
{
    // Each value on its own, so that an "&" or "=" in the password stays
    // inside its field.
    return "login=" + QUrl::toPercentEncoding(usr) + "&password=" + QUrl::toPercentEncoding(pwd)
           + "&placeid=" + QUrl::toPercentEncoding(placeId);
}

void DusDarizad::wait(int)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int DusDarizad::request(const QString &url, int tmt, const QByteArray &body)
{
    const QString noLink = QStringLiteral("Загрузка справочников: нет связи с сервером. Проверьте настройки обмена.");
    const QString cancelled = QStringLiteral("Отчёт отменён оператором.");
    if (!http) {
        lastMsg(1, noLink);
        return 1;
    }
    QNetworkRequest req{QUrl(url)};
    req.setRawHeader("Host", url.section(QLatin1Char('/'), 2, 2).toUtf8());
    req.setRawHeader("Content-type", "application/x-www-form-urlencoded");
    otvDone = false;
    otvRc = 0;
    otvBytes.clear();
    otvText.clear();
    curTag = QStringLiteral("#%1").arg(++reqNo);
    http->setMaxAnswer(maxAnswer);
    http->processRequest(Http::Post, req, body, curTag);
    WaitNoLoop w(100);
    int rounds = 0;
    int secs = 0;
    // the operator's cancel ends the wait at once
    while (!otvDone && flCont) {
        w.step(true);
        if (otvDone || !flCont)
            break;
        if (++rounds % 10 == 0 && ++secs >= tmt)
            break;
    }
    if (!otvDone) {
        // The request is given up: its answer, should it still come, is
        // nobody's.
        curTag.clear();
        http->abort();
        http->delReply();
        lastMsg(1, flCont ? noLink : cancelled);
        return 1;
    }
    // A reply that came is the reply, also when the cancel came in the same
    // round: a receipt the cloud took is not sent again. The cancel stops
    // what would follow.
    if (otvRc == 111) {
        lastMsg(1, noLink);
        return 1;
    }
    if (otvRc == Http::TooLong) {
        lastMsg(1, QStringLiteral("Ответ сервера %1 больше допустимых %2 байт, не принят.")
                      .arg(QUrl(url).toDisplayString(QUrl::RemoveUserInfo))
                      .arg(maxAnswer));
        return 1;
    }
    if (otvRc != 0) {
        lastMsg(1, QStringLiteral("Загрузка справочников: %1.").arg(otvText));
        return 1;
    }
    return 0;
}

namespace {

// A reply of the cloud as text: an XML document in the code page its
// declaration names (the cloud may answer in Windows-1251), anything else
// (a proxy's page, no declaration) as UTF-8.
QString replyText(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    xml.readNext();
    const QString named = xml.tokenType() == QXmlStreamReader::StartDocument ? xml.documentEncoding().toString() : QString();
    QTextCodec *codec = named.isEmpty() ? nullptr : QTextCodec::codecForName(named.toLatin1());
    return codec ? codec->toUnicode(bytes) : QString::fromUtf8(bytes);
}

} // namespace

void DusDarizad::slOtvet(int rc)
{
    if (!http || curTag.isEmpty() || http->tag() != curTag) {
        qDebug() << "DusDarizad::slOtvet: not the request in flight" << rc;
        return;
    }
    otvBytes = http->ansRequest();
    otvText = replyText(otvBytes);
    otvRc = rc;
    otvDone = true;
    curTag.clear();
    http->delReply();
}

// ---- Alcohol ----

bool DusDarizad::isEgais() const
{
    const DusEgais *egais = DusEgais::current();
    return egais && egais->deskActive() && egais->alkField();
}

bool DusDarizad::ifAlk(QByteArray *rec) const
{
    if (!isEgais() || !rec)
        return false;
    const DusEgais *egais = DusEgais::current();
    return TabDsr::intFromRec(rec, egais->alkField()) == egais->kraOtdel();
}

bool DusDarizad::ifPiv(QByteArray *rec) const
{
    if (!isEgais() || !rec)
        return false;
    const DusEgais *egais = DusEgais::current();
    return TabDsr::intFromRec(rec, egais->alkField()) == egais->pivOtdel();
}

void DusDarizad::ifAlkPiv(QByteArray *rec, bool *alk, bool *piv) const
{
    if (alk)
        *alk = ifAlk(rec);
    if (piv)
        *piv = ifPiv(rec);
}

QString DusDarizad::getAlkParm(const QString &code, QByteArray *rec) const
{
    const DusEgais *egais = DusEgais::current();
    if (!egais || !egais->deskActive())
        return QString();
    qDebug() << "DusDarizad::getAlkParm:" << code << (rec ? rec->toHex() : QByteArray());
    return egais->getAlkParmFromSpravTov(rec);
}
