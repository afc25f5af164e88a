// FrAtolUF: the take-over of the printer parameters, the start-up with its
// settings tables, the options, the payment names and the trace switches.
#include "platform/windows/jsonreceipt/FrAtolUF.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "devices/DeviceParams.h"
#include "directories/Nalogi.h"
#include "fiscal/FmtChk.h"
#include "fiscal/FrTabs.h"
#include "journal/Jrn.h"
#include "settings/NastrTerm.h"
#include "settings/ParmXml.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"
#include "tables/XmlTabDsr.h"

#include <QDebug>
#include <QDir>

#include <memory>

// Brings a receipt printer to its working state: setFrParam() fixes the table folder and file
// prefix, and init() then checks the table descriptions, registers the table group, makes sure the
// settings files exist, reads the options and joins the payment names from several sources. The
// order matters, as the later steps rely on members filled by the earlier ones. A missing
// description or file name ends init() with a code at once, while payment and tax failures are
// gathered in lastMsgs and init() goes on. initDopPrn() and test() are two further ways into the
// same start-up.
void FrAtolUF::setFrParam(const TypeDopOborudFrParam &param)
{
    gatherCardKinds();
    frParam = param;
    if (param.isMain) {
        tabPrefix = QStringLiteral("ФР/");
        dopFlag = 0;
    } else {
        tabPrefix = QStringLiteral("Доп. ФР/");
        dopFlag = 1;
        // The additional register's key keeps the "dop" of its first start-up.
        if (!filePrefix.startsWith(QStringLiteral("dop")))
            filePrefix = QStringLiteral("dop") + baseKey;
    }
    // The additional printer's tables differ from a register's of the same
    // model: they get files of their own.
    if (flDopPrn) {
        // Runs after the choice above and overrides its names, while dopFlag keeps what isMain
        // gave. With baseKey "frposcenteruf" the prefix is "dopfrposcenteruf" for an additional
        // register and "dopprnfrposcenteruf" for the additional printer.
        tabPrefix = QStringLiteral("Доп.принтер/");
        filePrefix = QStringLiteral("dopprn") + baseKey;
    }
    jsFrIndex = dopFlag;
    setDbgParm(param.msgLevel);
    if (param.interface == 1)
        qDebug().noquote() << cls + QStringLiteral("::setFrParam rc232:") << param.port << param.portName
                           << param.speed << param.codec << param.search << param.searchTimeoutMs
                           << param.commandTimeoutMs;
    else
        qDebug().noquote() << cls + QStringLiteral("::setFrParam enet:") << param.ipAddress << param.ipPort
                           << param.searchTimeoutMs << param.commandTimeoutMs;
    qDebug().noquote() << cls + QStringLiteral("::setFrParam flFN:") << param.hasFn;
    // Must be set before getVirtTabs() and the file checks in init(): without a fiscal storage the
    // OFD and marked-goods tables are neither listed nor given files, and tabProg() refuses each
    // program.
    flFN = param.hasFn;
    setErrList();
}

void FrAtolUF::creRegs()
{
    // init() may run again, for instance through test(), and the list would otherwise hold each
    // entry twice.
    regs.clear();
    regs << creRegInteger(QStringLiteral("посл.смена"), &lastSmena) << creRegInteger(QStringLiteral("тек.смена"), &curSmena)
         << creRegInteger(QStringLiteral("чекном"), &chekNom);
    for (int i = 0; i < 4; ++i)
        regs << creRegString(QStringLiteral("назв.оплата%1").arg(i + 1), &oplNames[i]);
    regs << creRegString(QStringLiteral("инн"), &inn) << creRegSumma(QStringLiteral("наличных в кассе"), &cashInDrawer)
         << creRegInteger(QStringLiteral("кассир"), &tellorNom) << creRegString(QStringLiteral("фио"), &tellorName);
}

