#include "directories/win/PrihodWin.h"

#include "exchange/korvex/DusKorvex.h"

#include "common/Globals.h"
#include "common/MoneyArith.h"
#include "common/SysLog.h"
#include "devices/WgNo.h"
#include "directories/SpravTov.h"
#include "directories/SpravWgtBar.h"
#include "directories/TovSearch.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "ui/HelpKlav.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/LineEdit.h"
#include "ui/PoiskWin.h"
#include "ui/StdKlav.h"
#include "ui/WidGeometry.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

const char *const kMain = "Приём товара/Осн.окно";
const char *const kDop = "Приём товара/Доп.окно";

QString mainName() { return QString::fromUtf8(kMain); }

// The text of a key up to its first zero byte.
QString keyText(const QByteArray &key)
{
    const int z = key.indexOf('\0');
    return QString::fromLatin1(z >= 0 ? key.left(z) : key);
}

QString kolvoText(qint64 v)
{
    return TabDsr::int64ToStr(v, BinFldDsr::KOLICH, QString());
}

QString summaText(qint64 v)
{
    return TabDsr::int64ToStr(v, BinFldDsr::SUMMA, QString());
}

} // namespace

PrihodWin::PrihodWin(const QString &folder, bool *ok, QObject *parent) : Prihod(folder, ok, parent) {}

PrihodWin::~PrihodWin()
{
    focusWatch.stop();
    delete helpMain;
    delete helpNewWin;
    delete dlg.data();
}

QWidget *PrihodWin::window() const
{
    return dlg.data();
}

bool PrihodWin::prihod(const QString &file, const QString &titleText, QWidget *parent, int width,
                       const QString &align)
{
    reqWidth = width;
    reqAlign = align;
    // The last message names the act that cannot be opened.
    if (!setFile(file))
        return false;
    const bool built = dlg;
    if (!built && !setParent(parent))
        return false;
    // Every act opens with its own title and a clear entry: nothing pending
    // of the act before comes into it.
    if (built) {
        resetEntry();
        for (QLineEdit *le : {barCode, tovCode, nazv, cena, tKolvo})
            le->clear();
        fKolvo->clear();
        fSumma->clear();
        tovWinOtkr();
    }
    title->setText(titleText);
    setWidgetPointSizePoText(title, titleText, 8);
    dlg->show();
    return true;
}

int PrihodWin::exec()
{
    if (!dlg)
        return -1;
    return dlg->exec() == QDialog::Accepted ? 0 : -1;
}

