// SkZelmar: the administrator reports of the system: the card directories
// as text and the questionnaire of a new bonus card.
#include "discount/SkZelmar.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/MoneyArith.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "directories/SpravTov.h"
#include "discount/SkAdmRpt.h"
#include "discount/SkdDesk.h"
#include "journal/Jrn.h"
#include "journal/JrnSmen.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <memory>

std::function<int(const QString &file, BinTabDsr *layout, const QString &table, const QString &title,
                  QObject *window)>
    SkZelmar::editRecord;
std::function<int(const QString &file, BinTabDsr *layout, const QString &screen, const QString &title,
                  QObject *window, std::function<void(const QString &, int)> onKey)>
    SkZelmar::pdrkChoose;

namespace {

const char kDknToText[] = "ЖН: Справочник карт в текст";
const char kNovBonKrt[] = "ЖН: Новая бонусная карта";
const char kBonTekSmen[] = "ЖН: Отчёт по бонусам текущей смены";

} // namespace

int SkZelmar::execReport(const QString &name, QObject *window)
{
    rptWindow = window;
    if (name == QString::fromUtf8(kDknToText))
        return dknToText(window);
    if (name == QString::fromUtf8(kNovBonKrt))
        return anketaPokRpt(window);
    if (name == QString::fromUtf8(kBonTekSmen))
        return smenRptBon(ParaZI(), false);
    return servReport(name);
}

int SkZelmar::servReport(const QString &name)
{
    if (!dknCodes().contains(name))
        return 0;
    dknTextDsr = dknLayoutOfCode(name);
    const SkAdmRpt *adm = SkAdmRpt::current();
    const QString chosen = adm ? QFileInfo(adm->chosenDknFile()).fileName() : QString();
    const QString dat = QDir::cleanPath(srabPath + QStringLiteral("/dat"));
    const int rc = chosen.isEmpty() ? 1 : dknBinToTxt(dat + QLatin1Char('/') + chosen, dat + QStringLiteral("/krt.txt"), ',');
    if (rc != 0) {
        freeErrText = tr("Справочник <%1> не преобразован в текст.").arg(chosen);
        return 59;
    }
    okText = tr("Справочник <%1> записан в файл <%2>.").arg(chosen, dat + QStringLiteral("/krt.txt"));
    SysLog::logText(QStringLiteral("Скидки Ostrivan Tellor. ") + okText);
    return 0;
}

int SkZelmar::dknBinToTxt(const QString &source, const QString &target, char separator)
{
    BinTabDsr *layout = dknTextDsr ? dknTextDsr : dknDsr;
    QFile in(source);
    if (!layout || layout->recLen <= 0 || !in.open(QIODevice::ReadOnly))
        return 1;
    // A directory read short would give a text of part of its cards.
    QByteArray data;
    if (!readWhole(&in, &data)) {
        SysLog::logErrT(tr("Скидки Ostrivan Tellor. Справочник <%1> не прочитан целиком.").arg(source));
        return 1;
    }
    in.close();
    QByteArray text;
    QBuffer out(&text);
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    TextStream ts(&out, CpWin1251);
    // Bytes after the last whole record are left out.
    for (int at = 0; at + layout->recLen <= data.size(); at += layout->recLen)
        ts.writeText(dknToReadable(data.mid(at, layout->recLen), -1, separator) + QStringLiteral("\r\n"));
    ts.flush();
    out.close();
    // The text replaces the file whole: a write that fails leaves the one
    // there was and is answered as a failure.
    if (!saveFileWhole(target, text)) {
        SysLog::logErrT(tr("Скидки Ostrivan Tellor. Файл <%1> не записан.").arg(target));
        return 1;
    }
    return 0;
}

int SkZelmar::dopFunc(JrnCurCh *receipt, SkdDesk *desk, const QString &function, const QString &arg)
{
    Q_UNUSED(arg)
    if (desk)
        tellor = desk;
    if (function == QStringLiteral("Подарок")) {
        curChek = receipt ? receipt : curChek;
        return viborPdrk();
    }
    if (function == QStringLiteral("Промокод"))
        return 1;
    return 0;
}

int SkZelmar::viborPdrk()
{
    if (pdrkFn.isEmpty() || !fileKesh || !fileKesh->isFileExists(pdrkFn))
        return 63;
    if (!pdrkChoose)
        return 64;
    pdrkRow = -1;
    const int rc = pdrkChoose(pdrkFn, tovDsr, QStringLiteral("Ostrivan Tellor/Выбор подарка"), tr("Подарки"), rptWindow,
                              [this](const QString &key, int row) { slVibPdrk(key, row); });
    if (rc == 2)
        return 63;
    if (rc != 0)
        return rc == 1 ? 0 : 64;
    // No gift chosen: nothing to do.
    if (pdrkRow < 0)
        return 0;
    // A gift chosen and not sold is a failure, with its reason.
    const auto notSold = [this](const QString &why) {
        freeErrText = why;
        return 59;
    };
    if (!tellor || !spravtov)
        return notSold(tr("Подарок не продан: продажа недоступна."));
    std::optional<QByteArray> all = fileKesh->getFile(pdrkFn);
    if (!all || !tovDsr || tovDsr->recLen <= 0 || (pdrkRow + 1) * tovDsr->recLen > all->size())
        return notSold(tr("Подарок не продан: файл подарков <%1> не прочитан.").arg(pdrkFn));
    QByteArray rec = all->mid(pdrkRow * tovDsr->recLen, tovDsr->recLen);
    TabDsr::intToRec(0, &rec, spravtov->cenaFld);
    // The desk answers the gift line's number in the receipt, below 0 when
    // it did not sell it.
    if (tellor->prdTov(rec, kolvoScale(), QByteArray(), tr("Подарок"), true) < 0)
        return notSold(tr("Подарок <%1> не продан.").arg(spravtov->nameFromRecord(rec).trimmed()));
    return 0;
}

