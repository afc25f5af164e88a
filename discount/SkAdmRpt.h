#ifndef Z7_DISCOUNT_SKADMRPT_H
#define Z7_DISCOUNT_SKADMRPT_H

// The administrator's report frame as the Zelmar discount reports use it:
// the card directory chosen in its list window and the conversion window,
// the text viewer a report shows in, and the shift's number as the reports
// name it. The frame stands above the discount systems (admin/KasAdmRpt),
// implements this and installs where they find it when it is made. Without
// a frame those reports fail (1) and a shift is named by its number.

#include "common/HookSlot.h"
#include "directories/ParaZI.h"

#include <QString>
#include <QStringList>

class QObject;
class QWidget;

class SkAdmRpt : public HookSlot<SkAdmRpt>
{
public:
    virtual ~SkAdmRpt() = default;

    // The card directory file chosen last in the conversion window.
    virtual QString chosenDknFile() const = 0;
    // The card directory files offered in the list window, each converted
    // by the discount system with the key chosen: 0 when the window ran, 1
    // on a failure (the reason in getLastMsg).
    [[nodiscard]] virtual int zlmDknToTxt(const QStringList &files, QObject *parent) = 0;
    // Shows a text file in the viewer: rcRptCont while it is open, 1 when
    // it could not be shown.
    [[nodiscard]] virtual int toDkPrint(const QString &file, const QString &title, QWidget *parent) = 0;
    // The shift as the reports name it.
    virtual QString getSmenNom(const ParaZI &shift) const = 0;
    virtual QString getLastMsg() const = 0;
};

#endif
