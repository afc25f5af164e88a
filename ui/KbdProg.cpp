#include "ui/KbdProg.h"

#include "common/Globals.h"
#include "tables/TabDsr.h"
#include "tables/XmlNamRel.h"
#include "tables/XmlTabDsr.h"
#include "ui/LetDigKbd.h"
#include "ui/ProgStyles.h"
#include "ui/WidGeometry.h"

#include <QDebug>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include <memory>

namespace {
const char *const kFontTail = " altstyle=\"KasKl\" fn=\"MyriadPro-Regular\" fs=\"24\" fb=\"0\" fk=\"0\"> ";
} // namespace

KbdProg::KbdProg(QObject *parent) : QObject(parent) {}

bool KbdProg::paintKbd(const QString &caption, const ParaXY &cr, const ParaXY &pos, const ParaXY &bs,
                       const ParaXY &sp, QWidget *parent)
{
    qDebug() << "KbdProg::paintKbd:" << caption << cr.x << cr.y << pos.x << pos.y << bs.x << bs.y << sp.x << sp.y
             << parent;
    if (!parent) {
        qDebug() << "KbdProg::paintKbd parenterr:";
        return false;
    }
    kbCols = cr.x;
    kbRows = cr.y;
    butW = bs.x;
    butH = bs.y;
    kbParent = parent;
    butVis.clear();
    for (int r = 0; r < kbRows; ++r)
        butVis.append(QList<int>(QVector<int>(qMax(0, kbCols), 1).toList()));
    kbKeys.clear();

    const int tw = pos.x >= 1 ? pos.x - 20 : parent->width() - 20;
    xmlZag = QStringLiteral(" <wid n=\"Программируемая клавиатура/Zagolovok\" lvu=\"10,10\" size=\"%1,60\" "
                            "style=\"BELnaSER\"")
                 .arg(tw)
             + QStringLiteral(" wt=\"label\" a=\"LEFT\" fn=\"MyriadPro-Regular\" fs=\"28\" fb=\"0\" fk=\"0\" />");
    std::unique_ptr<XmlNamRel> rel(tabDsr ? tabDsr->xmlStrNRelParser(xmlZag) : nullptr);
    if (!rel) {
        qDebug() << "KbdProg::paintKbd namrelerr:" << (tabDsr ? tabDsr->getErrText() : QString());
        return false;
    }
    zagWid = kbWid.widWidget(rel.get(), tr("Программируемая клавиатура/Zagolovok"), QStringLiteral("KbdZagWid"),
                             parent, true);
    if (!zagWid.widget) {
        qDebug() << "KbdProg::paintKbd lab err:";
        return false;
    }
    zagWid.widget->show();
    if (QLabel *lb = qobject_cast<QLabel *>(zagWid.widget))
        lb->setText(caption);

    xmlKb = QStringLiteral("<kb n=\"Программируемая клавиатура\" lvu=\"%1,%2\" kbf=\"%3,%4\" kwh=\"%5,%6\" "
                           "ksp=\"%7,%8\" ")
                .arg(pos.x)
                .arg(pos.y < 1 ? 0 : 100)
                .arg(kbCols)
                .arg(kbRows)
                .arg(butW)
                .arg(butH)
                .arg(sp.x)
                .arg(sp.y)
            + QString::fromUtf8(kFontTail);
    for (int r = 1; r <= kbRows; ++r)
        for (int c = 1; c <= kbCols; ++c)
            xmlKb += QStringLiteral("\r\n")
                     + QStringLiteral("<key n=\"Ф%1_%2\" xy=\"%3,%4\" wh=\"1,1\" pk=\"FK%5_%6\" style=\"%7\" />")
                           .arg(c)
                           .arg(r)
                           .arg(c)
                           .arg(r)
                           .arg(c)
                           .arg(r)
                           .arg(QStringLiteral("KasKlFunkc"));
    xmlKb += QStringLiteral("\r\n") + QStringLiteral("</kb>");
    std::unique_ptr<XmlTabDsr> kb(tabDsr->xmlStrValParser(xmlKb));
    if (!kb) {
        qDebug() << "KbdProg::paintKbd taberr:" << tabDsr->getErrText();
        return false;
    }
    prgWid = kbWid.kbdWidget(kb.get(), tr("Программируемая клавиатура"), QStringLiteral("KbdPrgWid"), parent, 100,
                             &kbKeys, true);
    if (!prgWid.widget) {
        qDebug() << "KbdProg::paintKbd pgk err:";
        return false;
    }
    prgWid.widget->show();
    prgKbd = new LetDigKbd(prgWid, &kbKeys, tr("Программируемая клавиатура"), QString(), this);

    xmlExit = QStringLiteral("<kb n=\"Программируемая клавиатура ВЫХОД\" lvu=\"0,%1\" kbf=\"1,1\" kwh=\"%2,%3\" "
                             "ksp=\"0,0\" ")
                  .arg(parent->height() - butH - 20)
                  .arg(tw)
                  .arg(butH)
              + QString::fromUtf8(kFontTail)
              + QStringLiteral("\r\n<key n=\"ВЫХОД\"     xy=\"1,1\" wh=\"1,1\" pk=\"VIHOD\" style=\"StdKlVihod\" />")
              + QStringLiteral("\r\n") + QStringLiteral("</kb>");
    std::unique_ptr<XmlTabDsr> ex(tabDsr->xmlStrValParser(xmlExit));
    if (!ex) {
        qDebug() << "KbdProg::paintKbd exptaberr:" << tabDsr->getErrText();
        return false;
    }
    exitWid = kbWid.kbdWidget(ex.get(), QStringLiteral("Программируемая клавиатура ВЫХОД"),
                              QStringLiteral("KbdPrgExpWid"), parent, 200, &kbKeys, true);
    if (!exitWid.widget) {
        qDebug() << "KbdProg::paintKbd pgkesc err:";
        return false;
    }
    exitWid.widget->show();
    exitKbd = new LetDigKbd(exitWid, &kbKeys, tr("Программируемая клавиатура ВЫХОД"), QString(), this);
    return true;
}

