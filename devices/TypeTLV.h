#ifndef Z7_DEVICES_TYPETLV_H
#define Z7_DEVICES_TYPETLV_H

#include <QByteArray>
#include <QString>

// One tag-length-value item of a Sberbank terminal message. The tag is kept
// as its bytes on the wire; for an item to send the length equals the size
// of the value, for a received item it is the declared length.
struct TypeTLV
{
    QByteArray tag;
    int length = 0;
    QByteArray value;
    // The dictionary name of the tag; empty for a tag the driver does not know.
    QString name;

    TypeTLV() = default;
    TypeTLV(const QByteArray &t, const QString &n) : tag(t), name(n) {}

    // Sets the value and the length with it.
    void set(const QByteArray &v)
    {
        value = v;
        length = v.size();
    }
    void clear()
    {
        value.clear();
        length = 0;
    }
};

#endif
