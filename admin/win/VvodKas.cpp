/*
 * Keeps the list of a shift's cashiers in a file reached through fileKesh and lets an operator
 * edit it in a dialog. The function set by install() builds a new object for each call, tries to
 * add the cashier who opened the shift, runs exec() and reads the rows back. While the dialog
 * runs, its snKey signal brings key words to slVvodKas(), which changes the file, moves curRow and
 * redraws the table. The constructor's result must be checked before any other call, because the
 * other methods use fileKesh without testing it.
 */
#include "admin/win/VvodKas.h"

#include "common/SysLog.h"
#include "directories/SpravKas.h"
#include "exchange/korvex/DusKorvex.h"
#include "journal/JrnSmen.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "ui/LineEdit.h"
#include "ui/TabWidFileDlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <memory>

VvodKas::VvodKas(const QString &d, bool *ok, QWidget *p) : dir(d), parent(p)
{
    kasFn = dir + QStringLiteral("/vvodkas.bin");
    dsr = pduskorvex ? pduskorvex->kasLinkDsr : nullptr;
    bool built = dsr && fileKesh;
    if (built) {
        static_cast<void>(fileKesh->setFileAttr(kasFn, dsr, false, true, true)); // emptied just below: the old list does not count
        // Every run starts an empty list: a list that cannot be emptied
        // would carry the cashiers of another shift.
        built = fileKesh->setFile(kasFn, QByteArray());
        if (!built)
            lastMsg(true, QStringLiteral("Не очищен список кассиров - %1").arg(kasFn));
    }
    if (ok)
        *ok = built;
    SysLog::logText(QStringLiteral("VvodKas::VvodKas: %1 %2").arg(kasFn).arg(built));
}

VvodKas::~VvodKas()
{
    // The watch stops before the dialog goes, so no focus change reports to an object being
    // destroyed. After a finished exec() kasDlg is already null and the delete does nothing.
    focusWatch.stop();
    delete kasDlg;
}

void VvodKas::install()
{
    // Both built and full are written without a null test, so the caller must pass valid pointers.
    // full is set only when the list file could be prepared. If the dialog fails to open, built
    // becomes false but the rows already written are still returned.
    KasAdmRpt::vvodKasWin = [](const QString &folder, QWidget *parent, bool *built, bool *full) {
        QList<KasAdmRpt::VvodKasRow> out;
        VvodKas vk(folder, built, parent);
        if (!*built)
            return out;
        // Only result 4 reaches the operator. After 1 or 3 the window simply opens on an empty
        // list.
        if (vk.dobOtkrKasNom() == 4)
            vk.startErr = TypeErrText_(3, QStringLiteral("Кассир, открывший смену, не добавлен в список"));
        *built = vk.exec() == 0;
        *full = vk.getFullSmn();
        return vk.rows();
    };
}

void VvodKas::lastMsg(bool err, const QString &text)
{
    const QString t = msgPrefix.isEmpty() ? text : msgPrefix + text;
    if (err)
        SysLog::logErrT(t);
    else
        SysLog::logText(t);
    if (!msgText.isEmpty())
        msgText += QStringLiteral("\r\n");
    msgText += t;
}

int VvodKas::rowCount()
{
    return fileKesh->getRowsOfFile(kasFn, false);
}

// Precondition: the caller has found that nom is not on the list, since duplicates are not tested
// here. Returns 0 when written, otherwise 3.
int VvodKas::dobKas(int nom)
{
    const QString fio = spravkas ? spravkas->getFio(nom) : QString();
    // The list is printed and journalled by number and name: the cashier's
    // password is never kept in it (its field holds 0).
    const QStringList f{QString::number(nom), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                        QStringLiteral("0"), fio};
    SysLog::logText(QStringLiteral("VvodKas::dobKasPrl: %1").arg(f.join(QLatin1Char(','))));
    int err = 0;
    int errType = 0;
    // The returned record is owned here and freed on every return. err starts at 0, which counts
    // as a failure below, so a record is accepted only after strListToRec() has made err negative.
    std::unique_ptr<QByteArray> rec(TabDsr::strListToRec(dsr, f, &err, true, &errType, true));
    if (!rec || err >= 0)  // the field that does not fit
        return 3;
    return fileKesh->dobRec(kasFn, *rec) ? 0 : 3;
}

