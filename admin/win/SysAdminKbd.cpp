// Keyboard programming of the system administrator's menu: the desk's
// function keys and the cashier's keyboard drawn key by key in a key window
// as the settings give them; a touched key's row of the table opens in the
// table editor, and the keys are drawn again until the exit key.

#include "admin/win/RptList.h"
#include "admin/win/SysAdmin.h"

#include "app/SysLoad.h"
#include "common/SysLog.h"
#include "settings/NastrTerm.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"
#include "ui/KbdProg.h"
#include "ui/KbdWid.h"
#include "ui/KbdWin.h"
#include "ui/ProgStyles.h"
#include "ui/RedBinDev.h"
#include "ui/WidGeometry.h"

namespace {

const QString kHotKeys = QStringLiteral("Кассир/Осн.окно/Горяч.клавиши");
const QString kDopKeys = QStringLiteral("Кассир/Осн.окно/Доп.клавиатура");
// The keyboard number of the programmable keys in the key window.
const int kProgKeys = 100;

ParaXY xy(int x, int y)
{
    ParaXY p;
    p.x = x;
    p.y = y;
    return p;
}

ParaXY scaled(const ParaXY &p, float kx, float ky)
{
    return xy(int(p.x * kx), int(p.y * ky));
}

// The cashier's keyboard as the desk draws it on this screen (its scale),
// and smaller still where the grid would pass the right or the bottom edge
// of the key window's area (below the heading, which takes the grid's top
// 100 points): every key in sight, to be touched. lvu's y only tells whether
// the grid goes under the heading and stays as it is.
void fitKkGrid(const QString &keyboard, int cols, int rows, const QSize &area, ParaXY *lvu, ParaXY *kwh,
               ParaXY *ksp)
{
    float kx = 1.0f, ky = 1.0f;
    if (!getResizeKoef(keyboard, &kx, &ky) || kx <= 0 || ky <= 0)
        kx = ky = 1.0f;
    lvu->x = int(lvu->x * kx);
    const int top = lvu->y < 1 ? 0 : 100;
    const int gridW = cols * (int(kwh->x * kx) + int(ksp->x * kx));
    const int gridH = rows * (int(kwh->y * ky) + int(ksp->y * ky));
    const int roomW = area.width() - lvu->x;
    const int roomH = area.height() - top;
    if (gridW > roomW && gridW > 0 && roomW > 0)
        kx *= float(roomW) / float(gridW);
    if (gridH > roomH && gridH > 0 && roomH > 0)
        ky *= float(roomH) / float(gridH);
    *kwh = scaled(*kwh, kx, ky);
    *ksp = scaled(*ksp, kx, ky);
}

} // namespace

KbdWin *SysAdmin::keyWindow() const
{
    return kbdWin.data();
}

TypeErrText_ SysAdmin::progFK()
{
    return progKeys(false);
}

TypeErrText_ SysAdmin::progKK(bool osn)
{
    kkOsn = osn;
    return progKeys(true);
}

TypeErrText_ SysAdmin::progKeys(bool kk)
{
    SysLog::logText(QStringLiteral("SysAdmin::progKeys: %1 %2").arg(curTab).arg(kk));
    if (curAttr.kesh != QStringLiteral("1"))
        return TypeErrText_();
    bool ok = false;
    auto *red = new RedBinDev(curFile, curDsr, curAttr.del == QStringLiteral("1"), curTab, redTitle, parentWid, &ok,
                              tr("Редактор двоичного файла"), curAttr.ro == QStringLiteral("1"), QString(),
                              getStdWidthForASA(), QStringLiteral("CENTER"), false, QStringList(),
                              curAttr.lo == QStringLiteral("1"), false);
    if (!ok) {
        red->close();
        delete red;
        return TypeErrText_(1, tr("Таблица %1 - ошибка программы.").arg(curTab));
    }
    curRed = red;
    connect(red, &RedBinDev::sgProgBut, this, &SysAdmin::sadmProgExec);
    kbdKk = kk;
    if (kk) {
        const bool osn = nastrterm && nastrterm->setKkParm(kkOsn);
        kbdCols = osn ? nastrterm->kkCurCols : 0;
        kbdRows = osn ? nastrterm->kkCurRows : 0;
    } else {
        kbdCols = 8;
        kbdRows = nastrterm ? nastrterm->getFkRows() : 1;
    }
    // A key of the grid beyond the table's rows (16, or more when the
    // keyboard was made from a larger standard one) has no row of its own
    // and is refused.
    const int tabRows = qMax(curDsr && curDsr->rows > 0 ? curDsr->rows : 16,
                             fileKesh ? fileKesh->getRowsOfFile(curFile, false) : 0);
    kbdNote.clear();
    TypeErrText_ rez;
    for (;;) {
        // A key window closed without a touch ends the run.
        lastKxy = TypeKXY();
        rez = kk ? progKKProg() : progFKProg();
        if (rez.code != 0 || lastKxy.k != kProgKeys)
            break;
        const int index = kbdCols * (lastKxy.y - 1) + lastKxy.x - 1;
        if (index < 0 || index >= tabRows) {
            kbdNote = tr("Клавиша %1 ряда %2 не программируется: в таблице %3 строк.")
                          .arg(lastKxy.x)
                          .arg(lastKxy.y)
                          .arg(tabRows);
            SysLog::logErrT(kbdNote);
            continue;
        }
        kbdNote.clear();
        rez = progFK1(index);
        if (rez.code != 0)
            break;
    }
    delete kbdWin.data();
    delete kbdProg;
    kbdProg = nullptr;
    if (curRed == red) {
        red->close();
        delete red;
    }
    SysLog::logText(QStringLiteral("SysAdmin::/progKeys: %1 %2").arg(rez.code).arg(rez.text));
    return rez;
}

