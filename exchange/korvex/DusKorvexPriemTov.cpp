// Goods receipt by the supplier's invoice: the start-up of the flow, the
// report, the invoice list rebuilt from the goods files and the invoice
// window with its keys.

#include "exchange/korvex/DusKorvex.h"
#include "exchange/korvex/DusKorvexTabWin.h"

#include "common/FileUtils.h"
#include "common/ForeignGround.h"
#include "common/Globals.h"
#include "common/PkDig.h"
#include "common/SysLog.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/SysAdm.h"
#include "tables/TabDsr.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTextCodec>

namespace {

const QString LinkFolder = QStringLiteral("Доп. учётная система/Tellor Korvex/");
const QString ParamGroup = QStringLiteral("Доп. учётная системаTellor KorvexПриёмТовара");
const QString ReportName = QStringLiteral("Vrx: Приём товара по накладной");

// The link's flag that a receipt report runs: its messages go without the
// link's name while it is set.
struct NoDusName
{
    // Set for the guard's lifetime, so each way out of the report turns the link's name on again.
    explicit NoDusName(DusKorvex* d) : dk(d) { dk->setLastMsgDusName(false); }
    ~NoDusName() { dk->setLastMsgDusName(true); }
    DusKorvex* dk;
};

} // namespace

// The code and the number become "code_number.prh.bin" inside prhDir, so a part that could lead to
// another folder or break the name is refused. "12_3" passes as a number but not as a code: the
// rebuild would split it at the first '_' and read code 12.
bool DusKorvex::prhNameOk(const QString& part, bool isKod)
{
    if (part.isEmpty() || part.contains(QLatin1Char('/')) || part.contains(QLatin1Char('\\'))
        || part.contains(QStringLiteral("..")) || part.contains(QLatin1Char(':')))
        return false;
    // the list rebuild reads the code up to the first '_'
    if (isKod && part.contains(QLatin1Char('_')))
        return false;
    for (const QChar c : part)
        if (c.unicode() < 32 || c.unicode() == 127)
            return false;
    return true;
}

// Takes the entry line through Windows-1251 and back, because addChar works on bytes and this
// codec gives one byte for a character. False means the key is not text and the line is unchanged.
bool DusKorvex::prhTypeKey(DusKorvexTabWin* w, const QString& pk)
{
    QTextCodec* cp = QTextCodec::codecForName("Windows-1251");
    QByteArray buf = cp->fromUnicode(w->vvodText());
    // a named key (a digit, "PERIOD", "00") or a character of its own
    int kod = -1;
    // A single digit keeps -1 and goes through pkDig() in addChar, as do names of several
    // characters. Other single characters pass their own byte code.
    if (pk.size() == 1 && !pkDig().contains(pk)) {
        const QByteArray c = cp->fromUnicode(pk);
        // The uchar cast matters where char is signed: "я" is byte 0xFF, which would otherwise
        // become -1 and be taken for a named key. With the cast it is 255 and is accepted.
        kod = c.size() == 1 ? int(uchar(c.at(0))) : 0;
    }
    if (!addChar(pk, kod, &buf))
        return false;
    w->setVvodText(cp->toUnicode(buf));
    return true;
}

// Handles the keys that only touch the current row or the entry line. False leaves the key to the
// caller as a command of its window.
bool DusKorvex::prhLineKey(DusKorvexTabWin* w, const QString& pk, int row, int* curRow)
{
    if (pk == QLatin1String("ROW")) {
        *curRow = row;
        w->focusVvod();
        return true;
    }
    // Typing is tried before the commands. Command names such as "OTMVVOD" have several characters
    // and no place among the digits, so addChar turns them down and they fall through.
    if (prhTypeKey(w, pk))
        return true;
    if (pk == QLatin1String("OTMVVOD")) {
        w->setVvodText(QString());
        return true;
    }
    return false;
}

// Reading also empties the line, so a key that then fails leaves no old text to be typed onto.
QString DusKorvex::prhTakeInput(DusKorvexTabWin* w)
{
    const QString t = w->vvodText().trimmed();
    w->setVvodText(QString());
    return t;
}

