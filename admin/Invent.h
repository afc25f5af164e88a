#ifndef Z7_ADMIN_INVENT_H
#define Z7_ADMIN_INVENT_H

#include <QByteArray>
#include <QObject>
#include <QString>

class BinFldDsr;
class BinTabDsr;

// The inventory documents' options and record layout. The administrator's
// reports keep one resident object for their folder (the options, the
// document numbers and the layout the back-office unloads read); the count
// window builds the same for itself over one document.
//
// A document is a file of fixed-length records with no header: by the
// option "формат файла" either the goods-report record (the goods record,
// its amount and its quantity) or the journal goods record of the journal's
// record length.
class Invent : public QObject
{
    Q_OBJECT
public:
    // The resident object: reads the options and builds the layout for the
    // folder; *ok says whether it could.
    Invent(const QString &folder, bool *ok, QObject *parent = nullptr);
    ~Invent() override;

    [[nodiscard]] bool setDirDsr(const QString &folder);
    // Takes the document of the folder and registers it with the layout,
    // every read and write going to the disk; false (logged) when it is
    // there but cannot be used (a torn last record that could not be cut off).
    [[nodiscard]] bool setFile(const QString &name);
    // The option's text in its one row, or dflt when it is empty.
    QString getOption(const QString &field, const QString &dflt) const;
    // The number of the last document made (0 when not a number).
    int getDocNum() const;
    // Keeps the number of the last document made, on the disk before the
    // answer; false when not written.
    [[nodiscard]] bool setDocNum(int n);

    // A goods record of the directory as the documents hold it: its name
    // in the document's code page.
    QByteArray docGoods(const QByteArray &goods) const;
    // A document record of the goods (as the documents hold them, see
    // docGoods) with the quantity and the amount.
    QByteArray docRec(const QByteArray &goods, int kolvo, int summa) const;

    BinTabDsr *docDsr() const { return m_docDsr; }
    QString optFile() const { return m_optFn; }
    QString dir() const { return m_dir; }
    QString fileName() const { return m_file; }
    QString path() const { return m_path; }
    bool journalLayout() const { return m_journal; }
    bool confirmInput() const { return m_confirm; }
    bool sumSame() const { return m_sum; }
    bool exitBan() const { return m_exitBan; }

    // The goods fields inside a document record and the record's own
    // quantity and amount; the directory's name field in the document's
    // code page, for a goods record held apart.
    BinFldDsr *barcodeFld = nullptr, *kodFld = nullptr, *nameFld = nullptr, *kolvoFld = nullptr,
              *summaFld = nullptr, *tovarFld = nullptr, *tovNameFld = nullptr;

private:
    void freeLayout();
    QString m_dir, m_file, m_path, m_optFn;
    BinTabDsr *m_docDsr = nullptr;
    bool m_journal = false, m_confirm = false, m_sum = false, m_exitBan = false;
};

#endif
