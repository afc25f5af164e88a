// FrMsPosCP6: the driver object on the software register — start-up, its
// own table "Доп.параметры", the document starts, the printed lines and the
// status it reports.
#include "platform/windows/mspos/FrMsPosCP6.h"

#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "common/TextPadding.h"
#include "devices/DeviceParams.h"
#include "fiscal/FmtChk.h"
#include "fiscal/FrTabs.h"
#include "settings/NastrTerm.h"
#include "settings/ParmXml.h"
#include "settings/SettingsLookup.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDebug>

#include <memory>

FrMsPosCP6::FrMsPosCP6(QObject *parent)
    : FrSimPrn(parent)
{
    drvNameText = tr("MSPOS ЧП");
    frNameText = drvNameText;
    prnType = tr("термопринтер");
    filePrefix = QStringLiteral("frmsposcp");
    taxSystems = 0;
    charLine = 34;
    charBold = 17;
    liveMode = workModeName == tr("ПРИНТЧЕК");
    printchekPath = liveMode ? workModeAddress : srabPath + QStringLiteral("/dat/");
    folderReady = printchekPath.isEmpty() || mkpath(printchekPath);
    tmpFile = printchekPath + QStringLiteral("tmpchek.txt");
    curFile = printchekPath + QStringLiteral("curchek.txt");
    savFile = printchekPath + QStringLiteral("savchek.txt");
    rezFile = printchekPath + QStringLiteral("rezchek.txt");
    lnkFile = printchekPath + QStringLiteral("lnktest.txt");
    combFile = printchekPath + QStringLiteral("lnkcomb.txt");
    qDebug().noquote() << QStringLiteral("FrMsPosCP6::FrMsPosCP6 printchekPath:") << printchekPath << folderReady;
}

void FrMsPosCP6::logFr(const QString &text) const
{
    SysLog::logText(QStringLiteral("FrMsPosCP6:") + text);
}

int FrMsPosCP6::init(TypeDopOborudFrParam param)
{
    frParam = param;
    logFr(QStringLiteral("frsim init:"));
    const int base = FrSimPrn::init(param);
    logFr(QStringLiteral("frsim init rc: %1").arg(base));
    if (base >= 2)
        return base;
    logFr(QStringLiteral("prnOpen1"));
    bool ok = false;
    dsrDopParm = setDsr(tPrefix(), tr("Доп.параметры"), &ok);
    if (!ok || !dsrDopParm) {
        m_lasterr = tr("Нет таблицы <ФР/MSPOS ЧП/%1/Конфигурация полей>").arg(tr("Доп.параметры"));
        return 65;
    }
    setFrTab(tabsDsr, &tabList, dsrDopParm, filePrefix, QStringLiteral(".dopprm"), tr("Доп.параметры"), 116, false,
             true, false);
    fnDopParm = QStringLiteral("/prm/%1.dopprm").arg(filePrefix);
    if (fileKesh && !fileKesh->isFileExists(fnDopParm) && fileKesh->creFileDflt(fnDopParm) != 0) {
        m_lasterr = tr("Ошибка создания файла %1").arg(fnDopParm);
        return 65;
    }
    verbose = param.msgLevel == 2 || param.msgLevel == 3;
    flDbg = true;
    stat(QString());
    if (param.codec == QStringLiteral("1"))
        logFr(QStringLiteral("init W1251"));
    else if (param.codec == QStringLiteral("2"))
        logFr(QStringLiteral("init I866"));
    if (!folderReady) {
        m_lasterr = tr("Ошибка создания папки %1 для обмена с внешней системой").arg(printchekPath);
        return 65;
    }
    // The files of a document an earlier run left unfinished; a link among
    // them goes itself, never its target.
    for (const QString &f : {tmpFile, lnkFile, curFile, rezFile})
        static_cast<void>(ForeignGround::remove(f)); // one that stays is removed, or told, before it is used
    setRekvLog();
    // The table only shows the terminal's versions.
    if (getAVSN() != 0)
        SysLog::logErrT(tr("Ошибка записи таблицы %1").arg(fnDopParm));
    return base;
}

int FrMsPosCP6::initDopPrn(TypeDopOborudDopPrnParam param)
{
    hdrText = param.header;
    const TypeDopOborudFrParam p = doFrParamToDopPrnParam(param);
    if (filePrefix.startsWith(QStringLiteral("fr")))
        filePrefix = QStringLiteral("dopprn") + filePrefix;
    // The printer starts as a register of its own files ("dopprn" key) under
    // the main register's descriptions, its header from its parameters.
    const int rc = init(p);
    if (rc != 0)
        return rc;
    charLine = param.charsPerLine;
    charBold = param.boldCharsPerLine;
    if (fmtChk)
        fmtChk->setCp(charLine, charBold);
    setZag();
    provBumagi = param.paperCheck != 0;
    return 0;
}

int FrMsPosCP6::test(TypeDopOborudFrParam param, QString *)
{
    return init(param);
}