QStringList SkZelmar::dknCodes()
{
    return {QStringLiteral("DKNOM"), QStringLiteral("DKNOMINT"), QStringLiteral("DKNOMPROC"),
            QStringLiteral("DKPREFPROC"), QStringLiteral("DKNOMINTINT"), QStringLiteral("DKNOMPROCKOD")};
}

BinTabDsr *SkZelmar::dknLayoutOfCode(const QString &code)
{
    if (code == QLatin1String("DKNOM"))
        return dknDsrNom;
    if (code == QLatin1String("DKNOMINT"))
        return dknDsrNomCel;
    if (code == QLatin1String("DKNOMPROC"))
        return dknDsrNomProc;
    if (code == QLatin1String("DKPREFPROC"))
        return dknDsrPrefProc;
    if (code == QLatin1String("DKNOMPROCKOD"))
        return dknDsrNomProcKod;
    if (code == QLatin1String("DKNOMINTINT"))
        return k11bDsrZelmar;
    return nullptr;
}

int SkZelmar::dknToText(QObject *window)
{
    const QDir dat(srabPath + QStringLiteral("/dat"));
    const QStringList files =
        dat.entryList({QStringLiteral("*.dkn"), QStringLiteral("*.11b")}, QDir::Files, QDir::Name);
    lastMsgText.clear();
    if (files.isEmpty()) {
        lastMsg(1, tr("Нет файлов дисконтных карт"));
        return 1;
    }
    SkAdmRpt *const adm = SkAdmRpt::current();
    if (!adm) {
        lastMsg(1, tr("Нет модуля отчётов администратора."));
        return 1;
    }
    QStringList paths;
    for (const QString &f : files)
        paths << dat.filePath(f);
    const int rc = adm->zlmDknToTxt(paths, window);
    if (rc != 0)
        lastMsg(1, adm->getLastMsg());
    return rc;
}

int SkZelmar::anketaPokRpt(QObject *window)
{
    okText.clear();
    errArg.clear();
    if (!fileKesh || !novBonKrtDsr || novBonKrtFn.isEmpty() || !bonKrtDsr || bonKrtFn.isEmpty())
        return 71;
    // A fresh questionnaire of one empty record.
    if (!fileKesh->setFile(novBonKrtFn, QByteArray()) || fileKesh->creFileDflt(novBonKrtFn) != 0)
        return 71;
    if (!editRecord)
        return 71;
    const int rc = editRecord(novBonKrtFn, novBonKrtDsr, skdPrefix + QStringLiteral("Новая бонусная карта"),
                              tr("Анкета покупателя"), window);
    if (rc < 0)
        return 71;
    if (rc != 0)
        return 72;
    const QString phone =
        fileKesh->getReprFromFile(novBonKrtFn, 0, QStringLiteral("телефон"), QStringLiteral("0,r, ")).trimmed();
    const QString name =
        fileKesh->getReprFromFile(novBonKrtFn, 0, QStringLiteral("ФИО владельца"), QStringLiteral("0,r, ")).trimmed();
    if (phone.isEmpty() || name.isEmpty())
        return 74;
    TypeWDrez code;
    code.barcode = phone.toLocal8Bit();
    if (poiskBonKrt(code).code == 0) {
        const QString owner = TabDsr::reprFromRec(&bonKrtRec, TabDsr::getTabFld(bonKrtDsr, QStringLiteral("ФИО владельца")),
                                                  QString())
                                  .trimmed();
        errArg = tr("ФИО: %1, тел.: %2").arg(owner, phone);
        return 70;
    }
    const QStringList list{phone, phone, QStringLiteral("0.00"), name};
    errArg = tr("ФИО: %1, тел.: %2").arg(name, phone);
    int err = -1, errType = 0;
    std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(bonKrtDsr, list, &err, true, &errType, false));
    // The card is on the disk before the journal announces it.
    if (!rec || err >= 0 || rec->size() != bonKrtDsr->recLen || !fileKesh->dobRecDurably(bonKrtFn, *rec))
        return 73;
    // The shift journal carries the new card to the back office.
    if (jrnsmen && jrn && !jrnsmen->putRec(jrn->creTXT(QStringLiteral("BONNOVKRT"), list.join(QLatin1Char(',')))))
        return failText(tr("Новый покупатель добавлен в справочник, но не записан в журнал смены. %1").arg(errArg));
    okText = tr("Новый покупатель добавлен. %1").arg(errArg);
    SysLog::logText(QStringLiteral("Скидки Ostrivan Tellor. ") + okText);
    return 0;
}
