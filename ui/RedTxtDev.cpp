/*
 * Shows a text file a page at a time from a list of line offsets. exec() checks the file, has
 * getRecs() note where the lines start, then runs the dialog; the constructor must have reported
 * ok before that. Moves from the on-screen keys, through kxy(), or from the slots end in
 * slValueChanged(), which sets the current and top lines, and outTextWid() reads just the page
 * that has to be drawn. cur and top count lines of the file from 0, rowOnPage counts from the top
 * of the page, and -1 there means that the page is to be placed afresh.
 */
#include "ui/RedTxtDev.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

#include "app/SysLoad.h"
#include "common/CodePages.h"
#include "common/TextStream.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/PoiskWin.h"
#include "ui/WidGeometry.h"

namespace {
const char kName[] = "Редактор текстового файла";
}

RedTxtDev::RedTxtDev(const QString &path, const QString &codec, bool readOnly, const QString &caption,
                     QWidget *parent, bool *ok)
    : QObject(parent), file(path), codecName(codec), ro(readOnly)
{
    // Stays false through each early return; text, title or kbd may then still be null, so exec()
    // must not be called.
    if (ok)
        *ok = false;
    const QString name = QString::fromUtf8(kName);
    dlg = new PoiskWin(QStringLiteral("RedTxtDevWin"), nullptr, parent);
    KbdWid kw;
    const Widget w = kw.widkbdWidget(name, QStringLiteral("RedTxtWin"), dlg, nullptr, 0, nullptr, true, true, false);
    if (!w.widget)
        return;
    dlg->resize(w.widget->size());
    setWidVisible(w);
    text = w.widget->findChild<QTextEdit *>(QStringLiteral("TextWid"));
    title = w.widget->findChild<QLabel *>(QStringLiteral("Zagolovok"));
    if (!text || !title)
        return;
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setReadOnly(ro);
    title->setText(caption);

    KbdWid kb;
    vibor = kb.kbdWidget(name + QStringLiteral("/Выбор"), QStringLiteral("ViborKlav"), w.widget, kbdNum, &keys, true);
    if (!vibor.widget)
        return;
    kbd = new LetDigKbd(vibor, &keys, name + QStringLiteral("/Выбор"), QString(), this);
    connect(dlg, &PoiskWin::kbkxy, this, &RedTxtDev::kxy);
    connect(this, &RedTxtDev::exit, dlg, &PoiskWin::pbCancel_clicked);

    page = 10;
    if (XmlNamRel *rel = tabDsr ? tabDsr->findNRelation(name + QStringLiteral("/в/TextWid")) : nullptr) {
        bool okRows = false;
        const int r = TabDsr::getRelItemValue(QStringLiteral("rows"), rel->rel).toInt(&okRows);
        if (okRows && r > 0)
            page = r;
    }
    // Pixels per line as laid out: 400 over 10 rows gives 40, from which resizeTextWid() works out
    // how many rows the final height holds.
    lineHeight = text->height() / page;
    dlg->show();
    if (ok)
        *ok = true;
}

RedTxtDev::~RedTxtDev()
{
    close();
    for (PbKeyDescr &d : keys)
        delete d.pkList;
}

QString RedTxtDev::getErrText(int code)
{
    switch (code) {
    case 1:
        return tr("Файл изменён.");
    case 2:
        return tr("Нет файла.");
    case 3:
        return tr("Файл пустой.");
    default:
        return tr("Неизвестная ошибка.");
    }
}

void RedTxtDev::close()
{
    // dlg is a QPointer and turns null here, so the destructor's call after exec() deletes
    // nothing.
    delete dlg.data();
}

int RedTxtDev::exec()
{
    if (!file.exists()) {
        close();
        return 2;
    }
    if (file.size() == 0 && ro) {
        close();
        return 3;
    }
    if (!dlg)
        return 0;
    count = getRecs();
    cur = 0;
    // Needs count and cur set, since it ends in setFile(), which draws the first page.
    if (vibor.widget)
        resizeTextWid(vibor.widget);
    text->setLineWrapMode(QTextEdit::NoWrap);
    // Shown already by the constructor: hidden first so that it runs modal.
    dlg->hide();
    dlg->exec();
    close();
    return 0;
}

int RedTxtDev::getRecs()
{
    offsets.clear();
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    while (!textAtEnd(file)) {
        // Taken before the line is read, in bytes: for lines ab and cd, each ended by one newline,
        // the entries are 0 and 3.
        offsets.append(int(file.pos()));
        file.readLine(1025);
    }
    file.close();
    qDebug() << "RedTxtDev::getRecs:" << offsets.size() << offsets;
    return offsets.size();
}