bool KbdProg::setBut(const ParaXY &pos, const ParaXY &span, const ParaXY &sp, const QString &caption,
                     const WidStyle &style, int fontSize, const QString &icon, bool scaleIcon)
{
    const QString pk = QStringLiteral("FK%1_%2").arg(pos.x).arg(pos.y);
    qDebug() << "KbdProg::setBut:" << pk << span.x << span.y << sp.x << sp.y << caption << style.color
             << style.background << fontSize << icon << scaleIcon;
    if (!prgKbd)
        return false;
    const TypeKXY kxy = prgKbd->pkkToKXY(pk, 100);
    if (kxy.k == -1)
        return false;
    QPushButton *pb = prgKbd->getPBKXY(kxy);
    if (!isButVis(pos)) {
        if (pb)
            pb->hide();
        qDebug() << "KbdProg::setBut hide:" << pk;
        return true;
    }
    if (!pb)
        return false;
    if (span.x == 2 || span.y == 2) {
        const QRect g = pb->geometry();
        const int w = span.x * g.width() + (span.x == 2 ? sp.x : 0);
        const int h = span.y * g.height() + (span.y == 2 ? sp.y : 0);
        pb->setGeometry(g.x(), g.y(), w, h);
        if (span.x == 2)
            setButVis({pos.x + 1, pos.y}, 0);
        if (span.y == 2)
            setButVis({pos.x, pos.y + 1}, 0);
        if (span.x == 2 && span.y == 2)
            setButVis({pos.x + 1, pos.y + 1}, 0);
    }
    if (!style.color.isEmpty() && !style.background.isEmpty())
        pb->setStyleSheet(style.sheet());
    if (!icon.isEmpty()) {
        pb->setText(QString());
        pb->setIconSize(pb->size());
        QPixmap pm(srabPath + QStringLiteral("/icon/") + icon);
        if (scaleIcon)
            pm = pm.scaled(pb->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        pb->setIcon(QIcon(pm));
    } else {
        const QStringList parts = caption.split(QLatin1Char('\\'));
        const QString first = parts.value(0);
        const QString second = parts.size() == 2 ? parts.at(1) : QString();
        pb->setText(parts.size() == 2 ? first + QLatin1Char('\n') + second : first);
        if (fontSize < 1) {
            setWidgetPointSizePoStr(pb, first, second, false);
        } else {
            QFont f = pb->font();
            f.setPointSize(fontSize);
            pb->setFont(f);
        }
        // As the desk shows the key: a caption wider than it takes a
        // smaller font, down to 6 points.
        const QFont whole = fontToFit(pb->font(), pb->text().split(QLatin1Char('\n')), pb->width() - 6, 6);
        if (whole != pb->font())
            pb->setFont(whole);
    }
    return true;
}

WidStyle KbdProg::styleOfText(const QString &text)
{
    WidStyle s;
    bool ok = false;
    if (!text.isEmpty() && progStyles) {
        s = progStyles->getWidStyle(text, &ok);
        if (ok)
            return s;
    }
    s = WidStyle();
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.size() != 2)
        return s;
    for (QString part : parts) {
        const int c = part.indexOf(QStringLiteral("color:"));
        if (c >= 0)
            s.color = part.remove(c, 6).trimmed();
        const int b = part.indexOf(QStringLiteral("background:"));
        if (b >= 0)
            s.background = part.remove(b, 11).trimmed();
    }
    return s;
}

bool KbdProg::setBut(const ParaXY &pos, const ParaXY &span, const ParaXY &sp, const QString &caption,
                     const QString &style, int fontSize, const QString &icon, bool scaleIcon)
{
    return setBut(pos, span, sp, caption, styleOfText(style), fontSize, icon, scaleIcon);
}

void KbdProg::setButVis(const ParaXY &pos, int flag)
{
    if (pos.y >= 1 && pos.y <= kbRows && pos.x >= 1 && pos.x <= kbCols)
        butVis[pos.y - 1][pos.x - 1] = flag;
    dbgPrintVis();
}

bool KbdProg::isButVis(const ParaXY &pos) const
{
    if (pos.y < 1 || pos.y > butVis.size() || pos.x < 1 || pos.x > butVis.at(pos.y - 1).size())
        return false;
    return butVis.at(pos.y - 1).at(pos.x - 1) != 0;
}

void KbdProg::dbgPrintVis() const
{
    qDebug() << "KbdProg::dbgPrintVis:";
    for (const QList<int> &row : butVis)
        qDebug() << "KbdProg::dbgPrintVis row:" << row;
}

void KbdProg::close()
{
    if (!prgWid.widget)
        return;
    prgWid.widget->hide();
    if (prgWid.frame)
        prgWid.frame->hide();
    delete prgWid.widget;
    prgWid = Widget();
}
