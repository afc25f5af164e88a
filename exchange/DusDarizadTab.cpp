// The link's settings tables: "Обмен", "Размерности", "Стандартные
// конфигурации".

#include "exchange/DusDarizad.h"

#include "common/Globals.h"
#include "common/SysLog.h"
#include "directories/SpravTov.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "tables/TabFileUtils.h"
#include "tables/XmlNamRel.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

const QString TabDir = QStringLiteral("Доп. учётная система/Zovarad/");
// Maps a configuration's name to its goods field list; resetStdKonf looks the list up here and
// stores it in the link's settings.
const QString FstRel = QStringLiteral("Доп. учётная система/Zovarad/Обмен/ФСТ");
const QString DfltRel = QStringLiteral("Доп. учётная система/Zovarad/Обмен/Запись по умолчанию");
const QString FltFld = QStringLiteral("фильтр справочника товаров");

QString errLine(const QString &tab, const QString &text)
{
    return QStringLiteral("Ошибка: Zovarad. Таблица <%1>. %2").arg(tab, text);
}

} // namespace

// Picks the reader by the table's name. A name that is none of the three gives code 0 with an
// empty text, so resetting a foreign table counts as success and changes nothing.
QPair<int, QString> DusDarizad::resetTab(const QString &tab)
{
    qDebug() << "DusDarizad::resetTab:" << tab;
    if (tab == QStringLiteral("Обмен"))
        return resetObm();
    if (tab == QStringLiteral("Размерности"))
        return resetRazm();
    if (tab == QStringLiteral("Стандартные конфигурации"))
        return resetStdKonf();
    return qMakePair(0, QString());
}

// The file and its XML copy hold the account and proxy passwords: only the
// owner reads them.
void DusDarizad::ownerOnly(const QString &fn) const
{
    // setPermissions replaces the whole permission set, so whatever group and others had before is
    // dropped, not merely left unextended.
    const QFileDevice::Permissions own = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The copy's path is derived from the file's own: with srabPath "/w" and a file "/prm/a.dat"
    // it becomes "/w/prmxml/a.dat.xml". The replacement works on the full path, so a "/prm/"
    // inside the work folder's own path would be changed too.
    QString xml = srabPath + fn + QStringLiteral(".xml");
    xml.replace(QStringLiteral("/prm/"), QStringLiteral("/prmxml/"));
    for (const QString &path : {srabPath + fn, xml})
        if (QFileInfo::exists(path))
            QFile::setPermissions(path, own);
}

// Reads the field list; the error text for its first bad element, or empty.
QString DusDarizad::readFltTov(const QString &text)
{
    // The list is rebuilt from nothing at each call, so a second reading replaces the first. The
    // text "3, нп, 5" gives 3, NP, 5: spaces around an element and the case of the two letter
    // marks do not matter.
    fltTov.clear();
    // Empty parts are kept by split. "1,,2" therefore fails at element 2, and an empty text yields
    // one empty element and fails at element 1.
    const QStringList parts = text.split(QLatin1Char(','));
    for (int i = 0; i < parts.size(); ++i) {
        const QString e = parts.at(i).trimmed();
        bool ok = false;
        const int n = e.toInt(&ok);
        // A negative number parses, so ok stays true; it then passes by both letter marks below,
        // which ask for !ok, and ends in the error text.
        if (ok && n >= 0) {
            fltTov.append(n);
            continue;
        }
        if (!ok && e.toUpper() == QStringLiteral("НП")) {
            fltTov.append(NP);
            continue;
        }
        if (!ok && e.toUpper() == QStringLiteral("КП")) {
            fltTov.append(KP);
            continue;
        }
        return QStringLiteral("Ошибка: таблица <%1>, поле <%2>.\r\nЭлемент %3 не число: <%4>.")
            .arg(QStringLiteral("Обмен"), FltFld)
            .arg(i + 1)
            .arg(text);
    }
    return QString();
}