// Runs one key at a time for a window. A key that arrives while proc is still at work, for example
// while it waits on a request window, is dropped and not queued. The flag belongs to the caller,
// so each window can have its own.
void DusKorvex::prhGuarded(bool* busy, void (DusKorvex::*proc)(const QString&, int), const QString& pk, int row)
{
    if (*busy)
        return;
    *busy = true;
    (this->*proc)(pk, row);
    *busy = false;
}

// Returns true on failure and false when the flow is ready. The steps depend on each other: the
// counterparty file first, then the descriptors of the list and the goods files, then the
// parameters, which give the exchange folder the list lies in.
bool DusKorvex::priemTovRptInit()
{
    if (!servSet.contains(QLatin1Char(']')))
        servSet += QLatin1Char(']');
    const QString kgtName = LinkFolder + QStringLiteral("ПриёмТовара/Контрагенты");
    SysLog::logText(kgtName);
    prhKgtDsr = tabDsr ? tabDsr->getBinTabDsr(kgtName) : nullptr;
    if (!prhKgtDsr) {
        SysLog::logNoKfg(kgtName);
        return true;
    }
    prhKgtFn = sysAdm ? sysAdm->getBinFileName(LinkFolder, QStringLiteral("ПриёмТовара/Контрагенты")) : QString();
    if (prhKgtFn.isEmpty()) {
        SysLog::logTabNoFile(kgtName);
        return true;
    }
    if (!fileKesh)
        return true;
    // A counterparty file that doesn't exist is created empty, so a first start is not an error;
    // the searches then simply find nobody.
    if (fileKesh->setFileDsr(prhKgtFn, prhKgtDsr) < 0
        || (!fileKesh->isFileExists(prhKgtFn) && !fileKesh->setFile(prhKgtFn, QByteArray()))) {
        SysLog::logErrT(tr("Приём товара по накладной. Ошибка инициализации. Не создан файл <%1>.").arg(prhKgtFn));
        lastMsg(1, tr("Ошибка инициализации."));
        return true;
    }
    // tabDsr needs no new check here: prhKgtDsr could not be set without it.
    for (auto t : {std::make_pair(&prhNaklDsr, QStringLiteral("ПриёмТовара/Накладные")),
                   std::make_pair(&prhTovDsr, QStringLiteral("ПриёмТовара/Товары"))}) {
        SysLog::logText(LinkFolder + t.second);
        *t.first = tabDsr->getBinTabDsr(LinkFolder + t.second);
        if (!*t.first) {
            SysLog::logNoKfg(LinkFolder + t.second);
            lastMsg(1, tr("Ошибка инициализации."));
            return true;
        }
    }
    prhXchName = getDopParam(ParamGroup, QStringLiteral("папка обмена"));
    prhLoadType = getDopParam(ParamGroup, QStringLiteral("тип загрузки"));
    prhUnldType = getDopParam(ParamGroup, QStringLiteral("тип выгрузки"));
    prhDateFmt = getDopParam(ParamGroup, QStringLiteral("формат даты"));
    prhZaprWH = getDopParam(ParamGroup, QStringLiteral("окно запроса подтверждения"));
    SysLog::logText(QStringLiteral("Приём товара по накладной: окно запроса подтверждения %1").arg(prhZaprWH));
    prhGoTov = getDopParam(ParamGroup, QStringLiteral("переходить на приём товара при добавлении накладной"));
    bool ok = false;
    // Text that is not a number, or a number below 1, falls back to 5 days: "abc" and "0" both
    // give 5, " 7 " gives 7.
    prhKeepDays = getDopParam(ParamGroup, QStringLiteral("срок хранения выгруженных файлов")).trimmed().toInt(&ok);
    if (!ok || prhKeepDays < 1)
        prhKeepDays = 5;
    // The two parts are joined as they are, so a separator between them has to come from one of
    // the values.
    prhDir = sobmPath + prhXchName;
    // without the installation's exchange directory the folder would be
    // made from the root
    if (sobmPath.isEmpty() || !mkpath(prhDir)) {
        SysLog::logErrT(tr("Приём товара по накладной. Ошибка инициализации. Нет папки <%1> для обмена.").arg(prhDir));
        return true;
    }
    prhNaklFn = prhDir + QStringLiteral("/dusvrx_priemtovnakl.bin");
    // The && chain stops at the first failure. The file is created from the defaults only after
    // its attributes and descriptor are accepted.
    bool listOk = fileKesh->setFileAttrIfNew(prhNaklFn, prhNaklDsr, false, true, true) >= 0
                  && fileKesh->setFileDsr(prhNaklFn, prhNaklDsr) >= 0;
    if (listOk && !fileKesh->isFileExists(prhNaklFn))
        listOk = fileKesh->creFileDflt(prhNaklFn) == 0;
    // Runs before listOk is looked at, so the old "*.pro" files are handled even when the list
    // can't be used.
    avtUdalFile(prhKeepDays, prhDir, {QStringLiteral("*.pro")});
    if (!listOk) {
        lastMsg(1, tr("Ошибка инициализации."));
        return true;
    }
    return false;
}

