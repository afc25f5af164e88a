#ifndef Z7_ADMIN_RPTNI_H
#define Z7_ADMIN_RPTNI_H

// The tax inspector's reports on one fiscal register: the list of reports
// the register offers (registration and fiscal-storage reports for a
// register with a fiscal storage, fiscalisation and the fiscal reports for
// the older kind), run from the list while it stays on screen, and the
// registration record the register drivers read and write (FrRegRecord,
// passed to them through the register interface). The reports
// registration parameters live in small tables in the program's private
// temporary folder, so they keep the last values for the run.
//
// The list window and the table editor belong to the window floor, which
// installs their makers.

#include "fiscal/FrRegRecord.h"

#include <QDateTime>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class BinTabDsr;
class FiscReg;
class QWidget;

// The list of reports on screen.
class RptNiList
{
public:
    virtual ~RptNiList() = default;
    // Shows the items with row selected and the outcome of the last report
    // (its code and text); the chosen row, or -1 when the inspector leaves.
    [[nodiscard]] virtual int exec(const QString &title, const QStringList &items, int row, int errCode,
                     const QString &errText) = 0;
    virtual void hide() = 0;
    // Runs the list while it stays on screen: each choice goes to onEnter,
    // whose outcome (code and text) is shown above the list; returns when
    // the inspector leaves. By default the choices of exec in turn.
    virtual void run(const QString &title, const QStringList &items, int row,
                     const std::function<QPair<int, QString>(int)> &onEnter);
};

// What the inspector entered in a parameter dialog of the older registers.
struct RptNiDlgAnswer {
    bool accepted = false;   // closed with a report key, not "VIHOD"
    QString rpt;             // the key it was closed with: "POLN" or "KRAT"
    QString ot;              // the range: dates "dd-MM-yy" or shift numbers
    QString to;
    QString par;             // the fiscalisation: password, RNM and INN
    QString rnm;
    QString inn;
};

class RptNi : public QObject, public FrRegRecord
{
    Q_OBJECT
public:
    // ok tells whether the object can be used; getLastMsg says why not.
    RptNi(QWidget *parent, FiscReg *reg, bool *ok);
    ~RptNi() override;

    // Makes the list window; set by the window floor (null: no window, and
    // the reports cannot be run).
    static RptNiList *(*listMaker)(QWidget *parent, bool *ok);
    // Edits one parameter table (its description and file) under the
    // caption: 1 when the inspector goes on, 0 when cancelled, -1 when the
    // editor cannot be opened. Null: no editor (-1).
    static int (*tabEditor)(QWidget *parent, const QString &caption, BinTabDsr *dsr, const QString &file,
                            bool flag);
    // A text in a modal window under the title with one or two buttons: 1
    // for the first button, 0 for the second or a close. Null: 0.
    // Runs the parameter dialog of the window name ("Отчёты От-До НИ-ЭКЛЗ"
    // with dates or shift numbers, "Фискализация НИ-ЭКЛЗ") under the title;
    // false when the window cannot be built. Null: no dialog.
    static bool (*paramDlg)(QWidget *parent, const QString &window, const QString &title, bool dates,
                            RptNiDlgAnswer *answer);
    static int (*choiceWin)(QWidget *parent, const QString &title, const QString &text, const QString &first,
                            const QString &second);

    // Runs the list with the text the inspector logged in with (empty from
    // the administrator's menu). The register's exchange with the fiscal
    // data operator stops while the list is open; its refusal to stop is
    // returned at once.
    [[nodiscard]] int exec(const QString &parol);
    QString getLastMsg() const { return msgTxt; }
    // Records a message: logged (as an error when the code is not 0) and
    // added as a line of its own.
    void lastMsg(int code, const QString &text);

    QStringList reportNames() const { return rptList; }
    RptNiList *listWindow() const { return list; }

    // The lists for the drivers: the user-name lines as header lines and
    // the address lines as place-of-settlement lines.
    void naimPolzToKlishe() override;
    void adresRasToMestRas();

    // The parameter tables: descriptions from the built-in set, files in
    // the private temporary folder named after the register's key; 1 with
    // the missing description's name recorded.
    [[nodiscard]] int initFisc(const QString &key);
    // The file of a parameter table by its name (empty when unknown).
    QString tabFile(const QString &name) const;
    // The reports of a register with a fiscal storage: 0 done, -2001
    // cancelled, otherwise a failure with the reason recorded.
    [[nodiscard]] int fiscRpt(const QString &name, QWidget *parent);

    // The registration record from the tables.
    [[nodiscard]] int snoToUs();
    [[nodiscard]] int rrktToUs();
    [[nodiscard]] int paToUs();
    [[nodiscard]] int prichToUs();
    [[nodiscard]] bool testRegNom();
    [[nodiscard]] bool testParmReg();
    QStringList parmRegToRead();
    QStringList parmPereToRead();
    void itogiRegToString();
    static QStringList itogiRegToSl(const QDateTime &dt, const QString &inn, const QString &rnm, quint16 snoMask,
                                    quint16 rrktMask);
    static QStringList itogiPeregToSl(const QDateTime &dt, const QString &inn, const QString &rnm,
                                      quint16 snoMask, quint16 rrktMask, quint16 prich);

    // The registration (true) or the re-registration report: the tables in
    // turn, the register's date and time, the registration-number check,
    // the confirmation, the document and its totals.
    [[nodiscard]] int rptFiscReg(bool reg);
    void setFiscComRpt();
    void setFiscRegRpt();
    void setFiscPereRpt();
    [[nodiscard]] int getDatTim();
    QStringList stepNames;
    QStringList stepKinds;
    QList<BinTabDsr *> stepDsrs;
    QStringList stepFiles;
    int ndxDatTim = 0;
    int ndxParmReg = 6;

    // The documents printed back from the fiscal storage.
    [[nodiscard]] int rptNomDok();
    [[nodiscard]] int rptNomDoks();
    [[nodiscard]] int rptArhFN();

    // The registration record the drivers read and the totals they write
    // are those of FrRegRecord.
    // The number the registration check computed.
    QString rnmVich;
    // The two fields the registration check names in its messages.
    QString fldNomKkt;
    QString fldRnm;

public slots:
    void execRpt(int index);

private:
    QString repr(const QString &table, int row, const QString &field);
    QStringList lines(const QString &table);
    [[nodiscard]] int maskOf(const QString &table, const QStringList &fields);
    // Edits the table under the caption and prints by numbers read from
    // it; the common steps of the three document reports.
    [[nodiscard]] int editDokTab(const QString &table, bool flag);
    // One table in the editor: 0 saved, -2001 cancelled, 1 not opened.
    [[nodiscard]] int editTab(const QString &caption, BinTabDsr *dsr, const QString &file, bool flag);
    QStringList comNames;
    QList<BinTabDsr *> comDsrs;
    QStringList comFiles;

    RptNiList *list = nullptr;
    QWidget *parentWin = nullptr;
    QWidget *editParent = nullptr;
    QStringList tabNames;
    QList<BinTabDsr *> tabDsrs;
    QStringList tabFiles;
    FiscReg *fr = nullptr;
    QStringList rptList;
    QString tekRpt;
    QString parolNi;
    QString msgTxt;
    int shownCode = 0;
    QString shownText;
};

#endif
