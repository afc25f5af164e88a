// The link's settings ("Обмен" and the star rule of the load names), its
// messages and its progress figure.

#include "exchange/korvex/DusKorvex.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/OperationProgress.h"
#include "common/SysLog.h"
#include "fiscal/Skidka.h"
#include "net/ObmenFtp.h"
#include "journal/JrnNames.h"
#include "tables/FileKesh.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>

namespace {

// This must equal the field's spelling in ObmDflts, since resetObm() looks the value up by it and
// also names it in the error text.
const QString FltFld = QStringLiteral("фильтр справочника товаров");

// Both strings are UTF-8 literals, so readers must decode them with fromUtf8() before comparing or
// returning them.
struct ObmDflt
{
    const char *field;
    const char *value;
};

// The defaults of "Обмен": what a field reads as when the stored record is
// of an older layout without it.
const ObmDflt ObmDflts[] = {
    {"папка загрузки", ""},
    {"папка выгрузки", ""},
    {"папка выгрузки по флагу", ""},
    {"файл загрузки", "spr#.txt"},
    {"флаг загрузки", "sprfl#.txt"},
    {"файл ошибок загрузки", "sprerr#.txt"},
    {"символ '*' в имени файла загрузки", "ошибка"},
    {"файл выгрузки", "rep#.txt"},
    {"файл выгрузки по флагу", "rep#.txt"},
    {"файл выгрузки по одному", "rep#.txt"},
    {"флаг выгрузки", "repfl#.txt"},
    {"номер(*) в имени файла выгрузки", "номер отчёта"},
    {"фильтр справочника товаров", "1,2,4,5,6,7,8,9,10,11,12,16,19"},
    {"номер отчёта", "0"},
    {"действия с файлом загрузки", "-"},
    {"если флаг выгрузки пустой", "не выгружать"},
    {"уровень сообщений", "0"},
    {"если есть файл выгрузки", "не выгружать"},
    {"всегда создавать файл ошибок", "+"},
    {"сообщение об отсутствии ошибок", "Выгрузка успешна!"},
    {"интервал автоматической загрузки справочников(сек)", "0"},
    {"тип автоматической загрузки справочников", "Лок"},
    {"выгрузка журналов по закрытию смены", "-"},
    {"интервал автоматической выгрузки журналов(сек)", "0"},
    {"тип выгрузки журналов", "Лок"},
    {"выгрузка журналов по флагу при автоматической выгрузке", "-"},
    {"интервал автоматической выгрузки X-отчёта(сек)", "0"},
    {"тип автоматической выгрузки X-отчёта", "Лок"},
    {"интервал автоматической выгрузки отчёта по продажам(сек)", "0"},
    {"тип автоматической выгрузки отчёта по продажам", "Лок"},
    {"количество невыгруженных чеков для выгрузки отчёта по продажам", "0"},
    {"интервал повторной автоматической операции(сек)", "60"},
    {"Обмен по FTP при периодических отчётах как отдельный процесс", "-"},
    {"Периодические отчёты", "+"},
    {"период проверки обмена по FTP(сек)", "60"},
    {"Команда проверки наличия файла", "list"},
    {"автомат. удаление анкет", "32"},
};

// Turns an option's text into its position in the list. An unknown or empty text gives 0, the same
// as the first item, so the first item has to be the one wanted as the fallback.
int code(const QString &text, const QStringList &items)
{
    const int i = items.indexOf(text);
    return i < 0 ? 0 : i;
}

// Counts the stars in a name, capped at 2, which stands for "too many": "spr.txt" gives 0,
// "spr*.txt" gives 1, "s**r*.txt" gives 2.
int stars(const QString &name)
{
    const int n = name.count(QLatin1Char('*'));
    return n > 1 ? 2 : n;
}

// The star rule of the load names; empty when they pass.
QString starError(const QString &fnLoad, const QString &flag, const QString &err, bool starAllowed, bool *starOn)
{
    *starOn = false;
    const int n = stars(fnLoad);
    // Without a star in the load name the flag and error names are not looked at, and star loading
    // stays off.
    if (n == 0)
        return QString();
    if (!starAllowed)
        return QStringLiteral("Ошибка в имени файла загрузки: <%1>.").arg(fnLoad);
    if (n > 1)
        return QStringLiteral("Много звёздочек в имени файла загрузки: <%1>.").arg(fnLoad);
    *starOn = true;
    // With a star in the load name, the flag and the error file need exactly one each; none is
    // refused just as two are.
    if (flag.count(QLatin1Char('*')) != 1)
        return QStringLiteral("Ошибка в имени флага загрузки: <%1>.").arg(flag);
    if (err.count(QLatin1Char('*')) != 1)
        return QStringLiteral("Ошибка в имени файла ошибок: <%1>.").arg(err);
    return QString();
}

} // namespace

