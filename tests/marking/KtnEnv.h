#ifndef Z7_TESTS_MARKING_KTNENV_H
#define Z7_TESTS_MARKING_KTNENV_H

// The marking module over the built-in table map and its built-in table
// descriptions, a journal model and a goods directory whose layout has
// every sign field, in a private work folder; the globals are put back
// afterwards.

#include "journal/JrnModelTestUtil.h"
#include "tables/FileKeshTestUtil.h"

#include "egais/EgaisTellor.h"
#include "marking/DomNom1.h"
#include "marking/KtnPrd.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "settings/XmlParser.h"
#include "tables/SysAdm.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>

namespace z7test {

class KtnEnv : public ::testing::Test
{
protected:
    KtnEnv()
    {
        g.keep(pktnprd);
        g.keep(pegaiskas);
        g.keep(pdomnom1);
    }
    void SetUp() override
    {
        QFile goods(testDataPath(QStringLiteral("ktn_goods/goods.xml")));
        ASSERT_EQ(m.reg->xmlFileParser(&goods), 0);
        QStringList files{QStringLiteral(":/data/sys/sysadm.xml"), QStringLiteral(":/data/tab/ktnopt.xml")};
        if (withKeg)
            files << QStringLiteral(":/data/tab/ktnkeg.xml");
        for (const QString &res : files) {
            QFile f(res);
            ASSERT_EQ(m.reg->xmlFileParser(&f), 0) << res.toStdString() << m.reg->getErrText().toStdString();
        }
        m.sprav.tovDsr = m.reg->getBinTabDsr(QStringLiteral("КтнТест/Товары"));
        ASSERT_TRUE(m.sprav.tovDsr);
        m.setGoodsFields();
        const auto f = [this](const char *n) { return TabDsr::getTabFld(m.sprav.tovDsr, QString::fromUtf8(n)); };
        m.sprav.dop1Fld = f("доп_1");
        m.sprav.dop6Fld = f("доп_6");
        m.sprav.dop8Fld = m.sprav.mpFld = f("доп_8");
        ASSERT_TRUE(m.model.init());
        fileKesh = &fk;
        sysAdm = &sa;
        sa.setKeshFileAttr();
        pktnprd = &k;
        pegaiskas = nullptr;
        pdomnom1 = nullptr;
    }

    // Starts the module with these sale options written into its table.
    bool start(const QMap<QString, QString> &opts = {})
    {
        static_cast<void>(k.init()); // binds the option table; the start after the options is the answer
        for (auto it = opts.cbegin(); it != opts.cend(); ++it)
            if (!fk.setReprToFile(k.optFn, 0, it.key(), it.value()))
                ADD_FAILURE() << it.key().toStdString();
        return k.init();
    }
    QString opt(const QString &name) { return fk.getReprFromFile(k.optFn, 0, name, QString::fromLatin1(fmtPlain)); }
    // A goods record from field texts.
    QByteArray goods(const QList<QPair<QString, QString>> &values) const { return m.goods(values); }
    QByteArray dept(int d) const { return goods({{QStringLiteral("отдел"), QString::number(d)}}); }
    QByteArray sign(const QString &text) const { return goods({{QStringLiteral("доп_8"), text}}); }

    bool withKeg = true;
    GlobalsGuard g;
    JrnModel m{QString()};
    XmlParser vocabulary;   // the settings words, sysadm's among them, in m's registry
    FileKesh fk;
    SysAdm sa;
    KtnPrd k;
};

} // namespace z7test

#endif
