// Korvex table maintenance: the messages after the system administrator
// changed a discount table, the questionnaire layout built from its
// configuration rows, the protocol switches and the forwarding of the back
// office's directory lines to the three engines.

#include "discount/SkKorvex.h"

#include "common/FileUtils.h"
#include "common/Globals.h"
#include "common/SysLog.h"
#include "discount/SkdAct.h"
#include "discount/SkdAlt.h"
#include "discount/SkdPromo.h"
#include "exchange/korvex/DusKorvex.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"

#include <QDate>

namespace {

const QString Fmt = QStringLiteral("0,r, ");
const QString KfgTable = QStringLiteral("Настройки скидок/Tellor Korvex/Анкета покупателя по бонусной карте/Конфигурация");

// A text inside a double-quoted XML attribute.
QString attr(QString s)
{
    // The ampersand has to come first: done later, it would escape the ampersands of the entities
    // just inserted and turn a quote into &amp;quot;.
    s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    s.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return s;
}

QString noTable(const QString &table)
{
    return QStringLiteral("Нет таблицы <%1>.").arg(table);
}

} // namespace

QString SkKorvex::tabChangeMsg(const QString &table)
{
    return tr("Таблица %1 изменена.").arg(table);
}

// Only the questionnaire configuration has something built from it. A change to any other table is
// accepted with code 0 and no message.
SkdTabRez SkKorvex::resetTab(const QString &table)
{
    if (table == KfgTable)
        return resetKsbk();
    return SkdTabRez(0, QString());
}

// No table can be programmed through this call, so each name gets code 1 and the "no table" text.
SkdTabRez SkKorvex::tabProg(const QString &table)
{
    return SkdTabRez(1, noTable(table));
}

void SkKorvex::testChangeDir()
{
}

void SkKorvex::getReports(QStringList *)
{
}

QString SkKorvex::ksbkFileName()
{
    return srabPath + QStringLiteral("/prm/ksbk.xml");
}

// Builds the whole layout in memory, one field element per table row, and writes it only when
// every row has been converted. A row of unknown type therefore leaves the previous file as it
// was.
SkdTabRez SkKorvex::resetKsbk()
{
    // A missing cache or an unset file name counts as no rows and ends with the same message as an
    // empty table.
    const int rows = fileKesh && !anketaKfgFn.isEmpty() ? fileKesh->getRowsOfFile(anketaKfgFn, false) : 0;
    if (rows <= 0)
        return SkdTabRez(1, tr("Ошибка преобразования. Пустая таблица"));
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("<td n=\"Настройки скидок/Tellor Korvex/Анкета покупателя по бонусной карте/"
                                  "Конфигурация полей\" rows=\"1\" sep=\";\" >")
                   + crlf;
    auto field = [this](int r, const char *name) {
        return fileKesh->getReprFromFile(anketaKfgFn, r, QString::fromUtf8(name), Fmt).trimmed();
    };
    for (int r = 0; r < rows; ++r) {
        // Names and defaults are free text that goes into attributes, hence the escaping. The type
        // is only compared, so it must match one of the words below exactly, apart from
        // surrounding blanks.
        const QString name = attr(field(r, "название"));
        const QString type = field(r, "тип");
        const QString dflt = attr(field(r, "умолчание"));
        const QString len = field(r, "макс.дл.предст.");
        QString line;
        // Text and digit fields take their size from the row: a length of 20 goes into both l and
        // lmax. The other types have a fixed size or mask and ignore the length column. All values
        // go into one arg call, so a "%2" typed into a name is not taken for a placeholder.
        if (type == QStringLiteral("Текст"))
            line = QStringLiteral("<fd n=\"%1\" t=\"TEXT\"    l=\"%2\" lmin=\"0\" lmax=\"%3\" dflt=\"%4\" c=\"WIN1251\" />")
                       .arg(name, len, len, dflt);
        else if (type == QStringLiteral("Целое"))
            line = QStringLiteral("<fd n=\"%1\" t=\"INTEGER\" l=\"4\"  lmin=\"0\" lmax=\"9\"  dflt=\"%2\" ord=\"BIGENDIAN\" />")
                       .arg(name, dflt);
        else if (type == QStringLiteral("Сумма"))
            line = QStringLiteral("<fd n=\"%1\" t=\"SUMMA\"   l=\"4\"  lmin=\"0\" lmax=\"9\"  dflt=\"%2\" ord=\"BIGENDIAN\" />")
                       .arg(name, dflt);
        else if (type == QStringLiteral("Количество"))
            line = QStringLiteral("<fd n=\"%1\" t=\"KOLICH\"  l=\"4\"  lmin=\"0\" lmax=\"8\"  dflt=\"%2\" ord=\"BIGENDIAN\" />")
                       .arg(name, dflt);
        else if (type == QStringLiteral("Дата"))
            line = QStringLiteral("<fd n=\"%1\" t=\"DATEYYYY\" inpmask=\"99-99-9999\" dflt=\"%2\" />").arg(name, dflt);
        else if (type == QStringLiteral("Время"))
            line = QStringLiteral("<fd n=\"%1\" t=\"TIMEHM\" inpmask=\"99:99\" dflt=\"%2\" />").arg(name, dflt);
        else if (type == QStringLiteral("Процент"))
            line = QStringLiteral("<fd n=\"%1\" t=\"PROCENT\" l=\"2\"  lmin=\"0\" lmax=\"6\"  dflt=\"%2\" ord=\"BIGENDIAN\" />")
                       .arg(name, dflt);
        else if (type == QStringLiteral("Цифры"))
            line = QStringLiteral("<fd n=\"%1\" t=\"DIGIT\"   l=\"%2\" lmin=\"0\" lmax=\"%3\" dflt=\"%4\" c=\"WIN1251\" />")
                       .arg(name, len, len, dflt);
        else
            return SkdTabRez(1, tr("Ошибка преобразования. Поле неизвестного типа: №%1 <%2>, тип <%3>")
                                    .arg(r + 1)
                                    .arg(field(r, "название"), type));
        text += line + crlf;
    }
    text += QStringLiteral("</td>") + crlf;
    // written whole: a reader never sees half a layout
    const QString fn = ksbkFileName();
    // The folder is created first, and if that fails no write is attempted; both failures give the
    // same message.
    if (!mkpath(srabPath + QStringLiteral("/prm")) || !saveFileWhole(fn, text.toUtf8()))
        return SkdTabRez(1, tr("Ошибка сохранения файла <%2>").replace(QStringLiteral("%2"), fn));
    return SkdTabRez(0, QString());
}