// An unknown field gives an empty string, which a caller can't tell from a field whose default is
// empty, such as "папка загрузки".
QString DusKorvex::obmDefault(const QString &field)
{
    for (const ObmDflt &d : ObmDflts)
        if (field == QString::fromUtf8(d.field))
            return QString::fromUtf8(d.value);
    return QString();
}

// In the returned pair true means failure and the text says why; false means success, with or
// without a text to show.
QPair<bool, QString> DusKorvex::resetTab(const QString &name)
{
    qDebug() << "DusKorvex::resetTab:" << name;
    if (name == QStringLiteral("Обмен")) {
        // Without the file name or the file cache nothing can be read, so the settings in force
        // are left alone.
        if (obmFn.isEmpty() || !fileKesh) {
            const QString text = QStringLiteral("Нет имени файла для таблицы <%1>").arg(name);
            SysLog::logErrT(text);
            return qMakePair(true, text);
        }
        // A field the stored record lacks reads as empty and so as its
        // default: the record of an older layout is completed that way.
        QHash<QString, QString> values;
        for (const ObmDflt &d : ObmDflts) {
            const QString f = QString::fromUtf8(d.field);
            values.insert(f, fileKesh->getReprFromFile(obmFn, 0, f, QStringLiteral("0,r, ")));
        }
        return resetObm(values, name);
    }
    if (name == QStringLiteral("Товары/Очистить справочник товаров")) {
        // The table is cleared by storing empty contents under its name; a missing cache, an empty
        // name or a failed write all end in the error below.
        if (fileKesh && !edIzmFn.isEmpty() && fileKesh->setFile(edIzmFn, QByteArray()))
            return qMakePair(false, QStringLiteral("Справочник <Единицы измерения> очищен."));
        return qMakePair(true, QStringLiteral("Ошибка очистки справочника <Единицы измерения>."));
    }
    // Other table names are accepted without any action and without a text, so a caller may pass
    // any name.
    return qMakePair(false, QString());
}

