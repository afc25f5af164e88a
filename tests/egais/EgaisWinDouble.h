#ifndef Z7_TESTS_EGAIS_EGAISWINDOUBLE_H
#define Z7_TESTS_EGAIS_EGAISWINDOUBLE_H

// A scripted table window of the EGAIS window services: it records what
// the module shows in it and has named lines and labels of its own.

#include "egais/EgaisWinServices.h"

#include <QMap>
#include <QStringList>

namespace z7test {

class EgaisTableDouble : public EgaisWinServices::Table
{
public:
    int exec(int, int, const TypeErrText_ &) override { return 0; }
    void reOutTabWid(int row) override { redraws << row; }
    void errorErrText(const TypeErrText_ &e) override { errors << e.text; }
    void setRecNum(int row) override { cur = row; }
    void slDn() override { ++cur; }
    int curRow() const override { return cur; }
    bool hasLine(const QString &name) const override { return lines.contains(name); }
    QString lineText(const QString &name) const override { return lines.value(name); }
    void setLineText(const QString &name, const QString &text) override { lines[name] = text; }
    void focusLine(const QString &name) override { focus = name; }
    void focusTable() override { focus = QStringLiteral("TabWid"); }
    bool hasLabel(const QString &name) const override { return labels.contains(name); }
    void setLabel(const QString &name, const QString &text) override { labels[name] = text; }
    bool hasCombo(const QString &name) const override { return combos.contains(name); }
    void setComboItems(const QString &name, const QStringList &items) override
    {
        combos[name] = items;
        comboAt[name] = items.isEmpty() ? -1 : 0;
    }
    int comboIndex(const QString &name) const override { return comboAt.value(name, -1); }
    void setComboIndex(const QString &name, int i) override { comboAt[name] = i; }
    QString focusName() const override { return focus; }
    void setLineMask(const QString &name, const QString &mask) override { masks[name] = mask; }
    void sendPk(const QString &pk) override { sent << pk; }

    QMap<QString, QStringList> combos;
    QMap<QString, int> comboAt;
    QMap<QString, QString> masks;
    QMap<QString, QString> lines{{QStringLiteral("Vvod"), QString()}};
    QMap<QString, QString> labels{{QStringLiteral("LbVvod"), QString()}};
    QList<int> redraws;
    QStringList errors;
    // Program keys sent to the window.
    QStringList sent;
    QString focus;
    int cur = 0;
};

// A scripted act requisites window: it records its messages and runs as
// the test says (the keys it would send are sent by the test).
class EgaisAktWindowDouble : public EgaisWinServices::AktWindow
{
public:
    int exec() override
    {
        ++runs;
        if (onExec)
            onExec();
        return 0;
    }
    void error(int kind, const QString &text) override { errors << QString::number(kind) + QLatin1Char('|') + text; }
    void reOutSta() override { ++staRedraws; }
    QString getLastMsg() const override { return msg; }
    std::function<void()> onExec;
    QStringList errors;
    QString msg;
    int runs = 0;
    int staRedraws = 0;
};

// A scripted repeal form: its lines and labels in a map, its messages
// recorded as "kind|text".
class EgaisFormDouble : public EgaisWinServices::Form
{
public:
    int exec() override
    {
        if (onExec)
            onExec();
        return 0;
    }
    void error(int kind, const QString &text) override { errors << QString::number(kind) + QLatin1Char('|') + text; }
    QString widText(const QString &name) const override { return wids.value(name); }
    void setWidText(const QString &name, const QString &text) override { wids[name] = text; }
    void setFK(int n, int span, const QString &caption, int keyCode, const QString &pk) override
    {
        fks << QStringLiteral("%1,%2,%3,%4,%5").arg(n).arg(span).arg(caption).arg(keyCode).arg(pk);
    }
    QString getLastMsg() const override { return QString(); }
    std::function<void()> onExec;
    QMap<QString, QString> wids;
    QStringList errors, fks;
};

// Window services that record the messages and answer questions as told.
class EgaisServicesDouble : public EgaisWinServices
{
public:
    // A table window that reports to its services what is done with it:
    // exec runs the services' script for the window's description.
    class ScriptedTable : public EgaisTableDouble
    {
    public:
        explicit ScriptedTable(EgaisServicesDouble *o) : owner(o) {}
        int exec(int, int, const TypeErrText_ &e) override
        {
            owner->firstMsgs << QString::number(e.code) + QLatin1Char('|') + e.text;
            execRc = 0;
            if (owner->onTableExec)
                owner->onTableExec(this);
            return execRc;
        }
        // What exec answers (1 "SOHRAN"), set by the script.
        int execRc = 0;
        // The window's description and the owner's key slot.
        QString screen;
        KeyFn key;
        void reOutTabWid(int row) override
        {
            EgaisTableDouble::reOutTabWid(row);
            owner->tableRedraws << row;
        }
        void errorErrText(const TypeErrText_ &e) override
        {
            EgaisTableDouble::errorErrText(e);
            owner->tableErrors << QString::number(e.code) + QLatin1Char('|') + e.text;
        }
        EgaisServicesDouble *owner;
    };

