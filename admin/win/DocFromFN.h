#ifndef Z7_ADMIN_WIN_DOCFROMFN_H
#define Z7_ADMIN_WIN_DOCFROMFN_H

// "Документ из ФН": a register (0 the main, 1 the additional one) and the
// number of a document of its fiscal storage; the register prints that
// document again. Nothing is journalled.

#include "admin/win/OperDlg.h"

class DocFromFN : public OperDlg
{
    Q_OBJECT
public:
    DocFromFN(bool *ok, QWidget *parent);
    // Prints document nomDoc from the register chosen; the register's code
    // (errText composed on a failure).
    [[nodiscard]] int getDoc();
    int getNomFr() const { return nomFr; }
    int getNomDoc() const { return nomDoc; }
    // Sets the administrator's entry to this dialog.
    static void install();

private:
    [[nodiscard]] bool setParent(QWidget *parent);
    void pkHandle(InPsKey key) override;
    void pkHandleProc(const InPsKey &key);
    [[nodiscard]] bool addChar(const InPsKey &key) { return typeKey(key); }
    void setNumber(int *to, QLabel *shown);

    int nomFr = 0;
    int nomDoc = 0;
    bool busy = false;
    QLabel *lbNomFr = nullptr;
    QLabel *lbNomDoc = nullptr;
};

#endif
