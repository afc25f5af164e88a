#include "exchange/korvex/win/DusKorvexTabWinQt.h"

#include "app/SysLoad.h"
#include "ui/LineEdit.h"
#include "ui/PoiskWin.h"
#include "ui/TabWidFileDlg.h"

DusKorvexTabWinQt::DusKorvexTabWinQt(QWidget* parent, const Setup& s, KeyFn onKey, int* result)
    : saved(pwidScMc)
{
    const bool* f = s.flags;
    int rc = 0;
    dlg = new TabWidFileDlg(s.dsr, parent, &rc, s.screen, s.file, s.title, f[0], f[1], f[2], f[3], f[4], f[5], f[6],
                            f[7], s.klav, s.view, s.err, s.enterPk);
    if (result)
        *result = rc;
    if (rc == 0 && onKey)
        connect(dlg, &TabWidFileDlg::snKey, this, [onKey](QString pk, int row) { onKey(pk, row); });
}

DusKorvexTabWinQt::~DusKorvexTabWinQt()
{
    delete dlg;
    // the scanner goes back to the window that had it
    pwidScMc = saved;
    if (saved)
        saved->setFocus();
}

void DusKorvexTabWinQt::install()
{
    setMaker([](QWidget* parent, const Setup& s, KeyFn onKey, int* result) -> DusKorvexTabWin* {
        auto* w = new DusKorvexTabWinQt(parent, s, std::move(onKey), result);
        if (*result != 0) {
            delete w;
            return nullptr;
        }
        return w;
    });
}

int DusKorvexTabWinQt::exec(int col, int row)
{
    if (dlg->vvod)
        pwidScMc = dlg->vvod;
    return dlg->exec(col, row, TypeErrText_());
}

void DusKorvexTabWinQt::reOutTabWid(int row) { dlg->reOutTabWid(row); }

void DusKorvexTabWinQt::setRecNum(int row) { dlg->setRecNum(row); }

void DusKorvexTabWinQt::errorErrText(int kind, const QString& text) { dlg->errorErrText(TypeErrText_(kind, text)); }

void DusKorvexTabWinQt::setSelRowBlk(bool on) { dlg->setSelRowBlk(on); }

void DusKorvexTabWinQt::sendPk(const QString& pk) { dlg->sendPk(pk); }

QString DusKorvexTabWinQt::inputText() const { return dlg->vvod ? dlg->vvod->text() : QString(); }

void DusKorvexTabWinQt::setInputText(const QString& text)
{
    if (dlg->vvod)
        dlg->vvod->setText(text);
}

void DusKorvexTabWinQt::focusInput()
{
    if (dlg->vvod)
        dlg->vvod->setFocus();
}
