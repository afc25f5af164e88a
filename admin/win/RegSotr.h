#ifndef Z7_ADMIN_WIN_REGSOTR_H
#define Z7_ADMIN_WIN_REGSOTR_H

// "Регистрация сотрудника": an employee signs in by the password of the
// user directory; the name found is shown and the sign-in confirmed with
// "ПОДТВЕРДИТЬ". The caller journals the employee signed in.

#include "admin/win/OperDlg.h"

class JrnCurCh;

class RegSotr : public OperDlg
{
    Q_OBJECT
public:
    RegSotr(bool *ok, JrnCurCh *jcc, QWidget *parent);
    int getNom() const { return nom; }
    int getPrava() const { return prava; }
    QString getFio() const { return fio; }
    // Sets the administrator's sign-in entry to this dialog.
    static void install();

private:
    [[nodiscard]] bool setParent(QWidget *parent);
    void pkHandle(InPsKey key) override;
    void pkHandleProc(const InPsKey &key);
    void lookUp();

    JrnCurCh *jcc = nullptr;
    int nom = 0;
    int prava = 0;
    QString pravaText;
    QString fio;
    bool flSotr = false;
    bool busy = false;
};

#endif
