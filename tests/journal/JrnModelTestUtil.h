#ifndef Z7_TESTS_JOURNAL_JRNMODELTESTUTIL_H
#define Z7_TESTS_JOURNAL_JRNMODELTESTUTIL_H

// A journal model over the built-in journal descriptions (or edited copies
// of them) and a goods layout from tests/data/jrn_goods, each in a registry
// of its own; the globals are put back afterwards.

#include "common/Globals.h"
#include "tables/TabLog.h"
#include "directories/SpravTov.h"
#include "journal/Jrn.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FieldHelpers.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <functional>
#include "support/Steps.h"

namespace z7test {

inline QString testDataPath(const QString &rel)
{
    return QString::fromLocal8Bit(qgetenv("Z7_TEST_SOURCE_DIR")) + QStringLiteral("/tests/data/") + rel;
}

inline QString readText(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// The four built-in journal descriptions by resource name.
inline QMap<QString, QString> builtinJrnDescriptions()
{
    QMap<QString, QString> m;
    for (const char *n : {"kjrn.xml", "jrnnums.xml", "jrnrecs.xml", "jrnrdb.xml"})
        m.insert(QString::fromLatin1(n), readText(QStringLiteral(":/data/tab/") + QString::fromLatin1(n)));
    return m;
}

class JrnModel
{
public:
    // goodsTable: "ЖурналТест/Товары" (64 bytes), "ЖурналТест/Короткие" (10),
    // or empty for a directory without a layout.
    explicit JrnModel(const QString &goodsTable = QStringLiteral("ЖурналТест/Товары"),
                      std::function<void(QMap<QString, QString> &)> edit = nullptr)
        : savedTab(tabDsr), savedSprav(spravtov), savedJrn(jrn), savedNastr(nastrterm)
    {
        reg = new TabDsr();
        tabDsr = reg;
        nastrterm = nullptr;
        QFile g(testDataPath(QStringLiteral("jrn_goods/goods.xml")));
        Z7_STEP(reg->xmlFileParser(&g) == 0);
        QMap<QString, QString> texts = builtinJrnDescriptions();
        if (edit)
            edit(texts);
        for (const char *extra : {":/data/tab/knastrkkt.xml", ":/data/tab/kjrnopt.xml", ":/data/tab/knalogi.xml"})
            texts.insert(QString::fromLatin1(extra).mid(11), readText(QString::fromLatin1(extra)));
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            const QString path = dir.path() + QLatin1Char('/') + it.key();
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(it.value().toUtf8());
            f.close();
            QFile in(path);
            Z7_STEP(reg->xmlFileParser(&in) == 0);
        }
        spravtov = &sprav;
        if (!goodsTable.isEmpty()) {
            sprav.tovDsr = reg->getBinTabDsr(goodsTable);
            if (sprav.tovDsr)
                setGoodsFields();
        }
        sprav.kfgToKstJrnInit();
        jrn = &model;
    }
    ~JrnModel()
    {
        tabDsr = savedTab;
        spravtov = savedSprav;
        jrn = savedJrn;
        nastrterm = savedNastr;
        delete reg;
    }

    // The field descriptors and lists the goods directory's start-up takes
    // from its layout.
    void setGoodsFields()
    {
        BinTabDsr *d = sprav.tovDsr;
        auto f = [d](const char *name) { return TabDsr::getTabFld(d, QString::fromUtf8(name)); };
        sprav.recLen = d->recLen;
        sprav.barcodeFld = f("штрихкод");
        sprav.kodFld = f("код");
        sprav.nameFld = f("название");
        sprav.nameCodec = sprav.nameFld ? sprav.nameFld->codec : int(BinFldDsr::UTF8);
        sprav.cenaFld = f("цена");
        sprav.otdelFld = f("отдел");
        sprav.nalogFld = f("налог");
        sprav.nalogNdx = TabDsr::getBinFldIndex(d, QStringLiteral("налог"));
        sprav.ostatokFld = f("план.остаток");
        sprav.grpFld = f("группа");
        for (int i = 0; i < d->flds->size(); ++i) {
            BinFldDsr *fd = d->flds->at(i);
            sprav.fldNames.append(fd->name);
            if (isText(fd->type)) {
                sprav.textFldNdx.append(i);
                sprav.textFldNames.append(fd->name);
            }
        }
        sprav.barMaxLen = sprav.barcodeFld ? sprav.barcodeFld->lmax : 0;
        sprav.kodMaxLen = sprav.kodFld ? sprav.kodFld->lmax : 0;
    }

    // A goods record of the layout from field texts.
    QByteArray goods(const QList<QPair<QString, QString>> &values) const
    {
        QByteArray r = sprav.tovDsr->dfltRec;
        for (const auto &v : values)
            // Refused by the desk's goods layouts for some fields the desk cases
            // name (TellorTov*, ViborTovPrice): those stay at their defaults.
            static_cast<void>(TabDsr::reprToRec(v.second, &r, sprav.tovDsr, v.first)); // see above
        return r;
    }

    QTemporaryDir dir;
    TabDsr *reg = nullptr;
    SpravTov sprav;
    Jrn model;

private:
    TabDsr *savedTab;
    SpravTov *savedSprav;
    Jrn *savedJrn;
    NastrTerm *savedNastr;
};

// Collects the start-up log lines written while it lives.
class LogCapture
{
public:
    LogCapture() : saved(SysLog::flLoadMsg)
    {
        SysLog::flLoadMsg = true;
        SysLog::loadMsgList.clear();
    }
    ~LogCapture() { SysLog::flLoadMsg = saved; }
    QStringList lines() const { return SysLog::loadMsgList; }

private:
    bool saved;
};

} // namespace z7test

#endif
