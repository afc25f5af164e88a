// The waybill module: start-up, options, messages and the lookups in the
// common waybill table.
#include "egais/EgaisPrihAlk.h"

#include "common/Globals.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "common/TextStream.h"
#include "directories/SpravTov.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

EgaisPrihAlk *pegaisprihalk = nullptr;

// Construction takes two steps: init fetches the layouts and templates, then setDirDsr, which uses
// aktDsr and ttnDsr from init, reads the options. The object exists even when a step failed, so
// the caller learns of a failure only through ok, which may be null.
EgaisPrihAlk::EgaisPrihAlk(bool *ok) : QObject(nullptr)
{
    SysLog::logText(QStringLiteral("EgaisPrihAlk::EgaisPrihAlk:"));
    bool rez = init();
    if (rez)
        rez = setDirDsr();
    posMarkiMode = false;
    if (ok)
        *ok = rez;
    SysLog::logText(QStringLiteral("EgaisPrihAlk::/EgaisPrihAlk:"));
}

// The global pointer is cleared only when it names this object, so destroying another instance
// leaves it alone. The kfx* members point into ownKfx and must not be deleted one by one.
EgaisPrihAlk::~EgaisPrihAlk()
{
    if (pegaisprihalk == this)
        pegaisprihalk = nullptr;
    qDeleteAll(ownKfx);
    delete rptExecWin;
    delete tovNameFld;
}

// Stops at the first required layout, descriptor, folder or template that cannot be had and
// returns false. What was already made stays in the members and is freed by the destructor.
bool EgaisPrihAlk::init()
{
    SysLog::logText(QStringLiteral("EgaisPrihAlk::init:"));
    if (!tabDsr || !pegaisglob)
        return false;
    if (!(ttnDsr = tabDsr->getBinTabDsr(QStringLiteral("ЕГАИС/ТТН")))) {
        SysLog::logErrT(QStringLiteral("ЕГАИС. Нет описателя файлов актов."));
        return false;
    }
    if (!(aktDsr = tabDsr->getBinTabDsr(QStringLiteral("ЕГАИС/Акт приёма")))) {
        SysLog::logNoKfg(QStringLiteral("ЕГАИС/Акт приёма"));
        return false;
    }
    if (!(aktOldDsr = tabDsr->getBinTabDsr(QStringLiteral("ЕГАИС/Акт приёма/Старый")))) {
        SysLog::logNoKfg(QStringLiteral("ЕГАИС/Акт приёма/Старый"));
        return false;
    }
    // Required at start-up because rowNomDok hands this field on without testing it for null.
    if (!(fldNomDok = TabDsr::getTabFld(ttnDsr, QStringLiteral("ном.док.")))) {
        SysLog::logErrT(QStringLiteral("ЕГАИС. Нет поля <ном.док.>."));
        return false;
    }
    markiTtnDsr = pegaisglob->markiTtnDsr;
    const QString ver = pegaisglob->getProtVerTtn();
    // One row per reduction descriptor: the member to fill, its relation name, the table layout it
    // is built with (null for the four answer tickets) and the name suffix. Only two rows carry
    // the protocol version; the others pass an empty suffix.
    struct K {
        TypeKfxDescr **kfx;
        const char *rel;
        BinTabDsr *tab;
        QString suffix;
    };
    const K ks[] = {
        {&kfxTtn, "ЕГАИС/ТТН/ТТН", ttnDsr, ver},
        {&kfxSpravTtn, "ЕГАИС/ТТН/Справ.ТТН", ttnDsr, QString()},
        {&kfxAktTtn, "ЕГАИС/Акт приёма/ТТН", aktDsr, QString()},
        {&kfxAktSpravTtn, "ЕГАИС/Акт приёма/Справ.ТТН", aktDsr, ver},
        {&kfxOtvetEgais, "ЕГАИС/Акт приёма/ОтветЕГАИС", nullptr, QString()},
        {&kfxOtvetPost, "ЕГАИС/Акт приёма/ОтветПост", nullptr, QString()},
        {&kfxOtvetEgaisTi, "ЕГАИС/Акт приёма/ОтветЕГАИС_TI", nullptr, QString()},
        {&kfxOtvetPostTi, "ЕГАИС/Акт приёма/ОтветПост_TI", nullptr, QString()},
    };
    for (const K &k : ks) {
        *k.kfx = new TypeKfxDescr;
        // Listed before it is filled, so that the early return below still leaves the descriptor
        // to the destructor.
        ownKfx << *k.kfx;
        if (!EgaisAdmin::creKfxDescr(QString::fromUtf8(k.rel), *k.kfx, k.tab, k.suffix))
            return false;
    }
    if (!EgaisAdmin::creStrList(QStringLiteral("ЕГАИС/ТТН/Марки"), &markiRel))
        return false;
    // Must come before the folder test, since prhDir and prhDirName are set here.
    getDirFn();
    if (!QFileInfo::exists(prhDir)) {
        SysLog::logText(QStringLiteral("Нет папки <%1>").arg(prhDir));
        // The folder is created from srabPath and prhDirName but tested as prhDir. Success
        // therefore needs both to lead to the same place, not just a mkpath that worked.
        if (QDir().mkpath(srabPath + QLatin1Char('/') + prhDirName) && QFileInfo::exists(prhDir)) {
            SysLog::logText(QStringLiteral("Папка <%1> создана").arg(prhDir));
        } else {
            SysLog::logErrT(QStringLiteral("Папка <%1> не создана").arg(prhDir));
            return false;
        }
    }
    if (!(aktiViewDsr = tabDsr->getBinTabDsr(QStringLiteral("Приём алкоголя/ТТН")))) {
        SysLog::logErrT(QStringLiteral("ЕГАИС. Нет описателя файла aktiview.bin."));
        return false;
    }
    aktiViewFn = srabPath + QLatin1Char('/') + prhDirName + QStringLiteral("/aktiview.bin");
    if (fileKesh)
        static_cast<void>(fileKesh->setFileAttr(aktiViewFn, aktiViewDsr, true, true, true)); // memory only: the index, never a failure
    // Unlike the layouts above, this one is optional: its absence leaves a message and a null
    // markiDsr, and start-up goes on.
    if (!(markiDsr = tabDsr->getBinTabDsr(QStringLiteral("ЕГАИС/Алкогольные марки"))))
        lastMsg(1, QStringLiteral("ЕГАИС. Нет описателя файлов марок: ЕГАИС/Алкогольные марки."));
    SysLog::logText(QStringLiteral("EgaisPrihAlk::init readXml:"));
    bool ok = false;
    // Only this template and akt_marka_v3.txt are required. The four read with a null flag do not
    // stop start-up, whatever their reading gave.
    obrAkt = EgaisGlob::readXmlObr(QStringLiteral("akt.txt"), &ok);
    if (!ok)
        return false;
    obrAktTransport = EgaisGlob::readXmlObr(QStringLiteral("akt_transport.txt"), nullptr);
    obrAktPos = EgaisGlob::readXmlObr(QStringLiteral("akt_pos%1.txt").arg(ver), nullptr);
    obrAktPosV2 = EgaisGlob::readXmlObr(QStringLiteral("akt_pos_v2.txt"), nullptr);
    obrAktPosV1 = EgaisGlob::readXmlObr(QStringLiteral("akt_pos.txt"), nullptr);
    obrAktMarka = EgaisGlob::readXmlObr(QStringLiteral("akt_marka_v3.txt"), &ok);
    if (!ok)
        return false;
    SysLog::logText(QStringLiteral("EgaisPrihAlk::/init:"));
    return true;
}

