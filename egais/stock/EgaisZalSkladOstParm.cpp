// The stock object's fixed folders, files, layouts and options of the "alk"
// families, the place switch, and the repairs run at every start.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "egais/EgaisGlob.h"
#include "journal/JCCRepr.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDir>
#include <QFileInfo>

namespace {

const int kVtChekCapacity = 5000;

} // namespace

// Recreates an acts file with exactly one default record. The layout is bound first, then the file
// is emptied, the record appended and, with noAct, its number set to the placeholder text. The
// chain stops at the first failure, and a null fileKesh counts as one, so true means that all the
// steps succeeded.
bool EgaisZalSkladOst::resetActsFile(const QString &ffn, BinTabDsr *dsr, bool noAct)
{
    bindFile(ffn, dsr);
    if (fileKesh && fileKesh->resetFile(ffn) >= 0 && fileKesh->dobavRecDflt(ffn, 1) == 0
        && (!noAct || fileKesh->setReprToFile(ffn, 0, QStringLiteral("ном.док."), QStringLiteral("нет акта"))))
        return true;
    lastMsg(1, QStringLiteral("Не создан файл актов %1.").arg(ffn));
    return false;
}

// The result of mkpath is not used; what counts is whether a folder stands at that path
// afterwards. A folder that was already there is therefore fine, while a plain file of the same
// name is an error.
bool EgaisZalSkladOst::makeDir(const QString &dir)
{
    QDir().mkpath(dir);
    if (!QFileInfo(dir).isDir()) {
        lastMsg(1, QStringLiteral("Ошибка создания папки %1").arg(dir));
        return false;
    }
    return true;
}

