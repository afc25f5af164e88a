#include "ui/SaWidFileDlg.h"

#include "app/SysLoad.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "ui/EnumButton.h"
#include "ui/HelpKlav.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/LineEdit.h"
#include "ui/PoiskWin.h"
#include "ui/TabViews.h"
#include "ui/WidGeometry.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCodec>

SaWidFileDlg::SaWidFileDlg(BinTabDsr *dsr, QWidget *parent, int *rez, const QString &name, const QString &file,
                           const QString &title, bool, bool digits)
    : binTabDsr(dsr), fkZapis(Qt::Key_F5), fkOtmena(Qt::Key_F12), fkVihod(Qt::Key_Escape + int(Qt::ControlModifier))
{
    fileName = file;
    const int r = build(parent, name, title, digits);
    if (rez)
        *rez = r;
}

SaWidFileDlg::~SaWidFileDlg()
{
    focusWatch.stop();
    delete helpKlav;
    delete dlg;
    if (ownFldList)
        delete fldList;
}

int SaWidFileDlg::build(QWidget *parent, const QString &name, const QString &title, bool digits)
{
    if (!binTabDsr)
        return 1;
    widName = name;
    if (!creKeyToPk(name, &keyToPk, &helpLines, false))
        return 3;
    dlg = new PoiskWin(QStringLiteral("SaWidFileDlgWin"), &keyToPk, parent, false, false);
    dlg->setWindowFlags(dlg->windowFlags() | Qt::FramelessWindowHint);
    KbdWid kw;
    wid = kw.widkbdWidget(name, QStringLiteral("SaWidFileDlgWinKbd"), dlg, nullptr, 0, nullptr, true, true, false);
    if (!wid.widget)
        return 4;
    // The builder leaves a window hidden until its owner shows it.
    setWidVisible(wid);
    resizeOnWid(dlg, wid);
    scrollWid = wid.widget->findChild<QScrollArea *>(QStringLiteral("ScrollWid"));
    if (!scrollWid)
        return 12;
    qDebug() << "SabWidFile::SaWidFile pSaWid:" << title << scrollWid->geometry();
    bool helpOk = false;
    helpKlav = new HelpKlav(&helpLines, name, dlg, &helpOk, 0, QStringLiteral("CENTER"));
    if (!helpOk)
        return 5;
    qDebug() << "SabWidFile::SaWidFile ybot:" << parent << dlg->height() << wid.widget->geometry();

    QWidget *kbd = nullptr;
    if (digits) {
        useStdKlav = false;
        KbdWid kk;
        kbdWid = kk.kbdWidget(name + tr("/Цифры"), QStringLiteral("Digit"), wid.widget, 0, &kbdKeys, true);
        if (!kbdWid.widget)
            return 9;
        letDigKbd = new LetDigKbd(kbdWid, &kbdKeys, name + tr("/Цифры"), QString(), this);
        kbd = kbdWid.widget;
        qDebug() << "SabWidFile::SaWidFile Digit:" << kbd->y();
    } else if ((bukvyRel = tabDsr->findNRelation(name + tr("/Буквы")))) {
        useStdKlav = true;
        if (!stdKlav.init(wid.widget) || !stdKlav.block.widget)
            return 8;
        fkWidth = stdKlav.fkReset(0);
        if (fkWidth == 0)
            return 13;
        kbd = stdKlav.block.widget;
    } else {
        useStdKlav = false;
        KbdWid kk;
        kbdWid = kk.kbdWidget(name + tr("/Клавиатура"), QStringLiteral("Klava"), wid.widget, 0, &kbdKeys, true);
        if (!kbdWid.widget)
            return 9;
        letDigKbd = new LetDigKbd(kbdWid, &kbdKeys, name + tr("/Клавиатура"), QString(), this);
        kbd = kbdWid.widget;
    }
    // The keys sit in the content widget: their clicks go to the dialog.
    if (!useStdKlav)
        KbdWid::connectKeys(kbd);
    resizeSaWid(kbd);
    const int kbdTop = kbd->y();

    connect(dlg, &PoiskWin::kbkxy, this, &SaWidFileDlg::kxy);
    connect(dlg, &PoiskWin::snInPsKey, this, &SaWidFileDlg::slInPsKey);

    if (!name.isEmpty() && tabDsr->findXmlTabVal(name + QStringLiteral("/дк"))) {
        float kx = 1, ky = 1;
        if (!getResizeKoef(name, &kx, &ky)) {
            kx = 1;
            ky = 1;
        }
        viewDsr = saViewCreTabDsr(name + QStringLiteral("/дк"), kx, ky);
        if (!viewDsr)
            return 10;
        fldList = tabViewCreFldDsrs(name + QStringLiteral("/дк"), binTabDsr);
        if (!fldList)
            return 11;
        ownFldList = true;
    } else {
        viewDsr = saViewCreTabDsr(binTabDsr, scrollWid->font());
        fldList = binTabDsr->flds;
    }
    scrollWid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollWid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dlg->hide();
    zagolovok = wid.widget->findChild<QLabel *>(QStringLiteral("Zagolovok"));
    if (zagolovok)
        zagolovok->show();
    focusWatch.start(this, &SaWidFileDlg::slFocusChangedZ7);
    toSa();

    errWin = setErrWin(name + tr("/Окно ошибки"), QStringLiteral("ErrWin"), dlg, false, -1);
    errNow = false;
    if (errWin.win.widget) {
        moveBottom(kbdTop, errWin.win.frame ? errWin.win.frame : errWin.win.widget);
        errWinZakr(errWin, QString());
    }
    if (zagolovok)
        zagolovok->setText(title);
    saViewSetItems(scrollWid, fldList, viewDsr, false, 20, nullptr);
    const QList<LineEdit *> edits = wid.widget->findChildren<LineEdit *>();
    for (LineEdit *le : edits) {
        connect(le, &LineEdit::sgHelp, dlg, [this](QKeyEvent *ev) { QCoreApplication::sendEvent(dlg, ev); });
        connect(le, &LineEdit::sgKey, this, &SaWidFileDlg::slKeyEvent);
    }
    const QList<QComboBox *> combos = wid.widget->findChildren<QComboBox *>();
    for (QComboBox *cb : combos)
        connect(cb, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &SaWidFileDlg::slCbIndexChanged);
    qDebug() << "SabWidFile::SaWidFile pSaWid combobox:" << combos;
    return 0;
}

