// Write-off by parameters: a goods list of barcodes and quantities turned
// into a hall write-off act by the hall directory, its posting, the check of
// its tickets and the automatic run that sends it and waits for them.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/FileUtils.h"
#include "common/SysLog.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

// Units per bottle in stored quantities. A missing settings object or a multiplier that is not
// positive gives 1000, so the division and remainder by this value never meet a zero. With 1000, a
// stored 3000 is 3 bottles.
qint64 kolScale() { return nastrterm && nastrterm->kolvoMnog > 0 ? nastrterm->kolvoMnog : 1000; }

} // namespace

// Scans the directory from the top and returns the first row whose trimmed barcode equals the
// argument exactly, so with duplicate barcodes the upper row wins. An empty barcode gives -1, the
// same as one not found. The argument is not trimmed here: the caller does it.
int EgaisZalSkladOst::alkSpravFindBarcode(const QString &barcode)
{
    if (!fileKesh || barcode.isEmpty())
        return -1;
    const int n = fileKesh->getRowsOfFile(spravFfn, false);
    for (int r = 0; r < n; ++r)
        if (fileKesh->getReprFromFile(spravFfn, r, QStringLiteral("штрихкод"), QString::fromLatin1(fmtPlain)).trimmed()
            == barcode)
            return r;
    return -1;
}

// Gives the row's values in descriptor order without the last two fields: a descriptor of 10
// fields yields the fields 0 to 7. The order matters, since setSpisPoz pairs these values with
// placeholders by place and spsKindOf reads the first one. An empty list means a bad row, no
// descriptor or one of two fields or fewer.
QStringList EgaisZalSkladOst::alkCreValProd(int row)
{
    QStringList out;
    BinTabDsr *dsr = spravDsr ? spravDsr : zalSpravDsr;
    if (!fileKesh || !dsr || !dsr->flds || row < 0 || row >= fileKesh->getRowsOfFile(spravFfn, false))
        return out;
    const QByteArray rec = fileKesh->getRec(spravFfn, row);
    for (int i = 0; i + 2 < dsr->flds->size(); ++i)
        out << fileKesh->getReprFromFile(spravFfn, row, dsr->flds->at(i), QString::fromLatin1(fmtPlain)).trimmed();
    return out;
}

// Fills the template of one position. The values are the directory's, then the position number,
// then the mark codes when marks are used, and this order has to match the placeholder list of the
// producer kind. An empty result is a failure already told through lastMsg.
QString EgaisZalSkladOst::setSpisPoz(const QStringList &params, int pos, int kol, const QStringList &marks)
{
    QStringList vals = params;
    vals << QString::number(pos);
    QStringList raw;
    if (!flagBezMarok) {
        // One mark goes with each bottle: 3 bottles with 2 marks are refused before anything is
        // built.
        if (marks.size() != kol) {
            lastMsg(1, QStringLiteral("Несоответствие количества продукции и кол-ва марок: прод=%1, марки=%2")
                           .arg(kol)
                           .arg(marks.size()));
            return QString();
        }
        QString codes;
        for (int i = 0; i < marks.size(); ++i) {
            // An empty mark is no mark: the act would carry an empty element.
            if (marks.at(i).trimmed().isEmpty()) {
                lastMsg(1, QStringLiteral("Позиция %1: пустая марка № %2.").arg(pos).arg(i + 1));
                return QString();
            }
            bool ok = false;
            // Each mark is run through its own small template and the pieces are joined into a
            // single value for the position.
            codes += fillObr(ObrMark, {QStringLiteral("%MarkCode")}, {marks.at(i)}, &ok);
            if (!ok) {
                lastMsg(1, QStringLiteral("Позиция %1: ошибка формирования марки по образцу.").arg(pos));
                return QString();
            }
        }
        vals << codes;
        // The codes are template pieces already filled, so their placeholder is named in the
        // separate list handed to fillObr, as %Positions is for the act.
        raw << QStringLiteral("%MarkCodes");
    }
    // The kind is checked before it serves as an index: spsObrLists.at(kind) below must not get
    // -1.
    const int kind = spsKindOf(params);
    if (kind < 0) {
        lastMsg(1, QStringLiteral("Позиция %1: неизвестный вид производителя <%2>.").arg(pos).arg(params.value(0)));
        return QString();
    }
    // The quantity sold overwrites the value at the place spsObrIdx keeps for this kind. Without
    // such a place the index is -1 and the values stay as they are.
    const int kolIdx = spsObrIdx.value(kind, -1);
    if (kolIdx >= 0 && kolIdx < vals.size())
        vals[kolIdx] = QString::number(kol);
    const QString &obr = kind == 0 ? spsObrPoz.obrPozUL : kind == 1 ? spsObrPoz.obrPozTS : spsObrPoz.obrPozFO;
    bool ok = false;
    const QString text = fillObr(obr, spsObrLists.at(kind), vals, &ok, raw);
    if (!ok)
        lastMsg(1, QStringLiteral("Позиция %1: ошибка формирования позиции по образцу.").arg(pos));
    return ok ? text : QString();
}

