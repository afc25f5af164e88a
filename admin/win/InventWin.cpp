/*
 * Runs the inventory count window, where goods are entered by code or bar code, given a quantity
 * and written to the count document. Characters gather in inBuf until a command key uses them;
 * goods are looked for in the document first, then in the directory, and failing both are
 * described on the new-goods page. Goods chosen stay pending until they are written through
 * fileKesh. In the ordinary way the next goods, ITOG or leaving the window can write them. When
 * confirmInput() and sumSame() both hold, the keys go to the PodtvSum methods, where kolvo is the
 * whole total for the line and ITOG alone writes it. A kolvo of -1 means that no quantity has been
 * given, which differs from a quantity of 0.
 */
#include "admin/win/InventWin.h"

#include "admin/KasAdmRpt.h"
#include "common/Globals.h"
#include "common/MoneyArith.h"
#include "common/SysLog.h"
#include "devices/WgNo.h"
#include "directories/SpravTov.h"
#include "directories/SpravWgtBar.h"
#include "directories/TovSearch.h"
#include "exchange/korvex/DusKorvex.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "tables/TabFileUtils.h"
#include "ui/HelpKlav.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/MLabel.h"
#include "ui/PoiskWin.h"
#include "ui/StdKlav.h"
#include "ui/WidGeometry.h"

#include <QApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <limits>

namespace {

const char *const kMain = "Инвентаризация/Осн.окно";
QString mainName() { return QString::fromUtf8(kMain); }

QString keyText(const QByteArray &key)
{
    // The text ends at the first zero byte, so a key padded with zeros gives just its leading
    // characters: "12" followed by two zero bytes becomes "12".
    const int z = key.indexOf('\0');
    return QString::fromLatin1(z >= 0 ? key.left(z) : key);
}

QString kolvoText(qint64 v) { return TabDsr::int64ToStr(v, BinFldDsr::KOLICH, QString()); }
QString summaText(qint64 v) { return TabDsr::int64ToStr(v, BinFldDsr::SUMMA, QString()); }

} // namespace

InventWin::InventWin(const QString &folder, const QString &file, QWidget *parent, bool *ok)
    : Invent(folder, ok)
{
    // A null ok is taken as success of the base class. The file is set before the window is built
    // because setParent puts fileName() into the title.
    bool r = ok ? *ok : true;
    if (r)
        r = setFile(file) && setParent(parent);
    if (ok)
        *ok = r;
}

InventWin::~InventWin()
{
    // The focus watch stops first, so that focus changes during the window's destruction no longer
    // reach slFocusChanged, which uses dlg.
    focusWatch.stop();
    delete helpMain;
    delete dlg.data();
}

QWidget *InventWin::window() const
{
    return dlg.data();
}

int InventWin::exec()
{
    // Without a window the result is the same -1 as for a cancelled one.
    if (!dlg)
        return -1;
    return dlg->exec() == QDialog::Accepted ? 0 : -1;
}

