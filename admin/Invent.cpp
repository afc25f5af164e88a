/*
 * Reads the inventory options file and derives from it the record layout that the documents of one
 * folder share. setDirDsr comes first: it picks one of the two record kinds, copies its descriptor
 * and fills the field pointers and option flags. setFile then ties one document to that layout,
 * while docGoods and docRec build records that fit it. The document number lives in the same
 * options file and is read and written there each time, not held in memory.
 */
#include "admin/Invent.h"

#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "journal/Jrn.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDebug>

namespace {

QString optTable() { return QStringLiteral("Инвентаризация/Опции"); }
QString goodsReport() { return QStringLiteral("товарный отчёт"); }

} // namespace

Invent::Invent(const QString &folder, bool *ok, QObject *parent) : QObject(parent)
{
    qDebug() << "Invent::Invent:" << folder;
    const bool r = setDirDsr(folder);
    if (ok)
        *ok = r;
    qDebug() << "Invent::/Invent:" << r;
}

Invent::~Invent() = default;

// Called before a layout is built, so a failure later in setDirDsr leaves null pointers and not
// fields of the previous layout.
void Invent::freeLayout()
{
    // Layouts are never freed (the table-file cache keeps them), nor the
    // field copies a window may still show.
    m_docDsr = nullptr;
    barcodeFld = kodFld = nameFld = tovNameFld = nullptr;
    kolvoFld = summaFld = tovarFld = nullptr;
}

bool Invent::setDirDsr(const QString &folder)
{
    qDebug() << "Invent::setDirDsr:" << folder;
    m_dir = folder;
    BinTabDsr *opt = tabDsr ? tabDsr->getBinTabDsr(optTable()) : nullptr;
    if (!opt) {
        SysLog::logNoKfg(optTable());
        return false;
    }
    m_optFn = sysAdm ? sysAdm->getBinFileName(QStringLiteral("Инвентаризация/"), QStringLiteral("Опции")) : QString();
    if (m_optFn.isEmpty() || !fileKesh) {
        SysLog::logTabNoFile(optTable());
        return false;
    }
    // Options that cannot be read would silently give their defaults.
    if (fileKesh->setFileAttr(m_optFn, opt, false, true, false) < 0) {
        SysLog::logErrT(tr("Инвентаризация. Не прочитан файл опций <%1>.").arg(m_optFn));
        return false;
    }

    freeLayout();
    // An option that is absent or blank counts as the goods report; any other text than that name
    // selects the journal record.
    m_journal = getOption(QStringLiteral("формат файла"), goodsReport()) != goodsReport();
    // Without jrn the index stays -1 and src null, so everything after the check below can use jrn
    // unguarded.
    const int kind = jrn ? jrn->jrnRecNames.indexOf(m_journal ? QStringLiteral("j_tovar") : QStringLiteral("j_tovrpt")) : -1;
    BinTabDsr *src = jrn ? jrn->jrnRecTabs.value(kind) : nullptr;
    if (!src) {
        SysLog::logErrT(tr("Инвентаризация. Нет описателя записи документа."));
        return false;
    }
    // A copy, because recLen, rows and dfltRec are changed below and the journal's own descriptor
    // must keep its values.
    m_docDsr = TabDsr::copyBinTabDsr(src);
    if (m_journal)
        m_docDsr->recLen = jrn->recLen;
    m_docDsr->rows = 0;
    // The default record has to be exactly one record long; in the journal layout recLen has just
    // been replaced, so the copied one may not match.
    if (m_docDsr->dfltRec.size() != m_docDsr->recLen)
        m_docDsr->dfltRec.resize(m_docDsr->recLen);
    if (m_journal) {
        kolvoFld = jrn->tovKolvo;
        summaFld = jrn->tovSumma;
        tovarFld = jrn->tovTovar;
    } else {
        kolvoFld = jrn->rptKolvo;
        summaFld = jrn->rptSumma;
        tovarFld = jrn->rptTovar;
    }
    auto goods = [this](const char *n) {
        const QString name = QString::fromUtf8(n);
        return m_journal ? jrn->jrnTovFld(name) : jrn->jrnTovRptFld(name);
    };
    barcodeFld = goods("штрихкод");
    kodFld = goods("код");
    nameFld = goods("название");
    if (spravtov && spravtov->nameFld && tovarFld) {
        // Also a copy: only the code page differs from the directory's name field, taken from the
        // document's name field or, failing that, from its goods field.
        tovNameFld = new BinFldDsr(*spravtov->nameFld);
        tovNameFld->codec = nameFld ? nameFld->codec : tovarFld->codec;
    }
    // Only an exact "+" turns a flag on; a blank or missing option reads as "-", which is off.
    auto on = [this](const char *n) {
        return getOption(QString::fromUtf8(n), QStringLiteral("-")) == QLatin1String("+");
    };
    m_confirm = on("подтверждать ввод");
    m_sum = on("суммировать одинаковые");
    m_exitBan = on("запрет выхода при наличии товара");
    qDebug() << "Invent::/setDirDsr:" << (m_confirm ? "true" : "false") << (m_sum ? "true" : "false");
    return true;
}