// Loads the link's settings into the object's fields. The code is nonzero only when a missing file
// could not be created from the default record. A bad port or time-out is replaced by a fallback
// value, and a bad field list comes back as a text with code 0, so callers have to look at the
// text as well.
QPair<int, QString> DusDarizad::resetObm()
{
    QPair<int, QString> rez(0, QString());
    // Defaults are written only when there is no file at all; an existing file keeps what the user
    // entered.
    if (!fileKesh->isFileExists(obmFn)) {
        rez = storeObmDflt();
        if (rez.first != 0)
            return rez;
    }
    // This follows the creation of the default file, so that a file made a moment ago is
    // restricted as well as an old one.
    ownerOnly(obmFn);
    // The settings are a table of one record, hence row 0 for each field.
    auto get = [this](const QString &fld) {
        return fileKesh->getReprFromFile(obmFn, 0, fld, QStringLiteral("0,r, "));
    };
    proxyHost = get(QStringLiteral("прокси-сервер")).trimmed();
    proxyUsr = get(QStringLiteral("прокси-пользователь")).trimmed();
    proxyPwd = get(QStringLiteral("прокси-пароль")).trimmed();
    bool ok = false;
    // The port comes as text. Text that is not a number, or a number outside 0 to 65535 such as
    // 70000, becomes 0.
    proxyPort = get(QStringLiteral("прокси-порт")).trimmed().toInt(&ok);
    if (!ok || proxyPort < 0 || proxyPort > 65535)
        proxyPort = 0;
    urlLoad = get(QStringLiteral("сервер загрузки"));
    urlUnld = get(QStringLiteral("сервер выгрузки"));
    usr = get(QStringLiteral("пользователь"));
    pwd = get(QStringLiteral("пароль"));
    placeId = get(QStringLiteral("торговая точка"));
    // The stored texts are padded to their field: the values end at their
    // last character.
    for (QString *v : {&urlLoad, &urlUnld, &usr, &pwd, &placeId})
        *v = v->trimmed();
    // Every request carries the account's password: over plain http anyone
    // on the way reads it.
    for (const QString *url : {&urlLoad, &urlUnld})
        if (url->startsWith(QStringLiteral("http://"), Qt::CaseInsensitive))
            SysLog::logErrT(QStringLiteral("Darizad: обмен по http без шифрования, пароль передаётся открыто (%1).")
                                .arg(*url));
    qDebug() << "DusDarizad::resetTab obm proxy:" << proxyHost << proxyPort << proxyUsr;
    qDebug() << "DusDarizad::resetTab obm server:" << urlLoad << urlUnld << usr << placeId;

    // A time-out that cannot be read or is below one second is replaced by 30 seconds, and the log
    // names the field. This way a zero in the table does not become the limit of a request.
    auto tmt = [this](const QString &fld) {
        bool ok = false;
        int secs = getSecsFromFile(obmFn, 0, fld, &ok);
        if (!ok || secs < 1) {
            secs = 30;
            SysLog::logErrT(QStringLiteral("Таблица <%1>, поле  <%2>; Установлено в <%3>.")
                                .arg(QStringLiteral("Обмен"), fld)
                                .arg(secs));
        }
        return secs;
    };
    tmtLoad = tmt(QStringLiteral("таймаут загрузки"));
    tmtUnld = tmt(QStringLiteral("таймаут выгрузки"));

    const QString flt = get(FltFld).trimmed();
    const QString err = readFltTov(flt);
    qDebug() << "DusDarizad::resetTab obm filtr:" << flt << fltTov;
    if (!err.isEmpty()) {
        SysLog::logErrT(err);
        rez.second = err;
        return rez;
    }
    // Only this exact text turns replacing on; any other value, an empty one included, gives mode
    // 0.
    replaceMode = get(QStringLiteral("загрузка справочника товаров")).trimmed() == QStringLiteral("заменять все товары")
                      ? 1
                      : 0;
    return rez;
}

// The link's default record, from the built-in relation, as the whole file.
QPair<int, QString> DusDarizad::storeObmDflt()
{
    // Builds the record in the order of the layout's fields, since strListToRec takes the values
    // as a plain list without names. The relation may therefore list its items in any order: each
    // field looks for its own name and takes its layout default when the relation has none.
    qDebug() << "DusDarizad::resetTab obm dflt:";
    XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(DfltRel) : nullptr;
    if (!rel || !obmDsr || !obmDsr->flds)
        return qMakePair(1, QStringLiteral("Zovarad: нет таблицы <%1>.").arg(DfltRel));
    QStringList values;
    for (BinFldDsr *f : *obmDsr->flds) {
        bool found = false;
        for (const RelItem &ri : *rel->rel)
            if (ri.n == f->name) {
                values << ri.v;
                found = true;
                break;
            }
        if (!found)
            values << f->dflt;
    }
    // err stays -1 when all values fit; otherwise it is the zero-based index of the failed field,
    // shown to the user counted from one. An index of 2 is reported as field 3.
    int err = -1;
    std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(obmDsr, values, &err, true, nullptr, false));
    if (err >= 0) {
        const QString text = QStringLiteral("Ошибка поля %1: ").arg(err + 1);
        SysLog::logErrT(errLine(QStringLiteral("Обмен"), text));
        return qMakePair(1, text);
    }
    if (!fileKesh->setFile(obmFn, *rec))
        return qMakePair(1, QStringLiteral("Ошибка записи файла %1.").arg(obmFn));
    return qMakePair(0, QString());
}

