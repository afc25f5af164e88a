// Reading description files ahead on worker threads: the registry it gives
// is the one the plain reading gives, and every file that is not clean (a
// changed, malformed or including file) is read and told as before.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QThread>

#include <iostream>
#include <memory>

#include <sys/stat.h>
#include <time.h>

#include "TabDsrTestUtil.h"
#include "settings/XmlParser.h"
#include "support/TestFiles.h"
#include "support/WholeSecondsFs.h"
#include "tables/BinTabDsr.h"
#include "tables/DefTag.h"
#include "tables/DescrPreload.h"
#include "tables/Fld.h"
#include "tables/NArray.h"
#include "tables/TabDsr.h"
#include "tables/XmlNListNArray.h"
#include "tables/XmlNamRel.h"
#include "tables/XmlObj.h"
#include "tables/XmlTabDsr.h"

namespace {

QString items(const QList<RelItem> *rel)
{
    QStringList l;
    if (rel)
        for (const RelItem &r : *rel)
            l << r.n + QLatin1Char('=') + r.v;
    return l.join(QLatin1Char(';'));
}

// Everything the registry holds, one line per object.
QStringList dump(const TabDsr &reg)
{
    QStringList out;
    for (XmlObj *o : *reg.xmlObjs) {
        QString line = QStringLiteral("%1|%2|%3").arg(o->kind).arg(o->n, QFileInfo(o->file).fileName());
        if (o->kind == XmlObj::KindNamRel) {
            line += QLatin1Char('|') + items(static_cast<XmlNamRel *>(o)->rel);
        } else if (o->kind == XmlObj::KindTabDsr || o->kind == XmlObj::KindTabVal) {
            auto *t = static_cast<XmlTabDsr *>(o);
            line += QLatin1Char('|') + items(t->rel);
            for (Fld *f : *t->flds)
                line += QStringLiteral("|fd %1:%2").arg(f->n, items(f->rel));
        } else if (o->kind == XmlObj::KindNListNArray) {
            for (NArray *a : *static_cast<XmlNListNArray *>(o)->arrays)
                line += QStringLiteral("|na %1:%2").arg(a->n, a->list->join(QLatin1Char(',')));
        }
        out << line;
    }
    out << QStringLiteral("bin tables %1").arg(reg.binTabDsrs->size());
    return out;
}

// The registry with the whole description vocabulary, as at start-up.
class Vocabulary
{
public:
    explicit Vocabulary(TabDsr *reg) : saved(tabDsr)
    {
        tabDsr = reg;
        XmlParser words;
        tabDsr = saved;
    }

private:
    TabDsr *saved;
};

struct Outcome {
    QStringList rcs;
    QStringList registry;
};

// Reads the files in order, as a start-up loop does: ahead or not.
Outcome readAll(const QStringList &paths, bool ahead)
{
    TabDsr reg;
    Vocabulary words(&reg);
    if (ahead)
        reg.preloadFiles(paths);
    Outcome o;
    for (const QString &path : paths) {
        QFile f(path);
        const int rc = reg.xmlFileParser(&f);
        o.rcs << QStringLiteral("%1 %2 %3").arg(QFileInfo(path).fileName()).arg(rc).arg(rc ? reg.getErrText() : QString());
    }
    reg.dropPreload();
    o.registry = dump(reg);
    return o;
}

QStringList builtInDescriptions()
{
    const QString data = QDir::cleanPath(z7test::fixturePath(QString(), QString()) + QStringLiteral("/../../resources/data"));
    QStringList paths;
    for (const QString &sub : {QStringLiteral("tab"), QStringLiteral("sys"), QStringLiteral("usr")}) {
        QDir dir(data + QLatin1Char('/') + sub);
        for (const QString &name : dir.entryList(QStringList{QStringLiteral("*.xml*")}, QDir::Files, QDir::Name))
            paths << dir.filePath(name);
    }
    return paths;
}

} // namespace

TEST(DescrPreload, TheBuiltInDescriptionsGiveTheSameRegistryReadAheadOrNot)
{
    if (!DescrPreload::useful())
        GTEST_SKIP() << "one core: nothing is read ahead";
    const QStringList paths = builtInDescriptions();
    ASSERT_GT(paths.size(), 100);
    const Outcome plain = readAll(paths, false);
    const Outcome ahead = readAll(paths, true);
    EXPECT_EQ(plain.rcs, ahead.rcs);
    ASSERT_EQ(plain.registry.size(), ahead.registry.size());
    for (int i = 0; i < plain.registry.size(); ++i)
        ASSERT_EQ(plain.registry.at(i), ahead.registry.at(i)) << "object " << i;
    EXPECT_GT(plain.registry.size(), 300);
}