// Returns 4 for a report name that is not this one, 1 for an error and 0 when the window has been
// worked through.
int DusKorvex::priemTovRpt(const QString& name)
{
    if (name != ReportName)
        return 4;
    lastMsgClear();
    if (!priemTovOk) {
        lastMsg(1, tr("Приём товара по накладной: ошибки инициализации."));
        return 1;
    }
    // Placed after the start-up check, so only messages from the receipt itself go without the
    // link's name.
    NoDusName guard(this);
    return priemTovPriem();
}

// Rebuilds the list from the folder, then keeps the invoice window open until it is closed. The
// window's keys come back through slPriemTovNakl, which finds the window in prhNaklWin.
int DusKorvex::priemTovPriem()
{
    lastMsgClear();
    // a list not rebuilt would show invoices that are not there
    if (priemTovCreNakl() != 0)
        return 1;
    DusKorvexTabWin::Setup s;
    s.dsr = prhNaklDsr;
    s.file = prhNaklFn;
    s.screen = LinkFolder + QStringLiteral("ПриёмТовара/Накладные");
    s.title = tr("Приём товара/Накладные");
    s.klav = s.view = QStringLiteral("Доп. учётная системаTellor KorvexПриёмТовараНакладные");
    int rc = 0;
    DusKorvexTabWin* w = DusKorvexTabWin::make(
        rptParent, s, [this](const QString& pk, int row) { slPriemTovNakl(pk, row); }, &rc);
    if (!w) {
        lastMsg(1, DusKorvexTabWin::openError(rc));
        return 1;
    }
    lastMsgClear();
    // Set before exec, because priemTovNaklProc does nothing while prhNaklWin is null.
    prhNaklWin = w;
    prhNaklRow = 0;
    prhInput = w;
    prhNaklBusy = false;
    w->setSelRowBlk(true);
    static_cast<void>(w->exec(0, 0, TypeErrText_())); // its keys did the work; the closing key tells nothing more
    // Cleared before the delete, so a key that still comes in finds no window instead of a freed
    // one.
    prhNaklWin = nullptr;
    prhInput = nullptr;
    delete w;
    prhNaklBusy = false;
    return 0;
}

