/*
 * Offers the fiscal reports of one register in a list window and carries out the chosen one. The
 * constructor makes the window, picks the report names by the kind of register and prepares the
 * parameter tables; exec then stops the register's exchange, runs the list and starts the exchange
 * again. Each choice goes to execRpt, which either passes it to fiscRpt, where tables are edited
 * and their values read back from files, or asks for parameters in a dialog. Reasons of failure
 * gather in msgTxt, and the outcome returns to the list through shownCode and shownText.
 */
#include "admin/RptNi.h"

#include "common/SysLog.h"
#include "common/FileUtils.h"
#include "fiscal/FiscReg.h"
#include "tables/FieldHelpers.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QFile>

RptNiList *(*RptNi::listMaker)(QWidget *parent, bool *ok) = nullptr;
int (*RptNi::tabEditor)(QWidget *parent, const QString &caption, BinTabDsr *dsr, const QString &file,
                        bool flag) = nullptr;
bool (*RptNi::paramDlg)(QWidget *parent, const QString &window, const QString &title, bool dates,
                        RptNiDlgAnswer *answer) = nullptr;
int (*RptNi::choiceWin)(QWidget *parent, const QString &title, const QString &text, const QString &first,
                        const QString &second) = nullptr;

namespace {
// The result of a cancelled edit, also used for a reversed document range. It is not 0, so lastMsg
// logs it as an error and execRpt shows its text above the list; only -1 is passed over there
// without a text.
const int kOtmena = -2001;
} // namespace

RptNi::RptNi(QWidget *parent, FiscReg *reg, bool *ok)
    : parentWin(parent), fr(reg)
{
    // Stays false when no maker is installed, so a missing window and a failed one take the same
    // way out.
    bool winOk = false;
    list = listMaker ? listMaker(parent, &winOk) : nullptr;
    if (!winOk || !fr) {
        lastMsg(1, tr("Ошибка открытия окна налогового инспектора"));
        if (ok)
            *ok = false;
        return;
    }
    // These texts are also the keys by which execRpt and fiscRpt choose the operation, so a
    // changed wording must be changed there too.
    if (fr->getFlFN())
        rptList = QStringList{tr("Отчёт о регистрации"),
                              tr("Отчёт об изменении параметров регистрации"),
                              tr("Отчёт о закрытии фискального накопителя"),
                              tr("Печать документа из ФН"),
                              tr("Печать документов из ФН по диапазону"),
                              tr("Отчёт регистрации/перерегистрации из архива ФН")};
    else
        rptList = QStringList{tr("Фискализация(перерегистрация)"), tr("Фискальный отчет по диапозону дат"),
                              tr("Фискальный отчет по диапозону номеров")};
    // The register's own key names its parameter files.
    QString key = fr->filePrefix.isEmpty() ? fr->drvNameText : fr->filePrefix;
    // Last resort when the register has neither a prefix nor a driver name, so that the file names
    // never begin with a bare underscore.
    if (key.isEmpty())
        key = QStringLiteral("fr");
    const bool tabsOk = initFisc(key) == 0;
    if (ok)
        *ok = tabsOk;
}

// names and files run in parallel: entry i of one belongs to entry i of the other, so a new table
// needs a line at the same place in both. The lists are cleared first, which lets a repeated call
// build them anew.
int RptNi::initFisc(const QString &key)
{
    static const char *const names[] = {"Дата,время",
                                        "Наименование пользователя",
                                        "Адрес расчетов",
                                        "Системы налогообложения",
                                        "Режим работы ККТ",
                                        "Применение платежными агентами",
                                        "Параметры регистрации",
                                        "Код причины перерегистрации",
                                        "Документ из ФН",
                                        "Документы из ФН",
                                        "Отчёт регистрации/перерегистрации из архива ФН"};
    static const char *const files[] = {"/%1_dattim.bin",   "/%1_naimpols.bin", "/%1_adresras.bin",
                                        "/%1_systnalog.bin", "/%1_regkkt.bin",  "/%1_platagent.bin",
                                        "/%1_regparam.bin", "/%1_prichpere.bin", "/%1_nomdok.bin",
                                        "/%1_nomdoks.bin",  "/%1_arhfn.bin"};
    tabNames.clear();
    tabDsrs.clear();
    tabFiles.clear();
    const QString prefix = tr("ФискалОтч/ФР-Ф/");
    for (const char *n : names) {
        const QString name = QString::fromUtf8(n);
        BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(prefix + name, false) : nullptr;
        if (!dsr) {
            lastMsg(1, prefix + name);
            return 1;
        }
        // Stored without the prefix, because tabFile, editDokTab and the step lists look tables up
        // by the short name.
        tabNames << name;
        tabDsrs << dsr;
    }
    // The private temporary folder: nobody else can preset or link the
    // files whose values go into a registration document.
    const QString dir = getTmpDir();
    if (dir.isEmpty() || !fileKesh) {
        lastMsg(1, tr("Нет папки для таблиц фискальных отчётов"));
        return 1;
    }
    for (int i = 0; i < tabNames.size(); ++i) {
        // With the key "fr" the first file is the folder followed by "/fr_dattim.bin".
        const QString file = dir + QString::fromLatin1(files[i]).arg(key);
        tabFiles << file;
        static_cast<void>(fileKesh->setFileAttrIfNew(file, tabDsrs.at(i), false, true, true)); // registers; cannot fail
        // Only a missing file is filled with defaults; an existing one keeps the values entered
        // earlier.
        if (!QFile::exists(file) && fileKesh->creFileDflt(file) != 0) {
            lastMsg(1, tr("Не создана таблица фискальных отчётов - <%1>.").arg(file));
            return 1;
        }
    }
    fldNomKkt = tr("порядковый номер ККТ(10 первых цифр РНМ)");
    fldRnm = tr("регистрационный номер ККТ(РНМ)");
    // Has to come after the loops, since it copies its entries out of tabNames, tabDsrs and
    // tabFiles.
    setFiscComRpt();
    return 0;
}

