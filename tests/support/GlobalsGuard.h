#ifndef Z7_TESTS_SUPPORT_GLOBALSGUARD_H
#define Z7_TESTS_SUPPORT_GLOBALSGUARD_H

// A test's own world: every global the model reads (common/Globals.h, the log
// state of SysLog, the model's objects such as fileKesh, sysAdm, nastrterm,
// skidka, fiscReg) is saved on construction and restored on destruction;
// srabPath points into a private temporary work folder with its "prm" and
// "dat" folders, and sobmPath at its "obmen" folder, all removed afterwards.
// The constant globals (search modes, key tables) are set. The globals of
// the device and window floors are their fixtures' to keep.
//
//     z7test::GlobalsGuard g;          // in a fixture or at the top of a test
//     fileKesh = &myCache;             // restored when g goes
//     writeBytes(g.path("prm/x.bin"), ...);

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace z7test {

class GlobalsGuard
{
public:
    GlobalsGuard();
    ~GlobalsGuard();
    GlobalsGuard(const GlobalsGuard &) = delete;
    GlobalsGuard &operator=(const GlobalsGuard &) = delete;

    // The work folder (srabPath while the guard lives), without a final "/".
    QString workDir() const { return dir.path(); }
    // A path in the work folder: rel with or without a leading "/".
    QString path(const QString &rel) const;
    bool isValid() const { return dir.isValid(); }

    // Saves one more variable, restored with the others.
    template <typename T>
    void keep(T &var)
    {
        restorers.push_back([&var, old = var]() { var = old; });
    }

private:
    QTemporaryDir dir;
    std::vector<std::function<void()>> restorers;
};

} // namespace z7test

#endif
