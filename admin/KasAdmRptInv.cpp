// The inventory documents on the administrator's side: the resident options
// object, the list of documents in the table editor (adding, renaming and
// deleting documents), viewing, printing or converting a document, and
// counting it in the count window, sorted afterwards.

#include "admin/KasAdmRpt.h"

#include "admin/Invent.h"
#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "fiscal/FiscReg.h"
#include "journal/Jrn.h"
#include "journal/JrnNames.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SortMerge.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>
#include <optional>

// Runs the inventory entry: a work file listing the folder's documents is rebuilt and shown in a
// table editor, and the chosen document is edited, printed, converted or counted, until the
// operator leaves or a step fails. invInit must have succeeded first, since it supplies the list
// file name, the record description and the options object used by the rest. While the editor is
// open it calls back for added, renamed and deleted rows; those handlers change the real files and
// answer through m_docEd. A document may have an unload mark beside it, a file of the same name
// ending in .ino, and the handlers keep a mark from standing without its document.
std::function<DocListEditor *(QWidget *, const DocListEditor::Setup &)> KasAdmRpt::docEditorMaker;
// Receives the folder, the file name and the parent window. A negative result, or an empty hook,
// is reported as a program error; any other result leads on to sorting.
std::function<int(const QString &, const QString &, QWidget *)> KasAdmRpt::inventWin;

namespace {

const char kInvList[] = "Инвентаризация/список файлов";
const char kInvDoc[] = "инвентаризация/файл инвентаризации";
QString invExt() { return QStringLiteral(".inv"); }
// Swaps the last four characters without looking at them, so the name has to end in .inv:
// "A15.inv" gives "A15.ino".
QString inoOf(const QString &name) { return name.left(name.size() - 4) + QStringLiteral(".ino"); }

// A document name typed in the list: a bare file name of the folder.
bool bareInvName(const QString &name)
{
    // Ё and ё are listed on their own because they lie outside the ranges А-Я and а-я in Unicode.
    // A single dot is allowed, so two in a row are refused separately, and so is a name that is
    // nothing but the extension. Spaces and slashes do not match.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9А-Яа-яЁё_.-]+$"));
    return re.match(name).hasMatch() && !name.contains(QStringLiteral("..")) && name != invExt();
}

} // namespace

// The flag goes down first and comes up only at the very end, so a return halfway leaves the
// inventory entry refused by execReport.
bool KasAdmRpt::invInit()
{
    SysLog::logText(QStringLiteral("KasAdmRpt::invInit:"));
    m_flInvInitOk = false;
    m_invSfFn = m_workDir + QStringLiteral("/invsf.bin");
    BinTabDsr *list = tabDsr ? tabDsr->getBinTabDsr(QString::fromUtf8(kInvList)) : nullptr;
    if (!list || !fileKesh) {
        SysLog::logErrT(tr("Инвентаризация. Нет описателя файла - <%1>.").arg(m_invSfFn));
        return false;
    }
    static_cast<void>(fileKesh->setFileAttr(m_invSfFn, list, false, false, true)); // written afresh before each use (creInvSf)
    bool ok = false;
    auto *inv = new Invent(getInvDir(), &ok, this);
    SysLog::logText(QStringLiteral("KasAdmRpt::invInit ok: %1").arg(ok ? "true" : "false"));
    if (!ok) {
        delete inv;
        lastMsg(1, tr("Инвентаризация - ошибка программы."));
        return false;
    }
    // The old object goes only after its replacement has been built. The option file name and
    // record description are then taken anew, so neither stays tied to the deleted object.
    delete m_invent;
    m_invent = inv;
    m_invOptFn = inv->optFile();
    m_invDsr = inv->docDsr();
    m_flInvInitOk = true;
    return true;
}

