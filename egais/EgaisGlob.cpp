// Start-up of the EGAIS global object: the exchange settings, the protocol
// versions, the folder tree, the shared layouts and descriptors, and the
// organisation id of the transport module.
#include "egais/EgaisGlob.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "egais/EgaisAdmin.h"
#include "net/Http.h"
#include "settings/NastrTerm.h"
#include "settings/SettingsLookup.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/RelItem.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"

#include <QFileInfo>
#include <QNetworkRequest>
#include <QUrl>

EgaisGlob *pegaisglob = nullptr;

namespace {

// The trailing slash lets the same text serve as the folder argument of the settings tables and as
// the prefix of the layout names built in init().
const QString egaisFolder = QStringLiteral("ЕГАИС/");

// Reads a field of record 0 as plain text. Without the file cache the result is empty, so a caller
// sees it just like a blank setting and applies its own fallback.
QString fieldText(const QString &fn, const QString &field)
{
    return fileKesh ? fileKesh->getReprFromFile(fn, 0, field, QString::fromLatin1(fmtPlain)) : QString();
}

// A missing layout is logged by name and returned as null. Whether that stops the start-up is left
// to the caller: init() can go on without the old waybill layout, but not without the current one.
BinTabDsr *layout(const QString &name)
{
    BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(name) : nullptr;
    if (!dsr)
        SysLog::logNoKfg(name);
    return dsr;
}

} // namespace

EgaisGlob::EgaisGlob(QObject *parent) : QObject(parent) {}

// The layout and the file of a settings table, its default record written
// when the file is missing.
bool EgaisGlob::readSettings(const QString &table, BinTabDsr **dsr, QString *fn)
{
    SysLog::logText(egaisFolder + table);
    bool ok = false;
    *dsr = setDsrFnDflt(egaisFolder, table, fn, &ok);
    // The file has to be bound to its layout before fieldText() reads it. A negative result is
    // told to the operator and fails the start-up even though the layout itself was found.
    if (ok && fileKesh && fileKesh->setFileDsr(*fn, *dsr) < 0) {
        lastMsg(1, QStringLiteral("Нет файла таблицы %1%2.").arg(egaisFolder, table));
        return false;
    }
    return ok;
}

// Any text outside the three listed, an empty one included, counts as the base version: no suffix
// and the word "Enum". The second version has a suffix but an empty word. For example "третья"
// gives "_v3" and "V3", and toVerTtn() then appends "_v3" to a name.
void EgaisGlob::verOfText(const QString &text, QString *suffix, QString *word)
{
    *suffix = QString();
    *word = QStringLiteral("Enum");
    if (text == QStringLiteral("вторая")) {
        *suffix = QStringLiteral("_v2");
        *word = QString();
    } else if (text == QStringLiteral("третья")) {
        *suffix = QStringLiteral("_v3");
        *word = QStringLiteral("V3");
    } else if (text == QStringLiteral("четвёртая")) {
        *suffix = QStringLiteral("_v4");
        *word = QStringLiteral("V4");
    }
}

