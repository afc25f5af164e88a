// The EGAIS menu's own operations beside the waybills: the checks of the
// protocol-version notices, the alcohol directories menu, the deferred
// cheques as text, the readers of replies for register 3 and the debug
// post of a prepared act.
#include "egais/EgaisDocums.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "common/TextFiles.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "egais/EgaisPrihAlk.h"
#include "egais/EgaisReg3Ost.h"
#include "egais/EgaisSprav.h"
#include "egais/EgaisTellor.h"
#include "egais/EgaisWinServices.h"
#include "egais/stock/EgaisZalSkladOst.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/XmlDomReduc.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace {

// The position is the row in execAlkSubRpt, so this order and the switch there have to change
// together.
const char *const kAlk[] = {
    "Автоматическое получение остатков",
    "Получение марок из ТТН",
    "Зал. Справочник пива",
    "Зал. Справочник крепкого алкоголя",
    "Регистр 3. Справочник алкоголя",
    "Регистр 3. Справочник марок",
    "Регистр 3. Получение марок по справке Б",
    "Регистр 3. Получение марок",
};

// What one version check needs: the table field and the value to write, then the texts for a
// written table, a refused notice and an accepted notice whose table could not be written.
struct VerCheck {
    const char *field, *value, *ok, *refused, *notWritten;
};

// Indexed by version minus 2. Versions 3 and 4 write the same field, the one for waybills, with
// different values; version 2 has a field of its own.
const VerCheck kVer[] = {
    {"версия протокола", "вторая", "Установлена вторая версия протокола в таблице ЕГАИС/Обмен/версия протокола.",
     "Возможно надо установить вторую версию протокола в таблице ЕГАИС/Обмен/версия протокола.",
     " Установите вторую версию протокола в таблице ЕГАИС/Обмен/версия протокола."},
    {"версия протокола для ТТН", "третья",
     "Установлена третью версия протокола в таблице ЕГАИС/Обмен/версия протокола для ТТН.",
     "Возможно надо установить третью версию протокола в таблице ЕГАИС/Обмен/версия протокола для ТТН.",
     " Установите третью версию протокола в таблице ЕГАИС/Обмен/версия протокола для ТТН."},
    {"версия протокола для ТТН", "четвёртая",
     "Установлена четвёртая версия протокола в таблице ЕГАИС/Обмен/версия протокола для ТТН.",
     "Возможно надо установить четвёртую версию протокола в таблице ЕГАИС/Обмен/версия протокола для ТТН.",
     " Установите четвёртую версию протокола в таблице ЕГАИС/Обмен/версия протокола для ТТН."},
};

// For strings that go into the table and must not be translated; the texts meant for the user pass
// through tr() instead.
QString u(const char *s) { return QString::fromUtf8(s); }

// The progress window of one operation; gone with the scope.
struct Window {
    // Events are processed at once so that the window is drawn before the blocking exchange
    // starts.
    Window(QWidget *parent, const QString &title) : win(openOperationProgress(parent, title, nullptr))
    {
        QCoreApplication::processEvents();
    }
    void state(const QString &t)
    {
        if (win)
            win->setState(t);
        QCoreApplication::processEvents();
    }
    std::unique_ptr<OperationProgress> win;
};

} // namespace

QStringList EgaisDocums::alkItems()
{
    QStringList l;
    for (const char *n : kAlk)
        l << tr(n);
    return l;
}

