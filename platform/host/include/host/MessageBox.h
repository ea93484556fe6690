#pragma once

#include "host/MessageBoxStyle.h"

#include <QString>
#include <memory>

namespace host {

// Shows a message and answers with the button pressed (see MessageBoxStyle.h for the values).
// Windowed programs install the window implementation at start; without one, messages go to
// standard error, which is what unattended runs want; tests install a scripted one.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual int show(const QString& prompt, int style, const QString& title) = 0;
};

// Prints "title: prompt" to standard error and answers with the default button.
class StandardErrorMessageBoxes : public MessageBoxService {
public:
    int show(const QString& prompt, int style, const QString& title) override;
};

// The button a box answers with when nobody presses one: its default button.
int defaultAnswer(int style);

// Installs a service and returns the one it replaces.
std::shared_ptr<MessageBoxService> setMessageBoxService(std::shared_ptr<MessageBoxService> service);

// The title of boxes that name none: the program's title.
void setProgramTitle(const QString& title);
QString programTitle();

// Shows a box through the installed service; an empty title gives the program's title.
int msgBox(const QString& prompt, int style = mb::OkOnly, const QString& title = {});

} // namespace host