// The place in the list UL, TS, FO is the kind: "TS" gives 1, and is accepted only if spsObrLists
// holds at least two lists. Empty params give an empty name and so -1. The order must stay in step
// with the template choice in setSpisPoz and with spsObrLists and spsObrIdx.
int EgaisZalSkladOst::spsKindOf(const QStringList &params) const
{
    const int kind = QStringList{QStringLiteral("UL"), QStringLiteral("TS"), QStringLiteral("FO")}.indexOf(params.value(0));
    return kind >= 0 && kind < spsObrLists.size() ? kind : -1;
}

// Writes the act's header into aktFfn, then returns the document text, or an empty string on
// failure. A goods row that cannot be used is left out and its number kept in pivRows, while a
// wrong count of marks or a position that fails to build ends the whole act. So a returned
// document may carry fewer rows than the goods list, and lastMsg may then hold the reason for a
// row left out.
QString EgaisZalSkladOst::creSpisAktPoParam(const QString &goodsFfn, const QString &aktFfn, const QString &nom,
                                            const QString &kom, const QString &prichina, const QString &mrkPrefix)
{
    lastMsgText.clear();
    if (alkSetParm() != 0)
        return QString();
    // Uses the same flag that setSpisPoz tests when it adds the mark codes: templates and values
    // must agree on whether marks are present.
    initObrProdPoz(flagBezMarok);
    const int n = fileKesh->getRowsOfFile(goodsFfn, false);
    if (n == 0) {
        lastMsg(1, QStringLiteral("Нет товаров для списания"));
        return QString();
    }
    // The moment is taken once, so the header and the document carry the same date even when the
    // run passes midnight.
    const QDateTime at = now();
    EgaisGlob::regFile(aktFfn, alkSpisAktDsr);
    // No document without its act's header written.
    if (!wrOk(fileKesh->setFile(aktFfn, QByteArray()) && fileKesh->dobavRecDflt(aktFfn, 1) == 0, aktFfn)
        || !setFlds(aktFfn, 0,
                    {{u("ном.док."), nom},
                     {u("дата Акта"), at.date().toString(QStringLiteral("yyyy-MM-dd"))},
                     {u("комент.Акта"), kom},
                     {u("время Акта"), at.time().toString(QStringLiteral("hh:mm"))},
                     {u("позиций"), QString::number(n)},
                     {u("причина"), prichina},
                     {u("состояние"), u("в работе")}}))
        return QString();
    // Collects zero-based row numbers of the goods file, while the position numbers in the
    // document start from 1.
    pivRows.clear();
    static const QRegularExpression plainBar(QStringLiteral("^[A-Za-z0-9]+$"));
    QString positions;
    int added = 0;
    for (int i = 0; i < n; ++i) {
        const QString bar =
            fileKesh->getReprFromFile(goodsFfn, i, QStringLiteral("штрихкод"), QString::fromLatin1(fmtPlain)).trimmed();
        // The stored quantity in units of the quantity scale: only whole
        // bottles go to EGAIS, and never none.
        const qint64 stored = fileKesh->getInt64FromFile(goodsFfn, i, QStringLiteral("кол-во"));
        const QString kolText = fileKesh->getReprFromFile(goodsFfn, i, QStringLiteral("кол-во"), QStringLiteral("0,r,m")).trimmed();
        // With a scale of 1000, a stored 2500 leaves 500 and the row is left out; 2000 leaves 0
        // and goes on as 2 bottles.
        if (stored % kolScale() != 0) {
            lastMsg(1, QStringLiteral("Товар %1. Количество %2 не целое.").arg(bar, kolText));
            pivRows << i;
            continue;
        }
        const int kol = int(stored / kolScale());
        // Zero and whole negative quantities pass the remainder test and are caught here: -2000
        // becomes -2. Such a row is left out with no message, only its number in pivRows.
        if (kol <= 0) {
            pivRows << i;
            continue;
        }
        const int r = alkSpravFindBarcode(bar);
        if (r < 0) {
            lastMsg(1, QStringLiteral("Алкоголь %1 не найден в справочнике алкоголя").arg(bar));
            pivRows << i;
            continue;
        }
        const QStringList params = alkCreValProd(r);
        if (params.isEmpty()) {
            lastMsg(1, QStringLiteral("Для алкоголя %1 нет параметров в справочнике алкоголя").arg(bar));
            pivRows << i;
            continue;
        }
        QStringList marks;
        if (!flagBezMarok) {
            // The barcode names the marks file: letters and digits only.
            if (!plainBar.match(bar).hasMatch()) {
                lastMsg(1, QStringLiteral("Недопустимый штрихкод <%1>.").arg(bar));
                pivRows << i;
                continue;
            }
            const QString mrk = QStringLiteral("%1_%2.bin").arg(mrkPrefix, bar);
            EgaisGlob::regFile(mrk, vtMrkDsr);
            // A missing marks file counts as 0 marks. As kol is at least 1 here, that ends the act
            // just as a wrong count does.
            const int m = QFileInfo::exists(mrk) ? fileKesh->getRowsOfFile(mrk, false) : 0;
            if (m != kol) {
                lastMsg(1, QStringLiteral("Товар %1. Кол-во товара не равно кол-ву марок: %2 %3.").arg(bar).arg(kol).arg(m));
                return QString();
            }
            for (int k = 0; k < m; ++k)
                marks << fileKesh->getReprFromFile(mrk, k, QStringLiteral("марка"), QString::fromLatin1(fmtPlain)).trimmed();
        }
        // A producer kind without a template leaves the row out, told as
        // the other rows left out are.
        if (spsKindOf(params) < 0) {
            lastMsg(1, QStringLiteral("Алкоголь %1: неизвестный вид производителя <%2>.").arg(bar, params.value(0)));
            pivRows << i;
            continue;
        }
        // The position number follows the goods row, not the count added: if row 2 of 3 is left
        // out, the document has positions 1 and 3 and the header counts 2.
        const QString position = setSpisPoz(params, i + 1, kol, marks);
        // A position that could not be built stops the act, as a wrong
        // count of marks does.
        if (position.isEmpty())
            return QString();
        ++added;
        positions += position;
    }
    // The header counts the positions the document carries, not the rows
    // left out.
    if (!setFld(aktFfn, 0, u("позиций"), QString::number(added)))
        return QString();
    bool ok = false;
    // Names and values are paired by place, so a placeholder added to one list needs its value at
    // the same place in the other. The act number fills both %Identity and %ActNumber.
    const QString doc = fillObr(spsObrPoz.obrAkt,
                                {QStringLiteral("%fsrar_id"), QStringLiteral("%Identity"), QStringLiteral("%ActDate"),
                                 QStringLiteral("%ActNumber"), QStringLiteral("%Note"), QStringLiteral("%TypeWriteOff"),
                                 QStringLiteral("%protver"), QStringLiteral("%comver"), QStringLiteral("%Positions")},
                                {pegaisglob ? pegaisglob->fsrarId : QString(), nom,
                                 at.date().toString(QStringLiteral("yyyy-MM-dd")), nom, kom, prichina, QStringLiteral("_v2"),
                                 QStringLiteral("ENUM"), positions},
                                &ok, {QStringLiteral("%Positions")});
    if (!ok) {
        lastMsg(1, QStringLiteral("Ошибка формирования файла акта постановки на баланс, образец файл <%1>.")
                       .arg(spsObrPoz.obrAktFn));
        return QString();
    }
    return doc;
}