QWidget *PrihodWin::setParent(QWidget *parent)
{
    if (!creKeyToPk(mainName(), &keyTable, &help)
        || !creKeyToPk(QString::fromUtf8(kDop), &dopKeyTable, &helpNew))
        return nullptr;

    dlg = new PoiskWin(QStringLiteral("PrihodWin"), &keyTable, parent);
    dlg->setWindowFlags(dlg->windowFlags() | Qt::FramelessWindowHint);
    int top = 0;
    if (parent) {
        resizeWidgetOnParentVI(dlg, parent);
        top = varInfHeight(parent);
        dlg->setGeometry(dlg->x(), top, 600, dlg->height());
    }
    connect(dlg, &PoiskWin::kbkxy, this, &PrihodWin::kxy);
    connect(dlg, &PoiskWin::snInPsKey, this, &PrihodWin::slInPsKey);
    connect(this, &Prihod::enter, dlg.data(), &PoiskWin::pbOK_clicked);
    connect(this, &Prihod::esc, dlg.data(), &PoiskWin::pbCancel_clicked);
    focusWatch.start(this, &PrihodWin::slFocusChanged);

    KbdWid kw;
    QList<PbKeyDescr> winKeys;
    prhWin = kw.widkbdWidget(mainName(), QStringLiteral("PrhWin"), dlg, nullptr, 0, &winKeys);
    if (prhWin.widget) {
        dlg->resize(prhWin.widget->size());
        prhWin.widget->show();
    }
    bool ok = false;
    helpMain = new HelpKlav(&help, mainName(), dlg, &ok, 0, QStringLiteral("CENTER"));
    if (!ok) {
        delete helpMain;
        helpMain = nullptr;
    }
    helpNewWin = new HelpKlav(&helpNew, QString::fromUtf8(kDop), dlg, &ok, 0, QStringLiteral("CENTER"));
    if (!ok) {
        delete helpNewWin;
        helpNewWin = nullptr;
    }
    KbdWid kb;
    osnKlav = kb.kbdWidget(mainName() + QStringLiteral("/Клавиатура"), QStringLiteral("OsnKlav"), dlg, kbdNum,
                           &keys);
    if (osnKlav.widget)
        ldKbd = new LetDigKbd(osnKlav, &keys, mainName() + QStringLiteral("/Буквы"), QString(), this);

    QWidget *w = prhWin.widget;
    auto lineEdit = [w](const char *n) {
        return w ? w->findChild<QLineEdit *>(QString::fromLatin1(n)) : nullptr;
    };
    auto label = [w](const char *n) { return w ? w->findChild<QLabel *>(QString::fromLatin1(n)) : nullptr; };
    title = label("Title");
    barCode = lineEdit("BarCode");
    tovCode = lineEdit("TovCode");
    nazv = lineEdit("Nazv");
    cena = lineEdit("Cena");
    tKolvo = lineEdit("TKolvo");
    fKolvo = label("FKolvo");
    fSumma = label("FSumma");
    vvod = lineEdit("Vvod");
    lbFKolvo = label("LbFKolvo");
    lbTKolvo = label("LbTKolvo");
    lbFSumma = label("LbFSumma");
    lbVvod = label("LbVvod");
    newFlds = {barCode, tovCode, nazv, cena, tKolvo};
    for (QLineEdit *le : qAsConst(newFlds))
        if (auto *l = qobject_cast<LineEdit *>(le))
            connect(l, &LineEdit::sgHelp, this, &PrihodWin::slNewTovHelp);

    const int h = dlg->height();
    if (osnKlav.widget)
        osnKlav.widget->move(0, h - osnKlav.widget->height());
    errWin = setErrWin(mainName() + QStringLiteral("/Окно ошибки"), QStringLiteral("ErrWin"), dlg, true, 0);
    if (errWin.win.widget) {
        errWin.win.widget->setObjectName(QStringLiteral("ErrWin"));
        const int y = osnKlav.widget ? osnKlav.widget->y() : h;
        errWin.win.widget->move(0, y - errWin.win.widget->height());
        errWin.win.widget->installEventFilter(this);
        for (QWidget *c : errWin.win.widget->findChildren<QWidget *>())
            c->installEventFilter(this);
    }

    const struct {
        const char *name;
        QWidget *w;
    } need[] = {{"OsnKlav", osnKlav.widget}, {"ErrWin", errWin.win.widget},
                {"Title", title},           {"BarCode", barCode},       {"LbBarCode", label("LbBarCode")},
                {"TovCode", tovCode},       {"LbTovCode", label("LbTovCode")}, {"Nazv", nazv},
                {"LbNazv", label("LbNazv")}, {"Cena", cena},            {"LbCena", label("LbCena")},
                {"TKolvo", tKolvo},         {"LbTKolvo", lbTKolvo},     {"FKolvo", fKolvo},
                {"LbFKolvo", lbFKolvo},     {"FSumma", fSumma},         {"LbFSumma", lbFSumma},
                {"Vvod", vvod},             {"LbVvod", lbVvod}};
    bool all = true;
    for (const auto &n : need) {
        if (!n.w) {
            SysLog::logErrT(tr("Нет виджета %1.").arg(QString::fromUtf8(n.name)));
            all = false;
        }
    }
    if (!all) {
        delete dlg.data();
        return nullptr;
    }

    // Scaled up to the room it is given, never down.
    const float fx = reqWidth > dlg->width() ? float(reqWidth) / dlg->width() : 1.0f;
    const int room = parent ? parent->height() - top : 0;
    const float fy = room > dlg->height() ? float(room) / dlg->height() : 1.0f;
    if (fx != 1.0f || fy != 1.0f) {
        Widget whole;
        whole.widget = dlg;
        resizeAllWidgetInWidK(&whole, fx, fy, QString(), true);
    }
    if (reqAlign == QLatin1String("CENTER") && parent)
        dlg->move((parent->width() - dlg->width()) / 2, dlg->y());

    // The standard keyboard is laid out for the screen by itself: it is built
    // once the window has its size.
    stdKlav = new StdKlav(this);
    if (!stdKlav->init(dlg) || !stdKlav->block.widget) {
        SysLog::logErrT(tr("Нет виджета %1.").arg(QStringLiteral("StdKlav")));
        delete dlg.data();
        return nullptr;
    }
    stdKlav->block.widget->setObjectName(QStringLiteral("StdKlav"));
    stdKlav->block.widget->move(0, dlg->height() - stdKlav->block.widget->height());

    fkState = stdKlav->fkReset(0);
    setNewFk();
    tovWinOtkr();
    vvodClear();
    tovEntered = false;
    searchMode = nastrterm ? nastrterm->poiskTov() : QString();
    if (searchMode.isEmpty())
        searchMode = QStringLiteral("код");  // the setting's default
    dlg->setFocus();
    return dlg;
}

