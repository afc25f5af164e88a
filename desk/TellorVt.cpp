// The goods-button panels of a catering desk: button captions, the goods of
// a group or department, paging through goods and groups, the highlighting
// of goods already in the receipt and the sale by button.

#include "desk/Tellor.h"

#include <QElapsedTimer>
#include <QFont>
#include <QPushButton>
#include <QTextCodec>
#include <QVariant>

#include "app/SysLoad.h"
#include "common/Globals.h"
#include "common/LineSplit.h"
#include "directories/SpravTov.h"
#include "journal/Jrn.h"
#include "journal/JrnCurCh.h"
#include "settings/NastrTerm.h"
#include "settings/SfpBar.h"
#include "tables/FileKesh.h"
#include "tables/TabDsr.h"
#include "ui/LetDigKbd.h"
#include "ui/WidGeometry.h"

namespace {

bool catering()
{
    return nastrterm && nastrterm->getSfpBar();
}

} // namespace

QString Tellor::vtKeyName(const QString &base, int i)
{
    const QString num = QString::number(i);
    return base.left(qMax(0, 4 - num.size())) + num;
}

QString Tellor::vtCaption(const QString &name, int simv, int strok, int perenos, const QString &razd)
{
    if (simv <= 0 || name.size() <= simv)
        return name;
    QStringList pieces;
    if (perenos == 0)
        pieces = strToNeskBl(name, simv);
    else if (perenos == 1)
        pieces = strToNeskLen(name, simv);
    else
        pieces = name.split(razd.isEmpty() ? QStringLiteral("|") : razd, Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (strok > 0 && pieces.size() > strok)
        pieces = pieces.mid(0, strok);
    return pieces.join(QLatin1Char('\n'));
}

QString Tellor::getVtNameKbd(const QString &name) const
{
    if (!sfpbar)
        return name;
    return vtCaption(name, sfpbar->nkSimv, sfpbar->nkStrok, sfpbar->nkPerenos, sfpbar->nkRazd);
}

QString Tellor::vtGrouping() const
{
    return sfpbar ? sfpbar->getReprGrpTov(QStringLiteral("группировка товаров")) : QString();
}

bool Tellor::vtFlat() const
{
    const QString g = vtGrouping();
    return g.isEmpty() || g == QStringLiteral("отсутствует") || grCount == 0;
}

bool Tellor::vtCircular() const
{
    // 0 "по кругу", 1 "начало-конец"
    return !sfpbar || sfpbar->tovListanie == 0;
}

void Tellor::vtStyle(QPushButton *b, bool vibr, bool grp) const
{
    if (!b)
        return;
    QString style;
    if (sfpbar) {
        const QString f = grp ? sfpbar->fnKlavGrp : sfpbar->fnKlavTov;
        const QString text = vibr ? QStringLiteral("цвет текста выбр. клавиш") : QStringLiteral("цвет текста клавиш");
        const QString back = vibr ? QStringLiteral("цвет фона выбр. клавиш") : QStringLiteral("цвет фона клавиш");
        style = QStringLiteral("color: %1; background: %2")
                    .arg(sfpbar->getRgbDflt(f, text, vibr ? QStringLiteral("Белый") : QStringLiteral("Чёрный")),
                         sfpbar->getRgbDflt(f, back,
                                            vibr ? QStringLiteral("Зелёный") : QStringLiteral("Светло серый")));
    }
    b->setStyleSheet(style);
    b->setProperty("vtVibr", vibr);
}

// ---------------------------------------------------------------------------
// Setting up

void Tellor::initVtPB(LetDigKbd *kbd, int base)
{
    SysLoad::logText(QStringLiteral("Tellor::initVtPB: %1").arg(catering() ? "true" : "false"));
    flOtdSel = false;
    if (!catering())
        return;
    initVtPBproc(kbd, base);
    creVtName();
}

void Tellor::initVtPBproc(LetDigKbd *kbd, int base)
{
    flOtdSel = flPoOtd = flPoGrp = flBezGrp = false;
    curOtd = -1;
    tovPerPage = -1;
    if (!catering() || !sfpBarOk || !sfpbar)
        return;
    tovPerPage = sfpbar->cntKlavTov();
    tovFirst = 0;
    grPerPage = sfpbar->cntKlavGrp();
    grSel = 0;
    tovButtons.clear();
    grpButtons.clear();
    auto collect = [kbd](const QString &keyBase, int count, int group, int size, QList<QPushButton *> *list) {
        for (int i = 1; i <= count; ++i) {
            QPushButton *b = nullptr;
            const TypeKXY kxy = kbd->pkkToKXY(vtKeyName(keyBase, i), group);
            if (kxy.k >= 0)
                b = kbd->getPBKXY(kxy);
            if (b && size > 0) {
                QFont f = b->font();
                f.setPointSize(size);
                b->setFont(f);
            }
            list->append(b);
        }
    };
    if (kbd)
        collect(QStringLiteral("BT00"), tovPerPage, base + 1, sfpbar->getIntKlavTov(QStringLiteral("размер шрифта")),
                &tovButtons);
    pbTovList = tovButtons;
    tovKeyCount = tovPerPage;

    vtNameFld = QStringLiteral("название");
    if (spravtov && TabDsr::getTabFld(spravtov->tovDsr, QStringLiteral("доп_7")))
        vtNameFld = QStringLiteral("доп_1");
    otdGrpList.clear();
    grFirst = 0;
    grSel = 0;

    const QString g = vtGrouping();
    if (g.isEmpty() || g == QStringLiteral("отсутствует")) {
        flBezGrp = true;
        return;
    }
    grCount = 0;
    const bool hasOtd = spravtov && spravtov->otdelFld;
    const bool hasGrp = spravtov && spravtov->grpFld;
    otdFile = spravtov ? spravtov->otdFn : QString();
    grpFile = spravtov ? spravtov->grpFn : QString();
    auto rows = [](const QString &f) { return fileKesh && !f.isEmpty() ? qMax(0, fileKesh->getRowsOfFile(f, false)) : 0; };
    if (g == QStringLiteral("по группам")) {
        if (!hasGrp || grpFile.isEmpty()) {
            flBezGrp = true;
            return;
        }
        flPoGrp = true;
        grCount = rows(grpFile);
        if (grCount == 0) {
            flBezGrp = true;
            return;
        }
    } else if (g == QStringLiteral("по отделам")) {
        if (!hasOtd || otdFile.isEmpty()) {
            flBezGrp = true;
            return;
        }
        flPoOtd = true;
        grCount = rows(otdFile);
        if (grCount == 0) {
            flBezGrp = true;
            return;
        }
    } else if (g == QStringLiteral("по отделам,группам")) {
        const bool otdSide = hasOtd && !otdFile.isEmpty();
        if (otdSide && hasGrp && !grpFile.isEmpty()) {
            flOtdSel = true;
        } else if (otdSide) {
            flPoOtd = true;
            grCount = rows(otdFile);
            if (grCount == 0) {
                flBezGrp = true;
                return;
            }
        } else {
            flPoGrp = true;
            grCount = rows(grpFile);
            if (!hasGrp || grpFile.isEmpty() || grCount <= 0) {
                flBezGrp = true;
                return;
            }
        }
    } else {
        flBezGrp = true;
        return;
    }

    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::initVtPB notPoNo: %1").arg(flBezGrp));
    if (kbd)
        collect(QStringLiteral("GR00"), grPerPage, base,
                sfpbar->getIntKlavGrp(QStringLiteral("размер шрифта")), &grpButtons);
    if (!flOtdSel) {
        const QString f = flPoGrp ? grpFile : otdFile;
        for (int i = 1; i <= grCount; ++i)
            setGrNameKbd(i, fileKesh->getReprFromFile(f, i - 1, QStringLiteral("название"), QStringLiteral("0,r, ")));
    }
    if (flDbg) {
        SysLoad::logText(QStringLiteral("Tellor::initVtPB Grp: %1 %2 %3 %4")
                             .arg(grpButtons.size()).arg(grCount).arg(flOtdSel).arg(grPerPage));
        SysLoad::logText(QStringLiteral("Tellor::initVtPB Tov: %1").arg(tovPerPage));
    }
}

// The name cache, one entry per goods record in directory order.
void Tellor::creVtName()
{
    vtNames.clear();
    vtBarcodes.clear();
    vtCodes.clear();
    vtGroups.clear();
    if (!spravtov)
        return;
    const int n = spravtov->sizeRec();
    if (n <= 0)
        return;
    QElapsedTimer t;
    t.start();
    const QString g = vtGrouping();
    const bool flat = g.isEmpty() || g == QStringLiteral("отсутствует");
    const QString grpField = g == QStringLiteral("по группам") ? QStringLiteral("группа") : QStringLiteral("отдел");
    BinFldDsr *gf = flat ? nullptr : TabDsr::getTabFld(spravtov->tovDsr, grpField);
    if (!flat && !gf)
        return;
    // Flat pages read the whole directory sorted by name.
    if (flat)
        spravtov->sortTovList(nullptr);
    const QString barFld = spravtov->barcodeFld ? QStringLiteral("штрихкод") : QStringLiteral("код");
    for (int i = 0; i < n; ++i) {
        const QByteArray rec = spravtov->getRec(i);
        vtNames.append(getVtNameKbd(spravtov->getReprFromRecord(rec, vtNameFld, QString())));
        vtBarcodes.append(spravtov->getReprFromRecord(rec, barFld, QString()));
        vtCodes.append(spravtov->getReprFromRecord(rec, QStringLiteral("код"), QString()));
        if (gf)
            vtGroups.append(spravtov->getIntFromRecord(rec, grpField));
    }
    SysLoad::logText(QStringLiteral("Tellor::creVtName%1 %2 %3 ms")
                         .arg(flat ? QStringLiteral(" nosep:") : QStringLiteral(":"))
                         .arg(vtNames.size()).arg(t.elapsed()));
}

void Tellor::setVtNameKbd(int i, const QString &name)
{
    if (tovButtons.size() < tovPerPage || i < 0 || i >= tovButtons.size() || !tovButtons.at(i))
        return;
    tovButtons.at(i)->setText(getVtNameKbd(name));
}

void Tellor::setGrNameKbd(int i, const QString &name)
{
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::setGrNameKbd: %1 %2 %3 %4")
                             .arg(i).arg(name).arg(grpButtons.size()).arg(grPerPage));
    if (i < 1 || grpButtons.size() < i || grpButtons.size() < grPerPage || !grpButtons.at(i - 1))
        return;
    grpButtons.at(i - 1)->setText(getVtNameKbd(name));
}

