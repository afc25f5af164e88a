#ifndef Z7_ADMIN_DOCLISTEDITOR_H
#define Z7_ADMIN_DOCLISTEDITOR_H

#include <QString>
#include <QStringList>

#include <functional>

class BinFldDsr;
class BinTabDsr;

// What the administrator's document entries ask of the table editor over a
// list of documents or over one document's records. The window floor makes
// it (KasAdmRpt::docEditor); each change, addition and deletion of a row is
// put to the owner first (onIzmen, onDobav, onUdal), who answers with
// setOtvet before the editor goes on.
class DocListEditor
{
public:
    struct Setup
    {
        QString file;          // the table file
        BinTabDsr *dsr = nullptr;
        QString name;          // the table's name (its view is name + "/Просмотр")
        QString title;
        QString keys;          // the key table and help line ("<keys>/Внешн.клавиатура")
        // New captions of the keys "Образец", "Искать" and "Выбрать": a key
        // with a caption ends the editor on its row (lastFkName).
        QString obrazCap, iskatCap, vibratCap;
        bool answers = false;  // the three questions are put to the owner
    };

    virtual ~DocListEditor() = default;
    // The row the editor was ended on by a captioned key or the choice, -1
    // when it was left.
    [[nodiscard]] virtual int exec() = 0;
    virtual QString lastFkName() const = 0;
    virtual void setOtvet(bool yes, const QString &text) = 0;
    // A note or an error shown in the editor.
    virtual void msg(const QString &text) = 0;
    virtual void error(const QString &text) = 0;

    std::function<void(const QString &oldText, const QString &newText, BinFldDsr *fld)> onIzmen;
    std::function<void(int row)> onDobav, onUdal;
};

#endif