TEST(DescrPreload, FilesThatAreNotCleanAreReadAndToldAsWithoutIt)
{
    if (!DescrPreload::useful())
        GTEST_SKIP() << "one core: nothing is read ahead";
    QTemporaryDir dir;
    const QString good = writeDsrFile(dir, QStringLiteral("a.xml"),
                                      tableDoc(QStringLiteral("<fd n=\"Код\" t=\"TEXT\" l=\"10\" />")));
    // Malformed: the message names its line and column and quotes the line.
    const QString bad = writeDsrFile(dir, QStringLiteral("b.xml"),
                                     QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<docs>\n"
                                                    "<nr n=\"R\">\n<ri n=\"x\" v=\"1\">\n</nr>\n</docs>\n"));
    writeDsrFile(dir, QStringLiteral("part.inc"), QStringLiteral("<nr n=\"Included\"><ri n=\"k\" v=\"2\" /></nr>\n"));
    const QString incl = writeDsrFile(dir, QStringLiteral("c.xml"),
                                      QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<docs>\n"
                                                     "#include part.inc\n</docs>\n"));
    const QString empty = writeDsrFile(dir, QStringLiteral("d.xml"), QString());
    // Refused by the tags while parsing, and refused when registered: the
    // objects before the refused one stay registered, those after it not.
    const QString unknown = writeDsrFile(dir, QStringLiteral("e.xml"),
                                         QStringLiteral("<docs><nr n=\"E1\"/><nr n=\"E2\"><zz/></nr></docs>"));
    const QString refused = writeDsrFile(
        dir, QStringLiteral("f.xml"),
        QStringLiteral("<docs><nr n=\"F1\"/><td n=\"F/Конфигурация полей\" rows=\"1\">"
                       "<fd n=\"Код\" type=\"TEXT\"/></td><nr n=\"F3\"/></docs>"));
    const QStringList paths{good, bad, incl, empty, unknown, refused};
    const Outcome plain = readAll(paths, false);
    const Outcome ahead = readAll(paths, true);
    EXPECT_EQ(plain.rcs, ahead.rcs);
    EXPECT_EQ(plain.registry, ahead.registry);
    EXPECT_TRUE(plain.rcs.at(1).contains(QStringLiteral("Строка 5")));
    const QString all = plain.registry.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("Included")));
    EXPECT_TRUE(plain.rcs.at(4).contains(QStringLiteral("неизвестный атрибут zz")));
    EXPECT_TRUE(all.contains(QStringLiteral("|E1|")));
    EXPECT_TRUE(plain.rcs.at(5).contains(QStringLiteral("Ошибка создания таблицы")));
    EXPECT_TRUE(all.contains(QStringLiteral("|F1|")));
    EXPECT_FALSE(all.contains(QStringLiteral("|F3|")));
}

TEST(DescrPreload, AFileChangedAfterItWasReadAheadIsReadAgain)
{
    if (!DescrPreload::useful())
        GTEST_SKIP() << "one core: nothing is read ahead";
    QTemporaryDir dir;
    const QString a = writeDsrFile(dir, QStringLiteral("a.xml"),
                                   tableDoc(QStringLiteral("<fd n=\"Старое\" t=\"TEXT\" l=\"10\" />")));
    const QString b = writeDsrFile(dir, QStringLiteral("b.xml"),
                                   QStringLiteral("<docs><nr n=\"R\"><ri n=\"x\" v=\"1\" /></nr></docs>"));
    TabDsr tags;
    DescrPreload ahead;
    ahead.start({a, b}, *tags.defTags);
    ahead.waitForReadings();
    writeDsrFile(dir, QStringLiteral("a.xml"),
                 tableDoc(QStringLiteral("<fd n=\"Новое поле\" t=\"TEXT\" l=\"10\" />")));
    DescrPreload::DocObjs objs;
    EXPECT_FALSE(ahead.take(a, &objs));
    EXPECT_TRUE(ahead.take(b, &objs));
    ASSERT_EQ(objs.size(), 1);
    EXPECT_EQ(objs.at(0).first->n, QStringLiteral("R"));
    TabDsr::deleteDocObjs(&objs, 0);
    EXPECT_FALSE(ahead.take(b, &objs)) << "each file is taken once";

    // Through the registry: the changed file's new text is what it holds.
    TabDsr reg;
    reg.preloadFiles({a, b});
    QThread::msleep(50);
    writeDsrFile(dir, QStringLiteral("a.xml"),
                 tableDoc(QStringLiteral("<fd n=\"Третье, самое длинное поле\" t=\"TEXT\" l=\"10\" />")));
    QFile fa(a);
    ASSERT_EQ(reg.xmlFileParser(&fa), 0) << qPrintable(reg.getErrText());
    XmlTabDsr *t = reg.findXmlTabDsr(QStringLiteral("T/Конфигурация полей"));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->flds->size(), 1);
    EXPECT_EQ(t->flds->at(0)->n, QStringLiteral("Третье, самое длинное поле"));
    reg.dropPreload();
}

