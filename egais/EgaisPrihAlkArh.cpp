// A waybill moved to the archive and back by hand, its documents deleted at
// the transport module, a document set aside to the backup folder, the
// fields of an act ticket; the repeal of a waybill.
#include "egais/EgaisPrihAlk.h"

#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Only the answer 1 counts as consent. Without the window services the result is a refusal, so a
// caller does not overwrite or delete without having asked.
bool ask(const QString &title, const QString &text, const QString &yes, QWidget *parent)
{
    return EgaisWinServices::services
           && EgaisWinServices::services->errCase(title, text, yes, QStringLiteral("Отменить"), parent) == 1;
}

// Empties an archive or waybill folder of the exchange folder below its
// root: a link planted for the folder is no folder and empties nothing.
[[nodiscard]] bool removeFiles(const QString &dir)
{
    // The folder test comes first, and when it fails remFiles is not called at all.
    return ForeignGround::isRealFolder(dir) && remFiles(dir, {QStringLiteral("*.*")});
}

} // namespace

// Clearing lastMsgText first keeps earlier messages out of this one. Without an open list dialog
// the text is still left through lastMsg.
void EgaisPrihAlk::listMessage(int code, const QString &text)
{
    lastMsgText.clear();
    lastMsg(code, text);
    if (aktiDlg)
        aktiDlg->errorErrText(TypeErrText_(code, text));
}

// Up to two confirmations stand before the move: one for an unsettled state, one for an archive
// folder that already exists. Each path returns rcRptCont, so the outcome reaches the user through
// listMessage and not through the result.
int EgaisPrihAlk::moveToArh(int row)
{
    // The folder name, title and state are read up front, because once the table is rebuilt the
    // same row may belong to another waybill, and the closing message still needs them.
    const QString sub = EgaisGlob::getSubDirForNd(fileKesh->getInt64FromFile(aktiFn, row, QStringLiteral("ном.док.")));
    const QString title = QStringLiteral("Накладная № %1 от %2.")
                              .arg(reprIn(aktiFn, row, QStringLiteral("номер ТТН")),
                                   reprIn(aktiFn, row, QStringLiteral("дата ТТН")));
    const QString state = reprIn(aktiFn, row, QStringLiteral("состояние"));
    QWidget *parent = aktiDlg ? aktiDlg->widget() : parentWid;
    const QString heading = QStringLiteral("Перемещение в архив");
    const QString yes = QStringLiteral("Переместить");
    const QString refused = QStringLiteral("%1 %2 ТТН не перемещена в архив <%3>");
    // Only these two states go without a question. For another, such as "акт принят", the question
    // shows the state itself.
    if (state != QStringLiteral("акт подтверждён") && state != QStringLiteral("акт не подтверждён")) {
        const QString q = QStringLiteral("ТТН: %1.").arg(state);
        if (!ask(heading, q, yes, parent)) {
            listMessage(1, refused.arg(title, q, sub));
            return rcRptCont;
        }
    }
    const QString arh = arhDir + sub;
    if (entryExists(arh)) {
        const QString q = QStringLiteral("%1 ТТН уже есть в архивных.").arg(title);
        if (!ask(heading, q, yes, parent)) {
            listMessage(1, refused.arg(title, q, sub));
            return rcRptCont;
        }
        // The old archive copy must be emptied before the move. If it cannot be, the waybill stays
        // among the current ones.
        if (!removeFiles(arh)) {
            listMessage(1, refused.arg(title, QStringLiteral("Архивная ТТН не удалена."), sub));
            return rcRptCont;
        }
    }
    const bool ok = pegaisglob->moveToArh(row);
    // The table is rebuilt whether or not the move succeeded, and 0 means success. A completed
    // move with a failed rebuild still says the waybill was moved, but with code 1.
    const bool rebuilt = pegaisglob->creAktiForTtns() == 0;
    if (ok)
        listMessage(rebuilt ? 0 : 1,
                    pegaisglob->getLastMsg() + QStringLiteral("%1 ТТН перемещена в архив <%2>").arg(title, sub));
    else
        listMessage(1, refused.arg(title, pegaisglob->getLastMsg(), sub));
    return rcRptCont;
}