// Each pass draws into a key window of its own, over the menu window.
void SysAdmin::newKeyWindow()
{
    delete kbdWin.data();
    delete kbdProg;
    QWidget *menuWid = win ? static_cast<QWidget *>(win.data()) : parentWid;
    kbdWin = new KbdWin(QStringLiteral("KbdWin"), menuWid);
    kbdWin->setWindowFlags(Qt::FramelessWindowHint);
    // drawn inside the menu window, it covers the list under it
    kbdWin->setAutoFillBackground(true);
    if (menuWid) {
        if (kbdKk)
            kbdWin->setGeometry(0, 0, menuWid->width() + 20, menuWid->height() + 20);
        else
            kbdWin->setGeometry(0, 50, menuWid->width() + 20, menuWid->height() - 50);
    }
    connect(kbdWin.data(), &KbdWin::kbkxy, this, &SysAdmin::slProgFk);
    kbdWin->hide();
    kbdProg = new KbdProg(this);
}

TypeErrText_ SysAdmin::progFKProg()
{
    XmlTabDsr *kb = tabDsr ? tabDsr->findXmlTabVal(kHotKeys) : nullptr;
    if (!kb && tabDsr)
        kb = tabDsr->findXmlTabVal(kDopKeys);
    if (!kb)
        return TypeErrText_(1, tr("Нет таблиц <%1> \r\nили <%2>").arg(kHotKeys, kDopKeys));
    const QString name = kb->n;
    KbdWid kw;
    bool ok = false;
    const ParaXY kwh = kw.getPara(kb->rel, QStringLiteral("kwh"), &ok);
    if (!ok)
        return TypeErrText_(1, tr("Таблица <%1>: нет атрибута <kwh>").arg(name));
    const ParaXY lvu = kw.getPara(kb->rel, QStringLiteral("lvu"), &ok);
    if (!ok)
        return TypeErrText_(1, tr("Таблица <%1>: нет атрибута <lvu>").arg(name));
    ParaXY ksp = kw.getPara(kb->rel, QStringLiteral("ksp"), &ok);
    if (!ok)
        ksp = xy(1, 1);
    newKeyWindow();
    kbdWin->show();
    TypeErrText_ rez;
    const QString caption = kbdNote.isEmpty() ? tr("Функции") : kbdNote;
    if (!kbdProg->paintKbd(caption, xy(kbdCols, kbdRows), lvu, kwh, ksp, kbdWin))
        rez = TypeErrText_(1, tr("Таблица <Функциональные клавиши/Функции>: ошибка построения"));
    setFk();
    return runKeyWindow(rez);
}

TypeErrText_ SysAdmin::progKKProg()
{
    newKeyWindow();
    kbdWin->show();
    TypeErrText_ rez;
    const QString caption = kbdNote.isEmpty() ? tr("Функции") : kbdNote;
    ParaXY lvu = nastrterm ? nastrterm->kkStdLvu : ParaXY();
    ParaXY kwh = nastrterm ? nastrterm->kkStdKwh : ParaXY();
    ParaXY ksp = nastrterm ? nastrterm->kkStdKsp : ParaXY();
    // The window reaches 20 points past its menu on either side, as the exit
    // key's place keeps.
    const QString keyboard = nastrterm && nastrterm->kbKkStd ? nastrterm->kbKkStd->n : QString();
    fitKkGrid(keyboard, kbdCols, kbdRows, kbdWin->size() - QSize(20, 20), &lvu, &kwh, &ksp);
    kbdKsp = ksp;
    if (!kbdProg->paintKbd(caption, xy(kbdCols, kbdRows), lvu, kwh, ksp, kbdWin))
        rez = TypeErrText_(1, tr("Таблица <Осн. и Доп. клавиатуры кассира/Функции>: ошибка построения"));
    setKk();
    return runKeyWindow(rez);
}

// The key window runs with the scanner's input, until a key is touched.
TypeErrText_ SysAdmin::runKeyWindow(const TypeErrText_ &painted)
{
    QPointer<QWidget> saved = pwidScMc;
    pwidScMc = kbdWin.data();
    kbdWin->show();
    kbdWin->setFocus();
    kbdWin->exec();
    if (kbdWin)
        kbdWin->hide();
    pwidScMc = saved;
    return painted;
}