// A rewrite of the same size within the file system's resolution keeps the
// file's stamp: on a file system of whole seconds within the same second, on
// the usual one with the file's time kept (here put ahead of the clock, as
// a copy with its times kept from another machine's clock shows). What was
// read ahead is taken only when the content is still the same.
TEST(DescrPreload, ARewriteOfTheSameSizeThatKeepsTheFileTimeIsReadAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    z7test::WholeSecondsFs fs(dir.path());
    for (const bool wholeSeconds : {false, true}) {
        SCOPED_TRACE(wholeSeconds ? "whole seconds" : "the time kept");
        if (wholeSeconds && !fs.isMounted()) {
            std::cout << "no file system of whole seconds: " << fs.whyNot().toStdString() << std::endl;
            continue;
        }
        const QString folder = wholeSeconds ? fs.path() : dir.path();
        const time_t kept = time(nullptr) + 100;
        auto write = [&](const QString &path, const QString &field, bool inPlace) {
            QFile f(path);
            const QByteArray bytes = tableDoc(QStringLiteral("<fd n=\"%1\" t=\"TEXT\" l=\"10\" />").arg(field)).toUtf8();
            timespec t[2] = {{kept, 0}, {kept, 0}};
            return f.open(inPlace ? QIODevice::ReadWrite : QIODevice::WriteOnly | QIODevice::Truncate)
                   && f.write(bytes) == bytes.size() && f.flush()
                   && (wholeSeconds || ::futimens(f.handle(), t) == 0);
        };
        const QString same = folder + QStringLiteral("/same.xml"), changed = folder + QStringLiteral("/changed.xml");
        // The rewrite must fall in the second of the first writes: on a
        // loaded machine the readings may take longer, and the round is
        // tried again.
        TabDsr tags;
        std::unique_ptr<DescrPreload> ahead;
        bool sameSecond = false;
        for (int round = 0; round < 5 && !sameSecond; ++round) {
            if (wholeSeconds)
                z7test::waitForNewSecond();
            ASSERT_TRUE(write(same, QStringLiteral("Код1"), false));
            ASSERT_TRUE(write(changed, QStringLiteral("Код1"), false));
            ahead = std::make_unique<DescrPreload>();
            ahead->start({same, changed}, *tags.defTags);
            ahead->waitForReadings();
            ASSERT_TRUE(write(changed, QStringLiteral("Код2"), true));
            sameSecond = QFileInfo(changed).lastModified() == QFileInfo(same).lastModified();
        }
        ASSERT_TRUE(sameSecond) << "the rewrite took longer than a second in five rounds";
        DescrPreload::DocObjs objs;
        EXPECT_TRUE(ahead->take(same, &objs)) << "unchanged";
        TabDsr::deleteDocObjs(&objs, 0);
        EXPECT_FALSE(ahead->take(changed, &objs)) << "rewritten";
        TabDsr::deleteDocObjs(&objs, 0);
    }
}

namespace {

// Whether each tag of the vocabulary holds a list of its own: the workers
// share these tags with the registry and must leave them as they are.
QStringList tagLists(const TabDsr &reg)
{
    QStringList out;
    for (DefTag *tag : qAsConst(*reg.defTags))
        out << QStringLiteral("%1 %2").arg(tag->name).arg(tag->attrs.isDetached());
    return out;
}

QMutex logMutex;
QStringList *logged = nullptr;

void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker lock(&logMutex);
    if (logged)
        *logged << message;
}