// Builds an act document for a single position, with the header values read from row 0 of
// vtAktFfn, which must be written before the call. With flagSpisParm set it uses the
// ObrReg3SpisAkt template and ignores pos and kol; otherwise it goes through setSpisPoz and the
// act template, as creSpisAktPoParam does.
QString EgaisZalSkladOst::alkCreSpsAktOdinPoz(const QStringList &params, int pos, int kol, const QStringList &marks)
{
    if (!flagSpisParm)
        initObrProdPoz(flagBezMarok);
    EgaisGlob::regFile(vtAktFfn, alkSpisAktDsr);
    const auto head = [&](const char *f) {
        return fileKesh->getReprFromFile(vtAktFfn, 0, u(f), QString::fromLatin1(fmtPlain)).trimmed();
    };
    // These six placeholders are common to both forms. Each branch below appends its own to plh
    // and vals, and the two lists have to grow together.
    QStringList plh{QStringLiteral("%fsrar_id"), QStringLiteral("%Identity"), QStringLiteral("%ActDate"),
                    QStringLiteral("%ActNumber"), QStringLiteral("%Note"), QStringLiteral("%TypeWriteOff")};
    QStringList vals{pegaisglob ? pegaisglob->fsrarId : QString(), head("ном.док."), head("дата Акта"), head("ном.док."),
                     head("комент.Акта"), head("причина")};
    bool ok = false;
    if (flagSpisParm) {
        plh << QStringLiteral("%fb2") << QStringLiteral("%marka");
        // Here the first parameter goes under %fb2, whereas in the other branch it is the producer
        // kind. Only the first mark is used, and an empty list gives an empty value.
        vals << params.value(0) << marks.value(0);
        const QString doc = fillObr(ObrReg3SpisAkt, plh, vals, &ok);
        if (!ok) {
            lastMsg(1, QStringLiteral("Ошибка формирования файла акта списания, образец файл <%1>.").arg(fnreg3spisakt));
            return QString();
        }
        return doc;
    }
    const QString position = setSpisPoz(params, pos, kol, marks);
    // No message is set here because setSpisPoz has already told the reason.
    if (position.isEmpty())
        return QString();
    plh << QStringLiteral("%protver") << QStringLiteral("%comver") << QStringLiteral("%Positions");
    vals << QStringLiteral("_v2") << QStringLiteral("ENUM") << position;
    const QString doc = fillObr(spsObrPoz.obrAkt, plh, vals, &ok, {QStringLiteral("%Positions")});
    if (!ok) {
        lastMsg(1, QStringLiteral("Ошибка формирования файла акта постановки на баланс, образец файл <%1>.")
                       .arg(spsObrPoz.obrAktFn));
        return QString();
    }
    return doc;
}