// Returns 0, the code of a missing table or file (503, 505, 506), or what rcOf() makes of 1201 or
// 1202. An early return leaves the members of the later steps as they were.
int FrAtolUF::init(TypeDopOborudFrParam param)
{
    qDebug().noquote() << cls + QStringLiteral("::init:") << srabPath;
    setFrParam(param);
    creRegs();
    // Undoes the name that the state report in tabProg() puts into frNameText.
    frNameText = baseName;
    const QString folder = tabPrefix + drvName() + QLatin1Char('/');
    auto dsrOf = [&](const QString &table) {
        return tabDsr ? tabDsr->getBinTabDsr(folder + table) : nullptr;
    };
    // Keeps the full table name in lastTabErr, which getErrText() hands to getErrTabText(), and
    // passes rc through so that the caller can log and leave in one statement.
    auto noDsr = [&](const QString &table, int rc) {
        SysLog::logNoKfg(folder + table);
        lastTabErr = folder + table;
        return rc;
    };

    // The descriptions. The additional printer has neither payment names
    // nor marked goods.
    dtpDsr = dsrOf(QStringLiteral("Дата,время"));
    if (!dtpDsr)
        return noDsr(QStringLiteral("Дата,время"), 503);
    QStringList bauds{QStringLiteral("115200"), QStringLiteral("57600"), QStringLiteral("38400"),
                      QStringLiteral("28800"),  QStringLiteral("19200"), QStringLiteral("9600"),
                      QStringLiteral("4800"),   QStringLiteral("2400")};
    bdrDsr = setFrBaudBinTabDsr(drvName(), &bauds, tabPrefix);
    if (!bdrDsr)
        return noDsr(QStringLiteral("Скорость обмена"), 506);
    optDsr = dsrOf(QStringLiteral("Опции"));
    if (!optDsr)
        return noDsr(QStringLiteral("Опции"), 506);
    if (!flDopPrn) {
        oplDsr = dsrOf(QStringLiteral("Названия оплат"));
        if (!oplDsr)
            return noDsr(QStringLiteral("Названия оплат"), 506);
    }
    mdlDsr = setFrBinTabDsr(drvName(), QStringLiteral("Модель"), tabPrefix);
    if (!mdlDsr)
        return noDsr(QStringLiteral("Модель"), 506);
    ofdDsr = dsrOf(QStringLiteral("Параметры сервера ОФД"));
    if (!ofdDsr)
        return noDsr(QStringLiteral("Параметры сервера ОФД"), 506);
    serDsr = dsrOf(QStringLiteral("Заводской номер"));
    if (!serDsr)
        return noDsr(QStringLiteral("Заводской номер"), 506);
    if (!flDopPrn) {
        ktnDsr = dsrOf(QStringLiteral("Маркированные товары"));
        if (!ktnDsr)
            return noDsr(QStringLiteral("Маркированные товары"), 506);
    }

    SysLog::logText(QStringLiteral("%1%2: таблицы.").arg(tabPrefix, drvName()));
    // Comes after all descriptions are loaded, because the group is built from those pointers, and
    // it replaces the group of an earlier start.
    getVirtTabs(folder);
    if (tabDsr && tabsDsr) {
        // The removal goes first: after the append it could take out the new group itself.
        tabDsr->removeXmlObj(tabsDsr->n);
        tabDsr->xmlObjs->append(tabsDsr);
        if (sysAdm)
            sysAdm->setKeshFileAttr(tabsDsr);
    }
    auto fileOf = [&](const QString &table) {
        return sysAdm ? sysAdm->getBinFileName(folder, table) : QString();
    };
    auto noFile = [&](const QString &table) {
        SysLog::logTabNoFile(folder + table);
        return 503;
    };

    optFile = fileOf(QStringLiteral("Опции"));
    if (optFile.isEmpty())
        return noFile(QStringLiteral("Опции"));
    // Defaults are written only when the file does not exist yet, so options changed by the user
    // survive a restart. Without fileKesh the step is skipped and is no error.
    if (fileKesh && !fileKesh->isFileExists(optFile) && !setOptDflt())
        return 505;
    if (flFN) {
        ofdFile = fileOf(QStringLiteral("Параметры сервера ОФД"));
        if (ofdFile.isEmpty())
            return noFile(QStringLiteral("Параметры сервера ОФД"));
        if (fileKesh && !fileKesh->isFileExists(ofdFile) && fileKesh->creFileDflt(ofdFile) != 0)
            return 505;
    }
    mdlFile = fileOf(QStringLiteral("Модель"));
    qDebug().noquote() << cls + QStringLiteral("::init model:") << mdlFile;
    if (mdlFile.isEmpty())
        return noFile(QStringLiteral("Модель"));
    serFile = fileOf(QStringLiteral("Заводской номер"));
    if (serFile.isEmpty())
        return noFile(QStringLiteral("Заводской номер"));
    // The marked-goods table is listed only with a fiscal storage.
    if (flFN && !flDopPrn) {
        ktnFile = fileOf(QStringLiteral("Маркированные товары"));
        qDebug().noquote() << cls + QStringLiteral("::init ktn:") << ktnFile;
        if (ktnFile.isEmpty())
            return noFile(QStringLiteral("Маркированные товары"));
        if (fileKesh && !fileKesh->isFileExists(ktnFile) && !setKtnOptDflt())
            return 505;
    }
    // Only the name is taken here. The file itself is created in tabFromFile(), after getOpl() has
    // filled the names that go into it.
    if (!flDopPrn) {
        oplFile = fileOf(QStringLiteral("Названия оплат"));
        qDebug().noquote() << cls + QStringLiteral("::init opl:") << oplFile;
        if (oplFile.isEmpty())
            return noFile(QStringLiteral("Названия оплат"));
    }

    jsonChekPath = sobmPath + QStringLiteral("/log/%1/").arg(baseKey);
    jsonObrPath = srabPath + QStringLiteral("/jsonuf/");
    // Each receipt makes the folder again and fails on its own when it cannot.
    if (!mkpath(jsonChekPath))
        SysLog::logErrT(tr("Не создана папка чеков %1").arg(jsonChekPath));
    if (!QDir(jsonObrPath).exists()) {
        SysLog::logTabNoFile(tr("Образцы json для UF"));
        return 503;
    }

    stat(cls + QStringLiteral("::init"));
    ffdVersion = 1;
    if (getStatFN() != 0)
        SysLog::logErrT(tr("%1: статус ФН не прочитан.").arg(cls));
    const int zn = getZavNom();
    qDebug().noquote() << cls + QStringLiteral("::init zavnom:") << zn << serialNumber;
    setOption();
    qDebug().noquote() << cls + QStringLiteral("::init kvit:") << qrPrint << (!qrPrint && dopfiscReg == this);

    int rez = 0;
    // fmtFailStops() decides whether a faulty receipt format ends the start-up. In FrPOScenterUF
    // rcOf(1202) makes the code 257.
    if (fmtChk && !fmtChk->init(this, tr("фиск.регистратор"))) {
        if (fmtFailStops())
            return rcOf(1202);
        static_cast<void>(setError2(cls + QStringLiteral("::init:"), 1202, tr("Ошибки формата чека"))); // recorded; init goes on
    }
    if (fmtChk)
        fmtChk->setCp(cpl, cpb);
    // Sets the default names first; tabFromFile() then writes them to a new file or replaces them
    // with those read from an existing one.
    getOpl();
    if (!flDopPrn) {
        const int rc = tabFromFile(tr("Названия оплат"));
        qDebug().noquote() << cls + QStringLiteral("::init tabfromfile:") << rc;
        // The failure does not stop the start-up. Its message waits in lastMsgs, and a tax failure
        // further down adds its own without losing this one.
        if (rc != 0)
            rez = errToLastMsg(rc);
    }
    initSpsRaschUF();
    initPprUF();
    getItogiRegLoc();
    if (nalogi)
        nalogi->setSysNalogOblDflt(dopFlag);
    initSnoUF();
    const int nlg = setNalogi();
    qDebug().noquote() << cls + QStringLiteral("::init nalogi rc:") << nlg;
    if (nlg != 0)
        rez = errToLastMsg(nlg);
    qDebug().noquote() << cls + QStringLiteral("::init frlastfdnom rc:") << lastFdNom;

    // The pattern must match the whole name, so "frposcenteruf.*" leaves out
    // "dopfrposcenteruf.opt" and each register hands over only its own files.
    const QStringList names =
        QDir(srabPath + QStringLiteral("/prm")).entryList(QStringList{filePrefix + QStringLiteral(".*")}, QDir::Files);
    if (!names.isEmpty() && parmXml) {
        const TypeParmRez r = parmXml->parmListToXml(names);
        qDebug().noquote() << cls + QStringLiteral("::init sl rez:") << r.code << r.text;
    }
    qDebug().noquote() << cls + QStringLiteral("::init end:") << rez;
    return rez;
}

