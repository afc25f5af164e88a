#ifndef Z7_TESTS_EXCHANGE_KORVEXTABWINDOUBLE_H
#define Z7_TESTS_EXCHANGE_KORVEXTABWINDOUBLE_H

// Scripted table windows for the Korvex link's document flows: while it is
// installed, every window the link opens runs the script given for its
// screen description (the operator's keys and what the test checks), and
// keeps what the link showed in it.

#include "exchange/korvex/DusKorvexTabWin.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>

namespace z7test {

class ScriptTabWin : public DusKorvexTabWin
{
public:
    int exec(int, int row, const TypeErrText_&) override
    {
        execRow = row;
        if (script)
            script(*this);
        return 0;
    }
    void reOutTabWid(int row) override { redrawn << row; }
    void setRecNum(int row) override { recNum = row; }
    void errorErrText(const TypeErrText_& e) override { msgs << qMakePair(e.code, e.text); }
    void setSelRowBlk(bool on) override { selBlk = on; }
    void sendPk(const QString& pk) override { sent << pk; }
    QString vvodText() const override { return input; }
    void setVvodText(const QString& text) override { input = text; }
    void focusVvod() override {}

    // The operator types text into the line and presses a key on a row.
    void press(const QString& pk, int row = 0, const QString& typed = QString())
    {
        if (!typed.isNull())
            input = typed;
        onKey(pk, row);
    }
    QString lastMsg() const { return msgs.isEmpty() ? QString() : msgs.last().second; }
    int lastKind() const { return msgs.isEmpty() ? -1 : msgs.last().first; }

    Setup setup;
    KeyFn onKey;
    std::function<void(ScriptTabWin&)> script;
    QString input;
    QList<QPair<int, QString>> msgs;
    QStringList sent;
    QList<int> redrawn;
    int recNum = -1, execRow = -1;
    bool selBlk = false;
};

// Installs the maker for the life of the object; scripts by the window
// description's last part ("Накладные", "Товары").
class ScriptTabWins
{
public:
    ScriptTabWins()
    {
        kept = DusKorvexTabWin::setMaker([this](QWidget*, const DusKorvexTabWin::Setup& s,
                                                 DusKorvexTabWin::KeyFn key, int* rc) -> DusKorvexTabWin* {
            opened << s.title;
            if (failCode != 0) {
                *rc = failCode;
                return nullptr;
            }
            auto* w = new ScriptTabWin;
            w->setup = s;
            w->onKey = std::move(key);
            w->script = scripts.value(s.screen.section(QLatin1Char('/'), -1));
            *rc = 0;
            return w;
        });
    }
    ~ScriptTabWins() { DusKorvexTabWin::setMaker(kept); }
    QHash<QString, std::function<void(ScriptTabWin&)>> scripts;
    QStringList opened;
    int failCode = 0;

private:
    DusKorvexTabWin::Maker kept;
};

} // namespace z7test

#endif
