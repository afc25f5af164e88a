#ifndef Z7_DIRECTORIES_RDCJSON_H
#define Z7_DIRECTORIES_RDCJSON_H

#include <QFile>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class TextStream;

// A goods file written as a JSON array of arrays (a header of one object per
// column, then one array of quoted values per goods item) turned into a text
// file of comma-separated rows with the columns the caller's filter names,
// and a report of every error with its line and field. The reader knows
// exactly this shape; it is no general JSON parser.
class RdcJson : public QObject
{
    Q_OBJECT
public:
    explicit RdcJson(QObject *parent = nullptr);
    ~RdcJson() override;

    // Reads folder + name + ".json" into folder + name, with the report in
    // folder + name + ".err". 0 keeps the output and removes the report; any
    // other code removes the output and keeps the report (19: the output
    // could not be written whole).
    [[nodiscard]] int rdcFileJson(const QString &name, const QString &folder, const QString &filter);

    [[nodiscard]] int razborFileJson();
    void nextSection(QChar c);
    [[nodiscard]] int nextStepRdc(QChar c);
    [[nodiscard]] int razborHead();
    [[nodiscard]] int razborItem();

    void setErrJson(int code, const QString &text, const QString &closing);
    void genTabOutErrJson();
    void outErrJson(int code, const QString &detail);

private:
    void resetState();
    // The rest begins at restAt of rest, past the blanks after from: a line
    // of many items is read through once, not copied after every item.
    void restFrom(int from);
    bool restEmpty() const { return restAt >= rest.size(); }
    void restFromLine();
    [[nodiscard]] static bool isQuoted(const QString &text);
    static QString unquote(const QString &text);

    QMap<int, QPair<QString, QString>> errTab;
    QFile outFile;
    QFile inFile;
    QFile errFile;
    std::unique_ptr<TextStream> out;
    std::unique_ptr<TextStream> in;
    std::unique_ptr<TextStream> err;
    int state = 0;
    QChar want;
    bool found = false;
    bool atEnd = false;
    QString section;
    QString rest;
    int restAt = 0;
    int lineNo = 0;
    int fieldNo = 0;
    int colCount = 0;
    int itemRez = 0;
    QList<int> colPos;
    QStringList rowTemplate;
    QString fName;
    QString fDir;
    QString fPath;
    QString fFilter;
};

#endif
