// Opening of tare: the acts view and what its keys do (requisites, reply
// comment, check, repeat, archive, deletion, the check/repeat mode).
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/ForeignGround.h"
#include "common/SysLog.h"
#include "egais/EgaisGlob.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace {

// Shows the tare acts in a table and carries out the keys pressed on it. The opening method builds
// the combined list and runs the table, whose key handler turns the row into an act prefix, asks
// for a menu item where one is needed, and calls the method for the action. vtDeistvie and vtMenu
// carry the choice between these methods, so they must be set before the menu is shown or a
// removal starts. Messages gather in lastMsgText, and the handler shows them on the table after
// the action.
QString u(const char *s) { return QString::fromUtf8(s); }

// This word is both a part of the menu title and the switch: the removal methods compare
// vtDeistvie with it to tell deletion from archiving.
const char kUdalenie[] = "Удаление";

} // namespace

int EgaisZalSkladOst::alkVtProsmAllDat(QWidget *parent)
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVtProsmAllDat: %1").arg(parent ? "окно" : "без окна"));
    lastMsgText.clear();
    alkMesto = u("Зал");
    alkSpravVid = u("Весь алкоголь");
    if (alkSetParm() != 0)
        return 1;
    // An empty folder also gives 1 here, with its message, so no window opens without acts.
    const int made = alkCreVtAkti();
    if (made != 0)
        return made;
    EgaisWinServices::TableSetup setup;
    setup.dsr = alkSpisAktDsr;
    setup.file = vtAktiFfn;
    setup.screen = u("АлкогольЗал/Акты вскрытия тары");
    setup.title = QStringLiteral("Акты вскрытия тары. Актов %1").arg(vtAktiList.size());
    const bool flags[8] = {false, true, false, false, true, false, false, false};
    std::copy(flags, flags + 8, setup.flags);
    int rc = 1;
    EgaisWinServices *ws = EgaisWinServices::services;
    EgaisWinServices::Table *t =
        ws ? ws->table(parent, setup, [this](const QString &k, int r) { slAlkProsmAllDat(k, r); },
                       [](const QString &, int) {}, &rc)
           : nullptr;
    if (!t) {
        SysLog::logErrT(QStringLiteral("EgaisZalSkladOst::alkVtProsmAllDat: %1").arg(rc));
        lastMsg(1, QStringLiteral("Ошибка открытия окна %1").arg(rc));
        return 1;
    }
    // The key handler finds its table through zsTabDlg, so the pointer is set before browse. The
    // former value is put back before the table is deleted, which leaves no pointer to a deleted
    // table and lets an outer window have its own again.
    EgaisWinServices::Table *keep = zsTabDlg;
    zsTabDlg = t;
    t->browse(0, 0, TypeErrText_());
    zsTabDlg = keep;
    delete t;
    return 0;
}

