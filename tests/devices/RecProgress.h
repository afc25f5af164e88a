#ifndef Z7_TESTS_DEVICES_RECPROGRESS_H
#define Z7_TESTS_DEVICES_RECPROGRESS_H

// The progress window of a model operation as the model sees it: the title
// and the states it shows, in order.
#include "common/OperationProgress.h"

#include <QStringList>

namespace z7test {

struct RecProgress : OperationProgress {
    explicit RecProgress(QStringList *s) : states(s) {}
    void setTitle(const QString &t) override { *states << QStringLiteral("title ") + t; }
    void setState(const QString &t) override { *states << t; }
    QStringList *states;
};

} // namespace z7test

#endif