QString RptNi::tabFile(const QString &name) const
{
    const int i = tabNames.indexOf(name);
    return i < 0 ? QString() : tabFiles.at(i);
}

void RptNiList::run(const QString &title, const QStringList &items, int row,
                    const std::function<QPair<int, QString>(int)> &onEnter)
{
    int code = 0;
    QString text;
    for (;;) {
        // The first showing has code 0 and no text; later ones carry the last outcome and keep the
        // chosen row. If row 2 answers (1, "text"), the next call is exec(title, items, 2, 1,
        // "text").
        const int vib = exec(title, items, row, code, text);
        // A row past the end ends the loop just as -1 does, so onEnter only gets valid rows.
        if (vib < 0 || vib >= items.size())
            return;
        row = vib;
        const QPair<int, QString> r = onEnter(vib);
        code = r.first;
        text = r.second;
    }
}

RptNi::~RptNi()
{
    // The list belongs to this object, also when the constructor failed after the maker had
    // returned one.
    delete list;
}

void RptNi::lastMsg(int code, const QString &text)
{
    if (code != 0)
        SysLog::logErrT(text);
    else
        SysLog::logText(text);
    // Messages pile up until a report clears them: "A" and then "B" give "A\r\nB". The separator
    // is left out before the first.
    msgTxt += (msgTxt.isEmpty() ? QString() : QStringLiteral("\r\n")) + text;
}

// Needs a constructor that reported ok, because the register is used without a test.
int RptNi::exec(const QString &parol)
{
    parolNi = parol;
    // When the stop is refused nothing has been changed, so startAvtoriz is not called on this way
    // out.
    const int rc = fr->stopAvtoriz();
    if (rc != 0)
        return rc;
    shownCode = 0;
    shownText.clear();
    // The list stays open: each choice runs its report and shows the
    // outcome above the list.
    if (list)
        list->run(tr("Отчёты налогового инспектора"), rptList, 0, [this](int vib) {
            shownCode = 0;
            shownText.clear();
            if (vib >= 0 && vib < rptList.size())
                execRpt(vib);
            return qMakePair(shownCode, shownText);
        });
    if (list)
        list->hide();
    // Pairs with the successful stop above; a return added between the two would leave the
    // exchange stopped.
    fr->startAvtoriz();
    return 0;
}

void RptNi::execRpt(int index)
{
    // An index outside the list gives an empty name, which matches no report and ends as "Отчёт не
    // реализован".
    tekRpt = rptList.value(index);
    msgTxt.clear();
    shownCode = 0;
    shownText.clear();
    if (fr->getFlFN()) {
        const int rc = fiscRpt(tekRpt, parentWin);
        if (rc == 0) {
            shownText = tr("%1 успешно выполнен").arg(tekRpt);
        } else if (rc != -1) {
            shownCode = 1;
            shownText = msgTxt;
        }
        return;
    }
    // The older registers print their fiscal reports themselves, with the
    // text the inspector logged in with.
    const bool fisc = tekRpt == tr("Фискализация(перерегистрация)");
    const bool dates = tekRpt == tr("Фискальный отчет по диапозону дат");
    const bool smen = tekRpt == tr("Фискальный отчет по диапозону номеров");
    if (!fisc && !dates && !smen) {
        lastMsg(1, tr("Отчёт не реализован"));
        shownCode = 1;
        shownText = msgTxt;
        return;
    }
    RptNiDlgAnswer a;
    // The two range reports share one window; the dates flag tells the dialog which kind of range
    // to ask for.
    const QString window = fisc ? tr("Фискализация НИ-ЭКЛЗ") : tr("Отчёты От-До НИ-ЭКЛЗ");
    if (!paramDlg || !paramDlg(parentWin, window, tekRpt, dates, &a)) {
        lastMsg(1, tr("Ошибка инициализации окна"));
        shownCode = 1;
        shownText = msgTxt;
        return;
    }
    if (!a.accepted)
        return;
    // Anything other than "POLN" asks for the short form.
    const bool full = a.rpt == QLatin1String("POLN");
    int rc = 0;
    if (fisc) {
        rc = fr->fiscaliz(parolNi, a.par, a.rnm, a.inn);
    } else if (dates) {
        bool okOt = false, okDo = false;
        const QDate ot = getDate_ddMMyy(a.ot, &okOt);
        const QDate to = getDate_ddMMyy(a.to, &okDo);
        if (!okOt || !okDo)
            return;
        rc = fr->fiscRptDat(parolNi, ot, to, full);
    } else {
        rc = fr->fiscRptSmen(parolNi, a.ot.toInt(nullptr, 10), a.to.toInt(nullptr, 10), full);
    }
    if (rc != 0) {
        lastMsg(rc, fr->getErrText(rc));
        shownCode = 1;
        shownText = msgTxt;
    }
}