// Result codes inside: 4 is a key with no action here, -1 a cancelled choice, 0 success, and other
// values a failure. With 4 and -1 the table is left as it is.
void EgaisZalSkladOst::slAlkProsmAllDat(const QString &key, int row)
{
    if (key == QLatin1String("ROW"))
        return;
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::slAlkProsmAllDat: %1 %2").arg(key).arg(row));
    lastMsgText.clear();
    // The row of the window serves as the index in vtAktiList. That holds as long as an act file
    // gives exactly one row to the combined list.
    if (row < 0 || row >= vtAktiList.size())
        return;
    const QString aktFfn = vtDir + vtAktiList.at(row);
    // Ten characters make the prefix: from v0012_0003_akt.bin it is v0012_0003, that is a letter,
    // four digits of the shift, an underscore and four digits of the act.
    vtTekPref = vtAktiList.at(row).left(10);
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::slAlkProsmAllDat aktffn pref: %1 %2").arg(aktFfn, vtTekPref));
    QWidget *win = zsTabDlg ? zsTabDlg->widget() : zsWidget;
    // The item of the menu, or the option's own when it names one.
    const auto item = [this](const QString &opt) {
        // An option that names an item gives its position without a window: the second item gives
        // 1. One that matches no item gives -1 and ends like a cancelled choice.
        vtVibor = opt == u("Выбор из меню") ? alkVtAktVibor() : int(vtMenu.indexOf(opt));
        return vtVibor;
    };
    int rc = 4;
    // The acts list read again after an action: an empty list is no
    // failure, a list not written is added to the action's message.
    const auto refresh = [this, &rc] {
        // The action's message is put aside because reading the list writes messages of its own,
        // "Нет актов" among them.
        const QString msg = lastMsgText;
        lastMsgText.clear();
        const bool listed = alkCreVtAkti() == 0 || vtAktiList.isEmpty();
        const QString why = lastMsgText;
        lastMsgText = msg;
        if (!listed) {
            lastMsgText += (lastMsgText.isEmpty() ? QString() : QStringLiteral("\r\n")) + why;
            // Only a success is turned into a failure here; a code the action itself returned is
            // kept.
            if (rc == 0)
                rc = 1;
        }
    };
    if (key == QLatin1String("PROSMREKV")) {
        rc = alkVtProsmRekv(vtTekPref);
    } else if (key == QLatin1String("KOMSPIS")) {
        rc = alkKomSpis(aktFfn, 0);
    } else if (key == QLatin1String("VARHIV") || key == QLatin1String("UDALAKT")) {
        vtDeistvie = key == QLatin1String("VARHIV") ? u("Перемещение в архив") : u(kUdalenie);
        vtMenu = QStringList{u("Текущий акт"), u("Подтверждённые акты"), u("Ошибочные акты"), u("Все акты")};
        const int i = alkVtAktVibor();
        if (i < 0) {
            rc = -1;
        } else {
            rc = alkVtAktRemToArhPunkt(vtMenu.at(i));
            if (rc == 0)
                refresh();
        }
    } else if (key == QLatin1String("POVTSPIS")) {
        vtDeistvie = u("Повторное списание");
        vtMenu = QStringList{u("Текущего"), u("Текущего с авт.проверкой ответа")};
        const int i = item(vtProsmPovtOpt);
        SysLog::logText(QStringLiteral("EgaisZalSkladOst::slAlkProsmAllDat povtspis: %1 %2").arg(vtTekPref).arg(i));
        if (i < 0) {
            rc = -1;
        } else {
            // The run opens its report window on avtWidget, so this is set before the call. The
            // menu position goes on as the mode: 1 is the repeat that also checks the answer.
            avtWidget = win;
            rc = alkVtAktPovtSpis(vtTekPref, i);
            SysLog::logText(QStringLiteral("EgaisZalSkladOst::slAlkProsmAllDat povtspis rpt: %1").arg(rc));
            refresh();
        }
    } else if (key == QLatin1String("PROVSPIS")) {
        vtDeistvie = u("Проверка списания");
        vtMenu = QStringList{u("Текущего"), u("Пока есть незавершённые")};
        const int i = item(vtProsmProvOpt);
        if (i < 0) {
            rc = -1;
        } else {
            avtWidget = win;
            rc = i == 0 ? alkVskrTariProvSpis(nullptr, aktFfn, vtTekPref, true) : alkAvtVtProvSpis();
            refresh();
        }
    } else if (key == QLatin1String("REGIM")) {
        rc = alkVtSetRegim(win);
    }
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::slAlkProsmAllDat rc: %1").arg(rc));
    if (rc == -1 || rc == 4 || !zsTabDlg)
        return;
    // The redraw comes before the message, so the message stands over the new rows. A success with
    // a text is shown too, with code 0.
    zsTabDlg->reOutTabWid(0);
    if (rc != 0 || !lastMsgText.isEmpty())
        zsTabDlg->errorErrText(TypeErrText_(rc, lastMsgText));
}

// Returns the position in vtMenu or -1, and leaves the same value in vtVibor. It clears
// lastMsgText, so a message needed later must be saved before the call.
int EgaisZalSkladOst::alkVtAktVibor()
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVtAktVibor: %1").arg(vtDeistvie));
    lastMsgText.clear();
    const QString title = QStringLiteral("%1 актов списания").arg(vtDeistvie);
    bool ok = false;
    EgaisWinServices *ws = EgaisWinServices::services;
    const int r = ws ? ws->choose(zsTabDlg ? zsTabDlg->widget() : zsWidget, title, vtMenu, QStringLiteral("LEFT"), &ok)
                     : -1;
    if (!ok) {
        lastMsg(1, QStringLiteral("Ошибка открытия окна '%1'").arg(title));
        vtVibor = -1;
        return -1;
    }
    // An answer outside the menu counts as no choice: with four items 0 to 3 pass, and 4 becomes
    // -1.
    vtVibor = r >= 0 && r < vtMenu.size() ? r : -1;
    return vtVibor;
}