// Copies the paths and builds the file masks from the prefixes in pegaisglob, which must exist by
// now. The copies do not follow later changes there until this runs again. A prefix "AB" would
// give the mask "AB*.txt".
void EgaisPrihAlk::getDirFn()
{
    EgaisGlob *g = pegaisglob;
    prhDir = g->prhDir;
    prhDirName = g->prhDirName;
    arhDir = g->arhDir;
    aktiFn = g->aktiFn;
    arhAktiFn = g->arhAktiFn;
    wbMask = g->wbPrefix + QStringLiteral("*.txt");
    fbMask = g->fbPrefix + QStringLiteral("*.txt");
    ticketMask = g->ticketPrefix + QStringLiteral("*.txt");
    SysLog::logText(QStringLiteral("EgaisPrihAlk::/getFn: %1 %2 %3 %4").arg(prhDir, arhDir, wbMask, fbMask));
}

// Needs the layouts from init. The order inside matters too: getOption reads through optDsr and
// optFn, so both are set and the file registered before the first option is asked for.
bool EgaisPrihAlk::setDirDsr()
{
    const QString name = QStringLiteral("%1/%2").arg(QStringLiteral("ЕГАИС"), QStringLiteral("Опции приёма накладных"));
    if (!(optDsr = tabDsr->getBinTabDsr(name))) {
        SysLog::logNoKfg(name);
        return false;
    }
    optFn = sysAdm ? sysAdm->getBinFileName(QStringLiteral("ЕГАИС/"), QStringLiteral("Опции приёма накладных"))
                   : QString();
    if (optFn.isEmpty()) {
        SysLog::logTabNoFile(name);
        return false;
    }
    if (fileKesh) {
        EgaisGlob::regFile(optFn, optDsr, true, false);
        // Without the file every option reads as its default.
        if (!fileKesh->isFileExists(optFn) && fileKesh->creFileDflt(optFn) != 0)
            SysLog::logErrT(QStringLiteral("ЕГАИС. Не создан файл %1 таблицы %2.").arg(optFn, name));
    }
    // A day count outside 0 to 366 becomes 0, and so does text that is not a number: "366" stays
    // 366, while "400", "-5" and "abc" all give 0.
    const auto days = [this](const char *field) {
        const int d = getOption(QString::fromUtf8(field), QStringLiteral("0")).toInt();
        return d < 0 || d > 366 ? 0 : d;
    };
    dniArhPodtv = days("автомат. архивация подтверждённых накладных");
    dniArhVse = days("автомат. архивация накладных, независимо от состояний");
    dniUdalFiles = days("автомат. удаление неиспользованных файлов");
    ruchProvMarki = getOption(QStringLiteral("ручная установка признака проверки марки"), QStringLiteral("-"))
                    == QLatin1String("+");
    fldNazv = TabDsr::getTabFld(aktDsr, QStringLiteral("название"));
    fldCena = TabDsr::getTabFld(aktDsr, QStringLiteral("цена"));
    fldFaktKol = TabDsr::getTabFld(aktDsr, QStringLiteral("факт.кол-во"));
    fldTtnKol = TabDsr::getTabFld(aktDsr, QStringLiteral("ТТН.кол-во"));
    fldRashKol = TabDsr::getTabFld(aktDsr, QStringLiteral("расх.кол-во"));
    fldSpravB = TabDsr::getTabFld(aktDsr, QStringLiteral("справка Б"));
    fldTtnDoc = TabDsr::getTabFld(ttnDsr, QStringLiteral("ТТН"));
    fldSpravTtnDoc = TabDsr::getTabFld(ttnDsr, QStringLiteral("Справ.ТТН"));
    fldRazmer = TabDsr::getTabFld(ttnDsr, QStringLiteral("размер"));
    // Only these five fields are mandatory. The form B, document name and size fields fetched
    // above may stay null; rowText answers an empty string for a null field.
    const QList<QPair<const char *, BinFldDsr *>> need = {{"название", fldNazv},
                                                          {"цена", fldCena},
                                                          {"факт.кол-во", fldFaktKol},
                                                          {"ТТН.кол-во", fldTtnKol},
                                                          {"расх.кол-во", fldRashKol}};
    bool ok = true;
    // Runs through the whole list instead of stopping at the first gap, so one start logs every
    // missing field.
    for (const auto &n : need) {
        if (!n.second) {
            SysLog::logErrT(QStringLiteral("Нет поля %1.").arg(QString::fromUtf8(n.first)));
            ok = false;
        }
    }
    if (!ok)
        return false;
    // The null test above has to come first, as fldNazv is dereferenced here.
    nazvLen = fldNazv->len;
    // Position tables made from the layout start empty.
    aktDsr->rows = 0;
    // The goods name as a waybill carries it, for goods entered from one.
    if (spravtov && spravtov->nameFld && !tovNameFld) {
        // A private copy, so that setting the waybill's name length leaves the goods directory's
        // own field as it was. The test for an existing copy keeps a repeated call from leaking
        // it.
        tovNameFld = new BinFldDsr(*spravtov->nameFld);
        tovNameFld->len = nazvLen;
    }
    podtvVvod = getOption(QStringLiteral("подтверждать ввод"), QStringLiteral("-")) == QLatin1String("+");
    SysLog::logText(QStringLiteral("EgaisPrihAlk::/setDirDsr:"));
    return true;
}

