#include "egais/win/EgaisAktWid.h"

#include "app/SysLoad.h"
#include "egais/EgaisGlob.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "ui/HelpKlav.h"
#include "ui/KbdWid.h"
#include "ui/LetDigKbd.h"
#include "ui/LineEdit.h"
#include "ui/MLabel.h"
#include "ui/PoiskWin.h"
#include "ui/WidGeometry.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>

namespace {
const char kFmt[] = "0,r, ";
} // namespace

EgaisAktWid::EgaisAktWid(QWidget *parent, int *rc, const QString &window, bool formModeArg, const QString &aktiFile)
{
    qDebug() << "EgaisAktWid::EgaisAktWid:" << parent << window << QDir::currentPath();
    formMode = formModeArg;
    aktiFnW = aktiFile;
    ttnRow = pegaisglob ? pegaisglob->getCurTTN() : 0;
    fokusBusy = false;
    msgText.clear();
    const bool ok = build(window, parent);
    if (rc)
        *rc = ok ? 0 : 1;
}

EgaisAktWid::~EgaisAktWid()
{
    focusWatch.stop();
    delete helpKlav;
    delete kbd;
    // The dialog stays a hidden child of the parent; without a parent it is ours.
    if (dlg) {
        dlg->hide();
        if (!dlg->parentWidget())
            delete dlg;
    }
}

bool EgaisAktWid::build(const QString &window, QWidget *parent)
{
    if (!creKeyToPk(window, &keyToPk, &helpList, false)) {
        lastMsg(1, QStringLiteral("Ошибки внешней клавиатуры, см. протокол."));
        return false;
    }
    dlg = new PoiskWin(QStringLiteral("AktWin"), &keyToPk, parent, false, false);
    dlg->setWindowFlags(dlg->windowFlags() | Qt::FramelessWindowHint);
    resizeWidgetOnParentVI(dlg, parent);
    const QRect geo = dlg->geometry();
    connect(dlg, &PoiskWin::kbkxy, this, &EgaisAktWid::kxy);
    connect(dlg, &PoiskWin::snInPsKey, this, &EgaisAktWid::slInPsKey);
    connect(this, &EgaisAktWid::esc, dlg, &PoiskWin::pbCancel_clicked);
    focusWatch.start(this, &EgaisAktWid::slFocusChanged);

    KbdWid kw;
    aktWidget = kw.widkbdWidget(window, QStringLiteral("AktWin"), nullptr, dlg, 0, nullptr, true, true, false);
    dlg->setGeometry(geo);
    bool helpOk = false;
    helpKlav = new HelpKlav(&helpList, window, dlg, &helpOk, getStdWidthForASA(), QStringLiteral("CENTER"));
    if (!helpOk) {
        delete helpKlav;
        helpKlav = nullptr;
    }

    auto label = [this](const char *name) { return dlg->findChild<QLabel *>(QString::fromLatin1(name)); };
    auto line = [this](const char *name) { return dlg->findChild<LineEdit *>(QString::fromLatin1(name)); };
    title = label("Title");
    regB = line("RegB");
    aktNom = line("AktNom");
    aktDat = line("AktDat");
    aktKom = line("AktKom");
    aktSta = label("AktSta");
    aktTyp = label("AktTyp");
    aktRplKom = label("AktRplKom");
    razmer = label("Razmer");
    rashogd = label("Rashogd");
    if (aktDat)
        aktDat->setInputMask(QStringLiteral("9999-99-99;x"));
    auto check = [this](const QList<QWidget *> &ws, const QStringList &names) {
        QList<QWidget *> list = ws;
        const QList<int> missing = testWidgets(&list);
        for (int i : missing)
            lastMsg(1, QStringLiteral("Нет виджета %1.").arg(names.at(i)));
        return missing.isEmpty();
    };
    if (!check({title, regB, aktNom, aktDat, aktKom, aktSta, aktTyp, razmer, rashogd},
               {QStringLiteral("Title"), QStringLiteral("RegB"), QStringLiteral("AktNom"), QStringLiteral("AktDat"),
                QStringLiteral("AktKom"), QStringLiteral("AktSta"), QStringLiteral("AktTyp"), QStringLiteral("Razmer"),
                QStringLiteral("Rashogd")}))
        return false;

    if (!formMode) {
        nomDok = label("NomDok");
        nomTtn = label("NomTTN");
        datTtn = label("DatTTN");
        kontrAgent = label("KontrAgent");
        nomFix = label("NomFix");
        if (!check({nomDok, nomTtn, datTtn, kontrAgent, nomFix},
                   {QStringLiteral("NomDok"), QStringLiteral("NomTTN"), QStringLiteral("DatTTN"),
                    QStringLiteral("KontrAgent"), QStringLiteral("NomFix")}))
            return false;
        for (LineEdit *le : {regB, aktNom, aktDat, aktKom})
            le->setReadOnly(true);
        KbdWid kb;
        kbdWid = kb.widkbdWidget(window + QStringLiteral("/Клавиатура"), QStringLiteral("DopInfKlav"), dlg, nullptr, 0,
                                 &kbdKeys, true, true, false);
        if (!kbdWid.widget) {
            lastMsg(1, QStringLiteral("Ошибки окна клавиатуры, см. протокол."));
            return false;
        }
        kbd = new LetDigKbd(kbdWid, &kbdKeys, window + QStringLiteral("/Клавиатура"), QString());
        setWidVisible(kbdWid);
    } else {
        if (!stdKlav.init(aktWidget.widget ? aktWidget.widget : dlg) || !stdKlav.block.widget)
            return false;
        for (LineEdit *le : {regB, aktNom, aktDat, aktKom})
            connect(le, &LineEdit::sgHelp, this, &EgaisAktWid::slHelp);
        moveBottom(dlg->height(), stdKlav.block.widget);
        fokusList = {regB, aktNom, aktDat, aktKom};
        setNewFk();
        errWin = setErrWin(window + QStringLiteral("/Окно ошибки"), QStringLiteral("ErrWin"), dlg, false, -1);
        if (!errWin.win.widget)
            return false;
        errOpening = false;
        if (errWin.message) {
            connect(errWin.message, &MLabel::mousePressLeftButton, this, &EgaisAktWid::errClick);
            connect(errWin.message, &MLabel::mouseReleaseLeftButton, this, &EgaisAktWid::errClick);
        }
        moveBottom(stdKlav.block.widget->y(), errWin.win.frame ? errWin.win.frame : errWin.win.widget);
        fokusIdx = 1;
        setWidVisible(stdKlav.block);
    }
    qDebug() << "EgaisAktWid::EgaisAktWid: 2:";
    fill();
    qDebug() << "EgaisAktWid::/EgaisAktWid:";
    dlg->setFocus();
    return true;
}

