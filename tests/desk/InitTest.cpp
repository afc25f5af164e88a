// The desk after init: its receipts, word lists and settings; touches of
// on-screen keys.

#include "DeskTestUtil.h"

#include "journal/JrnCurCh.h"

#include <QDir>

namespace {

// Checks what a desk holds once init has run, and which parts of that depend on files and tables
// prepared beforehand. Most tests take the fixture's desk, which is already initialised, and
// either read its fields or set a few and call one method. Two tests first change the files or
// tables and then build a second Tellor, because init is the step that acts on them.
class InitTest : public z7test::DeskTest
{
};

TEST_F(InitTest, ReceiptsListsAndDefaults)
{
    // No additional register: its three receipts are not made.
    EXPECT_NE(desk->pjcc, nullptr);
    EXPECT_NE(desk->pjcctmp, nullptr);
    EXPECT_NE(desk->pjcctmp2, nullptr);
    EXPECT_NE(desk->pmjcc, nullptr);
    EXPECT_EQ(desk->pojcc, nullptr);
    EXPECT_EQ(desk->pdjcc, nullptr);
    EXPECT_EQ(desk->psjcc, nullptr);
    EXPECT_EQ(desk->pjcc->name, QStringLiteral("Tellor pjcc"));
    EXPECT_EQ(desk->semWords.size(), 24);
    // The semantic words are told by the list as it is.
    for (const QString &w : desk->semWords)
        EXPECT_TRUE(desk->isSem(w)) << w.toStdString();
    EXPECT_FALSE(desk->isSem(QStringLiteral("NUMBER")));
    EXPECT_FALSE(desk->isSem(QStringLiteral("summa")));
    // The list is edited in place and isSem asked again, so an answer remembered from before the
    // edit would fail here. The copy puts the words back for the checks that follow.
    const QStringList words = desk->semWords;
    desk->semWords.removeAll(QStringLiteral("SUMMA"));
    desk->semWords << QStringLiteral("NUMBER");
    EXPECT_FALSE(desk->isSem(QStringLiteral("SUMMA")));
    EXPECT_TRUE(desk->isSem(QStringLiteral("NUMBER")));
    desk->semWords = words;
    EXPECT_TRUE(desk->isSem(QStringLiteral("SUMMA")));
    EXPECT_FALSE(desk->isSem(QStringLiteral("NUMBER")));
    EXPECT_EQ(desk->payWords.size(), 20);
    EXPECT_EQ(desk->navWords.size(), 23);
    // Pointers are compared: the desk must match against the shared sale list itself, not a copy
    // with equal contents.
    EXPECT_EQ(desk->curOpers, kasprdopers);
    EXPECT_EQ(desk->prdOpers, kasprdopers);
    EXPECT_FALSE(desk->kopSbros.isEmpty());
    // Without a table map the postponed receipts keep their defaults.
    EXPECT_EQ(desk->otlFnMask, QStringLiteral("/dat/<pp><cccccc>.jrn.bin"));
    EXPECT_EQ(desk->otlSubdir, QStringLiteral("dat"));
    EXPECT_TRUE(desk->otlDirOk);
    EXPECT_EQ(desk->otlMask, QStringLiteral("*.ogc.bin"));
}

TEST_F(InitTest, LeftoverKeyFilesAreRemoved)
{
    // Only prmxml is created here; prm has to exist already, so a failed open below stops the
    // test.
    QDir().mkpath(srabPath + QStringLiteral("/prmxml"));
    for (const char *f : {"/prm/bar.uprklav.bin", "/prmxml/bar.uprklav.bin.xml"}) {
        QFile file(srabPath + QString::fromLatin1(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The fixture's desk finished init before these files existed, so only another init can remove
    // them.
    Tellor second;
    ASSERT_TRUE(second.init(&parent));
    EXPECT_FALSE(QFile::exists(srabPath + QStringLiteral("/prm/bar.uprklav.bin")));
    EXPECT_FALSE(QFile::exists(srabPath + QStringLiteral("/prmxml/bar.uprklav.bin.xml")));
}

TEST_F(InitTest, RegTypeClearsTheNextReceiptFlagsOfAnOpenReceipt)
{
    // With chekStat 1 the answer follows chekTip, not the flags: type 2 gives false although all
    // three flags were up, and the call lowers them. Type 3 gives true.
    desk->flVzv = desk->flPkp = desk->flPrd = true;
    desk->chekStat = 1;
    desk->chekTip = 2;
    EXPECT_FALSE(desk->getRegType());
    EXPECT_FALSE(desk->flVzv || desk->flPkp || desk->flPrd);
    desk->chekTip = 3;
    EXPECT_TRUE(desk->getRegType());
    desk->chekStat = 0;
    desk->flVzv = true;
    EXPECT_TRUE(desk->getRegType());
}

TEST_F(InitTest, TouchPlaysTheKeysOfTheOnScreenKey)
{
    useFunctionKeys();
    ASSERT_TRUE(z7test::setFkProgramKeys(&nt, &fk, QStringLiteral("Ф03"), {"SPRAVKA"}));
    // kasPbKeys holds bare pointers to these lists and the test owns them. The desk's list is
    // therefore cleared before they are deleted.
    QStringList *fkKey = new QStringList{QStringLiteral("FK03")};
    QStringList *five = new QStringList{QStringLiteral("5")};
    QStringList *tovar = new QStringList{QStringLiteral("TOVAR")};
    desk->kasPbKeys.append(PbKeyDescr{TypeKXY{1, 0, 0}, fkKey});
    desk->kasPbKeys.append(PbKeyDescr{TypeKXY{1, 1, 0}, five});
    desk->kasPbKeys.append(PbKeyDescr{TypeKXY{1, 2, 0}, tovar});
    // The three touches add up to one sequence: FK03 plays SPRAVKA, then come 5 and TOVAR, which
    // together give SPRTOV with code 5.
    desk->kxy(TypeKXY{1, 0, 0});
    desk->kxy(TypeKXY{1, 1, 0});
    desk->kxy(TypeKXY{1, 2, 0});
    desk->kxy(TypeKXY{2, 9, 9});  // no such key: nothing
    EXPECT_EQ(commands(), QStringList{"SPRTOV"});
    EXPECT_TRUE(desk->flSprDk || desk->lastErrCode != 0);
    EXPECT_EQ(desk->vvTovCode, QByteArray("5"));
    desk->kasPbKeys.clear();
    delete fkKey;
    delete five;
    delete tovar;
}

} // namespace

namespace {

TEST_F(InitTest, PostponedReceiptSettingsAndTheStatusLine)
{
    nt.dsrOgc = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Отложенные чеки"));
    nt.fnOgc = QStringLiteral("/prm/nastr.ogc");
    table(nt.fnOgc, nt.dsrOgc);
    // Only this field is set, so the other flags checked below show what init makes of fields the
    // test leaves alone.
    ASSERT_TRUE(fk.setReprToFile(nt.fnOgc, 0, QStringLiteral("заказы"), QStringLiteral("+")));
    Tellor second;
    ASSERT_TRUE(second.init(&parent));
    EXPECT_TRUE(second.otlOneKas);
    EXPECT_TRUE(second.otlNomDokVChek);
    EXPECT_FALSE(second.otlAvtNom);
    EXPECT_TRUE(second.otlZakazy);
    EXPECT_FALSE(second.otlZakrZakaz);
    // A zero argument adds nothing after the postponed part, while 3 appends " ФД:3" to it.
    EXPECT_TRUE(second.getChekStat(0).endsWith(QStringLiteral(" Отл.:?/?")));
    EXPECT_TRUE(second.getChekStat(3).endsWith(QStringLiteral(" Отл.:?/? ФД:3")));
}

TEST_F(InitTest, SelfServiceMessageTellsTheCustomerWhatToDo)
{
    nt.dsrSfp = m.reg->getBinTabDsr(QStringLiteral("Настройки ККТ/Сфера приложения"));
    nt.fnSfp = QStringLiteral("/prm/nastr.sfp");
    table(nt.fnSfp, nt.dsrSfp);
    // The table changes after the desk's init and the longer text still appears, so the setting
    // has to be looked up when the error is shown.
    ASSERT_TRUE(fk.setReprToFile(nt.fnSfp, 0, QStringLiteral("сфера приложения"), QStringLiteral("самообслуживание")));
    desk->errInput();
    ASSERT_NE(desk->errWin.message, nullptr);
    EXPECT_TRUE(desk->errWin.message->text().endsWith(
        QStringLiteral("Ввод\r\nОшибка ввода\r\nПовторите сканирование, предварительно убрав сообщение об ошибке, "
                       "или обратитесь к кассиру-консультанту")));
    ASSERT_NE(desk->errWin.anykey, nullptr);
    EXPECT_EQ(desk->errWin.anykey->text(), QStringLiteral("Для удаления ошибки нажмите на поле сообщения"));
    // A touch of the message removes it.
    emit desk->errWin.message->mousePressLeftButton();
    // No event loop runs between the touch and this check, so the error must be cleared within the
    // signal itself.
    EXPECT_EQ(desk->lastErrCode, 0);
}

} // namespace
