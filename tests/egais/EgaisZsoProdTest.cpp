// Write-off of sold beer: the sheet of the hall's beer rests, the
// quantities sold typed into it, and what the act and its positions hold
// when the sheet closes.
#include "egais/EgaisZsoEnv.h"
#include "egais/QtPrint.h"

using namespace z7test;

namespace {

class EgaisZsoProdTest : public EgaisZsoEnv
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(startAll());
        ASSERT_TRUE(zso.init()) << zso.getLastMsg().toStdString();
        zso.avt.clock = [this] { return now; };
        ws.tableRc = 0;
        const QString ost = zso.pivOstFfn;
        ASSERT_TRUE(fk.setFile(ost, QByteArray()));
        ASSERT_EQ(fk.dobavRecDflt(ost, 3), 0);
        for (int r = 0; r < 3; ++r) {
            ASSERT_TRUE(fk.setReprToFile(ost, r, QStringLiteral("кол-во"), QString::number(10 + r)));
            ASSERT_TRUE(fk.setReprToFile(ost, r, QStringLiteral("название"), QStringLiteral("Пиво %1").arg(r + 1)));
            ASSERT_TRUE(fk.setReprToFile(ost, r, QStringLiteral("производитель:принадлежность"), QStringLiteral("UL")));
            ASSERT_TRUE(fk.setReprToFile(ost, r, QStringLiteral("алк.код"), QStringLiteral("P%1").arg(r + 1)));
            ASSERT_TRUE(fk.setReprToFile(ost, r, QStringLiteral("ИНН"), QStringLiteral("7700000001")));
        }
    }
    // The sheet window: quantities typed for rows as (row, text).
    void typing(const QList<QPair<int, const char *>> &rows)
    {
        ws.onTableExec = [this, rows](EgaisServicesDouble::ScriptedTable *t) {
            for (const auto &p : rows) {
                t->lines[QStringLiteral("Vvod")] = QString::fromUtf8(p.second);
                ws.tableKey(QStringLiteral("IZMKOL"), p.first);
            }
        };
    }
    QString act(const char *field)
    {
        return fk.getReprFromFile(zso.pivoSpisProdAktiFfn, 0, QString::fromUtf8(field), QString()).trimmed();
    }
    QDateTime now{QDate(2019, 3, 20), QTime(10, 0)};
};

} // namespace

