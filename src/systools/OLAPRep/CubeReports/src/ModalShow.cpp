#include "cubereports/ModalShow.h"

namespace cubereports {

namespace {

ModalHandler& handler()
{
    static ModalHandler current;
    return current;
}

} // namespace

ModalHandler setModalHandler(ModalHandler newHandler)
{
    std::swap(handler(), newHandler);
    return newHandler;
}

void showModal(QWidget& form, const std::function<void()>& realShow)
{
    // A copy: the handler may install another one while it runs.
    const ModalHandler current = handler();
    if (current)
        current(form);
    else
        realShow();
}

} // namespace cubereports
