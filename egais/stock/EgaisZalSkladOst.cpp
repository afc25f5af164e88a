// The stock object's frame: construction, init, the working folders and the
// names of their files, act numbering, messages and the progress window.
#include "egais/stock/EgaisZalSkladOst.h"

#include "common/EscapeLookup.h"
#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "egais/EgaisAdmin.h"
#include "egais/EgaisGlob.h"
#include "journal/JCCRepr.h"
#include "journal/JrnCurCh.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/RelItem.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

// Nothing here can fail, so ok is set to true at once. The loading that can fail is in init(),
// which has to succeed before the layouts and folders can be used.
EgaisZalSkladOst::EgaisZalSkladOst(bool *ok, QObject *parent) : QObject(parent)
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::EgaisZalSkladOst:"));
    if (ok)
        *ok = true;
}

// Closes the progress window first, since its cancel handler points back to this object. The
// layouts obtained through need() belong to tabDsr and are not deleted here.
EgaisZalSkladOst::~EgaisZalSkladOst()
{
    delRptExecWin();
    delete vtChek;
    delete vtRepr;
    delete alkSpisAktiDsr;
    delete prdPozKfx;
}

// Adds to the messages instead of replacing them: "A" and then "B" leave "A\r\nB". The code only
// selects the error log or the plain log and is not kept.
void EgaisZalSkladOst::lastMsg(int code, const QString &text)
{
    if (code != 0)
        SysLog::logErrT(text);
    else
        SysLog::logText(text);
    if (!lastMsgText.isEmpty())
        lastMsgText += QStringLiteral("\r\n");
    lastMsgText += text;
}

// On failure the message has already been given, so callers need only pass the false on. A missing
// file cache counts as a failed write.
bool EgaisZalSkladOst::setFld(const QString &ffn, int row, const QString &field, const QString &value)
{
    if (fileKesh && fileKesh->setReprToFile(ffn, row, field, value))
        return true;
    lastMsg(1, EgaisGlob::wrErrText(ffn, field));
    return false;
}

// Stops at the first field that fails. Fields written before it keep their new values, as nothing
// is rolled back.
bool EgaisZalSkladOst::setFlds(const QString &ffn, int row, const QList<QPair<QString, QString>> &fields)
{
    for (const auto &f : fields)
        if (!setFld(ffn, row, f.first, f.second))
            return false;
    return true;
}

// Marks row 0 of the act's file as refused, with the module's reason. If kvitErr is empty there
// was no refusal text, and the act's state stays as it was.
void EgaisZalSkladOst::setPostRefused(const QString &aktFfn)
{
    if (!pegaisadm || pegaisadm->kvitErr.isEmpty())
        return;
    static_cast<void>(setFlds(aktFfn, 0, {{QStringLiteral("состояние"), QStringLiteral("ошибка при передаче")}, // told by setFld
                                          {QStringLiteral("комент.Ответа"), pegaisadm->kvitErr}}));
}

// Hands the result back unchanged, so a write can be wrapped in a condition and still be reported.
bool EgaisZalSkladOst::wrOk(bool written, const QString &ffn)
{
    if (!written)
        lastMsg(1, EgaisGlob::wrErrText(ffn));
    return written;
}

// Looks up a layout and reports text when it is missing. init() relies on this: its checks return
// false without a message of their own.
BinTabDsr *EgaisZalSkladOst::need(const QString &table, const QString &text)
{
    BinTabDsr *dsr = tabDsr ? tabDsr->getBinTabDsr(table) : nullptr;
    if (!dsr)
        lastMsg(1, text);
    return dsr;
}

// A missing layout is logged but not returned, so a caller that must know has to check first, as
// bindNewFile does.
void EgaisZalSkladOst::bindFile(const QString &ffn, BinTabDsr *dsr, bool full)
{
    if (!dsr) {
        SysLog::logErrT(QStringLiteral("EgaisZalSkladOst::bindFile: нет описателя файла %1").arg(ffn));
        return;
    }
    EgaisGlob::regFile(ffn, dsr, false, full);
}

