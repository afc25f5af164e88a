// The receipt flows' request windows: the key rules of the invoice-data and
// the confirmation window, driven by a scripted window that hands its keys
// to the link and does what the link answers.
#include "exchange/korvex/DusKorvex.h"
#include "KorvexEnv.h"

#include <gtest/gtest.h>

namespace {

// A window that plays a key list: the input line shows what the link said
// to show; the dialog ends on confirm or cancel (cancel when keys run out).
struct ScriptedWins
{
    // Both hooks capture this and reach the link through it, so the object must stay at its
    // address while they are installed; what the setters return is kept for the destructor.
    explicit ScriptedWins(DusKorvex* dk) : dk(dk)
    {
        oldT = DusKorvex::setTnzeWinHook([this](const QString& kgt, const QString& nazv, QString* text) {
            lines << kgt << nazv;
            // Only a ReqShow answer changes vvod, so a confirm with no show before it hands back
            // an empty string, as the lone ENTER case expects.
            QString vvod;
            for (const QString& k : keys) {
                // The this-> is needed: a bare dk here would name the constructor's parameter,
                // which the lambda does not capture.
                const int act = this->dk->kskTnze(k);
                if (act == DusKorvex::ReqShow) {
                    vvod = this->dk->tnzeText;
                    shown << vvod;
                } else if (act == DusKorvex::ReqOk) {
                    *text = vvod;
                    return 0;
                } else if (act == DusKorvex::ReqCancel) {
                    // A cancel leaves through the same tail as running out of keys, and that tail
                    // still writes the typed text out. The empty result expected for 1, ESC must
                    // therefore come from the link.
                    break;
                }
            }
            *text = vvod;
            return 1;
        });
        oldZ = DusKorvex::setZaprWinHook([this](const QString& title, const QString& text) {
            lines << title << text;
            for (const QString& k : keys) {
                const int act = this->dk->kskZapr(k);
                if (act == DusKorvex::ReqOk)
                    return 0;
                if (act == DusKorvex::ReqCancel)
                    return 1;
            }
            // Running out of keys counts as a cancel, so a script without a closing key ends the
            // window instead of holding it open.
            return 1;
        });
    }
    // The setters are static, so a hook left installed would outlive this object and call into it.
    ~ScriptedWins()
    {
        DusKorvex::setTnzeWinHook(oldT);
        DusKorvex::setZaprWinHook(oldZ);
    }
    DusKorvex* dk;
    QStringList keys, lines, shown;
    DusKorvex::TnzeWinHook oldT;
    DusKorvex::ZaprWinHook oldZ;
};

TEST(KorvexZapros, InvoiceValueWindowKeys)
{
    DusKorvex dk;
    ScriptedWins win(&dk);
    // In the third row BS turns 12 back into 1 and 3 makes it 13, so four lines are shown and ITOG
    // confirms the last. In the last row ENTER would give 0 if SBROS did not end the window first.
    const struct {
        QStringList keys;
        int rc;
        const char* text;
        QStringList shown;
    } cases[] = {
        {{"BS", "ENTER"}, 0, "", {""}},
        {{"ENTER"}, 0, "", {}},
        {{"1", "2", "BS", "3", "ITOG"}, 0, "13", {"1", "12", "1", "13"}},
        {{"1", "ESC"}, 1, "", {"1"}},
        {{"7", "SBROS", "ENTER"}, 1, "", {"7"}},
    };
    for (const auto& c : cases) {
        win.keys = c.keys;
        win.lines.clear();
        win.shown.clear();
        // The old text is there to be overwritten: each case, the cancelled ones included, must
        // replace it.
        QString text = QStringLiteral("старое");
        EXPECT_EQ(dk.priemTovNaklZaprosExec(QStringLiteral("ООО Ромашка"), QStringLiteral("Номер накладной"), &text), c.rc)
            << c.keys.join(',').toStdString();
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.keys.join(',').toStdString();
        EXPECT_EQ(win.shown, c.shown) << c.keys.join(',').toStdString();
        EXPECT_EQ(win.lines, (QStringList{QStringLiteral("Накладная от ООО Ромашка"), QStringLiteral("Номер накладной")}));
    }
    // a second question starts with nothing typed
    win.keys = QStringList{QStringLiteral("5"), QStringLiteral("ENTER")};
    QString text;
    // The table's last case typed 7 and did not confirm, so a leftover would come back here as 75.
    EXPECT_EQ(dk.priemTovNaklZaprosExec(QString(), QString(), &text), 0);
    EXPECT_EQ(text, QStringLiteral("5"));
}

TEST(KorvexZapros, ConfirmationWindowOnlyAnswersItsKeys)
{
    DusKorvex dk;
    ScriptedWins win(&dk);
    // Digits, BS and VNIZ neither confirm nor cancel here; the last row gives 1 only because its
    // keys run out.
    const struct {
        QStringList keys;
        int rc;
    } cases[] = {{{"ITOG"}, 0}, {{"ENTER"}, 0}, {{"1", "BS", "VNIZ", "ENTER"}, 0}, {{"ESC", "ENTER"}, 1},
                 {{"SBROS"}, 1}, {{"1", "BS"}, 1}};
    for (const auto& c : cases) {
        win.keys = c.keys;
        EXPECT_EQ(dk.priemZaprosExec(QStringLiteral("Приём ТТН"), QStringLiteral("Подтвердить?")), c.rc)
            << c.keys.join(',').toStdString();
    }
    // The list is not cleared between cases, so only its first two entries, those of the first
    // window, are compared.
    EXPECT_EQ(win.lines.mid(0, 2), (QStringList{QStringLiteral("Приём ТТН"), QStringLiteral("Подтвердить?")}));
}

TEST(KorvexZapros, NoWindowInstalledIsACancel)
{
    DusKorvex dk;
    const DusKorvex::TnzeWinHook t = DusKorvex::setTnzeWinHook(nullptr);
    const DusKorvex::ZaprWinHook z = DusKorvex::setZaprWinHook(nullptr);
    QString text = QStringLiteral("x");
    EXPECT_EQ(dk.priemTovNaklZaprosExec(QStringLiteral("a"), QStringLiteral("b"), &text), 1);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(dk.priemZaprosExec(QStringLiteral("a"), QStringLiteral("b")), 1);
    DusKorvex::setTnzeWinHook(t);
    DusKorvex::setZaprWinHook(z);
}

} // namespace