// The messages of reading the files, ahead or not.
QStringList messagesOf(const QStringList &paths, bool ahead)
{
    QStringList out;
    {
        QMutexLocker lock(&logMutex);
        logged = &out;
    }
    const QtMessageHandler old = qInstallMessageHandler(collect);
    readAll(paths, ahead);
    qInstallMessageHandler(old);
    QMutexLocker lock(&logMutex);
    logged = nullptr;
    return out;
}

} // namespace

TEST(DescrPreload, TheWorkersOnlyReadTheTagsTheyShare)
{
    // Tags with no attributes of their own (a list of lines, of keyboard
    // rows) share one empty list: walking it for writing would give each its
    // own, on a worker thread, while the registry or another worker walks it.
    TabDsr reg;
    Vocabulary words(&reg);
    QTemporaryDir dir;
    const QString path = writeDsrFile(
        dir, QStringLiteral("screens.xml"),
        QStringLiteral("<docs><mopl n=\"M\"><mop n=\"a\" pk=\"NUMBER\"/></mopl>"
                       "<kbc n=\"K\"><kbrow y=\"1\" chars0=\"abc\"/></kbc>"
                       "<vjr n=\"V\"><vjf hd=\"h\" jf=\"f\"/></vjr></docs>"));
    const QStringList before = tagLists(reg);
    ASSERT_TRUE(before.contains(QStringLiteral("mopl 0")));
    ASSERT_TRUE(before.contains(QStringLiteral("kbc 0")));
    DescrPreload ahead;
    ahead.start({path}, *reg.defTags);
    ahead.waitForReadings();
    EXPECT_EQ(tagLists(reg).join(QLatin1Char(' ')).toStdString(), before.join(QLatin1Char(' ')).toStdString());
    DescrPreload::DocObjs objs;
    ASSERT_TRUE(ahead.take(path, &objs));
    EXPECT_EQ(objs.size(), 3);
    TabDsr::deleteDocObjs(&objs, 0);
}

TEST(DescrPreload, TheLogTellsTheSameReadingAheadOrNot)
{
    if (!DescrPreload::useful())
        GTEST_SKIP() << "one core: nothing is read ahead";
    QTemporaryDir dir;
    const QStringList paths{
        writeDsrFile(dir, QStringLiteral("a.xml"), tableDoc(QStringLiteral("<fd n=\"Код\" t=\"TEXT\" l=\"10\" />"))),
        writeDsrFile(dir, QStringLiteral("b.xml"), QStringLiteral("<docs><nr n=\"R\"><ri n=\"x\" v=\"1\" /></nr></docs>")),
        writeDsrFile(dir, QStringLiteral("c.xml"), QStringLiteral("<docs><nr n=\"S\"><zz/></nr></docs>")),
    };
    const QStringList plain = messagesOf(paths, false);
    EXPECT_EQ(messagesOf(paths, true).join(QLatin1Char('\n')).toStdString(), plain.join(QLatin1Char('\n')).toStdString());
    EXPECT_GE(plain.size(), 6);
}

TEST(DescrPreload, WhatIsDroppedIsFreedWithItsFields)
{
    // Objects read ahead and never registered (a changed file, a file no
    // loop took, the objects after a refused one) are dropped whole.
    TabDsr reg;
    QTemporaryDir dir;
    const QString path = writeDsrFile(dir, QStringLiteral("a.xml"),
                                      tableDoc(QStringLiteral("<fd n=\"Код товара\" t=\"TEXT\" l=\"10\" />")));
    DescrPreload ahead;
    ahead.start({path}, *reg.defTags);
    DescrPreload::DocObjs objs;
    ASSERT_TRUE(ahead.take(path, &objs));
    ASSERT_EQ(objs.size(), 1);
    auto *table = static_cast<XmlTabDsr *>(objs.at(0).first);
    ASSERT_EQ(table->flds->size(), 1);
    // Shares the field's text: alone again once the field is freed.
    const QString probe = table->flds->at(0)->n;
    ASSERT_FALSE(probe.isDetached());
    TabDsr::deleteDocObjs(&objs, 0);
    EXPECT_TRUE(probe.isDetached()) << "the field of a dropped table was not freed";
}