bool EgaisZalSkladOst::bindNewFile(const QString &ffn, BinTabDsr *dsr, bool full)
{
    if (!fileKesh || !dsr) {
        lastMsg(1, QStringLiteral("Нет описателя файла %1.").arg(ffn));
        return false;
    }
    // The layout is registered before resetFile is called, because resetFile is given nothing but
    // the name.
    bindFile(ffn, dsr, full);
    // Without full the name is relative to srabPath; with it the name is already the complete
    // path.
    const QString path = full ? ffn : srabPath + ffn;
    if (QFileInfo::exists(path))
        return true;
    // Both the result of the cache and the presence of the file on disk are checked. An existing
    // file never gets this far, so its rows are not reset.
    if (fileKesh->resetFile(ffn) < 0 || !QFileInfo::exists(path)) {
        lastMsg(1, QStringLiteral("Не создан файл %1.").arg(ffn));
        return false;
    }
    return true;
}

bool EgaisZalSkladOst::init()
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::init:"));
    // Stays false through every early return below and becomes true at the very end, so a
    // half-loaded object is not taken for a ready one.
    initOk = false;
    flagOtladka = false;
    const QString relName = QStringLiteral("ЕГАИС/Остатки/Файлы");
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(relName) : nullptr;
    if (!rel || !rel->rel) {
        lastMsg(1, QStringLiteral("Нет отношения <%1>.").arg(relName));
        return false;
    }
    if (rel->rel->isEmpty()) {
        lastMsg(1, QStringLiteral("Пустое отношение <%1>.").arg(relName));
        return false;
    }
    // These four are emptied so that a repeated init does not keep a value whose row has gone. The
    // other folder names keep what they held when the relation has no row for them.
    ostDirMask.clear();
    pnbDirMask.clear();
    spsDirMask.clear();
    prdListDir.clear();
    for (const RelItem &r : *rel->rel) {
        if (r.n == QStringLiteral("папка/зал-склад"))
            dirZalSklad = r.v;
        else if (r.n == QStringLiteral("папка/списки продукции"))
            prdListDir = r.v;
        else if (r.n == QStringLiteral("папка/списки организаций"))
            orgListDir = r.v;
        else if (r.n == QStringLiteral("папка/запрос остатков"))
            ostDirMask = r.v;
        else if (r.n == QStringLiteral("папка/постановка на баланс"))
            pnbDirMask = r.v;
        else if (r.n == QStringLiteral("папка/списание"))
            spsDirMask = r.v;
        else if (r.n == QStringLiteral("папка/склад в зал"))
            skladZalDir = r.v;
    }
    // Pairs each required folder with its message. The first empty one ends init, so one missing
    // folder is reported at a time.
    const struct {
        const QString *value;
        const char *text;
    } folders[] = {
        {&ostDirMask, "Запрос остатков: нет папки"},
        {&pnbDirMask, "Постановка на баланс: Нет папки"},
        {&spsDirMask, "Списание: Нет папки"},
        {&prdListDir, "Справочник продукции: нет папки"},
        {&orgListDir, "Справочник организаций: нет папки"},
        {&dirZalSklad, "Зал-склад: нет папки"},
    };
    for (const auto &f : folders) {
        if (f.value->isEmpty()) {
            lastMsg(1, QString::fromUtf8(f.text));
            return false;
        }
    }
    // With srabPath "/w", dirZalSklad "zs" and prdListDir "prd" this gives "/w/zs/prd/". The
    // closing slash lets spSetSubDir append the folder name directly.
    prdListPath = srabPath + QStringLiteral("/%1/%2/").arg(dirZalSklad, prdListDir);
    orgListPath = srabPath + QStringLiteral("/%1/%2/").arg(dirZalSklad, orgListDir);
    skladZalPath = srabPath + QStringLiteral("/%1/%2/").arg(dirZalSklad, skladZalDir);

    const QString noFile = QStringLiteral("ЕГАИС. Нет описателя файла %1: %2.");
    const QString noPoz = QStringLiteral("ЕГАИС. Нет описателя файлов позиций: %1.");
    if (!(prdSpiskiDsr = need(QStringLiteral("ЕГАИС/Список продукции/Списки"),
                              noFile.arg(QStringLiteral("справочника продукции"),
                                         QStringLiteral("ЕГАИС/Список продукции/Списки")))))
        return false;
    if (!(prdPozDsr = need(QStringLiteral("ЕГАИС/Список продукции/Позиции"),
                           QStringLiteral("ЕГАИС. Нет описателя файла позиций: ЕГАИС/Список продукции/Позиции."))))
        return false;
    // A repeated init replaces the old descriptor. The new one is stored in the member before it
    // is filled, so the destructor frees it even if filling fails.
    delete prdPozKfx;
    prdPozKfx = new TypeKfxDescr;
    if (!EgaisAdmin::creKfxDescr(QStringLiteral("ЕГАИС/Список продукции/Позиции/Редукция"), prdPozKfx, prdPozDsr,
                                 QString()))
        return false;
    if (!(orgSpiskiDsr = need(QStringLiteral("ЕГАИС/Реквизиты организации/Списки"),
                              QStringLiteral("ЕГАИС. Нет описателя файла справочника организаций: "
                                             "ЕГАИС/Реквизиты организации/Списки."))))
        return false;
    if (!(orgPozDsr = need(QStringLiteral("ЕГАИС/Реквизиты организации/Позиции"),
                           QStringLiteral("ЕГАИС. Нет описателя файла реквизитов организации: "
                                          "ЕГАИС/Реквизиты организации/Позиции."))))
        return false;
    if (!(perAktiDsr = need(QStringLiteral("ЕГАИС/Акты торг.зал-склад"),
                            noFile.arg(QStringLiteral("актов"), QStringLiteral("ЕГАИС/Акты торг.зал-склад")))))
        return false;
    if (!(pnbAktiDsr = need(QStringLiteral("ЕГАИС/Постановка на баланс/Акты"),
                            noPoz.arg(QStringLiteral("ЕГАИС/Постановка на баланс/Акты")))))
        return false;
    if (!(pnbPozDsr = need(QStringLiteral("ЕГАИС/Постановка на баланс/Позиции"),
                           noPoz.arg(QStringLiteral("ЕГАИС/Постановка на баланс/Позиции")))))
        return false;
    if (!(spsZalPozDsr = need(QStringLiteral("ЕГАИС/Списание/Зал/Позиции"),
                              noPoz.arg(QStringLiteral("ЕГАИС/Списание/Зал/Позиции")))))
        return false;
    if (!(spsSkladPozDsr = need(QStringLiteral("ЕГАИС/Списание/Склад/Позиции"),
                                noPoz.arg(QStringLiteral("ЕГАИС/Списание/Склад/Позиции")))))
        return false;
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::init sklad: %1").arg(spsSkladPozDsr->name));
    if (!(mrkDsr = need(QStringLiteral("ЕГАИС/Алкогольные марки"),
                        QStringLiteral("ЕГАИС. Нет описателя файлов марок: ЕГАИС/Алкогольные марки."))))
        return false;
    if (alkInitParm() != 0)
        return false;
    ispravPosBin();
    ispravSpravAlk();
    // Conducted opening-of-tare acts go to the archive when the option asks.
    if (alkVtAvtArh(nullptr) != 0)
        SysLog::logErrT(QStringLiteral("EgaisZalSkladOst::init alkVtAvtArh: %1").arg(lastMsgText));
    // lastMsg appends, so without this the texts gathered during a successful init would show up
    // in front of the first real error later.
    lastMsgText.clear();
    // The working file of the tare mode window lies in the program's own
    // temporary folder, out of reach of other users.
    vtTmpDir = getTmpDir();
    vtRegimFfn = vtTmpDir + QStringLiteral("/vtoptregim.bin");
    // Looked up directly and not through need(), because a missing layout is no reason to fail
    // init: it is logged and the file stays unregistered.
    vtRegimDsr = tabDsr->getBinTabDsr(QStringLiteral("ЕГАИС/Режим/Опции вскрытия тары"));
    if (vtRegimDsr && fileKesh)
        EgaisGlob::regFile(vtRegimFfn, vtRegimDsr);
    else
        SysLog::logErrT(
            QStringLiteral("ЕГАИС/Режим/Опции вскрытия тары. Нет описателя файла - <%1>.").arg(vtRegimFfn));
    initOk = true;
    return true;
}

