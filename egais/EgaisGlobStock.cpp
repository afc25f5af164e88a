// The shared objects of the EGAIS stock work: the hall and register-3
// directories, the rests requests, the write-off and mark-request templates.
#include "egais/EgaisGlob.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "settings/SettingsLookup.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QFileInfo>

// Fills the globals that the hall, register-3, rests and write-off code reads: table layouts
// looked up by name, file names and folders under srabPath, field descriptors and template texts.
// Three initialisers share the work, and each goes on after a failure and answers 1 at the end
// instead of 0, so one missing layout does not keep the other globals from being set. After a 1, a
// layout pointer may be null and a template empty, and users have to test for that. Layouts come
// through stockLayout, which needs tabDsr in place first; templates come through readTemplate.
BinTabDsr *pZalAlkBinDsr = nullptr;
QString kraZalAlkBinFn, kraZalAlkBinFfn, pivZalAlkBinFn, pivZalAlkBinFfn;
QString alkSkladOstDir, fb2Reg3TxtFfn;
BinTabDsr *pSoOstPoziciiDsr = nullptr;
QString alkSkladZoBinFfn;
QString reg3SpravDir;
BinTabDsr *pReg3AlkBinDsr = nullptr;
QString kraReg3AlkBinFn, kraReg3AlkBinFfn;
BinTabDsr *pReg3KraFb2BinDsr = nullptr;
BinTabDsr *pReg3MrkBinDsr = nullptr;
QString kraReg3MrkBinFn, kraReg3MrkBinFfn;
BinTabDsr *pZsZaprosiDsr = nullptr;
TypeKfxDescr *pZoZaprosiKfx = nullptr, *pSoZaprosiKfx = nullptr;
BinTabDsr *pZoOstPoziciiDsr = nullptr;
TypeKfxDescr *pZoOstatkiKfx = nullptr, *pSoOstatkiKfx = nullptr;
BinTabDsr *pAlkOptVtDsr = nullptr;
QString alkOptVtFn;
QString fnreg3spisakt, ObrReg3SpisAkt;
EgaisObrProd ObrProdUL, ObrProdTS, ObrProdFO, ObrProdULM, ObrProdTSM, ObrProdFOM;
EgaisObrProdPoz ObrProdPoz, ObrProdPozM;
QString ObrMark;
BinTabDsr *pReg3MrkAktDsr = nullptr;
QString fb2MrkDir, fb2mrkzapr;

namespace {

// Null while tabDsr is not set, so callers test one pointer both for a missing layout and for
// layouts not loaded at all.
BinTabDsr *stockLayout(const QString &name)
{
    return tabDsr ? tabDsr->getBinTabDsr(name) : nullptr;
}

// A directory file under its full name (created empty when missing) and
// under its short name, neither of them cached; false when it is missing
// and cannot be created.
bool bindDirectory(BinTabDsr *dsr, const QString &fn, const QString &ffn)
{
    // Not counted as a failure here: need() has already reported a missing layout before the
    // binding is tried.
    if (!fileKesh || !dsr)
        return true;
    EgaisGlob::regFile(ffn, dsr);
    EgaisGlob::regFile(fn, dsr, false, false);
    // The order matters: a file that exists is left as it is, since resetFile is reached only when
    // the file is missing and its folder has been made.
    return QFileInfo::exists(ffn) || (mkpath(QFileInfo(ffn).path()) && fileKesh->resetFile(ffn) >= 0);
}

} // namespace