// Writes one record for each .inv file of the folder, sorted by name, and makes the cache read the
// file again. Names that do not fit are gathered in m_invTooLong, which rptInvent reports to the
// operator.
bool KasAdmRpt::creInvSf()
{
    const QString dir = getInvDir();
    const QStringList names = QDir(dir).entryList({QStringLiteral("*") + invExt()}, QDir::Files, QDir::Name);
    BinTabDsr *list = fileKesh ? fileKesh->getFileDsr(m_invSfFn) : nullptr;
    QFile out(m_invSfFn);
    if (!list || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        lastMsg(1, tr("Не открыт рабочий файл для записи - <%1>.").arg(m_invSfFn));
        return false;
    }
    // Used to turn a file size into a count of records: with 50-byte records a file of 1020 bytes
    // shows 20, the incomplete tail being dropped. A missing description gives 0, and the division
    // is then skipped.
    const int recLen = m_invDsr ? m_invDsr->recLen : 0;
    // Needed to read each name back from its finished record and compare it with the original. If
    // the list has no such field, no name can be confirmed and each file is left out.
    BinFldDsr *nameFld = TabDsr::getTabFld(list, QStringLiteral("файл"));
    m_invTooLong.clear();
    bool written = true;
    for (const QString &n : names) {
        const QFileInfo fi(dir + n);
        // Name, date, time, number of records and unload mark, in that order; the mark is a plus
        // sign when the .ino file exists and a space otherwise.
        const QStringList texts{n, fi.lastModified().toString(QStringLiteral("dd-MM-yy")),
                                fi.lastModified().toString(QStringLiteral("HH:mm")),
                                QString::number(recLen > 0 ? fi.size() / recLen : 0),
                                QFileInfo::exists(dir + inoOf(n)) ? QStringLiteral("+") : QStringLiteral(" ")};
        int err = 0, errType = 0;
        std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(list, texts, &err, true, &errType, false));
        if (!rec || err != -1) {  // -1: every text converted
            lastMsg(1, tr("Ошибка преобразования."));
            break;
        }
        // A name the list's field cannot hold whole would name a file that
        // does not exist: such a file is left out and named to the operator.
        if (!nameFld || TabDsr::reprFromRec(rec.get(), nameFld, QStringLiteral("0,r, ")).trimmed() != n) {
            SysLog::logErrT(QStringLiteral("KasAdmRpt::creInvSf: имя не помещается в список: ") + n);
            m_invTooLong << n;
            continue;
        }
        if (out.write(*rec) != rec->size()) {
            written = false;
            break;
        }
    }
    // flush stands first in the condition so that it runs even after a failed write, and its own
    // failure also counts.
    written = out.flush() && written;
    // Closed before the reload below, which has to see the complete file on disk.
    out.close();
    // The list shown is the one on disk, or none.
    if (!written || !fileKesh->reload(m_invSfFn)) {
        lastMsg(1, tr("Не записан рабочий файл - <%1>.").arg(m_invSfFn));
        return false;
    }
    return true;
}