// Returns true on failure and false when the act is at the module, which is how
// alkAvtSpisParamExec tests it. It works on the fields set by alkAvtSpisParam: the header file,
// the document text, the file for its copy and the receipt file.
bool EgaisZalSkladOst::alkOtprSpisParam(QWidget *parent)
{
    lastMsgText.clear();
    EgaisGlob::regFile(spisParmText1, alkSpisAktDsr);
    // Only an act EGAIS has not taken goes: a second post writes the same
    // goods off twice.
    const QString state =
        fileKesh->getReprFromFile(spisParmText1, 0, QStringLiteral("состояние"), QString::fromLatin1(fmtPlain)).trimmed();
    if (!aktStatPovtor.contains(state)) {
        lastMsg(1, QStringLiteral("Акт в состоянии <%1>. Повторная отправка недопустима.").arg(state));
        return true;
    }
    // A post the module took whose state could not be kept left its
    // receipt, newer than the copy posted: the act does not go again, its
    // ticket is recorded now.
    if (aktStatVrabote.contains(state) && pegaisadm) {
        const QFileInfo kv(spisParmText4), aco(spisParmText3);
        QFile f(spisParmText4);
        // The file times tell whose receipt this is. A copy saved at 10:00 with a receipt of 10:01
        // means this act was taken; a receipt of 09:50 belongs to an earlier post, and the act
        // goes on to be sent. Equal times count as taken.
        if (kv.isFile() && aco.isFile() && kv.lastModified() >= aco.lastModified() && f.open(QIODevice::ReadOnly)
            && pegaisadm->rdcKvit(f.readAll()) && !pegaisadm->kvitUrl.isEmpty()) {
            SysLog::logErrT(QStringLiteral("ЕГАИС. Акт списания %1 уже принят УТМ, квитанция %2: не отправляется повторно.")
                                .arg(spisParmText1, pegaisadm->kvitUrl));
            if (!setFlds(spisParmText1, 0, {{QStringLiteral("квитанция"), pegaisadm->kvitUrl},
                                            {QStringLiteral("состояние"), u("квитанция получена")}})) {
                lastMsg(1, QStringLiteral("Акт списания отправлен, но его квитанция %1 не записана.").arg(pegaisadm->kvitUrl));
                return true;
            }
            return false;
        }
    }
    // The same bytes are saved and posted, so the copy on disk is exactly what was sent.
    const QByteArray bytes = spisParmText2.toUtf8();
    // The act goes only with its copy kept.
    if (!baToFile(spisParmText3, bytes)) {
        lastMsg(1, EgaisGlob::wrErrText(spisParmText3));
        return true;
    }
    const QString title =
        QStringLiteral("Акт списания № %1 от %2.")
            .arg(fileKesh->getReprFromFile(spisParmText1, 0, QStringLiteral("ном.док."), QString::fromLatin1(fmtPlain)).trimmed(),
                 fileKesh->getReprFromFile(spisParmText1, 0, QStringLiteral("дата Акта"), QString::fromLatin1(fmtPlain)).trimmed());
    setRptExecWin(parent);
    setRptTitle(title);
    bool posted = false;
    if (pegaisadm) {
        // The connection lives only for this post. Left in place, it would be joined by another on
        // the next call and slWait would run several times for one signal.
        const QMetaObject::Connection c = connect(pegaisadm, &EgaisAdmin::snWait, this, &EgaisZalSkladOst::slWait);
        // The flag that chose the template in alkCreSpsAktOdinPoz also chooses the way of posting,
        // so it must not change between building and sending.
        posted = flagSpisParm ? postDokSpisReg3(title, bytes, spisParmText4) : postDokSpisShop(title, bytes, spisParmText4);
        disconnect(c);
    }
    delRptExecWin();
    if (posted) {
        // The act is at the module: without its ticket kept it cannot be
        // checked, and it must not go twice.
        if (!setFlds(spisParmText1, 0, {{QStringLiteral("квитанция"), pegaisadm->kvitUrl},
                                        {QStringLiteral("состояние"), u("квитанция получена")}})) {
            lastMsg(1, QStringLiteral("Акт списания отправлен, но его квитанция %1 не записана.").arg(pegaisadm->kvitUrl));
            return true;
        }
        return false;
    }
    // A missing module object also ends up here, since posted stays false without it.
    const QString err = pegaisadm ? pegaisadm->getLastMsg() : QStringLiteral("Нет связи с УТМ.");
    lastMsg(1, err);
    static_cast<void>(setFlds(spisParmText1, 0, {{QStringLiteral("комент.Ответа"), err}, // the post failed either way; told by setFld
                                                 {QStringLiteral("состояние"), u("ошибка при передаче")}}));
    return true;
}