int RptNi::fiscRpt(const QString &name, QWidget *parent)
{
    // editTab and the confirmation windows take their parent from here, so it is set before any
    // report starts.
    editParent = parent;
    if (name == tr("Отчёт о регистрации"))
        return rptFiscReg(true);
    if (name == tr("Отчёт об изменении параметров регистрации"))
        return rptFiscReg(false);
    if (name == tr("Печать документа из ФН"))
        return rptNomDok();
    if (name == tr("Печать документов из ФН по диапазону"))
        return rptNomDoks();
    if (name == tr("Отчёт регистрации/перерегистрации из архива ФН"))
        return rptArhFN();
    // The closing report of the fiscal storage has no operation of the
    // register.
    lastMsg(1, tr("Отчёт не реализован"));
    return 1;
}

int RptNi::editTab(const QString &caption, BinTabDsr *dsr, const QString &file, bool flag)
{
    // The editor's answers are recoded so that 0 means success, as elsewhere in the class: 1
    // becomes 0, 0 becomes -2001, and a negative answer or no editor becomes 1.
    const int rc = tabEditor ? tabEditor(editParent, caption, dsr, file, flag) : -1;
    if (rc < 0) {
        lastMsg(1, tr("Ошибка открытия окна фискальных отчётов"));
        return 1;
    }
    if (rc == 0) {
        lastMsg(kOtmena, tr("Операция отменена"));
        return kOtmena;
    }
    return 0;
}

int RptNi::editDokTab(const QString &table, bool flag)
{
    const int i = tabNames.indexOf(table);
    if (i < 0) {
        lastMsg(1, tr("Ошибка открытия окна фискальных отчётов"));
        return 1;
    }
    // The caption is the report chosen last in execRpt, not the name of the table.
    return editTab(tekRpt, tabDsrs.at(i), tabFiles.at(i), flag);
}

int RptNi::rptNomDok()
{
    msgTxt.clear();
    const QString table = tr("Документ из ФН");
    int rc = editDokTab(table, true);
    if (rc != 0)
        return rc;
    // The editor hands back no values; the number is read from the table's file after the edit.
    const int nom = fileKesh->getIntFromFile(tabFile(table), 0, tr("номер документа"));
    rc = fr->rptNomDok(nom, -1);
    if (rc != 0)
        lastMsg(rc, fr->getErrText(rc));
    return rc;
}

int RptNi::rptNomDoks()
{
    msgTxt.clear();
    const QString table = tr("Документы из ФН");
    int rc = editDokTab(table, true);
    if (rc != 0)
        return rc;
    const int ot = fileKesh->getIntFromFile(tabFile(table), 0, tr("номер документа от"));
    const int to = fileKesh->getIntFromFile(tabFile(table), 0, tr("номер документа до"));
    // A range such as 9 to 5 is turned down before the register is asked.
    if (ot > to) {
        lastMsg(kOtmena, tr("Номер 'от' больше номера 'до'"));
        return kOtmena;
    }
    // -1 as the second number stands for a single document, as in rptNomDok: 5 to 5 is sent as (5,
    // -1), 5 to 9 as (5, 9).
    rc = fr->rptNomDok(ot, ot == to ? -1 : to);
    if (rc != 0)
        lastMsg(rc, fr->getErrText(rc));
    return rc;
}

int RptNi::rptArhFN()
{
    msgTxt.clear();
    const QString table = tr("Отчёт регистрации/перерегистрации из архива ФН");
    int rc = editDokTab(table, false);
    if (rc != 0)
        return rc;
    const int nom = fileKesh->getIntFromFile(tabFile(table), 0, tr("номер отчёта"));
    rc = fr->rptArhFN(nom);
    if (rc != 0)
        lastMsg(rc, fr->getErrText(rc));
    return rc;
}
