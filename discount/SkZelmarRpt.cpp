// SkZelmar: the administrator reports of the system: the card directories
// as text and the questionnaire of a new bonus card.
#include "discount/SkZelmar.h"

#include "admin/KasAdmRpt.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "journal/Jrn.h"
#include "journal/JrnSmen.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <memory>

std::function<int(const QString &file, BinTabDsr *layout, const QString &table, const QString &title,
                  QObject *window)>
    SkZelmar::editRecord;

namespace {

const char kDknToText[] = "ЖН: Справочник карт в текст";
const char kNovBonKrt[] = "ЖН: Новая бонусная карта";

} // namespace

int SkZelmar::execReport(const QString &name, QObject *window)
{
    if (name == QString::fromUtf8(kDknToText))
        return dknToText(window);
    if (name == QString::fromUtf8(kNovBonKrt))
        return anketaPokRpt(window);
    BinTabDsr *layout = dknLayoutOfCode(name);
    if (layout || dknCodes().contains(name))
        return dknFileToText(layout, window);
    return 4;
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
    if (!kasadmrpt) {
        lastMsg(1, tr("Нет модуля отчётов администратора."));
        return 1;
    }
    QStringList paths;
    for (const QString &f : files)
        paths << dat.filePath(f);
    const int rc = kasadmrpt->zlmDknToTxt(paths, window);
    if (rc != 0)
        lastMsg(1, kasadmrpt->getLastMsg());
    return rc;
}

// One conversion key of the card-directory window: the file chosen there
// is written as text (the fields of a record separated by commas) into
// dat/krt.txt of the work folder and shown.
int SkZelmar::dknFileToText(BinTabDsr *layout, QObject *window)
{
    okText.clear();
    const auto fail = [this](const QString &text) {
        freeErrText = text;
        SysLog::logErrT(QStringLiteral("Скидки Ostrivan Tellor. ") + text);
        return 59;
    };
    const QString file = kasadmrpt ? kasadmrpt->zlmDknFile : QString();
    if (!layout || layout->recLen <= 0 || !layout->flds)
        return fail(tr("Нет описания структуры справочника карт."));
    QFile in(file);
    if (file.isEmpty() || !in.open(QIODevice::ReadOnly))
        return fail(tr("Не открыт файл справочника карт <%1>.").arg(file));
    const QByteArray data = in.readAll();
    in.close();
    if (data.size() % layout->recLen != 0)
        return fail(tr("Справочник <%1>: длина файла %2 не кратна длине записи %3.")
                        .arg(file)
                        .arg(data.size())
                        .arg(layout->recLen));
    QStringList lines;
    for (int at = 0; at < data.size(); at += layout->recLen) {
        QByteArray rec = data.mid(at, layout->recLen);
        QStringList fields;
        for (BinFldDsr *f : *layout->flds)
            fields << TabDsr::reprFromRec(&rec, f, QString()).trimmed();
        lines << fields.join(razdTxt);
    }
    const QString out = QDir::cleanPath(srabPath + QStringLiteral("/dat/krt.txt"));
    QFile txt(out);
    if (!txt.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(tr("Не открыт для записи файл <%1>.").arg(out));
    {
        QTextStream ts(&txt);
        ts.setCodec("UTF-8");
        for (const QString &line : lines)
            ts << line << QStringLiteral("\r\n");
        ts.flush();
    }
    const bool written = txt.error() == QFileDevice::NoError;
    txt.close();
    if (!written)
        return fail(tr("Ошибка записи файла <%1>.").arg(out));
    okText = tr("Справочник <%1> записан в файл <%2>, записей: %3.").arg(file, out).arg(lines.size());
    SysLog::logText(QStringLiteral("Скидки Ostrivan Tellor. ") + okText);
    if (KasAdmRpt::chooseRow)
        KasAdmRpt::chooseRow(QFileInfo(file).fileName() + QStringLiteral(" → dat/krt.txt"), lines, window);
    return 0;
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
    if (!rec || err >= 0 || rec->size() != bonKrtDsr->recLen || !fileKesh->dobRec(bonKrtFn, *rec))
        return 73;
    if (jrnsmen && jrn)
        jrnsmen->putRec(jrn->creTXT(QStringLiteral("BONNOVKRT"), list.join(QLatin1Char(','))));
    okText = tr("Новый покупатель добавлен. %1").arg(errArg);
    SysLog::logText(QStringLiteral("Скидки Ostrivan Tellor. ") + okText);
    return 0;
}