bool InventWin::setParent(QWidget *parent)
{
    // The key table has to be filled first: PoiskWin gets its address and the help window is built
    // from the list made in the same call.
    if (!creKeyToPk(mainName(), &keyTable, &help))
        return false;
    dlg = new PoiskWin(QStringLiteral("InventWin"), &keyTable, parent);
    dlg->setWindowFlags(dlg->windowFlags() | Qt::FramelessWindowHint);
    int top = 0;
    if (parent) {
        resizeWidgetOnParentVI(dlg, parent);
        top = varInfHeight(parent);
        dlg->setGeometry(dlg->x(), top, 600, dlg->height());
    }
    connect(dlg, &PoiskWin::kbkxy, this, &InventWin::kxy);
    connect(dlg, &PoiskWin::snInPsKey, this, &InventWin::slInPsKey);
    connect(this, &InventWin::enter, dlg.data(), &PoiskWin::pbOK_clicked);
    connect(this, &InventWin::esc, dlg.data(), &PoiskWin::pbCancel_clicked);
    focusWatch.start(this, &InventWin::slFocusChanged);

    KbdWid kw;
    QList<PbKeyDescr> winKeys;
    invWin = kw.widkbdWidget(mainName(), QStringLiteral("InvWin"), dlg, nullptr, 0, &winKeys);
    if (invWin.widget) {
        // The window takes the size of its layout, replacing the width set above. Everything
        // placed later, the keyboards, the error window and the centring, relies on this size.
        dlg->resize(invWin.widget->size());
        invWin.widget->show();
    }
    bool helpOk = false;
    helpMain = new HelpKlav(&help, mainName(), dlg, &helpOk, getStdWidthForASA(), QStringLiteral("CENTER"));
    if (!helpOk) {
        delete helpMain;
        helpMain = nullptr;
    }
    KbdWid kb;
    // The 100 given here is what kxy compares with k.k: presses carrying it are looked up in keys,
    // and others go to the standard keyboard.
    osnKlav = kb.kbdWidget(mainName() + QStringLiteral("/Клавиатура"), QStringLiteral("OsnKlav"), dlg, 100, &keys);
    if (osnKlav.widget)
        ldKbd = new LetDigKbd(osnKlav, &keys, mainName() + QStringLiteral("/Клавиатура"), QString(), this);

    QWidget *w = invWin.widget;
    // With no layout widget both lookups return null, so a missing layout is caught by the table
    // of required widgets below.
    auto lineEdit = [w](const char *n) { return w ? w->findChild<QLineEdit *>(QString::fromLatin1(n)) : nullptr; };
    auto label = [w](const char *n) { return w ? w->findChild<QLabel *>(QString::fromLatin1(n)) : nullptr; };
    title = label("Title");
    barCode = lineEdit("BarCode");
    tovCode = lineEdit("TovCode");
    nazv = lineEdit("Nazv");
    cena = lineEdit("Cena");
    kolvoLb = label("Kolvo");
    vsKolvo = label("VsKolvo");
    naSummu = label("NaSummu");
    vvod = lineEdit("Vvod");
    QLabel *lbVsKolvo = label("LbVsKolvo"), *lbNaSummu = label("LbNaSummu");
    lbKolvo = label("LbKolvo");
    lbVvod = label("LbVvod");
    // focusNdx is an index into this list, so the order of the fields matters: 0 is the bar code,
    // 1 the code, 2 the name and 3 the price.
    newFlds = {barCode, tovCode, nazv, cena};

    const int h = dlg->height();
    if (osnKlav.widget)
        osnKlav.widget->move(0, h - osnKlav.widget->height());
    errWin = setErrWin(mainName() + QStringLiteral("/Окно ошибки"), QStringLiteral("ErrWin"), dlg, true, 0);
    if (errWin.win.widget) {
        // The error window sits directly on top of the keyboard, leaving its keys uncovered.
        const int y = osnKlav.widget ? osnKlav.widget->y() : h;
        errWin.win.widget->move(0, y - errWin.win.widget->height());
        if (errWin.message) {
            // Press and release share one slot. The press closes the error, and the release then
            // finds nothing shown and does nothing.
            connect(errWin.message, &MLabel::mousePressLeftButton, this, &InventWin::errClick);
            connect(errWin.message, &MLabel::mouseReleaseLeftButton, this, &InventWin::errClick);
        }
    }
    const struct {
        const char *name;
        QWidget *w;
    } need[] = {{"OsnKlav", osnKlav.widget}, {"ErrWin", errWin.win.widget}, {"Title", title},
                {"BarCode", barCode},       {"TovCode", tovCode},           {"Nazv", nazv},
                {"Cena", cena},             {"Kolvo", kolvoLb},             {"VsKolvo", vsKolvo},
                {"NaSummu", naSummu},       {"Vvod", vvod},                 {"LbKolvo", label("LbKolvo")},
                {"LbVsKolvo", lbVsKolvo},   {"LbNaSummu", lbNaSummu},       {"LbVvod", label("LbVvod")}};
    // The loop does not stop at the first gap, so the log names each missing widget in one go.
    bool all = true;
    for (const auto &n : need)
        if (!n.w) {
            SysLog::logErrT(tr("Нет виджета %1.").arg(QString::fromUtf8(n.name)));
            all = false;
        }
    if (!all) {
        delete dlg.data();
        return false;
    }
    // Kept up to date, never shown.
    for (QWidget *hidden : {static_cast<QWidget *>(vsKolvo), static_cast<QWidget *>(naSummu),
                            static_cast<QWidget *>(lbVsKolvo), static_cast<QWidget *>(lbNaSummu)})
        hidden->hide();
    // Centred across the parent only now that the width is final; the vertical position stays
    // below the parent's top strip.
    if (parent)
        dlg->move((parent->width() - dlg->width()) / 2, dlg->y());
    // The standard keyboard of the new-goods page, laid out once the window
    // has its size.
    stdKlav = new StdKlav(this);
    if (!stdKlav->init(dlg) || !stdKlav->block.widget) {
        SysLog::logErrT(tr("Нет виджета %1.").arg(QStringLiteral("StdKlav")));
        delete dlg.data();
        return false;
    }
    stdKlav->block.widget->setObjectName(QStringLiteral("StdKlav"));
    stdKlav->block.widget->move(0, dlg->height() - stdKlav->block.widget->height());
    stdKlav->fkClear(0);
    stdKlav->setFK(0, 3, tr("Выход"), 18, QString(), QString());
    stdKlav->setFK(11, 3, tr("Отмена"), 18, QString(), QStringLiteral("StdKlSbros"));
    // The window starts on the entry page. allClear writes to the fields, so it has to come after
    // the check that they exist.
    tovWinOtkr();
    allClear();
    searchMode = nastrterm ? nastrterm->poiskTov() : QString();
    // With no settings, or an empty search mode in them, goods are searched in the "код" mode.
    if (searchMode.isEmpty())
        searchMode = QStringLiteral("код");
    title->setText(tr("Инвентаризация %1").arg(fileName()));
    dlg->setFocus();
    return true;
}