// ---------------------------------------------------------------------------
// Goods of a group

int Tellor::sizeTovG()
{
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::sizeTovG: %1 %2 \"%3\"")
                             .arg(spravtov ? spravtov->sizeRec() : 0).arg(curGrp).arg(vtGrouping()));
    grpBarcodes.clear();
    grpCodes.clear();
    grpNames.clear();
    if (!spravtov || spravtov->sizeRec() <= 0)
        return 0;
    for (int i = 0; i < vtGroups.size() && i < vtNames.size(); ++i) {
        if (vtGroups.at(i) != curGrp)
            continue;
        grpBarcodes.append(vtBarcodes.at(i));
        grpCodes.append(vtCodes.at(i));
        grpNames.append(vtNames.at(i));
    }
    return grpNames.size();
}

int Tellor::sizeTovOtdGrp()
{
    grpTovList.clear();
    if (!spravtov)
        return 0;
    for (int r : qAsConst(otdTovList))
        if (spravtov->getIntFromRecord(spravtov->getRec(r), QStringLiteral("группа")) == curGrp)
            grpTovList.append(r);
    if (!grpTovList.isEmpty())
        spravtov->sortTovList(&grpTovList);
    const int cnt = grpTovList.size();
    if (flDbgDbg)
        SysLoad::logText(QStringLiteral("Tellor::sizeTovOtdGrp: %1 %2").arg(cnt).arg(curGrp));
    if (cnt > 0) {
        grpBarcodes.clear();
        grpCodes.clear();
        grpNames.clear();
        const QString barFld = spravtov->barcodeFld ? QStringLiteral("штрихкод") : QStringLiteral("код");
        for (int i = 0; i < cnt; ++i) {
            const QByteArray rec = spravtov->getRecObp(i);
            grpBarcodes.append(spravtov->getReprFromRecord(rec, barFld, QString()));
            grpCodes.append(spravtov->getReprFromRecord(rec, QStringLiteral("код"), QString()));
            grpNames.append(getVtNameKbd(spravtov->getReprFromRecord(rec, vtNameFld, QString())));
        }
    }
    return cnt;
}

