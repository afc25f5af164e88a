#ifndef Z7_JOURNAL_JRNRECORDS_H
#define Z7_JOURNAL_JRNRECORDS_H

#include <QByteArray>

// The fixed-length records of a receipt's image, read in place: a walk
// through them copies none. The image is held (shared, not copied) for as
// long as this lives, so the records it gives stay readable.
class JrnRecords
{
public:
    JrnRecords(const QByteArray &chekImage, int recordLen) : image(chekImage), len(recordLen) {}
    int count() const { return len > 0 ? image.size() / len : 0; }
    int recordLen() const { return len; }
    // The bytes of record i.
    const char *bytes(int i) const { return image.constData() + i * len; }
    // Record i over the image's bytes, valid until the next call.
    QByteArray *at(int i)
    {
        view.setRawData(bytes(i), uint(len));
        return &view;
    }
    const QByteArray &all() const { return image; }

private:
    const QByteArray image;
    const int len;
    QByteArray view;
};

#endif