    // A scripted search window: exec runs onSearch, which chooses by
    // setting the fields below.
    class ScriptedSearch : public EgaisWinServices::Search
    {
    public:
        explicit ScriptedSearch(EgaisServicesDouble *o) : owner(o) {}
        int exec(const QString &file, const QString &title, const QString &fld) override
        {
            owner->searches << file + QLatin1Char('|') + title + QLatin1Char('|') + fld;
            return owner->onSearch ? owner->onSearch(this, file) : 0;
        }
        int execAt(const QString &file, const QString &title, int row) override
        {
            owner->searches << file + QLatin1Char('|') + title + QLatin1Char('|') + QString::number(row);
            return owner->onSearch ? owner->onSearch(this, file) : 0;
        }
        QByteArray getRec(int n) override { return n == -1 ? rec : QByteArray(); }
        int getMainCurRec() const override { return mainRec; }
        QString getCurFile() const override { return curFile; }
        QList<int> getMainCurFileRecs() const override { return mainRecs; }
        EgaisServicesDouble *owner;
        QByteArray rec;
        int mainRec = -1;
        QString curFile;
        QList<int> mainRecs;
        std::function<void(bool)> vibor;
        // A choice window's additional keys: press n with dop(n).
        std::function<void(int)> dop;
    };
    Search *search(QWidget *, BinTabDsr *, const QString &view, std::function<void(bool)> onVibor, bool *ok) override
    {
        searchViews << view;
        *ok = searchOk;
        if (!searchOk)
            return nullptr;
        auto *s = new ScriptedSearch(this);
        s->vibor = onVibor;
        return s;
    }
    Search *choice(QWidget *, BinTabDsr *, const QString &view, const QString &window, const QStringList &dopNames,
                   std::function<void(int)> onDop, bool *ok) override
    {
        searchViews << view + QLatin1Char('|') + window + QLatin1Char('|') + dopNames.join(QLatin1Char(','));
        *ok = searchOk;
        if (!searchOk)
            return nullptr;
        auto *s = new ScriptedSearch(this);
        s->dop = onDop;
        return s;
    }
    // A menu: its title recorded, onMenu shown the items; as if left.
    int menu(QWidget *, const QString &title, const QStringList &items, MenuFn) override
    {
        menus << title;
        if (onMenu)
            onMenu(items);
        return 0;
    }
    QStringList menus;
    std::function<void(const QStringList &)> onMenu;
    // A choice list: "title|items" recorded, chosen answered (-1 left).
    int choose(QWidget *, const QString &title, const QStringList &items, const QString &, bool *ok) override
    {
        chooses << title + QLatin1Char('|') + items.join(QLatin1Char(','));
        *ok = chooseOk;
        return chosen;
    }
    QStringList chooses;
    bool chooseOk = true;
    int chosen = -1;
    // The one-record editor: onEditRow edits the file, editRowAnswer is
    // its result (1 saved).
    int editRow(QWidget *, BinTabDsr *, const QString &file, const QString &title, int *rc) override
    {
        editRows << title;
        *rc = editRowRc;
        if (editRowRc != 0)
            return 0;
        if (onEditRow)
            onEditRow(file);
        return editRowAnswer;
    }
    QStringList editRows;
    int editRowRc = 0, editRowAnswer = 1;
    std::function<void(const QString &)> onEditRow;

