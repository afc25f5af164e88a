#include "common/OperationProgress.h"

#include <utility>

namespace {
OperationProgressHook &installedHook()
{
    static OperationProgressHook hook;
    return hook;
}
} // namespace

OperationProgressHook setOperationProgressHook(OperationProgressHook hook)
{
    OperationProgressHook old = std::move(installedHook());
    installedHook() = std::move(hook);
    return old;
}

OperationProgress *openOperationProgress(QWidget *parent, const QString &title, std::function<void()> onCancel)
{
    if (!installedHook())
        return nullptr;
    return installedHook()(parent, title, std::move(onCancel));
}
