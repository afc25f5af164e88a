#ifndef Z7_DIRECTORIES_SPRAVREDUKC_H
#define Z7_DIRECTORIES_SPRAVREDUKC_H

#include <QSet>
#include <QString>

class BinTabDsr;

// Reduction of a back-office text file of a directory table (one record a
// line, fields in record order split at one separator, empty fields kept)
// into a file of binary records, with a report of the lines it cannot take.
//
// The report is UTF-8 text. A missing or unreadable source, or a target that
// cannot be created, is one line: the matching prefix, the file name and
// ".\r\n". A rejected line is echoed (with echoMask's field shown as "***"),
// then "Ошибка редукции строка N, поле F: .\r\n" with the line and field
// counted from 1. A line with fewer fields than the layout fails at the first
// missing one; fields beyond the layout are ignored.
class SpravRedukc
{
public:
    // The report names the source and target files by their kinds, as in
    // "Нет файла kas: ", "Не открыт файл kas: ", "Не создан файл ksr: ".
    SpravRedukc(BinTabDsr *layout, const QString &srcKind, const QString &dstKind);
    explicit SpravRedukc(BinTabDsr *layout) : dsr(layout) {}

    QString noSrcText;
    QString noOpenText;
    QString noDstText;
    // Field (from 0) of an enumeration that may also be given as the number
    // of its item; -1 for none.
    int enumByNumber = -1;
    // Field (from 0) never echoed into the report; -1 for none.
    int echoMask = -1;
    // Integer field (from 0) whose values above 0 may stand in one line only:
    // a later line repeating one is rejected at that field; -1 for none.
    int uniqueInt = -1;

    // True only when every line was taken; the target holds the good lines
    // in any case. A report that cannot be created fails with no trace.
    [[nodiscard]] bool run(const QString &source, const QString &target, const QString &report, int codePage,
             char separator);

    // Builds the record of one line's fields (an enumeration given by number
    // turned into its item's text in parts); answers the failing field (from
    // 0) or -1. An integer its field cannot hold fails.
    int convert(QStringList *parts, QByteArray *rec) const;

private:
    [[nodiscard]] bool repeated(QByteArray *rec);
    QString echo(const QString &line, char separator) const;

    BinTabDsr *dsr = nullptr;
    QSet<qint64> seen;
};

#endif
