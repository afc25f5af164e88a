#include "settings/XmlReduc.h"

#include <QCoreApplication>
#include <QDebug>

#include "common/XmlStreamTags.h"

namespace {
QString tr_(const char *text)
{
    return QCoreApplication::translate("XmlReduc", text);
}

QString withoutSpaces(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s)
        if (!c.isSpace())
            out += c;
    return out;
}
} // namespace

XmlReduc::XmlReduc() = default;

int XmlReduc::rdcXML(const QString &def, const QString &xmlFile, const QString &textFile)
{
    qDebug() << "XmlReduc::rdcXML:" << def << xmlFile << textFile;
    m_def = def;
    m_code = rcOk;
    m_msg = tr_("Редукция прошла без ошибок");

    m_inFile.setFileName(xmlFile);
    if (!m_inFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_code = rcNoFile;
        m_msg = tr_("Не открыт файл %1").arg(xmlFile);
        return m_code;
    }
    m_outFile.setFileName(textFile);
    if (!m_outFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_inFile.close();
        m_code = rcNoFile;
        m_msg = tr_("Не открыт файл %1").arg(textFile);
        return m_code;
    }
    m_outFile.resize(0);
    m_out.setDevice(&m_outFile, 3);
    m_xml.setDevice(&m_inFile);

    const bool ok = rdcDoc();
    // The lines the disk did not take whole (a full disk shows at the flush
    // or the close): a text cut short is no reduction of the document.
    const bool written = m_out.status() == QTextStream::Ok;
    m_out.setDevice(nullptr, 3);
    m_outFile.close();
    const bool closed = written && m_outFile.error() == QFileDevice::NoError;
    m_inFile.close();
    if (!ok) {
        m_code = rcReadErr;
        m_msg = tr_("Ошибка редукции файла %1: %2").arg(xmlFile, m_xml.errorString());
    } else if (!closed) {
        m_code = rcWriteErr;
        m_msg = tr_("Ошибка записи файла %1: %2").arg(textFile, m_outFile.errorString());
    }
    m_xml.setDevice(nullptr);
    return m_code;
}

void XmlReduc::parseDefSects()
{
    m_defSects.clear();
    m_sectPaths.clear();
    m_markers.clear();
    m_fieldLists.clear();
    const QString def = withoutSpaces(m_def);
    if (!def.contains(QLatin1Char('|')))
        m_defSects << def;
    else
        m_defSects = def.split(QLatin1Char('|'));
    for (const QString &sd : m_defSects) {
        const QStringList parts = sd.split(QLatin1Char(':'));
        m_sectPaths << parts.value(0);
        m_markers << parts.value(1);
        m_fieldLists << parts.value(2);
    }
}

int XmlReduc::getIndListSects(const QString &path) const
{
    for (int i = 0; i < m_sectPaths.size(); ++i)
        if (path.endsWith(m_sectPaths.at(i)))
            return i;
    return -1;
}

bool XmlReduc::rdcDoc()
{
    qDebug() << "XmlReduc::rdcDoc:";
    parseDefSects();
    m_stack.clear();
    m_cur = t_Section();
    m_path.clear();

    while (nextXmlTag(&m_xml, &m_name)) {
        if (m_xml.isStartElement()) {
            m_path << m_name;
            toValueStartElem();
            continue;
        }
        // An end tag: it may close the current section.
        const QString path = m_path.join(QLatin1Char('/'));
        const int ind = getIndListSects(path);
        if (!path.isEmpty())
            m_path.removeLast();
        if (ind < 0 || m_stack.isEmpty())
            continue;
        const QString line = collectDataSect();
        m_out.writeText(line);
        qDebug() << "XmlReduc::rdcDoc ss:" << line;
        m_cur = m_stack.takeLast();
    }
    // A section still open here was cut off by a reading error and is not
    // written: its record would be incomplete.
    qDebug() << "%%% " << (m_xml.atEnd() ? "true" : "false") << (m_xml.hasError() ? "true" : "false")
             << m_xml.errorString();
    return !m_xml.hasError();
}

void XmlReduc::toValueStartElem()
{
    const QString path = m_path.join(QLatin1Char('/'));
    const int k = getIndListSects(path);
    if (k >= 0) {
        m_stack << m_cur;
        m_cur = t_Section();
        m_cur.ind = k;
        m_cur.marker = m_markers.at(k);
        m_cur.fields = m_fieldLists.at(k).split(QLatin1Char(','));
        for (int i = 0; i < m_cur.fields.size(); ++i)
            m_cur.values << QString();
        return;
    }
    for (int i = 0; i < m_cur.fields.size(); ++i) {
        if (!path.endsWith(m_cur.fields.at(i)))
            continue;
        const QString text = m_xml.readElementText().trimmed();
        m_path.removeLast();
        m_cur.values[i] = text;
        return;
    }
}

QString XmlReduc::collectDataSect() const
{
    return QStringLiteral("%1%2\r\n").arg(m_cur.marker, m_cur.values.join(QLatin1Char(';')) + QLatin1Char(';'));
}

QString XmlReduc::getTagByAttr(const QString &xmlFile, const QString &tag, const QString &attrName,
                               const QString &attrValue, bool *ok)
{
    m_tag = tag;
    m_attrName = attrName;
    m_attrValue = attrValue;
    m_code = rcOk;
    m_inFile.setFileName(xmlFile);
    if (!m_inFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_code = rcNoFile;
        m_msg = tr_("Не открыт файл %1").arg(xmlFile);
        if (ok)
            *ok = false;
        return m_msg;
    }
    m_xml.setDevice(&m_inFile);
    const bool found = rdcByAttr();
    m_inFile.close();
    const QString err = m_xml.errorString();
    m_xml.setDevice(nullptr);
    if (found) {
        if (ok)
            *ok = true;
        return m_found;
    }
    m_code = rcReadErr;
    m_msg = tr_("Ошибка редукции файла %1: %2").arg(xmlFile, err);
    if (ok)
        *ok = false;
    return m_msg;
}

bool XmlReduc::rdcByAttr()
{
    m_path.clear();
    m_found.clear();
    while (nextXmlTag(&m_xml, &m_name)) {
        if (m_xml.isStartElement()) {
            m_path << m_name;
            if (m_name == m_tag && valueTagByAttr())
                return true;
        } else if (!m_path.isEmpty()) {
            m_path.removeLast();
        }
    }
    return !m_xml.hasError();
}

bool XmlReduc::valueTagByAttr()
{
    m_attrs = m_xml.attributes();
    if (!m_attrs.hasAttribute(m_attrName) || m_attrs.value(m_attrName) != m_attrValue)
        return false;
    m_found = m_xml.readElementText().trimmed();
    m_path.removeLast();
    return !m_xml.hasError();
}
