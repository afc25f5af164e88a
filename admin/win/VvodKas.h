#ifndef Z7_ADMIN_WIN_VVODKAS_H
#define Z7_ADMIN_WIN_VVODKAS_H

// "Ввод кассиров": the cashiers who worked in the shift, kept in the table
// "/vvodkas.bin" of the caller's folder in the Korvex link's layout of its
// cashiers. The cashier who opened the shift is put on first; the operator
// adds cashiers by their password, removes them and marks each shift full
// or short. The window is left only with a full-shift cashier on the list.

#include <QObject>
#include <QString>

#include "admin/KasAdmRpt.h"

#include "ui/FocusWatch.h"

class BinTabDsr;
class QWidget;
class TabWidFileDlg;

class VvodKas : public QObject
{
    Q_OBJECT
public:
    VvodKas(const QString &dir, bool *ok, QWidget *parent);
    ~VvodKas() override;

    [[nodiscard]] int exec();
    // Puts the cashier who opened the shift first: 0 (also when on the list
    // or not in the directory), 1 no opening in the journal, 3 the journal
    // not read, 4 the cashier not written.
    [[nodiscard]] int dobOtkrKasNom();
    [[nodiscard]] int dobAllKasNom();
    [[nodiscard]] int dobKasNom(int nom);
    [[nodiscard]] int dobKasPrl(int prl);
    [[nodiscard]] bool getFullSmn();
    // The rows of the list (number, name, shift kind).
    QList<KasAdmRpt::VvodKasRow> rows();
    QString getMsgText() const { return msgText; }
    QString fileName() const { return kasFn; }
    // The error the window shows when it opens (a step before it failed).
    TypeErrText_ startErr;
    // Sets the administrator's cashiers-of-the-shift entry to this window.
    static void install();

public slots:
    void slVvodKas(QString key, int row);
    void slFocusChanged(QWidget *, QWidget *) {}

private:
    [[nodiscard]] int dobKas(int nom);
    [[nodiscard]] bool onList(int nom);
    void lastMsg(bool err, const QString &text);
    [[nodiscard]] int rowCount();

    QString dir;
    QWidget *parent = nullptr;
    QString kasFn;
    BinTabDsr *dsr = nullptr;
    TabWidFileDlg *kasDlg = nullptr;
    int curRow = 0;
    QString msgText;
    QString msgPrefix;
    FocusWatch focusWatch;  // last, so that it goes first
};

#endif
