// The register tax and option tables of the tax model.
#include "directories/Nalogi.h"

#include "common/Globals.h"
#include "directories/FrSnoSource.h"
#include "tables/TabLog.h"
#include "settings/ParmXml.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDebug>

namespace {

const QString tabNalogi = QStringLiteral("Налоги");
const QString tabOpcii = QStringLiteral("Опции");
const QString fldNomFr = QStringLiteral("значение поля 'налог' для ФР");
const QString fldStavka = QStringLiteral("ставка");
const QString fldNazv = QStringLiteral("название");
// The first letter of "cистема" is a Latin "c": every look-up uses this form.
const QString fldSnoDflt = QStringLiteral("cистема налогообложения по умолчанию");
const QString fmtPlain = QStringLiteral("0,r, ");
// File names of the map begin with "/prm/"; the XML copies are named without it.
const int prmPrefixLen = 5;

QString folderOf(int fr)
{
    return fr == 0 ? QStringLiteral("Налоги фиск.регистратора/") : QStringLiteral("Налоги доп. фиск.регистратора/");
}

} // namespace

bool Nalogi::findTables(int fr)
{
    const int r = ndx(fr);
    const QString folder = folderOf(r);
    for (const QString &table : {tabNalogi, tabOpcii}) {
        BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(folder + table) : nullptr;
        if (!dsr) {
            TabLog::logNoKfg(folder + table);
            return false;
        }
        const QString fn = sysAdm ? sysAdm->getBinFileName(folder, table) : QString();
        if (fn.isEmpty()) {
            TabLog::logTabNoFile(folder + table);
            return false;
        }
        // A table that is there but cannot be read is not taken for
        // missing: it would be written over with the defaults below.
        if (fileKesh && fileKesh->setFileAttrIfNew(fn, dsr) < 0) {
            TabLog::logErrT(QStringLiteral("Таблица <%1> не прочитана: %2").arg(folder + table, fn));
            return false;
        }
        if (table == tabNalogi) {
            nlgTabDsr[r] = dsr;
            nlgTabFn[r] = fn;
        } else {
            nlgOptDsr[r] = dsr;
            nlgOptFn[r] = fn;
        }
    }
    for (const QString &table : {tabNalogi, tabOpcii}) {
        const NalogiRez rez = resetTab(r, table);
        if (rez.err != 0)
            return false;
    }
    return true;
}

bool Nalogi::init()
{
    TabLog::logText(QStringLiteral("Nalogi::init:"));
    if (!findTables(0) || !findTables(1))
        return false;
    fillLists();
    return true;
}

NalogiRez Nalogi::resetTabMfr(const QString &table)
{
    return resetTab(0, table);
}

NalogiRez Nalogi::resetTabDfr(const QString &table)
{
    return resetTab(1, table);
}

NalogiRez Nalogi::resetTab(int fr, const QString &table)
{
    const int r = ndx(fr);
    const QString who = r == 0 ? QStringLiteral("основного ФР") : QStringLiteral("дополнительного ФР");
    const char *caller = r == 0 ? "Nalogi::resetTabMfr" : "Nalogi::resetTabDfr";
    qDebug().noquote() << QString::fromLatin1(caller) + ':' << ('"' + table + '"');
    NalogiRez rez;
    if (!fileKesh)
        return rez;
    if (table == tabNalogi) {
        const QString &fn = nlgTabFn[r];
        const bool exists = fileKesh->isFileExists(fn);
        const int rows = exists ? fileKesh->getRowsOfFile(fn) : 0;
        const int need = nlgTabDsr[r] ? nlgTabDsr[r]->rows : 0;
        qDebug() << (QString::fromLatin1(caller) + " nlg:") << table << need << exists << rows;
        if (!exists || rows < need) {
            if (fileKesh->creFileDflt(fn) != 0) {
                rez.err = 1;
                rez.text = QStringLiteral("Ошибка создания файла <Налоги> ") + who;
                TabLog::logErrT(rez.text);
            }
        }
    } else if (table == tabOpcii) {
        const QString &fn = nlgOptFn[r];
        if (!fileKesh->isFileExists(fn) && fileKesh->creFileDflt(fn) != 0) {
            rez.err = 1;
            rez.text = QStringLiteral("Ошибка создания файла <Опции> ") + who;
            TabLog::logErrT(rez.text);
        }
    }
    return rez;
}

QString Nalogi::getNlgFrFn(int fr) const
{
    return nlgTabFn[ndx(fr)];
}

QString Nalogi::getOptFrFn(int fr) const
{
    return nlgOptFn[ndx(fr)];
}

QString Nalogi::getOption(int fr, const QString &field) const
{
    if (!fileKesh)
        return QString();
    return fileKesh->getReprFromFile(nlgOptFn[ndx(fr)], 0, field, fmtPlain);
}

