/*
 * Sets up the cash desk, answers questions about its state and takes it down again. init works in
 * a fixed order: settings and words, then the receipts, then the window, then the signal
 * connections and the lists that need the window. Each receipt works on a record store of its own,
 * and the stores are kept in one list that outlives the receipts. The status methods copy the
 * register's answer into frStat and then let the open receipt in memory overrule its receipt
 * state, which the status line and the entry mode follow.
 */
#include "desk/Tellor.h"

#include "egais/EgaisDocums.h"
#include "egais/EgaisTellor.h"
#include "exchange/korvex/DusKorvex.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "app/ProgramGlobals.h"
#include "app/RazbInp.h"
#include "app/SysLoad.h"
#include "fiscal/FiscReg.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "directories/SpravTov.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "ui/WidGeometry.h"
#include "ui/DeviceWindows.h"
#include "ui/KasWin.h"
#include "ui/MLabel.h"
#include "ui/PoiskFileDlg.h"
#include "ui/LineFrameStyle.h"
#include "ui/SolidBackground.h"

namespace {
// How many journal records one receipt of the desk may hold.
const int kChekCapacity = 5000;
// F8 as the group separator: the terminal build keeps the option off; the
// count of characters after which F8 counts in sales input.
const bool kF8toGS1 = false;
const int kF8Count = 32;
}

Tellor::Tellor(QObject *parent) : QObject(parent)
{
    // KasWin holds this callback in a static member and the lambda captures this desk, so the
    // destructor has to clear it or a later key would call into a deleted object.
    KasWin::f8toGS1 = [this]() { return getF8toGS1(); };
    if (flKasDbg)
        SysLoad::logText(QStringLiteral("Tellor::Tellor:"));
}

Tellor::~Tellor()
{
    // Stopped before any window goes, because deleting a widget that has the focus moves the
    // focus.
    focusWatch.stop();
    KasWin::f8toGS1 = nullptr;
    delCheks();
    if (poiskDlg) {
        // Cut off first, so that nothing the dialog emits while it is destroyed reaches a desk
        // already half taken down.
        disconnect(poiskDlg, nullptr, this, nullptr);
        delete poiskDlg;
    }
    delete kasWin;
}

// Makes a receipt on a record store of its own. The result is null, with err logged, when there is
// no journal to take the record length from or when the receipt's init fails.
JrnCurCh *Tellor::newChek(JCCRepr **store, const QString &name, const QString &err)
{
    *store = new JCCRepr();
    // Listed before init is tried, so that delCheks frees the store even when the receipt on it is
    // refused and deleted here.
    stores.append(*store);
    JrnCurCh *c = new JrnCurCh();
    if (!jrn || !c->init(jrn->recLen, kChekCapacity, *store, name, 0)) {
        SysLoad::logErrT(err);
        delete c;
        return nullptr;
    }
    return c;
}

void Tellor::delCheks()
{
    // The receipts go before the stores they work on. Each pointer is nulled, so a second call,
    // such as the destructor's after a failed init, finds nothing left to delete.
    for (JrnCurCh **p : {&pjcc, &pjcctmp, &pjcctmp2, &pojcc, &pdjcc, &psjcc, &pmjcc}) {
        delete *p;
        *p = nullptr;
    }
    pvcjcc = nullptr;
    qDeleteAll(stores);
    stores.clear();
}

