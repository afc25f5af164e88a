#ifndef Z7_SETTINGS_SFPSLF_H
#define Z7_SETTINGS_SFPSLF_H

#include <QObject>

// The self-service counterpart of the quick-goods panel; it holds nothing yet.
class SfpSlf : public QObject
{
    Q_OBJECT
public:
    explicit SfpSlf(QObject *parent = nullptr) : QObject(parent) {}
    [[nodiscard]] bool init();
};

extern SfpSlf *sfpslf;

#endif