void SysAdmin::setFk()
{
    for (int x = 1; x <= 8; ++x)
        SysLog::logText(QStringLiteral("SysAdmin::setFk: %1 1 %2").arg(x).arg(setFkKbd(x, 1)));
    if (kbdRows != 1)
        for (int x = 1; x <= 8; ++x)
            SysLog::logText(QStringLiteral("SysAdmin::setFk: %1 2 %2").arg(x).arg(setFkKbd(x, 2)));
}

void SysAdmin::setKk()
{
    for (int y = 1; y <= kbdRows; ++y)
        for (int x = 1; x <= kbdCols; ++x)
            SysLog::logText(QStringLiteral("SysAdmin::setKk: %1 %2 %3").arg(x).arg(y).arg(setKkKbd(x, y)));
}

bool SysAdmin::setFkKbd(int x, int y)
{
    if (!kbdProg || !nastrterm)
        return false;
    const QString key = QStringLiteral("FK%1").arg(x + 8 * (y - 1), 2, 10, QLatin1Char('0'));
    return kbdProg->setBut(xy(x, y), xy(nastrterm->getFkWidth(key), nastrterm->getFkHeight(key)), xy(1, 1),
                           nastrterm->getFkName(key), nastrterm->getFkStyle(key), nastrterm->getFkPointSize(key),
                           nastrterm->getFkIcon(key), false);
}

bool SysAdmin::setKkKbd(int x, int y)
{
    if (!kbdProg || !nastrterm)
        return false;
    const ParaXY p = xy(x, y);
    const ParaXY span = xy(nastrterm->getKkWidth(p, kkOsn), nastrterm->getKkHeight(p, kkOsn));
    const QString icon = nastrterm->getKkIcon(p, kkOsn);
    const QString caption = nastrterm->getKkName(p, kkOsn);
    const QString style = nastrterm->getKkStyle(p, kkOsn);
    int fs = nastrterm->getKkPointSize(p, kkOsn);
    if (fs == 0)
        fs = nastrterm->kkCurFs;
    if (fs == 0)
        fs = nastrterm->kkPointSizeDflt;
    const ParaXY sp = kbdKsp;
    if (style == QStringLiteral("Неустановлен")) {
        QString ct = nastrterm->getKkCt(p, kkOsn);
        QString bg = nastrterm->getKkBg(p, kkOsn);
        // A key without colours of its own shows the keyboard's colours, as
        // a function key does (both "Неопределённый" would be black on black).
        const QString none = QStringLiteral("Неопределённый");
        if ((ct == none || bg == none) && fileKesh) {
            const QString opt = nastrterm->fnKkCurOpt;
            ct = fileKesh->getReprFromFile(opt, 0, QStringLiteral("цвет текста клавиш"), QStringLiteral("0,r, ")).trimmed();
            bg = fileKesh->getReprFromFile(opt, 0, QStringLiteral("цвет фона клавиш"), QStringLiteral("0,r, ")).trimmed();
            if (ct == none || bg == none)
                ct = bg = QString();
        }
        WidStyle ws;
        ws.color = progStyles ? progStyles->colorToRgb(ct) : ct;
        ws.background = progStyles ? progStyles->colorToRgb(bg) : bg;
        return kbdProg->setBut(p, span, sp, caption, ws, fs, icon, false);
    }
    const QString alt = progStyles ? progStyles->getKasStyleAltName(style) : QString();
    if (!alt.isEmpty())
        return kbdProg->setBut(p, span, sp, caption, alt, fs, icon, false);
    bool ok = false;
    const WidStyle ws = progStyles ? progStyles->getKasWidStyle(style, &ok) : WidStyle();
    return kbdProg->setBut(p, span, sp, caption, ws, fs, icon, false);
}

// One key's row of the table in the editor. The backup made when the table
// was opened stays: the change found at the end is that of the whole run.
TypeErrText_ SysAdmin::progFK1(int index)
{
    SysLog::logText(QStringLiteral("SysAdmin::progFK1: %1 %2").arg(curTab).arg(index));
    RedBinDev *red = curRed.data();
    if (!red)
        return TypeErrText_(1, tr("Таблица %1 - ошибка программы.").arg(curTab));
    static_cast<void>(red->exec(curFile, 0, index, QStringLiteral("TABROW"))); // the outcome is read from getErrFlag
    if (red->getErrFlag()) {
        const TypeErrText_ rez(1, red->getErrText());
        red->close();
        delete red;
        return rez;
    }
    return TypeErrText_();
}

void SysAdmin::slProgFk(TypeKXY kxy)
{
    SysLog::logText(QStringLiteral("SysAdmin::slProgFk: %1 %2 %3").arg(kxy.k).arg(kxy.x).arg(kxy.y));
    lastKxy = kxy;
    if (kbdWin && kbdWin->isVisible())
        kbdWin->accept();
}