// Prepares the desk without making it active: kasActive is still false when the result is true.
bool Tellor::init(QWidget *parent)
{
    SysLoad::logText(QStringLiteral("Кассир: инициализация"));
    curPp = nullptr;
    QFile::remove(srabPath + QStringLiteral("/prm/bar.uprklav.bin"));
    QFile::remove(srabPath + QStringLiteral("/prmxml/bar.uprklav.bin.xml"));
    parentWid = parent;
    kasActive = false;

    semWords = QStringList{"SUMMA", "KOLVO", "CELKOLVO", "NOMER", "BARCODE", "EGAISBARCODE", "TOVCODE", "OTDEL",
                           "VZVDK", "STRDK", "STRVZVDK", "SPRDK", "POCENE", "VESI", "STRVVD", "PROCENT",
                           "ADRPOKTEXT", "TELPOKTEXT", "ANYTEXT", "PKPDK", "PRDDK", "KTNBARCODE", "INNPOKTEXT",
                           "NAMPOKTEXT"};
    payWords = QStringList{"OTMCHEK", "RASCHET", "NAL", "SUMNAL", "OPL2", "SUMOPL2", "OPL3", "SUMOPL3", "OPL4",
                           "SUMOPL4", "SBP", "PSR2", "SUMPSR2", "PRS3", "EANTOV", "EANSCAN", "EANITOG",
                           "NALFROSN", "SUPNALFR", "SUMSUPNALFR"};
    parolWords = QStringList{"PAROL", "PAROLSCAN", "PAROLMCARD"};
    otlogWords = QStringList{"DOKOTLOGCHEK", "NOMOTLOGCHEK", "NOMPRODCHEK", "VIBRPRODCHEK"};
    skdSuffixes = QStringList{"-%", "-$", "-#"};
    navWords = QStringList{"TEST1", "TEST2", "OSNKLAV", "DOPKLAV", "GORKLAV", "SKRIT_GK", "BKLKLAV", "REGIM",
                           "PROGON", "POISKTOV", "KASZAKR", "KASPERER", "PROSMKLAV", "VVERH", "VNIZ",
                           "STCVVERH", "STCVNIZ", "VNACHALO", "VKONEC", "SGCVVERH", "SGCVNIZ", "USTOTD",
                           "HELPKLAV"};

    // Without settings, registration by total is assumed; a setting of 0 lets init run on as far
    // as the check after the window is built, which refuses it.
    regChekaItogom = nastrterm ? nastrterm->regChekaItogom() != 0 : true;
    // EGAIS at this desk as the start-up found it (the desk part keeps the
    // start-up's flag that its init succeeded).
    egaisKasOk = pegaiskas && pegaiskas->kasActive;
    egaisDocOk = pegaisdocs && (!sysload || sysload->egaisOk);
    flSkdAct = pduskorvex && pduskorvex->flActSkd;
    kopOtmNach = jrn ? jrn->getKop(QStringLiteral("OTMNACH")) : 0;
    kopSupOtmNach = jrn ? jrn->getKop(QStringLiteral("SUPOTMNACH")) : 0;
    curOpers = prdOpers = kasprdopers;
    chekViewNames = QStringList{QStringLiteral("кассир/прод чек/дк"), QStringLiteral("кассир/взвпрод чек/дк"),
                                QStringLiteral("кассир/внвпдк чек/дк")};
    setKasReports();
    setPrChReports();

    JCCRepr *st = nullptr;
    // One row for each receipt to make: the member that receives it, its name, the error to log
    // and whether this desk needs it.
    struct Want {
        JrnCurCh **p;
        const char *name;
        QString err;
        bool need;
    };
    // Without an additional register pojcc, pdjcc and psjcc stay null, so code that uses them must
    // first know that there is one.
    const bool dopFr = dopfiscReg != nullptr;
    const QList<Want> wants{
        {&pjcc, "Tellor pjcc", QStringLiteral("Кассир: Ошибки инициализации текущего чека"), true},
        {&pjcctmp, "Tellor pjcctmp", QStringLiteral("Кассир: Ошибки инициализации временного чека"), true},
        {&pjcctmp2, "Tellor pjcctmp2", QStringLiteral("Кассир: Ошибки инициализации временного чека 2"), true},
        {&pojcc, "Tellor pojcc", QStringLiteral("Кассир: Ошибки инициализации основного чека"), dopFr},
        {&pdjcc, "Tellor pdjcc", QStringLiteral("Кассир: Ошибки инициализации дополнительного чека"), dopFr},
        {&psjcc, "Tellor psjcc", QStringLiteral("Кассир: Ошибки инициализации чека для сохранения"), dopFr},
        {&pmjcc, "Tellor pmjcc", QStringLiteral("Кассир: Ошибки инициализации чека для маркированных товаров"),
         true},
    };
    for (const Want &w : wants) {
        if (!w.need)
            continue;
        *w.p = newChek(&st, QString::fromLatin1(w.name), w.err);
        // One refusal gives back the receipts already made, so a failed init leaves no partial set
        // behind.
        if (!*w.p) {
            delCheks();
            return false;
        }
    }
    if (flPjccDbg)
        pjcc->setProtocol(1);

    sfpBarOk = sysload && sysload->sfpBarRez;
    sfpSlfOk = sysload && sysload->sfpSlfRez;
    // True when neither getSfpBar nor getSfpSlf is set, and also when there are no settings at
    // all.
    flMag = !(nastrterm && (nastrterm->getSfpBar() || nastrterm->getSfpSlf()));
    // Falls back to a scale of 1 in both directions, which leaves sizes as they are.
    if (!getResizeKoef(QStringLiteral("Кассир"), &resizeKx, &resizeKy))
        resizeKx = resizeKy = 1.0f;

    // The window flags and connections below use kasWin without testing it, so a failure has to
    // end init here, giving back the receipts and whatever was built of the window.
    if (!kiInit(parent)) {
        SysLoad::logErrT(QStringLiteral("Кассир: Ошибки инициализации интерфейса"));
        delCheks();
        delete kasWin;
        kasWin = nullptr;
        return false;
    }
    kasWin->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // A failure of this part is only logged; the desk starts all the same.
    if (!pred18plusInit())
        SysLoad::logText(QStringLiteral("Кассир: Ошибки инициализации 18+"));

    if (!regChekaItogom) {
        SysLoad::logErrT(QStringLiteral("Кассир: Регистрация только итогом"));
        return false;
    }
    kopSbros = jrn ? jrn->creKopRec(QStringLiteral("SBROS")) : QByteArray();
    // Emptied before the key signal is connected, so that no key queued earlier is handled with
    // the new state.
    pkQueue.clear();
    // A lambda, because pkHandleFK has a second parameter and a direct connection does not fill in
    // its default value.
    connect(kasWin, &KasWin::snInPsKey, this, [this](InPsKey k) { pkHandleFK(k); });
    connect(kasWin, &KasWin::kbkxy, this, &Tellor::kxy);
    if (tabChek)
        connect(tabChek, &QTableWidget::cellClicked, this, &Tellor::slCurChek);
    kasRegim = 0;
    focusGuard = false;
    flTextInp = false;

    // The search and list windows take the width of the scaled desk window.
    const int w = initScale();
    initPoisk(w);
    if (!initRptList(w)) {
        delCheks();
        delete kasWin;
        kasWin = nullptr;
        return false;
    }
    kasActive = vcMode = flPkp = flPrd = flVzv = false;

    initOtl();
    // Without its folder a receipt is not stored: the store says so then.
    if (!initSUP())
        SysLoad::logErrT(QStringLiteral("Нет папки <%1> для отложенных чеков ЕГАИС.").arg(supDir));
    otlMask = QStringLiteral("*.ogc.bin");
    // Minus one means that no order is chosen yet; the status line shows question marks for it.
    otlZakazNom = -1;
    alkTov = false;
    initOtdForBar(w);
    rebootPending = flSprDk = flKegOpr = false;
    coreRegim = QStringLiteral("CONT");
    koEmlScanInit();
    if (nastrterm)
        connect(nastrterm, &NastrTerm::snSetFr, this, &Tellor::slSetFr);
    initReports();
    SysLoad::logText(QStringLiteral("Кассир: /инициализация: true"));
    return true;
}