// Sets the paths, layouts and options that do not depend on the chosen place; alkSetParm later
// picks among them, so this has to run first. The pZoOstPoziciiDsr and pZsZaprosiDsr layouts are
// only used here and must be loaded before. The first failure returns 1 and leaves the members
// after that point unset or at their earlier values.
int EgaisZalSkladOst::alkInitParm()
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkInitParm:"));
    const QString noAkt = QStringLiteral("ЕГАИС. Нет описателя файла актов: %1.");
    if (!(zalSpravDsr = need(QStringLiteral("ЕГАИС/Справочник алкоголя и пива"),
                             QStringLiteral("ЕГАИС. Нет описателя файла справочников: "
                                            "ЕГАИС/Справочник алкоголя и пива."))))
        return 1;
    zalSpravKraFfn = srabPath + QStringLiteral("/ostalk/zalsprav/kra.bin");
    zalSpravPivFfn = srabPath + QStringLiteral("/ostalk/zalsprav/piv.bin");
    zalSpravDir = srabPath + QStringLiteral("/ostalk/zalsprav/");
    QDir().mkpath(zalSpravDir);
    bindFile(zalSpravKraFfn, zalSpravDsr, true);
    // The same layout is bound a second time under the path without srabPath, so the directory has
    // its layout under the short name as well as the full one.
    bindFile(QStringLiteral("/ostalk/zalsprav/kra.bin"), zalSpravDsr);
    bindFile(zalSpravPivFfn, zalSpravDsr, true);
    bindFile(QStringLiteral("/ostalk/zalsprav/piv.bin"), zalSpravDsr);
    if (!(alkVzalDsr = need(QStringLiteral("ЕГАИС/Алкоголь/Перем. в торг. зал"),
                            QStringLiteral("ЕГАИС. Нет описателя файла актов перем.в торг.зал: "
                                           "ЕГАИС/Алкоголь/Акты перем.в торг.зал."))))
        return 1;
    if (!(alkSpisAktDsr = need(QStringLiteral("ЕГАИС/Алкоголь/Зал/Списание/Акт"),
                               noAkt.arg(QStringLiteral("ЕГАИС/Алкоголь/Зал/Списание/Акт")))))
        return 1;
    // The list of write-off acts gets its own copy of the single act's layout with the row count
    // at 0, so the two keep separate row counts. The delete frees the copy of an earlier call.
    delete alkSpisAktiDsr;
    alkSpisAktiDsr = new BinTabDsr(*alkSpisAktDsr);
    alkSpisAktiDsr->rows = 0;
    if (!(vtTovDsr = need(QStringLiteral("ЕГАИС/Вскрытие тары/Товары"),
                          noAkt.arg(QStringLiteral("ЕГАИС/Вскрытие тары/Товары")))))
        return 1;
    // Both fields are looked up once and kept as pointers. A layout without either of them stops
    // the start here, so code that runs after a successful start can rely on the two pointers.
    vtBarFld = TabDsr::getTabFld(vtTovDsr, QStringLiteral("штрихкод"));
    vtKolFld = TabDsr::getTabFld(vtTovDsr, QStringLiteral("кол-во"));
    if (!vtBarFld || !vtKolFld) {
        lastMsg(1, noAkt.arg(QStringLiteral("ЕГАИС/Вскрытие тары/Товары")));
        return 1;
    }
    if (!(vtMrkDsr = need(QStringLiteral("ЕГАИС/Вскрытие тары/Марки"),
                          noAkt.arg(QStringLiteral("ЕГАИС/Вскрытие тары/Марки")))))
        return 1;

    alkSkladOstDir = srabPath + QStringLiteral("/ostalk/alkskladost/");
    alkZalOstDir = srabPath + QStringLiteral("/ostalk/alkzalost/");
    // zalSpravDir was created above without a check; the makeDir call here is what turns a failure
    // into a message and an error.
    if (!makeDir(alkSkladOstDir) || !makeDir(alkZalOstDir) || !makeDir(zalSpravDir))
        return 1;

    reg3SpravDir = srabPath + QStringLiteral("/ostalk/reg3sprav/");
    if (!makeDir(reg3SpravDir))
        return 1;
    if (!(reg3SpravDsr = need(QStringLiteral("ЕГАИС/Склад/Cправочник алкоголя"),
                              QStringLiteral("ЕГАИС. Нет описателя файла ЕГАИС/Склад/Cправочник алкоголя."))))
        return 1;
    reg3SpravKraFfn = reg3SpravDir + QStringLiteral("kra.bin");
    bindFile(reg3SpravKraFfn, reg3SpravDsr, true);
    bindFile(QStringLiteral("/ostalk/vsprav/kra.bin"), reg3SpravDsr);
    if (!(reg3MrkDsr = need(QStringLiteral("ЕГАИС/Склад/Cправочник марок"),
                            QStringLiteral("ЕГАИС. Нет описателя файла ЕГАИС/Склад/Cправочник марок."))))
        return 1;
    reg3SpravMrkFfn = reg3SpravDir + QStringLiteral("mrk.bin");
    bindFile(reg3SpravMrkFfn, reg3MrkDsr, true);
    bindFile(QStringLiteral("/ostalk/skladsprav/mrk.bin"), reg3MrkDsr);
    fb2Reg3TxtFfn = alkSkladOstDir + QStringLiteral("fb2reg3.txt");
    fb2MrkDir = srabPath + QStringLiteral("/ostalk/fb2mrk/");
    if (!makeDir(fb2MrkDir))
        return 1;

    alkVzAktiFfn = alkSkladOstDir + QStringLiteral("vzakti.bin");
    bindFile(alkVzAktiFfn, alkVzalDsr);
    // Each row pairs a path member with its file name, and the loop fills the member and binds the
    // file. All these tables share the rests layout of the sales room, so another file of that
    // kind needs just one more row.
    const struct {
        QString *ffn;
        const char *name;
    } zal[] = {{&zalOstFfn, "ost.bin"},        {&pivOstFfn, "pivost.bin"},   {&kraOstFfn, "kraost.bin"},
               {&pivoInvFfn, "pivoinv.bin"},   {&pivoSpisInvFfn, "pivospisinv.bin"},
               {&pivoProdFfn, "pivoprod.bin"}, {&pivoSpisProdFfn, "pivospisprod.bin"}};
    for (const auto &z : zal) {
        *z.ffn = alkZalOstDir + QString::fromUtf8(z.name);
        bindFile(*z.ffn, pZoOstPoziciiDsr);
    }
    alkSkladZoAktiFfn = alkSkladOstDir + QStringLiteral("zoakti.bin");
    alkZalZoAktiFfn = alkZalOstDir + QStringLiteral("zoakti.bin");
    pivoInvAktiFfn = alkZalOstDir + QStringLiteral("pivoinvakti.bin");
    for (const QString &f : {alkSkladZoAktiFfn, alkZalZoAktiFfn, pivoInvAktiFfn})
        bindFile(f, pZsZaprosiDsr);
    pivoSpisInvAktiFfn = alkZalOstDir + QStringLiteral("pivospisinvakti.bin");
    pivoSpisProdAktiFfn = alkZalOstDir + QStringLiteral("pivospisprodakti.bin");
    bindFile(pivoSpisInvAktiFfn, alkSpisAktiDsr);
    bindFile(pivoSpisProdAktiFfn, alkSpisAktiDsr);
    avtProtFfn = srabPath + QStringLiteral("/ostalk/alkprotavtzapr.txt");
    avtStatFfn = srabPath + QStringLiteral("/ostalk/alkstatavtzapr.txt");
    avt.avtProtFfn = avtProtFfn;
    avt.avtStatFfn = avtStatFfn;

    // The archive paths are joined without a separator, so the exchange folder has to end with a
    // slash; the fallback adds it to sobmPath. "/x/" then gives "/x/ostalk/alkvskrtari/".
    const QString obm = pegaisglob ? pegaisglob->obmEgaisDir : sobmPath + QLatin1Char('/');
    vtDir = srabPath + QStringLiteral("/ostalk/alkvskrtari/");
    vtArhDir = obm + QStringLiteral("ostalk/alkvskrtari/");
    vtErrDir = obm + QStringLiteral("ostalk/alkvskrtarierr/");
    if (!makeDir(vtDir) || !makeDir(vtArhDir) || !makeDir(vtErrDir))
        return 1;
    // Without pegaisglob the default passed by the caller is the value, so the settings below are
    // defined in either case.
    const auto option = [](const QString &name, const QString &dflt) {
        return pegaisglob ? pegaisglob->getVtOption(name, dflt) : dflt;
    };
    vtSpisOpt = option(QStringLiteral("списание"), QStringLiteral("по вскрытию тары"));
    vtReg3Only = option(QStringLiteral("поиск марки только в регистре 3"), QStringLiteral("-")) == QLatin1String("+");
    vtAvtArh =
        option(QStringLiteral("автомат. архивация подтверждённых актов"), QStringLiteral("-")) == QLatin1String("+");
    vtProsmProvOpt = option(QStringLiteral("просмотр: проверка списания"), QStringLiteral("Выбор из меню"));
    vtProsmPovtOpt = option(QStringLiteral("просмотр: повторное списание"), QStringLiteral("Выбор из меню"));
    // The setting is text: " 3 " gives 3 after trimming, while a value that is not a number gives
    // 0 and not the default of 1. The period below is read the same way.
    vtFb2ZaprKol = option(QStringLiteral("запрос марок по справке Б: количество запросов"), QStringLiteral("1"))
                       .trimmed()
                       .toInt();
    vtFb2ZaprPer =
        option(QStringLiteral("запрос марок по справке Б: периодичность проверки(сек.)"), QStringLiteral("1"))
            .trimmed()
            .toInt();
    // The write-off mode decides which acts list is used: "по вскрытию тары" gives vakti.bin, any
    // other value sakti.bin. Changing the option therefore switches to the other list and leaves
    // the rows of the first one where they are.
    vtPrefix = vtSpisOpt == QStringLiteral("по вскрытию тары") ? QStringLiteral("v") : QStringLiteral("s");
    vtAktiFfn = vtDir + QStringLiteral("%1akti.bin").arg(vtPrefix);
    bindFile(vtAktiFfn, alkSpisAktiDsr);

    // The state groups overlap. "акт не принят" and "акт не проведён" are both final and open to a
    // repeat, aktStatProveden is a part of aktStatKonec, and aktStatVrabote a part of
    // aktStatPovtor. A state found in one group may thus be in another, and a changed wording has
    // to be changed in each group that has it.
    aktStatKonec = QStringList{QStringLiteral("акт не принят"), QStringLiteral("акт проведён"),
                               QStringLiteral("акт не проведён"),
                               QStringLiteral("акт проведён, остатки скорректированы")};
    aktStatOtpravlen = QStringList{QStringLiteral("квитанция получена"), QStringLiteral("акт отправлен"),
                                   QStringLiteral("акт принят")};
    aktStatPovtor = QStringList{QStringLiteral("в работе"), QStringLiteral("акт не принят"),
                                QStringLiteral("акт не проведён"), QStringLiteral("ошибка при передаче")};
    aktStatProveden =
        QStringList{QStringLiteral("акт проведён"), QStringLiteral("акт проведён, остатки скорректированы")};
    aktStatVrabote = QStringList{QStringLiteral("в работе"), QStringLiteral("ошибка при передаче")};

    if (!(pivTovDsr = need(QStringLiteral("ЕГАИС/Списание пива по журналу смены/Товары"),
                           noAkt.arg(QStringLiteral("ЕГАИС/Списание пива по журналу смены/Товары")))))
        return 1;
    pivSmenDir = srabPath + QStringLiteral("/ostalk/alkpivsmen/");
    pivSmenArhDir = obm + QStringLiteral("ostalk/alkpivsmen/");
    if (!makeDir(pivSmenDir) || !makeDir(pivSmenArhDir))
        return 1;
    // The first prefix gives sakti.bin, a name the container list can have too; the separate
    // folder keeps the two files apart.
    pivPrefix = QStringLiteral("s");
    pivPrefix2 = QStringLiteral("e");
    pivAktiFfn = QStringLiteral("%1%2akti.bin").arg(pivSmenDir, pivPrefix);
    bindFile(pivAktiFfn, alkSpisAktiDsr);
    // what went to the archives is the program's own record from the first
    // start on, before others may lay names there
    pivArhFirst();
    vtArhFirst();

    if (!(invTovDsr = need(QStringLiteral("ЕГАИС/Частичная инвентаризация/Товары"),
                           noAkt.arg(QStringLiteral("ЕГАИС/Частичная инвентаризация/Товары")))))
        return 1;
    invDir = srabPath + QStringLiteral("/ostalk/alkpivinv/");
    invArhDir = obm + QStringLiteral("ostalk/alkpivinv/");
    if (!makeDir(invDir) || !makeDir(invArhDir))
        return 1;

    // vtChek is deleted before vtRepr because init handed it the vtRepr pointer; both are then
    // made anew, so a repeated call does not leak the old pair.
    delete vtChek;
    delete vtRepr;
    vtRepr = new JCCRepr();
    vtChek = new JrnCurCh();
    // The receipt takes its record length from the journal, so jrn must exist by now. On failure
    // both pointers are set to null, which keeps a later call from deleting them twice.
    if (!jrn || !vtChek->init(jrn->recLen, kVtChekCapacity, vtRepr, QStringLiteral("EgaisZalSkladOst"), 0)) {
        delete vtChek;
        delete vtRepr;
        vtChek = nullptr;
        vtRepr = nullptr;
        lastMsg(1, QStringLiteral("ЕГАИС. Вскрытие тары: Ошибки инициализации текущего чека"));
        return 1;
    }
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::/alkInitParm:"));
    return 0;
}