// Brings the list in line with the folder, where the goods files decide: a row without its file is
// dropped and a file without a row gets one. Returns 1 on an error, and every error before setFile
// leaves the old list on disk as it was.
int DusKorvex::priemTovCreNakl()
{
    if (!fileKesh || prhNaklFn.isEmpty())
        return 0;
    const QStringList files =
        ForeignGround::plainFiles(prhDir, {QStringLiteral("*_*.prh.bin")});
    // Builds the file name a row stands for. The fields are trimmed, since padding would keep them
    // from matching a real name. Both go into one arg() call, so a "%2" inside the code is not
    // itself replaced.
    auto fileOfRow = [this](int r) {
        return QStringLiteral("%1_%2.prh.bin")
            .arg(fileKesh->getReprFromFile(prhNaklFn, r, QStringLiteral("код"), QStringLiteral("0,r, ")).trimmed(),
                 fileKesh->getReprFromFile(prhNaklFn, r, QStringLiteral("номер"), QStringLiteral("0,r, ")).trimmed());
    };
    // The list holds a row for each invoice of the folder: one of many more
    // rows than invoices is no list of theirs, and is made anew from the
    // invoices.
    int rows = fileKesh->getRowsOfFile(prhNaklFn, false);
    // With 3 invoices 1003 rows are still accepted, while 1004 are not. Zero rows makes the loop
    // below keep nothing, so every invoice is built anew.
    if (rows > files.size() + 1000) {
        SysLog::logErrT(tr("Приём товара по накладной: файл списка <%1> повреждён, очищен.").arg(prhNaklFn));
        rows = 0;
    }
    // The list is made in memory and written once, however many invoices
    // lie in the folder: the rows of invoices still there, in their order,
    // then a row for each new one.
    const QSet<QString> present(files.cbegin(), files.cend());
    QList<QByteArray> list;
    // Maps a file name to its place in list, not in the old file; the two differ once a row has
    // been dropped.
    QHash<QString, int> rowOf;
    for (int r = 0; r < rows; ++r) {
        const QString name = fileOfRow(r);
        if (!present.contains(name))
            continue;
        // The size before the append is the index the record is about to get. A second row for the
        // same invoice is kept as well, but the map stays with the first.
        if (!rowOf.contains(name))
            rowOf.insert(name, list.size());
        list << fileKesh->getRec(prhNaklFn, r);
    }
    // Changes a record in memory only, through its field descriptor. An unknown field name gives
    // false, as a value that can't be converted does.
    const auto set = [this](QByteArray *rec, const QString &field, const QString &text) {
        BinFldDsr *fld = TabDsr::getTabFld(prhNaklDsr, field);
        return fld && TabDsr::reprToRec(text, rec, fld, false);
    };
    for (const QString& f : files) {
        // The first '_' parts the code from the number, so the number may hold more of them. In
        // "12_A_3.prh.bin" us is 2, the code is "12", and the number has 14 - 2 - 1 - 8 = 3
        // characters: "A_3".
        const int us = f.indexOf(QLatin1Char('_'));
        const QString kod = f.left(us);
        const QString nom = f.mid(us + 1, f.size() - us - 1 - int(qstrlen(".prh.bin")));
        const QString path = prhDir + QLatin1Char('/') + f;
        // The goods file needs its attributes and descriptor in the cache before its rows can be
        // counted. One unreadable file stops the whole rebuild.
        if (fileKesh->setFileAttrIfNew(path, prhTovDsr, false, true, true) < 0
            || fileKesh->setFileDsr(path, prhTovDsr) < 0) {
            lastMsg(1, tr("Ошибка чтения файла товаров <%1>.").arg(path));
            return 1;
        }
        // Counted anew for invoices already listed too, since the goods in the file may have
        // changed since the row was written.
        const QString count = QString::number(fileKesh->getRowsOfFile(path, false));
        const auto at = rowOf.constFind(f);
        if (at != rowOf.constEnd()) {
            if (!set(&list[*at], QStringLiteral("позиций"), count)) {
                lastMsg(1, tr("Ошибка записи списка накладных <%1>.").arg(prhNaklFn));
                return 1;
            }
            continue;
        }
        // The file name gives only the code, so the barcode and the name are looked up again among
        // the counterparties.
        int kgt = -1;
        QString shk, name;
        if (priemTovKgtFind(kod, &kgt) == 0) {
            shk = fileKesh->getReprFromFile(prhKgtFn, kgt, QStringLiteral("штрихкод"), QStringLiteral("0,r, ")).trimmed();
            name = fileKesh->getReprFromFile(prhKgtFn, kgt, QStringLiteral("наименование"), QStringLiteral("0,r, ")).trimmed();
        } else {
            // The received goods stay: the invoice comes back without its
            // counterparty, and can still be unloaded or deleted.
            SysLog::logErrT(tr("Приём товара по накладной: нет контрагента %1 для файла товаров <%2>.").arg(kod, path));
        }
        // priemTovKgtFind leaves a message when it finds nobody. That is not an error here, so it
        // must not reach the user as one.
        lastMsgClear();
        // Starts from the default record, so fields not set below hold their defaults. The file
        // name carries no date, so the row gets the day the goods file was last changed.
        QByteArray rec = prhNaklDsr->dfltRec;
        const QList<QPair<QString, QString>> fields{
            {QStringLiteral("код"), kod},
            {QStringLiteral("штрихкод"), shk},
            {QStringLiteral("наименование"), name},
            {QStringLiteral("позиций"), count},
            {QStringLiteral("дата"), QFileInfo(path).lastModified().date().toString(prhDateFmt)},
            {QStringLiteral("номер"), nom}};
        for (const auto& fl : fields) {
            if (!set(&rec, fl.first, fl.second)) {
                lastMsg(1, tr("Ошибка записи поля <%1> в файл <%2>.").arg(fl.first, prhNaklFn));
                lastMsg(1, tr("Ошибка записи списка накладных <%1>.").arg(prhNaklFn));
                return 1;
            }
        }
        rowOf.insert(f, list.size());
        list << rec;
    }
    // The file is simply the records one after another. With no invoices in the folder it is
    // written empty.
    QByteArray bytes;
    for (const QByteArray& r : qAsConst(list))
        bytes += r;
    if (!fileKesh->setFile(prhNaklFn, bytes)) {
        lastMsg(1, tr("Ошибка записи списка накладных <%1>.").arg(prhNaklFn));
        return 1;
    }
    return prhReread(prhNaklFn) ? 0 : 1;
}

