#include "ui/SfpBarKbd.h"

#include "common/SysLog.h"
#include "settings/SfpBar.h"

#include <QDebug>
#include <QWidget>

namespace {
const QString kTabGrp = QStringLiteral("Общепит/Клавиши групп товаров");
const QString kTabTov = QStringLiteral("Общепит/Клавиши товаров");
const QString kPaging[2] = {QStringLiteral("цвет текста клавиш листания"), QStringLiteral("цвет фона клавиш листания")};
} // namespace

SfpBarKbd::SfpBarKbd(SfpBar *b, QObject *parent) : QObject(parent), bar(b) {}

int SfpBarKbd::panelW() const { return barWid.widget ? barWid.widget->width() : 0; }
int SfpBarKbd::panelH() const { return barWid.widget ? barWid.widget->height() : 0; }

WidFont SfpBarKbd::font(int size) const
{
    WidFont f;
    f.family = QStringLiteral("MyriadPro-Regular");
    f.size = size;
    return f;
}

WidStyle SfpBarKbd::style(const QString &file, const QString &text, const QString &back, bool vibr) const
{
    // Colours left undefined: dark text on light keys, a chosen key white on
    // green.
    WidStyle s;
    s.color = bar->getRgbDflt(file, text, vibr ? QStringLiteral("Белый") : QStringLiteral("Чёрный"));
    s.background = bar->getRgbDflt(file, back, vibr ? QStringLiteral("Зелёный") : QStringLiteral("Светло серый"));
    return s;
}

WidStyle SfpBarKbd::getGrpStyle() const
{
    return style(bar->fnKlavGrp, QStringLiteral("цвет текста клавиш"), QStringLiteral("цвет фона клавиш"));
}

WidStyle SfpBarKbd::getGrpVibrStyle() const
{
    return style(bar->fnKlavGrp, QStringLiteral("цвет текста выбр. клавиш"), QStringLiteral("цвет фона выбр. клавиш"),
                 true);
}

WidStyle SfpBarKbd::getTovStyle() const
{
    return style(bar->fnKlavTov, QStringLiteral("цвет текста клавиш"), QStringLiteral("цвет фона клавиш"));
}

WidStyle SfpBarKbd::getTovVibrStyle() const
{
    return style(bar->fnKlavTov, QStringLiteral("цвет текста выбр. клавиш"), QStringLiteral("цвет фона выбр. клавиш"),
                 true);
}

int SfpBarKbd::resetTab(const QString &tabName, QString *text)
{
    qDebug() << "SfpBar::resetTab:" << tabName;
    if (text)
        text->clear();
    return 0;
}

bool SfpBarKbd::creKbd(const QString &dsrName, const QString &objName, QWidget *parent, Widget *out, int num,
                       QList<PbKeyDescr> *list)
{
    kbdName = objName;
    parentWid = parent;
    kbdNum = num;
    keys = list;
    barWid = kw.widkbdWidget(dsrName, objName + QStringLiteral("BkKlav"), parent, nullptr, num, list, true, true,
                             false);
    if (out)
        *out = barWid;
    if (!barWid.widget) {
        qDebug() << "SfpBar::creKbd pwid: none";
        return false;
    }
    qDebug() << "SfpBar::creKbd pwid:" << barWid.widget->geometry();
    getKlavGrp();
    getKlavUprGrp();
    getKlavTov();
    getKlavUprTov();
    bool r;
    if (bar->getFlagPoNo()) {
        r = creTovUpr();
        qDebug() << "SfpBar::/creKbd netgrp:" << r;
    } else {
        r = creGrpTovUpr();
        qDebug() << "SfpBar::/creKbd grp:" << r;
    }
    return r;
}

void SfpBarKbd::getKlavGrp()
{
    bar->grpRows = bar->getIntKlavGrp(QStringLiteral("рядов"));
    bar->grpCols = bar->getIntKlavGrp(QStringLiteral("колонок"));
    bar->grpRowH = bar->getIntKlavGrp(QStringLiteral("высота ряда"));
    bar->grpFontSize = bar->getIntKlavGrp(QStringLiteral("размер шрифта"));
}

void SfpBarKbd::getKlavUprGrp()
{
    bar->uprGrpRowH = qMax(0, bar->getIntKlavUprGrp(QStringLiteral("высота ряда")));
    bar->uprGrpFontSize = bar->getIntKlavUprGrp(QStringLiteral("размер шрифта"));
}

void SfpBarKbd::getKlavTov()
{
    bar->tovRows = bar->getIntKlavTov(QStringLiteral("рядов"));
    bar->tovCols = bar->getIntKlavTov(QStringLiteral("колонок"));
    bar->tovFontSize = bar->getIntKlavTov(QStringLiteral("размер шрифта"));
}

void SfpBarKbd::getKlavUprTov()
{
    bar->uprTovRowH = qMax(0, bar->getIntKlavUprTov(QStringLiteral("высота ряда")));
    bar->uprTovFontSize = bar->getIntKlavUprTov(QStringLiteral("размер шрифта"));
}

bool SfpBarKbd::creGrpTovUpr()
{
    bar->tovKeyW = bar->tovCols > 0 ? panelW() / bar->tovCols : 0;
    bar->uprTovKeyW = panelW() / 4;
    bar->tovTop = bar->uprGrpRowH + qMax(0, bar->grpRows) * bar->grpRowH;
    const bool a = creUprGrp();
    const bool b = creGrp();
    const bool c = creTov();
    const bool d = creUprTov();
    qDebug() << "SfpBar::creGrpTovUpr:" << a << b << c << d;
    return a && b && c && d;
}

