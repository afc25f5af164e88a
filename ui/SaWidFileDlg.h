#ifndef Z7_UI_SAWIDFILEDLG_H
#define Z7_UI_SAWIDFILEDLG_H

// Edits the single record of a one-record table file as a vertical form:
// a caption and an editor per field in a scroll area, a keyboard under it.
// Every commit and every combo-box choice writes the record at once.

#include "common/TypeErrText.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "ui/FocusWatch.h"
#include "ui/InPsKey.h"
#include "ui/Keys.h"
#include "ui/PopupWins.h"
#include "ui/StdKlav.h"
#include "ui/Widget.h"

class BinFldDsr;
class BinTabDsr;
class HelpKlav;
class LetDigKbd;
class PoiskWin;
class QKeyEvent;
class QLabel;
class QScrollArea;
class XmlNamRel;
struct TabSaViewDsr;

class SaWidFileDlg : public QObject
{
    Q_OBJECT
public:
    SaWidFileDlg(BinTabDsr *dsr, QWidget *parent, int *rez, const QString &name, const QString &file,
                 const QString &title, bool unused, bool digits);
    ~SaWidFileDlg() override;

    [[nodiscard]] int exec(int col, const TypeErrText_ &err);
    [[nodiscard]] bool reOutSaWid();
    void error(const TypeErrText_ &err);
    [[nodiscard]] bool putOneRow();

    PoiskWin *dlg = nullptr;
    Widget wid;
    QString widName;
    QLabel *zagolovok = nullptr;
    TabSaViewDsr *viewDsr = nullptr;
    QScrollArea *scrollWid = nullptr;
    int scrollHeight = 0;
    int fldCount = 0;
    int curFld = 0;
    int curType = 0;
    QString fileName;
    QByteArray rec;
    QList<BinFldDsr *> *fldList = nullptr;
    BinTabDsr *binTabDsr = nullptr;
    BinFldDsr *curFldDsr = nullptr;
    ErrWin errWin;
    bool errNow = false;
    bool selDone = false;
    LetDigKbd *letDigKbd = nullptr;
    QList<PbKeyDescr> kbdKeys;
    Widget kbdWid;
    XmlNamRel *bukvyRel = nullptr;
    StdKlav stdKlav;
    bool useStdKlav = false;
    int fkWidth = 0;
    int fkZapis;
    int fkOtmena;
    int fkVihod;
    QList<KeyToPkDescr> keyToPk;
    QStringList helpLines;
    HelpKlav *helpKlav = nullptr;

signals:
    void snKey(QString pk);

public slots:
    void errClick();
    void slKeyEvent(QKeyEvent *pe);
    void slFocusChangedZ7(QWidget *old, QWidget *now);
    void slSectionPressedZ7(int li);
    void slIzmenZ7(QKeyEvent *pe);
    void slEscZ7();
    void kxy(TypeKXY kxyp);
    void slInPsKey(InPsKey ipk);
    void adKey(KbKey tk);
    void pkKey(QString pk);
    void slCbIndexChanged(int ndx);

private:
    [[nodiscard]] int build(QWidget *parent, const QString &name, const QString &title, bool digits);
    void setNewFkOnRec();
    void outCurFld();
    void outSaWid();
    void outFld(int i);
    void selectColZ7(int i);
    [[nodiscard]] bool writeCurRec();
    [[nodiscard]] bool readCurRec();
    void errCancel();
    void toSa();
    void nextCol();
    void prevCol();
    void slIzmenEnterZ7();
    void tabul(QKeyEvent *pe);
    void resizeSaWid(QWidget *kbd);
    QWidget *editorOf(int i) const;
    void keyToIzmen(int key, const QString &text = QString());
    bool ownFldList = false;
    FocusWatch focusWatch;  // last, so that it goes first
};

#endif
