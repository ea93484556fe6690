#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

namespace cuberefresh::test {

// A progress window for the engine: it records every line, and may act when a line arrives.
class ProgressRecorder : public QObject {
    Q_OBJECT
public:
    QStringList lines;
    std::function<void(const QString&)> onLine;

    Q_INVOKABLE void put_progres_message(const QString& message)
    {
        lines.append(message);
        if (onLine)
            onLine(message);
    }
};

} // namespace cuberefresh::test