// Gives 0 to go on and -1 to stop. Archiving passes without a question; a deletion needs the
// answer 1, and without window services it is refused.
int EgaisZalSkladOst::alkVtUdalAcc(const QString &title)
{
    if (vtDeistvie != u(kUdalenie))
        return 0;
    EgaisWinServices *ws = EgaisWinServices::services;
    if (!ws)
        return -1;
    return ws->errCase(title, QStringLiteral("Удаление.\r\nУдалить?"), QStringLiteral("Да"), QStringLiteral("Нет"),
                       zsTabDlg ? zsTabDlg->widget() : zsWidget)
                   == 1
               ? 0
               : -1;
}

// The item is matched by its text, so the names here must stay equal to those the key handler puts
// in vtMenu. An unknown name does nothing and returns 1, the starting value of rc.
int EgaisZalSkladOst::alkVtAktRemToArhPunkt(const QString &item)
{
    const bool del = vtDeistvie == u(kUdalenie);
    if (alkVtUdalAcc(item) != 0) {
        lastMsg(1, QStringLiteral("Удаление отменено"));
        return 1;
    }
    int rc = 1;
    QString ok;
    if (item == u("Текущий акт")) {
        rc = del ? alkVtAktRemPref(vtTekPref) : alkVtAktToArhPref(vtTekPref);
        ok = (del ? QStringLiteral("Акт %1 удалён") : QStringLiteral("Акт %1 перемещён в архив")).arg(vtTekPref);
    } else if (item == u("Подтверждённые акты")) {
        // The group lists date from the last creListAkt: an act whose state changed since then is
        // still taken by its old group.
        rc = alkVtAktExec(vtPodtvAkti);
        ok = del ? u("Подтверждённые акты удалены") : u("Подтверждённые акты перемещены в архив");
    } else if (item == u("Ошибочные акты")) {
        rc = alkVtAktExec(vtOshAkti);
        ok = del ? u("Ошибочные акты удалены") : u("Ошибочные акты перемещены в архив");
    } else if (item == u("Все акты")) {
        rc = alkVtAktExec(vtVseAkti);
        ok = del ? u("Все акты удалены") : u("Все акты перемещены в архив");
    }
    if (rc == 0)
        lastMsg(0, ok);
    return rc;
}

// Goes on past a failed act: if the second of three fails, the third is still handled and the
// result is 1. An empty group is a failure with its own message.
int EgaisZalSkladOst::alkVtAktExec(const QStringList &prefixes)
{
    lastMsgText.clear();
    if (prefixes.isEmpty()) {
        lastMsg(1, QStringLiteral("Нет таких актов"));
        return 1;
    }
    int rc = 0;
    for (const QString &p : prefixes) {
        if (vtDeistvie == u(kUdalenie))
            rc |= alkVtAktRemPref(p);
        else if (vtDeistvie == u("Перемещение в архив"))
            rc |= alkVtAktToArhPref(p);
    }
    return rc != 0 ? 1 : 0;
}

namespace {

QStringList actFiles(const QString &dir, const QString &prefix)
{
    // Each name starts with an empty string, so without this check an empty prefix would take the
    // whole tare folder for deletion or archiving.
    if (prefix.isEmpty())
        return QStringList();
    QStringList out;
    // Names are compared literally, not through a folder pattern, so a star or a question mark in
    // the prefix does not widen the choice.
    for (const QString &f : QDir(dir).entryList(QDir::Files, QDir::Name))
        if (f.startsWith(prefix))
            out << f;
    return out;
}

} // namespace

int EgaisZalSkladOst::alkVtAktRemPref(const QString &prefix)
{
    const QStringList files = actFiles(vtDir, prefix);
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVtAktRemPref: %1 %2").arg(prefix, files.join(QLatin1Char(','))));
    int rc = 0;
    for (const QString &f : files) {
        // The marker stays because setNextVtZ numbers from it: with v0012_0004.lsn in the folder
        // the next act of shift 12 gets 5, even when the files of act 4 are gone.
        if (f.contains(QStringLiteral(".lsn")))
            continue;
        if (fileKesh)
            static_cast<void>(fileKesh->removeFile(vtDir + f)); // checked just below
        // Success is judged by the disk: a file already gone counts as deleted, and one still
        // there gets a second, direct removal.
        if (QFile::exists(vtDir + f) && !QFile::remove(vtDir + f)) {
            lastMsg(1, QStringLiteral("Акт %1. Ошибка удаления файла %2").arg(prefix, f));
            rc = 1;
        }
    }
    return rc;
}