// ---------------------------------------------------------------------------
// Choosing a group

void Tellor::obptGrp(const QString &pk)
{
    bool ok = false;
    const int i = pk.mid(2).toInt(&ok);
    if (!ok || i < 1 || i > grpButtons.size())
        return;
    const int sel = grFirst + i - 1;
    // A blank button past the last group chooses nothing.
    if (flOtdSel ? sel >= otdGrpList.size() : sel >= grCount)
        return;
    if (flDbgDbg)
        SysLoad::logText(QStringLiteral("Tellor::obptGrp: %1").arg(pk));
    if (sfpbar && sfpbar->getReprKlavGrp(QStringLiteral("выделять выбранную группу")) == QLatin1String("+")) {
        for (QPushButton *b : qAsConst(grpButtons))
            vtStyle(b, false, true);
        vtStyle(grpButtons.at(i - 1), true, true);
    }
    grSel = sel;
    if (flOtdSel) {
        curGrp = otdGrpList.at(grSel);
        tovTotal = sizeTovOtdGrp();
    } else if (flPoGrp) {
        curGrp = getIntGrp(grSel);
        tovTotal = sizeTovG();
    } else if (flPoOtd) {
        curGrp = getIntOtd(grSel);
        tovTotal = sizeTovG();
    }
    tovFirst = 0;
    if (tovTotal < tovPerPage || !vtCircular())
        setVtNamesNachKonG();
    else
        setVtNamesPoKruguG();
    SysLoad::logText(QStringLiteral("Tellor::obptGrp:/"));
}