TEST_F(EgaisZsoProdTest, TheSheetOfQuantitiesSold)
{
    typing({{0, "2"}, {2, "1"}});
    ASSERT_EQ(zso.alkCreProdPoz(), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(ws.setups.last(), QStringLiteral("АлкогольЗал/Инвентаризация/Позиции|Зал. Списание проданного № SPISPROD190320. От 2019-03-20"));
    EXPECT_EQ(act("позиций"), QStringLiteral("2"));
    EXPECT_EQ(act("ном.док."), QStringLiteral("SPISPROD190320"));
    EXPECT_EQ(act("комент.Акта"), QStringLiteral("Списание проданного."));
    // The positions sent are the sheet as typed.
    ASSERT_EQ(fk.getRowsOfFile(zso.pivoSpisProdFfn, false), 2);
    EXPECT_EQ(fk.getReprFromFile(zso.pivoSpisProdFfn, 1, QStringLiteral("название"), QString()).trimmed(), QStringLiteral("Пиво 3"));
    EXPECT_EQ(fk.getReprFromFile(zso.pivoSpisProdFfn, 1, QStringLiteral("кол-во"), QStringLiteral("0,r,m")).trimmed(), QStringLiteral("1"));

    // Another day, opened and closed without a change.
    // FIXED: the act in work takes the number its title showed, so the act
    // sent is the one the operator saw.
    now = now.addDays(1);
    typing({});
    ASSERT_EQ(zso.alkProsmSpisProdPoz(), 0);
    EXPECT_EQ(ws.setups.last(), QStringLiteral("АлкогольЗал/Инвентаризация/Позиции|Зал. Списание проданного № SPISPROD190321. От 2019-03-21"));
    EXPECT_EQ(act("ном.док."), QStringLiteral("SPISPROD190321"));
    EXPECT_EQ(act("дата Акта"), QStringLiteral("2019-03-21"));
    EXPECT_EQ(act("позиций"), QStringLiteral("2"));
    // One more sold: the positions and the record follow.
    typing({{1, "4"}});
    ASSERT_EQ(zso.alkProsmSpisProdPoz(), 0);
    EXPECT_EQ(act("позиций"), QStringLiteral("3"));
    EXPECT_EQ(act("ном.док."), QStringLiteral("SPISPROD190321"));
    EXPECT_EQ(fk.getRowsOfFile(zso.pivoSpisProdFfn, false), 3);
    // Sent, then opened a day later: the title shows the act's own number
    // and date, and the act stays as it went.
    ASSERT_TRUE(fk.setReprToFile(zso.pivoSpisProdAktiFfn, 0, QStringLiteral("состояние"), QStringLiteral("квитанция получена")));
    now = now.addDays(1);
    typing({});
    ASSERT_EQ(zso.alkProsmSpisProdPoz(), 0);
    EXPECT_EQ(ws.setups.last(), QStringLiteral("АлкогольЗал/Инвентаризация/Позиции|Зал. Списание проданного № SPISPROD190321. От 2019-03-21"));
    EXPECT_EQ(act("ном.док."), QStringLiteral("SPISPROD190321"));

    for (int (EgaisZalSkladOst::*f)(QWidget *) : {&EgaisZalSkladOst::alkAvtSpisProd, &EgaisZalSkladOst::alkAvtSpsInv}) {
        EXPECT_EQ((zso.*f)(nullptr), 1);
        EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Отчёт не реализован"));
    }
}

// The positions sold replace the act's old ones in one step: a disk that
// stops in the middle of the write leaves the old positions whole, as the
// act's count still tells them, never part of the new ones to be sent.
TEST_F(EgaisZsoProdTest, ThePositionsSoldReplaceTheOldWholeOrNotAtAll)
{
    typing({{0, "2"}});
    ASSERT_EQ(zso.alkCreProdPoz(), 0) << zso.getLastMsg().toStdString();
    typing({{1, "4"}, {2, "1"}});
    positionsWholeAfterCut(zso.pivoSpisProdFfn, zso.pivoSpisProdAktiFfn, [this] {
        static_cast<void>(zso.alkProsmSpisProdPoz()); // what the disk kept is looked at after it
    });
}

TEST_F(EgaisZsoProdTest, TheActWindowSendsTheSheetOnceAndKeepsASentAct)
{
    peer.on("POST", "/opt/in/ActWriteOffShop_v2", QByteArray("<A><url>kv-prod</url><sign/><ver/></A>"));
    QStringList errors;
    int sheets = 0;
    ws.onTableExec = [&](EgaisServicesDouble::ScriptedTable *t) {
        if (t->screen != QStringLiteral("АлкогольЗал/СписаниеПроданного")) {
            // The sheet: the first time two bottles of the first beer sold,
            // the second time one more of the second.
            t->lines[QStringLiteral("Vvod")] = QStringLiteral("2");
            t->key(QStringLiteral("IZMKOL"), sheets++ == 0 ? 0 : 1);
            return;
        }
        const auto key = [&](const char *k) {
            const int before = ws.tableErrors.size();
            t->key(QString::fromLatin1(k), 0);
            errors << (ws.tableErrors.size() > before ? ws.tableErrors.last() : QString());
        };
        key("CREPOZ");
        key("SPISPOZ");
        key("SPISPOZ");
        key("CREPOZ");
        key("PROSMPOZ");
    };
    ASSERT_EQ(zso.alkSpisProd(nullptr), 0) << zso.getLastMsg().toStdString();
    EXPECT_EQ(ws.setups.first(), QStringLiteral("АлкогольЗал/СписаниеПроданного|Пиво. Зал. Списание проданного."));
    int posts = 0;
    for (const QByteArray &l : peer.lines())
        posts += l.startsWith("POST");
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(act("квитанция"), QStringLiteral("kv-prod"));
    EXPECT_EQ(act("состояние"), QStringLiteral("квитанция получена"));
    EXPECT_EQ(act("позиций"), QStringLiteral("1"));
    ASSERT_EQ(errors.size(), 5);
    EXPECT_EQ(errors.at(2), QStringLiteral("1|Акт № SPISPROD190320 в состоянии <квитанция получена>. Повторная отправка недопустима."));
    EXPECT_EQ(errors.at(3), QStringLiteral("1|Акт SPISPROD190320 ожидает ответа ЕГАИС. Состояние <квитанция получена>."));
    EXPECT_EQ(errors.at(4), QStringLiteral("1|Акт SPISPROD190320 в состоянии <квитанция получена>. Количества не вошли в акт."));
    EXPECT_EQ(fk.getRowsOfFile(zso.pivoSpisProdFfn, false), 1);

    // No beer rests: no window.
    ASSERT_TRUE(fk.setFile(zso.pivOstFfn, QByteArray()));
    ws.setups.clear();
    EXPECT_EQ(zso.alkSpisProd(nullptr), 1);
    EXPECT_EQ(zso.getLastMsg(), QStringLiteral("Нет остатков по пиву"));
    EXPECT_TRUE(ws.setups.isEmpty());
}
