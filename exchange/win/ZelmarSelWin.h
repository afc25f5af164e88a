#ifndef Z7_EXCHANGE_WIN_ZELMARSELWIN_H
#define Z7_EXCHANGE_WIN_ZELMARSELWIN_H

// The selection windows of the Ostrivan Tellor link ("Выгрузка
// инвентаризации", "Ручная выгрузка"): a table window over the link's
// selection file, laid out by the screen description of its name; the keys
// it does not use itself go to the link as command words.

#include "exchange/DusZelmar.h"

#include "ui/TabWidFile.h"

#include <QPointer>

class ZelmarSelWin : public DusZelmar::SelWin
{
public:
    ZelmarSelWin(const QString &screen, BinTabDsr *layout, QWidget *parent,
                 std::function<void(const QString &, int)> onKey, bool *ok);
    ~ZelmarSelWin() override;

    bool openWin(const QString &file, const QString &title, int row, int column) override;
    void closeWin() override;
    void slDn() override;
    void reOutTabWid() override;
    void setFile(int row) override;

    TabWidFile *tabWid() const { return win; }

    // Installs the maker of the link's windows.
    static void install();

private:
    QPointer<TabWidFile> win;
};

#endif