// Moves the act's state forward by the module's answers: receipt, request list, document list,
// ticket files. A return of 0 says only that the check met no error, also when there is no receipt
// yet or the act is already finished; the caller learns the outcome from the state in the header.
int EgaisZalSkladOst::alkProvSpisParam(QWidget *parent, bool reload)
{
    EgaisGlob::regFile(spisParmText1, alkSpisAktDsr);
    const auto head = [&](const char *f) {
        return fileKesh->getReprFromFile(spisParmText1, 0, u(f), QString::fromLatin1(fmtPlain)).trimmed();
    };
    bool failed = false;
    // A failed write is remembered, not returned at once, so the remaining fields are still tried
    // and the method ends with 1.
    const auto set = [&](const char *f, const QString &v) {
        if (!setFld(spisParmText1, 0, u(f), v))
            failed = true;
    };
    const QString nom = head("ном.док.");
    const QString state = head("состояние");
    if (aktStatKonec.contains(state))
        return 0;
    const QString kvit = head("квитанция");
    if (kvit.isEmpty() || !pegaisadm)
        return 0;
    setRptExecWin(parent);
    setRptTitle(QStringLiteral("Проверка ответа на акт cписания %1").arg(nom));
    const QMetaObject::Connection c = connect(pegaisadm, &EgaisAdmin::snWait, this, &EgaisZalSkladOst::slWait);
    // Once the window is open, an early exit has to drop the connection and close the window. This
    // one is for errors of the module, whose message it passes on.
    const auto fail = [&] {
        disconnect(c);
        delRptExecWin();
        lastMsg(1, pegaisadm->getLastMsg());
        return 1;
    };
    if (state == u("квитанция получена")) {
        if (!pegaisadm->getZaprUrl())
            return fail();
        // When nothing is found for the receipt, the state stays as it is, and the next check asks
        // again.
        if (!pegaisadm->getUrlFromZapr(kvit).isEmpty())
            set("состояние", u("акт отправлен"));
        if (failed) {
            disconnect(c);
            delRptExecWin();
            return 1;
        }
    }
    // With reload false, the document list already held by the module object is used.
    if (reload && !pegaisadm->getDocsUrl())
        return fail();
    for (const QString &url : pegaisadm->getAllUrlsFromDocs(kvit)) {
        const QString name = EgaisGlob::getTicketFn(url, QString());
        if (name.isEmpty())
            continue;
        // The saved name starts with the act number, which the filter below relies on. The folder
        // string is joined directly to the name, so it has to end with a separator.
        if (!pegaisadm->getUrl(spisParmText5 + QStringLiteral("%1_%2").arg(nom, name), url,
                               QStringLiteral("Чтение ответа на акт"), true))
            return fail();
        // Reached only after the answer is saved: a failed read leaves through fail() with the
        // address not dropped.
        pegaisadm->dropUrl(url);
    }
    disconnect(c);
    delRptExecWin();
    // The whole folder is listed, not just what was fetched now, so tickets saved by an earlier
    // check are read too. They are taken in name order, and a later one overwrites the state set
    // by an earlier one.
    const QStringList files = QDir(spisParmText5).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    for (const QString &f : files) {
        // Only the first spisParmLen characters are compared with the act number. With a length of
        // 4 and the number AB12, AB12_ticket.xml is read, while AB13_ticket.xml and names shorter
        // than 4 are passed over.
        if (!f.toUpper().contains(QLatin1String("TICKET")) || f.left(spisParmLen) != nom.left(spisParmLen)
            || f.size() < spisParmLen)
            continue;
        // Cuts the four characters of ".xml", which the listing's mask ensures are there.
        const QString base = spisParmText5 + f.left(f.size() - 4);
        QStringList cl, ol;
        // An unreadable ticket does not hide the others: the loop goes on, and the check still
        // ends with 1.
        if (!readTransferTicket(base, &cl, &ol)) {
            failed = true;
            continue;
        }
        // The first item is the verdict and the second its comment. An empty verdict leaves the
        // state alone, though a comment that came with it is still stored.
        if (!cl.isEmpty()) {
            if (cl.at(0) == QLatin1String("Accepted")) {
                set("состояние", u("акт принят"));
            } else if (!cl.at(0).isEmpty()) {
                set("состояние", u("акт не принят"));
                if (!cl.value(1).isEmpty())
                    lastMsg(1, cl.value(1));
            }
            if (cl.size() > 1)
                set("комент.Ответа", cl.at(1));
        }
        const bool result = !ol.isEmpty();
        // Handled after the first list, so when one ticket carries both, the conducted or not
        // conducted state is the one that remains.
        if (result) {
            if (ol.at(0) == QLatin1String("Accepted")) {
                set("состояние", u("акт проведён"));
            } else if (!ol.at(0).isEmpty()) {
                set("состояние", u("акт не проведён"));
                if (!ol.value(1).isEmpty())
                    lastMsg(1, ol.value(1));
            }
            if (ol.size() > 1)
                set("комент.Ответа", ol.at(1));
        }
        // This result is final for the act. Reading on could let a later ticket with only the
        // first list put the state back to "акт принят".
        if (result)
            break;
    }
    if (failed)
        return 1;
    return 0;
}