// Finds the file name patterns and the folder of postponed receipts and orders. An entry missing
// from the system tables is logged and replaced by a built-in default, so nothing here stops init.
void Tellor::initOtl()
{
    const QString otlTab = QStringLiteral("Отложенный чек");
    const QString zakTab = QStringLiteral("Заказ. Отложенный чек");
    otlFnMask = sysAdm ? sysAdm->getBinFileName(QString(), otlTab) : QString();
    if (otlFnMask.isEmpty()) {
        SysLoad::logTabNoFile(otlTab);
        otlFnMask = QStringLiteral("/dat/<pp><cccccc>.jrn.bin");
    }
    otlSubdir = sysAdm ? sysAdm->getBinFileSubdir(QString(), otlTab) : QString();
    if (otlSubdir.isEmpty()) {
        SysLoad::logTabNoFile(otlTab);
        otlSubdir = QStringLiteral("dat");
    }
    otlZakFnMask = sysAdm ? sysAdm->getBinFileName(QString(), zakTab) : QString();
    if (otlZakFnMask.isEmpty()) {
        SysLoad::logTabNoFile(zakTab);
        otlZakFnMask = QStringLiteral("/dat/<pp><zz><cccc>.jrn.bin");
    }
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::init otl fn subdir: %1 %2 %3").arg(otlFnMask, otlSubdir, otlZakFnMask));
    otlogChekFn = (spravtov ? spravtov->tmpDir : QString()) + QStringLiteral("/otlogchek.bin");
    // The file can be registered with fileKesh only with its description; when that is missing, or
    // setFileAttr gives a negative result, the error is logged and init goes on.
    otlogChekDsr = tabDsr ? tabDsr->getBinTabDsr(QStringLiteral("Отложенные чеки")) : nullptr;
    if (!otlogChekDsr)
        SysLoad::logErrT(QStringLiteral("Отложенные чеки. Нет описателя файла таблицы - <%1>.").arg(otlogChekFn));
    else if (fileKesh && fileKesh->setFileAttr(otlogChekFn, otlogChekDsr, false, false, true) < 0)
        SysLoad::logErrT(QStringLiteral("Отложенные чеки. Файл <%1> не открыт.").arg(otlogChekFn));
    const QString dir = srabPath + QLatin1Char('/') + otlSubdir;
    // Creates missing parent folders too and succeeds when the folder is already there, so false
    // means that it could not be made.
    otlDirOk = QDir().mkpath(dir);
    if (!otlDirOk)
        SysLoad::logErrT(QStringLiteral("Нет папки <%1> для отложенных чеков.").arg(dir));
    // An option is on only when its setting holds exactly the expected text; any other text turns
    // it off. Without settings the options keep the values they had.
    if (nastrterm) {
        otlOneKas = nastrterm->getOgc(QStringLiteral("кассиры")) == QStringLiteral("один кассир");
        otlNomDokVChek = nastrterm->getOgc(QStringLiteral("номер документа в чек")) == QLatin1String("+");
        otlAvtNom = nastrterm->getOgc(QStringLiteral("автоматическая нумерация отложенных чеков")) == QLatin1String("+");
        otlZakazy = nastrterm->getOgc(QStringLiteral("заказы")) == QLatin1String("+");
        otlZakrZakaz = nastrterm->getOgc(QStringLiteral("действие по: отлож. чек, счёт, регистр. чека"))
                       == QStringLiteral("закрыть заказ");
    }
}