// The flag must be up before init() starts, since setFrParam(), init() and getVirtTabs() all
// branch on it.
int FrAtolUF::initDopPrn(TypeDopOborudDopPrnParam param)
{
    flDopPrn = true;
    return init(doFrParamToDopPrnParam(param));
}

int FrAtolUF::test(TypeDopOborudFrParam param, QString *)
{
    return init(param);
}

void FrAtolUF::setOption()
{
    if (!fileKesh)
        return;
    const QString r = QStringLiteral("0,r, ");
    auto text = [&](const char *field) {
        return fileKesh->getReprFromFile(optFile, 0, QString::fromUtf8(field), r).trimmed();
    };
    bool ok = false;
    progonLines = text("Прогон(строк)").toInt(&ok);
    if (!ok)
        progonLines = 1;
    const QString scpl = text("Обыкновенных символов в строке"), scpb = text("Жирных символов в строке");
    // A blank, non-numeric or zero field is replaced by the default, which is also written back to
    // the table. For ordinary characters "32" gives 32, while "0" gives 48 and stores 48.
    auto width = [&](const QString &t, const char *field, int dflt) {
        bool num = false;
        const int v = t.toInt(&num);
        if (num && v != 0)
            return v;
        // The default is used whether or not the table keeps it.
        if (!fileKesh->setIntToFile(optFile, 0, QString::fromUtf8(field), dflt))
            SysLog::logErrT(tr("Ошибка записи таблицы %1").arg(optFile));
        return dflt;
    };
    cpl = width(scpl, "Обыкновенных символов в строке", 48);
    cpb = width(scpb, "Жирных символов в строке", 24);
    qDebug().noquote() << cls + QStringLiteral("::setOption scpl scpb:") << scpl << scpb;
    // The lower bounds hold only for these two members: cpl 32 gives cplFld 40 and cpl 48 gives
    // 48, while fmtChk gets cpl without a bound.
    cplFld = qMax(cpl, 40);
    cpbFld = qMax(cpb, 20);
    if (fmtChk)
        fmtChk->setCp(cpl, cpb);
    qrSize = text("Размер QR-кода").toInt(&ok);
    if (!ok)
        qrSize = 6;
    qrPrint = text("Печать QR-кода") == QStringLiteral("+");
    djaNom = fileKesh->getIntFromFile(optFile, 0, QStringLiteral("Номер денежного ящика"));
    // The field holds "печатать чек" or "не печатать чек".
    chekShift = text("Печать чека закрытия смены") == QStringLiteral("печатать чек");
    qDebug().noquote() << cls + QStringLiteral("::setOption chekshift:") << chekShift
                       << text("Печать чека закрытия смены");
    // parmListToXml() is given bare file names here as in init(), so "/prm/" is cut out of a copy
    // and optFile itself stays whole.
    if (parmXml) {
        // A copy not written brings the old options back at the next start.
        const TypeParmRez rez = parmXml->parmListToXml(QStringList{QString(optFile).remove(QStringLiteral("/prm/"))});
        if (rez.code != 0)
            SysLog::logErrT(rez.text);
    }
}