// Passes one directory line to the engine its name selects. An engine that is switched off or
// absent is treated like an unknown directory, with -1. A positive error is shifted by the
// engine's base, so error 5 of skdAlt comes back as errBaseAlt + 5; any negative answer becomes
// -1.
int SkKorvex::dopSprav(const QString &directory, const QString &command, const QString &data, int line)
{
    int rc = -1;
    int base = 0;
    if (directory == QLatin1String("altskd") && altOn && skdAlt) {
        rc = skdAlt->convSprav(command, data, line);
        base = errBaseAlt;
    } else if (directory == QLatin1String("actskd") && actOn && skdAct) {
        rc = skdAct->convSprav(command, data, line);
        base = errBaseAct;
    } else if (directory == QLatin1String("promoskd") && promoOn && skdPromo) {
        rc = skdPromo->convSprav(command, data, line);
        base = errBasePromo;
    } else {
        return -1;
    }
    // a refusal of the engine addressed is a directory it does not serve
    return rc > 0 ? rc + base : rc < 0 ? -1 : 0;
}

// Copies the switches into members, so a later change in pduskorvex takes effect only after
// another call. Without pduskorvex both are off.
void SkKorvex::setDbgProt()
{
    dbgSkd = pduskorvex && pduskorvex->isSkdProtokol();
    dbgProt = pduskorvex && pduskorvex->isDbgProtokol();
    SysLog::logText(QStringLiteral("SkKorvex::setDbgProt: %1 %2")
                        .arg(dbgSkd ? QStringLiteral("true") : QStringLiteral("false"),
                             dbgProt ? QStringLiteral("true") : QStringLiteral("false")));
}

// Makes today the default of the questionnaire's date fields, replacing any default they had. The
// date is fixed at the moment of the call, so the method has to run again after midnight for new
// questionnaires to show the right day.
void SkKorvex::setDateDfltSbk()
{
    if (!anketaDsr || !anketaDsr->flds || anketaDsr->flds->isEmpty())
        return;
    const QString today = QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"));
    for (BinFldDsr *f : *anketaDsr->flds)
        if (f->type == BinFldDsr::DATEYYYY)
            f->dflt = today;
    // Without it a new questionnaire keeps the dates it had.
    if (!TabDsr::setDfltTab(anketaDsr))
        SysLog::logErrT(tr("Tellor Korvex: даты анкеты покупателя не установлены."));
}