// Writes the fields one by one and has the cache reread the file once at the end. A failure midway
// leaves the earlier fields written, and undoing that is up to the caller, as ENTER does by
// removing the row.
bool DusKorvex::prhSetRow(const QString& file, int row, const QList<QPair<QString, QString>>& fields)
{
    for (const auto& f : fields) {
        if (!fileKesh->setReprToFile(file, row, f.first, f.second)) {
            lastMsg(1, tr("Ошибка записи поля <%1> в файл <%2>.").arg(f.first, file));
            return false;
        }
    }
    return prhReread(file);
}

bool DusKorvex::prhReread(const QString& file)
{
    if (fileKesh->changeFile(file))
        return true;
    lastMsg(1, tr("Ошибка чтения файла <%1>.").arg(file));
    return false;
}

// Returns the first row with this code and number, or -1. Being the first matters to ENTER: a
// result other than the new row means an older row names the same goods file.
int DusKorvex::priemTovFindNakl(const QString& kod, const QString& nom)
{
    const int n = fileKesh ? fileKesh->getRowsOfFile(prhNaklFn, false) : 0;
    for (int r = 0; r < n; ++r) {
        if (fileKesh->getReprFromFile(prhNaklFn, r, QStringLiteral("код"), QStringLiteral("0,r, ")).trimmed() == kod
            && fileKesh->getReprFromFile(prhNaklFn, r, QStringLiteral("номер"), QStringLiteral("0,r, ")).trimmed() == nom)
            return r;
    }
    return -1;
}

// Looks for the key as a barcode or a code in the same pass, so the first row that matches either
// way wins. Returns 0 when found; on 1 *row is untouched and a message is left.
int DusKorvex::priemTovKgtFind(const QString& key, int* row)
{
    lastMsgClear();
    // an empty key would take the first counterparty without a barcode
    const int n = fileKesh && !prhKgtFn.isEmpty() && !key.isEmpty() ? fileKesh->getRowsOfFile(prhKgtFn, false) : 0;
    for (int r = 0; r < n; ++r) {
        if (fileKesh->getReprFromFile(prhKgtFn, r, QStringLiteral("штрихкод"), QStringLiteral("0,r, ")).trimmed() == key
            || fileKesh->getReprFromFile(prhKgtFn, r, QStringLiteral("код"), QStringLiteral("0,r, ")).trimmed() == key) {
            if (row)
                *row = r;
            return 0;
        }
    }
    lastMsg(1, tr("Нет такого контрагента: %1").arg(key));
    return 1;
}

// The slot of the invoice window: it only puts the key through the guard, and priemTovNaklProc
// does the work.
void DusKorvex::slPriemTovNakl(QString pk, int row)
{
    prhGuarded(&prhNaklBusy, &DusKorvex::priemTovNaklProc, pk, row);
}