// Looks the panels up by object name, so the window's children must exist by now. A name the
// layout lacks gives null, which is why users of these pointers test them first.
void Tellor::kiFindPanels()
{
    if (!kasWin)
        return;
    lblChekParm = kasWin->findChild<QLabel *>(QStringLiteral("Chek"));
    lblSmena = kasWin->findChild<QLabel *>(QStringLiteral("Smena"));
    lblKasParm = kasWin->findChild<QLabel *>(QStringLiteral("Tellor"));
    lblStatus = kasWin->findChild<QLabel *>(QStringLiteral("Status"));
    edVvod = kasWin->findChild<QLineEdit *>(QStringLiteral("Vvod"));
    // Drawn again at every character scanned or typed: its frame clipped.
    static_cast<void>(LineFrameStyle::install(edVvod)); // without the proxy the line keeps the style itself and looks the same
    lblKolvo = kasWin->findChild<QLabel *>(QStringLiteral("Kolvo"));
    lblPoditog = kasWin->findChild<QLabel *>(QStringLiteral("Poditog"));
    lblTekTovar = kasWin->findChild<QLabel *>(QStringLiteral("TekTovar"));
    // Redrawn at every scan: alone, not over the window drawn under them.
    for (QLabel *l : {lblKolvo, lblPoditog, lblTekTovar})
        SolidBackground::keep(l);
    tabChek = kasWin->findChild<QTableWidget *>(QStringLiteral("TekChek"));
    pbSimul = kasWin->findChild<QPushButton *>(QStringLiteral("Simul"));
    DeviceWindows::addKey(pbSimul);
    // The three labels count as one group: a single missing one turns the flag off.
    kasParmShown = lblChekParm && lblSmena && lblKasParm;
    statusShown = lblStatus != nullptr;
}

