/*
 * Lets a test act as the operator: execWin() keeps the two callbacks of the run, and the test
 * calls them as if the buttons were pressed. Each window counts itself in and out of a counter
 * held by the services, which shows whether the driver has closed it. With build set to false no
 * window is made.
 */
#ifndef Z7_TESTS_EGAIS_AVTRPTDOUBLE_H
#define Z7_TESTS_EGAIS_AVTRPTDOUBLE_H

// Scripted window services of the automatic runs: a state window that keeps
// its labels and message list, and the buttons pressed by the test.

#include "egais/writeoff/SetAvtRptExecWin.h"

#include <QMap>

namespace z7test {

class AvtRptWindowDouble : public AvtRptWindow
{
public:
    explicit AvtRptWindowDouble(int *alive) : alive(alive) { ++*alive; }
    ~AvtRptWindowDouble() override { --*alive; }
    void setLabel(const QString &name, const QString &text) override { labels[name] = text; }
    QString label(const QString &name) const override { return labels.value(name); }
    QString msgText() const override { return msg; }
    void setMsgText(const QString &text) override { msg = text; }
    QMap<QString, QString> labels;
    QString msg;
    int *alive;
};

class AvtRptServicesDouble : public AvtRptServices
{
public:
    AvtRptWindow *execWin(QWidget *, bool ost, std::function<void()> onOstanov, std::function<void()> onVihod) override
    {
        ostanov = ost;
        stop = onOstanov;
        exit = onVihod;
        last = build ? new AvtRptWindowDouble(&alive) : nullptr;
        return last;
    }
    AvtRptZaprDialog *zaprWin(const QString &, const QString &, const QString &, QWidget *, int *rc,
                              std::function<void(const QString &)>) override
    {
        *rc = 4;
        return nullptr;
    }
    bool build = true;
    bool ostanov = false;
    int alive = 0;
    // Not owned here: it dangles once the driver deletes the window, so look at alive before using
    // it.
    AvtRptWindowDouble *last = nullptr;
    std::function<void()> stop, exit;
};

} // namespace z7test

#endif