bool SfpBarKbd::creTovUpr()
{
    bar->tovKeyW = bar->tovCols > 0 ? panelW() / bar->tovCols : 0;
    bar->uprTovKeyW = panelW() / 4;
    bar->tovTop = 0;
    const bool a = creTov();
    const bool b = creUprTov();
    qDebug() << "SfpBar::creTovUpr:" << a << b;
    return a && b;
}

bool SfpBarKbd::creUprGrp()
{
    if (bar->uprGrpRowH == 0)
        return true;
    bar->uprGrpKeyW = panelW() / 4;
    const QString fn = bar->fnKlavUprGrp;
    const WidStyle paging = style(fn, kPaging[0], kPaging[1]);
    const WidStyle otd = style(fn, QStringLiteral("цвет текста клавиши выбора отдела"),
                               QStringLiteral("цвет фона клавиши выбора отдела"));
    qDebug() << "SfpBar::creUprGrp cbl cbe:" << paging.color << paging.background << otd.color << otd.background;
    const WidFont f = font(bar->uprGrpFontSize);
    const ParaXY size{bar->uprGrpKeyW, bar->uprGrpRowH};
    const int n = kbdNum + 3;
    const QString otdCaption = bar->getReprGrpTov(QStringLiteral("группировка товаров"))
                                       == QStringLiteral("по отделам,группам")
                                   ? tr("Установка отдела")
                                   : QString();
    bool r = kw.kbdOneKlav(barWid, parentWid, paging, f, {0, 0}, size, {1, 1}, {1, 1}, 0, tr("Назад"),
                           QStringLiteral("SGCVVERH"), n, keys);
    r = kw.kbdOneKlav(barWid, parentWid, otd, f, {0, 0}, size, {2, 1}, {2, 1}, 0, otdCaption,
                      QStringLiteral("USTOTD"), n, keys) && r;
    r = kw.kbdOneKlav(barWid, parentWid, paging, f, {0, 0}, size, {4, 1}, {1, 1}, 0, tr("Вперёд"),
                      QStringLiteral("SGCVNIZ"), n, keys) && r;
    return r;
}

bool SfpBarKbd::creGrp()
{
    if (bar->grpRows <= 0 || bar->grpCols <= 0 || bar->grpRowH <= 0) {
        SysLog::logErrT(QStringLiteral("Таблица <%1>: число рядов, колонок и высота ряда должны быть больше нуля.")
                            .arg(kTabGrp));
        return false;
    }
    bar->grpKeyW = panelW() / bar->grpCols;
    const WidStyle s = getGrpStyle();
    const bool r = kw.kbdKBF(barWid, parentWid, s, font(bar->grpFontSize), QStringLiteral("GR"),
                             {bar->grpCols, bar->grpRows}, {0, 0}, {bar->grpKeyW, bar->grpRowH}, bar->uprGrpRowH,
                             kbdNum, keys);
    qDebug() << "SfpBar::creGrp KBF grp:" << r;
    return r;
}

bool SfpBarKbd::creTov()
{
    if (bar->tovRows <= 0 || bar->tovCols <= 0) {
        SysLog::logErrT(QStringLiteral("Таблица <%1>: число рядов и колонок должно быть больше нуля.").arg(kTabTov));
        return false;
    }
    bar->tovKeyW = panelW() / bar->tovCols;
    bar->tovKeyH = (panelH() - bar->tovTop - bar->uprTovRowH) / bar->tovRows;
    bar->uprTovKeyW = panelW() / 4;
    if (bar->tovKeyH <= 0) {
        SysLog::logErrT(QStringLiteral("Таблица <%1>: для клавиш товаров не осталось места по высоте.").arg(kTabTov));
        return false;
    }
    const bool r = kw.kbdKBF(barWid, parentWid, getTovStyle(), font(bar->tovFontSize), QStringLiteral("BT"),
                             {bar->tovCols, bar->tovRows}, {0, 0}, {bar->tovKeyW, bar->tovKeyH}, bar->tovTop,
                             kbdNum + 1, keys);
    qDebug() << "SfpBar::creGrpTovUpr KBF tov:" << r;
    return r;
}

bool SfpBarKbd::creUprTov()
{
    if (bar->uprTovRowH == 0) {
        SysLog::logErrT(QStringLiteral("Нулевая высота ряда управляющих клавиш товаров."));
        return false;
    }
    const QString fn = bar->fnKlavUprTov;
    const WidStyle paging = style(fn, kPaging[0], kPaging[1]);
    const WidStyle back = style(fn, QStringLiteral("цвет текста клавиши возврата"),
                                QStringLiteral("цвет фона клавиши возврата"));
    qDebug() << "SfpBar::creUprTov cbl cbe:" << paging.color << paging.background << back.color << back.background;
    const WidFont f = font(bar->uprTovFontSize);
    const ParaXY size{bar->uprTovKeyW, bar->uprTovRowH};
    const int top = panelH() - bar->uprTovRowH;
    const int n = kbdNum + 2;
    bool r = kw.kbdOneKlav(barWid, parentWid, paging, f, {0, 0}, size, {1, 1}, {1, 1}, top, tr("Назад"),
                           QStringLiteral("STCVVERH"), n, keys);
    r = kw.kbdOneKlav(barWid, parentWid, back, f, {0, 0}, size, {2, 1}, {2, 1}, top, tr("Возврат в продажу"),
                      QStringLiteral("OSNKLAV"), n, keys) && r;
    r = kw.kbdOneKlav(barWid, parentWid, paging, f, {0, 0}, size, {4, 1}, {1, 1}, top, tr("Вперёд"),
                      QStringLiteral("STCVNIZ"), n, keys) && r;
    return r;
}
