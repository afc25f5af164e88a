// The pop-up windows of the desk that only show something: the goods and
// bonus-card enquiries, the low-stock window, the progress bar and the
// information window that may wait for the total key.

#include "desk/Tellor.h"

#include "app/ProgramGlobals.h"

#include "app/RazbInp.h"
#include "app/SysLoad.h"
#include "common/Globals.h"
#include "common/Waiting.h"
#include "settings/NastrTerm.h"
#include "tables/TabDsr.h"
#include "ui/KasWin.h"
#include "ui/WidGeometry.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

namespace {

// Field types of the table layer: quantities and amounts as the receipt shows them.
QString kolStr(int v)
{
    return TabDsr::int64ToStr(v, 5, QString());
}

QString sumStr(int v)
{
    return TabDsr::int64ToStr(v, 4, QString());
}

// A null label is skipped, so the windows below can pass every field without testing which of them
// the desk has.
void put(QLabel *l, const QString &text)
{
    if (l)
        l->setText(text);
}

void putFitted(QLabel *l, const QString &text)
{
    if (!l)
        return;
    // The font is chosen from the new text before that text is set, so a long title or message
    // does not first appear in the size fitted to the previous one.
    setWidgetPointSizePoStr(l, text, QString(), true);
    l->setText(text);
}

} // namespace

void Tellor::sprOtkr(int kolvo, int cena, int summa, const QString &name, int ostatok)
{
    if (!sprWin.widget)
        return;
    put(sprOstatok, kolStr(ostatok));
    put(sprKolvo, kolStr(kolvo));
    put(sprCena, sumStr(cena));
    put(sprSumma, sumStr(summa));
    put(sprNazv, name);
    setWidVisible(sprWin);
}

void Tellor::sprbkOtkr(int bonus, const QString &nomer)
{
    if (!sprbkWin.widget)
        return;
    put(sprbkBonus, sumStr(bonus));
    put(sprbkNomer, nomer);
    setWidVisible(sprbkWin);
}

// Closes whichever of the three windows exist, open or not. ostOtkr calls it too, so that an
// enquiry does not stay up together with the low-stock window.
void Tellor::sprZakr()
{
    for (const Widget *w : {&sprWin, &sprbkWin, &sprkegWid})
        if (w->widget)
            setWidHidden(*w);
}

// Does nothing unless the terminal settings turn stock accounting on. The remaining quantity is
// only displayed here; deciding that it is low is up to the caller.
void Tellor::ostOtkr(int kolvo, int cena, int unused, const QString &name, int ostatok)
{
    Q_UNUSED(unused);
    if (!nastrterm || !nastrterm->uchetOst())
        return;
    const QString title = QStringLiteral("Продажа.");
    const QString text = QStringLiteral("Мало товара.");
    // A desk without its own low-stock window reports the same title and text through outError.
    if (!ostWin.widget) {
        outError(1, title, text, QString());
        return;
    }
    // The flag stays set while the keyboard is switched and the window is filled, and drops after
    // logging. A return added in between would leave it set.
    errShown = true;
    sprZakr();
    lastErrCode = 1;
    lastErrText = text;
    lastErrTitle = title;
    osnKlavOtkr();
    put(ostOstatok, kolStr(ostatok));
    put(ostKolvo, kolStr(kolvo));
    put(ostCena, sumStr(cena));
    put(ostNazv, name);
    setWidVisible(ostWin);
    SysLog::logErrTP(title, text);
    errShown = false;
}

void Tellor::ostZakr()
{
    if (ostWin.widget && !ostWin.widget->isHidden())
        setWidHidden(ostWin);
}

void Tellor::pbarOtkr(const QString &title)
{
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::pbarOtkr: \"%1\" %2,%3 %4x%5")
                             .arg(title)
                             .arg(pbarWin.widget ? pbarWin.widget->x() : 0)
                             .arg(pbarWin.widget ? pbarWin.widget->y() : 0)
                             .arg(pbarWin.widget ? pbarWin.widget->width() : 0)
                             .arg(pbarWin.widget ? pbarWin.widget->height() : 0));
    if (!pbarWin.widget)
        return;
    static const QStringList keepPlace{QStringLiteral("dkap9"), QStringLiteral("dk10"), QStringLiteral("dk15"),
                                       QStringLiteral("dk14"), QStringLiteral("dk7")};
    // For the dk_type values listed above the bar keeps its place. Otherwise yAlign gets the space
    // from top to the bottom of the desk: with win2 at y 100 and 60 high, top is 160.
    if (!keepPlace.contains(dk_type) && kasWin) {
        // Below the amount window; a desk without one centres it in the whole window.
        const int top = win2.widget ? win2.widget->y() + win2.widget->height() : 0;
        yAlign(pbarWin, top, kasWin->height());
    }
    putFitted(pbarTitle, title);
    // An empty range makes Qt draw a busy indicator instead of a percentage.
    if (pbarBar)
        pbarBar->setRange(0, 0);
    setWidVisible(pbarWin);
    // Lets the window paint before the caller goes on with long work. Other pending events are
    // handled here as well, so desk slots may run before this returns.
    QCoreApplication::processEvents();
}

void Tellor::pbarZakr()
{
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::pbarZakr:"));
    if (!pbarWin.widget)
        return;
    setWidHidden(pbarWin);
    QCoreApplication::processEvents();
}

void Tellor::infOtkr(const QString &title, const QString &text)
{
    if (!infWin.widget)
        return;
    putFitted(infTitle, title);
    putFitted(infText, text);
    setWidVisible(infWin);
    QCoreApplication::processEvents();
    curOpers = kaszaprosoper;
}

// Blocks until txtInpDone is set, which infItog does, with the desk in regime 5 and the keys
// unlocked meanwhile. True means that the wait ended with result 0 and without avtOtkaz.
bool Tellor::infWait()
{
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::infWait:"));
    const int savedRegim = kasRegim;
    const bool savedLock = keyLock;
    kasRegim = 5;
    keyLock = false;
    // Both are reset before the wait, because infItog leaves txtInpDone true and the next wait
    // would begin with its end flag already set.
    txtInpRez = 0;
    txtInpDone = false;
    if (kasWin)
        kasWin->setFocus();
    waitEvent(&txtInpDone);
    kasRegim = savedRegim;
    keyLock = savedLock;
    return !avtOtkaz && txtInpRez == 0;
}

int Tellor::infItog()
{
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::infItog:"));
    txtInpDone = true;
    txtInpRez = 0;
    return 0;
}

// The sale operations come back whatever was current before infOtkr; the earlier value of curOpers
// is not kept.
void Tellor::infZakr()
{
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::infZakr:"));
    if (!infWin.widget)
        return;
    setWidHidden(infWin);
    curOpers = prdOpers;
}

bool Tellor::isInfOtkr()
{
    return infWin.widget && isWidVisible(infWin);
}

void Tellor::infSetText(const QString &text)
{
    if (infWin.widget)
        putFitted(infText, text);
}

// Must be paired with infEnd and not nested: there is one infSavedRegim, and a second infBeg would
// store 5 over the regime to return to.
void Tellor::infBeg()
{
    infSavedRegim = kasRegim;
    kasRegim = 5;
    curOpers = kaszaprosoper;
}

void Tellor::infEnd()
{
    curOpers = prdOpers;
    kasRegim = infSavedRegim;
}
