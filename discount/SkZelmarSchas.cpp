// SkZelmar: the ready-made discount schemes of the menu "Стандартные
// скидки": "Счастливый час", "Дисконт фиксированный" and both together. Each
// fills the option, field-selection and conditions tables in one step.
#include "discount/SkZelmar.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QFile>

#include <memory>
#include <optional>

namespace {

// Turns a scheme name into filled tables, so that the discount works without setting each table by
// hand. A scheme method first writes the options and the field marks through writeSchemeOptions(),
// then the condition records through writeSchemeUsl(). That order is needed because the conditions
// layout is built from the marks just written. The texts of a condition must therefore match the
// marked fields in number and order. Results travel as a pair of code and message, where code 0
// means success, and the first failure ends the scheme.
const char *const kSchas = "Счастливый час";
const char *const kDkFix = "Дисконт фиксированный";
const char *const kSchasFix = "Счастл. час + дисконт фикс.";

} // namespace

bool SkZelmar::writeTab(const QString &fn, BinTabDsr *dsr, const QStringList &texts, int *err)
{
    // strListToRecs() reports through e, and -1 means no error. The value reaches the caller even
    // when nothing is written, so that the message can show it; if only setFile() fails, the
    // caller sees -1.
    int e = -1;
    std::unique_ptr<QByteArray> recs(TabDsr::strListToRecs(dsr, texts, &e));
    if (err)
        *err = e;
    if (!recs || e >= 0 || !fileKesh || fn.isEmpty())
        return false;
    return fileKesh->setFile(fn, *recs);
}

QList<QStringList> SkZelmar::schasRows()
{
    QList<QStringList> rows;
    if (!schasDsr || !fileKesh || schasFn.isEmpty() || schasDsr->recLen <= 0)
        return rows;
    // Whole records only: 50 bytes with a record length of 24 give two rows, and the remaining 2
    // bytes are not read.
    const int n = fileKesh->fileSize(schasFn, false) / schasDsr->recLen;
    for (int i = 0; i < n; ++i) {
        QByteArray r = fileKesh->getRec(schasFn, i);
        QStringList row;
        // The order of these names fixes the row's indexes: at(0) and at(1) are the times, at(2)
        // the percent and at(3) the text. The scheme methods rely on it.
        for (const char *f : {"время от", "время до", "процент", "текст"})
            row << TabDsr::reprFromRec(&r, schasDsr, QString::fromUtf8(f), QString()).trimmed();
        rows << row;
    }
    return rows;
}

SkdTabRez SkZelmar::writeSchemeOptions(const QString &name, bool card, const QStringList &fields)
{
    const QString fail = tr("Скидка <%1> не установлена.").arg(name);
    if (!writeTab(optFn, optDsr, {tAvt}))
        return {1, fail + tr(" Опции.")};
    // One text for each field of the automatic options, by position, so the order here has to
    // follow that table's layout.
    const QStringList avt{tSPoditoga,
                          QStringLiteral("-"),
                          tFlagNach,
                          card ? tIsp : tNeIsp,
                          card ? QStringLiteral("префикс+процент") : tOtsut,
                          tPoDlinePref,
                          QStringLiteral("0.00"),
                          QStringLiteral("на чек")};
    if (!writeTab(avtOptFn, avtOptDsr, avt))
        return {1, fail + tr(" Опции автоматических скидок.")};
    // The type in memory changes only after both option tables are written.
    skdType = tAvt;
    if (card) {
        // The old card layout is dropped and setTabDk() run after the options are written, because
        // setTabDk() reads the card use and the structure back from them.
        if (tabDsr)
            static_cast<void>(tabDsr->removeBinTabDsr(skdPrefix + QStringLiteral("Справочник ДК"))); // false: it was not registered
        dknDsr = nullptr;
        const int rc = setTabDk();
        if (rc != 0)
            return {rc, tr("Скидка <%1>.").arg(name) + getErrText(rc)};
        dknRecLen = dknDsr ? dknDsr->recLen : 0;
        dknFile = srabPath + dknFn;
    }
    // One mark for each field of the selection table, in that table's order and not in the order
    // of the list passed in. A name in the list that matches no field is passed over without an
    // error.
    QStringList polya;
    if (polyaDsr && polyaDsr->flds)
        for (BinFldDsr *f : *polyaDsr->flds)
            polya << (fields.contains(f->name) ? QStringLiteral("+") : QStringLiteral("-"));
    if (!writeTab(polyaFn, polyaDsr, polya))
        return {1, fail + tr(" Поля.")};
    polyaOk = true;
    return {0, QString()};
}

SkdTabRez SkZelmar::writeSchemeUsl(const QString &name, const QStringList &texts, bool emptyFirst)
{
    // setTabUsl() returns a registered layout as it is, so the old one has to go before a layout
    // can be built from the new marks.
    if (tabDsr)
        static_cast<void>(tabDsr->removeBinTabDsr(skdPrefix + QStringLiteral("Условия"))); // false: it was not registered
    uslDsr = nullptr;
    if (emptyFirst && fileKesh && fileKesh->getFnNdx(uslFn) >= 0 && fileKesh->resetFile(uslFn) < 0)
        return {1, tr("Скидка <%1>. Таблица условий не очищена.").arg(name)};
    const int rc = setTabUsl();
    if (rc != 0)
        return {rc, tr("Скидка <%1>.").arg(name) + getErrText(rc)};
    int err = -1;
    const bool ok = writeTab(uslFn, uslDsr, texts, &err);
    // The working copy follows the new conditions at once.
    const std::optional<QByteArray> now = fileKesh ? fileKesh->getFile(uslFn) : std::nullopt;
    // Runs even after a failed write, so that memory follows what the file holds now. It also
    // looks up the field pointers in the new layout, and with no file content it empties the
    // table.
    loadUsl(now ? &*now : nullptr);
    if (!ok)
        return {1, tr("Скидка <%1>. Ошибка записи таблицы условий %2.").arg(name).arg(err)};
    return {0, QString()};
}