// Ends with 0 when the operator leaves the list and with the failing step's code otherwise. Errors
// in a single choice, such as a bad name or a failed conversion, are shown in the editor and the
// list comes back.
int KasAdmRpt::rptInvent(const QString &name, QWidget *parent)
{
    SysLog::logText(QStringLiteral("KasAdmRpt::rptInvent:"));
    begEntry(name, parent);
    DocListEditor::Setup st;
    st.file = m_invSfFn;
    st.dsr = fileKesh ? fileKesh->getFileDsr(m_invSfFn) : nullptr;
    st.name = st.title = st.keys = QString::fromUtf8(kInvList);
    st.obrazCap = tr("Печать");
    st.iskatCap = tr("Редактир.");
    st.vibratCap = tr("Инвент.");
    st.answers = true;
    std::unique_ptr<DocListEditor> ed(docEditorMaker && st.dsr ? docEditorMaker(parent, st) : nullptr);
    if (!ed)
        return rptError(tr("Таблица <%1> - ошибка программы.").arg(QString::fromUtf8(kInvList)));
    ed->onIzmen = [this](const QString &o, const QString &n, BinFldDsr *f) { slInvIzmenPol(o, n, f); };
    ed->onDobav = [this](int row) { slInvDobavRec(row); };
    ed->onUdal = [this](int row) { slInvUdalRec(row); };
    // The handlers set just above reach the editor through this pointer and give up while it is
    // null. It is valid only as long as ed lives, so it is cleared before the function ends.
    m_docEd = ed.get();
    int rc = 0;
    // The list is rebuilt on each round and finds the same long names again; this keeps each of
    // them to one message per visit.
    QStringList told;
    while (rc == 0) {
        // Rebuilding before each showing brings in new and renamed documents as well as the sizes,
        // times and marks changed by the previous step.
        if (!creInvSf()) {
            rc = 1;
            break;
        }
        for (const QString &n : qAsConst(m_invTooLong))
            if (!told.contains(n)) {
                told << n;
                ed->error(tr("Имя файла <%1> слишком длинное для списка: файл не показан.").arg(n));
            }
        const int row = ed->exec();
        if (row < 0)
            break;
        const QString file = fileKesh->getReprFromFile(m_invSfFn, row, QStringLiteral("файл"), QStringLiteral("0,r, ")).trimmed();
        const QString fk = ed->lastFkName();
        SysLog::logText(QStringLiteral("KasAdmRpt::rptInvent curinv: %1 %2 %3").arg(row).arg(file, fk));
        // The folder may hold files that were not named through this list, for example one with a
        // space in its name. Such a name is shown but refused here, before a path is made from it.
        if (file.isEmpty() || !bareInvName(file)) {
            ed->error(tr("Недопустимое имя файла <%1>.").arg(file));
            continue;
        }
        // The key is recognised by its caption, so these texts must stay equal to those set in
        // iskatCap and obrazCap above. Any other key, and a plain choice as well, starts counting.
        if (fk == tr("Редактир.")) {
            rc = prosmInvent(file);
        } else if (fk == tr("Печать")) {
            const QString path = getInvDir() + file, txt = path + QStringLiteral(".txt");
            const QString opt = getInvOption(QStringLiteral("печать файла инвентаризации"), tr("преобразовать в текстовый"));
            SysLog::logText(QStringLiteral("KasAdmRpt::rptInvent print: %1 %2 %3").arg(path, txt, opt));
            if (opt == tr("печатать")) {
                rc = printInvent(file);
            } else if (opt == tr("преобразовать в текстовый")) {
                // Without a journal object the result is set to 1 and takes the error branch. The
                // text file keeps the full name in front: "A15.inv" is converted to "A15.inv.txt".
                const int r = jrn ? jrn->tovrptFileToTxtFile(path, txt, ',') : 1;
                if (r == 0)
                    ed->msg(tr("Файл %1 преобразован в текстовый").arg(file));
                else
                    ed->error(tr("Файл %1. Ошибка преобразования в текстовый").arg(file));
            } else {
                ed->error(tr("Инвентаризация: опция запрос не реализована."));
            }
        } else {
            rc = invent(file);
        }
    }
    m_docEd = nullptr;
    return rc;
}

// Opens the count window and then sorts the document in place by its record description, with a
// progress window shown during the sorting.
int KasAdmRpt::invent(const QString &file)
{
    const QString path = getInvDir() + file;
    const int made = inventWin ? inventWin(getInvDir(), file, m_rptParent) : -1;
    if (made < 0)
        return rptError(tr("Инвентаризация - ошибка программы."));
    setRptExecWin(m_rptParent);
    progress(m_rptName + tr(": сортировка."), 0, 0);
    const qint64 size = QFileInfo(path).size();
    // The buffer is two and a half times the file plus 2 bytes, at most 64 MiB: 1000 bytes give
    // 500 + 2000 + 2 = 2502. The limit is applied in 64 bits before the cast, so a huge file
    // cannot overflow the int.
    SortMerge sm(int(qMin<qint64>(size / 2 + 2 * size + 2, 64 * 1024 * 1024)));
    if (!sm.stSort(path, m_invDsr))
        return rptError(tr("Ошибка сортировки файла инвентаризации %1, %2 ").arg(path, sm.errorString()));
    delRptExecWin();
    return 0;
}