// Moves file by file, unlike alkVarhiv, which copies the whole set before it deletes. A source is
// removed only after its own copy succeeded; a failed one stays in the tare folder while the
// others go on, and a repeated call takes up what is left.
int EgaisZalSkladOst::alkVtAktToArhPref(const QString &prefix)
{
    const QStringList files = actFiles(vtDir, prefix);
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVtAktToArhPref: %1 %2").arg(prefix, files.join(QLatin1Char(','))));
    // the record first: an act in the archive it does not name would leave
    // its number free and the shift to be written off again
    if (!files.isEmpty() && !vtArhNote(prefix, true))
        return 1;
    static_cast<void>(ForeignGround::makePath(vtArhDir)); // a folder not made fails each copy below, with its message
    int rc = 0;
    for (const QString &f : files) {
        if (!copyToArchive(vtDir + f, vtArhDir + f)) {
            lastMsg(1, QStringLiteral("Акт %1. Ошибка перемещения файла %2 в архив").arg(prefix, f));
            rc = 1;
            continue;
        }
        // The marker keeps the shift's numbering: a copy goes to the archive.
        if (f.contains(QStringLiteral(".lsn")))
            continue;
        if (fileKesh)
            static_cast<void>(fileKesh->removeFile(vtDir + f)); // checked just below
        if (QFile::exists(vtDir + f) && !QFile::remove(vtDir + f)) {
            lastMsg(1, QStringLiteral("Акт %1. Ошибка удаления файла %2").arg(prefix, f));
            rc = 1;
        }
    }
    return rc;
}

// Each arg applies to its own literal before the pieces are joined, so they can all use %1, and a
// percent sign in the passed text is left alone.
QString EgaisZalSkladOst::alkVtRegimTxt(const QString &text) const
{
    return text + QStringLiteral("\r\nпросмотр: проверка списания - %1").arg(vtProsmProvOpt)
           + QStringLiteral("\r\nпросмотр: повторное списание - %1").arg(vtProsmPovtOpt)
           + QStringLiteral("\r\nзапрос марок по справке Б: количество запросов - %1").arg(vtFb2ZaprKol);
}

// The mode travels from the fields into a one-record file, through the edit window, back into the
// fields and then to the options file. Cancelling returns 1 like a failure, with the message
// listing the mode still in force.
int EgaisZalSkladOst::alkVtSetRegim(QWidget *parent)
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVtSetRegim:"));
    lastMsgText.clear();
    if (!vtRegimDsr || !fileKesh) {
        lastMsg(1, QStringLiteral("ЕГАИС/Режим/Опции вскрытия тары"));
        return 1;
    }
    const QString kolFld = u("запрос марок по справке Б: количество запросов");
    const QString perFld = u("запрос марок по справке Б: периодичность проверки(сек.)");
    int err = 0, errType = 0;
    // The values are given by position, so their order has to follow the fields of vtRegimDsr.
    std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(
        vtRegimDsr,
        {vtProsmProvOpt, vtProsmPovtOpt, QString::number(vtFb2ZaprKol), QString::number(vtFb2ZaprPer)}, &err, true,
        &errType, true));
    // Here -1 in err is the good outcome; another value, or no record, stops before the file is
    // written.
    if (!rec || err != -1) {
        lastMsg(1, QStringLiteral("Ошибка установки режима вскрытия тары."));
        return 1;
    }
    EgaisGlob::regFile(vtRegimFfn, vtRegimDsr);
    if (!fileKesh->setFile(vtRegimFfn, *rec)) {
        lastMsg(1, QStringLiteral("Ошибка записи режима вскрытия тары."));
        return 1;
    }
    // Starting from 1, rc counts as a window that did not open unless editRow sets it to 0.
    int rc = 1;
    EgaisWinServices *ws = EgaisWinServices::services;
    const int r = ws ? ws->editRow(parent, vtRegimDsr, vtRegimFfn, QStringLiteral("Установка режима пров./повт."), &rc)
                     : 0;
    if (!ws || rc != 0) {
        lastMsg(1, QStringLiteral("Ошибки открытия окна"));
        return 1;
    }
    if (r != 1) {
        lastMsg(1, alkVtRegimTxt(QStringLiteral("Отмена установки режима пров./повт.")));
        return 1;
    }
    const auto back = [&](const QString &fld) {
        return fileKesh->getReprFromFile(vtRegimFfn, 0, fld, QString::fromLatin1(fmtPlain)).trimmed();
    };
    vtProsmProvOpt = back(u("просмотр: проверка списания"));
    vtProsmPovtOpt = back(u("просмотр: повторное списание"));
    const int kol = back(kolFld).toInt();
    const int per = back(perFld).toInt();
    // The chain stops at the first failed write, and an empty options file name counts as a
    // failure without writing.
    bool written = !alkOptVtFn.isEmpty()
                   && fileKesh->setReprToFile(alkOptVtFn, 0, u("просмотр: проверка списания"), vtProsmProvOpt)
                   && fileKesh->setReprToFile(alkOptVtFn, 0, u("просмотр: повторное списание"), vtProsmPovtOpt);
    // The request count and period go back only when the operator changed them.
    if (written && kol != vtFb2ZaprKol) {
        // The comparison above needs the old value, so the field is changed only after it.
        written = fileKesh->setReprToFile(alkOptVtFn, 0, kolFld, QString::number(kol));
        vtFb2ZaprKol = kol;
    }
    if (written && per != vtFb2ZaprPer) {
        written = fileKesh->setReprToFile(alkOptVtFn, 0, perFld, QString::number(per));
        vtFb2ZaprPer = per;
    }
    if (!written) {
        lastMsg(1, QStringLiteral("Ошибка записи режима вскрытия тары."));
        return 1;
    }
    lastMsg(0, alkVtRegimTxt(QStringLiteral("Режим пров./повт. установлен")));
    return 0;
}