// The file written from the description's default record.
static bool creDflt(BinTabDsr *dsr, const QString &file)
{
    if (!dsr || !fileKesh || file.isEmpty())
        return false;
    // The && order fixes the steps: attributes, then description, then the default record, and the
    // first failure stops the rest. The first two succeed with 0 or more, the last only with 0.
    return fileKesh->setFileAttrIfNew(file, dsr) >= 0 && fileKesh->setFileDsr(file, dsr) >= 0
           && fileKesh->creFileDflt(file) == 0;
}

bool FrAtolUF::setOptDflt()
{
    if (creDflt(optDsr, optFile))
        return true;
    SysLog::logErrT(QStringLiteral("Ошибка создания файла <%1%2/Опции>").arg(tabPrefix, drvName()));
    return false;
}

bool FrAtolUF::setKtnOptDflt()
{
    if (creDflt(ktnDsr, ktnFile))
        return true;
    SysLog::logErrT(QStringLiteral("Ошибка создания файла <%1%2/Маркированные товары>").arg(tabPrefix, drvName()));
    return false;
}

void FrAtolUF::getOpl()
{
    oplNames[0] = tr("НАЛИЧНЫЕ");
    const QString opl2 = nastrterm ? nastrterm->getChekForOPL2() : QString();
    oplNames[1] = opl2.isEmpty() ? tr("БЕЗНАЛИЧНЫЕ") : opl2;
    oplNames[2] = tr("ОПЛАТА3");
    oplNames[3] = tr("ОПЛАТА4");
}

bool FrAtolUF::writeOplFile()
{
    int err = 0;   // negative when every field was taken
    std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(oplDsr, oplNames, &err, true, nullptr, false));
    if (rec && fileKesh && fileKesh->setFile(oplFile, *rec))
        return true;
    SysLog::logErrT(QStringLiteral("Ошибка создания файла <%1%2/Названия оплат>").arg(tabPrefix, drvName()));
    return false;
}

int FrAtolUF::tabFromFile(QString tab)
{
    if (tab != tr("Названия оплат"))
        return 0;
    if (!fileKesh || oplFile.isEmpty())
        return 504;
    if (!fileKesh->isFileExists(oplFile) && !writeOplFile())
        return 504;
    // Starts at 1, so the name for cash is never taken from the file. An empty field keeps the
    // name from getOpl().
    for (int i = 1; i < 4; ++i) {
        const QString t = fileKesh->getReprFromFile(oplFile, i, QStringLiteral("оплата"), QStringLiteral("0,r, ")).trimmed();
        if (!t.isEmpty())
            oplNames[i] = t;
    }
    // The terminal setting wins over the file for the second name: with "КАРТА" in the file and
    // "БАНК" in the setting, oplNames[1] ends as "БАНК".
    const QString opl2 = nastrterm ? nastrterm->getChekForOPL2() : QString();
    if (!opl2.isEmpty())
        oplNames[1] = opl2;
    return 0;
}

void FrAtolUF::setDbgParm(int bits)
{
    // Only the lowest bit counts: 3 turns the trace on, 2 turns it off.
    dbg = bits & 1;
    // jsDbg needs a derived class too, recognised by the cls its constructor sets.
    jsDbg = dbg && cls != QStringLiteral("FrAtolUF");
    qDebug().noquote() << cls + QStringLiteral("::setDbgParm:") << bits << dbg << jsDbg;
}