void SaWidFileDlg::toSa()
{
    qDebug() << "SaWidFileDlg::toSa:" << useStdKlav;
    if (useStdKlav)
        setNewFkOnRec();
    fldCount = fldList ? fldList->size() : 0;
}

void SaWidFileDlg::setNewFkOnRec()
{
    stdKlav.fkClear(fkWidth);
    stdKlav.setFK(0, 2, tr("Выход"), -1, QString(), QString());
    fkVihod = Qt::Key_Escape + int(Qt::ControlModifier);
    stdKlav.setFK(5, 4, tr("Записать"), -1, QString(), QString());
    fkZapis = Qt::Key_F5;
    stdKlav.setFK(12, 2, tr("Отмена"), 18, QString(), QStringLiteral("StdKlSbros"));
    fkOtmena = Qt::Key_F12;
}

void SaWidFileDlg::resizeSaWid(QWidget *kbd)
{
    if (!kbd || !dlg)
        return;
    kbd->move(kbd->x(), dlg->height() - kbd->height());
    if (scrollWid)
        scrollWid->resize(scrollWid->width(), qMax(0, kbd->y() - scrollWid->y()));
    qDebug() << "SaWidFileDlg::/resizeSaWid:" << kbd->geometry() << (scrollWid ? scrollWid->geometry() : QRect());
}

QWidget *SaWidFileDlg::editorOf(int i) const
{
    if (!viewDsr || !viewDsr->columns || i < 0 || i >= viewDsr->columns->size())
        return nullptr;
    return viewDsr->columns->at(i)->widget;
}

