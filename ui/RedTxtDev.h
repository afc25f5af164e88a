#ifndef Z7_UI_REDTXTDEV_H
#define Z7_UI_REDTXTDEV_H

#include <QFile>
#include <QList>
#include <QObject>
#include <QPointer>

#include "ui/Keys.h"
#include "ui/PoiskWin.h"
#include "ui/Widget.h"

class LetDigKbd;

class QLabel;
class QTextEdit;

// A text file shown page by page in a modal window, with on-screen keys to
// move by line, by page and to either end. The file is read again on every
// page change and never written.
class RedTxtDev : public QObject
{
    Q_OBJECT
public:
    RedTxtDev(const QString &path, const QString &codec, bool readOnly, const QString &title, QWidget *parent,
              bool *ok);
    ~RedTxtDev() override;

    // 0 shown, 2 no file, 3 an empty file in a read-only viewer.
    [[nodiscard]] int exec();
    static QString getErrText(int code);
    void close();

    [[nodiscard]] int getRecs();
    int lineCount() const { return count; }
    QList<int> lineOffsets() const { return offsets; }
    int currentLine() const { return cur; }
    int topLine() const { return top; }
    int linesPerPage() const { return page; }
    QTextEdit *textWid() const { return text; }
    PoiskWin *dialog() const { return dlg; }

signals:
    void exit();

public slots:
    void kxy(TypeKXY kxyp);
    void slValueChanged(int rec);
    void slUp();
    void slDn();
    void slPgUp();
    void slPgDn();
    void slFileHome();
    void slFileEnd();

private:
    void resizeTextWid(QWidget *kbdWidget);
    void setFile(int n);
    void outTextWid();
    void selectRow(int r);

    QFile file;
    QString codecName;
    bool ro;
    QList<int> offsets;
    QList<int> positions;
    int count = 0;
    int cur = 0;
    int top = 0;
    int page = 10;
    int rowOnPage = -1;
    int lineHeight = 0;
    int kbdNum = 30;
    QPointer<PoiskWin> dlg;
    Widget vibor;
    QList<PbKeyDescr> keys;
    LetDigKbd *kbd = nullptr;
    QTextEdit *text = nullptr;
    QLabel *title = nullptr;
};

#endif