// ---- folders and names ---------------------------------------------------------

int EgaisZalSkladOst::zsCreDir(const QString &folder, const QString &subFolder)
{
    // The two levels are created one after the other so that the message can name the one that
    // failed. Folders that already exist are accepted.
    const QString top = srabPath + QLatin1Char('/') + folder;
    if (!QFileInfo::exists(top) && !QDir().mkpath(top)) {
        lastMsg(1, QStringLiteral("Не создана папка: <%1>.").arg(folder));
        return 1;
    }
    const QString sub = top + QLatin1Char('/') + subFolder;
    if (!QFileInfo::exists(sub) && !QDir().mkpath(sub)) {
        lastMsg(1, QStringLiteral("Не создана подпапка <%1> папки <%2>.").arg(subFolder, folder));
        return 1;
    }
    return 0;
}

int EgaisZalSkladOst::zsSetDir()
{
    // flagZal has to be set before this call: it decides the folder word, the document name parts
    // and the place name together.
    const QString word = flagZal ? QStringLiteral("zal") : QStringLiteral("sklad");
    docShop = flagZal ? QStringLiteral("Shop") : QString();
    docShopV2 = flagZal ? QStringLiteral("Shop_v2") : QStringLiteral("_v2");
    mestoName = flagZal ? QStringLiteral("Зал") : QStringLiteral("Склад");
    // Puts the place into the mask and creates the folder: the mask "ost_*" becomes "ost_zal" for
    // the hall and "ost_sklad" for the warehouse. The mask itself is left untouched, so the place
    // can be switched again.
    const auto set = [&](const QString &mask, QString *dir, QString *path) {
        *dir = QString(mask).replace(QLatin1Char('*'), word);
        *path = srabPath + QStringLiteral("/%1/%2/").arg(dirZalSklad, *dir);
        return zsCreDir(dirZalSklad, *dir);
    };
    // The first failure skips the rest, and the folders not reached keep the names of the place
    // set before. After a result of 1 the paths must not be used.
    if (set(ostDirMask, &ostDir, &ostPath) != 0 || set(pnbDirMask, &pnbDir, &pnbPath) != 0
        || set(spsDirMask, &spsDir, &spsPath) != 0)
        return 1;
    // The product lists have no "*" replaced: the hall and the warehouse share one folder.
    prdListPath = srabPath + QStringLiteral("/%1/%2/").arg(dirZalSklad, prdListDir);
    return zsCreDir(dirZalSklad, prdListDir);
}

