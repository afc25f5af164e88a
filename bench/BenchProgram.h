// The whole program started in process over the demo's folder, its desk
// shown and signed in, for the parts of the bench that time what the cashier
// and the administrator meet in the program itself.
#pragma once

#include "desk/DemoStartTest.h"

#include "devices/FrSimul.h"
#include "devices/FrSimulTape.h"

#include <QCoreApplication>
#include <QTimer>

#include <functional>

namespace bench {

class BenchProgram : public z7test::DemoStartTest
{
public:
    void TestBody() override {}

    // False when a set-up step failed (its reason is in the test's output).
    [[nodiscard]] bool openProgram()
    {
        SetUp();
        if (::testing::Test::HasFatalFailure())
            return false;
        openDesk(1111);
        if (::testing::Test::HasFatalFailure() || !desk->kasWin || !desk->pjcc)
            return false;
        desk->kasWin->show();
        QCoreApplication::processEvents();
        return true;
    }
    void end() { TearDown(); }
    // What the shift's documents append, given again (the test harness's).
    using DemoStartTest::appendAgain;
    using DemoStartTest::workFiles;
    // The administrator's code typed as soon as it is asked for, then Итог;
    // atItog, when given, runs just before the Итог.
    void answerAdminCode(const std::function<void()> &atItog = nullptr)
    {
        auto *t = new QTimer(desk.get());
        QObject::connect(t, &QTimer::timeout, desk.get(), [this, atItog] {
            QWidget *prompt = desk->avtAdmWin.widget;
            if (!prompt || !prompt->isVisible() || answeringAdmin)
                return;
            answeringAdmin = true;
            type("5555");
            if (atItog)
                atItog();
            press(Qt::Key_Plus);
            answeringAdmin = false;
        });
        t->start(1);
    }
    // The register simulator's paper filled up.
    void fillPaper()
    {
        if (auto *sim = qobject_cast<FrSimul *>(fiscReg)) {
            sim->paper = 1000000;
            if (sim->tape())
                sim->tape()->setPaperText(QStringLiteral("1000000"));
        }
    }
    // The start folder, set before openProgram: laid out on the first start
    // there, taken as it is by a later one.
    void setFolder(const QString &folder) { startRoot = folder; }
};

} // namespace bench
