// "получить обновления" in an exchange folder made hostile: whatever others
// plant where the update trees are read and made, nothing outside changes.
#include "settings/ParmXml.h"

#include "common/Globals.h"
#include "support/GlobalsGuard.h"
#include "support/HostileFolder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

using z7test::writeBytes;

TEST(HostileFolder, Updates)
{
    z7test::GlobalsGuard g;
    ASSERT_TRUE(g.isValid());
    // Used as a prefix for file names, hence the slash at its end.
    srabPath = g.workDir() + "/";
    for (const char *d : {"prmxml", "tab", "usr"})
        ASSERT_TRUE(QDir().mkpath(g.path(d)));
    // Differs from the "T" put into the exchange folder below, so this file must come out as new.
    // usr/u.xml is the same on both sides, and no datanew/usr may appear for it.
    ASSERT_TRUE(writeBytes(g.path("tab/t.xml"), "T2"));
    ASSERT_TRUE(writeBytes(g.path("usr/u.xml"), "U"));
    ASSERT_TRUE(writeBytes(g.path("prmxml/a.bin.xml"), "A"));
    z7test::HostileFolder h({sobmPath}, g.path("outside"));
    ParmXml px;
    // The first lambda lays out the folder, with a leftover in datanew; the second runs the update
    // and tells whether its result is right.
    h.check({"получить обновления",
             [&] {
                 for (const char *d : {"data/prmxml", "data/tab", "data/usr", "datanew/tab", "datadel"})
                     QDir().mkpath(sobmPath + "/" + d);
                 writeBytes(sobmPath + "/data/tab/t.xml", "T");
                 writeBytes(sobmPath + "/data/usr/u.xml", "U");
                 writeBytes(sobmPath + "/datanew/tab/old.xml", "old");
             },
             [&] {
                 const TypeParmRez rez = px.parmtabObnov("data", "datanew", "datadel");
                 return rez.code == 0 && z7test::readBytes(sobmPath + "/datanew/tab/t.xml") == "T2"
                        && !QFileInfo::exists(sobmPath + "/datanew/usr");
             }});
    // An empty list of failures would prove nothing if no attempts had been made, so their number
    // is checked too.
    EXPECT_GT(h.runs, 20);
    EXPECT_TRUE(h.failures.isEmpty()) << h.failures.join('\n').toStdString();
}

} // namespace