// Turns the units table into the choice list of the goods field "доп_6". It needs the goods layout
// to be in place, and has to run again whenever that layout is replaced, because the choices hang
// on the layout's field; resetStdKonf does so.
QPair<int, QString> DusDarizad::resetRazm()
{
    qDebug() << "DusDarizad::resetTab razm:" << razmFn;
    const QString tab = QStringLiteral("Размерности");
    // A missing or empty table gets one row, number 0 with the name "Штука", so the field has at
    // least one unit to offer.
    if (!fileKesh->isFileExists(razmFn) || fileKesh->getRowsOfFile(razmFn, false) <= 0) {
        int err = -1;
        std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(razmDsr, {QStringLiteral("0"), QStringLiteral("Штука")},
                                                             &err, false, nullptr, false));
        if (err >= 0 || !fileKesh->setFile(razmFn, *rec)) {
            const QString text = QStringLiteral("Ошибка поля %1: ").arg(err + 1);
            SysLog::logErrT(errLine(tab, text));
            return qMakePair(1, text);
        }
    }
    BinFldDsr *dop6 = spravtov && spravtov->tovDsr ? TabDsr::getTabFld(spravtov->tovDsr, QStringLiteral("доп_6"))
                                                   : nullptr;
    if (!dop6) {
        const QString text = QStringLiteral("В справочнике товаров нет поля доп_6.");
        SysLog::logErrT(errLine(tab, text));
        return qMakePair(1, text);
    }
    // The units become the field's choices: a goods record keeps the unit's
    // number, shown by its name. The lists live as long as the layouts.
    auto *texts = new QStringList;
    auto *nums = new QList<int>;
    // Both lists are filled in the same pass, one entry per row, so the same index in each means
    // the same unit.
    const int rows = fileKesh->getRowsOfFile(razmFn, false);
    for (int r = 0; r < rows; ++r) {
        nums->append(fileKesh->getIntFromFile(razmFn, r, QStringLiteral("номер")));
        texts->append(fileKesh->getReprFromFile(razmFn, r, QStringLiteral("название"), QStringLiteral("0,r, ")).trimmed());
    }
    dop6->enumTexts = texts;
    dop6->enumNums = nums;
    // The first row's name becomes the field's default; value(0) yields an empty string instead of
    // failing if there are no rows.
    dop6->dflt = texts->value(0);
    return qMakePair(0, QString());
}

// Switches the goods directory to the chosen standard configuration. The steps build on one
// another: the new layout first, then the field list that belongs to it, then the units of the new
// layout. The returned pair is that of the layout change; the outcome of the units step goes only
// to the debug output.
QPair<int, QString> DusDarizad::resetStdKonf()
{
    const QString konf =
        fileKesh->getReprFromFile(stdKonfFn, 0, QStringLiteral("конфигурации"), QStringLiteral("0,r, ")).trimmed();
    const QString tovName = QStringLiteral("Товары/Zovarad/") + konf;
    // A null tabDsr ends in the same refusal as an unknown name, so past this check tabDsr may be
    // used without another test.
    BinTabDsr *dsr = konf.isEmpty() || !tabDsr ? nullptr : tabDsr->getBinTabDsr(tovName);
    if (!dsr || !spravtov)
        return qMakePair(1, QStringLiteral("Нет конфигурации Товары/Zovarad/%1").arg(konf));
    // If the directory refuses the new layout, the method ends before the field list is touched,
    // and the old layout keeps its old list.
    const SpravTovRez r = spravtov->resetTabTovDsr(tovName, dsr);
    QPair<int, QString> rez(r.err, r.text);
    if (r.err != 0)
        return rez;
    XmlNamRel *rel = tabDsr->findNRelation(FstRel);
    if (!rel)
        return qMakePair(1, QStringLiteral("Zovarad: нет таблицы <%1>.").arg(FstRel));
    const QString flt = TabDsr::getRelItemValue(konf, rel->rel);
    if (flt.isEmpty())
        return qMakePair(1, QStringLiteral("Zovarad: нет параметра <%1> таблицы <%2>.").arg(konf, FstRel));
    if (!fileKesh->setReprToFile(obmFn, 0, FltFld, flt))
        return qMakePair(1, QStringLiteral("Ошибка записи файла %1.").arg(obmFn));
    // The list in memory follows at once: the next download fills the new
    // layout by its own list.
    readFltTov(flt);
    // The new layout's unit field offers the units again.
    const QPair<int, QString> razm = resetRazm();
    qDebug() << "DusDarizad::resetTab stdkonf razm:" << razm.first << razm.second;
    return rez;
}