// Registers the document in the file cache under the inventory record description before the
// editor opens it. If the description is missing, no editor is made and the error below is given.
int KasAdmRpt::prosmInvent(const QString &file)
{
    const QString path = getInvDir() + file;
    if (fileKesh && m_invDsr && fileKesh->setFileAttr(path, m_invDsr, false, false, true) < 0)
        return rptError(tr("Не прочитан файл инвентаризации %1").arg(path));
    DocListEditor::Setup st;
    st.file = path;
    st.dsr = m_invDsr;
    st.name = QString::fromUtf8(kInvDoc);
    st.title = tr("Инвентаризация %1").arg(file);
    st.keys = QStringLiteral("Редактор двоичного файла");
    std::unique_ptr<DocListEditor> ed(docEditorMaker && st.dsr ? docEditorMaker(m_rptParent, st) : nullptr);
    if (!ed)
        return rptError(tr("Таблица <%1> - ошибка программы.").arg(QString::fromUtf8(kInvDoc)));
    static_cast<void>(ed->exec()); // how the editor was left changes nothing
    return 0;
}

// Prints a heading, one line for each record and a closing part, all through printRpt. The
// document's own date and time are those of its last change on disk.
int KasAdmRpt::printInvent(const QString &file)
{
    SysLog::logText(QStringLiteral("KasAdmRpt::printInvent: %1").arg(file));
    const QString path = getInvDir() + file;
    const QDateTime changed = QFileInfo(path).lastModified();
    QString fname = file;
    QDate date = changed.date();
    QTime time = changed.time();
    m_prnSum = 0;
    m_prnNom = 0;
    // The registers hold addresses of the locals and members above, not their values. Those
    // variables must therefore outlive printRpt, and changing one changes what the next line
    // prints.
    QList<TypeReg> regs{creRegBigSumma(QStringLiteral("сумма"), &m_prnSum), creRegInteger(QStringLiteral("товном"), &m_prnNom),
                        creRegString(QStringLiteral("файл"), &fname), creRegDate(QStringLiteral("инвент._дата"), &date),
                        TypeReg{QStringLiteral("инвент._время"), &time, BinFldDsr::TIMEHM, nullptr}};
    QFile in(path);
    if (!m_invDsr || m_invDsr->recLen <= 0 || !in.open(QIODevice::ReadOnly))
        return rptError(tr("Не открыт файл %1 для чтения.").arg(path));
    const int len = m_invDsr->recLen;
    return printRpt(QStringLiteral("инвентаризация"), &regs, [&]() {
        int rc = printLines(QByteArray(), 1);
        SysLog::logText(QStringLiteral("KasAdmRpt::printInvent print:"));
        while (rc == 0) {
            QByteArray rec = in.read(len);
            // A short read means the end of the file or an incomplete last record; neither is
            // printed.
            if (rec.size() < len)
                break;
            // Number and sum are raised before the line is printed, so a line sees totals that
            // include itself: for sums of 1500 and 2500 the second line finds number 2 and sum
            // 4000.
            ++m_prnNom;
            m_prnSum += TabDsr::int64FromRec(&rec, m_invent ? m_invent->summaFld : nullptr);
            rc = printLines(rec, 0);
        }
        // The closing part is printed only if all lines succeeded; otherwise the first error code
        // is handed back.
        return rc != 0 ? rc : printLines(QByteArray(), 2);
    }, m_invDsr);
}