void SaWidFileDlg::outFld(int i)
{
    BinFldDsr *f = fldList ? fldList->value(i) : nullptr;
    QWidget *w = editorOf(i);
    if (!f || !w || f->type == BinFldDsr::UNDEF || f->type == BinFldDsr::PROG)
        return;
    if (f->type == BinFldDsr::ENUM) {
        const int v = TabDsr::intFromRec(&rec, f);
        if (auto *cb = qobject_cast<QComboBox *>(w)) {
            const QSignalBlocker block(cb);  // showing the record is no choice
            cb->setCurrentIndex(v);
        } else if (auto *eb = qobject_cast<EnumButton *>(w)) {
            eb->showStored(v);
        }
        return;
    }
    if (auto *le = qobject_cast<LineEdit *>(w))
        le->setText(TabDsr::shownFromRec(&rec, f));
}

void SaWidFileDlg::outCurFld() { outFld(curFld); }

void SaWidFileDlg::outSaWid()
{
    for (int i = 0; i < fldCount; ++i)
        outFld(i);
}

bool SaWidFileDlg::readCurRec()
{
    rec = fileKesh ? fileKesh->getRec(fileName, 0) : QByteArray();
    if (!binTabDsr || rec.size() != binTabDsr->recLen)
        return false;
    outSaWid();
    return true;
}

bool SaWidFileDlg::writeCurRec()
{
    if (fileKesh && fileKesh->setRec(fileName, 0, rec))
        return true;
    error({1, tr("Запись не сохранена.")});
    return false;
}

bool SaWidFileDlg::reOutSaWid() { return readCurRec(); }

void SaWidFileDlg::selectColZ7(int i)
{
    if (!scrollWid || !viewDsr || !viewDsr->columns || viewDsr->columns->isEmpty())
        return;
    const int lastLine = viewDsr->columns->last()->row;
    const int p = scrollHeight / qMax(1, lastLine + 1);
    const int line = i >= 0 && i < viewDsr->columns->size() ? viewDsr->columns->at(i)->row : 0;
    scrollWid->ensureVisible(0, p * line, 0, p);
}

void SaWidFileDlg::slSectionPressedZ7(int li)
{
    qDebug() << "SaWidFileDlg::slSectionPressedZ7:" << li << curFld;
    selDone = false;
    curFld = li;
    curFldDsr = fldList ? fldList->value(li) : nullptr;
    curType = curFldDsr ? curFldDsr->type : 0;
    selectColZ7(li);
    if (QWidget *w = editorOf(li))
        w->setFocus(Qt::OtherFocusReason);
    selDone = true;
    qDebug() << "SaWidFileDlg::/slSectionPressedZ7:";
}

void SaWidFileDlg::nextCol()
{
    if (fldCount > 0)
        slSectionPressedZ7(curFld + 1 >= fldCount ? 0 : curFld + 1);
}

void SaWidFileDlg::prevCol()
{
    if (fldCount > 0)
        slSectionPressedZ7(curFld <= 0 ? fldCount - 1 : curFld - 1);
}

bool SaWidFileDlg::putOneRow()
{
    if (fldCount == 0)
        return writeCurRec();
    // The fields go into a copy: a commit that fails leaves rec as the file has it,
    // so a later combo choice does not save what the operator was told was not saved.
    QByteArray r = rec;
    for (int i = 0; i < fldCount; ++i) {
        BinFldDsr *f = fldList->at(i);
        QWidget *w = editorOf(i);
        if (!f || f->type == BinFldDsr::PROG || f->type == BinFldDsr::UNDEF || !w)
            continue;
        QString text;
        if (f->type == BinFldDsr::ENUM) {
            int ndx = 0;
            if (auto *cb = qobject_cast<QComboBox *>(w))
                ndx = cb->currentIndex();
            else if (auto *eb = qobject_cast<EnumButton *>(w))
                ndx = eb->currentIndex();
            const QStringList items = f->enumTexts ? *f->enumTexts : QStringList();
            if (ndx < 0 || ndx >= items.size())
                ndx = 0;
            text = items.value(ndx);
        } else if (auto *le = qobject_cast<LineEdit *>(w)) {
            text = le->text();
        }
        if (f->ro || TabDsr::keptSecret(f, text))
            continue;
        if (!TabDsr::reprToRec(text, &r, f, false)) {
            const QString caption = viewDsr->columns->at(i)->name;
            error({1, QStringLiteral("Колонка ") + caption + QStringLiteral(" - неверное значение.")});
            slSectionPressedZ7(i);
            return false;
        }
    }
    const QByteArray kept = rec;
    rec = r;
    if (writeCurRec())
        return true;
    rec = kept;
    return false;
}

