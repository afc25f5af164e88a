// The goods receipt on the administrator's side: the acts list in the table
// editor (a new act numbered, an act deleted with its companion), viewing
// and printing an act, and receiving goods into it in its window.

#include "admin/KasAdmRpt.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/Prihod.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

// Keeps goods receipt acts as one binary file per act in the prh folder, with a list file whose
// rows lead to them. prhInit must succeed first, as it creates the Prihod object the other methods
// work through. rptPrihod then loops over the list editor and sends the chosen row to printing,
// editing or receiving, the last through the prihodWin hook. While the editor runs, its add,
// change and delete callbacks reach it through m_docEd.
std::function<int(Prihod *, const QString &, const QString &, QWidget *)> KasAdmRpt::prihodWin;

namespace {

const char kActs[] = "Приём товара/Акты";
const char kAct[] = "Приём товара/Акт приёма";

// An act "x.prh.bin" has the companion "x.pro.bin". A path without that ending comes back
// unchanged and would name the act itself.
QString companionOf(const QString &path)
{
    QString c = path;
    c.replace(QStringLiteral(".prh.bin"), QStringLiteral(".pro.bin"));
    return c;
}

} // namespace

bool KasAdmRpt::prhInit()
{
    SysLog::logText(QStringLiteral("KasAdmRpt::prhInit:"));
    // Lowered first and raised only at the end, so an early return leaves it false.
    m_flPrhInitOk = false;
    if (!tabDsr || !fileKesh || !sysAdm)
        return false;
    // Kept with a closing slash because act names are appended to it directly; the folder checks
    // below use the path without one.
    m_prhDir = srabPath + QStringLiteral("/prh/");
    const QString dir = srabPath + QStringLiteral("/prh");
    if (!QFileInfo(dir).isDir()) {
        SysLog::logText(tr("Нет папки <%1>").arg(dir));
        if (!QDir(srabPath).mkdir(QStringLiteral("prh"))) {
            SysLog::logText(tr("Папка <%1> не создана").arg(dir));
            return false;
        }
        SysLog::logText(tr("Папка <%1> создана").arg(dir));
    }
    bool ok = false;
    // The new object is built and checked before the old one is deleted, so a failed repeat leaves
    // m_prihod as it was.
    auto *p = new Prihod(m_prhDir, &ok, this);
    if (!ok) {
        delete p;
        lastMsg(1, tr("Приём товара - ошибка программы."));
        return false;
    }
    delete m_prihod;
    m_prihod = p;
    m_flPrhInitOk = true;
    return true;
}

QString KasAdmRpt::getPrhDir() const
{
    return m_prhDir;
}

// Null until prhInit has created the Prihod object, so callers have to check.
BinTabDsr *KasAdmRpt::getPrhDsr() const
{
    return m_prihod ? m_prihod->aktDsr : nullptr;
}

int KasAdmRpt::rptPrihod(const QString &name, QWidget *parent)
{
    SysLog::logText(QStringLiteral("KasAdmRpt::rptIPrihod:"));
    begEntry(name, parent);
    if (!m_prihod)
        return rptError(tr("Приём товара - ошибка программы."));
    // Refreshes the list file before the editor opens it; the loop below repeats this after an
    // edit or a receipt.
    if (!m_prihod->crePrhAkti())
        return rptError(m_prihod->getLastMsg());
    DocListEditor::Setup st;
    st.file = m_prihod->aktiFn;
    st.dsr = m_prihod->aktiDsr;
    st.name = st.title = st.keys = QString::fromUtf8(kActs);
    st.obrazCap = tr("Печать");
    st.iskatCap = tr("Редактир.");
    st.vibratCap = tr("Приём");
    // Ties in with the callbacks below, which reply to the editor through setOtvet whether an
    // operation is accepted.
    st.answers = true;
    std::unique_ptr<DocListEditor> ed(docEditorMaker && st.dsr ? docEditorMaker(parent, st) : nullptr);
    if (!ed)
        return rptError(tr("Таблица <%1> - ошибка программы.").arg(QString::fromUtf8(kActs)));
    ed->onIzmen = [this](const QString &o, const QString &n, BinFldDsr *f) { slPrhIzmenPol(o, n, f); };
    ed->onDobav = [this](int row) { slPrhDobavRec(row); };
    ed->onUdal = [this](int row) { slPrhUdalRec(row); };
    // The callbacks need the editor while exec runs, but ed still owns it. The pointer is reset
    // before ed goes out of scope, and the callbacks do nothing or skip the answer when it is
    // null.
    m_docEd = ed.get();
    int rc = 0;
    // A negative row means the operator left the list. An action that fails ends the loop too, and
    // its code becomes the result of the report.
    while (rc == 0) {
        const int row = ed->exec();
        if (row < 0)
            break;
        // The key that closed the editor picks the action; whatever is neither editing nor
        // printing counts as receiving.
        const QString fk = ed->lastFkName();
        if (fk == tr("Редактир."))
            rc = prosmPrihod(row);
        else if (fk == tr("Печать"))
            rc = printPrihod(row);
        else
            rc = prihod(row);
        // A receipt or an edit changes the act: its size in the list follows.
        if (rc == 0 && fk != tr("Печать") && !m_prihod->crePrhAkti())
            rc = rptError(m_prihod->getLastMsg());
    }
    m_docEd = nullptr;
    return rc;
}

