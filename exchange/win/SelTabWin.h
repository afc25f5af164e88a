#ifndef Z7_EXCHANGE_WIN_SELTABWIN_H
#define Z7_EXCHANGE_WIN_SELTABWIN_H

// The selection windows of the back-office links ("Выгрузка
// инвентаризации", "Ручная выгрузка"): a table window over the link's work
// file, laid out by the screen description of its name; the keys it does
// not use itself go to the link as program key names.

#include "exchange/SelWinFlow.h"

#include "ui/TabWidFile.h"

#include <QPointer>

class SelTabWin : public SelWinFlow::Win
{
public:
    SelTabWin(const QString &screen, BinTabDsr *layout, QWidget *parent,
              std::function<void(const QString &, int)> onKey, bool *ok);
    ~SelTabWin() override;

    [[nodiscard]] bool openWin(const QString &file, const QString &title, int row, int column) override;
    void closeWin() override;
    void slDn() override;
    void reOutTabWid() override;
    void setFile(int row) override;

    TabWidFile *tabWid() const { return win; }

    // Installs the maker of the links' windows.
    static void install();

private:
    QPointer<TabWidFile> win;
};

#endif