void PrihodWin::setNewFk()
{
    fkVihod = Qt::Key_Escape | Qt::ControlModifier;
    fkOtmena = Qt::Key_F12;
    stdKlav->setFK(0, 1, tr("Выход"), 12, QString(), QString());
    stdKlav->setFK(12, 1, tr("Отмена"), 12, QString(), QStringLiteral("StdKlSbros"));
}

// ---------------------------------------------------------------------------
// Modes and focus

void PrihodWin::tovWinOtkr()
{
    closeNewPage({osnKlav.widget, fKolvo, lbFKolvo, tKolvo, lbTKolvo, fSumma, lbFSumma, vvod, lbVvod},
                 stdKlav ? stdKlav->block.widget : nullptr, dlg);
}

void PrihodWin::ntovWinOtkr()
{
    // The typed quantity stays in sight: it is one of the page's fields.
    openNewPage({osnKlav.widget, fKolvo, lbFKolvo, fSumma, lbFSumma, vvod, lbVvod},
                stdKlav ? stdKlav->block.widget : nullptr, 2);
}

void PrihodWin::novPrh()
{
    ntovWinOtkr();
    inBuf.clear();
    vvod->clear();
    nazv->clear();
    cena->clear();
}

void PrihodWin::slFocusChanged(QWidget *old, QWidget *now)
{
    newPageFocusChanged(dlg, old, now);
}

// ---------------------------------------------------------------------------
// Keys

void PrihodWin::slInPsKey(InPsKey key)
{
    if (errShown()) {
        closeErr();
        if (key.pk == QLatin1String("SBROS")) {
            resetEntry();
            return;
        }
    }
    const QString &pk = key.pk;
    if (pk == QLatin1String("HELPKLAV")) {
        if (helpMain)
            helpMain->exec();
        else
            pkHandle(key);
        return;
    }
    if (mode == 0) {
        if (pk == QLatin1String("SCANER"))
            pkHandle(InPsKey(QStringLiteral("TOVAR"), -1, key.ist, key.txt));
        else
            pkHandle(key);
        return;
    }
    if (pk == QLatin1String("SCANER") || pk == QLatin1String("ITOG"))
        nextNewTovWid();
    else if (pk == QLatin1String("VIHOD"))
        pkHandle(InPsKey(QStringLiteral("DOPKLAV"), -1, key.ist, key.txt));
    else
        pkHandle(key);
}

void PrihodWin::kxy(TypeKXY k)
{
    if (k.k == kbdNum) {
        QStringList *pks = getPkList(k, &keys);
        if (pks && !pks->isEmpty())
            pkHandle(InPsKey(pks->first(), -1, InPsKey::Keyboard, QString()));
        return;
    }
    QKeyEvent *ev = stdKlav ? stdKlav->toKeyEvent(k) : nullptr;
    if (!ev)
        return;
    handleStdKey(ev);
    delete ev;
}

void PrihodWin::handleStdKey(QKeyEvent *ev)
{
    const int key = ev->key();
    const Qt::KeyboardModifiers mods = ev->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Escape && (mods & Qt::ControlModifier)) {
        if (setNewPrhRekv())
            tovWinOtkr();
        return;
    }
    if (errShown())
        closeErr();
    if (key == Qt::Key_F12)
        resetEntry();
    else if (key == Qt::Key_F35 && mode == 0)
        pkHandle(InPsKey(QStringLiteral("TOVAR"), -1, InPsKey::Keyboard, QString()));
    else
        newPageKey(ev);
}