// Creates an empty document under the next number and writes its name into the new row. Each path
// past the m_docEd check ends in exactly one setOtvet, with the reason when the row is refused.
void KasAdmRpt::slInvDobavRec(int row)
{
    const int n = (m_invent ? m_invent->getDocNum() : 0) + 1;
    const QString name = kkiizzzz(QString(), n, 0) + invExt();
    SysLog::logText(QStringLiteral("KasAdmRpt::slInvDobavRec: %1 %2").arg(row).arg(name));
    if (!m_docEd)
        return;
    // The number is kept before its document is made: a number that is
    // not kept would be given again.
    if (m_invent && !m_invent->setDocNum(n)) {
        m_docEd->setOtvet(false, tr("Не записан номер документа в опции инвентаризации."));
        return;
    }
    const QString path = getInvDir() + name;
    // The new number has already been stored at this point, so a repeated attempt moves on to the
    // next one instead of meeting the same file again.
    if (QFileInfo::exists(path)) {
        m_docEd->setOtvet(false, tr("Файл <%1> уже есть.").arg(name));
        return;
    }
    QFile f(path);
    // NewOnly makes the opening fail if the file has appeared since the check above, so an
    // existing document is not emptied.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_docEd->setOtvet(false, tr("Не создан файл <%1>.").arg(path));
        return;
    }
    f.close();
    // If this fails the empty document remains in the folder, and the next creInvSf will list it.
    if (!fileKesh->setReprToFile(m_invSfFn, row, QStringLiteral("файл"), name)) {
        m_docEd->setOtvet(false, tr("Файл <%1> создан, но не записан в список.").arg(name));
        return;
    }
    m_docEd->setOtvet(true, QString());
}

// Handles a changed field of the list. Only the name field touches files: an existing document is
// renamed together with its mark, and a row without one gets a new empty document. Changes to
// other fields are accepted as they are.
void KasAdmRpt::slInvIzmenPol(const QString &oldText, const QString &newText, BinFldDsr *fld)
{
    const QString fn = fld ? fld->name : QString();
    SysLog::logText(QStringLiteral("KasAdmRpt::slInvIzmenPol: %1 %2 %3").arg(oldText, newText, fn));
    if (!m_docEd)
        return;
    if (fn != QStringLiteral("файл")) {
        m_docEd->setOtvet(true, QString());
        return;
    }
    const QString oldName = oldText.trimmed(), newName = newText.trimmed();
    // The comparison minds capitals, so a name ending in .INV is refused. The check also
    // guarantees the four characters that inoOf cuts off.
    if (!newName.endsWith(invExt())) {
        m_docEd->setOtvet(false, tr("Расширение должно быть <.inv>."));
        return;
    }
    if (!bareInvName(newName)) {
        m_docEd->setOtvet(false, tr("Недопустимое имя файла <%1>.").arg(newName));
        return;
    }
    // Names are compared after trimming. Without this early acceptance an unchanged name would run
    // into the check for an existing file and be refused.
    if (newName == oldName) {
        m_docEd->setOtvet(true, QString());
        return;
    }
    const QString dir = getInvDir(), newPath = dir + newName;
    // No document is ever made over another.
    if (QFileInfo::exists(newPath)) {
        m_docEd->setOtvet(false, tr("Файл <%1> уже есть.").arg(newName));
        return;
    }
    // Nor does it take up an unload mark left under the new name.
    const QString newIno = dir + inoOf(newName);
    if (QFileInfo::exists(newIno)) {
        m_docEd->setOtvet(false, tr("Файл <%1> уже есть.").arg(inoOf(newName)));
        return;
    }
    const QString oldPath = dir + oldName;
    if (!oldName.isEmpty() && bareInvName(oldName) && QFileInfo::exists(oldPath)) {
        // The unload mark goes with the document: it is taken away first
        // (its bytes kept) and made anew beside the renamed document. At no
        // step does a mark stand where its document is not, to be taken for
        // a later document of that name; a step that fails is undone, and
        // an undo that fails leaves at worst a document without its mark,
        // which is unloaded again.
        const QString oldIno = dir + inoOf(oldName);
        // An empty optional means there was no mark, which differs from a mark whose content is
        // empty; the latter still has to be written again.
        std::optional<QByteArray> mark;
        if (QFileInfo::exists(oldIno)) {
            mark = baFromFileOpt(oldIno);
            if (!mark || !remFile(oldIno)) {
                m_docEd->setOtvet(false, tr("Не переименован файл <%1> в файл <%2>.").arg(oldIno, newIno));
                return;
            }
            if (!syncFolderOf(oldIno)) {
                // its going may not last: the mark stays with its document
                if (!saveFileWhole(oldIno, *mark))
                    SysLog::logErrT(QStringLiteral("KasAdmRpt::slInvIzmenPol: не восстановлен файл ") + oldIno);
                m_docEd->setOtvet(false, tr("Не переименован файл <%1> в файл <%2>.").arg(oldIno, newIno));
                return;
            }
        }
        // Does nothing when the document had no mark, so the failure paths can call it without
        // asking. A failed restore is only logged, since the operator is told of the failed
        // renaming anyway.
        const auto markBack = [&] {
            if (mark && !saveFileWhole(oldIno, *mark))
                SysLog::logErrT(QStringLiteral("KasAdmRpt::slInvIzmenPol: не восстановлен файл ") + oldIno);
        };
        if (!renameDurably(oldPath, newPath)) {
            markBack();
            m_docEd->setOtvet(false, tr("Не переименован файл <%1> в файл <%2>.").arg(oldPath, newPath));
            return;
        }
        if (mark && !saveFileWhole(newIno, *mark)) {
            const bool back = renameDurably(newPath, oldPath);
            // The old mark is restored only when the document is back under its old name. If that
            // renaming failed too, the mark would stand alone, so the message names the place
            // where the document remained.
            if (back)
                markBack();
            m_docEd->setOtvet(false, tr("Не переименован файл <%1> в файл <%2>.").arg(oldIno, newIno)
                                         + (back ? QString() : tr(" Документ остался под именем <%1>.").arg(newPath)));
            return;
        }
    } else {
        // Reached when the old name is empty, not acceptable or has no file behind it, as with a
        // name typed into a blank row; the document starts empty.
        QFile f(newPath);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_docEd->setOtvet(false, tr("Не создан файл <%1>.").arg(newPath));
            return;
        }
    }
    m_docEd->setOtvet(true, QString());
}

