#include "common/ForeignListing.h"
#include "common/ForeignGround.h"
#include "common/SysLog.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A listing for the window's thread never waits past its bound: one not done
// in time answers at a later call, which starts the next; what is no UTF-8
// is told on the caller's thread.
TEST(ForeignListing, AnswersWithinTheBoundOrAtALaterCall)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dir = tmp.path();
    ForeignGround::setExchangeFolder(dir);
    ASSERT_TRUE(z7test::writeBytes(dir + "/a.flg", "a"));
    ASSERT_TRUE(z7test::writeBytes(dir + "/b.txt", "b"));
    const QByteArray odd = QFile::encodeName(dir) + "/\xff.flg";
    const int f = ::open(odd.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0664);
    ASSERT_GE(f, 0);
    ::close(f);
    const bool keptOn = SysLog::flLoadMsg;
    SysLog::flLoadMsg = true;
    SysLog::loadMsgList.clear();

    ForeignListing l;
    EXPECT_EQ(l.plainFiles(dir, {"*.flg"}, 5000).value_or(QStringList{"none"}), QStringList{"a.flg"});
    EXPECT_EQ(SysLog::loadMsgList.filter("\\xFF.flg").size(), 1) << SysLog::loadMsgList.join('\n').toStdString();

    // a listing given no time answers at the next call, which lists anew (a
    // folder of 20,000 names is not listed in no time)
    for (int i = 0; i < 20000; ++i) {
        const int p = ::open((QFile::encodeName(dir) + "/p" + QByteArray::number(i)).constData(),
                             O_WRONLY | O_CREAT | O_CLOEXEC, 0664);
        ASSERT_GE(p, 0);
        ::close(p);
    }
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(l.plainFiles(dir, {"*.txt"}, 0).has_value());
    EXPECT_LT(t.elapsed(), ForeignListing::kWaitMs);
    QThread::msleep(500);
    ASSERT_TRUE(z7test::writeBytes(dir + "/c.txt", "c"));
    EXPECT_EQ(l.plainFiles(dir, {"*.txt"}, 0).value_or(QStringList{"none"}), QStringList{"b.txt"})
        << "the answer of the listing made before";
    EXPECT_EQ(l.plainFiles(dir, {"*.txt"}, 5000).value_or(QStringList{"none"}), (QStringList{"b.txt", "c.txt"}));

    SysLog::flLoadMsg = keptOn;
    SysLog::loadMsgList.clear();
    ForeignGround::setExchangeFolder(QString());
}

} // namespace
