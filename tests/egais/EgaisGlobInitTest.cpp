// Start-up of the EGAIS global object and the client: description variants,
// folders, versions, time-outs.
#include "egais/EgaisEnv.h"

#include "common/SysLog.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace z7test;

namespace {

QString dropRow(QString text, const QString &row)
{
    text.remove(QRegularExpression(QStringLiteral("\\s*<ri n=\"%1\"[^>]*/>").arg(QRegularExpression::escape(row))));
    return text;
}

QString dropTable(QString text, const QString &name)
{
    text.remove(QRegularExpression(QStringLiteral("<td n=\"%1/Конфигурация полей\".*?</td>")
                                       .arg(QRegularExpression::escape(name)),
                                   QRegularExpression::DotMatchesEverythingOption));
    return text;
}

class EgaisGlobInitTest : public EgaisEnv
{
protected:
    void SetUp() override { SysLog::flLoadMsg = true; }
    bool logged(const QString &part) const
    {
        for (const QString &l : SysLog::loadMsgList)
            if (l.contains(part))
                return true;
        return false;
    }
};

} // namespace

TEST_F(EgaisGlobInitTest, DescriptionVariants)
{
    struct Case {
        const char *what;
        std::function<QString(QString)> edit;
        bool rez;
        const char *msg;
    };
    const Case cases[] = {
        {"without the history row", [](QString t) { return dropRow(t, QStringLiteral("исходный файл/История")); },
         true, nullptr},
        {"without the ticket row", [](QString t) { return dropRow(t, QStringLiteral("исходный файл/Ответ")); },
         false, "ЕГАИС/Файлы: Нет фильтра для ответа на акт"},
        {"without the folder row", [](QString t) { return dropRow(t, QStringLiteral("папка")); }, false,
         "ЕГАИС/Файлы: Нет папки"},
        {"without the old act layout", [](QString t) { return dropTable(t, QStringLiteral("ЕГАИС/Акт приёма/Старый")); },
         false, "ЕГАИС/Акт приёма/Старый"},
        {"ticket relation without RegID",
         [](QString t) { return t.replace(QStringLiteral("Ticket:#:DocType,RegID,Conclusion"),
                                          QStringLiteral("Ticket:#:DocType,Conclusion")); },
         false, "ЕГАИС. В списке <ЕГАИС/Акт приёма/ОтветЕГАИС/xml-поля> нет поля <RegID>."},
        {"TI relation without TransportId",
         [](QString t) { return t.replace(QStringLiteral("Ticket:#:DocType,TransportId,OperationResult"),
                                          QStringLiteral("Ticket:#:DocType,OperationResult")); },
         false, "ЕГАИС. В списке <ЕГАИС/Акт приёма/ОтветПост_TI/xml-поля> нет поля <TransportId>."},
        {"waybill relation naming a missing field",
         [](QString t) { return t.replace(QStringLiteral("номер ТТН,дата ТТН,контрагент:название"),
                                          QStringLiteral("номер ТТН,дата,контрагент:название")); },
         false, "В таблице нет одного из полей из списка <поля>: дата."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SysLog::loadMsgList.clear();
        EgaisGlob fresh;
        ASSERT_TRUE(loadDescriptions(c.edit));
        pegaisglob = &fresh;
        EXPECT_EQ(fresh.init(), c.rez);
        if (c.msg)
            EXPECT_TRUE(logged(QString::fromUtf8(c.msg))) << SysLog::loadMsgList.join('\n').toStdString();
    }
}

TEST_F(EgaisGlobInitTest, BuiltInMakesTheFolderTree)
{
    ASSERT_TRUE(loadDescriptions());
    ASSERT_TRUE(startBoth());
    EXPECT_TRUE(glob.hasTtnOld);
    EXPECT_TRUE(glob.hasAktOld);
    const QString o = obm.path() + QLatin1Char('/');
    for (const char *d : {"egais/prhalk", "egais/ostalk/alkskladost", "egais/ostalk/alkzalost", "egais.bak/prhalk",
                          "egais.err/prhalk"})
        EXPECT_TRUE(QFileInfo(o + QLatin1String(d)).isDir()) << d;
    EXPECT_EQ(glob.prhDir, g.workDir() + QStringLiteral("/prhalk/"));
    EXPECT_FALSE(QFileInfo::exists(glob.prhDir)) << "the waybill module makes it";
    EXPECT_EQ(glob.arhDir, o + QStringLiteral("egais/prhalk/"));
    EXPECT_TRUE(QFileInfo::exists(glob.arhAktiFn));
    EXPECT_EQ(QFileInfo(glob.arhAktiFn).size(), 0);
    EXPECT_EQ(glob.wbPrefix, QStringLiteral("WAYBILL"));
    EXPECT_EQ(glob.ticketPrefix, QStringLiteral("Ticket"));
    EXPECT_EQ(glob.histPrefix, QStringLiteral("TTNHISTORYF2REG"));
    EXPECT_EQ(adm.prhDir, glob.prhDir);
    // the default settings: the local machine's module
    EXPECT_EQ(glob.utmPort, QStringLiteral("8080"));
    EXPECT_EQ(glob.utmTimeout, 60);
    EXPECT_EQ(glob.kfxAktSpravTtn->xmlPolyaStr, QStringLiteral("Position:@:Identity,F2RegId"));
    EXPECT_EQ(glob.kfxTtn->xmlPolyaStr.left(28), QStringLiteral("Header:#:Header/NUMBER,Heade"));
    // "*" takes a value into no field
    ASSERT_TRUE(glob.kfxAktTtn->bfd);
    ASSERT_EQ(glob.kfxAktTtn->bfd->size(), 9);
    EXPECT_TRUE(glob.kfxAktTtn->bfd->at(1));
    EXPECT_FALSE(glob.kfxAktTtn->bfd->at(2));
    EXPECT_EQ(glob.kfxOtvetEgais->sep, QLatin1Char('#'));

    QStringList marks;
    EXPECT_TRUE(EgaisAdmin::creStrList(QStringLiteral("ЕГАИС/ТТН/Марки"), &marks));
    EXPECT_EQ(marks, (QStringList{"'-'", "Position/Identity", "boxnumber", "amc"}));
    bool found = false;
    EXPECT_EQ(EgaisAdmin::creXmlFld(QStringLiteral("ЕГАИС/Акт приёма/Справ.ТТН"), QStringLiteral("_v2"), &found),
              QStringLiteral("Position:@:Identity,F2RegId"));
    EXPECT_TRUE(found);
    EXPECT_TRUE(EgaisAdmin::creXmlFld(QStringLiteral("ЕГАИС/Акт приёма/Справ.ТТН"), QStringLiteral("_v9"), &found)
                    .isEmpty());
    EXPECT_FALSE(found);
    EXPECT_FALSE(EgaisAdmin::creStrList(QStringLiteral("ЕГАИС/Нет такого"), &marks));
}

TEST_F(EgaisGlobInitTest, WithoutOldWaybillLayoutStarts)
{
    ASSERT_TRUE(loadDescriptions([](QString t) { return dropTable(t, QStringLiteral("ЕГАИС/ТТН/Старая")); }));
    EXPECT_TRUE(startGlob());
    EXPECT_FALSE(glob.hasTtnOld);
}

TEST_F(EgaisGlobInitTest, VersionsAndTimeouts)
{
    const struct {
        const char *text, *suffix, *word, *fb;
    } vers[] = {{"первая", "", "Enum", "FORMBREGINFO"},
                {"вторая", "_v2", "", "FORM2REGINFO"},
                {"третья", "_v3", "V3", "FORM2REGINFO"},
                {"четвёртая", "_v4", "V4", "FORM2REGINFO"}};
    for (const auto &v : vers) {
        SCOPED_TRACE(v.text);
        ASSERT_TRUE(loadDescriptions());
        setField(QStringLiteral("Обмен"), QStringLiteral("версия протокола"), QString::fromUtf8(v.text));
        setField(QStringLiteral("Обмен"), QStringLiteral("версия протокола для ТТН"), QString::fromUtf8(v.text));
        EgaisGlob fresh;
        pegaisglob = &fresh;
        ASSERT_TRUE(fresh.init());
        EXPECT_EQ(fresh.getProtVerChek(), QLatin1String(v.suffix));
        EXPECT_EQ(fresh.getComVerChek(), QLatin1String(v.word));
        EXPECT_EQ(fresh.getProtVerTtn(), QLatin1String(v.suffix));
        EXPECT_EQ(fresh.getComVerTtn(), QLatin1String(v.word));
        EXPECT_EQ(fresh.fbPrefix, QLatin1String(v.fb));
    }
    for (const char *t : {"0", "-5"}) {
        SCOPED_TRACE(t);
        ASSERT_TRUE(loadDescriptions());
        setField(QStringLiteral("Обмен"), QStringLiteral("таймаут(сек.)"), QLatin1String(t));
        EgaisGlob g2;
        EgaisAdmin a2;
        pegaisglob = &g2;
        ASSERT_TRUE(g2.init());
        ASSERT_TRUE(a2.init());
        EXPECT_EQ(g2.utmTimeout, 10);
        EXPECT_EQ(a2.utmTimeout, 10);
    }
}