void InventWin::install()
{
    KasAdmRpt::inventWin = [](const QString &folder, const QString &file, QWidget *parent) {
        bool ok = false;
        InventWin w(folder, file, parent, &ok);
        if (!ok)
            return -1;
        static_cast<void>(w.exec()); // each count is written as it is entered: how the window ends changes nothing
        w.close();
        return 0;
    };
}

// ---- Keys ----

void InventWin::slInPsKey(InPsKey key)
{
    qDebug() << "Invent::slInPsKey:" << key.pk;
    // Any key takes the error down first. SBROS stops there and drops the input, the quantity and
    // the pending goods; another key goes on to do its normal work.
    if (errShown()) {
        errWinZakr(errWin);
        if (key.pk == QLatin1String("SBROS")) {
            vvodClear();
            kolvo = 0;
            pending = false;
            return;
        }
    }
    if (key.pk == QLatin1String("HELPKLAV")) {
        if (helpMain)
            helpMain->exec();
        return;
    }
    // On the new-goods page the keys serve the four fields: SCANER and ITOG step to the next one,
    // DOPKLAV and VIHOD leave the page with a fresh lookup, and a key with a character code is
    // replayed into the field in focus. value() gives null for an index out of range, so at() is
    // reached with a valid one.
    if (mode == 1) {
        if (key.pk == QLatin1String("SCANER") || key.pk == QLatin1String("ITOG"))
            nextNewTovWid();
        else if (key.pk == QLatin1String("DOPKLAV") || key.pk == QLatin1String("VIHOD"))
            leaveNewPage(true);
        else if (key.pk == QLatin1String("SBROS"))
            pkHandle(key);
        else if (newFlds.value(focusNdx) && key.kod >= 32) {
            QKeyEvent ev(QEvent::KeyPress, key.kod, Qt::NoModifier, QString(QChar(key.kod)));
            QCoreApplication::sendEvent(newFlds.at(focusNdx), &ev);
        }
        return;
    }
    // The end of a scan is renamed to TOVAR, so scanned and typed goods share one branch. The
    // lookup reads inBuf, not the text carried by the key.
    if (key.pk == QLatin1String("SCANER"))
        pkHandle(InPsKey(QStringLiteral("TOVAR"), -1, key.ist, key.txt));
    else
        pkHandle(key);
}

void InventWin::handleStdKey(QKeyEvent *ev)
{
    const int key = ev->key();
    const Qt::KeyboardModifiers mods = ev->modifiers() & ~Qt::KeypadModifier;
    // Ctrl+Escape leaves the page without a lookup: the goods are exactly what the fields say.
    if (key == Qt::Key_Escape && (mods & Qt::ControlModifier)) {
        leaveNewPage(false);
        return;
    }
    if (errShown())
        errWinZakr(errWin);
    // F12 does the work of SBROS on either page, while F35 acts as the goods key on the entry page
    // only.
    if (key == Qt::Key_F12) {
        vvodClear();
        kolvo = 0;
        pending = false;
    } else if (mode == 0 && key == Qt::Key_F35) {
        pkHandle(InPsKey(QStringLiteral("TOVAR"), -1, InPsKey::Scanner, QString()));
    } else {
        newPageKey(ev);
    }
}

// ---- The new-goods page ----

void InventWin::novTov()
{
    // The bar code and code fields are left alone, so what was entered and not found remains as
    // the start of the description.
    ntovWinOtkr();
    inBuf.clear();
    vvod->clear();
    nazv->clear();
    cena->clear();
}

void InventWin::ntovWinOtkr()
{
    openNewPage(entryWidgets(), stdKlav ? stdKlav->block.widget : nullptr, 2);
}

void InventWin::tovWinOtkr()
{
    closeNewPage(entryWidgets(), stdKlav ? stdKlav->block.widget : nullptr, dlg);
}

QList<QWidget *> InventWin::entryWidgets() const
{
    // Opening and closing the new-goods page both take this list, so a widget added here takes
    // part in both.
    return {osnKlav.widget, kolvoLb, lbKolvo, vvod, lbVvod};
}

// Leaving the page: by its "Выход" the goods are what the fields say; by
// ДОП or ВЫХОД the codes typed are looked up once more first. The goods
// described are pending, appended as a new record.
void InventWin::leaveNewPage(bool lookUp)
{
    if (lookUp)
        testNewTov();
    // tovRec is rebuilt from the fields, so goods found by testNewTov count only through the text
    // that it put into them. The fields must be read before anything clears them.
    if (!setNewTovRekv()) {
        // Goods described wrongly are not counted; the error says which field.
        tovWinOtkr();
        pending = false;
        return;
    }
    tovWinOtkr();
    if (lookUp || pending)
        pending = true;
    // A quantity never given becomes one unit. With confirmed summing it stays at -1, and the
    // operator has to enter it before ITOG will write the line.
    if (pending && kolvo == -1 && !(confirmInput() && sumSame())) {
        kolvo = kolvoScale();
        kolvoLb->setText(QStringLiteral("1"));
    }
}

