// The partial inventory's windows as the model sees them: the acts window
// with its keys and the positions window of one act with the counting keys.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "egais/EgaisGlob.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QFileInfo>
#include <memory>

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// The same layout serves to register the positions file and to draw its window, so the columns and
// the stored records agree.
BinTabDsr *invPozLayout()
{
    return tabDsr ? tabDsr->getBinTabDsr(QStringLiteral("ЕГАИС/Частичная инвентаризация/Товары")) : nullptr;
}

} // namespace

// Opens the acts window and returns when it is closed. The order matters: alkSpravInvInit sets the
// paths, setNextSpravInv and alkSpravInvCreAkti then use them, and the window shows the list just
// rebuilt. While browse runs, the keys arrive in slAlkSpravInvProsmAkti, which reaches the window
// through sprInvAktiDlg. The pointer is therefore cleared after deletion.
int EgaisZalSkladOst::alkSpravInvent(QWidget *parent)
{
    invParent = parent;
    if (alkSpravInvInit() != 0)
        return 1;
    lastMsgText.clear();
    setNextSpravInv();
    // A list not rebuilt whole opens with the message.
    const int listed = alkSpravInvCreAkti();
    // The message is copied now, since lastMsgText is shared and key handling overwrites it. It is
    // shown as an error if the rebuild failed, and otherwise as a plain notice.
    const QString listMsg = lastMsgText;
    EgaisWinServices *ws = EgaisWinServices::services;
    if (!ws) {
        lastMsg(1, QStringLiteral("Ошибки открытия окна"));
        return 1;
    }
    EgaisWinServices::TableSetup setup;
    // An empty list still opens: a new act has no positions yet.
    const bool flags[8] = {true, true, false, false, false, false, false, false};
    std::copy(flags, flags + 8, setup.flags);
    setup.dsr = alkSpisAktiDsr;
    setup.file = invAktiFfn;
    setup.screen = QStringLiteral("АлкогольЗал/Частичная инвентаризация/Акты");
    const int n = fileKesh->getRowsOfFile(invAktiFfn, false);
    // QString::arg fills the lowest marker present, so a lone %2 takes the number of acts.
    setup.title = QStringLiteral("Частичная инвентаризация. Актов %2.").arg(n);
    int rc = 0;
    sprInvAktiDlg = ws->table(parent, setup, [this](const QString &k, int r) { slAlkSpravInvProsmAkti(k, r); }, nullptr, &rc);
    // Codes 0 and 2 both count as an opened window. With another code the object may still exist,
    // so it is deleted before leaving; deleting a null pointer does nothing.
    if (!sprInvAktiDlg || (rc != 0 && rc != 2)) {
        delete sprInvAktiDlg;
        sprInvAktiDlg = nullptr;
        lastMsg(1, QStringLiteral("Ошибка открытия окна %1").arg(rc));
        return 1;
    }
    // Opens on the newest act, which is the last row: with 5 acts that is row 4. An empty list
    // starts at row 0.
    sprInvAktiDlg->browse(0, n > 0 ? n - 1 : 0, listMsg.isEmpty() ? TypeErrText_(0, QString()) : TypeErrText_(listed != 0 ? 1 : 0, listMsg));
    delete sprInvAktiDlg;
    sprInvAktiDlg = nullptr;
    return 0;
}