bool VvodKas::onList(int nom)
{
    bool found = false;
    static_cast<void>(fileKesh->findIntFromFile(kasFn, nom, QStringLiteral("код"), &found)); // the flag answers: the row is 0 also when none
    return found;
}

// Returns 0 when added, 1 when already listed, 2 when no cashier has this password, 3 when not
// written. dobKasNom() uses the same codes.
int VvodKas::dobKasPrl(int prl)
{
    // a user without a code (password 0) is never found by a password
    const int nom = prl > 0 && spravkas ? spravkas->findTellor(prl) : 0;
    if (nom <= 0)
        return 2;
    if (onList(nom))
        return 1;
    return dobKas(nom);
}

int VvodKas::dobKasNom(int nom)
{
    // The list is asked before the directory, so a listed number gives 1 even when spravkas is
    // missing.
    if (onList(nom))
        return 1;
    if (!spravkas || spravkas->findNom(nom) == 0)
        return 2;
    return dobKas(nom);
}

int VvodKas::dobOtkrKasNom()
{
    // A missing journal object becomes -2 and so takes the same path as any other negative answer
    // except -1: result 3.
    const int nom = jrnsmen ? jrnsmen->getSmnOtkrKasNom(ParaZI()) : -2;
    SysLog::logText(QStringLiteral("VvodKas::dobOtkrKasNom: %1").arg(nom));
    if (nom == -1)
        return 1;
    if (nom < 0)
        return 3;
    // On the list already, or not in the directory: nothing to add.
    return dobKasNom(nom) == 3 ? 4 : 0;
}

int VvodKas::dobAllKasNom()
{
    if (!jrnsmen)
        return 3;
    int pos = 0, rc = 0;
    for (;;) {
        // The search position is passed by address; the increment after it makes the next search
        // begin past the entry just returned. A number met twice is written once, because
        // dobKasNom() then answers 1. A read error ends the walk with 3 but keeps the cashiers
        // already added.
        const int nom = jrnsmen->getSmnNextKasNom(ParaZI(), &pos);
        ++pos;
        if (nom == -1)
            return rc;
        if (nom < 0)
            return 3;
        // A cashier not written does not stop the others.
        if (dobKasNom(nom) == 3)
            rc = 3;
    }
}

// Zero in this field means a full shift. dobKas() fills it with 0, so a new cashier counts as full
// until KORSMN changes it. An empty list gives false.
bool VvodKas::getFullSmn()
{
    bool found = false;
    static_cast<void>(fileKesh->findIntFromFile(kasFn, 0, QStringLiteral("признак1"), &found)); // the flag answers: the row is 0 also when none
    return found;
}

QList<KasAdmRpt::VvodKasRow> VvodKas::rows()
{
    QList<KasAdmRpt::VvodKasRow> out;
    const int n = rowCount();
    for (int i = 0; i < n; ++i)
        out << KasAdmRpt::VvodKasRow{fileKesh->getIntFromFile(kasFn, i, QStringLiteral("код")),
                                     fileKesh->getReprFromFile(kasFn, i, QStringLiteral("текст"), QString()),
                                     fileKesh->getIntFromFile(kasFn, i, QStringLiteral("признак1"))};
    return out;
}

