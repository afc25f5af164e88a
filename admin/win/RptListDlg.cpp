#include "admin/win/RptListDlg.h"

#include "admin/win/RptNiListWin.h"

#include "admin/KasAdmRpt.h"
#include "admin/win/ListWinParts.h"
#include "common/Globals.h"
#include "settings/SettingsLookup.h"
#include "ui/HelpKlav.h"
#include "ui/Keys.h"
#include "ui/TabDlgHelpers.h"
#include "ui/WidGeometry.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const int kRowHeight = ListWinParts::rowHeight;
const int kShownRows = 8;
const int kMinWidth = 480;
const int kNarrowWidth = 600;
} // namespace

RptListDlg::RptListDlg(QWidget *parent, bool *ok, int width, const QString &placement)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_placement(placement)
{
    setObjectName(QStringLiteral("RptListDlg"));
    setWindowTitle(tr("Список отчётов"));
    QVBoxLayout *lay = ListWinParts::begin(this);
    setStyleSheet(QStringLiteral("QDialog { border: 2px solid rgb(110,110,110); }"));
    lbTitle = ListWinParts::addTitle(this, lay);

    lbError = new QLabel(this);
    lbError->setWordWrap(true);
    lbError->setStyleSheet(QStringLiteral("color: rgb(243,239,239); background: rgb(201,004,004); padding: 6px;"));
    lbError->hide();
    lay->addWidget(lbError);

    list = ListWinParts::addList(this, lay);
    // A long report name wraps onto a second line of its row.
    list->setWordWrap(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list's font for the kind of screen (a pk kind takes its dk's).
    QString dkWord = dk_type;
    if (dkWord.startsWith(QLatin1String("pk")))
        dkWord.replace(0, 2, QStringLiteral("dk"));
    int fs = 0;
    if (relItemInt(QStringLiteral("Список отчётов/Осн. окно/LstWid/") + dkWord, QStringLiteral("fs"), &fs) && fs > 0) {
        QFont f = list->font();
        f.setPointSize(fs);
        list->setFont(f);
    }
    // A touch on a row chooses that row.
    connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (!m_errOpen && item)
            list->setCurrentItem(item);
        pkHandle(QStringLiteral("VIBOR"));
    });

    pbarPanel = new QWidget(this);
    auto *pl = new QVBoxLayout(pbarPanel);
    pl->setContentsMargins(0, 0, 0, 0);
    pbarLabel = new QLabel(pbarPanel);
    pbarLabel->setAlignment(Qt::AlignCenter);
    pbar = new QProgressBar(pbarPanel);
    pl->addWidget(pbarLabel);
    pl->addWidget(pbar);
    pbarPanel->hide();
    lay->addWidget(pbarPanel);

    ListWinParts::addKeys(this, lay, &pbOk, &pbEsc);
    connect(pbOk, &QPushButton::clicked, this, [this] { pkHandle(QStringLiteral("VIBOR")); });
    connect(pbEsc, &QPushButton::clicked, this, [this] { pkHandle(QStringLiteral("VIHOD")); });

    // On the smaller screens the list is 600 wide, unless its description
    // keeps the geometry it was drawn with ("Флаг" 1).
    const bool ownGeometry =
        getKompParam(QStringLiteral("Список отчётов"), QStringLiteral("Флаг")).trimmed() == QLatin1String("1");
    const bool wideScreen = dk_type == QLatin1String("dkap9") || dk_type == QLatin1String("dk10")
                            || dk_type == QLatin1String("dktst");
    if (width > 0)
        setFixedWidth(width);
    else if (!ownGeometry && !wideScreen)
        setFixedWidth(kNarrowWidth);
    else
        setMinimumWidth(kMinWidth);
    if (ok)
        *ok = true;
}