// The order matters: the protocol versions come before getDir(), which picks a row by them, and
// the folders and layouts come before the file names and descriptors built on them. The first
// failed step returns false and leaves the members set so far as they are.
bool EgaisGlob::init()
{
    dbgEgais = false;
    hasTtnOld = true;
    curTtn = -1;
    if (!readSettings(QStringLiteral("Обмен"), &obmenDsr, &obmenFn))
        return false;
    utmHost = fieldText(obmenFn, QStringLiteral("адрес сервера")).trimmed();
    utmPort = fieldText(obmenFn, QStringLiteral("порт сервера")).trimmed();
    utmTimeout = fieldText(obmenFn, QStringLiteral("таймаут(сек.)")).trimmed().toInt();
    // Text that is no number becomes 0 through toInt(), so a blank, zero or negative setting ends
    // up as 10 seconds.
    if (utmTimeout < 1)
        utmTimeout = 10;
    msgLevel = fieldText(obmenFn, QStringLiteral("уровень сообщений")).trimmed().toInt();
    verOfText(fieldText(obmenFn, QStringLiteral("версия протокола")).trimmed(), &protVerChek, &comVerChek);
    verOfText(fieldText(obmenFn, QStringLiteral("версия протокола для ТТН")).trimmed(), &protVerTtn, &comVerTtn);

    if (!getDir())
        return false;
    aktiFn = prhDir + QStringLiteral("akti.bin");
    const QString nomDok = QStringLiteral("ном.док.");
    if (!(ttnDsr = layout(egaisFolder + QStringLiteral("ТТН"))))
        return false;
    if (!(fldNomDok = TabDsr::getTabFld(ttnDsr, nomDok))) {
        SysLog::logErrT(QStringLiteral("ЕГАИС. Нет поля <ном.док.> в описателе ТТН."));
        return false;
    }
    ttnOldDsr = layout(egaisFolder + QStringLiteral("ТТН/Старая"));
    // The old waybill layout is optional, and its absence only lowers hasTtnOld. When the layout
    // exists it must have the number field, otherwise the start-up fails.
    if (!ttnOldDsr) {
        hasTtnOld = false;
    } else if (!(fldNomDokOld = TabDsr::getTabFld(ttnOldDsr, nomDok))) {
        SysLog::logErrT(QStringLiteral("ЕГАИС. Нет поля <ном.док.> в старом описателе ТТН."));
        return false;
    }
    if (!(markiTtnDsr = layout(egaisFolder + QStringLiteral("ТТН/МаркиТТН"))))
        return false;
    if (!(aktDsr = layout(egaisFolder + QStringLiteral("Акт приёма"))))
        return false;
    fldTtnKol = TabDsr::getTabFld(aktDsr, QStringLiteral("ТТН.кол-во"));
    fldFaktKol = TabDsr::getTabFld(aktDsr, QStringLiteral("факт.кол-во"));
    fldRashKol = TabDsr::getTabFld(aktDsr, QStringLiteral("расх.кол-во"));
    hasAktOld = true;
    if (!(aktOldDsr = layout(egaisFolder + QStringLiteral("Акт приёма/Старый")))) {
        hasAktOld = false;
        return false;
    }

    // One row for each descriptor: the member that receives it, its relation, the layout it fills
    // if there is one, the version suffix, and the xml field its list must contain (null when
    // nothing is checked).
    struct Kfx {
        TypeKfxDescr **kfx;
        const char *rel;
        BinTabDsr *tab;
        QString suffix;
        const char *need;
    };
    const Kfx kfxs[] = {
        {&kfxTtn, "ЕГАИС/ТТН/ТТН", ttnDsr, protVerTtn, nullptr},
        {&kfxSpravTtn, "ЕГАИС/ТТН/Справ.ТТН", ttnDsr, QString(), nullptr},
        {&kfxAktTtn, "ЕГАИС/Акт приёма/ТТН", aktDsr, QString(), nullptr},
        {&kfxAktSpravTtn, "ЕГАИС/Акт приёма/Справ.ТТН", aktDsr, protVerTtn, nullptr},
        {&kfxOtvetEgais, "ЕГАИС/Акт приёма/ОтветЕГАИС", nullptr, QString(), "RegID"},
        {&kfxOtvetPost, "ЕГАИС/Акт приёма/ОтветПост", nullptr, QString(), "RegID"},
        {&kfxOtvetEgaisTi, "ЕГАИС/Акт приёма/ОтветЕГАИС_TI", nullptr, QString(), "TransportId"},
        {&kfxOtvetPostTi, "ЕГАИС/Акт приёма/ОтветПост_TI", nullptr, QString(), "TransportId"},
    };
    for (const Kfx &k : kfxs) {
        const QString rel = QString::fromUtf8(k.rel);
        *k.kfx = new TypeKfxDescr;
        // The ticket relations are made as the client makes them.
        const bool ok = k.need && QByteArray(k.need) == "TransportId"
                            ? EgaisAdmin::creKfxDescr(rel, *k.kfx, k.tab, k.suffix)
                            : creKfxDescr(rel, *k.kfx, k.tab, k.suffix);
        if (!ok)
            return false;
        // The reply descriptors are tied to no layout, so the id field they are read for is
        // checked here by name, and a relation lacking it stops the start-up.
        if (k.need && !(*k.kfx)->xmlPolyaStr.contains(QLatin1String(k.need))) {
            SysLog::logErrT(QStringLiteral("ЕГАИС. В списке <%1/xml-поля> нет поля <%2>.")
                                .arg(rel, QLatin1String(k.need)));
            return false;
        }
    }

    arhAktiFn = arhDir + QStringLiteral("akti.bin");
    if (fileKesh) {
        for (const QString &fn : {aktiFn, arhAktiFn}) {
            // The current and the archive table share the waybill layout, and both are registered
            // with caching on, unlike the default of regFile(). An existing file is left alone;
            // one that cannot be created gives a message but does not fail init().
            EgaisGlob::regFile(fn, ttnDsr, true);
            // Without it the list is empty until the table is rebuilt.
            if (!entryExists(fn) && fileKesh->resetFile(fn) < 0)
                lastMsg(1, QStringLiteral("Не создан файл %1.").arg(fn));
        }
    }

    // Created and connected only once: a second connection would run slOtvet() twice for each
    // reply.
    if (!pHttp) {
        pHttp = new Http(QStringLiteral("EgaisGlob"), this);
        connect(pHttp, &Http::readyRequest, this, &EgaisGlob::slOtvet);
    }

    if (!readSettings(QStringLiteral("Реквизиты"), &rekvDsr, &rekvFn))
        return false;
    fsrarId = fieldText(rekvFn, QStringLiteral("идентификатор организации"));
    inn = nastrterm ? nastrterm->innOrg : QString();
    kpp = nastrterm ? nastrterm->kppOrg : QString();
    SysLog::logText(QStringLiteral("FSRAR_ID=%1, ИНН=%2, КПП=%3").arg(fsrarId, inn, kpp));
    licAddress = fieldText(rekvFn, QStringLiteral("адрес по розничной лицензии"));
    shopName = fieldText(rekvFn, QStringLiteral("наименование магазина"));
    ownForm = fieldText(rekvFn, QStringLiteral("форма собственности"));
    kfxInfoVer = new TypeKfxDescr;
    if (!creKfxDescr(QStringLiteral("ЕГАИС/Вторая версия/Ответ"), kfxInfoVer, nullptr, QString()))
        return false;
    // Each step answers 0 for success, and the chain stops at the first one that fails, so the
    // later steps are then not run.
    return initGlobObj() == 0 && initObrProd() == 0 && initGetMrk() == 0;
}