int KasAdmRpt::prihod(int row)
{
    const QString file = m_prihod->getPrhFn(row);
    const QString nom = fileKesh->getReprFromFile(m_prihod->aktiFn, row, QStringLiteral("номер Акта"), QStringLiteral("0,r, ")).trimmed();
    const QString date = fileKesh->getReprFromFile(m_prihod->aktiFn, row, QStringLiteral("дата Акта"), QStringLiteral("0,r, ")).trimmed();
    const QString title = tr("Приём товара. Акт № %1 от %2").arg(nom, date);
    // A hook that is not set counts as -1 and gives the same error as a window that failed.
    // Results of 0 and above are treated alike.
    const int rc = prihodWin ? prihodWin(m_prihod, file, title, m_rptParent) : -1;
    if (rc < 0)
        return rptError(tr("Приём товара - ошибка программы."));
    return 0;
}

int KasAdmRpt::prosmPrihod(int row)
{
    const QString path = m_prhDir + m_prihod->getPrhFn(row);
    // The act file is tied to its record description before the editor opens it; a negative answer
    // means the file could not be read.
    if (fileKesh->setFileAttr(path, m_prihod->aktDsr, false, false, true) < 0)
        return rptError(tr("Не прочитан файл акта приёма товара %1").arg(path));
    const QString nom = fileKesh->getReprFromFile(m_prihod->aktiFn, row, QStringLiteral("номер Акта"), QStringLiteral("0,r, ")).trimmed();
    const QString date = fileKesh->getReprFromFile(m_prihod->aktiFn, row, QStringLiteral("дата Акта"), QStringLiteral("0,r, ")).trimmed();
    DocListEditor::Setup st;
    st.file = path;
    st.dsr = m_prihod->aktDsr;
    st.name = QString::fromUtf8(kAct);
    st.title = tr("Приём товара. Акт № %1 от %2").arg(nom, date);
    st.keys = QStringLiteral("Редактор двоичного файла");
    std::unique_ptr<DocListEditor> ed(docEditorMaker && st.dsr ? docEditorMaker(m_rptParent, st) : nullptr);
    if (!ed)
        return rptError(tr("Таблица <%1> - ошибка программы.").arg(QString::fromUtf8(kAct)));
    static_cast<void>(ed->exec()); // how the editor was left changes nothing
    return 0;
}