// ---------------------------------------------------------------------------
// Page fills

void Tellor::vtFillGroup(bool circular)
{
    if (!bkKlav.widget)
        return;
    pageBarcodes.clear();
    pageCodes.clear();
    if (flDbgDbg)
        SysLoad::logText(QStringLiteral("Tellor::setVtNamesPoKruguG: %1").arg(tovTotal));
    for (int i = 0; i < tovPerPage; ++i) {
        int k = tovFirst + i;
        if (k >= tovTotal && circular)
            k -= tovTotal;
        if (k < 0 || k >= tovTotal || k >= grpNames.size()) {
            setPbNameKbd(i, QString());
            continue;
        }
        setPbNameKbd(i, grpNames.at(k));
        pageBarcodes.append(grpBarcodes.at(k));
        pageCodes.append(grpCodes.at(k));
    }
    obptTovVid();
}

void Tellor::vtFillFlat(bool circular)
{
    if (!bkKlav.widget || !spravtov)
        return;
    pageBarcodes.clear();
    pageCodes.clear();
    if (circular)
        tovTotal = spravtov->sizeRec();
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::setVtNames%1N: %2 %3")
                             .arg(circular ? QStringLiteral("PoKrugu") : QStringLiteral("NachKon"))
                             .arg(tovFirst).arg(tovTotal));
    const QString barFld = spravtov->barcodeFld ? QStringLiteral("штрихкод") : QStringLiteral("код");
    for (int i = 0; i < tovPerPage; ++i) {
        const int k = tovFirst + i;
        QByteArray rec = spravtov->getRecObp(k);
        if (rec.isEmpty() && circular && tovFirst != 0 && tovTotal > 0)
            rec = spravtov->getRecObp(k - tovTotal);
        if (rec.isEmpty()) {
            setVtNameKbd(i, QString());
            continue;
        }
        setVtNameKbd(i, spravtov->getReprFromRecord(rec, vtNameFld, QString()));
        pageBarcodes.append(spravtov->getReprFromRecord(rec, barFld, QString()));
        pageCodes.append(spravtov->getReprFromRecord(rec, QStringLiteral("код"), QString()));
    }
    obptTovVid();
}