// Reads row 0 of the options file. The default is returned without a file cache, without such a
// field, and for a blank value, so a caller cannot tell an empty option from an absent one. Values
// are trimmed: " + " compares equal to "+".
QString EgaisPrihAlk::getOption(const QString &field, const QString &dflt)
{
    if (!fileKesh || !optDsr || !TabDsr::getTabFld(optDsr, field))
        return dflt;
    const QString v = fileKesh->getReprFromFile(optFn, 0, field, QString::fromLatin1(fmtPlain)).trimmed();
    return v.isEmpty() ? dflt : v;
}

// There is no rollback: with three fields and the second refused, the first stays written and the
// third is not tried. An empty list succeeds.
bool EgaisPrihAlk::setFlds(const QString &fn, int row, const QList<QPair<QString, QString>> &fields)
{
    for (const auto &f : fields) {
        if (!fileKesh || !fileKesh->setReprToFile(fn, row, f.first, f.second)) {
            lastMsg(1, EgaisGlob::wrErrText(fn, f.first));
            return false;
        }
    }
    return true;
}

// The common table is written first because the copy takes the row from it. When only the copy
// fails, the common table already holds the new values although the result is false.
bool EgaisPrihAlk::setAktiFlds(int row, const QList<QPair<QString, QString>> &fields)
{
    if (!setFlds(aktiFn, row, fields))
        return false;
    if (!pegaisglob->copyAktiToLocAkti(row)) {
        lastMsg(1, QStringLiteral("Не записано состояние ТТН в её папку %1.").arg(pegaisglob->getSubDirForAkti(row)));
        return false;
    }
    return true;
}

