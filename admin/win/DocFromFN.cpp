/*
 * Shows the window that reprints a fiscal storage document and passes the request to the register
 * chosen. The operator types a number and presses FRNOM or DOCNOM to store it as the register or
 * the document number; READ or ENTER then runs getDoc with the stored pair. Both numbers start at
 * 0, which selects the main register. The administrator's side reaches the dialog through the
 * function that install() puts into KasAdmRpt.
 */
#include "admin/win/DocFromFN.h"

#include "admin/KasAdmRpt.h"
#include "common/SysLog.h"
#include "fiscal/FiscReg.h"
#include "settings/NastrTerm.h"
#include "tables/BinFldDsr.h"
#include "tables/TabDsr.h"

#include <QLabel>
#include <QLineEdit>

DocFromFN::DocFromFN(bool *ok, QWidget *parent) : OperDlg(QStringLiteral("DocFromFN"), QStringLiteral("EXIT"))
{
    const bool built = setParent(parent);
    if (ok)
        *ok = built;
    SysLog::logText(QStringLiteral("DocFromFN::/DocFromFN: %1").arg(built));
}

void DocFromFN::install()
{
    // built must point to a real bool: it is read back right after the constructor to choose
    // between running the dialog and returning -1.
    KasAdmRpt::docFromFnWin = [](QWidget *parent, bool *built) {
        DocFromFN d(built, parent);
        return *built ? d.exec() : -1;
    };
}

bool DocFromFN::setParent(QWidget *parent)
{
    Screen s;
    s.title = QStringLiteral("Документ из ФН");
    s.winName = QStringLiteral("DocFromFNWin");
    s.widName = QStringLiteral("DokNomFNWin");
    s.values = QStringList{QStringLiteral("NomFr"), QStringLiteral("NomDoc")};
    s.enterKey = true;
    s.scMc = true;
    if (!build(s, parent))
        return false;
    lbNomFr = lbValue1;
    lbNomDoc = lbValue2;
    nomFr = nomDoc = 0;
    setLabel(lbNomFr, TabDsr::int64ToStr(nomFr, BinFldDsr::INTEGER, QString()));
    setLabel(lbNomDoc, TabDsr::int64ToStr(nomDoc, BinFldDsr::INTEGER, QString()));
    return true;
}

int DocFromFN::getDoc()
{
    // Any number other than 0 means the additional register. A missing main register counts as
    // code 1 and goes through outFrError, while a missing additional one sets errText here and
    // gives -1.
    if (nomFr == 0) {
        const int rc = fiscReg ? fiscReg->rptNomDok(nomDoc, -1) : 1;
        if (rc != 0)
            outFrError(rc, true);
        return rc;
    }
    // The additional register's storage, when one is in use.
    if (!nastrterm || nastrterm->viborFr() == 0 || !dopfiscReg) {
        errText = tr("Нет Дополнительного ФР");
        return -1;
    }
    const int rc = dopfiscReg->rptNomDok(nomDoc, -1);
    if (rc != 0)
        outFrError(rc, false);
    return rc;
}

void DocFromFN::pkHandle(InPsKey key)
{
    // A key that arrives while another is still being handled is dropped, not queued.
    if (busy)
        return;
    busy = true;
    pkHandleProc(key);
    busy = false;
}

void DocFromFN::setNumber(int *to, QLabel *shown)
{
    bool ok = false;
    const int v = TabDsr::strToInt(leVvod->text(), BinFldDsr::INTEGER, &ok);
    if (!ok) {
        // The number stays as it was.
        error(tr("Введённо не число"));
        return;
    }
    // The typed text is cleared after a successful conversion only, so a refused entry stays in
    // the field.
    vvodClear();
    *to = v;
    setLabel(shown, TabDsr::int64ToStr(v, BinFldDsr::INTEGER, QString()));
}

void DocFromFN::pkHandleProc(const InPsKey &key)
{
    const QString &pk = key.pk;
    SysLog::logText(QStringLiteral("DocFromFN::pkHandle: ") + pk);
    if (errVisible())
        closeErr();
    if (pk == QLatin1String("SBROS")) {
        vvodClear();
        return;
    }
    // Character keys are used up here, before the command names are compared.
    if (addChar(key))
        return;
    if (pk == QLatin1String("EXIT")) {
        emit enter();
    } else if (pk == QLatin1String("FRNOM")) {
        setNumber(&nomFr, lbNomFr);
    } else if (pk == QLatin1String("DOCNOM")) {
        setNumber(&nomDoc, lbNomDoc);
    } else if (pk == QLatin1String("READ") || pk == QLatin1String("ENTER")) {
        if (getDoc() != 0)
            error(errText);
    }
}