void InventWin::testNewTov()
{
    // The fields take the place of typed input here: entered and codeText are the same two keys
    // that vvodTov prepares. When neither the document nor the directory knows them, the fields
    // stay as typed.
    entered = barCode->text().trimmed().toLatin1();
    codeText = tovCode->text().trimmed().toLatin1();
    int row = -1;
    invFindTov(&row);
    if (row < 0) {
        int found = 0;
        const QByteArray g = tovFindTov(&found);
        if (found <= 0 || g.isEmpty())
            return;
        tovRec = docGoods(g);
    }
    setTovRekv();
}

bool InventWin::setNewTovRekv()
{
    const int len = spravtov && spravtov->tovDsr ? spravtov->tovDsr->recLen : 0;
    // The record starts as zero bytes of the directory's record length, so fields that are not
    // filled below stay zero. Without a directory it is empty.
    tovRec = QByteArray(len, '\0');
    QStringList refused;
    const auto put = [&](const QString &text, BinFldDsr *fld, const QString &what) {
        if (fld && !TabDsr::reprToRec(text, &tovRec, fld, false))
            refused << what;
    };
    if (spravtov) {
        put(barCode->text().trimmed(), spravtov->barcodeFld, tr("штрихкод"));
        put(tovCode->text().trimmed(), spravtov->kodFld, tr("код"));
        put(nazv->text().trimmed(), tovNameFld, tr("название"));
        put(cena->text().trimmed(), spravtov->cenaFld, tr("цена"));
    }
    // Refused fields are gathered before reporting, so a bad code and a bad price give one message
    // ending in "код, цена". On refusal notInDoc and foundRow keep their former values.
    if (!refused.isEmpty()) {
        error(tr("Неверно задан товар: %1.").arg(refused.join(QStringLiteral(", "))));
        return false;
    }
    // Goods described here are always a record of their own.
    notInDoc = true;
    foundRow = -1;
    return true;
}

void InventWin::slFocusChanged(QWidget *old, QWidget *now)
{
    newPageFocusChanged(dlg, old, now);
}

void InventWin::kxy(TypeKXY k)
{
    qDebug() << "Invent::kxy:" << k.k << k.x << k.y;
    // The event made by toKeyEvent belongs to this method and is deleted after use; null means
    // that the press stands for no key.
    if (k.k != 100) {
        QKeyEvent *ev = stdKlav ? stdKlav->toKeyEvent(k) : nullptr;
        if (ev) {
            handleStdKey(ev);
            delete ev;
        }
        return;
    }
    QStringList *pks = getPkList(k, &keys);
    if (pks && !pks->isEmpty())
        pkHandle(InPsKey(pks->first(), -1, InPsKey::Keyboard, QString()));
}

bool InventWin::addChar(const InPsKey &key)
{
    QByteArray add;
    // "00" needs its own branch because the digit test accepts a single character. The limit of
    // 128 keeps out digits of other scripts, which isDigit() also accepts and Latin-1 cannot hold.
    if (key.pk == QLatin1String("PERIOD"))
        add = ".";
    else if (key.pk == QLatin1String("00"))
        add = "00";
    else if (key.pk.size() == 1 && key.pk.at(0).isDigit() && key.pk.at(0).unicode() < 128)
        add = key.pk.toLatin1();
    else if (key.kod >= 32 && key.kod <= 255)
        add = QByteArray(1, char(key.kod));
    else
        return false;
    // The first character of a new entry wipes whatever the field still shows. inBuf holds one
    // Latin-1 byte per character, and the field mirrors it.
    if (inBuf.isEmpty())
        vvod->clear();
    inBuf += add;
    vvod->setText(QString::fromLatin1(inBuf));
    return true;
}