// Every value is read into locals and taken over only at the end: a failed
// check leaves the settings in force as they were.
QPair<bool, QString> DusKorvex::resetObm(const QHash<QString, QString> &values, const QString &name)
{
    // Values are trimmed. The default is used only when the field is absent from the map; a field
    // present but blank stays empty, and an empty "флаг загрузки", for instance, makes load() skip
    // the flag check.
    auto get = [&values](const QString &f) {
        const QString v = values.value(f).trimmed();
        return v.isEmpty() && !values.contains(f) ? obmDefault(f) : v;
    };
    // Text that is not a number becomes 0 without an error, unlike the filter's items below.
    auto num = [&get](const QString &f) { return get(f).toInt(); };
    auto plus = [&get](const QString &f) { return get(f) == QStringLiteral("+"); };
    auto fn = [&get](const QString &f) { return fnKKM(get(f), -1); };
    // A leading slash is doubled: "/in" becomes "//in", while "in" stays as it is. Joined to
    // sobmPath below, the repeated slashes count as one, so the folder still lies under sobmPath.
    auto folder = [&fn](const QString &f) {
        const QString v = fn(f);
        return v.startsWith(QLatin1Char('/')) ? QLatin1Char('/') + v : v;
    };
    auto fail = [](const QString &text) {
        SysLog::logErrT(text);
        return qMakePair(true, text);
    };

    const int word = num(QStringLiteral("уровень сообщений"));
    const QString nDirLoad = folder(QStringLiteral("папка загрузки"));
    const QString nFnLoad = fn(QStringLiteral("файл загрузки"));
    const QString nFnErr = fn(QStringLiteral("файл ошибок загрузки"));
    const QString nFlagLoad = fn(QStringLiteral("флаг загрузки"));
    const QString nDirUnld = folder(QStringLiteral("папка выгрузки"));
    const QString nFnUnld = fn(QStringLiteral("файл выгрузки"));
    const QString nDirUnldFlag = folder(QStringLiteral("папка выгрузки по флагу"));
    const QString nFnUnldFlag = fn(QStringLiteral("файл выгрузки по флагу"));
    const QString nFlagUnld = fn(QStringLiteral("флаг выгрузки"));
    // Taken through get() and not fn(), so this name is stored as entered, apart from the
    // trimming, and does not pass through fnKKM().
    const QString nFnUnldOne = get(QStringLiteral("файл выгрузки по одному"));

    // Creating this folder is a side effect that comes before the remaining checks: it stays on
    // disk even if the star rule or the filter then refuses the table.
    const QString unldDir = sobmPath + QLatin1Char('/') + nDirUnld;
    if (!mkpath(unldDir))
        return fail(QStringLiteral("Нет папки <%1> для выгрузки.").arg(unldDir));

    bool starOn = false;
    // The star is allowed by this exact text alone; another value, the default "ошибка" included,
    // makes a starred load name an error.
    const bool starAllowed =
        get(QStringLiteral("символ '*' в имени файла загрузки")) == QStringLiteral("дополнительные файлы загрузки");
    const QString starErr = starError(nFnLoad, nFlagLoad, nFnErr, starAllowed, &starOn);
    if (!starErr.isEmpty())
        return fail(starErr);

    QList<int> flt;
    const QString fltText = get(FltFld);
    const QStringList parts = fltText.split(QLatin1Char(','));
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const int n = parts.at(i).trimmed().toInt(&ok);
        // Zero passes, a negative number does not. A blank filter is refused too, because
        // splitting an empty text still yields one empty item. For "1,,2" the message names
        // element 2, as items are counted from 1.
        if (!ok || n < 0)
            return fail(QStringLiteral("Ошибка: таблица <%1>, поле <%2>.\r\nЭлемент %3 не число: <%4>.")
                            .arg(name, FltFld, QString::number(i + 1), fltText));
        flt.append(n);
    }

    // Every check passed: the new settings take effect.
    setDbgParm(word, true);
    dirLoad = nDirLoad;
    fnLoad = nFnLoad;
    fnLoadErr = nFnErr;
    fnLoadFlag = nFlagLoad;
    dirUnld = nDirUnld;
    fnUnld = nFnUnld;
    dirUnldFlag = nDirUnldFlag;
    fnUnldFlag = nFnUnldFlag;
    flagUnld = nFlagUnld;
    fnUnldOne = nFnUnldOne;
    // The position in the list is the stored mode: 0 for the report number, 1 for the first Z
    // report, 2 for the last. Reordering the items would change what a stored setting does.
    starNomMode = code(get(QStringLiteral("номер(*) в имени файла выгрузки")),
                       {QStringLiteral("номер отчёта"), QStringLiteral("номер первого Z-отчёта в выгрузке"),
                        QStringLiteral("номер последнего Z-отчёта в выгрузке")});
    // The folder was created above, before this takes effect; getRabSmenDir() hands the same path
    // to the discount system.
    localUnldDir = unldDir;
    alwaysErrFile = plus(QStringLiteral("всегда создавать файл ошибок"));
    jrnBySmenClose = plus(QStringLiteral("выгрузка журналов по закрытию смены"));
    loadIntervalSec = num(QStringLiteral("интервал автоматической загрузки справочников(сек)"));
    loadType = get(QStringLiteral("тип автоматической загрузки справочников"));
    xrptIntervalSec = num(QStringLiteral("интервал автоматической выгрузки X-отчёта(сек)"));
    xrptType = get(QStringLiteral("тип автоматической выгрузки X-отчёта"));
    srptIntervalSec = num(QStringLiteral("интервал автоматической выгрузки отчёта по продажам(сек)"));
    srptType = get(QStringLiteral("тип автоматической выгрузки отчёта по продажам"));
    srptChekCount = num(QStringLiteral("количество невыгруженных чеков для выгрузки отчёта по продажам"));
    jrnIntervalSec = num(QStringLiteral("интервал автоматической выгрузки журналов(сек)"));
    jrnType = get(QStringLiteral("тип выгрузки журналов"));
    jrnByFlagAuto = plus(QStringLiteral("выгрузка журналов по флагу при автоматической выгрузке"));
    checkByList = get(QStringLiteral("Команда проверки наличия файла")) == QStringLiteral("list");
    ankDelDays = num(QStringLiteral("автомат. удаление анкет"));
    perRpt = plus(QStringLiteral("Периодические отчёты"));
    perRptFtp = plus(QStringLiteral("Обмен по FTP при периодических отчётах как отдельный процесс"));
    ftpCheckSec = num(QStringLiteral("период проверки обмена по FTP(сек)"));
    retrySec = num(QStringLiteral("интервал повторной автоматической операции(сек)"));
    // Both members of each pair start from the interval just read, so a reload of the table leaves
    // nothing of the previous interval in them.
    cntLds = ivlLds = loadIntervalSec;
    cntUdj = ivlUdj = jrnIntervalSec;
    cntUdx = ivlUdx = xrptIntervalSec;
    starLoad = starOn;
    // Kept so that resetTabStar() can apply the star rule again without reading the table.
    starLoadAllowed = starAllowed;
    fltTov = flt;
    reportNo = num(QStringLiteral("номер отчёта"));
    // luLdFileExec() and ftpLoadAction() test these numbers: 1 deletes the load file, 2 replaces
    // it with the marked copy. An unknown text gives 0, which leaves the file in place.
    loadAction = code(get(QStringLiteral("действия с файлом загрузки")),
                      {QStringLiteral("-"), QStringLiteral("удалять"), QStringLiteral("менять '#' на '@'")});
    unldFlagEmpty = code(get(QStringLiteral("если флаг выгрузки пустой")),
                         {QStringLiteral("не выгружать"), QStringLiteral("выгрузить новое"), QStringLiteral("выгрузить всё")});
    unldIfExists = code(get(QStringLiteral("если есть файл выгрузки")),
                        {QStringLiteral("не выгружать"), QStringLiteral("выгрузить если обработан")});
    return qMakePair(false, QString());
}

