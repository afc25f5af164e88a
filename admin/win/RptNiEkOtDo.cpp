/*
 * Asks for the two ends of a report range, dates or shift numbers, in one dialog whose mode is
 * fixed by init. The mode picks the labels, the input mask and the parse test, so both ends are
 * read the same way. The check hook is testOtDo, and getRpt then tells which of the two report
 * keys closed the dialog.
 */
#include "admin/win/RptNiEkOtDo.h"

#include "tables/FieldHelpers.h"
#include "ui/LineEdit.h"

#include <QLabel>

bool RptNiEkOtDo::init(QWidget *parent, const QString &title, const QString &winName, bool dates)
{
    flDates = dates;
    if (!build(parent, winName, QStringLiteral("RptNiEkOtDoWin"),
               {QStringLiteral("Title"), QStringLiteral("LbOt"), QStringLiteral("Ot"), QStringLiteral("LbDo"),
                QStringLiteral("Do")},
               {QStringLiteral("Ot"), QStringLiteral("Do")}))
        return false;
    label(QStringLiteral("Title"))->setText(title);
    label(QStringLiteral("LbOt"))->setText(dates ? tr("Дата от(дд-мм-гг)") : tr("Смена от"));
    label(QStringLiteral("LbDo"))->setText(dates ? tr("Дата до(дд-мм-гг)") : tr("Смена до"));
    // A date's first digit may be 0 (the 1st to the 9th of a month), so
    // every place of the date takes any digit.
    const QString mask = dates ? QStringLiteral("99-99-99") : QStringLiteral("0009");
    for (LineEdit *le : qAsConst(flds))
        le->setInputMask(mask);
    return true;
}

bool RptNiEkOtDo::isConfirmKey(const QString &pk) const
{
    return pk == QLatin1String("KRAT") || pk == QLatin1String("POLN");
}

// Both parsers are called just for their ok flag. An empty shift field fails too, as toInt refuses
// empty text.
bool RptNiEkOtDo::testParam(const QString &value) const
{
    bool ok = false;
    if (flDates)
        getDate_ddMMyy(value, &ok);
    else
        value.trimmed().toInt(&ok, 10);
    return ok;
}

bool RptNiEkOtDo::testOtDo()
{
    if (!testParam(getOt())) {
        error(tr("Неверный параметр <От>"));
        // Indexes 0 and 1 follow the order of the input fields given to build in init.
        setCur(0);
        return false;
    }
    if (!testParam(getDo())) {
        error(tr("Неверный параметр <До>"));
        setCur(1);
        return false;
    }
    return true;
}