void InventWin::pkHandle(const InPsKey &key)
{
    const QString &pk = key.pk;
    SysLog::logText(QStringLiteral("Invent::pkHandle: ") + pk);
    // This comes before the error is closed, because in confirmed summing the error window may be
    // the prompt for changing the quantity, which has its own keys. Further down, confirmInput()
    // being true therefore implies that sumSame() is false.
    if (confirmInput() && sumSame()) {
        pkHandlePodtvSum(key);
        return;
    }
    if (errShown())
        errWinZakr(errWin);
    if (pk == QLatin1String("SBROS")) {
        vvodClear();
        kolvo = 0;
        pending = false;
        return;
    }
    // Characters are taken before the command names are tried; a false result means that the key
    // is a command.
    if (addChar(key))
        return;
    if (pk == QLatin1String("VIHOD")) {
        // Goods not written keep the window open with the error.
        if (pending && !confirmInput() && !addTovKol())
            return;
        emit esc();
    } else if (pk == QLatin1String("ITOG")) {
        // Digits typed but not yet taken by IZMKOL or UMNOG are dropped here, not counted. kolvo
        // itself survives, and addTovKol writes it.
        vvodClear();
        static_cast<void>(addTovKol()); // the window shows its error; the goods stay to be entered again
    } else if (pk == QLatin1String("IZMKOL")) {
        int v = 0;
        // The new quantity replaces that of the current goods. vvodClear then resets kolvoGiven,
        // so the next goods start again from one unit.
        if (takeKolvo(&v)) {
            kolvo = v;
            vvodClear();
        }
    } else if (pk == QLatin1String("TOVAR")) {
        // With goods pending, new input means the next goods: the old ones are written first, or
        // dropped unwritten when confirmation is required, since ITOG has to confirm them. If
        // writing fails the input stays for another try. With no input the key adds one more unit:
        // goods entered without a quantity stand at one unit, and one further press makes two.
        if (!pending) {
            vvodTov();
        } else if (!inBuf.isEmpty()) {
            if (confirmInput()) {
                pending = false;
                vvodTov();
            } else if (addTovKol()) {
                vvodTov();
            }
        } else {
            int more = 0;
            if (kolvoSum(qMax(kolvo, 0), kolvoScale(), &more)) {
                kolvo = more;
                kolvoLb->setText(kolvoText(kolvo));
            }
        }
    } else if (pk == QLatin1String("UMNOG")) {
        // The quantity about to be read belongs to the next goods, so the pending ones are written
        // while kolvo is still theirs.
        if (pending && !confirmInput() && !addTovKol())
            return;
        int v = 0;
        if (takeKolvo(&v)) {
            kolvo = v;
            inBuf.clear();
            vvod->clear();
            // The flag makes vvodTov keep this quantity instead of setting one unit. The input is
            // cleared by hand above because vvodClear would reset the flag.
            kolvoGiven = true;
        }
    } else if (pk == QLatin1String("DOPKLAV")) {
        ntovWinOtkr();
        inBuf.clear();
        vvod->clear();
    } else if (pk == QLatin1String("VNIZ") || pk == QLatin1String("VVERH")) {
        inBuf.clear();
        vvod->clear();
    } else if (pk == QLatin1String("OTMCHEK")) {
        clearGoods();
        inBuf.clear();
        vvod->clear();
        pending = false;
    }
}

// The quantity typed, else the scale's weight; a failure keeps the quantity.
bool InventWin::takeKolvo(int *v)
{
    if (!inBuf.isEmpty()) {
        bool ok = false;
        const int q = TabDsr::strToInt(QString::fromLatin1(inBuf), BinFldDsr::KOLICH, &ok);
        // Zero is accepted as a quantity; addTovKol later treats it as nothing to write. Negative
        // numbers and text are refused, and the input stays.
        if (!ok || q < 0) {
            error(tr("Количество не число."));
            return false;
        }
        kolvoLb->setText(QString::fromLatin1(inBuf));
        *v = q;
        return true;
    }
    // When no scale is connected a WgNo object takes its place, so the reading and its error text
    // go through the same calls.
    WgNo none;
    Wgt *scale = vesi ? vesi : &none;
    bool ok = false;
    const int w = scale->getVes(&ok);
    if (!ok) {
        error(tr("Весы: %1").arg(scale->getErrText()));
        return false;
    }
    kolvoLb->setText(kolvoText(w));
    *v = w;
    return true;
}

// ---- Goods ----

void InventWin::vvodTov()
{
    if (inBuf.isEmpty()) {
        error(tr("Нет штрихкода/кода."));
        return;
    }
    entered = inBuf;
    const int kodMaxLen = spravtov ? spravtov->kodMaxLen : 0;
    // Input longer than the longest code can only be a bar code, possibly one with a weight in it.
    // Shorter input is kept under both keys, to be found as either. If codes had at most 6
    // characters, a 13-digit entry would leave codeText to testVes, while "1234" would fill both.
    // Without a directory the limit is 0 and any input counts as a bar code.
    if (entered.size() > kodMaxLen) {
        codeText.clear();
        if (!testVes())
            return;
    } else {
        codeText = entered;
        tovCode->setText(keyText(codeText));
    }
    barCode->setText(QString::fromLatin1(inBuf));
    // testVes has to run before this point: a weight read from the bar code sets kolvoGiven and so
    // is not overwritten by one unit.
    if (!kolvoGiven) {
        kolvoLb->setText(QStringLiteral("1"));
        kolvo = kolvoScale();
    }
    int row = -1;
    const QByteArray inDoc = invFindTov(&row);
    qDebug() << "Invent::vvodTov:" << entered << codeText << searchMode << row;
    if (row >= 0) {
        pending = true;
    } else {
        int found = 0;
        const QByteArray g = tovFindTov(&found);
        qDebug() << "Invent::vvodTov tov:" << found << g.size();
        // Goods unknown everywhere are pending already while the page is open; leaveNewPage then
        // builds their record or drops them.
        if (found <= 0 || g.isEmpty()) {
            // Found nowhere: described on the spot, pending as they are.
            pending = true;
            novTov();
            return;
        }
        tovRec = docGoods(g);
        pending = true;
    }
    setTovRekv();
    vvodClear();
}

bool InventWin::testVes()
{
    int weight = -1;
    QString why;
    // The call may change both entered and codeText, so the searches that follow use its result. A
    // weight still at -1 means that the bar code carries none, and the quantity is left alone.
    if (!TovSearch::weightBarcode(&entered, &codeText, kolvoGiven, tr("Инвентаризация товара"), &weight, &why)) {
        error(why);
        return false;
    }
    if (weight != -1) {
        kolvo = weight;
        kolvoLb->setText(kolvoText(weight));
        kolvoGiven = true;
    }
    return true;
}

