// The hall write-off document of a positions act: the templates of the
// producer kinds filled from the rests lines, the marks, the post.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextFiles.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "settings/NastrTerm.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QFile>
#include <QFileInfo>

// Builds the XML of one write-off act from its position file, posts it to EGAIS and records the
// ticket. otpravSpisanie drives the path: it checks the act's row, sets zsPozFfn, has creSpsAkt
// build the text, keeps a copy, posts through postDokSpisShop and writes the ticket and the new
// state. creSpsAkt first calls initObrProdPoz, which loads the templates, key lists and quantity
// indexes for goods with or without marks into members. Errors travel as an empty string, false or
// 1, with the reason left by lastMsg.
void EgaisZalSkladOst::initObrProdPoz(bool bezMarok)
{
    flagBezMarok = bezMarok;
    const EgaisObrProd &ul = bezMarok ? ObrProdUL : ObrProdULM;
    const EgaisObrProd &ts = bezMarok ? ObrProdTS : ObrProdTSM;
    const EgaisObrProd &fo = bezMarok ? ObrProdFO : ObrProdFOM;
    spsObrPoz = bezMarok ? ObrProdPoz : ObrProdPozM;
    // The order UL, TS, FO is shared by both lists and by the kind number in creSpsAkt (0, 1, 2).
    // A change of order here must be made there too, or a position is filled with another kind's
    // keys.
    spsObrLists = {ul.keys, ts.keys, fo.keys};
    spsObrIdx = {ul.kolIdx, ts.kolIdx, fo.kolIdx};
    spsObrPoz.keysUL = ul.keys;
    spsObrPoz.keysTS = ts.keys;
    spsObrPoz.keysFO = fo.keys;
}