// The way back from the archive. It asks nothing about the state; the one question concerns a
// folder of the same name among the current waybills.
int EgaisPrihAlk::moveToPrh(int row)
{
    // The archive table is registered with its layout before its fields are read by name.
    EgaisGlob::regFile(arhAktiFn, ttnDsr);
    const QString sub =
        EgaisGlob::getSubDirForNd(fileKesh->getInt64FromFile(arhAktiFn, row, QStringLiteral("ном.док.")));
    const QString title = QStringLiteral("Накладная № %1 от %2.")
                              .arg(reprIn(arhAktiFn, row, QStringLiteral("номер ТТН")),
                                   reprIn(arhAktiFn, row, QStringLiteral("дата ТТН")));
    const QString refused = QStringLiteral("%1 %2 ТТН не восстановлена из архива <%3>");
    const QString cur = prhDir + sub;
    if (QFileInfo::exists(cur)) {
        const QString q = QStringLiteral("%1 ТТН уже есть в текущих.").arg(title);
        if (!ask(QStringLiteral("Восстановление из архива"), q, QStringLiteral("Восстановить"),
                 aktiDlg ? aktiDlg->widget() : parentWid)) {
            listMessage(1, refused.arg(title, q, sub));
            return rcRptCont;
        }
        // The current copy is emptied only after consent, and a failure here leaves the archived
        // waybill where it is.
        if (!removeFiles(cur)) {
            listMessage(1, refused.arg(title, QStringLiteral("Текущая ТТН не удалена."), sub));
            return rcRptCont;
        }
    }
    const bool ok = pegaisglob->moveToPrh(row);
    // The archive table is rebuilt here, as moveToArh rebuilds the current one: in both cases it
    // is the table the waybill has left.
    const bool rebuilt = pegaisglob->creAktiForArhs() == 0;
    if (ok)
        listMessage(rebuilt ? 0 : 1,
                    pegaisglob->getLastMsg() + QStringLiteral("%1 ТТН восстановлена из архива <%2>").arg(title, sub));
    else
        listMessage(1, refused.arg(title, pegaisglob->getLastMsg(), sub));
    return rcRptCont;
}

// Asks delFromUTM to delete the waybill's XML documents and removes no local file itself. Success
// is silent; a refusal or an error is shown in the list.
int EgaisPrihAlk::udalUtm(int row)
{
    const QString sub = EgaisGlob::getSubDirForNd(fileKesh->getInt64FromFile(aktiFn, row, QStringLiteral("ном.док.")));
    const QString title = QStringLiteral("Накладная № %1 от %2.")
                              .arg(reprIn(aktiFn, row, QStringLiteral("номер ТТН")),
                                   reprIn(aktiFn, row, QStringLiteral("дата ТТН")));
    if (!ask(QStringLiteral("Удаление из УТМ."), title, QStringLiteral("Удалить"),
             aktiDlg ? aktiDlg->widget() : parentWid)) {
        listMessage(1, QStringLiteral("%1 %2 ТТН не удалена из УТМ.").arg(title, title));
        return rcRptCont;
    }
    // entryList returns bare names without the folder, and a missing folder gives an empty list.
    const QStringList docs = QDir(prhDir + sub).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    if (!pegaisglob->delFromUTM(docs))
        listMessage(1, QStringLiteral("%1 %2 Ошибки при удалении из УТМ").arg(title, QString()));
    return rcRptCont;
}

// Moves one file of the current waybill into a folder of the same sub-name under bakDir. The
// target folder has to exist first, so a failure to create it ends the call with nothing moved or
// deleted.
bool EgaisPrihAlk::fileToBak(const QString &name)
{
    const QString sub = pegaisglob->getSubDirForAkti(pegaisglob->getCurTTN());
    const QString target = pegaisglob->bakDir + sub + QLatin1Char('/');
    if (!mkpath(target)) {
        lastMsg(1, QStringLiteral("Ошибка создания папки %1").arg(target));
        return false;
    }
    // The result is stored rather than tested at once, so the deletion below is attempted even
    // when the move fails. True needs both to succeed.
    const bool moved = moveFile(prhDir + sub + QLatin1Char('/') + name, target + name);
    // A name that does not end in lower-case .xml skips the deletion and counts as done: akti.bin
    // needs just the move.
    const bool deleted = !name.endsWith(QLatin1String(".xml")) || pegaisglob->delFromUTM(name);
    return moved && deleted;
}

// Expects a line that starts with tag, followed by at least three fields of which the first
// satisfies isWayBillAct. Fields a, b, c then give the pair (b, c). Whatever does not fit gives an
// empty pair, so the caller must test for that.
ParaStrok EgaisPrihAlk::getOtvetIdOtv(QChar tag, const QString &file)
{
    const QString line = pegaisglob->pervStr(file);
    if (line.isEmpty() || line.at(0) != tag)
        return ParaStrok();
    const QStringList f = EgaisGlob::splitEscSemiCol(line.mid(1).trimmed());
    if (f.size() > 2 && pegaisglob->isWayBillAct(f.at(0)))
        return ParaStrok(f.at(1), f.at(2));
    return ParaStrok();
}

