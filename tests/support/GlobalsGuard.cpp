/*
 * Gives a test its own values of the program's globals: the constructor copies each listed
 * variable, then points the work and exchange folders into a temporary directory, and the
 * destructor puts the copies back. The saves are closures in one list, run from last to first. A
 * global that is not listed here keeps the value a test gave it, unless the test calls keep on it
 * before the change.
 */
#include "support/GlobalsGuard.h"

#include "common/CodePages.h"
#include "common/Globals.h"
#include "common/NetObmen.h"
#include "common/SysLog.h"
#include "common/MoneyArith.h"
#include "admin/KasAdmRpt.h"
#include "admin/Reports.h"
#include "directories/LastTellor.h"
#include "directories/SpravKas.h"
#include "directories/SpravTov.h"
#include "directories/SpravWgtBar.h"
#include "fiscal/Skidka.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisDocums.h"
#include "egais/EgaisGlob.h"
#include "egais/EgaisPrihAlk.h"
#include "egais/EgaisTellor.h"
#include "exchange/DusDarizad.h"
#include "exchange/korvex/DusKorvex.h"
#include "exchange/DusZelmar.h"
#include "net/Obmen.h"
#include "net/ObmenFtp.h"
#include "fiscal/AgtPrd.h"
#include "fiscal/FdFormat.h"
#include "fiscal/FiscReg.h"
#include "fiscal/FrHelpers.h"
#include "directories/Nalogi.h"
#include "journal/Jrn.h"
#include "journal/JrnFromLog.h"
#include "journal/JrnSmen.h"
#include "marking/DomNom1.h"
#include "marking/KtnPrd.h"
#include "exchange/DusKorvexFtp.h"
#include "exchange/ThrDusKorvexFtp.h"
#include "settings/KasStyleSource.h"
#include "settings/NastrTerm.h"
#include "settings/ParmXml.h"
#include "settings/SfpBar.h"
#include "settings/SfpSlf.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"

#include "common/ForeignGround.h"

#include <QDir>