int EgaisGlob::initGlobObj()
{
    int rc = 0;
    // Hands the pointer back unchanged, null included, so it can wrap a lookup inside an
    // assignment. The lambdas share rc by reference and only ever raise it to 1; a later success
    // does not hide an earlier failure.
    const auto need = [&](BinTabDsr *dsr, const QString &text) {
        if (!dsr) {
            lastMsg(1, text);
            rc = 1;
        }
        return dsr;
    };
    const auto makeDir = [&](const QString &dir) {
        if (!mkpath(dir)) {
            lastMsg(1, QStringLiteral("Ошибка создания папки %1").arg(dir));
            rc = 1;
        }
    };
    // The names are assigned before the binding is tried, so they are set even when the layout is
    // missing. The short name starts with a slash and is appended to srabPath as it stands.
    const auto file = [&](BinTabDsr *dsr, QString *fn, QString *ffn, const QString &shortName) {
        *fn = shortName;
        *ffn = srabPath + shortName;
        if (!bindDirectory(dsr, *fn, *ffn)) {
            lastMsg(1, QStringLiteral("Не создан файл %1.").arg(*ffn));
            rc = 1;
        }
    };
    // The descriptor is allocated on the first run only; a repeated initGlobObj passes the same
    // object to creKfxDescr, and pointers taken earlier stay valid. With no table layout the
    // object exists but is not filled, and rc becomes 1.
    const auto descr = [&](TypeKfxDescr **kfx, const QString &rel, BinTabDsr *tab, const QString &suffix) {
        if (!*kfx)
            *kfx = new TypeKfxDescr;
        if (!tab || !creKfxDescr(rel, *kfx, tab, suffix))
            rc = 1;
    };

    pZalAlkBinDsr = need(stockLayout(QStringLiteral("ЕГАИС/Справочник алкоголя и пива")),
                         QStringLiteral("Нет описателя файла справочников: ЕГАИС/Справочник алкоголя и пива."));
    // Both directories have one record layout and differ only in the file.
    file(pZalAlkBinDsr, &kraZalAlkBinFn, &kraZalAlkBinFfn, QStringLiteral("/ostalk/zalsprav/kra.bin"));
    file(pZalAlkBinDsr, &pivZalAlkBinFn, &pivZalAlkBinFfn, QStringLiteral("/ostalk/zalsprav/piv.bin"));

    alkSkladOstDir = srabPath + QStringLiteral("/ostalk/alkskladost/");
    makeDir(alkSkladOstDir);
    // Only the name is set here; the file itself is not created.
    fb2Reg3TxtFfn = alkSkladOstDir + QStringLiteral("fb2reg3.txt");

    const QString soPozName = QStringLiteral("ЕГАИС/Алкоголь/Склад/Запрос остатков/Позиции");
    const QString soPozMsg = QStringLiteral("Нет описателя файлов позиций: %1.").arg(soPozName);
    pSoOstPoziciiDsr = need(stockLayout(soPozName), soPozMsg);
    alkSkladZoBinFfn = alkSkladOstDir + QStringLiteral("ost.bin");
    // Registered under the full name only, and not created here, unlike the directories that go
    // through file().
    if (pSoOstPoziciiDsr && fileKesh)
        EgaisGlob::regFile(alkSkladZoBinFfn, pSoOstPoziciiDsr);

    reg3SpravDir = srabPath + QStringLiteral("/ostalk/reg3sprav/");
    makeDir(reg3SpravDir);
    // "Cправочник" begins with the Latin C in these three names.
    const auto reg3 = [&](const char *name) {
        // The name is a lookup key, so its letters must match the table description exactly:
        // retyping the first letter in Cyrillic gives another key. fromUtf8 is needed because the
        // names arrive as plain char literals.
        const QString table = QStringLiteral("ЕГАИС/") + QString::fromUtf8(name);
        return need(stockLayout(table), QStringLiteral("Нет описателя файла %1.").arg(table));
    };
    pReg3AlkBinDsr = reg3("Склад/Cправочник алкоголя");
    file(pReg3AlkBinDsr, &kraReg3AlkBinFn, &kraReg3AlkBinFfn, QStringLiteral("/ostalk/reg3sprav/kra.bin"));
    pReg3KraFb2BinDsr = reg3("Cправочник название+справкаБ+состояние");
    pReg3MrkBinDsr = reg3("Склад/Cправочник марок");
    file(pReg3MrkBinDsr, &kraReg3MrkBinFn, &kraReg3MrkBinFfn, QStringLiteral("/ostalk/reg3sprav/mrk.bin"));

    pZsZaprosiDsr = need(stockLayout(QStringLiteral("ЕГАИС/Алкоголь/Запрос остатков/Запросы")),
                         QStringLiteral("Нет описателя файла остатков: ЕГАИС/Алкоголь/Запрос остатков/Запросы."));
    // The hall and store requests share the layout pZsZaprosiDsr and differ in the relation name.
    // protVerTtn goes in as the suffix, so it must be set before this method runs.
    descr(&pZoZaprosiKfx, QStringLiteral("ЕГАИС/Алкоголь/Зал/Запрос остатков/Запросы/Редукция"), pZsZaprosiDsr,
          protVerTtn);
    descr(&pSoZaprosiKfx, QStringLiteral("ЕГАИС/Алкоголь/Склад/Запрос остатков/Запросы/Редукция"), pZsZaprosiDsr,
          protVerTtn);
    const QString zoPozName = QStringLiteral("ЕГАИС/Алкоголь/Зал/Запрос остатков/Позиции");
    pZoOstPoziciiDsr = need(stockLayout(zoPozName), QStringLiteral("Нет описателя файлов позиций: %1.").arg(zoPozName));
    pSoOstPoziciiDsr = need(stockLayout(soPozName), soPozMsg);
    descr(&pZoOstatkiKfx, zoPozName + QStringLiteral("/Редукция"), pZoOstPoziciiDsr, QString());
    descr(&pSoOstatkiKfx, soPozName + QStringLiteral("/Редукция"), pSoOstPoziciiDsr, QString());

    const QString vtName = QStringLiteral("Опции вскрытия тары");
    pAlkOptVtDsr = need(stockLayout(QStringLiteral("ЕГАИС/") + vtName),
                        QStringLiteral("Нет описателя файла опций вскрытия тары: ЕГАИС/%1.").arg(vtName));
    bool fnOk = false;
    // Without a layout setFnDflt is not called and fnOk stays false, so the one test below covers
    // both a missing layout and a missing name.
    alkOptVtFn = pAlkOptVtDsr ? setFnDflt(QStringLiteral("ЕГАИС/"), vtName, &fnOk) : QString();
    if (!fnOk) {
        // Whatever setFnDflt returned is dropped, so no later code opens a file under a name that
        // was not accepted.
        alkOptVtFn.clear();
        lastMsg(1, QStringLiteral("Нет имени файла опций вскрытия тары: ЕГАИС/%1.").arg(vtName));
        rc = 1;
    } else if (fileKesh) {
        EgaisGlob::regFile(alkOptVtFn, pAlkOptVtDsr, true, false);
        // Defaults are written only when there is no file yet; options already stored are kept.
        if (!fileKesh->isFileExists(alkOptVtFn) && fileKesh->creFileDflt(alkOptVtFn) != 0) {
            lastMsg(1, QStringLiteral("Не создан файл опций вскрытия тары %1.").arg(alkOptVtFn));
            rc = 1;
        }
    }

    fnreg3spisakt = QStringLiteral("reg3_spisaniem_akt_v3.txt");
    ObrReg3SpisAkt = readTemplate(fnreg3spisakt, &rc);
    return rc;
}