void Tellor::setVtNamesNachKonG()
{
    vtFillGroup(false);
}

void Tellor::setVtNamesPoKruguG()
{
    vtFillGroup(true);
}

void Tellor::setVtNamesNachKonN()
{
    vtFillFlat(false);
}

void Tellor::setVtNamesPoKruguN()
{
    vtFillFlat(true);
}

// ---------------------------------------------------------------------------
// Goods pages

void Tellor::obptPredStc()
{
    vtFlat() ? obptPredStcN() : obptPredStcG();
}

void Tellor::obptSledStc()
{
    vtFlat() ? obptSledStcN() : obptSledStcG();
}

namespace {

// The first entry of the previous or the next page over total entries, n to
// a page.
int vtPage(int first, int n, int total, bool next, bool circular)
{
    if (next) {
        if (circular)
            return first + n <= total ? first + n : first + n - total;
        return first + n < total ? first + n : first;
    }
    first -= n;
    if (first < 0)
        first = circular ? first + total : 0;
    return first;
}

} // namespace

void Tellor::obptPredStcG()
{
    if (tovPerPage <= 0 || tovTotal < tovPerPage)
        return;
    tovFirst = vtPage(tovFirst, tovPerPage, tovTotal, false, vtCircular());
    vtCircular() ? setVtNamesPoKruguG() : setVtNamesNachKonG();
}

void Tellor::obptSledStcG()
{
    if (tovPerPage <= 0 || tovTotal < tovPerPage)
        return;
    tovFirst = vtPage(tovFirst, tovPerPage, tovTotal, true, vtCircular());
    vtCircular() ? setVtNamesPoKruguG() : setVtNamesNachKonG();
}

void Tellor::obptPredStcN()
{
    tovTotal = spravtov ? spravtov->sizeRec() : 0;
    if (tovPerPage <= 0 || tovTotal < tovPerPage)
        return;
    tovFirst = vtPage(tovFirst, tovPerPage, tovTotal, false, vtCircular());
    vtCircular() ? setVtNamesPoKruguN() : setVtNamesNachKonN();
}

void Tellor::obptSledStcN()
{
    tovTotal = spravtov ? spravtov->sizeRec() : 0;
    if (tovPerPage <= 0 || tovTotal < tovPerPage)
        return;
    tovFirst = vtPage(tovFirst, tovPerPage, tovTotal, true, vtCircular());
    vtCircular() ? setVtNamesPoKruguN() : setVtNamesNachKonN();
}

void Tellor::obptPervStc()
{
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::obptPervStc: %1").arg(grCount));
    tovFirst = 0;
    grSel = 0;
    if (vtFlat())
        vtCircular() ? setVtNamesPoKruguN() : setVtNamesNachKonN();
    else
        obptGrp(QStringLiteral("GR01"));
}

// ---------------------------------------------------------------------------
// Group pages

void Tellor::setGrNamesNachKonN()
{
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::setGrNamesNachKonN: %1 %2 %3 %4")
                             .arg(grPerPage).arg(grFirst).arg(grCount).arg(otdGrpList.size()));
    const QString f = flPoGrp ? grpFile : otdFile;
    for (int i = 1; i <= grPerPage; ++i) {
        const int row = grFirst + i - 1;
        QString cap;
        if (row < grCount) {
            if (flOtdSel)
                cap = spravtov && row < otdGrpList.size() ? spravtov->getGrpNazvanie(otdGrpList.at(row)) : QString();
            else if (fileKesh)
                cap = fileKesh->getReprFromFile(f, row, QStringLiteral("название"), QStringLiteral("0,r, "));
        }
        setGrNameKbd(i, cap);
    }
    obptGrp(QStringLiteral("GR01"));
}

void Tellor::obptPredSgc()
{
    if (grCount < grPerPage || grFirst == 0)
        return;
    grFirst = qMax(0, grFirst - grPerPage);
    setGrNamesNachKonN();
}