bool EgaisGlob::getDir()
{
    const QString relName = QStringLiteral("ЕГАИС/Файлы");
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(relName) : nullptr;
    if (!rel || !rel->rel) {
        SysLog::logErrT(QStringLiteral("Нет отношения <%1>.").arg(relName));
        return false;
    }
    if (rel->rel->isEmpty()) {
        SysLog::logErrT(QStringLiteral("Пустое отношение <%1>.").arg(relName));
        return false;
    }
    prhDirName.clear();
    // Any version suffix selects the row whose name ends in "_v*". The asterisk is part of the
    // row's name and is compared literally, not as a pattern.
    const QString fbRow = protVerTtn.isEmpty() ? QStringLiteral("исходный файл/Справ.ТТН")
                                               : QStringLiteral("исходный файл/Справ.ТТН_v*");
    // Turns a file mask into a name prefix: "abc*.txt" becomes "abc".
    const auto prefix = [](QString v) { return v.remove(QStringLiteral("*.txt")); };
    // Rows with other names are ignored, and when a name is repeated the last row wins.
    for (const RelItem &ri : *rel->rel) {
        if (ri.n == QStringLiteral("папка"))
            prhDirName = ri.v;
        else if (ri.n == QStringLiteral("исходный файл/ТТН"))
            wbPrefix = prefix(ri.v);
        else if (ri.n == QStringLiteral("исходный файл/Ответ"))
            ticketPrefix = prefix(ri.v);
        else if (ri.n == fbRow)
            fbPrefix = prefix(ri.v);
        else if (ri.n == QStringLiteral("исходный файл/История"))
            histPrefix = prefix(ri.v);
    }
    // The folder and three prefixes are mandatory. The history prefix is not checked and may stay
    // empty.
    const struct {
        const QString &value;
        const char *text;
    } checks[] = {{prhDirName, "%1: Нет папки"},
                  {wbPrefix, "%1: Нет фильтра для накладной"},
                  {fbPrefix, "%1: Нет фильтра для справки Б"},
                  {ticketPrefix, "%1: Нет фильтра для ответа на акт"}};
    for (const auto &c : checks) {
        if (c.value.isEmpty()) {
            SysLog::logErrT(QString::fromUtf8(c.text).arg(relName));
            return false;
        }
    }
    // Incoming waybills lie under srabPath, while the archive, backup and error trees lie under
    // sobmPath. With a folder named "x" the archive is sobmPath/egais/x/ and the error folder
    // sobmPath/egais.err/x/. Every path ends in a slash, because file and sub-folder names are
    // appended directly.
    prhDir = srabPath + QLatin1Char('/') + prhDirName + QLatin1Char('/');
    const QString obm = sobmPath + QLatin1Char('/');
    obmEgaisDir = obm + QStringLiteral("egais/");
    arhDir = obmEgaisDir + prhDirName + QLatin1Char('/');
    obmSkladOstDir = obmEgaisDir + QStringLiteral("ostalk/alkskladost/");
    obmZalOstDir = obmEgaisDir + QStringLiteral("ostalk/alkzalost/");
    obmBakDir = obm + QStringLiteral("egais.bak/");
    obmErrDir = obm + QStringLiteral("egais.err/");
    bakDir = obmBakDir + prhDirName + QLatin1Char('/');
    errDir = obmErrDir + prhDirName + QLatin1Char('/');
    for (const QString &dir : {obmEgaisDir, arhDir, obmSkladOstDir, obmZalOstDir, obmBakDir, obmErrDir, bakDir, errDir}) {
        if (!mkpath(dir)) {
            lastMsg(1, QStringLiteral("Ошибка создания папки %1").arg(dir));
            return false;
        }
    }
    return true;
}