// Applies the star rule to the names now in force, not to the stored table; the returned pair
// reads as in resetTab().
QPair<bool, QString> DusKorvex::resetTabStar()
{
    bool on = false;
    const QString err = starError(fnLoad, fnLoadFlag, fnLoadErr, starLoadAllowed, &on);
    starLoad = on;
    if (err.isEmpty())
        return qMakePair(false, QString());
    SysLog::logErrT(err);
    return qMakePair(true, err);
}

void DusKorvex::setDbgParm(int word, bool ownOnly)
{
    // The own word is stored in either case. With ownOnly set, as resetObm() calls it, the FTP
    // object and the discount system are not told. Otherwise FTP gets one bit of it: 0x41 passes
    // 1, 0x3F passes 0.
    dbgWord = word;
    qDebug() << "DusKorvex::setDbgParm:" << Qt::hex << word << ownOnly;
    if (ownOnly)
        return;
    // The FTP exchange object of the worker takes the FTP flag, the
    // discount system re-reads its own switches.
    if (pobmftp)
        pobmftp->setFtpDbgParm((word & 0x0040) ? 1 : 0);
    if (skidka)
        skidka->setDbgProt();
}

// Adds to the text gathered since lastMsgClear() and does not replace it, so an operation has to
// clear first or it reports older messages too. The log depends on isDkvProtokol(), the gathered
// text does not.
void DusKorvex::lastMsg(int code, const QString &text)
{
    const QString m = msgDusName ? QStringLiteral("Tellor Korvex. ") + text : text;
    if (isDkvProtokol()) {
        // Any nonzero code is logged as an error; 0 marks plain information.
        if (code != 0)
            SysLog::logErrT(m);
        else
            SysLog::logText(m);
    }
    if (!msgText.isEmpty())
        msgText += QStringLiteral("\r\n");
    msgText += m;
    // These flags last until lastMsgClear(): a later message with another code does not take them
    // back. The other codes leave no trace beyond the log and the text.
    if (code == 101)
        msgNoLink = true;
    else if (code == 102)
        msgFileErr = true;
}