void SaWidFileDlg::slIzmenEnterZ7()
{
    qDebug() << "SaWidFileDlg::slIzmenEnterZ7:";
    if (putOneRow())
        nextCol();
}

void SaWidFileDlg::slCbIndexChanged(int ndx)
{
    if (!curFldDsr || curFldDsr->type != BinFldDsr::ENUM || curFldDsr->ro)
        return;
    if (qobject_cast<QComboBox *>(sender()) != qobject_cast<QComboBox *>(editorOf(curFld)))
        return;
    TabDsr::intToRec(ndx, &rec, curFldDsr);
    if (!writeCurRec()) {
        // The form shows what the file keeps.
        static_cast<void>(readCurRec()); // a record that does not read leaves the form as it is
        return;
    }
    outCurFld();
}

void SaWidFileDlg::error(const TypeErrText_ &err)
{
    errNow = true;
    errWinOtkr(err.code, err.text, tr("Нажмите клавишу 'Отмена'"), errWin, true);
    errNow = false;
}

void SaWidFileDlg::errCancel() { errWinZakr(errWin, QString()); }

void SaWidFileDlg::slEscZ7()
{
    const bool vis = isErrWinVisible(errWin);
    qDebug() << "SaWidFileDlg::slEscZ7:" << (vis ? "true" : "false");
    if (vis)
        errCancel();
    outCurFld();
    if (QWidget *w = editorOf(curFld))
        w->setFocus(Qt::OtherFocusReason);
}

void SaWidFileDlg::errClick()
{
    if (!errNow)
        slEscZ7();
}

void SaWidFileDlg::tabul(QKeyEvent *pe)
{
    if (pe->modifiers() & Qt::ShiftModifier)
        prevCol();
    else
        nextCol();
}

void SaWidFileDlg::slIzmenZ7(QKeyEvent *pe)
{
    const int code = pe->key() + int(pe->modifiers() & ~Qt::KeypadModifier);
    qDebug() << "SaWidFileDlg::slIzmenZ7:" << Qt::hex << fkVihod << fkOtmena << fkZapis << code;
    if (code == Qt::Key_Escape || code == fkOtmena) {
        slEscZ7();
        return;
    }
    if (isErrWinVisible(errWin))
        return;
    if (pe->key() == Qt::Key_Tab || pe->key() == Qt::Key_Backtab) {
        tabul(pe);
    } else if (code == Qt::Key_Return || code == Qt::Key_Enter || code == Qt::Key_F34 || code == Qt::Key_F35) {
        slIzmenEnterZ7();
    } else if (code == fkVihod) {
        if (putOneRow())
            dlg->pbCancel_clicked();
    } else if (code == fkZapis) {
        if (putOneRow())
            dlg->pbOK_clicked();
    } else if (QWidget *w = editorOf(curFld)) {
        qDebug() << "SaWidFileDlg::slIzmenZ7 sendevent:" << code;
        QKeyEvent copy(QEvent::KeyPress, pe->key(), pe->modifiers(), pe->text());
        QCoreApplication::sendEvent(w, &copy);
        w->setFocus(Qt::OtherFocusReason);
    }
}

void SaWidFileDlg::keyToIzmen(int key, const QString &text)
{
    QKeyEvent ev(QEvent::KeyPress, key, Qt::NoModifier, text);
    slIzmenZ7(&ev);
}

