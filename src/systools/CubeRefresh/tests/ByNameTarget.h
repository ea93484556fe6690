/*
 * A QObject for callByName tests, with public callables, a slot, a signal and a private callable;
 * the members that run on a call record it in calls, so a test can see which ones were reached.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace cuberefresh::test {

class ByNameTarget : public QObject {
    Q_OBJECT
public:
    QStringList calls;

    Q_INVOKABLE void put_progres_message(const QString& message) { calls.append(QStringLiteral("line:") + message); }
    Q_INVOKABLE int twice(int value) { return 2 * value; }
    Q_INVOKABLE QString joined(const QString& a, const QString& b, const QString& c) { return a + b + c; }

public slots:
    void ping() { calls.append(QStringLiteral("ping")); }

signals:
    void changed();

private:
    Q_INVOKABLE void hidden() { calls.append(QStringLiteral("hidden")); }
};

} // namespace cuberefresh::test
