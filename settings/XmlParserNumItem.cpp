#include "settings/XmlParserNumItem.h"

#include <QDebug>
#include <QStringList>

#include "common/OperatorMessage.h"
#include "common/Waiting.h"
#include "common/XmlStreamTags.h"

void wait(int ms)
{
    waitTim(ms);
}

XmlParserNumItem::XmlParserNumItem() = default;

bool XmlParserNumItem::existElemList(const QString &name, int level)
{
    if (m_name != name || (level != 0 && level != m_depth))
        return false;
    qDebug() << "%%%%% Найден:" << name;
    return true;
}

void XmlParserNumItem::parseSpec(const QString &specIn, QList<t_PniSection> *steps,
                                 QList<QPair<QString, QString>> *items, bool *hasList) const
{
    QString spec;
    for (const QChar c : specIn)
        if (!c.isSpace())
            spec += c;
    QString path = spec;
    QString list;
    *hasList = false;
    for (const QString &sep : {QStringLiteral("//"), QStringLiteral(">>")}) {
        if (!spec.contains(sep))
            continue;
        const QStringList parts = spec.split(sep);
        path = parts.value(0);
        list = parts.value(1);
        *hasList = true;
    }

    for (const QString &st : path.split(QLatin1Char('/'))) {
        const int amp = st.indexOf(QLatin1Char('&'));
        const QString head = amp < 0 ? st : st.left(amp);
        const QString tail = amp < 0 ? QString() : st.mid(amp + 1);
        const QStringList hp = head.split(QLatin1Char(':'));
        t_PniSection sect;
        sect.name = hp.value(0);
        sect.level = hp.value(1).toInt();
        if (st.contains(QLatin1String("_NUM_"))) {
            bool ok = false;
            const int copies = tail.split(QLatin1Char(':')).value(1).toInt(&ok, 10);
            for (int k = 0; ok && k < copies; ++k)
                steps->append(sect);
            continue;
        }
        if (amp >= 0) {
            const QStringList tp = tail.split(QLatin1Char(':'));
            sect.idName = tp.value(0);
            sect.idLevel = tp.value(1).toInt();
            sect.idValue = tp.value(2);
        }
        steps->append(sect);
    }
    if (!*hasList)
        return;
    for (const QString &it : list.split(QLatin1Char('|'))) {
        const QStringList p = it.split(QLatin1Char(':'));
        items->append(qMakePair(p.value(0), p.value(1)));
    }
}

void XmlParserNumItem::writeLine(const QByteArray &line)
{
    m_out.write(line);
    m_out.write("\r\n");
}

void XmlParserNumItem::finish()
{
    m_xml.setDevice(nullptr);
    m_src.close();
    m_out.close();
    wait(m_endWaitMs);
}