// Points the shared members at the files and layouts of the place in alkMesto, with alkSpravVid
// and alkSpisVid choosing among the sales room files. It has to be called again after any of the
// three changes, since the members are copies of the choice and do not follow it.
int EgaisZalSkladOst::alkSetParm()
{
    SysLog::logText(
        QStringLiteral("EgaisZalSkladOst::alkSetParm: %1 %2 %3").arg(alkMesto, alkSpravVid, alkVzAktiFfn));
    // The transfer acts file comes back with its placeholder record; one
    // that cannot be written is a failure of the step.
    if (fileKesh && !QFileInfo::exists(alkVzAktiFfn) && !resetActsFile(alkVzAktiFfn, alkVzalDsr, true))
        return 1;
    // The warehouse branch returns early and sets just the members it needs: the write-off names,
    // alkOstFfn and the field shortcuts keep their earlier values. The directory is switched only
    // for "Регистр 3"; another alkSpravVid leaves spravFfn and spravDsr as they were.
    if (alkMesto == QStringLiteral("Склад")) {
        ostPozDsr = pSoOstPoziciiDsr;
        alkOstDir = alkSkladOstDir;
        docShop.clear();
        docShopV2 = QStringLiteral("_v2");
        alkZoAktiFfn = alkSkladOstDir + QStringLiteral("zoakti.bin");
        bindFile(alkZoAktiFfn, pZsZaprosiDsr);
        if (alkSpravVid == QStringLiteral("Регистр 3")) {
            spravFfn = reg3SpravKraFfn;
            spravDsr = reg3SpravDsr;
        }
        return 0;
    }
    ostPozDsr = pZoOstPoziciiDsr;
    alkOstDir = alkZalOstDir;
    docShop = QStringLiteral("Shop");
    docShopV2 = QStringLiteral("Shop_v2");
    alkZoAktiFfn = alkZalOstDir + QStringLiteral("zoakti.bin");
    bindFile(alkZoAktiFfn, pZsZaprosiDsr);
    // Any alkSpravVid other than "Только пиво" selects the kra files. Directory and rests table
    // are chosen by the same flag, so they stay a matching pair.
    const bool piv = alkSpravVid == QStringLiteral("Только пиво");
    spravFfn = piv ? zalSpravPivFfn : zalSpravKraFfn;
    spravDsr = zalSpravDsr;
    alkOstFfn = piv ? pivOstFfn : kraOstFfn;
    // One flag sets the acts list, the positions file and the reply names together, so that the
    // inventory and the sales write-offs do not mix their files.
    const bool inv = alkSpisVid == QStringLiteral("по инвентаризации");
    alkSpisAktiFfn = inv ? pivoSpisInvAktiFfn : pivoSpisProdAktiFfn;
    alkSpisPozFfn = inv ? pivoSpisInvFfn : pivoSpisProdFfn;
    spisKvitName = inv ? QStringLiteral("spisinvkvit.xml") : QStringLiteral("spisprodkvit.xml");
    spisAcoName = inv ? QStringLiteral("spisinvaco.xml") : QStringLiteral("spisprodaco.xml");
    spisTzName = inv ? QStringLiteral("tzinv") : QStringLiteral("tzprod");
    // Copies field positions out of a layout into plain members. A null layout leaves the members
    // unchanged, and a missing field gives offset and length 0. The code length is the distance to
    // the producer's full name, not the field's own length: with offsets 40 and 104 it is 64,
    // which holds only while that field comes after the code.
    const auto shortcuts = [](BinTabDsr *dsr, int *recLen, BinFldDsr **nazv, BinFldDsr **kol, int *nazvOfs,
                              int *nazvLen, int *kodOfs, int *kodLen) {
        if (!dsr)
            return;
        *recLen = dsr->recLen;
        *nazv = TabDsr::getTabFld(dsr, QStringLiteral("название"));
        *kol = TabDsr::getTabFld(dsr, QStringLiteral("кол-во"));
        BinFldDsr *kod = TabDsr::getTabFld(dsr, QStringLiteral("алк.код"));
        BinFldDsr *prod = TabDsr::getTabFld(dsr, QStringLiteral("производитель:полн.название"));
        *nazvOfs = *nazv ? (*nazv)->offset : 0;
        *nazvLen = *nazv ? (*nazv)->len : 0;
        *kodOfs = kod ? kod->offset : 0;
        *kodLen = kod && prod ? prod->offset - kod->offset : 0;
    };
    shortcuts(pZoOstPoziciiDsr, &ostRecLen, &ostNazvFld, &ostKolFld, &ostNazvOfs, &ostNazvLen, &ostAlkKodOfs,
              &ostAlkKodLen);
    shortcuts(zalSpravDsr, &spravRecLen, &spravNazvFld, &spravKolFld, &spravNazvOfs, &spravNazvLen,
              &spravAlkKodOfs, &spravAlkKodLen);
    spravBarFld = zalSpravDsr ? TabDsr::getTabFld(zalSpravDsr, QStringLiteral("штрихкод")) : nullptr;
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkSetParm: sprav: %1 %2").arg(spravFfn, alkOstFfn));
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::alkSetParm: OstPoz: %1 %2 %3 %4 %5 %6")
                        .arg(ostRecLen)
                        .arg(ostNazvOfs)
                        .arg(ostNazvLen)
                        .arg(ostAlkKodOfs)
                        .arg(ostAlkKodLen)
                        .arg(pZoOstPoziciiDsr ? pZoOstPoziciiDsr->name : QString()));
    SysLog::logText(QStringLiteral("EgaisZalSkladSprav::alkSetParm: SpravPoz: %1 %2 %3 %4 %5")
                        .arg(spravRecLen)
                        .arg(spravNazvOfs)
                        .arg(spravNazvLen)
                        .arg(spravAlkKodOfs)
                        .arg(spravAlkKodLen));
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::/alkSetParm:"));
    return 0;
}

