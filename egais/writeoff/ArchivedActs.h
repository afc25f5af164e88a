#ifndef Z7_EGAIS_WRITEOFF_ARCHIVEDACTS_H
#define Z7_EGAIS_WRITEOFF_ARCHIVEDACTS_H

#include <QMap>
#include <QString>

#include <set>

// What a write-off moved out of its own folder into an archive or error
// folder of the exchange folder, where others may lay names as well, kept as
// the program's own record in the work folder. Whether a shift's write-off
// went and which numbers its acts took is asked of this record, never of the
// names out there. One line a shift: its key, the greatest name moved,
// whether the shift's write-off act went (1) or not (0), and the act numbers
// moved ("1-3,1003"), this last column only where a write-off keeps them.
class ArchivedActs
{
public:
    struct Shift {
        QString top;
        bool done = false;
        std::set<int> numbers;
    };

    explicit ArchivedActs(const QString &path);

    QString path() const { return file; }
    bool exists() const;
    // The record's shifts by key; none when there is no record.
    QMap<QString, Shift> read() const;
    // The whole record saved in place of the old one.
    [[nodiscard]] bool write(const QMap<QString, Shift> &shifts) const;

    // An act number as the record keeps it: four digits.
    static constexpr int kMaxNumber = 9999;

private:
    QString file;
};

#endif
