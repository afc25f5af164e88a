/*
 * Connects the GetMeBack report code to the dialogs through two callables, so that code needs no
 * dialog headers. install has to run before either is used. The table window is handed out as an
 * OtchWin that the caller runs and deletes, while the text viewer is built, run and deleted within
 * one call.
 */
#include "discount/win/GetMeBackWin.h"

#include "discount/GetMeBack.h"
#include "ui/PoiskTxtDlg.h"
#include "ui/TabWidFileDlg.h"
#include "ui/WidGeometry.h"

namespace {

class OtchWinImpl : public GetMeBack::OtchWin
{
public:
    OtchWinImpl(BinTabDsr *dsr, const QString &file, const QString &screen, const QString &title, QWidget *parent,
                std::function<void(QString, int)> onKey, int *rc)
    {
        dlg = new TabWidFileDlg(dsr, parent, rc, screen, file, title, true, true, true, true, false, false, false,
                                false, QString(), QString(), QString(), false);
        // The dialog is also the context object, so the connection ends with it.
        QObject::connect(dlg, &TabWidFileDlg::snKey, dlg, [onKey](QString pk, int rec) { onKey(pk, rec); });
    }
    ~OtchWinImpl() override { delete dlg; }
    int exec() override { return dlg->exec(0, 0, TypeErrText_()); }
    void error(int code, const QString &text) override { dlg->errorErrText(TypeErrText_(code, text)); }
    void setNewFile(const QString &file) override { dlg->setNewFile(file, 0); }
    TabWidFileDlg *dlg = nullptr;
};

} // namespace

void GetMeBackWin::install()
{
    GetMeBack::otchMaker = [](BinTabDsr *dsr, const QString &file, const QString &screen, const QString &title,
                              QWidget *parent, std::function<void(QString, int)> onKey, int *rc) -> GetMeBack::OtchWin * {
        int code = 0;
        auto *w = new OtchWinImpl(dsr, file, screen, title, parent, std::move(onKey), &code);
        // The constructor reports failure through code; a half-built window is deleted here, and
        // the caller gets null with a nonzero rc.
        if (code != 0) {
            delete w;
            *rc = code;
            return nullptr;
        }
        *rc = 0;
        return w;
    };
    GetMeBack::prosmMaker = [](const QString &file, const QString &heading, QWidget *parent) {
        bool ok = false;
        auto *v = new PoiskTxtDlg(file, heading, parent, &ok, true, getStdWidthForASA(), QStringLiteral("CENTER"));
        // 63 tells that the viewer could not be built, so exec was not run.
        if (!ok) {
            delete v;
            return 63;
        }
        const int rc = v->exec();
        delete v;
        return rc;
    };
}