// Returns the whole act or an empty string; one bad position drops the positions already built.
// zsPozFfn must point at the act's positions and flagBezMarok must suit its goods before the call,
// as neither is worked out here.
QString EgaisZalSkladOst::creSpsAkt(int row)
{
    initObrProdPoz(flagBezMarok);
    const auto akt = [&](const char *f) {
        return fileKesh->getReprFromFile(zsAktiFfn, row, QString::fromUtf8(f), QString()).trimmed();
    };
    const QString nom = akt("номер Акта"), dat = akt("дата Акта");
    // Quantities are stored as integers multiplied by this scale, 1000 when the settings give none
    // above zero.
    const double scale = nastrterm && nastrterm->kolvoMnog > 0 ? nastrterm->kolvoMnog : 1000.0;
    const int n = fileKesh->getRowsOfFile(zsPozFfn, false);
    QString positions;
    for (int i = 0; i < n; ++i) {
        const auto poz = [&](const char *f, const QString &fmt = QString()) {
            return fileKesh->getReprFromFile(zsPozFfn, i, QString::fromUtf8(f), fmt).trimmed();
        };
        // Set anew for each position and ahead of getOstFfn, which is not given the document
        // number as an argument.
        ostNomDok = poz("остатки");
        const QString line = poz("позиция");
        const QString ostTxt = getOstFfn(QStringLiteral("ost.txt"));
        bool found = false;
        // "позиция" counts the lines from 1; the reduced texts are UTF-8.
        QString text = readLineNum(ostTxt, line.toInt() - 1, &found, 0);
        if (!found) {
            lastMsg(1, QStringLiteral("Нет строки %1 файла позиций %2").arg(line, ostTxt));
            return QString();
        }
        // The first character is dropped whatever it is, so that value 0 after the split is the
        // producer kind.
        text = text.mid(1);
        // A closing ';' left in place could count as one more, empty value and let a line that is
        // too short pass the size check below.
        if (text.endsWith(QLatin1Char(';')))
            text.chop(1);
        const QString kol = poz("кол-во", QStringLiteral("0,r,m"));
        // The cast cuts the fraction: at scale 1000, a stored 3000 gives 3 bottles, while 500
        // gives 0 and is refused.
        const qint64 bottles = qint64(fileKesh->getInt64FromFile(zsPozFfn, i, QStringLiteral("кол-во")) / scale);
        if (bottles <= 0) {
            lastMsg(1, QStringLiteral("Нулевое количество продукции. Акт № %1 от %2, позиция %3").arg(nom, dat, line));
            return QString();
        }
        QStringList vals = EgaisGlob::splitEscSemiCol(text);
        const int kind = QStringList{QStringLiteral("UL"), QStringLiteral("TS"), QStringLiteral("FO")}.indexOf(
            vals.value(0).trimmed());
        // A document goes only when it is whole: a kind without a template
        // or a line shorter than its keys stops it, naming the position.
        if (kind < 0) {
            lastMsg(1, QStringLiteral("Неизвестная принадлежность производителя <%1>. Акт № %2, позиция %3")
                           .arg(vals.value(0).trimmed(), nom, line));
            return QString();
        }
        const QStringList &keys = spsObrLists.at(kind);
        // The last keys of a template are not in the rests line but are appended below: the
        // position number and, with marks, the mark codes. With 12 keys, the line must supply 10
        // values for marked goods and 11 for unmarked.
        const int fields = keys.size() - (flagBezMarok ? 1 : 2);
        if (vals.size() < fields) {
            lastMsg(1, QStringLiteral("Мало параметров <%1> в строке остатков. Акт № %2, позиция %3")
                           .arg(vals.size())
                           .arg(nom, line));
            return QString();
        }
        // Surplus values are cut, because values pair with keys by place and the appended ones
        // must land on the last keys.
        vals = vals.mid(0, fields);
        // This numbers the position within the act, from 1; "позиция" is the line in the rests
        // file and may differ.
        vals << QString::number(i + 1);
        QStringList raw;
        if (!flagBezMarok) {
            const QString mrk = zsGetFfn(QStringLiteral("marki%1.bin").arg(line));
            bindFile(mrk, mrkDsr);
            // A missing mark file counts as 0 marks, which never equals bottles here, so the act
            // is refused.
            const int marks = QFileInfo::exists(mrk) ? fileKesh->getRowsOfFile(mrk, false) : 0;
            if (marks != bottles) {
                lastMsg(1, QStringLiteral("Несоответствие количества продукции и кол-ва марок: прод=%1, марки=%2")
                               .arg(kol)
                               .arg(marks));
                return QString();
            }
            // Every bottle goes with its mark: an empty row is no mark.
            QString codes;
            for (int m = 0; m < marks; ++m) {
                const QString code = fileKesh->getReprFromFile(mrk, m, QStringLiteral("марка"), QString()).trimmed();
                // Starts as false so that an empty code, which skips fillObr, ends in the same
                // refusal as a failed fill.
                bool ok = false;
                if (!code.isEmpty())
                    codes += fillObr(ObrMark, {QStringLiteral("%MarkCode")}, {code}, &ok);
                if (!ok) {
                    lastMsg(1, QStringLiteral("Нет марки в строке %1 файла марок. Акт № %2 от %3, позиция %4")
                                   .arg(m + 1)
                                   .arg(nom, dat, line));
                    return QString();
                }
            }
            vals << codes;
            // Keys named in raw carry text that fillObr has already produced, as %Positions does
            // for the whole act.
            raw << QStringLiteral("%MarkCodes");
        }
        // The quantity taken from the rests line gives way to the one being written off; an index
        // outside the values leaves them as they are.
        const int kolIdx = spsObrIdx.at(kind);
        if (kolIdx >= 0 && kolIdx < vals.size())
            vals[kolIdx] = kol;
        const QString &obr = kind == 0 ? spsObrPoz.obrPozUL : kind == 1 ? spsObrPoz.obrPozTS : spsObrPoz.obrPozFO;
        bool ok = false;
        const QString p = fillObr(obr, keys, vals, &ok, raw);
        if (!ok) {
            lastMsg(1, QStringLiteral("Ошибка формирования позиции %1 акта списания.").arg(line));
            return QString();
        }
        positions += p;
    }
    bool ok = false;
    const QString doc = fillObr(spsObrPoz.obrAkt,
                                {QStringLiteral("%fsrar_id"), QStringLiteral("%Identity"), QStringLiteral("%ActDate"),
                                 QStringLiteral("%ActNumber"), QStringLiteral("%Note"),
                                 QStringLiteral("%TypeWriteOff"), QStringLiteral("%protver"),
                                 QStringLiteral("%comver"), QStringLiteral("%Positions")},
                                {pegaisglob ? pegaisglob->fsrarId : QString(), nom, dat, nom, akt("комент.Акта"),
                                 akt("причина"), QStringLiteral("_v2"), QStringLiteral("ENUM"), positions},
                                &ok, {QStringLiteral("%Positions")});
    if (!ok) {
        lastMsg(1, QStringLiteral("Ошибка формирования файла акта списания, образец файл <%1>.")
                       .arg(spsObrPoz.obrAktFn));
        return QString();
    }
    return doc;
}

bool EgaisZalSkladOst::postDokSpisShop(const QString &title, const QByteArray &doc, const QString &replyFfn)
{
    return pegaisadm && pegaisadm->postDok(QStringLiteral("ActWriteOffShop.xml"), QStringLiteral("ActWriteOffShop_v2"),
                                           title, doc, replyFfn, true);
}

// Differs from postDokSpisShop only in the file name and document type; otpravSpisanie posts
// through the shop one.
bool EgaisZalSkladOst::postDokSpisReg3(const QString &title, const QByteArray &doc, const QString &replyFfn)
{
    return pegaisadm
           && pegaisadm->postDok(QStringLiteral("ActWriteOff.xml"), QStringLiteral("ActWriteOff_v3"), title, doc,
                                 replyFfn, true);
}