QString EgaisAktWid::field(const QString &name) const
{
    return fileKesh ? fileKesh->getReprFromFile(aktiFnW, ttnRow, name, QString::fromLatin1(kFmt)) : QString();
}

void EgaisAktWid::fill()
{
    title->setText(QStringLiteral("Накладная № %1 от %2")
                       .arg(field(QStringLiteral("номер ТТН")), field(QStringLiteral("дата ТТН"))));
    regB->setText(field(QStringLiteral("идент.ТТН")));
    aktNom->setText(field(QStringLiteral("номер Акта")));
    aktDat->setText(field(QStringLiteral("дата Акта")));
    aktKom->setText(field(QStringLiteral("комент.Акта")));
    razmer->setText(field(QStringLiteral("размер")));
    rashogd->setText(field(QStringLiteral("расх.с ТТН")));
    reOutSta();
    if (!formMode) {
        nomDok->setText(field(QStringLiteral("ном.док.")));
        nomTtn->setText(field(QStringLiteral("номер ТТН")));
        datTtn->setText(field(QStringLiteral("дата ТТН")));
        kontrAgent->setText(field(QStringLiteral("контрагент:название")));
        nomFix->setText(field(QStringLiteral("ном.фикс.ТТН")));
    }
}

bool EgaisAktWid::rekvEditable() const
{
    const QString st = field(QStringLiteral("состояние")).trimmed();
    return st.isEmpty() || st == QStringLiteral("нет справки Б") || st == QStringLiteral("в работе");
}

void EgaisAktWid::reOutSta()
{
    // An act that went out keeps the requisites it went with.
    if (formMode)
        for (LineEdit *le : {regB, aktNom, aktDat, aktKom})
            if (le)
                le->setReadOnly(!rekvEditable());
    if (aktSta)
        aktSta->setText(field(QStringLiteral("состояние")));
    if (aktTyp)
        aktTyp->setText(field(QStringLiteral("тип акта")));
    if (aktRplKom)
        aktRplKom->setText(field(QStringLiteral("комент.поставщика на Акт")));
}

