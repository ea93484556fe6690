#pragma once

#include <QByteArray>
#include <QList>

namespace host::testsupport {

// The kinds of bytes a name may hold that a reading as text changes or drops, and plain ones beside
// them: every road a name takes in or out of the programs is tried with each. Every name is one
// component of a path (no "/", no zero byte) of at most 255 bytes.
struct NameKind {
    const char* kind;
    QByteArray bytes;
};
QList<NameKind> nameKinds();

// `name` cut so that it fits one component of a path with `suffix` added.
QByteArray fittedName(const QByteArray& name, const QByteArray& suffix);

} // namespace host::testsupport