// Takes the name from the row in the work file, so it has to run while that row is still there.
void KasAdmRpt::slInvUdalRec(int row)
{
    const QString name = fileKesh->getReprFromFile(m_invSfFn, row, QStringLiteral("файл"), QStringLiteral("0,r, ")).trimmed();
    const QString path = getInvDir() + name;
    SysLog::logText(QStringLiteral("KasAdmRpt::slInvUdalRec: %1").arg(path));
    if (!m_docEd)
        return;
    // The row may go, but no file is touched: joined to the folder, an empty name would give the
    // folder itself, and an unacceptable one could point elsewhere.
    if (name.isEmpty() || !bareInvName(name)) {
        m_docEd->setOtvet(true, QString());
        return;
    }
    udalDocWithMark(path, getInvDir() + inoOf(name));
}

// Uses m_docEd without testing it, so the caller must have done so. A document that is already
// gone counts as deleted, and the row is accepted.
void KasAdmRpt::udalDocWithMark(const QString &path, const QString &mark)
{
    if (QFileInfo::exists(path)) {
        // A mark left behind would stand for a later document of the name:
        // counted as unloaded, that one would never go to the back office.
        // Gone first (and for good), it leaves at worst a document that is
        // sent again.
        if (QFileInfo::exists(mark)) {
            // Removal alone is not enough: the folder is synced as well before the document is
            // touched, and if either step fails the document stays.
            if (!remFile(mark) || !syncFolderOf(mark)) {
                m_docEd->setOtvet(false, tr("Не удалён файл <%1>.").arg(mark));
                return;
            }
        }
        if (!QFile::remove(path)) {
            m_docEd->setOtvet(false, tr("Не удалён файл <%1>.").arg(path));
            return;
        }
    }
    m_docEd->setOtvet(true, QString());
}