QString DusKorvex::getLastMsg() const
{
    // A lost link outranks file errors: after both 101 and 102 the operator reads about the link.
    // The details remain in msgText.
    if (msgNoLink)
        return QStringLiteral("Обмен. Нет связи.");
    if (msgFileErr)
        return QStringLiteral("Обмен. Ошибки при операциях с файлами.");
    return msgText;
}

void DusKorvex::lastMsgClear()
{
    msgText.clear();
    msgNoLink = false;
    msgFileErr = false;
}

QString DusKorvex::progressFigure(qint64 value, qint64 total)
{
    // A zero total means there is nothing to take a share of, so the bare value is shown; this
    // also keeps the division below from dividing by zero.
    if (total == 0)
        return QString::number(value);
    // Half the total is added to round to the nearest percent instead of down: 2 of 3 is (200 + 1)
    // / 3 = 67%, where plain division would give 66.
    return QString::number((value * 100 + total / 2) / total) + QLatin1Char('%');
}

void DusKorvex::progress(const QString &title, qint64 value, qint64 total)
{
    // The text is kept even when no window is open.
    progressText = title + QLatin1Char(' ') + progressFigure(value, total);
    if (rptWin)
        rptWin->setState(progressText);
}

DusKorvex::~DusKorvex()
{
    // The window's cancel callback holds this object's pointer, so the window must not outlive it.
    delRptExecWin();
    freeOwnChek();
}

void DusKorvex::setRptExecWin(QWidget *parent)
{
    // A window already open is kept and the new parent ignored, so repeated calls don't stack
    // windows.
    if (rptWin)
        return;
    rptWin = openOperationProgress(parent, QStringLiteral("Tellor Korvex"), [this] { slOtmena(); });
}

void DusKorvex::delRptExecWin()
{
    delete rptWin;
    // The null lets the next setRptExecWin() open a new window and makes progress() skip a deleted
    // one; calling this with no window open does nothing.
    rptWin = nullptr;
}

void DusKorvex::termperrpt(const QString &title, QWidget *parent)
{
    // Opens a window if there is none; if one is already up, it just gets the new title and is
    // brought forward.
    setRptExecWin(parent);
    if (rptWin) {
        rptWin->setTitle(title);
        rptWin->activate();
    }
}

void DusKorvex::wait(int)
{
    // The argument is ignored: pending events are handled and control returns without a set delay.
    // Slots, a press of cancel among them, can therefore run in the middle of the caller's work.
    QCoreApplication::processEvents();
}

// Finds the value in text of the form key="value": for the key b in a="1" b="2" it returns 2. The
// first match counts, and a missing key gives an empty string.
QString DusKorvex::getValQ(const QString &text, const QString &key)
{
    const QString open = key + QStringLiteral("=\"");
    const int beg = text.indexOf(open);
    if (beg < 0)
        return QString();
    const int from = beg + open.size();
    // The value ends at the next quote, with no escaping, so it can't contain one itself; without
    // a closing quote the result is empty, not the rest of the text.
    const int end = text.indexOf(QLatin1Char('"'), from);
    return end < 0 ? QString() : text.mid(from, end - from);
}