// Runs one key of the acts window. Keys that act on an act fall through to the common end, where
// the list is rebuilt and redrawn and the message shown. The information key, a row change and
// unknown keys return before that, as they change no file.
void EgaisZalSkladOst::slAlkSpravInvProsmAkti(const QString &key, int row)
{
    if (key == QLatin1String("ROW"))
        return;
    lastMsgText.clear();
    QWidget *parent = sprInvAktiDlg ? sprInvAktiDlg->widget() : invParent;
    int rc = 0;
    if (key == QLatin1String("SOZDAKT")) {
        // The name prepared earlier may have been used by an act created in this same window, so
        // the next one is worked out again.
        setNextSpravInv();
        rc = alkSpravInvCreAkt(-1);
        if (rc == 0)
            rc = alkSpravInvProsmPoz(-1, parent);
    } else if (key == QLatin1String("COPYAKT")) {
        setNextSpravInv();
        rc = alkSpravInvCreAkt(row);
        if (rc == 0)
            rc = alkSpravInvProsmPoz(-1, parent);
    } else if (key == QLatin1String("AKTPOZ")) {
        rc = alkSpravInvProsmPoz(row, parent);
    } else if (key == QLatin1String("DOPINF")) {
        if (alkSpravInvKom(row, parent) != 0 && sprInvAktiDlg)
            sprInvAktiDlg->errorErrText(TypeErrText_(1, lastMsgText));
        return;
    } else if (key == QLatin1String("VARHIV")) {
        rc = alkSpravInvVarhiv(row);
    } else if (key == QLatin1String("AVTSPIS")) {
        rc = alkSpravInvAvtSpis(row, parent);
    } else if (key == QLatin1String("PROVAKT")) {
        // The replies of the act read the way the automatic run reads them.
        spisParmText1 = invDir + invName(row) + QStringLiteral("_akt.bin");
        spisParmText5 = invDir;
        spisParmLen = 12;
        rc = alkProvSpisParam(parent, true);
    } else if (key == QLatin1String("UDALAKT")) {
        rc = alkSpravInvUdalAkt(row);
    } else if (key == QLatin1String("KORROST")) {
        rc = alkSpravInvKorrOst(row);
    } else {
        return;
    }
    // The action may have added or removed an act or changed its state, so the list is made again
    // even when the action failed. A failed rebuild sets the code only if the action itself went
    // well, so the first error is the one shown.
    if (alkSpravInvCreAkti() != 0 && rc == 0)
        rc = 1;
    // Code 4 leaves the window as it is, with no redraw and no message. The window pointer is
    // checked again because an action may have run windows of its own.
    if (rc == 4 || !sprInvAktiDlg)
        return;
    sprInvAktiDlg->reOutTabWid(-1);
    if (rc != 0 || !lastMsgText.isEmpty())
        sprInvAktiDlg->errorErrText(TypeErrText_(rc, lastMsgText));
}

// Shows the stored reply of one act from the acts list, without reading the act file. If no window
// services are set, nothing is shown and the result is still 0.
int EgaisZalSkladOst::alkSpravInvKom(int row, QWidget *parent)
{
    if (row < 0 || row >= fileKesh->getRowsOfFile(invAktiFfn, false)) {
        lastMsg(1, QStringLiteral("Нет актов."));
        return 1;
    }
    const auto f = [&](const char *fld) {
        return fileKesh->getReprFromFile(invAktiFfn, row, u(fld), QString::fromLatin1(fmtPlain)).trimmed();
    };
    const QString text = QStringLiteral("Акт: %1\r\nдата: %2\r\nсостояние: \"%3\"\r\nкоментарий ответа:\r\n%4")
                             .arg(f("ном.док."), f("дата Акта"), f("состояние"), f("комент.Ответа"));
    if (EgaisWinServices::services)
        EgaisWinServices::services->inform(QStringLiteral("Коментарий ответа"), text, QStringLiteral("ВЫХОД"), QString(),
                                           parent);
    return 0;
}

// Opens the positions of one act for counting. A negative row means the act prepared by
// setNextSpravInv, otherwise the name comes from the acts list. It sets invAktFfn, invPozFfn and
// invSta, which the key handler uses while the window is open.
int EgaisZalSkladOst::alkSpravInvProsmPoz(int row, QWidget *parent)
{
    QString name;
    if (row < 0) {
        name = invNextName;
        invAktFfn = invNextAktFfn;
    } else {
        name = invName(row);
        if (name.isEmpty()) {
            lastMsg(1, QStringLiteral("Нет актов."));
            return 1;
        }
        invAktFfn = invDir + name + QStringLiteral("_akt.bin");
    }
    EgaisGlob::regFile(invAktFfn, alkSpisAktDsr);
    // The state is read once, on opening. slAlkSpravInvProsmPoz allows changes only while this
    // copy says that the act is in work.
    invSta = fileKesh->getReprFromFile(invAktFfn, 0, QStringLiteral("состояние"), QString::fromLatin1(fmtPlain)).trimmed();
    invPozFfn = invDir + name + QStringLiteral("_bko.bin");
    EgaisGlob::regFile(invPozFfn, invPozLayout());
    lastMsgText.clear();
    EgaisWinServices *ws = EgaisWinServices::services;
    if (!ws) {
        lastMsg(1, QStringLiteral("Ошибки открытия окна"));
        return 1;
    }
    EgaisWinServices::TableSetup setup;
    // An empty list still opens: a new act has no positions yet.
    const bool flags[8] = {true, true, false, false, false, false, false, false};
    std::copy(flags, flags + 8, setup.flags);
    setup.dsr = invPozLayout();
    setup.file = invPozFfn;
    setup.screen = QStringLiteral("АлкогольЗал/Частичная инвентаризация/Товары");
    setup.title = QStringLiteral("Акт %1. Позиции.").arg(name);
    setup.enterPk = true;
    int rc = 0;
    sprInvPozDlg = ws->table(parent, setup, [this](const QString &k, int r) { slAlkSpravInvProsmPoz(k, r); }, nullptr, &rc);
    if (!sprInvPozDlg || (rc != 0 && rc != 2)) {
        delete sprInvPozDlg;
        sprInvPozDlg = nullptr;
        lastMsg(1, QStringLiteral("Ошибка открытия окна %1").arg(rc));
        return 1;
    }
    sprInvPozDlg->setVvod(0, QStringLiteral("Ввод"));
    sprInvPozDlg->browse(0, 0, TypeErrText_(0, QString()));
    delete sprInvPozDlg;
    sprInvPozDlg = nullptr;
    // Messages of the window have already been shown there. Left in place, they would be shown a
    // second time by the acts window, which reports any text it finds.
    lastMsgText.clear();
    // The number of positions is stored when the window closes, not after each key. The caller
    // then rebuilds the acts list and so picks up the new figure.
    return setFld(invAktFfn, 0, QStringLiteral("позиций"), QString::number(fileKesh->getRowsOfFile(invPozFfn, false))) ? 0
                                                                                                                      : 1;
}

