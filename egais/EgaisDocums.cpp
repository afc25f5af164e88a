/*
 * Builds the EGAIS modules, then turns a chosen report name or menu row into a call on one of them
 * and brings back a code and a text. init() has to succeed before execReport runs anything.
 * execReport finds the name's index; the documents entry opens a menu whose callback hands the row
 * to execSubRpt, and its two stock rows open a second menu served by execZsSubRpt. The operations
 * share members: rptName and docsWin are set before one starts, because its error texts and
 * windows use them, and lastMsgText gathers messages until the slot returns them.
 */
#include "egais/EgaisDocums.h"

#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "egais/EgaisSprav.h"
#include "egais/EgaisPrihAlk.h"
#include "egais/EgaisReg3Ost.h"
#include "egais/EgaisWinServices.h"
#include "egais/stock/EgaisZalSkladOst.h"
#include "journal/JCCRepr.h"
#include "journal/JrnCurCh.h"
#include "settings/XmlDomReduc.h"

#include <QCoreApplication>
#include <memory>

EgaisDocums *pegaisdocs = nullptr;

namespace {

// The position of a name is its case in execReport: "Тест ЕГАИС" has index 1 and runs testUTM(). A
// name inserted in the middle shifts the cases after it.
const char *const kRpt[] = {
    "ЕГАИС: Проведение документов",
    "Тест ЕГАИС",
    "Все SUP-чеки в техт",
    "ЕГАИС: Вскрытие тары: проверка актов",
    "ЕГАИС: Вскрытие тары: просмотр актов",
    "ЕГАИС: Вскрытие тары: списание операций последней смены",
    "ЕГАИС: Вскрытие тары: повт. списание операций последней смены",
    "ЕГАИС: Вскрытие тары: печать отчёта",
    "ЕГАИС: Списание пива: по последней смене",
    "ЕГАИС: Справочники алкоголя",
};

// The position is the row execSubRpt switches on, so row 4 opens the store's operations and row 5
// the hall's. The notices and their checks alternate: 6, 8 and 10 send, 7, 9 and 11 read the
// reply.
const char *const kDoc[] = {
    "Приём ТТН",
    "Просмотр ТТН",
    "Просмотр архива ТТН",
    "Получение справочника алкогольной продукции",
    "Склад. Операции с остатками",
    "Торг. зал. Операции с остатками",
    "Уведомление о переходе на вторую версию",
    "Проверка перехода на вторую версию",
    "Уведомление о переходе на третью версию",
    "Проверка перехода на третью версию",
    "Уведомление о переходе на четвёртую версию",
    "Проверка перехода на четвёртую версию",
    "Тестирование разбора xml-файлов",
    "Тестовые функции",
};

// The progress window of one operation; gone with the scope.
struct Progress {
    // The operations that follow block the event loop, so the events are processed here to let the
    // window be drawn first.
    explicit Progress(QWidget *parent, const QString &title)
        : win(openOperationProgress(parent, title, nullptr))
    {
        QCoreApplication::processEvents();
    }
    // The window may be null; events are still processed then, which keeps the rest of the program
    // painted during a long run.
    void title(const QString &t)
    {
        if (win)
            win->setTitle(t);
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

EgaisDocums::EgaisDocums(QObject *parent) : QObject(parent)
{
    // Names are translated once here. getReports hands out the same strings that execReport later
    // searches, so the two match even if the translator changes in between.
    for (const char *n : kRpt)
        rptNames << tr(n);
    for (const char *n : kDoc)
        docNames << tr(n);
    // As a child object it is deleted by QObject's destructor. It exists before init() and serves
    // the XML test item and the reply readers.
    reduc = new XmlDomReduc;
    reduc->setParent(this);
}

// The waybill module and the stock object are children: they go with it.
EgaisDocums::~EgaisDocums()
{
    // These two get no parent in initChek(), so they are deleted by hand. The receipt goes first
    // because it was initialised with the layout object.
    delete chek;
    delete chekRepr;
    // The global may belong to another instance, so it is cleared only when it points to this
    // object's module. The comparison is made here because the module itself is deleted later,
    // with the children.
    if (pegaisprihalk == prhAlk)
        pegaisprihalk = nullptr;
}

// The level only picks the log: 0 the plain one, anything else the error one, so callers can pass
// a return code directly. Texts pile up until cleared: "A" and then "B" leave "A\r\nB".
void EgaisDocums::lastMsg(int level, const QString &text)
{
    if (level != 0)
        SysLog::logErrT(text);
    else
        SysLog::logText(text);
    if (!lastMsgText.isEmpty())
        lastMsgText += QStringLiteral("\r\n");
    lastMsgText += text;
}

QString EgaisDocums::frame(const QString &text) const
{
    // The two-argument arg() replaces both places in one pass, so a "%1" inside a message from a
    // module stays as it is.
    return tr("Отчёт <%1>: %2").arg(rptName, text);
}

QString EgaisDocums::errPrhInit() const
{
    return frame(tr("Ошибки при инициализации программы прихода алкоголя. См. протокол."));
}

// The modules keep their last text between operations. Without this an old message could be
// reported as the result of the new run. The stock object's text is not touched here.
void EgaisDocums::clearAll()
{
    lastMsgText.clear();
    if (pegaisadm)
        pegaisadm->clearLastMsg();
    if (prhAlk)
        prhAlk->clearLastMsg();
}

// Creates the modules in turn and stops at the first failure. Those already made stay: if the
// stock object fails, prhAlk is still set although init() records prhAlkOk as false, which is why
// the operations test both.
bool EgaisDocums::prhAlkInit()
{
    bool ok = false;
    prhAlk = new EgaisPrihAlk(&ok);
    prhAlk->setParent(this);
    if (!ok) {
        delete prhAlk;
        prhAlk = nullptr;
        lastMsg(1, tr("Приём алкоголя - ошибка программы."));
        return false;
    }
    // The first module made becomes the global one; a later instance leaves it alone.
    if (!pegaisprihalk)
        pegaisprihalk = prhAlk;
    // Reset before each constructor, so one that does not report success counts as failed and an
    // earlier true cannot pass for it.
    ok = false;
    zsOst = new EgaisZalSkladOst(&ok, this);
    if (!ok) {
        delete zsOst;
        zsOst = nullptr;
        lastMsg(1, tr("Остатки - ошибка программы."));
        return false;
    }
    ok = false;
    reg3Ost = new EgaisReg3Ost(&ok);
    reg3Ost->setParent(this);
    if (!ok) {
        delete reg3Ost;
        reg3Ost = nullptr;
        lastMsg(1, tr("Регистр 3 - ошибка программы."));
        return false;
    }
    // A borrowed pointer: the register object stays owned by this object as its child.
    prhAlk->reg3 = reg3Ost;
    sprav = new EgaisSprav;
    sprav->setParent(this);
    return true;
}

// Only a failure of prhAlkInit() is fatal and sets initErr. A stock object or temporary receipt
// that does not initialise is logged, and init() still returns true; the items that depend on them
// refuse to run on their own.
bool EgaisDocums::init()
{
    initErr = false;
    prhAlkOk = prhAlkInit();
    if (!prhAlkOk) {
        zsOstOk = false;
        initErr = true;
        return false;
    }
    zsOstOk = zsOst->init();
    if (!zsOstOk)
        lastMsg(1, zsOst->getLastMsg());
    reg3Ost->init();
    if (!initChek())
        lastMsg(1, tr("Ошибки инициализации временного чека"));
    return true;
}

void EgaisDocums::getReports(QStringList *list)
{
    *list << rptNames;
}

int EgaisDocums::execReport(const QString &name, QWidget *parent)
{
    // The name is looked up before initErr is tested, so a foreign name gives 4 even when
    // initialisation failed, and a dispatcher can tell "not mine" from "not usable".
    const int n = rptNames.indexOf(name);
    if (n < 0)
        return 4;
    if (initErr)
        return 3;
    // Set before the switch: frame() puts rptName into error texts, and the operations use
    // rptParent for their windows.
    rptName = name;
    rptParent = parent;
    lastMsgText.clear();
    switch (n) {
    case 0:
        return provedDocum();
    case 1:
        return testUTM();
    case 2:
        return allSupToTrext();
    case 3:
    case 5: {
        // The opening of tare is the stock object's.
        if (!zsOst)
            break;
        const int rc = n == 3 ? zsOst->alkVtProvAllDat(true) : zsOst->alkVtSpisLastZall(parent);
        // The code doubles as the message level, so a non-zero result goes to the error log.
        lastMsg(rc, zsOst->getLastMsg());
        return rc;
    }
    case 4:
    case 6:
    case 7: {
        // opening of tare: the acts view, the repeat of the last shift and the report
        if (!zsOst)
            break;
        const int rc = n == 4 ? zsOst->alkVtProsmAllDat(parent)
                              : n == 6 ? zsOst->alkVtPovtSpisLastZall(parent) : zsOst->alkVtSmenLastZPrintAkti(parent);
        lastMsg(rc, zsOst->getLastMsg());
        return rc;
    }
    case 8: {
        // The beer write-off of the last shift over the main window, shown
        // for the time of the run.
        if (!zsOst)
            break;
        EgaisWinServices *ws = EgaisWinServices::services;
        QWidget *main = ws ? ws->mainWin(parent) : parent;
        // Shown for the run only when it was hidden.
        const bool shown = !ws || ws->showWin(main, true);
        const int rc = zsOst->alkPivSpisLastZall(main);
        if (!shown)
            static_cast<void>(ws->showWin(main, false)); // hidden again: what it was is known
        // Drops whatever was gathered during the run, so the report's text is the stock object's
        // alone.
        lastMsgText.clear();
        lastMsg(rc, zsOst->getLastMsg());
        return rc;
    }
    case 9:
        return alkogol();
    default:
        break;
    }
    // Reached by a case that leaves the switch with break, that is, an entry with no code or one
    // whose stock object is missing.
    lastMsg(1, tr("Отчёт <%1> не реализован").arg(name));
    return 1;
}

int EgaisDocums::testUTM()
{
    clearAll();
    if (!pegaisadm) {
        lastMsg(1, tr("Связь с ЕГАИС не установлена"));
        return 1;
    }
    bool ok = false;
    {
        Progress p(rptParent, tr("Тест ЕГАИС."));
        auto c = connect(pegaisadm, &EgaisAdmin::snWait, this,
                         [&p](int s) { p.state(tr("Ожидание ответа - %1 сек.").arg(s)); });
        ok = pegaisadm->testUtmObm();
        // The lambda holds a reference to the local window while the connection's context is this
        // object, which lives on. A signal after the scope ends would reach a destroyed window.
        disconnect(c);
    }
    if (ok) {
        lastMsgText.clear();
        lastMsg(0, tr("Связь с ЕГАИС установлена"));
        return 0;
    }
    lastMsg(1, pegaisadm->getLastMsg());
    // The module's wording decides here: if it contains this phrase, a second, plainer line is
    // added. A changed phrase in the client would silently drop that line.
    if (lastMsgText.contains(QStringLiteral("нет связи с УТМ-модулем")))
        lastMsg(1, tr("Связь с ЕГАИС не установлена"));
    return 1;
}

int EgaisDocums::provedDocum()
{
    // The periodic reports are the start-up's; it always lets the menu run.
    // A sub-folder that did not convert keeps its old tables (each logged)
    // and is taken up again the next time.
    if (pegaisglob) {
        // The bitwise | makes all three conversions run and merges their codes. With || the first
        // failure would skip the others. The result only leads to a log entry; the menu opens
        // either way.
        const int rc = pegaisglob->oldAktiPriToNew(pegaisglob->prhDir)
                       | pegaisglob->oldAktiPriToNew(pegaisglob->arhDir)
                       | pegaisglob->oldPrhBinToNew(pegaisglob->prhDir);
        if (rc != 0)
            SysLog::logErrT(QStringLiteral("ЕГАИС. Не все ТТН прежнего вида преобразованы."));
    }
    if (!EgaisWinServices::services)
        return 1;
    const int rc = EgaisWinServices::services->menu(
        rptParent, tr("ЕГАИС: Проведение документов"), docNames,
        [this](int row, QWidget *w) { return execSubRpt(row, w); });
    // The pointer is the menu's window as given to execSubRpt, so it is forgotten once menu() has
    // returned. The item texts already went out with their results, hence the clearing below.
    docsWin = nullptr;
    lastMsgText.clear();
    return rc == 0 ? 0 : 1;
}

TypeErrText_ EgaisDocums::execSubRpt(int row, QWidget *menuWin)
{
    if (row < 0 || row >= docNames.size())
        return TypeErrText_();
    // Both are set before the item runs, so a failure in row 0 reads "Отчёт <Приём ТТН>: ..." and
    // its windows belong to the menu.
    docsWin = menuWin;
    rptName = docNames.at(row);
    int rc = 0;
    switch (row) {
    case 0: rc = priemTTN(); break;
    case 1: rc = prosmTTN(); break;
    case 2: rc = prosmARH(); break;
    case 3: rc = zsProdPoINN(); break;
    case 4: rc = zsOstatki(false); break;
    case 5: rc = zsOstatki(true); break;
    case 6: rc = egaisToV(2); break;
    case 8: rc = egaisToV(3); break;
    case 7: rc = testToV2(); break;
    case 9: rc = testToV3(); break;
    case 10: rc = egaisToV(4); break;
    case 11: rc = testToV4(); break;
    case 12:
        lastMsgText.clear();
        reduc->testAllDocument();
        break;
    case 13: rc = testFunk(menuWin); break;
    default:
        lastMsgText.clear();
        lastMsg(1, tr("Отчёт <%1> не реализован").arg(rptName));
        rc = 1;
        break;
    }
    // The text goes along on success too: egaisToV, for instance, returns 0 with a message that
    // the notice was sent.
    if (rc != 0)
        return TypeErrText_(rc, lastMsgText);
    return TypeErrText_(0, lastMsgText);
}

// Shared by receiving and viewing: with download the new documents are fetched first, then both
// convert what is there and show the list. A failure to get, prepare or filter the list of
// addresses ends the run; later reading errors are gathered in err and shown with the list.
int EgaisDocums::readWaybills(bool download)
{
    if (!prhAlkOk || !prhAlk) {
        lastMsg(1, errPrhInit());
        return 1;
    }
    clearAll();
    QString err;
    auto addErr = [&err](const QString &t) {
        if (!err.isEmpty())
            err += QStringLiteral("\r\n");
        err += t;
    };
    {
        // The block closes the progress window before showAkti opens its own.
        Progress p(docsWin, download ? tr("Чтение документов.") : tr("Обработка документов."));
        QList<QMetaObject::Connection> cs;
        auto next = [&p](const QString &t, int n) { p.state(t + QLatin1Char(' ') + QString::number(n)); };
        if (pegaisadm) {
            cs << connect(pegaisadm, &EgaisAdmin::snNextItem, this, next);
            if (download)
                cs << connect(pegaisadm, &EgaisAdmin::snWait, this,
                              [&p](int s) { p.state(tr("Ожидание ответа - %1 сек.").arg(s)); });
        }
        if (pegaisglob)
            cs << connect(pegaisglob, &EgaisGlob::snNextItem, this, next);
        cs << connect(prhAlk, &EgaisPrihAlk::snNextItem, this, next);
        // Has to be called on each way out of the block, because the connected lambdas refer to
        // the local window.
        auto done = [&cs] {
            for (const auto &c : cs)
                disconnect(c);
        };
        if (download && pegaisadm && pegaisglob) {
            if (!pegaisadm->getDocsUrl()) {
                lastMsg(1, frame(pegaisadm->getLastMsg()));
                done();
                return 1;
            }
            if (!pegaisadm->delTtnHist()) {
                lastMsg(1, frame(pegaisadm->getLastMsg()));
                done();
                return 1;
            }
            // The document kinds to fetch. The registration form's name depends on whether a
            // waybill protocol version is set: empty gives FORMBREGINFO, anything else
            // FORM2REGINFO.
            QStringList words{QStringLiteral("WAYBILL"),
                              pegaisglob->getProtVerTtn().isEmpty() ? QStringLiteral("FORMBREGINFO")
                                                                    : QStringLiteral("FORM2REGINFO"),
                              pegaisglob->ticketPrefix.isEmpty() ? QStringLiteral("Ticket")
                                                                 : pegaisglob->ticketPrefix};
            QStringList urls;
            if (!pegaisadm->filtrDocsUrl(&words, &urls)) {
                lastMsg(1, frame(pegaisadm->getLastMsg()));
                done();
                return 1;
            }
            // Not fatal: the error is kept and the processing goes on with the documents that
            // could be read. The client's text is cleared next so that it is not reported again by
            // the following step.
            if (!pegaisadm->getDocsForTTN(&urls))
                err = frame(pegaisadm->getLastMsg());
            pegaisadm->clearLastMsg();
        }
        p.title(tr("Обработка документов."));
        if (pegaisadm) {
            if (!pegaisadm->getXmlsForTTN())
                addErr(frame(pegaisadm->getLastMsg()));
            pegaisadm->clearLastMsg();
        }
        // Fatal, but err may already hold reading errors, so the user gets them together with this
        // one.
        if (prhAlk->prihAkti() != 0) {
            addErr(frame(prhAlk->getLastMsg()));
            prhAlk->clearLastMsg();
            lastMsg(1, err);
            done();
            return 1;
        }
        done();
    }
    // Text left after a successful run is a remark, passed on to the list without the report
    // frame.
    if (!prhAlk->getLastMsg().isEmpty()) {
        addErr(prhAlk->getLastMsg());
        prhAlk->clearLastMsg();
    }
    const int rc = prhAlk->showAkti(docsWin, TypeErrText_(0, err));
    // rcRptCont is not an error here; it goes back unchanged through execSubRpt to the menu.
    if (rc != 0 && rc != rcRptCont) {
        lastMsg(1, frame(prhAlk->getLastMsg()));
        return 1;
    }
    return rc;
}

int EgaisDocums::priemTTN()
{
    return readWaybills(true);
}

int EgaisDocums::prosmTTN()
{
    return readWaybills(false);
}

int EgaisDocums::prosmARH()
{
    if (!prhAlkOk || !prhAlk) {
        lastMsg(1, errPrhInit());
        return 1;
    }
    clearAll();
    if (prhAlk->showArhAkti(docsWin) != 0) {
        lastMsg(1, frame(prhAlk->getLastMsg()));
        return 1;
    }
    return 0;
}

int EgaisDocums::zsProdPoINN()
{
    lastMsgText.clear();
    if (!zsOstOk || !zsOst) {
        lastMsg(1, frame(tr("Ошибки при инициализации")));
        return 1;
    }
    const int rc = zsOst->zsSpSpiski(docsWin, true);
    if (rc != 0)
        lastMsg(1, zsOst->getLastMsg());
    return rc;
}

int EgaisDocums::egaisToV(int v)
{
    if (!prhAlkOk || !prhAlk) {
        lastMsg(1, errPrhInit());
        return 1;
    }
    clearAll();
    // A value other than 2 or 3 means version 4. The reply is read later by testToV with the same
    // number.
    const int rc = v == 2 ? prhAlk->egaisToV2(docsWin) : v == 3 ? prhAlk->egaisToV3(docsWin) : prhAlk->egaisToV4(docsWin);
    if (rc != 0) {
        lastMsg(1, prhAlk->getLastMsg());
        return rc;
    }
    lastMsg(0, prhAlk->getLastMsg() + tr(" Уведомление отправлено. Через некоторое время проверьте ответ."));
    return 0;
}

int EgaisDocums::zsOstatki(bool zal)
{
    lastMsgText.clear();
    if (pegaisadm)
        pegaisadm->clearLastMsg();
    if (prhAlk)
        prhAlk->clearLastMsg();
    if (!zsOstOk || !zsOst) {
        lastMsg(1, frame(tr("Ошибки при инициализации")));
        return 1;
    }
    // Kept in members because execZsSubRpt receives only a row and needs to know which place and
    // which list it belongs to.
    zsZal = zal;
    zsNames.clear();
    zsNames << tr("Запрос остатков");
    if (zal)
        zsNames << tr("Постановка на баланс") << tr("Списание без марок") << tr("Списание с марками");
    else
        zsNames << tr("Перемещение в торг.зал");
    if (!EgaisWinServices::services)
        return 1;
    const int rc = EgaisWinServices::services->menu(
        docsWin, tr("%1. Операции с остатками").arg(zal ? tr("Торг. зал") : tr("Склад")), zsNames,
        [this](int row, QWidget *w) { return execZsSubRpt(row, w); });
    lastMsgText.clear();
    return rc == 0 ? 0 : 1;
}

TypeErrText_ EgaisDocums::execZsSubRpt(int row, QWidget *menuWin)
{
    if (row < 0 || row >= zsNames.size())
        return TypeErrText_(1, tr("Ошибка программы"));
    zsName = zsNames.at(row);
    lastMsgText.clear();
    int rc = 1;
    // Chosen by text, since the same row differs between the menus: row 1 is "Постановка на
    // баланс" in the hall and "Перемещение в торг.зал" in the store. The literals must stay equal
    // to those in zsOstatki.
    if (zsName == tr("Запрос остатков")) {
        rc = zsOst->zsZaprOst(menuWin, zsZal);
        if (rc != 0)
            lastMsg(1, zsOst->getLastMsg());
    } else if (zsName == tr("Постановка на баланс") || zsName == tr("Списание без марок")
               || zsName == tr("Списание с марками")) {
        // Two flags encode three operations: balance is true/false, write-off without marks
        // false/true, and write-off with marks false/false.
        rc = zsOst->zsPostNaBalSpisanie(menuWin, zsZal, zsName == tr("Постановка на баланс"),
                                        zsName == tr("Списание без марок"));
        if (rc != 0)
            lastMsg(1, zsOst->getLastMsg());
    } else if (zsName == tr("Перемещение в торг.зал")) {
        rc = zsOst->soSkladToZal(menuWin);
        if (rc != 0)
            lastMsg(1, zsOst->getLastMsg());
    } else {
        lastMsg(1, tr("Отчёт <%1> не реализован").arg(zsName));
    }
    if (rc != 0)
        return TypeErrText_(rc, lastMsgText);
    return TypeErrText_();
}