// Selects the act list for one kind of operation at the current place. The folders are set first
// because the branches below copy the paths that zsSetDir computes.
int EgaisZalSkladOst::zsSetEnv(const QString &kind)
{
    if (zsSetDir() != 0)
        return 1;
    zsKind = kind;
    if (kind == QLatin1String("ost")) {
        zsAktiDsr = pZsZaprosiDsr;
        zsDirPath = ostPath;
    } else if (kind == QLatin1String("pnb")) {
        zsAktiDsr = pnbAktiDsr;
        zsDirPath = pnbPath;
    } else {
        // Any kind other than "ost" and "pnb" ends up here: it shares the act layout with "pnb"
        // and differs by its folder.
        zsAktiDsr = pnbAktiDsr;
        zsDirPath = spsPath;
    }
    zsAktiFfn = QStringLiteral("%1/akti.bin").arg(zsDirPath);
    return bindNewFile(zsAktiFfn, zsAktiDsr) ? 0 : 1;
}

int EgaisZalSkladOst::ostSetDir()
{
    // ostPath must have been set by zsSetDir. The name is put together exactly as in zsSetEnv, so
    // both register the list under the same string.
    ostAktiFfn = QStringLiteral("%1/akti.bin").arg(ostPath);
    return bindNewFile(ostAktiFfn, pZsZaprosiDsr) ? 0 : 1;
}

QString EgaisZalSkladOst::getOstFfn(const QString &name) const
{
    // Each request has its own subfolder: number "5" and name "a.bin" give "ost5/a.bin" below
    // ostPath.
    return QStringLiteral("%1/ost%2/%3").arg(ostPath, ostNomDok, name);
}

QString EgaisZalSkladOst::zsGetFfn(const QString &name) const
{
    // The subfolder is the kind followed by the act number, so kind "pnb" and number "7" give
    // "pnb7". zsGetFdn must build the same name, since zsSetOprSubDir creates the folder from it.
    return QStringLiteral("%1/%2%3/%4").arg(zsDirPath, zsKind, nomAkt, name);
}

QString EgaisZalSkladOst::zsGetFdn() const { return QStringLiteral("%1/%2%3").arg(zsDirPath, zsKind, nomAkt); }