int FrMsPosCP6::term(QWidget *parent)
{
    // The software register's end of work: its registers are saved; the
    // exchange files stay.
    return FrSimPrn::term(parent);
}

void FrMsPosCP6::setRekvLog()
{
    if (nastrterm)
        qDebug().noquote() << QStringLiteral("FrMsPosCP6::setRekv:") << nastrterm->adresOrg << nastrterm->naimOrg
                           << nastrterm->innOrg << nastrterm->kppOrg;
}

int FrMsPosCP6::getAVSN()
{
    return verAndr.isEmpty() ? 0 : tabToFile(tr("Доп.параметры"));
}

void FrMsPosCP6::setZag()
{
    if (!zagDsr || !fileKesh || zagFn.isEmpty())
        return;
    int err = 0;   // negative when every field was taken
    std::unique_ptr<QByteArray> recs(
        TabDsr::strListToRec(zagDsr, hdrText.split(QLatin1Char('%')), &err, true, nullptr, false));
    // The header printed is hdrText; the table only shows it.
    if (recs && err < 0 && !fileKesh->setFile(zagFn, *recs))
        SysLog::logErrT(tr("Ошибка записи таблицы %1").arg(zagFn));
}

int FrMsPosCP6::tabToFile(QString tab)
{
    if (tab != tr("Доп.параметры"))
        return FrSimPrn::tabToFile(tab);
    int err = 0;
    std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(dsrDopParm, QStringList{verAndr}, &err, true, nullptr, false));
    // A copy not written brings the old table back at the next start.
    if (rec && err < 0 && fileKesh && fileKesh->setFileIfNotEq(fnDopParm, *rec)
        && (!parmXml || parmXml->parmListToXml(QStringList{filePrefix + QStringLiteral(".dopprm")}).code == 0))
        return 0;
    return 78;
}

FrTypeStat FrMsPosCP6::stat(QString)
{
    return errToStat(0);
}

FrTypeStat FrMsPosCP6::errToStat(int rc)
{
    FrTypeStat s = FrSimPrn::stat(QString());
    if (rc == 14) {
        s.rcBak = 14;
        s.errFlags |= 512;
        s.rc = 0;
    } else if (rc == 15) {
        s.rcBak = 15;
        s.errFlags |= 1;
        s.rc = 0;
    } else {
        s.rc = rc;
    }
    frStat = s;
    return s;
}

int FrMsPosCP6::openChek(int type, int sno)
{
    // Paid in cash only: the drawer opens with the document.
    if (const int rc = ocPrintStr(sno == 1 ? 1 : 0, type))
        return rc;
    return FrSimPrn::openChek(type, sno);
}

int FrMsPosCP6::openNfcChek(int type)
{
    if (const int rc = ocPrintStr(type == 7 || type == 8 || type == 9 ? 1 : 0, type))
        return rc;
    return FrSimPrn::openNfcChek(type);
}

int FrMsPosCP6::djaOtkr(FrTypeDja *) { return 0; }

int FrMsPosCP6::printLine(QString text, int align)
{
    return contDoc(alignString(text.left(charLine), align, charLine));
}

int FrMsPosCP6::printBold(QString text, int align)
{
    if (charBold == charLine || text.size() > charBold)
        return printLine(text, align);
    return contDoc(QStringLiteral("$$$BOLD;") + alignString(text, align, charBold));
}

int FrMsPosCP6::otrezka(bool) { return 0; }

int FrMsPosCP6::progon()
{
    if (progonStrok < 1 || progonStrok > 10)
        progonStrok = 1;
    for (int i = 0; i < progonStrok; ++i)
        if (const int rc = printLine(QStringLiteral("   "), 1))
            return rc;
    return 0;
}

int FrMsPosCP6::printTehnObnulMs(int nom, const QString &name)
{
    int rc = openNfcChek(6);
    if (!rc)
        rc = printBold(stringToField(tr("Технологическое"), charBold, 4), 1);
    if (!rc)
        rc = printBold(stringToField(tr("обнуление"), charBold, 4), 1);
    if (!rc && nom > 0)
        rc = printLine(tr("Кассир %1 %2").arg(nom).arg(name), 1);
    if (!rc)
        rc = printLine(now().toString(QStringLiteral("dd-MM-yy")) + QStringLiteral("  ")
                           + now().toString(QStringLiteral("HH-mm")),
                       1);
    if (rc)
        return rc;
    for (int i = 0; i < progonPosle; ++i)
        if ((rc = printLine(QStringLiteral("  "), 1)) != 0)
            return rc;
    return closeNfcChek();
}

int FrMsPosCP6::tehnObnul(int mode, QString text)
{
    const int rc = printTehnObnulMs(mode, text);
    if (rc)
        return rc;
    return FrSimPrn::tehnObnul(mode, text);
}

int FrMsPosCP6::specOper(QString, QString *rez)
{
    if (rez)
        rez->clear();
    return 0;
}