void PrihodWin::resetEntry()
{
    inBuf.clear();
    vvod->clear();
    kolSet = false;
    pendF = 0;
    pendT = 0;
    tovEntered = false;
}

void PrihodWin::vvodClear()
{
    inBuf.clear();
    vvod->clear();
}

bool PrihodWin::addChar(const InPsKey &key)
{
    QByteArray add;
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
    if (inBuf.isEmpty())
        vvod->clear();
    inBuf += add;
    vvod->setText(QString::fromLatin1(inBuf));
    return true;
}

void PrihodWin::pkHandle(const InPsKey &key)
{
    qDebug() << "Prihod::pkHandle:" << key.pk << key.kod;
    if (errShown())
        closeErr();
    const QString &pk = key.pk;
    if (pk == QLatin1String("SBROS")) {
        resetEntry();
        return;
    }
    if (addChar(key))
        return;
    if (pk == QLatin1String("VIHOD")) {
        // A line that could not be written keeps the window open with its
        // error.
        if (tovEntered && !confirmInput && !addTovKol())
            return;
        emit esc();
    } else if (pk == QLatin1String("ITOG")) {
        static_cast<void>(addTovKol()); // a failure shows its own error; nothing follows here
    } else if (pk == QLatin1String("IZMKOL")) {
        int q = 0;
        if (takeKolvo(&q))
            pendF = pendT = q;
        vvodClear();
    } else if (pk == QLatin1String("TOVAR")) {
        if (!tovEntered) {
            vvodTov();
        } else if (!inBuf.isEmpty()) {
            if (confirmInput)
                vvodTov();
            else if (addTovKol())
                vvodTov();
        } else {
            pendF += kolvoScale();
            pendT += kolvoScale();
            showKolvo(fKolvo, pendF);
            tKolvo->setText(kolvoText(pendT));
        }
    } else if (pk == QLatin1String("UMNOG")) {
        if (tovEntered && !confirmInput && !addTovKol())
            return;
        int q = 0;
        if (takeKolvo(&q)) {
            pendF = pendT = q;
            vvodClear();
            kolSet = true;
        }
    } else if (pk == QLatin1String("DOPKLAV")) {
        if (mode == 1) {
            if (setNewPrhRekv())
                tovWinOtkr();
        } else {
            ntovWinOtkr();
            vvodClear();
        }
    } else if (pk == QLatin1String("VNIZ") || pk == QLatin1String("VVERH")) {
        vvodClear();
    } else if (pk == QLatin1String("OTMCHEK")) {
        for (QLineEdit *le : {barCode, tovCode, nazv, cena, tKolvo})
            le->clear();
        fKolvo->clear();
        fSumma->clear();
        vvodClear();
        tovEntered = false;
    }
}

// The quantity typed, or the scale's weight when nothing was typed; shown in
// both quantity fields. A failure leaves every quantity as it was.
bool PrihodWin::takeKolvo(int *kolvo)
{
    if (!inBuf.isEmpty()) {
        bool ok = false;
        const qint64 v = TabDsr::strToInt64(QString::fromLatin1(inBuf), BinFldDsr::KOLICH, &ok);
        if (!ok || v < 0 || v > INT_MAX) {
            error(tr("Количество не число."));
            return false;
        }
        fKolvo->setText(QString::fromLatin1(inBuf));
        tKolvo->setText(QString::fromLatin1(inBuf));
        *kolvo = int(v);
        return true;
    }
    WgNo none;
    Wgt *scale = vesi ? vesi : &none;
    bool ok = false;
    const int v = scale->getVes(&ok);
    if (!ok) {
        error(tr("Весы: %1").arg(scale->getErrText()));
        return false;
    }
    showKolvo(fKolvo, v);
    tKolvo->setText(kolvoText(v));
    *kolvo = v;
    return true;
}

void PrihodWin::showKolvo(QLabel *l, int v) const
{
    l->setText(kolvoText(v));
}

// ---------------------------------------------------------------------------
// Goods

