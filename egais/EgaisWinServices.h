#ifndef Z7_EGAIS_EGAISWINSERVICES_H
#define Z7_EGAIS_EGAISWINSERVICES_H

// The windows the EGAIS waybill module opens, as model code sees them: a
// table window over a table file and the message and question windows. The
// window floor installs the real ones (egais/win/EgaisWinServicesWin); model
// tests install a scripted double. Without services no window opens.

#include "common/ParaStrok.h"
#include "common/TypeErrText.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QString>

#include <functional>

class BinTabDsr;
class QWidget;

class EgaisWinServices
{
public:
    // A table window (TabWidFileDlg) over a table file, laid out by its
    // screen description. Named lines and labels are those of the
    // description ("Vvod", "LbVvod", "Kolvo").
    class Table
    {
    public:
        virtual ~Table() = default;
        // Runs the window modally from the row; its result code.
        [[nodiscard]] virtual int exec(int col, int row, const TypeErrText_ &e) = 0;
        virtual void reOutTabWid(int row) = 0;
        virtual void errorErrText(const TypeErrText_ &e) = 0;
        virtual void setRecNum(int row) = 0;
        virtual void slDn() = 0;
        virtual int curRow() const = 0;
        virtual bool hasLine(const QString &name) const = 0;
        virtual QString lineText(const QString &name) const = 0;
        virtual void setLineText(const QString &name, const QString &text) = 0;
        virtual void focusLine(const QString &name) = 0;
        virtual void focusTable() = 0;
        virtual bool hasLabel(const QString &name) const = 0;
        virtual void setLabel(const QString &name, const QString &text) = 0;
        // The caption and the input line share their row: the caption
        // takes 1/n of it and shows text.
        virtual void setVvod(int, const QString &) {}
        // The window itself, the parent of the windows opened from it.
        virtual QWidget *widget() const { return nullptr; }
        // A combo box of the description (absent: false, index -1).
        virtual bool hasCombo(const QString &) const { return false; }
        virtual void setComboItems(const QString &, const QStringList &) {}
        virtual int comboIndex(const QString &) const { return -1; }
        virtual void setComboIndex(const QString &, int) {}
        // The named line or combo box that has the focus (empty: none).
        virtual QString focusName() const { return QString(); }
        // An input mask of a named line.
        virtual void setLineMask(const QString &, const QString &) {}
        // A program key sent to the window as if pressed ("VIHOD" closes it).
        virtual void sendPk(const QString &) {}
    };

    // The search window over one table file (PoiskFileDlg): the operator
    // chooses one record or the whole shown result.
    class Search
    {
    public:
        virtual ~Search() = default;
        // Runs over the file, starting in the column of the field; 1 when
        // the operator chose.
        [[nodiscard]] virtual int exec(const QString &file, const QString &title, const QString &fldName) = 0;
        // A record of what was shown (-1 the current one).
        virtual QByteArray getRec(int n) = 0;
        // The row of the chosen record in the searched file.
        virtual int getMainCurRec() const = 0;
        // The whole result: its file and the searched file's row of each
        // of its records.
        virtual QString getCurFile() const = 0;
        virtual QList<int> getMainCurFileRecs() const = 0;
        // Runs over the file from the row (a choice window); 1 when the
        // operator chose or pressed an additional key.
        [[nodiscard]] virtual int execAt(const QString &file, const QString &title, int row)
        {
            (void)row;
            return exec(file, title, QString());
        }
    };
    struct TableSetup {
        BinTabDsr *dsr = nullptr;
        QString file;
        QString screen;
        QString title;
        // The constructor switches of TabWidFileDlg, in its order.
        bool flags[8] = {true, true, true, true, false, false, false, false};
        // Enter reaches the owner as "ENTER".
        bool enterPk = false;
    };
    using KeyFn = std::function<void(const QString &, int)>;
    using PkFn = std::function<void(const QString &)>;

    // The act requisites window over the current waybill row of a waybill
    // table (EgaisAktWid): form mode edits the act's number, date, comment
    // and registration id, information mode only shows the waybill.
    class AktWindow
    {
    public:
        virtual ~AktWindow() = default;
        [[nodiscard]] virtual int exec() = 0;
        virtual void error(int kind, const QString &text) = 0;
        virtual void reOutSta() = 0;
        virtual QString getLastMsg() const = 0;
    };

    // A small form of the screen description name (FormWid): line edits
    // and labels filled from name/value pairs, its program keys to onKey.
    class Form
    {
    public:
        virtual ~Form() = default;
        [[nodiscard]] virtual int exec() = 0;
        // A message in the form's error line: 0 information, else error.
        virtual void error(int kind, const QString &text) = 0;
        virtual QString widText(const QString &name) const = 0;
        virtual void setWidText(const QString &name, const QString &text) = 0;
        // A function key of the key block sending pk (also by keyCode).
        virtual void setFK(int n, int span, const QString &caption, int keyCode, const QString &pk) = 0;
        virtual QString getLastMsg() const = 0;
    };