// Fetches the list of addresses, keeps the tickets, lets the client find the one that answers the
// notice, then reads the first line of the file it names. An accepted notice leads to the new
// version being written to the exchange table; a refused one leaves the table as it was.
int EgaisDocums::testToV(int v)
{
    // The clamp keeps the index inside the table: 4 gives entry 2, and a stray 5 is treated as 4.
    const VerCheck &c = kVer[qBound(2, v, 4) - 2];
    clearAll();
    if (!pegaisadm || !pegaisglob) {
        lastMsg(1, frame(tr("Нет ответа.")));
        return 1;
    }
    // Declared outside the block because the file is read after the progress window has closed.
    QString txt;
    {
        Window w(docsWin, tr("Чтение документов."));
        auto cw = connect(pegaisadm, &EgaisAdmin::snWait, this,
                          [&w](int s) { w.state(tr("Ожидание ответа - %1 сек.").arg(s)); });
        auto cn = connect(pegaisadm, &EgaisAdmin::snNextItem, this,
                          [&w](const QString &t, int n) { w.state(t + QLatin1Char(' ') + QString::number(n)); });
        // Called before each return and at the normal end: the lambdas refer to the local window,
        // and the connections would otherwise outlive it.
        const auto done = [&] {
            disconnect(cw);
            disconnect(cn);
        };
        if (!pegaisadm->getDocsUrl()) {
            lastMsg(1, frame(pegaisadm->getLastMsg()));
            done();
            return 1;
        }
        QStringList words{QStringLiteral("Ticket")}, urls;
        // A broken list is told as it is, not as "no answer yet".
        if (!pegaisadm->filtrDocsUrl(&words, &urls)) {
            lastMsg(1, frame(pegaisadm->getLastMsg()));
            done();
            return 1;
        }
        // No tickets at all is an ordinary state soon after sending, yet it returns 1 so that the
        // menu tells the user there is no answer.
        if (urls.isEmpty()) {
            lastMsg(1, frame(tr("Нет ответа.")));
            done();
            return 1;
        }
        bool found = false;
        txt = pegaisadm->getDocsInfoVer(&urls, &found);
        done();
        if (!found) {
            // The client passes over tickets that are no well-formed reply
            // to the notice, without a message of its own.
            lastMsg(1, frame(pegaisadm->getLastMsg().isEmpty() ? tr("Нет ответа.") : pegaisadm->getLastMsg()));
            pegaisadm->clearLastMsg();
            return 1;
        }
    }
    QFile f(pegaisglob->prhDir + txt);
    QString line;
    // A file that cannot be opened leaves the line empty. It then has no parts and is reported as
    // a wrong structure, with no separate message.
    if (f.open(QIODevice::ReadOnly))
        line = QString::fromUtf8(f.readLine()).trimmed();
    const QChar sep = pegaisglob->kfxInfoVer ? pegaisglob->kfxInfoVer->sep : QLatin1Char('#');
    // The line has to begin with the separator, which is cut off before splitting. Empty parts are
    // kept because they are read by position: 0 is the type, 1 the verdict, 2 the text.
    const QStringList parts = line.startsWith(sep) ? EgaisGlob::splitEscSemiCol(line.mid(1).trimmed(), Qt::KeepEmptyParts)
                                                   : QStringList();
    const auto badStructure = [this] {
        lastMsg(1, frame(tr("Неправильная структура файла ответа")));
        pegaisadm->clearLastMsg();
        return 1;
    };
    // The size is tested first, so the reads of parts 0 to 2 here and below stay in range. The
    // type is compared without regard to case, the verdict exactly.
    if (parts.size() <= 2 || parts.at(0).toUpper() != QLatin1String("INFOVERSIONTTN"))
        return badStructure();
    if (parts.at(1) == QLatin1String("Accepted")) {
        lastMsg(0, frame(parts.at(2)));
        // A missing cache object and a failed write both end in the request to set the version by
        // hand. The result is still 0, since the notice itself was accepted.
        const bool written = fileKesh && fileKesh->setReprToFile(pegaisglob->obmenFn, 0, u(c.field), u(c.value));
        lastMsg(0, written ? tr(c.ok) : tr(c.notWritten));
        lastMsg(0, tr("Перезапустите программу."));
        pegaisadm->clearLastMsg();
        return 0;
    }
    // The refusal text comes first, then the hint naming the setting that may need changing. The
    // result is 1 although a proper reply was received.
    if (parts.at(1) == QLatin1String("Rejected")) {
        lastMsg(1, frame(parts.at(2)));
        lastMsg(1, tr(c.refused));
        pegaisadm->clearLastMsg();
        return 1;
    }
    return badStructure();
}

// Two steps in a fixed order: the rests are requested first, and if that fails the marks are not
// asked for. It works under the window passed in, so it does not depend on docsWin.
int EgaisDocums::alkAvtOst(QWidget *parent)
{
    lastMsgText.clear();
    if (!zsOstOk || !zsOst) {
        lastMsg(1, frame(tr("Ошибки при инициализации")));
        return 1;
    }
    if (zsOst->alkAvtZapr(parent) != 0) {
        lastMsg(1, zsOst->getLastMsg());
        return 1;
    }
    // The marks of the waybills follow the rests when the desk asks so.
    if (pegaiskas && pegaiskas->mrkIzTtn) {
        if (!prhAlk) {
            lastMsg(1, errPrhInit());
            return 1;
        }
        if (prhAlk->avtGetFb2MrkFromAkti(parent) != 0) {
            lastMsg(1, prhAlk->getLastMsg());
            return 1;
        }
    }
    return 0;
}

