/*
 * Passes only when a QCoreApplication exists while the tests run.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>

TEST(Build, ApplicationRuns)
{
    EXPECT_TRUE(QCoreApplication::instance() != nullptr);
}