// Entry of the automatic run: it keeps the arguments in fields, because sending and checking take
// their files from there, then opens the report window and runs the act to its end. The fields
// must be set before alkAvtSpisParamExec is called.
int EgaisZalSkladOst::alkAvtSpisParam(QWidget *parent, const QString &prot, const QString &aktFfn, const QString &doc,
                                      const QString &docFfn, const QString &kvFfn, const QString &title,
                                      const QString &firstMsg, const QString &ticketDir, int prefLen)
{
    spisParmText1 = aktFfn;
    spisParmText2 = doc;
    spisParmText3 = docFfn;
    spisParmText4 = kvFfn;
    spisParmText5 = ticketDir;
    spisParmLen = prefLen;
    lastMsgText.clear();
    if (alkSetParm() != 0)
        return 1;
    avtResult = 0;
    if (!setAvtRptExecWin(parent)) {
        lastMsg(1, QStringLiteral("Ошибка открытия окна отчёта."));
        return 1;
    }
    flagAlkAvt = true;
    // The log name is swapped for this run only and put back after it. The failing exits above
    // come before the swap, so they have nothing to restore.
    const QString savedProt = avtProtFfn;
    avtProtFfn = prot;
    avt.setTitle(title);
    addMsgAvtRptExeWin(firstMsg, true);
    const int rc = alkAvtSpisParamExec();
    avtResult = rc;
    avtProtFfn = savedProt;
    flagAlkAvt = false;
    return rc;
}