QByteArray InventWin::invFindTov(int *row)
{
    // The state is set to "not in the document" first, so each way out without a match leaves
    // notInDoc and foundRow in agreement.
    notInDoc = true;
    *row = -1;
    foundRow = -1;
    if (!fileKesh || !docDsr())
        return QByteArray();
    // The keys are converted to the form that the fields have inside a record, since findBin
    // compares record bytes.
    const QByteArray bar = barcodeFld ? TabDsr::reprToByteArray(keyText(entered), barcodeFld) : QByteArray();
    const QByteArray kod = kodFld ? TabDsr::reprToByteArray(keyText(codeText), kodFld) : QByteArray();
    const QPair<QByteArray, BinFldDsr *> byKod(kod, kodFld), byBar(bar, barcodeFld);
    QList<QPair<QByteArray, BinFldDsr *>> order;
    for (TovSearch::Key k : TovSearch::order(searchMode, !codeText.isEmpty()))
        order << (k == TovSearch::ByCode ? byKod : byBar);
    // The first key that matches ends the search; a key whose field the document lacks is skipped.
    for (const auto &o : qAsConst(order)) {
        if (!o.second)
            continue;
        int count = 0, r = -1;
        const QByteArray rec =
            fileKesh->findBin(path(), docDsr()->recLen, o.first, o.second, &count, &r, 0, rez_firstrec, cmp_beg);
        if (count > 0 && r >= 0) {
            foundRec = rec;
            foundRow = r;
            *row = r;
            notInDoc = false;
            // The goods part is cut out of the document line, so the price used later is the one
            // recorded there. Without a directory the length is -1 and everything up to the end of
            // the line is taken.
            tovRec = foundRec.mid(tovarFld->offset, spravtov && spravtov->tovDsr ? spravtov->tovDsr->recLen : -1);
            return rec;
        }
    }
    return QByteArray();
}

QByteArray InventWin::tovFindTov(int *found)
{
    return TovSearch::inDirectory(searchMode, entered, codeText, found);
}

void InventWin::setTovRekv()
{
    const QString fmt = QStringLiteral("0,r, ");
    QByteArray g = tovRec;
    nazv->setText(tovNameFld ? TabDsr::reprFromRec(&g, tovNameFld, fmt).trimmed() : QString());
    cena->setText(spravtov ? summaText(spravtov->cenaFromRecord(g)) : QString());
    tovCode->setText(spravtov ? spravtov->kodFromRecord(g).trimmed() : QString());
    barCode->setText(spravtov ? spravtov->barcodeFromRecord(g).trimmed() : QString());
    QByteArray r = foundRec;
    // The zeros are needed for goods outside the document: foundRec is not cleared by a failed
    // search and may still hold the line of earlier goods.
    vsKolvo->setText(notInDoc ? kolvoText(0) : kolvoText(TabDsr::intFromRec(&r, kolvoFld)));
    naSummu->setText(notInDoc ? summaText(0) : summaText(TabDsr::int64FromRec(&r, summaFld)));
}

bool InventWin::addTovKol()
{
    if (!pending) {
        error(tr("Товара не введён."));
        return false;
    }
    // Goods with no quantity given take one unit; a quantity of 0 or below
    // is no count: nothing is written.
    const int q = kolvo == -1 ? kolvoScale() : kolvo;
    // Dropping goods with nothing to count is reported as success, so that the caller goes on to
    // the next goods or closes the window.
    if (q <= 0) {
        pending = false;
        clearGoods();
        return true;
    }
    // A quantity or an amount beyond what the record holds is refused; the
    // goods stay pending for another quantity.
    bool ok = false;
    const int price = spravtov ? spravtov->cenaFromRecord(tovRec) : 0;
    int summa = 0;
    // A new line is appended when equal goods are not summed or the document has none. Otherwise
    // the found line is replaced by the sum: with 2 units recorded and 3 counted it holds 5, and
    // the amount is worked out anew for all 5.
    if (!sumSame() || notInDoc) {
        if (!lineSumma(price, q, &summa))
            return false;
        ok = fileKesh->dobRec(path(), docRec(tovRec, q, summa));
    } else {
        QByteArray rec = foundRec;
        int total = 0;
        if (!kolvoSum(TabDsr::intFromRec(&rec, kolvoFld), q, &total) || !lineSumma(price, total, &summa))
            return false;
        TabDsr::intToRec(total, &rec, kolvoFld);
        TabDsr::int64ToRec(summa, &rec, summaFld);
        ok = fileKesh->setRec(path(), foundRow, rec);
    }
    // From here the goods no longer count as pending, whether or not the write succeeded; the
    // refusals above return earlier and keep them.
    pending = false;
    if (!ok) {
        error(tr("Ошибка записи товара."));
        return false;
    }
    clearGoods();
    return true;
}