// Sets *rc to 1 on failure and otherwise leaves it alone, so a caller can run many reads through
// one rc. rc must not be null. readXmlObr treats an empty file as a missing one, so the returned
// text is empty exactly when the read failed.
QString EgaisGlob::readTemplate(const QString &name, int *rc)
{
    bool ok = false;
    const QString text = readXmlObr(name, &ok);
    if (!ok) {
        lastMsg(1, QStringLiteral("Ошибка чтения файла <%1>").arg(name));
        *rc = 1;
    }
    return text;
}

int EgaisGlob::initObrProd()
{
    int rc = 0;
    const QString rel = QStringLiteral("ЕГАИС/Алкоголь/Запрос остатков/Позиции/Образцы");
    const auto kind = [&](const char *k) {
        bool found = false;
        const QString fields = TypeKfxDescr::creXmlFld(rel, QLatin1String(k), &found);
        if (!found)
            rc = 1;
        // The object is built even when the relation was not found; only rc tells of it.
        return EgaisObrProd(fields);
    };
    ObrProdUL = kind("UL");
    ObrProdTS = kind("TS");
    ObrProdFO = kind("FO");
    // The variants with marks are derived from the three objects above, which must therefore be
    // assigned first.
    ObrProdULM = ObrProdUL.withMarks();
    ObrProdTSM = ObrProdTS.withMarks();
    ObrProdFOM = ObrProdFO.withMarks();

    ObrMark = readTemplate(QStringLiteral("zal_spisanie_mark.txt"), &rc);
    const auto set = [&](EgaisObrProdPoz *poz, const QString &pre, const QString &akt) {
        // The name is the prefix plus the kind: "zal_spisanie_pos" with "UL.txt" reads
        // zal_spisanie_posUL.txt. Each set takes four templates, three for positions and one for
        // the act.
        poz->obrPozUL = readTemplate(pre + QStringLiteral("UL.txt"), &rc);
        poz->obrPozTS = readTemplate(pre + QStringLiteral("TS.txt"), &rc);
        poz->obrPozFO = readTemplate(pre + QStringLiteral("FO.txt"), &rc);
        // The act's file name is kept even when reading its text fails on the next line.
        poz->obrAktFn = akt;
        poz->obrAkt = readTemplate(akt, &rc);
    };
    set(&ObrProdPoz, QStringLiteral("zal_spisaniebm_pos"), QStringLiteral("zal_spisaniebm_akt_v2.txt"));
    set(&ObrProdPozM, QStringLiteral("zal_spisanie_pos"), QStringLiteral("zal_spisaniem_akt_v2.txt"));
    return rc;
}

// A missing layout does not end the method: the folder and the template are still set up, and the
// result is 1.
int EgaisGlob::initGetMrk()
{
    int rc = 0;
    pReg3MrkAktDsr = stockLayout(QStringLiteral("ЕГАИС/Запрос марок/Запросы"));
    if (!pReg3MrkAktDsr) {
        lastMsg(1, QStringLiteral("Нет описателя файла ЕГАИС/Запрос марок/Запросы."));
        rc = 1;
    }
    fb2MrkDir = srabPath + QStringLiteral("/ostalk/fb2mrk/");
    if (!mkpath(fb2MrkDir)) {
        lastMsg(1, QStringLiteral("Ошибка создания папки %1").arg(fb2MrkDir));
        rc = 1;
    }
    fb2mrkzapr = readTemplate(QStringLiteral("fb2mark.txt"), &rc);
    return rc;
}
