#ifndef XMLPARSER_H
#define XMLPARSER_H

#include <QObject>

// The vocabulary of the XML description language beyond table descriptions
// and named relations: screens, widgets, key blocks and keyboards, fonts and
// styles, table views, print templates, the table-to-file map, the
// configuration file and the macro and cash operations. The constructor
// appends the tag definitions to the tag list of the global tabDsr; the
// object keeps nothing else.
class XmlParser : public QObject
{
    Q_OBJECT
public:
    XmlParser();
};

extern XmlParser *xmlParser;

#endif // XMLPARSER_H