void DusKorvex::priemTovNaklProc(const QString& pk, int row)
{
    lastMsgClear();
    DusKorvexTabWin* w = prhNaklWin;
    if (!w || !fileKesh)
        return;
    // Row selection and typing end here, so the commands below never see them.
    if (prhLineKey(w, pk, row, &prhNaklRow))
        return;
    auto input = [w]() { return prhTakeInput(w); };
    // Commands that work on an existing row check this first, since in an empty list the row
    // number points at nothing.
    const int rows = fileKesh->getRowsOfFile(prhNaklFn, false);
    // Adds an invoice: the typed barcode or code finds the counterparty, then the number and the
    // date are asked for. Nothing is written to the list until all of these have passed, so giving
    // up before that leaves no trace.
    if (pk == QLatin1String("ITOG") || pk == QLatin1String("ENTER")) {
        prhNaklRow = row;
        const QString key = input();
        int kgt = -1;
        if (priemTovKgtFind(key, &kgt) != 0) {
            w->errorErrText(TypeErrText_(1, tr("Контрагент <%1> не найден").arg(key)));
            return;
        }
        const QString kKod = fileKesh->getReprFromFile(prhKgtFn, kgt, QStringLiteral("код"), QStringLiteral("0,r, ")).trimmed();
        const QString kShk =
            fileKesh->getReprFromFile(prhKgtFn, kgt, QStringLiteral("штрихкод"), QStringLiteral("0,r, ")).trimmed();
        const QString kName =
            fileKesh->getReprFromFile(prhKgtFn, kgt, QStringLiteral("наименование"), QStringLiteral("0,r, ")).trimmed();
        QString nom, dat;
        if (priemTovNaklZaprosExec(kName, tr("Номер накладной"), &nom) != 0) {
            w->errorErrText(TypeErrText_(1, tr("Не введён номер")));
            return;
        }
        nom = nom.trimmed();
        // the code and the number name the goods file
        if (!prhNameOk(kKod, true) || !prhNameOk(nom, false)) {
            // The name is checked before the date is asked for, so a bad one costs no further
            // typing. The message shows the code if that is the faulty part, otherwise the number.
            w->errorErrText(TypeErrText_(1, tr("Недопустимый номер накладной <%1>.").arg(prhNameOk(kKod, true) ? nom : kKod)));
            return;
        }
        if (priemTovNaklZaprosExec(kName, tr("Дата накладной"), &dat) != 0) {
            w->errorErrText(TypeErrText_(1, tr("Не введёна дата")));
            return;
        }
        if (!QDate::fromString(dat, prhDateFmt).isValid()) {
            w->errorErrText(TypeErrText_(1, tr("Неверный формат даты")));
            return;
        }
        // The row is added with default values and then filled, because prhSetRow can only write
        // to a row that exists. It is the last one, hence the row count less 1.
        if (!fileKesh->dobRec(prhNaklFn, prhNaklDsr->dfltRec)) {
            w->errorErrText(TypeErrText_(1, tr("Ошибка добавления накладной %1").arg(nom)));
            return;
        }
        const int n = fileKesh->getRowsOfFile(prhNaklFn, false) - 1;
        prhNaklRow = n;
        const bool written = prhSetRow(prhNaklFn, n,
                                       {{QStringLiteral("код"), kKod},
                                        {QStringLiteral("штрихкод"), kShk},
                                        {QStringLiteral("наименование"), kName},
                                        {QStringLiteral("позиций"), QStringLiteral("0")},
                                        {QStringLiteral("дата"), dat},
                                        {QStringLiteral("номер"), nom}});
        w->setRecNum(n);
        w->setVvodText(QString());
        // From here a failure has to take the new row back, or the list would keep an invoice
        // without its goods file.
        if (!written || priemTovCreTov(n) != 0) {
            // Taken at once, because the undo steps below can leave messages of their own, which
            // are added after this one.
            QString text = getLastMsg();
            // a goods file another row shares stays
            if (written && priemTovFindNakl(kKod, nom) == n && priemTovDelTov(n) != 0)
                text += QStringLiteral("\r\n") + getLastMsg();
            if (!fileKesh->udalRec(prhNaklFn, n) || !prhReread(prhNaklFn))
                text += QStringLiteral("\r\n") + tr("Накладная %1 не удалена из списка.").arg(nom);
            w->errorErrText(TypeErrText_(1, text));
            w->reOutTabWid(n);
            return;
        }
        w->reOutTabWid(n);
        w->focusVvod();
    } else if (pk == QLatin1String("PRMTOV")) {
        prhNaklRow = row;
        if (rows <= 0)
            return;
        // The goods file is made ready first, and receiving goes ahead only if that succeeded.
        if (priemTovCreTov(row) != 0 || priemTovPriemTov(row) != 0) {
            prhVigruzReq = false; // asked again once the message is read
            w->errorErrText(TypeErrText_(1, getLastMsg()));
            w->focusVvod();
            return;
        }
        if (prhVigruzReq) {
            // Cleared before the unloading starts, so one request leads to one unloading and the
            // next PRMTOV doesn't repeat it.
            prhVigruzReq = false;
            priemTovNaklVigruz();
            return;
        }
        if (!prhReread(prhNaklFn))
            w->errorErrText(TypeErrText_(1, getLastMsg()));
        w->reOutTabWid(row);
        w->setVvodText(QString());
        w->focusVvod();
    } else if (pk == QLatin1String("NOMER")) {
        prhNaklRow = row;
        // Taken before the row check, so the entry line is emptied even when the list has no rows.
        const QString text = input();
        if (rows <= 0)
            return;
        if (!prhNameOk(text, false)) {
            w->errorErrText(TypeErrText_(1, tr("Недопустимый номер накладной <%1>.").arg(text)));
            w->focusVvod();
            return;
        }
        // the goods file is named by the number: it is renamed with the row
        lastMsgClear();
        // The row and its file must change together: the rebuild matches them by name, and a row
        // changed alone would be dropped while the file came back as a new invoice.
        if (priemTovRenum(row, text) != 0)
            w->errorErrText(TypeErrText_(1, getLastMsg()));
        w->reOutTabWid(row);
        w->focusVvod();
    } else if (pk == QLatin1String("DATE")) {
        const QString text = input();
        if (text.size() == 6 && rows > 0) {
            prhNaklRow = row;
            if (!prhSetRow(prhNaklFn, row, {{QStringLiteral("дата"), text}}))
                w->errorErrText(TypeErrText_(1, getLastMsg()));
            w->reOutTabWid(row);
        } else if (text.size() != 6) {
            w->errorErrText(TypeErrText_(0, tr("Неверный формат даты")));
        }
        w->focusVvod();
    } else if (pk == QLatin1String("UDAL")) {
        prhNaklRow = row;
        if (rows <= 0)
            return;
        // two rows may name one goods file: it goes with the last of them
        const QString kod = fileKesh->getReprFromFile(prhNaklFn, row, QStringLiteral("код"), QStringLiteral("0,r, ")).trimmed();
        const QString nom = fileKesh->getReprFromFile(prhNaklFn, row, QStringLiteral("номер"), QStringLiteral("0,r, ")).trimmed();
        // Counts the other rows of the same invoice. If rows 1 and 4 share a file, deleting row 4
        // finds one more and leaves the file; deleting row 1 afterwards finds none, and the file
        // goes too.
        int same = 0;
        for (int r = 0; r < rows; ++r)
            if (r != row
                && fileKesh->getReprFromFile(prhNaklFn, r, QStringLiteral("код"), QStringLiteral("0,r, ")).trimmed() == kod
                && fileKesh->getReprFromFile(prhNaklFn, r, QStringLiteral("номер"), QStringLiteral("0,r, ")).trimmed() == nom)
                ++same;
        // a goods file not deleted keeps its row: the two stay together
        if (same == 0 && priemTovDelTov(row) != 0)
            w->errorErrText(TypeErrText_(1, getLastMsg()));
        else if (!fileKesh->udalRec(prhNaklFn, row) || !prhReread(prhNaklFn))
            w->errorErrText(TypeErrText_(1, tr("Накладная %1 не удалена из списка.").arg(nom)));
        w->reOutTabWid(row);
        w->setVvodText(QString());
        w->focusVvod();
    } else if (pk == QLatin1String("VIGRUZ")) {
        prhNaklRow = row;
        if (rows > 0)
            priemTovNaklVigruz();
    }
}
