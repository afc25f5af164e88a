// KasAdmRpt: "ЖН: Справочник карт в текст", the card directory files of the
// discount system offered for conversion to text.
#include "admin/KasAdmRpt.h"

#include "common/SysLog.h"
#include "fiscal/Skidka.h"

#include <QFileInfo>

namespace {

// The conversion keys of the window and the codes the discount system knows.
const struct {
    const char *key;
    const char *code;
} kDknKeys[] = {{"НОМЕР", "DKNOM"},
                {"НОМЕР+ЦЕЛОЕ", "DKNOMINT"},
                {"НОМЕР+ПРОЦЕНТ", "DKNOMPROC"},
                {"ПРЕФИКС+ПРОЦЕНТ", "DKPREFPROC"},
                {"НОМЕР+ЦЕЛОЕ+ЦЕЛОЕ", "DKNOMINTINT"},
                {"НОМЕР+ПРОЦЕНТ+КОД", "DKNOMPROCKOD"}};

} // namespace

int KasAdmRpt::zlmDknToTxt(const QStringList &files, QObject *parent)
{
    fLastMsg.clear();
    const QString title = tr("ЖН: Справочник карт в текст");
    // The table window of the card files, its keys the conversions.
    if (RptTable::maker) {
        m_dknFiles = files;
        m_dknParent = parent;
        QStringList names;
        for (const QString &f : files)
            names << QFileInfo(f).fileName();
        // The discount system hands its window on as an object; the window
        // floor takes it back as the widget it is (or none).
        const int rc = nameTable(title, reinterpret_cast<QWidget *>(parent), names, tr("Нет требуемых файлов"),
                                 tr("Нет требуемых файлов"),
                                 [this](const QString &pk, int row) { slZlmDknToTxt(pk, row); }, title);
        m_dknFiles.clear();
        m_dknParent = nullptr;
        return rc;
    }
    // Without the table window (no window floor): the file, then the
    // conversion, in the list window.
    if (files.isEmpty()) {
        fLastMsg = tr("Нет требуемых файлов");
        return 1;
    }
    if (!chooseRow) {
        fLastMsg = tr("Ошибки открытия окна");
        return 1;
    }
    QStringList names, keys;
    for (const QString &f : files)
        names << QFileInfo(f).fileName();
    for (const auto &k : kDknKeys)
        keys << QString::fromUtf8(k.key);
    // A file, then the structure it is read with; the list comes back after
    // each conversion until the operator leaves it.
    for (;;) {
        const int row = chooseRow(title, names, parent);
        if (row < 0 || row >= files.size())
            return 0;
        zlmDknFile = files.at(row);
        const int key = chooseRow(names.at(row), keys, parent);
        if (key < 0 || key >= keys.size())
            continue;
        const QString code = QString::fromUtf8(kDknKeys[key].code);
        const int rc = skidka ? skidka->execReport(code, parent) : 4;
        SysLog::logText(QStringLiteral("KasAdmRpt::zlmDknToTxt: %1 %2 %3").arg(zlmDknFile, code).arg(rc));
        if (rc != 0) {
            fLastMsg = skidka ? QStringLiteral("%1 %2").arg(rc).arg(skidka->getErrText(rc)) : tr("Нет системы скидок.");
            return 1;
        }
    }
}

void KasAdmRpt::slZlmDknToTxt(const QString &code, int row)
{
    // The window's own notices and keys only move the row or end it.
    for (const char *own : {"VIHOD", "ROW", "SBROS", "ENTER", "HELPKLAV", "VVERH", "VNIZ"})
        if (code == QLatin1String(own))
            return;
    m_txtRow = row;
    zlmDknFile = m_dknFiles.value(row);
    const int rc = skidka ? skidka->execReport(code, m_dknParent) : 4;
    SysLog::logText(QStringLiteral("KasAdmRpt::slZlmDknToTxt: %1 %2 %3").arg(zlmDknFile, code).arg(rc));
    if (rc != 0 && m_txtTab) {
        m_txtTab->activate();
        m_txtTab->error(rc, skidka ? QStringLiteral("%1 %2").arg(rc).arg(skidka->getErrText(rc))
                                   : tr("Нет системы скидок."));
    }
}