bool EgaisZalSkladOst::zsSetOprSubDir()
{
    const QString name = zsKind + nomAkt;
    const QString dir = zsGetFdn();
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::zsSetOprSubDir: %1 %2").arg(name, zsDirPath));
    // Here true means failure, the reverse of bindNewFile and setFld. The caller must stop on
    // true.
    if (!QFileInfo::exists(dir) && !QDir().mkpath(dir)) {
        lastMsg(1, QStringLiteral("Не создана папка <%1>.").arg(name));
        return true;
    }
    return false;
}

bool EgaisZalSkladOst::spSetSubDir()
{
    // flagSpPrd chooses between the product lists and the organisation data, and each tax number
    // gets a folder "inn" plus innCur. As in zsSetOprSubDir, true means the folder could not be
    // created.
    const QString dir = (flagSpPrd ? prdListPath : orgListPath) + QStringLiteral("inn") + innCur;
    if (!QFileInfo::exists(dir) && !QDir().mkpath(dir)) {
        lastMsg(1, flagSpPrd
                       ? QStringLiteral("Не создана папка для списка продукции для ИНН <%1>.").arg(innCur)
                       : QStringLiteral("Не создана папка для реквизитов организации для ИНН <%1>.").arg(innCur));
        return true;
    }
    return false;
}

void EgaisZalSkladOst::setNextNomAkt()
{
    const int n = fileKesh ? fileKesh->getRowsOfFile(zsAktiFfn, false) : -1;
    // A list that is empty, unreadable or without a cache is treated alike: the numbering starts
    // at 1 in row 0.
    if (n <= 0) {
        nomAkt = QStringLiteral("1");
        zsCurRow = 0;
        return;
    }
    int top = 0;
    // Takes the highest number and not the row count, so a number in use is not given twice after
    // rows were removed or reordered. Numbers 3, 7 and 5 give 8. A text that is not a number
    // counts as 0.
    for (int i = 0; i < n; ++i)
        top = qMax(top, fileKesh->getReprFromFile(zsAktiFfn, i, QStringLiteral("ном.док."), QString())
                            .trimmed()
                            .toInt());
    nomAkt = QString::number(top + 1);
    // One past the last existing row, which is where the new act goes.
    zsCurRow = n;
}

QStringList EgaisZalSkladOst::getAllSubDirs(const QString &folder, const QString &pattern)
{
    QDir d(folder);
    d.setNameFilters({pattern});
    d.setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorting is by text, not by number, so "ost10" comes before "ost2". The names returned are
    // without the folder.
    d.setSorting(QDir::Name);
    const QStringList list = d.entryList();
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::getAllSubDirs: %1 %2").arg(folder, list.join(QLatin1Char(','))));
    return list;
}

bool EgaisZalSkladOst::rdcXML(const QString &relation, const QString &name)
{
    // Uses one base name for both the XML answer and the text made from it.
    return rdcXML(relation, name, name);
}

bool EgaisZalSkladOst::rdcXML(const QString &relation, const QString &xmlName, const QString &txtName)
{
    if (!pegaisadm) {
        lastMsg(1, QStringLiteral("Нет связи с УТМ."));
        return false;
    }
    // Empties the module object's messages first, so that the text quoted below belongs to this
    // conversion alone.
    pegaisadm->clearLastMsg();
    if (pegaisadm->rdcXML(relation, xmlName, txtName, true))
        return true;
    lastMsg(1, QStringLiteral("Не преобразован ответ %1.xml: %2")
                   .arg(QFileInfo(xmlName).fileName(), pegaisadm->getLastMsg()));
    return false;
}

// ---- messages to the templates and the module -------------------------------