// Sends the act if needed, then waits and checks in turn until the act reaches a final state, a
// check fails or the user stops the run. It returns 0 only for an act that was conducted.
int EgaisZalSkladOst::alkAvtSpisParamExec()
{
    EgaisGlob::regFile(spisParmText1, alkSpisAktDsr);
    const auto state = [&] {
        return fileKesh->getReprFromFile(spisParmText1, 0, QStringLiteral("состояние"), QString::fromLatin1(fmtPlain)).trimmed();
    };
    QString st = state();
    if (aktStatKonec.contains(st)) {
        addMsgAvtRptExeWin(QStringLiteral("Акт списания уже обработан."), true);
        setStateEnd(1, false);
        return 1;
    }
    // An act that already has its receipt or was sent is not posted again: a run started anew goes
    // straight to waiting for the answer.
    if (st != u("квитанция получена") && st != u("акт отправлен")) {
        if (alkOtprSpisParam(avtWidget)) {
            addMsgAvtRptExeWin(QStringLiteral("Ошибка при отправке акта списания. %1")
                                   .arg(pegaisadm ? pegaisadm->getLastMsg() : lastMsgText),
                               true);
            setStateEnd(1, false);
            return 1;
        }
    }
    // Read again, as sending has changed the state in the header file.
    st = state();
    setStateMsg(st, QStringLiteral("Отправка акта списания: %1").arg(st), 0, true);
    // Declared outside the loop, so the same time object is handed to each wait.
    QTime elapsed(0, 0);
    for (;;) {
        alkAvtZadergka(QStringLiteral("Проверка ответа на акт списания"), &elapsed, spisParamWaitSec);
        const int rc = alkProvSpisParam(avtWidget, true);
        if (rc != 0) {
            addMsgAvtRptExeWin(QStringLiteral("Проверка ответа на акт списания %1").arg(lastMsgText), true);
            setStateEnd(1, false);
            return rc;
        }
        st = state();
        // Tested before the set of final states, so that the branch below, which reports an error,
        // sees only the other endings.
        if (st == u("акт проведён")) {
            addMsgAvtRptExeWin(QStringLiteral("Акт списания проведён."), true);
            setStateEnd(0, false);
            return 0;
        }
        if (aktStatKonec.contains(st)) {
            addMsgAvtRptExeWin(QStringLiteral("Ошибка акта списания %1")
                                   .arg(fileKesh->getReprFromFile(spisParmText1, 0, QStringLiteral("комент.Ответа"),
                                                                  QString::fromLatin1(fmtPlain))
                                            .trimmed()),
                               true);
            // The check worked, but the act is not conducted: the run failed.
            setStateEnd(1, false);
            return 1;
        }
        // The stop is looked at after the check, so a final answer that came in the same round is
        // still reported as such. The window gets state 2 for a stopped run, while the method
        // returns 1.
        if (avt.flagAvtOstanov) {
            setStateEnd(2, false);
            lastMsg(1, QStringLiteral("Отчёт остановлен."));
            return 1;
        }
    }
}