int VvodKas::exec()
{
    SysLog::logText(QStringLiteral("VvodKas::exec: %1").arg(reinterpret_cast<quintptr>(parent)));
    int code = 0;
    const QString name = QStringLiteral("Ввод кассиров");
    kasDlg = new TabWidFileDlg(dsr, parent, &code, name, kasFn, name, true, true, true, false, false, false, false,
                               false, QString(), QString(), QString(), false);
    // The constructor reports failure through code, so a dialog object exists even then and has to
    // be deleted here.
    if (code != 0) {
        delete kasDlg;
        kasDlg = nullptr;
        lastMsg(true, code == 1   ? QStringLiteral("Ошибки открытия окна")
                      : code == 2 ? QStringLiteral("Нет товаров")
                                  : QStringLiteral("Ошибка открытия окна %1").arg(code));
        return 1;
    }
    connect(kasDlg, &TabWidFileDlg::snKey, this, &VvodKas::slVvodKas);
    focusWatch.start(this, &VvodKas::slFocusChanged);
    if (kasDlg->vvod)
        kasDlg->vvod->setEchoMode(QLineEdit::Password);
    kasDlg->setSbrosErrName(QStringLiteral("С"));
    TypeErrText_ e = startErr;
    // The dialog's own result is only logged; leaving depends on getFullSmn() alone. With no
    // full-shift row, or with an empty list, the dialog runs again at curRow and shows the message
    // in place of startErr.
    for (;;) {
        const int rez = kasDlg->exec(0, curRow, e);
        SysLog::logText(QStringLiteral("VvodKas::/exec: %1").arg(rez));
        if (getFullSmn())
            break;
        e = TypeErrText_(4, QStringLiteral("Все кассиры с короткой сменой."));
    }
    delete kasDlg;
    kasDlg = nullptr;
    return 0;
}

void VvodKas::slVvodKas(QString key, int row)
{
    // a digit typed is part of a password: never in the log
    SysLog::logText(QStringLiteral("VvodKas::slVvodKas: %1 %2").arg(key.size() == 1 ? QStringLiteral("*") : key).arg(row));
    if (!kasDlg)
        return;
    LineEdit *in = kasDlg->vvod;
    if (key == QLatin1String("ROW")) {
        curRow = row;
    } else if (key.size() == 1) {
        if (in) {
            // The press has key code 0 and carries only the character as text. sendEvent() returns
            // after handling it, so an event on the stack is enough.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
            QApplication::sendEvent(in, &press);
        }
    } else if (key == QLatin1String("ENTER") || key == QLatin1String("ITOG")) {
        const QString text = in ? in->text() : QString();
        // Cleared before the check, so the password does not stay in the field whatever the
        // outcome. Text that is not a number, such as "12a", goes to case 2 without a search.
        if (in)
            in->clear();
        bool number = false;
        const int prl = text.trimmed().toInt(&number);
        switch (number ? dobKasPrl(prl) : 2) {
        case 0:
            // This is one past the last row: with 3 records curRow becomes 3, which UDAL and
            // KORSMN treat as no row chosen until a ROW key sets a real one.
            curRow = rowCount();
            kasDlg->reOutTabWid(curRow);
            break;
        case 1:
            kasDlg->errorErrText(TypeErrText_(1, QStringLiteral("Такой кассир уже введён")));
            break;
        case 2:
            kasDlg->errorErrText(TypeErrText_(2, QStringLiteral("Нет такого кассира")));
            break;
        default:
            kasDlg->errorErrText(TypeErrText_(2, QStringLiteral("Ошибка добавления")));
            break;
        }
    } else if (key == QLatin1String("UDAL")) {
        // A row out of range counts as removed, so pressing the key with nothing chosen changes
        // nothing and shows no error.
        const bool removed = curRow < 0 || curRow >= rowCount() || fileKesh->udalRec(kasFn, curRow);
        curRow = rowCount();
        kasDlg->reOutTabWid(curRow);
        if (!removed)
            kasDlg->errorErrText(TypeErrText_(3, QStringLiteral("Кассир не удалён из списка")));
    } else if (key == QLatin1String("SBROS")) {
        if (in)
            in->clear();
    } else if (key == QLatin1String("KORSMN")) {
        if (in)
            in->clear();
        if (curRow >= 0 && curRow < rowCount()) {
            const int p = fileKesh->getIntFromFile(kasFn, curRow, QStringLiteral("признак1"));
            // Toggles the kind of shift: 0 becomes 1, and any other value becomes 0.
            if (!fileKesh->setIntToFile(kasFn, curRow, QStringLiteral("признак1"), p == 0 ? 1 : 0)) {
                kasDlg->reOutTabWid(curRow);
                kasDlg->errorErrText(TypeErrText_(3, QStringLiteral("Вид смены кассира не записан")));
                return;
            }
        }
        kasDlg->reOutTabWid(curRow);
    }
}
