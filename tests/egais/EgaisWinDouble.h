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

    QMap<QString, QString> lines{{QStringLiteral("Vvod"), QString()}};
    QMap<QString, QString> labels{{QStringLiteral("LbVvod"), QString()}};
    QList<int> redraws;
    QStringList errors;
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

// Window services that record the messages and answer questions as told.
class EgaisServicesDouble : public EgaisWinServices
{
public:
    Table *table(QWidget *, const TableSetup &, KeyFn, KeyFn, int *result) override
    {
        *result = 1;
        return nullptr;
    }
    int errCase(const QString &title, const QString &text, const QString &, const QString &, QWidget *) override
    {
        shown << title + QLatin1Char('|') + text;
        return answer;
    }
    AktWindow *aktWindow(QWidget *, int *rc, const QString &window, bool formMode, const QString &aktiFile,
                         PkFn onKey) override
    {
        aktCalls << window + QLatin1Char('|') + (formMode ? QStringLiteral("form") : QStringLiteral("info")) +
                        QLatin1Char('|') + aktiFile;
        aktKey = onKey;
        *rc = aktRc;
        auto *w = new EgaisAktWindowDouble;
        w->msg = aktMsg;
        w->onExec = [this]() {
            for (const QString &k : aktKeys)
                aktKey(k);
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
};

} // namespace z7test

#endif
