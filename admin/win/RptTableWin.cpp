/*
 * Puts a TabWidFileDlg behind the RptTable interface, so that reports need not know the dialog.
 * The factory set by install builds the wrapper, reads the build outcome from the shared result
 * and ties the dialog's signals to the report's callbacks. The remaining methods pass their calls
 * on to the dialog, which the wrapper owns and deletes.
 */
#include "admin/win/RptTableWin.h"

#include "app/SysLoad.h"
#include "ui/LineEdit.h"
#include "ui/PoiskWin.h"
#include "ui/TabWidFileDlg.h"

#include <QLabel>

RptTableWin::RptTableWin(QWidget *parent, const Setup &setup, int *result)
{
    m_dlg = new TabWidFileDlg(setup.dsr, parent, result, setup.screen, setup.file, setup.title, true, false, true, true,
                              false, true, true, false, QString(), QString(), QString(), false);
    m_dlg->setSelRowBlk(!setup.select);
}

RptTableWin::~RptTableWin()
{
    delete m_dlg;
}

int RptTableWin::exec(int col, int row)
{
    return m_dlg->exec(col, row, TypeErrText_());
}

void RptTableWin::error(int code, const QString &text)
{
    m_dlg->errorErrText(TypeErrText_(code, text));
}

void RptTableWin::sendPk(const QString &pk)
{
    m_dlg->sendPk(pk);
}

void RptTableWin::activate()
{
    if (m_dlg->dlg) {
        m_dlg->dlg->activateWindow();
        m_dlg->dlg->setFocus();
        pwidScMc = m_dlg->dlg;
    }
}

// An empty string means either an empty field or a window without an input field.
QString RptTableWin::input() const
{
    return m_dlg->vvod ? m_dlg->vvod->text() : QString();
}

void RptTableWin::setInput(const QString &text)
{
    if (m_dlg->vvod)
        m_dlg->vvod->setText(text);
}

void RptTableWin::setLabel(const QString &text)
{
    if (m_dlg->lbVvod)
        m_dlg->lbVvod->setText(text);
}

QString RptTableWin::caption(int col) const
{
    return m_dlg->getSectionName(col);
}

void RptTableWin::moveTo(int row)
{
    m_dlg->reOutTabWid(row);
}

void RptTableWin::setResetKeyName(const QString &name)
{
    m_dlg->setSbrosErrName(name);
}

void RptTableWin::install()
{
    RptTable::maker = [](QWidget *parent, const Setup &setup, std::function<void(const QString &, int)> onKey,
                         std::function<void(const QString &, int)> onSection, int *result) -> RptTable * {
        auto *t = new RptTableWin(parent, setup, result);
        // Non-zero means the dialog was not built: deleting the wrapper deletes the dialog too,
        // and the code stays in *result for the caller.
        if (*result != 0) {
            delete t;
            return nullptr;
        }
        // Calling an empty std::function throws, so an absent callback is not connected. The
        // lambda keeps its own copy because it outlives this call.
        if (onKey)
            connect(t->m_dlg, &TabWidFileDlg::snKey, t, [onKey](QString pk, int row) { onKey(pk, row); });
        if (onSection)
            connect(t->m_dlg, &TabWidFileDlg::snSectionPressed, t,
                    [onSection](QString name, int col) { onSection(name, col); });
        return t;
    };
}