// Builds the whole status line anew from the panel texts and the marks that apply. Deferred and
// postponed receipts carry the same label, deferred first: with orders off, two deferred and one
// postponed add "Отл.:2 Отл.:1".
QString Tellor::getChekStat(int cntOFD)
{
    QString s = QStringLiteral("%1 %2 %3").arg(chekParmText, smenaText, kasParmText);
    // EGAIS receipts may be deferred ("О").
    if (egaisKasOk && pegaiskas && pegaiskas->getParmSUP())
        s += QStringLiteral(" О");
    const int sup = cntSupChek();
    if (sup != 0)
        s += QStringLiteral(" Отл.:%1").arg(sup);
    const int otl = cntOtlChek();
    // With orders on, the mark is shown even for a count of 0: order 4 with two receipts gives
    // "Отл.:4/2". With orders off, a count of 0 shows nothing.
    if (otlZakazy) {
        if (otlZakazNom < 0)
            s += QStringLiteral(" Отл.:?/?");
        else
            s += QStringLiteral(" Отл.:%1/%2").arg(otlZakazNom).arg(otl);
    } else if (otl != 0) {
        s += QStringLiteral(" Отл.:%1").arg(otl);
    }
    // The department of the quick-goods panel, when it groups by departments.
    if (flOtdSel && sfpBarOk && nastrterm && nastrterm->getSfpBar()) {
        // Departments count from 1; the initial -1 therefore shows as a question mark.
        if (curOtd < 1)
            s += QStringLiteral(" ОТД:?");
        else
            s += QStringLiteral(" ОТД:%1").arg(spravtov ? spravtov->getOtdNazvanie(curOtd).trimmed() : QString());
    }
    if (cntOFD > 0)
        s += QStringLiteral(" ФД:%1").arg(cntOFD);
    return s;
}

// Asks the main register and then, when there is an additional one and viborFr is not 0, that one
// too. The first error is shown and returned, and the later steps are skipped; 1 is also the
// answer when there is no main register.
int Tellor::getStat(const QString &what, const QString &title)
{
    const QString t = title.isEmpty() ? QStringLiteral("Кассир") : title;
    if (what != QLatin1String("czStat"))
        SysLoad::logText(QStringLiteral("Tellor::getStat: %1 %2").arg(what, t));
    if (!fiscReg)
        return 1;
    FrTypeStat st = fiscReg->stat(what);
    if (st.rc != 0) {
        outFrError(st.rc, true);
        return st.rc;
    }
    // lastFrStat keeps what the register itself said, since getJccStat below may overwrite the
    // receipt state and type in frStat.
    lastFrStat = st;
    frStat = lastFrStat;
    if (dopfiscReg && nastrterm && nastrterm->viborFr() != 0) {
        const FrTypeStat ds = dopfiscReg->stat(what);
        if (ds.rc != 0) {
            outFrError(ds.rc, false);
            return ds.rc;
        }
        doplastFrStat = ds;
    }
    if (regChekaItogom)
        getJccStat();
    SysLoad::logText(QStringLiteral("Tellor::getStat rc: %1").arg(frStat.rc));
    return frStat.rc;
}

// Lets the open receipt in memory decide whether a receipt is open and of which type. chekStat and
// chekTip are references into frStat, so the register's copy changes with them; register errors
// waiting alone count as no receipt, giving 0 and 0.
void Tellor::getJccStat()
{
    if (regChekaItogom && pjcc) {
        const bool has = holdsReceipt(pjcc);
        chekStat = has ? 1 : 0;
        chekTip = has ? pjcc->chekType : 0;
    }
    outChekStat();
}