// Runs one key of the positions window. Viewing the goods and clearing the input come first and
// work in any state of the act; everything below the state check changes data and needs an act in
// work. Editing keys end in the common redraw, which shows the message or clears the input.
void EgaisZalSkladOst::slAlkSpravInvProsmPoz(const QString &key, int row)
{
    EgaisWinServices::Table *t = sprInvPozDlg;
    if (key == QLatin1String("ROW") || !t || !pegaisglob)
        return;
    lastMsgText.clear();
    if (key == QLatin1String("DOPINF")) {
        const QString bar =
            fileKesh->getReprFromFile(invPozFfn, row, QStringLiteral("штрихкод"), QString::fromLatin1(fmtPlain)).trimmed();
        const QByteArray goods =
            spravtov && !bar.isEmpty() ? spravtov->findBarCode(bar.toLocal8Bit(), nullptr, nullptr, 0) : QByteArray();
        // A position without a barcode passes -1 as its directory row, so no search is made for an
        // empty code.
        alkProsmSpravTov(spravFfn, bar.isEmpty() ? -1 : alkSpravFindBarcode(bar), goods, bar, t->widget());
        t->reOutTabWid(row);
        return;
    }
    if (key == QLatin1String("SBROS")) {
        pegaisglob->vvodClear(t, false);
        return;
    }
    if (invSta != u("в работе")) {
        t->errorErrText(TypeErrText_(1, QStringLiteral("Состояние акта должно быть 'в работе'")));
        return;
    }
    // Typed characters are offered to the input line first. If it takes the key, there is nothing
    // more to do.
    if (pegaisglob->addCharDecP(-1, key, t))
        return;
    int r = 0;
    const QString line = t->hasLine(QStringLiteral("Vvod")) ? t->lineText(QStringLiteral("Vvod")).trimmed() : QString();
    if (key == QLatin1String("BARVSPRAV")) {
        const QString bar =
            fileKesh->getReprFromFile(invPozFfn, row, QStringLiteral("штрихкод"), QString::fromLatin1(fmtPlain)).trimmed();
        if (bar.isEmpty()) {
            t->errorErrText(TypeErrText_(1, QStringLiteral("Штрихкод отсутствует")));
            return;
        }
        // Only code 2 leads on: the goods are known, but the beer directory has no such barcode.
        // Code 0 means it is there already, and the other codes show the message left by the
        // check.
        const int tb = alkSpravInvTestBar(row);
        if (tb == 0)
            t->errorErrText(TypeErrText_(1, QStringLiteral("Товар с таким штрихкодом уже есть в справочнике алкоголя")));
        else if (tb != 2)
            t->errorErrText(TypeErrText_(1, lastMsgText));
        else {
            const int r = barVsprav(bar, t->widget());
            if (r >= 0) {
                // The barcode goes into the chosen directory entry first, so that later searches
                // find it. Only if that succeeds does the position take over the rest and the
                // mark.
                const bool set =
                    setFld(spravFfn, r, QStringLiteral("штрихкод"), bar)
                    && setFlds(invPozFfn, row,
                               {{QStringLiteral("остаток"), fileKesh->getReprFromFile(spravFfn, r, QStringLiteral("кол-во"),
                                                                                      QString::fromLatin1(fmtPlain)).trimmed()},
                                {QStringLiteral("алк"), QStringLiteral("+")}});
                t->reOutTabWid(row);
                if (!set)
                    t->errorErrText(TypeErrText_(1, lastMsgText));
            } else if (!lastMsgText.isEmpty()) {
                t->errorErrText(TypeErrText_(1, lastMsgText));
            }
        }
        return;
    }
    if (key == QLatin1String("DOBAVPOZ")) {
        if (!wrOk(fileKesh->dobavRecDflt(invPozFfn, 1) == 0, invPozFfn))
            r = 1;
        t->setRecNum(fileKesh->getRowsOfFile(invPozFfn, false) - 1);
    } else if (key == QLatin1String("IZMKOL")) {
        bool changed = false;
        pegaisglob->vvodIzmKol(invPozFfn, row, t, &changed);
        // Compared after the input is stored, so the excess stays in the position and is only
        // reported here. creSpravInvSpisAkt refuses the act until it is corrected. For example, a
        // rest of 5 with 6 counted gives the message.
        if (fileKesh->getInt64FromFile(invPozFfn, row, QStringLiteral("остаток"))
            < fileKesh->getInt64FromFile(invPozFfn, row, QStringLiteral("кол-во"))) {
            lastMsg(1, QStringLiteral("Количество больше остатка"));
            r = 1;
        }
    } else if (key == QLatin1String("IZMBAR")) {
        bool changed = false;
        pegaisglob->vvodIzmBar(invPozFfn, row, t, &changed);
        // A new barcode means other goods, so name and rest are looked up again.
        r = alkSpravInvTestBar(row);
    } else if (key == QLatin1String("BARCODE") || key == QLatin1String("ENTER")) {
        if (line.isEmpty()) {
            t->errorErrText(TypeErrText_(1, QStringLiteral("Штрихкод отсутствует")));
            return;
        }
        // The line was copied before the keys were told apart, so the input can be cleared now,
        // ready for the next barcode even if this one is refused.
        pegaisglob->vvodClear(t, false);
        int at = -1;
        r = alkSpravInvDobBar(line, row, &at);
        // The cursor goes to the position added or found, so that a quantity can be entered for
        // it. A barcode entered twice just leads back to its row.
        if (r == 0 && at >= 0) {
            t->reOutTabWid(at);
            return;
        }
    } else if (key == QLatin1String("UDALPOZ")) {
        if (!fileKesh->udalRec(invPozFfn, row)) {
            lastMsg(1, QStringLiteral("Позиция не удалена из %1.").arg(invPozFfn));
            r = 1;
        }
    } else {
        return;
    }
    // Here the input is kept after an error, so the operator can correct it instead of typing it
    // again. It is cleared only when the key succeeded without a message.
    t->reOutTabWid(-1);
    if (r != 0 || !lastMsgText.isEmpty())
        t->errorErrText(TypeErrText_(r, lastMsgText));
    else
        pegaisglob->vvodClear(t, false);
}

// Lets the operator pick the directory entry that is to receive a barcode and returns its row, or
// -1. Both a cancelled search and a failed one give -1; the difference is in lastMsgText, which is
// cleared first and filled only on failure.
int EgaisZalSkladOst::barVsprav(const QString &barcode, QWidget *parent)
{
    Q_UNUSED(barcode);
    lastMsgText.clear();
    bool ok = false;
    EgaisWinServices *ws = EgaisWinServices::services;
    std::unique_ptr<EgaisWinServices::Search> dlg(
        ws ? ws->search(parent, spravDsr, QStringLiteral("АлкогольЗал/Справочник алкоголя/дк"), {}, &ok) : nullptr);
    if (!dlg || !ok) {
        lastMsg(1, QStringLiteral("Ошибки инициализации окна поиска."));
        return -1;
    }
    const QString title = alkSpravVid == QStringLiteral("Только пиво") ? QStringLiteral("Справочник пива")
                                                                        : QStringLiteral("Справочник алкоголя");
    if (dlg->exec(spravFfn, title, QString()) != 1)
        return -1;
    return dlg->getMainCurRec();
}
