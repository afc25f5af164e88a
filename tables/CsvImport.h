// Import of delimited text files into table files of fixed-length records.
#pragma once

#include <QChar>
#include <QString>

class BinTabDsr;

// Converts every line of the text file (code page 1 to 4, 3 UTF-8) into a
// record of the layout, fields in order separated by sep (no quoting; empty
// items kept), and writes the records to the table file, which is replaced.
// Lines that fail are listed in the protocol file (UTF-8, replaced by every
// run) with the reason; an enumeration field may be given as the number of
// its item. tag only names the import in the diagnostic lines. goOn, when
// given, is looked at on every 101st line, after the event loop ran once:
// false stops the import there.
// Returns true when every line was converted and written.
[[nodiscard]] bool redukcTxtToBin(const QString &tag, BinTabDsr *layout, const QString &txtName,
                    const QString &binName, const QString &errName, int codePage, QChar sep,
                    bool *goOn, bool longMessages);