int KasAdmRpt::printPrihod(int row)
{
    const QString path = m_prhDir + m_prihod->getPrhFn(row);
    auto text = [&](const char *f) {
        return fileKesh->getReprFromFile(m_prihod->aktiFn, row, QString::fromUtf8(f), QStringLiteral("0,r, ")).trimmed();
    };
    QString ttn = text("номер ТТН"), akt = text("номер Акта");
    // The list shows dates as "dd-MM-yy", of this century.
    auto date = [](const QString &t) {
        // Puts the century into the year: "05-03-24" becomes "05-03-" + "20" + "24", read as
        // 05-03-2024. An empty text gives just "20", which does not parse, and the date stays
        // invalid.
        return QDate::fromString(t.left(6) + QStringLiteral("20") + t.mid(6), QStringLiteral("dd-MM-yyyy"));
    };
    QDate ttnDate = date(text("дата ТТН")), aktDate = date(text("дата Акта"));
    SysLog::logText(QStringLiteral("KasAdmRpt::printPrihod: %1 %2 %3 %4 %5")
                        .arg(path, ttnDate.toString(), aktDate.toString(), ttn, akt));
    // Reset on each print, since the members would otherwise carry the sum and line number of the
    // act printed before.
    m_prnSum = 0;
    m_prnNom = 0;
    // The registers keep pointers to these locals and members, so the texts and dates must not go
    // out of scope before printRpt returns.
    QList<TypeReg> regs{creRegBigSumma(QStringLiteral("сумма"), &m_prnSum), creRegInteger(QStringLiteral("товном"), &m_prnNom),
                        creRegString(QStringLiteral("номер_ТТН"), &ttn), creRegString(QStringLiteral("номер_Акта"), &akt),
                        creRegDate(QStringLiteral("дата_ТТН"), &ttnDate), creRegDate(QStringLiteral("дата_Акта"), &aktDate)};
    BinTabDsr *dsr = m_prihod->aktDsr;
    QFile in(path);
    // The length check also guards the loop below: with a length of 0 each read would return 0
    // bytes, which is not less than 0, and the loop would not end.
    if (!dsr || dsr->recLen <= 0 || !in.open(QIODevice::ReadOnly))
        return rptError(tr("Не открыт файл %1 для чтения.").arg(path));
    const int len = dsr->recLen;
    return printRpt(QStringLiteral("Приём товара"), &regs, [&]() {
        int rc = printLines(QByteArray(), 1);
        while (rc == 0) {
            QByteArray rec = in.read(len);
            if (rec.size() < len)
                break;
            ++m_prnNom;
            // Added before the line is printed, so the sum already includes the current record and
            // the closing section gets the full total. Amounts 100 and 250 give 100 on the first
            // line and 350 on the second.
            m_prnSum += TabDsr::int64FromRec(&rec, m_prihod->fSumFld);
            rc = printLines(rec, 0);
        }
        return rc != 0 ? rc : printLines(QByteArray(), 2);
    }, dsr);
}

// Creates an empty act file for a row added in the editor and enters its number in the list. Once
// past the first check, each way out answers the editor through setOtvet, with the reason when the
// row is refused.
void KasAdmRpt::slPrhDobavRec(int row)
{
    if (!m_docEd || !m_prihod)
        return;
    const QString name = m_prihod->getNextPrhFn();
    // No name: the number could not be kept, which the last message says.
    if (name.isEmpty()) {
        // fLastMsg-style texts hold several messages split by line breaks; only the last one is
        // shown to the operator.
        m_docEd->setOtvet(false, m_prihod->getLastMsg().section(QStringLiteral("\r\n"), -1));
        return;
    }
    const QString path = m_prhDir + name;
    if (QFileInfo::exists(path)) {
        m_docEd->setOtvet(false, tr("Файл <%1> уже есть.").arg(name));
        return;
    }
    QFile f(path);
    // NewOnly makes the open fail if the file appeared after the check above, so an existing act
    // is not truncated.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_docEd->setOtvet(false, tr("Не создан файл <%1>.").arg(path));
        return;
    }
    f.close();
    // The number is taken back out of the file name, which keeps the list row and the file in
    // step.
    if (!m_prihod->setNomDoc(row, Prihod::nomdocFromPrhFn(name))) {
        static_cast<void>(QFile::remove(path)); // the act not listed is not kept
        m_docEd->setOtvet(false, tr("Не записан список актов приёма товара."));
        return;
    }
    m_docEd->setOtvet(true, QString());
}

void KasAdmRpt::slPrhIzmenPol(const QString &oldText, const QString &newText, BinFldDsr *fld)
{
    SysLog::logText(QStringLiteral("KasAdmRpt::slPrhIzmenPol: %1 %2 %3").arg(oldText, newText, fld ? fld->name : QString()));
    // Changes are accepted without a check of the value; the editor still gets its answer, as it
    // was set up to ask for one.
    if (m_docEd)
        m_docEd->setOtvet(true, QString());
}

void KasAdmRpt::slPrhUdalRec(int row)
{
    if (!m_docEd || !m_prihod)
        return;
    // The path is worked out from the row before anything is deleted, while the row still leads to
    // its act. The act and its companion are then handed over together, so that one is not left
    // without the other.
    const QString path = m_prhDir + m_prihod->getPrhFn(row);
    SysLog::logText(QStringLiteral("KasAdmRpt::slPrhUdalRec: %1").arg(path));
    udalDocWithMark(path, companionOf(path));
}