int EgaisDocums::alkogol()
{
    lastMsgText.clear();
    if (pegaisadm)
        pegaisadm->clearLastMsg();
    if (!EgaisWinServices::services)
        return 1;
    // Filled before the menu opens, because execAlkSubRpt checks the row against this list and
    // takes the name from it.
    alkNames = alkItems();
    const int rc = EgaisWinServices::services->menu(rptParent, tr("ЕГАИС: Справочники алкоголя."), alkNames,
                                                    [this](int row, QWidget *w) { return execAlkSubRpt(row, w); });
    // Each entry returned its own text to the menu, so nothing is left over for the report as a
    // whole.
    lastMsgText.clear();
    return rc == 0 ? 0 : 1;
}

TypeErrText_ EgaisDocums::execAlkSubRpt(int row, QWidget *menuWin)
{
    if (row < 0 || row >= alkNames.size())
        return TypeErrText_(1, tr("Ошибка программы"));
    alkName = alkNames.at(row);
    lastMsgText.clear();
    // Starts as failed, so an entry whose object does not exist is not taken for a success.
    int rc = 1;
    QString msg;
    switch (row) {
    case 0:
        // This row gathers its text in lastMsgText because it may involve two modules; the other
        // rows take the text straight from the module they call.
        rc = alkAvtOst(menuWin);
        msg = lastMsgText;
        break;
    case 1:
        if (prhAlk) {
            rc = prhAlk->avtGetFb2MrkFromAkti(menuWin);
            msg = prhAlk->getLastMsg();
        } else {
            msg = errPrhInit();
        }
        break;
    case 5:
    case 6:
    case 7:
        if (reg3Ost) {
            rc = row == 5 ? reg3Ost->alkSpravMrk(menuWin)
                          : row == 6 ? reg3Ost->alkGetMrkForFb2(menuWin) : reg3Ost->alkAvtGetMrk(menuWin);
            msg = reg3Ost->getLastMsg();
        }
        break;
    case 2:
    case 3:
    case 4:
        if (sprav) {
            // The three rows share one call and differ only in the group name passed to it; the
            // name must be one that alkSpravMrk's sibling directory call, alkSprav, is given here.
            rc = sprav->alkSprav(row == 2 ? tr("Только пиво") : row == 3 ? tr("Крепкий алкоголь") : tr("Регистр 3"),
                                 menuWin);
            msg = sprav->getLastMsg();
        }
        break;
    default:
        msg = tr("Отчёт <%1> не реализован").arg(alkName);
        break;
    }
    if (rc != 0)
        return TypeErrText_(rc, msg);
    return TypeErrText_();
}

