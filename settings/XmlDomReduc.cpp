/*
 * Parses a reply file and extracts its values into members. testDocument comes first: it sets
 * m_docnode and m_doctag, and the caller picks the reader that suits the tag. getTicket goes on to
 * getResult or getOperationResult, which share readResult and work on the element left in
 * m_resnode. The value members are shared by the readers, so they should be copied out before the
 * next reply is read. testAllDocumentIn shows the whole sequence over a folder.
 */
#include "settings/XmlDomReduc.h"

#include <QDebug>
#include <QDir>
#include <QDomElement>
#include <QFile>

#include "common/Globals.h"
#include "common/SysLog.h"

XmlDomReduc::XmlDomReduc() = default;

// Cuts the namespace prefix at the first colon: "ns:Ticket" gives "Ticket", and a tag without a
// colon comes back whole.
QString XmlDomReduc::getTagName(const QString &tag)
{
    const int p = tag.indexOf(QLatin1Char(':'));
    return p < 0 ? tag : tag.mid(p + 1);
}

bool XmlDomReduc::testDocument(const QString &fileName)
{
    qDebug() << "XmlDomReduc::testDocument:" << fileName;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDomDocument doc;
    // With namespace processing off, tagName() keeps the prefix as written in the file, which is
    // why tags are compared by their ending or through getTagName.
    if (!doc.setContent(&file, false)) {
        file.close();
        return false;
    }
    file.close();
    // The node moves into the new tree: a reply without a document proper
    // leaves no node of an earlier reply for the readers.
    m_docnode = QDomNode();
    // Looks only at the direct children of the root and settles on the first whose tag ends in
    // "Document"; if that one has no element inside, the search ends with false.
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (!e.tagName().endsWith(QLatin1String("Document")))
            continue;
        // The document proper is the first element inside; comments and
        // text before it are not the document.
        const QDomElement proper = e.firstChildElement();
        if (proper.isNull())
            return false;
        m_docnode = proper;
        m_doctag = getTagName(proper.tagName());
        return true;
    }
    return false;
}

// True only when the ticket has a document type and its result element yields a non-empty result.
// A missing RegID does not fail it; m_regid is then empty.
bool XmlDomReduc::getTicket()
{
    clearValues();
    for (QDomElement e = m_docnode.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString tag = e.tagName();
        if (tag.endsWith(QLatin1String("RegID")))
            m_regid = e.text();
        if (tag.endsWith(QLatin1String("DocType")))
            m_doctype = e.text();
        // This ending fits both "Result" and "OperationResult". The local name kept in m_restype
        // tells them apart below, so "ns:OperationResult" leads to getOperationResult. If several
        // elements match, the last one is used.
        if (tag.endsWith(QLatin1String("Result"))) {
            m_restype = getTagName(tag);
            m_resnode = e;
        }
    }
    qDebug() << "XmlDomReduc::getTicket m_regid m_doctype m_restype:" << m_regid << m_doctype << m_restype;
    if (m_doctype.isEmpty())
        return false;
    if (m_restype == QLatin1String("Result"))
        return getResult();
    if (m_restype == QLatin1String("OperationResult"))
        return getOperationResult();
    qDebug() << "XmlDomReduc::getTicket: no result:";
    return false;
}

// Empties the text values so that a field absent from the new reply does not show the previous
// one's. The nodes and m_doctag are left alone, since the readers still need m_docnode after this
// call.
void XmlDomReduc::clearValues()
{
    m_regid.clear();
    m_doctype.clear();
    m_restype.clear();
    m_opername.clear();
    m_result.clear();
    m_comment.clear();
}

// The children of the result element whose tags end in the given names give
// the operation's name (none read without a name), its result and comment.
void XmlDomReduc::readResult(const char *nameTag, const char *resultTag, const char *commentTag)
{
    m_opername.clear();
    m_result.clear();
    m_comment.clear();
    for (QDomElement e = m_resnode.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString tag = e.tagName();
        // The null test is needed because a null name makes an empty suffix, which every tag ends
        // with; the first branch would then swallow the result and the comment too.
        if (nameTag && tag.endsWith(QLatin1String(nameTag)))
            m_opername = e.text();
        else if (tag.endsWith(QLatin1String(resultTag)))
            m_result = e.text();
        else if (tag.endsWith(QLatin1String(commentTag)))
            m_comment = e.text();
    }
}

// Only the conclusion decides success: a reply with comments but no conclusion gives false, with
// m_comment still filled.
bool XmlDomReduc::getResult()
{
    readResult(nullptr, "Conclusion", "Comments");
    qDebug() << "XmlDomReduc::getResult res:" << m_result << m_comment;
    return !m_result.isEmpty();
}