// ---- Repeal ----

int EgaisPrihAlk::otmTTN(int row, QWidget *parent)
{
    lastMsgText.clear();
    const int n = fileKesh ? fileKesh->getRowsOfFile(aktiFn, false) : 0;
    if (row < 0 || row >= n) {
        lastMsg(1, QStringLiteral("Нет акта."));
        return 1;
    }
    // postOtmTTN takes its row from the current waybill and not from a parameter, so this must be
    // set before the form can send.
    pegaisglob->setCurTTN(row);
    const QString nom = reprIn(aktiFn, row, QStringLiteral("номер ТТН"));
    const QString dat = reprIn(aktiFn, row, QStringLiteral("дата ТТН"));
    // Starting values of the form. postOtmTTN reads back AktNom alone; the date and time of the
    // request come from the clock at the moment of sending.
    const QList<ParaStrok> pairs = {
        ParaStrok(QStringLiteral("AktNom"), QStringLiteral("1")),
        ParaStrok(QStringLiteral("AktDat"), now().date().toString(QStringLiteral("yyyy-MM-dd")))};
    int rc = 1;
    otmForm = EgaisWinServices::services
                  ? EgaisWinServices::services->form(parent, &rc, QStringLiteral("Отмена ТТН"),
                                                     QStringLiteral("Накладная № %1 от %2").arg(nom, dat), pairs,
                                                     [this](const QString &pk) { slFormOtm(pk); })
                  : nullptr;
    // rc starts at 1, so absent window services end up in this branch too, with a null form.
    if (rc != 0 || !otmForm) {
        lastMsg(1, QStringLiteral("Ошибка окна отмены ТТН. %1").arg(otmForm ? otmForm->getLastMsg() : QString()));
        delete otmForm;
        otmForm = nullptr;
        return 1;
    }
    // The last argument must equal the key slFormOtm compares with, otherwise F5 does nothing.
    otmForm->setFK(5, 4, QStringLiteral("Отправить"), Qt::Key_F5, QStringLiteral("OTMTTN"));
    static_cast<void>(otmForm->exec()); // its keys act through the handler
    delete otmForm;
    otmForm = nullptr;
    // Zero means the form was shown and closed, not that a request was sent; the sending reports
    // its own result on the form.
    return 0;
}

void EgaisPrihAlk::slFormOtm(const QString &key)
{
    if (key == QLatin1String("OTMTTN"))
        static_cast<void>(postOtmTTN()); // it tells the form itself
}

// Runs strictly in order: check the identifier, fill the template, save the copy, send, record the
// state. Each failure is told through formError and ends with 1, so a later step can rely on the
// earlier ones.
int EgaisPrihAlk::postOtmTTN()
{
    // Kind 0 is a plain notice for the form. Other kinds are also logged, so an error leaves a
    // trace even when no form is open.
    const auto formError = [this](int kind, const QString &text) {
        if (kind)
            SysLog::logErrT(text);
        if (otmForm)
            otmForm->error(kind, text);
    };
    const int row = pegaisglob->getCurTTN();
    const QString regId = reprIn(aktiFn, row, QStringLiteral("идент.ТТН"));
    // The identifier is what names the waybill in the request, so its absence stops the work
    // before anything is written or sent.
    if (regId.isEmpty()) {
        formError(1, QStringLiteral("Нет идентификатора ТТН. Отправка акта запрещена."));
        return 1;
    }
    const QString nom = otmForm ? otmForm->widText(QStringLiteral("AktNom")) : QString();
    // Date and time are cut from one moment; two separate readings could fall on either side of
    // midnight.
    const QDateTime at = now();
    const QString time = at.toString(QStringLiteral("hh:mm:ss"));
    const QString reqDate = at.toString(QStringLiteral("yyyy-MM-dd"));
    bool ok = false;
    const QString obr = EgaisGlob::readXmlObr(QStringLiteral("otmttn_zapros.txt"), &ok);
    if (!ok || obr.isEmpty()) {
        formError(1, QStringLiteral("Ошибка чтения файла otmttn_zapros.txt"));
        return 1;
    }
    bool complete = true;
    const QString text = fillTemplate(obr,
                                      {{QStringLiteral("%fsrar_id"), pegaisglob->fsrarId, true},
                                       {QStringLiteral("%reqnom"), nom, true},
                                       {QStringLiteral("%reqdate"), reqDate, true},
                                       {QStringLiteral("%reqtime"), time, true},
                                       {QStringLiteral("%ttnnom"), regId, true}},
                                      &complete);
    if (!complete)
        SysLog::logText(QStringLiteral("EgaisPrihAlk::postOtmTTN: не все шаблоны заменены"));
    const QString sub = pegaisglob->getSubDirForAkti(row);
    // The request goes only with its copy in the waybill's folder.
    if (!pegaisglob->stringToFile(sub + QStringLiteral("/otm.xml"), text)) {
        formError(1, EgaisGlob::wrErrText(prhDir + sub + QStringLiteral("/otm.xml")));
        return 1;
    }
    if (!pegaisadm || !pegaisadm->postAkt(text.toUtf8(), sub + QStringLiteral("/otv.xml"))) {
        formError(1, pegaisadm ? pegaisadm->getLastMsg() : QStringLiteral("Нет клиента ЕГАИС."));
        return 1;
    }
    // Cleared so that the text added below comes from the state write alone. By now the request
    // has gone, which is why that failure still says it was sent.
    lastMsgText.clear();
    if (!setAktiFlds(row, {{QStringLiteral("состояние"), QStringLiteral("запрос на отмену отправлен")}})) {
        formError(1, QStringLiteral("Запрос на отмену отправлен, но состояние ТТН не записано. %1").arg(lastMsgText));
        return 1;
    }
    // The form shows what the request carried.
    if (otmForm) {
        otmForm->setWidText(QStringLiteral("AktDat"), reqDate);
        otmForm->setWidText(QStringLiteral("AktTim"), time);
    }
    formError(0, QStringLiteral("Запрос на отмену отправлен"));
    return 0;
}

