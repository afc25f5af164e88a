/*
 * Lets exchange tests run the link in a private folder and watch its progress without a real
 * window. DarizadEnv prepares the goods directory, the descriptions and the link, with EGAIS off
 * until a test calls egaisOn(). ProgressRecorder works apart from it: while it lives, its hook
 * supplies the progress windows, so it must outlive each window it hands out.
 */
#ifndef Z7_TESTS_EXCHANGE_DARIZADTESTUTIL_H
#define Z7_TESTS_EXCHANGE_DARIZADTESTUTIL_H

// The Darizad link over the built-in descriptions in a private work folder
// with a goods directory, a loopback cloud (UtmPeer) and a recording
// progress window.

#include "directories/GoodsDirTestUtil.h"
#include "egais/UtmPeer.h"
#include "net/NetTestUtil.h"

#include "common/OperationProgress.h"
#include "egais/EgaisTellor.h"
#include "exchange/DusDarizad.h"

#include <QDir>
#include <QFile>

#include <functional>
#include "support/Steps.h"

namespace z7test {

// The link with its request open to tests.
struct DarizadLink : DusDarizad {
    using DusDarizad::request;
    QString answer() const { return otvText; }
};


// A progress window that records its texts; the test may press "Отмена".
struct ProgressRecorder {
    struct Win : OperationProgress {
        ProgressRecorder *r;
        explicit Win(ProgressRecorder *rec) : r(rec) {}
        void setTitle(const QString &t) override { r->titles << t; }
        void setState(const QString &t) override
        {
            r->states << t;
            // states grows over all operations of one recorder, so with five texts already
            // recorded a value of 0 fires at the next one. The value is reset before onCancel()
            // runs, so a text set during the cancelling does not press again.
            if (r->cancelAtState >= 0 && r->states.size() > r->cancelAtState && r->onCancel) {
                r->cancelAtState = -1;
                r->onCancel();
            }
        }
    };
    ProgressRecorder()
    {
        // The setter returns the hook it replaces, which the destructor puts back.
        saved = setOperationProgressHook([this](QWidget *, const QString &, std::function<void()> cancel) {
            onCancel = cancel;
            ++opened;
            return new Win(this);
        });
    }
    ~ProgressRecorder() { setOperationProgressHook(saved); }
    OperationProgressHook saved;
    std::function<void()> onCancel;
    QStringList titles, states;
    int opened = 0;
    int cancelAtState = -1;  // presses "Отмена" at this state line (0 the first)
};

inline bool darizadDescriptions(QString *err)
{
    // Both statics are set up once per process, so the description is parsed a single time and
    // later calls repeat the first result and its error text.
    static QString errors;
    static const bool ok = [] {
        QFile f(QStringLiteral(":/data/tab/kdusglm.xml"));
        const bool r = tabDsr->xmlFileParser(&f) == 0;
        if (!r)
            errors = tabDsr->getErrText();
        return r;
    }();
    *err = errors;
    return ok;
}

class DarizadEnv : public GoodsEnv {
protected:
    void SetUp() override
    {
        GoodsEnv::SetUp();
        QString err;
        ASSERT_TRUE(darizadDescriptions(&err)) << err.toStdString();
        ASSERT_TRUE(st.init()) << st.errorString().toStdString();
        wd.keep(SysLog::flLoadMsg);
        wd.keep(SysLog::loadMsgList);
        SysLog::flLoadMsg = true;
        savedEgais = pegaiskas;
        pegaiskas = nullptr;
        link.tmpDir = wd.path(QStringLiteral("/tmp"));
        QDir().mkpath(link.tmpDir);
        ASSERT_EQ(link.init(), 0);
    }
    void TearDown() override
    {
        // eg is a member of the fixture, so the global must stop pointing at it before the fixture
        // is destroyed.
        pegaiskas = savedEgais;
        GoodsEnv::TearDown();
    }
    // The strong-alcohol value 1 and beer value 2 in "доп_1".
    void egaisOn()
    {
        eg.kasActive = true;
        eg.priznAlk = EgaisTellor::PRIZN_DOP1;
        eg.fldPriznAlk = spravtov->getBinFldDsr(spravtov->tovDsr, QStringLiteral("доп_1"));
        eg.otdelKra = 1;
        eg.otdelPiv = 2;
        // The hours of the two kinds differ (10 to 22 and 11 to 23), so a mix-up shows in the
        // goods records.
        eg.kraOt = QTime(10, 0);
        eg.kraDo = QTime(22, 0);
        eg.pivOt = QTime(11, 0);
        eg.pivDo = QTime(23, 0);
        pegaiskas = &eg;
    }
    QPair<int, QString> konf(const QString &name)
    {
        Z7_STEP(fk.setReprToFile(link.stdKonfFn, 0, QStringLiteral("конфигурации"), name));
        return link.resetTab(QStringLiteral("Стандартные конфигурации"));
    }
    // Writes the file only; the load tests follow it with link.resetTab("Обмен") before they use
    // the new value.
    bool obm(const QString &field, const QString &value) { return fk.setReprToFile(link.obmFn, 0, field, value); }
    QString razmPath() const { return wd.path(link.razmFn); }

    DarizadLink link;
    EgaisTellor eg;
    EgaisTellor *savedEgais = nullptr;
};

} // namespace z7test

#endif