void EgaisGlob::lastMsg(int level, const QString &text) { EgaisAdmin::addMsg(&lastMsgText, level, text); }

// Runs on the signal of the Http object and hands the reply to getFsrar_id() through otvetText,
// otvetId and otvetReady.
void EgaisGlob::slOtvet(int code)
{
    // An answer that comes when no request is waiting, for instance after a timeout, is discarded
    // so that it does not change the stored reply.
    if (!waiting) {
        SysLog::logText(QStringLiteral("EgaisGlob: ответ без запроса отброшен (%1).").arg(code));
        if (pHttp)
            pHttp->delReply();
        return;
    }
    // The body is copied out before delReply() drops the reply; otvetReady is the flag that the
    // wait in getFsrar_id() watches.
    otvetText = QString::fromUtf8(pHttp->ansRequest());
    otvetId = code;
    otvetReady = true;
    pHttp->delReply();
}

QString EgaisGlob::rdcFsrar_id(const QString &reply)
{
    const int a = reply.indexOf(QLatin1String("<CN>"));
    const int b = reply.indexOf(QLatin1String("</CN>"));
    // The 4 is the length of the opening tag. In "<CN>0123</CN>" a is 0 and b is 8, so four
    // characters are taken from position 4. An empty element has b equal to a + 4 and gives an
    // empty string, as do missing or reversed tags.
    if (a < 0 || b < 0 || b <= a + 4)
        return QString();
    return reply.mid(a + 4, b - a - 4);
}