// ---- Notices of the waybill version ----

int EgaisPrihAlk::egaisToV(int v, const QString &title, const QString &formError, QWidget *parent)
{
    parentWid = parent;
    const QString obrName = QStringLiteral("to_v%1.txt").arg(v);
    bool ok = false;
    const QString obr = EgaisGlob::readXmlObr(obrName, &ok);
    if (!ok || obr.isEmpty()) {
        lastMsg(1, QStringLiteral("Ошибка чтения файла <%1>").arg(obrName));
        return 1;
    }
    const QString plh = QStringLiteral("%fsrar_id");
    const QString text = fillTemplate(obr, {{plh, pegaisglob->fsrarId, true}}, nullptr);
    // A placeholder still in the text means the sender's identifier was not filled in, so the
    // notice is neither saved nor sent.
    if (text.contains(plh)) {
        lastMsg(1, formError.arg(obrName));
        return 1;
    }
    if (!pegaisglob->stringToFile(QStringLiteral("to_v%1.xml").arg(v), text)) {
        lastMsg(1, EgaisGlob::wrErrText(prhDir + QStringLiteral("to_v%1.xml").arg(v)));
        return 1;
    }
    if (!pegaisadm) {
        lastMsg(1, QStringLiteral("Нет клиента ЕГАИС."));
        return 1;
    }
    setRptExecWin(parentWid);
    if (rptExecWin)
        rptExecWin->setTitle(title);
    // The wait signal is connected for this one posting and cut right after it; otherwise each
    // further notice would add another connection and slWait would run several times per signal.
    const QMetaObject::Connection wait = connect(pegaisadm, &EgaisAdmin::snWait, this, &EgaisPrihAlk::slWait);
    const bool posted = pegaisadm->postDok(QStringLiteral("InfoVersionTTN.xml"), QStringLiteral("InfoVersionTTN"), title,
                                           text.toUtf8(), prhDir + QStringLiteral("kv%1.xml").arg(v), true);
    disconnect(wait);
    // The progress window goes before the result is looked at, so success and failure both close
    // it.
    delRptExecWin();
    if (posted)
        return 0;
    lastMsg(1, pegaisadm->getLastMsg());
    return 1;
}

int EgaisPrihAlk::egaisToV2(QWidget *parent)
{
    // The %1 in the error text stays open here; egaisToV fills it with the template's name.
    return egaisToV(2, QStringLiteral("Уведомление о переходе на вторую версию"),
                    QStringLiteral("Ошибка формирования файла перехода на вторую версию, образец файл <%1>."), parent);
}

int EgaisPrihAlk::egaisToV3(QWidget *parent)
{
    return egaisToV(3, QStringLiteral("Уведомление о переходе на третью версию"),
                    QStringLiteral("Ошибка формирования файла перехода на третью версию, образец файл <%1>."), parent);
}

int EgaisPrihAlk::egaisToV4(QWidget *parent)
{
    return egaisToV(4, QStringLiteral("Уведомление о переходе на четвётую версию"),
                    QStringLiteral("Ошибка формирования файла перехода на четвётую версию, образец файл <%1>."),
                    parent);
}
