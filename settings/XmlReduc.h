#ifndef XMLREDUC_H
#define XMLREDUC_H

#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>

#include "common/TextStream.h"

// One open section of a reduction: which definition opened it, the marker of
// its lines, its field paths and the values found so far.
struct t_Section
{
    int ind = -1;
    QString marker;
    QStringList fields;
    QStringList values;
};

// Reduces an XML document into a text file of flat records in one streaming
// pass. The definition "path:marker:field,field|path:marker:..." names the
// elements that open a section (a record) and the elements inside that give
// its columns; every closed section is written as one line
// "marker" + values joined by ";" + ";" + CR LF.
class XmlReduc : public QObject
{
    Q_OBJECT
public:
    enum { rcOk = 0, rcNoFile = 21, rcReadErr = 22, rcWriteErr = 23 };

    XmlReduc();

    [[nodiscard]] int rdcXML(const QString &def, const QString &xmlFile, const QString &textFile);
    QString msgReduc() const { return m_msg; }
    // The text of the first element named tag whose attribute attrName has the
    // value attrValue; on failure ok is false and the text is the message.
    QString getTagByAttr(const QString &xmlFile, const QString &tag, const QString &attrName,
                         const QString &attrValue, bool *ok);

private:
    void parseDefSects();
    [[nodiscard]] bool rdcDoc();
    void toValueStartElem();
    int getIndListSects(const QString &path) const;
    QString collectDataSect() const;
    [[nodiscard]] bool rdcByAttr();
    [[nodiscard]] bool valueTagByAttr();
    // Reads on to the next start or end tag; false when the reader stopped.

    QXmlStreamReader m_xml;
    QFile m_inFile;
    QFile m_outFile;
    TextStream m_out;
    QString m_msg;
    int m_code = rcOk;
    QString m_def;
    QStringList m_defSects;
    QStringList m_sectPaths;
    QStringList m_markers;
    QStringList m_fieldLists;
    QList<t_Section> m_stack;
    t_Section m_cur;
    QStringList m_path;
    QString m_name;
    QXmlStreamAttributes m_attrs;
    QString m_tag;
    QString m_attrName;
    QString m_attrValue;
    QString m_found;
};

#endif // XMLREDUC_H