// Writes a readable text beside each deferred cheque and leaves the binary file where it is. A bad
// file is reported and passed over, so the others are still converted, but a single failure makes
// the whole report return 1.
int EgaisDocums::allSupToTrext()
{
    clearAll();
    // Without the settings object the subfolder is empty too, so both cases end in the same
    // message. The folder must already exist; it is not created here.
    const QString sub = sysAdm ? sysAdm->getBinFileSubdir(QString(), QStringLiteral("ЕГАИС:отложенные чеки")) : QString();
    if (sub.isEmpty()) {
        lastMsg(1, tr("SUP-чеки: нет папки для отложенных чеков"));
        return 1;
    }
    const QString dir = srabPath + QLatin1Char('/') + sub;
    if (!QFileInfo(dir).isDir()) {
        lastMsg(1, tr("SUP-чеки: не создана папка для отложенных чеков"));
        return 1;
    }
    const QStringList files = QDir(dir).entryList({QStringLiteral("*.sup.bin")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) {
        lastMsg(1, tr("SUP-чеки: нет отложенных чеков"));
        return 1;
    }
    // Null when initChek() failed, which init() logs but does not treat as fatal.
    if (!chek) {
        lastMsg(1, tr("SUP-чеки: ошибка отчёта"));
        return 1;
    }
    int rc = 0;
    for (const QString &f : files) {
        const QString path = QStringLiteral("%1/%2").arg(dir, f);
        bool ok = false;
        const QByteArray bytes = baFromFile(path, &ok);
        // The one temporary receipt is reused for all the files. Without clearing, records of the
        // previous cheque could end up in the next text.
        chek->clear();
        if (ok && !bytes.isEmpty())
            chek->putChek(bytes, true);
        // putChek's outcome is judged by the number of records afterwards. An unreadable or empty
        // file is never put, so it is caught by the same test.
        if (!ok || bytes.isEmpty() || chek->recsPut() <= 0) {
            lastMsg(1, tr("SUP-чек %1 не прочитан").arg(f));
            rc = 1;
            continue;
        }
        // Only the name's own ".bin" becomes ".txt": folders may hold one too.
        const QString txt = QStringLiteral("%1/%2.txt").arg(dir, f.left(f.size() - 4));
        if (!strToFile(txt, chek->chekToString(), 3)) {
            lastMsg(1, tr("SUP-чек %1: не записан файл %2").arg(f, txt));
            rc = 1;
        }
    }
    if (rc != 0) {
        lastMsg(1, tr("Не все SUP-чеки преобразованы в текстовый вид"));
        return 1;
    }
    lastMsg(0, tr("SUP-чеки преобразованы в текстовый вид"));
    return 0;
}

// May be called again: the old pair is deleted first. On failure both pointers become null, which
// allSupToTrext() tests and which makes the destructor's deletes harmless.
bool EgaisDocums::initChek()
{
    delete chek;
    delete chekRepr;
    chekRepr = new JCCRepr();
    chek = new JrnCurCh();
    // The record length and the record limit come from the shift journal, so that journal has to
    // exist before init() runs.
    if (!jrn || !chek->init(jrn->recLen, jrn->maxChekRecs, chekRepr, QStringLiteral("EgaisDocum"), 0)) {
        SysLog::logErrT(QStringLiteral("EgaisDocum: Ошибки инициализации временного чека"));
        delete chek;
        delete chekRepr;
        chek = nullptr;
        chekRepr = nullptr;
        return false;
    }
    return true;
}

// Note the reversed sense: true means failure. testDocument loads the file and sets the document
// tag, and getReplyRestBCode then reads from the same reduc object, so no other document may be
// loaded between the two.
bool EgaisDocums::razbReplyRestBCode(const QString &file, QString *regId, QStringList *marks)
{
    lastMsgText.clear();
    if (!reduc->testDocument(file + QStringLiteral(".xml"))) {
        lastMsg(1, tr("Ошибка xml-файла %1").arg(file));
        return true;
    }
    // Another type is not an error, so a caller can offer one file to both readers and let the tag
    // decide which of them fills its outputs.
    if (reduc->m_doctag != QLatin1String("ReplyRestBCode"))
        return false;
    if (!reduc->getReplyRestBCode(regId, marks)) {
        lastMsg(1, tr("Ошибка разбора xml-документа <%1>, файл %2").arg(QStringLiteral("ReplyRestBCode"), file));
        return true;
    }
    return false;
}

bool EgaisDocums::getTicQueryRestBCode(const QString &file, QString *conclusion, QString *comment)
{
    lastMsgText.clear();
    if (!reduc->testDocument(file + QStringLiteral(".xml"))) {
        lastMsg(1, tr("Ошибка xml-файла %1").arg(file));
        return true;
    }
    if (reduc->m_doctag != QLatin1String("Ticket"))
        return false;
    // getTicket leaves its findings in reduc's fields; they are copied out at once because reduc
    // is shared with the other reader.
    if (!reduc->getTicket()) {
        lastMsg(1, tr("Ошибка разбора xml-документа <%1>, файл %2").arg(QStringLiteral("Ticket"), file));
        return true;
    }
    *conclusion = reduc->m_result;
    *comment = reduc->m_comment;
    return false;
}

// Works in steps over several runs, with the files in the folder as its memory. For an act "a1",
// a1_akt.xml without a1_kv.xml means it is still to be sent; once a1_kv.xml exists, a run asks for
// the answers to the address in a1_url.txt.
int EgaisDocums::testFunk(QWidget *parent)
{
    clearAll();
    const QString dir = srabPath + QStringLiteral("/egaisdbg");
    // Logs what it finds as well as returning it, which is why some calls below ignore the result.
    const auto list = [&dir](const QString &mask) {
        const QStringList l = QDir(dir).entryList({mask}, QDir::Files, QDir::Name);
        SysLog::logText(QStringLiteral("EgaisDocums::testFunk %1: %2").arg(mask, l.join(QLatin1Char(','))));
        return l;
    };
    const QStringList akts = list(QStringLiteral("*_akt.xml"));
    const QStringList tips = list(QStringLiteral("*_tip.txt"));
    const QStringList kvs = list(QStringLiteral("*_kv.xml"));
    list(QStringLiteral("*_url.txt"));
    list(QStringLiteral("*_tic*.xml"));
    const QStringList errs = list(QStringLiteral("*_err.txt"));
    if (akts.isEmpty()) {
        lastMsg(1, tr("Нет файлов"));
        return 1;
    }
    // Exactly one act is handled at a time, since the other file names are derived from its name.
    if (akts.size() > 1) {
        lastMsg(1, tr("Отчёт не реализован"));
        return 1;
    }
    if (!pegaisadm || !pegaisglob) {
        lastMsg(1, tr("Нет клиента ЕГАИС."));
        return 1;
    }
    // "_akt.xml" has 8 characters, so "a1_akt.xml" gives "a1", the stem shared by the type,
    // receipt, address and error files.
    const QString base = akts.first().left(akts.first().size() - int(qstrlen("_akt.xml")));
    const QString path = dir + QLatin1Char('/') + base;
    bool ok = false;
    // Only the first line of the type file counts; it serves as the document type and, with
    // ".xml", as the file name sent.
    const QString type = QString::fromUtf8(baFromFile(path + QStringLiteral("_tip.txt"), &ok)).section(QLatin1Char('\n'), 0, 0).trimmed();
    Q_UNUSED(tips);
    if (!kvs.contains(base + QStringLiteral("_kv.xml"))) {
        // An error file from an earlier run blocks another sending until it is removed.
        if (errs.contains(base + QStringLiteral("_err.txt"))) {
            lastMsg(1, tr("Была ошибка, см. файл err"));
            return 1;
        }
        const QByteArray akt = baFromFile(path + QStringLiteral("_akt.xml"), &ok);
        bool posted = false;
        {
            Window w(parent, tr("Отправка акта %1").arg(type));
            // The path given is that of the _kv.xml file, whose presence switches the next run
            // from sending to asking for answers.
            posted = pegaisadm->postDok(type + QStringLiteral(".xml"), type, tr("Отправка акта %1").arg(type), akt,
                                        path + QStringLiteral("_kv.xml"), true);
        }
        if (posted) {
            // Without the receipt's url the answers cannot be asked for.
            if (!pegaisglob->stringToFile(path + QStringLiteral("_url.txt"), pegaisadm->kvitUrl, true)) {
                lastMsg(1, tr("Акт отправлен, но не записан файл %1_url.txt (квитанция %2)")
                               .arg(base, pegaisadm->kvitUrl));
                return 1;
            }
            lastMsg(0, tr("Акт отправлен"));
            return 0;
        }
        // Besides keeping the reason, this file makes the next run stop at the check above instead
        // of posting the same act again.
        if (!pegaisglob->stringToFile(path + QStringLiteral("_err.txt"), pegaisadm->getLastMsg(), true))
            lastMsg(1, tr("Не записан файл %1_err.txt").arg(base));
        lastMsg(1, pegaisadm->getLastMsg());
        return 1;
    }
    const QString url = QString::fromUtf8(baFromFile(path + QStringLiteral("_url.txt"), &ok)).trimmed();
    bool listed = false;
    {
        Window w(parent, tr("Проверка акта %1").arg(type));
        listed = pegaisadm->getDocsUrl();
    }
    if (!listed) {
        lastMsg(1, pegaisadm->getLastMsg());
        return 1;
    }
    // Picks from the freshly read list the answers that belong to this receipt's address, so
    // getDocsUrl() has to come first.
    const QStringList urls = pegaisadm->getAllUrlsFromDocs(url);
    if (urls.isEmpty()) {
        lastMsg(1, tr("Нет ответа, проверьте позже."));
        return 1;
    }
    int rc = 0;
    {
        Window w(parent, tr("Чтение ответов"));
        for (const QString &r : urls) {
            // The act's stem is passed as a prefix, so the answers are stored beside the act under
            // its name.
            const QString name = EgaisGlob::getReplyFn(r, base + QLatin1Char('_'));
            if (name.isEmpty()) {
                lastMsg(1, tr("Получен ответ %1. Ошибка получения имени файла.").arg(r));
                rc = 1;
                continue;
            }
            lastMsg(0, tr("Получен ответ %1.").arg(r));
            // The address is dropped only after its answer has been fetched; one that failed is
            // left for a later run. A failure sets rc but does not stop the remaining answers.
            if (pegaisadm->getUrl(dir + QLatin1Char('/') + name, r, tr("Чтение ответа на акт"), true)) {
                pegaisadm->dropUrl(r);
            } else {
                lastMsg(1, pegaisadm->getLastMsg());
                rc = 1;
            }
        }
    }
    // The closing line takes rc as its level, so after a partial failure it goes to the error log.
    lastMsg(rc, tr("Получен ответ."));
    return rc;
}
