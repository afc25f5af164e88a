#include "exchange/korvex/win/DusKorvexTabWinQt.h"

#include "app/SysLoad.h"
#include "ui/LineEdit.h"
#include "ui/PoiskWin.h"
#include "ui/TabWidFileDlg.h"

DusKorvexTabWinQt::DusKorvexTabWinQt(QWidget* parent, const Setup& s, int* result)
    : saved(pwidScMc)
{
    const bool* f = s.flags;
    dlg = new TabWidFileDlg(s.dsr, parent, result, s.screen, s.file, s.title, f[0], f[1], f[2], f[3], f[4], f[5],
                            f[6], f[7], s.klav, s.view, s.errWin, s.enterPk);
}

DusKorvexTabWinQt::~DusKorvexTabWinQt()
{
    delete dlg;
    // the scanner goes back to the window that had it
    pwidScMc = saved;
    if (saved)
        saved->setFocus();
}

int DusKorvexTabWinQt::exec(int col, int row, const TypeErrText_& e)
{
    if (dlg->vvod)
        pwidScMc = dlg->vvod;
    return dlg->exec(col, row, e);
}

void DusKorvexTabWinQt::reOutTabWid(int row) { dlg->reOutTabWid(row); }

void DusKorvexTabWinQt::setRecNum(int row) { dlg->setRecNum(row); }

void DusKorvexTabWinQt::errorErrText(const TypeErrText_& e) { dlg->errorErrText(e); }

void DusKorvexTabWinQt::setSelRowBlk(bool on) { dlg->setSelRowBlk(on); }

void DusKorvexTabWinQt::sendPk(const QString& pk) { dlg->sendPk(pk); }

QString DusKorvexTabWinQt::vvodText() const { return dlg->vvod ? dlg->vvod->text() : QString(); }

void DusKorvexTabWinQt::setVvodText(const QString& text)
{
    if (dlg->vvod)
        dlg->vvod->setText(text);
}

void DusKorvexTabWinQt::focusVvod()
{
    if (dlg->vvod)
        dlg->vvod->setFocus();
}

QWidget* DusKorvexTabWinQt::widget() const { return dlg->dlg; }

void DusKorvexTabWinQt::install()
{
    DusKorvexTabWin::setMaker([](QWidget* parent, const Setup& setup, KeyFn onKey, int* result) -> DusKorvexTabWin* {
        auto* w = new DusKorvexTabWinQt(parent, setup, result);
        if (*result != 0) {
            delete w;
            return nullptr;
        }
        if (onKey)
            QObject::connect(w->dlg, &TabWidFileDlg::snKey, w, [onKey](QString pk, int row) { onKey(pk, row); });
        return w;
    });
}