int RptListDlg::exec(const QString &title, const QStringList &items, int row, bool flag, int errCode,
                     const QString &errText)
{
    lbTitle->setText(title);
    list->clear();
    list->addItems(items);
    // Every row is shown up to eight, and the list never grows past the
    // parent window.
    int h = qMin(qMax(items.size(), 1), kShownRows) * (kRowHeight + 4) + 4;
    if (parentWidget() && parentWidget()->height() > 0)
        h = qMin(h, parentWidget()->height() * 2 / 3);
    list->setMinimumHeight(h);
    if (row >= 0 && row < items.size())
        list->setCurrentRow(row);
    m_enterMode = flag;
    m_errOpen = false;
    lbError->hide();
    if (errCode != 0 || !errText.isEmpty())
        lstError(errCode, errText.isEmpty() ? tr("Ошибка %1").arg(errCode) : errText.trimmed());
    m_chosen = -1;
    m_startRow = row;
    QWidget *p = parentWidget();
    if (p && m_placement == QLatin1String("CENTER")) {
        adjustSize();
        const QPoint c = p->mapToGlobal(p->rect().center());
        move(c.x() - width() / 2, c.y() - height() / 2);
    }
    list->setFocus();
    QDialog::exec();
    return m_chosen;
}

void RptListDlg::lstError(int code, const QString &text)
{
    // A failure that holds the list says how to go on.
    lbError->setText(code != 0 && m_enterMode ? text + QLatin1Char('\n') + tr("Нажмите клавишу НАЗАД") : text);
    // A report done says so in the list's own colours, a failure in red
    // that stays until the operator closes it.
    lbError->setStyleSheet(code != 0 ? QStringLiteral("color: rgb(243,239,239); background: rgb(201,004,004); "
                                                      "padding: 6px;")
                                     : QStringLiteral("color: rgb(047,046,046); background: rgb(204,204,204); "
                                                      "padding: 6px;"));
    lbError->show();
    // In the choice mode the message is only shown: the list's keys go on.
    m_errOpen = code != 0 && m_enterMode;
}

bool RptListDlg::errorOpen() const
{
    return m_errOpen;
}

int RptListDlg::curRow() const
{
    return list->currentRow();
}

void RptListDlg::pkHandle(const QString &pk)
{
    if (pk == QLatin1String("HELPKLAV")) {
        help();
        return;
    }
    if (m_errOpen) {
        if (pk == QLatin1String("VIHOD")) {
            m_errOpen = false;
            lbError->hide();
        }
        return;
    }
    const int row = ListWinParts::moveRow(pk, list->currentRow(), list->count());
    if (row >= 0)
        list->setCurrentRow(row);
    else if (pk == QLatin1String("VIBOR"))
        choose();
    else if (pk == QLatin1String("VIHOD"))
        leave();
}

void RptListDlg::choose()
{
    m_chosen = list->currentRow();
    // An empty list gives back the row it was opened with.
    if (m_chosen < 0)
        m_chosen = m_startRow;
    if (m_enterMode) {
        lbError->hide();
        emit enter(m_chosen);
        return;
    }
    accept();
}

void RptListDlg::leave()
{
    m_chosen = -1;
    reject();
    emit esc();
}

void RptListDlg::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pkHandle(QStringLiteral("VIBOR"));
        return;
    case Qt::Key_Escape:
        pkHandle(QStringLiteral("VIHOD"));
        return;
    case Qt::Key_F1:
        pkHandle(QStringLiteral("HELPKLAV"));
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void RptListDlg::help()
{
    // The keys of the report lists, as the description "Список отчётов"
    // tells them.
    QStringList lines;
    if (!creKeyToPk(tr("Список отчётов"), nullptr, &lines))
        return;
    bool ok = false;
    HelpKlav win(&lines, tr("Список отчётов"), this, &ok, getStdWidthForASA(), QStringLiteral("CENTER"));
    if (ok)
        win.exec();
    list->setFocus();
}

void RptListDlg::install()
{
    RptNiListWin::install();
    KasAdmRpt::chooseRow = [](const QString &title, const QStringList &lines, QObject *win) {
        bool ok = false;
        RptListDlg dlg(qobject_cast<QWidget *>(win), &ok, getStdWidthForASA(), QStringLiteral("CENTER"));
        if (!ok)
            return -1;
        return dlg.exec(title, lines, lines.size() - 1, false, 0, QString());
    };
}
