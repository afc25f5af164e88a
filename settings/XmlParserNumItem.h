#ifndef XMLPARSERNUMITEM_H
#define XMLPARSERNUMITEM_H

#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QXmlStreamReader>

// One step of a path: an element name with its depth (0 any), and optionally
// a child element that identifies it by its text.
struct t_PniSection
{
    QString name;
    int level = 0;
    QString idName;
    int idLevel = 0;
    QString idValue;
};

// Finds a place in an XML source by a path of element names and writes what
// it found to a text file: the source lines of the found element, or one line
// "label,text" for each element of a list that follows it.
//
// Path specification: "step/step/...", optionally followed by "//" or ">>"
// and a list "label:element|label:element...". A step is
// "name[:level][&idName:idLevel:idValue]" or "step&_NUM_:count" for count
// copies of one step.
class XmlParserNumItem : public QObject
{
    Q_OBJECT
public:
    XmlParserNumItem();

    void numItemXml(const QString &srcFile, const QString &outFile, const QString &pathSpec);
    [[nodiscard]] bool existElemList(const QString &name, int level);

    // The pause at the end of every run, in milliseconds (2000 by default).
    void setEndWait(int ms) { m_endWaitMs = ms; }

private:
    void parseSpec(const QString &spec, QList<t_PniSection> *steps, QList<QPair<QString, QString>> *items,
                   bool *hasList) const;
    void finish();
    void writeLine(const QByteArray &line);

    QXmlStreamReader m_xml;
    QFile m_src;
    QFile m_out;
    QString m_name;
    int m_depth = 0;
    int m_endWaitMs = 2000;
};

// Waits the given number of milliseconds with the program's waiting steps
// (the processor is not kept busy; window events run only in long pauses).
void wait(int ms);

#endif // XMLPARSERNUMITEM_H