void SaWidFileDlg::pkKey(QString pk)
{
    qDebug() << "SaWidFileDlg::pkKey:" << pk;
    if (pk == QStringLiteral("SBROS"))
        keyToIzmen(Qt::Key_Escape);
    else if (pk == QStringLiteral("BACKSPACE"))
        keyToIzmen(Qt::Key_Backspace);
    else if (pk == QStringLiteral("LEFT"))
        keyToIzmen(Qt::Key_Left);
    else if (pk == QStringLiteral("RIGHT"))
        keyToIzmen(Qt::Key_Right);
    else if (pk == QStringLiteral("HELPKLAV")) {
        if (helpKlav)
            helpKlav->exec();
    } else if (pk == QStringLiteral("VIHOD") || pk == QStringLiteral("CTRL+ESC")) {
        if (putOneRow()) {
            nextCol();
            dlg->pbCancel_clicked();
        }
    } else if (pk == QStringLiteral("ZAPIS")) {
        if (putOneRow())
            dlg->pbOK_clicked();
    } else if (pk == QStringLiteral("SCANER") || pk == QStringLiteral("MAGNKARTA"))
        keyToIzmen(Qt::Key_Return, QStringLiteral("\r"));
    else if (pk == QStringLiteral("ITOG"))
        keyToIzmen(Qt::Key_Enter, QStringLiteral("\r"));
    else {
        qDebug() << "SaWidFileDlg::pkKey emit:" << pk;
        emit snKey(pk);
    }
}

void SaWidFileDlg::slInPsKey(InPsKey ipk)
{
    qDebug() << "SaWidFileDlg::slInPsKey:" << ipk.pk;
    if (ipk.pk.size() == 1) {
        const QByteArray b = ipk.pk.toLocal8Bit();
        keyToIzmen(b.isEmpty() ? 0 : int(static_cast<signed char>(b.at(0))), ipk.pk);
        return;
    }
    pkKey(ipk.pk);
}

void SaWidFileDlg::kxy(TypeKXY k)
{
    qDebug() << "SaWidFileDlg::kxy:" << k.k << k.x << k.y;
    if (useStdKlav) {
        if (QKeyEvent *ev = stdKlav.toKeyEvent(k)) {
            slIzmenZ7(ev);
            delete ev;
        }
        return;
    }
    const QString pk = getPk(k, &kbdKeys);
    qDebug() << "SaWidFileDlg::kxy pk:" << pk;
    if (pk.size() == 1 && letDigKbd) {
        if (QKeyEvent *ev = letDigKbd->toKeyEvent(k)) {
            slIzmenZ7(ev);
            delete ev;
        }
        return;
    }
    pkKey(pk);
}

void SaWidFileDlg::adKey(KbKey tk)
{
    qDebug() << "SaWidFileDlg::adKey:" << tk.key << tk.modifiers;
    QKeyEvent ev(QEvent::KeyPress, tk.key, Qt::KeyboardModifiers(tk.modifiers), QString(QChar(tk.key)));
    slIzmenZ7(&ev);
}

void SaWidFileDlg::slKeyEvent(QKeyEvent *pe)
{
    qDebug() << "SaWidFileDlg::slKeyEvent:" << pe->key() << pe->modifiers();
    pkKey(QStringLiteral("ENTER"));
}

void SaWidFileDlg::slFocusChangedZ7(QWidget *, QWidget *now)
{
    if (!dlg || pwidScMc.data() != dlg || !selDone || !now)
        return;
    if (now->objectName() == QStringLiteral("TmpUp")) {
        slSectionPressedZ7(fldCount - 1);
        return;
    }
    if (now->objectName() == QStringLiteral("TmpDown")) {
        slSectionPressedZ7(0);
        return;
    }
    for (int i = 0; i < fldCount; ++i)
        if (editorOf(i) == now && i != curFld) {
            slSectionPressedZ7(i);
            return;
        }
}

int SaWidFileDlg::exec(int col, const TypeErrText_ &err)
{
    if (!dlg)
        return 2;
    curFld = col;
    pwidScMc = dlg;
    // Modal from its first showing: a dialog shown before its exec is not
    // made modal by the exec, and the windows under it would take keys.
    dlg->setWindowModality(Qt::ApplicationModal);
    dlg->show();
    dlg->setFocus();
    if (scrollWid && scrollWid->widget())
        scrollHeight = scrollWid->widget()->height();
    slSectionPressedZ7(col);
    if (!readCurRec()) {
        dlg->hide();
        return 2;
    }
    if (!err.text.isEmpty())
        error(err);
    const int r = dlg->exec();
    dlg->hide();
    return r;
}