QString EgaisZalSkladOst::fillObr(const QString &obr, const QStringList &plh, const QStringList &vals, bool *ok,
                                  const QStringList &raw)
{
    // One pass over the template: at every "%" the longest key that starts
    // there is replaced by its value, escaped for XML (the keys of raw are
    // documents of their own and go in as they are). A value is never
    // scanned again, so a "%" in a name stays a "%". A "%" followed by a
    // letter that no key matches is a placeholder left: ok is false. "%*"
    // keys are never substituted.
    QList<int> order;
    // An empty key would match at every "%" and move the position by nothing, so the loop would
    // never end; the length check keeps it out.
    for (int i = 0; i < plh.size(); ++i)
        if (plh.at(i).size() > 1 && plh.at(i) != QLatin1String("%*"))
            order << i;
    // Longest first, since "%transfer" is also the beginning of "%transfernumber" and would
    // otherwise win and leave "number" behind. The stable sort lets the first of two equal keys
    // win.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return plh.at(a).size() > plh.at(b).size(); });
    QString out;
    out.reserve(obr.size() * 2);
    // An empty template counts as a failure from the start.
    bool good = !obr.isEmpty();
    for (int at = 0; at < obr.size();) {
        if (obr.at(at) != QLatin1Char('%')) {
            out += obr.at(at++);
            continue;
        }
        int hit = -1;
        for (int i : order)
            if (obr.midRef(at, plh.at(i).size()) == plh.at(i)) {
                hit = i;
                break;
            }
        if (hit < 0) {
            // A "%" at the end or before a digit or blank is plain text, as in "50% ". One before
            // a letter spoils the result, but the scan still runs to the end.
            if (at + 1 < obr.size() && obr.at(at + 1).isLetter())
                good = false;
            out += obr.at(at++);
            continue;
        }
        // value() gives an empty string when vals is shorter than plh, so such a key is replaced
        // by nothing.
        const QString v = vals.value(hit);
        out += raw.contains(plh.at(hit)) ? v : strToXml(v);
        at += plh.at(hit).size();
    }
    if (ok)
        *ok = good;
    // A failed template yields no partial text. Since a good template can also come out empty,
    // callers should test ok and not the string.
    return good ? out : QString();
}

bool EgaisZalSkladOst::postTransferToShop(QWidget *parent, const QByteArray &doc, const QString &kvitFfn)
{
    setRptExecWin(parent);
    setRptTitle(QStringLiteral("Акт передачи продукции в торговый зал"));
    // Connected for this one sending and disconnected after it; a connection left behind would
    // make slWait run twice per signal next time.
    const QMetaObject::Connection c = connect(pegaisadm, &EgaisAdmin::snWait, this, &EgaisZalSkladOst::slWait);
    const bool posted = pegaisadm->postDok(QStringLiteral("TransferToShop.xml"), QStringLiteral("TransferToShop"),
                                           QStringLiteral("Акт передачи продукции в торговый зал"), doc, kvitFfn, true);
    disconnect(c);
    delRptExecWin();
    return posted;
}

bool EgaisZalSkladOst::readTransferTicket(const QString &base, QStringList *prin, QStringList *prov)
{
    prin->clear();
    prov->clear();
    // The same ticket is reduced twice, once for the conclusion and once for the operation result,
    // into two text files. If the first fails, the second is not tried and both lists stay empty.
    const bool read = rdcXML(QStringLiteral("Document:@:Conclusion,Comments"), base, base + QStringLiteral("prin"))
                      && rdcXML(QStringLiteral("Document:@:OperationResult/OperationResult,OperationComment"), base,
                                base + QStringLiteral("prov"));
    if (read) {
        *prin = pegaisglob->pervStrToSl(base + QStringLiteral("prin.txt"), true);
        *prov = pegaisglob->pervStrToSl(base + QStringLiteral("prov.txt"), true);
    }
    // The texts are intermediate files and are removed whether or not reading succeeded; the
    // ticket itself stays.
    QFile::remove(base + QStringLiteral("prin.txt"));
    QFile::remove(base + QStringLiteral("prov.txt"));
    return read;
}

