#ifndef Z7_TESTS_EGAIS_EGAISPRIHENV_H
#define Z7_TESTS_EGAIS_EGAISPRIHENV_H

// The waybill module over the EGAIS global object and client of EgaisEnv,
// with the waybill work folder filled from tests/data/egais_prih.

#include "common/SysLog.h"
#include "egais/EgaisEnv.h"
#include "egais/EgaisPrihAlk.h"
#include "tables/ItemFmt.h"

#include <QDir>
#include <QFileInfo>
#include <memory>
#include "support/Steps.h"

namespace z7test {

class EgaisPrihEnv : public EgaisEnv
{
protected:
    EgaisPrihEnv()
    {
        g.keep(pegaisprihalk);
        SysLog::flLoadMsg = true;
        SysLog::loadMsgList.clear();
    }
    ~EgaisPrihEnv() override
    {
        prih.reset();
        SysLog::flLoadMsg = false;
        SysLog::loadMsgList.clear();
    }
    bool logged(const QString &part) const
    {
        for (const QString &l : SysLog::loadMsgList)
            if (l.contains(part))
                return true;
        return false;
    }

    // Starts the global object, the client and the module; ver is the
    // waybill protocol version ("четвёртая" by default).
    bool startPrih(const QString &ver = QString())
    {
        if (!loadDescriptions())
            return false;
        // The hall-warehouse acts' table is one of the stock tables.
        const QString ost = g.path(QStringLiteral("kegaisost.xml"));
        writeBytes(ost, readBytes(QStringLiteral(":/data/tab/kegaisost.xml")));
        QFile f(ost);
        if (tabDsr->xmlFileParser(&f) != 0)
            return false;
        pointAtPeer();
        if (!ver.isEmpty())
            setField(QStringLiteral("Обмен"), QStringLiteral("версия протокола для ТТН"), ver);
        if (!startBoth())
            return false;
        return makeModule();
    }
    bool makeModule()
    {
        bool ok = false;
        prih.reset(new EgaisPrihAlk(&ok));
        pegaisprihalk = prih.get();
        return ok;
    }
    void put(const QString &name, const QString &as = QString())
    {
        QDir().mkpath(glob.prhDir);
        ASSERT_TRUE(writeBytes(prh(as.isEmpty() ? name : as), fixture(QStringLiteral("egais_prih"), name)));
    }
    void putDoc(const QString &base)
    {
        put(base + QStringLiteral(".xml"));
        put(base + QStringLiteral(".txt"));
    }
    QString val(const QString &fn, int row, const QString &field)
    {
        Z7_STEP(fk.setFileAttrIfNew(fn, fn.endsWith(QLatin1String("prh.bin")) ? glob.aktDsr : glob.ttnDsr, false, false,
                            true) >= 0);
        return fk.getReprFromFile(fn, row, field, QString::fromLatin1(fmtPlain)).trimmed();
    }
    QString sub(const QString &s, const QString &file) const { return glob.prhDir + s + QLatin1Char('/') + file; }

    std::unique_ptr<EgaisPrihAlk> prih;
};

} // namespace z7test

#endif