    bool searchOk = true;
    QStringList searchViews, searches;
    std::function<int(ScriptedSearch *, const QString &)> onSearch;

    Table *table(QWidget *, const TableSetup &setup, KeyFn onKey, KeyFn onSection, int *result) override
    {
        setups << setup.screen + QLatin1Char('|') + setup.title;
        *result = tableRc;
        if (tableRc != 0)
            return nullptr;
        tableKey = onKey;
        tableSection = onSection;
        auto *t = new ScriptedTable(this);
        for (const QString &l : newLines)
            t->lines[l] = QString();
        for (const QString &l : newLabels)
            t->labels[l] = QString();
        t->screen = setup.screen;
        t->key = onKey;
        if (onTableMade)
            onTableMade(t);
        return t;
    }
    Form *form(QWidget *, int *rc, const QString &name, const QString &title, const QList<ParaStrok> &pairs,
               PkFn onKey) override
    {
        formCalls << name + QLatin1Char('|') + title;
        *rc = formRc;
        auto *f = new EgaisFormDouble;
        for (const ParaStrok &p : pairs)
            f->wids[p.str1] = p.str2;
        formKey = onKey;
        lastForm = f;
        f->onExec = [this, f]() {
            if (onFormExec)
                onFormExec(f);
            formErrors = f->errors;
            formWids = f->wids;
            formFks = f->fks;
        };
        return f;
    }
    int errCase(const QString &title, const QString &text, const QString &, const QString &, QWidget *) override
    {
        shown << title + QLatin1Char('|') + text;
        return answer;
    }
    // Tables: none (the code given) unless tableRc is 0.
    int tableRc = 1;
    // Named lines every new table window has besides "Vvod".
    QStringList newLines, newLabels;
    QStringList setups, firstMsgs, tableErrors;
    QList<int> tableRedraws;
    KeyFn tableKey, tableSection;
    std::function<void(ScriptedTable *)> onTableExec;
    // Runs on every new table window before its owner looks at it.
    std::function<void(ScriptedTable *)> onTableMade;
    int formRc = 0;
    QStringList formCalls, formErrors, formFks;
    QMap<QString, QString> formWids;
    PkFn formKey;
    EgaisFormDouble *lastForm = nullptr;
    std::function<void(EgaisFormDouble *)> onFormExec;
    AktWindow *aktWindow(QWidget *, int *rc, const QString &window, bool formMode, const QString &aktiFile,
                         PkFn onKey) override
    {
        aktCalls << window + QLatin1Char('|') + (formMode ? QStringLiteral("form") : QStringLiteral("info")) +
                        QLatin1Char('|') + aktiFile;
        aktKey = onKey;
        *rc = aktRc;
        auto *w = new EgaisAktWindowDouble;
        w->msg = aktMsg;
        w->onExec = [this, w]() {
            for (const QString &k : aktKeys)
                aktKey(k);
            aktErrors << w->errors;
        };
        return w;
    }
    QStringList shown;
    int answer = 1;
    QStringList aktCalls;
    QStringList aktKeys;
    PkFn aktKey;
    int aktRc = 0;
    QString aktMsg;
    QStringList aktErrors;
};

} // namespace z7test

#endif