namespace z7test {

GlobalsGuard::GlobalsGuard()
{
    // The constant tables first, so they are kept as set rather than made
    // again by every test.
    setRaznConst();
    // common/Globals.h
    keep(srabPath); keep(sobmPath);
    keep(codecUTF8); keep(codecW1251); keep(codecI866); keep(codecKOI8R);
    keep(rez_firstrec); keep(rez_lastrec); keep(rez_allrecs); keep(rez_allneq);
    keep(cmp_beg); keep(cmp_mid); keep(case_insens); keep(case_sens);
    keep(psDig); keep(isNetZapr);
    keep(dk_width); keep(dk_height); keep(dk2_width); keep(dk2_height); keep(dk_type);
    keep(lastTabErr); keep(dbgVariant); keep(flDbgVariant); keep(flAndrDbg);
    keep(listAlgRef); keep(listAlgFlag); keep(pkeyname); keep(pkeyval); keep(pUprKey); keep(pMdfKey);
    keep(kbkeylist);
    keep(dpSumma); keep(dpKolvo); keep(dpRubli); keep(dpKopejki);
    // Both the pointer and the object behind it are saved. The second closure refers to that
    // object and not to the pointer, so the object must still exist when the guard goes.
    if (dpRubli)
        keep(*dpRubli);
    if (dpKopejki)
        keep(*dpKopejki);
    keep(chasForUtc); keep(uprotocol); keep(uPjccDbg);
    // The list holds addresses, so keep(*f) binds to the flag itself and not to the loop variable,
    // which is gone when the closures run.
    for (bool *f : {&flDbg, &flVzvDbg, &flTmpDbg, &flDopPrnDbg, &flKeyDbg, &flKeyOperDbg, &flPjccDbg,
                    &flSupDbg, &flJrnDbg, &flTovDbg, &flDbgDbg, &flKegDbg, &flActDbg, &flCmprDbg,
                    &flKasDbg, &flKasDbg18})
        keep(*f);
    keep(flTsDbg);
    // network exchange switches
    keep(ftpNetObmenFl); keep(ftpNetObmenName); keep(httpNetObmenFl); keep(httpNetObmenName);
    keep(httpDezObmenFl); keep(httpDezObmenName); keep(httpNetBlkOffFl);
    // log state
    keep(SysLog::lastLogText); keep(SysLog::errPrefix); keep(SysLog::flLogOk); keep(SysLog::flToLog);
    keep(SysLog::flLoadMsg); keep(SysLog::loadMsgList);
    // the model's objects a test puts its own in place of; the registries
    // that are built once and shared (tabDsr, xmlParser, pnumToText) stay
    keep(fileKesh); keep(sysAdm); keep(parmXml); keep(nastrterm);
    keep(spravtov); keep(pduskorvex); keep(pduszelmar); keep(jrnsmen);
    keep(spravkas); keep(spravwgtbar); keep(lastTellor); keep(skidka);
    keep(fiscReg); keep(dopfiscReg); keep(lastFrStat); keep(doplastFrStat); keep(tipFr); keep(tipFrDop);
    keep(curFr); keep(curDopFr); keep(flDopFrOk); keep(flDopFrInit); keep(enFrDbg); keep(frErrCaseHook);
    keep(nalogi); keep(pagtprd); keep(pfdformat); keep(jrn); keep(pjrnfromlog); keep(pktnprd); keep(pdomnom1);
    keep(sfpslf); keep(sfpbar); keep(kasStyleSource);
    keep(pthrdkvftp); keep(pdkvftp); keep(pdusdarizad); keep(pobmftp); keep(obmen);
    keep(kasadmrpt); keep(reports);
    keep(pegaisdocs); keep(pegaisadm); keep(pegaisglob); keep(pegaiskas); keep(pegaisprihalk);
    keep(kolvoScaleSource);
    // the installation and the screen as the start-up read them
    keep(workModeName); keep(workModeAddress); keep(lastInsertUSBDev); keep(egaisInUse); keep(uprgRegim);
    keep(dp_cl); keep(dp_width); keep(dp_height); keep(dp_lp); keep(dp_type);
    if (term_type)
        keep(*term_type);
    if (sappPath)
        keep(*sappPath);

    // The work folder and the exchange folder of this test alone.
    srabPath = dir.path();
    // Both folders are set only after the saves above; set earlier, the temporary paths would be
    // saved as the old values.
    sobmPath = dir.path() + QStringLiteral("/obmen");
    for (const char *sub : {"/prm", "/dat", "/obmen"})
        QDir().mkpath(dir.path() + QLatin1String(sub));
    // Named as foreign ground, as the start-up names it.
    const QString oldExchange = ForeignGround::exchangeFolder();
    // The first entry is dropped when an exchange folder is set, as it stands for that folder;
    // otherwise the restore would name the exchange folder as a stick too.
    QStringList oldSticks = ForeignGround::foreignFolders();
    if (!oldExchange.isEmpty())
        oldSticks.removeFirst();
    // The closure holds copies of the old names, taken before the new exchange folder is set
    // below.
    restorers.push_back([oldExchange, oldSticks] {
        ForeignGround::setExchangeFolder(oldExchange);
        ForeignGround::setStickFolders(oldSticks);
    });
    ForeignGround::setExchangeFolder(sobmPath);
}

GlobalsGuard::~GlobalsGuard()
{
    // Last saved, first restored: a variable kept twice, here and again by a test, ends with its
    // oldest value. The temporary folder is a member, so it is removed after this body, when
    // srabPath and sobmPath no longer point into it.
    for (auto it = restorers.rbegin(); it != restorers.rend(); ++it)
        (*it)();
}

QString GlobalsGuard::path(const QString &rel) const
{
    // QTemporaryDir::filePath refuses absolute names, so a leading slash is joined by hand:
    // /prm/x.bin and prm/x.bin give the same file.
    return rel.startsWith(QLatin1Char('/')) ? dir.path() + rel : dir.filePath(rel);
}

} // namespace z7test