void EgaisAktWid::setNewFk()
{
    stdKlav.fkClear(stdKlav.fkWidth());
    stdKlav.setFK(0, 3, QStringLiteral("Выход"), -1, QString(), QString());
    fkVihod = Qt::Key_Escape + int(Qt::ControlModifier);
    stdKlav.setFK(11, 3, QStringLiteral("Отмена"), 18, QString(), QStringLiteral("StdKlSbros"));
    fkOtmena = Qt::Key_F11;
    stdKlav.setFK(3, 3, QStringLiteral("Принять"), -1, QString(), QString());
    fkPrin = Qt::Key_F3;
    stdKlav.setFK(6, 2, QStringLiteral("Очистить"), -1, QString(), QString());
    fkOchis = Qt::Key_F6;
    stdKlav.setFK(8, 3, QStringLiteral("Отклонить"), -1, QString(), QString());
    fkOtkl = Qt::Key_F8;
}

int EgaisAktWid::exec()
{
    // The scanner input is the window's while it runs.
    const QPointer<QWidget> former = pwidScMc;
    pwidScMc = dlg;
    dlg->show();
    if (formMode)
        focusTo(1);
    else
        dlg->setFocus();
    const int r = dlg->exec();
    qDebug() << "EgaisAktWid::/exec:" << r;
    pwidScMc = former;
    return r;
}

void EgaisAktWid::error(int kind, const QString &text)
{
    if (!errWin.win.widget) {
        lastMsg(kind, text);
        return;
    }
    errOpening = true;
    errWinOtkr(kind, text, QStringLiteral("Нажмите клавишу 'С/Отмена'"), errWin, true);
    errOpening = false;
}

void EgaisAktWid::lastMsg(int level, const QString &text)
{
    if (level)
        SysLoad::logErrT(text);
    else
        SysLoad::logText(text);
    if (!msgText.isEmpty())
        msgText += QStringLiteral("\r\n");
    msgText += text;
}

bool EgaisAktWid::saveAktRekv()
{
    if (!fileKesh || !rekvEditable())
        return true;
    QList<QPair<QString, QString>> fields{{QStringLiteral("номер Акта"), aktNom->text()},
                                          {QStringLiteral("дата Акта"), aktDat->text()},
                                          {QStringLiteral("комент.Акта"), aktKom->text()}};
    const QString reg = regB->text().trimmed();
    if (field(QStringLiteral("идент.ТТН")).trimmed().isEmpty() && !reg.isEmpty())
        fields << qMakePair(QStringLiteral("идент.ТТН"), reg) << qMakePair(QStringLiteral("состояние"), QStringLiteral("в работе"));
    for (const auto &f : fields) {
        if (!fileKesh->setReprToFile(aktiFnW, ttnRow, f.first, f.second)) {
            lastMsg(1, EgaisGlob::wrErrText(aktiFnW, f.first));
            return false;
        }
    }
    if (pegaisglob && !pegaisglob->copyAktiToLocAkti(ttnRow)) {
        lastMsg(1, QStringLiteral("Не записаны реквизиты акта в папку ТТН %1.").arg(pegaisglob->getSubDirForAkti(ttnRow)));
        return false;
    }
    return true;
}

void EgaisAktWid::focusTo(int i)
{
    if (i < 0 || i >= fokusList.size())
        return;
    fokusIdx = i;
    fokusBusy = true;
    fokusList.at(i)->setFocus(Qt::OtherFocusReason);
    fokusBusy = false;
}

void EgaisAktWid::nextWid()
{
    qDebug() << "EgaisAktWid::nextWid:" << fokusIdx;
    if (fokusIdx < 0)
        return;
    focusTo(fokusIdx + 1 >= fokusList.size() ? 0 : fokusIdx + 1);
}

void EgaisAktWid::prevWid()
{
    if (fokusIdx < 0)
        return;
    focusTo(fokusIdx == 0 ? fokusList.size() - 1 : fokusIdx - 1);
}

void EgaisAktWid::firstWid()
{
    if (fokusIdx >= 0)
        focusTo(0);
}

void EgaisAktWid::lastWid()
{
    if (fokusIdx >= 0)
        focusTo(fokusList.size() - 1);
}

