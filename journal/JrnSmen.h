#ifndef Z7_JOURNAL_JRNSMEN_H
#define Z7_JOURNAL_JRNSMEN_H

// The shift journal: the current shift's journal file and the names of the
// closed shifts' journals.

#include <QObject>
#include <QString>

class JrnSmen : public QObject
{
    Q_OBJECT
public:
    explicit JrnSmen(QObject *parent = nullptr);

    // Takes the names from the table-to-file map entry "Журнал текущей смены"
    // (id "pkm.jrn", subfolder "dat" when the map has no such entry).
    void init();
    // Ends the shift journal's work at program stop.
    void term();
    // The last message of the shift journal.
    QString getLastMsg() const { return m_lastMsg; }
    // Sets the journal subfolder and the bare name of the current journal.
    void setNames(const QString &subdir, const QString &fileName);

    // The Z number of a journal file name: 0 for the current journal's name;
    // for a closed shift's name (kk ii zzzz ".jrn", 12 characters, digits in
    // characters 3-8) its Z number with the index in *index; -1 otherwise.
    int getJrnSmenZ(const QString &fileName, int *index) const;

    // "/dat/pkm.jrn": the current journal relative to the work folder.
    QString jrnFileName() const { return m_jrnFileName; }
    // "dat"
    QString jrnSubdir() const { return m_subdir; }
    // "pkm.jrn"
    QString jrnBareName() const { return m_bareName; }
    // The journal's name for log lines.
    QString name() const { return m_name; }

private:
    QString m_subdir;
    QString m_bareName;
    QString m_jrnFileName;
    QString m_name;
    QString m_lastMsg;
};

extern JrnSmen *jrnsmen;

#endif