    // The table editor of a table file (RedBinDev, "Редактор двоичного
    // файла"); its function keys end it.
    class Editor
    {
    public:
        virtual ~Editor() = default;
        virtual void setFk(const QString &key, const QString &caption) = 0;
        [[nodiscard]] virtual int exec() = 0;
        // The caption of the function key that ended the editor.
        virtual QString getLastFkName() const = 0;
    };

    virtual ~EgaisWinServices() = default;
    // A table window, or null with *result non-zero (1 not built, 2 the
    // file is empty). The scanner input is the window's while it runs and
    // goes back to its former receiver when it is deleted.
    virtual Table *table(QWidget *parent, const TableSetup &setup, KeyFn onKey, KeyFn onSection, int *result) = 0;
    // A message with one button, or a question: 1 for the first button.
    [[nodiscard]] virtual int errCase(const QString &title, const QString &text, const QString &first, const QString &second,
                        QWidget *parent) = 0;

    // The act requisites window of the screen description window over
    // aktiFile; *rc 0 when usable, else 1 with the reason in its getLastMsg.
    // Its program keys reach onKey.
    virtual AktWindow *aktWindow(QWidget *parent, int *rc, const QString &window, bool formMode,
                                 const QString &aktiFile, PkFn onKey) = 0;
    // The form of the screen description name titled title; *rc 0 when
    // usable, else 1 with the reason in its getLastMsg (null: no form).
    virtual Form *form(QWidget * /*parent*/, int *rc, const QString & /*name*/, const QString & /*title*/,
                       const QList<ParaStrok> & /*pairs*/, PkFn /*onKey*/)
    {
        *rc = 1;
        return nullptr;
    }

    // The editor over file, or null (*ok false) when it cannot be built.
    virtual Editor *editor(QWidget * /*parent*/, const QString & /*file*/, BinTabDsr * /*layout*/,
                           const QString & /*title*/, bool *ok)
    {
        *ok = false;
        return nullptr;
    }

    // The search window over files of the layout dsr with the grid view;
    // onVibor hears whether the whole result (true) or one record was
    // chosen. Null (*ok false) when it cannot be built.
    virtual Search *search(QWidget * /*parent*/, BinTabDsr * /*dsr*/, const QString & /*view*/,
                           std::function<void(bool)> /*onVibor*/, bool *ok)
    {
        *ok = false;
        return nullptr;
    }

    // The choice window over a list file: the search window named window
    // (its keys and help) with the grid view, centred at the screen's
    // width, with up to two additional keys (an empty caption: none);
    // onDop hears the key's number before exec ends with 1. Null (*ok
    // false) when it cannot be built.
    virtual Search *choice(QWidget * /*parent*/, BinTabDsr * /*dsr*/, const QString & /*view*/,
                           const QString & /*window*/, const QStringList & /*dopNames*/,
                           std::function<void(int)> /*onDop*/, bool *ok)
    {
        *ok = false;
        return nullptr;
    }

    // A list menu titled title over parent that stays open: each chosen row
    // reaches onEnter with the menu's own window, and what it answers is
    // shown above the list (nothing when empty). 0 when the operator left,
    // 1 when the menu could not be built.
    using MenuFn = std::function<TypeErrText_(int row, QWidget *menuWin)>;
    [[nodiscard]] virtual int menu(QWidget * /*parent*/, const QString & /*title*/, const QStringList & /*items*/,
                     MenuFn /*onEnter*/)
    {
        return 1;
    }

    // A list of items to choose one from (RptListDlg in its choice mode),
    // titled title over parent with the placement ("LEFT", "CENTER"): the
    // chosen row, -1 when the operator left; *ok false when the list could
    // not be built.
    [[nodiscard]] virtual int choose(QWidget * /*parent*/, const QString & /*title*/, const QStringList & /*items*/,
                       const QString & /*placement*/, bool *ok)
    {
        *ok = false;
        return -1;
    }

    // The editor of the one record of file (SaWidFileDlg, "Редактор файла с
    // одним рядом"): its result, 1 when the operator saved; *rc not 0 when
    // the editor could not be built.
    [[nodiscard]] virtual int editRow(QWidget * /*parent*/, BinTabDsr * /*dsr*/, const QString & /*file*/,
                        const QString & /*title*/, int *rc)
    {
        *rc = 1;
        return 0;
    }
    // The main window of a report: the child window "MainWin" of parent,
    // else parent itself.
    virtual QWidget *mainWin(QWidget *parent) { return parent; }
    // Shows or hides a window; whether it was shown before.
    [[nodiscard]] virtual bool showWin(QWidget * /*w*/, bool /*on*/) { return true; }

    static EgaisWinServices *services;
};

#endif
