#ifndef Z7_ADMIN_WIN_RPTTABLEWIN_H
#define Z7_ADMIN_WIN_RPTTABLEWIN_H

// The administrator reports' table window: a work table file in the table
// window (TabWidFileDlg) laid out by its screen description, its keys and
// header taps handed to the report.

#include "admin/RptTable.h"

#include <QObject>

class TabWidFileDlg;

class RptTableWin : public QObject, public RptTable
{
    Q_OBJECT
public:
    RptTableWin(QWidget *parent, const Setup &setup, int *result);
    ~RptTableWin() override;

    [[nodiscard]] int exec(int col, int row) override;
    void error(int code, const QString &text) override;
    void sendPk(const QString &pk) override;
    void activate() override;
    QString input() const override;
    void setInput(const QString &text) override;
    void setLabel(const QString &text) override;
    QString caption(int col) const override;
    void moveTo(int row) override;
    void setResetKeyName(const QString &name) override;
    TabWidFileDlg *dlg() const { return m_dlg; }

    // Puts this window behind RptTable::maker.
    static void install();

private:
    TabWidFileDlg *m_dlg = nullptr;
};

#endif