bool InventWin::kolvoSum(int a, int b, int *sum)
{
    // The sum is made in 64 bits, because int overflow is undefined and could not be tested
    // afterwards. 2147483647 plus 1 gives 2147483648, which is above the int limit and is refused
    // with sum left untouched.
    const qint64 s = qint64(a) + b;
    if (s > std::numeric_limits<int>::max() || s < std::numeric_limits<int>::min()) {
        error(tr("Количество строки превышает максимально допустимое."));
        return false;
    }
    *sum = static_cast<int>(s);
    return true;
}

bool InventWin::lineSumma(int price, int q, int *summa)
{
    bool ok = false;
    // The amount is handed over only when the multiplication reports success, so the caller's
    // value is unchanged after an error.
    const int s = cenaUMNkolvo(price, q, &ok, 0);
    if (!ok) {
        error(tr("Сумма строки превышает максимально допустимую."));
        return false;
    }
    *summa = s;
    return true;
}

void InventWin::clearGoods()
{
    // Only the display is emptied. kolvo, pending and the records found keep their values, and
    // callers reset those they need to.
    for (QLineEdit *le : {barCode, tovCode, nazv, cena})
        le->clear();
    for (QLabel *l : {kolvoLb, vsKolvo, naSummu})
        l->clear();
}

void InventWin::vvodClear()
{
    inBuf.clear();
    vvod->clear();
    // Resetting the flag is what separates this from clearing inBuf and the field by hand, as is
    // done where a given quantity must still apply.
    kolvoGiven = false;
    if (dlg)
        dlg->setFocus();
}

void InventWin::allClear()
{
    clearGoods();
    vvodClear();
    // -1 marks the quantity as not given; 0 would read as a quantity entered.
    kolvo = -1;
    pending = false;
    izmKolPrompt = false;
}

// ---- Messages ----

bool InventWin::errShown() const
{
    return errWin.win.widget && errWin.win.widget->isVisible();
}

void InventWin::error(const QString &text)
{
    // The flag makes errClick ignore clicks that arrive while the window is being opened, so the
    // message is not closed at once.
    errOpening = true;
    errWinOtkr(1, text, tr("Нажмите клавишу 'С/Отмена'"), errWin, true);
    errOpening = false;
}

void InventWin::errClick()
{
    if (errOpening || !errShown())
        return;
    // A click on the prompt for changing the quantity cancels the change, as SBROS does there, and
    // drops the typed number.
    if (izmKolPrompt) {
        izmKolPrompt = false;
        inBuf.clear();
        vvod->clear();
    }
    errWinZakr(errWin);
}

// ---- Confirmed summing: the quantity shown is the total the document will
// hold, written only on ИТОГ ----

void InventWin::pkHandlePodtvSum(const InPsKey &key)
{
    const QString &pk = key.pk;
    SysLog::logText(QStringLiteral("Invent::pkHandlePodtvSum: ") + pk);
    // While the prompt is open only SBROS and ITOG work. The new quantity must have been typed
    // before IZMKOL, which leaves inBuf alone for this purpose; with nothing typed the scale is
    // read.
    if (izmKolPrompt) {
        if (pk == QLatin1String("SBROS")) {
            izmKolPrompt = false;
            errWinZakr(errWin);
            inBuf.clear();
            vvod->clear();
        } else if (pk == QLatin1String("ITOG")) {
            izmKolPodtvSum();
            izmKolPrompt = false;
            // On a failure the same window now shows the new error, so it has to stay open.
            if (!izmKolErr)
                errWinZakr(errWin);
        }
        return;
    }
    if (errShown())
        errWinZakr(errWin);
    // SBROS drops just the typed characters here; the chosen goods and their total remain.
    if (pk == QLatin1String("SBROS")) {
        inBuf.clear();
        vvod->clear();
        return;
    }
    if (addChar(key))
        return;
    if (pk == QLatin1String("VIHOD")) {
        // Pending goods are never written on the way out in this mode: either the exit is refused
        // or they are left behind.
        if (pending && exitBan())
            error(tr("Товар не записан, выход запрещён."));
        else
            emit esc();
    } else if (pk == QLatin1String("ITOG")) {
        itogPodtvSum();
    } else if (pk == QLatin1String("TOVAR")) {
        // New goods cannot replace pending ones; ITOG or OTMCHEK has to finish those first.
        // Without input the key adds one unit to the total.
        if (pending && !inBuf.isEmpty()) {
            error(tr("Товар уже выбран."));
        } else if (pending) {
            int more = 0;
            if (kolvoSum(qMax(kolvo, 0), kolvoScale(), &more)) {
                kolvo = more;
                kolvoLb->setText(kolvoText(kolvo));
            }
        } else {
            vvodTovPodtvSum();
        }
    } else if (pk == QLatin1String("IZMKOL")) {
        error(tr("Для изменения суммарного количества нажмите клавишу ИТОГ") + QStringLiteral("\r\n")
              + tr(".Для отмены изменения количества нажмите клавишу С."));
        izmKolPrompt = true;
    } else if (pk == QLatin1String("UMNOG")) {
        int v = 0;
        int more = 0;
        // The quantity is added to the total, not put in its place: 5 units and a typed 2 give 7.
        // An unset -1 counts as 0, so the first quantity stands as typed.
        if (takeKolvo(&v) && kolvoSum(qMax(kolvo, 0), v, &more)) {
            kolvo = more;
            kolvoLb->setText(kolvoText(kolvo));
            inBuf.clear();
            vvod->clear();
            kolvoGiven = true;
        }
    } else if (pk == QLatin1String("DOPKLAV")) {
        ntovWinOtkr();
        inBuf.clear();
        vvod->clear();
    } else if (pk == QLatin1String("OTMCHEK")) {
        allClear();
    }
}