int EgaisZalSkladOst::alkVtProsmRekv(const QString &prefix)
{
    const QString bar = alkVtGetBar(prefix);
    const QString mark = alkVtGetMarka(prefix);
    // An act without a barcode skips the search and ends in the same "не найден" message as an
    // unknown one.
    const int row = bar.isEmpty() ? -1 : alkSpravFindBarcode(bar);
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkVtProsmRekv: %1 %2 %3 %4").arg(prefix, bar, mark).arg(row));
    if (row < 0) {
        lastMsg(1, QStringLiteral("Алкоголь %1 не найден в справочнике алкоголя").arg(bar));
        return 1;
    }
    // Both texts are filled in by one arg call, %2 with the description and %3 with the mark, so a
    // percent sign in a product name is not taken for a place to fill.
    if (EgaisWinServices *ws = EgaisWinServices::services)
        ws->inform(QStringLiteral("Реквизиты товара %1").arg(bar),
                   QStringLiteral("%2\r\nМарка %3").arg(dopInf(spravFfn, row), mark), QStringLiteral("ВЫХОД"),
                   QString(), zsTabDlg ? zsTabDlg->widget() : zsWidget);
    return 0;
}

// Without fileKesh the labels still come out, with empty values after them.
QString EgaisZalSkladOst::dopInf(const QString &file, int row) const
{
    const auto fld = [&](const char *name, const char *fmt) {
        return fileKesh ? fileKesh->getReprFromFile(file, row, u(name), QString::fromLatin1(fmt)).trimmed() : QString();
    };
    const char *plain = "0,r, ";
    const char *num = "0,l,m";
    return QStringLiteral("%1\r\n").arg(fld("название", plain))
           + QStringLiteral("Ёмкость: %1  Крепость: %2\r\nКод вида продукции: %3\r\n")
                 .arg(fld("ёмкость", num), fld("сод.алкоголя", num), fld("код вида прод.", plain))
           + QStringLiteral("Производитель:\r\nИНН: %1  КПП: %2\r\n%3")
                 .arg(fld("ИНН", plain), fld("КПП", plain), fld("производитель:полн.название", plain));
}

// An act with no reply comment opens the window with an empty text. The result is 0 in either
// case, so the key handler redraws the table afterwards.
int EgaisZalSkladOst::alkKomSpis(const QString &file, int row)
{
    if (fileKesh && alkSpisAktDsr)
        EgaisGlob::regFile(file, alkSpisAktDsr);
    const QString kom =
        fileKesh ? fileKesh->getReprFromFile(file, row, u("комент.Ответа"), QString::fromLatin1(fmtPlain)).trimmed()
                 : QString();
    if (EgaisWinServices *ws = EgaisWinServices::services)
        ws->inform(QStringLiteral("Коментарий ответа"), kom, QStringLiteral("ВЫХОД"), QString(),
                   zsTabDlg ? zsTabDlg->widget() : zsWidget);
    return 0;
}