QByteArray EgaisZalSkladOst::creTransferToShop(const QString &ost, const QString &nom, const QString &dat,
                                               const QString &ffn, const std::function<bool(int)> &skip)
{
    // A missing stock file is treated like one without rows. Every failure in this method gives a
    // message and an empty array, which the caller must not send.
    const int n = QFileInfo::exists(ost) ? fileKesh->getRowsOfFile(ost, false) : 0;
    if (n <= 0) {
        lastMsg(1, QStringLiteral("В акте нет позиций"));
        return QByteArray();
    }
    bool ok = false;
    const QString obrPoz = EgaisGlob::readXmlObr(QStringLiteral("zalsklad_pos.txt"), &ok);
    if (!ok) {
        lastMsg(1, QStringLiteral("Ошибка чтения файла zalsklad_pos.txt"));
        return QByteArray();
    }
    const QString plain = QString::fromLatin1(fmtPlain);
    const QStringList posKeys{QStringLiteral("%identity"), QStringLiteral("%productcode"), QStringLiteral("%quantity"),
                              QStringLiteral("%f2regid")};
    QString positions;
    for (int i = 0; i < n; ++i) {
        // The identity below comes from the row index, so skipped rows leave gaps: with three rows
        // and the second skipped, the positions are numbered 1 and 3. Each position can thus be
        // traced back to its row.
        if (skip && skip(i))
            continue;
        const auto fld = [&](const char *f) {
            return fileKesh->getReprFromFile(ost, i, QString::fromUtf8(f), plain).trimmed();
        };
        const QString p =
            fillObr(obrPoz, posKeys, {QString::number(i + 1), fld("алк.код"), fld("кол-во"), fld("справка Б")}, &ok);
        if (!ok) {
            lastMsg(1, QStringLiteral("Ошибка формирования позиции %1 <%2>").arg(i).arg(obrPoz));
            return QByteArray();
        }
        positions += p;
    }
    const QString obrAkt = EgaisGlob::readXmlObr(QStringLiteral("zalsklad.txt"), &ok);
    if (!ok) {
        lastMsg(1, QStringLiteral("Ошибка чтения файла zalsklad.txt"));
        return QByteArray();
    }
    // The positions are finished XML, so "%positions" is named as raw; escaping it would turn its
    // "<" into "&lt;". The act number serves as both identity and transfer number.
    const QString doc = fillObr(obrAkt,
                                {QStringLiteral("%fsrar_id"), QStringLiteral("%identity"),
                                 QStringLiteral("%transfernumber"), QStringLiteral("%transferdate"),
                                 QStringLiteral("%positions"), QStringLiteral("%transfer")},
                                {pegaisglob ? pegaisglob->fsrarId : QString(), nom, nom, dat, positions,
                                 QStringLiteral("TransferToShop")},
                                &ok, {QStringLiteral("%positions")});
    // No document with a placeholder left goes out.
    if (!ok) {
        lastMsg(1, QStringLiteral("Ошибка формирования акта перемещения, образец файл <%1>.")
                       .arg(QStringLiteral("zalsklad.txt")));
        return QByteArray();
    }
    const QByteArray bytes = doc.toUtf8();
    // The act must be on disk before it can go out: if storing fails, the caller gets no bytes to
    // send. The bytes returned are the ones stored.
    if (!baToFile(ffn, bytes)) {
        lastMsg(1, EgaisGlob::wrErrText(ffn));
        return QByteArray();
    }
    return bytes;
}

bool EgaisZalSkladOst::isModuleUrl(const QString &url)
{
    // a document of the module, not one of its lists
    if (!pegaisadm || !pegaisadm->isModuleUrl(url))
        return false;
    // The path is compared in its encoded form, so an escaped slash is not mistaken for a real
    // one. "/opt/out/Ticket/12" passes, while the bare list "/opt/out" lacks the closing slash and
    // does not.
    const QString path = QUrl(url).path(QUrl::FullyEncoded);
    return path.startsWith(QLatin1String("/opt/out/")) || path.startsWith(QLatin1String("/opt/in/"));
}

bool EgaisZalSkladOst::fetchActAnswers(const std::function<QString(const QString &)> &fld, QWidget *parent,
                                       const QString &title, const QString &prefix, const QString &dir)
{
    const QString state = fld(QStringLiteral("состояние"));
    const QString kvit = fld(QStringLiteral("квитанция"));
    // Without the ticket id there is nothing to search the module's documents for. This and the
    // next check come before the window and the connection exist, so they can return directly.
    if (kvit.isEmpty()) {
        lastMsg(1, QStringLiteral("Не получена квитанция."));
        return false;
    }
    if (!pegaisadm) {
        lastMsg(1, QStringLiteral("Нет связи с УТМ."));
        return false;
    }
    setRptExecWin(parent);
    setRptTitle(title);
    const QMetaObject::Connection c = connect(pegaisadm, &EgaisAdmin::snWait, this, &EgaisZalSkladOst::slWait);
    // Every failure after the connection is made has to leave through here: it undoes the
    // connection, closes the window and takes over the reason from pegaisadm.
    const auto fail = [&]() {
        disconnect(c);
        delRptExecWin();
        lastMsg(1, pegaisadm->getLastMsg());
        return false;
    };
    QDir().mkpath(pegaisadm->prhDir);
    // The request list is read only for an act in this state; the document list is needed for
    // every act.
    if (state == QStringLiteral("квитанция получена") && !pegaisadm->getZaprUrl())
        return fail();
    if (!pegaisadm->getDocsUrl())
        return fail();
    if (!fetchActTickets(kvit, prefix, dir))
        return fail();
    disconnect(c);
    delRptExecWin();
    return true;
}

