// Every password, key and token of the built-in table descriptions is a
// secret: the table editors show it masked, never in the clear.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "support/TestFiles.h"
#include "settings/XmlParser.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/TabDsr.h"

TEST(BuiltInSecrets, EveryPasswordKeyAndTokenFieldIsMasked)
{
    TabDsr reg;
    TabDsr *const saved = tabDsr;
    tabDsr = &reg;
    { XmlParser words; }  // the whole description vocabulary, as at start-up
    tabDsr = saved;

    const QString data = QDir::cleanPath(z7test::fixturePath(QString(), QString()) + QStringLiteral("/../../resources/data"));
    int files = 0;
    for (const QString &sub : {QStringLiteral("tab"), QStringLiteral("sys"), QStringLiteral("usr")}) {
        QDir dir(data + QLatin1Char('/') + sub);
        for (const QString &name : dir.entryList(QStringList{QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            ASSERT_EQ(reg.xmlFileParser(&f), 0) << name.toStdString() << ": " << reg.getErrText().toStdString();
            ++files;
        }
    }
    ASSERT_GT(files, 100);

    // "пароль ФР", "прокси-пароль", "Секретный ключ", "GetMeBack:ключ",
    // "тестовый token" ...; not "включение" or "подключение".
    const QRegularExpression secretName(QStringLiteral("(^|[^а-яё])(парол|ключ|токен)|password|token|secret|секрет"),
                                        QRegularExpression::CaseInsensitiveOption);
    int secrets = 0;
    QStringList open;
    for (BinTabDsr *t : *reg.binTabDsrs)
        for (BinFldDsr *fld : *t->flds) {
            if (!secretName.match(fld->name).hasMatch())
                continue;
            ++secrets;
            if (!fld->secret)
                open << t->name + QStringLiteral(" / ") + fld->name;
        }
    EXPECT_TRUE(open.isEmpty()) << open.join(QLatin1Char('\n')).toStdString();
    // The FTP, Darizad, marking, register, bonus-service and users' secrets.
    EXPECT_GT(secrets, 25);
}