// Turns the signal-driven request into a blocking call: send, wait for slOtvet() to raise
// otvetReady, then judge the code. True means that a non-empty id was found.
bool EgaisGlob::getFsrar_id(QString *id)
{
    id->clear();
    otvetReady = false;
    lastMsgText.clear();
    if (utmHost.isEmpty() || utmPort.isEmpty()) {
        lastMsg(1, QStringLiteral("Не установлены параметры связи с УТМ-модулем(Таблица <ЕГАИС/Обмен>."));
        return false;
    }
    // The reply fields are shared, so a call made while another is still waiting is refused.
    if (waiting) {
        lastMsg(1, QStringLiteral("Предыдущий запрос к УТМ не завершён."));
        return false;
    }
    if (!pHttp) {
        pHttp = new Http(QStringLiteral("EgaisGlob"), this);
        connect(pHttp, &Http::readyRequest, this, &EgaisGlob::slOtvet);
    }
    const QString url = QStringLiteral("http://%1:%2/diagnosis").arg(utmHost, utmPort);
    QNetworkRequest req{QUrl(url)};
    req.setRawHeader("Host", EgaisAdmin::hostOfUrl(url).toLocal8Bit());
    // Raised before the request is sent, since slOtvet() discards whatever arrives while it is
    // false.
    waiting = true;
    pHttp->processRequest(Http::Get, req, QByteArray(), QString());
    const bool got = EgaisAdmin::waitReply(&otvetReady, utmTimeout, waitStepMs, nullptr);
    // Lowered before abort(), so a signal caused by the abort is discarded and not taken as the
    // answer.
    waiting = false;
    if (!got) {
        pHttp->abort();
        pHttp->delReply();
        lastMsg(1, QStringLiteral("Запрос параметров: нет связи с УТМ-модулем."));
        return false;
    }
    if (otvetId == 111) {
        lastMsg(111, QStringLiteral("Запрос параметров: нет связи с УТМ-модулем."));
        return false;
    }
    // For any other non-zero code the body of the reply is used as the error text.
    if (otvetId != 0) {
        lastMsg(otvetId, QStringLiteral("Запрос параметров: %1.").arg(otvetText));
        return false;
    }
    id->append(rdcFsrar_id(otvetText));
    return !id->isEmpty();
}

void EgaisGlob::testFsrar_id(int timeoutSec)
{
    if (!nastrterm || !(nastrterm->isEgaisDoc() || nastrterm->isEgaisPrd()))
        return;
    // getFsrar_id() takes its limit from the utmTimeout member, so the caller's limit is put there
    // for this one call and the configured value is restored before any return.
    const int keep = utmTimeout;
    if (timeoutSec > 0)
        utmTimeout = timeoutSec;
    QString id;
    const bool ok = getFsrar_id(&id);
    utmTimeout = keep;
    // An earlier fsrarBlock also stays as it was, so a silent module neither sets nor lifts the
    // block.
    if (!ok)
        return;   // a module that does not answer is not judged
    // Both ids are trimmed, padded with zeros on the left and cut to their last 12 characters, so
    // "30000123" and "000030000123" are equal.
    fsrarId12 = to12(id);
    if (to12(fsrarId) != fsrarId12) {
        // The text is also the block itself: postBlock() returns it, and an empty string means
        // that nothing is blocked. It shows both ids as they were read, not the padded forms.
        fsrarBlock = QStringLiteral("ЕГАИС. Несоответствие Fsrar_id: %1 %2.").arg(fsrarId, id);
        SysLog::logErrT(fsrarBlock);
    } else {
        fsrarBlock.clear();
    }
}
