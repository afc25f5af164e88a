#ifndef XMLDOMREDUC_H
#define XMLDOMREDUC_H

#include <QDomDocument>
#include <QDomNode>
#include <QObject>
#include <QString>
#include <QStringList>

// Reads the small reply documents of the EGAIS transport module: finds the
// document proper (the first element inside the envelope's Document) and
// picks out the values of a Ticket, a ReplyRestBCode or a ConfirmRepealWB.
// Tags are recognised by the end of their qualified name, whatever prefix.
class XmlDomReduc : public QObject
{
    Q_OBJECT
public:
    XmlDomReduc();

    [[nodiscard]] bool testDocument(const QString &fileName);
    [[nodiscard]] bool getTicket();
    [[nodiscard]] bool getReplyRestBCode(QString *regId, QStringList *marks);
    [[nodiscard]] bool getConfirmRepealWB();
    // Runs the readers over the sample replies in the folder "egaistest" of
    // the work directory (or of the given folder) and writes the results to
    // the debug output.
    void testAllDocument();
    void testAllDocumentIn(const QString &folder);

    static QString getTagName(const QString &tag);

    QDomNode m_docnode;
    QString m_doctag;
    QString m_regid;
    QString m_doctype;
    QString m_restype;
    QString m_opername;
    QString m_result;
    QString m_comment;
    QDomNode m_resnode;

private:
    void clearValues();
    void readResult(const char *nameTag, const char *resultTag, const char *commentTag);
    [[nodiscard]] bool getResult();
    [[nodiscard]] bool getOperationResult();
};

#endif // XMLDOMREDUC_H