bool Invent::setFile(const QString &name)
{
    m_file = name;
    // Plain concatenation: the folder must already end with its separator.
    m_path = m_dir + name;
    if (fileKesh && m_docDsr && fileKesh->setFileAttr(m_path, m_docDsr, false, false, true) < 0) {
        SysLog::logErrT(tr("Инвентаризация. Не прочитан документ <%1>.").arg(m_path));
        return false;
    }
    return true;
}

QString Invent::getOption(const QString &field, const QString &dflt) const
{
    if (m_optFn.isEmpty() || !fileKesh)
        return dflt;
    if (!fileKesh->isFileExists(m_optFn))
        return dflt;
    // Row 0 is the one options row. Trimming makes a field of spaces count as empty, so it gives
    // dflt.
    const QString v = fileKesh->getReprFromFile(m_optFn, 0, field, QStringLiteral("0,r, ")).trimmed();
    return v.isEmpty() ? dflt : v;
}

int Invent::getDocNum() const
{
    bool ok = false;
    // The empty default does not parse as a number, so a missing file or blank field gives 0, the
    // same as a stored 0.
    const int n = getOption(QStringLiteral("номер документа"), QString()).toInt(&ok);
    return ok ? n : 0;
}

bool Invent::setDocNum(int n)
{
    if (m_optFn.isEmpty() || !fileKesh)
        return false;
    // A missing options file is created with its defaults first, so the first number has a row to
    // go into.
    if (!fileKesh->isFileExists(m_optFn) && fileKesh->creFileDflt(m_optFn) != 0)
        return false;
    // On the disk before its document is made: a power cut after that never
    // gives the number out again.
    return fileKesh->setIntToFileDurably(m_optFn, 0, QStringLiteral("номер документа"), n);
}

// Only the name is rewritten, and only when the code pages differ; otherwise the record comes back
// unchanged. Pass a directory record, as a converted one would be decoded with the wrong code
// page.
QByteArray Invent::docGoods(const QByteArray &goods) const
{
    QByteArray g = goods;
    if (spravtov && spravtov->nameFld && tovNameFld && tovNameFld->codec != spravtov->nameFld->codec)
        TabDsr::stringToRec(spravtov->nameFromRecord(goods), &g, tovNameFld);
    return g;
}

QByteArray Invent::docRec(const QByteArray &goods, int kolvo, int summa) const
{
    if (!jrn || !m_docDsr)
        return QByteArray();
    if (!m_journal)
        return jrn->creTovRptRec(kolvo, summa, goods);
    QByteArray rec = jrn->creTovRec(QStringLiteral("TOV"), kolvo, summa, goods);
    // Document records are found by fixed length, so the journal record is brought to exactly
    // recLen, or the records after it would be read shifted.
    rec.resize(m_docDsr->recLen);
    return rec;
}