// Brings the producer kind in both sales room directories from one letter to two: L becomes UL, O
// becomes FO, S becomes TS. It can run at every start, because converted records are passed over
// the next time.
void EgaisZalSkladOst::ispravSpravAlk()
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::ispravSpravAlk:"));
    if (!fileKesh)
        return;
    const QString fld = QStringLiteral("производитель:принадлежность");
    for (const QString &ffn : {zalSpravKraFfn, zalSpravPivFfn}) {
        const int n = fileKesh->getRowsOfFile(ffn, false);
        if (n <= 0)
            continue;
        int converted = 0, kept = 0;
        for (int i = 0; i < n; ++i) {
            const QString kind = fileKesh->getReprFromFile(ffn, i, fld, QString()).trimmed();
            if (kind == QLatin1String("UL") || kind == QLatin1String("FO") || kind == QLatin1String("TS"))
                continue;
            QString to;
            if (kind == QLatin1String("L"))
                to = QStringLiteral("UL");
            else if (kind == QLatin1String("O"))
                to = QStringLiteral("FO");
            else if (kind == QLatin1String("S"))
                to = QStringLiteral("TS");
            // A known letter ends the record here whether or not the write succeeded. A failed
            // write is not counted as converted, and the record still has its old letter at the
            // next run.
            if (!to.isEmpty()) {
                if (fileKesh->setReprToFile(ffn, i, fld, to))
                    ++converted;
                continue;
            }
            // The record keeps the barcode the operator gave it: it stays,
            // and the documents built from the directory leave it out.
            ++kept;
            SysLog::logErrT(QStringLiteral("ЕГАИС. Справочник %1, запись %2 <%3>: неизвестная принадлежность "
                                           "производителя <%4>.")
                                .arg(ffn)
                                .arg(i)
                                .arg(fileKesh->getReprFromFile(ffn, i, QStringLiteral("название"), QString())
                                         .trimmed(),
                                     kind));
        }
        SysLog::logText(QStringLiteral("EgaisZalSkladOst::ispravSpravAlk ffn: %1 записей %2 преобразовано %3 "
                                       "оставлено %4")
                            .arg(ffn)
                            .arg(n)
                            .arg(converted)
                            .arg(kept));
    }
}

// Rebuilds the acts list of the sales room and, through zsCreOstBin, the rests tables that are
// missing or damaged. flagZal and ostPozDsr are set first because that work picks its description
// and record length by them. They are not put back, so later code must set its own values.
// Failures are just logged.
void EgaisZalSkladOst::ispravPosBin()
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::ispravPosBin:"));
    flagSpPrd = true;
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::ispravPosBin inn: %1").arg(spCreInniForInns()));
    flagZal = true;
    ostPozDsr = pZoOstPoziciiDsr;
    if (zsSetEnv(QStringLiteral("ost")) != 0) {
        SysLog::logText(QStringLiteral("EgaisZalSkladOst::ispravPosBin akt err:"));
        return;
    }
    // -1 sends zsCreAkti down the path that reads the act folders, so acts missing from the
    // present list come back into it.
    zsCurRow = -1;
    const int rc = zsCreAkti();
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::ispravPosBin akt: %1").arg(rc));
}
