#ifndef Z7_ADMIN_WIN_RPTLISTDLG_H
#define Z7_ADMIN_WIN_RPTLISTDLG_H

// The report list dialog ("Список отчётов"): a title, an error line shown
// above the list, the list of report names with large touch rows, and a
// progress panel that callers show while a report runs.

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;

class RptListDlg : public QDialog
{
    Q_OBJECT
public:
    // ok tells whether the dialog could be built; placement "CENTER" centres
    // it over the parent.
    RptListDlg(QWidget *parent, bool *ok, int width, const QString &placement);

    // Fills the list, selects row, shows the error (code not 0 or a text)
    // and runs modally: the chosen row, or -1 when the operator leaves. In
    // the stay-open mode (flag) a choice emits enter and the list stays
    // until the operator leaves (-1).
    int exec(const QString &title, const QStringList &items, int row, bool flag, int errCode,
             const QString &errText);

    // Puts this dialog behind the administrator reports' choice of a line
    // (KasAdmRpt::chooseRow) and the tax inspector's list (RptNi::listMaker).
    static void install();

    // The list keys: "VVERH", "VNIZ", "CVVERH", "CVNIZ", "FVVERH", "FVNIZ",
    // "VIBOR", "VIHOD", "HELPKLAV". While an error is shown in the
    // stay-open mode only "VIHOD" acts, and it closes the error.
    void pkHandle(const QString &pk);
    // Shows a message above the list: an error (code not 0) or a notice.
    void lstError(int code, const QString &text);
    bool errorOpen() const;
    int curRow() const;

    QWidget *pbarPanel = nullptr;
    QLabel *pbarLabel = nullptr;
    QProgressBar *pbar = nullptr;
    QLabel *lbTitle = nullptr;
    QLabel *lbError = nullptr;
    QListWidget *list = nullptr;
    QPushButton *pbOk = nullptr;
    QPushButton *pbEsc = nullptr;

signals:
    void esc();
    void enter(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose();
    void leave();
    // F1: the keys of the list.
    void help();

    int m_chosen = -1;
    bool m_enterMode = false;
    bool m_errOpen = false;
    int m_startRow = -1;
    QString m_placement;
};

#endif