// Passes the result of a finished write through unchanged, so a call can be wrapped in a condition
// and still leave its message.
bool EgaisPrihAlk::wrOk(bool written, const QString &fn)
{
    if (!written)
        lastMsg(1, EgaisGlob::wrErrText(fn));
    return written;
}

// Level 0 goes to the ordinary log, any other level to the error log. Either way the text is added
// to lastMsgText, so "A" then "B" reads "A\r\nB". Nothing is dropped here; clearLastMsg has to be
// called before an operation whose messages should stand alone.
void EgaisPrihAlk::lastMsg(int level, const QString &text)
{
    if (level != 0)
        SysLog::logErrT(text);
    else
        SysLog::logText(text);
    if (!lastMsgText.isEmpty())
        lastMsgText += QStringLiteral("\r\n");
    lastMsgText += text;
}

// Reads aktiFn only, never the archive table. An empty result can mean a blank field as well as a
// null field or no file cache.
QString EgaisPrihAlk::rowText(int row, BinFldDsr *fld) const
{
    if (!fileKesh || !fld)
        return QString();
    return fileKesh->getReprFromFile(aktiFn, row, fld, QString::fromLatin1(fmtPlain)).trimmed();
}

qint64 EgaisPrihAlk::rowNomDok(int row) const
{
    QByteArray rec = fileKesh ? fileKesh->getRec(aktiFn, row) : QByteArray();
    // The length test guards the field extraction: a record that could not be read, or whose size
    // differs from the layout, gives -1 instead of bytes from the wrong place.
    return rec.size() == ttnDsr->recLen ? TabDsr::int64FromRec(&rec, fldNomDok) : -1;
}

// Walks the table from the top, reading one field per row, so the cost grows with the row count.
// The table text is trimmed but wbBase is not: a name passed with outer spaces matches nothing.
int EgaisPrihAlk::getTtnNdx(const QString &wbBase)
{
    const int n = fileKesh ? fileKesh->getRowsOfFile(aktiFn, false) : 0;
    for (int r = 0; r < n; ++r)
        if (rowText(r, fldTtnDoc) == wbBase)
            return r;
    return -1;
}

// Works as getTtnNdx does, on the form B name. An empty fbBase matches the first row whose field
// is blank, that is, a waybill with no reference yet.
int EgaisPrihAlk::getSpravTtnNdx(const QString &fbBase)
{
    const int n = fileKesh ? fileKesh->getRowsOfFile(aktiFn, false) : 0;
    for (int r = 0; r < n; ++r)
        if (rowText(r, fldSpravTtnDoc) == fbBase)
            return r;
    return -1;
}

// Lines are appended, so the caller passes an empty list to get this file alone. A file that does
// not open leaves the list untouched, while a failed read empties it. An empty file also gives
// false when the list was empty.
bool EgaisPrihAlk::readLines(const QString &path, QStringList *lines) const
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QTextStream in(&f);
    // Set before the first read, as the stream would otherwise decode by the system locale.
    in.setCodec("UTF-8");
    // A read that fails ends the walk and gives no lines: a part is none.
    while (!textAtEnd(in))
        lines->append(in.readLine());
    if (textReadFailed(in)) {
        SysLog::logErrT(QStringLiteral("Не прочитан файл %1").arg(path));
        lines->clear();
        return false;
    }
    return !lines->isEmpty();
}

// A window already open is reused and parent is then ignored. Pending events are run so that the
// window gets painted before the long work starts; other handlers may therefore run inside this
// call.
void EgaisPrihAlk::setRptExecWin(QWidget *parent)
{
    if (!rptExecWin)
        rptExecWin = openOperationProgress(parent, QString(), nullptr);
    rptExecWinOk = rptExecWin != nullptr;
    QCoreApplication::processEvents();
}

// May be called with no window open. The pointer is nulled so that the next setRptExecWin opens a
// new window and the destructor does not delete this one again.
void EgaisPrihAlk::delRptExecWin()
{
    delete rptExecWin;
    rptExecWin = nullptr;
    rptExecWinOk = false;
}

void EgaisPrihAlk::slWait(int sec)
{
    if (rptExecWinOk && rptExecWin)
        rptExecWin->setState(QStringLiteral("Ожидание ответа - %1 сек.").arg(sec));
    // Runs even without a progress window, so the interface keeps responding during the wait.
    QCoreApplication::processEvents();
}
