#ifndef Z7_EXCHANGE_KORVEX_WIN_KORVEXSELWIN_H
#define Z7_EXCHANGE_KORVEX_WIN_KORVEXSELWIN_H

// The selection windows of the Korvex link ("Выгрузка инвентаризации",
// "Ручная выгрузка"): a table window over the link's work file, laid out by
// the screen description of its name; the keys it does not use itself go
// to the link as program key names. Also the search window over the stock
// rests.

#include "exchange/korvex/DusKorvex.h"

#include "ui/TabWidFile.h"

#include <QPointer>

class KorvexSelWin : public DusKorvex::SelWin
{
public:
    KorvexSelWin(const QString &screen, BinTabDsr *layout, QWidget *parent,
                 std::function<void(const QString &, int)> onKey, bool *ok);
    ~KorvexSelWin() override;

    bool openWin(const QString &file, const QString &title, int row, int column) override;
    void closeWin() override;
    void slDn() override;
    void reOutTabWid() override;
    void setFile(int row) override;

    TabWidFile *tabWid() const { return win; }

    // The search and print window of the stock rests: 1 left by "\Печать",
    // another code else, -1 when it could not be built.
    static int execOstatki(BinTabDsr *layout, const QString &file, const QString &title, QWidget *parent);
    // Installs the link's table windows and the rests' search window.
    static void install();

private:
    QPointer<TabWidFile> win;
};

#endif