void RedTxtDev::resizeTextWid(QWidget *kw)
{
    QWidget *win = kw->parentWidget();
    if (win)
        moveBottom(win->height(), kw);
    text->resize(text->width(), qMax(0, kw->y() - text->y()));
    if (lineHeight > 0)
        page = qMax(1, text->height() / lineHeight);
    setFile(cur);
}

void RedTxtDev::setFile(int n)
{
    if (page > count && count > 0)
        page = count;
    rowOnPage = -1;
    slValueChanged(n < 0 ? 0 : n);
}

void RedTxtDev::slValueChanged(int rec)
{
    if (count <= 0) {
        outTextWid();
        return;
    }
    if (rec < 0)
        rec = 0;
    if (rec > count - 1)
        rec = count - 1;
    const bool fits = count <= page;
    // First placing: with 25 lines, 10 to a page and rec 20, only 5 lines remain, so top is 15 and
    // the page is full.
    if (rowOnPage < 0) {
        cur = rec;
        if (fits)
            top = 0;
        else if (count - rec < page)
            top = count - page;
        else
            top = rec;
    } else {
        if (rec == cur) {
            selectRow(cur - top);
            return;
        }
        if (rec >= top && rec < top + page) {
            cur = rec;
            selectRow(cur - top);
            return;
        }
        const int delta = rec - cur;
        if (fits) {
            top = 0;
        } else if (count - rec >= page) {
            top = delta < 0 ? rec : top + delta;
        } else if (delta < 0) {
            top = count - page;
        } else {
            top = top + delta;
            if (count - top < page)
                top = count - page;
        }
        cur = rec;
    }
    outTextWid();
    selectRow(cur - top);
}

void RedTxtDev::outTextWid()
{
    text->clear();
    positions.clear();
    if (count <= 0 || top >= offsets.size() || !file.open(QIODevice::ReadOnly))
        return;
    file.seek(offsets.at(top));
    TextStream ts(&file, scodecToInt(codecName));
    QTextCursor c(text->document());
    for (int i = top; i < top + page && !ts.atEnd(); ++i) {
        c.movePosition(QTextCursor::End);
        // For rows after the first this is the end of the row before, as the block is inserted
        // next; selectRow() adds 1 to step over the break. Rows abc and de give 0 and 3, and de
        // begins at 4.
        positions.append(c.position());
        if (i > top)
            c.insertBlock();
        c.insertText(ts.readLine());
    }
    file.close();
}

void RedTxtDev::selectRow(int r)
{
    rowOnPage = r;
    if (r < 0 || r >= positions.size())
        return;
    QTextCursor c(text->document());
    c.setPosition(positions.at(r) + (r > 0 ? 1 : 0));
    c.select(QTextCursor::LineUnderCursor);
    text->setTextCursor(c);
}

void RedTxtDev::slUp()
{
    slValueChanged(cur - 1);
}

void RedTxtDev::slDn()
{
    slValueChanged(cur + 1);
}

void RedTxtDev::slPgUp()
{
    slValueChanged(qMax(cur - page + 1, 0));
}

void RedTxtDev::slPgDn()
{
    slValueChanged(qMin(count - 1, cur + page - 1));
}

void RedTxtDev::slFileHome()
{
    slValueChanged(0);
}

void RedTxtDev::slFileEnd()
{
    slValueChanged(count - 1);
}

void RedTxtDev::kxy(TypeKXY kxyp)
{
    qDebug() << "RedTxtDev::kxy:" << kxyp.toString();
    if (kxyp.k != kbdNum || !kbd)
        return;
    QKeyEvent *ev = kbd->toKeyEvent(kxyp);
    if (!ev)
        return;
    const int key = ev->key();
    const Qt::KeyboardModifiers mods = ev->modifiers();
    // The event is owned here, so its key and modifiers are copied before it goes.
    delete ev;
    if (key == Qt::Key_Escape)
        emit exit();
    else if (key == Qt::Key_Up)
        slUp();
    else if (key == Qt::Key_Down)
        slDn();
    else if (key == Qt::Key_PageUp)
        slPgUp();
    else if (key == Qt::Key_PageDown)
        slPgDn();
    else if (key == Qt::Key_Home && mods == Qt::ControlModifier)
        slFileHome();
    else if (key == Qt::Key_End && mods == Qt::ControlModifier)
        slFileEnd();
}