// Returns 0 only when the act is posted and its ticket recorded. A 1 does not prove that nothing
// was sent: a ticket that could not be written after a successful post also gives 1.
int EgaisZalSkladOst::otpravSpisanie(QWidget *parent, int row)
{
    lastMsgText.clear();
    if (row < 0 || row >= fileKesh->getRowsOfFile(zsAktiFfn, false)) {
        lastMsg(1, QStringLiteral("Ошибка выбора"));
        return 1;
    }
    nomAkt = fileKesh->getReprFromFile(zsAktiFfn, row, QStringLiteral("ном.док."), QString()).trimmed();
    // Only an act not yet taken by EGAIS goes again: re-sending an accepted
    // or conducted act writes the same stock off twice.
    const QString state = fileKesh->getReprFromFile(zsAktiFfn, row, QStringLiteral("состояние"), QString()).trimmed();
    if (!aktStatPovtor.contains(state)) {
        lastMsg(1, QStringLiteral("Акт № %1 в состоянии <%2>. Повторная отправка недопустима.").arg(nomAkt, state));
        return 1;
    }
    zsPozFfn = zsGetFfn(QStringLiteral("pos.bin"));
    bindFile(zsPozFfn, zsPozDsr ? zsPozDsr : spsZalPozDsr);
    if (fileKesh->getRowsOfFile(zsPozFfn, false) <= 0) {
        lastMsg(1, QStringLiteral("Нет позиций для списания"));
        return 1;
    }
    const QString doc = creSpsAkt(row);
    if (doc.isEmpty()) {
        lastMsg(1, QStringLiteral("Ошибки при формировании акта списания"));
        return 1;
    }
    // The same bytes go to aco.xml and to the post, so the kept copy matches what was sent.
    const QByteArray bytes = doc.toUtf8();
    // The act goes only with its copy kept.
    if (!baToFile(zsGetFfn(QStringLiteral("aco.xml")), bytes)) {
        lastMsg(1, EgaisGlob::wrErrText(zsGetFfn(QStringLiteral("aco.xml"))));
        return 1;
    }
    const QString title = QStringLiteral("Акт списания № %1 от %2.")
                              .arg(fileKesh->getReprFromFile(zsAktiFfn, row, QStringLiteral("номер Акта"), QString()).trimmed(),
                                   fileKesh->getReprFromFile(zsAktiFfn, row, QStringLiteral("дата Акта"), QString()).trimmed());
    setRptExecWin(parent);
    setRptTitle(title);
    bool posted = false;
    if (pegaisadm) {
        // The connection lasts for this one post. Left in place, it would add up with each
        // sending, and slWait would run several times per signal.
        const QMetaObject::Connection c = connect(pegaisadm, &EgaisAdmin::snWait, this, &EgaisZalSkladOst::slWait);
        posted = postDokSpisShop(title, bytes, zsGetFfn(QStringLiteral("kv.xml")));
        disconnect(c);
    }
    delRptExecWin();
    if (!posted) {
        // A null pegaisadm also ends here, since posted stays false; the code below may therefore
        // use the pointer unchecked.
        lastMsg(1, pegaisadm ? pegaisadm->getLastMsg() : QStringLiteral("Нет связи с УТМ."));
        return 1;
    }
    // The act is at the module: without its ticket kept it cannot be
    // checked, and it must not go twice.
    const QString akti = zsGetFfn(QStringLiteral("akti.bin"));
    bindFile(akti, zsAktiDsr);
    bool kept = true;
    // The act's own akti.bin is created only when absent, as a copy of the list row still in its
    // old state; the loop below then updates both. An existing file keeps its other fields.
    if (!QFileInfo::exists(akti))
        kept = wrOk(fileKesh->resetFile(akti) >= 0 && fileKesh->dobRec(akti, fileKesh->getRec(zsAktiFfn, row)), akti);
    // The list row is written first, then record 0 of akti.bin; after a failure the remaining
    // writes are skipped.
    for (const auto &t : {qMakePair(zsAktiFfn, row), qMakePair(akti, 0)})
        kept = kept
               && setFlds(t.first, t.second,
                          {{QStringLiteral("квитанция"), pegaisadm->kvitUrl},
                           {QStringLiteral("состояние"), QStringLiteral("квитанция получена")}});
    if (!kept) {
        // The message carries the ticket itself, so that the operator still has it when the files
        // do not.
        lastMsg(1, QStringLiteral("Акт списания отправлен, но его квитанция %1 не записана.").arg(pegaisadm->kvitUrl));
        return 1;
    }
    return 0;
}