// Not a plain query: with a receipt open it also drops the three kind flags. With none open the
// answer is flVzv; with one open its type decides, so flVzv set and a receipt of type 1 give false
// and leave flVzv cleared. In any other state the answer is false and the flags stay.
bool Tellor::getRegType()
{
    if (chekStat == 0)
        return flVzv;
    if (chekStat == 1) {
        flVzv = flPkp = flPrd = false;
        return chekTip == 3 || chekTip == 5;
    }
    return false;
}

// Resets the flags of the operation being entered; flLastTovKol is not among them and keeps its
// value.
void Tellor::clearFlags()
{
    flStrVvd = flSprDk = flKegOpr = flPkp = flPrd = flVzv = flPi = false;
}

void Tellor::clrPrPkVzFlags()
{
    flPkp = flPrd = flVzv = false;
}

Tellor::LastTellor Tellor::getLastTellor() const
{
    LastTellor r;
    r.nom = lastKasNom;
    r.fio = lastKasFio;
    r.prava = lastKasPrava;
    r.pravaStr = lastKasPravaStr;
    return r;
}

// Joined even when both parts are empty, so with no error recorded the result is a bare line
// break, not an empty string.
QString Tellor::getLastError() const
{
    return lastErrTitle + QStringLiteral("\r\n") + lastErrText;
}

// The count is not stored, only passed on into the new line, so a call with 0 takes the "ФД" mark
// away.
void Tellor::slChangeCntFD(int cntOFD)
{
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::slChangeCntFD: %1").arg(cntOFD));
    if (lblStatus)
        lblStatus->setText(getChekStat(cntOFD));
}

// Does nothing unless flDbg is on; a null list is logged as an empty one.
void Tellor::dbgPrintLObrPsKey(QList<ObrPsKey> *list)
{
    if (!flDbg)
        return;
    SysLoad::logText(QStringLiteral("Tellor::dbgPrintLObrPsKey:"));
    if (!list || list->isEmpty()) {
        SysLoad::logText(QStringLiteral("Пустой список."));
        return;
    }
    for (int i = 0; i < list->size(); ++i)
        SysLoad::logText(QStringLiteral("%1 %2 \"%3\"").arg(i).arg(list->at(i).psKey,
                                                              QString::fromLocal8Bit(list->at(i).data)));
}

namespace {
// A card read as the card reader sends it: every byte as a key press to the
// widget that takes reader input, then the reader's end key.
void putCard(const QByteArray &data, int endKey)
{
    // When no widget takes reader input the card is dropped without a message.
    QWidget *w = pwidScMc.data();
    if (!w)
        return;
    for (char c : data) {
        // The cast through unsigned char keeps bytes above 127 from becoming negative key codes.
        QKeyEvent ev(QEvent::KeyPress, static_cast<unsigned char>(c), Qt::NoModifier,
                     QString(QLatin1Char(c)));
        // Delivered before the call returns, so the event can live on the stack and the bytes
        // arrive in their order.
        QApplication::sendEvent(w, &ev);
    }
    // An end key of 0 means that the card's bytes are sent without one.
    if (endKey != 0) {
        QKeyEvent ev(QEvent::KeyPress, endKey, Qt::NoModifier);
        QApplication::sendEvent(w, &ev);
    }
}
}

void Tellor::koTest1()
{
    putCard(QByteArrayLiteral("065=27980986=82718"), Qt::Key_F34);
}

void Tellor::koTest2()
{
    putCard(QByteArrayLiteral("912=74092567=97501"), Qt::Key_F34);
}

// While kF8toGS1 is false the answer is false in every mode. With it on, mode 9 always gives true,
// and mode 1 does so from 32 characters in numBuf: 31 give false.
bool Tellor::getF8toGS1() const
{
    bool r = false;
    if (kF8toGS1)
        r = kasRegim == 9 || (kasRegim == 1 && numBuf.size() >= kF8Count);
    if (flKeyDbg)
        qDebug() << "Tellor::getF8toGS1:" << r;
    return r;
}

void Tellor::quiet(const QString &name) const
{
    if (flKeyDbg)
        SysLoad::logText(QStringLiteral("Tellor::%1:").arg(name));
}
