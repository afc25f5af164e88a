/*
 * Pulls tokens until a tag turns up, passing over text and comments; without one, name stays
 * untouched.
 */
#include "common/XmlStreamTags.h"

bool nextXmlTag(QXmlStreamReader *xml, QString *name)
{
    while (!xml->atEnd() && !xml->hasError()) {
        xml->readNext();
        if (xml->isStartElement() || xml->isEndElement()) {
            *name = xml->name().toString();
            return true;
        }
    }
    return false;
}
