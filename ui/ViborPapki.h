#ifndef Z7_UI_VIBORPAPKI_H
#define Z7_UI_VIBORPAPKI_H

// Lets the operator pick a folder of the file system: the content of the
// current folder is written into a small table file and shown by the
// table-file dialog; the operator walks into folders, makes new ones and
// confirms the choice. One chooser serves one choice, on the caller's stack.

#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class BinTabDsr;
class QWidget;
class RptListDlg;
class SaWidFileDlg;
class TabWidFileDlg;

class ViborPapki : public QObject
{
    Q_OBJECT
public:
    ViborPapki();

    QString vibor(const QString &start, bool *ok, QWidget *parent);
    void infoToVpFile();
    [[nodiscard]] int novPapka();
    [[nodiscard]] int setDriver();
    [[nodiscard]] int setToNovPpapka();

    TabWidFileDlg *tabDlg = nullptr;
    QString vpFile;
    BinTabDsr *vpDsr = nullptr;
    QString curDir;
    QStringList vpNames;
    QList<QFileInfo> vpInfo;
    int curRow = 0;
    RptListDlg *listDlg = nullptr;
    QStringList drvList;
    bool listDlgOk = false;
    SaWidFileDlg *npDlg = nullptr;
    int npDlgRez = -1;
    QString npFile;
    BinTabDsr *npDsr = nullptr;
    QString npName;

public slots:
    void slVibor(QString pk, int row);

private:
    void showErr(const QString &text);
    void setTitle();
};

#endif
