/*
 * Installs, for as long as each object lives, a scripted message box service or a recording
 * desktop in place of the global ones. Each constructor hands a small forwarder, owned by a
 * shared_ptr, to the global setter and keeps the service that the setter returns; the destructor
 * puts that one back. Scripts therefore nest, and must end in the reverse order of their start, or
 * a forwarder to an ended object is reinstalled. Expectations are matched only at the head of the
 * queue, so they are used up strictly in order.
 */
#include "ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

namespace host::testsupport {

namespace {

// The service must be installed as a shared_ptr while the script itself lives on the test's
// stack; this owner forwards to it without owning it.
class Forwarder : public MessageBoxService {
public:
    explicit Forwarder(MessageBoxService* target) : target_(target) {}
    int show(const QString& prompt, int style, const QString& title) override
    {
        return target_->show(prompt, style, title);
    }

private:
    // Not owned: the script removes this forwarder from service in its destructor, before the
    // pointer dangles.
    MessageBoxService* target_;
};

// The overrides are protected here but call the public ones on the recording desktop.
class DesktopForwarder : public DesktopService {
public:
    explicit DesktopForwarder(RecordingDesktop* target) : target_(target) {}

protected:
    bool launchDocument(const QString& path, std::function<void()> failedLater) override
    {
        return target_->launchDocument(path, std::move(failedLater));
    }
    bool launchTextViewer(const QString& path, std::function<void()> failedLater) override
    {
        return target_->launchTextViewer(path, std::move(failedLater));
    }

private:
    RecordingDesktop* target_;
};

} // namespace

ScriptedMessageBoxes::ScriptedMessageBoxes()
{
    previous_ = setMessageBoxService(std::make_shared<Forwarder>(this));
}

ScriptedMessageBoxes::~ScriptedMessageBoxes()
{
    setMessageBoxService(previous_);
    // Runs after the previous service is back; each leftover expectation is reported on its own.
    for (const Expected& e : expected_)
        ADD_FAILURE() << "expected message box never shown: " << e.text.toStdString();
}

ScriptedMessageBoxes& ScriptedMessageBoxes::expect(const QString& prompt, int answer)
{
    expected_.append({prompt, true, answer});
    return *this;
}

ScriptedMessageBoxes& ScriptedMessageBoxes::expectContaining(const QString& part, int answer)
{
    expected_.append({part, false, answer});
    return *this;
}

// Every box is recorded first, so shown() also lists the unexpected ones. For example, with
// expect("Save?", mb::No) pending, a box "Delete?" fails the test, is answered by its style, and
// leaves "Save?" still pending.
int ScriptedMessageBoxes::show(const QString& prompt, int style, const QString& title)
{
    shown_.append({prompt, style, title});
    if (!expected_.isEmpty()) {
        const Expected& next = expected_.first();
        if (next.exact ? prompt == next.text : prompt.contains(next.text)) {
            const int answer = next.answer;
            expected_.removeFirst();
            return answer;
        }
    }
    ADD_FAILURE() << "unexpected message box: \"" << prompt.toStdString() << "\" (title \"" << title.toStdString()
                  << "\")";
    // The unexpected box gets the most cautious button its style offers: Cancel where there is
    // one, No for Yes/No, otherwise Ok.
    switch (mb::buttonsOf(style)) {
    case mb::OkCancel:
    case mb::YesNoCancel: return mb::Cancel;
    case mb::YesNo: return mb::No;
    default: return mb::Ok;
    }
}

RecordingDesktop::RecordingDesktop()
{
    previous_ = setDesktopService(std::make_shared<DesktopForwarder>(this));
}

RecordingDesktop::~RecordingDesktop()
{
    setDesktopService(previous_);
}

// Both launch kinds append to laterFailures, so its i-th callback belongs to the i-th launch of
// either kind, in call order.
bool RecordingDesktop::launchDocument(const QString& path, std::function<void()> failedLater)
{
    documents.append(path);
    laterFailures.append(std::move(failedLater));
    return opens;
}

bool RecordingDesktop::launchTextViewer(const QString& path, std::function<void()> failedLater)
{
    textFiles.append(path);
    laterFailures.append(std::move(failedLater));
    return opens;
}

} // namespace host::testsupport