void Tellor::obptSledSgc()
{
    if (grCount < grPerPage || grFirst + grPerPage >= grCount)
        return;
    grFirst += grPerPage;
    setGrNamesNachKonN();
}

// ---------------------------------------------------------------------------
// Highlighting and the sale by button

void Tellor::obptTovVid()
{
    if (flDbg)
        SysLoad::logText(QStringLiteral("Tellor::obptTovVid PB bc: %1 %2 %3 %4")
                             .arg(tovPerPage).arg(tovButtons.size())
                             .arg(pageBarcodes.join(QLatin1Char(',')), pageCodes.join(QLatin1Char(','))));
    if (pageBarcodes.isEmpty())
        return;
    for (int i = 0; i < tovPerPage && i < tovButtons.size(); ++i) {
        QPushButton *b = tovButtons.at(i);
        if (!b)
            continue;
        bool vibr = false;
        if (i < pageBarcodes.size()) {
            QString code = pageBarcodes.at(i);
            if (code.size() < 8 && i < pageCodes.size())
                code = pageCodes.at(i);
            vibr = obptTestTovar(code);
        }
        vtStyle(b, vibr, false);
    }
}

bool Tellor::obptTestTovar(const QString &code)
{
    if (!pjcc || !jrn || code.isEmpty())
        return false;
    const int cnt = pjcc->getRecCount();
    for (int i = 0; i < cnt; ++i) {
        QByteArray r = pjcc->getRec(i);
        if (jrn->getOper(&r) != jrn->kopTOV)
            continue;
        if ((jrn->jtBarcode && TabDsr::reprFromRec(&r, jrn->jtBarcode, QString()) == code)
            || (jrn->jtKod && TabDsr::reprFromRec(&r, jrn->jtKod, QString()) == code))
            return true;
    }
    return false;
}

void Tellor::obptPrd(const QString &pk)
{
    bool ok = false;
    const int i = pk.mid(2).toInt(&ok);
    if (!ok || i < 1 || i > pageBarcodes.size())
        return;
    QString text = pageBarcodes.at(i - 1);
    if (text.size() <= 7 && i - 1 < pageCodes.size())
        text = pageCodes.at(i - 1);
    QTextCodec *loc = QTextCodec::codecForLocale();
    for (const QChar c : qAsConst(text)) {
        const QByteArray b = loc ? loc->fromUnicode(QString(c)) : QString(c).toLatin1();
        pkHandle(InPsKey(QString(c), b.isEmpty() ? -1 : int(uchar(b.at(0))), 3, QString()),
                 QStringLiteral("Tellor::obptPrd 1:"));
    }
    pkHandle(InPsKey(QStringLiteral("TOVAR"), -1, 3, QString()), QStringLiteral("Tellor::obptPrd 2:"));
    obptTovVid();
}

// ---------------------------------------------------------------------------
// Opening the quick-goods keys

void Tellor::bklKlavOtkr()
{
    if (flDbgDbg)
        SysLoad::logText(QStringLiteral("Tellor::bklKlavOtkr: %1 %2 %3 %4")
                             .arg(bkKlav.widget ? "true" : "false", flOtdSel ? "true" : "false")
                             .arg(curOtd)
                             .arg(flBezGrp ? "true" : "false"));
    if (!bkKlav.widget)
        return;
    if (flOtdSel && curOtd == -1) {
        koOtdForBar();
        return;
    }
    if (flBezGrp && spravtov)
        spravtov->sortTovList(nullptr);
    bklKlavOtkrCont();
}

void Tellor::bklKlavOtkrCont()
{
    if (chekStat == 0)
        wid234Zakr();
    obptTovVid();
    for (const Widget *w : {&osnKlav, &dopKlav, &proKlav})
        if (w->widget)
            setWidHidden(*w);
    const bool keepGor = sfpbar
                         && sfpbar->getReprOpt(QStringLiteral("ширина быстрой клавиатуры"))
                                == QStringLiteral("по клавиатуре кассира");
    if (!keepGor && gorKlavWid.widget)
        setWidHidden(gorKlavWid);
    setWidVisible(bkKlav);
    if (tabChek)
        slCurChekHomeEnd();
}