void InventWin::vvodTovPodtvSum()
{
    if (inBuf.isEmpty()) {
        error(tr("Нет штрихкода/кода."));
        return;
    }
    entered = inBuf;
    const int kodMaxLen = spravtov ? spravtov->kodMaxLen : 0;
    if (entered.size() > kodMaxLen) {
        codeText.clear();
        if (!testVes())
            return;
    } else {
        codeText = entered;
        tovCode->setText(keyText(codeText));
    }
    barCode->setText(QString::fromLatin1(inBuf));
    int row = -1;
    invFindTov(&row);
    if (row < 0) {
        // No single unit is assumed in this mode. The quantity stays unset and is shown as a blank
        // until the operator gives one.
        if (!kolvoGiven) {
            kolvoLb->setText(QStringLiteral(" "));
            kolvo = -1;
        }
        int found = 0;
        const QByteArray g = tovFindTov(&found);
        if (found <= 0 || g.isEmpty()) {
            pending = true;
            novTov();
            return;
        }
        tovRec = docGoods(g);
    }
    pending = true;
    setTovRekvPodtvSum();
    // Cleared by hand so that kolvoGiven is kept, which vvodClear would reset.
    inBuf.clear();
    vvod->clear();
}

void InventWin::setTovRekvPodtvSum()
{
    setTovRekv();
    if (notInDoc) {
        kolvoLb->setText(kolvo == -1 ? QStringLiteral(" ") : kolvoText(kolvo));
        return;
    }
    const int recorded = TabDsr::intFromRec(&foundRec, kolvoFld);
    // A total beyond what the record holds stays at the recorded quantity.
    int total = recorded;
    // The total is the recorded quantity plus the one given beforehand: 10 recorded and 3 given
    // show 13, and with nothing given it is 10.
    if (kolvoGiven && kolvo > 0 && !kolvoSum(recorded, kolvo, &total))
        total = recorded;
    kolvo = total;
    // Only the copy in memory changes here; the document is written by itogPodtvSum.
    TabDsr::intToRec(kolvo, &foundRec, kolvoFld);
    kolvoLb->setText(kolvoText(kolvo));
}

void InventWin::itogPodtvSum()
{
    if (!pending) {
        error(tr("Товара не введён."));
        return;
    }
    // A number still in the field is added to the total before writing: 5 units and a typed 2
    // write 7, and with the total unset the 2 stands alone. A typed 0 abandons the goods without
    // writing, and so does an empty field with no positive total.
    if (!inBuf.isEmpty()) {
        bool ok = false;
        const int v = TabDsr::strToInt(QString::fromLatin1(inBuf), BinFldDsr::KOLICH, &ok);
        if (!ok || v < 0) {
            error(tr("Количество не число."));
            return;
        }
        if (v == 0) {
            allClear();
            return;
        }
        int total = v;
        if (kolvo != -1 && !kolvoSum(kolvo, v, &total))
            return;
        kolvo = total;
    } else if (kolvo <= 0) {
        allClear();
        return;
    }
    bool ok = false;
    const int price = spravtov ? spravtov->cenaFromRecord(tovRec) : 0;
    int summa = 0;
    if (!lineSumma(price, kolvo, &summa))
        return;
    if (notInDoc) {
        ok = fileKesh->dobRec(path(), docRec(tovRec, kolvo, summa));
    } else {
        // kolvo already includes what was recorded, so it replaces the quantity of the line.
        // Adding it, as addTovKol does with its count, would count the old part twice.
        QByteArray rec = foundRec;
        TabDsr::intToRec(kolvo, &rec, kolvoFld);
        TabDsr::int64ToRec(summa, &rec, summaFld);
        ok = fileKesh->setRec(path(), foundRow, rec);
    }
    if (!ok) {
        pending = false;
        error(tr("Ошибка записи товара."));
        return;
    }
    allClear();
}

void InventWin::izmKolPodtvSum()
{
    izmKolErr = false;
    int v = 0;
    // takeKolvo has already shown its error, and izmKolErr tells the key handler to leave it on
    // screen.
    if (!takeKolvo(&v)) {
        izmKolErr = true;
        return;
    }
    // The number replaces the whole total: 5 units with a typed 3 become 3. Nothing is written
    // until ITOG is pressed again.
    kolvo = v;
    kolvoLb->setText(kolvoText(kolvo));
    inBuf.clear();
    vvod->clear();
}