SkdTabRez SkZelmar::setSchasChas()
{
    const QString name = QString::fromUtf8(kSchas);
    if (!schasDsr)
        return {1, tr("Скидка <%1> не установлена.").arg(name)};
    const QList<QStringList> rows = schasRows();
    // Checked before the first write, so a missing time span leaves the tables as they were.
    if (rows.isEmpty())
        return {1, tr("Скидка <%1>. Не установлен промежуток времени и процент.").arg(name)};
    SkdTabRez r = writeSchemeOptions(name, false,
                                     {QStringLiteral("время от"), QStringLiteral("время до"),
                                      QStringLiteral("источник скидки"), QStringLiteral("процент"),
                                      QStringLiteral("текст")});
    if (r.first != 0)
        return r;
    return setUslSchasChas(rows);
}

SkdTabRez SkZelmar::setUslSchasChas(const QList<QStringList> &rows)
{
    const QString name = QString::fromUtf8(kSchas);
    QStringList texts;
    for (const QStringList &row : rows)
        texts << row.at(0) << row.at(1) << QStringLiteral("процент") << row.at(2) << row.at(3);
    const SkdTabRez r = writeSchemeUsl(name, texts, true);
    if (r.first != 0)
        return r;
    // The card directory goes empty: this scheme gives no card discount.
    if (!dknFn.isEmpty()) {
        QFile f(srabPath + dknFn);
        bool emptied = !f.exists();
        if (f.exists() && f.open(QIODevice::ReadWrite)) {
            emptied = f.resize(0);
            f.close();
        }
        // The file was cut directly on disk, so the cache has to read it again. A file that does
        // not exist counts as emptied.
        if (!emptied || (fileKesh && f.exists() && !fileKesh->reload(dknFn)))
            return {1, tr("Скидка <%1>. Справочник дисконтных карт не очищен.").arg(name)};
    }
    return {0, tr("Скидка <%1> установлена.").arg(name)};
}

SkdTabRez SkZelmar::setDkFix()
{
    const QString name = QString::fromUtf8(kDkFix);
    SkdTabRez r = writeSchemeOptions(
        name, true, {QStringLiteral("диск.карта"), QStringLiteral("источник скидки"), QStringLiteral("текст")});
    if (r.first != 0)
        return r;
    // A single record with three texts for the three marked fields: the card is required, the
    // percent comes from the card, and the text is empty.
    r = writeSchemeUsl(name, {QStringLiteral("должна быть"), QStringLiteral("диск.карта"), QString()}, true);
    if (r.first != 0)
        return r;
    return {0, tr("Скидка <%1> установлена.\r\nЗапрограммируйте таблицы <%2> и <%3>.")
                   .arg(name, QStringLiteral("Дисконтные карты"), QStringLiteral("Справочник ДК"))};
}

SkdTabRez SkZelmar::setSchasFix()
{
    const QString name = QString::fromUtf8(kSchasFix);
    // The happy-hour rows are looked at before anything is written: without
    // them every table stays as it was.
    const QList<QStringList> rows = schasRows();
    if (rows.isEmpty())
        return {1, tr("Скидка <%1>. Не установлен промежуток времени и процент.").arg(name)};
    SkdTabRez r = writeSchemeOptions(name, true,
                                     {QStringLiteral("время от"), QStringLiteral("время до"),
                                      QStringLiteral("диск.карта"), QStringLiteral("источник скидки"),
                                      QStringLiteral("процент"), QStringLiteral("текст")});
    if (r.first != 0)
        return r;
    QStringList texts;
    for (const QStringList &row : rows)
        texts << row.at(0) << row.at(1) << QStringLiteral("не имеет значения") << QStringLiteral("процент")
              << row.at(2) << row.at(3);
    // The last record is the card's own, after the happy-hour ones, in which the card does not
    // matter. Each record has six texts, so two happy-hour rows make 18 texts and three records.
    texts << QStringLiteral("00:00") << QStringLiteral("00:00") << QStringLiteral("должна быть")
          << QStringLiteral("диск.карта") << QStringLiteral("00.00") << QString();
    r = writeSchemeUsl(name, texts, false);
    if (r.first != 0)
        return r;
    return {0, tr("Скидка <%1> установлена.\r\nЗапрограммируйте таблицы <%2> и <%3>.")
                   .arg(name, QStringLiteral("Дисконтные карты"), QStringLiteral("Справочник ДК"))};
}

SkdTabRez SkZelmar::tabProg(const QString &table)
{
    // The name has to match in full, prefix included. Only the two schemes with a card can be
    // started here; other names get code 1.
    if (table == skdPrefix + QString::fromUtf8(kDkFix))
        return setDkFix();
    if (table == skdPrefix + QString::fromUtf8(kSchasFix))
        return setSchasFix();
    return {1, tr("Нет таблицы <") + table + QStringLiteral(">.")};
}
