#ifndef LOGINTESTUTIL_H
#define LOGINTESTUTIL_H

// The login window over the cashier directory of the directory tests, with
// the built-in screen descriptions of the login window read once.

#include "directories/SpravKasTestUtil.h"
#include "fiscal/FakeFr.h"

#include "app/AvtMain.h"
#include "app/SysLoad.h"
#include "common/SysLog.h"
#include "settings/XmlParser.h"
#include "tables/TabDsr.h"
#include "../ui/PanelOpen.h"

#include <QFile>
#include <QStringList>

#include <memory>

namespace z7test {

inline QString &loginDescrErr()
{
    static QString *err = nullptr;
    if (!err) {
        err = new QString;
        if (tabDsr->findDefTag(QStringLiteral("mopl")) < 0) {
            XmlParser *saved = xmlParser;
            new XmlParser();  // kept: the registry refers to its tags
            xmlParser = saved;
        }
        for (const char *res : {":/data/sys/style.xml", ":/data/sys/errwin.xml", ":/data/sys/helpklav.xml",
                                ":/data/sys/avt.xml", ":/data/sys/rptlist.xml"}) {
            QFile f(QString::fromLatin1(res));
            if (tabDsr->xmlFileParser(&f) != 0)
                *err += QString::fromLatin1(res) + QLatin1Char(' ') + tabDsr->getErrText() + QLatin1Char('\n');
        }
    }
    return *err;
}

// Users: the cashier 1111, the administrator 5555, the system
// administrator 9999. The log lines of a test are collected in lines.
class LoginEnv : public DirEnv
{
protected:
    void SetUp() override
    {
        DirEnv::SetUp();
        ASSERT_TRUE(loginDescrErr().isEmpty()) << loginDescrErr().toStdString();
        setCodes({QStringLiteral("Кассир=1111"), QStringLiteral("Админ=5555"),
                  QStringLiteral("СисАдмин=9999")});
        ASSERT_TRUE(sk.init());
        savedKas = spravkas;
        spravkas = &sk;
        sink() = &lines;
        // Error lines are kept in the start-up messages.
        savedLoadMsg = SysLog::flLoadMsg;
        SysLog::flLoadMsg = true;
        SysLog::loadMsgList.clear();
        savedHook = SysLog::logLineHook;
        SysLog::logLineHook = [] {
            if (sink())
                sink()->append(SysLog::lastLogText);
        };
        bool ok = false;
        avt.reset(new AvtMain(nullptr, &ok));
        ASSERT_TRUE(ok);
        avt->rebootWaitMs = 1;
    }
    void TearDown() override
    {
        avt.reset();
        SysLog::logLineHook = savedHook;
        sink() = nullptr;
        SysLog::flLoadMsg = savedLoadMsg;
        SysLog::loadMsgList.clear();
        spravkas = savedKas;
        ldErrFlag = false;
        prgRegim.clear();
        pwidScMc = nullptr;
        DirEnv::TearDown();
    }
    static QStringList *&sink()
    {
        static QStringList *s = nullptr;
        return s;
    }
    // A register that answers and a desk object: the way to the desk is open.
    void readyForSales(Tellor *desk)
    {
        fiscReg = &fr;
        avt->frOk = true;
        avt->dfrOk = true;
        avt->setTellor(desk);
    }
    bool logged(const QString &part) const
    {
        for (const QString &l : lines + SysLog::loadMsgList)
            if (l.contains(part))
                return true;
        return false;
    }

    SpravKas sk;
    SpravKas *savedKas = nullptr;
    QStringList lines;
    void (*savedHook)() = nullptr;
    bool savedLoadMsg = false;
    PanelOpen panel;
    FakeFr fr;
    FrRegsGuard regs;
    std::unique_ptr<AvtMain> avt;
};

} // namespace z7test

#endif
