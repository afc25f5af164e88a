// Table-file helpers of the EGAIS global object: a waybill record between
// its sub-folder and the common table, searches, the options of the
// opening of tare, sorting a table file with a remembered sort state, and
// the input line of a table window.
#include "egais/EgaisGlob.h"

#include "common/Globals.h"
#include "common/PkDig.h"
#include "egais/EgaisWinServices.h"
#include "tables/BinFldDsr.h"
#include "tables/BinTabDsr.h"
#include "tables/FileKesh.h"
#include "tables/ItemFmt.h"
#include "tables/SortMerge.h"
#include "tables/TabDsr.h"

namespace {

int poisk(const QString &file, const QString &field, const QString &value)
{
    if (!fileKesh)
        return -1;
    const int n = fileKesh->getRowsOfFile(file, false);
    for (int r = 0; r < n; ++r)
        if (fileKesh->getReprFromFile(file, r, field, QString::fromLatin1(fmtPlain)).trimmed() == value)
            return r;
    return -1;
}

} // namespace

void EgaisGlob::regFile(const QString &fn, BinTabDsr *dsr, bool kesh, bool fullPath)
{
    if (fileKesh)
        static_cast<void>(fileKesh->setFileAttr(fn, dsr, false, kesh, fullPath)); // the entry's index, never a failure
}

QString EgaisGlob::wrErrText(const QString &fn, const QString &field)
{
    // Under the work folder the name is told from there.
    const QString name = !srabPath.isEmpty() && fn.startsWith(srabPath) ? fn.mid(srabPath.size()) : fn;
    if (field.isEmpty())
        return QStringLiteral("Не записан файл %1.").arg(name);
    return QStringLiteral("Не записано поле <%1> в файл %2.").arg(field, name);
}

bool EgaisGlob::locAkti(int row)
{
    if (!fileKesh || row < 0 || row >= fileKesh->getRowsOfFile(aktiFn, false))
        return false;
    curAktiFn = prhDir + getSubDirForAkti(row) + QStringLiteral("/akti.bin");
    EgaisGlob::regFile(curAktiFn, ttnDsr);
    return true;
}

bool EgaisGlob::copyLocAktiToAkti(int row)
{
    if (!locAkti(row))
        return false;
    const QByteArray rec = fileKesh->getRec(curAktiFn, 0);
    return rec.size() == ttnDsr->recLen && fileKesh->setRec(aktiFn, row, rec);
}

bool EgaisGlob::copyAktiToLocAkti(int row)
{
    if (!locAkti(row))
        return false;
    const QByteArray rec = fileKesh->getRec(aktiFn, row);
    if (rec.size() != ttnDsr->recLen)
        return false;
    if (fileKesh->getRowsOfFile(curAktiFn, false) == 0)
        return fileKesh->setFile(curAktiFn, rec);
    return fileKesh->setRec(curAktiFn, 0, rec);
}

int EgaisGlob::poiskFb2(const QString &file, const QString &fb2)
{
    return poisk(file, QStringLiteral("справка Б"), fb2);
}

int EgaisGlob::poiskAlcCode(const QString &file, const QString &code)
{
    return poisk(file, QStringLiteral("алк.код"), code);
}

QString EgaisGlob::getVtOption(const QString &field, const QString &dflt)
{
    if (!fileKesh || !pAlkOptVtDsr || !TabDsr::getTabFld(pAlkOptVtDsr, field))
        return dflt;
    const QString v = fileKesh->getReprFromFile(alkOptVtFn, 0, field, QString::fromLatin1(fmtPlain)).trimmed();
    return v.isEmpty() ? dflt : v;
}

QStringList EgaisGlob::getVtOptionAlt(const QString &field)
{
    QStringList *items = pAlkOptVtDsr ? TabDsr::getTabFldEnum(pAlkOptVtDsr, field) : nullptr;
    return items ? *items : QStringList();
}

void EgaisGlob::sortInit(BinTabDsr *dsr, QList<int> *state)
{
    state->clear();
    const int n = dsr && dsr->flds ? dsr->flds->size() : 0;
    for (int i = 0; i < n; ++i)
        state->append(0);
}

void EgaisGlob::chgIlStat(QList<int> *state, int col)
{
    for (int i = 0; i < state->size(); ++i)
        (*state)[i] = i == col ? (state->at(i) == 1 ? 2 : 1) : 0;
}