namespace {

// The link's start builds both request windows through the window floor's
// maker, whatever the goods receipt's own start-up does.
class KorvexZaprosInit : public z7test::KorvexEnv
{
protected:
    void SetUp() override
    {
        // The maker has to be in place before the base SetUp runs, because the windows are built
        // during that call and would otherwise go unrecorded.
        kept = DusKorvex::setZaprosWinMaker([this](DusKorvex *link, bool tnze, bool sized, int w, int h) {
            built << QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(link == &dk)
                         .arg(tnze ? QStringLiteral("tnze") : QStringLiteral("zapr"))
                         .arg(sized)
                         .arg(w)
                         .arg(h);
        });
        KorvexEnv::SetUp();
    }
    void TearDown() override
    {
        DusKorvex::setZaprosWinMaker(kept);
        KorvexEnv::TearDown();
    }
    DusKorvex::ZaprosWinMaker kept;
    QStringList built;
};

TEST_F(KorvexZaprosInit, TheLinksStartBuildsBothWindowsFullScreen)
{
    // Each entry reads link, kind, sized, width, height: the leading 1 says that the maker got the
    // fixture's own link, and the value window comes first.
    EXPECT_EQ(built, (QStringList{QStringLiteral("1 tnze 0 1 1"), QStringLiteral("1 zapr 0 1 1")}));
}

} // namespace
