#ifndef Z7_TESTS_DESK_SFPDESKTEST_H
#define Z7_TESTS_DESK_SFPDESKTEST_H

// The desk of a catering or a self-service terminal: its screen variant read
// as the terminal reads it, before the desk's own description, the terminal's
// application sphere, and the desk made again over them as the login window
// makes it.

#include "DeskTestUtil.h"
#include "../ui/UiTestUtil.h"

#include "app/SysLoad.h"
#include "tables/FileKeshTestUtil.h"
#include "tables/XmlObj.h"

#include <QDir>
#include <QFile>

namespace z7test {

// A built-in screen variant ("kasbar.xml.dk10.bar" of ":/data/sys/") read
// ahead of what is read already, so that its names win as they do when the
// terminal loads it first. The descriptions go back as they were at the end.
class DescrOverlay
{
public:
    explicit DescrOverlay(const QString &name) : reg(tabDsr)
    {
        saved = *reg->xmlObjs;
        if (tabDsr->findDefTag(QStringLiteral("mopl")) < 0) {
            XmlParser *keep = xmlParser;
            new XmlParser();  // kept: the registry refers to its tags
            xmlParser = keep;
        }
        QFile f(QStringLiteral(":/data/sys/") + name);
        ok = reg->xmlFileParser(&f) == 0;
        err = reg->getErrText();
        const QList<XmlObj *> added = reg->xmlObjs->mid(saved.size());
        *reg->xmlObjs = added + saved;
    }
    ~DescrOverlay() { *reg->xmlObjs = saved; }

    bool ok = false;
    QString err;

private:
    TabDsr *reg;
    QList<XmlObj *> saved;
};

class SfpDeskTest : public DeskTest
{
protected:
    // The terminal's application sphere ("общепит", "самообслуживание").
    void sphere(const QString &name)
    {
        nt.dsrSfp = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Сфера приложения"));
        nt.fnSfp = QStringLiteral("/prm/nastr.sfp");
        table(nt.fnSfp, nt.dsrSfp);
        ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("сфера приложения"), name));
    }
    // The catering panel's tables and the table map that names their files.
    void sfpTables()
    {
        ensureSysadmVocabulary();
        QStringList files{QStringLiteral(":/data/tab/ksfpbar.xml")};
        if (!tabDsr->findXmlTabVal(QStringLiteral("sysadm/")))
            files.prepend(QStringLiteral(":/data/sys/sysadm.xml"));
        for (const QString &res : files) {
            QFile f(res);
            ASSERT_EQ(tabDsr->xmlFileParser(&f), 0) << res.toStdString() << tabDsr->getErrText().toStdString();
        }
        sysAdm = &sa;
        sa.setKeshFileAttr();
    }
    // The desk made again on a screen of 1280 x 800, with the start-up's
    // results of the quick-goods and self-service panels.
    void remakeDesk(bool barOk)
    {
        desk.reset();
        parent.resize(1280, 800);
        const auto hook = SysLog::logLineHook;
        {
            SysLoad loader;
            SysLog::logLineHook = hook;
            loader.sfpBarRez = barOk;
            loader.sfpSlfRez = true;
            SysLoad *saved = sysload;
            sysload = &loader;
            desk.reset(new Tellor());
            const bool ok = desk->init(&parent);
            sysload = saved;
            ASSERT_TRUE(ok);
        }
        SysLog::logLineHook = hook;
        desk->kasRegim = 1;
        desk->kasActive = true;
        desk->textEdit = nullptr;
    }
};

} // namespace z7test

#endif