void PrihodWin::vvodTov()
{
    if (inBuf.isEmpty()) {
        error(tr("Нет штрихкода/кода."));
        return;
    }
    barKey = inBuf;
    const int kodMaxLen = spravtov ? spravtov->kodMaxLen : 0;
    if (inBuf.size() > kodMaxLen) {
        codeKey.clear();
        if (!testVes())
            return;
    } else {
        codeKey = inBuf;
    }
    tovCode->setText(keyText(codeKey));
    barCode->setText(QString::fromLatin1(inBuf));
    if (!kolSet) {
        fKolvo->setText(QStringLiteral("1"));
        tKolvo->setText(QStringLiteral("1"));
        pendF = pendT = kolvoScale();
    }
    kolSet = false;
    int found = 0;
    const QByteArray inAkt = prhFindTov(&found);
    qDebug() << "Prihod::vvodTov:" << barKey << codeKey << searchMode << found;
    if (found > 0) {
        prhRec = inAkt;
    } else {
        tovRec = tovFindTov(&found);
        if (found <= 0 || tovRec.isEmpty()) {
            novPrh();
            tovEntered = true;
            return;
        }
        if (!setPrhFromTov())
            return;
    }
    tovEntered = true;
    setPrhRekv();
    vvodClear();
}

bool PrihodWin::testVes()
{
    int weight = -1;
    QString why;
    if (!TovSearch::weightBarcode(&barKey, &codeKey, kolSet, tr("Приём товара товара"), &weight, &why)) {
        error(why);
        return false;
    }
    if (weight != -1) {
        pendF = pendT = weight;
        showKolvo(fKolvo, weight);
        tKolvo->setText(kolvoText(weight));
        kolSet = true;
    }
    return true;
}

QByteArray PrihodWin::prhFindTov(int *found)
{
    newLine = true;
    *found = 0;
    prhRow = -1;
    const QByteArray bar = barcodeFld ? TabDsr::reprToByteArray(keyText(barKey), barcodeFld) : QByteArray();
    const QByteArray kod = TabDsr::reprToByteArray(keyText(codeKey), kodFld);
    QList<QPair<QByteArray, BinFldDsr *>> order;
    const QPair<QByteArray, BinFldDsr *> byKod(kod, kodFld), byBar(bar, barcodeFld);
    for (TovSearch::Key k : TovSearch::order(searchMode, !codeKey.isEmpty()))
        order << (k == TovSearch::ByCode ? byKod : byBar);
    for (const auto &o : qAsConst(order)) {
        if (!o.second)
            continue;
        int count = 0;
        int row = -1;
        const QByteArray rec =
            fileKesh->findBin(prhFfn, aktDsr->recLen, o.first, o.second, &count, &row, 0, rez_firstrec, cmp_beg);
        if (count > 0 && row >= 0) {
            newLine = false;
            prhRow = row;
            *found = count;
            return rec;
        }
    }
    return QByteArray();
}

QByteArray PrihodWin::tovFindTov(int *found)
{
    return TovSearch::inDirectory(searchMode, barKey, codeKey, found);
}

bool PrihodWin::setPrhFromTov()
{
    prhRec = QByteArray(aktDsr->recLen, '\0');
    TabDsr::intToRec(pendF, &prhRec, fKolFld);
    TabDsr::int64ToRec(0, &prhRec, fSumFld);
    TabDsr::intToRec(pendT, &prhRec, tKolFld);
    TabDsr::intToRec(0, &prhRec, rKolFld);
    TabDsr::intToRec(spravtov->cenaFromRecord(tovRec), &prhRec, cenaFld);
    // A line of the act never keeps an empty field for a value it could not
    // take.
    if (!TabDsr::reprToRec(spravtov->kodFromRecord(tovRec), &prhRec, kodFld, false)
        || (barcodeFld && !TabDsr::reprToRec(spravtov->barcodeFromRecord(tovRec), &prhRec, barcodeFld, false))
        || !TabDsr::reprToRec(spravtov->nameFromRecord(tovRec), &prhRec, nameFld, false)) {
        error(tr("Товар не помещается в строку акта."));
        return false;
    }
    return true;
}

