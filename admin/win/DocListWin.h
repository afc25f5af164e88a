#ifndef Z7_ADMIN_WIN_DOCLISTWIN_H
#define Z7_ADMIN_WIN_DOCLISTWIN_H

#include "admin/DocListEditor.h"

#include <memory>

class QWidget;
class RedBinDev;

// The administrator's document lists and document views in the table
// editor: the questions of its rows go to the owner, the captioned keys end
// it on their row.
class DocListWin : public DocListEditor
{
public:
    DocListWin(QWidget *parent, const Setup &setup, bool *ok);
    ~DocListWin() override;

    [[nodiscard]] int exec() override;
    QString lastFkName() const override;
    void setOtvet(bool yes, const QString &text) override;
    void msg(const QString &text) override;
    void error(const QString &text) override;
    RedBinDev *editor() const { return red.get(); }

    // Puts the editor and the goods-receipt window behind KasAdmRpt.
    static void install();

private:
    std::unique_ptr<RedBinDev> red;
};

#endif