bool EgaisZalSkladOst::fetchActTickets(const QString &kvit, const QString &prefix, const QString &dir)
{
    // Goes through all documents that belong to the ticket id. Tickets stored before a failure
    // stay stored, so a later call has just the rest left to fetch.
    for (const QString &u : pegaisadm->getAllUrlsFromDocs(kvit)) {
        const QString url = u.trimmed();
        const QString name = EgaisGlob::getTicketFn(url, prefix);
        // Only a ticket of the module with a plain name is taken; anything
        // else stays in the module.
        if (name.isEmpty() || !isModuleUrl(url))
            continue;
        const QString ffn = dir + name;
        // The download goes to a side file, so an interrupted transfer never leaves half a ticket
        // under the final name and does not damage an earlier copy.
        const QString part = ffn + QStringLiteral(".part");
        if (!pegaisadm->getUrl(part, url, QStringLiteral("Чтение ответа на акт"), true)) {
            QFile::remove(part);
            return false;
        }
        // The ticket leaves the module only once it is stored here, its
        // name on the disk too.
        QFile::remove(ffn);
        if (!renameDurably(part, ffn)) {
            QFile::remove(part);
            pegaisadm->clearLastMsg();
            // The message goes to pegaisadm and not to this object, because fail() in
            // fetchActAnswers reads the reason from there. It is cleared first so that the text
            // holds this error alone.
            pegaisadm->lastMsg(1, EgaisGlob::wrErrText(ffn));
            return false;
        }
        // Dropping the document comes last: if anything above fails it is still in the module and
        // can be fetched again.
        pegaisadm->dropUrl(url);
    }
    return true;
}

bool EgaisZalSkladOst::zalTransferDone(const QString &state)
{
    // Any state outside the list of final states gives false without a message, so this can be
    // asked repeatedly while the transfer is still running.
    if (!aktStatKonec.contains(state))
        return false;
    lastMsg(0, QStringLiteral("Перемещение товара в торговый зал завершено."));
    return true;
}

// ---- progress window -------------------------------------------------------------

void EgaisZalSkladOst::setRptExecWin(QWidget *parent)
{
    // A cancel left over from the previous operation would otherwise stop the new one at once.
    flagOtmena = false;
    delRptExecWin();
    // May give null, and the work then goes on without a window; that is why the other window
    // methods check the pointer.
    rptExecWin = openOperationProgress(parent, QString(), [this] { slOtmena(); });
    rptExecWinOk = rptExecWin != nullptr;
    if (rptExecWin) {
        // Lets the window be drawn before the caller starts work that blocks the event loop.
        QCoreApplication::processEvents();
        SysLog::logText(QStringLiteral("EgaisDocums::/setRptExecWin: true"));
    }
}

void EgaisZalSkladOst::setRptTitle(const QString &text)
{
    if (rptExecWin)
        rptExecWin->setTitle(text);
}

void EgaisZalSkladOst::delRptExecWin()
{
    // Can be called with no window open, since deleting null does nothing. The pointer is reset so
    // that a second call, or the destructor, does not delete the window twice.
    delete rptExecWin;
    rptExecWin = nullptr;
    rptExecWinOk = false;
}

void EgaisZalSkladOst::slOtmena()
{
    SysLog::logText(QStringLiteral("EgaisZalSkladOst::slOtmena:"));
    // Raises the flag and nothing more: the window stays open, and the running operation has to
    // look at the flag to stop.
    flagOtmena = true;
}

void EgaisZalSkladOst::slWait(int sec)
{
    if (rptExecWin)
        rptExecWin->setState(QStringLiteral("Ожидание ответа - %1 сек.").arg(sec));
    // Runs even without a window, so pending events are handled during a long wait. A press on
    // cancel reaches slOtmena this way, but other handlers can run here too.
    QCoreApplication::processEvents();
}
