#ifndef Z7_TESTS_EGAIS_EGAISENV_H
#define Z7_TESTS_EGAIS_EGAISENV_H

// The EGAIS global object and the transport-module client over the
// built-in table map and EGAIS descriptions (or an edited copy of them), in
// private work and exchange folders, talking to a loopback UtmPeer.

#include "egais/EgaisAdmin.h"
#include "common/FileUtils.h"
#include "egais/EgaisGlob.h"
#include "egais/QtPrint.h"
#include "egais/UtmPeer.h"
#include "settings/NastrTerm.h"
#include "settings/XmlParser.h"
#include "support/FsyncLog.h"
#include "support/GlobalsGuard.h"
#include "support/TestFiles.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>

namespace z7test {

class EgaisEnv : public ::testing::Test
{
protected:
    EgaisEnv()
    {
        g.keep(tabDsr);
        g.keep(xmlParser);
        g.keep(pegaisglob);
        g.keep(pegaisadm);
    }

    // The built-in EGAIS descriptions, passed through edit first.
    bool loadDescriptions(const std::function<QString(QString)> &edit = {})
    {
        tabDsr = new TabDsr();
        xmlParser = new XmlParser();
        QFile map(QStringLiteral(":/data/sys/sysadm.xml"));
        if (tabDsr->xmlFileParser(&map) != 0)
            return false;
        QFile kkt(QStringLiteral(":/data/tab/knastrkkt.xml"));
        if (tabDsr->xmlFileParser(&kkt) != 0)
            return false;
        QFile res(QStringLiteral(":/data/tab/kegais.xml"));
        if (!res.open(QIODevice::ReadOnly))
            return false;
        QString text = QString::fromUtf8(res.readAll());
        if (edit)
            text = edit(text);
        const QString path = g.path(QStringLiteral("kegais.xml"));
        writeBytes(path, text.toUtf8());
        QFile f(path);
        if (tabDsr->xmlFileParser(&f) != 0) {
            ADD_FAILURE() << tabDsr->getErrText().toStdString();
            return false;
        }
        // The built-in templates, as the start-up copies them.
        if (!QDir().mkpath(g.path(QStringLiteral("egais"))) ||
            !cpyPath(QStringLiteral(":/data/egais"), g.path(QStringLiteral("egais"))))
            return false;
        fileKesh = &fk;
        sysAdm = &sa;
        sa.setKeshFileAttr();
        sobmPath = obm.path();
        return true;
    }

    // Writes a field of "ЕГАИС/<table>" before the start.
    void setField(const QString &table, const QString &field, const QString &value)
    {
        const QString fn = sa.getBinFileName(QStringLiteral("ЕГАИС/"), table);
        BinTabDsr *dsr = tabDsr->getBinTabDsr(QStringLiteral("ЕГАИС/") + table);
        ASSERT_TRUE(dsr);
        ASSERT_GE(fk.setFileAttrIfNew(fn, dsr), 0);
        ASSERT_GE(fk.setFileDsr(fn, dsr), 0);
        if (!fk.isFileExists(fn)) {
            ASSERT_EQ(fk.creFileDflt(fn), 0);
        }
        ASSERT_TRUE(fk.setReprToFile(fn, 0, field, value)) << field.toStdString();
    }
    // The exchange settings pointing at the peer, with a short time-out.
    void pointAtPeer(int timeout = 2)
    {
        setField(QStringLiteral("Обмен"), QStringLiteral("адрес сервера"), peer.host());
        setField(QStringLiteral("Обмен"), QStringLiteral("порт сервера"), peer.port());
        setField(QStringLiteral("Обмен"), QStringLiteral("таймаут(сек.)"), QString::number(timeout));
    }
    // EGAIS sale switched on in the terminal settings.
    void egaisSaleOn()
    {
        nt.dsrSfp = tabDsr->getBinTabDsr(QStringLiteral("Настройки ККТ/Сфера приложения"));
        ASSERT_TRUE(nt.dsrSfp);
        nt.fnSfp = g.path(QStringLiteral("prm/sfp_test.bin"));
        ASSERT_GE(fk.setFileAttr(nt.fnSfp, nt.dsrSfp, false, true, true), 0);
        ASSERT_EQ(fk.creFileDflt(nt.fnSfp), 0);
        ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("ЕГАИС:продажа"), QStringLiteral("+")));
        nastrterm = &nt;
    }

    bool startGlob()
    {
        pegaisglob = &glob;
        glob.waitStepMs = 10;
        return glob.init();
    }
    bool startBoth()
    {
        if (!startGlob())
            return false;
        pegaisadm = &adm;
        adm.waitStepMs = 10;
        return adm.init();
    }
    QString prh(const QString &name) const { return glob.prhDir + name; }

    GlobalsGuard g;
    QTemporaryDir obm;
    FileKesh fk;
    SysAdm sa;
    NastrTerm nt;
    UtmPeer peer;
    EgaisGlob glob;
    EgaisAdmin adm;
};

// While it lives, notes the syncs and renames of this thread until the
// module is asked to delete a document: a document taken from the module
// must be kept here, under its name, on the disk by then.
class KeptBeforeDelete
{
public:
    explicit KeptBeforeDelete(UtmPeer *p) : peer(p)
    {
        peer->onRequest = [this](const UtmRequest &r) {
            if (r.method == "DELETE" && !asked) {
                asked = true;
                atDelete = log.steps();
            }
        };
    }
    ~KeptBeforeDelete() { peer->onRequest = nullptr; }
    KeptBeforeDelete(const KeptBeforeDelete &) = delete;
    KeptBeforeDelete &operator=(const KeptBeforeDelete &) = delete;

    // Whether the file took its name, and its folder was synced after, before
    // the first deletion was asked for (what was done then, if not).
    ::testing::AssertionResult named(const QString &file) const
    {
        const QString real = QFileInfo(file).canonicalFilePath();
        const int renamed = real.isEmpty() ? -1 : atDelete.lastIndexOf(QStringLiteral("rename ") + real);
        if (asked && renamed >= 0 && atDelete.indexOf(QStringLiteral("sync ") + QFileInfo(real).path(), renamed) > renamed)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << file.toStdString() << (asked ? "" : ", no deletion asked") << ":\n"
                                             << atDelete.join(QLatin1Char('\n')).toStdString();
    }

private:
    UtmPeer *peer;
    FsyncLog log;
    bool asked = false;
    QStringList atDelete;
};

} // namespace z7test

#endif