int Nalogi::setOption(int fr, const QString &field, const QString &text)
{
    qDebug().noquote() << "Nalogi::setOption:" << fr << field << ('"' + text + '"');
    if (!fileKesh)
        return 0;
    return fileKesh->setReprToFileIfNotEq(nlgOptFn[ndx(fr)], 0, field, text) ? 1 : 0;
}

void Nalogi::dbgOption(int fr, const QString &caption)
{
    const QString cap = caption + (fr == 0 ? QStringLiteral(" Осн.ФР") : QStringLiteral(" Доп.ФР"));
    if (fileKesh)
        fileKesh->dbgPrintFile(cap, nlgOptFn[ndx(fr)], true);
}

int Nalogi::setNalog(int fr, int nomFr, int stavka, const QString &nazv)
{
    const int r = ndx(fr);
    const QString &fn = nlgTabFn[r];
    const int i = nlgNames.indexOf(nazv);
    qDebug().noquote() << "Nalogi::setNalog:" << fr << nomFr << stavka << nazv << ('"' + fn + '"')
                       << (fileKesh ? fileKesh->getRowsOfFile(fn, false) : 0) << i;
    // No table to hold the entry: nothing done, which is no failed write.
    if (!fileKesh || fn.isEmpty())
        return 2;
    int row = 0;
    if (i < 0) {
        nomFr = 0;
    } else if (nomFr != 0) {
        row = i;
    } else {
        // The register's default tax: the entry goes to row 0 with the rate
        // of its own row.
        stavka = fileKesh->getIntFromFile(fn, i, fldStavka);
    }
    qDebug() << "Nalogi::setNalog 1:" << row << i << nomFr << stavka << nlgNames;
    if (!fileKesh->setIntToFile(fn, row, fldNomFr, nomFr))
        return 0;
    if (!fileKesh->setIntToFileIfNotEq(fn, row, fldStavka, stavka))
        return 0;
    return fileKesh->setReprToFileIfNotEq(fn, row, fldNazv, nazv) ? 1 : 0;
}

int Nalogi::setNalogNlg(int fr, int row, int nomFr, int stavka, const QString &nazv)
{
    const QString &fn = nlgTabFn[ndx(fr)];
    if (!fileKesh || fn.isEmpty())
        return 2;
    if (!fileKesh->setIntToFile(fn, row, fldNomFr, nomFr))
        return 0;
    if (!fileKesh->setIntToFileIfNotEq(fn, row, fldStavka, stavka))
        return 0;
    return fileKesh->setReprToFileIfNotEq(fn, row, fldNazv, nazv) ? 1 : 0;
}

bool Nalogi::setXml(int fr)
{
    const int r = ndx(fr);
    const QStringList list{nlgTabFn[r].mid(prmPrefixLen), nlgOptFn[r].mid(prmPrefixLen)};
    qDebug().noquote() << "Nalogi::setXml:" << fr << ('"' + nlgTabFn[r] + '"') << ('"' + nlgOptFn[r] + '"')
                       << list;
    if (!parmXml)
        return true;
    // A copy not written brings the old tables back at the next start.
    const TypeParmRez rez = parmXml->parmListToXml(list);
    if (rez.code != 0)
        SysLog::addMsg(1, rez.text);
    return rez.code == 0;
}

void Nalogi::setSysNalogOblDflt(int fr)
{
    const int r = ndx(fr);
    FrSnoSource *regs = FrSnoSource::current();
    const int mask = regs ? regs->getSystNalogObl(r) : -1;
    const QStringList items = mask == -1 ? QStringList{tr("Общая")} : getNamsSystNalogObl(mask);
    qDebug() << "Nalogi::setSysNalogOblDflt:" << fr << items;
    BinFldDsr *fld = nlgOptDsr[r] ? TabDsr::getTabFld(nlgOptDsr[r], fldSnoDflt) : nullptr;
    if (fld) {
        QStringList *list = new QStringList(items);
        snoItems.append(list);
        fld->enumTexts = list;
        fld->enumNums = nullptr;
        if (fld->dflt.isEmpty() && !list->isEmpty())
            fld->dflt = list->first();
    }
    const QString fileName = nlgOptFn[r].mid(prmPrefixLen);
    const bool ok = tabDsr && !fileName.isEmpty() && tabDsr->fileFromXmlFile(fileName, QStringLiteral("prm"), false, false);
    qDebug() << "Nalogi::setSysNalogOblDflt: sno:" << fr << items << nlgOptFn[r] << (fileName + ".xml")
             << ok;
}

void Nalogi::skipSysNalogOblDflt(int fr)
{
    const QString name = nlgOptFn[ndx(fr)].mid(prmPrefixLen) + QStringLiteral(".xml");
    qDebug().noquote() << "Nalogi::skipSysNalogOblDflt:" << ('"' + name + '"');
    if (parmXml && !parmXml->slSkipXml.contains(name))
        parmXml->slSkipXml.append(name);
}
