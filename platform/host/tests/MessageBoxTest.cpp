#include "ScriptedMessageBoxes.h"
#include "host/Error.h"
#include "host/Guard.h"
#include "host/MessageBox.h"

#include <stdexcept>

#include <gtest/gtest.h>

using namespace host;

TEST(MessageBoxTest, DefaultAnswerFollowsButtonsAndDefault)
{
    struct Case {
        int style;
        int answer;
    } cases[] = {
        {mb::OkOnly, mb::Ok},
        {mb::OkOnly | mb::Critical, mb::Ok},
        {mb::OkCancel, mb::Ok},
        {mb::OkCancel | mb::DefaultButton2, mb::Cancel},
        {mb::YesNo | mb::Question, mb::Yes},
        {mb::YesNo | mb::Question | mb::DefaultButton2, mb::No},
        {mb::YesNoCancel | mb::Exclamation, mb::Yes},
        {mb::YesNoCancel | mb::DefaultButton2, mb::No},
    };
    for (const Case& c : cases)
        EXPECT_EQ(defaultAnswer(c.style), c.answer) << "style " << c.style;
}

TEST(MessageBoxTest, ScriptAnswersInOrderAndTitleDefaultsToProgram)
{
    setProgramTitle("Test Program");
    {
        testsupport::ScriptedMessageBoxes boxes;
        boxes.expect("First?", mb::No).expectContaining("second", mb::Cancel);
        EXPECT_EQ(msgBox("First?", mb::YesNo), mb::No);
        EXPECT_EQ(msgBox("The second one", mb::YesNoCancel, "Own Title"), mb::Cancel);
        ASSERT_EQ(boxes.shown().size(), 2);
        EXPECT_EQ(boxes.shown()[0].title, "Test Program");
        EXPECT_EQ(boxes.shown()[0].style, mb::YesNo);
        EXPECT_EQ(boxes.shown()[1].title, "Own Title");
    }
    setProgramTitle({});
}

TEST(GuardTest, FailuresOfAHandlerAreShownAndSwallowed)
{
    testsupport::ScriptedMessageBoxes boxes;
    boxes.expect("The server went away").expect("plain failure");
    bool ran = false;
    guarded([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_NO_THROW(guarded([] { throw Error(0x80004005u, "The server went away", "Test"); }));
    EXPECT_NO_THROW(guarded([] { throw std::runtime_error("plain failure"); }));
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].style, mb::Critical);
}