void EgaisGlob::sortFile(const QString &file, BinTabDsr *dsr, QList<int> *state, int col, int *row)
{
    if (!fileKesh || !dsr || !dsr->flds || col < 0 || col >= dsr->flds->size() || state->size() < dsr->flds->size())
        return;
    const int rows = fileKesh->getRowsOfFile(file, false);
    if (rows == 0)
        return;
    std::optional<QByteArray> img = fileKesh->getFile(file);
    if (!img)
        return;
    if (state->at(col) != 0) {
        QByteArray rev;
        for (int r = rows - 1; r >= 0; --r)
            rev.append(img->mid(r * dsr->recLen, dsr->recLen));
        if (!fileKesh->setFile(file, rev))
            return;
        chgIlStat(state, col);
        *row = rows - *row - 1;
        return;
    }
    const QByteArray cur = img->mid(*row * dsr->recLen, dsr->recLen);
    const int z = img->size();
    SortMerge sm(z / 2 + 2 * z);
    QByteArray data = *img;
    bool ok = false;
    QByteArray *sorted = sm.stSort(&data, &ok, dsr, dsr->flds->at(col));
    if (!ok || !sorted || !fileKesh->setFile(file, *sorted))
        return;
    chgIlStat(state, col);
    for (int r = 0; r < rows; ++r) {
        if (sorted->mid(r * dsr->recLen, dsr->recLen) == cur) {
            *row = r;
            break;
        }
    }
}

namespace {
const QString vvodLine = QStringLiteral("Vvod");
}

void EgaisGlob::vvodFromKol(const QString &file, int row, EgaisWinServices::Table *t)
{
    if (!t || !t->hasLine(vvodLine) || !fileKesh)
        return;
    t->setLineText(vvodLine, fileKesh->getReprFromFile(file, row, QStringLiteral("кол-во"), QStringLiteral("0,r,m")).trimmed());
    t->focusLine(vvodLine);
}

void EgaisGlob::vvodClear(EgaisWinServices::Table *t, bool toTable)
{
    vvodBuf.clear();
    if (!t || !t->hasLine(vvodLine))
        return;
    t->setLineText(vvodLine, QString());
    if (toTable)
        t->focusTable();
    else
        t->focusLine(vvodLine);
}

void EgaisGlob::vvodIzmKol(const QString &file, int row, EgaisWinServices::Table *t, bool *changed)
{
    if (!t || !t->hasLine(vvodLine))
        return;
    const QString text = t->lineText(vvodLine).trimmed();
    bool ok = false;
    const int q = text.isEmpty() ? 0 : TabDsr::strToInt(text, BinFldDsr::KOLICH, &ok);
    // A mistyped quantity is told and stays in the line for correction.
    if (!text.isEmpty() && !ok) {
        t->errorErrText(TypeErrText_(1, QStringLiteral("<%1> не количество").arg(text)));
        t->focusLine(vvodLine);
        return;
    }
    if (ok && q < 0) {
        t->errorErrText(TypeErrText_(1, negativeKolText(text)));
        t->focusLine(vvodLine);
        return;
    }
    if (ok && fileKesh->setIntToFile(file, row, QStringLiteral("кол-во"), q)) {
        *changed = true;
        t->reOutTabWid(-1);
    } else if (ok) {
        t->errorErrText(TypeErrText_(1, wrErrText(file, QStringLiteral("кол-во"))));
    }
    vvodClear(t, true);
}

QString EgaisGlob::negativeKolText(const QString &typed)
{
    bool ok = false;
    const qint64 q = TabDsr::strToInt64(typed.trimmed(), BinFldDsr::KOLICH, &ok);
    return ok && q < 0 ? QStringLiteral("Количество <%1> меньше нуля, не записано.").arg(typed.trimmed()) : QString();
}

void EgaisGlob::vvodIzmBar(const QString &file, int row, EgaisWinServices::Table *t, bool *changed)
{
    if (!t || !t->hasLine(vvodLine))
        return;
    const QString text = t->lineText(vvodLine);
    if (!text.isEmpty() && fileKesh->setReprToFile(file, row, QStringLiteral("штрихкод"), text)) {
        *changed = true;
        t->reOutTabWid(-1);
    } else if (!text.isEmpty()) {
        t->errorErrText(TypeErrText_(1, wrErrText(file, QStringLiteral("штрихкод"))));
    }
    vvodClear(t, true);
}

bool EgaisGlob::addCharDecP(int code, const QString &name, EgaisWinServices::Table *t, QString *buf)
{
    if (!t || !t->hasLine(vvodLine))
        return false;
    *buf = t->lineText(vvodLine);
    if (code == -1) {
        if (name == QLatin1String("PERIOD")) {
            code = '.';
        } else if (name == QLatin1String("00")) {
            *buf += QStringLiteral("00");
            t->setLineText(vvodLine, *buf);
            return true;
        } else if (pkDig().contains(name)) {
            code = '0' + pkDig().indexOf(name);
        } else {
            return false;
        }
    }
    if (code < 32 || code > 255)
        return false;
    *buf += QChar(code);
    t->setLineText(vvodLine, *buf);
    return true;
}
