#pragma once

#include "host/Desktop.h"
#include "host/MessageBox.h"

#include <QList>
#include <QString>
#include <memory>

namespace host::testsupport {

struct ShownBox {
    QString prompt;
    int style = 0;
    QString title;
};

// Message boxes for tests: each expected box names its text and the button to answer with, in
// order. A box nobody expected fails the test (and is answered with Cancel, or No, or OK); boxes
// still expected when the script goes out of scope fail it too. Installs itself while it lives.
class ScriptedMessageBoxes : public MessageBoxService {
public:
    ScriptedMessageBoxes();
    ~ScriptedMessageBoxes() override;

    // Expects a box whose prompt is exactly `prompt`.
    ScriptedMessageBoxes& expect(const QString& prompt, int answer = mb::Ok);
    // Expects a box whose prompt contains `part`.
    ScriptedMessageBoxes& expectContaining(const QString& part, int answer = mb::Ok);

    int show(const QString& prompt, int style, const QString& title) override;

    const QList<ShownBox>& shown() const { return shown_; }
    int pending() const { return int(expected_.size()); }

private:
    struct Expected {
        QString text;
        bool exact;
        int answer;
    };
    QList<Expected> expected_;
    QList<ShownBox> shown_;
    std::shared_ptr<MessageBoxService> previous_;
    std::shared_ptr<MessageBoxService> self_;
};

// A desktop that records what it was asked to open, and opens nothing. It answers that it started
// a launcher unless `opens` is false: a desktop without one. What each launch would do on failing
// after its start is kept in `laterFailures`, for a test to call.
class RecordingDesktop : public DesktopService {
public:
    RecordingDesktop();
    ~RecordingDesktop() override;
    bool launchDocument(const QString& path, std::function<void()> failedLater) override;
    bool launchTextViewer(const QString& path, std::function<void()> failedLater) override;

    QStringList documents;
    QStringList textFiles;
    QList<std::function<void()>> laterFailures;
    bool opens = true;

private:
    std::shared_ptr<DesktopService> previous_;
};

} // namespace host::testsupport