void XmlParserNumItem::numItemXml(const QString &srcFile, const QString &outFile, const QString &pathSpec)
{
    qDebug() << "XmlParserNumItem::numItemXml:" << srcFile << outFile << pathSpec;
    m_src.setFileName(srcFile);
    if (!m_src.open(QIODevice::ReadOnly | QIODevice::Text)) {
        operatorMessage(srcFile, tr("Не открыт файл источника .xml"));
        return;
    }
    m_out.setFileName(outFile);
    if (!m_out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_src.close();
        operatorMessage(outFile, tr("Не открыт файл элементов .txt"));
        return;
    }
    m_xml.setDevice(&m_src);

    QList<t_PniSection> steps;
    QList<QPair<QString, QString>> items;
    bool hasList = false;
    parseSpec(pathSpec, &steps, &items, &hasList);
    {
        QStringList shown;
        for (const t_PniSection &s : steps)
            shown << QStringLiteral("%1:%2&%3:%4:%5").arg(s.name).arg(s.level).arg(s.idName).arg(s.idLevel).arg(s.idValue);
        qDebug() << "!!!!! ExtPath=" << steps.size() << shown;
    }

    m_depth = 0;
    if (steps.isEmpty()) {
        writeLine("******");
        finish();
        return;
    }

    enum State { SearchElem, SearchId, Satisfied };
    int tagCount = 0;
    qint64 startLine = 0;
    qint64 endLine = 0;
    QString foundName;
    int foundDepth = 0;
    for (int i = 0; i < steps.size(); ++i) {
        const t_PniSection &st = steps.at(i);
        qDebug() << "for: i= " << i << st.name << st.level << st.idName << st.idLevel << st.idValue;
        // Every step but the last leads into its element, so the next step
        // searches inside it and after it; the last step of a copy ends at
        // the end tag of its element, with a list as soon as it is found.
        const bool endsAtStart = hasList || i + 1 < steps.size();
        State state = SearchElem;
        bool done = false;
        while (!done) {
            if (!nextXmlTag(&m_xml, &m_name)) {
                qDebug() << "~~~~~ Не найден: " << (m_xml.atEnd() ? "true" : "false")
                         << (m_xml.hasError() ? "true" : "false") << m_xml.errorString();
                writeLine("******");
                finish();
                return;
            }
            ++tagCount;
            const bool start = m_xml.isStartElement();
            qDebug() << tagCount << m_name << (start ? "true" : "false") << m_depth;
            if (start) {
                ++m_depth;
                if (state == SearchElem) {
                    if (existElemList(st.name, st.level)) {
                        startLine = m_xml.lineNumber();
                        foundName = m_name;
                        foundDepth = m_depth;
                        qDebug() << "***** Начало секции:" << m_name << m_depth << startLine;
                        state = st.idName.isEmpty() ? Satisfied : SearchId;
                    }
                } else if (state == SearchId) {
                    if (existElemList(st.idName, st.idLevel)) {
                        const QString text = m_xml.readElementText();
                        --m_depth;
                        qDebug() << "##### Идентификатор:" << st.idName << m_depth << text;
                        state = text == st.idValue ? Satisfied : SearchElem;
                    }
                }
                if (endsAtStart && state == Satisfied)
                    done = true;
            } else {
                if (!endsAtStart && state == Satisfied && existElemList(st.name, st.level)) {
                    endLine = m_xml.lineNumber();
                    qDebug() << "$$$$$ Конец секции:" << m_name << m_depth << endLine;
                    qDebug() << "^^^^^ Секция:" << startLine << endLine;
                    done = true;
                }
                --m_depth;
            }
        }
    }

    if (hasList) {
        qDebug() << "!!!!! Find Sect:" << tagCount << foundName << foundDepth << startLine;
        for (int i = 0; i < items.size(); ++i) {
            const QString &label = items.at(i).first;
            const QString &elem = items.at(i).second;
            qDebug() << "for: i= " << i << elem << label;
            bool found = false;
            while (nextXmlTag(&m_xml, &m_name)) {
                if (m_xml.isStartElement() && m_name == elem) {
                    found = true;
                    break;
                }
            }
            if (!found) {
                qDebug() << "~~~~~ Не найден: " << (m_xml.atEnd() ? "true" : "false")
                         << (m_xml.hasError() ? "true" : "false") << m_xml.errorString();
                writeLine("&&&&&&");
                continue;
            }
            const QString text = m_xml.readElementText();
            qDebug() << "#######" << elem << text;
            writeLine(QStringLiteral("%1,%2").arg(label, text).toLocal8Bit());
        }
        finish();
        return;
    }

    qDebug() << "!!!!! Find Sect:" << tagCount << foundName << foundDepth << startLine << endLine;
    m_xml.setDevice(nullptr);
    m_src.seek(0);
    for (qint64 line = 1; line <= endLine && !m_src.atEnd(); ++line) {
        QByteArray text = m_src.readLine();
        if (line < startLine)
            continue;
        if (text.endsWith('\n'))
            text.chop(1);
        if (text.endsWith('\r'))
            text.chop(1);
        writeLine(text);
    }
    finish();
}