void EgaisAktWid::saveAndSend(const QString &pk)
{
    // An act goes only with the requisites on the screen; leaving tells
    // what was not kept.
    msgText.clear();
    const bool saved = saveAktRekv();
    if (!saved)
        error(1, QStringLiteral("Реквизиты акта не сохранены. %1").arg(msgText));
    if (pk.isEmpty())
        emit esc();
    else if (saved)
        emit snKey(pk);
}

void EgaisAktWid::kxy(TypeKXY k)
{
    if (!formMode) {
        const QString pk = getPk(k, &kbdKeys);
        if (pk.isEmpty())
            return;
        if (pk == QLatin1String("VIHOD") || pk == QLatin1String("ESC"))
            emit esc();
        else
            emit snKey(pk);
        return;
    }
    QKeyEvent *ev = stdKlav.toKeyEvent(k);
    if (!ev)
        return;
    const int c = ev->key() + int(ev->modifiers());
    if (isErrWinVisible(errWin))
        errWinZakr(errWin, QString());
    if (c == fkOtmena) {
    } else if (c == fkVihod) {
        saveAndSend(QString());
    } else if (c == fkPrin) {
        saveAndSend(QStringLiteral("PRINAKT"));
    } else if (c == fkOtkl) {
        saveAndSend(QStringLiteral("OTKLAKT"));
    } else if (c == fkOchis) {
        saveAndSend(QStringLiteral("OCHISAKT"));
    } else if (c == Qt::Key_Tab || c == Qt::Key_Return || c == Qt::Key_Enter || c == Qt::Key_Down) {
        nextWid();
    } else if (c == Qt::Key_Tab + int(Qt::ShiftModifier) || c == Qt::Key_Backtab + int(Qt::ShiftModifier) ||
               c == Qt::Key_Backtab || c == Qt::Key_Up) {
        prevWid();
    } else if (c == Qt::Key_Home + int(Qt::ControlModifier)) {
        firstWid();
    } else if (c == Qt::Key_End + int(Qt::ControlModifier)) {
        lastWid();
    } else if (fokusIdx >= 0 && fokusIdx < fokusList.size()) {
        QKeyEvent copy(ev->type(), ev->key(), ev->modifiers(), ev->text());
        QCoreApplication::sendEvent(fokusList.at(fokusIdx), &copy);
        focusTo(fokusIdx);
    }
    delete ev;
}

void EgaisAktWid::slInPsKey(InPsKey key)
{
    qDebug() << "EgaisAktWid::slInPsKey:" << key.pk << formMode;
    if (!formMode) {
        if (key.pk == QLatin1String("VIHOD") || key.pk == QLatin1String("OTMENA"))
            emit esc();
        else if (key.pk == QLatin1String("HELPKLAV") && helpKlav)
            helpKlav->exec();
        return;
    }
    if (isErrWinVisible(errWin))
        errWinZakr(errWin, QString());
    if (key.pk == QLatin1String("SBROS"))
        return;
    if (key.pk == QLatin1String("VIHOD") || key.pk == QLatin1String("OTMENA"))
        saveAndSend(QString());
    else if (key.pk == QLatin1String("PRINAKT") || key.pk == QLatin1String("OTKLAKT") ||
             key.pk == QLatin1String("OCHISAKT"))
        saveAndSend(key.pk);
    else if (key.pk == QLatin1String("VNIZ"))
        nextWid();
    else if (key.pk == QLatin1String("HELPKLAV") && helpKlav)
        helpKlav->exec();
}

void EgaisAktWid::slHelp(QKeyEvent *)
{
    if (helpKlav)
        helpKlav->exec();
}

void EgaisAktWid::slFocusChanged(QWidget *old, QWidget *now)
{
    if (!dlg || pwidScMc.data() != dlg)
        return;
    if (!formMode) {
        if (fokusBusy || now == dlg)
            return;
        fokusBusy = true;
        dlg->setFocus();
        fokusBusy = false;
        return;
    }
    const int i = fokusList.indexOf(now);
    if (now && i >= 0) {
        fokusIdx = i;
        return;
    }
    if (fokusBusy)
        return;
    const int o = fokusList.indexOf(old);
    focusTo(old && o >= 0 ? o : 1);
}

void EgaisAktWid::errClick()
{
    if (!errOpening)
        errWinZakr(errWin, QString());
}