bool XmlDomReduc::getOperationResult()
{
    // The enclosing element's name also ends in "OperationResult", but readResult looks only at
    // children, so m_result gets the inner element's text.
    readResult("OperationName", "OperationResult", "OperationComment");
    qDebug() << "XmlDomReduc::getOperationResult: res:" << m_opername << m_result << m_comment;
    return !m_result.isEmpty();
}

// Either pointer may be null when the caller does not want that value. A reply without
// Inform2RegId sets regId to an empty string and still returns true, so the caller has to check
// the string itself.
bool XmlDomReduc::getReplyRestBCode(QString *regId, QStringList *marks)
{
    qDebug() << "XmlDomReduc::getReplyRestBCode:";
    QString fb2;
    // A separate flag is needed because m_resnode may still hold an element from an earlier reply.
    bool hasMarks = false;
    for (QDomElement e = m_docnode.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString tag = e.tagName();
        qDebug() << "XmlDomReduc::getReplyRestBCode elem:" << tag << e.text();
        if (tag.endsWith(QLatin1String("Inform2RegId")))
            fb2 = e.text();
        if (tag.endsWith(QLatin1String("MarkInfo"))) {
            m_resnode = e;
            hasMarks = true;
        }
    }
    qDebug() << "XmlDomReduc::getReplyRestBCode fb2 flmki:" << fb2 << (hasMarks ? "true" : "false");
    if (regId)
        *regId = fb2;
    if (!marks)
        return true;
    if (hasMarks) {
        for (QDomElement e = m_resnode.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            qDebug() << "XmlDomReduc::getReplyRestBCode mkelem:" << e.tagName() << e.text();
            if (e.tagName().endsWith(QLatin1String("amc")))
                marks->append(e.text());
        }
        qDebug() << "XmlDomReduc::getReplyRestBCode fb2 mki:" << fb2 << marks->size();
    } else {
        marks->clear();
    }
    return true;
}

// Success means that a header was found, not that its fields were: the registration id, the
// confirmation and the note can each be empty after true.
bool XmlDomReduc::getConfirmRepealWB()
{
    clearValues();
    QDomElement header;
    for (QDomElement e = m_docnode.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName().endsWith(QLatin1String("Header"))) {
            header = e;
            // The first header wins, unlike the result element in getTicket, where the last one
            // does.
            break;
        }
    }
    if (header.isNull())
        return false;
    m_restype = getTagName(header.tagName());
    m_resnode = header;
    for (QDomElement e = header.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString tag = e.tagName();
        if (tag.endsWith(QLatin1String("WBRegId")))
            m_regid = e.text();
        else if (tag.endsWith(QLatin1String("IsConfirm")))
            m_result = e.text();
        else if (tag.endsWith(QLatin1String("Note")))
            m_comment = e.text();
    }
    qDebug() << "XmlDomReduc::getConfirmRepealWB: res:" << m_regid << m_result << m_comment;
    return true;
}

void XmlDomReduc::testAllDocument()
{
    // Adds the separator only when missing, so "/work" and "/work/" both lead to
    // "/work/egaistest".
    const QString work = srabPath.endsWith(QLatin1Char('/')) ? srabPath : srabPath + QLatin1Char('/');
    testAllDocumentIn(work + QStringLiteral("egaistest"));
}

// The folder is expected without a trailing slash, as one is added before each name. Files are
// taken in name order, which keeps the debug output comparable between runs.
void XmlDomReduc::testAllDocumentIn(const QString &folder)
{
    qDebug() << "XmlDomReduc::testAllDocument:" << folder;
    const QStringList files =
        QDir(folder).entryList(QStringList() << QStringLiteral("*.xml"), QDir::Files, QDir::Name);
    qDebug() << "XmlDomReduc::testAllDocument dirw:" << files;
    for (int i = 0; i < files.size(); ++i) {
        const QString &name = files.at(i);
        const bool found = testDocument(folder + QLatin1Char('/') + name);
        qDebug() << "XmlDomReduc::testAllDocument i:" << i << name << (found ? "true" : "false");
        // A failed load leaves m_doctag from the previous file, so going on would pick a reader by
        // the wrong tag.
        if (!found)
            continue;
        qDebug() << "XmlDomReduc::testAllDocument doctag:" << i << m_doctag;
        if (m_doctag == QLatin1String("Ticket")) {
            const bool res = getTicket();
            qDebug() << "XmlDomReduc::testAllDocument res:" << name << (res ? "true" : "false") << m_regid
                     << m_doctype << m_restype << m_opername << m_result << m_comment;
        } else if (m_doctag == QLatin1String("ConfirmRepealWB")) {
            const bool res = getConfirmRepealWB();
            qDebug() << "XmlDomReduc::testAllDocument res:" << name << (res ? "true" : "false") << m_regid
                     << m_result << m_comment;
        }
    }
}
