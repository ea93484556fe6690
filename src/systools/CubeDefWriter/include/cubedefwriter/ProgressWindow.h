#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace tqd {

// The receiver of a worker's progress: a window whose members the worker calls by name
// ("put_progres_message" with one line of text, "handle_error" with a message). The name matches
// without regard to letter case; a member the window does not have does nothing and gives an
// empty value.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    virtual QVariant callByName(const QString& member, const QVariantList& arguments) = 0;
};

} // namespace tqd
