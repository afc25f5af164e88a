#ifndef Z7_JOURNAL_JRNSMEN_H
#define Z7_JOURNAL_JRNSMEN_H

// The shift journal: the current shift's journal file and the names of the
// closed shifts' journals.

#include "journal/ParaZI.h"

#include <QByteArray>
#include <QFile>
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

    // The current Z number, and the base name <kk>00<zzzz> made from it.
    void setCurZ(int z);
    int getCurZ() const { return m_curZ; }
    QString curBaseName() const { return m_curBase; }
    // The bare journal name of a shift: the current name for z <= 0, else
    // <kk><ii><zzzz>.jrn.
    QString getJrnSmenFn(const ParaZI &shift) const;

    // A value of "Журналы смен/Опции" by field name; dflt when the table,
    // its file or the value is missing.
    QString getOption(const QString &name, const QString &dflt) const;
    // Per-shift numbering of cancelled receipts: "номер следующего
    // отменённого чека в смене" (1 without the options file).
    int getNextOtmChekNom() const;
    void setNextOtmChekNom(int n);

    // Closes the current journal when a reader left it open (logged with
    // the caller's name); whether it was open.
    bool isOpen(const QString &caller);
    // Appends whole records to the current journal, created when missing.
    bool putRec(QByteArray &recs);
    // Appends whole records to the journal of a shift; false, nothing
    // written, when that journal does not exist. (0, 0) is the current one.
    bool putZiRec(const ParaZI &shift, QByteArray &recs);

private:
    QString m_subdir;
    QString m_bareName;
    QString m_jrnFileName;
    QString m_name;
    int m_curZ = 0;
    QString m_curBase;
    QFile m_jrnFile;
};

extern JrnSmen *jrnsmen;

#endif
