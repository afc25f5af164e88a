#include "app/TermState.h"

#include "app/ProgramGlobals.h"
#include "app/SysLoad.h"
#include "app/TermProc.h"
#include "UPSFunction.h"
#include "settings/NastrTerm.h"
#include "ui/Keys.h"

#include <QDebug>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

QDateTime stateDateTime;

TermState::TermState() = default;

void TermState::init(QWidget *wid, const QString &textColour, const QString &background, QFont *font)
{
    flDateTime = flDateVerNetKKM = flTime = flAccDc = flKlavReg = flVerNetEgais = flFtpInf = flKKM = false;
    const bool acc = termProc && termProc->flAcc;
    SysLoad::logText(QStringLiteral("TermState::init conacc: %1").arg(acc ? 1 : 0));
    if (acc)
        connect(termProc->ups, &UPSFunction::refreshUPSState, this, &TermState::setAccDc, Qt::UniqueConnection);
    widWidth = wid ? wid->width() : 0;
    dateFormat = QStringLiteral("dd-MM-yyyy");
    auto find = [wid](const char *name) {
        return wid ? wid->findChild<QLabel *>(QLatin1String(name)) : nullptr;
    };
    lblDate = find("Date");
    lblTimeH = find("TimeH");
    lblTimeB = find("TimeB");
    lblTimeM = find("TimeM");
    lblDateVerNetKKM = find("DateVerNetKKM");
    lblVerSta = find("VerSta");
    lblNet = find("Net");
    lblEgais = find("Egais");
    lblDc = find("Dc");
    lblAcCap = find("AcCap");
    lblKlavReg = find("KlavReg");
    lblFtpInf = find("FtpInf");
    lblKKM = find("KKM");
    flTime = lblTimeH && lblTimeB && lblTimeM;
    flDateTime = flTime && lblDate;
    flDateVerNetKKM = lblDateVerNetKKM != nullptr;
    flVerNetEgais = lblVerSta && lblNet && lblEgais;
    flAccDc = lblDc && lblAcCap && acc;
    flKlavReg = lblKlavReg != nullptr;
    flFtpInf = lblFtpInf != nullptr;
    flKKM = lblKKM != nullptr;

    QList<QLabel *> labels;
    if (flDateTime)
        labels << lblDate;
    if (flTime)
        labels << lblTimeH << lblTimeB << lblTimeM;
    if (flDateVerNetKKM)
        labels << lblDateVerNetKKM;
    if (flVerNetEgais)
        labels << lblVerSta << lblNet << lblEgais;
    if (flAccDc)
        labels << lblDc << lblAcCap;
    if (flKlavReg)
        labels << lblKlavReg;
    if (flFtpInf)
        labels << lblFtpInf;
    if (flKKM)
        labels << lblKKM;
    const QString sheet = QStringLiteral("color: %1; background: %2");
    for (QLabel *l : qAsConst(labels)) {
        if (!textColour.isEmpty() || !background.isEmpty())
            l->setStyleSheet(l == lblAcCap ? sheet.arg(QStringLiteral("rgb(66,66,66)"), QStringLiteral("rgb(243,239,239)"))
                                           : sheet.arg(textColour, background));
        if (font)
            l->setFont(*font);
    }

    flColon = true;
    reset();
    // Date, version group and cash-desk number keep their style; other parts
    // write them.
    flDateTime = false;
    flVerNetEgais = false;
    flKKM = false;
    update();
    setAccDc();
}

void TermState::reset()
{
    stateDateTime = QDateTime::currentDateTime();
}

void TermState::update()
{
    if (!flTime)
        return;
    // The clock is read at every step, so that the minute shown is the
    // current one (read once a minute, it could lag by up to a minute).
    stateDateTime = QDateTime::currentDateTime();
    const QString date = stateDateTime.toString(dateFormat);
    QString time = stateDateTime.toString(QStringLiteral("hh:mm"));
    if (!flColon)
        time[2] = QLatin1Char(' ');
    flColon = !flColon;
    lblTimeH->setText(time.left(2));
    lblTimeB->setText(time.mid(2, 1));
    lblTimeM->setText(time.right(2));
    if (flKlavReg)
        lblKlavReg->setText(rusReg ? tr("Рус") : tr("Лат"));
    const QString kkm = nastrterm ? tr("к%1").arg(nastrterm->nomKkm) : tr("к?");
    dateVerNetKKM = QStringLiteral("%1 %2 %3 %4").arg(date, kas_verplusup, termProc ? termProc->ipa : QString(), kkm);
    if (lblDateVerNetKKM)
        lblDateVerNetKKM->setText(dateVerNetKKM);
}

void TermState::setVer(const QString &text)
{
    if (lblVerSta)
        lblVerSta->setText(tr("в.%1").arg(text));
}

void TermState::setNet(const QString &text)
{
    if (lblNet)
        lblNet->setText(text);
}

void TermState::setKKM()
{
    if (flKKM && lblKKM)
        lblKKM->setText(tr("к%1").arg(nastrterm ? nastrterm->nomKkm : QStringLiteral("?")));
}

int TermState::testStatLine(QWidget *wid)
{
    QLabel *date = wid ? wid->findChild<QLabel *>(QStringLiteral("Date")) : nullptr;
    return date ? date->y() : 0;
}

void TermState::setAccDc()
{
    if (!flAccDc || !termProc)
        return;
    const TypeTermElectro te = termProc->getTermElectro();
    if (te.pitanie == tr("есть")) {
        const QString pict = srabPath.isEmpty() ? QString() : srabPath + QStringLiteral("/icon/vilka.png");
        QPixmap pm;
        if (!pict.isEmpty() && pm.load(pict)) {
            lblDc->setPixmap(pm.scaled(lblDc->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        } else {
            lblDc->setText(QStringLiteral("+"));
        }
    } else {
        lblDc->setText(QStringLiteral("X"));
    }
    if (te.statusAcc == tr("отсутствует"))
        lblAcCap->setText(QStringLiteral("X"));
    else
        lblAcCap->setText(QStringLiteral("%1%").arg(te.zaryadAcc));
}

void TermState::geom()
{
    for (QLabel *l : {lblDate, lblVerSta, lblNet, lblEgais})
        if (l)
            qDebug() << "TermState::geom:" << l->objectName() << l->geometry();
}

void TermState::geom1()
{
    for (QLabel *l : {lblKlavReg, lblDc, lblAcCap})
        if (l)
            qDebug() << "TermState::geom1:" << l->objectName() << l->geometry();
}

void TermState::geomTime()
{
    for (QLabel *l : {lblTimeH, lblTimeB, lblTimeM})
        if (l)
            qDebug() << "TermState::geomTime:" << l->objectName() << l->geometry();
}