bool PrihodWin::setNewPrhRekv()
{
    prhRec = QByteArray(aktDsr->recLen, '\0');
    const struct {
        QLineEdit *edit;
        BinFldDsr *fld;
        QString name;
    } fields[] = {{barCode, barcodeFld, tr("Штрихкод")}, {tovCode, kodFld, tr("Код")},
                  {nazv, nameFld, tr("Название")},      {cena, cenaFld, tr("Цена")},
                  {tKolvo, tKolFld, tr("ТТР кол-во")}};
    for (const auto &f : fields) {
        if (f.fld && !TabDsr::reprToRec(f.edit->text(), &prhRec, f.fld, false)) {
            error(tr("Неправильное значение: %1.").arg(f.name));
            return false;
        }
    }
    newLine = true;
    return true;
}

void PrihodWin::setPrhRekv()
{
    const QString fmt = QStringLiteral("0,r, ");
    nazv->setText(TabDsr::reprFromRec(&prhRec, nameFld, fmt).trimmed());
    cena->setText(TabDsr::reprFromRec(&prhRec, cenaFld, fmt).trimmed());
    tovCode->setText(TabDsr::reprFromRec(&prhRec, kodFld, fmt).trimmed());
    barCode->setText(barcodeFld ? TabDsr::reprFromRec(&prhRec, barcodeFld, fmt).trimmed() : QString());
    fKolvo->setText(kolvoText(TabDsr::intFromRec(&prhRec, fKolFld)));
    fSumma->setText(summaText(TabDsr::int64FromRec(&prhRec, fSumFld)));
}

bool PrihodWin::addTovKol()
{
    if (!tovEntered) {
        error(tr("Товара не введён."));
        return false;
    }
    const int price = TabDsr::intFromRec(&prhRec, cenaFld);
    // A quantity or amount the act's fields cannot hold is refused: stored,
    // it would read back as another number (an amount of 0).
    const qint64 counted = newLine ? qint64(pendF) : qint64(TabDsr::intFromRec(&prhRec, fKolFld)) + pendF;
    bool sumOk = false;
    const int amount = cenaUMNkolvo(price, int(qBound(qint64(INT_MIN), counted, qint64(INT_MAX))), &sumOk,
                                    roundHalfUp);
    if (!sumOk || counted > sumCap || counted < -sumCap) {
        error(tr("Сумма строки акта больше допустимой."));
        tovEntered = false;
        return false;
    }
    bool ok = false;
    if (newLine) {
        bool num = false;
        const qint64 waybill = TabDsr::strToInt64(tKolvo->text(), BinFldDsr::KOLICH, &num);
        if (!num || waybill > sumCap || waybill < -sumCap) {
            error(tr("ТТР кол-во не число."));
            tovEntered = false;
            return false;
        }
        pendT = int(waybill);
        crePrhRec(pendF, amount, pendT);
        ok = fileKesh->dobRec(prhFfn, prhRec);
    } else {
        TabDsr::intToRec(int(counted), &prhRec, fKolFld);
        TabDsr::int64ToRec(amount, &prhRec, fSumFld);
        ok = fileKesh->setRec(prhFfn, prhRow, prhRec);
    }
    if (ok) {
        for (QLineEdit *le : {barCode, tovCode, nazv, cena, tKolvo})
            le->clear();
        fKolvo->clear();
        fSumma->clear();
    } else {
        error(tr("Ошибка записи товара."));
    }
    tovEntered = false;
    return ok;
}

// ---------------------------------------------------------------------------
// Errors and help

bool PrihodWin::errShown() const
{
    return errWin.win.widget && errWin.win.widget->isVisible();
}

void PrihodWin::closeErr()
{
    errWinZakr(errWin);
}

void PrihodWin::error(const QString &text)
{
    errOpening = true;
    errWinOtkr(1, text, tr("Нажмите клавишу 'С/Отмена'"), errWin, false);
    errOpening = false;
}

void PrihodWin::errClick()
{
    if (!errOpening && errShown())
        closeErr();
}

bool PrihodWin::eventFilter(QObject *obj, QEvent *ev)
{
    if ((ev->type() == QEvent::MouseButtonPress || ev->type() == QEvent::MouseButtonRelease)
        && errWin.win.widget && (obj == errWin.win.widget || errWin.win.widget->isAncestorOf(qobject_cast<QWidget *>(obj))))
        errClick();
    return Prihod::eventFilter(obj, ev);
}

void PrihodWin::slNewTovHelp(QKeyEvent *)
{
    if (helpNewWin)
        helpNewWin->exec();
}
