#ifndef Z7_COMMON_XMLSTREAMTAGS_H
#define Z7_COMMON_XMLSTREAMTAGS_H

#include <QString>
#include <QXmlStreamReader>

// Reads on to the next start or end tag and gives its local name; false at
// the end of the source or on an error in it.
[[nodiscard]] bool nextXmlTag(QXmlStreamReader *xml, QString *name);

#endif
